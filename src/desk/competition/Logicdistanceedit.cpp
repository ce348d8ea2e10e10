/*
 * Builds and runs the page on which the distances of a competition are edited, renumbered and
 * moved. The constructor reads the competition, creates the controls of both sheets, binds them to
 * record fields and then sets the checks and the store's hooks; the page base class drives these.
 * A distance taken for a move is kept by handle, because its row can change whenever the list is
 * filled anew. The library calls that read, move or renumber distances return true on failure and
 * put the reason in err.
 */
#include "desk/competition/Logicdistanceedit.h"

#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Qvcombobox.h"

#include "competition/TovoQVPointSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/TovoSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"
#include "files/TovoAdminProcessControl.h"
#include "masterdata/TovoValidDistanceSessionControl.h"
#include "desk/ui/DatePicker.h"
#include "desk/ui/Button.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/Win32.h"

#include <QCursor>
#include <QGroupBox>
#include <QLocale>
#include <QMenu>
#include <QTimeEdit>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace {

const LogicPageBase::PageForm DISTANCE_PAGE = {
    .sheetName = "distTabGeneral",
    .firstInput = "distLengthComboBox",
    .listContext = "Distances selection listbox",
    .listInfoKind = 2,
    .helpFile = "DistanceEdit.html",
    .titleStored = 9103,
    .titleNew = 9103,
    .sheetCaption = 201100,
    .titleBox = 201130,
    .saveTitle = "distance data",
    .saveNewText = "saving new distance data",
    .saveText = "saving distance data",
    .switchTitle = "switching distance",
    .switchRefusedText = "switching between distances",
    .switchReadText = "getting other distance",
    .savesUnasked = true,
    .titleNamesCompetition = true,
};

using ui::SheetLayout;

// The second column of the general sheet.
constexpr int RIGHT_LABEL = 420;
constexpr int RIGHT_INPUT = 560;

// Both columns take their tops from here, so row 3 on the right lies level with row 3 on the left,
// at TOP plus three row pitches.
int rowTop(int row)
{
    return SheetLayout::TOP + row * SheetLayout::ROW_PITCH;
}

template <class T>
T* placed(ui::TabSheet* sheet, const char* name, int left, int row, int width)
{
    T* control = new T(sheet, name);
    control->setGeometry(left, rowTop(row), width, SheetLayout::INPUT_HEIGHT);
    return control;
}

// The label starts 3 below the top of its row and is 4 lower in height than an input, so it ends 1
// above the input's bottom edge.
QLabel* labelAt(ui::TabSheet* sheet, const char* name, int left, int row, int width = 130)
{
    auto* label = new QLabel(sheet);
    label->setObjectName(name);
    label->setGeometry(left, rowTop(row) + 3, width, SheetLayout::INPUT_HEIGHT - 4);
    return label;
}

// Hands the edit back so that creating and limiting it fit in one expression. Text length and
// value range are separate settings: the distance number has room for 5 characters but a maximum
// of 99.
TNumEdit* numberEdit(TNumEdit* edit, int maxLength, int min, int max)
{
    edit->setMaxLength(maxLength);
    edit->SetMinValue(min);
    edit->SetMaxValue(max);
    return edit;
}

