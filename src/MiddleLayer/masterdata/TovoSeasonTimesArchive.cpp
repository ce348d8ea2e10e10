/*
 * Thins out the season-time table through the session and owner of the control object it is built
 * on. The archive run lets the database decide which rows go: nested selects find the row to keep
 * per person and distance, and the deletes join against that result inside one transaction.
 * Keeping just the fastest times is decided in memory instead, over a sorted list whose surplus
 * IDs are then deleted in chunks. A true result means failure.
 */
#include "masterdata/TovoSeasonTimesArchive.h"

#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoHelpers.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoResultSet.h"
#include "db/TovoSeasonDates.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"

#include <memory>
#include <string>
#include <vector>

// All conditions are built as text before the transaction starts, so a select that cannot be built
// ends the run with no row touched.
bool TovoSeasonTimesArchive::archiveOldSeasonTimes(int& err, int& removed, int& archived)
{
    err = 0;
    removed = archived = 0;
    if (!times.owner || !times.owner->nodes) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // Without instance info the season is 0 and the run counts as not central: nothing is
    // archived, and the rows that go are just deleted.
    const TovoInstanceInfoStruct* info = times.owner->getDB();
    const bool central = info && info->dbRole == DBROLE_CENTRAL;
    const int season = info ? info->season : 0;
    const int first = TovoSeasonDates::firstOf(season);
    const char* const table = tableName(TBL_SEASONTIMES);
    using Compare = TovoCondition (*)(const TovoCondition&, const TovoCondition&);
    // A null alias serves statements over the table alone. The joined ones must name their table,
    // because the derived tables carry columns of the same names.
    auto on = [](const char* alias, int fieldCode, Compare op, long long value) {
        return op(cond::col(alias, fieldCode), cond::num(value));
    };
    auto same = [](int fieldCode) { return cond::eq(cond::col("s", fieldCode), cond::col("f", fieldCode)); };
    // The time that stays of each person and distance, of whatever season: the fastest live
    // one (of equal ones the first stored).
    char fastest[SQL_SELECT_SIZE] = {}, kept[SQL_SELECT_SIZE] = {};
    const TovoCondition person = cond::col(fc::sstPersonID), distance = cond::col(fc::sstDistance);
    const std::string personDistance = cond::list({person, distance});
    const std::string fastestColumns = cond::list(
        {person, distance, cond::as(cond::minimum(cond::col(fc::sstFinalTime)), columnName(fc::sstFinalTime))});
    // Two steps, since the lowest time alone does not tell its row. With 4012 under IDs 31 and 18
    // and 4100 under ID 5 for one person and distance, the inner select yields 4012 and the outer
    // one ID 18. The deleted mark is tested again outside, or a deleted row with the same time
    // could win by its lower ID.
    if (sqlBuildSelect(
            fastest, fastestColumns.c_str(), table,
            cond::all({on(nullptr, fc::sstDeleted, cond::le, 0), on(nullptr, fc::sstFinalTime, cond::ne, 0)}).c_str(),
            personDistance.c_str(), nullptr, nullptr) ||
        sqlBuildSelect(
            kept, cond::as(cond::minimum(cond::col("s", fc::sstID)), columnName(fc::sstID)).c_str(),
            (cond::from(table, "s") +
             cond::innerJoin(cond::derived(fastest), "f",
                             cond::all({same(fc::sstPersonID), same(fc::sstDistance), same(fc::sstFinalTime)})))
                .c_str(),
            on("s", fc::sstDeleted, cond::le, 0).c_str(),
            cond::list({cond::col("s", fc::sstPersonID), cond::col("s", fc::sstDistance)}).c_str(), nullptr, nullptr)) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // The left join leaves the kept ID null on each row that is not the one to stay; the condition
    // below tests for that.
    const std::string others =
        table + cond::leftJoin(cond::derived(kept), "kept",
                               cond::eq(cond::col("kept", fc::sstID), cond::col(table, fc::sstID)));
    // Of another season and not the one that stays. An ice rink keeps its unsent times of the
    // season before: they reach the central office with its next file.
    const TovoCondition gone =
        cond::all({cond::isNull(cond::col("kept", fc::sstID)),
                   cond::any({on(table, fc::sstDate, cond::lt, first),
                              on(table, fc::sstDate, cond::gt, TovoSeasonDates::firstOf(season + 1) - 1)}),
                   info && info->dbRole == DBROLE_ICERINK
                       ? cond::no(cond::all({on(table, fc::sstSyncGeneration, cond::eq, 0),
                                             on(table, fc::sstDate, cond::ge, TovoSeasonDates::firstOf(season - 1)),
                                             on(table, fc::sstDate, cond::lt, first)}))
                       : TovoCondition()});
    const TovoCondition invalid =
        cond::any({on(nullptr, fc::sstPersonID, cond::eq, 0), on(nullptr, fc::sstDistance, cond::eq, 0),
                   on(nullptr, fc::sstFinalTime, cond::eq, 0)});
    // Rows marked deleted also match the wider condition, but must not reach the archive.
    const TovoCondition goneLive = cond::all({gone, on(table, fc::sstDeleted, cond::le, 0)});
    int incomplete = 0, rest = 0;
    // A few set statements and the rebuild as one unit: a failure leaves every table as it was.
    const bool failed = recordRunInTransaction(times.session, err, [&](int& e) {
        // The order matters. Incomplete rows go first, so that none is archived. The copy precedes
        // the delete and shares its condition, so exactly the copied rows are removed. That delete
        // spares the kept rows, so the joined select still finds the same ones for the last
        // delete.
        return times.owner->nodes->resetNodesMaxGeneration(e, nullptr) ||
               // Times without person, distance or time.
               sqlDelete(times.session, &incomplete, e, TBL_SEASONTIMES, nullptr, invalid.c_str()) ||
               // The live ones that go are kept in the archive at the central office (and
               // counted as they go); the rest of them goes without.
               (central &&
                (sqlReplaceSelect(times.session, e, others.c_str(), tableName(TBL_ARCHIVESEASONTIMES),
                                  cond::allOf(table).c_str(), goneLive.c_str()) ||
                 sqlDelete(times.session, &archived, e, TBL_SEASONTIMES, others.c_str(), goneLive.c_str()))) ||
               sqlDelete(times.session, &rest, e, TBL_SEASONTIMES, others.c_str(), gone.c_str()) ||
               times.createIndex(e, nullptr, nullptr, 0);
    });
    // The delete may have written its count before a later step failed and the rows came back. The
    // total is still 0 here.
    if (failed) {
        archived = 0;
        return true;
    }
    // The archived rows are part of the total: 2 incomplete, 10 archived and 3 others give 15
    // removed. Away from the central office the live old times are counted in the last figure.
    removed = incomplete + archived + rest;
    return false;
}

