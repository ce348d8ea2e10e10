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
TovoUsrClsListSet* selectUsrClsListSet(TovoClientSession* session, int* err, const int* columns,
                                       const char* where, const char* orderBy);
bool deleteUsrClsByField(TovoClientSession* session, int* err, int fieldCode, const char* value);
bool deleteAllUsrCls(TovoClientSession* session, int* err);

// ---- tblusers ----
TovoUserListSet* selectUserListSet(TovoClientSession* session, int* err, const int* columns,
                                   const char* where, const char* orderBy);
// LEFT JOIN tblicerinks ON usrRink = irkID.
TovoUserListSet* selectUserListSetWithIcerink(TovoClientSession* session, int* err,
                                              const int* columns, const char* where,
                                              const char* orderBy);
bool deleteUserByField(TovoClientSession* session, int* err, int fieldCode, const char* value);
// DELETE FROM tblusers with the caller's condition. An empty condition is refused (error 5,
// a log line): emptying the user table is never what a caller of this form means.
bool deleteUsersWhere(TovoClientSession* session, int* err, const char* where);

// ---- tblnodes ----
TovoNodeListSet* selectNodeListSet(TovoClientSession* session, int* err, const int* columns,
                                   const char* where, const char* orderBy);
// LEFT JOIN tblicerinks ON nodIcerinkID = irkID.
TovoNodeListSet* selectNodeListSetWithIcerink(TovoClientSession* session, int* err,
                                              const int* columns, const char* where,
                                              const char* orderBy);
bool deleteNodeByField(TovoClientSession* session, int* err, int fieldCode, const char* value);
bool deleteAllNodes(TovoClientSession* session, int* err);

// ---- tblregisterednodes ----
TovoRegisteredNodeListSet* selectRegisteredNodeListSet(TovoClientSession* session, int* err,
                                                       const int* columns, const char* where,
                                                       const char* orderBy);
// LEFT JOIN tblicerinks ON rgnIcerinkID = irkID.
TovoRegisteredNodeListSet* selectRegisteredNodeListSetWithIcerink(TovoClientSession* session,
                                                                  int* err, const int* columns,
                                                                  const char* where,
                                                                  const char* orderBy);
bool updateRegisteredNodes(TovoClientSession* session, int* err, const char* assignments,
                           const char* where);
bool insertRegisteredNode(TovoClientSession* session, int* err, const char* columns,
                          const char* values);

// ---- tblpersons ----
TovoPersonListSet* selectPersonListSet(TovoClientSession* session, int* err, const int* columns,
                                       const char* where, const char* orderBy);
// LEFT JOIN tbllbcategories ON prsLBCategoryID = lbcID.
TovoPersonListSet* selectPersonListSetWithCategory(TovoClientSession* session, int* err,
                                                   const int* columns, const char* where,
                                                   const char* orderBy);
// LEFT JOIN tbllbcategories ON prsLBCategoryID = lbcID, tblareas ON prsAreaID = areID,
// tblclubs ON prsClubID = clbID.
TovoPersonListSet* selectPersonListSetWithCategoryAreaClub(TovoClientSession* session, int* err,
                                                           const int* columns, const char* where,
                                                           const char* orderBy);
TovoPersonListSet* selectPersonListSetFromTables(TovoClientSession* session, int* err,
                                                 const int* columns, const int* extraTableIds,
                                                 const char* where, const char* orderBy);
bool deletePersonByField(TovoClientSession* session, int* err, int fieldCode, const char* value);
// Deletes the persons whose prsNatRefNr sorts below "ZZ" (the provisional ZZ numbers stay; an
// empty number goes), with a generation above 0 only those whose prsSyncGeneration is at
// least that generation.
bool deletePersonsBelowZZ(TovoClientSession* session, int* err, int fromGeneration);

// ---- tblseasontimes ----
TovoSeasonTimesListSet* selectSeasonTimesListSet(TovoClientSession* session, int* err,
                                                 const int* columns, const char* where,
                                                 const char* orderBy);
