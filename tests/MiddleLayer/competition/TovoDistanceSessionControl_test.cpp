// Distances: storage and lines, the numbering operations, pair offsets, ID-list codes and the
// copies between competitions and from the import twin.
#include "competition/TovoDistanceSessionControl.h"

#include "CompetitionTestSupport.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoQVPointSessionControl.h"
#include "db/TovoCodes.h"
#include "db/TovoFieldMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using comptest::day;

namespace {

using Numbers = std::vector<std::string>;

// Each test gets its own temporary root, database and first competition. The helpers below work on
// that competition unless told otherwise.
class DistanceTest : public ::testing::Test {
protected:
    // Later tests lean on this start date and rink: the adapting copy must move its first date to
    // 10 October 2026 and fill in the competition's rink.
    void SetUp() override { competition = newCompetition("NK", day(2026, 10, 10), comptest::RINK_GR); }

    std::string newCompetition(const char* code, int start = 0, const char* rink = "")
    {
        return base.newCompetition(code, start, rink);
    }

    // The record starts zeroed, so unset fields hold 0 or an empty string. The scheme ID is
    // written as "0" because that is how an unset one reads back from the database, and a byte
    // comparison would otherwise fail.
    static DistanceDataRec distance(int number, int length = 500, int date = 0, int offset = 0)
    {
        DistanceDataRec rec{};
        rec.cdsDistanceNumber = number;
        rec.cdsDistance = length;
        rec.cdsDate = date;
        rec.cdsPairnumberOffset = offset;
        std::strcpy(rec.cdsQVPointsSchemeID, "0");
        return rec;
    }

    // An empty competition means the fixture's own. The record is taken by value because
    // createNewRecord wants a pointer it may write through. The returned handle is the record ID
    // as text, so tests can paste it into SQL or turn it into a number.
    std::string add(DistanceDataRec rec, std::string of = "")
    {
        if (of.empty()) of = competition;
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        // The call returns true on failure, and err is printed with the message. EXPECT lets the
        // test run on after a failure.
        EXPECT_FALSE(dists.createNewRecord(handle, &rec, of.data(), 0, err)) << err;
        return handle;
    }

    // The numbers in the order the distances were made.
    Numbers numbers(const std::string& of = "")
    {
        // Sorting by ID ties each position to one record, so {1, 4, 2, 3, 5} tells which distance
        // got which number. Sorting by number would hide that.
        return db.rows("SELECT cdsDistanceNumber FROM tbllbcompdistances WHERE cdsCompetitionID = " +
                       (of.empty() ? competition : of) + " ORDER BY cdsID");
    }

    // The caller owns the returned set and releases it through a unique_ptr or
    // destroyDistanceResultSet.
    TovoResultSet* list(int mode = 0)
    {
        TovoResultSet* set = nullptr;
        int count = 0, err = -1;
        // err tells.
        static_cast<void>(dists.getList(&set, count, mode, err, competition.data(), nullptr));
        EXPECT_EQ(err, 0);
        return set;
    }

    void heat(const std::string& distance, int pair, int timeProfile)
    {
        data.add(tovotest::HeatRow(competition).distance(distance).pair(pair).timeProfile(timeProfile));
    }

