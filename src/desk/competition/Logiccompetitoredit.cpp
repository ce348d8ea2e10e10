/*
 * Edits the competitors of the current competition on a general sheet, an extra sheet, a team
 * sheet and, for competition type 5, a quick times sheet. The build functions create the controls,
 * whose events go through the form back to the page's on... methods. The constructor binds each
 * field of the record to its control and wires the store to the competitor library; the base page
 * uses these to show, compare, check and save. Person, groups, transponders, files and renumbering
 * are handled by helper objects that work on the page's record and controls. The sheets and
 * helpers must therefore exist before the fields are bound.
 */
#include "desk/competition/Logiccompetitoredit.h"

#include "desk/competition/Competitorfiles.h"
#include "desk/competition/Competitorgroups.h"
#include "desk/competition/Competitorperson.h"
#include "desk/competition/Competitorquicktimes.h"
#include "desk/competition/Competitorrenumbering.h"
#include "desk/competition/Competitortransponders.h"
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

// A competitor without person is not stored: leaving the page says how to drop it.
constexpr int TEXT_NO_PERSON_KEPT = 201349;

// The sheet and first input are given by object name: cptrComboBoxPersID is the person combo made
// in buildGeneral, and getHelpFile compares against cptrTabGeneral. A name changed here must be
// changed there too.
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

// The forms are compile-time constants because they are template arguments of the combo types
// below.
inline constexpr ComboListForm CLUB_FORM{0, 0, "Competitor Club-ComboBox", ComboItems::RowIndex};
inline constexpr ComboListForm CATEGORY_FORM{0, 0, "Competitor Category-ComboBox", ComboItems::RowIndex};
inline constexpr ComboListForm COUNTRY_FORM{0, 0, "Country Country-ComboBox", ComboItems::RowIndex};
using ClubCombo = LogicListComboBox<TovoClubSessionControl, &TovoSessionControl::club, CLUB_FORM>;
using CategoryCombo = LogicListComboBox<TovoCategorySessionControl, &TovoSessionControl::category, CATEGORY_FORM>;
using CountryCombo = LogicListComboBox<TovoCountrySessionControl, &TovoSessionControl::country, COUNTRY_FORM>;

// Dereferences the session without a test, so it may be called only while a session exists.
TovoSessionControl& lib()
{
    return *ControlAccessor->session;
}

// The controls get free functions as handlers, not methods of a page. The form passes the event
// on, so a control needs no pointer to the page that built it.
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

template <class T>
T* place(QWidget* sheet, const char* name, int x, int y, int w, int h = ui::SheetLayout::INPUT_HEIGHT)
{
    T* control;
    // QLabel has no constructor that takes an object name, so its name is set afterwards; the
    // other controls take parent and name together.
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
    // Three pixels lower than the input of the same row, so that the caption stands level with the
    // text inside the input.
    l->setGeometry(x, y + 3, w, 19);
    return l;
}