// Runs from the constructor through useSheet, before any field is bound. It has no pointer to the
// page, so the handlers set here capture nothing and reach the page through the main form or
// through currentPage.
LogicDistanceEdit::GeneralSheet buildGeneralSheet(SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    LogicDistanceEdit::GeneralSheet s{};
    s.number = numberEdit(layout.row<TNumEdit>(0, "distLabelDistNo", "distEditNr", 60, 201101), 5, 1, 99);
    s.length = layout.row<ui::ComboBox>(1, "distLabelLength", "distLengthComboBox", 100, 201102);
    s.length->setComboStyle(ui::ComboStyle::DropDown);
    s.length->setMaxLength(9);
    s.length->OnExit = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
    s.length->OnKeyPress = [](QObject* sender, char& key) { ControlAccessor->OnCustomKeyPress(sender, key); };
    layout.label(2, "distLabelStartDate", 201103);
    s.date = new ui::DatePicker(sheet);
    s.date->setObjectName("distDateStart");
    s.date->setDisplayFormat("dddd dd-MM-yyyy");
    s.date->setGeometry(SheetLayout::INPUT_LEFT, rowTop(2), 200, SheetLayout::INPUT_HEIGHT);
    // The tuples hold the addresses of the members of s, so the loop stores the new control
    // through the pointer. Start time lands on row 3 and end time on row 4.
    for (auto [time, row, label, name, textId] :
         {std::tuple{&s.startTime, 3, "distLabelStartTime", "distTimeStart", 201104},
          std::tuple{&s.endTime, 4, "distLabelEndTime", "distTimeEnd", 201105}}) {
        layout.label(row, label, textId);
        *time = new QTimeEdit(sheet);
        (*time)->setObjectName(name);
        (*time)->setDisplayFormat("HH.mm");
        (*time)->setGeometry(SheetLayout::INPUT_LEFT, rowTop(row), 70, SheetLayout::INPUT_HEIGHT);
    }
    s.icerink = layout.row<ui::ComboBox>(5, "distLabelIcerink", "distComboBoxIcerink", 200, 201106);
    s.description = layout.row<ui::Edit>(6, "distLabelDesc", "distEditDesc", 200, 201107);
    s.description->setMaxLength(50);
    for (auto [combo, row, label, name, textId] :
         {std::tuple{&s.starter, 7, "distLabelStarter", "distEditStarter", 201116},
          std::tuple{&s.referee, 8, "distLabelReferee", "distEditReferee", 201117}}) {
        *combo = layout.row<ui::ComboBox>(row, label, name, 200, textId);
        (*combo)->setComboStyle(ui::ComboStyle::DropDown);
        (*combo)->setMaxLength(40);
    }

    layout.text(labelAt(sheet, "distLabelETMode", RIGHT_LABEL, 0), 201111);
    s.etMode = placed<ui::ComboBox>(sheet, "distComboETMode", RIGHT_INPUT, 0, 80);
    s.quartet = layout.text(placed<ui::CheckBox>(sheet, "distCheckBoxQuartet", RIGHT_LABEL, 1, 300), 201119);
    layout.text(labelAt(sheet, "distLabelStartQuartetAt", RIGHT_LABEL, 2), 201426);
    s.startQuartet = placed<ui::ComboBox>(sheet, "distComboStartQuartet", RIGHT_INPUT, 2, 140);
    s.points = layout.text(placed<ui::CheckBox>(sheet, "distCheckBoxQVPoints", RIGHT_LABEL, 3, 300), 201118);
    // Goes by way of the main form to the page's custom button handling, which recognises the box
    // by its sender.
    s.points->OnClick = [](QObject* sender) { ControlAccessor->OnCustomButton(sender); };
    auto* points = placed<TQVComboBox>(sheet, "distComboQVPoints", RIGHT_INPUT, 4, 200);
    points->setComboStyle(ui::ComboStyle::DropDown);
    points->setMaxLength(50);
    s.pointsTable = points;
    // Either box governs the reference distance's edit.
    auto reference = [](QObject*) {
        // Does nothing when the page now open is not a distance page.
        if (auto* page = LogicDefaultInteraction::currentPage<LogicDistanceEdit>())
            page->updateReferenceControls();
    };
    s.addTimes = layout.text(placed<ui::CheckBox>(sheet, "distCheckBoxAddTimes", RIGHT_LABEL, 5, 300), 201124);
    s.addTimes->OnClick = reference;
    s.overrule = layout.text(
        placed<ui::CheckBox>(sheet, "distCheckBoxOverruleReferenceDistance", RIGHT_LABEL, 6, 300), 201123);
    s.overrule->OnClick = reference;
    // Held within what the distance's column stores (a small integer).
    s.reference = numberEdit(placed<TNumEdit>(sheet, "distEditReferenceDistance", RIGHT_INPUT, 7, 80), 5, 1, 32767);
    return s;
}

