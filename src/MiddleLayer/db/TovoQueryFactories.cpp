/*
 * Turns calls for one table into statements of the SQL engine and wraps the rows in that table's
 * list set. A select goes through selectFrom() for one table, through selectJoined() for a chain
 * of left joins, or to sqlSelectTables() for a list of tables; the caller's where and orderBy
 * texts are handed on as they come. A select returns a new object that the caller takes over, also
 * when its joins could not be built, and err then tells of the failure. The functions that change
 * rows return a bool, where true means failure.
 */
#include "db/TovoQueryFactories.h"

#include "db/TovoLog.h"

#include <initializer_list>
#include <string>

namespace {

// The key columns of the joins are named, and looked up in the catalogue, so that a join
// reads as the table of joins it stands for.
int col(int tableId, const char* name) { return fieldCodeOf(tableId, name); }

// One LEFT JOIN: the column of the tables joined so far, the column of the table joined, and
// an optional second pair of the same two tables.
struct Join {
    // Both are field codes from col(), not names. The table of left must already stand in the
    // chain when this join is added, because an ON clause can only name tables that came before it
    // or the one it joins.
    int left;
    int right;
    // 0 means no second pair. The first join of a chain is started with left and right alone, so a
    // second pair takes effect from the second join onward.
    int left2 = 0;
    int right2 = 0;
};

// The column list of a select: the texts of the codes, or "*" without codes. A list too long
// for the statement carries the engine's refusal marker, so the SELECT is refused, not cut.
struct ColumnText {
    // The text lives in the object, so the object has to outlast the call that gets the pointer;
    // the functions below keep it as a local until their select returns.
    char text[SQL_SELECT_SIZE] = {};
    explicit ColumnText(const int* codes)
    {
        // Null codes mean all columns of the tables in the statement, not an empty list.
        if (codes)
            sqlSetFieldList(text, codes);
        else
            text[0] = '*', text[1] = 0;
    }
};

// Runs a select on one table. The table id goes along as the last argument, where a joined select
// passes -1, so the rows are tagged as coming from this table. Clauses that are not wanted are
// passed as null, as the plain selects below do with groupBy and having.
[[nodiscard]] TovoBaseResultSet* selectFrom(TovoClientSession* session, int& err, int tableId, const int* columns,
                              const char* where, const char* groupBy, const char* having,
                              const char* orderBy)
{
    ColumnText cols(columns);
    return sqlSelect(session, err, cols.text, tableName(tableId), where, groupBy, having, orderBy,
                     tableId);
}

// A SELECT over a chain of LEFT JOINs, tagged -1: the rows hold columns of several tables.
[[nodiscard]] TovoBaseResultSet* selectJoined(TovoClientSession* session, int& err, std::initializer_list<Join> joins,
                                const int* columns, const char* where, const char* groupBy,
                                const char* having, const char* orderBy)
{
    char from[SQL_SELECT_SIZE] = {};
    bool first = true;
    for (const Join& j : joins) {
        // One buffer takes the whole chain: the first call starts the text and the later ones add
        // to it, so the order of the list is the order in the statement. For persons with
        // category, area and club, the first pass joins the category and the next two append area
        // and club.
        bool failed = first ? sqlStartLeftJoin(from, err, j.left, j.right)
                            : sqlAddLeftJoin(from, err, j.left, j.right, j.left2, j.right2);
        if (failed) {
            // No statement is sent with part of the joins. The caller gets an empty result set in
            // place of null, so the factories can wrap it without a check, and err is what tells a
            // failed join from a select that found no rows.
            err = SQL_ERR_FAILED;
            return new TovoBaseResultSet();
        }
        first = false;
    }
    ColumnText cols(columns);
    // A left join keeps a row of the first table that has no partner and gives NULL in the
    // partner's columns. A where condition on such a column drops these rows again, unless it
    // allows for NULL.
    return sqlSelect(session, err, cols.text, from, where, groupBy, having, orderBy, -1);
}

[[nodiscard]] bool deleteAll(TovoClientSession* session, int& err, int tableId)
{
    // The null at the end is the condition: without one the statement takes the whole table. The
    // null after the session means that the number of deleted rows is not wanted.
    return sqlDelete(session, nullptr, err, tableId, nullptr, nullptr);
}

[[nodiscard]] bool updateTable(TovoClientSession* session, int& err, int tableId, const char* assignments,
                 const char* where)
{
    // sqlUpdate() takes the table by name, while the delete and insert calls take its id, so the
    // id is turned into the name here.
    return sqlUpdate(session, err, assignments, tableName(tableId), where);
}

// A null pointer and the empty text both count as nothing given.
bool isEmpty(const char* text) { return !text || !*text; }

} // namespace

// ---- tbluserclasses ----

TovoUsrClsListSet* selectUsrClsListSet(TovoClientSession* session, int& err, const int* columns,
                                       const char* where, const char* orderBy)
{
    // The list set is built around the result as it comes, with no look at err in between; a
    // caller that must tell a failure from an empty table looks at err itself.
    return new TovoUsrClsListSet(
        selectFrom(session, err, TBL_USERCLASSES, columns, where, nullptr, nullptr, orderBy));
}

// One field compared with one value decides which rows go. The field code must be one of
// tbluserclasses, as the table is fixed here.
bool deleteUsrClsByField(TovoClientSession* session, int& err, int fieldCode, const char* value)
{
    return sqlDeleteByField(session, err, TBL_USERCLASSES, fieldCode, value);
}

bool deleteAllUsrCls(TovoClientSession* session, int& err) { return deleteAll(session, err, TBL_USERCLASSES); }

// ---- tblusers ----

TovoUserListSet* selectUserListSet(TovoClientSession* session, int& err, const int* columns,
                                   const char* where, const char* orderBy)
{
    return new TovoUserListSet(selectFrom(session, err, TBL_USERS, columns, where, nullptr, nullptr, orderBy));
}

