// Heats: storage with read-back and the timing mode of the distance, deletes, statistics,
// lists, the lap-time code, the status texts with their names and manual modes, and the pair
// numbering of a distance.
#include "HeatsTestSupport.h"

#include "db/SqlEngine.h"
#include "db/TovoCodes.h"
#include "db/TovoConfig.h"
#include "db/TovoRecordControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using heatstest::Rows;

// Adds three shortcuts to the shared fixture: a prepared record, an owned list and a status text
// made from single fields. The tests combine them with the inherited helpers, whose returned
// strings they pass on as handles.
class HeatTest : public heatstest::HeatsTest {
protected:
    RitDataRec fresh(const std::string& dist, int pair, int track, const std::string& competitorHandle = "")
    {
        // initNewDataRec runs first and the placing fields are set after it, so a test overrides
        // just what it is about. The texts are copied without a length check, so handles must fit
        // the arrays of the record.
        RitDataRec rec;
        heats.initNewDataRec(&rec);
        std::strcpy(rec.crtDistanceID, dist.c_str());
        std::strcpy(rec.crtCompetitorID, competitorHandle.c_str());
        rec.crtPairNr = pair;
        rec.crtTrack = static_cast<signed char>(track);
        return rec;
    }

    std::unique_ptr<TovoResultSet> list(int mode, const std::string& selection)
    {
        // The set comes back through a raw pointer and goes straight into a unique_ptr, so the
        // calling test owns it. The selection is copied because getList wants a writable char
        // pointer.
        TovoResultSet* set = nullptr;
        int count = -1, err = -1;
        std::string sel = selection;
        EXPECT_FALSE(heats.getList(&set, count, mode, err, sel.data(), nullptr)) << err;
        EXPECT_EQ(count, set->getRowCount());
        return std::unique_ptr<TovoResultSet>(set);
    }

    // The status text of a heat with the fields (profile, validity, information, timing mode,
    // personal best, records).
    std::string status(int profile, int valid, int info, int mode, int best, const char* records, bool custom,
                       bool manual = true)
    {
        // The record starts zeroed, so a field that is not passed in cannot influence the text.
        RitDataRec rec{};
        rec.crtTimeProfile = static_cast<signed char>(profile);
        rec.crtTimeValid = static_cast<signed char>(valid);
        rec.crtTimeInfo = static_cast<signed char>(info);
        rec.crtETMode = static_cast<signed char>(mode);
        rec.crtPersonalBest = static_cast<unsigned char>(best);
        std::strcpy(rec.crtRecords, records);
        char text[TOVO_RIT_STATUS_SIZE];
        // The result leaves as a std::string of its own, so nothing refers to the local buffer
        // after the return.
        return heats.getTimePropsStr(text, &rec, custom, manual);
    }
};

