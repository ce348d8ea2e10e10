/*
 * Shows one person record on a general and an extra sheet, in some modes with a season overview,
 * and checks, stores, deletes, undeletes or merges it. Construction builds the sheets, binds each
 * control to its record member and registers the save checks and store functions; activation then
 * loads the team candidates and lets the base page show a record. Control events come back through
 * ControlAccessor to the page, which recomputes the category, normalises numbers and checks team
 * members. A save runs the checks, then acceptStore, then recordStored. The mode number decides
 * which list, fields and buttons are open, and showing_ mutes events while a record is put on the
 * page.
 */
#include "desk/admin/Logicpersonedit.h"

#include "desk/admin/Seasontimeoverview.h"

#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Qvcombobox.h"

#include "db/TovoConfig.h"
#include "db/TovoSessionControl.h"
#include "files/TovoAdminProcessControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoLbSelCodeSessionControl.h"
#include "desk/ui/Button.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/Services.h"
#include "desk/ui/SheetLayout.h"
#include "desk/ui/Win32.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <cstdio>
#include <cstring>

namespace {

// Both constructors hand this to the base page, so every mode shares these texts and this first
// input.
const LogicPageBase::PageForm PERSON_PAGE = {
    .sheetName = "persTabGeneral",
    .firstInput = "personNatRefEdit",
    .listContext = "filling the navigation listbox",
    .listInfoKind = 0,
    .helpFile = "PersonEdit.html",
    .titleStored = 200100,
    .titleNew = 200101,
    .sheetCaption = 200102,
    .titleBox = 290301,
    .saveTitle = "person data",
    .saveNewText = "saving new person data",
    .saveText = "saving person data",
    .switchTitle = "switching person",
    .switchRefusedText = "switching between persons",
    .switchReadText = "getting other person",
    .deleteFailedText = 8287,
    .deleteFailedCaption = 8288,
    .deleteFailedIcon = ui::MB_ICONEXCLAMATION,
};

// A suspension date before 1 January 2000 is none.
constexpr int FIRST_SUSPENSION_DAY = 744000;
// The texts of the team-member error kinds 1 to 7 follow this one.
constexpr int MEMBER_ERROR_TEXTS = 201380;
// Pixels added to the x of a label and its input to move them from the left column to the right
// one.
constexpr int RIGHT_COLUMN = 384;
// Size of the buffers that take a person's list line from the person control.
constexpr int LINE_SIZE = TOVO_PERSON_LINE_SIZE;
// The merge names the person kept and the one removed, and says when it is done.
constexpr int TEXT_MERGE_KEPT = 8374;
constexpr int TEXT_MERGE_REMOVED = 8375;
constexpr int TEXT_MERGED = 8376;

// The controls take plain functions as handlers, which know no page. These three pass the sender
// on to ControlAccessor, and the page tells by the sender which control spoke.
void completed(QObject* sender)
{
    ControlAccessor->OnEditCompleted(sender);
}

void custom(QObject* sender)
{
    ControlAccessor->OnCustomButton(sender);
}

// The key goes on by reference, so that the page can swallow it by setting it to 0.
void keyPress(QObject* sender, char& key)
{
    ControlAccessor->OnCustomKeyPress(sender, key);
}

// A label, with its language text, and its input in the left or the right column of a row.
template <class T>
T* field(ui::SheetLayout& layout, int row, bool right, const char* label, const char* name, int width, int textId)
{
    // The layout places label and input for the left column; for the right one both move by the
    // same offset, so their distance and row stay the same.
    QLabel* l = layout.label(row, label, textId);
    T* control = layout.input<T>(row, name, width);
    if (right) {
        l->move(l->x() + RIGHT_COLUMN, l->y());
        control->move(control->x() + RIGHT_COLUMN, control->y());
    }
    return control;
}

// A field whose edit takes at most maxLength characters, so that typed text keeps to the length
// given for the record's member.
ui::Edit* text(ui::SheetLayout& layout, int row, bool right, const char* label, const char* name, int width,
               int maxLength, int textId)
{
    auto* edit = field<ui::Edit>(layout, row, right, label, name, width, textId);
    edit->setMaxLength(maxLength);
    return edit;
}

// A check box with its design text and its language text at x, y.
ui::CheckBox* checkBox(ui::SheetLayout& layout, const char* name, const char* design, int textId, int x, int y,
                       int width)
{
    auto* box = new ui::CheckBox(layout.sheet(), name, design);
    // Text number 0 keeps the design text in every language, as for "Set by hand".
    if (textId != 0)
        layout.text(box, textId);
    box->setGeometry(x, y, width, 23);
    box->OnClick = custom;
    return box;
}

// Top of a row, for the controls placed by hand, so that they line up with those the layout
// places.
constexpr int rowTop(int row)
{
    return ui::SheetLayout::TOP + row * ui::SheetLayout::ROW_PITCH;
}

LogicPersonEdit::GeneralSheet buildGeneral(ui::SheetLayout& layout)
{
    LogicPersonEdit::GeneralSheet s{};
    QWidget* sheet = layout.sheet();
    s.natRef = text(layout, 0, false, "personNatRefLabel", "personNatRefEdit", 90, 7, 200105);
    s.natRef->setCharCase(ui::CharCase::UpperCase);
    // Leaving the number brings it into its normal form, see onEditCompleted.
    s.natRef->OnExit = completed;
    s.natRef->OnKeyPress = keyPress;
    s.intSports = text(layout, 1, false, "personIntSportsLabel", "personIntSportsEdit", 150, 17, 200106);
    // Never enabled on this page: the number is shown but cannot be typed.
    s.intSports->setEnabled(false);
    s.licence = text(layout, 2, false, "personLicNoLabel", "personLicNoEdit", 100, 8, 200107);
    s.suspended = checkBox(layout, "personSuspendedCheckBox", "Suspended until", 200109, ui::SheetLayout::LABEL_LEFT,
                           rowTop(3), 150);
    s.suspendedUntil = layout.input<ui::DatePicker>(3, "personSuspendedPicker", 120);
    s.suspendedUntil->setDisplayFormat("dd-MM-yyyy");
    s.category = field<ui::ComboBox>(layout, 4, false, "personCategoryLabel", "personCategoryShow", 200, 200110);
    s.categoryOverride = checkBox(layout, "personCategoryOverrideCheck", "Set by hand", 0, ui::SheetLayout::INPUT_LEFT,
                                  rowTop(5), 200);
    s.seasonCode = text(layout, 6, false, "personSeasonCodeLabel", "personSeasonCodeEdit", 50, 4, 200118);
    // The Tab key passes over the season code; a click still reaches it.
    s.seasonCode->setFocusPolicy(Qt::ClickFocus);
    // Shares row 6 with the season code: that edit is 50 wide and this one starts 60 to the right
    // of it, which leaves a gap of 10.
    s.disciplines = new ui::Edit(sheet, "personDisciplinesEdit");
    s.disciplines->setGeometry(ui::SheetLayout::INPUT_LEFT + 60, rowTop(6), 50, 23);
    s.disciplines->setMaxLength(3);
    s.disciplines->setEnabled(false);
    // recordShown decides for each person whether this warning is visible.
    s.noLicence = new QLabel("LICENCE NOT RENEWED!", sheet);
    s.noLicence->setObjectName("personNoLicenceLabel");
    s.noLicence->setGeometry(ui::SheetLayout::LABEL_LEFT, rowTop(8), 340, 23);
    s.noLicence->setStyleSheet("color: red; font-weight: bold;");

    s.rink = field<ui::ComboBox>(layout, 0, true, "personIceRinkLabel", "personIcerinkComboBox", 200, 200111);
    s.area = field<ui::ComboBox>(layout, 1, true, "personAreaLabel", "personAreaComboBox", 200, 200112);
    // The club has a row of its own across both columns, wide enough for a club's whole line
    // (number, code and a name of 35 characters).
    s.club = field<TQVComboBox>(layout, 7, false, "personClubLabel", "personClubComboBox", RIGHT_COLUMN + 200, 200113);
    // The drop-down style lets text be typed as well as chosen, so the text may match no item; the
    // checks and bindings have to allow for that.
    s.club->setComboStyle(ui::ComboStyle::DropDown);
    s.team = field<ui::ComboBox>(layout, 2, true, "personTeamLabel", "personTeamComboBox", 200, 200114);
    s.team->setComboStyle(ui::ComboStyle::DropDown);
    s.selectionCode = field<TQVComboBox>(layout, 3, true, "personSelectionLabel", "personSelectionCombo", 80, 200115);
    s.selectionCode->setComboStyle(ui::ComboStyle::DropDown);
    s.selectionCode->setCharCase(ui::CharCase::UpperCase);
    s.selectionCode->setMaxLength(3);
    s.selectionCode->SetDroppedWidth(260);
    s.lbClass = field<TNumEdit>(layout, 4, true, "personClassLabel", "personClassEdit", 50, 200116);
    s.lbClass->setMaxLength(4);
    s.lbClass->SetMinValue(0);
    s.lbClass->SetMaxValue(99);
    auto* optional = layout.text(new QLabel(sheet), 200117);
    optional->setObjectName("personClassOptLabel");
    optional->setGeometry(ui::SheetLayout::INPUT_LEFT + RIGHT_COLUMN + 60, rowTop(4) + 3, 150, 19);
    s.leftTransponder =
        text(layout, 5, true, "personLeftTransponderLabel", "personLeftTransponderEdit", 200, 20, 203505);
    s.rightTransponder =
        text(layout, 6, true, "personRightTransponderLabel", "personRightTransponderEdit", 200, 20, 203506);
    return s;
}

LogicPersonEdit::ExtraSheet buildExtra(ui::SheetLayout& layout)
{
    LogicPersonEdit::ExtraSheet s{};
    // The sheet itself is kept too: getHelpFile compares it with the active sheet, and
    // setFieldAccess locks it as a whole.
    QWidget* sheet = s.sheet = layout.sheet();
    s.firstName = text(layout, 0, false, "personFirstNameLabel", "personFirstNameEdit", 200, 15, 200201);
    s.firstName->OnExit = completed;
    s.prefix = text(layout, 1, false, "personPrefixLabel", "personPrefixEdit", 100, 10, 200202);
    s.lastName = text(layout, 2, false, "personLastNameLabel", "personLastNameEdit", 200, 25, 200207);
    s.initials = text(layout, 3, false, "personInitialsLabel", "personInitialsEdit", 60, 5, 200203);
    s.gender = field<ui::ComboBox>(layout, 4, false, "personGenderLabel", "personGenderComboBox", 120, 200204);
    // Gender and birth date both decide the category, so a change of either, or leaving either,
    // ends in determineCategory.
    s.gender->OnSelect = completed;
    s.gender->OnExit = completed;
    s.birth = field<ui::DatePicker>(layout, 5, false, "personDOBLabel", "personDOBPicker", 120, 200208);
    s.birth->setDisplayFormat("dd-MM-yyyy");
    s.birth->OnChange = completed;
    s.birth->OnExit = completed;
    s.address = text(layout, 6, false, "personAddressLabel", "personAddressEdit", 200, 35, 200209);
    s.zipcode = text(layout, 7, false, "personZipcodeLabel", "personZipcodeEdit", 80, 7, 200212);
    s.zipcode->setCharCase(ui::CharCase::UpperCase);
    s.city = text(layout, 8, false, "personCityLabel", "personCityEdit", 200, 30, 200213);
    // Country and nationality differ in place, names and text only. The first entry spells out the
    // tuple type and the second is converted to it.
    for (const auto& [country, row, label, name, textId] :
         {std::tuple{&s.country, 9, "personCountryLabel", "personCountryComboBox", 200210},
          {&s.nationality, 10, "personNationalityLabel", "personNationalityComboBox", 200211}}) {
        *country = field<ui::ComboBox>(layout, row, false, label, name, 200, textId);
        (*country)->setComboStyle(ui::ComboStyle::DropDown);
        (*country)->setCharCase(ui::CharCase::UpperCase);
    }

    s.telephone = text(layout, 0, true, "personTelephoneLabel", "personTelephoneEdit", 160, 20, 200214);
    s.mobile = text(layout, 1, true, "personMobileLabel", "personMobileEdit", 160, 15, 200216);
    s.email = text(layout, 2, true, "personEmailLabel", "personEmailEdit", 200, 40, 200215);
    s.displayName = text(layout, 3, true, "personLabelETName", "personEditETName", 160, 16, 200217);
    s.profile = field<ui::ComboBox>(layout, 4, true, "personScopeLabel", "PersonProfileComboBox", 120, 200221);
    s.teamMembers = checkBox(layout, "personTeamMembersCheckBox", "Team members", 200222,
                             ui::SheetLayout::LABEL_LEFT + RIGHT_COLUMN, rowTop(5), 150);
    s.memberError = new QLabel(sheet);
    s.memberError->setObjectName("teamMemberSelectErrorLabel");
    s.memberError->setGeometry(ui::SheetLayout::INPUT_LEFT + RIGHT_COLUMN, rowTop(5) + 3, 220, 19);
    s.memberError->setStyleSheet("color: red;");
    // The members closer together, so that the six fit below the box.
    constexpr int MEMBER_PITCH = 25;
    // Box n starts at rowTop(6) - 4 + n * 25, so the sixth lies 125 below the first.
    for (int n = 0; n < LogicPersonEdit::TEAM_MEMBERS; ++n) {
        const int top = rowTop(6) - 4 + n * MEMBER_PITCH;
        s.memberNumbers[n] = new QLabel(QString::number(n + 1), sheet);
        s.memberNumbers[n]->setObjectName(QString("personTeamNr%1Label").arg(n + 1));
        s.memberNumbers[n]->setGeometry(ui::SheetLayout::INPUT_LEFT + RIGHT_COLUMN - 20, top + 3, 16, 19);
        auto* member = s.members[n] = new TQVComboBox(sheet, QString("personTeamMember%1ComboBox").arg(n + 1));
        member->setComboStyle(ui::ComboStyle::DropDown);
        // No completion: the typed text is the mask of the list, not the start of an item.
        member->AutoComplete = false;
        member->setCompleter(nullptr);
        member->setGeometry(ui::SheetLayout::INPUT_LEFT + RIGHT_COLUMN, top, 200, ui::SheetLayout::INPUT_HEIGHT);
        member->SetDroppedWidth(380);
        // Opening the list fills it for the text typed so far, see teamMemberDropDown.
        member->OnDropDown = custom;
        // Leaving a box and choosing from its list both run checkTeamMember.
        member->OnExit = completed;
        member->OnSelect = completed;
        member->OnKeyPress = keyPress;
    }
    return s;
}

// The edit of a control (a line edit, or the edit of an editable combo box).
QLineEdit* editOf(QObject* control)
{
    // A combo box that is not editable has no line edit, so the result can be null there as well
    // as for other controls; the caller tests for it.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return nullptr;
}

} // namespace

