/*
 * Runs the country control against a test database: storing and reading records, building display
 * lines, looking up codes and numbers, and taking over rows from a temporary database. CountryTest
 * gives its own control to the fixture, so the rows made by create() and list() and the calls made
 * on countries meet in the same tables. The record calls return true on failure and put the reason
 * in err, while codeExists and noExists use true for "in use". Raw list pointers have an owner at
 * each step: a successful general create takes the list over, otherwise it goes back through
 * destroyCountryResultSet.
 */
#include "masterdata/TovoCountrySessionControl.h"

#include "db/TovoListSets.h"
#include "db/TovoTableCatalogue.h"
#include "support/RecordControlFixture.h"

#include <cstring>

namespace {

constexpr int TAG = TOVO_RECORD_TAG_COUNTRY;

class CountryTest : public tovotest::RecordControlFixture<TovoCountrySessionControl> {
protected:
    // The base is constructed before the member countries, so this passes the address of an object
    // that does not exist yet. The fixture may store it but must not call through it until
    // construction has finished.
    CountryTest() : RecordControlFixture(&countries) {}

    // Fields not set here, such as cntName3, stay empty because r is value-initialised. strcpy
    // checks no lengths: a code may have three characters, and a name needs room for its
    // two-character suffix, so 30 is the limit where a field holds 32.
    static CountryDataRec country(const char* code, int nr, const char* name)
    {
        CountryDataRec r{};
        std::strcpy(r.cntCountryCode, code);
        r.cntCountryNr = nr;
        std::strcpy(r.cntName1, name);
        std::strcpy(r.cntName2, (std::string(name) + "-2").c_str());
        std::strcpy(r.cntName5, (std::string(name) + "-5").c_str());
        return r;
    }

    std::vector<std::string> rows() { return tableRows("cntCountryCode"); }

    TovoCountrySessionControl countries;
};

} // namespace

TEST_F(CountryTest, RecordsPassWithTheCountryTagOnly)
{
    CountryDataRec fresh;
    // The fill pattern makes a stray write visible: after the call with the wrong tag the number
    // must still be four bytes of 0x5A.
    std::memset(&fresh, 0x5A, sizeof fresh);
    countries.initNewDataRec(&fresh, TOVO_RECORD_TAG_ICERINK);
    EXPECT_EQ(fresh.cntCountryNr, 0x5A5A5A5A);
    countries.initNewDataRec(&fresh, TAG);
    CountryDataRec zero{};
    // With an empty table the first free number is 1, so a fresh record is zero bytes apart from
    // cntCountryNr.
    zero.cntCountryNr = 1;
    EXPECT_EQ(std::memcmp(&fresh, &zero, sizeof zero), 0);

    // The general create: a wrong tag is refused; else the list the pointer held is handed
    // back and the pointer cleared, both counters 0, the handle filled.
    CountryDataRec r = country("NED", 37, "Nederland");
    // release() gives up the smart pointer's ownership because the create call deletes the list
    // itself. After the refused call the list still belongs to the test.
    TovoResultSet* set = list(0).release();
    char handle[TOVO_HANDLE_SIZE] = {};
    int outA = -1, outB = -1, err = -1;
    EXPECT_TRUE(countries.createNewRecord(&set, &r, TOVO_RECORD_TAG_USER, handle, outA, outB, 0, 0, err));
    EXPECT_EQ(err, 3004);
    EXPECT_NE(set, nullptr);
    ASSERT_FALSE(countries.createNewRecord(&set, &r, TAG, handle, outA, outB, 0, 0, err)) << err;
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(outA, 0);
    EXPECT_EQ(outB, 0);
    EXPECT_EQ(db.scalar("SELECT cntID FROM tblcountries"), handle);

    // The record is filled beforehand to show that a refused read leaves its contents alone.
    CountryDataRec read = country("XXX", 1, "untouched");
    EXPECT_TRUE(countries.getRecordFromHandle(&read, TOVO_RECORD_TAG_ICERINK, handle, 0, err));
    EXPECT_EQ(err, 3004);
    EXPECT_STREQ(read.cntName1, "untouched");
    ASSERT_FALSE(countries.getRecordFromHandle(&read, TAG, handle, 0, err));
    EXPECT_STREQ(read.cntCountryCode, "NED");
    EXPECT_EQ(read.cntCountryNr, 37);
    EXPECT_STREQ(read.cntName1, "Nederland");
    EXPECT_STREQ(read.cntName2, "Nederland-2");
    EXPECT_STREQ(read.cntName3, "");
    EXPECT_STREQ(read.cntName5, "Nederland-5");

    // This list is older than the change below, yet getRecord through its row 0 must return the
    // new code and name.
    auto listed = list(0);
    CountryDataRec changed = country("NLD", 38, "Holland");
    EXPECT_TRUE(countries.modifyRecord(listed.get(), &changed, TOVO_RECORD_TAG_COMPETITION, 0, 0, err));
    EXPECT_EQ(err, 3004);
    EXPECT_TRUE(countries.getRecord(listed.get(), &read, TOVO_RECORD_TAG_USERCLASS, 0, 0, err));
    EXPECT_EQ(err, 3004);
    ASSERT_FALSE(countries.modifyRecord(listed.get(), &changed, TAG, 0, 0, err)) << err;
    ASSERT_FALSE(countries.getRecord(listed.get(), &read, TAG, 0, 0, err));
    EXPECT_STREQ(read.cntCountryCode, "NLD");
    EXPECT_STREQ(read.cntName1, "Holland");

    // The tag is right here but the list holds areas, so the call must fail on the kind of list,
    // with 6 instead of 3004.
    TovoAreaListSet areas(nullptr);
    EXPECT_TRUE(countries.getRecord(&areas, &read, TAG, 0, 0, err));
    EXPECT_EQ(err, 6);
    char unknown[] = "4711";
    EXPECT_TRUE(countries.getRecordFromHandle(&read, TAG, unknown, 0, err));
    EXPECT_EQ(err, 1018);
}

