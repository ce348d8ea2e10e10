// Season best times: the text export, the import of index data, the report text, the check
// for double times and the archive of past seasons.
#include "MiddleLayer/masterdata/SeasonTimesTest.h"

#include "db/TovoHelpers.h"

#include <functional>

namespace {

// Drives the season-time operations that reach files, the index table and the archive, and
// compares whole files, log lines and table rows with the expected contents. The fixture lays out
// areas, rinks and a category; a test then adds persons and times, calls rebuild() where the index
// must be filled first, and runs the operation through times. A true result means failure, or for
// the double check also that doubles were found, so the tests look at err as well. The failure
// tests make the database or the file system refuse a step, then read the tables directly to see
// that nothing half done was left.
class SeasonTimesChecksTest : public SeasonTimesTest {
protected:
    SeasonTimesChecksTest() : SeasonTimesTest("seasontimechecks") {}

    // The export filters depend on this layout: r1 and r2 lie in areaA, r3 is a foreign rink
    // (country 99) without an area, and areaB has no rinks at all. Giving areaB a rink would take
    // away the case of an area filter that finds no rinks.
    void SetUp() override
    {
        SeasonTimesTest::SetUp();
        areaA = std::to_string(nextId++);
        areaB = std::to_string(nextId++);
        db.exec("INSERT INTO tblareas (areID, areAreaCode, areAreaName) VALUES (" + areaA + ",'NH','Noord'),(" +
                areaB + ",'ZH','Zuid')");
        category = std::to_string(nextId++);
        db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcDescCategory) VALUES (" + category +
                ",'C1','Junior C1')");
        r1 = rink("HV", "37", 1, areaA);
        r2 = rink("TH", "37", 1, areaA);
        r3 = rink("IN", "99", 2);
    }

    // Writes to the same path on each call, so comparing the whole file also shows that an export
    // replaces the former text instead of adding to it. An empty handle is passed as a pointer to
    // an empty string, not as null. The success check is an EXPECT because a gtest ASSERT cannot
    // be used in a function that returns a value.
    std::string exported(SST_EXPORT_FILTER_TYPES filter, const std::string& handle, int& err)
    {
        std::string path = root.file("reports/times.txt");
        std::string h = handle;
        EXPECT_FALSE(times->exportSeasonTimes(path.data(), err, filter, h.data()));
        return tovotest::readFile(path);
    }

    // The server ends the library's connection at the first write of that kind ("INSERT",
    // "UPDATE") on the table for which the condition holds: what that connection has not
    // committed then never is, and its commit is refused.
    void loseConnectionAt(const std::string& when, const std::string& table, const std::string& condition)
    {
        // The condition is pasted in as SQL and may name columns of the NEW row. The trigger's
        // name is made of the kind of write and the table, so a second call for the same pair in
        // one database would clash with the first.
        db.exec("CREATE TRIGGER lose_" + when + "_" + table + " BEFORE " + when + " ON " + table +
                " FOR EACH ROW IF " + condition + " THEN KILL CONNECTION_ID(); END IF");
    }

    std::string areaA, areaB, category, r1, r2, r3;
};

// The header has eight column names and no tab after the last one, whereas the data lines end
// their eighth field with a tab before the line end.
const char HEADER[] = "skaterID\tnatrefno\tdist\ttime\ttimetext\tdate\ticerink\tcompID\r\n";

