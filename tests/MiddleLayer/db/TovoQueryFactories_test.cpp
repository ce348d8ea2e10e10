/*
 * Runs the query factories against the real schema, since a wrong table or column name in a
 * statement shows up only when the server reads it. One test goes through two tables of calls,
 * selects and changes, and looks at the error code and the result's tag. The others insert a few
 * rows and check what a join returns or which rows a delete leaves. A select hands back a set that
 * the caller owns, even when the server refuses it; a change returns false on success.
 */
#include "db/TovoQueryFactories.h"

#include "support/RecordControlTest.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>


namespace {

// Looks a column up by name. An unknown name fails with that name in the message; its negative
// code would otherwise pass for the end mark of a column list and silently cut the list short.
int code(int tableId, const char* name)
{
    int c = fieldCodeOf(tableId, name);
    EXPECT_GE(c, 0) << name;
    return c;
}

class QueryFactoriesTest : public tovotest::RecordControlTest {
protected:
    // With a single column selected, each entry is just that column's value, which keeps the
    // expected lists short.
    std::vector<std::string> ids(const std::string& sql) { return db.rows(sql); }
};

} // namespace

// Every factory's statement is accepted by the real schema (table names, join columns), and
// each select is tagged as its form says: the table id alone, -1 across joins.
TEST_F(QueryFactoriesTest, EveryFactoryRunsAgainstTheSchema)
{
    TovoClientSession* s = session.get();
    using Select = std::function<TovoResultSet*(int&)>;
    // Brings factories with different parameters to one form, so that a single loop can run them.
    // The lambda fixes the arguments and passes on only the error code.
    struct SelectCase {
        const char* name;
        Select run;
        int tag;
    };
    // A column list is an array of field codes ended by a negative one. A table's id is itself
    // accepted as a field code, which gives a list of one column for any table.
    auto key = [](int tableId) { return std::vector<int>{tableId, -1}; };
    // Kept as named vectors because the lambdas pass on their data() pointers, which must stay
    // valid until the loop below has run.
    const std::vector<int> users = key(TBL_USERS), nodes = key(TBL_NODES),
                           regNodes = key(TBL_REGISTEREDNODES), persons = key(TBL_PERSONS),
                           times = key(TBL_SEASONTIMES), index = key(TBL_SEASONTIMES_INDEX),
                           comps = key(TBL_COMPETITIONS), cpts = key(TBL_COMPETITORS),
                           dists = key(TBL_COMPDISTANCES), rits = key(TBL_COMPRITTEN),
                           recs = key(TBL_ALLRECORDTIMES);
    // The list of additional tables ends with -1, like a column list. With a table in it the
    // result is tagged -1; the FromTables calls that pass null keep the tag of their own table.
    const int extra[] = {TBL_PERSONS, -1};
    // A null column list selects all columns. Condition and order may be null, and the User row
    // shows that empty text is accepted too.
    const SelectCase selects[] = {
        {"UsrCls", [&](int& e) { return selectUsrClsListSet(s, e, nullptr, nullptr, nullptr); }, TBL_USERCLASSES},
        {"User", [&](int& e) { return selectUserListSet(s, e, users.data(), "", ""); }, TBL_USERS},
        {"UserWithIcerink", [&](int& e) { return selectUserListSetWithIcerink(s, e, users.data(), nullptr, nullptr); }, -1},
        {"Node", [&](int& e) { return selectNodeListSet(s, e, nodes.data(), nullptr, nullptr); }, TBL_NODES},
        {"NodeWithIcerink", [&](int& e) { return selectNodeListSetWithIcerink(s, e, nodes.data(), nullptr, nullptr); }, -1},
        {"RegisteredNode", [&](int& e) { return selectRegisteredNodeListSet(s, e, regNodes.data(), nullptr, nullptr); }, TBL_REGISTEREDNODES},
        {"RegisteredNodeWithIcerink", [&](int& e) { return selectRegisteredNodeListSetWithIcerink(s, e, regNodes.data(), nullptr, nullptr); }, -1},
        {"Person", [&](int& e) { return selectPersonListSet(s, e, persons.data(), nullptr, nullptr); }, TBL_PERSONS},
        {"PersonWithCategory", [&](int& e) { return selectPersonListSetWithCategory(s, e, persons.data(), nullptr, nullptr); }, -1},
        {"PersonWithCategoryAreaClub", [&](int& e) { return selectPersonListSetWithCategoryAreaClub(s, e, persons.data(), nullptr, nullptr); }, -1},
        {"PersonFromTables", [&](int& e) { return selectPersonListSetFromTables(s, e, persons.data(), nullptr, nullptr, nullptr); }, TBL_PERSONS},
        {"SeasonTimes", [&](int& e) { return selectSeasonTimesListSet(s, e, times.data(), nullptr, nullptr); }, TBL_SEASONTIMES},
        {"SeasonTimesWithIcerink", [&](int& e) { return selectSeasonTimesListSetWithIcerink(s, e, times.data(), nullptr, nullptr); }, -1},
        {"SeasonTimesWithIcerinkIndex", [&](int& e) { return selectSeasonTimesListSetWithIcerinkIndex(s, e, times.data(), nullptr, nullptr); }, -1},
        {"SeasonTimesWithIcerinkPerson", [&](int& e) { return selectSeasonTimesListSetWithIcerinkPerson(s, e, times.data(), nullptr, nullptr); }, -1},
        {"SeasonTimesFromTables", [&](int& e) { return selectSeasonTimesListSetFromTables(s, e, times.data(), extra, "sstPersonID=prsID", nullptr); }, -1},
        {"SeasonTimeIndex", [&](int& e) { return selectSeasonTimeIndexListSet(s, e, index.data(), nullptr, nullptr); }, TBL_SEASONTIMES_INDEX},
        {"Icerink", [&](int& e) { return selectIcerinkListSet(s, e, nullptr, nullptr, nullptr); }, TBL_ICERINKS},
        {"Area", [&](int& e) { return selectAreaListSet(s, e, nullptr, nullptr, nullptr); }, TBL_AREAS},
        {"Club", [&](int& e) { return selectClubListSet(s, e, nullptr, nullptr, nullptr); }, TBL_CLUBS},
        {"Country", [&](int& e) { return selectCountryListSet(s, e, nullptr, nullptr, nullptr); }, TBL_COUNTRIES},
        {"Team", [&](int& e) { return selectTeamListSet(s, e, nullptr, nullptr, nullptr); }, TBL_TEAMS},
        {"ValidDistance", [&](int& e) { return selectValidDistanceListSet(s, e, nullptr, nullptr, nullptr); }, TBL_VALIDDISTANCES},
        {"Competition", [&](int& e) { return selectCompetitionListSet(s, e, comps.data(), nullptr, nullptr); }, TBL_COMPETITIONS},
        {"CompetitionWithIcerink", [&](int& e) { return selectCompetitionListSetWithIcerink(s, e, comps.data(), nullptr, nullptr); }, -1},
        {"CompetitionWithLog", [&](int& e) { return selectCompetitionListSetWithLog(s, e, comps.data(), nullptr, nullptr); }, -1},
        {"CompetitionLog", [&](int& e) { return selectCompetitionLogListSet(s, e, nullptr, nullptr, nullptr); }, TBL_COMPETITIONS_LOG},
        {"Competitor", [&](int& e) { return selectCompetitorListSet(s, e, cpts.data(), nullptr, nullptr); }, TBL_COMPETITORS},
        {"CompetitorWithPersonCategoryClubGroup", [&](int& e) { return selectCompetitorListSetWithPersonCategoryClubGroup(s, e, cpts.data(), nullptr, nullptr); }, -1},
        {"CompetitorWithCategoryClubGroup", [&](int& e) { return selectCompetitorListSetWithCategoryClubGroup(s, e, cpts.data(), nullptr, nullptr); }, -1},
        {"CompetitorWithPerson", [&](int& e) { return selectCompetitorListSetWithPerson(s, e, cpts.data(), nullptr, nullptr); }, -1},
        {"CompetitorWithRit", [&](int& e) { return selectCompetitorListSetWithRit(s, e, cpts.data(), nullptr, nullptr); }, -1},
        {"CompetitorWithRitPerson", [&](int& e) { return selectCompetitorListSetWithRitPerson(s, e, cpts.data(), nullptr, "cptID", "COUNT(crtID)>=0", nullptr); }, -1},
        {"Distance", [&](int& e) { return selectDistanceListSet(s, e, dists.data(), nullptr, nullptr); }, TBL_COMPDISTANCES},
        {"DistanceGrouped", [&](int& e) { return selectDistanceListSetGrouped(s, e, dists.data(), nullptr, "cdsID", "cdsID>0", nullptr); }, TBL_COMPDISTANCES},
        {"DistanceFromTables", [&](int& e) { return selectDistanceListSetFromTables(s, e, dists.data(), nullptr, nullptr, nullptr); }, TBL_COMPDISTANCES},
        {"DistanceWithIcerink", [&](int& e) { return selectDistanceListSetWithIcerink(s, e, dists.data(), nullptr, nullptr); }, -1},
        {"Group", [&](int& e) { return selectGroupListSet(s, e, nullptr, nullptr, nullptr); }, TBL_COMPGROUPS},
        {"Pair", [&](int& e) { return selectPairListSet(s, e, rits.data(), nullptr, nullptr, 1); }, TBL_COMPRITTEN},
        {"PairFromTables", [&](int& e) { return selectPairListSetFromTables(s, e, rits.data(), nullptr, nullptr, nullptr, 1); }, TBL_COMPRITTEN},
        {"Rit", [&](int& e) { return selectRitListSet(s, e, rits.data(), nullptr, nullptr); }, TBL_COMPRITTEN},
        {"RitFromTables", [&](int& e) { return selectRitListSetFromTables(s, e, rits.data(), nullptr, nullptr, nullptr); }, TBL_COMPRITTEN},
        {"Category", [&](int& e) { return selectCategoryListSet(s, e, nullptr, nullptr, nullptr); }, TBL_CATEGORIES},
        {"AllRecordTimes", [&](int& e) { return selectAllRecordTimesListSet(s, e, recs.data(), nullptr, nullptr); }, TBL_ALLRECORDTIMES},
        {"AllRecordTimesWithIcerink", [&](int& e) { return selectAllRecordTimesListSetWithIcerink(s, e, recs.data(), nullptr, nullptr); }, -1},
        {"QVPoint", [&](int& e) { return selectQVPointListSet(s, e, nullptr, nullptr, nullptr); }, TBL_COMPQVPOINTS},
        {"LbSelCode", [&](int& e) { return selectLbSelCodeListSet(s, e, nullptr, nullptr, nullptr); }, TBL_SELECTIONS},
        {"Transponder", [&](int& e) { return selectTransponderListSet(s, e, nullptr, nullptr, nullptr); }, TBL_TRANSPONDERS},
    };
    for (const SelectCase& c : selects) {
        // Starts at -1, so a factory that never sets the code fails the check for 0.
        int err = -1;
        std::unique_ptr<TovoResultSet> set(c.run(err));
        ASSERT_NE(set, nullptr) << c.name;
        EXPECT_EQ(err, 0) << c.name;
        EXPECT_EQ(set->baseSet->tableId, c.tag) << c.name;
    }

    struct ChangeCase {
        const char* name;
        std::function<bool(int&)> run;
    };
    // The order matters where rows build on each other: a team is inserted, renamed and deleted
    // again, and the competition log does the same with competition 5. Most of the other deletes
    // meet no row at all; they only have to be accepted by the server.
    const ChangeCase changes[] = {
        {"deleteUsrClsByField", [&](int& e) { return deleteUsrClsByField(s, e, TBL_USERCLASSES, "0"); }},
        {"deleteAllUsrCls", [&](int& e) { return deleteAllUsrCls(s, e); }},
        {"deleteUserByField", [&](int& e) { return deleteUserByField(s, e, TBL_USERS, "0"); }},
        {"deleteNodeByField", [&](int& e) { return deleteNodeByField(s, e, TBL_NODES, "0"); }},
        {"deleteAllNodes", [&](int& e) { return deleteAllNodes(s, e); }},
        {"insertRegisteredNode", [&](int& e) { return insertRegisteredNode(s, e, "rgnSeason,rgnNodeNr", "\"2006\",\"3\""); }},
        {"updateRegisteredNodes", [&](int& e) { return updateRegisteredNodes(s, e, "rgnNodeNr=4", "rgnSeason=2006"); }},
        {"deletePersonByField", [&](int& e) { return deletePersonByField(s, e, TBL_PERSONS, "0"); }},
        {"deleteSeasonTimesByField", [&](int& e) { return deleteSeasonTimesByField(s, e, TBL_SEASONTIMES, "0"); }},
        {"deleteSeasonTimesPhantoms", [&](int& e) { return deleteSeasonTimesPhantoms(s, e); }},
        {"deleteSeasonTimeIndexByFieldWhere", [&](int& e) { return deleteSeasonTimeIndexByFieldWhere(s, e, TBL_SEASONTIMES_INDEX, "1", "stiDistance=1000"); }},
        {"deleteAllSeasonTimeIndex", [&](int& e) { return deleteAllSeasonTimeIndex(s, e); }},
        {"deleteAllIcerinks", [&](int& e) { return deleteAllIcerinks(s, e); }},
        {"deleteAllAreas", [&](int& e) { return deleteAllAreas(s, e); }},
        {"deleteAllClubs", [&](int& e) { return deleteAllClubs(s, e); }},
        {"deleteAllCountries", [&](int& e) { return deleteAllCountries(s, e); }},
        {"insertTeam", [&](int& e) { return insertTeam(s, e, "tmsID,tmsTeamName", "\"1\",\"A\""); }},
        {"updateTeams", [&](int& e) { return updateTeams(s, e, "tmsTeamName=\"B\"", "tmsID=1"); }},
        {"deleteTeamByField", [&](int& e) { return deleteTeamByField(s, e, TBL_TEAMS, "1"); }},
        {"deleteAllTeams", [&](int& e) { return deleteAllTeams(s, e); }},
        {"insertValidDistance", [&](int& e) { return insertValidDistance(s, e, "vdsDistance", "\"500\""); }},
        {"deleteValidDistanceByField", [&](int& e) { return deleteValidDistanceByField(s, e, TBL_VALIDDISTANCES, "500"); }},
        {"deleteAllValidDistances", [&](int& e) { return deleteAllValidDistances(s, e); }},
        {"deleteCompetitionByField", [&](int& e) { return deleteCompetitionByField(s, e, TBL_COMPETITIONS, "0"); }},
        {"insertCompetitionLog", [&](int& e) { return insertCompetitionLog(s, e, "cmlCompetitionID", "\"5\""); }},
        {"updateCompetitionLogs", [&](int& e) { return updateCompetitionLogs(s, e, "cmlRevision=2", "cmlCompetitionID=5"); }},
        {"deleteCompetitionLogByField", [&](int& e) { return deleteCompetitionLogByField(s, e, TBL_COMPETITIONS_LOG, "5"); }},
        {"deleteCompetitorByField", [&](int& e) { return deleteCompetitorByField(s, e, TBL_COMPETITORS, "0"); }},
        {"deleteDistanceByField", [&](int& e) { return deleteDistanceByField(s, e, TBL_COMPDISTANCES, "0"); }},
        {"deleteDistancePhantoms", [&](int& e) { return deleteDistancePhantoms(s, e); }},
        {"deleteGroupByField", [&](int& e) { return deleteGroupByField(s, e, TBL_COMPGROUPS, "0"); }},
        {"deleteGroupPhantoms", [&](int& e) { return deleteGroupPhantoms(s, e); }},
        {"deleteRitPhantoms", [&](int& e) { return deleteRitPhantoms(s, e); }},
        {"deleteAllCategories", [&](int& e) { return deleteAllCategories(s, e); }},
        {"deleteAllRecordTimesByField", [&](int& e) { return deleteAllRecordTimesByField(s, e, TBL_ALLRECORDTIMES, "0"); }},
        {"deleteQVPointByField", [&](int& e) { return deleteQVPointByField(s, e, TBL_COMPQVPOINTS, "0"); }},
        {"deleteLbSelCodeByField", [&](int& e) { return deleteLbSelCodeByField(s, e, TBL_SELECTIONS, "0"); }},
        {"deleteAllLbSelCodes", [&](int& e) { return deleteAllLbSelCodes(s, e); }},
        {"deleteTransponderByField", [&](int& e) { return deleteTransponderByField(s, e, TBL_TRANSPONDERS, "0"); }},
        {"deleteAllTransponders", [&](int& e) { return deleteAllTransponders(s, e); }},
    };
    for (const ChangeCase& c : changes) {
        int err = -1;
        // False means success here, the opposite of what the name "run" may suggest.
        EXPECT_FALSE(c.run(err)) << c.name;
        EXPECT_EQ(err, 0) << c.name;
    }
    // The node was inserted with number 3 and the update for season 2006 made it 4, so this one
    // value proves both statements.
    EXPECT_EQ(db.scalar("SELECT rgnNodeNr FROM tblregisterednodes"), "4");
    // Row 5 of the log was inserted, updated and deleted again; without a row the scalar is empty
    // text.
    EXPECT_EQ(db.scalar("SELECT cmlRevision FROM tbllbcompetitions_log"), "");
    // Refused statements are logged with the word "failed", so this also catches one whose error
    // code got lost on the way.
    EXPECT_EQ(log().find("failed"), std::string::npos) << log();
}

