#pragma once
// The texts of the values a record control reads from its caller and writes into SQL: numbers,
// handles, selection arguments and the fixed text fields of records.
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

// A handle: the decimal text of a row's key in a buffer of this size.
constexpr int TOVO_HANDLE_SIZE = 80;

// A handle that is not the decimal text of a record ID ("12abc", "1e3", 23 digits): what it
// stands for is refused before anything is read or written.
constexpr int TOVO_ERR_BAD_HANDLE = 1004;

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

// ---- handles to record IDs: the one reading of a handle as a number ----

// What a handle that is no record ID stands for where keys are compared or looked up: no row's
// key (record IDs are never negative), so it meets no row, neither the row of the number it
// begins with nor the rows that name none.
constexpr long long TOVO_NO_RECORD_ID = -1;

// The record ID a handle names (a caller's buffer read as handleText reads it): 0 for a handle
// that names none ("" and "0"), TOVO_NO_RECORD_ID for one that is no record ID ("12x" is not
// 12, " 7" not 7).
long long handleRecordId(const char* handle);
long long handleRecordId(const std::string& handle);

// The record IDs that a list of handles names, in their order, for a filter by them (an IN list
// or a NOT IN list reads exactly the rows the handles name): handles that name none are left
// out, and so is a handle that is no record ID, which names no row, with the line "Bad handle:
// <handle> names no record, left out." in the library log. The layouts in use: count handles
// of TOVO_HANDLE_SIZE bytes one after the other (null: none), an array of them, and texts.
std::vector<long long> handleRecordIds(const char* packed, int count);
std::vector<long long> handleRecordIds(const char (*handles)[TOVO_HANDLE_SIZE], int count);
std::vector<long long> handleRecordIds(const std::vector<std::string>& handles);
