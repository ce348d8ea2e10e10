// Persons in and out of the database other than one by one: the four text exports, class
// information, the yearly clean-up, and the person sections that a central and a rink
// database exchange.
#include "PersonTestSupport.h"

#include "db/TovoRecordControl.h"
#include "files/TovoRinkRulebook.h"
#include "support/TestData.h"

using persontest::day;
using persontest::person;

namespace {

// Gives the tests one installation, home, that starts as the central database of season 2005. A
// test that needs a rink calls home.identity again before it stores persons, or sets up a second
// installation beside it. In the data below season 2005 goes with season code 105, so 104 is the
// season before.
class PersonFileTest : public persontest::PersonTest {
protected:
    PersonFileTest() : PersonTest("personfiles") {}
    void SetUp() override { home.identity(2005, DBROLE_CENTRAL); }

    // The rink as the rulebook's rules see it, which the import applies to the rink's rows
    // before the person control takes them over: every record ID counted as the rink's, its
    // provisional numbers ZZ90000 to ZZ91999.
    TovoRinkSender rinkRules(const char* rink)
    {
        TovoRinkSender sender;
        sender.session = persons().session;
        sender.rink = rink;
        sender.made = [](const std::string&) { return std::string("1"); };
        sender.zzMin = 90000;
        sender.zzMax = 91999;
        return sender;
    }

    // Stores the person under a fixed handle, so that files name it the same in every run.
    std::string store(const std::string& handle, PersonDataRec rec)
    {
        int err = -1;
        std::string key = handle;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a string. A failed creation is therefore reported with
        // the person's number, and the handle is returned all the same.
        EXPECT_FALSE(persons().createNewRecordFromHandle(key.data(), &rec, 0, err)) << rec.prsNatRefNr;
        return handle;
    }

    // The persons of the export tests, with their rink, country, area, club and category.
    void exportData()
    {
        rink("501", "HEE");
        home.db.exec("INSERT INTO tblcountries (cntID, cntCountryCode) VALUES (37, 'NED'), (38, 'GER')");
        home.db.exec("INSERT INTO tblareas (areID, areAreaCode) VALUES (801, 'FR')");
        tovotest::TestData(home.db).add(tovotest::ClubRow(701).number(42));
        category("601", "C1", 1, 10, 20);
        // Jan has nearly every reference filled, and their handles are those of the rows inserted
        // above: 501 the rink, 601 the category, 701 the club, 801 the area, 37 and 38 the
        // countries. Changing one of these numbers means changing it in both places.
        PersonDataRec jan = person("AB00001", "Jan", "", "Smit", day(1990, 3, 1), true, "501");
        std::strcpy(jan.prsCity, "Heerenveen");
        std::strcpy(jan.prsEmail, "jan@example.org");
        std::strcpy(jan.prsLBCategoryID, "601");
        std::strcpy(jan.prsClubID, "701");
        std::strcpy(jan.prsAreaID, "801");
        std::strcpy(jan.prsCountryID, "37");
        std::strcpy(jan.prsNationalityID, "38");
        std::strcpy(jan.prsLicenceNr, "L1");
        std::strcpy(jan.prsDisplayName, "J Smit");
        jan.prsSeasonCode = 105;
        jan.prsLBClass = 2;
        store("1001", jan);
        // Same name as Jan but another birth date and no rink, club or country, so the layouts are
        // also fixed for empty references. It is stored before 1002, so the order of storing
        // differs from the order of the handles.
        PersonDataRec twin = person("AB00003", "Jan", "", "Smit", day(1991, 3, 10), true);
        twin.prsSeasonCode = 104;
        store("1003", twin);
        PersonDataRec piet = person("AB00002", "Piet", "van", "Smit", day(1980, 12, 31), true);
        piet.prsSeasonCode = 105;
        store("1002", piet);
        // The last name and the city contain commas, so the golden files also settle what a layout
        // does with a comma inside a field.
        PersonDataRec zx = person("ZX00012", "Kees", "de", "Bos, van", day(2001, 1, 2), false, "501");
        std::strcpy(zx.prsCity, "Utrecht, Centrum");
        std::strcpy(zx.prsAddress, "Dorpsstraat 1");
        std::strcpy(zx.prsTelephone1, "030-1");
        std::strcpy(zx.prsClubID, "701");
        std::strcpy(zx.prsAreaID, "801");
        std::strcpy(zx.prsCountryID, "37");
        std::strcpy(zx.prsDisplayName, "K Bos");
        zx.prsSeasonCode = 105;
        store("1012", zx);
        PersonDataRec mondial = person("AB00004", "Ann", "", "Lee", day(1985, 5, 5), false);
        mondial.prsScope = 2;
        store("1004", mondial);
        // A provisional number with Jan Smit's name and a birth date one day later, so name alone
        // does not tell the two apart.
        store("1090", person("ZZ00001", "Jan", "", "Smit", day(1990, 3, 2), true));
        PersonDataRec gone = person("AB00005", "Old", "", "Man", day(1950, 1, 1), true);
        store("1005", gone);
        // The person is stored as active and marked by SQL afterwards, which leaves the rest of
        // the row as the control wrote it.
        home.db.exec("UPDATE tblpersons SET prsDeleted = 1 WHERE prsID = 1005");
    }
};

} // namespace

