// The presentation draw: what initialise loads, the status of a presentation drawn group by
// group, the numbering of the drawn groups, the lone competitor of a group, the draw-group
// letters by the distance's place in the group, and the failures a step reports.
#include "DrawTestSupport.h"

#include "db/SqlEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using drawtest::Rows;

class PresentationTest : public drawtest::DrawTest {
protected:
    bool init(const std::string& dist)
    {
        std::string d = dist;
        return drawing.initialiseCompetitorsForVisual(competition.data(), d.data(), 0);
    }
    // Handle and draw group of every loaded competitor, in the current order.
    std::vector<CompetitorDrawRec> loaded()
    {
        std::vector<CompetitorDrawRec> recs(size_t(std::max(drawing.getCompetitorCount(), 0)));
        EXPECT_FALSE(drawing.getCompetitorDrawRecsMajorData(recs.data()));
        return recs;
    }
    std::vector<int> groups()
    {
        std::vector<int> out;
        for (const CompetitorDrawRec& r : loaded()) out.push_back(r.drawGroup);
        return out;
    }
    // The status: "ok", or the first undrawn group.
    std::string status()
    {
        DrawGroups g = DRAWGROUP_ALL;
        return drawing.everyDrawGroupOrNoneIsSorted(g) ? "ok" : std::to_string(int(g));
    }
    bool step(int g)
    {
        int err = -1;
        bool failed = drawing.sortGroupForVisual(DrawGroups(g), err);
        EXPECT_EQ(err, 0) << g;
        return failed;
    }
    std::string startOf(const std::string& handle)
    {
        return db.scalar("SELECT cptStartNumber FROM tbllbcompetitors WHERE cptID = " + handle);
    }
};

TEST_F(PresentationTest, StatusOfAPresentationDrawnGroupByGroup)
{
    std::string dist = distance(1, 500, 7), g = group(1, {dist});
    // Draw groups 1 (three), 2 (two) and the default group: no letter, "F", and a letter past
    // the draw groups.
    const char* letters[] = {"B", "B", "B", "C", "C", "", "F", "G"};
    std::vector<std::string> handles;
    for (int i = 0; i < 8; ++i) handles.push_back(entrant(i + 1, g, 40000 + i, letters[i]));
    settings("AQGD2N", 4);

    ASSERT_FALSE(init(dist));
    EXPECT_EQ(drawing.getCompetitorCount(), 8);
    std::vector<CompetitorDrawRec> recs = loaded();
    for (size_t i = 0; i < recs.size(); ++i) EXPECT_EQ(recs[i].competitorHandle, handles[i]);
    EXPECT_EQ(groups(), (std::vector<int>{1, 1, 1, 2, 2, 5, 5, 5}));
    EXPECT_EQ(status(), "ok");
    EXPECT_EQ(db.scalar("SELECT cdsPairnumberOffset FROM tbllbcompdistances WHERE cdsID = " + dist), "1");

    // Draw group 2 first: its pair is number 1, and group 1 is the first not drawn.
    EXPECT_FALSE(step(2));
    EXPECT_EQ(status(), "1");
    Rows pairs = drawn(dist);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_TRUE(pairs[0] == "1:4/5" || pairs[0] == "1:5/4") << pairs[0];

    // Group 1 of three: its first in the new order rides alone; group 2 follows it.
    EXPECT_FALSE(step(1));
    EXPECT_EQ(status(), "5");
    recs = loaded();
    pairs = drawn(dist);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0], "1:" + startOf(recs[0].competitorHandle) + "/-");
    EXPECT_EQ(pairs[1], "2:" + startOf(recs[1].competitorHandle) + "/" + startOf(recs[2].competitorHandle));
    EXPECT_TRUE(pairs[2] == "3:4/5" || pairs[2] == "3:5/4") << pairs[2];

    EXPECT_FALSE(step(5));
    EXPECT_EQ(status(), "ok");
    pairs = drawn(dist);
    EXPECT_EQ(pairs.size(), 5u);
    EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT crtCompetitorID) FROM tbllbcompritten"), "8");

    // Reset: nothing drawn, the heats stay.
    drawing.resetSortedStatus();
    EXPECT_EQ(status(), "ok");
    EXPECT_EQ(drawn(dist), pairs);
    // A group outside 1 to 6 is refused and changes nothing.
    int err = 0;
    EXPECT_TRUE(drawing.sortGroupForVisual(DrawGroups(7), err));
    EXPECT_EQ(err, TOVO_ERR_DRAW_GROUP_RANGE);
    EXPECT_TRUE(drawing.sortGroupForVisual(DrawGroups(0)));
    EXPECT_EQ(drawn(dist), pairs);

    // Groups in descending order without "A": the default group is the first not drawn.
    settings("");
    ASSERT_FALSE(init(dist));
    EXPECT_EQ(groups(), (std::vector<int>{1, 1, 1, 2, 2, 5, 5, 5}));
    EXPECT_FALSE(step(2));
    EXPECT_EQ(status(), "5");
    Rows second = drawn(dist);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(second[0] == "1:4/5" || second[0] == "1:5/4") << second[0];
    // All groups in one step.
    EXPECT_FALSE(step(DRAWGROUP_ALL));
    EXPECT_EQ(status(), "ok");
    EXPECT_EQ(groups(), (std::vector<int>{5, 5, 5, 2, 2, 1, 1, 1}));
    EXPECT_EQ(drawn(dist).size(), 5u);
    EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT crtCompetitorID) FROM tbllbcompritten"), "8");
}

