#pragma once
// The person selection list (menus 1002, 1004, 1005, 1006): the persons of the menu's list
// mode in the big list; the chosen row opens the person page, which takes the list over.
// With nothing to list, menus 1002, 1005 and 1006 go straight on to a new person.
#include "desk/shell/Logiclistselection.h"

class TovoPersonSessionControl;

class LogicPersonSelection : public LogicListSelection {
public:
    LogicPersonSelection(int menuId, bool proceedWhenEmpty);

    int activate(int& err) override;
    const char* getHelpFile() override;
    void applyLanguage() override;
    LogicDefaultInteraction* createListState(int index, int& err) override;

    int menuId;
    bool proceedWhenEmpty;
    TovoPersonSessionControl* personControl;
};
