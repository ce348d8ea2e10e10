// What the user puts into a single-line edit: line breaks, tabs and other control characters
// pasted with a text become blanks (a record's text must stay one line of a list or a
// tab-separated file), a letter case set on the edit still applies, and text the program
// sets is shown as it stands.
#include "support/DeskTestEnv.h"
#include "ui/Edit.h"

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

} // namespace
