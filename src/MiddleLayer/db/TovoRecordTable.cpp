/*
 * Turns a table's description (key, parent and deleted columns, list modes, field map) into
 * selects, inserts, updates and deletes on a session the caller passes in. Reads build a where
 * text and run one shared select; rows become plain records through the field map, and records
 * become column values the same way. Single inserts and updates by handle use the caller's table
 * manager when there is one, while bulk writes of whole records go through TovoRowInserter. A
 * create runs in a fixed order: new ID, the caller's store step, then a read-back by key that
 * proves the row is there. The operations answer true on failure, with the reason in err.
 */
#include "db/TovoRecordTable.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoRowInserter.h"
#include "db/TovoTableManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Room for the column codes of a list: the key, every field of the biggest record and the end.
constexpr size_t MAX_COLUMNS = 64;

} // namespace

// The first entry with the mode number wins. An unknown mode gives null, which list takes as "no
// condition of its own" and not as an error.
const TovoListMode* TovoListModes::find(int mode) const
{
    for (size_t i = 0; i < count; ++i)
        if (modes[i].mode == mode) return &modes[i];
    return nullptr;
}

// A fixed listColumns goes before the field map. Otherwise the codes are written into scratch, so
// the result lives only as long as the caller's array.
const int* TovoRecordTable::columnsOfList(int* scratch, size_t size) const
{
    if (listColumns) return listColumns;
    return fields.readColumns(keyField, scratch, size) ? scratch : nullptr;
}

// ---------------------------------------------------------------------------------------
// Lists

bool TovoRecordTable::list(TovoClientSession* session, TovoResultSet** set, int& count, int mode,
                           const char* sel1, int& err) const
{
    err = 0;
    count = 0;
    char where[SQL_SELECT_SIZE] = {};
    // A value fixed in the mode wins over sel1, which then has no effect. The text made from sel1
    // is a temporary that lives until this whole statement ends, long enough for the condition to
    // be written.
    if (const TovoListMode* m = listModes.find(mode))
        sqlAddCondition(where, m->fieldCode, m->op, m->value ? m->value : argText(sel1).c_str(), err);
    // Tables with a deleted column keep removed rows, marked 1 by removeRow; this condition hides
    // them from every list and so also from firstKey, count and nextFree.
    if (deletedField >= 0) sqlAddAndCondition(where, deletedField, SQL_EQ, "0", err);
    char orderBy[SQL_SELECT_SIZE] = {};
    if (listOrder) sqlSetFieldList(orderBy, listOrder);
    int scratch[MAX_COLUMNS];
    return handOutList(select(session, err, columnsOfList(scratch, MAX_COLUMNS), where, orderBy), set,
                       count, err);
}

// Gives the key of the first row in list order. Several matching rows are no error here, unlike in
// readRecord; an empty list gives notFound. handle may be null when only the existence matters,
// and is emptied first so that a failure leaves no old key in it.
bool TovoRecordTable::firstKey(TovoClientSession* session, int mode, const char* sel1, char* handle,
                               int& err) const
{
    if (handle) handle[0] = 0;
    TovoResultSet* found = nullptr;
    int rows = 0;
    // err tells.
    static_cast<void>(list(session, &found, rows, mode, sel1, err));
    // Ownership is taken before err is looked at, so a set that comes with an error is freed as
    // well.
    std::unique_ptr<TovoResultSet> set(found);
    if (err != 0) return true;
    if (rows == 0) {
        err = notFound;
        return true;
    }
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, keyField);
    return false;
}

// Passing no set makes handOutList free the rows once they are counted. A caller must look at err
// before it trusts the number.
int TovoRecordTable::count(TovoClientSession* session, int mode, const char* sel1, int& err) const
{
    int rows = 0;
    // err tells.
    static_cast<void>(list(session, nullptr, rows, mode, sel1, err));
    return rows;
}

