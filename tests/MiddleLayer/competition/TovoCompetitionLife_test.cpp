// Competition life: the copy of a template, closing and reopening by role, the archive blocks
// of data files, the take-over of an imported competition under its own ID (the revision
// matrix and its report lines) and under a new one, and a competition's trip from an ice rink
// to the central database and the log's trip back.
#include "competition/TovoCompetitionSessionControl.h"

#include "LifeTestSupport.h"
#include "competition/TovoCompetitionLogSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/TovoCodes.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "MiddleLayer/files/ReportTestSupport.h"
#include "support/GeneratedCompetition.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstring>
#include <memory>
#include <string>

using comptest::day;
using lifetest::CompetitionFill;
using lifetest::Rows;

namespace {

// The date lies in the season after the one that 30 June 2026 falls in, which the archive test
// depends on: a competition of that June day still counts there as one of the season before.
constexpr int START = day(2026, 10, 10);

// A database of the role with one competition of two competitors (one with a provisional
// number) who skated a timed 500 m, and the valid distances.
class LifeTest : public ::testing::Test {
protected:
    // Without arguments this is the central database with rink "0"; the derived fixtures pass the
    // ice rink role, a rink and a country. The two heats are entered in tracks 0 and 1 with 40100
    // and 40500, so a test can tell the regular skater's time from the provisional one's.
    explicit LifeTest(int role = DBROLE_CENTRAL, const char* ownRink = "0", const char* rinkCountry = "0")
        : base(root.path(), "life", role, ownRink, rinkCountry)
    {
        base.db.exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (500), (1000), (1500)");
        competition = base.newCompetition("NK", START, comptest::RINK_GR);
        setName(competition, "Dutch Cup");
        fill = std::make_unique<CompetitionFill>(base, competition, 50000);
        dist500 = fill->distance(1, 500);
        regular = fill->person("NL12345");
        provisional = fill->person("ZZ00042");
        fill->heat(dist500, fill->competitor(1, regular), 1, 0, 40100);
        fill->heat(dist500, fill->competitor(2, provisional), 1, 1, 40500);
    }

    void setName(const std::string& c, const std::string& name)
    {
        base.db.exec("UPDATE tbllbcompetitions SET cmpCompetitionName = '" + name + "' WHERE cmpID = " + c);
    }
    // Writes the columns directly: 0 is open, 1 scheduled for close, 2 closed. No season times or
    // log row come with it, so a state set here differs from one reached through closeCompetition,
    // and a test that needs those rows has to add them itself.
    void setState(const std::string& c, int done, int revision)
    {
        base.db.exec("UPDATE tbllbcompetitions SET cmpDone = " + std::to_string(done) +
                     ", cmpRevision = " + std::to_string(revision) + " WHERE cmpID = " + c);
    }
    // "state/revision" of the competition.
    std::string state(const std::string& c)
    {
        return base.db.scalar("SELECT CONCAT(cmpDone, '/', cmpRevision) FROM tbllbcompetitions WHERE cmpID = " + c);
    }
    // Counts rows not marked deleted, so 0 after a reopen means no valid time is left, whether the
    // rows were removed or just marked.
    int seasonTimes(const std::string& c)
    {
        return std::atoi(base.db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstDeleted = 0 AND "
                                        "sstCompetitionID = " + c).c_str());
    }
    // "revision/owner/inform" of the competition's log row, "" when it has none.
    std::string logRow(const std::string& c)
    {
        return base.db.scalar("SELECT CONCAT(cmlRevision, '/', cmlOwnerIcerink, '/', cmlInformIcerink) FROM "
                              "tbllbcompetitions_log WHERE cmlCompetitionID = " + c);
    }
    // Reads the whole log of this test's root, including lines from earlier steps, so a find
    // proves that a message was written at some time in the test, not by the last call.
    std::string log() const { return tovotest::readFile(root.path() + "/logs/TovoCore.log"); }

    // The order of these members matters: base is constructed from root's path, and the two
    // references below reach into base. Members are built in the order of declaration and
    // destroyed in reverse, so the directory outlives the database that uses it.
    tovotest::TempRoot root;
    comptest::CompetitionDatabase base;
    TovoSessionControl& control = base.control;
    TovoCompetitionSessionControl& competitions = *control.competition;
    std::string competition, dist500, regular, provisional;
    // A pointer because the fill needs the competition's ID, which exists only once the
    // constructor's body has created the competition.
    std::unique_ptr<CompetitionFill> fill;
};

// ---------------------------------------------------------------------------------------
// Copying a template

class IceRinkLifeTest : public LifeTest {
protected:
    // Country "37" makes this a rink of the home country, where closing leads to state 1 and the
    // central database does the rest; ForeignRinkLifeTest differs from it in the country alone.
    IceRinkLifeTest() : LifeTest(DBROLE_ICERINK, comptest::RINK_HEE, "37") {}
};

