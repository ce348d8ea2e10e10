/*
 * Shows and edits the heats of one competitor: final time, laps and status on the first sheet, the
 * heat's distance on the second. LogicEditPage drives the list and the saving through the
 * callbacks set in bindPanel and wireStore, while the panel carries values between the lane's
 * controls and record. storedRecord is the heat as last stored; changes are found by comparing
 * with it, and moving or assigning a heat starts from a copy of it. Both of those steps save
 * pending edits first, then write the changed copy to the same row and fill the list again. The
 * competitor and an optional second one are kept in the main form, where the name labels, the move
 * and its log entry find them.
 */
#include "desk/competition/Logictimescompetitoredit.h"

#include "desk/competition/Logiccompetitorselection.h"

#include "desk/shell/Logicnullstate.h"

#include "competition/TovoCompetitorSessionControl.h"
#include "db/TovoLog.h"
#include "db/TovoSessionControl.h"
#include "platform/Clock.h"
#include "platform/InstallRoot.h"
#include "desk/ui/Button.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/Label.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/StringGrid.h"
#include "desk/ui/Win32.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Stored and new heats share one title, since store.create refuses to make a heat on this page.
const LogicPageBase::PageForm TIMES_COMPETITOR_PAGE = {
    .sheetName = "timesCompetitorTab",
    .firstInput = "timesCptrFinalTimeEdit",
    .listContext = "TimesCompetitors selection listbox",
    .listInfoKind = 0,
    .helpFile = "TimesCompetitorEdit.html",
    .titleStored = 202501,
    .titleNew = 202501,
    .sheetCaption = 202500,
    .titleBox = 202503,
    .saveTitle = "heat data",
    .saveNewText = "saving new heat data",
    .saveText = "saving heat data",
    .switchTitle = "switching heat",
    .switchRefusedText = "switching between heats",
    .switchReadText = "getting other heat",
    .savesUnasked = true,
    .titleNamesCompetition = true,
    .deleteFailedText = 8251,
    .deleteFailedCaption = 8250,
    .deleteFailedIcon = ui::MB_ICONEXCLAMATION,
};

const LogicTimesEdit::LaneNames LANE = {
    .nameLabel = "timesCptrNameLabel",
    .finalTimeLabel = "timesCptrFinalTimeLabel",
    .statusLabel = "timesCptrCodeLabel",
    .lapsLabel = "timesCptrLapLabel",
    .nameDisplay = "timesCptrNameText",
    .finalTimeEdit = "timesCptrFinalTimeEdit",
    .statusCombo = "timesCptrCodeComboBox",
    .timingMode = "timesCptrETMode",
    .recordsCaption = "cptrRecordsLabel",
    .recordsField = "timesCptrRecordsLabel",
    .lapGrid = "timesCptrLapsGrid",
};

constexpr const char* MOVE_LOG = "logs/movetimes_logging.txt";

// Sends a label's click down the same OnCustomButton route as the real buttons, so that
// onCustomButton can tell the sender apart by its pointer.
void clickable(ui::Label* label)
{
    label->setOnClick([](QObject* s) { ControlAccessor->OnCustomButton(s); });
}

LogicTimesCompetitorEdit::TimesSheet buildTimesSheet(ui::SheetLayout& layout)
{
    LogicTimesCompetitorEdit::TimesSheet s{};
    ui::TabSheet* sheet = layout.sheet();
    s.timesBox = new QGroupBox(sheet);
    s.timesBox->setObjectName("timesCptrTimesGroupBox");
    s.timesBox->setGeometry(4, 4, 380, 346);
    s.lane = LogicTimesEdit::buildLane(layout, s.timesBox, LANE);
    clickable(s.lane.nameLabel);

    s.secondBox = new QGroupBox(sheet);
    s.secondBox->setObjectName("timesCptrGroBox2");
    s.secondBox->setGeometry(392, 4, 380, 116);
    s.secondNameLabel = layout.text(new ui::Label(s.secondBox, "timesCptr2NameLabel"), 202310);
    s.secondNameLabel->setGeometry(10, 24, 360, 19);
    clickable(s.secondNameLabel);
    s.secondNameText = new QLabel(s.secondBox);
    s.secondNameText->setObjectName("timesCptr2NameText");
    s.secondNameText->setGeometry(10, 50, 360, 19);
    s.move = layout.text(new ui::Button(s.secondBox, "MoveTimesButton"), 202311);
    s.move->setGeometry(10, 78, 140, 25);
    s.move->OnClick = [](QObject* sender) { ControlAccessor->OnCustomButton(sender); };
    return s;
}

