/*
 * Reads, inserts and updates records whose columns are described partly by a table's field map and
 * partly by a list of extra columns. Each operation runs the field map first and then walks the
 * extras, skipping an entry whose function for that direction is null. Writes gather their column
 * texts first and then send one statement, through the table manager when one is given and
 * straight through the SQL engine otherwise.
 */
#include "competition/TovoRecordExtras.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoTableManager.h"

#include <memory>

namespace tovoextra {

std::string clockText(int minutes)
{
    // For 9:05 the member holds 9 * 60 + 5 = 545 minutes, and the stored text is "0905".
    char text[TOVO_CLOCK_TIME_SIZE] = {};
    TovoResultSet::timeToStrDig(text, minutes);
    return text;
}

int clockOf(TovoResultSet* set, int row, int fieldCode) { return set->getTimeField(row, fieldCode); }

int intOf(TovoResultSet* set, int row, int fieldCode) { return set->getIntField(row, fieldCode); }

std::string textOf(TovoResultSet* set, int row, int fieldCode) { return set->getFieldText(row, fieldCode); }

} // namespace tovoextra

void TovoRecordExtras::readRow(TovoResultSet* set, int row, void* record) const
{
    if (!set || !record) return;
    table.fields.readRow(set, row, record);
    for (size_t i = 0; i < count_; ++i)
        if (extras_[i].read) extras_[i].read(set, row, extras_[i].fieldCode, record);
}

bool TovoRecordExtras::readRecord(TovoClientSession* session, const char* handle, void* record,
                                  int& err) const
{
    // The set is owned here, so it is released on the error return as well as after the read.
    std::unique_ptr<TovoResultSet> set(table.selectOne(session, handle, err));
    if (err != 0) return true;
    readRow(set.get(), 0, record);
    return false;
}

bool TovoRecordExtras::insert(TovoClientSession* session, TovoTableManager* manager,
                              const char* handle, const void* record, int& err, int parentField,
                              const char* parentHandle) const
{
    err = 0;
    if (!record) {
        err = SQL_ERR_FAILED;
        return true;
    }
    std::string parent = handleText(parentHandle);
    long long parentId = 0;
    // The parent is checked before the column texts are built. A negative parentField, the
    // default, means the table has no parent column to fill, and the check is skipped.
    if (parentField >= 0 && !parseRecordId(parent.c_str(), parentId)) {
        char column[SQL_FIELD_NAME_SIZE];
        logPrintf("Bad handle: %s names no record, not stored.", sqlFieldName(column, parentField));
        err = TOVO_ERR_BAD_HANDLE;
        return true;
    }
    char columns[SQL_INSERT_SIZE] = {};
    char values[SQL_INSERT_SIZE] = {};
    if (table.fields.insertValues(record, table.keyField, handle, columns, values, err)) return true;
    if (parentField >= 0) sqlAddInsertValue(columns, values, parentField, parent.c_str(), &err);
    for (size_t i = 0; i < count_; ++i)
        if (extras_[i].text)
            sqlAddInsertValue(columns, values, extras_[i].fieldCode, extras_[i].text(record).c_str(), &err);
    // The values added above report through err without a test after each one; this test keeps an
    // incomplete column list from being sent.
    if (err != 0) return true;
    if (manager) return manager->insertRecord(columns, values, err);
    return sqlInsert(session, &err, table.tableId, columns, values);
}

bool TovoRecordExtras::update(TovoClientSession* session, TovoTableManager* manager,
                              const char* handle, const void* record, int& err) const
{
    err = 0;
    if (!record) {
        err = SQL_ERR_FAILED;
        return true;
    }
    char assignments[SQL_UPDATE_SIZE] = {};
    if (table.fields.assignments(record, assignments, err)) return true;
    for (size_t i = 0; i < count_; ++i)
        if (extras_[i].text)
            sqlAddAssignment(assignments, extras_[i].fieldCode, extras_[i].text(record).c_str());
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    if (manager) return manager->updateRecordByHandle(key, assignments, err);
    // Without a manager the row is picked here by a condition on the table's key column.
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, table.keyField, SQL_EQ, key, &err);
    return sqlUpdate(session, &err, assignments, tableName(table.tableId), where);
}
