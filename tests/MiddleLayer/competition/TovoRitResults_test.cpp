// Heat results into records and season times: the personal-best mark with the 80 % rule, the
// record marks (equal times, earlier distances, foreign skaters, "???"), the update of a
// distance's marks, and the transfer of a competition's times into the season times.
#include "competition/TovoRitSessionControl.h"

#include "LifeTestSupport.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using comptest::day;
using lifetest::CompetitionFill;
using lifetest::Rows;

namespace {

class RitResultsTest : public ::testing::Test {
protected:
    RitResultsTest()
    {
        base.db.exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (500), (1000)");
        competition = base.newCompetition("NK", day(2026, 10, 10), comptest::RINK_HEE);
        fill = std::make_unique<CompetitionFill>(base, competition, 50000);
        first500 = fill->distance(1, 500);
        first1000 = fill->distance(2, 1000);
        second500 = fill->distance(3, 500);
    }

    // A record time of the type (0 world, 1 national, 2 track) for men of every age.
    void record(int type, const char* code, int time, int distance = 500, const char* rink = "0")
    {
        base.db.exec("INSERT INTO tblallrecordtimes (recID, recDistance, recRecordType, recRecordCode, recGender, "
                     "recAgeFrom, recAgeTill, recFinalTime, recIcerinkID) VALUES (" + fill->id() + "," +
                     std::to_string(distance) + "," + std::to_string(type) + ",'" + code + "', 1, 0, 99," +
                     std::to_string(time) + "," + rink + ")");
    }
    // An indexed personal best of the person on the length.
    void seasonBest(const std::string& person, int distance, int time)
    {
        SeasonTimeDataRec rec{};
        heats.owner->seasonTimes->initNewDataRec(&rec);
        rec.sstDistance = distance;
        rec.sstFinalTime = time;
        rec.sstDate = day(2026, 9, 1);
        std::strcpy(rec.sstIcerinkID, comptest::RINK_HEE);
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        std::string p = person;
        ASSERT_FALSE(heats.owner->seasonTimes->createNewRecord(handle, &rec, p.data(), 0, err, true)) << err;
    }
    // The heat of the handle with its marks recomputed: "personalBest records", and the result.
    std::string marks(const std::string& heat, bool* failed = nullptr, int* err = nullptr)
    {
        RitDataRec rec{};
        int e = -1;
        std::string h = heat;
        EXPECT_FALSE(heats.getRecordFromHandle(&rec, h.data(), 0, e));
        bool f = heats.updateRecordFlags(&rec, h.data(), competition.data(), e);
        if (failed) *failed = f;
        if (err) *err = e;
        return std::to_string(rec.crtPersonalBest) + " " + rec.crtRecords;
    }
    std::string skater(const std::string& nationality = "37")
    {
        const int number = ++startNumber;
        return fill->competitor(number, fill->person("NL" + std::to_string(10000 + number), 1,
                                                     day(1995, 3, 3), nationality));
    }

