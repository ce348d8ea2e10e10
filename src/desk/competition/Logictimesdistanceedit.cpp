/*
 * Enters the results of one distance pair by pair. A row of the list is read into two heat
 * records, one for each lane, and a panel for each lane shows its record and reads it back. record
 * holds the values of the page and storedRecord the values as stored; the difference between them
 * tells whether a lane has to be written. The panels live from makeCombos to releaseCombos, while
 * the controls they work on stay with the sheet, so code that may run without panels tests for
 * them first. Moving on with PageUp or PageDown saves the shown pair before another is chosen.
 */
#include "desk/competition/Logictimesdistanceedit.h"

#include "desk/shell/Logicnullstate.h"

#include "db/TovoSessionControl.h"
#include "desk/ui/Button.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/Edit.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/StringGrid.h"
#include "desk/ui/Win32.h"

#include <QAction>
#include <QCursor>
#include <QGroupBox>
#include <QMenu>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const LogicPageBase::PageForm TIMES_DISTANCE_PAGE = {
    .sheetName = "timesDistanceTab",
    .firstInput = "timesDistFinalTimeIEdit",
    .listContext = "TimesDistances selection listbox",
    .listInfoKind = 0,
    .helpFile = "TimesDistanceEdit.html",
    .titleStored = 202401,
    .titleNew = 202401,
    .sheetCaption = 202400,
    .titleBox = 202410,
    .saveTitle = "distance data",
    .saveNewText = "saving new pair data",
    .saveText = "saving pair data",
    .switchTitle = "switching pair",
    .switchRefusedText = "switching between pairs",
    .switchReadText = "getting other pair",
    .savesUnasked = true,
    .titleNamesCompetition = true,
};

// Indexed by INNER (0) and OUTER (1), so the order of the two entries has to follow those
// constants.
const LogicTimesEdit::LaneNames LANES[2] = {
    {
        .nameLabel = "timesDistNameILabel",
        .finalTimeLabel = "timesDistFinalTimeILabel",
        .statusLabel = "timesDistTimeCodeILabel",
        .lapsLabel = "timesDistLapILabel",
        .nameDisplay = "timesDistNameIText",
        .finalTimeEdit = "timesDistFinalTimeIEdit",
        .statusCombo = "timesDistCodeIComboBox",
        .timingMode = "timesDistIETMode",
        .recordsCaption = "timesDistRecordsI",
        .recordsField = "timesDistRecordsILabel",
        .lapGrid = "timeDistLapsIGrid",
    },
    {
        .nameLabel = "timesDistNameOLabel",
        .finalTimeLabel = "timesDistFinalTimeOLabel",
        .statusLabel = "timesDistTimeCodeOLabel",
        .lapsLabel = "timesDistLapOLabel",
        .nameDisplay = "timesDistNameOText",
        .finalTimeEdit = "timesDistFinalTimeOEdit",
        .statusCombo = "timesDistCodeOComboBox",
        .timingMode = "timesDistOETMode",
        .recordsCaption = "timesDistRecordsO",
        .recordsField = "timesDistRecordsOLabel",
        .lapGrid = "timeDistLapsOGrid",
    },
};
constexpr const char* GROUP_BOX[2] = {"timesDistInnerGroupBox", "timesDistOuterGroupBox"};

// A box gets its size before buildLane runs, because buildLane derives the widths of the name and
// the grid and the height of the grid from it. The outer box starts at 4 + 386 = 390, six pixels
// right of the inner one, which ends at 384.
LogicTimesDistanceEdit::Sheet buildSheet(ui::SheetLayout& layout)
{
    LogicTimesDistanceEdit::Sheet s{};
    for (int lane : {LogicTimesDistanceEdit::INNER, LogicTimesDistanceEdit::OUTER}) {
        QGroupBox* box = s.box[lane] = new QGroupBox(layout.sheet());
        box->setObjectName(GROUP_BOX[lane]);
        box->setGeometry(4 + lane * 386, 4, 380, 346);
        s.lane[lane] = LogicTimesEdit::buildLane(layout, box, LANES[lane]);
    }
    return s;
}

// Fits a remembered row to the grid in hand. With 26 rows, header included, row 30 becomes 25. A
// grid with nothing but its header gives 1, as the inner max keeps the upper bound from falling
// below the lower one.
int lapRow(ui::StringGrid* grid, int row)
{
    return std::clamp(row, 1, std::max(1, grid->rowCount() - 1));
}

} // namespace

int LogicTimesDistanceEdit::lastNavigationKey = 0;

