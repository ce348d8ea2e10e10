// The person import from a member-administration file: the fixture members.csv (CRLF and LF
// lines, Windows-1252 names, 20 to 24 fields, quoted commas, unknown club, area, rink and
// country, a provisional person, ages at the borders, a last line without line end) against
// an ice-rink installation on the test server in season 2051; numbers beyond their fields,
// and a server that goes away part-way.
#include "ExchangeTestSupport.h"

#include "db/MySQLclient.h"
#include "db/TovoClientSession.h"
#include "files/TovoPersonImport.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

using namespace exchangetest;

namespace {

class TovoPersonImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tovotest::TestDatabase& db = node.db;
        db.exec("INSERT INTO tblcountries (cntID, cntCountryCode) VALUES (37, 'NED')");
        db.exec("INSERT INTO tblareas (areID, areAreaCode, areAreaNr) VALUES (11, 'FR', 3)");
        tovotest::TestData(db).add(tovotest::ClubRow(31).number(101).code("IJV"));
        tovotest::TestData(db).add(tovotest::RinkRow(500).code("HV").country(37));
        db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcAgeFrom, lbcAgeTill) VALUES "
                "(41, 'JF', 0, 0, 18), (42, 'SF', 0, 19, 200), (43, 'JM', 1, 0, 18), (44, 'SM', 1, 19, 200)");
        for (const char* number : {"AB00099", "AB00098", "AB00096", "AB00095"}) existing(number);
        db.exec("UPDATE tblpersons SET prsDeleted = 1 WHERE prsNatRefNr = 'AB00096'");
        // Season 2051: the ages 150 and 151 are birth years the date reader takes (1900 on).
        node.control->getDB()->season = 2051;
    }

    // A person as an earlier import left it: the same as the fixture's line but for the field
    // the line then changes.
    void existing(const char* number)
    {
        PersonDataRec rec{};
        std::strcpy(rec.prsNatRefNr, number);
        std::strcpy(rec.prsFirstName, "Jan");
        std::strcpy(rec.prsLastName, "Visser");
        std::strcpy(rec.prsAddress, "Old 1");
        std::strcpy(rec.prsCountryID, "37");
        std::strcpy(rec.prsNationalityID, "37");
        rec.prsDateOfBirth = 1995 * 372 + 3 * 31 + 11;
        rec.prsGender = true;
        rec.prsSeasonCode = 126;
        char handle[80] = {};
        int err = -1;
        ASSERT_FALSE(node.control->person->createNewRecord(handle, &rec, 0, err)) << err;
    }

    // Runs the whole import of the fixture (or of the file); the summary counters come back as
    // text.
    std::string import(std::string file = std::string(TOVO_FIXTURES_DIR) + "/exchange/members.csv", int expected = 20)
    {
        int err = -1;
        ImportPersonsHandle* h = node.admin().ImportPersons_INIT(file.data(), err);
        EXPECT_NE(h, nullptr);
        EXPECT_EQ(err, 0);
        if (!h) return "";
        int lines = 0;
        while (node.admin().ImportPersons_RUN(h)) ++lines;
        EXPECT_EQ(lines, expected);
        std::string counters = std::to_string(h->added) + " added, " + std::to_string(h->edited) + " edited, " +
                               std::to_string(h->updated) + " updated, " + std::to_string(h->invalid) + " invalid, " +
                               std::to_string(h->skipped) + " skipped.";
        EXPECT_FALSE(node.admin().ImportPersons_DONE(h, err)) << err;
        return counters;
    }

    // A member line of Jan Visser (area 3, rink HV, the Netherlands) with the fields that the
    // cases change.
    static std::string memberLine(const std::string& number, const std::string& seasonCode, const std::string& club = "-1",
                                  const std::string& area = "3", const std::string& id = "")
    {
        return "L1," + club + ",,Visser,Jan,Old 1,,,,,,,19950412,M," + area + "," + number + ",HV,NED,NED," +
               seasonCode + ",xA,," + id + "\n";
    }

    std::string column(const std::string& column, const std::string& number)
    {
        return node.db.scalar("SELECT " + column + " FROM tblpersons WHERE prsNatRefNr = '" + number + "'");
    }

    tovotest::TempRoot root;
    Node node{"personimport", root.path(), DBROLE_ICERINK, RINK_NODE, 500};
};

} // namespace

