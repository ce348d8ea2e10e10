// Typing into the grids' cells with a real keyboard and pointer on an X screen with a window
// manager: a click (or a double click) into a cell and a time typed at 20 to 40 ms per key
// keep every key from the first one on, in the grids of the lap times, the quick times, the
// draw groups and the points, wherever the focus was before.
#include "desk/shell/Qvstringgrid.h"
#include "support/DeskTestEnv.h"
#include "support/RealInput.h"
#include "desk/ui/Edit.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>

namespace {

using desktest::RealInput;

enum class Kind { LapTimes, QuickTimes, DrawGroups, Points };
enum class Before { InOtherControl, InGridOtherCell, InGridSameCell };
enum class Gesture { ClickCurrent, ClickOther, DoubleClick };

struct Case {
    const char* name;
    Kind kind;
    Before before;
    Gesture gesture;
    int msPerKey;
    QString typed;
};

// A window with an edit above the grid, the grid set up as its page sets it up.
class TypingWindow {
public:
    explicit TypingWindow(Kind kind)
    {
        window.setWindowTitle("grid typing");
        window.setGeometry(100, 100, 520, 360);
        other = new ui::Edit(&window, "otherEdit");
        other->setGeometry(10, 10, 100, 24);
        grid = new TQVStringGrid(&window, "typingGrid");
        grid->setGeometry(10, 50, 500, 300);
        grid->setEditing(true);
        switch (kind) {
        case Kind::LapTimes:
            grid->setColCount(3);
            grid->setRowCount(6);
            grid->setAlwaysShowEditor(true);
            grid->OnSelectCell = [](QObject*, int col, int, bool& can) { can = col != 2; };
            // The lap column follows every keystroke, as the lap differences do.
            grid->OnSetEditText = [this](QObject*, int, int row, const QString& text) {
                reported = text;
                grid->setCells(2, row, "(" + text + ")");
            };
            grid->OnKeyPress = [](QObject*, char& k) {
                if (k == ',')
                    k = '.';
            };
            grid->setCells(0, 0, "metres");
            for (int row = 1; row < 6; ++row)
                grid->setCells(0, row, QString::number(row * 400));
            grid->setCells(1, 3, "1:05.3");  // a time beginning as the typed one does
            break;
        case Kind::QuickTimes:
            grid->setColCount(2);
            grid->setRowCount(6);
            grid->setFixedRows(0);
            grid->setColWidths(0, 200);
            for (int row = 0; row < 6; ++row)
                grid->setCells(0, row, "skater " + QString::number(row));
            grid->setCells(1, 3, "1:05.3");
            break;
        case Kind::DrawGroups: {
            grid->setColCount(3);
            grid->setRowCount(6);
            grid->setAlwaysShowEditor(true);
            groups = {"A", "B", "C"};
            TQVColumnProp* names = grid->GetItemProp(1);
            names->EditStyle = ui::esPickList;
            names->PickList = &groups;
            names->ReadOnly = true;
            break;
        }
        case Kind::Points:
            grid->setColCount(2);
            grid->setRowCount(6);
            grid->setAlwaysShowEditor(true);
            break;
        }
    }
    QPoint cellCenter(int col, int row) const { return grid->visualRect(grid->model()->index(row, col)).center(); }

    QWidget window;
    ui::Edit* other = nullptr;
    TQVStringGrid* grid = nullptr;
    QStringList groups;
    QString reported;
};

// The column that takes typed text in each kind of grid.
int typedColumn(Kind kind)
{
    return kind == Kind::DrawGroups ? 2 : 1;
}

class GridTypingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(RealInput::available(&why)) << why.toStdString();
    }
};

