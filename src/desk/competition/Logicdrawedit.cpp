/*
 * Edits the drawing rules kept in the competition record and starts draws with them. The
 * constructor builds the sheet, reads the competition and binds the rules to the controls.
 * activate() fills the distance list, and the race counts taken there decide whether a draw of
 * every distance, or a redraw, is proposed. draw() stores the rules, checks that nothing is left
 * unsaved, draws everything or the selected rows, then refills the list and the fields. Setting a
 * box raises the same events as a click, so showing_ marks the stretches in which onCustomButton()
 * must ignore them.
 */
#include "desk/competition/Logicdrawedit.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Numedit.h"
#include "desk/shell/Utilities.h"

#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoDrawingProcessControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/BusyCursor.h"
#include "desk/ui/Button.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/Services.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/Win32.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>


namespace {

const LogicPageBase::PageForm DRAW_PAGE = {
    .sheetName = "distTabDraw",
    .firstInput = "drawDrawButton",
    .listContext = "Distances selection listbox",
    .listInfoKind = 2,
    .helpFile = "DrawEdit.html",
    .titleStored = 202200,
    .titleNew = 202200,
    .sheetCaption = 202202,
    .titleBox = 202201,
    .saveTitle = "draw data",
    .saveNewText = "saving draw data",
    .saveText = "saving draw data",
    .switchTitle = "draw data",
    .switchRefusedText = "switching distances",
    .switchReadText = "getting draw data",
    .titleNamesCompetition = true,
};

// What getEntityCount counts.
constexpr int COUNT_RACES = 3;
constexpr int COUNT_TIMED_RACES = 4;

// The box is a child of the sheet, so its position counts from the sheet's corner. Controls placed
// inside it count from the box's own corner.
QGroupBox* groupAt(ui::SheetLayout& layout, const char* name, const char* title, int textId, int left, int top,
                   int width, int height)
{
    auto* box = layout.text(new QGroupBox(title, layout.sheet()), textId);
    box->setObjectName(name);
    box->setGeometry(left, top, width, height);
    return box;
}

// Radio buttons with the same parent exclude each other in Qt. Passing the group box as owner
// therefore makes one set of three, and showFlags() and readFlags() rely on that.
QRadioButton* radioAt(ui::SheetLayout& layout, QWidget* owner, const char* name, const char* caption, int textId,
                      int top)
{
    auto* radio = layout.text(new QRadioButton(caption, owner), textId);
    radio->setObjectName(name);
    radio->setGeometry(12, top, 310, 22);
    return radio;
}

ui::CheckBox* boxAt(ui::SheetLayout& layout, QWidget* owner, const char* name, const char* caption, int textId,
                    int left, int top, int width)
{
    auto* box = layout.text(new ui::CheckBox(owner, name, caption), textId);
    box->setGeometry(left, top, width, 22);
    return box;
}

LogicDrawEdit::Sheet buildSheet(ui::SheetLayout& layout)
{
    LogicDrawEdit::Sheet s{};
    // One handler serves the cluster size, the two boxes and the button; onCustomButton() tells
    // them apart by the sender.
    auto custom = [](QObject* sender) { ControlAccessor->OnCustomButton(sender); };

    auto* combine = groupAt(layout, "drawCombineGroupBox", "Distance drawings", 202207, 16, 8, 340, 92);
    s.separate = radioAt(layout, combine, "drawSeparateRadioButton", "Separate", 202208, 20);
    // Qt takes a single ampersand in a caption as a shortcut mark, so the doubled one is needed to
    // show one.
    s.combine = radioAt(layout, combine, "drawCombineRadioButton", "Combine 1&&2, 3&&4", 202209, 44);
    s.combineSwap = radioAt(layout, combine, "drawCombineSwapIORadioButton", "Combine 1&&2, 3&&4, swap IO", 202210, 68);

    auto* time = groupAt(layout, "drawTimeGroupBox", "Time Source", 202203, 16, 106, 340, 142);
    s.random = radioAt(layout, time, "drawRandomRadioButton", "Random", 202204, 20);
    s.overall = radioAt(layout, time, "drawSTORadioButton", "Seasontimes overall", 202205, 44);
    s.ownRink = radioAt(layout, time, "drawSTOIRadioButton", "Seasontimes own icerink", 202206, 68);
    auto* label = layout.text(new QLabel("Cluster size:", time), 202214);
    label->setObjectName("drawClusterSizeLabel");
    label->setGeometry(12, 97, 150, 20);
    s.clusterSize = new TNumEdit(time, "drawClusterSizeEdit");
    s.clusterSize->setGeometry(170, 94, 60, ui::SheetLayout::INPUT_HEIGHT);
    s.clusterSize->setMaxLength(4);
    // Zero is a valid size with an effect of its own: updateDependentControls() disables the club
    // spreading for it.
    s.clusterSize->SetMinValue(0);
    s.clusterSize->SetMaxValue(999);
    s.clusterSize->SetValue(4);
    // Assigned after SetValue(), so that the starting value cannot reach the page's handler while
    // the sheet is still being built.
    s.clusterSize->OnChange = custom;
    s.spreadClubs = boxAt(layout, time, "drawSpreadClubsCheckBox", "Spread clubs", 202212, 12, 118, 310);

    auto* pairs = groupAt(layout, "drawPairsGroupBox", "Pairs", 202230, 372, 8, 380, 92);
    s.quickestFirst = boxAt(layout, pairs, "drawQuickestFirstCheckBox", "Quickest first", 202215, 12, 20, 350);
    s.emptySecond =
        boxAt(layout, pairs, "drawEmpty2ndCheckBox", "Extra empty 2nd pair for even paircount", 202217, 12, 44, 350);
    s.continueNumbering =
        boxAt(layout, pairs, "drawContinueNumberingCheckBox", "Continue Numbering", 202216, 12, 68, 350);

    auto* groups = groupAt(layout, "drawGroupsGroupBox", "Groups", 202211, 372, 106, 380, 118);
    s.useGroups = boxAt(layout, groups, "drawUseGroupsCheckBox", "Use groups", 202213, 12, 20, 350);
    s.useGroups->OnClick = custom;
    // The three boxes at left 32 depend on the one above: updateDependentControls() enables them
    // while Use groups is ticked.
    s.quickestGroupFirst =
        boxAt(layout, groups, "drawQuickestGroupFirstCheckBox", "Quickest Group first", 202227, 32, 44, 330);
    s.separatePairs = boxAt(layout, groups, "drawSeparatePairsCheckBox", "Groups don't overlap", 202228, 32, 68, 330);
    s.noDefaultGroup =
        boxAt(layout, groups, "drawNoDefaultGroupCheckBox", "No default draw group", 202229, 32, 92, 330);

    auto* draw = groupAt(layout, "drawDrawGroupBox", "Draw", 202220, 16, 254, 736, 56);
    s.redraw = boxAt(layout, draw, "drawRedrawCheckBox", "Redraw", 202221, 12, 22, 160);
    s.drawAll = boxAt(layout, draw, "drawDrawAllCheckBox", "Draw all distances", 202222, 180, 22, 220);
    s.drawAll->OnClick = custom;
    // Created without text, as its caption carries a number: showSelectionCount() composes both,
    // and fillLanguageItems() calls it again for a new language.
    s.selection = new QLabel(draw);
    s.selection->setObjectName("drawSelectionStaticText");
    s.selection->setGeometry(410, 24, 180, 20);
    s.draw = layout.text(new ui::Button(draw, "drawDrawButton", "Draw"), 202223);
    s.draw->setGeometry(610, 20, 110, 25);
    s.draw->OnClick = custom;
    return s;
}

} // namespace

