#include "masterdata/TovoPersonCleanUp.h"

#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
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
    using Compare = TovoCondition (*)(const TovoCondition&, const TovoCondition&);
    auto on = [](int fieldCode, Compare op, const std::string& value) {
        return op(cond::col(fieldCode), cond::text(value));
    };
    const TovoCondition passed =
        cond::all({on(fc::prsSeasonCode, cond::lt, numberText(code)), on(fc::prsNatRefNr, cond::lt, "ZX")});
    const TovoCondition inactive = cond::all({passed, on(fc::prsDeleted, cond::ne, "0")});
    // Deactivated four seasons back (a season code of 0 is none).
    const TovoCondition removed = cond::all(
        {inactive, on(fc::prsSeasonCode, cond::ne, "0"), on(fc::prsSeasonCode, cond::lt, numberText(code - 3))});
    const TovoCondition withoutCode = cond::all({inactive, on(fc::prsSeasonCode, cond::eq, "0")});
    const TovoCondition active = cond::all({passed, on(fc::prsDeleted, cond::eq, "0")});
    // The season times and index rows of the persons, over the persons.
    static const int PERSONS_TABLE[] = {TBL_PERSONS, -1};
    const TovoCondition timesOf = cond::eq(cond::col(fc::sstPersonID), cond::col(fc::prsID));
    const TovoCondition indexOf = cond::eq(cond::col(fc::stiPersonID), cond::col(fc::prsID));
    auto deleteIndexRows = [&](const TovoCondition& who, int& e) {
        return sqlDeleteTables(session, nullptr, e, TBL_SEASONTIMES_INDEX, PERSONS_TABLE,
                               cond::all({indexOf, who}).c_str());
    };
    bool failed = recordRunInTransaction(session, err, [&](int& e) {
        // Every node's next file goes whole.
        if (owner->nodes->resetNodesMaxGeneration(e, nullptr)) return true;
        // Deactivated four seasons back: archived on the central database, then removed with
        // their season times and index rows.
        if ((central && sqlCopyRows(session, e, TBL_PERSONS, TBL_ARCHIVEPERSONS, removed.c_str())) ||
            sqlDeleteTables(session, nullptr, e, TBL_SEASONTIMES, PERSONS_TABLE,
                            cond::all({timesOf, removed}).c_str()) ||
            deleteIndexRows(removed, e) || sqlDelete(session, &gone, e, TBL_PERSONS, nullptr, removed.c_str()))
            return true;
        // Deactivated without a season code: the season before.
        char assignments[SQL_UPDATE_SIZE] = {};
        sqlAddAssignment(assignments, fc::prsSeasonCode, numberText(code - 1).c_str());
        std::string where = withoutCode.text();
        if (persons.tableManager->updateRecords(assignments, where.data(), e)) return true;
        // Active ones whose season passed: deactivated as lapsed, out of the index.
        static const int COUNT[] = {SQL_COUNT_ALL, -1};
        std::unique_ptr<TovoResultSet> count(selectPersonListSet(session, e, COUNT, active.c_str(), nullptr));
        if (e != 0) return true;
        deactivated = count->getIntField(0, SQL_COUNT_ALL);
        char lapsed[SQL_UPDATE_SIZE] = {};
        sqlAddAssignment(lapsed, fc::prsDeleted, numberText(TOVO_PERSON_LAPSED).c_str());
        where = active.text();
        return deleteIndexRows(active, e) || persons.tableManager->updateRecords(lapsed, where.data(), e);
    });
    if (failed) {
        deactivated = gone = 0;
        if (err == 0) err = SQL_ERR_FAILED;
    }
    logPrintf("DELETING OLD PERSONS: DEACTIVATED %i, REMOVED %i", deactivated, gone);
    return false;
}
