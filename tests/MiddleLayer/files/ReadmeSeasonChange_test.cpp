// The season change as the README gives it, step by step as written: its steps are read from
// the README's section and each is done through the installation step or the library call
// of the menu entry it names, at the central office and at the ice rink HV, which has a
// competition of the old season with a new provisional skater. Afterwards every node holds
// what the season has brought it, nothing is refused, and the files go back and forth in the
// new season. A second season change, which HV follows a round late, still brings the central
// office HV's last competition and time by hand of the season before.
#include "support/FederationSeason.h"
#include "support/ReadmeSteps.h"

#include "db/TovoInstanceInfo.h"
#include "db/TovoSessionControl.h"
#include "files/TovoImportStateMachine.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tovotest::FederationSeason;
using tovotest::ReadmeAction;
using tovotest::ReadmeStep;
constexpr size_t HV = 0;
constexpr int README_SEASON = 2027;   // the season the README's steps move on to

int firstDay(int season) { return season * 372 + 9 * 31 + 9; }   // 10 October

std::string withSeason(std::string text, int season)
{
    const std::string named = std::to_string(README_SEASON), given = std::to_string(season);
    for (size_t at = 0; (at = text.find(named, at)) != std::string::npos; at += given.size())
        text.replace(at, named.size(), given);
    return text;
}

// Follows the README's steps of the season change into a season, at the places asked for:
// the central office's, HV's or both; the files each side sent are held for the other's
// steps, also when those are followed later.
class SeasonChange {
public:
    explicit SeasonChange(FederationSeason& season) : season_(season)
    {
        // Every member renews but the last.
        for (size_t i = 0; i + 1 < 12; ++i) renewing_.push_back(season.member(HV, i));
    }

    void follow(const std::vector<ReadmeStep>& steps, int next, bool atCentral, bool atRink)
    {
        // A rink that follows on its own is late: it comes to its steps after the central
        // office has moved on, and its step of the season change warns of the competitions
        // the central office has not confirmed to it.
        late_ = !atCentral;
        bool centralMovedOn = false;
        for (const ReadmeStep& step : steps) {
            SCOPED_TRACE(step.text);
            const bool central = step.place == "Central office";
            for (const ReadmeAction& action : step.actions)
                centralMovedOn = centralMovedOn || (central && action.kind == ReadmeAction::Kind::Command);
            if (central ? !atCentral : !atRink || (late_ && !centralMovedOn)) continue;
            for (const ReadmeAction& action : step.actions) doAction(step, action, central, next);
            for (const tovotest::FederationFinding& f : season_.reconcile()) ADD_FAILURE() << f;
        }
    }

private:
    void doAction(const ReadmeStep& step, const ReadmeAction& action, bool central, int next)
    {
        if (action.kind == ReadmeAction::Kind::Command) {
            ASSERT_EQ(action.words.size(), 4u);
            ASSERT_EQ(action.words[0] + " " + action.words[1] + " " + action.words[2], "./tovo install --season");
            EXPECT_EQ(action.root, central ? "" : "~/KavlomHV");
            EXPECT_EQ(std::stoi(action.words[3]), README_SEASON);
            const std::string out = central ? season_.centralSeason(next) : season_.rinkSeason(HV, next);
            if (!central && !late_) {
                EXPECT_EQ(out.find("warning"), std::string::npos) << out;
            }
            // What the step says the program says.
            for (const std::string& said : step.quoted)
                EXPECT_NE(out.find(withSeason(said, next)), std::string::npos) << said << "\n" << out;
            return;
        }
        int err = -1;
        switch (action.menuId * 10000 + action.adminId) {
        case 45020000: rinkFile_ = season_.rinkFile(HV), rinkSent_ = true; break;
        case 45030000: centralFile_ = season_.fullFile(HV), centralSent_ = true; break;
        case 45040000:
            // The file the other side sent; none when it has not come to its steps.
            if (central ? rinkSent_ : centralSent_) {
                EXPECT_EQ(central ? season_.takeAtCentral(rinkFile_) : season_.takeAtRink(centralFile_), 0);
            }
            (central ? rinkSent_ : centralSent_) = false;
            break;
        case 40018411: season_.renewMembers(renewing_); break;
        case 40018421: season_.deleteOldPersons(); break;
        case 40018424:
            if (central)
                season_.archiveOldSeasonTimes();
            else
                EXPECT_FALSE(season_.node(HV)->seasonTimes->archiveOldSeasonTimes(err)) << err;
            break;
        default: ADD_FAILURE() << "no way to follow " << action.text;
        }
    }

