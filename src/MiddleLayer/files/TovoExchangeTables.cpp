/*
 * Passes each table of a data exchange to the record control that owns it, reached through the
 * member pointers of owner, and adds the decisions that lie between the tables. On import,
 * mergeTable picks the control by table id and by the role of this database, while indexScope
 * gathers what the take-overs touch; duplicateCompetition adds to the same scope. createIndex
 * works from what was gathered, so it belongs after the last take-over. A write or merge returns
 * true on failure, which is what lets the calls be chained with ||.
 */
#include "files/TovoExchangeTables.h"

#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoRecordControl.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoUserSessionControl.h"
#include "db/TovoUsrClsSessionControl.h"
#include "competition/TovoCompetitionLogSessionControl.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "masterdata/TovoAllRecordTimesSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoLbSelCodeSessionControl.h"
#include "masterdata/TovoTeamSessionControl.h"
#include "masterdata/TovoValidDistanceSessionControl.h"

#include <strings.h>

#include <algorithm>

// ---------------------------------------------------------------------------------------
// Export

bool TovoExchangeTables::writeRecordTimes(void* file, int& err, bool changesOnly)
{
    return owner->recordTimes->writeToFile(file, err, changesOnly);
}

bool TovoExchangeTables::writeGlobalRecords(void* file, int& err)
{
    return owner->recordTimes->writeToFileGlobalRecords(file, err);
}

bool TovoExchangeTables::writePersons(void* file, int& err, PERSON_EXPORT_TYPES kind, char* text)
{
    return owner->person->writeToFile(file, err, kind, text);
}

bool TovoExchangeTables::writeSeasonTimes(void* file, int& err, SST_EXPORT_TYPES kind, bool flag, char* text)
{
    return owner->seasonTimes->writeToFile(file, err, kind, flag, text);
}

bool TovoExchangeTables::writeCompetitionLog(void* file, int& err)
{
    return owner->competitionLog->writeToFile(file, err);
}

bool TovoExchangeTables::writeUsers(void* file, int& err, bool changesOnly)
{
    return owner->users->writeToFile(file, err, changesOnly);
}

bool TovoExchangeTables::writeMasterData(void* file, int& err)
{
    TovoSessionControl& o = *owner;
    // A write that succeeds returns false, so || moves on to the next control; the first true ends
    // the chain, and err keeps what that control reported. Nothing here takes back the sections
    // already written.
    return o.area->writeToFile(file, err) || o.club->writeToFile(file, err) ||
           o.country->writeToFile(file, err) || o.icerink->writeToFile(file, err) ||
           o.category->writeToFile(file, err) || o.selectionCode->writeToFile(file, err) ||
           o.team->writeToFile(file, err) || o.validDistance->writeToFile(file, err) ||
           o.userClasses->writeToFile(file, err) || o.nodes->writeToFile(file, err);
}

bool TovoExchangeTables::writeCompetitions(void* file, int& err, char* handle, char* target)
{
    return owner->competition->writeToFile(file, err, handle, target);
}

// ---------------------------------------------------------------------------------------
// Generations

bool TovoExchangeTables::setNextSyncGeneration(int generation, int& err)
{
    // One statement per table, the four as one unit: a generation is stamped everywhere or
    // nowhere, with one commit.
    return recordRunInTransaction(owner->person->session, err, [&](int& e) {
        // True means failure here too, so the tables behind the first failing one are not tried.
        // The controls report into e, the error that the transaction helper hands in, not into the
        // outer err.
        return owner->person->setNextSyncGeneration(generation, e) ||
               owner->seasonTimes->setNextSyncGeneration(generation, e) ||
               owner->users->setNextSyncGeneration(generation, e) ||
               owner->recordTimes->setNextSyncGeneration(generation, e);
    });
}

