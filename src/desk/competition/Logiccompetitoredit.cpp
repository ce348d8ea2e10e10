#include "desk/competition/Logiccompetitoredit.h"

#include "desk/competition/Competitorfiles.h"
#include "desk/competition/Competitorquicktimes.h"
#include "desk/competition/Competitorrenumbering.h"
#include "desk/competition/Logictimescompetitoredit.h"
#include "desk/competition/Transponderdistribution.h"
#include "desk/competition/Triggercountforall.h"
#include "desk/shell/Logiccountrycombobox.h"
#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Logiclistcombobox.h"
#include "desk/shell/Qvcombobox.h"
#include "desk/shell/Qvstringgrid.h"
#include "desk/shell/Utilities.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "db/TovoInstanceInfo.h"
#include "db/TovoSessionControl.h"
#include "files/TovoAdminProcessControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoTransponderSessionControl.h"
#include "desk/ui/Button.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/Label.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/Screen.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/Win32.h"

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
// A competitor without person is not stored: leaving the page says how to drop it.
constexpr int TEXT_NO_PERSON_KEPT = 201349;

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

LogicCompetitorEdit::GeneralSheet buildGeneral(ui::SheetLayout& layout)
{
    LogicCompetitorEdit::GeneralSheet s{};
    QWidget* sheet = layout.sheet();
    s.person = layout.row<TQVComboBox>(0, "cptrLabelCompNo", "cptrComboBoxPersID", 380, 201301);
    s.person->setComboStyle(ui::ComboStyle::DropDown);
    // No completion: the typed text is a number or the mask of the list.
    s.person->AutoComplete = false;
    s.person->setCompleter(nullptr);
    s.person->SetDroppedWidth(460);
    s.person->OnExit = completed;
    s.person->OnSelect = completed;
    s.person->OnKeyPress = keyPress;
    s.person->OnDropDown = [](QObject*) { if (ControlAccessor->currentState) ControlAccessor->currentState->onF11Key(); };
    s.startNo = layout.row<TNumEdit>(1, "cptrLabelStartNo", "cptrEditStartNo", 60, 201302);
    s.startNo->setMaxLength(4);
    s.startNo->SetMinValue(1);
    s.startNo->SetMaxValue(999);
    s.startNo->OnExit = completed;
    s.category = layout.row<TQVComboBox>(2, "cptrLabelCat", "cptrComboBoxCategory", 200, 201303);
    s.category->setComboStyle(ui::ComboStyle::DropDownList);
    s.category->setCharCase(ui::CharCase::UpperCase);
    s.category->SetDroppedWidth(190);
    s.category->OnSelect = completed;
    s.category->OnExit = completed;
    // As wide as the person's line: a club's whole line (number, code, a name of 35 characters).
    s.club = layout.row<TQVComboBox>(3, "cptrLabelClub", "cptrComboBoxClub", 380, 201304);
    s.club->setComboStyle(ui::ComboStyle::DropDownList);
    s.country = layout.row<TQVComboBox>(4, "cptrLabelCountry", "cptrComboBoxCountry", 200, 201325);
    s.country->setComboStyle(ui::ComboStyle::DropDownList);
    LogicCountryComboBox::findTypedCountries(s.country);
    s.klass = layout.row<TNumEdit>(5, "cptrLabelClass", "cptrEditClass", 60, 201305);
    s.klass->setMaxLength(2);
    s.klass->SetMinValue(0);
    s.klass->SetMaxValue(99);
    s.klass->OnExit = completed;
    layout.label(6, "cptrLabelGroup", 201306);
    layout.text(label(sheet, "cptrTitleGrpBox", ui::SheetLayout::INPUT_LEFT, rowY(6), 300), 201308);
    // The group list and the draw-group grid over its right end fit below the class.
    constexpr int LIST_HEIGHT = 100;
    s.groups = place<ui::ListBox>(sheet, "cptrListBoxGroup", ui::SheetLayout::INPUT_LEFT, rowY(7), 560, LIST_HEIGHT);
    s.groups->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    s.groups->OnClick = [](QObject* sender) { ControlAccessor->OnCustomDoubleClick(sender); };
    s.groups->OnKeyPress = keyPress;
    s.drawGroups = place<TQVStringGrid>(sheet, "cptrStringGridDrawGroup", ui::SheetLayout::INPUT_LEFT + 330, rowY(7),
                                        230, LIST_HEIGHT);
    TQVStringGrid* grid = s.drawGroups;
    grid->setEditing(true);
    grid->setColCount(3);
    grid->setFixedCols(1);
    grid->setFixedRows(1);
    grid->setDefaultColWidth(80);
    grid->setDefaultRowHeight(20);
    grid->setColWidths(2, 30);
    grid->setAlwaysShowEditor(true);
    grid->OnSelectCell = [](QObject* sender, int c, int r, bool& can) {
        ControlAccessor->OnCustomSelectCell(sender, c, r, can);
    };
    s.drawGroupCheck = layout.text(place<ui::CheckBox>(sheet, "CptrCheckBoxDrawingGroups",
                                                       ui::SheetLayout::INPUT_LEFT + 330, rowY(6), 200),
                                   201326);
    s.drawGroupCheck->OnClick = custom;
    s.info = label(sheet, "cptrLabelInfo", ui::SheetLayout::INPUT_LEFT + 80, rowY(1), 480);
    s.info->setStyleSheet("color: red; font-weight: bold;");
    s.raceCount = place<ui::Label>(sheet, "cptrLabelRitCount", ui::SheetLayout::INPUT_LEFT + 230, rowY(2) + 3, 150, 19);
    s.raceCount->setOnClick(custom);
    s.hasTimes = layout.text(
        place<ui::Label>(sheet, "cptrLabelHasTimes", ui::SheetLayout::INPUT_LEFT + 230, rowY(3) + 3, 150, 19), 201309);
    s.hasTimes->setOnClick(custom);
    return s;
}

