#include "competition/Logicdrawedit.h"

#include "shell/Controlsaccessor.h"
#include "shell/Logicerrorreport.h"
#include "shell/Logicnullstate.h"
#include "shell/Numedit.h"
#include "shell/Utilities.h"

#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoDrawingProcessControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"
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

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <cstring>

namespace {

TControlAccessor& form()
{
    return *ControlAccessor;
}

// What getEntityCount counts.
constexpr int COUNT_RACES = 3;
constexpr int COUNT_TIMED_RACES = 4;

QGroupBox* groupAt(QWidget* owner, const char* name, const char* title, int left, int top, int width, int height)
{
    auto* box = new QGroupBox(title, owner);
    box->setObjectName(name);
    box->setGeometry(left, top, width, height);
    return box;
}

template <class T>
T* placed(QWidget* owner, const char* name, const char* caption, int left, int top, int width)
{
    auto* control = new T(owner);
    control->setObjectName(name);
    control->setText(caption);
    control->setGeometry(left, top, width, 22);
    return control;
}

ui::CheckBox* boxAt(QWidget* owner, const char* name, const char* caption, int left, int top, int width)
{
    auto* box = new ui::CheckBox(owner, name, caption);
    box->setGeometry(left, top, width, 22);
    return box;
}

void buildSheet(ui::SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    auto custom = [](QObject* s) { form().OnCustomButton(s); };

    auto* combine = groupAt(sheet, "drawCombineGroupBox", "Distance drawings", 16, 8, 340, 92);
    placed<QRadioButton>(combine, "drawSeparateRadioButton", "Separate", 12, 20, 310);
    placed<QRadioButton>(combine, "drawCombineRadioButton", "Combine 1&&2, 3&&4", 12, 44, 310);
    placed<QRadioButton>(combine, "drawCombineSwapIORadioButton", "Combine 1&&2, 3&&4, swap IO", 12, 68, 310);

    auto* time = groupAt(sheet, "drawTimeGroupBox", "Time Source", 16, 106, 340, 142);
    placed<QRadioButton>(time, "drawRandomRadioButton", "Random", 12, 20, 310);
    placed<QRadioButton>(time, "drawSTORadioButton", "Seasontimes overall", 12, 44, 310);
    placed<QRadioButton>(time, "drawSTOIRadioButton", "Seasontimes own icerink", 12, 68, 310);
    auto* label = new QLabel("Cluster size:", time);
    label->setObjectName("drawClusterSizeLabel");
    label->setGeometry(12, 97, 150, 20);
    auto* cluster = new TNumEdit(time, "drawClusterSizeEdit");
    cluster->setGeometry(170, 94, 60, ui::SheetLayout::INPUT_HEIGHT);
    cluster->setMaxLength(4);
    cluster->SetMinValue(0);
    cluster->SetMaxValue(999);
    cluster->SetValue(4);
    cluster->OnChange = custom;
    boxAt(time, "drawSpreadClubsCheckBox", "Spread clubs", 12, 118, 310);

    auto* pairs = groupAt(sheet, "drawPairsGroupBox", "Pairs", 372, 8, 380, 92);
    boxAt(pairs, "drawQuickestFirstCheckBox", "Quickest first", 12, 20, 350);
    boxAt(pairs, "drawEmpty2ndCheckBox", "Extra empty 2nd pair for even paircount", 12, 44, 350);
    boxAt(pairs, "drawContinueNumberingCheckBox", "Continue Numbering", 12, 68, 350);

    auto* groups = groupAt(sheet, "drawGroupsGroupBox", "Groups", 372, 106, 380, 118);
    boxAt(groups, "drawUseGroupsCheckBox", "Use groups", 12, 20, 350)->OnClick = custom;
    boxAt(groups, "drawQuickestGroupFirstCheckBox", "Quickest Group first", 32, 44, 330);
    boxAt(groups, "drawSeparatePairsCheckBox", "Groups don't overlap", 32, 68, 330);
    boxAt(groups, "drawNoDefaultGroupCheckBox", "No default draw group", 32, 92, 330);

    auto* draw = groupAt(sheet, "drawDrawGroupBox", "Draw", 16, 254, 736, 56);
    boxAt(draw, "drawRedrawCheckBox", "Redraw", 12, 22, 160);
    boxAt(draw, "drawDrawAllCheckBox", "Draw all distances", 180, 22, 220)->OnClick = custom;
    auto* selection = new QLabel(draw);
    selection->setObjectName("drawSelectionStaticText");
    selection->setGeometry(410, 24, 180, 20);
    auto* button = new ui::Button(draw, "drawDrawButton", "Draw");
    button->setGeometry(610, 20, 110, 25);
    button->OnClick = custom;
}

template <class T>
T* control(const char* name)
{
    return form().control<T>(name);
}

} // namespace

