// The main form as a state machine over page controllers: the five switch paths with their
// reports, the menu mark, the empty selection, nesting, the close road, keys and layout.
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Framesplitter.h"
#include "desk/shell/Logicdefaultinteraction.h"
#include "desk/shell/Logiclingo.h"
#include "desk/shell/Logicnullstate.h"
#include "desk/shell/Menutree.h"
#include "shell/ShellTestKit.h"

#include "db/TovoConfig.h"
#include "db/TovoSessionControl.h"
#include "platform/Clock.h"
#include "support/DeskTestEnv.h"
#include "support/TestEnv.h"
#include "desk/ui/Button.h"
#include "desk/ui/Edit.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/StringGrid.h"
#include "desk/ui/TabSheet.h"
#include "desk/ui/Win32.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using shelltest::Journal;
using shelltest::RecordingController;

namespace {

// Drives the real main form with scripted page controllers and checks which controller calls
// follow from which event. A test builds the form with makeForm, fills the successor slots of page
// A, and then calls a form handler or sends real mouse and key events. The controllers write their
// calls into the shared journal, so a test compares that order together with the error log, the
// current page and the menu mark. The fixtures for keys and layout build on the same form; the
// form has to be gone before the journal its controllers write to.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::writeShellLanguage(root.path(), "English", "");
        // The rights array lives outside the fixture, so TearDown sets it back to false; otherwise
        // the next test in the process would start with full rights.
        std::fill(std::begin(accessRights), std::end(accessRights), true);
    }
    void TearDown() override
    {
        // Deleting the form deletes its controllers, which still write their last lines into the
        // journal. It goes before the rights are withdrawn, so the pages leave under the rights
        // they ran with.
        form.reset();
        std::fill(std::begin(accessRights), std::end(accessRights), false);
    }

    // The form on language texts of the root, with A as its first controller.
    RecordingController* makeForm(int role = 2, TovoSessionControl* session = nullptr)
    {
        // The form owns this controller from the moment it is built. The returned pointer is good
        // until the form leaves page A; after a switch that shows A.deleted in the journal it must
        // not be used.
        auto* a = new RecordingController(journal, "A");
        TControlAccessor::Parts parts;
        parts.session = session;
        parts.lingo = new LogicLingo(0, true);
        parts.initial = a;
        // Role 2, season 2026 and node 4 come back in the idle line as CENTRAL, Season 2026, Node
        // 4.
        parts.installation.dbRole = role;
        parts.installation.season = 2026;
        parts.installation.nodeNr = 4;
        form = std::make_unique<TControlAccessor>(parts);
        form->show();
        // The calls of the start-up are dropped, so a test's expected journal begins with its own
        // first event.
        journal.clear();
        return a;
    }

    // The new controller has no owner until a successor slot or startNestling hands it to the
    // form, which then deletes it even when it refuses it.
    RecordingController* make(const std::string& name) { return new RecordingController(journal, name); }
    // The log keeps growing within a test. A comparison with the whole text therefore also proves
    // that nothing else was reported before.
    std::string errors() const { return tovotest::readFile(root.path() + "/logs/Gui_Errors.log"); }
    ui::TreeNode* node(int id) const { return form->algMenu->findNode(id); }
    QString nodeText(int id) const { return ui::TreeView::nodeText(node(id)); }
    void chooseMenu(int id)
    {
        // Selects the node in code and calls the handler directly, without going through the
        // tree's mouse handling. Tests that depend on rows opening or moving use clickRow instead.
        form->algMenu->setSelectedNode(node(id));
        form->OnMenuMouseClick(form->algMenu);
    }
    bool anyNodeMarked() const
    {
        // Looks for the mark in the node texts and not in markedMenuNode, so a mark left behind on
        // some other node is found as well.
        for (ui::TreeNode* n : form->algMenu->nodes())
            if (ui::TreeView::nodeText(n).startsWith("* "))
                return true;
        return false;
    }
    std::vector<std::string> lines() const { return journal.lines; }

    Journal journal;   // outlives every controller
    tovotest::TempRoot root;
    desktest::ScriptedServices services;
    std::unique_ptr<TControlAccessor> form;
};

TEST_F(FormTest, MenuChoiceSwitchesAndMovesTheMark)
{
    RecordingController* a = makeForm();
    RecordingController* b = make("B");
    a->menuSuccessor = [b](int, int&) { return b; };
    chooseMenu(3001);
    // The successor is made before the old page is asked about its changes, and the old page is
    // deleted before the new one is activated. A new page can thus not fetch anything from its
    // predecessor in activate.
    EXPECT_EQ(lines(), (std::vector<std::string>{"A.createMenuState(3001)", "A.checkUnsavedChanges", "A.deactivate",
                                                 "A.deleted", "B.activate"}));
    EXPECT_EQ(form->currentState.get(), b);
    EXPECT_EQ(nodeText(3001), "* Ice rinks");
    EXPECT_EQ(form->markedMenuNode, node(3001));
    // The wait text was put up during the switch.
    EXPECT_EQ(form->algStaticText->text(), "Please wait");

    RecordingController* c = make("C");
    b->menuSuccessor = [c](int, int&) { return c; };
    chooseMenu(3002);
    EXPECT_EQ(nodeText(3001), "Ice rinks");
    EXPECT_EQ(nodeText(3002), "* Areas");
    EXPECT_EQ(form->currentState.get(), c);
    EXPECT_EQ(errors(), "");

    // Close keeps the mark on the last menu page.
    c->closeSuccessor = [this](bool, int&) { return make("D"); };
    form->OnCloseButtonClick(form->algButtonClose);
    EXPECT_EQ(nodeText(3002), "* Areas");
}