// Without a list from the caller, startRow_ is -1 and rowToOpen names no row.
LogicPersonEdit::LogicPersonEdit(int pageMode)
    : LogicEditPage(PERSON_PAGE, ControlAccessor->session->person), mode(pageMode),
      personControl(ControlAccessor->session->person), startRow_(-1)
{
    describe();
}

LogicPersonEdit::LogicPersonEdit(TovoResultSet* list, int index, int count, int& err, int pageMode)
    : LogicEditPage(PERSON_PAGE, ControlAccessor->session->person), mode(pageMode),
      personControl(ControlAccessor->session->person)
{
    // Nothing in this constructor sets an error: err comes back 0.
    err = 0;
    // The page takes over the caller's list: listSet owns it from here on, and the caller must not
    // free it.
    listSet.reset(list);
    listCount = count;
    // Row of that list to open first; rowToOpen hands it to the base page.
    startRow_ = index;
    describe();
}

LogicPersonEdit::~LogicPersonEdit()
{
    releaseTeamCandidates();
    releaseCombos();
}

void LogicPersonEdit::describe()
{
    // Stands for "no mask yet". The first opening of a list, even with nothing typed, differs from
    // it and so fills the box.
    for (char* mask : lastMemberMask)
        std::strcpy(mask, "void");
    // The order matters: bindings, checks and store functions take the controls that useSheets
    // creates.
    useSheets();
    bindFields();
    addChecks();
    wireStore();
}