// The weather at the begin and the end of a distance, with the label's text, and the
// renumbering.
constexpr struct {
    const char* label;
    int textId;
    const char* begin;
    const char* end;
} WEATHER[LogicDistanceEdit::WEATHER_FIGURES] = {
    {"distLabelTemp", 201112, "distEditTemp", "distEditEndTemp"},
    {"distLabelIceTemp", 201115, "distEditIceTemp", "distEditEndIceTemp"},
    {"distLabelWindSpeed", 201113, "distEditWindSpeed", "distEditEndWindSpeed"},
    {"distLabelHumidity", 201114, "distEditHumidity", "distEditEndHumidity"},
    {"distLabelAirPressure", 201120, "distEditAirPressure", "distEditEndAirPressure"},
};
// The figures in that order: temperature, ice temperature, wind, humidity, air pressure.
enum Weather { TEMPERATURE, ICE_TEMPERATURE, WIND, HUMIDITY, AIR_PRESSURE };
// The begin inputs are 90 wide, so a step of 100 leaves a gap of 10 between the begin and end
// columns.
constexpr int END_INPUT = SheetLayout::INPUT_LEFT + 100;

LogicDistanceEdit::ExtraSheet buildExtraSheet(SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    LogicDistanceEdit::ExtraSheet s{};
    s.sheet = sheet;
    layout.text(labelAt(sheet, "distLabelBegin", SheetLayout::INPUT_LEFT, 0, 90), 201121);
    layout.text(labelAt(sheet, "distLabelEnd", END_INPUT, 0, 90), 201122);
    for (int figure = 0; figure < LogicDistanceEdit::WEATHER_FIGURES; ++figure) {
        // Row 0 holds the begin and end headings, so figure 0 goes on row 1 and figure 4 on row 5.
        const int row = figure + 1;
        layout.label(row, WEATHER[figure].label, WEATHER[figure].textId);
        s.weather[figure][0] = placed<ui::Edit>(sheet, WEATHER[figure].begin, SheetLayout::INPUT_LEFT, row, 90);
        s.weather[figure][1] = placed<ui::Edit>(sheet, WEATHER[figure].end, END_INPUT, row, 90);
    }
    auto* box = layout.text(new QGroupBox(sheet), 201141);
    box->setObjectName("distExtraGroupBoxRenumber");
    box->setGeometry(RIGHT_LABEL, SheetLayout::TOP, 300, 170);
    // One entry for each number of the renumbering: where to store the edit, its names, its text
    // and its maximum. From and to run from 1 to 1000, the interval from 1 to 25.
    const struct {
        TNumEdit** edit;
        const char* label;
        const char* name;
        int textId;
        int max;
    } numbers[] = {{&s.from, "distExtraLabelFrom", "distExtraEditFrom", 201142, 1000},
                   {&s.to, "distExtraLabelTo", "distExtraEditTo", 201143, 1000},
                   {&s.interval, "distExtraLabelInterval", "distExtraEditInterval", 201144, 25}};
    // Positions here are relative to the group box, which is the parent of these controls. After
    // the three rows top has grown by three row pitches, which puts the button just below the last
    // edit.
    int top = 24;
    for (const auto& n : numbers) {
        auto* label = layout.text(new QLabel(box), n.textId);
        label->setObjectName(n.label);
        label->setGeometry(12, top + 3, 120, SheetLayout::INPUT_HEIGHT - 4);
        *n.edit = numberEdit(new TNumEdit(box, n.name), 4, 1, n.max);
        (*n.edit)->setGeometry(140, top, 60, SheetLayout::INPUT_HEIGHT);
        (*n.edit)->SetValue(1);
        top += SheetLayout::ROW_PITCH;
    }
    s.renumber = layout.text(new ui::Button(box, "distExtraButtonRenumber"), 201145);
    s.renumber->setGeometry(140, top + 4, 120, 25);
    s.renumber->OnClick = [](QObject* sender) { ControlAccessor->OnCustomButton(sender); };
    return s;
}

} // namespace

