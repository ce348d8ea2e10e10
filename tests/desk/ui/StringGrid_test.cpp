// The string grid: cells by column and row, fixed titles, the veto on the current cell,
// the editor shown always and its text reported at every keystroke.
#include "support/DeskTestEnv.h"
#include "desk/ui/StringGrid.h"

#include <QLineEdit>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// Drives a ui::StringGrid of three columns and five rows in a shown form and checks its cells, its
// current cell, typing and the handlers. The fixture builds the grid anew for each test; row 0 and
// column 0 are fixed titles, so selecting and typing happen in columns 1 and 2 and rows 1 to 4.
// Input goes as events to the grid, its viewport or the open editor, and the outcome is read back
// from the cells, the current cell and what the handlers recorded. After a change of the current
// cell the event queue has to run before the tests fetch the always shown editor.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form is 40 pixels higher than the grid, which leaves a strip where a test can put a
        // second control to take the focus.
        form.resize(400, 300);
        grid = new ui::StringGrid(&form, "timeDistLapsIGrid");
        grid->setGeometry(0, 0, 400, 260);
        grid->setColCount(3);
        grid->setRowCount(5);
        form.show();
        // A widget has the focus only while its window is active, so the form is exposed and
        // activated before the grid asks for it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::setActiveWindow(&form);
        grid->setFocus();
    }
    // The point is in the viewport's coordinates, so clicks made with it go to grid->viewport().
    // The model takes the row first, this function the column.
    QPoint cellPos(int col, int row) { return grid->visualRect(grid->model()->index(row, col)).center(); }

    QWidget form;
    ui::StringGrid* grid = nullptr;
};

TEST_F(GridTest, CellsAndTheFirstCurrentCell)
{
    EXPECT_EQ(grid->fixedCols(), 1);
    EXPECT_EQ(grid->fixedRows(), 1);
    EXPECT_EQ(grid->col(), 1);
    EXPECT_EQ(grid->row(), 1);
    grid->setCells(0, 0, "metres");
    grid->setCells(2, 4, "(123)");
    EXPECT_EQ(grid->cells(0, 0), "metres");
    EXPECT_EQ(grid->cells(2, 4), "(123)");
    EXPECT_EQ(grid->cells(1, 1), "");
    EXPECT_FALSE(grid->setCurrentCell(0, 2));  // a fixed cell never becomes current
    // Five rows end at row 4, so this one is refused for its range.
    EXPECT_FALSE(grid->setCurrentCell(1, 9));
    EXPECT_TRUE(grid->setCurrentCell(2, 3));
    EXPECT_EQ(grid->col(), 2);
    EXPECT_EQ(grid->row(), 3);
}

TEST_F(GridTest, RowsBeyondTheCountComeBackWithTheirTexts)
{
    for (int r = 1; r < 5; ++r)
        grid->setCells(1, r, QString::number(r * 10));
    // Two rows leave the titles and row 1. The texts of rows 2 to 4 are kept out of sight, so row
    // 3 comes back with "30".
    grid->setRowCount(2);
    EXPECT_EQ(grid->rowCount(), 2);
    // A write beyond the row count is kept as well, and replaces the "40" of row 4.
    grid->setCells(1, 4, "changed while hidden");
    grid->setRowCount(5);
    EXPECT_EQ(grid->cells(1, 3), "30");
    EXPECT_EQ(grid->cells(1, 4), "changed while hidden");
}

TEST_F(GridTest, SelectCellVetoStopsMouseKeysAndProgram)
{
    std::vector<std::pair<int, int>> asked;
    grid->OnSelectCell = [&](QObject*, int col, int row, bool& can) {
        asked.emplace_back(col, row);
        can = col != 2;  // the lap-time column cannot be selected
    };
    // Only column 2 is vetoed, yet the row stays too: a refused cell is refused as a whole, never
    // half taken.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellPos(2, 2));
    EXPECT_EQ(grid->col(), 1);
    EXPECT_EQ(grid->row(), 1);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->col(), 1);
    EXPECT_FALSE(grid->setCurrentCell(2, 4));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->row(), 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellPos(1, 4));
    EXPECT_EQ(grid->row(), 4);
    // The five attempts ask for 2,2 (click), 2,1 (right key), 2,4 (program), 1,2 (down key) and
    // 1,4 (click). The grid may ask more often, so the count is a lower bound and only the first
    // two are compared.
    ASSERT_GE(asked.size(), 5u);
    EXPECT_EQ(asked[0], std::make_pair(2, 2));
    EXPECT_EQ(asked[1], std::make_pair(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellPos(0, 2));  // fixed: nothing
    EXPECT_EQ(grid->row(), 4);
    EXPECT_EQ(grid->col(), 1);
}

