// A season of a federation of six ice rinks and its central office, each an installation of
// its own made by the installation step, played in rounds as the federation lives: in each
// round every rink runs a competition with its members, a visitor and new provisional skaters
// and closes it, enters times by hand, and sends its file; the central office takes the files
// and sends each rink its own. Files arrive a round late, twice and in shuffled order (a fixed
// seed), a rink takes an older central file after a newer one, the central office merges
// provisional skaters and real doubles, a rink loses its database and is made anew from the
// central office's FULL file, and the season changes at the central office and at half of the
// rinks, the others following a round late, with times by hand of members who do not renew.
// After every round every node is reconciled by content against what the season has brought
// it: numbers, merges, members and provisional skaters, each competition's times and each
// time by hand once at the central office, each rink holding the central office's times and
// persons, competitions whole and closed once, and every import answered without an error or
// a refusal in its log (a file of the other season answers 17).
#include "support/FederationSeason.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using tovotest::FederationSeason;

// The situations of the season. Each one is played only while it is enabled below.
enum class Situation {
    DoubledFiles,              // files taken twice
    LateFiles,                 // files taken a round late, in shuffled order
    ProvisionalMerges,         // provisional skaters merged into members at the central office
    RegularMerges,             // real doubles of the member file merged at the central office
    OlderFileAfterNewer,       // a rink takes a central file after a newer one
    OlderFileAroundMerge,      // the same at a rink whose skater was merged between the two
    OlderRinkFileAroundMerge,  // the central office takes a rink's file after a newer one, its skater merged between
    RemadeRink,                // a rink made anew from the central office's FULL file mid-season
    LateSeasonChange,          // half of the rinks change season a round after the central office
    ReplyAfterSeasonChange,    // a rink takes the central office's reply only after its season change
    LapsedMembersTimesByHand,  // a time by hand of a member who does not renew, sent late across the season change
    RinkWithoutHomeCountry,    // a rink installed without naming its home country
};

// The situations played: every one. A situation left out of the set is not played (to find
// which one a failing reconciliation comes from).
const std::set<Situation> ENABLED = {
    Situation::DoubledFiles,
    Situation::LateFiles,
    Situation::ProvisionalMerges,
    Situation::RegularMerges,
    Situation::OlderFileAfterNewer,
    Situation::OlderFileAroundMerge,
    Situation::OlderRinkFileAroundMerge,
    Situation::RemadeRink,
    Situation::LateSeasonChange,
    Situation::ReplyAfterSeasonChange,
    Situation::LapsedMembersTimesByHand,
    Situation::RinkWithoutHomeCountry,
};

bool on(Situation s) { return ENABLED.count(s) > 0; }

// The rinks, by index.
constexpr size_t HV = 0, DH = 1, AL = 2, EN = 3, GR = 4, BR = 5;
constexpr int MEMBERS = 12;            // of each rink; the last does not renew
constexpr int NEXT = 2027;
constexpr int START = FederationSeason::START;
constexpr int NEW_START = START + 372;   // 10 October of the next season

// The day of a round: every two weeks in the season, the next season from round 5 on.
int day(int round, int season) { return season == NEXT ? NEW_START + 14 * (round - 5) : START + 14 * (round - 1); }

FederationSeason::Options options()
{
    FederationSeason::Options o;
    o.members = MEMBERS;
    // HV's member 3 is in the member file once more as a member of DH, AL's member 4 as one of EN.
    o.doubles = {{int(HV), 2}, {int(AL), 3}};
    if (on(Situation::RinkWithoutHomeCountry)) o.withoutCountry = {int(EN)};
    return o;
}

class TovoFederationRoundsTest : public ::testing::Test {
protected:
    // A file on its way: to the central office (a rink's file) or to a rink.
    struct Mail {
        bool toCentral;
        size_t file;
    };

    void reconcile(const std::string& when)
    {
        for (const tovotest::FederationFinding& f : season.reconcile()) ADD_FAILURE() << when << ": " << f;
    }

    const std::string& member(size_t rink, size_t i) const { return season.member(rink, i); }
    std::string skater(size_t rink, int round, char which)
    {
        return season.newSkater(rink, "R" + std::to_string(round) + which);
    }

