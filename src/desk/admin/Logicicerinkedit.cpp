/*
 * Builds the ice-rink page and ties its inputs to the record and to the rink control. Country and
 * area are chosen through helper objects that wrap the sheet's combo boxes and live only between
 * makeCombos and releaseCombos, so the rest of the page has to cope with their absence. Items that
 * depend on the language are filled apart from the fixed track lengths, so a change of language
 * can refresh the former alone. Creating is written out here because the control hands back the
 * new handle in a buffer.
 */
#include "desk/admin/Logicicerinkedit.h"

#include "db/TovoSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"

namespace {

const LogicPageBase::PageForm ICERINK_PAGE = {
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
// Counted from FIRST_CONTINENT_TEXT, the texts run from 201511 to 201520 and must stay
// consecutive.
constexpr int CONTINENT_COUNT = 10;

LogicIcerinkEdit::Sheet buildSheet(ui::SheetLayout& layout)
{
    LogicIcerinkEdit::Sheet s{};
    // Label and input are made separately here, because fillLanguageItems needs the label again
    // later.
    s.codeLabel = layout.label(0, "rinkCodeLabel", 201502);
    s.code = layout.input<ui::Edit>(0, "rinkCodeEdit", 50);
    s.code->setCharCase(ui::CharCase::UpperCase);
    s.code->setMaxLength(2);
    s.name = layout.row<ui::Edit>(1, "rinkNameLabel", "rinkNameEdit", 330, 201503);
    s.name->setMaxLength(44);
    s.country = layout.row<ui::ComboBox>(2, "rinkCountryLabel", "rinkCountryCombo", 260, 201507);
    s.country->setComboStyle(ui::ComboStyle::DropDown);
    s.country->setCharCase(ui::CharCase::UpperCase);
    s.area = layout.row<ui::ComboBox>(3, "rinkAreaLabel", "rinkAreaCombo", 260, 201505);
    s.area->setComboStyle(ui::ComboStyle::DropDown);
    s.city = layout.row<ui::Edit>(4, "rinkCityLabel", "rinkCityEdit", 260, 201506);
    s.city->setMaxLength(28);
    s.continent = layout.row<ui::ComboBox>(5, "rinkContinentLabel", "rinkContinentCombo", 200, 201504);
    s.continent->setComboStyle(ui::ComboStyle::DropDown);
    s.trackLength = layout.row<ui::ComboBox>(6, "rinkTrackLengthLabel", "rinkTrackLengthCombo", 90, 201508);
    return s;
}

} // namespace

LogicIcerinkEdit::LogicIcerinkEdit()
    : LogicEditPage(ICERINK_PAGE, ControlAccessor->session->icerink), icerinkControl(ControlAccessor->session->icerink),
      controls(useSheet(buildSheet))
{
    // The bindings and checks get functions instead of pointers, because the helper objects do not
    // exist yet and are replaced over time. A pointer copied here would stay null; the function
    // reads the member at the moment of use.
    auto area = [this]() -> LogicDefaultComboBox* { return areaCombo; };
    auto country = [this]() -> LogicDefaultComboBox* { return countryCombo; };
    bindText(&IcerinkDataRec::irkIcerinkCode, controls.code);
    bindText(&IcerinkDataRec::irkIcerinkName, controls.name);
    bindHandle(&IcerinkDataRec::irkCountryID, country);
    bindItem(&IcerinkDataRec::irkContinentID, controls.continent, ItemRead::NoneIsFirst);
    bindText(&IcerinkDataRec::irkCity, controls.city);
    bindHandle(&IcerinkDataRec::irkAreaID, area);
    bindItem(&IcerinkDataRec::irkTrackLength, controls.trackLength, ItemRead::AsChosen);

    checkFilled(controls.code, 8107);
    checkFilled(controls.name, 8108);
    checkKnown(area, 8145);
    checkKnown(country, 8146);
    checkChosen(controls.trackLength, 8110);
    checkUnique(&IcerinkDataRec::irkIcerinkCode,
                [this](int& err) { return icerinkControl->codeExists(record.irkIcerinkCode, err); }, 8103, 8104);

    store.initNew = [this] { icerinkControl->initNewDataRec(&record, TOVO_RECORD_TAG_ICERINK); };
    store.readRow = [this](int row, int& err) {
        return icerinkControl->getRecord(listSet.get(), &record, TOVO_RECORD_TAG_ICERINK, row, 0, err);
    };
    store.create = [this](std::string& key, int& err) {
        // Zeroed, so the key comes out empty if the call writes nothing.
        char handle[TOVO_HANDLE_SIZE] = {};
        // The count and row it writes are the page's own business: it lists anew.
        int count = 0, row = 0;
        const bool failed = icerinkControl->createNewRecord(inOut(listSet), &record, TOVO_RECORD_TAG_ICERINK, handle,
                                                            count, row, 0, 0, err);
        // Forces an end to the text before it becomes a string, even if the whole buffer was
        // filled.
        handle[sizeof handle - 1] = 0;
        key = handle;
        return failed;
    };
    store.modify = [this](int row, int& err) {
        return icerinkControl->modifyRecord(listSet.get(), &record, TOVO_RECORD_TAG_ICERINK, row, 0, err);
    };
    store.remove = [this](int row, int& err) {
        int count = 0;
        return icerinkControl->deleteRecord(inOut(listSet), row, count, 0, err);
    };
    keysByHandle(icerinkControl);
}

LogicIcerinkEdit::~LogicIcerinkEdit()
{
    // The base destructor can no longer reach this class's override, so the helpers are deleted
    // here. The track length combo is cleared as well, so the sheet must still exist at this
    // point.
    releaseCombos();
}

void LogicIcerinkEdit::makeCombos()
{
    areaCombo = new LogicAreaComboBox(controls.area, ControlAccessor->session);
    countryCombo = new LogicCountryComboBox(controls.country, languageIndex());
}

void LogicIcerinkEdit::releaseCombos()
{
    // Setting the pointers to null lets this run a second time from the destructor, and tells
    // fillLanguageItems that there is no country list to fill.
    delete areaCombo;
    areaCombo = nullptr;
    delete countryCombo;
    countryCombo = nullptr;
    controls.trackLength->clear();
}

void LogicIcerinkEdit::fillLanguageItems()
{
    // The code label shows its text in the Cyrillic character set, whatever the language.
    controls.codeLabel->setText(ui::AnsiText::toQt(typedBytes(controls.codeLabel->text()), ui::RUSSIAN_CHARSET));
    fillComboFromLingo(controls.continent, FIRST_CONTINENT_TEXT, CONTINENT_COUNT, -1);
    // The country names follow the language, but the helper is there only while the page is shown.
    if (countryCombo)
        countryCombo->fill(languageIndex());
}

void LogicIcerinkEdit::fillPageItems()
{
    // Emptied first, so that filling twice does not list the lengths twice.
    controls.trackLength->clear();
    controls.trackLength->addItem("400");
    controls.trackLength->addItem("333,33");
}

// Ignores the key for a created rink: row 0 is shown, or -1 when the list is empty. After a change
// to a stored rink the base page finds the row.
int LogicIcerinkEdit::rowAfterStore(const std::string& key, bool created)
{
    // The library's create leaves the page on the first row of its list.
    if (created)
        return listCount > 0 ? 0 : -1;
    return LogicEditPage::rowAfterStore(key, created);
}
