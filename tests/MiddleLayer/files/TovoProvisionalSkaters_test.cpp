// A rink's new provisional skaters on their trips to the central office and back: their
// competition times arrive with the first import of the rink's file (also when the central
// office closes the competition they skated in), a time whose person never arrives is named
// in the logs, a merge at the central office holds when the rink names the merged skater
// again and reaches the rink with the central office's next file, and a competition that the
// rink still holds unsent when the seasons change reaches the central office after all.
#include "ExchangeTestSupport.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "db/TovoHelpers.h"
#include "masterdata/TovoPersonSessionControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace exchangetest;

namespace {

using Rows = std::vector<std::string>;

class TovoProvisionalSkatersTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        central.db.exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (500), (1000)");
        fullToRink();
        // The rink's provisional numbers: its node's range.
        TovoConfig config(rink.control->clientSession);
        config.setInt(90000, "minZZ");
        config.setInt(91999, "maxZZ");
    }

    // A competition of the rink with the skaters and their times, closed there (so scheduled
    // for closing at the central office); its handle.
    std::string closedAtRink(const char* code, const Rows& skaters, const std::vector<int>& times, int day = START)
    {
        std::string c = competition(*rink.control, rink.db, code, skaters, times, day);
        int err = -1;
        EXPECT_FALSE(rink.control->competition->closeCompetition(c.data(), nullptr, err)) << err;
        EXPECT_EQ(rink.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + c), "1");
        return c;
    }

    // The node's transfer file (the rink's to the central office, the central office's to the
    // rink) imported at the other.
    void rinkToCentral()
    {
        std::string file = exportFile(*rink.control, path("fromHV.tovo"), DATAEXPORT_DELTA);
        int err = -1;
        ASSERT_FALSE(central.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
    }
    void centralToRink()
    {
        std::string file = exportFile(*central.control, path("toHV.tovo"), DATAEXPORT_DELTA, RINK);
        int err = -1;
        ASSERT_FALSE(rink.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
    }

    // The live season times of the competition at the node: "person/time", by person.
    static Rows timesOf(Node& node, const std::string& competition)
    {
        return node.db.rows("SELECT CONCAT(sstPersonID, '/', sstFinalTime) FROM tblseasontimes WHERE sstDeleted = 0 "
                            "AND sstCompetitionID = " + competition + " ORDER BY sstPersonID, sstFinalTime");
    }
    static std::string number(Node& node, const std::string& person)
    {
        return node.db.scalar("SELECT prsNatRefNr FROM tblpersons WHERE prsID = " + person);
    }
};

} // namespace

TEST_F(TovoProvisionalSkatersTest, TheTimesOfARinksNewProvisionalSkatersArriveWithTheFirstImport)
{
    std::string zz = provisionalSkater(*rink.control, "Piet");
    std::string first = closedAtRink("HV1", {skater, zz}, {40100, 41200});
    // A provisional skater whom no competition of the file brings, with a time by hand.
    std::string loner = provisionalSkater(*rink.control, "Els");
    std::string lonerTime = seasonTime(rink, loner, 80000);

    rinkToCentral();
    // The regular skater's time from the central office's closing, the provisional one's
    // from the rink's season times, each once.
    EXPECT_EQ(timesOf(central, first), (Rows{skater + "/40100", zz + "/41200"}));
    EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblseasontimes_index WHERE stiPersonID = " + zz), "1");
    std::string log = importLog();
    EXPECT_NE(log.find("season time " + lonerTime + " (" + loner + "), its person is not known here"), std::string::npos)
        << log;
    EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstPersonID = " + loner), "0");

    // A second competition of the skater, now a person of the central office: its closing
    // there leaves the provisional skater's time that the same file brings.
    std::string second = closedAtRink("HV2", {skater, zz}, {40200, 41300}, START + 7);
    rinkToCentral();
    EXPECT_EQ(timesOf(central, second), (Rows{skater + "/40200", zz + "/41300"}));
    EXPECT_EQ(timesOf(central, first), (Rows{skater + "/40100", zz + "/41200"}));
    EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstPersonID = " + zz), "2");
}

