#include "competition/Logicpairedit.h"

#include "competition/Drawshowdialog.h"
#include "shell/Controlsaccessor.h"
#include "shell/Logicerrorreport.h"
#include "shell/Logiclistfill.h"
#include "shell/Logicnullstate.h"
#include "shell/Numedit.h"
#include "shell/Qvcombobox.h"
#include "shell/Utilities.h"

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
#include "ui/AnsiText.h"
#include "ui/BusyCursor.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ListBox.h"
#include "ui/PageControl.h"
#include "ui/Services.h"
#include "ui/SheetLayout.h"
#include "ui/TabSheet.h"
#include "ui/Win32.h"

#include "platform/Clock.h"

#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

TControlAccessor& form()
{
    return *ControlAccessor;
}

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
    button->OnClick = [](QObject* s) { form().OnCustomButton(s); };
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

void buildListSheet(ui::SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    labelAt(sheet, "pairLabelPairs", 16, 10, 200);
    labelAt(sheet, "pairLabelModeIndicator", 230, 10, 200)->setFont(fixedFont());
    labelAt(sheet, "pairLabelPairOffs", 470, 10, 150);
    auto* offset = numberAt(sheet, "pairEditPairOffset", 630, 8, 6, 1, 9000, 1);
    offset->OnExit = [](QObject* s) { form().OnEditCompleted(s); };

    auto* title = labelAt(sheet, "pairTitlePairsBox", 16, 36, 720);
    title->setFont(fixedFont());
    auto* pairs = new ui::ListBox(sheet, "pairListBoxPairs");
    pairs->setFont(fixedFont());
    pairs->setGeometry(16, 58, 720, 180);
    // A new selection, a double-click, Enter, and a release on the selected line choose a pair.
    pairs->OnClick = [](QObject* s) { form().OnCustomDoubleClick(s); };
    pairs->OnChoice = [](QObject* s, int) { form().OnCustomDoubleClick(s); };
    pairs->OnMouseUp = [](QObject* s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        form().OnCustomMouseUp(s, b, m, x, y);
    };

    labelAt(sheet, "pairLabelInEdit", 16, 246, 200);
    labelAt(sheet, "pairLabelOutEdit", 436, 246, 200);
    for (const auto& [name, left] : {std::pair{"pairComboBoxInner", 16}, std::pair{"pairComboBoxOuter", 436}}) {
        auto* lane = new TQVComboBox(sheet, name);
        lane->setComboStyle(ui::ComboStyle::DropDown);
        lane->setGeometry(left, 268, 300, ui::SheetLayout::INPUT_HEIGHT);
        lane->SetDroppedWidth(360);
        lane->OnExit = [](QObject* s) { form().OnEditCompleted(s); };
        lane->OnKeyPress = [](QObject* s, char& key) { form().OnCustomKeyPress(s, key); };
    }
    auto* number = labelAt(sheet, "pairLabelNo", 316, 270, 120);
    number->setAlignment(Qt::AlignCenter);
    buttonAt(sheet, "pairButtonSwap", 316, 298, 120);
}

