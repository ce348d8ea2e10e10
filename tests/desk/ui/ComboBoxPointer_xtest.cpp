// Drop-down lists with a real pointer on an X screen with a window manager: the list opens
// below its combo box, and a click on a button while the list is open closes the list and
// clicks the button, once.
#include "desk/shell/Qvcombobox.h"
#include "support/DeskTestEnv.h"
#include "support/RealInput.h"
#include "desk/ui/Button.h"
#include "desk/ui/Edit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <gtest/gtest.h>

namespace {

using desktest::RealInput;

struct Case {
    const char* name;
    ui::ComboStyle style;
    int chosen;  // the item chosen before the list opens
};

TEST(ComboBoxPointer, ListBelowItsComboAndAButtonClickActsWhileItIsOpen)
{
    QString why;
    ASSERT_TRUE(RealInput::available(&why)) << why.toStdString();
    const Case cases[] = {
        {"choose-only list, the fifth item chosen", ui::ComboStyle::DropDownList, 4},
        {"choose-only list, nothing chosen", ui::ComboStyle::DropDownList, -1},
        {"typed entry with a list", ui::ComboStyle::DropDown, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setWindowTitle("combo and save");
        window.setGeometry(100, 100, 420, 320);
        auto* combo = new TQVComboBox(&window, "clubCombo");
        combo->setComboStyle(c.style);
        combo->setGeometry(20, 20, 200, 24);
        for (int i = 0; i < 12; ++i)
            combo->addItem("Club " + QString::number(i + 1), i + 1);
        combo->setItemIndex(c.chosen);
        // Save stands beside the combo, outside the open list.
        auto* save = new ui::Button(&window, "saveButton", "Save");
        save->setGeometry(260, 20, 100, 26);
        int saves = 0;
        save->OnClick = [&](QObject*) { ++saves; };
        ASSERT_TRUE(RealInput::activate(&window));

        ASSERT_TRUE(RealInput::click(combo, QPoint(combo->width() - 8, combo->height() / 2)));
        ASSERT_TRUE(RealInput::waitFor([&] { return combo->droppedDown(); }));
        QWidget* list = combo->view()->window();
        ASSERT_TRUE(RealInput::waitFor([&] { return list->isVisible(); }));
        const QRect boxOnScreen(combo->mapToGlobal(QPoint(0, 0)), combo->size());
        EXPECT_GE(list->geometry().top(), boxOnScreen.bottom()) << "the list covers its combo box";

        ASSERT_TRUE(RealInput::click(save, QPoint(save->width() / 2, save->height() / 2)));
        RealInput::waitFor([&] { return saves > 0 && !combo->droppedDown(); });
        EXPECT_FALSE(combo->droppedDown());
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(combo->itemIndex(), c.chosen);  // closing the list by the click chooses nothing
        // One click is one save: nothing more comes after it.
        RealInput::handleEventsFor(300);
        EXPECT_EQ(saves, 1);
    }
}

} // namespace

namespace {

constexpr int MS_PER_KEY = 50;

// The edit with a list that drops down as the user types: the keys stay the edit's, the list
// marks the first item that begins with the text, and the key that ends the typing (Enter,
// Tab, a click elsewhere) keeps the text typed; Up and Down choose an item instead.
TEST(ComboBoxPointer, TypedTextStaysWhileTheListFollows)
{
    QString why;
    ASSERT_TRUE(RealInput::available(&why)) << why.toStdString();
    struct Case {
        const char* what;
        const char* typed;
        const char* marked;   // the item marked in the open list, "" none
        const char* end;      // the key that ends the typing; null: a click into the next field
        const char* text;     // the combo's text afterwards
        bool focusMoves;      // the focus is in the next field afterwards
    } cases[] = {
        {"an item's text, Enter", "1500", "1500", "Return", "1500", false},
        {"the beginning of an item, Enter", "15", "1500", "Return", "15", false},
        {"a text of no item, Tab", "1200", "", "Tab", "1200", true},
        {"a text of no item, a click into the next field", "42", "", nullptr, "42", true},
        {"Down chooses the item after the marked one", "15", "1500", "Down", "3000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setWindowTitle("distance and save");
        window.setGeometry(100, 100, 460, 320);
        auto* combo = new TQVComboBox(&window, "recTimeDistanceCombo");
        combo->setComboStyle(ui::ComboStyle::DropDown);
        combo->setAutoDropDown(true);
        combo->setGeometry(20, 20, 120, 24);
        for (const char* d : {"100", "500", "1000", "1500", "3000", "5000", "10000"})
            combo->addItem(d);
        combo->setText("500");   // the stored distance
        auto* next = new ui::Edit(&window, "recTimeCodeEdit");
        next->setGeometry(180, 20, 100, 24);
        auto* save = new ui::Button(&window, "saveButton", "Save");
        save->setGeometry(300, 20, 100, 26);
        int saves = 0;
        save->OnClick = [&](QObject*) { ++saves; };
        ASSERT_TRUE(RealInput::activate(&window));

        ASSERT_TRUE(RealInput::click(combo, QPoint(20, combo->height() / 2)));
        ASSERT_TRUE(RealInput::waitFor([&] { return combo->hasFocus(); }));
        ASSERT_TRUE(RealInput::key("ctrl+a"));
        ASSERT_TRUE(RealInput::type(c.typed, MS_PER_KEY));
        ASSERT_TRUE(RealInput::waitFor([&] { return combo->currentText() == c.typed && combo->droppedDown(); }))
            << combo->currentText().toStdString();
        const QModelIndex marked = combo->view()->currentIndex();
        EXPECT_EQ(marked.isValid() ? marked.data().toString().toStdString() : "", c.marked);
        if (c.end) {
            ASSERT_TRUE(RealInput::key(c.end));
            if (std::string(c.end) == "Down") {
                ASSERT_TRUE(RealInput::waitFor([&] { return combo->currentText() == c.text; }));
                ASSERT_TRUE(RealInput::key("Return"));
            }
        } else {
            ASSERT_TRUE(RealInput::click(next, next->rect().center()));
        }
        ASSERT_TRUE(RealInput::waitFor([&] { return !combo->droppedDown(); }));
        EXPECT_EQ(combo->currentText().toStdString(), c.text);
        EXPECT_EQ(RealInput::waitFor([&] { return next->hasFocus(); }, c.focusMoves ? 5000 : 300), c.focusMoves);
        // The list is closed: the next click is the button's.
        ASSERT_TRUE(RealInput::click(save, save->rect().center()));
        EXPECT_TRUE(RealInput::waitFor([&] { return saves == 1; }));
        EXPECT_EQ(combo->currentText().toStdString(), c.text);
    }
}

} // namespace
