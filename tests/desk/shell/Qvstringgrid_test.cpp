// The grid with settings per column: edit styles, pick lists and read-only columns.
#include "desk/shell/Qvstringgrid.h"
#include "support/DeskTestEnv.h"
#include "desk/ui/StringGridDelegate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// The columns' pick lists are plain pointers to names. As the last member, names is destroyed
// before form and the grid that is its child, so the grid must not follow those pointers while it
// is being destroyed.
class QVGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(500, 300);
        grid = new TQVStringGrid(&form, "cptrStringGridDrawGroup");
        grid->setGeometry(0, 0, 480, 200);
        grid->setColCount(3);
        grid->setRowCount(4);
        grid->setEditing(true);
        grid->setAlwaysShowEditor(true);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::setActiveWindow(&form);
        grid->setFocus();
        QCoreApplication::processEvents();
    }
    // The editor of a cell, made anew (column settings may have changed since the last one).
    QWidget* editorAt(int col, int row)
    {
        // Closing comes first so that the editor is built from the present settings. A pointer
        // from an earlier call should not be used after this.
        grid->hideEditor();
        grid->setCurrentCell(col, row);
        grid->showEditor();
        QCoreApplication::processEvents();
        return grid->currentEditor();
    }

    QWidget form;
    TQVStringGrid* grid = nullptr;
    // The order matters to the tests: index 3 is "C".
    QStringList names{"none", "A", "B", "C"};
};

TEST_F(QVGridTest, ColumnSettingsAreMadeOnDemand)
{
    EXPECT_TRUE(grid->ColumnProps().empty());
    // Asking for column 5 lengthens the list to 5 + 1 = 6 entries and fills only the last one. The
    // grid has just 3 columns at this point, so settings can be made ahead of their columns.
    TQVColumnProp* p = grid->GetItemProp(5);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(grid->ColumnProps().size(), 6u);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(grid->ColumnProps()[size_t(c)], nullptr) << c;
    EXPECT_EQ(p->grid(), grid);
    EXPECT_EQ(p->EditStyle, ui::esSimple);
    EXPECT_EQ(p->PickList, nullptr);
    EXPECT_FALSE(p->ReadOnly);
    EXPECT_EQ(grid->GetItemProp(5), p);
    // Filling a gap makes the object in its own place, and the list keeps its length. The grid
    // owns the settings; callers get a plain pointer.
    TQVColumnProp* second = grid->GetItemProp(2);
    EXPECT_EQ(second, grid->ColumnProps()[2].get());
    EXPECT_EQ(grid->ColumnProps().size(), 6u);
    EXPECT_EQ(grid->DropdownRowCount(), 8);
}

