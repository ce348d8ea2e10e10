#include "desk/competition/Logicpairedit.h"

#include "desk/competition/Drawshowdialog.h"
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
#include "desk/ui/BusyCursor.h"
#include "desk/ui/Button.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/Services.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/Win32.h"

#include "platform/Clock.h"

#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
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
constexpr int LINE_SIZE = 1024;

QFont fixedFont()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

QLabel* labelAt(QWidget* owner, const char* name, int left, int top, int width)
{
    auto* label = new QLabel(owner);
    label->setObjectName(name);
    label->setGeometry(left, top, width, 20);
    return label;
}

ui::Button* buttonAt(QWidget* owner, const char* name, int left, int top, int width)
{
    auto* button = new ui::Button(owner, name);
    button->setGeometry(left, top, width, 25);
    button->OnClick = [](QObject* s) { ControlAccessor->OnCustomButton(s); };
    return button;
}

TNumEdit* numberAt(QWidget* owner, const char* name, int left, int top, int maxLength, int min, int max, int value)
{
    auto* edit = new TNumEdit(owner, name);
    edit->setGeometry(left, top, 60, ui::SheetLayout::INPUT_HEIGHT);
    edit->setMaxLength(maxLength);
    edit->SetMinValue(min);
    edit->SetMaxValue(max);
    edit->SetValue(value);
    return edit;
}

QGroupBox* groupAt(QWidget* owner, const char* name, int left, int top, int width, int height)
{
    auto* box = new QGroupBox(owner);
    box->setObjectName(name);
    box->setGeometry(left, top, width, height);
    return box;
}

LogicPairEdit::ListSheet buildListSheet(ui::SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    LogicPairEdit::ListSheet s{};
    layout.text(labelAt(sheet, "pairLabelPairs", 16, 10, 200), 201406);
    s.modeIndicator = labelAt(sheet, "pairLabelModeIndicator", 230, 10, 200);
    s.modeIndicator->setFont(fixedFont());
    layout.text(labelAt(sheet, "pairLabelPairOffs", 470, 10, 150), 201110);
    s.firstPair = numberAt(sheet, "pairEditPairOffset", 630, 8, 6, 1, 9000, 1);
    s.firstPair->OnExit = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };

    layout.text(labelAt(sheet, "pairTitlePairsBox", 16, 36, 720), 201402)->setFont(fixedFont());
    s.pairs = new ui::ListBox(sheet, "pairListBoxPairs");
    s.pairs->setFont(fixedFont());
    s.pairs->setGeometry(16, 58, 720, 180);
    // A new selection, a double-click, Enter, and a release on the selected line choose a pair.
    s.pairs->OnClick = [](QObject* sender) { ControlAccessor->OnCustomDoubleClick(sender); };
    s.pairs->OnChoice = [](QObject* sender, int) { ControlAccessor->OnCustomDoubleClick(sender); };
    s.pairs->OnMouseUp = [](QObject* sender, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        ControlAccessor->OnCustomMouseUp(sender, b, m, x, y);
    };

    layout.text(labelAt(sheet, "pairLabelInEdit", 16, 246, 200), 201403);
    layout.text(labelAt(sheet, "pairLabelOutEdit", 436, 246, 200), 201404);
    for (auto [field, name, left] : {std::tuple{&s.inner, "pairComboBoxInner", 16},
                                     std::tuple{&s.outer, "pairComboBoxOuter", 436}}) {
        auto* lane = new TQVComboBox(sheet, name);
        lane->setComboStyle(ui::ComboStyle::DropDown);
        lane->setGeometry(left, 268, 300, ui::SheetLayout::INPUT_HEIGHT);
        lane->SetDroppedWidth(360);
        lane->OnExit = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
        lane->OnKeyPress = [](QObject* sender, char& key) { ControlAccessor->OnCustomKeyPress(sender, key); };
        *field = lane;
    }
    s.number = labelAt(sheet, "pairLabelNo", 316, 270, 120);
    s.number->setAlignment(Qt::AlignCenter);
    s.swap = layout.text(buttonAt(sheet, "pairButtonSwap", 316, 298, 120), 201405);
    return s;
}

