#include "masterdata/TovoTeamSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoSimpleMasterData.h"

#include <cstdlib>
#include <memory>
#include <string>

using masterdata::argText;
using masterdata::fieldText;
using masterdata::handleText;
using masterdata::numberText;

namespace {

const char BAD_CALL[] = "Bad call: Request to destroy a TeamResultSet on a foreign object, ignored.";
const char BAD_STORAGE[] = "Bad storage, insertion of general Team data in database without succes.";
const char BAD_DUPLICATE[] = "Bad duplicate: Reading Team record failed.";

// The team's key column of a row; false (err 6) for a set of another kind.
bool readKey(TovoResultSet* set, char* handle, int row, int& err)
{
    err = 0;
    if (!set || set->getKind() != TovoTeamSessionControl::LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return false;
    }
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, row, fc::tmsID);
    return true;
}

} // namespace

TovoResultSet* TovoTeamSessionControl::selectByHandle(const char* handle, int column, int& err)
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::tmsID, SQL_EQ, handleText(handle).c_str(), &err);
    const int columns[] = {column, -1};
    return selectTeamListSet(session, &err, column < 0 ? nullptr : columns, where, nullptr);
}

// ---------------------------------------------------------------------------------------
// Lists

bool TovoTeamSessionControl::getList(TovoResultSet** set, int& count, int listMode, int& err,
                                     char* sel1, char* /*sel2*/)
{
    err = 0;
    count = 0;
    static const int COLUMNS[] = {fc::tmsID, fc::tmsTeamNr, fc::tmsTeamName, -1};
    char where[SQL_SELECT_SIZE] = {};
    if (listMode == 2) sqlAddCondition(where, fc::tmsID, SQL_EQ, argText(sel1).c_str(), &err);
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlFieldName(orderBy, fc::tmsTeamNr);
    TovoTeamListSet* list = selectTeamListSet(session, &err, COLUMNS, where, orderBy);
    count = list->getRowCount();
    if (set) *set = list;
    else delete list;
    return false;
}

bool TovoTeamSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int /*width*/,
                                         int& err)
{
    err = 0;
    if (line) line[0] = 0;
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    if (!line) return false;
    char name[TOVO_TEAM_NAME_SIZE] = {};
    set->getFieldBounded(name, sizeof name, row, fc::tmsTeamName);
    // Number and blanks fill five characters; the name starts in the sixth.
    masterdata::codeNameLine(line, numberText(set->getIntField(row, fc::tmsTeamNr)), 0, nullptr,
                             name);
    return false;
}

bool TovoTeamSessionControl::getListInfoHandle(TovoResultSet* set, int row, char* line,
                                               char* handle, int& err)
{
    if (getListInfo(set, line, row, 0, err)) return true;
    readKey(set, handle, row, err);
    return false;
}

bool TovoTeamSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return !readKey(set, handle, row, err);
}

bool TovoTeamSessionControl::nrExists(int /*number*/, int& /*err*/) { return false; }

void TovoTeamSessionControl::destroyTeamResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session, BAD_CALL);
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoTeamSessionControl::getRecordFromHandle(TeamDataRec* rec, char* handle, int /*spare*/,
                                                 int& err)
{
    std::unique_ptr<TovoResultSet> set(selectByHandle(handle, -1, err));
    if (masterdata::checkOneRow(set.get(), TOVO_ERR_TEAM_NOT_FOUND, TOVO_ERR_TEAM_NOT_UNIQUE, err))
        return true;
    if (rec) {
        rec->tmsTeamNr = set->getIntField(0, fc::tmsTeamNr);
        set->getFieldBounded(rec->tmsTeamName, sizeof rec->tmsTeamName, 0, fc::tmsTeamName);
    }
    return false;
}

bool TovoTeamSessionControl::getRecord(TovoResultSet* set, TeamDataRec* rec, int row, int spare,
                                       int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return getRecordFromHandle(rec, handle, spare, err);
}

bool TovoTeamSessionControl::getNameFromHandle(char* name, char* handle, int& err)
{
    if (name) name[0] = 0;
    std::unique_ptr<TovoResultSet> set(selectByHandle(handle, fc::tmsTeamName, err));
    if (err != 0) return true;
    if (set->getRowCount() == 0) {
        err = TOVO_ERR_TEAM_NOT_FOUND;
        return true;
    }
    if (name) set->getFieldBounded(name, TOVO_TEAM_NAME_SIZE, 0, fc::tmsTeamName);
    return false;
}

bool TovoTeamSessionControl::getList1pk(char* handle, long long id, int& err)
{
    std::unique_ptr<TovoResultSet> set(selectByHandle(numberText(id).c_str(), fc::tmsID, err));
    if (err != 0 || set->getRowCount() != 1) {
        err = TOVO_ERR_NOT_STORED;
        return true;
    }
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::tmsID);
    return false;
}

bool TovoTeamSessionControl::createNewRecordFromHandle(char* handle, TeamDataRec* rec,
                                                       int /*spare*/, int& err)
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    char columns[SQL_INSERT_SIZE] = {};
    char values[SQL_INSERT_SIZE] = {};
    sqlAddInsertValue(columns, values, fc::tmsID, handleText(handle).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::tmsTeamNr, numberText(rec->tmsTeamNr).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::tmsTeamName, fieldText(rec->tmsTeamName).c_str(), &err);
    if (err != 0) return true;
    return insertTeam(session, &err, columns, values);
}

bool TovoTeamSessionControl::createNewRecord(char* handle, TeamDataRec* rec, int spare, int& err)
{
    err = 0;
    char key[TOVO_HANDLE_SIZE] = {};
    if (masterdata::newRecordHandle(session, key, err)) return true;
    if (handle) copyField(handle, key, TOVO_HANDLE_SIZE);
    if (createNewRecordFromHandle(key, rec, spare, err)) return true;
    if (getList1pk(handle, std::strtoll(key, nullptr, 10), err)) {
        logPrintf("%s", BAD_STORAGE);
        return true;
    }
    return false;
}

bool TovoTeamSessionControl::modifyRecord(TovoResultSet* set, TeamDataRec* rec, int row,
                                          int /*spare*/, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::tmsTeamNr, numberText(rec->tmsTeamNr).c_str());
    sqlAddAssignment(assignments, fc::tmsTeamName, fieldText(rec->tmsTeamName).c_str());
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::tmsID, SQL_EQ, handle, &err);
    return updateTeams(session, &err, assignments, where);
}

bool TovoTeamSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return deleteTeamByField(session, &err, fc::tmsID, handle);
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoTeamSessionControl::writeToFile(void* file, int& err)
{
    return recordWriteToFile(file, TBL_TEAMS, nullptr, err, [this](int* e) {
        return static_cast<TovoResultSet*>(selectTeamListSet(session, e, nullptr, nullptr, nullptr));
    });
}

bool TovoTeamSessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    TovoTeamSessionControl twin;
    twin.session = tempSession;
    twin.config = config;
    return recordDuplicateFromTemp<TeamDataRec>(*this, twin, session, deleteAllTeams, BAD_DUPLICATE,
                                               err);
}