TEST_F(QueryFactoriesTest, JoinedSelectReadsEveryColumnPlainSelectOnlyItsOwn)
{
    data.add(tovotest::RinkRow(5).name("Thialf"));
    // Anna's rink is the one just added, bert's 0 matches none; the second user shows whether the
    // join drops users without a rink.
    db.exec("INSERT INTO tblusers (usrID, usrName, usrRink) VALUES (1, 'anna', 5), (2, 'bert', 0)");
    const int name = code(TBL_USERS, "usrName"), rink = code(TBL_USERS, "usrRink"),
              rinkName = code(TBL_ICERINKS, "irkIcerinkName");
    const int joinedColumns[] = {name, rinkName, -1};
    const int ownColumns[] = {name, rink, -1};
    char order[64];
    // Sorting by ID fixes anna as row 0 and bert as row 1. Without an order the server may return
    // the rows as it likes.
    sqlFieldName(order, code(TBL_USERS, "usrID"));
    char buf[64];

    int err = -1;
    std::unique_ptr<TovoUserListSet> joined(
        selectUserListSetWithIcerink(session.get(), err, joinedColumns, nullptr, order));
    ASSERT_EQ(err, 0);
    EXPECT_EQ(joined->getKind(), TovoUserListSet::KIND);
    // A joined row belongs to no single table, so the set has no table id of its own.
    EXPECT_EQ(joined->baseSet->tableId, -1);
    ASSERT_EQ(joined->getRowCount(), 2);
    EXPECT_STREQ(joined->getField(buf, 0, name), "anna");
    EXPECT_STREQ(joined->getField(buf, 0, rinkName), "Thialf");
    // A user without a rink is still listed; the rink's columns read empty.
    EXPECT_STREQ(joined->getField(buf, 1, name), "bert");
    EXPECT_STREQ(joined->getField(buf, 1, rinkName), "");

    err = -1;
    std::unique_ptr<TovoUserListSet> plain(selectUserListSet(session.get(), err, ownColumns, nullptr, order));
    ASSERT_EQ(err, 0);
    EXPECT_EQ(plain->baseSet->tableId, TBL_USERS);
    // Without the join the rink is just the number stored with the user.
    EXPECT_STREQ(plain->getField(buf, 0, rink), "5");
    // The rink's name was not selected. getField answers with empty text for such a column, while
    // getFieldOfLen fills the requested length with question marks, here 4 of them.
    EXPECT_STREQ(plain->getField(buf, 0, rinkName), "");
    EXPECT_STREQ(plain->getFieldOfLen(buf, 0, rinkName, 4), "????");

    // Three joins in a row: every joined table answers through the set.
    db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode) VALUES (7, 'SA')");
    db.exec("INSERT INTO tblareas (areID, areAreaName) VALUES (8, 'Noord')");
    data.add(tovotest::ClubRow(9).name("IJsclub"));
    // The numbers 7, 8 and 9 are the IDs of the category, area and club inserted above; the three
    // joins meet on them.
    data.add(tovotest::PersonRow(30).last("Jansen").category(7).area(8).club(9));
    const int personColumns[] = {code(TBL_PERSONS, "prsLastName"), code(TBL_CATEGORIES, "lbcCategoryCode"),
                                 code(TBL_AREAS, "areAreaName"), code(TBL_CLUBS, "clbClubName"), -1};
    err = -1;
    std::unique_ptr<TovoPersonListSet> persons(
        selectPersonListSetWithCategoryAreaClub(session.get(), err, personColumns, nullptr, nullptr));
    ASSERT_EQ(err, 0);
    ASSERT_EQ(persons->getRowCount(), 1);
    std::string line;
    // Each value is copied into the line before the next call, because buf is used again for every
    // column.
    for (const int* c = personColumns; *c >= 0; ++c) line += std::string(persons->getField(buf, 0, *c)) + "|";
    EXPECT_EQ(line, "Jansen|SA|Noord|IJsclub|");
}

