#include "competition/Logiccompetitoredit.h"

#include "competition/Logictimescompetitoredit.h"
#include "shell/Importerrordialog.h"
#include "shell/Logicerrorreport.h"
#include "shell/Logiclistcombobox.h"
#include "shell/Qvcombobox.h"
#include "shell/Qvstringgrid.h"
#include "shell/Utilities.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/TovoInstanceInfo.h"
#include "db/TovoSessionControl.h"
#include "files/TovoAdminProcessControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoTransponderSessionControl.h"
#include "ui/BusyCursor.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/PageControl.h"
#include "ui/Screen.h"
#include "ui/Services.h"
#include "ui/SheetLayout.h"
#include "ui/TabSheet.h"
#include "ui/Win32.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

constexpr int PERSON_LINE_SIZE = 256;
constexpr int GROUP_LINE_SIZE = 512;
constexpr int MAX_DISTANCES = 256;
// Texts of this page beyond the numbered ones of its description.
constexpr int TEXT_TRIGGER_NOT_NUMBER = 201345;
constexpr int TEXT_EXPORT_FAILED = 201346;
constexpr int TEXT_TIME_UNREAD = 201347;
constexpr int TEXT_FILE_UNREAD = 201348;

// A file name ending in ".xml" in any case names an XML file.
bool isXmlName(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return end == ".xml";
}

const LogicPageBase::PageForm COMPETITOR_PAGE = {
    .sheetName = "cptrTabGeneral",
    .firstInput = "cptrComboBoxPersID",
    .listContext = "Competitors Listbox",
    .listInfoKind = 0,
    .helpFile = "CompetitorEdit.html",
    .titleStored = 9105,
    .titleNew = 9105,
    .sheetCaption = 201300,
    .titleBox = 201307,
    .saveTitle = "Competitor data",
    .saveNewText = "saving new Competitor data",
    .saveText = "saving Competitor data",
    .switchTitle = "switching Competitor",
    .switchRefusedText = "switching between Competitors",
    .switchReadText = "getting other Competitor",
    .savesUnasked = true,
    .titleNamesCompetition = true,
};

inline constexpr ComboListForm CLUB_FORM{0, 0, "Competitor Club-ComboBox", ComboItems::RowIndex};
inline constexpr ComboListForm CATEGORY_FORM{0, 0, "Competitor Category-ComboBox", ComboItems::RowIndex};
inline constexpr ComboListForm COUNTRY_FORM{0, 0, "Country Country-ComboBox", ComboItems::RowIndex};
using ClubCombo = LogicListComboBox<TovoClubSessionControl, &TovoSessionControl::club, CLUB_FORM>;
using CategoryCombo = LogicListComboBox<TovoCategorySessionControl, &TovoSessionControl::category, CATEGORY_FORM>;
using CountryCombo = LogicListComboBox<TovoCountrySessionControl, &TovoSessionControl::country, COUNTRY_FORM>;

TControlAccessor& form()
{
    return *ControlAccessor;
}

TovoSessionControl& lib()
{
    return *ControlAccessor->session;
}

void completed(QObject* sender)
{
    ControlAccessor->OnEditCompleted(sender);
}

void custom(QObject* sender)
{
    ControlAccessor->OnCustomButton(sender);
}

void keyPress(QObject* sender, char& key)
{
    ControlAccessor->OnCustomKeyPress(sender, key);
}

void reportFailure(const char* title, const char* text, int phase, int err)
{
    ControlAccessor->errorReport->report(title, text, phase, err);
}

std::string bytesOf(const QString& text)
{
    return ui::AnsiText::fromQt(text, form().textCharset());
}

