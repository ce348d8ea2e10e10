// The user page: the class combo by the database's role and the stored user's class item,
// the password that is never shown and, once changed, logs in, its field checks (an empty
// login name among them), and the shown user kept through refills by filter and rename.
#include "admin/UserPageKit.h"

#include "desk/admin/Logicuseredit.h"

#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoSessionGeneralInterface.h"
#include "db/TovoUserSessionControl.h"
#include "db/TovoUsrClsSessionControl.h"

#include <cstring>

namespace {

using usertest::UserPageTest;


TEST_F(UserPageTest, AStoredUserShowsItsClassItemAndSavesWithoutTouchingIt)
{
    storeUser("anna", "secret", 50);
    storeUser("bert", "secret", 150, "21");
    LogicPageBase* page = open(4301);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(names(), (QStringList{"admin", "anna", "bert"}));
    EXPECT_EQ(lines()[2].toStdString(), "bert            bert                      150   HV");
    EXPECT_EQ(form->algStaticText->text(), "#203100");
    EXPECT_EQ(form->algTabCtrlData->tabText(0), "#203102");
    EXPECT_EQ(control<QCheckBox>("usrCheckBoxChgPW")->text(), "#203105");
    EXPECT_TRUE(control<QWidget>("UsrPanelShowAll")->isVisibleTo(form.get()));
    EXPECT_TRUE(control<QCheckBox>("UsrCheckBoxShowAll")->isChecked());
    // The central database offers every class.
    EXPECT_EQ(classCombo()->itemTexts(), (QStringList{"1 Administrator", "50 Central staff", "150 Rink staff"}));

    chooseRow(itemOf("anna"));
    EXPECT_EQ(classCombo()->itemIndex(), 1);
    EXPECT_EQ(shown("usrEditPassword"), "");
    EXPECT_TRUE(control<QWidget>("UserIcerinkComboBox")->isEnabled());
    EXPECT_FALSE(page->isDataChanged());
    type("usrEditFull", "Anna Larsen");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(column("CONCAT_WS(',', usrFullname, usrClass)", "anna"), "Anna Larsen,50");
    EXPECT_TRUE(logsIn("anna", "secret"));

    // A user of an ice rink keeps the rink: its combo cannot change it.
    chooseRow(itemOf("bert"));
    EXPECT_FALSE(control<QWidget>("UserIcerinkComboBox")->isEnabled());
    EXPECT_EQ(shown("UserIcerinkComboBox"), "HV  Thialf");
    EXPECT_EQ(errors(), "");
}

TEST_F(UserPageTest, ThePasswordIsNeverShownAndAChangedOneLogsIn)
{
    storeUser("anna", "secret", 50);
    LogicPageBase* page = open(4301);
    ASSERT_NE(page, nullptr);
    chooseRow(itemOf("anna"));
    EXPECT_EQ(control<QLineEdit>("usrEditPassword")->echoMode(), QLineEdit::Password);
    // Put there without "change password", it is still a change: Save asks, and No keeps the
    // old password, the field emptied.
    type("usrEditPassword", "other");
    EXPECT_TRUE(page->isDataChanged());
    services.messageBox.answer(ui::IDNO);
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(203111, 203112)});
    EXPECT_TRUE(logsIn("anna", "secret"));
    EXPECT_EQ(shown("usrEditPassword"), "");
    EXPECT_FALSE(page->isDataChanged());
    type("usrEditPassword", "other");
    control<QCheckBox>("usrCheckBoxChgPW")->setChecked(true);
    EXPECT_TRUE(page->isDataChanged());
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_TRUE(logsIn("anna", "other"));
    EXPECT_FALSE(logsIn("anna", "secret"));
    EXPECT_EQ(shown("usrEditPassword"), "");
    EXPECT_FALSE(control<QCheckBox>("usrCheckBoxChgPW")->isChecked());

    // A new user is stored with the password typed, ticked or not.
    add();
    type("usrEditName", "carl");
    type("usrEditPassword", "first");
    type("usrComboBoxClass", "150 Rink staff");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_TRUE(logsIn("carl", "first"));
    EXPECT_EQ(shown("usrEditName"), "carl");
    EXPECT_EQ(shown("usrEditPassword"), "");
    EXPECT_EQ(column("usrClass", "carl"), "150");
    EXPECT_EQ(errors(), "");
}

