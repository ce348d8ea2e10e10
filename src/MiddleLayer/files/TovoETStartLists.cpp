// The files the timing link writes for the client: TOVOINFO.DAT (the competition's distances),
// per distance the start list (C-file) and the transponder list (A-file), and dids.txt when it
// is missing. Every file is written new under a temporary name beside its place and takes the
// place of the old one only when it is complete, so the client never reads half a list.
#include "files/TovoETSessionControl.h"

#include "competition/TovoCompetitionSnapshot.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/TovoExportFile.h"
#include "db/TovoHelpers.h"
#include "db/TovoPairListSet.h"
#include "db/TovoResultSet.h"
#include "db/TovoRitListSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoTransponderSessionControl.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Text is cut at 255 characters, because vsnprintf ends it within the buffer. The result is
// returned as a string of its own, so it outlives the local buffer.
__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...)
{
    char buffer[TOVO_ET_TEXT_SIZE];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// The per-distance file name: the letter, the length in five digits, "M.D", the number in two.
std::string distanceFileName(char letter, int metres, int number)
{
    // Distance 3 over 500 m gives C00500M.D03 for the start list and A00500M.D03 for the
    // transponder list. The widths are minimums, so a larger value makes the name longer instead
    // of being cut.
    return format("%c%05iM.D%02i", letter, metres, number);
}

// Points in thousandths as "%03i.%03i"; none as "???.???", a time that does not count "[DQ___]".
std::string pointsText(long long points, bool disqualified)
{
    // The disqualified mark is tested before the zero, so an invalid time shows as such even when
    // it adds no points. 38450 thousandths become "038.450".
    if (disqualified) return "[DQ___]";
    if (points == 0) return "???.???";
    return format("%03i.%03i", int(points / 1000), int(points % 1000));
}

// Milliseconds per 500 m of a time on a length.
long long pointsOf(int time, int metres) { return metres > 0 ? (long long)time * 500 / metres : 0; }

// Each line starts with '#', which readDIDs skips, so a freshly made file yields no ids until
// somebody adds lines to it.
const char* const DIDS_COMMENTS = "# <distance> <deviceid> voor niet-ploegen\n"
                                  "# ploegi <deviceid> voor ploegen op binnenbaan\n"
                                  "# ploego <deviceid> voor ploegen op buitenbaan\n";

} // namespace

