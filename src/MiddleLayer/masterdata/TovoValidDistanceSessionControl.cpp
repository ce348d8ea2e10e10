#include "masterdata/TovoValidDistanceSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableCatalogue.h"

#include <memory>
#include <string>

using masterdata::numberText;

namespace {

const char* const BAD_CALL =
    "Bad call: Request to destroy a ValidDistancesResultSet on a foreign object, ignored.";
const char* const BAD_STORAGE =
    "Bad storage, insertion of general ValidDistances data in database without succes.";
const char* const BAD_DUPLICATE = "Bad duplicate: Reading Valid distance record failed.";

const int LENGTH_COLUMN[] = {fc::vdsDistance, -1};

// The rows with the length (text as stored), columns as given (null: all).
TovoResultSet* selectLength(TovoClientSession* session, const std::string& length, const int* columns,
                            int& err)
{
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::vdsDistance, SQL_EQ, length.c_str(), &err);
    return selectValidDistanceListSet(session, &err, columns, where, nullptr);
}

} // namespace

TovoValidDistanceSessionControl::~TovoValidDistanceSessionControl() { resetCache(); }

void TovoValidDistanceSessionControl::setSession(TovoClientSession* newSession, TovoConfig* newConfig)
{
    if (newSession != session) resetCache();
    session = newSession;
    config = newConfig;
}

void TovoValidDistanceSessionControl::resetCache()
{
    delete[] cachedDistances;
    cachedDistances = nullptr;
    cachedCount = 0;
}

void TovoValidDistanceSessionControl::destroyValidDistanceResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session, BAD_CALL);
}

// ---------------------------------------------------------------------------------------
// Lists

bool TovoValidDistanceSessionControl::getList(TovoResultSet** set, int& count, int mode, int& err,
                                              char* sel1, char* /*sel2*/)
{
    err = 0;
    count = 0;
    char where[SQL_SELECT_SIZE] = {};
    if (mode == 1) sqlAddCondition(where, fc::vdsDistance, SQL_GT, "0", &err);
    else if (mode == 2)
        sqlAddCondition(where, fc::vdsDistance, SQL_EQ, masterdata::argText(sel1).c_str(), &err);
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlFieldName(orderBy, fc::vdsDistance);
    TovoResultSet* list = selectValidDistanceListSet(session, &err, LENGTH_COLUMN, where, orderBy);
    count = list->getRowCount();
    if (set) *set = list;
    else delete list;
    return false;
}

bool TovoValidDistanceSessionControl::getListInfo(TovoResultSet* set, char* line, int row,
                                                  int /*format*/, int& err)
{
    err = 0;
    if (line) line[0] = 0;
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    if (line) set->getFieldBounded(line, TOVO_MASTERDATA_LINE_SIZE, row, fc::vdsDistance);
    return false;
}

bool TovoValidDistanceSessionControl::getList1pk(TovoResultSet** set, int distance, int& err)
{
    err = 0;
    TovoResultSet* list = selectLength(session, numberText(distance), LENGTH_COLUMN, err);
    masterdata::checkOneRow(list, TOVO_ERR_NOT_STORED, TOVO_ERR_NOT_STORED, err);
    if (set) *set = list;
    else delete list;
    return err != 0;
}

