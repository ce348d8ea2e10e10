// Season best times: storing, changing and deleting single times, and the record rules.
#include "MiddleLayer/masterdata/SeasonTimesTest.h"

#include <memory>

namespace {

// The fixture holds one skater with a home rink. The tests store through the session control and
// then look at the raw table row, so that they see what was written and not what the control reads
// back.
class SeasonTimesStorageTest : public SeasonTimesTest {
protected:
    SeasonTimesStorageTest() : SeasonTimesTest("seasontimestorage") {}

    void SetUp() override
    {
        SeasonTimesTest::SetUp();
        home = rink("HV");
        p = person("AB12345", home);
    }

    // The columns come joined by "|" in the order of the SELECT, so a soft-deleted row starts with
    // "1|" and a row that is gone gives "none". The handle goes into the statement unquoted and
    // must be a plain number.
    std::string row(const std::string& handle)
    {
        auto rows = db.rows("SELECT sstDeleted, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime, "
                            "sstLaps, sstBM, sstTimeType, sstTimeInfo, sstCompetitionID, sstSyncAge, "
                            "sstSyncGeneration FROM tblseasontimes WHERE sstID = " + handle);
        return rows.empty() ? "none" : rows[0];
    }

    std::string home, p;
};

TEST_F(SeasonTimesStorageTest, CreateChangeAndDeleteKeepTheRecordRules)
{
    // The person argument is stored, not the record's; the check byte goes beside the time.
    std::string other = person("CD00001");
    // The record carries the other person on purpose, while p goes in as the argument; the stored
    // row must show p.
    SeasonTimeDataRec r = record(other, 500, 38000, FIRST_DAY, home, 1, "123456789");
    std::strcpy(r.sstLaps, "!A");
    r.sstTimeInfo = 4;
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = -1;
    ASSERT_FALSE(times->createNewRecord(handle, &r, p.data(), 0, err, false)) << err;
    EXPECT_EQ(row(handle), "0|" + p + "|746418|" + home + "|500|38000|!A|62|1|4|123456789|0|0");
    EXPECT_EQ(TovoSeasonTimesSessionControl::calcTimeCheck(38000, 746418), 62);

    // A change keeps person and info code, advances the sync age (central: 1000) and
    // renumbers the check byte.
    db.exec("UPDATE tblseasontimes SET sstSyncGeneration = 7");
    // The record names another person and below another info code, yet the row keeps p and 4. The
    // generation of 7 goes back to 0, the empty rink is stored as 0, and laps and competition
    // become empty.
    SeasonTimeDataRec changed = record(other, 1000, 76000, FIRST_DAY + 1, "", 2, "");
    changed.sstTimeInfo = 9;
    ASSERT_FALSE(times->modifyRecord(handle, &changed, 0, err, false)) << err;
    unsigned check = TovoSeasonTimesSessionControl::calcTimeCheck(76000, FIRST_DAY + 1);
    EXPECT_EQ(row(handle), "0|" + p + "|746419|0|1000|76000||" + std::to_string(check) + "|2|4||1000|0");

    // A soft delete leaves the row readable by handle, out of the lists.
    TovoResultSet* found = nullptr;
    int count = -1;
    ASSERT_FALSE(times->getList(&found, count, 0, err, p.data(), none));
    std::unique_ptr<TovoResultSet> set(found);
    ASSERT_EQ(count, 1);
    // This overload deletes by row of a set; row 0 is the only time of p.
    ASSERT_FALSE(times->deleteRecord(set.get(), 0, err, false)) << err;
    EXPECT_EQ(row(handle).substr(0, 2), "1|");
    SeasonTimeDataRec read{};
    ASSERT_FALSE(times->getRecordFromHandle(&read, handle, 0, err)) << err;
    EXPECT_STREQ(read.sstPersonID, p.c_str());
    // The rink stored as 0 comes back as an empty handle.
    EXPECT_STREQ(read.sstIcerinkID, "");
    EXPECT_EQ(read.sstDistance, 1000);
    EXPECT_EQ(read.sstTimeType, 2);
    EXPECT_EQ(read.sstTimeInfo, 4);
    // The first set stays with its unique_ptr, so found is free to take the new one, which is
    // deleted by hand.
    ASSERT_FALSE(times->getList(&found, count, 0, err, p.data(), none));
    delete found;
    EXPECT_EQ(count, 0);

    // Hard delete removes it; then it is not found.
    ASSERT_FALSE(times->deleteRecord(handle, err, TOVO_DELETE_HARD)) << err;
    EXPECT_EQ(row(handle), "none");
    // The 77 is a marker: a failed read must leave the caller's record as it was.
    read.sstDistance = 77;
    EXPECT_TRUE(times->getRecordFromHandle(&read, handle, 0, err));
    EXPECT_EQ(err, TOVO_ERR_SEASONTIME_NOT_FOUND);
    EXPECT_EQ(read.sstDistance, 77);
}

TEST_F(SeasonTimesStorageTest, BadHandlesAreRefused)
{
    struct Case {
        const char* rink;
        const char* competition;
        const char* person;
    };
    // Each case spoils one handle and leaves the others valid: digits followed by letters, a
    // leading letter, and 1e3, which a lenient number conversion would accept.
    const Case cases[] = {{"12abc", "", nullptr}, {"", "C12", nullptr}, {"", "", "1e3"}};
    for (const Case& c : cases) {
        SeasonTimeDataRec r = record(p, 500, 38000, FIRST_DAY, c.rink, 0, c.competition);
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        std::string who = c.person ? c.person : p;
        EXPECT_TRUE(times->createNewRecord(handle, &r, who.data(), 0, err, false)) << c.rink << c.competition;
        EXPECT_EQ(err, TOVO_ERR_BAD_HANDLE);
    }
    // A refusal must come before the insert, so the table stays empty.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblseasontimes"), "0");
}

TEST_F(SeasonTimesStorageTest, ACreateThatCannotBeReadBackIsReportedAndNotIndexed)
{
    // The trigger moves the row to the next ID, so the insert succeeds but the row is not found
    // under the ID it was given.
    db.exec("CREATE TRIGGER shift BEFORE INSERT ON tblseasontimes FOR EACH ROW SET NEW.sstID = NEW.sstID + 1");
    SeasonTimeDataRec r = record(p, 500, 38000, FIRST_DAY, home);
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = -1;
    // The last argument is true here, unlike in the tests above; even so, no index row may appear
    // for a time that could not be read back.
    EXPECT_TRUE(times->createNewRecord(handle, &r, p.data(), 0, err, true));
    EXPECT_EQ(err, TOVO_ERR_NOT_STORED);
    EXPECT_NE(log().find("Bad storage, insertion of general SeasonTimeDataRec data in database without succes."),
              std::string::npos);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblseasontimes_index"), "0");
}

TEST_F(SeasonTimesStorageTest, ACompetitionsTimesGoEvenWhenOneFails)
{
    std::string a = addTime(p, 500, 38000, FIRST_DAY, home, 0, "42");
    std::string b = addTime(p, 1000, 78000, FIRST_DAY, home, 0, "42");
    std::string c = addTime(p, 1500, 118000, FIRST_DAY, home, 0, "42");
    std::string kept = addTime(p, 500, 39000, FIRST_DAY, home, 0, "43");
    // The index has to exist before the deletion, or the checks at the end could not tell a
    // rebuilt row from one that was never there.
    rebuild();
    // A soft delete is an update of the row, so this trigger blocks it for b alone.
    db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON tblseasontimes FOR EACH ROW BEGIN IF NEW.sstID = " + b +
            " THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END");
    int err = -1;
    char competition[] = "42";
    // The call reports failure although two of the three times were deleted. It does not stop at
    // the refused row, nor does a later success wipe out the error.
    EXPECT_TRUE(times->deleteRecordsByCompetitionID(competition, err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(db.rows("SELECT sstDeleted FROM tblseasontimes ORDER BY sstID"),
              (std::vector<std::string>{"1", "0", "1", "0"}));
    // Their index rows were rebuilt: 500 m now has the other competition's time only.
    EXPECT_EQ(db.scalar("SELECT sti_PB FROM tblseasontimes_index WHERE stiDistance = 500"), kept);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblseasontimes_index WHERE stiDistance = 1500"), "0");
    // The refused time is still live, so it stays the best at 1000 m.
    EXPECT_EQ(db.scalar("SELECT sti_PB FROM tblseasontimes_index WHERE stiDistance = 1000"), b);
}

TEST_F(SeasonTimesStorageTest, ComparingAndNewRecords)
{
    SeasonTimeDataRec base = record(p, 500, 38000, FIRST_DAY, home, 0, "42");
    struct Case {
        const char* what;
        void (*change)(SeasonTimeDataRec&);
        bool changed;
    };
    // Date, distance, time, type, rink and competition count as a change. Laps, info code and
    // person do not, so a difference in those alone goes unnoticed by isDataRecChanged.
    const Case cases[] = {
        {"date", [](SeasonTimeDataRec& r) { r.sstDate++; }, true},
        {"distance", [](SeasonTimeDataRec& r) { r.sstDistance = 1000; }, true},
        {"time", [](SeasonTimeDataRec& r) { r.sstFinalTime++; }, true},
        {"type", [](SeasonTimeDataRec& r) { r.sstTimeType = 2; }, true},
        {"rink", [](SeasonTimeDataRec& r) { std::strcpy(r.sstIcerinkID, "9"); }, true},
        {"competition", [](SeasonTimeDataRec& r) { std::strcpy(r.sstCompetitionID, ""); }, true},
        {"laps", [](SeasonTimeDataRec& r) { std::strcpy(r.sstLaps, "!!"); }, false},
        {"info", [](SeasonTimeDataRec& r) { r.sstTimeInfo = 3; }, false},
        {"person", [](SeasonTimeDataRec& r) { std::strcpy(r.sstPersonID, "1"); }, false},
    };
    for (const Case& c : cases) {
        SeasonTimeDataRec other = base;
        c.change(other);
        EXPECT_EQ(times->isDataRecChanged(&base, &other), c.changed) << c.what;
    }
    // An empty rink and "0" both mean no rink, matching the way an empty one is stored, so going
    // from one to the other is no change.
    SeasonTimeDataRec noRink = base, zeroRink = base;
    std::strcpy(noRink.sstIcerinkID, "");
    std::strcpy(zeroRink.sstIcerinkID, "0");
    EXPECT_FALSE(times->isDataRecChanged(&noRink, &zeroRink));

    SeasonTimeDataRec fresh;
    // The filler makes sure that the values checked below come from initNewDataRec and not from
    // memory that happened to be zero.
    std::memset(&fresh, 0x55, sizeof fresh);
    times->initNewDataRec(&fresh);
    EXPECT_EQ(fresh.sstDate, todayAsDayNumber());
    EXPECT_EQ(fresh.sstTimeType, 0);
    EXPECT_STREQ(fresh.sstPersonID, "");
    EXPECT_EQ(fresh.sstFinalTime, 0);
}

} // namespace