TEST_F(CountryTest, DisplayLinesInTheLanguageOfTheDesk)
{
    create(country("NED", 1, "Nederland"));
    create(country("BE", 2, "Belgie"));
    // Lists come in code order, not in order of creation, so BE is row 0 and NED row 1.
    auto set = list(0);
    // The name starts in the sixth column, so "BE" is followed by three blanks. The last argument
    // of line() picks the name: 0, 1 and 4 give the first, second and fifth, 2 gives the empty
    // third, and 7 and -1 are out of range and fall back to the first.
    EXPECT_EQ(line(set.get(), 0, 0), "BE   Belgie");
    EXPECT_EQ(line(set.get(), 1, 0), "NED  Nederland");
    EXPECT_EQ(line(set.get(), 1, 1), "NED  Nederland-2");
    EXPECT_EQ(line(set.get(), 1, 4), "NED  Nederland-5");
    EXPECT_EQ(line(set.get(), 1, 2), "NED  ");
    EXPECT_EQ(line(set.get(), 1, 7), "NED  Nederland");
    EXPECT_EQ(line(set.get(), 1, -1), "NED  Nederland");

    // Codes longer than the record holds, from a wider column: four characters keep the
    // sixth column, longer ones are overwritten from their sixth character on.
    db.exec("ALTER TABLE tblcountries MODIFY cntCountryCode VARCHAR(10)");
    db.exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntName1) VALUES (5, 'ABCD', 'Four'), "
            "(6, 'ABCDEFG', 'Seven')");
    // A new list is needed to see the inserted rows. ABCD and ABCDEFG sort before BE and so become
    // rows 0 and 1.
    set = list(0);
    EXPECT_EQ(line(set.get(), 0, 0), "ABCD Four");
    EXPECT_EQ(line(set.get(), 1, 0), "ABCDESeven");
    CountryDataRec read{};
    char six[] = "6";
    int err = -1;
    ASSERT_FALSE(countries.getRecordFromHandle(&read, TAG, six, 0, err));
    // The record keeps three characters and the terminator, while the display line above was built
    // from the longer column value.
    EXPECT_STREQ(read.cntCountryCode, "ABC");

    char text[TOVO_MASTERDATA_LINE_SIZE] = "x";
    ASSERT_FALSE(countries.getListInfoFromHandle(text, six, 0, err));
    EXPECT_STREQ(text, "ABCDESeven");
    char unknown[] = "4711";
    EXPECT_TRUE(countries.getListInfoFromHandle(text, unknown, 0, err));
    EXPECT_EQ(err, 1018);
    EXPECT_STREQ(text, "");
    TovoAreaListSet areas(nullptr);
    EXPECT_TRUE(countries.getListInfo(&areas, text, 0, 0, err));
    EXPECT_EQ(err, 6);
}

