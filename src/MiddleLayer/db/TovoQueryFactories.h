#pragma once
// The query factories: small free functions that each bind one table (or one fixed chain of
// LEFT JOINed tables) and one list-set class to an SQL engine call, so that a record control
// never names a table nor constructs a list set itself. The control builds its column codes,
// condition and order with the engine's builders and hands them to the factory of its table.
//
// Common forms (session first, error code second; the engine's failure handling applies:
// error 5 and two lines in the library log):
//   select       (session, err, columns, where, orderBy) -> new list set, tagged with the
//                table id; a refused SELECT still yields a list set (over an empty base set).
//   joined       the same arguments; FROM is the chain of LEFT JOINs, the set is tagged -1 so
//                that every column of the result can be read through it.
//   from tables  (session, err, columns, extraTableIds or null, where, orderBy): the table and
//                the extra tables comma-separated, joined by the caller's where; tagged -1 when
//                extra tables are given.
//   by field     (session, err, fieldCode, value): DELETE where the field equals the value.
//   delete all   (session, err): DELETE of every row.
//   update       (session, err, assignments, where); insert (session, err, columns, values).
//   phantoms     (session, err): DELETE of the rows whose parent row no longer exists.
// columns is an array of field codes ended by a negative value; null selects "*". where,
// orderBy, groupBy and having may be null or empty. Deletes and updates return true on failure.
#include "db/SqlEngine.h"
#include "db/TovoCompetitorListSet.h"
#include "db/TovoDistanceListSet.h"
#include "db/TovoGroupListSet.h"
#include "db/TovoListSets.h"
#include "db/TovoPairListSet.h"
#include "db/TovoRitListSet.h"
#include "db/TovoSeasonTimesListSet.h"

// ---- tbluserclasses ----
[[nodiscard]] TovoUsrClsListSet* selectUsrClsListSet(TovoClientSession* session, int& err, const int* columns,
                                       const char* where, const char* orderBy);
[[nodiscard]] bool deleteUsrClsByField(TovoClientSession* session, int& err, int fieldCode, const char* value);
[[nodiscard]] bool deleteAllUsrCls(TovoClientSession* session, int& err);

// ---- tblusers ----
[[nodiscard]] TovoUserListSet* selectUserListSet(TovoClientSession* session, int& err, const int* columns,
                                   const char* where, const char* orderBy);
// LEFT JOIN tblicerinks ON usrRink = irkID.
[[nodiscard]] TovoUserListSet* selectUserListSetWithIcerink(TovoClientSession* session, int& err,
                                              const int* columns, const char* where,
                                              const char* orderBy);
[[nodiscard]] bool deleteUserByField(TovoClientSession* session, int& err, int fieldCode, const char* value);
// DELETE FROM tblusers with the caller's condition. An empty condition is refused (error 5,
// a log line): emptying the user table is never what a caller of this form means.
[[nodiscard]] bool deleteUsersWhere(TovoClientSession* session, int& err, const char* where);

// ---- tblnodes ----
[[nodiscard]] TovoNodeListSet* selectNodeListSet(TovoClientSession* session, int& err, const int* columns,
                                   const char* where, const char* orderBy);
// LEFT JOIN tblicerinks ON nodIcerinkID = irkID.
[[nodiscard]] TovoNodeListSet* selectNodeListSetWithIcerink(TovoClientSession* session, int& err,
                                              const int* columns, const char* where,
                                              const char* orderBy);
[[nodiscard]] bool deleteNodeByField(TovoClientSession* session, int& err, int fieldCode, const char* value);
[[nodiscard]] bool deleteAllNodes(TovoClientSession* session, int& err);

// ---- tblregisterednodes ----
[[nodiscard]] TovoRegisteredNodeListSet* selectRegisteredNodeListSet(TovoClientSession* session, int& err,
                                                       const int* columns, const char* where,
                                                       const char* orderBy);
// LEFT JOIN tblicerinks ON rgnIcerinkID = irkID.
[[nodiscard]] TovoRegisteredNodeListSet* selectRegisteredNodeListSetWithIcerink(TovoClientSession* session,
                                                                  int& err, const int* columns,
                                                                  const char* where,
                                                                  const char* orderBy);
[[nodiscard]] bool updateRegisteredNodes(TovoClientSession* session, int& err, const char* assignments,
                           const char* where);
[[nodiscard]] bool insertRegisteredNode(TovoClientSession* session, int& err, const char* columns,
                          const char* values);

