/*
 * Edits the pairs of one distance at a time, each pair being an inner and an outer lane record
 * with a common pair number. activate chooses the distance from the navigation list, the base
 * class then moves the pair between list, record and fields through the functions set in bindPair
 * and wireStore, and listFilled loads the distance's own data with each fill of the pair list. The
 * drawing dialog works on the same record and list: while it exists, view() gives its controls in
 * place of the page's. Changes that touch the list of pairs end in refreshPairs, because rows,
 * count and last number have to be renewed together.
 */
#include "desk/competition/Logicpairedit.h"

#include "desk/competition/Drawshowdialog.h"
#include "desk/competition/Pairdistancecommands.h"
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Logiclistfill.h"
#include "desk/shell/Numedit.h"
#include "desk/shell/Qvcombobox.h"
#include "desk/shell/Utilities.h"

#include "competition/TovoCompReportOptions.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDrawingProcessControl.h"
#include "competition/TovoPairSessionControl.h"
#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/Button.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/Services.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/Win32.h"

#include <QLabel>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const LogicPageBase::PageForm PAIR_PAGE = {
    .sheetName = "pairTabList",
    .firstInput = "pairComboBoxInner",
    .listContext = "Pair selection listbox",
    .listInfoKind = 0,
    .helpFile = "PairEdit.html",
    .titleStored = 9106,
    .titleNew = 9106,
    .sheetCaption = 201400,
    .titleBox = 201401,
    .saveTitle = "pair data",
    .saveNewText = "saving pair data, will try to continue",
    .saveText = "saving pair data, will try to continue",
    .switchTitle = "switching pairs",
    .switchRefusedText = "switching between pairs in pair page",
    .switchReadText = "getting other pair",
    .savesUnasked = true,
    .titleNamesCompetition = true,
    .deleteTitle = "pair data",
    .deleteText = "deleting pair data, will try to continue",
};

constexpr const char* SPEED_KEY = "AnimationSpeed";
// The lane fields read this much of their text.
constexpr int LANE_TEXT_SIZE = 7;
// Room for one list line, its ending zero included.
constexpr int LINE_SIZE = 1024;

} // namespace

LogicPairEdit::LogicPairEdit()
    : LogicEditPage(PAIR_PAGE, ControlAccessor->session->pair), distanceControl(form().session->distance),
      pairControl(form().session->pair), heatControl(form().session->heats),
      competitorControl(form().session->competitor), drawingControl(form().session->drawing)
{
    // The page keeps its own copy of the handle, so it stays with the competition that was current
    // when it was made.
    copyField(competitionHandle, form().currentCompetitionHandle);
    record.inner.crtPairNr = record.outer.crtPairNr = 1;
    // A pair that cannot be read is reported; the page opens on a new pair.
    readFailureEndsActivation = false;
    describe();
    bindPair();
    wireStore();
}

LogicPairEdit::~LogicPairEdit()
{
    // The dialog goes first, while the page's members still exist: openPresentation gave it a
    // pointer to this page.
    drawingDialog.reset();
}

void LogicPairEdit::describe()
{
    list_ = useSheet(buildPairListSheet);
    extra_ = useExtraSheet("pairTabExtra", buildPairExtraSheet, 201410);
    // The commands take two fields of the extra tab, so that tab has to be built before them.
    commands_ = std::make_unique<PairDistanceCommands>(*this, extra_.numberFrom, extra_.numberTo);
    pageView_ = {list_.inner, list_.outer, list_.pairs, list_.number, form().algButtonAdd, form().algButtonSave};
    useRecordList(list_.pairs);
}

void LogicPairEdit::bindPair()
{
    // The lanes are one field: only their competitors count as a change.
    bindPart([this] { showLaneCompetitors(); }, [this] { readLaneFields(); },
             [this] {
                 // Handles are compared, not texts: a start number typed for the competitor who is
                 // already in the lane gives the same handle and is no change.
                 return !handlesEqual(record.inner.crtCompetitorID, storedRecord.inner.crtCompetitorID) ||
                        !handlesEqual(record.outer.crtCompetitorID, storedRecord.outer.crtCompetitorID);
             });
}

