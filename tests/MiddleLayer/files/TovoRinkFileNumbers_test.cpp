// A rink's provisional skaters carry numbers of its own node's range. HV's block with a skater
// under a record ID of HV's but DH's number ZZ92000 (that of DH's new skater, not sent yet), or
// with a thousand such skaters ZZ92000-92999, is refused skater by skater: DH's own skater then
// arrives whole, the central office holds one ZZ92000, and DH keeps giving out numbers. The
// numbers that the central office tells a node are spent are those of persons its rink made:
// squatters it holds from before spend none of DH's range.
#include "RinkFileTestSupport.h"

#include "db/TovoNodeSessionControl.h"

#include <gtest/gtest.h>

#include <string>

using namespace rinkfiletest;

namespace {

class TovoRinkFileNumbersTest : public RinkFileTest {
protected:
    // The central office's DELTA file to DH, taken there.
    void centralToDh()
    {
        std::string file = exportFile(*central.control, path("toDH.tovo"), DATAEXPORT_DELTA, DH);
        int err = -1;
        ASSERT_FALSE(dh.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
    }
    // DH's next provisional number, as its person page would give it out.
    std::string nextNumberAtDh()
    {
        PersonDataRec rec{};
        int err = -1;
        EXPECT_FALSE(dh.control->person->initNewDataRec(&rec, err)) << err;
        EXPECT_EQ(err, 0);
        return rec.prsNatRefNr;
    }
    std::string activeHolders(const std::string& number)
    {
        return central.db.scalar("SELECT IFNULL(GROUP_CONCAT(prsID), '') FROM tblpersons WHERE prsDeleted = 0 AND prsNatRefNr = '" +
                                 number + "'");
    }
};

} // namespace

TEST_F(TovoRinkFileNumbersTest, ASkaterUnderAnotherRinksNumberIsRefusedAndThatRinksOwnSkaterArrivesWhole)
{
    const std::string kees = provisionalSkater(*dh.control, "Kees");
    ASSERT_EQ(dh.db.scalar("SELECT prsNatRefNr FROM tblpersons WHERE prsID = " + kees), "ZZ92000");
    std::string dh1 = competition(*dh.control, dh.db, "DH1", {kees, member}, {41000, 42000}, START, DH);
    int err = -1;
    ASSERT_FALSE(dh.control->competition->closeCompetition(dh1.data(), nullptr, err)) << err;

    // HV's skater, under HV's own record ID, carries DH's number.
    Round round = nextRound();
    round.file.change(round.file.section(TBL_PERSONS, round.competition), round.skater, {{"prsNatRefNr", "ZZ92000"}});
    writeContainer(path("crafted.tovo"), round.file.text());
    std::string log = importAtCentral(path("crafted.tovo"));
    const std::string line = std::string("Not taken over from ice rink ") + RINK + ": person " + round.skater +
                             " (ZZ92000), its provisional number is not of that ice rink's range \n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(activeHolders("ZZ92000"), "");

    // DH's file arrives whole: one ZZ92000 at the central office, DH's own.
    log = importAtCentral(exportFile(*dh.control, path("fromDH.tovo"), DATAEXPORT_DELTA));
    EXPECT_EQ(log.find(std::string("ice rink ") + DH), std::string::npos) << log;
    EXPECT_EQ(activeHolders("ZZ92000"), kees);
    const std::string sql = "SELECT CONCAT_WS('/', prsNatRefNr, prsFirstName, prsLastName, prsIceRinkID, prsDeleted) "
                            "FROM tblpersons WHERE prsID = " + kees;
    EXPECT_EQ(central.db.rows(sql), dh.db.rows(sql));
    EXPECT_EQ(central.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + dh1), "2");

    // DH goes on with the next number of its range.
    centralToDh();
    EXPECT_EQ(nextNumberAtDh(), "ZZ92001");
}

TEST_F(TovoRinkFileNumbersTest, ABlockSpendingAnotherRinksWholeRangeIsRefusedAndThatRinkKeepsGivingOutNumbers)
{
    // HV's block with a thousand skaters of its own record IDs, numbered ZZ92000 to ZZ92999.
    Round round = nextRound();
    const size_t persons = round.file.section(TBL_PERSONS, round.competition);
    const long long first = std::stoll(newId(rink)) + 1000;
    for (int i = 0; i < 1000; ++i)
        round.file.add(persons, round.file.row(persons, round.skater,
                                               {{"prsID", std::to_string(first + i)},
                                                {"prsNatRefNr", "ZZ" + std::to_string(92000 + i)},
                                                {"prsFirstName", "Taken"}}));
    writeContainer(path("crafted.tovo"), round.file.text());
    const std::string log = importAtCentral(path("crafted.tovo"));
    EXPECT_NE(log.find(std::string("person rows not taken over from ice rink ") + RINK + ": 1000 \n"), std::string::npos)
        << log;
    EXPECT_EQ(central.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE prsNatRefNr >= 'ZZ92'"), "0");
    // The block itself comes in: its own skater is one of HV's.
    EXPECT_EQ(central.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + round.competition), "2");

    centralToDh();
    EXPECT_EQ(nextNumberAtDh(), "ZZ92000");
}

TEST_F(TovoRinkFileNumbersTest, ANodeIsToldOnlyTheNumbersOfPersonsItsRinkMade)
{
    // Held at the central office from before: DH's whole range under record IDs of HV's node,
    // and one skater of DH's own, ZZ92500.
    const long long first = std::stoll(newId(rink)) + 1000;
    std::string values;
    for (int i = 0; i < 1000; ++i)
        if (92000 + i != 92500)
            values += (values.empty() ? "(" : ",(") + std::to_string(first + i) + ", 'ZZ" + std::to_string(92000 + i) +
                      "', 'Taken', " + RINK + ")";
    values += ",(" + newId(dh) + ", 'ZZ92500', 'Own', " + DH + ")";
    central.db.exec("INSERT INTO tblpersons (prsID, prsNatRefNr, prsFirstName, prsIceRinkID) VALUES " + values);

    std::string file = exportFile(*central.control, path("toDH.tovo"), DATAEXPORT_DELTA, DH);
    const Rows text = lines(content(file));
    const int global = find(text, "\x1b" "GLOBALDATA\t");
    ASSERT_GE(global, 0);
    EXPECT_NE(text[size_t(global)].find("\tNODE 6 "), std::string::npos) << text[size_t(global)];
    EXPECT_NE(text[size_t(global)].find(" 92500"), std::string::npos) << text[size_t(global)];
    EXPECT_EQ(text[size_t(global)].find(" 92000"), std::string::npos) << text[size_t(global)];
    int err = -1;
    ASSERT_FALSE(dh.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
    std::string spent;
    EXPECT_TRUE(TovoConfig(dh.control->clientSession).lookUp(TOVO_SPENT_ZZ_KEY, spent));
    EXPECT_EQ(spent, "92500");
    EXPECT_EQ(nextNumberAtDh(), "ZZ92000");
}
