// The drawing of pairs: the order by season time and its direction, the lone competitor of an
// odd count, the empty second pair number, continued pair numbering, draw groups with their
// direction, the default group left out and groups paired apart, clusters and clubs, pairs kept
// from the first race of a couple of distances, redraws, and every distance of a competition.
#include "DrawTestSupport.h"
#include "MiddleLayer/files/ReportTestSupport.h"

#include "db/SqlEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using drawtest::Rows;

class DrawingTest : public drawtest::DrawTest {
protected:
    // Draw letters and the pairs a first draw of the distance gives with them.
    struct Case {
        const char* letters;
        Rows pairs;
    };
    void expectDraws(const std::string& dist, std::initializer_list<Case> cases)
    {
        for (const Case& c : cases) {
            settings(c.letters);
            int err = -1;
            EXPECT_FALSE(draw(dist, err)) << c.letters;
            EXPECT_EQ(err, 0) << c.letters;
            EXPECT_EQ(drawn(dist), c.pairs) << c.letters;
        }
    }
    // The start numbers of the pairs from..to (1-based positions in pair order) as a set.
    static std::set<std::string> riders(const Rows& pairs, size_t from, size_t to)
    {
        std::set<std::string> out;
        for (size_t p = from - 1; p < to && p < pairs.size(); ++p) {
            const std::string& s = pairs[p];
            size_t colon = s.find(':'), slash = s.find('/');
            for (const std::string& r : {s.substr(colon + 1, slash - colon - 1), s.substr(slash + 1)})
                if (r != "-") out.insert(r);
        }
        return out;
    }
    static std::set<std::string> numbers(std::initializer_list<int> list)
    {
        std::set<std::string> out;
        for (int n : list) out.insert(std::to_string(n));
        return out;
    }
};

TEST_F(DrawingTest, OrdersBySeasonTimeWithTheLoneCompetitorAndTheEmptySecondNumber)
{
    std::string dist = distance(1), g = group(1, {dist});
    const int times[] = {40000, 38000, 42000, 39000, 41000};
    for (int i = 0; i < 5; ++i) entrant(i + 1, g, times[i]);
    // Slowest first unless Q; the lone competitor rides first, or last with Q; "2" leaves
    // the second number empty with an odd number of pairs.
    expectDraws(dist, {
        {"", {"1:3/-", "2:5/1", "3:4/2"}},
        {"Q", {"1:2/4", "2:1/5", "3:3/-"}},
        {"2", {"1:3/-", "3:5/1", "4:4/2"}},
        {"Q2", {"1:2/4", "3:1/5", "4:3/-"}},
    });
    // By chance, and with Q the lone competitor is still the first.
    settings("QR");
    int err = -1;
    ASSERT_FALSE(draw(dist, err));
    Rows pairs = drawn(dist);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].substr(pairs[0].size() - 2), "/-");
    EXPECT_EQ(riders(pairs, 1, 3), numbers({1, 2, 3, 4, 5}));

    // Two pairs keep their numbers under "2".
    db.exec("DELETE FROM tbllbcompetitors WHERE cptStartNumber = 5");
    expectDraws(dist, {{"2", {"1:3/1", "2:4/2"}}});
    EXPECT_EQ(db.scalar("SELECT cdsPairnumberOffset FROM tbllbcompdistances WHERE cdsID = " + dist), "1");
}

TEST_F(DrawingTest, TheDrawingTimeOwnTrackFirstAndCompetitorsWithoutTime)
{
    std::string dist = distance(1), g = group(1, {dist});
    entrant(1, g, 40000, "", "", 37000);
    entrant(2, g, 38000);
    entrant(3, g);
    entrant(4, g, 39000);
    expectDraws(dist, {
        {"Q", {"1:2/4", "2:1/3"}},    // no time: after every timed one
        {"QO", {"1:1/2", "2:4/3"}},   // the own-track time seeds number 1
        {"", {"1:3/1", "2:4/2"}},     // descending: no time first
    });
}