TEST_F(GridTypingTest, EveryTypedKeyIsKeptFromTheFirstOn)
{
    const Case cases[] = {
        {"lap grid, from the final time, a click on the current cell, 30 ms", Kind::LapTimes, Before::InOtherControl,
         Gesture::ClickCurrent, 30, "11.90"},
        {"lap grid, from the final time, a click on another cell, 30 ms", Kind::LapTimes, Before::InOtherControl,
         Gesture::ClickOther, 30, "10.51"},
        {"lap grid, from another cell, a click, 20 ms", Kind::LapTimes, Before::InGridOtherCell, Gesture::ClickOther,
         20, "11.90"},
        {"lap grid, a click on the cell being edited, 40 ms", Kind::LapTimes, Before::InGridSameCell,
         Gesture::ClickCurrent, 40, "1:11,90"},
        {"lap grid, from the final time, a double click, 30 ms", Kind::LapTimes, Before::InOtherControl,
         Gesture::DoubleClick, 30, "11.90"},
        {"quick times, a second click on the chosen cell, 30 ms", Kind::QuickTimes, Before::InGridSameCell,
         Gesture::ClickCurrent, 30, "1:11.90"},
        {"quick times, from the other control, a click on another cell, 20 ms", Kind::QuickTimes,
         Before::InOtherControl, Gesture::ClickOther, 20, "1:11.90"},
        {"quick times, a double click, 30 ms", Kind::QuickTimes, Before::InGridOtherCell, Gesture::DoubleClick, 30,
         "1:11.90"},
        {"draw groups, the preference column, a click, 30 ms", Kind::DrawGroups, Before::InOtherControl,
         Gesture::ClickOther, 30, "12"},
        {"points, a click on the current cell, 30 ms", Kind::Points, Before::InOtherControl, Gesture::ClickCurrent, 30,
         "125"},
        {"points, from another cell, a click, 20 ms", Kind::Points, Before::InGridOtherCell, Gesture::ClickOther, 20,
         "118"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypingWindow w(c.kind);
        const int col = typedColumn(c.kind);
        const int target = 2;  // an empty cell
        // Where the focus and the current cell are before the gesture: a click on the current
        // cell from another control finds the cell current, the other gestures another one.
        const int currentBefore = c.gesture == Gesture::ClickCurrent && c.before == Before::InOtherControl ? target : 4;
        ASSERT_TRUE(w.grid->setCurrentCell(col, currentBefore));
        ASSERT_TRUE(RealInput::activate(&w.window));
        if (c.before == Before::InOtherControl) {
            ASSERT_TRUE(RealInput::click(w.other, QPoint(20, 12)));
            ASSERT_TRUE(RealInput::waitFor([&] { return w.other->hasFocus(); }));
        } else {
            const int row = c.before == Before::InGridSameCell ? target : 5;
            ASSERT_TRUE(RealInput::click(w.grid->viewport(), w.cellCenter(col, row)));
            ASSERT_TRUE(RealInput::waitFor(
                [&] { return w.grid->row() == row && w.grid->isAncestorOf(QApplication::focusWidget()); }));
            // The next click is one of its own, not the second of a double click.
            RealInput::handleEventsFor(QApplication::doubleClickInterval() + 100);
        }
        const QPoint at = w.cellCenter(col, target);
        if (c.gesture == Gesture::DoubleClick)
            ASSERT_TRUE(RealInput::doubleClick(w.grid->viewport(), at));
        else
            ASSERT_TRUE(RealInput::click(w.grid->viewport(), at));
        ASSERT_TRUE(RealInput::type(c.typed, c.msPerKey));
        QString expected = c.typed;
        if (c.kind == Kind::LapTimes)
            expected.replace(',', '.');
        // The keys are in the X server's queue once xdotool is done; they arrive in order.
        RealInput::waitFor([&] { return w.grid->cells(col, target) == expected; });
        EXPECT_EQ(w.grid->cells(col, target).toStdString(), expected.toStdString());
        EXPECT_EQ(w.grid->row(), target);
        if (c.kind == Kind::LapTimes) {
            EXPECT_EQ(w.reported.toStdString(), expected.toStdString());
            EXPECT_EQ(w.grid->cells(1, 3).toStdString(), "1:05.3");  // no key went astray
        }
        if (c.kind == Kind::QuickTimes) {
            EXPECT_EQ(w.grid->cells(1, 3).toStdString(), "1:05.3");
        }
        auto* editor = qobject_cast<QLineEdit*>(w.grid->currentEditor());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text().toStdString(), expected.toStdString());
    }
}

} // namespace
