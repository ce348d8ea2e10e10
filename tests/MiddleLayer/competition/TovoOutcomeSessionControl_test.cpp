// The classification of a competition against one fixture competition: three distances (500 m
// and 1000 m on a 400 m rink, 500 m on a 333 m rink), two groups, NS, DQ, OC, WD and a missing
// time, a points table of the competition and one of the 1000 m. Each result is printed as
// time/points/sum/behind/rank/difference/standing/metres.
#include "HeatsTestSupport.h"
#include "MiddleLayer/files/ReportTestSupport.h"

#include "competition/TovoCompReportOptionsPlus.h"
#include "competition/TovoOutcomeResultSet.h"
#include "competition/TovoOutcomeSessionControl.h"
#include "competition/TovoQVPointSessionControl.h"
#include "files/TovoReportProcessControl.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using heatstest::Rows;

// Heat status fields.
struct Status {
    int profile = 1, valid = 0, info = 0;
};
constexpr Status TIMED{};
constexpr Status NO_TIME{0, 0, 0};
constexpr Status OC{2, 0, 0};
constexpr Status NF{1, 2, 0};
constexpr Status DQ{1, 3, 0};
constexpr Status NS{1, 4, 0};
constexpr Status WD{1, 5, 0};

class OutcomeTest : public heatstest::HeatsTest {
protected:
    void TearDown() override
    {
        control.report->finalFlag = false;
        HeatsTest::TearDown();
    }

    std::string newDistance(int number, int length, const char* rink)
    {
        DistanceDataRec rec{};
        rec.cdsDistanceNumber = number;
        rec.cdsDistance = length;
        rec.cdsPairnumberOffset = 1;
        std::strcpy(rec.cdsIcerinkID, rink);
        std::strcpy(rec.cdsQVPointsSchemeID, "0");
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(control.distance->createNewRecord(handle, &rec, competition.data(), 0, err)) << err;
        return handle;
    }
    std::string group(int number, const std::string& name)
    {
        std::string id = std::to_string(++nextId);
        tovotest::TestData(db).add(
            tovotest::GroupRow(tovotest::Sql(competition)).number(number).description(name).id(tovotest::Sql(id)));
        return id;
    }
    std::string pointsTable(const char* code, int size)
    {
        QVPointDataRec rec{};
        std::strcpy(rec.qvpPointsStr, code);
        rec.qvpTableSize = size;
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(control.pointsTable->createNewRecord(handle, &rec, competition.data(), 0, err)) << err;
        return handle;
    }
    // A competitor with a person of its own (home rink, country and club as given).
    std::string skater(int startNumber, const std::string& groupHandle, const std::string& club = "",
                       const std::string& country = "", const char* rink = comptest::RINK_HEE)
    {
        CompetitorDataRec rec{};
        std::strcpy(rec.cptGroupID, groupHandle.c_str());
        std::strcpy(rec.cptClubID, club.c_str());
        std::strcpy(rec.cptCountryID, country.c_str());
        std::string n = std::to_string(startNumber);
        return competitor(startNumber, person("9" + n, "S" + n, "Skater", std::string("prsIceRinkID = ") + rink), rec);
    }
    void race(const std::string& dist, const std::string& who, int pair, int track, int time, Status s = TIMED)
    {
        tovotest::TestData(db).add(tovotest::HeatRow(tovotest::Sql(competition))
                                       .id(++nextId)
                                       .distance(tovotest::Sql(dist))
                                       .competitor(tovotest::Sql(who))
                                       .pair(pair)
                                       .track(track)
                                       .finalTime(time)
                                       .timeProfile(s.profile)
                                       .timeValid(s.valid)
                                       .timeInfo(s.info));
    }