TEST_F(TovoProvisionalSkatersTest, AMergeAtTheCentralOfficeHoldsAndReachesTheRinkWithTheNextFile)
{
    std::string kept = person(central, "CD34567", "Pieter", "");   // of no rink
    std::string zz = provisionalSkater(*rink.control, "Piet");
    const std::string zzNumber = number(rink, zz);
    std::string first = closedAtRink("HV1", {skater, zz}, {40100, 41200});
    rinkToCentral();

    // The central office finds the provisional skater to be a person it holds.
    int err = -1;
    ASSERT_FALSE(central.control->person->mergePerson(kept.data(), zz.data(), err)) << err;
    EXPECT_EQ(timesOf(central, first), (Rows{skater + "/40100", kept + "/41200"}));
    EXPECT_EQ(central.db.scalar("SELECT CONCAT(prsDeleted, '/', prsNatRefNr, '/', prsTeamMembers) FROM tblpersons "
                                "WHERE prsID = " + zz),
              "1/" + zzNumber + "/" + kept + ";");
    // Its competitors here name the kept person, so that closing the competition here again
    // gives him the time.
    EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tbllbcompetitors WHERE cptPersonID = " + zz), "0");

    // The rink, not knowing of it, enters the skater again and sends the competition.
    std::string second = closedAtRink("HV2", {skater, zz}, {40200, 41300}, START + 7);
    rinkToCentral();
    auto active = [&](Node& node) {
        return node.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsDeleted = 0 AND prsNatRefNr = '" + zzNumber + "'");
    };
    EXPECT_EQ(active(central), "0");
    EXPECT_EQ(central.db.scalar("SELECT prsDeleted FROM tblpersons WHERE prsID = " + zz), "1");
    EXPECT_EQ(timesOf(central, second), (Rows{skater + "/40200", kept + "/41300"}));
    std::string log = importLog();
    EXPECT_NE(log.find("person " + zz + " (" + zzNumber + "), merged into another person here"), std::string::npos)
        << log;
    EXPECT_NE(log.find("merged into P" + kept + ", given to that person"), std::string::npos) << log;

    // The central office's next file tells the rink: its competitors and times name the kept
    // person, its provisional person is gone from its lists and its number stays spent.
    centralToRink();
    EXPECT_EQ(rink.db.scalar("SELECT COUNT(*) FROM tbllbcompetitors WHERE cptPersonID = " + zz), "0");
    EXPECT_EQ(rink.db.scalar("SELECT COUNT(*) FROM tbllbcompetitors WHERE cptPersonID = " + kept), "2");
    EXPECT_EQ(active(rink), "0");
    EXPECT_EQ(rink.db.scalar("SELECT CONCAT(prsDeleted, '/', prsTeamMembers) FROM tblpersons WHERE prsID = " + zz),
              "1/" + kept + ";");
    EXPECT_EQ(timesOf(rink, first), (Rows{skater + "/40100", kept + "/41200"}));
    EXPECT_EQ(timesOf(rink, second), (Rows{skater + "/40200", kept + "/41300"}));
    EXPECT_EQ(rink.db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstPersonID = " + zz), "0");
    EXPECT_NE(number(rink, provisionalSkater(*rink.control, "Jan")), zzNumber);

    // The rink's next file names the kept person: the central office keeps one time of each.
    std::string third = closedAtRink("HV3", {skater, kept}, {40300, 41400}, START + 14);
    rinkToCentral();
    EXPECT_EQ(timesOf(central, third), (Rows{skater + "/40300", kept + "/41400"}));
    EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstDeleted = 0 AND sstPersonID = " + kept),
              "3");
    EXPECT_EQ(active(central), "0");

    // A rink that never held the merged person passes its row over.
    Node fresh{"xchrink2", root.path(), DBROLE_ICERINK, 6, 0};
    std::string full = exportFile(*central.control, path("full.tovo"), DATAEXPORT_FULL);
    ASSERT_FALSE(fresh.admin().importSyncData(full.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(fresh.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsID = " + zz), "0");
    EXPECT_EQ(fresh.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsID = " + kept), "1");
}

TEST_F(TovoProvisionalSkatersTest, ACompetitionUnsentWhenTheSeasonsChangeReachesTheCentralOffice)
{
    std::string zz = provisionalSkater(*rink.control, "Piet");
    std::string held = closedAtRink("HV1", {skater, zz}, {40100, 41200});

    // Both move on to the next season before the rink has sent it.
    for (Node* node : {&central, &rink}) node->control->getDB()->season = SEASON + 1;
    std::string file = exportFile(*rink.control, path("fromHV.tovo"), DATAEXPORT_DELTA);
    EXPECT_NE(find(lines(content(file)), "\x1b" "COMPETITION\t" + held + "\tHV1"), -1);
    int err = -1;
    ASSERT_FALSE(central.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(central.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + held), "2");
    EXPECT_EQ(timesOf(central, held), (Rows{skater + "/40100", zz + "/41200"}));
    // Times of the season before: a personal best, no season best.
    EXPECT_EQ(central.db.scalar("SELECT CONCAT(sti_PBtime, '/', sti_overallTime) FROM tblseasontimes_index WHERE "
                                "stiDistance = 500 AND stiPersonID = " + zz),
              "41200/0");

    // The central office's log reaches the rink, which sends the competition no more; one of
    // two seasons before is not sent either.
    centralToRink();
    EXPECT_EQ(rink.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + held), "2");
    closedAtRink("HV0", {skater}, {40500}, START - 372);
    auto blocks = lines(content(exportFile(*rink.control, path("fromHV2.tovo"), DATAEXPORT_DELTA)));
    EXPECT_EQ(find(blocks, "\x1b" "COMPETITION\t"), -1);
}
