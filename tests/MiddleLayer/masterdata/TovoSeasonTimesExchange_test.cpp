// Season best times between nodes: the three kinds of section and the merges by role.
#include "MiddleLayer/masterdata/SeasonTimesTest.h"

#include <algorithm>

namespace {

class SeasonTimesExchangeTest : public SeasonTimesTest {
protected:
    SeasonTimesExchangeTest() : SeasonTimesTest("seasontimeexchange") {}

    void SetUp() override
    {
        SeasonTimesTest::SetUp();
        r1 = rink("R1");
        r2 = rink("R2");
        own = person("AB00001", r1);
        other = person("AB00002", r2);
    }

    // This installation's role (and own rink for an ice rink).
    void beRole(int role)
    {
        TovoInstanceInfoStruct* info = owner->getDB();
        info->dbRole = role;
        std::strcpy(info->ownIcerinkID, role == DBROLE_ICERINK ? r1.c_str() : "");
    }

    // One season-time row, straight into the live table, the temporary one or another table.
    void put(bool temporary, int id, const std::string& who, int ms, int generation, int age,
             int deleted = 0, int date = FIRST_DAY)
    {
        putInto(temporary ? tmp("tblseasontimes") : "tblseasontimes", id, who, ms, generation, age, deleted, date);
    }
    void putInto(const std::string& table, int id, const std::string& who, int ms, int generation, int age,
                 int deleted = 0, int date = FIRST_DAY)
    {
        db.exec("INSERT INTO " + table + " (sstID, sstDeleted, sstPersonID, sstDate, sstDistance, "
                "sstFinalTime, sstSyncAge, sstSyncGeneration) VALUES (" + std::to_string(id) + "," +
                std::to_string(deleted) + "," + who + "," + std::to_string(date) + ",500," +
                std::to_string(ms) + "," + std::to_string(age) + "," + std::to_string(generation) + ")");
    }

    std::vector<std::string> live()
    {
        return db.rows("SELECT sstID, sstFinalTime FROM tblseasontimes ORDER BY sstID");
    }

    bool merge(SST_EXPORT_TYPES kind, int senderRole, const char* text, int& err)
    {
        TovoInstanceInfoStruct sender{};
        sender.dbRole = senderRole;
        std::strcpy(sender.ownIcerinkID, senderRole == DBROLE_ICERINK ? r1.c_str() : "");
        std::string t = text;
        return times->mergeWithTemp(err, kind, &sender, t.data());
    }