LogicPairEdit::ExtraSheet buildExtraSheet(ui::SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    LogicPairEdit::ExtraSheet s{};
    s.sheet = sheet;
    auto* clipboard = layout.text(groupAt(sheet, "pairExtraGroupBoxClipboard", 16, 10, 220, 100), 201411);
    s.copy = layout.text(buttonAt(clipboard, "pairExtraButtonCopy", 16, 26, 180), 201412);
    s.paste = layout.text(buttonAt(clipboard, "pairExtraButtonPaste", 16, 60, 180), 201413);

    auto* numbering = layout.text(groupAt(sheet, "pairExtraGroupBoxRitNumbering", 16, 120, 220, 130), 201414);
    layout.text(labelAt(numbering, "pairExtraLabelFrom", 16, 28, 110), 201415);
    s.numberFrom = numberAt(numbering, "pairEditEditFrom", 136, 26, 4, 1, 999, 1);
    layout.text(labelAt(numbering, "pairExtraLabelTo", 16, 60, 110), 201416);
    s.numberTo = numberAt(numbering, "pairExtraEditTo", 136, 58, 5, 1, 999, 999);
    s.continueNumbering = layout.text(buttonAt(numbering, "pairExtraButtonContinueNumbering", 16, 92, 180), 201417);

    auto* other = layout.text(groupAt(sheet, "pairExtraGroupBoxOther", 256, 10, 240, 240), 201418);
    s.showDialog = layout.text(buttonAt(other, "pairExtraButtonShowDialog", 16, 26, 200), 201423);
    labelAt(other, "pairExtraEffectSpeed", 16, 62, 80)->setText("Speed:");
    s.speed = new ui::ComboBox(other, "pairExtraEffectSpeedComboBox");
    s.speed->setGeometry(100, 60, 60, ui::SheetLayout::INPUT_HEIGHT);
    s.speed->OnSelect = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
    s.swapAll = layout.text(buttonAt(other, "pairExtraButtonSwapAll", 16, 96, 200), 201419);
    s.compact = layout.text(buttonAt(other, "pairExtraButtonCompact", 16, 130, 200), 201420);
    s.importFile = layout.text(buttonAt(other, "pairExtraButtonImport", 16, 164, 200), 201421);
    s.exportFile = layout.text(buttonAt(other, "pairExtraButtonExport", 16, 198, 200), 201424);

    s.quartet = layout.text(new ui::CheckBox(sheet, "pairCheckBoxQuartet"), 201409);
    s.quartet->setGeometry(516, 20, 240, 22);
    s.quartet->OnClick = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
    layout.text(labelAt(sheet, "pairLabelStartQuartetAt", 516, 52, 240), 201426);
    s.startQuartet = new ui::ComboBox(sheet, "pairComboStartQuartet");
    s.startQuartet->setGeometry(516, 74, 160, ui::SheetLayout::INPUT_HEIGHT);
    s.startQuartet->OnSelect = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
    s.startQuartet->OnExit = [](QObject* sender) { ControlAccessor->OnEditCompleted(sender); };
    return s;
}

void waitMs(int ms)
{
    platform::sleeper().sleepMs(ms);
}

} // namespace

LogicPairEdit::LogicPairEdit()
    : LogicEditPage(PAIR_PAGE, ControlAccessor->session->pair), distanceControl(form().session->distance),
      pairControl(form().session->pair), heatControl(form().session->heats),
      competitorControl(form().session->competitor), drawingControl(form().session->drawing)
{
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
    drawingDialog.reset();
}