void buildExtraSheet(ui::SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    auto* clipboard = groupAt(sheet, "pairExtraGroupBoxClipboard", 16, 10, 220, 100);
    buttonAt(clipboard, "pairExtraButtonCopy", 16, 26, 180);
    buttonAt(clipboard, "pairExtraButtonPaste", 16, 60, 180);

    auto* numbering = groupAt(sheet, "pairExtraGroupBoxRitNumbering", 16, 120, 220, 130);
    labelAt(numbering, "pairExtraLabelFrom", 16, 28, 110);
    numberAt(numbering, "pairEditEditFrom", 136, 26, 4, 1, 999, 1);
    labelAt(numbering, "pairExtraLabelTo", 16, 60, 110);
    numberAt(numbering, "pairExtraEditTo", 136, 58, 5, 1, 999, 999);
    buttonAt(numbering, "pairExtraButtonContinueNumbering", 16, 92, 180);

    auto* other = groupAt(sheet, "pairExtraGroupBoxOther", 256, 10, 240, 240);
    buttonAt(other, "pairExtraButtonShowDialog", 16, 26, 200);
    labelAt(other, "pairExtraEffectSpeed", 16, 62, 80)->setText("Speed:");
    auto* speed = new ui::ComboBox(other, "pairExtraEffectSpeedComboBox");
    speed->setGeometry(100, 60, 60, ui::SheetLayout::INPUT_HEIGHT);
    speed->OnSelect = [](QObject* s) { form().OnEditCompleted(s); };
    buttonAt(other, "pairExtraButtonSwapAll", 16, 96, 200);
    buttonAt(other, "pairExtraButtonCompact", 16, 130, 200);
    buttonAt(other, "pairExtraButtonImport", 16, 164, 200);
    buttonAt(other, "pairExtraButtonExport", 16, 198, 200);

    auto* quartet = new ui::CheckBox(sheet, "pairCheckBoxQuartet");
    quartet->setGeometry(516, 20, 240, 22);
    quartet->OnClick = [](QObject* s) { form().OnEditCompleted(s); };
    labelAt(sheet, "pairLabelStartQuartetAt", 516, 52, 240);
    auto* start = new ui::ComboBox(sheet, "pairComboStartQuartet");
    start->setGeometry(516, 74, 160, ui::SheetLayout::INPUT_HEIGHT);
    start->OnSelect = [](QObject* s) { form().OnEditCompleted(s); };
    start->OnExit = [](QObject* s) { form().OnEditCompleted(s); };
}

template <class T>
T* control(const char* name)
{
    return form().control<T>(name);
}

// The first item of the list that stands for row, -1 for none.
int itemOfRow(ui::ListBox* list, int row)
{
    for (int i = 0; row >= 0 && i < list->count(); ++i)
        if (list->itemObject(i) == row)
            return i;
    return -1;
}

void waitMs(int ms)
{
    platform::sleeper().sleepMs(ms);
}

} // namespace

LogicPairEdit::LogicPairEdit()
    : distanceControl(form().session->distance), pairControl(form().session->pair),
      heatControl(form().session->heats), competitorControl(form().session->competitor),
      drawingControl(form().session->drawing)
{
    copyField(competitionHandle, form().currentCompetitionHandle);
    inner.crtPairNr = outer.crtPairNr = 1;

    ui::SheetLayout list(&form(), "pairTabList");
    if (list.isNew())
        buildListSheet(list);
    listSheet = list.sheet();
    ui::SheetLayout extra(&form(), "pairTabExtra");
    if (extra.isNew())
        buildExtraSheet(extra);
    extraSheet = extra.sheet();

    pageView = {control<ui::ComboBox>("pairComboBoxInner"), control<ui::ComboBox>("pairComboBoxOuter"),
                control<ui::ListBox>("pairListBoxPairs"),    control<QLabel>("pairLabelNo"),
                form().algButtonAdd,                          form().algButtonSave};
    modeIndicator = control<QLabel>("pairLabelModeIndicator");
    pairOffsetEdit = control<TNumEdit>("pairEditPairOffset");
    swapButton = control<ui::Button>("pairButtonSwap");
    quartetBox = control<ui::CheckBox>("pairCheckBoxQuartet");
    startQuartetCombo = control<ui::ComboBox>("pairComboStartQuartet");
    speedCombo = control<ui::ComboBox>("pairExtraEffectSpeedComboBox");
    numberFromEdit = control<TNumEdit>("pairEditEditFrom");
    numberToEdit = control<TNumEdit>("pairExtraEditTo");
    copyButton = control<ui::Button>("pairExtraButtonCopy");
    pasteButton = control<ui::Button>("pairExtraButtonPaste");
}

LogicPairEdit::~LogicPairEdit()
{
    drawingDialog.reset();
    if (ControlAccessor && form().session) {
        if (distanceListSet)
            form().session->destroyResultSet(distanceListSet);
        if (pairListSet)
            form().session->destroyResultSet(pairListSet);
    }
    distanceListSet = pairListSet = nullptr;
}

