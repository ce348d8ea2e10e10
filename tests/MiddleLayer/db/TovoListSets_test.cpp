/*
 * Tests the typed list sets that wrap a result set: their kind codes, who frees what hangs on
 * them, the draw order of competitors and the grouping of heats into pairs. The fixture writes
 * rows through one connection and reads them back through another, in ID order, so that row
 * numbers match the order of the test input. The expected values are mostly such row numbers, with
 * -1 for an empty place. Pairs are built in two ways, by pair number with gaps kept, or in row
 * order.
 */
#include "db/TovoListSets.h"

#include "db/TovoCompetitorListSet.h"
#include "db/TovoDistanceListSet.h"
#include "db/TovoGroupListSet.h"
#include "db/TovoPairListSet.h"
#include "db/TovoRitListSet.h"
#include "db/TovoSeasonTimesListSet.h"
#include "db/TovoTableCatalogue.h"
#include "support/TestData.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class ListSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list sets need only a connection and a command, so no session or kernel is set up
        // here.
        TovoConnectionSettings s = tovotest::serverSettings(db.name());
        connection = std::make_unique<MySQLConnection>(&s);
        connection->open();
        command.reset(connection->createCommand());
        // Only the columns these tests fill are created, in a database that belongs to the test
        // alone.
        db.exec("CREATE TABLE tbllbcompetitors (cptID BIGINT PRIMARY KEY, cptCompetitionID BIGINT, "
                "cptStartNumber INT, cptPersonID BIGINT, cptDrawGroup VARCHAR(40), cptDrawRankings VARCHAR(40)) "
                "CHARACTER SET latin1");
        db.exec("CREATE TABLE tbllbcompritten (crtID BIGINT PRIMARY KEY, crtCompetitionID BIGINT, crtPairNr INT, "
                "crtTrack INT) CHARACTER SET latin1");
    }

    // The result is allocated here and passed straight on to a list set; the tests never delete it
    // themselves.
    TovoBaseResultSet* rows(const std::string& sql, int tableId)
    {
        return new TovoBaseResultSet(command->executeReader(sql.c_str()), tableId);
    }

    // The heats with these (pair number, track) in row order.
    TovoBaseResultSet* heats(const std::vector<std::pair<int, int>>& pairs)
    {
        // The IDs start at 1 on every call, so rows of an earlier call would collide with the
        // primary key. Ordering by ID then makes row i the i-th pair of the argument.
        db.exec("DELETE FROM tbllbcompritten");
        std::vector<tovotest::TableRow> laid;
        for (size_t i = 0; i < pairs.size(); ++i)
            laid.push_back(tovotest::HeatRow(1).id(i + 1).pair(pairs[i].first).track(pairs[i].second));
        data.add(laid);
        return rows("SELECT * FROM tbllbcompritten ORDER BY crtID", TBL_COMPRITTEN);
    }

    // Flattens the set into (inner row, outer row) entries, so that a whole table can be compared
    // at once.
    static std::vector<std::pair<int, int>> table(const TovoPairListSet& set)
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < set.entryCount; ++i) out.emplace_back(set.getPair(i)->inner, set.getPair(i)->outer);
        return out;
    }

    // The order matters: data works on db, and the command is destroyed before the connection it
    // came from.
    tovotest::TempRoot root;
    tovotest::TestDatabase db{"listsets"};
    tovotest::TestData data{db};
    std::unique_ptr<MySQLConnection> connection;
    std::unique_ptr<MySQLCommand> command;
};

using Pairs = std::vector<std::pair<int, int>>;

// Counts its destructions, to see who deletes a set.
struct CountingSet : TovoResultSet {
    // Shared by all instances, and therefore set back to 0 by the test that counts.
    static int deleted;
    CountingSet() : TovoResultSet(nullptr) {}
    ~CountingSet() override { ++deleted; }
    int getKind() override { return 0; }
};
int CountingSet::deleted = 0;

} // namespace

