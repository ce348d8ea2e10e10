// The season-time index: its seven groups, its scope of rebuild, its display lines and the
// look-ups and list markers that read it.
#include "MiddleLayer/masterdata/SeasonTimesTest.h"
#include "masterdata/TovoPersonSessionControl.h"

#include <memory>
#include <utility>

namespace {

class SeasonTimeIndexTest : public SeasonTimesTest {
protected:
    SeasonTimeIndexTest() : SeasonTimesTest("seasontimeindex") {}

    void SetUp() override
    {
        SeasonTimesTest::SetUp();
        home = rink("HV");
        national = rink("TH");
        national2 = rink("AL");
        foreign = rink("IN", "99", 2);
        noCountry = rink("XX", "0");
    }

    // P1 on 500 m: a time of every kind, with the season's borders and times no group takes.
    void personWithEveryKindOfTime()
    {
        p1 = person("AB12345", home);
        named("a", addTime(p1, 500, 37500, FIRST_DAY + 10, foreign));      // foreign, season best
        named("b", addTime(p1, 500, 38000, LAST_DAY, national));           // 30 June: still this season
        named("c", addTime(p1, 500, 38100, FIRST_DAY, home));              // 1 July: home rink
        named("d", addTime(p1, 500, 38200, FIRST_DAY + 40, national2));
        named("e", addTime(p1, 500, 38300, FIRST_DAY + 50, national));     // a fourth national time
        named("f", addTime(p1, 500, 39000, NEXT_SEASON, national));        // 1 July next year: no season
        named("g", addTime(p1, 500, 36900, LAST_SEASON, home));            // 30 June before: the PB only
        std::string gone = addTime(p1, 500, 35000, FIRST_DAY + 5, home);
        int err = -1;
        ASSERT_FALSE(times->deleteRecord(gone.data(), err, TOVO_DELETE_SOFT));
        addTime(p1, 500, 0, FIRST_DAY + 5, home);                          // no time
        addTime(p1, 0, 30000, FIRST_DAY + 5, home);                        // no distance
        named("old", addTime(p1, 1000, 80000, LAST_SEASON - 400, national));
    }