PairView LogicPairEdit::view() const
{
    return drawingDialog ? drawingDialog->view() : pageView;
}

QString LogicPairEdit::shown(const char* bytes) const
{
    return ui::AnsiText::toQt(bytes, form().textCharset());
}

void LogicPairEdit::report(const char* title, const char* text, int err)
{
    form().errorReport->report(title, text, 0, err);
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
        const int row = distanceControl->getIndexOfHandle(distanceListSet, form().currentDistanceHandle, e);
        if (e != 0)
            form().errorReport->report("Distances initialization", "getting current distance", 2, e);
        else if (row >= 0)
            distanceIndex = row;
    }
    // A remembered distance that is no longer listed gives the first one.
    e = 0;
    distanceControl->getHandle(distanceListSet, distanceHandle, distanceIndex, e);
    form().algListBoxSmal->setItemIndex(itemOfRow(form().algListBoxSmal, distanceIndex));
    if (const int failed = openPage(err))
        return failed;
    form().algListBoxSmal->show();
    form().algStaticText->show();
    form().algTitleBox->show();
    return 0;
}

bool LogicPairEdit::checkUnsavedChanges(int& err)
{
    return saveChangesUnasked(err);
}

void LogicPairEdit::deactivate()
{
    if (distanceIndex >= 0 && distanceIndex < distanceCount) {
        int err = 0;
        char handle[80] = {};
        if (!distanceControl->getHandle(distanceListSet, handle, distanceIndex, err)) {
            copyField(form().currentDistanceHandle, handle);
            form().distanceSelected = true;
        }
    }
    closePage();
    form().algListBoxSmal->hide();
    form().algListBoxSmal->clear();
    form().algTitleBox->hide();
    for (TovoResultSet** set : {&distanceListSet, &pairListSet}) {
        if (*set && form().session)
            form().session->destroyResultSet(*set);
        *set = nullptr;
    }
    distanceCount = pairCount = 0;
}

bool LogicPairEdit::showPage(int& err)
{
    err = 0;
    listSheet->setPageControl(form().algTabCtrlData);
    extraSheet->setPageControl(form().algTabCtrlData);
    applyLanguage();
    form().distMenuItem2->setEnabled(false);
    showEditButtons();
    form().algButtonInsert->show();
    refreshPairs(pairIndex, true);
    showPair();
    form().algTabCtrlData->setActivePage(listSheet);
    listSheet->setFocus();
    return false;
}

void LogicPairEdit::hidePage()
{
    pageView.pairs->clear();
    listSheet->setPageControl(nullptr);
    extraSheet->setPageControl(nullptr);
    hideEditButtons();
    form().algButtonInsert->hide();
}

void LogicPairEdit::applyLanguage()
{
    TControlAccessor& f = form();
    f.algStaticText->setText(f.text(9106) + ": " +
                             shown(std::string(f.currentCompetitionDescription,
                                               strnlen(f.currentCompetitionDescription,
                                                       sizeof f.currentCompetitionDescription))
                                       .c_str()));
    f.algTitleBox->setText(f.text(201401));
    listSheet->setCaption(f.text(201400));
    extraSheet->setCaption(f.text(201410));
    static const std::pair<const char*, int> texts[] = {
        {"pairLabelPairs", 201406},
        {"pairLabelPairOffs", 201110},
        {"pairTitlePairsBox", 201402},
        {"pairLabelInEdit", 201403},
        {"pairLabelOutEdit", 201404},
        {"pairButtonSwap", 201405},
        {"pairExtraGroupBoxClipboard", 201411},
        {"pairExtraButtonCopy", 201412},
        {"pairExtraButtonPaste", 201413},
        {"pairExtraGroupBoxRitNumbering", 201414},
        {"pairExtraLabelFrom", 201415},
        {"pairExtraLabelTo", 201416},
        {"pairExtraButtonContinueNumbering", 201417},
        {"pairExtraGroupBoxOther", 201418},
        {"pairExtraButtonSwapAll", 201419},
        {"pairExtraButtonCompact", 201420},
        {"pairExtraButtonImport", 201421},
        {"pairExtraButtonExport", 201424},
        {"pairExtraButtonShowDialog", 201423},
        {"pairCheckBoxQuartet", 201409},
        {"pairLabelStartQuartetAt", 201426},
    };
    for (const auto& [name, id] : texts)
        if (auto* w = f.control<QWidget>(name))
            w->setProperty(qobject_cast<QGroupBox*>(w) ? "title" : "text", f.text(id));
    // The distance's choice stays shown across a change of language.
    showingDistance_ = true;
    fillComboFromLingo(startQuartetCombo, 201427, 3, std::clamp(distance.cdsPairColorScheme, 0, 2));
    showingDistance_ = false;
    showPairNumber();
    modeIndicator->clear();
    applyButtonTexts();
    f.algButtonInsert->setText(f.text(906001));
}