TEST_F(SeasonTimesChecksTest, TheTextExportTakesTheSeasonsLiveTimesOfTheFilteredPersons)
{
    // p1 has both a home rink and an area of its own in areaA, p2 just a home rink there, and p4
    // an area of its own but a foreign home rink. These differences are what separate the filters
    // below.
    std::string p1 = person("AB12345", r1, false, "Smit", "prsAreaID=" + areaA);
    std::string p2 = person("", r2);
    std::string p3 = person("EF00003", r1, true);
    std::string p4 = person("CD00001", r3, false, "Smit", "prsAreaID=" + areaB);
    addTime(p1, 500, 38000, FIRST_DAY + 1, r1, 0, "42");
    addTime(p1, 500, 39000, FIRST_DAY + 5, r2, 2);
    addTime(p1, 1000, 80000, LAST_SEASON, r1);                  // an earlier season
    std::string gone = addTime(p1, 1500, 120000, FIRST_DAY, r1);
    int err = -1;
    ASSERT_FALSE(times->deleteRecord(gone.data(), err, TOVO_DELETE_SOFT));
    addTime(p2, 500, 40000, FIRST_DAY + 2, r3);
    addTime(p3, 500, 41000, FIRST_DAY + 2, r1);                 // a deleted person
    addTime(p4, 1500, 120000, FIRST_DAY + 3, r3);
    // A line holds P and the person's ID, the number, distance, milliseconds, time as text, date,
    // rink code, and C with the competition's ID or nothing. The text follows the timing mode:
    // 39000 with mode 2 reads 39.0, 38000 with mode 0 reads 38.00. The lines of p2 come first,
    // although p1 was created earlier, because its empty number sorts before AB12345.
    const std::string l2 = "P" + p2 + "\t\t500\t40000\t40.00\t03-07-2006\tIN\t\t\r\n";
    const std::string l1a = "P" + p1 + "\tAB12345\t500\t39000\t39.0\t06-07-2006\tTH\t\t\r\n";
    const std::string l1b = "P" + p1 + "\tAB12345\t500\t38000\t38.00\t02-07-2006\tHV\tC42\t\r\n";
    const std::string l4 = "P" + p4 + "\tCD00001\t1500\t120000\t2:00.00\t04-07-2006\tIN\t\t\r\n";

    struct Case {
        SST_EXPORT_FILTER_TYPES filter;
        std::string handle;
        std::string file;
    };
    // The filters look at the person, not at where the time was skated: l1a was skated on r2 but
    // stays under the filter for r1, p1's home rink. SST_FILTER_AREA compares the person's own
    // area, so p2 drops out; SST_FILTER_AREA_RINKS compares the area of the home rink, so p2 comes
    // in. With an empty handle the area filter lets everybody through.
    const Case cases[] = {
        {SST_FILTER_ALL, "", HEADER + l2 + l1a + l1b + l4},
        {SST_FILTER_ICERINK, r1, HEADER + l1a + l1b},
        {SST_FILTER_AREA, areaA, HEADER + l1a + l1b},
        {SST_FILTER_AREA_RINKS, areaA, HEADER + l2 + l1a + l1b},
        {SST_FILTER_AREA_RINKS, areaB, HEADER},   // an area without rinks: no refused statement
        {SST_FILTER_AREA, "", HEADER + l2 + l1a + l1b + l4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exported(c.filter, c.handle, err), c.file) << c.filter << " " << c.handle;
        EXPECT_EQ(err, 0);
    }

    char nowhere[] = "/nonexistent/dir/times.txt";
    EXPECT_TRUE(times->exportSeasonTimes(nowhere, err, SST_FILTER_ALL, none));
    EXPECT_EQ(err, TOVO_ERR_FILE);
}