TEST_F(CountryTest, AdministrativeSettingsNeedNoDatabase)
{
    // No session is bound to this control, so the answers can come from the handle text alone.
    TovoCountrySessionControl detached;
    struct Case {
        const char* handle;
        bool expected;
    };
    // The whole text has to match: "370" rules out a prefix comparison and "037" a numeric one.
    const Case cases[] = {{"37", true}, {"", false}, {"38", false}, {"370", false}, {"037", false}};
    for (const Case& c : cases) {
        // Both flags start at the opposite of the expected value, so a call that leaves one
        // unwritten fails the test.
        bool first = !c.expected, second = !c.expected;
        std::string h = c.handle;
        detached.getAdministrativeSettings(h.data(), first, second);
        EXPECT_EQ(first, c.expected) << c.handle;
        EXPECT_EQ(second, c.expected) << c.handle;
    }
    bool first = true, second = true;
    detached.getAdministrativeSettings(nullptr, first, second);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

TEST_F(CountryTest, DeletedCountriesLeaveListsCodesAndNumbers)
{
    std::string ned = create(country("NED", 5, "Nederland"));
    int err = -1;
    char code[] = "NED";
    EXPECT_TRUE(countries.codeExists(code, err));
    EXPECT_TRUE(countries.noExists(5, err));
    EXPECT_FALSE(countries.noExists(6, err));
    char handle[TOVO_HANDLE_SIZE] = {};
    char info[TOVO_MASTERDATA_LINE_SIZE] = "untouched";
    EXPECT_FALSE(countries.getHandleAndInfoFromId(info, handle, code, 0, err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(handle, ned);
    EXPECT_STREQ(info, "untouched");

    // Mode 1 selects by code. The list is released because deleteRecord wants the address of a
    // plain pointer, and the test hands it back below.
    TovoResultSet* set = list(1, "NED").release();
    int out = -1;
    ASSERT_FALSE(countries.deleteRecord(&set, 0, out, 0, err)) << err;
    EXPECT_EQ(out, 0);
    EXPECT_EQ(set->getRowCount(), 1);   // not refreshed
    countries.destroyCountryResultSet(set);

    EXPECT_EQ(list(0)->getRowCount(), 0);
    EXPECT_FALSE(countries.codeExists(code, err));
    EXPECT_FALSE(countries.noExists(5, err));
    EXPECT_TRUE(countries.getHandleFromCode(handle, code, err));
    EXPECT_EQ(err, 1018);
    EXPECT_STREQ(handle, "");
    EXPECT_TRUE(countries.getHandleAndInfoFromId(info, handle, code, 0, err));
    EXPECT_EQ(err, 1018);
    char text[4] = "x";
    // The row survives its deletion: the old handle still yields the code, although lists and
    // look-ups by code or number no longer find it.
    EXPECT_STREQ(countries.getCountryCode(ned.data(), text, err), "NED");
    char unknown[] = "1";
    EXPECT_STREQ(countries.getCountryCode(unknown, text, err), "");
    EXPECT_EQ(err, 1018);
    TovoAreaListSet areas(nullptr);
    TovoResultSet* foreign = &areas;
    EXPECT_TRUE(countries.deleteRecord(&foreign, 0, out, 0, err));
    EXPECT_EQ(err, 6);
}

TEST_F(CountryTest, NumbersAndRefusedQueries)
{
    int nr = 0, err = -1;
    ASSERT_FALSE(countries.getUniqueNo(nr, err));
    EXPECT_EQ(nr, 1);
    // A highest number of -4 would make the next one -3, but proposed numbers start at 1.
    create(country("A", -4, "Minus"));
    ASSERT_FALSE(countries.getUniqueNo(nr, err));
    EXPECT_EQ(nr, 1);
    create(country("B", 41, "Forty-one"));
    std::string gone = create(country("C", 90, "Gone"));
    db.exec("UPDATE tblcountries SET cntDeleted = 1 WHERE cntID = " + gone);
    ASSERT_FALSE(countries.getUniqueNo(nr, err));
    // The deleted country with number 90 does not count, so the next number follows 41.
    EXPECT_EQ(nr, 42);
    CountryDataRec fresh{};
    countries.initNewDataRec(&fresh, TAG);
    EXPECT_EQ(fresh.cntCountryNr, 42);

    // Refused: getList tells, the tests answer true and no number is given.
    {
        // The table is out of reach while this object lives, and the end of the block destroys it.
        auto gone = away("tblcountries");
        TovoResultSet* set = nullptr;
        int count = -1;
        EXPECT_TRUE(countries.getList(&set, count, 0, err, none, none));
        EXPECT_EQ(err, 5);
        countries.destroyCountryResultSet(set);
        char code[] = "ZZZ";
        // When the query fails the answer is "in use", so a caller does not hand out a code or
        // number it could not check.
        EXPECT_TRUE(countries.codeExists(code, err));
        EXPECT_TRUE(countries.noExists(77, err));
        EXPECT_TRUE(countries.getUniqueNo(nr, err));
        EXPECT_EQ(nr, -1);
    }
}

TEST_F(CountryTest, NamesFromWiderColumnsAreCutToTheRecordFields)
{
    db.exec("ALTER TABLE tblcountries MODIFY cntName1 VARCHAR(80), MODIFY cntName5 VARCHAR(80)");
    // 33 characters is one more than the field holds and 60 is far beyond it; both must end after
    // 32.
    db.exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntName1, cntName5) VALUES (3, 'X', '" +
            std::string(60, 'a') + "', '" + std::string(33, 'e') + "')");
    CountryDataRec read{};
    char handle[] = "3";
    int err = -1;
    ASSERT_FALSE(countries.getRecordFromHandle(&read, TAG, handle, 0, err));
    EXPECT_EQ(std::string(read.cntName1), std::string(32, 'a'));
    EXPECT_EQ(std::string(read.cntName5), std::string(32, 'e'));
}

TEST_F(CountryTest, TakeOverReproducesTheLiveRowsAndFailsAsAWhole)
{
    create(country("NED", 1, "Nederland"));
    std::string gone = create(country("GDR", 2, "Gone"));
    db.exec("UPDATE tblcountries SET cntDeleted = 1, cntFlagImage = 'flag.bmp' WHERE cntID = " + gone);
    create(country("BEL", 3, "Belgie"));
    std::vector<std::string> written = rows();

    std::vector<std::string> file = section([this](void* f, int& e) { return countries.writeToFile(f, e); });
    // The five lines are the table line, the line with the column names and three rows, so the
    // deleted GDR is exported as well.
    ASSERT_EQ(file.size(), 5u);
    EXPECT_EQ(file[0], "\x1bTABLE\t196608\n");
    EXPECT_NE(file[1].find("cntFlagImage"), std::string::npos);
    loadIntoTemp(file);
    // LOC is created after the export and must vanish, because the take-over replaces the table's
    // contents instead of adding to them.
    create(country("LOC", 9, "Local"));
    int err = -1;
    ASSERT_FALSE(countries.duplicateFromTemp(temp.get(), err)) << err;
    // In code order the written rows are BEL, GDR and NED. Index 1 is the deleted GDR, which the
    // take-over leaves out.
    EXPECT_EQ(rows(), (std::vector<std::string>{written[0], written[2]}));

    std::vector<std::string> before = rows();
    // The extra row exists in the temporary table alone, and the live table refuses it. Whatever
    // the take-over had removed or copied by then must be undone.
    db.exec("INSERT INTO " + tmp("tblcountries") + " (cntID, cntCountryCode) VALUES (77, 'ZZZ')");
    refuseInsertOf("tblcountries", "cntCountryCode", "ZZZ");
    EXPECT_TRUE(countries.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(rows(), before);
    EXPECT_NE(log().find("Bad duplicate: Reading Country record failed."), std::string::npos);
}