const char* LogicPairEdit::getHelpFile()
{
    ui::TabSheet* active = form().algTabCtrlData->activePage();
    if (active == extraSheet)
        return "PairExtra.html";
    if (active == listSheet)
        return "PairEdit.html";
    return getDefaultHelpFile();
}

void LogicPairEdit::onPagePopup(const QPoint&, bool& handled)
{
    handled = false;
}

void LogicPairEdit::focusFirstField()
{
    if (drawingDialog && drawingDialog->isVisible()) {
        drawingDialog->pairComboBoxInner->setFocus();
        return;
    }
    form().algTabCtrlData->setActivePage(listSheet);
    if (form().algListBoxSmal->isVisibleTo(&form()))
        form().algListBoxSmal->setFocus();
}

LogicDefaultInteraction* LogicPairEdit::createCloseState(int& err, bool)
{
    err = 0;
    return new LogicNullState();
}

// ---------------------------------------------------------------------------------------
// The distance and its pairs

void LogicPairEdit::refreshPairs(int index, bool adjustFirstNumber)
{
    int err = 0;
    distanceControl->getRecord(distanceListSet, &distance, distanceIndex, 0, err);
    if (distance.cdsPairnumberOffset < 1)
        distance.cdsPairnumberOffset = 1;
    for (bool adjusted = false;;) {
        if (!drawingDialog) {
            fillNavigationList(pairControl, pageView.pairs, index, pairListSet, pairCount, 0, 0,
                               "Pair selection listbox", distanceHandle, "");
        } else {
            CompetitionDataRec competition{};
            TovoCompReportOptions options{};
            form().session->competition->getRecordFromHandle(&competition, TOVO_RECORD_TAG_COMPETITION,
                                                             competitionHandle, 0, err);
            form().session->competition->decodeReportOptions(&options, &competition, err);
            fillNavigationList(pairControl, drawingDialog->pairListBoxPairs, index, pairListSet, pairCount, 0,
                               options.reportOptionIndex + 10, "Pair selection listbox", distanceHandle, "");
            char line[LINE_SIZE] = {};
            distanceControl->getListInfo(distanceListSet, line, distanceIndex, 0, err);
            drawingDialog->pairLabelDrawing->setText(form().text(201406) + " " + shown(line));
        }
        if (!adjustFirstNumber || adjusted || pairCount != 0)
            break;
        // An empty distance continues after the pairs of the one before.
        const int first = distanceControl->firstContinuingPairNr(distanceListSet, distanceIndex, err);
        if (first == distance.cdsPairnumberOffset)
            break;
        distance.cdsPairnumberOffset = first;
        distanceControl->modifyRecord(distanceListSet, &distance, distanceIndex, 0, err);
        adjusted = true;
    }
    lastPairNo = pairControl->getLastPairNo(pairListSet, err);
    fillLaneCombos();
    loadPair(index, err);
    showingDistance_ = true;
    quartetBox->setChecked(distance.cdsQuartet);
    startQuartetCombo->setItemIndex(distance.cdsPairColorScheme);
    pairOffsetEdit->SetValue(distance.cdsPairnumberOffset);
    showingDistance_ = false;
    storedDistance = distance;
}

