#include "admin/Logiclbselcodeedit.h"

#include "db/TovoSessionControl.h"
#include "ui/SheetLayout.h"

namespace {

const LogicRecordEdit::PageForm SELECTION_CODE_PAGE = {
    .sheetName = "lbSelCodeTab",
    .firstInput = "selCodeCodeEdit",
    .listContext = "LbSelCode selection listbox",
    .listInfoKind = 0,
    .helpFile = "LbSelCodeEdit.html",
    .titleStored = 202800,
    .titleNew = 202801,
    .sheetCaption = 202802,
    .titleBox = 202803,
    .saveTitle = "selection code data",
    .saveNewText = "saving new selection code data",
    .saveText = "saving selection code data",
    .switchTitle = "switching selection code",
    .switchRefusedText = "switching between selection codes",
    .switchReadText = "getting other selection code",
};

void buildSheet(ui::SheetLayout& layout)
{
    auto* code = layout.row<ui::Edit>(0, "selCodeCodeLabel", "selCodeCodeEdit", 50);
    code->setCharCase(ui::CharCase::UpperCase);
    code->setMaxLength(2);
    layout.row<ui::Edit>(1, "selCodeDescrLabel", "selCodeDescrEdit", 260)->setMaxLength(25);
}

} // namespace

LogicLbSelCodeEdit::LogicLbSelCodeEdit()
    : LogicRecordPage(SELECTION_CODE_PAGE, ControlAccessor->session->selectionCode),
      selCodeControl(ControlAccessor->session->selectionCode)
{
    useSheet(buildSheet);
    auto* code = control<ui::Edit>("selCodeCodeEdit");
    addText(control<QWidget>("selCodeCodeLabel"), 202804);
    addText(control<QWidget>("selCodeDescrLabel"), 202805);

    bindText(&LbSelCodeDataRec::selSelectionCode, code);
    bindText(&LbSelCodeDataRec::selName1, control<ui::Edit>("selCodeDescrEdit"));
    checkFilled(code, 8260);
    checkUnique(&LbSelCodeDataRec::selSelectionCode,
                [this](int& err) { return selCodeControl->codeExists(record.selSelectionCode, err); }, 8261, 8262);

    store.initNew = [this] { record = LbSelCodeDataRec{}; };
    storeByRow(selCodeControl);
    createIntoList(selCodeControl);
    keysByHandle(selCodeControl);
}