// Joins the rink by usrRink = irkID, so columns, where and orderBy may name rink fields too. A
// user whose usrRink matches no rink is still listed.
TovoUserListSet* selectUserListSetWithIcerink(TovoClientSession* session, int& err,
                                              const int* columns, const char* where,
                                              const char* orderBy)
{
    return new TovoUserListSet(selectJoined(session, err,
                                            {{col(TBL_USERS, "usrRink"), col(TBL_ICERINKS, "irkID")}},
                                            columns, where, nullptr, nullptr, orderBy));
}

bool deleteUserByField(TovoClientSession* session, int& err, int fieldCode, const char* value)
{
    return sqlDeleteByField(session, err, TBL_USERS, fieldCode, value);
}

bool deleteUsersWhere(TovoClientSession* session, int& err, const char* where)
{
    // Without a condition this would empty the user table and lock every user out.
    if (isEmpty(where)) {
        // Logged and answered like a failed statement, so callers need no special case. Null and
        // the empty text are what is caught; which rows a given condition selects is not looked
        // at.
        logPrintf("SQL Delete refused: no condition for %s", tableName(TBL_USERS));
        err = SQL_ERR_FAILED;
        return true;
    }
    // Here the caller's text is the whole condition, in contrast to the by-field deletes, which
    // hand the engine a field code and a value.
    return sqlDelete(session, nullptr, err, TBL_USERS, nullptr, where);
}

// ---- tblnodes ----

TovoNodeListSet* selectNodeListSet(TovoClientSession* session, int& err, const int* columns,
                                   const char* where, const char* orderBy)
{
    return new TovoNodeListSet(selectFrom(session, err, TBL_NODES, columns, where, nullptr, nullptr, orderBy));
}

// The link is nodIcerinkID = irkID. The result carries the -1 of a join and not the id of
// tblnodes, though it is wrapped in the same list set type as the plain select.
TovoNodeListSet* selectNodeListSetWithIcerink(TovoClientSession* session, int& err,
                                              const int* columns, const char* where,
                                              const char* orderBy)
{
    return new TovoNodeListSet(selectJoined(session, err,
                                            {{col(TBL_NODES, "nodIcerinkID"), col(TBL_ICERINKS, "irkID")}},
                                            columns, where, nullptr, nullptr, orderBy));
}

bool deleteNodeByField(TovoClientSession* session, int& err, int fieldCode, const char* value)
{
    return sqlDeleteByField(session, err, TBL_NODES, fieldCode, value);
}

bool deleteAllNodes(TovoClientSession* session, int& err) { return deleteAll(session, err, TBL_NODES); }

// ---- tblregisterednodes ----

TovoRegisteredNodeListSet* selectRegisteredNodeListSet(TovoClientSession* session, int& err,
                                                       const int* columns, const char* where,
                                                       const char* orderBy)
{
    return new TovoRegisteredNodeListSet(
        selectFrom(session, err, TBL_REGISTEREDNODES, columns, where, nullptr, nullptr, orderBy));
}

// Uses rgnIcerinkID, the rink column of this table itself. Nothing is joined to tblnodes, so
// columns and conditions can name fields of registered nodes and rinks only.
TovoRegisteredNodeListSet* selectRegisteredNodeListSetWithIcerink(TovoClientSession* session,
                                                                  int& err, const int* columns,
                                                                  const char* where,
                                                                  const char* orderBy)
{
    return new TovoRegisteredNodeListSet(selectJoined(
        session, err, {{col(TBL_REGISTEREDNODES, "rgnIcerinkID"), col(TBL_ICERINKS, "irkID")}},
        columns, where, nullptr, nullptr, orderBy));
}

// Both texts go on as written: the assignments and the condition must be finished SQL, with the
// values in them quoted and escaped by the caller.
bool updateRegisteredNodes(TovoClientSession* session, int& err, const char* assignments,
                           const char* where)
{
    return updateTable(session, err, TBL_REGISTEREDNODES, assignments, where);
}

// Columns and values are two parallel texts: the first value belongs to the first column, and so
// on. They are not compared here, so the caller has to keep their order and number the same.
bool insertRegisteredNode(TovoClientSession* session, int& err, const char* columns,
                          const char* values)
{
    return sqlInsert(session, err, TBL_REGISTEREDNODES, columns, values);
}

// ---- tblpersons ----

TovoPersonListSet* selectPersonListSet(TovoClientSession* session, int& err, const int* columns,
                                       const char* where, const char* orderBy)
{
    return new TovoPersonListSet(selectFrom(session, err, TBL_PERSONS, columns, where, nullptr, nullptr, orderBy));
}

// The person is on the left of the join, so a person whose prsLBCategoryID is unknown in the
// category table is not lost from the list.
TovoPersonListSet* selectPersonListSetWithCategory(TovoClientSession* session, int& err,
                                                   const int* columns, const char* where,
                                                   const char* orderBy)
{
    return new TovoPersonListSet(selectJoined(
        session, err, {{col(TBL_PERSONS, "prsLBCategoryID"), col(TBL_CATEGORIES, "lbcID")}}, columns,
        where, nullptr, nullptr, orderBy));
}

// Category, area and club each hang on a column of tblpersons itself, so the three joins do not
// depend on each other's order. A person without a club still comes back, with category and area
// filled and the club columns NULL.
TovoPersonListSet* selectPersonListSetWithCategoryAreaClub(TovoClientSession* session, int& err,
                                                           const int* columns, const char* where,
                                                           const char* orderBy)
{
    return new TovoPersonListSet(
        selectJoined(session, err,
                     {{col(TBL_PERSONS, "prsLBCategoryID"), col(TBL_CATEGORIES, "lbcID")},
                      {col(TBL_PERSONS, "prsAreaID"), col(TBL_AREAS, "areID")},
                      {col(TBL_PERSONS, "prsClubID"), col(TBL_CLUBS, "clbID")}},
                     columns, where, nullptr, nullptr, orderBy));
}

