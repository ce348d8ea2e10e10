// Season best times for the report engines: a person's times on a distance, and the global
// report's list with its grouping walk.
#include "MiddleLayer/masterdata/SeasonTimesTest.h"

#include "db/TovoCodes.h"
#include "masterdata/TovoGlobRepInput.h"

#include <memory>

namespace {

// The fixture gives each test three categories and two rinks, written once the base SetUp has run.
// The tests add skaters and times to these, and read the lists back under the short names that
// named() hands out.
class SeasonTimesReportsTest : public SeasonTimesTest {
protected:
    SeasonTimesReportsTest() : SeasonTimesTest("seasontimereports") {}

    void SetUp() override
    {
        SeasonTimesTest::SetUp();
        for (const char* code : {"C1", "A1", "S1"}) {
            // The ID is pushed before the statement is built, so size() is already 1 for C1 and
            // the ages become 10, 20 and 30. Positions 0, 1 and 2 in the vector then stand for C1,
            // A1 and S1, which is what skater() takes as its category.
            categories.push_back(std::to_string(nextId++));
            // Sort tokens 100, 200, 300 (age from times ten, plus gender).
            db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcAgeFrom) VALUES (" +
                    categories.back() + ",'" + code + "'," + std::to_string(10 * categories.size()) + ")");
        }
        home = rink("HV");
        // The two rinks must differ in both place filters: in the tests below country 37 finds the
        // home times only, and continent 3 the foreign ones only.
        foreign = rink("IN", "99", 3);
    }

    // The category is a position in categories, from 0 to 2, and is not checked, so SetUp must
    // have filled the vector. The text in extra is appended to a list of column assignments and
    // therefore needs the form "column=value".
    std::string skater(const std::string& number, int category, const std::string& last = "Smit",
                       const std::string& extra = "")
    {
        return person(number, home, false, last,
                      "prsLBCategoryID=" + categories[category] + (extra.empty() ? "" : ", " + extra));
    }

    // The global list's rows as "person distance time", in order.
    std::vector<std::string> listed(GlobRepInput& input, const char* competition = "")
    {
        TovoResultSet* found = nullptr;
        // With count at -1 a failed call that leaves it alone skips the loop, so the caller sees
        // an empty list beside the reported error code.
        int count = -1, err = -1;
        // The call takes a writable character pointer, hence the copy of the literal.
        std::string c = competition;
        EXPECT_FALSE(times->getList(&found, count, err, &input, c.data())) << err;
        std::unique_ptr<TovoResultSet> set(found);
        std::vector<std::string> rows;
        for (int row = 0; row < count; ++row)
            rows.push_back(name(set->getFieldText(row, fc::sstPersonID)) + " " +
                           set->getFieldText(row, fc::sstDistance) + " " +
                           set->getFieldText(row, fc::sstFinalTime));
        return rows;
    }

    static GlobRepInput selection(std::initializer_list<int> distances)
    {
        // Value initialisation leaves the other filters and the unused distance places at zero.
        // There is no check on the length, so the caller must not give more distances than the
        // array holds.
        GlobRepInput input{};
        int i = 0;
        for (int d : distances) input.distances[i++] = d;
        return input;
    }

    std::vector<std::string> categories;
    std::string home, foreign;
};

