#include "files/TovoImportStateMachine.h"

#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoLog.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTransaction.h"
#include "competition/TovoCompetitionLogSessionControl.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "files/TovoNodeHoldings.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "platform/Clock.h"
#include "platform/InstallRoot.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int REPORT_SIZE = 1001;   // a report holds at most 1000 bytes

// A text that came from the file, fit for a log line.
std::string esc(const std::string& text) { return escapeLogText(text.c_str()); }

const char* nameOf(int tableId)
{
    const char* name = tableName(tableId);
    return name ? name : "unknown table!";
}

} // namespace

TovoImportStateMachine::TovoImportStateMachine(FILEEXPORT_TYPES kind, TovoSessionControl* owner,
                                               TovoClientSession* session, TovoConfig* config)
    : owner(owner), session(session), config(config), dbInfo(owner ? owner->getDB() : nullptr),
      fileKind(kind), tables_(owner)
{
    if (session)
        tempSession = new TovoClientSession(owner, &session->settings(), tempErr_, true);
    else
        tempErr_ = 1;
}

TovoImportStateMachine::~TovoImportStateMachine()
{
    work_.reset();
    if (scratch_) std::fclose(scratch_);
    if (!scratchPath_.empty()) ::unlink(scratchPath_.c_str());
    if (!held_.path.empty()) ::unlink(held_.path.c_str());
    if (tempSession) {
        kernelSessionClosed(tempSession);
        delete tempSession;
    }
    if (importLog_) std::fclose(importLog_);
}

// ---------------------------------------------------------------------------------------
// Logs

void TovoImportStateMachine::log(const char* format, ...)
{
    if (!importLog_) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(importLog_, format, args);
    va_end(args);
}

