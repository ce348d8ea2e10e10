/*
 * Sets up the page on which transponder sets are edited, entirely in the constructor. The sheet is
 * built first, then its controls are tied to the record, then the checks and the store's calls are
 * added. The base page uses them afterwards, so whatever they capture must outlive the
 * constructor.
 */
#include "desk/admin/Logictransponderedit.h"

#include "db/TovoSessionControl.h"

namespace {

const LogicPageBase::PageForm TRANSPONDER_PAGE = {
    .sheetName = "transponderTab",
    .firstInput = "transponderSetEdit",
    .listContext = "Transponder selection listbox",
    .listInfoKind = 0,
    .helpFile = "TransponderEdit.html",
    .titleStored = 203503,
    .titleNew = 203502,
    .sheetCaption = 203503,
    .titleBox = 203508,
    .saveTitle = "transponder data",
    .saveNewText = "saving new transponder data",
    .saveText = "saving transponder data",
    .switchTitle = "switching transponder",
    .switchRefusedText = "switching between transponder",
    .switchReadText = "getting other transponder",
};

struct TransponderSheet {
    ui::Edit* name;
    ui::Edit* left;
    ui::Edit* right;
    ui::CheckBox* ok;
};

TransponderSheet buildSheet(ui::SheetLayout& layout)
{
    TransponderSheet s{};
    s.name = layout.row<ui::Edit>(0, "transponderSetLabel", "transponderSetEdit", 60, 203504);
    s.name->setMaxLength(4);
    s.left = layout.row<ui::Edit>(1, "leftTransponderLabel", "leftTransponderEdit", 170, 203505);
    s.left->setMaxLength(16);
    s.right = layout.row<ui::Edit>(2, "rightTransponderLabel", "rightTransponderEdit", 170, 203506);
    s.right->setMaxLength(16);
    s.ok = layout.text(new ui::CheckBox(layout.sheet(), "setOkCheckbox", "Set ok"), 203507);
    // Row 3 is the first free row below the three edits. The box starts at the label's edge, as
    // its text is its own label.
    s.ok->setGeometry(ui::SheetLayout::LABEL_LEFT, ui::SheetLayout::TOP + 3 * ui::SheetLayout::ROW_PITCH, 330,
                      ui::SheetLayout::INPUT_HEIGHT);
    return s;
}

} // namespace

LogicTransponderEdit::LogicTransponderEdit()
    : LogicEditPage(TRANSPONDER_PAGE, ControlAccessor->session->transponders),
      transponderControl(ControlAccessor->session->transponders)
{
    // The reference serves the bindings made here. The check for both codes runs later and
    // therefore copies the two pointers it needs instead of capturing s.
    const TransponderSheet& s = useSheet(buildSheet);
    bindText(&TransponderDataRec::trnSetName, s.name);
    bindText(&TransponderDataRec::trnLeftTransponder, s.left);
    bindText(&TransponderDataRec::trnRightTransponder, s.right);
    bindFlag(&TransponderDataRec::trnStatus, s.ok);

    // A set without both codes is refused with 203501 even when its name is missing too.
    checks.push_back({[left = s.left, right = s.right] { return left->text().isEmpty() || right->text().isEmpty(); },
                      203501});
    checkFilled(s.name, 203500);
    // Looks up the name held in record, so the sheet must have been read into the record before
    // this check runs.
    checkUnique(&TransponderDataRec::trnSetName,
                [this](int& err) { return transponderControl->SetNameExists(record.trnSetName, err); }, 8323, 8324);

    // A new set starts as usable: the record is reset first and the flag set after, since the
    // reset would clear it again.
    store.initNew = [this] {
        record = TransponderDataRec{};
        record.trnStatus = true;
    };
    storeByRow(transponderControl);
    createIntoList(transponderControl);
    keysByHandle(transponderControl);
}
