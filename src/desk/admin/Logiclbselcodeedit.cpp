/*
 * Builds the selection-code page from two inputs, a code and a description, bound to the record.
 * The code must be filled in and not yet be in use before the record goes to the control. Apart
 * from its blank record, the page leaves storing, creating and finding keys to the helpers of the
 * base page.
 */
#include "desk/admin/Logiclbselcodeedit.h"

#include "db/TovoSessionControl.h"

namespace {

const LogicPageBase::PageForm SELECTION_CODE_PAGE = {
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

struct SelectionCodeSheet {
    ui::Edit* code;
    ui::Edit* name;
};

SelectionCodeSheet buildSheet(ui::SheetLayout& layout)
{
    SelectionCodeSheet s{};
    s.code = layout.row<ui::Edit>(0, "selCodeCodeLabel", "selCodeCodeEdit", 50, 202804);
    s.code->setCharCase(ui::CharCase::UpperCase);
    s.code->setMaxLength(2);
    s.name = layout.row<ui::Edit>(1, "selCodeDescrLabel", "selCodeDescrEdit", 260, 202805);
    s.name->setMaxLength(25);
    return s;
}

} // namespace

LogicLbSelCodeEdit::LogicLbSelCodeEdit()
    : LogicEditPage(SELECTION_CODE_PAGE, ControlAccessor->session->selectionCode),
      selCodeControl(ControlAccessor->session->selectionCode)
{
    const SelectionCodeSheet& s = useSheet(buildSheet);
    bindText(&LbSelCodeDataRec::selSelectionCode, s.code);
    bindText(&LbSelCodeDataRec::selName1, s.name);
    checkFilled(s.code, 8260);
    // The function reads the record when the check runs, so it tests the code as entered then, not
    // the one present while the page is being built.
    checkUnique(&LbSelCodeDataRec::selSelectionCode,
                [this](int& err) { return selCodeControl->codeExists(record.selSelectionCode, err); }, 8261, 8262);

    // Assigning an empty record clears what the previously shown code left behind, so a new one
    // starts with no code and no description.
    store.initNew = [this] { record = LbSelCodeDataRec{}; };
    storeByRow(selCodeControl);
    createIntoList(selCodeControl);
    keysByHandle(selCodeControl);
}
