/*
 * Supplies the steps that table code shares: checking list sizes, handing out lists and handles,
 * dumping a table to a file, and bringing rows from a temporary database into the live one. Most
 * of the bool functions return true for failure and leave the reason in err; recordDestroySet is
 * different and returns true when it deleted the set. For an import, recordRefuseTempRows finds
 * unwanted rows through recordSelectTempRows and marks them through recordMarkTempRowsLeftOut.
 * recordMergeWithTemp and recordTakeOverFromTemp then change live data inside
 * recordRunInTransaction, so a failed step rolls back the earlier ones.
 */
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"

#include "db/SqlEngine.h"
#include "db/SqlStreamedSelect.h"
#include "db/TovoClientSession.h"
#include "db/TovoCondition.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoResultSet.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableEngines.h"
#include "db/TovoTransaction.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

bool checkOneRow(TovoResultSet* set, int notFound, int notUnique, int& err)
{
    // An error from the select wins: its list may be empty for that reason alone, and notFound
    // would hide the real cause.
    if (err != 0) return true;
    int rows = set ? set->getRowCount() : 0;
    if (rows == 0) err = notFound;
    else if (rows > 1) err = notUnique;
    return err != 0;
}

// Builds a list line with the name at a fixed column. With width 4 and no infix, code "AB" is
// padded to five characters before the name, while "ABCDEF" is cut to "ABCDE" and the name follows
// without a gap.
void codeNameLine(char* line, const std::string& code, size_t width, const char* infix,
                  const std::string& name)
{
    if (!line) return;
    std::string text = code;
    text += ' ';
    if (text.size() < width) text.append(width - text.size(), ' ');
    if (infix) text += infix;
    // The name always starts at position 5: a longer head is overwritten from there.
    constexpr size_t NAME_COLUMN = 5;
    if (text.size() < NAME_COLUMN) text.append(NAME_COLUMN - text.size(), ' ');
    text.resize(NAME_COLUMN);
    text += name;
    copyField(line, text.c_str(), TOVO_MASTERDATA_LINE_SIZE);
}

// Returns one more than the highest number in use, so gaps are not refilled: 1, 2 and 7 give 8. A
// null or empty set gives 1.
int nextNumber(TovoResultSet* set, int fieldCode)
{
    int highest = 0;
    int rows = set ? set->getRowCount() : 0;
    for (int row = 0; row < rows; ++row) highest = std::max(highest, set->getIntField(row, fieldCode));
    return highest + 1;
}

// Ownership of the list passes to the caller through set; without a set only the count is wanted
// and the list is deleted here. The list is handed out even when err reports a failure. As err is
// a reference, the body sees a value stored while the list argument was being evaluated.
bool handOutList(TovoResultSet* list, TovoResultSet** set, int& count, const int& err)
{
    count = list ? list->getRowCount() : 0;
    if (set) *set = list;
    else delete list;
    return err != 0;
}

bool newRecordHandle(TovoClientSession* session, char* handle, int& err)
{
    int64_t id = session ? getNewRecordID(session) : 0;
    // Zero stands for "no id", both for a missing session and for a failed request, so it never
    // becomes a handle.
    if (id == 0) {
        err = SQL_ERR_FAILED;
        return true;
    }
    if (handle) copyField(handle, numberText(id).c_str(), TOVO_HANDLE_SIZE);
    return false;
}

bool handOverFreshList(TovoResultSet** set, TovoResultSet* fresh, bool failed,
                       const std::function<void(TovoResultSet*)>& destroy, const char* badStorage)
{
    if (set) {
        // The caller's previous list is released before its pointer is overwritten, or it would
        // leak. If the caller already holds the fresh list, destroying it would leave *set
        // dangling.
        if (*set != fresh) destroy(*set);
        *set = fresh;
    } else {
        delete fresh;
    }
    // A failure does not stop the handover: the caller's pointer is already replaced, possibly by
    // null, and only the log line and return value tell of it.
    if (failed) logPrintf("%s", badStorage);
    return failed;
}

