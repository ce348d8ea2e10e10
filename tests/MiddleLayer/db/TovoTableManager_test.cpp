/*
 * Exercises the table manager and the shared record sequences against a real server, with a live
 * database and its temporary twin. A manager is told its key field and the kind of result set it
 * accepts, then gets a session and, for tables that have them, the two sync columns. The tests
 * follow rows from handles and ID codes through insert and update to the merge and take-over from
 * the temporary database, which run in transactions. The manager's storing, coding and marking
 * calls return true on failure and leave the reason in err, so err is often preset to -1 to show
 * that a call really wrote it.
 */
#include "db/TovoTableManager.h"

#include "db/SqlEngine.h"
#include "db/TovoCodes.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoSchema.h"
#include "db/TovoTransaction.h"
#include "files/TovoGz.h"
#include "support/TestData.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using tovotest::readFile;
using tovotest::PersonRow;

namespace {

// Gives each test a fresh live database and temporary twin, a session on each, and row builders
// for both. Tests write and check rows through db, data and tempData and let the code under test
// work through session, so a result is seen from outside the session that produced it.
class TableManagerTest : public ::testing::Test {
protected:
    // The steps depend on each other: the ini text must be on disk before it is read into
    // settings, and both sessions connect with those settings. The last constructor argument
    // selects the temporary database, whose schema is created through its own session. The role
    // comes last because it is stored in the live database.
    void SetUp() override
    {
        db.createSchema();
        tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
        TovoCoreIni::read(settings);
        int err = -1;
        session = std::make_unique<TovoClientSession>(nullptr, &settings, err, false);
        ASSERT_EQ(err, 0);
        temp = std::make_unique<TovoClientSession>(nullptr, &settings, err, true);
        ASSERT_EQ(err, 0);
        ASSERT_FALSE(createTovoSchema(temp.get(), err, true));
        setRole(DBROLE_CENTRAL);
    }

    // Runs before the unique_ptr members release the sessions, so the pointers passed here are
    // still valid.
    void TearDown() override
    {
        kernelSessionClosed(session.get());
        kernelSessionClosed(temp.get());
    }

    // Stores the role in the live database's kernel. A manager without an installation record
    // takes its role from there. The function is void because ASSERT_FALSE returns without a
    // value.
    void setRole(int role) { ASSERT_FALSE(setKernelIdentity(session.get(), 2024, role, 3, 0)); }

    // Reads the whole file anew on each call, so a test can compare the log before and after a
    // step.
    std::string log() const { return readFile(root.path() + "/logs/TovoCore.log"); }
    // Qualified with the database name, so db can reach the temporary tables by the same calls as
    // the live ones.
    std::string tmp(const std::string& table) const { return db.name() + "_tmp." + table; }

    // Three areas with the IDs 0, 5 and 130, listed in that order.
    TovoAreaListSet* listAreas(const char* where = nullptr)
    {
        // Call it once per test, as the rows have fixed IDs. They are chosen for the edges: 0 is a
        // valid key, and 130 is beyond the 128 values that a single base-128 digit can express.
        db.exec("INSERT INTO tblareas (areID, areAreaCode, areAreaName) VALUES "
                "(0,'A0','zero'),(5,'A5','five'),(130,'AX','one-thirty')");
        // Field code lists end with -1.
        const int columns[] = {fc::areID, fc::areAreaCode, -1};
        const int order[] = {fc::areID, -1};
        char orderBy[100] = "";
        sqlSetFieldList(orderBy, order);
        int err = -1;
        // The caller owns the returned set. Ordering by the numeric key puts 130 in row 2; ordered
        // as text it would come before 5.
        TovoAreaListSet* set = selectAreaListSet(session.get(), err, columns, where, orderBy);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(set->getRowCount(), 3);
        return set;
    }