// A bold caption of a part of a sheet.
QLabel* heading(ui::SheetLayout& layout, const char* name, int x, int y, int textId)
{
    QLabel* l = layout.text(place<QLabel>(layout.sheet(), name, x, y, 300), textId);
    l->setStyleSheet("font-weight: bold;");
    return l;
}

// A button that the page handles.
ui::Button* button(ui::SheetLayout& layout, const char* name, int x, int y, int textId)
{
    ui::Button* b = layout.text(place<ui::Button>(layout.sheet(), name, x, y, 120), textId);
    b->OnClick = custom;
    return b;
}

LogicCompetitorEdit::ExtraSheet buildExtra(ui::SheetLayout& layout)
{
    LogicCompetitorEdit::ExtraSheet s{};
    QWidget* sheet = layout.sheet();
    heading(layout, "cptrExtraGroupBoxTransponders", 16, rowY(0), 201330);
    for (int i = 0; i < TOVO_MAX_COMPETITOR_SETS; ++i) {
        const std::string name = "cptrLabelSet" + std::to_string(i + 1);
        const std::string combo = "cptrComboBoxTransponderSet" + std::to_string(i + 1);
        layout.text(label(sheet, name.c_str(), 16, rowY(i + 1), 140), 201331 + i);
        s.sets[i] = place<ui::ComboBox>(sheet, combo.c_str(), 160, rowY(i + 1), 120);
        s.sets[i]->setComboStyle(ui::ComboStyle::DropDownList);
        s.sets[i]->OnDropDown = [](QObject* sender) { ControlAccessor->cptrComboBoxTransponderSetDropDown(sender); };
    }
    layout.text(label(sheet, "cptrLabelTriggerCount", 16, rowY(5), 140), 201329);
    s.trigger = place<ui::Edit>(sheet, "cptrEditTriggerCount", 160, rowY(5), 60);
    s.trigger->setMaxLength(4);
    s.trigger->setText("1");
    s.setAll = button(layout, "SetAllButton", 230, rowY(5), 201338);
    layout.text(label(sheet, "cptrLabelTransponderCount", 16, rowY(6), 140), 201335);
    s.setCount = place<ui::Edit>(sheet, "SetCountEdit", 160, rowY(6), 60);
    s.setCount->setText("1");
    layout.text(label(sheet, "fromLabel", 16, rowY(7), 140), 201336);
    s.from = place<ui::ComboBox>(sheet, "transponderFromCombo", 160, rowY(7), 120);
    s.from->setComboStyle(ui::ComboStyle::DropDownList);
    layout.text(label(sheet, "toLabel", 16, rowY(8), 140), 201337);
    s.to = place<ui::ComboBox>(sheet, "transponderToCombo", 160, rowY(8), 120);
    s.to->setComboStyle(ui::ComboStyle::DropDownList);
    s.distribute = button(layout, "AutoDistributeButton", 160, rowY(9), 201339);

    constexpr int RIGHT = 400;
    heading(layout, "cptrExtraGroupBoxImportExport", RIGHT, rowY(0), 201312);
    s.importButton = button(layout, "cptrExtraButtonImport", RIGHT, rowY(1), 201313);
    s.exportButton = button(layout, "cptrExtraButtonExport", RIGHT + 130, rowY(1), 201314);
    heading(layout, "cptrExtraGroupBoxRenumber", RIGHT, rowY(3), 201315);
    const std::tuple<const char*, int, const char*, TNumEdit* LogicCompetitorEdit::ExtraSheet::*, int, int> edits[] = {
        {"cptrExtraLabelFrom", 201316, "cptrExtraEditFrom", &LogicCompetitorEdit::ExtraSheet::renumberFrom, 5, 1000},
        {"cptrExtraLabelTo", 201317, "cptrExtraEditTo", &LogicCompetitorEdit::ExtraSheet::renumberTo, 5, 1000},
        {"cptrExtraLabelInterval", 201318, "cptrExtraEditInterval", &LogicCompetitorEdit::ExtraSheet::renumberInterval,
         3, 25}};
    int row = 4;
    for (const auto& [l, textId, e, member, length, max] : edits) {
        layout.text(label(sheet, l, RIGHT, rowY(row), 120), textId);
        TNumEdit* edit = place<TNumEdit>(sheet, e, RIGHT + 130, rowY(row), 60);
        edit->setMaxLength(length);
        edit->SetMinValue(1);
        edit->SetMaxValue(max);
        edit->SetValue(1);
        s.*member = edit;
        ++row;
    }
    s.renumber = button(layout, "cptrExtraButtonRenumber", RIGHT + 130, rowY(row), 201319);
    return s;
}