void LogicPersonEdit::useSheets()
{
    general = useSheet(buildGeneral);
    extra = useExtraSheet("persTabExtra", buildExtra, 200200);
    // The two overview pointers are set only where the page has that sheet; code that compares
    // with them must allow for their being unset.
    if (hasOverview()) {
        const SeasonOverview& overview = useExtraSheet(SEASON_OVERVIEW_SHEET, buildSeasonOverview, 0);
        overviewSheet = overview.sheet;
        overviewReport = overview.report;
    }
}

void LogicPersonEdit::addChecks()
{
    // The category first: a birth date without category stops the save before the number does.
    checks.push_back({[this] {
                          // A check answers true when it stops the save, and the number beside it
                          // is the text shown. determineCategory fits as it stands, since it
                          // returns true on failure and false for a category set by hand.
                          int err = 0;
                          return determineCategory(err);
                      },
                      8152});
    // A new person without a number since the installation's provisional range has none
    // left: the range and where to set it.
    checks.push_back({[this] {
                          PersonDataRec probe{};
                          int err = 0;
                          // The probe is a throwaway record: it shows whether a number could still
                          // be given out and leaves the shown record alone. The call comes last in
                          // the condition, so it is made just for a new person without a number.
                          if (!isNewRecord || !general.natRef->text().isEmpty() || !personControl->initNewDataRec(&probe, err))
                              return false;
                          TovoConfig* c = ControlAccessor->session->configuration;
                          // The range is written with five digits: minZZ 1 and maxZZ 250 give "
                          // ZZ00001 - ZZ00250".
                          const QString range = QString::asprintf(" ZZ%05i - ZZ%05i", c->getInt("minZZ", 0), c->getInt("maxZZ", 0));
                          ui::messageBox(form().text(err == TOVO_ERR_ZZ_RANGE_EMPTY ? 8172 : 8171) + range + "\n\n" + form().text(8173),
                                         form().text(8002), ui::MB_OK | ui::MB_ICONEXCLAMATION);
                          // The message is already on the screen, which is why this check carries
                          // text number 0.
                          return true;
                      },
                      0});
    checks.push_back({[this] {
                          return general.natRef->text().isEmpty() || !personControl->natRefNoValid(record.prsNatRefNr);
                      },
                      8148});
    checks.push_back({[this] { return general.rink->currentText().isEmpty(); }, 8153});
    checks.push_back({[this] { return general.area->currentText().isEmpty(); }, 8154});
    checks.push_back({[this] { return general.club->currentText().isEmpty(); }, 8155});
    // The combo box is fetched through a function because it exists only between makeCombos and
    // releaseCombos, while the checks are set up once, in the constructor. A pointer taken here
    // would go stale.
    checkKnown([this]() -> LogicDefaultComboBox* { return teamCombo; }, 8156);
    checkFilled(extra.firstName, 8159);
    checkFilled(extra.initials, 8160);
    checkChosen(extra.gender, 8161);
    checkFilled(extra.lastName, 8162);
    checkKnown([this]() -> LogicDefaultComboBox* { return countryCombo; }, 8166);
    checkKnown([this]() -> LogicDefaultComboBox* { return nationalityCombo; }, 8167);
}

void LogicPersonEdit::wireStore()
{
    // A new person: the library's defaults, then those of the last person saved here.
    store.initNew = [this] {
        // Runs first, as the lines below overwrite some of its defaults.
        personControl->initNewDataRec(&record);
        // In mode 1002 the two letters of the last saved number carry over and the digits are left
        // to type: after AB12345 the next person starts with "AB". A provisional number does not
        // carry over, so the library's default stands.
        if (mode == 1002 && lastSavedPerson.prsNatRefNr[0] && !personControl->isNatRefNoZZ(lastSavedPerson.prsNatRefNr)) {
            // Cleared whole before the two letters go in, so that no digit of the default number
            // stays behind them.
            std::memset(record.prsNatRefNr, 0, sizeof record.prsNatRefNr);
            std::memcpy(record.prsNatRefNr, lastSavedPerson.prsNatRefNr, 2);
        }
        // Before the first save since activation, lastSavedPerson is zeroed, so the gender starts
        // as 0, the first item of its box.
        record.prsGender = lastSavedPerson.prsGender;
        for (auto member : {&PersonDataRec::prsAreaID, &PersonDataRec::prsNationalityID, &PersonDataRec::prsCountryID,
                            &PersonDataRec::prsClubID})
            if (!handlesEqual(lastSavedPerson.*member, ""))
                copyField(record.*member, lastSavedPerson.*member);
        // Its category, as for a stored person at activation, counts as stored: a new person
        // the user has not touched is no change.
        int err = 0;
        // An age and gender of no category leave the category empty.
        static_cast<void>(categoryOf(record.prsDateOfBirth, record.prsGender, record.prsLBCategoryID, err));
    };
    store.readRow = [this](int row, int& err) { return personControl->getRecord(listSet.get(), &record, row, 0, err); };
    // The functions below work on a row of listSet, so that row must be the shown person's at the
    // moment of the call.
    createWithHandle(personControl);
    // The number checked again as it is stored: another program may have taken it since.
    failureAnswers.push_back({TOVO_ERR_NATREFNO_TAKEN, 8174, 8002});
    store.modify = [this](int row, int& err) {
        return personControl->modifyRecord(listSet.get(), &record, row, 0, err);
    };
    store.remove = [this](int row, int& err) {
        // Mode 1004 is the one whose Restore button undeletes persons; deleting there is the hard
        // delete, while the other modes use deleteRecord.
        if (mode == 1004)
            return personControl->deleteRecordHard(listSet.get(), row, err);
        return personControl->deleteRecord(listSet.get(), row, err);
    };
    keysByHandle(personControl);
}

