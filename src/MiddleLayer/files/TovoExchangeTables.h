#pragma once
// Which record control writes and takes over each table of a data file, and the other
// operations of the record controls that the data exchange calls: the one place through which
// the export and the import reach the controls (through the session control's member
// pointers).
//
// An operation that its control does not offer in this build is marked missing here and
// nowhere else: a missing writer leaves its section out of the file (a line in the library
// log says so), a missing import step answers TOVO_ERR_NOT_AVAILABLE with a log line, so the
// import reports that it did not take everything over. Missing now: the competitions'
// writeToFile, duplicateFromTemp, createFromTemp and closeCompetition.
#include "db/TovoInstanceInfo.h"
#include "db/TovoSeasonTimeRecords.h"
#include "masterdata/TovoPersonSessionControl.h"

#include <cstdio>

class TovoClientSession;
class TovoSessionControl;

// How a competition block is taken over from the temporary database (the competition
// control's duplicate modes).
enum TOVO_DUPLICATE_MODE : int {
    TOVO_DUPLICATE_ICERINK_TO_CENTRAL = 0,
    TOVO_DUPLICATE_TO_ICERINK = 1,
    TOVO_DUPLICATE_IMPORT = 2
};

// What an operation answers that this build does not offer.
constexpr int TOVO_ERR_NOT_AVAILABLE = 99;

class TovoExchangeTables {
public:
    explicit TovoExchangeTables(TovoSessionControl* owner) : owner(owner) {}

    // ---- export: each writes one section (or, for competitions, blocks); true on failure.
    // A missing writer writes nothing and answers false.
    bool writeRecordTimes(void* file, int& err, bool changesOnly);
    bool writeGlobalRecords(void* file, int& err);
    bool writePersons(void* file, int& err, PERSON_EXPORT_TYPES kind, char* text);
    bool writeSeasonTimes(void* file, int& err, SST_EXPORT_TYPES kind, bool flag, char* text);
    bool writeCompetitionLog(void* file, int& err);
    bool writeUsers(void* file, int& err, bool changesOnly);
    // Areas, clubs, countries, ice rinks, categories, selection codes, teams, valid distances,
    // user classes and nodes, in this order; stops at the first that fails.
    bool writeMasterData(void* file, int& err);
    // One competition's block (handle given), or COMPETITIONS_ARCHIVED and the blocks of the
    // competitions to send (handle null; target: the receiving rink or null).
    bool writeCompetitions(void* file, int& err, char* handle, char* target);

    // ---- generations of persons, season times, users and record times ----
    // Stamps every row of generation 0 with generation, in that order; the first failure ends.
    bool setNextSyncGeneration(int generation, int& err);
    // The largest of the highest generations of the four.
    int getHighestGeneration(int& err);

    // ---- import ----
    // Takes over a table section loaded into the temporary database (the import's table of
    // merges). skipped: the table is not taken over on this database (its rows stay in the
    // temporary database). True on failure.
    bool mergeTable(int tableId, const char* word1, const char* word2, TovoInstanceInfoStruct* source,
                    TovoClientSession* tempSession, int& err, bool& skipped);
    // The record times of a records file, from the temporary database.
    bool takeOverOtherRecords(int& err);
    // The season-time index rebuilt whole after an import.
    bool createIndex(int& err, void (*monitor)(void*, int));
    // One competition block from the temporary database; code and revision (code holds 80
    // bytes) of the competition as it arrived.
    bool duplicateCompetition(char* handle, TovoClientSession* tempSession, TOVO_DUPLICATE_MODE mode,
                              int overwrite, char* code, int& revision, int& err, FILE* importLog);
    // The competition of the temporary database under a new id (newHandle, 80 bytes).
    bool createCompetitionFromTemp(char* handle, TovoClientSession* tempSession, char* newHandle, int& err);
    bool closeCompetition(char* handle, char* rink, int& err);
    // The follow-ups of a competition import: competitors that may not ride removed (their
    // number into removed), clashing provisional persons renumbered.
    bool removeIllegalCompetitors(char* competition, int& removed, int& err);
    void renameDoubleZZ(char* competition, int& err);

    TovoSessionControl* owner;

private:
    // A missing operation: the log line, err TOVO_ERR_NOT_AVAILABLE, true.
    bool notAvailable(const char* operation, int& err) const;
    // A missing writer: the log line, false.
    bool sectionLeftOut(const char* section) const;
};