// ---- tblpersons ----
[[nodiscard]] TovoPersonListSet* selectPersonListSet(TovoClientSession* session, int& err, const int* columns,
                                       const char* where, const char* orderBy);
// LEFT JOIN tbllbcategories ON prsLBCategoryID = lbcID.
[[nodiscard]] TovoPersonListSet* selectPersonListSetWithCategory(TovoClientSession* session, int& err,
                                                   const int* columns, const char* where,
                                                   const char* orderBy);
// LEFT JOIN tbllbcategories ON prsLBCategoryID = lbcID, tblareas ON prsAreaID = areID,
// tblclubs ON prsClubID = clbID.
[[nodiscard]] TovoPersonListSet* selectPersonListSetWithCategoryAreaClub(TovoClientSession* session, int& err,
                                                           const int* columns, const char* where,
                                                           const char* orderBy);
[[nodiscard]] TovoPersonListSet* selectPersonListSetFromTables(TovoClientSession* session, int& err,
                                                 const int* columns, const int* extraTableIds,
                                                 const char* where, const char* orderBy);
[[nodiscard]] bool deletePersonByField(TovoClientSession* session, int& err, int fieldCode, const char* value);
// Deletes the persons whose prsNatRefNr sorts below "ZZ" (the provisional ZZ numbers stay; an
// empty number goes), with a generation above 0 only those whose prsSyncGeneration is at
// least that generation.
[[nodiscard]] bool deletePersonsBelowZZ(TovoClientSession* session, int& err, int fromGeneration);

// ---- tblseasontimes ----
[[nodiscard]] TovoSeasonTimesListSet* selectSeasonTimesListSet(TovoClientSession* session, int& err,
                                                 const int* columns, const char* where,
                                                 const char* orderBy);
// LEFT JOIN tblicerinks ON sstIcerinkID = irkID.
[[nodiscard]] TovoSeasonTimesListSet* selectSeasonTimesListSetWithIcerink(TovoClientSession* session, int& err,
                                                            const int* columns, const char* where,
                                                            const char* orderBy);
// LEFT JOIN tblicerinks ON sstIcerinkID = irkID, tblseasontimes_index ON
// (sstPersonID = stiPersonID AND sstDistance = stiDistance).
[[nodiscard]] TovoSeasonTimesListSet* selectSeasonTimesListSetWithIcerinkIndex(TovoClientSession* session,
                                                                 int& err, const int* columns,
                                                                 const char* where,
                                                                 const char* orderBy);
// LEFT JOIN tblicerinks ON sstIcerinkID = irkID, tblpersons ON sstPersonID = prsID.
[[nodiscard]] TovoSeasonTimesListSet* selectSeasonTimesListSetWithIcerinkPerson(TovoClientSession* session,
                                                                  int& err, const int* columns,
                                                                  const char* where,
                                                                  const char* orderBy);
// The season times the index is built from: tblseasontimes LEFT JOIN tblicerinks ON
// sstIcerinkID = irkID LEFT JOIN tblpersons ON sstPersonID = prsID, read in that order (the
// times drive, their rink and person looked up by key, whatever the where asks of the persons).
// With persons (a table text of the library's own, as "t AS x") the times are those whose
// sstPersonID equals personColumn ("x.c") of its rows: that table drives, each of its persons'
// times found through the person index.
[[nodiscard]] TovoSeasonTimesListSet* selectSeasonTimesForIndex(TovoClientSession* session, int& err, const int* columns,
                                                  const char* persons, const char* personColumn,
                                                  const char* where, const char* orderBy);
[[nodiscard]] TovoSeasonTimesListSet* selectSeasonTimesListSetFromTables(TovoClientSession* session, int& err,
                                                           const int* columns,
                                                           const int* extraTableIds,
                                                           const char* where, const char* orderBy);
[[nodiscard]] bool deleteSeasonTimesByField(TovoClientSession* session, int& err, int fieldCode,
                              const char* value);
// Deletes the season times whose sstSyncGeneration is at least fromGeneration; every season
// time when it is 0 or below.
[[nodiscard]] bool deleteSeasonTimesFromGeneration(TovoClientSession* session, int& err, int fromGeneration);
// Season times whose person (sstPersonID -> prsID) is gone.
[[nodiscard]] bool deleteSeasonTimesPhantoms(TovoClientSession* session, int& err);