// Builds a template with every kind of part, heats included, copies it and checks the counts first
// and the references between the copied rows afterwards. A copy with the right counts could still
// point at the template's groups or distances.
TEST_F(IceRinkLifeTest, CopyOfATemplateTakesDistancesGroupsCompetitorsAndPointsTablesButNoHeats)
{
    std::string tmpl = base.newCompetition("TP", START, comptest::RINK_HEE);
    setName(tmpl, "Template");
    CompetitionFill t(base, tmpl, 60000);
    std::string d1 = t.distance(1, 500, "0", day(2026, 3, 1)), d2 = t.distance(2, 1000), d3 = t.distance(3, 1500);
    // Distance 2 belongs to both groups, so the copy has to translate the same distance ID once
    // for each group that holds it.
    std::string g1 = t.group(control, 1, {d1, d2}), g2 = t.group(control, 2, {d2, d3});
    t.pointsTable("10,8,6", 3, "A");
    // The second table is the chosen one, so a copy that simply took the first table, or kept the
    // template's ID, would not pass the check on "B".
    std::string chosen = t.pointsTable("5,3,1", 3, "B");
    base.db.exec("UPDATE tbllbcompetitions SET cmpIsTemplate = 1, cmpQVPointsSchemeID = " + chosen +
                 " WHERE cmpID = " + tmpl);
    // Odd start numbers go to group 1 and even ones to group 2, twenty each. The first four also
    // skate: i = 1 and 2 share heat 1 and i = 3 and 4 share heat 2, in tracks 1 and 0. These four
    // heats are what the copy must leave behind.
    for (int i = 1; i <= 40; ++i) {
        std::string c = t.competitor(i, t.person("NL" + std::to_string(20000 + i)), i % 2 ? g1 : g2);
        if (i <= 4) t.heat(d1, c, (i + 1) / 2, i % 2, 41000 + i);
    }

    char handle[TOVO_HANDLE_SIZE] = {};
    // The handle is both input and output: it goes in with the template's ID and comes back with
    // the copy's, which is why the template's ID is kept apart in tmpl.
    std::strcpy(handle, tmpl.c_str());
    // Filled with a wrong text so that the later comparison with the copy's chosen table shows
    // that the call wrote this buffer.
    char points[TOVO_HANDLE_SIZE] = "stale";
    int err = -1;
    // The session controls return true on failure and false on success, with the code in err. The
    // null last argument leaves the copy's name and code to duplicate; CopyOfAGeneratedCompetition
    // passes a record instead.
    ASSERT_FALSE(competitions.duplicate(handle, err, tmpl.data(), points, nullptr)) << err;
    std::string copy = handle;
    ASSERT_NE(copy, tmpl);

    EXPECT_EQ(t.count("tbllbcompdistances", "cdsCompetitionID", copy), 3);
    EXPECT_EQ(t.count("tbllbcompgroups", "grpCompetitionID", copy), 2);
    EXPECT_EQ(t.count("tbllbcompetitors", "cptCompetitionID", copy), 40);
    EXPECT_EQ(t.count("tbllbcompritten", "crtCompetitionID", copy), 0);
    EXPECT_EQ(t.count("tbllbcompqvpoints", "qvpCompetitionID", copy), 2);
    // The copy chooses the copy of the template's table B.
    EXPECT_EQ(base.db.scalar("SELECT qvpDescription FROM tbllbcompqvpoints WHERE qvpID = " + std::string(points)),
              "B");
    // The ID handed back in points and the one stored with the copy must be the same, or the
    // caller would go on with another table than the database has.
    EXPECT_EQ(base.db.scalar("SELECT cmpQVPointsSchemeID FROM tbllbcompetitions WHERE cmpID = " + copy), points);
    // Without a record the copy takes the template's name with a question mark in front and a code
    // of its own, not "TP". It is an ordinary open competition at revision 0, although it came
    // from a template.
    EXPECT_EQ(base.db.rows("SELECT cmpCompetitionName, LEFT(cmpCompetitionCode, 2), cmpIsTemplate, cmpDone, "
                           "cmpRevision FROM tbllbcompetitions WHERE cmpID = " + copy),
              Rows{"?Template|HE|0|0|0"});
    // Competitors point at the copies of their groups, groups at the copies of their distances.
    EXPECT_EQ(base.db.scalar("SELECT COUNT(*) FROM tbllbcompetitors c JOIN tbllbcompgroups g ON c.cptGroupID = "
                             "g.grpID WHERE c.cptCompetitionID = " + copy + " AND g.grpCompetitionID = " + copy),
              "40");
    // Looks the group up by its number within the copy, since its new ID is not known here; the
    // same is done for distance 1 by query.
    char group1[TOVO_HANDLE_SIZE] = {};
    ASSERT_FALSE(control.group->getHandleFromNr(group1, 1, copy.data(), err));
    char dist1[TOVO_HANDLE_SIZE] = {};
    std::string firstDistance = base.db.scalar("SELECT cdsID FROM tbllbcompdistances WHERE cdsCompetitionID = " +
                                               copy + " AND cdsDistanceNumber = 1");
    std::strcpy(dist1, firstDistance.c_str());
    EXPECT_TRUE(control.group->groupContainsDist(dist1, group1, err));
    // The template's own distance must not be in the copied group: the membership has to be
    // translated to the new ID, not taken over as it stood.
    EXPECT_FALSE(control.group->groupContainsDist(d1.data(), group1, err));
    // The template stays as it was.
    EXPECT_EQ(t.count("tbllbcompritten", "crtCompetitionID", tmpl), 4);
}

// The new IDs come in the order of the copy's parts: the competition, its distances by number,
// its points tables, its groups by number, its competitors by start number.
TEST_F(IceRinkLifeTest, ACopyNumbersItsRowsInTheOrderOfItsParts)
{
    std::string tmpl = base.newCompetition("TO", START, comptest::RINK_HEE);
    CompetitionFill t(base, tmpl, 62000);
    // Distances, groups and, further down, competitors are entered out of order on purpose. The
    // template's IDs then run against the numbers, and a copy made in the order of IDs would give
    // itself away.
    std::string d2 = t.distance(2, 1000), d1 = t.distance(1, 500);
    std::string g2 = t.group(control, 2, {d1}), g1 = t.group(control, 1, {d2});
    t.pointsTable("3,2,1", 3, "A");
    t.pointsTable("2,1", 2, "B");
    for (int i : {3, 1, 2}) t.competitor(i, t.person("NL" + std::to_string(22000 + i)), g1);
    char handle[TOVO_HANDLE_SIZE] = {};
    std::strcpy(handle, tmpl.c_str());
    char points[TOVO_HANDLE_SIZE] = {};
    int err = -1;
    ASSERT_FALSE(competitions.duplicate(handle, err, tmpl.data(), points, nullptr)) << err;
    const std::string copy = handle;
    // Each part gets a rank (0 competition, 1 distances, 2 points tables, 3 groups, 4 competitors)
    // and each row its number within the part. Sorted by both, the new IDs must come out rising.
    Rows ids = base.db.rows(
        "SELECT id FROM (SELECT cmpID AS id, 0 AS part, 0 AS nr FROM tbllbcompetitions WHERE cmpID = " + copy +
        " UNION ALL SELECT cdsID, 1, cdsDistanceNumber FROM tbllbcompdistances WHERE cdsCompetitionID = " + copy +
        " UNION ALL SELECT qvpID, 2, qvpID FROM tbllbcompqvpoints WHERE qvpCompetitionID = " + copy +
        " UNION ALL SELECT grpID, 3, grpGroupNr FROM tbllbcompgroups WHERE grpCompetitionID = " + copy +
        " UNION ALL SELECT cptID, 4, cptStartNumber FROM tbllbcompetitors WHERE cptCompetitionID = " + copy +
        ") r ORDER BY part, nr");
    // One competition, two distances, two points tables, two groups and three competitors make ten
    // rows.
    ASSERT_EQ(ids.size(), 10u);
    // Compared as numbers, because as text "10" would sort before "9". The comparison is strict,
    // so it also covers the steps from one part to the next.
    for (size_t k = 1; k < ids.size(); ++k) EXPECT_LT(std::stoll(ids[k - 1]), std::stoll(ids[k])) << k;
    // Points tables have no number, so the query above sorts them by their ID and would accept
    // either order among the two. Their descriptions show that A was copied before B.
    EXPECT_EQ(base.db.scalar("SELECT GROUP_CONCAT(qvpDescription ORDER BY qvpID) FROM tbllbcompqvpoints WHERE "
                             "qvpCompetitionID = " + copy),
              "A,B");
}

