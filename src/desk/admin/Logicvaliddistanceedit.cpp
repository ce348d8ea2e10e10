/*
 * Sets up an edit page with a single number field and leaves the running of it to LogicEditPage.
 * The form table gives the sheet name, help file and message texts, buildSheet makes the field,
 * and the constructor ties it to vdsDistance, registers its two checks and hands over what is
 * needed to create, store and find rows. The callbacks capture the page, so they work on its
 * record and list as these are when the callback runs.
 */
#include "desk/admin/Logicvaliddistanceedit.h"

#include "db/TovoSessionControl.h"

namespace {

const LogicPageBase::PageForm VALID_DISTANCE_PAGE = {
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

struct ValidDistanceSheet {
    TNumEdit* distance;
};

ValidDistanceSheet buildSheet(ui::SheetLayout& layout)
{
    ValidDistanceSheet s{};
    s.distance = layout.row<TNumEdit>(0, "validDistanceLabel", "validDistanceEdit", 90, 201603);
    s.distance->setMaxLength(7);
    s.distance->SetMinValue(1);
    s.distance->SetMaxValue(50000);
    return s;
}

} // namespace

LogicValidDistanceEdit::LogicValidDistanceEdit()
    : LogicEditPage(VALID_DISTANCE_PAGE, ControlAccessor->session->validDistance),
      validDistanceControl(ControlAccessor->session->validDistance)
{
    const ValidDistanceSheet& s = useSheet(buildSheet);
    bindNumber(&ValidDistanceDataRec::vdsDistance, s.distance);
    checkFilled(s.distance, 8111);
    // The lookup takes the length from the record, not from the field, so the field's value has to
    // be in the record by the time it runs.
    checkUnique(&ValidDistanceDataRec::vdsDistance,
                [this](int& err) { return validDistanceControl->distanceExists(record.vdsDistance, err); }, 8112, 8113);

    // A row that cannot be read is reported, and the page opens on a new distance.
    readFailureEndsActivation = false;
    store.initNew = [this] { record = ValidDistanceDataRec{}; };
    storeByRow(validDistanceControl);
    createIntoList(validDistanceControl);
    // The whole list line serves as the key; a line that cannot be read gives an empty key.
    store.keyOfRow = [this](int row) {
        char line[TOVO_MASTERDATA_LINE_SIZE] = {};
        int err = 0;
        if (validDistanceControl->getListInfo(listSet.get(), line, row, 0, err))
            return std::string();
        line[sizeof line - 1] = 0;
        return std::string(line);
    };
}