TEST_F(SeasonTimesChecksTest, IndexDataGoesStraightIntoTheIndex)
{
    std::string p1 = person("AB12345", r1);
    std::string t = addTime(p1, 500, 38000, FIRST_DAY + 1, r1, 0, "", "!A");
    rebuild();
    // Marks the laps, so that the last column of the query further down can show whether the
    // import cleared them.
    db.exec("UPDATE tblseasontimes_index SET sti_overallLaps = 'old'");
    std::string path = root.file("index.txt");

    // A header line stops the import at once.
    tovotest::writeFile(path, std::string(HEADER) + "AB12345\t500\t37.50\r\n");
    int err = -1;
    ASSERT_FALSE(times->importTempFromFile(path.data(), err));
    // Still the time of the rebuild: the line after the header, with 37.50, was not read into the
    // index.
    EXPECT_EQ(db.scalar("SELECT sti_PBtime FROM tblseasontimes_index"), "38000");

    std::string many;
    // Makes passings one second apart, from 0:21.0 for i = 1 to 2:05.0 for i = 105. That is five
    // more than the hundred the import takes, which the log line checked below must report.
    for (int i = 1; i <= 105; ++i) {
        char passing[16];
        std::snprintf(passing, sizeof passing, "\t%d:%02d.0", (20 + i) / 60, (20 + i) % 60);
        many += passing;
    }
    // Mixes both line endings, a number in lower case that must still find its person, an unknown
    // person and a distance that is no number. The lines after those two are still read. The line
    // with an unreadable time gives no row, and neither does the 10000 m line behind it.
    tovotest::writeFile(path, "AB12345\t500\t37.50\r\n"
                              "ab12345\t1500\t1:55.00\t20070101\t28.5\t58.0\t1:27.0\t1:56.2\n"
                              "AB12345\t1000\t1:15.00\t20070102\t28.5\n"
                              "ZZ99999\t500\t40.00\n"
                              "AB12345\tabc\t40.00\n"
                              "AB12345\t3000\t4:00.00\t20070103" + many + "\n"
                              "AB12345\t500\tnot a time\n"
                              "AB12345\t10000\t14:00.00\n");
    ASSERT_FALSE(times->importTempFromFile(path.data(), err));
    // The query does not filter on the person, so a row stored by mistake for another line would
    // show up as an extra one. The last column is 1 where the laps of the season best are empty.
    auto rows = db.rows("SELECT stiDistance, sti_PB, sti_PBtime, sti_PBdate, sti_PBetmode, sti_PBtrack, "
                        "sti_overallTime, sti_overallLaps = '' FROM tblseasontimes_index ORDER BY stiDistance");
    // 500 m: the personal best replaced, its ID kept; the season best's laps cleared.
    // 1500 m: four passings are its four laps, the last is the season best; 1000 m: too few.
    const int jan1 = 2007 * 372, jan2 = jan1 + 1, jan3 = jan1 + 2;
    // The season best comes from the passing that ends the distance. For 1500 m that is the
    // fourth, 1:56.2, so 116200; for 3000 m it is the eighth, 20 + 8 seconds, so 28000, and the
    // later passings do not count. The 500 m line has no passings, so its season best stays 38000,
    // and without a date its personal best gets date 0.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "500|" + t + "|37500|0|0||38000|1",
                        "1000||75000|" + std::to_string(jan2) + "|0||0|0",
                        "1500||115000|" + std::to_string(jan1) + "|0||116200|0",
                        "3000||240000|" + std::to_string(jan3) + "|0||28000|0",
                    }));
    EXPECT_NE(log().find("Import of seasontimes index data: 5 passing times beyond 100 ignored for AB12345, 3000 m."),
              std::string::npos);

    char missing[] = "/nonexistent/index.txt";
    EXPECT_TRUE(times->importTempFromFile(missing, err));
    EXPECT_EQ(err, TOVO_ERR_FILE);
    EXPECT_NE(log().find("Import of seasontimes index data failed, file not found."), std::string::npos);
}

// An import whose transaction cannot commit has stored none of its lines, and says so.
TEST_F(SeasonTimesChecksTest, AnIndexImportWhoseCommitIsRefusedFails)
{
    person("AB12345", r1);
    const std::string p2 = person("CD00001", r1);
    std::string path = root.file("index.txt");
    // The first line can be stored before the second one loses the connection. Finding no rows
    // afterwards therefore shows that both lines shared one transaction.
    tovotest::writeFile(path, "AB12345\t500\t37.50\r\nCD00001\t500\t38.00\r\n");
    loseConnectionAt("INSERT", "tblseasontimes_index", "NEW.stiPersonID = " + p2);
    int err = 0;
    EXPECT_TRUE(times->importTempFromFile(path.data(), err));
    EXPECT_EQ(err, 5);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblseasontimes_index"), "0");
}

// A line whose index row cannot be replaced or stored is counted and named in the log, and
// the import says it failed; the other lines are stored.
TEST_F(SeasonTimesChecksTest, AnIndexLineThatCannotBeStoredIsCountedAndLogged)
{
    const std::string p1 = person("AB12345", r1), p2 = person("CD00001", r1), p3 = person("EF00001", r1);
    // p3 needs an index row beforehand: the import replaces a row by deleting it first, and
    // without one there would be no delete to refuse. The refusals are set after rebuild() so that
    // they strike the import alone.
    addTime(p3, 500, 39000, FIRST_DAY + 1, r1);
    rebuild();
    refuseInsertOf("tblseasontimes_index", "stiPersonID", p2);
    refuseDeleteOf("tblseasontimes_index", "stiPersonID", p3);
    std::string path = root.file("index.txt");
    tovotest::writeFile(path, "AB12345\t500\t37.50\nCD00001\t500\t38.00\nEF00001\t500\t38.50\n");
    int err = 0;
    EXPECT_TRUE(times->importTempFromFile(path.data(), err));
    EXPECT_EQ(err, 5);
    // The refused lines do not undo the good one: p1 has its new time, p2 has no row, and p3 keeps
    // the 39000 of the rebuild instead of losing it to a replacement that half succeeded.
    EXPECT_EQ(db.rows("SELECT stiPersonID, sti_PBtime FROM tblseasontimes_index ORDER BY stiPersonID"),
              (std::vector<std::string>{p1 + "|37500", p3 + "|39000"}));
    for (const char* line : {"Import of seasontimes index data: line 2 (CD00001, 500 m) not stored.",
                             "Import of seasontimes index data: line 3 (EF00001, 500 m) not stored.",
                             "Import of seasontimes index data: 2 of 3 lines not stored."})
        EXPECT_NE(log().find(line), std::string::npos) << line;
}

