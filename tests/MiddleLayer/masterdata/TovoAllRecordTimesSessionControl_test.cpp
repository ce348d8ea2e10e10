/*
 * Runs the record-times control against a database and compares what it stores, lists, exports and
 * merges with rows written out by hand. Records enter through the control with create and store,
 * or by plain SQL with put where a case needs a chosen sync age or generation; state, codes, lines
 * and keys turn the outcome into texts to compare. The transfer cases play both ends in one live
 * table: write a section under one role, empty the table, take the other role, load the section
 * into the temporary database and merge. A role change has to come before the calls it should
 * govern.
 */
#include "masterdata/TovoAllRecordTimesSessionControl.h"

#include "db/TovoHelpers.h"
#include "db/TovoListSets.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/SqlEngine.h"
#include "db/TovoKernel.h"
#include "db/TovoSessionControl.h"
#include "support/RecordControlTest.h"
#include "support/TestData.h"

#include <cstring>

namespace {

constexpr int RINK_A = 501;   // code TH
constexpr int RINK_B = 502;   // code AL

// Starts a case as the central database with two rinks on file, whose codes the display lines and
// the ordering by rink need. A case that needs to act as a rink calls becomeRink itself.
class RecordTimesTest : public tovotest::RecordControlTest {
protected:
    RecordTimesTest() = default;

    void SetUp() override
    {
        RecordControlTest::SetUp();
        bindTo(records, session.get(), nullptr);
        tovotest::TestData(db).add({tovotest::RinkRow(501).code("TH"), tovotest::RinkRow(502).code("AL")});
        becomeCentral();
    }

    // The installation's identity in the kernel (which the sync-age step reads) and in the
    // owner's installation record (which the control and its manager read).
    void become(int role, int rink)
    {
        // Role and rink have to change in both places together, or the sync step and the control
        // would act for different installations. The country is set after the read so that the
        // read cannot replace it; 37 is the nationality that RecordListForTime treats as the
        // skater's own. A failed assertion returns from this helper, not from the case that called
        // it.
        ASSERT_FALSE(setKernelIdentity(session.get(), 2007, role, 1, rink));
        readInstanceInfo(session.get(), owner->getDB());
        copyField(owner->getDB()->ownCountryID, "37");
    }
    void becomeCentral() { become(DBROLE_CENTRAL, 0); }
    void becomeRink() { become(DBROLE_ICERINK, RINK_A); }

    static RecordTimeDataRec record(ENUM_RECORDTIME_TYPE type, int distance, ENUM_GENDER gender,
                                    int ageFrom, int ageTill, int time, const char* code,
                                    const char* rink = "")
    {
        // Value initialisation leaves holder, country and comment empty. A rink that is not passed
        // stays an empty text, which the table holds as 0.
        RecordTimeDataRec r{};
        r.recRecordType = type;
        r.recDistance = distance;
        r.recGender = gender;
        r.recAgeFrom = ageFrom;
        r.recAgeTill = ageTill;
        r.recFinalTime = time;
        std::strcpy(r.recRecordCode, code);
        std::strcpy(r.recIcerinkID, rink);
        // A day number counts 372 days to the year, twelve months of 31, with month and day
        // starting at zero: February adds 31 and the tenth adds 9, which gives 746644.
        r.recDate = 2007 * 372 + 31 + 9;   // 10-02-2007
        return r;
    }

    // Returns the new record's handle, which is its recID as text, so callers can compare it with
    // the rows of state. The checks are EXPECT because an ASSERT cannot stand in a function that
    // returns a value.
    std::string create(RecordTimeDataRec r)
    {
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(records.createNewRecord(handle, &r, 0, err)) << err;
        EXPECT_EQ(err, 0);
        return handle;
    }

    // Stores under a key the caller chooses, which keeps the keys fixed where a whole file is
    // compared. The handle is copied first so that the control gets a writable text.
    void store(const char* handle, RecordTimeDataRec r)
    {
        int err = -1;
        std::string h = handle;
        ASSERT_FALSE(records.createNewRecordFromHandle(h.data(), &r, 0, err)) << err;
    }

