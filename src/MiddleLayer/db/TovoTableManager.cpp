/*
 * Builds and runs the SQL that record controls share for one table, using the field codes given at
 * construction. Lists and assignments from the caller are copied into local buffers, extended with
 * the sync columns and sent on the current session, so setSession has to come before any operation
 * that reaches the database. updateRecordByHandle works through updateRecords, and both forms of
 * markOlderTempRows build a FROM text and meet in markOlder. A text that cannot be built stops the
 * operation before a statement is sent.
 */
#include "db/TovoTableManager.h"

#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoCodes.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoRecordControl.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

const char* text(const char* s) { return s ? s : ""; }

// Copies src into dst (size bytes); false, with a log line, when it does not fit.
bool copyWhole(char* dst, size_t size, const char* src)
{
    size_t length = std::strlen(text(src));
    // The zero byte needs room too: with size 16 a text of 15 characters fits and one of 16 is
    // refused. Cutting instead could leave a statement that still runs but means something else.
    if (length + 1 > size) {
        logPrintf("SQL statement too long, refused: %zu characters, room for %zu", length,
                  size - 1);
        return false;
    }
    std::memcpy(dst, text(src), length + 1);
    return true;
}

// A null set counts as foreign, so callers may use the set after this check without a null test of
// their own.
bool isForeignSet(TovoResultSet* set, int kind) { return !set || set->getKind() != kind; }

} // namespace

TovoTableManager::TovoTableManager(int keyFieldCode, int resultSetKind)
    : keyField(keyFieldCode), tableId(tableIdOfCode(keyFieldCode)), resultSetKind(resultSetKind)
{
}

TovoTableManager::~TovoTableManager() = default;

void TovoTableManager::setSyncFields(int syncAgeFieldCode, int syncGenerationFieldCode)
{
    syncAgeField = syncAgeFieldCode;
    syncGenerationField = syncGenerationFieldCode;
}

void TovoTableManager::setSession(TovoClientSession* newSession)
{
    session = newSession;
    TovoSessionControl* owner = newSession ? newSession->owner() : nullptr;
    // This replaces a record handed over earlier, so setInstanceInfo has to be called after
    // setSession to take effect.
    instanceInfo = owner ? owner->getDB() : nullptr;
}

void TovoTableManager::setInstanceInfo(TovoInstanceInfoStruct* info) { instanceInfo = info; }

int TovoTableManager::databaseRole()
{
    if (instanceInfo) return instanceInfo->dbRole;
    if (!session) return DBROLE_NONE;
    // No owner to ask: the kernel row says the same as the installation record would.
    TovoInstanceInfoStruct info;
    readInstanceInfo(session, &info);
    return info.dbRole;
}

// ---- slots 0 to 3: ID-list codes ----

bool TovoTableManager::encodeSelIDs(TovoResultSet* set, bool* flags, char* code, int size, int& err)
{
    err = 0;
    if (isForeignSet(set, resultSetKind)) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    std::vector<long long> ids;
    // flags must hold one entry for each row of the set; a null flags encodes an empty list.
    int rows = set->getRowCount();
    for (int row = 0; flags && row < rows; ++row)
        if (flags[row]) ids.push_back(set->getInt64Field(row, keyField));
    // The keys of flagged rows are written even when 0 ("!").
    return encodeIdList(ids.data(), int(ids.size()), code, size, err, false);
}

bool TovoTableManager::encodeSelIDs(long long* ids, int count, char* code, int size, int& err)
{
    return encodeIdList(ids, count, code, size, err, true);
}

bool TovoTableManager::decodeSelIDs(TovoResultSet* set, bool* flags, char* code, int size, int& err)
{
    err = 0;
    if (isForeignSet(set, resultSetKind)) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    int rows = set->getRowCount();
    // Cleared before the code is read, so that no tick of an earlier selection survives an empty
    // or malformed code.
    if (flags)
        for (int row = 0; row < rows; ++row) flags[row] = false;
    std::vector<long long> ids;
    // On a malformed code the numbers read before it still tick their rows.
    const bool malformed = decodeIdList(code, size, ids, err);
    if (flags && !ids.empty()) {
        // The hash set keeps the cost at rows plus IDs instead of their product. An ID that occurs
        // twice counts once, and one without a row in the set is passed over.
        std::unordered_set<long long> wanted(ids.begin(), ids.end());
        for (int row = 0; row < rows; ++row)
            if (wanted.count(set->getInt64Field(row, keyField))) flags[row] = true;
    }
    return malformed;
}

