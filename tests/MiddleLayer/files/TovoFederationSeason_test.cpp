// A season across the federation: a central office and two ice rinks, each an installation
// of its own made by the installation step (each its own database on the test server, the
// federation's country entered on the country page), live through a season as the
// federation does: persons from the member file at the central office, competitions with new provisional skaters at both rinks, closing, the DELTA files
// both ways in either order and each taken twice, a merge of a provisional skater at the
// central office, a second and a third round, and the season change. After every step every
// installation is reconciled against what the season has brought it so far: persons, season
// times, records, competitions and heats, counted and compared by content; no time lost or
// doubled, no person doubled, no provisional number issued twice. Then the season change at
// the central office and at a rink in either order, with the rink's times by hand of the season
// before still waiting for the central office's answer: each is held once at the central office.
// And a rink installed anew from the central office's FULL file: its next skaters and
// competition get no number or ID its node gave out before.
#include "support/FederationSeason.h"

#include "db/TovoInstanceInfo.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using tovotest::FederationSeason;
constexpr size_t HV = 0, DH = 1;
constexpr int START = FederationSeason::START;

class TovoFederationSeasonTest : public ::testing::Test {
protected:
    void SetUp() override { reconcile("installed"); }

    void reconcile(const std::string& step)
    {
        for (const tovotest::FederationFinding& f : season.reconcile()) ADD_FAILURE() << step << ": " << f;
    }

    std::string newSkater(size_t rink, const char* first) { return season.newSkater(rink, first); }
    const std::string& member(size_t rink, size_t i) const { return season.member(rink, i); }

    // A competition of the rink with the skaters (a time each, the last without), closed
    // there: scheduled for its closing at the central office.
    void close(size_t rink, const std::string& code, const std::vector<std::string>& skaters, int day)
    {
        last = season.competition(rink, code, skaters, day);
        reconcile("closed " + code);
    }

    // The rink's file to the central office, taken there twice.
    void send(size_t rink)
    {
        size_t file = season.rinkFile(rink);
        for (int time = 1; time <= 2; ++time) {
            season.takeAtCentral(file);
            reconcile("from " + season.code(rink) + ", " + std::to_string(time));
        }
    }

    // The central office's file to the rink, taken there twice.
    void receive(size_t rink)
    {
        size_t file = season.centralFile(rink);
        for (int time = 1; time <= 2; ++time) {
            season.takeAtRink(file);
            reconcile("to " + season.code(rink) + ", " + std::to_string(time));
        }
    }

    // The central office finds a provisional skater to be one of its persons.
    void merge(const std::string& kept, const std::string& merged)
    {
        season.merge(kept, merged);
        reconcile("merged");
    }

    FederationSeason season{"fed",
                            {{"HV", "Thialf", 500, 5, 90000, 90999, "AB"}, {"DH", "Uithof", 600, 6, 91000, 91999, "CD"}}};
    size_t last = 0;   // the last competition closed
};

// Which side moves on to the new season first.
enum class FirstToChange { CentralOffice, Rink };

// The season change at the central office and at the rink HV, in either order, with HV's times
// by hand of the season before still waiting for the central office's answer.
class SeasonChangeTest : public TovoFederationSeasonTest, public ::testing::WithParamInterface<FirstToChange> {
protected:
    // The central office moves on: the season, the member file of the new season (every member
    // renews but the one), the yearly clean-up and the archive of past seasons' times.
    void centralChangesSeason(const std::string& notRenewing)
    {
        season.centralSeason(2027);
        std::vector<std::string> renewing;
        for (size_t r = 0; r < season.rinkCount(); ++r)
            for (size_t i = 0; i < 12; ++i)
                if (member(r, i) != notRenewing) renewing.push_back(member(r, i));
        season.renewMembers(renewing);
        season.deleteOldPersons();
        season.archiveOldSeasonTimes();
    }
    // HV moves on: the season and the archive of its past seasons' times.
    void rinkChangesSeason()
    {
        season.rinkSeason(HV, 2027);
        int err = -1;
        EXPECT_FALSE(season.node(HV)->seasonTimes->archiveOldSeasonTimes(err)) << err;
    }

    // How often the central office holds the person's time, live and archived.
    int heldAtCentral(const std::string& person, int time)
    {
        const std::string where = " WHERE sstDeleted = 0 AND sstPersonID = " + person +
                                  " AND sstFinalTime = " + std::to_string(time);
        return std::stoi(season.central().db.scalar("SELECT (SELECT COUNT(*) FROM tblseasontimes" + where +
                                                    ") + (SELECT COUNT(*) FROM archiveseasontimes" + where + ")"));
    }
};

} // namespace