LogicCompetitorEdit::TeamSheet buildTeam(ui::SheetLayout& layout)
{
    LogicCompetitorEdit::TeamSheet s{};
    QWidget* sheet = layout.sheet();
    layout.text(label(sheet, "cptrTeamMembersGroupBox", 16, rowY(0), 300), 201359)->setStyleSheet("font-weight: bold;");
    layout.text(label(sheet, "cptrSelectTeamMemberLabel", 16, rowY(1), 300), 201358);
    for (int i = 0; i < LogicCompetitorEdit::TEAM_MEMBERS; ++i) {
        const std::string name = "cptrMember" + std::to_string(i + 1) + "CheckBox";
        s.members[i] = place<ui::CheckBox>(sheet, name.c_str(), 40, rowY(i + 2), 400);
        s.members[i]->OnClick = custom;
    }
    return s;
}

CompetitorQuickTimes::Sheet buildQuickTimes(ui::SheetLayout& layout)
{
    CompetitorQuickTimes::Sheet s{};
    QWidget* sheet = layout.sheet();
    s.grid = place<ui::StringGrid>(sheet, "cptrQuicktimeGrid", 16, rowY(0), 640, 250);
    s.grid->setEditing(true);
    s.grid->setColCount(2);
    s.grid->setFixedRows(0);
    s.grid->setFixedCols(1);
    s.grid->setColWidths(0, 475);
    s.grid->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    s.enable = layout.text(place<ui::CheckBox>(sheet, "cptrQuickTimeCheckBoxEnableEdit", 16, rowY(9), 200), 201323);
    s.enable->OnClick = custom;
    s.set = layout.text(place<ui::Button>(sheet, "cptrQuicktimeButtonSetTime", 240, rowY(9), 140), 201324);
    s.set->OnClick = custom;
    s.set->setEnabled(false);
    return s;
}

// An empty team selection and one of zeros are the same: none rides.
std::string ridingMembers(const char* selection)
{
    std::string s(selection, strnlen(selection, LogicCompetitorEdit::TEAM_MEMBERS + 1));
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    return s;
}

} // namespace

LogicCompetitorEdit::LogicCompetitorEdit()
    : LogicEditPage(COMPETITOR_PAGE, ControlAccessor->session->competitor)
{
    copyField(competitionHandle, form().currentCompetitionHandle);
    readFailureEndsActivation = false;
    useSheets();
    readRinkPrefix();
    bindFields();
    addChecks();
    wireStore();
}

void LogicCompetitorEdit::useSheets()
{
    general = useSheet(buildGeneral);
    extra = useExtraSheet("cptrTabExtra", buildExtra, 201311);
    team = useExtraSheet("cptrTeamMemberTab", buildTeam, 201357);
    int type = 0, err = 0;
    // A type that cannot be read is the default one.
    static_cast<void>(lib().competition->getType(&type, competitionHandle, err));
    if (type == 5)
        quickTimes_ = std::make_unique<CompetitorQuickTimes>(
            *this, useExtraSheet("cptrTabQuickTime", buildQuickTimes, 201322));
    showDrawGroupGrid(false);
    distribution_ = std::make_unique<TransponderDistribution>(*this, extra.setCount, extra.from, extra.to);
    triggerForAll_ = std::make_unique<TriggerCountForAll>(*this, extra.trigger);
    files_ = std::make_unique<CompetitorFiles>(*this, extra.trigger);
    renumbering_ =
        std::make_unique<CompetitorRenumbering>(*this, extra.renumberFrom, extra.renumberTo, extra.renumberInterval);
}

void LogicCompetitorEdit::readRinkPrefix()
{
    // The own rink's code is the prefix of a number typed with digits only.
    TovoInstanceInfoStruct info{};
    char rinkCode[16] = {};
    int err = 0;
    // A rink that cannot be read gives no code.
    static_cast<void>(lib().admin->getDatabaseInfo(&info, rinkCode, err));
    if (std::strcmp(rinkCode, "PRIMARY") != 0)
        natRefNoPrefix = std::string(rinkCode).substr(0, 2);
}