void TovoImportStateMachine::report(const char* format, ...)
{
    char text[REPORT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    logPrintf("%s", text);
    if (monitorFunc) monitorFunc(text, -1);
}

void TovoImportStateMachine::fault(int& err, int code, const std::string& text)
{
    err = code;
    report("    %s", text.c_str());
    log("%s \n", text.c_str());
}

void TovoImportStateMachine::noteFailure(int err)
{
    if (firstFailure_ == 0) firstFailure_ = err;
}

// ---------------------------------------------------------------------------------------
// The live transaction

bool TovoImportStateMachine::beginWork(int& err)
{
    if (checking_ || work_) return false;
    // Each statement reads what the temporary session has loaded and committed since.
    TovoTransaction::readCommittedNext(session);
    work_ = std::make_unique<TovoTransaction>(session);
    if (work_->begin(err)) {
        work_.reset();
        return true;
    }
    return false;
}

bool TovoImportStateMachine::commitWork(int& err)
{
    if (!work_) return false;
    bool failed = work_->commit(err);
    work_.reset();
    return failed;
}

// ---------------------------------------------------------------------------------------
// run

bool TovoImportStateMachine::run(char* fileName, COMPETITION_OVERWRITE_MODES mode, int& err)
{
    err = 0;
    firstFailure_ = 0;
    competitionID[0] = 0;
    timeStamp = 0;
    overwrite_ = mode;
    nodeRead_ = false;
    sender_.clear();
    fileName_ = fileName ? fileName : "";

    std::string logPath = platform::rootPath("logs/import_logging.txt");
    int fd = ::open(logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    importLog_ = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (!importLog_) {
        if (fd >= 0) ::close(fd);
        logPrintf("Cannot open the import log %s", logPath.c_str());
    }
    std::time_t now = std::time(nullptr);
    char when[32] = {};
    std::snprintf(when, sizeof when, "%s", std::ctime(&now));
    std::string dashes(32, '-');
    log("\n\n%s\nCurrent Date: %.24s \nNew file for import: %s\n%s\n", dashes.c_str(), when,
        esc(fileName_).c_str(), dashes.c_str());
    if (fileKind == FILEEXPORT_COMPETITION || fileKind == FILEEXPORT_COMPETITION_NEW)
        log("Competition(s) data will be imported.\n");
    else if (fileKind == FILEEXPORT_ALLRECORDS)
        log("All records will be imported.\n");
    else
        log("import state not defined YET.\n");
    report("Importing [%s]", esc(fileName_).c_str());

    // The first pass only checks, and touches no database: a file that is refused is refused
    // at once. The second does the work, on the same open file and an emptied temporary
    // database.
    bool stopped = false;
    if (!stream_.open(fileName_.c_str())) {
        err = TOVO_IMPORT_ERR_OPEN;
        log("The import file can't be opened.\n");
        stopped = true;
    }
    if (!stopped) stopped = pass(true, err);
    if (!stopped && (tempErr_ != 0 || !tempSession || sqlEmptyTempDatabase(session, tempSession, err, true))) {
        if (err == 0) err = tempErr_ ? tempErr_ : SQL_ERR_FAILED;
        // The twin in use, and why it could not be opened, in the words of its session.
        const std::string twin = session ? esc(session->tempDatabaseName()) : "";
        const std::string cause = tempSession && !tempSession->failureCause().empty()
                                      ? " " + tempSession->failureCause() : std::string();
        const char* step = tempErr_ ? "opening" : "emptying";
        report("ERROR %i while %s temp database (%s)%s", err, step, twin.c_str(), cause.c_str());
        log("ERROR %i while %s temp database (%s)%s\n", err, step, twin.c_str(), cause.c_str());
        stopped = true;
    }
    if (!stopped) {
        stopped = pass(false, err);
        int closed = stream_.close();
        if (!stopped && closed != 0) {
            fault(err, TOVO_IMPORT_ERR_FORMAT, "Damaged import file (closing it gave " + std::to_string(closed) + "), aborting");
            stopped = true;
        }
        if (!stopped) stopped = commitWork(err);
    }
    stream_.close();
    work_.reset();   // a stopped pass: its open work is undone

    // What was taken over stays after a stop too: its persons' index rows are rebuilt then as well.
    if (fileKind == FILEEXPORT_SYNCDATA) {
        int indexErr = 0;
        if (tables_.createIndex(indexErr, monitorFunc) || indexErr != 0)
            noteFailure(indexErr ? indexErr : SQL_ERR_FAILED);
    }
    if (!stopped && err == 0) err = firstFailure_;
    if (importLog_) std::fclose(importLog_);
    importLog_ = nullptr;
    return err != 0;
}

bool TovoImportStateMachine::pass(bool checking, int& err)
{
    checking_ = checking;
    importState = fileKind == FILEEXPORT_COMPETITION || fileKind == FILEEXPORT_COMPETITION_NEW
                      ? IMPSTATE_COMP
                  : fileKind == FILEEXPORT_ALLRECORDS ? IMPSTATE_ALLRECORDS
                                                      : IMPSTATE_UNDEFINED;
    sourceInfo = TovoInstanceInfoStruct();
    sourceSeen_ = targetSeen_ = globalSeen_ = false;
    maxGen_ = fileGeneration_ = -1;
    content_.clear();
    pendingCompetition_.clear();
    competitionID[0] = 0;
    timeStamp = 0;
    tableId_ = 0;
    expectColumns_ = sectionOpen_ = rowOpen_ = false;
    sectionTables_.clear();

    if (!checking && !stream_.rewind()) {
        fault(err, TOVO_IMPORT_ERR_OPEN, "The import file can't be read again, aborting");
        return true;
    }
    bool stopped = false;
    for (;;) {
        TovoImportStream::LineKind kind = stream_.next();
        if (kind == TovoImportStream::LINE_END) break;
        err = 0;
        if (kind == TovoImportStream::LINE_BAD) {
            fault(err, TOVO_IMPORT_ERR_FORMAT, "Broken line in import file (" + stream_.fault() + "), aborting");
            stopped = true;
        } else if (kind == TovoImportStream::LINE_DATA) {
            stopped = dataLine(err);
        } else {
            stopped = finishTable(err);
            if (!stopped) {
                if (!checking_) log("Tag to handle: %s\n", esc(stream_.tagName()).c_str());
                stopped = handleTag(err);
            }
        }
        if (stopped || importState == IMPSTATE_ENDFILE) break;
    }
    if (scratch_) std::fclose(scratch_);
    scratch_ = nullptr;
    // What follows ENDFILE is not read, but the container is checked to its very end.
    bool damaged = stream_.damaged();
    if (!stopped && importState == IMPSTATE_ENDFILE) damaged = !stream_.finish();
    if (!stopped && damaged) {
        fault(err, TOVO_IMPORT_ERR_FORMAT, "Damaged import file (" + esc(stream_.damage()) + "), aborting");
        stopped = true;
    }
    if (!stopped && importState != IMPSTATE_ENDFILE && err == 0) {
        report("ERROR: Unexpected end of import file.");
        log("ERROR: Unexpected end of import file. \n");
        err = TOVO_IMPORT_ERR_FORMAT;
        stopped = true;
    }
    return stopped;
}

bool TovoImportStateMachine::dataLine(int& err)
{
    if (expectColumns_) {
        std::string bad, text = stream_.text();
        expectColumns_ = false;
        if (!TovoImportStream::columnList(tableId_, text, columns_, bad)) {
            std::string message = std::string("Syntax error in table format for [") + nameOf(tableId_) +
                                  "]: unknown column [" + esc(bad) + "]. \nPerhaps user modified this table?";
            err = TOVO_IMPORT_ERR_FORMAT;
            report("%s", message.c_str());
            log("%s\n", message.c_str());
            return true;
        }
        columnCount_ = size_t(std::count(text.begin(), text.end(), '\t')) + 1;
        rowCount_ = 0;
        sectionOpen_ = true;
        if (checking_) return false;
        if (scratchPath_.empty()) {
            std::string path = platform::privateTempDir() + "/tmpimpXXXXXX";
            int scratchFd = ::mkstemp(path.data());
            if (scratchFd >= 0) {
                scratchPath_ = path;
                scratch_ = ::fdopen(scratchFd, "wb");
            }
        } else {
            scratch_ = std::fopen(scratchPath_.c_str(), "wb");
        }
        if (!scratch_) {
            fault(err, TOVO_IMPORT_ERR_OPEN, "Cannot write the scratch file of the import, aborting");
            return true;
        }
        return false;
    }
    if (!sectionOpen_) {
        fault(err, TOVO_IMPORT_ERR_FORMAT, "Data line outside a table section, aborting");
        return true;
    }
    // Every row has as many fields as the column line: the load would fill or drop the rest.
    bool continues = false;
    size_t fields = TovoImportStream::rowFields(stream_.data(), stream_.size(), continues);
    rowFields_ = rowOpen_ ? rowFields_ + fields - 1 : fields;   // a continued row goes on in its last field
    rowOpen_ = continues;
    if (!continues && rowFields_ != columnCount_) {
        fault(err, TOVO_IMPORT_ERR_FORMAT,
              "Row " + std::to_string(rowCount_ + 1) + " of table [" + nameOf(tableId_) + "] has " +
                  std::to_string(rowFields_) + " fields, its column line " + std::to_string(columnCount_) +
                  ", aborting");
        return true;
    }
    if (!continues) ++rowCount_;
    if (scratch_ && std::fwrite(stream_.data(), 1, stream_.size(), scratch_) != stream_.size()) {
        fault(err, TOVO_IMPORT_ERR_OPEN, "Cannot write the scratch file of the import, aborting");
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Tags

bool TovoImportStateMachine::handleTag(int& err)
{
    const std::string& first = stream_.field(0);
    if (stream_.fieldsTooLong()) {
        fault(err, TOVO_IMPORT_ERR_FORMAT, "Field too long in TAG " + esc(stream_.tagName()) + ", aborting");
        return true;
    }
    auto number = [&](long long limit, long long& value) {
        if (!TovoImportStream::isNumber(first) || TovoImportStream::numberValue(first) > limit) {
            fault(err, TOVO_IMPORT_ERR_FORMAT, "Bad number in TAG " + esc(stream_.tagName()) + ", aborting");
            return false;
        }
        value = TovoImportStream::numberValue(first);
        return true;
    };
    switch (stream_.tag()) {
    case TAG_SOURCE:
        if (sourceSeen_) {
            fault(err, TOVO_IMPORT_ERR_FORMAT, "Second SOURCE line in file, aborting");
            return true;
        }
        sourceSeen_ = true;
        return checkSource(err);
    case TAG_TARGET:
        if (targetSeen_) {
            fault(err, TOVO_IMPORT_ERR_FORMAT, "Second TARGET line in file, aborting");
            return true;
        }
        targetSeen_ = true;
        return checkTarget(err);
    case TAG_TIMESTAMP: {
        long long value = 0;
        if (!number(LONG_MAX, value)) return true;
        timeStamp = long(value);
        if (timeInTheFuture(err)) return true;
        // A central office's file names its generation beside its time (older files do not).
        const std::string& generation = stream_.field(1);
        if (generation.empty()) return false;
        if (!TovoImportStream::isNumber(generation) || TovoImportStream::numberValue(generation) > INT_MAX) {
            fault(err, TOVO_IMPORT_ERR_FORMAT, "Bad generation in TAG TIMESTAMP, aborting");
            return true;
        }
        fileGeneration_ = TovoImportStream::numberValue(generation);
        return false;
    }
    case TAG_MAXGEN:
        return !number(INT_MAX, maxGen_);
    case TAG_COMPETITIONS_ARCHIVED:
        if (importState == IMPSTATE_COMP) {
            log("%s \n", "Wrong format, Tag \"COMPETITIONS_ARCHIVED\", however import state is COMP");
            err = TOVO_IMPORT_ERR_KIND;
            return true;
        }
        // Blocks are taken over only from a sender that its GLOBALDATA line has passed.
        if (importState != IMPSTATE_DATA && importState != IMPSTATE_COMP_TO_ARCHIVE) {
            fault(err, TOVO_IMPORT_ERR_FORMAT, "Tag \"COMPETITIONS_ARCHIVED\" before GLOBALDATA, aborting");
            return true;
        }
        if (!checking_) log("%s \n", "ImportState set to COMP_TO_ARCHIVE");
        importState = IMPSTATE_COMP_TO_ARCHIVE;
        return false;
    case TAG_COMPETITION:
        if (importState != IMPSTATE_COMP && importState != IMPSTATE_COMP_TO_ARCHIVE) {
            log("%s \n", "TAG is \"COMPETITION\", however no valid corresponding importState");
            err = TOVO_IMPORT_ERR_FORMAT;
            return true;
        }
        return beginCompetition(err);
    case TAG_ENDCOMPETITION:
        return endCompetition(err);
    case TAG_GLOBALDATA:
        if (checkGlobalData(err)) return true;
        if (!checking_) log("%s \n", "ImportState set to \"IMPSTATE_DATA\"");
        importState = IMPSTATE_DATA;
        return false;
    case TAG_ALLRECORDS:
        if (importState != IMPSTATE_ALLRECORDS) {
            log("%s \n", "TAG \"ALLRECORDS\", however importState isn't equal to \"ALLRECORDS\", Abort.");
            err = TOVO_IMPORT_ERR_FORMAT;
            return true;
        }
        return false;
    case TAG_ENDFILE:
        if (!pendingCompetition_.empty()) {
            fault(err, TOVO_IMPORT_ERR_FORMAT, "ENDFILE inside competition block, aborting");
            return true;
        }
        if (!checking_ && (takeHeldSection(err) || noteCentralFileTaken(err))) return true;
        importState = IMPSTATE_ENDFILE;
        return false;
    case TAG_TABLE:
        return startTable(err);
    default:
        err = TOVO_IMPORT_ERR_FORMAT;
        report("    Unknown TAG in file: %s, aborting", esc(stream_.tagName()).c_str());
        log("Unknown TAG in file: %s, aborting", esc(stream_.tagName()).c_str());
        return true;
    }
}

bool TovoImportStateMachine::checkSource(int& err)
{
    const std::string& rink = stream_.field(1);
    bool numbers = true;
    for (size_t i = 2; i <= 4; ++i)
        numbers = numbers && (stream_.field(i).empty() || TovoImportStream::isNumber(stream_.field(i)));
    if (!TovoImportStream::isRinkWord(rink) || !numbers ||
        TovoImportStream::numberValue(stream_.field(2)) > INT_MAX ||
        TovoImportStream::numberValue(stream_.field(3)) > INT_MAX ||
        TovoImportStream::numberValue(stream_.field(4)) > INT_MAX) {
        fault(err, TOVO_IMPORT_ERR_FORMAT, "Bad SOURCE line, aborting");
        return true;
    }
    copyField(sourceInfo.ownIcerinkID, rink.c_str());
    sourceInfo.season = int(TovoImportStream::numberValue(stream_.field(2)));
    sourceInfo.nodeNr = int(TovoImportStream::numberValue(stream_.field(3)));
    sourceInfo.dbRole = int(TovoImportStream::numberValue(stream_.field(4)));
    if (!checking_) {
        report("    Source icerink=%s, nodenr=%i, dbrole=%i, season=%i", sourceInfo.ownIcerinkID,
               sourceInfo.nodeNr, sourceInfo.dbRole, sourceInfo.season);
        log("Source icerink=%s, nodenr=%i, dbrole=%i, season=%i\n", sourceInfo.ownIcerinkID,
            sourceInfo.nodeNr, sourceInfo.dbRole, sourceInfo.season);
    }
    return false;
}

bool TovoImportStateMachine::checkTarget(int& err)
{
    const std::string& target = stream_.field(0);
    if (!checking_) log("TARGET: %s\n", esc(target).c_str());
    bool central = dbInfo && dbInfo->dbRole == DBROLE_CENTRAL;
    if (target == "PRIMARY") {
        if (central) return false;
        err = TOVO_IMPORT_ERR_TARGET;
        report("    Wrong database; Datafile is ment for Primary database!");
        log("Wrong database; Datafile is ment for Primary database!\n");
        return true;
    }
    if (target == "ALL") return false;
    const char* own = dbInfo ? dbInfo->ownIcerinkID : "";
    if (TovoImportStream::isNumber(target) && !numberTextsEqual(own, "") && target == own) return false;
    // The rink's code for the message; a text that is no handle is shown as it stands.
    char code[TOVO_HANDLE_SIZE] = {};
    if (TovoImportStream::isNumber(target) && owner && owner->icerink) {
        char handle[TOVO_HANDLE_SIZE] = {};
        copyField(handle, target.c_str());
        int lookUp = 0;
        // A text that cannot be read stays empty.
        static_cast<void>(owner->icerink->getCodeFromHandle(code, handle, lookUp));
    }
    std::string shown = code[0] ? esc(code) : esc(target);
    err = TOVO_IMPORT_ERR_TARGET;
    report("    Datafile is for wrong icerink [%s], aborting.", shown.c_str());
    log("Datafile is for wrong icerink [%s], aborting.\n", shown.c_str());
    return true;
}

bool TovoImportStateMachine::checkGlobalData(int& err)
{
    if (importState == IMPSTATE_COMP || importState == IMPSTATE_ALLRECORDS) {
        fault(err, TOVO_IMPORT_ERR_KIND, "Detecting datafile while expecting competiton file, aborting");
        return true;
    }
    if (globalSeen_) {
        fault(err, TOVO_IMPORT_ERR_FORMAT, "Second GLOBALDATA line in file, aborting");
        return true;
    }
    globalSeen_ = true;
    int ownSeason = dbInfo ? dbInfo->season : 0;
    if (sourceInfo.season != ownSeason) {
        err = TOVO_IMPORT_ERR_SOURCE;
        report("    Incorrect season %i ( expected %i), aborting", sourceInfo.season, ownSeason);
        log("Incorrect season %i ( expected %i), aborting.\n", sourceInfo.season, ownSeason);
        return true;
    }
    // Whom the file is for is known before any of it is taken.
    if (!targetSeen_) {
        fault(err, TOVO_IMPORT_ERR_TARGET, "No TARGET line before GLOBALDATA, aborting");
        return true;
    }
    content_ = stream_.field(0);
    if (content_ != "DELTA" && content_ != "FULL" && content_ != "LITEHOME") {
        fault(err, TOVO_IMPORT_ERR_FORMAT, "Unknown GLOBALDATA content " + esc(content_) + ", aborting");
        return true;
    }
    if (sourceInfo.dbRole == DBROLE_NONE || sourceInfo.ownIcerinkID[0] == 0) {
        fault(err, TOVO_IMPORT_ERR_SOURCE, "Incorrect Source, aborting");
        return true;
    }
    int role = dbInfo ? dbInfo->dbRole : DBROLE_NONE;
    if (role == DBROLE_CENTRAL) {
        if (sourceInfo.dbRole != DBROLE_ICERINK || maxGen_ < 0 ||
            !TovoImportStream::isNumber(sourceInfo.ownIcerinkID)) {
            fault(err, TOVO_IMPORT_ERR_SOURCE, "CENTRAL database can only import datafiles from icerink, aborting");
            return true;
        }
        NodeDataRec& node = node_;
        RegisteredNodeDataRec& registration = registration_;
        int lookUp = 0;
        if (checking_ || !nodeRead_) {
            nodeRead_ = false;
            if (!owner || !owner->nodes ||
                owner->nodes->getRecordFromHandle(&node, &registration, sourceInfo.ownIcerinkID, 0, lookUp)) {
                fault(err, TOVO_IMPORT_ERR_SOURCE, "Unregistred icerink, aborting. Please add icerink to nodes.");
                return true;
            }
            nodeRead_ = true;
        }
        if (node.nodNr != sourceInfo.nodeNr) {
            fault(err, TOVO_IMPORT_ERR_SOURCE,
                  "Node number of icerink is " + std::to_string(node.nodNr) + ", datafile comes from node " +
                      std::to_string(sourceInfo.nodeNr) + ", aborting");
            return true;
        }
        // The registration of that node must be the sender's rink.
        if (registration.rgnIcerinkID[0] && !numberTextsEqual(registration.rgnIcerinkID, "") &&
            std::strcmp(registration.rgnIcerinkID, sourceInfo.ownIcerinkID) != 0) {
            fault(err, TOVO_IMPORT_ERR_SOURCE,
                  "Node " + std::to_string(node.nodNr) + " is registered for another icerink, aborting");
            return true;
        }
        if (checking_) return false;
        node.nodMaxGeneration = owner->nodes->generationFromFile(node, int(maxGen_));
        node.nodLastImport = todayAsDayNumber();
        if (beginWork(err)) return true;
        return owner->nodes->modifyRecord(sourceInfo.ownIcerinkID, &node, 0, err) ||
               sender_.prepare(owner, session, sourceInfo, err);
    }
    if (role == DBROLE_ICERINK) {
        if (sourceInfo.dbRole != DBROLE_CENTRAL) {
            fault(err, TOVO_IMPORT_ERR_SOURCE, "Icerink can only import datafiles from CENTRAL database, aborting");
            return true;
        }
        // Asked in the second pass, which may read the configuration (nothing is taken before).
        if (!checking_ && olderThanTaken()) {
            // Not a failure, but the user who chose the file is told that nothing came of it.
            report("WARNING: Datafile of generation %lli is older than the one taken before, nothing taken over "
                   "(a FULL datafile is always taken)",
                   fileGeneration_);
            log("WARNING: Datafile of generation %lli is older than the one taken before, nothing taken over: "
                "everything it holds has come already \n",
                fileGeneration_);
            return true;
        }
    } else if (content_ != "FULL" && content_ != "LITEHOME") {
        fault(err, TOVO_IMPORT_ERR_SOURCE,
              "Delta datafile detected. Only FULL and LITEHOME data imports are allowed in home version");
        return true;
    }
    // What the central office holds of this node, and its home country (the file is checked
    // whole by now).
    if (!checking_ && sourceInfo.dbRole == DBROLE_CENTRAL)
        TovoNodeHoldings::takeOver(owner, stream_.fields(), importLog_);
    return false;
}

namespace {

// Where a rink keeps the generation and the time of the newest central office's file it took.
constexpr const char* CENTRAL_FILE_GENERATION = "CentralFileGen";
constexpr const char* CENTRAL_FILE_TIME = "CentralFileTime";

// How far ahead of this computer's clock the time of a file may lie (the sender's clock may
// be somewhat ahead).
constexpr long long TIME_AHEAD_ALLOWED = 24 * 60 * 60;

// The latest time that a file's time stamp may tell.
long long latestFileTime() { return (long long)platform::clock().now() + TIME_AHEAD_ALLOWED; }

} // namespace

bool TovoImportStateMachine::timeInTheFuture(int& err)
{
    if (timeStamp <= latestFileTime()) return false;
    // No file comes from the future: the file is damaged, or the clock of its sender is wrong.
    fault(err, TOVO_IMPORT_ERR_FORMAT,
          "Time stamp " + std::to_string(timeStamp) + " of the datafile lies more than a day in the future, "
          "the datafile is damaged (or the clock of its sender is wrong), aborting");
    return true;
}

bool TovoImportStateMachine::olderThanTaken()
{
    // A FULL file holds everything: it is always taken, and is the way back from a newer file
    // taken before that was wrong.
    if (!config || fileGeneration_ < 0 || content_ == "FULL") return false;
    // Each file of the central office has a generation of its own (the same file taken again
    // has the same). Its time must say so too: a central database made anew counts its
    // generations from the start again, and its files are newer all the same.
    // Looked up, not read: a read stores the key, and a refused import must leave no row behind.
    std::string generation, time;
    if (!config->lookUp(CENTRAL_FILE_GENERATION, generation)) return false;
    config->lookUp(CENTRAL_FILE_TIME, time);
    // A time noted from the future came from a damaged file (one taken before such files were
    // refused): it tells nothing.
    const long long noted = std::atoll(time.c_str());
    if (noted > latestFileTime()) return false;
    return fileGeneration_ < std::atoi(generation.c_str()) && timeStamp <= noted;
}

bool TovoImportStateMachine::noteCentralFileTaken(int& err)
{
    int role = dbInfo ? dbInfo->dbRole : DBROLE_NONE;
    // A transfer file whose GLOBALDATA line a rink has passed comes from the central office.
    if (!config || role != DBROLE_ICERINK || !globalSeen_ || fileGeneration_ < 0) return false;
    // With the rest of the file's work: a file undone leaves the note as it was.
    if (beginWork(err)) return true;
    config->setInt(int(fileGeneration_), CENTRAL_FILE_GENERATION);
    config->setString(std::to_string(timeStamp).c_str(), CENTRAL_FILE_TIME);
    return false;
}

bool TovoImportStateMachine::beginCompetition(int& err)
{
    const std::string& handle = stream_.field(0);
    if (!pendingCompetition_.empty()) {
        fault(err, TOVO_IMPORT_ERR_FORMAT, "COMPETITION inside competition block, aborting");
        return true;
    }
    if (!TovoImportStream::isNumber(handle)) {
        fault(err, TOVO_IMPORT_ERR_FORMAT, "Bad competition handle in file, aborting");
        return true;
    }
    if (!checking_) {
        // What came before is done; the block gathers in an empty temporary database.
        if (commitWork(err) || sqlEmptyTempDatabase(session, tempSession, err, false)) {
            if (err == 0) err = SQL_ERR_FAILED;
            return true;
        }
    }
    pendingCompetition_ = handle;
    sectionTables_.clear();   // the temporary database starts empty again
    return false;
}

bool TovoImportStateMachine::endCompetition(int& err)
{
    int role = dbInfo ? dbInfo->dbRole : DBROLE_NONE;
    DUPLICATE_FROM_TEMP_MODES mode;
    if (importState == IMPSTATE_COMP) {
        mode = DUPLICATE_IMPORT;
    } else if (importState == IMPSTATE_COMP_TO_ARCHIVE && role == DBROLE_ICERINK) {
        mode = DUPLICATE_TO_ICERINK;
    } else if (importState == IMPSTATE_COMP_TO_ARCHIVE && role == DBROLE_CENTRAL) {
        mode = DUPLICATE_ICERINK_TO_CENTRAL;
    } else if (importState == IMPSTATE_COMP_TO_ARCHIVE) {
        pendingCompetition_.clear();   // a home database passes archive blocks over
        return false;
    } else {
        fault(err, TOVO_IMPORT_ERR_FORMAT, "ENDCOMPETITION outside competition data, aborting");
        return true;
    }
    copyField(competitionID, pendingCompetition_.c_str());
    pendingCompetition_.clear();
    if (competitionID[0] == 0 || stream_.field(0) != competitionID) {
        fault(err, TOVO_IMPORT_ERR_FORMAT, "ENDCOMPETITION for another competition, aborting");
        return true;
    }
    if (checking_) return false;

    if (fileKind == FILEEXPORT_COMPETITION_NEW) {
        log("%s \n", "The user wants to import this competition under a new ID");
        char handle[TOVO_HANDLE_SIZE] = {};
        copyField(handle, competitionID);
        if (beginWork(err) || tables_.createCompetitionFromTemp(handle, tempSession, competitionID, err) ||
            commitWork(err)) {
            log("Export type is \"As New\", but an error occurred while creating the new record (%i) \n", err);
            work_.reset();
            noteFailure(err);
        }
        return false;
    }
    char code[TOVO_HANDLE_SIZE] = {};
    int revision = 0;
    char rink[TOVO_HANDLE_SIZE] = {};
    copyField(rink, sourceInfo.ownIcerinkID);
    // A rink's block with rows that are not the rink's to send is left out whole.
    bool notSenders = false;
    std::string checkedCode;
    if (mode == DUPLICATE_ICERINK_TO_CENTRAL &&
        (beginWork(err) || sender_.checkCompetitionBlock(competitionID, notSenders, checkedCode, importLog_, err))) {
        work_.reset();
        if (err == 0) err = SQL_ERR_FAILED;
        log("Cannot check the competition of this block against its sender (%i), skipped. \n", err);
        noteFailure(err);
        competitionID[0] = 0;
        return false;
    }
    if (notSenders) {
        work_.reset();
        report("    competition %s not taken over from ice rink %s, left out", esc(checkedCode).c_str(),
               esc(rink).c_str());
        log("Competition %s not taken over from ice rink %s, left out. \n", esc(checkedCode).c_str(), esc(rink).c_str());
        competitionID[0] = 0;
        return false;
    }
    // The block and its closing as one unit.
    bool failed = beginWork(err) ||
                  tables_.duplicateCompetition(competitionID, tempSession, mode, overwrite_, code, revision,
                                               err, importLog_, &sourceInfo);
    if (!failed) {
        report("    competition %s:%i", esc(code).c_str(), revision);
        log("Import successful of competition: %s:%i \n", esc(code).c_str(), revision);
        if (mode == DUPLICATE_ICERINK_TO_CENTRAL) {
            log("%s \n", "Competition will be closed, because of \"ICERINK to CENTRAL\" case");
            failed = tables_.closeCompetition(competitionID, rink, err);
        }
    }
    if (!failed) failed = commitWork(err);
    // A rink sends its scheduled competition in every file until the central log has reached
    // it: one archived at its revision already is passed over (its last-seen season kept).
    bool archived = failed && mode == DUPLICATE_ICERINK_TO_CENTRAL && err == TOVO_ERR_ALREADY_LOGGED;
    // Another rink's competition is no rink's file to replace: it stays, the file goes on.
    bool foreign = failed && mode == DUPLICATE_ICERINK_TO_CENTRAL && err == TOVO_ERR_COMPETITION_NOT_SENDERS;
    if (foreign) {
        work_.reset();
        report("    competition %s:%i is another ice rink's, left as it is", esc(code).c_str(), revision);
        log("Competition %s:%i is another ice rink's, left as it is. \n", esc(code).c_str(), revision);
    } else if (archived) {
        // Nothing went wrong: the file was sent again.
        int kept = 0;
        if (commitWork(kept)) work_.reset();
        report("    competition %s:%i already taken at this revision, skipped", esc(code).c_str(), revision);
        log("Competition %s:%i already taken at this revision, skipped. \n", esc(code).c_str(), revision);
    } else if (failed) {
        work_.reset();
        if (err == 0) err = SQL_ERR_FAILED;
        report("    cannot import competition %s:%i (%i), skipped", esc(code).c_str(), revision, err);
        log("Cannot import competition: %s:%i (%i), an error occurred, skipped. \n", esc(code).c_str(), revision,
            err);
        if (mode == DUPLICATE_IMPORT) return true;
        noteFailure(err);
    }
    // The handle of a competition imported directly stays for the caller's follow-ups.
    if (mode != DUPLICATE_IMPORT) competitionID[0] = 0;
    return false;
}

// ---------------------------------------------------------------------------------------
// Table sections

bool TovoImportStateMachine::startTable(int& err)
{
    const std::string& id = stream_.field(0);
    if (!TovoImportStream::isNumber(id) || !TovoImportStream::isExchangeTable(TovoImportStream::numberValue(id))) {
        fault(err, TOVO_IMPORT_ERR_FORMAT, "Unknown table id in file: " + esc(id) + ", aborting");
        return true;
    }
    int tableId = int(TovoImportStream::numberValue(id));
    const std::string& first = stream_.field(1);
    const std::string& second = stream_.field(2);
    if (stream_.fields().size() > 3 || !TovoImportStream::tableWordsValid(tableId, first, second)) {
        fault(err, TOVO_IMPORT_ERR_FORMAT, std::string("Unknown words in TAG TABLE of ") + nameOf(tableId) + ", aborting");
        return true;
    }
    // Outside a competition block each table comes once: a second section would load into
    // temporary rows that the take-over of the first still holds.
    if (pendingCompetition_.empty()) {
        if (std::find(sectionTables_.begin(), sectionTables_.end(), tableId) != sectionTables_.end()) {
            fault(err, TOVO_IMPORT_ERR_FORMAT,
                  std::string("Second section of table [") + nameOf(tableId) + "] in import file, aborting");
            return true;
        }
        sectionTables_.push_back(tableId);
    }
    tableId_ = tableId;
    word1_ = first;
    word2_ = second;
    columns_.clear();
    expectColumns_ = true;
    sectionOpen_ = rowOpen_ = false;
    if (!checking_) {
        std::string monitor = std::string("table ") + nameOf(tableId);
        if (!first.empty()) monitor += "(" + first + ")";
        if (!second.empty()) monitor += "(" + second + ")";
        log("Monitor Buffer: %s \n", monitor.c_str());
        if (monitorFunc) monitorFunc(monitor.data(), -1);
    }
    return false;
}

bool TovoImportStateMachine::finishTable(int& err)
{
    bool open = sectionOpen_;
    sectionOpen_ = expectColumns_ = false;
    if (open && rowOpen_) {
        fault(err, TOVO_IMPORT_ERR_FORMAT, std::string("Last row of table [") + nameOf(tableId_) + "] cut short, aborting");
        return true;
    }
    if (!open || checking_) return false;
    bool written = scratch_ && std::fclose(scratch_) == 0;
    scratch_ = nullptr;
    // The season times of a file wait for its competition blocks: the provisional skaters
    // whose times a rink sends come in those blocks, and the central office's closing of a
    // block replaces the competition's times by those of its regular skaters.
    if (importState == IMPSTATE_DATA && tableId_ == TBL_SEASONTIMES && written) {
        held_ = {scratchPath_, columns_, word1_, word2_};
        scratchPath_.clear();
        log("Table %s held until the competitions of the file are in\n", nameOf(tableId_));
        tableId_ = 0;
        return false;
    }
    log("Current table to be handled. (Merged, Duplicated) %s\n", nameOf(tableId_));
    if (loadSection(scratchPath_, written, err)) return true;
    if (importState == IMPSTATE_ALLRECORDS && tableId_ == TBL_ALLRECORDTIMES) {
        if (beginWork(err) || tables_.takeOverOtherRecords(err)) noteFailure(err ? err : SQL_ERR_FAILED);
    } else if (importState == IMPSTATE_DATA) {
        mergeTable(err);
    }
    tableId_ = 0;
    return false;
}

bool TovoImportStateMachine::loadSection(const std::string& path, bool written, int& err)
{
    char errorText[SQL_ERROR_TEXT_SIZE] = {};
    if (!written) {
        err = TOVO_IMPORT_ERR_OPEN;
        std::snprintf(errorText, sizeof errorText, "the scratch file cannot be written");
    }
    if (!written || sqlLoadDataInfile(tempSession, path.c_str(), tableId_, columns_.c_str(), err, errorText)) {
        err = TOVO_IMPORT_ERR_FORMAT;
        report("Syntax error in table format for [%s]: %s. \nPerhaps user modified this table?", nameOf(tableId_),
               errorText);
        log("Syntax error in table format for [%s]: %s. \nPerhaps user modified this table?\n", nameOf(tableId_),
            esc(errorText).c_str());
        return true;
    }
    return false;
}

bool TovoImportStateMachine::takeHeldSection(int& err)
{
    if (held_.path.empty()) return false;
    Held section = held_;
    held_ = Held();
    tableId_ = TBL_SEASONTIMES;
    columns_ = section.columns;
    word1_ = section.word1;
    word2_ = section.word2;
    log("Current table to be handled. (Merged, Duplicated) %s\n", nameOf(tableId_));
    // The temporary table is still empty (its section is loaded only now); emptied all the same.
    bool failed = sqlDelete(tempSession, nullptr, err, tableId_, nullptr, nullptr) || loadSection(section.path, true, err);
    ::unlink(section.path.c_str());
    if (failed) {
        if (err == 0) err = SQL_ERR_FAILED;
        return true;
    }
    mergeTable(err);
    tableId_ = 0;
    return false;
}

void TovoImportStateMachine::reportRoleChange()
{
    if (!owner || !owner->nodes || !owner->nodes->roleChange.happened()) return;
    char code[TOVO_HANDLE_SIZE] = {};
    char rink[TOVO_HANDLE_SIZE] = {};
    copyField(rink, dbInfo ? dbInfo->ownIcerinkID : "");
    int lookUp = 0;
    // A code that cannot be read is named "?".
    if (owner->icerink) static_cast<void>(owner->icerink->getCodeFromHandle(code, rink, lookUp));
    const std::string text = esc(TovoNodeSessionControl::roleChangeText(owner->nodes->roleChange, code));
    report("    %s", text.c_str());
    log("%s \n", text.c_str());
}

void TovoImportStateMachine::mergeTable(int& err)
{
    if (beginWork(err)) {
        noteFailure(err);
        return;
    }
    // Each take-over as a unit of its own inside the import's transaction.
    TovoTransaction step(session);
    bool skipped = false;
    bool failed = step.begin(err) || sender_.refuseSectionRows(tableId_, word1_, importLog_, err) ||
                  tables_.mergeTable(tableId_, word1_.c_str(), word2_.empty() ? nullptr : word2_.c_str(), &sourceInfo,
                                     tempSession, err, skipped, importLog_);
    if (!failed) failed = step.commit(err);
    if (!failed) {
        if (tableId_ == TBL_NODES) reportRoleChange();
        return;
    }
    step.rollback();
    // A control that declines without a code does not take this section from this sender
    // (a direction its rules leave out): logged, and the import goes on as a success.
    if (err == 0) {
        log("Table %s not taken over from this sender \n", nameOf(tableId_));
        return;
    }
    log("Table %s not taken over (%i) \n", nameOf(tableId_), err);
    report("    table %s not taken over (%i)", nameOf(tableId_), err);
    noteFailure(err);
}