LogicDistanceEdit::LogicDistanceEdit()
    : LogicEditPage(DISTANCE_PAGE, ControlAccessor->session->distance),
      distanceControl(ControlAccessor->session->distance),
      manualTimeMode(ControlAccessor->session->heats->ManualMode())
{
    // Copied first, because the competition read below and the points-table binding both use this
    // handle.
    copyField(competitionHandle, ControlAccessor->currentCompetitionHandle);
    // A competition that could not be read opens no page: a new distance would take its date,
    // start and rink from a record that was never read.
    if (int err = 0; ControlAccessor->session->competition->getRecordFromHandle(&competition, TOVO_RECORD_TAG_COMPETITION,
                                                                               competitionHandle, 0, err))
        restsOnFailedRead("distance data", "getting data of competition", err);
    // A distance that cannot be read is reported; the page opens on a new one.
    readFailureEndsActivation = false;
    // The sheets must exist before the next steps: bindFields ties record fields to their
    // controls, and addChecks hands some of the same controls to the checks.
    general_ = useSheet(buildGeneralSheet);
    extra_ = useExtraSheet("distTabExtra", buildExtraSheet, 201140);
    bindFields();
    addChecks();
    wireStore();
}

// Ties the fields of the record to the controls of both sheets, so that showing a distance and
// reading it back both follow this one list. A field without a binding, such as the pair number
// offset, keeps the value that the record was read or initialised with.
void LogicDistanceEdit::bindFields()
{
    bindNumber(&DistanceDataRec::cdsDistanceNumber, general_.number);
    // The length among the valid distances; a distance without one shows none.
    bindLeadingNumber(&DistanceDataRec::cdsDistance, general_.length, 9, NumberShown::AsItemOrNone);
    bindDateOrToday(&DistanceDataRec::cdsDate, general_.date);
    bindMinutes(&DistanceDataRec::cdsStartTime, general_.startTime);
    bindMinutes(&DistanceDataRec::cdsEndTime, general_.endTime);
    // Passed as a function because the rink combo does not exist yet at this moment: makeCombos
    // creates it and releaseCombos deletes it. A pointer taken here would stay null.
    bindHandle(&DistanceDataRec::cdsIcerinkID, [this]() -> LogicDefaultComboBox* { return icerinkCombo; });
    bindText(&DistanceDataRec::cdsDescription, general_.description);
    // Hand timing is item 1 whichever manual code the distance holds; that code stays while
    // the item does.
    bindCodedItem(&DistanceDataRec::cdsETMode, general_.etMode, {{0}, {manualTimeMode, 2, 3}}, 0);
    bindFlag(&DistanceDataRec::cdsQuartet, general_.quartet);
    bindItem(&DistanceDataRec::cdsPairColorScheme, general_.startQuartet, ItemRead::NoneIsFirst);
    // The box shows whether the distance has a table, which the combo box names.
    const auto hasTable = [this] { return !handlesEqual(record.cdsQVPointsSchemeID, ""); };
    bindShownState(general_.points, Shows::Ticked, hasTable);
    bindShownState(general_.pointsTable, Shows::Visible, hasTable);
    // The tick is looked up when the function is called, not when the binding is made, so the
    // binding follows the box as the user has left it.
    bindPointsTable(&DistanceDataRec::cdsQVPointsSchemeID, general_.pointsTable, ControlAccessor->session->pointsTable,
                    competitionHandle, [this] { return general_.points->isChecked(); });
    // Begin and end of a figure share one row of edits and one number of decimals: two for the
    // wind, one for the others.
    const struct {
        double DistanceDataRec::*begin;
        double DistanceDataRec::*end;
        int figure;
        int decimals;
    } weather[] = {
        {&DistanceDataRec::cdsTemperature, &DistanceDataRec::cdsEndTemperature, TEMPERATURE, 1},
        {&DistanceDataRec::cdsIceTemperature, &DistanceDataRec::cdsEndIceTemperature, ICE_TEMPERATURE, 1},
        {&DistanceDataRec::cdsWindVelocity, &DistanceDataRec::cdsEndWindVelocity, WIND, 2},
        {&DistanceDataRec::cdsHumidity, &DistanceDataRec::cdsEndHumidity, HUMIDITY, 1},
        {&DistanceDataRec::cdsAirPressure, &DistanceDataRec::cdsEndAirPressure, AIR_PRESSURE, 1},
    };
    // A figure left as shown keeps all its digits.
    for (const auto& w : weather) {
        bindDecimal(w.begin, extra_.weather[w.figure][0], w.decimals);
        bindDecimal(w.end, extra_.weather[w.figure][1], w.decimals);
    }
    bindText(&DistanceDataRec::cdsStarter, general_.starter);
    bindText(&DistanceDataRec::cdsReferee, general_.referee);
    bindFlag(&DistanceDataRec::repOptionC, general_.addTimes);
    // The sign is the overrule box; a distance without a reference distance (0) keeps it
    // while the edit shows what it showed.
    bindSignedNumber(&DistanceDataRec::cdsReferenceDistance, general_.reference, general_.overrule);
}

