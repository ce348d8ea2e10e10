#include "masterdata/TovoPersonExchange.h"

#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoPersonMerge.h"
#include "masterdata/TovoPersonStorage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The provisional persons' numbers and the ZX numbers (the column compares without regard to case).
TovoCondition numberBeginsWith(const char* alias, const char* letters)
{
    return cond::beginsWith(cond::col(alias, fc::prsNatRefNr), letters);
}

// The columns of a person that a rink may change, carried from the row from onto the row to.
std::string rinkChanges(const char* to, const char* from)
{
    return cond::carried(to, from,
                         {fc::prsSyncAge, fc::prsSyncGeneration, fc::prsLBSelectionCode, fc::prsLBClass,
                          fc::prsTelephone1, fc::prsMobilePhone, fc::prsAreaID, fc::prsGender, fc::prsSuspendedUntil});
}

} // namespace

bool TovoPersonExchange::writeToFile(void* file, int& err, PERSON_EXPORT_TYPES kind, char* extra)
{
    // Every column but the hand-set category flag, which stays where it was set.
    std::vector<int> columns;
    for (int code = fc::prsID; code <= fc::prsSyncGeneration; ++code)
        if (code != fc::prsCategoryOverride) columns.push_back(code);
    columns.push_back(-1);
    int e = 0;
    char where[SQL_SELECT_SIZE] = {};
    std::string tag;
    const int* tables = nullptr;
    static const int COMPETITORS[] = {TBL_COMPETITORS, -1};
    switch (kind) {
    case PEXPORT_ZZ:
        if (!extra) return true;
        sqlAddCondition(where, fc::prsNatRefNr, SQL_GE, "ZZ", e);
        sqlAddAndCondition(where, fc::cptCompetitionID, SQL_EQ, handleText(extra).c_str(), e);
        sqlAddAndFieldCompare(where, fc::cptPersonID, SQL_EQ, fc::prsID, e);
        tables = COMPETITORS;
        tag = "ZZ\t" + handleText(extra);
        break;
    case PEXPORT_DELTA: {
        std::string from = numberText(std::atoi(argText(extra).c_str()));
        // The active persons, and the merged ones, which tell the rinks of merges.
        sqlAddCondition(where, fc::prsSyncGeneration, SQL_GE, from.c_str(), e);
        sqlAndCondition(
            where,
            cond::any({cond::eq(cond::col(fc::prsDeleted), cond::text("0")), TovoMergedPersons::merged()}).c_str(), e);
        tag = "DELTA\t" + argText(extra).substr(0, 20);
        break;
    }
    case PEXPORT_MODIFIED: {
        TovoInstanceInfoStruct* info = persons.owner ? persons.owner->getDB() : nullptr;
        if (!info || info->dbRole != DBROLE_ICERINK) return true;
        std::string own = TovoPersonStorage::ownRink(persons.owner);
        sqlAddCondition(where, fc::prsDeleted, SQL_EQ, "0", e);
        sqlAddAndCondition(where, fc::prsSyncGeneration, SQL_EQ, "0", e);
        sqlAddAndCondition(where, fc::prsNatRefNr, SQL_LT, "ZZ", e);
        sqlAndCondition(
            where,
            cond::any({cond::eq(cond::col(fc::prsIceRinkID), cond::text(own)), numberBeginsWith(nullptr, "ZX")})
                .c_str(),
            e);
        tag = "MODIFIED\t" + own;
        break;
    }
    default: return true;
    }
    if (e != 0) {
        err = e;
        return true;
    }
    return recordWriteToFile(file, TBL_PERSONS, tag.c_str(), err, [&](int& s) {
        return static_cast<TovoResultSet*>(
            selectPersonListSetFromTables(persons.session, s, columns.data(), tables, where, nullptr));
    });
}

