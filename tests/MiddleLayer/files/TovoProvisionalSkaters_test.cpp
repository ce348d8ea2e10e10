// A rink's new provisional skaters on their trips to the central office and back: their
// competition times arrive with the first import of the rink's file (also when the central
// office closes the competition they skated in), a time whose person never arrives is named
// in the logs, a merge at the central office (of a provisional skater, or of two rows of one
// member) holds when the rink names the merged skater again and reaches the rink with the
// central office's next file, the rink's times of a merged skater that the central office
// holds already are named as held, an older central file taken after a newer one takes
// nothing back, and a competition that the rink still holds unsent when the seasons change
// reaches the central office after all.
#include "ExchangeTestSupport.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "db/TovoHelpers.h"
#include "masterdata/TovoPersonSessionControl.h"

#include <gtest/gtest.h>

#include <functional>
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
    // Its row is told as held, not as refused: nothing of the file is lost.
    EXPECT_NE(log.find("Person " + zz + " (" + zzNumber + ") of ice rink " + RINK +
                       " held here already, merged into another person who stands for it"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Not taken over"), std::string::npos) << log;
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

TEST_F(TovoProvisionalSkatersTest, AMergeOfTwoRowsOfOneMemberHoldsAndReachesTheRink)
{
    // The member administration gave the rink's skater a second row.
    std::string twin = person(central, "AB20002", "Sven", RINK);
    centralToRink();
    std::string first = closedAtRink("HV1", {skater, twin}, {40100, 41200});
    std::string byHand = seasonTime(rink, twin, 80000);
    rinkToCentral();
    EXPECT_EQ(timesOf(central, first), (Rows{skater + "/40100", twin + "/41200"}));

    int err = -1;
    ASSERT_FALSE(central.control->person->mergePerson(skater.data(), twin.data(), err)) << err;
    const std::string merged = std::to_string(TOVO_PERSON_MERGED) + "/AB20002/" + skater + ";";
    auto row = [&](Node& node) {
        return node.db.scalar("SELECT CONCAT(prsDeleted, '/', prsNatRefNr, '/', prsTeamMembers) FROM tblpersons "
                              "WHERE prsID = " + twin);
    };
    EXPECT_EQ(row(central), merged);
    EXPECT_EQ(timesOf(central, first), (Rows{skater + "/40100", skater + "/41200"}));

    // The rink, not knowing of it, enters the double again, in a competition and by hand.
    std::string second = closedAtRink("HV2", {skater, twin}, {40200, 41300}, START + 7);
    std::string later = seasonTime(rink, twin, 79000, START + 8);
    rinkToCentral();
    // The central office's closing and the rink's times give them to the kept person.
    EXPECT_EQ(timesOf(central, second), (Rows{skater + "/40200", skater + "/41300"}));
    auto ownerOf = [&](Node& node, const std::string& time) {
        return node.db.scalar("SELECT CONCAT(sstDeleted, '/', sstPersonID) FROM tblseasontimes WHERE sstID = " + time);
    };
    for (const std::string& time : {byHand, later}) EXPECT_EQ(ownerOf(central, time), "0/" + skater);
    EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstPersonID = " + twin), "0");
    EXPECT_EQ(row(central), merged);
    EXPECT_EQ(importLog().find("Not taken over"), std::string::npos) << importLog();

    // The central office's next file tells the rink: the double is merged there too, its
    // competitors and times name the kept person.
    centralToRink();
    EXPECT_EQ(row(rink), merged);
    EXPECT_EQ(rink.db.scalar("SELECT COUNT(*) FROM tbllbcompetitors WHERE cptPersonID = " + twin), "0");
    EXPECT_EQ(timesOf(rink, first), (Rows{skater + "/40100", skater + "/41200"}));
    EXPECT_EQ(timesOf(rink, second), (Rows{skater + "/40200", skater + "/41300"}));
    for (const std::string& time : {byHand, later}) EXPECT_EQ(ownerOf(rink, time), "0/" + skater);
    EXPECT_EQ(rink.db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstPersonID = " + twin), "0");

    // The rink's next file brings nothing of him twice.
    rinkToCentral();
    EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstDeleted = 0 AND sstPersonID = " + skater),
              "6");
    EXPECT_EQ(row(central), merged);
}

TEST_F(TovoProvisionalSkatersTest, ARinksTimesOfAMergedSkaterThatTheCentralOfficeHoldsAreNamedAsHeld)
{
    // A member of the rink and a provisional skater of it, each with a time by hand, turn out to
    // be one person of no rink; so does a second member, whose row went with the merge.
    std::string kept = person(central, "CD34567", "Pieter", "");
    std::string twin = person(central, "AB20002", "Piet", RINK);
    std::string gone = person(central, "AB20003", "Piet", RINK);
    centralToRink();
    std::string zz = provisionalSkater(*rink.control, "Piet");
    closedAtRink("HV1", {skater, zz}, {40100, 41200});
    std::string twinTime = seasonTime(rink, twin, 80000);
    std::string zzTime = seasonTime(rink, zz, 81000);
    std::string goneTime = seasonTime(rink, gone, 82000);
    rinkToCentral();
    int err = -1;
    for (std::string* merged : {&twin, &zz})
        ASSERT_FALSE(central.control->person->mergePerson(kept.data(), merged->data(), err)) << err;
    ASSERT_FALSE(central.control->seasonTimes->mergePersonTimes(kept.data(), gone.data(), err)) << err;
    central.db.exec("DELETE FROM tblpersons WHERE prsID = " + gone);

    // The rink sends its unsent times again, and new ones.
    std::string twinNew = seasonTime(rink, twin, 79000, START + 8);
    std::string zzNew = seasonTime(rink, zz, 78000, START + 8);
    rinkToCentral();
    std::string log = importLog();
    EXPECT_EQ(log.find("Not taken over"), std::string::npos) << log;
    for (const auto& [time, person] : {std::pair{twinTime, twin}, std::pair{zzTime, zz}, std::pair{goneTime, gone}})
        EXPECT_NE(log.find("Season time " + time + " of ice rink " + RINK + " (P" + person +
                           ") held here already, under person P" + kept),
                  std::string::npos)
            << log;
    EXPECT_NE(log.find("(P" + twin + "), merged into P" + kept + ", given to that person"), std::string::npos) << log;
    EXPECT_NE(log.find("(P" + zz + "), merged into P" + kept + ", given to that person"), std::string::npos) << log;
    // Each once, under the kept person.
    for (const std::string& time : {twinTime, zzTime, goneTime, twinNew, zzNew})
        EXPECT_EQ(central.db.scalar("SELECT CONCAT(sstDeleted, '/', sstPersonID) FROM tblseasontimes WHERE sstID = " +
                                    time),
                  "0/" + kept);
    EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstPersonID IN (" + twin + "," + zz + ")"),
              "0");
}

TEST_F(TovoProvisionalSkatersTest, AnOlderCentralFileTakenAfterANewerOneTakesNothingBack)
{
    std::string kept = person(central, "CD34567", "Pieter", "");
    std::string zz = provisionalSkater(*rink.control, "Piet");
    std::string first = closedAtRink("HV1", {skater, zz}, {40100, 41200});
    rinkToCentral();
    // The central office's file, then a merge, then its next file; the rink takes the newer
    // file first, then the older one, each twice.
    std::string older = exportFile(*central.control, path("toHV1.tovo"), DATAEXPORT_DELTA, RINK);
    int err = -1;
    ASSERT_FALSE(central.control->person->mergePerson(kept.data(), zz.data(), err)) << err;
    std::string newer = exportFile(*central.control, path("toHV2.tovo"), DATAEXPORT_DELTA, RINK);
    auto held = [](Node& node) {
        Rows rows = node.db.rows("SELECT CONCAT_WS('/', sstID, sstPersonID, sstFinalTime, sstSyncGeneration) FROM "
                                 "tblseasontimes ORDER BY sstID");
        for (const std::string& r : node.db.rows("SELECT CONCAT_WS('/', prsID, prsDeleted, prsTeamMembers, "
                                                 "prsSyncGeneration) FROM tblpersons ORDER BY prsID"))
            rows.push_back(r);
        return rows;
    };
    Rows afterNewer;
    for (const std::string* file : {&newer, &newer, &older, &older}) {
        std::string name = *file;
        ASSERT_FALSE(rink.admin().importSyncData(name.data(), err, nullptr)) << err << importLog();
        EXPECT_EQ(timesOf(rink, first), (Rows{skater + "/40100", kept + "/41200"}));
        if (file == &newer) afterNewer = held(rink);
    }
    EXPECT_EQ(held(rink), afterNewer);
    EXPECT_NE(importLog().find("is older than the one taken before, nothing taken over"), std::string::npos)
        << importLog();

    // The rink's next round holds the central office's times whole.
    rinkToCentral();
    centralToRink();
    EXPECT_EQ(timesOf(rink, first), timesOf(central, first));
    EXPECT_EQ(rink.db.rows("SELECT CONCAT(sstID, '/', sstPersonID, '/', sstFinalTime, '/', sstSyncGeneration) FROM "
                           "tblseasontimes ORDER BY sstID"),
              central.db.rows("SELECT CONCAT(sstID, '/', sstPersonID, '/', sstFinalTime, '/', sstSyncGeneration) "
                              "FROM tblseasontimes ORDER BY sstID"));

    // The file's TIMESTAMP line rewritten: (time, generation) -> line.
    auto restamped = [&](std::string file, const std::function<std::string(long, const std::string&)>& line) {
        auto parts = lines(content(file));
        int at = find(parts, "\x1bTIMESTAMP\t");
        EXPECT_NE(at, -1);
        std::string& stamp = parts[size_t(at)];
        size_t tab = stamp.rfind('\t');
        parts[size_t(at)] = line(std::stol(stamp.substr(11, tab - 11)), stamp.substr(tab + 1, stamp.size() - tab - 2));
        writeContainer(file, joined(parts));
        return file;
    };
    // A central database made anew counts its generations from the start again: its file, of
    // a lower generation than the rink took but of a later time, is taken.
    std::string anew = restamped(older, [](long time, const std::string& generation) {
        return "\x1bTIMESTAMP\t" + std::to_string(time + 60) + "\t" + generation + "\n";
    });
    ASSERT_FALSE(rink.admin().importSyncData(anew.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(timesOf(rink, first), (Rows{skater + "/40100", zz + "/41200"}));

    // A central file as written before it told its generation beside its time is taken.
    std::string byHand = seasonTime(central, kept, 90000);
    std::string plain = restamped(exportFile(*central.control, path("toHV3.tovo"), DATAEXPORT_DELTA, RINK),
                                  [](long time, const std::string&) {
                                      return "\x1bTIMESTAMP\t" + std::to_string(time) + "\n";
                                  });
    ASSERT_FALSE(rink.admin().importSyncData(plain.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(rink.db.scalar("SELECT sstPersonID FROM tblseasontimes WHERE sstID = " + byHand), kept);
}
