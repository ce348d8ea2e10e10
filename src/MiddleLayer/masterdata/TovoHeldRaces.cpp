#include "masterdata/TovoHeldRaces.h"

#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoMergedPersons.h"

#include <vector>

namespace {

std::string col(const char* alias, int field) { return recordColumn(alias, field); }

// The same race: competition, distance, day, rink and final time.
std::string sameRace(const char* a, const char* b)
{
    std::string out;
    for (int field : {fc::sstCompetitionID, fc::sstDistance, fc::sstDate, fc::sstIcerinkID, fc::sstFinalTime})
        out += std::string(out.empty() ? "" : " AND ") + col(a, field) + " = " + col(b, field);
    return out;
}

} // namespace

bool TovoHeldRaces::markInTemp(TovoClientSession* session, const std::string& rink, FILE* importLog, int& err)
{
    err = 0;
    if (!session) {
        err = SQL_ERR_FAILED;
        return true;
    }
    const std::string imported = sqlQuotedIdentifier(session->tempDatabaseName()) + "." + tableName(TBL_SEASONTIMES);
    const std::string live = recordLiveTable(session, TBL_SEASONTIMES);
    // Driven by the imported rows, each further table looked up by its key: the competition
    // closed here, the live times of its race, the imported row's person, and the file's own
    // copy of each live time (the competition by its key however few there are: its ID is a
    // number, the time's column a text).
    const std::string closed = " INNER JOIN " + recordLiveTable(session, TBL_COMPETITIONS) +
                               " AS cmp FORCE INDEX (PRIMARY) ON " + col("cmp", fc::cmpID) + " = CAST(" +
                               col("merg", fc::sstCompetitionID) + " AS UNSIGNED)";
    const std::string from = imported + " AS merg" + closed + " INNER JOIN " + live + " AS held ON " +
                             sameRace("held", "merg") + " LEFT JOIN " + recordLiveTable(session, TBL_PERSONS) +
                             " AS newp ON " + col("merg", fc::sstPersonID) + " = " + col("newp", fc::prsID) +
                             " LEFT JOIN " + imported + " AS gone ON " + col("gone", fc::sstID) + " = " +
                             col("held", fc::sstID);
    // The race held under the row's person, or under the one it was merged into here.
    const std::string where =
        col("merg", fc::sstSyncGeneration) + " = 0 AND " + col("merg", fc::sstDeleted) + " = 0 AND " +
        col("cmp", fc::cmpDone) + " = 2 AND " + col("held", fc::sstDeleted) + " = 0 AND " + col("held", fc::sstID) +
        " <> " + col("merg", fc::sstID) + " AND (" + col("held", fc::sstPersonID) + " = " +
        col("merg", fc::sstPersonID) + " OR (" + TovoMergedPersons::condition("newp") + " AND CONCAT(" +
        col("held", fc::sstPersonID) + ", \";\") = " + col("newp", fc::prsTeamMembers) + ")) AND (" +
        col("gone", fc::sstID) + " IS NULL OR " + col("gone", fc::sstDeleted) + " = 0)";
    const std::string columns = "DISTINCT STRAIGHT_JOIN " + col("merg", fc::sstID) + "," +
                                col("merg", fc::sstPersonID) + "," + col("cmp", fc::cmpCompetitionCode) + "," +
                                col("held", fc::sstPersonID) + " AS " + columnName(fc::prsID);
    TovoGeneralListSet rows(sqlSelect(session, err, columns.c_str(), from.c_str(), where.c_str(), nullptr, nullptr,
                                      col("merg", fc::sstID).c_str(), -1));
    if (err != 0) return true;
    std::vector<long long> keys;
    for (int row = 0; row < rows.getRowCount(); ++row) {
        const long long key = rows.getInt64Field(row, fc::sstID);
        if (!keys.empty() && keys.back() == key) continue;   // one line a row
        keys.push_back(key);
        const std::string line = "Season time " + rows.getFieldText(row, fc::sstID) + " of ice rink " + rink + " (P" +
                                 rows.getFieldText(row, fc::sstPersonID) + ") held here already in competition " +
                                 escapeLogText(rows.getFieldText(row, fc::cmpCompetitionCode).c_str()) +
                                 ", closed here, under person P" + rows.getFieldText(row, fc::prsID);
        logPrintf("%s", line.c_str());
        if (importLog) std::fprintf(importLog, "%s \n", line.c_str());
    }
    const std::string mark = std::string(columnName(fc::sstSyncGeneration)) + " = -1";
    return sqlForKeyChunks(session, SqlKeyRoom::Update, fc::sstID, keys, err, [&](const char* keyed, int& e) {
        return sqlUpdate(session, e, mark.c_str(), imported.c_str(), keyed);
    });
}
