// The report-menu tree: double-clicks reach it and its defaults.
#include "shell/Qvtreeview.h"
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

} // namespace