TEST_F(SeasonTimesReportsTest, PersonalTimesOfADistanceAreLiveAndFastestFirst)
{
    std::string p = skater("AB12345", 0);
    addTime(p, 500, 39000, FIRST_DAY + 1, home);
    addTime(p, 500, 38500, LAST_SEASON, home);
    addTime(p, 500, 38000, FIRST_DAY + 2, foreign);
    // This would be the fastest time of all. If the soft delete did not hide it, the unfiltered
    // best would be 37000 and the count 4.
    std::string replaced = addTime(p, 500, 37000, FIRST_DAY + 3, home);
    int err = -1;
    ASSERT_FALSE(times->deleteRecord(replaced.data(), err, TOVO_DELETE_SOFT));
    struct Case {
        const char* country;
        const char* continent;
        bool season;
        int best;
        int count;
    };
    // Three live times remain: 39000 at home, 38500 at home last season and 38000 abroad. The
    // season flag drops the 38500, which leaves 2. Country 37 keeps the two home times, so the
    // best becomes 38500; with the season flag as well only 39000 is left.
    const Case cases[] = {
        {"", "", false, 38000, 3}, {"", "", true, 38000, 2}, {"37", "", false, 38500, 2},
        {"", "3", true, 38000, 1}, {"37", "3", true, 39000, 1},   // the country wins over the continent
    };
    // The list and the best time take the same filters, so both are checked per case: the count
    // from the one, the fastest time from the other.
    for (const Case& c : cases) {
        TovoResultSet* found = nullptr;
        int count = -1;
        ASSERT_FALSE(times->getPersonalTimesForADistance(&found, count, 500, p.c_str(), c.country, c.continent,
                                                         c.season, err));
        std::unique_ptr<TovoResultSet> set(found);
        EXPECT_EQ(count, c.count) << c.country << c.continent << c.season;
        int best = -1;
        ASSERT_FALSE(times->getPersonalBestForADistance(best, 500, p.c_str(), c.country, c.continent, c.season, err));
        EXPECT_EQ(best, c.best);
    }
    // A distance without times is a success with best 0, not an error. Starting at -1 shows that
    // the call wrote the 0.
    int best = -1;
    ASSERT_FALSE(times->getPersonalBestForADistance(best, 1500, p.c_str(), "", "", false, err));
    EXPECT_EQ(best, 0);
}

