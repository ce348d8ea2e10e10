#pragma once
// The competitions and competition templates (tbllbcompetitions): one row per competition
// with its code, name, type, ice rink, start, report texts and options, draw settings,
// points-table choice, template flag, revision and closing state (cmpDone 0 open, 1 scheduled
// for closing, 2 closed). Distances, groups, competitors, heats and points tables belong to a
// competition by its record ID; deleting a competition deletes its distances, groups,
// competitors and heats with it, as one unit.
#include "competition/TovoCompReportOptions.h"
#include "competition/TovoDrawSettings.h"
#include "competition/TovoOverwriteModes.h"
#include "db/TovoListSets.h"
#include "db/TovoSessionGeneralInterface.h"
#include "db/TovoTableManager.h"

#include <cstdio>
#include <functional>
#include <memory>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;

// A competition as it crosses the library boundary (texts zero-ended). The record carries no
// ID: the handle travels beside it. Where it passes as void* its tag is
// TOVO_RECORD_TAG_COMPETITION.
struct CompetitionDataRec {
    int cmpRevision;
    char cmpCompetitionCode[11];
    char cmpCompetitionName[51];
    int cmpCompetitionType;
    int cmpStartDate;                             // day number
    int cmpStartTime;                             // minutes after midnight
    char cmpIcerinkID[TOVO_HANDLE_SIZE];          // handle; a stored 0 reads as ""
    char cmpPageHeader[51];
    char cmpPageFooter[51];
    char cmpReportSplitlevel[TOVO_SPLIT_LEVEL_SIZE];
    char cmpReportOptions[TOVO_REPORT_OPTIONS_SIZE];
    int cmpReferenceDistance;
    int cmpPairColorScheme;
    int cmpQVPointKind;
    char cmpQVPointsSchemeID[TOVO_HANDLE_SIZE];   // the points table's ID as text; unset reads "0"
    char cmpQVPointSplitLevel[TOVO_SPLIT_LEVEL_SIZE];
    signed char cmpDone;                          // 0 open, 1 scheduled for closing, 2 closed
    char cmpDrawSettings[TOVO_DRAW_SETTINGS_SIZE];
    int cmpDrawClusterSize;
    bool cmpIsTemplate;
    int cmpTemplateSet;
};

// The record with what the desktop's status page shows beside it.
struct ExtCompDataRec : CompetitionDataRec {
    int numberOfDistances;
    int numberOfGroups;
    int numberOfCompetitors;
    char icerinkName[41];
};

// Error codes of the competition control.
constexpr int TOVO_ERR_COMPETITION_NOT_FOUND = 1029;
constexpr int TOVO_ERR_COMPETITION_NOT_UNIQUE = 1030;
constexpr int TOVO_ERR_COMPETITION_TAG = 3001;
// An imported competition may not replace the one with its ID.
constexpr int TOVO_ERR_COMPETITION_NOT_REPLACED = 20;
// A rink's file names a competition of another rink at the central database: it is left as
// it is (the rest of the file still imports).
constexpr int TOVO_ERR_COMPETITION_NOT_SENDERS = 1065;
// A rink's file brings a competition under the ID of one that the central database has closed and
// logged at its revision, but with another code, name, day or rink: refused (what it brings would
// be lost), the one here stays.
constexpr int TOVO_ERR_COMPETITION_ID_TAKEN = 1067;
// A competition that is scheduled for closing or closed does not become a template: as a
// template it would leave the competitions that travel to the central office and that the
// pages list, and its closing would never reach the season results.
constexpr int TOVO_ERR_COMPETITION_NOT_OPEN = 1076;

// How an imported competition meets one with the same ID (duplicateFromTemp).
enum DUPLICATE_FROM_TEMP_MODES {
    DUPLICATE_ICERINK_TO_CENTRAL = 0,   // the central database takes an ice rink's archive
    DUPLICATE_TO_ICERINK = 1,           // an ice rink takes the central database's archive
    DUPLICATE_IMPORT = 2                // a competition file imported by hand
};

// Room for a competition's display line (getListInfo, getListInfoFromHandle) and for the
// text of getDescription; longer texts are cut there.
constexpr int TOVO_COMPETITION_LINE_SIZE = 128;
// Room for a starter's or a referee's name (getTopStarter, getTopReferee).
constexpr int TOVO_OFFICIAL_NAME_SIZE = 41;

// What getEntityCount counts of a competition.
enum TOVO_ENTITY_COUNT_KINDS {
    ENTITY_DISTANCES = 0,
    ENTITY_GROUPS = 1,
    ENTITY_COMPETITORS = 2,
    ENTITY_HEATS = 3,
    ENTITY_TIMED_HEATS = 4   // heats with a time (crtTimeProfile above 0)
};

