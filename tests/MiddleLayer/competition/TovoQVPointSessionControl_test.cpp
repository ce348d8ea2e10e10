// Points tables: the points code both ways, records of a competition with their look-ups, the
// copies between competitions and between the two databases, and long tables.
#include "competition/TovoQVPointSessionControl.h"

#include "competition/TovoDistanceSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoCodes.h"
#include "db/TovoFieldMap.h"
#include "db/TovoRecordControl.h"
#include "db/TovoSchemaUpgrade.h"
#include "support/RecordControlFixture.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Points = std::vector<int>;
using Rows = std::vector<std::string>;

// The code of count places with the points first, first - 1, ...
std::string codeOf(int count, int first)
{
    std::string code;
    // The comma goes before every value but the first, so the code has no trailing separator and a
    // count of 0 gives an empty string.
    for (int i = 0; i < count; ++i) code += (i ? "," : "") + std::to_string(first - i);
    return code;
}

// Gives the values that decoding codeOf(count, first) must yield, so both helpers have to count
// down in the same way.
Points pointsOf(int count, int first)
{
    Points p;
    for (int i = 0; i < count; ++i) p.push_back(first - i);
    return p;
}

TEST(QVPointCode, DecodingReadsDigitRunsUpToTheTableSize)
{
    const std::string longCode = codeOf(99, 199);   // 99 places of three digits: 395 characters
    ASSERT_GT(longCode.size(), 255u);
    // The cases pin down how lenient the decoder is. A minus sign is only a separator, so "-5"
    // reads as 5; values behind the table size are dropped without an error, so "10,8,6,4" of size
    // 2 gives 10 and 8; a number too large for an int becomes INT_MAX.
    struct Case {
        std::string code;
        int size;
        // Holds the expected values even where an error is expected: "10,8,6" of size 5 still
        // delivers its three values next to the error.
        Points points;
        int err;
    } cases[] = {
        {"10,8,6", 5, {10, 8, 6}, TOVO_ERR_POINTS_TABLE_SHORT},
        {"10, 8; 6", 3, {10, 8, 6}, 0},
        {"10,8,6,4", 2, {10, 8}, 0},
        {"-5", 1, {5}, 0},
        {"", 1, {}, TOVO_ERR_POINTS_TABLE_SHORT},
        {"", 0, {}, 0},
        {"99999999999,1", 2, {INT_MAX, 1}, 0},
        {longCode, 99, pointsOf(99, 199), 0},
    };
    for (const Case& c : cases) {
        // The trace shows only the first 40 characters, as the long code would otherwise put all
        // its 395 into each failure message.
        SCOPED_TRACE(c.code.substr(0, 40) + " of size " + std::to_string(c.size));
        Points grown;
        // count goes in as the table size and comes back as the number of values read. err starts
        // at -1, which no case expects, so a call that never sets it fails the check below.
        int count = c.size, err = -1;
        // The function returns true on failure, so its result has to agree with whether an error
        // code is expected.
        EXPECT_EQ(TovoQVPointSessionControl::decodePointStr(c.code.c_str(), grown, count, err), c.err != 0);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(count, int(c.points.size()));
        EXPECT_EQ(grown, c.points);

        // The array form writes the same values and nothing behind them.
        Points array(size_t(c.size) + 1, -7);
        // The vector call has overwritten count, so the table size has to be set again before the
        // second call.
        count = c.size;
        // err tells.
        static_cast<void>(TovoQVPointSessionControl::decodePointStr(c.code.c_str(), array.data(), count, err));
        EXPECT_EQ(Points(array.begin(), array.begin() + count), c.points);
        // The array has one element more than the table size, and all of them start as -7. For
        // "10,8,6" of size 5 count comes back as 3, so array[3] must still be -7: places without a
        // value are not filled with zeros.
        EXPECT_EQ(array[size_t(count)], -7);
    }
}