// The number is one above the highest in the mode 0 list, so gaps are not filled: 1, 2 and 5 give
// 6. Rows marked deleted are not in that list, so if 5 is marked deleted the next number is 3. On
// failure nr is -1.
bool TovoRecordTable::nextFree(TovoClientSession* session, int fieldCode, int& nr, int& err) const
{
    TovoResultSet* found = nullptr;
    int rows = 0;
    // A refused list would give 1 as if the table were empty: the number is refused instead.
    bool failed = list(session, &found, rows, 0, nullptr, err);
    std::unique_ptr<TovoResultSet> set(found);
    nr = failed ? -1 : nextNumber(set.get(), fieldCode);
    return failed;
}

// The shared select by one column. With liveOnly, rows marked deleted are left out; without it
// they are still found, so a handle can reach a record that no list shows any more. The caller
// owns the set.
TovoResultSet* TovoRecordTable::selectWhere(TovoClientSession* session, int fieldCode, const char* value,
                                            const int* columns, int& err, bool liveOnly) const
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fieldCode, SQL_EQ, value, err);
    if (liveOnly && deletedField >= 0) sqlAddAndCondition(where, deletedField, SQL_EQ, "0", err);
    return select(session, err, columns, where, nullptr);
}

// The set is returned on an error too, so the caller must read err before using row 0 and must
// free the set in either case.
TovoResultSet* TovoRecordTable::selectOne(TovoClientSession* session, const char* handle, int& err) const
{
    TovoResultSet* set = selectWhere(session, keyField, handleText(handle).c_str(), nullptr, err);
    // err tells.
    static_cast<void>(checkOneRow(set, notFound, notUnique, err));
    return set;
}

// Fetches a single column instead of the whole record. Only a missing row is an error; should the
// key match several rows, the first one gives the value. out is emptied first, so it holds no old
// text after a failure.
bool TovoRecordTable::readColumn(TovoClientSession* session, const char* handle, int fieldCode,
                                 char* out, size_t size, int& err) const
{
    if (out && size > 0) out[0] = 0;
    // Column lists end with -1.
    const int column[] = {fieldCode, -1};
    std::unique_ptr<TovoResultSet> set(selectWhere(session, keyField, handleText(handle).c_str(), column, err));
    if (err != 0) return true;
    if (set->getRowCount() == 0) {
        err = notFound;
        return true;
    }
    if (out && size > 0) set->getFieldBounded(out, size, 0, fieldCode);
    return false;
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoRecordTable::readKey(TovoResultSet* set, int row, char* handle, int& err) const
{
    return recordGetHandle(listKind, keyField, set, handle, row, err);
}

// Guards operations that take a set from outside: column codes mean something only in a set of
// this table's kind. A null set counts as foreign too.
bool TovoRecordTable::foreignSet(TovoResultSet* set, int& err) const
{
    err = 0;
    if (set && set->getKind() == listKind) return false;
    err = TOVO_ERR_FOREIGN_SET;
    return true;
}

bool TovoRecordTable::foreignLine(TovoResultSet* set, char* line, int& err) const
{
    if (line) line[0] = 0;
    return foreignSet(set, err);
}

// Needs exactly one match, so it also suits columns that are not the key as long as their values
// are unique. rec is written only after that check and stays as the caller had it on failure.
bool TovoRecordTable::readRecordWhere(TovoClientSession* session, int fieldCode, const char* value,
                                      void* rec, int& err) const
{
    std::unique_ptr<TovoResultSet> set(selectWhere(session, fieldCode, value, nullptr, err));
    if (checkOneRow(set.get(), notFound, notUnique, err)) return true;
    fields.readRow(set.get(), 0, rec);
    return false;
}

bool TovoRecordTable::readRecord(TovoClientSession* session, const char* handle, void* rec,
                                 int& err) const
{
    return readRecordWhere(session, keyField, handleText(handle).c_str(), rec, err);
}

// Hands the matching rows one by one to each. One buffer serves all rows, so the rec pointer is
// good only during the call and a callback that wants to keep a record must copy it. The where
// text is used as given: rows marked deleted are included unless it excludes them.
bool TovoRecordTable::readRecords(TovoClientSession* session, const char* where, int& err,
                                  const std::function<void(const std::string& key, const void* rec)>& each) const
{
    err = 0;
    std::unique_ptr<TovoResultSet> set(select(session, err, nullptr, where, nullptr));
    if (err != 0) return true;
    std::vector<unsigned char> rec(fields.recordSize());
    for (int row = 0; row < set->getRowCount(); ++row) {
        // Cleared before each row, so nothing of the previous record shows through where readRow
        // writes nothing.
        std::fill(rec.begin(), rec.end(), 0);
        fields.readRow(set.get(), row, rec.data());
        each(set->getFieldText(row, keyField), rec.data());
    }
    return false;
}

// Only the key is taken from the list row; the record is read again from the table. A list with
// few columns is therefore enough, and the record shows the present state, or gives notFound when
// the row has gone since the list was made.
bool TovoRecordTable::readRecordOfRow(TovoClientSession* session, TovoResultSet* set, int row,
                                      void* rec, int& err) const
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (readKey(set, row, handle, err)) return true;
    return readRecord(session, handle, rec, err);
}