void LogicPairEdit::wireStore()
{
    store.initNew = [this] {
        // The number is set after initNewPair, which starts both lane records afresh. Both lanes
        // get the same one.
        initNewPair();
        int err = 0;
        record.inner.crtPairNr = record.outer.crtPairNr = pairControl->getNextPairNo(listSet.get(), err);
    };
    // These functions answer true for a failure, like the library calls whose result they pass on.
    store.readRow = [this](int row, int& err) {
        return pairControl->getRecords(listSet.get(), &record.inner, &record.outer, row, 0, err);
    };
    store.create = [this](std::string& key, int& err) {
        if (storePair(err))
            return true;
        // storePair has left the pair's row in savedRow_, and the key is worked out from that row
        // in the renewed list.
        key = store.keyOfRow(savedRow_);
        return false;
    };
    // The row is not used here: storePair starts from listIndex, the row that is open.
    store.modify = [this](int, int& err) { return storePair(err); };
    store.remove = [this](int row, int& err) { return pairControl->deletePair(inOut(listSet), listCount, row, err); };
    // A pair is known by its number; the list has a row for every number from its lowest to
    // its highest.
    store.keyOfRow = [this](int row) {
        if (row < 0 || row >= listCount)
            return std::string();
        int err = 0;
        // Counted back from the end: with last number 12 and five rows, row 4 is pair 12 and row 0
        // is 12 - (5 - 1 - 0) = 8. This holds only while the list has no gaps in its rows.
        return std::to_string(pairControl->getLastPairNo(listSet.get(), err) - (listCount - 1 - row));
    };
}

PairView LogicPairEdit::view() const
{
    // The dialog counts from the moment it is created, even before it is visible. Callers ask
    // again on each use, since the answer changes when openPresentation makes or drops the dialog.
    return drawingDialog ? drawingDialog->view() : pageView_;
}

// ---------------------------------------------------------------------------------------
// Life cycle

int LogicPairEdit::activate(int& err)
{
    err = 0;
    distanceHandle[0] = 0;
    // Forgets a copy made during an earlier opening, so that recordShown does not offer to paste
    // it.
    clipboardDistanceHandle[0] = 0;
    distanceIndex = 0;
    fillNavigationList(distanceControl, form().algListBoxSmal, 0, distanceListSet, distanceCount, 0, 2,
                       "Distances Listbox", competitionHandle, "");
    if (distanceCount < 1) {
        form().errorReport->reportUserError(201451, 201452, 201451);
        // The result says that the page cannot open, while err stays 0 because the user has
        // already been told why.
        return 1;
    }
    int e = 0;
    // The distance left by the last deactivate is looked up by its handle, as its row may have
    // moved. When it is not found, distanceIndex keeps the 0 set above.
    if (form().distanceSelected) {
        const int row = distanceControl->getIndexOfHandle(distanceListSet.get(), form().currentDistanceHandle, e);
        if (e != 0)
            form().errorReport->report("Distances initialization", "getting current distance", 2, e);
        else if (row >= 0)
            distanceIndex = row;
    }
    // A remembered distance that is no longer listed gives the first one.
    e = 0;
    // A row of the list in hand.
    static_cast<void>(distanceControl->getHandle(distanceListSet.get(), distanceHandle, distanceIndex, e));
    markDistance();
    // Lets listFilled renumber an empty distance during this opening only. The flag is taken down
    // again whether or not the activation succeeds, so later fills leave the number alone.
    adjustFirstNumber_ = true;
    const int failed = LogicEditPage::activate(err);
    adjustFirstNumber_ = false;
    if (failed)
        return failed;
    form().algListBoxSmal->show();
    return 0;
}

void LogicPairEdit::deactivate()
{
    // The handle must be fetched before the distance list is released below, as distanceIndex
    // means nothing without it. The form keeps it for the next activate.
    if (distanceIndex >= 0 && distanceIndex < distanceCount) {
        int err = 0;
        char handle[80] = {};
        if (!distanceControl->getHandle(distanceListSet.get(), handle, distanceIndex, err)) {
            copyField(form().currentDistanceHandle, handle);
            form().distanceSelected = true;
        }
    }
    LogicEditPage::deactivate();
    form().algListBoxSmal->hide();
    form().algListBoxSmal->clear();
    distanceListSet.reset();
    distanceCount = 0;
}

void LogicPairEdit::hidePage()
{
    LogicEditPage::hidePage();
    list_.pairs->clear();
    form().algButtonInsert->hide();
}

void LogicPairEdit::fillPageItems()
{
    form().distMenuItem2->setEnabled(false);
    form().algButtonInsert->show();
}

