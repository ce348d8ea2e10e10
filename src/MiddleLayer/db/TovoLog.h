#pragma once
// The library's logs under <root>/logs: one append routine with size limit and rotation,
// the printf-style entry into TovoCore.log, and the time text of log lines.
#include <string>

// Size above which a log is moved to its ".bak" twin and started anew.
constexpr long TOVO_LOG_LIMIT = 5000000;
// logPrintf formats into a buffer of this size; a longer text is cut.
constexpr int TOVO_LOG_LINE = 2004;

// Appends text and a line end to the file at path, the text's control characters escaped
// (escapeLogText), so one call is always exactly one line, whatever a user typed into it. A
// new log file is made readable by its owner only. Throws TovoException "Cannot add to
// logfile, please correct!" when the file cannot be opened.
int appendToLog(const char* path, const char* text);

// Text for one log line: line feed, carriage return and tab as \n, \r and \t, the other
// control characters (below 32, and 127) as \xNN; every other byte (Windows-1252 letters
// included) as it is. Every log write of the library goes through it; it is there for the
// programs' own logs too.
std::string escapeLogText(const char* text);

// Appends bytes to the log at path as they are, for the programs' own logs, whose lines the
// caller escapes (escapeLogText) and ends itself. A new log file is made readable by its owner
// only. False when the file cannot be opened (nothing written).
bool appendBytesToLog(const char* path, const std::string& bytes);

// Formats like sprintf and appends the result to TovoCore.log.
int logPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The current local date and time, "17-12-2026 10:40:09"; buffer holds 20 bytes.
void getDateTimeText(char* buffer);

// Paths of the library log and the session log.
std::string libraryLogPath();
std::string sessionLogPath();
