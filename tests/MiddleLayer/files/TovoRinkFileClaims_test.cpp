// A rink's file speaks for that rink alone. Rink HV tampers with its DELTA files to the central
// office, one claim a file: a merge of its own provisional skater into a member of rink DH, DH's
// new skater (not sent yet) taken under her record ID, plain and as merged, DH's unsent
// competition relabelled as HV's with faster times, and rows under record IDs of DH's node in
// every section a rink sends. Each claim is refused with a line that names HV and the row, and
// the rest of HV's file comes in (DH's visiting member's times among it); DH's own file, sent
// after all of them, then arrives whole: its skater, competition and times as it sent them.
#include "RinkFileTestSupport.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "db/TovoUserSessionControl.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace rinkfiletest;
using TovoRinkFileClaimsTest = RinkFileTest;

TEST_F(TovoRinkFileClaimsTest, ARinksClaimsOnAnotherRinksRowsAreRefusedAndThatRinksFileArrivesWhole)
{
    // DH's week, not sent yet: a new provisional skater, a competition with her and a member,
    // closed there (with a group and a points table), a time entered by hand, a user and a
    // track record.
    int err = -1;
    const std::string kees = provisionalSkater(*dh.control, "Kees");
    const std::string dh1 = competition(*dh.control, dh.db, "DH1", {kees, member}, {41000, 42000}, START, DH);
    tovotest::TestData(dh.db).add(tovotest::GroupRow(tovotest::Sql(dh1)).id(tovotest::Sql(newId(dh))).number(1));
    tovotest::TestData(dh.db).add(
        tovotest::PointsTableRow(tovotest::Sql(dh1)).id(tovotest::Sql(newId(dh))).description("Points"));
    std::string handle = dh1;
    ASSERT_FALSE(dh.control->competition->closeCompetition(handle.data(), nullptr, err)) << err;
    const std::string handTime = seasonTime(dh, member, 80500);
    UserDataRec clerk = tovotest::userRecord("dhclerk", "pw", 150);
    char clerkHandle[TOVO_HANDLE_SIZE] = {};
    ASSERT_FALSE(dh.control->users->createNewRecord(clerkHandle, &clerk, 0, err)) << err;
    const std::string user = clerkHandle;
    const std::string track = newId(dh);
    dh.db.exec("INSERT INTO tblallrecordtimes (recID, recDistance, recRecordType, recFinalTime, recIcerinkID, "
               "recRecordHolder) VALUES (" + track + ", 1000, 2, 70100, " + DH + ", 'Track Holder')");
    const std::string dhFile = exportFile(*dh.control, path("fromDH.tovo"), DATAEXPORT_DELTA);
    const Stream victim(content(dhFile));
    auto firstOf = [&](const char* table, const char* key, const char* competitionColumn) {
        return dh.db.scalar(std::string("SELECT MIN(") + key + ") FROM " + table + " WHERE " + competitionColumn +
                            " = " + dh1);
    };
    // DH's row (of its competition's block, or of the sections before) as HV sends it.
    auto dhRow = [&](int table, bool ofBlock, const std::string& key, const Changes& changes) {
        return victim.row(victim.section(table, ofBlock ? dh1 : ""), key, changes);
    };

    const std::string head = std::string("Not taken over from ice rink ") + RINK + ": ";
    const std::string notMade = ", its record ID was not made by that ice rink \n";
    auto leftOut = [](const Round& r) {
        return "Competition " + r.code + " not taken over from ice rink " + RINK + ", left out. \n";
    };
    struct Claim {
        const char* name;
        std::function<void(Stream& file, const Round&)> craft;
        std::function<Rows(const Round&)> lines;
    };
    // A row of DH's competition among the rows of HV's: the whole block is left out.
    auto rowOfCompetition = [&](const char* what, int tableId, const char* key, const char* competitionColumn) {
        const std::string id = firstOf(tableName(tableId), key, competitionColumn);
        return Claim{what,
                     [=](Stream& s, const Round& r) {
                         s.add(s.section(tableId, r.competition),
                               dhRow(tableId, true, id, {{competitionColumn, r.competition}}));
                     },
                     [=](const Round& r) {
                         return Rows{head + what + " " + id + " (of competition " + r.code + ")" + notMade, leftOut(r)};
                     }};
    };
    // DH's new skater under her own record ID in HV's block, another number and name.
    auto squat = [&](const Changes& more) {
        return [&, more](Stream& s, const Round& r) {
            Changes changes = {{"prsNatRefNr", "ZZ90500"}, {"prsFirstName", "Taken"}, {"prsIceRinkID", RINK}};
            changes.insert(changes.end(), more.begin(), more.end());
            s.add(s.section(TBL_PERSONS, r.competition), dhRow(TBL_PERSONS, true, kees, changes));
        };
    };
    const Rows squatted = {head + "person " + kees + " (ZZ90500)" + notMade};
    const std::vector<Claim> claims = {
        {"a merge of its own skater into DH's member",
         [&](Stream& s, const Round& r) {
             s.change(s.section(TBL_PERSONS, r.competition), r.skater,
                      {{"prsDeleted", "1"}, {"prsTeamMembers", member + ";"}});
         },
         [&](const Round& r) {
             return Rows{head + "person " + r.skater + " (" + r.number +
                         "), marked as merged, but persons are merged at the central office only \n"};
         }},
        {"DH's skater", squat({}), [&](const Round&) { return squatted; }},
        {"DH's skater as merged", squat({{"prsDeleted", "1"}, {"prsTeamMembers", skater + ";"}}),
         [&](const Round&) { return squatted; }},
        {"DH's competition relabelled",
         [&](Stream& s, const Round&) {
             Stream block = victim;
             block.change(block.section(TBL_COMPETITIONS, dh1), dh1, {{"cmpIcerinkID", RINK}});
             block.change(block.section(TBL_COMPDISTANCES, dh1), firstOf(tableName(TBL_COMPDISTANCES), "cdsID", "cdsCompetitionID"),
                          {{"cdsIcerinkID", RINK}});
             block.change(block.section(TBL_COMPRITTEN, dh1),
                          dh.db.scalar("SELECT crtID FROM tbllbcompritten WHERE crtFinalTime = 41000"),
                          {{"crtFinalTime", "39000"}});
             block.change(block.section(TBL_PERSONS, dh1), kees, {{"prsIceRinkID", RINK}});
             int from = find(block.lines, "\x1b" "COMPETITION\t" + dh1 + "\t");
             int to = find(block.lines, "\x1b" "ENDCOMPETITION\t" + dh1);
             s.lines.insert(s.lines.begin() + find(s.lines, "\x1b" "ENDFILE"), block.lines.begin() + from,
                            block.lines.begin() + to + 1);
         },
         [&](const Round&) {
             return Rows{head + "competition " + dh1 + " (DH1)" + notMade,
                         std::string("Competition DH1 not taken over from ice rink ") + RINK + ", left out. \n"};
         }},
        {"DH's time, given to HV's skater",
         [&](Stream& s, const Round&) {
             s.add(s.section(TBL_SEASONTIMES),
                   dhRow(TBL_SEASONTIMES, false, handTime, {{"sstPersonID", skater}, {"sstFinalTime", "79000"}}));
         },
         [&](const Round&) { return Rows{head + "season time " + handTime + " (" + skater + ")" + notMade}; }},
        {"DH's user",
         [&](Stream& s, const Round&) {
             s.add(s.section(TBL_USERS), dhRow(TBL_USERS, false, user, {{"usrRink", RINK}}));
         },
         [&](const Round&) { return Rows{head + "user " + user + " (dhclerk)" + notMade}; }},
        {"DH's track record",
         [&](Stream& s, const Round&) {
             s.add(s.section(TBL_ALLRECORDTIMES), dhRow(TBL_ALLRECORDTIMES, false, track, {{"recIcerinkID", RINK}}));
         },
         [&](const Round&) { return Rows{head + "record " + track + " (Track Holder)" + notMade}; }},
        {"a person under DH's record ID",
         [&](Stream& s, const Round&) {
             s.add(s.section(TBL_PERSONS),
                   dhRow(TBL_PERSONS, true, kees, {{"prsNatRefNr", "AB54321"}, {"prsIceRinkID", RINK}}));
         },
         [&](const Round&) { return Rows{head + "person " + kees + " (AB54321)" + notMade}; }},
        rowOfCompetition("distance", TBL_COMPDISTANCES, "cdsID", "cdsCompetitionID"),
        rowOfCompetition("group", TBL_COMPGROUPS, "grpID", "grpCompetitionID"),
        rowOfCompetition("competitor", TBL_COMPETITORS, "cptID", "cptCompetitionID"),
        rowOfCompetition("heat", TBL_COMPRITTEN, "crtID", "crtCompetitionID"),
        rowOfCompetition("points table", TBL_COMPQVPOINTS, "qvpID", "qvpCompetitionID"),
    };

    for (const Claim& claim : claims) {
        SCOPED_TRACE(claim.name);
        Round round = nextRound();
        claim.craft(round.file, round);
        writeContainer(path("crafted.tovo"), round.file.text());
        const std::string log = importAtCentral(path("crafted.tovo"));
        for (const std::string& line : claim.lines(round)) EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
    // HV's honest file: every competition of HV comes in, with the times of DH's visiting
    // member.
    nextRound();
    importAtCentral(path("fromHV.tovo"));
    EXPECT_EQ(central.db.scalar(std::string("SELECT COUNT(*) FROM tbllbcompetitions WHERE cmpDone = 2 AND cmpIcerinkID = ") +
                                RINK),
              std::to_string(rounds));
    Rows visits;
    for (int i = 1; i <= rounds; ++i) visits.push_back(std::to_string(40500 + i));
    EXPECT_EQ(central.db.rows("SELECT sstFinalTime FROM tblseasontimes WHERE sstPersonID = " + visitor +
                              " ORDER BY sstFinalTime"),
              visits);

    // DH's file arrives whole.
    const std::string log = importAtCentral(dhFile);
    EXPECT_EQ(log.find(std::string("ice rink ") + DH), std::string::npos) << log;
    auto same = [&](const std::string& sql) {
        SCOPED_TRACE(sql);
        Rows there = dh.db.rows(sql);
        EXPECT_FALSE(there.empty());
        EXPECT_EQ(central.db.rows(sql), there);
    };
    same("SELECT CONCAT_WS('/', prsNatRefNr, prsFirstName, prsLastName, prsIceRinkID, prsDeleted, prsTeamMembers) FROM "
         "tblpersons WHERE prsID = " + kees);
    same("SELECT CONCAT_WS('/', cmpCompetitionCode, cmpIcerinkID, cmpRevision) FROM tbllbcompetitions WHERE cmpID = " + dh1);
    EXPECT_EQ(central.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + dh1), "2");
    // (A competitor's team selection that DH holds empty is stored with its default.)
    for (const char* rows :
         {"* FROM tbllbcompdistances WHERE cdsCompetitionID", "* FROM tbllbcompgroups WHERE grpCompetitionID",
          "CONCAT_WS('/', cptID, cptStartNumber, cptPersonID, cptGroupID) FROM tbllbcompetitors WHERE cptCompetitionID",
          "* FROM tbllbcompritten WHERE crtCompetitionID", "* FROM tbllbcompqvpoints WHERE qvpCompetitionID"})
        same(std::string("SELECT ") + rows + " = " + dh1 + " ORDER BY 1");
    const std::string keesTime = dh.db.scalar("SELECT sstID FROM tblseasontimes WHERE sstPersonID = " + kees);
    same("SELECT CONCAT_WS('/', sstID, sstPersonID, sstDistance, sstFinalTime, sstDeleted) FROM tblseasontimes WHERE "
         "sstID IN (" + handTime + "," + keesTime + ") ORDER BY sstID");
    // DH's skaters have the times DH gave them, and the competition's closing here; no other.
    EXPECT_EQ(central.db.rows("SELECT CONCAT(sstPersonID, '/', sstFinalTime) FROM tblseasontimes WHERE sstPersonID IN (" +
                              member + "," + kees + ") ORDER BY sstFinalTime"),
              (Rows{kees + "/41000", member + "/42000", member + "/80500"}));
    same("SELECT CONCAT_WS('/', usrID, usrName, usrRink, usrClass) FROM tblusers WHERE usrName = 'dhclerk'");
    same("SELECT CONCAT_WS('/', recID, recIcerinkID, recFinalTime, recRecordHolder) FROM tblallrecordtimes WHERE recID = " +
         track);
}

