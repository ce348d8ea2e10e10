/*
 * Shows one heat in the controls of a lane and reads them back into its record. For the final time
 * and the passings the panel keeps the milliseconds together with the text shown, so that a text
 * left alone reads back as the stored value. Which statuses can be chosen depends on the final
 * time: there is one table for heats with a time and one for heats without. The finish passing in
 * the last lap row and the final time are carried over to each other. validate has to pass before
 * a record is stored, because readRecord takes unreadable text as 0. The status tables are static
 * and shared by all panels.
 */
#include "desk/competition/Logictimesedit.h"

#include "desk/shell/Logicpagebase.h"
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Utilities.h"

#include "competition/TovoCompetitorSessionControl.h"
#include "db/TovoCodes.h"
#include "db/TovoHelpers.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/Edit.h"
#include "desk/ui/ElidedLabel.h"
#include "desk/ui/Label.h"
#include "desk/ui/Services.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/StringGrid.h"
#include "desk/ui/Win32.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <iterator>
#include <vector>

namespace {

// The timing modes a manually timed heat may carry; the library stores the installation's.
bool isManualMode(int mode, int manualMode)
{
    // With an installation mode of 1, the modes 1, 2 and 3 count as manual and 0 does not.
    return mode == manualMode || mode == 2 || mode == 3;
}

// The passing is the one column the user edits: the metres are a fixed column, and onLapSelectCell
// refuses the lap column.
constexpr int METRES_COLUMN = 0;
constexpr int PASSING_COLUMN = 1;
constexpr int LAP_COLUMN = 2;

} // namespace

// name, profile, valid, info, the custom code that renames the row
LogicTimesEdit::StatusRow LogicTimesEdit::timed_[4] = {
    {"OK", 1, 0, 0, -1},
    {"FL", 1, 0, 1, CODENAME_FL},
    {"OC", 2, 0, 0, CODENAME_OC},
    {"RS", 1, 0, 2, CODENAME_RS},
};
// The first row of each table has to stay the plain one, because switchTableFor falls back to it
// and the distance page takes item 0 as a heat without a special status. Here it is also the sole
// row with valid 0, which lets a typed finish passing become the final time.
LogicTimesEdit::StatusRow LogicTimesEdit::untimed_[6] = {
    {"__", 0, 0, 0, -1},
    {"??", 1, 1, 0, -1},
    {"DQ", 1, 3, 0, CODENAME_DQ},
    {"NS", 1, 4, 0, CODENAME_NS},
    {"WR", 1, 5, 0, CODENAME_WD},
    {"NF", 1, 2, 0, CODENAME_NF},
};

// The panel borrows the controls and does not own them. The handle of the competition is copied
// here, so the record marks are worked out for this competition as long as the panel lives.
LogicTimesEdit::LogicTimesEdit(const Lane& lane, std::uint8_t manualTimeMode)
    : form_(*ControlAccessor), heats_(*ControlAccessor->session->heats), nameLabel_(lane.nameLabel),
      finalTimeLabel_(lane.finalTimeLabel), statusLabel_(lane.statusLabel), lapsLabel_(lane.lapsLabel),
      nameDisplay_(lane.nameDisplay), finalTimeEdit_(lane.finalTimeEdit), statusCombo_(lane.statusCombo),
      timingModeCombo_(lane.timingMode), recordsField_(lane.recordsField), lapGrid_(lane.lapGrid),
      manualTimeMode_(manualTimeMode)
{
    copyField(competitionHandle_, form_.currentCompetitionHandle);
    refreshCustomNames();
    // Items of another panel may be in the combo box (the sheets stay between pages).
    statusCombo_->clear();
    showTimingModes();
}

// ---------------------------------------------------------------------------------------
// Status tables

int LogicTimesEdit::tableSize(int table)
{
    // TABLE_NONE has size 0 and a null row pointer, so a loop over the size does not touch the
    // pointer.
    return table == TABLE_TIMED ? int(std::size(timed_)) : table == TABLE_UNTIMED ? int(std::size(untimed_)) : 0;
}