// ---- tblseasontimes_index ----
[[nodiscard]] TovoSeasonTimeIndexListSet* selectSeasonTimeIndexListSet(TovoClientSession* session, int& err,
                                                         const int* columns, const char* where,
                                                         const char* orderBy);
[[nodiscard]] bool deleteAllSeasonTimeIndex(TovoClientSession* session, int& err);
// Deletes the index rows where the field equals the value AND the caller's where.
[[nodiscard]] bool deleteSeasonTimeIndexByFieldWhere(TovoClientSession* session, int& err, int fieldCode,
                                       const char* value, const char* where);

// ---- tblicerinks, tblareas, tblclubs, tblcountries ----
[[nodiscard]] TovoIcerinkListSet* selectIcerinkListSet(TovoClientSession* session, int& err, const int* columns,
                                         const char* where, const char* orderBy);
[[nodiscard]] bool deleteAllIcerinks(TovoClientSession* session, int& err);
[[nodiscard]] TovoAreaListSet* selectAreaListSet(TovoClientSession* session, int& err, const int* columns,
                                   const char* where, const char* orderBy);
[[nodiscard]] bool deleteAllAreas(TovoClientSession* session, int& err);
[[nodiscard]] TovoClubListSet* selectClubListSet(TovoClientSession* session, int& err, const int* columns,
                                   const char* where, const char* orderBy);
[[nodiscard]] bool deleteAllClubs(TovoClientSession* session, int& err);
[[nodiscard]] TovoCountryListSet* selectCountryListSet(TovoClientSession* session, int& err, const int* columns,
                                         const char* where, const char* orderBy);
[[nodiscard]] bool deleteAllCountries(TovoClientSession* session, int& err);

// ---- tblteams ----
[[nodiscard]] TovoTeamListSet* selectTeamListSet(TovoClientSession* session, int& err, const int* columns,
                                   const char* where, const char* orderBy);
[[nodiscard]] bool updateTeams(TovoClientSession* session, int& err, const char* assignments, const char* where);
[[nodiscard]] bool insertTeam(TovoClientSession* session, int& err, const char* columns, const char* values);
[[nodiscard]] bool deleteTeamByField(TovoClientSession* session, int& err, int fieldCode, const char* value);
[[nodiscard]] bool deleteAllTeams(TovoClientSession* session, int& err);

// ---- tblvaliddistances ----
[[nodiscard]] TovoValidDistanceListSet* selectValidDistanceListSet(TovoClientSession* session, int& err,
                                                     const int* columns, const char* where,
                                                     const char* orderBy);
[[nodiscard]] bool insertValidDistance(TovoClientSession* session, int& err, const char* columns,
                         const char* values);
[[nodiscard]] bool deleteValidDistanceByField(TovoClientSession* session, int& err, int fieldCode,
                                const char* value);
[[nodiscard]] bool deleteAllValidDistances(TovoClientSession* session, int& err);

// ---- tbllbcompetitions ----
[[nodiscard]] TovoCompetitionListSet* selectCompetitionListSet(TovoClientSession* session, int& err,
                                                 const int* columns, const char* where,
                                                 const char* orderBy);
// LEFT JOIN tblicerinks ON cmpIcerinkID = irkID.
[[nodiscard]] TovoCompetitionListSet* selectCompetitionListSetWithIcerink(TovoClientSession* session, int& err,
                                                            const int* columns, const char* where,
                                                            const char* orderBy);
// LEFT JOIN tbllbcompetitions_log ON cmpID = cmlCompetitionID.
[[nodiscard]] TovoCompetitionListSet* selectCompetitionListSetWithLog(TovoClientSession* session, int& err,
                                                        const int* columns, const char* where,
                                                        const char* orderBy);
[[nodiscard]] bool deleteCompetitionByField(TovoClientSession* session, int& err, int fieldCode,
                              const char* value);
// Deletes every competition whose cmpIsTemplate equals "0".
[[nodiscard]] bool deleteNonTemplateCompetitions(TovoClientSession* session, int& err);

// ---- tbllbcompetitions_log ----
[[nodiscard]] TovoCompetitionLogListSet* selectCompetitionLogListSet(TovoClientSession* session, int& err,
                                                       const int* columns, const char* where,
                                                       const char* orderBy);
[[nodiscard]] bool updateCompetitionLogs(TovoClientSession* session, int& err, const char* assignments,
                           const char* where);
[[nodiscard]] bool insertCompetitionLog(TovoClientSession* session, int& err, const char* columns,
                          const char* values);