TEST_F(DrawingTest, ADistanceWithoutCompetitorsAndWhatEndsADraw)
{
    std::string dist = distance(1), other = distance(2);
    std::string a = entrant(1, group(1, {other}), 40000);
    heat(dist, 1, 0, a);
    std::string timed = heat(dist, 1, 1, "7", 1, 41000);
    int err = -1;
    EXPECT_FALSE(draw(dist, err));
    EXPECT_EQ(err, 0);
    // Only the heat with a time stays.
    EXPECT_EQ(db.rows("SELECT crtID FROM tbllbcompritten"), Rows{timed});

    char none[] = "404", d[80];
    std::strcpy(d, dist.c_str());
    EXPECT_TRUE(drawing.drawSingleDistance(none, d, false, err));
    EXPECT_EQ(err, TOVO_ERR_COMPETITION_NOT_FOUND);
    EXPECT_TRUE(drawing.drawSingleDistance(competition.data(), none, false, err));
    EXPECT_EQ(err, TOVO_ERR_DISTANCE_NOT_FOUND);
    {
        Away away(db, "tbllbcompetitors");
        EXPECT_TRUE(draw(dist, err));
        EXPECT_EQ(err, SQL_ERR_FAILED);
    }
    EXPECT_EQ(db.rows("SELECT crtID FROM tbllbcompritten"), Rows{timed});
}