void LogicPairEdit::describe()
{
    list_ = useSheet(buildListSheet);
    extra_ = useExtraSheet("pairTabExtra", buildExtraSheet, 201410);
    pageView_ = {list_.inner, list_.outer, list_.pairs, list_.number, form().algButtonAdd, form().algButtonSave};
    useRecordList(list_.pairs);
}

void LogicPairEdit::bindPair()
{
    // The lanes are one field: only their competitors count as a change.
    bindPart([this] { showLaneCompetitors(); }, [this] { readLaneFields(); },
             [this] {
                 return !handlesEqual(record.inner.crtCompetitorID, storedRecord.inner.crtCompetitorID) ||
                        !handlesEqual(record.outer.crtCompetitorID, storedRecord.outer.crtCompetitorID);
             });
}

void LogicPairEdit::wireStore()
{
    store.initNew = [this] {
        initNewPair();
        int err = 0;
        record.inner.crtPairNr = record.outer.crtPairNr = pairControl->getNextPairNo(listSet.get(), err);
    };
    store.readRow = [this](int row, int& err) {
        return pairControl->getRecords(listSet.get(), &record.inner, &record.outer, row, 0, err);
    };
    store.create = [this](std::string& key, int& err) {
        if (storePair(err))
            return true;
        key = store.keyOfRow(savedRow_);
        return false;
    };
    store.modify = [this](int, int& err) { return storePair(err); };
    store.remove = [this](int row, int& err) { return pairControl->deletePair(inOut(listSet), listCount, row, err); };
    // A pair is known by its number; the list has a row for every number from its lowest to
    // its highest.
    store.keyOfRow = [this](int row) {
        if (row < 0 || row >= listCount)
            return std::string();
        int err = 0;
        return std::to_string(pairControl->getLastPairNo(listSet.get(), err) - (listCount - 1 - row));
    };
}

PairView LogicPairEdit::view() const
{
    return drawingDialog ? drawingDialog->view() : pageView_;
}

// ---------------------------------------------------------------------------------------
// Life cycle

int LogicPairEdit::activate(int& err)
{
    err = 0;
    distanceHandle[0] = 0;
    clipboardDistanceHandle[0] = 0;
    distanceIndex = 0;
    fillNavigationList(distanceControl, form().algListBoxSmal, 0, distanceListSet, distanceCount, 0, 2,
                       "Distances Listbox", competitionHandle, "");
    if (distanceCount < 1) {
        form().errorReport->reportUserError(201451, 201452, 201451);
        return 1;
    }
    int e = 0;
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
    int item = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->itemObject(i) == distanceIndex)
            item = i;
    list->setItemIndex(item);
}

void LogicPairEdit::refreshPairs(int row)
{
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
    return options.reportOptionIndex + 10;
}

void LogicPairEdit::listFilled()
{
    int err = 0;
    // A row of the list in hand.
    static_cast<void>(distanceControl->getRecord(distanceListSet.get(), &distance, distanceIndex, 0, err));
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
        const int first = distanceControl->firstContinuingPairNr(distanceListSet.get(), distanceIndex, err);
        if (first != distance.cdsPairnumberOffset) {
            distance.cdsPairnumberOffset = first;
            if (distanceControl->modifyRecord(distanceListSet.get(), &distance, distanceIndex, 0, err))
                report("pair data", "saving distance data", err);
            fillList(-1);
            return;
        }
    }
    lastPairNo = pairControl->getLastPairNo(listSet.get(), err);
    fillLaneCombos();
    showDistanceOptions();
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
    for (RitDataRec* lane : {&record.inner, &record.outer}) {
        heatControl->initNewDataRec(lane);
        lane->rowIndex = -1;
        copyField(lane->crtDistanceID, distanceHandle);
    }
    record.inner.crtTrack = TRACK_INNER;
    record.outer.crtTrack = TRACK_OUTER;
}

