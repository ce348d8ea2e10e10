// The season change as the README gives it, step by step as written: its steps are read from
// the README's section and each is done through the installation step or the library call
// of the menu entry it names, at the central office and at the ice rink HV, which has a
// competition of the old season with a new provisional skater. Afterwards every node holds
// what the season has brought it, nothing is refused, and the files go back and forth in the
// new season.
#include "support/FederationSeason.h"
#include "support/ReadmeSteps.h"

#include "db/TovoInstanceInfo.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tovotest::FederationSeason;
using tovotest::ReadmeAction;
using tovotest::ReadmeStep;
constexpr size_t HV = 0;

TEST(ReadmeSeasonChange, TheStepsAsWrittenLoseNothingAndTheRinkGoesOnInTheNewSeason)
{
    FederationSeason season("readmeseason", {{"HV", "Thialf", 500, 2, 90000, 90999, "AB"}});
    const std::string piet = season.newSkater(HV, "Piet");
    season.competition(HV, "HV1", {season.member(HV, 0), piet, season.member(HV, 1)}, FederationSeason::START);
    season.handTime(HV, season.member(HV, 2), FederationSeason::START + 1);
    // Every member renews but the last.
    std::vector<std::string> renewing;
    for (size_t i = 0; i + 1 < 12; ++i) renewing.push_back(season.member(HV, i));

    const std::vector<ReadmeStep> steps = tovotest::readmeSteps("## The season change");
    ASSERT_EQ(tovotest::outline(steps),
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
    size_t rinkFile = 0, centralFile = 0;
    for (const ReadmeStep& step : steps) {
        SCOPED_TRACE(step.text);
        const bool central = step.place == "Central office";
        for (const ReadmeAction& action : step.actions) {
            if (action.kind == ReadmeAction::Kind::Command) {
                ASSERT_EQ(action.words.size(), 4u);
                ASSERT_EQ(action.words[0] + " " + action.words[1] + " " + action.words[2], "./tovo install --season");
                EXPECT_EQ(action.root, central ? "" : "~/KavlomHV");
                const int next = std::stoi(action.words[3]);
                if (central) {
                    season.centralSeason(next);
                } else {
                    const std::string out = season.rinkSeason(HV, next);
                    EXPECT_EQ(out.find("warning"), std::string::npos) << out;
                }
                continue;
            }
            int err = -1;
            switch (action.menuId * 10000 + action.adminId) {
            case 45020000: rinkFile = season.rinkFile(HV); break;
            case 45030000: centralFile = season.fullFile(HV); break;
            case 45040000:
                EXPECT_EQ(central ? season.takeAtCentral(rinkFile) : season.takeAtRink(centralFile), 0);
                break;
            case 40018411: season.renewMembers(renewing); break;
            case 40018421: season.deleteOldPersons(); break;
            case 40018424:
                if (central)
                    season.archiveOldSeasonTimes();
                else
                    EXPECT_FALSE(season.node(HV)->seasonTimes->archiveOldSeasonTimes(err)) << err;
                break;
            default: ADD_FAILURE() << "no way to follow " << action.text;
            }
        }
        for (const tovotest::FederationFinding& f : season.reconcile()) ADD_FAILURE() << f;
    }

    // The rink is in the new season as an ice rink, and its next files go both ways.
    const TovoInstanceInfoStruct* rink = season.node(HV)->getDB();
    EXPECT_EQ(rink->season, 2027);
    EXPECT_EQ(rink->dbRole, DBROLE_ICERINK);
    season.competition(HV, "HV2", {season.member(HV, 0), piet}, 2027 * 372 + 9 * 31 + 9);
    EXPECT_EQ(season.takeAtCentral(season.rinkFile(HV)), 0);
    EXPECT_EQ(season.takeAtRink(season.centralFile(HV)), 0);
    for (const tovotest::FederationFinding& f : season.reconcile()) ADD_FAILURE() << f;
}

} // namespace