TEST_F(QueryFactoriesTest, RefusedSelectStillGivesAnEmptySet)
{
    int err = -1;
    std::unique_ptr<TovoAreaListSet> set(
        selectAreaListSet(session.get(), err, nullptr, "areNoSuchColumn=1", nullptr));
    // Callers may use the set without a null check: after a refusal it has no rows but still its
    // own kind.
    ASSERT_NE(set, nullptr);
    // The caller gets the general code 5. The server's own number, 1054 for an unknown column,
    // appears only in the log, together with the statement.
    EXPECT_EQ(err, 5);
    EXPECT_EQ(set->getRowCount(), 0);
    EXPECT_EQ(set->getKind(), TovoAreaListSet::KIND);
    EXPECT_NE(log().find("SQL Select failed: 1054 - "), std::string::npos);
    EXPECT_NE(log().find("SELECT * FROM tblareas WHERE areNoSuchColumn=1"), std::string::npos);
}

TEST_F(QueryFactoriesTest, RitJoinModes)
{
    data.add(tovotest::DistanceRow(0).id(10).metres(500));
    data.add(tovotest::CompetitorRow(0).id(20).startNumber(17).person(30));
    data.add(tovotest::PersonRow(30).last("Jansen"));
    // Heat 1 leads on to distance 10, competitor 20 and person 30. Heat 2 has no competitor, so it
    // would vanish from modes 2 to 4 if the joins demanded a match.
    data.add({tovotest::HeatRow(0).id(1).distance(10).competitor(20).pair(3).track(1),
              tovotest::HeatRow(0).id(2).distance(10).competitor(0).pair(5).track(0)});
    const int heat = code(TBL_COMPRITTEN, "crtID"), metres = code(TBL_COMPDISTANCES, "cdsDistance"),
              startNr = code(TBL_COMPETITORS, "cptStartNumber"), lastName = code(TBL_PERSONS, "prsLastName");

    // Which tables a mode joins is tested through the columns: asking for one from a table that is
    // not joined makes the server refuse the select, code 5. Mode 2, for example, gives the start
    // number and last name but refuses the metres, while mode 3 gives metres and start number but
    // refuses the last name.
    struct Case {
        int mode;
        std::vector<int> columns;
        int err;
        std::string firstRow;   // the columns of row 0 joined by '|'
    } cases[] = {
        {0, {heat, -1}, 0, "1"},
        {0, {heat, metres, -1}, 5, ""},
        {1, {heat, metres, -1}, 0, "1|500"},
        {1, {heat, startNr, -1}, 5, ""},
        {2, {heat, startNr, lastName, -1}, 0, "1|17|Jansen"},
        {2, {heat, metres, -1}, 5, ""},
        {3, {heat, metres, startNr, -1}, 0, "1|500|17"},
        {3, {heat, lastName, -1}, 5, ""},
        {4, {heat, metres, startNr, lastName, -1}, 0, "1|500|17|Jansen"},
        // Any other mode joins the distances only.
        {7, {heat, metres, -1}, 0, "1|500"},
        {7, {heat, startNr, -1}, 5, ""},
        {-3, {heat, lastName, -1}, 5, ""},
    };
    char order[64];
    // Orders by heat ID, so row 0 is heat 1, the one with all its links filled.
    sqlFieldName(order, heat);
    for (const Case& c : cases) {
        int err = -1;
        std::unique_ptr<TovoRitListSet> set(
            selectRitListSetJoined(session.get(), err, c.columns.data(), nullptr, order, c.mode));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(err, c.err) << "mode " << c.mode;
        EXPECT_EQ(set->getKind(), TovoRitListSet::KIND);
        // A refused select has no rows or tag worth checking; that it still returns a set of the
        // right kind was checked just before.
        if (c.err) continue;
        // Mode 0 joins nothing and keeps the table's id; the other modes that succeed here,
        // unknown ones included, are tagged -1.
        EXPECT_EQ(set->baseSet->tableId, c.mode == 0 ? TBL_COMPRITTEN : -1) << "mode " << c.mode;
        // Both heats are expected in every mode, so the heat without a competitor must survive the
        // joins.
        ASSERT_EQ(set->getRowCount(), 2) << "mode " << c.mode;
        std::string row;
        for (const int* p = c.columns.data(); *p >= 0; ++p)
            row += (row.empty() ? "" : "|") + set->getFieldText(0, *p);
        EXPECT_EQ(row, c.firstRow) << "mode " << c.mode;
    }

    // The pair set by pair number counts from the lower of the first pair number and the rows'.
    const int pairColumns[] = {heat, code(TBL_COMPRITTEN, "crtPairNr"), code(TBL_COMPRITTEN, "crtTrack"), -1};
    int err = -1;
    std::unique_ptr<TovoPairListSet> pairs(
        selectPairListSet(session.get(), err, pairColumns, nullptr, nullptr, 1));
    ASSERT_EQ(err, 0);
    // Pairs run from the given first number 1 to the highest in the rows, 5, and the numbers
    // without a heat count too: 5 - 1 + 1 = 5 entries.
    EXPECT_EQ(pairs->entryCount, 5);
    // The index counts from 0 at pair 1, so pair 3 is index 2.
    EXPECT_EQ(pairs->getPairIndex(3), 2);
    ASSERT_NE(pairs->getPair(2), nullptr);
    // Heat 1 has track 1 and fills the outer place with the index of its row. The inner place has
    // no heat, which is marked by -1.
    EXPECT_GE(pairs->getPair(2)->outer, 0);
    EXPECT_EQ(pairs->getPair(2)->inner, -1);
}

