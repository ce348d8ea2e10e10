// The start-up road of the desktop program on a real database of the private server: the
// login dialog, the session, the language of the installation, the idle page and the menu,
// the close road; and the fixed messages with which a start ends.
#include "desk/shell/Controlsaccessor.h"
#include "desk/shell/Logiclingo.h"
#include "desk/shell/Logicnullstate.h"
#include "desk/shell/Passworddlg.h"
#include "support/ShellDatabase.h"
#include "shell/ShellTestKit.h"

#include "db/TovoSessionControl.h"
#include "support/DeskTestEnv.h"
#include "support/TestEnv.h"
#include "desk/ui/Button.h"
#include "desk/ui/Edit.h"
#include "desk/ui/Win32.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Starts the desktop by constructing a TControlAccessor and checks what the start leaves behind:
// the global form pointer, the rights, the lock on the database, the stored language, the boxes
// and the logs. A test first plants an answer in the hook TPasswordDlg::onShown, because the login
// dialog runs inside the constructor. A start that succeeds yields a form to inspect; one that
// fails throws, and startFailure turns the exception into its message. The hook and accessRights
// are globals that outlive a form, so TearDown resets them for the next test.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { shelltest::writeShellLanguage(root.path(), "English", ""); }
    void TearDown() override
    {
        TPasswordDlg::onShown = nullptr;
        std::fill(std::begin(accessRights), std::end(accessRights), false);
    }

    // The login dialog is answered with these (OK), or cancelled.
    void login(const std::string& name, const std::string& password)
    {
        // Captured by value: the strings must still exist when the dialog opens, long after this
        // call has returned. The hook stays set until replaced, so one call serves several starts
        // in a row.
        TPasswordDlg::onShown = [name, password](TPasswordDlg& dialog) {
            dialog.Name->setText(QString::fromStdString(name));
            dialog.Password->setText(QString::fromStdString(password));
            dialog.OKBtn->click();
        };
    }
    void cancelLogin()
    {
        TPasswordDlg::onShown = [](TPasswordDlg& dialog) { dialog.CancelBtn->click(); };
    }
    // The message with which the start ended ("" when it did not end).
    std::string startFailure()
    {
        // The form lives inside the try block. A constructor that throws must already have cleared
        // ControlAccessor by the time the handler runs; a start that succeeds is destroyed again
        // before the empty string is returned.
        try {
            TControlAccessor form;
        } catch (const TovoDeskStartupError& e) {
            EXPECT_EQ(ControlAccessor, nullptr);
            return e.what();
        }
        return "";
    }
    std::string guiErrors() const { return tovotest::readFile(root.path() + "/logs/Gui_Errors.log"); }
    std::string lockFree()
    {
        // MySQL's IS_FREE_LOCK gives 1 for a free lock and 0 for one in use, so "0" means a
        // session holds this database and "1" that nobody does. The lock name begins with the
        // database name, so desktops on different databases do not block one another.
        return base.db.scalar("SELECT IS_FREE_LOCK('" + base.db.name() + ".TovoDesk')");
    }
    std::string configValue(const char* key)
    {
        return base.db.scalar(std::string("SELECT cfgValue FROM tblconfig WHERE cfgKey = '") + key + "'");
    }

    // The order matters: base is built from root.path(), so root must be declared before it, and
    // it is destroyed after it.
    tovotest::TempRoot root;
    desktest::ScriptedServices services;
    shelltest::ShellDatabase base{root.path(), "deskstartup"};
};