// Asks all four controls even after a failure and takes the maximum: 12, 15, 9 and 14 give 15. A
// failure shows only in err, not in the returned number, so callers have to check err before they
// use it.
int TovoExchangeTables::getHighestGeneration(int& err)
{
    // The first failure stays in err.
    int highest = owner->person->getMaxGeneration(err);
    // The later controls report into a variable of their own, so that a success or a second error
    // cannot overwrite a failure already held in err.
    int e = 0;
    highest = std::max(highest, owner->seasonTimes->getMaxGeneration(e));
    if (err == 0) err = e;
    e = 0;
    highest = std::max(highest, owner->users->getMaxGeneration(e));
    if (err == 0) err = e;
    e = 0;
    highest = std::max(highest, owner->recordTimes->getMaxGeneration(e));
    if (err == 0) err = e;
    return highest;
}

// ---------------------------------------------------------------------------------------
// Import

bool TovoExchangeTables::mergeTable(int tableId, const char* word1, const char* word2,
                                    TovoInstanceInfoStruct* source, TovoClientSession* tempSession,
                                    int& err, bool& skipped, FILE* importLog)
{
    // The persons whose index rows the take-over may change, for the rebuild at the end.
    indexScope.noteBeforeTakeOver(tableId, word1, word2, source);
    // noteBeforeTakeOver has to come first, while the tables still hold their old rows. A skipped
    // table returns false as well, so noteAfterTakeOver runs for it too; only a failure leaves it
    // out.
    bool failed = takeOver(tableId, word1, word2, source, tempSession, err, skipped, importLog);
    if (!failed) indexScope.noteAfterTakeOver(tableId);
    return failed;
}

// Chooses the control by tableId. A table that is not meant for this database, or an id without a
// case, sets skipped and returns false, so the caller must read skipped to tell "left alone" from
// "taken over".
bool TovoExchangeTables::takeOver(int tableId, const char* word1, const char* word2, TovoInstanceInfoStruct* source,
                                  TovoClientSession* tempSession, int& err, bool& skipped, FILE* importLog)
{
    TovoSessionControl& o = *owner;
    TovoInstanceInfoStruct* info = o.getDB();
    // Without instance info the database counts as home, not as central: it takes master data and
    // skips the competition log. A DBROLE_ICERINK database is neither of the two and takes both;
    // the central one skips master data and takes the log.
    bool central = info && info->dbRole == DBROLE_CENTRAL;
    bool home = !info || (info->dbRole != DBROLE_CENTRAL && info->dbRole != DBROLE_ICERINK);
    skipped = false;
    // Master data comes from the central database only; the central database keeps its own.
    auto fromCentral = [&](auto take) {
        // The take-over comes in as a lambda, so the role is checked before the control touches a
        // row.
        if (central) {
            skipped = true;
            return false;
        }
        return take();
    };
    // A local copy of word2, cut to 99 characters and a zero byte. The merges get null, not an
    // empty text, when word2 was null, so the two cases stay apart for them.
    char second[100] = {};
    std::snprintf(second, sizeof second, "%s", word2 ? word2 : "");
    switch (tableId) {
    case TBL_AREAS: return fromCentral([&] { return o.area->duplicateFromTemp(tempSession, err); });
    case TBL_CLUBS: return fromCentral([&] { return o.club->duplicateFromTemp(tempSession, err); });
    case TBL_COUNTRIES: return fromCentral([&] { return o.country->duplicateFromTemp(tempSession, err); });
    case TBL_ICERINKS: return fromCentral([&] { return o.icerink->duplicateFromTemp(tempSession, err); });
    case TBL_CATEGORIES: return fromCentral([&] { return o.category->duplicateFromTemp(tempSession, err); });
    case TBL_TEAMS: return fromCentral([&] { return o.team->duplicateFromTemp(tempSession, err); });
    case TBL_VALIDDISTANCES:
        return fromCentral([&] { return o.validDistance->duplicateFromTemp(tempSession, err); });
    case TBL_SELECTIONS:
        return fromCentral([&] { return o.selectionCode->duplicateFromTemp(tempSession, err); });
    case TBL_NODES: return fromCentral([&] { return o.nodes->duplicateFromTemp(err); });
    case TBL_USERCLASSES: return fromCentral([&] { return o.userClasses->duplicateFromTemp(err); });
    case TBL_COMPETITIONS_LOG:
        if (home) {
            skipped = true;
            return false;
        }
        return o.competitionLog->duplicateFromTemp(source, err);
    case TBL_ALLRECORDTIMES: return o.recordTimes->mergeWithTemp(source, err);
    case TBL_PERSONS: {
        // Compared without regard to case, so "delta" gives PEXPORT_DELTA. A null or unknown word
        // falls to PEXPORT_MODIFIED.
        const char* w = word1 ? word1 : "";
        PERSON_EXPORT_TYPES kind = strcasecmp(w, "ZZ") == 0      ? PEXPORT_ZZ
                                   : strcasecmp(w, "DELTA") == 0 ? PEXPORT_DELTA
                                                                 : PEXPORT_MODIFIED;
        return o.person->mergeWithTemp(err, kind, source, word2 ? second : nullptr, importLog);
    }
    case TBL_SEASONTIMES: {
        // The fallback differs from that of the persons: a null or unknown word means
        // SSTEXPORT_DELTA here, and MODIFIED has to be named.
        const char* w = word1 ? word1 : "";
        SST_EXPORT_TYPES kind = strcasecmp(w, "MODIFIED") == 0   ? SSTEXPORT_MODIFIED
                                : strcasecmp(w, "LITEHOME") == 0 ? SSTEXPORT_LITEHOME
                                                                 : SSTEXPORT_DELTA;
        return o.seasonTimes->mergeWithTemp(err, kind, source, word2 ? second : nullptr, importLog);
    }
    case TBL_USERS: return o.users->mergeWithTemp(source, err);
    // An unknown id is no failure; it is reported as skipped.
    default: skipped = true; return false;
    }
}