class TovoCompetitionSessionControl : public TovoSessionGeneralInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoCompetitionListSet::KIND;

    explicit TovoCompetitionSessionControl(TovoSessionControl* owner);
    ~TovoCompetitionSessionControl() override;

    // ---- virtual operations in slot order ----
    // Slot 0: the competitions of the list mode (0 all but templates, 1 all, 2 templates, 3
    // open, 4 not closed, 5 closed; any other as 0) with the rink code, ordered by state,
    // start date (latest first), rink code and code (descending). sel1 and sel2 are not read.
    // A refused query leaves err 5 and an empty set; always false.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int listMode, int& err, char* sel1,
                 char* sel2) override;
    // Slot 1: the display line of the row (getInfo) into line (TOVO_COMPETITION_LINE_SIZE
    // bytes); err 6 for a set of another kind. width is not read.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int width, int& err) override;
    // Slot 2: the record of the row (from the set itself); 3001 for another tag.
    [[nodiscard]] bool getRecord(TovoResultSet* set, void* record, int tag, int row, int spare, int& err) override;
    // Slot 3: the display line of the competition of the handle, without the revision part.
    // 1029 none, 1030 several.
    [[nodiscard]] bool getListInfoFromHandle(char* line, char* handle, int width, int& err) override;
    // Slot 4: looks nothing up: err 0, the first two texts emptied, true.
    [[nodiscard]] bool getHandleAndInfoFromId(char* line, char* handle, char* id, int format, int& err) override;
    // Slot 5: the typed getRecordFromHandle; 3001 for another tag.
    [[nodiscard]] bool getRecordFromHandle(void* record, int tag, char* handle, int spare, int& err) override;
    // Slot 6: err 0; 3001 for another tag (set untouched); else *set null and outA, outB 0
    // (the caller refreshes its list itself) and slot 19.
    [[nodiscard]] bool createNewRecord(TovoResultSet** set, void* record, int tag, char* handle, int& outA,
                         int& outB, int spareA, int spareB, int& err) override;
    // The base slot 7 by a row of a list: the row's handle, then the handle form.
    [[nodiscard]] bool modifyRecord(TovoResultSet* set, void* record, int tag, int row, int spare, int& err) override;
    // Slot 7 as the desktop calls it: by the competition's handle. 3001 for another tag.
    [[nodiscard]] virtual bool modifyRecord(char* handle, void* record, int tag, int spareA, int spareB, int& err);
    // Slot 8: the competition of row `row` of *set deleted with its dependants (deleteRecord
    // by handle); the set is not refreshed. out 0.
    [[nodiscard]] bool deleteRecord(TovoResultSet** set, int row, int& out, int spare, int& err) override;
    // Slot 9: slot 18 without a template; another tag does nothing.
    void initNewDataRec(void* record, int tag) override;
    // Slots 10-13: the letter codes of the report options and draw settings; they cannot fail
    // (false, err untouched).
    [[nodiscard]] virtual bool encodeReportOptions(CompetitionDataRec* record, TovoCompReportOptions* options, int& err);
    [[nodiscard]] virtual bool decodeReportOptions(TovoCompReportOptions* options, CompetitionDataRec* record, int& err);
    [[nodiscard]] virtual bool encodeDrawSettings(CompetitionDataRec* record, TovoDrawSettings* settings, int& err);
    [[nodiscard]] virtual bool decodeDrawSettings(TovoDrawSettings* settings, CompetitionDataRec* record, int& err);
    // Slot 14: the record, its rink's name ("" when it has none) and its numbers of
    // distances, groups and competitors. True on failure (the read's error, or 5 of a count).
    [[nodiscard]] virtual bool getExtRecFromHandle(ExtCompDataRec* record, char* handle, int spare, int& err);
    // Slot 15: the row's cmpID; err 6 for a set of another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    // Slot 16: "code (name)" into text (TOVO_COMPETITION_LINE_SIZE bytes); 1029 none.
    [[nodiscard]] virtual bool getDescription(char* text, char* handle, int& err);
    // Slot 17: the template flag turned over and stored; nothing else changes. A competition
    // that is not open is not made a template (1076, unchanged); a template turns back at any
    // time.
    [[nodiscard]] virtual bool flipTemplate(char* handle, int& err);
    // Slot 18: a new competition's defaults, from the template when given (Algorithms).
    virtual void initNewDataRec(CompetitionDataRec* record, char* templateHandle);
    // Slot 19: a new record ID, the insert, then the row read back into handle (11 and the
    // "Bad storage" line when it is not there).
    [[nodiscard]] virtual bool createNewRecord(char* handle, CompetitionDataRec* record, int spare, int& err);
    // Slot 20: the two records differ in what the competition page edits (draw settings,
    // cluster size, revision and template flag are not compared).
    virtual bool isDataRecChanged(CompetitionDataRec* a, CompetitionDataRec* b);
    // Slot 21: a new competition copied from source (in practice a template) with its
    // distances, groups, competitors and the points tables of the competition that handle
    // names on entry; heats are not copied. record (may be null) is the new competition's
    // record, else the defaults of a new competition from the template. On return handle holds
    // the new competition and pointsTable (TOVO_HANDLE_SIZE bytes, may be null) the copy of the
    // chosen points table ("" when none was chosen or it is not among the copies). A failed
    // distance copy stops the rest; the later copies are all tried, err the first failure.
    [[nodiscard]] virtual bool duplicate(char* handle, int& err, char* source, char* pointsTable, CompetitionDataRec* record);
    // Slot 22: the rows of the kind (TOVO_ENTITY_COUNT_KINDS) belonging to the competition;
    // another kind 0. A refused count gives 0 and err 5.
    virtual int getEntityCount(char* handle, int kind, int& err);
    // Slot 23: a competition or template has the code.
    [[nodiscard]] virtual bool codeExists(char* code, int& err);
    // Slots 24, 25: the starter (referee) named on most of the competition's distances into
    // name (TOVO_OFFICIAL_NAME_SIZE bytes), "" when none.
    [[nodiscard]] virtual bool getTopStarter(char* name, char* handle, int& err);
    [[nodiscard]] virtual bool getTopReferee(char* name, char* handle, int& err);
    // Slot 26: the code (11 bytes); 1029 none (code "").
    [[nodiscard]] virtual bool getCode(char* code, char* handle, int& err);
    // Slot 27: the type; 1029 none (type 0).
    [[nodiscard]] virtual bool getType(int* type, char* handle, int& err);
    // Slot 28: the close of the installation's role: on the central database closed with its
    // season times and logged (owner ice rink null, empty or "0": the desktop's close; else the
    // rink whose archive was imported); on an ice rink scheduled for the central close (home
    // country) or closed. Each step is checked and the close is one unit: a failure leaves
    // state, season times and log as they were. 1031 on the central database for a competition
    // already closed or logged at its revision (then marked closed, the log's last-seen season
    // updated). An ice rink refuses (true, err 0) a competition that is not open, a database of
    // neither role every competition.
    [[nodiscard]] virtual bool closeCompetition(char* handle, char* ownerIcerink, int& err);
    // Slot 29: a competition scheduled for closing open again (revision and season times
    // stay); another state is refused (true, err 0).
    [[nodiscard]] virtual bool unScheduleCompetition(char* handle, int& err);
    // Slot 30: a closed competition open again at the next revision; on the central database
    // every node's generation is reset and the competition's log row and season times go.
    // Another state is refused (true, err 0).
    [[nodiscard]] virtual bool unCloseCompetition(char* handle, int& err);
    // Slot 31: the first row with the handle, -1 when none; -1 and 6 for a set of another kind.
    int getIndexOfHandle(TovoResultSet* set, char* handle, int& err);
    // Slot 32: deletes every competition but the templates, with their distances, groups,
    // competitors and heats, as one unit. True on failure (nothing deleted then).
    [[nodiscard]] virtual bool wipeAllCompetitions(int& err);
    // Slot 33: the competition can be read and is open.
    [[nodiscard]] virtual bool isOpen(char* handle, int& err);

    // ---- not virtual ----
    // The display line of the row into line (TOVO_COMPETITION_LINE_SIZE bytes).
    void getInfo(TovoResultSet* set, char* line, int row, int width);
    // Every field of the record from the row.
    void getRecordData(TovoResultSet* set, CompetitionDataRec* record, int row, int spare, int& err);
    // The record of the row from the set itself; true (err untouched) for a row outside it.
    [[nodiscard]] bool getRecord(TovoResultSet* set, CompetitionDataRec* record, int row, int spare, int& err);
    // Every column of the competition of the handle: 1029 none, 1030 several; the record is
    // untouched on error.
    [[nodiscard]] bool getRecordFromHandle(char* handle, CompetitionDataRec* record, int spare, int& err);
    // The cmpID of the row with the ID into handle; 11 (handle "") unless exactly one.
    [[nodiscard]] bool getList1pk(char* handle, long long id, int& err);
    // The insert under the handle (imports store a competition under its own ID).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, CompetitionDataRec* record, int spare, int& err);
    // Every column of the record but the key onto the competition of the row or the handle.
    [[nodiscard]] bool modifyRecord(TovoResultSet* set, CompetitionDataRec* record, int row, int spare, int& err);
    [[nodiscard]] bool modifyRecord(char* handle, CompetitionDataRec* record, int spare, int& err);
    // Deletes the competition with its distances, groups, competitors and heats in one
    // transaction: the first failure undoes it all and is returned. Its points tables, its
    // log row and its season times stay.
    [[nodiscard]] bool deleteRecord(char* handle, int& err);
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyCompetitionResultSet(TovoResultSet* set);

    // ---- competitions between installations ----
    // Competition blocks into an open data file (a TovoLineWriter): the one competition of the
    // handle, or without one (null or empty) the archived-competitions block of a transfer file
    // (its tag line, then the scheduled competitions of the season and the season before on an
    // ice rink, the closed
    // ones the log tells targetIcerink of on the central database). Each block holds the
    // competition row, its distances, groups, competitors, heats, points tables and provisional
    // persons. True when no competition was selected (the tag line stays) and when any line or
    // section could not be written (err 14 or the section's code): an incomplete archive never
    // counts as written.
    [[nodiscard]] bool writeToFile(void* container, int& err, char* competition, char* targetIcerink);
    // The competition of the handle read from the temporary import database.
    [[nodiscard]] bool getRecordFromTemp(char* handle, TovoClientSession* tempSession, CompetitionDataRec* record, int& err);
    // An imported competition taken over under its own ID, by the mode's revision rules and the
    // overwrite mode; record receives the imported competition. A refusal gives 20 (1031 in
    // mode DUPLICATE_ICERINK_TO_CENTRAL for a competition already logged at its revision), with
    // its line in report (may be null). The replacement (the live competition deleted, the
    // imported one with its distances, groups, competitors, heats, points tables and
    // provisional persons stored) is one unit: a failure leaves the live database as it was.
    // sender: the installation that wrote the file. In mode DUPLICATE_ICERINK_TO_CENTRAL a
    // competition in place is replaced only when it is the sending rink's own (its log row
    // names the sender as owner or, without a log row, its rink is the sender's); another is
    // left as it is with err 1065, logged. In that mode the
    // provisional persons are merged as the sending rink's, so that those which are not its
    // own on this database are left out, each with its line in report (without a sender the
    // block is refused, err 5); the other modes merge them as this installation's own.
    [[nodiscard]] bool duplicateFromTemp(char* handle, TovoClientSession* tempSession, DUPLICATE_FROM_TEMP_MODES mode,
                           COMPETITION_OVERWRITE_MODES overwrite, CompetitionDataRec& record, int& err,
                           FILE* report, TovoInstanceInfoStruct* sender);
    // An imported competition taken over under a new ID (into newHandle, TOVO_HANDLE_SIZE
    // bytes), open at revision 0, with its distances, groups, competitors and heats under new
    // IDs. Points tables are not taken over, so the new competition and its distances choose
    // none. A failed distance copy stops the rest; the later copies are all tried, err the
    // first failure.
    [[nodiscard]] bool createFromTemp(char* handle, TovoClientSession* tempSession, char* newHandle, int& err);
    // On an ice-rink database whose own country is the home country: the competitions of its
    // own rink that it closed itself (its closing then went by another home country) and the
    // central office has not logged, of this season and the one before and no templates, are
    // scheduled for their closing at the central office as closeCompetition schedules them now
    // (their season times those of the provisional skaters), so that they are sent. Each is one
    // unit; count gets how many were. True when one failed (err; the others are still tried).
    [[nodiscard]] bool scheduleClosedHere(int& count, int& err);

    TovoSessionControl* owner;                  // reaches the other members and the installation record
    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;            // attached with the session
    std::unique_ptr<TovoTableManager> tableManager; // owned; key cmpID

