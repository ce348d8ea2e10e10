#include "admin/Logiccountryedit.h"

#include "db/TovoSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"
#include "ui/SheetLayout.h"

namespace {

const LogicRecordEdit::PageForm COUNTRY_PAGE = {
    .sheetName = "countryTab",
    .firstInput = "countryCodeEdit",
    .listContext = "Country selection listbox",
    .listInfoKind = 0,
    .helpFile = "CountryEdit.html",
    .titleStored = 201900,
    .titleNew = 201901,
    .sheetCaption = 201902,
    .titleBox = 201909,
    .saveTitle = "country data",
    .saveNewText = "saving new country data",
    .saveText = "saving country data",
    .switchTitle = "switching country",
    .switchRefusedText = "switching between countries",
    .switchReadText = "getting other country",
};

constexpr int NAME_COUNT = 5;

void buildSheet(ui::SheetLayout& layout)
{
    auto* code = layout.row<ui::Edit>(0, "countryCodeLabel", "countryCodeEdit", 60);
    code->setCharCase(ui::CharCase::UpperCase);
    code->setMaxLength(3);
    auto* nr = layout.row<TNumEdit>(1, "countryNrLabel", "countryNrEdit", 70);
    nr->setMaxLength(5);
    nr->SetMinValue(0);
    nr->SetMaxValue(999);
    // The names under their heading, one line per language.
    layout.label(2, "countryDescrLabel");
    for (int i = 1; i <= NAME_COUNT; ++i) {
        const QString n = QString::number(i);
        layout.row<ui::Edit>(2 + i, "countryDescr" + n + "Label", "countryDescr" + n + "Edit", 300)->setMaxLength(32);
    }
}

} // namespace

LogicCountryEdit::LogicCountryEdit()
    : LogicRecordPage(COUNTRY_PAGE, ControlAccessor->session->country), countryControl(ControlAccessor->session->country)
{
    useSheet(buildSheet);
    auto* code = control<ui::Edit>("countryCodeEdit");
    auto* nr = control<TNumEdit>("countryNrEdit");
    addText(control<QWidget>("countryCodeLabel"), 201903);
    addText(control<QWidget>("countryNrLabel"), 201904);
    addText(control<QWidget>("countryDescrLabel"), 201906);

    bindText(&CountryDataRec::cntCountryCode, code);
    bindNumber(&CountryDataRec::cntCountryNr, nr);
    char(CountryDataRec::*names[NAME_COUNT])[33] = {&CountryDataRec::cntName1, &CountryDataRec::cntName2,
                                                    &CountryDataRec::cntName3, &CountryDataRec::cntName4,
                                                    &CountryDataRec::cntName5};
    for (int i = 0; i < NAME_COUNT; ++i) {
        const QString n = QString::number(i + 1);
        addText(control<QWidget>("countryDescr" + n + "Label"), 199001 + i);
        bindText(names[i], control<ui::Edit>("countryDescr" + n + "Edit"));
    }

    checkFilled(code, 8128);
    checkWholeNumber(nr, 8129);
    checkUnique(&CountryDataRec::cntCountryCode,
                [this](int& err) { return countryControl->codeExists(record.cntCountryCode, err); }, 8132, 8131);
    checkUnique(&CountryDataRec::cntCountryNr,
                [this](int& err) { return countryControl->noExists(record.cntCountryNr, err); }, 8134, 8133);

    store.initNew = [this] { countryControl->initNewDataRec(&record, TOVO_RECORD_TAG_COUNTRY); };
    store.readRow = [this](int row, int& err) {
        return countryControl->getRecord(listSet, &record, TOVO_RECORD_TAG_COUNTRY, row, 0, err);
    };
    createWithHandle(countryControl);
    store.modify = [this](int row, int& err) {
        return countryControl->modifyRecord(listSet, &record, TOVO_RECORD_TAG_COUNTRY, row, 0, err);
    };
    store.remove = [this](int row, int& err) {
        int count = 0;
        return countryControl->deleteRecord(&listSet, row, count, 0, err);
    };
    keysByHandle(countryControl);
}

void LogicCountryEdit::applyLanguage()
{
    LogicRecordPage::applyLanguage();
    // The lines anew in the names of another language; the shown country stays marked.
    if (listLanguage_ >= 0 && listLanguage_ != languageIndex())
        fillList(listIndex);
}

int LogicCountryEdit::listInfoKind() const
{
    listLanguage_ = languageIndex();
    return listLanguage_;
}