TEST_F(GridTest, NoEditingWithoutTheOption)
{
    // Nothing has called setEditing(true), so the keys must neither open an editor nor change the
    // cell.
    QTest::keyClicks(grid, "12");
    EXPECT_EQ(grid->cells(1, 1), "");
    EXPECT_FALSE(grid->editorMode());
}

TEST_F(GridTest, EditorAlwaysShownAndEveryKeystrokeReported)
{
    grid->setEditing(true);
    grid->setAlwaysShowEditor(true);
    std::vector<QString> edits;
    grid->OnSetEditText = [&](QObject* sender, int col, int row, const QString& value) {
        EXPECT_EQ(sender, grid);
        EXPECT_EQ(col, 1);
        EXPECT_EQ(row, 2);
        edits.push_back(value);
    };
    // The handler is set before the move, so a report for a cell other than 1,2 fails inside it.
    ASSERT_TRUE(grid->setCurrentCell(1, 2));
    QCoreApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(grid->currentEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->hasFocus());
    QTest::keyClicks(editor, "3512");
    // Each report carries the whole text so far, not the single key.
    EXPECT_EQ(edits, (std::vector<QString>{"3", "35", "351", "3512"}));
    EXPECT_EQ(grid->cells(1, 2), "3512");  // the cell follows at once
    EXPECT_EQ(editor->text(), "3512");

    // The handler accepts row 2 only, so it is taken off before the cursor goes to row 3.
    grid->OnSetEditText = nullptr;
    QTest::keyClick(editor, Qt::Key_Down);  // moves on, and the next cell has its editor
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->row(), 3);
    ASSERT_NE(grid->currentEditor(), nullptr);
    EXPECT_EQ(grid->cells(1, 2), "3512");
}

TEST_F(GridTest, KeysInTheEditorReachTheGridsHandlersFirst)
{
    grid->setEditing(true);
    grid->setAlwaysShowEditor(true);
    grid->setCurrentCell(1, 1);
    QCoreApplication::processEvents();
    int pageKeys = 0;
    grid->OnKeyDown = [&](QObject* sender, int& key, Qt::KeyboardModifiers) {
        EXPECT_EQ(sender, grid);
        if (key == Qt::Key_PageDown) {
            ++pageKeys;
            key = 0;  // consumed: the cursor stays
        }
    };
    // The key comes by reference, and what the handler leaves in it is what gets entered: "1,5"
    // ends as "1.5".
    grid->OnKeyPress = [](QObject*, char& key) {
        if (key == ',')
            key = '.';
    };
    QWidget* editor = grid->currentEditor();
    ASSERT_NE(editor, nullptr);
    // The editor receives the key, but the handler runs with the grid as sender and before the
    // cursor can move.
    QTest::keyClick(editor, Qt::Key_PageDown);
    EXPECT_EQ(pageKeys, 1);
    EXPECT_EQ(grid->row(), 1);
    QTest::keyClicks(editor, "1,5");
    EXPECT_EQ(grid->cells(1, 1), "1.5");
}

TEST_F(GridTest, TypingOpensTheEditorAndTheHandlerSeesEachKeyOnce)
{
    grid->setEditing(true);  // editor on demand only
    std::vector<char> keys;
    grid->OnKeyPress = [&](QObject*, char& key) { keys.push_back(key); };
    grid->setCurrentCell(2, 2);
    // No editor is open yet, so the first key goes to the grid, opens the editor and must still
    // land in the text. It passes two widgets on its way, and the handler may count it only once.
    QTest::keyClick(grid, Qt::Key_4);
    QWidget* editor = grid->currentEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_2);
    EXPECT_EQ(keys, (std::vector<char>{'4', '2'}));
    EXPECT_EQ(grid->cells(2, 2), "42");
}

// Types each key into whatever holds the focus at that moment, as a keyboard does.
void typeIntoFocus(const QString& text)
{
    for (QChar ch : text) {
        QWidget* target = QApplication::focusWidget();
        // A failed assertion leaves this helper only; the caller goes on to its own checks of the
        // cell.
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, ch.toLatin1());
    }
}

