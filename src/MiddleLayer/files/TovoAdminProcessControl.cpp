/*
 * Writes and reads the data files that database nodes exchange, and passes person imports and
 * season dates on to the classes that do that work. An export opens a temporary file with
 * createTempExportFile, lets the section writers fill it and ends in endRenameTempFile, which puts
 * it in the target's place or removes it. An import runs a state machine built for that one file
 * and copies its findings out to the caller. The export and import calls answer true for failure,
 * with err carrying a code where there is one. All of them reach the database through owner, while
 * configuration, which may be null, keeps the last generation and import date.
 */
#include "files/TovoAdminProcessControl.h"

#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoLog.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoRecordControl.h"
#include "db/TovoSeasonDates.h"
#include "db/TovoSessionControl.h"
#include "files/TovoExchangeTables.h"
#include "files/TovoExportStream.h"
#include "files/TovoGz.h"
#include "files/TovoImportStateMachine.h"
#include "files/TovoNodeHoldings.h"
#include "files/TovoPersonImport.h"
#include "masterdata/TovoIcerinkSessionControl.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

// Indexed by DATAEXPORT_CONTENT, so the order must follow that enum; exportGlobalData checks the
// range before it looks a word up.
const char* const CONTENT_WORDS[] = {"FULL", "DELTA", "LITEHOME"};

// The generation of the central database's last transfer file.
constexpr const char* SYNC_GENERATION = "SyncGeneration";

} // namespace

void TovoAdminProcessControl::logf(const char* format, ...)
{
    // Room for 1000 characters and the closing zero; vsnprintf cuts longer text.
    char text[1001];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes through "%s" because a file name in it may hold a percent sign, which
    // must not be read as a format again.
    logPrintf("%s", text);
    // The monitor gets a pointer to this local buffer, so it must copy the text if it needs it
    // after the call.
    if (monitorFunc) monitorFunc(text, -1);
}

// ---------------------------------------------------------------------------------------
// Person import

ImportPersonsHandle* TovoAdminProcessControl::ImportPersons_INIT(char* fileName, int& err)
{
    return TovoPersonImport::init(this, fileName, err);
}

bool TovoAdminProcessControl::ImportPersons_RUN(ImportPersonsHandle* handle)
{
    return TovoPersonImport::run(handle);
}

bool TovoAdminProcessControl::ImportPersons_DONE(ImportPersonsHandle* handle, int& err)
{
    return TovoPersonImport::done(handle, err);
}

void TovoAdminProcessControl::splitIntoFields(char* line, char** fields, int& count)
{
    TovoPersonImport::splitIntoFields(line, fields, count);
}

char* TovoAdminProcessControl::convertFrom_WRDN_oormerk(char* target, const char* marker)
{
    return TovoPersonImport::convertFrom_WRDN_oormerk(target, marker);
}

// ---------------------------------------------------------------------------------------
// Season

bool TovoAdminProcessControl::dateInSeason(int day) { return TovoSeasonDates::holds(owner, day); }

int TovoAdminProcessControl::firstDateInSeason() { return TovoSeasonDates::first(owner); }

int TovoAdminProcessControl::lastDateInSeason() { return TovoSeasonDates::last(owner); }

// ---------------------------------------------------------------------------------------
// Export

