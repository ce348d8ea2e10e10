/*
 * Converts between numbers, caller-supplied handles and the texts used in SQL. Every handle list
 * runs through one collecting loop and the same strict digit check, so a handle means the same
 * record in each layout.
 */
#include "db/TovoRecordText.h"

#include "db/TovoLog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

std::string numberText(long long value)
{
    // The longest value, -9223372036854775808, takes 20 characters and a zero byte.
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
    // strtoll alone would skip leading blanks, accept a sign and stop at the first letter, reading
    // "12abc" as 12.
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    // Overflow shows only in errno, which strtoll never resets itself: 9223372036854775808 is
    // refused, and id keeps its old value.
    errno = 0;
    long long value = std::strtoll(text, nullptr, 10);
    if (errno != 0) return false;
    id = value;
    return true;
}

long long handleRecordId(const std::string& handle)
{
    if (handle.empty() || handle == "0") return 0;
    long long id = 0;
    return parseRecordId(handle.c_str(), id) ? id : TOVO_NO_RECORD_ID;
}

long long handleRecordId(const char* handle) { return handleRecordId(handleText(handle)); }

namespace {

// The IDs of count handles, handleAt(i) giving handle i.
template <class HandleAt> std::vector<long long> collectIds(int count, const HandleAt& handleAt)
{
    std::vector<long long> ids;
    for (int i = 0; i < count; ++i) {
        const std::string handle = handleAt(i);
        const long long id = handleRecordId(handle);
        // Only malformed handles are logged; "" and "0" give 0 and drop out silently.
        if (id == TOVO_NO_RECORD_ID) logPrintf("Bad handle: %s names no record, left out.", handle.c_str());
        else if (id != 0) ids.push_back(id);
    }
    return ids;
}

} // namespace

std::vector<long long> handleRecordIds(const char* packed, int count)
{
    // Handle i starts at byte i * 80, so the third one starts at 160.
    return collectIds(packed ? count : 0, [&](int i) { return handleText(packed + size_t(i) * TOVO_HANDLE_SIZE); });
}

std::vector<long long> handleRecordIds(const char (*handles)[TOVO_HANDLE_SIZE], int count)
{
    return collectIds(handles ? count : 0, [&](int i) { return handleText(handles[i]); });
}

std::vector<long long> handleRecordIds(const std::vector<std::string>& handles)
{
    return collectIds(int(handles.size()), [&](int i) { return handles[size_t(i)]; });
}