TEST(QVPointCode, EncodingJoinsTheValuesAndLeavesOutWholeValuesThatDoNotFit)
{
    const int values[] = {5, 3, 1, -2};
    // The old content shows that encoding replaces the string and does not append to it.
    std::string code = "old";
    int err = -1;
    EXPECT_FALSE(TovoQVPointSessionControl::encodePointStr(code, values, 4, err));
    EXPECT_EQ(code, "5,3,1,-2");
    // Encoding no values is a success that empties the code, not an error.
    EXPECT_FALSE(TovoQVPointSessionControl::encodePointStr(code, values, 0, err));
    EXPECT_EQ(code, "");

    // 200 values of nine digits take 1999 characters: the record's code holds the first 102.
    Points many(200, 123456789);
    QVPointDataRec rec{};
    rec.qvpTableSize = 200;
    TovoQVPointSessionControl control;
    // Each value takes ten characters with its comma, except for the last one. 102 values make 102
    // * 10 - 1 = 1019 characters; one more would need 1029, above the 1023 the column holds. The
    // value that does not fit is left out whole, since cut digits would read back as a different
    // number.
    control.putPointsToRec(&rec, many.data(), 200, err);
    EXPECT_EQ(err, TOVO_ERR_CODE_NO_ROOM);
    Points decoded;
    int count = 200;
    // Decoding 102 values for 200 places reports a short table. That is expected here, so the
    // result is dropped and only the values count.
    static_cast<void>(TovoQVPointSessionControl::decodePointStr(rec.qvpPointsStr, decoded, count, err));
    EXPECT_EQ(decoded, Points(102, 123456789));
    EXPECT_EQ(std::strlen(rec.qvpPointsStr), 102u * 10 - 1);
    // The table size stays at the 200 places asked for, even though the code holds fewer values.
    EXPECT_EQ(rec.qvpTableSize, 200);
}

// Gives each test two competitions, A and B, so that a look-up or copy which ignores the
// competition shows up as a foreign row. The helpers add tables through the control, but read them
// back with plain SQL, independently of the code under test.
class QVPointTest : public tovotest::RecordControlFixture<TovoQVPointSessionControl> {
protected:
    // The base class is constructed before the member points, so its constructor gets the address
    // of an object that does not exist yet. It may keep the pointer but must not use it there.
    QVPointTest() : RecordControlFixture(&points) {}

    void SetUp() override
    {
        // This override replaces the fixture's own set-up, which therefore has to be called
        // explicitly, and before the rows are added.
        RecordControlFixture::SetUp();
        tovotest::TestData(db).add({tovotest::CompetitionRow(tovotest::Sql(A)).code("A"),
                                    tovotest::CompetitionRow(tovotest::Sql(B)).code("B")});
    }

    static QVPointDataRec table(const std::string& name, const std::string& code, int size)
    {
        QVPointDataRec r{};
        // snprintf cuts a text that is too long for the field and still terminates it, so a test
        // that passes a longer code would store less than it asked for.
        std::snprintf(r.qvpPointsStr, sizeof r.qvpPointsStr, "%s", code.c_str());
        r.qvpTableSize = size;
        std::snprintf(r.qvpDescription, sizeof r.qvpDescription, "%s", name.c_str());
        return r;
    }

    // Both parameters are copies because the control takes pointers to non-const data. The checks
    // are EXPECT and not ASSERT, since a fatal assertion can only return from a void function;
    // after a failure the caller gets whatever the handle buffer holds.
    std::string add(QVPointDataRec rec, std::string competition)
    {
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(points.createNewRecord(handle, &rec, competition.data(), 0, err)) << err;
        EXPECT_EQ(err, 0);
        return handle;
    }

    // The tables of the competition as "name|code|size", by qvpID.
    Rows tablesOf(const std::string& competition, const std::string& database = "")
    {
        // Any text other than the empty one selects the temporary database; the text itself is not
        // used as a name.
        std::string from = database.empty() ? "tbllbcompqvpoints" : tmp("tbllbcompqvpoints");
        // The competition goes into the statement without quotes, so it has to be a number such as
        // "5001".
        return db.rows("SELECT qvpDescription, qvpPointsStr, qvpTableSize FROM " + from +
                       " WHERE qvpCompetitionID = " + competition + " ORDER BY qvpID");
    }

