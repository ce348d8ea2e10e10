// The number edit: held to its limits when read, and only digits (and a leading minus
// where allowed) typed.
#include "desk/shell/Numedit.h"
#include "support/DeskTestEnv.h"
#include "desk/ui/Win32.h"

#include <QtTest>
#include <gtest/gtest.h>

namespace {

class NumEditTest : public ::testing::Test {
protected:
    desktest::ScriptedServices services;
};

TEST_F(NumEditTest, StartsAtZeroWithTwelveCharacters)
{
    TNumEdit edit;
    EXPECT_EQ(edit.text(), "0");
    EXPECT_EQ(edit.maxLength(), 12);
    EXPECT_EQ(edit.MinValue(), 0);
    EXPECT_EQ(edit.MaxValue(), 2147483646);
}

TEST_F(NumEditTest, ReadingHoldsTheValueToItsLimits)
{
    TNumEdit edit;
    edit.SetMinValue(1);
    edit.SetMaxValue(99999);
    edit.setText("0");
    EXPECT_EQ(edit.GetValue(), 1);
    EXPECT_EQ(edit.text(), "1");
    edit.SetValue(0);  // setting does not clamp
    EXPECT_EQ(edit.text(), "0");
    struct Case {
        const char* text;
        int value;
        const char* shown;
    } cases[] = {{"250", 250, "250"}, {"123456", 99999, "99999"}, {"", 1, "1"}, {"12ab", 12, "12ab"},
                 {"abc", 1, "1"},     {"99999", 99999, "99999"},  {"  7", 7, "  7"}};
    for (const Case& c : cases) {
        edit.setText(c.text);
        EXPECT_EQ(edit.GetValue(), c.value) << c.text;
        EXPECT_EQ(edit.text(), c.shown) << c.text;
    }
}

TEST_F(NumEditTest, LimitsPushEachOther)
{
    TNumEdit edit;
    edit.SetMaxValue(5);
    edit.SetMinValue(10);
    EXPECT_EQ(edit.MinValue(), 10);
    EXPECT_EQ(edit.MaxValue(), 10);
    edit.SetMaxValue(-3);
    EXPECT_EQ(edit.MinValue(), -3);
    EXPECT_EQ(edit.MaxValue(), -3);
}

TEST_F(NumEditTest, KeysThatPassAndKeysThatBeep)
{
    TNumEdit edit;
    edit.setText("");
    edit.show();
    QTest::keyClicks(&edit, "12a3");
    EXPECT_EQ(edit.text(), "123");
    EXPECT_EQ(services.beeper.count(), 1);
    EXPECT_EQ(services.beeper.kinds()[0], ui::BEEP_DEFAULT);

    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Minus);  // MinValue 0: no minus
    EXPECT_EQ(edit.text(), "123");
    EXPECT_EQ(services.beeper.count(), 2);

    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Backspace);  // control keys always pass
    EXPECT_EQ(edit.text(), "12");
    EXPECT_EQ(services.beeper.count(), 2);
}

TEST_F(NumEditTest, MinusOnlyFirstAndOnlyWhenNegativesAreAllowed)
{
    TNumEdit edit;
    edit.SetMinValue(-100);
    edit.setText("");
    edit.show();
    QTest::keyClicks(&edit, "5-");  // after a digit: beeps
    EXPECT_EQ(edit.text(), "5");
    EXPECT_EQ(services.beeper.count(), 1);
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Minus);
    EXPECT_EQ(edit.text(), "-5");
    EXPECT_EQ(services.beeper.count(), 1);
    EXPECT_EQ(edit.GetValue(), -5);
    edit.selectAll();  // a selection from the first position on may be replaced by a minus
    QTest::keyClick(&edit, Qt::Key_Minus);
    EXPECT_EQ(edit.text(), "-");
    EXPECT_EQ(edit.GetValue(), 0);
}

TEST_F(NumEditTest, KeyPressHandlerRunsFirst)
{
    TNumEdit edit;
    edit.setText("");
    edit.show();
    std::vector<char> seen;
    edit.OnKeyPress = [&](QObject*, char& key) {
        seen.push_back(key);
        if (key == 'x')
            key = '7';  // a page may turn a key into a digit
    };
    QTest::keyClicks(&edit, "x?");
    EXPECT_EQ(edit.text(), "7");
    EXPECT_EQ(seen, (std::vector<char>{'x', '?'}));
    EXPECT_EQ(services.beeper.count(), 1);
}

TEST_F(NumEditTest, LeavingCorrectsTheTextBeforeTheExitHandler)
{
    QWidget form;
    auto* edit = new TNumEdit(&form);
    auto* other = new TNumEdit(&form);
    edit->SetMinValue(1);
    edit->SetMaxValue(50);
    QString seenOnExit;
    edit->OnExit = [&](QObject*) { seenOnExit = edit->text(); };
    form.show();
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    edit->setText("75");
    other->setFocus();
    EXPECT_EQ(seenOnExit, "50");
    EXPECT_EQ(edit->text(), "50");

    // A value the program showed and the user left alone stays as shown, also below the
    // lowest value (a new record's 0); what the user typed is held again.
    edit->SetValue(0);
    edit->setFocus();
    other->setFocus();
    EXPECT_EQ(seenOnExit, "0");
    edit->setFocus();
    QTest::keyClicks(edit, "0");
    other->setFocus();
    EXPECT_EQ(edit->text(), "1");
}

} // namespace
