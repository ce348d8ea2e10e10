// The session start and stop where things go wrong: a database name the server cannot take,
// an account the server refuses in its other way (1698), a login name with control
// characters in it, a connection that went away (told from a refused statement, and before
// the stop); and the time limits and the log escapes these rest on.
#include "db/MySQLclient.h"
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoException.h"
#include "db/TovoKernel.h"
#include "db/TovoLog.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableManager.h"
#include "db/TovoUserSessionControl.h"
#include "db/TovoUsrClsSessionControl.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "support/RecordControlTest.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

using tovotest::readFile;
using tovotest::startSession;

namespace {

class TovoSessionFaultsTest : public tovotest::RecordControlTest {
protected:
    void SetUp() override
    {
        RecordControlTest::SetUp();
        if (HasFatalFailure()) return;
        writeIni(db.name());
        ASSERT_TRUE(tovotest::makeInstallation(DBROLE_CENTRAL, 1));
    }
    // TovoCore.ini on the test server, for the given database and account.
    void writeIni(const std::string& database, const std::string& user = "root")
    {
        tovotest::writeFile(root.path() + "/bin/TovoCore.ini",
                            "[Connection]\nDatabase=" + database + "\nUserID=" + user +
                                "\nSocket=" + tovotest::testServer().socket + "\n");
    }
};

} // namespace

