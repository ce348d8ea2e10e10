// The installation step gives an installation its identity, on a new installation and on one
// in place: role (central, ice rink, none), node, season, and the home rink by its code once
// the rinks are in the database. It runs as the program it is, on a database of the test
// server, and the desktop's session start then reports the identity as set.
#include "db/TovoAccountSettings.h"
#include "db/TovoSessionControl.h"
#include "platform/Process.h"
#include "support/TestData.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

using tovotest::readFile;

namespace {

unsigned modeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

class TovoInstallRoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The step makes the database itself.
        db.exec("DROP DATABASE " + db.name());
        tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
    }
    // Runs the step with args; out gets what it printed.
    int install(const std::vector<std::string>& args, std::string& out)
    {
        int code = tovotest::runInstall(root.path(), args, out);
        EXPECT_NE(code, -1);
        mysql_select_db(db.raw(), db.name().c_str());   // the database the step made
        return code;
    }
    static std::string lastLine(const std::string& out)
    {
        size_t end = out.find_last_not_of('\n');
        size_t start = out.rfind('\n', end);
        return out.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
    }
    std::string kernel()
    {
        auto rows = db.rows("SELECT krnYear, krnUser, krnIcerink, krnIcerinkID FROM tblkernel");
        return rows.size() == 1 ? rows[0] : std::string();
    }
    // The rink THF (4711) and its node record arrive, as the first import from the central
    // office brings them: node nodeNr of season 2026, ZZ90000 to ZZ90999.
    void rinkArrives(int nodeNr)
    {
        tovotest::TestData(db).add(tovotest::RinkRow(4711).code("THF").country(52));
        db.exec("DELETE FROM tblnodes");
        db.exec("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodMaxGeneration, nodZZmin, nodZZmax) VALUES "
                "(4711, 2026, " + std::to_string(nodeNr) + ", 0, 90000, 90999)");
    }
    std::string provisional()
    {
        return db.scalar("SELECT GROUP_CONCAT(cfgValue ORDER BY cfgKey DESC) FROM tblconfig WHERE cfgKey IN ('minZZ', "
                         "'maxZZ')");
    }
    // The installation record of a desktop login.
    TovoInstanceInfoStruct loggedIn()
    {
        TovoSessionControl desk(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
        bool rights[256];
        int err = -1;
        EXPECT_FALSE(desk.startClientSession(err, "admin", "admin", rights))
            << err << "\n" << readFile(root.path() + "/logs/TovoCore.log");
        TovoInstanceInfoStruct info = *desk.getDB();
        desk.stopClientSession();
        return info;
    }

    tovotest::TempRoot root;
    tovotest::TestDatabase db{"installrole"};
};

} // namespace