bool LogicPairEdit::storePair(int& err)
{
    bool saved = false;
    savedRow_ = listIndex;
    if (!pairControl->saveRecords(inOut(listSet), listCount, savedRow_, &record.inner, &record.outer, competitionHandle,
                                  distanceHandle, 0, saved, err))
        return false;
    // The pair read again from the list the library opened anew. A new pair whose number has
    // no row there (nothing of it was stored) stays a new pair: the row the library names
    // then is another pair's.
    const int number = record.inner.crtPairNr;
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
    return true;
}

int LogicPairEdit::rowAfterStore(const std::string&, bool)
{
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
    innerStartNo = competitorControl->getNo(record.inner.crtCompetitorID, err);
    outerStartNo = competitorControl->getNo(record.outer.crtCompetitorID, err);
    showPairNumber();
    list_.modeIndicator->clear();
    if (drawingDialog) {
        ui::ComboBox* groups = drawingDialog->drawGroupComboBox;
        if (groups->count() < 6) {
            groups->clear();
            // Groups 4, 3, 2, 1, 5 and all.
            for (int id : {201463, 201462, 201461, 201460, 201464, 201465})
                groups->addItem(form().text(id));
            groups->setText(form().text(201465));
        }
        groups->setEnabled(!sortingLocked);
        drawingDialog->drawSort1Btn->setEnabled(!sortingLocked);
    }
    fillSpeedCombo();
    extra_.copy->setEnabled(listCount > 0);
    extra_.paste->setEnabled(clipboardDistanceHandle[0] && listCount == 0);
    // Delete drops what was typed into a new pair as well.
    form().algButtonDelete->setEnabled(true);
    form().algTabCtrlData->setActivePage(sheet);
}

void LogicPairEdit::showPairNumber()
{
    const int number =
        record.inner.crtCompetitorID[0] || !record.outer.crtCompetitorID[0] ? record.inner.crtPairNr : record.outer.crtPairNr;
    view().number->setText(form().text(201407) + ": " + QString::number(number));
}

void LogicPairEdit::showLaneCompetitor(ui::ComboBox* field, const char* competitor)
{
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
    competitor[0] = 0;
    const std::string text = typedBytes(typed.left(LANE_TEXT_SIZE).trimmed());
    if (text.empty())
        return true;
    int err = 0;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) {
        char number[8] = {};
        copyField(number, text.c_str());
        form().session->person->formatNatRefNo(number, nullptr);
        return !competitorControl->getHandleFromNatRefNo(competitor, competitionHandle, number, err) && competitor[0];
    }
    const int startNumber = atolInt(text.c_str());
    if (startNumber <= 0)
        return false;
    char natRefNo[8] = {};
    return !competitorControl->getHandleFromStartNo(competitor, natRefNo, competitionHandle, startNumber, err) &&
           competitor[0];
}

void LogicPairEdit::readLane(ui::ComboBox* field, RitDataRec& lane, int& shownStartNo, bool& entered)
{
    char found[80] = {};
    if (!lookUpLane(field->text(), found)) {
        // A typing error: the lane keeps its competitor, and the field shows it again.
        form().errorReport->reportUserError(201453, 201454, 201453);
        entered = true;
        return;
    }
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
        fillPresentedCompetitors(selectedDrawGroup());
}

void LogicPairEdit::onCustomKeyPress(QObject* sender, char& key)
{
    if (key != 13)
        return;
    const PairView v = view();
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
        distance = storedDistance;
        list_.firstPair->SetValue(distance.cdsPairnumberOffset);
        return;
    }
    refreshPairs(isNewRecord ? -1 : listIndex);
}

void LogicPairEdit::storeQuartetOptions()
{
    if (showingDistance_)
        return;
    distance.cdsQuartet = extra_.quartet->isChecked();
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
    storedDistance = distance;
}

void LogicPairEdit::insertRecord()
{
    int err = 0;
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
        restoreRecord();
        return;
    }
    LogicEditPage::deleteShownRecord();
    // Fewer than two pairs can be drawn again in the presentation.
    if (listCount < 2) {
        sortingLocked = false;
        drawingControl->resetSortedStatus();
        recordShown();
    }
}

