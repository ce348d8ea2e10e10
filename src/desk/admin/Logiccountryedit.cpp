/*
 * Builds the country page: a code, a number and one name per language, bound to the record and
 * stored through the country control. The list depends on the language, so the page remembers
 * which language the list was last asked for. listInfoKind records that language, and
 * applyLanguage compares it with the current one to decide whether the list must be filled again.
 * The name labels are looked up once in the constructor and then renamed with each change of
 * language.
 */
#include "desk/admin/Logiccountryedit.h"

#include "db/TovoSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"
#include "desk/shell/Controlsaccessor.h"
#include "desk/ui/TabSheet.h"

#include <QLabel>

namespace {

// The listInfoKind of 0 here is not what the page answers: the override of the same name returns
// the language index.
const LogicPageBase::PageForm COUNTRY_PAGE = {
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

constexpr int NAME_COUNT = LogicCountryEdit::NAME_COUNT;

struct CountrySheet {
    ui::Edit* code;
    TNumEdit* nr;
    ui::Edit* names[NAME_COUNT];
};

CountrySheet buildSheet(ui::SheetLayout& layout)
{
    CountrySheet s{};
    s.code = layout.row<ui::Edit>(0, "countryCodeLabel", "countryCodeEdit", 60, 201903);
    s.code->setCharCase(ui::CharCase::UpperCase);
    s.code->setMaxLength(3);
    s.nr = layout.row<TNumEdit>(1, "countryNrLabel", "countryNrEdit", 70, 201904);
    s.nr->setMaxLength(5);
    s.nr->SetMinValue(0);
    s.nr->SetMaxValue(999);
    // The names under their heading, one line per language.
    layout.label(2, "countryDescrLabel", 201906);
    // Name i stands on row 3 + i with text 199001 + i, so the five names take rows 3 to 7 and
    // texts 199001 to 199005. The object names count from 1.
    for (int i = 0; i < NAME_COUNT; ++i) {
        const QString n = QString::number(i + 1);
        s.names[i] =
            layout.row<ui::Edit>(3 + i, "countryDescr" + n + "Label", "countryDescr" + n + "Edit", 300, 199001 + i);
        s.names[i]->setMaxLength(32);
    }
    return s;
}

} // namespace

LogicCountryEdit::LogicCountryEdit()
    : LogicEditPage(COUNTRY_PAGE, ControlAccessor->session->country), countryControl(ControlAccessor->session->country)
{
    const CountrySheet& s = useSheet(buildSheet);
    // Finds the labels by the object names that buildSheet composes, so both places must change
    // together. A label that is not found stays null, which applyLanguage allows for.
    for (int i = 0; i < NAME_COUNT; ++i)
        nameLabels_[i] = sheet->findChild<QLabel*>("countryDescr" + QString::number(i + 1) + "Label");
    bindText(&CountryDataRec::cntCountryCode, s.code);
    bindNumber(&CountryDataRec::cntCountryNr, s.nr);
    // Pointers to the name fields, in language order. Each field has 33 chars, which leaves one
    // for the closing zero after the 32 the input accepts. A larger NAME_COUNT needs more entries
    // here, or the rest would be null.
    char(CountryDataRec::*names[NAME_COUNT])[33] = {&CountryDataRec::cntName1, &CountryDataRec::cntName2,
                                                    &CountryDataRec::cntName3, &CountryDataRec::cntName4,
                                                    &CountryDataRec::cntName5};
    for (int i = 0; i < NAME_COUNT; ++i)
        bindText(names[i], s.names[i]);

    checkFilled(s.code, 8128);
    checkWholeNumber(s.nr, 8129);
    checkUnique(&CountryDataRec::cntCountryCode,
                [this](int& err) { return countryControl->codeExists(record.cntCountryCode, err); }, 8132, 8131);
    checkUnique(&CountryDataRec::cntCountryNr,
                [this](int& err) { return countryControl->noExists(record.cntCountryNr, err); }, 8134, 8133);

    store.initNew = [this] { countryControl->initNewDataRec(&record, TOVO_RECORD_TAG_COUNTRY); };
    store.readRow = [this](int row, int& err) {
        return countryControl->getRecord(listSet.get(), &record, TOVO_RECORD_TAG_COUNTRY, row, 0, err);
    };
    createWithHandle(countryControl);
    store.modify = [this](int row, int& err) {
        return countryControl->modifyRecord(listSet.get(), &record, TOVO_RECORD_TAG_COUNTRY, row, 0, err);
    };
    store.remove = [this](int row, int& err) {
        int count = 0;
        return countryControl->deleteRecord(inOut(listSet), row, count, 0, err);
    };
    keysByHandle(countryControl);
}

void LogicCountryEdit::applyLanguage()
{
    // Called first, so that the language names set below have the last word on the labels.
    LogicEditPage::applyLanguage();
    // Each name's label names its language, as the menu lists it; a name of a language the
    // installation has no file for keeps its text.
    for (int i = 0; i < NAME_COUNT; ++i) {
        const QString language = form().languageName(i);
        if (nameLabels_[i] && !language.isEmpty())
            nameLabels_[i]->setText(language + ":");
    }
    // The lines anew in the names of another language; the shown country stays marked.
    if (listLanguage_ >= 0 && listLanguage_ != languageIndex())
        fillList(listIndex);
}

// Asking for the kind also records the language, which is why listLanguage_ is mutable. Call it
// only to fill the list: otherwise applyLanguage would find the languages equal and leave the old
// lines standing. At -1 no list was asked for yet, and applyLanguage fills none.
int LogicCountryEdit::listInfoKind() const
{
    listLanguage_ = languageIndex();
    return listLanguage_;
}