bool TovoETSessionControl::createETStartingLists(ET_ServerContext* context, int& err)
{
    err = 0;
    // Every list is made from one read of the competition's records.
    TovoCompetitionSnapshot data(owner, context->competition);
    char none[1] = "";
    TovoResultSet* list = nullptr;
    int count = 0;
    if (owner->distance->getList(&list, count, 1, err, context->competition, none)) {
        logMessagef(context, "Error: cannot get list of distances");
        owner->destroyResultSet(list);
        return true;
    }
    // A competition without distances counts as a failure and returns before TOVOINFO.DAT is
    // opened, so a file from an earlier run stays as it was.
    if (count == 0) {
        logMessagef(context, "Error: No distances found for competition");
        owner->destroyResultSet(list);
        return true;
    }
    std::string infoPath = context->path("TOVOINFO.DAT");
    std::unique_ptr<TovoExportFile> info = context->files.replace(infoPath, err);
    if (!info) {
        // A name that holds no file was reported as refused.
        const std::string reason = err == TOVO_ERR_ET_REFUSED ? "not a file" : std::strerror(errno);
        logMessagef(context, "Error: Cannot create %s (%s)", infoPath.c_str(), reason.c_str());
        owner->destroyResultSet(list);
        return true;
    }
    // A failed write fails the commit below.
    static_cast<void>(info->write("NR. |AFSTAND  |DATUM     |BAAN|ET-filenaam\n"));
    static_cast<void>(info->write("----+---------+----------+----+-----------\n"));
    for (int row = 0; row < count; ++row) {
        char handle[TOVO_HANDLE_SIZE] = {};
        DistanceDataRec distance{};
        // Errors of a single row go into this local variable, so they do not reach the caller's
        // err. A row whose handle or record cannot be read gets no line and no lists.
        int e = 0;
        if (owner->distance->getHandle(list, handle, row, e) || data.distance(handle, distance, e)) continue;
        char date[TOVO_DATE_TEXT_SIZE] = {};
        TovoResultSet::dateToStr(date, distance.cdsDate, 1);
        bool found = false;
        std::string rink = distance.cdsIcerinkID[0] ? data.rinkCode(distance.cdsIcerinkID, &found) : "";
        if (!found) rink = "??";
        // The widths follow the heading written above: distance 3 over 500 m begins "  3  500
        // m.". The description is padded or cut to 30 characters so that the competition id after
        // it starts at a steady place.
        std::string line = format("%3i  %-5im.   %-10s  %-2s  %s   %-30.30s  #%s", distance.cdsDistanceNumber,
                                  distance.cdsDistance, date, rink.c_str(),
                                  distanceFileName('C', distance.cdsDistance, distance.cdsDistanceNumber).c_str(),
                                  distance.cdsDescription, context->competitionId);
        // The line goes through "%s" because the description may hold percent signs, which would
        // be taken as conversions if the line itself were the format.
        logMessagef(context, "%s", line.c_str());
        // A failed write fails the commit below.
        static_cast<void>(info->write(line + "\n"));
        // The return value is only logged, so one distance that fails does not keep the others
        // from being written.
        if (generateETInterfaceCFile(data, context, handle, distance.cdsDistanceNumber, false, e))
            logMessagef(context, "Error: Cannot recreate drawing");
        if (context->useAFile && generateETInterfaceAFile(data, context, handle, distance.cdsDistanceNumber, e))
            logMessagef(context, "Error: Cannot recreate A files");
    }
    owner->destroyResultSet(list);
    // The commit comes after the loop, so TOVOINFO.DAT is put in place only once the lists of the
    // distances it names have been attempted.
    if (!info->commit()) {
        // The client keeps the list it had: the new one is not put in place.
        logMessagef(context, "Error: Cannot create %s (%s)", infoPath.c_str(), info->reason().c_str());
        err = TOVO_ERR_FILE;
        return true;
    }
    return false;
}

// For a call about one distance: it reads a snapshot of its own. createETStartingLists calls the
// overload below directly, to share one read among all distances.
bool TovoETSessionControl::generateETInterfaceCFile(ET_ServerContext* context, char* distanceHandle, int number,
                                                    bool append, int& err)
{
    TovoCompetitionSnapshot data(owner, context->competition);
    return generateETInterfaceCFile(data, context, distanceHandle, number, append, err);
}