    // The IDs are strings because they serve both as handles and as parts of SQL statements. They
    // are not const, so data() can be passed where the control wants a char*.
    std::string A = "5001", B = "5002";
    TovoQVPointSessionControl points;
};

} // namespace

TEST_F(QVPointTest, CreateReadsTheRowBackAndTheRecordTravelsWhole)
{
    std::string first = add(table("World Cup", "10,8,6", 3), A);
    std::string second = add(table("Sprint", codeOf(99, 199), 99), A);
    add(table("Other", "1", 1), B);
    EXPECT_NE(first, second);
    EXPECT_EQ(db.scalar("SELECT qvpCompetitionID FROM tbllbcompqvpoints WHERE qvpID = " + second), A);

    auto set = list(0, A);
    ASSERT_EQ(set->getRowCount(), 2);
    EXPECT_EQ(lines(set.get()), (Rows{"World Cup", "Sprint"}));
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = -1;
    // Rows count from 0, so row 1 is the second table.
    ASSERT_FALSE(points.getHandle(set.get(), handle, 1, err));
    EXPECT_EQ(handle, second);
    EXPECT_EQ(points.getIndexOfHandle(set.get(), handle, err), -1);

    // The long code comes back whole, and the table's points with it.
    QVPointDataRec read{};
    ASSERT_FALSE(points.getRecord(set.get(), &read, 1, 0, err)) << err;
    QVPointDataRec written = table("Sprint", codeOf(99, 199), 99);
    EXPECT_FALSE(points.isDataRecChanged(&read, &written));
    Points grown;
    // Unlike in decodePointStr, the size is not taken from the caller: count goes in as -1 and all
    // 99 places still arrive, because the stored row knows its size.
    int count = -1;
    ASSERT_FALSE(points.getPointsTableFromHandle(handle, grown, count, 0, err)) << err;
    EXPECT_EQ(grown, pointsOf(99, 199));
    int array[TOVO_MAX_POINTS_PLACES] = {};
    ASSERT_FALSE(points.getPointsTableFromHandle(handle, array, count, 0, err)) << err;
    EXPECT_EQ(count, 99);
    // The last of the 99 places holds 199 - 98 = 101.
    EXPECT_EQ(array[98], 101);

    // Changed through the row: name, code and size; the competition stays.
    QVPointDataRec changed = table("Sprint 2", "9,7", 4);
    EXPECT_TRUE(points.isDataRecChanged(&read, &changed));
    ASSERT_FALSE(points.modifyRecord(set.get(), &changed, 1, 0, err)) << err;
    EXPECT_EQ(tablesOf(A), (Rows{"World Cup|10,8,6|3", "Sprint 2|9,7|4"}));
    // The changed table has two values for four places. The call reports that as a failure, but
    // count still tells how many values were read.
    EXPECT_TRUE(points.getPointsTableFromHandle(handle, array, count, 0, err));
    EXPECT_EQ(err, TOVO_ERR_POINTS_TABLE_SHORT);
    EXPECT_EQ(count, 2);

    // No competition: the table belongs to none, and the list of none holds it; a handle that
    // names no record writes nothing.
    char none[] = "", bad[] = "abc";
    QVPointDataRec orphan = table("Orphan", "1", 1);
    char orphanHandle[TOVO_HANDLE_SIZE] = {};
    ASSERT_FALSE(points.createNewRecord(orphanHandle, &orphan, none, 0, err)) << err;
    EXPECT_EQ(tablesOf("0"), (Rows{"Orphan|1|1"}));
    EXPECT_EQ(lines(list(0, "").get()), (Rows{"Orphan"}));
    EXPECT_TRUE(points.createNewRecord(orphanHandle, &orphan, bad, 0, err));
    EXPECT_EQ(err, TOVO_ERR_BAD_HANDLE);
    // Three tables from the start and the orphan make four; neither the change nor the refused
    // create added a row.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbllbcompqvpoints"), "4");

    // The two ways to delete, by row of the set and by handle, take one table each and so empty
    // competition A.
    ASSERT_FALSE(points.deleteRecord(set.get(), 0, err)) << err;
    ASSERT_FALSE(points.deleteRecord(handle, err)) << err;
    EXPECT_EQ(list(0, A)->getRowCount(), 0);
    EXPECT_TRUE(points.getRecordFromHandle(&read, handle, 0, err));
    EXPECT_EQ(err, TOVO_ERR_POINTS_TABLE_NOT_FOUND);
    // grown still holds 99 values and count is 2 from the calls above, so the checks show that a
    // failed look-up clears both.
    EXPECT_TRUE(points.getPointsTableFromHandle(handle, grown, count, 0, err));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(grown.empty());
}