// The distance group starts hidden and follows the check box: onCustomButton switches it on a
// click, and fillPageItems sets it again from the box's state when the page is filled.
LogicTimesCompetitorEdit::ExtraSheet buildExtraSheet(ui::SheetLayout& layout)
{
    LogicTimesCompetitorEdit::ExtraSheet s{};
    s.sheet = layout.sheet();
    s.editDistance = layout.text(new ui::CheckBox(s.sheet, "timesCptrCheckEditDistance"), 202505);
    s.editDistance->setGeometry(ui::SheetLayout::LABEL_LEFT, ui::SheetLayout::TOP, 300, ui::SheetLayout::INPUT_HEIGHT);
    s.editDistance->OnClick = [](QObject* sender) { ControlAccessor->OnCustomButton(sender); };
    QGroupBox* group = s.distanceGroup = new QGroupBox(s.sheet);
    group->setObjectName("timesCptrGroupEditDistance");
    group->setGeometry(ui::SheetLayout::LABEL_LEFT, ui::SheetLayout::TOP + 34, 480, 130);
    group->hide();
    // Returns the widget it has placed, so that making, placing and keeping a control fit in one
    // expression.
    const auto place = [](auto* w, int left, int top, int width) {
        w->setGeometry(left, top, width, ui::SheetLayout::INPUT_HEIGHT);
        return w;
    };
    const auto label = [&](const char* name, int textId) {
        auto* l = new QLabel(group);
        l->setObjectName(name);
        return layout.text(l, textId);
    };
    place(label("timesCptrDistLabel", 202507), 12, 28, 100);
    s.distances = place(new ui::ComboBox(group, "timesCptrDistEdit"), 120, 26, 340);
    place(label("timesCptrPairLabel", 202508), 12, 60, 100);
    s.pairText = new QLabel(group);
    s.pairText->setObjectName("timesCptrPairText");
    // A fixed-width font keeps the padded pair number and the track letter of recordShown in the
    // same columns from heat to heat.
    s.pairText->setFont(QFont("DejaVu Sans Mono"));
    place(s.pairText, 120, 60, 100);
    s.assign = layout.text(place(new ui::Button(group, "timesCptrEditDistButton"), 120, 92, 120), 202509);
    // place gives the height of an input field; the button gets its own height of 25 here.
    s.assign->resize(120, 25);
    s.assign->OnClick = [](QObject* sender) { ControlAccessor->OnCustomButton(sender); };
    return s;
}

} // namespace

// Both handles go into the main form as well as the page's own into competitorHandle; a null
// second clears the form's other competitor, which hides the move button later. The sheets are
// built before bindPanel and wireStore, whose callbacks run later and test for the panel
// themselves.
LogicTimesCompetitorEdit::LogicTimesCompetitorEdit(const char* competitor, const char* second)
    : LogicEditPage(TIMES_COMPETITOR_PAGE, ControlAccessor->session->heats),
      heats(ControlAccessor->session->heats),
      distanceControl(ControlAccessor->session->distance)
{
    TControlAccessor& f = form();
    copyField(competitorHandle, competitor ? competitor : "");
    copyField(f.currentCompetitorHandle, competitorHandle);
    copyField(f.otherCompetitorHandle, second ? second : "");
    copyField(competitionHandle, f.currentCompetitionHandle);

    times = useSheet(buildTimesSheet);
    extra = useExtraSheet("timesCompetitorExtraTab", buildExtraSheet, 202504);
    bindPanel();
    wireStore();
}

// The panel exists only between makeCombos and releaseCombos, so each callback tests for it when
// it runs instead of capturing a pointer here.
void LogicTimesCompetitorEdit::bindPanel()
{
    // The panel reads the heat at once; recordChanged compares it whole.
    bindPart(
        [this] {
            if (panel)
                panel->showRecord(&record);
        },
        [this] {
            // Without a shown heat the fields belong to no row, and reading them would put their
            // contents into a record that stands for nothing.
            if (heatShown())
                panel->readRecord(&record, const_cast<char*>(shownKey().c_str()));
        });
    // The panel shows its own message and marks the faulty cell.
    checks.push_back({[this] { return panel && !panel->validate(); }, 0});
}