void LogicPersonEdit::bindFields()
{
    // Each binding joins one record member to one control, for showing, for reading back and for
    // comparing. A member without a binding is neither shown nor read from the page.
    bindItem(&PersonDataRec::prsScope, extra.profile, ItemRead::NoneIsFirst);
    bindText(&PersonDataRec::prsNatRefNr, general.natRef);
    bindText(&PersonDataRec::prsIntSportsNr, general.intSports);
    bindText(&PersonDataRec::prsLicenceNr, general.licence);
    bindText(&PersonDataRec::prsFirstName, extra.firstName);
    bindText(&PersonDataRec::prsPreFix, extra.prefix);
    bindText(&PersonDataRec::prsLastName, extra.lastName);
    bindText(&PersonDataRec::prsInitials, extra.initials);
    bindText(&PersonDataRec::prsAddress, extra.address);
    bindText(&PersonDataRec::prsZipCode, extra.zipcode);
    bindText(&PersonDataRec::prsCity, extra.city);
    bindHandle(&PersonDataRec::prsCountryID, [this]() -> LogicDefaultComboBox* { return countryCombo; });
    bindText(&PersonDataRec::prsTelephone1, extra.telephone);
    bindText(&PersonDataRec::prsMobilePhone, extra.mobile);
    bindText(&PersonDataRec::prsEmail, extra.email);
    bindDate(&PersonDataRec::prsDateOfBirth, extra.birth);
    // The record holds the item's index, so the order of the items, F as 0 and M as 1, is part of
    // the stored data.
    bindItem(&PersonDataRec::prsGender, extra.gender, ItemRead::AsIndex);
    bindHandle(&PersonDataRec::prsIceRinkID, [this]() -> LogicDefaultComboBox* { return icerinkCombo; });
    bindHandle(&PersonDataRec::prsAreaID, [this]() -> LogicDefaultComboBox* { return areaCombo; });
    // The club by its row of the club list; a text of no club leaves the club as it was.
    bindListRow(&PersonDataRec::prsClubID, general.club, ControlAccessor->session->club, clubListSet,
                {"editing clubs", "identifying clubID", 3});
    bindHandle(&PersonDataRec::prsNationalityID, [this]() -> LogicDefaultComboBox* { return nationalityCombo; });
    bindEditText(&PersonDataRec::prsLBSelectionCode, general.selectionCode);
    bindNumber(&PersonDataRec::prsLBClass, general.lbClass);
    bindHandle(&PersonDataRec::prsLBTeamID, [this]() -> LogicDefaultComboBox* { return teamCombo; });
    // The suspension is the picker's date; one before 2000 is none.
    bindDateFrom(&PersonDataRec::prsSuspendedUntil, general.suspendedUntil, FIRST_SUSPENSION_DAY);
    bindNumberText(&PersonDataRec::prsSeasonCode, general.seasonCode);
    bindText(&PersonDataRec::prsDisciplines, general.disciplines);
    auto* displayName = extra.displayName;
    bindText(&PersonDataRec::prsDisplayName, displayName);
    bindText(&PersonDataRec::prsLeftTransponder, general.leftTransponder);
    bindText(&PersonDataRec::prsRightTransponder, general.rightTransponder);
    // Six boxes make up one text member, so it has functions of its own to show it, to collect it
    // and to compare it.
    bindPart([this] { showTeamMembers(record.prsTeamMembers); },
             [this] { collectTeamMembers(record.prsTeamMembers, sizeof record.prsTeamMembers); },
             fieldsDiffer(&PersonDataRec::prsTeamMembers));
    bindFlag(&PersonDataRec::prsCategoryOverride, general.categoryOverride);
    // The category last: it follows from gender and birth date unless it is set by hand.
    bindDerivedHandle(
        &PersonDataRec::prsLBCategoryID, [this]() -> LogicDefaultComboBox* { return categoryCombo; },
        [this] { return general.categoryOverride->isChecked(); },
        [this] {
            // No result is needed here: determineCategory writes the category into the record
            // itself, and a failure is caught by the first check of a save.
            int err = 0;
            determineCategory(err);
        });
}

// ---------------------------------------------------------------------------------------
// Virtual operations

bool LogicPersonEdit::isDataChanged()
{
    // Mode 1004 has its sheets locked, so there is nothing of the user's to save and the fields
    // are not read.
    if (mode == 1004)
        return false;
    // Brings the record up to the controls first; the comparisons below work on the record, not on
    // the page.
    readFields();
    // A category that only follows anew from the stored birth date and gender (a new season,
    // changed categories) is stored at once, into the shown person by his handle, and is no
    // change of the user's.
    if (!record.prsCategoryOverride && !storedRecord.prsCategoryOverride && !isNewRecord && !shownKey().empty() &&
        record.prsDateOfBirth == storedRecord.prsDateOfBirth && record.prsGender == storedRecord.prsGender &&
        !handlesEqual(record.prsLBCategoryID, storedRecord.prsLBCategoryID)) {
        // A copy, because the call takes a pointer it may write through.
        std::string handle = shownKey();
        int err = 0;
        // The stored copy follows only if the database took the category; after a failure it keeps
        // the old one.
        if (!personControl->setCategoryHandle(handle.data(), record.prsLBCategoryID, false, err))
            copyField(storedRecord.prsLBCategoryID, record.prsLBCategoryID);
    }
    return personControl->isDataRecChanged(&record, &storedRecord);
}

int LogicPersonEdit::activate(int& err)
{
    // The defaults for new persons come from saves made since this activation, not from an earlier
    // visit to the page.
    lastSavedPerson = PersonDataRec{};
    loadTeamCandidates();
    form().repaintNow();
    if (const int failed = LogicEditPage::activate(err))
        return failed;
    form().algStaticText->show();
    // A category that cannot be determined does not stop the page from opening, so this error is
    // dropped; the save check reports it later.
    int ignored = 0;
    determineCategory(ignored);
    // The computed category counts as stored.
    storedRecord = record;
    // A page that just adds provisional persons has no use for the list and its title.
    if (addsProvisional()) {
        form().algTitleBox->hide();
        form().algListBoxSmal->hide();
    }
    return 0;
}

void LogicPersonEdit::focusFirstField()
{
    QWidget* target = nullptr;
    if (addsProvisional()) {
        target = general.licence;
    } else if (mode == 1006) {
        // In mode 1006 the number of a stored person may be changed, so the cursor goes there.
        target = general.natRef;
    } else if (form().algListBoxSmal->isVisibleTo(&form())) {
        // The general sheet comes to the front before the list takes the focus, whichever sheet
        // was open before.
        if (sheet->pageControl())
            sheet->pageControl()->setActivePage(sheet);
        target = form().algListBoxSmal;
    } else {
        target = general.licence;
    }
    // isVisibleTo asks whether the control would be visible once the form is, so it also answers
    // rightly before the form is on the screen.
    if (target && target->isVisibleTo(&form()))
        target->setFocus();
}

void LogicPersonEdit::restoreRecord()
{
    // The Restore button has two meanings: in mode 1004 it undeletes the person, elsewhere it
    // takes back the changes.
    if (mode == 1004) {
        undelete();
        return;
    }
    LogicEditPage::restoreRecord();
}

void LogicPersonEdit::saveRecord()
{
    // Cleared before each save and set by recordStored, so that a refused or failed save, or a
    // merge, does not close a nested page.
    storedNow_ = false;
    LogicEditPage::saveRecord();
    // A nestling that stored its person closes: the competitor page takes over again. This
    // page is gone after the call.
    if (storedNow_ && form().nestingActive)
        form().OnCloseButtonClick(form().algButtonClose);
}

const char* LogicPersonEdit::getHelpFile()
{
    ui::TabSheet* active = form().algTabCtrlData->activePage();
    if (active == extra.sheet)
        return "PersonExtra.html";
    if (active == sheet)
        return "PersonEdit.html";
    // The test on active keeps "no active sheet" from matching an overview sheet that was never
    // built.
    if (active && active == overviewSheet)
        return "SeasonTimesOverview.html";
    return getDefaultHelpFile();
}

