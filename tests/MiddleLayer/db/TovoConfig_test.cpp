/*
 * Tests the key and value store in tblconfig through its get and set calls, comparing what the
 * caller receives with the row that is really in the table. The fixture creates the schema, writes
 * the ini file, opens a session and hands it to the config object, in that order. Reading is not
 * free of side effects: a missing key is stored with its default. The last test works without a
 * session.
 */
#include "db/TovoClientSession.h"
#include "db/TovoConfig.h"
#include "db/TovoCoreIni.h"
#include "db/TovoListSets.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using tovotest::readFile;

namespace {

class TovoConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.createSchema();
        tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
        int err = -1;
        // Only err is passed in, so the ini file must already be in place for the session to find
        // the test database.
        session = tovotest::openSession(err);
        ASSERT_EQ(err, 0);
        config.session = session.get();
    }

    // Reads the row past the config object and tells a missing row from an empty value. The key
    // goes into the statement unescaped, so it must not contain an apostrophe.
    std::string stored(const std::string& key)
    {
        std::vector<std::string> r = db.rows("SELECT cfgValue FROM tblconfig WHERE cfgKey = '" + key + "'");
        return r.empty() ? "<no row>" : r[0];
    }
    std::string log() const { return readFile(root.path() + "/logs/TovoCore.log"); }

    tovotest::TempRoot root;
    tovotest::TestDatabase db{"config"};
    // The fixture owns the session and config holds a plain pointer to it; declared after it,
    // config is destroyed first.
    std::unique_ptr<TovoClientSession> session;
    TovoConfig config;
};

} // namespace

TEST_F(TovoConfigTest, GetIntStoresTheDefaultOfAMissingOrEmptyKey)
{
    EXPECT_EQ(config.getInt("ManualTimeMode", 3), 3);
    EXPECT_EQ(stored("ManualTimeMode"), "3");
    EXPECT_EQ(config.getInt("ManualTimeMode", 7), 3);   // the stored value holds now

    db.exec("INSERT INTO tblconfig VALUES ('emptyKey', '')");
    EXPECT_EQ(config.getInt("emptyKey", -12), -12);
    EXPECT_EQ(stored("emptyKey"), "-12");
}

TEST_F(TovoConfigTest, GetIntReadsLeadingDigitsOnly)
{
    // Text without leading digits gives 0, not the default 5, and a number too large for an int
    // stops at the largest int.
    struct Case { const char* value; int expected; } cases[] = {
        {"12abc", 12}, {"abc", 0}, {"  42", 42}, {"-7", -7}, {"99999999999", 2147483647},
    };
    for (const Case& c : cases) {
        config.setString(c.value, "numberKey");
        EXPECT_EQ(config.getInt("numberKey", 5), c.expected) << c.value;
        EXPECT_EQ(stored("numberKey"), c.value);   // a text that is no number keeps its row
    }
}