// A check holds a condition that is true when the record must be refused, two text numbers for the
// message and the control concerned. The conditions look at the record, so the fields must have
// been read back before they run.
void LogicDistanceEdit::addChecks()
{
    checks.push_back({[this] {
                          int err = 0;
                          // The lookup is made just for a changed number, since an unchanged one
                          // would find the distance itself. With 3 stored, keeping 3 passes at
                          // once, while typing 4 asks whether the competition already has a 4.
                          return record.cdsDistanceNumber != storedRecord.cdsDistanceNumber &&
                                 distanceControl->nrExists(competitionHandle, record.cdsDistanceNumber, err);
                      },
                      201131, 201132, general_.number});
    // Unlike the number and the date, the length is tested even when it was not changed.
    checks.push_back({[this] { return record.cdsDistance == 0; }, 201135, 201136, general_.length});
    checks.push_back({[this] {
                          // A date that stays as stored is accepted, even if it falls outside the
                          // season, so the other fields of such a distance can still be edited.
                          return record.cdsDate != storedRecord.cdsDate &&
                                 !ControlAccessor->session->admin->dateInSeason(record.cdsDate);
                      },
                      201133, 201134, general_.date});

}

void LogicDistanceEdit::wireStore()
{
    // The defaults come in layers: fixed values, then the competition's date, start and rink, then
    // what the last distance in the list holds. With a last distance numbered 7 the new one gets
    // number 8 and takes over its date, start time, quartet setting, rink, starter and referee.
    // The end time and the pair number offset are not taken over.
    store.initNew = [this] {
        record = DistanceDataRec{};
        record.cdsDistanceNumber = 1;
        record.cdsETMode = 0;
        record.cdsQuartet = true;
        record.cdsPairnumberOffset = 1;
        record.cdsDate = competition.cmpStartDate;
        record.cdsStartTime = competition.cmpStartTime;
        copyField(record.cdsIcerinkID, competition.cmpIcerinkID);
        DistanceDataRec last{};
        int err = 0;
        // With an empty list, or when the last row cannot be read, the new distance keeps number 1
        // and the competition's values. The error is not reported, because these defaults are
        // enough to go on with.
        if (listCount > 0 && !distanceControl->getRecord(listSet.get(), &last, listCount - 1, 0, err)) {
            record.cdsDistanceNumber = last.cdsDistanceNumber + 1;
            record.cdsDate = last.cdsDate;
            record.cdsStartTime = last.cdsStartTime;
            record.cdsQuartet = last.cdsQuartet;
            copyField(record.cdsIcerinkID, last.cdsIcerinkID);
            copyField(record.cdsStarter, last.cdsStarter);
            copyField(record.cdsReferee, last.cdsReferee);
        }
        // Clears the counts of the distance shown before, which would otherwise be taken for those
        // of the new one.
        raceCount = timesEnteredCount = 0;
    };
    // Has to come before the assignment of readRow below, so that the version with the statistics
    // is the one that remains.
    storeByRow(distanceControl);
    // A row read comes with its race statistics.
    store.readRow = [this](int row, int& err) {
        // On failure the function returns before the statistics are read, and err tells the caller
        // why.
        if (distanceControl->getRecord(listSet.get(), &record, row, 0, err))
            return true;
        readStatistics(row);
        return false;
    };
    createInOwnersList(distanceControl, competitionHandle);
    keysByHandle(distanceControl);
}

