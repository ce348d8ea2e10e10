#pragma once
// The season best times (tblseasontimes): one row per race time of a person on a distance.
// Times come from closed competitions (through the heat control) and from the season-time
// page. Per person and distance the library keeps an index of seven chosen times
// (tblseasontimes_index, TovoSeasonTimeIndexControl), which this control builds (createIndex)
// and reads for display, for the personal and season best and for the seeding time of a draw.
// A delete marks the row (sstDeleted "1"), so that it travels to the other nodes; the lists,
// the index and the exports take only live rows, reads by handle any.
//
// Besides storage and look-ups the control moves times between nodes (a table section of a
// transfer file in three kinds, merged by sync age and generation), exports them as text,
// imports index data, writes a person's report text, checks for double times and archives
// past seasons; and it answers the report engines' queries. Its parts do those jobs: the index
// control builds and reads the index and takes index data from a file; the exchange
// (TovoSeasonTimesExchange), the archive and clean-ups (TovoSeasonTimesArchive), the text files
// (TovoSeasonTimesTextFiles) and the report queries (TovoSeasonTimesReportQueries).
#include "db/TovoDeleteTypes.h"
#include "db/TovoListSets.h"
#include "db/TovoSessionGUIInterface.h"
#include "db/TovoSeasonTimeRecords.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;
class TovoSeasonTimeIndexControl;
class TovoTableManager;
struct GlobRepInput;
struct TovoInstanceInfoStruct;

// The index row of one person and distance as the look-ups read it: how many rows the index
// holds for them (the look-ups answer 1042 for none and 1043 for several) and the seven groups
// of the row when there is exactly one.
struct TovoIndexedTimes {
    int rows = 0;
    SeasonTimeIndexedDataRec groups[TOVO_TIME_GROUPS] = {};
};

class TovoSeasonTimesSessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TOVO_KIND_SEASON_TIMES_LIST;
    // The number of display texts (setupLingo).
    static constexpr int TEXT_COUNT = 13;

    explicit TovoSeasonTimesSessionControl(TovoSessionControl* owner);
    ~TovoSeasonTimesSessionControl() override;
    TovoSeasonTimesSessionControl(const TovoSeasonTimesSessionControl&) = delete;
    TovoSeasonTimesSessionControl& operator=(const TovoSeasonTimesSessionControl&) = delete;

    // ---- virtual operations in slot order ----

    // Slot 0: the live times, by distance and newest first, with the rink's code: mode 0 of
    // the person filter1, mode 1 the same with the index IDs beside each row (for the list
    // markers), mode 2 of the competition filter1; another mode lists as mode 0. count the
    // rows; true when err is not 0 (a refused select still gives an empty set).
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int mode, int& err, char* filter1,
                 char* filter2) override;
    // Slot 1: "%5im %10s %10s  %-2s    " with distance, date, time and rink code, then the
    // markers PB, S1, S2, S3, FR, HR (from the index IDs of list mode 1, dots otherwise) and
    // MT; line holds TOVO_SEASONTIME_LINE_SIZE bytes. err 6 for a set of another kind.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int width, int& err) override;
    // Slot 2 is the base class's getIndexOfHandle (always -1).
    // Slot 3: the row's handle, then the record read anew by it.
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, SeasonTimeDataRec* rec, int row, int spare, int& err);
    // Slot 4: the row's sstID; err 6 for a set of another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    // Slot 5: a new time of the person (the argument, not the record's field) under a new
    // record ID, written into handle; with reindex the person's index row of the distance is
    // rebuilt. 11 when the row cannot be read back (logged; no rebuild).
    [[nodiscard]] virtual bool createNewRecord(char* handle, SeasonTimeDataRec* rec, char* person, int spare,
                                 int& err, bool reindex);
    // Slot 6: the row's handle, then modifyRecord by handle with reindex.
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, SeasonTimeDataRec* rec, int row, int spare, int& err);
    // Slot 7: marks the row's time deleted; with reindex its index row is rebuilt (the time is
    // read first: when that fails nothing is deleted).
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* set, int row, int& err, bool reindex);
    // Slot 8: date, distance, final time, timing mode, rink or competition differ.
    virtual bool isDataRecChanged(SeasonTimeDataRec* a, SeasonTimeDataRec* b);
    // Slot 9: a cleared record dated today, timing mode 0.
    virtual void initNewDataRec(SeasonTimeDataRec* rec);
    // Slot 10: one group of the person's index row of the distance (0 or less: any distance)
    // into rec: 1044 no row, 1043 several; rec cleared on failure. A group outside 0 to 6
    // copies nothing.
    [[nodiscard]] virtual bool getIndexedTime(SeasonTimeIndexedDataRec* rec, char* person, int distance,
                                TIME_TYPE group, int& err);
    // Slot 11: the personal best (group 0) and the season best (group 6); errors as slot 10,
    // both cleared on failure.
    [[nodiscard]] virtual bool getBestTime(SeasonTimeIndexedDataRec* personalBest, SeasonTimeIndexedDataRec* seasonBest,
                             char* person, int distance, int& err);
    // Slot 12: the seeding time of a draw: the first group with a time of the home-rink best
    // (only with preferHomeRink), the season best and the personal best, copied whole into rec.
    // No index row: 1044, rec unchanged; no time in any of them: 1044, rec cleared.
    [[nodiscard]] virtual bool getDrawingTime(SeasonTimeIndexedDataRec* rec, char* person, int distance,
                                bool preferHomeRink, int& err);
    // Slot 13: rebuilds the index rows in scope from the live season times: of the person
    // (only the distance when it is above 0), or without a person those of the distance, or
    // every row for distance 0. One read of the times in scope, the rows written in batches in
    // one transaction. progress (may be null) gets "UPDATING TIME INDEX" with 0, then no text
    // and the percentage at every 2,000th row. A failed insert does not stop the build (its
    // error is reported); a refused read leaves the index as it was. True when err is not 0.
    [[nodiscard]] virtual bool createIndex(int& err, TovoProgressFunc progress, char* person, int distance);
    // Slot 14: the live times of the season of the persons of the filter as a text file
    // (header line, one line per time, every line ending TAB CR LF). 14 when the file cannot
    // be written (logged with the reason); a refused select leaves the header only (err 5, false).
    [[nodiscard]] virtual bool exportSeasonTimes(char* file, int& err, SST_EXPORT_FILTER_TYPES filter, char* handle);
    // Slot 15: the person's index rows, all distances.
    [[nodiscard]] virtual bool getIndexedList(TovoResultSet** set, int& count, int& err, char* person);
    // Slot 16: the display line of a group of an index row (TovoSeasonTimeIndexControl).
    [[nodiscard]] virtual bool getIndexedListInfo(TovoResultSet* set, char* line, int row, TIME_TYPE group,
                                    int mode, int& err);
    // Slot 17: personal bests and season-best lap times from a text file straight into the
    // index (one line per person and distance); stops at the first line without a valid time
    // (a header line). 14 when the file cannot be read (logged). A line whose person or index
    // row cannot be read, replaced or stored is left out, logged and counted: then true (err of
    // the last such line), the other lines stored.
    [[nodiscard]] virtual bool importTempFromFile(char* file, int& err);
    // Slot 18: the report text of the person (person fields, index groups, personal bests,
    // the season's times). True when the file cannot be written (14, logged with the reason),
    // the person cannot be read (nothing written) or the index list fails.
    [[nodiscard]] virtual bool reportSeasonTimes(char* file, char* person, int& err);
    // Slot 19: live times equal in person, date, rink, distance, time and competition: logged
    // to logs/DoubleSeasonTimeCheck.log (replaced at every check); with deleteDoubles the
    // first stored time of each group is marked deleted. True when doubles were found (and
    // when the log cannot be made or written: err 14, logged, nothing deleted).
    [[nodiscard]] virtual bool checkForDoubleSeasonTimes(int& err, bool deleteDoubles);
    // Slot 20: keeps the current season's times and, per person and distance, the fastest
    // live time (of equal ones the first stored); the others of past seasons go (into
    // archiveseasontimes on the central database when live), but for an ice rink's unsent ones
    // of the season before, and so do times without person, distance or time; every node's
    // generation is reset and the index rebuilt. A few set
    // statements and the rebuild in one transaction: true when one failed, and then nothing
    // changed.
    [[nodiscard]] virtual bool archiveOldSeasonTimes(int& err);
    // The same, telling how many times it removed from the season times and how many of them
    // it kept in the archive (the central database's live ones); both 0 when it failed.
    [[nodiscard]] virtual bool archiveOldSeasonTimes(int& err, int& removed, int& archived);
    // Slot 21: copies the seven group labels and the thirteen display texts (null entries keep
    // theirs) and hands the labels and the unit word on to the index control.
    virtual void setupLingo(char** groupLabels, char** texts);

    // ---- storage and look-ups ----
    // Every column of the time (deleted ones too): 1044 none, 1045 several; rec untouched on error.
    [[nodiscard]] bool getRecordFromHandle(SeasonTimeDataRec* rec, char* handle, int spare, int& err);
    // The row readers (no check of the set's kind); always false.
    [[nodiscard]] bool getRecFromIx(TovoResultSet* set, SeasonTimeDataRec* rec, int row, int spare, int& err);
    [[nodiscard]] bool getRecFromIx(TovoResultSet* set, SeasonTimeIndexedDataRec* rec, int row, int spare, int& err);
    // The new row of id read back: handle written from it, 11 unless exactly one row.
    [[nodiscard]] bool getList1pk(char* handle, long long id, int& err);
    // Inserts the time of the person under the handle, with its check byte (sync columns by
    // the table manager). A rink, person or competition that is no record ID is refused (1004).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, SeasonTimeDataRec* rec, char* person, int spare,
                                   int& err);
    // Updates distance, date, rink, time, laps, timing mode, competition and check byte (not
    // the person, the info code nor the deleted flag). With reindex the stored person's index
    // rows of the new and, when the distance changed, of the old distance are rebuilt.
    [[nodiscard]] bool modifyRecord(char* handle, SeasonTimeDataRec* rec, int spare, int& err, bool reindex);
    // Soft: marks the row deleted through the table manager; hard: removes it.
    [[nodiscard]] bool deleteRecord(char* handle, int& err, TOVO_DELETE_TYPES type);
    // Marks every time of the competition deleted and rebuilds the index rows they stood in once;
    // a row that is refused does not stop the others (its code in err, true).
    [[nodiscard]] bool deleteRecordsByCompetitionID(char* competition, int& err);
    // Marks every live time of the competition deleted (one statement), the index left to
    // createIndexOfCompetition.
    [[nodiscard]] bool markCompetitionTimesDeleted(char* competition, int& err);
    // New times, each under a new record ID, in multi-row statements (run it in a transaction),
    // the index left to the caller. 11 when not every row was stored (logged). True on failure.
    [[nodiscard]] bool createNewRecords(std::vector<SeasonTimeDataRec>& times, int& err);
    // Rebuilds the index rows of every person and distance the competition's times stand in
    // (deleted times too), in one build.
    [[nodiscard]] bool createIndexOfCompetition(char* competition, int& err);
    // Removes the times whose person no longer exists.
    [[nodiscard]] bool deletePhantomRecords(int& err);
    // The personal-best mark of the lists (the status-code name and a blank) into text (at
    // least 5 bytes).
    void getPBText(char* text);
    // The check byte of a time and its date: the exclusive-or of their eight bytes.
    static unsigned char calcTimeCheck(int time, int date);
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroySeasonTimesResultSet(TovoResultSet* set);

    // ---- the season times of a person that is removed or merged ----
    // Removes every season time of the person (soft-deleted ones too), then the person's index
    // rows of every distance, as one unit. True on failure (err 5), nothing removed then.
    [[nodiscard]] bool deleteTimesOfPerson(char* person, int& err);
    // Gives every season time of mergedPerson to keptPerson (each moved row's sync age raised,
    // its generation 0), then rebuilds the index of the merged and of the kept person. True
    // when err is not 0.
    [[nodiscard]] bool mergePersonTimes(char* keptPerson, char* mergedPerson, int& err);
    // Rebuilds the season-time index of one person for every distance (createIndex with the
    // person and distance 0).
    [[nodiscard]] bool reindexPerson(char* person, int& err);
    // The index rows of the persons that a table of the session lists (persons: its text, as
    // "t AS x"; personColumn: the column of their handles, "x.c") rebuilt from the live season
    // times, as createIndex rebuilds its scope: the same rows a whole rebuild gives them.
    [[nodiscard]] bool createIndexOfPersons(int& err, TovoProgressFunc progress, const char* persons, const char* personColumn);

    // ---- exchange, archive and checks ----
    // The season-time section of a transfer file: MODIFIED (an ice rink's unsent changes to
    // times of its own persons, and to times of the season before whose person it no longer
    // holds; only on an ice-rink database), DELTA (rows from the generation text on) or
    // LITEHOME (every time of the persons of home rink text), deleted rows included. True when
    // nothing was written.
    [[nodiscard]] bool writeToFile(void* container, int& err, SST_EXPORT_TYPES kind, bool spare, char* text);
    // Merges the section loaded into the temporary database, by this installation's role and
    // the sender's; the index is left to the import (which rebuilds the rows of the persons
    // its file touched, masterdata/TovoSeasonTimeIndexScope.h). One transaction: a
    // failure leaves the table as it was. True for a section that is not merged. On the central
    // database a rink's unsent times of its own persons there, where newer (the times held there
    // already and those the rink may not send have been marked -1 by the sender check of the
    // import, files/TovoSenderCheck.h); those of a person merged there go to the person it was
    // merged into (a line each saying so, also into the import log when one is given), and those
    // it holds in its archive of past seasons stay there (keepArchivedTimesArchived).
    [[nodiscard]] bool mergeWithTemp(int& err, SST_EXPORT_TYPES kind, TovoInstanceInfoStruct* sender, char* text,
                       FILE* importLog = nullptr);
    // A rink's unsent times (in the temporary table) that this database holds already at an
    // equal or higher sync age, under the person that their own person was merged into here
    // or where their own person is gone: a line each in the logs, then marked -1 (the take-over
    // leaves them out). rink: the sender's handle. True on failure (err 5).
    [[nodiscard]] bool markTimesHeldAlready(const std::string& rink, FILE* importLog, int& err);
    // A rink's unsent times of a competition closed here whose race (competition, distance, day,
    // rink and final time) this database holds live under another record ID, under the time's
    // person or the person it was merged into here: that close holds the race, and a rink's
    // older file that comes after a newer one (or after its skater was merged) brings it once
    // more. A held time that the same file deletes does not count. A line each in the logs,
    // then marked -1. True on failure (err 5).
    [[nodiscard]] bool markRacesHeldAlready(const std::string& rink, FILE* importLog, int& err);
    // The times that name a merged person (TovoMergedPersons) given to the person
    // it was merged into, as changes of this database (a line each in the logs).
    [[nodiscard]] bool giveTimesOfMergedPersons(FILE* importLog, int& err);
    // The times of a rink's file that this database holds in its archive of past seasons (sent
    // again by a rink whose answer was lost at its season change) are not live here again: each
    // live copy is marked deleted as a change of this database, so that the rink learns of it
    // with the next file (a line each in the logs). rink names the sender in the lines.
    [[nodiscard]] bool keepArchivedTimesArchived(const std::string& rink, FILE* importLog, int& err);
    [[nodiscard]] bool setNextSyncGeneration(int generation, int& err);
    int getMaxGeneration(int& err);
    // Removes every row marked deleted (no index rebuild). True when it was refused.
    [[nodiscard]] bool removeDeletedRecords(int& err);
    // Keeps only the fastest time per person and distance (no index rebuild); true when a
    // statement was refused (the chunks that went stay gone).
    [[nodiscard]] bool removeOldSeasonTimes(int& err);

    // ---- report queries ----
    // The live times of the person on the distance, fastest first (sstID, sstFinalTime): of
    // this season only when asked, on rinks of the country or else of the continent when given.
    [[nodiscard]] bool getPersonalTimesForADistance(TovoResultSet** set, int& count, int distance, const char* person,
                                      const char* country, const char* continent, bool thisSeasonOnly,
                                      int& err);
    // The fastest of that list into time (0 without times); time untouched when it fails.
    [[nodiscard]] bool getPersonalBestForADistance(int& time, int distance, const char* person, const char* country,
                                     const char* continent, bool thisSeasonOnly, int& err);
    // The global-report list: the live times with a rink of the persons of the selection (or
    // of the competition's competitors), ordered by person, distance and time, filtered by the
    // selection's distances, season mode, race rink, timing mode, continent and dates. No set
    // when the person part cannot be prepared (true at once).
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int& err, GlobRepInput* input, char* competition);
    // The next (person, distance) group of such a list: its three fastest times (later ones
    // passed over); nextGroup tells whether another group follows. Never fails.
    [[nodiscard]] bool getGroupByPersDistRecord(TovoResultSet* set, SeasonTimeIndexedDataRec* first,
                                  SeasonTimeIndexedDataRec* second, SeasonTimeIndexedDataRec* third,
                                  bool& nextGroup, int& err);
    // The next person of such a list: person gets its handle, and for each i below count the
    // three fastest times on distances[i] go to firsts[i], seconds[i], thirds[i] (cleared
    // first). more is false once the list is exhausted. Never fails.
    [[nodiscard]] bool getGroupByPersRecord(TovoResultSet* set, SeasonTimeIndexedDataRec* firsts,
                              SeasonTimeIndexedDataRec* seconds, SeasonTimeIndexedDataRec* thirds,
                              char* person, int* distances, int count, bool& more, int& err);
    // The short record of a time.
    bool toLiteRecord(SeasonTimeDataRecLite* lite, SeasonTimeIndexedDataRec* rec);
    // The index rows of every person entered in the competition, all distances (or those of
    // the one distance in metres when it is given), in one statement, by person ID and
    // distance. True on failure.
    [[nodiscard]] bool getCompetitionIndex(char* competition, std::map<std::pair<long long, int>, TovoIndexedTimes>& rows,
                             int& err, int distance = 0);
    // getPersonalBestForADistance of every person entered in the competition, in one statement:
    // each person's time by person ID (a person without such a time is not there). True on
    // failure.
    [[nodiscard]] bool getCompetitionPersonalBests(char* competition, int distance, const char* country, const char* continent,
                                     bool thisSeasonOnly, std::unordered_map<long long, int>& times, int& err);
    // getDrawingTime of every person entered in the competition, in one statement: the record
    // of each person with a drawing time, by person ID (0 for a competitor without a person).
    // True when they cannot be read so (also for a distance below 1).
    [[nodiscard]] bool getDrawingTimes(char* competition, int distance, bool preferHomeRink,
                         std::unordered_map<long long, SeasonTimeIndexedDataRec>& times, int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
    TovoSessionControl* owner;                  // reaches the other members and the installation record
    std::string texts[TEXT_COUNT];              // display texts: unit word, headings, labels
    std::unique_ptr<TovoTableManager> tableManager; // owned; key sstID

private:
    TovoSeasonTimeIndexControl* index() const;
    // The status-code name of the code from the heat control (the default names without one).
    const char* codeName(int code) const;
};
