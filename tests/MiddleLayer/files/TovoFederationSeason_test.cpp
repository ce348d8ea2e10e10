// A season across the federation: a central office and two ice rinks, each an installation
// of its own made by the installation step (each its own database on the test server, the
// federation's country entered on the country page), live through a season as the
// federation does: persons from the member file at the central office, competitions with new provisional skaters at both rinks, closing, the DELTA files
// both ways in either order and each taken twice, a merge of a provisional skater at the
// central office, a second and a third round, and the season change. After every step every
// installation is reconciled against what the season has brought it so far: persons, season
// times, records, competitions and heats, counted and compared by content; no time lost or
// doubled, no person doubled, no provisional number issued twice.
#include "support/FederationSeason.h"

#include <gtest/gtest.h>

#include <string>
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

    static FederationSeason::Options options()
    {
        FederationSeason::Options o;
        // A rink that sends the rows of a merged skater again is told they were refused.
        o.tolerateRefusedRowsOfMergedPersons = true;
        return o;
    }

    FederationSeason season{"fed",
                            {{"HV", "Thialf", 500, 5, 90000, 90999, "AB"}, {"DH", "Uithof", 600, 6, 91000, 91999, "CD"}},
                            options()};
    size_t last = 0;   // the last competition closed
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