// The store callbacks return true for failure and false for success. modify and create are
// assigned after storeByRow, so the versions here stand whatever that call has set.
void LogicTimesCompetitorEdit::wireStore()
{
    store.initNew = [this] { heats->initNewDataRec(&record); };
    storeByRow(heats);
    store.modify = [this](int row, int& err) {
        if (heats->modifyRecord(listSet.get(), &record, row, 0, err))
            return true;
        // A new record changes the marks of the distance's other heats.
        if (std::strncmp(record.crtRecords, storedRecord.crtRecords, sizeof record.crtRecords) != 0) {
            // The heat itself is already stored at this point. A failure to update the marks is
            // therefore reported under its own error variable and does not turn the save into a
            // failed one.
            int flagsErr = 0;
            if (heats->updateRecordFlagsForDist(record.crtDistanceID, flagsErr))
                report("heat data", "updating the record marks of the distance", flagsErr);
        }
        return false;
    };
    store.create = [](std::string&, int& err) {
        // Returning true with this error ends a creation as failed, so no row can come from this
        // page.
        err = ERR_NOT_PROVIDED;   // heats are made on the pair page, not here
        return true;
    };
    keysByHandle(heats);
}

LogicTimesCompetitorEdit::~LogicTimesCompetitorEdit()
{
    releaseDistanceList();
}

// The list and its count are dropped together, so the count never speaks of a list that is gone. A
// second call does no harm, which matters because both deactivate and the destructor come here.
void LogicTimesCompetitorEdit::releaseDistanceList()
{
    distanceList.reset();
    distanceCount = 0;
}

// The buffer starts zeroed and the result of the read is ignored, so callers can put the returned
// text straight into a label or the log.
QString LogicTimesCompetitorEdit::competitorName(const char* handle) const
{
    char line[TOVO_COMPETITOR_NAME_SIZE] = {};
    char extraText[TOVO_COMPETITOR_EXTRA_SIZE] = {};
    int err = 0;
    // A text that cannot be read stays empty.
    static_cast<void>(form().session->competitor->getName(line, const_cast<char*>(handle), 1, extraText, 0, err));
    return shownText(line);
}

// ---------------------------------------------------------------------------------------
// Virtual operations

bool LogicTimesCompetitorEdit::heatShown() const
{
    // The guard for reading or comparing the panel: there must be a panel, a chosen row, a heat
    // that is not new and a competitor in the record.
    return panel && listIndex >= 0 && !isNewRecord && !handlesEqual(record.crtCompetitorID, "");
}

// Reads the row afresh and compares it with storedRecord, the state this page started from; true
// means that it was changed elsewhere in the meantime. Otherwise record takes over the fresh copy,
// so the values the panel does not carry are current. The user's edits are still in the fields and
// have to be read onto record again. A row that cannot be read counts as not changed.
bool LogicTimesCompetitorEdit::storedElsewhere()
{
    if (!heatShown())
        return false;
    RitDataRec stored{};
    int err = 0;
    if (heats->getRecord(listSet.get(), &stored, listIndex, 0, err))
        return false;
    if (panel->isRecordChanged(&storedRecord, &stored))
        return true;
    // The fields are read onto the heat as it is stored now.
    record = stored;
    return false;
}

// Text the panel cannot read never reaches record, so comparing the records alone would miss it;
// it counts as a change of its own.
bool LogicTimesCompetitorEdit::recordChanged()
{
    return heatShown() && (panel->hasUnreadableText() || panel->isRecordChanged(&storedRecord, &record));
}

void LogicTimesCompetitorEdit::selectListItem(int index)
{
    LogicEditPage::selectListItem(index);
    followStored();
}

void LogicTimesCompetitorEdit::deactivate()
{
    LogicEditPage::deactivate();
    releaseDistanceList();
}

const char* LogicTimesCompetitorEdit::getHelpFile()
{
    ui::TabSheet* active = form().algTabCtrlData->activePage();
    if (active == sheet)
        return "TimesCompetitorEdit.html";
    if (active == extra.sheet)
        return "TimesCompetitorExtra.html";
    return getDefaultHelpFile();
}

