// The user page: the class combo by the database's role and the stored user's class item,
// the password that is never shown and, once changed, logs in, its field checks (an empty
// login name among them), and the shown user kept through refills by filter and rename.
#include "support/PageTestKit.h"
#include "support/TestData.h"

#include "desk/admin/Logicuseredit.h"

#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoSessionGeneralInterface.h"
#include "db/TovoUserSessionControl.h"
#include "db/TovoUsrClsSessionControl.h"

#include <cstring>

namespace {

class UserPageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        db().exec("DELETE FROM tblusers WHERE usrName <> 'admin'");
        db().exec("DELETE FROM tbluserclasses WHERE uclClassNr <> 1");
        db().exec("DELETE FROM tblicerinks");
        tovotest::TestData(db()).add({tovotest::RinkRow(21).code("HV").number(1).name("Thialf"),
                                      tovotest::RinkRow(22).code("AM").number(2).name("Jaap Eden")});
        storeClass(50, "Central staff");
        storeClass(150, "Rink staff");
    }
    static void storeClass(int number, const char* description)
    {
        UsrClsDataRec record;
        session->userClasses->initNewDataRec(&record, TOVO_RECORD_TAG_USERCLASS);
        record.classNr = number;
        std::strcpy(record.description, description);
        record.checksum = TovoUsrClsSessionControl::calcGUIChecksum(&record);
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = 0;
        ASSERT_FALSE(session->userClasses->createNewRecord(handle, &record, 0, err)) << err;
    }
    static void storeUser(const char* name, const char* password, int userClass, const char* rink = "")
    {
        UserDataRec record;
        session->users->initNewDataRec(&record, TOVO_RECORD_TAG_USER);
        std::strcpy(record.name, name);
        std::strcpy(record.password, password);
        std::strcpy(record.fullName, name);
        std::strcpy(record.rink, rink);
        record.userClass = userClass;
        record.checksum = TovoUserSessionControl::calcGUIChecksum(&record);
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = 0;
        ASSERT_FALSE(session->users->createNewRecord(handle, &record, 0, err)) << err;
    }
    static bool logsIn(const char* name, const char* password)
    {
        int userClass = 0, err = 0;
        return !session->users->failedToAuthorize(name, password, userClass, err);
    }
    std::string column(const char* name, const char* user)
    {
        return db().scalar(std::string("SELECT ") + name + " FROM tblusers WHERE usrDeleted = 0 AND usrName = '" +
                           user + "'");
    }
    // The item of the list whose line begins with the name.
    int itemOf(const char* name)
    {
        const QStringList all = lines();
        for (int i = 0; i < all.size(); ++i)
            if (all[i].section(' ', 0, 0) == name)
                return i;
        return -1;
    }
    QStringList names()
    {
        QStringList out;
        for (const QString& line : lines())
            out << line.section(' ', 0, 0);
        return out;
    }
    void clickShowAll() { control<QCheckBox>("UsrCheckBoxShowAll")->click(); }
    ui::ComboBox* classCombo() { return control<ui::ComboBox>("usrComboBoxClass"); }
};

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
    // Put there without a keystroke and without "change password", it is no change and goes
    // nowhere.
    type("usrEditPassword", "other");
    EXPECT_FALSE(page->isDataChanged());
    save();
    EXPECT_TRUE(logsIn("anna", "secret"));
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

    // Unticked again, the box takes the typed password with it: nothing is changed, and
    // leaving asks nothing.
    QTest::keyClicks(password, "other");
    change->setChecked(false);
    EXPECT_EQ(password->text(), "");
    EXPECT_FALSE(page->isDataChanged());
    form->algButtonClose->click();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_TRUE(logsIn("anna", "fresh"));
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
