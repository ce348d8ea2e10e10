/*
 * Runs the client session against a live server and checks what opening gives back, what reaches
 * the log, how named locks behave and how text is escaped. The fixture writes an ini file for its
 * test database into a temporary root and reads it into the settings; a test that wants a failure
 * changes those settings before it opens the session. Outcomes are then read from three sides: the
 * session's own command, the database helper, and the log file under the root. The version test
 * needs neither fixture nor server.
 */
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoException.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

using tovotest::readFile;

namespace {

class ClientSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ini file has to be on disk before it is read. Root and database are members, so both
        // already exist when SetUp runs.
        tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
        TovoCoreIni::read(settings);
    }

    std::string log() const { return readFile(root.path() + "/logs/TovoCore.log"); }

    // The constructor reports through err and the object comes back even when opening failed, so
    // tests can also call methods on a session that has no connection.
    std::unique_ptr<TovoClientSession> open(int& err, bool temporary = false)
    {
        return std::make_unique<TovoClientSession>(nullptr, &settings, err, temporary);
    }

    // Declared first and therefore destroyed last: the root outlives the database helper, and
    // sessions local to a test body are gone before either.
    tovotest::TempRoot root;
    tovotest::TestDatabase db{"clientsession"};
    TovoConnectionSettings settings;
};

// A loopback port on which nothing listens.
int deadPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 from the zero initialisation, so bind lets the system pick a free one
    // and getsockname tells which.
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    // Closed without a call to listen, so a connection to this port finds nobody answering.
    close(fd);
    return ntohs(a.sin_port);
}

} // namespace

TEST(TovoServerVersion, ComparesNumbersNotCharacters)
{
    // Compared as characters, "10.11.19" would sort below "4". Missing parts count as 0, so "4"
    // reaches 4.0.0 but not 4.1.1, and text without a leading number reaches neither.
    struct Case {
        const char* text;
        bool atLeast4;
        bool sqlMode;   // at least 4.1.1
    } cases[] = {
        {"3.23.58", false, false},
        {"4.0.24", true, false},
        {"4.1.0", true, false},
        {"4.1.1", true, true},
        {"4.1.10a-log", true, true},
        {"5.0.27", true, true},
        {"10.11.19-MariaDB-0+deb12u1", true, true},
        {"4", true, false},
        {"", false, false},
        {"garbage", false, false},
    };
    for (const Case& c : cases) {
        TovoServerVersion v = TovoServerVersion::parse(c.text);
        EXPECT_EQ(v.atLeast(4, 0, 0), c.atLeast4) << c.text;
        EXPECT_EQ(v.atLeast(4, 1, 1), c.sqlMode) << c.text;
    }
    TovoServerVersion v = TovoServerVersion::parse("10.11.19-MariaDB-0+deb12u1");
    EXPECT_EQ(v.major, 10);
    EXPECT_EQ(v.minor, 11);
    EXPECT_EQ(v.patch, 19);
}

TEST_F(ClientSessionTest, OpensDatabaseWithEmptySqlModeAndLogsOpenAndClose)
{
    int err = -1;
    {
        // The session lives in an inner block so that its destructor has run, and written the
        // closing line, before the log is searched for it.
        auto s = open(err);
        ASSERT_EQ(err, 0) << log();
        ASSERT_NE(s->command(), nullptr);
        EXPECT_EQ(std::string(s->command()->executeScalar("SELECT DATABASE()")), db.name());
        EXPECT_STREQ(s->command()->executeScalar("SELECT @@SESSION.sql_mode"), "");
        EXPECT_STREQ(s->command()->executeScalar("SELECT @@character_set_connection"), "latin1");
        EXPECT_EQ(std::string(s->databaseName()), db.name());
        EXPECT_EQ(std::string(s->tempDatabaseName()), db.name() + "_tmp");
        EXPECT_TRUE(s->isLocal());
        EXPECT_FALSE(s->isTemporary());
        EXPECT_NE(log().find("\nOpened [" + db.name() + "] at "), std::string::npos) << log();
        // This ties the test to a server that reports a version 10.x.
        EXPECT_NE(log().find("(version 2.41.1 on MySql 10."), std::string::npos) << log();
    }
    EXPECT_NE(log().find("Closed tovo database at "), std::string::npos);
    EXPECT_EQ(log().find("MySQL Server started"), std::string::npos);
}