// LEFT JOIN tblicerinks ON sstIcerinkID = irkID.
TovoSeasonTimesListSet* selectSeasonTimesListSetWithIcerink(TovoClientSession* session, int* err,
                                                            const int* columns, const char* where,
                                                            const char* orderBy);
// LEFT JOIN tblicerinks ON sstIcerinkID = irkID, tblseasontimes_index ON
// (sstPersonID = stiPersonID AND sstDistance = stiDistance).
TovoSeasonTimesListSet* selectSeasonTimesListSetWithIcerinkIndex(TovoClientSession* session,
                                                                 int* err, const int* columns,
                                                                 const char* where,
                                                                 const char* orderBy);
// LEFT JOIN tblicerinks ON sstIcerinkID = irkID, tblpersons ON sstPersonID = prsID.
TovoSeasonTimesListSet* selectSeasonTimesListSetWithIcerinkPerson(TovoClientSession* session,
                                                                  int* err, const int* columns,
                                                                  const char* where,
                                                                  const char* orderBy);
// The season times the index is built from: tblseasontimes LEFT JOIN tblicerinks ON
// sstIcerinkID = irkID LEFT JOIN tblpersons ON sstPersonID = prsID, read in that order (the
// times drive, their rink and person looked up by key, whatever the where asks of the persons).
// With persons (a table text of the library's own, as "t AS x") the times are those whose
// sstPersonID equals personColumn ("x.c") of its rows: that table drives, each of its persons'
// times found through the person index.
TovoSeasonTimesListSet* selectSeasonTimesForIndex(TovoClientSession* session, int* err, const int* columns,
                                                  const char* persons, const char* personColumn,
                                                  const char* where, const char* orderBy);
TovoSeasonTimesListSet* selectSeasonTimesListSetFromTables(TovoClientSession* session, int* err,
                                                           const int* columns,
                                                           const int* extraTableIds,
                                                           const char* where, const char* orderBy);
bool deleteSeasonTimesByField(TovoClientSession* session, int* err, int fieldCode,
                              const char* value);
// Deletes the season times whose sstSyncGeneration is at least fromGeneration; every season
// time when it is 0 or below.
bool deleteSeasonTimesFromGeneration(TovoClientSession* session, int* err, int fromGeneration);
// Season times whose person (sstPersonID -> prsID) is gone.
bool deleteSeasonTimesPhantoms(TovoClientSession* session, int* err);

// ---- tblseasontimes_index ----
TovoSeasonTimeIndexListSet* selectSeasonTimeIndexListSet(TovoClientSession* session, int* err,
                                                         const int* columns, const char* where,
                                                         const char* orderBy);
bool insertSeasonTimeIndex(TovoClientSession* session, int* err, const char* columns,
                           const char* values);
bool deleteAllSeasonTimeIndex(TovoClientSession* session, int* err);
// Deletes the index rows where the field equals the value AND the caller's where.
bool deleteSeasonTimeIndexByFieldWhere(TovoClientSession* session, int* err, int fieldCode,
                                       const char* value, const char* where);

// ---- tblicerinks, tblareas, tblclubs, tblcountries ----
TovoIcerinkListSet* selectIcerinkListSet(TovoClientSession* session, int* err, const int* columns,
                                         const char* where, const char* orderBy);
bool deleteAllIcerinks(TovoClientSession* session, int* err);
TovoAreaListSet* selectAreaListSet(TovoClientSession* session, int* err, const int* columns,
                                   const char* where, const char* orderBy);
bool deleteAllAreas(TovoClientSession* session, int* err);
TovoClubListSet* selectClubListSet(TovoClientSession* session, int* err, const int* columns,
                                   const char* where, const char* orderBy);
bool deleteAllClubs(TovoClientSession* session, int* err);
TovoCountryListSet* selectCountryListSet(TovoClientSession* session, int* err, const int* columns,
                                         const char* where, const char* orderBy);
bool deleteAllCountries(TovoClientSession* session, int* err);

// ---- tblteams ----
TovoTeamListSet* selectTeamListSet(TovoClientSession* session, int* err, const int* columns,
                                   const char* where, const char* orderBy);