TEST_F(HeatTest, CreateReadsBackAndTakesTheTimingModeOfTheDistance)
{
    std::string dist = distance(1, 500, 1, 1);
    std::string rider = competitor(1);
    RitDataRec rec = fresh(dist, 2, TRACK_OUTER, rider);
    rec.crtFinalTime = 38120;
    rec.crtPairWinner = 1;
    rec.crtPersonalBest = 1;
    std::strcpy(rec.crtRecords, "TR");
    char handle[TOVO_HANDLE_SIZE] = {};
    // Preset to -1, so that an error code the call never wrote can be told from a written 0. The
    // call itself returns true on failure.
    int err = -1;
    ASSERT_FALSE(heats.createNewRecord(handle, &rec, competition.data(), 0, err)) << err;

    // Stored with timing mode 4; read with the distance's mode, everything else as written.
    EXPECT_EQ(db.rows("SELECT crtCompetitionID = " + competition + ", crtETMode, crtPairWinner FROM tbllbcompritten"),
              Rows{"1|4|1"});
    RitDataRec back{};
    ASSERT_FALSE(heats.getRecordFromHandle(&back, handle, 0, err)) << err;
    // The last argument of distance() set mode 1. The stored 4 means "the mode of the distance",
    // so the read replaces it by 1.
    EXPECT_EQ(back.crtETMode, 1);
    EXPECT_EQ(back.rowIndex, -1);
    EXPECT_STREQ(back.crtCompetitorID, rider.c_str());
    EXPECT_EQ(back.crtPairNr, 2);
    EXPECT_EQ(back.crtTrack, TRACK_OUTER);
    EXPECT_EQ(back.crtFinalTime, 38120);
    EXPECT_EQ(back.crtPersonalBest, 1);
    EXPECT_STREQ(back.crtRecords, "TR");
    // Written back, the pair-winner mark stays.
    ASSERT_FALSE(heats.modifyRecord(handle, &back, 0, err));
    // The record read back carries the resolved mode 1, so writing it replaces the stored 4. From
    // then on the heat has a mode of its own and no longer follows the distance.
    EXPECT_EQ(db.rows("SELECT crtETMode, crtPairWinner FROM tbllbcompritten"), Rows{"1|1"});

    char unknown[] = "4711";
    EXPECT_TRUE(heats.getRecordFromHandle(&back, unknown, 0, err));
    EXPECT_EQ(err, TOVO_ERR_HEAT_NOT_FOUND);

    // A new heat that is not found again: 11 and the log line, the handle still given.
    db.exec("CREATE TRIGGER lose_heat BEFORE INSERT ON tbllbcompritten FOR EACH ROW SET NEW.crtID = NEW.crtID + 1");
    // A trigger stays in the database until it is dropped and would shift the keys of later
    // inserts too, so its name goes into the list of the fixture.
    triggers.push_back("lose_heat");
    char lost[TOVO_HANDLE_SIZE] = {};
    // The trigger stores the row under a key one higher than the one it was inserted with, so the
    // read-back by handle finds nothing.
    EXPECT_TRUE(heats.createNewRecord(lost, &rec, competition.data(), 0, err));
    EXPECT_EQ(err, TOVO_ERR_NOT_STORED);
    EXPECT_NE(lost[0], 0);
    EXPECT_NE(log().find("Bad storage, insertion of ritten data in database without succes."), std::string::npos);
}

TEST_F(HeatTest, AHeatAsTheDistanceWhoseDistanceIsGoneIsReadButReported)
{
    std::string rider = competitor(1);
    // No distance has the handle 777; the database still takes the row.
    std::string orphan = heat("777", 1, 0, rider, 1, 40000);
    // The update has no condition because the table holds one heat. With mode 4 the read depends
    // on the distance, and that lookup must fail here.
    db.exec("UPDATE tbllbcompritten SET crtETMode = 4");
    RitDataRec back{};
    // Any value but -1 will do: the check below then proves that the read resets the index even
    // when it reports an error.
    back.rowIndex = 9;
    int err = -1;
    // True does not mean an empty record here: a caller gets the error and the stored heat
    // together.
    EXPECT_TRUE(heats.getRecordFromHandle(&back, orphan.data(), 0, err));
    EXPECT_EQ(err, TOVO_ERR_DISTANCE_NOT_FOUND);
    // The heat is handed out as stored.
    EXPECT_EQ(back.crtETMode, TOVO_ET_MODE_OF_DISTANCE);
    EXPECT_EQ(back.crtFinalTime, 40000);
    EXPECT_EQ(back.rowIndex, -1);
}