TEST_F(QueryFactoriesTest, DeleteRitRecordsKeepsTimedHeatsUnlessAsked)
{
    // Heats 1 and 2 have no time profile, 3 and 4 have one, and heat 5 belongs to another
    // distance, so each group shows one part of the condition.
    data.add({tovotest::HeatRow(0).id(1).distance(10).timeProfile(0),
              tovotest::HeatRow(0).id(2).distance(10).timeProfile(0),
              tovotest::HeatRow(0).id(3).distance(10).timeProfile(3),
              tovotest::HeatRow(0).id(4).distance(10).timeProfile(1),
              tovotest::HeatRow(0).id(5).distance(11).timeProfile(0)});
    const int distance = code(TBL_COMPRITTEN, "crtDistanceID");
    int affected = -1, err = -1;
    EXPECT_FALSE(deleteRitRecords(session.get(), &affected, err, distance, "10", false));
    EXPECT_EQ(err, 0);
    // Only heats 1 and 2 match both the distance and the missing time; 3 and 4 stay because the
    // last argument is false.
    EXPECT_EQ(affected, 2);
    EXPECT_EQ(ids("SELECT crtID FROM tbllbcompritten ORDER BY crtID"),
              (std::vector<std::string>{"3", "4", "5"}));

    affected = -1;
    // With true the time profile no longer matters, and the two heats left at distance 10 go. Heat
    // 5 at distance 11 stays.
    EXPECT_FALSE(deleteRitRecords(session.get(), &affected, err, distance, "10", true));
    EXPECT_EQ(affected, 2);
    EXPECT_EQ(ids("SELECT crtID FROM tbllbcompritten"), (std::vector<std::string>{"5"}));

    // A value that would change the statement is only a value.
    EXPECT_FALSE(deleteRitRecords(session.get(), nullptr, err, distance, "12\" OR \"1\"=\"1", true));
    EXPECT_EQ(ids("SELECT crtID FROM tbllbcompritten"), (std::vector<std::string>{"5"}));
}