void LogicPersonEdit::onEditCompleted(QObject* sender)
{
    // While a record is being shown its values are set by the page, not the user, and must not
    // trigger a recalculation.
    if (showing_ || !sender)
        return;
    if (sender == extra.birth || sender == extra.gender || sender == general.categoryOverride) {
        int err = 0;
        determineCategory(err);
    } else if (sender == general.natRef) {
        // Seven characters of the number and the closing zero; longer text is cut before it is
        // formatted.
        char number[8] = {};
        copyField(number, typedBytes(general.natRef->text().left(7)).c_str());
        personControl->formatNatRefNo(number, nullptr);
        general.natRef->setText(shownText(number));
    } else if (sender == extra.firstName) {
        // The initials follow a first name the user typed, not one the focus only passed.
        if (extra.initials->text().isEmpty() && !extra.firstName->text().isEmpty() &&
            extra.firstName->text() != shownText(storedRecord.prsFirstName, sizeof storedRecord.prsFirstName))
            extra.initials->setText(extra.firstName->text().left(1) + ".");
    } else if (teamMemberIndex(sender) >= 0) {
        // The focus that goes to the combo box's own list is no leaving.
        ui::ComboBox* combo = extra.members[teamMemberIndex(sender)];
        // An open list means that the focus went to the list; checking now would judge a
        // half-typed text.
        if (!combo->droppedDown())
            checkTeamMember(combo);
    }
}

void LogicPersonEdit::onTabSheetChange(ui::TabSheet* activeSheet)
{
    // The overview has nothing to save, so the editing buttons go while it is in front. No sheet
    // at all counts as a data sheet.
    showButtons(!activeSheet || activeSheet != overviewSheet);
}

void LogicPersonEdit::onCustomButton(QObject* sender, bool& switchState)
{
    switchState = false;
    if (!sender)
        return;
    // Tested ahead of showing_, as the report changes nothing on the page.
    if (sender == overviewReport) {
        showSeasonTimeReport(isNewRecord ? "" : shownKey().c_str());
        return;
    }
    if (showing_)
        return;
    // If the recorded suspension has already passed, the last day of the season is proposed;
    // otherwise the date in the picker stays.
    if (sender == general.suspended) {
        if (general.suspended->isChecked()) {
            if (todayAsDayNumber() > record.prsSuspendedUntil)
                general.suspendedUntil->setDate(dayNumberToDate(ControlAccessor->session->admin->lastDateInSeason()));
            general.suspendedUntil->show();
        }
    } else if (sender == extra.teamMembers) {
        // The boxes show if the user ticked the box or the record holds members, so stored members
        // cannot be hidden by taking the tick away.
        const bool members = extra.teamMembers->isChecked() || record.prsTeamMembers[0];
        // Stored members are removed by emptying their combo boxes, not by the box.
        if (!extra.teamMembers->isChecked() && record.prsTeamMembers[0])
            extra.teamMembers->setChecked(true);
        for (int n = 0; n < TEAM_MEMBERS; ++n) {
            extra.members[n]->setVisible(members);
            extra.memberNumbers[n]->setVisible(members);
        }
    } else if (sender == general.categoryOverride) {
        showCategoryOverride(general.categoryOverride->isChecked());
        onEditCompleted(general.categoryOverride);
    } else if (teamMemberIndex(sender) >= 0) {
        // The sender is a member box whose list is opening, so its items are filled now.
        const int n = teamMemberIndex(sender);
        teamMemberDropDown(extra.members[n], n);
    }
}

void LogicPersonEdit::onCustomKeyPress(QObject* sender, char& key)
{
    QLineEdit* edit = editOf(sender);
    if (!edit)
        return;
    const int n = teamMemberIndex(sender);
    // Just the person number and the member boxes get special treatment; other edits keep their
    // normal keys.
    if (sender != general.natRef && n < 0)
        return;
    // A digit behind the two letters of the number, not in their place.
    if (key >= '0' && key <= '9' && edit->selectionStart() == 0 && edit->selectedText().size() == 2) {
        // Setting the cursor drops the selection, so the digit is added instead of replacing the
        // letters: "AB" selected and a 1 typed gives "AB1".
        edit->setCursorPosition(2);
        return;
    }
    // From here on it is about Enter in a member box; other keys pass through unchanged.
    if (key != 13 || n < 0)
        return;
    ui::ComboBox* combo = extra.members[n];
    std::string typed = typedBytes(combo->currentText());
    // A complete number needs no list, so Enter is swallowed and the box stays as it is.
    if (personControl->isNatRefNo(typed.data())) {
        key = 0;
        return;
    }
    // Anything else is a search text: Enter opens the list for it. If the list is open already,
    // the key goes on to the list to choose an item.
    if (!combo->droppedDown()) {
        key = 0;
        combo->showPopup();
    }
}

void LogicPersonEdit::hidePage()
{
    LogicEditPage::hidePage();
    // False lifts the restrictions rather than setting them: sheets and guarded fields are enabled
    // again, so nothing stays locked after the page is left.
    setFieldAccess(false);
}

// ---------------------------------------------------------------------------------------
// The steps of the record page

void LogicPersonEdit::makeCombos()
{
    // Makes a second call harmless: combo boxes of an earlier one are deleted before their
    // pointers are overwritten.
    releaseCombos();
    TovoSessionControl* session = ControlAccessor->session;
    categoryCombo = new LogicCategoryComboBox(general.category, session);
    icerinkCombo = new LogicIcerinkComboBox(general.rink, session);
    areaCombo = new LogicAreaComboBox(general.area, session);
    // The club's result set is kept, not just its texts, because the binding finds the club by its
    // row in that set.
    fillComboFromList(session->club, general.club, clubListSet, clubListCount, 0, 0, "Person Club-ComboBox", "", "");
    teamCombo = new LogicTeamComboBox(general.team, session);
    countryCombo = new LogicCountryComboBox(extra.country, languageIndex());
    nationalityCombo = new LogicCountryComboBox(extra.nationality, languageIndex());
    fillComboTexts(session->selectionCode, general.selectionCode, 0, 0, "Person Selection-ComboBox", "", "");
    // The order is fixed: the index is what the record stores, and determineCategory takes index 0
    // as female. fillLanguageItems fills the box again in the user's language.
    extra.gender->clear();
    extra.gender->addItem("F", 0);
    extra.gender->addItem("M", 1);
    extra.profile->clear();
    for (const char* scope : {"limited", "normal", "global"})
        extra.profile->addItem(scope);
}

void LogicPersonEdit::releaseCombos()
{
    // Each pointer is set to null after its delete, since the bindings, the checks and
    // fillLanguageItems can ask for it while the page is not shown.
    delete categoryCombo;
    categoryCombo = nullptr;
    delete icerinkCombo;
    icerinkCombo = nullptr;
    delete areaCombo;
    areaCombo = nullptr;
    delete teamCombo;
    teamCombo = nullptr;
    delete countryCombo;
    countryCombo = nullptr;
    delete nationalityCombo;
    nationalityCombo = nullptr;
    clubListSet.reset();
    clubListCount = 0;
    // The destructor comes through here too, so the accessor is tested before the edit is touched.
    if (ControlAccessor && general.area)
        general.area->setEditText(QString());
}

void LogicPersonEdit::fillLanguageItems()
{
    if (hasOverview())
        applySeasonOverviewLanguage();
    // The language can be set while the combo boxes do not exist; makeCombos then fills them in
    // the language of that moment.
    if (countryCombo)
        countryCombo->fill(languageIndex());
    if (nationalityCombo)
        nationalityCombo->fill(languageIndex());
    fillGenderCombo(extra.gender);
}

void LogicPersonEdit::fillPageItems()
{
    setFieldAccess(true);
    // Selecting several persons serves rowsToDelete, which takes the whole selection in mode 1005
    // alone.
    form().algListBoxSmal->setMultiSelect(mode == 1005);
}