[[nodiscard]] bool deleteCompetitionLogByField(TovoClientSession* session, int& err, int fieldCode,
                                 const char* value);

// ---- tbllbcompetitors ----
[[nodiscard]] TovoCompetitorListSet* selectCompetitorListSet(TovoClientSession* session, int& err,
                                               const int* columns, const char* where,
                                               const char* orderBy);
// LEFT JOIN tblpersons ON cptPersonID = prsID, tbllbcategories ON cptCategoryID = lbcID,
// tblclubs ON cptClubID = clbID, tbllbcompgroups ON cptGroupID = grpID.
[[nodiscard]] TovoCompetitorListSet* selectCompetitorListSetWithPersonCategoryClubGroup(
    TovoClientSession* session, int& err, const int* columns, const char* where,
    const char* orderBy);
// LEFT JOIN tbllbcategories ON cptCategoryID = lbcID, tblclubs ON cptClubID = clbID,
// tbllbcompgroups ON cptGroupID = grpID.
[[nodiscard]] TovoCompetitorListSet* selectCompetitorListSetWithCategoryClubGroup(TovoClientSession* session,
                                                                    int& err, const int* columns,
                                                                    const char* where,
                                                                    const char* orderBy);
// LEFT JOIN tblpersons ON cptPersonID = prsID.
[[nodiscard]] TovoCompetitorListSet* selectCompetitorListSetWithPerson(TovoClientSession* session, int& err,
                                                         const int* columns, const char* where,
                                                         const char* orderBy);
// LEFT JOIN tbllbcompritten ON cptID = crtCompetitorID.
[[nodiscard]] TovoCompetitorListSet* selectCompetitorListSetWithRit(TovoClientSession* session, int& err,
                                                      const int* columns, const char* where,
                                                      const char* orderBy);
// LEFT JOIN tbllbcompritten ON cptID = crtCompetitorID, tblpersons ON cptPersonID = prsID;
// with GROUP BY and HAVING.
[[nodiscard]] TovoCompetitorListSet* selectCompetitorListSetWithRitPerson(TovoClientSession* session, int& err,
                                                            const int* columns, const char* where,
                                                            const char* groupBy,
                                                            const char* having,
                                                            const char* orderBy);
[[nodiscard]] bool deleteCompetitorByField(TovoClientSession* session, int& err, int fieldCode,
                             const char* value);
// Competitors whose competition (cptCompetitionID -> cmpID) is gone.
[[nodiscard]] bool deleteCompetitorPhantoms(TovoClientSession* session, int& err);

// ---- tbllbcompdistances ----
[[nodiscard]] TovoDistanceListSet* selectDistanceListSet(TovoClientSession* session, int& err,
                                           const int* columns, const char* where,
                                           const char* orderBy);
// tbllbcompdistances alone with GROUP BY and HAVING, tagged with its table id.
[[nodiscard]] TovoDistanceListSet* selectDistanceListSetGrouped(TovoClientSession* session, int& err,
                                                  const int* columns, const char* where,
                                                  const char* groupBy, const char* having,
                                                  const char* orderBy);
[[nodiscard]] TovoDistanceListSet* selectDistanceListSetFromTables(TovoClientSession* session, int& err,
                                                     const int* columns, const int* extraTableIds,
                                                     const char* where, const char* orderBy);
// LEFT JOIN tblicerinks ON cdsIcerinkID = irkID.
[[nodiscard]] TovoDistanceListSet* selectDistanceListSetWithIcerink(TovoClientSession* session, int& err,
                                                      const int* columns, const char* where,
                                                      const char* orderBy);
[[nodiscard]] bool deleteDistanceByField(TovoClientSession* session, int& err, int fieldCode, const char* value);
// Distances whose competition (cdsCompetitionID -> cmpID) is gone.
[[nodiscard]] bool deleteDistancePhantoms(TovoClientSession* session, int& err);

// ---- tbllbcompgroups ----
[[nodiscard]] TovoGroupListSet* selectGroupListSet(TovoClientSession* session, int& err, const int* columns,
                                     const char* where, const char* orderBy);
[[nodiscard]] bool deleteGroupByField(TovoClientSession* session, int& err, int fieldCode, const char* value);
// Groups whose competition (grpCompetitionID -> cmpID) is gone.
[[nodiscard]] bool deleteGroupPhantoms(TovoClientSession* session, int& err);