    // The mode picks the selection and the order, and the filter narrows it, as the rink ID does
    // in mode 2. The count the control reports has to agree with the set, which belongs to the
    // caller afterwards.
    std::unique_ptr<TovoResultSet> list(int mode, const char* filter = "")
    {
        TovoResultSet* set = nullptr;
        int count = -1, err = -1;
        std::string f = filter;
        EXPECT_FALSE(records.getList(&set, count, mode, err, f.data(), none));
        EXPECT_EQ(count, set->getRowCount());
        return std::unique_ptr<TovoResultSet>(set);
    }

    // Goes through getListInfo with format 0, so both order and formatting count, whereas codes
    // reads the field straight from the set and depends on the order alone.
    std::vector<std::string> lines(TovoResultSet* set)
    {
        std::vector<std::string> out;
        for (int row = 0; row < set->getRowCount(); ++row) {
            char line[TOVO_RECORDTIME_LINE_SIZE];
            int err = -1;
            EXPECT_FALSE(records.getListInfo(set, line, row, 0, err));
            out.push_back(line);
        }
        return out;
    }

    // The codes of the rows of a set, in order.
    std::vector<std::string> codes(TovoResultSet* set)
    {
        std::vector<std::string> out;
        for (int row = 0; row < set->getRowCount(); ++row)
            out.push_back(set->getFieldText(row, fc::recRecordCode));
        return out;
    }

    // A row as another node left it: key, type, rink, sync age and generation.
    void put(const std::string& table, int id, int type, int rink, int age, int generation,
             const std::string& code)
    {
        // Plain SQL is used because the control sets sync age and generation itself. The type is 0
        // for world, 1 for national and 2 for track, and generation 0 marks a row that has not
        // been numbered since its last change. Columns not named here take the table's defaults.
        db.exec("INSERT INTO " + table +
                " (recID, recRecordType, recIcerinkID, recSyncAge, recSyncGeneration, recRecordCode,"
                " recDistance, recAgeTill) VALUES (" +
                std::to_string(id) + "," + std::to_string(type) + "," + std::to_string(rink) + "," +
                std::to_string(age) + "," + std::to_string(generation) + ",'" + code + "', 500, 99)");
    }

    // Key, code, sync age and generation of every row, by key.
    std::vector<std::string> state(const std::string& table = "tblallrecordtimes")
    {
        return db.rows("SELECT recID, recRecordCode, recSyncAge, recSyncGeneration FROM " + table +
                       " ORDER BY recID");
    }

    // The keys a table section carries, in order.
    static std::vector<std::string> keys(const std::vector<std::string>& lines)
    {
        // Skips the tag line and the line of column names, then takes each row up to its first
        // tab. This relies on recID being the first column of the section.
        std::vector<std::string> out;
        for (size_t i = 2; i < lines.size(); ++i) out.push_back(lines[i].substr(0, lines[i].find('\t')));
        return out;
    }

    // Needed before the temporary table is filled a second time, because rows left from the first
    // load would take part in the next merge as well.
    void emptyTemp() { db.exec("DELETE FROM " + tmp("tblallrecordtimes")); }

    // The initialiser runs while the fixture is constructed, before SetUp, so the owner has to
    // exist by then; the live session follows with bindTo.
    TovoAllRecordTimesSessionControl records{owner.get()};
};

using Rows = std::vector<std::string>;

} // namespace

