// The focus, context-menu and key events that every control of the pages shares: the focus
// moving between controls (not a window's activation or a popup) runs OnEnter and OnExit, a
// context menu goes to the page first, and keys meet OnKeyDown and OnKeyPress before the
// control's own handling.
#include "support/DeskTestEnv.h"
#include "desk/ui/Button.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/ComboBox.h"
#include "desk/ui/DatePicker.h"
#include "desk/ui/Edit.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/StringGrid.h"
#include "desk/ui/TreeView.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QtTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One control with its shared event slots.
struct Control {
    std::string name;
    QWidget* widget;
    ui::NotifyEvent* onEnter;
    ui::NotifyEvent* onExit;
    ui::KeyEvent* onKeyDown;
    ui::KeyPressEvent* onKeyPress;
    ui::ContextPopupEvent* onContextPopup;
    bool ownMenu;                    // the control deals with a menu request the page leaves
    std::function<QString()> text;   // what was typed into it; null for controls without text
};

template <class C>
Control control(const std::string& name, C* c, bool ownMenu, std::function<QString()> text = nullptr)
{
    return {name, c, &c->OnEnter, &c->OnExit, &c->OnKeyDown, &c->OnKeyPress, &c->OnContextPopup, ownMenu, text};
}

class ControlEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(400, 400);
        neighbour = new QLineEdit(&form);
        auto* edit = new ui::Edit(&form, "edit");
        auto* date = new ui::DatePicker(&form, "date");
        auto* grid = new ui::StringGrid(&form, "grid");
        grid->setColCount(3);
        grid->setRowCount(3);
        auto* tree = new ui::TreeView(&form, "tree");
        tree->addNode(nullptr, "node", 1);
        auto* list = new ui::ListBox(&form, "list");
        list->addItem("item", 1);
        auto* combo = new ui::ComboBox(&form, "combo");
        combo->addItem("item", 1);
        controls = {
            control("Edit", edit, true, [edit] { return edit->text(); }),
            control("DatePicker", date, true, [date] { return date->text(); }),
            control("Button", new ui::Button(&form, "button", "Save"), false),
            control("CheckBox", new ui::CheckBox(&form, "check", "Tick"), false),
            control("ListBox", list, false),
            control("TreeView", tree, false),
            control("StringGrid", grid, false),
            control("ComboBox", combo, true),
        };
        for (Control& c : controls) {
            *c.onEnter = [this, &c](QObject* sender) { note(c, sender, "enter"); };
            *c.onExit = [this, &c](QObject* sender) { note(c, sender, "exit"); };
        }
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::setActiveWindow(&form);
    }
    void note(const Control& c, QObject* sender, const std::string& what)
    {
        EXPECT_EQ(sender, c.widget) << c.name;
        journal.push_back(what);
    }
    // A scrolled control hears of a mouse's menu request through its viewport.
    static void askMenu(QWidget* w, QContextMenuEvent& e)
    {
        auto* scrolled = qobject_cast<QAbstractScrollArea*>(w);
        QCoreApplication::sendEvent(scrolled ? scrolled->viewport() : w, &e);
    }
    static void sendFocus(QWidget* w, QEvent::Type type, Qt::FocusReason reason)
    {
        QFocusEvent e(type, reason);
        QCoreApplication::sendEvent(w, &e);
    }

    QWidget form;
    QLineEdit* neighbour = nullptr;
    std::vector<Control> controls;
    std::vector<std::string> journal;
};

TEST_F(ControlEventsTest, FocusFromAndToAnotherControlIsAnEnteringAndALeaving)
{
    for (Control& c : controls) {
        SCOPED_TRACE(c.name);
        neighbour->setFocus(Qt::TabFocusReason);
        journal.clear();
        c.widget->setFocus(Qt::TabFocusReason);
        neighbour->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(journal, (std::vector<std::string>{"enter", "exit"}));

        // The window losing and regaining its activation, or a popup, is neither.
        journal.clear();
        for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
            sendFocus(c.widget, QEvent::FocusIn, reason);
            sendFocus(c.widget, QEvent::FocusOut, reason);
        }
        EXPECT_TRUE(journal.empty());
    }
}

TEST_F(ControlEventsTest, ContextMenuGoesToThePageFirst)
{
    for (Control& c : controls) {
        SCOPED_TRACE(c.name);
        std::vector<QPoint> asked;
        bool handle = true;
        *c.onContextPopup = [&](QObject* sender, const QPoint& pos, bool& handled) {
            EXPECT_EQ(sender, c.widget);
            asked.push_back(pos);
            handled = handle;
        };
        QContextMenuEvent taken(QContextMenuEvent::Mouse, QPoint(3, 4), c.widget->mapToGlobal(QPoint(3, 4)));
        askMenu(c.widget, taken);
        EXPECT_EQ(asked, std::vector<QPoint>{QPoint(3, 4)});
        EXPECT_TRUE(taken.isAccepted());

        // Left to a control without a menu of its own, the request passes on.
        if (c.ownMenu)
            continue;
        handle = false;
        QContextMenuEvent left(QContextMenuEvent::Mouse, QPoint(5, 6), c.widget->mapToGlobal(QPoint(5, 6)));
        askMenu(c.widget, left);
        EXPECT_EQ(asked.size(), 2u);
        EXPECT_FALSE(left.isAccepted());
    }
}

TEST_F(ControlEventsTest, KeysMeetThePageHandlersBeforeTheControl)
{
    for (Control& c : controls) {
        SCOPED_TRACE(c.name);
        // Not by Tab, which selects an edit's whole text.
        c.widget->setFocus(Qt::OtherFocusReason);
        std::vector<int> downs;
        std::vector<char> presses;
        bool consume = false;
        *c.onKeyDown = [&](QObject* sender, int& key, Qt::KeyboardModifiers) {
            EXPECT_EQ(sender, c.widget);
            downs.push_back(key);
            if (consume)
                key = 0;
        };
        // A typed 'x' becomes a 'y'.
        *c.onKeyPress = [&](QObject* sender, char& key) {
            EXPECT_EQ(sender, c.widget);
            presses.push_back(key);
            if (key == 'x')
                key = 'y';
        };
        const QString before = c.text ? c.text() : QString();
        QTest::keyClick(c.widget, Qt::Key_X);
        EXPECT_EQ(downs, std::vector<int>{Qt::Key_X});
        EXPECT_EQ(presses, std::vector<char>{'x'});
        if (c.text) {
            EXPECT_EQ(c.text(), before + "y");
        }

        // A key consumed at its key-down types nothing and is no key press.
        consume = true;
        QTest::keyClick(c.widget, Qt::Key_Z);
        EXPECT_EQ(downs.size(), 2u);
        EXPECT_EQ(presses.size(), 1u);
        if (c.text) {
            EXPECT_EQ(c.text(), before + "y");
        }
    }
}

} // namespace
