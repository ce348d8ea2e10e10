#include "competition/TovoQVPointSessionControl.h"

#include "db/TovoTableCatalogue.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoTableManager.h"

#include <algorithm>
#include <memory>
#include <string>

TovoQVPointSessionControl::TovoQVPointSessionControl()
    : tableManager(new TovoTableManager(fc::qvpID, LIST_SET_KIND))
{
}

TovoQVPointSessionControl::~TovoQVPointSessionControl() { delete tableManager; }

void TovoQVPointSessionControl::destroyQVPointResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a QVpointResultSet on a foreign object, ignored.");
}

// ---- what the distance control calls ----

bool TovoQVPointSessionControl::getPointsTableFromHandle(char* handle, int* points, int& count,
                                                         int /*spare*/, int& err)
{
    err = 0;
    count = 0;
    static const int COLUMNS[] = {fc::qvpPointsStr, fc::qvpTableSize, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::qvpID, SQL_EQ, handleText(handle).c_str(), &err);
    std::unique_ptr<TovoResultSet> set(selectQVPointListSet(session, &err, COLUMNS, where, nullptr));
    if (checkOneRow(set.get(), TOVO_ERR_POINTS_TABLE_NOT_FOUND, TOVO_ERR_POINTS_TABLE_NOT_UNIQUE, err))
        return true;
    int size = std::clamp(set->getIntField(0, fc::qvpTableSize), 0, TOVO_MAX_POINTS_PLACES);
    std::string text = set->getFieldText(0, fc::qvpPointsStr);
    int found = 0;
    for (size_t i = 0; i < text.size() && found < size;) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        long long value = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            value = std::min<long long>(value * 10 + (text[i] - '0'), 1000000000);
        if (points) points[found] = int(value);
        ++found;
    }
    count = found;
    if (found < size) err = TOVO_ERR_POINTS_TABLE_SHORT;
    return err != 0;
}