TEST_F(UserPageTest, ATypedPasswordTicksTheChangeAndIsStored)
{
    storeUser("anna", "secret", 50);
    LogicPageBase* page = open(4301);
    ASSERT_NE(page, nullptr);
    chooseRow(itemOf("anna"));
    auto* change = control<QCheckBox>("usrCheckBoxChgPW");
    auto* password = control<QLineEdit>("usrEditPassword");
    ASSERT_FALSE(change->isChecked());
    QTest::keyClicks(password, "fresh");
    EXPECT_TRUE(change->isChecked());
    EXPECT_TRUE(page->isDataChanged());
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_TRUE(logsIn("anna", "fresh"));
    EXPECT_FALSE(change->isChecked());
    EXPECT_EQ(password->text(), "");

    // Unticked again, the box leaves the typed password in its field, and it is no less a
    // change: leaving asks, and the save asks about the password, whose Yes stores it.
    QTest::keyClicks(password, "other");
    change->setChecked(false);
    EXPECT_EQ(password->text(), "other");
    EXPECT_TRUE(page->isDataChanged());
    services.messageBox.answer(ui::IDYES);
    services.messageBox.answer(ui::IDYES);
    form->algButtonClose->click();
    EXPECT_EQ(boxes(), (std::vector<std::string>{box(8101, 8102), box(203111, 203112)}));
    EXPECT_TRUE(logsIn("anna", "other"));
    EXPECT_EQ(errors(), "");
}

TEST_F(UserPageTest, FieldChecksInTheirOrder)
{
    storeUser("anna", "secret", 50);
    LogicPageBase* page = open(4301);
    ASSERT_NE(page, nullptr);
    expectChecks(page,
                 {
                     {"no login name", {{"usrEditPassword", "pw"}, {"usrComboBoxClass", "50 Central staff"}},
                      box(203110, 8300)},
                     {"no class", {{"usrEditName", "dora"}}, box(8299, 8300)},
                     {"a class of no item", {{"usrEditName", "dora"}, {"usrComboBoxClass", "77"}}, box(8299, 8300)},
                     {"a name in use", {{"usrEditName", "anna"}, {"usrComboBoxClass", "50 Central staff"}},
                      box(8301, 8302)},
                     {"a new user", {{"usrEditName", "dora"}, {"usrComboBoxClass", "150 Rink staff"}}, ""},
                 },
                 "SELECT COUNT(*) FROM tblusers WHERE usrDeleted = 0");
    EXPECT_EQ(column("usrClass", "dora"), "150");
    EXPECT_EQ(errors(), "");
}