// Builds the whole list in memory, two lines per pair, and touches the file only at the end. A
// failure on the way therefore leaves the client's existing file unchanged.
bool TovoETSessionControl::generateETInterfaceCFile(TovoCompetitionSnapshot& data, ET_ServerContext* context,
                                                    char* distanceHandle, int number, bool append, int& err)
{
    err = 0;
    DistanceDataRec distance{};
    if (data.distance(distanceHandle, distance, err)) {
        logMessagef(context, "ERROR: No such distance %i in TOVO", number);
        return true;
    }
    TovoResultSet* heats = nullptr;
    int count = 0;
    if (owner->heats->getList(&heats, count, 1, err, distanceHandle, nullptr)) {
        logMessagef(context, "Cannot get starting list for distance %i", number);
        owner->destroyResultSet(heats);
        return true;
    }
    // An offset below 1 counts as 1. The header carries offset - 1 while the pair lines count from
    // 1: with 12 pairs and offset 13 the header begins "012 012" and the first pair is still 001.
    int offset = distance.cdsPairnumberOffset < 1 ? 1 : distance.cdsPairnumberOffset;
    // The cast relies on the heat control's getList handing out a TovoRitListSet. From here on the
    // code works with pairs alone.
    TovoPairListSet* pairs = static_cast<TovoRitListSet*>(heats)->toPairListSet(offset);

    std::string text;
    if (!append)
        text += format("%03i %03i E #%02i: %s\n", pairs->entryCount, offset - 1, number, distance.cdsDescription);
    for (int p = 1; p <= pairs->entryCount; ++p) {
        const TovoPairEntry* entry = pairs->getPair(p - 1);
        for (int lane = 0; lane < 2; ++lane) {
            int row = lane == 0 ? entry->inner : entry->outer;
            char competitor[TOVO_ET_TEXT_SIZE] = "000";
            char handle[TOVO_HANDLE_SIZE] = {};
            if (row >= 0 && pairs->getHandleField(handle, row, fc::crtCompetitorID)[0]) {
                int e = 0;
                if (getListInfo(data, pairs, competitor, row, context->extraColumn, &distance, context, e)) {
                    std::strcpy(competitor, "000");
                    // The loop goes on after a failure, so all unreadable rows get logged in one
                    // run. The error must end up nonzero, since the test after the loop decides by
                    // it whether the file is written; 5 fills in when the call left no code.
                    err = e ? e : 5;
                }
            }
            text += format("%03i %c %s\n", p, lane == 0 ? 'I' : 'O', competitor);
        }
    }
    owner->destroyResultSet(pairs);
    if (err != 0) return true;

    std::string path = context->path(distanceFileName('C', distance.cdsDistance, number).c_str());
    return append ? context->files.append(path, text, err) : context->files.writeWhole(path, text, err);
}

bool TovoETSessionControl::getListInfo(TovoResultSet* heats, char* text, int row, int extraColumn,
                                       DistanceDataRec* distance, ET_ServerContext* context, int& err)
{
    TovoCompetitionSnapshot data(owner, context->competition);
    return getListInfo(data, heats, text, row, extraColumn, distance, context, err);
}