LogicDistanceEdit::~LogicDistanceEdit()
{
    // Deletes the rink combo if the page is destroyed while it still has one. If the combos were
    // released earlier the pointer is null and the delete does nothing.
    releaseCombos();
}

// ---------------------------------------------------------------------------------------
// Virtual operations

bool LogicDistanceEdit::isDataChanged()
{
    // The record must hold what the controls show before it can be compared, so asking whether
    // anything changed also updates the record.
    readFields();
    return distanceControl->isDataRecChanged(&record, &storedRecord);
}

void LogicDistanceEdit::deactivate()
{
    // The key is taken from the list before the base class deactivates the page. If the index is
    // outside the list or the row has no key, the distance remembered earlier stays, and rowToOpen
    // looks that one up at the next visit.
    const std::string key = listIndex >= 0 && listIndex < listCount ? store.keyOfRow(listIndex) : std::string();
    if (!key.empty()) {
        copyField(ControlAccessor->currentDistanceHandle, key.c_str());
        ControlAccessor->distanceSelected = true;
    }
    LogicEditPage::deactivate();
}

bool LogicDistanceEdit::deleteAllowed()
{
    // Times may have come in since the distance was shown (the timing link works beside
    // the page): the library would delete them with it.
    if (listIndex >= 0)
        readStatistics(listIndex);
    // The count was just read again if a row is shown, so times that arrived after the distance
    // was opened also stop the delete.
    if (timesEnteredCount > 0) {
        messageBox(8293, 8294, ui::MB_OK);
        // Brings the delete button in line with the new count, so it goes grey after the refusal.
        // The from and to numbers are set back to the distance's own number as well.
        recordShown();
        return false;
    }
    return true;
}

const char* LogicDistanceEdit::getHelpFile()
{
    // The help page follows the tab in front; a tab that is neither of the two sheets gets the
    // default help.
    ui::TabSheet* active = ControlAccessor->algTabCtrlData->activePage();
    if (active == extra_.sheet)
        return "DistanceExtra.html";
    if (active == sheet)
        return "DistanceEdit.html";
    return getDefaultHelpFile();
}

void LogicDistanceEdit::onPagePopup(const QPoint&, bool& handled)
{
    handled = true;
    // Where the pointer is: the page and the navigation list both open the menu.
    ControlAccessor->distPopupMenu->popup(QCursor::pos());
}

void LogicDistanceEdit::onPageMenuItem1(QObject*)
{
    // A new distance has no stored row to move, so nothing is taken and a distance taken earlier
    // stays taken.
    const std::string key = isNewRecord || listIndex < 0 ? std::string() : store.keyOfRow(listIndex);
    if (key.empty())
        return;
    moveSourceHandle = key;
    moveSourceIndex = listIndex;
    // The second menu item stays disabled until a distance has been taken; dropMoveSource disables
    // it again.
    ControlAccessor->distMenuItem2->setEnabled(true);
}

void LogicDistanceEdit::onPageMenuItem2(QObject*)
{
    if (moveSourceHandle.empty())
        return;
    int err = 0;
    // True means the move must not go on. With err 0 the page just stays as it is; any other value
    // is a failed save and is reported.
    if (checkUnsavedChanges(err)) {
        if (err != 0)
            ControlAccessor->errorReport->report("saving distance", "saving a distance", 0, err);
        return;
    }
    // The silent save may have listed anew: the taken distance is found by its handle.
    moveSourceIndex = distanceControl->getIndexOfHandle(listSet.get(), moveSourceHandle.data(), err);
    // Read after the save, because a new listing may have changed the row of the shown distance
    // too.
    const int target = listIndex;
    // The taken distance is no longer in the list, so it is forgotten and the menu item disabled.
    if (moveSourceIndex < 0) {
        dropMoveSource();
        return;
    }
    // Without a shown row there is no place to move to. The distance stays taken, so the user can
    // select a row and try again.
    if (target < 0)
        return;
    err = 0;
    // After a failure the list is filled anew around the distance that was shown, and the taken
    // distance is kept for another attempt.
    if (distanceControl->moveNoOfSelIndexTo(inOut(listSet), moveSourceIndex, target, competitionHandle, err)) {
        ControlAccessor->errorReport->report("renumber distances", "renumbering competition distances", 0, err);
        relist(shownKey(), false);
        return;
    }
    // The taken distance holds the target's place now: it is the one shown.
    std::string moved = store.keyOfRow(target);
    if (moved.empty())
        moved = shownKey();
    // Dropped before the new listing, so that listFilled has no taken distance left to look up.
    dropMoveSource();
    relist(moved, false);
}