// Acts on the final time field only. A valid time lets the panel choose the status table that goes
// with it; an invalid one is selected and gets the focus back, so that typing replaces it.
void LogicTimesCompetitorEdit::onEditCompleted(QObject* sender)
{
    if (!panel || sender != panel->finalTimeEdit())
        return;
    if (panel->validateFinalTime()) {
        panel->chooseStatusTable();
        return;
    }
    panel->finalTimeEdit()->selectAll();
    panel->finalTimeEdit()->setFocus();
}

// The two name labels only ask for a change of page through switchState; createButtonState picks
// the page for the same two senders. The other buttons do their work here and leave switchState
// alone, except that the lap menu items hand it on to the panel.
void LogicTimesCompetitorEdit::onCustomButton(QObject* sender, bool& switchState)
{
    TControlAccessor& f = form();
    if (sender == times.lane.nameLabel || sender == times.secondNameLabel) {
        switchState = true;
    } else if (sender == extra.editDistance) {
        extra.distanceGroup->setVisible(extra.editDistance->isChecked());
    } else if (sender == extra.assign) {
        assignDistance();
    } else if (sender == times.move) {
        moveTimes();
    } else if (panel && (sender == f.InsertLapTime || sender == f.DeleteLaptime)) {
        panel->onLapMenuItem(sender, switchState);
    }
}

void LogicTimesCompetitorEdit::onCustomSelectCell(QObject* sender, int col, int row, bool& canSelect)
{
    if (panel && sender == panel->lapGrid())
        panel->onLapSelectCell(sender, col, row, canSelect);
}

void LogicTimesCompetitorEdit::onCustomContextPopup(QObject* sender, const QPoint& mousePos, bool& handled)
{
    if (panel && sender == panel->lapGrid())
        panel->onLapContextPopup(sender, mousePos, handled);
}

void LogicTimesCompetitorEdit::onCustomSetEditText(QObject* sender, int col, int row, const QString& value)
{
    if (panel && sender == panel->lapGrid())
        panel->onLapSetEditText(sender, col, row, value);
}

// Each label passes the handle of the competitor that is to stay, with 0 when the first one is
// being chosen and 1 when it is the second.
LogicDefaultInteraction* LogicTimesCompetitorEdit::createButtonState(QObject* sender, int& err)
{
    err = 0;
    // The name labels lead to the competitor selection list, which chooses the first
    // competitor (the second stays) or the second one (beside this page's competitor).
    if (sender == times.lane.nameLabel)
        return new LogicCompetitorSelection(2112, form().otherCompetitorHandle, 0);
    if (sender == times.secondNameLabel)
        return new LogicCompetitorSelection(2112, competitorHandle, 1);
    return new LogicNullState();
}

// ---------------------------------------------------------------------------------------
// The page's steps

void LogicTimesCompetitorEdit::makeCombos()
{
    // The lane's controls were built once in the constructor; this lays a new panel over them in
    // the timing mode the heats control reports now.
    panel = LogicTimesEdit::forLane(times.lane, std::uint8_t(heats->ManualMode()));
}

void LogicTimesCompetitorEdit::releaseCombos()
{
    panel.reset();
}

// The group box titles are not registered with the sheet layout as the labels and buttons are, so
// they are set by hand here. The panel renews its own texts, if there is one.
void LogicTimesCompetitorEdit::fillLanguageItems()
{
    TControlAccessor& f = form();
    times.timesBox->setTitle(f.text(202502));
    times.secondBox->setTitle(f.text(202510));
    extra.distanceGroup->setTitle(f.text(202506));
    if (panel)
        panel->applyLanguage();
}

void LogicTimesCompetitorEdit::fillPageItems()
{
    TControlAccessor& f = form();
    // Heats cannot be created on this page, so there is nothing for the add button to do.
    f.algButtonAdd->hide();
    f.distMenuItem2->setEnabled(false);
    extra.distanceGroup->setVisible(extra.editDistance->isChecked());
    fillComboFromList(distanceControl, extra.distances, distanceList, distanceCount, 1, 0,
                      "filling timecptr dist listbox", competitionHandle, const_cast<char*>(""));
}