    // The declaration order matters: data and tempData are built from db, and destruction runs
    // backwards, so the sessions go before the settings and the database they were opened with.
    tovotest::TempRoot root;
    tovotest::TestDatabase db{"tablemanager"};
    tovotest::TestData data{db};
    tovotest::TestData tempData{db, 0, db.name() + "_tmp"};
    TovoConnectionSettings settings;
    std::unique_ptr<TovoClientSession> session;
    std::unique_ptr<TovoClientSession> temp;
};

// Builds the expected code text with the encoder itself, so the tests check how numbers are joined
// and not the digits. The result becomes a string before the local buffer goes out of scope.
std::string base128(long long v)
{
    char b[TOVO_BASE128_SIZE];
    return encodeBase128Number(b, v);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Finding a handle and reading it.

TEST_F(TableManagerTest, IndexOfHandleFindsExactKeyAndRefusesForeignSets)
{
    TovoTableManager areas(fc::areID, TovoAreaListSet::KIND);
    areas.setSession(session.get());
    std::unique_ptr<TovoAreaListSet> set(listAreas());
    int err = -1;
    char found[] = "130", prefix[] = "13", none[] = "";
    // The key text 130 stands in the third row, index 2.
    EXPECT_EQ(areas.getIndexOfHandle(set.get(), found, err), 2);
    EXPECT_EQ(err, 0);
    // A prefix or an empty handle finds nothing. That is an answer and not an error: the index is
    // -1 while err stays 0.
    EXPECT_EQ(areas.getIndexOfHandle(set.get(), prefix, err), -1);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(areas.getIndexOfHandle(set.get(), none, err), -1);
    EXPECT_EQ(err, 0);

    TovoTableManager clubs(fc::clbID, TovoClubListSet::KIND);
    // The same handle in a set of another kind: here -1 comes with an error code, which is how a
    // caller tells a refused set from a missing row. A null set is refused with the same code.
    EXPECT_EQ(clubs.getIndexOfHandle(set.get(), found, err), -1);
    EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET);
    EXPECT_EQ(clubs.getIndexOfHandle(nullptr, found, err), -1);
    EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET);

    char handle[TOVO_HANDLE_SIZE] = "untouched";
    // The refusal must come before anything is written to the caller's buffer.
    EXPECT_TRUE(recordGetHandle(&clubs, set.get(), handle, 1, err));
    EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET);
    EXPECT_STREQ(handle, "untouched");
    EXPECT_FALSE(recordGetHandle(&areas, set.get(), handle, 1, err));
    EXPECT_EQ(err, 0);
    EXPECT_STREQ(handle, "5");
}

// ---------------------------------------------------------------------------------------
// ID-list codes.

TEST_F(TableManagerTest, EncodesFlaggedRowsAndIdArrays)
{
    TovoTableManager areas(fc::areID, TovoAreaListSet::KIND);
    areas.setSession(session.get());
    std::unique_ptr<TovoAreaListSet> set(listAreas());
    char code[64];
    int err = -1;

    // A flagged row with key 0 is written as "!".
    bool flags[3] = {true, false, true};
    // Rows 0 and 2 are flagged, so the keys 0 and 130 are written, with one blank between them.
    EXPECT_FALSE(areas.encodeSelIDs(set.get(), flags, code, sizeof code, err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(std::string(code), "! " + base128(130));

    // From an array, IDs 0 are skipped.
    long long ids[] = {5, 0, 130};
    // The same keys passed as an array lose the 0: there it counts as an empty slot, whereas a
    // flagged row was chosen deliberately.
    EXPECT_FALSE(areas.encodeSelIDs(ids, 3, code, sizeof code, err));
    EXPECT_EQ(std::string(code), base128(5) + " " + base128(130));

    // No room for the second ID with its blank and the zero byte: the first stays.
    EXPECT_TRUE(areas.encodeSelIDs(ids, 3, code, 3, err));
    EXPECT_EQ(err, TOVO_ERR_CODE_NO_ROOM);
    EXPECT_EQ(std::string(code), base128(5));

    // A negative ID is left out and encoding goes on.
    long long withNegative[] = {-4, 5};
    // The call reports failure although the code it leaves is usable; a caller has to look at the
    // result as well as the text.
    EXPECT_TRUE(areas.encodeSelIDs(withNegative, 2, code, sizeof code, err));
    EXPECT_EQ(err, TOVO_ERR_CODE_NEGATIVE);
    EXPECT_EQ(std::string(code), base128(5));

    TovoTableManager clubs(fc::clbID, TovoClubListSet::KIND);
    EXPECT_TRUE(clubs.encodeSelIDs(set.get(), flags, code, sizeof code, err));
    EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET);
}

TEST_F(TableManagerTest, DecodesIntoRowFlagsAndBoundedArrays)
{
    TovoTableManager areas(fc::areID, TovoAreaListSet::KIND);
    areas.setSession(session.get());
    std::unique_ptr<TovoAreaListSet> set(listAreas());
    int err = -1;

    // Every flag is cleared first; the rows named by the code are set.
    std::string good = base128(5) + " " + base128(130);
    // Starts with row 0 set and row 2 clear, the opposite of what the code names, so both the
    // clearing and the setting show.
    bool flags[3] = {true, true, false};
    // With row flags the number is the length of the code including its zero byte; in the array
    // form further down the same position holds the capacity of the array.
    EXPECT_FALSE(areas.decodeSelIDs(set.get(), flags, good.data(), int(good.size() + 1), err));
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(flags[0]);
    EXPECT_TRUE(flags[1]);
    EXPECT_TRUE(flags[2]);

    // A malformed code stops with 1003; what came before it still counts.
    std::string bad = base128(5) + "  " + base128(130);   // two blanks: a dead parse
    // Flags for 5 are set before the parse meets the second blank. Row 2 stays clear because the
    // flags were wiped first and 130 is never reached.
    EXPECT_TRUE(areas.decodeSelIDs(set.get(), flags, bad.data(), int(bad.size() + 1), err));
    EXPECT_EQ(err, TOVO_ERR_CODE_MALFORMED);
    EXPECT_TRUE(flags[1]);
    EXPECT_FALSE(flags[2]);
    EXPECT_NE(log().find("Bad decode, dead parse or 0 ID, corrupted code string, aborting decode"),
              std::string::npos);

    // The array form writes no more IDs than the array holds.
    long long ids[2] = {-1, -1};
    int count = -1;
    std::string three = base128(7) + " " + base128(8) + " " + base128(9);
    // Three IDs for two places: 7 and 8 are stored, the count says 2, and the call fails so that
    // the loss of 9 is noticed.
    EXPECT_TRUE(areas.decodeSelIDs(ids, count, three.data(), 2, err));
    EXPECT_EQ(err, TOVO_ERR_CODE_NO_ROOM);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[1], 8);
    // Two IDs fill the array exactly, and that is no error.
    EXPECT_FALSE(areas.decodeSelIDs(ids, count, good.data(), 2, err));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ids[1], 130);

    TovoTableManager clubs(fc::clbID, TovoClubListSet::KIND);
    EXPECT_TRUE(clubs.decodeSelIDs(set.get(), flags, good.data(), 64, err));
    EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET);
}