bool TovoAdminProcessControl::createTempExportFile(void** container, char* tempName, char* target, int& err)
{
    err = 0;
    *container = nullptr;
    // Without an installation record the SOURCE line is written from a default-built one.
    TovoInstanceInfoStruct info = owner->getDB() ? *owner->getDB() : TovoInstanceInfoStruct();
    std::string temporary = TovoExportStream::temporaryName(target ? target : "");
    std::strcpy(tempName, temporary.c_str());
    // The central database names itself "PRIMARY" in the file; its installation record stays.
    std::string rink = info.dbRole == DBROLE_CENTRAL ? "PRIMARY" : info.ownIcerinkID;
    // Cleared first, so that an open that fails without setting errno gives no reason instead of a
    // stale one.
    errno = 0;
    tovogz::gzFile file = tovogz::gzopen(tempName, "wb");
    std::string reason = errno ? std::strerror(errno) : "";
    if (file && TovoExportStream::writeTag(file, "SOURCE",
                                           {"0", rink, std::to_string(info.season), std::to_string(info.nodeNr),
                                            std::to_string(info.dbRole)})) {
        // A file without its SOURCE line is closed and removed, and the null pointer then leads
        // into the same error path as a failed open.
        tovogz::gzclose(file, &reason);
        ::unlink(tempName);
        file = nullptr;
    }
    if (!file) {
        logf("Cannot create temporary file [%s]%s", escapeLogText(tempName).c_str(),
             reason.empty() ? "" : (": " + escapeLogText(reason.c_str())).c_str());
        err = TOVO_ERR_FILE;
        return true;
    }
    *container = file;
    return false;
}

bool TovoAdminProcessControl::endRenameTempFile(void* container, char* tempName, char* target, bool success,
                                               int& err)
{
    auto file = static_cast<tovogz::gzFile>(container);
    // The first error wins: a code already set by a section writer is kept, and the file error is
    // entered only while err is 0.
    auto failedWith = [&](const std::string& reason) {
        logf("ERROR: Cannot write export file [%s]: %s", escapeLogText(target).c_str(),
             escapeLogText(reason.c_str()).c_str());
        if (err == 0) err = TOVO_ERR_FILE;
    };
    // A file whose end or length could not be written is no file to send.
    bool ended = !TovoExportStream::writeTag(file, "ENDFILE");
    std::string reason;
    // gzclose stands first in the condition so that it runs even when ENDFILE could not be
    // written; the other way round the short circuit would leave the file open. It also runs when
    // success is false, so callers must not use the container afterwards.
    if (tovogz::gzclose(file, &reason) != 0 || !ended) {
        failedWith(reason.empty() ? "the file could not be finished" : reason);
        success = false;
    }
    // An earlier file under the target name is removed as well, so a failed export does not leave
    // old data that could pass for the new.
    if (!success) {
        ::unlink(target);
        ::unlink(tempName);
        return true;
    }
    // A target that already ends in ".~$$" is its own temporary name, so the finished file is in
    // place and there is nothing to rename.
    if (strcasecmp(tempName, target) == 0) return false;
    // One rename puts the new file in the old one's place.
    if (std::rename(tempName, target) == 0) return false;
    failedWith(std::string("cannot rename ") + tempName + ": " + std::strerror(errno));
    return true;
}

bool TovoAdminProcessControl::exportCompetitionToFile(char* competition, char* fileName, int& err)
{
    void* file = nullptr;
    // Five extra bytes cover the longest case, a name without an extension: "data" becomes
    // "data.~$$", 8 characters and the closing zero, 4 + 5 = 9 bytes.
    std::string temporary(std::strlen(fileName ? fileName : "") + 5, '\0');
    if (createTempExportFile(&file, temporary.data(), fileName, err)) return true;
    TovoExchangeTables tables(owner);
    // The writers answer true on failure, hence the negation. A failure is not returned here,
    // because endRenameTempFile still has to close the container and remove the files.
    bool written = !tables.writeCompetitions(file, err, competition, nullptr);
    if (endRenameTempFile(file, temporary.data(), fileName, written, err)) {
        logf("ERROR: Cannot export competition %s to file %s", escapeLogText(competition ? competition : "").c_str(),
             escapeLogText(fileName).c_str());
        return true;
    }
    return false;
}