bool TovoValidDistanceSessionControl::distanceExists(int distance, int& err)
{
    bool failed = getList1pk(nullptr, distance, err);
    if (err == TOVO_ERR_NOT_STORED) err = 0;
    return !failed;
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoValidDistanceSessionControl::getRecord(TovoResultSet* set, ValidDistanceDataRec* rec,
                                                int row, int /*spare*/, int& err)
{
    err = 0;
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    std::string length = set->getFieldText(row, fc::vdsDistance);
    std::unique_ptr<TovoResultSet> found(selectLength(session, length, nullptr, err));
    // A refused read is a failure, not the length 0.
    if (err != 0) return true;
    if (rec) rec->vdsDistance = found->getRowCount() > 0 ? found->getIntField(0, fc::vdsDistance) : 0;
    return false;
}

bool TovoValidDistanceSessionControl::createNewRecord(ValidDistanceDataRec* rec, int /*spare*/, int& err)
{
    err = 0;
    resetCache();
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    char columns[SQL_INSERT_SIZE] = {};
    char values[SQL_INSERT_SIZE] = {};
    if (sqlAddInsertValue(columns, values, fc::vdsDistance, numberText(rec->vdsDistance).c_str(), &err))
        return true;
    return insertValidDistance(session, &err, columns, values);
}

bool TovoValidDistanceSessionControl::createNewRecord(TovoResultSet** set, ValidDistanceDataRec* rec,
                                                      int spare, int& err)
{
    err = 0;
    resetCache();
    if (createNewRecord(rec, spare, err)) return true;
    TovoResultSet* fresh = nullptr;
    bool failed = getList1pk(&fresh, rec->vdsDistance, err);
    auto destroy = [this](TovoResultSet* old) { destroyValidDistanceResultSet(old); };
    return masterdata::handOverFreshList(set, fresh, failed, destroy, BAD_STORAGE);
}

bool TovoValidDistanceSessionControl::modifyRecord(TovoResultSet* /*set*/,
                                                   ValidDistanceDataRec* /*rec*/, int /*row*/,
                                                   int /*spare*/, int& /*err*/)
{
    // A length is deleted and created anew, never changed in place.
    resetCache();
    return true;
}

bool TovoValidDistanceSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    err = 0;
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    resetCache();
    std::string length = set->getFieldText(row, fc::vdsDistance);
    return deleteValidDistanceByField(session, &err, fc::vdsDistance, length.c_str());
}

// ---------------------------------------------------------------------------------------
// The cache

bool TovoValidDistanceSessionControl::isValidDist(int distance)
{
    if (!cachedDistances) {
        TovoResultSet* found = nullptr;
        int count = 0, err = 0;
        getList(&found, count, 0, err, nullptr, nullptr);
        std::unique_ptr<TovoResultSet> list(found);
        // A refused query says nothing about the table: it is not cached, so the next look-up
        // asks again instead of taking every length for invalid.
        if (err != 0) return false;
        int* lengths = new int[size_t(count)];
        for (int row = 0; row < count; ++row) lengths[row] = list->getIntField(row, fc::vdsDistance);
        cachedDistances = lengths;
        cachedCount = count;
    }
    for (int i = 0; i < cachedCount; ++i)
        if (cachedDistances[i] == distance) return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoValidDistanceSessionControl::writeToFile(void* file, int& err)
{
    return recordWriteToFile(file, TBL_VALIDDISTANCES, nullptr, err, [this](int* e) {
        return static_cast<TovoResultSet*>(selectValidDistanceListSet(session, e, nullptr, nullptr, nullptr));
    });
}

bool TovoValidDistanceSessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    TovoValidDistanceSessionControl twin;
    twin.setSession(tempSession, config);

    TovoTakeOverParts parts;
    parts.listTemporary = [&twin](TovoResultSet** set, int& e) {
        int count = 0;
        return twin.getList(set, count, 0, e, nullptr, nullptr);
    };
    parts.deleteAllLive = [this](int& e) { return deleteAllValidDistances(session, &e); };
    parts.copyRow = [this, &twin](TovoResultSet* set, int row, int& e, bool& readFailed) {
        ValidDistanceDataRec record{};
        readFailed = true;
        if (twin.getRecord(set, &record, row, 0, e)) return true;
        readFailed = false;
        return createNewRecord(&record, 0, e);
    };
    parts.readFailedLine = BAD_DUPLICATE;
    bool failed = recordTakeOverFromTemp(session, parts, err);
    // Also after an empty or a failed take-over: the next look-up reads the table anew.
    resetCache();
    return failed;
}
