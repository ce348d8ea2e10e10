// A rink's DELTA file taken over on the central database changes only what is the rink's own
// there, told by the central database's rows: another rink's persons (a regular one and a ZX
// one), a person row that claims the sending rink for another rink's person, the central
// administrator's user row and a user under his login name, a national record, the season
// times of another rink's person, and another rink's provisional person that the rink's
// scheduled competition brings stay as they are, each refusal logged, and the rest of the
// file comes in (the competition with the rink's own new provisional skater among them).
#include "ExchangeTestSupport.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "db/TovoUserSessionControl.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace exchangetest;

namespace {

using Rows = std::vector<std::string>;

constexpr const char* OTHER_RINK = "600";
constexpr int DAY = SEASON * 372 + 9 * 31 + 6;   // 7 October of the season, as seasonTime's

class TovoRinkFileOwnershipTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        tovotest::TestData(central.db)
            .add(tovotest::RinkRow(tovotest::Sql(OTHER_RINK)).code("DH").name("Uithof").country(37));
        central.db.exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (500), (1000)");
    }
};

} // namespace

TEST_F(TovoRinkFileOwnershipTest, ARinksDeltaChangesNothingThatIsNotTheRinksOwnAndTheRestComesIn)
{
    // At the central database: a regular, a ZX and a provisional person of another rink, a
    // time of the regular one, a national record, and the administrator.
    std::string other = person(central, "CD23456", "Ria", OTHER_RINK);
    std::string otherZx = person(central, "ZX00012", "Zoe", OTHER_RINK);
    std::string otherZz = person(central, "ZZ00033", "Els", OTHER_RINK);
    std::string otherTime = seasonTime(central, other, 80100);
    central.db.exec("INSERT INTO tblallrecordtimes (recID, recDistance, recRecordType, recRecordCode, recFinalTime, "
                    "recRecordHolder) VALUES (7001, 500, 1, 'NR', 34000, 'National Holder')");
    std::string admin = central.db.scalar("SELECT usrID FROM tblusers WHERE usrName = 'admin'");
    fullToRink();

    // At the rink, its own changes: a skater's class, a time, a user, a track record. Rows
    // written here straight into its tables take record IDs of the rink, as the rink's own do.
    int err = -1;
    auto newId = [&] { return std::to_string(getNewRecordID(rink.control->clientSession)); };
    const std::string track = newId(), newTime = newId(), twin = newId(), ownZz = newId(), competitors[] = {newId(), newId()};
    changeClass(rink, skater, 7);
    std::string ownTime = seasonTime(rink, skater, 80500);
    UserDataRec clerk = tovotest::userRecord("clerk", "pw", 150);
    char clerkHandle[TOVO_HANDLE_SIZE] = {};
    ASSERT_FALSE(rink.control->users->createNewRecord(clerkHandle, &clerk, 0, err)) << err;
    rink.db.exec(std::string("INSERT INTO tblallrecordtimes (recID, recDistance, recRecordType, recFinalTime, "
                             "recIcerinkID, recRecordHolder) VALUES (") + track + ", 1000, 2, 70100, " + RINK +
                 ", 'Track Holder')");

    // And rows that are not its own at the central database, as a faulty or hand-edited rink
    // database sends them: newer than the central copies, unsent, claiming the rink.
    rink.db.exec("UPDATE tblpersons SET prsLBClass = 9, prsSuspendedUntil = 800000, prsSyncGeneration = 0, "
                 "prsSyncAge = prsSyncAge + 5000 WHERE prsID = " + otherZx);
    rink.db.exec(std::string("UPDATE tblpersons SET prsIceRinkID = ") + RINK +
                 ", prsLBClass = 9, prsSuspendedUntil = 800000, prsSyncGeneration = 0, prsSyncAge = prsSyncAge + 5000 "
                 "WHERE prsID = " + other);
    rink.db.exec("UPDATE tblseasontimes SET sstPersonID = " + skater + ", sstFinalTime = 1, sstSyncGeneration = 0, "
                 "sstSyncAge = sstSyncAge + 5000 WHERE sstID = " + otherTime);
    rink.db.exec("INSERT INTO tblseasontimes (sstID, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime) "
                 "VALUES (" + newTime + ", " + other + ", " + std::to_string(DAY) + ", " + RINK + ", 500, 39000)");
    rink.db.exec(std::string("UPDATE tblallrecordtimes SET recRecordType = 2, recIcerinkID = ") + RINK +
                 ", recFinalTime = 1, recSyncGeneration = 0, recSyncAge = recSyncAge + 5000 WHERE recID = 7001");
    Rows stored = rink.db.rows("SELECT usrPasswrd FROM tblusers WHERE usrID = " + admin);
    ASSERT_EQ(stored.size(), 1u);
    auto checksum = [&](const char* name, const char* fullName) {
        return std::to_string(TovoUserSessionControl::calcTovoChecksum(name, stored[0].c_str(), fullName, 150));
    };
    rink.db.exec(std::string("UPDATE tblusers SET usrClass = 150, usrRink = ") + RINK + ", usrFullname = 'Taken', " +
                 "usrChecksum = " + checksum("admin", "Taken") +
                 ", usrSyncGeneration = 0, usrSyncAge = usrSyncAge + 5000 WHERE usrID = " + admin);
    rink.db.exec(std::string("INSERT INTO tblusers (usrID, usrName, usrRink, usrPasswrd, usrFullname, usrClass, "
                             "usrChecksum) VALUES (") + twin + ", 'ADMIN', " + RINK + ", '" + stored[0] + "', 'Twin', 150, " +
                 checksum("ADMIN", "Twin") + ")");

    // A competition of the rink, scheduled for closing, with two provisional skaters: the rink's
    // own new one, and the other rink's, whose copy at the rink claims the rink.
    auto provisional = [&](const std::string& id, const char* number, const char* last) {
        rink.data.add(tovotest::PersonRow(tovotest::Sql(id))
                          .number(number)
                          .names("Piet", last)
                          .gender(1)
                          .born(1996 * 372)
                          .rink(tovotest::Sql(RINK))
                          .country(37));
    };
    provisional(ownZz, "ZZ90001", "Prov");
    provisional(otherZz, "ZZ00033", "Taken");
    CompetitionDataRec held{};
    std::snprintf(held.cmpCompetitionCode, sizeof held.cmpCompetitionCode, "HV1");
    std::snprintf(held.cmpIcerinkID, sizeof held.cmpIcerinkID, "%s", RINK);
    held.cmpStartDate = DAY;
    char competition[TOVO_HANDLE_SIZE] = {};
    ASSERT_FALSE(rink.control->competition->createNewRecord(competition, &held, 0, err)) << err;
    tovotest::TestData(rink.db).add(
        {tovotest::CompetitorRow(tovotest::Sql(competition)).id(tovotest::Sql(competitors[0])).person(tovotest::Sql(ownZz)).startNumber(1),
         tovotest::CompetitorRow(tovotest::Sql(competition)).id(tovotest::Sql(competitors[1])).person(tovotest::Sql(otherZz)).startNumber(2)});
    ASSERT_FALSE(rink.control->competition->closeCompetition(competition, nullptr, err)) << err;

    auto foreignRows = [&] {
        Rows all;
        for (const std::string& sql :
             {"SELECT * FROM tblpersons WHERE prsID IN (" + other + "," + otherZx + "," + otherZz +
                  ") ORDER BY prsID",
              "SELECT * FROM tblseasontimes WHERE sstPersonID = " + other + " OR sstID = " + otherTime,
              std::string("SELECT * FROM tblallrecordtimes WHERE recID = 7001"),
              "SELECT * FROM tblusers WHERE usrID = " + admin + " OR usrName = 'admin'"})
            for (const std::string& row : central.db.rows(sql)) all.push_back(row);
        return all;
    };
    const Rows before = foreignRows();

    std::string file = path("fromHV.tovo");
    ASSERT_FALSE(rink.admin().exportGlobalData(file.data(), err, DATAEXPORT_DELTA, false, nullptr)) << err;
    ASSERT_FALSE(central.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(err, 0);

    // Nothing of another owner changed; the rink's own changes came in.
    EXPECT_EQ(foreignRows(), before);
    EXPECT_EQ(central.db.scalar("SELECT prsLBClass FROM tblpersons WHERE prsID = " + skater), "7");
    EXPECT_EQ(central.db.scalar("SELECT sstFinalTime FROM tblseasontimes WHERE sstID = " + ownTime), "80500");
    EXPECT_EQ(central.db.scalar("SELECT CONCAT(usrClass, '/', usrRink) FROM tblusers WHERE usrName = 'clerk'"),
              std::string("150/") + RINK);
    EXPECT_EQ(central.db.scalar("SELECT recFinalTime FROM tblallrecordtimes WHERE recID = " + track), "70100");
    EXPECT_EQ(central.db.scalar(std::string("SELECT CONCAT(cmpDone, '/', COUNT(cptID)) FROM tbllbcompetitions JOIN "
                                            "tbllbcompetitors ON cptCompetitionID = cmpID WHERE cmpID = ") +
                                competition),
              "2/2");
    EXPECT_EQ(central.db.scalar("SELECT CONCAT(prsNatRefNr, '/', prsLastName, '/', prsIceRinkID) FROM tblpersons "
                                "WHERE prsID = " + ownZz),
              std::string("ZZ90001/Prov/") + RINK);

    // Each refusal has its line, in the library log and in the import log with the counts.
    const std::string head = std::string("Not taken over from ice rink ") + RINK + ": ";
    const Rows refusals = {
        "person " + other + " (CD23456), not a person of that ice rink",
        "person " + otherZx + " (ZX00012), not a person of that ice rink",
        "person " + otherZz + " (ZZ00033), not a person of that ice rink",
        "season time " + otherTime + " (" + skater + "), not a time of a person of that ice rink",
        "season time " + newTime + " (" + other + "), not a time of a person of that ice rink",
        "record 7001 (National Holder), not a track record of that ice rink",
        "user " + admin + " (admin), not a user of that ice rink",
        "user " + twin + " (ADMIN), its login name is another user's",
    };
    const std::string library = tovotest::readFile(root.path() + "/logs/TovoCore.log");
    const std::string imported = importLog();
    for (const std::string& line : refusals) {
        EXPECT_NE(library.find(head + line + "\n"), std::string::npos) << line << "\n" << library;
        EXPECT_NE(imported.find(head + line + " \n"), std::string::npos) << line << "\n" << imported;
    }
    for (const char* count : {"person rows not taken over from ice rink 500: 2 \n",
                              "person rows not taken over from ice rink 500: 1 \n",
                              "season time rows not taken over from ice rink 500: 2 \n",
                              "record rows not taken over from ice rink 500: 1 \n",
                              "user rows not taken over from ice rink 500: 1 \n"})
        EXPECT_NE(imported.find(count), std::string::npos) << count << imported;

    // The administrator still logs in, with his own class.
    TovoSessionControl next(TOVOSESSION_OWNER(0), TOVO_MIDDLELAYER_VERSION);
    std::snprintf(next.programDirectory, sizeof next.programDirectory, "%s/", central.dir.c_str());
    bool rights[256];
    ASSERT_FALSE(next.startClientSession(err, "admin", "admin", rights)) << err;
    EXPECT_TRUE(rights[255]);
    next.stopClientSession();
}

TEST_F(TovoRinkFileOwnershipTest, ARinksFileReplacesOnlyTheRinksOwnCompetitions)
{
    fullToRink();
    int err = -1;
    changeClass(rink, skater, 7);
    // Four competitions of the rink, scheduled for closing; the central database holds each
    // under its ID already, with a timed heat.
    struct Case {
        const char* code;
        int rinkRevision;         // of the rink's copy
        const char* centralRink;  // the central copy's rink
        int centralDone;
        const char* loggedOwner;  // owner of the central log row at revision 0, null: none
        bool replaced;
    };
    const Case cases[] = {
        {"OPEN", 0, OTHER_RINK, 0, nullptr, false},    // another rink's, open
        {"CLOSED", 1, OTHER_RINK, 2, OTHER_RINK, false},   // another rink's, closed and logged
        {"CLAIMED", 1, RINK, 2, OTHER_RINK, false},    // the log names another owner
        {"OWN", 0, RINK, 0, nullptr, true},            // the rink's own, open
    };
    std::vector<std::string> handles;
    for (const Case& c : cases) {
        CompetitionDataRec rec{};
        std::snprintf(rec.cmpCompetitionCode, sizeof rec.cmpCompetitionCode, "%s", c.code);
        std::snprintf(rec.cmpCompetitionName, sizeof rec.cmpCompetitionName, "From the rink");
        std::snprintf(rec.cmpIcerinkID, sizeof rec.cmpIcerinkID, "%s", RINK);
        rec.cmpStartDate = DAY;
        char handle[TOVO_HANDLE_SIZE] = {};
        ASSERT_FALSE(rink.control->competition->createNewRecord(handle, &rec, 0, err)) << err;
        ASSERT_FALSE(rink.control->competition->closeCompetition(handle, nullptr, err)) << err;
        rink.db.exec("UPDATE tbllbcompetitions SET cmpRevision = " + std::to_string(c.rinkRevision) +
                     " WHERE cmpID = " + handle);
        const std::string id = handle;
        handles.push_back(id);
        tovotest::TestData(central.db).add(tovotest::CompetitionRow(tovotest::Sql(id))
                             .revision(0)
                             .code(c.code)
                             .name("Central")
                             .rink(tovotest::Sql(c.centralRink))
                             .start(DAY)
                             .done(c.centralDone)
                             .isTemplate(0));
        tovotest::TestData(central.db).add(
            tovotest::HeatRow(tovotest::Sql(id)).id(tovotest::Sql(id + " + 1")).finalTime(41000).timeProfile(1));
        if (c.loggedOwner)
            tovotest::TestData(central.db).add(tovotest::CompetitionLogRow(tovotest::Sql(id))
                                 .revision(0)
                                 .owner(tovotest::Sql(c.loggedOwner))
                                 .rinkCode("DH")
                                 .code(c.code)
                                 .date(DAY)
                                 .lastSeen(2026)
                                 .inform(0));
    }
    auto rowsOf = [&](const std::string& id) {
        Rows all;
        for (const char* table : {"tbllbcompetitions WHERE cmpID", "tbllbcompritten WHERE crtCompetitionID",
                                  "tbllbcompetitions_log WHERE cmlCompetitionID"})
            for (const std::string& row : central.db.rows(std::string("SELECT * FROM ") + table + " = " + id))
                all.push_back(row);
        return all;
    };
    std::vector<Rows> before;
    for (const std::string& id : handles) before.push_back(rowsOf(id));

    std::string file = path("fromHV.tovo");
    ASSERT_FALSE(rink.admin().exportGlobalData(file.data(), err, DATAEXPORT_DELTA, false, nullptr)) << err;
    ASSERT_FALSE(central.admin().importSyncData(file.data(), err, nullptr)) << err << importLog();
    EXPECT_EQ(err, 0);
    const std::string log = importLog();
    for (size_t i = 0; i < handles.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.code);
        const std::string line = std::string("Competition ") + c.code + ":" + std::to_string(c.rinkRevision) +
                                 " is another ice rink's, left as it is. \n";
        if (c.replaced) {
            EXPECT_EQ(central.db.scalar("SELECT CONCAT(cmpCompetitionName, '/', cmpDone) FROM tbllbcompetitions "
                                        "WHERE cmpID = " + handles[i]),
                      "From the rink/2");
            EXPECT_EQ(log.find(line), std::string::npos) << log;
        } else {
            EXPECT_EQ(rowsOf(handles[i]), before[i]);
            EXPECT_NE(log.find(line), std::string::npos) << log;
        }
    }
    // The rest of the file came in.
    EXPECT_EQ(central.db.scalar("SELECT prsLBClass FROM tblpersons WHERE prsID = " + skater), "7");
}