bool TovoAdminProcessControl::exportRecordsGZ(char* fileName, int& err)
{
    void* file = nullptr;
    std::string temporary(std::strlen(fileName ? fileName : "") + 5, '\0');
    if (createTempExportFile(&file, temporary.data(), fileName, err)) return true;
    TovoExchangeTables tables(owner);
    // The tag must come before the records; if it fails, the records are not attempted.
    bool written = !TovoExportStream::writeTag(file, "ALLRECORDS") && !tables.writeGlobalRecords(file, err);
    return endRenameTempFile(file, temporary.data(), fileName, written, err);
}

bool TovoAdminProcessControl::exportGlobalData(char* fileName, int& err, DATAEXPORT_CONTENT content, bool flag,
                                               char* targetRink)
{
    err = 0;
    TovoInstanceInfoStruct info = owner->getDB() ? *owner->getDB() : TovoInstanceInfoStruct();
    logf("Creating export file [%s]", escapeLogText(fileName ? fileName : "").c_str());
    // Refusals here and in the DELTA branch below can answer true with err still 0, so callers
    // must go by the answer and not by err alone.
    if (!fileName || content < DATAEXPORT_FULL || content > DATAEXPORT_LITEHOME) return true;
    bool central = info.dbRole == DBROLE_CENTRAL;
    bool icerink = info.dbRole == DBROLE_ICERINK;
    bool haveTarget = targetRink && !numberTextsEqual(targetRink, "");

    // FULL keeps these defaults: it uses the delta types, but counts from generation 0.
    std::string target = "ALL";
    PERSON_EXPORT_TYPES personType = PEXPORT_DELTA;
    SST_EXPORT_TYPES timesType = SSTEXPORT_DELTA;
    std::string selection = "0";
    // The role decides what a delta means. An ice rink sends its modified rows to "PRIMARY" and
    // may not name a receiver; the central database must name one and sends by generation; any
    // other role is refused.
    if (content == DATAEXPORT_DELTA) {
        if (icerink) {
            if (targetRink && targetRink[0]) return true;
            target = "PRIMARY";
            personType = PEXPORT_MODIFIED;
            timesType = SSTEXPORT_MODIFIED;
            selection = info.ownIcerinkID;
        } else if (central) {
            if (!haveTarget) return true;
            NodeDataRec node{};
            if (owner->nodes->getRecordFromHandle(&node, targetRink, 0, err)) return true;
            target = targetRink;
            // The first generation the node does not hold yet: a node at 41 is sent rows from 42.
            // The sum is made in long long so that the addition cannot overflow an int.
            selection = std::to_string((long long)node.nodMaxGeneration + 1);
            logf("    sending from generation number %s", selection.c_str());
        } else {
            return true;
        }
    } else if (content == DATAEXPORT_LITEHOME) {
        timesType = SSTEXPORT_LITEHOME;
        selection = info.ownIcerinkID;
    }

    // The home country the central office hands down is settled first.
    if (central) owner->followOwnCountry(false);

    TovoExchangeTables tables(owner);
    int highest = tables.getHighestGeneration(err);
    if (err != 0) return true;
    // The central database's local changes get the next generation before they are written.
    // Each file has a generation of its own, above every one given before: when every row of
    // the last one has changed again since, the highest generation held is below it, and a
    // generation taken again would never reach the rinks that hold it already.
    long long generation = (long long)highest + 1;
    // With 40 as the highest generation held and 45 stored as last given out, the file gets
    // max(41, 46) = 46. Without a configuration only the held generation counts, which gives 41.
    if (central) {
        if (configuration)
            generation = std::max(generation, (long long)configuration->getInt(SYNC_GENERATION, 0) + 1);
        // Compared while still a long long, before the casts to int below could change the value.
        if (generation > TOVO_SYNC_COLUMN_MAX) {
            logf("ERROR: Export file [%s] not written: the synchronisation generations end at %lli, and every one "
                 "has been given out",
                 escapeLogText(fileName).c_str(), TOVO_SYNC_COLUMN_MAX);
            err = TOVO_ERR_GENERATIONS_USED_UP;
            return true;
        }
        // The rows are stamped before the sections are written, since the receiver gets them by
        // generation. If stamping fails, the stored counter stays as it was.
        if (tables.setNextSyncGeneration(int(generation), err)) return true;
        // Stored before the file exists, so an export that fails later has still used its number
        // and the next one takes a higher number.
        if (configuration) configuration->setInt(int(generation), SYNC_GENERATION);
    }

    void* file = nullptr;
    std::string temporary(std::strlen(fileName) + 5, '\0');
    if (createTempExportFile(&file, temporary.data(), fileName, err)) return true;
    // What the central office holds of the nodes, and its home country, go down with its data
    // (a failure fails the file as a section's does). The central database's file tells its
    // generation beside its time, so that a rink can tell an older file taken after a newer one
    // (a reader without it reads the time alone).
    std::vector<std::string> global = {CONTENT_WORDS[content]};
    // Only a delta narrows the holdings to the receiving rink; the other contents pass null.
    char* holdingsOf = content == DATAEXPORT_DELTA ? targetRink : nullptr;
    const std::string now = std::to_string((long long)std::time(nullptr));
    // This must run before the GLOBALDATA line is written, because that line is made from global.
    // From here on the first failure short-circuits every later section.
    bool failed = central && TovoNodeHoldings::fields(owner, holdingsOf, global, err);
    failed = failed || TovoExportStream::writeTag(file, "TARGET", {target}) ||
                  (central ? TovoExportStream::writeTag(file, "TIMESTAMP", {now, std::to_string(generation)})
                           : TovoExportStream::writeTag(file, "TIMESTAMP", {now})) ||
                  (icerink && TovoExportStream::writeTag(file, "MAXGEN", {std::to_string(highest)})) ||
                  TovoExportStream::writeTag(file, "GLOBALDATA", global);
    // A section that cannot be written fails the whole file: the receiver would take the
    // missing table for an empty one.
    failed = failed || tables.writeRecordTimes(file, err, content == DATAEXPORT_DELTA) ||
             tables.writePersons(file, err, personType, selection.data()) ||
             tables.writeSeasonTimes(file, err, timesType, flag, selection.data()) ||
             tables.writeCompetitionLog(file, err) || tables.writeUsers(file, err, content == DATAEXPORT_DELTA) ||
             (!(content == DATAEXPORT_DELTA && !central) && tables.writeMasterData(file, err));
    // The archived-competitions block answers true without an error when it holds no
    // competition: the file then simply carries none.
    if (!failed && icerink) failed = tables.writeCompetitions(file, err, nullptr, nullptr) && err != 0;
    // This does not depend on DELTA: a FULL or LITEHOME file for which the central database names
    // a rink gets this block too.
    if (!failed && central && haveTarget)
        failed = tables.writeCompetitions(file, err, nullptr, targetRink) && err != 0;
    if (failed) {
        // A writer may fail without leaving a code; one is set here so that the log line and the
        // caller both see an error.
        if (err == 0) err = TOVO_ERR_FILE;
        logf("ERROR: Export file [%s] not written (%i)", escapeLogText(fileName).c_str(), err);
    }
    // Reached after a failed section too, since this call closes the container and removes both
    // files.
    return endRenameTempFile(file, temporary.data(), fileName, !failed, err);
}