TEST_F(QVPointTest, NamesAndHandlesAreLookedUpWithinTheCompetition)
{
    std::string first = add(table("Final", "3,2,1", 3), A);
    add(table("Final", "5,4", 2), A);
    std::string ofB = add(table("Other", "1", 1), B);
    // A row left by an earlier layout without its competition is no competition's.
    db.exec("INSERT INTO tbllbcompqvpoints (qvpID, qvpDescription) VALUES (77, 'Final')");

    char handle[TOVO_HANDLE_SIZE] = "x";
    char name[] = "Final", other[] = "Other";
    int err = -1;
    ASSERT_FALSE(points.getHandleFromNameWithCompHandle(handle, name, A.data(), err));
    // Two tables of A are called "Final"; the one created first is found.
    EXPECT_EQ(handle, first);
    // "Other" exists, but only in B. The handle still holds the previous result, so the empty
    // string shows that a miss clears it.
    EXPECT_TRUE(points.getHandleFromNameWithCompHandle(handle, other, A.data(), err));
    EXPECT_EQ(err, TOVO_ERR_POINTS_TABLE_NOT_FOUND);
    EXPECT_STREQ(handle, "");

    char text[TOVO_QVPOINTS_NAME_SIZE] = "x";
    ASSERT_FALSE(points.getNameFromHandle(text, ofB.data(), err));
    EXPECT_STREQ(text, "Other");
    char unknown[] = "4711";
    EXPECT_TRUE(points.getNameFromHandle(text, unknown, err));
    EXPECT_STREQ(text, "");

    // The list of no competition holds the row without one; a handle of no record lists none.
    for (const auto& [none, rows] : {std::pair{std::string(""), 1}, {"0", 1}, {"abc", 0}}) {
        EXPECT_EQ(list(0, none)->getRowCount(), rows) << none;
        // Row 77 is called "Final" too, yet a look-up by name finds nothing without a competition,
        // although the list for "" and "0" shows the row. The temporary copy supplies writable
        // text and lives until the call has returned.
        EXPECT_TRUE(points.getHandleFromNameWithCompHandle(handle, name, std::string(none).data(), err)) << none;
    }
}