    tovotest::TempRoot root;
    comptest::CompetitionDatabase base{root.path(), "results", DBROLE_CENTRAL, "0"};
    TovoRitSessionControl& heats = *base.control.heats;
    std::string competition, first500, first1000, second500;
    std::unique_ptr<CompetitionFill> fill;
    int startNumber = 0;
};

TEST_F(RitResultsTest, PersonalBestMarkAgainstTheIndexAndTheEarlierDistancesOfTheCompetition)
{
    // Without a valid time both marks go without any look-up.
    std::string c = skater();
    std::string untimed = fill->heat(second500, c, 1, 0, 0), invalid = fill->heat(second500, c, 2, 0, 40000);
    base.db.exec("UPDATE tbllbcompritten SET crtPersonalBest = 1, crtRecords = 'NR'");
    base.db.exec("UPDATE tbllbcompritten SET crtTimeValid = 3 WHERE crtID = " + invalid);
    EXPECT_EQ(marks(untimed), "0 ");
    EXPECT_EQ(marks(invalid), "0 ");

    struct Case {
        const char* name;
        int indexed;   // 0: no season time
        int earlier;   // time on the first 500 m, 0 none
        int time;      // time on the second 500 m
        const char* expected;
    };
    const Case cases[] = {
        {"no times anywhere", 0, 0, 45000, "1 "},
        {"equal to the indexed best", 40000, 0, 40000, "1 "},
        {"slower than the indexed best", 40000, 0, 40010, "0 "},
        {"faster earlier distance", 40000, 38000, 39000, "0 "},
        {"earlier distance within 80 %", 40000, 32001, 35000, "0 "},
        {"earlier distance at 80 % is ignored", 40000, 32000, 35000, "1 "},
        {"earlier distance without an index", 0, 39000, 39500, "0 "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string who = skater();
        std::string person = base.db.scalar("SELECT cptPersonID FROM tbllbcompetitors WHERE cptID = " + who);
        if (k.indexed) seasonBest(person, 500, k.indexed);
        if (k.earlier) fill->heat(first500, who, startNumber, 0, k.earlier);
        bool failed = true;
        EXPECT_EQ(marks(fill->heat(second500, who, startNumber, 0, k.time), &failed), k.expected);
        EXPECT_FALSE(failed);
    }
}

TEST_F(RitResultsTest, RecordMarksGoToTheFirstEqualTimeOfTheCompetition)
{
    record(1, "NR", 36000);
    std::string a = skater(), b = skater(), foreign = skater("12");
    // Both skaters of one pair with the same time set the record.
    std::string ha = fill->heat(second500, a, 5, 0, 35900), hb = fill->heat(second500, b, 5, 1, 35900);
    EXPECT_EQ(marks(ha), "1 NR");
    EXPECT_EQ(marks(hb), "1 NR");
    // A foreign skater is never checked against a national record.
    std::string abroad = fill->heat(second500, foreign, 6, 0, 35000);
    EXPECT_EQ(marks(abroad), "1 ");
    // A time of an earlier distance takes the record from both.
    std::string earlier = fill->heat(first500, skater(), 9, 0, 35900);
    EXPECT_EQ(marks(ha), "1 ");
    EXPECT_EQ(marks(hb), "1 ");
    base.db.exec("DELETE FROM tbllbcompritten WHERE crtID = " + earlier);
    // The same time in pair 3 of a later distance takes it from pair 5: pair numbers compare
    // across distances.
    base.db.exec("UPDATE tbllbcompritten SET crtTimeValid = 3 WHERE crtID = " + hb);
    std::string later = fill->heat(fill->distance(4, 500), skater(), 3, 0, 35900);
    EXPECT_EQ(marks(ha), "1 ");
    base.db.exec("DELETE FROM tbllbcompritten WHERE crtID = " + later);
    EXPECT_EQ(marks(ha), "1 NR");
    // A track record counts only on its own rink.
    base.db.exec("DELETE FROM tblallrecordtimes");
    record(2, "TRA", 36000, 500, comptest::RINK_A);
    EXPECT_EQ(marks(ha), "1 ");
    record(2, "TRH", 36000, 500, comptest::RINK_HEE);
    EXPECT_EQ(marks(ha), "1 ");   // the foreign skater's faster time holds it
    EXPECT_EQ(marks(abroad), "1 TRH");
}

TEST_F(RitResultsTest, ATimeFarBelowTheWorldRecordIsMarkedAndStopsTheCheck)
{
    record(0, "WR", 34000);
    record(1, "NR", 36000);
    std::string h = fill->heat(second500, skater(), 1, 0, 30590);
    bool failed = false;
    int err = 0;
    EXPECT_EQ(marks(h, &failed, &err), "1 ???");
    EXPECT_TRUE(failed);
    EXPECT_EQ(err, TOVO_ERR_TIME_BEYOND_RECORD);
    // 10 % faster exactly is still a record.
    base.db.exec("DELETE FROM tbllbcompritten WHERE crtID = " + h);
    std::string close = fill->heat(second500, skater(), 2, 0, 30600);
    EXPECT_EQ(marks(close, &failed, &err), "1 WR");
    EXPECT_FALSE(failed);
}

TEST_F(RitResultsTest, DistanceUpdateStoresChangedMarksAndReportsAFailedHeat)
{
    record(1, "NR", 36000);
    std::string fast = fill->heat(second500, skater(), 1, 0, 35000);
    std::string slow = fill->heat(second500, skater(), 1, 1, 37000);
    int err = -1;
    ASSERT_FALSE(heats.updateRecordFlagsForDist(second500.data(), err)) << err;
    EXPECT_EQ(base.db.rows("SELECT CONCAT(crtPersonalBest, ' ', crtRecords) FROM tbllbcompritten WHERE crtDistanceID = " +
                           second500 + " ORDER BY crtTrack"),
              (Rows{"1 NR", "1 "}));
    // A heat whose competitor has no person stops the update, and says so.
    fill->heat(second500, fill->competitor(99, "0"), 2, 0, 36500);
    EXPECT_TRUE(heats.updateRecordFlagsForDist(second500.data(), err));
    EXPECT_NE(err, 0);
    // A "???" heat is stored, and the others still done.
    base.db.exec("DELETE FROM tbllbcompritten WHERE crtPairNr = 2");
    record(0, "WR", 40000);
    base.db.exec("UPDATE tbllbcompritten SET crtPersonalBest = 0 WHERE crtID = " + slow);
    EXPECT_TRUE(heats.updateRecordFlagsForDist(second500.data(), err));
    EXPECT_EQ(err, TOVO_ERR_TIME_BEYOND_RECORD);
    EXPECT_EQ(base.db.rows("SELECT CONCAT(crtPersonalBest, ' ', crtRecords) FROM tbllbcompritten WHERE crtDistanceID = " +
                           second500 + " ORDER BY crtTrack"),
              (Rows{"1 ???", "1 "}));
    (void)fast;
}

// The marks of a distance's heats are stored in as many statements for a few heats as for
// hundreds of them with several kinds of marks (the first of the equal record times alone
// takes the record).
TEST_F(RitResultsTest, DistanceUpdateTakesAsManyStatementsForAnyNumberOfHeats)
{
    record(1, "NR", 36000);
    MySQLCommand* command = base.control.clientSession->command();
    // Every heat's marks cleared first, so that each one changes.
    auto update = [&] {
        base.db.exec("UPDATE tbllbcompritten SET crtPersonalBest = 0, crtRecords = 'X'");
        long long before = command->statementCount();
        int err = -1;
        EXPECT_FALSE(heats.updateRecordFlagsForDist(second500.data(), err)) << err;
        return command->statementCount() - before;
    };
    int pair = 0;
    auto add = [&](int pairs) {
        for (int last = pair + pairs; pair < last;) {
            ++pair;
            fill->heat(second500, skater(), pair, 0, pair % 2 ? 35000 : 37000);
            fill->heat(second500, skater(), pair, 1, pair % 3 ? 38000 : 0);
        }
    };
    add(2);
    // A first update may ask what the session keeps from then on (the server's longest statement).
    update();
    const long long few = update();
    add(200);
    const long long many = update();
    EXPECT_EQ(few, many);
    EXPECT_EQ(base.db.rows("SELECT CONCAT(crtPersonalBest, ' ', crtRecords, ' ', COUNT(*)) FROM tbllbcompritten WHERE "
                           "crtDistanceID = " + second500 + " GROUP BY crtPersonalBest, crtRecords ORDER BY 1"),
              (Rows{"0  67", "1  336", "1 NR 1"}));
}

TEST_F(RitResultsTest, SeasonTimesOfEveryFilterReplaceTheCompetitionsTimes)
{
    std::string regular = skater(), provisional = fill->competitor(50, fill->person("ZZ00031"));
    fill->heat(first500, regular, 1, 0, 40000);
    fill->heat(first1000, regular, 1, 0, 80000, 2, 1, "!!");   // OC, still a season time
    fill->heat(first500, provisional, 1, 1, 41000);
    fill->heat(second500, provisional, 1, 1, 0);                  // no time
    std::string invalid = fill->heat(second500, regular, 2, 0, 39000);
    base.db.exec("UPDATE tbllbcompritten SET crtTimeValid = 3 WHERE crtID = " + invalid);
    std::string odd = fill->distance(5, 700);
    fill->heat(odd, regular, 1, 0, 60000);                        // not a valid distance
    auto live = [&] {
        return base.db.rows("SELECT CONCAT(sstDistance, '|', sstFinalTime, '|', sstTimeType, '|', sstIcerinkID) FROM "
                            "tblseasontimes WHERE sstDeleted = 0 AND sstCompetitionID = " + competition +
                            " ORDER BY sstFinalTime");
    };
    struct Case {
        ADDSEASONTIMES_ENUM which;
        size_t rows;
    };
    for (const Case& c : {Case{ADDSEASONTIMES_ALL, 3}, Case{ADDSEASONTIMES_ZZ, 1}, Case{ADDSEASONTIMES_NONZZ, 2},
                          Case{ADDSEASONTIMES_ENUM(7), 0}}) {
        SCOPED_TRACE(c.which);
        int err = -1;
        ASSERT_FALSE(heats.addToSeasonTimes(competition.data(), c.which, err)) << err;
        EXPECT_EQ(live().size(), c.rows);
    }
    int err = -1;
    ASSERT_FALSE(heats.addToSeasonTimes(competition.data(), ADDSEASONTIMES_ALL, err));
    EXPECT_EQ(live(), (Rows{"500|40000|0|9001", "500|41000|0|9001", "1000|80000|1|9001"}));

    // A time the server refuses part-way leaves the season times as they were.
    const Rows before = base.db.rows("SELECT sstID, sstDeleted FROM tblseasontimes ORDER BY sstID");
    base.db.exec("CREATE TRIGGER refuse_time BEFORE INSERT ON tblseasontimes FOR EACH ROW IF NEW.sstFinalTime = 41000 "
                 "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
    EXPECT_TRUE(heats.addToSeasonTimes(competition.data(), ADDSEASONTIMES_ALL, err));
    base.db.exec("DROP TRIGGER refuse_time");
    EXPECT_NE(err, 0);
    EXPECT_EQ(base.db.rows("SELECT sstID, sstDeleted FROM tblseasontimes ORDER BY sstID"), before);
    // A competition that is not there changes nothing.
    EXPECT_TRUE(heats.addToSeasonTimes(const_cast<char*>("4242"), ADDSEASONTIMES_ALL, err));
    EXPECT_EQ(base.db.rows("SELECT sstID, sstDeleted FROM tblseasontimes ORDER BY sstID"), before);
}

} // namespace