// ---------------------------------------------------------------------------------------
// Storage with the sync columns.

TEST_F(TableManagerTest, InsertAddsSyncColumnsOnlyWhereTheTableHasThem)
{
    // Defaults that differ from 0 show whether the manager wrote the columns itself.
    db.exec("ALTER TABLE tblusers ALTER usrSyncAge SET DEFAULT 55, "
            "ALTER usrSyncGeneration SET DEFAULT 9");
    TovoTableManager users(fc::usrID, TovoUserListSet::KIND);
    // Naming the sync columns is what makes the manager maintain them; without this call it leaves
    // the table's columns alone.
    users.setSyncFields(fc::usrSyncAge, fc::usrSyncGeneration);
    users.setSession(session.get());
    char columns[SQL_INSERT_SIZE] = "", values[SQL_INSERT_SIZE] = "";
    int err = -1;
    // Appends to both lists in one step, which keeps columns and values paired.
    sqlAddInsertValue(columns, values, fc::usrID, "77", err);
    sqlAddInsertValue(columns, values, fc::usrName, "anna", err);
    EXPECT_FALSE(users.insertRecord(columns, values, err));
    EXPECT_EQ(err, 0);
    // A row comes back as its fields joined by a bar. Columns left to the server would have read
    // anna|55|9.
    EXPECT_EQ(db.rows("SELECT usrName, usrSyncAge, usrSyncGeneration FROM tblusers"),
              std::vector<std::string>{"anna|0|0"});

    // Lists out of step are refused, not turned into a row of sync columns alone.
    char oneColumn[SQL_INSERT_SIZE] = "usrID", noValue[SQL_INSERT_SIZE] = "";
    // One column and no value. Adding the sync columns to both lists first would leave values that
    // no longer match their columns, so the lists have to be compared beforehand.
    EXPECT_TRUE(users.insertRecord(oneColumn, noValue, err));
    EXPECT_EQ(err, SQL_ERR_INSERT_LISTS);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblusers"), "1");

    // A table without sync columns gets none (tblareas would refuse them).
    TovoTableManager areas(fc::areID, TovoAreaListSet::KIND);
    // setSyncFields is not called here, so the insert goes out with just the two given columns.
    areas.setSession(session.get());
    char areaColumns[SQL_INSERT_SIZE] = "", areaValues[SQL_INSERT_SIZE] = "";
    sqlAddInsertValue(areaColumns, areaValues, fc::areID, "12", err);
    sqlAddInsertValue(areaColumns, areaValues, fc::areAreaName, "Noord", err);
    EXPECT_FALSE(areas.insertRecord(areaColumns, areaValues, err));
    EXPECT_EQ(db.scalar("SELECT areAreaName FROM tblareas WHERE areID = 12"), "Noord");
}