// Follows one row through its life and watches the two sync columns: 0 and 0 when new, age 1000
// after a central change, generation 4 once numbered, then 1010 and 0 after a change at a rink,
// whose step is 10. A change resets the generation but adds to the age.
TEST_F(RecordTimesTest, StoresChangesAndRemovesARecordWithItsSyncColumns)
{
    RecordTimeDataRec r = record(RECORDTIME_NATIONAL, 1500, GENDER_FEMALE, 19, 22, 115300, "NRJ1x");
    // The record keeps 25 characters of the name, so the text read back ends after "longer".
    std::strcpy(r.recRecordHolder, "Holder with a name longer than 25");
    std::strcpy(r.recHolderCountry, "NED");
    std::strcpy(r.recComment, "Calgary");
    std::string handle = create(r);
    EXPECT_EQ(state(), (Rows{handle + "|NRJ1|0|0"}));   // the code cut to its four characters

    RecordTimeDataRec read{};
    int err = -1;
    ASSERT_FALSE(records.getRecordFromHandle(&read, handle.data(), 0, err));
    EXPECT_EQ(read.recRecordType, RECORDTIME_NATIONAL);
    EXPECT_EQ(read.recGender, GENDER_FEMALE);
    EXPECT_EQ(read.recDistance, 1500);
    EXPECT_EQ(read.recAgeFrom, 19);
    EXPECT_EQ(read.recAgeTill, 22);
    EXPECT_EQ(read.recFinalTime, 115300);
    EXPECT_EQ(read.recDate, r.recDate);
    EXPECT_STREQ(read.recRecordCode, "NRJ1");
    EXPECT_STREQ(read.recRecordHolder, "Holder with a name longer");
    EXPECT_STREQ(read.recHolderCountry, "NED");
    EXPECT_STREQ(read.recComment, "Calgary");
    EXPECT_STREQ(read.recIcerinkID, "");   // stored 0
    EXPECT_EQ(db.scalar("SELECT recIcerinkID FROM tblallrecordtimes"), "0");

    // A change raises the sync age by the installation's step and un-numbers the row.
    read.recFinalTime = 115200;
    ASSERT_FALSE(records.modifyRecord(handle.data(), &read, 0, err)) << err;
    // Numbering gives the new generation to the row that stood at 0 after the change, and leaves
    // its sync age at 1000.
    ASSERT_FALSE(records.setNextSyncGeneration(4, err));
    EXPECT_EQ(records.getMaxGeneration(err), 4);
    EXPECT_EQ(state(), (Rows{handle + "|NRJ1|1000|4"}));
    becomeRink();
    // Fetched once and used for the rest of the case: the change by row index, the look-up by
    // handle and the delete.
    auto set = list(0);
    ASSERT_FALSE(records.modifyRecord(set.get(), &read, 0, 0, err)) << err;
    EXPECT_EQ(state(), (Rows{handle + "|NRJ1|1010|0"}));
    EXPECT_EQ(db.scalar("SELECT recFinalTime FROM tblallrecordtimes"), "115200");

    // The base's row look-up finds nothing, even for a handle in the set.
    EXPECT_EQ(records.getIndexOfHandle(set.get(), handle.data(), err), -1);

    // Sets of another kind are refused.
    TovoAreaListSet areas(nullptr);
    EXPECT_TRUE(records.getRecord(&areas, &read, 0, 0, err));
    EXPECT_EQ(err, 6);
    EXPECT_TRUE(records.deleteRecord(&areas, 0, err));
    EXPECT_EQ(err, 6);

    // A delete removes the row.
    ASSERT_FALSE(records.deleteRecord(set.get(), 0, err)) << err;
    EXPECT_EQ(state(), Rows{});
    // The row is gone from the table, not just marked, so both ways back to it fail, each with an
    // error of its own.
    EXPECT_TRUE(records.getRecordFromHandle(&read, handle.data(), 0, err));
    EXPECT_EQ(err, TOVO_ERR_RECORDTIME_NOT_FOUND);
    char found[TOVO_HANDLE_SIZE] = {};
    EXPECT_TRUE(records.getList1pk(found, std::stoll(handle), err));
    EXPECT_EQ(err, 11);
}

TEST_F(RecordTimesTest, NewRecordsTakeTodayMaleAndForATrackRecordTheOwnRink)
{
    RecordTimeDataRec r;
    // Filling the record with a visible character shows up a field that initNewDataRec would leave
    // unset, such as the distance or the holder.
    std::memset(&r, 'x', sizeof r);
    becomeRink();
    records.initNewDataRec(&r, RECORDTIME_TRACK);
    EXPECT_EQ(r.recRecordType, RECORDTIME_TRACK);
    EXPECT_STREQ(r.recIcerinkID, "501");
    EXPECT_EQ(r.recGender, GENDER_MALE);
    EXPECT_EQ(r.recDate, todayAsDayNumber());
    EXPECT_EQ(r.recDistance, 0);
    EXPECT_STREQ(r.recRecordHolder, "");

    // The record is used again without clearing, so the empty rink also shows that the 501 from
    // the call before was wiped.
    records.initNewDataRec(&r, RECORDTIME_WORLD);
    EXPECT_STREQ(r.recIcerinkID, "");
    becomeCentral();
    // The central database has rink 0, so even a track record starts without a rink there.
    records.initNewDataRec(&r, RECORDTIME_TRACK);
    EXPECT_STREQ(r.recIcerinkID, "");
}