void LogicCompetitorEdit::bindFields()
{
    // The person is set by its look-up; its field shows the person's line and team members,
    // and keeps the letters of the number typed last.
    bindPart([this] { showPerson(); },
             [this] {
                 if (record.cptPersonID[0])
                     typedPrefix = typedBytes(general.person->currentText()).substr(0, 2);
             },
             fieldsDiffer(&CompetitorDataRec::cptPersonID));
    // An empty start number keeps the number: the check of the save sees it taken or not.
    bindNumber(&CompetitorDataRec::cptStartNumber, general.startNo, EmptyEdit::KeepsNumber);
    bindNumber(&CompetitorDataRec::cptClass, general.klass);
    bindChosen(&CompetitorDataRec::cptClubID, [this] { return clubBox.get(); }, Compare::AsText);
    bindChosen(&CompetitorDataRec::cptCountryID, [this] { return countryBox.get(); }, Compare::AsReference);
    bindChosen(&CompetitorDataRec::cptCategoryID, [this] { return categoryBox.get(); }, Compare::AsText);
    // The group chosen in the group list, which the record's category and class fill.
    bindPart({},
             [this] {
                 // The row the fill marked for a record without person is no choice: such a
                 // record stays unchanged until a person is chosen.
                 const bool marked = autoGroupItem_ >= 0 && general.groups->itemIndex() == autoGroupItem_ &&
                                     !record.cptPersonID[0];
                 const int groupRow = marked ? -1 : selectedGroupRow();
                 if (groupRow < 0)
                     return;
                 char handle[80] = {};
                 int err = 0;
                 if (lib().group->getHandle(groupListSet.get(), handle, groupRow, err))
                     reportFailure("editing competitors", "identifying groupID", 4, err);
                 else
                     copyField(record.cptGroupID, handle);
             },
             handleDiffers(&CompetitorDataRec::cptGroupID));
    bindPart([this] { showSets(); }, [this] { readSets(); }, fieldsDiffer(&CompetitorDataRec::transponderIDs));
    // The members who ride and the trigger count belong to a competitor with a person; the
    // person's field shows the members.
    bindPart({},
             [this] {
                 if (!record.cptPersonID[0])
                     return;
                 for (int i = 0; i < TEAM_MEMBERS; ++i)
                     record.cptTeamSelection[i] = team.members[i]->isChecked() ? '1' : '0';
                 record.cptTeamSelection[TEAM_MEMBERS] = 0;
             },
             [this] { return ridingMembers(record.cptTeamSelection) != ridingMembers(storedRecord.cptTeamSelection); });
    bindPart([this] { extra.trigger->setText(QString::number(record.cptTriggerCount)); },
             [this] {
                 int count = 0;
                 // A text that is no number keeps the count (the check of the save catches it).
                 if (record.cptPersonID[0] && wholeNumber(extra.trigger->text(), count))
                     record.cptTriggerCount = count;
             },
             fieldsDiffer(&CompetitorDataRec::cptTriggerCount));
    // The draw groups per distance of the group: the group list's fill shows them.
    bindPart({}, [this] { readDrawGroupGrid(); },
             fieldsDiffer(&CompetitorDataRec::cptDrawGroup, &CompetitorDataRec::cptDrawRankings));
}

void LogicCompetitorEdit::addChecks()
{
    // No person: nothing is stored, and the record stays changed. The page is not left with
    // it; leaving says why and how to drop the changes, so that it never holds the user
    // without a word.
    checks.push_back({[this] {
                          if (record.cptPersonID[0])
                              return false;
                          if (isLeaving())
                              messageBox(TEXT_NO_PERSON_KEPT, 201383, ui::MB_OK | ui::MB_ICONWARNING);
                          return true;
                      },
                      0});
    checks.push_back({[this] { return !validPerson(); }, 0});
    checks.push_back({[this] {
                          int e = 0;
                          if (record.cptStartNumber == storedRecord.cptStartNumber ||
                              !lib().competitor->nrExists(competitionHandle, record.cptStartNumber, e))
                              return false;
                          messageBox(201381, 201381, ui::MB_OK | ui::MB_ICONWARNING);
                          focusOn(general.startNo);
                          return true;
                      },
                      0});
    checkConfirmed([this] { return !record.cptGroupID[0]; }, 201354, 201353);
    checks.push_back({[this] {
                          checkTriggerCount();
                          return false;
                      },
                      0});
}

void LogicCompetitorEdit::wireStore()
{
    store.initNew = [this] { initNewCompetitor(); };
    store.readRow = [this](int row, int& e) { return readRow(row, e); };
    store.modify = [this](int row, int& e) {
        return lib().competitor->modifyRecord(listSet.get(), &record, row, 0, e);
    };
    store.remove = [this](int row, int& e) { return lib().competitor->deleteRecord(listSet.get(), row, e); };
    createInOwnersList(lib().competitor, competitionHandle);
    keysByHandle(lib().competitor);
}

LogicCompetitorEdit::~LogicCompetitorEdit()
{
    releaseCombos();
    releaseList(personListSet, personListCount);
    releaseList(groupListSet, groupListCount);
    transponderSets.clear();
    transponderUse.clear();
}

// ---------------------------------------------------------------------------------------
// Virtual operations

int LogicCompetitorEdit::activate(int& err)
{
    if (quickTimes_)
        quickTimes_->fillQuickTimeDistances();
    loadPersonList();
    return LogicEditPage::activate(err);
}

int LogicCompetitorEdit::rowToOpen()
{
    int err = 0;
    const int row = lib().competitor->getIndexOfHandle(listSet.get(), form().currentCompetitorHandle, err);
    return row >= 0 ? row : 0;
}

void LogicCompetitorEdit::deactivate()
{
    LogicEditPage::deactivate();
    releaseList(personListSet, personListCount);
    releaseList(groupListSet, groupListCount);
    groupListCategory = "void";
}

void LogicCompetitorEdit::resumed()
{
    if (isNewRecord && record.cptPersonID[0]) {
        // The new person becomes a competitor at once, with its club and category.
        saveRecord();
    }
    general.person->setFocus();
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
        lastPersonText = fieldBytes(line, sizeof line);
}