    // The order of these members matters: base needs the path of root, and db, data and dists
    // refer into base. Destruction runs the other way, so the root outlives the database built on
    // it.
    tovotest::TempRoot root;
    comptest::CompetitionDatabase base{root.path(), "distance", DBROLE_ICERINK, comptest::RINK_HEE};
    tovotest::TestDatabase& db = base.db;
    tovotest::TestData data{db};
    TovoDistanceSessionControl& dists = *base.control.distance;
    std::string competition;
};

TEST_F(DistanceTest, StoresReadsComparesAndCaches)
{
    DistanceDataRec rec = distance(3, 1500, day(2026, 10, 11), 7);
    // Times are minutes since midnight in the record but hours and minutes as one number in the
    // table: 9 * 60 + 5 = 545 is stored as 905, and 1439 as 2359.
    rec.cdsStartTime = 9 * 60 + 5;
    rec.cdsEndTime = 23 * 60 + 59;
    std::strcpy(rec.cdsIcerinkID, comptest::RINK_A);
    std::strcpy(rec.cdsDescription, "1500 m ladies");
    rec.cdsETMode = -1;
    rec.cdsQuartet = true;
    rec.cdsPairColorScheme = 2;
    rec.cdsTemperature = -1.5;
    rec.cdsEndAirPressure = 1013.25;
    std::strcpy(rec.cdsStarter, "Starter");
    std::strcpy(rec.cdsReferee, "Referee");
    // The option flags share one text column, in which this one appears as the letter C.
    rec.repOptionC = true;
    rec.cdsReferenceDistance = 1000;
    std::string handle = add(rec);
    EXPECT_EQ(db.rows("SELECT cdsStartTime, cdsEndTime, cdsETMode, cdsQuartet, cdsRepOptions, cdsQVPointsSchemeID "
                      "FROM tbllbcompdistances"),
              Numbers{"905|2359|-1|1|C|0"});

    DistanceDataRec back{};
    int err = -1;
    ASSERT_FALSE(dists.getRecordFromHandle(&back, handle.data(), 0, err));
    // Comparing bytes checks all fields at once, including what follows the end of each string.
    // That only works because both records began zeroed.
    EXPECT_EQ(std::memcmp(&back, &rec, sizeof rec), 0);

    // Weather within 0.01 counts as unchanged; handles compare as handles.
    DistanceDataRec other = back;
    // The first step of 0.01 is still no change, and neither is an empty scheme ID against "0".
    // The further 0.001 brings the difference to 0.011, which counts.
    other.cdsTemperature += 0.01;
    std::strcpy(other.cdsQVPointsSchemeID, "");
    EXPECT_FALSE(dists.isDataRecChanged(&back, &other));
    other.cdsTemperature += 0.001;
    EXPECT_TRUE(dists.isDataRecChanged(&back, &other));

    // An unknown handle leaves the record alone; the cached read of it empties the length
    // and the rink of what the cache held.
    char unknown[] = "4711";
    EXPECT_TRUE(dists.getRecordFromHandle(&other, unknown, 0, err));
    EXPECT_EQ(err, TOVO_ERR_DISTANCE_NOT_FOUND);
    // The record still holds the altered temperature, which shows that the failed read wrote
    // nothing into it.
    EXPECT_DOUBLE_EQ(other.cdsTemperature, back.cdsTemperature + 0.011);
    // This read fills the cache, so the failing one after it has something to leave behind: the
    // offset 7 survives while length and rink are emptied. A caller must therefore go by the
    // return value and not by the fields.
    ASSERT_FALSE(dists.cachedGetRecordFromHandle(&other, handle.data(), 0, err));
    EXPECT_EQ(other.cdsPairnumberOffset, 7);
    EXPECT_TRUE(dists.cachedGetRecordFromHandle(&other, unknown, 0, err));
    EXPECT_EQ(err, TOVO_ERR_DISTANCE_NOT_FOUND);
    EXPECT_EQ(other.cdsDistance, 0);
    EXPECT_STREQ(other.cdsIcerinkID, "");
    EXPECT_EQ(other.cdsPairnumberOffset, 7);

    // Every write empties the cache.
    using Write = std::function<bool(int&)>;
    // Each write must alter a field the record holds, or the comparison in the loop could not tell
    // a fresh read from a stale one. The renumbering starts from number 0, so it catches the
    // distance numbered 3 and makes it 8.
    const Write writes[] = {
        [&](int& e) { return dists.modifyPairNrOffset(handle.data(), 9, e); },
        [&](int& e) { return dists.modifyEndTime(handle.data(), 600, e); },
        [&](int& e) { return dists.renumber(competition.data(), 0, 8, 1, e); },
    };
    for (const Write& write : writes) {
        // The first cached read puts the old values in the cache, and the one after the write must
        // differ from it. If the write left the cache standing, both would be equal.
        ASSERT_FALSE(dists.cachedGetRecordFromHandle(&back, handle.data(), 0, err));
        ASSERT_FALSE(write(err));
        ASSERT_FALSE(dists.cachedGetRecordFromHandle(&other, handle.data(), 0, err));
        EXPECT_NE(std::memcmp(&back, &other, sizeof back), 0);
    }
    // The writes add up, so the last read shows all three of them together.
    EXPECT_EQ(other.cdsPairnumberOffset, 9);
    EXPECT_EQ(other.cdsEndTime, 600);
    EXPECT_EQ(other.cdsDistanceNumber, 8);

    // A distance goes only into a competition that is a record.
    char bad[] = "NK";
    // "NK" is the competition's code and not its record ID, so it is refused as a handle before a
    // row is written. The count stays at 1.
    char fresh[TOVO_HANDLE_SIZE] = {};
    EXPECT_TRUE(dists.createNewRecord(fresh, &rec, bad, 0, err));
    EXPECT_EQ(err, TOVO_ERR_BAD_HANDLE);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbllbcompdistances"), "1");
}

TEST_F(DistanceTest, ListsAndTheirLines)
{
    // Only this distance has a rink and a description, so the lines below show both the filled and
    // the blank columns.
    DistanceDataRec first = distance(1, 500, day(2026, 10, 10));
    std::strcpy(first.cdsIcerinkID, comptest::RINK_HEE);
    std::strcpy(first.cdsDescription, "500 m");
    std::strcpy(first.cdsStarter, "Jan");
    std::string d1 = add(first);
    DistanceDataRec second = distance(2, 10000, day(2026, 10, 11));
    std::strcpy(second.cdsStarter, "Piet");
    std::string d2 = add(second);
    DistanceDataRec third = distance(3, 1000, day(2026, 10, 11));
    std::strcpy(third.cdsStarter, "Jan");
    add(third);
    // The first distance gets two heats, one with time profile 0 and one with 1. The second gets
    // only a heat with profile 0, and the third none.
    heat(d1, 1, 0);
    heat(d1, 1, 1);
    heat(d2, 1, 0);

    std::unique_ptr<TovoResultSet> full(list(0));
    char line[TOVO_DISTANCE_LINE_SIZE];
    int err = -1;
    ASSERT_EQ(full->getRowCount(), 3);
    EXPECT_FALSE(dists.getListInfo(full.get(), line, 0, 0, err));
    EXPECT_STREQ(line, "  1   500  HE 10-10-2026 500 m");
    // err tells.
    static_cast<void>(dists.getListInfo(full.get(), line, 0, 1, err));
    // The description column is 39 wide: "500 m" takes 5 and 34 blanks fill it up. The marks
    // follow it, six characters in this line mode.
    EXPECT_EQ(std::string(line), "  1   500  HE 10-10-2026 500 m" + std::string(34, ' ') + "     +");
    // err tells.
    static_cast<void>(dists.getListInfo(full.get(), line, 1, 2, err));
    // Without a rink its column stays blank, and without a description all 39 places are spaces.
    // This line mode has five characters of marks.
    EXPECT_EQ(std::string(line), "  2 10000     11-10-2026 " + std::string(39, ' ') + " +   ");
    // Line mode 5 gives an empty line and no error.
    EXPECT_FALSE(dists.getListInfo(full.get(), line, 0, 5, err));
    EXPECT_STREQ(line, "");

    // Without the rink join the code shows question marks, and the marks stay blank.
    std::unique_ptr<TovoResultSet> plain(list(1));
    // err tells.
    static_cast<void>(dists.getListInfo(plain.get(), line, 0, 2, err));
    EXPECT_EQ(std::string(line), "  1   500  ?? 10-10-2026 500 m" + std::string(34, ' ') + "     ");
    // A line made from a handle alone has no joined rink either, so it shows the same question
    // marks.
    ASSERT_FALSE(dists.getListInfoFromHandle(d1.data(), line, 0, err));
    EXPECT_STREQ(line, "  1   500  ?? 10-10-2026 500 m");

    // Mode 1 with handles lists those distances, of any competition; a handle that is no
    // record ID names none.
    std::string otherCompetition = newCompetition("X", 0, "");
    std::string foreign = add(distance(0), otherCompetition);
    // Handles are passed as one block with a slot of TOVO_HANDLE_SIZE for each, which is why the
    // address of the first and a count are enough.
    char handles[4][TOVO_HANDLE_SIZE] = {};
    std::strcpy(handles[0], d2.c_str());
    std::strcpy(handles[1], foreign.c_str());
    // Put into the statement as it stands, this text would match all four distances. The count of
    // 2 shows that it was left out.
    std::strcpy(handles[2], "1) OR (1=1");
    TovoResultSet* set = nullptr;
    int count = 0;
    // err tells.
    static_cast<void>(dists.getList(&set, count, nullptr, 1, err, handles[0], 3));
    EXPECT_EQ(err, 0);
    ASSERT_EQ(count, 2);
    // The foreign distance was made last and given second, yet comes first. Its number 0 is lower
    // than the 2 of the other.
    EXPECT_EQ(set->getFieldText(0, fc::cdsID), foreign);
    EXPECT_EQ(set->getFieldText(1, fc::cdsID), d2);
    dists.destroyDistanceResultSet(set);

    // The starters, most frequent first, their counts under the name the callers read; the
    // competition's top starter.
    std::unique_ptr<TovoResultSet> starters(list(2));
    ASSERT_EQ(starters->getRowCount(), 2);
    auto counted = [](TovoResultSet* s, int row, int field) {
        return s->getFieldText(row, field) + "|" + std::to_string(s->getIntFieldByName(row, "hits"));
    };
    EXPECT_EQ(counted(starters.get(), 0, fc::cdsStarter), "Jan|2");
    EXPECT_EQ(counted(starters.get(), 1, fc::cdsStarter), "Piet|1");
    // In line mode 3 the line is just the name, without number, date or count.
    EXPECT_FALSE(dists.getListInfo(starters.get(), line, 1, 3, err));
    EXPECT_STREQ(line, "Piet");
    char name[TOVO_OFFICIAL_NAME_SIZE];
    EXPECT_FALSE(base.control.competition->getTopStarter(name, competition.data(), err));
    EXPECT_STREQ(name, "Jan");
    // No distance has a referee yet. That is an empty name and no error.
    EXPECT_FALSE(base.control.competition->getTopReferee(name, competition.data(), err));
    EXPECT_STREQ(name, "");
    // The referees likewise.
    db.exec("UPDATE tbllbcompdistances SET cdsReferee = 'Kees' WHERE cdsID = " + d2);
    std::unique_ptr<TovoResultSet> referees(list(3));
    ASSERT_EQ(referees->getRowCount(), 1);
    EXPECT_EQ(counted(referees.get(), 0, fc::cdsReferee), "Kees|1");

    // An empty competition handle and an unknown mode give empty lists without an error.
    char empty[] = "";
    // err tells.
    static_cast<void>(dists.getList(&set, count, 0, err, empty, nullptr));
    // Even an empty list comes with a result set that has to be destroyed.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(err, 0);
    dists.destroyDistanceResultSet(set);
    std::unique_ptr<TovoResultSet> none(list(7));
    EXPECT_EQ(none->getRowCount(), 0);
}

TEST_F(DistanceTest, RenumberingAndItsCollisions)
{
    // Starting from 1, 2, 3, the second case would give 2 the number 1, which the untouched first
    // distance holds. The third, with step 0, would give all of them 5. The fourth finds no number
    // from 4 up and succeeds without a change. In the last, 2 becomes 3 while 3 becomes 4: a
    // number held by a distance that moves as well is no collision.
    struct Case {
        int from, start, step;
        Numbers expected;
        int err;
    } cases[] = {
        {1, 10, 10, {"10", "20", "30"}, 0},
        {2, 1, 1, {"1", "2", "3"}, TOVO_ERR_RENUMBER_COLLISION},
        {1, 5, 0, {"1", "2", "3"}, TOVO_ERR_RENUMBER_COLLISION},
        {4, 1, 1, {"1", "2", "3"}, 0},
        {2, 3, 1, {"1", "3", "4"}, 0},
    };
    for (const Case& c : cases) {
        // Each case needs the numbers 1 to 3 again, since a successful renumbering has changed
        // them.
        db.exec("DELETE FROM tbllbcompdistances");
        for (int n = 1; n <= 3; ++n) add(distance(n));
        int err = -1;
        EXPECT_EQ(dists.renumber(competition.data(), c.from, c.start, c.step, err), c.err != 0) << c.from;
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(numbers(), c.expected) << c.from << " " << c.start << " " << c.step;
    }

    // An update refused part-way: its error is kept and the numbers written before are undone.
    db.exec("CREATE TRIGGER refuse_twenty BEFORE UPDATE ON tbllbcompdistances FOR EACH ROW "
            "IF NEW.cdsDistanceNumber = 20 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no'; END IF");
    int err = -1;
    // The rows are those the last case left, numbered 1, 3 and 4. They should become 10, 20 and
    // 30; the trigger refuses 20, and the 10 has to be taken back.
    EXPECT_TRUE(dists.renumber(competition.data(), 1, 10, 10, err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(numbers(), (Numbers{"1", "3", "4"}));
}

TEST_F(DistanceTest, InsertingAndMoving)
{
    for (int n = 1; n <= 3; ++n) add(distance(n));
    TovoResultSet* set = list();
    int count = 0, index = -1, err = -1;
    DistanceDataRec rec = distance(2, 1000);
    // Number 2 is taken, so the old 2 and 3 move up to 3 and 4 and the new distance gets 2. The
    // set is passed by address because afterwards it must hold the new row, and index then names
    // that row.
    ASSERT_FALSE(dists.insertNewRecord(&set, count, index, competition.data(), &rec, 0, err));
    EXPECT_EQ(numbers(), (Numbers{"1", "3", "4", "2"}));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(set->getIntField(index, fc::cdsDistance), 1000);
    // Number 9 is free, so nothing shifts and the gap from 5 to 8 remains.
    rec = distance(9);
    ASSERT_FALSE(dists.insertNewRecord(&set, count, index, competition.data(), &rec, 0, err));
    EXPECT_EQ(numbers(), (Numbers{"1", "3", "4", "2", "9"}));
    dists.destroyDistanceResultSet(set);

    // Numbers 1 to 5: the distance numbered 2 to the place of 4, and back.
    db.exec("DELETE FROM tbllbcompdistances");
    for (int n = 1; n <= 5; ++n) add(distance(n));
    set = list();
    // The indexes are rows, counted from 0, and not distance numbers. Row 1 holds number 2 and row
    // 3 holds number 4: 2 becomes 4, while 3 and 4 drop to 2 and 3.
    ASSERT_FALSE(dists.moveNoOfSelIndexTo(&set, 1, 3, competition.data(), err));
    EXPECT_EQ(numbers(), (Numbers{"1", "4", "2", "3", "5"}));
    // This relies on the set having been read again by the move before. From a stale list, row 3
    // would still be the distance made fourth.
    ASSERT_FALSE(dists.moveNoOfSelIndexTo(&set, 3, 1, competition.data(), err));   // the one now numbered 4
    EXPECT_EQ(numbers(), (Numbers{"1", "2", "3", "4", "5"}));
    // Five distances fill rows 0 to 4, so row 5 does not exist.
    EXPECT_TRUE(dists.moveNoOfSelIndexTo(&set, 0, 5, competition.data(), err));
    EXPECT_EQ(err, TOVO_ERR_DISTANCE_NOT_FOUND);
    dists.destroyDistanceResultSet(set);

    // A row moved onto itself keeps its number; others sharing it drop by one.
    db.exec("DELETE FROM tbllbcompdistances");
    for (int n : {1, 2, 2, 3}) add(distance(n));
    set = list();
    // Two distances share number 2, so the number cannot tell them apart. The ID of the chosen row
    // is noted before the move.
    std::string moved = set->getFieldText(1, fc::cdsID);
    ASSERT_FALSE(dists.moveNoOfSelIndexTo(&set, 1, 1, competition.data(), err));
    EXPECT_EQ(db.scalar("SELECT cdsDistanceNumber FROM tbllbcompdistances WHERE cdsID = " + moved), "2");
    // The other 2 has become 1 and now shares that number with the first distance, which the
    // checks below make use of.
    EXPECT_EQ(db.rows("SELECT cdsDistanceNumber FROM tbllbcompdistances ORDER BY cdsDistanceNumber"),
              (Numbers{"1", "1", "2", "3"}));
    dists.destroyDistanceResultSet(set);

    // A number used twice.
    char handle[TOVO_HANDLE_SIZE];
    // False comes back both for a number used twice and for one not used. Only err separates them:
    // an error for the double, 0 for the unused.
    EXPECT_FALSE(dists.nrExists(competition.data(), 1, err));
    EXPECT_EQ(err, TOVO_ERR_DISTANCE_NOT_UNIQUE);
    EXPECT_TRUE(dists.nrExists(competition.data(), 3, err));
    EXPECT_FALSE(dists.nrExists(competition.data(), 8, err));
    EXPECT_EQ(err, 0);
    // Looking up the handle of an unused number is an error, whereas asking whether that number
    // exists is not.
    EXPECT_TRUE(dists.getHandleFromDistanceNr(handle, competition.data(), 8, err));
    EXPECT_EQ(err, TOVO_ERR_DISTANCE_NOT_FOUND);
}

TEST_F(DistanceTest, PairOffsetsAndTheContinuingPairNumber)
{
    std::string d1 = add(distance(1, 500, 0, 1));
    std::string d2 = add(distance(2, 500, 0, 13));
    std::string d3 = add(distance(3, 500, 0, 5));
    add(distance(4, 500, 0, -5));
    for (int pair = 1; pair <= 12; ++pair) heat(d1, pair, 0);
    for (int pair = 1; pair <= 4; ++pair) heat(d3, pair, 1);

    std::unique_ptr<TovoResultSet> set(list());
    int err = -1;
    // The first row has nothing before it and starts at 1. The others fit the offset of the row
    // before plus its heats with time profile 0: 1 + 12 = 13, 13 + 0 = 13 and 5 + 0 = 5. The four
    // heats of the third distance have profile 1 and add nothing.
    const int expected[] = {1, 13, 13, 5};
    for (int row = 0; row < 4; ++row) EXPECT_EQ(dists.firstContinuingPairNr(set.get(), row, err), expected[row]) << row;

    char unknown[] = "4711";
    std::string d4 = set->getFieldText(3, fc::cdsID);
    // The stored offset is -5, but reading gives at least 1. An unknown handle also gives 1, so
    // this call cannot show that a distance is missing.
    EXPECT_EQ(dists.getPairOffsetFromHandle(d4.data()), 1);
    EXPECT_EQ(dists.getPairOffsetFromHandle(unknown), 1);
    // Writing 0 is accepted; it is the read that lifts it to 1.
    ASSERT_FALSE(dists.modifyPairNrOffset(d4.data(), 0, err));
    EXPECT_EQ(dists.getPairOffsetFromHandle(d4.data()), 1);

    int races = -1, timed = -1;
    // Row 2 is the third distance. All four of its heats have time profile 1, and all count as
    // timed.
    ASSERT_FALSE(dists.getRitStatistics(set.get(), 2, &races, &timed, err));
    EXPECT_EQ(races, 4);
    EXPECT_EQ(timed, 4);

    // Deleting a distance takes its heats along, timed ones too.
    ASSERT_FALSE(dists.deleteRecord(set.get(), 2, err));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbllbcompritten WHERE crtDistanceID = " + d3), "0");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbllbcompritten"), "12");
    // Unlike the single delete, this leaves the heats alone: the 12 of the first distance are
    // still there.
    ASSERT_FALSE(dists.deleteAllRecords(competition.data(), err));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbllbcompritten"), "12");
}

TEST_F(DistanceTest, IdListCodesKeepToTheirBuffers)
{
    std::string d[3];
    for (int n = 0; n < 3; ++n) d[n] = add(distance(n + 1, 500 * (n + 1)));
    std::unique_ptr<TovoResultSet> set(list());
    bool ticks[3] = {true, false, true};
    char code[256];
    int err = -1;
    ASSERT_FALSE(dists.encodeSelIDs(set.get(), ticks, code, sizeof code, err));
    // The array starts as the opposite of the ticks, so the decoding has to both set and clear
    // entries to pass.
    bool back[3] = {false, true, false};
    ASSERT_FALSE(dists.decodeSelIDs(set.get(), back, code, sizeof code, err));
    EXPECT_TRUE(back[0] && !back[1] && back[2]);
    char tiny[4];
    EXPECT_TRUE(dists.encodeSelIDs(set.get(), ticks, tiny, sizeof tiny, err));
    EXPECT_EQ(err, TOVO_ERR_CODE_NO_ROOM);

    // The position of a distance in a code; corrupted codes.
    long long ids[3];
    for (int n = 0; n < 3; ++n) ids[n] = std::stoll(d[n]);
    // From here on the code holds all three IDs, which the capacity checks further down need.
    ASSERT_FALSE(dists.encodeSelIDs(ids, 3, code, sizeof code, err));
    int index = -1;
    // Here true means found and not failed, and the index counts from 0.
    EXPECT_TRUE(dists.decodeFoundDistInSelIDs(&index, code, d[2].data(), err));
    EXPECT_EQ(index, 2);
    // "12x" is no distance, not distance 12: found nowhere, where "12" is found.
    long long twelve[] = {ids[0], 12};
    char twelveCode[64];
    ASSERT_FALSE(dists.encodeSelIDs(twelve, 2, twelveCode, sizeof twelveCode, err));
    char twelveX[] = "12x", twelvePlain[] = "12";
    EXPECT_FALSE(dists.decodeFoundDistInSelIDs(&index, twelveCode, twelveX, err));
    EXPECT_EQ(index, -1);
    // Not being in the code is a normal answer: index -1 with err 0. A malformed code gives the
    // same index but an error.
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(dists.decodeFoundDistInSelIDs(&index, twelveCode, twelvePlain, err));
    EXPECT_EQ(index, 1);
    char deadParse[] = "!! \x01", illegal[] = "!\xc0";
    EXPECT_FALSE(dists.decodeFoundDistInSelIDs(&index, deadParse, d[2].data(), err));
    EXPECT_EQ(err, TOVO_ERR_CODE_MALFORMED);
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(dists.decodeFoundDistInSelIDs(&index, illegal, d[2].data(), err));
    EXPECT_EQ(err, TOVO_ERR_CODE_MALFORMED);
    // Both corrupted codes end in the same error number, so only the log shows that each was
    // stopped for its own reason.
    std::string log = tovotest::readFile(root.path() + "/logs/TovoCore.log");
    EXPECT_NE(log.find("Bad decode, dead parse or 0 ID, corrupted code string, aborting decode"), std::string::npos);
    EXPECT_NE(log.find("Bad decode, illegal character, corrupted code string, aborting decode"), std::string::npos);

    // Arrays get their capacity.
    long long two[2];
    int count = 0;
    // Three IDs meet room for two: the array is filled as far as it goes, count says how many were
    // written, and the call still fails.
    EXPECT_TRUE(dists.decodeSelIDs(two, count, code, 2, err));
    EXPECT_EQ(err, TOVO_ERR_CODE_NO_ROOM);
    EXPECT_EQ(count, 2);
    DistanceDataRecShort shortList[1];
    // Rows 0 and 2 are ticked but there is room for one, so only the 500 m of row 0 arrives.
    EXPECT_TRUE(dists.getSelectedRecords(shortList, count, set.get(), ticks, err, 1));
    EXPECT_EQ(err, TOVO_ERR_CODE_NO_ROOM);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(shortList[0].distance, 500);
    char handles[2][TOVO_HANDLE_SIZE];
    EXPECT_TRUE(dists.getCompetitionHandles(competition.data(), handles[0], count, err, 2));
    EXPECT_EQ(count, 2);

    // The highest number among handles; handles that are no record ID name nothing.
    char some[3][TOVO_HANDLE_SIZE] = {};
    std::strcpy(some[0], d[0].c_str());
    std::strcpy(some[1], "0) OR (1=1");
    std::strcpy(some[2], d[1].c_str());
    // The handles name the distances 1 and 2. An answer of 3 would mean that the text between them
    // had matched the whole table.
    EXPECT_EQ(dists.getLastDistance(some[0], 3, err), 2);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(dists.getLastDistance(some[1], 1, err), 0);
    EXPECT_EQ(err, 0);
}

TEST_F(DistanceTest, AdaptingCopyShiftsByCalendarDays)
{
    // The source has neither start date nor rink, so what the copies show of those must come from
    // the target and from the dates of the distances.
    std::string templ = newCompetition("TPL", 0, "");
    DistanceDataRec first = distance(1, 500, day(2026, 3, 1), 1);
    std::strcpy(first.cdsStarter, "Jan");
    std::strcpy(first.cdsDescription, "first");
    first.cdsStartTime = 600;
    first.cdsQuartet = true;
    first.cdsReferenceDistance = 500;
    std::string s1 = add(first, templ);
    std::string s2 = add(distance(2, 1000, day(2026, 3, 2), 7), templ);

    long long* fresh = nullptr;
    long long* old = nullptr;
    int count = -1, err = -1;
    // The two arrays are allocated by the call and belong to the caller. They run in parallel:
    // old[i] is the ID of the source distance and fresh[i] that of its copy.
    ASSERT_FALSE(dists.duplicateToNewID(templ.data(), base.control.clientSession, competition.data(), &fresh, &old,
                                        count, true, err));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(old[0], std::stoll(s1));
    EXPECT_EQ(old[1], std::stoll(s2));
    // The first date, 1 March, lands on the target's start of 10 October, and 2 March one day
    // later on the 11th. The rink comes from the target. Length, description, quartet and pair
    // offset are kept, while starter, start time and reference distance are emptied.
    EXPECT_EQ(db.rows("SELECT cdsID, cdsDistanceNumber, cdsDistance, cdsDate, cdsIcerinkID, cdsDescription, "
                      "cdsQuartet, cdsPairnumberOffset, cdsStarter, cdsStartTime, cdsReferenceDistance FROM "
                      "tbllbcompdistances WHERE cdsCompetitionID = " + competition + " ORDER BY cdsDistanceNumber"),
              (Numbers{std::to_string(fresh[0]) + "|1|500|" + std::to_string(day(2026, 10, 10)) + "|9003|first|1|1||0|0",
                       std::to_string(fresh[1]) + "|2|1000|" + std::to_string(day(2026, 10, 11)) + "|9003||0|7||0|0"}));
    delete[] fresh;
    delete[] old;

    // Across the end of a 30-day month: 31 January and 1 February onto 30 September.
    std::string winter = newCompetition("W", 0, "");
    // The two dates are one day apart across a month's end and must stay so across another: 30
    // September and 1 October.
    add(distance(1, 500, day(2026, 1, 31)), winter);
    add(distance(2, 500, day(2026, 2, 1)), winter);
    std::string autumn = newCompetition("AU", day(2026, 9, 30), "");
    ASSERT_FALSE(dists.duplicateToNewID(winter.data(), base.control.clientSession, autumn.data(), &fresh, &old,
                                        count, true, err));
    delete[] fresh;
    delete[] old;
    EXPECT_EQ(db.rows("SELECT cdsDate FROM tbllbcompdistances WHERE cdsCompetitionID = " + autumn +
                      " ORDER BY cdsDistanceNumber"),
              (Numbers{std::to_string(day(2026, 9, 30)), std::to_string(day(2026, 10, 1))}));

    // A competition without distances allocates nothing; a copy that fails part-way leaves none.
    std::string none = newCompetition("NONE", 0, "");
    // The arrays were just deleted, so the pointers are cleared before being checked again. The -1
    // in count shows below that a source without distances does not even write the count.
    fresh = old = nullptr;
    count = -1;
    ASSERT_FALSE(dists.duplicateToNewID(none.data(), base.control.clientSession, autumn.data(), &fresh, &old, count,
                                        false, err));
    EXPECT_EQ(count, -1);
    EXPECT_EQ(fresh, nullptr);
    std::string target = newCompetition("T", 0, "");
    // The template has the numbers 1 and 2, so the first copy goes in and the second is refused.
    // The first must then disappear again, and no array is handed out.
    db.exec("CREATE TRIGGER refuse_second BEFORE INSERT ON tbllbcompdistances FOR EACH ROW "
            "IF NEW.cdsDistanceNumber = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no'; END IF");
    EXPECT_TRUE(dists.duplicateToNewID(templ.data(), base.control.clientSession, target.data(), &fresh, &old, count,
                                       false, err));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(fresh, nullptr);
    EXPECT_EQ(numbers(target), Numbers{});
    EXPECT_NE(tovotest::readFile(root.path() + "/logs/TovoCore.log").find("Bad duplicate: Create distance record failed."),
              std::string::npos);
}

TEST_F(DistanceTest, ExportAndTakeOverFromTheTwin)
{
    // A competition without distances: the column names and no rows.
    std::string section = base.sectionIntoTemp(TBL_COMPDISTANCES, "tbllbcompdistances", [&](void* file, int& e) {
        return dists.writeToFile(competition.data(), file, e);
    });
    // There are two line ends in all, so no line of data follows the column names.
    EXPECT_EQ(std::count(section.begin(), section.end(), '\n'), 2);
    EXPECT_NE(section.find("cdsID\tcdsCompetitionID\t"), std::string::npos);

    DistanceDataRec rec = distance(1, 500, day(2026, 10, 10));
    // Columns are separated by tabs, so a tab inside a text must survive both writing and reading
    // without splitting the field.
    std::strcpy(rec.cdsDescription, "tab\there");
    std::string d1 = add(rec);
    add(distance(2, 1000));
    std::string other = newCompetition("O", 0, "");
    add(distance(1), other);
    base.sectionIntoTemp(TBL_COMPDISTANCES, "tbllbcompdistances", [&](void* file, int& e) {
        return dists.writeToFile(competition.data(), file, e);
    });
    // The IDs are part of the picture, so the takeover has to bring back the same records and not
    // merely equal ones under new IDs.
    std::string before = db.scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', cdsID, cdsDistanceNumber, cdsDescription) "
                                   "ORDER BY cdsID) FROM tbllbcompdistances WHERE cdsCompetitionID = " + competition);
    // The rows must go first, because the takeover refuses a distance that is already there, as
    // the last step shows.
    db.exec("DELETE FROM tbllbcompdistances WHERE cdsCompetitionID = " + competition);
    int err = -1;
    ASSERT_FALSE(dists.duplicateFromTemp(competition.data(), base.temp.get(), err)) << err;
    EXPECT_EQ(db.scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', cdsID, cdsDistanceNumber, cdsDescription) ORDER BY cdsID) "
                        "FROM tbllbcompdistances WHERE cdsCompetitionID = " + competition),
              before);

    // A distance that is there already: nothing is taken over.
    db.exec("DELETE FROM tbllbcompdistances WHERE cdsID <> " + d1 + " AND cdsCompetitionID = " + competition);
    EXPECT_TRUE(dists.duplicateFromTemp(competition.data(), base.temp.get(), err));
    EXPECT_EQ(numbers(), Numbers{"1"});
}