LogicDrawEdit::LogicDrawEdit()
    : competitionControl(form().session->competition), distanceControl(form().session->distance),
      drawingControl(form().session->drawing)
{
    copyField(competitionHandle, form().currentCompetitionHandle);
    int err = 0;
    competitionControl->getRecordFromHandle(&competition, TOVO_RECORD_TAG_COMPETITION, competitionHandle, 0, err);
    resetDrawFlags();

    ui::SheetLayout layout(&form(), "distTabDraw");
    if (layout.isNew())
        buildSheet(layout);
    sheet = layout.sheet();
    separateRadio = control<QRadioButton>("drawSeparateRadioButton");
    combineRadio = control<QRadioButton>("drawCombineRadioButton");
    combineSwapRadio = control<QRadioButton>("drawCombineSwapIORadioButton");
    randomRadio = control<QRadioButton>("drawRandomRadioButton");
    overallRadio = control<QRadioButton>("drawSTORadioButton");
    ownRinkRadio = control<QRadioButton>("drawSTOIRadioButton");
    clusterSizeEdit = control<TNumEdit>("drawClusterSizeEdit");
    spreadClubsBox = control<ui::CheckBox>("drawSpreadClubsCheckBox");
    quickestFirstBox = control<ui::CheckBox>("drawQuickestFirstCheckBox");
    emptySecondBox = control<ui::CheckBox>("drawEmpty2ndCheckBox");
    continueNumberingBox = control<ui::CheckBox>("drawContinueNumberingCheckBox");
    useGroupsBox = control<ui::CheckBox>("drawUseGroupsCheckBox");
    quickestGroupFirstBox = control<ui::CheckBox>("drawQuickestGroupFirstCheckBox");
    separatePairsBox = control<ui::CheckBox>("drawSeparatePairsCheckBox");
    noDefaultGroupBox = control<ui::CheckBox>("drawNoDefaultGroupCheckBox");
    redrawBox = control<ui::CheckBox>("drawRedrawCheckBox");
    drawAllBox = control<ui::CheckBox>("drawDrawAllCheckBox");
    selectionText = control<QLabel>("drawSelectionStaticText");
    drawButton = control<ui::Button>("drawDrawButton");
}

LogicDrawEdit::~LogicDrawEdit()
{
    if (distanceListSet && ControlAccessor && form().session)
        form().session->destroyResultSet(distanceListSet);
    distanceListSet = nullptr;
}

void LogicDrawEdit::resetDrawFlags()
{
    redraw = false;
    drawAll = true;
    storedCompetition = competition;
}

// ---------------------------------------------------------------------------------------
// Life cycle

int LogicDrawEdit::activate(int& err)
{
    err = 0;
    ui::ListBox* list = form().algListBoxSmal;
    list->setMultiSelect(true);
    list->clear();
    fillDistanceList(list, distanceIndex);
    list->show();
    form().algTitleBox->show();
    if (const int failed = openPage(err))
        return failed;
    form().algStaticText->show();
    return 0;
}

bool LogicDrawEdit::checkUnsavedChanges(int& err)
{
    return askToSaveChanges(err);
}

void LogicDrawEdit::deactivate()
{
    closePage();
    ui::ListBox* list = form().algListBoxSmal;
    list->hide();
    list->setMultiSelect(false);
    list->clear();
    form().algTitleBox->hide();
    if (distanceListSet && form().session)
        form().session->destroyResultSet(distanceListSet);
    distanceListSet = nullptr;
    distanceCount = 0;
}

bool LogicDrawEdit::showPage(int& err)
{
    err = 0;
    sheet->setPageControl(form().algTabCtrlData);
    form().algTabCtrlData->setActivePage(sheet);
    applyLanguage();
    form().algButtonClose->show();
    form().algButtonAbortChanges->show();
    showSettings();
    sheet->setFocus();
    return false;
}

void LogicDrawEdit::hidePage()
{
    sheet->setPageControl(nullptr);
    hideEditButtons();
}