int rowY(int row)
{
    // Row 0 lies at TOP itself; row 3, for example, lies three pitches below it.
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
    // Leaving the field and choosing from the list both end in onEditCompleted, so the handler has
    // to cope with being called twice for one entry.
    s.person->OnExit = completed;
    s.person->OnSelect = completed;
    s.person->OnKeyPress = keyPress;
    // Opening the list runs the same search as F11, which fills it by the mask typed so far.
    s.person->OnDropDown = [](QObject*) { if (ControlAccessor->currentState) ControlAccessor->currentState->onF11Key(); };
    s.startNo = layout.row<TNumEdit>(1, "cptrLabelStartNo", "cptrEditStartNo", 60, 201302);
    s.startNo->setMaxLength(4);
    // Start numbers typed here run from 1 to 999; an emptied field is treated separately in
    // bindFields and onEditCompleted.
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
    // A list-only combo has no text to type in, so finding a country by typed letters is set up
    // separately.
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
    // A fixed-pitch font keeps the columns of the group lines under each other.
    s.groups->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    s.groups->OnClick = [](QObject* sender) { ControlAccessor->OnCustomDoubleClick(sender); };
    s.groups->OnKeyPress = keyPress;
    // Begins 330 pixels into the group list and is 230 wide, so it ends flush with the list: 330 +
    // 230 = 560. While it is visible it covers the right part of the list.
    s.drawGroups = place<TQVStringGrid>(sheet, "cptrStringGridDrawGroup", ui::SheetLayout::INPUT_LEFT + 330, rowY(7),
                                        230, LIST_HEIGHT);
    TQVStringGrid* grid = s.drawGroups;
    grid->setEditing(true);
    grid->setColCount(3);
    // One fixed column and one fixed row hold the captions, so data begin at row 1, the limit that
    // onCustomSelectCell keeps.
    grid->setFixedCols(1);
    grid->setFixedRows(1);
    grid->setDefaultColWidth(80);
    grid->setDefaultRowHeight(20);
    // The columns take 80 + 80 + 30 = 190 of the grid's 230 pixels.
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
    // A click on this label or the one below reaches onCustomButton, which lets the form switch to
    // the competitor's times.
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
    // Names count from 1, texts and rows follow i: set 1 has text 201331 in row 1, set 4 has text
    // 201334 in row 4. A fifth set would meet the trigger count's row 5 and take text 201335,
    // which belongs to the set count.
    for (int i = 0; i < TOVO_MAX_COMPETITOR_SETS; ++i) {
        const std::string name = "cptrLabelSet" + std::to_string(i + 1);
        const std::string combo = "cptrComboBoxTransponderSet" + std::to_string(i + 1);
        layout.text(label(sheet, name.c_str(), 16, rowY(i + 1), 140), 201331 + i);
        s.sets[i] = place<ui::ComboBox>(sheet, combo.c_str(), 160, rowY(i + 1), 120);
        s.sets[i]->setComboStyle(ui::ComboStyle::DropDownList);
        // The list is filled when it opens, so that it offers the sets as they are then. The page
        // is looked up at that moment, and nothing happens if another page is current.
        s.sets[i]->OnDropDown = [](QObject* sender) {
            if (auto* page = LogicDefaultInteraction::currentPage<LogicCompetitorEdit>())
                page->transponderSetDropDown(sender);
        };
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
    // Each line names the label, its text, the edit, the member that receives the edit, the number
    // of digits and the highest value. The pointer to member lets one loop fill three different
    // fields.
    const std::tuple<const char*, int, const char*, TNumEdit* LogicCompetitorEdit::ExtraSheet::*, int, int> edits[] = {
        {"cptrExtraLabelFrom", 201316, "cptrExtraEditFrom", &LogicCompetitorEdit::ExtraSheet::renumberFrom, 5, 1000},
        {"cptrExtraLabelTo", 201317, "cptrExtraEditTo", &LogicCompetitorEdit::ExtraSheet::renumberTo, 5, 1000},
        {"cptrExtraLabelInterval", 201318, "cptrExtraEditInterval", &LogicCompetitorEdit::ExtraSheet::renumberInterval,
         3, 25}};
    // The edits take rows 4, 5 and 6, which leaves row at 7 for the button after the loop.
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
        // Each click comes to onCustomButton, which keeps the number of ticked members within the
        // limit.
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
    // There is no caption row; the fixed first column names the line, and the second column is the
    // one to edit.
    s.grid->setFixedRows(0);
    s.grid->setFixedCols(1);
    s.grid->setColWidths(0, 475);
    s.grid->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    s.enable = layout.text(place<ui::CheckBox>(sheet, "cptrQuickTimeCheckBoxEnableEdit", 16, rowY(9), 200), 201323);
    s.enable->OnClick = custom;
    s.set = layout.text(place<ui::Button>(sheet, "cptrQuicktimeButtonSetTime", 240, rowY(9), 140), 201324);
    s.set->OnClick = custom;
    // The button starts disabled; the box that enables editing and the button itself are both
    // handled by CompetitorQuickTimes.
    s.set->setEnabled(false);
    return s;
}

} // namespace

