#pragma once
// The competition log (tbllbcompetitions_log): the competitions the central database has
// closed and archived, one row per competition with the revision at which it was archived,
// the ice rink it belongs to and whether that rink still has to receive it. Every transfer
// file carries the log rows of the season (their ID, revision and last-seen season); an ice
// rink takes the central database's rows over and closes its own competitions by them, the
// central database clears the inform mark of the rows the owning rink's section shows that
// rink has received. The control has no table manager.
#include "db/TovoInstanceInfo.h"
#include "db/TovoListSets.h"
#include "db/TovoSessionGUIInterface.h"
#include "db/TovoTableManager.h"

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;

// A log row as it crosses the library boundary (texts zero-ended).
struct CompetitionLogDataRec {
    char cmlCompetitionID[TOVO_HANDLE_SIZE];   // the competition's handle, the key
    int cmlRevision;
    char cmlOwnerIcerink[TOVO_HANDLE_SIZE];    // handle of the owner rink; a stored 0 reads as ""
    char cmlIcerinkCode[3];                    // "??" when no code could be found
    char cmlCode[11];
    char cmlName[51];
    int cmlDate;                               // day number
    int cmlLastSeen;                           // season
    bool cmlInformIcerink;                     // the owner rink has still to receive it
};

// Error codes of the log.
constexpr int TOVO_ERR_LOG_NOT_FOUND = 1029;        // no row (records: also several)
constexpr int TOVO_ERR_LOG_NOT_UNIQUE = 1030;       // several rows (getListInfoFromHandle)
constexpr int TOVO_ERR_ALREADY_LOGGED = 1031;       // logged at this revision or a later one
constexpr int TOVO_ERR_NOT_CENTRAL = 21;            // the inform marks are the central database's

// Room for a log row's display line.
constexpr int TOVO_COMPETITION_LOG_LINE_SIZE = 8;

class TovoCompetitionLogSessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoCompetitionLogListSet::KIND;
    // The table id of the log's section in data files.
    static constexpr int SECTION_TABLE_ID = 720896;

    explicit TovoCompetitionLogSessionControl(TovoSessionControl* owner) : owner(owner) {}

    // ---- virtual operations in slot order ----
    // Slot 0: ID, rink code, code and date of the rows by date and rink code; mode 1 only
    // those dated from the first day of the installation's season. True when err is not 0.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int listMode, int& err, char* sel1, char* sel2) override;
    // Slot 1: the row's rink code padded with blanks to 3 characters, into line
    // (TOVO_COMPETITION_LOG_LINE_SIZE bytes); 6 for a set of another kind.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int width, int& err) override;
    // Slot 2 is the base's: always -1.
    // Slot 3: the line of the competition's row; 1029 none, 1030 several.
    [[nodiscard]] virtual bool getListInfoFromHandle(char* line, char* handle, int width, int& err);
    // Slot 4: the row's handle, then the record read anew by it.
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, CompetitionLogDataRec* rec, int row, int spare, int& err);
    // Slot 5: INSERT of the row with cmlCompetitionID = handle.
    [[nodiscard]] virtual bool createNewRecordFromHandle(char* handle, CompetitionLogDataRec* rec, int spare, int& err);
    // Slot 6: every column but the key onto the competition's row.
    [[nodiscard]] virtual bool modifyRecord(char* handle, CompetitionLogDataRec* rec, int spare, int& err);
    // Slot 7: deletes the row's competition from the log.
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* set, int row, int& err);
    // Slot 8: the row's cmlCompetitionID; 6 for a set of another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    // Slot 9: the competition is logged at this revision or a later one.
    [[nodiscard]] virtual bool competitionExists(char* handle, int revision, int& err);
    // Slot 10: the rows of the season as a tab-separated text file (header, then
    // "C<id>\tcode\tdd-mm-yyyy\trink\tname" lines ending in CR LF), written under a temporary
    // name beside it and renamed at the end: 14 and no file when it cannot be written.
    [[nodiscard]] virtual bool exportLog(char* fileName, int& err);

    // ---- not virtual ----
    // Every column of the competition's row: exactly one, else 1029; rec untouched on error.
    [[nodiscard]] bool getRecordFromHandle(CompetitionLogDataRec* rec, char* handle, int spare, int& err);
    // Deletes the competition's rows.
    [[nodiscard]] bool deleteRecord(char* handle, int& err);
    // cmlLastSeen = the installation's season on the competition's row.
    [[nodiscard]] bool updateLastSeen(char* handle, int& err);
    // Logs the competition at its revision (Algorithms of the log): an existing row at that
    // revision or later only gets its last-seen season (1031, true); one at a lower revision
    // is raised and keeps its owner; else a new row with the owner rink given.
    [[nodiscard]] bool addCompetitionToLog(char* handle, char* ownerIcerink, bool informIcerink, int& err);
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyCompetitionLogResultSet(TovoResultSet* set);
    // The rows last seen in the installation's season (ID, revision, last seen) as one table
    // section of a data file.
    [[nodiscard]] bool writeToFile(void* container, int& err);
    // The log section of a data file from sender, loaded into the temporary database, taken
    // over: on the central database the inform marks it acknowledges are cleared (result
    // false, an error stays in err); on an ice rink its rows replace the live ones and every
    // local competition logged at its revision or a later one is closed, as one unit.
    [[nodiscard]] bool duplicateFromTemp(const TovoInstanceInfoStruct* sender, int& err);
    // Central database only (else 21): clears the inform mark of every row of the
    // temporary log whose competition belongs to the sender's rink (an empty or
    // non-numeric rink clears nothing).
    [[nodiscard]] bool resetInformIcerinkFromTemp(const char* senderIcerink, int& err);

    TovoSessionControl* owner;                  // reaches the other members and the installation record
    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;            // attached with the session

private:
    int season() const;
};
