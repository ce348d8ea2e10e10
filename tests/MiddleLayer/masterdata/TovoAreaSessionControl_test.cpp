/*
 * Exercises the area control on a live and a temporary database, from storing and listing areas to
 * taking over an imported table. Cases build records with area, store them through the control and
 * compare the outcome as texts, while plain SQL prepares special states such as wider columns or
 * refused inserts. A delete leaves the row in place with a mark, and much turns on which calls
 * still see it: reads by handle do, lists and look-ups by code or number do not. The take-over
 * replaces the live table as a whole or leaves it unchanged.
 */
#include "masterdata/TovoAreaSessionControl.h"

#include "db/TovoListSets.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoClubSessionControl.h"
#include "support/RecordControlFixture.h"

#include <cstring>

namespace {

class AreaTest : public tovotest::RecordControlFixture<TovoAreaSessionControl> {
protected:
    // The base is constructed before the member areas, so it may keep this address but must not
    // call the control from its constructor.
    AreaTest() : RecordControlFixture(&areas) {}

    static AreaDataRec area(const char* code, const char* region, int nr, const char* name,
                            const char* country = "37")
    {
        // The texts are copied without a length check, so they must fit their fields: two
        // characters for the area and region codes and 25 for the name.
        AreaDataRec r{};
        std::strcpy(r.areAreaCode, code);
        std::strcpy(r.areRegionCode, region);
        std::strcpy(r.areCountryID, country);
        r.areAreaNr = nr;
        std::strcpy(r.areAreaName, name);
        return r;
    }

    // Each row comes back as one text with its columns joined by bars, the key first and the
    // deleted mark second.
    std::vector<std::string> rows(const std::string& table = "tblareas") { return tableRows("areAreaCode", table); }

    TovoAreaSessionControl areas;
};

} // namespace

TEST_F(AreaTest, CreateChangeAndDeleteKeepTheRowReadableByHandle)
{
    std::string handle = create(area("NH", "W", 4, "Noord-Holland"));
    AreaDataRec read{};
    int err = -1;
    ASSERT_FALSE(areas.getRecordFromHandle(&read, handle.data(), 0, err));
    EXPECT_STREQ(read.areAreaCode, "NH");
    EXPECT_STREQ(read.areRegionCode, "W");
    EXPECT_STREQ(read.areCountryID, "37");
    EXPECT_EQ(read.areAreaNr, 4);
    EXPECT_STREQ(read.areAreaName, "Noord-Holland");
    EXPECT_EQ(db.scalar("SELECT areDeleted FROM tblareas"), "0");

    AreaDataRec changed = area("ZH", "W", 5, "Zuid-Holland");
    ASSERT_FALSE(areas.modifyRecord(handle.data(), &changed, 0, err)) << err;
    // The same set serves the change and the delete by row index, so it is fetched before the area
    // is marked and drops out of the lists.
    auto set = list(0);
    changed.areAreaNr = 6;
    ASSERT_FALSE(areas.modifyRecord(set.get(), &changed, 0, 0, err)) << err;
    EXPECT_EQ(rows(), (std::vector<std::string>{handle + "|0|ZH|W|37|6|Zuid-Holland"}));

    ASSERT_FALSE(areas.deleteRecord(set.get(), 0, err)) << err;
    EXPECT_EQ(db.scalar("SELECT areDeleted FROM tblareas"), "1");
    EXPECT_EQ(list(0)->getRowCount(), 0);
    char code[] = "ZH";
    EXPECT_FALSE(areas.codeExists(code, err));
    ASSERT_FALSE(areas.getRecordFromHandle(&read, handle.data(), 0, err));
    EXPECT_STREQ(read.areAreaCode, "ZH");
    // A change does not bring it back.
    ASSERT_FALSE(areas.modifyRecord(handle.data(), &changed, 0, err));
    EXPECT_EQ(db.scalar("SELECT areDeleted FROM tblareas"), "1");
}