void LogicPairEdit::onCustomListChoice(ui::ListBox* list, int index)
{
    if (list == view().pairs)
        chooseItem(index);
}

void LogicPairEdit::selectListItem(int index)
{
    ui::ListBox* list = form().algListBoxSmal;
    const int row = index >= 0 && index < list->count() ? int(list->itemObject(index)) : -1;
    if (row < 0 || row >= distanceCount || row == distanceIndex)
        return;
    int err = 0;
    if (checkUnsavedChanges(err)) {
        if (err != 0)
            report("switching distance", "switching between distances in pair page", err);
        markDistance();
        return;
    }
    char handle[80] = {};
    if (distanceControl->getHandle(distanceListSet.get(), handle, row, err))
        report("switching distance", "getting other distance", err);
    if (handle[0]) {
        copyField(distanceHandle, handle);
        distanceIndex = row;
        adjustFirstNumber_ = true;
        refreshPairs(0);
        adjustFirstNumber_ = false;
    } else {
        showRecord();
    }
    markDistance();
}

void LogicPairEdit::onCustomButton(QObject* sender, bool&)
{
    if (sender == list_.swap) {
        const QString innerText = pageView_.inner->text().left(255);
        pageView_.inner->setText(pageView_.outer->text().left(255));
        pageView_.outer->setText(innerText);
    } else if (sender == extra_.copy) {
        copyPairs();
    } else if (sender == extra_.paste) {
        pastePairs();
    } else if (sender == extra_.swapAll) {
        swapAllLanes();
    } else if (sender == extra_.compact) {
        compactPairs();
    } else if (sender == extra_.continueNumbering) {
        continueNumbering();
    } else if (sender == extra_.showDialog) {
        openPresentation();
    } else if (sender == extra_.importFile) {
        importDrawing();
    } else if (sender == extra_.exportFile) {
        exportDrawing();
    }
}

// ---------------------------------------------------------------------------------------
// The extra tab: commands on the whole distance

bool LogicPairEdit::shownDistanceHandle(char (&handle)[80])
{
    int err = 0;
    handle[0] = 0;
    return !distanceControl->getHandle(distanceListSet.get(), handle, distanceIndex, err) && handle[0];
}

void LogicPairEdit::copyPairs()
{
    char handle[80] = {};
    shownDistanceHandle(handle);
    copyField(clipboardDistanceHandle, handle);
    showRecord();
}

void LogicPairEdit::pastePairs()
{
    // Only into an empty distance, and never into the one copied.
    char target[80] = {};
    if (!clipboardDistanceHandle[0] || listCount != 0 || !shownDistanceHandle(target) ||
        handlesEqual(target, clipboardDistanceHandle))
        return;
    int err = 0;
    if (heatControl->duplicateDistPairList(clipboardDistanceHandle, target, err))
        report("pair data", "pasting the pairs of a distance", err);
    refreshPairs(0);
}

void LogicPairEdit::swapAllLanes()
{
    char handle[80] = {};
    if (!shownDistanceHandle(handle))
        return;
    int err = 0;
    if (heatControl->swapTrackforDistance(handle, err))
        report("pair data", "swapping the tracks of the distance", err);
    refreshPairs(isNewRecord ? -1 : listIndex);
}

void LogicPairEdit::compactPairs()
{
    char handle[80] = {};
    if (!shownDistanceHandle(handle))
        return;
    int err = 0;
    if (heatControl->compactRitten(handle, err))
        report("pair data", "compacting the pairs of the distance", err);
    refreshPairs(isNewRecord ? -1 : listIndex);
}