TEST_F(HeatTest, DeletesKeepTimedHeatsAndStatisticsCountThem)
{
    std::string dist = distance(1), empty = distance(2);
    std::string rider = competitor(1), other = competitor(2);
    std::string untimed = heat(dist, 1, 0, rider);
    std::string timed = heat(dist, 3, 1, other, 1, 40000);

    int highest = -1, count = -1, sum = -1, err = -1;
    ASSERT_FALSE(heats.getStatisticsBy(dist.data(), &highest, &count, &sum, err, RITSTATISTICS_BY_DISTANCE));
    // Pairs 1 and 3 give 3 as the highest pair number, which is not the number of pairs. There are
    // 2 heats, and the third figure is 1, with one of them timed.
    EXPECT_EQ((std::vector<int>{highest, count, sum}), (std::vector<int>{3, 2, 1}));
    ASSERT_FALSE(heats.getStatisticsBy(empty.data(), &highest, &count, &sum, err, RITSTATISTICS_BY_DISTANCE));
    // The variables still held 3, 2 and 1 from the call before, so the zeros show that a distance
    // without heats overwrites them.
    EXPECT_EQ((std::vector<int>{highest, count, sum}), (std::vector<int>{0, 0, 0}));
    // The cast makes a selector outside the known ones; it is answered with a failure.
    EXPECT_TRUE(heats.getStatisticsBy(dist.data(), &highest, &count, &sum, err, RITSTATISTICS_BY(7)));

    // The refusal to delete a timed heat shows in the return value alone: err is 0, so a caller
    // that looks just at err would take the heat for deleted.
    EXPECT_TRUE(heats.deleteRecord(timed.data(), err));
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(heats.deleteRecord(untimed.data(), err));
    // GROUP_CONCAT joins the keys of all rows, so equality with one handle proves both that a
    // single heat is left and that it is the timed one.
    EXPECT_EQ(db.scalar("SELECT GROUP_CONCAT(crtID) FROM tbllbcompritten"), timed);

    // Two heats of one competitor on one distance: it exists, with 1037 kept.
    heat(dist, 4, 0, other);
    // The timed heat in pair 3 survived the delete above, so this is the second heat of the
    // competitor. The answer is yes although err is set; err alone does not mean "no".
    EXPECT_TRUE(heats.competitorExists(dist.data(), other.data(), err));
    EXPECT_EQ(err, TOVO_ERR_HEAT_NOT_UNIQUE);
    EXPECT_FALSE(heats.competitorExists(dist.data(), rider.data(), err));
    // err held the code for a repeated heat from the call before, so the 0 shows that a plain "no"
    // resets it.
    EXPECT_EQ(err, 0);
}

TEST_F(HeatTest, ListsReportARefusedQuery)
{
    std::string dist = distance(1);
    // The outer lane is inserted before the inner one. List mode 1 orders by lane within the pair,
    // so start number 6 comes first although its heat was stored last.
    heat(dist, 2, 1, competitor(5));
    heat(dist, 2, 0, competitor(6));
    std::unique_ptr<TovoResultSet> byPair = list(1, dist);
    ASSERT_EQ(byPair->getRowCount(), 2);
    EXPECT_EQ(byPair->getIntField(0, fc::cptStartNumber), 6);
    int indexErr = -1;
    // The handle sought is that of the distance, which belongs to no listed heat, so the index is
    // -1.
    EXPECT_EQ(heats.getIndexOfHandle(byPair.get(), dist.data(), indexErr), -1);

    TovoResultSet* set = nullptr;
    int count = -1, err = -1;
    {
        // The table is missing just for this block, so the query is refused; the object ends
        // before the results are checked.
        Away away(db, "tbllbcompritten");
        EXPECT_TRUE(heats.getList(&set, count, 1, err, dist.data(), nullptr));
    }
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(count, 0);
    // Even a refused query hands out a set of the right kind, with a count of 0. The caller owns
    // it and has to release it in spite of the error.
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->getKind(), TOVO_KIND_RIT_LIST);
    control.destroyResultSet(set);
}