std::string field(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

template <size_t N>
std::string field(const char (&text)[N])
{
    return field(text, N);
}

template <class T>
T* place(QWidget* sheet, const char* name, int x, int y, int w, int h = ui::SheetLayout::INPUT_HEIGHT)
{
    T* control;
    if constexpr (std::is_same_v<T, QLabel>) {
        control = new QLabel(sheet);
        control->setObjectName(name);
    } else {
        control = new T(sheet, name);
    }
    control->setGeometry(x, y, w, h);
    return control;
}

QLabel* label(QWidget* sheet, const char* name, int x, int y, int w)
{
    auto* l = new QLabel(sheet);
    l->setObjectName(name);
    l->setGeometry(x, y + 3, w, 19);
    return l;
}

int rowY(int row)
{
    return ui::SheetLayout::TOP + row * ui::SheetLayout::ROW_PITCH;
}

void buildGeneral(ui::SheetLayout& layout)
{
    QWidget* sheet = layout.sheet();
    auto* person = layout.row<TQVComboBox>(0, "cptrLabelCompNo", "cptrComboBoxPersID", 380);
    person->setComboStyle(ui::ComboStyle::DropDown);
    // No completion: the typed text is a number or the mask of the list.
    person->AutoComplete = false;
    person->setCompleter(nullptr);
    person->SetDroppedWidth(460);
    person->OnExit = completed;
    person->OnSelect = completed;
    person->OnKeyPress = keyPress;
    person->OnDropDown = [](QObject*) { if (ControlAccessor->currentState) ControlAccessor->currentState->onF11Key(); };
    auto* startNo = layout.row<TNumEdit>(1, "cptrLabelStartNo", "cptrEditStartNo", 60);
    startNo->setMaxLength(4);
    startNo->SetMinValue(1);
    startNo->SetMaxValue(999);
    startNo->OnExit = completed;
    auto* category = layout.row<TQVComboBox>(2, "cptrLabelCat", "cptrComboBoxCategory", 200);
    category->setComboStyle(ui::ComboStyle::DropDownList);
    category->setCharCase(ui::CharCase::UpperCase);
    category->SetDroppedWidth(190);
    category->OnSelect = completed;
    category->OnExit = completed;
    layout.row<TQVComboBox>(3, "cptrLabelClub", "cptrComboBoxClub", 200)->setComboStyle(ui::ComboStyle::DropDownList);
    layout.row<TQVComboBox>(4, "cptrLabelCountry", "cptrComboBoxCountry", 200)
        ->setComboStyle(ui::ComboStyle::DropDownList);
    auto* klass = layout.row<TNumEdit>(5, "cptrLabelClass", "cptrEditClass", 60);
    klass->setMaxLength(2);
    klass->SetMinValue(0);
    klass->SetMaxValue(99);
    klass->OnExit = completed;
    layout.label(6, "cptrLabelGroup");
    auto* title = label(sheet, "cptrTitleGrpBox", ui::SheetLayout::INPUT_LEFT, rowY(6), 300);
    (void)title;
    // The group list and the draw-group grid over its right end fit below the class.
    constexpr int LIST_HEIGHT = 100;
    auto* groups = place<ui::ListBox>(sheet, "cptrListBoxGroup", ui::SheetLayout::INPUT_LEFT, rowY(7), 560, LIST_HEIGHT);
    groups->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    groups->OnClick = [](QObject* s) { ControlAccessor->OnCustomDoubleClick(s); };
    groups->OnKeyPress = keyPress;
    auto* grid = place<TQVStringGrid>(sheet, "cptrStringGridDrawGroup", ui::SheetLayout::INPUT_LEFT + 330, rowY(7), 230,
                                      LIST_HEIGHT);
    grid->setEditing(true);
    grid->setColCount(3);
    grid->setFixedCols(1);
    grid->setFixedRows(1);
    grid->setDefaultColWidth(80);
    grid->setDefaultRowHeight(20);
    grid->setColWidths(2, 30);
    grid->setAlwaysShowEditor(true);
    grid->OnSelectCell = [](QObject* s, int c, int r, bool& can) { ControlAccessor->OnCustomSelectCell(s, c, r, can); };
    auto* drawCheck = place<ui::CheckBox>(sheet, "CptrCheckBoxDrawingGroups", ui::SheetLayout::INPUT_LEFT + 330, rowY(6), 200);
    drawCheck->OnClick = custom;
    auto* info = label(sheet, "cptrLabelInfo", ui::SheetLayout::INPUT_LEFT + 80, rowY(1), 480);
    info->setStyleSheet("color: red; font-weight: bold;");
    auto* races = place<ui::Label>(sheet, "cptrLabelRitCount", ui::SheetLayout::INPUT_LEFT + 230, rowY(2) + 3, 150, 19);
    races->setOnClick(custom);
    auto* times = place<ui::Label>(sheet, "cptrLabelHasTimes", ui::SheetLayout::INPUT_LEFT + 230, rowY(3) + 3, 150, 19);
    times->setOnClick(custom);
}

void buildExtra(ui::SheetLayout& layout)
{
    QWidget* sheet = layout.sheet();
    auto* sets = place<QLabel>(sheet, "cptrExtraGroupBoxTransponders", 16, rowY(0), 300);
    sets->setStyleSheet("font-weight: bold;");
    for (int i = 0; i < TOVO_MAX_COMPETITOR_SETS; ++i) {
        const std::string name = "cptrLabelSet" + std::to_string(i + 1);
        const std::string combo = "cptrComboBoxTransponderSet" + std::to_string(i + 1);
        label(sheet, name.c_str(), 16, rowY(i + 1), 140);
        auto* c = place<ui::ComboBox>(sheet, combo.c_str(), 160, rowY(i + 1), 120);
        c->setComboStyle(ui::ComboStyle::DropDownList);
        c->OnDropDown = [](QObject* s) { ControlAccessor->cptrComboBoxTransponderSetDropDown(s); };
    }
    label(sheet, "cptrLabelTriggerCount", 16, rowY(5), 140);
    auto* trigger = place<ui::Edit>(sheet, "cptrEditTriggerCount", 160, rowY(5), 60);
    trigger->setMaxLength(4);
    trigger->setText("1");
    place<ui::Button>(sheet, "SetAllButton", 230, rowY(5), 120)->OnClick = custom;
    label(sheet, "cptrLabelTransponderCount", 16, rowY(6), 140);
    place<ui::Edit>(sheet, "SetCountEdit", 160, rowY(6), 60)->setText("1");
    label(sheet, "fromLabel", 16, rowY(7), 140);
    auto* from = place<ui::ComboBox>(sheet, "transponderFromCombo", 160, rowY(7), 120);
    from->setComboStyle(ui::ComboStyle::DropDownList);
    label(sheet, "toLabel", 16, rowY(8), 140);
    auto* to = place<ui::ComboBox>(sheet, "transponderToCombo", 160, rowY(8), 120);
    to->setComboStyle(ui::ComboStyle::DropDownList);
    place<ui::Button>(sheet, "AutoDistributeButton", 160, rowY(9), 120)->OnClick = custom;

    constexpr int RIGHT = 400;
    place<QLabel>(sheet, "cptrExtraGroupBoxImportExport", RIGHT, rowY(0), 300)->setStyleSheet("font-weight: bold;");
    place<ui::Button>(sheet, "cptrExtraButtonImport", RIGHT, rowY(1), 120)->OnClick = custom;
    place<ui::Button>(sheet, "cptrExtraButtonExport", RIGHT + 130, rowY(1), 120)->OnClick = custom;
    place<QLabel>(sheet, "cptrExtraGroupBoxRenumber", RIGHT, rowY(3), 300)->setStyleSheet("font-weight: bold;");
    const std::tuple<const char*, const char*, int, int> edits[] = {
        {"cptrExtraLabelFrom", "cptrExtraEditFrom", 5, 1000},
        {"cptrExtraLabelTo", "cptrExtraEditTo", 5, 1000},
        {"cptrExtraLabelInterval", "cptrExtraEditInterval", 3, 25}};
    int row = 4;
    for (const auto& [l, e, length, max] : edits) {
        label(sheet, l, RIGHT, rowY(row), 120);
        auto* edit = place<TNumEdit>(sheet, e, RIGHT + 130, rowY(row), 60);
        edit->setMaxLength(length);
        edit->SetMinValue(1);
        edit->SetMaxValue(max);
        edit->SetValue(1);
        ++row;
    }
    place<ui::Button>(sheet, "cptrExtraButtonRenumber", RIGHT + 130, rowY(row), 120)->OnClick = custom;
}

void buildTeam(ui::SheetLayout& layout)
{
    QWidget* sheet = layout.sheet();
    label(sheet, "cptrTeamMembersGroupBox", 16, rowY(0), 300)->setStyleSheet("font-weight: bold;");
    label(sheet, "cptrSelectTeamMemberLabel", 16, rowY(1), 300);
    for (int i = 0; i < LogicCompetitorEdit::TEAM_MEMBERS; ++i) {
        const std::string name = "cptrMember" + std::to_string(i + 1) + "CheckBox";
        place<ui::CheckBox>(sheet, name.c_str(), 40, rowY(i + 2), 400)->OnClick = custom;
    }
}

void buildQuickTimes(ui::SheetLayout& layout)
{
    QWidget* sheet = layout.sheet();
    auto* grid = place<ui::StringGrid>(sheet, "cptrQuicktimeGrid", 16, rowY(0), 640, 250);
    grid->setEditing(true);
    grid->setColCount(2);
    grid->setFixedRows(0);
    grid->setFixedCols(1);
    grid->setColWidths(0, 475);
    grid->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    place<ui::CheckBox>(sheet, "cptrQuickTimeCheckBoxEnableEdit", 16, rowY(9), 200)->OnClick = custom;
    auto* set = place<ui::Button>(sheet, "cptrQuicktimeButtonSetTime", 240, rowY(9), 140);
    set->OnClick = custom;
    set->setEnabled(false);
}

} // namespace

