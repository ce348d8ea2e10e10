#include "competition/Logictimescompetitoredit.h"

#include "competition/Logiccompetitorselection.h"

#include "shell/Logicerrorreport.h"
#include "shell/Logicnullstate.h"

#include "competition/TovoCompetitorSessionControl.h"
#include "db/TovoLog.h"
#include "db/TovoSessionControl.h"
#include "platform/Clock.h"
#include "platform/InstallRoot.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/SheetLayout.h"
#include "ui/StringGrid.h"
#include "ui/Win32.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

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
    .saveTitle = "rit data",
    .saveNewText = "saving new rit data",
    .saveText = "saving rit data",
    .switchTitle = "switching rit",
    .switchRefusedText = "switching between ritten",
    .switchReadText = "getting other rit",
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

void clickable(ui::Label* label)
{
    label->setOnClick([](QObject* s) { ControlAccessor->OnCustomButton(s); });
}

void buildTimesSheet(ui::SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    auto* times = new QGroupBox(sheet);
    times->setObjectName("timesCptrTimesGroupBox");
    times->setGeometry(4, 4, 380, 346);
    LogicTimesEdit::buildLane(times, LANE);
    clickable(times->findChild<ui::Label*>(LANE.nameLabel));

    auto* second = new QGroupBox(sheet);
    second->setObjectName("timesCptrGroBox2");
    second->setGeometry(392, 4, 380, 116);
    auto* label = new ui::Label(second, "timesCptr2NameLabel");
    label->setGeometry(10, 24, 360, 19);
    clickable(label);
    auto* name = new QLabel(second);
    name->setObjectName("timesCptr2NameText");
    name->setGeometry(10, 50, 360, 19);
    auto* move = new ui::Button(second, "MoveTimesButton");
    move->setGeometry(10, 78, 140, 25);
    move->OnClick = [](QObject* s) { ControlAccessor->OnCustomButton(s); };
}

void buildExtraSheet(ui::SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    auto* box = new ui::CheckBox(sheet, "timesCptrCheckEditDistance");
    box->setGeometry(ui::SheetLayout::LABEL_LEFT, ui::SheetLayout::TOP, 300, ui::SheetLayout::INPUT_HEIGHT);
    box->OnClick = [](QObject* s) { ControlAccessor->OnCustomButton(s); };
    auto* group = new QGroupBox(sheet);
    group->setObjectName("timesCptrGroupEditDistance");
    group->setGeometry(ui::SheetLayout::LABEL_LEFT, ui::SheetLayout::TOP + 34, 480, 130);
    group->hide();
    const auto place = [group](QWidget* w, int left, int top, int width) {
        w->setGeometry(left, top, width, ui::SheetLayout::INPUT_HEIGHT);
        return w;
    };
    auto* distLabel = new QLabel(group);
    distLabel->setObjectName("timesCptrDistLabel");
    place(distLabel, 12, 28, 100);
    place(new ui::ComboBox(group, "timesCptrDistEdit"), 120, 26, 340);
    auto* pairLabel = new QLabel(group);
    pairLabel->setObjectName("timesCptrPairLabel");
    place(pairLabel, 12, 60, 100);
    auto* pair = new QLabel(group);
    pair->setObjectName("timesCptrPairText");
    pair->setFont(QFont("DejaVu Sans Mono"));
    place(pair, 120, 60, 100);
    auto* button = new ui::Button(group, "timesCptrEditDistButton");
    place(button, 120, 92, 120)->resize(120, 25);
    button->OnClick = [](QObject* s) { ControlAccessor->OnCustomButton(s); };
}

} // namespace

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

    useSheet(buildTimesSheet);
    extraSheet = useExtraSheet("timesCompetitorExtraTab", buildExtraSheet, 202504);
    nameLabel = control<ui::Label>(LANE.nameLabel);
    secondNameLabel = control<ui::Label>("timesCptr2NameLabel");
    nameText = control<QLabel>(LANE.nameDisplay);
    secondNameText = control<QLabel>("timesCptr2NameText");
    moveButton = control<ui::Button>("MoveTimesButton");
    editDistanceBox = control<ui::CheckBox>("timesCptrCheckEditDistance");
    editDistanceGroup = control<QGroupBox>("timesCptrGroupEditDistance");
    distanceCombo = control<ui::ComboBox>("timesCptrDistEdit");
    pairText = control<QLabel>("timesCptrPairText");
    assignButton = control<ui::Button>("timesCptrEditDistButton");
    for (const auto& [name, id] : {std::pair{"cptrRecordsLabel", 202412}, {"timesCptrCheckEditDistance", 202505},
                                   {"timesCptrDistLabel", 202507}, {"timesCptrPairLabel", 202508},
                                   {"timesCptrEditDistButton", 202509}, {"MoveTimesButton", 202311},
                                   {"timesCptr2NameLabel", 202310}})
        addText(control<QWidget>(name), id);

    fields.push_back({[this] {
                          if (panel)
                              panel->showRecord(&record);
                      },
                      [this] {
                          if (panel)
                              panel->readRecord(&record, const_cast<char*>(shownKey().c_str()));
                      },
                      {}});
    // The panel shows its own message and marks the faulty cell.
    checks.push_back({[this] { return panel && !panel->validate(); }, 0});

    store.initNew = [this] { heats->initNewDataRec(&record); };
    storeByRow(heats);
    store.modify = [this](int row, int& err) {
        if (heats->modifyRecord(listSet, &record, row, 0, err))
            return true;
        // A new record changes the marks of the distance's other heats.
        if (std::strncmp(record.crtRecords, storedRecord.crtRecords, sizeof record.crtRecords) != 0) {
            int flagsErr = 0;
            if (heats->updateRecordFlagsForDist(record.crtDistanceID, flagsErr))
                form().errorReport->report("rit data", "updating the record marks of the distance", 0, flagsErr);
        }
        return false;
    };
    store.create = [](std::string&, int& err) {
        err = ERR_NOT_PROVIDED;   // heats are made on the pair page, not here
        return true;
    };
    keysByHandle(heats);
}