bool updateTeams(TovoClientSession* session, int* err, const char* assignments, const char* where);
bool insertTeam(TovoClientSession* session, int* err, const char* columns, const char* values);
bool deleteTeamByField(TovoClientSession* session, int* err, int fieldCode, const char* value);
bool deleteAllTeams(TovoClientSession* session, int* err);

// ---- tblvaliddistances ----
TovoValidDistanceListSet* selectValidDistanceListSet(TovoClientSession* session, int* err,
                                                     const int* columns, const char* where,
                                                     const char* orderBy);
bool insertValidDistance(TovoClientSession* session, int* err, const char* columns,
                         const char* values);
bool deleteValidDistanceByField(TovoClientSession* session, int* err, int fieldCode,
                                const char* value);
bool deleteAllValidDistances(TovoClientSession* session, int* err);

// ---- tbllbcompetitions ----
TovoCompetitionListSet* selectCompetitionListSet(TovoClientSession* session, int* err,
                                                 const int* columns, const char* where,
                                                 const char* orderBy);
// LEFT JOIN tblicerinks ON cmpIcerinkID = irkID.
TovoCompetitionListSet* selectCompetitionListSetWithIcerink(TovoClientSession* session, int* err,
                                                            const int* columns, const char* where,
                                                            const char* orderBy);
// LEFT JOIN tbllbcompetitions_log ON cmpID = cmlCompetitionID.
TovoCompetitionListSet* selectCompetitionListSetWithLog(TovoClientSession* session, int* err,
                                                        const int* columns, const char* where,
                                                        const char* orderBy);
bool deleteCompetitionByField(TovoClientSession* session, int* err, int fieldCode,
                              const char* value);
// Deletes every competition whose cmpIsTemplate equals "0".
bool deleteNonTemplateCompetitions(TovoClientSession* session, int* err);

// ---- tbllbcompetitions_log ----
TovoCompetitionLogListSet* selectCompetitionLogListSet(TovoClientSession* session, int* err,
                                                       const int* columns, const char* where,
                                                       const char* orderBy);
bool updateCompetitionLogs(TovoClientSession* session, int* err, const char* assignments,
                           const char* where);
bool insertCompetitionLog(TovoClientSession* session, int* err, const char* columns,
                          const char* values);
bool deleteCompetitionLogByField(TovoClientSession* session, int* err, int fieldCode,
                                 const char* value);

// ---- tbllbcompetitors ----
TovoCompetitorListSet* selectCompetitorListSet(TovoClientSession* session, int* err,
                                               const int* columns, const char* where,
                                               const char* orderBy);
// LEFT JOIN tblpersons ON cptPersonID = prsID, tbllbcategories ON cptCategoryID = lbcID,
// tblclubs ON cptClubID = clbID, tbllbcompgroups ON cptGroupID = grpID.
TovoCompetitorListSet* selectCompetitorListSetWithPersonCategoryClubGroup(
    TovoClientSession* session, int* err, const int* columns, const char* where,
    const char* orderBy);
// LEFT JOIN tbllbcategories ON cptCategoryID = lbcID, tblclubs ON cptClubID = clbID,
// tbllbcompgroups ON cptGroupID = grpID.
TovoCompetitorListSet* selectCompetitorListSetWithCategoryClubGroup(TovoClientSession* session,
                                                                    int* err, const int* columns,
                                                                    const char* where,
                                                                    const char* orderBy);
// LEFT JOIN tblpersons ON cptPersonID = prsID.
TovoCompetitorListSet* selectCompetitorListSetWithPerson(TovoClientSession* session, int* err,
                                                         const int* columns, const char* where,
                                                         const char* orderBy);
// LEFT JOIN tbllbcompritten ON cptID = crtCompetitorID.
TovoCompetitorListSet* selectCompetitorListSetWithRit(TovoClientSession* session, int* err,
                                                      const int* columns, const char* where,
                                                      const char* orderBy);