// ---------------------------------------------------------------------------------------
// Text exports

TEST_F(PersonFileTest, FourExportLayoutsMatchTheirGoldenFiles)
{
    exportData();
    tovotest::TempDir dir;
    // The layouts share one path, so from the second round on the export meets the file of the
    // round before and must replace its whole content.
    for (int layout = 0; layout <= 3; ++layout) {
        std::string path = dir.file("persons.txt");
        int err = -1;
        EXPECT_FALSE(persons().exportPersons(path.data(), PERSON_ASCII_EXPORTFORMAT(layout), err));
        EXPECT_EQ(err, 0);
        std::string golden =
            tovotest::readFile(std::string(TOVO_FIXTURES_DIR) + "/persons/export-" + std::to_string(layout) + ".txt");
        // Without this check an empty golden file would match an empty export and the comparison
        // below would prove nothing.
        EXPECT_FALSE(golden.empty());
        EXPECT_EQ(tovotest::readFile(path), golden) << "layout " << layout;
        // No partial file may remain beside the finished one.
        EXPECT_FALSE(tovotest::exists(path + ".part"));
    }
}

TEST_F(PersonFileTest, TheExportIsItsUsersAloneWhateverTheUmask)
{
    exportData();
    // Under umask 022 a file created with the usual 0666 ends up as 0644, so the 0600 expected
    // below has to come from the export itself. The older file is the harder case: writing to an
    // existing file keeps its mode, here 0644, unless the mode is changed or the file replaced.
    tovotest::ScopedUmask usual(022);
    tovotest::TempDir dir;
    // A new file, and one that an older export left readable by all.
    const std::string fresh = dir.file("persons.txt"), older = dir.file("older.txt");
    tovotest::writeFile(older, "old");
    ::chmod(older.c_str(), 0644);
    for (std::string path : {fresh, older}) {
        int err = -1;
        EXPECT_FALSE(persons().exportPersons(path.data(), ASCIIEXPORT_ALL, err)) << err;
        EXPECT_EQ(tovotest::modeOf(path), 0600u) << path;
        EXPECT_NE(tovotest::readFile(path).find("Smit"), std::string::npos);
    }
}

TEST_F(PersonFileTest, ExportReportsAFileItCannotWrite)
{
    int err = -1;
    // The folders in between do not exist, so the file cannot be opened. The failure must come
    // back both as the return value and as TOVO_ERR_FILE.
    std::string path = root.path() + "/no/such/folder/persons.txt";
    EXPECT_TRUE(persons().exportPersons(path.data(), ASCIIEXPORT_ALL, err));
    EXPECT_EQ(err, TOVO_ERR_FILE);
}

// ---------------------------------------------------------------------------------------
// Class information