void LogicPairEdit::continueNumbering()
{
    const int from = extra_.numberFrom->GetValue();
    const int to = extra_.numberTo->GetValue();
    int err = 0;
    if (checkUnsavedChanges(err))
        return;
    if (pairControl->continuePairNumbering(competitionHandle, from, to, err))
        report("pair data", "continuing the pair numbers", err);
    refreshPairs(isNewRecord ? -1 : listIndex);
}

// A drawing file is XML when its name ends in ".xml" in any case, else tab-separated text.
bool LogicPairEdit::isXmlFileName(const std::string& fileName)
{
    const std::string::size_type n = fileName.size();
    return n >= 4 && QString::fromLatin1(fileName.substr(n - 4).c_str()).compare(".xml", Qt::CaseInsensitive) == 0;
}

void LogicPairEdit::fileOutcome(bool failed, int err, int failText, int failCaption, int doneText, int doneCaption)
{
    // The code goes with the failure, so that the library's log line can be found.
    if (failed)
        ui::messageBox(form().text(failText) + QString("\nerrorcode [%1]").arg(err), form().text(failCaption),
                       ui::MB_ICONERROR);
    else
        messageBox(doneText, doneCaption, ui::MB_OK);
}

void LogicPairEdit::importDrawing()
{
    std::string file;
    if (!distanceHandle[0] ||
        !selectFile(file, "XML files (*.xml)|*.XML|TXT files (*.txt)|*.TXT", ".xml", form().text(201422), "", false,
                    "COMPXML"))
        return;
    int err = 0;
    bool failed = false;
    {
        ui::BusyCursor busy;
        failed = isXmlFileName(file)
                     ? heatControl->importDrawingFromFileXML(file.data(), competitionHandle, distanceHandle, err)
                     : heatControl->importDrawingFromFile(file.data(), competitionHandle, distanceHandle, err);
    }
    fileOutcome(failed, err, 8269, 8270, 8271, 8272);
    // What the file placed before a fault stays placed: the list shows it either way.
    refreshPairs(isNewRecord ? -1 : listIndex);
}

void LogicPairEdit::exportDrawing()
{
    if (!distanceHandle[0])
        return;
    // Competition code and distance number propose the name; the code is data, so it
    // names a file only, never a folder.
    char code[sizeof(CompetitionDataRec::cmpCompetitionCode)] = {};
    int err = 0;
    if (form().session->competition->getCode(code, competitionHandle, err))
        code[0] = 0;
    char stem[LINE_SIZE] = {};
    std::snprintf(stem, sizeof stem, "%s%s%d", code, code[0] ? "_" : "", distance.cdsDistanceNumber);
    makeFileNameSafe(stem);
    std::string file = QFile::encodeName(shownText(stem) + ".xml").toStdString();
    if (!selectFile(file, "(*.xml)|*.xml", ".xml", form().text(201425), "", true, "COMPXML"))
        return;
    // The form follows the name as the import reads it, so that every file written here
    // reads back in: a name that does not end in ".xml" gets the text form.
    bool failed = false;
    {
        ui::BusyCursor busy;
        failed = isXmlFileName(file) ? heatControl->exportDrawingToFileXML(file.data(), distanceHandle, err)
                                     : heatControl->exportDrawingToFile(file.data(), distanceHandle, err);
    }
    fileOutcome(failed, err, 8265, 8266, 8267, 8268);
}

void LogicPairEdit::fillSpeedCombo()
{
    extra_.speed->beginUpdate();
    extra_.speed->clear();
    for (int speed = MIN_SPEED; speed <= MAX_SPEED; ++speed)
        extra_.speed->addItem(QString::number(speed), speed);
    // A stored speed outside the list is held to it, so that no wait runs for long.
    TovoConfig* config = form().session->configuration;
    const int stored = config ? config->getInt(SPEED_KEY, DEFAULT_SPEED) : DEFAULT_SPEED;
    animationSpeed = std::clamp(stored, MIN_SPEED, MAX_SPEED);
    extra_.speed->setItemIndex(animationSpeed - 1);
    extra_.speed->endUpdate();
}