// A text file that cannot be written says so in the log, with the file and the reason.
TEST_F(SeasonTimesChecksTest, ATextFileThatCannotBeWrittenIsNamedInTheLog)
{
    std::string p = person("AB12345", r1);
    addTime(p, 500, 38000, FIRST_DAY + 1, r1);
    rebuild();
    // On Linux this device can be opened but refuses what is written to it with "No space left on
    // device". So the failure comes from the writing or closing of the file, not from opening it.
    char full[] = "/dev/full";
    ASSERT_TRUE(tovotest::exists(full));
    const std::function<bool(int&)> writes[] = {
        [&](int& err) { return times->exportSeasonTimes(full, err, SST_FILTER_ALL, none); },
        [&](int& err) { return times->reportSeasonTimes(full, p.data(), err); },
    };
    for (const auto& write : writes) {
        // The search starts at the length the log had before the call. Otherwise the line left by
        // the first writer would also satisfy the check for the second.
        const size_t before = log().size();
        int err = 0;
        EXPECT_TRUE(write(err));
        EXPECT_EQ(err, TOVO_ERR_FILE);
        EXPECT_NE(log().find("Cannot write /dev/full (No space left on device)", before), std::string::npos);
    }
}

// A check whose log cannot be written removes no double: the log is what tells which went.
TEST_F(SeasonTimesChecksTest, ADoubleCheckThatCannotWriteItsLogRemovesNothing)
{
    std::string p1 = person("AB12345", r1);
    addTime(p1, 500, 38000, FIRST_DAY, r1, 0, "42");
    addTime(p1, 500, 38000, FIRST_DAY, r1, 0, "42");
    rebuild();
    const std::string logPath = root.file("logs/DoubleSeasonTimeCheck.log");
    // An older log must survive the failed check unharmed, which the last comparison verifies.
    tovotest::writeFile(logPath, "the check of before");
    int err = 0;
    {
        // The limit holds for this block alone, so the reads after it are not affected.
        tovotest::ScopedFileSizeLimit fullDisk(16);
        EXPECT_TRUE(times->checkForDoubleSeasonTimes(err, true));
    }
    EXPECT_EQ(err, TOVO_ERR_FILE);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstDeleted = 0"), "2");
    EXPECT_EQ(tovotest::readFile(logPath), "the check of before");
}