// LEFT JOIN tbllbcompritten ON cptID = crtCompetitorID, tblpersons ON cptPersonID = prsID;
// with GROUP BY and HAVING.
TovoCompetitorListSet* selectCompetitorListSetWithRitPerson(TovoClientSession* session, int* err,
                                                            const int* columns, const char* where,
                                                            const char* groupBy,
                                                            const char* having,
                                                            const char* orderBy);
bool deleteCompetitorByField(TovoClientSession* session, int* err, int fieldCode,
                             const char* value);
// Competitors whose competition (cptCompetitionID -> cmpID) is gone.
bool deleteCompetitorPhantoms(TovoClientSession* session, int* err);

// ---- tbllbcompdistances ----
TovoDistanceListSet* selectDistanceListSet(TovoClientSession* session, int* err,
                                           const int* columns, const char* where,
                                           const char* orderBy);
// tbllbcompdistances alone with GROUP BY and HAVING, tagged with its table id.
TovoDistanceListSet* selectDistanceListSetGrouped(TovoClientSession* session, int* err,
                                                  const int* columns, const char* where,
                                                  const char* groupBy, const char* having,
                                                  const char* orderBy);
TovoDistanceListSet* selectDistanceListSetFromTables(TovoClientSession* session, int* err,
                                                     const int* columns, const int* extraTableIds,
                                                     const char* where, const char* orderBy);
// LEFT JOIN tblicerinks ON cdsIcerinkID = irkID.
TovoDistanceListSet* selectDistanceListSetWithIcerink(TovoClientSession* session, int* err,
                                                      const int* columns, const char* where,
                                                      const char* orderBy);
bool deleteDistanceByField(TovoClientSession* session, int* err, int fieldCode, const char* value);
// Distances whose competition (cdsCompetitionID -> cmpID) is gone.
bool deleteDistancePhantoms(TovoClientSession* session, int* err);

// ---- tbllbcompgroups ----
TovoGroupListSet* selectGroupListSet(TovoClientSession* session, int* err, const int* columns,
                                     const char* where, const char* orderBy);
bool deleteGroupByField(TovoClientSession* session, int* err, int fieldCode, const char* value);
// Groups whose competition (grpCompetitionID -> cmpID) is gone.
bool deleteGroupPhantoms(TovoClientSession* session, int* err);

// ---- tbllbcompritten as pairs ----
// The heats into a pair set indexed by pair number from the lower of firstPairNumber and the
// lowest pair number of the rows.
TovoPairListSet* selectPairListSet(TovoClientSession* session, int* err, const int* columns,
                                   const char* where, const char* orderBy, int firstPairNumber);
// The heats (and the extra tables) into a pair set in row order; mode 1 packs inner and outer
// lanes into pairs.
TovoPairListSet* selectPairListSetFromTables(TovoClientSession* session, int* err,
                                             const int* columns, const int* extraTableIds,
                                             const char* where, const char* orderBy, int mode);

// ---- tbllbcompritten as heats ----
TovoRitListSet* selectRitListSet(TovoClientSession* session, int* err, const int* columns,
                                 const char* where, const char* orderBy);
// Join mode 0: tbllbcompritten alone (tagged with the table); 1: LEFT JOIN tbllbcompdistances
// ON crtDistanceID = cdsID; 2: tbllbcompetitors ON crtCompetitorID = cptID, then tblpersons ON
// cptPersonID = prsID; 3: distances, then competitors; 4: distances, competitors and persons;
// any other mode: distances only. Joined results are tagged -1.
TovoRitListSet* selectRitListSetJoined(TovoClientSession* session, int* err, const int* columns,
                                       const char* where, const char* orderBy, int joinMode);
TovoRitListSet* selectRitListSetFromTables(TovoClientSession* session, int* err,
                                           const int* columns, const int* extraTableIds,
                                           const char* where, const char* orderBy);
// Deletes the heats where the field equals the value; unless includeTimed is set only those
// whose crtTimeProfile equals "0" (no times entered). affected (may be null) gets the number
// of heats deleted.
bool deleteRitRecords(TovoClientSession* session, int* affected, int* err, int fieldCode,
                      const char* value, bool includeTimed);
