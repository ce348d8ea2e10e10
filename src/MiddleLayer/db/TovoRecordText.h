#pragma once
// The texts of the values a record control reads from its caller and writes into SQL: numbers,
// handles, selection arguments and the fixed text fields of records.
#include <cstddef>
#include <cstring>
#include <string>

// Decimal text of a number.
std::string numberText(long long value);

// The text of a caller's handle, never read past TOVO_HANDLE_SIZE - 1 bytes; null reads as "".
std::string handleText(const char* handle);

// A caller's text argument (a filter, a code); null reads as "".
std::string argText(const char* text);

// A text field of a caller's record: at most the field's size less its zero byte, also when
// the caller left the field without one (what the record reads back holds no more).
template <size_t N> std::string fieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N - 1));
}

// The record ID a handle names: decimal digits only, within 64 bits, not negative. False for
// anything else ("12abc", "1e3", " 7", 23 digits, "").
[[nodiscard]] bool parseRecordId(const char* text, long long& id);
