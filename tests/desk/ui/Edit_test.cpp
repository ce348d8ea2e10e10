// What the user puts into a single-line edit: line breaks, tabs and other control characters
// pasted with a text become blanks (a record's text must stay one line of a list or a
// tab-separated file), a letter case set on the edit still applies, and text the program
// sets is shown as it stands.
#include "support/DeskTestEnv.h"
#include "desk/ui/Edit.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

TEST(Edit, PastedControlCharactersBecomeBlanks)
{
    ui::Edit edit(nullptr, "clbEditName");
    const struct {
        ui::CharCase charCase;
        QString pasted;
        QString shown;
    } cases[] = {
        {ui::CharCase::Normal, "Club\tde l'\xe9t\xe9\r\n", "Club de l'\xe9t\xe9  "},
        {ui::CharCase::Normal, QString("a") + QChar(0x07) + QChar(0x1b) + "%_\\" + QChar(0x7f), "a  %_\\ "},
        {ui::CharCase::UpperCase, "nl\n12", "NL 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        edit.setCharCase(c.charCase);
        edit.clear();
        QApplication::clipboard()->setText(c.pasted);
        edit.paste();
        EXPECT_EQ(edit.text(), c.shown);
    }
    // Typed as the user would, through the keyboard.
    edit.setCharCase(ui::CharCase::Normal);
    edit.clear();
    edit.insert("one\ttwo");
    EXPECT_EQ(edit.text(), "one two");
    // The program's own text is not changed.
    edit.setText("stored\ttext");
    EXPECT_EQ(edit.text(), "stored\ttext");
}

// The length limit bounds what the user types; a stored text that is longer (a licence
// number of nine characters in an edit that lets one type eight) is shown whole, so that
// looking at a record neither cuts it nor counts as a change.
TEST(Edit, LengthLimitBoundsTypingNotTheStoredText)
{
    ui::Edit edit(nullptr, "personLicNoEdit");
    edit.setMaxLength(8);
    edit.setText("123456789");
    EXPECT_EQ(edit.text(), "123456789");
    edit.setFocus();
    edit.end(false);
    QTest::keyClicks(&edit, "0");
    EXPECT_EQ(edit.text(), "123456789");   // no longer than it was
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, "ab");
    EXPECT_EQ(edit.text(), "12345678");    // shortened, the limit holds again
    edit.setText("1234");
    QTest::keyClicks(&edit, "56789");
    EXPECT_EQ(edit.text(), "12345678");
}

} // namespace
