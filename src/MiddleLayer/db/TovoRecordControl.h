#pragma once
// The sequences that every record control repeats, written once: the one-row checks of a
// select by key, a new record ID as handle, the hand-over of a fresh one-row list, the row's
// handle by the key column, handing back a list with the control's "Bad call" line, a table
// section of a data file, the take-over of a whole table from the temporary import database,
// and the merge by sync age. A control supplies only its own parts: its list set (through its
// query factory), its where, its record type and its create. The record table
// (db/TovoRecordTable.h) puts them together for a control that has a field map.
//
// Take-overs and merges delete or replace live rows; they run in one transaction on the live
// session (db/TovoTransaction.h), so a failure part-way leaves the live table as it was.
#include "db/TovoTableManager.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class TovoBaseResultSet;
class TovoClientSession;
class TovoResultSet;

// Error code of writeToFile when the data file cannot be written.
constexpr int TOVO_ERR_FILE = 14;

// The row a create has just inserted is not found exactly once when read back.
constexpr int TOVO_ERR_NOT_STORED = 11;

// Room for a display line of the simple master-data controls (getListInfo, getListInfoHandle
// and the line look-ups by handle): every line they make fits, longer texts are cut there.
constexpr int TOVO_MASTERDATA_LINE_SIZE = 80;

// ---- the steps of the record operations ----

// After a select by key: a refused select keeps its error; no row gives notFound, more than
// one row notUnique. True on error.
[[nodiscard]] bool checkOneRow(TovoResultSet* set, int notFound, int notUnique, int& err);

// The display line of a code and a name into line (TOVO_MASTERDATA_LINE_SIZE bytes): the
// code, one blank, further blanks until the text is width characters long, then infix, then
// the name written from character position 5 on, over whatever stood there. With width 3 and
// infix "- " codes of up to two characters put the name in the sixth column.
void codeNameLine(char* line, const std::string& code, size_t width, const char* infix,
                  const std::string& name);

// One more than the highest value of the integer column among the rows (numbers below 1 do
// not count, so an empty list gives 1).
int nextNumber(TovoResultSet* set, int fieldCode);

// The end of every getList: the list into *set (freed when set is null) and its rows into
// count; true when err is not 0. err is read after the list is made, so the call that makes
// the list may stand in the arguments.
[[nodiscard]] bool handOutList(TovoResultSet* list, TovoResultSet** set, int& count, const int& err);

// A new record ID from the kernel as decimal text into handle (TOVO_HANDLE_SIZE bytes). True
// with err 5 when the kernel gives none; handle is then untouched.
[[nodiscard]] bool newRecordHandle(TovoClientSession* session, char* handle, int& err);

// The end of a create that relists: the one-row list of the new record takes the place of
// the list the caller held, which goes back through the control's destroy (a null set pointer
// takes nothing and the list is freed). When the relisting failed, the control's "Bad storage"
// line is logged. True when it failed.
[[nodiscard]] bool handOverFreshList(TovoResultSet** set, TovoResultSet* fresh, bool failed,
                       const std::function<void(TovoResultSet*)>& destroy, const char* badStorage);

// getHandle: err 0; the key column's text of the row into handle (TOVO_HANDLE_SIZE bytes; may
// be null); a set of another kind than kind (or none) gives err 6 and true, handle untouched.
[[nodiscard]] bool recordGetHandle(int kind, int keyField, TovoResultSet* set, char* handle, int row, int& err);
// The same with the kind and key column of the control's table manager.
[[nodiscard]] bool recordGetHandle(TovoTableManager* manager, TovoResultSet* set, char* handle, int row,
                     int& err);

// getHandleAndInfoFromId of a control whose rows have no identifier besides their handle:
// line cleared, id taken as the handle (TOVO_HANDLE_SIZE bytes), true; err untouched.
[[nodiscard]] bool recordNoLookUpById(char* line, char* handle, const char* id, int format, int& err);

// The control's destroy operation: deletes the set when its kind code is the control's and
// returns true. A set of another kind is left alone; while a session is attached (session not
// null) the control's "Bad call" line is logged. A null set does nothing.
bool recordDestroySet(TovoResultSet* set, int kind, TovoClientSession* session,
                      const char* badCallLine);