TEST_F(StartupTest, InitialUserLogsInToTheIdlePageAndTheFilteredMenu)
{
    login("admin", "admin");
    {
        TControlAccessor form;
        EXPECT_EQ(ControlAccessor, &form);
        EXPECT_NE(dynamic_cast<LogicNullState*>(form.currentState.get()), nullptr);
        ASSERT_NE(form.session, nullptr);
        EXPECT_TRUE(form.session->sessionOpen);
        EXPECT_EQ(lockFree(), "0");
        // Class 1 with every right, on the central database.
        EXPECT_TRUE(std::all_of(std::begin(accessRights), std::end(accessRights), [](bool r) { return r; }));
        // The central office gets Edit nodes (4501) but not Send changes (4502), which shows that
        // the menu is filtered by the kind of installation even for a user with all rights.
        EXPECT_NE(form.algMenu->findNode(4501), nullptr);
        EXPECT_EQ(form.algMenu->findNode(4502), nullptr);
        EXPECT_NE(form.algMenu->findNode(4302), nullptr);
        EXPECT_EQ(ui::TreeView::nodeText(form.algMenu->findNode(3001)), "Ice rinks");
        EXPECT_TRUE(form.algStaticText->text().startsWith("[ CENTRAL, Season 2026, Node 3, Import="));
        EXPECT_EQ(form.caption(), "TOVO-II - version 2.41.1");
        EXPECT_STREQ(form.ownIcerinkHandle, "");
        EXPECT_FALSE(form.competitionSelected);
        // The language of the installation was read, and so stored with its default.
        EXPECT_EQ(configValue("actlanguage"), "0");
        EXPECT_EQ(form.lingo->getLanguage(), 0);

        // The close road: the question, then the session ends.
        form.show();
        // The answer is queued before close(), which asks its question while it runs. The session
        // and the lock are checked while the form still exists, so it is the close that releases
        // them and not the destructor.
        services.messageBox.answer(ui::IDYES);
        EXPECT_TRUE(form.close());
        EXPECT_EQ(form.session, nullptr);
        EXPECT_EQ(lockFree(), "1");
    }
    EXPECT_EQ(ControlAccessor, nullptr);
    EXPECT_EQ(guiErrors(), "");
    const std::string sessions = tovotest::readFile(root.path() + "/logs/Sessions.log");
    EXPECT_NE(sessions.find("user 'admin' logged in"), std::string::npos);
    EXPECT_NE(sessions.find("session closed"), std::string::npos);
}

TEST_F(StartupTest, LanguageChoiceIsTheStartLanguageOfTheNextStart)
{
    // Adds a second language next to the English one from SetUp. English is index 0 and Norsk
    // index 1, and the prefix "no:" tells their texts apart.
    shelltest::writeShellLanguage(root.path(), "Norsk", "no:");
    login("admin", "admin");
    {
        TControlAccessor form;
        EXPECT_EQ(ui::TreeView::nodeText(form.algMenu->findNode(3001)), "Ice rinks");
        form.algMenu->setSelectedNode(form.algMenu->findNode(99002));
        form.OnMenuMouseClick(form.algMenu);
        EXPECT_EQ(ui::TreeView::nodeText(form.algMenu->findNode(3001)), "no:Ice rinks");
        EXPECT_EQ(configValue("actlanguage"), "1");
    }
    TControlAccessor again;
    EXPECT_EQ(again.lingo->getLanguage(), 1);
    EXPECT_EQ(ui::TreeView::nodeText(again.algMenu->findNode(3001)), "no:Ice rinks");
}