TEST(TovoListSets, KindCodes)
{
    struct Case {
        std::unique_ptr<TovoResultSet> set;
        int kind;
    };
    // The codes are written out as numbers, so renumbering a class fails here even if its own
    // constant changes along with it. The run skips 0x78EFAB59, and the general set has -1. The
    // sets are built on a null result set, since only the kind is asked.
    Case cases[] = {
        {std::make_unique<TovoPersonListSet>(nullptr), 0x78EFAB45},
        {std::make_unique<TovoCompetitionListSet>(nullptr), 0x78EFAB46},
        {std::make_unique<TovoCompetitionLogListSet>(nullptr), 0x78EFAB47},
        {std::make_unique<TovoDistanceListSet>(nullptr), 0x78EFAB48},
        {std::make_unique<TovoGroupListSet>(nullptr), 0x78EFAB49},
        {std::make_unique<TovoCompetitorListSet>(nullptr), 0x78EFAB4A},
        {std::make_unique<TovoAreaListSet>(nullptr), 0x78EFAB4B},
        {std::make_unique<TovoClubListSet>(nullptr), 0x78EFAB4C},
        {std::make_unique<TovoCountryListSet>(nullptr), 0x78EFAB4D},
        {std::make_unique<TovoIcerinkListSet>(nullptr), 0x78EFAB4E},
        {std::make_unique<TovoCategoryListSet>(nullptr), 0x78EFAB4F},
        {std::make_unique<TovoTeamListSet>(nullptr), 0x78EFAB50},
        {std::make_unique<TovoValidDistanceListSet>(nullptr), 0x78EFAB51},
        {std::make_unique<TovoLbSelCodeListSet>(nullptr), 0x78EFAB52},
        {std::make_unique<TovoPairListSet>(nullptr, 1), 0x78EFAB53},
        {std::make_unique<TovoRitListSet>(nullptr), 0x78EFAB54},
        {std::make_unique<TovoSeasonTimesListSet>(nullptr), 0x78EFAB55},
        {std::make_unique<TovoSeasonTimeIndexListSet>(nullptr), 0x78EFAB56},
        {std::make_unique<TovoAllRecordTimesListSet>(nullptr), 0x78EFAB57},
        {std::make_unique<TovoQVPointListSet>(nullptr), 0x78EFAB58},
        {std::make_unique<TovoUsrClsListSet>(nullptr), 0x78EFAB5A},
        {std::make_unique<TovoUserListSet>(nullptr), 0x78EFAB5B},
        {std::make_unique<TovoNodeListSet>(nullptr), 0x78EFAB5C},
        {std::make_unique<TovoRegisteredNodeListSet>(nullptr), 0x78EFAB5D},
        {std::make_unique<TovoConfigListSet>(nullptr), 0x78EFAB5E},
        {std::make_unique<TovoTransponderListSet>(nullptr), 0x78EFAB5F},
        {std::make_unique<TovoGeneralListSet>(nullptr), -1},
    };
    std::set<int> seen;
    for (Case& c : cases) {
        EXPECT_EQ(c.set->getKind(), c.kind);
        // insert reports false for a code already present, which catches two classes sharing one
        // code.
        EXPECT_TRUE(seen.insert(c.kind).second) << std::hex << c.kind;
    }
}

TEST(TovoListSets, ExtrasGoWithTheSet)
{
    CountingSet::deleted = 0;
    auto* groups = new TovoGroupListSet(new TovoBaseResultSet());
    // Once assigned, the distance list belongs to the group set. A count of exactly 1 rules out
    // both a forgotten and a doubled deletion.
    groups->distanceList = new CountingSet();
    delete groups;
    EXPECT_EQ(CountingSet::deleted, 1);

    // Deleting through the base class frees the whole set.
    TovoResultSet* distances = new TovoDistanceListSet(new TovoBaseResultSet());
    // Both arrays come from new[] and pass to the set. The pointer has the base type, so they are
    // reached only through the virtual destructor.
    static_cast<TovoDistanceListSet*>(distances)->raceCounts = new int[3]();
    static_cast<TovoDistanceListSet*>(distances)->timeProfileSums = new int[3]();
    delete distances;
}

