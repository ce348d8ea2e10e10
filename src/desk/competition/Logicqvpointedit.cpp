/*
 * Edits one points table at a time by binding a record to a name field, a size field and a grid.
 * Showing a record decodes its points code into the grid, and reading back encodes the grid's
 * cells into the record again. The size field governs both ways: leaving it sets the number of
 * visible rows, and read-back takes as many places as the record's size says. The bindings
 * therefore have to stay in their order, size before points.
 */
#include "desk/competition/Logicqvpointedit.h"

#include "db/TovoSessionControl.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/StringGrid.h"

#include <cstring>

#include <algorithm>
#include <vector>

namespace {

const LogicPageBase::PageForm QVPOINT_PAGE = {
    .sheetName = "QVPointTab",
    .firstInput = "QVPointDescEdit",
    .listContext = "QVPoint selection listbox",
    .listInfoKind = 0,
    .helpFile = "QVPointEdit.html",
    .titleStored = 202700,
    .titleNew = 202701,
    .sheetCaption = 202702,
    .titleBox = 202707,
    .saveTitle = "QVPoint data",
    .saveNewText = "saving new QVPoint data",
    .saveText = "saving QVPoint data",
    .switchTitle = "switching QVPoint",
    .switchRefusedText = "switching between QVPoints",
    .switchReadText = "getting other QVPoints",
};

LogicQVPointEdit::Sheet buildSheet(ui::SheetLayout& layout)
{
    LogicQVPointEdit::Sheet s{};
    s.name = layout.row<ui::Edit>(0, "QVPointDescLabel", "QVPointDescEdit", 330, 202703);
    s.name->setMaxLength(50);
    s.size = layout.row<TNumEdit>(1, "QVPointCountLabel", "QVPointCountEdit", 60, 202704);
    s.size->setMaxLength(12);
    s.size->SetMinValue(0);
    s.size->SetMaxValue(99);
    // The rows follow the size when the field is left, not at each key, so typing 12 does not
    // first cut the grid to one place.
    s.size->OnExit = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
    s.grid = new ui::StringGrid(layout.sheet(), "QVPointGrid");
    s.grid->setGeometry(ui::SheetLayout::INPUT_LEFT, ui::SheetLayout::TOP + 2 * ui::SheetLayout::ROW_PITCH, 180, 250);
    s.grid->setColCount(2);
    s.grid->setRowCount(2);
    s.grid->setFixedRows(1);
    s.grid->setFixedCols(1);
    s.grid->setColWidths(0, 60);
    s.grid->setColWidths(1, 100);
    s.grid->setEditing(true);
    s.grid->setAlwaysShowEditor(true);
    return s;
}

} // namespace

LogicQVPointEdit::LogicQVPointEdit()
    : LogicEditPage(QVPOINT_PAGE, ControlAccessor->session->pointsTable),
      pointsControl(ControlAccessor->session->pointsTable), controls(useSheet(buildSheet))
{
    // Without a chosen competition: the tables of none.
    if (ControlAccessor->competitionSelected)
        copyField(competitionHandle, ControlAccessor->currentCompetitionHandle);

    bindText(&QVPointDataRec::qvpDescription, controls.name);
    bindNumber(&QVPointDataRec::qvpTableSize, controls.size);
    // After the size: the points of the places it keeps.
    bindPart([this] { showPoints(); }, [this] { readPoints(); }, fieldsDiffer(&QVPointDataRec::qvpPointsStr));

    checkFilled(controls.name, 8200);
    // The flag is set by readPoints, so this check tells something only after the fields were read
    // back into the record.
    checks.push_back({[this] { return pointsTooLong; }, TEXT_POINTS_TOO_LONG});

    store.initNew = [this] { record = QVPointDataRec{}; };
    storeByRow(pointsControl);
    store.create = [this](std::string& key, int& err) {
        char handle[TOVO_HANDLE_SIZE] = {};
        const bool failed = pointsControl->createNewRecord(handle, &record, competitionHandle, 0, err);
        // The terminator is forced, so that the copy into the key cannot run past the buffer
        // whatever the call left there, also after a failure.
        handle[sizeof handle - 1] = 0;
        key = handle;
        return failed;
    };
    keysByHandle(pointsControl);
}

void LogicQVPointEdit::onEditCompleted(QObject* sender)
{
    // Only the row count changes here; the record gets its points at the next read-back.
    if (sender == controls.size)
        showPlaces(controls.size->GetValue());
}

void LogicQVPointEdit::applyLanguage()
{
    LogicEditPage::applyLanguage();
    controls.grid->setCells(0, 0, ControlAccessor->text(202705));
    controls.grid->setCells(1, 0, ControlAccessor->text(202706));
}

void LogicQVPointEdit::showPoints()
{
    std::vector<int> points;
    int count = 0, err = 0;
    // A code with fewer points than the size gives those it has.
    static_cast<void>(pointsControl->getPointsFromRec(&record, points, count, err));
    showPlaces(count);
    // All the places are written, not only the visible ones. With points 10, 8 and 6, places 1 to
    // 3 get these and places 4 to 100 get 0; otherwise the points of the table shown before would
    // appear when the size is raised.
    for (int place = 1; place <= PLACES; ++place) {
        controls.grid->setCells(0, place, QString::number(place));
        controls.grid->setCells(1, place, QString::number(place <= count ? points[size_t(place - 1)] : 0));
    }
}

void LogicQVPointEdit::readPoints()
{
    // The size was read into the record just before. With size 3 only rows 1 to 3 go into the
    // code, and the points of hidden places are left out.
    const int size = std::clamp(record.qvpTableSize, 0, PLACES);
    std::vector<int> points;
    for (int place = 1; place <= size; ++place)
        points.push_back(atolInt(controls.grid->cells(1, place).toLatin1().constData()));
    // A code without room for every point keeps those that fit; the save is refused then.
    int err = 0;
    pointsControl->putPointsToRec(&record, points.data(), int(points.size()), err);
    pointsTooLong = err != 0;
}

void LogicQVPointEdit::showPlaces(int places)
{
    controls.grid->setEnabled(places > 0);
    // One row more for the header: 5 places give 6 rows. With 0 places an empty-looking table of 2
    // rows stays, disabled.
    controls.grid->setRowCount(std::max(places, 1) + 1);
    controls.grid->setFixedRows(1);
}