// No join columns are given here, so where is the place for the condition that ties the tables. In
// SQL, tables listed without such a condition pair each row with each: 100 persons and 20 clubs
// would give 2000 rows.
TovoPersonListSet* selectPersonListSetFromTables(TovoClientSession* session, int& err,
                                                 const int* columns, const int* extraTableIds,
                                                 const char* where, const char* orderBy)
{
    ColumnText cols(columns);
    return new TovoPersonListSet(
        sqlSelectTables(session, err, cols.text, TBL_PERSONS, extraTableIds, where, orderBy));
}

bool deletePersonByField(TovoClientSession* session, int& err, int fieldCode, const char* value)
{
    return sqlDeleteByField(session, err, TBL_PERSONS, fieldCode, value);
}

// Deletes persons whose prsNatRefNr sorts before ZZ, compared as text: AB123 goes, ZZ and ZZ100
// stay, and a NULL stays too, since a comparison with NULL is not true. A fromGeneration above 0
// narrows this to persons of that generation or later.
bool deletePersonsBelowZZ(TovoClientSession* session, int& err, int fromGeneration)
{
    char where[SQL_DELETE_SIZE] = {};
    // Returns before the delete is sent, as a condition that could not be built would leave the
    // statement without its limit.
    if (sqlAddCondition(where, col(TBL_PERSONS, "prsNatRefNr"), SQL_LT, "ZZ", err)) return true;
    // With fromGeneration 12 the condition asks for prsNatRefNr below ZZ and prsSyncGeneration of
    // at least 12. With 0 or less the generation is left out, and persons of older generations go
    // too.
    if (fromGeneration > 0 &&
        sqlAddAndCondition(where, col(TBL_PERSONS, "prsSyncGeneration"), SQL_GE,
                           std::to_string(fromGeneration).c_str(), err))
        return true;
    return sqlDelete(session, nullptr, err, TBL_PERSONS, nullptr, where);
}

// ---- tblseasontimes ----

TovoSeasonTimesListSet* selectSeasonTimesListSet(TovoClientSession* session, int& err,
                                                 const int* columns, const char* where,
                                                 const char* orderBy)
{
    return new TovoSeasonTimesListSet(
        selectFrom(session, err, TBL_SEASONTIMES, columns, where, nullptr, nullptr, orderBy));
}

// Each time is joined to the rink it names in sstIcerinkID. A time keeps its row when that rink is
// not in tblicerinks, for instance after deleteAllIcerinks().
TovoSeasonTimesListSet* selectSeasonTimesListSetWithIcerink(TovoClientSession* session, int& err,
                                                            const int* columns, const char* where,
                                                            const char* orderBy)
{
    return new TovoSeasonTimesListSet(selectJoined(
        session, err, {{col(TBL_SEASONTIMES, "sstIcerinkID"), col(TBL_ICERINKS, "irkID")}}, columns,
        where, nullptr, nullptr, orderBy));
}

// Adds the index row of the same person and distance. Both pairs are needed: on the person alone,
// a time on 500 of a person with index rows for 500 and 1000 would come back twice, once with the
// index row of the other distance.
TovoSeasonTimesListSet* selectSeasonTimesListSetWithIcerinkIndex(TovoClientSession* session,
                                                                 int& err, const int* columns,
                                                                 const char* where,
                                                                 const char* orderBy)
{
    return new TovoSeasonTimesListSet(selectJoined(
        session, err,
        {{col(TBL_SEASONTIMES, "sstIcerinkID"), col(TBL_ICERINKS, "irkID")},
         {col(TBL_SEASONTIMES, "sstPersonID"), col(TBL_SEASONTIMES_INDEX, "stiPersonID"),
          col(TBL_SEASONTIMES, "sstDistance"), col(TBL_SEASONTIMES_INDEX, "stiDistance")}},
        columns, where, nullptr, nullptr, orderBy));
}

// Both joins start from the season time, one to the rink and one to the person. The person is the
// partner here, so times without a person row are included; a caller that does not want them needs
// a condition on a person column in where.
TovoSeasonTimesListSet* selectSeasonTimesListSetWithIcerinkPerson(TovoClientSession* session,
                                                                  int& err, const int* columns,
                                                                  const char* where,
                                                                  const char* orderBy)
{
    return new TovoSeasonTimesListSet(
        selectJoined(session, err,
                     {{col(TBL_SEASONTIMES, "sstIcerinkID"), col(TBL_ICERINKS, "irkID")},
                      {col(TBL_SEASONTIMES, "sstPersonID"), col(TBL_PERSONS, "prsID")}},
                     columns, where, nullptr, nullptr, orderBy));
}

// Builds the join text itself and not through selectJoined(), because a source of persons can be
// put in front of the chain and a word in front of the column list. persons is the SQL text of
// that source, and personColumn is the column in it that holds the person id. Null or empty
// persons gives the plain chain that begins with the season times.
TovoSeasonTimesListSet* selectSeasonTimesForIndex(TovoClientSession* session, int& err, const int* columns,
                                                  const char* persons, const char* personColumn,
                                                  const char* where, const char* orderBy)
{
    // Looked up once, as both the join to tblpersons and the link to the persons source use it.
    const int personOfTime = col(TBL_SEASONTIMES, "sstPersonID");
    char from[SQL_SELECT_SIZE] = {};
    if (sqlStartLeftJoin(from, err, col(TBL_SEASONTIMES, "sstIcerinkID"), col(TBL_ICERINKS, "irkID")) ||
        sqlAddLeftJoin(from, err, personOfTime, col(TBL_PERSONS, "prsID"), 0, 0)) {
        err = SQL_ERR_FAILED;
        // The same answer as a failed chain in selectJoined(), an empty set with err set, so the
        // caller can treat both selects alike.
        return new TovoSeasonTimesListSet(new TovoBaseResultSet());
    }
    // A std::string from here on, because the text of persons has no fixed length and could be
    // longer than the buffer of the chain.
    std::string tables = from;
    if (!isEmpty(persons)) {
        char name[SQL_FIELD_NAME_SIZE] = {};
        // STRAIGHT_JOIN has the server read the persons before the times. The ON at the end stands
        // after those of the left joins and so belongs to this join: a time is kept when its
        // sstPersonID is in the source. A person who stands in the source twice gives each of his
        // times twice, so the source should name a person once.
        tables = std::string(persons) + " STRAIGHT_JOIN " + tables + " ON " + sqlFieldName(name, personOfTime) +
                 " = " + (personColumn ? personColumn : "");
    }
    ColumnText cols(columns);
    // As a word directly after SELECT, STRAIGHT_JOIN makes MySQL join the tables in the order in
    // which FROM names them. Putting it in front of the column list is what brings it to that
    // place.
    std::string straight = std::string("STRAIGHT_JOIN ") + cols.text;
    return new TovoSeasonTimesListSet(
        sqlSelect(session, err, straight.c_str(), tables.c_str(), where, nullptr, nullptr, orderBy, -1));
}

