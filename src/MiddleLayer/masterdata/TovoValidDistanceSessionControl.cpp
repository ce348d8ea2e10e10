/*
 * Maintains the table of allowed race lengths and answers whether a given length is in it. A
 * descriptor drives the lists, inserts and exchange, and since a row has no key, look-ups and
 * deletes go by the length itself. isValidDist answers from an array that it fills through getList
 * on first use. Inserts, deletes and a take-over drop that array, and so does a change of session
 * made through setSession; assigning the session member directly would leave the lengths of the
 * old database in use.
 */
#include "masterdata/TovoValidDistanceSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoTableCatalogue.h"

#include <memory>
#include <string>

namespace {

// The single column is the data and the row's identity at once, so filter, order, look-up and
// delete all use it.
const TovoRecordField FIELDS[] = {tovoField<&ValidDistanceDataRec::vdsDistance>(fc::vdsDistance)};

// Mode 1 compares with a fixed "0", mode 2 with the caller's sel1. isValidDist asks for mode 0,
// which is not listed and so gives every row.
const TovoListMode MODES[] = {
    {1, fc::vdsDistance, SQL_GT, "0"},
    {2, fc::vdsDistance, SQL_EQ, nullptr},
};
const int ORDER[] = {fc::vdsDistance, -1};

// A row is its length: no key, no handles, no table manager; a delete removes the row.
const TovoRecordTable VALID_DISTANCES{
    .tableId = TBL_VALIDDISTANCES,
    .keyField = -1,
    .listKind = TovoValidDistanceListSet::KIND,
    .select = tovoSelectOf<selectValidDistanceListSet>,
    .fields = FIELDS,
    .listModes = MODES,
    .listOrder = ORDER,
    .badCall = "Bad call: Request to destroy a ValidDistancesResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of general ValidDistances data in database without succes.",
    .badDuplicate = "Bad duplicate: Reading Valid distance record failed.",
};

// Columns that getList1pk asks for, closed by -1 like the sort order.
const int LENGTH_COLUMN[] = {fc::vdsDistance, -1};

} // namespace

// The array is held by a plain pointer, so nothing else would free it.
TovoValidDistanceSessionControl::~TovoValidDistanceSessionControl() { resetCache(); }

void TovoValidDistanceSessionControl::setSession(TovoClientSession* newSession, TovoConfig* newConfig)
{
    // Compared before the member is overwritten, since afterwards the two would be equal. A new
    // configuration with the same session keeps the cache.
    if (newSession != session) resetCache();
    session = newSession;
    configuration = newConfig;
}

void TovoValidDistanceSessionControl::resetCache()
{
    // Deleting null does nothing, so an empty cache may be reset again. The pointer must become
    // null afterwards: isValidDist takes any other value for a loaded cache and would read freed
    // memory.
    delete[] cachedDistances;
    cachedDistances = nullptr;
    cachedCount = 0;
}

void TovoValidDistanceSessionControl::destroyValidDistanceResultSet(TovoResultSet* set)
{
    VALID_DISTANCES.destroy(set, session);
}

// ---------------------------------------------------------------------------------------
// Lists

bool TovoValidDistanceSessionControl::getList(TovoResultSet** set, int& count, int mode, int& err,
                                              char* sel1, char* /*sel2*/)
{
    return VALID_DISTANCES.list(session, set, count, mode, sel1, err);
}

bool TovoValidDistanceSessionControl::getListInfo(TovoResultSet* set, char* line, int row,
                                                  int /*format*/, int& err)
{
    if (VALID_DISTANCES.foreignLine(set, line, err)) return true;
    // The bound keeps the text within the caller's line buffer. A null line is allowed and is no
    // failure.
    if (line) set->getFieldBounded(line, TOVO_MASTERDATA_LINE_SIZE, row, fc::vdsDistance);
    return false;
}

bool TovoValidDistanceSessionControl::getList1pk(TovoResultSet** set, int distance, int& err)
{
    TovoResultSet* list =
        VALID_DISTANCES.selectWhere(session, fc::vdsDistance, numberText(distance).c_str(), LENGTH_COLUMN, err);
    // No row and several rows get the same code, so distanceExists has just one code to recognise.
    const bool failed = checkOneRow(list, TOVO_ERR_NOT_STORED, TOVO_ERR_NOT_STORED, err);
    // The caller owns the list, also after a failure. What *set pointed to before is not freed
    // here. Without a set the list served only the check and is deleted.
    if (set) *set = list;
    else delete list;
    return failed;
}

