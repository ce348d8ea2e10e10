// The list box: items with numbers, a choice by double-click, Enter or a click on the row
// already selected, and several selected items switched on at run time.
#include "support/DeskTestEnv.h"
#include "desk/ui/ListBox.h"

#include <QtTest>
#include <gtest/gtest.h>

namespace {

// Gives each test a shown list of five rows, "row 0" to "row 4", carrying the numbers 100 to 104,
// and collects in choices the row index of every OnChoice call.
class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(300, 300);
        list = new ui::ListBox(&form, "algListBoxBig");
        list->setGeometry(0, 0, 300, 300);
        for (int i = 0; i < 5; ++i)
            list->addItem(QString("row %1").arg(i), 100 + i);
        list->OnChoice = [this](QObject* sender, int index) {
            EXPECT_EQ(sender, list);
            choices.push_back(index);
        };
        form.show();
        // The clicks below need real row rectangles, and the keys need an active window with the
        // focus on the list, so the form is shown and exposed first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::setActiveWindow(&form);
        list->setFocus();
    }
    // The rectangle is in viewport coordinates, so mouse events made from it go to the viewport
    // and not to the list widget itself.
    QPoint rowPos(int row) { return list->visualItemRect(list->item(row)).center(); }
    void click(int row) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPos(row)); }

    QWidget form;
    ui::ListBox* list = nullptr;
    std::vector<int> choices;
};

TEST_F(ListBoxTest, ItemsCarryTheirNumbers)
{
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(list->itemObject(3), 103);
    EXPECT_EQ(list->itemIndex(), -1);  // adding chooses nothing
    // Numbers travel with their rows: the insertion pushes 100 from row 0 to row 1, and the
    // deletion brings it back.
    list->insertItem(0, "first", 7);
    EXPECT_EQ(list->itemText(0), "first");
    EXPECT_EQ(list->itemObject(1), 100);
    list->deleteItem(0);
    EXPECT_EQ(list->itemObject(0), 100);
    // An index beyond the last row answers 0 instead of failing.
    EXPECT_EQ(list->itemObject(99), 0);
    EXPECT_EQ(list->itemAtPos(rowPos(2)), 2);
    // Five rows do not reach down to y = 290 in a list 300 high, so this point lies on no row.
    EXPECT_EQ(list->itemAtPos(QPoint(5, 290)), -1);
}

TEST_F(ListBoxTest, ChoiceByDoubleClick)
{
    // Row 2 is not selected beforehand; the double-click both selects it and chooses it, and
    // reports that once.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowPos(2));
    EXPECT_EQ(choices, std::vector<int>{2});
    EXPECT_EQ(list->itemIndex(), 2);
}

TEST_F(ListBoxTest, ChoiceByEnter)
{
    QTest::keyClick(list, Qt::Key_Return);  // nothing selected: no choice
    EXPECT_TRUE(choices.empty());
    list->setItemIndex(3);
    QTest::keyClick(list, Qt::Key_Return);
    // Return and the Enter of the number pad are different keys in Qt; each makes its own choice,
    // hence two entries of 3.
    QTest::keyClick(list, Qt::Key_Enter);
    EXPECT_EQ(choices, (std::vector<int>{3, 3}));
}

TEST_F(ListBoxTest, ChoiceByAClickOnTheRowAlreadySelected)
{
    int selections = 0;
    list->OnClick = [&](QObject*) { ++selections; };
    click(1);  // selects: no choice yet
    EXPECT_TRUE(choices.empty());
    EXPECT_EQ(list->itemIndex(), 1);
    EXPECT_EQ(selections, 1);
    click(1);  // the selected row again: chosen
    EXPECT_EQ(choices, std::vector<int>{1});
    // Another row is selected by its first click, so the selection count rises while the choices
    // stay as they were.
    click(4);
    EXPECT_EQ(choices, std::vector<int>{1});
    EXPECT_EQ(selections, 2);
}

TEST_F(ListBoxTest, DoubleClickOnTheSelectedRowChoosesOnce)
{
    // With the row already selected, the first click of the pair could count as a choice by itself
    // and the double-click as a second one; only one may be reported.
    list->setItemIndex(2);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowPos(2));
    EXPECT_EQ(choices, std::vector<int>{2});
}

TEST_F(ListBoxTest, KeyHandlersSeeKeysFirst)
{
    list->setItemIndex(0);
    // The key comes by reference as a character, 13 for Return; setting it to 0 stops the list
    // from acting on it.
    list->OnKeyPress = [](QObject*, char& key) {
        if (key == 13)
            key = 0;  // swallowed: no choice
    };
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(choices.empty());
    int downs = 0;
    // Here the key is a Qt key code. Zeroing Key_Down keeps the selection on row 0, though the
    // handler has still been called once.
    list->OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) {
        ++downs;
        if (key == Qt::Key_Down)
            key = 0;
    };
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->itemIndex(), 0);
    EXPECT_EQ(downs, 1);
}

TEST_F(ListBoxTest, SeveralSelectedItemsSwitchedAtRunTime)
{
    EXPECT_FALSE(list->multiSelect());
    list->setItemIndex(1);
    list->setSelected(3, true);  // one selection only: it moves
    EXPECT_EQ(list->selCount(), 1);
    EXPECT_EQ(list->itemIndex(), 3);

    // Row 3 stays selected through the switch, so adding 0 and 4 makes three.
    list->setMultiSelect(true);
    list->setSelected(0, true);
    list->setSelected(4, true);
    EXPECT_EQ(list->selCount(), 3);
    EXPECT_TRUE(list->selected(0));
    EXPECT_FALSE(list->selected(1));
    // Control adds row 2 to rows 0, 3 and 4, giving four.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPos(2));
    EXPECT_EQ(list->selCount(), 4);

    // Going back to single selection must not leave several rows selected; one of the four
    // remains.
    list->setMultiSelect(false);
    EXPECT_EQ(list->selCount(), 1);
}

TEST_F(ListBoxTest, CheckListTicks)
{
    list->setCheckable(true);
    int ticks = 0;
    list->OnClickCheck = [&](QObject*) { ++ticks; };
    list->setChecked(2, true);
    EXPECT_TRUE(list->checked(2));
    EXPECT_FALSE(list->checked(1));
    EXPECT_EQ(ticks, 0);  // the program's own ticks are no user's
    // Changing the item directly goes round setChecked(), so it is reported as a user's tick would
    // be.
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(ticks, 1);
    list->addItem("new", 9);
    EXPECT_FALSE(list->checked(5));
}

TEST_F(ListBoxTest, ClearAndUpdatesHeldBack)
{
    list->setItemIndex(2);
    // The calls nest: after two beginUpdate() calls the first endUpdate() still holds painting
    // back, and only the second releases it.
    list->beginUpdate();
    list->beginUpdate();
    list->clear();
    list->addItem("again", 1);
    list->endUpdate();
    EXPECT_FALSE(list->updatesEnabled());
    list->endUpdate();
    EXPECT_TRUE(list->updatesEnabled());
    // clear() dropped the selection of row 2, and the row added afterwards is not selected for it.
    EXPECT_EQ(list->itemIndex(), -1);
    EXPECT_EQ(list->count(), 1);
}

} // namespace