LogicCompetitorEdit::LogicCompetitorEdit()
    : LogicEditPage(COMPETITOR_PAGE, ControlAccessor->session->competitor)
{
    // Copied first, because useSheets reads the competition's type by this handle and wireStore
    // creates competitors under it.
    copyField(competitionHandle, form().currentCompetitionHandle);
    readFailureEndsActivation = false;
    // Sheets come before bindings: bindFields takes control pointers and calls groups_->list() at
    // once, so both must exist by then.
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
    // A type that cannot be read is the default one: the page then has no quick times sheet.
    static_cast<void>(lib().competition->getType(&type, competitionHandle, err));
    // For any other type quickTimes_ stays null, which is why every use of it is tested.
    if (type == 5)
        quickTimes_ = std::make_unique<CompetitorQuickTimes>(
            *this, useExtraSheet("cptrTabQuickTime", buildQuickTimes, 201322));
    // The helpers keep a reference to this page and the controls given here. They are created once
    // and live as long as the page, while their lists are loaded and released with each
    // activation.
    person_ = std::make_unique<CompetitorPersonField>(*this, general.person, general.info, team.members);
    groups_ = std::make_unique<CompetitorGroupList>(*this, sheet, general.groups, general.drawGroups,
                                                    general.drawGroupCheck);
    // The grid starts hidden, so the group list is visible in full until the box is ticked.
    groups_->showDrawGroups(false);
    transponders_ = std::make_unique<CompetitorTransponderSets>(*this, extra.sets);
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
    // Starts empty, so a failed read leaves an empty prefix; substr(0, 2) accepts a shorter text
    // as well.
    char rinkCode[16] = {};
    int err = 0;
    // A rink that cannot be read gives no code: numbers typed with digits are looked up as typed.
    static_cast<void>(lib().admin->getDatabaseInfo(&info, rinkCode, err));
    // A code of AB123 gives the prefix AB, while PRIMARY gives none and leaves natRefNoPrefix
    // unchanged.
    if (std::strcmp(rinkCode, "PRIMARY") != 0)
        natRefNoPrefix = std::string(rinkCode).substr(0, 2);
}

void LogicCompetitorEdit::bindFields()
{
    // The person is set by its look-up; its field shows the person's line and team members,
    // and keeps the letters of the number typed last.
    bindPart([this] { person_->show(); },
             [this] {
                 // The prefix is noted only with a person set, so a text that led to no person
                 // does not replace it. recordStored later makes it the prefix for the next
                 // number.
                 if (record.cptPersonID[0])
                     typedPrefix = typedBytes(general.person->currentText()).substr(0, 2);
             },
             fieldsDiffer(&CompetitorDataRec::cptPersonID));
    // An empty start number keeps the number: the check of the save sees it taken or not.
    bindNumber(&CompetitorDataRec::cptStartNumber, general.startNo, EmptyEdit::KeepsNumber);
    // Unlike the start number, the class is bound without KeepsNumber, as 0 is within its range.
    bindNumber(&CompetitorDataRec::cptClass, general.klass);
    // The combo objects are asked for through a function at each use, because makeCombos creates
    // them after this point and releaseCombos destroys them again. A pointer taken here would be
    // null.
    bindChosen(&CompetitorDataRec::cptClubID, [this] { return clubBox.get(); }, Compare::AsText);
    bindChosen(&CompetitorDataRec::cptCountryID, [this] { return countryBox.get(); }, Compare::AsReference);
    bindChosen(&CompetitorDataRec::cptCategoryID, [this] { return categoryBox.get(); }, Compare::AsText);
    // The group chosen in the group list, which the record's category and class fill.
    bindListRow(&CompetitorDataRec::cptGroupID, general.groups, lib().group, groups_->list(),
                {"editing competitors", "identifying groupID", 4}, RowShown::ByFill,
                [this] { return !groups_->markedByFill(); });
    bindPart([this] { transponders_->show(); }, [this] { transponders_->read(); },
             fieldsDiffer(&CompetitorDataRec::transponderIDs));
    // The members who ride and the trigger count belong to a competitor with a person; the
    // person's field shows the members.
    bindTickText(&CompetitorDataRec::cptTeamSelection, team.members, [this] { return record.cptPersonID[0] != 0; });
    // Text that is no number leaves the count in the record as it is.
    bindNumberText(&CompetitorDataRec::cptTriggerCount, extra.trigger, NoNumber::KeepsNumber,
                   [this] { return record.cptPersonID[0] != 0; });
    // The draw groups per distance of the group: the group list's fill shows them.
    bindPart({}, [this] { groups_->readDrawGroups(); },
             fieldsDiffer(&CompetitorDataRec::cptDrawGroup, &CompetitorDataRec::cptDrawRankings));
}

