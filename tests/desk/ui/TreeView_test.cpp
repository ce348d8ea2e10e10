// Tree views: a number per node, the order parents before children, the events.
#include "support/DeskTestEnv.h"
#include "desk/ui/TreeView.h"

#include <QToolTip>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// Builds small ui::TreeView trees and checks the look-up of nodes by number, their flat order, the
// handlers and the tool tips. A null parent makes a top node, and the pointer that addNode()
// returns serves as parent for the nodes below it. Numbers and texts are read through static
// functions that take the node, while findNode() searches one tree. The tests that click or ask
// for tips show the tree in a form first, since they need the nodes' places on the screen; the
// others never show it.
TEST(TreeView, NodesWithNumbersInFlatOrder)
{
    ui::TreeView tree(nullptr, "algMenu");
    ui::TreeNode* admin = tree.addNode(nullptr, "Administration", 4000);
    tree.addNode(admin, "Set as template", 4102);
    tree.addNode(admin, "Configuration", 4104);
    ui::TreeNode* lang = tree.addNode(nullptr, "Language", 99000);
    tree.addNode(lang, "Dutch", 99001);
    tree.addNode(nullptr, "Exit", 99999);
    std::vector<int> order;
    for (ui::TreeNode* n : tree.nodes())
        order.push_back(ui::TreeView::nodeNumber(n));
    EXPECT_EQ(order, (std::vector<int>{4000, 4102, 4104, 99000, 99001, 99999}));
    EXPECT_EQ(ui::TreeView::nodeText(tree.findNode(4104)), "Configuration");
    // A number that no node carries gives null.
    EXPECT_EQ(tree.findNode(1), nullptr);

    // Only the nodes below go; lang itself stays valid as a parent, and 99001 is free to be used
    // again.
    tree.deleteChildren(lang);
    tree.addNode(lang, "English", 99001);
    tree.addNode(lang, "German", 99002);
    tree.deleteNode(tree.findNode(4102));
    order.clear();
    for (ui::TreeNode* n : tree.nodes())
        order.push_back(ui::TreeView::nodeNumber(n));
    // 99002 was added after 99999 but comes before it: the order follows the place in the tree,
    // not the time of adding.
    EXPECT_EQ(order, (std::vector<int>{4000, 4104, 99000, 99001, 99002, 99999}));
    ui::TreeView::setNodeText(tree.findNode(4104), "* Configuration");
    EXPECT_EQ(ui::TreeView::nodeText(tree.findNode(4104)), "* Configuration");
}

TEST(TreeView, ClickEnterAndExpanding)
{
    QWidget form;
    auto* tree = new ui::TreeView(&form, "algMenu");
    tree->setGeometry(0, 0, 250, 250);
    ui::TreeNode* events = tree->addNode(nullptr, "Events", 2000);
    ui::TreeNode* modify = tree->addNode(events, "Modify", 2001);
    int clicks = 0;
    std::vector<char> keys;
    std::vector<int> expanding;
    tree->OnClick = [&](QObject*) { ++clicks; };
    tree->OnKeyPress = [&](QObject*, char& k) { keys.push_back(k); };
    tree->OnExpanding = [&](QObject*, ui::TreeNode* n, bool& allow) {
        expanding.push_back(ui::TreeView::nodeNumber(n));
        allow = true;
    };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The parent has to be open before the click, because a node inside a folded parent has no
    // rectangle to aim at. The opening is also what asks OnExpanding, once, for 2000.
    tree->expandItem(events);
    EXPECT_EQ(expanding, std::vector<int>{2000});
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(modify).center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tree->selectedNode(), modify);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Return);
    // The Return key reaches the handler as the carriage return character, 13.
    EXPECT_EQ(keys, std::vector<char>{13});
}

TEST(TreeView, VetoedExpansionFoldsBackAndAutoExpandFollowsTheSelection)
{
    ui::TreeView tree;
    ui::TreeNode* a = tree.addNode(nullptr, "A", 10);
    tree.addNode(a, "A1", 11);
    ui::TreeNode* b = tree.addNode(nullptr, "B", 20);
    tree.addNode(b, "B1", 21);
    tree.OnExpanding = [](QObject*, ui::TreeNode* n, bool& allow) { allow = ui::TreeView::nodeNumber(n) != 20; };
    tree.expandItem(b);
    // expandItem() returns nothing, so a refusal shows only in the node's state.
    EXPECT_FALSE(b->isExpanded());
    // The veto on node 20 has to go first, because b is expected to open below.
    tree.OnExpanding = nullptr;
    tree.setAutoExpand(true);
    tree.setSelectedNode(a);
    EXPECT_TRUE(a->isExpanded());
    // With auto expand on, a selection opens its node and folds the one opened before, so a closes
    // as b opens.
    tree.setSelectedNode(b);
    EXPECT_TRUE(b->isExpanded());
    EXPECT_FALSE(a->isExpanded());
}

// A text cut at the tree's edge shows whole in its tool tip; a tree as wide as fullTextWidth
// cuts none.
TEST(TreeView, CutTextsShowWholeAsToolTips)
{
    QWidget form;
    auto* tree = new ui::TreeView(&form, "algMenu");
    tree->setShowLines(false);
    tree->setShowRoot(false);
    ui::TreeNode* events = tree->addNode(nullptr, "Events", 2000);
    ui::TreeNode* longest = tree->addNode(events, "Times per distance of competitor", 2111);
    ui::TreeNode* shortOne = tree->addNode(events, "Draw", 2006);
    tree->expandAll();
    tree->setGeometry(0, 0, 120, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Asks for the tip at the middle of a node and gives its text, or an empty one when no tip
    // shows. A tip still visible from the call before would be taken for this node's, hence the
    // wait until it is gone.
    const auto tipAt = [&](ui::TreeNode* node) {
        QToolTip::hideText();  // goes after a moment
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
        const QPoint at = tree->visualItemRect(node).center();
        QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // At 120 pixels the long text is cut and "Draw" is not, so only the first has a tip.
    EXPECT_EQ(tipAt(longest), "Times per distance of competitor");
    EXPECT_EQ(tipAt(shortOne), "");
    tree->resize(tree->fullTextWidth(), 200);
    EXPECT_EQ(tipAt(longest), "");
    // The full width must leave room beside the letters, so it is more than the longest text's own
    // width.
    EXPECT_GT(tree->fullTextWidth(), tree->fontMetrics().horizontalAdvance("Times per distance of competitor"));
}

} // namespace