// Each path: the factory slot sets err 7 and gives B, the current page leaves with err 5,
// B fails to start with err 9. What each path reports, and the idle page after it.
TEST_F(FormTest, FivePathsReportTheirOwnTitlesAndPhases)
{
    // The three phases are making the successor (1), leaving the page (2) and starting the
    // successor (3). Abort does not ask about unsaved changes, so error 5 does not turn up there.
    // The button path saves first, drops the factory's error 7 and reports its other phases with
    // the menu's wording.
    struct Case {
        const char* path;
        std::vector<std::string> journal;
        std::string log;
    } cases[] = {
        {"menu",
         {"A.createMenuState(3001)", "A.checkUnsavedChanges", "A.deactivate", "A.deleted", "B.activate", "B.deleted"},
         "Error {7}, title={Menu}, text={selecting from menu}, phase={1}.\r\n"
         "  Additional info {No successor for menu ID}, id={3001}.\r\n"
         "Error {5}, title={Menu}, text={cleaning up for menu selection}, phase={2}.\r\n"
         "Error {9}, title={Menu}, text={starting up the menu selection}, phase={3}.\r\n"},
        {"list",
         {"A.createListState(1)", "A.checkUnsavedChanges", "A.deactivate", "A.deleted", "B.activate", "B.deleted"},
         "Error {7}, title={Listbox}, text={selecting from Listbox}, phase={1}.\r\n"
         "  Additional info {No successor for index}, id={1}.\r\n"
         "Error {5}, title={Listbox}, text={cleaning up for listbox selection}, phase={2}.\r\n"
         "Error {9}, title={Listbox}, text={starting up the listbox selection}, phase={3}.\r\n"},
        {"close",
         {"A.createCloseState(close)", "A.checkUnsavedChanges", "A.deactivate", "A.deleted", "B.activate",
          "B.deleted"},
         "Error {7}, title={Close button}, text={clicking Close button}, phase={1}.\r\n"
         "Error {5}, title={Close button}, text={cleaning up for Closing}, phase={2}.\r\n"
         "Error {9}, title={Close button}, text={starting up Close component}, phase={3}.\r\n"},
        {"abort",
         {"A.createCloseState(abort)", "A.deactivate", "A.deleted", "B.activate", "B.deleted"},
         "Error {7}, title={Abort button}, text={clicking Abort button}, phase={1}.\r\n"
         "Error {9}, title={Abort button}, text={starting up Abort component}, phase={3}.\r\n"},
        {"button",
         {"A.saveRecord", "A.createButtonState", "A.checkUnsavedChanges", "A.deactivate", "A.deleted", "B.activate",
          "B.deleted"},
         "Error {5}, title={Button}, text={cleaning up for menu selection}, phase={2}.\r\n"
         "Error {9}, title={Button}, text={starting up the menu selection}, phase={3}.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A root for each case gives each case an empty log; the form built below writes its
        // errors there.
        tovotest::TempRoot caseRoot;
        shelltest::writeShellLanguage(caseRoot.path(), "English", "");
        RecordingController* a = makeForm();
        a->unsavedErr = 5;
        auto successor = [this](int& err) {
            err = 7;
            RecordingController* b = make("B");
            // The result 1 is what makes the start fail; the 9 is the number that appears in the
            // phase 3 report.
            b->activateResult = 1;
            b->activateErr = 9;
            return b;
        };
        // All four slots get the same successor. Which of them the form asks is decided by the
        // path alone, and the journal shows it.
        a->menuSuccessor = [successor](int, int& err) { return successor(err); };
        a->listSuccessor = [successor](int, int& err) { return successor(err); };
        a->closeSuccessor = [successor](bool, int& err) { return successor(err); };
        a->buttonSuccessor = [successor](int& err) { return successor(err); };
        // Lets the save button go on to createButtonState after saveRecord; the other paths do not
        // look at it.
        a->switchAfterSave = true;
        const std::string path = c.path;
        if (path == "menu") {
            chooseMenu(3001);
        } else if (path == "list") {
            for (const char* item : {"one", "two", "three"})
                form->algListBoxBig->addItem(item);
            // Index 1 of three items is what the list path passes on, as createListState(1) and as
            // the id in the additional info.
            form->algListBoxBig->setItemIndex(1);
            form->OnListBoxMouseDoubleClick(form->algListBoxBig);
        } else if (path == "close") {
            form->OnCloseButtonClick(form->algButtonClose);
        } else if (path == "abort") {
            form->OnAbortButtonClick(form->algButtonAbortChanges);
        } else {
            form->OnSaveButtonClick(form->algButtonSave);
        }
        EXPECT_EQ(lines(), c.journal);
        EXPECT_EQ(tovotest::readFile(caseRoot.path() + "/logs/Gui_Errors.log"), c.log);
        // With A deleted and B failed there is no page to go back to, so the form falls back on
        // the idle page and takes the mark off the menu.
        EXPECT_NE(dynamic_cast<LogicNullState*>(form->currentState.get()), nullptr);
        EXPECT_FALSE(anyNodeMarked());
        // The form goes while caseRoot still exists, and the journal is emptied after it because
        // deleting the form may add lines.
        form.reset();
        journal.clear();
    }
}

TEST_F(FormTest, FailedStartLeavesTheIdlePageWithOneReportAndNoMark)
{
    RecordingController* a = makeForm();
    RecordingController* b = make("B");
    a->menuSuccessor = [b](int, int&) { return b; };
    // A first switch that succeeds puts the mark on 3001. Without it the later check for a missing
    // mark would prove nothing.
    chooseMenu(3001);
    ASSERT_EQ(nodeText(3001), "* Ice rinks");

    b->menuSuccessor = [this](int, int&) {
        RecordingController* c = make("C");
        c->activateResult = 1;
        c->activateErr = 42;
        return c;
    };
    chooseMenu(3002);
    EXPECT_NE(dynamic_cast<LogicNullState*>(form->currentState.get()), nullptr);
    EXPECT_EQ(errors(), "Error {42}, title={Menu}, text={starting up the menu selection}, phase={3}.\r\n");
    // One report means one line in the log and one message box; going to the idle page must not
    // add a second.
    EXPECT_EQ(services.messageBox.calls().size(), 1u);
    EXPECT_EQ(form->markedMenuNode, nullptr);
    EXPECT_FALSE(anyNodeMarked());
    // The idle page shows itself again.
    EXPECT_TRUE(form->algImageWRDN->isVisible());
    EXPECT_TRUE(form->algStaticText->text().startsWith("[ CENTRAL, Season 2026, Node 4, Import="));
}

TEST_F(FormTest, EmptySelectionGoesStraightToItsListChoiceWithMinusOne)
{
    RecordingController* a = makeForm();
    RecordingController* s = make("S");
    RecordingController* t = make("T");
    // A start that fails with this error is a request and not a fault: the form asks the page for
    // its list choice with index -1 and reports nothing. S is then left in the ordinary way, with
    // the question about changes, and T becomes the current page.
    s->activateResult = 1;
    s->activateErr = ERR_EMPTY_SELECTION;
    s->listSuccessor = [t](int, int&) { return t; };
    a->menuSuccessor = [s](int, int&) { return s; };
    chooseMenu(1002);
    EXPECT_EQ(lines(), (std::vector<std::string>{"A.createMenuState(1002)", "A.checkUnsavedChanges", "A.deactivate",
                                                 "A.deleted", "S.activate", "S.createListState(-1)",
                                                 "S.checkUnsavedChanges", "S.deactivate", "S.deleted", "T.activate"}));
    EXPECT_EQ(form->currentState.get(), t);
    EXPECT_EQ(errors(), "");
}

TEST_F(FormTest, HeadersAndNodeZeroDoNothing)
{
    RecordingController* a = makeForm();
    // The slot would give a page at once if it were asked, so an empty journal shows that the form
    // filters headers and id 0 before it turns to the page.
    a->menuSuccessor = [this](int, int&) { return make("B"); };
    chooseMenu(3000);
    chooseMenu(1000);
    ui::TreeNode* zero = form->algMenu->addNode(nullptr, "zero", 0);
    form->algMenu->setSelectedNode(zero);
    form->OnMenuMouseClick(form->algMenu);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(form->currentState.get(), a);
    EXPECT_EQ(errors(), "");

    // A real click on a header opens it and switches nothing.
    const QRect r = form->algMenu->visualItemRect(node(3000));
    // Goes through the tree's own mouse handling, which opens the group; chooseMenu above only
    // exercised the handler.
    QTest::mouseClick(form->algMenu->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_TRUE(node(3000)->isExpanded());
}

// Press and release of the left button on the row where a node is before the press, as a
// pointer that does not move: rows that move meanwhile must not change what is chosen.
void clickRow(ui::TreeView* tree, ui::TreeNode* node)
{
    // The point is worked out once. Taken again for the release it would follow the row, and the
    // case of rows moving under a still pointer would be lost.
    const QPoint at = tree->visualItemRect(node).center();
    // A row scrolled out of view is reported here instead of as a click that does nothing. The
    // assertion leaves this helper only; the calling test runs on.
    ASSERT_TRUE(tree->viewport()->rect().contains(at));
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
}

TEST_F(FormTest, MenuClickActsOnTheNodeUnderThePointerAtThePressOnce)
{
    // The ids of the groups, all checked after each click, so that a group left open beside the
    // expected one is noticed.
    const int headers[] = {4000, 3000, 4500, 1000, 6000, 2500, 2000, 99000};
    struct Case {
        const char* state;
        std::vector<int> before;   // clicks that make the state
        int target;
        int openAfter;             // the one group open afterwards
    } cases[] = {
        {"all closed, a header", {}, 3000, 3000},
        {"its group open, an entry", {3000}, 3001, 3000},
        {"its group open, the last entry", {2000}, 2099, 2000},
        {"its group open, a language", {99000}, 99001, 99000},
        {"another group open, a header below it", {3000}, 2000, 2000},
        {"another group open, a header above it", {2000}, 3000, 3000},
        {"an entry of another group chosen, a header", {3000, 3002}, 1000, 1000},
        {"its group open, its own header again", {3000}, 3000, 3000},
    };
    // Groups open one at a time. With 3000 open, a click on 2000 closes the entries above it and
    // its row moves up, yet 2000 must be the node selected and open. A click on the header of the
    // open group leaves it open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        RecordingController* a = makeForm();
        // Without a successor the form stays on A, so one form can take several clicks and each
        // choice still leaves its line in the journal.
        a->menuSuccessor = [](int, int&) -> LogicDefaultInteraction* { return nullptr; };
        for (int id : c.before)
            clickRow(form->algMenu, node(id));
        // Preparing clicks can record choices too: {3000, 3002} leaves createMenuState(3002),
        // which is not part of the click under test.
        journal.clear();
        clickRow(form->algMenu, node(c.target));
        EXPECT_EQ(form->algMenu->selectedNode(), node(c.target));
        // A header has to open its group without asking the page; an entry has to ask exactly
        // once, not once for the press and again for the release.
        if (MenuTree::isHeader(c.target))
            EXPECT_EQ(lines(), std::vector<std::string>{});
        else
            EXPECT_EQ(lines(), std::vector<std::string>{"A.createMenuState(" + std::to_string(c.target) + ")"});
        for (int h : headers)
            EXPECT_EQ(node(h)->isExpanded(), h == c.openAfter) << h;
        form.reset();
    }

    // A double-click chooses once, and leaves open what its first click opened.
    {
        RecordingController* a = makeForm();
        a->menuSuccessor = [](int, int&) -> LogicDefaultInteraction* { return nullptr; };
        auto doubleClick = [this](int id) {
            QWidget* view = form->algMenu->viewport();
            // Taken before the first press and used for all the events, since the first click may
            // already change the rows.
            const QPoint at = form->algMenu->visualItemRect(node(id)).center();
            QTest::mouseClick(view, Qt::LeftButton, {}, at);
            QTest::mouseDClick(view, Qt::LeftButton, {}, at);   // the second press
            QTest::mouseRelease(view, Qt::LeftButton, {}, at);
        };
        doubleClick(3000);
        EXPECT_TRUE(node(3000)->isExpanded());
        journal.clear();
        doubleClick(3001);
        // One line for the whole double-click: its second press must not choose the entry again.
        EXPECT_EQ(lines(), std::vector<std::string>{"A.createMenuState(3001)"});
        form.reset();
    }

    // Exit (through the factory) asks its question on the first click, whatever is open.
    for (const std::vector<int>& before : {std::vector<int>{}, {3000}, {2000, 2004}}) {
        SCOPED_TRACE(before.size());
        // The slots stay empty here, so the choices reach the form's own page factory, which is
        // where Exit is served.
        makeForm();
        for (int id : before)
            clickRow(form->algMenu, node(id));
        // Boxes from the preparing clicks are dropped; the single call counted below is then the
        // question of Exit.
        services.messageBox.clear();
        services.messageBox.answer(ui::IDNO);
        clickRow(form->algMenu, node(MenuTree::EXIT_NODE));
        // The question is asked from the event loop after the click has been handled, so the test
        // has to let events run first.
        QTest::qWait(20);
        ASSERT_EQ(services.messageBox.calls().size(), 1u);
        EXPECT_EQ(services.messageBox.last().text, "Close the program?");
        form.reset();
    }
}

TEST_F(FormTest, FactoryErrorWithASuccessorReportsPhaseOneAndSwitches)
{
    RecordingController* a = makeForm();
    RecordingController* b = make("B");
    a->menuSuccessor = [b](int, int& err) {
        // An error together with a page is reported but does not stop the switch. What decides
        // whether the form moves on is the pointer the slot returns, not the error number.
        err = 13;
        return b;
    };
    chooseMenu(3003);
    EXPECT_EQ(form->currentState.get(), b);
    EXPECT_EQ(errors(), "Error {13}, title={Menu}, text={selecting from menu}, phase={1}.\r\n"
                        "  Additional info {No successor for menu ID}, id={3003}.\r\n");
    EXPECT_EQ(nodeText(3003), "* Skate clubs");
}

TEST_F(FormTest, StayingOnThePageDeletesTheSuccessorUnstarted)
{
    RecordingController* a = makeForm();
    a->stay = true;
    a->menuSuccessor = [this](int, int&) { return make("B"); };
    a->closeSuccessor = [this](bool, int&) { return make("C"); };
    // B and C are made before A says it wants to stay, so the form must delete them itself. They
    // were not activated and get no deactivate either; the journal shows their deletion alone.
    chooseMenu(3001);
    form->OnCloseButtonClick(form->algButtonClose);
    EXPECT_EQ(lines(), (std::vector<std::string>{"A.createMenuState(3001)", "A.checkUnsavedChanges", "B.deleted",
                                                 "A.createCloseState(close)", "A.checkUnsavedChanges", "C.deleted"}));
    EXPECT_EQ(form->currentState.get(), a);
    EXPECT_FALSE(anyNodeMarked());
}

TEST_F(FormTest, NoSuccessorLeavesThePageAndUnknownIdsAreReported)
{
    makeForm();
    // A's menu choices go to the page factory: an action without a page (the timing link's
    // start for the chosen competition) gives nothing, quietly; an id the factory does not
    // serve is reported.
    form->competitionSelected = true;
    chooseMenu(2198);
    EXPECT_EQ(errors(), "");
    form->algMenu->addNode(nullptr, "unknown", 5551);
    // No page is returned for 2198 or for 5551. The difference is the error: the factory leaves it
    // unset for an action without a page, and sets 10001 for an id it does not know.
    chooseMenu(5551);
    EXPECT_EQ(errors(), "Error {10001}, title={Menu}, text={selecting from menu}, phase={1}.\r\n"
                        "  Additional info {No successor for menu ID}, id={5551}.\r\n");
    // A page without a Close successor: err 10000, reported, the page stays.
    LogicDefaultInteraction* before = form->currentState.get();
    form->OnCloseButtonClick(form->algButtonClose);
    EXPECT_EQ(form->currentState.get(), before);
    // Searched for and not compared whole, because the log still holds the report about 5551.
    EXPECT_NE(errors().find("Error {10000}, title={Close button}, text={clicking Close button}, phase={1}.\r\n"),
              std::string::npos);
}

TEST_F(FormTest, NestingSuspendsTheParentAndReturnsToIt)
{
    RecordingController* a = makeForm();
    RecordingController* n = make("N");
    // The parent is suspended and kept in suspendedState, not deactivated or deleted. That is why
    // A may still be used through its pointer for the rest of this test.
    EXPECT_EQ(form->startNestling(n), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"A.suspend", "N.activate"}));
    EXPECT_TRUE(form->nestingActive);
    EXPECT_EQ(form->suspendedState.get(), a);
    EXPECT_EQ(form->currentState.get(), n);

    // Refused while nested, and refused for null.
    journal.clear();
    // A refused nestling is deleted by the form, so the caller must not touch it after the call.
    // The return value 1 tells of the refusal.
    EXPECT_EQ(form->startNestling(make("M")), 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"M.deleted"}));
    EXPECT_EQ(errors(), "Error {0}, title={Nesting}, text={Nested or NULL component}, phase={1}.\r\n");

    // A menu choice and a button switch are ignored; the factory is not even asked.
    journal.clear();
    n->menuSuccessor = [this](int, int&) { return make("X"); };
    n->switchOnCustomButton = true;
    n->buttonSuccessor = [this](int&) { return make("Y"); };
    chooseMenu(3001);
    form->OnCustomButton(form->algButtonSave);
    // The two paths stop at different places. The menu choice ends before the slot is asked; the
    // button path first gets Y from its slot and then deletes it, leaving N where it is.
    EXPECT_EQ(lines(), (std::vector<std::string>{"N.onCustomButton", "N.createButtonState", "Y.deleted"}));
    EXPECT_EQ(form->currentState.get(), n);

    // The result goes to the parent.
    journal.clear();
    // The result goes to the suspended parent while the nestling is still the current page;
    // passing it does not end the nesting.
    form->passNestlingResult(0, "4711");
    EXPECT_EQ(lines(), (std::vector<std::string>{"A.takeNestlingResult(0,4711)"}));

    // Close asks the nestling, then the parent is current again; its close slot is not asked.
    journal.clear();
    form->OnCloseButtonClick(form->algButtonClose);
    // A is resumed and not activated again, since it was not torn down. Its closeSuccessor is not
    // asked, so closing a nestling needs no such slot in the parent.
    EXPECT_EQ(lines(), (std::vector<std::string>{"N.checkUnsavedChanges", "N.deactivate", "N.deleted", "A.resume"}));
    EXPECT_EQ(form->currentState.get(), a);
    EXPECT_FALSE(form->nestingActive);
    EXPECT_EQ(form->suspendedState, nullptr);

    // Abort: no question.
    RecordingController* m = make("M2");
    form->startNestling(m);
    journal.clear();
    form->OnAbortButtonClick(form->algButtonAbortChanges);
    EXPECT_EQ(lines(), (std::vector<std::string>{"M2.deactivate", "M2.deleted", "A.resume"}));
    EXPECT_EQ(form->currentState.get(), a);
    EXPECT_FALSE(form->nestingActive);

    // Null is refused when not nested too.
    EXPECT_EQ(form->startNestling(nullptr), 1);
    // passNestlingResult without a nestling does nothing.
    journal.clear();
    form->passNestlingResult(0, "1");
    EXPECT_TRUE(journal.lines.empty());
}

