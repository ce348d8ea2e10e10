/*
 * Describes the team table once, in the constant TEAMS, and lets nearly every operation forward to
 * it with the attached session, the only member the methods use. A caller fetches a list first and
 * then passes that result set back with a row number to get a display line, a handle or a record,
 * or to change or delete the team. The calls that take a handle work without a list. Creating a
 * team joins both ways: a new key is made and then goes through the same insert that imports use
 * with their own key.
 */
#include "masterdata/TovoTeamSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoTableCatalogue.h"

namespace {

// Ties each member of TeamDataRec to its column; the key is absent because the record does not
// carry it and it travels as a handle.
const TovoRecordField FIELDS[] = {
    tovoField<&TeamDataRec::tmsTeamNr>(fc::tmsTeamNr),
    tovoField<&TeamDataRec::tmsTeamName>(fc::tmsTeamName),
};

const TovoListMode MODES[] = {
    {2, fc::tmsID, SQL_EQ, nullptr},
};
// The number is the sole sort key, so teams sharing a number come in whatever order the database
// returns them. The -1 ends the list.
const int ORDER[] = {fc::tmsTeamNr, -1};

// No table manager, no deleted flag: rows are removed when deleted.
const TovoRecordTable TEAMS{
    .tableId = TBL_TEAMS,
    .keyField = fc::tmsID,
    .listKind = TovoTeamListSet::KIND,
    .select = tovoSelectOf<selectTeamListSet>,
    .fields = FIELDS,
    .listModes = MODES,
    .listOrder = ORDER,
    .notFound = TOVO_ERR_TEAM_NOT_FOUND,
    .notUnique = TOVO_ERR_TEAM_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a TeamResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of general Team data in database without succes.",
    .badDuplicate = "Bad duplicate: Reading Team record failed.",
    .refusedReadBackNotStored = true,
};

} // namespace

// ---------------------------------------------------------------------------------------
// Lists

bool TovoTeamSessionControl::getList(TovoResultSet** set, int& count, int listMode, int& err,
                                     char* sel1, char* /*sel2*/)
{
    return TEAMS.list(session, set, count, listMode, sel1, err);
}

bool TovoTeamSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int /*width*/,
                                         int& err)
{
    // The kind of the set is checked before the line pointer, so a foreign set is an error even
    // when no line is wanted.
    if (TEAMS.foreignLine(set, line, err)) return true;
    // A null line is no failure, which lets getListInfoHandle go on and deliver just the handle.
    if (!line) return false;
    char name[TOVO_TEAM_NAME_SIZE] = {};
    // The buffer holds 25 characters and the zero byte, the same room as the name in TeamDataRec.
    set->getFieldBounded(name, sizeof name, row, fc::tmsTeamName);
    // Number and blanks fill five characters; the name starts in the sixth.
    codeNameLine(line, numberText(set->getIntField(row, fc::tmsTeamNr)), 0, nullptr, name);
    return false;
}

bool TovoTeamSessionControl::getListInfoHandle(TovoResultSet* set, int row, char* line,
                                               char* handle, int& err)
{
    // The line comes first, and a failure there returns before the handle is written.
    if (getListInfo(set, line, row, 0, err)) return true;
    return getHandle(set, handle, row, err);
}

bool TovoTeamSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return TEAMS.readKey(set, row, handle, err);
}

// Two teams may therefore carry the same number; the handle, not the number, identifies a team.
bool TovoTeamSessionControl::nrExists(int /*number*/, int& /*err*/) { return false; }

void TovoTeamSessionControl::destroyTeamResultSet(TovoResultSet* set) { TEAMS.destroy(set, session); }

// ---------------------------------------------------------------------------------------
// Records

bool TovoTeamSessionControl::getRecordFromHandle(TeamDataRec* rec, char* handle, int /*spare*/,
                                                 int& err)
{
    return TEAMS.readRecord(session, handle, rec, err);
}

bool TovoTeamSessionControl::getRecord(TovoResultSet* set, TeamDataRec* rec, int row, int /*spare*/,
                                       int& err)
{
    return TEAMS.readRecordOfRow(session, set, row, rec, err);
}

bool TovoTeamSessionControl::getNameFromHandle(char* name, char* handle, int& err)
{
    return TEAMS.readColumn(session, handle, fc::tmsTeamName, name, TOVO_TEAM_NAME_SIZE, err);
}

bool TovoTeamSessionControl::getList1pk(char* handle, long long id, int& err)
{
    return TEAMS.readBackKey(session, numberText(id).c_str(), handle, err);
}

bool TovoTeamSessionControl::createNewRecordFromHandle(char* handle, TeamDataRec* rec,
                                                       int /*spare*/, int& err)
{
    return TEAMS.insert(session, nullptr, handle, rec, err);
}

bool TovoTeamSessionControl::createNewRecord(char* handle, TeamDataRec* rec, int spare, int& err)
{
    // The lambda receives the new key and runs the insert under it, so a failed insert reports
    // through the err that create hands in as e.
    return TEAMS.create(session, handle, err, [&](char* key, int& e) {
        return createNewRecordFromHandle(key, rec, spare, e);
    });
}

bool TovoTeamSessionControl::modifyRecord(TovoResultSet* set, TeamDataRec* rec, int row,
                                          int /*spare*/, int& err)
{
    // The row only tells which team to change; the new values come from rec. Null is passed
    // because this control has no table manager.
    return TEAMS.updateRow(session, nullptr, set, row, rec, err);
}

bool TovoTeamSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    return TEAMS.removeRow(session, nullptr, set, row, err);
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoTeamSessionControl::writeToFile(void* file, int& err) { return TEAMS.writeToFile(session, file, err); }

bool TovoTeamSessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    // The order of the sessions matters: the first is the live one whose table is replaced, the
    // second the one holding the imported teams.
    return TEAMS.takeOver(session, tempSession, err);
}

bool TovoTeamSessionControl::getAllRecords(std::unordered_map<std::string, TeamDataRec>& records, int& err)
{
    return tovoReadRecords(TEAMS, session, nullptr, records, err);
}
