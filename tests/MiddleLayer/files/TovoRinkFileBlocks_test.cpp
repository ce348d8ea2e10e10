// A rink's competition block comes to the central office whole or not at all. HV's new
// provisional skater whose row claims a merge is refused, and so is her competition: left out
// whole, with a line, so that no competitor or heat at the central office names a person it
// does not hold (her time is refused as of a person not known there). HV's next honest file
// brings the block whole: the skater, the competitors, the heats and every time.
#include "RinkFileTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace rinkfiletest;
using TovoRinkFileBlocksTest = RinkFileTest;

TEST_F(TovoRinkFileBlocksTest, ABlockWhoseSkaterIsRefusedIsLeftOutWholeAndComesWithTheNextHonestFile)
{
    Round round = nextRound();
    round.file.change(round.file.section(TBL_PERSONS, round.competition), round.skater,
                      {{"prsDeleted", "1"}, {"prsTeamMembers", member + ";"}});
    writeContainer(path("crafted.tovo"), round.file.text());
    const std::string log = importAtCentral(path("crafted.tovo"));
    const std::string competitor =
        rink.db.scalar("SELECT cptID FROM tbllbcompetitors WHERE cptPersonID = " + round.skater);
    const std::string head = std::string("Not taken over from ice rink ") + RINK + ": ";
    for (const std::string& line :
         {head + "person " + round.skater + " (" + round.number +
              "), marked as merged, but persons are merged at the central office only \n",
          head + "competitor " + competitor + " (of competition " + round.code +
              "), its person is refused and not known here \n",
          "Competition " + round.code + " not taken over from ice rink " + RINK + ", left out. \n",
          head + "season time " + rink.db.scalar("SELECT sstID FROM tblseasontimes WHERE sstPersonID = " + round.skater) +
              " (" + round.skater + "), its person is not known here \n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;

    // No competitor or heat names a person the central office does not hold.
    auto unknownPersons = [&] {
        return central.db.scalar("SELECT COUNT(*) FROM tbllbcompetitors LEFT JOIN tblpersons ON cptPersonID = prsID "
                                 "WHERE prsID IS NULL") +
               "/" +
               central.db.scalar("SELECT COUNT(*) FROM tbllbcompritten LEFT JOIN tbllbcompetitors ON crtCompetitorID = "
                                 "cptID LEFT JOIN tblpersons ON cptPersonID = prsID WHERE prsID IS NULL");
    };
    EXPECT_EQ(unknownPersons(), "0/0");
    EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tbllbcompetitions WHERE cmpID = " + round.competition), "0");

    // The next honest file brings the block whole.
    const std::string honest = importAtCentral(exportFile(*rink.control, path("fromHV.tovo"), DATAEXPORT_DELTA));
    EXPECT_EQ(honest.find(std::string("ice rink ") + RINK), std::string::npos) << honest;
    EXPECT_EQ(unknownPersons(), "0/0");
    EXPECT_EQ(central.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + round.competition), "2");
    for (const std::string& sql :
         {"SELECT CONCAT_WS('/', prsNatRefNr, prsFirstName, prsIceRinkID, prsDeleted, prsTeamMembers) FROM tblpersons "
          "WHERE prsID = " + round.skater,
          "SELECT CONCAT_WS('/', cptID, cptStartNumber, cptPersonID) FROM tbllbcompetitors WHERE cptCompetitionID = " +
              round.competition + " ORDER BY 1",
          "SELECT * FROM tbllbcompritten WHERE crtCompetitionID = " + round.competition + " ORDER BY 1"}) {
        const Rows there = rink.db.rows(sql);
        EXPECT_FALSE(there.empty()) << sql;
        EXPECT_EQ(central.db.rows(sql), there) << sql;
    }
    EXPECT_EQ(central.db.rows("SELECT CONCAT(sstPersonID, '/', sstFinalTime) FROM tblseasontimes WHERE sstDeleted = 0 "
                              "AND sstCompetitionID = " + round.competition + " ORDER BY sstFinalTime"),
              (Rows{skater + "/40001", visitor + "/40501", round.skater + "/41001"}));
}
