/*
 * Runs a TovoClubSessionControl against a database and compares the resulting rows of tblclubs,
 * the display lines and the err codes. Clubs are made through the control; SQL and the test data
 * helpers add what it would not store itself, such as double numbers, an ID of 0 or overlong
 * texts. Much of the checking concerns club numbers, which are proposed by one call and claimed by
 * a later one, so that another program can come in between. The last test writes the clubs to a
 * file, loads them into the temporary database and takes them over from there.
 */
#include "masterdata/TovoClubSessionControl.h"

#include "db/TovoListSets.h"
#include "db/TovoTableCatalogue.h"
#include "support/RecordControlFixture.h"
#include "support/TestData.h"

#include <cstring>

namespace {

class ClubTest : public tovotest::RecordControlFixture<TovoClubSessionControl> {
protected:
    ClubTest() : RecordControlFixture(&clubs) {}

    // strcpy checks no length, so the texts must fit: at most 25 characters for the city, 7 for
    // the code and 35 for the name. The record starts zeroed, which leaves no stray bytes behind
    // the texts.
    static ClubDataRec club(int nr, const char* code, const char* name, const char* city = "Heerenveen")
    {
        ClubDataRec r{};
        r.clbClubNr = nr;
        std::strcpy(r.clbCity, city);
        std::strcpy(r.clbClubCode, code);
        std::strcpy(r.clbClubName, name);
        return r;
    }

    // Each row is one text, ordered by club number: handle, deleted flag, number, city, code and
    // name, with a bar between them.
    std::vector<std::string> rows() { return tableRows("clbClubNr"); }

    TovoClubSessionControl clubs;
};

} // namespace

TEST_F(ClubTest, CreateChangeAndDeleteKeepTheRowReadableByHandle)
{
    std::string handle = create(club(12, "HVC", "Heerenveen Club"));
    EXPECT_EQ(rows(), (std::vector<std::string>{handle + "|0|12|Heerenveen|HVC|Heerenveen Club"}));

    ClubDataRec changed = club(13, "HVD", "Changed", "Sneek");
    int err = -1;
    ASSERT_FALSE(clubs.modifyRecord(handle.data(), &changed, 0, err)) << err;
    // The set is taken after the first change and serves both calls below; its row still leads to
    // the club although the number changes from 13 to 14 in between.
    auto set = list(0);
    changed.clbClubNr = 14;
    ASSERT_FALSE(clubs.modifyRecord(set.get(), &changed, 0, 0, err)) << err;
    ASSERT_FALSE(clubs.deleteRecord(set.get(), 0, err)) << err;
    EXPECT_EQ(rows(), (std::vector<std::string>{handle + "|1|14|Sneek|HVD|Changed"}));

    // Deleted: readable by handle, gone from lists and number look-ups.
    ClubDataRec read{};
    ASSERT_FALSE(clubs.getRecordFromHandle(&read, handle.data(), 0, err));
    EXPECT_EQ(read.clbClubNr, 14);
    EXPECT_STREQ(read.clbCity, "Sneek");
    EXPECT_STREQ(read.clbClubCode, "HVD");
    EXPECT_STREQ(read.clbClubName, "Changed");
    char code[8] = "x";
    EXPECT_STREQ(clubs.getClubCode(handle.data(), code, err), "HVD");
    char line[TOVO_MASTERDATA_LINE_SIZE] = "x";
    // The number stands right-aligned in four columns, the code fills seven, and a blank follows
    // each.
    EXPECT_STREQ(clubs.getInfoFromHandle(line, handle.data(), 0), "  14 HVD     Changed");
    EXPECT_EQ(list(0)->getRowCount(), 0);
    EXPECT_FALSE(clubs.nrExists(14, err));
    char found[TOVO_HANDLE_SIZE] = "x";
    EXPECT_TRUE(clubs.getHandleFromNr(found, 14, err));
    EXPECT_EQ(err, 1010);
    EXPECT_STREQ(found, "");
}