// True means the parent is refused. A table without a parent column accepts anything, and text
// then goes unused; otherwise the text must parse as a record ID, so that no row is stored under a
// parent that cannot exist.
bool TovoRecordTable::parentOf(const char* parent, std::string& text, int& err) const
{
    text = handleText(parent);
    long long parentId = 0;
    if (parentField < 0 || parseRecordId(text.c_str(), parentId)) return false;
    char column[SQL_FIELD_NAME_SIZE];
    logPrintf("Bad handle: %s names no record, not stored.", sqlFieldName(column, parentField));
    err = TOVO_ERR_BAD_HANDLE;
    return true;
}

// Everything that can be refused without the database (a null record, a bad parent, a value that
// does not convert) is checked before changed is called and anything is sent. From there on
// changed has been called even if the insert itself fails.
bool TovoRecordTable::insert(TovoClientSession* session, TovoTableManager* manager, const char* handle,
                             const void* rec, int& err, const char* parent) const
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    std::string parentText;
    if (parentOf(parent, parentText, err)) return true;
    char columns[SQL_INSERT_SIZE] = {};
    char values[SQL_INSERT_SIZE] = {};
    if (fields.insertValues(rec, keyField, handle, columns, values, err)) return true;
    if (parentField >= 0) {
        sqlAddInsertValue(columns, values, parentField, parentText.c_str(), err);
        if (err != 0) return true;
    }
    if (changed) changed();
    if (manager) return manager->insertRecord(columns, values, err);
    return sqlInsert(session, err, tableId, columns, values);
}

// Stores many records under one parent. An empty list is a success that neither checks the parent
// nor calls changed.
bool TovoRecordTable::insertRows(TovoClientSession* session, TovoTableManager* manager,
                                 const std::vector<std::pair<std::string, const void*>>& rows, int& err,
                                 const char* parent) const
{
    err = 0;
    if (rows.empty()) return false;
    std::string parentText;
    if (parentOf(parent, parentText, err)) return true;
    if (changed) changed();
    // The columns of insert: the key and the fields, the parent, a new row's sync columns.
    std::vector<int> columns = fields.columns(keyField);
    // The parent comes last here, and the row loop must add its value last as well: the values are
    // matched to the columns by position.
    if (parentField >= 0) columns.push_back(parentField);
    TovoRowInserter inserter(session, tableId, std::move(columns));
    if (manager && manager->hasSyncFields()) inserter.keepSyncColumns(manager->syncAgeField, manager->syncGenerationField);
    TovoRowValues row;
    for (const auto& [key, rec] : rows) {
        row.clear();
        if (!rec || row.record(fields, rec, keyField, key.c_str(), err)) {
            // A null record sets no error by itself; this keeps a true result from coming with err
            // 0.
            if (err == 0) err = SQL_ERR_FAILED;
            return true;
        }
        if (parentField >= 0) row.text(parentText);
        if (inserter.add(row, err)) return true;
    }
    if (inserter.finish(err)) return true;
    // Compares the rows the server reports with the rows given: 3 records with 2 rows affected is
    // a failure, although no statement was refused.
    if (inserter.affected() != static_cast<long long>(rows.size())) {
        if (badStorage) logPrintf("%s", badStorage);
        err = TOVO_ERR_NOT_STORED;
        return true;
    }
    return false;
}