bool TovoTableManager::decodeSelIDs(long long* ids, int& count, char* code, int max, int& err)
{
    // The code is read to its zero byte; max bounds what goes into the caller's array.
    return decodeIdList(code, -1, ids, max, count, err);
}

// ---- slot 4 ----

int TovoTableManager::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    err = 0;
    if (isForeignSet(set, resultSetKind)) {
        err = TOVO_ERR_FOREIGN_SET;
        return -1;
    }
    // A null handle is an ordinary miss with err 0; only err tells it from a foreign set, as both
    // return -1.
    if (!handle) return -1;
    return set->findRow(keyField, handle);
}

// ---- slots 5 to 9: storage and generations ----

bool TovoTableManager::insertRecord(char* columns, char* values, int& err)
{
    err = 0;
    if (!hasSyncFields()) return sqlInsert(session, err, tableId, columns, values);
    // The sync columns are appended in place, so this works on copies and leaves the caller's
    // lists as they were.
    char cols[SQL_INSERT_SIZE];
    char vals[SQL_INSERT_SIZE];
    if (!copyWhole(cols, sizeof cols, columns) || !copyWhole(vals, sizeof vals, values)) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // Lists out of step would be cleared by the builder and a row of sync columns alone
    // inserted: refuse them instead.
    if ((cols[0] == 0) != (vals[0] == 0)) {
        logPrintf("Illegal SQL construction, substituting blank strings");
        err = SQL_ERR_INSERT_LISTS;
        return true;
    }
    if (sqlAddInsertValue(cols, vals, syncAgeField, "0", err) ||
        sqlAddInsertValue(cols, vals, syncGenerationField, "0", err) || err != 0) {
        // The code is filled in so that a true result does not come with err 0.
        if (err == 0) err = SQL_ERR_FAILED;
        return true;
    }
    return sqlInsert(session, err, tableId, cols, vals);
}

bool TovoTableManager::updateRecords(char* assignments, char* where, int& err)
{
    err = 0;
    if (!hasSyncFields()) return sqlUpdateTables(session, err, assignments, tableId, nullptr, where);
    char sets[SQL_UPDATE_SIZE];
    if (!copyWhole(sets, sizeof sets, assignments)) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // On an ice rink a row with age 20 and generation 7 leaves here with age 30 and generation 0,
    // which setNextSyncGeneration later picks up.
    if (sqlAddSyncAgeIncrement(session, sets, sizeof sets, syncAgeField, err) ||
        sqlAddAssignment(sets, syncGenerationField, "0")) {
        if (err == 0) err = SQL_ERR_FAILED;
        return true;
    }
    return sqlUpdateTables(session, err, sets, tableId, nullptr, where);
}

bool TovoTableManager::updateRecordByHandle(char* handle, char* assignments, int& err)
{
    err = 0;
    char where[SQL_SCRATCH_SIZE] = "";
    // When the key condition cannot be built the update must not go on, as nothing else limits it
    // to one row.
    if (sqlAddCondition(where, keyField, SQL_EQ, text(handle), err)) {
        if (err == 0) err = SQL_ERR_FAILED;
        return true;
    }
    return updateRecords(assignments, where, err);
}

bool TovoTableManager::setNextSyncGeneration(int generation, int& err)
{
    err = 0;
    if (!hasSyncFields()) return false;
    // The longest int, -2147483648, takes 11 characters and the zero byte.
    char number[16];
    std::snprintf(number, sizeof number, "%i", generation);
    char sets[SQL_SCRATCH_SIZE] = "";
    char where[SQL_SCRATCH_SIZE] = "";
    if (sqlAddAssignment(sets, syncGenerationField, number) ||
        sqlAddCondition(where, syncGenerationField, SQL_EQ, "0", err)) {
        if (err == 0) err = SQL_ERR_FAILED;
        return true;
    }
    // Sent straight to the SQL engine: updateRecords would raise the ages and append generation 0,
    // undoing the stamp.
    return sqlUpdateTables(session, err, sets, tableId, nullptr, where);
}

