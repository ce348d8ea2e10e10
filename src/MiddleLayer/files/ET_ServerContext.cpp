/*
 * Turns an exchange folder name into the paths, ids and log file that one session of the link
 * works with. The constructor fixes the folder and the lock and choice paths. openCompetition then
 * fills the competition fields and opens the log that writeLog appends to, and the destructor
 * closes it. Before a successful openCompetition the log is null and writeLog drops its text.
 */
#include "files/ET_ServerContext.h"

#include "competition/TovoCompReportOptions.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "files/TovoETSessionControl.h"
#include "platform/InstallRoot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

ET_ServerContext::ET_ServerContext(TovoSessionControl* owner, const char* folderName, bool useAFile)
    : owner(owner), useAFile(useAFile), files([this](const std::string& message) {
          // The callback keeps this and reads the owner at each refusal, so the context must stay
          // where it was built; its deleted copy operations ensure that.
          if (this->owner && this->owner->timingLink) this->owner->timingLink->logMessagef(this, "%s", message.c_str());
      })
{
    // Trailing slashes are cut because path() adds its own; a lone "/" is kept.
    std::string dir = folderName && *folderName ? platform::mapWindowsPath(folderName)
                                                : platform::rootPath("et/iofiles");
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // The limit is 255 - 17 = 238 bytes, which leaves room for the slash, a name of 15 characters
    // and the closing zero.
    folderFits = dir.size() <= size_t(TOVO_ET_FOLDER_MAX);
    copyField(folder, dir.c_str());
    copyField(ownLock, path("TOVOBUSY.DEL").c_str());
    copyField(clientLock, path("ETBUSY.DEL").c_str());
    copyField(choiceFile, path("ETINFO.DAT").c_str());
}

ET_ServerContext::~ET_ServerContext()
{
    if (log) std::fclose(log);
}

bool ET_ServerContext::openCompetition(const char* competitionHandle)
{
    if (!owner || !owner->competition) return true;
    // Everything is read into locals first, so a failed lookup leaves the previous competition and
    // its open log as they were.
    CompetitionDataRec record{};
    char handle[TOVO_HANDLE_SIZE] = {};
    copyField(handle, competitionHandle);
    int err = 0;
    if (handle[0] == 0 || owner->competition->getRecordFromHandle(handle, &record, 0, err)) return true;
    TovoCompReportOptions options{};
    // Options that cannot be read are the defaults.
    static_cast<void>(owner->competition->decodeReportOptions(&options, &record, err));
    copyField(competition, handle);
    extraColumn = options.reportOptionIndex;
    makeCompetitionId(competitionId, record.cmpStartDate, record.cmpCompetitionCode);

    if (log) std::fclose(log);
    std::string logPath = platform::rootPath("logs/" + logFileName(record.cmpCompetitionCode));
    // The log names skaters and the operator's files: the installation's user alone reads it.
    int fd = ::open(logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    // Once fdopen succeeds the stream owns the descriptor and fclose ends both; after a failure it
    // must be closed by hand. Without a log the call still succeeds.
    log = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (!log && fd >= 0) ::close(fd);
    return false;
}

std::string ET_ServerContext::path(const char* name) const { return std::string(folder) + "/" + name; }

std::string ET_ServerContext::clientPath(const char* name) const { return platform::resolveNoCase(folder, name); }

bool ET_ServerContext::clientFileExists(const char* name) const
{
    return !platform::findFileNoCase(folder, name).empty();
}

void ET_ServerContext::writeLog(const char* text)
{
    if (!log) return;
    std::string line = escapeLogText(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), log);
    if (!logHeld) std::fflush(log);
}

void ET_ServerContext::holdLog(bool held)
{
    logHeld = held;
    if (!held && log) std::fflush(log);
}

void ET_ServerContext::makeCompetitionId(char* id, int startDate, const char* code)
{
    char date[TOVO_DATE_TEXT_SIZE] = {};
    TovoResultSet::dateToStr(date, startDate, 2);
    std::string text = std::string(date) + (code ? code : "");
    // One resize both cuts and fills: date 20240105 with code "AB 1" becomes "20240105AB_1____".
    text.resize(TOVO_ET_ID_SIZE - 1, '_');
    for (char& c : text)
        if (c == ' ' || c == 0) c = '_';
    std::memcpy(id, text.data(), TOVO_ET_ID_SIZE - 1);
    id[TOVO_ET_ID_SIZE - 1] = 0;
}

bool ET_ServerContext::writtenWhole(const std::string& name)
{
    for (const char* fixed : {"NETAVAIL.SYS", "TOVOBUSY.DEL", "TOVOINFO.DAT", "ETINFO.DAT", "ETINFO.LST"})
        if (name == fixed) return true;
    if (name.empty() || (name[0] != 'C' && name[0] != 'A')) return false;
    // The letter, the length in five digits or more, "M.D", the number in two or more.
    auto digits = [&](size_t from) {
        size_t to = from;
        while (to < name.size() && name[to] >= '0' && name[to] <= '9') ++to;
        return to - from;
    };
    // For "C00500M.D01" there are 5 digits from position 1, "M.D" at 6 and 2 digits from 9; 4 + 5
    // + 2 = 11 is the whole name, so nothing may follow the number.
    const size_t metres = digits(1);
    if (metres < 5 || name.compare(1 + metres, 3, "M.D") != 0) return false;
    const size_t number = digits(4 + metres);
    return number >= 2 && 4 + metres + number == name.size();
}

std::string ET_ServerContext::logFileName(const char* code)
{
    std::string name = "ET_";
    for (const char* p = code ? code : ""; *p; ++p) {
        char c = *p;
        // A slash is replaced too, which keeps the file inside the logs folder: "A/B" gives
        // "ET_A_B.log".
        bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                    c == '.' || c == '-' || c == '_';
        name += safe ? c : '_';
    }
    return name + ".log";
}