TEST_F(FormTest, CloseWhileNestedStaysWhenTheNestlingSaysSoAndReportsItsError)
{
    RecordingController* a = makeForm();
    RecordingController* n = make("N");
    form->startNestling(n);
    // With stay set, N keeps the nesting alive and nothing is logged; the refusal is the user's
    // answer and not an error.
    n->stay = true;
    form->OnCloseButtonClick(form->algButtonClose);
    EXPECT_EQ(form->currentState.get(), n);
    EXPECT_EQ(errors(), "");
    n->stay = false;
    // An error without stay is reported, but the nestling is left all the same and A comes back.
    n->unsavedErr = 8;
    form->OnCloseButtonClick(form->algButtonClose);
    EXPECT_EQ(form->currentState.get(), a);
    EXPECT_EQ(errors(), "Error {8}, title={Close button}, text={cleaning up for Closing}, phase={2}.\r\n");
}

TEST_F(FormTest, NestlingThatFailsToStartLeavesItsParentResumed)
{
    RecordingController* a = makeForm();
    RecordingController* n = make("N");
    n->activateResult = 1;
    n->activateErr = 3;
    // The return value 0 says that the form accepted the nestling, not that it runs. A caller that
    // needs to know must look at nestingActive, because the form has already deleted N and resumed
    // A.
    EXPECT_EQ(form->startNestling(n), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"A.suspend", "N.activate", "N.deleted", "A.resume"}));
    EXPECT_EQ(form->currentState.get(), a);
    EXPECT_FALSE(form->nestingActive);
    EXPECT_EQ(errors(), "Error {3}, title={Nesting}, text={Creating a nestling}, phase={3}.\r\n");
}