// Puts together one competitor's line from the joined heat record, the codes, the earlier best
// times and the points text. Only an unreadable heat record or a failing generateExtraInfo makes
// it fail; other gaps leave blank columns.
bool TovoETSessionControl::getListInfo(TovoCompetitionSnapshot& data, TovoResultSet* heats, char* text, int row,
                                       int extraColumn, DistanceDataRec* distance, ET_ServerContext* context,
                                       int& err)
{
    text[0] = 0;
    RitDataRec heat{};
    CompetitorDataRec competitor{};
    PersonDataRec person{};
    if (owner->heats->getRecordJoined(heats, &heat, nullptr, &competitor, &person, row, 0, err)) {
        logMessagef(context, "ERROR: Cannot get rit record %i", row);
        return true;
    }
    char name[TOVO_PERSON_LINE_SIZE] = {};
    owner->person->makeFullName(name, &person);

    // A code that cannot be read leaves its column empty.
    int e = 0;
    char extra[TOVO_ET_TEXT_SIZE] = {};
    // Looks a code up only when the record has a handle, so a person without a club, say, gets an
    // empty column without a lookup.
    auto code = [&](const char* handle, auto read) {
        if (handle[0]) copyField(extra, read(handle).c_str());
    };
    // The setting picks one optional column: 4 gives the club code, 7 the class number. Any other
    // number leaves it blank, and the line below pads or cuts it to seven characters, so the later
    // columns keep their place.
    switch (extraColumn) {
    case 1: std::snprintf(extra, sizeof extra, "%s", person.prsNatRefNr); break;
    case 2: code(person.prsAreaID, [&](const char* h) { return data.areaCode(h); }); break;
    case 3: code(person.prsIceRinkID, [&](const char* h) { return data.rinkCode(h); }); break;
    case 4: code(competitor.cptClubID, [&](const char* h) { return data.clubCode(h); }); break;
    case 5: std::snprintf(extra, sizeof extra, "%s", person.prsCity); break;
    case 6: code(person.prsNationalityID, [&](const char* h) { return data.countryCode(h); }); break;
    case 7: std::snprintf(extra, sizeof extra, "%i", competitor.cptClass); break;
    case 8: std::snprintf(extra, sizeof extra, "%s", person.prsLicenceNr); break;
    default: break;
    }
    char category[TOVO_ET_TEXT_SIZE] = {};
    if (competitor.cptCategoryID[0]) copyField(category, data.categoryCode(competitor.cptCategoryID).c_str());

    // Without a best time before this distance both times read as none.
    SeasonTimeIndexedDataRec best{}, work{};
    // Both records are cleared on failure, so that nothing the call may have filled in halfway
    // reaches the line.
    if (owner->heats->getPBuntillDistance(data, competitor.cptPersonID, heat.crtDistanceID, best, work, e)) {
        best = SeasonTimeIndexedDataRec{};
        work = SeasonTimeIndexedDataRec{};
    }
    char bestTime[TOVO_RACE_TIME_SIZE] = {}, workTime[TOVO_RACE_TIME_SIZE] = {};
    TovoResultSet::time2char(best.sstFinalTime, bestTime, 2);
    TovoResultSet::time2char(work.sstFinalTime, workTime, 2);
    // The rink belongs to the work time when there is one, otherwise to the best time. With
    // neither, the cleared record gives an empty code.
    const char* rink = work.sstFinalTime > 0 ? work.irkIcerinkCode : best.irkIcerinkCode;

    char info[TOVO_ET_TEXT_SIZE] = {};
    if (generateExtraInfo(data, info, heat.crtCompetitorID, distance->cdsDistanceNumber, err)) {
        logMessagef(context, "ERROR: Cannot get rit record %i", row);
        return true;
    }
    // A width such as %-7.7s both pads and cuts, while %-25s only pads, so a longer name pushes
    // the columns after it to the right. The whole text is cut at 255 characters.
    std::snprintf(text, TOVO_ET_TEXT_SIZE, "%03i %-25s %-7.7s %-3.3s %-7.7s %-16.16s %-10s %05i m %s %-10s %s",
                  competitor.cptStartNumber, name, extra, category, person.prsNatRefNr, person.prsDisplayName,
                  bestTime, distance->cdsDistance, info, workTime, rink);
    return false;
}

// There is no context here to name the competition, so it is looked up from the competitor before
// the snapshot is read.
bool TovoETSessionControl::generateExtraInfo(char* text, char* competitorHandle, int number, int& err)
{
    // The competitor's heats are read with those of its competition.
    char competition[TOVO_HANDLE_SIZE] = {};
    int e = 0;
    // Without the competition the snapshot is empty; the line holds what it has.
    static_cast<void>(owner->competitor->getCompetitionHandle(competition, competitorHandle, e));
    TovoCompetitionSnapshot data(owner, competition);
    return generateExtraInfo(data, text, competitorHandle, number, err);
}

