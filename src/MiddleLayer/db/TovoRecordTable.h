#pragma once
// What a record control knows of its table, as one constant per entity: the table, its key
// and deleted flag, the field map of its record, its list modes, its list set and query
// factory, its error codes and its log lines. On it stand the operations that are the same in
// every control: the list of a mode, the first key and the count of a list, the record by
// handle, insert, update and delete, the read-back of a new row, the table section of a data
// file and the take-over from the temporary database. A control keeps what is its own (its
// line formats, its look-ups by other columns, its caches) and calls these for the rest.
//
// The operations take the control's session and, where the table has one, its table manager
// (inserts and updates then go through it, so sync columns are kept); without a manager they
// go to the table through the SQL engine.
#include "db/TovoFieldMap.h"

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class TovoClientSession;
class TovoResultSet;
class TovoTableManager;

// One list mode: the rows whose column compares with a value (the caller's first selection
// text when value is null). A mode not in the table lists every row.
struct TovoListMode {
    int mode;
    int fieldCode;
    char op;             // SQL_OPERATORS
    const char* value;   // null: the caller's sel1
};

// The query factory of a table as the operations call it (tovoSelectOf<selectAreaListSet>).
using TovoSelectFactory = TovoResultSet* (*)(TovoClientSession* session, int& err, const int* columns,
                                             const char* where, const char* orderBy);
template <auto Factory>
[[nodiscard]] TovoResultSet* tovoSelectOf(TovoClientSession* session, int& err, const int* columns,
                            const char* where, const char* orderBy)
{
    return Factory(session, err, columns, where, orderBy);
}

// Stores a record under the handle it is given (a control's createNewRecordFromHandle).
using TovoStore = std::function<bool(char* handle, int& err)>;

// The list modes of a table (a constant array of TovoListMode).
struct TovoListModes {
    const TovoListMode* modes = nullptr;
    size_t count = 0;
    constexpr TovoListModes() = default;
    template <size_t N> constexpr TovoListModes(const TovoListMode (&list)[N]) : modes(list), count(N) {}
    // The mode's entry, or null.
    const TovoListMode* find(int mode) const;
};

struct TovoRecordTable;

// readRecords into records by key (emptied first); Rec is the record the table's field map
// fills.
template <class Rec>
[[nodiscard]] bool tovoReadRecords(const TovoRecordTable& table, TovoClientSession* session, const char* where,
                     std::unordered_map<std::string, Rec>& records, int& err);

// What a control gives beyond table, key, list set and field map may be left out.
struct TovoRecordTable {
    int tableId;
    int keyField;                    // -1: the rows have no key of their own
    int deletedField = -1;           // -1: a delete removes the row; else lists take only rows with "0"
    int parentField = -1;            // the row's parent (the competition of a distance), which
                                     // travels beside the record into insert; -1: none
    int listKind;                    // kind code of the control's list set
    TovoSelectFactory select;
    TovoFieldMap fields;
    TovoListModes listModes = {};
    const int* listOrder = nullptr;     // field codes ended by -1
    const int* listColumns = nullptr;   // ended by -1; null: the key and the read fields
    int notFound = 0;                   // no row for a handle
    int notUnique = 0;                  // several rows for a handle
    const char* badCall = nullptr;      // a foreign set handed back while a session is attached
    const char* badStorage = nullptr;   // a new row not found when read back
    const char* badDuplicate = nullptr; // a take-over that cannot read or store a row
    // A refused read-back of a new row is reported as 11 (not stored) rather than as the
    // engine's 5.
    bool refusedReadBackNotStored = false;
    // Called before every write that goes ahead and after a take-over: the control's caches
    // of the table are emptied there. May be null.
    void (*changed)() = nullptr;