// The season times are the fixed table and extraTableIds names the ones beside it. Rows of a table
// without a match are dropped by the linking condition in where, unlike in the left joins above.
TovoSeasonTimesListSet* selectSeasonTimesListSetFromTables(TovoClientSession* session, int& err,
                                                           const int* columns,
                                                           const int* extraTableIds,
                                                           const char* where, const char* orderBy)
{
    ColumnText cols(columns);
    return new TovoSeasonTimesListSet(
        sqlSelectTables(session, err, cols.text, TBL_SEASONTIMES, extraTableIds, where, orderBy));
}

bool deleteSeasonTimesByField(TovoClientSession* session, int& err, int fieldCode,
                              const char* value)
{
    return sqlDeleteByField(session, err, TBL_SEASONTIMES, fieldCode, value);
}

bool deleteSeasonTimesFromGeneration(TovoClientSession* session, int& err, int fromGeneration)
{
    // With 0 or less the table is emptied without a condition, so rows whose generation is NULL go
    // as well. This differs from deletePersonsBelowZZ(), where the ZZ limit stays in force
    // whatever the generation.
    if (fromGeneration <= 0) return deleteAll(session, err, TBL_SEASONTIMES);
    char where[SQL_DELETE_SIZE] = {};
    // With fromGeneration 7, the rows of generation 7 and later go and those of 1 to 6 stay.
    if (sqlAddCondition(where, col(TBL_SEASONTIMES, "sstSyncGeneration"), SQL_GE,
                        std::to_string(fromGeneration).c_str(), err))
        return true;
    return sqlDelete(session, nullptr, err, TBL_SEASONTIMES, nullptr, where);
}

bool deleteSeasonTimesPhantoms(TovoClientSession* session, int& err)
{
    // The two columns name the link between a time and its person: sstPersonID on the side of the
    // rows to delete, prsID on the side of the table they refer to. Their order matters, as the
    // table of the first is the one that loses rows.
    return sqlDeletePhantoms(session, err, TBL_SEASONTIMES, col(TBL_SEASONTIMES, "sstPersonID"),
                             col(TBL_PERSONS, "prsID"));
}

// ---- tblseasontimes_index ----

TovoSeasonTimeIndexListSet* selectSeasonTimeIndexListSet(TovoClientSession* session, int& err,
                                                         const int* columns, const char* where,
                                                         const char* orderBy)
{
    return new TovoSeasonTimeIndexListSet(
        selectFrom(session, err, TBL_SEASONTIMES_INDEX, columns, where, nullptr, nullptr, orderBy));
}

// Empties the index table alone; the rows of tblseasontimes are not touched.
bool deleteAllSeasonTimeIndex(TovoClientSession* session, int& err)
{
    return deleteAll(session, err, TBL_SEASONTIMES_INDEX);
}

// Two limits at once: the value of a field and a further condition of the caller. This allows
// removing the index rows of one person for some distances, which one field and one value cannot
// express.
bool deleteSeasonTimeIndexByFieldWhere(TovoClientSession* session, int& err, int fieldCode,
                                       const char* value, const char* where)
{
    return sqlDeleteByFieldWhere(session, nullptr, err, TBL_SEASONTIMES_INDEX, fieldCode, value, where);
}

// ---- tblicerinks, tblareas, tblclubs, tblcountries ----

TovoIcerinkListSet* selectIcerinkListSet(TovoClientSession* session, int& err, const int* columns,
                                         const char* where, const char* orderBy)
{
    return new TovoIcerinkListSet(selectFrom(session, err, TBL_ICERINKS, columns, where, nullptr, nullptr, orderBy));
}

// Tables that carry a rink id are not looked at here. A left join to the rinks still returns their
// rows afterwards, without rink data.
bool deleteAllIcerinks(TovoClientSession* session, int& err) { return deleteAll(session, err, TBL_ICERINKS); }

TovoAreaListSet* selectAreaListSet(TovoClientSession* session, int& err, const int* columns,
                                   const char* where, const char* orderBy)
{
    return new TovoAreaListSet(selectFrom(session, err, TBL_AREAS, columns, where, nullptr, nullptr, orderBy));
}

bool deleteAllAreas(TovoClientSession* session, int& err) { return deleteAll(session, err, TBL_AREAS); }

TovoClubListSet* selectClubListSet(TovoClientSession* session, int& err, const int* columns,
                                   const char* where, const char* orderBy)
{
    return new TovoClubListSet(selectFrom(session, err, TBL_CLUBS, columns, where, nullptr, nullptr, orderBy));
}

// Persons and competitors that name a club are left as they are. Their ids find a partner again
// only when a club with the same clbID is stored.
bool deleteAllClubs(TovoClientSession* session, int& err) { return deleteAll(session, err, TBL_CLUBS); }

TovoCountryListSet* selectCountryListSet(TovoClientSession* session, int& err, const int* columns,
                                         const char* where, const char* orderBy)
{
    return new TovoCountryListSet(selectFrom(session, err, TBL_COUNTRIES, columns, where, nullptr, nullptr, orderBy));
}

bool deleteAllCountries(TovoClientSession* session, int& err) { return deleteAll(session, err, TBL_COUNTRIES); }