    // The rink's file, taken at the central office in the round (twice, when doubled).
    void send(size_t rink, int round, bool doubled = false) { post({true, season.rinkFile(rink)}, round, doubled); }
    // The central office's file to the rink, taken there in the round.
    void reply(size_t rink, int round, bool doubled = false) { post({false, season.centralFile(rink)}, round, doubled); }
    void post(const Mail& mail, int round, bool doubled)
    {
        mailbox[round].push_back(mail);
        if (doubled && on(Situation::DoubledFiles)) mailbox[round].push_back(mail);
    }
    // A round later while late files are played.
    static int late(int round) { return on(Situation::LateFiles) ? round + 1 : round; }

    // The files due in the round, in shuffled order.
    void deliver(int round, bool toCentral)
    {
        std::vector<Mail> due, rest;
        for (const Mail& m : mailbox[round]) (m.toCentral == toCentral ? due : rest).push_back(m);
        mailbox[round] = rest;
        if (on(Situation::LateFiles))
            for (size_t i = due.size(); i > 1; --i) std::swap(due[i - 1], due[size_t(shuffler() % i)]);
        for (const Mail& m : due) toCentral ? season.takeAtCentral(m.file) : season.takeAtRink(m.file);
    }

    // A time by hand of the rink for the person on the day.
    void byHand(size_t rink, const std::string& person, int round, int seasonYear)
    {
        season.handTime(rink, person, day(round, seasonYear) + 2);
    }

    FederationSeason season{"rnd",
                            {{"HV", "Thialf", 500, 5, 90000, 90199, "AB"},
                             {"DH", "Uithof", 600, 6, 90200, 90399, "CD"},
                             {"AL", "De Meent", 700, 7, 90400, 90599, "EF"},
                             {"EN", "Twente", 800, 8, 90600, 90799, "GH"},
                             {"GR", "Kardinge", 900, 9, 90800, 90999, "IJ"},
                             {"BR", "Breda", 1000, 10, 91000, 91199, "KL"}},
                            options()};
    std::map<int, std::vector<Mail>> mailbox;
    std::mt19937 shuffler{20261010};   // a fixed seed: the same order every run
};

} // namespace

