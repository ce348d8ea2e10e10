/*
 * Runs the transponder set control against a real table: the status text, the fixed-column lines,
 * single records and the take-over from a data file. The status is a flag in the record but text
 * in the table, and the way that text is read decides the + or - in a line. Records are built by
 * transponders(), stored by create() and compared as raw rows. Calls return true on failure with
 * the code in err, and a result set of another kind is refused with 6.
 */
#include "masterdata/TovoTransponderSessionControl.h"

#include "db/TovoListSets.h"
#include "db/TovoTableCatalogue.h"
#include "support/RecordControlFixture.h"

#include <cstring>

namespace {

class TransponderTest : public tovotest::RecordControlFixture<TovoTransponderSessionControl> {
protected:
    TransponderTest() : RecordControlFixture(&sets) {}

    // The texts are copied without a length check, so each must fit its field. Longer values are
    // put in by SQL in the test of the lines.
    static TransponderDataRec transponders(const char* name, const char* left, const char* right, bool ok)
    {
        TransponderDataRec r{};
        std::strcpy(r.trnSetName, name);
        std::strcpy(r.trnLeftTransponder, left);
        std::strcpy(r.trnRightTransponder, right);
        r.trnStatus = ok;
        return r;
    }

    // The rows are ordered by set name and read "ID|name|left|right|status", so a comparison
    // covers the ID as well.
    std::vector<std::string> rows() { return tableRows("trnSetName"); }

    TovoTransponderSessionControl sets;
};

} // namespace

TEST_F(TransponderTest, StatusTexts)
{
    TransponderDataRec rec{};
    rec.trnStatus = true;
    EXPECT_STREQ(TovoTransponderSessionControl::makeTransponderStatusString(&rec), "1");
    rec.trnStatus = false;
    EXPECT_STREQ(TovoTransponderSessionControl::makeTransponderStatusString(&rec), "0");

    struct Case {
        const char* status;
        bool ok;
    };
    // Only the first character counts: "1x" and "10" are true, while " 1" and "01" are false. Null
    // and empty text are false too.
    const Case cases[] = {{"1", true}, {"1x", true}, {"10", true}, {"0", false}, {"", false},
                          {" 1", false}, {"01", false}, {nullptr, false}};
    for (const Case& c : cases) {
        // The flag starts at the opposite of the expected value, so a call that left the record
        // alone would fail.
        rec.trnStatus = !c.ok;
        TovoTransponderSessionControl::extractTransponderStatus(c.status, &rec);
        EXPECT_EQ(rec.trnStatus, c.ok) << (c.status ? c.status : "null");
    }
}

TEST_F(TransponderTest, LinesHaveFixedColumnsAndModeTwoTakesSetsInOrder)
{
    create(transponders("ABC", "0123456789", "0123456789ABCDEF", true));
    create(transponders("B", "L", "R", false));
    // These rows hold what a record cannot: a status of "1x", a missing status, and transponder
    // codes of 20 characters.
    db.exec("INSERT INTO tbltransponders VALUES (7, 'C', 'l', 'r', '1x'), (8, 'D', 'l', 'r', NULL), "
            "(9, 'LONG', '" + std::string(20, 'x') + "', '" + std::string(20, 'y') + "', '1')");
    // The name fills 7 columns, the left code 18 and the right code 17, followed by the sign.
    // Codes are cut to 16 characters, so the two 20-character ones still leave the spaces between
    // the columns.
    EXPECT_EQ(lines(list(0).get()),
              (std::vector<std::string>{
                  "ABC    0123456789        0123456789ABCDEF +",
                  "B      L                 R                -",
                  "C      l                 r                +",
                  "D      l                 r                -",
                  "LONG   " + std::string(16, 'x') + "  " + std::string(16, 'y') + " +",
              }));
    // Mode 2 asks for the exact text "1": the set with "1x" reads as in order but is left out.
    EXPECT_EQ(lines(list(2).get()),
              (std::vector<std::string>{"ABC    0123456789        0123456789ABCDEF +",
                                        "LONG   " + std::string(16, 'x') + "  " + std::string(16, 'y') + " +"}));
    // Mode 1 selects by set name.
    EXPECT_EQ(list(1, "C")->getRowCount(), 1);

    // Only format 0 is a line, whatever the set; a set of another kind is refused for it.
    auto set = list(0);
    // An area set without data is enough here, as it is only offered as a set of the wrong kind.
    TovoAreaListSet areas(nullptr);
    char line[TOVO_MASTERDATA_LINE_SIZE] = "x";
    char handle[TOVO_HANDLE_SIZE] = "untouched";
    int err = -1;
    // The last number before err is the format. With 1 the line is emptied and the call succeeds
    // without minding the kind of set; with 0 the same set is refused.
    EXPECT_FALSE(sets.getListInfo(&areas, line, 0, 1, err));
    EXPECT_STREQ(line, "");
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(sets.getListInfo(&areas, line, 0, 0, err));
    EXPECT_EQ(err, 6);
    EXPECT_TRUE(sets.getListInfoHandle(&areas, 0, line, handle, err));
    EXPECT_STREQ(handle, "untouched");
    // Row 2 is set C, after ABC and B, and was inserted with ID 7.
    ASSERT_FALSE(sets.getListInfoHandle(set.get(), 2, line, handle, err));
    EXPECT_STREQ(handle, "7");
    EXPECT_STREQ(line, "C      l                 r                +");
    EXPECT_EQ(sets.getIndexOfHandle(set.get(), handle, err), 2);
}

