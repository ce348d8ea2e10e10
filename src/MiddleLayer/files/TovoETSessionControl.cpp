#include "files/TovoETSessionControl.h"

#include "competition/TovoCompetitionSnapshot.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/TovoConfig.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "files/TovoETResultReader.h"
#include "platform/Clock.h"
#include "platform/InstallRoot.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr int POLL_MS = 250;
// The first line of ETINFO.DAT that is kept, and how much of the file is read at all.
constexpr size_t CHOICE_LINE_MAX = 99;
constexpr size_t CHOICE_FILE_MAX = 1 << 20;

// The distance number of a choice line: its characters 13 and 14 read as a decimal number (0
// when the line is shorter or they hold no digits).
int choiceNumber(std::string_view line)
{
    int number = 0;
    bool digits = false;
    for (size_t i = 13; i < 15 && i < line.size(); ++i) {
        char c = line[i];
        if (c >= '0' && c <= '9') {
            number = number * 10 + (c - '0');
            digits = true;
        } else if (c != ' ' || digits) {
            break;
        }
    }
    return number;
}

} // namespace

// ---- start and end ----

bool TovoETSessionControl::init_ET_Server(char* competition, ET_ServerContext** context)
{
    if (context) *context = nullptr;
    if (!configuration || !context) {
        logMessagef(nullptr, "Error: competition with id %s not found", competition ? competition : "");
        return true;
    }
    char folder[1024] = {};
    configuration->getString(folder, "ETPath");
    bool useAFile = configuration->getInt("ETUseAFile", 1) > 0;
    auto* link = new ET_ServerContext(owner, folder, useAFile);
    if (!link->folderFits) {
        logMessagef(nullptr, "Error: Cannot create %s/TOVOINFO.DAT (the folder's name is too long)", link->folder);
        delete link;
        return true;
    }
    // What a start or poll cut off by a kill left under temporary names is not read by anyone.
    link->files.removeLeftovers(link->folder, ET_ServerContext::writtenWhole);
    int err = 0;
    // A refused name is reported; the start goes on, as when the file cannot be made.
    static_cast<void>(link->files.writeWhole(link->path("NETAVAIL.SYS"), "", err));
    link->checkId = configuration->getInt("ETID", 0) > 0;
    link->keepFaster = configuration->getInt("ETOverwrtOnfstr", 1) > 0;
    if (link->openCompetition(competition)) {
        logMessagef(nullptr, "Error: competition with id %s not found", competition ? competition : "");
        delete link;
        return true;
    }
    if (createETStartingLists(link, err)) {
        delete link;
        return true;
    }
    // The last choice of the same competition comes back.
    if (FILE* last = link->files.openForReading(link->path("ETINFO.LST"), err)) {
        std::string id, choice;
        if (readResultLine(last, id) && id.compare(0, TOVO_ET_ID_SIZE - 1, link->competitionId) == 0 &&
            readResultLine(last, choice))
            // A choice that cannot be taken leaves no distance active: the link waits for a choice.
            static_cast<void>(setActiveETdistance(link, choiceNumber(choice), err));
        std::fclose(last);
    }
    // An unlock that fails is logged by it.
    static_cast<void>(INTERFACE_UNLOCK(link));
    if (link->activeNumber == 0) logMessagef(link, "[STATUS]waiting for ET client to choose distance");
    *context = link;
    return false;
}

void TovoETSessionControl::done_ET_Server(ET_ServerContext* context) { delete context; }

char* TovoETSessionControl::getPathETioFiles(ET_ServerContext* context) { return context ? context->folder : nullptr; }

void TovoETSessionControl::setStatusFunc(ET_ServerContext* context, ET_StatusFunc callback)
{
    if (!context) return;
    context->statusCallback = callback;
    if (callback) callback(3, context->resultFile);
}

void TovoETSessionControl::sleepTillNextPoll() { platform::sleeper().sleepMs(POLL_MS); }

bool TovoETSessionControl::setActiveETdistance(ET_ServerContext* context, int number, int& err)
{
    context->activeNumber = 0;
    context->activeDistance[0] = 0;
    context->resultFile[0] = 0;
    char handle[TOVO_HANDLE_SIZE] = {};
    if (owner->distance->getHandleFromDistanceNr(handle, context->competition, number, err)) {
        logMessagef(context, "ERROR:   Can't find distance %i", number);
        return true;
    }
    DistanceDataRec distance{};
    if (owner->distance->getRecordFromHandle(&distance, handle, 0, err)) return true;
    context->activeNumber = number;
    std::snprintf(context->activeDistance, sizeof context->activeDistance, "%s", handle);
    std::snprintf(context->resultFile, sizeof context->resultFile, "%s",
                  context->path(resultFileName(distance.cdsDistance, number).c_str()).c_str());
    logMessagef(context, "ET client selected distance %s", context->resultFile);
    if (context->statusCallback) context->statusCallback(3, context->resultFile);
    return false;
}

// ---- the poll ----