LogicCompetitorEdit::LogicCompetitorEdit()
    : LogicEditPage(COMPETITOR_PAGE, ControlAccessor->session->competitor)
{
    TovoSessionControl& s = lib();
    copyField(competitionHandle, form().currentCompetitionHandle);
    readFailureEndsActivation = false;
    useSheet(buildGeneral);
    useExtraSheet("cptrTabExtra", buildExtra, 201311);
    useExtraSheet("cptrTeamMemberTab", buildTeam, 201357);
    int type = 0, err = 0;
    s.competition->getType(&type, competitionHandle, err);
    quickTimesEnabled = type == 5;
    if (quickTimesEnabled)
        useExtraSheet("cptrTabQuickTime", buildQuickTimes, 201322);

    // The own rink's code is the prefix of a number typed with digits only.
    TovoInstanceInfoStruct info{};
    char rinkCode[16] = {};
    s.admin->getDatabaseInfo(&info, rinkCode, err);
    if (std::strcmp(rinkCode, "PRIMARY") != 0)
        natRefNoPrefix = std::string(rinkCode).substr(0, 2);

    personCombo = control<TQVComboBox>("cptrComboBoxPersID");
    startNoEdit = control<TNumEdit>("cptrEditStartNo");
    classEdit = control<TNumEdit>("cptrEditClass");
    categoryCombo = control<ui::ComboBox>("cptrComboBoxCategory");
    clubCombo = control<ui::ComboBox>("cptrComboBoxClub");
    countryCombo = control<ui::ComboBox>("cptrComboBoxCountry");
    groupList = control<ui::ListBox>("cptrListBoxGroup");
    infoLabel = control<QLabel>("cptrLabelInfo");
    ritCountLabel = control<ui::Label>("cptrLabelRitCount");
    hasTimesLabel = control<ui::Label>("cptrLabelHasTimes");
    for (int i = 0; i < TEAM_MEMBERS; ++i)
        memberBoxes[i] = control<ui::CheckBox>(QString("cptrMember%1CheckBox").arg(i + 1));
    drawGroupGrid = control<TQVStringGrid>("cptrStringGridDrawGroup");
    drawGroupCheck = control<ui::CheckBox>("CptrCheckBoxDrawingGroups");
    for (int i = 0; i < TOVO_MAX_COMPETITOR_SETS; ++i)
        setCombos[i] = control<ui::ComboBox>(QString("cptrComboBoxTransponderSet%1").arg(i + 1));
    triggerEdit = control<ui::Edit>("cptrEditTriggerCount");
    setCountEdit = control<ui::Edit>("SetCountEdit");
    fromCombo = control<ui::ComboBox>("transponderFromCombo");
    toCombo = control<ui::ComboBox>("transponderToCombo");
    setAllButton = control<ui::Button>("SetAllButton");
    distributeButton = control<ui::Button>("AutoDistributeButton");
    importButton = control<ui::Button>("cptrExtraButtonImport");
    exportButton = control<ui::Button>("cptrExtraButtonExport");
    renumberButton = control<ui::Button>("cptrExtraButtonRenumber");
    renumberFrom = control<TNumEdit>("cptrExtraEditFrom");
    renumberTo = control<TNumEdit>("cptrExtraEditTo");
    renumberInterval = control<TNumEdit>("cptrExtraEditInterval");
    if (quickTimesEnabled) {
        quickTimeGrid = control<ui::StringGrid>("cptrQuicktimeGrid");
        quickTimeEnable = control<ui::CheckBox>("cptrQuickTimeCheckBoxEnableEdit");
        quickTimeSet = control<ui::Button>("cptrQuicktimeButtonSetTime");
    }
    showDrawGroupGrid(false);

    for (const auto& [name, id] : std::initializer_list<std::pair<const char*, int>>{
             {"cptrLabelCompNo", 201301}, {"cptrLabelStartNo", 201302}, {"cptrLabelCat", 201303},
             {"cptrLabelClub", 201304}, {"cptrLabelClass", 201305}, {"cptrLabelGroup", 201306},
             {"cptrLabelCountry", 201325}, {"cptrTitleGrpBox", 201308}, {"cptrLabelHasTimes", 201309},
             {"cptrSelectTeamMemberLabel", 201358}, {"cptrTeamMembersGroupBox", 201359},
             {"CptrCheckBoxDrawingGroups", 201326}, {"cptrExtraGroupBoxTransponders", 201330},
             {"cptrLabelSet1", 201331}, {"cptrLabelSet2", 201332}, {"cptrLabelSet3", 201333},
             {"cptrLabelSet4", 201334}, {"cptrLabelTriggerCount", 201329}, {"SetAllButton", 201338},
             {"cptrLabelTransponderCount", 201335}, {"fromLabel", 201336}, {"toLabel", 201337},
             {"AutoDistributeButton", 201339}, {"cptrExtraGroupBoxImportExport", 201312},
             {"cptrExtraButtonImport", 201313}, {"cptrExtraButtonExport", 201314},
             {"cptrExtraGroupBoxRenumber", 201315}, {"cptrExtraLabelFrom", 201316}, {"cptrExtraLabelTo", 201317},
             {"cptrExtraLabelInterval", 201318}, {"cptrExtraButtonRenumber", 201319}})
        addText(control<QWidget>(name), id);
    if (quickTimesEnabled) {
        addText(quickTimeEnable, 201323);
        addText(quickTimeSet, 201324);
    }

    // The whole record is one field: the person is set by its look-up, the rest read back in
    // the order the controls depend on.
    fields.push_back({[this] { showFields(); }, [this] { readFields(); }, [this] { return fieldsDiffer(); }});
    // No person: nothing is stored, and the record stays changed.
    checks.push_back({[this] { return !record.cptPersonID[0]; }, 0});
    checks.push_back({[this] { return !validPerson(); }, 0});
    checks.push_back({[this] {
                          int e = 0;
                          if (record.cptStartNumber == storedRecord.cptStartNumber ||
                              !lib().competitor->nrExists(competitionHandle, record.cptStartNumber, e))
                              return false;
                          messageBox(201381, 201381, ui::MB_OK | ui::MB_ICONWARNING);
                          focusOn(startNoEdit);
                          return true;
                      },
                      0});
    checks.push_back({[this] {
                          if (record.cptGroupID[0])
                              return false;
                          return messageBox(201354, 201353, ui::MB_YESNO | ui::MB_DEFBUTTON2) != ui::IDYES;
                      },
                      0});
    checks.push_back({[this] {
                          checkTriggerCount();
                          return false;
                      },
                      0});

    store.initNew = [this] { initNewCompetitor(); };
    store.readRow = [this](int row, int& e) { return readRow(row, e); };
    store.modify = [this](int row, int& e) { return lib().competitor->modifyRecord(listSet, &record, row, 0, e); };
    store.remove = [this](int row, int& e) { return lib().competitor->deleteRecord(listSet, row, e); };
    createInOwnersList(lib().competitor, competitionHandle);
    keysByHandle(lib().competitor);
}

LogicCompetitorEdit::~LogicCompetitorEdit()
{
    releaseCombos();
    releaseList(personListSet, personListCount);
    releaseList(groupListSet, groupListCount);
    releaseList(distanceListSet, distanceListCount);
    transponderSets.clear();
    transponderUse.clear();
}

// ---------------------------------------------------------------------------------------
// Virtual operations

bool LogicCompetitorEdit::isDataChanged()
{
    if (pageActive)
        readFields();
    return fieldsDiffer();
}

int LogicCompetitorEdit::activate(int& err)
{
    if (quickTimesEnabled)
        fillQuickTimeDistances();
    loadPersonList();
    const int result = LogicEditPage::activate(err);
    if (result == 0)
        pageActive = true;
    return result;
}

int LogicCompetitorEdit::rowToOpen()
{
    int err = 0;
    const int row = lib().competitor->getIndexOfHandle(listSet, form().currentCompetitorHandle, err);
    return row >= 0 ? row : 0;
}

void LogicCompetitorEdit::deactivate()
{
    pageActive = false;
    LogicEditPage::deactivate();
    releaseList(personListSet, personListCount);
    releaseList(groupListSet, groupListCount);
    groupListCategory = "void";
}

void LogicCompetitorEdit::suspend()
{
    pageActive = false;
    closePage();
}

void LogicCompetitorEdit::resume()
{
    refillKeepingShown();
    int err = 0;
    if (openPage(err) == 0) {
        form().algTitleBox->show();
        form().algStaticText->show();
    }
    pageActive = true;
    if (isNewRecord && record.cptPersonID[0]) {
        // The new person becomes a competitor at once, with its club and category.
        saveRecord();
    }
    personCombo->setFocus();
}

void LogicCompetitorEdit::takeNestlingResult(int kind, const char* data)
{
    if (kind != 0 || !data)
        return;
    copyField(record.cptPersonID, data);
    // The person's club, category, country and class, as a person chosen in the combo gives.
    int err = 0;
    personAccepted = !lib().person->getPersonCompetitorData(record, record.cptPersonID, err);
    personSuspended = err == 1009;
    lastPersonText.clear();
    char line[PERSON_LINE_SIZE] = {};
    if (!lib().person->getListInfoFromHandle(record.cptPersonID, line, 0, err))
        lastPersonText = field(line);
}

void LogicCompetitorEdit::onF11Key()
{
    std::string mask = bytesOf(personCombo->currentText()).substr(0, 15);
    if (lib().person->isNatRefNo(mask.data())) {
        char number[16] = {};
        copyField(number, mask.c_str());
        number[7] = 0;
        lib().person->formatNatRefNo(number, natRefNoPrefix.data());
        if (!bytesOf(personCombo->currentText()).starts_with(number))
            personCombo->setEditText(shownText(number));
        mask = std::string(number).substr(0, 2);
    }
    personMask = mask;
    fillPersonCombo();
}

void LogicCompetitorEdit::addRecord()
{
    LogicEditPage::addRecord();
    if (!isNewRecord)
        return;
    form().algTabCtrlData->setActivePage(sheet);
    personCombo->show();
    personCombo->setFocus();
}

const char* LogicCompetitorEdit::getHelpFile()
{
    const ui::TabSheet* active = form().algTabCtrlData->activePage();
    const QString name = active ? active->objectName() : QString();
    if (name == "cptrTabGeneral")
        return "CompetitorEdit.html";
    if (name == "cptrTabExtra")
        return "CompetitorExtra.html";
    if (name == "cptrTabQuickTime")
        return "CompetitorQuickTimes.html";
    if (name == "cptrTeamMemberTab")
        return "CompetitorTeamSelection.html";
    return getDefaultHelpFile();
}

void LogicCompetitorEdit::hidePage()
{
    LogicEditPage::hidePage();
    // The next page finds Delete as the frame leaves it.
    form().algButtonDelete->setEnabled(true);
}