TEST_F(TovoFederationRoundsTest, ASeasonInRoundsLosesNothingAnywhere)
{
    reconcile("installed");
    const int S = FederationSeason::SEASON;
    // The skaters the rounds name again.
    std::map<size_t, std::string> first;   // each rink's first provisional skater

    // ---- Round 1: every rink runs a competition with two new provisional skaters and a
    // visitor from the next rink; every file both ways is taken in the round.
    for (size_t r = 0; r < season.rinkCount(); ++r) {
        first[r] = skater(r, 1, 'a');
        std::string second = skater(r, 1, 'b');
        season.competition(r, season.code(r) + "1",
                           {member(r, 0), member(r, 1), member(r, 2), member((r + 1) % season.rinkCount(), 0), first[r],
                            second, member(r, 3)},
                           day(1, S) + int(r));
    }
    for (size_t r = 0; r < season.rinkCount(); ++r) send(r, 1, r == HV);
    deliver(1, true);
    for (size_t r = 0; r < season.rinkCount(); ++r) reply(r, 1, r == DH);
    deliver(1, false);
    reconcile("round 1");

    // ---- Round 2: the central office finds HV's first new skater to be DH's member 5; HV,
    // not knowing yet, enters him again. DH's double of HV's member 3 and EN's double of AL's
    // member 4 ride. GR's and BR's files come a round late, and so does the central office's
    // file to HV (it takes it after the newer one of round 3).
    if (on(Situation::ProvisionalMerges)) season.merge(member(DH, 4), first[HV]);
    std::string hv2 = skater(HV, 2, 'a');
    season.competition(HV, "HV2", {member(HV, 4), first[HV], hv2, member(HV, 5)}, day(2, S));
    season.competition(DH, "DH2", {member(DH, 5), season.doubleOf(HV, 2), first[DH], member(DH, 6)}, day(2, S) + 1);
    std::string al2 = skater(AL, 2, 'a');
    season.competition(AL, "AL2", {member(AL, 4), member(AL, 5), al2, member(AL, 6)}, day(2, S) + 2);
    season.competition(EN, "EN2", {member(EN, 4), season.doubleOf(AL, 3), first[EN], member(EN, 5)}, day(2, S) + 3);
    season.competition(GR, "GR2", {member(GR, 4), member(GR, 5), member(GR, 6)}, day(2, S) + 4);
    season.competition(BR, "BR2", {member(BR, 4), first[BR], skater(BR, 2, 'a'), member(BR, 5)}, day(2, S) + 5);
    byHand(AL, member(AL, 5), 2, S);
    byHand(DH, member(DH, 6), 2, S);
    for (size_t r : {HV, DH, AL, EN}) send(r, 2, r == HV);
    for (size_t r : {GR, BR}) send(r, late(2));
    deliver(2, true);
    std::map<size_t, size_t> olderReply;
    for (size_t r = 0; r < season.rinkCount(); ++r) {
        if (r == HV && on(Situation::OlderFileAroundMerge)) olderReply[r] = season.centralFile(r);
        else reply(r, 2);
    }
    deliver(2, false);
    reconcile("round 2");

    // ---- Round 3: the central office merges HV's skater of round 2 into HV's member 9 and
    // DH's double into HV's member 3; DH, not knowing yet, enters the double again and gives
    // him a time by hand. BR runs a competition of members only. The late files come in among
    // this round's.
    if (on(Situation::ProvisionalMerges)) season.merge(member(HV, 8), hv2);
    if (on(Situation::RegularMerges)) season.merge(member(HV, 2), season.doubleOf(HV, 2));
    season.competition(HV, "HV3", {member(HV, 6), member(DH, 4), member(HV, 7)}, day(3, S));
    season.competition(DH, "DH3", {member(DH, 7), season.doubleOf(HV, 2), first[DH], member(DH, 8)}, day(3, S) + 1);
    byHand(DH, season.doubleOf(HV, 2), 3, S);
    std::string al3 = skater(AL, 3, 'a');
    season.competition(AL, "AL3", {member(AL, 7), member(AL, 8), al3, member(AL, 9)}, day(3, S) + 2);
    season.competition(EN, "EN3", {member(EN, 6), season.doubleOf(AL, 3), member(EN, 7)}, day(3, S) + 3);
    season.competition(GR, "GR3", {member(GR, 7), first[GR], member(GR, 8)}, day(3, S) + 4);
    season.competition(BR, "BR3", {member(BR, 6), member(BR, 7), member(BR, 8)}, day(3, S) + 5);
    for (size_t r = 0; r < season.rinkCount(); ++r) send(r, 3, r == DH);
    deliver(3, true);
    for (size_t r = 0; r < season.rinkCount(); ++r) reply(r, 3, r == GR);
    deliver(3, false);
    // HV takes the central file of round 2 after that of round 3.
    for (const auto& [rink, file] : olderReply) season.takeAtRink(file);
    reconcile("round 3");

    // ---- Round 4: BR loses its database and is made anew from the central office's FULL
    // file, then runs a competition with new provisional skaters. The central office merges
    // AL's skater of round 3 into AL's member 10 and EN's double into AL's member 4. AL gives
    // its member who will not renew a time by hand and its file comes late, after the central
    // office's season change; GR runs its first skater again (slower) and takes the central
    // office's reply only after its own season change.
    if (on(Situation::RemadeRink)) season.remakeRink(BR);
    if (on(Situation::ProvisionalMerges)) season.merge(member(AL, 9), al3);
    if (on(Situation::RegularMerges)) season.merge(member(AL, 3), season.doubleOf(AL, 3));
    season.competition(HV, "HV4", {member(HV, 9), member(HV, 10), member(HV, 11)}, day(4, S));
    season.competition(DH, "DH4", {member(DH, 9), member(DH, 10), member(DH, 11)}, day(4, S) + 1);
    season.competition(AL, "AL4", {member(AL, 10), member(AL, 11), al3, member(AL, 0)}, day(4, S) + 2);
    season.competition(EN, "EN4", {member(EN, 8), first[EN], member(EN, 9)}, day(4, S) + 3);
    season.competition(GR, "GR4", {member(GR, 9), first[GR], skater(GR, 4, 'a'), member(GR, 10)}, day(4, S) + 4);
    season.competition(BR, "BR4", {member(BR, 9), skater(BR, 4, 'a'), skater(BR, 4, 'b'), member(BR, 10)}, day(4, S) + 5);
    byHand(HV, member(HV, 9), 4, S);
    const bool lapsedByHand = on(Situation::LapsedMembersTimesByHand);
    if (lapsedByHand) byHand(AL, member(AL, MEMBERS - 1), 4, S);
    for (size_t r = 0; r < season.rinkCount(); ++r) send(r, r == AL && lapsedByHand ? 5 : 4, r == BR);
    deliver(4, true);
    const bool replyAfter = on(Situation::ReplyAfterSeasonChange);
    for (size_t r = 0; r < season.rinkCount(); ++r) reply(r, r == GR && replyAfter ? 5 : 4);
    deliver(4, false);
    reconcile("round 4");

    // ---- Round 5: the central office moves to the next season: the member file of the
    // season (every member but the last of each rink renews; the doubles are gone), the old
    // persons and the old season times. HV, DH and GR move with it; AL, EN and BR, late, still
    // run a competition of the old season and send their files of it. Then the central office
    // sends every rink its file of the new season.
    season.centralSeason(NEXT);
    std::vector<std::string> renewing;
    for (size_t r = 0; r < season.rinkCount(); ++r)
        for (int i = 0; i + 1 < MEMBERS; ++i) renewing.push_back(member(r, size_t(i)));
    season.renewMembers(renewing);
    season.deleteOldPersons();
    season.archiveOldSeasonTimes();
    const std::vector<size_t> onTime = {HV, DH, GR};
    const std::vector<size_t> lateMovers = {AL, EN, BR};
    const bool lateChange = on(Situation::LateSeasonChange);
    for (size_t r : onTime) season.rinkSeason(r, NEXT);
    if (!lateChange)
        for (size_t r : lateMovers) season.rinkSeason(r, NEXT);
    deliver(5, false);   // GR's reply of the old season, after its change: 17
    for (size_t r = 0; r < season.rinkCount(); ++r) {
        const int year = season.rinkSeasonOf(r);
        season.competition(r, season.code(r) + "5", {member(r, 4), member(r, 5), member(r, 6)},
                           day(5, year) + int(r));
    }
    for (size_t r = 0; r < season.rinkCount(); ++r) reply(r, 5);
    // AL takes the central office's file before it sends: its member who did not renew is gone then.
    deliver(5, false);
    for (size_t r = 0; r < season.rinkCount(); ++r) send(r, 5, r == HV);
    deliver(5, true);
    reconcile("round 5");

    // ---- Round 6: AL, EN and BR move to the new season a round late; AL hears from the
    // central office before it sends, EN and BR send first. The central office's file to EN
    // comes a round late, after the newer one of round 7.
    if (lateChange) {
        for (size_t r : lateMovers) season.rinkSeason(r, NEXT);
        reply(AL, 6);
        deliver(6, false);
    }
    for (size_t r = 0; r < season.rinkCount(); ++r)
        season.competition(r, season.code(r) + "6", {member(r, 7), member(r, 8), skater(r, 6, 'a'), member(r, 9)},
                           day(6, NEXT) + int(r));
    byHand(DH, member(DH, 3), 6, NEXT);
    for (size_t r = 0; r < season.rinkCount(); ++r) send(r, 6, r == EN);
    deliver(6, true);
    for (size_t r = 0; r < season.rinkCount(); ++r) {
        if (r == EN && on(Situation::OlderFileAfterNewer)) olderReply[r] = season.centralFile(r);
        else reply(r, 6, r == BR);
    }
    deliver(6, false);
    reconcile("round 6");

    // ---- Round 7: a last round of competitions, every file both ways taken twice.
    for (size_t r = 0; r < season.rinkCount(); ++r)
        season.competition(r, season.code(r) + "7", {member(r, 0), member(r, 1), member(r, 2)}, day(7, NEXT) + int(r));
    for (size_t r = 0; r < season.rinkCount(); ++r) send(r, 7, true);
    deliver(7, true);
    for (size_t r = 0; r < season.rinkCount(); ++r) reply(r, 7, true);
    deliver(7, false);
    // EN takes the central file of round 6 after that of round 7 (no merge between them).
    if (olderReply.count(EN)) season.takeAtRink(olderReply[EN]);
    reconcile("round 7");

    // ---- Round 8: DH's new provisional skater races twice; the file of his second race comes
    // late. The central office merges him into HV's member 7 in between, and DH, told so,
    // sends the competition again under the member. The central office takes that newer file
    // first, then the late one: each race is there once, under the member.
    if (on(Situation::OlderRinkFileAroundMerge)) {
        const std::string dh8 = skater(DH, 8, 'a');
        season.competition(DH, "DH8", {member(DH, 1), dh8, member(DH, 2)}, day(8, NEXT) + 1);
        season.takeAtCentral(season.rinkFile(DH));
        season.competition(DH, "DH9", {member(DH, 3), dh8, member(DH, 4)}, day(8, NEXT) + 3);
        const size_t lateFile = season.rinkFile(DH);
        season.merge(member(HV, 6), dh8);
        season.takeAtRink(season.centralFile(DH));
        season.takeAtCentral(season.rinkFile(DH));
        season.takeAtCentral(lateFile);
        reconcile("round 8, the late file taken");
        season.takeAtRink(season.centralFile(DH));
        reconcile("round 8");
    }
}
