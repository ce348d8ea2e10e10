#include "admin/Logicvaliddistanceedit.h"

#include "db/TovoSessionControl.h"
#include "ui/SheetLayout.h"

namespace {

const LogicRecordEdit::PageForm VALID_DISTANCE_PAGE = {
    .sheetName = "validDistanceTab",
    .firstInput = "validDistanceEdit",
    .listContext = "Valid Distances selection listbox",
    .listInfoKind = 0,
    .helpFile = "ValidDistanceEdit.html",
    .titleStored = 201600,
    .titleNew = 201601,
    .sheetCaption = 201602,
    .titleBox = 201604,
    .saveTitle = "valid distance data",
    .saveNewText = "saving new valid distance data",
    .saveText = "saving valid distance data",
    .switchTitle = "switching valid distance",
    .switchRefusedText = "switching between valid distances",
    .switchReadText = "getting other valid distance",
};

void buildSheet(ui::SheetLayout& layout)
{
    auto* distance = layout.row<TNumEdit>(0, "validDistanceLabel", "validDistanceEdit", 90);
    distance->setMaxLength(7);
    distance->SetMinValue(1);
    distance->SetMaxValue(50000);
}

} // namespace

LogicValidDistanceEdit::LogicValidDistanceEdit()
    : LogicRecordPage(VALID_DISTANCE_PAGE, ControlAccessor->session->validDistance),
      validDistanceControl(ControlAccessor->session->validDistance)
{
    useSheet(buildSheet);
    auto* distance = control<TNumEdit>("validDistanceEdit");
    addText(control<QWidget>("validDistanceLabel"), 201603);

    bindNumber(&ValidDistanceDataRec::vdsDistance, distance);
    checkFilled(distance, 8111);
    checkUnique(&ValidDistanceDataRec::vdsDistance,
                [this](int& err) { return validDistanceControl->distanceExists(record.vdsDistance, err); }, 8112, 8113);

    // A row that cannot be read is reported, and the page opens on a new distance.
    readFailureEndsActivation = false;
    store.initNew = [this] { record = ValidDistanceDataRec{}; };
    storeByRow(validDistanceControl);
    createIntoList(validDistanceControl);
    store.keyOfRow = [this](int row, std::string& key) {
        char line[TOVO_MASTERDATA_LINE_SIZE] = {};
        int err = 0;
        if (validDistanceControl->getListInfo(listSet, line, row, 0, err))
            return false;
        line[sizeof line - 1] = 0;
        key = line;
        return true;
    };
}
