#include "masterdata/TovoClubSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"

#include <cstdlib>
#include <memory>
#include <string>

using masterdata::fieldText;
using masterdata::handleText;
using masterdata::numberText;

namespace {

const char* const BAD_CALL = "Bad call: Request to destroy a ClubResultSet on a foreign object, ignored.";
const char* const BAD_STORAGE = "Bad storage, insertion of general Club data in database without succes.";
const char* const BAD_DUPLICATE = "Bad duplicate: Reading Club record failed.";

const int LIST_COLUMNS[] = {fc::clbID, fc::clbClubNr, fc::clbCity, fc::clbClubCode, fc::clbClubName, -1};

constexpr int NUMBER_WIDTH = 4;
constexpr int CODE_WIDTH = 7;

// The rows of the club with the key handle (deleted clubs included).
TovoResultSet* selectByHandle(TovoClientSession* session, const char* handle, const int* columns,
                              int& err)
{
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::clbID, SQL_EQ, handleText(handle).c_str(), &err);
    return selectClubListSet(session, &err, columns, where, nullptr);
}

} // namespace

TovoClubSessionControl::TovoClubSessionControl()
    : tableManager(new TovoTableManager(fc::clbID, LIST_SET_KIND))
{
}

TovoClubSessionControl::~TovoClubSessionControl() { delete tableManager; }

// ---------------------------------------------------------------------------------------
// Lists

bool TovoClubSessionControl::getList(TovoResultSet** set, int& count, int mode, int& err,
                                     char* sel1, char* /*sel2*/)
{
    err = 0;
    count = 0;
    char where[SQL_SELECT_SIZE] = {};
    if (mode == 1)
        sqlAddCondition(where, fc::clbClubNr, SQL_EQ, masterdata::argText(sel1).c_str(), &err);
    sqlAddAndCondition(where, fc::clbDeleted, SQL_EQ, "0", &err);
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlFieldName(orderBy, fc::clbClubNr);
    TovoResultSet* list = selectClubListSet(session, &err, LIST_COLUMNS, where, orderBy);
    count = list->getRowCount();
    if (set) *set = list;
    else delete list;
    return err != 0;
}

bool TovoClubSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int /*format*/,
                                         int& err)
{
    err = 0;
    if (line) line[0] = 0;
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    if (!line) return false;
    char number[NUMBER_WIDTH + 1];
    set->getFieldOfLen(number, row, fc::clbClubNr, NUMBER_WIDTH);
    char code[CODE_WIDTH + 1];
    copyPadded(code, set->getFieldText(row, fc::clbClubCode).c_str(), CODE_WIDTH);
    std::string text = std::string(number) + ' ' + code + ' ' + set->getFieldText(row, fc::clbClubName).c_str();
    copyField(line, text.c_str(), TOVO_MASTERDATA_LINE_SIZE);
    return false;
}

int TovoClubSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

bool TovoClubSessionControl::getListInfoHandle(TovoResultSet* set, int row, char* line,
                                               char* handle, int& err)
{
    if (line) line[0] = 0;
    if (getHandle(set, handle, row, err)) return true;
    return getListInfo(set, line, row, 0, err);
}

bool TovoClubSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return recordGetHandle(tableManager, set, handle, row, err);
}

char* TovoClubSessionControl::getInfoFromHandle(char* line, char* handle, int format)
{
    if (!line) return line;
    line[0] = 0;
    int err = 0;
    std::unique_ptr<TovoResultSet> set(selectByHandle(session, handle, nullptr, err));
    if (err == 0 && set->getRowCount() == 1) getListInfo(set.get(), line, 0, format, err);
    return line;
}

void TovoClubSessionControl::destroyClubResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session, BAD_CALL);
}

bool TovoClubSessionControl::getList1pk(char* handle, long long id, int& err)
{
    err = 0;
    static const int KEY[] = {fc::clbID, -1};
    std::unique_ptr<TovoResultSet> set(selectByHandle(session, numberText(id).c_str(), KEY, err));
    if (masterdata::checkOneRow(set.get(), TOVO_ERR_NOT_STORED, TOVO_ERR_NOT_STORED, err))
        return true;
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::clbID);
    return false;
}

// ---------------------------------------------------------------------------------------
// Tests and numbers

bool TovoClubSessionControl::nrExists(int nr, int& err)
{
    TovoResultSet* found = nullptr;
    int count = 0;
    std::string number = numberText(nr);
    bool failed = getList(&found, count, 1, err, number.data(), nullptr);
    delete found;
    return failed || count > 0;
}

bool TovoClubSessionControl::getHandleFromNr(char* handle, int nr, int& err)
{
    if (handle) handle[0] = 0;
    TovoResultSet* found = nullptr;
    int count = 0;
    std::string number = numberText(nr);
    getList(&found, count, 1, err, number.data(), nullptr);
    std::unique_ptr<TovoResultSet> list(found);
    if (err != 0) return true;
    if (count == 0) {
        err = TOVO_ERR_CLUB_NOT_FOUND;
        return true;
    }
    if (handle) list->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::clbID);
    return false;
}