void LogicDrawEdit::applyLanguage()
{
    TControlAccessor& f = form();
    const std::string description(f.currentCompetitionDescription,
                                  strnlen(f.currentCompetitionDescription, sizeof f.currentCompetitionDescription));
    f.algStaticText->setText(f.text(202200) + ": " + ui::AnsiText::toQt(description, f.textCharset()));
    f.algTitleBox->setText(f.text(202201));
    sheet->setCaption(f.text(202202));
    applyButtonTexts();
    static const std::pair<const char*, int> texts[] = {
        {"drawTimeGroupBox", 202203},
        {"drawRandomRadioButton", 202204},
        {"drawSTORadioButton", 202205},
        {"drawSTOIRadioButton", 202206},
        {"drawClusterSizeLabel", 202214},
        {"drawSpreadClubsCheckBox", 202212},
        {"drawCombineGroupBox", 202207},
        {"drawSeparateRadioButton", 202208},
        {"drawCombineRadioButton", 202209},
        {"drawCombineSwapIORadioButton", 202210},
        {"drawGroupsGroupBox", 202211},
        {"drawUseGroupsCheckBox", 202213},
        {"drawQuickestGroupFirstCheckBox", 202227},
        {"drawSeparatePairsCheckBox", 202228},
        {"drawNoDefaultGroupCheckBox", 202229},
        {"drawPairsGroupBox", 202230},
        {"drawQuickestFirstCheckBox", 202215},
        {"drawEmpty2ndCheckBox", 202217},
        {"drawContinueNumberingCheckBox", 202216},
        {"drawDrawGroupBox", 202220},
        {"drawRedrawCheckBox", 202221},
        {"drawDrawAllCheckBox", 202222},
        {"drawDrawButton", 202223},
    };
    for (const auto& [name, id] : texts)
        if (auto* w = f.control<QWidget>(name))
            w->setProperty(qobject_cast<QGroupBox*>(w) ? "title" : "text", f.text(id));
    showSelectionCount();
}

const char* LogicDrawEdit::getHelpFile()
{
    return "DrawEdit.html";
}

void LogicDrawEdit::focusFirstField() {}

LogicDefaultInteraction* LogicDrawEdit::createCloseState(int& err, bool)
{
    err = 0;
    return new LogicNullState();
}

// ---------------------------------------------------------------------------------------
// The settings

void LogicDrawEdit::fillDistanceList(ui::ListBox* list, int row)
{
    fillNavigationList(distanceControl, list, row, distanceListSet, distanceCount, 0, 2,
                       "Distances selection listbox", competitionHandle, "");
    int err = 0;
    hasTimes = competitionControl->getEntityCount(competitionHandle, COUNT_TIMED_RACES, err) > 0;
    hasRaces = competitionControl->getEntityCount(competitionHandle, COUNT_RACES, err) > 0;
    // Before any draw all distances; once there are races the chosen ones, with times a redraw.
    drawAll = !hasRaces;
    redraw = hasTimes;
}

void LogicDrawEdit::readSettings()
{
    TovoDrawSettings s{};
    s.random = randomRadio->isChecked();
    s.combinePairs = !separateRadio->isChecked();
    s.swapInnerOuter = combineSwapRadio->isChecked();
    s.quickestFirst = quickestFirstBox->isChecked();
    s.ownTrackTimeFirst = ownRinkRadio->isChecked();
    s.spreadClubs = spreadClubsBox->isChecked();
    s.useGroups = useGroupsBox->isChecked();
    s.continueNumbering = continueNumberingBox->isChecked();
    s.emptySecond = emptySecondBox->isChecked();
    s.quickestGroupFirst = quickestGroupFirstBox->isChecked();
    s.separatePairs = separatePairsBox->isChecked();
    s.noDefaultGroup = noDefaultGroupBox->isChecked();
    int err = 0;
    competitionControl->encodeDrawSettings(&competition, &s, err);
    competition.cmpDrawClusterSize = clusterSizeEdit->GetValue();
    redraw = redrawBox->isChecked();
    drawAll = drawAllBox->isChecked();
}

bool LogicDrawEdit::isDataChanged()
{
    readSettings();
    return std::strncmp(competition.cmpDrawSettings, storedCompetition.cmpDrawSettings,
                        sizeof competition.cmpDrawSettings) != 0 ||
           competition.cmpDrawClusterSize != storedCompetition.cmpDrawClusterSize;
}