TEST_F(QueryFactoriesTest, DeleteSeasonTimesFromGeneration)
{
    struct Case {
        int generation;
        std::vector<std::string> left;
    } cases[] = {
        {2, {"1", "2"}},
        {3, {"1", "2", "3"}},
        {0, {}},
        {-1, {}},
    };
    // The table is filled anew for each case, since a case deletes rows that the next one needs.
    for (const Case& c : cases) {
        db.exec("DELETE FROM tblseasontimes");
        db.exec("INSERT INTO tblseasontimes (sstID, sstSyncGeneration) VALUES (1, 0), (2, 1), (3, 2), (4, 3)");
        int err = -1;
        // Deletes rows whose generation is at or above the given one. With 2, rows 3 and 4
        // (generations 2 and 3) go and rows 1 and 2 (0 and 1) stay; with 0 or a negative number
        // nothing is left.
        EXPECT_FALSE(deleteSeasonTimesFromGeneration(session.get(), err, c.generation));
        EXPECT_EQ(err, 0);
        EXPECT_EQ(ids("SELECT sstID FROM tblseasontimes ORDER BY sstID"), c.left) << c.generation;
    }
}

TEST_F(QueryFactoriesTest, DeletePersonsBelowZZ)
{
    struct Case {
        int generation;
        std::vector<std::string> left;
    } cases[] = {
        // Everything below "ZZ" goes, the empty number too; provisional ZZ numbers stay.
        {0, {"3", "5"}},
        // From generation 3 on only: persons of older generations stay.
        {3, {"1", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        db.exec("DELETE FROM tblpersons");
        // The numbers lie on both sides of the limit: "ZX99999" and "ZY00001" sort below "ZZ",
        // while "ZZ" itself is not below it and stays.
        data.add({tovotest::PersonRow(1).number("AB12345").syncGeneration(1),
                  tovotest::PersonRow(2).number("").syncGeneration(5),
                  tovotest::PersonRow(3).number("ZZ00001").syncGeneration(5),
                  tovotest::PersonRow(4).number("ZX99999").syncGeneration(2),
                  tovotest::PersonRow(5).number("ZZ").syncGeneration(9),
                  tovotest::PersonRow(6).number("ZY00001").syncGeneration(4)});
        int err = -1;
        // Both conditions must hold for a person to go. With generation 3, persons 2 and 6
        // (generations 5 and 4) are deleted, 1 and 4 (1 and 2) are too old, and 3 and 5 are kept
        // by their number.
        EXPECT_FALSE(deletePersonsBelowZZ(session.get(), err, c.generation));
        EXPECT_EQ(err, 0);
        EXPECT_EQ(ids("SELECT prsID FROM tblpersons ORDER BY prsID"), c.left) << c.generation;
    }
}

TEST_F(QueryFactoriesTest, WholeTableDeletes)
{
    data.add({tovotest::CompetitionRow(7).isTemplate(0), tovotest::CompetitionRow(9).isTemplate(1)});
    // Competitor 2 points to competition 8, which was never inserted; 1 and 3 belong to the
    // ordinary competition 7 and the template 9.
    data.add({tovotest::CompetitorRow(7).id(1), tovotest::CompetitorRow(8).id(2), tovotest::CompetitorRow(9).id(3)});
    int err = -1;

    // Phantoms: the competitor of the competition that does not exist goes.
    EXPECT_FALSE(deleteCompetitorPhantoms(session.get(), err));
    EXPECT_EQ(ids("SELECT cptID FROM tbllbcompetitors ORDER BY cptID"), (std::vector<std::string>{"1", "3"}));

    EXPECT_FALSE(deleteNonTemplateCompetitions(session.get(), err));
    EXPECT_EQ(ids("SELECT cmpID FROM tbllbcompetitions"), (std::vector<std::string>{"9"}));
    // Competitor 1 became a phantom when competition 7 was deleted, so the clean-up has to run
    // after the competitions are gone. Competitor 3 is kept by the template.
    EXPECT_FALSE(deleteCompetitorPhantoms(session.get(), err));
    EXPECT_EQ(ids("SELECT cptID FROM tbllbcompetitors"), (std::vector<std::string>{"3"}));

    // Users go only by a condition; without one the user table stays whole.
    db.exec("INSERT INTO tblusers (usrID, usrClass) VALUES (1, 1), (2, 100), (3, 200)");
    // The cast gives both entries the same type; from a text and a bare nullptr the compiler could
    // not deduce the list's type.
    for (const char* where : {"", static_cast<const char*>(nullptr)}) {
        err = -1;
        // Refused with true and code 5, whether the condition is empty or null, so a condition
        // lost on the way cannot empty the user table.
        EXPECT_TRUE(deleteUsersWhere(session.get(), err, where));
        EXPECT_EQ(err, 5);
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblusers"), "3");
    EXPECT_NE(log().find("SQL Delete refused: no condition for tblusers"), std::string::npos);
    char where[64] = "";
    // The condition includes its limit: classes 1 and 100 are at most 100 and their users go,
    // class 200 is above it and user 3 stays.
    ASSERT_FALSE(sqlAddCondition(where, code(TBL_USERS, "usrClass"), SQL_LE, "100", err));
    EXPECT_FALSE(deleteUsersWhere(session.get(), err, where));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(ids("SELECT usrID FROM tblusers"), (std::vector<std::string>{"3"}));
}
