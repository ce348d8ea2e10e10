#pragma once
// The season-time index (tblseasontimes_index), derived on every node from the season
// times, the persons and the rinks: one row per person and distance with seven chosen times
// (TIME_TYPE). This control builds the rows from the live season times (the season-time
// control's createIndex and its kin hand their builds here), stores, deletes, reads and
// formats them, reads the rows of a competition's persons at once, and takes personal bests
// and season-best lap times from an index-data file straight into the rows. It has no virtual
// operations and no table manager, and the programs never reach it directly.
#include "db/TovoListSets.h"
#include "db/TovoRowInserter.h"
#include "db/TovoSeasonTimeRecords.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;

class TovoSeasonTimeIndexControl {
public:
    // The kind code of the index list set.
    static constexpr int LIST_SET_KIND = TovoSeasonTimeIndexListSet::KIND;

    // Default labels ("Personal Best" ... "All") and unit word ("meter").
    explicit TovoSeasonTimeIndexControl(TovoSessionControl* owner);
    TovoSeasonTimeIndexControl(const TovoSeasonTimeIndexControl&) = delete;
    TovoSeasonTimeIndexControl& operator=(const TovoSeasonTimeIndexControl&) = delete;

    // Copies the seven group labels and the unit word; a null array or entry keeps its text.
    void setupLingo(char** labels, char* unit);

    // The index rows of the person (only the distance when it is above 0), every column,
    // ordered by distance, into a new index list set. err 0 first; true when err is not 0.
    [[nodiscard]] bool getIndexedList(TovoResultSet** set, int& count, int& err, char* person, int distance);
    // The display line of one group of a row into line (TOVO_SEASONTIME_LINE_SIZE bytes):
    // mode 0 label, time, date, rink code and manual-time marker; mode 1 the same with the
    // distance in place of the label; an empty group "label:" in both; mode 2 the distance and
    // the unit word; another mode (or a group outside 0 to 6 in modes 0 and 1) leaves line as
    // it was. False, except for a set of another kind (err 6, true).
    [[nodiscard]] bool getIndexedListInfo(TovoResultSet* set, char* line, int row, TIME_TYPE group, int mode,
                            int& err);
    // Inserts one row of the person and distance with the seven groups. True on failure.
    [[nodiscard]] bool storeIndexRow(const SeasonTimeIndexedDataRec groups[TOVO_TIME_GROUPS], const char* person,
                       int distance, int& err);
    // The group of the person's single row into rec (the six group fields only). 1042 no
    // row (also after a refused select), 1043 several; true on error.
    [[nodiscard]] bool getIndexedTime(SeasonTimeIndexedDataRec* rec, char* person, int distance, TIME_TYPE group,
                        int& err);
    // The same for two groups of the row; rec2 may be null.
    [[nodiscard]] bool getIndexedTimePair(SeasonTimeIndexedDataRec* rec1, SeasonTimeIndexedDataRec* rec2,
                            char* person, int distance, TIME_TYPE group1, TIME_TYPE group2,
                            int& err);
    // The six columns of the group of the row into rec; its other fields stay as they were, a
    // group outside 0 to 6 copies nothing. err 0 (6 for a set of another kind, true).
    [[nodiscard]] bool readIndexGroup(SeasonTimeIndexedDataRec* rec, TovoResultSet* set, int row, TIME_TYPE group,
                        int& err);
    // What readIndexGroup filled into from (a group's members), copied into rec: its other
    // fields stay as they were, as readIndexGroup leaves them. Null rec copies nothing.
    static void copyGroup(const SeasonTimeIndexedDataRec& from, SeasonTimeIndexedDataRec* rec);
    // All seven groups of the person's single row; errors as getIndexedTime.
    [[nodiscard]] bool getAllIndexedTimes(SeasonTimeIndexedDataRec groups[TOVO_TIME_GROUPS], char* person,
                            int distance, int& err);
    // Deletes the rows of the person (only the distance when it is above 0); without a person
    // (null, "" or "0") the rows of the distance, or every row for distance 0 or less.
    // The rows the condition selects.
    [[nodiscard]] bool deleteIndexRowsWhere(const char* where, int& err);
    [[nodiscard]] bool deleteIndexRows(const char* person, int& err, int distance);

