/*
 * Turns points, numbers and ID lists into short texts and back, and works out the laps of a
 * distance. Encoding an ID list goes through appendIdAt, which adds one number and its blank.
 * Decoding goes through walkIdList, which hands each number to a store function, so the two
 * decodeIdList versions differ only in where the values land. The list functions return true on
 * failure, with the code in err and the text in the log. Nothing is kept between calls.
 */
#include "db/TovoCodes.h"

#include "db/TovoLog.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

const char* const MSG_ENCODE_NO_ROOM =
    "Bad encode, insufficient space to store all distance IDs, encoding aborted";
const char* const MSG_ENCODE_NEGATIVE = "Bad encode, illegal id was not stored, encoding continued";
const char* const MSG_DECODE_DEAD =
    "Bad decode, dead parse or 0 ID, corrupted code string, aborting decode";
const char* const MSG_DECODE_ILLEGAL =
    "Bad decode, illegal character, corrupted code string, aborting decode";
// The caller's array is full before the code ends.
const char* const MSG_DECODE_NO_ROOM =
    "Bad decode, insufficient space to store all IDs, decoding aborted";

__attribute__((format(printf, 3, 4))) void formatInto(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // A text that is too long is cut at size - 1 characters and still gets its closing zero.
    std::vsnprintf(buffer, size, format, args);
    va_end(args);
}

// The byte must come in unsigned: as a signed char, 0x80 to 0xA0 would be negative and fall out of
// the range.
bool isBase128Byte(unsigned char c) { return c >= TOVO_BASE128_FIRST && c <= TOVO_BASE128_LAST; }

void fail(int& err, int code, const char* message)
{
    err = code;
    logPrintf("%s", message);
}

// The shared walk over an ID-list code; store(value) returns false when there is no room.
template <typename Store>
[[nodiscard]] bool walkIdList(const char* code, int codeSize, int& err, Store store)
{
    err = 0;
    // A null code counts as an empty list, not as an error.
    if (!code) return false;
    const char* p = code;
    const char* end = code + (codeSize < 0 ? std::strlen(code) : strnlen(code, size_t(codeSize)));
    while (p < end) {
        const char* start = p;
        long long value = decodeBase128Number(&p, end);
        // Only an unmoved cursor shows that no number was there, as "!" also decodes to 0. A
        // leading or doubled blank ends here, while one blank at the very end passes.
        if (p == start) {
            fail(err, TOVO_ERR_CODE_MALFORMED, MSG_DECODE_DEAD);
            break;
        }
        if (p < end && *p != ' ') {
            fail(err, TOVO_ERR_CODE_MALFORMED, MSG_DECODE_ILLEGAL);
            break;
        }
        if (!store(value)) {
            fail(err, TOVO_ERR_CODE_NO_ROOM, MSG_DECODE_NO_ROOM);
            break;
        }
        if (p < end) ++p;   // the blank
    }
    return err != 0;
}

} // namespace

char* formatPoints(char* buffer, int points)
{
    if (points == 0) {
        std::snprintf(buffer, TOVO_POINTS_SIZE, "???.???");
    } else {
        // Cut at the buffer's end for points of 1,000 and more.
        formatInto(buffer, TOVO_POINTS_SIZE, "%03i.%03i", points / 1000, points % 1000);
    }
    return buffer;
}

char* encodeBase128Number(char* buffer, long long value)
{
    int n = 0;
    if (value >= 0) {
        unsigned long long v = (unsigned long long)value;
        // The loop runs at least once, so that 0 gives "!". 300 is 2 * 128 + 44 and gives "M#":
        // 0x21 + 44, then 0x21 + 2.
        do {
            buffer[n++] = char(TOVO_BASE128_FIRST + (v & 0x7F));
            v >>= 7;
        } while (v != 0);
    }
    buffer[n] = 0;
    return buffer;
}

long long decodeBase128Number(const char** cursor, const char* end)
{
    const char* p = *cursor;
    unsigned long long value = 0;
    int shift = 0;
    while ((end == nullptr || p < end) && isBase128Byte((unsigned char)*p)) {
        // Shifting a 64-bit value by 64 or more is undefined, so later groups are only stepped
        // over.
        if (shift < 64) value |= (unsigned long long)((unsigned char)*p - TOVO_BASE128_FIRST) << shift;
        shift += 7;
        ++p;
    }
    *cursor = p;
    return (long long)value;
}