TEST_F(SeasonTimesChecksTest, TheReportTextOfAPerson)
{
    char phone[32];
    scrambleText(phone, "020-1234567");
    std::string club = std::to_string(nextId++);
    tovotest::TestData(db).add(tovotest::ClubRow(std::stoll(club)).number(12).code("KNSB").name("Schaatsclub"));
    // Dates are stored as year * 372 + (month - 1) * 31 + (day - 1), so this birth date is 740280
    // + 124 + 9 = 740413 and must be printed as 10-05-1990.
    std::string p = person("AB12345", r1, false, "Smit",
                           "prsLBCategoryID=" + category + ", prsClubID=" + club + ", prsAreaID=" + areaA +
                               ", prsLBClass=3, prsLBSelectionCode='A', prsDateOfBirth=" +
                               std::to_string(1990 * 372 + 4 * 31 + 9));
    // The scrambled bytes need not be printable or valid text, so they go into the statement as
    // hex digits. The cast to unsigned char matters: a negative char would print as FFFFFF.. and
    // be cut to the wrong two digits.
    std::string hex;
    for (const char* c = phone; *c; ++c) {
        char two[3];
        std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(*c));
        hex += two;
    }
    db.exec("UPDATE tblpersons SET prsTelephone1 = UNHEX('" + hex + "') WHERE prsID = " + p);
    addTime(p, 500, 38000, FIRST_DAY + 1, r1);
    addTime(p, 500, 39000, FIRST_DAY + 2, r3, 3);
    rebuild();
    std::string path = root.file("reports/times.txt");
    int err = -1;
    ASSERT_FALSE(times->reportSeasonTimes(path.data(), p.data(), err)) << err;
    // These two lines are asked from the same controls that know the category and the club, so
    // this test does not pin their layout.
    char categoryLine[TOVO_MASTERDATA_LINE_SIZE], clubLine[TOVO_MASTERDATA_LINE_SIZE];
    owner->category->getInfoFromHandle(categoryLine, category.data(), 0);
    owner->club->getInfoFromHandle(clubLine, club.data(), 0);
    // The foreign time of 39.00 fills the foreign group and is not taken as season 2, and empty
    // groups keep their label. The full list runs from the newest time back and carries the index
    // markers, so the report needs the rebuild above.
    EXPECT_EQ(tovotest::readFile(path),
              "Name           : Jan Smit\r\n"
              "Category       : " + std::string(categoryLine) + "\r\n"
              "Natrefno       : AB12345\r\n"
              "Club           : " + std::string(clubLine) + "\r\n"
              "Area           : NH\r\n"
              "Class          : 3\r\n"
              "Selection      : A\r\n"
              "Birthdate      : 10-05-1990\r\n"
              "telno.         : 020-1234567\r\n"
              "\r\n\r\n[Fastest Season Times]\r\n"
              "500 meter\r\n"
              "\tseason 1            :      38.00   02-07-2006  HV     \r\n"
              "\tseason 2            :\r\n"
              "\tseason 3            :\r\n"
              "\tforeign             :      39.00   03-07-2006  IN  MT \r\n"
              "\thome track          :      38.00   02-07-2006  HV     \r\n"
              "\r\n\r\n[Personal Best times]\r\n"
              "\t  500m       38.00   02-07-2006  HV     \r\n"
              "\r\n\r\n[Season Times]\r\n"
              "\t  500m 03-07-2006      39.00  IN    .   .  .  .  FR .  MT \r\n"
              "\t  500m 02-07-2006      38.00  HV    PB  S1 .  .  .  HR .  \r\n");

    // An unknown person writes nothing.
    std::string other = root.file("reports/none.txt");
    char nobody[] = "12345";
    // The person has to be found before the file is opened; the other order would leave an empty
    // file behind.
    EXPECT_TRUE(times->reportSeasonTimes(other.data(), nobody, err));
    EXPECT_FALSE(tovotest::exists(other));
}

TEST_F(SeasonTimesChecksTest, TheDoubleCheckLogsAndRemovesTheFirstOfEachGroup)
{
    const std::string logPath = root.file("logs/DoubleSeasonTimeCheck.log");
    int err = -1;
    // False means that no doubles were found, and even then the log is written anew. True stands
    // for doubles found as well as for a failed check, and err tells the two apart.
    EXPECT_FALSE(times->checkForDoubleSeasonTimes(err, true));
    EXPECT_EQ(tovotest::readFile(logPath), "No double season times detected");

    std::string p1 = person("AB12345", r1, false, "Smit", "prsLBCategoryID=" + category);
    std::string p2 = person("CD00001", r1, false, "de Vries");
    std::string a = addTime(p1, 500, 38000, FIRST_DAY, r1, 0, "42");
    std::string b = addTime(p1, 500, 38000, FIRST_DAY, r1, 0, "42");
    addTime(p1, 500, 38000, FIRST_DAY, r1, 0, "43");           // another competition: no double
    std::string c = addTime(p2, 1000, 80000, FIRST_DAY + 1, r3);
    addTime(p2, 1000, 80000, FIRST_DAY + 1, r3);
    addTime(p2, 1000, 80000, FIRST_DAY + 1, r3);
    EXPECT_TRUE(times->checkForDoubleSeasonTimes(err, false));
    // A group gives one line whatever its size: the three equal times of p2 appear once. The count
    // in the heading is 2 for these two groups.
    const std::string expected = "Detected 2 persons with double seasontimes\n"
                                 "AB12345 C1  Jan Smit            01-07-2006 HV   500m    38.00\n"
                                 "CD00001     Jan de Vries        02-07-2006 IN  1000m  1:20.00\n";
    EXPECT_EQ(tovotest::readFile(logPath), expected);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstDeleted = 1"), "0");

    EXPECT_TRUE(times->checkForDoubleSeasonTimes(err, true));
    EXPECT_EQ(tovotest::readFile(logPath), expected);
    // Of each group the row with the lowest ID goes, so a and c, and one call removes one row per
    // group. Three equal times thus need two calls before a single one is left.
    EXPECT_EQ(db.rows("SELECT sstID FROM tblseasontimes WHERE sstDeleted = 1 ORDER BY sstID"),
              (std::vector<std::string>{a, c}));
    // A group of three keeps two: it is still a group.
    EXPECT_TRUE(times->checkForDoubleSeasonTimes(err, true));
    // Six times were stored; the first removing call took two and the second one more, which
    // leaves b, the time of competition 43 and one of p2.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstDeleted = 0"), "3");
    EXPECT_FALSE(times->checkForDoubleSeasonTimes(err, true));
}