TEST_F(FormTest, ListPathNeedsASelectionUnlessTheListIsEmpty)
{
    RecordingController* a = makeForm();
    a->listSuccessor = [](int, int&) { return nullptr; };
    form->algListBoxBig->addItem("one");
    // An item without a selection is a click beside the items, and the page is not asked. An empty
    // list has nothing to select, so there the page is asked with -1.
    form->algListBoxBig->setItemIndex(-1);
    form->OnListBoxMouseDoubleClick(form->algListBoxBig);
    EXPECT_TRUE(journal.lines.empty());
    form->algListBoxBig->clear();
    form->OnListBoxMouseDoubleClick(form->algListBoxBig);
    EXPECT_EQ(lines(), (std::vector<std::string>{"A.createListState(-1)"}));

    // Enter in the list and a double-click on an item choose it.
    journal.clear();
    form->algListBoxBig->addItem("one");
    form->algListBoxBig->addItem("two");
    form->algListBoxBig->show();
    form->algListBoxBig->setItemIndex(1);
    form->algListBoxBig->setFocus();
    // Enter takes the selected index, 1. The double-click below goes to the first row and must
    // pass 0, so it follows the row clicked and not the earlier selection.
    QTest::keyClick(form->algListBoxBig, Qt::Key_Return);
    const QRect r = form->algListBoxBig->visualItemRect(form->algListBoxBig->item(0));
    QTest::mouseDClick(form->algListBoxBig->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(lines(), (std::vector<std::string>{"A.createListState(1)", "A.createListState(0)"}));
}

TEST_F(FormTest, CloseQueryAsksThePageFirstThenTheUser)
{
    RecordingController* a = makeForm();
    a->stay = true;
    EXPECT_FALSE(form->close());
    // As long as the page wants to stay, the user is not bothered with the question about closing.
    EXPECT_TRUE(services.messageBox.calls().empty());
    a->stay = true;
    // The page stays and sets an error as well: the error is reported with phase 0, and the
    // program remains open.
    a->unsavedErr = 6;
    EXPECT_FALSE(form->close());
    EXPECT_EQ(errors(), "Error {6}, title={closing form}, text={closing logic to close form}, phase={0}.\r\n");

    // No keeps the program and the page.
    services.messageBox.clear();
    a->stay = false;
    a->unsavedErr = 0;
    services.messageBox.answer(ui::IDNO);
    EXPECT_FALSE(form->close());
    ASSERT_EQ(services.messageBox.calls().size(), 1u);
    EXPECT_EQ(services.messageBox.last().text, "Close the program?");
    EXPECT_EQ(services.messageBox.last().caption, "Closing");
    // The kind of box matters to the answer: IDNO and IDYES are the replies of a yes/no box.
    EXPECT_EQ(services.messageBox.last().flags, ui::MB_YESNO);
    EXPECT_EQ(form->currentState.get(), a);

    // Yes tears down: the page and, when nested, its parent too.
    RecordingController* n = make("N");
    form->startNestling(n);
    journal.clear();
    services.messageBox.answer(ui::IDYES);
    EXPECT_TRUE(form->close());
    // The nestling is asked about changes and leaves first. Its parent is then deactivated and
    // deleted directly, with no resume in between and no question of its own.
    EXPECT_EQ(lines(), (std::vector<std::string>{"N.checkUnsavedChanges", "N.deactivate", "N.deleted",
                                                 "A.deactivate", "A.deleted"}));
    // The form object outlives the close, with its page, its texts and its error report gone. Code
    // that runs on the form after this point has to reckon with these null pointers.
    EXPECT_EQ(form->currentState, nullptr);
    EXPECT_EQ(form->lingo, nullptr);
    EXPECT_EQ(form->errorReport, nullptr);
    EXPECT_EQ(form->algStaticText->text(), "Please wait");
}

TEST_F(FormTest, ExitNodeRunsTheCloseRoadAfterTheChoice)
{
    makeForm();
    services.messageBox.answer(ui::IDNO);
    chooseMenu(99999);
    // Closing clears the current page, as the close test shows. Run from inside the choice it
    // would delete the page whose menu handling is still under way, so it waits for the event
    // loop.
    EXPECT_TRUE(services.messageBox.calls().empty());   // not from inside the choice
    QTest::qWait(20);
    ASSERT_EQ(services.messageBox.calls().size(), 1u);
    EXPECT_EQ(services.messageBox.last().text, "Close the program?");
    EXPECT_TRUE(form->isVisible());
}

// A sleeper that looks at the form while the program waits.
class WatchingSleeper : public platform::Sleeper {
public:
    // Keeps a plain pointer and owns nothing; the form has to live as long as the sleeper is in
    // use.
    explicit WatchingSleeper(TControlAccessor* form) : form_(form) {}
    void sleepMs(int ms) override
    {
        // Notes the length and returns at once, so the test does not wait. The colour is read at
        // this moment because the form has its old one back when flashWarning returns.
        waits.push_back(ms);
        colours.push_back(form_->color());
    }
    std::vector<int> waits;
    std::vector<QColor> colours;

private:
    TControlAccessor* form_;
};

TEST_F(FormTest, WarningFlashesRedWithTheAsteriskSound)
{
    makeForm();
    const QColor before = form->color();
    WatchingSleeper sleeper(form.get());
    platform::setSleeper(&sleeper);
    form->flashWarning();
    // The sleeper is installed for the whole program and this one is a local object. It has to be
    // taken out before the test ends, or later waits would call a dead object.
    platform::setSleeper(nullptr);
    EXPECT_EQ(sleeper.waits, std::vector<int>{150});
    EXPECT_EQ(sleeper.colours, std::vector<QColor>{QColor(Qt::red)});
    EXPECT_EQ(services.beeper.kinds(), std::vector<unsigned>{ui::BEEP_ASTERISK});
    EXPECT_EQ(form->color(), before);
}

// ---------------------------------------------------------------------------------------
// Keys

class KeyTest : public FormTest {
protected:
    RecordingController* makePage()
    {
        RecordingController* a = makeForm();
        sheet = new ui::TabSheet(form.get(), "testSheet", "Test");
        field = new ui::Edit(sheet, "testField");
        field->setGeometry(10, 10, 120, 24);
        // A key click with modifiers also sends the modifier keys themselves. They are left out,
        // so Ctrl+Shift+F arrives in the list as one entry, F.
        field->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta)
                fieldKeys.push_back(key);
        };
        sheet->setPageControl(form->algTabCtrlData);
        form->algPanelDetail->show();
        form->algPanelButtons->show();
        // The function keys act on buttons that are visible, so all seven are shown before a test
        // presses anything.
        for (ui::Button* b : {form->algButtonClose, form->algButtonSave, form->algButtonRestore, form->algButtonAdd,
                              form->algButtonInsert, form->algButtonDelete, form->algButtonAbortChanges})
            b->show();
        form->activateWindow();
        // A widget gets the keyboard focus only in the active window; without this wait the
        // setFocus below could remain without effect.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        field->setFocus();
        journal.clear();
        return a;
    }
    void key(int k, Qt::KeyboardModifiers mods = {})
    {
        // Sends the key where the user's key would go, to the focused widget, or to the menu when
        // nothing has the focus. The form must catch its own keys before that widget sees them.
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : form->algMenu, Qt::Key(k), mods);
    }

    ui::TabSheet* sheet = nullptr;
    ui::Edit* field = nullptr;
    std::vector<int> fieldKeys;
};

