/*
 * Drives a TovoCategorySessionControl against a real database and checks its return values, its
 * err codes and the rows left in tbllbcategories. The tests make categories through the control
 * and use plain SQL where a state is needed that the control would not produce, such as a wider
 * column or a refused insert. In the calls checked here true means failure, except for codeExists,
 * where it means that the code is in use. The sort index is kept between calls, so several tests
 * ask for a position before and after a change. The take-over test sends rows through a data file
 * into the temporary database and from there back into the live table.
 */
#include "masterdata/TovoCategorySessionControl.h"

#include "db/TovoCodes.h"
#include "db/TovoListSets.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"
#include "support/RecordControlFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The record starts zeroed, so the bytes behind each text are zero as well and whole records can
// be compared with memcmp. strcpy checks no length, so each text must fit its field. The two part
// descriptions are fixed at "1" and "22"; the test of getCategoryPart counts on the "1".
CategoryDataRec category(const char* code, ENUM_GENDER gender, int from, int till,
                         const char* description, const char* displayAs = "")
{
    CategoryDataRec rec{};
    std::strcpy(rec.lbcCategoryCode, code);
    std::strcpy(rec.lbcDisplayAs, displayAs);
    rec.lbcGender = gender;
    std::strcpy(rec.lbcDescCategory, description);
    std::strcpy(rec.lbcDescCategory1, "1");
    std::strcpy(rec.lbcDescCategory2, "22");
    rec.lbcAgeFrom = from;
    rec.lbcAgeTill = till;
    return rec;
}

