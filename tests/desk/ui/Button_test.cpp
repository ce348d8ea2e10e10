// Buttons: Enter on a focused button clicks it, in a window and in a dialog.
#include "support/DeskTestEnv.h"
#include "desk/ui/Button.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/Edit.h"
#include "desk/ui/Win32.h"

#include <QDialog>
#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// Two buttons share the form, so the closes counter shows that Enter reaches the focused one and
// not its neighbour.
TEST(Button, EnterClicksTheFocusedButton)
{
    QWidget form;
    auto* save = new ui::Button(&form, "algButtonSave", "Save");
    auto* close = new ui::Button(&form, "algButtonClose", "Close");
    close->move(0, 40);
    int saves = 0;
    int closes = 0;
    save->OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, save);
        ++saves;
    };
    close->OnClick = [&](QObject*) { ++closes; };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    save->setFocus();
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter; both have to
    // click.
    QTest::keyClick(save, Qt::Key_Return);
    QTest::keyClick(save, Qt::Key_Enter);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(closes, 0);
    QTest::keyClick(save, Qt::Key_Space);
    EXPECT_EQ(saves, 3);
}

// The handler gets the key by reference and runs before the click, so setting it to 0 cancels the
// click.
TEST(Button, KeyPressHandlerMaySwallowEnter)
{
    QWidget form;
    auto* save = new ui::Button(&form, "algButtonSave", "Save");
    int saves = 0;
    std::vector<char> keys;
    save->OnClick = [&](QObject*) { ++saves; };
    save->OnKeyPress = [&](QObject*, char& key) {
        keys.push_back(key);
        key = 0;
    };
    form.show();
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Return);
    EXPECT_EQ(saves, 0);
    // Enter arrives as the carriage return character, 13.
    EXPECT_EQ(keys, std::vector<char>{13});
}

// clickIfUsable reports whether it clicked. Of the three calls only the first finds the button
// shown and enabled, hence one click in the end.
TEST(Button, HiddenOrDisabledButtonIsNotClickedByTheProgram)
{
    QWidget form;
    auto* b = new ui::Button(&form, "algButtonDelete", "Delete");
    int clicks = 0;
    b->OnClick = [&](QObject*) { ++clicks; };
    form.show();
    EXPECT_TRUE(b->clickIfUsable());
    b->setEnabled(false);
    EXPECT_FALSE(b->clickIfUsable());
    b->setEnabled(true);
    b->hide();
    EXPECT_FALSE(b->clickIfUsable());
    EXPECT_EQ(clicks, 1);
}

// The dialog runs twice: Enter on Cancel must end it with mrCancel although OK is the default, and
// Enter in the edit must end it with mrOk.
TEST(Button, InADialogTheFocusedButtonWinsOverTheDefaultOne)
{
    QDialog dialog;
    auto* ok = new ui::Button(&dialog, "OKBtn", "OK");
    auto* cancel = new ui::Button(&dialog, "CancelBtn", "Cancel");
    auto* name = new ui::Edit(&dialog, "Name");
    cancel->move(0, 40);
    name->move(0, 80);
    ok->setDefault(true);
    ok->setModalResult(ui::mrOk);
    cancel->setModalResult(ui::mrCancel);

    // exec() blocks until the dialog closes, so the keys are queued beforehand and run inside its
    // event loop.
    QTimer::singleShot(0, [&] {
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), ui::mrCancel);

    QTimer::singleShot(0, [&] {
        name->setFocus();
        QTest::keyClicks(name, "jan");
        QTest::keyClick(name, Qt::Key_Return);  // Enter in an edit: the default button
    });
    EXPECT_EQ(dialog.exec(), ui::mrOk);
    EXPECT_EQ(name->text(), "jan");
}

// OnClick reports a change of the tick whoever makes it: setChecked ticks the box (1), then the
// mouse unticks it (2).
TEST(CheckBox, ClickFollowsEveryChangeOfTheTick)
{
    QWidget form;
    auto* box = new ui::CheckBox(&form, "optRepAddTimesCheckBox", "Add times");
    int clicks = 0;
    box->OnClick = [&](QObject*) { ++clicks; };
    box->setChecked(true);  // by the program
    EXPECT_EQ(clicks, 1);
    form.show();
    // Near the left edge, at half height, to hit the tick square.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));  // by the user
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(box->isChecked());
}

} // namespace