LogicTimesEdit::StatusRow* LogicTimesEdit::tableRows(int table)
{
    return table == TABLE_TIMED ? timed_ : table == TABLE_UNTIMED ? untimed_ : nullptr;
}

// Trailing blanks are cut off, so that the names do not carry their padding into the combo boxes.
std::string LogicTimesEdit::customName(int code) const
{
    std::string name = heats_.getCustomCodeNameFor(code);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

// Writes into the static tables, so the names change for every panel. A combo box that is already
// filled keeps its old texts until it is filled again. Rows with the code -1 keep their built-in
// names.
void LogicTimesEdit::refreshCustomNames()
{
    for (int table : {TABLE_TIMED, TABLE_UNTIMED}) {
        for (int i = 0; i < tableSize(table); ++i) {
            StatusRow& row = tableRows(table)[i];
            if (row.customCode >= 0)
                copyField(row.name, customName(row.customCode).c_str());
        }
    }
}

// The items are rebuilt when the table changes and otherwise left as they are. A row of -1 leaves
// the choice to the caller, as in showRecord, where findStatusRow follows.
void LogicTimesEdit::fillStatusCombo(int table, int row)
{
    if (table != currentTable_) {
        currentTable_ = table;
        statusCombo_->clear();
        for (int i = 0; i < tableSize(table); ++i)
            statusCombo_->addItem(ui::AnsiText::toQt(tableRows(table)[i].name));
    }
    if (row >= 0)
        statusCombo_->setItemIndex(row);
}

// Picks the row that fits the flags best: 1 point for the profile, 2 with valid as well, 3 with
// info too. In the timed table the flags 1, 0, 2 score 2 for OK and 3 for RS, so RS is chosen. On
// equal scores the earlier row wins: 1, 0, 9 gives OK. If no profile fits, the first row is taken.
void LogicTimesEdit::findStatusRow(std::uint8_t profile, std::uint8_t valid, std::uint8_t info)
{
    if (currentTable_ == TABLE_NONE)
        return;
    int best = -1, bestRow = 0;
    for (int i = 0; i < tableSize(currentTable_); ++i) {
        const StatusRow& row = tableRows(currentTable_)[i];
        int score = 0;
        if (row.profile == profile) {
            score = 1;
            if (row.valid == valid)
                score = row.info == info ? 3 : 2;
        }
        if (score > best) {
            best = score;
            bestRow = i;
        }
    }
    statusCombo_->setItemIndex(bestRow);
    selectedStatusRow_ = bestRow;
}

// Returns true when no row was taken, and the flags then stay as they were. If the combo box shows
// none of its rows, it is set back to the one that fits those flags.
bool LogicTimesEdit::statusRowToFlags(signed char* profile, signed char* valid, signed char* info)
{
    if (currentTable_ == TABLE_NONE)
        return true;
    const int row = shownStatusRow();
    if (row < 0) {
        findStatusRow(std::uint8_t(*profile), std::uint8_t(*valid), std::uint8_t(*info));
        return true;
    }
    const StatusRow& chosen = tableRows(currentTable_)[row];
    *profile = static_cast<signed char>(chosen.profile);
    *valid = static_cast<signed char>(chosen.valid);
    *info = static_cast<signed char>(chosen.info);
    selectedStatusRow_ = row;
    return false;
}

int LogicTimesEdit::shownStatusRow() const
{
    return LogicPageBase::shownItem(statusCombo_);
}

// A time of 0 or less counts as no time. A new table starts at its first row: typing a time into a
// heat marked DQ gives OK. Within the same table the chosen status is kept.
void LogicTimesEdit::switchTableFor(int finalTime)
{
    const int table = finalTime > 0 ? TABLE_TIMED : TABLE_UNTIMED;
    if (table != currentTable_) {
        selectedStatusRow_ = 0;
        fillStatusCombo(table, 0);
    }
}

// ---------------------------------------------------------------------------------------
// Times

bool LogicTimesEdit::parseTime(const QString& text, int* ms)
{
    // The result is written on success alone, so callers set their variable to 0 beforehand. Empty
    // text returns false too; a caller that allows it has to test for it first.
    const std::string bytes = ui::AnsiText::fromQt(text);
    if (bytes.empty())
        return false;
    // The library reads a group up to its first character that is no digit: a sign or a
    // letter would be taken for a time it is not.
    for (char c : bytes)
        if (!(c >= '0' && c <= '9') && c != ':' && c != '.' && c != ' ')
            return false;
    int value = 0;
    if (!TovoResultSet::char2time(bytes.c_str(), &value))
        return false;
    *ms = value;
    return true;
}

// The callers pass mode 0 for final times and passings, and mode 1 for lap differences.
QString LogicTimesEdit::timeText(int ms, int mode)
{
    char text[TOVO_RACE_TIME_SIZE] = {};
    TovoResultSet::time2char(ms, text, mode);
    return QString::fromLatin1(text);
}

bool LogicTimesEdit::validateFinalTime()
{
    const QString text = finalTimeEdit_->text();
    int ms = 0;
    if (text.trimmed().isEmpty() || parseTime(text, &ms))
        return true;
    alert(TEXT_TIME_NOT_VALID);
    return false;
}

// A text equal to the one shown gives the remembered milliseconds without being parsed, so nothing
// is lost on the way through the text. Anything else is parsed, and unreadable or empty text gives
// 0. This relies on text and milliseconds being replaced together.
int LogicTimesEdit::timeOf(const QString& text, const ShownTime& shown)
{
    if (text == shown.text)
        return shown.ms;
    int ms = 0;
    return parseTime(text, &ms) ? ms : 0;
}

int LogicTimesEdit::readFinalTime()
{
    return timeOf(finalTimeEdit_->text(), finalShown_);
}

// Passings must rise, but gaps are allowed: 20 s, blank, 45 s passes, while 20 s followed by 19 s
// is refused in the second row. Blank rows stay 0 in the list and do not move the time compared
// with.
bool LogicTimesEdit::validate()
{
    if (!validateFinalTime())
        return false;
    const int n = lapCount();
    std::vector<int> passings(size_t(n), 0);
    int previous = 0;
    for (int row = 1; row <= n; ++row) {
        const QString text = lapGrid_->cells(PASSING_COLUMN, row);
        if (text.trimmed().isEmpty())
            continue;
        int ms = 0;
        int fault = 0;
        // Parsing here just tells whether the text can be read. The value compared comes from
        // passingAt, which gives a text left as shown its stored milliseconds.
        if (!parseTime(text, &ms))
            fault = TEXT_TIME_NOT_VALID;
        else if ((ms = passingAt(row)) > 0 && ms <= previous)
            fault = TEXT_PASSINGS_NOT_RISING;   // its lap would be lost in the code
        if (fault) {
            // The cursor goes to the faulty cell before the message opens, so the cell is already
            // marked behind it.
            lapGrid_->setCurrentCell(PASSING_COLUMN, row);
            alert(fault);
            return false;
        }
        if (ms > 0)
            previous = ms;
        passings[size_t(row - 1)] = ms;
    }
    if (lapsShown_ && n > 0) {
        RitDataRec scratch{};
        int err = 0;
        // A trial run into a scratch record shows whether the laps fit, without touching the heat.
        // Other errors of the encoding do not refuse the save here. Laps that were too many to be
        // shown are not tried, as they are not encoded later either.
        if (TovoResultSet::encodeLapTimes(passings.data(), n, scratch.crtLaps, int(sizeof scratch.crtLaps), err) &&
            err == TOVO_ERR_CODE_NO_ROOM) {
            alert(TEXT_LAPS_DO_NOT_FIT);
            return false;
        }
    }
    return true;
}

// Call this with a readable or blank final time. Unreadable text counts as 0 and would be cleared
// from the edit, which is why both callers parse it first. A time above 0 also becomes the passing
// of the last lap row.
void LogicTimesEdit::chooseStatusTable()
{
    const int t = readFinalTime();
    if (t > 0) {
        if (const int n = lapCount(); n > 0) {
            setPassing(n, {t, timeText(t, 0)});
            showLapDifferences();
        }
    } else {
        finalTimeEdit_->clear();
    }
    switchTableFor(t);
}

// ---------------------------------------------------------------------------------------
// Record and controls

void LogicTimesEdit::showRecord(RitDataRec* rec)
{
    TovoSessionControl& session = *form_.session;
    if (handlesEqual(rec->crtCompetitorID, "")) {
        nameDisplay_->setText("< none >");
    } else {
        char line[TOVO_COMPETITOR_NAME_SIZE] = {};
        char extra[TOVO_COMPETITOR_EXTRA_SIZE] = {};
        int err = 0;
        // A name that cannot be read shows what the library wrote.
        static_cast<void>(session.competitor->getName(line, rec->crtCompetitorID, 1, extra, 0, err));
        nameDisplay_->setText(ui::AnsiText::toQt(line, form_.textCharset()));
    }

    // A time counts only together with a valid flag of 0. With any other flag the final time is
    // left empty and the untimed table is shown, whatever time the record holds.
    const bool timed = rec->crtFinalTime > 0 && rec->crtTimeValid == 0;
    finalShown_ = timed ? ShownTime{rec->crtFinalTime, timeText(rec->crtFinalTime, 0)} : ShownTime{};
    finalTimeEdit_->setText(finalShown_.text);
    // The table comes first, because findStatusRow searches the one that is current.
    fillStatusCombo(timed ? TABLE_TIMED : TABLE_UNTIMED, -1);
    findStatusRow(std::uint8_t(rec->crtTimeProfile), std::uint8_t(rec->crtTimeValid), std::uint8_t(rec->crtTimeInfo));
    // Item 1 is manual timing and item 0 electronic, in the order in which showTimingModes adds
    // them.
    timingModeCombo_->setItemIndex(isManualMode(rec->crtETMode, manualTimeMode_) ? 1 : 0);

    char marks[TOVO_RIT_STATUS_SIZE] = {};
    recordsField_->setText(ui::AnsiText::toQt(heats_.getRitRecordsStr(marks, rec, true)));

    int passings[MAX_LAPS] = {};
    int metres[MAX_LAPS] = {};
    int count = 0;
    lapsShown_ = true;
    if (!handlesEqual(rec->crtDistanceID, "")) {
        int err = 0;
        // A corrupted code shows the positions read before it; more laps than fit show none.
        if (heats_.decodeLapTimes(rec, passings, metres, count, err, MAX_LAPS) && err == TOVO_ERR_CODE_NO_ROOM) {
            // Also keeps readRecord from encoding the empty grid over the laps that are stored.
            lapsShown_ = false;
            count = 0;
            alert(TEXT_TOO_MANY_LAPS);
        }
    }
    // Sized before the rows are filled, because setPassing remembers times just for rows within
    // this size.
    passingsShown_.assign(size_t(count), ShownTime{});
    lapTextsOfRecord_.clear();
    if (count > 0) {
        lapGrid_->setRowCount(count + 1);
        lapGrid_->setFixedRows(1);
        showHeaders();
        lapGrid_->setEnabled(true);
        for (int i = 0; i < count; ++i) {
            lapGrid_->setCells(METRES_COLUMN, i + 1, QString::number(metres[i]));
            setPassing(i + 1, {passings[i], timeText(passings[i], 0)});
            // A second copy of the texts, which later edits leave alone. passingsShown_ follows
            // inserted and deleted laps, while this one lets lapsAsShown compare with the heat as
            // it was shown.
            lapTextsOfRecord_.push_back(passingsShown_[size_t(i)].text);
        }
    } else {
        lapGrid_->setEnabled(false);
        // The texts are cleared while their rows still exist; once the count is 1 this loop would
        // no longer reach them.
        for (int row = 1; row < lapGrid_->rowCount(); ++row)
            for (int col : {METRES_COLUMN, PASSING_COLUMN, LAP_COLUMN})
                lapGrid_->setCells(col, row, QString());
        lapGrid_->setRowCount(1);
    }
    showLapDifferences();
}

bool LogicTimesEdit::readRecord(RitDataRec* rec, char* heatHandle)
{
    // A final time is read as leaving its edit takes it, whether or not the focus left it
    // (F3 saves with the focus still there): the status follows it and the finish passing is
    // the final time. A text that is no time stays for the save to refuse.
    int typed = 0;
    const QString final = finalTimeEdit_->text();
    if (final.trimmed().isEmpty() || parseTime(final, &typed))
        chooseStatusTable();
    // The order matters: chooseStatusTable may have switched the table, and the status row is read
    // from the current one just after this. It has also set the finish passing that is encoded
    // further down.
    rec->crtFinalTime = readFinalTime();
    statusRowToFlags(&rec->crtTimeProfile, &rec->crtTimeValid, &rec->crtTimeInfo);
    // A mixed timing that the combo box shows as electronic keeps its mode while it does.
    if (timingModeCombo_->itemIndex() == 1)
        rec->crtETMode = static_cast<signed char>(manualTimeMode_);
    else if (isManualMode(rec->crtETMode, manualTimeMode_))
        rec->crtETMode = 0;
    // Laps left as shown keep their code as stored.
    if (lapsShown_ && !lapsAsShown()) {
        const int n = lapCount();
        std::vector<int> passings(size_t(n), 0);
        for (int row = 1; row <= n; ++row)
            passings[size_t(row - 1)] = passingAt(row);
        int err = 0;
        // A fault here is refused by validate before anything is stored.
        static_cast<void>(heats_.encodeLapTimes(rec, passings.data(), n, err));
    }
    int err = 0;
    // Comes after the time, status and laps have been set, since the marks are worked out from the
    // record. A failure just beeps; the record keeps the values read.
    if (heats_.updateRecordFlags(rec, heatHandle, competitionHandle_, err))
        ui::messageBeep(ui::BEEP_ASTERISK);
    char marks[TOVO_RIT_STATUS_SIZE] = {};
    recordsField_->setText(ui::AnsiText::toQt(heats_.getRitRecordsStr(marks, rec, true)));
    return false;
}

// The library call takes the two records the other way round, the current one first.
bool LogicTimesEdit::isRecordChanged(RitDataRec* pristine, RitDataRec* current)
{
    return heats_.isDataRecChanged(current, pristine);
}

// Complements the comparison of records, in which an unreadable text and a missing time are both
// 0. Blank text is not unreadable.
bool LogicTimesEdit::hasUnreadableText() const
{
    int ms = 0;
    const auto unreadable = [&ms](const QString& text) { return !text.trimmed().isEmpty() && !parseTime(text, &ms); };
    if (unreadable(finalTimeEdit_->text()))
        return true;
    for (int row = 1; row <= lapCount(); ++row)
        if (unreadable(lapGrid_->cells(PASSING_COLUMN, row)))
            return true;
    return false;
}

void LogicTimesEdit::setEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{nameLabel_, finalTimeLabel_, statusLabel_, lapsLabel_,
                                                      nameDisplay_, finalTimeEdit_, statusCombo_, lapGrid_,
                                                      recordsField_})
        w->setEnabled(enabled);
}

