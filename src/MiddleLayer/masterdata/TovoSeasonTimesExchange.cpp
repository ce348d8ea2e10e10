#include "masterdata/TovoSeasonTimesExchange.h"

#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoFieldMap.h"
#include "db/TovoHelpers.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoSeasonDates.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"
#include "masterdata/TovoMergedPersons.h"

#include <cstdlib>
#include <vector>

namespace {

// Every column of the table but sstDistanceID, which stays out of the data files.
const int SECTION_COLUMNS[] = {
    fc::sstID,           fc::sstDeleted,    fc::sstPersonID,       fc::sstDate,
    fc::sstIcerinkID,    fc::sstDistance,   fc::sstFinalTime,      fc::sstLaps,
    fc::sstBM,           fc::sstTimeType,   fc::sstTimeInfo,       fc::sstCompetitionID,
    fc::sstSyncAge,      fc::sstSyncGeneration, -1,
};

// A whole decimal number, optionally negative.
bool integerText(const std::string& text)
{
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == start || text.size() > 11) return false;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// The times an ice rink sends as its changes (over the season times LEFT JOIN its persons):
// the unsent ones of its own persons, and the unsent ones of the season before whose person it
// no longer holds. A member who did not renew is gone at the rink with the central office's
// first file of the new season, while his times of the season before may not have reached the
// central office yet; there his person is still held (deactivated), and its rink tells whose
// the time is.
TovoCondition unsentTimesOfRink(const std::string& rink, int season)
{
    const std::string before = numberText(TovoSeasonDates::firstOf(season - 1));
    const std::string now = numberText(TovoSeasonDates::firstOf(season));
    return cond::all({cond::eq(cond::col(fc::sstSyncGeneration), cond::text("0")),
                      cond::any({cond::eq(cond::col(fc::prsIceRinkID), cond::text(rink)),
                                 cond::all({cond::ne(cond::col(fc::sstPersonID), cond::text("0")),
                                            cond::ge(cond::col(fc::sstDate), cond::text(before)),
                                            cond::lt(cond::col(fc::sstDate), cond::text(now)),
                                            cond::isNull(cond::col(fc::prsID))})})});
}

// "a.c1 = b.c2" of two aliased columns.
TovoCondition sameColumns(const char* alias, int fieldCode, const char* otherAlias, int otherFieldCode)
{
    return cond::eq(cond::col(alias, fieldCode), cond::col(otherAlias, otherFieldCode));
}

// The same race: competition, distance, day, rink and final time.
TovoCondition sameRace(const char* alias, const char* otherAlias)
{
    std::vector<TovoCondition> parts;
    for (int field : {fc::sstCompetitionID, fc::sstDistance, fc::sstDate, fc::sstIcerinkID, fc::sstFinalTime})
        parts.push_back(sameColumns(alias, field, otherAlias, field));
    return cond::all(parts);
}

} // namespace

bool TovoSeasonTimesExchange::writeToFile(void* container, int& err, SST_EXPORT_TYPES kind, char* text)
{
    err = 0;
    TovoClientSession* session = times.session;
    const TovoInstanceInfoStruct* info = times.owner ? times.owner->getDB() : nullptr;
    const int role = info ? info->dbRole : DBROLE_NONE;
    std::string value = argText(text);
    std::string extra;
    char where[SQL_SELECT_SIZE] = {};
    bool withPersons = true;
    switch (kind) {
    case SSTEXPORT_MODIFIED: {
        // Only an ice rink sends its changes so.
        if (role != DBROLE_ICERINK) return true;
        std::string rink = fieldText(info->ownIcerinkID);
        const TovoCondition unsent = unsentTimesOfRink(rink, info->season);
        extra = "MODIFIED\t" + rink;
        return recordWriteToFile(container, TBL_SEASONTIMES, extra.c_str(), err, [&](int& e) {
            return selectSeasonTimesListSetWithIcerinkPerson(session, e, SECTION_COLUMNS, unsent.c_str(), nullptr);
        });
    }
    case SSTEXPORT_DELTA:
        // The text becomes part of the tag line: only a number is taken.
        if (!integerText(value)) {
            err = SQL_ERR_FAILED;
            return true;
        }
        sqlAddCondition(where, fc::sstSyncGeneration, SQL_GE, value.c_str(), err);
        extra = "DELTA\t" + value;
        withPersons = false;
        break;
    case SSTEXPORT_LITEHOME: {
        // The text becomes part of the tag line: only a record ID is taken. An installation
        // without an own rink (the central database) sends the persons without a home rink.
        const long long id = handleRecordId(value);
        if (id == 0) {
            value = "0";
        } else if (id == TOVO_NO_RECORD_ID) {
            err = TOVO_ERR_BAD_HANDLE;
            return true;
        }
        sqlAddCondition(where, fc::prsIceRinkID, SQL_EQ, value.c_str(), err);
        extra = "LITEHOME\t" + value;
        break;
    }
    default: return true;
    }
    if (withPersons) sqlAddAndFieldCompare(where, fc::sstPersonID, SQL_EQ, fc::prsID, err);
    if (err != 0) return true;
    static const int PERSONS[] = {TBL_PERSONS, -1};
    return recordWriteToFile(container, TBL_SEASONTIMES, extra.c_str(), err, [&](int& e) {
        return selectSeasonTimesListSetFromTables(session, e, SECTION_COLUMNS, withPersons ? PERSONS : nullptr, where,
                                                  nullptr);
    });
}