LogicDrawEdit::LogicDrawEdit()
    : LogicEditPage(DRAW_PAGE, ControlAccessor->session->distance),
      competitionControl(ControlAccessor->session->competition), distanceControl(ControlAccessor->session->distance),
      drawingControl(ControlAccessor->session->drawing), controls(useSheet(buildSheet))
{
    // The page keeps its own copy, so its saves and draws stay with the competition it was opened
    // for, even if the form's current handle changes.
    copyField(competitionHandle, form().currentCompetitionHandle);
    // A competition that could not be read opens no page: its rules would be stored over it.
    if (int err = 0; competitionControl->getRecordFromHandle(&record, TOVO_RECORD_TAG_COMPETITION, competitionHandle, 0,
                                                            err))
        restsOnFailedRead("draw settings", "getting data of competition", err);
    useOneRecord(competitionHandle);

    // The rules: the flags, as letters, and the cluster size; then the draw's own choices,
    // which are not stored, and what follows from them all.
    using Codec = SettingsCodec<TovoDrawSettings, TovoCompetitionSessionControl>;
    // The flags pass through two forms. The codec translates between the stored letters in
    // cmpDrawSettings and a TovoDrawSettings, while showFlags() and readFlags() move that struct
    // to and from the controls.
    bindCodedSettings(settings_,
                      Codec{competitionControl, &TovoCompetitionSessionControl::decodeDrawSettings,
                            &TovoCompetitionSessionControl::encodeDrawSettings},
                      [this](const TovoDrawSettings& s) { showFlags(s); },
                      [this](TovoDrawSettings& s) {
                          readFlags(s);
                          return true;
                      },
                      &CompetitionDataRec::cmpDrawSettings);
    bindNumber(&CompetitionDataRec::cmpDrawClusterSize, controls.clusterSize);
    checkFilled(controls.clusterSize, 8111);
    // Both choices live in members of the page, not in the record. The conditions are lambdas, so
    // they are evaluated later and see the hasRaces and hasTimes that fillDistanceList() set last.
    bindChoice(redraw, controls.redraw, [this] { return hasRaces; });
    bindChoice(drawAll, controls.drawAll, [this] { return !hasTimes; });
    // Ends the muted stretch that showingFields() began. While it lasted, a tick in the draw-all
    // box did not reach onCustomButton(), so the rows are selected here instead, provided the box
    // is enabled as well as ticked.
    bindShown([this] {
        showing_ = false;
        ui::ListBox* list = form().algListBoxSmal;
        if (controls.drawAll->isChecked() && controls.drawAll->isEnabled())
            for (int i = 0; i < list->count(); ++i)
                list->setSelected(i, true);
        showSelectionCount();
        updateDependentControls();
    });

    // The key passed in is ignored: the page has a single record, and the write goes to
    // competitionHandle.
    store.modifyByKey = [this](const std::string&, int& err) {
        return competitionControl->modifyRecord(competitionHandle, &record, TOVO_RECORD_TAG_COMPETITION, 0, 0, err);
    };
}