TEST_F(AreaTest, CreateHandsBackTheListThePointerHeld)
{
    // The list held before goes back through the control's destroy: an area list is freed
    // (which the leak checker of a sanitised build sees), a set of another kind is left alone
    // and logged.
    TovoResultSet* set = list(0).release();
    // Ownership is given up here because createNewRecord disposes of the list it finds in the
    // pointer; a smart pointer still holding it would free it twice.
    AreaDataRec r = area("A", "", 1, "One");
    int err = -1;
    ASSERT_FALSE(areas.createNewRecord(&set, &r, 0, err));
    ASSERT_EQ(set->getRowCount(), 1);
    EXPECT_EQ(set->getKind(), TovoAreaSessionControl::LIST_SET_KIND);
    std::unique_ptr<TovoResultSet> first(set);

    // This set lives on the stack, so it must not be deleted by the control. The pointer is simply
    // replaced by the new list.
    TovoClubListSet clubs(nullptr);
    set = &clubs;
    r = area("B", "", 2, "Two");
    ASSERT_FALSE(areas.createNewRecord(&set, &r, 0, err));
    std::unique_ptr<TovoResultSet> second(set);
    EXPECT_NE(set, &clubs);
    EXPECT_NE(log().find("Bad call: Request to destroy a AreaResultSet on a foreign object, ignored."),
              std::string::npos);
}

TEST_F(AreaTest, DisplayLinesPutTheNameInTheSixthColumn)
{
    struct Case {
        const char* code;
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {"", "Empty", "   - Empty"},
        {"A", "One", "A  - One"},
        {"AB", "Two", "AB - Two"},
    };
    // The loop numbers the rows 1 to 3 in code order, so the row at index 2 has handle 3. The code
    // is padded to two characters and followed by a three-character separator, which puts the name
    // in the sixth column even when the code is empty.
    int i = 0;
    for (const Case& c : cases)
        db.exec("INSERT INTO tblareas (areID, areAreaCode, areAreaName) VALUES (" + std::to_string(++i) +
                ", '" + c.code + "', '" + c.name + "')");
    // A deleted area is not listed.
    db.exec("INSERT INTO tblareas (areID, areDeleted, areAreaCode, areAreaName) VALUES (99, 1, 'AA', 'Gone')");
    auto set = list(0);
    std::vector<std::string> expected;
    for (const Case& c : cases) expected.push_back(c.line);
    EXPECT_EQ(lines(set.get()), expected);

    // Format 2 is no line; a set of another kind is refused for format 0.
    char line[TOVO_MASTERDATA_LINE_SIZE] = "x";
    int err = -1;
    EXPECT_FALSE(areas.getListInfo(set.get(), line, 0, 2, err));
    EXPECT_STREQ(line, "");
    TovoClubListSet clubs(nullptr);
    EXPECT_TRUE(areas.getListInfo(&clubs, line, 0, 0, err));
    EXPECT_EQ(err, 6);

    // A refused call must leave the handle buffer alone, which the preset text makes visible.
    char handle[TOVO_HANDLE_SIZE] = "untouched";
    EXPECT_TRUE(areas.getListInfoHandle(&clubs, 0, line, handle, err));
    EXPECT_STREQ(handle, "untouched");
    ASSERT_FALSE(areas.getListInfoHandle(set.get(), 2, line, handle, err));
    EXPECT_STREQ(line, "AB - Two");
    EXPECT_STREQ(handle, "3");
    EXPECT_EQ(areas.getIndexOfHandle(set.get(), handle, err), 2);
    EXPECT_EQ(areas.getIndexOfHandle(&clubs, handle, err), -1);
    EXPECT_EQ(err, 6);
}

TEST_F(AreaTest, ListModesSelectRegionNumberAndTheRegionCodesInUse)
{
    create(area("B", "N", 2, "Bee"));
    create(area("A", "S", 1, "Ay"));
    create(area("C", "N", 3, "Cee"));
    create(area("D", "", 4, "Dee"));
    std::string gone = create(area("E", "Z", 5, "Gone"));
    db.exec("UPDATE tblareas SET areDeleted = 1 WHERE areID = " + gone);

    EXPECT_EQ(lines(list(0).get()), (std::vector<std::string>{"A  - Ay", "B  - Bee", "C  - Cee", "D  - Dee"}));
    EXPECT_EQ(lines(list(1, "N").get()), (std::vector<std::string>{"B  - Bee", "C  - Cee"}));
    EXPECT_EQ(lines(list(2, "3").get()), (std::vector<std::string>{"C  - Cee"}));
    // N is in use twice but listed once, the empty region of D is left out, and Z belongs to a
    // deleted area alone.
    EXPECT_EQ(lines(list(3).get(), 1), (std::vector<std::string>{"N", "S"}));

    // Format 1 reads the region code of any set.
    TovoGeneralListSet general(nullptr);
    char line[TOVO_MASTERDATA_LINE_SIZE] = "x";
    int err = -1;
    EXPECT_FALSE(areas.getListInfo(&general, line, 0, 1, err));
    EXPECT_STREQ(line, "");
}