void LogicPairEdit::fillLaneCombos()
{
    const PairView v = view();
    v.inner->beginUpdate();
    v.outer->beginUpdate();
    v.inner->clear();
    v.outer->clear();
    TovoResultSet* list = nullptr;
    int count = 0;
    LogicListFill::fillRows(competitorControl, form().session, list, count, 0, 1, "Competitors selection listbox",
                            competitionHandle, distanceHandle, [&](const char* text, int row) {
                                v.inner->addItem(shown(text), row);
                                v.outer->addItem(shown(text), row);
                            });
    if (list)
        form().session->destroyResultSet(list);
    v.inner->endUpdate();
    v.outer->endUpdate();
}

void LogicPairEdit::loadPair(int index, int& err)
{
    err = 0;
    if (index < 0 || index >= pairCount) {
        initNewPair();
        inner.crtPairNr = outer.crtPairNr = pairControl->getNextPairNo(pairListSet, err);
        err = 0;
    } else {
        pairControl->getRecords(pairListSet, &inner, &outer, index, 0, err);
    }
    storedInner = inner;
    storedOuter = outer;
    pairIndex = index;
}

void LogicPairEdit::initNewPair()
{
    for (RitDataRec* lane : {&inner, &outer}) {
        heatControl->initNewDataRec(lane);
        lane->rowIndex = -1;
        copyField(lane->crtDistanceID, distanceHandle);
    }
    inner.crtTrack = TRACK_INNER;
    outer.crtTrack = TRACK_OUTER;
    storedInner = inner;
    storedOuter = outer;
}

// ---------------------------------------------------------------------------------------
// Showing and reading the pair

void LogicPairEdit::showPair()
{
    showLaneCompetitors();
    int err = 0;
    innerStartNo = competitorControl->getNo(inner.crtCompetitorID, err);
    outerStartNo = competitorControl->getNo(outer.crtCompetitorID, err);
    showPairNumber();
    modeIndicator->clear();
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
    copyButton->setEnabled(pairCount > 0);
    pasteButton->setEnabled(clipboardDistanceHandle[0] && pairCount == 0);
    form().algTabCtrlData->setActivePage(listSheet);
}

void LogicPairEdit::showPairNumber()
{
    const int number = inner.crtCompetitorID[0] || !outer.crtCompetitorID[0] ? inner.crtPairNr : outer.crtPairNr;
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
    name[sizeof name - 1] = 0;
    field->setText(shown(name));
}

void LogicPairEdit::showLaneCompetitors()
{
    const PairView v = view();
    showLaneCompetitor(v.inner, inner.crtCompetitorID);
    showLaneCompetitor(v.outer, outer.crtCompetitorID);
}

bool LogicPairEdit::lookUpLane(const QString& typed, char (&competitor)[80])
{
    competitor[0] = 0;
    const std::string text = ui::AnsiText::fromQt(typed.left(LANE_TEXT_SIZE).trimmed(), form().textCharset());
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
    readLane(v.inner, inner, innerStartNo, entered);
    readLane(v.outer, outer, outerStartNo, entered);
    if (entered)
        showLaneCompetitors();
}

bool LogicPairEdit::isDataChanged()
{
    readLaneFields();
    return !handlesEqual(inner.crtCompetitorID, storedInner.crtCompetitorID) ||
           !handlesEqual(outer.crtCompetitorID, storedOuter.crtCompetitorID);
}

// ---------------------------------------------------------------------------------------
// Edits and keys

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
        showLaneCompetitor(field, field == v.inner ? inner.crtCompetitorID : outer.crtCompetitorID);
        return;
    }
    if (sender == pairOffsetEdit)
        changeFirstPairNumber();
    else if (sender == quartetBox || sender == startQuartetCombo)
        storeQuartetOptions();
    else if (sender == speedCombo)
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
        (outer.crtPairNr > lastPairNo ? v.add : v.save)->setFocus();
        key = 0;
    }
}