void LogicCompetitorEdit::onEditCompleted(QObject* sender)
{
    if (!pageActive)
        return;
    if (sender == personCombo || sender == personCombo->lineEdit()) {
        lookupPerson();
    } else if (sender == startNoEdit) {
        record.cptStartNumber = startNoEdit->text().isEmpty() ? 0 : startNoEdit->GetValue();
        int err = 0;
        hintCode = record.cptStartNumber == storedRecord.cptStartNumber ||
                           !lib().competitor->nrExists(competitionHandle, record.cptStartNumber, err)
                       ? HINT_NONE
                       : HINT_NUMBER_TAKEN;
        showHint();
    } else if (sender == categoryCombo) {
        if (categoryCombo->itemIndex() >= 0 && categoryBox) {
            categoryBox->getSelectedHandle(record.cptCategoryID, sizeof record.cptCategoryID);
            if (field(record.cptCategoryID) != groupListCategory)
                fillGroupList();
        }
    } else if (sender == classEdit) {
        record.cptClass = classEdit->text().isEmpty() ? 0 : classEdit->GetValue();
        if (record.cptClass != groupListClass)
            fillGroupList();
    }
}

void LogicCompetitorEdit::onCustomListChoice(ui::ListBox* list, int)
{
    if (list != groupList)
        return;
    autoGroupItem_ = -1;
    const int row = selectedGroupRow();
    if (row < 0)
        return;
    readDrawGroupGrid();
    DistanceDataRecShort distances[MAX_DISTANCES] = {};
    int count = 0, err = 0;
    if (lib().group->getGroupDistanceRecords(distances, count, groupListSet, row, err, MAX_DISTANCES))
        count = 0;
    fillDrawGroupGrid(distances, count);
}

void LogicCompetitorEdit::onCustomButton(QObject* sender, bool& switchState)
{
    switchState = false;
    if (sender == ritCountLabel || sender == hasTimesLabel) {
        switchState = !isNewRecord && listIndex >= 0;
    } else if (sender == drawGroupCheck) {
        showDrawGroupGrid(drawGroupCheck->isChecked());
    } else if (quickTimesEnabled && sender == quickTimeEnable) {
        quickTimeSet->setEnabled(quickTimeEnable->isChecked());
    } else if (quickTimesEnabled && sender == quickTimeSet) {
        applyQuickTimes();
    } else if (sender == setAllButton) {
        setTriggerCountForAll();
    } else if (sender == distributeButton) {
        distributeTransponders();
    } else if (sender == importButton) {
        importCompetitors();
    } else if (sender == exportButton) {
        exportCompetitors();
    } else if (sender == renumberButton) {
        renumberCompetitors();
    } else {
        for (ui::ComboBox* combo : setCombos)
            if (sender == combo)
                fillSetCombo(combo);
        for (int i = 0; i < TEAM_MEMBERS; ++i) {
            if (sender != memberBoxes[i] || !memberBoxes[i]->isChecked())
                continue;
            const int ticked = int(std::count_if(std::begin(memberBoxes), std::end(memberBoxes),
                                                 [](ui::CheckBox* b) { return b->isChecked(); }));
            if (ticked > RIDING_MEMBERS) {
                messageBox(8335, 8335, ui::MB_OK | ui::MB_ICONSTOP);
                memberBoxes[i]->setChecked(false);
            }
        }
    }
}

void LogicCompetitorEdit::onCustomKeyPress(QObject* sender, char& key)
{
    if (sender == personCombo || sender == personCombo->lineEdit()) {
        QLineEdit* edit = personCombo->lineEdit();
        if (key == '?') {
            key = 0;
            // Adding a person here is the person page's own business: it needs the same
            // right as adding one from the menu.
            int err = 0;
            if (form().isMenuIdAllowed(1008))
                if (LogicDefaultInteraction* person = createMenuState(1008, err))
                    form().startNestling(person);
            return;
        }
        // A digit behind the two letters of the number, not in their place.
        if (key >= '0' && key <= '9' && edit && edit->selectionStart() == 0 && edit->selectedText().size() == 2) {
            edit->setCursorPosition(2);
            return;
        }
        if (key != 13)
            return;
        std::string typed = bytesOf(personCombo->currentText());
        if (lib().person->isNatRefNo(typed.data())) {
            groupList->setFocus();
            return;
        }
        key = 0;
        if (!personCombo->droppedDown())
            personCombo->showPopup();
        ui::Screen::setCursor(ui::Cursor::Default);
    } else if (sender == groupList) {
        if (key >= '0' && key <= '9') {
            char handle[80] = {};
            int err = 0;
            if (!lib().group->getHandleFromNr(handle, key - '0', competitionHandle, err) &&
                lib().group->getIndexOfHandle(groupListSet, handle, err) >= 0) {
                copyField(record.cptGroupID, handle);
                fillGroupList();
            }
            key = 0;
        } else if (key == 13) {
            (isNewRecord ? form().algButtonAdd : form().algButtonSave)->setFocus();
        }
    }
}

void LogicCompetitorEdit::onCustomSelectCell(QObject* sender, int, int row, bool& canSelect)
{
    if (sender == drawGroupGrid)
        canSelect = row >= 1;
}

LogicDefaultInteraction* LogicCompetitorEdit::createButtonState(QObject*, int& err)
{
    err = 0;
    char handle[80] = {};
    if (listIndex < 0 || lib().competitor->getHandle(listSet, handle, listIndex, err))
        return nullptr;
    return new LogicTimesCompetitorEdit(handle, "");
}

// ---------------------------------------------------------------------------------------
// The page's steps

void LogicCompetitorEdit::makeCombos()
{
    TovoSessionControl* s = form().session;
    clubBox = std::make_unique<ClubCombo>(clubCombo, s);
    categoryBox = std::make_unique<CategoryCombo>(categoryCombo, s);
    countryBox = std::make_unique<CountryCombo>(countryCombo, s);
    loadTransponderSets();
    fillFromToCombos();
}

void LogicCompetitorEdit::releaseCombos()
{
    clubBox.reset();
    categoryBox.reset();
    countryBox.reset();
}

void LogicCompetitorEdit::fillLanguageItems()
{
    drawGroupNames.clear();
    for (int id : {201464, 201460, 201461, 201462, 201463})
        drawGroupNames << form().text(id);
    TQVColumnProp* names = drawGroupGrid->GetItemProp(1);
    names->EditStyle = ui::esPickList;
    names->PickList = &drawGroupNames;
    names->ReadOnly = true;
    drawGroupGrid->setCells(0, 0, form().text(201327));
    drawGroupGrid->setCells(1, 0, form().text(201328));
    drawGroupGrid->setCells(2, 0, "pref");
    showHint();
}

void LogicCompetitorEdit::recordShown()
{
    ritCountLabel->setVisible(raceCount >= 1);
    ritCountLabel->setText(QString("%1 %2").arg(raceCount).arg(form().text(201310)));
    hasTimesLabel->setVisible(timesEnteredCount >= 1);
    // The person of a competitor with results cannot change.
    personCombo->setEnabled(timesEnteredCount == 0);
    fillGroupList();
    form().algButtonDelete->setEnabled(!isNewRecord && timesEnteredCount == 0);
    renumberFrom->SetValue(record.cptStartNumber);
    renumberTo->SetValue(record.cptStartNumber);
    if (quickTimesEnabled)
        fillQuickTimes();
}

bool LogicCompetitorEdit::acceptStore()
{
    lastTriggerCount = record.cptTriggerCount;
    lastSetCount = int(std::count_if(std::begin(record.transponderIDs), std::end(record.transponderIDs),
                                     [](const char* h) { return h[0] != 0; }));
    return true;
}

void LogicCompetitorEdit::recordStored(bool, const std::string&)
{
    natRefNoPrefix = typedPrefix;
}

// ---------------------------------------------------------------------------------------
// Loading and showing

void LogicCompetitorEdit::initNewCompetitor()
{
    record = CompetitorDataRec{};
    lib().competitor->initNewDataRec(&record, competitionHandle);
    // The group of the competitor with the highest start number.
    CompetitorDataRec last{};
    int err = 0;
    if (listCount > 0 && !lib().competitor->getRecord(listSet, &last, listCount - 1, 0, err))
        copyField(record.cptGroupID, last.cptGroupID);
    raceCount = timesEnteredCount = 0;
    personAccepted = false;
    personSuspended = false;
    countTransponderUse();
    giveFreeSets();
}

