/*
 * Runs the MySQL client wrapper against a real test server. A connection is opened from settings
 * and creates commands; a command runs statements, single values, readers and batches on it, and
 * server or client errors arrive as MySQLException. The fixture gives each test a small table and
 * an open connection, while a separate database object changes data or kills the connection from
 * outside. Settings such as local files or batches are made before a connection is opened.
 */
#include "db/MySQLclient.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

class MySQLclientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name column is wide enough for the 2500 characters of the cutting test, and the
        // first note is NULL for the tests that tell NULL from an empty text.
        db.exec("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(3000), note VARCHAR(10)) CHARACTER SET latin1");
        db.exec("INSERT INTO t VALUES (1, 'one', NULL), (2, 'two', 'x'), (3, 'three', 'y')");
        TovoConnectionSettings s = tovotest::serverSettings(db.name());
        connection = std::make_unique<MySQLConnection>(&s);
        connection->open();
        command.reset(connection->createCommand());
    }

    // Members are destroyed in reverse order, so the command goes before its connection and both
    // before the database they use.
    tovotest::TestDatabase db{"mysqlclient"};
    std::unique_ptr<MySQLConnection> connection;
    std::unique_ptr<MySQLCommand> command;
};

} // namespace

TEST_F(MySQLclientTest, ConnectionSpeaksLatin1AndKeepsSelectedDatabase)
{
    EXPECT_TRUE(connection->isConnected());
    EXPECT_STREQ(command->executeScalar("SELECT @@character_set_connection"), "latin1");
    EXPECT_STREQ(command->executeScalar("SELECT @@character_set_results"), "latin1");
    EXPECT_NE(std::string(connection->getServerInfo()).find("MariaDB"), std::string::npos);

    db.exec("CREATE DATABASE IF NOT EXISTS " + db.name() + "_tmp");
    EXPECT_EQ(connection->selectDatabase((db.name() + "_tmp").c_str()), 0);
    EXPECT_EQ(std::string(connection->settings().database), db.name() + "_tmp");
    EXPECT_NE(connection->selectDatabase("no_such_database_here"), 0);
    // A refused selection leaves the stored name at the last database that was selected, so the
    // settings keep matching the session.
    EXPECT_EQ(std::string(connection->settings().database), db.name() + "_tmp");

    connection->close();
    EXPECT_FALSE(connection->isConnected());
    // A closed connection is not opened again behind the caller's back; the statement throws.
    EXPECT_THROW(command->executeNonQuery("SELECT 1"), MySQLException);
}

TEST_F(MySQLclientTest, NonQueryCountsRowsAndThrowsServerError)
{
    EXPECT_EQ(command->executeNonQuery("UPDATE t SET note = 'z' WHERE id >= 2"), 2);
    // The count is of changed rows, not matched ones: both notes are already 'z', so the same
    // statement now gives 0.
    EXPECT_EQ(command->executeNonQuery("UPDATE t SET note = 'z' WHERE id >= 2"), 0);
    // A statement that answers with rows leaves the connection usable.
    command->executeNonQuery("SELECT * FROM t");
    EXPECT_EQ(command->executeNonQuery("DELETE FROM t WHERE id = 3"), 1);

    try {
        command->executeNonQuery("SELEC nonsense");
        FAIL() << "no exception";
    } catch (const MySQLException& e) {
        // 1064 is the server's number for a syntax error.
        EXPECT_EQ(e.errorNumber(), 1064);
        EXPECT_NE(std::string(e.message()).find("syntax"), std::string::npos);
    }
    EXPECT_THROW(command->executeReader("SELECT * FROM missing_table"), MySQLException);
}

TEST_F(MySQLclientTest, AConnectionThatWentAwayIsMarkedLostARefusedStatementIsNot)
{
    // The server answers a wrong statement with an error, but the connection itself is intact.
    // This has to hold before the kill, so that the mark below can come from the kill alone.
    EXPECT_THROW(command->executeNonQuery("SELEC nonsense"), MySQLException);
    EXPECT_FALSE(connection->isLost());
    EXPECT_TRUE(connection->ping());
    db.exec(std::string("KILL ") + command->executeScalar("SELECT CONNECTION_ID()"));
    // The first call after the kill meets the closed connection; every kind of call marks it.
    for (const char* sql : {"SELECT * FROM t", "SELECT 1"}) {
        try {
            // The unique_ptr frees the reader in case the call does not throw.
            std::unique_ptr<MySQLDataReader>(command->executeReader(sql));
            ADD_FAILURE() << "no exception: " << sql;
        } catch (const MySQLException& e) {
            EXPECT_TRUE(tovoIsLostConnection(e.errorNumber())) << e.errorNumber();
        }
        EXPECT_TRUE(connection->isLost());
    }
    // The ping does not reconnect silently, which would lose the state of the session unnoticed.
    EXPECT_FALSE(connection->ping());
}