TEST_F(TableManagerTest, UpdateRaisesSyncAgeByTheRoleAndResetsGeneration)
{
    struct Case {
        int role;
        int step;
    };
    // The amount added to the sync age for each role: from 20, an update gives 1020 in the central
    // database, 30 at an ice rink and 21 without a role.
    const Case cases[] = {{DBROLE_CENTRAL, 1000}, {DBROLE_ICERINK, 10}, {DBROLE_NONE, 1}};
    TovoTableManager persons(fc::prsID, TovoPersonListSet::KIND);
    persons.setSyncFields(fc::prsSyncAge, fc::prsSyncGeneration);
    persons.setSession(session.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        setRole(c.role);
        // Both rows must start from age 20 and generation 4 again, or the steps of the earlier
        // roles would add up.
        db.exec("DELETE FROM tblpersons");
        data.add({PersonRow(41).last("Old").syncAge(20).syncGeneration(4),
                  PersonRow(42).last("Other").syncAge(20).syncGeneration(4)});
        char assignments[SQL_UPDATE_SIZE] = "";
        sqlAddAssignment(assignments, fc::prsLastName, "New");
        char handle[] = "41";
        int err = -1;
        EXPECT_FALSE(persons.updateRecordByHandle(handle, assignments, err));
        EXPECT_EQ(err, 0);
        // Row 42 shows that the update and its sync changes stay with the handle's row. Generation
        // 0 marks row 41 as changed and not yet numbered.
        EXPECT_EQ(db.rows("SELECT prsID, prsLastName, prsSyncAge, prsSyncGeneration FROM tblpersons "
                          "ORDER BY prsID"),
                  (std::vector<std::string>{"41|New|" + std::to_string(20 + c.step) + "|0",
                                            "42|Other|20|4"}));
    }

    // The handle goes in as one quoted literal: it cannot widen the condition.
    char assignments[SQL_UPDATE_SIZE] = "";
    sqlAddAssignment(assignments, fc::prsLastName, "Hacked");
    char hostile[] = "99\" OR \"1\"=\"1";
    int err = -1;
    // err tells.
    static_cast<void>(persons.updateRecordByHandle(hostile, assignments, err));
    // Rows 41 and 42 are still there from the last pass, so a condition that had been widened
    // would have changed both and given 2.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsLastName = 'Hacked'"), "0");
}