// ---------------------------------------------------------------------------------------
// Import

bool TovoAdminProcessControl::importData(char* fileName, int& err, FILEEXPORT_TYPES kind,
                                         COMPETITION_OVERWRITE_MODES mode, TovoInstanceInfoStruct* source,
                                         char* competition, long* timeStamp)
{
    // Built anew for each file, so nothing read from one import carries over into the next.
    auto machine = std::make_unique<TovoImportStateMachine>(kind, owner, session, configuration);
    machine->setMonitorFunc(monitorFunc);
    const bool failed = machine->run(fileName, mode, err);
    // The own rink's record (and its country) may have come with the file.
    owner->followOwnCountry(false);
    // The results are copied out after a failed run as well and then hold whatever the machine had
    // reached, so callers should test the answer before they use them.
    if (source) *source = machine->sourceInfo;
    if (competition) copyField(competition, machine->competitionID, TOVO_HANDLE_SIZE);
    if (timeStamp) *timeStamp = machine->timeStamp;
    return failed;
}

bool TovoAdminProcessControl::importCompetition(char* fileName, int& err, COMPETITION_OVERWRITE_MODES mode,
                                                TovoInstanceInfoStruct* source, char* competition, int* count)
{
    // Set before the import runs, so that a failed one reports no removed competitors.
    if (count) *count = 0;
    auto machine = std::make_unique<TovoImportStateMachine>(FILEEXPORT_COMPETITION, owner, session, configuration);
    machine->setMonitorFunc(monitorFunc);
    bool failed = machine->run(fileName, mode, err);
    if (competition) copyField(competition, machine->competitionID, TOVO_HANDLE_SIZE);
    if (!failed) {
        // The follow-ups report into the log; the import itself has succeeded.
        TovoExchangeTables tables(owner);
        // The follow-ups get a code of their own; passing err would make a completed import look
        // failed to a caller that reads it.
        int removed = 0, followUp = 0;
        static_cast<void>(tables.removeIllegalCompetitors(machine->competitionID, removed, followUp));
        if (count) *count = removed;
        // Reset so that renameDoubleZZ does not start with a code left by the removal.
        followUp = 0;
        tables.renameDoubleZZ(machine->competitionID, followUp);
    }
    if (source) *source = machine->sourceInfo;
    return failed;
}