TEST_F(DistanceTest, PointsTableOfTheDistanceOrItsCompetition)
{
    // Both tables are meant for three places. The first has three values and the second only two,
    // one of them negative.
    db.exec("INSERT INTO tbllbcompqvpoints (qvpID, qvpCompetitionID, qvpPointsStr, qvpTableSize) VALUES "
            "(71, " + competition + ", '10,8,6', 3), (72, " + competition + ", '5,-3', 3)");
    db.exec("UPDATE tbllbcompetitions SET cmpQVPointsSchemeID = 71");
    // This distance has scheme "0", so it falls back on the table of its competition, while the
    // other names its own.
    std::string own = add(distance(1));
    DistanceDataRec rec = distance(2);
    std::strcpy(rec.cdsQVPointsSchemeID, "72");
    std::string other = add(rec);
    int points[TOVO_MAX_POINTS_PLACES] = {};
    int count = -1, err = -1;
    ASSERT_FALSE(dists.getPointsTableFromHandle(own.data(), points, count, 0, err));
    EXPECT_EQ(count, 3);
    // One figure checks three values: 10 * 100 + 8 * 10 + 6 = 1086.
    EXPECT_EQ(points[0] * 100 + points[1] * 10 + points[2], 1086);
    EXPECT_TRUE(dists.getPointsTableFromHandle(other.data(), points, count, 0, err));
    EXPECT_EQ(err, TOVO_ERR_POINTS_TABLE_SHORT);
    // Despite the error, count tells how many places the short table filled.
    EXPECT_EQ(count, 2);
    char unknown[] = "4711";
    EXPECT_TRUE(dists.getPointsTableFromHandle(unknown, points, count, 0, err));
    EXPECT_EQ(err, TOVO_ERR_POINTS_TABLE_NOT_FOUND);
    EXPECT_EQ(count, 0);
}

} // namespace