TEST_F(HeatTest, LapCodesRoundTripByteForByteAndDecodeWithinTheirArrays)
{
    std::string dist = distance(1, 10000);
    // Tokens whose digits run through every byte from 0x21 to 0xA0.
    std::string code;
    // The loop starts above 0x20 because the blank separates the tokens. It makes 128 tokens of
    // two bytes with 127 blanks between them, 383 bytes in all.
    for (int b = 0x21; b <= 0xA0; ++b) {
        if (!code.empty()) code += ' ';
        code += char(b);
        code += char(0x22);
    }
    // Strictly less, because the terminating zero copied below needs a place in the array too.
    ASSERT_LT(code.size(), sizeof RitDataRec{}.crtLaps);
    RitDataRec rec = fresh(dist, 1, 0);
    std::memcpy(rec.crtLaps, code.data(), code.size() + 1);
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = -1;
    ASSERT_FALSE(heats.createNewRecord(handle, &rec, competition.data(), 0, err));
    RitDataRec back{};
    ASSERT_FALSE(heats.getRecordFromHandle(&back, handle, 0, err));
    // The code contains the quote 0x27, the backslash 0x5C and bytes above 0x7F. It comes back
    // unchanged only if the statement escapes it and no character set conversion touches it.
    EXPECT_EQ(std::string(back.crtLaps), code);

    // A 10000 m on a 400 m rink has 25 passings; an array of 5 gets 5 and error 1001.
    int times[6] = {0, 0, 0, 0, 0, -7}, metres[6] = {0, 0, 0, 0, 0, -7}, count = 0;
    EXPECT_TRUE(heats.decodeLapTimes(&back, times, metres, count, err, 5));
    EXPECT_EQ(err, TOVO_ERR_CODE_NO_ROOM);
    EXPECT_EQ(times[5], -7);
    EXPECT_EQ(metres[5], -7);

    // Passings 30000, 0, 60000 of a 1000 m: tokens of 30000, 0, 30000; decoded with the final time.
    std::string kilo = distance(2, 1000);
    RitDataRec race = fresh(kilo, 1, 0);
    int passings[] = {30000, 0, 60000};
    ASSERT_FALSE(heats.encodeLapTimes(&race, passings, 3, err));
    // Set after encoding: the lap code still adds up to 60000, but decoding takes the last passing
    // from the final time, so the third value is 80000. The missing second passing stays 0 and
    // does not disturb the third.
    race.crtFinalTime = 80000;
    int out[TOVO_MAX_PASSINGS], marks[TOVO_MAX_PASSINGS];
    ASSERT_FALSE(heats.decodeLapTimes(&race, out, marks, count, err));
    ASSERT_EQ(count, 3);
    EXPECT_EQ((std::vector<int>(out, out + 3)), (std::vector<int>{30000, 0, 80000}));
    // The odd part of the distance comes first: 1000 m is 200 m and then two laps of 400 m.
    EXPECT_EQ((std::vector<int>(marks, marks + 3)), (std::vector<int>{200, 600, 1000}));

    // The second token is a single byte below 0x21, the lowest one used in the codes above, so
    // decoding has to stop with an error.
    std::strcpy(race.crtLaps, "q0 \x01");
    EXPECT_TRUE(heats.decodeLapTimes(&race, out, marks, count, err));
    EXPECT_EQ(err, TOVO_ERR_CODE_MALFORMED);
    EXPECT_NE(log().find("Bad decode, dead parse or 0 laptime, corrupted code string, aborting decode"),
              std::string::npos);
}

