#include "admin/Logictransponderedit.h"

#include "db/TovoSessionControl.h"
#include "ui/SheetLayout.h"

namespace {

const LogicRecordEdit::PageForm TRANSPONDER_PAGE = {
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

void buildSheet(ui::SheetLayout& layout)
{
    layout.row<ui::Edit>(0, "transponderSetLabel", "transponderSetEdit", 60)->setMaxLength(4);
    layout.row<ui::Edit>(1, "leftTransponderLabel", "leftTransponderEdit", 170)->setMaxLength(16);
    layout.row<ui::Edit>(2, "rightTransponderLabel", "rightTransponderEdit", 170)->setMaxLength(16);
    auto* ok = new ui::CheckBox(layout.sheet(), "setOkCheckbox", "Set ok");
    ok->setGeometry(ui::SheetLayout::LABEL_LEFT, ui::SheetLayout::TOP + 3 * ui::SheetLayout::ROW_PITCH, 330,
                    ui::SheetLayout::INPUT_HEIGHT);
}

} // namespace

LogicTransponderEdit::LogicTransponderEdit()
    : LogicRecordPage(TRANSPONDER_PAGE, ControlAccessor->session->transponders),
      transponderControl(ControlAccessor->session->transponders)
{
    useSheet(buildSheet);
    auto* name = control<ui::Edit>("transponderSetEdit");
    auto* left = control<ui::Edit>("leftTransponderEdit");
    auto* right = control<ui::Edit>("rightTransponderEdit");
    auto* ok = control<ui::CheckBox>("setOkCheckbox");
    addText(control<QWidget>("transponderSetLabel"), 203504);
    addText(control<QWidget>("leftTransponderLabel"), 203505);
    addText(control<QWidget>("rightTransponderLabel"), 203506);
    addText(ok, 203507);

    bindText(&TransponderDataRec::trnSetName, name);
    bindText(&TransponderDataRec::trnLeftTransponder, left);
    bindText(&TransponderDataRec::trnRightTransponder, right);
    bindFlag(&TransponderDataRec::trnStatus, ok);

    // A set without both codes is refused with 203501 even when its name is missing too.
    checks.push_back({[left, right] { return left->text().isEmpty() || right->text().isEmpty(); }, 203501});
    checkFilled(name, 203500);
    checkUnique(&TransponderDataRec::trnSetName,
                [this](int& err) { return transponderControl->SetNameExists(record.trnSetName, err); }, 8323, 8324);

    store.initNew = [this] {
        record = TransponderDataRec{};
        record.trnStatus = true;
    };
    storeByRow(transponderControl);
    createIntoList(transponderControl);
    keysByHandle(transponderControl);
}