void LogicPairEdit::fillLanguageItems()
{
    // The distance's choice stays shown across a change of language.
    showingDistance_ = true;
    // A stored scheme outside the three items is held to the nearest one. While showingDistance_
    // is up, changeFirstPairNumber and storeQuartetOptions return at once, so that filling a
    // control is not taken for a choice by the user.
    fillComboFromLingo(extra_.startQuartet, 201427, 3, std::clamp(distance.cdsPairColorScheme, 0, 2));
    showingDistance_ = false;
    showPairNumber();
    list_.modeIndicator->clear();
    form().algButtonInsert->setText(form().text(906001));
}

const char* LogicPairEdit::getHelpFile()
{
    ui::TabSheet* active = form().algTabCtrlData->activePage();
    if (active == extra_.sheet)
        return "PairExtra.html";
    if (active == sheet)
        return "PairEdit.html";
    return getDefaultHelpFile();
}

void LogicPairEdit::focusFirstField()
{
    if (drawingDialog && drawingDialog->isVisible()) {
        drawingDialog->pairComboBoxInner->setFocus();
        return;
    }
    form().algTabCtrlData->setActivePage(sheet);
    if (form().algListBoxSmal->isVisibleTo(&form()))
        form().algListBoxSmal->setFocus();
}

QWidget* LogicPairEdit::firstInput() const
{
    return view().inner;
}

// ---------------------------------------------------------------------------------------
// The distance and its pairs

void LogicPairEdit::markDistance()
{
    ui::ListBox* list = form().algListBoxSmal;
    // The items carry the row of their distance as data, so the mark is found by that and not by
    // the item's place. Without a match -1 takes the mark away.
    int item = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->itemObject(i) == distanceIndex)
            item = i;
    list->setItemIndex(item);
}

void LogicPairEdit::refreshPairs(int row)
{
    // No row counts as open while the list is filled. The wanted row is checked only afterwards,
    // against the new count: row 4 of a list that has shrunk to four rows opens a new pair.
    listIndex = -1;
    fillList(row);
    openRow(row >= 0 && row < listCount ? row : -1);
}

int LogicPairEdit::listInfoKind() const
{
    if (!drawingDialog)
        return 0;
    // The presentation's lines carry the extra item of the competition's report option.
    CompetitionDataRec competition{};
    TovoCompReportOptions options{};
    int err = 0;
    char handle[80] = {};
    copyField(handle, competitionHandle);
    // A competition that cannot be read is told; its lines then carry the first extra item.
    if (form().session->competition->getRecordFromHandle(&competition, TOVO_RECORD_TAG_COMPETITION, handle, 0, err)) {
        report("pair data", "getting data of competition", err);
        return 10;
    }
    // Decoding the record in hand cannot fail.
    static_cast<void>(form().session->competition->decodeReportOptions(&options, &competition, err));
    // Option indexes start at 0, so the fourth option, index 3, gives kind 13.
    return options.reportOptionIndex + 10;
}

void LogicPairEdit::listFilled()
{
    int err = 0;
    // A row of the list in hand.
    static_cast<void>(distanceControl->getRecord(distanceListSet.get(), &distance, distanceIndex, 0, err));
    // Pair numbers start at 1, so an offset of 0 or less is taken as 1.
    if (distance.cdsPairnumberOffset < 1)
        distance.cdsPairnumberOffset = 1;
    if (drawingDialog) {
        char line[LINE_SIZE] = {};
        // A text that cannot be read stays empty.
        static_cast<void>(distanceControl->getListInfo(distanceListSet.get(), line, distanceIndex, 0, err));
        drawingDialog->pairLabelDrawing->setText(form().text(201406) + " " + shownText(line, sizeof line));
    }
    if (adjustFirstNumber_ && listCount == 0) {
        // An empty distance continues after the pairs of the one before, once per opening.
        adjustFirstNumber_ = false;
        // If the pairs so far end at 12 and this distance still starts at 1, its offset becomes
        // the continuing number and is saved. The list is then filled once more, and that fill
        // does the remaining steps, hence the return. The flag is already down, so this cannot go
        // round again.
        const int first = distanceControl->firstContinuingPairNr(distanceListSet.get(), distanceIndex, err);
        if (first != distance.cdsPairnumberOffset) {
            distance.cdsPairnumberOffset = first;
            if (distanceControl->modifyRecord(distanceListSet.get(), &distance, distanceIndex, 0, err))
                report("pair data", "saving distance data", err);
            fillList(-1);
            return;
        }
    }
    // onCustomKeyPress compares with this number to tell a new pair from a listed one.
    lastPairNo = pairControl->getLastPairNo(listSet.get(), err);
    fillLaneCombos();
    showDistanceOptions();
    // The state that later edits are compared with. It is taken after the offset was raised to at
    // least 1, so that this correction alone does not count as a change.
    storedDistance = distance;
}