TEST_F(DistanceTest, ChosenDistancesReadInOneStatementHoweverMany)
{
    std::vector<std::string> made = {add(distance(1)), add(distance(2)), add(distance(3, 1000))};
    // Beside the distances chosen, IDs of none: 16 digits each, 3,000 of them fill far more than
    // a statement's room.
    struct Case {
        const char* name;
        int unknown;
    };
    for (const Case& c : {Case{"a few", 2}, Case{"more than a statement holds", 3000}}) {
        SCOPED_TRACE(c.name);
        // The third distance is given before the first and the second is left out. The result must
        // come back as 1 and 3, whatever the order of the handles.
        std::vector<std::string> chosen = {made[2], made[0]};
        // These IDs lie far above those of the distances just made, so none of them can match by
        // chance.
        for (int i = 0; i < c.unknown; ++i) chosen.push_back(std::to_string(9000000000000000LL + i));
        // One zeroed block with a slot per handle: handle i begins at i * TOVO_HANDLE_SIZE, and
        // the rest of its slot stays zero.
        std::vector<char> handles(chosen.size() * TOVO_HANDLE_SIZE, 0);
        for (size_t i = 0; i < chosen.size(); ++i) std::strcpy(&handles[i * TOVO_HANDLE_SIZE], chosen[i].c_str());
        TovoResultSet* set = nullptr;
        int count = 0, err = -1;
        EXPECT_FALSE(dists.getList(&set, count, nullptr, 1, err, handles.data(), int(chosen.size())));
        EXPECT_EQ(err, 0);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(set->getFieldText(0, fc::cdsID), made[0]);
        EXPECT_EQ(set->getFieldText(1, fc::cdsID), made[2]);
        dists.destroyDistanceResultSet(set);
        // The highest number among the chosen is 3, in both cases. The unknown IDs neither add to
        // it nor cause an error, however many there are.
        EXPECT_EQ(dists.getLastDistance(handles.data(), int(chosen.size()), err), 3);
        EXPECT_EQ(err, 0);
    }
}
