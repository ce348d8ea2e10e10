#pragma once
// The competition-list tab that pages share (SelCompTab): the competitions that are no
// templates, of which the user may choose one to narrow what the page does. The page owns the
// list while the tab is shown; nothing chosen is no failure.
#include "desk/shell/Logicdefaultinteraction.h"

class QLabel;
class TovoResultSet;

namespace ui {
class ListBox;
class TabSheet;
}

class LogicSelCompShared : public LogicDefaultInteraction {
public:
    LogicSelCompShared();
    // Hands the competition list back.
    ~LogicSelCompShared() override;

    int activate(int& err) override = 0;
    const char* getHelpFile() override;

    // Nothing to prepare: 0.
    int activateSelComp();
    // The competitions into selCompListBox (list mode 0), none selected; the list is kept.
    int fillCompetitionList();
    void releaseCompetitionList();
    // The chosen competition's handle (80 bytes), "" when none is chosen; true when the chosen
    // row's handle cannot be read.
    bool getSelectedCompetition(char* handle);
    void applySelCompLanguage();
    // Empties the list box, detaches the tab and hands the list back.
    void hideSelCompPage();

    // The tab sheet SelCompTab and its controls.
    struct Sheet {
        ui::TabSheet* sheet;
        ui::ListBox* list;
        QLabel* label;
    };
    const Sheet selComp;
    OwnedListSet competitionList;
    int competitionCount = 0;
};