void LogicPairEdit::changeFirstPairNumber()
{
    if (showingDistance_)
        return;
    distance.cdsPairnumberOffset = pairOffsetEdit->GetValue();
    if (!distanceControl->isDataRecChanged(&distance, &storedDistance))
        return;
    // The distance's number and its heats change together, or neither does.
    int err = 0;
    if (pairControl->changeFirstPairNo(pairListSet, distanceHandle, distance.cdsPairnumberOffset, err)) {
        report("pair data", "changing the first pair number", err);
        distance = storedDistance;
        pairOffsetEdit->SetValue(distance.cdsPairnumberOffset);
        return;
    }
    refreshPairs(pairIndex, false);
    showPair();
    storedDistance = distance;
}

void LogicPairEdit::storeQuartetOptions()
{
    if (showingDistance_)
        return;
    distance.cdsQuartet = quartetBox->isChecked();
    distance.cdsPairColorScheme = std::max(0, startQuartetCombo->itemIndex());
    if (!distanceControl->isDataRecChanged(&distance, &storedDistance))
        return;
    int err = 0;
    if (distanceControl->modifyRecord(distanceListSet, &distance, distanceIndex, 0, err)) {
        report("pair data", "saving distance data", err);
        distance = storedDistance;
        showingDistance_ = true;
        quartetBox->setChecked(distance.cdsQuartet);
        startQuartetCombo->setItemIndex(distance.cdsPairColorScheme);
        showingDistance_ = false;
        return;
    }
    storedDistance = distance;
}

// ---------------------------------------------------------------------------------------
// The record slots

void LogicPairEdit::restoreRecord()
{
    showPair();
}

void LogicPairEdit::focusActiveSheet()
{
    if (ui::TabSheet* active = form().algTabCtrlData->activePage())
        active->setFocus();
}

void LogicPairEdit::saveRecord()
{
    if (isDataChanged()) {
        bool saved = false;
        int err = 0;
        if (pairControl->saveRecords(&pairListSet, pairCount, pairIndex, &inner, &outer, competitionHandle,
                                     distanceHandle, 0, saved, err)) {
            report("pair data", "saving pair data, will try to continue", err);
            int e = 0;
            loadPair(pairIndex, e);
        }
        if (saved) {
            storedInner = inner;
            storedOuter = outer;
            refreshPairs(pairIndex, false);
            showPair();
        }
    }
    focusActiveSheet();
}

void LogicPairEdit::insertRecord()
{
    int err = 0;
    if (checkUnsavedChanges(err))
        return;
    if (inner.crtPairNr < 0 && outer.crtPairNr < 0)
        return;
    const int number = inner.crtPairNr;
    initNewPair();
    inner.crtPairNr = outer.crtPairNr = number;
    pairControl->insertEmptyPair(pairListSet, number, err);
    // The empty pair stands where the shown one stood; a new pair at the end stays new.
    refreshPairs(pairIndex, false);
    showPair();
}

void LogicPairEdit::addRecord()
{
    int err = 0;
    if (checkUnsavedChanges(err))
        return;
    initNewPair();
    inner.crtPairNr = outer.crtPairNr = pairControl->getNextPairNo(pairListSet, err);
    pairIndex = -1;
    view().pairs->setItemIndex(-1);
    showPair();
    view().inner->setFocus();
}

void LogicPairEdit::deleteShownRecord()
{
    // A pair not yet stored has nothing to delete: what was typed is dropped.
    if (pairIndex < 0 || pairIndex >= pairCount) {
        restoreRecord();
        return;
    }
    int err = 0;
    if (pairControl->deletePair(&pairListSet, pairCount, pairIndex, err)) {
        report("pair data", "deleting pair data, will try to continue", err);
        loadPair(pairIndex, err);
    }
    refreshPairs(pairIndex, false);
    if (pairCount < 2) {
        sortingLocked = false;
        drawingControl->resetSortedStatus();
    }
    showPair();
}