    // ---- building the rows from the season times ----
    // createIndex, createIndexOfPersons and createIndexOfCompetition of the season-time
    // control: each build in one transaction, the rows in scope deleted and written anew from
    // one read of the live times in scope (the rows written in batches).
    [[nodiscard]] bool createIndex(int& err, TovoProgressFunc progress, char* person, int distance);
    [[nodiscard]] bool createIndexOfPersons(int& err, TovoProgressFunc progress, const char* persons,
                                            const char* personColumn);
    [[nodiscard]] bool createIndexOfCompetition(char* competition, int& err);
    // importTempFromFile of the season-time control: personal bests and season-best lap times
    // from an index-data file; a line whose person or row cannot be read, replaced or stored is
    // counted and logged, and makes the import fail (the other lines are stored).
    [[nodiscard]] bool importTempFromFile(char* file, int& err);

    // ---- the rows of a competition's persons ----
    // getCompetitionIndex and getDrawingTimes of the season-time control.
    [[nodiscard]] bool getCompetitionIndex(char* competition, std::map<std::pair<long long, int>, TovoIndexedTimes>& rows,
                                           int& err, int distance);
    [[nodiscard]] bool getDrawingTimes(char* competition, int distance, bool preferHomeRink,
                                       std::unordered_map<long long, SeasonTimeIndexedDataRec>& times, int& err);
    // The group of an index row that seeds a draw: the first with a time of the home-rink best
    // (only with preferHomeRink), the season best and the personal best; null for none.
    static const SeasonTimeIndexedDataRec* drawingGroup(const SeasonTimeIndexedDataRec* groups, bool preferHomeRink);
    // A season-time row (of the build's read, or the global report's list) as one time.
    static void readSeasonTime(TovoResultSet* set, int row, SeasonTimeIndexedDataRec* rec);

    // Deletes a set of the index's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroySeasonTimeIndexResultSet(TovoResultSet* set);

    // ---- for builds that store many rows at once (TovoRowInserter) ----
    // The 44 columns of a row, in the order of rowValues.
    static std::vector<int> columns();
    // The values of one row.
    static TovoRowValues rowValues(const SeasonTimeIndexedDataRec groups[TOVO_TIME_GROUPS],
                                   const char* person, int distance);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoSessionControl* owner;                  // reaches the heats control
    TovoConfig* configuration = nullptr;            // attached with the session; not read
    std::string labels[TOVO_TIME_GROUPS];       // the groups' labels, copied
    std::string unit;                           // the unit word of the distance heading

private:
    // A build in one transaction: the progress's first call, then build (which deletes the
    // rows in scope and writes them anew), committed when it succeeds.
    [[nodiscard]] bool rebuildIndex(int& err, TovoProgressFunc progress, const std::function<bool(int& err)>& build);
    // Reads the live times of the where (SQL_SELECT_SIZE bytes; the deleted ones left out),
    // of the persons of the table when given (selectSeasonTimesForIndex), in one pass, and
    // writes their index rows; selectErr: an error of making the where.
    [[nodiscard]] bool buildIndexRows(int& err, TovoProgressFunc progress, const char* persons, const char* personColumn,
                                      char* where, int selectErr);
    // Lists the person's rows of the distance; exactly one row is handed to read, else 1042
    // (none, also after a refused select) or 1043 (several) and true.
    [[nodiscard]] bool readSingleRow(char* person, int distance, int& err,
                       const std::function<void(TovoResultSet*)>& read);
    // The timing mode that counts as manual and the manual-time marker, from the heats control.
    char manualMode() const;
    const char* manualMarker() const;
};