void LogicPairEdit::showDistanceOptions()
{
    showingDistance_ = true;
    extra_.quartet->setChecked(distance.cdsQuartet);
    extra_.startQuartet->setItemIndex(distance.cdsPairColorScheme);
    list_.firstPair->SetValue(distance.cdsPairnumberOffset);
    showingDistance_ = false;
}

void LogicPairEdit::fillLaneCombos()
{
    const PairView v = view();
    // The items anew; what the fields show stays.
    const QString innerText = v.inner->text(), outerText = v.outer->text();
    v.inner->beginUpdate();
    v.outer->beginUpdate();
    v.inner->clear();
    v.outer->clear();
    OwnedListSet list;
    int count = 0;
    // One pass fills both boxes. The list set may end with this method, because lookUpLane finds a
    // competitor by the text of the field and not by the row of the item.
    LogicListFill::fillRows(competitorControl, form().session, inOut(list), count, 0, 1,
                            "Competitors selection listbox", competitionHandle, distanceHandle,
                            [&](const char* text, int row) {
                                v.inner->addItem(shownText(text), row);
                                v.outer->addItem(shownText(text), row);
                            });
    v.inner->setEditText(innerText);
    v.outer->setEditText(outerText);
    v.inner->endUpdate();
    v.outer->endUpdate();
}

void LogicPairEdit::initNewPair()
{
    // The pair number is left to the caller, which must set it in both lanes afterwards:
    // store.initNew takes the next number, storePair puts back the one it tried to store.
    for (RitDataRec* lane : {&record.inner, &record.outer}) {
        heatControl->initNewDataRec(lane);
        lane->rowIndex = -1;
        copyField(lane->crtDistanceID, distanceHandle);
    }
    // The tracks are set last, after initNewDataRec has given both lanes the same start.
    record.inner.crtTrack = TRACK_INNER;
    record.outer.crtTrack = TRACK_OUTER;
}

bool LogicPairEdit::storePair(int& err)
{
    bool saved = false;
    // saveRecords gets the open row and leaves the row of the stored pair here, for keyOfRow and
    // rowAfterStore.
    savedRow_ = listIndex;
    // False from saveRecords means success, and the caller goes on from there. All that follows is
    // the failure path, on which one of the two lanes may have been stored nevertheless; "saved"
    // tells.
    if (!pairControl->saveRecords(inOut(listSet), listCount, savedRow_, &record.inner, &record.outer, competitionHandle,
                                  distanceHandle, 0, saved, err))
        return false;
    // The pair read again from the list the library opened anew. A new pair whose number has
    // no row there (nothing of it was stored) stays a new pair: the row the library names
    // then is another pair's.
    const int number = record.inner.crtPairNr;
    // The row is trusted only when its number fits: if pair 7 was to be stored and the row belongs
    // to pair 6, the keys "6" and "7" differ and pair 7 stays new.
    const std::string key = store.keyOfRow(savedRow_);
    int e = 0;
    if (key == std::to_string(number) &&
        !pairControl->getRecords(listSet.get(), &record.inner, &record.outer, savedRow_, 0, e)) {
        listIndex = savedRow_;
        isNewRecord = false;
    } else {
        initNewPair();
        record.inner.crtPairNr = record.outer.crtPairNr = number;
        listIndex = -1;
        isNewRecord = true;
    }
    acceptShown();
    // A lane that was stored shows the pair anew; otherwise the fields keep what was typed.
    if (saved)
        refreshPairs(isNewRecord ? -1 : listIndex);
    // Remains a failure even when one lane was stored, so that the caller handles err.
    return true;
}

int LogicPairEdit::rowAfterStore(const std::string&, bool)
{
    // The row noted by storePair is enough, so the key is not searched for. A row outside the list
    // gives -1, a new pair.
    return savedRow_ >= 0 && savedRow_ < listCount ? savedRow_ : -1;
}

void LogicPairEdit::recordStored(bool, const std::string&)
{
    // No row for the stored pair (the list is empty now): a new pair at the end.
    if (listIndex < 0)
        openRow(-1);
}