// A null distance is taken as an empty handle. The handle also goes to the form as the current
// distance. The sheet is built before the bindings are made, because their functions work on the
// controls in lanes.
LogicTimesDistanceEdit::LogicTimesDistanceEdit(const char* distance)
    : LogicEditPage(TIMES_DISTANCE_PAGE, ControlAccessor->session->pair),
      heats(ControlAccessor->session->heats),
      pairs(ControlAccessor->session->pair)
{
    TControlAccessor& f = form();
    copyField(distanceHandle, distance ? distance : "");
    copyField(f.currentDistanceHandle, distanceHandle);
    f.distanceSelected = true;

    lanes = useSheet(buildSheet);
    bindLanes();
    wireStore();
}

// The functions capture the lane number by value, since they run long after the loop variable is
// gone.
void LogicTimesDistanceEdit::bindLanes()
{
    // Each lane's panel reads its heat at once; recordChanged compares the heats whole.
    for (int lane : {INNER, OUTER})
        bindPart([this, lane] { showLane(lane); }, [this, lane] { readLane(lane); });
    // The panels show their own message and mark the faulty cell; the inner lane first.
    checks.push_back({[this] {
                          // True means refused. The loop stops at the first lane that fails, so
                          // the user gets one message and one marked cell at a time. A free lane
                          // has nothing to check.
                          for (int lane : {INNER, OUTER})
                              if (laneUsable(lane) && !panels[lane]->validate())
                                  return true;
                          return false;
                      },
                      0});
}

// The functions report as the session controls do: true means failure, and err then carries the
// code.
void LogicTimesDistanceEdit::wireStore()
{
    store.initNew = [this] {
        for (RitDataRec& lane : record.lane)
            heats->initNewDataRec(&lane);
    };
    store.readRow = [this](int row, int& err) {
        return pairs->getRecords(listSet.get(), &record.lane[INNER], &record.lane[OUTER], row, 0, err);
    };
    // Each occupied lane is written; one that fails keeps its stored copy, so that the pair
    // stays changed and its values stay on the page.
    store.modify = [this](int, int& err) {
        bool failed = false, marksChanged = false;
        err = 0;
        for (int lane : {INNER, OUTER}) {
            RitDataRec& current = record.lane[lane];
            // A free lane, or one without a row in the list, has no stored heat to write to.
            if (laneEmpty[lane] || current.rowIndex < 0)
                continue;
            int laneErr = 0;
            if (heats->modifyRecord(listSet.get(), &current, current.rowIndex, 0, laneErr)) {
                // When both lanes fail, the code of the inner one is reported.
                if (!failed)
                    err = laneErr;
                failed = true;
                continue;
            }
            RitDataRec& stored = storedRecord.lane[lane];
            // Compared before the stored copy is replaced in the next step; afterwards both would
            // be equal and a changed mark would go unnoticed.
            marksChanged |= std::strncmp(current.crtRecords, stored.crtRecords, sizeof current.crtRecords) != 0;
            stored = current;
        }
        // Runs once, after both lanes, so that it works on both results as written. Its failure is
        // reported but does not make the save fail, because the lanes themselves are stored by
        // then.
        if (marksChanged) {
            int flagsErr = 0;
            if (heats->updateRecordFlagsForDist(distanceHandle, flagsErr))
                report("distance data", "updating the record marks of the distance", flagsErr);
        }
        return failed;
    };
    store.create = [](std::string&, int& err) {
        err = ERR_NOT_PROVIDED;   // pairs are made on the pair page, not here
        return true;
    };
    // The rows are the pair numbers in order, which this page never changes.
    store.keyOfRow = [this](int row) { return row < 0 || row >= listCount ? std::string() : std::to_string(row); };
}

// ---------------------------------------------------------------------------------------
// Lanes

bool LogicTimesDistanceEdit::laneUsable(int lane) const
{
    // The panel is null while the page is not shown, and laneEmpty holds what showLane found last.
    return panels[lane] && !laneEmpty[lane];
}

// A record without a competitor marks the lane as free. The flag set here decides later whether
// the lane is checked, read, compared and written.
void LogicTimesDistanceEdit::showLane(int lane)
{
    RitDataRec& rec = record.lane[lane];
    laneEmpty[lane] = handlesEqual(rec.crtCompetitorID, "");
    if (laneEmpty[lane])
        heats->initNewDataRec(&rec);
    lanes.box[lane]->setEnabled(!laneEmpty[lane]);
    if (!panels[lane])
        return;
    // This has to come before showRecord. It enables the lap grid along with the other controls,
    // and showRecord then disables the grid again for a heat without laps.
    panels[lane]->setEnabled(!laneEmpty[lane]);
    panels[lane]->showRecord(&rec);
}

