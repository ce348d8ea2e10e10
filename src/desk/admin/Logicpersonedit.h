#pragma once
// The person page: one person (skater or team) at a time on two sheets and the season-time
// overview, in one of six modes named by the menu id it is made with:
//   1001 add persons with a provisional number      1002 change persons
//   1004 deleted persons: undelete, remove for good  1005 persons with a provisional number
//   1006 change a national reference number, with a merge into the person who holds it
//   1008 add a person for the competitor page, which takes the new person's handle
// The age category follows from the birth date and gender unless it is set by hand; a new
// person takes defaults from the last person saved on the page. Team persons name up to six
// members, chosen from filtered lists of every active person.
#include "desk/shell/Logiceditpage.h"

#include "desk/shell/Logicareacombobox.h"
#include "desk/shell/Logiccategorycombobox.h"
#include "desk/shell/Logiccountrycombobox.h"
#include "desk/shell/Logicicerinkcombobox.h"
#include "desk/shell/Logicteamcombobox.h"

#include "masterdata/TovoPersonSessionControl.h"

#include <QString>

#include <string>

class QCheckBox;
class QLabel;
class TQVComboBox;

namespace ui {
class Button;
class CheckBox;
}

class LogicPersonEdit : public LogicEditPage<PersonDataRec> {
public:
    static constexpr int TEAM_MEMBERS = 6;
    static constexpr int MASK_SIZE = 16;

    // The numbers, the licence, the category and the person's places.
    struct GeneralSheet {
        ui::Edit* natRef;
        ui::Edit* intSports;
        ui::Edit* licence;
        ui::CheckBox* suspended;
        ui::DatePicker* suspendedUntil;
        ui::ComboBox* category;
        ui::CheckBox* categoryOverride;
        ui::Edit* seasonCode;
        ui::Edit* disciplines;
        QLabel* noLicence;
        ui::ComboBox* rink;
        ui::ComboBox* area;
        TQVComboBox* club;
        ui::ComboBox* team;
        TQVComboBox* selectionCode;
        TNumEdit* lbClass;
        ui::Edit* leftTransponder;
        ui::Edit* rightTransponder;
    };
    // The name, birth, address and contact, the scope, and a team's members.
    struct ExtraSheet {
        ui::TabSheet* sheet;
        ui::Edit* firstName;
        ui::Edit* prefix;
        ui::Edit* lastName;
        ui::Edit* initials;
        ui::ComboBox* gender;
        ui::DatePicker* birth;
        ui::Edit* address;
        ui::Edit* zipcode;
        ui::Edit* city;
        ui::ComboBox* country;
        ui::ComboBox* nationality;
        ui::Edit* telephone;
        ui::Edit* mobile;
        ui::Edit* email;
        ui::Edit* displayName;
        ui::ComboBox* profile;
        ui::CheckBox* teamMembers;
        QLabel* memberError;
        QLabel* memberNumbers[TEAM_MEMBERS];
        TQVComboBox* members[TEAM_MEMBERS];
    };

    // A page that starts with a new person (menus 1001 and 1008, and an empty selection).
    explicit LogicPersonEdit(int mode);
    // A page on the selection list's list, which it takes over, showing row index.
    LogicPersonEdit(TovoResultSet* list, int index, int count, int& err, int mode);
    ~LogicPersonEdit() override;

    // ---- virtual operations ----
    bool isDataChanged() override;
    int activate(int& err) override;
    void focusFirstField() override;
    void restoreRecord() override;
    void saveRecord() override;
    const char* getHelpFile() override;
    void onEditCompleted(QObject* sender) override;
    void onTabSheetChange(ui::TabSheet* activeSheet) override;
    void onCustomButton(QObject* sender, bool& switchState) override;
    void onCustomKeyPress(QObject* sender, char& key) override;
    void hidePage() override;

    // ---- the page's operations ----
    // The age category from the birth date and gender into the record and its combo box,
    // unless it is set by hand; true when none fits.
    bool determineCategory(int& err);
    void showCategoryOverride(bool overridden);
    void setFieldAccess(bool editable);
    void showButtons(bool show);
    // The number may be stored; mergeWanted: the user asked to merge into its holder.
    bool checkNatRefNo(bool* mergeWanted);
    bool natRefNoChanged() const;
    void showTeamMembers(const char* text);
    void showTeamMember(int n, const char* handle);
    void collectTeamMembers(char* out, size_t size);
    void appendTeamMember(const char* number, char* out, size_t size);
    void loadTeamCandidates();
    void teamMemberDropDown(ui::ComboBox* combo, int n);
    void fillTeamMemberCombo(ui::ComboBox* combo, int n);
    void showTeamMemberError();

    // ---- fields ----
    const int mode;
    TovoPersonSessionControl* personControl;
    LogicCategoryComboBox* categoryCombo = nullptr;   // the combo objects while the page is shown
    LogicIcerinkComboBox* icerinkCombo = nullptr;
    LogicAreaComboBox* areaCombo = nullptr;
    OwnedListSet clubListSet;
    int clubListCount = 0;
    LogicTeamComboBox* teamCombo = nullptr;
    LogicCountryComboBox* countryCombo = nullptr;
    LogicCountryComboBox* nationalityCombo = nullptr;
    OwnedListSet teamCandidateSet;                    // every active person, from activation on
    int teamCandidateCount = 0;
    int teamMemberError = 0;
    char memberMask[TEAM_MEMBERS][MASK_SIZE] = {};
    char lastMemberMask[TEAM_MEMBERS][MASK_SIZE] = {};
    PersonDataRec lastSavedPerson{};

protected:
    void makeCombos() override;
    void releaseCombos() override;
    void fillLanguageItems() override;
    void fillPageItems() override;
    void showingFields() override;
    void recordShown() override;
    int listMode() const override;
    void showPageButtons() override;
    bool deleteAllowed() override;
    int rowToOpen() override;
    std::vector<int> rowsToDelete() override;
    bool acceptStore() override;
    void recordStored(bool created, const std::string& key) override;

private:
    // The constructors' steps: the sheets, the fields, the checks, the library calls.
    void describe();
    void useSheets();
    void bindFields();
    void addChecks();
    void wireStore();
    void mergeShown();
    void undelete();
    void checkTeamMember(ui::ComboBox* combo);
    // The member's licence is current (or he has a provisional number).
    bool licenceCurrent(PersonDataRec& member);
    int teamMemberIndex(QObject* sender) const;
    bool hasOverview() const { return mode != 1004; }
    bool editsAll() const;
    bool addsProvisional() const { return mode == 1001 || mode == 1008; }
    int dayNumberOfBirth() const;
    // The age category of that birth day and gender into handle (80 bytes); true when none
    // fits (err says why).
    [[nodiscard]] bool categoryOf(int birthDay, bool male, char* handle, int& err);
    void releaseTeamCandidates();

    GeneralSheet general{};
    ExtraSheet extra{};
    ui::TabSheet* overviewSheet = nullptr;
    ui::Button* overviewReport = nullptr;
    int startRow_;   // the row shown at activation, -1 for a new person
    // The member each team-member box showed, and its text then.
    struct ShownMember {
        std::string handle;
        QString text;
    };
    ShownMember shownMembers_[TEAM_MEMBERS];
    bool storedNow_ = false;   // the last save stored the person
    // The lines of the two persons of a merge the user asked for, for its confirmation.
    QString mergedLine_, keptLine_;
    bool showing_ = false;     // a person is being shown: the controls' events are the page's own
};