// writeToFile: err 0; select(&err) gives the rows that belong in the data file (all columns,
// the control's where, through its query factory); they are dumped as one table section under
// tableId (extra: the further words of the tag line, or null) and the set is destroyed.
// A refused select writes no section and gives true with err 5 (the receiver so never takes
// an empty table for the real one); a failed write gives true with err 14.
[[nodiscard]] bool recordWriteToFile(void* file, int tableId, const char* extra, int& err,
                       const std::function<TovoResultSet*(int& err)>& select);

// Runs steps in one transaction on the session: committed when steps returns false, rolled
// back when it returns true or throws. True on failure (err from the steps, else 5).
[[nodiscard]] bool recordRunInTransaction(TovoClientSession* session, int& err,
                            const std::function<bool(int& err)>& steps);

// mergeWithTemp for a table with sync columns, in one transaction: the manager marks the
// imported rows that lose against the live ones (markOlderTempRows with orEqual), then copy
// takes the rows over (sqlCopyFromTemp or sqlCopyJoinedFromTemp with the control's own
// conditions). err 0 first; true on failure, the live table then as it was.
[[nodiscard]] bool recordMergeWithTemp(TovoTableManager* manager, bool orEqual, int& err,
                         const std::function<bool(int& err)>& copy);
// The same with the common copy: every temporary row that meets where (sqlCopyFromTemp).
[[nodiscard]] bool recordMergeWithTemp(TovoTableManager* manager, bool orEqual, const char* where, int& err);

// ---- rows of another owner in a merge ----
// A rink's data file may write only the rink's own rows on the central database; who owns a
// row is told by its live copy there, never by the sender's copy. The rules stand in the
// rulebook of the import (files/TovoRinkRulebook.h), which refuses rows through these.

// The imported rows of one kind that the sender may not write.
struct TovoRefusal {
    const char* what = "";   // the kind of row in the log lines ("person")
    int labelField = -1;     // the column shown beside the key (a reference number, a name)
    const char* why = "";    // the reason in the log lines
    std::string refused;  // the condition over merg, prim and the joins
    std::string joins;    // further " LEFT JOIN ..." after the live twin ("" for none)
    // The rows are held here already in the form this database gave them (a merged person's
    // row): nothing of the file is lost, and the lines say so instead of telling a refusal.
    bool held = false;
    // A test of the library's own over the rows the condition finds (a checksum), when given:
    // only the rows it answers true for are refused. It reads the columns listed (of merg).
    std::vector<int> tested;
    std::function<bool(TovoResultSet* rows, int row)> refusedRow;
};

// The sending rink's record ID in decimal, "" when the sender names none (a sender without a
// rink owns no row).
std::string recordSenderRink(const TovoInstanceInfoStruct* sender);
// The live table of tableId, qualified with the session's database ("`db`.tblpersons").
std::string recordLiveTable(TovoClientSession* session, int tableId);
// The same table of the session's temporary import database ("`db_tmp`.tblpersons"): the one
// name of a table of the temporary database.
std::string recordTempTable(TovoClientSession* session, int tableId);

// The imported rows of the temporary table (merg, its live twin LEFT JOINed as prim, then the
// joins, read in that order) that meet where, each once and in key order: merg's key, then the
// columns of merg given. Never null; a refused select gives an empty set and err 5.
[[nodiscard]] TovoBaseResultSet* recordSelectTempRows(TovoClientSession* session, int tableId,
                                                      const std::vector<int>& columns, const std::string& joins,
                                                      const std::string& where, int& err);

// A line of an import into the library log and, when one is given, the import log.
void recordNote(FILE* importLog, const std::string& line);

// The rows of the temporary table by their keys marked -1 (the generation field given), so that
// the copy that follows leaves them out. The keys are the texts the server gave of the rows'
// key column: a key is marked as the table holds it, also one that is no record ID (above
// 2^63 - 1, which a signed reading would take for another). True on failure (err 5).
[[nodiscard]] bool recordMarkTempRowsLeftOut(TovoClientSession* session, int tableId, int syncGenerationField,
                                             int keyField, const std::vector<std::string>& keys, int& err);