    // ---- lists ----
    // The rows of the list mode (live rows only where the table has a deleted flag), ordered
    // by listOrder, into a new list set in *set (freed when set is null) and count. err 0
    // first; a refused query leaves 5 and an empty set. True when err is not 0.
    [[nodiscard]] bool list(TovoClientSession* session, TovoResultSet** set, int& count, int mode,
              const char* sel1, int& err) const;
    // The key of the first row of the list mode into handle (cleared first): the list's error,
    // or notFound for an empty list. True on error.
    [[nodiscard]] bool firstKey(TovoClientSession* session, int mode, const char* sel1, char* handle, int& err) const;
    // The rows of the list mode; a refused list gives 0 with err 5.
    int count(TovoClientSession* session, int mode, const char* sel1, int& err) const;
    // One more than the highest value of the integer column in list mode 0 into nr; -1 and
    // true when the list is refused.
    [[nodiscard]] bool nextFree(TovoClientSession* session, int fieldCode, int& nr, int& err) const;
    // The rows whose column equals the value (deleted ones included unless liveOnly), the
    // columns given (null: every column). err 0 first.
    [[nodiscard]] TovoResultSet* selectWhere(TovoClientSession* session, int fieldCode, const char* value,
                               const int* columns, int& err, bool liveOnly = false) const;
    // The row of the handle, every column: exactly one, else notFound or notUnique (a refused
    // select keeps 5). The set comes back in every case.
    [[nodiscard]] TovoResultSet* selectOne(TovoClientSession* session, const char* handle, int& err) const;
    // One column of the row of the handle (deleted rows included) into out (size bytes, may be
    // null), cleared first: the first row's value, notFound when there is none.
    [[nodiscard]] bool readColumn(TovoClientSession* session, const char* handle, int fieldCode, char* out,
                    size_t size, int& err) const;

    // ---- records ----
    // The row's key (err 6 for a set of another kind); handle may be null.
    [[nodiscard]] bool readKey(TovoResultSet* set, int row, char* handle, int& err) const;
    // err 0; true with err 6 for a set of another kind (or none).
    [[nodiscard]] bool foreignSet(TovoResultSet* set, int& err) const;
    // The start of every display line: foreignSet, with line cleared first (may be null).
    [[nodiscard]] bool foreignLine(TovoResultSet* set, char* line, int& err) const;
    // The record of the row whose column equals the value (deleted rows included): exactly
    // one row fills rec (may be null), else notFound or notUnique; rec is untouched on error.
    [[nodiscard]] bool readRecordWhere(TovoClientSession* session, int fieldCode, const char* value, void* rec,
                         int& err) const;
    // The same by the key.
    [[nodiscard]] bool readRecord(TovoClientSession* session, const char* handle, void* rec, int& err) const;
    // The record of every row the where selects (null: every row; deleted rows included), each
    // read as readRecord reads one and handed to each with the row's key: the work that looks
    // at many records reads them in one statement. err 0 first; a refused select gives 5 and
    // no record. True on error.
    [[nodiscard]] bool readRecords(TovoClientSession* session, const char* where, int& err,
                     const std::function<void(const std::string& key, const void* rec)>& each) const;
    // The row's key (readKey), then the record read anew by it.
    [[nodiscard]] bool readRecordOfRow(TovoClientSession* session, TovoResultSet* set, int row, void* rec,
                         int& err) const;
    // INSERT of the key = handle and every insert field; rec null gives 5. A table with a
    // parent column stores parent there, which must be a record ID (else 1004, logged, and
    // nothing is written).
    [[nodiscard]] bool insert(TovoClientSession* session, TovoTableManager* manager, const char* handle,
                const void* rec, int& err, const char* parent = nullptr) const;
    // insert of many rows at once, each key with its record, all under the one parent: the same
    // columns in multi-row INSERTs within the server's packet size (run it in a transaction).
    // True on failure; 11 when the server stored fewer rows than given.
    [[nodiscard]] bool insertRows(TovoClientSession* session, TovoTableManager* manager,
                    const std::vector<std::pair<std::string, const void*>>& rows, int& err,
                    const char* parent = nullptr) const;
    // The parent's text; true (1004, logged) when the table has a parent column and it is no
    // record ID.
    [[nodiscard]] bool parentOf(const char* parent, std::string& text, int& err) const;
    // update of many rows at once, each key with its record: one UPDATE joined to the rows'
    // values for as many rows as a statement takes (run it in a transaction). A table with sync
    // columns updates row by row, each change counted.
    [[nodiscard]] bool updateRows(TovoClientSession* session, TovoTableManager* manager,
                    const std::vector<std::pair<std::string, const void*>>& rows, int& err) const;
    // UPDATE of every update field on the row of the handle; rec null gives 5.
    [[nodiscard]] bool update(TovoClientSession* session, TovoTableManager* manager, const char* handle,
                const void* rec, int& err) const;
    // The row's key, then update.
    [[nodiscard]] bool updateRow(TovoClientSession* session, TovoTableManager* manager, TovoResultSet* set,
                   int row, const void* rec, int& err) const;
    // UPDATE of the assignments on the rows whose keys are the record IDs, a few hundred IDs a
    // statement (run it in a transaction where the rows change together). No IDs do nothing.
    [[nodiscard]] bool updateByIds(TovoClientSession* session, TovoTableManager* manager, const std::string& assignments,
                     const std::vector<long long>& ids, int& err) const;
    // The row's key, then the row marked deleted (deleted flag "1") or removed.
    [[nodiscard]] bool removeRow(TovoClientSession* session, TovoTableManager* manager, TovoResultSet* set,
                   int row, int& err) const;
    // The key column of the row of the handle into a new set: exactly one row, else 11 (a
    // refused select keeps 5 unless refusedReadBackNotStored).
    [[nodiscard]] TovoResultSet* readBack(TovoClientSession* session, const char* handle, int& err) const;
    // readBack, and the key read back into handle (may be null) when it is there.
    [[nodiscard]] bool readBackKey(TovoClientSession* session, const char* key, char* handle, int& err) const;
    // readBack into *set (freed when set is null). True on error.
    [[nodiscard]] bool readBackList(TovoClientSession* session, TovoResultSet** set, const char* key, int& err) const;
    // A new record ID into handle (TOVO_HANDLE_SIZE bytes, written before the insert), then
    // store (the control's createNewRecordFromHandle) under it, then the row read back into
    // handle; the "Bad storage" line when it is not there.
    [[nodiscard]] bool create(TovoClientSession* session, char* handle, int& err, const TovoStore& store) const;
    // The same for a create that hands the new row out as a one-row list in *set; the list
    // held there before goes back through destroy.
    [[nodiscard]] bool createAndList(TovoClientSession* session, TovoResultSet** set, int& err,
                       const TovoStore& store) const;
    // The same for a list that its owner reads again (a competition's rows): create, then
    // locate the new handle in the owner's fresh list (index); the "Bad storage" line and row
    // 0 when it is not there.
    [[nodiscard]] bool createAndLocate(TovoClientSession* session, int& index, int& err, const TovoStore& store,
                         const TovoStore& locate) const;
    // The control's destroy operation (recordDestroySet with the control's kind and line).
    void destroy(TovoResultSet* set, TovoClientSession* session) const;