TEST_F(ListSetTest, DrawOrderByGroupRankingAndStartNumber)
{
    // cptID, start number, person, draw groups, draw rankings, tag (position of the distance)
    struct Row {
        // The tag picks one letter from the groups and from the rankings, and its distance from
        // 'A' is the number: "AC" at position 1 gives 'C', thus 2. 'A' itself, a position beyond
        // the text and a character before 'A' all give no group, which sorts as 100.
        int start;
        const char* person;
        const char* groups;
        const char* rankings;
        int tag;
    } input[] = {
        {5, "100", "AB", "AC", 1},   // group 1, ranking 2
        {3, "101", "AB", "AB", 1},   // group 1, ranking 1
        {1, "102", "A", "", 0},      // "A" is no group
        {2, "103", "AC", "AB", 1},   // group 2, ranking 1
        {4, "0", "B", "B", 3},       // the position lies beyond the letters
        {7, "105", "AB", "AB", 1},   // group 1, ranking 1, behind start number 3
        {6, "106", "@", "@", 0},     // sorts before "A": no group
    };
    std::vector<tovotest::TableRow> competitors;
    for (size_t i = 0; i < std::size(input); ++i)
        competitors.push_back(tovotest::CompetitorRow(1)
                                  .id(i + 1)
                                  .startNumber(input[i].start)
                                  .person(tovotest::Sql(input[i].person))
                                  .drawGroup(input[i].groups)
                                  .drawRankings(input[i].rankings));
    data.add(competitors);
    TovoCompetitorListSet set(rows("SELECT * FROM tbllbcompetitors ORDER BY cptID", TBL_COMPETITORS));
    // The tag is not a column but is kept beside each row in the base set, so it has to be filled
    // in after loading and before sorting.
    for (size_t i = 0; i < std::size(input); ++i) set.baseSet->rowTags[i] = input[i].tag;

    int groups = -1;
    set.sortByDrawGroup(&groups);
    // The competitors without a group count as one group together: 1, 2 and 100 make 3.
    EXPECT_EQ(groups, 3);
    struct Expected {
        // Sorted by group, then ranking, then start number. Rows 1 and 5 both have group 1 and
        // ranking 1, so start number 3 comes before 7. Person 0 becomes an empty handle.
        int row, group, ranking, start;
        const char* person;
    } expected[] = {
        {1, 1, 1, 3, "101"},     {5, 1, 1, 7, "105"},     {0, 1, 2, 5, "100"}, {3, 2, 1, 2, "103"},
        {2, 100, 100, 1, "102"}, {4, 100, 100, 4, ""},    {6, 100, 100, 6, "106"},
    };
    ASSERT_EQ(set.drawOrder.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TovoDrawOrderEntry& e = set.drawOrder[i];
        EXPECT_EQ(e.row, expected[i].row) << i;
        EXPECT_EQ(e.drawGroup, expected[i].group) << i;
        EXPECT_EQ(e.drawRanking, expected[i].ranking) << i;
        EXPECT_EQ(e.startNumber, expected[i].start) << i;
        EXPECT_STREQ(e.personHandle, expected[i].person) << i;
        EXPECT_EQ(e.reserved, 0);
        EXPECT_EQ(e.seasonTimeSlot, -1);
    }
    struct SizeCase {
        // The size counts from the given entry to the end of its group, not the whole group: group
        // 1 fills entries 0 to 2, so entry 0 gives 3 and entry 2 gives 1. An entry outside the
        // list gives 0.
        int entry, size;
    } sizes[] = {{0, 3}, {1, 2}, {2, 1}, {3, 1}, {4, 3}, {6, 1}, {7, 0}, {-1, 0}};
    for (const SizeCase& c : sizes) EXPECT_EQ(set.getDrawGroupSize(c.entry), c.size) << c.entry;

    // Sorting again after a row is gone reuses the order for the shorter set.
    set.removeIndex(0);
    set.sortByDrawGroup(groups);
    EXPECT_EQ(set.drawOrder.size(), 6u);
    EXPECT_EQ(groups, 3);

    TovoCompetitorListSet empty(new TovoBaseResultSet());
    // Set to -1 again, so that the 0 must come from sorting the empty set.
    groups = -1;
    empty.sortByDrawGroup(&groups);
    EXPECT_EQ(groups, 0);
    EXPECT_EQ(empty.getDrawGroupSize(0), 0);
}

TEST_F(ListSetTest, PairsByPairNumber)
{
    // The table runs from the lower of the asked first number and the lowest pair number present.
    // First 1 with pairs 3 and 5 gives five entries, with pair 3 at index 2. First 7 with the same
    // pairs starts at 3 and is filled up to 7 with empty entries, yet the last pair number stays
    // 5. Without heats it is the first number minus 1, so 4 gives 3.
    struct Case {
        Pairs heats;   // (pair number, track) per row
        int first;
        int lowest;
        Pairs table;   // (inner row, outer row) per entry
        int lastPairNo;
    } cases[] = {
        {{{3, 0}, {5, 1}}, 1, 1, {{-1, -1}, {-1, -1}, {0, -1}, {-1, -1}, {-1, 1}}, 5},
        {{{3, 0}, {3, 1}, {4, 2}, {4, 0}}, 3, 3, {{0, 1}, {3, -1}}, 4},   // a later row replaces an earlier one
        {{{3, 1}, {5, 0}}, 7, 3, {{-1, 0}, {-1, -1}, {1, -1}, {-1, -1}, {-1, -1}}, 5},
        {{}, 4, 4, {}, 3},
    };
    for (const Case& c : cases) {
        TovoPairListSet set(heats(c.heats), c.first);
        // Marks a set built by pair number; one built in row order keeps the mode it was given.
        EXPECT_EQ(set.mode, -1);
        EXPECT_EQ(set.lowestPairNumber, c.lowest);
        EXPECT_EQ(table(set), c.table) << c.first;
        EXPECT_EQ(set.getLastPairNo(), c.lastPairNo);
    }
    TovoPairListSet set(heats({{3, 0}, {5, 1}}), 1);
    struct IndexCase {
        // The index is the pair number minus the lowest one, here 1, so 5 gives 4. Numbers on
        // either side of the table give -1, even one at the far end of the int range.
        int pairNumber, index;
    } indexes[] = {{1, 0}, {3, 2}, {5, 4}, {6, -1}, {0, -1}, {-2147483647, -1}};
    for (const IndexCase& c : indexes) EXPECT_EQ(set.getPairIndex(c.pairNumber), c.index) << c.pairNumber;
    // Five entries have the indexes 0 to 4, so 5 is the first one past the end.
    EXPECT_EQ(set.getPair(5), nullptr);
    EXPECT_EQ(set.getPair(-1), nullptr);

    // Pair numbers far apart come only from a corrupted table: no list, a line in the log.
    TovoPairListSet corrupt(heats({{1, 0}, {2000000000, 0}}), 1);
    // A table by pair number needs an entry for every number in between, which would be two
    // billion here, so the set stays empty instead of allocating them.
    EXPECT_EQ(corrupt.entryCount, 0);
    EXPECT_NE(tovotest::readFile(root.path() + "/logs/TovoCore.log").find("Bad pair list"), std::string::npos);
}