    // The fixture competition. Group 1: #1 and #2 skate everything, #3 is NS on the 1000 m,
    // #4 DQ on the first 500 m, #5 OC on the first 500 m. Group 2: #11 WD on the 1000 m, #12
    // skates everything, #13 has no time on the last 500 m, #14 skated only the first 500 m.
    void buildFixture()
    {
        db.exec("UPDATE tblicerinks SET irkTrackLength = 1 WHERE irkID = " + std::string(comptest::RINK_A));
        tovotest::TestData(db).add({tovotest::ClubRow(8001).code("JO").name("Jong Oranje"),
                                    tovotest::ClubRow(8002).code("TZ").name("Team Zaan")});
        db.exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntName1) VALUES (8101, 'NED', 'Nederland'), "
                "(8102, 'NOR', 'Norge')");
        d1 = newDistance(1, 500, comptest::RINK_HEE);
        d2 = newDistance(2, 1000, comptest::RINK_HEE);
        d3 = newDistance(3, 500, comptest::RINK_A);
        db.exec("UPDATE tbllbcompetitions SET cmpQVPointsSchemeID = " + pointsTable("10,8,6,5,4", 5) +
                " WHERE cmpID = " + competition);
        db.exec("UPDATE tbllbcompdistances SET cdsQVPointsSchemeID = " + pointsTable("20, 16, 12", 3) +
                " WHERE cdsID = " + d2);
        std::string g1 = group(1, "Men"), g2 = group(2, "Women");
        std::string a = skater(1, g1, "8001", "8101"), b = skater(2, g1, "8001", "8102", comptest::RINK_A);
        std::string c = skater(3, g1, "8002", "8101"), d = skater(4, g1, "8002", "8101");
        std::string e = skater(5, g1, "8002", "8102", comptest::RINK_A), f = skater(11, g2, "", "8101");
        std::string g = skater(12, g2, "8002", "8101"), h = skater(13, g2, "", "8101");
        std::string i = skater(14, g2, "", "8101");
        race(d1, a, 1, 0, 40000), race(d2, a, 1, 0, 80000), race(d3, a, 1, 1, 39500);
        race(d1, b, 1, 1, 39000), race(d2, b, 1, 1, 82000), race(d3, b, 1, 0, 40000);
        race(d1, c, 2, 0, 41000), race(d2, c, 2, 0, 0, NS), race(d3, c, 2, 1, 40500);
        race(d1, d, 2, 1, 38000, DQ), race(d2, d, 2, 1, 81000), race(d3, d, 2, 0, 40200);
        race(d1, e, 3, 0, 38000, OC), race(d2, e, 3, 0, 79000), race(d3, e, 3, 1, 39000);
        race(d1, f, 4, 0, 42000), race(d2, f, 4, 0, 0, WD), race(d3, f, 4, 1, 43000);
        race(d1, g, 4, 1, 43000), race(d2, g, 4, 1, 86000), race(d3, g, 4, 0, 42000);
        race(d1, h, 5, 0, 44000), race(d2, h, 5, 0, 88000), race(d3, h, 5, 1, 0, NO_TIME);
        race(d1, i, 5, 1, 45000);
    }

    TovoCompReportOptionsPlus options(const char* letters, bool clubType = false)
    {
        TovoCompReportOptionsPlus o{};
        o.options.decode(letters, "0", "0");
        o.options.noSplit = clubType;
        o.perDistance = true;
        return o;
    }

    // The classification; null when it failed.
    TovoOutcomeResultSet* compute(int sort, TovoCompReportOptionsPlus o, std::vector<std::string> chosen = {})
    {
        std::vector<char> handles(chosen.size() * TOVO_HANDLE_SIZE + 1, 0);
        for (size_t i = 0; i < chosen.size(); ++i) std::strcpy(&handles[i * TOVO_HANDLE_SIZE], chosen[i].c_str());
        TovoResultSet* set = nullptr;
        int groups = -1, err = -1;
        char club[] = "";
        auto rows = reinterpret_cast<char (*)[80]>(handles.data());
        bool failed = control.outcome->compute(&set, groups, competition.data(), 0, err, &o,
                                               static_cast<unsigned char>(sort), rows, int(chosen.size()), club);
        last.reset(set, control);
        lastErr = err;
        if (failed) return nullptr;
        EXPECT_EQ(err, 0);
        EXPECT_EQ(set->getKind(), TOVO_KIND_OUTCOME);
        auto* outcome = static_cast<TovoOutcomeResultSet*>(set);
        EXPECT_EQ(groups, outcome->groupCount());
        return outcome;
    }

    std::string result(TovoOutcomeResultSet* set, int n)
    {
        RitDataRec heat{};
        int time, points, sum, behind, rank, difference, standing, metres, err = -1;
        if (!control.outcome->getDistanceResult(set, &heat, time, points, sum, behind, rank, difference, standing,
                                                metres, n, 0, err))
            return "-";
        char text[128];
        std::snprintf(text, sizeof text, "%d/%d/%d/%d/%d/%d/%d/%d", time, points, sum, behind, rank, difference,
                      standing, metres);
        return text;
    }

    // Every group as "[text]" and its members as "#start place points table: results".
    Rows dump(TovoOutcomeResultSet* set, bool withResults = true)
    {
        Rows lines;
        for (int g = 0; g < set->groupCount(); ++g) {
            char* text = nullptr;
            EXPECT_FALSE(set->selectGroup(&text, g));
            lines.push_back("[" + std::string(text) + "]");
            int members = set->startGroup();
            for (int m = 0; m < members; ++m) {
                CompetitorDataRec competitor{};
                int points = -1, place = -1;
                EXPECT_FALSE(set->getGroupMember(&competitor, nullptr, &points, &place, m));
                std::string line = "#" + std::to_string(competitor.cptStartNumber) + " " + std::to_string(place) +
                                   " " + std::to_string(points) + " " +
                                   std::to_string(control.outcome->getTotalPoints(set));
                if (withResults) {
                    line += ":";
                    for (int n = 0, races = set->startDistances(); n < races; ++n) line += " " + result(set, n);
                }
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Start numbers and places of every group, "[text] #n:place ...".
    Rows places(TovoOutcomeResultSet* set)
    {
        Rows lines;
        for (const std::string& l : dump(set, false)) {
            if (l[0] == '[') {
                lines.push_back(l);
                continue;
            }
            size_t blank = l.find(' ');
            lines.back() += " " + l.substr(0, blank) + ":" + l.substr(blank + 1, l.find(' ', blank + 1) - blank - 1);
        }
        return lines;
    }

    // The set of the last compute, handed back at the end of the test.
    struct Held {
        void reset(TovoResultSet* next, TovoSessionControl& owner)
        {
            if (set) owner.destroyResultSet(set);
            set = next;
            control = &owner;
        }
        ~Held()
        {
            if (set) control->destroyResultSet(set);
        }
        TovoResultSet* set = nullptr;
        TovoSessionControl* control = nullptr;
    } last;
    int lastErr = 0;
    std::string d1, d2, d3;
};

TEST_F(OutcomeTest, ClassificationWithPlacesPointsRanksDifferencesBehindAndStandings)
{
    buildFixture();
    TovoOutcomeResultSet* set = compute(0, options("T"));
    ASSERT_NE(set, nullptr);
    // Groups are split by the lengths skated and by group, and named after the group; #4 is
    // disqualified and gone; the OC race of #5 is not taken, so #5 skated other lengths (a
    // group of its own) and has no place; #14 skated only one 500 m.
    EXPECT_EQ(dump(set),
              (Rows{"[Women]",
                    "#14 1 45000 0: 45000/45000/45000/0/1/0/0/500",
                    "[Men]",
                    "#1 1 119500 32: 40000/40000/40000/1000/2/1000/1/500 80000/40000/80000/0/1/0/1/1000 "
                    "39500/39500/119500/0/1/0/0/500",
                    "#2 2 120000 16: 39000/39000/39000/0/1/0/0/500 82000/41000/80000/0/2/2000/0/1000 "
                    "40000/40000/120000/500/2/500/1/500",
                    "#3 0 81500 10: 41000/41000/41000/0/3/2000/2/500 0/0/41000/0/0/0/-1/1000 "
                    "40500/40500/81500/0/3/1000/2/500",
                    "[Women]",
                    "#12 1 128000 4: 43000/43000/43000/0/2/1000/1/500 86000/43000/86000/0/1/0/0/1000 "
                    "42000/42000/128000/0/1/0/0/500",
                    "#11 0 85000 5: 42000/42000/42000/0/1/0/0/500 0/0/42000/0/0/0/-1/1000 "
                    "43000/43000/85000/0/2/1000/1/500",
                    "#13 3 88000 0: 44000/44000/44000/1000/3/2000/2/500 88000/44000/88000/2000/2/2000/1/1000 "
                    "0/0/88000/0/0/0/2/500",
                    "[Men]",
                    "#5 0 78500 30: 38000/0/0/0/0/0/0/500 79000/39500/39500/0/1/0/0/1000 "
                    "39000/39000/78500/0/1/0/0/500"}));

    // The readers of the current group and member: group 1 (#1 current).
    ASSERT_FALSE(set->selectGroup(nullptr, 1));
    ASSERT_FALSE(set->getGroupMember(nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(control.outcome->getDistancePoints(set, d2.data()), 16);
    EXPECT_EQ(control.outcome->getGroupDistancePoints(set, d1.data()), 8 + 10 + 6);
    EXPECT_EQ(control.outcome->getGroupPoints(set), 32 + 16 + 10);
    EXPECT_EQ(control.outcome->getGroupRank(set), 1);
    EXPECT_EQ(control.outcome->getPairNo(set), 1);
    char text[TOVO_OUTCOME_SHORT_TEXT_SIZE];
    control.outcome->getDistanceCountText(set, text);
    EXPECT_STREQ(text, "3");
    control.outcome->getShortText(set, text);
    EXPECT_STREQ(text, "");
    bool outer = false;
    EXPECT_FALSE(control.outcome->getNextTrack(set, 500, outer));
    EXPECT_FALSE(outer);   // the last 500 m was on the outer lane
    EXPECT_FALSE(control.outcome->getNextTrack(set, 1000, outer));
    EXPECT_TRUE(outer);
    EXPECT_TRUE(control.outcome->getNextTrack(set, 1500, outer));
    // Results beyond the races: none, but the sum after the last race.
    RitDataRec heat{};
    int time, points, sum, behind, rank, difference, standing, metres, err;
    EXPECT_FALSE(control.outcome->getDistanceResult(set, &heat, time, points, sum, behind, rank, difference, standing,
                                                    metres, 3, 0, err));
    EXPECT_EQ(sum, 119500);
    EXPECT_EQ(standing, -1);
    EXPECT_EQ(result(set, -1), "-");
}

TEST_F(OutcomeTest, OptionsChangeWhatCountsAndHowGroupsAreMade)
{
    buildFixture();
    struct Case {
        const char* letters;
        int sort;
        bool final;
        Rows places;
    } cases[] = {
        // N leaves the lengths out, so the groups follow the competition's groups alone; before
        // the last distance #14, who skated fewer lengths, has no place yet.
        {"TN", 0, false, {"[Men] #1:1 #2:2 #5:0 #3:0", "[Women] #12:1 #11:0 #13:3 #14:0"}},
        {"TN", 0, true, {"[Men] #1:1 #2:2 #5:0 #3:0", "[Women] #12:1 #11:0 #13:3 #14:4"}},
        // D keeps the disqualified #4, without a place.
        {"TND", 0, false, {"[Men] #1:1 #2:2 #5:0 #4:0 #3:0", "[Women] #12:1 #11:0 #13:3 #14:0"}},
        // F counts the fastest race of each length: #4's DQ gives way to its other 500 m,
        // and #5 joins the others, who now all skated 500 and 1000 m.
        {"TF", 0, false,
         {"[Women] #14:1", "[Men] #5:0 #1:2 #2:3 #4:4 #3:0", "[Women] #12:1 #11:0 #13:3"}},
        // Limited to the first two distances: #1 and #2 are level on points and tie unless final.
        // #14 skated fewer lengths: no place until the run is final.
        {"N", 1, false, {"[] #1:1 #2:0 #12:3 #13:4 #5:0 #3:0 #11:0 #14:0"}},
        {"N", 1, true, {"[] #1:1 #2:2 #12:3 #13:4 #5:0 #3:0 #11:0 #14:8"}},
    };
    for (const Case& c : cases) {
        control.report->finalFlag = c.final;
        std::vector<std::string> chosen;
        if (c.sort == 1) chosen = {d1, d2};
        TovoOutcomeResultSet* set = compute(c.sort, options(c.letters), chosen);
        ASSERT_NE(set, nullptr) << c.letters;
        EXPECT_EQ(places(set), c.places) << c.letters << " final " << c.final;
    }
    // F: only #1's faster 500 m counts; the slower one keeps a running sum of 0.
    TovoOutcomeResultSet* set = compute(0, options("TF"));
    ASSERT_FALSE(set->selectGroup(nullptr, 1));
    ASSERT_FALSE(set->getGroupMember(nullptr, nullptr, nullptr, nullptr, 1));
    EXPECT_EQ(result(set, 0), "40000/40000/0/0/2/1000/1/500");
    EXPECT_EQ(result(set, 2), "39500/39500/79500/0/2/500/1/500");
    // What #1's times count: normalised to the run's standard distance (500 m when neither the
    // run nor the competition sets one), as they are with C; then a 1000 m whose own report
    // option C takes it as it is, and a 500 m normalised to its own reference distance.
    struct Count {
        const char* letters;
        int standard;
        bool distanceOptions;
        int points;
    } counts[] = {
        {"T", 0, false, 40000 + 40000 + 39500},
        {"TC", 0, false, 40000 + 80000 + 39500},
        {"T", 1000, false, 80000 + 80000 + 79000},
        {"T", 0, true, 40000 + 80000 + 79000},
    };
    for (const Count& c : counts) {
        if (c.distanceOptions) {
            db.exec("UPDATE tbllbcompdistances SET cdsRepOptions = 'C' WHERE cdsID = " + d2);
            db.exec("UPDATE tbllbcompdistances SET cdsReferenceDistance = 1000 WHERE cdsID = " + d3);
        }
        TovoCompReportOptionsPlus o = options(c.letters);
        o.standardDistance = c.standard;
        set = compute(0, o);
        ASSERT_FALSE(set->selectGroup(nullptr, 1));
        int points = 0;
        ASSERT_FALSE(set->getGroupMember(nullptr, nullptr, &points, nullptr, 0));
        EXPECT_EQ(points, c.points) << c.letters << " " << c.standard;
    }
}

TEST_F(OutcomeTest, PerDistanceClubRinkCountryAndPointsClassifications)
{
    buildFixture();
    // Per distance: OC counts there (without a place), the DQ drops #4 only from that distance,
    // and #13, without a time on the last 500 m, has no place there.
    TovoCompReportOptionsPlus perDistance = options("");
    perDistance.perDistance = false;
    TovoOutcomeResultSet* set = compute(2, perDistance);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(places(set),
              (Rows{"[  1. (  500)] #2:1 #1:2 #3:3 #11:4 #12:5 #13:6 #14:7 #5:0",
                    "[  2. ( 1000)] #5:1 #1:2 #4:3 #2:4 #12:5 #13:6 #3:0 #11:0",
                    "[  3. (  500)] #5:1 #1:2 #2:3 #4:4 #3:5 #12:6 #11:7 #13:0"}));
    ASSERT_FALSE(set->selectGroup(nullptr, 1));
    ASSERT_FALSE(set->getGroupMember(nullptr, nullptr, nullptr, nullptr, 2));
    EXPECT_EQ(control.outcome->getTotalPoints(set), 12);
    EXPECT_EQ(result(set, 0), "81000/40500/40500/1000/3/2000/2/1000");

    // "Point": one group ordered by points-table points, highest first.
    set = compute(0, options("", true));
    EXPECT_EQ(dump(set, false), (Rows{"[]", "#1 1 119500 32", "#5 0 78500 30", "#2 3 120000 16", "#3 0 81500 10",
                                      "#11 0 85000 5", "#12 6 128000 4", "#13 7 88000 0", "#14 0 45000 0"}));

    // Club, rink and country: the groups in order of their points-table points; places stay
    // those of the classification.
    struct Case {
        int sort;
        Rows places;
        std::vector<std::string> shortTexts;
        std::vector<int> groupRanks;
    } cases[] = {
        {3, {"[Jong Oranje] #1:1 #2:2", "[Team Zaan] #12:3 #5:0 #3:0", "[] #11:0 #13:7 #14:0"}, {"JO", "TZ", ""},
         {0, 1, 2}},
        {4, {"[Thialf] #1:1 #12:3 #3:0 #11:0 #13:7 #14:0", "[Alkmaar] #2:2 #5:0"}, {"HEE", "A"}, {0, 1}},
        {6, {"[Nederland] #1:1 #12:3 #3:0 #11:0 #13:7 #14:0", "[Norge] #2:2 #5:0"}, {"NED", "NOR"}, {0, 1}},
    };
    for (const Case& c : cases) {
        set = compute(c.sort, options("", true), c.sort == 6 ? std::vector<std::string>{d1, d2, d3}
                                                             : std::vector<std::string>{});
        ASSERT_NE(set, nullptr) << c.sort;
        EXPECT_EQ(places(set), c.places) << c.sort;
        for (int g = 0; g < set->groupCount(); ++g) {
            ASSERT_FALSE(set->selectGroup(nullptr, g));
            ASSERT_FALSE(set->getGroupMember(nullptr, nullptr, nullptr, nullptr, 0));
            char text[TOVO_OUTCOME_SHORT_TEXT_SIZE];
            control.outcome->getShortText(set, text);
            EXPECT_EQ(text, c.shortTexts[size_t(g)]) << c.sort;
            EXPECT_EQ(control.outcome->getGroupRank(set), c.groupRanks[size_t(g)]) << c.sort;
        }
    }
}

TEST_F(OutcomeTest, TiesPrintOnePlace)
{
    std::string m500 = newDistance(1, 500, comptest::RINK_HEE), m1000 = newDistance(2, 1000, comptest::RINK_HEE);
    std::string y = skater(1, ""), x = skater(2, ""), z = skater(3, "");
    // Level on points and status; #1 has the lower last time, #2 and #3 are equal in all but
    // the start number.
    race(m500, y, 1, 0, 41000), race(m1000, y, 1, 0, 78000);
    race(m500, x, 1, 1, 40000), race(m1000, x, 1, 1, 80000);
    race(m500, z, 2, 0, 40000), race(m1000, z, 2, 0, 80000);
    EXPECT_EQ(places(compute(0, options("N"))), (Rows{"[] #1:1 #2:0 #3:0"}));
    // The final flag of the report runs is the session control's own: another one's in the
    // same process changes nothing here.
    TovoSessionControl other{TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION};
    other.report->finalFlag = true;
    EXPECT_EQ(places(compute(0, options("N"))), (Rows{"[] #1:1 #2:0 #3:0"}));
    control.report->finalFlag = true;
    EXPECT_EQ(places(compute(0, options("N"))), (Rows{"[] #1:1 #2:2 #3:0"}));
}

TEST_F(OutcomeTest, SeventeenRacesAreCutToSixteen)
{
    std::string m500 = newDistance(1, 500, comptest::RINK_HEE);
    std::string who = skater(1, "");
    for (int pair = 1; pair <= 17; ++pair) race(m500, who, pair, 0, 40000 + pair);
    TovoOutcomeResultSet* set = compute(0, options(""));
    ASSERT_NE(set, nullptr);
    ASSERT_FALSE(set->getGroupMember(nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(set->startDistances(), 16);
    EXPECT_EQ(result(set, 15), "40016/40016/" + std::to_string(16 * 40000 + 136) + "/0/16/15/0/500");
    EXPECT_NE(log().find("Maximum pair capacity (16) per competitor exceeded."), std::string::npos);
}

TEST_F(OutcomeTest, MoreRecordsAndGroupsThanTheOldLimits)
{
    std::string m500 = newDistance(1, 500, comptest::RINK_HEE);
    // 601 competitors, each in a group of its own, classified per distance.
    tovotest::TestData data(db);
    data.addFrom(tovotest::GroupRow(tovotest::Sql(competition))
                     .id(tovotest::Sql("30000 + seq"))
                     .number(tovotest::Sql("seq"))
                     .description(tovotest::Sql("CONCAT('G', seq)")),
                 tovotest::sequence(1, 601));
    data.addFrom(tovotest::CompetitorRow(tovotest::Sql(competition))
                     .id(tovotest::Sql("20000 + seq"))
                     .startNumber(tovotest::Sql("seq"))
                     .group(tovotest::Sql("30000 + seq")),
                 tovotest::sequence(1, 601));
    data.addFrom(tovotest::HeatRow(tovotest::Sql("cptCompetitionID"))
                     .id(tovotest::Sql("cptID + 50000"))
                     .distance(tovotest::Sql(m500))
                     .competitor(tovotest::Sql("cptID"))
                     .pair(tovotest::Sql("cptStartNumber"))
                     .finalTime(tovotest::Sql("40000 + cptStartNumber"))
                     .timeProfile(1),
                 " FROM tbllbcompetitors");
    TovoCompReportOptionsPlus o = options("TN");
    o.perDistance = false;
    TovoOutcomeResultSet* set = compute(2, o);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->records.size(), 601u);
    ASSERT_EQ(set->groupCount(), 601);
    char* text = nullptr;
    // Groups split by group are named after it, in the order of their numbers.
    ASSERT_FALSE(set->selectGroup(&text, 600));
    EXPECT_STREQ(text, "G601");
    EXPECT_EQ(control.outcome->getGroupRank(set), -1);   // no points table: level with the group before
    EXPECT_TRUE(set->selectGroup(&text, 601));
    ASSERT_FALSE(set->selectGroup(&text, 0));
    EXPECT_STREQ(text, "G1");
    EXPECT_EQ(control.outcome->getGroupRank(set), 0);
}

TEST_F(OutcomeTest, UnreadableListsEndTheComputeWithTheirLogLine)
{
    buildFixture();
    struct Case {
        const char* table;
        const char* line;
    } cases[] = {
        {"tbllbcompetitors", "Failure retrieving competitor data."},
        {"tblpersons", "Failure retrieving person data."},
        {"tbllbcompritten", "Failure retrieving competitor pair data."},
    };
    for (const Case& c : cases) {
        Away away(db, c.table);
        EXPECT_EQ(compute(0, options("")), nullptr) << c.table;
        EXPECT_NE(lastErr, 0);
        EXPECT_NE(log().find(c.line), std::string::npos) << c.table;
    }
    // A set of another kind: no figures, error 6; it is not destroyed as a classification.
    TovoResultSet* heatsList = nullptr;
    int count = 0, err = 0;
    // err tells.
    static_cast<void>(heats.getList(&heatsList, count, 1, err, d1.data(), nullptr));
    RitDataRec heat{};
    int time, points, sum, behind, rank, difference, standing, metres;
    EXPECT_FALSE(control.outcome->getDistanceResult(heatsList, &heat, time, points, sum, behind, rank, difference,
                                                    standing, metres, 0, 0, err));
    EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET);
    EXPECT_EQ(control.outcome->getGroupRank(heatsList), -1);
    control.outcome->destroyOutcomeResultSet(heatsList);
    EXPECT_NE(log().find("Request to destroy a OutcomeResultSet on a foreign object"), std::string::npos);
    control.destroyResultSet(heatsList);
}

// A 64-bit FNV-1a digest of a record's bytes, so that a whole record shows in one word.
template <class T> std::string digest(const T& value)
{
    uint64_t h = 1469598103934665603ull;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof value; ++i) h = (h ^ p[i]) * 1099511628211ull;
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Every field of every work record of a set, the records' competitor, person and heats as
// digests of their bytes beside their main fields.
std::string everything(const TovoOutcomeResultSet& set)
{
    std::string out;
    char line[1024];
    out += "groups";
    for (int start : set.groupStarts) out += " " + std::to_string(start);
    out += "\n";
    for (const TovoOutcomeRecord& r : set.records) {
        std::snprintf(line, sizeof line,
                      "#%d %s [%s] key [%s] place %d noPlace %d oc %d invalid %d/%d/%d/%d noTime %d results %d "
                      "status %d points %d last %d/%d count %d missing %d table %d prio %d short [%s] split "
                      "[%s|%s|%s] noScaling %d dist [%s] sort %u/%u/%u/%u/%u\n",
                      r.competitor.cptStartNumber, r.handle, r.groupText.c_str(), r.groupKey.c_str(), r.place,
                      r.noPlace, r.ocSeen, r.otherInvalid, r.notStarted, r.withdrawn, r.notFinished, r.noTime,
                      r.results, r.statusValue, r.points, r.lastTime, r.lastDistance, r.distanceCount, r.missing,
                      r.tableTotal, r.groupPriority, r.shortText.c_str(), r.splitKey.c_str(), r.splitPoints.c_str(),
                      r.splitText.c_str(), r.noScaling, r.distance.c_str(), r.sortKey[0], r.sortKey[1], r.sortKey[2],
                      r.sortKey[3], r.sortKey[4]);
        out += line;
        std::snprintf(line, sizeof line, "  competitor %s person %s %s %s %s lengths", digest(r.competitor).c_str(),
                      r.competitor.cptPersonID, digest(r.person).c_str(), r.person.prsFirstName, r.person.prsLastName);
        out += line;
        for (int l : r.lengths) out += " " + std::to_string(l);
        out += "\n";
        for (const TovoOutcomeRace& x : r.races) {
            std::snprintf(line, sizeof line,
                          "  race %s d%s c%s p%d t%d time %d/%d/%d/%d row %d | nr %d len %d norm %d sum %d behind %d "
                          "diff %d rank %d table %d place %d raw %d standing %d so far %d status %d last %d counts "
                          "%d\n",
                          digest(x.heat).c_str(), x.heat.crtDistanceID, x.heat.crtCompetitorID, x.heat.crtPairNr,
                          x.heat.crtTrack, x.heat.crtFinalTime, x.heat.crtTimeProfile, x.heat.crtTimeValid,
                          x.heat.crtTimeInfo, x.heat.rowIndex, x.distanceNumber, x.length, x.normalised, x.sum,
                          x.behind, x.difference, x.rank, x.tablePoints, x.pointsPlace, x.rawTime, x.standing,
                          x.resultsSoFar, x.statusValue, x.lastTime, x.counts);
            out += line;
        }
    }
    return out;
}

TEST_F(OutcomeTest, GeneratedCompetitionInEveryKindOfRun)
{
    data.load("competition/generated.sql");
    competition = "7700";
    struct Case {
        int sort;
        const char* letters;
        const char* split;
        const char* pointsSplit;
        bool final, clubType, perDistance;
        int standard;
        std::vector<std::string> chosen;
    } cases[] = {
        {0, "T", "0", "0", false, false, true, 0, {}},
        {0, "T", "0", "0", true, false, true, 0, {}},
        {0, "TN", "2", "1", false, false, true, 0, {}},
        {0, "TF", "3C", "2C", true, false, true, 1000, {}},
        {0, "TND", "1", "0", false, false, true, 0, {}},
        {0, "C", "0", "3", true, false, true, 0, {}},
        {0, "", "0", "0", false, true, true, 0, {}},
        {1, "N", "0", "0", false, false, true, 0, {"7711", "7712"}},
        {1, "FD", "1C", "0", true, false, true, 0, {"7711", "7713", "7715"}},
        {2, "", "0", "0", false, false, false, 0, {}},
        {2, "TD", "2", "2", true, false, false, 0, {"7712", "7711"}},
        {3, "", "0", "0", false, true, true, 0, {}},
        {4, "", "0", "0", true, true, true, 0, {}},
        {6, "", "0", "0", false, true, true, 0, {"7711", "7712", "7713", "7714", "7715"}},
    };
    std::string out;
    for (const Case& c : cases) {
        control.report->finalFlag = c.final;
        TovoCompReportOptionsPlus o{};
        o.options.decode(c.letters, c.split, c.pointsSplit);
        o.options.noSplit = c.clubType;
        o.perDistance = c.perDistance;
        o.standardDistance = c.standard;
        TovoOutcomeResultSet* set = compute(c.sort, o, c.chosen);
        ASSERT_NE(set, nullptr) << c.sort << " " << c.letters;
        out += "== sort " + std::to_string(c.sort) + " [" + c.letters + "] split " + c.split + "/" + c.pointsSplit +
               (c.final ? " final" : "") + (c.clubType ? " club" : "") + (c.perDistance ? "" : " each") +
               " standard " + std::to_string(c.standard) + "\n" + everything(*set);
    }
    tovotest::expectGolden(out, std::string(TOVO_FIXTURES_DIR) + "/competition/generated-classification.txt");
}

} // namespace
