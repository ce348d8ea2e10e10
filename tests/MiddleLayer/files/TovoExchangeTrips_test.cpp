// Season results and competitions on their trips between a central database and an ice-rink
// database: the rink's DELTA file with its scheduled competition, the central database's
// FULL and LITEHOME files with season times, record times and the competition log, the
// competition file under the three overwrite modes and as a new competition, and the records
// file.
#include "ExchangeTestSupport.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "db/TovoHelpers.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace exchangetest;

namespace {

using Rows = std::vector<std::string>;

class TovoExchangeTripsTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        central.db.exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (500), (1000)");
    }

    // A provisional person of the rink, written straight into its table under a record ID of
    // the rink's own.
    std::string provisional(Node& node, const char* number)
    {
        const std::string id = std::to_string(getNewRecordID(node.control->clientSession));
        return node.data.add(tovotest::PersonRow(tovotest::Sql(id))
                                 .number(number)
                                 .names("Piet", "Prov")
                                 .gender(1)
                                 .born(1996 * 372)
                                 .rink(tovotest::Sql(RINK))
                                 .country(37)
                                 .nationality(37));
    }

    std::string export_(Node& node, const char* name, DATAEXPORT_CONTENT kind, const char* target = nullptr)
    {
        return exportFile(*node.control, path(name), kind, target);
    }

    // The value of a tag line of the file ("" when it has none).
    static std::string tagValue(const std::string& file, const std::string& tag)
    {
        for (const std::string& line : lines(content(file)))
            if (line.compare(0, tag.size() + 2, "\x1b" + tag + "\t") == 0)
                return line.substr(tag.size() + 2, line.size() - tag.size() - 3);
        return "";
    }
};

// ---------------------------------------------------------------------------------------
// Rink -> central -> rink