bool TovoSeasonTimesExchange::mergeWithTemp(int& err, SST_EXPORT_TYPES kind, TovoInstanceInfoStruct* sender,
                                            char* text, FILE* importLog)
{
    err = 0;
    TovoClientSession* session = times.session;
    // The index stays: the import rebuilds the rows of the persons its file touched at its end.
    const TovoInstanceInfoStruct* info = times.owner ? times.owner->getDB() : nullptr;
    switch (info ? info->dbRole : DBROLE_NONE) {
    case DBROLE_NONE:
        // A database without a role takes a full section as its season times.
        if (kind == SSTEXPORT_MODIFIED) return true;
        return recordRunInTransaction(session, err, [&](int& e) {
            return deleteSeasonTimesFromGeneration(session, e, 0) ||
                   sqlCopyFromTemp(session, e, TBL_SEASONTIMES, nullptr);
        });
    case DBROLE_ICERINK: {
        if (kind != SSTEXPORT_DELTA || !sender || sender->dbRole != DBROLE_CENTRAL) return true;
        // Rows from generation g on are replaced: those removed for good at the central
        // database go here too. A full export ("0") counts from 1, so unsent changes stay.
        int generation = std::atoi(argText(text).c_str());
        if (generation < 1) generation = 1;
        std::string own = fieldText(info->ownIcerinkID);
        const TovoCondition ownOrNone = cond::any(
            {cond::eq(cond::col(fc::prsIceRinkID), cond::text(own)), cond::isNull(cond::col(fc::prsIceRinkID))});
        const TovoCondition where =
            cond::any({cond::ne(cond::col(fc::prsIceRinkID), cond::text(own)),
                       cond::all({ownOrNone, cond::ge(cond::col(fc::sstSyncGeneration), cond::text("0"))})});
        // Times of other rinks' persons are always taken, as they come: only the others are
        // marked (a marked copy of one would carry -1 and outlive its removal at the central
        // database). This rink's unsent changes protect themselves, and the rest (this rink's
        // persons' times, and times of persons it does not have) comes in with them in one copy.
        // Without unsent changes (generation 0, found through its index) there is nothing to mark:
        // the marking's pass over the imported rows is left out then.
        const TovoCondition unsentWhere = cond::eq(cond::col(fc::sstSyncGeneration), cond::text("0"));
        return recordRunInTransaction(session, err, [&](int& e) {
            if (deleteSeasonTimesFromGeneration(session, e, generation)) return true;
            bool unsent = false;
            if (sqlHasRows(session, e, TBL_SEASONTIMES, unsentWhere.c_str(), unsent)) return true;
            return (unsent &&
                    times.tableManager->markOlderTempRows(e, false, fc::sstPersonID, fc::prsID, ownOrNone.c_str())) ||
                   sqlCopyJoinedFromTemp(session, e, TBL_SEASONTIMES, fc::sstPersonID, fc::prsID, where.c_str());
        });
    }
    case DBROLE_CENTRAL: {
        if (!sender || sender->dbRole != DBROLE_ICERINK) return true;
        std::string rink = recordSenderRink(sender);
        if (rink.empty()) return false;   // a sender without a rink owns no person
        // The sending rink's unsent changes to times of its own persons, where they are newer;
        // never a time that is another rink's person's here.
        char where[SQL_SELECT_SIZE] = {};
        sqlAddCondition(where, fc::sstSyncGeneration, SQL_EQ, "0", err);
        sqlAddAndCondition(where, fc::prsIceRinkID, SQL_EQ, rink.c_str(), err);
        // The times held here already and those the rink may not send are marked by the sender
        // check of the import.
        return recordMergeWithTemp(times.tableManager.get(), true, err, [&](int& e) {
            return sqlCopyJoinedFromTemp(session, e, TBL_SEASONTIMES, fc::sstPersonID, fc::prsID, where) ||
                   giveTimesOfMergedPersons(importLog, e) || keepArchivedTimesArchived(rink, importLog, e);
        });
    }
    default: return false;
    }
}