TEST_F(IceRinkLifeTest, ACopyWhoseCompetitorsAreRefusedKeepsWhatWasCopiedAndSaysSo)
{
    std::string tmpl = base.newCompetition("TR", START, comptest::RINK_HEE);
    CompetitionFill t(base, tmpl, 61000);
    std::string d1 = t.distance(1, 500), d2 = t.distance(2, 1000);
    std::string g1 = t.group(control, 1, {d1, d2});
    for (int i = 1; i <= 3; ++i) t.competitor(i, t.person("NL" + std::to_string(21000 + i)), g1);
    // The trigger comes after the template's competitors are in, since it refuses every insert
    // into that table. The copy then gets through its competition, distances and groups and fails
    // at the first competitor.
    base.db.exec("CREATE TRIGGER refuse_competitor BEFORE INSERT ON tbllbcompetitors FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    char handle[TOVO_HANDLE_SIZE] = {};
    std::strcpy(handle, tmpl.c_str());
    char points[TOVO_HANDLE_SIZE] = {};
    // Starts at 0, unlike in the tests that expect success, so that a value other than 0
    // afterwards can only come from the call.
    int err = 0;
    bool failed = competitions.duplicate(handle, err, tmpl.data(), points, nullptr);
    base.db.exec("DROP TRIGGER refuse_competitor");
    EXPECT_TRUE(failed);
    EXPECT_NE(err, 0);
    // Even after a failure the handle names the new competition, so the caller can find the part
    // that was copied. The copy is not rolled back: the competition, two distances and one group
    // stay, without competitors.
    std::string copy = handle;
    ASSERT_NE(copy, tmpl);
    EXPECT_EQ(t.count("tbllbcompetitions", "cmpID", copy), 1);
    EXPECT_EQ(t.count("tbllbcompdistances", "cdsCompetitionID", copy), 2);
    EXPECT_EQ(t.count("tbllbcompgroups", "grpCompetitionID", copy), 1);
    EXPECT_EQ(t.count("tbllbcompetitors", "cptCompetitionID", copy), 0);
}

TEST_F(IceRinkLifeTest, TemplateFlagTurnsOverAndNothingElseChanges)
{
    int err = -1;
    ASSERT_FALSE(competitions.flipTemplate(competition.data(), err)) << err;
    EXPECT_EQ(base.db.scalar("SELECT cmpIsTemplate FROM tbllbcompetitions WHERE cmpID = " + competition), "1");
    // The two heats of the fixture are still there: turning the flag does not touch the
    // competition's contents.
    EXPECT_EQ(fill->count("tbllbcompritten", "crtCompetitionID"), 2);
    ASSERT_FALSE(competitions.flipTemplate(competition.data(), err));
    EXPECT_EQ(base.db.scalar("SELECT cmpIsTemplate FROM tbllbcompetitions WHERE cmpID = " + competition), "0");
    // No competition has this ID. The cast is needed because the methods take a char* for the
    // handle, also where they just read it.
    EXPECT_TRUE(competitions.flipTemplate(const_cast<char*>("123"), err));
    EXPECT_EQ(err, TOVO_ERR_COMPETITION_NOT_FOUND);
    // Scheduled for closing or closed: no template (it would no longer travel); a template
    // in that state turns back.
    for (const char* done : {"1", "2"}) {
        // Each round starts without the flag, in the state under test. Setting the flag is refused
        // there and the column stays 0; with the flag set by hand below, the same call clears it,
        // so the refusal holds in one direction.
        base.db.exec(std::string("UPDATE tbllbcompetitions SET cmpIsTemplate = 0, cmpDone = ") + done +
                     " WHERE cmpID = " + competition);
        EXPECT_TRUE(competitions.flipTemplate(competition.data(), err)) << done;
        EXPECT_EQ(err, TOVO_ERR_COMPETITION_NOT_OPEN);
        EXPECT_EQ(base.db.scalar("SELECT cmpIsTemplate FROM tbllbcompetitions WHERE cmpID = " + competition), "0");
        base.db.exec("UPDATE tbllbcompetitions SET cmpIsTemplate = 1 WHERE cmpID = " + competition);
        EXPECT_FALSE(competitions.flipTemplate(competition.data(), err)) << err;
        EXPECT_EQ(base.db.scalar("SELECT cmpIsTemplate FROM tbllbcompetitions WHERE cmpID = " + competition), "0");
    }
}

// ---------------------------------------------------------------------------------------
// Closing and reopening, by role

struct CloseCase {
    int done, revision;
    int loggedAt;        // -1 no log row
    const char* owner;   // the close's owner rink, null for the desktop's close
    // The expected return value. It is kept apart from err because a refusal can come with err 0,
    // as the rink's second close shows.
    bool failed;
    int err;
    const char* after;   // state/revision
    // 2 means both skaters' times were written, 1 the regular skater's alone, 0 none.
    int times;           // season times of the competition afterwards
    const char* log;     // log row afterwards
};

TEST_F(LifeTest, CentralCloseStateTable)
{
    // A close without an owner writes both times and logs rink 9003 with inform 1; a close for
    // rink 9001 writes just the regular skater's time and logs inform 0. An already closed
    // competition is refused. In the last case the competition is open at revision 1 while the log
    // has revision 2: the call fails, but the competition still ends closed as "2/1", without
    // season times, and the log row keeps its revision.
    const CloseCase cases[] = {
        {0, 0, -1, nullptr, false, 0, "2/0", 2, "0/9003/1"},
        {1, 0, -1, nullptr, false, 0, "2/0", 2, "0/9003/1"},
        {0, 1, -1, comptest::RINK_HEE, false, 0, "2/1", 1, "1/9001/0"},
        {2, 0, -1, nullptr, true, TOVO_ERR_ALREADY_LOGGED, "2/0", 0, ""},
        {0, 1, 2, nullptr, true, TOVO_ERR_ALREADY_LOGGED, "2/1", 0, "2/0/0"},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + " rev " + std::to_string(c.revision));
        // The cases share one database, so the season times and log rows of the case before have
        // to go, or a close would meet a log row that is not its own.
        base.db.exec("DELETE FROM tblseasontimes");
        base.db.exec("DELETE FROM tbllbcompetitions_log");
        setState(competition, c.done, c.revision);
        // The row was last seen in 2020. That the column reads 2026 afterwards shows that even the
        // refused close brought the row up to date.
        if (c.loggedAt >= 0)
            tovotest::TestData(base.db).add(
                tovotest::CompetitionLogRow(tovotest::Sql(competition)).revision(c.loggedAt).lastSeen(2020));
        // Set to a value that no case expects, so a case with err 0 also proves that the call
        // wrote it.
        int err = -1;
        EXPECT_EQ(competitions.closeCompetition(competition.data(), const_cast<char*>(c.owner), err), c.failed);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(state(competition), c.after);
        EXPECT_EQ(seasonTimes(competition), c.times);
        EXPECT_EQ(logRow(competition), c.log);
        if (c.loggedAt >= 0) {
            EXPECT_EQ(base.db.scalar("SELECT cmlLastSeen FROM tbllbcompetitions_log WHERE cmlCompetitionID = " +
                                     competition), "2026");
        }
    }
    // The log gathers the lines of all the cases, so this shows that at least one close reported
    // itself.
    EXPECT_NE(log().find("Competition NK(Dutch Cup) closed"), std::string::npos);
}

TEST_F(LifeTest, CentralCloseWhoseSeasonTimesFailIsNotClosedNorLogged)
{
    // With the table out of the way the season times can't be written. It has to be back under its
    // own name before the test ends its checks; state and log row are read from other tables.
    base.db.exec("RENAME TABLE tblseasontimes TO tblseasontimes_away");
    int err = -1;
    EXPECT_TRUE(competitions.closeCompetition(competition.data(), nullptr, err));
    EXPECT_NE(err, 0);
    base.db.exec("RENAME TABLE tblseasontimes_away TO tblseasontimes");
    // Open and not logged: a close whose times failed must leave the competition so that it can be
    // closed again. Had the log row stayed, a second try could be refused as already logged.
    EXPECT_EQ(state(competition), "0/0");
    EXPECT_EQ(logRow(competition), "");
}

