#pragma once
// Free helpers for the compact texts the database and the data files hold: points, base-128
// numbers, the lap layout of a distance, and ID-list codes (record IDs as base-128 numbers
// joined by one blank, the empty text being the empty list).
//
// Base-128 number: a non-negative 64-bit integer, 7 bits per character, least significant
// group first, each character the byte 0x21 ('!') plus the group (bytes 0x21 to 0xA0); zero
// is the single character "!". A negative number has no text.
#include <vector>

// Buffer sizes, the terminating zero included.
constexpr int TOVO_POINTS_SIZE = 8;     // "012.345"
constexpr int TOVO_BASE128_SIZE = 10;   // nine characters hold any non-negative 64-bit value

// First and last byte of a base-128 character.
constexpr unsigned char TOVO_BASE128_FIRST = 0x21;
constexpr unsigned char TOVO_BASE128_LAST = 0xA0;

// Error codes of the ID-list and lap-time codes.
constexpr int TOVO_ERR_CODE_NO_ROOM = 1001;     // the code (or the caller's array) is full
constexpr int TOVO_ERR_CODE_NEGATIVE = 1002;    // a negative number has no text; left out
constexpr int TOVO_ERR_CODE_MALFORMED = 1003;   // corrupted code

// Points (thousandths) as "%03i.%03i"; 0 gives "???.???". Buffer of TOVO_POINTS_SIZE bytes;
// a longer text is cut. Returns buffer.
char* formatPoints(char* buffer, int points);

// The base-128 text of value into buffer (TOVO_BASE128_SIZE bytes); a negative value gives the
// empty text. Returns buffer.
char* encodeBase128Number(char* buffer, long long value);

// Reads the bytes 0x21..0xA0 at *cursor, moves the cursor behind them and returns the value
// (the last character read is the most significant group). No such byte: 0, cursor unmoved.
// Groups beyond the 64th bit are read over and add nothing.
long long decodeBase128Number(char** cursor);
// The same, never reading at or beyond end.
long long decodeBase128Number(const char** cursor, const char* end);

// The laps of a distance on a track: firstLap = distance mod lapLength, a whole lap when the
// distance is above 0 and that remainder is below 1 m; laps = ceil((distance - 0.5) /
// lapLength). A lap length that is not above 0 gives no laps and first lap 0.
void getLapLayout(int distance, double lapLength, int* laps, double* firstLap);

// ---------------------------------------------------------------------------------------
// ID-list codes. Every error is logged with its text; err keeps the last error.

// Appends one ID to the code held in a buffer of size bytes: a separating blank when the code
// is not empty, then the number. A negative ID is left out (1002); an ID that does not fit
// with its blank and the closing zero is left out and 1001 set, the code keeping what it had.
// True when the ID was not appended.
[[nodiscard]] bool appendIdToCode(char* code, int size, long long id, int& err);

// Encodes count IDs into code (size bytes): err 0, code cleared, then every ID in order; IDs 0
// are skipped when skipZeroIds is set (an array of IDs), kept as "!" otherwise (the keys of
// selected rows). A negative ID is left out with 1002 and encoding goes on; the first ID that
// does not fit sets 1001 and ends the encoding. True when err is not 0.
[[nodiscard]] bool encodeIdList(const long long* ids, int count, char* code, int size, int& err,
                  bool skipZeroIds = true);

// Decodes the code (read up to its zero byte, and never beyond codeSize bytes when codeSize is
// 0 or more) into ids, at most capacity of them; count gets the number stored. A token that
// does not start with a base-128 byte, or a number followed by anything but a blank or the end,
// sets 1003; a number beyond the capacity sets 1001. Decoding stops at the first error and keeps
// what it found before. True when err is not 0.
[[nodiscard]] bool decodeIdList(const char* code, int codeSize, long long* ids, int capacity, int& count,
                  int& err);
// The same into a vector (cleared first), without a capacity.
[[nodiscard]] bool decodeIdList(const char* code, int codeSize, std::vector<long long>& ids, int& err);