TEST_F(TovoPersonImportTest, MemberFileGivesTheCountersTheLogAndTheRows)
{
    EXPECT_EQ(import(), "7 added, 2 edited, 1 updated, 8 invalid, 1 skipped.");
    std::string log = tovotest::readFile(root.path() + "/logs/ImportPersons.log");
    for (const char* line : {
             "line 4: WRONG NUMBER OF FIELDS (20), EPXECTED 23\n",
             "line 5: WRONG NUMBER OF FIELDS (24), EPXECTED 23\n",
             "line 6: NON-EXISTING CLUB (999) for (AB00005:Visser,Jan,19950412)\n",
             "line 7: NON-EXISTING AREANR. (9) for (AB00006:Visser,Jan,19950412)\n",
             "line 8: NON-EXISTING ICERINK (XX) for (AB00007:Visser,Jan,19950412)\n",
             "line 9: NON-EXISTING COUNTRY (ZZZ) for (AB00008:Visser,Jan,19950412)\n",
             "line 11: INVALID AGE (1 years, born on 20490701) for (AB00011:Visser,Jan,20490701)\n",
             "line 14: INVALID AGE (151 years, born on 19000630) for (AB00014:Visser,Jan,19000630)\n",
             "line 17: NATIONAL REF. NR (AB00096:Visser,Jan,19950412) BLOCKED AS DELETED, SKIPPING\n",
             "line 18: WARNING: Difference in Gender (found 'F', not modified). for (AB00095:Visser,Jan,19950412)\n",
             "IMPORT COMPLETED.\nresults: 7 added, 2 edited, 1 updated, 8 invalid, 1 skipped.\nfound 8 invalid records.",
         })
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // The header line is passed over: no remark, counted apart.
    EXPECT_EQ(log.find("line 1:"), std::string::npos) << log;
    EXPECT_EQ(log.find("line 12:"), std::string::npos);   // age 2 passes
    EXPECT_EQ(log.find("line 13:"), std::string::npos);   // age 150 passes

    // Windows-1252 bytes as they stand; the CR of a CRLF line is no part of the last field.
    EXPECT_EQ(column("prsLastName", "AB00001"), "B\xebrg");
    EXPECT_EQ(column("prsFirstName", "AB00001"), "Ren\xe9" "e");
    EXPECT_EQ(column("prsDisciplines", "AB00001"), "LMS");
    EXPECT_EQ(column("prsGender", "AB00001"), "0");
    EXPECT_EQ(column("prsLBCategoryID", "AB00001"), "42");
    EXPECT_EQ(column("prsInitials", "AB00001"), "R.");
    EXPECT_EQ(column("prsLastName", "AB00002"), "Jong, de");
    EXPECT_EQ(column("prsDisplayName", "AB00002"), "PIETJE");
    EXPECT_EQ(column("prsDisciplines", "AB00002"), "S");
    EXPECT_EQ(column("prsLastName", "AB00020"), "Smit");
    EXPECT_EQ(column("prsIceRinkID", "ZZ90001"), "500");   // a provisional person: the own rink
    EXPECT_EQ(column("prsClubID", "AB00012"), "31");
    EXPECT_EQ(column("prsAreaID", "AB00013"), "11");
    EXPECT_EQ(column("prsID", "AB00021"), "12345678");     // the last line, without line end
    EXPECT_EQ(column("prsSeasonCode", "AB00098"), "127");
    EXPECT_EQ(column("prsGender", "AB00095"), "1");
    EXPECT_EQ(column("prsCity", "AB00095"), "Sneek");
    EXPECT_EQ(column("COUNT(*)", "AB00005"), "0");         // refused lines store nothing
    EXPECT_EQ(node.db.scalar("SELECT COUNT(*) FROM tblpersons"), "11");
    EXPECT_NE(tovotest::readFile(root.path() + "/logs/TovoCore.log").find("    7 added, 2 edited, 1 updated, 8 invalid, 1 skipped."),
              std::string::npos);

    // The same file again changes nobody.
    EXPECT_EQ(import(), "0 added, 0 edited, 0 updated, 8 invalid, 1 skipped.");
    EXPECT_EQ(node.db.scalar("SELECT COUNT(*) FROM tblpersons"), "11");
}