// Takes the values of the panel into the record of the lane. The handle of the heat is fetched for
// readRecord, which needs it to work out the record marks.
void LogicTimesDistanceEdit::readLane(int lane)
{
    RitDataRec& rec = record.lane[lane];
    if (!laneUsable(lane) || rec.rowIndex < 0)
        return;
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    // A row of the list in hand.
    static_cast<void>(heats->getHandle(listSet.get(), handle, rec.rowIndex, err));
    panels[lane]->readRecord(&rec, handle);
}

// Both lanes share the same event handlers, so the sender tells them apart. A sender that is no
// lap grid, null included, gives -1, as does any sender while there are no panels.
int LogicTimesDistanceEdit::laneOfGrid(QObject* sender) const
{
    for (int lane : {INNER, OUTER})
        if (panels[lane] && sender == panels[lane]->lapGrid())
            return lane;
    return -1;
}

int LogicTimesDistanceEdit::laneOfFinalTime(QObject* sender) const
{
    for (int lane : {INNER, OUTER})
        if (panels[lane] && sender == panels[lane]->finalTimeEdit())
            return lane;
    return -1;
}

// ---------------------------------------------------------------------------------------
// Virtual operations

bool LogicTimesDistanceEdit::storedElsewhere()
{
    if (!panels[INNER] || !panels[OUTER])
        return false;
    for (int lane : {INNER, OUTER}) {
        const int row = record.lane[lane].rowIndex;
        if (laneEmpty[lane] || row < 0)
            continue;
        RitDataRec stored{};
        int err = 0;
        // The heat as stored now is compared with the stored copy and not with the page's values,
        // so the user's own edits do not count as a change made elsewhere. A heat that cannot be
        // read counts as unchanged.
        if (!heats->getRecord(listSet.get(), &stored, row, 0, err) &&
            panels[lane]->isRecordChanged(&storedRecord.lane[lane], &stored))
            return true;
    }
    return false;
}

// Unreadable text counts as a change of its own. Typing "12:ab" into a heat without a time reads
// as 0, which equals the stored value, so comparing the records alone would miss it.
bool LogicTimesDistanceEdit::recordChanged()
{
    for (int lane : {INNER, OUTER})
        if (laneUsable(lane) && (panels[lane]->hasUnreadableText() ||
                                 panels[lane]->isRecordChanged(&storedRecord.lane[lane], &record.lane[lane])))
            return true;
    return false;
}

void LogicTimesDistanceEdit::selectListItem(int index)
{
    LogicEditPage::selectListItem(index);
    followStored();
}

void LogicTimesDistanceEdit::afterSave(bool saved)
{
    TControlAccessor& f = form();
    if (!saved) {
        // A check or a write failed: the pair stays, with what was typed.
        selectRow(listIndex);
        return;
    }
    // After the last pair there is no next one: with ten pairs, row 9 gives 10 and the page stays
    // where it is.
    const int next = listIndex + 1;
    // A pair stored elsewhere stays in sight, as its message says.
    if (listIndex < 0 || next >= listCount || wasChangedElsewhere()) {
        focusActiveSheet();
        return;
    }
    selectListItem(itemOfRow(next));
    // The edits are looked at after the move, since whether they are enabled depends on the new
    // pair. A free inner lane sends the focus to the outer one, and two free lanes send it to the
    // Save button.
    QWidget* inner = panels[INNER] ? panels[INNER]->finalTimeEdit() : nullptr;
    QWidget* outer = panels[OUTER] ? panels[OUTER]->finalTimeEdit() : nullptr;
    if (inner && inner->isEnabled())
        inner->setFocus();
    else if (outer && outer->isEnabled())
        outer->setFocus();
    else
        f.algButtonSave->setFocus();
}

void LogicTimesDistanceEdit::onPagePopup(const QPoint&, bool& handled)
{
    handled = true;
    form().timesDistPopupMenu->popup(QCursor::pos());
}

void LogicTimesDistanceEdit::onEditCompleted(QObject* sender)
{
    const int lane = laneOfFinalTime(sender);
    if (lane >= 0)
        leaveFinalTime(lane);
}

