// Groups: category masks, the groups for a category and the best of them, the display line
// with the group's distances, and the copy into another competition.
#include "competition/TovoGroupSessionControl.h"

#include "CompetitionTestSupport.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "db/TovoCodes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(CategoryMask, TermsSeparatorsWildcardsAndPrefixes)
{
    struct Case {
        const char* code;
        const char* mask;
        bool admitted;
        // Counts the literal characters that matched; wildcards add nothing. "HA1" against "H?1"
        // gives 2, and "XY" against "*" gives 0.
        int matched;   // -1: left as it was
    } cases[] = {
        {"SA", "SA,HB", true, 2},   {"HB", "SA,HB", true, 2},  {"SB", "SA,HB", false, 1},
        {"SA", "S", true, 1},       {"SB", "S", true, 1},      {"SAB", "SA", true, 2},
        {"SA", "SAB?", false, 2},   {"SA", "SA??", true, 2},   {"HA1", "H?1", true, 2},
        {"HB1", "H?1", true, 2},    {"XY", "*", true, 0},      {"XY", "?", true, 0},
        {"SA", "", true, 0},        {"", "", false, -1},       {"", "SA", false, -1},
        {"XY", "SA,", true, 0},     {"XY", ",SA", true, 0},    {"XY", "SA  HB", true, 0},
        {"SA", "sa", false, 0},     {"HB", "SA;HB", true, 2},  {"HB", "SA\\HB", true, 2},
        {"HB", "SA HB", true, 2},   {"HB", "SA:HB", true, 2},  {"HB", "SA.HB", true, 2},
        {"HB", "SA/HB", true, 2},   {"HB", "SA-HB", true, 2},  {"A-", "A-", true, 2},
        {"HB", "SA|HB", false, 1},
    };
    for (const Case& c : cases) {
        // Starts at -1, a value no match can produce, so that a call which leaves the count
        // untouched can be told from one that sets it to 0.
        int matched = -1;
        EXPECT_EQ(TovoGroupSessionControl::foundCategoryInMask(c.code, c.mask, matched), c.admitted)
            << c.code << " in " << c.mask;
        // For a refused code the count is compared only where the table says -1. The 1 listed for
        // "SB" against "SA,HB" is therefore not checked, while an empty code must leave the -1 in
        // place.
        if (c.admitted || c.matched < 0) {
            EXPECT_EQ(matched, c.matched) << c.code << " in " << c.mask;
        }
    }
}

class GroupTest : public ::testing::Test {
protected:
    // Category IDs 61 and 62 are fixed because the tests pass them as handles. The record is
    // reused for the second distance, so the two differ only in number and length.
    void SetUp() override
    {
        competition = newCompetition("NK");
        db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode) VALUES (61, 'SA'), (62, 'HB')");
        DistanceDataRec rec{};
        rec.cdsDistanceNumber = 1;
        rec.cdsDistance = 500;
        d1 = distance(rec, competition);
        rec.cdsDistanceNumber = 2;
        rec.cdsDistance = 1000;
        d2 = distance(rec, competition);
    }

    std::string newCompetition(const char* code, int start = 0, const char* rink = "")
    {
        return base.newCompetition(code, start, rink);
    }

    // Takes the competition by value because the call needs a writable buffer. The handle starts
    // zeroed, so a failed creation yields an empty string.
    std::string distance(DistanceDataRec rec, std::string of)
    {
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(base.control.distance->createNewRecord(handle, &rec, of.data(), 0, err)) << err;
        return handle;
    }

    // A group; distances is the list of distance handles of its code.
    std::string add(int number, const char* mask, int classNr = 0, std::vector<std::string> distances = {},
                    const char* description = "Group")
    {
        GroupDataRec rec{};
        rec.grpGroupNr = number;
        std::strcpy(rec.grpSelCategoryMask, mask);
        std::strcpy(rec.grpDescription, description);
        rec.grpSelClass = classNr;
        std::vector<long long> ids;
        // Handles are IDs in decimal text. The order of the list goes into the code unchanged, so
        // a test can store distances out of number order on purpose.
        for (const std::string& d : distances) ids.push_back(std::stoll(d));
        int err = -1;
        EXPECT_FALSE(encodeIdList(ids.data(), int(ids.size()), rec.grpDistanceIDs, sizeof rec.grpDistanceIDs, err));
        char handle[TOVO_HANDLE_SIZE] = {};
        EXPECT_FALSE(groups.createNewRecord(handle, &rec, competition.data(), 0, err)) << err;
        return handle;
    }

    // The group numbers of the groups admitting the category and class.
    std::string admitting(const char* category, int classNr)
    {
        // The result set is owned here and destroyed before returning. Each number is followed by
        // a blank, so groups 1 and 2 read "1 2 " and no group gives "".
        TovoResultSet* set = nullptr;
        int count = -1, err = -1;
        char c[TOVO_HANDLE_SIZE];
        std::strcpy(c, category);
        EXPECT_FALSE(groups.getListForCategory(&set, count, competition.data(), c, classNr, err));
        EXPECT_EQ(err, 0);
        std::string numbers;
        for (int row = 0; row < count; ++row) numbers += set->getFieldText(row, fc::grpGroupNr) + " ";
        base.control.destroyResultSet(set);
        return numbers;
    }

    // The order of these members matters: the database is built in the directory of root, and db
    // and groups refer into base. Destruction runs in reverse, so the database goes before its
    // directory.
    tovotest::TempRoot root;
    comptest::CompetitionDatabase base{root.path(), "group", DBROLE_ICERINK, comptest::RINK_HEE};
    tovotest::TestDatabase& db = base.db;
    TovoGroupSessionControl& groups = *base.control.group;
    std::string competition, d1, d2;
};

