#include "admin/Logicreportglobal.h"

#include "shell/Globrepcatalogue.h"

#include "shell/Controlsaccessor.h"
#include "shell/Logicerrorreport.h"
#include "shell/Logiclingo.h"
#include "shell/Logicnullstate.h"
#include "shell/Numedit.h"
#include "shell/Qvcombobox.h"
#include "shell/Qvtreeview.h"
#include "shell/Utilities.h"
#include "shell/Warningwithsuppressdlg.h"

#include "db/TovoHelpers.h"
#include "db/TovoRecordControl.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"
#include "files/TovoAdminProcessControl.h"
#include "files/TovoGlobRepProcessControl.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoValidDistanceSessionControl.h"
#include "platform/Clock.h"
#include "platform/InstallRoot.h"
#include "ui/AnsiText.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/ListBox.h"
#include "ui/PageControl.h"
#include "ui/Screen.h"
#include "ui/Services.h"
#include "ui/SheetLayout.h"
#include "ui/TabSheet.h"
#include "ui/Win32.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

using ui::SheetLayout;

TControlAccessor& form()
{
    return *ControlAccessor;
}

int charset()
{
    return form().textCharset();
}

QString shown(const char* bytes)
{
    return ui::AnsiText::toQt(bytes, charset());
}

std::string bytesOf(const QString& text)
{
    return ui::AnsiText::fromQt(text, charset());
}

template <int N>
void readField(char (&field)[N], const QString& text)
{
    ui::AnsiText::toField(field, text, charset());
}

// ---------------------------------------------------------------------------------------
// The tab sheets as designed

constexpr int ROW_PITCH = 28;
// The general sheet: the catalogue tree on the left, the options in two columns beside it.
constexpr int OPTION_LABEL = 272;
constexpr int OPTION_INPUT = 412;

int rowTop(int row)
{
    return SheetLayout::TOP + row * ROW_PITCH;
}

QLabel* labelAt(QWidget* parent, const char* name, int left, int row, int width = 136)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(left, rowTop(row) + 3, width, SheetLayout::INPUT_HEIGHT - 4);
    return label;
}

template <class T>
T* placed(QWidget* parent, const char* name, int left, int row, int width)
{
    T* control = new T(parent, name);
    control->setGeometry(left, rowTop(row), width, SheetLayout::INPUT_HEIGHT);
    return control;
}

ui::ComboBox* editableCombo(ui::ComboBox* combo, int maxLength)
{
    // Deleting the text chooses nothing again.
    combo->setComboStyle(ui::ComboStyle::DropDown);
    combo->setMaxLength(maxLength);
    return combo;
}

void notifyClicks(ui::Button* button)
{
    button->OnClick = [](QObject* s) { ControlAccessor->OnCustomButton(s); };
}

void buildGeneralSheet(SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    auto* tree = new TQVTreeView(sheet, "globRepMenuTemplates");
    tree->setGeometry(8, SheetLayout::TOP, OPTION_LABEL - 20, 12 * ROW_PITCH);
    TControlAccessor::makeCustomMenu(tree, true);

    labelAt(sheet, "globRepLabelDistances", OPTION_LABEL, 0);
    for (int i = 0; i < 4; ++i)
        editableCombo(placed<ui::ComboBox>(sheet, QString("globRepComboBoxDist%1").arg(i + 1).toLatin1(),
                                           OPTION_INPUT + i * 82, 0, 76),
                      5);
    labelAt(sheet, "globRepLabelTimeType", OPTION_LABEL, 1);
    placed<ui::ComboBox>(sheet, "globRepComboBoxTimeType", OPTION_INPUT, 1, 240);
    labelAt(sheet, "globRepLabelSplitCat", OPTION_LABEL, 2);
    placed<ui::ComboBox>(sheet, "globRepComboBoxSplitCat", OPTION_INPUT, 2, 240);
    auto* panel = new QFrame(sheet);
    panel->setObjectName("Panel1");
    panel->setGeometry(OPTION_LABEL, rowTop(3), OPTION_INPUT - OPTION_LABEL + 240, SheetLayout::INPUT_HEIGHT);
    labelAt(panel, "globRepLabelOptions", 0, 0)->move(0, 3);
    placed<ui::ComboBox>(panel, "globRepComboBoxOptions", OPTION_INPUT - OPTION_LABEL, 0, 240)
        ->move(OPTION_INPUT - OPTION_LABEL, 0);
    labelAt(sheet, "globRepLabelNationality", OPTION_LABEL, 4);
    editableCombo(placed<ui::ComboBox>(sheet, "globRepComboBoxNationality", OPTION_INPUT, 4, 240), 0);
    labelAt(sheet, "globRepComboBoxIcerinkFilterLabel", OPTION_LABEL, 5);
    editableCombo(placed<ui::ComboBox>(sheet, "globRepComboBoxIcerinkFilter", OPTION_INPUT, 5, 240), 0);
    labelAt(sheet, "globRepLabelMaxTime", OPTION_LABEL, 6);
    placed<ui::Edit>(sheet, "globRepEditMaxTime", OPTION_INPUT, 6, 90)->setMaxLength(11);
    labelAt(sheet, "globRepLabelMaxPoints", OPTION_LABEL, 7);
    auto* points = placed<TNumEdit>(sheet, "globRepEditMaxPoints", OPTION_INPUT, 7, 60);
    points->setMaxLength(6);
    points->SetMaxValue(999);
    labelAt(sheet, "globRepLabelDecimal", OPTION_INPUT + 64, 7, 40)->setText(".000");
    labelAt(sheet, "globRepLabelMaxRecs", OPTION_LABEL, 8);
    auto* records = placed<TNumEdit>(sheet, "globRepEditMaxRecs", OPTION_INPUT, 8, 90);
    records->setMaxLength(6);
    records->SetMaxValue(999999);
    placed<ui::CheckBox>(sheet, "globRepOnlyETTimes", OPTION_LABEL, 9, 380);
    placed<ui::CheckBox>(sheet, "globRepOnlyEuropeanTimes", OPTION_LABEL, 10, 380);
    placed<ui::CheckBox>(sheet, "globRepLimitDateRange", OPTION_LABEL, 11, 136)->OnClick = [](QObject* s) {
        ControlAccessor->OnCustomButton(s);
    };
    int left = OPTION_INPUT;
    for (const char* name : {"globRepEditDateFrom", "globRepEditDateTill"}) {
        auto* date = new QDateEdit(sheet);
        date->setObjectName(name);
        date->setDisplayFormat("d-M-yyyy");
        date->setCalendarPopup(true);
        date->setGeometry(left, rowTop(11), 116, SheetLayout::INPUT_HEIGHT);
        date->setEnabled(false);
        left += 124;
    }
}

