// The federation's home country without a hidden step: a central office installed without
// naming one, its countries entered on the country page (handles of their own, none of them the
// fixed 37), and an ice rink that names none either. The central office takes the country of its
// nodes' rinks and hands it down in its files; the rink's competitions so go to the central
// office, the season times of the home country count as national everywhere, and a change of the
// home country remakes what follows it.
#include "ExchangeTestSupport.h"

#include "db/TovoConfig.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "support/FederationInstallation.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using exchangetest::SEASON;
using exchangetest::START;
using tovotest::FederationInstallation;
using tovotest::Sql;

constexpr const char* HV = "500";   // Thialf, at home; node 5
constexpr const char* IN = "700";   // Inzell, abroad; no node

class TovoFederationHomeCountryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ned = country("NED", "Nederland");
        ger = country("GER", "Deutschland");
        tovotest::TestData(central.db)
            .add({tovotest::RinkRow(Sql(HV)).code("HV").name("Thialf").country(Sql(ned)),
                  tovotest::RinkRow(Sql(IN)).code("IN").name("Inzell").country(Sql(ger))});
        central.db.exec("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodZZmin, nodZZmax) VALUES (500, 2026, "
                        "5, 90000, 90999)");
        central.db.exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (500), (1000)");
        central.db.exec("INSERT INTO tblregisterednodes (rgnSeason, rgnNodeNr, rgnIcerinkID) VALUES (2026, 5, 500)");
        skater = person();
        time(HV, 80100);
        time(IN, 79500);
    }

    std::string file(const std::string& name) const { return root.path() + "/transfer/" + name; }
    std::string importLog() const { return tovotest::readFile(root.path() + "/logs/import_logging.txt"); }

    std::string country(const char* code, const char* name)
    {
        CountryDataRec rec{};
        std::strcpy(rec.cntCountryCode, code);
        std::strcpy(rec.cntName1, name);
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(central->country->createNewRecord(handle, &rec, 0, err)) << err;
        EXPECT_STRNE(handle, "37");
        return handle;
    }
    std::string person()
    {
        PersonDataRec rec{};
        std::strcpy(rec.prsNatRefNr, "AB12345");
        std::strcpy(rec.prsFirstName, "Sven");
        std::strcpy(rec.prsLastName, "Kramer");
        std::strcpy(rec.prsIceRinkID, HV);
        rec.prsDateOfBirth = 1995 * 372;
        rec.prsGender = true;
        rec.prsSeasonCode = SEASON - 1900;
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(central->person->createNewRecord(handle, &rec, 0, err)) << err;
        return handle;
    }
    // A 1000 m by hand at the central office on the rink.
    void time(const char* rink, int finalTime)
    {
        SeasonTimeDataRec rec{};
        copyField(rec.sstPersonID, skater.c_str());
        copyField(rec.sstIcerinkID, rink);
        rec.sstDate = START - 10;
        rec.sstDistance = 1000;
        rec.sstFinalTime = finalTime;
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        EXPECT_FALSE(central->seasonTimes->createNewRecord(handle, &rec, skater.data(), 0, err, true)) << err;
    }
    // The skater's 1000 m in the index: its first national time, its foreign time and its
    // home-track time.
    std::string index(FederationInstallation& node)
    {
        return node.db.scalar("SELECT CONCAT_WS('/', sti_national1Time, sti_foreignTime, sti_owntrackTime) FROM "
                              "tblseasontimes_index WHERE stiDistance = 1000 AND stiPersonID = " + skater);
    }
    static std::string homeCountry(FederationInstallation& node)
    {
        return node.db.scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'HomeCountry'");
    }
    // The home country named as the configuration page names it.
    static void name(FederationInstallation& node, const char* code)
    {
        node->configuration->setString(code, TOVO_HOME_COUNTRY_KEY);
        node->updateConfig();
    }
    static std::string liveTimes(FederationInstallation& node, const std::string& competition)
    {
        return node.db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstDeleted = 0 AND sstCompetitionID = " +
                              competition);
    }
    std::string closed(FederationInstallation& node, const char* code)
    {
        std::string c = exchangetest::competition(*node, node.db, code, {skater}, {40100}, START, HV);
        int err = -1;
        EXPECT_FALSE(node->competition->closeCompetition(c.data(), nullptr, err)) << err;
        return c;
    }
    tovotest::TempRoot root;
    FederationInstallation central{"hccentral", root.path(), {"--role", "central", "--node", "1", "--season", "2026"}};
    std::string ned, ger, skater;
};

} // namespace