TEST_F(HeatTest, StatusTextsWithCustomNamesAndManualModes)
{
    int err = -1;
    // Each name has up to three characters and its terminating zero.
    char names[TOVO_INFO_CODE_COUNT][4] = {"FLX", "NF", "DSQ", "NS", "OC", "PR", "ET", "HT", "RS", "WD"};
    ASSERT_FALSE(heats.saveInfoCodes(names, err));
    // Names are stored without separators, each padded with blanks to three characters: "NF"
    // becomes "NF ". Ten names make 30 characters, and the blank after WD belongs to the text.
    EXPECT_EQ(db.scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'infocodes'"),
              "FLXNF DSQNS OC PR ET HT RS WD ");

    struct Case {
        int profile, valid, info, mode, best;
        const char* records;
        const char* fixed;    // fixed names
        const char* custom;   // custom names
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, "", "__", "__"},     {1, 0, 0, 0, 0, "", "OK", "OK"},
        {1, 0, 1, 0, 0, "", "FL", "FLX"},    {1, 0, 7, 0, 0, "", "ER", "ER"},
        {1, 1, 0, 0, 0, "", "??", "??"},     {1, 3, 0, 0, 1, "", "DQ", "DSQ"},
        {1, 9, 0, 0, 0, "", "ER", "ER"},     {2, 0, 0, 0, 0, "", "OC", "OC"},
        {5, 0, 0, 0, 0, "", "", ""},         {1, 0, 0, 0, 1, "", "PB", "PR"},
        {1, 0, 0, 0, 1, "NR", "NR", "NR"},   {1, 0, 0, 0, 0, "???", "TR", "???"},
        {1, 0, 0, 0, 0, "WRJ", "WR", "WRJ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(status(c.profile, c.valid, c.info, c.mode, c.best, c.records, false), c.fixed) << c.fixed;
        EXPECT_EQ(status(c.profile, c.valid, c.info, c.mode, c.best, c.records, true), c.custom) << c.custom;
    }

    // Manual mode 3: a valid manual time shows MT even with a record mark; mode 2 never.
    control.configuration->setInt(3, "ManualTimeMode");
    // The changed setting is handed to the heats by updateConfig, so the call belongs between a
    // change and the next status text.
    heats.updateConfig();
    EXPECT_EQ(status(1, 0, 0, 2, 0, "NR", false), "MT");
    EXPECT_EQ(status(1, 0, 0, 3, 1, "", true), "HT");
    // With the last argument false the manual mark is left out, and the personal best shows under
    // its custom name.
    EXPECT_EQ(status(1, 0, 0, 3, 1, "", true, false), "PR");
    control.configuration->setInt(2, "ManualTimeMode");
    heats.updateConfig();
    // The same heat that gave MT in manual mode 3 shows its record here.
    EXPECT_EQ(status(1, 0, 0, 2, 0, "NR", false), "NR");
    EXPECT_EQ(status(1, 0, 0, 3, 0, "", true), "OK");
    EXPECT_EQ(heats.ManualMode(), 2);

    // The stored names: 27 characters are too few, 30 are taken, more are cut to 30.
    struct Stored {
        std::string text;
        const char* first;
        const char* last;
    };
    // 27 characters would fill nine names. The text is then dropped as a whole and the fixed names
    // are used, so the first is "FL " and not "xxx". In the last row KKK is cut off, and the tenth
    // name stays JJJ.
    const Stored stored[] = {{std::string(27, 'x'), "FL ", "WD "},
                             {"AAABBBCCCDDDEEEFFFGGGHHHIIIJJJ", "AAA", "JJJ"},
                             {"AAABBBCCCDDDEEEFFFGGGHHHIIIJJJKKK", "AAA", "JJJ"}};
    for (const Stored& s : stored) {
        control.configuration->setString(s.text.c_str(), "infocodes");
        char loaded[TOVO_INFO_CODE_COUNT][4] = {};
        // A text that is too short is no failure: the call returns false and still fills all the
        // names.
        EXPECT_FALSE(heats.loadInfoCodes(loaded, err));
        EXPECT_STREQ(loaded[0], s.first) << s.text;
        EXPECT_STREQ(loaded[9], s.last) << s.text;
    }
}

TEST_F(HeatTest, ChangeTestAndSwappedResults)
{
    RitDataRec a{}, b{};
    a.crtFinalTime = b.crtFinalTime = 40000;
    b.crtPairNr = 3;
    b.crtTrack = 1;
    b.crtPersonalBest = 1;
    // Pair, lane and personal best differ, yet the records count as unchanged: these fields take
    // no part in the comparison, while the lap code does.
    EXPECT_FALSE(heats.isDataRecChanged(&a, &b));
    std::strcpy(b.crtLaps, "q0");
    EXPECT_TRUE(heats.isDataRecChanged(&a, &b));

    std::strcpy(a.crtRecords, "NR");
    a.crtTimeProfile = 1;
    b.crtFinalTime = 41000;
    // Final time and time profile change places, but the lap code stays with its own heat.
    // Afterwards the first record no longer has its NR mark and the second no longer its personal
    // best.
    heats.swapFinalTime(&a, &b);
    EXPECT_EQ(a.crtFinalTime, 41000);
    EXPECT_EQ(b.crtFinalTime, 40000);
    EXPECT_EQ(b.crtTimeProfile, 1);
    EXPECT_STREQ(a.crtLaps, "");
    EXPECT_STREQ(b.crtLaps, "q0");
    EXPECT_STREQ(a.crtRecords, "");
    EXPECT_EQ(b.crtPersonalBest, 0);
}