TEST_F(RecordTimesTest, ListModesOrderAndDisplayLines)
{
    // The creation order differs from the expected one, so a list in order of insertion would
    // fail. Times are in milliseconds: 75120 shows as 1:15.12 and 760000 as 12:40.00, while a time
    // under a minute has no minutes part, as 34030 gives 34.03.
    create(record(RECORDTIME_TRACK, 500, GENDER_MALE, 0, 99, 35500, "TR", "502"));
    create(record(RECORDTIME_NATIONAL, 1000, GENDER_FEMALE, 0, 99, 75120, "NR"));
    create(record(RECORDTIME_WORLD, 10000, GENDER_MALE, 0, 99, 760000, "WR"));
    create(record(RECORDTIME_WORLD, 500, GENDER_MALE, 0, 99, 34030, "WR"));
    create(record(RECORDTIME_WORLD, 500, GENDER_MALE, 19, 22, 34500, "WRJ"));
    create(record(RECORDTIME_TRACK, 500, GENDER_FEMALE, 0, 99, 38000, "TRF", "501"));
    create(record(RECORDTIME_TRACK, 1500, GENDER_MALE, 0, 99, 105000, "TR"));   // no rink
    db.exec("INSERT INTO tblallrecordtimes (recID, recDeleted, recRecordType, recRecordCode) VALUES (9, 1, 0, 'DEL')");

    // Type, gender, the widest range upwards, distance, code; deleted rows never.
    EXPECT_EQ(lines(list(0).get()), (Rows{
                                        "   500  WR    M   WR       34.03      10-02-2007  ",
                                        " 10000  WR    M   WR    12:40.00      10-02-2007  ",
                                        "   500  WR    M   WRJ      34.50      10-02-2007  ",
                                        "  1000  NR    F   NR     1:15.12      10-02-2007  ",
                                        "   500  TR    F   TRF      38.00  TH  10-02-2007  ",
                                        "   500  TR    M   TR       35.50  AL  10-02-2007  ",
                                        "  1500  TR    M   TR     1:45.00      10-02-2007  ",
                                    }));
    // Mode 1 takes world and national records together, mode 3 world alone and mode 4 national
    // alone. The age range outranks the distance, so the 10000 for all ages comes before the 500
    // for ages 19 to 22.
    EXPECT_EQ(codes(list(1).get()), (Rows{"WR", "WR", "WRJ", "NR"}));
    // Track records by rink code (the one without rink first), then gender and distance.
    EXPECT_EQ(codes(list(2).get()), (Rows{"TR", "TR", "TRF"}));
    // The filter is the rink's ID while the line shows its code: 501 selects the record printed
    // with TH.
    EXPECT_EQ(lines(list(2, "501").get()), (Rows{"   500  TR    F   TRF      38.00  TH  10-02-2007  "}));
    EXPECT_EQ(codes(list(3).get()), (Rows{"WR", "WR", "WRJ"}));
    EXPECT_EQ(codes(list(4).get()), (Rows{"NR"}));

    char line[TOVO_RECORDTIME_LINE_SIZE] = "x";
    int err = -1;
    TovoAreaListSet areas(nullptr);
    EXPECT_TRUE(records.getListInfo(&areas, line, 0, 0, err));
    EXPECT_EQ(err, 6);
    EXPECT_STREQ(line, "");
}