// Blank text passes as no time. After a refusal, which has already shown its message, the text
// stays selected so that it can be typed over at once. The panel must exist, which holds for the
// callers because they found the lane through it.
void LogicTimesDistanceEdit::leaveFinalTime(int lane)
{
    LogicTimesEdit& panel = *panels[lane];
    if (panel.validateFinalTime()) {
        panel.chooseStatusTable();
        return;
    }
    panel.finalTimeEdit()->selectAll();
    panel.finalTimeEdit()->setFocus();
}

void LogicTimesDistanceEdit::onCustomButton(QObject* sender, bool& switchState)
{
    TControlAccessor& f = form();
    if (sender == f.SwitchFinalTime) {
        switchFinalTimes();
    } else if (sender == f.InsertLapTime || sender == f.DeleteLaptime) {
        // The popup menu serves both lanes and the item does not say which grid it was opened on,
        // so the grid noted by onCustomContextPopup decides.
        const int lane = laneOfGrid(contextGrid);
        if (lane >= 0)
            panels[lane]->onLapMenuItem(sender, switchState);
    }
}

void LogicTimesDistanceEdit::switchFinalTimes()
{
    if (!laneUsable(INNER) || !laneUsable(OUTER))
        return;
    int err = 0;
    // Open edits are settled first, because the exchange works on the records and showRecord then
    // fills the controls from them.
    if (checkUnsavedChanges(err))
        return;
    // Exchanged on the page only: stored as any other edit is.
    heats->swapFinalTime(&record.lane[INNER], &record.lane[OUTER]);
    showRecord();
}

void LogicTimesDistanceEdit::onCustomKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers)
{
    const int lane = laneOfGrid(sender);
    if (lane < 0 || (key != Qt::Key_PageUp && key != Qt::Key_PageDown))
        return;
    // Copied before the key is cleared, as navigate still needs to know which of the two it was.
    const int pressed = key;
    key = 0;
    navigate(pressed, lane);
}

// Two positions are juggled: the one being left is remembered, and the one remembered before is
// applied to the target pair. Leave pair A in row 5 with PageDown, work in pair B down to row 3,
// then press PageUp: A opens in row 5 and B's row 3 is remembered for the way back. Pressing the
// same key twice leads to a pair not just left, so row 1 of the inner lane is used instead.
void LogicTimesDistanceEdit::navigate(int key, int lane)
{
    // Where the cursor is, before the save shows the stored pair afresh.
    const int rows[2] = {panels[INNER]->lapGrid()->row(), panels[OUTER]->lapGrid()->row()};
    if (saveShown() == Step::Failed || wasChangedElsewhere())
        return;
    // Before the first and after the last pair there is no target; the save has then taken place,
    // but the remembered position stays as it was.
    const int target = listIndex + (key == Qt::Key_PageUp ? -1 : 1);
    if (listIndex < 0 || target < 0 || target >= listCount)
        return;
    // Taken aside before the position of the pair being left overwrites it.
    int asideRow[2] = {rememberedRow[INNER], rememberedRow[OUTER]};
    int asideLane = rememberedLane;
    for (int l : {INNER, OUTER})
        rememberedRow[l] = rows[l];
    rememberedLane = lane;
    selectListItem(itemOfRow(target));
    // The same key again starts each pair afresh.
    if (key == lastNavigationKey) {
        asideRow[INNER] = asideRow[OUTER] = 1;
        asideLane = INNER;
    }
    ui::StringGrid* grids[2] = {panels[INNER]->lapGrid(), panels[OUTER]->lapGrid()};
    for (int l : {INNER, OUTER}) {
        if (!grids[l]->isEnabled())
            continue;
        // Set after the selection, because recordShown puts the cursor into row 1.
        grids[l]->setCurrentCell(1, lapRow(grids[l], asideRow[l]));
        // The remembered lane gets the focus, or this one if the other lane's grid is disabled.
        if (asideLane == l || !grids[1 - l]->isEnabled())
            grids[l]->setFocus();
    }
    lastNavigationKey = key;
}

void LogicTimesDistanceEdit::onCustomKeyPress(QObject* sender, char& key)
{
    TControlAccessor& f = form();
    if (sender == f.algButtonSave) {
        // Enter still presses the button.
        if (key != 13)
            key = 0;
        return;
    }
    if (key != 13 || !panels[INNER] || !panels[OUTER])
        return;
    LogicTimesEdit& inner = *panels[INNER];
    LogicTimesEdit& outer = *panels[OUTER];
    // Enter leads from inner time to inner status, outer time, outer status and Save; a free outer
    // lane is skipped. Moving the focus off a final time runs its exit handler, so the time is
    // checked on this way too.
    if (sender == inner.finalTimeEdit()) {
        inner.statusCombo()->setFocus();
    } else if (sender == inner.statusCombo()) {
        focusIfEnabled(outer.finalTimeEdit(), f.algButtonSave);
    } else if (sender == outer.finalTimeEdit()) {
        outer.statusCombo()->setFocus();
    } else if (sender == outer.statusCombo()) {
        f.algButtonSave->setFocus();
    } else if (const int lane = laneOfGrid(sender); lane >= 0) {
        enterInGrid(lane);
    } else {
        return;
    }
    key = 0;
}