TEST_F(ClubTest, DisplayLinesHaveFixedColumns)
{
    struct Case {
        int nr;
        const char* code;
        const char* name;
        const char* line;
    };
    // The last case shows both edges: 12345 is cut to its first four digits so that the columns
    // stay in place, and an empty code still takes its seven blanks.
    const Case cases[] = {
        {7, "A", "Ay", "   7 A       Ay"},
        {12, "ABC", "Name", "  12 ABC     Name"},
        {123, "ABCDEFG", "Seven", " 123 ABCDEFG Seven"},
        {12345, "", "Long number", "1234         Long number"},
    };
    for (const Case& c : cases) create(club(c.nr, c.code, c.name));
    std::vector<std::string> expected;
    for (const Case& c : cases) expected.push_back(c.line);
    auto set = list(0);
    EXPECT_EQ(lines(set.get()), expected);

    char line[TOVO_MASTERDATA_LINE_SIZE];
    char handle[TOVO_HANDLE_SIZE] = "untouched";
    int err = -1;
    // A list set of another kind must be refused with 6 before the handle is written, so
    // "untouched" has to survive.
    TovoAreaListSet areas(nullptr);
    EXPECT_TRUE(clubs.getListInfo(&areas, line, 0, 0, err));
    EXPECT_EQ(err, 6);
    EXPECT_TRUE(clubs.getListInfoHandle(&areas, 0, line, handle, err));
    EXPECT_EQ(err, 6);
    EXPECT_STREQ(handle, "untouched");
    ASSERT_FALSE(clubs.getListInfoHandle(set.get(), 1, line, handle, err));
    EXPECT_STREQ(line, "  12 ABC     Name");
    EXPECT_EQ(clubs.getIndexOfHandle(set.get(), handle, err), 1);

    // A code wider than the column of the line is cut to 7.
    db.exec("ALTER TABLE tblclubs MODIFY clbClubCode VARCHAR(20)");
    db.exec("UPDATE tblclubs SET clbClubCode = 'ABCDEFGHIJ' WHERE clbClubNr = 7");
    EXPECT_EQ(lines(list(1, "7").get()), (std::vector<std::string>{"   7 ABCDEFG Ay"}));
}

