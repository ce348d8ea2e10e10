/*
 * Exercises the control of the selection codes against a database and compares its answers with
 * the rows that SQL shows in tbllbselections. A record goes in through the fixture's create(), is
 * then reached by its handle or by a row of a listed result set, and is finally checked through
 * rows(). Apart from codeExists, which answers the question itself, the calls return true on
 * failure and put the reason in err. The take-over goes from writeToFile through the temporary
 * tables into duplicateFromTemp, so the section must be loaded there first.
 */
#include "masterdata/TovoLbSelCodeSessionControl.h"

#include "db/TovoListSets.h"
#include "db/TovoTableCatalogue.h"
#include "support/RecordControlFixture.h"

#include <cstring>

namespace {

class SelCodeTest : public tovotest::RecordControlFixture<TovoLbSelCodeSessionControl> {
protected:
    // The base is constructed before codes, so at this point nothing but its address may be used.
    SelCodeTest() : RecordControlFixture(&codes) {}

    static LbSelCodeDataRec code(const char* c, const char* name)
    {
        // The braces zero the record, so fields not set here are empty. strcpy checks no length: a
        // code may have at most 3 characters, a name 25.
        LbSelCodeDataRec r{};
        std::strcpy(r.selSelectionCode, c);
        std::strcpy(r.selName1, name);
        return r;
    }

    std::vector<std::string> rows() { return tableRows("selSelectionCode"); }

    TovoLbSelCodeSessionControl codes;
};

} // namespace

TEST_F(SelCodeTest, CodesAreStoredChangedAndRemoved)
{
    std::string handle = create(code("KT", "Kerntoppers"));
    int err = -1;
    LbSelCodeDataRec read{};
    ASSERT_FALSE(codes.getRecordFromHandle(&read, handle.data(), 0, err));
    EXPECT_STREQ(read.selSelectionCode, "KT");
    EXPECT_STREQ(read.selName1, "Kerntoppers");
    char kt[] = "KT", other[] = "XY";
    EXPECT_TRUE(codes.codeExists(kt, err));
    EXPECT_FALSE(codes.codeExists(other, err));

    LbSelCodeDataRec changed = code("JT", "Jong");
    ASSERT_FALSE(codes.modifyRecord(handle.data(), &changed, 0, err));
    auto set = list(1, "JT");
    ASSERT_EQ(set->getRowCount(), 1);
    changed = code("JO", "Jong Oranje");
    ASSERT_FALSE(codes.modifyRecord(set.get(), &changed, 0, 0, err));
    // The set was filled while the code was JT; reading through it must still give the new name.
    ASSERT_FALSE(codes.getRecord(set.get(), &read, 0, 0, err));
    EXPECT_STREQ(read.selName1, "Jong Oranje");
    char text[4] = "x";
    EXPECT_STREQ(codes.getCode(handle.data(), text, err), "JO");
    // The name columns the library does not know keep their default.
    EXPECT_EQ(rows(), (std::vector<std::string>{handle + "|JO|Jong Oranje||||"}));

    ASSERT_FALSE(codes.deleteRecord(set.get(), 0, err)) << err;
    EXPECT_TRUE(rows().empty());
    LbSelCodeDataRec untouched = code("U", "untouched");
    EXPECT_TRUE(codes.getRecordFromHandle(&untouched, handle.data(), 0, err));
    EXPECT_EQ(err, 1020);
    EXPECT_STREQ(untouched.selName1, "untouched");
    EXPECT_STREQ(codes.getCode(handle.data(), text, err), "");
    EXPECT_EQ(err, 1020);

    // Without the primary key two rows can share ID 5: an ambiguous handle gives 1021, an unknown
    // one 1020.
    db.exec("ALTER TABLE tbllbselections DROP PRIMARY KEY");
    db.exec("INSERT INTO tbllbselections (selID, selSelectionCode) VALUES (5, 'A'), (5, 'B')");
    char five[] = "5";
    EXPECT_TRUE(codes.getRecordFromHandle(&untouched, five, 0, err));
    EXPECT_EQ(err, 1021);

    TovoAreaListSet areas(nullptr);
    // The unary plus turns the lambdas into plain function pointers of one type, which the braced
    // list needs. Each call gets a set of areas, which the control must refuse with error 6.
    for (auto call : {+[](TovoLbSelCodeSessionControl& c, TovoResultSet* s, int& e) {
                          char l[TOVO_MASTERDATA_LINE_SIZE];
                          return c.getListInfo(s, l, 0, 0, e);
                      },
                      +[](TovoLbSelCodeSessionControl& c, TovoResultSet* s, int& e) {
                          LbSelCodeDataRec r{};
                          return c.modifyRecord(s, &r, 0, 0, e);
                      },
                      +[](TovoLbSelCodeSessionControl& c, TovoResultSet* s, int& e) {
                          return c.deleteRecord(s, 0, e);
                      }}) {
        err = -1;
        EXPECT_TRUE(call(codes, &areas, err));
        EXPECT_EQ(err, 6);
    }
}

TEST_F(SelCodeTest, DisplayLinesPutTheNameInTheSixthColumn)
{
    create(code("A", "One"));
    create(code("AB", "Two"));
    create(code("ABC", "Three"));
    create(code("", "None"));
    EXPECT_EQ(lines(list(0).get()),
              (std::vector<std::string>{"   - None", "A  - One", "AB - Two", "ABC -Three"}));

    // Texts longer than the record holds are cut to its fields.
    db.exec("ALTER TABLE tbllbselections MODIFY selSelectionCode VARCHAR(10), MODIFY selName1 VARCHAR(60)");
    db.exec("INSERT INTO tbllbselections (selID, selSelectionCode, selName1) VALUES (9, 'LONGCODE', '" +
            std::string(40, 'n') + "')");
    LbSelCodeDataRec read{};
    char nine[] = "9";
    int err = -1;
    ASSERT_FALSE(codes.getRecordFromHandle(&read, nine, 0, err));
    EXPECT_STREQ(read.selSelectionCode, "LON");
    EXPECT_EQ(std::string(read.selName1), std::string(25, 'n'));
}

TEST_F(SelCodeTest, TakeOverReproducesTheRowsAndFailsAsAWhole)
{
    create(code("A", "One"));
    create(code("B", "Two"));
    db.exec("UPDATE tbllbselections SET selName2 = 'extra'");
    std::vector<std::string> file = section([this](void* f, int& e) { return codes.writeToFile(f, e); });
    ASSERT_EQ(file.size(), 4u);
    EXPECT_EQ(file[0], "\x1bTABLE\t1048576\n");
    EXPECT_NE(file[2].find("extra"), std::string::npos);   // every column travels
    loadIntoTemp(file);
    db.exec("UPDATE tbllbselections SET selName2 = ''");
    std::vector<std::string> expected = rows();
    // A row that is not in the section; the take-over replaces the table, so L must be gone
    // afterwards.
    create(code("L", "Local"));

    int err = -1;
    ASSERT_FALSE(codes.duplicateFromTemp(temp.get(), err)) << err;
    EXPECT_EQ(rows(), expected);   // re-inserted from records: the further names at their default

    db.exec("INSERT INTO " + tmp("tbllbselections") + " (selID, selSelectionCode) VALUES (77, 'NO')");
    // The insert of NO fails, and the rows of the previous take-over must still be there.
    refuseInsertOf("tbllbselections", "selSelectionCode", "NO");
    EXPECT_TRUE(codes.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(rows(), expected);
    EXPECT_NE(log().find("Bad duplicate: Reading Selcode record failed."), std::string::npos);
}
