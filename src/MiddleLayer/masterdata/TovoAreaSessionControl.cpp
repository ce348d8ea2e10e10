#include "masterdata/TovoAreaSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"

#include <memory>
#include <string>

using masterdata::fieldText;
using masterdata::handleText;
using masterdata::numberText;

namespace {

const char* const BAD_CALL = "Bad call: Request to destroy a AreaResultSet on a foreign object, ignored.";
const char* const BAD_STORAGE = "Bad storage, insertion of general Area data in database without succes.";
const char* const BAD_DUPLICATE = "Bad duplicate: Reading Area record failed.";

// The columns of every list but the region codes, in record order behind the key.
const int LIST_COLUMNS[] = {fc::areID,     fc::areAreaCode, fc::areRegionCode, fc::areCountryID,
                            fc::areAreaNr, fc::areAreaName, -1};

// The rows of the area with the key handle, every column, deleted areas included.
TovoResultSet* selectByHandle(TovoClientSession* session, const char* handle, const int* columns,
                              int& err)
{
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::areID, SQL_EQ, handleText(handle).c_str(), &err);
    return selectAreaListSet(session, &err, columns, where, nullptr);
}

} // namespace

TovoAreaSessionControl::TovoAreaSessionControl()
    : tableManager(new TovoTableManager(fc::areID, LIST_SET_KIND))
{
}

TovoAreaSessionControl::~TovoAreaSessionControl() { delete tableManager; }

// ---------------------------------------------------------------------------------------
// Lists

bool TovoAreaSessionControl::getList(TovoResultSet** set, int& count, int mode, int& err,
                                     char* sel1, char* /*sel2*/)
{
    err = 0;
    count = 0;
    std::string filter = masterdata::argText(sel1);
    char where[SQL_SELECT_SIZE] = {};
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    TovoResultSet* list = nullptr;
    if (mode == 3) {
        // The region codes in use, each once: the factories know no DISTINCT, so the one
        // column is selected here and wrapped in the area list set.
        sqlAddCondition(where, fc::areRegionCode, SQL_GT, "", &err);
        sqlAddAndCondition(where, fc::areDeleted, SQL_EQ, "0", &err);
        sqlFieldName(orderBy, fc::areRegionCode);
        std::string columns = std::string("DISTINCT ") + orderBy;
        list = new TovoAreaListSet(sqlSelect(session, &err, columns.c_str(), tableName(TBL_AREAS),
                                             where, nullptr, nullptr, orderBy, TBL_AREAS));
    } else {
        if (mode == 1) sqlAddCondition(where, fc::areRegionCode, SQL_EQ, filter.c_str(), &err);
        else if (mode == 2) sqlAddCondition(where, fc::areAreaNr, SQL_EQ, filter.c_str(), &err);
        sqlAddAndCondition(where, fc::areDeleted, SQL_EQ, "0", &err);
        sqlFieldName(orderBy, fc::areAreaCode);
        list = selectAreaListSet(session, &err, LIST_COLUMNS, where, orderBy);
    }
    count = list->getRowCount();
    if (set) *set = list;
    else delete list;
    return false;
}

bool TovoAreaSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int format,
                                         int& err)
{
    err = 0;
    if (line) line[0] = 0;
    if (format == 1) {
        // The region-code list of mode 3 is read so, whatever kind the set is.
        if (set && line)
            set->getFieldBounded(line, TOVO_MASTERDATA_LINE_SIZE, row, fc::areRegionCode);
        return false;
    }
    if (format != 0) return false;
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    masterdata::codeNameLine(line, set->getFieldText(row, fc::areAreaCode).c_str(), 3, "- ",
                             set->getFieldText(row, fc::areAreaName).c_str());
    return false;
}

int TovoAreaSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

bool TovoAreaSessionControl::getListInfoHandle(TovoResultSet* set, int row, char* line,
                                               char* handle, int& err)
{
    if (getListInfo(set, line, row, 0, err)) return true;
    return getHandle(set, handle, row, err);
}

bool TovoAreaSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return recordGetHandle(tableManager, set, handle, row, err);
}

void TovoAreaSessionControl::destroyAreaResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session, BAD_CALL);
}

bool TovoAreaSessionControl::getList1pk(TovoResultSet** set, char* handle, int& err)
{
    err = 0;
    static const int KEY[] = {fc::areID, -1};
    TovoResultSet* list = selectByHandle(session, handle, KEY, err);
    masterdata::checkOneRow(list, TOVO_ERR_NOT_STORED, TOVO_ERR_NOT_STORED, err);
    if (set) *set = list;
    else delete list;
    return err != 0;
}

// ---------------------------------------------------------------------------------------
// Tests and numbers

bool TovoAreaSessionControl::codeExists(char* code, int& err)
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::areAreaCode, SQL_EQ, masterdata::argText(code).c_str(), &err);
    sqlAddAndCondition(where, fc::areDeleted, SQL_EQ, "0", &err);
    static const int KEY[] = {fc::areID, -1};
    std::unique_ptr<TovoResultSet> list(selectAreaListSet(session, &err, KEY, where, nullptr));
    return list->getRowCount() > 0;
}

bool TovoAreaSessionControl::getHandleFromNr(char* handle, int nr, int& err)
{
    if (handle) handle[0] = 0;
    err = 0;
    TovoResultSet* found = nullptr;
    int count = 0;
    std::string number = numberText(nr);
    getList(&found, count, 2, err, number.data(), nullptr);
    std::unique_ptr<TovoResultSet> list(found);
    if (err != 0) return true;
    if (count == 0) {
        err = TOVO_ERR_AREA_NOT_FOUND;
        return true;
    }
    if (handle) list->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::areID);
    return false;
}