TEST_F(TovoFederationHomeCountryTest, TheCentralOfficeTakesTheCountryOfItsRinksAndHandsItDown)
{
    // The central office goes by the country of its nodes' rinks from its first file on; its
    // index counts the time at home as national, the one abroad as foreign.
    std::string full = exchangetest::exportFile(*central, file("full.tovo"), DATAEXPORT_FULL);
    EXPECT_EQ(homeCountry(central), "NED");
    EXPECT_EQ(std::string(central->getDB()->ownCountryID), ned);
    EXPECT_NE(exchangetest::content(full).find("\tHOME NED\n"), std::string::npos);
    EXPECT_EQ(index(central), "80100/79500/80100");

    // A rink installed without naming it learns it from that file.
    FederationInstallation rink{"hcrink", root.path(), {"--role", "icerink", "--node", "5", "--season", "2026"}};
    int err = -1;
    ASSERT_FALSE(rink->admin->importSyncData(full.data(), err, nullptr)) << err << importLog();
    rink.install({"--rink", "HV"});
    EXPECT_EQ(homeCountry(rink), "NED");
    EXPECT_EQ(std::string(rink->getDB()->ownCountryID), ned);
    EXPECT_EQ(index(rink), "80100/79500/80100");

    // Its competition waits for its closing at the central office, and gets there.
    std::string c = closed(rink, "HV1");
    EXPECT_EQ(rink.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + c), "1");
    std::string f = exchangetest::exportFile(*rink, file("fromHV.tovo"), DATAEXPORT_DELTA);
    ASSERT_FALSE(central->admin->importSyncData(f.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(central.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + c), "2");
}

TEST_F(TovoFederationHomeCountryTest, AChangeOfTheHomeCountryRemakesTheIndexAndTheClosingsThatFollowIt)
{
    std::string full = exchangetest::exportFile(*central, file("full.tovo"), DATAEXPORT_FULL);
    FederationInstallation rink{"hcrink2", root.path(), {"--role", "icerink", "--node", "5", "--season", "2026"}};
    int err = -1;
    ASSERT_FALSE(rink->admin->importSyncData(full.data(), err, nullptr)) << err << importLog();
    rink.install({"--rink", "HV"});

    // Named anew on the configuration page, the index follows at once; named by the
    // installation step, at the program's next start.
    name(central, "GER");
    EXPECT_EQ(index(central), "79500/80100/0");
    central.install({"--country", "NED"});
    EXPECT_EQ(index(central), "80100/79500/80100");

    // A rink that went by another home country closed its competition itself (its own
    // country was abroad). Once its own country is the home country again, the competition
    // waits for the central office's closing (with the provisional skaters' times alone, here
    // none) and travels there.
    name(rink, "GER");
    std::string c = closed(rink, "HV1");
    EXPECT_EQ(rink.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + c), "2");
    EXPECT_EQ(liveTimes(rink, c), "1");
    name(rink, "NED");
    EXPECT_EQ(rink.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + c), "1");
    EXPECT_EQ(liveTimes(rink, c), "0");
    std::string f = exchangetest::exportFile(*rink, file("fromHV.tovo"), DATAEXPORT_DELTA);
    ASSERT_FALSE(central->admin->importSyncData(f.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(central.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + c), "2");
    EXPECT_EQ(liveTimes(central, c), "1");
}