void LogicPersonEdit::showingFields()
{
    // Showing a person sets controls whose events the page also gets from the user.
    showing_ = true;
}

void LogicPersonEdit::recordShown()
{
    // The same rule as licenceCurrent: a ZX or ZZ number needs no licence, any other number needs
    // a valid season code.
    general.noLicence->setVisible(!personControl->isNatRefNoZXZZ(record.prsNatRefNr) &&
                               !personControl->isValidSeasonCode(record.prsSeasonCode));
    // Comes after setFieldAccess and narrows it: even a user who may edit all persons changes the
    // number just for a new person or in mode 1006.
    general.natRef->setEnabled(isNewRecord || mode == 1006);
    showCategoryOverride(record.prsCategoryOverride);
    if (hasOverview())
        fillSeasonOverview(isNewRecord ? "" : shownKey().c_str());
    // A person is suspended while today lies before the stored day: with 745010 stored, the box is
    // ticked on 745009 and no longer on 745010.
    const bool suspended = todayAsDayNumber() < record.prsSuspendedUntil;
    general.suspended->setChecked(suspended);
    general.suspendedUntil->setVisible(suspended);
    // Cleared last, since ticking the boxes above could itself raise events.
    showing_ = false;
}

int LogicPersonEdit::listMode() const
{
    // Deleted persons, mode 1004, have a list mode of their own; a mode not named here gets 2.
    switch (mode) {
    case 1004: return 3;
    case 1002: case 1006: return 0;
    default: return 2;
    }
}

void LogicPersonEdit::showPageButtons()
{
    showButtons(true);
}

bool LogicPersonEdit::deleteAllowed()
{
    // Any answer but Yes keeps the person.
    return messageBox(8285, 8286, ui::MB_YESNO) == ui::IDYES;
}

int LogicPersonEdit::rowToOpen()
{
    // Set by the constructor: the caller's row, or -1 if the page was opened without a list.
    return startRow_;
}

std::vector<int> LogicPersonEdit::rowsToDelete()
{
    if (mode != 1005)
        return LogicEditPage::rowsToDelete();
    // Every selected row, in list order.
    std::vector<int> rows;
    ui::ListBox* list = form().algListBoxSmal;
    // The item's object holds the person's row in the result set. The position in the list box is
    // not used as a row.
    for (int i = 0; i < list->count(); ++i)
        if (list->selected(i))
            rows.push_back(int(list->itemObject(i)));
    // With nothing selected the base page's own choice applies, so Delete still has a person to
    // work on.
    if (rows.empty())
        return LogicEditPage::rowsToDelete();
    return rows;
}

bool LogicPersonEdit::acceptStore()
{
    // An empty display name is stored as the default one; the change test compares the name
    // as shown, so that a person stored without one is no change while only looked at.
    if (!record.prsDisplayName[0])
        personControl->deriveDefaultScoreBoardName(record.prsDisplayName, &record);
    // checkNatRefNo answers false in two cases, a refusal and a wanted merge; this flag tells them
    // apart.
    bool mergeWanted = false;
    if (!checkNatRefNo(&mergeWanted) && !mergeWanted)
        return false;
    lastSavedPerson = record;
    if (mergeWanted) {
        // The merge takes the place of the store. Returning false afterwards keeps the shown
        // record from being written as well, under a number that belongs to the other person.
        mergeShown();
        return false;
    }
    return true;
}

void LogicPersonEdit::recordStored(bool created, const std::string& key)
{
    // Read by saveRecord, which closes a nested page on it.
    storedNow_ = true;
    if (created)
        form().passNestlingResult(0, key.c_str());
}

// ---------------------------------------------------------------------------------------
// The page's operations

bool LogicPersonEdit::determineCategory(int& err)
{
    err = 0;
    // Done before the early return, so that the box's colour and lock follow the tick in both
    // cases.
    showCategoryOverride(general.categoryOverride->isChecked());
    if (general.categoryOverride->isChecked())
        return false;
    // Birth date and gender are taken from the controls, as the user may have changed them since
    // the record was read. The result goes straight into the record.
    const bool failed = categoryOf(dayNumberOfBirth(), extra.gender->itemIndex() != 0, record.prsLBCategoryID, err);
    // The combo box is missing while the page is not shown; the record gets its category all the
    // same.
    if (categoryCombo)
        categoryCombo->selectHandle(record.prsLBCategoryID);
    return failed;
}

bool LogicPersonEdit::categoryOf(int birthDay, bool male, char* handle, int& err)
{
    // The category follows from age and gender. As with the other calls here, true means that it
    // failed, with the reason in err.
    const int age = personControl->getAgeFromBirthDate(birthDay);
    return ControlAccessor->session->category->getHandleFromGenderAge(handle, male ? GENDER_MALE : GENDER_FEMALE, age,
                                                                      err);
}

void LogicPersonEdit::showCategoryOverride(bool overridden)
{
    // Starts zeroed: if the call fills in nothing, the role is not 2 and the category stays
    // locked.
    TovoInstanceInfoStruct info{};
    int err = 0;
    form().getDatabaseInfo(&info, nullptr, err);
    const bool central = info.dbRole == 2;
    // The category can be chosen by hand only on the central database, and there only while the
    // override is ticked. Elsewhere an overridden category is shown locked and not red.
    general.category->setEnabled(central && overridden);
    // Red while set by hand; the disabled look stays the style's.
    QPalette palette = general.category->palette();
    const QColor text = central && overridden ? QColor(Qt::red) : QApplication::palette().color(QPalette::WindowText);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    general.category->setPalette(palette);
}

bool LogicPersonEdit::editsAll() const
{
    // Either the right to edit all persons or one of these three modes opens the guarded fields;
    // 1001 and 1005 accept provisional numbers only, see checkNatRefNo.
    return form().isFunctionAllowed(0) || mode == 1001 || mode == 1005 || mode == 1008;
}

void LogicPersonEdit::setFieldAccess(bool editable)
{
    // The fields that only the right to edit all persons, or a provisional mode, opens.
    QWidget* const guarded[] = {general.seasonCode, general.natRef,     general.licence, extra.firstName,
                                extra.prefix,       extra.initials,     general.rink,    extra.lastName,
                                extra.birth,        extra.address,      extra.zipcode,   extra.city,
                                general.club,       extra.nationality,  extra.country};
    // When access is being lifted the right does not matter: each guarded field is enabled.
    const bool allowed = !editable || editsAll();
    // In mode 1004 the sheets are disabled as a whole, which locks every control on them, so the
    // guarded fields need no setting of their own.
    for (ui::TabSheet* s : {sheet, extra.sheet})
        s->setEnabled(!editable || mode != 1004);
    if (!editable || mode != 1004)
        for (QWidget* control : guarded)
            control->setEnabled(allowed);
    const bool overrides = form().isFunctionAllowed(7);
    TovoInstanceInfoStruct info{};
    int err = 0;
    form().getDatabaseInfo(&info, nullptr, err);
    // Two conditions: the right makes the box visible, the central database makes it usable. With
    // the right alone the user sees the setting but cannot change it.
    general.categoryOverride->setVisible(overrides);
    general.categoryOverride->setEnabled(overrides && info.dbRole == 2);
}