// Brings the controls outside the panel into line with record: the distance choice, the pair text,
// the names and the move button.
void LogicTimesCompetitorEdit::recordShown()
{
    TControlAccessor& f = form();
    int err = 0;
    const int row =
        distanceList ? distanceControl->getIndexOfHandle(distanceList.get(), record.crtDistanceID, err) : -1;
    // A combo item carries its row in distanceList as its object, and that need not equal its
    // position. If the heat's distance is row 3 and item 1 carries 3, item 1 is chosen. With no
    // list or no matching row, item stays -1 and the choice is cleared.
    int item = -1;
    for (int i = 0; row >= 0 && i < extra.distances->count(); ++i)
        if (extra.distances->itemObject(i) == row)
            item = i;
    extra.distances->setItemIndex(item);
    // Pair 7 on the inner track gives "  7 I"; a track other than TRACK_INNER shows as O.
    extra.pairText->setText(QString::asprintf("%3i %c", record.crtPairNr, record.crtTrack == TRACK_INNER ? 'I' : 'O'));

    // An empty distance handle means there is no heat to take the name from, so the competitor's
    // name comes from the handle in the main form.
    const bool hasDistance = !handlesEqual(record.crtDistanceID, "");
    if (!hasDistance)
        times.lane.nameDisplay->setText(handlesEqual(f.currentCompetitorHandle, "")
                                            ? QString("< none >")
                                            : competitorName(f.currentCompetitorHandle));
    const bool second = !handlesEqual(f.otherCompetitorHandle, "");
    times.secondNameText->setVisible(second);
    if (second)
        times.secondNameText->setText(competitorName(f.otherCompetitorHandle));
    // A move needs both a heat to give away and a second competitor to receive it.
    times.move->setVisible(second && hasDistance);
}

// ---------------------------------------------------------------------------------------
// Move and assign

bool LogicTimesCompetitorEdit::secondHasTimesOn(char* distance)
{
    // Tells whether the second competitor already has a result on the distance, so that moveTimes
    // can ask first. A lap profile alone is enough, even with a final time of 0. If the heat
    // cannot be found or read the answer is false, and no question is asked.
    TControlAccessor& f = form();
    int err = 0;
    if (!heats->competitorExists(distance, f.otherCompetitorHandle, err))
        return false;
    char handle[TOVO_HANDLE_SIZE] = {};
    RitDataRec target{};
    err = 0;
    if (heats->getHandleFromDistanceCompetitor(handle, distance, f.otherCompetitorHandle, err) ||
        heats->getRecordFromHandle(&target, handle, 0, err))
        return false;
    return target.crtTimeProfile != 0 || target.crtFinalTime > 0;
}

// Gives the shown heat to the second competitor by changing only the competitor handle in its row;
// distance, pair, track and times stay as they are.
void LogicTimesCompetitorEdit::moveTimes()
{
    TControlAccessor& f = form();
    if (isNewRecord || listIndex < 0 || handlesEqual(f.otherCompetitorHandle, ""))
        return;
    // The edits go with the heat: they are stored first.
    int err = 0;
    // Storing the edits can change which row is open, so the conditions on the row are tested
    // again before listIndex is used.
    if (checkUnsavedChanges(err) || isNewRecord || listIndex < 0)
        return;
    if (secondHasTimesOn(record.crtDistanceID) &&
        messageBox(TEXT_MOVE_TARGET_HAS_TIMES, 202311, ui::MB_YESNO | ui::MB_ICONEXCLAMATION | ui::MB_DEFBUTTON2) !=
            ui::IDYES)
        return;
    // The copy comes from storedRecord, the heat as it stands after the save above, and leaves
    // record untouched should the move fail.
    RitDataRec moved = storedRecord;
    copyField(moved.crtCompetitorID, f.otherCompetitorHandle);
    err = 0;
    if (heats->modifyRecord(listSet.get(), &moved, listIndex, 0, err)) {
        report("heat data", "moving heat data to the other competitor", err);
        relist(shownKey(), false);
        return;
    }
    // Logged only once the row has been written, so the log holds no move that was refused or
    // failed.
    logMove(moved);
    // The heat belongs to the other competitor now: the list starts again at its top.
    fillList(-1);
    // If that was the competitor's last heat the list is empty, and -1 opens no row.
    openRow(listCount > 0 ? 0 : -1);
}