void LogicCompetitorEdit::addChecks()
{
    // No person: nothing is stored, and the record stays changed. The page is not left with
    // it; leaving says why and how to drop the changes, so that it never holds the user
    // without a word.
    checks.push_back({[this] {
                          // A check that returns true stops the save; false lets it go on.
                          if (record.cptPersonID[0])
                              return false;
                          // The message comes only on leaving the page; on other saves the refusal
                          // is silent.
                          if (isLeaving())
                              messageBox(TEXT_NO_PERSON_KEPT, 201383, ui::MB_OK | ui::MB_ICONWARNING);
                          return true;
                      },
                      0});
    checks.push_back({[this] { return !person_->valid(); }, 0});
    checks.push_back({[this] {
                          int e = 0;
                          // An unchanged number is not looked up, since the search would find this
                          // very competitor. With 12 stored, 12 passes at once, while 13 passes
                          // only if nobody in the competition has it.
                          if (record.cptStartNumber == storedRecord.cptStartNumber ||
                              !lib().competitor->nrExists(competitionHandle, record.cptStartNumber, e))
                              return false;
                          messageBox(201381, 201381, ui::MB_OK | ui::MB_ICONWARNING);
                          // focusOn also brings the general sheet to the front, as the save may
                          // have been started from another sheet.
                          focusOn(general.startNo);
                          return true;
                      },
                      0});
    // A missing group does not forbid the save; it only has to be confirmed.
    checkConfirmed([this] { return !record.cptGroupID[0]; }, 201354, 201353);
    // Not a real check: it returns false in every case and uses the list of checks to have the
    // trigger count settled before the record is stored.
    checks.push_back({[this] {
                          transponders_->holdTriggerCount();
                          return false;
                      },
                      0});
}

void LogicCompetitorEdit::wireStore()
{
    // The base page works through these functions. Rows are rows of the current listSet, and a
    // result of true means failure, as in the library.
    store.initNew = [this] { initNewCompetitor(); };
    store.readRow = [this](int row, int& e) { return readRow(row, e); };
    store.modify = [this](int row, int& e) {
        return lib().competitor->modifyRecord(listSet.get(), &record, row, 0, e);
    };
    store.remove = [this](int row, int& e) { return lib().competitor->deleteRecord(listSet.get(), row, e); };
    // New competitors are created under this competition's handle and afterwards found again by
    // their own handle, not by row.
    createInOwnersList(lib().competitor, competitionHandle);
    keysByHandle(lib().competitor);
}

LogicCompetitorEdit::~LogicCompetitorEdit()
{
    // A virtual call in a destructor reaches this class's version, so the combos are released
    // here, while the page's own members still exist.
    releaseCombos();
    person_->releaseList();
    groups_->releaseList();
    transponderSets.clear();
    transponderUse.clear();
}

// ---------------------------------------------------------------------------------------
// Virtual operations

int LogicCompetitorEdit::activate(int& err)
{
    // Distances and persons are loaded before the base class activates the page, because showing a
    // record needs them: recordShown fills the quick times and the person's binding shows the
    // person.
    if (quickTimes_)
        quickTimes_->fillQuickTimeDistances();
    person_->loadList();
    return LogicEditPage::activate(err);
}

int LogicCompetitorEdit::rowToOpen()
{
    int err = 0;
    // The handle was left in the form by readRow, so the page opens again on the competitor shown
    // last. If that one is not in the list, the first row is opened.
    const int row = lib().competitor->getIndexOfHandle(listSet.get(), form().currentCompetitorHandle, err);
    return row >= 0 ? row : 0;
}

void LogicCompetitorEdit::deactivate()
{
    // The base class goes first, while the lists are still there for whatever it has to finish;
    // activate loads the person list again.
    LogicEditPage::deactivate();
    person_->releaseList();
    groups_->releaseList();
}

