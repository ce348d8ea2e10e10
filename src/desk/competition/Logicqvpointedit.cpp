#include "competition/Logicqvpointedit.h"

#include "db/TovoSessionControl.h"
#include "ui/SheetLayout.h"
#include "ui/StringGrid.h"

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

void buildSheet(ui::SheetLayout& layout)
{
    layout.row<ui::Edit>(0, "QVPointDescLabel", "QVPointDescEdit", 330)->setMaxLength(50);
    auto* count = layout.row<TNumEdit>(1, "QVPointCountLabel", "QVPointCountEdit", 60);
    count->setMaxLength(12);
    count->SetMinValue(0);
    count->SetMaxValue(99);
    count->OnExit = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
    auto* grid = new ui::StringGrid(layout.sheet(), "QVPointGrid");
    grid->setGeometry(ui::SheetLayout::INPUT_LEFT, ui::SheetLayout::TOP + 2 * ui::SheetLayout::ROW_PITCH, 180, 250);
    grid->setColCount(2);
    grid->setRowCount(2);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    grid->setColWidths(0, 60);
    grid->setColWidths(1, 100);
    grid->setEditing(true);
    grid->setAlwaysShowEditor(true);
}

} // namespace

LogicQVPointEdit::LogicQVPointEdit()
    : LogicEditPage(QVPOINT_PAGE, ControlAccessor->session->pointsTable),
      pointsControl(ControlAccessor->session->pointsTable)
{
    if (ControlAccessor->competitionSelected)
        copyField(competitionHandle, ControlAccessor->currentCompetitionHandle);
    useSheet(buildSheet);
    auto* name = control<ui::Edit>("QVPointDescEdit");
    countEdit = control<TNumEdit>("QVPointCountEdit");
    grid = control<ui::StringGrid>("QVPointGrid");
    addText(control<QWidget>("QVPointDescLabel"), 202703);
    addText(control<QWidget>("QVPointCountLabel"), 202704);

    bindText(&QVPointDataRec::qvpDescription, name);
    bindNumber(&QVPointDataRec::qvpTableSize, countEdit);
    // After the size: the points of the places it keeps.
    fields.push_back({[this] { showPoints(); }, [this] { readPoints(); },
                      [this] { return std::strcmp(record.qvpPointsStr, storedRecord.qvpPointsStr) != 0; }});

    checkFilled(name, 8200);
    checks.push_back({[this] { return pointsTooLong; }, TEXT_POINTS_TOO_LONG});
    checks.push_back({[this] { return competitionHandle[0] == 0; }, TEXT_POINTS_NEED_COMPETITION});

    store.initNew = [this] { record = QVPointDataRec{}; };
    storeByRow(pointsControl);
    store.create = [this](std::string& key, int& err) {
        char handle[TOVO_HANDLE_SIZE] = {};
        const bool failed = pointsControl->createNewRecord(handle, &record, competitionHandle, 0, err);
        handle[sizeof handle - 1] = 0;
        key = handle;
        return failed;
    };
    keysByHandle(pointsControl);
}

void LogicQVPointEdit::onEditCompleted(QObject* sender)
{
    if (sender == countEdit)
        showPlaces(countEdit->GetValue());
}

void LogicQVPointEdit::applyLanguage()
{
    LogicEditPage::applyLanguage();
    grid->setCells(0, 0, ControlAccessor->text(202705));
    grid->setCells(1, 0, ControlAccessor->text(202706));
}

void LogicQVPointEdit::showPoints()
{
    std::vector<int> points;
    int count = 0, err = 0;
    // A code with fewer points than the size gives those it has.
    pointsControl->getPointsFromRec(&record, points, count, err);
    showPlaces(count);
    for (int place = 1; place <= PLACES; ++place) {
        grid->setCells(0, place, QString::number(place));
        grid->setCells(1, place, QString::number(place <= count ? points[size_t(place - 1)] : 0));
    }
}

void LogicQVPointEdit::readPoints()
{
    const int size = std::clamp(record.qvpTableSize, 0, PLACES);
    std::vector<int> points;
    for (int place = 1; place <= size; ++place)
        points.push_back(atolInt(grid->cells(1, place).toLatin1().constData()));
    // A code without room for every point keeps those that fit; the save is refused then.
    int err = 0;
    pointsControl->putPointsToRec(&record, points.data(), int(points.size()), err);
    pointsTooLong = err != 0;
}

void LogicQVPointEdit::showPlaces(int places)
{
    grid->setEnabled(places > 0);
    grid->setRowCount(std::max(places, 1) + 1);
    grid->setFixedRows(1);
}