// A writable copy of a text, for the operations that take char*.
std::vector<char> text(const std::string& s)
{
    // A vector does not end its contents with a zero as a string does, so one is added for the
    // char* operations. The pointer from data() is good only as long as the vector lives, which is
    // why callers keep it in a named variable.
    std::vector<char> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

class CategoryTest : public tovotest::RecordControlFixture<TovoCategorySessionControl> {
protected:
    // The base class is constructed before the member categories, so at this point its address may
    // be stored but the control not yet used.
    CategoryTest() : RecordControlFixture(&categories, tovotest::RINK_DB) {}

    void SetUp() override
    {
        // The cache is cleared through the class and not through an object, so its contents can
        // outlive one test's control. Without this call, positions from an earlier test in the
        // same process could answer for a table that has since been refilled.
        RecordControlFixture::SetUp();
        TovoCategorySessionControl::clearSortIndexCache();
    }

    void markDeleted(const std::string& handle)
    {
        // The flag is set in the table directly, so no result set is needed, but the control does
        // not hear of it. The tests therefore call this before they first ask for a sort index.
        // The handle is the lbcID in decimal digits and goes into the statement unquoted.
        db.exec("UPDATE tbllbcategories SET lbcDeleted = 1 WHERE lbcID = " + handle);
    }

    // The codes of a list.
    std::vector<std::string> listed(int mode, const char* sel1 = "")
    {
        // The set is owned here and goes at the return; the codes are copied into strings first,
        // in the row order of the set.
        std::unique_ptr<TovoResultSet> set = list(mode, sel1);
        std::vector<std::string> codes;
        for (int row = 0; row < set->getRowCount(); ++row) codes.push_back(set->getFieldText(row, fc::lbcCategoryCode));
        return codes;
    }

    int sortIndex(const char* code, int length)
    {
        // The error is dropped: a result of -1 may mean no match or a failed list. A test that
        // must tell these apart calls getCategorySortIndex itself.
        int err = -1;
        std::vector<char> c = text(code);
        return categories.getCategorySortIndex(c.data(), length, err);
    }

    TovoCategorySessionControl categories;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Storage and reading

TEST_F(CategoryTest, StoresReadsChangesAndMarksDeleted)
{
    CategoryDataRec rec = category("SA", GENDER_MALE, 23, 29, "Senioren A", "S-A");
    std::string handle = create(rec);
    std::vector<char> h = text(handle);
    int err = -1;
    CategoryDataRec back{};
    ASSERT_FALSE(categories.getRecordFromHandle(&back, h.data(), 0, err));
    // Compares all bytes, so a field that is not stored or read back shows up without being named
    // here.
    EXPECT_EQ(std::memcmp(&back, &rec, sizeof rec), 0);

    // Changed through a row of a list and by handle.
    TovoResultSet* set = nullptr;
    int count = 0;
    ASSERT_FALSE(categories.getList(&set, count, 0, err, nullptr, nullptr));
    ASSERT_EQ(count, 1);
    CategoryDataRec changed = category("SB", GENDER_FEMALE, 30, 34, "Senioren B", "S-B");
    EXPECT_FALSE(categories.modifyRecord(set, &changed, 0, 0, err));
    // The set was fetched before the change, yet reading its row must give the new values.
    EXPECT_FALSE(categories.getRecord(set, &back, 0, 0, err));
    EXPECT_EQ(std::memcmp(&back, &changed, sizeof rec), 0);
    std::strcpy(changed.lbcDescCategory2, "SB");
    EXPECT_FALSE(categories.modifyRecord(h.data(), &changed, 0, err));
    // Parts 1 and 2 are the two short descriptions, part 3 is the full one, and a number outside
    // these, such as 0, gives an empty text. The buffer starts as "x" so that an operation which
    // leaves it alone cannot pass the check for an empty text.
    char part[TOVO_CATEGORY_NAME_SIZE] = "x";
    EXPECT_STREQ(categories.getCategoryPart(h.data(), 2, part, err), "SB");
    EXPECT_STREQ(categories.getCategoryPart(h.data(), 1, part, err), "1");
    EXPECT_STREQ(categories.getCategoryPart(h.data(), 3, part, err), "Senioren B");
    EXPECT_STREQ(categories.getCategoryPart(h.data(), 0, part, err), "");

    // Deleting keeps the row: gone from the lists, still read by handle and by code.
    EXPECT_FALSE(categories.deleteRecord(set, 0, err));
    categories.destroyCategoryResultSet(set);
    EXPECT_EQ(db.scalar("SELECT lbcDeleted FROM tbllbcategories"), "1");
    EXPECT_TRUE(listed(0).empty());
    EXPECT_TRUE(listed(1, "SB").empty());
    char code[TOVO_CATEGORY_CODE_SIZE] = "x", displayAs[TOVO_CATEGORY_CODE_SIZE] = "x";
    EXPECT_STREQ(categories.getCategoryCode(h.data(), code, displayAs, err), "SB");
    EXPECT_STREQ(displayAs, "S-B");
    char name[TOVO_CATEGORY_NAME_SIZE] = "x";
    EXPECT_STREQ(categories.getCategoryName(h.data(), name, err), "Senioren B");
    char line[TOVO_CATEGORY_LINE_SIZE] = "x";
    // Format 2 is the code alone, filled up to three characters, hence the blank after SB.
    EXPECT_STREQ(categories.getInfoFromHandle(line, h.data(), 2), "SB ");
    std::vector<char> sb = text("SB");
    // A deleted category still occupies its code, so the answer is true although both lists above
    // are empty.
    EXPECT_TRUE(categories.codeExists(sb.data(), err));
    EXPECT_EQ(err, 0);

    // A handle of no category.
    std::vector<char> none = text("4242");
    // A failed read must leave the caller's record as it was, so it is filled beforehand and
    // compared afterwards. The text operations behave differently: they empty their buffers.
    CategoryDataRec kept = rec;
    EXPECT_TRUE(categories.getRecordFromHandle(&kept, none.data(), 0, err));
    EXPECT_EQ(err, TOVO_ERR_CATEGORY_NOT_FOUND);
    EXPECT_EQ(std::memcmp(&kept, &rec, sizeof rec), 0);
    EXPECT_STREQ(categories.getCategoryCode(none.data(), code, displayAs, err), "");
    EXPECT_EQ(err, TOVO_ERR_CATEGORY_NOT_FOUND);
    EXPECT_STREQ(displayAs, "");
    EXPECT_STREQ(categories.getInfoFromHandle(line, none.data(), 0), "");
    std::vector<char> free = text("ZZ");
    EXPECT_FALSE(categories.codeExists(free.data(), err));
    EXPECT_EQ(err, 0);

    // A refused query: the code counts as in use, the list reports the failure.
    db.exec("DROP TABLE tbllbcategories");
    // When the table cannot be asked, the answer is the cautious one: a caller that creates a
    // category only on false will not make a double. Only err tells this true from a real match.
    EXPECT_TRUE(categories.codeExists(free.data(), err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    // Starts at -1 so that the 0 below shows that getList sets the count on failure too.
    count = -1;
    EXPECT_TRUE(categories.getList(&set, count, 0, err, nullptr, nullptr));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(count, 0);
    categories.destroyCategoryResultSet(set);
}

TEST_F(CategoryTest, ListsLiveCategoriesInAgeOrderWomenFirst)
{
    // The man's SA is stored before the woman's, and JA last of the live ones, so the expected
    // order cannot come from the order of insertion.
    create(category("SA", GENDER_MALE, 23, 29, "Senioren A"));
    create(category("SA", GENDER_FEMALE, 23, 29, "Dames A"));
    create(category("JA", GENDER_MALE, 15, 16, "Junioren A"));
    markDeleted(create(category("JB", GENDER_MALE, 17, 18, "Junioren B")));
    EXPECT_EQ(listed(0), (std::vector<std::string>{"JA", "SA", "SA"}));
    // Mode 1 selects by code and finds both genders. Mode 7 gives the same rows as mode 0 and
    // ignores the text passed with it.
    EXPECT_EQ(listed(1, "SA"), (std::vector<std::string>{"SA", "SA"}));
    EXPECT_EQ(listed(2, "JA"), (std::vector<std::string>{"JA"}));
    EXPECT_EQ(listed(7, "JA"), (std::vector<std::string>{"JA", "SA", "SA"}));

    TovoResultSet* set = nullptr;
    int count = 0, err = -1;
    EXPECT_FALSE(categories.getList(&set, count, 0, err, nullptr, nullptr));
    // The codes cannot tell the two SA rows apart, so the gender of rows 1 and 2 is read: 0 must
    // stand before 1.
    EXPECT_EQ(set->getIntField(1, fc::lbcGender), 0);
    EXPECT_EQ(set->getIntField(2, fc::lbcGender), 1);
    categories.destroyCategoryResultSet(set);
}

TEST_F(CategoryTest, DisplayLinesInTheirFormats)
{
    // A wider column than the record's, as a table of another origin may have.
    db.exec("ALTER TABLE tbllbcategories MODIFY lbcDescCategory VARCHAR(60)");
    // The IDs are given by hand so that the handle of the second row is known to be "2". The ages
    // 8 and 40 fix the row order, and the 50 characters are twice what a record or a line takes.
    db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcDescCategory, lbcAgeFrom, lbcAgeTill) "
            "VALUES (1, 'P', 'Pupillen', 8, 9), (2, 'MAS', '" + std::string(50, 'd') + "', 40, 110)");
    TovoResultSet* set = nullptr;
    int count = 0, err = -1;
    EXPECT_FALSE(categories.getList(&set, count, 0, err, nullptr, nullptr));
    ASSERT_EQ(count, 2);
    const std::string d25(25, 'd');
    // Format 0 gives the code three columns and a blank before the description. Format 1 gives the
    // code five columns and puts the ages at column 37, counted from 0: 5 + 8 + 24 for Pupillen, 5
    // + 25 + 7 for the cut text. Ages are right-aligned in two columns, so 110 simply runs one
    // wider. Format 3 gives an empty line and still no error.
    struct Case {
        int row, format;
        std::string line;
    } cases[] = {
        {0, 0, "P   Pupillen"},
        {0, 1, "P" + std::string(4, ' ') + "Pupillen" + std::string(24, ' ') + " 8 -  9"},
        {0, 2, "P  "},
        {0, 3, ""},
        {1, 0, "MAS " + d25},
        {1, 1, "MAS  " + d25 + "       40 - 110"},
    };
    for (const Case& c : cases) {
        char line[TOVO_CATEGORY_LINE_SIZE] = "x";
        EXPECT_FALSE(categories.getListInfo(set, line, c.row, c.format, err));
        EXPECT_EQ(line, c.line) << c.row << "/" << c.format;
    }
    char line[TOVO_CATEGORY_LINE_SIZE] = "x";
    char handle[TOVO_HANDLE_SIZE] = "x";
    // The line is that of format 0, and the handle belongs to the same row, so a caller can fill a
    // pick list in one pass.
    EXPECT_FALSE(categories.getListInfoHandle(set, 1, line, handle, err));
    EXPECT_STREQ(handle, "2");
    EXPECT_EQ(line, "MAS " + d25);
    CategoryDataRec rec{};
    EXPECT_FALSE(categories.getRecord(set, &rec, 1, 0, err));
    EXPECT_EQ(rec.lbcDescCategory, d25);
    categories.destroyCategoryResultSet(set);
}

// ---------------------------------------------------------------------------------------
// Look-ups

TEST_F(CategoryTest, LookUpsPreferLiveCategoriesAndFallBackToDeletedOnes)
{
    // The deleted twin has the lower ID, so it would come first without the preference.
    std::string oldPupils = create(category("P", GENDER_FEMALE, 8, 9, "old"));
    std::string pupils = create(category("P", GENDER_FEMALE, 8, 11, "new"));
    markDeleted(oldPupils);
    std::string veterans = create(category("V", GENDER_MALE, 60, 99, "gone"));
    markDeleted(veterans);
    std::string men = create(category("SA", GENDER_MALE, 23, 29, "Senioren A"));

    // Both age borders belong to the category. At age 8 both women's P categories match and the
    // live one must win, while 70 is covered by the deleted V alone. A man of 12 and a woman of 23
    // find nothing, the latter because the SA that covers 23 is for men.
    struct Case {
        ENUM_GENDER gender;
        int age;
        std::string handle;
        int err;
    } ages[] = {
        {GENDER_FEMALE, 8, pupils, 0},    // lower border, live before deleted
        {GENDER_FEMALE, 11, pupils, 0},   // upper border
        {GENDER_MALE, 23, men, 0},
        {GENDER_MALE, 29, men, 0},
        {GENDER_MALE, 70, veterans, 0},   // only a deleted category covers it
        {GENDER_MALE, 12, "", TOVO_ERR_CATEGORY_NOT_FOUND},
        {GENDER_FEMALE, 23, "", TOVO_ERR_CATEGORY_NOT_FOUND},
    };
    for (const Case& c : ages) {
        char handle[TOVO_HANDLE_SIZE] = "x";
        int err = -1;
        // The return value is true exactly when an error is expected, and the handle must then be
        // emptied, not left at "x".
        EXPECT_EQ(categories.getHandleFromGenderAge(handle, c.gender, c.age, err), c.err != 0);
        EXPECT_EQ(err, c.err) << c.age;
        EXPECT_EQ(handle, c.handle) << c.age;
    }

    struct CodeCase {
        const char* code;
        std::string handle;
        int err;
    } codes[] = {{"P", pupils, 0}, {"V", veterans, 0}, {"X", "", TOVO_ERR_CATEGORY_NOT_FOUND}};
    // The same preference holds by code: P gives the live twin, V the deleted category because no
    // live one has that code.
    for (const CodeCase& c : codes) {
        char handle[TOVO_HANDLE_SIZE] = "x";
        int err = -1;
        std::vector<char> code = text(c.code);
        EXPECT_EQ(categories.getHandleFromCode(handle, code.data(), err), c.err != 0);
        EXPECT_EQ(err, c.err) << c.code;
        EXPECT_EQ(handle, c.handle) << c.code;
    }
}

TEST_F(CategoryTest, SortTokensPositionsAndFirstAges)
{
    std::string women = create(category("C1", GENDER_FEMALE, 10, 11, "Meisjes C1"));
    std::string boys = create(category("C1", GENDER_MALE, 10, 11, "Jongens C1"));
    create(category("JA", GENDER_FEMALE, 15, 16, "Junioren A"));
    create(category("JB1", GENDER_MALE, 17, 17, "Junioren B1"));
    create(category("JB2", GENDER_MALE, 18, 18, "Junioren B2"));
    markDeleted(create(category("JB0", GENDER_MALE, 12, 12, "old")));

    int err = -1;
    std::vector<char> w = text(women), m = text(boys), none = text("4242");
    // Both C1 categories start at age 10, and their tokens are ten times that age plus 0 for the
    // women and 1 for the men. Sorting by token thus puts the women directly before the men of the
    // same starting age.
    EXPECT_EQ(categories.getSortToken(w.data(), err), 100);
    EXPECT_EQ(categories.getSortToken(m.data(), err), 101);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(categories.getSortToken(none.data(), err), -1);
    EXPECT_EQ(err, TOVO_ERR_CATEGORY_NOT_FOUND);

    // Positions among the live categories in age order: C1 C1 JA JB1 JB2.
    struct Case {
        const char* code;
        int length, index;
    } cases[] = {{"J", 1, 2}, {"JB", 2, 3}, {"JB2", 3, 4}, {"JB2", 2, 3},
                 {"JA", 3, 2}, {"J", 3, -1}, {"JB0", 3, -1}, {"X", 1, -1}};
    for (const Case& c : cases) EXPECT_EQ(sortIndex(c.code, c.length), c.index) << c.code << c.length;

    // A new category is seen at once.
    create(category("JAA", GENDER_FEMALE, 14, 14, "Junioren AA"));
    // JAA starts at 14 and so goes in before JA, moving JB2 from 4 to 5. "J" stays at 2 but now
    // means JAA. A kept index that survived the create would still answer 4.
    EXPECT_EQ(sortIndex("JB2", 3), 5);
    EXPECT_EQ(sortIndex("J", 1), 2);

    // Youngest age of a main category, deleted ones included.
    struct AgeCase {
        const char* prefix;
        int age;
    } firstAges[] = {{"JB", 12}, {"JB1", 17}, {"J", 12}, {"C", 10}, {"Q", 0}};
    for (const AgeCase& c : firstAges) {
        std::vector<char> p = text(c.prefix);
        EXPECT_EQ(categories.getFirstAgeForMainCat(p.data(), err), c.age) << c.prefix;
        EXPECT_EQ(err, 0);
    }

    // A refused query: 999 with 1014; the sort index of a failed list is not kept.
    {
        // The table is out of reach only while this object lives; it is back after the closing
        // brace, which the last check of the test needs.
        auto gone = away("tbllbcategories");
        std::vector<char> j = text("J");
        EXPECT_EQ(categories.getFirstAgeForMainCat(j.data(), err), 999);
        EXPECT_EQ(err, TOVO_ERR_CATEGORY_NOT_FOUND);
        // Without clearing, the index kept from the checks above could answer without asking the
        // database, and the failure would not show.
        TovoCategorySessionControl::clearSortIndexCache();
        EXPECT_EQ(categories.getCategorySortIndex(j.data(), 1, err), -1);
        EXPECT_EQ(err, SQL_ERR_FAILED);
    }
    EXPECT_EQ(sortIndex("J", 1), 2);
}

// One process, the live session and the import's temporary one, whose categories stand in
// the other age order.
TEST_F(CategoryTest, SortIndexBelongsToTheControlAndItsSession)
{
    create(category("C1", GENDER_FEMALE, 10, 11, "Meisjes C1"));
    create(category("JA", GENDER_FEMALE, 15, 16, "Junioren A"));
    // Bound to the temporary database, where C1 starts at 16 and JA at 12. JA therefore has
    // position 0 there and C1 position 1, the reverse of the live database, so an answer from the
    // wrong one is noticed.
    TovoCategorySessionControl twin;
    bindTo(twin, temp.get(), config.get());
    int err = -1;
    for (CategoryDataRec rec : {category("C1", GENDER_FEMALE, 16, 17, "Meisjes C1"),
                                category("JA", GENDER_FEMALE, 12, 13, "Junioren A")}) {
        char handle[TOVO_HANDLE_SIZE] = {};
        ASSERT_FALSE(twin.createNewRecord(handle, &rec, 0, err)) << err;
    }
    auto twinIndex = [&](const char* code) {
        std::vector<char> c = text(code);
        return twin.getCategorySortIndex(c.data(), 2, err);
    };

    // Asked in turn, each answers from its own database, also once both are loaded.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(sortIndex("C1", 2), 0) << round;
        EXPECT_EQ(twinIndex("C1"), 1) << round;
        EXPECT_EQ(sortIndex("JA", 2), 1) << round;
        EXPECT_EQ(twinIndex("JA"), 0) << round;
    }

    // Attached to another session, the control forgets what it had.
    bindTo(categories, temp.get(), config.get());
    EXPECT_EQ(sortIndex("C1", 2), 1);
    bindTo(categories, session.get(), config.get());
    EXPECT_EQ(sortIndex("C1", 2), 0);

    // A category made through another control is seen at once, only on its own database.
    TovoCategorySessionControl other;
    bindTo(other, session.get(), config.get());
    CategoryDataRec pupils = category("P", GENDER_FEMALE, 6, 7, "Pupillen");
    char handle[TOVO_HANDLE_SIZE] = {};
    ASSERT_FALSE(other.createNewRecord(handle, &pupils, 0, err)) << err;
    // P starts at 6 and pushes the live C1 from 0 to 1. The twin's C1 was at 1 already and must
    // stay there; a P counted in its database would make it 2.
    EXPECT_EQ(sortIndex("C1", 2), 1);
    EXPECT_EQ(twinIndex("C1"), 1);
    // Both controls are locals that end with the test body, before the fixture is taken down, so
    // they are detached from its sessions here.
    bindTo(twin, nullptr, nullptr);
    bindTo(other, nullptr, nullptr);
}

TEST_F(CategoryTest, SplitCodesForATableOfCategories)
{
    std::string ja = create(category("JA", GENDER_FEMALE, 15, 16, "Junioren A"));
    std::string jb1 = create(category("JB1", GENDER_MALE, 17, 17, "Junioren B1"));
    std::string jb2 = create(category("JB2", GENDER_MALE, 18, 18, "Junioren B2"));
    // A level is the number of code characters that count. Level 1 gives the gender letter alone.
    // Level 2 for JB2 gives "M 17JB", with the 17 of JB1 and not its own 18, so that JB1 and JB2
    // fall into the same group. Level 3 gives its own age and whole code. The levels 0, -1 and 4
    // give an empty split code. The text follows the first level only, and the description is
    // added at level 3.
    struct Case {
        std::string handle;
        int level1, level2;
        const char* split1;
        const char* split2;
        const char* text;
    } cases[] = {
        {jb1, 0, 0, "", "", ""},
        {ja, 3, 0, "F 15JA", "", " JA, Junioren A"},
        {ja, 0, 1, "", "F", ""},
        {jb1, 1, 0, "M", "", " J"},
        {jb1, 2, 0, "M 17JB", "", " JB"},
        {jb2, 2, 2, "M 17JB", "M 17JB", " JB"},
        {jb2, 3, 2, "M 18JB2", "M 17JB", " JB2, Junioren B2"},
        {jb2, 1, 3, "M", "M 18JB2", " J"},
        {jb2, 4, 0, "", "", " JB2"},
        {jb2, -1, 2, "", "M 17JB", ""},
    };
    for (const Case& c : cases) {
        char split1[TOVO_SPLIT_CODE_SIZE] = "x", split2[TOVO_SPLIT_CODE_SIZE] = "x";
        char line[TOVO_SPLIT_TEXT_SIZE] = "x";
        std::vector<char> h = text(c.handle);
        int err = -1;
        EXPECT_FALSE(categories.getSplitCode(split1, split2, line, h.data(), c.level1, c.level2, err));
        EXPECT_EQ(err, 0);
        EXPECT_STREQ(split1, c.split1) << c.level1 << "/" << c.level2;
        EXPECT_STREQ(split2, c.split2) << c.level1 << "/" << c.level2;
        EXPECT_STREQ(line, c.text) << c.level1 << "/" << c.level2;
    }

    // Levels 0 ask nothing; an unknown category fails.
    char split1[TOVO_SPLIT_CODE_SIZE], split2[TOVO_SPLIT_CODE_SIZE], line[TOVO_SPLIT_TEXT_SIZE];
    std::vector<char> none = text("4242");
    int err = -1;
    // With no session a query could not succeed, so success here shows that levels 0 return before
    // the database is asked. The session must be put back before the next call, which does look up
    // the category.
    categories.session = nullptr;
    EXPECT_FALSE(categories.getSplitCode(split1, split2, line, none.data(), 0, 0, err));
    EXPECT_EQ(err, 0);
    categories.session = session.get();
    EXPECT_TRUE(categories.getSplitCode(split1, split2, line, none.data(), 1, 1, err));
    EXPECT_EQ(err, TOVO_ERR_CATEGORY_NOT_FOUND);
    EXPECT_STREQ(split1, "");
    EXPECT_STREQ(line, "");
}

TEST_F(CategoryTest, DecodesIdListCodesIntoCategoryCodes)
{
    create(category("JA", GENDER_FEMALE, 15, 16, "Junioren A"));
    create(category("SB", GENDER_MALE, 30, 34, "Senioren B"));
    TovoResultSet* set = nullptr;
    int count = 0, err = -1;
    // err tells.
    static_cast<void>(categories.getList(&set, count, 0, err, nullptr, nullptr));
    // One flag for each row of the set, in its order: JA, then SB.
    bool ticked[2] = {true, true};
    char code[100] = {};
    ASSERT_FALSE(categories.encodeSelIDs(set, ticked, code, sizeof code, err));
    categories.destroyCategoryResultSet(set);

    char codes[20] = "old";
    // The codes are separated by one blank and replace the old contents of the buffer.
    EXPECT_FALSE(categories.decodeSelIDsCode(codes, code, sizeof codes, err));
    EXPECT_STREQ(codes, "JA SB");
    long long ids[4];
    int found = 0;
    EXPECT_FALSE(categories.decodeSelIDs(ids, found, code, 4, err));
    EXPECT_EQ(found, 2);
    // One item more that stands for no category makes the whole call fail, although the first two
    // can be resolved; codes still reads "JA SB" afterwards.
    std::string unknown = std::string(code) + " !";
    std::vector<char> u = text(unknown);
    EXPECT_TRUE(categories.decodeSelIDsCode(codes, u.data(), sizeof codes, err));
    EXPECT_EQ(err, TOVO_ERR_CATEGORY_NOT_FOUND);
    EXPECT_STREQ(codes, "JA SB");
}

// ---------------------------------------------------------------------------------------
// Data files and the take-over from an import

TEST_F(CategoryTest, DataFileTakeOverKeepsTheLiveCategoriesOrLeavesTheTableAsItWas)
{
    create(category("JA", GENDER_FEMALE, 15, 16, "Junioren A", "J-A"));
    create(category("SA", GENDER_MALE, 23, 29, "Senioren A", "S-A"));
    markDeleted(create(category("OLD", GENDER_MALE, 8, 9, "old")));
    // Ordering by code fixes the places in the exported rows: JA at 0, OLD at 1, SA at 2. The IDs
    // and the deleted flag are compared as well.
    const std::string all = "SELECT lbcID, lbcDeleted, lbcCategoryCode, lbcDisplayAs, lbcGender, "
                            "lbcDescCategory, lbcAgeFrom, lbcAgeTill, lbcDescCategory1, lbcDescCategory2 "
                            "FROM tbllbcategories ORDER BY lbcCategoryCode";
    std::vector<std::string> exported = db.rows(all);
    exportIntoTemp(TBL_CATEGORIES, [&](void* file, int& err) { return categories.writeToFile(file, err); });
    // The deleted category travels in the file too; it is left out only at the take-over.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM " + tmp("tbllbcategories")), "3");

    // The node's own categories go; the sort index follows the new table.
    db.exec("DELETE FROM tbllbcategories");
    create(category("OWN", GENDER_FEMALE, 5, 6, "own"));
    // Loads the sort index before the take-over, so that the -1 for OWN further down proves that
    // the old index was dropped.
    EXPECT_EQ(sortIndex("OWN", 3), 0);
    int err = -1;
    EXPECT_FALSE(categories.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(db.rows(all), (std::vector<std::string>{exported[0], exported[2]}));   // JA, SA
    EXPECT_EQ(sortIndex("OWN", 3), -1);
    EXPECT_EQ(sortIndex("SA", 2), 1);

    // A row that cannot be stored undoes the whole take-over.
    db.exec("DELETE FROM tbllbcategories");
    create(category("OWN", GENDER_FEMALE, 5, 6, "own"));
    std::vector<std::string> before = db.rows(all);
    // The check refuses SA only, so JA by itself could be stored. The table must still end up with
    // just OWN, which means that both the removal of the old rows and any copy already made are
    // undone.
    db.exec("ALTER TABLE tbllbcategories ADD CONSTRAINT no_sa CHECK (lbcCategoryCode <> 'SA')");
    EXPECT_TRUE(categories.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(db.rows(all), before);
    EXPECT_NE(log().find("Bad duplicate: Reading Category record failed."), std::string::npos);

    // An import that cannot be listed leaves everything as it was.
    db.exec("DROP TABLE " + tmp("tbllbcategories"));
    EXPECT_TRUE(categories.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(db.rows(all), before);
}