void LogicCompetitorEdit::resumed()
{
    // A stored competitor, or a new one still without a person, is not saved on return.
    if (isNewRecord && record.cptPersonID[0]) {
        // The new person becomes a competitor at once, with its club and category.
        saveRecord();
    }
    general.person->setFocus();
}

void LogicCompetitorEdit::takeNestlingResult(int kind, const char* data)
{
    // Results of another kind, or without data, change nothing.
    if (kind != 0 || !data)
        return;
    person_->take(data);
}

void LogicCompetitorEdit::onF11Key()
{
    person_->findByMask();
}

void LogicCompetitorEdit::addRecord()
{
    LogicEditPage::addRecord();
    // The base class may have declined to start a new record, for instance when the present one
    // could not be saved; then sheet and focus stay where they are.
    if (!isNewRecord)
        return;
    // The general sheet must be in front before its person field can take the focus.
    form().algTabCtrlData->setActivePage(sheet);
    general.person->show();
    general.person->setFocus();
}

const char* LogicCompetitorEdit::getHelpFile()
{
    const ui::TabSheet* active = form().algTabCtrlData->activePage();
    // Help follows the sheet in front, recognised by object name. With no active sheet the name is
    // empty and the default help is used.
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
    // Controls also report being left while the page goes away; such late events must not touch
    // the record.
    if (!isShown())
        return;
    // The event can come from the combo itself or from the line edit inside it.
    if (sender == general.person || sender == general.person->lineEdit()) {
        person_->lookUp();
    } else if (sender == general.startNo) {
        // An empty field counts as 0 for the hint, while the binding keeps the number when the
        // field is read for saving.
        record.cptStartNumber = general.startNo->text().isEmpty() ? 0 : general.startNo->GetValue();
        int err = 0;
        // The hint uses the same test as the check of the save, but only informs. With 12 stored,
        // typing 15 warns if another competitor has 15, and typing 12 again clears the warning.
        hintCode = record.cptStartNumber == storedRecord.cptStartNumber ||
                           !lib().competitor->nrExists(competitionHandle, record.cptStartNumber, err)
                       ? HINT_NONE
                       : HINT_NUMBER_TAKEN;
        person_->showHint();
    } else if (sender == general.category) {
        // Without a choice, or after releaseCombos, there is no handle to take and the record
        // keeps its category.
        if (general.category->itemIndex() >= 0 && categoryBox) {
            categoryBox->getSelectedHandle(record.cptCategoryID, sizeof record.cptCategoryID);
            // Compared with the category the list was filled for, so choosing and then leaving the
            // field fills the list once, and a group already marked is not lost by merely passing
            // through.
            if (fieldBytes(record.cptCategoryID, sizeof record.cptCategoryID) != groups_->listedCategory())
                fillGroupList();
        }
    } else if (sender == general.klass) {
        // The record is set first, because the group list is filled by the record's category and
        // class.
        record.cptClass = general.klass->text().isEmpty() ? 0 : general.klass->GetValue();
        if (record.cptClass != groups_->listedClass())
            fillGroupList();
    }
}

void LogicCompetitorEdit::onCustomListChoice(ui::ListBox* list, int)
{
    if (list == general.groups)
        groups_->rowChosen();
}

void LogicCompetitorEdit::onCustomButton(QObject* sender, bool& switchState)
{
    // Only the two labels for races and times can turn this on, and only for a stored competitor
    // with a row; createButtonState then opens the times.
    switchState = false;
    if (sender == general.raceCount || sender == general.hasTimes) {
        switchState = !isNewRecord && listIndex >= 0;
    } else if (sender == general.drawGroupCheck) {
        groups_->showDrawGroups(general.drawGroupCheck->isChecked());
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
        for (int i = 0; i < TEAM_MEMBERS; ++i) {
            // Unticking is always allowed and skipped here, including the untick made further
            // down.
            if (sender != team.members[i] || !team.members[i]->isChecked())
                continue;
            // The box just ticked is already in the count. With a limit of n, the tick that makes
            // it n + 1 is taken back and the earlier ones stay.
            const int ticked = int(std::count_if(std::begin(team.members), std::end(team.members),
                                                 [](ui::CheckBox* b) { return b->isChecked(); }));
            if (ticked > RIDING_MEMBERS) {
                messageBox(8335, 8335, ui::MB_OK | ui::MB_ICONSTOP);
                team.members[i]->setChecked(false);
            }
        }
    }
}