void LogicPairEdit::storeSpeed()
{
    const int speed = atolInt(extra_.speed->text().left(2).toLatin1().constData());
    if (speed < MIN_SPEED || speed > MAX_SPEED)
        return;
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
    drawingDialog = std::make_unique<TshowDrawingDialog>();
    drawingDialog->attach(this);
    useRecordList(drawingDialog->pairListBoxPairs);
    refreshPairs(isNewRecord ? -1 : listIndex);
    // A distance with pairs shows its drawing as it is: it cannot be sorted.
    sortingLocked = listCount > 0;
    showRecord();
    fillPresentedCompetitors(DRAWGROUP_ALL);
    for (;;) {
        drawingDialog->exec();
        DrawGroups unsorted = DRAWGROUP_ALL;
        if (drawingControl->everyDrawGroupOrNoneIsSorted(unsorted))
            break;
        const QString text = form().text(201471) + form().text(201459 + int(unsorted));
        if (ui::messageBox(text, form().text(201470), ui::MB_OKCANCEL) != ui::IDCANCEL)
            break;
    }
    useRecordList(list_.pairs);
    drawingDialog.reset();
    refreshPairs(isNewRecord ? -1 : listIndex);
}

int LogicPairEdit::selectedDrawGroup() const
{
    if (!drawingDialog)
        return DRAWGROUP_ALL;
    const QString text = drawingDialog->drawGroupComboBox->text().left(29);
    for (int group = DRAWGROUP_1; group <= DRAWGROUP_5; ++group)
        if (text == form().text(201459 + group))
            return group;
    return DRAWGROUP_ALL;
}

void LogicPairEdit::fillPresentedCompetitors(int group)
{
    if (!drawingDialog)
        return;
    if (presentedCompetitorCount <= 0 || std::strcmp(presentedDistanceHandle, distanceHandle) != 0) {
        copyField(presentedDistanceHandle, distanceHandle);
        // A draw that cannot be laid out is told and shows no competitors (those of an
        // earlier distance may still be loaded); the next showing tries again.
        if (drawingControl->initialiseCompetitorsForVisual(competitionHandle, distanceHandle, 0)) {
            report("pair data", "loading the competitors of the draw", 0);
            presentedDistanceHandle[0] = 0;
            presentedCompetitorCount = 0;
            drawingDialog->competitorsListBox->clear();
            return;
        }
    }
    presentedCompetitorCount = drawingControl->getCompetitorCount();
    std::vector<CompetitorDrawRec> recs(size_t(std::max(presentedCompetitorCount, 0)));
    if (!recs.empty())
        // Competitors are loaded when there are any: the copy cannot fail.
        static_cast<void>(drawingControl->getCompetitorDrawRecsMajorData(recs.data()));
    QStringList names;
    for (CompetitorDrawRec& rec : recs) {
        if (group != DRAWGROUP_ALL && rec.drawGroup != group)
            continue;
        char name[TOVO_COMPETITOR_NAME_SIZE] = {};
        int err = 0;
        // A text that cannot be read stays empty.
        static_cast<void>(competitorControl->getName(name, rec.competitorHandle, 0, err));
        name[sizeof name - 1] = 0;
        names << shownText(name, sizeof name);
    }
    names.sort(Qt::CaseInsensitive);
    ui::ListBox* list = drawingDialog->competitorsListBox;
    list->beginUpdate();
    list->clear();
    for (const QString& name : names)
        list->addItem(name);
    list->endUpdate();
}

bool LogicPairEdit::lineHasListedCompetitor(const QString& line) const
{
    ui::ListBox* list = drawingDialog->competitorsListBox;
    for (int i = 0; i < list->count(); ++i) {
        const QString name = list->itemText(i);
        if (!name.isEmpty() && line.contains(name))
            return true;
    }
    return false;
}