bool TovoAdminProcessControl::importAsNewCompetition(char* fileName, int& err, TovoInstanceInfoStruct* source,
                                                     char* competition)
{
    return importData(fileName, err, FILEEXPORT_COMPETITION_NEW, OVERWRITE_NONE, source, competition, nullptr);
}

bool TovoAdminProcessControl::importSyncData(char* fileName, int& err, TovoInstanceInfoStruct* source)
{
    long date = 0;
    bool failed = importData(fileName, err, FILEEXPORT_SYNCDATA, OVERWRITE_NONE, source, nullptr, &date);
    // A failed import leaves the date of the last successful one in place.
    if (!failed && configuration) configuration->setInt(int(date), "LatestImportDate");
    return failed;
}

// ---------------------------------------------------------------------------------------
// Installation

int TovoAdminProcessControl::getHighestGeneration(int& err)
{
    err = 0;
    return TovoExchangeTables(owner).getHighestGeneration(err);
}

bool TovoAdminProcessControl::getDatabaseInfo(TovoInstanceInfoStruct* record, char* rinkCode, int& err)
{
    err = 0;
    // The owner may be null here; the record is then filled with default values.
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    if (record) *record = info ? *info : TovoInstanceInfoStruct();
    if (!rinkCode) return false;
    const char* rink = info ? info->ownIcerinkID : "";
    if (!numberTextsEqual(rink, "")) {
        IcerinkDataRec rec{};
        // The lookup gets a local copy of the handle, because rink points into the installation
        // record itself.
        char handle[TOVO_HANDLE_SIZE];
        copyField(handle, rink);
        if (owner && owner->icerink && !owner->icerink->getRecordFromHandle(&rec, handle, 0, err))
            copyField(rinkCode, rec.irkIcerinkCode, sizeof rec.irkIcerinkCode);
        else
            rinkCode[0] = 0;
    } else {
        // Seven letters and the closing zero, which is where the minimum of 8 bytes for rinkCode
        // comes from.
        std::strcpy(rinkCode, "PRIMARY");
    }
    return err != 0;
}

// logf reads the pointer at each call, so a change reaches it at once; an import machine is given
// the pointer before it runs, so a new function reaches the next import.
void TovoAdminProcessControl::setMonitorFunc(void (*function)(void*, int)) { monitorFunc = function; }