bool TovoValidDistanceSessionControl::distanceExists(int distance, int& err)
{
    bool failed = getList1pk(nullptr, distance, err);
    // Not found exactly once is an ordinary answer, so its code is cleared, while any other code
    // stays. With 500 stored once the result is true; with 500 missing or stored twice it is false
    // with err 0.
    if (err == TOVO_ERR_NOT_STORED) err = 0;
    return !failed;
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoValidDistanceSessionControl::getRecord(TovoResultSet* set, ValidDistanceDataRec* rec,
                                                int row, int /*spare*/, int& err)
{
    if (VALID_DISTANCES.foreignSet(set, err)) return true;
    // The list supplies only the length to look for; the value returned comes from the new query
    // below.
    std::string length = set->getFieldText(row, fc::vdsDistance);
    std::unique_ptr<TovoResultSet> found(
        VALID_DISTANCES.selectWhere(session, fc::vdsDistance, length.c_str(), nullptr, err));
    // A refused read is a failure, not the length 0.
    if (err != 0) return true;
    // Several rows with the length are no problem, as they hold the same value and the first will
    // do.
    if (rec) rec->vdsDistance = found->getRowCount() > 0 ? found->getIntField(0, fc::vdsDistance) : 0;
    return false;
}

bool TovoValidDistanceSessionControl::createNewRecord(ValidDistanceDataRec* rec, int /*spare*/, int& err)
{
    resetCache();
    // The two nulls stand for the table manager and the handle, which this table does not have.
    return VALID_DISTANCES.insert(session, nullptr, nullptr, rec, err);
}

bool TovoValidDistanceSessionControl::createNewRecord(TovoResultSet** set, ValidDistanceDataRec* rec,
                                                      int spare, int& err)
{
    err = 0;
    resetCache();
    if (createNewRecord(rec, spare, err)) return true;
    TovoResultSet* fresh = nullptr;
    // The row is found again by its length, so rec must not be null. If 500 was already stored,
    // the read-back finds two rows and the call fails although the row was inserted.
    bool failed = getList1pk(&fresh, rec->vdsDistance, err);
    auto destroy = [this](TovoResultSet* old) { destroyValidDistanceResultSet(old); };
    return handOverFreshList(set, fresh, failed, destroy, VALID_DISTANCES.badStorage);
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
    // Checked before the reset, so a set of another kind costs no reload of the cache.
    if (VALID_DISTANCES.foreignSet(set, err)) return true;
    resetCache();
    std::string length = set->getFieldText(row, fc::vdsDistance);
    // Deletes by value: the row number served only to read the length, so a list older than the
    // table still removes the length it shows.
    return deleteValidDistanceByField(session, err, fc::vdsDistance, length.c_str());
}

// ---------------------------------------------------------------------------------------
// The cache

bool TovoValidDistanceSessionControl::isValidDist(int distance)
{
    // The pointer and not the count tells whether the cache is loaded. An empty table gives an
    // array of no elements, which is not null, so it is kept with count 0 and not queried at each
    // call.
    if (!cachedDistances) {
        TovoResultSet* found = nullptr;
        int count = 0, err = 0;
        const bool refused = getList(&found, count, 0, err, nullptr, nullptr);
        // Takes the list over at once, so that each return below frees it.
        std::unique_ptr<TovoResultSet> list(found);
        // A refused query says nothing about the table: it is not cached, so the next look-up
        // asks again instead of taking every length for invalid.
        if (refused) return false;
        int* lengths = new int[size_t(count)];
        for (int row = 0; row < count; ++row) lengths[row] = list->getIntField(row, fc::vdsDistance);
        // Set after the array is filled, so the members never point to a half-copied list.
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
    return VALID_DISTANCES.writeToFile(session, file, err);
}

bool TovoValidDistanceSessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    bool failed = VALID_DISTANCES.takeOver(session, tempSession, err);
    // Also after an empty or a failed take-over: the next look-up reads the table anew.
    resetCache();
    return failed;
}