void LogicPairEdit::stripListedCompetitor(const QString& part)
{
    ui::ListBox* list = drawingDialog->competitorsListBox;
    for (int j = 0; j < list->count(); ++j) {
        const QString name = list->itemText(j);
        if (name.isEmpty() || !part.contains(name))
            continue;
        for (int blink = 0; blink < 10; ++blink) {
            waitMs(animationSpeed * BLINK_UNIT);
            list->setSelected(j, false);
            waitMs(animationSpeed * BLINK_UNIT);
            list->setSelected(j, true);
        }
        for (int n = int(name.size()); n >= 1; --n) {
            list->setItemText(j, name.left(n));
            list->repaint();
            waitMs(animationSpeed * TYPE_UNIT);
        }
        list->setItemText(j, QString());
        list->repaint();
    }
}

void LogicPairEdit::blinkPairLine(int row)
{
    ui::ListBox* list = drawingDialog->pairListBoxPairs;
    for (int blink = 0; blink < 10; ++blink) {
        waitMs(animationSpeed * BLINK_UNIT);
        list->setSelected(row, false);
        waitMs(animationSpeed * BLINK_UNIT);
        list->setSelected(row, true);
    }
}

void LogicPairEdit::typePairLine(const QString& line, int from, int to, int row)
{
    ui::ListBox* list = drawingDialog->pairListBoxPairs;
    for (int k = from; k < to; ++k) {
        list->setItemText(row, line.left(k));
        list->repaint();
        waitMs(animationSpeed * TYPE_UNIT);
    }
}

void LogicPairEdit::sortAndPresentGroup()
{
    if (!drawingDialog)
        return;
    ui::BusyCursor busy;
    const int group = selectedDrawGroup();
    // A group whose heats cannot be written is told and not presented as drawn.
    if (int sortErr = 0; drawingControl->sortGroupForVisual(DrawGroups(group), sortErr)) {
        report("pair data", "drawing the group", sortErr);
        return;
    }

    const int lineForm = listInfoKind();
    listSet.reset();
    int err = 0;
    if (pairControl->getList(inOut(listSet), listCount, 0, err, distanceHandle, nullptr)) {
        report("Pair selection listbox", "accessing the Database", err);
        listCount = 0;
    } else {
        lastPairNo = pairControl->getLastPairNo(listSet.get(), err);
        ui::ListBox* list = drawingDialog->pairListBoxPairs;
        std::vector<QString> pending(static_cast<size_t>(listCount));
        list->clear();
        list->repaint();
        for (int row = 0; row < listCount; ++row) {
            char text[LINE_SIZE] = {};
            err = 0;
            if (pairControl->getListInfo(listSet.get(), text, row, lineForm, err)) {
                form().errorReport->report("Pair selection listbox", "reading from the Database", 10, err);
                // An empty line keeps the rows after it in their places.
                list->addItem(QString(), row);
                continue;
            }
            text[LINE_SIZE - 1] = 0;
            const QString line = shownText(text, sizeof text);
            if (lineHasListedCompetitor(line)) {
                list->addItem(QString(), row);
                pending[size_t(row)] = line;
            } else {
                list->addItem(line, row);
            }
        }
        list->repaint();
        for (int row = 0; row < listCount; ++row) {
            const QString& line = pending[size_t(row)];
            if (line.isEmpty())
                continue;
            // Position (from 1) of the lane separator.
            const int p = int(line.indexOf("__")) + 1;
            if (p > 0) {
                stripListedCompetitor(line.left(p));
                blinkPairLine(row);
                typePairLine(line, 0, p, row);
                stripListedCompetitor(line.mid(p - 1));
                blinkPairLine(row);
                typePairLine(line, p, int(line.size()), row);
            }
            list->setItemText(row, line);
            list->repaint();
            waitMs(animationSpeed * BLINK_UNIT);
        }
    }
    fillPresentedCompetitors(group);
    if (listCount > 0) {
        listIndex = -1;
        chooseItem(0);
    }
}