TEST_F(GroupTest, GroupsForACategoryAndTheBestOfThem)
{
    add(1, "S*");
    add(2, "SA");
    std::string best = add(3, "SA,HB");
    add(4, "SA,HB", 2);
    add(5, "HB");
    add(6, "SA,HB");
    // A group of class 0 takes competitors of any class, while group 4 asks for class 2 and so
    // appears only in the second list. An unknown category gives an empty list without an error.
    EXPECT_EQ(admitting("61", 1), "1 2 3 6 ");
    EXPECT_EQ(admitting("61", 2), "1 2 3 4 6 ");
    EXPECT_EQ(admitting("62", 0), "3 5 6 ");
    EXPECT_EQ(admitting("4711", 0), "");

    char group[TOVO_HANDLE_SIZE] = "x";
    char sa[] = "61", unknown[] = "4711";
    int err = -1;
    // Groups 2, 3 and 6 each match "SA" with two literal characters. Group 3 is expected: its mask
    // is longer than that of group 2 and equal to that of group 6, which has the higher number.
    ASSERT_FALSE(groups.getGroupBestCatMask(group, competition.data(), sa, 1, err));
    EXPECT_EQ(group, best);
    EXPECT_TRUE(groups.getGroupBestCatMask(group, competition.data(), unknown, 1, err));
    EXPECT_EQ(err, TOVO_ERR_GROUP_NOT_FOUND);
    // The failed search clears the handle, which still held the best group from the call before.
    EXPECT_STREQ(group, "");
}

TEST_F(GroupTest, DisplayLineWithTheGroupsDistances)
{
    std::string other = newCompetition("OTHER");
    DistanceDataRec rec{};
    rec.cdsDistanceNumber = 3;
    rec.cdsDistance = 3000;
    std::string foreign = distance(rec, other);
    // The code holds the 1000 m, a distance of the other competition and the 500 m, in that order.
    // The line below shows 500(1) before 1000(2) and leaves the foreign one out.
    std::string g = add(1, "SA", 0, {d2, foreign, d1}, "Ladies");
    add(2, "", 2);

    TovoResultSet* set = nullptr;
    int count = 0, err = -1;
    // err tells.
    static_cast<void>(groups.getList(&set, count, 0, err, competition.data(), nullptr));
    ASSERT_EQ(count, 2);
    char line[TOVO_GROUP_LINE_SIZE];
    ASSERT_FALSE(groups.getListInfo(set, line, 0, 0, err)) << err;
    EXPECT_STREQ(line, " 1  0 Ladies  500(1)/1000(2)");
    ASSERT_FALSE(groups.getListInfo(set, line, 1, 0, err));
    EXPECT_STREQ(line, " 2  2 Group  ");
    // Room for one record where the group has two distances, so the call must report an error
    // instead of writing past the array.
    DistanceDataRecShort one[1];
    EXPECT_TRUE(groups.getGroupDistanceRecords(one, count, set, 0, err, 1));
    EXPECT_EQ(err, TOVO_ERR_CODE_NO_ROOM);
    char mask[101];
    EXPECT_FALSE(groups.getCatMask(set, mask, 0, err));
    EXPECT_STREQ(mask, "SA");

    // A new group relists; a corrupted code.
    GroupDataRec broken{};
    broken.grpGroupNr = 3;
    std::strcpy(broken.grpDistanceIDs, "!\x01");
    int index = -1;
    // The record is stored although its distance code is broken; the error shows only when the
    // line for it is built. The index counts from 0, so group 3 is row 2 of three.
    ASSERT_FALSE(groups.createNewRecord(&set, count, index, competition.data(), &broken, 0, err));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(groups.getListInfo(set, line, 2, 0, err));
    EXPECT_EQ(err, TOVO_ERR_CODE_MALFORMED);
    base.control.destroyResultSet(set);

    // Small look-ups by handle and number.
    char text[TOVO_GROUP_NUMBER_SIZE], unknown[] = "4711";
    EXPECT_FALSE(groups.getNo(text, g.data(), err));
    EXPECT_STREQ(text, "1");
    EXPECT_FALSE(groups.getNo(text, unknown, err));
    EXPECT_STREQ(text, "???");
    // True means here that the group contains the distance, unlike the calls around it, where true
    // means failure. An unknown group simply contains nothing.
    EXPECT_TRUE(groups.groupContainsDist(d1.data(), g.data(), err));
    EXPECT_FALSE(groups.groupContainsDist(d1.data(), unknown, err));
    // A number that is not found leaves the handle as it was, whereas getGroupBestCatMask empties
    // it.
    char handle[TOVO_HANDLE_SIZE] = "kept";
    EXPECT_TRUE(groups.getHandleFromNr(handle, 9, competition.data(), err));
    EXPECT_EQ(err, TOVO_ERR_GROUP_NR_NOT_FOUND);
    EXPECT_STREQ(handle, "kept");
    // The description leaves err alone and tells whether it was set already.
    EXPECT_TRUE(groups.getDistSelDescr(text, nullptr, 0, err));
    EXPECT_EQ(err, TOVO_ERR_GROUP_NR_NOT_FOUND);
    err = 0;
    EXPECT_FALSE(groups.getDistSelDescr(text, nullptr, 0, err));
    EXPECT_STREQ(text, "");
}