// The two popup items belong to the form and are shared by the panels, so with two lanes they are
// set twice to the same texts.
void LogicTimesEdit::applyLanguage()
{
    TControlAccessor& f = form_;
    nameLabel_->setText(f.text(202300));
    finalTimeLabel_->setText(f.text(202301));
    statusLabel_->setText(f.text(202302));
    lapsLabel_->setText(f.text(202303));
    f.InsertLapTime->setText(f.text(202308));
    f.DeleteLaptime->setText(f.text(202309));
    showTimingModes();
    showHeaders();
}

// Clearing the combo box loses the choice, so it is kept and set again. The order of the two codes
// must stay: showRecord and readRecord take item 1 as manual timing.
void LogicTimesEdit::showTimingModes()
{
    const int chosen = timingModeCombo_->itemIndex();
    timingModeCombo_->clear();
    for (int code : {CODENAME_ET, CODENAME_MT})
        timingModeCombo_->addItem(ui::AnsiText::toQt(customName(code)));
    timingModeCombo_->setItemIndex(chosen);
}

void LogicTimesEdit::showHeaders()
{
    lapGrid_->setCells(METRES_COLUMN, 0, form_.text(202304));
    lapGrid_->setCells(PASSING_COLUMN, 0, form_.text(202305));
    lapGrid_->setCells(LAP_COLUMN, 0, form_.text(202307));
}