TEST_F(SeasonTimesReportsTest, TheGlobalListFollowsTheSelection)
{
    std::string a = named("a", skater("AB00001", 0, "Aa"));
    std::string b = named("b", skater("AB00002", 1, "Bb"));
    // The number begins with ZZ, which keeps this skater out of the lists until toReference is
    // raised to ZZ99999, although the time itself would qualify.
    std::string z = named("z", skater("ZZ00003", 2, "Zz"));
    addTime(a, 500, 38000, FIRST_DAY + 1, home);
    // The last argument makes this the one time that electronicOnly drops.
    addTime(a, 1000, 78000, FIRST_DAY + 1, foreign, 2);
    addTime(a, 1500, 118000, LAST_SEASON, home);
    addTime(a, 3000, 250000, FIRST_DAY + 1, "");           // no rink: never listed
    addTime(b, 500, 39000, FIRST_DAY + 1, foreign);
    addTime(z, 500, 40000, FIRST_DAY + 1, home);

    // Of the six times three are left: the 1500 m is from last season, the 3000 m has no rink and
    // z falls outside the numbers.
    GlobRepInput all = selection({500, 1000, 1500, 3000});
    EXPECT_EQ(listed(all), (std::vector<std::string>{"a 500 38000", "a 1000 78000", "b 500 39000"}));
    all.timeType = 4;   // every season
    EXPECT_EQ(listed(all), (std::vector<std::string>{"a 500 38000", "a 1000 78000", "a 1500 118000", "b 500 39000"}));
    struct Case {
        const char* what;
        void (*change)(GlobRepInput&);
        std::vector<std::string> rows;
    };
    // Each case changes one field of the same selection. "own country" and "home rink" give the
    // same row because there is only one home rink. "one distance" zeroes the 1000; the 1500 and
    // 3000 behind it have no listable time, so the rows do not tell whether they still count. In
    // "names" and "categories from A1" z would fit the range but is held back by its number. The
    // date window opens one day after the times of this season, so nothing is left.
    const Case cases[] = {
        {"own country", [](GlobRepInput& in) { in.timeType = 1; }, {"a 500 38000"}},
        {"abroad", [](GlobRepInput& in) { in.timeType = 2; }, {"a 1000 78000", "b 500 39000"}},
        {"home rink", [](GlobRepInput& in) { in.timeType = 3; }, {"a 500 38000"}},
        {"electronic", [](GlobRepInput& in) { in.electronicOnly = true; }, {"a 500 38000", "b 500 39000"}},
        {"continent", [](GlobRepInput& in) { in.continent = 3; }, {"a 1000 78000", "b 500 39000"}},
        {"one distance", [](GlobRepInput& in) { in.distances[1] = 0; }, {"a 500 38000", "b 500 39000"}},
        {"names", [](GlobRepInput& in) { std::strcpy(in.fromName, "B"); }, {"b 500 39000"}},
        {"numbers up to ZZ", [](GlobRepInput& in) { std::strcpy(in.toReference, "ZZ99999"); },
         {"a 500 38000", "a 1000 78000", "b 500 39000", "z 500 40000"}},
        {"categories from A1", [](GlobRepInput& in) { std::strcpy(in.fromCategory, "A1"); }, {"b 500 39000"}},
        {"dates", [](GlobRepInput& in) { in.dateRange = true; in.fromDay = FIRST_DAY + 2; in.toDay = FIRST_DAY + 9; }, {}},
    };
    for (const Case& c : cases) {
        // A fresh selection per case keeps the changes from adding up.
        GlobRepInput input = selection({500, 1000, 1500, 3000});
        c.change(input);
        EXPECT_EQ(listed(input), c.rows) << c.what;
    }

    // An unknown category of the range prepares no list at all.
    GlobRepInput unknown = selection({500});
    std::strcpy(unknown.toCategory, "XX");
    TovoResultSet* set = nullptr;
    int count = -1, err = -1;
    EXPECT_TRUE(times->getList(&set, count, err, &unknown, none));
    EXPECT_EQ(set, nullptr);

    // The competitors of a competition in place of the person selection.
    data.add(tovotest::CompetitorRow(42).id(1).person(b));
    // Skater a also has a 500 m time that the person selection would list, so its absence shows
    // that the competitors decide.
    GlobRepInput competitors = selection({500});
    EXPECT_EQ(listed(competitors, "42"), (std::vector<std::string>{"b 500 39000"}));
}

TEST_F(SeasonTimesReportsTest, FullIdListsOfRinksAndCategoriesFitTheStatement)
{
    std::string a = named("a", skater("AB00001", 0));
    addTime(a, 500, 38000, FIRST_DAY + 1, home);
    // As many of the largest record IDs as the 640 characters of each list hold.
    std::vector<long long> rinks = {std::stoll(home)}, cats = {std::stoll(categories[0])};
    // The real rink and category stand first, so they are in the lists before the room runs out.
    // The largest filler, 0x7FFFFFFFFFFFFF00 + 99, is still below the signed 64-bit limit.
    for (long long i = 0; i < 100; ++i) {
        rinks.push_back(0x7FFFFFFFFFFFFF00LL + i);
        cats.push_back(0x7FFFFFFFFFFFFF00LL + i);
    }
    GlobRepInput input = selection({500, 1000, 1500, 3000});
    // The name limits and four distances go into the selection too, so their conditions have to
    // fit beside the two full lists.
    std::strcpy(input.fromName, "A");
    std::strcpy(input.toName, "Z");
    int err = -1;
    // err tells.
    static_cast<void>(encodeIdList(rinks.data(), int(rinks.size()), input.rinks, sizeof input.rinks, err));
    EXPECT_EQ(err, TOVO_ERR_CODE_NO_ROOM);   // filled to the last character that takes an ID
    // err tells.
    static_cast<void>(encodeIdList(cats.data(), int(cats.size()), input.categories, sizeof input.categories, err));
    EXPECT_EQ(listed(input), (std::vector<std::string>{"a 500 38000"}));
    // The counter-check: a is in category 0, so a list with category 1 alone must find nothing.
    // Otherwise the match above could come from a category list that was ignored.
    std::vector<long long> other = {std::stoll(categories[1])};
    ASSERT_FALSE(encodeIdList(other.data(), 1, input.categories, sizeof input.categories, err));
    EXPECT_EQ(listed(input), (std::vector<std::string>{}));
}

