#include "db/TovoRecordText.h"

#include "db/TovoTableManager.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

std::string numberText(long long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

std::string handleText(const char* handle)
{
    return handle ? std::string(handle, strnlen(handle, TOVO_HANDLE_SIZE - 1)) : std::string();
}

std::string argText(const char* text) { return text ? std::string(text) : std::string(); }

bool parseRecordId(const char* text, long long& id)
{
    if (!text || !*text) return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    errno = 0;
    long long value = std::strtoll(text, nullptr, 10);
    if (errno != 0) return false;
    id = value;
    return true;
}