    std::string home, national, national2, foreign, noCountry, p1;
};

TEST_F(SeasonTimeIndexTest, GroupsHoldTheChosenTimesOfEachPersonAndDistance)
{
    personWithEveryKindOfTime();
    // No home rink: the home-track group stays empty; without a rink or on a rink of no
    // country a time is foreign.
    std::string p2 = person("CD00001");
    named("n", addTime(p2, 500, 41000, FIRST_DAY + 1, home));
    named("x", addTime(p2, 500, 40000, FIRST_DAY + 2, ""));
    named("y", addTime(p2, 1500, 120000, FIRST_DAY + 2, noCountry));
    std::string p3 = person("EF00002", home, true);
    addTime(p3, 500, 40000, FIRST_DAY + 1, home);
    rebuild();

    EXPECT_EQ(groupIds(p1, 500), "g b c d a c a");
    EXPECT_EQ(groupIds(p1, 1000), "old - - - - - -");
    EXPECT_EQ(groupIds(p2, 500), "x n - - x - x");
    EXPECT_EQ(groupIds(p2, 1500), "y - - - y - y");
    EXPECT_EQ(groupIds(p3, 500), "none");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblseasontimes_index"), "4");
    // A group keeps time, timing mode, date, the rink's code and the lap times.
    EXPECT_EQ(db.rows("SELECT sti_owntrackTime, sti_owntrackEtmode, sti_owntrackDate, sti_owntrackTrack "
                      "FROM tblseasontimes_index WHERE stiPersonID = " + p1 + " AND stiDistance = 500"),
              (std::vector<std::string>{"38100|0|" + std::to_string(FIRST_DAY) + "|HV"}));
}

TEST_F(SeasonTimeIndexTest, RebuildsTouchOnlyTheirScope)
{
    personWithEveryKindOfTime();
    std::string p2 = person("CD00001", home);
    std::string t = addTime(p2, 500, 41000, FIRST_DAY + 1, home);
    addTime(p2, 1000, 81000, FIRST_DAY + 1, home);
    rebuild();
    // A stale row of another distance survives a rebuild of one distance for everybody.
    db.exec("UPDATE tblseasontimes_index SET sti_PBtime = 1 WHERE stiDistance = 1000");
    db.exec("DELETE FROM tblseasontimes WHERE sstID = " + t);
    int err = -1;
    ASSERT_FALSE(times->createIndex(err, nullptr, nullptr, 500)) << err;
    EXPECT_EQ(groupIds(p2, 500), "none");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblseasontimes_index WHERE sti_PBtime = 1"), "2");
    EXPECT_EQ(groupIds(p1, 500), "g b c d a c a");

    // A person's rebuild of distance 0 covers all the person's distances, nobody else's.
    ASSERT_FALSE(times->createIndex(err, nullptr, p1.data(), 0)) << err;
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblseasontimes_index WHERE sti_PBtime = 1"), "1");
}

TEST_F(SeasonTimeIndexTest, ARebuildWhoseRowsAreRefusedFailsAndKeepsTheIndexThatWasThere)
{
    personWithEveryKindOfTime();
    rebuild();
    db.exec("CREATE TRIGGER refuse_index BEFORE INSERT ON tblseasontimes_index FOR EACH ROW "
            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    int err = 0;
    EXPECT_TRUE(times->createIndex(err, nullptr, nullptr, 0));
    EXPECT_NE(err, 0);
    EXPECT_TRUE(times->createIndex(err, nullptr, p1.data(), 0));
    EXPECT_NE(err, 0);
    db.exec("DROP TRIGGER refuse_index");
    EXPECT_EQ(groupIds(p1, 500), "g b c d a c a");
    EXPECT_EQ(groupIds(p1, 1000), "old - - - - - -");
}

TEST_F(SeasonTimeIndexTest, ChangesRebuildTheRowsTheyTouch)
{
    std::string p = person("AB12345", home);
    std::string fast = named("fast", addTime(p, 500, 38000, FIRST_DAY + 1, home));
    named("slow", addTime(p, 500, 39000, FIRST_DAY + 2, home));
    rebuild();
    ASSERT_EQ(groupIds(p, 500), "fast fast slow - - fast fast");

    // Moving the fastest time to 1000 m leaves no stale 500 m row behind.
    SeasonTimeDataRec moved = record(p, 1000, 78000, FIRST_DAY + 1, home);
    int err = -1;
    ASSERT_FALSE(times->modifyRecord(fast.data(), &moved, 0, err, true)) << err;
    EXPECT_EQ(groupIds(p, 500), "slow slow - - - slow slow");
    EXPECT_EQ(groupIds(p, 1000), "fast fast - - - fast fast");

    // A create and a delete with reindex rebuild their person and distance.
    SeasonTimeDataRec r = record(p, 500, 37000, FIRST_DAY + 3, foreign);
    char handle[TOVO_HANDLE_SIZE] = {};
    ASSERT_FALSE(times->createNewRecord(handle, &r, p.data(), 0, err, true)) << err;
    named("new", handle);
    EXPECT_EQ(groupIds(p, 500), "new slow - - new slow new");
    TovoResultSet* set = nullptr;
    int count = 0;
    ASSERT_FALSE(times->getList(&set, count, 0, err, p.data(), none));
    std::unique_ptr<TovoResultSet> list(set);
    int row = times->getIndexOfHandle(set, handle, err);   // the base class: no search
    EXPECT_EQ(row, -1);
    for (row = 0; row < count && set->getFieldText(row, fc::sstID) != handle; ++row) {}
    ASSERT_FALSE(times->deleteRecord(set, row, err, true)) << err;
    EXPECT_EQ(groupIds(p, 500), "slow slow - - - slow slow");
}

TEST_F(SeasonTimeIndexTest, WhatTheRowsShowIsRebuiltWhenItChanges)
{
    std::string p = person("AB12345", home);
    named("h", addTime(p, 500, 38000, FIRST_DAY + 1, home));
    std::string n = named("n", addTime(p, 500, 39000, FIRST_DAY + 2, national));
    rebuild();
    ASSERT_EQ(groupIds(p, 500), "h h n - - h h");
    int err = -1;

    // The person moves to the other rink: the home-track group follows.
    bindTo(*owner->person, session.get(), config.get());
    PersonDataRec moved{};
    ASSERT_FALSE(owner->person->getRecordFromHandle(&moved, p.data(), 2, err)) << err;
    std::strcpy(moved.prsIceRinkID, national.c_str());
    ASSERT_FALSE(owner->person->modifyRecord(p.data(), &moved, 0, err)) << err;
    EXPECT_EQ(groupIds(p, 500), "h h n - - n h");

    // The old home rink goes abroad: its times count as foreign.
    IcerinkDataRec abroad{};
    ASSERT_FALSE(owner->icerink->getRecordFromHandle(&abroad, home.data(), 0, err)) << err;
    std::strcpy(abroad.irkCountryID, "99");
    ASSERT_FALSE(owner->icerink->modifyRecord(home.data(), &abroad, 0, err)) << err;
    EXPECT_EQ(groupIds(p, 500), "h n - - h n h");

    // The same time stored twice: the check deletes the first and the groups take the other.
    named("twin", addTime(p, 500, 39000, FIRST_DAY + 2, national));
    rebuild();
    ASSERT_EQ(groupIds(p, 500), "h n twin - h n h");
    EXPECT_TRUE(times->checkForDoubleSeasonTimes(err, true));
    EXPECT_EQ(groupIds(p, 500), "h twin - - h twin h");
    bindTo(*owner->person, nullptr, nullptr);
}

TEST_F(SeasonTimeIndexTest, ProgressIsToldAtTheStartAndEveryTwoThousandRows)
{
    std::string p = person("AB12345", home);
    db.exec("INSERT INTO tblseasontimes (sstID, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime) "
            "SELECT seq, " + p + ", " + std::to_string(FIRST_DAY) + ", " + home + ", seq, 40000 FROM seq_1_to_4001");
    static std::vector<std::pair<std::string, int>> calls;
    calls.clear();
    auto progress = [](void* text, int percent) {
        calls.emplace_back(text ? static_cast<const char*>(text) : "", percent);
    };
    int err = -1;
    ASSERT_FALSE(times->createIndex(err, progress, nullptr, 0)) << err;
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, int>>{
                         {"UPDATING TIME INDEX", 0}, {"", 0}, {"", 49}, {"", 99}}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblseasontimes_index"), "4001");
}

TEST_F(SeasonTimeIndexTest, DisplayLinesOfTheGroups)
{
    std::string p = person("AB12345", home);
    addTime(p, 500, 38123, FIRST_DAY + 3, home, 3);          // hand timing, in hundredths with MT
    addTime(p, 1000, 76543, FIRST_DAY + 4, foreign, 2);      // shown to tenths, no marker
    rebuild();
    TovoResultSet* found = nullptr;
    int count = -1, err = -1;
    ASSERT_FALSE(times->getIndexedList(&found, count, err, p.data()));
    std::unique_ptr<TovoResultSet> set(found);
    ASSERT_EQ(count, 2);
    auto line = [&](int row, TIME_TYPE group, int mode) {
        char text[TOVO_SEASONTIME_LINE_SIZE] = "untouched";
        EXPECT_FALSE(times->getIndexedListInfo(set.get(), text, row, group, mode, err));
        return std::string(text);
    };
    EXPECT_EQ(line(0, TIME_PB, 0), "Personal Best       :      38.12   04-07-2006  HV  MT ");
    EXPECT_EQ(line(0, TIME_NATIONAL1, 1), "  500m       38.12   04-07-2006  HV  MT ");
    EXPECT_EQ(line(0, TIME_FOREIGN, 0), "foreign             :");
    EXPECT_EQ(line(0, TIME_FOREIGN, 1), "foreign             :");
    EXPECT_EQ(line(1, TIME_FOREIGN, 0), "foreign             :     1:16.5   05-07-2006  IN     ");
    EXPECT_EQ(line(1, TIME_PB, 2), "1000 meter");
    EXPECT_EQ(line(1, TIME_PB, 3), "untouched");

    // Labels and the unit word are copied: the caller's texts may go.
    std::vector<std::string> labels = {"PR", "s1", "s2", "s3", "buitenland", "thuis", "alle"};
    std::vector<char*> labelPointers;
    for (std::string& l : labels) labelPointers.push_back(l.data());
    std::vector<std::string> texts(TovoSeasonTimesSessionControl::TEXT_COUNT, "x");
    texts[0] = "meter!";
    std::vector<char*> textPointers;
    for (std::string& t : texts) textPointers.push_back(t.data());
    times->setupLingo(labelPointers.data(), textPointers.data());
    labels.assign(7, "gone");
    texts.assign(texts.size(), "gone");
    EXPECT_EQ(line(1, TIME_PB, 2), "1000 meter!");
    EXPECT_EQ(line(0, TIME_FOREIGN, 0), "buitenland          :");
    EXPECT_EQ(times->texts[1], "x");

    TovoSeasonTimesListSet other(nullptr);
    char text[TOVO_SEASONTIME_LINE_SIZE];
    EXPECT_TRUE(times->getIndexedListInfo(&other, text, 0, TIME_PB, 0, err));
    EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET);
}

TEST_F(SeasonTimeIndexTest, ListLinesCarryTheMarkersOfTheIndex)
{
    personWithEveryKindOfTime();
    addTime(p1, 1500, 118000, FIRST_DAY + 60, national, 2);
    rebuild();
    TovoResultSet* found = nullptr;
    int count = -1, err = -1;
    ASSERT_FALSE(times->getList(&found, count, 1, err, p1.data(), none));
    std::unique_ptr<TovoResultSet> set(found);
    std::vector<std::string> lines;
    for (int row = 0; row < count; ++row) {
        char line[TOVO_SEASONTIME_LINE_SIZE];
        ASSERT_FALSE(times->getListInfo(set.get(), line, row, 0, err));
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "    0m 06-07-2006      30.00  HV    .   .  .  .  .  .  .  ",
                         "  500m 01-07-2007      39.00  TH    .   .  .  .  .  .  .  ",
                         "  500m 30-06-2007      38.00  TH    .   S1 .  .  .  .  .  ",
                         "  500m 20-08-2006      38.30  TH    .   .  .  .  .  .  .  ",
                         "  500m 10-08-2006      38.20  AL    .   .  .  S3 .  .  .  ",
                         "  500m 11-07-2006      37.50  IN    .   .  .  .  FR .  .  ",
                         "  500m 06-07-2006             HV    .   .  .  .  .  .  .  ",
                         "  500m 01-07-2006      38.10  HV    .   .  S2 .  .  HR .  ",
                         "  500m 30-06-2006      36.90  HV    PB  .  .  .  .  .  .  ",
                         " 1000m 02-06-2005    1:20.00  TH    PB  .  .  .  .  .  .  ",
                         " 1500m 30-08-2006     1:58.0  TH    PB  S1 .  .  .  .  MT ",
                     }));
    // Without the index columns every marker shows its dot form.
    ASSERT_FALSE(times->getList(&found, count, 0, err, p1.data(), none));
    std::unique_ptr<TovoResultSet> plain(found);
    char line[TOVO_SEASONTIME_LINE_SIZE];
    ASSERT_FALSE(times->getListInfo(plain.get(), line, count - 1, 0, err));
    EXPECT_EQ(std::string(line), " 1500m 30-08-2006     1:58.0  TH    .   .  .  .  .  .  MT ");
}