void LogicPersonEdit::showButtons(bool show)
{
    TControlAccessor& f = form();
    // On the overview just the button that abandons the changes stays.
    if (!show) {
        hideEditButtons();
        f.algButtonAbortChanges->show();
        return;
    }
    // Starts from the full set and takes buttons away; the steps below only hide, so a button
    // stays only if none of them applies to it.
    showEditButtons();
    if (!f.isFunctionAllowed(0) && mode != 1001 && mode != 1005 && mode != 1008)
        for (ui::Button* b : {f.algButtonInsert, f.algButtonAdd, f.algButtonDelete})
            b->hide();
    if (addsProvisional())
        for (ui::Button* b : {f.algButtonRestore, f.algButtonInsert, f.algButtonDelete})
            b->hide();
    if (mode == 1008)
        f.algButtonAdd->hide();
    // A deleted person can be undeleted or removed, so Restore and Delete are left while those
    // that write a record go.
    if (mode == 1004)
        for (ui::Button* b : {f.algButtonInsert, f.algButtonSave, f.algButtonAdd})
            b->hide();
}

bool LogicPersonEdit::natRefNoChanged() const
{
    // The comparison stops at the closing zero, so bytes behind a shorter number do not count as a
    // change.
    return std::strncmp(record.prsNatRefNr, storedRecord.prsNatRefNr, sizeof record.prsNatRefNr) != 0;
}