void LogicTimesEdit::alert(int textId)
{
    ui::messageBox(form_.text(textId), form_.text(8002), ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------------------------------
// Lap grid

int LogicTimesEdit::lapCount() const
{
    // The header row does not count: 26 rows are 25 laps. A grid without any row gives 0 and not
    // -1.
    return std::max(0, lapGrid_->rowCount() - 1);
}

// Grid row 1 belongs to entry 0 of the remembered times. A row without an entry is read from its
// text alone.
int LogicTimesEdit::passingAt(int row) const
{
    const QString text = lapGrid_->cells(PASSING_COLUMN, row);
    return row >= 1 && row <= int(passingsShown_.size()) ? timeOf(text, passingsShown_[size_t(row - 1)])
                                                        : timeOf(text, ShownTime{});
}

// Replaces text and milliseconds together. If just the cell changed, passingAt would no longer
// recognise the text and would parse it.
void LogicTimesEdit::setPassing(int row, const ShownTime& time)
{
    lapGrid_->setCells(PASSING_COLUMN, row, time.text);
    if (row >= 1 && row <= int(passingsShown_.size()))
        passingsShown_[size_t(row - 1)] = time;
}

// If this holds, readRecord leaves the lap code of the record untouched. That also keeps a damaged
// code, of which the grid shows just the first positions, from being replaced by the part that
// could be read.
bool LogicTimesEdit::lapsAsShown() const
{
    if (lapCount() != int(lapTextsOfRecord_.size()))
        return false;
    for (int row = 1; row <= lapCount(); ++row)
        if (lapGrid_->cells(PASSING_COLUMN, row) != lapTextsOfRecord_[size_t(row - 1)])
            return false;
    return true;
}

// Each lap is counted from the last passing that rose. With 20 s, blank and 50 s the column shows
// 20 s, nothing and 30 s. A passing that does not rise gets no lap and does not become the start
// of the next one.
void LogicTimesEdit::showLapDifferences()
{
    int previous = 0;
    for (int row = 1; row <= lapCount(); ++row) {
        const int t = passingAt(row);
        if (previous < t) {
            lapGrid_->setCells(LAP_COLUMN, row, "(" + timeText(t - previous, 1) + ")");
            previous = t;
        } else {
            lapGrid_->setCells(LAP_COLUMN, row, QString());
        }
    }
}

void LogicTimesEdit::onLapSelectCell(QObject*, int col, int, bool& canSelect)
{
    canSelect = col != LAP_COLUMN;
}

void LogicTimesEdit::onLapContextPopup(QObject*, const QPoint& mousePos, bool& handled)
{
    handled = true;
    int col = -1, row = -1;
    if (!lapGrid_->mouseToCell(mousePos, col, row))
        row = -1;
    // A click beside the cells leaves -1 and one on the header 0; onLapMenuItem ignores both.
    contextRow_ = row;
    if (row < 1 || row > lapCount())
        return;
    lapGrid_->setRow(row);
    form_.LapTimesPopupMenu->popup(lapGrid_->viewport()->mapToGlobal(mousePos));
}

// The number of rows is fixed by the heat, so the times move between the rows. Inserting at row 2
// of A, B, C, D gives A, blank, B, C, and D drops out. Deleting row 2 gives A, C, D and the final
// time in the last row. Inserting copies from the bottom up and deleting from the top down, so
// that no time is overwritten before it has moved.
void LogicTimesEdit::onLapMenuItem(QObject* sender, bool&)
{
    const int n = lapCount();
    if (contextRow_ < 1 || contextRow_ > n)
        return;
    // The times move with their texts.
    const auto passing = [this](int row) { return ShownTime{passingAt(row), lapGrid_->cells(PASSING_COLUMN, row)}; };
    if (sender == form_.InsertLapTime) {
        for (int row = n; row > contextRow_; --row)
            setPassing(row, passing(row - 1));
        setPassing(contextRow_, {});
    } else if (sender == form_.DeleteLaptime) {
        for (int row = contextRow_; row < n; ++row)
            setPassing(row, passing(row + 1));
        setPassing(n, {readFinalTime(), finalTimeEdit_->text()});
    } else {
        return;
    }
    showLapDifferences();
}

// What is typed into the last lap row becomes the final time as well, unless the status has a
// valid flag other than 0, such as DQ. The milliseconds are remembered with the text, so that both
// read back the same. Switching the table then turns "__" into OK with the first time above 0, and
// back when the cell is emptied.
void LogicTimesEdit::onLapSetEditText(QObject*, int, int row, const QString& text)
{
    showLapDifferences();
    const int n = lapCount();
    if (row != n || currentTable_ == TABLE_NONE)
        return;
    const int shown = shownStatusRow();
    // While the combo box shows none of its rows, the status taken last decides.
    const int status = shown >= 0 ? shown : selectedStatusRow_;
    if (status >= tableSize(currentTable_) || tableRows(currentTable_)[status].valid != 0)
        return;
    finalTimeEdit_->setText(text);
    finalShown_ = {passingAt(row), text};
    switchTableFor(readFinalTime());
}

// ---------------------------------------------------------------------------------------
// The lane's controls

namespace {

constexpr int LABEL_LEFT = 10;
constexpr int INPUT_LEFT = 100;
constexpr int ROW_TOP = 22;
constexpr int ROW_PITCH = 28;
constexpr int ROW_HEIGHT = 23;

// Row 3, the lap caption, starts at 22 + 3 * 28 = 106.
int rowTop(int row)
{
    return ROW_TOP + row * ROW_PITCH;
}

// Labels sit three pixels below the top of their row, so that they line up with the text in the
// inputs. The default width is 100 - 10 - 4 = 86, which ends just before the inputs.
QLabel* laneLabel(QWidget* box, const char* name, int left, int row, int width = INPUT_LEFT - LABEL_LEFT - 4)
{
    auto* label = new QLabel(box);
    label->setObjectName(name);
    label->setGeometry(left, rowTop(row) + 3, width, ROW_HEIGHT - 4);
    return label;
}

} // namespace

// The box needs its final size before the call. The events go through ControlAccessor and not to a
// panel, because the controls stay when a panel goes; the page shown at the time finds the lane
// from the sender.
LogicTimesEdit::Lane LogicTimesEdit::buildLane(ui::SheetLayout& layout, QWidget* box, const LaneNames& names)
{
    Lane lane{};
    lane.nameLabel = new ui::Label(box, names.nameLabel);
    lane.nameLabel->setGeometry(LABEL_LEFT, rowTop(0) + 3, INPUT_LEFT - LABEL_LEFT - 4, ROW_HEIGHT - 4);
    // A long name is cut where the box ends, with an ellipsis and the whole name as its tip.
    lane.nameDisplay = new ui::ElidedLabel(box, names.nameDisplay);
    lane.nameDisplay->setGeometry(INPUT_LEFT, rowTop(0) + 3, box->width() - INPUT_LEFT - LABEL_LEFT, ROW_HEIGHT - 4);

    lane.finalTimeLabel = laneLabel(box, names.finalTimeLabel, LABEL_LEFT, 1);
    ui::Edit* finalTime = lane.finalTimeEdit = new ui::Edit(box, names.finalTimeEdit);
    finalTime->setGeometry(INPUT_LEFT, rowTop(1), 80, ROW_HEIGHT);
    // The longest time the panel reads ("60:60.999").
    finalTime->setMaxLength(9);
    finalTime->OnExit = [](QObject* s) { ControlAccessor->OnEditCompleted(s); };
    finalTime->OnKeyPress = [](QObject* s, char& k) { ControlAccessor->OnCustomKeyPress(s, k); };
    lane.timingMode = new ui::ComboBox(box, names.timingMode);
    lane.timingMode->setGeometry(INPUT_LEFT + 90, rowTop(1), 60, ROW_HEIGHT);

    lane.statusLabel = laneLabel(box, names.statusLabel, LABEL_LEFT, 2);
    ui::ComboBox* status = lane.statusCombo = new ui::ComboBox(box, names.statusCombo);
    // The status can be typed as well as chosen, so the text may match none of the rows;
    // statusRowToFlags and onLapSetEditText allow for that.
    status->setComboStyle(ui::ComboStyle::DropDown);
    status->setCharCase(ui::CharCase::UpperCase);
    status->setMaxLength(3);
    status->setGeometry(INPUT_LEFT, rowTop(2), 80, ROW_HEIGHT);
    status->OnKeyPress = [](QObject* s, char& k) { ControlAccessor->OnCustomKeyPress(s, k); };
    layout.text(laneLabel(box, names.recordsCaption, INPUT_LEFT + 90, 2, 60), 202412);
    ui::Edit* records = lane.recordsField = new ui::Edit(box, names.recordsField);
    // The marks are worked out by readRecord and not typed, so the field is read-only and stays
    // out of the way of the focus.
    records->setReadOnly(true);
    records->setFocusPolicy(Qt::NoFocus);
    records->setGeometry(INPUT_LEFT + 155, rowTop(2), 60, ROW_HEIGHT);

    lane.lapsLabel = laneLabel(box, names.lapsLabel, LABEL_LEFT, 3);
    ui::StringGrid* grid = lane.lapGrid = new ui::StringGrid(box, names.lapGrid);
    // In a box of 380 by 346 the grid starts at 106 + 23 + 2 = 131 and is 360 wide and 205 high.
    // The three columns take 305 of that width.
    const int gridTop = rowTop(3) + ROW_HEIGHT + 2;
    grid->setGeometry(LABEL_LEFT, gridTop, box->width() - 2 * LABEL_LEFT, box->height() - gridTop - 10);
    grid->setColCount(3);
    grid->setRowCount(1);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    grid->setColWidths(METRES_COLUMN, 70);
    grid->setColWidths(PASSING_COLUMN, 120);
    grid->setColWidths(LAP_COLUMN, 115);
    grid->setEditing(true);
    grid->setAlwaysShowEditor(true);
    grid->OnSelectCell = [](QObject* s, int c, int r, bool& can) { ControlAccessor->OnCustomSelectCell(s, c, r, can); };
    grid->OnContextPopup = [](QObject* s, const QPoint& p, bool& h) { ControlAccessor->OnCustomContextPopup(s, p, h); };
    grid->OnSetEditText = [](QObject* s, int c, int r, const QString& v) { ControlAccessor->OnCustomSetEditText(s, c, r, v); };
    grid->OnKeyDown = [](QObject* s, int& k, Qt::KeyboardModifiers m) { ControlAccessor->OnCustomKeyDown(s, k, m); };
    grid->OnKeyPress = [](QObject* s, char& k) { ControlAccessor->OnCustomKeyPress(s, k); };
    return lane;
}

std::unique_ptr<LogicTimesEdit> LogicTimesEdit::forLane(const Lane& lane, std::uint8_t manualTimeMode)
{
    // The caller owns the panel, which must not be used after the controls of the lane are gone.
    return std::make_unique<LogicTimesEdit>(lane, manualTimeMode);
}