TEST_F(KeyTest, FunctionKeysClickTheFrameButtonsWhateverHasTheFocus)
{
    RecordingController* a = makePage();
    // Gives no successor, so A stays the page after F2 and F9 and can take the keys that follow.
    a->closeSuccessor = [](bool, int&) { return nullptr; };
    struct Case {
        int key;
        std::string call;
    } cases[] = {
        {Qt::Key_F2, "A.createCloseState(close)"}, {Qt::Key_F3, "A.saveRecord"},
        {Qt::Key_F4, "A.restoreRecord"},           {Qt::Key_F5, "A.addRecord"},
        {Qt::Key_F6, "A.insertRecord"},            {Qt::Key_F8, "A.deleteShownRecord"},
        {Qt::Key_F9, "A.createCloseState(abort)"}, {Qt::Key_F11, "A.onF11Key"},
        {Qt::Key_Insert, "A.focusFirstField"},
    };
    for (const Case& c : cases) {
        journal.clear();
        // The earlier key may have moved the focus, Insert for one. Each key starts from the edit
        // field, the place where it could be mistaken for input.
        field->setFocus();
        key(c.key);
        EXPECT_EQ(lines(), std::vector<std::string>{c.call}) << c.key;
    }
    // The form used all of these keys up; a field that also received them might act on Insert or
    // F2 as well.
    EXPECT_TRUE(fieldKeys.empty());

    // F1: the page's help through the installation's script.
    tovotest::writeFile(root.path() + "/help/Page.html", "<html></html>");
    key(Qt::Key_F1);
    ASSERT_EQ(services.processes.calls().size(), 1u);
    EXPECT_EQ(services.processes.calls()[0].argv,
              (std::vector<std::string>{root.path() + "/bin/html", root.path() + "/help/Page.html"}));
    // The help is started without waiting for it, so the form stays usable while the help is open.
    EXPECT_FALSE(services.processes.calls()[0].wait);

    // F7, F10, F12 reach the field.
    for (int k : {Qt::Key_F7, Qt::Key_F10, Qt::Key_F12}) {
        field->setFocus();
        key(k);
    }
    EXPECT_EQ(fieldKeys, (std::vector<int>{Qt::Key_F7, Qt::Key_F10, Qt::Key_F12}));
}