bool TovoPersonExchange::mergePersonTables(char* primDatabase, char* mergDatabase, char* rink, int& err)
{
    err = 0;
    TovoClientSession* session = persons.session;
    const std::string prim = cond::from(cond::tableIn(primDatabase, TBL_PERSONS), "prim");
    const std::string merg = cond::from(cond::tableIn(mergDatabase, TBL_PERSONS), "merg");
    // The imported rows drive the join whichever side they stand on, each live twin looked up
    // by its key.
    bool mergImported = session && mergDatabase && std::strcmp(mergDatabase, session->tempDatabaseName()) == 0;
    const std::string tables = (mergImported ? merg : prim) +
                               cond::straightJoin(mergImported ? prim : merg, nullptr,
                                                  cond::eq(cond::col("prim", fc::prsID), cond::col("merg", fc::prsID)));
    const std::string assignments = rinkChanges("prim", "merg");
    const TovoCondition where =
        cond::all({cond::gt(cond::col("merg", fc::prsSyncAge), cond::col("prim", fc::prsSyncAge)),
                   cond::eq(cond::col("merg", fc::prsSyncGeneration), cond::text("0")),
                   cond::lt(cond::col("merg", fc::prsNatRefNr), cond::text("ZZ")),
                   cond::any({cond::eq(cond::col("merg", fc::prsIceRinkID), cond::text(handleText(rink))),
                              numberBeginsWith("merg", "ZX")})});
    return sqlUpdate(session, err, assignments.c_str(), tables.c_str(), where.c_str());
}

bool TovoPersonExchange::mergeWithTemp(int& err, PERSON_EXPORT_TYPES kind, TovoInstanceInfoStruct* sender,
                                       char* extra, FILE* importLog)
{
    err = 0;
    TovoClientSession* session = persons.session;
    TovoInstanceInfoStruct* info = persons.owner ? persons.owner->getDB() : nullptr;
    int role = info ? info->dbRole : DBROLE_NONE;
    int senderRole = sender ? sender->dbRole : DBROLE_NONE;
    int generation = std::atoi(argText(extra).c_str());
    // On the central database a rink's rows have passed the sender check (files/TovoSenderCheck.h),
    // which marked those the rink may not send.
    bool fromRink = role == DBROLE_CENTRAL && senderRole == DBROLE_ICERINK;
    std::string rink = recordSenderRink(sender);
    if (fromRink && rink.empty()) return false;   // a sender without a rink owns no person
    char below[SQL_SELECT_SIZE] = {};
    sqlAddCondition(below, fc::prsNatRefNr, SQL_LT, "ZZ", err);
    if (kind == PEXPORT_ZZ) {
        if (!extra) return true;
        char provisional[SQL_SELECT_SIZE] = {};
        sqlAddCondition(provisional, fc::prsNatRefNr, SQL_GE, "ZZ", err);
        if (fromRink) sqlAddAndCondition(provisional, fc::prsSyncGeneration, SQL_NE, "-1", err);
        if (role != DBROLE_CENTRAL) return sqlCopyFromTemp(session, err, TBL_PERSONS, provisional);
        // The generations are the central office's to give: the persons come in as its own
        // changes, numbered with its next file.
        char stamp[SQL_SCRATCH_SIZE] = {}, unmarked[SQL_SCRATCH_SIZE] = {};
        sqlAddAssignment(stamp, fc::prsSyncGeneration, "0");
        if (fromRink) sqlAddCondition(unmarked, fc::prsSyncGeneration, SQL_NE, "-1", err);
        const std::string imported = recordTempTable(session, TBL_PERSONS);
        return recordRunInTransaction(session, err, [&](int& e) {
            return sqlUpdate(session, e, stamp, imported.c_str(), unmarked[0] ? unmarked : nullptr) ||
                   (fromRink && takeMemberChanges(e)) || sqlCopyFromTemp(session, e, TBL_PERSONS, provisional);
        });
    }
    std::string live = session ? session->databaseName() : "";
    std::string temporary = session ? session->tempDatabaseName() : "";
    // Each take-over deletes live rows before the new ones come in: all or nothing.
    switch (role) {
    case DBROLE_NONE:
        if (kind != PEXPORT_DELTA) return true;
        return recordRunInTransaction(session, err, [&](int& e) {
            return deletePersonsBelowZZ(session, e, generation) ||
                   sqlCopyFromTemp(session, e, TBL_PERSONS, nullptr);
        });
    case DBROLE_ICERINK:
        if (senderRole != DBROLE_CENTRAL || kind != PEXPORT_DELTA) return true;
        return recordRunInTransaction(session, err, [&](int& e) {
            std::string own = TovoPersonStorage::ownRink(persons.owner);
            // The merges are found before the rows come in: a merged person with a regular number
            // comes in with them.
            std::vector<TovoMergedPersons::Merge> merges;
            return freshMerges(merges, e) || mergePersonTables(temporary.data(), live.data(), own.data(), e) ||
                   deletePersonsBelowZZ(session, e, std::max(1, generation)) ||
                   sqlCopyFromTemp(session, e, TBL_PERSONS, below) || takeOverMerges(merges, importLog, e);
        });
    case DBROLE_CENTRAL:
        if (senderRole != DBROLE_ICERINK) return true;
        // The carry takes only rows of generation 0: the refused ones are marked -1.
        return mergePersonTables(live.data(), temporary.data(), rink.data(), err);
    default: return false;
    }
}