LogicDrawEdit::~LogicDrawEdit() = default;

// ---------------------------------------------------------------------------------------
// Life cycle

int LogicDrawEdit::activate(int& err)
{
    // A competition that the constructor could not read ends the opening here, before the shared
    // list is touched.
    if (refusesOpening(err))
        return 1;
    ui::ListBox* list = form().algListBoxSmal;
    list->setMultiSelect(true);
    list->clear();
    // Comes before the base class's activate(), so that hasRaces, hasTimes, drawAll and redraw are
    // already set when the base class takes over.
    fillDistanceList(list, -1);
    list->show();
    return LogicEditPage::activate(err);
}

void LogicDrawEdit::deactivate()
{
    // The base class goes first, while the distance set still exists.
    LogicEditPage::deactivate();
    // The list belongs to the form, not to this page, so the multiple selection switched on in
    // activate() has to be taken back for the next user of the list.
    form().algListBoxSmal->setMultiSelect(false);
    distanceListSet.reset();
    distanceCount = 0;
}

void LogicDrawEdit::showPageButtons()
{
    hideEditButtons();
    form().algButtonClose->show();
    form().algButtonAbortChanges->show();
}

void LogicDrawEdit::fillLanguageItems()
{
    showSelectionCount();
}

void LogicDrawEdit::focusFirstField() {}

// ---------------------------------------------------------------------------------------
// The settings

