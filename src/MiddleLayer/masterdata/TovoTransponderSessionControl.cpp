#include "masterdata/TovoTransponderSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"

#include <cstdio>
#include <memory>
#include <string>

using masterdata::fieldText;
using masterdata::handleText;

namespace {

const char* const BAD_CALL = "Bad call: Request to destroy a TransponderResultSet on a foreign object, ignored.";
const char* const BAD_STORAGE = "Bad storage, insertion of general Transponder data indatabase without succes.";
const char* const BAD_DUPLICATE = "Bad duplicate: Reading Transponder record failed.";

const int LIST_COLUMNS[] = {fc::trnID, fc::trnSetName, fc::trnLeftTransponder, fc::trnRightTransponder,
                            fc::trnStatus, -1};

constexpr int NAME_WIDTH = 4;
constexpr int CODE_WIDTH = 16;

// Name, codes and status of a row into a record, each text cut to its field.
void rowToRecord(TovoResultSet* set, int row, TransponderDataRec* rec)
{
    copyField(rec->trnSetName, set->getFieldText(row, fc::trnSetName).c_str());
    copyField(rec->trnLeftTransponder, set->getFieldText(row, fc::trnLeftTransponder).c_str());
    copyField(rec->trnRightTransponder, set->getFieldText(row, fc::trnRightTransponder).c_str());
    TovoTransponderSessionControl::extractTransponderStatus(set->getFieldText(row, fc::trnStatus).c_str(),
                                                            rec);
}

} // namespace

TovoTransponderSessionControl::TovoTransponderSessionControl()
    : tableManager(new TovoTableManager(fc::trnID, LIST_SET_KIND))
{
}

TovoTransponderSessionControl::~TovoTransponderSessionControl() { delete tableManager; }

// ---------------------------------------------------------------------------------------
// Status text

char* TovoTransponderSessionControl::makeTransponderStatusString(const TransponderDataRec* rec)
{
    static char status[12];
    std::snprintf(status, sizeof status, "%u", (rec && rec->trnStatus) ? 1u : 0u);
    return status;
}

void TovoTransponderSessionControl::extractTransponderStatus(const char* status, TransponderDataRec* rec)
{
    if (rec) rec->trnStatus = status && status[0] == '1';
}

// ---------------------------------------------------------------------------------------
// Lists

bool TovoTransponderSessionControl::getList(TovoResultSet** set, int& count, int mode, int& err,
                                            char* sel1, char* /*sel2*/)
{
    err = 0;
    count = 0;
    char where[SQL_SELECT_SIZE] = {};
    if (mode == 1)
        sqlAddCondition(where, fc::trnSetName, SQL_EQ, masterdata::argText(sel1).c_str(), &err);
    else if (mode == 2)
        sqlAddCondition(where, fc::trnStatus, SQL_EQ, "1", &err);
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlFieldName(orderBy, fc::trnSetName);
    TovoResultSet* list = selectTransponderListSet(session, &err, LIST_COLUMNS, where, orderBy);
    count = list->getRowCount();
    if (set) *set = list;
    else delete list;
    return false;
}

bool TovoTransponderSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int format,
                                                int& err)
{
    err = 0;
    if (line) line[0] = 0;
    if (format != 0) return false;
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    if (!line) return false;
    TransponderDataRec rec{};
    rowToRecord(set, row, &rec);
    std::snprintf(line, TOVO_MASTERDATA_LINE_SIZE, "%-*s   %-*s  %-*s %s", NAME_WIDTH, rec.trnSetName,
                  CODE_WIDTH, rec.trnLeftTransponder, CODE_WIDTH, rec.trnRightTransponder,
                  rec.trnStatus ? "+" : "-");
    return false;
}

int TovoTransponderSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

bool TovoTransponderSessionControl::getListInfoHandle(TovoResultSet* set, int row, char* line,
                                                      char* handle, int& err)
{
    if (getListInfo(set, line, row, 0, err)) return true;
    return getHandle(set, handle, row, err);
}

bool TovoTransponderSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return recordGetHandle(tableManager, set, handle, row, err);
}

void TovoTransponderSessionControl::destroyTransponderResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session, BAD_CALL);
}

bool TovoTransponderSessionControl::getList1pk(TovoResultSet** set, char* handle, int& err)
{
    err = 0;
    static const int KEY[] = {fc::trnID, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::trnID, SQL_EQ, handleText(handle).c_str(), &err);
    TovoResultSet* list = selectTransponderListSet(session, &err, KEY, where, nullptr);
    masterdata::checkOneRow(list, TOVO_ERR_NOT_STORED, TOVO_ERR_NOT_STORED, err);
    if (set) *set = list;
    else delete list;
    return err != 0;
}

