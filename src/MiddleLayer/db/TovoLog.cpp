/*
 * Turns text into single escaped lines and appends them to log files, reopening the file for each
 * write so no handle stays open between calls. Formatted messages are cut to a fixed buffer, then
 * pass through the escaping append, which also moves a full log to its backup. The raw byte append
 * shares the opening step but neither escapes, rotates nor throws.
 */
#include "db/TovoLog.h"

#include "db/TovoException.h"
#include "platform/Clock.h"
#include "platform/InstallRoot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

const char* const CANNOT_LOG = "Cannot add to logfile, please correct!";

// The path with its extension replaced by ".bak" (TovoCore.log -> TovoCore.bak).
std::string backupName(const std::string& path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory: "logs.d/core" becomes "logs.d/core.bak".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".bak";
    return path.substr(0, dot) + ".bak";
}

// Opens path for appending; a file made here is its owner's alone (logs can hold user names
// and failed statements).
FILE* openForAppend(const char* path)
{
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, "a");
    // Without a stream the descriptor is still ours to close; otherwise fclose closes it.
    if (!f) ::close(fd);
    return f;
}

} // namespace

std::string escapeLogText(const char* text)
{
    std::string out;
    if (!text) return out;
    // Unsigned, so that bytes from 128 up don't turn negative and pass the test for values below
    // 32.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned char c = *p;
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 32 || c == 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int appendToLog(const char* path, const char* text)
{
    FILE* f = openForAppend(path);
    if (!f) throw TovoException(CANNOT_LOG);
    std::fputs(escapeLogText(text).c_str(), f);
    std::fputc('\n', f);
    long size = std::ftell(f);
    // Measured after the write, so the line that crosses the limit stays in the old file.
    if (size > TOVO_LOG_LIMIT) {
        std::string bak = backupName(path);
        std::fclose(f);
        std::remove(bak.c_str());
        // A refused rename leaves the full file; the next append tries again.
        if (std::rename(path, bak.c_str()) == 0) {
            // Recreates the log at once; if this throws, the line is already in the backup.
            FILE* fresh = openForAppend(path);
            if (!fresh) throw TovoException(CANNOT_LOG);
            std::fclose(fresh);
        }
        return 0;
    }
    std::fclose(f);
    return 0;
}

bool appendBytesToLog(const char* path, const std::string& bytes)
{
    FILE* f = openForAppend(path);
    if (!f) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return true;
}

int logPrintf(const char* format, ...)
{
    char buffer[TOVO_LOG_LINE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);   // cuts at the buffer's end
    va_end(args);
    // A line feed in the format is escaped here; appendToLog adds the real line end.
    return appendToLog(libraryLogPath().c_str(), buffer);
}

void getDateTimeText(char* buffer)
{
    std::tm t = platform::clock().localNow();
    char text[64];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    // Ten date characters, a space and eight for the time make 19; the terminator takes the
    // twentieth byte.
    std::memcpy(buffer, text, 19);
    buffer[19] = 0;
}

std::string libraryLogPath() { return platform::rootPath("logs/TovoCore.log"); }
std::string sessionLogPath() { return platform::rootPath("logs/Sessions.log"); }
