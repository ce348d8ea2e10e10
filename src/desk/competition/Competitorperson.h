#pragma once
// The person of the shown competitor, on the competitor page's general sheet: the person
// field found by national reference number (the own rink's prefix put before a number typed
// with digits only) or chosen from the persons whose line holds the typed mask, the hint
// beside the start number, the team members of the person on the team sheet, and the check
// of a changed person before a save.
#include "desk/competition/Logiccompetitoredit.h"

#include <QString>

#include <string>

class QLabel;
class TQVComboBox;

class CompetitorPersonField {
public:
    static constexpr int TEAM_MEMBERS = LogicCompetitorEdit::TEAM_MEMBERS;

    CompetitorPersonField(LogicCompetitorEdit& page, TQVComboBox* person, QLabel* hint,
                          ui::CheckBox* const (&members)[TEAM_MEMBERS]);

    // The persons to choose from, read anew.
    void loadList();
    void releaseList();
    // The mask from the typed text (a number's two letters, else the text), the list's lines
    // that hold it as the combo box's items.
    void findByMask();
    // The person typed or chosen: its handle, competitor data and hints.
    void lookUp();
    // The person made on the person page: its handle and competitor data into the record.
    void take(const char* handle);
    // The person's line in the field (the prefix for none), and the team members of the person.
    void show();
    // The hint of hintCode beside the start number, then no hint pending.
    void showHint();
    // The field's text as the user meant it: a number typed after the rink's prefix that
    // begins with letters itself stands without the prefix.
    std::string typedText() const;
    bool changed() const;
    // A changed person may not be a competitor already, and its data must have been accepted;
    // else the reason is shown and the focus put on the field.
    bool valid();

private:
    void fillCombo();
    void showTeamMembers(const std::string& text);
    void setMemberCheckBox(int member, const QString& name);

    LogicCompetitorEdit& page_;
    TQVComboBox* person_;
    QLabel* hint_;
    ui::CheckBox* members_[TEAM_MEMBERS];
    OwnedListSet list_;
    int listCount_ = 0;
    std::string mask_;
    std::string lastMask_ = "void";
    // The person's line the field showed last: a completion with the same line reads nothing
    // again.
    std::string lastText_;
};