TEST_F(UserPageTest, TheShownUserIsKeptThroughRefillsAndRenames)
{
    storeUser("anna", "secret", 50);
    storeUser("bert", "secret", 150, "21");
    storeUser("carl", "secret", 50);
    LogicPageBase* page = open(4301);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(names(), (QStringList{"admin", "anna", "carl", "bert"}));

    // Without "show all" the rink's users go; a user still listed stays shown on its row.
    chooseRow(itemOf("carl"));
    clickShowAll();
    EXPECT_EQ(names(), (QStringList{"admin", "anna", "carl"}));
    EXPECT_EQ(shown("usrEditName"), "carl");
    EXPECT_EQ(marked(), 2);

    // A changed user that the filter hides stays shown, and the save reaches it.
    clickShowAll();
    chooseRow(itemOf("bert"));
    type("usrEditFull", "Bert Berg");
    clickShowAll();
    EXPECT_EQ(shown("usrEditName"), "bert");
    EXPECT_EQ(marked(), -1);
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(column("usrFullname", "bert"), "Bert Berg");
    EXPECT_EQ(column("usrFullname", "carl"), "carl");

    // An unchanged one gives its place to the user there.
    clickShowAll();
    chooseRow(itemOf("bert"));
    clickShowAll();
    EXPECT_EQ(shown("usrEditName"), "carl");
    EXPECT_EQ(marked(), 2);

    // A rename moves the user to another row: it stays the one shown and changed.
    chooseRow(itemOf("anna"));
    type("usrEditName", "zoe");
    save();
    EXPECT_EQ(names(), (QStringList{"admin", "carl", "zoe"}));
    EXPECT_EQ(shown("usrEditName"), "zoe");
    EXPECT_EQ(marked(), 2);
    type("usrEditFull", "Zoe Zwart");
    save();
    EXPECT_EQ(column("usrFullname", "zoe"), "Zoe Zwart");
    EXPECT_EQ(column("usrFullname", "carl"), "carl");
    EXPECT_TRUE(logsIn("zoe", "secret"));
    EXPECT_FALSE(logsIn("anna", "secret"));

    // A deleted user leaves every list, and its name is free again.
    remove();
    EXPECT_EQ(names(), (QStringList{"admin", "carl"}));
    int err = 0;
    char name[] = "zoe";
    EXPECT_FALSE(session->users->nameExists(name, err));
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(errors(), "");
}

// The same page on an ice-rink database whose own rink is HV.
class UserPageOnRinkTest : public UserPageTest {
public:
    static void SetUpTestSuite()
    {
        PageTest::SetUpTestSuite();
        session->stopClientSession();
        TovoConnectionSettings settings;
        TovoCoreIni::read(settings);
        int err = -1;
        {
            TovoClientSession client(nullptr, &settings, err, false);
            ASSERT_EQ(err, 0);
            ASSERT_FALSE(setKernelIdentity(&client, 2026, 1, 3, 21));
            kernelSessionClosed(&client);
        }
        ASSERT_FALSE(session->startClientSession(err, "admin", "admin", accessRights)) << err;
    }
};

TEST_F(UserPageOnRinkTest, OnlyTheRinksUsersAndClassesAndItsOwnRink)
{
    storeUser("anna", "secret", 50);
    storeUser("bert", "secret", 150, "22");
    LogicPageBase* page = open(4301);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(names(), QStringList{"bert"});
    EXPECT_EQ(classCombo()->itemTexts(), QStringList{"150 Rink staff"});
    EXPECT_FALSE(control<QWidget>("UserIcerinkComboBox")->isEnabled());
    EXPECT_FALSE(control<QWidget>("UsrPanelShowAll")->isVisibleTo(form.get()));
    add();
    EXPECT_FALSE(control<QWidget>("UserIcerinkComboBox")->isEnabled());
    type("usrEditName", "erik");
    type("usrComboBoxClass", "150 Rink staff");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(column("usrRink", "erik"), "21");
    EXPECT_EQ(column("usrRink", "bert"), "21");   // the library gives every user made here the own rink
    EXPECT_EQ(names(), (QStringList{"bert", "erik"}));

    // The node page belongs to the central database.
    int err = 0;
    EXPECT_EQ(form->currentState->createMenuState(4501, err), nullptr);
    EXPECT_EQ(err, ERR_UNKNOWN_MENU_ID);
    EXPECT_EQ(errors(), "");
}

TEST_F(UserPageOnRinkTest, AClassTypedOverTheChosenItemMustBeOneOfTheOffered)
{
    storeUser("bert", "secret", 150, "22");
    LogicPageBase* page = open(4301);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(classCombo()->itemIndex(), 0);
    // The administrators' class and a class of the central database are not offered here.
    for (const char* typed : {"1", "50 Central staff"}) {
        type("usrComboBoxClass", typed);
        save();
        EXPECT_EQ(boxes(), std::vector<std::string>{box(8299, 8300)}) << typed;
        EXPECT_EQ(column("usrClass", "bert"), "150") << typed;
    }
    // The offered class by its number alone is that class.
    type("usrComboBoxClass", "150");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(column("usrClass", "bert"), "150");
    EXPECT_EQ(errors(), "");
}

} // namespace