// Builds the whole entry in memory and appends it in one call. The names come from the main form's
// two handles, which still mean giver and receiver after the move; distance and time come from the
// moved heat.
void LogicTimesCompetitorEdit::logMove(const RitDataRec& moved)
{
    TControlAccessor& f = form();
    DistanceDataRec distance{};
    int err = 0;
    // A distance that cannot be read leaves its lines of the log empty: the move is done.
    static_cast<void>(distanceControl->getRecordFromHandle(&distance, const_cast<char*>(moved.crtDistanceID), 0, err));
    char date[TOVO_DATE_TEXT_SIZE] = {};
    TovoResultSet::dateToStr(date, distance.cdsDate);
    const std::time_t now = platform::clock().now();
    char when[32] = {};
    ctime_r(&now, when);
    char finalTime[TOVO_RACE_TIME_SIZE] = {};
    TovoResultSet::time2char(moved.crtFinalTime, finalTime, 0);
    const std::string from = typedBytes(competitorName(f.currentCompetitorHandle));
    const std::string to = typedBytes(competitorName(f.otherCompetitorHandle));
    // Names and descriptions are typed by users, so each value goes through escapeLogText before
    // it joins the entry.
    const auto line = [](const char* caption, const std::string& value) {
        return std::string(caption) + escapeLogText(value.c_str()) + "\n";
    };
    std::string block = std::string(31, '-') + "\n";
    // ctime_r writes 24 characters and then a newline, as in "Thu Jan  1 00:00:00 1970"; the limit
    // of 24 drops the newline so that the entry's own line end follows.
    block += "Current Date:       " + std::string(when, strnlen(when, 24)) + " \n";
    // strnlen stops at the size of the field, so a description that fills it to the last byte is
    // not read past its end. The distance's description below is handled the same way.
    block += line("Match:              ", std::string(f.currentCompetitionDescription,
                                                      strnlen(f.currentCompetitionDescription,
                                                              sizeof f.currentCompetitionDescription)));
    block += line("Description:        ", std::string(distance.cdsDescription,
                                                      strnlen(distance.cdsDescription, sizeof distance.cdsDescription)));
    block += line("Date:               ", date);
    block += line("Move Times From:    ", from);
    block += line("To:               ", to);
    block += line("Final Time:         ", finalTime);
    // A log that cannot be written leaves the move as it is.
    appendBytesToLog(platform::rootPath(MOVE_LOG).c_str(), block);
}

// Puts the shown heat on the distance chosen in the combo, under a new pair number there. The
// competitor stays the same, so unlike after a move the heat remains in this list.
void LogicTimesCompetitorEdit::assignDistance()
{
    if (isNewRecord || listIndex < 0 || !distanceList)
        return;
    const int item = extra.distances->itemIndex();
    if (item < 0)
        return;
    char distance[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    // The item's object is the row in distanceList. The handle is fetched before the edits are
    // stored, because showing the heat again lets recordShown set the combo back to the heat's
    // present distance.
    if (distanceControl->getHandle(distanceList.get(), distance, int(extra.distances->itemObject(item)), err))
        return;
    // The edits go with the heat: they are stored first.
    if (checkUnsavedChanges(err) || isNewRecord || listIndex < 0)
        return;
    // The competitor rides that distance already (or that cannot be told): nothing to do.
    err = 0;
    if (heats->competitorExists(distance, record.crtCompetitorID, err))
        return;
    RitDataRec assigned = storedRecord;
    copyField(assigned.crtDistanceID, distance);
    int pairNo = 0;
    err = 0;
    // The old pair number counts on the old distance only. The track is kept: if 9 comes back
    // here, a heat of pair 4 on the inner track becomes pair 9, still inner. Nothing has been
    // written yet if this fails, so returning leaves the heat as it was.
    if (heats->getNewPairNo(&pairNo, distance, ENUM_TRACK(assigned.crtTrack), err)) {
        report("heat data", "numbering the heat on the other distance", err);
        return;
    }
    assigned.crtPairNr = pairNo;
    err = 0;
    if (heats->modifyRecord(listSet.get(), &assigned, listIndex, 0, err)) {
        report("heat data", "assigning the heat to the other distance", err);
        relist(shownKey(), false);
        return;
    }
    relist(shownKey(), false);
}
