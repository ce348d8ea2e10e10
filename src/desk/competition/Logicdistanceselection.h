#pragma once
// The distance selection list (menu 2111, and the Close of the times per distance): the
// distances of the current competition in the big list, the last distance worked on
// selected; the chosen one opens its times.
#include "desk/shell/Logiclistselection.h"

class TovoDistanceSessionControl;

class LogicDistanceSelection : public LogicListSelection {
public:
    LogicDistanceSelection();

    int activate(int& err) override;
    const char* getHelpFile() override;
    void applyLanguage() override;
    LogicDefaultInteraction* createListState(int index, int& err) override;

    char competitionHandle[80] = {};
    TovoDistanceSessionControl* distanceControl;
};