TEST_F(PersonFileTest, ClassInformationWithItsBadLinesKeepsEverythingElse)
{
    // The database becomes that of rink 501, while Jan belongs to rink 502. The import thus writes
    // to a person of another rink, which is where contact data could get lost.
    std::string other = rink("502", "AMS");
    home.identity(2005, DBROLE_ICERINK, rink("501", "HEE"));
    PersonDataRec jan = person("AB00001", "Jan", "", "Smit", 0, true, other.c_str());
    std::strcpy(jan.prsEmail, "jan@example.org");
    std::strcpy(jan.prsAddress, "Dorpsstraat 1");
    std::string a = store("1001", jan);
    store("1002", person("AB00002", "Piet", "", "Bos"));
    store("1003", person("AB00003", "Kees", "", "Bos"));
    std::string same = store("1004", person("AB00004", "Same", "", "Class"));
    store("1005", person("AB00005", "Old", "", "Man"));
    home.db.exec("UPDATE tblpersons SET prsDeleted = 1 WHERE prsID = 1005");
    // The class is set by SQL, past the control, so that prsSyncAge stays 0 and a needless write
    // by the import would show.
    home.db.exec("UPDATE tblpersons SET prsLBClass = 6 WHERE prsID = 1004");

    tovotest::TempDir dir;
    std::string path = dir.file("class.txt");
    // The import works line by line. AB00001 gets 5 with the CR left out, AB00009 is unknown and
    // AB00005 is deactivated, which counts as not found. The empty line is passed over and AB00004
    // already has class 6. AB00002 still gets 7, so none of these ends the run. AB123456X, 9
    // characters where a number has 7, does end it, and AB00003 on the last line keeps 0.
    tovotest::writeFile(path, "AB00001\t5\r\n"
                              "AB00009\t3\n"
                              "AB00005\t4\n"
                              "\n"
                              "AB00004\t6\n"
                              "AB00002\t7\r\n"
                              "AB123456X\t1\n"
                              "AB00003\t9\n");
    int err = -1;
    // True tells that the import stopped early, not that nothing happened: the classes written
    // before the bad line stay.
    EXPECT_TRUE(persons().importClassInformation(path.data(), err));
    EXPECT_EQ(home.db.rows("SELECT prsNatRefNr, prsLBClass FROM tblpersons ORDER BY prsNatRefNr"),
              (std::vector<std::string>{"AB00001|5", "AB00002|7", "AB00003|0", "AB00004|6", "AB00005|0"}));
    std::string text = log();
    EXPECT_NE(text.find("Person with natrefno AB00009 not found."), std::string::npos);
    EXPECT_NE(text.find("Person with natrefno AB00005 not found."), std::string::npos);
    // Only the class changed: the contact data of the other rink's person stay, and an
    // unchanged class is not written.
    EXPECT_STREQ(read(a, 2).prsEmail, "jan@example.org");
    EXPECT_STREQ(read(a, 2).prsAddress, "Dorpsstraat 1");
    // The written person stands at 10, the one whose class was already right at 0; a sync age that
    // moved without a change would mark a person as changed for nothing.
    EXPECT_EQ(home.db.scalar("SELECT prsSyncAge FROM tblpersons WHERE prsID = 1001"), "10");
    EXPECT_EQ(home.db.scalar("SELECT prsSyncAge FROM tblpersons WHERE prsID = " + same), "0");

    // A class field that is too long stops the same way.
    tovotest::writeFile(path, "AB00003\t12345678901\n");
    EXPECT_TRUE(persons().importClassInformation(path.data(), err));
    EXPECT_EQ(home.db.scalar("SELECT prsLBClass FROM tblpersons WHERE prsID = 1003"), "0");

    std::string missing = dir.file("none.txt");
    EXPECT_TRUE(persons().importClassInformation(missing.data(), err));
    EXPECT_EQ(err, TOVO_ERR_FILE);
    EXPECT_NE(log().find("Import of class data failed, file not found."), std::string::npos);

    // The reset of the own rink's classes.
    home.db.exec("UPDATE tblpersons SET prsIceRinkID = 501");
    EXPECT_FALSE(persons().resetClassInformation(const_cast<char*>("501"), err));
    EXPECT_EQ(home.db.scalar("SELECT SUM(prsLBClass) FROM tblpersons"), "0");
}

// ---------------------------------------------------------------------------------------
// The yearly clean-up