void LogicTimesDistanceEdit::focusIfEnabled(QWidget* first, QWidget* second)
{
    (first->isEnabled() ? first : second)->setFocus();
}

// Goes one row down and over to the other lane. In the last row an empty final time is filled from
// the passing, provided the status combo box shows its first row; a heat marked DQ therefore gets
// no time. The other grid takes the focus under the same condition on its own status, otherwise
// the focus stays here.
void LogicTimesDistanceEdit::enterInGrid(int lane)
{
    LogicTimesEdit& panel = *panels[lane];
    ui::StringGrid* grid = panel.lapGrid();
    const int n = panel.lapCount();
    if (grid->row() < n) {
        grid->setCurrentCell(1, grid->row() + 1);
    } else if (panel.finalTimeEdit()->text().isEmpty() && LogicPageBase::shownItem(panel.statusCombo()) == 0) {
        // The finish passing is the final time.
        panel.finalTimeEdit()->setText(grid->cells(1, n));
        leaveFinalTime(lane);
    }
    LogicTimesEdit& other = *panels[1 - lane];
    if (other.lapGrid()->isEnabled() && LogicPageBase::shownItem(other.statusCombo()) == 0)
        other.lapGrid()->setFocus();
}

void LogicTimesDistanceEdit::onCustomSelectCell(QObject* sender, int col, int row, bool& canSelect)
{
    if (const int lane = laneOfGrid(sender); lane >= 0)
        panels[lane]->onLapSelectCell(sender, col, row, canSelect);
}

void LogicTimesDistanceEdit::onCustomContextPopup(QObject* sender, const QPoint& mousePos, bool& handled)
{
    if (const int lane = laneOfGrid(sender); lane >= 0) {
        contextGrid = sender;
        panels[lane]->onLapContextPopup(sender, mousePos, handled);
    }
}

void LogicTimesDistanceEdit::onCustomSetEditText(QObject* sender, int col, int row, const QString& value)
{
    if (const int lane = laneOfGrid(sender); lane >= 0)
        panels[lane]->onLapSetEditText(sender, col, row, value);
}

LogicDefaultInteraction* LogicTimesDistanceEdit::createCloseState(int& err, bool abort)
{
    err = 0;
    if (!abort) {
        // Back to the list of distances, as its menu entry makes it.
        if (LogicDefaultInteraction* list = createMenuState(2111, err))
            return list;
        // A list that cannot be made does not hold up closing: the code is dropped and the idle
        // page is opened instead.
        err = 0;
    }
    return new LogicNullState();
}

// ---------------------------------------------------------------------------------------
// The page's steps

void LogicTimesDistanceEdit::makeCombos()
{
    for (int lane : {INNER, OUTER})
        panels[lane] = LogicTimesEdit::forLane(lanes.lane[lane], std::uint8_t(heats->ManualMode()));
}

// The lap grid noted for the popup is forgotten as well, so that no menu item refers to it once
// the panels are gone.
void LogicTimesDistanceEdit::releaseCombos()
{
    for (auto& panel : panels)
        panel.reset();
    contextGrid = nullptr;
}

void LogicTimesDistanceEdit::fillLanguageItems()
{
    TControlAccessor& f = form();
    lanes.box[INNER]->setTitle(f.text(202402));
    lanes.box[OUTER]->setTitle(f.text(202403));
    f.SwitchFinalTime->setText(f.text(202411));
    for (auto& panel : panels)
        if (panel)
            panel->applyLanguage();
}

// Pairs are neither added nor deleted on this page, so the two buttons are hidden.
void LogicTimesDistanceEdit::fillPageItems()
{
    TControlAccessor& f = form();
    f.algButtonAdd->hide();
    f.algButtonDelete->hide();
    f.distMenuItem2->setEnabled(false);
}

// Starts in the passing cell of the first lap. A disabled grid has just its header row and is left
// alone.
void LogicTimesDistanceEdit::recordShown()
{
    for (auto& panel : panels)
        if (panel && panel->lapGrid()->isEnabled())
            panel->lapGrid()->setCurrentCell(1, 1);
}