TEST_F(MySQLclientTest, ScalarKeepsOldTextWithoutRowReadsNullAsEmptyAndCutsLongValues)
{
    char* buffer = command->executeScalar("SELECT name FROM t WHERE id = 2");
    ASSERT_NE(buffer, nullptr);
    EXPECT_STREQ(buffer, "two");
    EXPECT_FALSE(command->lastScalarWasNull());

    // No row gives a null pointer, while a NULL value below gives an empty text. A caller must
    // check the pointer before reading.
    EXPECT_EQ(command->executeScalar("SELECT name FROM t WHERE id = 99"), nullptr);
    EXPECT_STREQ(buffer, "two");   // the buffer keeps the last answer

    char* nullAnswer = command->executeScalar("SELECT note FROM t WHERE id = 1");
    ASSERT_NE(nullAnswer, nullptr);
    EXPECT_STREQ(nullAnswer, "");
    EXPECT_TRUE(command->lastScalarWasNull());
    // RELEASE_LOCK answers NULL for a lock that does not exist, so this is a NULL that comes from
    // no table.
    ASSERT_NE(command->executeScalar("SELECT RELEASE_LOCK('nobody.holds.this')"), nullptr);
    EXPECT_TRUE(command->lastScalarWasNull());

    db.exec("UPDATE t SET name = REPEAT('a', 2500) WHERE id = 3");
    char* cut = command->executeScalar("SELECT name FROM t WHERE id = 3");
    ASSERT_NE(cut, nullptr);
    // A long value is cut without an error: 999 of the 2500 characters arrive.
    EXPECT_EQ(std::strlen(cut), 999u);
}

TEST_F(MySQLclientTest, ReaderFindsColumnsWalksAndRevisitsRows)
{
    std::unique_ptr<MySQLDataReader> r(command->executeReader("SELECT id, name AS Name, note FROM t ORDER BY id"));
    EXPECT_EQ(r->getFieldCount(), 3);
    EXPECT_EQ(r->getRowCount(), 3u);
    EXPECT_STREQ(r->getFieldName(1), "Name");
    // The valid indexes are 0 to 2; the column count itself is already outside.
    EXPECT_EQ(r->getFieldName(3), nullptr);
    EXPECT_EQ(r->getOrdinal("NAME"), 1);
    EXPECT_EQ(r->getOrdinal("absent"), -1);
    EXPECT_EQ(r->getValue(0), nullptr);   // nothing fetched yet

    // A position marks the row that the next read will fetch. Taken before the first read it leads
    // to row 1, and taken after it to row 2, so a seek must be followed by a read.
    MYSQL_ROW_OFFSET first = r->tell();
    ASSERT_TRUE(r->read());
    EXPECT_STREQ(r->getValue(0), "1");
    EXPECT_EQ(r->getValue(2), nullptr);                // SQL NULL
    EXPECT_EQ(r->getValueByName("absent"), nullptr);
    MYSQL_ROW_OFFSET second = r->tell();
    ASSERT_TRUE(r->read());
    EXPECT_STREQ(r->getValueByName("note"), "x");
    ASSERT_TRUE(r->read());
    EXPECT_FALSE(r->read());

    r->seek(second);
    ASSERT_TRUE(r->read());
    EXPECT_STREQ(r->getValue(1), "two");
    r->seek(first);
    ASSERT_TRUE(r->read());
    EXPECT_STREQ(r->getValue(1), "one");

    r->close();
    r->close();   // closing twice frees once
    // After closing, reads and values answer with false and null, so a late call does not touch
    // the freed rows.
    EXPECT_FALSE(r->read());
    EXPECT_EQ(r->getValue(0), nullptr);
}

TEST_F(MySQLclientTest, OrdinalIgnoresCaseAcrossBlanks)
{
    std::unique_ptr<MySQLDataReader> r(command->executeReader("SHOW CREATE TABLE t"));
    // The server names this column "Create Table", with a blank and in mixed case.
    EXPECT_EQ(r->getOrdinal("CREATE TABLE"), 1);
    ASSERT_TRUE(r->read());
    EXPECT_NE(std::string(r->getValueByName("create table")).find("CREATE TABLE"), std::string::npos);
}

TEST_F(MySQLclientTest, ValuesKeepZeroBytesAndLatin1Bytes)
{
    db.exec("UPDATE t SET name = CONCAT('a', CHAR(0), 'b', CHAR(233)) WHERE id = 1");
    std::unique_ptr<MySQLDataReader> r(command->executeReader("SELECT name FROM t WHERE id = 1"));
    ASSERT_TRUE(r->read());
    // The length comes from the server's answer. Counting up to the zero byte would give 1 instead
    // of 4.
    ASSERT_EQ(r->getLength(0), 4u);
    EXPECT_EQ(std::string(r->getValue(0), 4), std::string("a\0b\xE9", 4));
}

