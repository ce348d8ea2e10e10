#include "masterdata/TovoSeasonTimesArchive.h"

#include "db/SqlPieces.h"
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

bool TovoSeasonTimesArchive::archiveOldSeasonTimes(int& err, int& removed, int& archived)
{
    err = 0;
    removed = archived = 0;
    if (!times.owner || !times.owner->nodes) {
        err = SQL_ERR_FAILED;
        return true;
    }
    const TovoInstanceInfoStruct* info = times.owner->getDB();
    const bool central = info && info->dbRole == DBROLE_CENTRAL;
    const int season = info ? info->season : 0;
    const int first = TovoSeasonDates::firstOf(season);
    const char* const table = tableName(TBL_SEASONTIMES);
    int built = 0;
    auto on = [&](const char* alias, int fieldCode, char op, long long value) {
        return sqlCompared(sqlColumnOf(alias, fieldCode), op, sqlNumberOf(value), built);
    };
    auto same = [&](int fieldCode) {
        return sqlCompared(sqlColumnOf("s", fieldCode), SQL_EQ, sqlColumnOf("f", fieldCode), built);
    };
    // The time that stays of each person and distance, of whatever season: the fastest live
    // one (of equal ones the first stored).
    char fastest[SQL_SELECT_SIZE] = {}, kept[SQL_SELECT_SIZE] = {};
    const std::string personDistance = sqlColumnsOf(nullptr, {fc::sstPersonID, fc::sstDistance});
    if (sqlBuildSelect(
            fastest,
            sqlListOf(
                {personDistance, sqlNamedAs(sqlColumnOf(nullptr, SQL_FLAG_MIN | fc::sstFinalTime), fc::sstFinalTime)})
                .c_str(),
            table, sqlAllOf({on(nullptr, fc::sstDeleted, SQL_LE, 0), on(nullptr, fc::sstFinalTime, SQL_NE, 0)}).c_str(),
            personDistance.c_str(), nullptr, nullptr) ||
        sqlBuildSelect(kept, sqlNamedAs(sqlColumnOf("s", SQL_FLAG_MIN | fc::sstID), fc::sstID).c_str(),
                       sqlJoined(sqlAliased(table, "s"), SqlJoinKind::Inner, sqlDerivedTable(fastest, "f"),
                                 sqlAllOf({same(fc::sstPersonID), same(fc::sstDistance), same(fc::sstFinalTime)}))
                           .c_str(),
                       on("s", fc::sstDeleted, SQL_LE, 0).c_str(),
                       sqlColumnsOf("s", {fc::sstPersonID, fc::sstDistance}).c_str(), nullptr, nullptr)) {
        err = SQL_ERR_FAILED;
        return true;
    }
    const std::string others =
        sqlJoined(table, SqlJoinKind::Left, sqlDerivedTable(kept, "kept"),
                  sqlCompared(sqlColumnOf("kept", fc::sstID), SQL_EQ, sqlColumnOf(table, fc::sstID), built));
    // Of another season and not the one that stays. An ice rink keeps its unsent times of the
    // season before: they reach the central office with its next file.
    const std::string gone = sqlAllOf(
        {sqlIsNull(sqlColumnOf("kept", fc::sstID)),
         sqlAnyOf({on(table, fc::sstDate, SQL_LT, first),
                   on(table, fc::sstDate, SQL_GT, TovoSeasonDates::firstOf(season + 1) - 1)}),
         info && info->dbRole == DBROLE_ICERINK
             ? sqlNot(sqlAllOf({on(table, fc::sstSyncGeneration, SQL_EQ, 0),
                                on(table, fc::sstDate, SQL_GE, TovoSeasonDates::firstOf(season - 1)),
                                on(table, fc::sstDate, SQL_LT, first)}))
             : std::string()});
    const std::string invalid =
        sqlAnyOf({on(nullptr, fc::sstPersonID, SQL_EQ, 0), on(nullptr, fc::sstDistance, SQL_EQ, 0),
                  on(nullptr, fc::sstFinalTime, SQL_EQ, 0)});
    const std::string goneLive = sqlAllOf({gone, on(table, fc::sstDeleted, SQL_LE, 0)});
    int incomplete = 0, rest = 0;
    // A few set statements and the rebuild as one unit: a failure leaves every table as it was.
    const bool failed = recordRunInTransaction(times.session, err, [&](int& e) {
        return times.owner->nodes->resetNodesMaxGeneration(e, nullptr) ||
               // Times without person, distance or time.
               sqlDelete(times.session, &incomplete, e, TBL_SEASONTIMES, nullptr, invalid.c_str()) ||
               // The live ones that go are kept in the archive at the central office (and
               // counted as they go); the rest of them goes without.
               (central &&
                (sqlReplaceSelect(times.session, e, others.c_str(), tableName(TBL_ARCHIVESEASONTIMES),
                                  sqlAllColumnsOf(table).c_str(), goneLive.c_str()) ||
                 sqlDelete(times.session, &archived, e, TBL_SEASONTIMES, others.c_str(), goneLive.c_str()))) ||
               sqlDelete(times.session, &rest, e, TBL_SEASONTIMES, others.c_str(), gone.c_str()) ||
               times.createIndex(e, nullptr, nullptr, 0);
    });
    if (failed) {
        archived = 0;
        return true;
    }
    removed = incomplete + archived + rest;
    return false;
}

bool TovoSeasonTimesArchive::removeOldSeasonTimes(int& err)
{
    err = 0;
    static const int COLUMNS[] = {fc::sstID, fc::sstPersonID, fc::sstDistance, fc::sstFinalTime, -1};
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
        if (numberTextsEqual(person.c_str(), "") || distance == 0 || set->getIntField(row, fc::sstFinalTime) == 0 ||
            !first) {
            removed.push_back(set->getInt64Field(row, fc::sstID));
            continue;
        }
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

bool TovoSeasonTimesArchive::removeDeletedRecords(int& err)
{
    err = 0;
    return deleteSeasonTimesByField(times.session, err, fc::sstDeleted, "1");
}