// Heats whose competition (crtCompetitionID -> cmpID) is gone.
bool deleteRitPhantoms(TovoClientSession* session, int* err);

// The heat and pair factories with the error code by reference, as the heat and pair controls
// pass it.
inline TovoPairListSet* selectPairListSet(TovoClientSession* session, int& err, const int* columns,
                                          const char* where, const char* orderBy,
                                          int firstPairNumber)
{ return selectPairListSet(session, &err, columns, where, orderBy, firstPairNumber); }
inline TovoPairListSet* selectPairListSetFromTables(TovoClientSession* session, int& err,
                                                    const int* columns, const int* extraTableIds,
                                                    const char* where, const char* orderBy,
                                                    int mode)
{ return selectPairListSetFromTables(session, &err, columns, extraTableIds, where, orderBy, mode); }
inline TovoRitListSet* selectRitListSet(TovoClientSession* session, int& err, const int* columns,
                                        const char* where, const char* orderBy)
{ return selectRitListSet(session, &err, columns, where, orderBy); }
inline TovoRitListSet* selectRitListSetJoined(TovoClientSession* session, int& err,
                                              const int* columns, const char* where,
                                              const char* orderBy, int joinMode)
{ return selectRitListSetJoined(session, &err, columns, where, orderBy, joinMode); }
inline TovoRitListSet* selectRitListSetFromTables(TovoClientSession* session, int& err,
                                                  const int* columns, const int* extraTableIds,
                                                  const char* where, const char* orderBy)
{ return selectRitListSetFromTables(session, &err, columns, extraTableIds, where, orderBy); }
inline bool deleteRitRecords(TovoClientSession* session, int* affected, int& err, int fieldCode,
                             const char* value, bool includeTimed)
{ return deleteRitRecords(session, affected, &err, fieldCode, value, includeTimed); }
inline bool deleteRitPhantoms(TovoClientSession* session, int& err)
{ return deleteRitPhantoms(session, &err); }

// ---- tbllbcategories ----
TovoCategoryListSet* selectCategoryListSet(TovoClientSession* session, int* err,
                                           const int* columns, const char* where,
                                           const char* orderBy);
bool deleteAllCategories(TovoClientSession* session, int* err);

// ---- tblallrecordtimes ----
TovoAllRecordTimesListSet* selectAllRecordTimesListSet(TovoClientSession* session, int* err,
                                                       const int* columns, const char* where,
                                                       const char* orderBy);
// LEFT JOIN tblicerinks ON recIcerinkID = irkID.
TovoAllRecordTimesListSet* selectAllRecordTimesListSetWithIcerink(TovoClientSession* session,
                                                                  int* err, const int* columns,
                                                                  const char* where,
                                                                  const char* orderBy);
bool deleteAllRecordTimesByField(TovoClientSession* session, int* err, int fieldCode,
                                 const char* value);

// ---- tbllbcompqvpoints ----
TovoQVPointListSet* selectQVPointListSet(TovoClientSession* session, int* err, const int* columns,
                                         const char* where, const char* orderBy);
bool deleteQVPointByField(TovoClientSession* session, int* err, int fieldCode, const char* value);

// ---- tbllbselections ----
TovoLbSelCodeListSet* selectLbSelCodeListSet(TovoClientSession* session, int* err,
                                             const int* columns, const char* where,
                                             const char* orderBy);
bool deleteLbSelCodeByField(TovoClientSession* session, int* err, int fieldCode,
                            const char* value);
bool deleteAllLbSelCodes(TovoClientSession* session, int* err);

// ---- tbltransponders ----
TovoTransponderListSet* selectTransponderListSet(TovoClientSession* session, int* err,
                                                 const int* columns, const char* where,
                                                 const char* orderBy);
bool deleteTransponderByField(TovoClientSession* session, int* err, int fieldCode,
                              const char* value);
bool deleteAllTransponders(TovoClientSession* session, int* err);