// ---- tbllbcompritten as pairs ----
// The heats into a pair set indexed by pair number from the lower of firstPairNumber and the
// lowest pair number of the rows.
[[nodiscard]] TovoPairListSet* selectPairListSet(TovoClientSession* session, int& err, const int* columns,
                                   const char* where, const char* orderBy, int firstPairNumber);
// The heats (and the extra tables) into a pair set in row order; mode 1 packs inner and outer
// lanes into pairs.
[[nodiscard]] TovoPairListSet* selectPairListSetFromTables(TovoClientSession* session, int& err,
                                             const int* columns, const int* extraTableIds,
                                             const char* where, const char* orderBy, int mode);

// ---- tbllbcompritten as heats ----
[[nodiscard]] TovoRitListSet* selectRitListSet(TovoClientSession* session, int& err, const int* columns,
                                 const char* where, const char* orderBy);
// Join mode 0: tbllbcompritten alone (tagged with the table); 1: LEFT JOIN tbllbcompdistances
// ON crtDistanceID = cdsID; 2: tbllbcompetitors ON crtCompetitorID = cptID, then tblpersons ON
// cptPersonID = prsID; 3: distances, then competitors; 4: distances, competitors and persons;
// any other mode: distances only. Joined results are tagged -1.
[[nodiscard]] TovoRitListSet* selectRitListSetJoined(TovoClientSession* session, int& err, const int* columns,
                                       const char* where, const char* orderBy, int joinMode);
[[nodiscard]] TovoRitListSet* selectRitListSetFromTables(TovoClientSession* session, int& err,
                                           const int* columns, const int* extraTableIds,
                                           const char* where, const char* orderBy);
// Deletes the heats where the field equals the value; unless includeTimed is set only those
// whose crtTimeProfile equals "0" (no times entered). affected (may be null) gets the number
// of heats deleted.
[[nodiscard]] bool deleteRitRecords(TovoClientSession* session, int* affected, int& err, int fieldCode,
                      const char* value, bool includeTimed);
// Heats whose competition (crtCompetitionID -> cmpID) is gone.
[[nodiscard]] bool deleteRitPhantoms(TovoClientSession* session, int& err);

// ---- tbllbcategories ----
[[nodiscard]] TovoCategoryListSet* selectCategoryListSet(TovoClientSession* session, int& err,
                                           const int* columns, const char* where,
                                           const char* orderBy);
[[nodiscard]] bool deleteAllCategories(TovoClientSession* session, int& err);

// ---- tblallrecordtimes ----
[[nodiscard]] TovoAllRecordTimesListSet* selectAllRecordTimesListSet(TovoClientSession* session, int& err,
                                                       const int* columns, const char* where,
                                                       const char* orderBy);
// LEFT JOIN tblicerinks ON recIcerinkID = irkID.
[[nodiscard]] TovoAllRecordTimesListSet* selectAllRecordTimesListSetWithIcerink(TovoClientSession* session,
                                                                  int& err, const int* columns,
                                                                  const char* where,
                                                                  const char* orderBy);
[[nodiscard]] bool deleteAllRecordTimesByField(TovoClientSession* session, int& err, int fieldCode,
                                 const char* value);

// ---- tbllbcompqvpoints ----
[[nodiscard]] TovoQVPointListSet* selectQVPointListSet(TovoClientSession* session, int& err, const int* columns,
                                         const char* where, const char* orderBy);
[[nodiscard]] bool deleteQVPointByField(TovoClientSession* session, int& err, int fieldCode, const char* value);

// ---- tbllbselections ----
[[nodiscard]] TovoLbSelCodeListSet* selectLbSelCodeListSet(TovoClientSession* session, int& err,
                                             const int* columns, const char* where,
                                             const char* orderBy);
[[nodiscard]] bool deleteLbSelCodeByField(TovoClientSession* session, int& err, int fieldCode,
                            const char* value);
[[nodiscard]] bool deleteAllLbSelCodes(TovoClientSession* session, int& err);

// ---- tbltransponders ----
[[nodiscard]] TovoTransponderListSet* selectTransponderListSet(TovoClientSession* session, int& err,
                                                 const int* columns, const char* where,
                                                 const char* orderBy);
[[nodiscard]] bool deleteTransponderByField(TovoClientSession* session, int& err, int fieldCode,
                              const char* value);
[[nodiscard]] bool deleteAllTransponders(TovoClientSession* session, int& err);