// A record is returned when distance and gender match, the age lies in its range with both ends
// included, and its time is equal to or slower than the skated one. National records also need the
// skater's nationality to equal the installation's country, 37.
TEST_F(RecordTimesTest, RecordListForTimeAtItsBoundaries)
{
    create(record(RECORDTIME_TRACK, 500, GENDER_MALE, 0, 99, 35500, "TR", "501"));
    create(record(RECORDTIME_NATIONAL, 500, GENDER_MALE, 19, 22, 35000, "NRJ"));
    create(record(RECORDTIME_NATIONAL, 500, GENDER_MALE, 0, 99, 34500, "NR"));
    // This is the slowest of the male records that are not deleted, but its range starts at 30.
    // That is why 35600 at age 22 finds nothing, although 36000 would still be beaten.
    create(record(RECORDTIME_NATIONAL, 500, GENDER_MALE, 30, 99, 36000, "NR30"));
    create(record(RECORDTIME_WORLD, 500, GENDER_MALE, 0, 99, 34000, "WR"));
    create(record(RECORDTIME_WORLD, 500, GENDER_FEMALE, 0, 99, 37000, "WRF"));
    create(record(RECORDTIME_WORLD, 1000, GENDER_MALE, 0, 99, 67000, "WR1"));
    // At 40000 this row is slower than the male times asked for below, so it would turn up in
    // those results if deleted rows were counted.
    db.exec("INSERT INTO tblallrecordtimes (recID, recDeleted, recRecordType, recRecordCode, recDistance,"
            " recGender, recAgeTill, recFinalTime) VALUES (9, 1, 0, 'DEL', 500, 1, 99, 40000)");

    struct Case {
        int age;
        const char* nationality;
        int time;
        ENUM_GENDER gender;
        Rows codes;
    };
    const Case cases[] = {
        {25, "37", 34000, GENDER_MALE, {"WR", "NR", "TR"}},          // the time equals the world record
        {25, "37", 34001, GENDER_MALE, {"NR", "TR"}},                // one millisecond slower
        {22, "37", 34001, GENDER_MALE, {"NR", "NRJ", "TR"}},         // the highest age of a range
        {19, "37", 34001, GENDER_MALE, {"NR", "NRJ", "TR"}},         // the lowest
        {18, "37", 34001, GENDER_MALE, {"NR", "TR"}},
        {23, "37", 34001, GENDER_MALE, {"NR", "TR"}},
        {30, "37", 34001, GENDER_MALE, {"NR", "NR30", "TR"}},        // same upper age: lower first
        {22, "12", 34000, GENDER_MALE, {"WR", "TR"}},                // a foreign skater
        {22, "", 34000, GENDER_MALE, {"WR", "TR"}},                  // no nationality
        {22, "37", 35600, GENDER_MALE, {}},                          // slower than every record
        {22, "37", 30000, GENDER_FEMALE, {"WRF"}},
    };
    for (const Case& c : cases) {
        TovoResultSet* found = nullptr;
        int count = -1, err = -1;
        std::string nationality = c.nationality;
        EXPECT_FALSE(records.getRecordListForTime(&found, count, 500, c.gender, c.age, nationality.data(),
                                                  c.time, err));
        std::unique_ptr<TovoResultSet> set(found);
        EXPECT_EQ(codes(set.get()), c.codes) << "age " << c.age << " nationality " << c.nationality
                                              << " time " << c.time;
        EXPECT_EQ(count, int(c.codes.size()));
        // The heats read each row through the control.
        if (count > 0) {
            // Row 0 has to be the record that heads the expected list, which ties the row numbers
            // of getRecord to the order of the set.
            RecordTimeDataRec r{};
            EXPECT_FALSE(records.getRecord(set.get(), &r, 0, 0, err));
            EXPECT_STREQ(r.recRecordCode, c.codes[0].c_str());
        }
    }
}

// A slot is the combination of type, distance, gender and age range, with the rink added for track
// records. An empty or null handle stands for a record not stored yet, so no row is left out of
// the search.
TEST_F(RecordTimesTest, RecordExistsPerSlot)
{
    RecordTimeDataRec track = record(RECORDTIME_TRACK, 500, GENDER_MALE, 0, 99, 35500, "TR", "501");
    std::string handle = create(track);
    RecordTimeDataRec world = record(RECORDTIME_WORLD, 500, GENDER_MALE, 0, 99, 34000, "WR");
    create(world);
    db.exec("INSERT INTO tblallrecordtimes (recID, recDeleted, recRecordType, recDistance, recGender,"
            " recAgeFrom, recAgeTill) VALUES (9, 1, 1, 500, 1, 0, 99)");

    char noHandle[1] = "";
    EXPECT_TRUE(records.recordExists(&track, noHandle));
    EXPECT_TRUE(records.recordExists(&track, nullptr));
    // The record being edited does not count against itself.
    EXPECT_FALSE(records.recordExists(&track, handle.data()));

    // Each variant differs from the stored record in one field. An upper age of 98 instead of 99
    // finds a free slot, so ranges are compared for equality and not for overlap.
    RecordTimeDataRec other = track;
    std::strcpy(other.recIcerinkID, "502");   // the same slot on another rink
    EXPECT_FALSE(records.recordExists(&other, noHandle));
    other = track;
    other.recAgeTill = 98;
    EXPECT_FALSE(records.recordExists(&other, noHandle));
    other = track;
    other.recGender = GENDER_FEMALE;
    EXPECT_FALSE(records.recordExists(&other, noHandle));
    // A world record's rink plays no part; a deleted row still holds its slot.
    std::strcpy(world.recIcerinkID, "502");
    EXPECT_TRUE(records.recordExists(&world, noHandle));
    // The deleted national row 9 is the one found here. The copy still carries rink 502, which is
    // ignored just as it is for a world record.
    RecordTimeDataRec national = world;
    national.recRecordType = RECORDTIME_NATIONAL;
    EXPECT_TRUE(records.recordExists(&national, noHandle));
}