bool TovoTransponderSessionControl::SetNameExists(char* setName, int& err)
{
    TovoResultSet* found = nullptr;
    int count = 0;
    getList(&found, count, 1, err, setName, nullptr);
    delete found;
    return count > 0;
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoTransponderSessionControl::readOne(TransponderDataRec* rec, int fieldCode, const char* value,
                                            int& err)
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fieldCode, SQL_EQ, value, &err);
    std::unique_ptr<TovoResultSet> set(selectTransponderListSet(session, &err, nullptr, where, nullptr));
    if (masterdata::checkOneRow(set.get(), TOVO_ERR_TRANSPONDER_NOT_FOUND,
                                TOVO_ERR_TRANSPONDER_NOT_UNIQUE, err))
        return true;
    if (rec) rowToRecord(set.get(), 0, rec);
    return false;
}

bool TovoTransponderSessionControl::getRecordFromHandle(TransponderDataRec* rec, char* handle,
                                                        int /*spare*/, int& err)
{
    return readOne(rec, fc::trnID, handleText(handle).c_str(), err);
}

bool TovoTransponderSessionControl::getRecordFromSetname(TransponderDataRec* rec, char* setName,
                                                         int /*spare*/, int& err)
{
    return readOne(rec, fc::trnSetName, masterdata::argText(setName).c_str(), err);
}

bool TovoTransponderSessionControl::getRecord(TovoResultSet* set, TransponderDataRec* rec, int row,
                                              int spare, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return getRecordFromHandle(rec, handle, spare, err);
}

bool TovoTransponderSessionControl::createNewRecordFromHandle(char* handle, TransponderDataRec* rec,
                                                              int /*spare*/, int& err)
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    char columns[SQL_INSERT_SIZE] = {};
    char values[SQL_INSERT_SIZE] = {};
    sqlAddInsertValue(columns, values, fc::trnID, handleText(handle).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::trnSetName, fieldText(rec->trnSetName).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::trnLeftTransponder, fieldText(rec->trnLeftTransponder).c_str(),
                      &err);
    sqlAddInsertValue(columns, values, fc::trnRightTransponder,
                      fieldText(rec->trnRightTransponder).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::trnStatus, makeTransponderStatusString(rec), &err);
    if (err != 0) return true;
    return tableManager->insertRecord(columns, values, err);
}

bool TovoTransponderSessionControl::createNewRecord(TovoResultSet** set, TransponderDataRec* rec,
                                                    int spare, int& err)
{
    err = 0;
    char handle[TOVO_HANDLE_SIZE] = {};
    if (masterdata::newRecordHandle(session, handle, err)) return true;
    if (createNewRecordFromHandle(handle, rec, spare, err)) return true;
    TovoResultSet* fresh = nullptr;
    bool failed = getList1pk(&fresh, handle, err);
    auto destroy = [this](TovoResultSet* old) { destroyTransponderResultSet(old); };
    return masterdata::handOverFreshList(set, fresh, failed, destroy, BAD_STORAGE);
}

bool TovoTransponderSessionControl::modifyRecord(char* handle, TransponderDataRec* rec, int /*spare*/,
                                                 int& err)
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::trnSetName, fieldText(rec->trnSetName).c_str());
    sqlAddAssignment(assignments, fc::trnLeftTransponder, fieldText(rec->trnLeftTransponder).c_str());
    sqlAddAssignment(assignments, fc::trnRightTransponder, fieldText(rec->trnRightTransponder).c_str());
    sqlAddAssignment(assignments, fc::trnStatus, makeTransponderStatusString(rec));
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    return tableManager->updateRecordByHandle(key, assignments, err);
}

bool TovoTransponderSessionControl::modifyRecord(TovoResultSet* set, TransponderDataRec* rec, int row,
                                                 int spare, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return modifyRecord(handle, rec, spare, err);
}

bool TovoTransponderSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return deleteTransponderByField(session, &err, fc::trnID, handle);
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoTransponderSessionControl::writeToFile(void* file, int& err)
{
    return recordWriteToFile(file, TBL_TRANSPONDERS, nullptr, err, [this](int* e) {
        return static_cast<TovoResultSet*>(selectTransponderListSet(session, e, nullptr, nullptr, nullptr));
    });
}

bool TovoTransponderSessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    TovoTransponderSessionControl twin;
    twin.session = tempSession;
    twin.config = config;
    twin.tableManager->setSession(tempSession);
    return recordDuplicateFromTemp<TransponderDataRec>(*this, twin, session, deleteAllTransponders,
                                                       BAD_DUPLICATE, err);
}