TEST_F(TovoExchangeTripsTest, RinkDeltaBringsPersonsTimesAndItsScheduledCompetitionWhichArrivesClosed)
{
    fullToRink();
    int err = -1;
    // At the rink: a changed skater, a time by hand, and a competition with a provisional
    // skater, scheduled for closing (the rink's country closes centrally).
    changeClass(rink, skater, 7);
    std::string byHand = seasonTime(rink, skater, 80500, START - 3);
    std::string zz = provisional(rink, "ZZ90001");
    std::string held = competition(*rink.control, rink.db, "HV1", {skater, zz}, {40100, 41200});
    ASSERT_FALSE(rink.control->competition->closeCompetition(held.data(), nullptr, err)) << err;
    ASSERT_EQ(rink.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + held), "1");

    std::string file = export_(rink, "fromHV.tovo", DATAEXPORT_DELTA);
    auto parts = lines(content(file));
    EXPECT_NE(find(parts, "\x1bTABLE\t1376256\tMODIFIED\t500"), -1);
    EXPECT_NE(find(parts, "\x1b" "COMPETITIONS_ARCHIVED"), -1);
    EXPECT_NE(find(parts, "\x1b" "COMPETITION\t" + held + "\tHV1"), -1);

    ASSERT_FALSE(central.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(central.db.scalar("SELECT nodMaxGeneration FROM tblnodes"), tagValue(file, "MAXGEN"));
    EXPECT_EQ(central.db.scalar("SELECT nodLastImport FROM tblnodes"), std::to_string(todayAsDayNumber()));
    EXPECT_EQ(central.db.scalar("SELECT prsLBClass FROM tblpersons WHERE prsID = " + skater), "7");
    EXPECT_EQ(central.db.scalar("SELECT sstFinalTime FROM tblseasontimes WHERE sstID = " + byHand), "80500");
    // The competition arrived, closed with the rink as its owner and logged; the provisional
    // skater came with it, and both skaters' times are in the season times.
    EXPECT_EQ(central.db.scalar("SELECT CONCAT(cmpDone, '/', cmpCompetitionCode) FROM tbllbcompetitions"), "2/HV1");
    EXPECT_EQ(central.db.rows("SELECT CONCAT(cmlCompetitionID, '/', cmlOwnerIcerink, '/', cmlInformIcerink) FROM "
                              "tbllbcompetitions_log"),
              Rows{held + "/500/0"});
    EXPECT_EQ(central.db.scalar("SELECT prsNatRefNr FROM tblpersons WHERE prsID = " + zz), "ZZ90001");
    EXPECT_EQ(central.db.rows("SELECT CONCAT(sstPersonID, '/', sstFinalTime) FROM tblseasontimes WHERE "
                              "sstDeleted = 0 AND sstCompetitionID = " + held + " ORDER BY sstFinalTime"),
              (Rows{skater + "/40100", zz + "/41200"}));
    // The index is rebuilt over what came in.
    EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblseasontimes_index WHERE stiPersonID = " + skater), "2");
    EXPECT_EQ(central.db.scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'LatestImportDate'"),
              tagValue(file, "TIMESTAMP"));
    std::string log = importLog();
    EXPECT_NE(log.find("Import successful of competition: HV1:0 \n"), std::string::npos) << log;
    EXPECT_NE(log.find("Competition will be closed, because of \"ICERINK to CENTRAL\" case \n"), std::string::npos);

    // The rink sends its next file before the central log has reached it: the competition,
    // archived already, is passed over and the file imports cleanly.
    std::string again = export_(rink, "fromHV2.tovo", DATAEXPORT_DELTA);
    EXPECT_NE(find(lines(content(again)), "\x1b" "COMPETITION\t" + held), -1);
    central.db.exec("UPDATE tbllbcompetitions_log SET cmlLastSeen = 2025");
    ASSERT_FALSE(central.admin().importSyncData(again.data(), err, nullptr)) << err << importLog();
    log = importLog().substr(log.size());
    EXPECT_NE(log.find("Competition HV1:0 already taken at this revision, skipped. \n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Cannot import competition"), std::string::npos) << log;
    EXPECT_EQ(central.db.scalar("SELECT cmlLastSeen FROM tbllbcompetitions_log"), "2026");
    EXPECT_EQ(central.db.scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'LatestImportDate'"),
              tagValue(again, "TIMESTAMP"));
    EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tbllbcompetitions"), "1");

    // The central database's DELTA for the rink carries the log, which closes the competition
    // there; after that the rink sends it no more.
    std::string back = export_(central, "toHV.tovo", DATAEXPORT_DELTA, RINK);
    EXPECT_NE(find(lines(content(back)), "\x1bTABLE\t720896"), -1);
    ASSERT_FALSE(rink.admin().importSyncData(back.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(rink.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + held), "2");
    EXPECT_EQ(rink.db.scalar("SELECT cmlRevision FROM tbllbcompetitions_log WHERE cmlCompetitionID = " + held), "0");
    std::string last = export_(rink, "fromHV3.tovo", DATAEXPORT_DELTA);
    EXPECT_EQ(find(lines(content(last)), "\x1b" "COMPETITION\t"), -1);
}

TEST_F(TovoExchangeTripsTest, AHomeCountryEnteredOnTheCountryPageClosesTheRinksCompetitionsCentrally)
{
    // The federation enters its country on the page (a handle of its own, not 37), both
    // installations name it as their home country, and the rink lies in it.
    CountryDataRec norway{};
    std::strcpy(norway.cntCountryCode, "NOR");
    char home[TOVO_HANDLE_SIZE] = {};
    int err = -1;
    ASSERT_FALSE(central.control->country->createNewRecord(home, &norway, 0, err)) << err;
    ASSERT_STRNE(home, "37");
    central.db.exec(std::string("UPDATE tblicerinks SET irkCountryID = ") + home + " WHERE irkID = " + RINK);
    for (Node* node : {&central, &rink}) {
        node->control->configuration->setString("NOR", TOVO_HOME_COUNTRY_KEY);
        node->control->updateConfig();
    }
    EXPECT_STREQ(central.control->getDB()->ownCountryID, home);
    fullToRink();
    EXPECT_STREQ(rink.control->getDB()->ownCountryID, home);
    // The rink's next session, with its own rink in place.
    rink.control->stopClientSession();
    bool rights[256];
    ASSERT_FALSE(rink.control->startClientSession(err, "admin", "admin", rights)) << err;
    rink.control->getDB()->season = SEASON;
    EXPECT_STREQ(rink.control->getDB()->ownCountryID, home);

    // The rink's competition is scheduled for closing, not closed there, and arrives closed.
    std::string held = competition(*rink.control, rink.db, "NO1", {skater}, {40100});
    ASSERT_FALSE(rink.control->competition->closeCompetition(held.data(), nullptr, err)) << err;
    EXPECT_EQ(rink.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + held), "1");
    std::string file = export_(rink, "fromHV.tovo", DATAEXPORT_DELTA);
    EXPECT_NE(find(lines(content(file)), "\x1b" "COMPETITION\t" + held), -1);
    ASSERT_FALSE(central.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(central.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + held), "2");
    EXPECT_EQ(central.db.scalar("SELECT sstFinalTime FROM tblseasontimes WHERE sstCompetitionID = " + held), "40100");
}