TEST_F(KeyTest, HiddenButtonsAndHiddenDetailPanelDoNothingAndSwallowTheKey)
{
    makePage();
    for (ui::Button* b : {form->algButtonClose, form->algButtonSave, form->algButtonRestore, form->algButtonAdd,
                          form->algButtonInsert, form->algButtonDelete, form->algButtonAbortChanges})
        b->hide();
    // The add button is visible but disabled, which gives F5 the second reason for doing nothing;
    // the other keys meet hidden buttons.
    form->algButtonAdd->show();
    form->algButtonAdd->setEnabled(false);
    for (int k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F8, Qt::Key_F9})
        key(k);
    EXPECT_TRUE(journal.lines.empty());
    // A key whose button cannot be clicked is still used up. It does not fall through to the
    // field.
    EXPECT_TRUE(fieldKeys.empty());

    form->algPanelDetail->hide();
    // The edit field stands inside the panel just hidden, so the focus goes to the menu. F11 and
    // Insert must then leave the page alone.
    form->algMenu->setFocus();
    key(Qt::Key_F11);
    key(Qt::Key_Insert);
    EXPECT_TRUE(journal.lines.empty());
}

TEST_F(KeyTest, F3ClicksThePagesDefaultButtonAndEscapeAndPauseMoveTheFocus)
{
    RecordingController* a = makePage();
    auto* find = new ui::Button(sheet, "findButton", "Find");
    int findClicks = 0;
    find->OnClick = [&](QObject*) { ++findClicks; };
    find->show();
    // A page with a default button gives F3 to that button. The empty journal shows that
    // saveRecord is not called in addition.
    a->defaultButton = find;
    key(Qt::Key_F3);
    EXPECT_EQ(findClicks, 1);
    EXPECT_TRUE(journal.lines.empty());

    key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), form->algMenu);
    form->algListBoxSmal->show();
    // Pause goes to the small list and Ctrl+Pause to the big one, each shown first because a
    // hidden widget cannot take the focus.
    key(Qt::Key_Pause);
    EXPECT_EQ(QApplication::focusWidget(), form->algListBoxSmal);
    form->algListBoxBig->show();
    key(Qt::Key_Pause, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->algListBoxBig);
}

TEST_F(KeyTest, CtrlFNPSearchTheVisibleList)
{
    makePage();
    // The small list comes first in a search when it is visible, so it is hidden to make the big
    // list the one searched.
    form->algListBoxSmal->hide();
    ui::ListBox* list = form->algListBoxBig;
    for (const char* item : {"Anna Berg", "Bert Abels", "Carla Mol", "Dirk Abbing"})
        list->addItem(item);
    list->show();
    list->setItemIndex(0);
    field->setFocus();

    // The search ignores case and finds the text anywhere in an item. AB is in Bert Abels (1) and
    // Dirk Abbing (3); Anna Berg has a space between a and B and does not match.
    services.inputBox.type("AB");
    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(services.inputBox.calls().size(), 1u);
    EXPECT_EQ(services.inputBox.calls()[0].caption, "Search");
    EXPECT_EQ(services.inputBox.calls()[0].prompt, "Search for");
    EXPECT_EQ(services.inputBox.calls()[0].preset, "");
    // A new text starts at the first item: "Bert Abels" holds "ab" first.
    EXPECT_EQ(list->itemIndex(), 1);

    key(Qt::Key_N, Qt::ControlModifier);   // on from the selection, without asking
    EXPECT_EQ(services.inputBox.calls().size(), 1u);
    EXPECT_EQ(list->itemIndex(), 3);
    key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(list->itemIndex(), 1);
    key(Qt::Key_P, Qt::ControlModifier);   // nothing before it: a beep
    // The search does not wrap round: before index 1 there is only Anna Berg, so the selection
    // stays and the beep tells the user.
    EXPECT_EQ(list->itemIndex(), 1);
    EXPECT_EQ(services.beeper.kinds(), (std::vector<unsigned>{ui::BEEP_ASTERISK}));

    // Ctrl+F asks again, preset with the stored text; Cancel ends it.
    services.inputBox.cancel();
    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(services.inputBox.calls().size(), 2u);
    EXPECT_EQ(services.inputBox.calls()[1].preset, "AB");
    EXPECT_EQ(list->itemIndex(), 1);

    // Ctrl+Shift+F does not search; the key goes on to the field.
    fieldKeys.clear();
    field->setFocus();
    key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(services.inputBox.calls().size(), 2u);
    EXPECT_EQ(fieldKeys, std::vector<int>{Qt::Key_F});
    // No search target may be left set once the keys have been handled, or it would point into a
    // form that is about to go.
    EXPECT_EQ(searchKeyTarget, nullptr);
}

TEST_F(KeyTest, SearchPrefersTheNavigationListAndShowsTheHitThroughThePage)
{
    makePage();
    ui::ListBox* small = form->algListBoxSmal;
    for (const char* item : {"500 m", "1000 m", "1500 m"})
        small->addItem(item);
    small->show();
    form->algListBoxBig->show();
    small->setItemIndex(0);
    services.inputBox.type("15");
    key(Qt::Key_N, Qt::ControlModifier);   // no stored text: asks
    // With both lists visible the small one is searched, and 15 is found in 1500 m at index 2. The
    // hit goes to the page through selectListItem, so that the page can show the record that
    // belongs to the item.
    EXPECT_EQ(lines(), std::vector<std::string>{"A.selectListItem(2)"});

    // With neither list visible the keys pass on.
    small->hide();
    form->algListBoxBig->hide();
    fieldKeys.clear();
    field->setFocus();
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(fieldKeys, std::vector<int>{Qt::Key_F});
}

// ---------------------------------------------------------------------------------------
// Layout

class LayoutTest : public FormTest {
protected:
    // A null leaves the value out of the store, which is how the form meets its design size. The
    // values are text, as the form reads them from the registry.
    void setWindowSize(const char* width, const char* height)
    {
        const std::string key = "\\Software\\WRDN\\TOVO2\\tovodesk";
        if (width)
            services.settings.preset(ui::RegistryRoot::CurrentUser, key, "formWidth", width);
        if (height)
            services.settings.preset(ui::RegistryRoot::CurrentUser, key, "formHeight", height);
    }
    QRect geometryOf(ui::Button* b) const { return b->geometry(); }
    // The user drags the bar beside the menu until the menu has its design width, 205.
    void dragMenuToDesignWidth()
    {
        // OnMoved takes the distance the bar moved and not its new place: a menu of 223 pixels
        // needs -18 to come to 205.
        form->algSplitterRight->OnMoved(205 - form->algMenu->width());
        ASSERT_EQ(form->algMenu->width(), 205);
    }
};