// The line of one refused row: "Not taken over from ice rink <sender>: <what> <key> (<label>),
// <why>", into the library log and, when one is given, the import log (escaped there).
void recordLogRefusal(const std::string& sender, const std::string& what, const std::string& key,
                      const std::string& label, const std::string& why, FILE* importLog);

// Every row of the temporary table (merg, its live twin LEFT JOINed as prim, then the
// refusal's joins, read in that order) that is not marked -1 and meets the refusal's condition
// is logged with one line naming the sender (the sending rink's handle), in the library log and,
// when one is given, in the import log; they are then marked -1 by their keys, so that the copy
// that follows leaves them out, and the import log gets their number. Rows held here already
// are logged as "<what> <key> (<label>) of ice rink <sender> <why>", without a number. Nothing
// refused: nothing logged. True on failure (err 5).
[[nodiscard]] bool recordRefuseTempRows(TovoTableManager* manager, const TovoRefusal& refusal, const std::string& sender,
                          FILE* importLog, int& err);


// The parts of a take-over (duplicateFromTemp) that differ between controls.
struct TovoTakeOverParts {
    // The rows of the temporary table, listed by the twin bound to the temporary session
    // (getList mode 0). The set comes back in *set (also on failure); true on failure.
    std::function<bool(TovoResultSet** set, int& err)> listTemporary;
    // Deletes every row of the live table (the control's delete-all query factory on the live
    // session). True on failure.
    std::function<bool(int& err)> deleteAllLive;
    // Reads row `row` of the list through the twin (handle and record) and stores the record in
    // the live table under the same handle. True on failure, readFailed telling which step.
    std::function<bool(TovoResultSet* set, int row, int& err, bool& readFailed)> copyRow;
    // After the last row: stores what copyRow gathered (may be empty). True on failure, which
    // counts as a failed store.
    std::function<bool(int& err)> finish;
    // The control's "Bad duplicate" lines; createFailedLine null: readFailedLine for both.
    const char* readFailedLine = nullptr;
    const char* createFailedLine = nullptr;
};

// duplicateFromTemp: err 0; lists the temporary table (a failure, or an error left by the
// refused query, ends with true and leaves the live table as it was), then, in one transaction
// on liveSession, deletes every live row and copies every listed row. A row that cannot be read
// or stored logs the control's "Bad duplicate" line, undoes the whole take-over and gives true.
// The list is destroyed in every case.
[[nodiscard]] bool recordTakeOverFromTemp(TovoClientSession* liveSession, const TovoTakeOverParts& parts,
                            int& err);

// The take-over of a control with typed records and the shared verbs getList (mode 0),
// getHandle, getRecordFromHandle (record, handle, spare, err) and createNewRecordFromHandle
// (handle, record, spare, err). The control makes its twin of the same class and binds it to
// the temporary session (session, configuration, its manager's setSession) before, and deletes
// it after. deleteAll is its delete-all query factory (deleteAllAreas and its kin).
template <class Record, class Control>
[[nodiscard]] bool recordDuplicateFromTemp(Control& live, Control& twin, TovoClientSession* liveSession,
                             bool (*deleteAll)(TovoClientSession*, int&),
                             const char* badDuplicateLine, int& err,
                             const char* badCreateLine = nullptr)
{
    TovoTakeOverParts parts;
    parts.listTemporary = [&twin](TovoResultSet** set, int& e) {
        int count = 0;
        char noFilter1[1] = "", noFilter2[1] = "";
        return twin.getList(set, count, 0, e, noFilter1, noFilter2);
    };
    parts.deleteAllLive = [liveSession, deleteAll](int& e) { return deleteAll(liveSession, e); };
    parts.copyRow = [&live, &twin](TovoResultSet* set, int row, int& e, bool& readFailed) {
        char handle[TOVO_HANDLE_SIZE] = {};
        Record record{};
        readFailed = true;
        if (twin.getHandle(set, handle, row, e) || twin.getRecordFromHandle(&record, handle, 0, e))
            return true;
        readFailed = false;
        return live.createNewRecordFromHandle(handle, &record, 0, e);
    };
    parts.readFailedLine = badDuplicateLine;
    parts.createFailedLine = badCreateLine;
    return recordTakeOverFromTemp(liveSession, parts, err);
}
