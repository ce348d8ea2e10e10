#include "masterdata/TovoLbSelCodeSessionControl.h"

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

namespace {

const char* const BAD_CALL = "Bad call: Request to destroy a LbSelCodeResultSet on a foreign object, ignored.";
const char* const BAD_STORAGE = "Bad storage, insertion of general LbSelCode data in database without succes.";
const char* const BAD_DUPLICATE = "Bad duplicate: Reading Selcode record failed.";

const int LIST_COLUMNS[] = {fc::selID, fc::selSelectionCode, fc::selName1, -1};

TovoResultSet* selectByHandle(TovoClientSession* session, const char* handle, const int* columns,
                              int& err)
{
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::selID, SQL_EQ, handleText(handle).c_str(), &err);
    return selectLbSelCodeListSet(session, &err, columns, where, nullptr);
}

} // namespace

TovoLbSelCodeSessionControl::TovoLbSelCodeSessionControl()
    : tableManager(new TovoTableManager(fc::selID, LIST_SET_KIND))
{
}

TovoLbSelCodeSessionControl::~TovoLbSelCodeSessionControl() { delete tableManager; }

// ---------------------------------------------------------------------------------------
// Lists

bool TovoLbSelCodeSessionControl::getList(TovoResultSet** set, int& count, int mode, int& err,
                                          char* sel1, char* /*sel2*/)
{
    err = 0;
    count = 0;
    char where[SQL_SELECT_SIZE] = {};
    if (mode == 1)
        sqlAddCondition(where, fc::selSelectionCode, SQL_EQ, masterdata::argText(sel1).c_str(), &err);
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlFieldName(orderBy, fc::selSelectionCode);
    TovoResultSet* list = selectLbSelCodeListSet(session, &err, LIST_COLUMNS, where, orderBy);
    count = list->getRowCount();
    if (set) *set = list;
    else delete list;
    return false;
}

bool TovoLbSelCodeSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int /*format*/,
                                              int& err)
{
    err = 0;
    if (line) line[0] = 0;
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    masterdata::codeNameLine(line, set->getFieldText(row, fc::selSelectionCode).c_str(), 3, "- ",
                             set->getFieldText(row, fc::selName1).c_str());
    return false;
}

int TovoLbSelCodeSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

bool TovoLbSelCodeSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return recordGetHandle(tableManager, set, handle, row, err);
}

void TovoLbSelCodeSessionControl::destroyLbSelCodeResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session, BAD_CALL);
}

bool TovoLbSelCodeSessionControl::getList1pk(TovoResultSet** set, char* handle, int& err)
{
    err = 0;
    static const int KEY[] = {fc::selID, -1};
    TovoResultSet* list = selectByHandle(session, handle, KEY, err);
    masterdata::checkOneRow(list, TOVO_ERR_NOT_STORED, TOVO_ERR_NOT_STORED, err);
    if (set) *set = list;
    else delete list;
    return err != 0;
}

bool TovoLbSelCodeSessionControl::codeExists(char* code, int& err)
{
    TovoResultSet* found = nullptr;
    int count = 0;
    getList(&found, count, 1, err, code, nullptr);
    delete found;
    return count > 0;
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoLbSelCodeSessionControl::getRecordFromHandle(LbSelCodeDataRec* rec, char* handle,
                                                      int /*spare*/, int& err)
{
    err = 0;
    std::unique_ptr<TovoResultSet> set(selectByHandle(session, handle, nullptr, err));
    if (masterdata::checkOneRow(set.get(), TOVO_ERR_SELCODE_NOT_FOUND, TOVO_ERR_SELCODE_NOT_UNIQUE, err))
        return true;
    if (!rec) return false;
    copyField(rec->selSelectionCode, set->getFieldText(0, fc::selSelectionCode).c_str());
    copyField(rec->selName1, set->getFieldText(0, fc::selName1).c_str());
    return false;
}

bool TovoLbSelCodeSessionControl::getRecord(TovoResultSet* set, LbSelCodeDataRec* rec, int row,
                                            int spare, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return getRecordFromHandle(rec, handle, spare, err);
}

char* TovoLbSelCodeSessionControl::getCode(char* handle, char* code, int& err)
{
    LbSelCodeDataRec rec{};
    bool failed = getRecordFromHandle(&rec, handle, 0, err);
    if (code) copyField(code, failed ? "" : rec.selSelectionCode, sizeof rec.selSelectionCode);
    return code;
}

bool TovoLbSelCodeSessionControl::createNewRecordFromHandle(char* handle, LbSelCodeDataRec* rec,
                                                            int /*spare*/, int& err)
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    char columns[SQL_INSERT_SIZE] = {};
    char values[SQL_INSERT_SIZE] = {};
    sqlAddInsertValue(columns, values, fc::selID, handleText(handle).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::selSelectionCode, fieldText(rec->selSelectionCode).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::selName1, fieldText(rec->selName1).c_str(), &err);
    if (err != 0) return true;
    return tableManager->insertRecord(columns, values, err);
}

bool TovoLbSelCodeSessionControl::createNewRecord(TovoResultSet** set, LbSelCodeDataRec* rec,
                                                  int spare, int& err)
{
    err = 0;
    char handle[TOVO_HANDLE_SIZE] = {};
    if (masterdata::newRecordHandle(session, handle, err)) return true;
    if (createNewRecordFromHandle(handle, rec, spare, err)) return true;
    TovoResultSet* fresh = nullptr;
    bool failed = getList1pk(&fresh, handle, err);
    auto destroy = [this](TovoResultSet* old) { destroyLbSelCodeResultSet(old); };
    return masterdata::handOverFreshList(set, fresh, failed, destroy, BAD_STORAGE);
}

bool TovoLbSelCodeSessionControl::modifyRecord(char* handle, LbSelCodeDataRec* rec, int /*spare*/,
                                               int& err)
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::selSelectionCode, fieldText(rec->selSelectionCode).c_str());
    sqlAddAssignment(assignments, fc::selName1, fieldText(rec->selName1).c_str());
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    return tableManager->updateRecordByHandle(key, assignments, err);
}

bool TovoLbSelCodeSessionControl::modifyRecord(TovoResultSet* set, LbSelCodeDataRec* rec, int row,
                                               int spare, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return modifyRecord(handle, rec, spare, err);
}

bool TovoLbSelCodeSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return deleteLbSelCodeByField(session, &err, fc::selID, handle);
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoLbSelCodeSessionControl::writeToFile(void* file, int& err)
{
    return recordWriteToFile(file, TBL_SELECTIONS, nullptr, err, [this](int* e) {
        return static_cast<TovoResultSet*>(selectLbSelCodeListSet(session, e, nullptr, nullptr, nullptr));
    });
}

bool TovoLbSelCodeSessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    TovoLbSelCodeSessionControl twin;
    twin.session = tempSession;
    twin.config = config;
    twin.tableManager->setSession(tempSession);
    return recordDuplicateFromTemp<LbSelCodeDataRec>(*this, twin, session, deleteAllLbSelCodes,
                                                     BAD_DUPLICATE, err);
}
