#pragma once
// The library's logs under <root>/logs: one append routine with size limit and rotation,
// the printf-style entry into TovoCore.log, and the time text of log lines.
#include <string>

// Size above which a log is moved to its ".bak" twin and started anew.
constexpr long TOVO_LOG_LIMIT = 5000000;
// logPrintf formats into a buffer of this size; a longer text is cut.
constexpr int TOVO_LOG_LINE = 2004;

// Appends text and a line end to the file at path. Throws TovoException
// "Cannot add to logfile, please correct!" when the file cannot be opened.
int appendToLog(const char* path, const char* text);

// Formats like sprintf and appends the result to TovoCore.log.
int logPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The current local date and time, "17-12-2026 10:40:09"; buffer holds 20 bytes.
void getDateTimeText(char* buffer);

// Paths of the library log and the session log.
std::string libraryLogPath();
std::string sessionLogPath();
