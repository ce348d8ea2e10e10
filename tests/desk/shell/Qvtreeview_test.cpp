// The report-menu tree: double-clicks reach it and its defaults.
#include "desk/shell/Qvtreeview.h"
#include "support/DeskTestEnv.h"

#include <QtTest>
#include <gtest/gtest.h>

namespace {

TEST(QVTreeView, DefaultsAndDoubleClicks)
{
    QWidget form;
    auto* tree = new TQVTreeView(&form, "repcMenuRapp");
    tree->setGeometry(0, 0, 300, 200);
    EXPECT_TRUE(tree->showLines());
    EXPECT_TRUE(tree->showRoot());
    EXPECT_TRUE(tree->toolTips());
    EXPECT_TRUE(tree->doubleClicks());
    ui::TreeNode* group = tree->addNode(nullptr, "Results", 20);
    ui::TreeNode* report = tree->addNode(group, "Classification", 22);
    tree->expandAll();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    int doubles = 0;
    int clicks = 0;
    tree->OnDblClick = [&](QObject*) { ++doubles; };
    tree->OnClick = [&](QObject*) { ++clicks; };
    const QPoint at = tree->visualItemRect(report).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(tree->selectedNode(), report);
    EXPECT_EQ(ui::TreeView::nodeNumber(tree->selectedNode()), 22);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(doubles, 1);
    EXPECT_GE(clicks, 1);
}

// The report catalogue as the report pages make it: a menu tree (one branch unfolding with
// the selection, no lines, no root lines) of headings and their reports.
TEST(QVTreeView, CatalogueHeadingsShowTheirMarkOpenAndDoNotRun)
{
    QWidget form;
    auto* tree = new TQVTreeView(&form, "repcMenuRapp");
    tree->setGeometry(0, 0, 300, 200);
    tree->setAutoExpand(true);
    tree->setShowLines(false);
    tree->setShowRoot(false);
    ui::TreeNode* results = tree->addNode(nullptr, "Results", 10000);
    ui::TreeNode* classification = tree->addNode(results, "Classification", 1);
    ui::TreeNode* lists = tree->addNode(nullptr, "Lists", 10002);
    tree->addNode(lists, "Start list", 3);
    int runs = 0;
    int clicks = 0;
    tree->OnDblClick = [&](QObject*) { ++runs; };
    tree->OnClick = [&](QObject*) { ++clicks; };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    tree->fullExpand();
    EXPECT_TRUE(results->isExpanded());
    EXPECT_TRUE(lists->isExpanded());
    // The headings' expand marks stand left of their text, in a column of their own.
    const QRect heading = tree->visualItemRect(lists);
    EXPECT_GE(heading.left(), tree->indentation());
    const QPoint mark(heading.left() - tree->indentation() / 2, heading.center().y());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, mark);
    EXPECT_FALSE(lists->isExpanded());  // the mark closes, and chooses nothing
    EXPECT_EQ(tree->selectedNode(), nullptr);
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, mark);
    EXPECT_TRUE(lists->isExpanded());

    // A double-click on a heading opens it and runs nothing; on a report it runs that.
    results->setExpanded(false);
    const QPoint onHeading = tree->visualItemRect(results).center();
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, onHeading);
    EXPECT_TRUE(results->isExpanded());
    EXPECT_EQ(runs, 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(classification).center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(classification).center());
    EXPECT_EQ(tree->selectedNode(), classification);
    EXPECT_EQ(runs, 1);
}

} // namespace