TEST_F(ClubTest, NumbersLookUpsAndRefusedQueries)
{
    int nr = 0, err = -1;
    ASSERT_FALSE(clubs.getUniqueNo(nr, err));
    EXPECT_EQ(nr, 1);
    std::string three = create(club(3, "T", "Three"));
    create(club(12, "W", "Twelve"));
    std::string gone = create(club(40, "G", "Gone"));
    db.exec("UPDATE tblclubs SET clbDeleted = 1 WHERE clbID = " + gone);
    ASSERT_FALSE(clubs.getUniqueNo(nr, err));
    // The proposal is the highest live number plus one: 12 gives 13. The gap at 4 is not filled,
    // and the deleted 40 does not count. An empty table gives 1.
    EXPECT_EQ(nr, 13);
    EXPECT_TRUE(clubs.nrExists(3, err));
    EXPECT_FALSE(clubs.nrExists(4, err));
    char handle[TOVO_HANDLE_SIZE] = {};
    ASSERT_FALSE(clubs.getHandleFromNr(handle, 3, err));
    EXPECT_EQ(handle, three);

    char code[8] = "x", name[36] = "x";
    int number = -1;
    ASSERT_FALSE(clubs.getClubInfo(three.data(), code, name, &number, err));
    EXPECT_STREQ(code, "T");
    EXPECT_STREQ(name, "Three");
    EXPECT_EQ(number, 3);
    // Each output may be null when the caller does not want it.
    EXPECT_FALSE(clubs.getClubInfo(three.data(), nullptr, nullptr, nullptr, err));
    char unknown[] = "999";
    EXPECT_TRUE(clubs.getClubInfo(unknown, code, name, &number, err));
    EXPECT_EQ(err, 1010);
    EXPECT_STREQ(code, "");
    EXPECT_STREQ(name, "");
    EXPECT_EQ(number, 0);
    char line[TOVO_MASTERDATA_LINE_SIZE] = "x";
    EXPECT_STREQ(clubs.getInfoFromHandle(line, unknown, 0), "");

    // Refused: getList reports it, nrExists answers true and no number is given.
    {
        auto gone = away("tblclubs");
        TovoResultSet* set = nullptr;
        int count = -1;
        EXPECT_TRUE(clubs.getList(&set, count, 0, err, none, none));
        EXPECT_EQ(err, 5);
        EXPECT_EQ(count, 0);
        clubs.destroyClubResultSet(set);
        // If the table cannot be asked, the number counts as taken, so a caller does not hand it
        // out; getUniqueNo likewise fails and sets -1.
        EXPECT_TRUE(clubs.nrExists(3, err));
        EXPECT_TRUE(clubs.getUniqueNo(nr, err));
        EXPECT_EQ(nr, -1);
        // A refused insert still leaves the new handle, which names no row.
        ClubDataRec r = club(5, "F", "Five");
        // Emptied first so that the check below proves that this call wrote a handle, even though
        // the insert failed. Whether such a handle names a row can only be asked after the block,
        // when the table is back.
        handle[0] = 0;
        EXPECT_TRUE(clubs.createNewRecord(handle, &r, 0, err));
        EXPECT_EQ(err, 5);
        EXPECT_NE(handle[0], 0);
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblclubs WHERE clbID = " + std::string(handle)), "0");
}

// A number is taken as it is stored: the proposal of getUniqueNo that another program took
// meanwhile becomes the next free one; a number typed by hand that a live club holds is
// refused, in a create and in a change; a deleted club's number is free.
TEST_F(ClubTest, ANumberIsTakenAsItIsStored)
{
    create(club(3, "T", "Three"));
    ClubDataRec proposed = club(0, "P", "Proposed");
    int err = -1;
    ASSERT_FALSE(clubs.getUniqueNo(proposed.clbClubNr, err));
    EXPECT_EQ(proposed.clbClubNr, 4);
    // Plays the other program: it takes number 4 between the proposal and the create, past the
    // control.
    db.exec("INSERT INTO tblclubs (clbID, clbClubNr, clbClubName) VALUES (901, 4, 'Meanwhile')");
    char handle[TOVO_HANDLE_SIZE] = {};
    ASSERT_FALSE(clubs.createNewRecord(handle, &proposed, 0, err)) << err;
    // The new number is written back into the caller's record, so the caller can show which one
    // the club really got.
    EXPECT_EQ(proposed.clbClubNr, 5);
    EXPECT_EQ(db.scalar("SELECT clbClubNr FROM tblclubs WHERE clbID = " + std::string(handle)), "5");
    EXPECT_NE(log().find("Club number 4 was taken meanwhile: the new club gets 5"), std::string::npos);

    // Typed by hand (also the number just proposed, once stored).
    for (int typed : {3, 5}) {
        ClubDataRec twin = club(typed, "X", "Twin");
        EXPECT_TRUE(clubs.createNewRecord(handle, &twin, 0, err));
        EXPECT_EQ(err, TOVO_ERR_CLUB_NR_TAKEN);
        EXPECT_NE(handle[0], 0);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblclubs WHERE clbID = " + std::string(handle)), "0");
    }
    EXPECT_NE(log().find("Club number 3 is held by another club (C"), std::string::npos);
    ClubDataRec moved = club(3, "M", "Meanwhile");
    EXPECT_TRUE(clubs.modifyRecord(const_cast<char*>("901"), &moved, 0, err));
    EXPECT_EQ(err, TOVO_ERR_CLUB_NR_TAKEN);
    EXPECT_EQ(db.scalar("SELECT clbClubNr FROM tblclubs WHERE clbID = 901"), "4");

    // A double stored before stays editable; a deleted club's number is free again.
    db.exec("INSERT INTO tblclubs (clbID, clbClubNr, clbClubName) VALUES (902, 4, 'Old double')");
    // Clubs 901 and 902 both hold 4. The change keeps the club's own number and so passes, whereas
    // moving 901 to 3 was refused above.
    moved = club(4, "O", "Old double renamed");
    EXPECT_FALSE(clubs.modifyRecord(const_cast<char*>("902"), &moved, 0, err)) << err;
    db.exec("UPDATE tblclubs SET clbDeleted = 1 WHERE clbClubNr = 3");
    ClubDataRec reused = club(3, "R", "Reused");
    EXPECT_FALSE(clubs.createNewRecord(handle, &reused, 0, err)) << err;
}

TEST_F(ClubTest, RowFormsRefuseSetsOfAnotherKind)
{
    // A set of another kind would give an empty handle: nothing may be changed, and the
    // caller is told so.
    std::string handle = create(club(1, "A", "Ay"));
    // An empty handle read as a number would be 0, so a club with ID 0 is put in the table: a
    // change or delete that went ahead with such a handle would hit this row and show in the
    // comparison below.
    tovotest::TestData(db).add(tovotest::ClubRow(0).number(2).name("Zero"));
    TovoAreaListSet areas(nullptr);
    ClubDataRec r = club(9, "X", "Changed");
    int err = -1;
    EXPECT_TRUE(clubs.modifyRecord(&areas, &r, 0, 0, err));
    EXPECT_EQ(err, 6);
    EXPECT_TRUE(clubs.deleteRecord(&areas, 0, err));
    EXPECT_EQ(err, 6);
    EXPECT_TRUE(clubs.getRecord(&areas, &r, 0, 0, err));
    EXPECT_EQ(err, 6);
    EXPECT_EQ(rows(), (std::vector<std::string>{handle + "|0|1|Heerenveen|A|Ay", "0|0|2|||Zero"}));
}

TEST_F(ClubTest, TextsFromWiderColumnsAreCutToTheRecordFields)
{
    // The columns are widened so that the table can hold more than the record. The read must cut
    // 50 characters to 25 for the city and 35 for the name, and 12 to 7 for the code, leaving room
    // for the closing zero.
    db.exec("ALTER TABLE tblclubs MODIFY clbCity VARCHAR(60), MODIFY clbClubCode VARCHAR(20), "
            "MODIFY clbClubName VARCHAR(60)");
    tovotest::TestData(db).add(
        tovotest::ClubRow(8).number(1).city(std::string(50, 'c')).code("CODECODECODE").name(std::string(50, 'n')));
    ClubDataRec read{};
    char handle[] = "8";
    int err = -1;
    ASSERT_FALSE(clubs.getRecordFromHandle(&read, handle, 0, err));
    EXPECT_EQ(std::string(read.clbCity), std::string(25, 'c'));
    EXPECT_STREQ(read.clbClubCode, "CODECOD");
    EXPECT_EQ(std::string(read.clbClubName), std::string(35, 'n'));
}

TEST_F(ClubTest, TakeOverReproducesTheLiveRowsAndFailsAsAWhole)
{
    std::string a = create(club(1, "A", "Ay"));
    std::string gone = create(club(2, "G", "Gone"));
    db.exec("UPDATE tblclubs SET clbDeleted = 1 WHERE clbID = " + gone);
    std::string b = create(club(3, "B", "Bee"));
    // Ordered by number, so index 0 is A, 1 the deleted club and 2 is B. The take-over must bring
    // back 0 and 2 with their old IDs, and the local club 9 must disappear.
    std::vector<std::string> written = rows();

    std::vector<std::string> file = section([this](void* f, int& e) { return clubs.writeToFile(f, e); });
    ASSERT_EQ(file.size(), 5u);
    EXPECT_EQ(file[0], "\x1bTABLE\t131072\n");
    loadIntoTemp(file);
    create(club(9, "L", "Local"));
    int err = -1;
    ASSERT_FALSE(clubs.duplicateFromTemp(temp.get(), err)) << err;
    EXPECT_EQ(rows(), (std::vector<std::string>{written[0], written[2]}));

    // The last copy refused: the live table stays as it was.
    std::vector<std::string> before = rows();
    // Club 77 is added only to the temporary database and its insert into the live table is
    // refused. The clubs copied before it must be undone together with the clearing of the table.
    tovotest::TestData(db, 7000, db.name() + "_tmp").add(tovotest::ClubRow(77).number(5).code("NO"));
    refuseInsertOf("tblclubs", "clbClubCode", "NO");
    EXPECT_TRUE(clubs.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(rows(), before);
    EXPECT_NE(log().find("Bad duplicate: Reading Club record failed."), std::string::npos);
}