// Updates many records by key. Tables with sync columns go row by row through update and thus
// through the manager; the others are written in bulk.
bool TovoRecordTable::updateRows(TovoClientSession* session, TovoTableManager* manager,
                                 const std::vector<std::pair<std::string, const void*>>& rows, int& err) const
{
    err = 0;
    if (rows.empty()) return false;
    if (manager && manager->hasSyncFields()) {
        for (const auto& [key, rec] : rows)
            if (update(session, manager, key.c_str(), rec, err)) return true;
        return false;
    }
    std::vector<int> columns = fields.columns(keyField, TOVO_FIELD_UPDATE);
    // Only the key is left when no field may be updated, so there is nothing to assign. This
    // counts as success, without a call of changed.
    if (columns.size() < 2) return false;
    if (changed) changed();
    TovoRowInserter inserter(session, tableId, std::move(columns), TovoRowWrite::UpdateByKey);
    TovoRowValues row;
    for (const auto& [handle, rec] : rows) {
        row.clear();
        if (!rec || row.record(fields, rec, keyField, handle.c_str(), err, TOVO_FIELD_UPDATE)) {
            if (err == 0) err = SQL_ERR_FAILED;
            return true;
        }
        if (inserter.add(row, err)) return true;
    }
    return inserter.finish(err);
}

bool TovoRecordTable::update(TovoClientSession* session, TovoTableManager* manager, const char* handle,
                             const void* rec, int& err) const
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // The key (and the deleted flag) are never assigned.
    char assignments[SQL_UPDATE_SIZE] = {};
    if (fields.assignments(rec, assignments, err)) return true;
    if (changed) changed();
    return assignToRow(session, manager, handle, assignments, err);
}

// The common end of update and of marking a row deleted. It does not call changed, so callers do
// that before.
bool TovoRecordTable::assignToRow(TovoClientSession* session, TovoTableManager* manager,
                                  const char* handle, char* assignments, int& err) const
{
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    if (manager) return manager->updateRecordByHandle(key, assignments, err);
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, keyField, SQL_EQ, key, err);
    return sqlUpdate(session, err, assignments, tableName(tableId), where);
}

// The row is named by its key in the list, not by its position in the table, so changes made since
// the list was read cannot shift the update to another record.
bool TovoRecordTable::updateRow(TovoClientSession* session, TovoTableManager* manager,
                                TovoResultSet* set, int row, const void* rec, int& err) const
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (readKey(set, row, handle, err)) return true;
    return update(session, manager, handle, rec, err);
}

// Gives the same assignments to all rows whose keys are in ids, one statement for each chunk of
// keys that fits the where text. changed is therefore called once per chunk, and an error in a
// later chunk comes after earlier ones have been sent.
bool TovoRecordTable::updateByIds(TovoClientSession* session, TovoTableManager* manager,
                                  const std::string& assignments, const std::vector<long long>& ids,
                                  int& err) const
{
    // The update calls take a plain character buffer, so the text is copied once, with its closing
    // zero, and reused for each chunk.
    std::vector<char> sets(assignments.begin(), assignments.end());
    sets.push_back(0);
    return sqlForKeyChunks(session, SqlKeyRoom::Update, keyField, ids, err, [&](const char* keyed, int& e) {
        char where[SQL_UPDATE_SIZE] = {};
        copyField(where, keyed);
        if (changed) changed();
        return manager ? manager->updateRecords(sets.data(), where, e)
                       : sqlUpdate(session, e, sets.data(), tableName(tableId), where);
    });
}