void LogicDrawEdit::fillDistanceList(ui::ListBox* list, int row)
{
    fillNavigationList(distanceControl, list, row, distanceListSet, distanceCount, 0, 2,
                       "Distances selection listbox", competitionHandle, "");
    int err = 0;
    // Both counts are taken afresh at each fill, which replaces an earlier choice of the user.
    // With no races, drawAll is true and redraw false. After a draw has made 12 races without
    // times, drawAll is false and redraw still false. Once one of those races has a time, redraw
    // becomes true as well.
    hasTimes = competitionControl->getEntityCount(competitionHandle, COUNT_TIMED_RACES, err) > 0;
    hasRaces = competitionControl->getEntityCount(competitionHandle, COUNT_RACES, err) > 0;
    // Before any draw all distances; once there are races the chosen ones, with times a redraw.
    drawAll = !hasRaces;
    redraw = hasTimes;
}

void LogicDrawEdit::showingFields()
{
    // The page sets its boxes: their events are not the user's.
    showing_ = true;
}

// Three radio buttons pack into two flags each. Both combining buttons set combinePairs, and
// swapInnerOuter tells them apart: the third button gives true and true, the second true and
// false, the first false and false. For the time source, Seasontimes overall is the case in which
// random and ownTrackTimeFirst are both false.
void LogicDrawEdit::readFlags(TovoDrawSettings& s) const
{
    const Sheet& c = controls;
    s.random = c.random->isChecked();
    s.combinePairs = !c.separate->isChecked();
    s.swapInnerOuter = c.combineSwap->isChecked();
    s.quickestFirst = c.quickestFirst->isChecked();
    s.ownTrackTimeFirst = c.ownRink->isChecked();
    s.spreadClubs = c.spreadClubs->isChecked();
    s.useGroups = c.useGroups->isChecked();
    s.continueNumbering = c.continueNumbering->isChecked();
    s.emptySecond = c.emptySecond->isChecked();
    s.quickestGroupFirst = c.quickestGroupFirst->isChecked();
    s.separatePairs = c.separatePairs->isChecked();
    s.noDefaultGroup = c.noDefaultGroup->isChecked();
}

void LogicDrawEdit::showFlags(const TovoDrawSettings& s)
{
    // The order of the tests settles combinations that the buttons cannot express. With random and
    // ownTrackTimeFirst both set, Random is shown, and swapInnerOuter without combinePairs shows
    // Separate; reading the buttons back then gives false for the flag that lost. Checking one
    // button is enough, since Qt unchecks its neighbours.
    const Sheet& c = controls;
    (s.random ? c.random : s.ownTrackTimeFirst ? c.ownRink : c.overall)->setChecked(true);
    (s.combinePairs ? (s.swapInnerOuter ? c.combineSwap : c.combine) : c.separate)->setChecked(true);
    const std::pair<ui::CheckBox*, bool> boxes[] = {
        {c.spreadClubs, s.spreadClubs},          {c.useGroups, s.useGroups},
        {c.quickestGroupFirst, s.quickestGroupFirst}, {c.separatePairs, s.separatePairs},
        {c.noDefaultGroup, s.noDefaultGroup},    {c.quickestFirst, s.quickestFirst},
        {c.emptySecond, s.emptySecond},          {c.continueNumbering, s.continueNumbering},
    };
    for (const auto& [box, on] : boxes)
        box->setChecked(on);
}

// Runs after the fields have been shown and again when the cluster size or Use groups changes. A
// cluster size of 0 disables the club box, 1 enables it.
void LogicDrawEdit::updateDependentControls()
{
    // A disabled box keeps its tick, and is stored with it.
    controls.spreadClubs->setEnabled(controls.clusterSize->GetValue() > 0);
    const bool groups = controls.useGroups->isChecked();
    for (ui::CheckBox* box : {controls.quickestGroupFirst, controls.separatePairs, controls.noDefaultGroup})
        box->setEnabled(groups);
}

// ---------------------------------------------------------------------------------------
// The distances and the draw

void LogicDrawEdit::showSelectionCount()
{
    // The count stands apart from its text, whether the text ends in a blank or not.
    controls.selection->setText(form().text(202224).trimmed() + ' ' +
                                QString::number(form().algListBoxSmal->selCount()));
}