bool LogicCompetitorEdit::readRow(int row, int& err)
{
    char handle[80] = {};
    if (lib().competitor->getHandle(listSet, handle, row, err) ||
        lib().competitor->getRecord(listSet, &record, row, 0, err))
        return true;
    copyField(form().currentCompetitorHandle, handle);
    personAccepted = true;
    personSuspended = false;
    raceCount = timesEnteredCount = 0;
    int statErr = 0;
    lib().competitor->getRitStatistics(listSet, row, &raceCount, &timesEnteredCount, statErr);
    countTransponderUse();
    lastTriggerCount = record.cptTriggerCount;
    lastSetCount = int(std::count_if(std::begin(record.transponderIDs), std::end(record.transponderIDs),
                                     [](const char* h) { return h[0] != 0; }));
    hintCode = HINT_NONE;
    showHint();
    return false;
}

void LogicCompetitorEdit::showFields()
{
    int err = 0;
    std::string line;
    if (!record.cptPersonID[0]) {
        line = natRefNoPrefix;
        showTeamMembers("");
    } else {
        char text[PERSON_LINE_SIZE] = {};
        if (!lib().person->getListInfoFromHandle(record.cptPersonID, text, 0, err))
            line = field(text);
        char members[500] = {};
        if (lib().person->getTeamMembersFromHandle(members, record.cptPersonID, 0, err))
            members[0] = 0;
        showTeamMembers(field(members));
    }
    personCombo->setItemIndex(-1);
    personCombo->setEditText(shownText(line));
    // The whole line: a later completion with the same person reads nothing again.
    lastPersonText = bytesOf(personCombo->currentText());
    startNoEdit->SetValue(record.cptStartNumber);
    classEdit->SetValue(record.cptClass);
    if (clubBox)
        clubBox->selectHandle(record.cptClubID);
    if (countryBox)
        countryBox->selectHandle(record.cptCountryID);
    if (categoryBox)
        categoryBox->selectHandle(record.cptCategoryID);
    showSets();
    triggerEdit->setText(QString::number(record.cptTriggerCount));
}

void LogicCompetitorEdit::readFields()
{
    const std::string typed = bytesOf(personCombo->currentText()).substr(0, 7);
    if (record.cptPersonID[0])
        typedPrefix = typed.substr(0, 2);
    int err = 0;
    if (categoryBox && categoryCombo->itemIndex() >= 0)
        categoryBox->getSelectedHandle(record.cptCategoryID, sizeof record.cptCategoryID);
    if (!startNoEdit->text().isEmpty() && startNoEdit->text() != QString::number(record.cptStartNumber))
        record.cptStartNumber = startNoEdit->GetValue();
    if (clubBox && clubCombo->itemIndex() >= 0)
        clubBox->getSelectedHandle(record.cptClubID, sizeof record.cptClubID);
    if (countryBox && countryCombo->itemIndex() >= 0)
        countryBox->getSelectedHandle(record.cptCountryID, sizeof record.cptCountryID);
    if (classEdit->text() != QString::number(record.cptClass))
        record.cptClass = classEdit->text().isEmpty() ? 0 : classEdit->GetValue();
    // The row the fill marked for a record without person is no choice: such a record stays
    // unchanged until a person is chosen.
    const bool marked = autoGroupItem_ >= 0 && groupList->itemIndex() == autoGroupItem_ && !record.cptPersonID[0];
    const int groupRow = marked ? -1 : selectedGroupRow();
    if (groupRow >= 0) {
        char handle[80] = {};
        if (lib().group->getHandle(groupListSet, handle, groupRow, err))
            reportFailure("editing competitors", "identifying groupID", 4, err);
        else
            copyField(record.cptGroupID, handle);
    }
    readSets();
    if (record.cptPersonID[0]) {
        for (int i = 0; i < TEAM_MEMBERS; ++i)
            record.cptTeamSelection[i] = memberBoxes[i]->isChecked() ? '1' : '0';
        record.cptTeamSelection[TEAM_MEMBERS] = 0;
        int count = 0;
        // A text that is no number keeps the count (the check of the save catches it).
        if (wholeNumber(triggerEdit->text(), count))
            record.cptTriggerCount = count;
    }
    readDrawGroupGrid();
}

bool LogicCompetitorEdit::fieldsDiffer() const
{
    const CompetitorDataRec& a = record;
    const CompetitorDataRec& b = storedRecord;
    if (a.cptStartNumber != b.cptStartNumber || a.cptClass != b.cptClass || a.cptTriggerCount != b.cptTriggerCount)
        return true;
    if (field(a.cptClubID) != field(b.cptClubID) || field(a.cptCategoryID) != field(b.cptCategoryID) ||
        field(a.cptPersonID) != field(b.cptPersonID) || field(a.cptDrawGroup) != field(b.cptDrawGroup) ||
        field(a.cptDrawRankings) != field(b.cptDrawRankings))
        return true;
    // An empty team selection and one of zeros are the same: none rides.
    auto team = [](const char* t) {
        std::string s = field(t, 7);
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        return s;
    };
    if (team(a.cptTeamSelection) != team(b.cptTeamSelection))
        return true;
    if (!handlesEqual(field(a.cptGroupID).c_str(), field(b.cptGroupID).c_str()) ||
        !handlesEqual(field(a.cptCountryID).c_str(), field(b.cptCountryID).c_str()))
        return true;
    for (int i = 0; i < TOVO_MAX_COMPETITOR_SETS; ++i)
        if (field(a.transponderIDs[i]) != field(b.transponderIDs[i]))
            return true;
    return false;
}

bool LogicCompetitorEdit::validPerson()
{
    if (field(record.cptPersonID) == field(storedRecord.cptPersonID))
        return true;
    int err = 0;
    int text = 0;
    if (lib().competitor->personExists(competitionHandle, record.cptPersonID, err))
        text = 201384;
    else if (!personAccepted)
        text = personSuspended ? 201386 : 201385;
    if (text == 0)
        return true;
    messageBox(text, text, ui::MB_OK | ui::MB_ICONWARNING);
    focusOn(personCombo);
    return false;
}

void LogicCompetitorEdit::focusOn(QWidget* fieldControl)
{
    for (QWidget* w = fieldControl; w; w = w->parentWidget())
        if (auto* tab = qobject_cast<ui::TabSheet*>(w)) {
            form().algTabCtrlData->setActivePage(tab);
            break;
        }
    fieldControl->setFocus();
}

// ---------------------------------------------------------------------------------------
// The person

void LogicCompetitorEdit::loadPersonList()
{
    releaseList(personListSet, personListCount);
    char none1[1] = "", none2[1] = "";
    int err = 0;
    lib().person->getList(&personListSet, personListCount, 1, err, none1, none2);
    if (err != 0)
        reportFailure("Person selection", "accessing the Database", 0, err);
    if (!personListSet)
        personListCount = 0;
    lastPersonMask = "void";
}

void LogicCompetitorEdit::fillPersonCombo()
{
    if (personMask == lastPersonMask)
        return;
    lastPersonMask = personMask;
    std::string mask = personMask;
    const bool letters = mask.size() == 2;
    for (char& c : mask)
        c = upperCaseTable[static_cast<unsigned char>(c)];
    const QString typed = personCombo->currentText();
    personCombo->beginUpdate();
    personCombo->clear();
    QStringList texts;
    std::vector<qintptr> rows;
    for (int row = 0; row < personListCount; ++row) {
        char line[PERSON_LINE_SIZE] = {};
        int err = 0;
        if (lib().person->getListInfo(personListSet, line, row, 0, err)) {
            reportFailure("Person selection combobox", "filling the Person combobox", 0, err);
            continue;
        }
        std::string upper = line;
        for (char& c : upper)
            c = upperCaseTable[static_cast<unsigned char>(c)];
        const bool matches = mask.empty() || (letters ? upper.compare(0, 2, mask) == 0 : upper.find(mask) != std::string::npos);
        if (matches) {
            texts << shownText(line);
            rows.push_back(row);
        }
    }
    personCombo->addItems(texts, rows);
    personCombo->setItemIndex(-1);
    personCombo->setEditText(typed);
    personCombo->endUpdate();
}