private:
    // The rows of source, read through from, copied into target under new IDs: the distances
    // (adapted to the target's stored record adaptTo as the distance copy takes it, taken as
    // they are when null; a failure stops here), then between, the groups, the competitors
    // (refresh: anew from their persons) and, with heats, the heats. Each copy after the
    // distances is tried; err the first failure.
    [[nodiscard]] bool copyRowsToNewIDs(char* source, TovoClientSession* from, char* target,
                          const CompetitionDataRec* adaptTo, bool refresh, bool heats, int& err,
                          const std::function<bool(int& err)>& between);
    // The rows a copy of the competition makes (its distances, points tables, groups and
    // competitors), counted in one statement; 0 when the count is refused.
    int rowsToCopy(const char* competition);
    // duplicate's work inside its unit: the new competition (its handle into handle), then its
    // distances, points tables (the record's choice translated, the record stored again),
    // groups and competitors.
    [[nodiscard]] bool copyOf(char* handle, char* source, char* pointsSource, char* pointsTable, CompetitionDataRec& copy,
                CompetitionDataRec* record, int& err);
    [[nodiscard]] bool topOfficial(char* name, char* handle, int mode, int field, int& err);
    // Whether the competition in place is the sending rink's own, told by the central log.
    [[nodiscard]] bool ownedBySender(char* handle, const CompetitionDataRec& existing, const TovoInstanceInfoStruct& sender,
                       bool& own, int& err);
};