TEST_F(TableManagerTest, GenerationsAreStampedOnUnnumberedRowsAndReadBack)
{
    TovoTableManager times(fc::sstID, TOVO_KIND_SEASON_TIMES_LIST);
    times.setSyncFields(fc::sstSyncAge, fc::sstSyncGeneration);
    times.setSession(session.get());
    int err = -1;
    // An empty table answers 0, which must stay distinct from the -1 of a failed query below.
    EXPECT_EQ(times.getMaxGeneration(err), 0);   // empty table
    EXPECT_EQ(err, 0);

    db.exec("INSERT INTO tblseasontimes (sstID, sstSyncAge, sstSyncGeneration) VALUES "
            "(1, 30, 0), (2, 1040, 0), (3, 7, 5)");
    // Only rows with generation 0 receive the new number. Row 3 keeps its 5, and no sync age
    // changes, since numbering a row is not an edit.
    EXPECT_FALSE(times.setNextSyncGeneration(7, err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(db.rows("SELECT sstID, sstSyncAge, sstSyncGeneration FROM tblseasontimes ORDER BY sstID"),
              (std::vector<std::string>{"1|30|7", "2|1040|7", "3|7|5"}));
    EXPECT_EQ(times.getMaxGeneration(err), 7);
    EXPECT_EQ(err, 0);

    // Dropping the table is the way to make the query fail.
    db.exec("DROP TABLE tblseasontimes");
    EXPECT_EQ(times.getMaxGeneration(err), -1);
    EXPECT_EQ(err, SQL_ERR_FAILED);
}

// ---------------------------------------------------------------------------------------
// Merging from the temporary database.

TEST_F(TableManagerTest, MergeFromTextsNameBothDatabases)
{
    TovoTableManager persons(fc::prsID, TovoPersonListSet::KIND);
    persons.setSession(session.get());
    char from[TOVO_MERGE_FROM_SIZE];
    // The temporary table is merg and the live one prim; callers write their conditions and column
    // lists with these aliases.
    persons.buildMergeFrom(from);
    const std::string live = "`" + db.name() + "`", tmpDb = "`" + db.name() + "_tmp`";
    const std::string merge = tmpDb + ".tblpersons AS merg STRAIGHT_JOIN " + live +
                              ".tblpersons as prim ON merg.prsID = prim.prsID ";
    EXPECT_EQ(std::string(from), merge);
    // The joined table comes from the live database, but its key is matched with the incoming
    // row's club. Being a left join, it keeps incoming persons whose club is not found.
    persons.buildMergeFromJoin(from, fc::prsClubID, fc::clbID);
    EXPECT_EQ(std::string(from), merge + " LEFT JOIN " + live + ".tblclubs ON merg.prsClubID = clbID ");

    // The texts are accepted by the server.
    int err = -1;
    // Both tables are empty, so nothing is copied: this only proves that the server can parse the
    // text and resolve the names.
    EXPECT_FALSE(sqlReplaceSelect(session.get(), err, from, (db.name() + ".tblpersons").c_str(),
                                  "merg.*", "merg.prsID = 0"));
}

TEST_F(TableManagerTest, MarksOlderImportedRowsByRoleAndAge)
{
    // One comparison between a live row and its imported twin. orEqual decides whether equal ages
    // also mark the imported row, and marked is the expected outcome.
    struct Case {
        int role;
        bool orEqual;
        int liveAge, liveGeneration, tempAge;
        bool marked;
    };
    const Case cases[] = {
        {DBROLE_CENTRAL, true, 5, 4, 5, true},     // same age: the central database keeps its own
        {DBROLE_CENTRAL, false, 5, 4, 5, false},
        {DBROLE_CENTRAL, true, 6, 2, 5, true},     // a live generation does not matter here
        {DBROLE_CENTRAL, true, 4, 0, 5, false},    // the incoming row is newer
        {DBROLE_ICERINK, false, 5, 0, 5, false},   // same age: the ice rink takes the incoming one
        {DBROLE_ICERINK, false, 6, 3, 5, false},   // numbered live row: never stops the copy
        {DBROLE_ICERINK, false, 6, 0, 5, true},    // local change not yet sent
        {DBROLE_NONE, false, 6, 3, 5, true},
    };
    TovoTableManager persons(fc::prsID, TovoPersonListSet::KIND);
    persons.setSyncFields(fc::prsSyncAge, fc::prsSyncGeneration);
    persons.setSession(session.get());
    TovoInstanceInfoStruct info;
    // The manager keeps the pointer, so the loop can switch roles by changing info. The kernel
    // still says central throughout the loop, which shows that the installation record takes
    // precedence.
    persons.setInstanceInfo(&info);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "role " << c.role << " orEqual " << c.orEqual
                                        << " live " << c.liveAge << "/" << c.liveGeneration
                                        << " temp " << c.tempAge);
        info.dbRole = c.role;
        db.exec("DELETE FROM tblpersons");
        db.exec("DELETE FROM " + tmp("tblpersons"));
        data.add(PersonRow(1).syncAge(c.liveAge).syncGeneration(c.liveGeneration));
        // Row 2 has no live twin and is never marked.
        tempData.add({PersonRow(1).syncAge(c.tempAge).syncGeneration(0), PersonRow(2).syncAge(0).syncGeneration(0)});
        int err = -1;
        // Marking sets the generation of the imported row to -1. In the first case 5 >= 5 marks
        // it, in the second 5 > 5 does not. At an ice rink the live row must also have generation
        // 0: age 6 against 5 marks with generation 0 but not with 3.
        EXPECT_FALSE(persons.markOlderTempRows(err, c.orEqual));
        EXPECT_EQ(err, 0);
        EXPECT_EQ(db.rows("SELECT prsID, prsSyncGeneration FROM " + tmp("tblpersons") +
                          " ORDER BY prsID"),
                  (std::vector<std::string>{c.marked ? "1|-1" : "1|0", "2|0"}));
        // The comparison reads the live row and must not change it.
        EXPECT_EQ(db.scalar("SELECT prsSyncGeneration FROM tblpersons"),
                  std::to_string(c.liveGeneration));
    }

    // Without an installation record the kernel's role decides.
    persons.setInstanceInfo(nullptr);
    setRole(DBROLE_ICERINK);
    // Live age 6 with generation 3 against 5: the central role, or none, would mark the row, so
    // the 0 expected below can only come from the ice rink role just stored in the kernel.
    db.exec("UPDATE tblpersons SET prsSyncAge = 6, prsSyncGeneration = 3");
    db.exec("UPDATE " + tmp("tblpersons") + " SET prsSyncAge = 5, prsSyncGeneration = 0");
    int err = -1;
    EXPECT_FALSE(persons.markOlderTempRows(err, false));
    EXPECT_EQ(db.scalar("SELECT prsSyncGeneration FROM " + tmp("tblpersons") + " WHERE prsID = 1"), "0");
}