TEST_F(AreaTest, NumbersAndCodesCountOnlyLiveAreas)
{
    int nr = 0, err = -1;
    std::string seven = create(area("S", "", 7, "Seven"));
    db.exec("UPDATE tblareas SET areDeleted = 1");
    // With the one area deleted there is no number in use, so counting starts at 1 and 7 is free
    // again.
    ASSERT_FALSE(areas.getUniqueNr(nr, err));
    EXPECT_EQ(nr, 1);
    EXPECT_FALSE(areas.nrExists(7, err));
    EXPECT_EQ(err, 0);

    std::string three = create(area("T", "", 3, "Three"));
    create(area("W", "", 12, "Twelve"));
    // The new number is one above the highest live one, 12 + 1 = 13; the gap after 3 is not
    // filled.
    ASSERT_FALSE(areas.getUniqueNr(nr, err));
    EXPECT_EQ(nr, 13);
    EXPECT_TRUE(areas.nrExists(3, err));
    char handle[TOVO_HANDLE_SIZE] = "x";
    ASSERT_FALSE(areas.getHandleFromNr(handle, 3, err));
    EXPECT_EQ(handle, three);
    EXPECT_TRUE(areas.getHandleFromNr(handle, 7, err));
    EXPECT_EQ(err, 1016);
    EXPECT_STREQ(handle, "");

    // Room for a two-character code and its terminator; getAreaCode also returns the text it
    // gives.
    char code[3] = "x";
    EXPECT_STREQ(areas.getAreaCode(three.data(), code, err), "T");
    // A deleted area still gives its code; an unknown handle gives "" and 1016.
    EXPECT_STREQ(areas.getAreaCode(seven.data(), code, err), "S");
    char unknown[] = "12345";
    EXPECT_STREQ(areas.getAreaCode(unknown, code, err), "");
    EXPECT_EQ(err, 1016);
    char t[] = "T";
    EXPECT_TRUE(areas.codeExists(t, err));

    // A refused list gives no number rather than 1.
    {
        auto gone = away("tblareas");
        EXPECT_TRUE(areas.getUniqueNr(nr, err));
        EXPECT_EQ(nr, -1);
        EXPECT_EQ(err, 5);
        // False here means that the question could not be answered. A caller has to look at err to
        // tell this from a free number, where err is 0.
        EXPECT_FALSE(areas.nrExists(3, err));
        EXPECT_EQ(err, 5);
    }
}

TEST_F(AreaTest, ReadsRefuseOtherSetsAndCutTextsToTheirFields)
{
    // The record is filled beforehand so that a failed read can be seen to leave it unchanged.
    AreaDataRec read = area("Q", "Q", 9, "untouched");
    int err = -1;
    char unknown[] = "4711";
    EXPECT_TRUE(areas.getRecordFromHandle(&read, unknown, 0, err));
    EXPECT_EQ(err, 1016);
    EXPECT_STREQ(read.areAreaName, "untouched");

    TovoClubListSet clubs(nullptr);
    EXPECT_TRUE(areas.getRecord(&clubs, &read, 0, 0, err));
    EXPECT_EQ(err, 6);
    EXPECT_TRUE(areas.modifyRecord(&clubs, &read, 0, 0, err));
    EXPECT_EQ(err, 6);
    EXPECT_TRUE(areas.deleteRecord(&clubs, 0, err));
    EXPECT_EQ(err, 6);

    // Wider columns than the record: every text is cut to its field; a country 0 reads as none.
    db.exec("ALTER TABLE tblareas MODIFY areAreaCode VARCHAR(10), MODIFY areRegionCode VARCHAR(10), "
            "MODIFY areAreaName VARCHAR(60)");
    db.exec("INSERT INTO tblareas (areID, areAreaCode, areRegionCode, areCountryID, areAreaNr, areAreaName) "
            "VALUES (5, 'ABCDE', 'XYZ', 0, 3, '" + std::string(40, 'n') + "')");
    char five[] = "5";
    ASSERT_FALSE(areas.getRecordFromHandle(&read, five, 0, err));
    EXPECT_STREQ(read.areAreaCode, "AB");
    EXPECT_STREQ(read.areRegionCode, "XY");
    EXPECT_STREQ(read.areCountryID, "");
    EXPECT_EQ(std::string(read.areAreaName), std::string(25, 'n'));
    auto set = list(0);
    // The line is made from the set's own texts, not from the cut record. A five-character code
    // covers the separator's columns too, and the name still starts in the sixth.
    EXPECT_EQ(lines(set.get()), (std::vector<std::string>{"ABCDE" + std::string(40, 'n')}));
}