void LogicCompetitorEdit::lookupPerson()
{
    TovoPersonSessionControl* persons = lib().person;
    const QString shown = personCombo->currentText();
    const int item = personCombo->itemIndex();
    const bool chosen = item >= 0 && personCombo->itemText(item) == shown;
    std::string line;
    int err = 0;
    char handle[80] = {};
    bool found = false;
    if (!chosen) {
        char number[16] = {};
        copyField(number, bytesOf(shown).substr(0, 7).c_str());
        persons->formatNatRefNo(number, natRefNoPrefix.data());
        if (persons->getHandleFromNatRefNo(handle, number, err)) {
            form().flashWarning();
            hintCode = shown.isEmpty() ? HINT_EMPTY : HINT_NO_PERSON;
            record.cptPersonID[0] = 0;
            line = number;
        } else {
            found = true;
        }
    } else {
        found = !persons->getHandle(personListSet, handle, int(personCombo->itemObject(item)), err);
    }
    if (found) {
        copyField(record.cptPersonID, handle);
        char text[PERSON_LINE_SIZE] = {};
        if (!persons->getListInfoFromHandle(record.cptPersonID, text, 0, err)) {
            line = field(text);
            personCombo->setEditText(shownText(line));
            if (line != lastPersonText && record.cptPersonID[0]) {
                if (persons->getPersonCompetitorData(record, record.cptPersonID, err)) {
                    personAccepted = false;
                    form().flashWarning();
                    if (err == 1008) {
                        hintCode = HINT_NOT_RENEWED;
                    } else if (err == 1009) {
                        hintCode = HINT_SUSPENDED;
                        personSuspended = true;
                    } else {
                        reportFailure("editing competitors", "getting person data", 1, err);
                    }
                } else {
                    personAccepted = true;
                    personSuspended = false;
                }
                fillGroupList();
                showFields();
                if (field(record.cptPersonID) != field(storedRecord.cptPersonID) &&
                    lib().competitor->personExists(competitionHandle, record.cptPersonID, err))
                    hintCode = HINT_ALREADY_COMPETITOR;
            }
        }
    }
    lastPersonText = line;
    showHint();
}

void LogicCompetitorEdit::showHint()
{
    infoLabel->setText(hintCode >= HINT_NUMBER_TAKEN && hintCode <= HINT_SUSPENDED
                           ? form().text(201380 + hintCode)
                           : QString());
    infoLabel->repaint();
    hintCode = HINT_NONE;
}

void LogicCompetitorEdit::showTeamMembers(const std::string& text)
{
    std::string rest = text;
    for (int i = 1; i <= TEAM_MEMBERS; ++i) {
        std::string handle;
        const size_t semi = rest.find(';');
        if (semi != std::string::npos) {
            handle = rest.substr(0, semi);
            rest = rest.substr(semi + 1);
        }
        QString name;
        if (!handle.empty()) {
            PersonDataRec person{};
            int err = 0;
            if (!lib().person->getRecordFromHandle(&person, handle.data(), 0, err))
                name = shownText(field(person.prsFirstName) + " " + field(person.prsPreFix) + " " +
                                 field(person.prsLastName));
        }
        setMemberCheckBox(i, name);
    }
}

void LogicCompetitorEdit::setMemberCheckBox(int member, const QString& name)
{
    ui::CheckBox* box = memberBoxes[member - 1];
    const QSignalBlocker quiet(box);
    if (name.isEmpty()) {
        box->setText("-");
        box->setChecked(false);
        box->setEnabled(false);
        return;
    }
    box->setText(name);
    box->setChecked(record.cptTeamSelection[member - 1] == '1');
    box->setEnabled(true);
}

void LogicCompetitorEdit::fillGroupList()
{
    if (!drawGroupGrid->isVisibleTo(sheet) && record.cptDrawGroup[0])
        showDrawGroupGrid(true);
    const std::string category = field(record.cptCategoryID);
    if (!groupListSet || category != groupListCategory || record.cptClass != groupListClass) {
        releaseList(groupListSet, groupListCount);
        int err = 0;
        lib().group->getListForCategory(&groupListSet, groupListCount, competitionHandle, record.cptCategoryID,
                                        record.cptClass, err);
        if (err != 0) {
            reportFailure("Groups selection box", "accessing the Database", 1, err);
            return;
        }
        if (!groupListSet)
            groupListCount = 0;
        groupListCategory = category;
        groupListClass = record.cptClass;
    }
    int err = 0;
    const int own = record.cptGroupID[0] ? lib().group->getIndexOfHandle(groupListSet, record.cptGroupID, err) : -1;
    groupList->beginUpdate();
    groupList->clear();
    std::vector<std::vector<DistanceDataRecShort>> distances(size_t(std::max(groupListCount, 0)));
    int ownItem = -1;
    for (int row = 0; row < groupListCount; ++row) {
        char line[GROUP_LINE_SIZE] = {};
        DistanceDataRecShort d[TOVO_MAX_COMPETITION_DISTANCES] = {};
        int count = 0;
        if (lib().group->getListInfo(groupListSet, line, row, 0, err, d, count)) {
            reportFailure("Groups selection box", "filling the Groups selection box", 2, err);
            continue;
        }
        distances[size_t(row)].assign(d, d + std::clamp(count, 0, TOVO_MAX_COMPETITION_DISTANCES));
        const int added = groupList->addItem(shownText(std::string(row == own ? "*" : " ") + " " + line), row);
        if (row == own)
            ownItem = added;
    }
    groupList->endUpdate();
    const int item = ownItem >= 0 ? ownItem : (groupList->count() > 0 ? 0 : -1);
    groupList->setItemIndex(item);
    // A first row marked only to show its distances is no choice of the user's.
    autoGroupItem_ = ownItem >= 0 ? -1 : item;
    if (item < 0) {
        fillDrawGroupGrid(nullptr, 0);
        return;
    }
    const auto& ds = distances[size_t(groupList->itemObject(item))];
    fillDrawGroupGrid(ds.data(), int(ds.size()));
}

int LogicCompetitorEdit::selectedGroupRow() const
{
    for (int i = 0; i < groupList->count(); ++i)
        if (groupList->selected(i)) {
            const qintptr row = groupList->itemObject(i);
            return row >= 0 && row < groupListCount ? int(row) : -1;
        }
    return -1;
}

// ---------------------------------------------------------------------------------------
// Drawing groups and quick times

void LogicCompetitorEdit::showDrawGroupGrid(bool visible)
{
    drawGroupGrid->setVisible(visible);
    const QSignalBlocker quiet(drawGroupCheck);
    drawGroupCheck->setChecked(visible);
}

void LogicCompetitorEdit::fillDrawGroupGrid(const DistanceDataRecShort* distances, int count)
{
    int groups[MAX_DISTANCES] = {}, prefs[MAX_DISTANCES] = {};
    int decoded = 0;
    lib().competitor->decodeDrawingGroups(&record, groups, prefs, decoded);
    if (count <= 0) {
        // No rows are read back from the grid then: nothing carries over to the next competitor.
        showDrawGroupGrid(false);
        drawGroupRows_ = 0;
        drawGroupGrid->setRowCount(2);
        for (int c = 0; c < 3; ++c)
            drawGroupGrid->setCells(c, 1, QString());
        return;
    }
    // The record holds 25 positions; further distances are not offered.
    count = std::min(count, TOVO_MAX_DRAW_POSITIONS);
    drawGroupRows_ = count;
    drawGroupGrid->setRowCount(count + 1);
    for (int i = 0; i < count; ++i) {
        drawGroupGrid->setCells(0, i + 1, QString("%1(%2)").arg(distances[i].distance).arg(distances[i].distanceNumber));
        const int g = std::clamp(groups[i], 0, DRAW_GROUP_COUNT - 1);
        drawGroupGrid->setCells(1, i + 1, g < drawGroupNames.size() ? drawGroupNames[g] : QString());
        drawGroupGrid->setCells(2, i + 1, prefs[i] > 0 ? QString::number(prefs[i]) : QString());
    }
}