bool TovoETSessionControl::process_ET_Server(ET_ServerContext* context)
{
    if (!context) return false;
    bool handled = false;
    if (context->clientFileExists("ETINFO.DAT")) {
        if (!INTERFACE_LOCK(context)) handled = takeDistanceChoice(context);
        // An unlock that fails is logged by it.
        static_cast<void>(INTERFACE_UNLOCK(context));
    }
    std::string resultName = platform::baseName(context->resultFile);
    if (context->activeNumber != 0 && context->clientFileExists(resultName.c_str())) {
        handled = true;
        if (!INTERFACE_LOCK(context)) {
            logMessagef(context, "[STATUS]information received....");
            int err = 0;
            bool failed = parseETResultsFile(context, context->activeDistance, context->activeNumber, true, err);
            // Both lists from one read of the competition as the file left it.
            TovoCompetitionSnapshot data(owner, context->competition);
            if (generateETInterfaceCFile(data, context, context->activeDistance, context->activeNumber, false, err))
                logMessagef(context, "Error: unable to update interface file.");
            if (context->useAFile &&
                generateETInterfaceAFile(data, context, context->activeDistance, context->activeNumber, err))
                logMessagef(context, "Error: unable to update interface A-file.");
            // A file that was not read whole stays for the next poll.
            if (!failed && context->clientFileExists(resultName.c_str()))
                // A result file that stays is read again at the next poll, as one not read whole.
                static_cast<void>(context->files.remove(context->clientPath(resultName.c_str()), err));
        }
        // An unlock that fails is logged by it.
        static_cast<void>(INTERFACE_UNLOCK(context));
        char status[TOVO_ET_FORMAT_SIZE];
        std::snprintf(status, sizeof status, "[STATUS]polling for %s", context->resultFile);
        queueMessage(status);
    }
    return handled;
}

bool TovoETSessionControl::takeDistanceChoice(ET_ServerContext* context)
{
    std::string choices = context->clientPath("ETINFO.DAT");
    std::string reading = context->path("ETINFO.$$$");
    int err = 0;
    if (context->files.remove(reading, err) || context->files.rename(choices, reading, err)) {
        // An older ETINFO.$$$ is never read in its place.
        logMessagef(context, "ERROR: Cannot rename %s, try it next time", context->choiceFile);
        return false;
    }
    FILE* f = context->files.openForReading(reading, err);
    if (!f) {
        logMessagef(context, "ERROR: Cannot open %s", context->choiceFile);
        return false;
    }
    std::string first, rest;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        first += static_cast<char>(c);
        if (c == '\n') break;
    }
    char chunk[4096];
    for (size_t n; rest.size() < CHOICE_FILE_MAX && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        rest.append(chunk, n);
    std::fclose(f);
    if (first.empty()) return false;

    // The lines after the first stay for later polls, as they were.
    if (context->files.writeWhole(context->path("ETINFO.DAT"), rest, err))
        logMessagef(context, "Error: Cannot create %s", context->choiceFile);
    std::string_view ending = first;
    std::string_view line = first;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    ending.remove_prefix(line.size());
    if (line.size() > CHOICE_LINE_MAX) line = line.substr(0, CHOICE_LINE_MAX);
    if (context->files.writeWhole(context->path("ETINFO.LST"),
                                  std::string(context->competitionId) + "\n" + std::string(line) + std::string(ending),
                                  err))
        logMessagef(context, "Error: Cannot create %s", context->path("ETINFO.LST").c_str());
    // A choice that cannot be taken leaves no distance active: the link waits for a choice.
    static_cast<void>(setActiveETdistance(context, choiceNumber(line), err));
    return true;
}

// ---- the result file ----

bool TovoETSessionControl::parseETResultsFile(ET_ServerContext* context, char* distanceHandle, int number, bool move,
                                              int& err)
{
    err = 0;
    if (!context) return true;
    return TovoETResultReader(*this, context, distanceHandle, number).read(move, err);
}