TEST_F(AreaTest, TakeOverReproducesTheLiveRowsOfTheDataFile)
{
    std::string a = create(area("A", "N", 1, "Ay"));
    std::string b = create(area("B", "S", 2, "Bee", ""));
    std::string gone = create(area("G", "N", 3, "Gone"));
    db.exec("UPDATE tblareas SET areDeleted = 1 WHERE areID = " + gone);
    std::vector<std::string> written = rows();

    std::vector<std::string> file = section([this](void* f, int& e) { return areas.writeToFile(f, e); });
    // Five lines are the tag, the column names and three rows, one of them marked deleted.
    ASSERT_EQ(file.size(), 5u);   // deleted rows travel too
    EXPECT_EQ(file[0], "\x1bTABLE\t65536\n");
    EXPECT_EQ(file[1], "areID\tareDeleted\tareAreaCode\tareRegionCode\tareCountryID\tareAreaNr\tareAreaName\n");
    loadIntoTemp(file);

    // What the node had of its own is gone after the take-over; the deleted row is dropped.
    create(area("L", "", 9, "Local"));
    int err = -1;
    ASSERT_FALSE(areas.duplicateFromTemp(temp.get(), err)) << err;
    EXPECT_EQ(err, 0);
    // Comparing with the rows noted before the export shows that A and B keep their keys and
    // contents, and that neither G nor the local L remains.
    EXPECT_EQ(rows(), (std::vector<std::string>{written[0], written[1]}));
}

TEST_F(AreaTest, FailedTakeOverLeavesTheLiveTableAsItWas)
{
    create(area("L", "", 9, "Local"));
    std::vector<std::string> before = rows();
    db.exec("INSERT INTO " + tmp("tblareas") + " (areID, areAreaCode, areAreaName) VALUES "
            "(1, 'A', 'Ay'), (2, 'B', 'Bee'), (3, 'C', 'Cee')");

    // The second copy is refused: what was deleted and copied before is undone.
    refuseInsertOf("tblareas", "areAreaCode", "B");
    int err = -1;
    EXPECT_TRUE(areas.duplicateFromTemp(temp.get(), err));
    EXPECT_NE(err, 0);
    EXPECT_EQ(rows(), before);
    EXPECT_NE(log().find("Bad duplicate: Reading Area record failed."), std::string::npos);
    // The trigger has to go before the next step, or its refusal could be taken for the failure
    // meant there.
    allowInsertsInto("tblareas");

    // A row that cannot be read (its key twice in the imported table) ends it the same way.
    db.exec("ALTER TABLE " + tmp("tblareas") + " DROP PRIMARY KEY");
    // Key 3 now stands for two rows, which the dropped primary key allows, so reading by that key
    // is ambiguous and ends in 1017.
    db.exec("INSERT INTO " + tmp("tblareas") + " (areID, areAreaCode) VALUES (3, 'D')");
    EXPECT_TRUE(areas.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(err, 1017);
    EXPECT_EQ(rows(), before);

    // A refused list of the imported table touches nothing.
    db.exec("DROP TABLE " + tmp("tblareas"));
    EXPECT_TRUE(areas.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(err, 5);
    EXPECT_EQ(rows(), before);
}