bool TovoRecordTable::removeRow(TovoClientSession* session, TovoTableManager* manager,
                                TovoResultSet* set, int row, int& err) const
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (readKey(set, row, handle, err)) return true;
    if (changed) changed();
    // Without a deleted column the row is really deleted, past the manager. With one it stays and
    // is only marked 1, through the manager when given.
    if (deletedField < 0) return sqlDeleteByField(session, err, tableId, keyField, handle);
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, deletedField, "1");
    return assignToRow(session, manager, handle, assignments, err);
}

// Reads only the key column, since just the existence of the row is in question. No row and
// several rows both give TOVO_ERR_NOT_STORED. The set is returned on failure too and belongs to
// the caller.
TovoResultSet* TovoRecordTable::readBack(TovoClientSession* session, const char* handle, int& err) const
{
    const int key[] = {keyField, -1};
    TovoResultSet* set = selectWhere(session, keyField, handleText(handle).c_str(), key, err);
    // Must stand before checkOneRow, which keeps an error already set: tables with this flag so
    // report a refused read-back like a missing row, the others keep the select's own error.
    if (refusedReadBackNotStored && err != 0) err = TOVO_ERR_NOT_STORED;
    // err tells.
    static_cast<void>(checkOneRow(set, TOVO_ERR_NOT_STORED, TOVO_ERR_NOT_STORED, err));
    return set;
}

bool TovoRecordTable::readBackKey(TovoClientSession* session, const char* key, char* handle,
                                  int& err) const
{
    std::unique_ptr<TovoResultSet> set(readBack(session, key, err));
    if (err != 0) return true;
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, keyField);
    return false;
}

// *set is overwritten on failure too, and a list it pointed to before is not freed here;
// createAndList is the one that exchanges lists.
bool TovoRecordTable::readBackList(TovoClientSession* session, TovoResultSet** set, const char* key,
                                   int& err) const
{
    TovoResultSet* list = readBack(session, key, err);
    if (set) *set = list;
    else delete list;
    return err != 0;
}

// store receives the new key and must insert the row under exactly that key, or the read-back
// fails. After a failed read-back the row is not removed here.
bool TovoRecordTable::create(TovoClientSession* session, char* handle, int& err,
                             const TovoStore& store) const
{
    err = 0;
    char key[TOVO_HANDLE_SIZE] = {};
    if (newRecordHandle(session, key, err)) return true;
    // The caller has the new handle before the insert, also when the insert is refused.
    if (handle) copyField(handle, key, TOVO_HANDLE_SIZE);
    if (store(key, err)) return true;
    // On success handle is written again, now with the key as the server gives it back.
    if (readBackKey(session, key, handle, err)) {
        logPrintf("%s", badStorage);
        return true;
    }
    return false;
}

// If no ID is given or store fails, the caller's old list stays in place; it is exchanged only
// after the store step has succeeded.
bool TovoRecordTable::createAndList(TovoClientSession* session, TovoResultSet** set, int& err,
                                    const TovoStore& store) const
{
    err = 0;
    char key[TOVO_HANDLE_SIZE] = {};
    if (newRecordHandle(session, key, err)) return true;
    if (store(key, err)) return true;
    TovoResultSet* fresh = readBack(session, key, err);
    auto giveBack = [this, session](TovoResultSet* old) { destroy(old, session); };
    return handOverFreshList(set, fresh, err != 0, giveBack, badStorage);
}

// index is set here only when locate fails, to 0. On success it must have been set by locate
// itself, and a failed create leaves it as it was.
bool TovoRecordTable::createAndLocate(TovoClientSession* session, int& index, int& err, const TovoStore& store,
                                      const TovoStore& locate) const
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (create(session, handle, err, store)) return true;
    if (locate(handle, err)) {
        logPrintf("%s", badStorage);
        index = 0;
        return true;
    }
    return false;
}