// ---- tblteams ----

TovoTeamListSet* selectTeamListSet(TovoClientSession* session, int& err, const int* columns,
                                   const char* where, const char* orderBy)
{
    return new TovoTeamListSet(selectFrom(session, err, TBL_TEAMS, columns, where, nullptr, nullptr, orderBy));
}

// A null or empty where is not stopped here, in contrast to deleteUsersWhere(). In SQL an update
// without a condition changes the whole table, so the caller has to give one unless all teams are
// meant.
bool updateTeams(TovoClientSession* session, int& err, const char* assignments, const char* where)
{
    return updateTable(session, err, TBL_TEAMS, assignments, where);
}

// The new row's id, if the server makes one, is not handed back: the caller learns whether the
// insert failed and nothing more.
bool insertTeam(TovoClientSession* session, int& err, const char* columns, const char* values)
{
    return sqlInsert(session, err, TBL_TEAMS, columns, values);
}

bool deleteTeamByField(TovoClientSession* session, int& err, int fieldCode, const char* value)
{
    return sqlDeleteByField(session, err, TBL_TEAMS, fieldCode, value);
}

bool deleteAllTeams(TovoClientSession* session, int& err) { return deleteAll(session, err, TBL_TEAMS); }

// ---- tblvaliddistances ----

TovoValidDistanceListSet* selectValidDistanceListSet(TovoClientSession* session, int& err,
                                                     const int* columns, const char* where,
                                                     const char* orderBy)
{
    return new TovoValidDistanceListSet(
        selectFrom(session, err, TBL_VALIDDISTANCES, columns, where, nullptr, nullptr, orderBy));
}

bool insertValidDistance(TovoClientSession* session, int& err, const char* columns,
                         const char* values)
{
    return sqlInsert(session, err, TBL_VALIDDISTANCES, columns, values);
}

// One call can remove several rows, since what counts is the value of the field and not the id of
// a row.
bool deleteValidDistanceByField(TovoClientSession* session, int& err, int fieldCode,
                                const char* value)
{
    return sqlDeleteByField(session, err, TBL_VALIDDISTANCES, fieldCode, value);
}

bool deleteAllValidDistances(TovoClientSession* session, int& err)
{
    return deleteAll(session, err, TBL_VALIDDISTANCES);
}

// ---- tbllbcompetitions ----

TovoCompetitionListSet* selectCompetitionListSet(TovoClientSession* session, int& err,
                                                 const int* columns, const char* where,
                                                 const char* orderBy)
{
    return new TovoCompetitionListSet(
        selectFrom(session, err, TBL_COMPETITIONS, columns, where, nullptr, nullptr, orderBy));
}

// The rink is the one the competition itself names in cmpIcerinkID. A distance has a rink column
// of its own, which selectDistanceListSetWithIcerink() follows.
TovoCompetitionListSet* selectCompetitionListSetWithIcerink(TovoClientSession* session, int& err,
                                                            const int* columns, const char* where,
                                                            const char* orderBy)
{
    return new TovoCompetitionListSet(selectJoined(
        session, err, {{col(TBL_COMPETITIONS, "cmpIcerinkID"), col(TBL_ICERINKS, "irkID")}}, columns,
        where, nullptr, nullptr, orderBy));
}

// The log rows point at the competition, so one competition can give several rows: with three log
// rows it comes back three times, and without a log once, with NULL in the log columns.
TovoCompetitionListSet* selectCompetitionListSetWithLog(TovoClientSession* session, int& err,
                                                        const int* columns, const char* where,
                                                        const char* orderBy)
{
    return new TovoCompetitionListSet(selectJoined(
        session, err,
        {{col(TBL_COMPETITIONS, "cmpID"), col(TBL_COMPETITIONS_LOG, "cmlCompetitionID")}}, columns,
        where, nullptr, nullptr, orderBy));
}

// Deletes rows of the competition table and sends nothing for the competitors, distances, groups
// and heats that carry the same competition id. The phantom deletes below go by their link to
// cmpID.
bool deleteCompetitionByField(TovoClientSession* session, int& err, int fieldCode,
                              const char* value)
{
    return sqlDeleteByField(session, err, TBL_COMPETITIONS, fieldCode, value);
}

bool deleteNonTemplateCompetitions(TovoClientSession* session, int& err)
{
    // A template stays, and so does a row with NULL in cmpIsTemplate, because NULL is not equal to
    // 0.
    return sqlDeleteByField(session, err, TBL_COMPETITIONS, col(TBL_COMPETITIONS, "cmpIsTemplate"), "0");
}

// ---- tbllbcompetitions_log ----

TovoCompetitionLogListSet* selectCompetitionLogListSet(TovoClientSession* session, int& err,
                                                       const int* columns, const char* where,
                                                       const char* orderBy)
{
    return new TovoCompetitionLogListSet(
        selectFrom(session, err, TBL_COMPETITIONS_LOG, columns, where, nullptr, nullptr, orderBy));
}

// How many log rows matched is not told to the caller; the bool and err speak of failure alone.
bool updateCompetitionLogs(TovoClientSession* session, int& err, const char* assignments,
                           const char* where)
{
    return updateTable(session, err, TBL_COMPETITIONS_LOG, assignments, where);
}

bool insertCompetitionLog(TovoClientSession* session, int& err, const char* columns,
                          const char* values)
{
    return sqlInsert(session, err, TBL_COMPETITIONS_LOG, columns, values);
}

// To drop the log of one competition, the caller passes the code of cmlCompetitionID with the
// competition's id as text. Another field of the log table works the same way.
bool deleteCompetitionLogByField(TovoClientSession* session, int& err, int fieldCode,
                                 const char* value)
{
    return sqlDeleteByField(session, err, TBL_COMPETITIONS_LOG, fieldCode, value);
}

// ---- tbllbcompetitors ----

TovoCompetitorListSet* selectCompetitorListSet(TovoClientSession* session, int& err,
                                               const int* columns, const char* where,
                                               const char* orderBy)
{
    return new TovoCompetitorListSet(
        selectFrom(session, err, TBL_COMPETITORS, columns, where, nullptr, nullptr, orderBy));
}