int LogicPairEdit::rowAfterDelete(int deletedRow)
{
    // The pair that took the deleted one's place; after the last one a new pair.
    return deletedRow >= 0 && deletedRow < listCount ? deletedRow : -1;
}

// ---------------------------------------------------------------------------------------
// Showing and reading the pair

void LogicPairEdit::recordShown()
{
    int err = 0;
    // The start numbers follow the record here and again in readLane, so they stay in step with
    // the two lanes.
    innerStartNo = competitorControl->getNo(record.inner.crtCompetitorID, err);
    outerStartNo = competitorControl->getNo(record.outer.crtCompetitorID, err);
    showPairNumber();
    list_.modeIndicator->clear();
    // The dialog learns here whether its groups may still be chosen, so a change of sortingLocked
    // takes effect only when the record is shown again.
    if (drawingDialog)
        drawingDialog->showGroupChoice(sortingLocked);
    fillSpeedCombo();
    extra_.copy->setEnabled(listCount > 0);
    // Pasting needs a copied distance and a shown distance without pairs, so that no existing
    // pairs are mixed with the pasted ones.
    extra_.paste->setEnabled(clipboardDistanceHandle[0] && listCount == 0);
    // Delete drops what was typed into a new pair as well.
    form().algButtonDelete->setEnabled(true);
    form().algTabCtrlData->setActivePage(sheet);
}

void LogicPairEdit::showPairNumber()
{
    // The outer lane's number is taken only when that lane alone has a competitor. With both lanes
    // empty, or the inner one filled, the inner number is shown.
    const int number =
        record.inner.crtCompetitorID[0] || !record.outer.crtCompetitorID[0] ? record.inner.crtPairNr : record.outer.crtPairNr;
    view().number->setText(form().text(201407) + ": " + QString::number(number));
}

void LogicPairEdit::showLaneCompetitor(ui::ComboBox* field, const char* competitor)
{
    // An empty handle is a free lane, for which the library is not asked.
    if (!competitor[0]) {
        field->setText(QString());
        return;
    }
    char name[TOVO_COMPETITOR_NAME_SIZE] = {};
    int err = 0;
    char handle[80] = {};
    copyField(handle, competitor);
    if (competitorControl->getName(name, handle, 0, err))
        form().errorReport->report("getting competitor info", "getting information on competitor", 1, err);
    field->setText(shownText(name, sizeof name));
}

void LogicPairEdit::showLaneCompetitors()
{
    const PairView v = view();
    showLaneCompetitor(v.inner, record.inner.crtCompetitorID);
    showLaneCompetitor(v.outer, record.outer.crtCompetitorID);
}

bool LogicPairEdit::lookUpLane(const QString& typed, char (&competitor)[80])
{
    // An empty text succeeds with an empty handle: this is how a lane is cleared. Texts written by
    // showLaneCompetitor and items picked from the list come through here too, so both have to
    // begin with something that this lookup understands.
    competitor[0] = 0;
    const std::string text = typedBytes(typed.left(LANE_TEXT_SIZE).trimmed());
    if (text.empty())
        return true;
    int err = 0;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    // A letter in front means a reference number, anything else is tried as a start number. The
    // reference number is formatted in place first, and the search uses the formatted text.
    if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) {
        char number[8] = {};
        copyField(number, text.c_str());
        form().session->person->formatNatRefNo(number, nullptr);
        return !competitorControl->getHandleFromNatRefNo(competitor, competitionHandle, number, err) && competitor[0];
    }
    const int startNumber = atolInt(text.c_str());
    // Zero and negative numbers are refused without a search.
    if (startNumber <= 0)
        return false;
    char natRefNo[8] = {};
    // Success needs both an answer without error and a handle that is not empty. A library error
    // is not reported on its own: callers see false and treat it as a typing error.
    return !competitorControl->getHandleFromStartNo(competitor, natRefNo, competitionHandle, startNumber, err) &&
           competitor[0];
}