TEST_F(TableManagerTest, MergeCopiesAfterMarkingAndUndoesAFailedCopy)
{
    // The merge runs in two steps: imported rows that are older than their live twins are marked
    // with generation -1, then the rows without the mark are copied over the live ones.
    TovoTableManager persons(fc::prsID, TovoPersonListSet::KIND);
    persons.setSyncFields(fc::prsSyncAge, fc::prsSyncGeneration);
    persons.setSession(session.get());
    TovoInstanceInfoStruct info;
    info.dbRole = DBROLE_CENTRAL;
    persons.setInstanceInfo(&info);

    // Both tables are emptied first because the IDs repeat. Row 1 is newer in the live table (2000
    // against 30), row 2 in the imported one (40 against 10), and row 3 has no live twin.
    auto reset = [&] {
        db.exec("DELETE FROM tblpersons");
        db.exec("DELETE FROM " + tmp("tblpersons"));
        data.add({PersonRow(1).last("live-newer").syncAge(2000), PersonRow(2).last("live-older").syncAge(10)});
        tempData.add({PersonRow(1).last("in-older").syncAge(30), PersonRow(2).last("in-newer").syncAge(40),
                      PersonRow(3).last("in-new").syncAge(0)});
    };
    char notMarked[200] = "";
    int err = -1;
    // The copy has to exclude marked rows itself; marking alone does not hold anything back.
    sqlAddCondition(notMarked, fc::prsSyncGeneration, SQL_NE, "-1", err);

    reset();
    // Row 1 is marked and skipped, row 2 replaces its live twin, and row 3 is added.
    EXPECT_FALSE(recordMergeWithTemp(&persons, true, notMarked, err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(db.rows("SELECT prsID, prsLastName FROM tblpersons ORDER BY prsID"),
              (std::vector<std::string>{"1|live-newer", "2|in-newer", "3|in-new"}));

    // A copy that fails after it wrote leaves live and temporary tables as they were.
    reset();
    // This form takes the copy step as a function. The first copy writes rows, then the second
    // fails on an unknown column, so there is real work to undo. The result of the last copy
    // decides whether the whole is kept.
    EXPECT_TRUE(recordMergeWithTemp(&persons, true, err, [&](int& e) {
        // e tells.
        static_cast<void>(sqlCopyFromTemp(session.get(), e, TBL_PERSONS, notMarked));
        return sqlCopyFromTemp(session.get(), e, TBL_PERSONS, "no_such_column = 1");
    }));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(db.rows("SELECT prsID, prsLastName FROM tblpersons ORDER BY prsID"),
              (std::vector<std::string>{"1|live-newer", "2|live-older"}));
    // Row 1 had been marked before the copy. Its mark is gone too, so marking and copying share
    // one transaction that spans both databases.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM " + tmp("tblpersons") + " WHERE prsSyncGeneration = -1"), "0");
}

// ---------------------------------------------------------------------------------------
// Transactions.

TEST_F(TableManagerTest, TransactionsNestAsSavepointsAndRollBackOnThrow)
{
    // Returns true on failure. The insert goes through the session under test and so belongs to
    // whatever transaction is open there.
    auto insertArea = [&](const char* id) {
        int err = -1;
        char c[200] = "", v[200] = "";
        sqlAddInsertValue(c, v, fc::areID, id, err);
        return sqlInsert(session.get(), err, TBL_AREAS, c, v);
    };
    int err = -1;
    EXPECT_FALSE(TovoTransaction::inTransaction(session.get()));
    {
        TovoTransaction outer(session.get());
        ASSERT_FALSE(outer.begin(err));
        EXPECT_FALSE(outer.isNested());
        EXPECT_TRUE(TovoTransaction::inTransaction(session.get()));
        EXPECT_FALSE(insertArea("1"));
        {
            // A second begin on the same session opens a savepoint within the outer transaction
            // instead of a new transaction.
            TovoTransaction inner(session.get());
            ASSERT_FALSE(inner.begin(err));
            EXPECT_TRUE(inner.isNested());
            EXPECT_FALSE(insertArea("2"));
            // Undoes area 2 alone; area 1 and the outer transaction remain.
            inner.rollback();
        }
        EXPECT_TRUE(TovoTransaction::inTransaction(session.get()));
        // Counted from outside the session, so even area 1 is invisible until the outer commit.
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblareas"), "0");   // nothing committed yet
        EXPECT_FALSE(outer.commit(err));
    }
    EXPECT_EQ(db.rows("SELECT areID FROM tblareas"), std::vector<std::string>{"1"});

    // The throw comes after an insert that succeeded. The helper has to roll back and then let the
    // exception through to the caller; the checks below find neither area 3 nor an open
    // transaction.
    EXPECT_THROW(static_cast<void>(recordRunInTransaction(session.get(), err,
                                        [&](int&) -> bool {
                                            insertArea("3");
                                            throw TovoException("stop");
                                        })),
                 TovoException);
    EXPECT_FALSE(TovoTransaction::inTransaction(session.get()));
    EXPECT_EQ(db.rows("SELECT areID FROM tblareas"), std::vector<std::string>{"1"});
}

// ---------------------------------------------------------------------------------------
// The shared sequences of a record control, on a small control over tblareas.

namespace {

// Each size includes the zero byte, so the record holds a code of two characters and a name of 25.
struct TestAreaRecord {
    char code[3];
    char name[26];
};

// Provides the calls that the take-over makes on a record control: list, handle of a row, record
// from a handle, new record from a handle. An object is bound to one session, so the test builds
// one for the live database and one for its twin. Unnamed parameters belong to the expected
// signatures and are not used.
class TestAreaControl {
public:
    explicit TestAreaControl(TovoClientSession* s) : session(s) { manager.setSession(s); }

    bool getList(TovoResultSet** set, int& count, int, int& err, char*, char*)
    {
        err = 0;
        char where[200] = "";
        // Leaves out rows marked as deleted, which is why the take-over never sees them.
        sqlAddCondition(where, fc::areDeleted, SQL_EQ, "0", err);
        const int columns[] = {fc::areID, -1};
        *set = selectAreaListSet(session, err, columns, where, "areID");
        // Read even after a refused query, so this relies on the select returning a set object in
        // that case as well.
        count = (*set)->getRowCount();
        return false;   // as the area control: a refused query shows only in err
    }
    bool getHandle(TovoResultSet* set, char* handle, int row, int& err)
    {
        return recordGetHandle(&manager, set, handle, row, err);
    }
    bool getRecordFromHandle(TestAreaRecord* rec, char* handle, int, int& err)
    {
        err = 0;
        char where[200] = "";
        sqlAddCondition(where, fc::areID, SQL_EQ, handle, err);
        // A null column list selects every column of the table.
        std::unique_ptr<TovoAreaListSet> set(selectAreaListSet(session, err, nullptr, where, nullptr));
        // Exactly one row is accepted. The check is skipped when err is already set, so that the
        // query's own code is not overwritten by 1016.
        if (err == 0 && set->getRowCount() != 1) err = 1016;
        if (err != 0) return true;
        // Bounded by the field's size: a longer value in the database cannot run past the record.
        set->getFieldBounded(rec->code, sizeof rec->code, 0, fc::areAreaCode);
        set->getFieldBounded(rec->name, sizeof rec->name, 0, fc::areAreaName);
        return false;
    }
    bool createNewRecordFromHandle(char* handle, TestAreaRecord* rec, int, int& err)
    {
        err = 0;
        // Compares the text, not the pointers. It fails before any statement is sent, so the
        // session itself stays usable.
        if (failingHandle == handle) {
            err = SQL_ERR_FAILED;
            return true;
        }
        char columns[SQL_INSERT_SIZE] = "", values[SQL_INSERT_SIZE] = "";
        sqlAddInsertValue(columns, values, fc::areID, handle, err);
        sqlAddInsertValue(columns, values, fc::areAreaCode, rec->code, err);
        sqlAddInsertValue(columns, values, fc::areAreaName, rec->name, err);
        return manager.insertRecord(columns, values, err);
    }

    TovoClientSession* session;
    TovoTableManager manager{fc::areID, TovoAreaListSet::KIND};
    // The handle whose record is refused; it lets a test make the take-over fail at a chosen row.
    std::string failingHandle;
};

} // namespace

TEST_F(TableManagerTest, TakeOverReplacesTheLiveTableOrLeavesItAsItWas)
{
    const char* badLine = "Bad duplicate: Reading Area record failed.";
    // The live table holds one row of its own. The imported one has two rows to take and, between
    // them, one marked as deleted.
    auto reset = [&] {
        db.exec("DELETE FROM tblareas");
        db.exec("DELETE FROM " + tmp("tblareas"));
        db.exec("INSERT INTO tblareas (areID, areAreaCode, areAreaName) VALUES (1, 'L1', 'own')");
        db.exec("INSERT INTO " + tmp("tblareas") + " (areID, areDeleted, areAreaCode, areAreaName) "
                "VALUES (10, 0, 'T1', 'ten'), (11, 1, 'T2', 'gone'), (12, 0, 'T3', 'twelve')");
    };
    const std::vector<std::string> before{"1|L1|own"};
    const std::string areas = "SELECT areID, areAreaCode, areAreaName FROM tblareas ORDER BY areID";

    TestAreaControl live(session.get());
    TestAreaControl twin(temp.get());
    int err = -1;

    // The live table ends with exactly the live rows of the imported one.
    reset();
    // Copies from twin to live. Area 1 disappears because the live table is emptied first, and
    // area 11 is missing because the list leaves out deleted rows.
    EXPECT_FALSE(recordDuplicateFromTemp<TestAreaRecord>(live, twin, session.get(), deleteAllAreas,
                                                        badLine, err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(db.rows(areas), (std::vector<std::string>{"10|T1|ten", "12|T3|twelve"}));

    // A row that cannot be stored undoes everything, with the control's line in the log.
    reset();
    // Area 12 is the second row, so by then the live table has been emptied and area 10 stored;
    // all of that has to be taken back.
    live.failingHandle = "12";
    EXPECT_TRUE(recordDuplicateFromTemp<TestAreaRecord>(live, twin, session.get(), deleteAllAreas,
                                                       badLine, err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(db.rows(areas), before);
    EXPECT_NE(log().find(badLine), std::string::npos);
    live.failingHandle.clear();

    // The imported table cannot be listed: nothing is deleted.
    reset();
    // Listing has to come before deleting, or a missing import would cost the live rows.
    db.exec("DROP TABLE " + tmp("tblareas"));
    EXPECT_TRUE(recordDuplicateFromTemp<TestAreaRecord>(live, twin, session.get(), deleteAllAreas,
                                                       badLine, err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(db.rows(areas), before);
    // A failed take-over must not leave its transaction open, since later statements on the
    // session would silently join it.
    EXPECT_FALSE(TovoTransaction::inTransaction(session.get()));
}

TEST_F(TableManagerTest, DestroyLeavesForeignSetsAliveAndLogsOnlyWithASession)
{
    const char* clubLine = "Bad call: Request to destroy a ClubResultSet on a foreign object, ignored.";
    int err = -1;
    // Held as a plain pointer because ownership passes on only if the destroy call accepts the
    // set.
    TovoPersonListSet* persons = selectPersonListSet(session.get(), err, nullptr, nullptr, nullptr);
    // Here the result says whether the set was destroyed, so false means that the caller still
    // owns it.
    EXPECT_FALSE(recordDestroySet(persons, TovoClubListSet::KIND, session.get(), clubLine));
    EXPECT_EQ(persons->getKind(), TovoPersonListSet::KIND);   // still alive
    std::string logged = log();
    EXPECT_NE(logged.find(clubLine), std::string::npos);
    // Without a session the set is refused in the same way, but no line is written.
    EXPECT_FALSE(recordDestroySet(persons, TovoClubListSet::KIND, nullptr, clubLine));
    EXPECT_EQ(log(), logged);
    // The matching kind ends the set's life; persons must not be used after this.
    EXPECT_TRUE(recordDestroySet(persons, TovoPersonListSet::KIND, session.get(), clubLine));
    EXPECT_FALSE(recordDestroySet(nullptr, TovoClubListSet::KIND, session.get(), clubLine));
}

TEST_F(TableManagerTest, WriteToFileDumpsOneSectionOrNoneWhenTheSelectFails)
{
    db.exec("INSERT INTO tblareas (areID, areDeleted, areAreaCode) VALUES (5, 1, 'A5')");
    // No condition is given, so the dump also contains rows marked as deleted.
    auto selectAll = [&](int& e) -> TovoResultSet* {
        return selectAreaListSet(session.get(), e, nullptr, nullptr, nullptr);
    };
    tovotest::TempDir dir;
    std::string path = dir.file("areas.gz");
    tovogz::gzFile file = tovogz::gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    int err = -1;
    EXPECT_FALSE(recordWriteToFile(file, TBL_AREAS, "EXTRA", err, selectAll));
    EXPECT_EQ(err, 0);
    // The file is already open and has one section. The second call has to find the failure before
    // writing its header, or half a section would show in the lines read back.
    db.exec("DROP TABLE tblareas");
    EXPECT_TRUE(recordWriteToFile(file, TBL_AREAS, nullptr, err, selectAll));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    // Closing writes out what is still buffered, so it must come before the file is opened for
    // reading.
    ASSERT_EQ(tovogz::gzclose(file), 0);

    file = tovogz::gzopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<std::string> lines;
    char line[512];
    while (tovogz::gzgets(file, line, sizeof line)) lines.push_back(line);
    tovogz::gzclose(file);
    // The first line carries an escape character, the table ID 1 * 65536 = 65536 and the extra
    // text; then follow the column names and the row, separated by tabs. Columns that the insert
    // did not name appear as 0 or empty.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "\x1bTABLE\t65536\tEXTRA\n",
                         "areID\tareDeleted\tareAreaCode\tareRegionCode\tareCountryID\tareAreaNr\tareAreaName\n",
                         "5\t1\tA5\t\t0\t0\t\n"}));

    // A data file that cannot be written is a failure of its own.
    db.createSchema();
    // The table exists again, so the select succeeds and the null file is the only cause left for
    // the error.
    EXPECT_TRUE(recordWriteToFile(nullptr, TBL_AREAS, nullptr, err, selectAll));
    EXPECT_EQ(err, TOVO_ERR_FILE);
}