LogicTimesCompetitorEdit::~LogicTimesCompetitorEdit()
{
    releaseDistanceList();
}

void LogicTimesCompetitorEdit::releaseDistanceList()
{
    if (distanceList && ControlAccessor && ControlAccessor->session)
        ControlAccessor->session->destroyResultSet(distanceList);
    distanceList = nullptr;
    distanceCount = 0;
}

QString LogicTimesCompetitorEdit::competitorName(const char* handle) const
{
    char line[TOVO_COMPETITOR_NAME_SIZE] = {};
    char extra[TOVO_COMPETITOR_EXTRA_SIZE] = {};
    int err = 0;
    form().session->competitor->getName(line, const_cast<char*>(handle), 1, extra, 0, err);
    return ui::AnsiText::toQt(line, form().textCharset());
}

// ---------------------------------------------------------------------------------------
// Virtual operations

bool LogicTimesCompetitorEdit::isDataChanged()
{
    if (listIndex < 0 || isNewRecord || handlesEqual(record.crtCompetitorID, "") || !panel)
        return false;
    RitDataRec stored{};
    int err = 0;
    if (!heats->getRecord(listSet, &stored, listIndex, 0, err)) {
        if (panel->isRecordChanged(&storedRecord, &stored)) {
            // Stored elsewhere meanwhile (the timing link): that result stands.
            messageBox(8253, 8252, ui::MB_OK | ui::MB_ICONEXCLAMATION);
            relist(shownKey(), false);
            return false;
        }
        record = stored;
    }
    readFields();
    return panel->hasUnreadableText() || panel->isRecordChanged(&storedRecord, &record);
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
    if (active == extraSheet)
        return "TimesCompetitorExtra.html";
    return getDefaultHelpFile();
}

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