TEST_F(TovoConfigTest, GetStringStoresAMissingKeyEmpty)
{
    char buffer[40] = "old";
    EXPECT_EQ(config.getString(buffer, "actlanguage"), buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(stored("actlanguage"), "");
}

TEST_F(TovoConfigTest, SetStringReplacesAndKeepsEveryByte)
{
    const char* values[] = {"plain", "a \"quoted\" word", "back\\slash\\", "it's", "caf\xE9 \xA0", ""};
    for (const char* v : values) {
        config.setString(v, "textKey");
        char buffer[100];
        EXPECT_STREQ(config.getString(buffer, "textKey"), v);
        EXPECT_EQ(stored("textKey"), v);
    }
    // Six writes under one key must leave a single row.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblconfig WHERE cfgKey = 'textKey'"), "1");

    config.setInt(-250, "intKey");
    EXPECT_EQ(stored("intKey"), "-250");
}

TEST_F(TovoConfigTest, KeysAreLiteralsNeverSql)
{
    config.setString("secret", "a");
    char buffer[40];
    // Pasted in unescaped, this key would make the condition true for every row and return
    // "secret". As a literal it is merely missing, and is stored as it stands.
    EXPECT_STREQ(config.getString(buffer, "x\" OR \"1\"=\"1"), "");
    EXPECT_EQ(stored("x\" OR \"1\"=\"1"), "");
    EXPECT_EQ(stored("a"), "secret");
}

TEST_F(TovoConfigTest, KeyLongerThanTheColumnIsRefusedNotCut)
{
    const char* twenty = "ImportRemoteFilename";   // the longest key in use fits
    config.setString("file.tovo", twenty);
    EXPECT_EQ(stored(twenty), "file.tovo");

    // Both keys have 21 characters and the same first twenty. If they were cut to fit, they would
    // overwrite the row stored above.
    config.setString("one", "ImportRemoteFilename1");
    config.setString("two", "ImportRemoteFilename2");
    EXPECT_EQ(stored(twenty), "file.tovo");
    // A refused key still answers with the default but stores nothing, so the count stays at one.
    EXPECT_EQ(config.getInt("ImportRemoteFilename2", 8), 8);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblconfig"), "1");
    EXPECT_NE(log().find("Configuration key too long, refused: ImportRemoteFilename1"), std::string::npos);
}

TEST_F(TovoConfigTest, GetStringIsBoundedByTheCallersBuffer)
{
    config.setString(std::string(300, 'v').c_str(), "longKey");
    char buffer[12];
    std::memset(buffer, '#', sizeof buffer);
    // The size given is 10 of the 12 bytes: nine characters and the zero byte fit, and the last
    // two bytes must keep their '#'.
    config.getString(buffer, 10, "longKey");
    EXPECT_EQ(std::string(buffer), std::string(9, 'v'));
    EXPECT_EQ(buffer[10], '#');
    EXPECT_EQ(buffer[11], '#');
    EXPECT_EQ(stored("longKey"), std::string(300, 'v'));   // reading does not cut the row
}

TEST_F(TovoConfigTest, RefusedWriteIsLoggedWithoutTheValue)
{
    // Without the table every statement on it fails with server error 1146, no such table.
    db.exec("DROP TABLE tblconfig");
    config.setString("Pa55word!", "FtpPassword");
    EXPECT_NE(log().find("SQL REPLACE failed: 1146 - "), std::string::npos) << log();
    EXPECT_NE(log().find("\"FtpPassword\""), std::string::npos) << log();
    EXPECT_EQ(log().find("Pa55word!"), std::string::npos) << log();

    // Reads never fail towards the caller.
    EXPECT_EQ(config.getInt("whatever", 4), 4);
    char buffer[10] = "x";
    EXPECT_STREQ(config.getString(buffer, "whatever"), "");
}

TEST_F(TovoConfigTest, DestroysOnlyItsOwnSets)
{
    // A set of another kind must be left alone, so the test still owns it and deletes it itself.
    TovoGeneralListSet* foreign = new TovoGeneralListSet(new TovoBaseResultSet());
    config.destroyConfigResultSet(foreign);
    EXPECT_NE(log().find("Bad call: Request to destroy a ConfigResultSet on a foreign object, ignored."),
              std::string::npos);
    EXPECT_EQ(foreign->getKind(), -1);   // still alive
    delete foreign;

    // A set of the right kind is destroyed by the call and must not be used afterwards; null is
    // accepted.
    config.destroyConfigResultSet(new TovoConfigListSet(new TovoBaseResultSet()));
    config.destroyConfigResultSet(nullptr);
}

TEST(TovoConfigWithoutSession, AnswersEmptyAndWritesNothing)
{
    tovotest::TempRoot root;
    // No session is assigned, so reads fall back to the empty text or the default, and the write
    // has to return without one.
    TovoConfig config;
    char buffer[8] = "x";
    EXPECT_STREQ(config.getString(buffer, "key"), "");
    EXPECT_EQ(config.getInt("key", 9), 9);
    config.setString("v", "key");
}