TEST_F(PersonFileTest, OldPersonsAreDeactivatedThenRemovedAndArchivedCentrally)
{
    // The clean-up must also bring the nodes' generation back, from 7 to 0 below.
    home.db.exec("INSERT INTO tblnodes (nodIcerinkID, nodMaxGeneration) VALUES (501, 7)");
    // One person for each outcome, judged by season code and by whether the person is already
    // deactivated. With 105 as the current code, a deactivated person is removed below 102: 101
    // goes and 102 stays. A code of 0 means no season, not a very old one, and becomes 104, which
    // postpones the removal.
    struct Row {
        const char* handle;
        const char* number;
        int seasonCode;
        bool deactivated;
    } rows[] = {
        {"1001", "AB00001", 104, false},   // season passed: deactivated as lapsed
        {"1002", "AB00002", 101, true},    // four seasons back: removed, archived
        {"1003", "AB00003", 102, true},    // stays
        {"1004", "AB00004", 0, true},      // gets 104
        {"1005", "AB00005", 105, false},   // current
        {"1006", "ZX00006", 90, false},    // ZX numbers are passed by
    };
    for (const Row& r : rows) {
        PersonDataRec rec = person(r.number, "A", "", "B");
        rec.prsSeasonCode = r.seasonCode;
        std::strcpy(rec.prsEmail, "a@b.c");
        store(r.handle, rec);
        if (r.deactivated) home.db.exec(std::string("UPDATE tblpersons SET prsDeleted = 1 WHERE prsID = ") + r.handle);
    }
    // A season time of the person to be removed, which has to disappear along with the person.
    seasonTime("901", "1002", 500, 40000);
    int err = -1;
    EXPECT_FALSE(persons().deleteOldPersons(err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(home.db.rows("SELECT prsNatRefNr, prsDeleted, prsSeasonCode FROM tblpersons ORDER BY prsNatRefNr"),
              (std::vector<std::string>{"AB00001|2|104", "AB00003|1|102", "AB00004|1|104", "AB00005|0|105",
                                        "ZX00006|0|90"}));
    EXPECT_EQ(home.db.rows("SELECT prsNatRefNr FROM archivepersons"), (std::vector<std::string>{"AB00002"}));
    // Lapsed or deactivated by hand: both are the deactivated persons of the list.
    EXPECT_EQ(listed(3), (std::vector<std::string>{"AB00001", "AB00003", "AB00004"}));
    EXPECT_EQ(home.db.scalar("SELECT COUNT(*) FROM tblseasontimes"), "0");
    EXPECT_EQ(home.db.scalar("SELECT nodMaxGeneration FROM tblnodes"), "0");
    // Giving 1004 its season code is an update of one column and must leave the contact data
    // alone.
    EXPECT_STREQ(read("1004", 2).prsEmail, "a@b.c");
    EXPECT_NE(log().find("DELETING OLD PERSONS OF SEASON 2005"), std::string::npos);
    EXPECT_NE(log().find("DELETING OLD PERSONS: DEACTIVATED 1, REMOVED 1"), std::string::npos);
}

TEST_F(PersonFileTest, TheCleanUpLeavesWhatTheOnePersonAtATimeCleanUpLeft)
{
    // Persons of every kind, each with a season time and an index row: active, deactivated
    // by hand and as lapsed, with and without a season code, regular and ZX numbers.
    auto lay = [&] {
        for (const char* table : {"tblpersons", "archivepersons", "tblseasontimes", "tblseasontimes_index", "tblnodes"})
            home.db.exec(std::string("DELETE FROM ") + table);
        home.db.exec("INSERT INTO tblnodes (nodIcerinkID, nodMaxGeneration) VALUES (501, 7), (502, 3)");
        const int codes[] = {105, 104, 103, 102, 101, 100, 0, 90};
        // Season code goes by i % 8 and deletion mark by i % 3, so the 24 combinations each occur
        // twice in 48 persons, 24 apart. ZX falls on 0, 11, 22, 33 and 44, no two of them 24
        // apart, so every combination keeps at least one AB number.
        for (int i = 0; i < 48; ++i) {
            // Two letters, five digits and the terminator fill the 8 bytes exactly.
            char number[8];
            std::snprintf(number, sizeof number, "%s%05d", i % 11 == 0 ? "ZX" : "AB", i);
            PersonDataRec rec = person(number, "A", "", "B");
            rec.prsSeasonCode = codes[i % 8];
            std::strcpy(rec.prsEmail, "a@b.c");
            const std::string handle = std::to_string(2000 + i);
            store(handle, rec);
            if (i % 3) home.db.exec("UPDATE tblpersons SET prsDeleted = " + std::to_string(i % 3) + " WHERE prsID = " + handle);
            seasonTime(std::to_string(9000 + i), handle, 500, 40000 + i);
        }
        home.db.exec("INSERT INTO tblseasontimes_index (stiPersonID, stiDistance) SELECT prsID, 500 FROM tblpersons");
    };
    // Reads what is left in the five tables as one list of rows. The ORDER BY clauses make two
    // such lists comparable whatever order the database stores the rows in.
    auto left = [&] {
        std::vector<std::string> all;
        for (const char* sql : {"SELECT * FROM tblpersons ORDER BY prsID", "SELECT * FROM archivepersons ORDER BY prsID",
                                "SELECT * FROM tblseasontimes ORDER BY sstID",
                                "SELECT stiPersonID, stiDistance FROM tblseasontimes_index ORDER BY stiPersonID",
                                "SELECT * FROM tblnodes ORDER BY nodIcerinkID"})
            for (const std::string& row : home.db.rows(sql)) all.push_back(row);
        return all;
    };
    // Both roles are needed, because the central database archives the persons it removes and a
    // rink does not.
    for (int role : {DBROLE_CENTRAL, DBROLE_ICERINK}) {
        SCOPED_TRACE(role);
        home.identity(2005, role, role == DBROLE_ICERINK ? "501" : "");
        // One person at a time through the single operations: the active ones deactivated
        // (as lapsed), those without a season code given the season before, those four seasons
        // back archived (centrally) and removed.
        lay();
        int err = -1;
        ASSERT_FALSE(home.owner->nodes->resetNodesMaxGeneration(err, nullptr));
        int deactivated = 0, removed = 0;
        // Rows come as handle, code and mark, such as 2005|100|2. The handle ends at the first
        // bar, stoi stops at the second, and the last character is the mark: 2005 is not active
        // and 100 is below 102, so this person is removed. Comparing with 'ZX' as text leaves out
        // the ZX numbers. The rows are all read before the loop starts to change the table.
        for (const std::string& row : home.db.rows("SELECT CONCAT_WS('|', prsID, prsSeasonCode, prsDeleted) FROM "
                                                   "tblpersons WHERE prsSeasonCode < 105 AND prsNatRefNr < 'ZX'")) {
            std::string handle = row.substr(0, row.find('|'));
            int code = std::stoi(row.substr(row.find('|') + 1));
            bool active = row.back() == '0';
            // Being active is tested first, so an active person is deactivated and no more,
            // however old the code. Person 2012 with code 101 is not removed in the same run, and
            // 2006 with code 0 does not get 104.
            if (active) {
                ASSERT_FALSE(persons().deleteRecord(handle.data(), err, TOVO_DELETE_SOFT));
                // The soft delete by itself does not tell why the person is inactive; the 2 marks
                // the person as lapsed.
                home.db.exec("UPDATE tblpersons SET prsDeleted = 2 WHERE prsID = " + handle);
                ++deactivated;
            } else if (code == 0) {
                char assignments[SQL_UPDATE_SIZE] = {};
                sqlAddAssignment(assignments, fc::prsSeasonCode, "104");
                ASSERT_FALSE(persons().tableManager->updateRecordByHandle(handle.data(), assignments, err));
            } else if (code < 102) {
                // The copy has to come before the hard delete, which takes the row away. SELECT *
                // goes by position, so archivepersons must have the same columns in the same order
                // as tblpersons.
                if (role == DBROLE_CENTRAL)
                    home.db.exec("REPLACE INTO archivepersons SELECT * FROM tblpersons WHERE prsID = " + handle);
                ASSERT_FALSE(persons().deleteRecord(handle.data(), err, TOVO_DELETE_HARD));
                ++removed;
            }
        }
        const std::vector<std::string> expected = left();
        // Makes sure that the comparison has something to compare. With the data above 13 persons
        // are deactivated and 11 removed in either role.
        ASSERT_GT(deactivated, 3);
        ASSERT_GT(removed, 3);

        // Back to the starting rows; without this the clean-up would meet the rows that the loop
        // has already dealt with.
        lay();
        // The counts that the run tells are those of its log.
        int deactivatedNow = -1, removedNow = -1;
        EXPECT_FALSE(persons().deleteOldPersons(err, deactivatedNow, removedNow));
        EXPECT_EQ(err, 0);
        EXPECT_EQ(deactivatedNow, deactivated);
        EXPECT_EQ(removedNow, removed);
        EXPECT_EQ(left(), expected);
        EXPECT_NE(log().find("DELETING OLD PERSONS: DEACTIVATED " + std::to_string(deactivated) + ", REMOVED " +
                             std::to_string(removed)),
                  std::string::npos);
    }
}

TEST_F(PersonFileTest, ACleanUpThatFailsPartWayChangesNothing)
{
    // One person due to be deactivated and one due to be removed, so that both kinds of change are
    // at stake when the run fails.
    PersonDataRec old = person("AB00001", "A", "", "B");
    old.prsSeasonCode = 104;
    store("1001", old);
    PersonDataRec gone = person("AB00002", "C", "", "D");
    gone.prsSeasonCode = 100;
    store("1002", gone);
    home.db.exec("UPDATE tblpersons SET prsDeleted = 1 WHERE prsID = 1002");
    const std::vector<std::string> before = home.db.rows("SELECT * FROM tblpersons ORDER BY prsID");
    // With the index table away, the step that clears the index rows fails. The persons, the
    // archive and the counts must then look as if the clean-up had never begun.
    home.db.exec("RENAME TABLE tblseasontimes_index TO index_away");
    int err = -1, deactivated = -1, removed = -1;
    // The return value is false here as well, so a caller learns of the failure from err. The
    // counts become 0, not the numbers reached before the failure.
    EXPECT_FALSE(persons().deleteOldPersons(err, deactivated, removed));
    home.db.exec("RENAME TABLE index_away TO tblseasontimes_index");
    EXPECT_EQ(err, 5);
    EXPECT_EQ(deactivated, 0);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(home.db.rows("SELECT * FROM tblpersons ORDER BY prsID"), before);
    EXPECT_EQ(home.db.scalar("SELECT COUNT(*) FROM archivepersons"), "0");
}

TEST_F(PersonFileTest, ARinkRemovesOldPersonsWithoutArchiveAndKeepsContactData)
{
    std::string other = rink("502", "AMS");
    home.identity(2005, DBROLE_ICERINK, rink("501", "HEE"));
    // Both persons belong to rink 502 while the database is that of rink 501, so their contact
    // data are not the own rink's.
    PersonDataRec old = person("AB00002", "A", "", "B", 0, true, other.c_str());
    old.prsSeasonCode = 100;
    store("1002", old);
    // No season code is set, so this person is not removed but gets 104, the season before 2005.
    PersonDataRec zero = person("AB00004", "C", "", "D", 0, true, other.c_str());
    std::strcpy(zero.prsMobilePhone, "06-1");
    store("1004", zero);
    home.db.exec("UPDATE tblpersons SET prsDeleted = 1");
    int err = -1;
    EXPECT_FALSE(persons().deleteOldPersons(err));
    EXPECT_EQ(home.db.rows("SELECT prsNatRefNr, prsSeasonCode FROM tblpersons"),
              (std::vector<std::string>{"AB00004|104"}));
    EXPECT_EQ(home.db.scalar("SELECT COUNT(*) FROM archivepersons"), "0");
    // The update of the season code must not clear the telephone number of another rink's person.
    EXPECT_STREQ(read("1004", 2).prsMobilePhone, "06-1");
}

// ---------------------------------------------------------------------------------------
// Data files between a central and a rink database

TEST_F(PersonFileTest, CentralAndRinkExchangeOnlyWhatTravels)
{
    // A second installation with a database of its own. Sections go from one control's writeToFile
    // into the temporary tables of the receiving installation, and the receiver's mergeWithTemp
    // takes them from there.
    persontest::Installation rinkDb("personrink");
    rinkDb.identity(2005, DBROLE_ICERINK, "501");
    // These describe the sender to the receiving control: central goes with sections that the rink
    // takes in, rinkInfo with those that the central database takes in.
    TovoInstanceInfoStruct central{}, rinkInfo{};
    central.dbRole = DBROLE_CENTRAL;
    rinkInfo.dbRole = DBROLE_ICERINK;
    std::strcpy(rinkInfo.ownIcerinkID, "501");
    TovoPersonSessionControl& atRink = rinkDb.persons();
    int err = -1;

    // The central database: persons of the rink, of another rink, a ZX person of another rink.
    auto withContact = [](PersonDataRec rec) {
        std::strcpy(rec.prsEmail, "old@example.org");
        std::strcpy(rec.prsMobilePhone, "06-old");
        std::strcpy(rec.prsTelephone1, "020-old");
        return rec;
    };
    store("1001", withContact(person("AB00001", "Jan", "", "Smit", 0, true, "501")));
    store("1002", withContact(person("AB00002", "Piet", "", "Bos", 0, true, "502")));
    store("1003", withContact(person("ZX00003", "Kees", "", "Vos", 0, true, "502")));
    ASSERT_FALSE(persons().setNextSyncGeneration(1, err));
    // The rink has a provisional person of its own.
    PersonDataRec zz = person("ZZ05000", "New", "", "Skater", 0, true, "501");
    char zzHandle[] = "2001";
    ASSERT_FALSE(atRink.createNewRecordFromHandle(zzHandle, &zz, 0, err));

    // 1. Central to rink: every active person from generation 0 on.
    char fromZero[] = "0";
    // The central control writes, but the rows land in the temporary tables of the rink, where the
    // merge below looks for them.
    std::string section = rinkDb.exportIntoTemp(TBL_PERSONS, [&](void* file, int& e) {
        return persons().writeToFile(file, e, PEXPORT_DELTA, fromZero);
    });
    EXPECT_EQ(section.substr(0, section.find('\n')), "\x1bTABLE\t" + std::to_string(TBL_PERSONS) + "\tDELTA\t0");
    EXPECT_EQ(section.find("prsCategoryOverride"), std::string::npos);
    char one[] = "1";
    ASSERT_FALSE(atRink.mergeWithTemp(err, PEXPORT_DELTA, &central, one));
    EXPECT_EQ(rinkDb.db.rows("SELECT prsNatRefNr FROM tblpersons ORDER BY prsNatRefNr"),
              (std::vector<std::string>{"AB00001", "AB00002", "ZX00003", "ZZ05000"}));

    // 2. The rink changes its own person's e-mail and mobile number, the ZX person's telephone
    //    and the other rink's person's name, and enters a person of its own.
    PersonDataRec jan{};
    // The record is read before it is changed, because modifyRecord takes a whole record and not
    // just the changed field.
    ASSERT_FALSE(atRink.getRecordFromHandle(&jan, const_cast<char*>("1001"), 2, err));
    std::strcpy(jan.prsEmail, "new@example.org");
    std::strcpy(jan.prsMobilePhone, "06-new");
    ASSERT_FALSE(atRink.modifyRecord(const_cast<char*>("1001"), &jan, 0, err));
    PersonDataRec kees{};
    ASSERT_FALSE(atRink.getRecordFromHandle(&kees, const_cast<char*>("1003"), 2, err));
    std::strcpy(kees.prsTelephone1, "020-new");
    ASSERT_FALSE(atRink.modifyRecord(const_cast<char*>("1003"), &kees, 0, err));
    PersonDataRec piet{};
    // Piet belongs to rink 502, so this change stays local: he is absent from the section that the
    // rink sends in step 4.
    ASSERT_FALSE(atRink.getRecordFromHandle(&piet, const_cast<char*>("1002"), 0, err));
    std::strcpy(piet.prsLastName, "Bosch");
    ASSERT_FALSE(atRink.modifyRecord(const_cast<char*>("1002"), &piet, 0, err));
    PersonDataRec local = person("AB00009", "Only", "", "Here", 0, true, "501");
    char localHandle[] = "2009";
    ASSERT_FALSE(atRink.createNewRecordFromHandle(localHandle, &local, 0, err));

    // 3. A new delta from the central database does not undo the rink's unsent changes.
    rinkDb.exportIntoTemp(TBL_PERSONS, [&](void* file, int& e) {
        return persons().writeToFile(file, e, PEXPORT_DELTA, fromZero);
    });
    ASSERT_FALSE(atRink.mergeWithTemp(err, PEXPORT_DELTA, &central, one));
    PersonDataRec kept{};
    ASSERT_FALSE(atRink.getRecordFromHandle(&kept, const_cast<char*>("1001"), 2, err));
    EXPECT_STREQ(kept.prsMobilePhone, "06-new");

    // 4. Rink to central: its own persons changed there; the ZX person of another rink, sent
    //    too, is that rink's at the central database and stays as it is there.
    section = home.exportIntoTemp(TBL_PERSONS, [&](void* file, int& e) {
        return atRink.writeToFile(file, e, PEXPORT_MODIFIED, nullptr);
    });
    EXPECT_EQ(section.substr(0, section.find('\n')), "\x1bTABLE\t" + std::to_string(TBL_PERSONS) + "\tMODIFIED\t501");
    // The section holds the rink's own persons and the changed ZX person, but neither Piet nor the
    // provisional ZZ05000.
    EXPECT_EQ(home.db.rows("SELECT prsNatRefNr FROM " + home.db.name() + "_tmp.tblpersons ORDER BY prsNatRefNr"),
              (std::vector<std::string>{"AB00001", "AB00009", "ZX00003"}));
    // The rules have to run on the temporary tables before the merge reads them. False means that
    // the section as a whole may go on; a single person that was refused shows up in the log
    // instead, as 1003 does below.
    ASSERT_FALSE(TovoRinkRulebook::refuseSection(TovoRinkSection::PersonChanges, rinkRules("501"), nullptr, nullptr, err))
        << err;
    ASSERT_FALSE(persons().mergeWithTemp(err, PEXPORT_MODIFIED, &rinkInfo, nullptr));
    PersonDataRec atCentral = read("1001", 2);
    EXPECT_STREQ(atCentral.prsMobilePhone, "06-new");         // one of the columns that travel
    EXPECT_STREQ(atCentral.prsEmail, "old@example.org");      // not one of them
    EXPECT_STREQ(read("1003", 2).prsTelephone1, "020-old");   // a ZX person of another rink
    EXPECT_NE(log().find("Not taken over from ice rink 501: person 1003 (ZX00003), not a person of that ice rink"),
              std::string::npos)
        << log();
    EXPECT_STREQ(read("1002", 2).prsLastName, "Bos");
    // AB00009 did arrive in the temporary table, but a section of changes must not create a person
    // at the central database.
    EXPECT_EQ(home.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsNatRefNr = 'AB00009'"), "0");

    // What does not apply writes nothing.
    EXPECT_TRUE(persons().writeToFile(nullptr, err, PEXPORT_MODIFIED, nullptr));
    EXPECT_TRUE(persons().writeToFile(nullptr, err, PEXPORT_ZZ, nullptr));
    EXPECT_TRUE(atRink.mergeWithTemp(err, PEXPORT_MODIFIED, &central, nullptr));
}

TEST_F(PersonFileTest, ARinksProvisionalPersonsReachTheCentralDatabaseOnlyAsItsOwn)
{
    // Provisional persons at the central database: one of the rink, one of another rink.
    store("1001", person("ZZ90001", "Own", "", "Before", 0, true, "501"));
    store("1002", person("ZZ80001", "Other", "", "Before", 0, true, "502"));
    // The rink's section: its own changed, the other rink's changed, one claimed for another
    // rink, a new one of its own and a new one of another rink.
    struct Row {
        const char* id;
        const char* number;
        const char* last;
        const char* rink;
    };
    tovotest::TestData twin(home.db, 7000, home.db.name() + "_tmp");
    // 1001 is the rink's own and is changed. 1002 claims rink 501 in the section, but the central
    // row says 502 and 80001 lies outside 90000 to 91999, so it stays as it was. 1003 is new, with
    // the rink's own ID and a number in range, and is added. 1004 names rink 502 and is left out
    // although 90004 is in range.
    for (const Row& r : {Row{"1001", "ZZ90001", "After", "501"}, Row{"1002", "ZZ80001", "After", "501"},
                         Row{"1003", "ZZ90003", "New", "501"}, Row{"1004", "ZZ90004", "Foreign", "502"}})
        twin.add(tovotest::PersonRow(tovotest::Sql(r.id))
                     .number(r.number)
                     .last(r.last)
                     .rink(tovotest::Sql(r.rink))
                     .syncAge(50));
    TovoInstanceInfoStruct sender{};
    sender.dbRole = DBROLE_ICERINK;
    std::strcpy(sender.ownIcerinkID, "501");
    char competition[] = "900";
    int err = -1;
    ASSERT_FALSE(
        TovoRinkRulebook::refuseSection(TovoRinkSection::ProvisionalPersons, rinkRules("501"), nullptr, nullptr, err))
        << err;
    ASSERT_FALSE(persons().mergeWithTemp(err, PEXPORT_ZZ, &sender, competition)) << err;
    EXPECT_EQ(home.db.rows("SELECT prsID, prsLastName, prsIceRinkID FROM tblpersons ORDER BY prsID"),
              (std::vector<std::string>{"1001|After|501", "1002|Before|502", "1003|New|501"}));
    std::string text = log();
    for (const char* line : {"Not taken over from ice rink 501: person 1002 (ZZ80001), not a person of that ice rink",
                             "Not taken over from ice rink 501: person 1004 (ZZ90004), not a person of that ice rink"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Accepted persons must not be mentioned, or the log could not be used to find the refused
    // ones.
    EXPECT_EQ(text.find("person 1001"), std::string::npos);
    EXPECT_EQ(text.find("person 1003"), std::string::npos);
}

TEST_F(PersonFileTest, ProvisionalPersonsTravelWithTheirCompetition)
{
    persontest::Installation other("personzz");
    other.identity(2005, DBROLE_ICERINK, "502");
    store("1001", person("ZZ00001", "Rides", "", "Here"));
    store("1002", person("ZZ00002", "Rides", "", "Elsewhere"));
    store("1003", person("AB00003", "Regular", "", "Rider"));
    // Person 1001 rides in competition 900 and 1002 in 901, so only the first belongs to the
    // section for 900. Person 1003 rides in 900 too, but has a regular number and so does not
    // travel this way.
    home.data.add({tovotest::CompetitorRow(900).id(1).person(1001), tovotest::CompetitorRow(901).id(2).person(1002),
                   tovotest::CompetitorRow(900).id(3).person(1003)});
    char competition[] = "900";
    std::string section = other.exportIntoTemp(TBL_PERSONS, [&](void* file, int& e) {
        return persons().writeToFile(file, e, PEXPORT_ZZ, competition);
    });
    EXPECT_EQ(section.substr(0, section.find('\n')), "\x1bTABLE\t" + std::to_string(TBL_PERSONS) + "\tZZ\t900");
    int err = -1;
    // No sender is named here, and the provisional person is still taken over.
    ASSERT_FALSE(other.persons().mergeWithTemp(err, PEXPORT_ZZ, nullptr, competition));
    EXPECT_EQ(other.db.rows("SELECT prsNatRefNr FROM tblpersons"), (std::vector<std::string>{"ZZ00001"}));
}