void buildAdditionalSheet(SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    constexpr int LABEL = 16, INPUT = 150;
    struct Row {
        const char* label;
        const char* control;
    };
    labelAt(sheet, "globRepLabelFromCat", LABEL, 0);
    editableCombo(placed<TQVComboBox>(sheet, "globRepComboBoxFromCat", INPUT, 0, 70), 3);
    labelAt(sheet, "globRepLabelToCat", LABEL, 1);
    editableCombo(placed<TQVComboBox>(sheet, "globRepComboBoxToCat", INPUT, 1, 70), 3);
    const Row edits[] = {{"globRepLabelFromName", "globRepEditFromName"},
                         {"globRepLabelToName", "globRepEditToName"},
                         {"globRepLabelFromRef", "globRepEditFromRef"},
                         {"globRepLabelToRef", "globRepEditToRef"}};
    int row = 2;
    for (const Row& r : edits) {
        labelAt(sheet, r.label, LABEL, row);
        auto* edit = placed<ui::Edit>(sheet, r.control, INPUT, row, row < 4 ? 200 : 90);
        edit->setMaxLength(row < 4 ? 25 : 7);
        if (row >= 4)
            edit->setCharCase(ui::CharCase::UpperCase);
        ++row;
    }
    labelAt(sheet, "globRepLabelArea", LABEL, 6);
    editableCombo(placed<ui::ComboBox>(sheet, "globRepComboBoxArea", INPUT, 6, 200), 0);
    labelAt(sheet, "globRepLabelRegion", LABEL, 7);
    editableCombo(placed<ui::ComboBox>(sheet, "globRepComboBoxRegion", INPUT, 7, 60), 2)
        ->setCharCase(ui::CharCase::UpperCase);
    labelAt(sheet, "globRepLabelIcerink", LABEL, 8);
    editableCombo(placed<TQVComboBox>(sheet, "globRepComboBoxIcerink", INPUT, 8, 200), 0);
    labelAt(sheet, "globRepLabelClub", LABEL, 9);
    editableCombo(placed<ui::ComboBox>(sheet, "globRepComboBoxClub", INPUT, 9, 200), 0);

    auto* pages = new ui::PageControl(sheet, "globRepPageCtrlCatRink");
    pages->setTabPosition(QTabWidget::West);
    pages->setGeometry(372, SheetLayout::TOP, 380, 11 * ROW_PITCH);
    for (const auto& [page, list] : {std::pair{"globRepTabPageCat", "globRepCheckListSelCat"},
                                     std::pair{"globRepTabPageRink", "globRepCheckListSelRink"}}) {
        auto* tab = new ui::TabSheet(&form(), page);
        auto* check = new ui::ListBox(tab, list);
        check->setCheckable(true);
        check->setGeometry(4, 4, 330, 11 * ROW_PITCH - 12);
    }
}

void buildBatchSheet(SheetLayout& layout)
{
    ui::TabSheet* sheet = layout.sheet();
    layout.row<ui::Edit>(0, "globRepLabelSelNo", "globRepEditSelNo", 80)->setMaxLength(5);
    layout.row<ui::Edit>(1, "globRepLabelSelTo", "globRepEditSelTo", 80)->setMaxLength(5);
    layout.row<ui::Edit>(2, "globRepLabelSelDescr", "globRepEditSelDescr", 420)->setMaxLength(60);
    layout.row<ui::Edit>(3, "globRepLabelDir", "globRepEditDir", 280)->setMaxLength(39);
    layout.row<ui::Edit>(5, "globRepLabelBatchNo", "globRepEditBatchNo", 80)->setMaxLength(5);
    struct Place {
        const char* name;
        int row;
        int column;
    };
    const Place buttons[] = {{"globRepButtonSaveSel", 0, 0},       {"globRepButtonReadSel", 0, 1},
                             {"globRepButtonRunSel", 1, 0},        {"globRepButtonViewList", 4, 0},
                             {"globRepButtonEditList", 4, 1},      {"globRepButtonRunBatch", 5, 0},
                             {"globRepButtonViewBatchList", 6, 0}, {"globRepButtonEditBatchList", 6, 1}};
    for (const Place& p : buttons) {
        auto* button = new ui::Button(sheet, p.name);
        button->setGeometry(SheetLayout::INPUT_LEFT + (p.row == 4 || p.row == 6 ? 0 : 100) + p.column * 166,
                            SheetLayout::TOP + p.row * SheetLayout::ROW_PITCH - 1, 160, 25);
        notifyClicks(button);
    }
}

ui::TabSheet* sheetOf(const char* name, void (*build)(SheetLayout&))
{
    SheetLayout layout(&form(), name);
    if (layout.isNew())
        build(layout);
    return layout.sheet();
}

template <class T>
T* named(const QString& name)
{
    return form().control<T>(name);
}