// The window size from the registry, and the button row spread over what the width leaves:
// the panel is the window less the menu (as wide as its entries where the window leaves the
// pages 790 pixels, at least 205) and the splitter (3); spare = min(panel, 790) - the right edge of the last button (584 + 90) - the
// left of the first (8); step = spare / 7 and rest = spare - 7 step when spare > 7. A panel
// narrower than the row squeezes it so that every button stays whole.
TEST_F(LayoutTest, WindowSizeAndButtonRowForATableOfSizes)
{
    struct Case {
        const char* width;
        const char* height;
        int formWidth, formHeight;
    } cases[] = {
        {nullptr, nullptr, 1000, 778},   // design size
        {"1200", "800", 1024, 800},      // cut to 1024: the row stops at 790
        {"910", "600", 910, 600},
        {"800", "560", 800, 560},        // no room: the row squeezed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formWidth);
        // A new store removes the size set by the case before and starts the write count at zero.
        services.settings = ui::MemorySettingsStore();
        setWindowSize(c.width, c.height);
        makeForm();
        EXPECT_EQ(form->width(), c.formWidth);
        EXPECT_EQ(form->height(), c.formHeight);
        EXPECT_EQ(services.settings.writeCount(), 0);   // the size is never written
        // The menu shows its entries whole as far as the pages keep their 790 pixels.
        const int menu = form->algMenu->width();
        // At 1000 the upper bound is max(205, 199), so the menu has 205. At 1024 it may grow to
        // 223, and at 910 and 800 the lower bound holds again.
        EXPECT_EQ(menu, std::clamp(form->algMenu->fullTextWidth() + form->algMenu->fontMetrics().horizontalAdvance("* "),
                                   205, std::max(205, c.formWidth - 3 - 790 - 8)));
        EXPECT_EQ(form->algPanelButtons->width(), c.formWidth - menu - 3);
        // At 1000 the panel has 792 and counts as 790: spare 108, step 15, rest 3. At 910 it has
        // 702: spare 20, step 2, rest 6. At 800 it has 592, less than the 682 the row needs, and
        // the other branch applies.
        const int spare = std::min(c.formWidth - menu - 3, 790) - 674 - 8;
        const int step = spare > 7 ? spare / 7 : 0;
        const int rest = spare > 7 ? spare - 7 * step : 0;
        const int design[] = {8, 104, 200, 296, 392, 488, 584};
        // The rest goes into the gap before the fifth button. At 1000 the last button starts at
        // 584 + 90 + 3 = 677, is 105 wide and ends at 782, which leaves the 8 pixels of the left
        // margin on the right too.
        const int shift[] = {0, step, 2 * step, 3 * step, 4 * step + rest, 5 * step + rest, 6 * step + rest};
        ui::Button* buttons[] = {form->algButtonClose, form->algButtonSave,   form->algButtonRestore,
                                 form->algButtonAdd,   form->algButtonInsert, form->algButtonDelete,
                                 form->algButtonAbortChanges};
        const int panel = form->algPanelButtons->width();
        for (int i = 0; i < 7; ++i) {
            if (panel >= 674 + 8) {
                EXPECT_EQ(buttons[i]->x(), design[i] + shift[i]) << i;
                EXPECT_EQ(buttons[i]->width(), 90 + step) << i;
            } else {
                // A panel narrower than the row: the buttons in order, 4 apart, each caption
                // whole, the last one the panel's left margin (8) from its right edge at most.
                EXPECT_EQ(buttons[i]->x(), i ? buttons[i - 1]->geometry().right() + 1 + 4 : 8) << i;
                const int caption = buttons[i]->fontMetrics().horizontalAdvance(buttons[i]->text());
                // The extra 12 pixels leave room for the button's edge around its caption.
                EXPECT_GE(buttons[i]->width(), caption + 12) << i;
                EXPECT_LE(buttons[i]->geometry().right() + 1, panel - 8) << i;
            }
        }
        form.reset();
    }
}