void LogicDistanceEdit::onEditCompleted(QObject* sender)
{
    // A description that is already there is left alone, whether it was typed or stored.
    if (sender != general_.length || !general_.description->text().isEmpty())
        return;
    // A length of 1500 gives "1500 meter". A result of 0 or less leaves the description empty.
    const int length = atolInt(general_.length->text().left(39).toLatin1().constData());
    if (length > 0)
        general_.description->setText(QString::asprintf("%i meter", length));
}

void LogicDistanceEdit::onCustomButton(QObject* sender, bool&)
{
    // Done for whichever button was pressed, before the sender is looked at.
    updateReferenceControls();
    if (sender == extra_.renumber) {
        renumber();
    } else if (sender == general_.points) {
        // Clearing the tick hides the combo box and also empties it, so no table name stays behind
        // in a hidden control. Ticking the box again shows it blank.
        general_.pointsTable->setVisible(general_.points->isChecked());
        if (!general_.points->isChecked())
            general_.pointsTable->setEditText(QString());
    }
}

void LogicDistanceEdit::onCustomKeyPress(QObject* sender, char& key)
{
    // Key 13 is Enter. Setting it to 0 marks the key as used, so it does nothing more in the
    // length box.
    if (sender == general_.length && key == 13) {
        general_.description->setFocus();
        key = 0;
    }
}

void LogicDistanceEdit::hidePage()
{
    LogicEditPage::hidePage();
    // The delete button belongs to the main form and is shared with other pages. recordShown may
    // have disabled it for a new distance or one with times, and that must not carry over to the
    // next page.
    ControlAccessor->algButtonDelete->setEnabled(true);
}

// ---------------------------------------------------------------------------------------
// The page's steps

int LogicDistanceEdit::rowToOpen()
{
    // Until a distance has been remembered the first row opens. After that the row is found by
    // handle, and the result is negative when that distance is no longer in the list.
    if (!ControlAccessor->distanceSelected)
        return 0;
    int err = 0;
    return distanceControl->getIndexOfHandle(listSet.get(), ControlAccessor->currentDistanceHandle, err);
}

void LogicDistanceEdit::listFilled()
{
    // The names used before in the competition, most used first; what the boxes show stays.
    for (auto [combo, mode, kind, context] : {std::tuple{general_.starter, 2, 3, "Starter combobox"},
                                              std::tuple{general_.referee, 3, 4, "Referee combobox"}}) {
        const QString shown = combo->text();
        fillComboTexts(distanceControl, combo, mode, kind, context, competitionHandle, "");
        combo->setText(shown);
    }
    if (moveSourceHandle.empty())
        return;
    // Rows shift when distances are added, deleted or renumbered. If the taken distance stood on
    // row 2 and now stands on row 4, its index becomes 4; if it is gone, the move is called off.
    int err = 0;
    moveSourceIndex = distanceControl->getIndexOfHandle(listSet.get(), moveSourceHandle.data(), err);
    if (moveSourceIndex < 0)
        dropMoveSource();
}

void LogicDistanceEdit::recordShown()
{
    updateReferenceControls();
    // The range to renumber starts as the shown distance alone: distance 5 gives from 5 to 5. The
    // interval is left as the user set it.
    extra_.from->SetValue(record.cdsDistanceNumber);
    extra_.to->SetValue(record.cdsDistanceNumber);
    // A new distance has nothing stored to delete, and one with times may not be deleted.
    // deleteAllowed reads the count again before a delete goes through.
    ControlAccessor->algButtonDelete->setEnabled(!isNewRecord && timesEnteredCount == 0);
}