TEST_F(MySQLclientTest, LocalInfileOnlyWhenAsked)
{
    tovotest::TempDir dir;
    // Tab between fields and a line feed at the end are the defaults of LOAD DATA, so the
    // statement needs no format clauses.
    tovotest::writeFile(dir.file("rows.txt"), "10\tten\n");
    std::string load = "LOAD DATA LOCAL INFILE '" + dir.file("rows.txt") + "' INTO TABLE t (id, name)";

    EXPECT_THROW(command->executeNonQuery(load.c_str()), MySQLException);

    TovoConnectionSettings s = tovotest::serverSettings(db.name());
    // Set before the connection is made from the settings; the connection of the fixture, opened
    // without it, refuses the same statement.
    s.localInfile = true;
    MySQLConnection allowed(&s);
    allowed.open();
    std::unique_ptr<MySQLCommand> c(allowed.createCommand());
    EXPECT_EQ(c->executeNonQuery(load.c_str()), 1);
    EXPECT_EQ(db.scalar("SELECT name FROM t WHERE id = 10"), "ten");
}

TEST(MySQLConnection, FailedOpenThrowsClientErrorAndCanBeRetried)
{
    TovoConnectionSettings s = tovotest::serverSettings("");
    std::strcpy(s.socket, "/nonexistent/mysqld.sock");
    MySQLConnection c(&s);
    try {
        c.open();
        FAIL() << "no exception";
    } catch (const MySQLException& e) {
        // 2002 is the client library's number for a local socket it cannot connect to; no server
        // was reached.
        EXPECT_EQ(e.errorNumber(), 2002);
    }
    EXPECT_FALSE(c.isConnected());
    // The settings are changed in the connection itself, so the second open uses the new socket
    // without a new object.
    std::strcpy(c.settings().socket, tovotest::testServer().socket.c_str());
    EXPECT_NO_THROW(c.open());
    EXPECT_TRUE(c.isConnected());
}

TEST(MySQLConnection, RemoteHostUsesPortNotSocket)
{
    TovoConnectionSettings s = tovotest::serverSettings("");
    std::strcpy(s.host, "127.0.0.1");
    std::strcpy(s.socket, "/nonexistent/mysqld.sock");   // ignored for a host that is not local
    MySQLConnection c(&s);
    try {
        c.open();
    } catch (const MySQLException& e) {
        // The test server knows root on the loopback address; any answer shows the TCP route.
        EXPECT_LT(e.errorNumber(), 2000) << e.message();
    }
}

TEST(MySQLConnection, LocalHostNames)
{
    // A missing or empty name counts as local, and case is ignored, but the whole name must match.
    // The loopback address is not local here, because it is reached by TCP.
    struct Case { const char* host; bool local; } cases[] = {
        {"", true}, {nullptr, true}, {"localhost", true}, {"LOCALHOST", true}, {"LocalHost", true},
        {"127.0.0.1", false}, {"server1", false}, {"localhost2", false},
    };
    for (const Case& c : cases) EXPECT_EQ(tovoIsLocalHost(c.host), c.local) << (c.host ? c.host : "null");
}

TEST_F(MySQLclientTest, BatchesRunInOneCallAndTellWhichStatementFailed)
{
    TovoConnectionSettings s = tovotest::serverSettings(db.name());
    MySQLConnection batching(&s);
    // Comes before open, because the permission is part of how the connection is made.
    batching.allowMultiStatements();
    batching.open();
    std::unique_ptr<MySQLCommand> c(batching.createCommand());

    // The update yields no rows, so the reader stands on those of the select, which already sees
    // the new note.
    std::unique_ptr<MySQLDataReader> reader(
        c->executeBatchReader("UPDATE t SET note = 'z' WHERE id = 1;SELECT note FROM t WHERE id = 1", nullptr));
    ASSERT_TRUE(reader->read());
    EXPECT_STREQ(reader->getValue(0), "z");
    reader.reset();
    // The two updates change 3 and 2 rows; the result is 2, not the sum of 5.
    EXPECT_EQ(c->executeBatch("UPDATE t SET note = 'a';UPDATE t SET note = 'b' WHERE id > 1", nullptr), 2);

    struct Case {
        const char* sql;
        // The position of the failing statement in the batch, counted from 0.
        int failed;
    } cases[] = {
        {"UPDATE nosuchtable SET x = 1;UPDATE t SET note = 'c'", 0},
        {"UPDATE t SET note = 'c' WHERE id = 3;UPDATE nosuchtable SET x = 1", 1},
    };
    for (const Case& k : cases) {
        int failed = -1;
        EXPECT_THROW(c->executeBatch(k.sql, &failed), MySQLException) << k.sql;
        EXPECT_EQ(failed, k.failed) << k.sql;
        // Results of a batch that were left unread would make the next statement fail, so a plain
        // query is the proof that none are pending.
        EXPECT_STREQ(c->executeScalar("SELECT 1"), "1");   // the connection stays in step
    }
    // A batch is no transaction: what ran before the failing statement stays.
    EXPECT_STREQ(c->executeScalar("SELECT note FROM t WHERE id = 3"), "c");   // the first one took effect
    int failed = -1;
    EXPECT_THROW(c->executeBatchReader("SELECT 1;SELECT * FROM nosuchtable", &failed), MySQLException);
    EXPECT_EQ(failed, 1);
    // A connection that was not asked for batches refuses them.
    EXPECT_THROW(command->executeNonQuery("SELECT 1;SELECT 2"), MySQLException);
}