TEST_F(TovoInstallRoleTest, MakesAnInstallationOfEachRole)
{
    struct Case {
        std::vector<std::string> args;
        int role, node, season;
    } cases[] = {
        {{"--node", "5", "--season", "2025"}, 2, 5, 2025},
        {{"--role", "icerink", "--node", "12", "--season", "2026"}, 1, 12, 2026},
        {{"--role", "none", "--node", "7", "--season", "2024"}, 0, 7, 2024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        db.exec("DROP DATABASE IF EXISTS " + db.name());
        std::string out;
        ASSERT_EQ(install(c.args, out), 0) << out;
        EXPECT_EQ(lastLine(out), "installation ready: log in as admin (password admin) and change the password "
                                 "after the first login")
            << out;
        TovoInstanceInfoStruct info = loggedIn();
        EXPECT_EQ(info.dbRole, c.role);
        EXPECT_EQ(info.nodeNr, c.node);
        EXPECT_EQ(info.season, c.season);
        EXPECT_STREQ(info.ownIcerinkID, "");

        // Again: found in place, nothing changed.
        const std::string before = kernel();
        ASSERT_EQ(install({}, out), 0) << out;
        EXPECT_EQ(lastLine(out), "installation in place");
        EXPECT_EQ(kernel(), before);
    }
}

TEST_F(TovoInstallRoleTest, AnIceRinkGetsItsHomeRinkOnceTheRinksArrive)
{
    std::string out;
    ASSERT_EQ(install({"--role", "icerink", "--node", "12", "--season", "2026"}, out), 0) << out;
    const std::string made = kernel();

    // Before the first import the rink is not there: refused, the identity kept.
    EXPECT_EQ(install({"--rink", "THF"}, out), 1);
    EXPECT_NE(out.find("no ice rink with the code THF"), std::string::npos) << out;
    EXPECT_EQ(kernel(), made);

    // The rinks and their nodes arrive with the first import from the central office; the
    // rink's provisional numbers are its node's from then on.
    rinkArrives(12);
    ASSERT_EQ(install({"--rink", "THF"}, out), 0) << out;
    EXPECT_EQ(provisional(), "90000,90999");
    EXPECT_NE(out.find("kernel identity written (season 2026, node 12, role icerink, home rink THF)"),
              std::string::npos)
        << out;
    EXPECT_EQ(lastLine(out), "installation in place");
    TovoInstanceInfoStruct info = loggedIn();
    EXPECT_EQ(info.dbRole, 1);
    EXPECT_EQ(info.nodeNr, 12);
    EXPECT_EQ(info.season, 2026);
    EXPECT_STREQ(info.ownIcerinkID, "4711");
    EXPECT_STREQ(info.ownCountryID, "52");

    // A new season, the rest kept; a central database has no home rink.
    ASSERT_EQ(install({"--season", "2027"}, out), 0) << out;
    EXPECT_EQ(kernel(), "2027|1|12|4711");
    EXPECT_EQ(install({"--role", "central", "--rink", "THF"}, out), 1);
    EXPECT_NE(out.find("a central database has no home rink"), std::string::npos) << out;
    EXPECT_EQ(kernel(), "2027|1|12|4711");
}

// The rink's database is the node that the central office's node record of its rink names:
// given its home rink, or another number, it is held to the record, and a change of its role
// is said with the reason and the way back.
TEST_F(TovoInstallRoleTest, AnIceRinkWhoseNodeRecordNamesAnotherNodeIsToldItLosesItsRole)
{
    std::string out;
    ASSERT_EQ(install({"--role", "icerink", "--node", "12", "--season", "2026"}, out), 0) << out;
    // The central office's file brought the rink with a node record of no number.
    rinkArrives(0);
    ASSERT_EQ(install({"--rink", "THF"}, out), 0) << out;
    EXPECT_NE(out.find("node record of the home rink taken (node 0, provisional numbers ZZ90000 to ZZ90999)\n"
                       "warning: The central office's node record of ice rink THF names no node (node 0), not node 12 "
                       "of this installation: this database is no longer an ice-rink database (role none): it sends "
                       "no changes and closes no competitions. The way back: the central office registers node 12 "
                       "for THF on its node page (TOVO network, Edit nodes) and sends its FULL file again.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(loggedIn().dbRole, 0);

    // Another number than the record's: the other way back is named.
    db.exec("UPDATE tblnodes SET nodNr = 5");
    ASSERT_EQ(install({"--role", "icerink"}, out), 0) << out;
    EXPECT_NE(out.find("names node 5, not node 12 of this installation"), std::string::npos) << out;
    EXPECT_NE(out.find("or this installation becomes node 5 (TovoInstall --role icerink --node 5)."), std::string::npos)
        << out;
    EXPECT_EQ(loggedIn().dbRole, 0);

    // The central office registered the rink's node with its number: the rink keeps its role.
    db.exec("UPDATE tblnodes SET nodNr = 12");
    ASSERT_EQ(install({"--role", "icerink"}, out), 0) << out;
    EXPECT_NE(out.find("node record of the home rink taken (node 12, provisional numbers ZZ90000 to ZZ90999)"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("warning"), std::string::npos) << out;
    EXPECT_EQ(kernel(), "2026|1|12|4711");
}

// A central installation made an ice rink in place gives its provisional numbers up: the
// rink's are those of its node, which its home rink brings.
TEST_F(TovoInstallRoleTest, ACentralInstallationMadeAnIceRinkTakesTheNumbersOfItsNode)
{
    std::string out;
    ASSERT_EQ(install({"--season", "2026"}, out), 0) << out;
    ASSERT_EQ(install({"--role", "icerink", "--node", "12"}, out), 0) << out;
    EXPECT_NE(out.find("provisional numbers ZZ92000 to ZZ99999 of the central installation given up"),
              std::string::npos)
        << out;
    rinkArrives(12);
    ASSERT_EQ(install({"--rink", "THF"}, out), 0) << out;
    EXPECT_EQ(provisional(), "90000,90999");
    EXPECT_EQ(kernel(), "2026|1|12|4711");
}

TEST_F(TovoInstallRoleTest, NamesTheHomeCountryByItsCodeBeforeOrAfterTheCountriesArrive)
{
    std::string out;
    ASSERT_EQ(install({"--country", "NOR"}, out), 0) << out;
    EXPECT_NE(out.find("home country NOR set (not among the countries yet"), std::string::npos) << out;
    EXPECT_EQ(db.scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'HomeCountry'"), "NOR");
    // Without it the fixed handle stands in for the home country.
    EXPECT_STREQ(loggedIn().ownCountryID, "37");

    // Entered later (on the country page, under a handle of its own): the central
    // installation's own country.
    db.exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntName1) VALUES (5123, 'NOR', 'Norge')");
    EXPECT_STREQ(loggedIn().ownCountryID, "5123");
    ASSERT_EQ(install({}, out), 0) << out;
    EXPECT_NE(out.find("home country NOR in place"), std::string::npos) << out;
    ASSERT_EQ(install({"--country", "NED"}, out), 0) << out;
    EXPECT_NE(out.find("home country NED set (not among"), std::string::npos) << out;
    EXPECT_EQ(install({"--country", "NORW"}, out), 2);
    EXPECT_NE(out.find("usage: TovoInstall"), std::string::npos);
    EXPECT_EQ(db.scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'HomeCountry'"), "NED");
}

TEST_F(TovoInstallRoleTest, ItsSettingsAndLogsAreTheInstallingUsersAlone)
{
    const std::string ini = root.path() + "/bin/TovoCore.ini";
    const std::string oldLog = root.path() + "/logs/TovoCore.log";
    const std::string oldFile = root.path() + "/transfer/out/toALL.tovo";
    tovotest::writeFile(oldLog, "from before\n");
    tovotest::writeFile(oldFile, "from before\n");
    ::chmod(ini.c_str(), 0644);
    ::chmod(oldLog.c_str(), 0644);
    ::chmod(oldFile.c_str(), 0644);
    for (const char* folder : {"/transfer/in", "/transfer/out"}) ::chmod((root.path() + folder).c_str(), 0755);
    std::string out;
    ASSERT_EQ(install({}, out), 0) << out;
    EXPECT_EQ(modeOf(ini), 0600u);
    for (const char* folder : {"/logs", "/transfer/in", "/transfer/out"})
        EXPECT_EQ(modeOf(root.path() + folder), 0700u) << folder;
    EXPECT_EQ(modeOf(oldLog), 0600u);
    EXPECT_EQ(modeOf(oldFile), 0600u);
}

TEST(TovoInstallAccounts, TheAccountsSectionReadsBackAsItsDefaults)
{
    tovotest::TempRoot root;
    const std::string path = root.path() + "/bin/TovoCore.ini";
    TovoAccountSettings defaults = TovoAccountSettings::read(path);   // no file: the defaults
    tovotest::writeFile(path, "[Connection]\nDatabase=x\n\n" + defaults.sectionText());
    TovoAccountSettings back = TovoAccountSettings::read(path);
    EXPECT_EQ(back.initialUser, TOVO_DEFAULT_INITIAL_USER);
    EXPECT_EQ(back.initialFullName, TOVO_DEFAULT_INITIAL_FULLNAME);
    EXPECT_EQ(back.initialPassword, TOVO_DEFAULT_INITIAL_PASSWORD);
    EXPECT_EQ(back.etlinkUser, TOVO_DEFAULT_ETLINK_USER);
    EXPECT_EQ(back.etlinkPassword, TOVO_DEFAULT_ETLINK_PASSWORD);
    EXPECT_TRUE(back.defaultInitialPassword());
}

TEST_F(TovoInstallRoleTest, SetsTheProvisionalNumbersInsideTheAllowedRange)
{
    auto range = [this] {
        return db.scalar("SELECT GROUP_CONCAT(cfgValue ORDER BY cfgKey DESC) FROM tblconfig WHERE cfgKey IN ('minZZ', 'maxZZ')");
    };
    auto centralNode = [this] {
        return db.scalar("SELECT CONCAT_WS(',', nodNr, nodZZmin, nodZZmax) FROM tblnodes WHERE nodIcerinkID = 0");
    };
    std::string out;
    ASSERT_EQ(install({"--node", "4", "--zz", "90000-90999"}, out), 0) << out;
    EXPECT_EQ(range(), "90000,90999");
    EXPECT_EQ(centralNode(), "4,90000,90999");

    // A central database made before it had a range (0 to 0, its node record missing) gets the
    // default; a range set by hand is kept, and the node record follows it.
    db.exec("UPDATE tblconfig SET cfgValue = '0' WHERE cfgKey IN ('minZZ', 'maxZZ')");
    db.exec("DELETE FROM tblnodes");
    ASSERT_EQ(install({}, out), 0) << out;
    EXPECT_NE(out.find("provisional numbers ZZ92000 to ZZ99999 set"), std::string::npos) << out;
    EXPECT_EQ(range(), "92000,99999");
    EXPECT_EQ(centralNode(), "4,92000,99999");
    db.exec("UPDATE tblconfig SET cfgValue = '95000' WHERE cfgKey = 'minZZ'");
    ASSERT_EQ(install({}, out), 0) << out;
    EXPECT_EQ(range(), "95000,99999");
    EXPECT_EQ(centralNode(), "4,95000,99999");

    // An ice rink keeps to what the central office gave its node; it has no node record of its own.
    db.exec("DROP DATABASE " + db.name());
    ASSERT_EQ(install({"--role", "icerink", "--node", "12"}, out), 0) << out;
    EXPECT_EQ(range(), "0,0");
    db.exec("REPLACE INTO tblconfig (cfgKey, cfgValue) VALUES ('minAllowedZZ', '5000'), ('maxAllowedZZ', '5999')");
    EXPECT_EQ(install({"--zz", "4999-5100"}, out), 1);
    EXPECT_NE(out.find("the provisional numbers ZZ04999 to ZZ05100 lie outside the allowed range ZZ05000 to ZZ05999"),
              std::string::npos)
        << out;
    EXPECT_EQ(range(), "0,0");
    ASSERT_EQ(install({"--zz", "5000-5099"}, out), 0) << out;
    EXPECT_EQ(range(), "5000,5099");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblnodes"), "0");

    // A range that is no range is refused before anything is touched.
    for (const char* bad : {"5099-5000", "5000", "-5", "5000-100000", "a-b", "5000-"}) {
        EXPECT_EQ(install({"--zz", bad}, out), 2) << bad;
        EXPECT_NE(out.find("usage: TovoInstall"), std::string::npos) << bad;
    }
    EXPECT_EQ(range(), "5000,5099");
}

TEST_F(TovoInstallRoleTest, AnIceRinkMovedToANewSeasonIsWarnedOfItsCompetitionsThatAreNotSent)
{
    std::string out;
    ASSERT_EQ(install({"--role", "icerink", "--node", "12", "--season", "2026"}, out), 0) << out;
    // Scheduled for closing at the central office: one of the season, one of two seasons
    // before; closed, open and a template of the season.
    const int july = 2026 * 372 + 186;
    using tovotest::CompetitionRow;
    tovotest::TestData(db).add({CompetitionRow(1).code("HV1").start(july + 100).done(1).isTemplate(0),
                                CompetitionRow(2).code("OLD").start(july - 300).done(1).isTemplate(0),
                                CompetitionRow(3).code("SENT").start(july + 101).done(2).isTemplate(0),
                                CompetitionRow(4).code("OPEN").start(july + 102).done(0).isTemplate(0),
                                CompetitionRow(5).code("TPL").start(july + 103).done(1).isTemplate(1)});
    ASSERT_EQ(install({"--season", "2027"}, out), 0) << out;
    EXPECT_NE(out.find("warning: 1 competition(s) of season 2026 scheduled for closing have not reached the central "
                       "office yet: HV1 (08-10-2026); send them with the next transfer file"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("warning: 1 competition(s) of earlier seasons scheduled for closing never reached the central "
                       "office and can no longer be sent: OLD"),
              std::string::npos)
        << out;
    for (const char* code : {"SENT", "OPEN", "TPL"}) EXPECT_EQ(out.find(code), std::string::npos) << code;
    // Without a new season, nothing to warn of.
    ASSERT_EQ(install({}, out), 0) << out;
    EXPECT_EQ(out.find("warning"), std::string::npos) << out;
}

TEST_F(TovoInstallRoleTest, ACentralOfficeMovedToANewSeasonRegistersItsRinksNodesForIt)
{
    std::string out;
    ASSERT_EQ(install({"--role", "central", "--season", "2026"}, out), 0) << out;
    // THF's node registered in 2026; DHX's only in 2025 (a season change that registered
    // none); GRX's number 7 is another rink's in 2027 already.
    using tovotest::RinkRow;
    tovotest::TestData(db).add({RinkRow(4711).code("THF"), RinkRow(4712).code("DHX"), RinkRow(4713).code("GRX"),
                                RinkRow(4714).code("ALX")});
    db.exec("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodMaxGeneration, nodZZmin, nodZZmax) VALUES "
            "(4711, 2026, 5, 3, 90000, 90999), (4712, 2025, 6, 0, 91000, 91999), (4713, 2026, 7, 0, 92000, 92999)");
    db.exec("INSERT INTO tblregisterednodes (rgnSeason, rgnNodeNr, rgnIcerinkID, rgnComputerOwner, rgnOwnerEmail) "
            "VALUES (2026, 5, 4711, 'Rink PC', 'pc@thf'), (2025, 6, 4712, 'Old PC', ''), (2026, 7, 4713, '', ''), "
            "(2027, 7, 4714, '', '')");

    ASSERT_EQ(install({"--season", "2027"}, out), 0) << out;
    EXPECT_NE(out.find("nodes registered for season 2027: 2, each under its number"), std::string::npos) << out;
    EXPECT_NE(out.find("warning: the node of ice rink GRX is not registered for season 2027: its number is "
                       "registered there for another rink"),
              std::string::npos)
        << out;
    EXPECT_EQ(db.rows("SELECT CONCAT_WS('/', rgnSeason, rgnNodeNr, rgnIcerinkID, rgnComputerOwner, rgnOwnerEmail) "
                      "FROM tblregisterednodes ORDER BY rgnIcerinkID, rgnSeason"),
              (std::vector<std::string>{"2026/5/4711/Rink PC/pc@thf", "2027/5/4711/Rink PC/pc@thf",
                                        "2025/6/4712/Old PC/", "2026/6/4712/Old PC/", "2027/6/4712/Old PC/",
                                        "2026/7/4713//", "2027/7/4714//"}));
    // The nodes name their registration of the season, numbers, ranges and generations kept.
    EXPECT_EQ(db.rows("SELECT CONCAT_WS('/', nodIcerinkID, nodSeason, nodNr, nodMaxGeneration, nodZZmin) FROM "
                      "tblnodes WHERE nodIcerinkID <> 0 ORDER BY nodIcerinkID"),
              (std::vector<std::string>{"4711/2027/5/3/90000", "4712/2027/6/0/91000", "4713/2026/7/0/92000"}));
    // Again, in the season: nothing more.
    ASSERT_EQ(install({"--season", "2027"}, out), 0) << out;
    EXPECT_EQ(out.find("nodes registered"), std::string::npos) << out;
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblregisterednodes"), "7");
}
