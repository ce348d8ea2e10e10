// A password changed with a real keyboard and pointer on an X screen with a window manager, as
// an administrator changes one: a stored user chosen, the new password typed at 50 ms a key
// (which ticks "change the password"), maybe a click on that box as its label invites (which
// unticks it), then a click on Save. The typed password is stored, or the user was asked and
// said that it is not to be; the old one never stays without a word.
#include "admin/UserPageKit.h"
#include "support/RealInput.h"

#include "desk/ui/CheckBox.h"

namespace {

using desktest::RealInput;

constexpr int MS_PER_KEY = 50;

class PasswordTypingTest : public usertest::UserPageTest {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(RealInput::available(&why)) << why.toStdString();
        UserPageTest::SetUp();
        ASSERT_TRUE(RealInput::activate(form.get()));
    }
    bool clickOn(QWidget* w, QPoint at = {}) { return RealInput::click(w, at.isNull() ? w->rect().center() : at); }
};

TEST_F(PasswordTypingTest, ATypedPasswordIsStoredOrTheUserSaysItIsNot)
{
    struct Case {
        const char* what;
        const char* typed;
        bool clickTheBox;    // a click on "change the password" after typing
        int answer;          // to the question about the password (0: none asked)
        const char* logsIn;  // the password that logs in afterwards
    } cases[] = {
        {"typed, saved", "fresh1", false, 0, "fresh1"},
        {"typed, the box clicked, Yes to the question", "fresh2", true, ui::IDYES, "fresh2"},
        {"typed, the box clicked, No to the question", "fresh3", true, ui::IDNO, "fresh2"},
    };
    storeUser("anna", "secret", 50);
    open(4301);
    chooseRow(itemOf("anna"));
    auto* password = control<QLineEdit>("usrEditPassword");
    auto* change = control<ui::CheckBox>("usrCheckBoxChgPW");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(clickOn(password));
        ASSERT_TRUE(RealInput::waitFor([&] { return password->hasFocus(); }));
        ASSERT_TRUE(RealInput::type(c.typed, MS_PER_KEY));
        ASSERT_TRUE(RealInput::waitFor([&] { return password->text() == c.typed; }));
        EXPECT_TRUE(change->isChecked());
        if (c.clickTheBox) {
            ASSERT_TRUE(clickOn(change, QPoint(8, change->height() / 2)));
            ASSERT_TRUE(RealInput::waitFor([&] { return !change->isChecked(); }));
            EXPECT_EQ(password->text(), c.typed);   // the typed password stays
        }
        if (c.answer)
            services.messageBox.answer(c.answer);
        ASSERT_TRUE(clickOn(form->algButtonSave));
        ASSERT_TRUE(RealInput::waitFor([&] { return password->text().isEmpty(); }));
        EXPECT_EQ(boxes(), c.answer ? std::vector<std::string>{box(203111, 203112)} : std::vector<std::string>{});
        EXPECT_TRUE(logsIn("anna", c.logsIn));
        EXPECT_FALSE(change->isChecked());
    }
    EXPECT_EQ(errors(), "");
}

} // namespace