void LogicCompetitorEdit::readDrawGroupGrid()
{
    int groups[MAX_DISTANCES] = {}, prefs[MAX_DISTANCES] = {};
    const int rows = std::min(drawGroupRows_, drawGroupGrid->rowCount() - 1);
    for (int i = 0; i < rows; ++i) {
        groups[i] = std::max(0, int(drawGroupNames.indexOf(drawGroupGrid->cells(1, i + 1))));
        bool ok = false;
        const int p = drawGroupGrid->cells(2, i + 1).trimmed().toInt(&ok);
        // A preference is one letter: above 25 is held at 25.
        prefs[i] = ok ? std::clamp(p, 0, MAX_PREFERENCE) : 0;
    }
    if (rows <= 0) {
        // The grid holds no rows of the competitor: its fields stay as they are.
        return;
    }
    lib().competitor->encodeDrawingGroups(&record, groups, prefs, std::max(rows, 0));
}

void LogicCompetitorEdit::fillQuickTimeDistances()
{
    releaseList(distanceListSet, distanceListCount);
    int err = 0;
    char none[1] = "";
    lib().distance->getList(&distanceListSet, distanceListCount, 0, err, competitionHandle, none);
    if (!distanceListSet)
        distanceListCount = 0;
    quickTimeGrid->setColWidths(0, 475);
    quickTimeGrid->setRowCount(std::max(distanceListCount, 1));
    for (int row = 0; row < distanceListCount; ++row) {
        char line[TOVO_DISTANCE_LINE_SIZE] = {};
        lib().distance->getListInfo(distanceListSet, line, row, 1, err);
        line[sizeof line - 1] = 0;
        quickTimeGrid->setCells(0, row, shownText(line));
        quickTimeGrid->setCells(1, row, QString());
    }
    shownQuickTimes_.assign(size_t(distanceListCount), QString());
}

void LogicCompetitorEdit::fillQuickTimes()
{
    const std::string competitor = shownHandle();
    shownQuickTimes_.assign(size_t(distanceListCount), QString());
    for (int row = 0; row < distanceListCount; ++row) {
        QString text;
        char distance[80] = {}, heat[80] = {};
        int err = 0;
        if (!competitor.empty() && !lib().distance->getHandle(distanceListSet, distance, row, err) &&
            !lib().heats->getHandleFromDistanceCompetitor(heat, distance, const_cast<char*>(competitor.c_str()), err)) {
            RitDataRec rec{};
            if (!lib().heats->getRecordFromHandle(&rec, heat, 0, err)) {
                if (rec.crtTimeProfile == 0) {
                    text = "__";
                } else if (rec.crtTimeValid == 0) {
                    char t[TOVO_RACE_TIME_SIZE] = {};
                    TovoResultSet::time2char(rec.crtFinalTime, t, 0);
                    text = QString::fromLatin1(t);
                } else {
                    text = QString::fromLatin1(lib().heats->getRitAttrStr(&rec, false));
                }
            }
        }
        quickTimeGrid->setCells(1, row, text);
        shownQuickTimes_[size_t(row)] = text;
    }
}

void LogicCompetitorEdit::applyQuickTimes()
{
    // The save of a pending change must not refill the grid with what is stored.
    quickTimesEnabled = false;
    int err = 0;
    const bool stay = checkUnsavedChanges(err);
    quickTimesEnabled = true;
    if (stay || listIndex < 0 || isNewRecord)
        return;
    std::string competitor = shownHandle();
    if (competitor.empty())
        return;
    bool unread = false;
    for (int row = 0; row < distanceListCount && row < int(shownQuickTimes_.size()); ++row) {
        const QString text = quickTimeGrid->cells(1, row).trimmed();
        // Rows the user left as shown keep their heat as it is (codes, thousandths).
        if (text == shownQuickTimes_[size_t(row)].trimmed())
            continue;
        signed char profile = 0, valid = 0;
        int time = 0;
        if (text.isEmpty() || text.startsWith('-') || text.startsWith('_')) {
        } else if (text.startsWith('D') || text.startsWith('d')) {
            profile = 1;
            valid = 3;
        } else {
            int ms = 0;
            const bool letters = std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isLetter(); });
            if (letters || !TovoResultSet::char2time(bytesOf(text).c_str(), &ms)) {
                // A text that is no time changes nothing on its distance.
                unread = true;
                continue;
            }
            if (ms != 0) {
                profile = 1;
                time = ms;
            }
        }
        char distance[80] = {}, heat[80] = {};
        if (lib().distance->getHandle(distanceListSet, distance, row, err))
            continue;
        if (!lib().heats->getHandleFromDistanceCompetitor(heat, distance, competitor.data(), err)) {
            RitDataRec rec{};
            if (lib().heats->getRecordFromHandle(&rec, heat, 0, err))
                continue;
            if (rec.crtTimeProfile == profile && rec.crtTimeValid == valid && rec.crtFinalTime == time)
                continue;
            rec.crtTimeProfile = profile;
            rec.crtTimeValid = valid;
            rec.crtFinalTime = time;
            lib().heats->modifyRecord(heat, &rec, 0, err);
        } else if (!text.isEmpty()) {
            RitDataRec rec{};
            copyField(rec.crtDistanceID, distance);
            copyField(rec.crtCompetitorID, competitor.c_str());
            rec.crtTimeProfile = profile;
            rec.crtTimeValid = valid;
            rec.crtFinalTime = time;
            rec.crtETMode = TOVO_ET_MODE_OF_DISTANCE;
            rec.crtTrack = ui::Services::random().next() % 10 < 5 ? TRACK_OUTER : TRACK_INNER;
            if (lib().heats->getNewPairNo(&rec.crtPairNr, distance, ENUM_TRACK(rec.crtTrack), err))
                continue;
            char created[80] = {};
            lib().heats->createNewRecord(created, &rec, competitionHandle, 0, err);
        }
    }
    fillQuickTimes();
    if (unread)
        messageBox(TEXT_TIME_UNREAD, 8002, ui::MB_OK | ui::MB_ICONWARNING);
}

// ---------------------------------------------------------------------------------------
// Transponder sets

void LogicCompetitorEdit::loadTransponderSets()
{
    transponderSets.clear();
    TovoResultSet* set = nullptr;
    int count = 0, err = 0;
    char none1[1] = "", none2[1] = "";
    lib().transponders->getList(&set, count, 2, err, none1, none2);
    for (int row = 0; set && row < count; ++row) {
        TransponderDataRec rec{};
        char handle[80] = {};
        if (lib().transponders->getRecord(set, &rec, row, 0, err) ||
            lib().transponders->getHandle(set, handle, row, err) || !rec.trnStatus)
            continue;
        transponderSets.emplace_back(field(handle), field(rec.trnSetName));
    }
    if (set)
        lib().destroyResultSet(set);
}

void LogicCompetitorEdit::countTransponderUse()
{
    transponderUse.clear();
    TovoResultSet* set = nullptr;
    int count = 0, err = 0;
    char none[1] = "";
    // One list of every competitor's sets; the rows are read from it without further queries.
    lib().competitor->getList(&set, count, 7, err, competitionHandle, none);
    for (int row = 0; set && row < count; ++row)
        for (int i = 0; i < TOVO_MAX_COMPETITOR_SETS; ++i) {
            char handle[80] = {};
            if (!lib().competitor->getTransponderHandleFromSet(set, row, i, err, handle) && handle[0])
                ++transponderUse[field(handle)];
        }
    if (set)
        lib().destroyResultSet(set);
    for (const auto& h : record.transponderIDs)
        if (h[0]) {
            auto it = transponderUse.find(field(h));
            if (it != transponderUse.end() && it->second > 0)
                --it->second;
        }
}

void LogicCompetitorEdit::giveFreeSets()
{
    const bool anyInUse =
        std::any_of(transponderUse.begin(), transponderUse.end(), [](const auto& u) { return u.second > 0; });
    if (!anyInUse)
        return;
    record.cptTriggerCount = lastTriggerCount;
    int given = 0;
    for (const auto& [handle, name] : transponderSets) {
        if (given >= lastSetCount || given >= TOVO_MAX_COMPETITOR_SETS)
            break;
        auto it = transponderUse.find(handle);
        if (it != transponderUse.end() && it->second > 0)
            continue;
        copyField(record.transponderIDs[given++], handle.c_str());
    }
}

