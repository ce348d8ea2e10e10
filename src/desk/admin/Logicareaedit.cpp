/*
 * Sets up the page on which areas are edited: a form description, a sheet of five inputs, and the
 * bindings and checks that tie those inputs to an area record. The constructor does the wiring
 * once, and the edit-page base works from what was registered there. The country list stands
 * apart, because its wrapper object is made and deleted separately from the sheet and may be
 * absent.
 */
#include "desk/admin/Logicareaedit.h"

#include "db/TovoSessionControl.h"

namespace {

const LogicPageBase::PageForm AREA_PAGE = {
    .sheetName = "areaTab",
    .firstInput = "areaCodeEdit",
    .listContext = "Area selection listbox",
    .listInfoKind = 0,
    .helpFile = "AreaEdit.html",
    .titleStored = 201700,
    .titleNew = 201701,
    .sheetCaption = 201702,
    .titleBox = 201708,
    .saveTitle = "area data",
    .saveNewText = "saving new area data",
    .saveText = "saving area data",
    .switchTitle = "switching area",
    .switchRefusedText = "switching between areas",
    .switchReadText = "getting other area",
};

LogicAreaEdit::Sheet buildSheet(ui::SheetLayout& layout)
{
    LogicAreaEdit::Sheet s{};
    s.code = layout.row<ui::Edit>(0, "areaCodeLabel", "areaCodeEdit", 50, 201703);
    s.region = layout.row<ui::Edit>(1, "areaRegionLabel", "areaRegionEdit", 50, 201704);
    for (ui::Edit* code : {s.code, s.region}) {
        code->setCharCase(ui::CharCase::UpperCase);
        code->setMaxLength(2);
    }
    s.country = layout.row<ui::ComboBox>(2, "areaCountryLabel", "areaCountryCombo", 260, 201705);
    s.country->setComboStyle(ui::ComboStyle::DropDown);
    s.country->setEditText("< none >");
    s.nr = layout.row<TNumEdit>(3, "areaNrLabel", "areaNrEdit", 70, 201706);
    s.nr->setMaxLength(5);
    s.nr->SetMinValue(0);
    s.nr->SetMaxValue(999);
    s.name = layout.row<ui::Edit>(4, "areaDescrLabel", "areaDescrEdit", 260, 201707);
    s.name->setMaxLength(25);
    return s;
}

} // namespace

LogicAreaEdit::LogicAreaEdit()
    : LogicEditPage(AREA_PAGE, ControlAccessor->session->area), areaControl(ControlAccessor->session->area),
      controls(useSheet(buildSheet))
{
    // A function rather than the pointer itself, because countryCombo is still null here and
    // makeCombos creates a new object later. A pointer copied now would stay null.
    auto country = [this]() -> LogicDefaultComboBox* { return countryCombo; };
    bindText(&AreaDataRec::areAreaCode, controls.code);
    bindHandle(&AreaDataRec::areCountryID, country);
    bindNumber(&AreaDataRec::areAreaNr, controls.nr);
    bindText(&AreaDataRec::areAreaName, controls.name);
    bindText(&AreaDataRec::areRegionCode, controls.region);

    checkFilled(controls.code, 8117);
    checkKnown(country, 8116);
    checkWholeNumber(controls.nr, 8114);
    checkUnique(&AreaDataRec::areAreaCode, [this](int& err) { return areaControl->codeExists(record.areAreaCode, err); },
                8118, 8119);
    checkUnique(&AreaDataRec::areAreaNr, [this](int& err) { return areaControl->nrExists(record.areAreaNr, err); },
                8120, 8121);

    // The record is cleared first, since clearing after the number was set would wipe it. With 41
    // as the highest stored number, a new area starts with 42.
    store.initNew = [this] {
        record = AreaDataRec{};
        record.areAreaNr = getUniqueNumber();
    };
    storeByRow(areaControl);
    createIntoList(areaControl);
    keysByHandle(areaControl);
}

LogicAreaEdit::~LogicAreaEdit()
{
    // Virtual calls from a base destructor no longer reach this class, so the combo is released
    // here. If it was already released, the pointer is null and the delete does nothing.
    releaseCombos();
}

int LogicAreaEdit::getUniqueNumber()
{
    int nr = -1, err = 0;
    // A true result means failure. The error code stays in this method, so a caller sees only -1.
    if (areaControl->getUniqueNr(nr, err))
        return -1;
    return nr;
}

void LogicAreaEdit::makeCombos()
{
    countryCombo = new LogicCountryComboBox(controls.country, languageIndex());
}

void LogicAreaEdit::releaseCombos()
{
    delete countryCombo;
    countryCombo = nullptr;
}

void LogicAreaEdit::fillLanguageItems()
{
    // Without a combo there is nothing to refill, and makeCombos passes the current language to
    // the next one.
    if (countryCombo)
        countryCombo->fill(languageIndex());
}