void LogicDrawEdit::showSettings()
{
    TovoDrawSettings s{};
    int err = 0;
    competitionControl->decodeDrawSettings(&s, &competition, err);
    showing_ = true;
    (s.random ? randomRadio : s.ownTrackTimeFirst ? ownRinkRadio : overallRadio)->setChecked(true);
    (s.combinePairs ? (s.swapInnerOuter ? combineSwapRadio : combineRadio) : separateRadio)->setChecked(true);
    clusterSizeEdit->SetValue(competition.cmpDrawClusterSize);
    const std::pair<ui::CheckBox*, bool> boxes[] = {
        {spreadClubsBox, s.spreadClubs},           {useGroupsBox, s.useGroups},
        {quickestGroupFirstBox, s.quickestGroupFirst}, {separatePairsBox, s.separatePairs},
        {noDefaultGroupBox, s.noDefaultGroup},     {quickestFirstBox, s.quickestFirst},
        {emptySecondBox, s.emptySecond},           {continueNumberingBox, s.continueNumbering},
    };
    for (const auto& [box, on] : boxes)
        box->setChecked(on);
    redrawBox->setChecked(hasRaces && redraw);
    redrawBox->setEnabled(hasRaces);
    drawAllBox->setChecked(!hasTimes && drawAll);
    drawAllBox->setEnabled(!hasTimes);
    showing_ = false;
    ui::ListBox* list = form().algListBoxSmal;
    if (drawAllBox->isChecked() && drawAllBox->isEnabled())
        for (int i = 0; i < list->count(); ++i)
            list->setSelected(i, true);
    showSelectionCount();
    updateDependentControls();
    focusFirstField();
}

void LogicDrawEdit::updateDependentControls()
{
    // A disabled box keeps its tick, and is stored with it.
    spreadClubsBox->setEnabled(clusterSizeEdit->GetValue() > 0);
    const bool groups = useGroupsBox->isChecked();
    for (ui::CheckBox* box : {quickestGroupFirstBox, separatePairsBox, noDefaultGroupBox})
        box->setEnabled(groups);
}

bool LogicDrawEdit::validateSettings()
{
    if (clusterSizeEdit->text().isEmpty()) {
        messageBox(8111, 8002, ui::MB_OK | ui::MB_ICONWARNING);
        return false;
    }
    return true;
}

void LogicDrawEdit::restoreRecord()
{
    competition = storedCompetition;
    showSettings();
}

void LogicDrawEdit::saveRecord()
{
    if (isDataChanged() && validateSettings()) {
        int err = 0;
        if (competitionControl->modifyRecord(competitionHandle, &competition, TOVO_RECORD_TAG_COMPETITION, 0, 0,
                                             err))
            form().errorReport->report("draw data", "saving draw data", 0, err);
        else
            storedCompetition = competition;
    }
    if (ui::TabSheet* active = form().algTabCtrlData->activePage())
        active->setFocus();
}

// ---------------------------------------------------------------------------------------
// The distances and the draw

void LogicDrawEdit::showSelectionCount()
{
    selectionText->setText(form().text(202224) + QString::number(form().algListBoxSmal->selCount()));
}

void LogicDrawEdit::selectListItem(int)
{
    ui::ListBox* list = form().algListBoxSmal;
    // While every distance is to be drawn the selection cannot be narrowed.
    if (drawAllBox->isEnabled() && drawAllBox->isChecked())
        for (int i = 0; i < list->count(); ++i)
            list->setSelected(i, true);
    drawAll = list->count() > 0 && list->selCount() == list->count();
    showing_ = true;
    drawAllBox->setChecked(drawAll);
    showing_ = false;
    showSelectionCount();
}

void LogicDrawEdit::onCustomButton(QObject* sender, bool&)
{
    if (showing_)
        return;
    if (sender == drawAllBox) {
        ui::ListBox* list = form().algListBoxSmal;
        for (int i = 0; i < list->count(); ++i)
            list->setSelected(i, drawAllBox->isChecked());
        showSelectionCount();
    } else if (sender == drawButton) {
        draw();
    } else if (sender == useGroupsBox || sender == clusterSizeEdit) {
        updateDependentControls();
    }
}

bool LogicDrawEdit::drawEveryDistance()
{
    int err = 0;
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
        int err = 0;
        char handle[80] = {};
        if (distanceControl->getHandle(distanceListSet, handle, int(list->itemObject(i)), err) ||
            drawingControl->drawSingleDistance(competitionHandle, handle, redraw, err)) {
            form().errorReport->report("draw data", "drawing a distance", 0, err);
            failed = true;
        }
    }
    return failed;
}

void LogicDrawEdit::draw()
{
    drawButton->setEnabled(false);
    bool done = false;
    {
        ui::BusyCursor busy;
        // The library draws with the stored rules: they are stored first.
        saveRecord();
        if (isDataChanged()) {
            ui::messageBox("{unpredicted error}", "{unpredicted error}", ui::MB_OK);
        } else {
            done = !(drawAll ? drawEveryDistance() : drawSelectedDistances());
        }
        fillDistanceList(form().algListBoxSmal, -1);
        showSettings();
    }
    drawButton->setEnabled(true);
    if (done)
        messageBox(202226, 202225, ui::MB_OK);
}