bool recordGetHandle(int kind, int keyField, TovoResultSet* set, char* handle, int row, int& err)
{
    err = 0;
    // Field codes only make sense for the kind of set they belong to, so a foreign set is refused
    // before its fields are read. The handle then keeps its old content.
    if (!set || set->getKind() != kind) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, row, keyField);
    return false;
}

bool recordGetHandle(TovoTableManager* manager, TovoResultSet* set, char* handle, int row,
                     int& err)
{
    if (!manager) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    return recordGetHandle(manager->resultSetKind, manager->keyField, set, handle, row, err);
}

bool recordNoLookUpById(char* line, char* handle, const char* id, int /*format*/, int& /*err*/)
{
    if (line) line[0] = 0;
    if (handle) copyField(handle, id ? id : "", TOVO_HANDLE_SIZE);
    return true;
}

// Deletes the set only if it is of the expected kind. On false for a non-null set, ownership stays
// with the caller.
bool recordDestroySet(TovoResultSet* set, int kind, TovoClientSession* session,
                      const char* badCallLine)
{
    if (!set) return false;
    if (set->getKind() == kind) {
        delete set;
        return true;
    }
    // After session stop the programs may still hand sets back: silently.
    if (session && badCallLine) logPrintf("%s", badCallLine);
    return false;
}

bool recordWriteToFile(void* file, int tableId, const char* extra, int& err,
                       const std::function<TovoResultSet*(int& err)>& select)
{
    err = 0;
    std::unique_ptr<TovoResultSet> set;
    {
        // The rows go into the file as the server sends them, so memory stays flat however
        // long the table; nothing else runs on the connection until the set is gone.
        SqlStreamedSelect streamed;
        // The streaming object lives only for this select, while the set outlives it and is read
        // by the dump below.
        set.reset(select(err));
    }
    if (err != 0 || !set) {
        if (err == 0) err = SQL_ERR_FAILED;
        return true;
    }
    // With a streamed set, rows are still arriving during the dump, so a lost connection shows up
    // here as an exception and not in the select's err.
    try {
        if (set->dumpToFile(file, tableId, extra)) {
            err = TOVO_ERR_FILE;
            return true;
        }
    } catch (const MySQLException& e) {
        // The rows broke off part-way: the section is incomplete.
        logPrintf("SQL Select failed: %i - %s", e.errorNumber(), e.message());
        err = SQL_ERR_FAILED;
        return true;
    }
    return false;
}

// The return value of steps alone decides between commit and rollback. If steps fails without
// giving a reason, err is filled in, so a failure never leaves here with err at 0.
bool recordRunInTransaction(TovoClientSession* session, int& err,
                            const std::function<bool(int& err)>& steps)
{
    TovoTransaction transaction(session);
    if (transaction.begin(err)) return true;
    // An exception leaves through the guard's destructor, which rolls back.
    if (steps(err)) {
        transaction.rollback();
        if (err == 0) err = SQL_ERR_FAILED;
        return true;
    }
    return transaction.commit(err);
}

bool recordMergeWithTemp(TovoTableManager* manager, bool orEqual, int& err,
                         const std::function<bool(int& err)>& copy)
{
    err = 0;
    if (!manager) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // The copy runs only after the marking has succeeded, and both share one transaction, so a
    // failed copy also undoes the marks.
    return recordRunInTransaction(manager->session, err,
                                  [&](int& e) { return manager->markOlderTempRows(e, orEqual) || copy(e); });
}

bool recordMergeWithTemp(TovoTableManager* manager, bool orEqual, const char* where, int& err)
{
    return recordMergeWithTemp(manager, orEqual, err, [&](int& e) {
        return sqlCopyFromTemp(manager->session, e, manager->tableId, where);
    });
}

// Returns the id rebuilt from its parsed number, not the sender's own text. A null sender, an
// unreadable id, zero and negative values all give an empty string.
std::string recordSenderRink(const TovoInstanceInfoStruct* sender)
{
    long long id = 0;
    if (!sender || !parseRecordId(handleText(sender->ownIcerinkID).c_str(), id) || id <= 0) return "";
    return numberText(id);
}

