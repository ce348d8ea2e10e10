#pragma once
// The per-table helper that every record control owns: it knows the table's key column, the
// kind code of the control's list set and the table's synchronisation columns, and does for
// the table what is the same in every control: finding a handle in a list, ID-list codes,
// inserting and updating with the synchronisation columns kept up to date, stamping and
// reading sync generations, and the SQL pieces of a merge from the temporary database.
//
// Sync age grows with every change of a row (+1000 on the central database, +10 on an ice
// rink, +1 elsewhere; a new row starts at 0). Sync generation 0 means "changed here and not
// yet numbered"; every insert and update through the manager sets it to 0. During a merge
// -1 marks an imported row that must not be taken over.
#include "db/TovoInstanceInfo.h"
#include "db/TovoRecordText.h"

#include <cstddef>

class TovoClientSession;
class TovoResultSet;

// Error code of every operation handed a result set of another kind.
constexpr int TOVO_ERR_FOREIGN_SET = 6;

// Room for the FROM text of a merge (buildMergeFrom, buildMergeFromJoin).
constexpr int TOVO_MERGE_FROM_SIZE = 4096;

class TovoTableManager {
public:
    // keyFieldCode: column 0 of the table; resultSetKind: the kind code of the control's list
    // set. The table has no sync columns until setSyncFields.
    TovoTableManager(int keyFieldCode, int resultSetKind);
    virtual ~TovoTableManager();
    TovoTableManager(const TovoTableManager&) = delete;
    TovoTableManager& operator=(const TovoTableManager&) = delete;

    // The table's sync-age and sync-generation columns (-1: none).
    void setSyncFields(int syncAgeFieldCode, int syncGenerationFieldCode);
    // Keeps the session (null at session stop) and takes the installation record of the
    // session's owning session control, else none.
    void setSession(TovoClientSession* session);
    // Hands the installation record over directly, for a manager whose session has no owning
    // session control (the temporary session of a take-over, tests). Not owned.
    void setInstanceInfo(TovoInstanceInfoStruct* info);

    // ---- virtual operations in slot order ----

    // Slot 0: the ID-list code of the key IDs of the flagged rows, in row order (an ID 0 is
    // written as "!"). size is the code buffer's size. True on error: 6 a set of another
    // kind, 1001 no room (the code holds the IDs before), 1002 a negative ID (left out).
    [[nodiscard]] virtual bool encodeSelIDs(TovoResultSet* set, bool* flags, char* code, int size, int& err);
    // Slot 1: the code of the non-zero IDs of an array, in order.
    [[nodiscard]] virtual bool encodeSelIDs(long long* ids, int count, char* code, int size, int& err);
    // Slot 2: clears every row's flag, then sets the flag of each row whose key ID occurs in
    // the code (read up to its zero byte, at most size bytes). True on error: 6 a set of
    // another kind, 1003 a malformed code (the numbers before it still count).
    [[nodiscard]] virtual bool decodeSelIDs(TovoResultSet* set, bool* flags, char* code, int size, int& err);
    // Slot 3: the numbers of the code into ids, count = how many; max is the number of IDs
    // the array holds: a code with more sets 1001 and keeps the first max. 1003 a malformed
    // code. True on error.
    [[nodiscard]] virtual bool decodeSelIDs(long long* ids, int& count, char* code, int max, int& err);
    // Slot 4: the first row whose key text equals handle exactly, -1 when none (err 0); a set
    // of another kind gives -1 and err 6.
    virtual int getIndexOfHandle(TovoResultSet* set, char* handle, int& err);
    // Slot 5: INSERT of the control's column and value lists (made with sqlAddInsertValue),
    // with sync age "0" and sync generation "0" appended when the table has them.
    [[nodiscard]] virtual bool insertRecord(char* columns, char* values, int& err);
    // Slot 6: UPDATE of the table with the assignments and the where, with the sync-age
    // increment and sync generation "0" appended when the table has them.
    [[nodiscard]] virtual bool updateRecords(char* assignments, char* where, int& err);
    // Slot 7: slot 6 with the where key = handle.
    [[nodiscard]] virtual bool updateRecordByHandle(char* handle, char* assignments, int& err);
    // Slot 8: gives every row with sync generation 0 the generation n; sync ages unchanged.
    // A table without sync columns has nothing to stamp (false).
    [[nodiscard]] virtual bool setNextSyncGeneration(int generation, int& err);
    // Slot 9: the highest sync generation of the table (0 for an empty table), err 0; -1 and
    // err 5 when the query does not give exactly one row.
    virtual int getMaxGeneration(int& err);
    // Slot 10: "tmp.table AS merg STRAIGHT_JOIN db.table as prim ON merg.key = prim.key " (an
    // inner join that the imported rows drive) into text (textSize bytes; the empty text when
    // it does not fit).
    virtual void buildMergeFrom(char* text, size_t textSize);
    // Slot 11: slot 10, then " LEFT JOIN db.other ON merg.tempColumn = otherColumn ".
    virtual void buildMergeFromJoin(char* text, size_t textSize, int tempFieldCode,
                                    int otherFieldCode);
    // Slot 12: marks with sync generation -1 every imported row whose live twin has a higher
    // sync age (orEqual: a higher or the same); on an ice-rink database only live twins with
    // generation 0 protect themselves. One UPDATE; true on failure.
    [[nodiscard]] virtual bool markOlderTempRows(int& err, bool orEqual);
    // Slot 12 for the imported rows alone that where holds for, with the other table of slot 11
    // joined (merg.tempColumn = otherColumn) for it to ask.
    [[nodiscard]] bool markOlderTempRows(int& err, bool orEqual, int tempFieldCode, int otherFieldCode,
                                         const char* where);

    // Array forms of slots 10 and 11.
    template <size_t N> void buildMergeFrom(char (&text)[N]) { buildMergeFrom(text, N); }
    template <size_t N> void buildMergeFromJoin(char (&text)[N], int tempFieldCode, int otherFieldCode)
    { buildMergeFromJoin(text, N, tempFieldCode, otherFieldCode); }

    // The table has sync-age and sync-generation columns.
    bool hasSyncFields() const { return syncAgeField >= 0 && syncGenerationField >= 0; }

    // ---- fields, in order ----
    TovoClientSession* session = nullptr;            // not owned; null while no session is open
    TovoInstanceInfoStruct* instanceInfo = nullptr;  // the owner's installation record, or null
    int keyField;                                    // column 0 of the table
    int tableId;                                     // the key field code without column bits
    int resultSetKind;                               // kind code of the control's list set
    int syncAgeField = -1;                           // -1: none
    int syncGenerationField = -1;                    // -1: none

private:
    // The database role for the merge rule: the installation record's, else the kernel's.
    int databaseRole();
    // The UPDATE of slot 12 over from, where also asking extraWhere when given.
    [[nodiscard]] bool markOlder(int& err, bool orEqual, const char* from, const char* extraWhere);
};