void LogicPairEdit::onCustomListChoice(ui::ListBox* list, int index)
{
    if (list != view().pairs || index < 0 || index >= list->count())
        return;
    int row = int(list->itemObject(index));
    if (row == pairIndex)
        return;
    const int oldIndex = pairIndex, oldCount = pairCount;
    int err = 0;
    if (checkUnsavedChanges(err)) {
        if (err != 0)
            report("switching pairs", "switching between pairs in pair page", err);
        list->setItemIndex(itemOfRow(list, pairIndex));
        return;
    }
    if (pairCount < oldCount && row > oldIndex)
        --row;
    loadPair(row, err);
    showPair();
    list->setItemIndex(itemOfRow(list, pairIndex));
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
        list->setItemIndex(itemOfRow(list, distanceIndex));
        return;
    }
    char handle[80] = {};
    if (distanceControl->getHandle(distanceListSet, handle, row, err))
        report("switching distance", "getting other distance", err);
    if (handle[0]) {
        copyField(distanceHandle, handle);
        distanceIndex = row;
        refreshPairs(0, true);
    }
    showPair();
    list->setItemIndex(itemOfRow(list, distanceIndex));
}

void LogicPairEdit::onCustomButton(QObject* sender, bool&)
{
    const QString name = sender ? sender->objectName() : QString();
    if (sender == swapButton) {
        const QString innerText = pageView.inner->text().left(255);
        pageView.inner->setText(pageView.outer->text().left(255));
        pageView.outer->setText(innerText);
    } else if (sender == copyButton) {
        copyPairs();
    } else if (sender == pasteButton) {
        pastePairs();
    } else if (name == "pairExtraButtonSwapAll") {
        swapAllLanes();
    } else if (name == "pairExtraButtonCompact") {
        compactPairs();
    } else if (name == "pairExtraButtonContinueNumbering") {
        continueNumbering();
    } else if (name == "pairExtraButtonShowDialog") {
        openPresentation();
    } else if (name == "pairExtraButtonImport") {
        importDrawing();
    } else if (name == "pairExtraButtonExport") {
        exportDrawing();
    }
}

// ---------------------------------------------------------------------------------------
// The extra tab: commands on the whole distance

bool LogicPairEdit::shownDistanceHandle(char (&handle)[80])
{
    int err = 0;
    handle[0] = 0;
    return !distanceControl->getHandle(distanceListSet, handle, distanceIndex, err) && handle[0];
}

void LogicPairEdit::copyPairs()
{
    char handle[80] = {};
    shownDistanceHandle(handle);
    copyField(clipboardDistanceHandle, handle);
    showPair();
}

void LogicPairEdit::pastePairs()
{
    // Only into an empty distance, and never into the one copied.
    char target[80] = {};
    if (!clipboardDistanceHandle[0] || pairCount != 0 || !shownDistanceHandle(target) ||
        handlesEqual(target, clipboardDistanceHandle))
        return;
    int err = 0;
    heatControl->duplicateDistPairList(clipboardDistanceHandle, target, err);
    refreshPairs(0, false);
    showPair();
}

void LogicPairEdit::swapAllLanes()
{
    char handle[80] = {};
    if (!shownDistanceHandle(handle))
        return;
    int err = 0;
    heatControl->swapTrackforDistance(handle, err);
    refreshPairs(pairIndex, false);
    showPair();
}

void LogicPairEdit::compactPairs()
{
    char handle[80] = {};
    if (!shownDistanceHandle(handle))
        return;
    int err = 0;
    heatControl->compactRitten(handle, err);
    refreshPairs(pairIndex, false);
    showPair();
}