TEST_F(TovoFederationSeasonTest, ASeasonAcrossTheFederationLosesNothing)
{
    // Round one: both rinks run a competition with new provisional skaters (and a visitor
    // from the other rink at HV); their files reach the central office, its files the rinks.
    std::string p1 = newSkater(HV, "Piet"), p2 = newSkater(HV, "Anna");
    std::string q1 = newSkater(DH, "Kees"), q2 = newSkater(DH, "Mies");
    close(HV, "HV1", {member(HV, 0), member(HV, 1), member(HV, 2), member(DH, 0), p1, p2, member(HV, 3)}, START);
    close(DH, "DH1", {member(DH, 1), member(DH, 2), q1, q2, member(DH, 3)}, START + 1);
    send(HV);
    send(DH);
    receive(DH);
    receive(HV);

    // The central office finds HV's new skater Piet to be a member of DH.
    merge(member(DH, 4), p1);

    // Round two: HV, not knowing yet, enters Piet again beside a new skater and sends first;
    // DH hears from the central office before it sends.
    std::string p3 = newSkater(HV, "Joop");
    std::string q3 = newSkater(DH, "Truus");
    close(HV, "HV2", {member(HV, 4), p1, p3, member(HV, 5)}, START + 7);
    close(DH, "DH2", {member(DH, 5), q1, q3, member(DH, 6)}, START + 8);
    send(HV);
    receive(HV);
    receive(DH);
    send(DH);
    receive(DH);

    // Round three: HV enters the member the central office named.
    close(HV, "HV3", {member(HV, 6), member(DH, 4), member(HV, 7)}, START + 14);
    receive(HV);
    send(HV);
    receive(HV);

    // The season change: DH has a competition still unsent when the central office moves on.
    std::string q4 = newSkater(DH, "Bep");
    close(DH, "DH3", {member(DH, 7), q4, member(DH, 8)}, START + 200);
    season.centralSeason(2027);
    size_t stale = season.rinkFile(DH);
    EXPECT_EQ(season.takeAtCentral(stale), 17);
    reconcile("a file of the season before");
    std::string out = season.rinkSeason(DH, 2027);
    EXPECT_NE(out.find("have not reached the central office yet: DH3 ("), std::string::npos) << out;
    out = season.rinkSeason(HV, 2027);
    EXPECT_EQ(out.find("warning"), std::string::npos) << out;
    send(DH);
    receive(DH);
    receive(HV);
    // The times of the season before count for the personal bests only.
    EXPECT_EQ(season.central().db.scalar("SELECT CONCAT(sti_PBtime, '/', sti_overallTime) FROM "
                                         "tblseasontimes_index WHERE stiPersonID = " + q4),
              std::to_string(season.races(last)[1].second) + "/0");
}