// Sums the points of the competitor's heats, once without and once with the given distance. For
// distance 2, after 500 m in 38.450 and 1500 m in 1:58.200, before is 38450 and with is 38450 +
// 39400 = 77850, shown as "038.450" and "077.850".
bool TovoETSessionControl::generateExtraInfo(TovoCompetitionSnapshot& data, char* text, char* competitorHandle,
                                             int number, int& err)
{
    text[0] = 0;
    err = 0;
    // The competitor's heats by distance number (the heat control's list mode 0), up to this
    // distance.
    long long before = 0, with = 0;
    bool invalidBefore = false, invalidWith = false;
    const TovoHeatRow* thisHeat = nullptr;
    for (const TovoHeatRow* h : data.heatsOfCompetitor(competitorHandle)) {
        DistanceDataRec d{};
        int e = 0;
        // A distance that cannot be read becomes number 0 with length 0: its heat adds no points,
        // but an invalid mark on it still counts for the sums.
        if (data.distance(h->rec.crtDistanceID, d, e)) d = DistanceDataRec{};
        int n = d.cdsDistanceNumber;
        // Stopping here depends on the heats coming in order of distance number; in another order,
        // earlier distances would be left out of the sums.
        if (n > number) break;
        // The division drops the remainder for each heat before adding: 75001 ms over 1000 m
        // counts as 37500, not 37500.5.
        long long points = pointsOf(h->rec.crtFinalTime, d.cdsDistance);
        // Despite the field's name, a nonzero value marks a time that does not count. One such
        // heat turns the whole sum into "[DQ___]", although its points are still added.
        bool invalid = h->rec.crtTimeValid != 0;
        if (n < number) {
            before += points;
            invalidBefore = invalidBefore || invalid;
        }
        with += points;
        invalidWith = invalidWith || invalid;
        // When several heats share the number, the first supplies the time and status shown, while
        // the points of all of them go into the sum.
        if (n == number && !thisHeat) thisHeat = h;
    }
    // The heat itself as read by its handle, so that its timing mode is the distance's where
    // it takes that.
    RitDataRec heat{};
    bool found = thisHeat && !data.heat(thisHeat->handle.c_str(), heat, err);
    // No heat on this distance is not an error: the line then shows time zero and status "__".
    // Only a heat that was found but cannot be read makes the call fail.
    if (thisHeat && !found) return true;
    err = 0;
    char time[TOVO_RACE_TIME_SIZE] = {};
    TovoResultSet::time2char(found ? heat.crtFinalTime : 0, time, 2);
    char status[TOVO_RIT_STATUS_SIZE] = "__";
    if (found) owner->heats->getTimePropsStr(status, &heat, false, true);
    std::snprintf(text, TOVO_ET_TEXT_SIZE, "%7s %7s %10s (%s)", pointsText(before, invalidBefore).c_str(),
                  pointsText(with, invalidWith).c_str(), time, status);
    return false;
}

bool TovoETSessionControl::generateETInterfaceAFile(ET_ServerContext* context, char* distanceHandle, int number,
                                                    int& err)
{
    TovoCompetitionSnapshot data(owner, context->competition);
    return generateETInterfaceAFile(data, context, distanceHandle, number, err);
}