TEST_F(HeatTest, PairNumberingOfADistance)
{
    std::string dist = distance(1);
    // Compaction: (1 in), (1 out), (3 in), (3 out), (4 out) become 1, 1, 2, 2, 3 inner.
    const int placed[][2] = {{1, 0}, {1, 1}, {3, 0}, {3, 1}, {4, 1}};
    // Pair and lane make up the start number, so pair 3 outer gets 31 and no two heats share a
    // competitor.
    for (const auto& p : placed) heat(dist, p[0], p[1], competitor(p[0] * 10 + p[1]));
    int err = -1;
    ASSERT_FALSE(heats.compactRitten(dist.data(), err)) << err;
    EXPECT_EQ(lanes(dist), (Rows{"1/0", "1/1", "2/0", "2/1", "3/0"}));

    // Swapping the lanes twice restores them.
    ASSERT_FALSE(heats.swapTrackforDistance(dist.data(), err));
    // The first entry is now 1/1 and the second 1/0: the list keeps the order of the heats and
    // does not sort by lane. It therefore shows where each heat went, not just which places are
    // taken.
    EXPECT_EQ(lanes(dist), (Rows{"1/1", "1/0", "2/1", "2/0", "3/1"}));
    ASSERT_FALSE(heats.swapTrackforDistance(dist.data(), err));
    EXPECT_EQ(lanes(dist), (Rows{"1/0", "1/1", "2/0", "2/1", "3/0"}));

    // Shift from pair 2 by one; a lane of -1 is kept.
    std::unique_ptr<TovoResultSet> set = list(1, dist);
    err = 0;
    ASSERT_FALSE(heats.shiftPairNoFrom(set.get(), 2, 1, err));
    // Pair 1 lies before the starting pair and stays. Pair 2 becomes 3 and pair 3 becomes 4, which
    // leaves number 2 free.
    EXPECT_EQ(lanes(dist), (Rows{"1/0", "1/1", "3/0", "3/1", "4/0"}));

    int next = 0;
    ASSERT_FALSE(heats.getNewPairNo(&next, dist.data(), TRACK_INNER, err));
    // The inner lane of pair 4, the highest one, is taken, so the next inner place is in pair 5.
    EXPECT_EQ(next, 5);
    std::string empty = distance(2, 1000, 11);
    ASSERT_FALSE(heats.getNewPairNo(&next, empty.data(), TRACK_OUTER, err));
    EXPECT_EQ(next, 1);

    // A heat that cannot be written undoes the whole renumbering.
    std::string fifth = db.scalar("SELECT MAX(crtID) FROM tbllbcompritten");
    refuse("UPDATE", "tbllbcompritten", "crtID", fifth);
    EXPECT_TRUE(heats.compactRitten(dist.data(), err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(lanes(dist), (Rows{"1/0", "1/1", "3/0", "3/1", "4/0"}));
    EXPECT_TRUE(heats.swapTrackforDistance(dist.data(), err));
    EXPECT_EQ(lanes(dist), (Rows{"1/0", "1/1", "3/0", "3/1", "4/0"}));
    EXPECT_NE(err, 0);
}

TEST_F(HeatTest, DuplicateAndPlaceKeepWhatTheySay)
{
    std::string source = distance(1, 500, 1), target = distance(2, 1000, 21);
    std::string a = competitor(1), b = competitor(2), c = competitor(3);
    heat(source, 1, 0, a, 1, 40000);
    heat(source, 1, 1, b);
    heat(source, 2, 0, c);
    int err = -1;
    ASSERT_FALSE(heats.duplicateDistPairList(source.data(), target.data(), err)) << err;
    // Pairs 1 and 2 become 21 and 22, in line with the 1 and 21 given to the two distances. Lanes
    // and competitors are kept, but the time 40000 is not copied. Mode 4 lets the copies follow
    // the timing mode of their new distance. The third figure is 1 where the competitor is the
    // first one.
    EXPECT_EQ(db.rows("SELECT CONCAT(crtPairNr, '/', crtTrack, '/', crtCompetitorID = " + a + ", '/', crtFinalTime, "
                      "'/', crtETMode) FROM tbllbcompritten WHERE crtDistanceID = " + target +
                      " ORDER BY crtPairNr, crtTrack"),
              (Rows{"21/0/1/0/4", "21/1/0/0/4", "22/0/0/0/4"}));
    // A target of no competition copies nothing and says so.
    char nowhere[] = "4711";
    EXPECT_TRUE(heats.duplicateDistPairList(source.data(), nowhere, err));
    EXPECT_EQ(err, TOVO_ERR_DISTANCE_NOT_FOUND);

    // Placing a competitor who rides the distance moves the heat with its time; another gets
    // a new heat.
    ASSERT_FALSE(heats.placeCompetitor(competition.data(), source.data(), a.data(), 5, TRACK_OUTER, err));
    // A single row also proves that the heat in pair 1 was moved and not copied.
    EXPECT_EQ(db.rows("SELECT CONCAT(crtPairNr, '/', crtTrack, '/', crtFinalTime) FROM tbllbcompritten WHERE "
                      "crtDistanceID = " + source + " AND crtCompetitorID = " + a),
              Rows{"5/1/40000"});
    std::string d = competitor(4);
    ASSERT_FALSE(heats.placeCompetitor(competition.data(), source.data(), d.data(), 6, TRACK_INNER, err));
    EXPECT_EQ(db.rows("SELECT CONCAT(crtPairNr, '/', crtTrack, '/', crtETMode) FROM tbllbcompritten WHERE "
                      "crtCompetitorID = " + d),
              Rows{"6/0/4"});
    // The new heat takes one lane of pair 6, so a place is known by pair and lane together.
    EXPECT_TRUE(heats.ritExists(source.data(), 6, TRACK_INNER));
    EXPECT_FALSE(heats.ritExists(source.data(), 6, TRACK_OUTER));
}

TEST_F(HeatTest, PlacementsTheSetStatementRefusesGoOneByOneToTheSameRows)
{
    // Two distances alike: two competitors with a heat there (moved, one with its time) and
    // two without (new heats).
    std::string fast = distance(1), slow = distance(2);
    std::vector<std::string> riders;
    for (int n = 1; n <= 4; ++n) riders.push_back(competitor(n));
    std::string moved;
    for (const std::string& d : {fast, slow}) {
        // The variable is overwritten in each round, so after the loop it names the timed heat of
        // the slow distance. The refusal below relies on this order.
        moved = heat(d, 7, 0, riders[0], 1, 40000);
        heat(d, 7, 1, riders[1]);
    }
    const std::vector<TovoPlacement> placements = {{riders[0], 2, TRACK_OUTER},
                                                   {riders[1], 1, TRACK_INNER},
                                                   {riders[2], 1, TRACK_OUTER},
                                                   {riders[3], 2, TRACK_INNER}};
    // The handle is taken by value because data() has to give a writable pointer.
    auto place = [&](std::string d) {
        int err = -1, placed = -1;
        // The placements run inside one transaction; the callback returns false to report success.
        EXPECT_FALSE(recordRunInTransaction(control.heats->session, err, [&](int&) {
            EXPECT_FALSE(heats.placeCompetitors(competition.data(), d.data(), placements, placed)) << placed;
            return false;
        }));
    };
    // Every column but the key and the distance, by competitor.
    const std::string columns = db.scalar(
        "SELECT GROUP_CONCAT('QUOTE(', COLUMN_NAME, ')' ORDER BY ORDINAL_POSITION) FROM information_schema.COLUMNS "
        "WHERE TABLE_SCHEMA = '" + db.name() + "' AND TABLE_NAME = 'tbllbcompritten' AND "
        "COLUMN_NAME NOT IN ('crtID', 'crtDistanceID')");
    // Ordering by competitor lines up the rows of both distances, whose keys differ.
    auto rows = [&](const std::string& d) {
        return db.rows("SELECT CONCAT_WS('|', " + columns + ") FROM tbllbcompritten WHERE crtDistanceID = " + d +
                       " ORDER BY crtCompetitorID");
    };

    place(fast);
    // The log must be free of this phrase now, or the count at the end of the test would include
    // this first run.
    EXPECT_EQ(log().find("one by one"), std::string::npos) << log();
    EXPECT_EQ(lanes(fast), (Rows{"2/1", "1/0", "1/1", "2/0"}));
    // The server refuses the moved heat as a row to insert, as the set statement writes it; the
    // heat is moved by an update one by one.
    refuse("INSERT", "tbllbcompritten", "crtID", moved);
    place(slow);
    EXPECT_EQ(rows(slow), rows(fast));
    std::string said = log();
    const std::string line = "Placing 4 competitors on distance " + slow +
                             " one by one: the server refused the heats' rows (" + std::to_string(SQL_ERR_FAILED) + ")";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    // First and last occurrence are the same, so the fallback is logged once and not for each
    // competitor.
    EXPECT_EQ(said.find("one by one"), said.rfind("one by one")) << said;
}

} // namespace
