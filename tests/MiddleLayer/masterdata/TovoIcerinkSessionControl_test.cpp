/*
 * Tests the rink control on a database: storage, look-ups, list modes, display lines, ID-list
 * codes, the lap length cache and the take-over of an import. Most tests create rinks through the
 * fixture, act through the control and then compare the table itself by SQL, so a wrong return
 * value and a wrong row both show. Lap lengths are kept in a cache that outlasts a single control,
 * so it is cleared before each test. Lists obtained from getList belong to the test until
 * destroyIcerinkResultSet or a general create takes them.
 */
#include "masterdata/TovoIcerinkSessionControl.h"

#include "db/TovoCodes.h"
#include "db/TovoListSets.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "support/RecordControlFixture.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A rink list whose end can be seen.
class WatchedRinkList : public TovoIcerinkListSet {
public:
    // The flag is borrowed and written by the destructor, so it has to outlive the list.
    explicit WatchedRinkList(bool* deleted) : TovoIcerinkListSet(nullptr), deleted_(deleted) {}
    ~WatchedRinkList() override { *deleted_ = true; }

private:
    bool* deleted_;
};

// The record starts zeroed, so tests can compare whole records with memcmp. City and continent are
// the same for each rink made here. A trackFlag of 1 leads to a lap of 1000/3 m, 0 to one of 400
// m. The texts are copied without a length check and must fit their fields.
IcerinkDataRec rink(const char* code, int number, const char* name, char trackFlag = 0,
                    const char* country = "37", const char* area = "5")
{
    IcerinkDataRec rec{};
    std::strcpy(rec.irkIcerinkCode, code);
    rec.irkIcerinkNum = number;
    std::strcpy(rec.irkIcerinkName, name);
    std::strcpy(rec.irkCountryID, country);
    rec.irkContinentID = 2;
    std::strcpy(rec.irkCity, "Thialf");
    std::strcpy(rec.irkAreaID, area);
    rec.irkTrackLength = trackFlag;
    return rec;
}

class IcerinkTest : public tovotest::RecordControlFixture<TovoIcerinkSessionControl> {
protected:
    IcerinkTest() : RecordControlFixture(&rinks, tovotest::RINK_DB) {}

    void SetUp() override
    {
        RecordControlFixture::SetUp();
        // The cache is cleared through the class, not through an object. Lengths left by an
        // earlier test could otherwise answer for a rink that has the same handle in this one.
        TovoIcerinkSessionControl::clearLapLengthCache();
    }

    // The rows of a list, each as "code|name".
    std::vector<std::string> listed(int mode, const char* sel1 = "")
    {
        // The smart pointer frees the list on return, so the texts are copied into strings first.
        std::unique_ptr<TovoResultSet> set = list(mode, sel1);
        std::vector<std::string> rows;
        for (int row = 0; row < set->getRowCount(); ++row)
            rows.push_back(set->getFieldText(row, fc::irkIcerinkCode) + "|" +
                           set->getFieldText(row, fc::irkIcerinkName));
        return rows;
    }

    // The base class is complete when this member is initialised, so owner can be used here. List
    // mode 3 later takes the own country from this owner's database object.
    TovoIcerinkSessionControl rinks{owner.get()};
};

} // namespace

// ---------------------------------------------------------------------------------------
// Storage

