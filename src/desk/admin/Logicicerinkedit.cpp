#include "admin/Logicicerinkedit.h"

#include "db/TovoSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"
#include "ui/SheetLayout.h"

namespace {

const LogicRecordEdit::PageForm ICERINK_PAGE = {
    .sheetName = "icerinkTab",
    .firstInput = "rinkCodeEdit",
    .listContext = "Icerink selection listbox",
    .listInfoKind = 0,
    .helpFile = "IcerinkEdit.html",
    .titleStored = 201500,
    .titleNew = 201509,
    .sheetCaption = 201501,
    .titleBox = 201510,
    .saveTitle = "ice rink data",
    .saveNewText = "saving new ice rink data",
    .saveText = "saving ice rink data",
    .switchTitle = "switching ice rink",
    .switchRefusedText = "switching between ice rinks",
    .switchReadText = "getting other ice rink",
};

// The continents: ten language texts from this one on.
constexpr int FIRST_CONTINENT_TEXT = 201511;
constexpr int CONTINENT_COUNT = 10;

void buildSheet(ui::SheetLayout& layout)
{
    auto* code = layout.row<ui::Edit>(0, "rinkCodeLabel", "rinkCodeEdit", 50);
    code->setCharCase(ui::CharCase::UpperCase);
    code->setMaxLength(2);
    layout.row<ui::Edit>(1, "rinkNameLabel", "rinkNameEdit", 330)->setMaxLength(44);
    auto* country = layout.row<ui::ComboBox>(2, "rinkCountryLabel", "rinkCountryCombo", 260);
    country->setComboStyle(ui::ComboStyle::DropDown);
    country->setCharCase(ui::CharCase::UpperCase);
    layout.row<ui::ComboBox>(3, "rinkAreaLabel", "rinkAreaCombo", 260)->setComboStyle(ui::ComboStyle::DropDown);
    layout.row<ui::Edit>(4, "rinkCityLabel", "rinkCityEdit", 260)->setMaxLength(28);
    layout.row<ui::ComboBox>(5, "rinkContinentLabel", "rinkContinentCombo", 200)
        ->setComboStyle(ui::ComboStyle::DropDown);
    layout.row<ui::ComboBox>(6, "rinkTrackLengthLabel", "rinkTrackLengthCombo", 90);
}

} // namespace

LogicIcerinkEdit::LogicIcerinkEdit()
    : LogicRecordPage(ICERINK_PAGE, ControlAccessor->session->icerink), icerinkControl(ControlAccessor->session->icerink)
{
    useSheet(buildSheet);
    auto* code = control<ui::Edit>("rinkCodeEdit");
    auto* name = control<ui::Edit>("rinkNameEdit");
    auto* city = control<ui::Edit>("rinkCityEdit");
    rinkAreaCombo = control<ui::ComboBox>("rinkAreaCombo");
    rinkCountryCombo = control<ui::ComboBox>("rinkCountryCombo");
    rinkContinentCombo = control<ui::ComboBox>("rinkContinentCombo");
    rinkTrackLengthCombo = control<ui::ComboBox>("rinkTrackLengthCombo");
    rinkCodeLabel = control<QLabel>("rinkCodeLabel");
    addText(rinkCodeLabel, 201502);
    addText(control<QWidget>("rinkNameLabel"), 201503);
    addText(control<QWidget>("rinkContinentLabel"), 201504);
    addText(control<QWidget>("rinkAreaLabel"), 201505);
    addText(control<QWidget>("rinkCityLabel"), 201506);
    addText(control<QWidget>("rinkCountryLabel"), 201507);
    addText(control<QWidget>("rinkTrackLengthLabel"), 201508);

    auto area = [this]() -> LogicDefaultComboBox* { return areaCombo; };
    auto country = [this]() -> LogicDefaultComboBox* { return countryCombo; };
    bindText(&IcerinkDataRec::irkIcerinkCode, code);
    bindText(&IcerinkDataRec::irkIcerinkName, name);
    bindHandle(&IcerinkDataRec::irkCountryID, country);
    bindItem(&IcerinkDataRec::irkContinentID, rinkContinentCombo, ItemRead::NoneIsFirst);
    bindText(&IcerinkDataRec::irkCity, city);
    bindHandle(&IcerinkDataRec::irkAreaID, area);
    bindItem(&IcerinkDataRec::irkTrackLength, rinkTrackLengthCombo, ItemRead::AsChosen);

    checkFilled(code, 8107);
    checkFilled(name, 8108);
    checkKnown(area, 8145);
    checkKnown(country, 8146);
    checkChosen(rinkTrackLengthCombo, 8110);
    checkUnique(&IcerinkDataRec::irkIcerinkCode,
                [this](int& err) { return icerinkControl->codeExists(record.irkIcerinkCode, err); }, 8103, 8104);

    store.initNew = [this] { icerinkControl->initNewDataRec(&record, TOVO_RECORD_TAG_ICERINK); };
    store.readRow = [this](int row, int& err) {
        return icerinkControl->getRecord(listSet, &record, TOVO_RECORD_TAG_ICERINK, row, 0, err);
    };
    store.create = [this](std::string& key, int& err) {
        char handle[TOVO_HANDLE_SIZE] = {};
        // The count and row it writes are the page's own business: it lists anew.
        int count = 0, row = 0;
        const bool failed = icerinkControl->createNewRecord(&listSet, &record, TOVO_RECORD_TAG_ICERINK, handle, count,
                                                            row, 0, 0, err);
        handle[sizeof handle - 1] = 0;
        key = handle;
        return failed;
    };
    store.modify = [this](int row, int& err) {
        return icerinkControl->modifyRecord(listSet, &record, TOVO_RECORD_TAG_ICERINK, row, 0, err);
    };
    store.remove = [this](int row, int& err) {
        int count = 0;
        return icerinkControl->deleteRecord(&listSet, row, count, 0, err);
    };
    keysByHandle(icerinkControl);
}

LogicIcerinkEdit::~LogicIcerinkEdit()
{
    releaseCombos();
}

void LogicIcerinkEdit::makeCombos()
{
    areaCombo = new LogicAreaComboBox(rinkAreaCombo, ControlAccessor->session);
    countryCombo = new LogicCountryComboBox(rinkCountryCombo, languageIndex());
}

void LogicIcerinkEdit::releaseCombos()
{
    delete areaCombo;
    areaCombo = nullptr;
    delete countryCombo;
    countryCombo = nullptr;
    rinkTrackLengthCombo->clear();
}

void LogicIcerinkEdit::fillLanguageItems()
{
    // The code label shows its text in the Cyrillic character set, whatever the language.
    const int charset = ControlAccessor->textCharset();
    rinkCodeLabel->setText(
        ui::AnsiText::toQt(ui::AnsiText::fromQt(rinkCodeLabel->text(), charset), ui::RUSSIAN_CHARSET));
    fillComboFromLingo(rinkContinentCombo, FIRST_CONTINENT_TEXT, CONTINENT_COUNT, -1);
    if (countryCombo)
        countryCombo->fill(languageIndex());
}

void LogicIcerinkEdit::fillPageItems()
{
    rinkTrackLengthCombo->clear();
    rinkTrackLengthCombo->addItem("400");
    rinkTrackLengthCombo->addItem("333,33");
}

int LogicIcerinkEdit::rowAfterStore(const std::string& key, bool created)
{
    // The library's create leaves the page on the first row of its list.
    if (created)
        return listCount > 0 ? 0 : -1;
    return LogicRecordPage::rowAfterStore(key, created);
}