    FederationSeason& season_;
    std::vector<std::string> renewing_;
    size_t rinkFile_ = 0, centralFile_ = 0;
    bool rinkSent_ = false, centralSent_ = false;
    bool late_ = false;
};

std::vector<ReadmeStep> seasonChangeSteps()
{
    const std::vector<ReadmeStep> steps = tovotest::readmeSteps("## The season change");
    EXPECT_EQ(tovotest::outline(steps),
              (std::vector<std::string>{
                  "Ice rink: TOVO network > Send changes",
                  "Central office: TOVO network > Import",
                  "Central office: TOVO network > Export all",
                  "Ice rink: TOVO network > Import",
                  "Central office: ./tovo install --season 2027",
                  "Central office: Administration > Administration functions > Persons from a ZELK file",
                  "Central office: Administration > Administration functions > Delete old persons",
                  "Central office: Administration > Administration functions > Delete old season times",
                  "Central office: TOVO network > Export all",
                  "Ice rink: KAVLOM_ROOT=~/KavlomHV ./tovo install --season 2027",
                  "Ice rink: TOVO network > Import",
                  "Ice rink: Administration > Administration functions > Delete old season times",
              }));
    return steps;
}

TEST(ReadmeSeasonChange, TheStepsAsWrittenLoseNothingAndTheRinkGoesOnInTheNewSeason)
{
    FederationSeason season("readmeseason", {{"HV", "Thialf", 500, 2, 90000, 90999, "AB"}});
    const std::string piet = season.newSkater(HV, "Piet");
    season.competition(HV, "HV1", {season.member(HV, 0), piet, season.member(HV, 1)}, FederationSeason::START);
    season.handTime(HV, season.member(HV, 2), FederationSeason::START + 1);

    SeasonChange change(season);
    change.follow(seasonChangeSteps(), README_SEASON, true, true);

    // The rink is in the new season as an ice rink, and its next files go both ways.
    const TovoInstanceInfoStruct* rink = season.node(HV)->getDB();
    EXPECT_EQ(rink->season, 2027);
    EXPECT_EQ(rink->dbRole, DBROLE_ICERINK);
    season.competition(HV, "HV2", {season.member(HV, 0), piet}, firstDay(2027));
    EXPECT_EQ(season.takeAtCentral(season.rinkFile(HV)), 0);
    EXPECT_EQ(season.takeAtRink(season.centralFile(HV)), 0);
    for (const tovotest::FederationFinding& f : season.reconcile()) ADD_FAILURE() << f;
}

// HV's rows of a season in which it was never registered by hand reach the central office
// after the central office's next season change.
TEST(ReadmeSeasonChange, ARinkLateForTheNextChangeStillSendsItsSeasonBefore)
{
    FederationSeason season("readmelate", {{"HV", "Thialf", 500, 2, 90000, 90999, "AB"}});
    const std::vector<ReadmeStep> steps = seasonChangeSteps();
    SeasonChange change(season);
    change.follow(steps, 2027, true, true);
    const std::string piet = season.newSkater(HV, "Piet");
    season.competition(HV, "HV2", {season.member(HV, 0), piet, season.member(HV, 1)}, firstDay(2027));
    EXPECT_EQ(season.takeAtCentral(season.rinkFile(HV)), 0);
    EXPECT_EQ(season.takeAtRink(season.centralFile(HV)), 0);

    // The central office moves on to 2028; HV, late, still works in 2027: a competition with a
    // new skater and a time by hand, and a file the central office refuses as one of the
    // season before.
    change.follow(steps, 2028, true, false);
    const std::string kees = season.newSkater(HV, "Kees");
    season.competition(HV, "HV3", {season.member(HV, 2), kees, piet, season.member(HV, 3)}, firstDay(2027) + 60);
    season.handTime(HV, season.member(HV, 4), firstDay(2027) + 61);
    EXPECT_EQ(season.takeAtCentral(season.rinkFile(HV)), TOVO_IMPORT_ERR_SOURCE);

    // HV's own steps a round late, then its first file of 2028: the competition and the time
    // by hand of 2027 arrive, nothing of them refused.
    change.follow(steps, 2028, false, true);
    EXPECT_EQ(season.takeAtCentral(season.rinkFile(HV)), 0);
    EXPECT_EQ(season.takeAtRink(season.centralFile(HV)), 0);
    for (const tovotest::FederationFinding& f : season.reconcile()) ADD_FAILURE() << f;
    EXPECT_EQ(season.central().db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpCompetitionCode = 'HV3'"),
              "2");
    EXPECT_EQ(season.importLog().find("was not made by that ice rink"), std::string::npos);
}

} // namespace