TEST_F(QVGridTest, EditStylePerColumnAndPerCell)
{
    grid->GetItemProp(1)->EditStyle = ui::esPickList;
    grid->GetItemProp(2)->EditStyle = ui::esEllipsis;
    EXPECT_EQ(grid->getEditStyle(0, 1), ui::esSimple);  // no settings: a plain column
    EXPECT_EQ(grid->getEditStyle(1, 1), ui::esPickList);
    EXPECT_EQ(grid->getEditStyle(2, 1), ui::esEllipsis);
    // The handler receives the column's style and may replace it. Where it leaves the style alone,
    // as in row 2, the column's setting stands.
    grid->OnGetEditStyle = [](QObject*, int col, int row, ui::TEditStyle& style) {
        if (col == 1 && row == 3)
            style = ui::esSimple;
    };
    EXPECT_EQ(grid->getEditStyle(1, 3), ui::esSimple);
    EXPECT_EQ(grid->getEditStyle(1, 2), ui::esPickList);

    EXPECT_NE(qobject_cast<QComboBox*>(editorAt(1, 2)), nullptr);
    EXPECT_NE(qobject_cast<QLineEdit*>(editorAt(1, 3)), nullptr);
    QWidget* ellipsis = editorAt(2, 1);
    ASSERT_NE(ellipsis, nullptr);
    QToolButton* button = ellipsis->findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    // The editor is already open when the handler is set, so the click has to reach a handler that
    // came later. The sender is the grid, not the button inside the editor.
    grid->SetOnEditButtonClick([&](QObject* sender) {
        EXPECT_EQ(sender, grid);
        ++clicks;
    });
    button->click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(QVGridTest, PickListIsACopyOfTheColumnsList)
{
    TQVColumnProp* p = grid->GetItemProp(1);
    p->EditStyle = ui::esPickList;
    p->PickList = &names;
    // Starts with an entry so that a fill which only appended would be noticed.
    QStringList items{"stale"};
    grid->ColumnListGetItems(1, 1, items);
    EXPECT_EQ(items, names);
    grid->ColumnListGetItems(2, 1, items);  // no list: emptied
    EXPECT_TRUE(items.isEmpty());
    // Called after the column's own names are in the list, so row 2 gets 4 + 1 = 5 entries.
    grid->OnGetPickListItems = [](int, int row, QStringList& list) {
        if (row == 2)
            list << "extra";
    };
    grid->ColumnListGetItems(1, 2, items);
    EXPECT_EQ(items.size(), 5);
    EXPECT_EQ(names.size(), 4);  // the page's list is untouched

    auto* combo = qobject_cast<QComboBox*>(editorAt(1, 2));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 5);
    // The 8 is the grid's default row count, as nothing has set another yet.
    EXPECT_EQ(combo->maxVisibleItems(), 8);
    grid->SetDropDownRowCount(4);
    EXPECT_EQ(combo->maxVisibleItems(), 4);  // the open editor follows
}

TEST_F(QVGridTest, ReadOnlyColumnOnlyTheListChangesIt)
{
    TQVColumnProp* p = grid->GetItemProp(1);
    p->EditStyle = ui::esPickList;
    p->PickList = &names;
    p->ReadOnly = true;
    grid->GetItemProp(2)->ReadOnly = true;
    // Written before the handler is set, so edits can hold only what comes later through the
    // editor.
    grid->setCells(1, 1, "A");
    std::vector<QString> edits;
    grid->OnSetEditText = [&](QObject*, int, int, const QString& v) { edits.push_back(v); };

    auto* combo = qobject_cast<QComboBox*>(editorAt(1, 1));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_FALSE(grid->canEditModify());
    EXPECT_EQ(combo->currentText(), "A");
    // "C" is an entry of the list, so a combo that searched by typed letters would have moved to
    // it.
    QTest::keyClicks(combo, "C");  // typing does not choose
    EXPECT_EQ(grid->cells(1, 1), "A");
    // Setting the index in code does not emit activated, which Qt keeps for a choice by the user;
    // the signal is therefore emitted by hand.
    combo->setCurrentIndex(3);
    emit combo->activated(3);  // a choice from the list does
    EXPECT_EQ(grid->cells(1, 1), "C");
    // One choice, one report, with the new text.
    EXPECT_EQ(edits, std::vector<QString>{"C"});

    auto* edit = qobject_cast<QLineEdit*>(editorAt(2, 1));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    // The cell is given a known value with the editor open; had the typed 9 been taken, the cell
    // would no longer read 3.
    grid->setCells(2, 1, "3");
    QTest::keyClicks(edit, "9");
    EXPECT_EQ(grid->cells(2, 1), "3");

    // Settings exist up to column 2 only, so column 3 lies past the end of their list and must
    // count as writable. canEditModify goes by the current cell: false in column 1, true here.
    grid->setColCount(4);
    auto* plain = qobject_cast<QLineEdit*>(editorAt(3, 1));  // a column without settings
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isReadOnly());
    EXPECT_TRUE(grid->canEditModify());
}

// PickList is borrowed: whoever sets it keeps ownership and must delete it. If the grid deleted it
// too, the list would be freed twice.
TEST_F(QVGridTest, DestructionLeavesThePickListsToThePage)
{
    auto* owned = new QStringList{"x", "y"};
    {
        TQVStringGrid other;
        other.GetItemProp(0)->PickList = owned;
    }
    EXPECT_EQ(owned->size(), 2);  // still alive
    delete owned;
}

} // namespace
