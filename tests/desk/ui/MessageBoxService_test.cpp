// Message boxes: the Windows flags, the scripted box of the tests and the box on screen.
#include "support/DeskTestEnv.h"
#include "desk/ui/QtMessageBox.h"
#include "desk/ui/Win32.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace ui;

namespace {

// Checks which answer Enter and Escape stand for, worked out from the flags alone without a box on
// screen.
TEST(MessageBoxFlags, DefaultAndEscapeAnswers)
{
    // An escape answer of 0 means that Escape answers nothing, as on a Yes/No box, which has no
    // Cancel. A box with just OK answers IDOK to both keys. 0x104 is MB_YESNO with MB_DEFBUTTON2
    // written as one number, so Enter gives IDNO.
    struct Case {
        int flags;
        int byEnter;
        int byEscape;
    } cases[] = {
        {MB_OK, IDOK, IDOK},
        {MB_OK | MB_ICONHAND, IDOK, IDOK},
        {MB_YESNO, IDYES, 0},
        {0x104, IDNO, 0},
        {MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, IDNO, 0},
        {MB_YESNOCANCEL, IDYES, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON3, IDYES, 0},  // beyond the last button: the first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBoxService::defaultAnswer(c.flags), c.byEnter) << std::hex << c.flags;
        EXPECT_EQ(MessageBoxService::escapeAnswer(c.flags), c.byEscape) << std::hex << c.flags;
    }
    EXPECT_TRUE(MessageBoxService::isButtonOf(MB_YESNOCANCEL, IDCANCEL));
    EXPECT_FALSE(MessageBoxService::isButtonOf(MB_YESNO, IDCANCEL));
    EXPECT_FALSE(MessageBoxService::isButtonOf(MB_OK, IDYES));
}

TEST(ScriptedMessageBox, RecordsAndAnswersFromItsScript)
{
    ScriptedMessageBox box;
    // Answers are used up in the order they were queued, one for each show().
    box.answer(IDNO);
    box.answer(IDCANCEL);
    EXPECT_EQ(box.show("Save changes?", "Question", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(box.show("Really?", "Question", MB_YESNOCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
    EXPECT_EQ(box.show("Close?", "Exit", 0x104), IDNO);  // script used up: what Enter presses
    EXPECT_EQ(box.show("Done", "Info", MB_OK), IDOK);
    // Calls are recorded whether their answer came from the script or from the default button.
    ASSERT_EQ(box.calls().size(), 4u);
    EXPECT_EQ(box.calls()[1].text, "Really?");
    EXPECT_EQ(box.calls()[1].caption, "Question");
    EXPECT_EQ(box.calls()[1].flags, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(box.calls()[2].answer, IDNO);

    box.answer(IDYES);  // no such button on an OK box: the test is wrong
    // An answer the box has no button for throws, so a mistaken script cannot steer the tested
    // code down a path no user could take.
    EXPECT_THROW(box.show("Done", "Info", MB_OK), std::logic_error);
}

// Presses a key on the next message box that opens and remembers its buttons.
struct BoxDriver {
    QString defaultText;
    QString title;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Call this before show(), which blocks until the box is closed. The timer keeps a pointer to
    // this driver, so the driver has to live until the key has been pressed.
    void pressLater(int key)
    {
        QTimer::singleShot(0, [this, key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            icon = box->icon();
            if (box->defaultButton())
                defaultText = box->defaultButton()->text();
            // The "&" marks the shortcut letter; it is removed from a copy of the text, so the
            // button keeps its own.
            for (QAbstractButton* b : box->buttons())
                buttons << b->text().remove('&');
            // Comes last because the key closes the box, and everything of interest has to be read
            // before that.
            QTest::keyClick(box, Qt::Key(key));
        });
    }
};

TEST(QtMessageBox, EnterTakesTheDefaultButton)
{
    QtMessageBox real;
    BoxDriver driver;
    driver.pressLater(Qt::Key_Return);
    EXPECT_EQ(real.show("Close the program?", "Exit", 0x104), IDNO);
    EXPECT_EQ(driver.title, "Exit");
    EXPECT_EQ(driver.buttons.size(), 2);
    EXPECT_EQ(driver.defaultText.remove('&'), "No");

    // A fresh driver is needed because button texts are appended: the two of the first box and the
    // three of this one would make five.
    driver = BoxDriver();
    driver.pressLater(Qt::Key_Return);
    EXPECT_EQ(real.show("Save?", "Question", MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(driver.buttons.size(), 3);
}

TEST(QtMessageBox, EscapeAndIcons)
{
    QtMessageBox real;
    BoxDriver driver;
    driver.pressLater(Qt::Key_Escape);
    // Enter would give IDYES here, so IDCANCEL shows that it was Escape that answered.
    EXPECT_EQ(real.show("Save?", "Question", MB_YESNOCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
    EXPECT_EQ(driver.icon, QMessageBox::Warning);

    driver = BoxDriver();
    driver.pressLater(Qt::Key_Escape);
    // Without a Cancel button Escape still closes the box, and the answer is its only button,
    // IDOK.
    EXPECT_EQ(real.show("Export failed", "Export", MB_OK | MB_ICONHAND), IDOK);
    EXPECT_EQ(driver.icon, QMessageBox::Critical);
    EXPECT_EQ(driver.buttons.size(), 1);
}

} // namespace
