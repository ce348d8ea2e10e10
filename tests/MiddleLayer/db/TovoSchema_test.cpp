/*
 * Checks the schema that createSchema() and createTovoSchema() build, mostly by asking
 * information_schema and by inserting sparse rows and reading them back. The fixture writes the
 * ini file, reads it into settings and creates the live database; open() then makes sessions from
 * those settings, for the live database or its temporary twin. The table lists in the code end
 * with a negative table ID, and the tests walk them to that mark. Column order matters throughout,
 * because rows move between twin tables by position.
 */
#include "db/MySQLclient.h"
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoSchema.h"
#include "db/TovoTableCatalogue.h"
#include "support/TestData.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
        TovoCoreIni::read(settings);
        db.createSchema();
    }

    // A failure to open is recorded but does not stop the test, and the session object is returned
    // all the same. A caller that depends on the connection has to check it, as the database name
    // test does with command().
    std::unique_ptr<TovoClientSession> open(bool temporary)
    {
        int err = 0;
        auto s = std::make_unique<TovoClientSession>(nullptr, &settings, err, temporary);
        EXPECT_EQ(err, 0);
        return s;
    }

    // The second argument starts with the name of the information_schema table and goes on with
    // the condition. Both texts are pasted in as they are, so the caller does the quoting.
    std::string info(const std::string& what, const std::string& where)
    {
        return db.scalar("SELECT " + what + " FROM information_schema." + where);
    }

    tovotest::TempRoot root;
    tovotest::TestDatabase db{"schema"};
    TovoConnectionSettings settings;
};

} // namespace

TEST_F(SchemaTest, EveryTableIsInnoDbLatin1WithItsKey)
{
    int tables = 0;
    // The count sits in the loop header so that the continue below, which skips the key check for
    // TBL_KERNEL, still counts that table.
    for (const TovoSchemaTable* t = tovoSchemaTables; t->tableId >= 0; ++t, ++tables) {
        SCOPED_TRACE(t->name);
        EXPECT_STREQ(t->name, tableName(t->tableId));
        std::string where = "TABLES WHERE TABLE_SCHEMA='" + db.name() + "' AND TABLE_NAME='" +
                            t->name + "'";
        EXPECT_EQ(info("ENGINE", where), "InnoDB");
        // rfind with position 0 is a prefix test: it gives 0 for latin1_swedish_ci and npos for a
        // collation of another character set.
        EXPECT_EQ(info("TABLE_COLLATION", where).rfind("latin1", 0), 0u);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" +
                            db.name() + "' AND TABLE_NAME='" + t->name +
                            "' AND CHARACTER_SET_NAME IS NOT NULL AND CHARACTER_SET_NAME<>'latin1'"),
                  "0");
        if (t->tableId == TBL_KERNEL) continue;
        std::vector<std::string> key = db.rows(
            "SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA='" +
            db.name() + "' AND TABLE_NAME='" + t->name +
            "' AND CONSTRAINT_NAME='PRIMARY' ORDER BY ORDINAL_POSITION");
        // Has to stop the test, as key[0] is read next and an empty result has no such element.
        ASSERT_FALSE(key.empty());
        EXPECT_EQ(key[0], columnName(t->tableId));
    }
    EXPECT_EQ(tables, 28);
    // Keys of more than one column where column 0 alone does not identify a row.
    EXPECT_EQ(db.rows("SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE "
                      "TABLE_SCHEMA='" + db.name() + "' AND TABLE_NAME='tblseasontimes_index' "
                      "AND CONSTRAINT_NAME='PRIMARY' ORDER BY ORDINAL_POSITION"),
              (std::vector<std::string>{"stiPersonID", "stiDistance"}));
    EXPECT_EQ(db.rows("SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE "
                      "TABLE_SCHEMA='" + db.name() + "' AND TABLE_NAME='tblregisterednodes' "
                      "AND CONSTRAINT_NAME='PRIMARY' ORDER BY ORDINAL_POSITION"),
              (std::vector<std::string>{"rgnSeason", "rgnNodeNr"}));
}

TEST_F(SchemaTest, ScriptIsRepeatableAndOneStatementPerTable)
{
    std::string script = tovoSchemaScript();
    size_t statements = 0;
    // Each search starts one past the last hit, or it would find the same statement for ever.
    for (size_t p = script.find("CREATE TABLE"); p != std::string::npos;
         p = script.find("CREATE TABLE", p + 1))
        ++statements;
    EXPECT_EQ(statements, 28u);
    // A second run finds every table in place and changes nothing.
    db.exec("INSERT INTO tblteams (tmsID, tmsTeamNr, tmsTeamName) VALUES (1, 2, 'x')");
    // The row inserted above is the witness: had the second run dropped and recreated tblteams,
    // the count would be 0.
    db.createSchema();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblteams"), "1");
    EXPECT_EQ(tovoSchemaCreateStatement(-1), nullptr);
    EXPECT_NE(std::string(tovoSchemaCreateStatement(TBL_KERNEL)).find("`krnIDSequenceNr`"),
              std::string::npos);
}