int TovoTableManager::getMaxGeneration(int& err)
{
    err = 0;
    // Unlike the stamping above, this is an error, because there is no generation to answer with.
    if (!hasSyncFields()) {
        err = SQL_ERR_FAILED;
        return -1;
    }
    // The flag is joined to the field code, and the same combined code reads the value from the
    // result below. The -1 ends the list.
    const int columns[] = {SQL_FLAG_MAX | syncGenerationField, -1};
    char list[SQL_SCRATCH_SIZE] = "";
    sqlSetFieldList(list, columns);
    TovoGeneralListSet set(sqlSelectTables(session, err, list, tableId, nullptr, nullptr, nullptr));
    // MAX over an empty table still yields one row, holding NULL, so an empty table passes this
    // test.
    if (err != 0 || set.getRowCount() != 1) {
        err = SQL_ERR_FAILED;
        return -1;
    }
    return set.getIntField(0, columns[0]);
}

// ---- slots 10 to 12: merging from the temporary database ----

void TovoTableManager::buildMergeFrom(char* out, size_t outSize)
{
    if (!out || outSize == 0) return;
    // Emptied first, so that each early return leaves the empty text that callers take as failure.
    out[0] = 0;
    const char* table = tableName(tableId);
    const char* key = columnName(keyField);
    if (!session || !table || !key) return;
    // An inner join read in this order: the imported rows drive, each live twin is looked up
    // by its key, so that the cost follows the file and not the live table.
    std::string from = recordTempTable(session, tableId) + " AS merg STRAIGHT_JOIN " +
                       recordLiveTable(session, tableId) + " as prim ON merg." + key + " = prim." + key + " ";
    if (from.size() + 1 <= outSize) std::memcpy(out, from.c_str(), from.size() + 1);
}

void TovoTableManager::buildMergeFromJoin(char* out, size_t outSize, int tempFieldCode,
                                          int otherFieldCode)
{
    if (!out || outSize == 0) return;
    buildMergeFrom(out, outSize);
    const char* otherTable = tableName(otherFieldCode);
    const char* tempColumn = columnName(tempFieldCode);
    const char* otherColumn = columnName(otherFieldCode);
    if (!out[0] || !otherTable || !tempColumn || !otherColumn) {
        out[0] = 0;
        return;
    }
    // The LEFT JOIN keeps imported rows without a match in the other table; its columns then read
    // as NULL in the caller's condition.
    std::string join = std::string(out) + " LEFT JOIN " + recordLiveTable(session, otherFieldCode) + " ON merg." +
                       tempColumn + " = " + otherColumn + " ";
    if (join.size() + 1 <= outSize)
        std::memcpy(out, join.c_str(), join.size() + 1);
    else
        out[0] = 0;
}

bool TovoTableManager::markOlderTempRows(int& err, bool orEqual)
{
    err = 0;
    char from[TOVO_MERGE_FROM_SIZE];
    buildMergeFrom(from);
    return markOlder(err, orEqual, from, nullptr);
}

bool TovoTableManager::markOlderTempRows(int& err, bool orEqual, int tempFieldCode, int otherFieldCode,
                                         const char* where)
{
    err = 0;
    char from[TOVO_MERGE_FROM_SIZE];
    buildMergeFromJoin(from, tempFieldCode, otherFieldCode);
    return markOlder(err, orEqual, from, where);
}

bool TovoTableManager::markOlder(int& err, bool orEqual, const char* from, const char* extraWhere)
{
    // An empty FROM text is how the builders report that a name was unknown, the session was
    // missing or the text did not fit.
    if (!hasSyncFields() || !from[0]) {
        err = SQL_ERR_FAILED;
        return true;
    }
    const char* age = columnName(syncAgeField);
    const char* generation = columnName(syncGenerationField);
    // Only the imported copy (merg) is written; the live row (prim) is just compared.
    std::string sets = std::string("merg.") + generation + "= -1 ";
    // A live age of 1010 against an imported 1000 marks the imported row in both modes; 1000
    // against 1000 marks it only with orEqual. An imported row without a live twin is not in the
    // join and stays unmarked.
    std::string where = std::string("prim.") + age + (orEqual ? " >= " : " > ") + "merg." + age + " ";
    // On an ice rink only local changes not yet sent protect the live row.
    if (databaseRole() == DBROLE_ICERINK) where += std::string("AND prim.") + generation + " = 0 ";
    // The parentheses keep an OR in the caller's condition from loosening the age test.
    if (extraWhere && extraWhere[0]) where += std::string("AND (") + extraWhere + ") ";
    return sqlUpdate(session, err, sets.c_str(), from, where.c_str());
}