namespace {

// Naming the database lets one statement join temporary and live tables, as recordSelectTempRows
// does.
std::string qualifiedTable(const char* database, int tableId)
{
    const char* table = tableName(tableId);
    return sqlQuotedIdentifier(database) + "." + (table ? table : "");
}

} // namespace

std::string recordLiveTable(TovoClientSession* session, int tableId)
{
    return qualifiedTable(session ? session->databaseName() : "", tableId);
}

std::string recordTempTable(TovoClientSession* session, int tableId)
{
    return qualifiedTable(session ? session->tempDatabaseName() : "", tableId);
}

// Conditions and further joins must use the aliases merg for the imported row and prim for its
// live counterpart. The LEFT JOIN keeps imported rows that have no live counterpart; their prim
// columns are NULL. The joins text is appended directly after the key, so it must begin with a
// space.
TovoBaseResultSet* recordSelectTempRows(TovoClientSession* session, int tableId, const std::vector<int>& columns,
                                        const std::string& joins, const std::string& where, int& err)
{
    const std::string key = cond::col("merg", tableId).text();
    const std::string from = recordTempTable(session, tableId) + " AS merg LEFT JOIN " + recordLiveTable(session, tableId) +
                             " AS prim ON " + key + " = " + cond::col("prim", tableId).text() + joins;
    // The imported rows drive the joins (a condition on a live table may turn an outer join
    // into an inner one that the server would start from the live rows).
    std::string list = "DISTINCT STRAIGHT_JOIN " + key;
    for (int code : columns) list += "," + cond::col("merg", code).text();
    return sqlSelect(session, err, list.c_str(), from.c_str(), where.empty() ? nullptr : where.c_str(), nullptr, nullptr,
                     key.c_str(), -1);
}

void recordNote(FILE* importLog, const std::string& line)
{
    // The text is passed as an argument and not as the format, so a percent sign in it is printed
    // as it stands.
    logPrintf("%s", line.c_str());
    if (importLog) std::fprintf(importLog, "%s \n", line.c_str());
}

bool recordMarkTempRowsLeftOut(TovoClientSession* session, int tableId, int syncGenerationField, int keyField,
                               const std::vector<std::string>& keys, int& err)
{
    // Marked by key: the rows just listed, without a second join.
    const std::string imported = recordTempTable(session, tableId);
    // The value -1 takes a row out of later checks: recordRefuseTempRows selects only rows whose
    // generation differs from it.
    const std::string mark = std::string(columnName(syncGenerationField)) + " = -1";
    return sqlForKeyChunks(session, SqlKeyRoom::Update, keyField, keys, err, [&](const char* keyed, int& e) {
        return sqlUpdate(session, e, mark.c_str(), imported.c_str(), keyed);
    });
}

void recordLogRefusal(const std::string& sender, const std::string& what, const std::string& key,
                      const std::string& label, const std::string& why, FILE* importLog)
{
    std::string line = "Not taken over from ice rink " + sender + ": " + what + " " + key + " (" + label + "), " + why;
    logPrintf("%s", line.c_str());
    // The label comes from an imported row, so the line is escaped before it goes into the import
    // log.
    if (importLog) std::fprintf(importLog, "%s \n", escapeLogText(line.c_str()).c_str());
}