// Four joins, each from a column of the competitor row: person, category, club and group. Category
// and club are those stored with the competitor, so they can differ from the ones in the person's
// own row.
TovoCompetitorListSet* selectCompetitorListSetWithPersonCategoryClubGroup(
    TovoClientSession* session, int& err, const int* columns, const char* where,
    const char* orderBy)
{
    return new TovoCompetitorListSet(
        selectJoined(session, err,
                     {{col(TBL_COMPETITORS, "cptPersonID"), col(TBL_PERSONS, "prsID")},
                      {col(TBL_COMPETITORS, "cptCategoryID"), col(TBL_CATEGORIES, "lbcID")},
                      {col(TBL_COMPETITORS, "cptClubID"), col(TBL_CLUBS, "clbID")},
                      {col(TBL_COMPETITORS, "cptGroupID"), col(TBL_COMPGROUPS, "grpID")}},
                     columns, where, nullptr, nullptr, orderBy));
}

// The same chain as above without tblpersons. A column, condition or order that names a person
// field makes this statement fail, as the table is not in it.
TovoCompetitorListSet* selectCompetitorListSetWithCategoryClubGroup(TovoClientSession* session,
                                                                    int& err, const int* columns,
                                                                    const char* where,
                                                                    const char* orderBy)
{
    return new TovoCompetitorListSet(
        selectJoined(session, err,
                     {{col(TBL_COMPETITORS, "cptCategoryID"), col(TBL_CATEGORIES, "lbcID")},
                      {col(TBL_COMPETITORS, "cptClubID"), col(TBL_CLUBS, "clbID")},
                      {col(TBL_COMPETITORS, "cptGroupID"), col(TBL_COMPGROUPS, "grpID")}},
                     columns, where, nullptr, nullptr, orderBy));
}

// Follows cptPersonID to the person's own fields. For category or club names another of these
// selects is needed, because neither table is joined here.
TovoCompetitorListSet* selectCompetitorListSetWithPerson(TovoClientSession* session, int& err,
                                                         const int* columns, const char* where,
                                                         const char* orderBy)
{
    return new TovoCompetitorListSet(selectJoined(
        session, err, {{col(TBL_COMPETITORS, "cptPersonID"), col(TBL_PERSONS, "prsID")}}, columns,
        where, nullptr, nullptr, orderBy));
}

// Here the heats point at the competitor, so three heats make three rows, and no heat makes one
// row with NULL heat columns. The row count of this set is therefore not a count of competitors.
TovoCompetitorListSet* selectCompetitorListSetWithRit(TovoClientSession* session, int& err,
                                                      const int* columns, const char* where,
                                                      const char* orderBy)
{
    return new TovoCompetitorListSet(selectJoined(
        session, err, {{col(TBL_COMPETITORS, "cptID"), col(TBL_COMPRITTEN, "crtCompetitorID")}},
        columns, where, nullptr, nullptr, orderBy));
}

// Grouping can fold the repeated rows that the heats cause: with groupBy on cptID, a competitor
// with three heats gives one row. having then picks among the groups, which where cannot do, as it
// works on rows before they are grouped. Both may be null, as in the other joined selects.
TovoCompetitorListSet* selectCompetitorListSetWithRitPerson(TovoClientSession* session, int& err,
                                                            const int* columns, const char* where,
                                                            const char* groupBy,
                                                            const char* having,
                                                            const char* orderBy)
{
    return new TovoCompetitorListSet(
        selectJoined(session, err,
                     {{col(TBL_COMPETITORS, "cptID"), col(TBL_COMPRITTEN, "crtCompetitorID")},
                      {col(TBL_COMPETITORS, "cptPersonID"), col(TBL_PERSONS, "prsID")}},
                     columns, where, groupBy, having, orderBy));
}

bool deleteCompetitorByField(TovoClientSession* session, int& err, int fieldCode,
                             const char* value)
{
    return sqlDeleteByField(session, err, TBL_COMPETITORS, fieldCode, value);
}

bool deleteCompetitorPhantoms(TovoClientSession* session, int& err)
{
    // Goes by the competition and not by the person: the link that is checked runs from
    // cptCompetitionID to cmpID, so a missing person row plays no part.
    return sqlDeletePhantoms(session, err, TBL_COMPETITORS, col(TBL_COMPETITORS, "cptCompetitionID"),
                             col(TBL_COMPETITIONS, "cmpID"));
}

// ---- tbllbcompdistances ----

TovoDistanceListSet* selectDistanceListSet(TovoClientSession* session, int& err,
                                           const int* columns, const char* where,
                                           const char* orderBy)
{
    return new TovoDistanceListSet(
        selectFrom(session, err, TBL_COMPDISTANCES, columns, where, nullptr, nullptr, orderBy));
}

// Groups over tbllbcompdistances alone, so the rows keep the tag of that table and not the -1 of a
// join. A selected column that is not grouped should have one value within a group; otherwise
// MySQL, depending on its mode, refuses the statement or picks a value.
TovoDistanceListSet* selectDistanceListSetGrouped(TovoClientSession* session, int& err,
                                                  const int* columns, const char* where,
                                                  const char* groupBy, const char* having,
                                                  const char* orderBy)
{
    return new TovoDistanceListSet(
        selectFrom(session, err, TBL_COMPDISTANCES, columns, where, groupBy, having, orderBy));
}

// Meant for distances that are chosen by fields of other tables. A distance that matches several
// rows of an extra table comes back once for each of them.
TovoDistanceListSet* selectDistanceListSetFromTables(TovoClientSession* session, int& err,
                                                     const int* columns, const int* extraTableIds,
                                                     const char* where, const char* orderBy)
{
    ColumnText cols(columns);
    return new TovoDistanceListSet(
        sqlSelectTables(session, err, cols.text, TBL_COMPDISTANCES, extraTableIds, where, orderBy));
}