TEST_F(TovoRinkFileClaimsTest, ACentralCompetitionReopenedAndClosedAgainAtItsRinkComesBackWithTheRinksNewRows)
{
    // Made and closed at the central office for HV: its rows carry the central office's record
    // IDs. It travels to HV, which reopens it, adds a new skater of its own with a time and
    // closes it again.
    int err = -1;
    std::string held = competition(*central.control, central.db, "CO1", {skater, visitor}, {40100, 40200});
    ASSERT_FALSE(central.control->competition->closeCompetition(held.data(), nullptr, err)) << err;
    std::string toRink = exportFile(*central.control, path("toHV.tovo"), DATAEXPORT_DELTA, RINK);
    ASSERT_FALSE(rink.admin().importSyncData(toRink.data(), err, nullptr)) << err << importLog();
    ASSERT_EQ(rink.db.scalar("SELECT cmpDone FROM tbllbcompetitions WHERE cmpID = " + held), "2");
    ASSERT_FALSE(rink.control->competition->unCloseCompetition(held.data(), err)) << err;
    const std::string newcomer = provisionalSkater(*rink.control, "Joop");
    const std::string competitor = newId(rink), heat = newId(rink);
    tovotest::TestData data(rink.db);
    data.add(tovotest::CompetitorRow(tovotest::Sql(held))
                 .id(tovotest::Sql(competitor))
                 .person(tovotest::Sql(newcomer))
                 .startNumber(3));
    data.addFrom(tovotest::HeatRow(tovotest::Sql(held))
                     .id(tovotest::Sql(heat))
                     .distance(tovotest::Sql("cdsID"))
                     .competitor(tovotest::Sql(competitor))
                     .pair(2)
                     .track(0)
                     .finalTime(41300)
                     .timeProfile(1),
                 " FROM tbllbcompdistances WHERE cdsCompetitionID = " + held);
    ASSERT_FALSE(rink.control->competition->closeCompetition(held.data(), nullptr, err)) << err;

    // At the central office it replaces the copy there, nothing of it refused.
    const std::string log = importAtCentral(exportFile(*rink.control, path("fromHV.tovo"), DATAEXPORT_DELTA));
    EXPECT_EQ(log.find(std::string("ice rink ") + RINK), std::string::npos) << log;
    EXPECT_EQ(central.db.scalar("SELECT CONCAT(cmpDone, '/', cmpRevision) FROM tbllbcompetitions WHERE cmpID = " + held),
              "2/1");
    for (const char* rows : {"CONCAT_WS('/', cptID, cptPersonID) FROM tbllbcompetitors WHERE cptCompetitionID",
                             "* FROM tbllbcompritten WHERE crtCompetitionID"}) {
        const std::string sql = std::string("SELECT ") + rows + " = " + held + " ORDER BY 1";
        EXPECT_EQ(central.db.rows(sql), rink.db.rows(sql)) << sql;
    }
    EXPECT_EQ(central.db.rows("SELECT CONCAT(sstPersonID, '/', sstFinalTime) FROM tblseasontimes WHERE sstDeleted = 0 "
                              "AND sstCompetitionID = " + held + " ORDER BY sstFinalTime"),
              (Rows{skater + "/40100", visitor + "/40200", newcomer + "/41300"}));
}