TEST_F(LifeTest, CentralReopenRaisesTheRevisionAndRemovesLogRowSeasonTimesAndNodeGenerations)
{
    // Two nodes at different rinks with generations 17 and 3. The reopen sets both to 0, so the
    // reset is not limited to one rink's node.
    base.db.exec("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodMaxGeneration) VALUES (9001, 2026, 4, 17), "
                 "(9002, 2026, 5, 3)");
    // Starting at revision 3 tells a raise by one from a reset: the reopened competition must be
    // at 4.
    setState(competition, 0, 3);
    int err = -1;
    ASSERT_FALSE(competitions.closeCompetition(competition.data(), nullptr, err)) << err;
    // Makes sure there are two times to remove, otherwise the 0 after the reopen would prove
    // nothing.
    ASSERT_EQ(seasonTimes(competition), 2);
    ASSERT_FALSE(competitions.unCloseCompetition(competition.data(), err)) << err;
    EXPECT_EQ(state(competition), "0/4");
    EXPECT_EQ(logRow(competition), "");
    EXPECT_EQ(seasonTimes(competition), 0);
    EXPECT_EQ(base.db.rows("SELECT nodMaxGeneration FROM tblnodes"), (Rows{"0", "0"}));
    EXPECT_NE(log().find("Competition NK(Dutch Cup) unclosed and is now open again"), std::string::npos);
    // Closed again it is logged anew at its new revision.
    ASSERT_FALSE(competitions.closeCompetition(competition.data(), nullptr, err)) << err;
    EXPECT_EQ(logRow(competition), "4/9003/1");
    // Only a closed competition reopens.
    ASSERT_FALSE(competitions.unCloseCompetition(competition.data(), err));
    // A reopen of an open competition returns true with err 0, so a caller has to look at the
    // return value and not at err. The revision stays at 5, the value the reopen just before gave
    // it.
    EXPECT_TRUE(competitions.unCloseCompetition(competition.data(), err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(state(competition), "0/5");
}

TEST_F(IceRinkLifeTest, HomeCountryRinkSchedulesWithTheProvisionalTimesOnly)
{
    int err = -1;
    ASSERT_FALSE(competitions.closeCompetition(competition.data(), nullptr, err)) << err;
    EXPECT_EQ(state(competition), "1/0");
    // The regular skater's time is not written here; it comes from the central close for the rink,
    // which in turn leaves out the provisional skater's. Together the two closes cover both
    // without a double.
    EXPECT_EQ(base.db.rows("SELECT sstPersonID FROM tblseasontimes WHERE sstDeleted = 0"), Rows{provisional});
    EXPECT_NE(log().find("Competition NK(Dutch Cup) scheduled for close"), std::string::npos);
    // A scheduled or closed competition is not closed again on a rink.
    EXPECT_TRUE(competitions.closeCompetition(competition.data(), nullptr, err));
    // The refusal carries no error code, like the one for a second reopen.
    EXPECT_EQ(err, 0);
    ASSERT_FALSE(competitions.unScheduleCompetition(competition.data(), err)) << err;
    EXPECT_EQ(state(competition), "0/0");
    // Unscheduling puts the state back but leaves the season time of the provisional skater in
    // place, and does not raise the revision.
    EXPECT_EQ(seasonTimes(competition), 1);
    EXPECT_TRUE(competitions.unScheduleCompetition(competition.data(), err));
    EXPECT_EQ(err, 0);
    // Reopening on a rink touches neither log nor season times.
    setState(competition, 2, 2);
    // A log row at the competition's revision, so that the reopen has something it could wrongly
    // remove. At the central database the same call does remove it.
    tovotest::TestData(base.db).add(tovotest::CompetitionLogRow(tovotest::Sql(competition)).revision(2));
    ASSERT_FALSE(competitions.unCloseCompetition(competition.data(), err)) << err;
    EXPECT_EQ(state(competition), "0/3");
    EXPECT_EQ(seasonTimes(competition), 1);
    EXPECT_EQ(logRow(competition), "2/0/0");
    // An ID without a competition does give an error code, unlike a competition in the wrong
    // state.
    EXPECT_TRUE(competitions.closeCompetition(const_cast<char*>("1"), nullptr, err));
    EXPECT_EQ(err, TOVO_ERR_COMPETITION_NOT_FOUND);
}

class ForeignRinkLifeTest : public LifeTest {
protected:
    // Same role and rink as IceRinkLifeTest with another country, so a difference in how the close
    // behaves comes from the country alone.
    ForeignRinkLifeTest() : LifeTest(DBROLE_ICERINK, comptest::RINK_HEE, "12") {}
};

// The same call that schedules at a rink of the home country goes straight to state 2 here and
// writes both skaters' times. No log row is made, since the log belongs to the central close.
TEST_F(ForeignRinkLifeTest, RinkAbroadClosesAtOnceWithEveryTime)
{
    int err = -1;
    ASSERT_FALSE(competitions.closeCompetition(competition.data(), nullptr, err)) << err;
    EXPECT_EQ(state(competition), "2/0");
    EXPECT_EQ(seasonTimes(competition), 2);
    EXPECT_EQ(logRow(competition), "");
}

// ---------------------------------------------------------------------------------------
// The archive block

TEST_F(IceRinkLifeTest, ArchiveOfARinkHoldsItsScheduledCompetitionsOfTheSeasonAndTheOneBefore)
{
    // The season before still goes (a competition unsent when the seasons changed), the one
    // before that no more.
    std::string earlier = base.newCompetition("OLD", day(2026, 6, 30));
    // One day short of a season earlier than the fixture's competition would still go; this one
    // lies two seasons back and is left out although it is scheduled.
    std::string older = base.newCompetition("OLDER", day(2025, 6, 30));
    std::string tmpl = base.newCompetition("TPL", START);
    std::string open = base.newCompetition("OPN", START);
    // The competition in open is skipped here and keeps state 0, so it stands for the competitions
    // that must not go.
    for (const std::string& c : {competition, earlier, older, tmpl}) setState(c, 1, 0);
    // The template is scheduled like the others, so its absence from the archive is due to the
    // flag and not to its state.
    base.db.exec("UPDATE tbllbcompetitions SET cmpIsTemplate = 1 WHERE cmpID = " + tmpl);
    (void)open;
    bool failed = true;
    int err = -1;
    // With neither a competition nor a target rink given, writeToFile chooses by the database's
    // role. The other tests pass a competition's ID as the third argument for that one alone, or a
    // rink as the fourth.
    std::string text = lifetest::dataText([&](void* f, int& e) { return competitions.writeToFile(f, e, nullptr, nullptr); },
                                          &failed, &err);
    EXPECT_FALSE(failed);
    EXPECT_EQ(err, 0);
    // The tag line of the block, then nine lines for each of the two competitions, nineteen in
    // all. The whole list is compared, so a section that is added, lost or moved shows up here.
    Rows expected = {"COMPETITIONS_ARCHIVED"};
    for (const auto& [id, code] : {std::pair{competition, "NK"}, std::pair{earlier, "OLD"}})
        for (const std::string& line :
             {"COMPETITION\t" + id + "\t" + code, std::string("TABLE\t458752"), std::string("TABLE\t393216"),
              std::string("TABLE\t589824"), std::string("TABLE\t524288"), std::string("TABLE\t786432"),
              std::string("TABLE\t655360"), "TABLE\t1179648\tZZ\t" + id, "ENDCOMPETITION\t" + id})
            expected.push_back(line);
    EXPECT_EQ(lifetest::tagLines(text), expected);

    // Nothing scheduled: the tag line alone, and true.
    setState(competition, 0, 0);
    setState(earlier, 0, 0);
    text = lifetest::dataText([&](void* f, int& e) { return competitions.writeToFile(f, e, nullptr, nullptr); },
                              &failed, &err);
    // True with err 0 means there was nothing to write; a failure to read gives true with an error
    // code. A caller has to look at err to tell the two apart.
    EXPECT_TRUE(failed);
    EXPECT_EQ(err, 0);
    // The literal is split in two because C is a hexadecimal digit: in one piece the compiler
    // would read it as part of the escape.
    EXPECT_EQ(text, "\x1b" "COMPETITIONS_ARCHIVED\n");
}

TEST_F(LifeTest, ArchiveOfTheCentralDatabaseHoldsTheClosedCompetitionsItTellsTheTargetOf)
{
    std::string other = base.newCompetition("OTH", START);
    std::string told = base.newCompetition("TLD", START);
    for (const std::string& c : {competition, other, told}) setState(c, 2, 0);
    // Three closed competitions that differ in their log rows alone: owner 9001 with inform 1,
    // owner 9002 with inform 1, and owner 9001 with inform 0. For target rink 9001 just the first
    // satisfies both conditions.
    tovotest::TestData(base.db).add({tovotest::CompetitionLogRow(tovotest::Sql(competition)).owner(9001).inform(1),
                                     tovotest::CompetitionLogRow(tovotest::Sql(other)).owner(9002).inform(1),
                                     tovotest::CompetitionLogRow(tovotest::Sql(told)).owner(9001).inform(0)});
    std::string text = lifetest::dataText(
        [&](void* f, int& e) { return competitions.writeToFile(f, e, nullptr, const_cast<char*>(comptest::RINK_HEE)); });
    Rows tags = lifetest::tagLines(text);
    // Stops the test before tags[1] is read when the block holds no more than its tag line.
    ASSERT_GE(tags.size(), 2u);
    EXPECT_EQ(tags[1], "COMPETITION\t" + competition + "\tNK");
    // The tab belongs to the searched text: without it the block's own tag COMPETITIONS_ARCHIVED
    // would not differ enough by its first letters and a shorter prefix would count it too.
    EXPECT_EQ(std::count_if(tags.begin(), tags.end(), [](const std::string& t) { return t.rfind("COMPETITION\t", 0) == 0; }),
              1);
}

TEST_F(LifeTest, AFailedSectionFailsTheArchive)
{
    bool failed = false;
    int err = 0;
    // The groups can't be read, so the block breaks off inside the competition. The call must
    // report it, and the missing end line keeps a half-written competition from looking complete.
    base.db.exec("RENAME TABLE tbllbcompgroups TO tbllbcompgroups_away");
    std::string text = lifetest::dataText(
        [&](void* f, int& e) { return competitions.writeToFile(f, e, competition.data(), nullptr); }, &failed, &err);
    base.db.exec("RENAME TABLE tbllbcompgroups_away TO tbllbcompgroups");
    EXPECT_TRUE(failed);
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_EQ(text.find("ENDCOMPETITION"), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// Taking an imported competition over under its own ID

struct TakeOverCase {
    const char* name;
    // The leading digit in a case's name stands for the mode: 0 for rink to central, 1 for to a
    // rink, 2 for an import by overwrite mode.
    DUPLICATE_FROM_TEMP_MODES mode;
    COMPETITION_OVERWRITE_MODES overwrite;
    int imported;         // revision of the imported competition
    int existing;         // revision of the live one, -1 for none
    int existingDone;
    bool timed;           // the live competition has a time entered
    int loggedAt;         // -1 no log row
    bool failed;
    int err;
    // Name and state together show whose competition is left: "Live" after a refusal, "Imported"
    // after a take-over, and an empty text when none was there and none came in.
    const char* after;    // name state/revision of the live competition afterwards
    const char* report;
};

// The message ends without a line break, so in the expected reports the next message follows
// directly on the code LIVE.
constexpr const char* EXISTS = "Already a competition exists with this handle, code: LIVE";

TEST_F(LifeTest, TakeOverMatrixOfModesRevisionsAndStates)
{
    // To central, a higher revision goes in, an equal one just over an open competition, and none
    // that the log already has: revision 1 with log row 1 is skipped, 2 over log row 1 goes in. To
    // a rink, equal is enough, even over a closed and timed competition. For an import the
    // overwrite mode decides, and the revision decides whose state stays: 1 over 3 leaves the live
    // "2/3", 4 over 3 brings "1/4", and 1 over 1 leaves the live "0/1".
    const TakeOverCase cases[] = {
        {"new", DUPLICATE_ICERINK_TO_CENTRAL, OVERWRITE_NONE, 1, -1, 0, false, -1, false, 0, "Imported 1/1", ""},
        {"0 equal open", DUPLICATE_ICERINK_TO_CENTRAL, OVERWRITE_NONE, 1, 1, 0, true, -1, false, 0, "Imported 1/1",
         EXISTS},
        {"0 equal closed", DUPLICATE_ICERINK_TO_CENTRAL, OVERWRITE_NONE, 1, 1, 2, false, -1, true, 20, "Live 2/1",
         "Already a competition exists with this handle, code: LIVENot possible to overwrite competition, revision "
         "isn't higher OR revision is equal, but competition is closed, competition code: I%n%s \n"},
        {"0 lower", DUPLICATE_ICERINK_TO_CENTRAL, OVERWRITE_NONE, 1, 2, 0, false, -1, true, 20, "Live 0/2",
         "Already a competition exists with this handle, code: LIVENot possible to overwrite competition, revision "
         "isn't higher OR revision is equal, but competition is closed, competition code: I%n%s \n"},
        {"0 higher over closed", DUPLICATE_ICERINK_TO_CENTRAL, OVERWRITE_NONE, 2, 1, 2, false, 1, false, 0,
         "Imported 1/2", EXISTS},
        {"0 logged", DUPLICATE_ICERINK_TO_CENTRAL, OVERWRITE_NONE, 1, -1, 0, false, 1, true, 1031, "",
         "Competition I%n%s (rev.1) already archived at revision, Skipped. \n"},
        {"1 lower", DUPLICATE_TO_ICERINK, OVERWRITE_NONE, 1, 2, 2, false, 2, true, 20, "Live 2/2",
         "Already a competition exists with this handle, code: LIVENo possible to overwrite competition, revision "
         "should be higher, competition code: I%n%s \n"},
        {"1 equal", DUPLICATE_TO_ICERINK, OVERWRITE_NONE, 2, 2, 2, true, 2, false, 0, "Imported 1/2", EXISTS},
        {"2 none", DUPLICATE_IMPORT, OVERWRITE_NONE, 5, 1, 0, false, -1, true, 20, "Live 0/1",
         "Already a competition exists with this handle, code: LIVEOverwrite mode is NONE, so no overwrite, compCode: "
         "I%n%s \n"},
        {"2 existing timed", DUPLICATE_IMPORT, OVERWRITE_EXISTING, 5, 1, 0, true, -1, true, 20, "Live 0/1",
         "Already a competition exists with this handle, code: LIVENot possible to overwrite, timeCount is > 0, "
         "compCode: I%n%s \n"},
        {"2 existing lower keeps state", DUPLICATE_IMPORT, OVERWRITE_EXISTING, 1, 3, 2, false, 3, false, 0,
         "Imported 2/3", EXISTS},
        {"2 existing higher", DUPLICATE_IMPORT, OVERWRITE_EXISTING, 4, 3, 2, false, 3, false, 0, "Imported 1/4",
         EXISTS},
        {"2 always timed", DUPLICATE_IMPORT, OVERWRITE_ALWAYS, 1, 1, 0, true, -1, false, 0, "Imported 0/1", EXISTS},
    };
    // The block in the twin: the competition scheduled (state 1), with its heats untimed.
    base.db.exec("UPDATE tbllbcompetitions SET cmpCompetitionCode = 'I%n%s', cmpCompetitionName = 'Imported', "
                 "cmpDone = 1 WHERE cmpID = " + competition);
    // The block must hold untimed heats, so that a time in the live competition comes from a
    // case's timed flag and nowhere else.
    base.db.exec("UPDATE tbllbcompritten SET crtTimeProfile = 0, crtFinalTime = 0");
    // Its provisional skater is of its rink, as a rink's archive brings one.
    base.db.exec(std::string("UPDATE tblpersons SET prsIceRinkID = ") + comptest::RINK_GR + " WHERE prsID = " + provisional);
    // Written once, before the loop; each case loads the same text into the twin again. The code
    // I%n%s in it has printf conversions, so a report or log line that used the code as a format
    // would come out changed.
    std::string block = lifetest::dataText(
        [&](void* f, int& e) { return competitions.writeToFile(f, e, competition.data(), nullptr); });
    // Taken from the same rows the block was written from. A take-over under the competition's own
    // ID must bring these back in full, their IDs included.
    const Rows heatRows = base.db.rows("SELECT * FROM tbllbcompritten ORDER BY crtID");
    const std::string tmp = base.db.name() + "_tmp.";
    // A rink's archive comes from the competition's own rink.
    TovoInstanceInfoStruct ownRink = *control.getDB();
    // A copy of this database's info with another role and rink, so that control's own info stays
    // central. It is passed as the sender for the rink-to-central cases; the others pass the
    // database's own info.
    ownRink.dbRole = DBROLE_ICERINK;
    std::strcpy(ownRink.ownIcerinkID, comptest::RINK_GR);
    for (const TakeOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        lifetest::loadIntoTemp(base, block);
        // Needs no condition, because the twin holds just the one competition of the block.
        base.db.exec("UPDATE " + tmp + "tbllbcompetitions SET cmpRevision = " + std::to_string(c.imported));
        base.db.exec("DELETE FROM tbllbcompetitions_log");
        int err = -1;
        if (c.existing < 0) {
            ASSERT_FALSE(competitions.deleteRecord(competition.data(), err));
        } else {
            // The live competition as it is before the import.
            ASSERT_FALSE(competitions.deleteRecord(competition.data(), err));
            // The live competition is made from the imported record with another code and name, so
            // that the two can be told apart by name afterwards while they share one ID.
            CompetitionDataRec live{};
            ASSERT_FALSE(competitions.getRecordFromTemp(competition.data(), base.temp.get(), &live, err));
            std::strcpy(live.cmpCompetitionCode, "LIVE");
            std::strcpy(live.cmpCompetitionName, "Live");
            live.cmpRevision = c.existing;
            live.cmpDone = static_cast<signed char>(c.existingDone);
            ASSERT_FALSE(competitions.createNewRecordFromHandle(competition.data(), &live, 0, err)) << err;
            // Distances and heats come from the twin as well: the overwrite rule for existing
            // competitions counts entered times, so the live competition needs heats that can hold
            // one.
            ASSERT_FALSE(control.distance->duplicateFromTemp(competition.data(), base.temp.get(), err));
            ASSERT_FALSE(control.heats->duplicateFromTemp(competition.data(), base.temp.get(), err));
            // One time is enough to make the time count greater than 0. Where the import goes in
            // all the same, the comparison with heatRows shows that this 39990 is gone.
            if (c.timed) base.db.exec("UPDATE tbllbcompritten SET crtTimeProfile = 1, crtFinalTime = 39990 LIMIT 1");
        }
        if (c.loggedAt >= 0)
            tovotest::TestData(base.db).add(
                tovotest::CompetitionLogRow(tovotest::Sql(competition)).revision(c.loggedAt));
        lifetest::ReportFile report;
        CompetitionDataRec imported{};
        err = -1;
        EXPECT_EQ(competitions.duplicateFromTemp(competition.data(), base.temp.get(), c.mode, c.overwrite, imported,
                                                 err, report.file,
                                                 c.mode == DUPLICATE_ICERINK_TO_CENTRAL ? &ownRink : control.getDB()),
                  c.failed);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(report.text(), c.report);
        // The record is filled from the imported competition in refused cases too, so a caller can
        // name the competition it had to skip.
        EXPECT_STREQ(imported.cmpCompetitionCode, "I%n%s");
        EXPECT_EQ(base.db.scalar("SELECT CONCAT(cmpCompetitionName, ' ', cmpDone, '/', cmpRevision) FROM "
                                 "tbllbcompetitions WHERE cmpID = " + competition),
                  c.after);
        if (!c.failed) {
            // Everything of the imported block is in, the heats as they were written.
            EXPECT_EQ(base.db.rows("SELECT * FROM tbllbcompritten ORDER BY crtID"), heatRows);
            EXPECT_EQ(fill->count("tbllbcompetitors", "cptCompetitionID"), 2);
            EXPECT_EQ(fill->count("tbllbcompdistances", "cdsCompetitionID"), 1);
        }
    }
    EXPECT_NE(log().find("    competition I%n%s (rev.1) already archived at revision, skipping"), std::string::npos);
}

TEST_F(LifeTest, AFailedReplacementLeavesTheLiveCompetitionAsItWas)
{
    std::string block = lifetest::dataText(
        [&](void* f, int& e) { return competitions.writeToFile(f, e, competition.data(), nullptr); });
    lifetest::loadIntoTemp(base, block);
    // Renamed in the twin, so the name found after the failure tells which of the two competitions
    // is in place.
    base.db.exec("UPDATE " + base.db.name() + "_tmp.tbllbcompetitions SET cmpCompetitionName = 'Imported'");
    // The block above was written with times, and the live heats lose theirs here.
    // OVERWRITE_EXISTING refuses a competition with times, so without this step the call would
    // stop before it replaced anything and the trigger would not be reached.
    base.db.exec("UPDATE tbllbcompritten SET crtFinalTime = 0, crtTimeProfile = 0");
    const Rows before = base.db.rows("SELECT * FROM tbllbcompritten ORDER BY crtID");
    // The server refuses the second heat of the import.
    std::string second = base.db.scalar("SELECT MAX(crtID) FROM tbllbcompritten");
    // Refuses the heat with the highest ID and lets the other through, so the failure comes when
    // the old competition is already being replaced. It works because imported heats keep their
    // IDs.
    base.db.exec("CREATE TRIGGER refuse_heat BEFORE INSERT ON tbllbcompritten FOR EACH ROW IF NEW.crtID = " + second +
                 " THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
    CompetitionDataRec imported{};
    int err = -1;
    EXPECT_TRUE(competitions.duplicateFromTemp(competition.data(), base.temp.get(), DUPLICATE_IMPORT,
                                               OVERWRITE_EXISTING, imported, err, nullptr, nullptr));
    base.db.exec("DROP TRIGGER refuse_heat");
    EXPECT_NE(err, 0);
    EXPECT_EQ(base.db.scalar("SELECT cmpCompetitionName FROM tbllbcompetitions WHERE cmpID = " + competition),
              "Dutch Cup");
    // The old heats are back in full, so the replacement either happens as a whole or not at all.
    EXPECT_EQ(base.db.rows("SELECT * FROM tbllbcompritten ORDER BY crtID"), before);
    EXPECT_EQ(fill->count("tbllbcompetitors", "cptCompetitionID"), 2);
    EXPECT_NE(log().find("Bad duplicate: Create rit record failed."), std::string::npos);
}

TEST_F(LifeTest, CreateFromTempGivesAnOpenCopyUnderNewIDsWithoutPointsTables)
{
    // The table is chosen by both the distance and the competition, so there are two references
    // that the copy has to clear. It gets no points tables, and a kept ID would point at a table
    // of another competition.
    std::string table = fill->pointsTable("10,8,6", 3, "A");
    base.db.exec("UPDATE tbllbcompdistances SET cdsQVPointsSchemeID = " + table);
    base.db.exec("UPDATE tbllbcompetitions SET cmpQVPointsSchemeID = " + table + " WHERE cmpID = " + competition);
    std::string group = fill->group(control, 1, {dist500});
    base.db.exec("UPDATE tbllbcompetitors SET cptGroupID = " + group);
    // Applies to the second competitor's heat alone, which skated in track 1. The copy must show 0
    // for the first heat and 4 for the second, so a single value for all heats would not pass.
    base.db.exec("UPDATE tbllbcompritten SET crtETMode = 4 WHERE crtTrack = 1");
    // Closed at revision 2, whereas the copy has to begin as a new competition with "0/0".
    setState(competition, 2, 2);
    std::string block = lifetest::dataText(
        [&](void* f, int& e) { return competitions.writeToFile(f, e, competition.data(), nullptr); });
    lifetest::loadIntoTemp(base, block);

    char created[TOVO_HANDLE_SIZE] = {};
    int err = -1;
    // The new ID comes back in created, and the original stays in the live tables next to the
    // copy. This differs from duplicateFromTemp, which keeps the ID and replaces.
    ASSERT_FALSE(competitions.createFromTemp(competition.data(), base.temp.get(), created, err)) << err;
    std::string copy = created;
    ASSERT_NE(copy, competition);
    EXPECT_EQ(state(copy), "0/0");
    EXPECT_EQ(base.db.scalar("SELECT cmpQVPointsSchemeID FROM tbllbcompetitions WHERE cmpID = " + copy), "0");
    EXPECT_EQ(fill->count("tbllbcompqvpoints", "qvpCompetitionID", copy), 0);
    EXPECT_EQ(base.db.rows("SELECT cdsQVPointsSchemeID FROM tbllbcompdistances WHERE cdsCompetitionID = " + copy),
              Rows{"0"});
    EXPECT_EQ(fill->count("tbllbcompgroups", "grpCompetitionID", copy), 1);
    // Heats point at the copies of their distance and competitors; timing mode 4 stays.
    EXPECT_EQ(base.db.rows("SELECT r.crtFinalTime, r.crtETMode, c.cptStartNumber FROM tbllbcompritten r JOIN "
                           "tbllbcompdistances d ON r.crtDistanceID = d.cdsID JOIN tbllbcompetitors c ON "
                           "r.crtCompetitorID = c.cptID WHERE r.crtCompetitionID = " + copy + " AND d.cdsCompetitionID = " +
                           copy + " AND c.cptCompetitionID = " + copy + " ORDER BY c.cptStartNumber"),
              (Rows{"40100|0|1", "40500|4|2"}));
    EXPECT_EQ(base.db.scalar("SELECT COUNT(*) FROM tbllbcompetitors c JOIN tbllbcompgroups g ON c.cptGroupID = "
                             "g.grpID WHERE g.grpCompetitionID = " + copy),
              "2");
}

// ---------------------------------------------------------------------------------------
// From an ice rink to the central database and back

TEST(CompetitionTrip, RinkArchiveIsClosedCentrallyAndTheLogClosesItAtTheRink)
{
    tovotest::TempRoot rinkRoot;
    // Rink and central each get their own root and database, so whatever the central side knows
    // has come over in a block or was added by hand below.
    comptest::CompetitionDatabase rink(rinkRoot.path(), "trip_rink", DBROLE_ICERINK, comptest::RINK_HEE, "37");
    rink.db.exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (500)");
    std::string competition = rink.newCompetition("HEE1", START, comptest::RINK_HEE);
    CompetitionFill fill(rink, competition, 80000);
    std::string d = fill.distance(1, 500);
    std::string regular = fill.person("NL33333"), provisional = fill.person("ZZ00077");
    rink.db.exec(std::string("UPDATE tblpersons SET prsIceRinkID = ") + comptest::RINK_HEE + " WHERE prsID = " +
                 provisional);
    fill.heat(d, fill.competitor(1, regular), 1, 0, 38500);
    fill.heat(d, fill.competitor(2, provisional), 1, 1, 39500);
    int err = -1;
    // At a home country rink this schedules the competition. Without it the archive would be
    // empty, as a rink sends its scheduled competitions.
    ASSERT_FALSE(rink.control.competition->closeCompetition(competition.data(), nullptr, err)) << err;
    std::string archive = lifetest::dataText(
        [&](void* f, int& e) { return rink.control.competition->writeToFile(f, e, nullptr, nullptr); });

    tovotest::TempRoot centralRoot;
    comptest::CompetitionDatabase central(centralRoot.path(), "trip_central", DBROLE_CENTRAL, "0");
    central.db.exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (500)");
    // The central database already has the regular skater, under the same ID as at the rink. The
    // provisional one is deliberately not added, since the block has to bring that person.
    tovotest::TestData(central.db).add(tovotest::PersonRow(tovotest::Sql(regular)).number("NL33333").last("Last"));
    lifetest::loadIntoTemp(central, archive);
    CompetitionDataRec imported{};
    lifetest::ReportFile report;
    // The rink's own info is passed as the sender, with the role and rink that belong to an
    // archive from a rink.
    ASSERT_FALSE(central.control.competition->duplicateFromTemp(competition.data(), central.temp.get(),
                                                                DUPLICATE_ICERINK_TO_CENTRAL, OVERWRITE_NONE, imported,
                                                                err, report.file, rink.control.getDB()))
        << err << report.text();
    EXPECT_STREQ(imported.cmpCompetitionCode, "HEE1");
    // The provisional skater came with the block.
    EXPECT_EQ(central.db.scalar("SELECT prsNatRefNr FROM tblpersons WHERE prsID = " + provisional), "ZZ00077");
    // The rink is named as owner, so just the regular skater's time is written centrally; the rink
    // wrote the provisional skater's when it scheduled.
    ASSERT_FALSE(central.control.competition->closeCompetition(competition.data(),
                                                               const_cast<char*>(comptest::RINK_HEE), err))
        << err;
    EXPECT_EQ(central.db.rows("SELECT cmpDone FROM tbllbcompetitions"), Rows{"2"});
    EXPECT_EQ(central.db.rows("SELECT sstPersonID FROM tblseasontimes WHERE sstDeleted = 0"), Rows{regular});
    // Inform 0: the rink already has this competition, so the central archive for it would leave
    // the competition out. It learns of the close through the log section instead.
    EXPECT_EQ(central.db.rows("SELECT CONCAT(cmlOwnerIcerink, '/', cmlInformIcerink) FROM tbllbcompetitions_log"),
              Rows{"9001/0"});
    std::string logSection = lifetest::dataText(
        [&](void* f, int& e) { return central.control.competitionLog->writeToFile(f, e); });

    lifetest::loadIntoTemp(rink, logSection);
    // Here the central database is the sender. Its log row matches the rink's competition by ID
    // and turns the state from scheduled to closed, at the same revision 0.
    ASSERT_FALSE(rink.control.competitionLog->duplicateFromTemp(central.control.getDB(), err)) << err;
    EXPECT_EQ(rink.db.rows("SELECT CONCAT(cmpDone, '/', cmpRevision) FROM tbllbcompetitions WHERE cmpID = " +
                           competition),
              Rows{"2/0"});
    // Nothing is left to send: the rink's archive is empty now.
    bool failed = false;
    lifetest::dataText([&](void* f, int& e) { return rink.control.competition->writeToFile(f, e, nullptr, nullptr); },
                       &failed);
    // True stands for an empty archive, as in the archive test above: the closed competition is no
    // longer among the scheduled ones, so it is not sent twice.
    EXPECT_TRUE(failed);
}

// ---------------------------------------------------------------------------------------
// A generated competition (support/GeneratedCompetition.h)

const std::string GENERATED = std::string(TOVO_FIXTURES_DIR) + "/competition/";

// The season times the competition gave, without their IDs, and the index rows of its
// skaters, each group's time named "this" when it is one of the competition's, by its ID
// otherwise (the IDs of new season times are the kernel's).
std::string closingDump(tovotest::TestDatabase& db, const tovotest::GeneratedCompetition& g)
{
    std::string out = "-- season times\n";
    // Laps are written as hexadecimal and a missing distance as NULL, so each row is plain text.
    // The IDs are left out, so the order has to come from the contents; the long sort list keeps
    // the dump the same from run to run.
    for (const std::string& row :
         db.rows("SELECT sstDeleted, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime, HEX(sstLaps), "
                 "sstBM, sstTimeType, sstTimeInfo, sstCompetitionID, IFNULL(sstDistanceID, 'NULL'), sstSyncAge, "
                 "sstSyncGeneration FROM tblseasontimes WHERE sstCompetitionID = '" + g.competition +
                 "' ORDER BY sstPersonID, sstDistance, sstDate, sstFinalTime, sstDeleted, sstSyncAge, sstLaps"))
        out += row + "\n";
    std::string columns = "stiPersonID, stiDistance";
    // One label column for each group, seven in all. With person and distance in front, the
    // labelled part of a row is nine fields wide, which the loop below counts on.
    for (const char* group : {"PB", "national1", "national2", "national3", "foreign", "owntrack", "overall"}) {
        std::string id = std::string("sti_") + group;
        columns += ", IF(" + id + " IN (SELECT sstID FROM tblseasontimes WHERE sstCompetitionID = '" + g.competition +
                   "'), 'this', " + id + ")";
    }
    out += "-- index\n";
    for (const std::string& row : db.rows("SELECT " + columns + ", tblseasontimes_index.* FROM tblseasontimes_index "
                                          "WHERE stiPersonID IN (SELECT cptPersonID FROM tbllbcompetitors WHERE "
                                          "cptCompetitionID = " + g.competition + ") ORDER BY stiPersonID, stiDistance")) {
        // The raw ID columns of the groups follow the labels: left out.
        std::string kept;
        size_t field = 0, at = 0;
        // The condition includes at equal to the row's length, so an empty last field is still
        // taken. When no separator is left, next is the length itself and the step past it ends
        // the loop.
        for (size_t next; at <= row.size(); at = next + 1, ++field) {
            next = row.find('|', at);
            if (next == std::string::npos) next = row.size();
            std::string value = row.substr(at, next - at);
            // Fields 0 to 8 are the person, the distance and the seven labels. The table's own
            // columns start at 9: two leading ones, then groups of six with the ID first. So
            // fields 11, 17, 23 and so on up to 53 are dropped. A column added to the index table
            // or to the labels shifts these numbers.
            bool rawId = field >= 9 && (field - 9) >= 2 && (field - 9 - 2) % 6 == 0;
            if (!rawId) kept += (kept.empty() ? "" : "|") + value;
        }
        out += kept + "\n";
    }
    return out;
}

// The central database closes a generated competition (every skater's times), reopens it and
// closes it for the rink that ran it (the skaters without a provisional number); the season
// times and the index rows of its skaters after each.
TEST_F(LifeTest, ClosingAGeneratedCompetitionGivesTheGoldenSeasonTimesAndIndex)
{
    tovotest::GeneratedCompetition g = tovotest::generateCompetition(base.db, 24, 2, comptest::SEASON);
    int err = -1;
    // The index has to exist before the close, because the dump reads its rows for the
    // competition's skaters as well as the season times.
    ASSERT_FALSE(control.seasonTimes->createIndex(err, nullptr, nullptr, 0)) << err;
    std::string out = "== closed by the central database\n";
    EXPECT_FALSE(competitions.closeCompetition(g.competition.data(), nullptr, err)) << err;
    out += closingDump(base.db, g);
    ASSERT_FALSE(competitions.unCloseCompetition(g.competition.data(), err)) << err;
    // The dump includes the deleted flag and does not filter on it, so the golden text shows
    // whatever rows the reopen leaves behind, which seasonTimes would not count.
    out += "== reopened\n" + closingDump(base.db, g);
    EXPECT_FALSE(competitions.closeCompetition(g.competition.data(), g.homeRink.data(), err)) << err;
    out += "== closed for its rink\n" + closingDump(base.db, g);
    // The three dumps are compared as one text, so the order of close, reopen and close for the
    // rink is part of what the golden file fixes.
    tovotest::expectGolden(out, GENERATED + "generated-closing.txt");
}

// An ice rink of the home country schedules a generated competition: only the provisional
// skaters' times.
TEST_F(IceRinkLifeTest, SchedulingAGeneratedCompetitionGivesTheGoldenProvisionalTimes)
{
    tovotest::GeneratedCompetition g = tovotest::generateCompetition(base.db, 24, 2, comptest::SEASON);
    int err = -1;
    ASSERT_FALSE(control.seasonTimes->createIndex(err, nullptr, nullptr, 0)) << err;
    EXPECT_FALSE(competitions.closeCompetition(g.competition.data(), nullptr, err)) << err;
    // Checked apart from the golden text, which holds season times and index rows but not the
    // competition's state.
    EXPECT_EQ(state(g.competition), "1/0");
    tovotest::expectGolden("== scheduled by the rink\n" + closingDump(base.db, g),
                           GENERATED + "generated-scheduling.txt");
}

// The copy of a generated competition: its distances, groups, competitors and points tables
// under new IDs, no heats; the record of the copy as the program fills it.
TEST_F(IceRinkLifeTest, CopyOfAGeneratedCompetitionGivesTheGoldenRows)
{
    tovotest::GeneratedCompetition g = tovotest::generateCompetition(base.db, 24, 2, comptest::SEASON);
    CompetitionDataRec record{};
    int err = -1;
    // The record is read from the original and given a new code and name, then passed to
    // duplicate. This is the way with a record, where the copy gets its name from the caller and
    // not the question mark.
    ASSERT_FALSE(competitions.getRecordFromHandle(g.competition.data(), &record, 0, err)) << err;
    std::snprintf(record.cmpCompetitionCode, sizeof record.cmpCompetitionCode, "KOPIE");
    std::snprintf(record.cmpCompetitionName, sizeof record.cmpCompetitionName, "Copy of the generated one");
    char handle[TOVO_HANDLE_SIZE] = {};
    std::strcpy(handle, g.competition.c_str());
    char points[TOVO_HANDLE_SIZE] = {};
    ASSERT_FALSE(competitions.duplicate(handle, err, g.competition.data(), points, &record)) << err;
    ASSERT_NE(std::string(handle), g.competition);
    // The chosen table is written as a word and not as its ID, so the golden text does not depend
    // on which numbers the database hands out.
    tovotest::expectGolden(tovotest::competitionRows(base.db, handle) + "-- chosen points table " +
                               (std::string(points).empty() ? "none" : "qvp of the copy") + "\n",
                           GENERATED + "generated-copy.txt");
}

} // namespace