    // ---- exchange ----
    // Every row, every column (or the columns given), as one table section of a data file.
    [[nodiscard]] bool writeToFile(TovoClientSession* session, void* file, int& err, const int* columns = nullptr) const;
    // duplicateFromTemp: the live rows of the table in the temporary database (deleted rows
    // left out) replace the live table, in one transaction on the live session. The rows are
    // listed once with the key and every field of the record, read through the field map and
    // stored with multi-row INSERTs that stay within the server's max_allowed_packet. A key the
    // imported table holds twice (notUnique) or a row that cannot be stored logs the "Bad
    // duplicate" line and undoes the whole take-over; a refused list touches nothing. True on
    // failure.
    [[nodiscard]] bool takeOver(TovoClientSession* liveSession, TovoClientSession* tempSession, int& err) const;

private:
    bool hasKey() const { return keyField >= 0; }
    // listColumns, or the key and the read fields (scratch holds them).
    const int* columnsOfList(int* scratch, size_t size) const;
    // UPDATE of the assignments on the row of the handle.
    [[nodiscard]] bool assignToRow(TovoClientSession* session, TovoTableManager* manager, const char* handle,
                     char* assignments, int& err) const;
};

template <class Rec>
[[nodiscard]] bool tovoReadRecords(const TovoRecordTable& table, TovoClientSession* session, const char* where,
                     std::unordered_map<std::string, Rec>& records, int& err)
{
    static_assert(std::is_trivially_copyable_v<Rec>, "records are plain fixed-size structures");
    records.clear();
    return table.readRecords(session, where, err, [&](const std::string& key, const void* rec) {
        std::memcpy(static_cast<void*>(&records[key]), rec, sizeof(Rec));
    });
}