TEST_F(StartupTest, LoginThatFailsEndsTheStartWithItsMessageAndGrantsNothing)
{
    // The cancelled case carries a valid name and password, so its message can come from the
    // cancel alone.
    struct Case {
        const char* name;
        const char* password;
        bool cancel;
        const char* message;
    } cases[] = {
        {"admin", "wrong", false, "Unknown user or password."},
        {"nobody", "admin", false, "Unknown user or password."},
        {"", "", false, "Unknown user or password."},   // OK with both empty is a login
        {"admin", "admin", true, "Name+password not entered / program aborted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.cancel)
            cancelLogin();
        else
            login(c.name, c.password);
        EXPECT_EQ(startFailure(), c.message);
        EXPECT_TRUE(std::none_of(std::begin(accessRights), std::end(accessRights), [](bool r) { return r; }));
        // A lock left behind by one case would make the next start end with the "already running"
        // message instead of its own.
        EXPECT_EQ(lockFree(), "1");
    }
    // None of them is reported: nothing logged, no box but the program's own message.
    EXPECT_TRUE(services.messageBox.calls().empty());
    EXPECT_EQ(guiErrors(), "");
}

// Told before the login, with the database's name: nobody types a name and a password in vain.
TEST_F(StartupTest, SecondDesktopOnTheSameDatabaseIsRefusedWithABeepBeforeTheLogin)
{
    TovoSessionControl first(TOVOSESSION_TOVODESK, "version 2.41.1");
    // A separate array, so this session's rights do not go into the global accessRights.
    bool rights[256];
    int err = -1;
    // The call returns true on failure, with the reason in err.
    ASSERT_FALSE(first.startClientSession(err, "admin", "admin", rights)) << err;
    bool loginShown = false;
    // Should the dialog appear after all, it is cancelled at once, so the test fails on the flag
    // instead of waiting for input.
    TPasswordDlg::onShown = [&loginShown](TPasswordDlg& dialog) {
        loginShown = true;
        dialog.CancelBtn->click();
    };
    EXPECT_EQ(startFailure(),
              "TOVODESK is already running on database " + base.db.name() + "; cannot start a second instance!");
    EXPECT_FALSE(loginShown);
    EXPECT_EQ(services.beeper.kinds(), std::vector<unsigned>{ui::BEEP_DEFAULT});
    EXPECT_TRUE(services.messageBox.calls().empty());
    EXPECT_EQ(guiErrors(), "");
    first.stopClientSession();
    // With the first gone the second starts.
    login("admin", "admin");
    TControlAccessor second;
    EXPECT_NE(second.currentState, nullptr);
}

TEST_F(StartupTest, DatabaseFailuresAreReportedThenEndTheStart)
{
    // The two localhost cases reach the test server through its socket, so they fail on the user
    // and on the database name, not on the connection.
    const std::string socket = tovotest::testServer().socket;
    struct Case {
        const char* what;
        std::string ini;
        const char* boxText;
        const char* logLine;
        const char* message;
    } cases[] = {
        {"unreachable", "[Connection]\nServer=127.0.0.1\nPort=1\nDatabase=" + base.db.name() + "\n",
         "Error when connecting to Database, errorcode [1].",
         "Error {1}, title={starting Database}, text={connecting to Database}, phase={0}.\r\n",
         "Unable to connect to tovo database. Is MySQL server running?."},
        {"refused", "[Connection]\nServer=localhost\nUserID=nosuchuser\nDatabase=" + base.db.name() + "\nSocket=" + socket + "\n",
         "Error when logging into the Database, errorcode [4].",
         "Error {4}, title={starting Database}, text={logging into the Database}, phase={0}.\r\n",
         "Access Denied when logging in to tovo database.  Check your Server."},
        {"no database", "[Connection]\nServer=localhost\nDatabase=no_such_database_here\nSocket=" + socket + "\n",
         "Error when initializing Database, errorcode [2].",
         "Error {2}, title={starting Database}, text={initializing Database}, phase={0}.\r\n",
         "Fatal error when initializing Tovo environment."},
    };
    login("admin", "admin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh root per case gives each its own ini file and error log, so the log can be
        // compared as a whole: exactly one entry.
        tovotest::TempRoot caseRoot;
        shelltest::ShellDatabase::writeIni(caseRoot.path(), c.ini);
        // Drops the box of the previous case, so that the count of one below holds for this start.
        services.messageBox.clear();
        EXPECT_EQ(startFailure(), c.message);
        ASSERT_EQ(services.messageBox.calls().size(), 1u);
        EXPECT_EQ(services.messageBox.last().text,
                  QString(c.boxText) + "\nPlease report this to your local WRDN IT representative.");
        EXPECT_EQ(services.messageBox.last().caption, "Error in starting Database");
        EXPECT_EQ(tovotest::readFile(caseRoot.path() + "/logs/Gui_Errors.log"), c.logLine);
    }
}

TEST(PasswordDialog, OkCopiesAtMost15CharactersAndOnlyOkConfirms)
{
    tovotest::TempRoot root;
    // A global that an earlier login may have left true.
    loginConfirmed = false;
    TPasswordDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Please logon to TOVO");
    EXPECT_EQ(dialog.Name->maxLength(), 15);
    EXPECT_EQ(dialog.Password->echoMode(), QLineEdit::Password);
    dialog.Name->setText("administrator");
    dialog.Password->setText("abcdefghijklmnopqrst");   // 20 characters
    // Cancel comes first on the same dialog: the flag must stay false with both fields filled, and
    // then turn true through OK.
    dialog.CancelBtn->click();
    EXPECT_FALSE(loginConfirmed);
    dialog.OKBtn->click();
    EXPECT_TRUE(loginConfirmed);
    EXPECT_STREQ(loginUserName, "administrator");
    // Of the 20 characters a to t the first 15, a to o, are kept; the 13 of "administrator" fit
    // whole.
    EXPECT_STREQ(loginPassword, "abcdefghijklmno");
    EXPECT_EQ(dialog.result(), ui::mrOk);
}

} // namespace