TEST_F(IcerinkTest, StoresReadsChangesAndMarksDeleted)
{
    int err = -1;
    IcerinkDataRec rec = rink("HEE", 12, "Thialf", 1);
    char handle[TOVO_HANDLE_SIZE] = {};
    int outA = -1, outB = -1;
    TovoResultSet* set = nullptr;
    // A null list pointer is allowed: there is then no old list to hand back, and the pointer
    // stays null.
    ASSERT_FALSE(rinks.createNewRecord(&set, &rec, TOVO_RECORD_TAG_ICERINK, handle, outA, outB, 0, 0, err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(outA, 0);
    EXPECT_EQ(outB, 0);
    EXPECT_EQ(db.scalar("SELECT irkID FROM tblicerinks"), handle);
    EXPECT_EQ(db.scalar("SELECT irkDeleted FROM tblicerinks"), "0");

    IcerinkDataRec back{};
    ASSERT_FALSE(rinks.getRecordFromHandle(&back, TOVO_RECORD_TAG_ICERINK, handle, 0, err));
    // Comparing the bytes covers the whole record, so a field lost on the way to the table or back
    // is noticed.
    EXPECT_EQ(std::memcmp(&back, &rec, sizeof rec), 0);

    // Changed through a row of a list.
    int count = 0;
    ASSERT_FALSE(rinks.getList(&set, count, 0, err, nullptr, nullptr));
    ASSERT_EQ(count, 1);
    // Code, number, name, track flag, country and area all differ from the stored rink, so a
    // column missing from the update would show in the comparison below.
    IcerinkDataRec changed = rink("HRN", 13, "Kardinge", 0, "38", "6");
    EXPECT_FALSE(rinks.modifyRecord(set, &changed, TOVO_RECORD_TAG_ICERINK, 0, 0, err));
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(rinks.getRecord(set, &back, TOVO_RECORD_TAG_ICERINK, 0, 0, err));
    EXPECT_EQ(std::memcmp(&back, &changed, sizeof rec), 0);

    // Deleting keeps the row, marked, readable by handle and gone from every list.
    int out = -1;
    // The list survives the deletion and still has to be destroyed by the caller. Only the mark in
    // the row changes.
    EXPECT_FALSE(rinks.deleteRecord(&set, 0, out, 0, err));
    EXPECT_EQ(out, 0);
    EXPECT_EQ(db.rows("SELECT irkID, irkDeleted FROM tblicerinks"),
              std::vector<std::string>{std::string(handle) + "|1"});
    rinks.destroyIcerinkResultSet(set);
    EXPECT_TRUE(listed(0).empty());
    char text[TOVO_ICERINK_LINE_SIZE] = "x";
    // Look-ups by handle ignore the deleted mark, so records that still refer to this rink can
    // show its code, name and area.
    EXPECT_FALSE(rinks.getCodeFromHandle(text, handle, err));
    EXPECT_STREQ(text, "HRN");
    EXPECT_FALSE(rinks.getNameFromHandle(text, handle, err));
    EXPECT_STREQ(text, "Kardinge");
    EXPECT_FALSE(rinks.getAreaHandleFromHandle(text, handle, err));
    EXPECT_STREQ(text, "6");
    EXPECT_FALSE(rinks.getListInfoFromHandle(text, handle, 0, err));
    EXPECT_STREQ(text, "HRN Kardinge");
    char code[] = "HRN";
    // The checks by code and number skip deleted rows, which makes HRN and 13 free for a new rink.
    EXPECT_FALSE(rinks.codeExists(code, err));
    EXPECT_FALSE(rinks.noExists(13, err));
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(rinks.getHandleFromCode(text, code, err));
    EXPECT_EQ(err, TOVO_ERR_ICERINK_NOT_FOUND);
    EXPECT_STREQ(text, "");
}

TEST_F(IcerinkTest, LookUpsOfLiveRinksAndTheirErrors)
{
    std::string heerenveen = create(rink("HEE", 12, "Thialf"));
    create(rink("ALK", 7, "De Meent"));
    int err = -1;
    char code[] = "HEE", none[] = "ZZZ", unknown[] = "999";
    EXPECT_TRUE(rinks.codeExists(code, err));
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(rinks.codeExists(none, err));
    EXPECT_TRUE(rinks.noExists(12, err));
    EXPECT_FALSE(rinks.noExists(99, err));

    // The handle by code; getHandleAndInfoFromId leaves its info alone.
    char handle[TOVO_HANDLE_SIZE] = "x";
    char info[20] = "untouched";
    EXPECT_FALSE(rinks.getHandleAndInfoFromId(info, handle, code, 0, err));
    EXPECT_EQ(handle, heerenveen);
    EXPECT_STREQ(info, "untouched");
    EXPECT_TRUE(rinks.getHandleAndInfoFromId(info, handle, none, 0, err));
    EXPECT_EQ(err, TOVO_ERR_ICERINK_NOT_FOUND);
    EXPECT_STREQ(handle, "");

    // An unknown handle: every look-up gives 1012 and an empty output.
    char text[TOVO_ICERINK_LINE_SIZE] = "x";
    IcerinkDataRec rec = rink("OLD", 1, "kept");
    // This copy serves to prove that a failed read leaves the caller's record untouched, unlike
    // the text outputs, which are emptied.
    IcerinkDataRec before = rec;
    EXPECT_TRUE(rinks.getNameFromHandle(text, unknown, err));
    EXPECT_EQ(err, TOVO_ERR_ICERINK_NOT_FOUND);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(rinks.getCodeFromHandle(text, unknown, err));
    EXPECT_EQ(err, TOVO_ERR_ICERINK_NOT_FOUND);
    EXPECT_TRUE(rinks.getListInfoFromHandle(text, unknown, 0, err));
    EXPECT_EQ(err, TOVO_ERR_ICERINK_NOT_FOUND);
    EXPECT_TRUE(rinks.getRecordFromHandle(&rec, unknown, 0, err));
    EXPECT_EQ(err, TOVO_ERR_ICERINK_NOT_FOUND);
    EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);

    // A refused query: the tests answer "in use", the list reports the failure.
    db.exec("DROP TABLE tblicerinks");
    EXPECT_TRUE(rinks.codeExists(none, err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_TRUE(rinks.noExists(99, err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    TovoResultSet* set = nullptr;
    // The preset -1 shows that the failed call sets the count to 0 itself.
    int count = -1;
    EXPECT_TRUE(rinks.getList(&set, count, 0, err, nullptr, nullptr));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(count, 0);
    // A failed getList still hands out a list, which the caller must destroy as after a success.
    ASSERT_NE(set, nullptr);
    rinks.destroyIcerinkResultSet(set);
}

TEST_F(IcerinkTest, ListModesTakeOnlyLiveRinksInCodeOrder)
{
    create(rink("HEE", 12, "Thialf", 0, "37", "5"));
    create(rink("ALK", 7, "De Meent", 0, "37", "6"));
    create(rink("BER", 30, "Sportforum", 0, "40", "5"));
    // The deleted ASS has country 37 and area 5, so it would turn up in modes 0, 1, 3 and 4 if one
    // of them forgot the deleted mark.
    std::string gone = create(rink("ASS", 8, "Kardinge", 0, "37", "5"));
    db.exec("UPDATE tblicerinks SET irkDeleted = 1 WHERE irkID = " + gone);
    // Mode 3 takes its country from here and not from the selection argument.
    std::strcpy(owner->getDB()->ownCountryID, "37");

    // Mode 0 lists all live rinks, 1 selects by code, 2 by number, 3 by own country and 4 by area.
    // The unknown mode 9 behaves like 0 and ignores its selection, so "HEE" does not narrow it.
    struct Case {
        int mode;
        const char* sel1;
        std::vector<std::string> rows;
    } cases[] = {
        {0, "", {"ALK|De Meent", "BER|Sportforum", "HEE|Thialf"}},
        {1, "HEE", {"HEE|Thialf"}},
        {1, "ASS", {}},
        {2, "7", {"ALK|De Meent"}},
        {3, "", {"ALK|De Meent", "HEE|Thialf"}},
        {4, "5", {"BER|Sportforum", "HEE|Thialf"}},
        {9, "HEE", {"ALK|De Meent", "BER|Sportforum", "HEE|Thialf"}},
    };
    for (const Case& c : cases) EXPECT_EQ(listed(c.mode, c.sel1), c.rows) << "mode " << c.mode;
}

// ---------------------------------------------------------------------------------------
// Display lines

TEST_F(IcerinkTest, DisplayLineStartsEveryNameInTheFifthColumn)
{
    // A wider column than the record's, as a table of another origin may have.
    db.exec("ALTER TABLE tblicerinks MODIFY irkIcerinkName VARCHAR(80)");
    // 60 characters exceed the 40 that a record or a display line takes from a name.
    std::string longName(60, 'n');
    // The code is padded to four columns: "AB" gets two blanks and an empty code four. The longest
    // line is therefore 4 + 40 = 44 characters.
    struct Case {
        const char* code;
        std::string name;
        std::string line;
    } cases[] = {
        {"", "Thialf", "    Thialf"},
        {"A", "Thialf", "A   Thialf"},
        {"AB", "Thialf", "AB  Thialf"},
        {"ABC", "Thialf", "ABC Thialf"},
        {"ABC", longName, "ABC " + std::string(40, 'n')},
    };
    int id = 1;
    for (const Case& c : cases) {
        // Emptying the table leaves one rink per round, so row 0 is the case at hand.
        db.exec("DELETE FROM tblicerinks");
        tovotest::TestData(db).add(tovotest::RinkRow(id++).code(c.code).name(c.name));
        TovoResultSet* set = nullptr;
        int count = 0, err = -1;
        // err tells.
        static_cast<void>(rinks.getList(&set, count, 0, err, nullptr, nullptr));
        ASSERT_EQ(count, 1);
        char line[TOVO_ICERINK_LINE_SIZE] = "x";
        EXPECT_FALSE(rinks.getListInfo(set, line, 0, 0, err));
        EXPECT_EQ(line, c.line);
        rinks.destroyIcerinkResultSet(set);
    }

    // The record takes the name cut to its field.
    IcerinkDataRec rec{};
    int err = -1;
    // The IDs count up from 1 over five cases, so 5 is the last rink, the one with the long name.
    char handle[] = "5";
    ASSERT_FALSE(rinks.getRecordFromHandle(&rec, handle, 0, err));
    EXPECT_EQ(std::string(rec.irkIcerinkName), std::string(40, 'n'));
}

// ---------------------------------------------------------------------------------------
// Record-kind tags

TEST_F(IcerinkTest, UntypedCallsRefuseAnotherTagAndTouchNothing)
{
    std::string handle = create(rink("HEE", 12, "Thialf"));
    // A valid tag of another record kind is used, so the control must compare it with its own and
    // not merely test for a known value.
    const int tag = TOVO_RECORD_TAG_COUNTRY;
    TovoResultSet* set = nullptr;
    int count = 0, err = -1;
    // err tells.
    static_cast<void>(rinks.getList(&set, count, 0, err, nullptr, nullptr));
    IcerinkDataRec rec = rink("NEW", 99, "new");
    IcerinkDataRec before = rec;
    char key[TOVO_HANDLE_SIZE] = {};
    std::strcpy(key, handle.c_str());
    int outA = -1, outB = -1;

    EXPECT_TRUE(rinks.getRecord(set, &rec, tag, 0, 0, err));
    EXPECT_EQ(err, TOVO_ERR_ICERINK_TAG);
    EXPECT_TRUE(rinks.getRecordFromHandle(&rec, tag, key, 0, err));
    EXPECT_EQ(err, TOVO_ERR_ICERINK_TAG);
    EXPECT_TRUE(rinks.modifyRecord(set, &rec, tag, 0, 0, err));
    EXPECT_EQ(err, TOVO_ERR_ICERINK_TAG);
    // The call gets a copy of the pointer. Had it wrongly cleared or replaced the list, set would
    // still be there to compare with.
    TovoResultSet* held = set;
    EXPECT_TRUE(rinks.createNewRecord(&held, &rec, tag, key, outA, outB, 0, 0, err));
    EXPECT_EQ(err, TOVO_ERR_ICERINK_TAG);
    EXPECT_EQ(held, set);
    // The counters keep their -1, so the tag is checked before the outputs are written.
    EXPECT_EQ(outA, -1);
    rinks.initNewDataRec(&rec, tag);
    EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
    EXPECT_EQ(db.rows("SELECT irkIcerinkCode FROM tblicerinks"), std::vector<std::string>{"HEE"});

    rinks.initNewDataRec(&rec, TOVO_RECORD_TAG_ICERINK);
    // A new rink starts with number -1, not with a proposed free number as a country does.
    EXPECT_EQ(rec.irkIcerinkNum, -1);
    EXPECT_EQ(rec.irkTrackLength, 0);
    EXPECT_STREQ(rec.irkIcerinkName, "");
    EXPECT_STREQ(rec.irkCountryID, "");
    rinks.destroyIcerinkResultSet(set);
}

TEST_F(IcerinkTest, UntypedCreateHandsTheCallersOldListBack)
{
    IcerinkDataRec rec = rink("HEE", 12, "Thialf");
    char handle[TOVO_HANDLE_SIZE] = {};
    int outA, outB, err = -1;

    bool deleted = false;
    // The plain pointer passes ownership to the create call, which must delete the list. The flag
    // is a separate local, so it can still be read after that.
    TovoResultSet* set = new WatchedRinkList(&deleted);
    EXPECT_FALSE(rinks.createNewRecord(&set, &rec, TOVO_RECORD_TAG_ICERINK, handle, outA, outB, 0, 0, err));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(set, nullptr);

    // A list of another control goes back to that control through the session control.
    set = selectTeamListSet(session.get(), err, nullptr, nullptr, nullptr);
    EXPECT_FALSE(rinks.createNewRecord(&set, &rec, TOVO_RECORD_TAG_ICERINK, handle, outA, outB, 0, 0, err));
    EXPECT_EQ(set, nullptr);
    // Both calls stored a rink with code HEE. Create does not refuse a code in use, so a caller
    // that needs unique codes has to ask codeExists first.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblicerinks"), "2");
}

TEST_F(IcerinkTest, CreateWhoseRowIsNotThereLogsBadStorage)
{
    IcerinkDataRec rec = rink("HEE", 12, "Thialf");
    // A trigger that drops the row again on the way in is what a damaged table looks like.
    loseInsertsInto("tblicerinks", "irkID");
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = -1;
    EXPECT_TRUE(rinks.createNewRecord(handle, &rec, 0, err));
    EXPECT_EQ(err, 11);
    EXPECT_NE(log().find("Bad storage, insertion of general Icerink data in database without succes."),
              std::string::npos);
}

// ---------------------------------------------------------------------------------------
// ID-list codes

TEST_F(IcerinkTest, DecodesIdListCodesIntoRinkCodes)
{
    create(rink("HEE", 12, "Thialf"));
    create(rink("AB", 7, "De Meent"));
    TovoResultSet* set = nullptr;
    int count = 0, err = -1;
    // err tells.
    static_cast<void>(rinks.getList(&set, count, 0, err, nullptr, nullptr));
    ASSERT_EQ(count, 2);
    // The array needs one flag per row of the list. Row 0 is AB and row 1 is HEE, in code order.
    bool ticked[2] = {true, true};
    char code[100] = {};
    ASSERT_FALSE(rinks.encodeSelIDs(set, ticked, code, sizeof code, err));
    // Starting from false proves that decoding sets the ticks again.
    bool back[2] = {false, false};
    EXPECT_FALSE(rinks.decodeSelIDs(set, back, code, sizeof code, err));
    EXPECT_TRUE(back[0] && back[1]);
    rinks.destroyIcerinkResultSet(set);

    // The codes of the ticked rows are separated by a blank. Two rows are ticked, so strchr finds
    // one; with a single row it would return null.
    std::string first(code, std::strchr(code, ' '));   // the code of "AB", listed first
    // The size limits the output including its terminator: "AB HEE" needs 6 + 1 = 7, so 6 yields
    // "AB" without an error. A malformed code keeps the rinks decoded before the fault. With the
    // tab behind the second code AB is already out, with the tab behind the first nothing is, and
    // a double blank stops at the empty part between.
    struct Case {
        std::string code;
        unsigned size;
        std::string codes;
        int err;
    } cases[] = {
        {code, 40, "AB HEE", 0},
        {code, 6, "AB", 0},                        // "HEE" and 2 more do not fit in 6
        {code, 7, "AB HEE", 0},
        {first + " " + first + "\t", 40, "AB", TOVO_ERR_CODE_MALFORMED},
        {first + "\t" + first, 40, "", TOVO_ERR_CODE_MALFORMED},
        {first + "  " + first, 40, "AB", TOVO_ERR_CODE_MALFORMED},
        {"!", 40, "", TOVO_ERR_ICERINK_NOT_FOUND},
        {"", 40, "", 0},
    };
    for (const Case& c : cases) {
        // The method takes a writable C string, so the text is copied and given its terminator by
        // hand.
        std::vector<char> text(c.code.begin(), c.code.end());
        text.push_back(0);
        // The old content must disappear in each case, also for the empty code, which decodes to
        // an empty text without an error.
        char codes[40] = "old";
        bool failed = rinks.decodeSelIDsCode(codes, text.data(), c.size, err);
        EXPECT_EQ(failed, c.err != 0) << c.code;
        EXPECT_EQ(err, c.err) << c.code;
        EXPECT_EQ(codes, c.codes) << c.code;
    }
    std::string logged = log();
    EXPECT_NE(logged.find("Bad decode, illegal character, corrupted code string, aborting decode"),
              std::string::npos);
    EXPECT_NE(logged.find("Bad decode, dead parse or 0 ID, corrupted code string, aborting decode"),
              std::string::npos);
}

// ---------------------------------------------------------------------------------------
// Lap length

TEST_F(IcerinkTest, LapLengthIsCachedAndFollowsChanges)
{
    // The three rinks cover the flag values 1, 0 and 2. Only 1 gives the short lap; the unexpected
    // 2 is treated like 0.
    std::string shortTrack = create(rink("SHO", 1, "short", 1));
    std::string longTrack = create(rink("LON", 2, "long", 0));
    std::string odd = create(rink("ODD", 3, "odd", 2));
    int err = -1;

    // The empty handle first: no query at all (there is no session to run one).
    rinks.session = nullptr;
    char empty[] = "";
    EXPECT_EQ(rinks.cachedGetIcerinkLength(empty, err), 400.0);
    EXPECT_EQ(err, 0);
    rinks.session = session.get();

    // The look-ups take writable C strings, hence the copies with a terminator added below.
    std::vector<char> s(shortTrack.begin(), shortTrack.end()), l(longTrack.begin(), longTrack.end()),
        o(odd.begin(), odd.end());
    s.push_back(0), l.push_back(0), o.push_back(0);
    // The comparison is exact, so the control has to return the very double that 1000.0 / 3.0
    // gives, not a rounded 333.33.
    EXPECT_EQ(rinks.cachedGetIcerinkLength(s.data(), err), 1000.0 / 3.0);
    EXPECT_EQ(rinks.cachedGetIcerinkLength(s.data(), err), 333.3333333333333);
    EXPECT_EQ(rinks.cachedGetIcerinkLength(l.data(), err), 400.0);
    EXPECT_EQ(rinks.cachedGetIcerinkLength(o.data(), err), 400.0);

    // The repeated question is answered from the cache.
    EXPECT_EQ(rinks.cachedGetIcerinkLength(s.data(), err), 1000.0 / 3.0);
    // Plain SQL changes the row without the control knowing. The old length must still come back,
    // which proves that the cache answered.
    db.exec("UPDATE tblicerinks SET irkTrackLength = 0 WHERE irkID = " + shortTrack);
    EXPECT_EQ(rinks.cachedGetIcerinkLength(s.data(), err), 1000.0 / 3.0);

    // A change through the control is seen at once.
    IcerinkDataRec rec{};
    ASSERT_FALSE(rinks.getRecordFromHandle(&rec, s.data(), 0, err));
    rec.irkTrackLength = 0;
    // modifyRecord has to drop the cached length of this handle. Without that the next call would
    // still return 1000/3.
    ASSERT_FALSE(rinks.modifyRecord(s.data(), &rec, 0, err));
    EXPECT_EQ(rinks.cachedGetIcerinkLength(s.data(), err), 400.0);
    rec.irkTrackLength = 1;
    ASSERT_FALSE(rinks.modifyRecord(s.data(), &rec, 0, err));
    EXPECT_EQ(rinks.cachedGetIcerinkLength(s.data(), err), 1000.0 / 3.0);

    // A rink that is not there: 400 with 1012, and at once again 400 from the cache.
    char unknown[] = "424242";
    EXPECT_EQ(rinks.cachedGetIcerinkLength(unknown, err), 400.0);
    EXPECT_EQ(err, TOVO_ERR_ICERINK_NOT_FOUND);
    EXPECT_EQ(rinks.cachedGetIcerinkLength(unknown, err), 400.0);
    // The default length is cached but the error is not: 1012 is reported by the first question,
    // and the repeat looks like a success. A caller that needs to know whether the rink exists
    // must not rely on this call.
    EXPECT_EQ(err, 0);
    // Once it is created under that handle, the cache no longer stands in the way.
    IcerinkDataRec fresh = rink("NEW", 4, "new", 1);
    // Creating under a given handle must also clear its cached length, or the 400 stored for the
    // missing rink would hide the new one.
    ASSERT_FALSE(rinks.createNewRecordFromHandle(unknown, &fresh, 0, err));
    EXPECT_EQ(rinks.cachedGetIcerinkLength(unknown, err), 1000.0 / 3.0);
    EXPECT_EQ(err, 0);
}

// One process, the live session and the import's temporary one: the same handle names a
// 333 m rink in the live database and a 400 m one in the temporary database.
TEST_F(IcerinkTest, LapLengthBelongsToTheControlAndItsSession)
{
    std::string handle = create(rink("HEE", 12, "Thialf", 1));
    TovoIcerinkSessionControl twin{nullptr};
    bindTo(twin, temp.get(), config.get());
    // The same handle, code and name with the other track flag, so the lap length alone tells
    // which database answered.
    IcerinkDataRec imported = rink("HEE", 12, "Thialf", 0);
    std::vector<char> h(handle.begin(), handle.end());
    h.push_back(0);
    int err = -1;
    ASSERT_FALSE(twin.createNewRecordFromHandle(h.data(), &imported, 0, err)) << err;

    // Asked in turn, each answers from its own database, also once both are cached.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(rinks.cachedGetIcerinkLength(h.data(), err), 1000.0 / 3.0) << round;
        EXPECT_EQ(twin.cachedGetIcerinkLength(h.data(), err), 400.0) << round;
    }

    // Attached to another session, the control forgets what it had.
    bindTo(rinks, temp.get(), config.get());
    EXPECT_EQ(rinks.cachedGetIcerinkLength(h.data(), err), 400.0);
    bindTo(rinks, session.get(), config.get());
    EXPECT_EQ(rinks.cachedGetIcerinkLength(h.data(), err), 1000.0 / 3.0);

    // A change through another control is seen at once, and only on its own database.
    TovoIcerinkSessionControl other{nullptr};
    bindTo(other, session.get(), config.get());
    IcerinkDataRec longTrack = rink("HEE", 12, "Thialf", 0), shortTrack = rink("HEE", 12, "Thialf", 1);
    // The change is made by a different control on the same session, so dropping the length in
    // that control alone would leave rinks with the old 1000/3.
    ASSERT_FALSE(other.modifyRecord(h.data(), &longTrack, 0, err)) << err;
    EXPECT_EQ(rinks.cachedGetIcerinkLength(h.data(), err), 400.0);
    ASSERT_FALSE(twin.modifyRecord(h.data(), &shortTrack, 0, err)) << err;
    EXPECT_EQ(twin.cachedGetIcerinkLength(h.data(), err), 1000.0 / 3.0);
    // The temporary rink has just become a short track. The live one with the same handle must
    // stay at 400.
    EXPECT_EQ(rinks.cachedGetIcerinkLength(h.data(), err), 400.0);
    // Both local controls are detached from their sessions before they go out of scope.
    bindTo(twin, nullptr, nullptr);
    bindTo(other, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------
// Data files and the take-over from an import

TEST_F(IcerinkTest, DataFileTakeOverKeepsTheLiveRinksOrLeavesTheTableAsItWas)
{
    std::string kept = create(rink("HEE", 12, "Thialf", 1, "37", "5"));
    std::string other = create(rink("ALK", 7, "De Meent", 0, "37", "6"));
    std::string gone = create(rink("ASS", 8, "Kardinge", 0, "37", "5"));
    db.exec("UPDATE tblicerinks SET irkDeleted = 1 WHERE irkID = " + gone);
    // Sorting by code gives the rows fixed places: ALK, ASS, HEE. The ID is among the columns, so
    // the comparisons also prove that rinks keep their handles.
    const std::string all = "SELECT irkID, irkDeleted, irkIcerinkCode, irkIcerinkNum, irkIcerinkName, "
                            "irkCountryID, irkContinentID, irkCity, irkAreaID, irkTrackLength "
                            "FROM tblicerinks ORDER BY irkIcerinkCode";
    std::vector<std::string> exported = db.rows(all);

    exportIntoTemp(TBL_ICERINKS, [&](void* file, int& err) { return rinks.writeToFile(file, err); });
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM " + tmp("tblicerinks")), "3");   // deleted rows too

    // The node's own table differs; the take-over makes it the live rinks of the import.
    db.exec("DELETE FROM tblicerinks WHERE irkID = " + other);
    create(rink("OWN", 50, "own rink"));
    std::vector<std::string> before = db.rows(all);
    int err = -1;
    EXPECT_FALSE(rinks.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(err, 0);
    // Index 1 is ASS, which is in the import but marked deleted and therefore not taken over.
    EXPECT_EQ(db.rows(all), (std::vector<std::string>{exported[0], exported[2]}));   // ALK, HEE

    // A row that cannot be stored undoes the whole take-over.
    db.exec("DELETE FROM tblicerinks");
    create(rink("OWN", 50, "own rink"));
    before = db.rows(all);
    // The constraint accepts OWN and ALK but refuses HEE. The take-over thus fails on one row, and
    // the removal of OWN and a possible copy of ALK have to be undone.
    db.exec("ALTER TABLE tblicerinks ADD CONSTRAINT no_hee CHECK (irkIcerinkCode <> 'HEE')");
    EXPECT_TRUE(rinks.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(db.rows(all), before);
    EXPECT_NE(log().find("Bad duplicate: Reading Icerink record failed."), std::string::npos);
    // Without the constraint the next failure can come from reading the import alone.
    db.exec("ALTER TABLE tblicerinks DROP CONSTRAINT no_hee");

    // A row of the import that cannot be read (its key twice) does the same.
    db.exec("ALTER TABLE " + tmp("tblicerinks") + " DROP PRIMARY KEY");
    tovotest::TestData(db, 7000, db.name() + "_tmp").add(tovotest::RinkRow(tovotest::Sql(kept)).code("DUP"));
    EXPECT_TRUE(rinks.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(err, TOVO_ERR_ICERINK_NOT_UNIQUE);
    EXPECT_EQ(db.rows(all), before);

    // An import that cannot be listed leaves everything as it was.
    db.exec("DROP TABLE " + tmp("tblicerinks"));
    // The import has to be listed before the live table is given up: OWN must still be there when
    // the list fails.
    EXPECT_TRUE(rinks.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(db.rows(all), before);
}