// The header line the person export writes (and member files begin with) names no person: it
// is passed over, whatever the letter case, and no line is refused for it.
TEST_F(TovoPersonImportTest, TheHeaderLineIsPassedOverAndRefusesNothing)
{
    std::string exported = root.path() + "/zx.txt";
    int err = -1;
    ASSERT_FALSE(node.control->person->exportPersons(exported.data(), ASCIIEXPORT_ZX, err)) << err;
    std::string header = tovotest::readFile(exported);
    ASSERT_EQ(header.rfind("LICENCENR,", 0), 0u) << header;
    std::string lower = header;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string file = root.path() + "/withheader.csv";
    tovotest::writeFile(file, header + memberLine("AB01001", "127") + lower);
    ImportPersonsHandle* h = node.admin().ImportPersons_INIT(file.data(), err);
    ASSERT_NE(h, nullptr);
    std::vector<std::string> remarks;
    while (node.admin().ImportPersons_RUN(h))
        if (h->message[0]) remarks.push_back(h->message);
    EXPECT_EQ(remarks, std::vector<std::string>{});
    EXPECT_EQ(h->lineNr, 3);
    EXPECT_EQ(h->headers, 2);
    EXPECT_EQ(h->added, 1);
    EXPECT_EQ(h->invalid, 0);
    EXPECT_FALSE(node.admin().ImportPersons_DONE(h, err)) << err;
    EXPECT_EQ(column("prsLastName", "AB01001"), "Visser");
}

