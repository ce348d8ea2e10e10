/*
 * Runs sqlCheckAndRepairTables against a real test database and judges it by what it leaves
 * behind: table definitions, log text and error code. The fixture builds the current schema and
 * opens a session; a test then ages or damages the tables, marks the length of the log, makes the
 * call and compares. The mark has to be taken after the preparation and before the call, since the
 * log is one growing file. A false return means that the start may go on, even where err holds a
 * code, so the two say different things.
 */
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoSchemaUpgrade.h"
#include "db/TovoTableCatalogue.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using tovotest::readFile;

namespace {

class TovoSchemaUpgradeTest : public ::testing::Test {
protected:
    // The schema and the ini text are in place before the session is opened. A failed ASSERT_EQ
    // here keeps the test body from running, so the tests use session without checking it.
    void SetUp() override
    {
        db.createSchema();
        tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
        int err = -1;
        session = tovotest::openSession(err);
        ASSERT_EQ(err, 0);
    }

    // Reads the whole file afresh on each call, so a mark is simply log().size() at that moment.
    // With nothing added since, logSince() gives an empty string; a log shorter than its mark
    // would make substr throw.
    std::string log() const { return readFile(root.path() + "/logs/TovoCore.log"); }
    // What the log gained since the mark.
    std::string logSince(size_t mark) const { return log().substr(mark); }

    // Column names of every table, in their order.
    std::map<std::string, std::vector<std::string>> columns()
    {
        std::map<std::string, std::vector<std::string>> out;
        // Sorting by ORDINAL_POSITION keeps each vector in column order, so comparing two of these
        // maps also catches a column that exists but sits in the wrong place.
        for (const std::string& row :
             db.rows("SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS WHERE "
                     "TABLE_SCHEMA = '" + db.name() + "' ORDER BY TABLE_NAME, ORDINAL_POSITION")) {
            // The fields of a row come joined by a bar: in tblusers|usrID it is at index 8, which
            // gives the key tblusers and the column usrID.
            size_t bar = row.find('|');
            out[row.substr(0, bar)].push_back(row.substr(bar + 1));
        }
        return out;
    }

    // The full definition of every table, as the server gives it.
    std::map<std::string, std::string> definitions()
    {
        std::map<std::string, std::string> out;
        for (const std::string& table : db.rows("SHOW TABLES"))
            out[table] = db.rows("SHOW CREATE TABLE `" + table + "`").at(0);
        return out;
    }

    void drop(const std::string& table, const std::vector<std::string>& cols)
    {
        for (const std::string& c : cols) db.exec("ALTER TABLE " + table + " DROP " + c);
    }

    // The layout before the upgrade's steps: tblusers without record IDs (keyed by name), none
    // of the columns the upgrade adds (in the archives neither), no registered nodes and no
    // transponder sets.
    void makeOldLayout()
    {
        drop("tblusers", {"usrID", "usrDeleted", "usrRink", "usrSyncAge", "usrSyncGeneration"});
        // Dropping usrID took the primary key with it, as the server removes a dropped column from
        // its keys. Only then can usrName become the key, since a table has at most one primary
        // key.
        db.exec("ALTER TABLE tblusers ADD PRIMARY KEY (usrName)");
        drop("tblallrecordtimes", {"recDeleted", "recComment", "recSyncAge", "recSyncGeneration"});
        drop("tbllbcompqvpoints", {"qvpCompetitionID"});
        drop("tbllbcompetitors", {"cptCountryID", "cptDrawRankings", "cptTransponderIDs",
                                  "cptTriggerCount", "cptTeamSelection"});
        for (const char* persons : {"tblpersons", "archivepersons"})
            drop(persons, {"prsSuspendedUntil", "prsScope", "prsRightTransponder",
                           "prsLeftTransponder", "prsTeamMembers", "prsCategoryOverride"});
        drop("tbllbcategories", {"lbcDisplayAs"});
        drop("tblicerinks", {"irkContinentID"});
        for (const char* times : {"tblseasontimes", "archiveseasontimes"})
            drop(times, {"sstLaps", "sstTimeInfo", "sstDistanceID"});
        drop("tblnodes", {"nodSeason"});
        drop("tbllbcompetitions", {"cmpQVPointsSchemeID", "cmpQVPointSplitLevel", "cmpRevision"});
        drop("tbllbcompetitions_log", {"cmlRevision", "cmlOwnerIcerink", "cmlInformIcerink"});
        drop("tbllbcompdistances", {"cdsQuartet", "cdsPairColorScheme", "cdsEndTemperature",
                                    "cdsEndIceTemperature", "cdsEndWindVelocity", "cdsEndHumidity",
                                    "cdsAirPressure", "cdsEndAirPressure", "cdsRepOptions",
                                    "cdsReferenceDistance"});
        drop("tblseasontimes_index", {"sti_PBlaps", "sti_national1Laps", "sti_national2Laps",
                                      "sti_national3Laps", "sti_foreignTLaps", "sti_owntrackLaps",
                                      "sti_overallLaps"});
        // These two tables go as a whole, so the upgrade has to create them and not just add
        // columns.
        db.exec("DROP TABLE tblregisterednodes");
        db.exec("DROP TABLE tbltransponders");
    }