void LogicPairEdit::readLane(ui::ComboBox* field, RitDataRec& lane, int& shownStartNo, bool& entered)
{
    char found[80] = {};
    if (!lookUpLane(field->text(), found)) {
        // A typing error: the lane keeps its competitor, and the field shows it again.
        form().errorReport->reportUserError(201453, 201454, 201453);
        // Set although nothing changed, so that readLaneFields writes the lane's competitor over
        // the wrong text.
        entered = true;
        return;
    }
    // A different competitor asks for the fields to be written again, which turns a typed number
    // into the competitor's name.
    if (!handlesEqual(found, lane.crtCompetitorID))
        entered = true;
    copyField(lane.crtCompetitorID, found);
    int err = 0;
    shownStartNo = competitorControl->getNo(lane.crtCompetitorID, err);
}

void LogicPairEdit::readLaneFields()
{
    const PairView v = view();
    bool entered = false;
    // Both lanes are read before either field is written. showLaneCompetitors writes the two
    // together, so showing after the inner lane would wipe out what was typed for the outer one.
    readLane(v.inner, record.inner, innerStartNo, entered);
    readLane(v.outer, record.outer, outerStartNo, entered);
    if (entered)
        showLaneCompetitors();
}

// ---------------------------------------------------------------------------------------
// Edits, keys, lists and buttons

void LogicPairEdit::onEditCompleted(QObject* sender)
{
    const PairView v = view();
    if (sender == v.inner || sender == v.outer) {
        auto* field = static_cast<ui::ComboBox*>(sender);
        char found[80] = {};
        // Only the field's text is put in order here. The record keeps its old competitor until
        // readLaneFields takes the field over.
        if (lookUpLane(field->text(), found)) {
            showLaneCompetitor(field, found);
            return;
        }
        // The lane's own competitor again, so that leaving the field never empties the lane.
        ui::messageBeep(ui::BEEP_DEFAULT);
        form().errorReport->reportUserError(201453, 201454, 201453);
        showLaneCompetitor(field, field == v.inner ? record.inner.crtCompetitorID : record.outer.crtCompetitorID);
        return;
    }
    if (sender == list_.firstPair)
        changeFirstPairNumber();
    else if (sender == extra_.quartet || sender == extra_.startQuartet)
        storeQuartetOptions();
    else if (sender == extra_.speed)
        storeSpeed();
    else if (drawingDialog && sender == drawingDialog->drawGroupComboBox)
        drawingDialog->fillPresentedCompetitors(drawingDialog->selectedDrawGroup());
}

void LogicPairEdit::onCustomKeyPress(QObject* sender, char& key)
{
    if (key != 13)
        return;
    const PairView v = view();
    // Enter leads from the inner lane to the outer one and from there to the fitting button: with
    // last number 12, pair 13 goes to the add button and pair 12 to the save button. Clearing the
    // key marks it as used.
    if (sender == v.inner) {
        v.outer->setFocus();
        key = 0;
    } else if (sender == v.outer) {
        (record.outer.crtPairNr > lastPairNo ? v.add : v.save)->setFocus();
        key = 0;
    }
}

void LogicPairEdit::changeFirstPairNumber()
{
    if (showingDistance_)
        return;
    distance.cdsPairnumberOffset = list_.firstPair->GetValue();
    if (!distanceControl->isDataRecChanged(&distance, &storedDistance))
        return;
    // The distance's number and its heats change together, or neither does.
    int err = 0;
    if (pairControl->changeFirstPairNo(listSet.get(), distanceHandle, distance.cdsPairnumberOffset, err)) {
        report("pair data", "changing the first pair number", err);
        // The old data is put back before the field is written, so a call caused by SetValue finds
        // no change and ends.
        distance = storedDistance;
        list_.firstPair->SetValue(distance.cdsPairnumberOffset);
        return;
    }
    // Filling the list also reads the distance again, which renews storedDistance.
    refreshPairs(isNewRecord ? -1 : listIndex);
}

void LogicPairEdit::storeQuartetOptions()
{
    if (showingDistance_)
        return;
    distance.cdsQuartet = extra_.quartet->isChecked();
    // No chosen item counts as the first one, scheme 0.
    distance.cdsPairColorScheme = std::max(0, extra_.startQuartet->itemIndex());
    if (!distanceControl->isDataRecChanged(&distance, &storedDistance))
        return;
    int err = 0;
    if (distanceControl->modifyRecord(distanceListSet.get(), &distance, distanceIndex, 0, err)) {
        report("pair data", "saving distance data", err);
        distance = storedDistance;
        showDistanceOptions();
        return;
    }
    // The pairs are untouched and the list is not filled again, so the comparison state has to be
    // renewed by hand.
    storedDistance = distance;
}