// A check whose deletes cannot commit leaves every double, and its code in err.
TEST_F(SeasonTimesChecksTest, ADoubleCheckWhoseCommitIsRefusedLeavesItsCode)
{
    std::string p1 = person("AB12345", r1);
    addTime(p1, 500, 38000, FIRST_DAY, r1, 0, "42");
    addTime(p1, 500, 38000, FIRST_DAY, r1, 0, "42");
    // Removing a double is an update that sets sstDeleted, so the connection is lost at the first
    // one removed.
    loseConnectionAt("UPDATE", "tblseasontimes", "NEW.sstDeleted = 1");
    int err = 0;
    EXPECT_TRUE(times->checkForDoubleSeasonTimes(err, true));
    EXPECT_EQ(err, 5);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstDeleted = 0"), "2");
}

TEST_F(SeasonTimesChecksTest, TheArchiveKeepsTheSeasonAndTheFastestEarlierTime)
{
    // Both roles run on emptied tables with newly created persons. The node starts at generation
    // 5, so that the reset to 0 can be seen.
    for (int role : {DBROLE_CENTRAL, DBROLE_ICERINK}) {
        owner->getDB()->dbRole = role;
        db.exec("DELETE FROM tblseasontimes");
        db.exec("DELETE FROM archiveseasontimes");
        db.exec("DELETE FROM tblnodes");
        db.exec("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodMaxGeneration) VALUES (" + r1 +
                ", 2006, 3, 5)");
        std::string p1 = person("AB12345", r1);
        std::string p2 = person("CD00001", r1);
        auto softDeleted = [&](const std::string& who, int distance, int ms, int date) {
            std::string t = addTime(who, distance, ms, date, r1);
            int e = -1;
            EXPECT_FALSE(times->deleteRecord(t.data(), e, TOVO_DELETE_SOFT));
            return t;
        };
        // Faster than all the others but soft-deleted, so it must not count as the fastest time;
        // if it did, old1 would go as well.
        std::string cur2 = softDeleted(p1, 500, 34000, FIRST_DAY + 1);     // this season: stays
        softDeleted(p1, 500, 35000, LAST_SEASON);                          // earlier: goes, no copy
        std::string old1 = addTime(p1, 500, 36000, LAST_SEASON, r1);       // the fastest live: stays
        std::string old2 = addTime(p1, 500, 37000, LAST_SEASON - 10, r1);  // slower, earlier: goes
        std::string cur1 = addTime(p1, 500, 38000, FIRST_DAY, r1);         // this season: stays
        std::string best = addTime(p2, 1000, 80000, FIRST_DAY, r1);
        std::string older = addTime(p2, 1000, 81000, LAST_SEASON, r1);
        addTime("0", 1000, 81000, LAST_SEASON, r1);                        // no person
        // The times so far have gone out; a rink keeps its unsent ones of the season before
        // (they have still to reach the central office), not those of earlier seasons.
        db.exec("UPDATE tblseasontimes SET sstSyncGeneration = 1");
        // FIRST_DAY - 372 is 1 July of the year before, the first day of the previous season, and
        // the next row lies one below that border. This pair pins the border of what a rink keeps.
        std::string unsent = addTime(p2, 1000, 82000, FIRST_DAY - 372, r1);
        std::string unsentOlder = addTime(p2, 1000, 83000, FIRST_DAY - 373, r1);
        int err = -1, removed = -1, archivedCount = -1;
        EXPECT_FALSE(times->archiveOldSeasonTimes(err, removed, archivedCount)) << err;
        // Counted as they went: the soft-deleted one, the one without person and the slower
        // earlier ones, of which the central office keeps the live ones.
        EXPECT_EQ(removed, role == DBROLE_CENTRAL ? 6 : 5);
        EXPECT_EQ(archivedCount, role == DBROLE_CENTRAL ? 4 : 0);
        std::vector<std::string> left = {cur2, old1, cur1, best};
        if (role == DBROLE_ICERINK) left.push_back(unsent);
        // The expected IDs stand in the order in which the times were added, which is the order
        // the query sorts by.
        EXPECT_EQ(db.rows("SELECT sstID FROM tblseasontimes ORDER BY sstID"), left);
        std::vector<std::string> archived;
        if (role == DBROLE_CENTRAL) archived = {old2, older, unsent, unsentOlder};
        EXPECT_EQ(db.rows("SELECT sstID FROM archiveseasontimes ORDER BY sstID"), archived);
        EXPECT_EQ(db.scalar("SELECT nodMaxGeneration FROM tblnodes"), "0");
        // The test does not call rebuild(), so this row shows that the archive renews the index
        // itself. The personal best is old1 with 36000, not the soft-deleted 34000.
        EXPECT_EQ(db.scalar("SELECT sti_PB FROM tblseasontimes_index WHERE stiPersonID = " + p1), old1);
    }
}

