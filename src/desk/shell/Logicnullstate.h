#pragma once
// The page controller that is current when no page is open: after start-up, after every
// Close and Abort, and whenever a switch fails. It shows in the status line what
// installation the program works on and, when a competition is chosen, a summary of it in
// the big list; otherwise the emblem and five lines of information. It edits nothing.
#include "desk/shell/Logicdefaultinteraction.h"

#include <string>

class LogicNullState : public LogicDefaultInteraction {
public:
    int activate(int& err) override;
    void deactivate() override;
    const char* getHelpFile() override;
    void applyLanguage() override;
    // A choice in the big list only deselects it and gives the menu the focus.
    LogicDefaultInteraction* createListState(int index, int& err) override;

    void showCompetitionSummary();

    // The status line for an installation record, the home rink's code, the import time
    // (seconds since 1970; 0 for none, which shows never), and the server's host when it is
    // not this PC (else null).
    static std::string statusLine(int dbRole, const char* ownIcerinkID, const char* rinkCode, int season,
                                  int nodeNr, long importTime, const char* remoteHost, const std::string& never);
};