TEST_F(QVPointTest, ACompetitionsTablesAreCopiedUnderNewIDsAsOneUnit)
{
    add(table("Juniors", "10,8", 2), A);
    std::string named = add(table("Seniors", "20,16,12", 3), A);
    add(table("Not copied", "1", 1), B);

    // Nothing to copy: success, and the named table's handle is left alone.
    std::string empty = "5003";
    char newTable[TOVO_HANDLE_SIZE] = "untouched";
    int err = -1;
    // The target competition comes first and the source second; the session is the one the source
    // is read through. newTable receives the new handle of the table named by the handle after it.
    EXPECT_FALSE(points.duplicateQVPointsToNewID(B.data(), empty.data(), session.get(), newTable, named.data(), err));
    EXPECT_STREQ(newTable, "untouched");

    // A refused second copy leaves no first one behind and hands no handle out.
    refuseInsertOf("tbllbcompqvpoints", "qvpDescription", "Seniors");
    // "Juniors" comes before "Seniors", so its copy has to be undone when the second insert is
    // refused; otherwise B would keep half a set of tables.
    EXPECT_TRUE(points.duplicateQVPointsToNewID(B.data(), A.data(), session.get(), newTable, named.data(), err));
    EXPECT_NE(err, 0);
    EXPECT_STREQ(newTable, "untouched");
    EXPECT_EQ(tablesOf(B), (Rows{"Not copied|1|1"}));
    EXPECT_NE(log().find("Bad duplicate: Create qvPoints record failed."), std::string::npos);
    allowInsertsInto("tbllbcompqvpoints");

    ASSERT_FALSE(points.duplicateQVPointsToNewID(B.data(), A.data(), session.get(), newTable, named.data(), err))
        << err;
    EXPECT_EQ(tablesOf(B), (Rows{"Not copied|1|1", "Juniors|10,8|2", "Seniors|20,16,12|3"}));
    // Copies get new IDs, so a reference to the old table has to be moved to the returned handle.
    // It must lead to the copy of "Seniors", not just to any of the copies.
    EXPECT_EQ(db.scalar(std::string("SELECT qvpDescription FROM tbllbcompqvpoints WHERE qvpID = ") + newTable),
              "Seniors");
    EXPECT_NE(std::string(newTable), named);
    EXPECT_EQ(tablesOf(A).size(), 2u);
}

TEST_F(QVPointTest, TablesTravelBetweenTheTwoDatabases)
{
    std::string kept = add(table("Replaced", "10,8,6", 3), A);
    std::string sent = add(table("Long", codeOf(99, 150), 99), A);
    add(table("Other competition", "1", 1), B);
    std::string section = exportIntoTemp(TBL_COMPQVPOINTS, [&](void* file, int& e) {
        return points.writeToFile(A.data(), file, e);
    });
    // Only the competition's tables, the long code whole.
    EXPECT_EQ(tablesOf(A, "tmp"), (Rows{"Replaced|10,8,6|3", "Long|" + codeOf(99, 150) + "|99"}));
    EXPECT_EQ(tablesOf(B, "tmp"), Rows{});

    // Into a new competition of the live database, read through the temporary session.
    std::string fresh = "5004";
    char newTable[TOVO_HANDLE_SIZE] = {};
    int err = -1;
    // The handle in sent comes from the live database, but also names the table in the temporary
    // one, as the export keeps the IDs.
    ASSERT_FALSE(points.duplicateQVPointsToNewID(fresh.data(), A.data(), temp.get(), newTable, sent.data(), err))
        << err;
    EXPECT_EQ(tablesOf(fresh), (Rows{"Replaced|10,8,6|3", "Long|" + codeOf(99, 150) + "|99"}));
    EXPECT_EQ(db.scalar(std::string("SELECT qvpDescription FROM tbllbcompqvpoints WHERE qvpID = ") + newTable),
              "Long");

    // The import's tables replace those with their IDs; one the import does not bring stays.
    db.exec("UPDATE " + tmp("tbllbcompqvpoints") + " SET qvpPointsStr = '3,2,1', qvpDescription = 'New' "
            "WHERE qvpID = " + kept);
    db.exec("DELETE FROM " + tmp("tbllbcompqvpoints") + " WHERE qvpID = " + sent);
    // The values follow the column order of the table: ID, competition, code, size, description. A
    // new column would break this statement.
    db.exec("INSERT INTO " + tmp("tbllbcompqvpoints") + " VALUES (88, " + A + ", '7', 1, 'Added')");
    std::string own = add(table("Own", "2", 1), A);
    ASSERT_FALSE(points.duplicateFromTemp(A.data(), temp.get(), err)) << err;
    // By description the rows are 88, which only the import has; sent, deleted from the import but
    // kept here; the table of kept with its new name and code; and own, which the import never
    // had. Unlike duplicateQVPointsToNewID, this take-over preserves the IDs.
    EXPECT_EQ(db.rows("SELECT qvpID, qvpDescription, qvpPointsStr FROM tbllbcompqvpoints WHERE qvpCompetitionID = " +
                      A + " ORDER BY qvpDescription"),
              (Rows{"88|Added|7", sent + "|Long|" + codeOf(99, 150), kept + "|New|3,2,1", own + "|Own|2"}));
}