// The language texts of the labels, boxes and buttons of the page's sheets.
const std::pair<const char*, int> CONTROL_TEXTS[] = {
    {"globRepLabelFromName", 210201},      {"globRepLabelToName", 210202},
    {"globRepLabelFromRef", 210203},       {"globRepLabelToRef", 210204},
    {"globRepLabelFromCat", 210205},       {"globRepLabelToCat", 210206},
    {"globRepLabelDistances", 210207},     {"globRepLabelTimeType", 210208},
    {"globRepLabelClub", 210209},          {"globRepLabelArea", 210302},
    {"globRepLabelRegion", 210303},        {"globRepLabelIcerink", 210304},
    {"globRepLabelMaxTime", 210305},       {"globRepLabelMaxPoints", 210306},
    {"globRepLabelMaxRecs", 210307},       {"globRepLabelSplitCat", 210308},
    {"globRepLabelOptions", 210309},       {"globRepLabelNationality", 210212},
    {"globRepComboBoxIcerinkFilterLabel", 210280},
    {"globRepOnlyETTimes", 210210},        {"globRepOnlyEuropeanTimes", 210211},
    {"globRepLimitDateRange", 210213},
    {"globRepLabelSelNo", 210501},         {"globRepLabelSelDescr", 210502},
    {"globRepLabelSelTo", 210503},         {"globRepLabelDir", 210504},
    {"globRepLabelBatchNo", 210505},
    {"globRepButtonSaveSel", 210521},      {"globRepButtonReadSel", 210522},
    {"globRepButtonRunSel", 210523},       {"globRepButtonViewList", 210524},
    {"globRepButtonEditList", 210525},     {"globRepButtonRunBatch", 210531},
    {"globRepButtonViewBatchList", 210532}, {"globRepButtonEditBatchList", 210533},
};

// Texts of the batch folder's refusal.
constexpr int TEXT_BAD_BATCH_FOLDER = 210506;
constexpr int CAPTION_BATCH = 210500;

// The handle of the item chosen in a combo box filled with a list's rows; "" for none. A
// handle that cannot be read is reported under what.
template <class Control>
void handleOfCombo(Control* control, ui::ComboBox* combo, TovoResultSet* list, char* handle, const char* what)
{
    handle[0] = 0;
    const int item = combo->itemIndex();
    if (item < 0 || !list || !control)
        return;
    int err = 0;
    if (control->getHandle(list, handle, static_cast<int>(combo->itemObject(item)), err)) {
        handle[0] = 0;
        form().errorReport->report("global report", what, 0, err);
    }
}

// Chooses the item of a list row in a combo box filled with a list's rows (-1: none).
void selectRow(ui::ComboBox* combo, int row)
{
    for (int item = 0; item < combo->count(); ++item)
        if (row >= 0 && combo->itemObject(item) == row) {
            combo->setItemIndex(item);
            return;
        }
    combo->setItemIndex(-1);
}

template <class Control>
void selectHandle(Control* control, ui::ComboBox* combo, TovoResultSet* list, const char* handle)
{
    int err = 0;
    int row = -1;
    if (list && control && !handlesEqual(handle, ""))
        row = control->getIndexOfHandle(list, const_cast<char*>(handle), err);
    selectRow(combo, row);
}

// The code before the first blank of a combo box's text (a category shown with its name).
template <int N>
void readCode(char (&field)[N], const ui::ComboBox* combo)
{
    QString text = combo->currentText().trimmed();
    const int blank = text.indexOf(' ');
    readField(field, blank < 0 ? text : text.left(blank));
}

