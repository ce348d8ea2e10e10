#pragma once
// The group of the shown competitor, on the competitor page's general sheet: the list of the
// competition's groups that admit the record's category and class (its own group marked with
// "*"), chosen by row or by the group's number, and the grid of the draw group and preference
// per distance of the group, shown on request or when the record has draw groups.
#include "desk/shell/Ownedlistset.h"

#include "competition/TovoDistanceSessionControl.h"

#include <string>

class LogicCompetitorEdit;
class QWidget;
class TQVStringGrid;

namespace ui {
class CheckBox;
class ListBox;
}

class CompetitorGroupList {
public:
    CompetitorGroupList(LogicCompetitorEdit& page, QWidget* sheet, ui::ListBox* groups, TQVStringGrid* drawGroups,
                        ui::CheckBox* drawGroupCheck);

    // The list for the record's category and class (read again when they changed), the
    // record's group marked, else the first row without choosing it; the grid shows the
    // distances of the marked group.
    void fill();
    // The row chosen in the list, -1 for none.
    int chosenRow() const;
    // The user chose a row: the grid's values kept, the grid for its distances.
    void rowChosen();
    // The group whose number the user typed, when the list holds it, as the record's group.
    void chooseNumber(int number);
    // The row marked is the one the fill marked for a record without person: no choice of the
    // user's, so that such a record stays unchanged until a person is chosen.
    bool markedByFill() const;

    // The list handed back; the next fill reads it anew.
    void releaseList();
    const OwnedListSet& list() const { return list_; }
    // The category and class the list was read for.
    const std::string& listedCategory() const { return listCategory_; }
    int listedClass() const { return listClass_; }

    void showDrawGroups(bool visible);
    // The grid's values into the record's draw groups and preferences.
    void readDrawGroups();
    // The grid's captions and the names of the draw groups in the language.
    void nameDrawGroups();

private:
    void fillDrawGroups(const DistanceDataRecShort* distances, int count);

    LogicCompetitorEdit& page_;
    QWidget* sheet_;
    ui::ListBox* groups_;
    TQVStringGrid* drawGroups_;
    ui::CheckBox* drawGroupCheck_;
    OwnedListSet list_;
    int listCount_ = 0;
    std::string listCategory_ = "void";
    int listClass_ = -1;
    // Rows of the draw-group grid that belong to the shown group (none after a fill with no
    // distances, so that no rows carry over).
    int drawGroupRows_ = 0;
    // The item of the group list marked by the fill although it is not the record's group.
    int autoGroupItem_ = -1;
};