void LogicCompetitorEdit::transponderSetDropDown(QObject* sender)
{
    for (ui::ComboBox* combo : extra.sets)
        if (sender == combo)
            transponders_->fillCombo(combo);
}

// Setting key to 0 swallows the key; a key left as it is goes on to the control.
void LogicCompetitorEdit::onCustomKeyPress(QObject* sender, char& key)
{
    if (sender == general.person || sender == general.person->lineEdit()) {
        QLineEdit* edit = general.person->lineEdit();
        if (key == '?') {
            // Swallowed even when the right is missing, so that no question mark lands in the
            // number.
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
            // The digit would replace the selected letters. Moving the cursor drops the selection:
            // with AB selected, typing 5 gives AB5.
            edit->setCursorPosition(2);
            return;
        }
        if (key != 13)
            return;
        std::string typed = person_->typedText();
        // A complete number needs no list. Moving the focus leaves the person field, and its
        // OnExit then looks the person up.
        if (lib().person->isNatRefNo(typed.data())) {
            general.groups->setFocus();
            return;
        }
        key = 0;
        // Any other text is a mask: opening the list triggers OnDropDown and with it the search. A
        // list already open is left alone.
        if (!general.person->droppedDown())
            general.person->showPopup();
        ui::Screen::setCursor(ui::Cursor::Default);
    } else if (sender == general.groups) {
        // A digit chooses the group of that number, so only 0 to 9 can be reached by key. Enter
        // goes on to Add for a new competitor and to Save for a stored one.
        if (key >= '0' && key <= '9') {
            groups_->chooseNumber(key - '0');
            key = 0;
        } else if (key == 13) {
            (isNewRecord ? form().algButtonAdd : form().algButtonSave)->setFocus();
        }
    }
}

void LogicCompetitorEdit::onCustomSelectCell(QObject* sender, int, int row, bool& canSelect)
{
    // Row 0 holds the captions and cannot be chosen.
    if (sender == general.drawGroups)
        canSelect = row >= 1;
}

LogicDefaultInteraction* LogicCompetitorEdit::createButtonState(QObject*, int& err)
{
    err = 0;
    char handle[80] = {};
    // Without a row or a readable handle there is nothing to show, and null is returned instead of
    // a page.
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
    // The sets are loaded before the from and to combos are filled from transponderSets.
    transponders_->load();
    distribution_->fillFromToCombos(transponderSets);
}

void LogicCompetitorEdit::releaseCombos()
{
    // After this the getters in bindFields give null, and onEditCompleted tests categoryBox for
    // the same reason.
    clubBox.reset();
    categoryBox.reset();
    countryBox.reset();
}

void LogicCompetitorEdit::fillLanguageItems()
{
    // These texts are not tied to a control by the layout, so they have to be set again when the
    // language changes.
    groups_->nameDrawGroups();
    person_->showHint();
}

void LogicCompetitorEdit::recordShown()
{
    general.raceCount->setVisible(raceCount >= 1);
    general.raceCount->setText(QString("%1 %2").arg(raceCount).arg(form().text(201310)));
    general.hasTimes->setVisible(timesEnteredCount >= 1);
    // The person of a competitor with results cannot change.
    general.person->setEnabled(timesEnteredCount == 0);
    fillGroupList();
    // Delete is off for a competitor who is new or has times. The button is the form's, so
    // hidePage has to enable it again.
    form().algButtonDelete->setEnabled(!isNewRecord && timesEnteredCount == 0);
    // The renumbering range starts as just this competitor: start number 12 gives from 12 to 12.
    extra.renumberFrom->SetValue(record.cptStartNumber);
    extra.renumberTo->SetValue(record.cptStartNumber);
    if (quickTimes_)
        quickTimes_->fillQuickTimes(shownHandle());
}

bool LogicCompetitorEdit::acceptStore()
{
    // Notes the trigger count and the number of sets as they are about to be stored, the same two
    // values that readRow notes for a record just read.
    lastTriggerCount = record.cptTriggerCount;
    lastSetCount = CompetitorTransponderSets::heldSets(record);
    return true;
}