// Writes one line per readable heat: start number, trigger count, device id and the transponder
// codes.
bool TovoETSessionControl::generateETInterfaceAFile(TovoCompetitionSnapshot& data, ET_ServerContext* context,
                                                    char* distanceHandle, int number, int& err)
{
    err = 0;
    DistanceDataRec distance{};
    if (data.distance(distanceHandle, distance, err)) {
        logMessagef(context, "ERROR: No such distance %i in TOVO", number);
        return true;
    }
    std::map<std::string, int> deviceIds;
    // The ids are read before the new list is opened, so a failure here leaves the existing A-file
    // alone.
    if (readDIDs(context, deviceIds)) return true;
    std::unique_ptr<TovoExportFile> file =
        context->files.replace(context->path(distanceFileName('A', distance.cdsDistance, number).c_str()), err);
    if (!file) return true;
    // A failed write fails the commit below.
    static_cast<void>(file->write("Snr Pas DID  Trans-L1  Trans-R1  Trans-L2  Trans-R2  Trans-L3  Trans-R3  Trans-L4  Trans-R4\n"));
    TovoResultSet* heats = nullptr;
    int count = 0;
    if (owner->heats->getList(&heats, count, 1, err, distanceHandle, nullptr)) {
        logMessagef(context, "Cannot get starting list for distance %i", number);
        owner->destroyResultSet(heats);
        return true;
    }
    auto codes = [](const char* left, const char* right) { return format(" %-9.9s %-9.9s", left, right); };
    for (int row = 0; row < count; ++row) {
        RitDataRec heat{};
        CompetitorDataRec competitor{};
        int e = 0;
        char handle[TOVO_HANDLE_SIZE] = {};
        if (owner->heats->getHandle(heats, handle, row, e) || data.heat(handle, heat, e) ||
            data.competitor(heat.crtCompetitorID, competitor, e))
            continue;
        int sets = 0;
        for (const auto& slot : competitor.transponderIDs) sets += slot[0] ? 1 : 0;
        // Two or more transponder sets mean a team, whose device id depends on the lane: track 1
        // takes "ploego", any other "ploegi". With fewer sets the key is the length in plain
        // digits, such as "500".
        std::string key = sets < 2 ? std::to_string(distance.cdsDistance) : heat.crtTrack == 1 ? "ploego" : "ploegi";
        auto id = deviceIds.find(key);
        // A key without an entry in dids.txt gives device id 0. Start number 7 with trigger count
        // 2 and no id begins "007 002 000 ".
        std::string line = format("%03u %03u %03u ", unsigned(competitor.cptStartNumber),
                                  unsigned(competitor.cptTriggerCount), unsigned(id == deviceIds.end() ? 0 : id->second));
        for (int slot = 0; slot < TOVO_MAX_COMPETITOR_SETS; ++slot) {
            if (competitor.transponderIDs[slot][0]) {
                TransponderDataRec set{};
                // This lookup returns true when the set was found, the reverse of data.heat and
                // data.person, which return true on failure. The question marks are as wide as two
                // codes, so the columns stay aligned.
                line += !data.transponderSet(competitor.transponderIDs[slot], set)
                            ? std::string(" ????????? ?????????")
                            : codes(set.trnLeftTransponder, set.trnRightTransponder);
            } else if (slot == 0) {
                // No set in the first slot: the skater's own transponders, when there are both.
                PersonDataRec person{};
                // Both transponders must be known; with only one of them the line ends after the
                // device id.
                if (competitor.cptPersonID[0] && !data.person(competitor.cptPersonID, person, e) &&
                    person.prsLeftTransponder[0] && person.prsRightTransponder[0])
                    line += codes(person.prsLeftTransponder, person.prsRightTransponder);
            }
        }
        // A failed write fails the commit below.
        static_cast<void>(file->write(line + "\n"));
    }
    owner->destroyResultSet(heats);
    // The commit returns true on success, hence the negation. The early returns above leave
    // without it, so the client keeps its old list.
    return !file->commit();
}

// Fills ids from lines of a key and a number. A newly created file counts as success with an empty
// map, so the transponder lists are still written, with device id 0.
bool TovoETSessionControl::readDIDs(ET_ServerContext* context, std::map<std::string, int>& ids)
{
    ids.clear();
    std::string path = context->clientPath("dids.txt");
    int err = 0;
    FILE* f = context->files.openForReading(path, err);
    if (!f) {
        // Only a file that is not there is made; anything else in its place is left alone.
        if (err == TOVO_ERR_ET_REFUSED) return true;
        // Creation is tried only when the error says the file does not exist, so one that exists
        // but cannot be opened is never replaced. errno must be read before another call can
        // change it.
        if (errno != ENOENT || context->files.createNew(path, DIDS_COMMENTS, err)) {
            logMessagef(context, "Warning: %s: failed to create empty AMB device ID file", path.c_str());
            return true;
        }
        logMessagef(context, "Warning: %s: created empty AMB device ID file", path.c_str());
        return false;
    }
    std::string line;
    for (int number = 1; readResultLine(f, line); ++number) {
        // The rest of a longer line is ignored; 79 characters plus the ending zero fit the word
        // buffer.
        if (line.size() > 79) line.resize(79);
        // A comment sign counts only in the first column. An empty line is no comment: it fails
        // the scan below and is logged as a syntax error.
        if (!line.empty() && (line[0] == '#' || line[0] == ';')) continue;
        char word[80] = {};
        int id = 0;
        if (std::sscanf(line.c_str(), "%79s %d", word, &id) != 2) {
            logMessagef(context, "Warning: %s:%d: syntax error", path.c_str(), number);
            continue;
        }
        // A later line with the same key replaces the earlier one. "500 12" stores 12 under "500";
        // a key written "0500" would not match, because the lookup uses the length without leading
        // zeros.
        ids[word] = id;
    }
    std::fclose(f);
    return false;
}