void TovoRecordTable::destroy(TovoResultSet* set, TovoClientSession* session) const
{
    recordDestroySet(set, listKind, session, badCall);
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoRecordTable::writeToFile(TovoClientSession* session, void* file, int& err,
                                  const int* columns) const
{
    // No where is given, so rows marked deleted go into the file as well; takeOver leaves them out
    // when it lists the imported table.
    return recordWriteToFile(file, tableId, nullptr, err, [&](int& e) {
        return select(session, e, columns, nullptr, nullptr);
    });
}

// Replaces the whole live table by the imported one. The steps below share the inserter, the key
// counts and the record buffer, and rely on the order listTemporary, deleteAllLive, copyRow for
// each row, finish.
bool TovoRecordTable::takeOver(TovoClientSession* liveSession, TovoClientSession* tempSession,
                               int& err) const
{
    // The key and every read field; a column no record carries (a sync column, a logo) gets
    // its default, as an insert through the control gives it.
    int columns[MAX_COLUMNS];
    fields.readColumns(keyField, columns, MAX_COLUMNS);
    // Made in deleteAllLive; copyRow and finish use it unchecked, so neither may run before that
    // step.
    std::unique_ptr<TovoRowInserter> inserter;
    std::unordered_map<std::string, int> keys;
    std::vector<unsigned char> record(fields.recordSize());

    TovoTakeOverParts parts;
    parts.listTemporary = [&](TovoResultSet** set, int& e) {
        e = 0;
        char where[SQL_SELECT_SIZE] = {};
        if (deletedField >= 0) sqlAddCondition(where, deletedField, SQL_EQ, "0", e);
        char orderBy[SQL_SELECT_SIZE] = {};
        if (listOrder) sqlSetFieldList(orderBy, listOrder);
        *set = select(tempSession, e, columns, where, orderBy);
        if (hasKey()) {
            // A key the imported table holds twice cannot be read as one record.
            int rows = (*set)->getRowCount();
            // Counted while listing, so copyRow knows of a double at its first appearance: if key
            // 12 stands in two rows, its count is 2 and the first of them already ends the
            // take-over with notUnique.
            for (int row = 0; row < rows; ++row) ++keys[(*set)->getFieldText(row, keyField)];
        }
        return e != 0;
    };
    parts.deleteAllLive = [&](int& e) {
        inserter = std::make_unique<TovoRowInserter>(liveSession, tableId, fields.columns(keyField, TOVO_FIELD_READ));
        // No condition: live rows marked deleted go too, and since the imported ones are not
        // listed, none remain afterwards.
        return sqlDelete(liveSession, nullptr, e, tableId, nullptr, nullptr);
    };
    parts.copyRow = [&](TovoResultSet* set, int row, int& e, bool& readFailed) {
        // Holds for the duplicate check and the conversion of values; it turns false just before
        // the insert, so that the failing step can be told.
        readFailed = true;
        std::string key;
        if (hasKey()) {
            key = set->getFieldText(row, keyField);
            if (keys[key] > 1) {
                e = notUnique;
                return true;
            }
        }
        std::fill(record.begin(), record.end(), 0);
        fields.readRow(set, row, record.data());
        TovoRowValues values;
        // The values must come in the order of the inserter's columns, so both use the same key
        // and the same TOVO_FIELD_READ selection.
        if (values.record(fields, record.data(), keyField, key.c_str(), e, TOVO_FIELD_READ)) return true;
        readFailed = false;
        return inserter->add(values, e);
    };
    // Rows handed to the inserter may still be waiting there, so an insert error can first show
    // here; it undoes the take-over like one in copyRow.
    parts.finish = [&](int& e) { return inserter->finish(e); };
    parts.readFailedLine = badDuplicate;
    bool failed = recordTakeOverFromTemp(liveSession, parts, err);
    // Called after the transaction has ended and whatever its result, unlike in the row writes,
    // where it comes before the statement.
    if (changed) changed();
    return failed;
}