    // The IDs of the rows of a section, sorted, and its tag line.
    std::vector<std::string> sectionIds(const std::vector<std::string>& lines)
    {
        std::vector<std::string> ids;
        for (size_t i = 2; i < lines.size(); ++i) ids.push_back(lines[i].substr(0, lines[i].find('\t')));
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::string r1, r2, own, other;
};

TEST_F(SeasonTimesExchangeTest, SectionsCarryTheirKindsRows)
{
    beRole(DBROLE_ICERINK);
    put(false, 1, own, 100, 0, 0);
    put(false, 2, own, 200, 3, 0);
    put(false, 3, other, 300, 0, 0);
    put(false, 4, own, 400, 0, 10, 1);   // deletions travel too
    auto write = [this](SST_EXPORT_TYPES kind, const std::string& text) {
        return section([this, kind, text](void* f, int& e) {
            std::string t = text;
            return times->writeToFile(f, e, kind, false, t.data());
        });
    };
    std::vector<std::string> modified = write(SSTEXPORT_MODIFIED, "");
    ASSERT_GE(modified.size(), 2u);
    EXPECT_EQ(modified[0], "\x1bTABLE\t1376256\tMODIFIED\t" + r1 + "\n");
    EXPECT_EQ(modified[1], "sstID\tsstDeleted\tsstPersonID\tsstDate\tsstIcerinkID\tsstDistance\tsstFinalTime\t"
                           "sstLaps\tsstBM\tsstTimeType\tsstTimeInfo\tsstCompetitionID\tsstSyncAge\t"
                           "sstSyncGeneration\n");
    EXPECT_EQ(sectionIds(modified), (std::vector<std::string>{"1", "4"}));
    std::vector<std::string> delta = write(SSTEXPORT_DELTA, "3");
    EXPECT_EQ(delta[0], "\x1bTABLE\t1376256\tDELTA\t3\n");
    EXPECT_EQ(sectionIds(delta), (std::vector<std::string>{"2"}));
    std::vector<std::string> home = write(SSTEXPORT_LITEHOME, r1);
    EXPECT_EQ(home[0], "\x1bTABLE\t1376256\tLITEHOME\t" + r1 + "\n");
    EXPECT_EQ(sectionIds(home), (std::vector<std::string>{"1", "2", "4"}));

    // Only an ice rink sends its changes; a text that is not a number is no generation.
    beRole(DBROLE_CENTRAL);
    int err = -1;
    char none[1] = "", bad[] = "3\tx";
    EXPECT_TRUE(times->writeToFile(nullptr, err, SSTEXPORT_MODIFIED, false, none));
    EXPECT_TRUE(times->writeToFile(nullptr, err, SSTEXPORT_DELTA, false, bad));
}

TEST_F(SeasonTimesExchangeTest, ARinksChangesCarryItsUnsentTimesOfTheSeasonBeforeOfPersonsItNoLongerHolds)
{
    // A member who did not renew is gone at the rink with the central office's first file of
    // the new season; his unsent times of the season before go with the rink's changes all the
    // same (the central office tells by its own person whose they are).
    beRole(DBROLE_ICERINK);
    const std::string gone = std::to_string(nextId++);
    struct Case {
        int id;
        std::string who;
        int date, generation;
        bool sent;
    };
    const Case cases[] = {
        {1, own, FIRST_DAY - 200, 0, true},      // its own person's
        {2, gone, FIRST_DAY - 372, 0, true},     // the first day of the season before
        {3, gone, FIRST_DAY - 1, 0, true},       // and its last
        {4, gone, FIRST_DAY - 373, 0, false},    // two seasons back
        {5, gone, FIRST_DAY, 0, false},          // this season
        {6, gone, FIRST_DAY - 200, 4, false},    // sent already
        {7, "0", FIRST_DAY - 200, 0, false},     // no person
        {8, other, FIRST_DAY - 200, 0, false},   // a person of another rink
    };
    std::vector<std::string> sent;
    for (const Case& c : cases) {
        put(false, c.id, c.who, 100 + c.id, c.generation, 0, 0, c.date);
        if (c.sent) sent.push_back(std::to_string(c.id));
    }
    std::vector<std::string> modified = section([this](void* f, int& e) {
        char none[1] = "";
        return times->writeToFile(f, e, SSTEXPORT_MODIFIED, false, none);
    });
    ASSERT_GE(modified.size(), 2u);
    EXPECT_EQ(modified[0], "\x1bTABLE\t1376256\tMODIFIED\t" + r1 + "\n");
    EXPECT_EQ(sectionIds(modified), sent);
}

TEST_F(SeasonTimesExchangeTest, ATimeTheCentralDatabaseHoldsInItsArchiveIsNotLiveThereAgain)
{
    // A rink whose answer was lost at its season change sends times again that the central
    // database archived meanwhile: they stay in the archive, and their live copies (also one
    // left from before) are deleted as changes of the central database, to travel to the rinks.
    beRole(DBROLE_CENTRAL);
    putInto("archiveseasontimes", 1, own, 100, 3, 0, 0, LAST_SEASON);
    put(false, 3, own, 300, 3, 0, 0, LAST_SEASON);
    putInto("archiveseasontimes", 3, own, 300, 3, 0, 0, LAST_SEASON);
    put(true, 1, own, 100, 0, 0, 0, LAST_SEASON);
    put(true, 2, own, 200, 0, 0, 0, LAST_SEASON);
    put(true, 3, own, 300, 0, 0, 0, LAST_SEASON);
    int err = -1;
    EXPECT_FALSE(merge(SSTEXPORT_MODIFIED, DBROLE_ICERINK, r1.c_str(), err)) << err;
    EXPECT_EQ(db.rows("SELECT sstID, sstDeleted, sstSyncGeneration, sstSyncAge > 0 FROM tblseasontimes ORDER BY sstID"),
              (std::vector<std::string>{"1|1|0|1", "2|0|0|0", "3|1|0|1"}));
    EXPECT_EQ(db.rows("SELECT sstID, sstDeleted FROM archiveseasontimes ORDER BY sstID"),
              (std::vector<std::string>{"1|0", "3|0"}));
}

TEST_F(SeasonTimesExchangeTest, AnIceRinkTakesTheCentralDeltaButKeepsItsUnsentChanges)
{
    beRole(DBROLE_ICERINK);
    put(false, 1, own, 100, 6, 1000);     // came from the central database: replaced
    put(false, 2, own, 200, 0, 1010);     // changed here after the central copy: stays
    put(false, 3, own, 300, 0, 10);       // changed here, but the central copy is newer
    put(false, 4, own, 400, 7, 1000);     // removed for good at the central database
    put(false, 5, own, 500, 3, 1000);     // older generation, not sent again: stays
    put(false, 6, other, 600, 0, 1010);   // another rink's person: the central copy wins
    put(true, 1, own, 101, 6, 2000);
    put(true, 2, own, 201, 6, 1000);
    put(true, 3, own, 301, 6, 1010);
    put(true, 6, other, 601, 6, 1000);
    put(true, 7, own, 701, 5, 0);
    db.exec("INSERT INTO tblseasontimes_index (stiPersonID, stiDistance) VALUES (" + own + ", 500)");
    int err = -1;
    EXPECT_FALSE(merge(SSTEXPORT_DELTA, DBROLE_CENTRAL, "5", err)) << err;
    EXPECT_EQ(live(), (std::vector<std::string>{"1|101", "2|200", "3|301", "5|500", "6|601", "7|701"}));
    EXPECT_EQ(db.rows("SELECT sstID, sstSyncGeneration FROM tblseasontimes WHERE sstID IN (2, 6) ORDER BY sstID"),
              (std::vector<std::string>{"2|0", "6|6"}));
    // The index is the import's to rebuild, for the persons its file touched.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblseasontimes_index"), "1");

    // A full export ("0") counts from generation 1: unsent local rows stay.
    db.exec("DELETE FROM " + tmp("tblseasontimes"));
    put(true, 1, own, 102, 8, 3000);
    EXPECT_FALSE(merge(SSTEXPORT_DELTA, DBROLE_CENTRAL, "0", err)) << err;
    EXPECT_EQ(live(), (std::vector<std::string>{"1|102", "2|200"}));

    // No other kind and no other sender is taken.
    EXPECT_TRUE(merge(SSTEXPORT_MODIFIED, DBROLE_CENTRAL, "", err));
    EXPECT_TRUE(merge(SSTEXPORT_DELTA, DBROLE_ICERINK, "1", err));
    EXPECT_EQ(live(), (std::vector<std::string>{"1|102", "2|200"}));
}

TEST_F(SeasonTimesExchangeTest, TheCentralDatabaseTakesARinksNewerChangesOfItsOwnPersons)
{
    // The rink writes its unsent changes ...
    beRole(DBROLE_ICERINK);
    put(false, 1, own, 101, 0, 1010);
    put(false, 2, own, 201, 0, 1000);
    put(false, 3, own, 401, 0, 0);
    put(false, 5, own, 501, 3, 0);
    std::vector<std::string> file = section([this](void* f, int& e) {
        char none[1] = "";
        return times->writeToFile(f, e, SSTEXPORT_MODIFIED, false, none);
    });
    // ... and the central database, with its own rows, reads them in.
    db.exec("DELETE FROM tblseasontimes");
    beRole(DBROLE_CENTRAL);
    put(false, 1, own, 100, 4, 1000);
    put(false, 2, own, 200, 4, 1000);     // the same age: the central row stays
    loadIntoTemp(file);
    put(true, 4, other, 301, 0, 10);      // a person of another rink: not the sender's to change
    int err = -1;
    EXPECT_FALSE(merge(SSTEXPORT_MODIFIED, DBROLE_ICERINK, r1.c_str(), err)) << err;
    EXPECT_EQ(live(), (std::vector<std::string>{"1|101", "2|200", "3|401"}));
    EXPECT_TRUE(merge(SSTEXPORT_DELTA, DBROLE_CENTRAL, "1", err));
}

TEST_F(SeasonTimesExchangeTest, ADatabaseWithoutARoleTakesAWholeSectionOrNothing)
{
    beRole(DBROLE_NONE);
    put(false, 1, own, 100, 0, 0);
    put(false, 2, own, 200, 0, 0);
    put(true, 3, own, 300, 1, 0);
    put(true, 4, other, 400, 1, 0);
    int err = -1;
    EXPECT_TRUE(merge(SSTEXPORT_MODIFIED, DBROLE_CENTRAL, "", err));
    EXPECT_EQ(live(), (std::vector<std::string>{"1|100", "2|200"}));

    // A copy refused part-way leaves the table as it was.
    refuseInsertOf("tblseasontimes", "sstID", "4");
    EXPECT_TRUE(merge(SSTEXPORT_LITEHOME, DBROLE_CENTRAL, "", err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(live(), (std::vector<std::string>{"1|100", "2|200"}));
    db.exec("DROP TRIGGER refuse_tblseasontimes");

    EXPECT_FALSE(merge(SSTEXPORT_DELTA, DBROLE_CENTRAL, "0", err)) << err;
    EXPECT_EQ(live(), (std::vector<std::string>{"3|300", "4|400"}));
}

TEST_F(SeasonTimesExchangeTest, GenerationsAreStampedAndRead)
{
    put(false, 1, own, 100, 0, 5);
    put(false, 2, own, 200, 4, 5);
    int err = -1;
    EXPECT_EQ(times->getMaxGeneration(err), 4);
    ASSERT_FALSE(times->setNextSyncGeneration(5, err));
    EXPECT_EQ(db.rows("SELECT sstSyncGeneration, sstSyncAge FROM tblseasontimes ORDER BY sstID"),
              (std::vector<std::string>{"5|5", "4|5"}));
    put(false, 3, own, 300, 0, 0, 1);
    EXPECT_FALSE(times->removeDeletedRecords(err));
    EXPECT_EQ(live(), (std::vector<std::string>{"1|100", "2|200"}));
}

} // namespace