void LogicDistanceEdit::makeCombos()
{
    icerinkCombo = new LogicIcerinkComboBox(general_.icerink, ControlAccessor->session);
    // The lengths are offered without regard to the competition, while the points tables below are
    // those of this competition.
    fillComboTexts(ControlAccessor->session->validDistance, general_.length, 0, 0, "Valid distances combo", "", "");
    fillComboTexts(ControlAccessor->session->pointsTable, general_.pointsTable, 0, 0, "QVP points table combo",
                   competitionHandle, "");
}

void LogicDistanceEdit::releaseCombos()
{
    delete icerinkCombo;
    // Set to null because the destructor calls this function again, and because the rink binding
    // hands out this pointer.
    icerinkCombo = nullptr;
}

void LogicDistanceEdit::fillLanguageItems()
{
    ControlAccessor->distMenuItem1->setText(ControlAccessor->text(201108));
    ControlAccessor->distMenuItem2->setText(ControlAccessor->text(201109));
    fillComboFromLingo(general_.startQuartet, 201427, 3, -1);
}

void LogicDistanceEdit::fillPageItems()
{
    TovoRitSessionControl* heats = ControlAccessor->session->heats;
    // Emptied first, since filling the page again would otherwise add the two names a second time.
    // Their order must match the coded binding of the timing mode, which takes code 0 as item 0
    // and the hand timing codes as item 1.
    general_.etMode->clear();
    for (int code : {CODENAME_ET, CODENAME_MT})
        general_.etMode->addItem(shownText(heats->getCustomCodeNameFor(code)).trimmed());
    // A distance taken for a move does not outlast a new filling of the page.
    dropMoveSource();
}

// ---------------------------------------------------------------------------------------
// Inside

void LogicDistanceEdit::readStatistics(int row)
{
    int err = 0;
    raceCount = timesEnteredCount = 0;
    // Set to zero again on failure, because the call may have filled in one of the counts before
    // it failed.
    if (distanceControl->getRitStatistics(listSet.get(), row, &raceCount, &timesEnteredCount, err))
        raceCount = timesEnteredCount = 0;
}

void LogicDistanceEdit::updateReferenceControls()
{
    // Adding times rules out a reference distance: the overrule box is greyed and the edit hidden,
    // even if overrule is ticked. The tick itself is not touched, so clearing the add-times box
    // brings the edit back.
    const bool adding = general_.addTimes->isChecked();
    general_.overrule->setEnabled(!adding);
    general_.reference->setVisible(!adding && general_.overrule->isChecked());
}

void LogicDistanceEdit::dropMoveSource()
{
    // Handle, row and menu item change together here, so an enabled item goes with a distance that
    // can still be moved.
    moveSourceHandle.clear();
    moveSourceIndex = -1;
    ControlAccessor->distMenuItem2->setEnabled(false);
}

void LogicDistanceEdit::renumber()
{
    int err = 0;
    // Unsaved edits are dealt with first, because the renumbering works on the stored distances
    // and the list is filled anew afterwards.
    if (checkUnsavedChanges(err)) {
        if (err != 0)
            ControlAccessor->errorReport->report("switching distance", "switching between distances", 0, err);
        return;
    }
    err = 0;
    if (distanceControl->renumber(competitionHandle, extra_.from->GetValue(), extra_.to->GetValue(),
                                  extra_.interval->GetValue(), err)) {
        // A collision follows from the numbers the user typed, so it gets a plain message of its
        // own; other errors go to the error report.
        if (err == TOVO_ERR_RENUMBER_COLLISION)
            messageBox(TEXT_RENUMBER_COLLISION, 201141, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        else
            ControlAccessor->errorReport->report("renumber distances", "renumbering competition distances", 0, err);
    }
    // Done after a failure too, so that the list and the page show the numbers as they are stored.
    relistShown();
}

void LogicDistanceEdit::relistShown()
{
    if (!isNewRecord) {
        relist(shownKey(), false);
        return;
    }
    // A new distance has no key to find it by, so it is set up again. The list must be filled
    // first, as the default number is the last listed number plus one: if renumbering turned the
    // last distance from 6 into 10, the new one gets 11.
    fillList(-1);
    initNewRecord();
    showRecord();
    // The new distance is not in the list, so no row is left selected.
    selectRow(-1);
}