TEST_F(TransponderTest, SetsAreStoredReadByHandleOrNameAndRemoved)
{
    std::string handle = create(transponders("A1", "LEFT", "RIGHT", true));
    EXPECT_EQ(rows(), (std::vector<std::string>{handle + "|A1|LEFT|RIGHT|1"}));
    int err = -1;
    char name[] = "A1", other[] = "B2";
    EXPECT_TRUE(sets.SetNameExists(name, err));
    EXPECT_FALSE(sets.SetNameExists(other, err));

    TransponderDataRec read{};
    ASSERT_FALSE(sets.getRecordFromSetname(&read, name, 0, err));
    EXPECT_STREQ(read.trnLeftTransponder, "LEFT");
    EXPECT_TRUE(read.trnStatus);

    auto set = list(0);
    // The name changes along with the rest, so from here on the set is found as A2 and no longer
    // as A1.
    TransponderDataRec changed = transponders("A2", "L2", "R2", false);
    ASSERT_FALSE(sets.modifyRecord(set.get(), &changed, 0, 0, err)) << err;
    EXPECT_EQ(rows(), (std::vector<std::string>{handle + "|A2|L2|R2|0"}));
    // The list was read before the change, yet the new values come back: the record is fetched
    // from the table through the row's handle and not from the set's stored texts.
    ASSERT_FALSE(sets.getRecord(set.get(), &read, 0, 0, err));
    EXPECT_STREQ(read.trnSetName, "A2");
    EXPECT_STREQ(read.trnRightTransponder, "R2");
    EXPECT_FALSE(read.trnStatus);
    changed.trnStatus = true;
    ASSERT_FALSE(sets.modifyRecord(handle.data(), &changed, 0, err));
    EXPECT_EQ(db.scalar("SELECT trnStatus FROM tbltransponders"), "1");

    // A name used twice gives 1058; none 1057; the record is untouched then.
    create(transponders("A2", "x", "y", false));
    // With two sets named A2 the read by name refuses to choose one of them.
    TransponderDataRec untouched = transponders("U", "u", "u", false);
    char a2[] = "A2";
    EXPECT_TRUE(sets.getRecordFromSetname(&untouched, a2, 0, err));
    EXPECT_EQ(err, 1058);
    EXPECT_TRUE(sets.getRecordFromSetname(&untouched, other, 0, err));
    EXPECT_EQ(err, 1057);
    EXPECT_STREQ(untouched.trnSetName, "U");

    // Deletion goes by the handle in row 0, so of the two sets with the same name only the first
    // one goes, and one row remains.
    ASSERT_FALSE(sets.deleteRecord(set.get(), 0, err)) << err;
    EXPECT_TRUE(sets.getRecordFromHandle(&untouched, handle.data(), 0, err));
    EXPECT_EQ(err, 1057);
    EXPECT_EQ(rows().size(), 1u);

    TovoAreaListSet areas(nullptr);
    EXPECT_TRUE(sets.deleteRecord(&areas, 0, err));
    EXPECT_EQ(err, 6);
    EXPECT_TRUE(sets.modifyRecord(&areas, &changed, 0, 0, err));
    EXPECT_EQ(err, 6);
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(TransponderTest, TakeOverReproducesTheRowsAndFailsAsAWhole)
{
    create(transponders("A", "l1", "r1", true));
    create(transponders("B", "l2", "r2", false));
    // Taken before the export, this is the state that both take-overs below must end in.
    std::vector<std::string> expected = rows();
    std::vector<std::string> file = section([this](void* f, int& e) { return sets.writeToFile(f, e); });
    ASSERT_EQ(file.size(), 4u);
    EXPECT_EQ(file[0], "\x1bTABLE\t1769472\n");
    loadIntoTemp(file);
    // A set that exists only locally must disappear, since the take-over replaces the table and
    // does not merge into it.
    create(transponders("L", "local", "local", true));
    int err = -1;
    ASSERT_FALSE(sets.duplicateFromTemp(temp.get(), err)) << err;
    EXPECT_EQ(rows(), expected);

    // The extra row goes into the imported table only. The live table refuses its insert, so the
    // take-over fails and A and B must still be there.
    db.exec("INSERT INTO " + tmp("tbltransponders") + " VALUES (77, 'NO', '', '', '0')");
    refuseInsertOf("tbltransponders", "trnSetName", "NO");
    EXPECT_TRUE(sets.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(rows(), expected);
    EXPECT_NE(log().find("Bad duplicate: Reading Transponder record failed."), std::string::npos);
}
