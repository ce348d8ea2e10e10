/*
 * Swaps the page that the form holds in currentState. run() builds the successor first and asks
 * the current page second, so a return before the tear-down leaves that page in place.
 * startNestling() instead parks the page in suspendedState, and closeNestling() moves it back. The
 * pages, the nesting flag and the marked menu node all live in the form, so the methods work
 * together only through it.
 */
#include "desk/shell/Pageswitch.h"

#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logicdefaultinteraction.h"
#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Logicnullstate.h"

#include "desk/ui/ListBox.h"
#include "desk/ui/TreeView.h"

#include <QLabel>

#include <memory>

namespace {

struct PathTexts {
    const char* title;
    const char* phase1;   // null: no report of phase 1
    const char* phase2;   // null: no phase 2
    // Reported without a null test, unlike the two above, so every path must supply it.
    const char* phase3;
};

const PathTexts MENU_TEXTS = {"Menu", "selecting from menu", "cleaning up for menu selection",
                              "starting up the menu selection"};
const PathTexts LIST_TEXTS = {"Listbox", "selecting from Listbox", "cleaning up for listbox selection",
                              "starting up the listbox selection"};
const PathTexts CLOSE_TEXTS = {"Close button", "clicking Close button", "cleaning up for Closing",
                               "starting up Close component"};
const PathTexts ABORT_TEXTS = {"Abort button", "clicking Abort button", nullptr, "starting up Abort component"};
const PathTexts BUTTON_TEXTS = {"Button", nullptr, "cleaning up for menu selection",
                                "starting up the menu selection"};

} // namespace

void PageSwitch::showWaitText()
{
    TControlAccessor& f = form_;
    f.algStaticText->setText(f.text(8001));
    f.algStaticText->show();
    // Painted at once, because the callers go on to replace the page before returning to the event
    // loop.
    f.repaintNow();
}

void PageSwitch::fallBackToIdle()
{
    TControlAccessor& f = form_;
    f.currentState = std::make_unique<LogicNullState>();
    int ignored = 0;
    f.currentState->activate(ignored);
}

void PageSwitch::unmarkMenuNode()
{
    TControlAccessor& f = form_;
    if (!f.markedMenuNode)
        return;
    // The caption is looked up again rather than stripped of its mark: node 12 gets text 100012.
    ui::TreeView::setNodeText(f.markedMenuNode, f.text(ui::TreeView::nodeNumber(f.markedMenuNode) + 100000));
    f.markedMenuNode = nullptr;
}