TEST_F(RecordTimesTest, ExportsRecordsTxt)
{
    RecordTimeDataRec r = record(RECORDTIME_WORLD, 500, GENDER_MALE, 0, 99, 34030, "WR");
    std::strcpy(r.recRecordHolder, "Jan Veldhuis");
    std::strcpy(r.recHolderCountry, "CAN");
    std::strcpy(r.recComment, "Salt Lake City");
    // Fixed keys and dates make the output repeatable, so the whole file can be compared with the
    // fixture.
    store("7301", r);
    r = record(RECORDTIME_NATIONAL, 1000, GENDER_FEMALE, 19, 22, 75120, "NRJ");
    std::strcpy(r.recRecordHolder, "Ir\xE8ne Sch\xF6n");   // Windows-1252 bytes stay as they are
    std::strcpy(r.recHolderCountry, "NED");
    std::strcpy(r.recComment, "tab\there");
    store("7302", r);
    r = record(RECORDTIME_TRACK, 3000, GENDER_FEMALE, 0, 99, 238500, "TR", "501");
    r.recDate = 2006 * 372 + 11 * 31 + 30;   // 31-12-2006
    store("7303", r);
    store("7304", record(RECORDTIME_TRACK, 5000, GENDER_MALE, 0, 99, 0, "TR"));   // no rink, no time
    db.exec("INSERT INTO tblallrecordtimes (recID, recDeleted, recRecordCode) VALUES (7309, 1, 'DEL')");

    tovotest::TempDir dir;
    std::string path = dir.file("records.txt");
    // If the export wrote over an existing file without shortening it, the tail of this text would
    // remain and the comparison would fail.
    tovotest::writeFile(path, "an older export that is longer than the new one will be, a lot longer\n");
    int err = -1;
    ASSERT_FALSE(records.exportGlobalRecords(path.data(), err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(tovotest::readFile(path), tovotest::readFile(std::string(TOVO_FIXTURES_DIR) + "/records/records.txt"));

    // A file that cannot be made is an error, and leaves nothing behind.
    std::string missing = dir.file("no/such/folder/records.txt");
    EXPECT_TRUE(records.exportGlobalRecords(missing.data(), err));
    EXPECT_EQ(err, TOVO_ERR_FILE);
    EXPECT_FALSE(tovotest::exists(missing));

    // Records that cannot be read leave an older file as it was.
    std::string before = tovotest::readFile(path);
    // With the table renamed the read fails. The older file survives because the export does not
    // touch it until it has its rows.
    db.exec("RENAME TABLE tblallrecordtimes TO gone");
    EXPECT_TRUE(records.exportGlobalRecords(path.data(), err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    db.exec("RENAME TABLE gone TO tblallrecordtimes");
    EXPECT_EQ(tovotest::readFile(path), before);
}

// A rink sends its own track records, and a delta narrows them to generation 0, which drops row 2.
// The central side takes an incoming row when it lacks the key, as with row 1. Where it holds the
// key, the incoming sync age must be higher: 30 loses to 1000 for row 3, and the tie at 1000 for
// row 4 also keeps the central row.
TEST_F(RecordTimesTest, ARinkSendsItsOwnTrackRecordsAndTheCentralTakesTheNewerOnes)
{
    becomeRink();
    const std::string live = "tblallrecordtimes";
    put(live, 1, 2, RINK_A, 10, 0, "new");      // made here since the last export
    put(live, 2, 2, RINK_A, 20, 3, "old");      // unchanged since the central numbered it
    put(live, 3, 2, RINK_A, 30, 0, "lost");     // changed here, but changed more centrally
    put(live, 4, 2, RINK_A, 1000, 0, "same");   // changed here as often as centrally
    put(live, 5, 2, RINK_B, 10, 0, "B");        // another rink's
    put(live, 6, 0, 0, 10, 0, "WR");            // the central database's own
    int err = -1;
    std::vector<std::string> all = section([&](void* f, int& e) { return records.writeToFile(f, e, false); });
    EXPECT_EQ(all[0], "\x1bTABLE\t983040\n");
    EXPECT_EQ(keys(all), (Rows{"1", "2", "3", "4"}));
    std::vector<std::string> delta = section([&](void* f, int& e) { return records.writeToFile(f, e, true); });
    EXPECT_EQ(keys(delta), (Rows{"1", "3", "4"}));

    // On the central database.
    TovoInstanceInfoStruct rink = *owner->getDB();
    // The sender's details are copied beforehand because becomeCentral rewrites the owner's
    // record. Once emptied, the live table plays the central database's.
    db.exec("DELETE FROM tblallrecordtimes");
    becomeCentral();
    put(live, 3, 2, RINK_A, 1000, 5, "cen");
    put(live, 4, 2, RINK_A, 1000, 5, "cen");
    loadIntoTemp(delta);
    put(tmp(live), 7, 0, 0, 10, 0, "WR");             // not the rink's to send
    put(tmp(live), 8, 2, RINK_B, 10, 0, "B");         // another rink's
    // The merge is told who sent the rows and takes track records of that rink alone, so rows 7
    // and 8 stay out although the live table holds nothing under their keys.
    ASSERT_FALSE(records.mergeWithTemp(&rink, err)) << err;
    EXPECT_EQ(state(), (Rows{"1|new|10|0", "3|cen|1000|5", "4|cen|1000|5"}));

    // The central database's own file holds every row, also for a delta.
    std::vector<std::string> central = section([&](void* f, int& e) { return records.writeToFile(f, e, true); });
    EXPECT_EQ(keys(central), (Rows{"1", "3", "4"}));

    // A sender without a rink owns no track records.
    emptyTemp();
    // The stored rink 0 is also how an empty rink ID is kept, so a plain comparison could match
    // this row. An empty sender ID has to count as owning nothing.
    put(tmp(live), 9, 2, 0, 10, 0, "none");
    TovoInstanceInfoStruct noRink = rink;
    noRink.ownIcerinkID[0] = 0;
    ASSERT_FALSE(records.mergeWithTemp(&noRink, err));
    EXPECT_EQ(state().size(), 3u);
}

// At a rink, a local track record survives when it has generation 0 and a sync age above the
// incoming one. Row 4 meets both, with 30 against 10; row 3 has 20 against 1000, row 6 ties at 10,
// and row 7 has 50 but carries generation 3. Rows 2 and 5 are missing at the rink and get added,
// so it also holds records of other rinks.
TEST_F(RecordTimesTest, TheCentralSendsEverythingAndARinkKeepsItsNewerOwnChanges)
{
    const std::string live = "tblallrecordtimes";
    put(live, 1, 0, 0, 2000, 4, "WR");
    put(live, 2, 1, 0, 1000, 4, "NR");
    put(live, 3, 2, RINK_A, 1000, 4, "A-c");   // changed centrally
    put(live, 4, 2, RINK_A, 10, 4, "A-c");
    put(live, 5, 2, RINK_B, 10, 4, "B");
    put(live, 6, 2, RINK_A, 10, 4, "A-c");
    put(live, 7, 2, RINK_A, 10, 4, "A-c");
    std::vector<std::string> lines = section([&](void* f, int& e) { return records.writeToFile(f, e, true); });
    EXPECT_EQ(keys(lines), (Rows{"1", "2", "3", "4", "5", "6", "7"}));
    TovoInstanceInfoStruct central = *owner->getDB();

    db.exec("DELETE FROM tblallrecordtimes");
    becomeRink();
    put(live, 1, 0, 0, 2000, 3, "WRo");       // numbered: never protects itself
    put(live, 3, 2, RINK_A, 20, 0, "A-h");     // a local change, older than the central one
    put(live, 4, 2, RINK_A, 30, 0, "A-h");     // a local change newer than the central row
    put(live, 6, 2, RINK_A, 10, 0, "A-h");     // a local change as old: the central row wins
    put(live, 7, 2, RINK_A, 50, 3, "A-h");     // numbered: the central row wins
    loadIntoTemp(lines);
    int err = -1;
    ASSERT_FALSE(records.mergeWithTemp(&central, err)) << err;
    EXPECT_EQ(state(), (Rows{"1|WR|2000|4", "2|NR|1000|4", "3|A-c|1000|4", "4|A-h|30|0", "5|B|10|4",
                              "6|A-c|10|4", "7|A-c|10|4"}));

    // A database without a role protects nothing.
    become(DBROLE_NONE, RINK_A);
    // Row 4 still holds the local change at 30 and 0. The same section is loaded again, so the
    // role is what differs when that row now gives way.
    emptyTemp();
    loadIntoTemp(lines);
    ASSERT_FALSE(records.mergeWithTemp(&central, err)) << err;
    EXPECT_EQ(db.scalar("SELECT recRecordCode FROM tblallrecordtimes WHERE recID = 4"), "A-c");
}

// From a records file the central takes world and national rows of generation 0, unless it holds
// the key with a higher sync age. Row 3 is replaced, 10 against 0; row 2 stays, 2000 against 10;
// row 6 is left out because it carries generation 2.
TEST_F(RecordTimesTest, ARecordsFileCarriesWorldAndNationalRecordsToTheCentral)
{
    const std::string live = "tblallrecordtimes";
    put(live, 1, 0, 0, 10, 0, "WR");
    put(live, 2, 1, 0, 10, 0, "NR");
    put(live, 3, 1, 0, 10, 0, "NRn");
    put(live, 4, 2, RINK_A, 10, 0, "TR");
    std::vector<std::string> lines = section([&](void* f, int& e) { return records.writeToFileGlobalRecords(f, e); });
    EXPECT_EQ(keys(lines), (Rows{"1", "2", "3"}));

    db.exec("DELETE FROM tblallrecordtimes");
    put(live, 2, 1, 0, 2000, 7, "NRh");   // held newer here
    put(live, 3, 1, 0, 0, 7, "NRo");
    loadIntoTemp(lines);
    put(tmp(live), 5, 2, RINK_A, 10, 0, "TR");   // never from a records file
    put(tmp(live), 6, 0, 0, 10, 2, "WRg");

    // Only the central database takes them.
    becomeRink();
    int err = -1;
    // The refusal changes nothing, as the state shows, so the rows already loaded serve for the
    // call that succeeds.
    EXPECT_TRUE(records.duplicateOtherRecordsFromTemp(err));
    EXPECT_EQ(err, TOVO_ERR_RECORDS_NOT_CENTRAL);
    EXPECT_EQ(state(), (Rows{"2|NRh|2000|7", "3|NRo|0|7"}));

    becomeCentral();
    ASSERT_FALSE(records.duplicateOtherRecordsFromTemp(err)) << err;
    EXPECT_EQ(state(), (Rows{"1|WR|10|0", "2|NRh|2000|7", "3|NRn|10|0"}));
}

// Row 1 taken alone would be replaced, since 20 is above 10. The trigger refuses row 2, and the
// merge has to be undone as a whole, so row 1 must show its old code, sync age and generation.
TEST_F(RecordTimesTest, AMergeThatFailsPartWayLeavesTheLiveTableAsItWas)
{
    const std::string live = "tblallrecordtimes";
    put(live, 1, 2, RINK_A, 10, 3, "A1");
    put(tmp(live), 1, 2, RINK_A, 20, 0, "A1-new");
    put(tmp(live), 2, 2, RINK_A, 20, 0, "bad");
    refuseInsertOf(live, "recRecordCode", "bad");
    TovoInstanceInfoStruct rink{};
    copyField(rink.ownIcerinkID, "501");
    int err = -1;
    EXPECT_TRUE(records.mergeWithTemp(&rink, err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(state(), (Rows{"1|A1|10|3"}));
}