bool TovoExchangeTables::takeOverOtherRecords(int& err)
{
    // Does not pass through mergeTable, so nothing is noted in indexScope for these rows.
    return owner->recordTimes->duplicateOtherRecordsFromTemp(err);
}

bool TovoExchangeTables::createIndex(int& err, void (*monitor)(void*, int))
{
    // Uses the notes that mergeTable and duplicateCompetition left in this object. Another
    // TovoExchangeTables has a scope of its own without them, so one object must serve the whole
    // import.
    return indexScope.rebuild(err, monitor);
}

bool TovoExchangeTables::duplicateCompetition(char* handle, TovoClientSession* tempSession,
                                              DUPLICATE_FROM_TEMP_MODES mode, int overwrite, char* code,
                                              int& revision, int& err, FILE* importLog,
                                              TovoInstanceInfoStruct* source)
{
    // Starts zeroed, because code and revision are read from it below even when the take-over
    // failed before filling it.
    CompetitionDataRec record{};
    // An archive block of a transfer file: its persons' index rows are the import's to rebuild.
    if (mode != DUPLICATE_IMPORT) indexScope.noteCompetitionBlock();
    bool failed = owner->competition->duplicateFromTemp(handle, tempSession, mode,
                                                        COMPETITION_OVERWRITE_MODES(overwrite), record, err,
                                                        importLog, source);
    // Done before the result is looked at, so the caller gets both values on failure too. A null
    // code means that only the revision is wanted.
    if (code) copyField(code, record.cmpCompetitionCode, TOVO_HANDLE_SIZE);
    revision = record.cmpRevision;
    return failed;
}

bool TovoExchangeTables::createCompetitionFromTemp(char* handle, TovoClientSession* tempSession, char* newHandle,
                                                   int& err)
{
    // Emptied first, so that an id left from an earlier call is not taken for the new one when
    // createFromTemp fails before writing it.
    if (newHandle) newHandle[0] = 0;
    return owner->competition->createFromTemp(handle, tempSession, newHandle, err);
}

bool TovoExchangeTables::closeCompetition(char* handle, char* rink, int& err)
{
    return owner->competition->closeCompetition(handle, rink, err);
}

bool TovoExchangeTables::removeIllegalCompetitors(char* competition, int& removed, int& err)
{
    // Set before the call, so that the count is defined even when the control fails early.
    removed = 0;
    return owner->competitor->removeIllegalCompetitors(&removed, competition, err);
}

void TovoExchangeTables::renameDoubleZZ(char* competition, int& err)
{
    // There is no result to test: a failure can be seen only in err.
    owner->person->renameDoubleZZ(competition, err);
}