TEST_F(ClientSessionTest, MissingDatabaseGivesErr2WithoutOpenedLine)
{
    std::strcpy(settings.database, "no_such_db_for_tovo");
    int err = -1;
    auto s = open(err);
    EXPECT_EQ(err, 2);
    EXPECT_NE(log().find("Cannot not select tovo database [no_such_db_for_tovo], not available?"),
              std::string::npos);
    EXPECT_EQ(log().find("Opened ["), std::string::npos);
}

TEST_F(ClientSessionTest, TemporarySessionCreatesOrReusesTwinAndMayLoadFiles)
{
    // Without the twin the first round has to create it; the second round then takes the other
    // path.
    db.exec("DROP DATABASE IF EXISTS " + db.name() + "_tmp");
    for (int round = 0; round < 2; ++round) {   // the second round finds the twin in place
        int err = -1;
        auto s = open(err, true);
        ASSERT_EQ(err, 0) << log();
        EXPECT_TRUE(s->isTemporary());
        EXPECT_EQ(std::string(s->command()->executeScalar("SELECT DATABASE()")), db.name() + "_tmp");
        EXPECT_EQ(db.scalar("SELECT DEFAULT_CHARACTER_SET_NAME FROM information_schema.SCHEMATA "
                            "WHERE SCHEMA_NAME = '" + db.name() + "_tmp'"),
                  "latin1");
        // Done once only, because a plain CREATE TABLE would fail if the twin still held the
        // table.
        if (round == 0) {
            tovotest::TempDir dir;
            tovotest::writeFile(dir.file("r.txt"), "1\n2\n");
            s->command()->executeNonQuery("CREATE TABLE t (id INT)");
            std::string load = "LOAD DATA LOCAL INFILE '" + dir.file("r.txt") + "' INTO TABLE t";
            // The result is the number of rows loaded, one for each of the two lines in the file.
            EXPECT_EQ(s->command()->executeNonQuery(load.c_str()), 2);
        }
    }
    // The temporary session writes no session lines.
    EXPECT_EQ(log().find("Opened ["), std::string::npos);
    EXPECT_EQ(log().find("Closed tovo"), std::string::npos);

    // The main session may not read client files.
    int err = -1;
    // Opened only after the log checks above, since a main session writes an "Opened [" line of
    // its own.
    auto main = open(err);
    ASSERT_EQ(err, 0);
    main->command()->executeNonQuery("CREATE TABLE u (id INT)");
    tovotest::TempDir dir;
    tovotest::writeFile(dir.file("r.txt"), "1\n");
    std::string load = "LOAD DATA LOCAL INFILE '" + dir.file("r.txt") + "' INTO TABLE u";
    EXPECT_THROW(main->command()->executeNonQuery(load.c_str()), MySQLException);
}

TEST_F(ClientSessionTest, RefusedAccountGivesErr4AndNeverLogsThePassword)
{
    std::strcpy(settings.user, "nobody_here");
    std::strcpy(settings.password, "Secret#4711");
    int err = -1;
    auto s = open(err);
    EXPECT_EQ(err, 4);
    EXPECT_NE(log().find("Access denied for TOVO database. ("), std::string::npos) << log();
    EXPECT_EQ(log().find("Secret#4711"), std::string::npos);
}

TEST_F(ClientSessionTest, LoopbackAddressThatDoesNotAnswerStartsNoServer)
{
    std::strcpy(settings.host, "127.0.0.1");
    settings.port = deadPort();
    int err = -1;
    auto s = open(err);
    EXPECT_EQ(err, 1);
    // A loopback address alone does not make the session local here.
    EXPECT_FALSE(s->isLocal());
    // With no connection there is no command object, so callers must look at err or at this
    // pointer before they run SQL.
    EXPECT_EQ(s->command(), nullptr);
    EXPECT_NE(log().find("SQL server or port not available? ("), std::string::npos) << log();
    EXPECT_EQ(log().find("MySQL Server started"), std::string::npos);
    EXPECT_FALSE(tovotest::exists(root.path() + "/mysql"));
}