void LogicPairEdit::continueNumbering()
{
    const int from = numberFromEdit->GetValue();
    const int to = numberToEdit->GetValue();
    int err = 0;
    if (checkUnsavedChanges(err))
        return;
    pairControl->continuePairNumbering(competitionHandle, from, to, err);
    refreshPairs(pairIndex, false);
    showPair();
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
    refreshPairs(pairIndex, false);
    showPair();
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
    std::string file = QFile::encodeName(shown(stem) + ".xml").toStdString();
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
    speedCombo->beginUpdate();
    speedCombo->clear();
    for (int speed = MIN_SPEED; speed <= MAX_SPEED; ++speed)
        speedCombo->addItem(QString::number(speed), speed);
    // A stored speed outside the list is held to it, so that no wait runs for long.
    TovoConfig* config = form().session->configuration;
    const int stored = config ? config->getInt(SPEED_KEY, DEFAULT_SPEED) : DEFAULT_SPEED;
    animationSpeed = std::clamp(stored, MIN_SPEED, MAX_SPEED);
    speedCombo->setItemIndex(animationSpeed - 1);
    speedCombo->endUpdate();
}

void LogicPairEdit::storeSpeed()
{
    const int speed = atolInt(speedCombo->text().left(2).toLatin1().constData());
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
    refreshPairs(pairIndex, false);
    // A distance with pairs shows its drawing as it is: it cannot be sorted.
    sortingLocked = pairCount > 0;
    showPair();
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
    drawingDialog.reset();
    refreshPairs(pairIndex, false);
    showPair();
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
        drawingControl->initialiseCompetitorsForVisual(competitionHandle, distanceHandle, 0);
    }
    presentedCompetitorCount = drawingControl->getCompetitorCount();
    std::vector<CompetitorDrawRec> recs(size_t(std::max(presentedCompetitorCount, 0)));
    if (!recs.empty())
        drawingControl->getCompetitorDrawRecsMajorData(recs.data());
    QStringList names;
    for (CompetitorDrawRec& rec : recs) {
        if (group != DRAWGROUP_ALL && rec.drawGroup != group)
            continue;
        char name[TOVO_COMPETITOR_NAME_SIZE] = {};
        int err = 0;
        competitorControl->getName(name, rec.competitorHandle, 0, err);
        name[sizeof name - 1] = 0;
        names << shown(name);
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
    drawingControl->sortGroupForVisual(DrawGroups(group));

    int err = 0;
    CompetitionDataRec competition{};
    TovoCompReportOptions options{};
    form().session->competition->getRecordFromHandle(&competition, TOVO_RECORD_TAG_COMPETITION, competitionHandle, 0,
                                                     err);
    form().session->competition->decodeReportOptions(&options, &competition, err);
    if (pairListSet)
        form().session->destroyResultSet(pairListSet);
    pairListSet = nullptr;
    err = 0;
    pairControl->getList(&pairListSet, pairCount, 0, err, distanceHandle, nullptr);
    if (err != 0) {
        report("Pair selection listbox", "accessing the Database", err);
        pairCount = 0;
    } else {
        lastPairNo = pairControl->getLastPairNo(pairListSet, err);
        ui::ListBox* list = drawingDialog->pairListBoxPairs;
        std::vector<QString> pending(static_cast<size_t>(pairCount));
        list->clear();
        list->repaint();
        for (int row = 0; row < pairCount; ++row) {
            char text[LINE_SIZE] = {};
            err = 0;
            if (pairControl->getListInfo(pairListSet, text, row, options.reportOptionIndex + 10, err)) {
                form().errorReport->report("Pair selection listbox", "reading from the Database", 10, err);
                // An empty line keeps the rows after it in their places.
                list->addItem(QString(), row);
                continue;
            }
            text[LINE_SIZE - 1] = 0;
            const QString line = shown(text);
            if (lineHasListedCompetitor(line)) {
                list->addItem(QString(), row);
                pending[size_t(row)] = line;
            } else {
                list->addItem(line, row);
            }
        }
        list->repaint();
        for (int row = 0; row < pairCount; ++row) {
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
    if (pairCount > 0) {
        pairIndex = -1;
        onCustomListChoice(drawingDialog->pairListBoxPairs, 0);
    }
}