bool TovoSeasonTimesArchive::removeOldSeasonTimes(int& err)
{
    err = 0;
    static const int COLUMNS[] = {fc::sstID, fc::sstPersonID, fc::sstDistance, fc::sstFinalTime, -1};
    // The loop below relies on this order: rows of one person and distance must be adjacent, with
    // the fastest in front.
    static const int ORDER[] = {fc::sstPersonID, fc::sstDistance, fc::sstFinalTime, -1};
    char orderBy[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    std::unique_ptr<TovoResultSet> set(selectSeasonTimesListSet(times.session, err, COLUMNS, nullptr, orderBy));
    if (err != 0) return true;
    std::vector<long long> removed;
    std::string current;
    int currentDistance = 0;
    for (int row = 0; row < set->getRowCount(); ++row) {
        std::string person = set->getFieldText(row, fc::sstPersonID);
        int distance = set->getIntField(row, fc::sstDistance);
        bool first = person != current || distance != currentDistance;
        // A row goes when it is incomplete or follows the kept row of its group.
        if (numberTextsEqual(person.c_str(), "") || distance == 0 || set->getIntField(row, fc::sstFinalTime) == 0 ||
            !first) {
            removed.push_back(set->getInt64Field(row, fc::sstID));
            continue;
        }
        // Reached by the kept row alone. A row with time 0 sorts ahead of the real times but
        // leaves the group unopened: of 0, 4012 and 4100 the first is dropped, 4012 is still taken
        // as the first, and 4100 goes.
        current = person;
        currentDistance = distance;
    }
    // Every chunk is tried and the old times go as far as they can: the chunks that went are
    // committed, and one that failed fails the answer.
    bool chunkFailed = false;
    if (recordRunInTransaction(times.session, err, [&](int& e) {
            int keyErr = 0;
            if (sqlForKeyChunks(times.session, SqlKeyRoom::Select, fc::sstID, removed, keyErr,
                                [&](const char* where, int&) {
                                    // No chunk stops the others.
                                    int chunkErr = 0;
                                    // When several chunks fail, the code of the later one replaces
                                    // the earlier.
                                    if (sqlDelete(times.session, nullptr, chunkErr, TBL_SEASONTIMES, nullptr, where)) {
                                        e = chunkErr ? chunkErr : SQL_ERR_FAILED;
                                        chunkFailed = true;
                                    }
                                    return false;
                                })) {
                e = keyErr;
                chunkFailed = true;
            }
            return false;
        }))
        return true;
    return chunkFailed;
}

// Asks for rows whose mark equals 1, whatever their season, and copies none to the archive.
bool TovoSeasonTimesArchive::removeDeletedRecords(int& err)
{
    err = 0;
    return deleteSeasonTimesByField(times.session, err, fc::sstDeleted, "1");
}
