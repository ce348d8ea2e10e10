#include "competition/TovoChildRecords.h"

#include "db/SqlEngine.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"

#include <cstdio>
#include <memory>
#include <vector>

bool relistAndFind(TovoResultSet** set, int& count, int& index, const char* handle, int& err,
                   TovoTableManager* manager, const std::function<TovoResultSet*(int& count, int& err)>& relist,
                   const std::function<void(TovoResultSet*)>& destroy)
{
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

bool copyToNewIDs(TovoClientSession* session, int rows, long long** newIDs, long long** oldIDs, int& count,
                  int& err, const std::function<bool(int row, long long& newID, long long& oldID, int& err)>& copyRow)
{
    std::unique_ptr<long long[]> fresh(new long long[size_t(rows)]());
    std::unique_ptr<long long[]> old(new long long[size_t(rows)]());
    bool failed = recordRunInTransaction(session, err, [&](int& e) {
        for (int row = 0; row < rows; ++row)
            if (copyRow(row, fresh[size_t(row)], old[size_t(row)], e)) return true;
        return false;
    });
    if (newIDs) *newIDs = failed ? nullptr : fresh.release();
    if (oldIDs) *oldIDs = failed ? nullptr : old.release();
    count = failed ? 0 : rows;
    return failed;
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
    list.push_back(-1);
    char text[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(text, list.data());
    return text;
}