bool LogicPersonEdit::checkNatRefNo(bool* mergeWanted)
{
    *mergeWanted = false;
    // A stored person keeps his number unchecked, even a provisional one outside today's range, as
    // long as it is not changed.
    if (!isNewRecord && !natRefNoChanged())
        return true;
    // Shows the text and answers false, so that each refusal below is a single return.
    auto refuse = [this](int text) {
        messageBox(text, 8002, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return false;
    };
    char* number = record.prsNatRefNr;
    const bool provisional = personControl->isNatRefNoZZ(number);
    // These two modes take nothing but provisional numbers.
    if ((mode == 1001 || mode == 1005) && !provisional)
        return refuse(8151);
    // A number of another installation's range is refused: with a range of 1 to 250, ZZ00300 does
    // not pass.
    if (provisional && !personControl->isZZwithinValidRange(number))
        return refuse(8170);
    bool deleted = false;
    char other[TOVO_HANDLE_SIZE] = {};
    // Besides the answer this yields what the steps below need: whether the holder is deleted, and
    // his handle.
    if (personControl->natRefNoFree(number, nullptr, &deleted, other))
        return true;
    // The holder is deleted and so in no normal list, which is why this case has its own text.
    if (deleted)
        return refuse(8147);
    // A merge needs a stored person to merge and the mode that changes numbers; in other cases a
    // taken number is simply refused.
    if (isNewRecord || mode != 1006)
        return refuse(8148);
    // The number of another active person: merge the shown one into him?
    char shownLine[LINE_SIZE] = {}, otherLine[LINE_SIZE] = {};
    int err = 0;
    const int row = rowOfShown();
    if (row >= 0)
        // A line that cannot be read stays empty in the question.
        static_cast<void>(personControl->getListInfo(listSet.get(), shownLine, row, 1, err));
    // So does the other person's line: the merge itself goes by the number.
    static_cast<void>(personControl->getListInfoFromHandle(other, otherLine, 1, err));
    // Which of the two stays, and which goes with its season times to the other.
    mergedLine_ = shownText(shownLine);
    // Both lines are kept in members because mergeShown names the two persons again once the merge
    // is done.
    keptLine_ = shownText(otherLine);
    const QString question = form().text(8276) + "\n\n" + form().text(TEXT_MERGE_REMOVED) + "\n" + mergedLine_ +
                             "\n\n" + form().text(TEXT_MERGE_KEPT) + "\n" + keptLine_;
    *mergeWanted = ui::messageBox(question, form().text(8277), ui::MB_YESNO) == ui::IDYES;
    // False even after a Yes: the number is not free to store, and acceptStore goes by mergeWanted
    // instead.
    return false;
}

void LogicPersonEdit::mergeShown()
{
    const int row = rowOfShown();
    // Set beforehand for a person who is not in the list: mergeRecord is then not called, and the
    // report still needs an error.
    int err = ERR_RECORD_NOT_LISTED;
    // The removed person is given by his row, the kept one by the number typed for the shown
    // person.
    if (row < 0 || personControl->mergeRecord(listSet.get(), row, record.prsNatRefNr, err))
        form().errorReport->report("person data", "merging person data", 0, err);
    else
        ui::messageBox(form().text(TEXT_MERGED) + "\n\n" + form().text(TEXT_MERGE_KEPT) + "\n" + keptLine_ + "\n\n" +
                           form().text(TEXT_MERGE_REMOVED) + "\n" + mergedLine_,
                       form().text(8277), ui::MB_OK);
    // Merged or not, the list is read anew and shows what is stored.
    showAfterRemoval(row < 0 ? 0 : row);
}

void LogicPersonEdit::undelete()
{
    const int row = rowOfShown();
    // Without a row in the list there is nothing that could be undeleted.
    if (isNewRecord || row < 0)
        return;
    if (messageBox(8289, 8290, ui::MB_YESNO) != ui::IDYES)
        return;
    int err = 0;
    // A result other than 0 is a failure: the person stays in the list and the page does not move
    // on.
    if (personControl->undeleteRecord(listSet.get(), row, err)) {
        messageBox(8291, 8292, ui::MB_OK);
        return;
    }
    // The person is no longer deleted and leaves this list, so the page shows what the list holds
    // at his row now.
    showAfterRemoval(row);
}

int LogicPersonEdit::dayNumberOfBirth() const
{
    const QDate date = extra.birth->date();
    // If the picker still shows the recorded day, the record's own number goes back, without a
    // conversion there and back that could alter it and look like a change.
    if (date == dayNumberToDate(record.prsDateOfBirth))
        return record.prsDateOfBirth;
    return date == zeroDate() ? 0 : dateToDayNumber(date);
}

// ---------------------------------------------------------------------------------------
// Team members

void LogicPersonEdit::showTeamMembers(const char* text)
{
    const bool members = text && *text;
    extra.teamMembers->setChecked(members);
    for (int n = 0; n < TEAM_MEMBERS; ++n) {
        extra.members[n]->setVisible(members);
        extra.memberNumbers[n]->setVisible(members);
    }
    // The text is a row of handles, each closed by ";": "A1;B2;" fills the first two boxes and
    // empties the other four.
    std::string rest = text ? text : "";
    for (int n = 0; n < TEAM_MEMBERS; ++n) {
        const size_t end = rest.find(';');
        std::string handle;
        if (end != std::string::npos) {
            handle = rest.substr(0, end);
            rest.erase(0, end + 1);
        }
        // Boxes without a handle are shown as well, which clears what the previous person left in
        // them.
        showTeamMember(n, handle.c_str());
    }
}

void LogicPersonEdit::showTeamMember(int n, const char* handle)
{
    char line[LINE_SIZE] = {};
    std::string own = handle;
    int err = 0;
    // A handle that leads to no person leaves the box empty and is not remembered, so
    // collectTeamMembers does not write it back.
    const bool found = !own.empty() && !personControl->getListInfoFromHandle(own.data(), line, 0, err);
    extra.members[n]->setEditText(found ? shownText(line) : QString());
    // The text is read back from the box instead of taken from the line, so that the later
    // comparison is with what the box really holds.
    shownMembers_[n] = {found ? own : std::string(), extra.members[n]->currentText()};
}

void LogicPersonEdit::appendTeamMember(const char* number, char* out, size_t size)
{
    char normal[8] = {};
    copyField(normal, number);
    // Brought into the normal form first, as the search goes by the stored form of the number.
    personControl->formatNatRefNo(normal, nullptr);
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    // A number of nobody or of a deleted person adds nothing.
    if (personControl->getHandleFromNatRefNo(handle, normal, err) || !handle[0])
        return;
    const std::string member = std::string(handle) + ";";
    // The sum must stay below the size to leave room for the closing zero: with 100 bytes and 90
    // used, 9 more fit and 10 do not. A member that does not fit is left out whole, never cut.
    if (std::strlen(out) + member.size() < size)
        std::strcat(out, member.c_str());
}

void LogicPersonEdit::collectTeamMembers(char* out, size_t size)
{
    // Starts empty, so the text is valid even if no box holds a member. Empty boxes leave no gap:
    // the members close up in the order of the boxes.
    out[0] = 0;
    for (int n = 0; n < TEAM_MEMBERS; ++n) {
        const QString text = extra.members[n]->currentText();
        // A member shown and left alone stays, also one deactivated since.
        if (!shownMembers_[n].handle.empty() && text == shownMembers_[n].text) {
            const std::string member = shownMembers_[n].handle + ";";
            if (std::strlen(out) + member.size() < size)
                std::strcat(out, member.c_str());
            continue;
        }
        // A list line begins with the person's number, so the first seven characters serve for a
        // chosen line and for a typed number alike.
        const std::string number = typedBytes(text.left(7));
        if (!number.empty())
            appendTeamMember(number.c_str(), out, size);
    }
}

void LogicPersonEdit::loadTeamCandidates()
{
    releaseTeamCandidates();
    // The call takes writable texts, so two empty buffers are passed instead of literals.
    char none1[1] = "", none2[1] = "";
    int err = 0;
    if (personControl->getList(inOut(teamCandidateSet), teamCandidateCount, 1, err, none1, none2)) {
        form().errorReport->report("Person selection", "accessing the Database", 0, err);
        // After a failure the count holds only if a set came back; otherwise it is 0, so that no
        // row is asked of a missing set.
        teamCandidateCount = teamCandidateSet ? teamCandidateCount : 0;
    }
}

void LogicPersonEdit::teamMemberDropDown(ui::ComboBox* combo, int n)
{
    // Cut to the size of the mask buffer less its closing zero.
    std::string mask = typedBytes(combo->currentText()).substr(0, MASK_SIZE - 1);
    // With a complete number as mask the list would offer little but that person. Just its two
    // letters are used: AB12345 lists the candidates that match "AB".
    if (personControl->isNatRefNo(mask.data())) {
        char number[MASK_SIZE] = {};
        copyField(number, mask.c_str());
        number[7] = 0;
        personControl->formatNatRefNo(number, nullptr);
        // The box is rewritten only if it does not already begin with the normal form, so a full
        // line with the name stays as it is.
        if (!typedBytes(combo->currentText()).starts_with(number))
            combo->setEditText(shownText(number));
        mask = std::string(number).substr(0, 2);
    }
    copyField(memberMask[n], mask.c_str());
    fillTeamMemberCombo(combo, n);
}

void LogicPersonEdit::fillTeamMemberCombo(ui::ComboBox* combo, int n)
{
    // The same mask as at the last opening gives the same items, so the long candidate list is not
    // searched again.
    if (std::strcmp(memberMask[n], lastMemberMask[n]) == 0)
        return;
    std::strcpy(lastMemberMask[n], memberMask[n]);
    fillMatchingLines(personControl, combo, teamCandidateSet.get(), teamCandidateCount, memberMask[n], false);
}

int LogicPersonEdit::teamMemberIndex(QObject* sender) const
{
    // An event can come from the combo box or from the edit inside it; both lead to the same box.
    // -1 stands for any other sender.
    for (int n = 0; n < TEAM_MEMBERS; ++n)
        if (sender == extra.members[n] || (sender && sender == extra.members[n]->lineEdit()))
            return n;
    return -1;
}

bool LogicPersonEdit::licenceCurrent(PersonDataRec& member)
{
    // A person with a ZX or ZZ number passes without a season code; the others need a valid one.
    return personControl->isNatRefNoZXZZ(member.prsNatRefNr) || personControl->isValidSeasonCode(member.prsSeasonCode);
}

void LogicPersonEdit::checkTeamMember(ui::ComboBox* combo)
{
    // The member shown and left alone is the stored one: nothing to check.
    const int n = teamMemberIndex(combo);
    if (n >= 0 && !shownMembers_[n].handle.empty() && combo->currentText() == shownMembers_[n].text) {
        // No error is pending here, so this wipes a message left from an earlier check.
        showTeamMemberError();
        return;
    }
    bool ok = true;
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    PersonDataRec member{};
    const int item = combo->itemIndex();
    // An item counts as chosen only while the box still shows its text. If the user typed over it,
    // the index may remain but the text decides.
    const bool chosen = item >= 0 && combo->itemText(item) == combo->currentText();
    // Kinds are offsets into the error texts: kind 5 shows text 201385. The flash draws attention
    // to mistakes of the user's.
    auto refuse = [&](int kind, bool flash) {
        ok = false;
        teamMemberError = kind;
        if (flash)
            form().flashWarning();
    };
    if (chosen) {
        // The item's object is the person's row in the candidate set, which must therefore be the
        // set the list was filled from.
        if (personControl->getHandle(teamCandidateSet.get(), handle, int(combo->itemObject(item)), err))
            refuse(2, false);
        else if (handle[0] && personControl->getRecordFromHandle(&member, handle, 0, err))
            refuse(2, false);
        else if (handle[0] && !licenceCurrent(member))
            refuse(5, true);
    } else {
        char number[8] = {};
        copyField(number, typedBytes(combo->currentText().left(7)).c_str());
        personControl->formatNatRefNo(number, nullptr);
        // An empty box is no mistake: ok stays true and the handle empty, and the box is cleared
        // below.
        if (number[0]) {
            if (personControl->getHandleFromNatRefNo(handle, number, err))
                refuse(2, true);
            else if (personControl->getRecordFromHandle(&member, handle, 0, err))
                refuse(2, false);
            else if (!licenceCurrent(member))
                refuse(5, true);
        }
    }
    if (ok && handle[0]) {
        // Each member is its handle and ";": the same one twice is one person in two boxes.
        char members[sizeof record.prsTeamMembers] = {};
        // Collected from the boxes as they are now, this one included, so a single find is the
        // member himself and a second one is the duplicate.
        collectTeamMembers(members, sizeof members);
        const std::string own = handle;
        int seen = 0;
        std::string all = members;
        // Compares whole handles between the semicolons, so a handle that is part of a longer one
        // does not count. In "A1;B2;A1;" the handle A1 is seen twice and refused.
        for (size_t at = 0, end; (end = all.find(';', at)) != std::string::npos; at = end + 1)
            seen += all.compare(at, end - at, own) == 0 ? 1 : 0;
        if (seen > 1)
            refuse(7, true);
    }
    // An accepted member's box gets his full line, also when just the number was typed; without a
    // person to show it is emptied.
    if (ok) {
        char line[LINE_SIZE] = {};
        err = 0;
        if (handle[0] && !personControl->getListInfoFromHandle(handle, line, 0, err))
            combo->setEditText(shownText(line));
        else
            combo->setEditText(QString());
    } else {
        // The focus returns to the box so that the user can correct it; the refused text stays in
        // view.
        combo->setFocus();
    }
    showTeamMemberError();
}

void LogicPersonEdit::showTeamMemberError()
{
    extra.memberError->setText(teamMemberError > 0 ? form().text(MEMBER_ERROR_TEXTS + teamMemberError) : QString());
    // The kind is used up by showing it: the next check starts without an error, and showing that
    // one clears the message.
    teamMemberError = 0;
    // Painted at once, without waiting for the event loop.
    extra.memberError->repaint();
}

void LogicPersonEdit::releaseTeamCandidates()
{
    teamCandidateSet.reset();
    // Set and count go together, so that no row is read from a list that is gone.
    teamCandidateCount = 0;
}