// Follows cdsIcerinkID, the rink stored with the distance, so the distances of one competition can
// show different rinks.
TovoDistanceListSet* selectDistanceListSetWithIcerink(TovoClientSession* session, int& err,
                                                      const int* columns, const char* where,
                                                      const char* orderBy)
{
    return new TovoDistanceListSet(selectJoined(
        session, err, {{col(TBL_COMPDISTANCES, "cdsIcerinkID"), col(TBL_ICERINKS, "irkID")}},
        columns, where, nullptr, nullptr, orderBy));
}

bool deleteDistanceByField(TovoClientSession* session, int& err, int fieldCode, const char* value)
{
    return sqlDeleteByField(session, err, TBL_COMPDISTANCES, fieldCode, value);
}

// Takes effect for distances of competitions that are already gone, so it belongs after the delete
// of the competitions; before it, their distances still find a cmpID.
bool deleteDistancePhantoms(TovoClientSession* session, int& err)
{
    return sqlDeletePhantoms(session, err, TBL_COMPDISTANCES,
                             col(TBL_COMPDISTANCES, "cdsCompetitionID"), col(TBL_COMPETITIONS, "cmpID"));
}

// ---- tbllbcompgroups ----

TovoGroupListSet* selectGroupListSet(TovoClientSession* session, int& err, const int* columns,
                                     const char* where, const char* orderBy)
{
    return new TovoGroupListSet(selectFrom(session, err, TBL_COMPGROUPS, columns, where, nullptr, nullptr, orderBy));
}

// Competitors that carry the id of a deleted group are not changed. The selects that join the
// group still list them, with NULL in the group columns.
bool deleteGroupByField(TovoClientSession* session, int& err, int fieldCode, const char* value)
{
    return sqlDeleteByField(session, err, TBL_COMPGROUPS, fieldCode, value);
}

bool deleteGroupPhantoms(TovoClientSession* session, int& err)
{
    return sqlDeletePhantoms(session, err, TBL_COMPGROUPS, col(TBL_COMPGROUPS, "grpCompetitionID"),
                             col(TBL_COMPETITIONS, "cmpID"));
}

// ---- tbllbcompritten as pairs ----

TovoPairListSet* selectPairListSet(TovoClientSession* session, int& err, const int* columns,
                                   const char* where, const char* orderBy, int firstPairNumber)
{
    // The int picks the constructor that lays the heats out by pair number. It reads crtPairNr and
    // crtTrack from each row, so a column list must hold both; null columns bring them as well. If
    // two rows share pair and lane the later one wins, which lets orderBy decide which of them is
    // kept.
    return new TovoPairListSet(
        selectFrom(session, err, TBL_COMPRITTEN, columns, where, nullptr, nullptr, orderBy),
        firstPairNumber);
}

TovoPairListSet* selectPairListSetFromTables(TovoClientSession* session, int& err,
                                             const int* columns, const int* extraTableIds,
                                             const char* where, const char* orderBy, int mode)
{
    ColumnText cols(columns);
    // The tag rowOrder picks the other constructor. Without it the call would still compile and
    // mode 1 would be taken as first pair number 1, giving a table by pair number in place of the
    // packed lanes.
    return new TovoPairListSet(
        sqlSelectTables(session, err, cols.text, TBL_COMPRITTEN, extraTableIds, where, orderBy), mode,
        TovoPairListSet::rowOrder);
}

// ---- tbllbcompritten as heats ----

TovoRitListSet* selectRitListSet(TovoClientSession* session, int& err, const int* columns,
                                 const char* where, const char* orderBy)
{
    return new TovoRitListSet(selectFrom(session, err, TBL_COMPRITTEN, columns, where, nullptr, nullptr, orderBy));
}

// joinMode says which tables come with the heats: 0 none, 2 competitors and persons, 3 distances
// and competitors, 4 all three, and 1 or a number not listed the distances. columns, where and
// orderBy may name fields of the heats and of the tables of the chosen mode, and no others.
TovoRitListSet* selectRitListSetJoined(TovoClientSession* session, int& err, const int* columns,
                                       const char* where, const char* orderBy, int joinMode)
{
    // Leaves before the join columns are looked up, and gives rows tagged with the heat table
    // where the other modes give -1.
    if (joinMode == 0) return selectRitListSet(session, err, columns, where, orderBy);
    const Join distances{col(TBL_COMPRITTEN, "crtDistanceID"), col(TBL_COMPDISTANCES, "cdsID")};
    const Join competitors{col(TBL_COMPRITTEN, "crtCompetitorID"), col(TBL_COMPETITORS, "cptID")};
    // Starts from the competitor and not from the heat, so it must come after competitors in a
    // chain. A heat without a competitor gets NULL in the person columns too.
    const Join persons{col(TBL_COMPETITORS, "cptPersonID"), col(TBL_PERSONS, "prsID")};
    // Each case sets it, the default included, so it has a value when it is wrapped after the
    // switch.
    TovoBaseResultSet* base;
    switch (joinMode) {
    case 2:
        base = selectJoined(session, err, {competitors, persons}, columns, where, nullptr, nullptr, orderBy);
        break;
    case 3:
        base = selectJoined(session, err, {distances, competitors}, columns, where, nullptr, nullptr, orderBy);
        break;
    case 4:
        // The one mode with all three joins. A heat whose distance exists but whose competitor is
        // gone still comes back, with the distance filled and the competitor and person columns
        // NULL.
        base = selectJoined(session, err, {distances, competitors, persons}, columns, where, nullptr,
                            nullptr, orderBy);
        break;
    default:   // 1 and every other mode
        base = selectJoined(session, err, {distances}, columns, where, nullptr, nullptr, orderBy);
        break;
    }
    return new TovoRitListSet(base);
}

// Gives the heats as plain rows in the order of the statement. selectPairListSetFromTables() sends
// the same select and lays a pair table over the result.
TovoRitListSet* selectRitListSetFromTables(TovoClientSession* session, int& err,
                                           const int* columns, const int* extraTableIds,
                                           const char* where, const char* orderBy)
{
    ColumnText cols(columns);
    return new TovoRitListSet(
        sqlSelectTables(session, err, cols.text, TBL_COMPRITTEN, extraTableIds, where, orderBy));
}