TEST_F(QVPointTest, LongTablesReachTheClassificationWhole)
{
    // A distance without a table of its own takes the competition's: 200 places.
    db.exec("INSERT INTO tbllbcompqvpoints (qvpID, qvpCompetitionID, qvpPointsStr, qvpTableSize) VALUES (71, " + A +
            ", '" + codeOf(200, 5000) + "', 200)");
    // The distance added next names no points table, so its look-up has to go on to the scheme set
    // here. The 200 values of four digits take 200 * 4 + 199 = 999 characters, which the column
    // can hold.
    db.exec("UPDATE tbllbcompetitions SET cmpQVPointsSchemeID = 71 WHERE cmpID = " + A);
    tovotest::TestData(db).add(tovotest::DistanceRow(tovotest::Sql(A)).id(61).number(1));
    bind(*owner->pointsTable);
    TovoDistanceSessionControl& distances = bind(*owner->distance);

    char distance[] = "61";
    Points grown;
    int count = -1, err = -1;
    ASSERT_FALSE(distances.getPointsTableFromHandle(distance, grown, count, 0, err)) << err;
    EXPECT_EQ(count, 200);
    EXPECT_EQ(grown, pointsOf(200, 5000));

    // The fixed array holds the first places and says that the rest did not fit.
    int array[TOVO_MAX_POINTS_PLACES + 1] = {};
    // The additional element behind the last allowed place is a guard: it must still be -7 after
    // the call, although the stored table has more places than the array.
    array[TOVO_MAX_POINTS_PLACES] = -7;
    EXPECT_TRUE(distances.getPointsTableFromHandle(distance, array, count, 0, err));
    EXPECT_EQ(err, TOVO_ERR_CODE_NO_ROOM);
    EXPECT_EQ(count, TOVO_MAX_POINTS_PLACES);
    // Index i holds 5000 - i, so the last place that fits holds 5000 - (TOVO_MAX_POINTS_PLACES -
    // 1).
    EXPECT_EQ(array[TOVO_MAX_POINTS_PLACES - 1], 5000 - TOVO_MAX_POINTS_PLACES + 1);
    EXPECT_EQ(array[TOVO_MAX_POINTS_PLACES], -7);
}

TEST_F(QVPointTest, TheUpgradeWidensAnEarlierLayoutsCodeAndKeepsItsTables)
{
    // Puts the column back to its earlier width, so that the upgrade has something to widen. The
    // table added next is stored in that narrow layout.
    db.exec("ALTER TABLE tbllbcompqvpoints MODIFY qvpPointsStr VARCHAR(255) NOT NULL DEFAULT ''");
    std::string handle = add(table("Kept", "10,8,6", 3), A);
    int err = -1;
    upgradeSchema(session.get(), err);
    EXPECT_EQ(db.scalar("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" +
                        db.name() + "' AND TABLE_NAME = 'tbllbcompqvpoints' AND COLUMN_NAME = 'qvpPointsStr'"),
              "1023");
    EXPECT_EQ(tablesOf(A), Rows{"Kept|10,8,6|3"});
    // This code has 395 characters, more than the 255 of the earlier layout, so it only comes back
    // whole if the column was really widened.
    add(table("Long", codeOf(99, 199), 99), A);
    EXPECT_EQ(tablesOf(A).at(1), "Long|" + codeOf(99, 199) + "|99");
}