void PageSwitch::run(Path path, int id, QObject* sender, ui::TreeNode* menuNode)
{
    TControlAccessor& f = form_;
    const PathTexts* texts = nullptr;
    // Neither switch over path has a default: a new Path value needs a case in both, or texts
    // stays null and no successor is built.
    switch (path) {
    case Path::Menu: texts = &MENU_TEXTS; break;
    case Path::List: texts = &LIST_TEXTS; break;
    case Path::Close: texts = &CLOSE_TEXTS; break;
    case Path::Abort: texts = &ABORT_TEXTS; break;
    case Path::Button: texts = &BUTTON_TEXTS; break;
    }

    // 1. The successor, the form's from here on.
    int err = 0;
    std::unique_ptr<LogicDefaultInteraction> next;
    switch (path) {
    case Path::Menu: next.reset(f.currentState->createMenuState(id, err)); break;
    case Path::List: next.reset(f.currentState->createListState(id, err)); break;
    case Path::Close: next.reset(f.currentState->createCloseState(err, false)); break;
    case Path::Abort: next.reset(f.currentState->createCloseState(err, true)); break;
    case Path::Button: next.reset(f.currentState->createButtonState(sender, err)); break;
    }
    // Building the successor runs the page's own code, so the form is checked again before use; a
    // successor already built is freed on return.
    if (f.tornDown() || !f.currentState)
        return;
    if (err != 0 && texts->phase1) {
        f.errorReport->report(texts->title, texts->phase1, 1, err);
        if (path == Path::Menu)
            f.errorReport->addInfo("No successor for menu ID", id);
        else if (path == Path::List)
            f.errorReport->addInfo("No successor for index", id);
    }
    if (!next)
        return;
    if (path == Path::Button && f.nestingActive)
        return;

    // 2. May the current page be left?
    if (path != Path::Abort && f.currentState->checkUnsavedChanges(err))
        return;
    if (path == Path::Menu)
        unmarkMenuNode();
    // 3.
    if (err != 0 && texts->phase2)
        f.errorReport->report(texts->title, texts->phase2, 2, err);
    // 4. and 5.
    showWaitText();
    f.currentState->deactivate();
    // An explicit reset makes currentState null while the old page's destructor runs. Moving next
    // in directly would already show the successor, not yet activated, to whatever that destructor
    // calls.
    f.currentState.reset();
    // 6.
    f.currentState = std::move(next);
    if (f.currentState->activate(err) != 0) {
        if (path == Path::Menu && err == ERR_EMPTY_SELECTION) {
            // A selection page with nothing to show stays current and at once gets its
            // big-list choice, which ends with the character set.
            f.OnListBoxMouseDoubleClick(f.algListBoxBig);
            return;
        }
        f.errorReport->report(texts->title, texts->phase3, 3, err);
        f.currentState.reset();
        fallBackToIdle();
    } else if (path == Path::Menu && menuNode) {
        // Marked only after a successful start, so a failed page leaves no mark. The node's number
        // must equal id, because unmarkMenuNode() restores the caption from that number.
        ui::TreeView::setNodeText(menuNode, "* " + f.text(id + 100000));
        f.markedMenuNode = menuNode;
    }
    // 7.
    f.applyLanguageCharset();
}

// ---------------------------------------------------------------------------------------
// Nesting

int PageSwitch::startNestling(LogicDefaultInteraction* nestling)
{
    TControlAccessor& f = form_;
    // Refused or not, the nestling is the form's: a refused one would belong to no one.
    std::unique_ptr<LogicDefaultInteraction> owned(nestling);
    if (f.nestingActive || !owned || !f.currentState) {
        f.errorReport->report("Nesting", "Nested or NULL component", 1, 0);
        return 1;
    }
    f.currentState->suspend();
    showWaitText();
    std::unique_ptr<LogicDefaultInteraction> parent = std::move(f.currentState);
    f.currentState = std::move(owned);
    // Until activation succeeds the parent waits in a local and nestingActive stays false, so
    // passNestlingResult() drops a result sent from within activate().
    int err = 0;
    if (f.currentState->activate(err) == 0) {
        f.suspendedState = std::move(parent);
        f.nestingActive = true;
        f.applyLanguageCharset();
    } else {
        f.errorReport->report("Nesting", "Creating a nestling", 3, err);
        f.currentState.reset();
        f.currentState = std::move(parent);
        f.currentState->resume();
    }
    // Also 0 after a failed activation, which is reported and undone above; 1 means refused.
    return 0;
}

// Needs an open nestling: currentState and suspendedState are both used without a null test.
void PageSwitch::closeNestling(bool abort)
{
    TControlAccessor& f = form_;
    int err = 0;
    if (!abort) {
        if (f.currentState->checkUnsavedChanges(err))
            return;
        if (err != 0)
            f.errorReport->report("Close button", "cleaning up for Closing", 2, err);
    }
    f.currentState->deactivate();
    // Gone before its parent is current again: nothing it sets off on its way reaches either.
    f.currentState.reset();
    f.currentState = std::move(f.suspendedState);
    // Cleared before resume(), so a nestling that the parent opens while resuming is not refused.
    f.nestingActive = false;
    f.currentState->resume();
    f.applyLanguageCharset();
}

void PageSwitch::passNestlingResult(int kind, const char* data)
{
    TControlAccessor& f = form_;
    // The result goes to the waiting parent, so it must arrive before the nestling has closed;
    // otherwise it is dropped silently.
    if (f.nestingActive && f.suspendedState)
        f.suspendedState->takeNestlingResult(kind, data);
}