bool TovoAreaSessionControl::nrExists(int nr, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (!getHandleFromNr(handle, nr, err)) return true;
    if (err == TOVO_ERR_AREA_NOT_FOUND) err = 0;
    return false;
}

bool TovoAreaSessionControl::getUniqueNr(int& nr, int& err)
{
    TovoResultSet* found = nullptr;
    int count = 0;
    getList(&found, count, 0, err, nullptr, nullptr);
    std::unique_ptr<TovoResultSet> list(found);
    // A refused list would give 1 as if the table were empty: the number is refused instead.
    if (err != 0) {
        nr = -1;
        return true;
    }
    nr = masterdata::nextNumber(list.get(), fc::areAreaNr);
    return false;
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoAreaSessionControl::getRecordFromHandle(AreaDataRec* rec, char* handle, int /*spare*/,
                                                 int& err)
{
    err = 0;
    std::unique_ptr<TovoResultSet> set(selectByHandle(session, handle, nullptr, err));
    if (masterdata::checkOneRow(set.get(), TOVO_ERR_AREA_NOT_FOUND, TOVO_ERR_AREA_NOT_UNIQUE, err))
        return true;
    if (!rec) return false;
    copyField(rec->areAreaCode, set->getFieldText(0, fc::areAreaCode).c_str());
    copyField(rec->areRegionCode, set->getFieldText(0, fc::areRegionCode).c_str());
    // The country is a handle: a stored 0 reads as none.
    char country[TOVO_HANDLE_SIZE] = {};
    set->getHandleField(country, 0, fc::areCountryID);
    copyField(rec->areCountryID, country);
    rec->areAreaNr = set->getIntField(0, fc::areAreaNr);
    copyField(rec->areAreaName, set->getFieldText(0, fc::areAreaName).c_str());
    return false;
}

bool TovoAreaSessionControl::getRecord(TovoResultSet* set, AreaDataRec* rec, int row, int spare,
                                       int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return getRecordFromHandle(rec, handle, spare, err);
}

char* TovoAreaSessionControl::getAreaCode(char* handle, char* code, int& err)
{
    AreaDataRec rec{};
    bool failed = getRecordFromHandle(&rec, handle, 0, err);
    if (code) copyField(code, failed ? "" : rec.areAreaCode, sizeof rec.areAreaCode);
    return code;
}

bool TovoAreaSessionControl::createNewRecordFromHandle(char* handle, AreaDataRec* rec,
                                                       int /*spare*/, int& err)
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    char columns[SQL_INSERT_SIZE] = {};
    char values[SQL_INSERT_SIZE] = {};
    // areDeleted is left to its default "0": a new area is live.
    sqlAddInsertValue(columns, values, fc::areID, handleText(handle).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::areAreaCode, fieldText(rec->areAreaCode).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::areRegionCode, fieldText(rec->areRegionCode).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::areCountryID, fieldText(rec->areCountryID).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::areAreaNr, numberText(rec->areAreaNr).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::areAreaName, fieldText(rec->areAreaName).c_str(), &err);
    if (err != 0) return true;
    return tableManager->insertRecord(columns, values, err);
}

bool TovoAreaSessionControl::createNewRecord(TovoResultSet** set, AreaDataRec* rec, int spare,
                                             int& err)
{
    err = 0;
    char handle[TOVO_HANDLE_SIZE] = {};
    if (masterdata::newRecordHandle(session, handle, err)) return true;
    if (createNewRecordFromHandle(handle, rec, spare, err)) return true;
    TovoResultSet* fresh = nullptr;
    bool failed = getList1pk(&fresh, handle, err);
    auto destroy = [this](TovoResultSet* old) { destroyAreaResultSet(old); };
    return masterdata::handOverFreshList(set, fresh, failed, destroy, BAD_STORAGE);
}

bool TovoAreaSessionControl::modifyRecord(char* handle, AreaDataRec* rec, int /*spare*/, int& err)
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // The key and the deleted flag are never assigned.
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::areAreaCode, fieldText(rec->areAreaCode).c_str());
    sqlAddAssignment(assignments, fc::areRegionCode, fieldText(rec->areRegionCode).c_str());
    sqlAddAssignment(assignments, fc::areCountryID, fieldText(rec->areCountryID).c_str());
    sqlAddAssignment(assignments, fc::areAreaNr, numberText(rec->areAreaNr).c_str());
    sqlAddAssignment(assignments, fc::areAreaName, fieldText(rec->areAreaName).c_str());
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    return tableManager->updateRecordByHandle(key, assignments, err);
}

bool TovoAreaSessionControl::modifyRecord(TovoResultSet* set, AreaDataRec* rec, int row, int spare,
                                          int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return modifyRecord(handle, rec, spare, err);
}

bool TovoAreaSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::areDeleted, "1");
    return tableManager->updateRecordByHandle(handle, assignments, err);
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoAreaSessionControl::writeToFile(void* file, int& err)
{
    return recordWriteToFile(file, TBL_AREAS, nullptr, err, [this](int* e) {
        return static_cast<TovoResultSet*>(selectAreaListSet(session, e, nullptr, nullptr, nullptr));
    });
}

bool TovoAreaSessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    TovoAreaSessionControl twin;
    twin.session = tempSession;
    twin.config = config;
    twin.tableManager->setSession(tempSession);
    return recordDuplicateFromTemp<AreaDataRec>(*this, twin, session, deleteAllAreas, BAD_DUPLICATE,
                                                err);
}