bool TovoETSessionControl::saveTimeRec(ET_ServerContext* context, TovoCompetitionSnapshot& data, RitDataRec* heat,
                                       bool star, std::map<std::string, RitDataRec>& pending, int& err)
{
    TovoRitSessionControl& heats = *owner->heats;
    DistanceDataRec distance{};
    int distanceErr = 0;
    const DistanceDataRec* of = data.distance(heat->crtDistanceID, distance, distanceErr) ? nullptr : &distance;
    // What a read of the heat gives once it is stored.
    auto tell = [&](const std::string& handle) {
        RitDataRec read = *heat;
        heats.asRead(read, of);
        data.storeHeat(handle, read);
    };
    std::string handle;
    // Of several heats the first comes, with its code in err beside the handle: the handle
    // says whether there is one, err why.
    static_cast<void>(data.heatOnDistance(heat->crtDistanceID, heat->crtCompetitorID, handle, err));
    if (!handle.empty()) {
        if (err == TOVO_ERR_HEAT_NOT_UNIQUE) logMessagef(context, "WARNING: Multiple ritten found, using the first one");
        RitDataRec stored{};
        if (data.heat(handle.c_str(), stored, err)) return true;
        if (stored.crtTimeProfile == 1 && heat->crtTimeProfile == 1 && !star && context->keepFaster &&
            heat->crtTimeValid == 0 && (stored.crtTimeValid != 0 || stored.crtFinalTime < heat->crtFinalTime)) {
            logMessagef(context, "WARNING: Time not saved because a faster time exists");
            err = 0;
            return false;
        }
        heat->crtTrack = stored.crtTrack;
        heat->crtPairNr = stored.crtPairNr;
        // The marks are set against the other heats of the competition, this one's old time not
        // among them.
        int e = 0;
        // Marks that cannot be set stay as they were; the time is stored.
        static_cast<void>(heats.updateRecordFlags(data, heat, handle.c_str(), e));
        heats.verifyRecordData(heat);
        pending[handle] = *heat;
        tell(handle);
        err = 0;
        return false;
    }
    // A look-up that failed is not a heat that is missing: nothing is made twice.
    if (err != TOVO_ERR_HEAT_NOT_FOUND) return true;
    logMessagef(context, "WARNING: No rit found, creating a new one");
    // Pairs and lanes are as stored: the pending heats keep theirs.
    ENUM_TRACK lane = heat->crtTrack == TRACK_OUTER ? TRACK_OUTER : TRACK_INNER;
    if (heats.ritExists(heat->crtDistanceID, heat->crtPairNr, lane)) {
        int pairNo = 0;
        if (heats.getNewPairNo(&pairNo, heat->crtDistanceID, lane, err)) return true;
        logMessagef(context, "WARNING: pair %i %s lane is taken, the heat is stored as pair %i", heat->crtPairNr,
                    lane == TRACK_OUTER ? "outer" : "inner", pairNo);
        heat->crtPairNr = pairNo;
    }
    int e = 0;
    // Marks that cannot be set stay as they were; the time is stored.
    static_cast<void>(heats.updateRecordFlags(data, heat, nullptr, e));
    char created[TOVO_HANDLE_SIZE] = {};
    std::string competition = data.competition();
    if (heats.createNewRecord(created, heat, competition.data(), 0, err)) return true;
    tell(created);
    return false;
}

void TovoETSessionControl::formatResultLine(const ETResultRec* rec, char* text, TovoSessionControl* owner)
{
    text[0] = 0;
    char time[TOVO_RACE_TIME_SIZE] = {}, other[TOVO_RACE_TIME_SIZE] = {};
    if (rec->kind == ETLINE_RESULT) {
        RitDataRec heat{};
        int manualMode = owner && owner->heats ? owner->heats->ManualMode() : 3;
        applyResultStatus(*rec, &heat, manualMode);
        char status[TOVO_RIT_STATUS_SIZE] = {};
        if (owner && owner->heats) owner->heats->getTimePropsStr(status, &heat, false, true);
        else std::snprintf(status, sizeof status, "%s", rec->statusCode);
        TovoResultSet::time2char(rec->finalTime, time, 0);
        std::snprintf(text, TOVO_ET_TEXT_SIZE, "%-4i  %03i.%s   %-25s   %8s (%s)", rec->pairNr, rec->startNumber,
                      rec->natRefNr, rec->name, time, status);
    } else if (rec->kind == ETLINE_LAP) {
        TovoResultSet::time2char(rec->innerPassing, time, 0);
        TovoResultSet::time2char(rec->outerPassing, other, 0);
        std::snprintf(text, TOVO_ET_TEXT_SIZE, "laptimes:  I=%8s   O=%8s", time, other);
    }
}

// ---- the message queue ----

void TovoETSessionControl::logMessagef(ET_ServerContext* context, const char* format, ...)
{
    char buffer[TOVO_ET_FORMAT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (context) context->writeLog((std::string(">") + buffer).c_str());
    queueMessage(buffer);
}

void TovoETSessionControl::queueMessage(const char* text)
{
    size_t length = std::strlen(text);
    if (length > size_t(TOVO_ET_MESSAGE_SIZE - 1)) length = TOVO_ET_MESSAGE_SIZE - 1;
    // A full queue drops the message; the log has it.
    if (messageCount >= TOVO_ET_QUEUE_MAX || bytesUsed + int(length) >= TOVO_ET_QUEUE_BYTES) return;
    std::memcpy(textBuffer + bytesUsed, text, length);
    textBuffer[bytesUsed + length] = 0;
    bytesUsed += int(length) + 1;
    ++messageCount;
}

bool TovoETSessionControl::getMessage(char* buffer)
{
    if (messageCount <= 0) {
        std::strcpy(buffer, "[No messages]");
        messageCount = 0;
        bytesUsed = 0;
        return false;
    }
    size_t length = std::strlen(textBuffer) + 1;
    std::memcpy(buffer, textBuffer, length);
    std::memmove(textBuffer, textBuffer + length, size_t(bytesUsed) - length);
    bytesUsed -= int(length);
    --messageCount;
    return messageCount > 0;
}

bool TovoETSessionControl::messageAvailable() { return messageCount > 0; }