TEST_F(SeasonTimeIndexTest, LookUpsReadTheIndexRow)
{
    personWithEveryKindOfTime();
    rebuild();
    SeasonTimeIndexedDataRec rec{};
    int err = -1;
    ASSERT_FALSE(times->getIndexedTime(&rec, p1.data(), 500, TIME_NATIONAL2, err));
    EXPECT_EQ(name(rec.sstID), "c");
    EXPECT_EQ(rec.sstFinalTime, 38100);
    EXPECT_STREQ(rec.irkIcerinkCode, "HV");

    // The drawing time: home rink when preferred, else the season best, else the PB.
    ASSERT_FALSE(times->getDrawingTime(&rec, p1.data(), 500, true, err));
    EXPECT_EQ(name(rec.sstID), "c");
    ASSERT_FALSE(times->getDrawingTime(&rec, p1.data(), 500, false, err));
    EXPECT_EQ(name(rec.sstID), "a");
    ASSERT_FALSE(times->getDrawingTime(&rec, p1.data(), 1000, true, err));
    EXPECT_EQ(name(rec.sstID), "old");

    // A PB of an earlier season and nothing this season: the season best is empty, no error.
    SeasonTimeIndexedDataRec pb{}, sb{};
    ASSERT_FALSE(times->getBestTime(&pb, &sb, p1.data(), 1000, err));
    EXPECT_EQ(pb.sstFinalTime, 80000);
    EXPECT_EQ(sb.sstFinalTime, 0);

    // Distance 0 reads every distance of the person: two rows are too many.
    EXPECT_TRUE(times->getIndexedTime(&rec, p1.data(), 0, TIME_PB, err));
    EXPECT_EQ(err, TOVO_ERR_SEASONTIME_INDEX_NOT_UNIQUE);
    EXPECT_EQ(rec.sstFinalTime, 0);

    // Without an index row: 1044; the drawing time leaves its record alone.
    std::string nobody = person("ZZ00001");
    rec.sstFinalTime = 12345;
    EXPECT_TRUE(times->getDrawingTime(&rec, nobody.data(), 500, false, err));
    EXPECT_EQ(err, TOVO_ERR_SEASONTIME_NOT_FOUND);
    EXPECT_EQ(rec.sstFinalTime, 12345);
    EXPECT_TRUE(times->getBestTime(&pb, &sb, nobody.data(), 500, err));
    EXPECT_EQ(err, TOVO_ERR_SEASONTIME_NOT_FOUND);
    EXPECT_EQ(pb.sstFinalTime, 0);
}

} // namespace