TEST_P(SeasonChangeTest, EveryTimeOfTheSeasonBeforeIsHeldOnceAtTheCentralOffice)
{
    // Season 2026 at HV: times by hand of a member who renews and of one who does not, each
    // slower than the one before; the first four reach the central office, whose answer is
    // lost at the season change (HV takes it in the new season, or the central office writes
    // it in the new season); the fifth is still unsent, its file refused as one of the season
    // before.
    const std::string renewing = member(HV, 1), lapsing = member(HV, 0);
    std::vector<std::pair<std::string, int>> times = {
        {renewing, season.handTime(HV, renewing, START)},
        {renewing, season.handTime(HV, renewing, START + 1)},
        {lapsing, season.handTime(HV, lapsing, START)},
        {lapsing, season.handTime(HV, lapsing, START + 1)},
    };
    season.takeAtCentral(season.rinkFile(HV));
    times.push_back({lapsing, season.handTime(HV, lapsing, START + 2)});
    if (GetParam() == FirstToChange::CentralOffice) {
        centralChangesSeason(lapsing);
        season.takeAtRink(season.centralFile(HV));
        season.takeAtCentral(season.rinkFile(HV));
        rinkChangesSeason();
    } else {
        size_t answer = season.centralFile(HV);
        rinkChangesSeason();
        season.takeAtRink(answer);
        season.takeAtCentral(season.rinkFile(HV));
        centralChangesSeason(lapsing);
    }
    // The central office archived the slower times; its first file of the new season takes the
    // member who did not renew away at HV, which still holds its five times unsent.
    EXPECT_EQ(season.central().db.scalar("SELECT COUNT(*) FROM archiveseasontimes"), "2");
    season.takeAtRink(season.fullFile(HV));
    EXPECT_EQ(season.node(HV).db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsID = " + lapsing), "0");
    EXPECT_EQ(season.node(HV).db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstSyncGeneration = 0"), "3");

    // Two rounds of the new season.
    const size_t logged = season.importLog().size();
    for (int round = 1; round <= 2; ++round) {
        season.takeAtCentral(season.rinkFile(HV));
        season.takeAtRink(season.centralFile(HV));
    }
    for (const auto& [person, time] : times) EXPECT_EQ(heldAtCentral(person, time), 1) << person << " " << time;
    // HV holds what the central office holds and has nothing left to send; no time refused.
    const std::string held = "SELECT CONCAT_WS('/', sstID, sstPersonID, sstFinalTime) FROM tblseasontimes WHERE "
                             "sstDeleted = 0 ORDER BY sstID";
    EXPECT_EQ(season.node(HV).db.rows(held), season.central().db.rows(held));
    EXPECT_EQ(season.node(HV).db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstSyncGeneration = 0"), "0");
    const std::string log = season.importLog().substr(logged);
    EXPECT_NE(log.find("already held in the archive of past seasons"), std::string::npos) << log;
    for (const tovotest::FederationFinding& f : season.reconcile())
        if (f.check == "import" || f.check == "import log") ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(EitherSideFirst, SeasonChangeTest,
                         ::testing::Values(FirstToChange::CentralOffice, FirstToChange::Rink),
                         [](const ::testing::TestParamInfo<FirstToChange>& p) {
                             return p.param == FirstToChange::CentralOffice ? "CentralOfficeFirst" : "RinkFirst";
                         });

TEST_F(TovoFederationSeasonTest, ARinkInstalledAnewFromTheFullFileGivesOutNoIdOrProvisionalNumberOfItsNodeAgain)
{
    // HV's competition with two new provisional skaters, and one of its members alone after
    // it, reach the central office.
    std::string p1 = newSkater(HV, "Piet"), p2 = newSkater(HV, "Anna");
    close(HV, "HV1", {member(HV, 0), p1, p2, member(HV, 1)}, START);
    close(HV, "HV2", {member(HV, 4), member(HV, 5)}, START + 1);
    send(HV);
    tovotest::TestDatabase& central = season.central().db;
    const FederationSeason::Rows numbers =
        central.rows("SELECT prsNatRefNr FROM tblpersons WHERE prsNatRefNr >= 'ZZ' ORDER BY 1");
    ASSERT_EQ(numbers, (FederationSeason::Rows{"ZZ90000", "ZZ90001"}));
    // The highest record ID of HV's node (5) that the central office holds.
    const long long base = (((long long)(FederationSeason::SEASON & 31) << 20) | (5 << 4) | DBROLE_ICERINK) << 32;
    std::string tables;
    for (const char* t : {"tbllbcompetitions cmpID", "tbllbcompdistances cdsID", "tbllbcompetitors cptID",
                          "tbllbcompritten crtID", "tblpersons prsID", "tblseasontimes sstID"}) {
        std::string table = t, key = table.substr(table.find(' ') + 1);
        table.resize(table.find(' '));
        tables += std::string(tables.empty() ? "" : " UNION ALL ") + "SELECT MAX(" + key + ") m FROM " + table +
                  " WHERE " + key + " BETWEEN " + std::to_string(base) + " AND " + std::to_string(base + 0xffffffffLL);
    }
    const long long held = std::stoll(central.scalar("SELECT MAX(m) FROM (" + tables + ") x"));
    ASSERT_GT(held, base);

    // HV's PC loses its database and is made anew from the central office's FULL file.
    season.remakeRink(HV);
    reconcile("made anew");

    // Its new skaters and its next competition get numbers and IDs its node never gave out.
    std::string p3 = newSkater(HV, "Joop"), p4 = newSkater(HV, "Bep");
    EXPECT_EQ(season.node(HV).db.rows("SELECT prsNatRefNr FROM tblpersons WHERE prsNatRefNr >= 'ZZ' ORDER BY 1"),
              (FederationSeason::Rows{"ZZ90002", "ZZ90003"}));
    close(HV, "HV3", {member(HV, 2), p3, p4, member(HV, 3)}, START + 7);
    for (const std::string& id : {p3, p4, season.handle(last)}) EXPECT_GT(std::stoll(id), held) << id;

    // Its file reaches the central office whole: every competition with every heat, four
    // provisional skaters under four numbers.
    const size_t logged = season.importLog().size();
    send(HV);
    const std::string log = season.importLog().substr(logged);
    EXPECT_NE(log.find("Import successful of competition: HV3:0 \n"), std::string::npos) << log;
    EXPECT_EQ(central.rows("SELECT CONCAT(cmpCompetitionCode, '/', cmpDone, '/', (SELECT COUNT(*) FROM "
                           "tbllbcompritten WHERE crtCompetitionID = cmpID)) FROM tbllbcompetitions ORDER BY 1"),
              (FederationSeason::Rows{"HV1/2/4", "HV2/2/2", "HV3/2/4"}));
    EXPECT_EQ(central.rows("SELECT prsNatRefNr FROM tblpersons WHERE prsDeleted = 0 AND prsNatRefNr >= 'ZZ' ORDER BY 1"),
              (FederationSeason::Rows{"ZZ90000", "ZZ90001", "ZZ90002", "ZZ90003"}));
}
