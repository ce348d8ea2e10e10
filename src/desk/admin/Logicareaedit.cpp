#include "admin/Logicareaedit.h"

#include "db/TovoSessionControl.h"
#include "ui/SheetLayout.h"

namespace {

const LogicRecordEdit::PageForm AREA_PAGE = {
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

void buildSheet(ui::SheetLayout& layout)
{
    for (const auto& [row, name] : {std::pair{0, "areaCode"}, {1, "areaRegion"}}) {
        auto* code = layout.row<ui::Edit>(row, QString(name) + "Label", QString(name) + "Edit", 50);
        code->setCharCase(ui::CharCase::UpperCase);
        code->setMaxLength(2);
    }
    auto* country = layout.row<ui::ComboBox>(2, "areaCountryLabel", "areaCountryCombo", 260);
    country->setComboStyle(ui::ComboStyle::DropDown);
    country->setEditText("< none >");
    auto* nr = layout.row<TNumEdit>(3, "areaNrLabel", "areaNrEdit", 70);
    nr->setMaxLength(5);
    nr->SetMinValue(0);
    nr->SetMaxValue(999);
    layout.row<ui::Edit>(4, "areaDescrLabel", "areaDescrEdit", 260)->setMaxLength(25);
}

} // namespace

LogicAreaEdit::LogicAreaEdit()
    : LogicRecordPage(AREA_PAGE, ControlAccessor->session->area), areaControl(ControlAccessor->session->area)
{
    useSheet(buildSheet);
    auto* code = control<ui::Edit>("areaCodeEdit");
    auto* region = control<ui::Edit>("areaRegionEdit");
    auto* nr = control<TNumEdit>("areaNrEdit");
    auto* name = control<ui::Edit>("areaDescrEdit");
    areaCountryCombo = control<ui::ComboBox>("areaCountryCombo");
    addText(control<QWidget>("areaCodeLabel"), 201703);
    addText(control<QWidget>("areaRegionLabel"), 201704);
    addText(control<QWidget>("areaCountryLabel"), 201705);
    addText(control<QWidget>("areaNrLabel"), 201706);
    addText(control<QWidget>("areaDescrLabel"), 201707);

    auto country = [this]() -> LogicDefaultComboBox* { return countryCombo; };
    bindText(&AreaDataRec::areAreaCode, code);
    bindHandle(&AreaDataRec::areCountryID, country);
    bindNumber(&AreaDataRec::areAreaNr, nr);
    bindText(&AreaDataRec::areAreaName, name);
    bindText(&AreaDataRec::areRegionCode, region);

    checkFilled(code, 8117);
    checkKnown(country, 8116);
    checkWholeNumber(nr, 8114);
    checkUnique(&AreaDataRec::areAreaCode, [this](int& err) { return areaControl->codeExists(record.areAreaCode, err); },
                8118, 8119);
    checkUnique(&AreaDataRec::areAreaNr, [this](int& err) { return areaControl->nrExists(record.areAreaNr, err); },
                8120, 8121);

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
    releaseCombos();
}

int LogicAreaEdit::getUniqueNumber()
{
    int nr = -1, err = 0;
    if (areaControl->getUniqueNr(nr, err))
        return -1;
    return nr;
}

void LogicAreaEdit::makeCombos()
{
    countryCombo = new LogicCountryComboBox(areaCountryCombo, languageIndex());
}

void LogicAreaEdit::releaseCombos()
{
    delete countryCombo;
    countryCombo = nullptr;
}

void LogicAreaEdit::fillLanguageItems()
{
    if (countryCombo)
        countryCombo->fill(languageIndex());
}