TEST_F(TovoSessionFaultsTest, ADatabaseNameTheServerCannotTakeIsErrorTwo)
{
    for (size_t length : {65u, 193u, 199u}) {
        writeIni(std::string(length, 'd'));
        TovoSessionControl desk(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
        int err = -1;
        bool started = true;
        EXPECT_NO_THROW(started = startSession(desk, "admin", "admin", err)) << length;
        EXPECT_FALSE(started);
        EXPECT_EQ(err, 2) << length;
        EXPECT_EQ(desk.clientSession, nullptr);
    }
}

TEST_F(TovoSessionFaultsTest, AnAccountRefusedForItsWayOfLoggingInIsErrorFour)
{
    // An account that may log in through its operating-system user only.
    const std::string user = "tovo_sock_" + std::to_string(::getpid());
    db.exec("CREATE USER '" + user + "'@'localhost' IDENTIFIED VIA unix_socket");
    writeIni(db.name(), user);
    TovoSessionControl desk(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
    int err = -1;
    EXPECT_FALSE(startSession(desk, "admin", "admin", err));
    EXPECT_EQ(err, 4);
    EXPECT_NE(log().find("Access denied for TOVO database."), std::string::npos) << log();
    db.exec("DROP USER '" + user + "'@'localhost'");
}

TEST_F(TovoSessionFaultsTest, ALoginNameWithALineBreakWritesOneEscapedLogLine)
{
    const char* forged = "nobody\n01-01-2026 10:00:00 user 'admin' logged in\x1b[2K";
    TovoSessionControl desk(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
    int err = -1;
    EXPECT_FALSE(startSession(desk, forged, "admin", err));
    EXPECT_EQ(err, 15);
    EXPECT_NE(log().find("unknown user or password for (nobody\\n01-01-2026 10:00:00 user 'admin' logged in"
                         "\\x1b[2K)\n"),
              std::string::npos)
        << log();
    EXPECT_EQ(log().find("\n01-01-2026"), std::string::npos);
    EXPECT_EQ(readFile(root.path() + "/logs/Sessions.log").find("logged in"), std::string::npos);
}

TEST_F(TovoSessionFaultsTest, ALostConnectionIsToldFromARefusedStatementBesideTheSameCode)
{
    TovoSessionControl desk(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
    int err = -1;
    ASSERT_TRUE(startSession(desk, "admin", "admin", err)) << err << "\n" << log();
    const auto readAreas = [&desk] {
        TovoResultSet* set = nullptr;
        int count = 0, code = 0;
        char none[1] = "";
        const bool refused = desk.area->getList(&set, count, 0, code, none, none);
        if (set) desk.destroyResultSet(set);
        EXPECT_EQ(refused, code != 0);
        return code;
    };
    EXPECT_EQ(readAreas(), 0);
    EXPECT_FALSE(desk.connectionLost());   // the server answers when asked

    // A statement the server refuses is code 5 on a connection that stays.
    db.exec("RENAME TABLE tblareas TO tblareas_away");
    EXPECT_EQ(readAreas(), 5);
    EXPECT_FALSE(desk.connectionLost());
    db.exec("RENAME TABLE tblareas_away TO tblareas");

    // The connection gone: the same code, and the session says why. Asked before any call on
    // it failed (the failure came from another connection), the session asks the server itself.
    const std::string id = desk.clientSession->command()->executeScalar("SELECT CONNECTION_ID()");
    db.exec("KILL " + id);
    EXPECT_TRUE(desk.connectionLost());
    EXPECT_EQ(readAreas(), 5);
    EXPECT_THROW(desk.stopClientSession(), TovoException);
}

TEST_F(TovoSessionFaultsTest, AStopAfterTheServerWentAwayThrowsAndLeavesTheSessionClosed)
{
    TovoSessionControl desk(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
    int err = -1;
    ASSERT_TRUE(startSession(desk, "admin", "admin", err)) << err << "\n" << log();
    db.exec(std::string("KILL ") + desk.clientSession->command()->executeScalar("SELECT CONNECTION_ID()"));
    try {
        desk.stopClientSession();
        ADD_FAILURE() << "no exception";
    } catch (const TovoException& e) {
        EXPECT_STREQ(e.message(), "Error while trying to Unlock TOVO Database");
    }
    EXPECT_EQ(desk.clientSession, nullptr);
    EXPECT_EQ(desk.configuration, nullptr);
    EXPECT_FALSE(desk.sessionOpen);
    EXPECT_EQ(desk.users->session, nullptr);
    EXPECT_NO_THROW(desk.stopClientSession());   // and the destructor has nothing left to close
    EXPECT_NE(readFile(root.path() + "/logs/Sessions.log").find(" session closed\n"), std::string::npos);
}

TEST_F(TovoSessionFaultsTest, AKernelHeldByAnotherProgramIsABusyDatabaseNotABrokenKernel)
{
    {
        TovoSessionControl first(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
        int err = -1;
        ASSERT_TRUE(startSession(first, "admin", "admin", err)) << err << "\n" << log();
        first.stopClientSession();   // the program's lock given back before the next start
    }
    tovotest::writeFile(root.path() + "/bin/TovoCore.ini", "[Connection]\nDatabase=" + db.name() +
                                                               "\nUserID=root\nSocket=" + tovotest::testServer().socket +
                                                               "\nLockWaitTimeout=1\n");
    struct Holder {
        const char* what;
        const char* take;
        const char* release;
    };
    // The test's own connection plays the other program: its user edit holds the row, or it
    // has the table locked.
    for (const Holder& h : {Holder{"row held", "SELECT * FROM tblkernel FOR UPDATE", "ROLLBACK"},
                            Holder{"table locked", "LOCK TABLES tblkernel WRITE", "UNLOCK TABLES"}}) {
        SCOPED_TRACE(h.what);
        const size_t logged = log().size();
        db.exec("START TRANSACTION");
        db.exec(h.take);
        TovoSessionControl desk(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
        int err = -1;
        EXPECT_FALSE(startSession(desk, "admin", "admin", err));
        EXPECT_EQ(err, 5);
        std::string lines = log().substr(logged);
        EXPECT_NE(lines.find("Kernel not available (the database is busy), stopping"), std::string::npos) << lines;
        EXPECT_EQ(lines.find("Invalid kernel"), std::string::npos) << lines;
        EXPECT_EQ(lines.find("integrity"), std::string::npos) << lines;
        db.exec(h.release);
        db.exec("COMMIT");
        // Free again, the same login goes through.
        EXPECT_TRUE(startSession(desk, "admin", "admin", err)) << err;
        desk.stopClientSession();
    }
}

TEST(TovoSessionLimits, TimeOutsComeFromTheSettingsWithDefaults)
{
    tovotest::TempRoot root;
    struct Case {
        const char* value;
        int expected;
    } cases[] = {{"5", 5}, {"86400", 86400}, {"0", 30}, {"-1", 30}, {"86401", 30}, {"soon", 30}};
    for (const Case& c : cases) {
        tovotest::writeFile(TovoCoreIni::path(), std::string("[Connection]\nLockWaitTimeout=") + c.value +
                                                     "\nReadTimeout=" + c.value + "\n");
        TovoConnectionSettings s;
        TovoCoreIni::read(s);
        EXPECT_EQ(s.lockWaitTimeout, c.expected) << c.value;
        EXPECT_EQ(s.readTimeout, c.expected == 30 ? 120 : c.expected) << c.value;
        EXPECT_EQ(s.connectTimeout, 10);
        EXPECT_EQ(s.writeTimeout, 120);
    }
    // What the file says reaches the server: the lock waits of the connection.
    tovotest::TestDatabase db{"sessionlimits"};
    tovotest::writeFile(TovoCoreIni::path(), db.iniText() + "LockWaitTimeout=7\r\n");
    TovoConnectionSettings s;
    TovoCoreIni::read(s);
    int err = -1;
    TovoClientSession session(nullptr, &s, err, false);
    ASSERT_EQ(err, 0);
    EXPECT_STREQ(session.command()->executeScalar("SELECT CONCAT(@@lock_wait_timeout, ' ', @@innodb_lock_wait_timeout)"),
                 "7 7");
}

TEST(TovoSessionLimits, LogTextKeepsEveryLineOneLine)
{
    struct Case {
        const char* text;
        const char* logged;
    } cases[] = {
        {"plain text", "plain text"},
        {"two\nlines", "two\\nlines"},
        {"cr\r tab\t", "cr\\r tab\\t"},
        {"esc\x1b[31m bell\a del\x7f", "esc\\x1b[31m bell\\x07 del\\x7f"},
        {"Gr\xfc\xdf \x80 back\\slash", "Gr\xfc\xdf \x80 back\\slash"},   // Windows-1252 letters stay
    };
    for (const Case& c : cases) EXPECT_EQ(escapeLogText(c.text), c.logged) << c.text;

    tovotest::TempRoot root;
    appendToLog(libraryLogPath().c_str(), "one\ntwo");
    EXPECT_EQ(readFile(libraryLogPath()), "one\\ntwo\n");
}