TEST_F(ListSetTest, PairsInRowOrder)
{
    // Modes 0 and 3 give each row an entry of its own, in the inner place whatever its track. Mode
    // 1 joins neighbouring rows with the same pair number and places them by track: rows (1,1) and
    // (1,0) become inner row 1 and outer row 0. A row left alone moves to the inner place.
    struct Case {
        Pairs heats;
        int mode;
        Pairs table;
    } cases[] = {
        {{{1, 0}, {1, 1}, {2, 0}}, 0, {{0, -1}, {1, -1}, {2, -1}}},
        {{{1, 0}, {1, 1}, {2, 0}}, 3, {{0, -1}, {1, -1}, {2, -1}}},
        {{{1, 1}, {2, 1}}, 1, {{0, -1}, {1, -1}}},                 // outer rows move to the inner places
        {{{1, 0}, {1, 1}, {2, 0}}, 1, {{0, 1}, {2, -1}}},
        {{{1, 1}, {1, 0}, {2, 1}, {3, 1}}, 1, {{1, 0}, {2, -1}, {3, -1}}},
        {{}, 1, {}},
    };
    for (const Case& c : cases) {
        TovoPairListSet set(heats(c.heats), c.mode, TovoPairListSet::rowOrder);
        EXPECT_EQ(set.mode, c.mode);
        EXPECT_EQ(table(set), c.table) << c.mode << " " << c.heats.size();
    }
    TovoPairListSet empty(heats({}), 0, TovoPairListSet::rowOrder);
    // Without rows the last number is 0 here, as there is no asked first number to count back
    // from.
    EXPECT_EQ(empty.getLastPairNo(), 0);
    TovoPairListSet some(heats({{4, 0}, {2, 0}}), 0, TovoPairListSet::rowOrder);
    // Lowest and last are the smallest and largest pair numbers, not those of the first and last
    // row: the rows hold 4 and then 2.
    EXPECT_EQ(some.lowestPairNumber, 2);
    EXPECT_EQ(some.getLastPairNo(), 4);
}

TEST_F(ListSetTest, HeatsBecomePairs)
{
    auto* heatsSet = new TovoRitListSet(heats({{2, 0}, {2, 1}, {4, 0}}));
    EXPECT_EQ(heatsSet->getKind(), TovoRitListSet::KIND);
    // Remembered before the conversion, because the heat set gives up its rows there and is not
    // used again afterwards.
    TovoBaseResultSet* base = heatsSet->baseSet;
    std::unique_ptr<TovoPairListSet> pairs(heatsSet->toPairListSet(1));
    EXPECT_EQ(pairs->getKind(), TovoPairListSet::KIND);
    EXPECT_EQ(pairs->baseSet, base) << "the rows are handed over, not copied";
    // The table starts at the asked pair number 1, so pairs 1 and 3 appear as empty entries, pair
    // 2 has rows 0 and 1, and pair 4 has row 2 alone.
    EXPECT_EQ(table(*pairs), (Pairs{{-1, -1}, {0, 1}, {-1, -1}, {2, -1}}));
    // Fields are still read by row number, not by pair: row 2 is the heat of pair 4.
    EXPECT_EQ(pairs->getIntField(2, fc::crtPairNr), 4);
}