void LogicPairEdit::insertRecord()
{
    int err = 0;
    // Open edits are settled first, because the refresh at the end replaces the record with what
    // is stored.
    if (checkUnsavedChanges(err))
        return;
    if (record.inner.crtPairNr < 0 && record.outer.crtPairNr < 0)
        return;
    if (pairControl->insertEmptyPair(listSet.get(), record.inner.crtPairNr, err))
        report("pair data", "inserting an empty pair", err);
    // The empty pair stands where the shown one stood; a new pair at the end stays new.
    refreshPairs(isNewRecord ? -1 : listIndex);
}

void LogicPairEdit::deleteShownRecord()
{
    if (isNewRecord) {
        // A new pair has no row to delete, so only its input is dropped.
        restoreRecord();
        return;
    }
    LogicEditPage::deleteShownRecord();
    // Fewer than two pairs can be drawn again in the presentation.
    if (listCount < 2) {
        // recordShown has to follow the change of the lock, as it passes the lock on to the
        // dialog's choice of groups.
        sortingLocked = false;
        drawingControl->resetSortedStatus();
        recordShown();
    }
}

void LogicPairEdit::onCustomListChoice(ui::ListBox* list, int index)
{
    // Only the list of the current view counts: while the dialog exists, the page's own list
    // chooses nothing.
    if (list == view().pairs)
        chooseItem(index);
}

void LogicPairEdit::selectListItem(int index)
{
    ui::ListBox* list = form().algListBoxSmal;
    // The item's data gives the distance row. Choosing the distance already shown ends here,
    // without a question about changes.
    const int row = index >= 0 && index < list->count() ? int(list->itemObject(index)) : -1;
    if (row < 0 || row >= distanceCount || row == distanceIndex)
        return;
    int err = 0;
    if (checkUnsavedChanges(err)) {
        if (err != 0)
            report("switching distance", "switching between distances in pair page", err);
        // The list has already moved its mark to the clicked item, so it is set back to the
        // distance that stays.
        markDistance();
        return;
    }
    char handle[80] = {};
    if (distanceControl->getHandle(distanceListSet.get(), handle, row, err))
        report("switching distance", "getting other distance", err);
    if (handle[0]) {
        copyField(distanceHandle, handle);
        distanceIndex = row;
        // As in activate, a distance opened without pairs may get its first number adjusted, and
        // only during this one fill.
        adjustFirstNumber_ = true;
        refreshPairs(0);
        adjustFirstNumber_ = false;
    } else {
        // Without a handle the page stays on its old distance and shows the same pair again.
        // distanceIndex is unchanged then, so markDistance below returns the mark to it.
        showRecord();
    }
    markDistance();
}

void LogicPairEdit::onCustomButton(QObject* sender, bool&)
{
    if (sender == list_.swap) {
        // Only the texts change places, and each is cut to 255 characters. The record follows when
        // the fields are read, so a swap is not stored by itself.
        const QString innerText = pageView_.inner->text().left(255);
        pageView_.inner->setText(pageView_.outer->text().left(255));
        pageView_.outer->setText(innerText);
    } else if (sender == extra_.copy) {
        commands_->copyPairs();
    } else if (sender == extra_.paste) {
        commands_->pastePairs();
    } else if (sender == extra_.swapAll) {
        commands_->swapAllLanes();
    } else if (sender == extra_.compact) {
        commands_->compactPairs();
    } else if (sender == extra_.continueNumbering) {
        commands_->continueNumbering();
    } else if (sender == extra_.showDialog) {
        openPresentation();
    } else if (sender == extra_.importFile) {
        commands_->importDrawing();
    } else if (sender == extra_.exportFile) {
        commands_->exportDrawing();
    }
}

// ---------------------------------------------------------------------------------------
// The extra tab: the distance and the presentation's speed

bool LogicPairEdit::shownDistanceHandle(char (&handle)[80])
{
    int err = 0;
    handle[0] = 0;
    return !distanceControl->getHandle(distanceListSet.get(), handle, distanceIndex, err) && handle[0];
}