bool TovoSeasonTimesExchange::markTimesHeldAlready(const std::string& rink, FILE* importLog, int& err)
{
    err = 0;
    TovoClientSession* session = times.session;
    const std::string imported = recordTempTable(session, TBL_SEASONTIMES);
    // Driven by the imported rows, each live twin and person looked up by its key.
    const std::string from = cond::from(imported, "merg") +
                             cond::innerJoin(recordLiveTable(session, TBL_SEASONTIMES), "prim",
                                             sameColumns("merg", fc::sstID, "prim", fc::sstID)) +
                             cond::leftJoin(recordLiveTable(session, TBL_PERSONS), "newp",
                                            sameColumns("merg", fc::sstPersonID, "newp", fc::prsID));
    // The rink's unsent times whose twin here is as new, and whose person is one merged here
    // into the person the twin stands under (its member list, "<id>;", names that person), or is
    // gone.
    const TovoCondition where =
        cond::all({cond::eq(cond::col("merg", fc::sstSyncGeneration), cond::text("0")),
                   cond::ge(cond::col("prim", fc::sstSyncAge), cond::col("merg", fc::sstSyncAge)),
                   cond::any({cond::isNull(cond::col("newp", fc::prsID)),
                              cond::all({TovoMergedPersons::merged("newp"),
                                         cond::eq(cond::concat({cond::col("prim", fc::sstPersonID), cond::text(";")}),
                                                  cond::col("newp", fc::prsTeamMembers))})})});
    // The twin's person under a person column of its own.
    const std::string columns = cond::straight({cond::col("merg", fc::sstID), cond::col("merg", fc::sstPersonID),
                                                cond::as(cond::col("prim", fc::sstPersonID), columnName(fc::prsID))});
    TovoGeneralListSet rows(sqlSelect(session, err, columns.c_str(), from.c_str(), where.c_str(), nullptr, nullptr,
                                      cond::col("merg", fc::sstID).c_str(), -1));
    if (err != 0) return true;
    std::vector<std::string> keys;
    for (int row = 0; row < rows.getRowCount(); ++row) {
        keys.push_back(rows.getFieldText(row, fc::sstID));
        recordNote(importLog, "Season time " + rows.getFieldText(row, fc::sstID) + " of ice rink " + rink + " (P" +
                 rows.getFieldText(row, fc::sstPersonID) + ") held here already, under person P" +
                 rows.getFieldText(row, fc::prsID));
    }
    return recordMarkTempRowsLeftOut(session, TBL_SEASONTIMES, fc::sstSyncGeneration, fc::sstID, keys, err);
}

bool TovoSeasonTimesExchange::markRacesHeldAlready(const std::string& rink, FILE* importLog, int& err)
{
    err = 0;
    TovoClientSession* session = times.session;
    const std::string imported = recordTempTable(session, TBL_SEASONTIMES);
    // Driven by the imported rows, each further table looked up by its key: the competition
    // closed here (by its key however few there are: its ID is a number, the time's column a
    // text), the live times of its race, the imported row's person, and the file's own copy of
    // each live time.
    const std::string from =
        cond::from(imported, "merg") +
        cond::innerJoinByKey(recordLiveTable(session, TBL_COMPETITIONS), "cmp",
                             cond::eq(cond::col("cmp", fc::cmpID), cond::number(cond::col("merg", fc::sstCompetitionID)))) +
        cond::innerJoin(recordLiveTable(session, TBL_SEASONTIMES), "held", sameRace("held", "merg")) +
        cond::leftJoin(recordLiveTable(session, TBL_PERSONS), "newp",
                       sameColumns("merg", fc::sstPersonID, "newp", fc::prsID)) +
        cond::leftJoin(imported, "gone", sameColumns("gone", fc::sstID, "held", fc::sstID));
    // The rink's unsent times of a competition closed here whose race is held under another ID,
    // under the row's person or the one it was merged into here, unless the file deletes it.
    const TovoCondition where = cond::all(
        {cond::eq(cond::col("merg", fc::sstSyncGeneration), cond::num(0)),
         cond::eq(cond::col("merg", fc::sstDeleted), cond::num(0)), cond::eq(cond::col("cmp", fc::cmpDone), cond::num(2)),
         cond::eq(cond::col("held", fc::sstDeleted), cond::num(0)),
         cond::ne(cond::col("held", fc::sstID), cond::col("merg", fc::sstID)),
         cond::any({sameColumns("held", fc::sstPersonID, "merg", fc::sstPersonID),
                    cond::all({TovoMergedPersons::merged("newp"),
                               cond::eq(cond::concat({cond::col("held", fc::sstPersonID), cond::text(";")}),
                                        cond::col("newp", fc::prsTeamMembers))})}),
         cond::any({cond::isNull(cond::col("gone", fc::sstID)), cond::eq(cond::col("gone", fc::sstDeleted), cond::num(0))})});
    const std::string columns =
        cond::straight({cond::col("merg", fc::sstID), cond::col("merg", fc::sstPersonID),
                        cond::col("cmp", fc::cmpCompetitionCode),
                        cond::as(cond::col("held", fc::sstPersonID), columnName(fc::prsID))});
    TovoGeneralListSet rows(sqlSelect(session, err, columns.c_str(), from.c_str(), where.c_str(), nullptr, nullptr,
                                      cond::col("merg", fc::sstID).c_str(), -1));
    if (err != 0) return true;
    std::vector<std::string> keys;
    for (int row = 0; row < rows.getRowCount(); ++row) {
        const std::string key = rows.getFieldText(row, fc::sstID);
        if (!keys.empty() && keys.back() == key) continue;   // a time whose race is held twice: one line
        keys.push_back(key);
        recordNote(importLog, "Season time " + rows.getFieldText(row, fc::sstID) + " of ice rink " + rink + " (P" +
                 rows.getFieldText(row, fc::sstPersonID) + ") held here already in competition " +
                 escapeLogText(rows.getFieldText(row, fc::cmpCompetitionCode).c_str()) + ", closed here, under person P" +
                 rows.getFieldText(row, fc::prsID));
    }
    return recordMarkTempRowsLeftOut(session, TBL_SEASONTIMES, fc::sstSyncGeneration, fc::sstID, keys, err);
}