void LogicCompetitorEdit::onF11Key()
{
    std::string mask = typedPersonText().substr(0, 15);
    if (lib().person->isNatRefNo(mask.data())) {
        char number[16] = {};
        copyField(number, mask.c_str());
        number[7] = 0;
        lib().person->formatNatRefNo(number, natRefNoPrefix.data());
        if (!typedBytes(general.person->currentText()).starts_with(number))
            general.person->setEditText(shownText(number));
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
    general.person->show();
    general.person->setFocus();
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
    if (!isShown())
        return;
    if (sender == general.person || sender == general.person->lineEdit()) {
        lookupPerson();
    } else if (sender == general.startNo) {
        record.cptStartNumber = general.startNo->text().isEmpty() ? 0 : general.startNo->GetValue();
        int err = 0;
        hintCode = record.cptStartNumber == storedRecord.cptStartNumber ||
                           !lib().competitor->nrExists(competitionHandle, record.cptStartNumber, err)
                       ? HINT_NONE
                       : HINT_NUMBER_TAKEN;
        showHint();
    } else if (sender == general.category) {
        if (general.category->itemIndex() >= 0 && categoryBox) {
            categoryBox->getSelectedHandle(record.cptCategoryID, sizeof record.cptCategoryID);
            if (fieldBytes(record.cptCategoryID, sizeof record.cptCategoryID) != groupListCategory)
                fillGroupList();
        }
    } else if (sender == general.klass) {
        record.cptClass = general.klass->text().isEmpty() ? 0 : general.klass->GetValue();
        if (record.cptClass != groupListClass)
            fillGroupList();
    }
}

void LogicCompetitorEdit::onCustomListChoice(ui::ListBox* list, int)
{
    if (list != general.groups)
        return;
    autoGroupItem_ = -1;
    const int row = selectedGroupRow();
    if (row < 0)
        return;
    readDrawGroupGrid();
    DistanceDataRecShort distances[MAX_DISTANCES] = {};
    int count = 0, err = 0;
    if (lib().group->getGroupDistanceRecords(distances, count, groupListSet.get(), row, err, MAX_DISTANCES))
        count = 0;
    fillDrawGroupGrid(distances, count);
}

void LogicCompetitorEdit::onCustomButton(QObject* sender, bool& switchState)
{
    switchState = false;
    if (sender == general.raceCount || sender == general.hasTimes) {
        switchState = !isNewRecord && listIndex >= 0;
    } else if (sender == general.drawGroupCheck) {
        showDrawGroupGrid(general.drawGroupCheck->isChecked());
    } else if (quickTimes_ && quickTimes_->onCustomButton(sender)) {
    } else if (sender == extra.setAll) {
        triggerForAll_->setTriggerCountForAll();
    } else if (sender == extra.distribute) {
        distribution_->distributeTransponders();
    } else if (sender == extra.importButton) {
        files_->importCompetitors();
    } else if (sender == extra.exportButton) {
        files_->exportCompetitors();
    } else if (sender == extra.renumber) {
        renumbering_->renumberCompetitors();
    } else {
        for (ui::ComboBox* combo : extra.sets)
            if (sender == combo)
                fillSetCombo(combo);
        for (int i = 0; i < TEAM_MEMBERS; ++i) {
            if (sender != team.members[i] || !team.members[i]->isChecked())
                continue;
            const int ticked = int(std::count_if(std::begin(team.members), std::end(team.members),
                                                 [](ui::CheckBox* b) { return b->isChecked(); }));
            if (ticked > RIDING_MEMBERS) {
                messageBox(8335, 8335, ui::MB_OK | ui::MB_ICONSTOP);
                team.members[i]->setChecked(false);
            }
        }
    }
}

void LogicCompetitorEdit::onCustomKeyPress(QObject* sender, char& key)
{
    if (sender == general.person || sender == general.person->lineEdit()) {
        QLineEdit* edit = general.person->lineEdit();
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
        std::string typed = typedPersonText();
        if (lib().person->isNatRefNo(typed.data())) {
            general.groups->setFocus();
            return;
        }
        key = 0;
        if (!general.person->droppedDown())
            general.person->showPopup();
        ui::Screen::setCursor(ui::Cursor::Default);
    } else if (sender == general.groups) {
        if (key >= '0' && key <= '9') {
            char handle[80] = {};
            int err = 0;
            if (!lib().group->getHandleFromNr(handle, key - '0', competitionHandle, err) &&
                lib().group->getIndexOfHandle(groupListSet.get(), handle, err) >= 0) {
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
    if (sender == general.drawGroups)
        canSelect = row >= 1;
}

LogicDefaultInteraction* LogicCompetitorEdit::createButtonState(QObject*, int& err)
{
    err = 0;
    char handle[80] = {};
    if (listIndex < 0 || lib().competitor->getHandle(listSet.get(), handle, listIndex, err))
        return nullptr;
    return new LogicTimesCompetitorEdit(handle, "");
}

// ---------------------------------------------------------------------------------------
// The page's steps

void LogicCompetitorEdit::makeCombos()
{
    TovoSessionControl* s = form().session;
    clubBox = std::make_unique<ClubCombo>(general.club, s);
    categoryBox = std::make_unique<CategoryCombo>(general.category, s);
    countryBox = std::make_unique<CountryCombo>(general.country, s);
    loadTransponderSets();
    distribution_->fillFromToCombos(transponderSets);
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
    TQVColumnProp* names = general.drawGroups->GetItemProp(1);
    names->EditStyle = ui::esPickList;
    names->PickList = &drawGroupNames;
    names->ReadOnly = true;
    general.drawGroups->setCells(0, 0, form().text(201327));
    general.drawGroups->setCells(1, 0, form().text(201328));
    general.drawGroups->setCells(2, 0, "pref");
    showHint();
}

void LogicCompetitorEdit::recordShown()
{
    general.raceCount->setVisible(raceCount >= 1);
    general.raceCount->setText(QString("%1 %2").arg(raceCount).arg(form().text(201310)));
    general.hasTimes->setVisible(timesEnteredCount >= 1);
    // The person of a competitor with results cannot change.
    general.person->setEnabled(timesEnteredCount == 0);
    fillGroupList();
    form().algButtonDelete->setEnabled(!isNewRecord && timesEnteredCount == 0);
    extra.renumberFrom->SetValue(record.cptStartNumber);
    extra.renumberTo->SetValue(record.cptStartNumber);
    if (quickTimes_)
        quickTimes_->fillQuickTimes(shownHandle());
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
    if (listCount > 0 && !lib().competitor->getRecord(listSet.get(), &last, listCount - 1, 0, err))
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
    if (lib().competitor->getHandle(listSet.get(), handle, row, err) ||
        lib().competitor->getRecord(listSet.get(), &record, row, 0, err))
        return true;
    copyField(form().currentCompetitorHandle, handle);
    personAccepted = true;
    personSuspended = false;
    raceCount = timesEnteredCount = 0;
    int statErr = 0;
    // Counts that cannot be read stay 0.
    static_cast<void>(lib().competitor->getRitStatistics(listSet.get(), row, &raceCount, &timesEnteredCount, statErr));
    countTransponderUse();
    lastTriggerCount = record.cptTriggerCount;
    lastSetCount = int(std::count_if(std::begin(record.transponderIDs), std::end(record.transponderIDs),
                                     [](const char* h) { return h[0] != 0; }));
    hintCode = HINT_NONE;
    showHint();
    return false;
}

void LogicCompetitorEdit::showPerson()
{
    int err = 0;
    std::string line;
    if (!record.cptPersonID[0]) {
        line = natRefNoPrefix;
        showTeamMembers("");
    } else {
        char text[PERSON_LINE_SIZE] = {};
        if (!lib().person->getListInfoFromHandle(record.cptPersonID, text, 0, err))
            line = fieldBytes(text, sizeof text);
        char members[500] = {};
        if (lib().person->getTeamMembersFromHandle(members, record.cptPersonID, 0, err))
            members[0] = 0;
        showTeamMembers(fieldBytes(members, sizeof members));
    }
    general.person->setItemIndex(-1);
    general.person->setEditText(shownText(line));
    // The whole line: a later completion with the same person reads nothing again.
    lastPersonText = typedBytes(general.person->currentText());
}

bool LogicCompetitorEdit::personChanged() const
{
    return fieldBytes(record.cptPersonID, sizeof record.cptPersonID) !=
           fieldBytes(storedRecord.cptPersonID, sizeof storedRecord.cptPersonID);
}

std::string LogicCompetitorEdit::typedPersonText() const
{
    std::string typed = typedBytes(general.person->currentText());
    const size_t n = natRefNoPrefix.size();
    const auto letter = [&typed](size_t i) {
        return i < typed.size() && ((typed[i] >= 'A' && typed[i] <= 'Z') || (typed[i] >= 'a' && typed[i] <= 'z'));
    };
    const auto digit = [&typed](size_t i) { return i < typed.size() && typed[i] >= '0' && typed[i] <= '9'; };
    // The field shows the prefix after Add; a whole number typed behind it is the number.
    if (n > 0 && typed.starts_with(natRefNoPrefix) && letter(n) && letter(n + 1) && digit(n + 2))
        typed.erase(0, n);
    return typed;
}

bool LogicCompetitorEdit::validPerson()
{
    if (!personChanged())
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
    focusOn(general.person);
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
    // err tells.
    static_cast<void>(lib().person->getList(inOut(personListSet), personListCount, 1, err, none1, none2));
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
    const QString typed = general.person->currentText();
    general.person->beginUpdate();
    general.person->clear();
    QStringList texts;
    std::vector<qintptr> rows;
    for (int row = 0; row < personListCount; ++row) {
        char line[PERSON_LINE_SIZE] = {};
        int err = 0;
        if (lib().person->getListInfo(personListSet.get(), line, row, 0, err)) {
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
    general.person->addItems(texts, rows);
    general.person->setItemIndex(-1);
    general.person->setEditText(typed);
    general.person->endUpdate();
}

void LogicCompetitorEdit::lookupPerson()
{
    TovoPersonSessionControl* persons = lib().person;
    const QString shown = general.person->currentText();
    const int item = general.person->itemIndex();
    const bool chosen = item >= 0 && general.person->itemText(item) == shown;
    std::string line;
    int err = 0;
    char handle[80] = {};
    bool found = false;
    if (!chosen) {
        char number[16] = {};
        copyField(number, typedPersonText().substr(0, 7).c_str());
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
        found = !persons->getHandle(personListSet.get(), handle, int(general.person->itemObject(item)), err);
    }
    if (found) {
        copyField(record.cptPersonID, handle);
        char text[PERSON_LINE_SIZE] = {};
        if (!persons->getListInfoFromHandle(record.cptPersonID, text, 0, err)) {
            line = fieldBytes(text, sizeof text);
            general.person->setEditText(shownText(line));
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
                if (personChanged() &&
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
    general.info->setText(hintCode >= HINT_NUMBER_TAKEN && hintCode <= HINT_SUSPENDED
                           ? form().text(201380 + hintCode)
                           : QString());
    general.info->repaint();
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
                name = shownText(fieldBytes(person.prsFirstName, sizeof person.prsFirstName) + " " + fieldBytes(person.prsPreFix, sizeof person.prsPreFix) + " " +
                                 fieldBytes(person.prsLastName, sizeof person.prsLastName));
        }
        setMemberCheckBox(i, name);
    }
}

void LogicCompetitorEdit::setMemberCheckBox(int member, const QString& name)
{
    ui::CheckBox* box = team.members[member - 1];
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
    if (!general.drawGroups->isVisibleTo(sheet) && record.cptDrawGroup[0])
        showDrawGroupGrid(true);
    const std::string category = fieldBytes(record.cptCategoryID, sizeof record.cptCategoryID);
    if (!groupListSet || category != groupListCategory || record.cptClass != groupListClass) {
        releaseList(groupListSet, groupListCount);
        int err = 0;
        // err tells.
        static_cast<void>(lib().group->getListForCategory(inOut(groupListSet), groupListCount, competitionHandle, record.cptCategoryID,
                                        record.cptClass, err));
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
    const int own =
        record.cptGroupID[0] ? lib().group->getIndexOfHandle(groupListSet.get(), record.cptGroupID, err) : -1;
    general.groups->beginUpdate();
    general.groups->clear();
    std::vector<std::vector<DistanceDataRecShort>> distances(size_t(std::max(groupListCount, 0)));
    int ownItem = -1;
    for (int row = 0; row < groupListCount; ++row) {
        char line[GROUP_LINE_SIZE] = {};
        DistanceDataRecShort d[TOVO_MAX_COMPETITION_DISTANCES] = {};
        int count = 0;
        if (lib().group->getListInfo(groupListSet.get(), line, row, 0, err, d, count)) {
            reportFailure("Groups selection box", "filling the Groups selection box", 2, err);
            continue;
        }
        distances[size_t(row)].assign(d, d + std::clamp(count, 0, TOVO_MAX_COMPETITION_DISTANCES));
        const int added = general.groups->addItem(shownText(std::string(row == own ? "*" : " ") + " " + line), row);
        if (row == own)
            ownItem = added;
    }
    general.groups->endUpdate();
    const int item = ownItem >= 0 ? ownItem : (general.groups->count() > 0 ? 0 : -1);
    general.groups->setItemIndex(item);
    // A first row marked only to show its distances is no choice of the user's.
    autoGroupItem_ = ownItem >= 0 ? -1 : item;
    if (item < 0) {
        fillDrawGroupGrid(nullptr, 0);
        return;
    }
    const auto& ds = distances[size_t(general.groups->itemObject(item))];
    fillDrawGroupGrid(ds.data(), int(ds.size()));
}

int LogicCompetitorEdit::selectedGroupRow() const
{
    for (int i = 0; i < general.groups->count(); ++i)
        if (general.groups->selected(i)) {
            const qintptr row = general.groups->itemObject(i);
            return row >= 0 && row < groupListCount ? int(row) : -1;
        }
    return -1;
}

// ---------------------------------------------------------------------------------------
// Drawing groups

void LogicCompetitorEdit::showDrawGroupGrid(bool visible)
{
    general.drawGroups->setVisible(visible);
    const QSignalBlocker quiet(general.drawGroupCheck);
    general.drawGroupCheck->setChecked(visible);
}

void LogicCompetitorEdit::fillDrawGroupGrid(const DistanceDataRecShort* distances, int count)
{
    int groups[MAX_DISTANCES] = {}, prefs[MAX_DISTANCES] = {};
    int decoded = 0;
    // A code that cannot be read shows no groups.
    static_cast<void>(lib().competitor->decodeDrawingGroups(&record, groups, prefs, decoded));
    if (count <= 0) {
        // No rows are read back from the grid then: nothing carries over to the next competitor.
        showDrawGroupGrid(false);
        drawGroupRows_ = 0;
        general.drawGroups->setRowCount(2);
        for (int c = 0; c < 3; ++c)
            general.drawGroups->setCells(c, 1, QString());
        return;
    }
    // The record holds 25 positions; further distances are not offered.
    count = std::min(count, TOVO_MAX_DRAW_POSITIONS);
    drawGroupRows_ = count;
    general.drawGroups->setRowCount(count + 1);
    for (int i = 0; i < count; ++i) {
        general.drawGroups->setCells(0, i + 1, QString("%1(%2)").arg(distances[i].distance).arg(distances[i].distanceNumber));
        const int g = std::clamp(groups[i], 0, DRAW_GROUP_COUNT - 1);
        general.drawGroups->setCells(1, i + 1, g < drawGroupNames.size() ? drawGroupNames[g] : QString());
        general.drawGroups->setCells(2, i + 1, prefs[i] > 0 ? QString::number(prefs[i]) : QString());
    }
}

void LogicCompetitorEdit::readDrawGroupGrid()
{
    int groups[MAX_DISTANCES] = {}, prefs[MAX_DISTANCES] = {};
    const int rows = std::min(drawGroupRows_, general.drawGroups->rowCount() - 1);
    for (int i = 0; i < rows; ++i) {
        groups[i] = std::max(0, int(drawGroupNames.indexOf(general.drawGroups->cells(1, i + 1))));
        bool ok = false;
        const int p = general.drawGroups->cells(2, i + 1).trimmed().toInt(&ok);
        // A preference is one letter: above 25 is held at 25.
        prefs[i] = ok ? std::clamp(p, 0, MAX_PREFERENCE) : 0;
    }
    if (rows <= 0) {
        // The grid holds no rows of the competitor: its fields stay as they are.
        return;
    }
    // Values outside A to Z leave the codes as they were.
    static_cast<void>(lib().competitor->encodeDrawingGroups(&record, groups, prefs, std::max(rows, 0)));
}

// ---------------------------------------------------------------------------------------
// Transponder sets

void LogicCompetitorEdit::loadTransponderSets()
{
    transponderSets.clear();
    OwnedListSet set;
    int count = 0, err = 0;
    char none1[1] = "", none2[1] = "";
    // A list that cannot be read shows no sets.
    static_cast<void>(lib().transponders->getList(inOut(set), count, 2, err, none1, none2));
    for (int row = 0; set && row < count; ++row) {
        TransponderDataRec rec{};
        char handle[80] = {};
        if (lib().transponders->getRecord(set.get(), &rec, row, 0, err) ||
            lib().transponders->getHandle(set.get(), handle, row, err) || !rec.trnStatus)
            continue;
        transponderSets.emplace_back(fieldBytes(handle, sizeof handle), fieldBytes(rec.trnSetName, sizeof rec.trnSetName));
    }
}

void LogicCompetitorEdit::countTransponderUse()
{
    transponderUse.clear();
    OwnedListSet set;
    int count = 0, err = 0;
    char none[1] = "";
    // One list of every competitor's sets; the rows are read from it without further queries.
    static_cast<void>(lib().competitor->getList(inOut(set), count, 7, err, competitionHandle, none));
    for (int row = 0; set && row < count; ++row)
        for (int i = 0; i < TOVO_MAX_COMPETITOR_SETS; ++i) {
            char handle[80] = {};
            if (!lib().competitor->getTransponderHandleFromSet(set.get(), row, i, err, handle) && handle[0])
                ++transponderUse[fieldBytes(handle, sizeof handle)];
        }
    for (const auto& h : record.transponderIDs)
        if (h[0]) {
            auto it = transponderUse.find(fieldBytes(h, sizeof h));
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
        ui::ComboBox* combo = extra.sets[i];
        combo->clear();
        const std::string handle = fieldBytes(record.transponderIDs[i], sizeof record.transponderIDs[i]);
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
        const std::string text = typedBytes(extra.sets[i]->currentText());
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
    for (ui::ComboBox* c : extra.sets)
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

void LogicCompetitorEdit::checkTriggerCount()
{
    if (record.cptTriggerCount < 0)
        record.cptTriggerCount = 1;
    const int sets = int(std::count_if(std::begin(record.transponderIDs), std::end(record.transponderIDs),
                                       [](const char* h) { return h[0] != 0; }));
    if (sets > 0 && sets < record.cptTriggerCount)
        record.cptTriggerCount = sets;
}

// ---------------------------------------------------------------------------------------
// Inside

std::string LogicCompetitorEdit::shownHandle() const
{
    if (isNewRecord || listIndex < 0)
        return std::string();
    char handle[80] = {};
    int err = 0;
    if (lib().competitor->getHandle(listSet.get(), handle, listIndex, err))
        return std::string();
    return fieldBytes(handle, sizeof handle);
}

void LogicCompetitorEdit::reopen(int row)
{
    fillList(-1);
    openRow(row);
}

void LogicCompetitorEdit::reopenShown()
{
    reopen(isNewRecord ? -1 : rowOfShown());
}

void LogicCompetitorEdit::reopenCompetitor(const char* handle)
{
    fillList(-1);
    int err = 0;
    openRow(lib().competitor->getIndexOfHandle(listSet.get(), const_cast<char*>(handle), err));
}

bool LogicCompetitorEdit::wholeNumber(const QString& text, int& value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

void LogicCompetitorEdit::releaseList(OwnedListSet& set, int& count)
{
    set.reset();
    count = 0;
}