// Works out the expected result with a plain loop over the rows, then lays the same data again,
// runs the real archive and compares all four tables. A change in the archive's rules must be made
// in this loop too.
TEST_F(SeasonTimesChecksTest, TheArchiveLeavesWhatTheOneRowAtATimeArchiveLeft)
{
    std::vector<std::string> people;
    for (const char* number : {"AB00001", "AB00002", "AB00003", "AB00004", "AB00005"}) people.push_back(person(number, r1));
    // Times of every kind: live and soft-deleted, sent and unsent, of this season, earlier and
    // later, equal times, and rows without person, distance or time.
    auto lay = [&] {
        db.exec("DELETE FROM tblseasontimes");
        db.exec("DELETE FROM archiveseasontimes");
        db.exec("DELETE FROM tblseasontimes_index");
        db.exec("DELETE FROM tblnodes");
        db.exec("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodMaxGeneration) VALUES (" + r1 + ", 2006, 3, 5)");
        std::string rows;
        const int dates[] = {FIRST_DAY, LAST_SEASON, LAST_SEASON - 400, LAST_DAY, NEXT_SEASON, FIRST_DAY + 371};
        // The remainders spread the kinds of rows in a fixed way, so both layings are identical,
        // IDs included. Row 7, for example, gets ID 7007, the third person, 1000 m, LAST_SEASON,
        // 30000 + 533 milliseconds, is live and has generation 1. Row 0 lacks person, distance and
        // time at once.
        for (int i = 0; i < 240; ++i) {
            std::string who = i % 37 == 0 ? "0" : people[size_t(i) % people.size()];
            int distance = i % 41 == 0 ? 0 : (i % 3 + 1) * 500;
            int ms = i % 43 == 0 ? 0 : 30000 + i * 7919 % 900;
            rows += std::string(rows.empty() ? "" : ",") + "(" + std::to_string(7000 + i) + "," + (i % 5 == 0 ? "1" : "0") +
                    "," + who + "," + std::to_string(dates[i % 6]) + "," + r1 + "," + std::to_string(distance) + "," +
                    std::to_string(ms) + "," + std::to_string(i / 6 % 2) + ")";
        }
        db.exec("INSERT INTO tblseasontimes (sstID, sstDeleted, sstPersonID, sstDate, sstIcerinkID, sstDistance, "
                "sstFinalTime, sstSyncGeneration) VALUES " + rows);
    };
    auto left = [&] {
        std::vector<std::string> all;
        for (const char* sql : {"SELECT * FROM tblseasontimes ORDER BY sstID", "SELECT * FROM archiveseasontimes ORDER BY sstID",
                                "SELECT * FROM tblseasontimes_index ORDER BY stiPersonID, stiDistance",
                                "SELECT * FROM tblnodes"})
            for (const std::string& row : db.rows(sql)) all.push_back(row);
        return all;
    };
    for (int role : {DBROLE_CENTRAL, DBROLE_ICERINK}) {
        SCOPED_TRACE(role);
        owner->getDB()->dbRole = role;
        // One row at a time, in person, distance and time order (equal times as stored): the
        // first live time of each person and distance stays, any other of another season goes.
        lay();
        std::vector<std::string> gone, archived;
        std::string current;
        // CONCAT_WS leaves out NULL values, which would shift the fields after them; lay() fills
        // all seven columns, so the positions hold. They are ID, person, distance, date, time,
        // deleted and generation, as f[0] to f[6].
        for (const std::string& row : db.rows("SELECT CONCAT_WS('|', sstID, sstPersonID, sstDistance, sstDate, "
                                              "sstFinalTime, sstDeleted, sstSyncGeneration) FROM tblseasontimes ORDER "
                                              "BY sstPersonID, sstDistance, sstFinalTime, sstID")) {
            std::vector<std::string> f;
            // At the last field bar is npos, and substr then takes all that is left of the row
            // before the loop ends.
            for (size_t from = 0, bar;; from = bar + 1) {
                bar = row.find('|', from);
                f.push_back(row.substr(from, bar - from));
                if (bar == std::string::npos) break;
            }
            const bool live = f[5] == "0";
            const int date = std::stoi(f[3]);
            // Comes first, so that an incomplete row can neither be kept as the fastest of its
            // group nor be copied to the archive.
            if (f[1] == "0" || f[2] == "0" || f[4] == "0") {
                gone.push_back(f[0]);
            } else if (live && f[1] + "/" + f[2] != current) {
                // Rows arrive fastest first within a person and distance, so the first live one is
                // the time to keep, whatever its season. Soft-deleted rows leave current alone and
                // cannot take that place.
                current = f[1] + "/" + f[2];
            } else if (role == DBROLE_ICERINK && f[6] == "0" && date >= FIRST_DAY - 372 && date < FIRST_DAY) {
                // unsent, of the season before: stays at a rink
            } else if (date < FIRST_DAY || date > FIRST_DAY + 371) {
                if (live && role == DBROLE_CENTRAL) archived.push_back(f[0]);
                gone.push_back(f[0]);
            }
        }
        auto joined = [](const std::vector<std::string>& ids) {
            std::string text;
            for (const std::string& id : ids) text += (text.empty() ? "" : ",") + id;
            return text;
        };
        // At a rink nothing is archived, and an empty IN () is not valid SQL. The copy has to come
        // before the delete, since it reads the same rows.
        if (!archived.empty())
            db.exec("INSERT INTO archiveseasontimes SELECT * FROM tblseasontimes WHERE sstID IN (" + joined(archived) + ")");
        db.exec("DELETE FROM tblseasontimes WHERE sstID IN (" + joined(gone) + ")");
        db.exec("UPDATE tblnodes SET nodMaxGeneration = 0");
        rebuild();
        const std::vector<std::string> expected = left();
        // Guards against a data set in which hardly anything goes, where the comparison would
        // prove little.
        ASSERT_GT(gone.size(), 20u);

        lay();
        int err = -1;
        EXPECT_FALSE(times->archiveOldSeasonTimes(err)) << err;
        EXPECT_EQ(err, 0);
        EXPECT_EQ(left(), expected);
    }
}

TEST_F(SeasonTimesChecksTest, AnArchiveThatFailsPartWayChangesNothing)
{
    std::string p1 = person("AB12345", r1);
    addTime(p1, 500, 36000, LAST_SEASON, r1);
    // Slower than the other time of the same earlier season, so this is the row that the archive
    // tries to move.
    addTime(p1, 500, 37000, LAST_SEASON - 10, r1);
    rebuild();
    const std::vector<std::string> before = db.rows("SELECT * FROM tblseasontimes ORDER BY sstID");
    // The archive table is gone, so the copy after the first delete is refused.
    db.exec("RENAME TABLE archiveseasontimes TO archive_away");
    int err = -1, removed = -1, archived = -1;
    EXPECT_TRUE(times->archiveOldSeasonTimes(err, removed, archived));
    db.exec("RENAME TABLE archive_away TO archiveseasontimes");
    EXPECT_EQ(err, 5);
    // The counters start at -1 and must come back as 0: a delete that was rolled back is not
    // reported as removed.
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(archived, 0);
    EXPECT_EQ(db.rows("SELECT * FROM tblseasontimes ORDER BY sstID"), before);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblseasontimes_index"), "1");
}

} // namespace