// The view's complaint when it refuses an editor.
QStringList* warningsSeen = nullptr;
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Qt's message handler is a plain function without user data, so the list is reached through
    // the global pointer. Null means that nobody is collecting.
    if (warningsSeen && type == QtWarningMsg)
        warningsSeen->append(text);
}

TEST_F(GridTest, AClickThenKeysAtOnceKeepEveryKey)
{
    // Press and release come together, before the grid has run anything queued: the case of a
    // quick click followed by quick typing.
    struct Case {
        const char* name;
        bool alwaysShow;
        bool focusElsewhere;  // the click takes the focus from another control
        bool clickTwice;      // a click on a cell, then (not as a double click) another one
    };
    const Case cases[] = {
        {"editor always shown, the current cell clicked from another control", true, true, false},
        {"editor on demand, the current cell clicked again", false, false, true},
        {"editor on demand, from another control", false, true, false},
    };
    QStringList warnings;
    warningsSeen = &warnings;
    const QtMessageHandler before = qInstallMessageHandler(keepWarnings);
    auto* other = new QLineEdit(&form);
    other->setGeometry(0, 270, 100, 24);
    other->show();
    grid->setEditing(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setAlwaysShowEditor(c.alwaysShow);
        grid->hideEditor();
        for (int row = 1; row < 5; ++row)
            grid->setCells(1, row, QString());
        grid->setCells(1, 3, "1:05.3");  // would be found by a search for the typed "1"
        // The last click always meets row 2 as the current cell. With clickTwice the start is row
        // 4, so that the first click does the moving and the second finds the cell current.
        ASSERT_TRUE(grid->setCurrentCell(1, c.clickTwice ? 4 : 2));
        if (c.focusElsewhere) {
            other->setFocus();
            QCoreApplication::processEvents();
        }
        if (c.clickTwice) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellPos(1, 2));
            // Waits past the double click interval, or Qt could take the next click for the second
            // half of a double click.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
        }
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellPos(1, 2));
        // The queue is run only after the typing. Running it between click and keys would let the
        // grid finish its queued work and hide the case under test.
        typeIntoFocus("11.90");
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->cells(1, 2), "11.90");
        EXPECT_EQ(grid->cells(1, 3), "1:05.3");
        EXPECT_EQ(grid->row(), 2);
    }
    // The list is local, so handler and pointer are reset before it goes out of scope; a later
    // warning would otherwise be appended to a dead list.
    qInstallMessageHandler(before);
    warningsSeen = nullptr;
    EXPECT_TRUE(warnings.filter("editing failed").isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(GridTest, ProgramTextReachesTheOpenEditorAndTheEditorItsStartText)
{
    grid->setEditing(true);
    grid->setAlwaysShowEditor(true);
    // The handler changes the start text for row 3 only; the editor in row 2 starts with the
    // cell's own text.
    grid->OnGetEditText = [](QObject*, int, int row, QString& value) {
        if (row == 3)
            value = "given";
    };
    grid->setCurrentCell(1, 2);
    QCoreApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(grid->currentEditor());
    ASSERT_NE(editor, nullptr);
    grid->setCells(1, 2, "from program");
    EXPECT_EQ(editor->text(), "from program");
    grid->setCurrentCell(1, 3);
    QCoreApplication::processEvents();
    // The next cell may have a new editor widget, so the old pointer is not used again. Cell 1,3
    // was never filled, so "given" can only come from the handler.
    editor = qobject_cast<QLineEdit*>(grid->currentEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "given");
}

TEST_F(GridTest, ContextPopupAndMouseToCell)
{
    QPoint seen;
    grid->OnContextPopup = [&](QObject*, const QPoint& pos, bool& handled) {
        seen = pos;
        handled = true;
    };
    const QPoint at = cellPos(2, 3);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &e);
    int col = -1;
    int row = -1;
    // Mapping the handler's point back to column 2, row 3 shows that it comes in the coordinates
    // mouseToCell() takes.
    ASSERT_TRUE(grid->mouseToCell(seen, col, row));
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 3);
    // This point is near the grid's lower right corner, beyond the last cell; col and row count
    // only after a true answer.
    EXPECT_FALSE(grid->mouseToCell(QPoint(395, 255), col, row));
}

} // namespace
