#pragma once
// Which record control writes and takes over each table of a data file, and the other
// operations of the record controls that the data exchange calls: the one place through which
// the export and the import reach the controls (through the session control's member
// pointers).
#include "competition/TovoCompetitionSessionControl.h"
#include "db/TovoInstanceInfo.h"
#include "db/TovoSeasonTimeRecords.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimeIndexScope.h"

#include <cstdio>

class TovoClientSession;
class TovoSessionControl;

class TovoExchangeTables {
public:
    explicit TovoExchangeTables(TovoSessionControl* owner) : owner(owner) {}

    // ---- export: each writes one section (or, for competitions, blocks); true on failure.
    [[nodiscard]] bool writeRecordTimes(void* file, int& err, bool changesOnly);
    [[nodiscard]] bool writeGlobalRecords(void* file, int& err);
    [[nodiscard]] bool writePersons(void* file, int& err, PERSON_EXPORT_TYPES kind, char* text);
    [[nodiscard]] bool writeSeasonTimes(void* file, int& err, SST_EXPORT_TYPES kind, bool flag, char* text);
    [[nodiscard]] bool writeCompetitionLog(void* file, int& err);
    [[nodiscard]] bool writeUsers(void* file, int& err, bool changesOnly);
    // Areas, clubs, countries, ice rinks, categories, selection codes, teams, valid distances,
    // user classes and nodes, in this order; stops at the first that fails.
    [[nodiscard]] bool writeMasterData(void* file, int& err);
    // One competition's block (handle given), or COMPETITIONS_ARCHIVED and the blocks of the
    // competitions to send (handle null; target: the receiving rink or null).
    [[nodiscard]] bool writeCompetitions(void* file, int& err, char* handle, char* target);

    // ---- generations of persons, season times, users and record times ----
    // Stamps every row of generation 0 with generation, in that order and as one unit; the
    // first failure ends and undoes the stamps before it.
    [[nodiscard]] bool setNextSyncGeneration(int generation, int& err);
    // The largest of the highest generations of the four.
    int getHighestGeneration(int& err);

    // ---- import ----
    // Takes over a table section loaded into the temporary database (the import's table of
    // merges; on the central database a rink's rows have passed the sender check first, by the
    // rules of files/TovoRinkRulebook.h). skipped: the table is not taken over on this database
    // (its rows stay in the temporary database). The merges write what they tell (a merge
    // taken over, a time given to a merged person's kept one) into importLog, when given.
    // True on failure.
    [[nodiscard]] bool mergeTable(int tableId, const char* word1, const char* word2, TovoInstanceInfoStruct* source,
                    TovoClientSession* tempSession, int& err, bool& skipped, FILE* importLog = nullptr);
    // The record times of a records file, from the temporary database.
    [[nodiscard]] bool takeOverOtherRecords(int& err);
    // The season-time index after a synchronisation import: the rows of the persons its
    // take-overs touched rebuilt (or all rows, masterdata/TovoSeasonTimeIndexScope.h).
    [[nodiscard]] bool createIndex(int& err, void (*monitor)(void*, int));
    // One competition block from the temporary database; code and revision (code holds 80
    // bytes) of the competition as it arrived. source: the sender (from the SOURCE line),
    // whose own provisional persons alone a rink's archive brings to the central database.
    [[nodiscard]] bool duplicateCompetition(char* handle, TovoClientSession* tempSession, DUPLICATE_FROM_TEMP_MODES mode,
                              int overwrite, char* code, int& revision, int& err, FILE* importLog,
                              TovoInstanceInfoStruct* source);
    // The competition of the temporary database under a new id (newHandle, 80 bytes).
    [[nodiscard]] bool createCompetitionFromTemp(char* handle, TovoClientSession* tempSession, char* newHandle, int& err);
    [[nodiscard]] bool closeCompetition(char* handle, char* rink, int& err);
    // The follow-ups of a competition import: competitors that may not ride removed (their
    // number into removed), clashing provisional persons renumbered.
    [[nodiscard]] bool removeIllegalCompetitors(char* competition, int& removed, int& err);
    void renameDoubleZZ(char* competition, int& err);

    TovoSessionControl* owner;
    // The persons whose index rows this import's take-overs may have changed.
    TovoSeasonTimeIndexScope indexScope{owner};

private:
    // The take-over of mergeTable.
    [[nodiscard]] bool takeOver(int tableId, const char* word1, const char* word2, TovoInstanceInfoStruct* source,
                  TovoClientSession* tempSession, int& err, bool& skipped, FILE* importLog);
};