bool TovoPersonExchange::takeMemberChanges(int& err)
{
    err = 0;
    TovoClientSession* session = persons.session;
    // Driven by the imported rows, each live twin looked up by its key.
    const std::string tables = cond::from(recordTempTable(session, TBL_PERSONS), "merg") +
                               cond::straightJoin(recordLiveTable(session, TBL_PERSONS), "prim",
                                                  cond::eq(cond::col("prim", fc::prsID), cond::col("merg", fc::prsID)));
    const TovoCondition member = cond::all({cond::eq(cond::col("merg", fc::prsSyncGeneration), cond::num(0)),
                                            cond::lt(cond::col("prim", fc::prsNatRefNr), cond::text("ZZ"))});
    const TovoCondition newer = cond::gt(cond::col("merg", fc::prsSyncAge), cond::col("prim", fc::prsSyncAge));
    const std::string leftOut = cond::assignment(cond::col("merg", fc::prsSyncGeneration), cond::num(-1));
    return sqlUpdate(session, err, rinkChanges("prim", "merg").c_str(), tables.c_str(),
                     cond::all({member, newer}).c_str()) ||
           sqlUpdate(session, err, leftOut.c_str(), tables.c_str(), member.c_str());
}

bool TovoPersonExchange::freshMerges(std::vector<TovoMergedPersons::Merge>& merges, int& err)
{
    TovoClientSession* session = persons.session;
    // Driven by the imported rows, each live twin looked up by its key (also while the live
    // table is still nearly empty, as at a rink's first file).
    const std::string from = cond::from(recordTempTable(session, TBL_PERSONS), "merg") +
                             cond::straightJoin(cond::fromByKey(recordLiveTable(session, TBL_PERSONS), "prim"), nullptr,
                                                cond::eq(cond::col("merg", fc::prsID), cond::col("prim", fc::prsID)));
    // Those the rink holds and has not taken over already.
    const TovoCondition fresh =
        cond::no(cond::all({TovoMergedPersons::merged("prim"),
                            cond::eq(cond::col("prim", fc::prsTeamMembers), cond::col("merg", fc::prsTeamMembers))}));
    return TovoMergedPersons::list(session, from, "merg", fresh.text(), merges, err);
}

bool TovoPersonExchange::takeOverMerges(const std::vector<TovoMergedPersons::Merge>& merges, FILE* importLog,
                                        int& err)
{
    err = 0;
    TovoClientSession* session = persons.session;
    static const int COMPETITIONS[] = {TBL_COMPETITIONS, -1};
    for (const TovoMergedPersons::Merge& m : merges) {
        const std::string line = "Person " + escapeLogText(m.number.c_str()) + " (P" + m.merged + ") merged into P" +
                                 m.kept + " at the central office";
        auto note = [&](const char* what) { recordNote(importLog, line + what); };
        static const int COLUMNS[] = {fc::prsID, -1};
        std::unique_ptr<TovoResultSet> kept(
            TovoPersonStorage::table().selectWhere(session, fc::prsID, m.kept.c_str(), COLUMNS, err));
        if (err != 0) return true;
        if (kept->getRowCount() == 0) {
            note(", a person this database does not hold: left as it is");
            continue;
        }
        if (TovoPersonMerge::competitorsNameKept(session, m.kept.c_str(), m.merged.c_str(), err)) return true;
        // Its times of the competitions still to be closed at the central office: that
        // closing gives them to the kept person now.
        char times[SQL_SELECT_SIZE] = {};
        sqlAddCondition(times, fc::sstPersonID, SQL_EQ, m.merged.c_str(), err);
        sqlAddAndFieldCompare(times, fc::sstCompetitionID, SQL_EQ, fc::cmpID, err);
        sqlAddAndCondition(times, fc::cmpDone, SQL_EQ, "1", err);
        if (err != 0 || sqlDeleteTables(session, nullptr, err, TBL_SEASONTIMES, COMPETITIONS, times)) return true;
        char row[SQL_SELECT_SIZE] = {};
        sqlAddCondition(row, fc::prsID, SQL_EQ, m.merged.c_str(), err);
        if (err != 0 || sqlCopyFromTemp(session, err, TBL_PERSONS, row)) return true;
        note(": its competitors name that person now");
    }
    return false;
}
