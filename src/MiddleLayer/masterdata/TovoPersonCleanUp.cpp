#include "masterdata/TovoPersonCleanUp.h"

#include "db/SqlPieces.h"
#include "db/TovoLog.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"

#include <memory>
#include <string>

bool TovoPersonCleanUp::deleteOldPersons(int& err, int& deactivated, int& gone)
{
    err = 0;
    deactivated = gone = 0;
    int code = persons.getCurrentPersonSeasonCode();
    TovoSessionControl* owner = persons.owner;
    TovoClientSession* session = persons.session;
    logPrintf("DELETING OLD PERSONS OF SEASON %i", code + 1900);
    if (!owner || !owner->nodes) {
        err = SQL_ERR_FAILED;
        return false;
    }
    const bool central = owner->getDB() && owner->getDB()->dbRole == DBROLE_CENTRAL;
    // The regular persons whose season has passed, by what becomes of them; each set is told
    // from the rows as they stand before the run.
    auto on = [&](int fieldCode, char op, const std::string& value) {
        return sqlConditionOn(nullptr, fieldCode, op, value.c_str(), err);
    };
    const std::string passed =
        sqlAllOf({on(fc::prsSeasonCode, SQL_LT, numberText(code)), on(fc::prsNatRefNr, SQL_LT, "ZX")});
    const std::string inactive = sqlAllOf({passed, on(fc::prsDeleted, SQL_NE, "0")});
    // Deactivated four seasons back (a season code of 0 is none).
    const std::string removed = sqlAllOf(
        {inactive, on(fc::prsSeasonCode, SQL_NE, "0"), on(fc::prsSeasonCode, SQL_LT, numberText(code - 3))});
    const std::string withoutCode = sqlAllOf({inactive, on(fc::prsSeasonCode, SQL_EQ, "0")});
    const std::string active = sqlAllOf({passed, on(fc::prsDeleted, SQL_EQ, "0")});
    // The season times and index rows of the persons, over the persons.
    static const int PERSONS_TABLE[] = {TBL_PERSONS, -1};
    const std::string timesOf =
        sqlCompared(sqlColumnOf(nullptr, fc::sstPersonID), SQL_EQ, sqlColumnOf(nullptr, fc::prsID), err);
    const std::string indexOf =
        sqlCompared(sqlColumnOf(nullptr, fc::stiPersonID), SQL_EQ, sqlColumnOf(nullptr, fc::prsID), err);
    auto deleteIndexRows = [&](const std::string& who, int& e) {
        return sqlDeleteTables(session, nullptr, e, TBL_SEASONTIMES_INDEX, PERSONS_TABLE,
                               sqlAllOf({indexOf, who}).c_str());
    };
    bool failed = err != 0 || recordRunInTransaction(session, err, [&](int& e) {
        // Every node's next file goes whole.
        if (owner->nodes->resetNodesMaxGeneration(e, nullptr)) return true;
        // Deactivated four seasons back: archived on the central database, then removed with
        // their season times and index rows.
        if ((central && sqlCopyRows(session, e, TBL_PERSONS, TBL_ARCHIVEPERSONS, removed.c_str())) ||
            sqlDeleteTables(session, nullptr, e, TBL_SEASONTIMES, PERSONS_TABLE,
                            sqlAllOf({timesOf, removed}).c_str()) ||
            deleteIndexRows(removed, e) || sqlDelete(session, &gone, e, TBL_PERSONS, nullptr, removed.c_str()))
            return true;
        // Deactivated without a season code: the season before.
        char assignments[SQL_UPDATE_SIZE] = {};
        sqlAddAssignment(assignments, fc::prsSeasonCode, numberText(code - 1).c_str());
        std::string where = withoutCode;
        if (persons.tableManager->updateRecords(assignments, where.data(), e)) return true;
        // Active ones whose season passed: deactivated as lapsed, out of the index.
        static const int COUNT[] = {SQL_COUNT_ALL, -1};
        std::unique_ptr<TovoResultSet> count(selectPersonListSet(session, e, COUNT, active.c_str(), nullptr));
        if (e != 0) return true;
        deactivated = count->getIntField(0, SQL_COUNT_ALL);
        char lapsed[SQL_UPDATE_SIZE] = {};
        sqlAddAssignment(lapsed, fc::prsDeleted, numberText(TOVO_PERSON_LAPSED).c_str());
        where = active;
        return deleteIndexRows(active, e) || persons.tableManager->updateRecords(lapsed, where.data(), e);
    });
    if (failed) {
        deactivated = gone = 0;
        if (err == 0) err = SQL_ERR_FAILED;
    }
    logPrintf("DELETING OLD PERSONS: DEACTIVATED %i, REMOVED %i", deactivated, gone);
    return false;
}