// Deletes heats by one field and can tell how many went. With value 12 and includeTimed false, the
// condition asks for the field equal to 12 and crtTimeProfile equal to 0; with includeTimed true,
// the field alone decides.
bool deleteRitRecords(TovoClientSession* session, int* affected, int& err, int fieldCode,
                      const char* value, bool includeTimed)
{
    // Cleared first, so that a return before the delete leaves 0 and not an old number. The
    // pointer may be null when the count is not wanted.
    if (affected) *affected = 0;
    char where[SQL_DELETE_SIZE] = {};
    // A null value is compared as the empty text. If the condition cannot be built the call ends
    // here, before the statement that needs it.
    if (sqlAddCondition(where, fieldCode, SQL_EQ, value ? value : "", err)) return true;
    // Heats with times entered stay unless the caller asks for them too.
    if (!includeTimed &&
        sqlAddAndCondition(where, col(TBL_COMPRITTEN, "crtTimeProfile"), SQL_EQ, "0", err))
        return true;
    // The count pointer goes on to the engine here, where the other sqlDelete() calls above pass
    // null.
    return sqlDelete(session, affected, err, TBL_COMPRITTEN, nullptr, where);
}

// Only the link to the competition is given, so a heat whose distance or competitor is gone is not
// found by this call as long as its competition exists.
bool deleteRitPhantoms(TovoClientSession* session, int& err)
{
    return sqlDeletePhantoms(session, err, TBL_COMPRITTEN, col(TBL_COMPRITTEN, "crtCompetitionID"),
                             col(TBL_COMPETITIONS, "cmpID"));
}

// ---- tbllbcategories ----

TovoCategoryListSet* selectCategoryListSet(TovoClientSession* session, int& err,
                                           const int* columns, const char* where,
                                           const char* orderBy)
{
    return new TovoCategoryListSet(selectFrom(session, err, TBL_CATEGORIES, columns, where, nullptr, nullptr, orderBy));
}

// Persons and competitors keep the category ids they carry. A refill of the table has to use the
// same lbcID values, or the joins will find no category for them or a different one.
bool deleteAllCategories(TovoClientSession* session, int& err) { return deleteAll(session, err, TBL_CATEGORIES); }

// ---- tblallrecordtimes ----

TovoAllRecordTimesListSet* selectAllRecordTimesListSet(TovoClientSession* session, int& err,
                                                       const int* columns, const char* where,
                                                       const char* orderBy)
{
    return new TovoAllRecordTimesListSet(
        selectFrom(session, err, TBL_ALLRECORDTIMES, columns, where, nullptr, nullptr, orderBy));
}

// The link is recIcerinkID = irkID. A record time without a known rink stays in the list, so a
// caller that shows the rink has to allow for NULL.
TovoAllRecordTimesListSet* selectAllRecordTimesListSetWithIcerink(TovoClientSession* session,
                                                                  int& err, const int* columns,
                                                                  const char* where,
                                                                  const char* orderBy)
{
    return new TovoAllRecordTimesListSet(selectJoined(
        session, err, {{col(TBL_ALLRECORDTIMES, "recIcerinkID"), col(TBL_ICERINKS, "irkID")}},
        columns, where, nullptr, nullptr, orderBy));
}

// In spite of its name this does not empty the table: it takes the record times whose field equals
// value, and the rest stay.
bool deleteAllRecordTimesByField(TovoClientSession* session, int& err, int fieldCode,
                                 const char* value)
{
    return sqlDeleteByField(session, err, TBL_ALLRECORDTIMES, fieldCode, value);
}

// ---- tbllbcompqvpoints ----

TovoQVPointListSet* selectQVPointListSet(TovoClientSession* session, int& err, const int* columns,
                                         const char* where, const char* orderBy)
{
    return new TovoQVPointListSet(selectFrom(session, err, TBL_COMPQVPOINTS, columns, where, nullptr, nullptr, orderBy));
}

bool deleteQVPointByField(TovoClientSession* session, int& err, int fieldCode, const char* value)
{
    return sqlDeleteByField(session, err, TBL_COMPQVPOINTS, fieldCode, value);
}

// ---- tbllbselections ----

TovoLbSelCodeListSet* selectLbSelCodeListSet(TovoClientSession* session, int& err,
                                             const int* columns, const char* where,
                                             const char* orderBy)
{
    return new TovoLbSelCodeListSet(selectFrom(session, err, TBL_SELECTIONS, columns, where, nullptr, nullptr, orderBy));
}

// The field code decides what value is compared with, so the same call serves to remove one code
// or a whole set that shares a field value.
bool deleteLbSelCodeByField(TovoClientSession* session, int& err, int fieldCode,
                            const char* value)
{
    return sqlDeleteByField(session, err, TBL_SELECTIONS, fieldCode, value);
}

bool deleteAllLbSelCodes(TovoClientSession* session, int& err) { return deleteAll(session, err, TBL_SELECTIONS); }

// ---- tbltransponders ----

TovoTransponderListSet* selectTransponderListSet(TovoClientSession* session, int& err,
                                                 const int* columns, const char* where,
                                                 const char* orderBy)
{
    return new TovoTransponderListSet(
        selectFrom(session, err, TBL_TRANSPONDERS, columns, where, nullptr, nullptr, orderBy));
}

// value is passed as text for number fields too, as with the 0 for cmpIsTemplate above.
bool deleteTransponderByField(TovoClientSession* session, int& err, int fieldCode,
                              const char* value)
{
    return sqlDeleteByField(session, err, TBL_TRANSPONDERS, fieldCode, value);
}

// No transaction is opened here. A caller that wants to empty and refill the table as one step has
// to put its own around both.
bool deleteAllTransponders(TovoClientSession* session, int& err) { return deleteAll(session, err, TBL_TRANSPONDERS); }