TEST_F(TovoExchangeTripsTest, CompetitionClosedCentrallyTravelsToItsRinkUntilTheRinkHasIt)
{
    fullToRink();
    int err = -1;
    // The central database runs and closes a competition of the rink itself, to tell the rink.
    std::string held = competition(*central.control, central.db, "HV2", {skater}, {39900});
    char owner[] = "500";
    ASSERT_FALSE(central.control->competition->closeCompetition(held.data(), owner, err)) << err;
    central.db.exec("UPDATE tbllbcompetitions_log SET cmlInformIcerink = 1");

    std::string file = export_(central, "toHV.tovo", DATAEXPORT_DELTA, RINK);
    EXPECT_NE(find(lines(content(file)), "\x1b" "COMPETITION\t" + held + "\tHV2"), -1);
    ASSERT_FALSE(rink.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(rink.db.scalar("SELECT CONCAT(cmpDone, '/', cmpRevision) FROM tbllbcompetitions WHERE cmpID = " + held),
              "2/0");
    EXPECT_EQ(rink.db.scalar("SELECT COUNT(*) FROM tbllbcompritten WHERE crtCompetitionID = " + held), "1");
    // The same block again (equal revision) replaces the rink's copy without a fault.
    ASSERT_FALSE(rink.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(rink.db.scalar("SELECT COUNT(*) FROM tbllbcompetitions"), "1");

    // The rink's next file shows the competition in its log: the central database stops
    // sending it.
    std::string reply = export_(rink, "fromHV.tovo", DATAEXPORT_DELTA);
    ASSERT_FALSE(central.admin().importSyncData(reply.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(central.db.scalar("SELECT cmlInformIcerink FROM tbllbcompetitions_log"), "0");
    file = export_(central, "toHV.tovo", DATAEXPORT_DELTA, RINK);
    EXPECT_EQ(find(lines(content(file)), "\x1b" "COMPETITION\t"), -1);
}

// ---------------------------------------------------------------------------------------
// Central -> rink: FULL and LITEHOME

TEST_F(TovoExchangeTripsTest, FullAndLiteHomeFilesCarrySeasonTimesRecordTimesAndTheLog)
{
    int err = -1;
    central.db.exec("INSERT INTO tblallrecordtimes (recID, recDistance, recRecordType, recFinalTime, recRecordHolder, "
                    "recIcerinkID) VALUES (61, 500, 1, 34000, 'National', 0), (62, 500, 2, 35500, 'Track', 500)");
    std::string time = seasonTime(central, skater, 79000, START - 3);
    using tovotest::CompetitionLogRow;
    tovotest::TestData(central.db).add(
        {CompetitionLogRow(777).revision(1).owner(500).code("OLD").date(START).lastSeen(2026).inform(0),
         CompetitionLogRow(778).revision(1).owner(500).code("OLDER").date(START - 372).lastSeen(2025).inform(0)});

    std::string full = export_(central, "full.tovo", DATAEXPORT_FULL);
    auto parts = lines(content(full));
    EXPECT_NE(find(parts, "\x1bTABLE\t983040\n"), -1);
    EXPECT_NE(find(parts, "\x1bTABLE\t1376256\tDELTA\t0\n"), -1);
    EXPECT_NE(find(parts, "\x1bTABLE\t720896\n"), -1);
    ASSERT_FALSE(rink.admin().importSyncData(full.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(rink.db.rows("SELECT CONCAT(recID, '/', recRecordHolder) FROM tblallrecordtimes ORDER BY recID"),
              (Rows{"61/National", "62/Track"}));
    EXPECT_EQ(rink.db.scalar("SELECT CONCAT(sstPersonID, '/', sstFinalTime) FROM tblseasontimes WHERE sstID = " + time),
              skater + "/79000");
    EXPECT_EQ(rink.db.scalar("SELECT sti_PBtime FROM tblseasontimes_index WHERE stiPersonID = " + skater +
                             " AND stiDistance = 1000"),
              "79000");
    // The log rows of the season, with the three columns that travel.
    EXPECT_EQ(rink.db.rows("SELECT CONCAT(cmlCompetitionID, '/', cmlRevision, '/', cmlLastSeen, '/', cmlCode) FROM "
                           "tbllbcompetitions_log"),
              Rows{"777/1/2026/"});

    // LITEHOME: the same sections; the season times of the persons without a home rink (the
    // central database has no own rink), which a rink does not take from such a section.
    central.db.exec("UPDATE tblallrecordtimes SET recRecordHolder = 'Newer', recSyncAge = recSyncAge + 1000, "
                    "recSyncGeneration = 0 WHERE recID = 61");
    std::string lite = export_(central, "lite.tovo", DATAEXPORT_LITEHOME);
    parts = lines(content(lite));
    EXPECT_EQ(parts[3], "\x1bGLOBALDATA\tLITEHOME\n");
    EXPECT_NE(find(parts, "\x1bTABLE\t1376256\tLITEHOME\t"), -1);
    EXPECT_NE(find(parts, "\x1bTABLE\t983040\n"), -1);
    EXPECT_NE(find(parts, "\x1bTABLE\t720896\n"), -1);
    ASSERT_FALSE(rink.admin().importSyncData(lite.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(rink.db.scalar("SELECT recRecordHolder FROM tblallrecordtimes WHERE recID = 61"), "Newer");
    EXPECT_EQ(rink.db.scalar("SELECT COUNT(*) FROM tblseasontimes"), "1");
}

// ---------------------------------------------------------------------------------------
// Competition files

TEST_F(TovoExchangeTripsTest, CompetitionFileUnderEachOverwriteModeAndAsANewCompetition)
{
    fullToRink();
    int err = -1;
    std::string held = competition(*central.control, central.db, "CUP", {skater}, {0});
    std::string file = path("cup.comp");
    ASSERT_FALSE(central.admin().exportCompetitionToFile(held.data(), file.data(), err)) << err;
    auto tags = lines(content(file));
    EXPECT_EQ(tags.front(), "\x1bSOURCE\t0\tPRIMARY\t2026\t1\t2\n");
    EXPECT_EQ(tags[1], "\x1b" "COMPETITION\t" + held + "\tCUP\n");
    EXPECT_EQ(tags.back(), "\x1b" "ENDFILE\n");

    // New at the rink: taken over with its distance, competitor and heat; the handle comes back.
    char handle[TOVO_HANDLE_SIZE] = {};
    int removed = -1;
    ASSERT_FALSE(rink.admin().importCompetition(file.data(), err, OVERWRITE_NONE, nullptr, handle, &removed))
        << err << importLog();
    EXPECT_EQ(std::string(handle), held);
    EXPECT_EQ(removed, 0);
    auto children = [&] {
        return rink.db.scalar("SELECT CONCAT((SELECT COUNT(*) FROM tbllbcompdistances), '/', (SELECT COUNT(*) FROM "
                              "tbllbcompetitors), '/', (SELECT COUNT(*) FROM tbllbcompritten))");
    };
    EXPECT_EQ(children(), "1/1/1");

    struct Case {
        COMPETITION_OVERWRITE_MODES mode;
        bool timeEntered;
        bool refused;
    };
    for (const Case& c : {Case{OVERWRITE_NONE, false, true}, Case{OVERWRITE_EXISTING, false, false},
                          Case{OVERWRITE_EXISTING, true, true}, Case{OVERWRITE_ALWAYS, true, false}}) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.timeEntered ? " with a time" : ""));
        rink.db.exec(std::string("UPDATE tbllbcompritten SET crtFinalTime = ") + (c.timeEntered ? "41000" : "0") +
                     ", crtTimeProfile = " + (c.timeEntered ? "1" : "0"));
        rink.db.exec("UPDATE tbllbcompetitions SET cmpCompetitionName = 'Local'");
        std::string before = fingerprint(rink.db);
        EXPECT_EQ(rink.admin().importCompetition(file.data(), err, c.mode, nullptr, handle, &removed), c.refused)
            << importLog();
        if (c.refused) {
            EXPECT_EQ(err, 20);
            EXPECT_EQ(fingerprint(rink.db), before);
            EXPECT_NE(importLog().find("Cannot import competition: CUP:0 (20), an error occurred, skipped. \n"),
                      std::string::npos);
        } else {
            EXPECT_EQ(err, 0);
            EXPECT_EQ(rink.db.scalar("SELECT cmpCompetitionName FROM tbllbcompetitions"), "");
            EXPECT_EQ(rink.db.scalar("SELECT crtFinalTime FROM tbllbcompritten"), "0");
            EXPECT_EQ(children(), "1/1/1");
        }
    }

    // As a new competition: an open copy under a new handle, the old one untouched.
    char fresh[TOVO_HANDLE_SIZE] = {};
    ASSERT_FALSE(rink.admin().importAsNewCompetition(file.data(), err, nullptr, fresh)) << err << importLog();
    ASSERT_NE(std::string(fresh), held);
    ASSERT_NE(std::string(fresh), "");
    EXPECT_EQ(rink.db.scalar("SELECT CONCAT(cmpDone, '/', cmpRevision, '/', cmpCompetitionCode) FROM "
                             "tbllbcompetitions WHERE cmpID = " + std::string(fresh)),
              "0/0/CUP");
    EXPECT_EQ(rink.db.scalar("SELECT COUNT(*) FROM tbllbcompritten WHERE crtCompetitionID = " + std::string(fresh)),
              "1");
    EXPECT_EQ(rink.db.scalar("SELECT COUNT(*) FROM tbllbcompetitions"), "2");

    // A competition file is no transfer file, and the other way round.
    EXPECT_TRUE(rink.admin().importSyncData(file.data(), err, nullptr));
    EXPECT_EQ(err, 16);
    std::string full = export_(central, "full.tovo", DATAEXPORT_FULL);
    EXPECT_TRUE(rink.admin().importCompetition(full.data(), err, OVERWRITE_NONE, nullptr, handle, &removed));
    EXPECT_EQ(err, 19);
}

// ---------------------------------------------------------------------------------------
// Records file

TEST_F(TovoExchangeTripsTest, RecordsFileCarriesTheWorldAndNationalRecordsToACentralDatabase)
{
    int err = -1;
    central.db.exec("INSERT INTO tblallrecordtimes (recID, recDistance, recRecordType, recFinalTime, recRecordHolder, "
                    "recIcerinkID) VALUES (61, 500, 0, 33000, 'World', 0), (62, 500, 1, 34000, 'National', 0), "
                    "(63, 500, 2, 35500, 'Track', 500)");
    std::string file = path("records.gz");
    ASSERT_FALSE(central.admin().exportRecordsGZ(file.data(), err)) << err;
    auto parts = lines(content(file));
    ASSERT_EQ(parts.size(), 7u);
    EXPECT_EQ(parts[0], "\x1bSOURCE\t0\tPRIMARY\t2026\t1\t2\n");
    EXPECT_EQ(parts[1], "\x1b" "ALLRECORDS\n");
    EXPECT_EQ(parts[2], "\x1bTABLE\t983040\n");
    EXPECT_EQ(parts.back(), "\x1b" "ENDFILE\n");

    Node other{"xchcentral2", root.path(), DBROLE_CENTRAL, 1, 0};
    other.control->getDB()->season = SEASON;
    other.db.exec("INSERT INTO tblallrecordtimes (recID, recDistance, recRecordType, recFinalTime, recRecordHolder, "
                  "recSyncAge) VALUES (62, 500, 1, 34500, 'Kept', 5000)");
    ASSERT_FALSE(other.admin().importData(file.data(), err, FILEEXPORT_ALLRECORDS, OVERWRITE_NONE, nullptr, nullptr,
                                          nullptr))
        << err << importLog();
    // The world record is new; the national one is kept where the live copy is newer.
    EXPECT_EQ(other.db.rows("SELECT CONCAT(recID, '/', recRecordHolder) FROM tblallrecordtimes ORDER BY recID"),
              (Rows{"61/World", "62/Kept"}));

    // An ice-rink database takes no records file, and keeps its tables.
    std::string before = fingerprint(rink.db);
    EXPECT_TRUE(rink.admin().importData(file.data(), err, FILEEXPORT_ALLRECORDS, OVERWRITE_NONE, nullptr, nullptr,
                                        nullptr));
    EXPECT_EQ(err, 1);
    EXPECT_EQ(fingerprint(rink.db), before);
    // A records file is no transfer file.
    EXPECT_TRUE(other.admin().importSyncData(file.data(), err, nullptr));
    EXPECT_EQ(err, 16);
}

} // namespace