void LogicCompetitorEdit::recordStored(bool, const std::string&)
{
    // The next number typed with digits only gets the letters of the one just stored, no longer
    // those of the own rink.
    natRefNoPrefix = typedPrefix;
}

// ---------------------------------------------------------------------------------------
// Loading and showing

void LogicCompetitorEdit::initNewCompetitor()
{
    // Emptied first, so that nothing of the competitor shown before remains in fields that
    // initNewDataRec does not set.
    record = CompetitorDataRec{};
    lib().competitor->initNewDataRec(&record, competitionHandle);
    // The group of the competitor with the highest start number.
    CompetitorDataRec last{};
    int err = 0;
    // The last row is the one meant. With an empty list or a failed read, the group stays as
    // initNewDataRec left it.
    if (listCount > 0 && !lib().competitor->getRecord(listSet.get(), &last, listCount - 1, 0, err))
        copyField(record.cptGroupID, last.cptGroupID);
    // With both counts at 0 recordShown enables the person field and hides the labels for races
    // and times.
    raceCount = timesEnteredCount = 0;
    personAccepted = false;
    personSuspended = false;
    // Use is counted first, because free sets can be given only when it is known which ones are
    // taken.
    transponders_->countUse();
    transponders_->giveFreeSets();
}

bool LogicCompetitorEdit::readRow(int row, int& err)
{
    char handle[80] = {};
    // The counts are part of the read: counted as none, a competitor with times could be deleted.
    int races = 0, timed = 0;
    // The first failing call ends the read with true. The form's current competitor and the page's
    // counts and flags below are set only when all three have succeeded.
    if (lib().competitor->getHandle(listSet.get(), handle, row, err) ||
        lib().competitor->getRecord(listSet.get(), &record, row, 0, err) ||
        lib().competitor->getRitStatistics(listSet.get(), row, &races, &timed, err))
        return true;
    // rowToOpen looks for this handle when the page is activated again.
    copyField(form().currentCompetitorHandle, handle);
    personAccepted = true;
    personSuspended = false;
    raceCount = races;
    timesEnteredCount = timed;
    transponders_->countUse();
    lastTriggerCount = record.cptTriggerCount;
    lastSetCount = CompetitorTransponderSets::heldSets(record);
    hintCode = HINT_NONE;
    person_->showHint();
    return false;
}

void LogicCompetitorEdit::focusOn(QWidget* fieldControl)
{
    // Climbs from the control to the sheet that holds it and brings that sheet to the front, since
    // a control on a hidden sheet cannot take the focus. A control outside any sheet is focused
    // directly.
    for (QWidget* w = fieldControl; w; w = w->parentWidget())
        if (auto* tab = qobject_cast<ui::TabSheet*>(w)) {
            form().algTabCtrlData->setActivePage(tab);
            break;
        }
    fieldControl->setFocus();
}

// ---------------------------------------------------------------------------------------
// Inside

void LogicCompetitorEdit::fillGroupList()
{
    groups_->fill();
}

std::string LogicCompetitorEdit::shownHandle() const
{
    // An empty text stands for no stored competitor, be it a new record, no row or a handle that
    // cannot be read.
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
    // The list is read anew before the row is opened, so row must be valid in the new list.
    fillList(-1);
    openRow(row);
}

void LogicCompetitorEdit::reopenShown()
{
    // The row is determined before the list is read anew; a new record is opened again as row -1.
    reopen(isNewRecord ? -1 : rowOfShown());
}

void LogicCompetitorEdit::reopenCompetitor(const char* handle)
{
    fillList(-1);
    int err = 0;
    // The row is looked up after the refill, so the competitor is found even if it has moved
    // within the list.
    openRow(lib().competitor->getIndexOfHandle(listSet.get(), const_cast<char*>(handle), err));
}

bool LogicCompetitorEdit::wholeNumber(const QString& text, int& value)
{
    bool ok = false;
    // Blanks around the number are ignored: " 12 " gives 12. Empty text, "12a" and numbers too
    // large for an int return false and leave value unchanged.
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        value = v;
    return ok;
}
