/*
 * Provides the steps that the controls of a competition's child rows share, as free functions that
 * keep no state between calls. What differs per table comes in from the caller as a record table,
 * a query factory or a callback. storeUnderNewIDs and copyRowsAsOneUnit do their writes inside
 * recordRunInTransaction, where true from the callback means failure. handOutIdPairs and
 * refuseCopy fill the same three outputs, one for a finished copy and one for a stopped copy.
 */
#include "competition/TovoChildRecords.h"

#include "db/SqlEngine.h"
#include "db/TovoKernel.h"
#include "db/TovoLog.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

bool relistAndFind(TovoResultSet** set, int& count, int& index, const char* handle, int& err,
                   TovoTableManager* manager, const std::function<TovoResultSet*(int& count, int& err)>& relist,
                   const std::function<void(TovoResultSet*)>& destroy)
{
    // Set before the listing, so a failed list cannot leave an old row number behind; *set then
    // stays as it was.
    index = -1;
    std::unique_ptr<TovoResultSet> fresh(relist(count, err));
    if (err != 0) {
        err = TOVO_ERR_NOT_STORED;
        return true;
    }
    int findErr = 0;
    char key[TOVO_HANDLE_SIZE] = {};
    if (handle) std::snprintf(key, sizeof key, "%s", handle);
    index = manager->getIndexOfHandle(fresh.get(), key, findErr);
    // The fresh list takes over even when the handle turns out to be missing below, so pointers
    // into the old set are invalid on that path too. With set null, fresh frees the list on
    // return.
    if (set) {
        if (*set != fresh.get()) destroy(*set);
        *set = fresh.release();
    }
    if (index < 0) {
        err = TOVO_ERR_NOT_STORED;
        return true;
    }
    return false;
}

bool storeUnderNewIDs(TovoClientSession* session, const TovoRecordTable& table, TovoTableManager* manager,
                      const std::vector<const void*>& records, const char* parent, std::vector<long long>& newIDs,
                      int& err)
{
    newIDs.clear();
    std::vector<long long> fresh;
    bool failed = recordRunInTransaction(session, err, [&](int& e) {
        std::vector<std::pair<std::string, const void*>> rows;
        // Announced before the loop, so that the handles drawn below come from one reservation:
        // three records ask for three IDs.
        expectRecordIDs(session, int(records.size()));
        for (const void* rec : records) {
            char key[TOVO_HANDLE_SIZE] = {};
            long long id = 0;
            if (newRecordHandle(session, key, e)) return true;
            // The kernel gives whole numbers.
            static_cast<void>(parseRecordId(key, id));
            fresh.push_back(id);
            rows.emplace_back(key, rec);
        }
        return table.insertRows(session, manager, rows, e, parent);
    });
    if (!failed) newIDs = std::move(fresh);
    return failed;
}

void handOutIdPairs(const std::vector<long long>& fresh, const std::vector<long long>& old, long long** newIDs,
                    long long** oldIDs, int& count)
{
    auto handOut = [](long long** out, const std::vector<long long>& ids) {
        if (!out) return;
        *out = new long long[ids.size()];
        std::copy(ids.begin(), ids.end(), *out);
    };
    handOut(newIDs, fresh);
    handOut(oldIDs, old);
    // Counted from the new IDs alone, so both vectors must have the same length. The caller owns
    // the arrays and frees them with delete[], even the zero-length ones of an empty copy.
    count = int(fresh.size());
}

bool refuseCopy(const char* line, int& err, long long** newIDs, long long** oldIDs, int& count)
{
    logPrintf("%s", line);
    if (err == 0) err = SQL_ERR_FAILED;
    if (newIDs) *newIDs = nullptr;
    if (oldIDs) *oldIDs = nullptr;
    count = 0;
    return true;
}

bool copyRowsAsOneUnit(TovoClientSession* session, int rows, int& err,
                       const std::function<bool(int row, int& err)>& copyRow)
{
    return recordRunInTransaction(session, err, [&](int& e) {
        for (int row = 0; row < rows; ++row)
            if (copyRow(row, e)) return true;
        return false;
    });
}

bool writeRowsOfCompetition(TovoClientSession* session, TovoSelectFactory select, void* container, int tableId,
                            int field, const char* competition, int& err)
{
    return recordWriteToFile(container, tableId, nullptr, err, [&](int& e) {
        char where[SQL_SELECT_SIZE] = {};
        sqlAddCondition(where, field, SQL_EQ, handleText(competition).c_str(), e);
        return select(session, e, nullptr, where, nullptr);
    });
}

std::string fieldListText(std::initializer_list<int> codes)
{
    std::vector<int> list(codes);
    // The list ends at -1: codes a and b go on as a, b, -1.
    list.push_back(-1);
    char text[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(text, list.data());
    return text;
}