void LogicPairEdit::fillSpeedCombo()
{
    extra_.speed->beginUpdate();
    extra_.speed->clear();
    for (int speed = MIN_SPEED; speed <= MAX_SPEED; ++speed)
        extra_.speed->addItem(QString::number(speed), speed);
    // A stored speed outside the list is held to it, so that no wait runs for long.
    TovoConfig* config = form().session->configuration;
    // Without a configuration the default speed is used.
    const int stored = config ? config->getInt(SPEED_KEY, DEFAULT_SPEED) : DEFAULT_SPEED;
    animationSpeed = std::clamp(stored, MIN_SPEED, MAX_SPEED);
    // Items count from 0 and the speeds from MIN_SPEED. The step of 1 fits a list that starts at
    // speed 1, where speed 4 is item 3; another MIN_SPEED would need another step.
    extra_.speed->setItemIndex(animationSpeed - 1);
    extra_.speed->endUpdate();
}

void LogicPairEdit::storeSpeed()
{
    // Two characters are read, so speeds have at most two digits. A text outside the range changes
    // nothing.
    const int speed = atolInt(extra_.speed->text().left(2).toLatin1().constData());
    if (speed < MIN_SPEED || speed > MAX_SPEED)
        return;
    // The speed applies even when there is no configuration to keep it, but then only until
    // fillSpeedCombo runs again.
    animationSpeed = speed;
    if (TovoConfig* config = form().session->configuration)
        config->setInt(animationSpeed, SPEED_KEY);
}

// ---------------------------------------------------------------------------------------
// The drawing presentation

void LogicPairEdit::openPresentation()
{
    char handle[80] = {};
    if (!shownDistanceHandle(handle))
        return;
    // From here on view() and listInfoKind answer for the dialog. It must therefore exist before
    // refreshPairs, which fills the dialog's list with the presentation's lines.
    drawingDialog = std::make_unique<TshowDrawingDialog>();
    drawingDialog->attach(this);
    useRecordList(drawingDialog->pairListBoxPairs);
    refreshPairs(isNewRecord ? -1 : listIndex);
    // A distance with pairs shows its drawing as it is: it cannot be sorted.
    sortingLocked = listCount > 0;
    // A second showing, because refreshPairs still showed the record with the former lock.
    showRecord();
    drawingDialog->fillPresentedCompetitors(DRAWGROUP_ALL);
    for (;;) {
        // Closing the dialog ends the presentation when all draw groups or none are sorted.
        // Otherwise the user is told which group is meant, its text number being 201459 plus the
        // group's value: Cancel opens the dialog again, OK leaves it as it stands.
        drawingDialog->exec();
        DrawGroups unsorted = DRAWGROUP_ALL;
        if (drawingControl->everyDrawGroupOrNoneIsSorted(unsorted))
            break;
        const QString text = form().text(201471) + form().text(201459 + int(unsorted));
        if (ui::messageBox(text, form().text(201470), ui::MB_OKCANCEL) != ui::IDCANCEL)
            break;
    }
    // The order matters: the page takes its own list box back before the dialog's is destroyed,
    // and the refresh waits until the dialog is gone, so that it fills the page's controls.
    useRecordList(list_.pairs);
    drawingDialog.reset();
    refreshPairs(isNewRecord ? -1 : listIndex);
}

bool LogicPairEdit::listDrawnPairs(QStringList& lines)
{
    lines.clear();
    // Asked once before the loop, since in the presentation each call reads the competition from
    // the database.
    const int lineForm = listInfoKind();
    listSet.reset();
    int err = 0;
    if (pairControl->getList(inOut(listSet), listCount, 0, err, distanceHandle, nullptr)) {
        report("Pair selection listbox", "accessing the Database", err);
        // With no list in hand the count must be 0, or a later row would point into nothing.
        listCount = 0;
        return false;
    }
    lastPairNo = pairControl->getLastPairNo(listSet.get(), err);
    for (int row = 0; row < listCount; ++row) {
        char text[LINE_SIZE] = {};
        // Cleared for each row, so that the error of one line is not reported for the next.
        err = 0;
        if (pairControl->getListInfo(listSet.get(), text, row, lineForm, err)) {
            form().errorReport->report("Pair selection listbox", "reading from the Database", 10, err);
            // An empty line keeps the rows after it in their places.
            lines << QString();
            continue;
        }
        text[LINE_SIZE - 1] = 0;
        lines << shownText(text, sizeof text);
    }
    // True means that the list was read, even if single lines failed; this is the opposite of the
    // store functions, where true is a failure.
    return true;
}

void LogicPairEdit::showFirstPair()
{
    if (listCount > 0) {
        // Row 0 is chosen as if none were open, even when it was the open one. An empty list
        // leaves the shown pair as it is.
        listIndex = -1;
        chooseItem(0);
    }
}