TEST_F(ClientSessionTest, NamedLockIsHeldPerDatabaseAndOwnerName)
{
    // Two sessions are needed because the server grants a named lock to a connection, and a rival
    // must be another connection.
    int err1 = -1, err2 = -1;
    auto first = open(err1);
    auto second = open(err2);
    ASSERT_EQ(err1, 0);
    ASSERT_EQ(err2, 0);

    EXPECT_TRUE(first->getLock("TovoDesk"));
    // The lock is named database, dot, owner name, so "EtLink" below is a different lock and is
    // free for the second session.
    EXPECT_EQ(db.scalar("SELECT IS_USED_LOCK('" + db.name() + ".TovoDesk') IS NOT NULL"), "1");
    EXPECT_FALSE(second->getLock("TovoDesk"));
    EXPECT_TRUE(second->getLock("EtLink"));

    EXPECT_NO_THROW(second->releaseLock("TovoDesk"));   // held by the other one: answer 0
    EXPECT_NO_THROW(second->releaseLock("Ferrow"));     // held by nobody: answer NULL
    first->releaseLock("TovoDesk");
    EXPECT_TRUE(second->getLock("TovoDesk"));

    // Closing the connection releases what it held (the server notices the closed
    // connection a moment later).
    second.reset();
    bool taken = false;
    // Up to 100 tries with pauses of 20 ms, so the waiting adds up to about two seconds before the
    // test gives up.
    for (int i = 0; i < 100 && !taken; ++i) {
        taken = first->getLock("TovoDesk");
        if (!taken) usleep(20000);
    }
    EXPECT_TRUE(taken);
}

TEST_F(ClientSessionTest, LockNameIsEscaped)
{
    // Unescaped, the apostrophe would end the quoted lock name early and break the statement.
    std::strcpy(settings.database, "no'such");
    int err = -1;
    auto s = open(err);
    ASSERT_EQ(err, 2);   // the connection stands, the database is missing
    EXPECT_TRUE(s->getLock("TovoDesk"));
    EXPECT_EQ(db.scalar("SELECT IS_USED_LOCK('no\\'such.TovoDesk') IS NOT NULL"), "1");
    EXPECT_NO_THROW(s->releaseLock("TovoDesk"));
}

TEST_F(ClientSessionTest, LockQueriesOnALostConnectionThrow)
{
    int err = -1;
    auto s = open(err);
    ASSERT_EQ(err, 0);
    std::string id = s->command()->executeScalar("SELECT CONNECTION_ID()");
    // The kill comes from outside, so the session learns of it only when its next query fails.
    db.exec("KILL " + id);

    try {
        static_cast<void>(s->getLock("TovoDesk"));
        FAIL() << "no exception";
    } catch (const TovoException& e) {
        EXPECT_STREQ(e.message(), "Error while trying to Lock TOVO Database ()");
    }
    // The prefix "20" covers both client errors a dropped connection can give, 2006 (server has
    // gone away) and 2013 (connection lost during the query).
    EXPECT_NE(log().find("SQL GET_LOCK() failed: 20"), std::string::npos) << log();
    try {
        s->releaseLock("TovoDesk");
        FAIL() << "no exception";
    } catch (const TovoException& e) {
        EXPECT_STREQ(e.message(), "Error while trying to Unlock TOVO Database");
    }
}

TEST_F(ClientSessionTest, SessionWithoutConnectionReleasesNothingAndRefusesToLock)
{
    std::strcpy(settings.host, "127.0.0.1");
    settings.port = deadPort();
    int err = -1;
    auto s = open(err);
    ASSERT_EQ(err, 1);
    // Releasing is a quiet no-op when there never was a connection, unlike the lost connection
    // above, where it throws. Locking throws in both cases.
    EXPECT_NO_THROW(s->releaseLock("TovoDesk"));
    EXPECT_THROW(static_cast<void>(s->getLock("TovoDesk")), TovoException);
}

TEST_F(ClientSessionTest, EscapesForQuotedLiterals)
{
    int err = -1;
    auto s = open(err);
    ASSERT_EQ(err, 0);
    // Holds both kinds of quote and a backslash; getting the same text back from the server proves
    // that each was escaped exactly once.
    std::string text = "a'b\"c\\d";
    std::string sql = "SELECT '" + s->escape(text.c_str()) + "'";
    EXPECT_EQ(std::string(s->command()->executeScalar(sql.c_str())), text);
}
