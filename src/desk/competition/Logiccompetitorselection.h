#pragma once
// The competitor selection list (menu 2112, and the name labels of the times per
// competitor): the competitors of the current competition in the big list, the preselected
// one selected. The chosen competitor opens the times per competitor as its first competitor
// (choice kind 0, beside the competitor that times move to) or as the second one beside the
// current competitor (choice kind 1).
#include "desk/shell/Logiclistselection.h"

class TovoCompetitorSessionControl;

class LogicCompetitorSelection : public LogicListSelection {
public:
    LogicCompetitorSelection(int menuId, const char* preselectHandle, int choiceKind);

    int activate(int& err) override;
    const char* getHelpFile() override;
    void applyLanguage() override;
    LogicDefaultInteraction* createListState(int index, int& err) override;

    char competitionHandle[80] = {};
    char preselectHandle[80] = {};
    int menuId;
    int choiceKind;
    TovoCompetitorSessionControl* competitorControl;
};