TEST_F(PresentationTest, DrawnGroupsAreNumberedInTheirOrderWithoutGaps)
{
    std::string dist = distance(1), g = group(1, {dist});
    const char* letters[] = {"B", "B", "C", "C", "D", "D"};
    for (int i = 0; i < 6; ++i) entrant(i + 1, g, 0, letters[i]);
    settings("A");
    ASSERT_FALSE(init(dist));
    auto numbersOf = [&](const std::string& pair) { return std::set<std::string>{pair.substr(2, 1), pair.substr(4, 1)}; };

    EXPECT_FALSE(step(1));
    EXPECT_FALSE(step(3));
    Rows pairs = drawn(dist);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(numbersOf(pairs[0]), (std::set<std::string>{"1", "2"}));
    EXPECT_EQ(numbersOf(pairs[1]), (std::set<std::string>{"5", "6"}));
    EXPECT_EQ(status(), "2");
    // Group 2 goes between them and moves group 3 on.
    EXPECT_FALSE(step(2));
    pairs = drawn(dist);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].substr(0, 2), "1:");
    EXPECT_EQ(numbersOf(pairs[1]), (std::set<std::string>{"3", "4"}));
    EXPECT_EQ(pairs[2].substr(0, 2), "3:");
    EXPECT_EQ(numbersOf(pairs[2]), (std::set<std::string>{"5", "6"}));
    EXPECT_EQ(status(), "ok");
    // A group without competitors: its flag, and the others written again.
    EXPECT_FALSE(step(4));
    EXPECT_EQ(drawn(dist), pairs);

    // Drawing a group again gives it a new order.
    std::set<std::string> orders;
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(step(1));
        orders.insert(drawn(dist)[0]);
    }
    EXPECT_EQ(orders, (std::set<std::string>{"1:1/2", "1:2/1"}));
}

TEST_F(PresentationTest, TheDrawGroupOfTheLetterAtTheDistancesPlaceInTheGroup)
{
    std::string d1 = distance(1), d2 = distance(2), d3 = distance(3), g = group(1, {d1, d2, d3});
    entrant(1, g, 0, "CB");
    entrant(2, g, 0, "HC");
    struct Case {
        std::string dist;
        std::vector<int> groups;
    };
    const Case cases[] = {{d1, {2, 5}}, {d2, {1, 2}}, {d3, {5, 5}}};
    for (const Case& c : cases) {
        ASSERT_FALSE(init(c.dist));
        EXPECT_EQ(groups(), c.groups);
    }
}

TEST_F(PresentationTest, WithoutAWorkAreaAndWhenTheHeatsCannotBeWritten)
{
    std::string dist = distance(1), g = group(1, {dist});
    entrant(1, g, 0, "B");
    entrant(2, g, 0, "B");
    DrawGroups first = DRAWGROUP_3;
    CompetitorDrawRec rec{};
    EXPECT_EQ(drawing.getCompetitorCount(), -1);
    EXPECT_TRUE(drawing.getCompetitorDrawRecsMajorData(&rec));
    EXPECT_TRUE(drawing.everyDrawGroupOrNoneIsSorted(first));
    EXPECT_FALSE(drawing.sortGroupForVisual(DRAWGROUP_1));
    drawing.resetSortedStatus();
    EXPECT_EQ(drawn(dist), Rows{});

    char unknown[] = "404";
    EXPECT_TRUE(drawing.initialiseCompetitorsForVisual(competition.data(), unknown, 0));
    EXPECT_TRUE(drawing.initialiseCompetitorsForVisual(unknown, unknown, 0));

    ASSERT_FALSE(init(dist));
    {
        Away away(db, "tbllbcompritten");
        int err = 0;
        EXPECT_TRUE(drawing.sortGroupForVisual(DRAWGROUP_1, err));
        EXPECT_EQ(err, SQL_ERR_FAILED);
    }
    EXPECT_FALSE(step(1));
    EXPECT_EQ(drawn(dist).size(), 1u);

    // A full draw ends the presentation.
    int err = -1;
    EXPECT_FALSE(draw(dist, err));
    EXPECT_EQ(drawing.getCompetitorCount(), -1);
}

} // namespace