QString number(int value)
{
    return value ? QString::number(value) : QString();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Construction

LogicReportGlobal::LogicReportGlobal()
    : anyRegion(form().isFunctionAllowed(4)),
      anyArea(form().isFunctionAllowed(3)),
      batches(form().isFunctionAllowed(5)),
      engine(form().session ? form().session->globalReport : nullptr),
      globRepTabGeneral(sheetOf("globRepTabGeneral", buildGeneralSheet)),
      globRepTabAdditional(sheetOf("globRepTabAdditional", buildAdditionalSheet)),
      globRepTabBatch(sheetOf("globRepTabBatch", buildBatchSheet))
{
    globRepTabPageCat = named<ui::TabSheet>("globRepTabPageCat");
    globRepTabPageRink = named<ui::TabSheet>("globRepTabPageRink");
    globRepPageCtrlCatRink = named<ui::PageControl>("globRepPageCtrlCatRink");
    globRepMenuTemplates = named<TQVTreeView>("globRepMenuTemplates");
    for (int i = 0; i < 4; ++i)
        globRepComboBoxDist[i] = named<ui::ComboBox>(QString("globRepComboBoxDist%1").arg(i + 1));
    globRepComboBoxTimeType = named<ui::ComboBox>("globRepComboBoxTimeType");
    globRepComboBoxSplitCat = named<ui::ComboBox>("globRepComboBoxSplitCat");
    globRepComboBoxOptions = named<ui::ComboBox>("globRepComboBoxOptions");
    globRepComboBoxNationality = named<ui::ComboBox>("globRepComboBoxNationality");
    globRepComboBoxIcerinkFilter = named<ui::ComboBox>("globRepComboBoxIcerinkFilter");
    globRepEditMaxTime = named<ui::Edit>("globRepEditMaxTime");
    globRepEditMaxPoints = named<TNumEdit>("globRepEditMaxPoints");
    globRepEditMaxRecs = named<TNumEdit>("globRepEditMaxRecs");
    globRepOnlyETTimes = named<ui::CheckBox>("globRepOnlyETTimes");
    globRepOnlyEuropeanTimes = named<ui::CheckBox>("globRepOnlyEuropeanTimes");
    globRepLimitDateRange = named<ui::CheckBox>("globRepLimitDateRange");
    globRepEditDateFrom = named<QDateEdit>("globRepEditDateFrom");
    globRepEditDateTill = named<QDateEdit>("globRepEditDateTill");
    globRepComboBoxFromCat = named<TQVComboBox>("globRepComboBoxFromCat");
    globRepComboBoxToCat = named<TQVComboBox>("globRepComboBoxToCat");
    globRepEditFromName = named<ui::Edit>("globRepEditFromName");
    globRepEditToName = named<ui::Edit>("globRepEditToName");
    globRepEditFromRef = named<ui::Edit>("globRepEditFromRef");
    globRepEditToRef = named<ui::Edit>("globRepEditToRef");
    globRepComboBoxArea = named<ui::ComboBox>("globRepComboBoxArea");
    globRepComboBoxRegion = named<ui::ComboBox>("globRepComboBoxRegion");
    globRepComboBoxIcerink = named<TQVComboBox>("globRepComboBoxIcerink");
    globRepComboBoxClub = named<ui::ComboBox>("globRepComboBoxClub");
    globRepCheckListSelCat = named<ui::ListBox>("globRepCheckListSelCat");
    globRepCheckListSelRink = named<ui::ListBox>("globRepCheckListSelRink");
    globRepEditSelNo = named<ui::Edit>("globRepEditSelNo");
    globRepEditSelTo = named<ui::Edit>("globRepEditSelTo");
    globRepEditSelDescr = named<ui::Edit>("globRepEditSelDescr");
    globRepEditBatchNo = named<ui::Edit>("globRepEditBatchNo");
    globRepEditDir = named<ui::Edit>("globRepEditDir");
    globRepButtonSaveSel = named<ui::Button>("globRepButtonSaveSel");
    globRepButtonReadSel = named<ui::Button>("globRepButtonReadSel");
    globRepButtonRunSel = named<ui::Button>("globRepButtonRunSel");
    globRepButtonViewList = named<ui::Button>("globRepButtonViewList");
    globRepButtonEditList = named<ui::Button>("globRepButtonEditList");
    globRepButtonRunBatch = named<ui::Button>("globRepButtonRunBatch");
    globRepButtonViewBatchList = named<ui::Button>("globRepButtonViewBatchList");
    globRepButtonEditBatchList = named<ui::Button>("globRepButtonEditBatchList");

    // Runs go into a folder of today's date unless the user names another.
    const std::tm day = platform::clock().localNow();
    std::snprintf(selection.batchFolder, sizeof selection.batchFolder, "%04d-%02d-%02d", day.tm_year + 1900,
                  day.tm_mon + 1, day.tm_mday);
}

LogicReportGlobal::~LogicReportGlobal()
{
    releaseLists();
}

void LogicReportGlobal::releaseLists()
{
    TovoSessionControl* session = form().session;
    for (auto [list, count] : {std::pair{&icerinkList, &icerinkCount}, std::pair{&clubList, &clubCount},
                               std::pair{&areaList, &areaCount}, std::pair{&categoryList, &categoryCount},
                               std::pair{&countryList, &countryCount}}) {
        if (*list && session)
            session->destroyResultSet(*list);
        *list = nullptr;
        *count = 0;
    }
}

// ---------------------------------------------------------------------------------------
// Page life

int LogicReportGlobal::activate(int& err)
{
    err = activateSelComp();
    TControlAccessor& f = form();
    catalogueRead = GlobRepCatalogue::read(platform::rootPath("templates2/dir.xls"), catalogue);
    if (!catalogueRead) {
        err = TOVO_ERR_FILE;
        f.errorReport->report("reading template list", "getting template list", 0, err);
        return 1;
    }
    TovoSessionControl* session = f.session;
    if (categoryList)
        session->destroyResultSet(categoryList);
    categoryList = nullptr;
    categoryCount = 0;
    int listErr = 0;
    if (session->category->getList(&categoryList, categoryCount, 0, listErr, nullptr, nullptr)) {
        f.errorReport->report("getting categories", "getting categories", 0, listErr);
        categoryCount = 0;
    }
    globRepEditDateFrom->setDate(dayNumberToDate(session->admin->firstDateInSeason()));
    globRepEditDateTill->setDate(dayNumberToDate(session->admin->lastDateInSeason()));
    if (openPage(err) != 0)
        return 1;
    buildTemplateTree(nullptr);
    applyLanguage();
    f.algStaticText->show();
    return 0;
}

void LogicReportGlobal::deactivate()
{
    TControlAccessor& f = form();
    closePage();
    f.algListBoxSmal->clear();
    f.algListBoxSmal->hide();
    f.algTitleBox->hide();
    catalogue.clear();
    catalogueRead = false;
    releaseLists();
    hideEditButtons();
    releaseCompetitionList();
}

void LogicReportGlobal::restoreRecord()
{
    deactivate();
    int err = 0;
    if (activate(err) != 0)
        form().errorReport->report("global report", "restarting the page", 0, err);
}

bool LogicReportGlobal::showPage(int& err)
{
    err = 0;
    TControlAccessor& f = form();
    TovoSessionControl* session = f.session;
    for (ui::TabSheet* sheet : {globRepTabGeneral, globRepTabAdditional, SelCompTab})
        sheet->setPageControl(f.algTabCtrlData);
    for (ui::TabSheet* sheet : {globRepTabPageCat, globRepTabPageRink})
        sheet->setPageControl(globRepPageCtrlCatRink);
    if (batches)
        globRepTabBatch->setPageControl(f.algTabCtrlData);
    // The page has no navigation list.
    f.algListBoxSmal->hide();

    fillComboFromList(session->club, globRepComboBoxClub, clubList, clubCount, 0, 0, "GlobalReport Club-ComboBox",
                      "", "");
    fillComboFromList(session->area, globRepComboBoxArea, areaList, areaCount, 0, 0, "GlobalReport Area-ComboBox",
                      "", "");
    // The rinks of the own country; both boxes and the check list share one list.
    fillComboFromList(session->icerink, globRepComboBoxIcerink, icerinkList, icerinkCount, 3, 0,
                      "GlobalReport Icerink-ComboBox", "", "");
    fillComboFromList(session->icerink, globRepComboBoxIcerinkFilter, icerinkList, icerinkCount, 3, 0,
                      "GlobalReport Icerink-ComboBoxFilter", "", "");
    fillComboFromList(session->country, globRepComboBoxNationality, countryList, countryCount, 0,
                      f.lingo ? f.lingo->getLanguage() : 0, "GlobalReport Nationality-ComboBox", "", "");
    for (int i = 0; i < 4; ++i)
        fillComboTexts(session->validDistance, globRepComboBoxDist[i], 0, 0,
                       QString("GlobalReport Distance%1-Combobox").arg(i + 1).toLatin1().constData(), "", "");
    fillComboTexts(session->category, globRepComboBoxFromCat, 0, 0, "GlobalReport FromCategory-Combobox", "", "");
    fillComboTexts(session->category, globRepComboBoxToCat, 0, 0, "GlobalReport ToCategory-Combobox", "", "");
    fillComboTexts(session->area, globRepComboBoxRegion, 3, 1, "GlobalReport Region-Combobox", "", "");
    globRepComboBoxIcerink->SetDroppedWidth(275);
    globRepComboBoxFromCat->SetDroppedWidth(205);
    globRepComboBoxToCat->SetDroppedWidth(205);
    fillComboFromLingo(globRepComboBoxTimeType, 210250, 6, 0);
    fillComboFromLingo(globRepComboBoxSplitCat, 210350, 6, 0);
    fillComboFromLingo(globRepComboBoxOptions, 210320, 8, 5);

    for (ui::Edit* edit : {globRepEditFromName, globRepEditToName, globRepEditFromRef, globRepEditToRef,
                           globRepEditMaxTime, static_cast<ui::Edit*>(globRepEditMaxPoints),
                           static_cast<ui::Edit*>(globRepEditMaxRecs)})
        edit->clear();
    globRepComboBoxRegion->setEditText(QString());
    if (batches)
        globRepEditDir->setText(shown(selection.batchFolder));

    fillCompetitionList();
    fillCheckList(globRepCheckListSelCat, categoryList, categoryCount, true);
    fillCheckList(globRepCheckListSelRink, icerinkList, icerinkCount, false);
    for (ui::Button* button : {f.algButtonSave, f.algButtonAbortChanges, f.algButtonRestore})
        button->show();
    f.algTabCtrlData->setActivePage(globRepTabGeneral);
    globRepPageCtrlCatRink->setActivePage(globRepTabPageCat);
    globRepTabGeneral->setFocus();
    return false;
}

void LogicReportGlobal::fillCheckList(ui::ListBox* list, TovoResultSet* set, int count, bool categories)
{
    TovoSessionControl* session = form().session;
    list->beginUpdate();
    list->clear();
    for (int row = 0; row < count && set; ++row) {
        char line[1024] = {};
        int err = 0;
        const bool failed = categories ? session->category->getListInfo(set, line, row, 0, err)
                                       : session->icerink->getListInfo(set, line, row, 0, err);
        // The ticks are read row by row: a row that cannot be read keeps its place.
        if (failed) {
            line[0] = 0;
            form().errorReport->report(categories ? "categories checklist" : "icerink checklist",
                                       categories ? "filling the categories checklist" : "filling the icerink checklist",
                                       0, err);
        }
        list->addItem(shown(line), row);
    }
    list->endUpdate();
}

void LogicReportGlobal::hidePage()
{
    TControlAccessor& f = form();
    for (ui::ComboBox* combo :
         {globRepComboBoxTimeType, globRepComboBoxSplitCat, static_cast<ui::ComboBox*>(globRepComboBoxFromCat),
          static_cast<ui::ComboBox*>(globRepComboBoxToCat), globRepComboBoxDist[0], globRepComboBoxDist[1],
          globRepComboBoxDist[2], globRepComboBoxDist[3], static_cast<ui::ComboBox*>(globRepComboBoxIcerink),
          globRepComboBoxIcerinkFilter, globRepComboBoxArea, globRepComboBoxRegion, globRepComboBoxClub,
          globRepComboBoxNationality, globRepComboBoxOptions})
        combo->clear();
    for (ui::TabSheet* sheet :
         {globRepTabPageCat, globRepTabPageRink, globRepTabGeneral, globRepTabAdditional, globRepTabBatch})
        sheet->setPageControl(nullptr);
    hideSelCompPage();
    f.algButtonSave->hide();
    f.algButtonAbortChanges->hide();
}

void LogicReportGlobal::applyLanguage()
{
    TControlAccessor& f = form();
    f.algStaticText->setText(f.text(9202));
    globRepTabGeneral->setCaption(f.text(210200));
    globRepTabAdditional->setCaption(f.text(210300));
    SelCompTab->setCaption(f.text(210400));
    globRepTabPageCat->setCaption(f.text(210301));
    globRepTabPageRink->setCaption(f.text(210310));
    globRepTabBatch->setCaption(f.text(210500));
    f.applyTexts(CONTROL_TEXTS);
    f.algButtonSave->setText(f.text(901003));
    f.algButtonAbortChanges->setText(f.text(904001));
    f.algButtonRestore->setText(f.text(901002));
    applySelCompLanguage();
}

void LogicReportGlobal::focusFirstField()
{
    TControlAccessor& f = form();
    if (f.algTabCtrlData->activePage() == globRepTabAdditional) {
        globRepComboBoxFromCat->setFocus();
    } else {
        f.algTabCtrlData->setActivePage(globRepTabGeneral);
        globRepMenuTemplates->setFocus();
    }
    onTabSheetChange(f.algTabCtrlData->activePage());
}

const char* LogicReportGlobal::getHelpFile()
{
    const ui::TabSheet* active = form().algTabCtrlData->activePage();
    if (active == SelCompTab)
        return "SelComp.html";
    if (active == globRepTabAdditional)
        return "globalReportOptions.html";
    if (active == globRepTabGeneral)
        return "globalReportLayouts.html";
    if (active == globRepTabBatch)
        return "globalReportBatch.html";
    return getDefaultHelpFile();
}

void LogicReportGlobal::onTabSheetChange(ui::TabSheet* activeSheet)
{
    TControlAccessor& f = form();
    // The batch tab runs with buttons of its own.
    f.algButtonSave->setVisible(activeSheet != globRepTabBatch);
    f.algButtonAbortChanges->show();
    f.algButtonRestore->show();
}

LogicDefaultInteraction* LogicReportGlobal::createCloseState(int& err, bool)
{
    err = 0;
    return new LogicNullState();
}

void LogicReportGlobal::onCustomButton(QObject* sender, bool& switchState)
{
    switchState = false;
    if (sender == globRepLimitDateRange) {
        globRepEditDateFrom->setEnabled(globRepLimitDateRange->isChecked());
        globRepEditDateTill->setEnabled(globRepLimitDateRange->isChecked());
    } else if (sender == globRepButtonSaveSel) {
        saveSelectionClicked();
    } else if (sender == globRepButtonReadSel) {
        readSelectionClicked();
    } else if (sender == globRepButtonRunSel) {
        runSelections(false);
    } else if (sender == globRepButtonRunBatch) {
        runSelections(true);
    } else if (sender == globRepButtonViewList) {
        startBatchScript("listSel");
    } else if (sender == globRepButtonEditList) {
        startBatchScript("editSel");
    } else if (sender == globRepButtonViewBatchList) {
        startBatchScript("listBat");
    } else if (sender == globRepButtonEditBatchList) {
        startBatchScript("editBat");
    }
}

// ---------------------------------------------------------------------------------------
// The catalogue

void LogicReportGlobal::onCustomMenuClick(QObject* sender)
{
    if (sender != globRepMenuTemplates)
        return;
    ui::TreeNode* node = globRepMenuTemplates->selectedNode();
    if (!node || node == markedNode || ui::TreeView::nodeNumber(node) >= HEADING_BASE)
        return;
    const std::string name = bytesOf(ui::TreeView::nodeText(node));
    buildTemplateTree(name.c_str());
}

void LogicReportGlobal::buildTemplateTree(const char* mark)
{
    ui::TreeView* tree = globRepMenuTemplates;
    tree->setReadOnly(false);
    tree->setSelectedNode(nullptr);
    tree->clearNodes();
    markedNode = nullptr;
    ui::TreeNode* heading = nullptr;
    ui::TreeNode* selected = nullptr;
    for (const GlobRepCatalogue::Line& line : GlobRepCatalogue::parse(catalogue)) {
        if (line.heading) {
            heading = tree->addNode(nullptr, shown(line.name.c_str()), HEADING_BASE + line.number + 1);
            continue;
        }
        // Entries before the first heading have no place in the tree.
        if (!heading)
            continue;
        const bool marked = mark && (line.name == mark || line.templatePath == mark);
        QString text = shown(line.name.c_str());
        ui::TreeNode* node = tree->addNode(heading, marked ? "* " + text : text, line.number);
        if (marked)
            selected = node;
    }
    if (selected) {
        tree->setSelectedNode(selected);
        markedNode = selected;
    }
    tree->setReadOnly(true);
    nodeCount = static_cast<int>(tree->nodes().size());
}

bool LogicReportGlobal::getSelectedTemplate(bool messages)
{
    ui::TreeNode* node = globRepMenuTemplates->selectedNode();
    if (!node || ui::TreeView::nodeNumber(node) >= HEADING_BASE) {
        if (messages) {
            form().errorReport->reportUserError(210195, 210196, 0);
            if (node)
                globRepMenuTemplates->setSelectedNode(nullptr);
        }
        return true;
    }
    const int number = ui::TreeView::nodeNumber(node);
    for (const GlobRepCatalogue::Line& line : GlobRepCatalogue::parse(catalogue)) {
        if (line.number != number)
            continue;
        copyField(templatePath, line.templatePath.c_str());
        copyField(outputPath, line.outputPath.c_str());
        copyField(viewerPath, line.viewer.c_str());
        return false;
    }
    form().errorReport->report("template selection", "getting the selected template data", 0, TOVO_ERR_FILE);
    return true;
}

// ---------------------------------------------------------------------------------------
// The selection

bool LogicReportGlobal::buildSelection(bool messages)
{
    TovoSessionControl* session = form().session;
    if (getSelectedTemplate(messages) && messages)
        return true;
    GlobRepInput& s = selection;
    readField(s.fromName, globRepEditFromName->text());
    readField(s.toName, globRepEditToName->text());
    readField(s.fromReference, globRepEditFromRef->text());
    readField(s.toReference, globRepEditToRef->text());
    for (char* number : {s.fromReference, s.toReference})
        if (number[0])
            session->person->formatNatRefNo(number, nullptr);
    readCode(s.fromCategory, globRepComboBoxFromCat);
    readCode(s.toCategory, globRepComboBoxToCat);

    for (int i = 0; i < 4; ++i)
        s.distances[i] = atolInt(bytesOf(globRepComboBoxDist[i]->currentText().left(5)).c_str());
    s.grouping = std::max(globRepComboBoxSplitCat->itemIndex(), 0);
    s.timeType = static_cast<unsigned char>(std::max(globRepComboBoxTimeType->itemIndex(), 0));
    s.optionalField = std::max(globRepComboBoxOptions->itemIndex(), 0);

    handleOfCombo(session->club, globRepComboBoxClub, clubList, s.club, "identifying clubID");
    handleOfCombo(session->area, globRepComboBoxArea, areaList, s.area, "identifying areaID");
    handleOfCombo(session->icerink, globRepComboBoxIcerink, icerinkList, s.rink, "identifying icerinkID");
    handleOfCombo(session->icerink, globRepComboBoxIcerinkFilter, icerinkList, s.raceRink, "identifying icerinkID");
    handleOfCombo(session->country, globRepComboBoxNationality, countryList, s.nationality,
                  "identifying nationalityID");
    readField(s.region, globRepComboBoxRegion->currentText().trimmed());

    // A time that is no race time sets no limit.
    int ms = 0;
    const std::string maxTime = bytesOf(globRepEditMaxTime->text().left(11));
    s.maximumTime = TovoResultSet::char2time(maxTime.c_str(), &ms) ? ms : 0;
    s.maximumPoints = globRepEditMaxPoints->GetValue() * 1000;
    s.maximumCount = globRepEditMaxRecs->GetValue();

    s.electronicOnly = globRepOnlyETTimes->isChecked();
    s.continent = globRepOnlyEuropeanTimes->isChecked() ? 1 : 0;
    s.dateRange = globRepLimitDateRange->isChecked();
    s.fromDay = dateToDayNumber(globRepEditDateFrom->date());
    s.toDay = dateToDayNumber(globRepEditDateTill->date());

    if (batches) {
        selectionNumber = atolInt(bytesOf(globRepEditSelNo->text()).c_str());
        lastSelectionNumber = atolInt(bytesOf(globRepEditSelTo->text()).c_str());
        batchNumber = atolInt(bytesOf(globRepEditBatchNo->text()).c_str());
        readField(selectionDescription, globRepEditSelDescr->text());
        readField(s.batchFolder, globRepEditDir->text().trimmed());
    }

    auto encode = [](ui::ListBox* list, int count, char* code, auto&& call) {
        std::unique_ptr<bool[]> ticked(new bool[static_cast<size_t>(std::max(count, 0)) + 1]());
        for (int item = 0; item < list->count(); ++item) {
            const int row = static_cast<int>(list->itemObject(item));
            if (row >= 0 && row < count)
                ticked[row] = list->checked(item);
        }
        code[0] = 0;
        int err = 0;
        if (count > 0 && call(ticked.get(), err))
            code[0] = 0;
    };
    encode(globRepCheckListSelCat, categoryCount, s.categories, [&](bool* ticked, int& err) {
        return session->category->encodeSelIDs(categoryList, ticked, s.categories, TOVO_GLOBREP_IDLIST_SIZE, err);
    });
    encode(globRepCheckListSelRink, icerinkCount, s.rinks, [&](bool* ticked, int& err) {
        return session->icerink->encodeSelIDs(icerinkList, ticked, s.rinks, TOVO_GLOBREP_IDLIST_SIZE, err);
    });

    if (getSelectedCompetition(s.competition))
        return true;
    if (s.competition[0] && !s.toReference[0])
        copyField(s.toReference, "ZZ99999");
    bool failed = false;
    applyRinkRestrictions(messages, failed);
    return failed;
}

bool LogicReportGlobal::applyRinkRestrictions(bool messages, bool& failed)
{
    failed = false;
    TControlAccessor& f = form();
    GlobRepInput& s = selection;
    if (anyRegion || s.competition[0] || handlesEqual(f.ownIcerinkHandle, ""))
        return false;
    TovoSessionControl* session = f.session;
    char handle[TOVO_HANDLE_SIZE];
    copyField(handle, f.ownIcerinkHandle);
    IcerinkDataRec rink{};
    AreaDataRec area{};
    int err = 0;
    // Without the own area nothing can be held to it: nothing runs then.
    if (session->icerink->getRecordFromHandle(&rink, TOVO_RECORD_TAG_ICERINK, handle, 0, err) ||
        session->area->getRecordFromHandle(&area, rink.irkAreaID, 0, err)) {
        f.errorReport->report("global report", "reading the own icerink and area", 0, err ? err : TOVO_ERR_FILE);
        failed = true;
        return false;
    }
    bool corrected = false;
    bool shownOnce = false;
    if (!anyArea) {
        if (!handlesEqual(s.area, rink.irkAreaID)) {
            corrected = true;
            if (messages) {
                ui::messageBox(QString("%1 [%2]").arg(f.text(8305), shown(area.areAreaCode)), f.text(8303),
                               ui::MB_OK | ui::MB_ICONWARNING);
                shownOnce = true;
            }
        }
        copyField(s.area, rink.irkAreaID);
    }
    if (std::strcmp(s.region, area.areRegionCode) != 0) {
        corrected = true;
        if (messages && !shownOnce && !f.reportWarningSuppressed) {
            TWarningWithSuppressDialog dialog(&f);
            dialog.setWindowTitle(f.text(8303));
            dialog.WarningMessageLabel->setText(f.text(8304) + ": " + shown(area.areRegionCode));
            dialog.SuppressCheckBox->setText(f.text(8327));
            if (dialog.ShowModal() == ui::mrOk && dialog.SuppressCheckBox->isChecked())
                f.reportWarningSuppressed = true;
        }
        copyField(s.region, area.areRegionCode);
    }
    return corrected;
}

void LogicReportGlobal::setTextPointers()
{
    LogicLingo* lingo = form().lingo;
    auto text = [lingo](int id) { return std::string(lingo ? lingo->getText(id) : ""); };
    groupingText_ = text(210370 + selection.grouping);
    timeTypeText_ = text(210270 + selection.timeType);
    optFieldText_ = text(210320 + selection.optionalField);
    selection.groupingText = groupingText_.data();
    selection.timeTypeText = timeTypeText_.data();
    selection.optionalFieldText = optFieldText_.data();
}

void LogicReportGlobal::saveRecord()
{
    if (!buildSelection(true) && engine) {
        setTextPointers();
        const ui::Cursor before = ui::Screen::cursor();
        ui::Screen::setCursor(ui::Cursor::AppStart);
        int err = 0;
        const bool failed = engine->report(templatePath, viewerPath, outputPath, &selection, &err);
        ui::Screen::setCursor(before);
        if (failed)
            showFailedReport(err);
    }
    focusFirstField();
}

void LogicReportGlobal::showFailedReport(int err)
{
    QString text;
    if (err == 2001)
        text = QString("Report failed, cannot open template %1").arg(shown(templatePath));
    else if (err == 2002)
        text = QString("Report failed, cannot create output file %1 (locked?)").arg(shown(outputPath));
    else
        text = "Report failed, check logfiles and current selection";
    ui::messageBox(text, "error", ui::MB_OK | ui::MB_ICONERROR);
}

void LogicReportGlobal::showSelection()
{
    TovoSessionControl* session = form().session;
    GlobRepInput& s = selection;
    buildTemplateTree(templatePath);
    globRepEditFromName->setText(shown(s.fromName));
    globRepEditToName->setText(shown(s.toName));
    globRepEditFromRef->setText(shown(s.fromReference));
    globRepEditToRef->setText(shown(s.toReference));
    globRepComboBoxFromCat->setEditText(shown(s.fromCategory));
    globRepComboBoxToCat->setEditText(shown(s.toCategory));
    for (int i = 0; i < 4; ++i)
        globRepComboBoxDist[i]->setEditText(number(s.distances[i]));
    globRepComboBoxSplitCat->setItemIndex(s.grouping);
    globRepComboBoxTimeType->setItemIndex(s.timeType);
    globRepComboBoxOptions->setItemIndex(s.optionalField);

    selectHandle(session->club, globRepComboBoxClub, clubList, s.club);
    selectHandle(session->area, globRepComboBoxArea, areaList, s.area);
    selectHandle(session->icerink, globRepComboBoxIcerink, icerinkList, s.rink);
    selectHandle(session->country, globRepComboBoxNationality, countryList, s.nationality);

    globRepComboBoxRegion->setEditText(shown(s.region));
    char time[32] = {};
    if (s.maximumTime > 0)
        TovoResultSet::time2char(s.maximumTime, time, 0);
    globRepEditMaxTime->setText(time);
    globRepEditMaxPoints->SetValue(s.maximumPoints / 1000);
    globRepEditMaxRecs->SetValue(s.maximumCount);

    auto decode = [](ui::ListBox* list, int count, auto&& call) {
        const size_t rows = static_cast<size_t>(std::max(count, 0)) + 1;
        std::unique_ptr<bool[]> ticked(new bool[rows]());
        int err = 0;
        if (count > 0 && call(ticked.get(), err))
            std::fill(ticked.get(), ticked.get() + rows, false);
        for (int item = 0; item < list->count(); ++item) {
            const int row = static_cast<int>(list->itemObject(item));
            list->setChecked(item, row >= 0 && row < count && ticked[row]);
        }
    };
    decode(globRepCheckListSelCat, categoryCount, [&](bool* ticked, int& err) {
        return session->category->decodeSelIDs(categoryList, ticked, s.categories, TOVO_GLOBREP_IDLIST_SIZE, err);
    });
    decode(globRepCheckListSelRink, icerinkCount, [&](bool* ticked, int& err) {
        return session->icerink->decodeSelIDs(icerinkList, ticked, s.rinks, TOVO_GLOBREP_IDLIST_SIZE, err);
    });
    selCompListBox->setItemIndex(-1);
    globRepEditSelDescr->setText(shown(selectionDescription));

    globRepOnlyETTimes->setChecked(s.electronicOnly);
    globRepOnlyEuropeanTimes->setChecked(s.continent > 0);
    globRepLimitDateRange->setChecked(s.dateRange);
    globRepEditDateFrom->setEnabled(s.dateRange);
    globRepEditDateTill->setEnabled(s.dateRange);
    globRepEditDateFrom->setDate(dayNumberToDate(s.fromDay));
    globRepEditDateTill->setDate(dayNumberToDate(s.toDay));
}

// ---------------------------------------------------------------------------------------
// Stored selections and batches

void LogicReportGlobal::saveSelectionClicked()
{
    if (!buildSelection(true) && engine) {
        const ui::Cursor before = ui::Screen::cursor();
        ui::Screen::setCursor(ui::Cursor::AppStart);
        int err = 0;
        int number = selectionNumber;
        const bool failed = engine->saveSelection(templatePath, viewerPath, outputPath, number, selectionDescription,
                                                  &selection, err);
        ui::Screen::setCursor(before);
        if (failed)
            ui::messageBox("Cannot save selection (readonly?)", "error", ui::MB_OK | ui::MB_ICONERROR);
    }
    focusFirstField();
}

void LogicReportGlobal::readSelectionClicked()
{
    buildSelection(false);
    if (selectionNumber > 0 && engine) {
        const ui::Cursor before = ui::Screen::cursor();
        ui::Screen::setCursor(ui::Cursor::AppStart);
        engine->readSelection(templatePath, viewerPath, outputPath, selectionNumber, selectionDescription,
                              &selection);
        ui::Screen::setCursor(before);
        showSelection();
    }
    focusFirstField();
}

bool LogicReportGlobal::batchFolderAllowed(const char* folder)
{
    const std::string text = folder ? folder : "";
    if (text.empty())
        return true;
    if (text[0] == '/' || text[0] == '\\' || (text.size() > 1 && text[1] == ':'))
        return false;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = text.find_first_of("/\\", at);
        if (text.substr(at, end == std::string::npos ? std::string::npos : end - at) == "..")
            return false;
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return true;
}

void LogicReportGlobal::runSelections(bool batch)
{
    TControlAccessor& f = form();
    buildSelection(false);
    if ((batch ? batchNumber : selectionNumber) < 1 || !engine)
        return;
    // The folder names a place inside the reports folder, never one outside it.
    if (!batchFolderAllowed(selection.batchFolder)) {
        messageBox(TEXT_BAD_BATCH_FOLDER, CAPTION_BATCH, ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    const ui::Cursor before = ui::Screen::cursor();
    ui::Screen::setCursor(ui::Cursor::AppStart);
    selection.currentSelection = -1;
    const int last = std::max(lastSelectionNumber, selectionNumber);
    if (!selection.batchFolder[0])
        copyField(selection.batchFolder, "Tmp");
    int number = selectionNumber;
    int err = 0;
    bool messages = true;
    auto step = [&] {
        return batch ? engine->reportBatch(templatePath, viewerPath, outputPath, batchNumber, number,
                                           selectionDescription, &selection)
                     : engine->reportSelection(templatePath, viewerPath, outputPath, number, last,
                                               selectionDescription, &selection, err);
    };
    while (step()) {
        bool failed = false;
        // The first correction of a run is told; the later ones are made silently.
        if (applyRinkRestrictions(messages, failed))
            messages = false;
        if (failed)
            break;
        setTextPointers();
        globRepEditSelNo->setText(QString::number(number));
        globRepEditSelDescr->setText(shown(selectionDescription));
        ui::Screen::repaintNow(&f);
    }
    ui::Screen::setCursor(before);
    showSelection();
    messageBox(batch ? 8308 : 8306, batch ? 8309 : 8307, ui::MB_OK);
}

void LogicReportGlobal::startBatchScript(const char* name)
{
    const std::string script = platform::rootPath(std::string("batch/") + name);
    const platform::ProcessResult started = ui::Services::processes().start({script}, false);
    if (!started.started)
        form().errorReport->report("global report", ("starting the script " + script).c_str(), 0,
                                   started.error ? started.error : ENOENT);
}