void LogicCompetitorEdit::showSets()
{
    for (int i = 0; i < TOVO_MAX_COMPETITOR_SETS; ++i) {
        ui::ComboBox* combo = setCombos[i];
        combo->clear();
        const std::string handle = field(record.transponderIDs[i]);
        if (handle.empty())
            continue;
        QString name = QString("?%1?").arg(QString::fromStdString(handle));
        for (const auto& [h, n] : transponderSets)
            if (h == handle)
                name = shownText(n);
        combo->addItem(name);
        combo->setItemIndex(0);
    }
}

void LogicCompetitorEdit::readSets()
{
    for (int i = 0; i < TOVO_MAX_COMPETITOR_SETS; ++i) {
        record.transponderIDs[i][0] = 0;
        const std::string text = bytesOf(setCombos[i]->currentText());
        if (text.empty())
            continue;
        for (const auto& [h, n] : transponderSets)
            if (n == text) {
                copyField(record.transponderIDs[i], h.c_str());
                break;
            }
    }
}

void LogicCompetitorEdit::fillSetCombo(ui::ComboBox* combo)
{
    const QString noted = combo->currentText();
    std::vector<QString> others;
    for (ui::ComboBox* c : setCombos)
        if (c != combo && !c->currentText().isEmpty())
            others.push_back(c->currentText());
    combo->beginUpdate();
    combo->clear();
    combo->addItem(QString());
    int select = 0;
    std::vector<QString> held;
    for (const auto& [handle, name] : transponderSets) {
        const QString shown = shownText(name);
        auto it = transponderUse.find(handle);
        const bool usedElsewhere = (it != transponderUse.end() && it->second > 0) ||
                                   std::find(others.begin(), others.end(), shown) != others.end();
        if (usedElsewhere) {
            held.push_back(shown);
            continue;
        }
        const int item = combo->addItem(shown);
        if (shown == noted)
            select = item;
    }
    if (!held.empty()) {
        combo->addItem("---");
        for (const QString& shown : held) {
            const int item = combo->addItem(shown);
            if (shown == noted)
                select = item;
        }
    }
    combo->setItemIndex(select);
    combo->endUpdate();
}

void LogicCompetitorEdit::fillFromToCombos()
{
    for (ui::ComboBox* combo : {fromCombo, toCombo}) {
        combo->clear();
        for (const auto& [handle, name] : transponderSets)
            combo->addItem(shownText(name));
    }
}

void LogicCompetitorEdit::checkTriggerCount()
{
    if (record.cptTriggerCount < 0)
        record.cptTriggerCount = 1;
    const int sets = int(std::count_if(std::begin(record.transponderIDs), std::end(record.transponderIDs),
                                       [](const char* h) { return h[0] != 0; }));
    if (sets > 0 && sets < record.cptTriggerCount)
        record.cptTriggerCount = sets;
}

void LogicCompetitorEdit::distributeTransponders()
{
    const int from = fromCombo->itemIndex();
    const int to = toCombo->itemIndex();
    const int text = from < 0 ? 201341 : to < 0 ? 201342 : to < from ? 201340 : 0;
    if (text != 0) {
        messageBox(text, 201344, ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    int n = 0;
    if (!wholeNumber(setCountEdit->text(), n) || n < 1 || n > TOVO_MAX_COMPETITOR_SETS) {
        messageBox(TEXT_TRIGGER_NOT_NUMBER, 201344, ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    // A pending change is stored first, so that the new sets are not written over it.
    int err = 0;
    if (checkUnsavedChanges(err))
        return;
    ui::BusyCursor busy;
    if (lib().competitor->DistributeTransponders(competitionHandle, n, from, to, err)) {
        if (err == TOVO_ERR_TOO_FEW_SETS)
            messageBox(201343, 201344, ui::MB_OK | ui::MB_ICONWARNING);
        else
            reportFailure("Transponder sets", "distributing transponder sets", 0, err);
        return;
    }
    // The competitor last loaded, found again.
    fillList(-1);
    openRow(lib().competitor->getIndexOfHandle(listSet, form().currentCompetitorHandle, err));
}

void LogicCompetitorEdit::setTriggerCountForAll()
{
    int count = 0;
    if (!wholeNumber(triggerEdit->text(), count)) {
        messageBox(TEXT_TRIGGER_NOT_NUMBER, 201344, ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    if (count < 1 || count > TOVO_MAX_COMPETITOR_SETS)
        return;
    int err = 0;
    if (checkUnsavedChanges(err))
        return;
    if (lib().competitor->SetResponderSetForFinish(competitionHandle, count, err)) {
        reportFailure("Transponder sets", "setting the trigger count of all competitors", 0, err);
        return;
    }
    // The shown competitor anew, so that a later save does not write its old count back.
    reopen(isNewRecord ? -1 : rowOfShown());
}

// ---------------------------------------------------------------------------------------
// Import, export, renumbering

void LogicCompetitorEdit::importCompetitors()
{
    int trigger = 1;
    if (!wholeNumber(triggerEdit->text(), trigger))
        trigger = 1;
    int err = 0;
    // The import relists the competitors: a pending change is stored first.
    if (checkUnsavedChanges(err))
        return;
    std::string fileName;
    if (!selectFile(fileName, "XML files (*.xml)|*.XML|TXT files (*.txt)|*.TXT", ".xml", form().text(201320), "",
                    false, "COMPXML"))
        return;
    ImportMessages messages;
    bool failed = false;
    {
        ui::BusyCursor busy;
        failed = isXmlName(fileName)
                     ? lib().competitor->importFromFileXML(competitionHandle, fileName.data(), err, messages, trigger)
                     : lib().competitor->importFromFile(competitionHandle, fileName.data(), err, messages, trigger);
    }
    {
        TimportErrorDlg dialog(QApplication::activeWindow());
        dialog.showMessages(messages);
        dialog.exec();
    }
    reopen(0);
    // A file that could not be read leaves no message of its own in the tree.
    if (failed && messages.empty())
        messageBox(TEXT_FILE_UNREAD, 201313, ui::MB_OK | ui::MB_ICONWARNING);
}

void LogicCompetitorEdit::exportCompetitors()
{
    char code[80] = {};
    int err = 0;
    lib().competition->getCode(code, competitionHandle, err);
    std::string fileName = safeFileName(field(code));
    if (!selectFile(fileName, "(*.xml)|*.xml|(*.txt)|*.txt", ".xml", form().text(201321), "", true, "COMPXML"))
        return;
    bool failed = false;
    {
        ui::BusyCursor busy;
        failed = isXmlName(fileName) ? lib().competitor->exportToFileXML(competitionHandle, fileName.data(), err)
                                 : lib().competitor->exportToFile(competitionHandle, fileName.data(), err);
    }
    if (failed)
        messageBox(TEXT_EXPORT_FAILED, 201314, ui::MB_OK | ui::MB_ICONWARNING);
}

void LogicCompetitorEdit::renumberCompetitors()
{
    // Read before the save, which shows the stored start number in these edits.
    int from = 0, to = 0, step = 0;
    if (!wholeNumber(renumberFrom->text(), from) || !wholeNumber(renumberTo->text(), to) ||
        !wholeNumber(renumberInterval->text(), step))
        return;
    int err = 0;
    if (checkUnsavedChanges(err))
        return;
    lib().competitor->renumber(competitionHandle, from, to, step, err);
    reopen(listIndex);
}

std::string LogicCompetitorEdit::safeFileName(const std::string& code)
{
    std::string name;
    for (char c : code)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    return name.empty() ? "competitors" : name;
}

// ---------------------------------------------------------------------------------------
// Inside

std::string LogicCompetitorEdit::shownHandle() const
{
    if (isNewRecord || listIndex < 0)
        return std::string();
    char handle[80] = {};
    int err = 0;
    if (lib().competitor->getHandle(listSet, handle, listIndex, err))
        return std::string();
    return field(handle);
}

void LogicCompetitorEdit::reopen(int row)
{
    fillList(-1);
    openRow(row);
}

bool LogicCompetitorEdit::wholeNumber(const QString& text, int& value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

void LogicCompetitorEdit::releaseList(TovoResultSet*& set, int& count)
{
    if (set && ControlAccessor && ControlAccessor->session)
        ControlAccessor->session->destroyResultSet(set);
    set = nullptr;
    count = 0;
}