TEST_F(SchemaTest, DefaultsOfColumnsThatInsertsLeaveOut)
{
    db.exec("INSERT INTO tblareas (areID) VALUES (5)");
    // Between the two zeros stands an empty string, not NULL, which would be shown as the word
    // NULL, as for cptTeamSelection below.
    EXPECT_EQ(db.rows("SELECT areDeleted, areAreaName, areAreaNr FROM tblareas"),
              (std::vector<std::string>{"0||0"}));
    tovotest::TestData(db).add(tovotest::DistanceRow(0).id(5));
    EXPECT_EQ(db.scalar("SELECT cdsReferenceDistance FROM tbllbcompdistances"), "-500");
    tovotest::TestData(db).add(tovotest::CompetitorRow(0).id(5));
    EXPECT_EQ(db.rows("SELECT cptTriggerCount, cptTeamSelection FROM tbllbcompetitors"),
              (std::vector<std::string>{"1|NULL"}));
    db.exec("INSERT INTO tblallrecordtimes (recID) VALUES (5)");
    EXPECT_EQ(db.scalar("SELECT recRecordCode FROM tblallrecordtimes"), "0");
    // A record ID uses the whole 64-bit range of its node's base.
    tovotest::TestData(db).add(tovotest::PersonRow(103582791429521409LL));
    // The value is far above 4294967295, so a 32-bit column could not give it back unchanged.
    EXPECT_EQ(db.scalar("SELECT prsID FROM tblpersons"), "103582791429521409");
    // A salted password hash fits its column.
    std::string hash = "$y$j9T$" + std::string(22, 'a') + "$" + std::string(43, 'b');
    db.exec("INSERT INTO tblusers (usrID, usrPasswrd) VALUES (1, '" + hash + "')");
    // The hash has 7 + 22 + 1 + 43 = 73 characters; comparing the whole value would show a column
    // that cut it short.
    EXPECT_EQ(db.scalar("SELECT usrPasswrd FROM tblusers"), hash);
    // Configuration keys are unique.
    db.exec("REPLACE INTO tblconfig (cfgKey, cfgValue) VALUES ('a', '1')");
    db.exec("REPLACE INTO tblconfig (cfgKey, cfgValue) VALUES ('a', '2')");
    // REPLACE removes the old row only where a unique key collides. Without such a key on cfgKey
    // both rows would remain.
    EXPECT_EQ(db.rows("SELECT cfgKey, cfgValue FROM tblconfig"), (std::vector<std::string>{"a|2"}));
}

TEST_F(SchemaTest, TemporaryDatabaseCopiesRowsByPosition)
{
    auto main = open(false);
    auto temp = open(true);
    int err = -1;
    ASSERT_FALSE(createTovoSchema(temp.get(), err, true));
    EXPECT_EQ(err, 0);
    std::string tmp = db.name() + "_tmp";
    // The temporary twin holds exactly the tables with the temp flag.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='" + tmp + "'"),
              "22");
    // These six are the tables without the flag: 28 in the schema less 6 gives the 22 counted
    // above.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='" + tmp +
                        "' AND TABLE_NAME IN ('tblconfig','tblkernel','tblregisterednodes',"
                        "'tblseasontimes_index','archivepersons','archiveseasontimes')"),
              "0");
    // One row in every temporary table, taken over whole into the live database.
    for (const TovoMaintenanceEntry* e = tovoMaintenanceTables; e->tableId >= 0; ++e) {
        if (!e->tempFlag) continue;
        std::string name = tableName(e->tableId);
        std::string key = columnName(e->tableId);
        // Only the key is given, so the other columns have to manage with their defaults.
        db.exec("INSERT INTO " + tmp + "." + name + " (" + key + ") VALUES (7)");
        // SELECT * matches columns by position and not by name. Both tables need the same columns
        // in the same order, so a new column has to go to the same place in each twin.
        db.exec("REPLACE INTO " + db.name() + "." + name + " SELECT * FROM " + tmp + "." + name);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM " + name), "1") << name;
    }
    // Archives take whole rows of their live twins.
    db.exec("REPLACE INTO archivepersons SELECT * FROM tblpersons");
    db.exec("REPLACE INTO archiveseasontimes SELECT * FROM tblseasontimes");
    // The one row is the one with key 7 that the loop above brought into tblpersons, so this part
    // depends on the loop having run.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM archivepersons"), "1");
}

TEST_F(SchemaTest, CreateWithoutSessionFails)
{
    int err = 0;
    // err starts at 0, so the 5 can only come from the call itself.
    EXPECT_TRUE(createTovoSchema(nullptr, err));
    EXPECT_EQ(err, 5);
}

TEST_F(SchemaTest, TheInstallationsDatabaseIsFoundAndMadeUnderItsNameAsItStands)
{
    // A name with quotes of both kinds is one database's name, not a piece of the statement.
    const std::string name = db.name() + "_it's`x";
    auto session = open(false);
    ASSERT_NE(session->command(), nullptr);
    MySQLCommand& command = *session->command();
    EXPECT_FALSE(tovoDatabaseExists(command, name.c_str()));
    // Pasted in without escaping, this text would turn the condition into one that is true for
    // every row, and the answer would be true.
    EXPECT_FALSE(tovoDatabaseExists(command, (db.name() + "' OR '1'='1").c_str()));
    tovoCreateDatabase(command, name.c_str());
    EXPECT_TRUE(tovoDatabaseExists(command, name.c_str()));
    // Each kind of quoting doubles its own mark: the string literal here doubles the apostrophe,
    // while the backquoted identifier in the DROP below doubles the backquote.
    EXPECT_EQ(info("DEFAULT_CHARACTER_SET_NAME", "SCHEMATA WHERE SCHEMA_NAME='" + db.name() + "_it''s`x'"), "latin1");
    tovoCreateDatabase(command, name.c_str());   // in place: nothing happens
    db.exec("DROP DATABASE `" + db.name() + "_it's``x`");
    EXPECT_FALSE(tovoDatabaseExists(command, name.c_str()));
}