TEST_F(GroupTest, CopyRemapsTheDistances)
{
    add(1, "SA", 0, {d2, d1, "987654"}, "Ladies");
    add(2, "HB", 1, {d1});
    std::string target = newCompetition("COPY");
    long long* newDistances = nullptr;
    long long* oldDistances = nullptr;
    int distanceCount = 0, err = -1;
    // The distances must be copied first: the group copy needs both arrays, where the same index
    // holds a distance's old and new ID, to rewrite the distance codes.
    ASSERT_FALSE(base.control.distance->duplicateToNewID(competition.data(), base.control.clientSession, target.data(),
                                                         &newDistances, &oldDistances, distanceCount, false, err));
    ASSERT_EQ(distanceCount, 2);

    long long* newGroups = nullptr;
    long long* oldGroups = nullptr;
    int count = -1;
    ASSERT_FALSE(groups.duplicateToNewID(competition.data(), base.control.clientSession, target.data(), &newGroups,
                                         &oldGroups, count, newDistances, oldDistances, distanceCount, err));
    ASSERT_EQ(count, 2);
    GroupDataRec copy{};
    char handle[TOVO_HANDLE_SIZE];
    std::snprintf(handle, sizeof handle, "%lld", newGroups[0]);
    ASSERT_FALSE(groups.getRecordFromHandle(&copy, handle, 0, err));
    EXPECT_STREQ(copy.grpDescription, "Ladies");
    EXPECT_STREQ(copy.grpSelCategoryMask, "SA");
    std::vector<long long> ids;
    ASSERT_FALSE(decodeIdList(copy.grpDistanceIDs, -1, ids, err));
    // The distances in their places under their new IDs; one that was no distance stays.
    auto newOf = [&](const std::string& old) {
        for (int i = 0; i < distanceCount; ++i)
            if (oldDistances[i] == std::stoll(old)) return newDistances[i];
        // Zero for a distance missing from the arrays, which would make the comparison below fail.
        return 0LL;
    };
    EXPECT_EQ(ids, (std::vector<long long>{newOf(d2), newOf(d1), 987654}));
    EXPECT_EQ(db.scalar("SELECT grpCompetitionID FROM tbllbcompgroups WHERE grpID = " + std::string(handle)), target);
    EXPECT_EQ(std::to_string(oldGroups[1]), db.scalar("SELECT grpID FROM tbllbcompgroups WHERE grpGroupNr = 2 AND "
                                                      "grpCompetitionID = " + competition));
    // The copies' IDs in the order of the group numbers.
    EXPECT_LT(newGroups[0], newGroups[1]);
    // The caller frees the arrays. Both pointers keep their stale values until the next copy, so
    // the null checks after it show that the call itself resets them.
    delete[] newGroups;
    delete[] oldGroups;

    // A code that does not decode whole stops the copy before any group is stored.
    db.exec("UPDATE tbllbcompgroups SET grpDistanceIDs = CHAR(1) WHERE grpGroupNr = 2 AND grpCompetitionID = " +
            competition);
    std::string second = newCompetition("COPY2");
    count = -1;
    EXPECT_TRUE(groups.duplicateToNewID(competition.data(), base.control.clientSession, second.data(), &newGroups,
                                        &oldGroups, count, newDistances, oldDistances, distanceCount, err));
    EXPECT_NE(err, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(newGroups, nullptr);
    EXPECT_EQ(oldGroups, nullptr);
    // Group 1 still decodes, so a copy that stored each group as it was read would leave one row
    // here.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbllbcompgroups WHERE grpCompetitionID = " + second), "0");
    EXPECT_NE(tovotest::readFile(root.path() + "/logs/TovoCore.log").find("Bad duplicate: Reading group record failed."),
              std::string::npos);
    // Freed only now because the refused copy was given the same distance arrays.
    delete[] newDistances;
    delete[] oldDistances;
}

} // namespace