TEST_F(SeasonTimesReportsTest, GroupingHandsOutThreeTimesPerPersonAndDistance)
{
    std::string a = named("a", skater("AB00001", 0));
    std::string b = named("b", skater("AB00002", 0));
    // The times go in unsorted, and there is one more than the three places, so the walk has to
    // pass over 41000.
    for (int ms : {41000, 38000, 40000, 39000}) addTime(a, 500, ms, FIRST_DAY + 1, home);
    addTime(a, 1000, 78000, FIRST_DAY + 1, home);
    addTime(a, 1500, 118000, FIRST_DAY + 1, home);        // not asked for
    addTime(b, 500, 42000, FIRST_DAY + 1, home);
    // The list includes the 1500 m, but the walk below asks for two distances only and must step
    // over that row.
    GlobRepInput input = selection({1000, 500, 1500});
    TovoResultSet* found = nullptr;
    int count = -1, err = -1;
    ASSERT_FALSE(times->getList(&found, count, err, &input, none));
    std::unique_ptr<TovoResultSet> set(found);
    // Five rows at 500 m over both skaters, plus one at 1000 m and one at 1500 m.
    ASSERT_EQ(count, 7);
    found = nullptr;
    ASSERT_FALSE(times->getList(&found, count, err, &input, none));
    std::unique_ptr<TovoResultSet> twin(found);

    // The order here sets the positions in the result arrays: index 0 is the 1000 m and index 1
    // the 500 m.
    int distances[] = {1000, 500};
    // One call takes the next person from the set and gives the fastest, second and third time per
    // distance as "first/second/third", with 0 for a place without a time. The set keeps the
    // position, so repeated calls move on to the next person.
    auto walk = [&](TovoResultSet* s) {
        SeasonTimeIndexedDataRec firsts[2], seconds[2], thirds[2];
        char who[TOVO_HANDLE_SIZE] = {};
        bool more = false;
        EXPECT_FALSE(times->getGroupByPersRecord(s, firsts, seconds, thirds, who, distances, 2, more, err));
        std::string out = name(who) + ":";
        for (int i = 0; i < 2; ++i)
            out += " " + std::to_string(firsts[i].sstFinalTime) + "/" + std::to_string(seconds[i].sstFinalTime) +
                   "/" + std::to_string(thirds[i].sstFinalTime);
        return out + (more ? " more" : " end");
    };
    EXPECT_EQ(walk(set.get()), "a: 78000/0/0 38000/39000/40000 more");
    // Two sets walk apart.
    EXPECT_EQ(walk(twin.get()), "a: 78000/0/0 38000/39000/40000 more");
    // The second call on the same set goes on with b, and more turns false because no person
    // follows.
    EXPECT_EQ(walk(set.get()), "b: 0/0/0 42000/0/0 end");
    EXPECT_EQ(walk(twin.get()), "b: 0/0/0 42000/0/0 end");

    SeasonTimeDataRecLite lite{};
    SeasonTimeIndexedDataRec rec{};
    // Reading by row number still works after the walk has reached the end. Row 0 is the fastest
    // 500 m of a.
    EXPECT_FALSE(times->getRecFromIx(set.get(), &rec, 0, 0, err));
    ASSERT_FALSE(times->toLiteRecord(&lite, &rec));
    EXPECT_EQ(lite.sstFinalTime, 38000);
    EXPECT_EQ(lite.sstDistance, 500);
    EXPECT_EQ(lite.sstDate, FIRST_DAY + 1);
    EXPECT_STREQ(lite.irkIcerinkCode, "HV");
}

} // namespace