    // Members are destroyed in reverse order: the session closes first, then the database object
    // goes, then the folder that holds the ini file and the log.
    tovotest::TempRoot root;
    tovotest::TestDatabase db{"schemaupgrade"};
    std::unique_ptr<TovoClientSession> session;
};

} // namespace

TEST_F(TovoSchemaUpgradeTest, CurrentSchemaIsLeftAsItIsAndNothingIsLogged)
{
    std::map<std::string, std::string> before = definitions();
    size_t mark = log().size();
    int err = -1;
    // False together with SQL_ERR_COLUMN_EXISTS is the good outcome here: a column that is already
    // there sets err but does not count as a failure of the call.
    EXPECT_FALSE(sqlCheckAndRepairTables(session.get(), err));
    // Every column was there already.
    EXPECT_EQ(err, SQL_ERR_COLUMN_EXISTS);
    EXPECT_EQ(logSince(mark), "");
    EXPECT_EQ(definitions(), before);
}

TEST_F(TovoSchemaUpgradeTest, OldLayoutIsUpgradedAtTheFirstStartAndLeftAloneAtTheNext)
{
    // Taken before the layout is aged, as this is the reference for the upgraded tables. The
    // ASSERT_NE below makes sure that the ageing changed something; otherwise the later comparison
    // would prove nothing.
    const std::map<std::string, std::vector<std::string>> current = columns();
    makeOldLayout();
    ASSERT_NE(columns(), current);
    // Numbers given twice before the library took each once: named by the upgrade, and kept.
    db.exec("INSERT INTO tblclubs (clbID, clbClubNr, clbClubName) VALUES (71, 12, 'A'), (72, 12, 'B'), (73, 12, 'C')");
    // Number 13 has two holders but only one live one, as club 74 is deleted, so the upgrade must
    // not report it.
    db.exec("INSERT INTO tblclubs (clbID, clbDeleted, clbClubNr) VALUES (74, 1, 13), (75, 0, 13)");
    db.exec("INSERT INTO tblpersons (prsID, prsNatRefNr) VALUES (81, 'ZZ92001'), (82, 'ZZ92001'), (83, 'ZZ?\?\?\?\?'), "
            "(84, 'ZZ?\?\?\?\?')");

    size_t mark = log().size();
    int err = -1;
    EXPECT_FALSE(sqlCheckAndRepairTables(session.get(), err));
    std::string firstLog = logSince(mark);

    // Every table has the columns of the current layout, in the same order.
    std::map<std::string, std::vector<std::string>> upgradedColumns = columns();
    for (const auto& [table, cols] : current) EXPECT_EQ(upgradedColumns[table], cols) << table;
    // A missing table fails in the loop above, where operator[] supplies an empty list for it.
    // That also adds it to the map, so this count is there to catch a table too many.
    EXPECT_EQ(upgradedColumns.size(), current.size());
    // The users are keyed by their record ID again; the default race codes are stored.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM information_schema.KEY_COLUMN_USAGE WHERE "
                        "TABLE_SCHEMA = '" + db.name() + "' AND TABLE_NAME = 'tblusers' AND "
                        "CONSTRAINT_NAME = 'PRIMARY' AND COLUMN_NAME = 'usrID'"),
              "1");
    EXPECT_EQ(db.scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'infocodes'"), "FLNFDQNGBMPR");
    EXPECT_EQ(db.scalar("SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" +
                        db.name() + "' AND TABLE_NAME = 'tbltransponders'"),
              "InnoDB");
    // The record times' generation waits for its position column: refused once, logged.
    EXPECT_NE(firstLog.find("SQL Alter table add field failed: 1054"), std::string::npos) << firstLog;
    // makeOldLayout() dropped recSyncAge as well, so AFTER names a column that is not there yet
    // and the server answers 1054, unknown column. The column comparison above still holds, so the
    // field must have been added after this refusal.
    EXPECT_NE(firstLog.find("ALTER TABLE tblallrecordtimes ADD recSyncGeneration INT NOT NULL AFTER recSyncAge"),
              std::string::npos);

    EXPECT_NE(firstLog.find("Club number 12 is held by 3 live clubs (71,72,73): give all but one another number"),
              std::string::npos)
        << firstLog;
    EXPECT_NE(firstLog.find("Reference number ZZ92001 is held by 2 active persons (81,82): merge them"),
              std::string::npos);
    EXPECT_EQ(firstLog.find("number 13"), std::string::npos);
    EXPECT_EQ(firstLog.find("ZZ?????"), std::string::npos);
    // The shared numbers are only reported: all five clubs are still there, and the layout version
    // is stored in spite of them and of the logged refusal.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblclubs"), "5");
    EXPECT_EQ(db.scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'SchemaVersion'"), "1");

    // The next start finds the layout version in place and changes no table: it asks for no
    // right to change one.
    std::map<std::string, std::string> upgraded = definitions();
    mark = log().size();
    std::vector<std::string> sent;
    // The callback writes to a local vector through a reference, while the session belongs to the
    // fixture and outlives it. It is therefore taken off again right after the call.
    session->command()->watch([&](const char* sql) { sent.push_back(sql); });
    EXPECT_FALSE(sqlCheckAndRepairTables(session.get(), err));
    session->command()->watch(nullptr);
    EXPECT_EQ(logSince(mark), "");
    EXPECT_EQ(definitions(), upgraded);
    for (const std::string& sql : sent) EXPECT_EQ(sql.find("ALTER"), std::string::npos) << sql;
    // Without this check the loop above would also pass if the watch had caught no statement.
    EXPECT_FALSE(sent.empty());
}

TEST_F(TovoSchemaUpgradeTest, AlterHelpersTellAnExistingColumnFromARefusal)
{
    size_t mark = log().size();
    int err = -1;
    // Both an existing column and a refusal return true; err tells them apart, and only the
    // refusal is logged. The last argument is the column to place the new one after.
    EXPECT_TRUE(sqlAlterAddField(session.get(), fc::prsScope, "TINYINT NOT NULL", err, fc::prsDeleted));
    EXPECT_EQ(err, SQL_ERR_COLUMN_EXISTS);
    EXPECT_EQ(logSince(mark), "");

    // A position column that does not exist: refused and logged with the statement.
    db.exec("ALTER TABLE tblpersons DROP prsScope");
    // usrName is a column of tblusers, so it cannot be a position within tblpersons.
    EXPECT_TRUE(sqlAlterAddField(session.get(), fc::prsScope, "TINYINT NOT NULL", err, fc::usrName));
    EXPECT_EQ(err, SQL_ERR_ALTER_FAILED);
    EXPECT_NE(logSince(mark).find("SQL Alter table add field failed: 1054 - "), std::string::npos);
    EXPECT_NE(logSince(mark).find("ALTER TABLE tblpersons ADD prsScope TINYINT NOT NULL AFTER usrName\n"),
              std::string::npos);

    // FIRST and last.
    EXPECT_FALSE(sqlAlterAddField(session.get(), fc::prsScope, "TINYINT NOT NULL", err, -1));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(db.scalar("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" +
                        db.name() + "' AND TABLE_NAME = 'tblpersons' AND ORDINAL_POSITION = 1"),
              "prsScope");
    db.exec("ALTER TABLE tblpersons DROP prsScope");
    EXPECT_FALSE(sqlAlterAddField(session.get(), fc::prsScope, "TINYINT NOT NULL", err, 0));
    EXPECT_EQ(db.scalar("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" +
                        db.name() + "' AND TABLE_NAME = 'tblpersons' ORDER BY ORDINAL_POSITION DESC LIMIT 1"),
              "prsScope");

    mark = log().size();
    EXPECT_FALSE(sqlAlterChangeField(session.get(), fc::cmpCompetitionCode, "VARCHAR(12)", err));
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(sqlAlterChangeField(session.get(), fc::cmpCompetitionCode, "NO SUCH TYPE", err));
    EXPECT_EQ(err, SQL_ERR_ALTER_FAILED);
    EXPECT_NE(logSince(mark).find("SQL Alter table change failed: 4161 - "), std::string::npos)
        << logSince(mark);
    // CHANGE takes the old and the new name; giving the same one twice keeps the name and alters
    // the type alone.
    EXPECT_NE(logSince(mark).find("ALTER TABLE tbllbcompetitions CHANGE cmpCompetitionCode "
                                  "cmpCompetitionCode NO SUCH TYPE\n"),
              std::string::npos);
}

TEST_F(TovoSchemaUpgradeTest, DamagedTableIsLoggedAndRepairedOnceWithoutStoppingTheStart)
{
    // A dropped table stands for a damaged one: the check answers with an Error row and a status
    // row for it.
    db.exec("DROP TABLE tblteams");
    size_t mark = log().size();
    int err = -1;
    EXPECT_FALSE(sqlCheckAndRepairTables(session.get(), err));
    std::string text = logSince(mark);
    const std::string table = db.name() + ".tblteams";
    // Two problem rows for one table: two lines, one repair.
    std::string expected = table + " - Error - Table '" + table + "' doesn't exist\n" +
                           "ERRORS DETECTED IN DATABASE TABLES\n" +
                           table + " - status - Operation failed\n" +
                           "FIXING...\n" +
                           table + " - Error - Table '" + table + "' doesn't exist\n" +
                           table + " - status - Operation failed\n";
    // The whole text is compared, so the call may log nothing else. The heading comes once, after
    // the first problem row, and FIXING only after the last; the two rows below it are the answer
    // to the repair.
    EXPECT_EQ(text, expected);
}

TEST_F(TovoSchemaUpgradeTest, RefusedCheckIsAnError)
{
    // Closed before the mark is taken, so that anything logged on closing stays out of the
    // compared text.
    session.reset();
    size_t mark = log().size();
    int err = -1;
    EXPECT_TRUE(sqlCheckAndRepairTables(nullptr, err));
    EXPECT_EQ(err, 5);
    EXPECT_NE(logSince(mark).find("SQL Check table failed: 0 - no open session\nCHECK TABLE tblareas,"),
              std::string::npos);
}