TEST_F(DrawingTest, ContinuedNumberingAndEveryDistanceOfTheCompetition)
{
    std::string d1 = distance(1), d2 = distance(2), g = group(1, {d1, d2});
    for (int i = 1; i <= 4; ++i) entrant(i, g, 40000 + 100 * i);
    auto offset = [&](const std::string& d) {
        return db.scalar("SELECT cdsPairnumberOffset FROM tbllbcompdistances WHERE cdsID = " + d);
    };
    settings("NQ");
    int err = -1;
    ASSERT_FALSE(draw(d1, err));
    ASSERT_FALSE(draw(d2, err));
    EXPECT_EQ(drawn(d1), (Rows{"1:1/2", "2:3/4"}));
    EXPECT_EQ(drawn(d2), (Rows{"3:1/2", "4:3/4"}));
    EXPECT_EQ(offset(d1), "1");
    EXPECT_EQ(offset(d2), "3");
    // The previous distance's own first number when it lies above its pairs.
    db.exec("UPDATE tbllbcompdistances SET cdsPairnumberOffset = 10 WHERE cdsID = " + d1);
    ASSERT_FALSE(draw(d2, err));
    EXPECT_EQ(drawn(d2), (Rows{"10:1/2", "11:3/4"}));
    // Without N the distance starts at 1 again.
    settings("Q");
    ASSERT_FALSE(draw(d2, err));
    EXPECT_EQ(drawn(d2), (Rows{"1:1/2", "2:3/4"}));
    EXPECT_EQ(offset(d2), "1");

    // Every distance in number order, each continuing after the one before.
    settings("NQ");
    db.exec("UPDATE tbllbcompdistances SET cdsPairnumberOffset = 1");
    ASSERT_FALSE(drawing.drawAllDistances(competition.data(), false, err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(drawn(d1), (Rows{"1:1/2", "2:3/4"}));
    EXPECT_EQ(drawn(d2), (Rows{"3:1/2", "4:3/4"}));

    // A competitor whose heats are refused: the code, and every other competitor and the
    // next distance are still placed.
    std::string second = db.scalar("SELECT cptID FROM tbllbcompetitors WHERE cptStartNumber = 2");
    refuse("INSERT", "tbllbcompritten", "crtCompetitorID", second);
    db.exec("DELETE FROM tbllbcompritten");
    EXPECT_TRUE(drawing.drawAllDistances(competition.data(), false, err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(drawn(d1), (Rows{"1:1/-", "2:3/4"}));
    EXPECT_EQ(drawn(d2), (Rows{"3:1/-", "4:3/4"}));
}

TEST_F(DrawingTest, DrawGroupsAndGroupNumbersSortFirstInTheirDirection)
{
    std::string dist = distance(1), g1 = group(1, {dist}), g2 = group(2, {dist});
    entrant(1, g2, 38000, "B");
    entrant(2, g1, 45000, "B");
    entrant(3, g1, 40000, "D");
    entrant(4, g1, 41000, "D");
    expectDraws(dist, {
        {"GA", {"1:2/1", "2:4/3"}},    // draw group 1 first, group number 1 before 2
        {"GAQ", {"1:2/1", "2:3/4"}},
        {"G", {"1:4/3", "2:1/2"}},     // draw group 3 first, group number 2 before 1
        {"", {"1:2/4", "2:3/1"}},      // no draw groups: times alone
    });
}

TEST_F(DrawingTest, DrawGroupsPairedApartAndTheDefaultGroupLeftOut)
{
    std::string dist = distance(1), g = group(1, {dist});
    // Draw group 2 of two, draw group 1 of three; descending: 1, 2 | 3, 4, 5.
    entrant(1, g, 41000, "C");
    entrant(2, g, 40000, "C");
    entrant(3, g, 45000, "B");
    entrant(4, g, 44000, "B");
    entrant(5, g, 43000, "B");
    expectDraws(dist, {
        {"GB", {"1:1/2", "2:3/-", "3:4/5"}},
        {"G", {"1:1/-", "2:2/3", "3:4/5"}},
    });

    // Without a letter, with "A", "F" or a letter past the draw groups: the default group,
    // which "D" leaves out of a first draw.
    entrant(6, g, 46000);
    entrant(7, g, 47000, "A");
    entrant(8, g, 48000, "F");
    entrant(9, g, 49000, "G");
    settings("GBD");
    int err = -1;
    ASSERT_FALSE(draw(dist, err));
    EXPECT_EQ(drawn(dist), (Rows{"1:1/2", "2:3/-", "3:4/5"}));
    // A redraw keeps them: the one that has a heat is drawn again, first as its group's.
    heat(dist, 9, 0, db.scalar("SELECT cptID FROM tbllbcompetitors WHERE cptStartNumber = 6"));
    ASSERT_FALSE(draw(dist, err, true));
    EXPECT_EQ(drawn(dist), (Rows{"1:6/-", "2:1/2", "3:3/-", "4:4/5"}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbllbcompritten"), "6");
}

TEST_F(DrawingTest, GroupsSharingADistanceRideApartOnlyInDrawGroupsOfTheirOwn)
{
    // Men ride 500 m twice, ladies the second 500 m only: a competitor's letter for that
    // distance stands at its place in the competitor's own group's distance list.
    std::string first = distance(1), second = distance(2);
    std::string men = group(1, {first, second}), ladies = group(2, {second});
    for (int n = 1; n <= 3; ++n) {
        entrant(n, men, 40000 + 100 * n, "AB");        // draw group 1 on the second 500 m
        entrant(3 + n, ladies, 43000 + 100 * n, "C");   // draw group 2
    }
    // Pairs that put a man (1 to 3) beside a lady (4 to 6).
    auto mixed = [&] {
        int count = 0;
        for (const std::string& pair : drawn(second)) {
            const std::set<std::string> who = riders({pair}, 1, 1);
            count += who.size() == 2 && (std::stoi(*who.begin()) <= 3) != (std::stoi(*who.rbegin()) <= 3);
        }
        return count;
    };
    const struct {
        const char* letters;
        size_t pairs;
        int mixed;
    } cases[] = {
        {"GB", 4, 0},   // paired within each draw group: a lone rider in each
        {"G", 3, 1},    // sorted by draw group, paired across its edge
        {"P", 3, 1},    // keeping the pairs of a couple of distances: by times alone
    };
    for (const auto& c : cases) {
        settings(c.letters);
        int err = -1;
        ASSERT_FALSE(draw(second, err)) << c.letters;
        EXPECT_EQ(drawn(second).size(), c.pairs) << c.letters;
        EXPECT_EQ(mixed(), c.mixed) << c.letters;
    }
}

TEST_F(DrawingTest, ClustersAreCutFromTheFrontWithQuickestFirstElseFromTheBack)
{
    std::string dist = distance(1), g = group(1, {dist});
    for (int i = 1; i <= 10; ++i) entrant(i, g, 40000 + 100 * i);
    int err = -1;
    // A cluster of one shuffles nothing.
    settings("Q", 1);
    ASSERT_FALSE(draw(dist, err));
    EXPECT_EQ(drawn(dist), (Rows{"1:1/2", "2:3/4", "3:5/6", "4:7/8", "5:9/10"}));

    std::set<Rows> seen;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::srand(seed);
        settings("Q", 4);
        ASSERT_FALSE(draw(dist, err));
        Rows front = drawn(dist);
        seen.insert(front);
        EXPECT_EQ(riders(front, 1, 2), numbers({1, 2, 3, 4}));
        EXPECT_EQ(riders(front, 3, 4), numbers({5, 6, 7, 8}));
        EXPECT_EQ(riders(front, 5, 5), numbers({9, 10}));
        // Descending 10 ... 1, cut from the back: 10-9 | 8-5 | 4-1.
        settings("", 4);
        ASSERT_FALSE(draw(dist, err));
        Rows back = drawn(dist);
        EXPECT_EQ(riders(back, 1, 1), numbers({9, 10}));
        EXPECT_EQ(riders(back, 2, 3), numbers({5, 6, 7, 8}));
        EXPECT_EQ(riders(back, 4, 5), numbers({1, 2, 3, 4}));
    }
    EXPECT_GT(seen.size(), 1u);

    // Nine: the one left at the end of the last cluster is not shuffled and rides alone.
    db.exec("DELETE FROM tbllbcompetitors WHERE cptStartNumber = 10");
    settings("Q", 4);
    ASSERT_FALSE(draw(dist, err));
    Rows nine = drawn(dist);
    EXPECT_EQ(riders(nine, 1, 2), numbers({1, 2, 3, 4}));
    EXPECT_EQ(nine.back(), "5:9/-");
}

TEST_F(DrawingTest, SpreadClubsAlternatesTheClubsOfACluster)
{
    std::string dist = distance(1), g = group(1, {dist});
    entrant(1, g, 40000, "", "71");
    entrant(2, g, 40100, "", "71");
    entrant(3, g, 40200, "", "72");
    entrant(4, g, 40300, "", "72");
    auto clubs = [&] {
        std::string order;
        for (const std::string& r : db.rows("SELECT cptClubID FROM tbllbcompritten JOIN tbllbcompetitors ON "
                                             "crtCompetitorID = cptID ORDER BY crtPairNr, crtTrack"))
            order += r == "71" ? 'X' : 'Y';
        return order;
    };
    // Ten tries find an alternating order nearly always (a third of the orders alternate);
    // one random order alone seldom does.
    auto alternations = [&](const char* letters) {
        int n = 0;
        for (unsigned seed = 1; seed <= 8; ++seed) {
            std::srand(seed);
            settings(letters, 4);
            int err = -1;
            EXPECT_FALSE(draw(dist, err));
            std::string order = clubs();
            n += order == "XYXY" || order == "YXYX";
        }
        return n;
    };
    int spread = alternations("QC"), plain = alternations("Q");
    EXPECT_GE(spread, 7);
    EXPECT_LT(plain, spread);
}

TEST_F(DrawingTest, PairsOfTheFirstRaceOfACoupleAreKept)
{
    std::string d1 = distance(1), d2 = distance(2), g = group(1, {d1, d2}), first = group(2, {d1});
    std::string a = entrant(1, g, 41000), b = entrant(2, g, 42000), c = entrant(3, g, 40000),
                d = entrant(4, g, 43000);
    heat(d1, 1, 0, c);
    heat(d1, 1, 1, d);
    heat(d1, 2, 0, a);
    heat(d1, 2, 1, b);
    // Partners meet again in the order of their pairs, renumbered; with S on the other lane.
    expectDraws(d2, {
        {"P", {"1:3/4", "2:1/2"}},
        {"PS", {"1:4/3", "2:2/1"}},
    });

    // Number 4 does not ride the second distance: 3 keeps its lane and its old pair number
    // places it among the kept pairs.
    db.exec("UPDATE tbllbcompetitors SET cptGroupID = " + first + " WHERE cptID = " + d);
    expectDraws(d2, {
        {"P", {"1:3/-", "2:1/2"}},
        {"PS", {"1:-/3", "2:2/1"}},
    });
    // A newcomer drawn before 3 gives it the inner lane it rode.
    entrant(5, g, 45000);
    expectDraws(d2, {{"P", {"1:1/2", "2:3/5"}}});
}

TEST_F(DrawingTest, RedrawMovesEveryHeatWithItsTimes)
{
    std::string dist = distance(1), g = group(1, {dist});
    std::string c1 = entrant(1, g, 41000), c2 = entrant(2, g, 40000), c3 = entrant(3, g, 39000),
                c4 = entrant(4, g, 38000);
    std::string h1 = heat(dist, 1, 0, c1, 1, 40500), h2 = heat(dist, 1, 1, c2), h3 = heat(dist, 2, 0, c3, 1, 41500),
                h4 = heat(dist, 2, 1, c4);
    auto heatsOf = [&] {
        return db.rows("SELECT CONCAT(crtID, ':', cptStartNumber, ':', crtFinalTime) FROM tbllbcompritten JOIN "
                       "tbllbcompetitors ON crtCompetitorID = cptID ORDER BY crtID");
    };
    const Rows before = heatsOf();
    settings("Q");
    int err = -1;
    ASSERT_FALSE(draw(dist, err, true));
    EXPECT_EQ(drawn(dist), (Rows{"1:4/3", "2:2/1"}));
    EXPECT_EQ(heatsOf(), before);

    // A first draw replaces the untimed heats and moves the timed ones.
    ASSERT_FALSE(draw(dist, err));
    EXPECT_EQ(drawn(dist), (Rows{"1:4/3", "2:2/1"}));
    Rows after = heatsOf();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_NE(std::find(after.begin(), after.end(), h1 + ":1:40500"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), h3 + ":3:41500"), after.end());
    EXPECT_EQ(std::find(after.begin(), after.end(), h2 + ":2:0"), after.end());
}

// A generated field drawn in every way, with the generator seeded before each draw: 61
// competitors in three groups over three distances, forty with a 500 m time (some on the own
// track), draw-group letters of every kind, five clubs, two timed heats. Each draw's heats as
// "ID competitor pair/lane time" in ID order, so that the same IDs, the same heats and the same
// pair numbers show.
TEST_F(DrawingTest, GeneratedFieldDrawnInEveryWay)
{
    std::string d1 = distance(1), d2 = distance(2), d3 = distance(3, 1000);
    std::string g1 = group(1, {d1, d2}), g2 = group(2, {d1, d3}), g3 = group(3, {d1});
    data.addFrom(tovotest::PersonRow(tovotest::Sql("50000 + seq"))
                     .number(tovotest::Sql("CONCAT('GD', LPAD(seq, 3, '0'))"))
                     .names("S", tovotest::Sql("CONCAT('Gen', seq)")),
                 tovotest::sequence(1, 61));
    db.exec("INSERT INTO tblseasontimes_index (stiPersonID, stiDistance, sti_overallTime, sti_owntrackTime, "
            "sti_PBtime) SELECT 50000 + seq, 500, IF(seq % 3 = 0, 0, 38000 + seq * 53 % 4000), "
            "IF(seq % 4 = 0, 37000 + seq * 31 % 3000, 0), IF(seq % 5 = 0, 37500 + seq % 7 * 100, 0) "
            "FROM seq_1_to_61 WHERE seq % 6 <> 1");
    db.exec("INSERT INTO tblseasontimes_index (stiPersonID, stiDistance, sti_overallTime) SELECT 50000 + seq, "
            "1000, 76000 + seq * 97 % 8000 FROM seq_1_to_61 WHERE seq % 2 = 0");
    tovotest::TestData(db).addFrom(tovotest::CompetitorRow(tovotest::Sql(competition))
                                       .id(tovotest::Sql("60000 + seq"))
                                       .startNumber(tovotest::Sql("seq"))
                                       .person(tovotest::Sql("IF(seq = 61, 0, 50000 + seq)"))
                                       .group(tovotest::Sql("ELT(1 + seq % 3, " + g1 + ", " + g2 + ", " + g3 + ")"))
                                       .club(tovotest::Sql("700 + seq % 5"))
                                       .drawGroup(tovotest::Sql("ELT(1 + seq % 7, '', 'B', 'CB', 'DD', 'A', 'F', 'EC')")),
                                   tovotest::sequence(1, 61));
    auto heatsOf = [&](const std::string& dist) {
        std::string out;
        for (const std::string& row :
             db.rows("SELECT CONCAT(crtID, ' ', crtCompetitorID, ' ', crtPairNr, '/', crtTrack, ' ', crtFinalTime) "
                     "FROM tbllbcompritten WHERE crtDistanceID = " + dist + " ORDER BY crtID"))
            out += "  " + row + "\n";
        return out;
    };
    heat(d1, 30, 0, "60007", 1, 40100);
    heat(d1, 30, 1, "60008", 1, 40200);
    struct Case {
        const char* letters;
        int cluster;
        bool redraw;
        const char* distance;   // "1", "2" or "3"
    } cases[] = {
        {"", 0, false, "1"},      {"Q", 0, false, "1"},     {"QR", 0, false, "1"},   {"Q2", 0, false, "1"},
        {"QO", 0, false, "1"},    {"QCGB", 4, false, "1"},  {"GBD", 3, false, "1"},  {"GAQ", 0, false, "1"},
        {"G", 4, true, "1"},      {"QC", 5, true, "1"},     {"NQ", 0, false, "2"},   {"NQP", 0, false, "2"},
        {"PS", 4, false, "2"},    {"PGB", 0, false, "2"},   {"Q", 0, false, "3"},    {"QCGB", 4, true, "3"},
    };
    std::string out;
    unsigned seed = 1;
    for (const Case& c : cases) {
        settings(c.letters, c.cluster);
        std::srand(seed++);
        const std::string& dist = c.distance[0] == '1' ? d1 : c.distance[0] == '2' ? d2 : d3;
        int err = -1;
        EXPECT_FALSE(draw(dist, err, c.redraw)) << c.letters;
        EXPECT_EQ(err, 0) << c.letters;
        out += std::string("== ") + c.letters + " cluster " + std::to_string(c.cluster) + (c.redraw ? " redraw" : "") +
               " distance " + c.distance + "\n" + heatsOf(dist);
    }
    // The presentation: every draw group in turn, then all.
    std::srand(seed);
    ASSERT_FALSE(drawing.initialiseCompetitorsForVisual(competition.data(), d1.data(), 0));
    for (int g = DRAWGROUP_1; g <= DRAWGROUP_ALL; ++g) {
        int err = -1;
        EXPECT_FALSE(drawing.sortGroupForVisual(DrawGroups(g), err)) << g;
        out += "== presentation " + std::to_string(g) + "\n" + heatsOf(d1);
    }
    tovotest::expectGolden(out, std::string(TOVO_FIXTURES_DIR) + "/drawing/generated-draws.txt");
}

} // namespace