bool TovoSeasonTimesExchange::giveTimesOfMergedPersons(FILE* importLog, int& err)
{
    err = 0;
    TovoClientSession* session = times.session;
    const std::string from =
        cond::from(recordLiveTable(session, TBL_SEASONTIMES), "t") +
        cond::innerJoin(recordLiveTable(session, TBL_PERSONS), "p", sameColumns("t", fc::sstPersonID, "p", fc::prsID));
    std::vector<TovoMergedPersons::Merge> merges;
    if (TovoMergedPersons::list(session, from, "p", "", merges, err)) return true;
    for (const TovoMergedPersons::Merge& m : merges) {
        char assignments[SQL_UPDATE_SIZE] = {};
        char where[SQL_SELECT_SIZE] = {};
        sqlAddAssignment(assignments, fc::sstPersonID, m.kept.c_str());
        sqlAddCondition(where, fc::sstPersonID, SQL_EQ, m.merged.c_str(), err);
        if (err != 0 || times.tableManager->updateRecords(assignments, where, err)) return true;
        recordNote(importLog, "Season times of person " + escapeLogText(m.number.c_str()) + " (P" + m.merged + "), merged into P" +
                 m.kept + ", given to that person");
    }
    return false;
}

bool TovoSeasonTimesExchange::keepArchivedTimesArchived(const std::string& rink, FILE* importLog, int& err)
{
    err = 0;
    TovoClientSession* session = times.session;
    // Found through the file's rows, each looked up by its key in the archive and here.
    const std::string from = cond::from(recordTempTable(session, TBL_SEASONTIMES), "merg") +
                             cond::straightJoin(recordLiveTable(session, TBL_ARCHIVESEASONTIMES), "arch",
                                                sameColumns("arch", fc::sstID, "merg", fc::sstID)) +
                             cond::straightJoin(recordLiveTable(session, TBL_SEASONTIMES), "prim",
                                                sameColumns("prim", fc::sstID, "merg", fc::sstID));
    const TovoCondition live = cond::eq(cond::col("prim", fc::sstDeleted), cond::text("0"));
    const std::string columns = cond::straight({cond::col("prim", fc::sstID), cond::col("prim", fc::sstPersonID)});
    TovoGeneralListSet rows(sqlSelect(session, err, columns.c_str(), from.c_str(), live.c_str(), nullptr, nullptr,
                                      nullptr, -1));
    if (err != 0) return true;
    std::vector<long long> ids;
    for (int row = 0; row < rows.getRowCount(); ++row) {
        ids.push_back(rows.getInt64Field(row, fc::sstID));
        recordNote(importLog, "Season time " + rows.getFieldText(row, fc::sstID) + " (P" + rows.getFieldText(row, fc::sstPersonID) +
                 ") from ice rink " + rink + " already held in the archive of past seasons: left there");
    }
    // Marked deleted as a change of this database: the deletion travels to the rinks, and the
    // rink that sent the time again takes it and stops sending it.
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::sstDeleted, "1");
    return sqlForKeyChunks(session, SqlKeyRoom::Update, fc::sstID, ids, err, [&](const char* keyed, int& e) {
        std::string where = keyed;
        return times.tableManager->updateRecords(assignments, where.data(), e);
    });
}