bool recordRefuseTempRows(TovoTableManager* manager, const TovoRefusal& refusal, const std::string& sender,
                          FILE* importLog, int& err)
{
    err = 0;
    TovoClientSession* session = manager ? manager->session : nullptr;
    const char* table = manager ? tableName(manager->tableId) : nullptr;
    if (!session || !table || !manager->hasSyncFields() || !columnName(refusal.labelField)) {
        err = SQL_ERR_FAILED;
        return true;
    }
    const std::string generation = cond::col("merg", manager->syncGenerationField).text();
    // The parentheses keep an OR inside the refusal's condition together. Without them, "g <> -1
    // AND a OR b" would also pick up rows that are already marked and match b.
    const std::string where = generation + " <> -1 AND (" + refusal.refused + ")";
    std::vector<int> columns = {refusal.labelField};
    columns.insert(columns.end(), refusal.tested.begin(), refusal.tested.end());
    TovoGeneralListSet rows(recordSelectTempRows(session, manager->tableId, columns, refusal.joins, where, err));
    if (err != 0) return true;
    std::vector<std::string> keys;
    for (int row = 0; row < rows.getRowCount(); ++row) {
        // The optional callback has the last word on rows the SQL condition preselected; a row it
        // turns down is neither logged nor marked.
        if (refusal.refusedRow && !refusal.refusedRow(&rows, row)) continue;
        // The row is marked by the key it is logged with.
        const std::string rowKey = rows.getFieldText(row, manager->keyField);
        keys.push_back(rowKey);
        const std::string label = rows.getFieldText(row, refusal.labelField);
        // Held rows are marked like refused ones but worded differently and left out of the
        // closing count. With what "member", key 12, label "X", sender 5 and why "is held", the
        // line reads "Member 12 (X) of ice rink 5 is held".
        if (!refusal.held) {
            recordLogRefusal(sender, refusal.what, rowKey, label, refusal.why, importLog);
            continue;
        }
        std::string line = std::string(refusal.what) + " " + rowKey + " (" + label + ") of ice rink " + sender + " " +
                           refusal.why;
        // The cast is needed because toupper is undefined for negative char values, which
        // non-ASCII letters can have.
        line[0] = char(std::toupper(static_cast<unsigned char>(line[0])));
        logPrintf("%s", line.c_str());
        if (importLog) std::fprintf(importLog, "%s \n", escapeLogText(line.c_str()).c_str());
    }
    const int count = int(keys.size());
    if (count == 0) return false;
    if (recordMarkTempRowsLeftOut(session, manager->tableId, manager->syncGenerationField, manager->keyField, keys, err))
        return true;
    if (importLog && !refusal.held)
        std::fprintf(importLog, "%s rows not taken over from ice rink %s: %i \n", refusal.what,
                     escapeLogText(sender.c_str()).c_str(), count);
    return false;
}

bool recordTakeOverFromTemp(TovoClientSession* liveSession, const TovoTakeOverParts& parts,
                            int& err)
{
    err = 0;
    // The live rows are deleted before the new ones arrive, and a rollback can only bring them
    // back in transactional tables.
    if (sqlRefuseNonTransactional(liveSession, err)) return true;   // nothing deleted yet
    TovoResultSet* listed = nullptr;
    bool failed = parts.listTemporary(&listed, err);
    // Takes ownership before the result is tested, so a list delivered along with a failure is
    // freed too.
    std::unique_ptr<TovoResultSet> set(listed);
    if (failed || err != 0 || !set) {
        if (err == 0) err = SQL_ERR_FAILED;
        return true;
    }
    const char* createLine = parts.createFailedLine ? parts.createFailedLine : parts.readFailedLine;
    return recordRunInTransaction(liveSession, err, [&](int& e) {
        // The listing was completed before this point, so a failure to read it costs no live rows.
        // An empty list is not a failure: the live rows are deleted and none are copied in.
        if (parts.deleteAllLive(e)) return true;
        int rows = set->getRowCount();
        for (int row = 0; row < rows; ++row) {
            bool readFailed = false;
            if (parts.copyRow(set.get(), row, e, readFailed)) {
                // copyRow reports through readFailed which half went wrong, reading the temporary
                // row or creating the live one, and that selects the log line.
                const char* line = readFailed ? parts.readFailedLine : createLine;
                if (line) logPrintf("%s", line);
                if (e == 0) e = SQL_ERR_FAILED;
                return true;
            }
        }
        // The optional finish step runs after the last row but before the commit, so its failure
        // also restores the deleted rows.
        if (parts.finish && parts.finish(e)) {
            if (createLine) logPrintf("%s", createLine);
            if (e == 0) e = SQL_ERR_FAILED;
            return true;
        }
        return false;
    });
}