void LogicTimesCompetitorEdit::onCustomButton(QObject* sender, bool& switchState)
{
    TControlAccessor& f = form();
    if (sender == nameLabel || sender == secondNameLabel) {
        switchState = true;
    } else if (sender == editDistanceBox) {
        editDistanceGroup->setVisible(editDistanceBox->isChecked());
    } else if (sender == assignButton) {
        assignDistance();
    } else if (sender == moveButton) {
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

LogicDefaultInteraction* LogicTimesCompetitorEdit::createButtonState(QObject* sender, int& err)
{
    err = 0;
    // The name labels lead to the competitor selection list, which chooses the first
    // competitor (the second stays) or the second one (beside this page's competitor).
    if (sender == nameLabel)
        return new LogicCompetitorSelection(2112, form().otherCompetitorHandle, 0);
    if (sender == secondNameLabel)
        return new LogicCompetitorSelection(2112, competitorHandle, 1);
    return new LogicNullState();
}

// ---------------------------------------------------------------------------------------
// The page's steps

void LogicTimesCompetitorEdit::makeCombos()
{
    panel = LogicTimesEdit::forLane(LANE, std::uint8_t(heats->ManualMode()));
}

void LogicTimesCompetitorEdit::releaseCombos()
{
    panel.reset();
}

void LogicTimesCompetitorEdit::fillLanguageItems()
{
    TControlAccessor& f = form();
    control<QGroupBox>("timesCptrTimesGroupBox")->setTitle(f.text(202502));
    control<QGroupBox>("timesCptrGroBox2")->setTitle(f.text(202510));
    editDistanceGroup->setTitle(f.text(202506));
    if (panel)
        panel->applyLanguage();
}

void LogicTimesCompetitorEdit::fillPageItems()
{
    TControlAccessor& f = form();
    f.algButtonAdd->hide();
    f.distMenuItem2->setEnabled(false);
    editDistanceGroup->setVisible(editDistanceBox->isChecked());
    fillComboFromList(distanceControl, distanceCombo, distanceList, distanceCount, 1, 0,
                      "filling timecptr dist listbox", competitionHandle, const_cast<char*>(""));
}

void LogicTimesCompetitorEdit::recordShown()
{
    TControlAccessor& f = form();
    int err = 0;
    const int row = distanceList ? distanceControl->getIndexOfHandle(distanceList, record.crtDistanceID, err) : -1;
    int item = -1;
    for (int i = 0; row >= 0 && i < distanceCombo->count(); ++i)
        if (distanceCombo->itemObject(i) == row)
            item = i;
    distanceCombo->setItemIndex(item);
    pairText->setText(QString::asprintf("%3i %c", record.crtPairNr, record.crtTrack == TRACK_INNER ? 'I' : 'O'));

    const bool hasDistance = !handlesEqual(record.crtDistanceID, "");
    if (!hasDistance)
        nameText->setText(handlesEqual(f.currentCompetitorHandle, "") ? QString("< none >")
                                                                      : competitorName(f.currentCompetitorHandle));
    const bool second = !handlesEqual(f.otherCompetitorHandle, "");
    secondNameText->setVisible(second);
    if (second)
        secondNameText->setText(competitorName(f.otherCompetitorHandle));
    moveButton->setVisible(second && hasDistance);
}

// ---------------------------------------------------------------------------------------
// Move and assign

bool LogicTimesCompetitorEdit::secondHasTimesOn(char* distance)
{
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

void LogicTimesCompetitorEdit::moveTimes()
{
    TControlAccessor& f = form();
    if (isNewRecord || listIndex < 0 || handlesEqual(f.otherCompetitorHandle, ""))
        return;
    // The edits go with the heat: they are stored first.
    int err = 0;
    if (checkUnsavedChanges(err) || isNewRecord || listIndex < 0)
        return;
    if (secondHasTimesOn(record.crtDistanceID) &&
        messageBox(TEXT_MOVE_TARGET_HAS_TIMES, 202311, ui::MB_YESNO | ui::MB_ICONEXCLAMATION | ui::MB_DEFBUTTON2) !=
            ui::IDYES)
        return;
    RitDataRec moved = storedRecord;
    copyField(moved.crtCompetitorID, f.otherCompetitorHandle);
    err = 0;
    if (heats->modifyRecord(listSet, &moved, listIndex, 0, err)) {
        f.errorReport->report("rit data", "moving rit data to the other competitor", 0, err);
        relist(shownKey(), false);
        return;
    }
    logMove(moved);
    // The heat belongs to the other competitor now: the list starts again at its top.
    fillList(-1);
    openRow(listCount > 0 ? 0 : -1);
}

void LogicTimesCompetitorEdit::logMove(const RitDataRec& moved)
{
    TControlAccessor& f = form();
    DistanceDataRec distance{};
    int err = 0;
    distanceControl->getRecordFromHandle(&distance, const_cast<char*>(moved.crtDistanceID), 0, err);
    char date[TOVO_DATE_TEXT_SIZE] = {};
    TovoResultSet::dateToStr(date, distance.cdsDate);
    const std::time_t now = platform::clock().now();
    char when[32] = {};
    ctime_r(&now, when);
    char finalTime[TOVO_RACE_TIME_SIZE] = {};
    TovoResultSet::time2char(moved.crtFinalTime, finalTime, 0);
    const std::string from = ui::AnsiText::fromQt(competitorName(f.currentCompetitorHandle), f.textCharset());
    const std::string to = ui::AnsiText::fromQt(competitorName(f.otherCompetitorHandle), f.textCharset());
    const auto line = [](const char* caption, const std::string& value) {
        return std::string(caption) + escapeLogText(value.c_str()) + "\n";
    };
    std::string block = std::string(31, '-') + "\n";
    block += "Current Date:       " + std::string(when, strnlen(when, 24)) + " \n";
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

void LogicTimesCompetitorEdit::assignDistance()
{
    TControlAccessor& f = form();
    if (isNewRecord || listIndex < 0 || !distanceList)
        return;
    const int item = distanceCombo->itemIndex();
    if (item < 0)
        return;
    char distance[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    if (distanceControl->getHandle(distanceList, distance, int(distanceCombo->itemObject(item)), err))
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
    if (heats->getNewPairNo(&pairNo, distance, ENUM_TRACK(assigned.crtTrack), err)) {
        f.errorReport->report("rit data", "numbering the rit on the other distance", 0, err);
        return;
    }
    assigned.crtPairNr = pairNo;
    err = 0;
    if (heats->modifyRecord(listSet, &assigned, listIndex, 0, err)) {
        f.errorReport->report("rit data", "assigning the rit to the other distance", 0, err);
        relist(shownKey(), false);
        return;
    }
    relist(shownKey(), false);
}