// A page of an edit, a label, a list box, a group box with an edit and a string grid:
// measured without the list box from L 10 to R 410, stretched to W - L where W is the page
// control's width less 8 (the window less 224), at most 790.
TEST_F(LayoutTest, PagesStretchToTheWidthOfThePageControl)
{
    // Positions and widths scale by N / O from the left edge and are cut to whole pixels. With N
    // 766 and O 400 the edit gets 200 * 766 / 400 = 383 and the label starts at 10 + 210 * 766 /
    // 400 = 412. The list box moves to 641 but keeps its width of 100.
    struct Expect {
        int editW, labelX, labelW, listX, listW, groupW, innerX, innerW, colW;
    };
    struct Case {
        const char* width;
        int w;
        Expect e;
    } cases[] = {
        // W 776: N 766, O 400; the group's own (762, 396, 2).
        {nullptr, 776, {383, 412, 191, 641, 100, 766, 17, 731, 122}},
        // W 790 (window 1024): N 780.
        {"1200", 790, {390, 419, 195, 653, 100, 780, 17, 744, 124}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        services.settings = ui::MemorySettingsStore();
        setWindowSize(c.width, nullptr);
        makeForm();
        // The menu's own width depends on the font. At 205 the page width is fixed: 1000 - 224 =
        // 776, and 1024 - 224 = 800, cut to 790.
        dragMenuToDesignWidth();
        auto* page = new ui::TabSheet(form.get(), "stretchSheet", "Page");
        auto* edit = new ui::Edit(page, "e");
        edit->setGeometry(10, 10, 200, 24);
        auto* label = new QLabel("label", page);
        label->setGeometry(220, 10, 100, 20);
        auto* list = new ui::ListBox(page, "l");
        list->setGeometry(340, 10, 100, 80);
        auto* group = new QGroupBox(page);
        group->setGeometry(10, 50, 400, 100);
        auto* inner = new ui::Edit(group, "i");
        inner->setGeometry(10, 20, 380, 20);
        auto* grid = new ui::StringGrid(page, "g");
        grid->setColCount(2);
        grid->setColWidths(0, 64);
        grid->setColWidths(1, 64);
        grid->setGeometry(10, 160, 200, 100);
        page->setPageControl(form->algTabCtrlData);
        // Checks the width the expected numbers were worked out for, so a change in the frame's
        // layout shows up here and not as seven wrong sizes.
        ASSERT_EQ(std::min(form->algTabCtrlData->width() - 8, 790), c.w);
        form->stretchPages();
        EXPECT_EQ(edit->geometry(), QRect(10, 10, c.e.editW, 24));
        EXPECT_EQ(label->geometry(), QRect(c.e.labelX, 10, c.e.labelW, 20));
        EXPECT_EQ(list->geometry(), QRect(c.e.listX, 10, c.e.listW, 80));
        EXPECT_EQ(group->geometry(), QRect(10, 50, c.e.groupW, 100));
        // The group scales its content by its own measure: 2 + 8 * 762 / 396 gives 17, and 380 *
        // 762 / 396 gives 731.
        EXPECT_EQ(inner->geometry(), QRect(c.e.innerX, 20, c.e.innerW, 20));
        EXPECT_EQ(grid->colWidths(0), c.e.colW);
        EXPECT_EQ(grid->colWidths(1), c.e.colW);
        form.reset();
    }
}

// The menu pane shows its entries whole where the window leaves the pages their 790 pixels,
// and keeps the width the user drags it to.
TEST_F(LayoutTest, TheMenuWidensWithTheWindowUntilTheUserSetsItsWidth)
{
    makeForm();
    // One entry is made long, so that the menu wants more than 205 whatever font is in use;
    // otherwise the widening could not be seen.
    ui::TreeView::setNodeText(node(2111), "Times per distance of competitor (all lanes)");
    const int whole = form->algMenu->fullTextWidth() + form->algMenu->fontMetrics().horizontalAdvance("* ");
    ASSERT_GT(whole, 205);
    form->resize(990, 778);
    // The pages leave 990 - 801 = 189 pixels, less than the minimum, so the menu stays at 205. At
    // 1020 they leave 219, and at 1400 there is room for the whole text.
    EXPECT_EQ(form->algMenu->width(), 205);   // the pages need the rest
    form->resize(1020, 778);
    EXPECT_EQ(form->algMenu->width(), 1020 - 3 - 790 - 8);
    form->resize(1400, 778);
    EXPECT_EQ(form->algMenu->width(), whole);
    EXPECT_EQ(form->algPanelRight->x(), whole + 3);
    form->algSplitterRight->OnMoved(-30);
    EXPECT_EQ(form->algMenu->width(), whole - 30);
    form->resize(1300, 778);
    // At 1300 the menu could show its entries whole again, but the user's drag has ended the
    // automatic width.
    EXPECT_EQ(form->algMenu->width(), whole - 30);
}

// A page without the navigation list (the configuration, the person page of "?") has the
// detail panel's whole height for its tabs, with no empty band where the list would be.
TEST_F(LayoutTest, ThePageControlTakesTheRoomOfAHiddenNavigationList)
{
    makeForm();
    form->algListBoxSmal->hide();
    EXPECT_EQ(form->algTabCtrlData->y(), 0);
    EXPECT_EQ(form->algTabCtrlData->height(), form->algPanelDetail->height());
    form->algListBoxSmal->show();
    // The list takes its height plus the 3 pixels of the bar below it from the page control, which
    // still ends at the bottom of the panel.
    EXPECT_EQ(form->algTabCtrlData->y(), form->algListBoxSmal->height() + 3);
    EXPECT_LE(form->algTabCtrlData->height(), 410);
    EXPECT_EQ(form->algTabCtrlData->y() + form->algTabCtrlData->height(), form->algPanelDetail->height());
}

TEST_F(LayoutTest, PagesThatAlreadyReachTheWidthStayAsTheyAre)
{
    makeForm();
    dragMenuToDesignWidth();   // W 776
    auto* wide = new ui::TabSheet(form.get(), "wide", "Wide");
    auto* a = new ui::Edit(wide, "a");
    a->setGeometry(10, 10, 766, 24);   // right edge 776: W is not beyond it
    // This edit would move if the page were stretched. Its unchanged place shows that one control
    // reaching W keeps the whole page as it is.
    auto* b = new ui::Edit(wide, "b");
    b->setGeometry(400, 40, 100, 24);
    wide->setPageControl(form->algTabCtrlData);
    auto* lists = new ui::TabSheet(form.get(), "lists", "Lists");
    // List boxes are left out of the measure, so this page has no left and right edge to scale
    // from.
    auto* onlyList = new ui::ListBox(lists, "only");
    onlyList->setGeometry(10, 10, 100, 100);   // nothing measured: nothing moves
    lists->setPageControl(form->algTabCtrlData);
    form->stretchPages();
    EXPECT_EQ(a->geometry(), QRect(10, 10, 766, 24));
    EXPECT_EQ(b->geometry(), QRect(400, 40, 100, 24));
    EXPECT_EQ(onlyList->geometry(), QRect(10, 10, 100, 100));
}

// A first page that attaches a sheet of its own while the frame is not finished yet.
class SheetAttachingPage : public RecordingController {
public:
    using RecordingController::RecordingController;
    // Runs while the form is still being built, so the page control already has a sheet before the
    // frame is finished. The form pointer of the controller must be usable at that time.
    int activate(int& err) override
    {
        auto* sheet = new ui::TabSheet(ControlAccessor, "earlySheet", "Early");
        sheet->setPageControl(ControlAccessor->algTabCtrlData);
        return RecordingController::activate(err);
    }
};

TEST_F(LayoutTest, EveryTabSheetIsDetachedAtStartUp)
{
    auto* a = new SheetAttachingPage(journal, "A");
    TControlAccessor::Parts parts;
    parts.lingo = new LogicLingo(0, true);
    parts.initial = a;
    form = std::make_unique<TControlAccessor>(parts);
    // The sheet has to exist for the next check to mean anything. It shows that the page was
    // activated within the constructor, and the count of 0 that the form took its sheet off
    // afterwards.
    ASSERT_NE(form->control<ui::TabSheet>("earlySheet"), nullptr);
    EXPECT_EQ(form->algTabCtrlData->pageCount(), 0);
    EXPECT_TRUE(form->algTitleBox->isHidden());
    EXPECT_EQ(form->caption(), "TOVO-II - version 2.41.1");
}

// ---------------------------------------------------------------------------------------
// Language choice

// A configuration that only remembers what it was told to store.
class RecordingConfig : public TovoConfig {
public:
    // Hands back the caller's default, so nothing stored decides what the form starts with.
    int getInt(const char*, int def) override { return def; }
    char* getString(char* buffer, size_t size, const char*) override
    {
        // With a size of zero not even the end mark fits, so the buffer is left untouched.
        if (size)
            buffer[0] = 0;
        return buffer;
    }
    // Both setters write key=value into one list, so the test sees the order of the stores and any
    // store too many.
    void setInt(int value, const char* key) override { stored.push_back(std::string(key) + "=" + std::to_string(value)); }
    void setString(const char* value, const char* key) override { stored.push_back(std::string(key) + "=" + value); }
    std::vector<std::string> stored;
};

TEST_F(FormTest, LanguageChoiceRenamesTheMenuAndIsStoredForTheInstallation)
{
    shelltest::writeShellLanguage(root.path(), "Deutsch", "de:");
    shelltest::writeShellLanguage(root.path(), "Norsk", "no:");
    auto* session = new TovoSessionControl(TOVOSESSION_TOVODESK, "version 2.41.1");
    auto* config = new RecordingConfig;
    session->configuration = config;   // deleted with the session control
    makeForm(2, session);

    // The language group names the files, in the order of the folder scan.
    ui::TreeNode* group = node(99000);
    ASSERT_EQ(group->childCount(), 3);
    std::vector<QString> names;
    for (int i = 0; i < 3; ++i) {
        names.push_back(ui::TreeView::nodeText(group->child(i)));
        // The number carries the place of the file in the scan: 99001 is the first language, and a
        // choice turns back into an index by taking 99001 off.
        EXPECT_EQ(ui::TreeView::nodeNumber(group->child(i)), 99001 + i);
    }
    EXPECT_EQ(names, (std::vector<QString>{"Deutsch", "English", "Norsk"}));
    EXPECT_EQ(nodeText(3001), "de:Ice rinks");

    // 99002 stands for index 1, English, whose texts have no prefix. The entry losing its de:
    // shows that the open menu was renamed in place.
    chooseMenu(99002);
    EXPECT_EQ(form->lingo->getLanguage(), 1);
    EXPECT_EQ(nodeText(3001), "Ice rinks");
    EXPECT_EQ(nodeText(99000), "Language");
    EXPECT_EQ(node(99000)->childCount(), 3);
    // Exactly one value is stored, the new index; starting the form must not have stored one.
    EXPECT_EQ(config->stored, std::vector<std::string>{"actlanguage=1"});
    // The current page is told as well, so that its own texts can change without leaving it.
    EXPECT_TRUE(journal.has("A.applyLanguage"));
    EXPECT_EQ(errors(), "");
}

} // namespace