// The index is not used, because with multiple selection one action can change several rows; the
// whole list is examined instead.
void LogicDrawEdit::selectListItem(int)
{
    ui::ListBox* list = form().algListBoxSmal;
    // While every distance is to be drawn the selection cannot be narrowed.
    if (controls.drawAll->isEnabled() && controls.drawAll->isChecked())
        for (int i = 0; i < list->count(); ++i)
            list->setSelected(i, true);
    // An empty list must not count as fully selected, although 0 equals 0. With five rows, five
    // selected give true and four give false.
    drawAll = list->count() > 0 && list->selCount() == list->count();
    // Without this mark, unticking the box would come back through onCustomButton() as a click and
    // clear the rows the user has just chosen.
    showing_ = true;
    controls.drawAll->setChecked(drawAll);
    showing_ = false;
    showSelectionCount();
}

void LogicDrawEdit::onCustomButton(QObject* sender, bool&)
{
    if (showing_)
        return;
    // The tick works in both directions: setting it selects every row, clearing it deselects every
    // row.
    if (sender == controls.drawAll) {
        ui::ListBox* list = form().algListBoxSmal;
        for (int i = 0; i < list->count(); ++i)
            list->setSelected(i, controls.drawAll->isChecked());
        showSelectionCount();
    } else if (sender == controls.draw) {
        draw();
    } else if (sender == controls.useGroups || sender == controls.clusterSize) {
        updateDependentControls();
    }
}

bool LogicDrawEdit::drawEveryDistance()
{
    int err = 0;
    // One library call covers the whole competition, and the list's selection plays no part in it.
    // The call returns a true value on failure, so the early exit with false is the good case.
    if (!drawingControl->drawAllDistances(competitionHandle, redraw, err))
        return false;
    form().errorReport->report("draw data", "drawing all distances", 0, err);
    return true;
}

bool LogicDrawEdit::drawSelectedDistances()
{
    ui::ListBox* list = form().algListBoxSmal;
    bool failed = false;
    for (int i = 0; i < list->count(); ++i) {
        if (!list->selected(i))
            continue;
        // Error code and handle start afresh for each row, so a failure cannot carry over into the
        // report or the draw of the next one.
        int err = 0;
        char handle[80] = {};
        // The item's object is its row in distanceListSet, from which the handle is read. If that
        // fails, the draw is skipped by the short circuit, and the same report serves both
        // failures. The loop then goes on, so one bad distance does not keep the others from being
        // drawn.
        if (distanceControl->getHandle(distanceListSet.get(), handle, int(list->itemObject(i)), err) ||
            drawingControl->drawSingleDistance(competitionHandle, handle, redraw, err)) {
            form().errorReport->report("draw data", "drawing a distance", 0, err);
            failed = true;
        }
    }
    return failed;
}

void LogicDrawEdit::draw()
{
    // Stays disabled for the whole draw, so that a second click cannot start another one on top of
    // it.
    controls.draw->setEnabled(false);
    bool done = false;
    {
        // The inner block limits the busy cursor to the work itself; it ends before the closing
        // message waits for the user.
        ui::BusyCursor busy;
        // The library draws with the stored rules: they are stored first.
        saveRecord();
        // Changes still pending after the save mean that the stored rules differ from those on the
        // page, so no draw is started with them.
        if (isDataChanged()) {
            ui::messageBox("{unpredicted error}", "{unpredicted error}", ui::MB_OK);
        } else {
            // Both functions return true for a failure, hence the negation.
            done = !(drawAll ? drawEveryDistance() : drawSelectedDistances());
        }
        // Done after a failed draw too, because some distances may have been drawn before or after
        // the one that failed. It has to precede showFields(), which needs the new counts and the
        // newly proposed drawAll and redraw.
        fillDistanceList(form().algListBoxSmal, -1);
        showFields();
    }
    controls.draw->setEnabled(true);
    if (done)
        messageBox(202226, 202225, ui::MB_OK);
}