bool TovoClubSessionControl::getUniqueNo(int& nr, int& err)
{
    TovoResultSet* found = nullptr;
    int count = 0;
    bool failed = getList(&found, count, 0, err, nullptr, nullptr);
    std::unique_ptr<TovoResultSet> list(found);
    if (failed) {
        nr = -1;
        return true;
    }
    nr = masterdata::nextNumber(list.get(), fc::clbClubNr);
    return false;
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoClubSessionControl::getRecordFromHandle(ClubDataRec* rec, char* handle, int /*spare*/,
                                                 int& err)
{
    err = 0;
    std::unique_ptr<TovoResultSet> set(selectByHandle(session, handle, nullptr, err));
    if (masterdata::checkOneRow(set.get(), TOVO_ERR_CLUB_NOT_FOUND, TOVO_ERR_CLUB_NOT_UNIQUE, err))
        return true;
    if (!rec) return false;
    rec->clbClubNr = set->getIntField(0, fc::clbClubNr);
    copyField(rec->clbCity, set->getFieldText(0, fc::clbCity).c_str());
    copyField(rec->clbClubCode, set->getFieldText(0, fc::clbClubCode).c_str());
    copyField(rec->clbClubName, set->getFieldText(0, fc::clbClubName).c_str());
    return false;
}

bool TovoClubSessionControl::getRecord(TovoResultSet* set, ClubDataRec* rec, int row, int spare,
                                       int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return getRecordFromHandle(rec, handle, spare, err);
}

bool TovoClubSessionControl::getClubInfo(char* handle, char* code, char* name, int* nr, int& err)
{
    if (code) code[0] = 0;
    if (name) name[0] = 0;
    if (nr) *nr = 0;
    ClubDataRec rec{};
    if (getRecordFromHandle(&rec, handle, 0, err)) return true;
    if (code) copyField(code, rec.clbClubCode, sizeof rec.clbClubCode);
    if (name) copyField(name, rec.clbClubName, sizeof rec.clbClubName);
    if (nr) *nr = rec.clbClubNr;
    return false;
}

char* TovoClubSessionControl::getClubCode(char* handle, char* code, int& err)
{
    getClubInfo(handle, code, nullptr, nullptr, err);
    return code;
}

bool TovoClubSessionControl::createNewRecordFromHandle(char* handle, ClubDataRec* rec,
                                                       int /*spare*/, int& err)
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    char columns[SQL_INSERT_SIZE] = {};
    char values[SQL_INSERT_SIZE] = {};
    // clbDeleted is left to its default "0": a new club is live.
    sqlAddInsertValue(columns, values, fc::clbID, handleText(handle).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::clbClubNr, numberText(rec->clbClubNr).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::clbCity, fieldText(rec->clbCity).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::clbClubCode, fieldText(rec->clbClubCode).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::clbClubName, fieldText(rec->clbClubName).c_str(), &err);
    if (err != 0) return true;
    return tableManager->insertRecord(columns, values, err);
}

bool TovoClubSessionControl::createNewRecord(char* handle, ClubDataRec* rec, int spare, int& err)
{
    err = 0;
    char key[TOVO_HANDLE_SIZE] = {};
    if (masterdata::newRecordHandle(session, key, err)) return true;
    // The caller has the new handle before the insert, also when the insert is refused.
    if (handle) copyField(handle, key, TOVO_HANDLE_SIZE);
    if (createNewRecordFromHandle(key, rec, spare, err)) return true;
    if (getList1pk(handle, std::strtoll(key, nullptr, 10), err)) {
        logPrintf("%s", BAD_STORAGE);
        return true;
    }
    return false;
}

bool TovoClubSessionControl::modifyRecord(char* handle, ClubDataRec* rec, int /*spare*/, int& err)
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // The key and the deleted flag are never assigned.
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::clbClubNr, numberText(rec->clbClubNr).c_str());
    sqlAddAssignment(assignments, fc::clbCity, fieldText(rec->clbCity).c_str());
    sqlAddAssignment(assignments, fc::clbClubCode, fieldText(rec->clbClubCode).c_str());
    sqlAddAssignment(assignments, fc::clbClubName, fieldText(rec->clbClubName).c_str());
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    return tableManager->updateRecordByHandle(key, assignments, err);
}

// The row forms check the set's kind: a set of another kind would give an empty handle,
// and an update by that handle reports success without changing the club meant.
bool TovoClubSessionControl::modifyRecord(TovoResultSet* set, ClubDataRec* rec, int row, int spare,
                                          int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return modifyRecord(handle, rec, spare, err);
}

bool TovoClubSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::clbDeleted, "1");
    return tableManager->updateRecordByHandle(handle, assignments, err);
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoClubSessionControl::writeToFile(void* file, int& err)
{
    return recordWriteToFile(file, TBL_CLUBS, nullptr, err, [this](int* e) {
        return static_cast<TovoResultSet*>(selectClubListSet(session, e, nullptr, nullptr, nullptr));
    });
}

bool TovoClubSessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    TovoClubSessionControl twin;
    twin.session = tempSession;
    twin.config = config;
    twin.tableManager->setSession(tempSession);
    return recordDuplicateFromTemp<ClubDataRec>(*this, twin, session, deleteAllClubs, BAD_DUPLICATE,
                                                err);
}