TEST_F(TovoPersonImportTest, ALineThatCannotBeStoredCountsAsInvalid)
{
    // A trigger that refuses every new person stands for a store the server refuses.
    node.db.exec("CREATE TRIGGER refuse BEFORE INSERT ON tblpersons FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    EXPECT_EQ(import(), "0 added, 2 edited, 1 updated, 15 invalid, 1 skipped.");
    EXPECT_NE(tovotest::readFile(root.path() + "/logs/ImportPersons.log").find("line 2: CANNOT STORE PERSON ("),
              std::string::npos);
}

TEST_F(TovoPersonImportTest, AnImportCutOffBeforeItsEndStoresNothing)
{
    std::string file = std::string(TOVO_FIXTURES_DIR) + "/exchange/members.csv";
    int err = -1;
    {
        ImportPersonsHandle* h = node.admin().ImportPersons_INIT(file.data(), err);
        ASSERT_NE(h, nullptr);
        // Each step's outcome is in the handle's counts.
        for (int i = 0; i < 5; ++i) static_cast<void>(node.admin().ImportPersons_RUN(h));
        EXPECT_EQ(h->added, 2);
        // The program ends without done: its transaction goes with the session.
        delete h;
        node.control->stopClientSession();
    }
    EXPECT_EQ(node.db.scalar("SELECT COUNT(*) FROM tblpersons"), "4");
    // A file that is not there, and a folder: no handle, err 14.
    char missing[] = "/nowhere/members.csv";
    EXPECT_EQ(node.admin().ImportPersons_INIT(missing, err), nullptr);
    EXPECT_EQ(err, 14);
    std::string folder = root.path() + "/batch";
    EXPECT_EQ(node.admin().ImportPersons_INIT(folder.data(), err), nullptr);
    EXPECT_EQ(err, 14);
    EXPECT_FALSE(node.admin().ImportPersons_DONE(nullptr, err));
    EXPECT_EQ(err, 0);
}

TEST(TovoPersonImportFields, SplitIntoFieldsAndDisciplines)
{
    struct Case {
        const char* line;
        int count;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,b,c\n", 3, {"a", "b", "c"}},
        {"a,b,c", 3, {"a", "b", "c"}},                 // last line without line end
        {"a,b,c\r\n", 3, {"a", "b", "c"}},             // CR LF
        {" a,\"x, y\",z\n", 3, {"a", "x, y", "z"}},    // leading blank, quoted comma
        {"\"Smit\"junk,b\n", 2, {"Smit", "b"}},        // cut at the closing quote
        {"\"say \"\"hi\"\"\",b\n", 2, {"say \"\"hi\"\"", "b"}},
        {",,\n", 3, {"", "", ""}},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        char* fields[TOVO_ZELK_MAX_FIELDS] = {};
        int count = -1;
        TovoAdminProcessControl::splitIntoFields(line.data(), fields, count);
        ASSERT_EQ(count, c.count) << c.line;
        for (size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(fields[i], c.fields[i]) << c.line;
    }
    // More fields than the table holds: counted, not stored.
    std::string many(150, ',');
    char* fields[TOVO_ZELK_MAX_FIELDS] = {};
    int count = 0;
    TovoAdminProcessControl::splitIntoFields(many.data(), fields, count);
    EXPECT_EQ(count, 151);

    struct Marker {
        const char* marker;
        const char* disciplines;
    } markers[] = {{"xA", "LMS"}, {"xB", "MS"}, {"xC", "LS"}, {"xD", "LM"}, {"xL", "L"},
                   {"xM", "M"},   {"xS", "S"},  {"x", ""},    {"xZ", ""},   {"", ""}};
    for (const Marker& m : markers) {
        char out[4] = "???";
        EXPECT_STREQ(TovoAdminProcessControl::convertFrom_WRDN_oormerk(out, m.marker), m.disciplines) << m.marker;
    }
}

TEST_F(TovoPersonImportTest, RenewalsAfterTheYearlyCleanUpMakeThePersonsActiveAgain)
{
    // Season 2051: the persons of season code 126 lapse at the yearly clean-up; another was
    // deleted by hand last season. A time of the first keeps its index row.
    auto handle = [&](const char* number) { return column("prsID", number); };
    node.db.exec("UPDATE tblpersons SET prsSeasonCode = 150 WHERE prsNatRefNr = 'AB00096'");
    node.db.exec("INSERT INTO tblseasontimes (sstID, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime) "
                 "VALUES (901, " + handle("AB00099") + ", " + std::to_string(2051 * 372 + 200) + ", 500, 500, 40000)");
    int err = -1;
    ASSERT_FALSE(node.control->seasonTimes->createIndex(err, nullptr, nullptr, 0)) << err;
    ASSERT_FALSE(node.control->person->deleteOldPersons(err));
    ASSERT_EQ(err, 0);
    EXPECT_EQ(node.db.rows("SELECT CONCAT(prsNatRefNr, '/', prsDeleted) FROM tblpersons ORDER BY prsNatRefNr"),
              (std::vector<std::string>{"AB00095/2", "AB00096/1", "AB00098/2", "AB00099/2"}));
    EXPECT_EQ(node.db.scalar("SELECT COUNT(*) FROM tblseasontimes_index"), "0");

    // The new member file: two renewals (one by its person id), a line of a person who did not
    // renew (the old season code), and one of the person deleted by hand.
    std::string file = root.path() + "/renewals.csv";
    auto line = [](const std::string& number, int code, const std::string& id = "") {
        return "L1,-1,,Visser,Jan,Old 1,,,,,,,19950412,M,3," + number + ",HV,NED,NED," + std::to_string(code) +
               ",xA,," + id + "\n";
    };
    tovotest::writeFile(file, line("AB00099", 151) + line("AB00098", 126) + line("AB00096", 151) +
                                  line("AB00095", 151, "p" + handle("AB00095")));
    EXPECT_EQ(import(file, 4), "0 added, 0 edited, 2 updated, 0 invalid, 2 skipped.");
    EXPECT_EQ(node.db.rows("SELECT CONCAT(prsNatRefNr, '/', prsDeleted, '/', prsSeasonCode) FROM tblpersons ORDER BY "
                           "prsNatRefNr"),
              (std::vector<std::string>{"AB00095/0/151", "AB00096/1/150", "AB00098/2/126", "AB00099/0/151"}));
    // The renewed skater's time counts again.
    EXPECT_EQ(node.db.scalar("SELECT sti_PBtime FROM tblseasontimes_index WHERE stiPersonID = " + handle("AB00099")),
              "40000");
    std::string log = tovotest::readFile(root.path() + "/logs/ImportPersons.log");
    EXPECT_NE(log.find("line 2: NATIONAL REF. NR (AB00098:Visser,Jan,19950412) BLOCKED AS DELETED, SKIPPING"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("line 3: NATIONAL REF. NR (AB00096:Visser,Jan,19950412) BLOCKED AS DELETED, SKIPPING"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("results: 0 added, 0 edited, 2 updated, 0 invalid, 2 skipped."), std::string::npos) << log;
}

TEST_F(TovoPersonImportTest, ANumberBeyondItsFieldRefusesTheLineInsteadOfWrapping)
{
    // Each refused number, cut to 32 bits as an int would take it, names a value that passes:
    // season code 127, club 101 (IJV) and area 3 (FR).
    const struct {
        const char* number;
        std::string line;
        const char* remark;   // "" for a line that is taken
    } cases[] = {
        {"AB00001", memberLine("AB00001", "99999999999999999999"), "NUMBER OUT OF RANGE (SEASONCODE 99999999999999999999)"},
        {"AB00002", memberLine("AB00002", "-2147483649"), "NUMBER OUT OF RANGE (SEASONCODE -2147483649)"},
        // Below int by more than a digit: taken once as the lowest int.
        {"AB00007", memberLine("AB00007", "-21474836480"), "NUMBER OUT OF RANGE (SEASONCODE -21474836480)"},
        {"AB00008", memberLine("AB00008", "-2147483648000"), "NUMBER OUT OF RANGE (SEASONCODE -2147483648000)"},
        {"AB00009", memberLine("AB00009", "-99999999999999999999"), "NUMBER OUT OF RANGE (SEASONCODE -99999999999999999999)"},
        {"AB00010", memberLine("AB00010", "2147483648"), "NUMBER OUT OF RANGE (SEASONCODE 2147483648)"},
        {"AB00011", memberLine("AB00011", "127", "-21474836480"), "NUMBER OUT OF RANGE (CLUBNR -21474836480)"},
        {"AB00012", memberLine("AB00012", "127", "-1", "-2147483648000"), "NUMBER OUT OF RANGE (AREANR -2147483648000)"},
        {"AB00099", memberLine("AB00099", "4294967423"), "NUMBER OUT OF RANGE (SEASONCODE 4294967423)"},
        {"AB00005", memberLine("AB00005", "127", "4294967397"), "NUMBER OUT OF RANGE (CLUBNR 4294967397)"},
        {"AB00006", memberLine("AB00006", "127", "-1", "4294967299"), "NUMBER OUT OF RANGE (AREANR 4294967299)"},
        // A person blocked as deleted: the line is refused all the same.
        {"AB00096", memberLine("AB00096", "4294967423"), "NUMBER OUT OF RANGE (SEASONCODE 4294967423)"},
        {"AB00003", memberLine("AB00003", "2147483647"), ""},
        {"AB00004", memberLine("AB00004", "-2147483648", "101"), ""},
    };
    std::string text;
    for (const auto& c : cases) text += c.line;
    std::string file = root.path() + "/ranges.csv";
    tovotest::writeFile(file, text);
    EXPECT_EQ(import(file, 14), "2 added, 0 edited, 0 updated, 12 invalid, 0 skipped.");

    std::string log = tovotest::readFile(root.path() + "/logs/ImportPersons.log");
    int lineNr = 0;
    for (const auto& c : cases) {
        std::string remark = "line " + std::to_string(++lineNr) + ": ";
        if (c.remark[0])
            EXPECT_NE(log.find(remark + c.remark + " for (" + c.number + ":Visser,Jan,19950412)\n"), std::string::npos)
                << remark << c.remark << "\n" << log;
        else
            EXPECT_EQ(log.find(remark), std::string::npos) << log;
    }
    EXPECT_NE(log.find("found 12 invalid records."), std::string::npos) << log;
    EXPECT_EQ(node.db.rows("SELECT CONCAT(prsNatRefNr, '/', prsSeasonCode, '/', prsClubID) FROM tblpersons WHERE "
                           "prsNatRefNr BETWEEN 'AB00001' AND 'AB00012' OR prsNatRefNr = 'AB00099' ORDER BY prsNatRefNr"),
              (std::vector<std::string>{"AB00003/2147483647/0", "AB00004/-2147483648/31", "AB00099/126/0"}));
}

TEST_F(TovoPersonImportTest, AServerThatGoesAwayEndsTheImportWithOneLineAndNothingStored)
{
    // Three lines, then a block of many (its first line names the first person again).
    std::string text = memberLine("AB01001", "127") + memberLine("AB01002", "127") + memberLine("AB01003", "127");
    text += memberLine("AB01001", "128");
    for (int i = 0; i < 300; ++i) text += memberLine("AB0" + std::to_string(2000 + i), "127");
    std::string file = root.path() + "/many.csv";
    tovotest::writeFile(file, text);

    int err = -1;
    ImportPersonsHandle* h = node.admin().ImportPersons_INIT(file.data(), err);
    ASSERT_NE(h, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(node.admin().ImportPersons_RUN(h));
    EXPECT_EQ(h->added, 3);
    const std::string logPath = root.path() + "/logs/TovoCore.log";
    const size_t before = tovotest::readFile(logPath).size();
    node.db.exec("KILL " + std::string(node.control->clientSession->command()->executeScalar("SELECT CONNECTION_ID()")));

    // The next block finds the server gone: no line more.
    EXPECT_FALSE(node.admin().ImportPersons_RUN(h));
    EXPECT_FALSE(node.admin().ImportPersons_RUN(h));
    // Done says that nothing was kept.
    EXPECT_TRUE(node.admin().ImportPersons_DONE(h, err));
    EXPECT_NE(err, 0);
    const std::string after = tovotest::readFile(logPath).substr(before);
    EXPECT_NE(after.find("    IMPORT FAILED (connection to the database server lost after line 3), nothing stored: "
                         "3 added, 0 edited, 0 updated, 0 invalid, 0 skipped.\n"),
              std::string::npos)
        << after;
    // The statement that found the server gone says so (with the statement), the import once.
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 3) << after;
    EXPECT_EQ(after.find("Server has gone away"), after.rfind("Server has gone away")) << after;
    const std::string importLog = tovotest::readFile(root.path() + "/logs/ImportPersons.log");
    EXPECT_EQ(importLog.find("line 4:"), std::string::npos) << importLog;
    EXPECT_NE(importLog.find("IMPORT FAILED (connection to the database server lost after line 3), nothing stored.\n"),
              std::string::npos)
        << importLog;

    // The server undid the import with its connection.
    EXPECT_EQ(node.db.scalar("SELECT COUNT(*) FROM tblpersons"), "4");
}