long long decodeBase128Number(char** cursor)
{
    // A char** does not convert to const char**, so a copy is advanced and its offset added to the
    // caller's cursor.
    const char* p = *cursor;
    // Without an end the zero byte stops the run, as it lies outside 0x21..0xA0.
    long long value = decodeBase128Number(&p, nullptr);
    *cursor += p - *cursor;
    return value;
}

void getLapLayout(int distance, double lapLength, int* laps, double* firstLap)
{
    // Written as a negation so that NaN is caught too.
    if (!(lapLength > 0.0)) {
        *laps = 0;
        *firstLap = 0.0;
        return;
    }
    double first = std::fmod(double(distance), lapLength);
    if (distance > 0 && first < 1.0) first = lapLength;
    *firstLap = first;
    // The half metre absorbs rounded lap lengths: 1000 m on 333.33 m gives ceil(2.9985) = 3 laps,
    // where 1000 / 333.33 would round up to 4.
    double lapCount = std::ceil((distance - 0.5) / lapLength);
    *laps = lapCount >= double(INT_MAX) ? INT_MAX : int(lapCount);
}

namespace {

// appendIdToCode for a code whose length is known: used is its length before and after.
[[nodiscard]] bool appendIdAt(char* code, int size, size_t& used, long long id, int& err)
{
    if (id < 0) {
        fail(err, TOVO_ERR_CODE_NEGATIVE, MSG_ENCODE_NEGATIVE);
        return true;
    }
    char number[TOVO_BASE128_SIZE];
    encodeBase128Number(number, id);
    size_t blank = used > 0 ? 1 : 0;
    size_t length = std::strlen(number);
    // Blank, number and closing zero are counted before anything is written, so a refused ID
    // leaves code and used untouched.
    if (size <= 0 || used + blank + length + 1 > size_t(size)) {
        fail(err, TOVO_ERR_CODE_NO_ROOM, MSG_ENCODE_NO_ROOM);
        return true;
    }
    if (blank) code[used++] = ' ';
    std::memcpy(code + used, number, length + 1);
    used += length;
    return false;
}

} // namespace

// err is written only on failure, so a caller that collects errors over several calls clears it
// first.
bool appendIdToCode(char* code, int size, long long id, int& err)
{
    // A buffer without a zero byte counts as full, and the append is refused.
    size_t used = size > 0 ? strnlen(code, size_t(size)) : 0;
    return appendIdAt(code, size, used, id, err);
}

bool encodeIdList(const long long* ids, int count, char* code, int size, int& err, bool skipZeroIds)
{
    err = 0;
    if (!code || size <= 0) {
        fail(err, TOVO_ERR_CODE_NO_ROOM, MSG_ENCODE_NO_ROOM);
        return true;
    }
    code[0] = 0;
    // The length is carried along, so that each ID costs the same however long the code.
    size_t used = 0;
    for (int i = 0; ids && i < count; ++i) {
        if (skipZeroIds && ids[i] == 0) continue;
        // A negative ID is passed over, but a full buffer ends the loop, so no shorter ID slips in
        // behind one that was dropped.
        if (appendIdAt(code, size, used, ids[i], err) && err == TOVO_ERR_CODE_NO_ROOM) break;
    }
    // After a negative ID this is true even though the other IDs were stored.
    return err != 0;
}

bool decodeIdList(const char* code, int codeSize, long long* ids, int capacity, int& count, int& err)
{
    count = 0;
    return walkIdList(code, codeSize, err, [&](long long value) {
        // Null ids count as no room, which matters only once the code holds a number.
        if (!ids || count >= capacity) return false;
        ids[count++] = value;
        return true;
    });
}

bool decodeIdList(const char* code, int codeSize, std::vector<long long>& ids, int& err)
{
    ids.clear();
    return walkIdList(code, codeSize, err, [&](long long value) {
        ids.push_back(value);
        return true;
    });
}
