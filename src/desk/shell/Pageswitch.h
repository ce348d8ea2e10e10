#pragma once
// The main form's one switch sequence over its page controllers: the successor is asked of the
// current page (after a menu choice, a choice in the big list, Close, Abort, or a button after
// which the page asked for a switch), the current page whether it may be left; then the wait
// text shows, the page is deactivated and deleted and the successor activated, the idle page
// taking over when it fails to start. Each path reports with its own title, texts and phases.
// A page may open a nestling over itself: the parent is suspended, not left, and is current
// again when the nestling closes.
#include "desk/ui/TreeView.h"

class LogicDefaultInteraction;
class QObject;
class TControlAccessor;

class PageSwitch {
public:
    enum class Path { Menu, List, Close, Abort, Button };

    explicit PageSwitch(TControlAccessor& form) : form_(form) {}

    // The switch sequence of the path; id is the menu id (Menu) or the list's index (List).
    void run(Path path, int id, QObject* sender, ui::TreeNode* menuNode);
    // As TControlAccessor::startNestling.
    int startNestling(LogicDefaultInteraction* nestling);
    // Close (asked about its changes) or Abort of the nestling: its parent resumed.
    void closeNestling(bool abort);
    void passNestlingResult(int kind, const char* data);

private:
    void showWaitText();
    void fallBackToIdle();
    void unmarkMenuNode();

    TControlAccessor& form_;
};
