/*
 * Reads the rows of one SELECT by field code, converts between stored values and user texts, and
 * writes the rows as a table section of a data file. Instance reads of a single value go through
 * fieldValue or moveTo, which place the one shared reader on the wanted row, so a set has one
 * current row at a time. A stored set can go back to any row by its kept offset, while a streamed
 * set must be advanced with nextStreamedRow and then read as row 0. The static conversions below
 * the reading part touch no set and can be used alone.
 */
#include "db/TovoResultSet.h"

#include "db/SqlEngine.h"
#include "db/TovoCodes.h"
#include "db/TovoHelpers.h"
#include "db/TovoLineWriter.h"
#include "db/TovoTableCatalogue.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// snprintf into a caller's buffer of a documented size: texts that do not fit are cut.
__attribute__((format(printf, 3, 4))) void formatInto(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // vsnprintf ends the text with a zero byte within size, so an oversized number shortens the
    // text instead of running past the buffer.
    std::vsnprintf(buffer, size, format, args);
    va_end(args);
}

// atol with a 32-bit result, as the stored numbers have always been read: it saturates
// instead of wrapping.
int toInt(const char* text)
{
    // Parsing stops at the first character that is no digit, which the date readers rely on:
    // "2006-07-01" gives 2006. A null or empty text gives 0, and "3000000000" gives 2147483647.
    if (!text) return 0;
    long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

// The number of the leading digits of text (no sign, no blanks), saturated.
long long leadingNumber(const std::string& text)
{
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // The guard stops the value growing shortly before it could overflow; further digits are
        // passed over. char2time hands in groups of at most nine digits, well below that limit.
        if (v < LLONG_MAX / 10 - 10) v = v * 10 + (c - '0');
    }
    return v;
}

// month must lie in 1 to 12, since it indexes the table directly; checkedDayNumber tests it before
// calling. 2000 is a leap year by the 400 rule, 1900 is not.
int daysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 400 == 0) || (year % 4 == 0 && year % 100 != 0);
    return month == 2 && leap ? 29 : days[month - 1];
}

// Gives 0, the number for no date, for anything outside the calendar, such as 29 February 2001.
// Each month takes 31 places and each year 372, so numbers sort by date but their difference is
// not a count of days: 30 April and 1 May lie 2 apart.
int checkedDayNumber(int year, int month, int day)
{
    if (year < 1900 || year > 2100 || month < 1 || month > 12) return 0;
    if (day < 1 || day > daysInMonth(year, month)) return 0;
    return year * 372 + (month - 1) * 31 + (day - 1);
}

// TAB separates values and the line feed ends a row, so both must be marked inside a value, and so
// must the backslash that does the marking.
bool needsEscape(char c) { return c == '\t' || c == '\n' || c == '\\' || c == 0; }

// Copies whole runs between special characters instead of single bytes. For a, TAB, b the run "a"
// goes out, then backslash and TAB, and the final append after the loop adds "b". The length is
// passed in because a value may hold zero bytes.
void appendEscaped(std::string& out, const char* value, unsigned long length)
{
    unsigned long plain = 0;   // start of the bytes not yet appended
    for (unsigned long i = 0; i < length; ++i) {
        char c = value[i];
        if (!needsEscape(c)) continue;
        out.append(value + plain, i - plain);
        plain = i + 1;
        out += '\\';
        // LOAD DATA reads backslash and "0" back as the zero byte; a bare zero would end the
        // line buffers of the readers.
        out += c == 0 ? '0' : c;
    }
    out.append(value + plain, length - plain);
}

// The values of the reader's current row joined by TAB into line (cleared first).
void appendRow(std::string& line, MySQLDataReader* reader, int fieldCount)
{
    // The reader must already stand on the row. Clearing here lets a caller reuse one string for
    // many rows, including the line feed writeWithLineFeed left at its end.
    line.clear();
    for (int i = 0; i < fieldCount; ++i) {
        if (i > 0) line += '\t';
        const char* value = reader->getValue(i);
        if (value) appendEscaped(line, value, reader->getLength(i));   // NULL: an empty field
    }
}

// Copies text into a caller's line of TOVO_DUMP_LINE_SIZE bytes, cut there.
void copyLine(char* line, const std::string& text)
{
    // A null line is allowed, so dumpFieldNames and dumpRecord can be called for the field count
    // alone.
    if (!line) return;
    size_t n = text.size() < size_t(TOVO_DUMP_LINE_SIZE) ? text.size() : size_t(TOVO_DUMP_LINE_SIZE - 1);
    std::memcpy(line, text.data(), n);
    line[n] = 0;
}

// line and its line feed, whole; true on failure.
bool writeWithLineFeed(TovoLineWriter& out, std::string& line)
{
    // The line feed stays in the caller's string, so the string must be cleared or assigned anew
    // before it is used for the next line.
    line += '\n';
    return out.writeLine(line.data(), line.size());
}

} // namespace

// From here on the set owns base; the caller must not delete it, because the destructor does. A
// null base is valid and the methods test for it.
TovoResultSet::TovoResultSet(TovoBaseResultSet* base) : baseSet(base) {}

TovoResultSet::~TovoResultSet() { delete baseSet; }

int TovoResultSet::getRowCount() const { return baseSet ? baseSet->rowCount : 0; }

// A negative tableId switches the test off, and a row count belongs to no table, so neither is
// ever foreign. Without a base set the answer is false as well, which lets fieldValue go on to its
// own null check.
bool TovoResultSet::isForeignField(int fieldCode) const
{
    if (!baseSet || baseSet->tableId < 0 || fieldCode == SQL_COUNT_ALL) return false;
    return tableIdOfCode(fieldCode) != baseSet->tableId;
}

// Seeks only when the wanted row is not the current one, so reading several fields of one row
// costs one fetch. True also proves that baseSet is not null, which callers use without testing
// again.
bool TovoResultSet::moveTo(int row)
{
    // A streamed set holds only the row fetched last.
    if (baseSet && baseSet->streamed) return row == 0 && baseSet->currentRow == 0;
    if (!baseSet || !baseSet->reader || row < 0 || row >= baseSet->rowCount) return false;
    if (row == baseSet->currentRow) return true;
    baseSet->reader->seek(baseSet->rowOffsets[row]);
    if (!baseSet->reader->read()) {
        // The reader has left the old row, so the old number must be forgotten; otherwise the next
        // call for it would return true without fetching it.
        baseSet->currentRow = -1;
        return false;
    }
    baseSet->currentRow = row;
    return true;
}

bool TovoResultSet::nextStreamedRow()
{
    if (!baseSet || !baseSet->streamed || !baseSet->reader) return false;
    // Forgotten before the read, so that at the end of the stream, or when read throws, moveTo
    // refuses row 0 instead of offering the previous row again.
    baseSet->currentRow = -1;
    if (!baseSet->reader->read()) return false;
    baseSet->currentRow = 0;
    return true;
}

// The common way to a value for the text, number and date readers. The pointer comes straight from
// the reader and is no copy, so use it before asking for another row. Null covers a foreign field,
// a column not in the result, a missing row and a NULL value alike.
const char* TovoResultSet::fieldValue(int row, int fieldCode, unsigned long* length)
{
    *length = 0;
    if (isForeignField(fieldCode)) return nullptr;
    if (!baseSet) {
        char name[SQL_FIELD_NAME_SIZE];
        sqlFieldName(name, fieldCode);   // logs a code that names no column, as with rows
        return nullptr;
    }
    int i = baseSet->columnOf(fieldCode);
    if (i < 0 || !moveTo(row)) return nullptr;
    const char* value = baseSet->reader->getValue(i);
    if (value) *length = baseSet->reader->getLength(i);
    return value;
}

std::string TovoResultSet::getFieldText(int row, int fieldCode)
{
    // The string is built with the length, so zero bytes inside the value are kept, unlike in
    // getField.
    unsigned long length = 0;
    const char* value = fieldValue(row, fieldCode, &length);
    return value ? std::string(value, length) : std::string();
}

char* TovoResultSet::getField(char* buffer, int row, int fieldCode)
{
    unsigned long length = 0;
    const char* value = fieldValue(row, fieldCode, &length);
    // The copy ends at the first zero byte of the value or at its length, whichever comes first.
    // Nothing here knows the size of buffer, so the caller must provide room for the value and its
    // end.
    size_t n = value ? strnlen(value, length) : 0;
    if (n) std::memcpy(buffer, value, n);
    buffer[n] = 0;
    return buffer;
}

char* TovoResultSet::getFieldBounded(char* buffer, size_t size, int row, int fieldCode)
{
    if (!buffer || size == 0) return buffer;
    unsigned long length = 0;
    const char* value = fieldValue(row, fieldCode, &length);
    size_t n = value ? strnlen(value, length) : 0;
    // One byte is kept for the terminating zero: with size 4, "12345" becomes "123".
    if (n > size - 1) n = size - 1;
    if (n) std::memcpy(buffer, value, n);
    buffer[n] = 0;
    return buffer;
}

char* TovoResultSet::getHandleField(char* buffer, int row, int fieldCode)
{
    getField(buffer, row, fieldCode);
    // Just the exact text "0" counts as no handle; "00" or "0A" stay as they are.
    if (std::strcmp(buffer, "0") == 0) buffer[0] = 0;
    return buffer;
}

char* TovoResultSet::getScrambledField(char* buffer, int row, int fieldCode)
{
    // The stored form is read into a buffer of its own, because unscrambleText takes source and
    // target separately.
    char scratch[TOVO_SCRAMBLED_SCRATCH_SIZE];
    getFieldBounded(scratch, sizeof scratch, row, fieldCode);
    unscrambleText(buffer, scratch);
    return buffer;
}

char* TovoResultSet::getFieldOfLen(char* buffer, int row, int fieldCode, int width)
{
    if (width < 1) {
        buffer[0] = 0;
        return buffer;
    }
    if (isForeignField(fieldCode)) {
        std::memset(buffer, '?', size_t(width));
        buffer[width] = 0;
        return buffer;
    }
    std::string value = getFieldText(row, fieldCode);
    // Drops everything from the first zero byte on, so that the padding is worked out from the
    // visible text. With width 5, "42" becomes three blanks and "42", while "1234567" becomes
    // "12345".
    value.resize(strnlen(value.c_str(), value.size()));
    size_t w = size_t(width);
    if (value.size() >= w) {
        std::memcpy(buffer, value.data(), w);
    } else {
        size_t pad = w - value.size();
        std::memset(buffer, ' ', pad);
        std::memcpy(buffer + pad, value.data(), value.size());
    }
    buffer[w] = 0;
    return buffer;
}

int TovoResultSet::getIntFieldByName(int row, const char* columnName)
{
    // Looks the name up in the result itself, without the table test that field codes go through,
    // so it can also read a column that has no field code.
    if (!columnName || !moveTo(row)) return 0;
    int i = baseSet->reader->getOrdinal(columnName);
    return i < 0 ? 0 : toInt(baseSet->reader->getValue(i));
}

int TovoResultSet::getIntField(int row, int fieldCode)
{
    return toInt(getFieldText(row, fieldCode).c_str());
}

// Any number other than 1, such as 2 or -1, reads as false.
bool TovoResultSet::getBoolField(int row, int fieldCode) { return getIntField(row, fieldCode) == 1; }

long long TovoResultSet::getInt64Field(int row, int fieldCode)
{
    return std::strtoll(getFieldText(row, fieldCode).c_str(), nullptr, 10);
}

double TovoResultSet::getDoubleField(int row, int fieldCode)
{
    return std::atof(getFieldText(row, fieldCode).c_str());
}

int TovoResultSet::getDateField(int row, int fieldCode)
{
    std::string v = getFieldText(row, fieldCode);
    if (v.empty()) return 0;
    // Reads at fixed places: the year at 0, the month at 5, the day at 8, each ending at the next
    // separator. The offset test covers values shorter than a full date.
    auto numberAt = [&v](size_t offset) { return offset < v.size() ? toInt(v.c_str() + offset) : 0; };
    int year = numberAt(0), month = numberAt(5), day = numberAt(8);
    // The server's zero date means no date, as day number 0 does.
    if (year == 0 && month == 0 && day == 0) return 0;
    // The same number as year * 372 + (month - 1) * 31 + (day - 1), multiplied out: the 32 takes
    // off one month of 31 and one day. 2006-07-01 gives 746418, which dateToStr turns back into
    // the same date.
    return (year * 12 + month) * 31 + day - 32;
}

int TovoResultSet::getTimeField(int row, int fieldCode)
{
    std::string v = getFieldText(row, fieldCode);
    if (v.empty()) return 0;
    int value = toInt(v.c_str());
    // The stored number is decimal, not minutes: 1430 splits into 14 and 30 and gives 870. 1475
    // has no valid minutes and gives 840.
    int hours = value / 100, minutes = value % 100;
    if (hours < 0 || hours > 23) return 0;
    if (minutes < 0 || minutes > 59) return hours * 60;
    return hours * 60 + minutes;
}

void TovoResultSet::getTmDateField(int* pair, int row, int fieldCode)
{
    // Both parts are set first, so that a value with fewer than 14 digits leaves (0, 0) and not
    // the caller's old numbers.
    pair[0] = 0;
    pair[1] = 0;
    std::string digits;
    for (char c : getFieldText(row, fieldCode))
        if (c >= '0' && c <= '9') digits += c;
    if (digits.size() < 14) return;
    auto part = [&digits](size_t at, size_t n) { return toInt(digits.substr(at, n).c_str()); };
    int year = part(0, 4), month = part(4, 2), day = part(6, 2);
    if (year != 0 || month != 0 || day != 0) pair[0] = year * 372 + (month - 1) * 31 + (day - 1);
    // "2006-07-01 14:30:05" gives 746418 and 52205. A zero date leaves pair[0] at 0, but the time
    // of day is still taken.
    pair[1] = part(8, 2) * 3600 + part(10, 2) * 60 + part(12, 2);
}

std::string TovoResultSet::dumpFieldNamesText()
{
    std::string line;
    if (!baseSet || !baseSet->reader) return line;
    for (int i = 0; i < baseSet->fieldCount; ++i) {
        if (i > 0) line += '\t';
        const char* name = baseSet->reader->getFieldName(i);
        if (name) line += name;
    }
    return line;
}

std::string TovoResultSet::dumpRecordText(int row)
{
    std::string line;
    if (moveTo(row)) appendRow(line, baseSet->reader, baseSet->fieldCount);
    return line;
}

int TovoResultSet::dumpFieldNames(char* line)
{
    copyLine(line, dumpFieldNamesText());
    return baseSet ? baseSet->fieldCount : 0;
}

int TovoResultSet::dumpRecord(char* line, int row)
{
    copyLine(line, dumpRecordText(row));
    return baseSet ? baseSet->fieldCount : 0;
}

bool TovoResultSet::dumpToFile(void* container, int tableId, const char* extra)
{
    // A null container counts as a failed write, so a section that went nowhere is not taken for a
    // written one.
    if (!container) return true;
    TovoLineWriter& out = *static_cast<TovoLineWriter*>(container);
    // Every line goes out whole, however long: a row cut or left out would be lost at the
    // receiving node without a trace.
    std::string line = "\x1bTABLE\t" + std::to_string(tableId);
    if (extra && *extra) {
        line += '\t';
        line += extra;
    }
    if (writeWithLineFeed(out, line)) return true;
    line = dumpFieldNamesText();
    if (writeWithLineFeed(out, line)) return true;
    // One line buffer for all rows.
    if (baseSet && baseSet->streamed) {
        // Reads on from where the stream stands, so rows already taken with nextStreamedRow are
        // not written again. A streamed set can therefore be dumped once, before anything else
        // reads it.
        while (baseSet->reader->read()) {
            appendRow(line, baseSet->reader, baseSet->fieldCount);
            if (writeWithLineFeed(out, line)) return true;
        }
        return false;
    }
    for (int row = 0; row < getRowCount(); ++row) {
        // Needed because appendRow, which also clears, is skipped when moveTo fails; without it
        // the previous row would be written a second time.
        line.clear();
        if (moveTo(row)) appendRow(line, baseSet->reader, baseSet->fieldCount);
        if (writeWithLineFeed(out, line)) return true;
    }
    return false;
}

std::string_view TovoResultSet::fieldView(int row, int fieldCode)
{
    // Like getFieldText but without copying, for findRow, which looks at every row. Use the view
    // before the reader moves to another row.
    unsigned long length = 0;
    const char* value = fieldValue(row, fieldCode, &length);
    return value ? std::string_view(value, length) : std::string_view();
}

int TovoResultSet::findRow(int fieldCode, std::string_view text)
{
    if (!baseSet) return -1;
    const std::hash<std::string_view> hash;
    std::vector<std::pair<size_t, int>>& index = baseSet->rowIndex;
    // The index serves one field at a time; a search by another field replaces it, so switching
    // between two fields for each look-up sorts the rows each time.
    if (!baseSet->indexed || baseSet->indexedField != fieldCode) {
        // The hash of every row's value, sorted: rows of one hash stay in row order, so the
        // first match found is the first row.
        index.clear();
        int rows = getRowCount();
        index.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row) index.push_back({hash(fieldView(row, fieldCode)), row});
        std::sort(index.begin(), index.end());
        baseSet->indexed = true;
        baseSet->indexedField = fieldCode;
    }
    const size_t wanted = hash(text);
    // INT_MIN is below any row number, so the search lands on the first entry of that hash.
    // Different texts can share a hash, hence the comparison with the real value in the loop.
    auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(wanted, INT_MIN));
    for (; it != index.end() && it->first == wanted; ++it)
        if (fieldView(it->second, fieldCode) == text) return it->second;
    return -1;
}

void TovoResultSet::removeIndex(int row)
{
    if (!baseSet || row < 0 || row >= baseSet->rowCount) return;
    // Rows behind the removed one get new numbers: findRow indexes anew.
    baseSet->indexed = false;
    baseSet->rowIndex.clear();
    // Removing row 1 of 4 moves rows 2 and 3 to 1 and 2. Offset and tag of a row must move
    // together. The arrays are not shortened here; the lowered rowCount ends the set.
    for (int i = row; i + 1 < baseSet->rowCount; ++i) {
        baseSet->rowOffsets[i] = baseSet->rowOffsets[i + 1];
        baseSet->rowTags[i] = baseSet->rowTags[i + 1];
    }
    baseSet->rowCount--;
    // The reader may stand on a row whose number now means another one, so the next read has to
    // seek anew.
    baseSet->currentRow = -1;
}

// ---------------------------------------------------------------------------------------
// Conversions

char* TovoResultSet::dateToStr(char* buffer, int dayNumber, int format)
{
    // Undoes year * 372 + (month - 1) * 31 + (day - 1) by remainders: 746418 leaves 0 for the day,
    // 6 for the month and 2006 for the year, which is 1 July 2006.
    int day = dayNumber % 31 + 1;
    int month = (dayNumber / 31) % 12 + 1;
    int year = dayNumber / 372;
    const size_t n = TOVO_DATE_TEXT_SIZE;
    switch (format) {
    case 0: formatInto(buffer, n, "%02i-%02i-%04i", day, month, year); break;
    case 1: formatInto(buffer, n, "%02i/%02i/%04i", day, month, year); break;
    case 2: formatInto(buffer, n, "%04i%02i%02i", year, month, day); break;
    case 3: formatInto(buffer, n, "%04i-%02i-%02i", year, month, day); break;
    default: break;
    }
    return buffer;
}

char* TovoResultSet::dateToStr(char* buffer, int dayNumber) { return dateToStr(buffer, dayNumber, 0); }

int TovoResultSet::strToDate(char* text, int format)
{
    if (!text) return 0;
    int year, month, day;
    if (format == 0) {
        char* first = std::strchr(text, '-');
        // When the second "-" is missing, the first one has already been overwritten, so the text
        // is changed even though -1 is returned. Callers that still need the text must pass a
        // copy.
        if (!first) return -1;
        *first = 0;
        char* second = std::strchr(first + 1, '-');
        if (!second) return -1;
        *second = 0;
        year = toInt(text);
        month = toInt(first + 1);
        day = toInt(second + 1);
    } else if (format == 2) {
        int v = toInt(text);
        // 20060701 splits into 2006, 7 and 1.
        year = v / 10000;
        month = (v / 100) % 100;
        day = v % 100;
    } else {
        return 0;
    }
    return checkedDayNumber(year, month, day);
}

char* TovoResultSet::timeToStr(char* buffer, int minutes)
{
    // A negative time is shown by its size, without a sign. The subtraction is done unsigned
    // because negating the lowest int would overflow.
    unsigned m = minutes < 0 ? 0u - unsigned(minutes) : unsigned(minutes);
    unsigned hours = m / 60, mins = m % 60;
    // Written digit by digit, so the text has five characters for any input; hundreds of hours are
    // dropped. 870 gives "14.30", 545 gives a blank and "9.05".
    buffer[0] = hours <= 9 ? ' ' : char('0' + (hours / 10) % 10);
    buffer[1] = char('0' + hours % 10);
    buffer[2] = '.';
    buffer[3] = char('0' + mins / 10);
    buffer[4] = char('0' + mins % 10);
    buffer[5] = 0;
    return buffer;
}

char* TovoResultSet::timeToStrDig(char* buffer, int minutes)
{
    unsigned m = minutes < 0 ? 0u - unsigned(minutes) : unsigned(minutes);
    // Hours are kept below 100, so the text has exactly four digits: 545 gives "0905".
    unsigned hours = (m / 60) % 100, mins = m % 60;
    formatInto(buffer, TOVO_CLOCK_TIME_SIZE, "%02u%02u", hours, mins);
    return buffer;
}

char* TovoResultSet::time2char(int ms, char* buffer, int mode)
{
    const size_t n = TOVO_RACE_TIME_SIZE;
    int minutes = ms / 60000, seconds = (ms / 1000) % 60, millis = ms % 1000;
    if (mode == 0 || mode == 1) {
        if (ms == 0) {
            buffer[0] = 0;
            return buffer;
        }
        char fraction[16];
        formatInto(fraction, sizeof fraction, "%03i", millis);
        // Ends the three digits after two or one of them: 83456 ms gives "1:23.45" in mode 0 and
        // "1:23.4" in mode 1.
        fraction[mode == 0 ? 2 : 1] = 0;   // cut, not rounded
        if (minutes > 0)
            formatInto(buffer, n, "%i:%02i.%s", minutes, seconds, fraction);
        else
            formatInto(buffer, n, "%02i.%s", seconds, fraction);
    } else if (mode == 2) {
        if (ms == 0) {
            formatInto(buffer, n, "??:??.????");
            return buffer;
        }
        formatInto(buffer, n, "%02i:%02i.%03i0", minutes, seconds, millis);
    }
    return buffer;
}

bool TovoResultSet::char2time(const char* text, int* ms)
{
    if (!text || !*text) return false;
    std::string groups[3];
    int last = 0;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        // Colon and point separate alike; how many groups there are decides what each one means.
        // One group is seconds, two are seconds and fraction, three are minutes, seconds and
        // fraction.
        if (c == ':' || c == '.') {
            if (++last >= 3) return false;   // a fourth group
            continue;
        }
        if (c == ' ') continue;
        groups[last] += c;
        // Nine digits at most keep the sum further down within 64 bits.
        if (groups[last].size() > 9) return false;
    }
    if (last > 0) {
        std::string& fraction = groups[last];
        // The last group is a decimal fraction, so it is cut or filled on the right to
        // milliseconds: "4" means 400, not 4. "1:23.4" gives 83400.
        if (fraction.size() > 3) fraction.resize(3);
        while (fraction.size() < 3) fraction += '0';
    }
    long long minutes = 0, seconds = 0, millis = 0;
    if (last == 0) {
        seconds = leadingNumber(groups[0]);
    } else if (last == 1) {
        seconds = leadingNumber(groups[0]);
        millis = leadingNumber(groups[1]);
    } else {
        minutes = leadingNumber(groups[0]);
        seconds = leadingNumber(groups[1]);
        millis = leadingNumber(groups[2]);
    }
    long long total = minutes * 60000 + seconds * 1000 + millis;
    if (total > INT_MAX) total = INT_MAX;
    if (ms) *ms = int(total);
    // The limits are checked after storing, so a caller that gets false may still find a number in
    // ms. 60 itself is accepted for minutes and for seconds.
    return minutes <= 60 && seconds <= 60 && millis <= 999;
}

bool TovoResultSet::encodeLapTimes(const int* times, int count, char* code, int size, int& err)
{
    err = 0;
    // Passings without time at the end are not written, since decodeLapTimes fills them in again
    // as 0. When nothing remains, the code is the empty text and that is no error.
    int n = times ? count : 0;
    while (n > 0 && times[n - 1] == 0) --n;
    if (code && size > 0) code[0] = 0;
    if (n <= 0) return false;
    if (!code || size <= 0) {
        err = TOVO_ERR_CODE_NO_ROOM;
        return true;
    }
    size_t used = 0;
    long long reference = 0;
    for (int i = 0; i < n; ++i) {
        long long difference = 0;
        // Each number is the gap to the last written time, and a 0 marks a passing without time
        // without moving the reference: 10000, 0, 30000 is coded from 10000, 0, 20000.
        if (times[i] != 0) {
            difference = (long long)times[i] - reference;
            if (difference < 0) {
                // A time below the one before has no number: the passing is written as one
                // without time, so every later number still stands at its own passing, and
                // the reference stays the last time written.
                err = TOVO_ERR_CODE_NEGATIVE;
                difference = 0;
            } else {
                reference = times[i];
            }
        }
        char number[TOVO_BASE128_SIZE];
        encodeBase128Number(number, difference);
        size_t length = std::strlen(number), blank = used > 0 ? 1 : 0;
        // Counts the blank, the number and the end zero before anything is written, so a code that
        // runs out of room stops after a whole number and is still terminated.
        if (used + blank + length + 1 > size_t(size)) {
            err = TOVO_ERR_CODE_NO_ROOM;
            break;
        }
        if (blank) code[used++] = ' ';
        std::memcpy(code + used, number, length + 1);
        used += length;
    }
    return err != 0;
}

bool TovoResultSet::decodeLapTimes(const char* code, int distance, double lapLength, int finalTime,
                                   int* times, int* metres, int& count, int& err, int capacity)
{
    err = 0;
    count = 0;
    int laps = 0;
    double mark = 0.0;
    getLapLayout(distance, lapLength, &laps, &mark);
    if (!(lapLength > 0.0)) return false;   // no track, no passings
    // Without both arrays there is room for nothing, so the first passing reports an error instead
    // of writing through a null pointer.
    if (!times || !metres) capacity = 0;
    // The marks are sums of a floating-point lap length; the 0.1 m keeps the finish from being
    // missed through rounding.
    const double limit = distance + 0.1;
    const char* p = code ? code : "";
    long long sum = 0;
    while (*p && mark <= limit) {
        if (count >= capacity) {
            err = TOVO_ERR_CODE_NO_ROOM;
            return true;
        }
        const char* start = p;
        long long number = decodeBase128Number(&p, nullptr);
        // A number must use up at least one character and be followed by a blank or the end.
        // Anything else is a broken code; the passings before it stay in the arrays and in count.
        if (p == start || (*p && *p != ' ')) {
            err = TOVO_ERR_CODE_MALFORMED;
            return true;
        }
        metres[count] = int(std::floor(mark + 0.5));
        // The gaps are added up again, and a 0 leaves the sum alone: 10000, 0, 20000 gives the
        // times 10000, 0 and 30000.
        if (number != 0) {
            sum += number;
            times[count] = int(sum);
        } else {
            times[count] = 0;
        }
        if (*p == ' ') ++p;
        mark += lapLength;
        ++count;
    }
    // Passings the code does not reach have no time; numbers beyond the distance are ignored.
    while (mark <= limit) {
        if (count >= capacity) {
            err = TOVO_ERR_CODE_NO_ROOM;
            return true;
        }
        times[count] = 0;
        metres[count] = int(std::floor(mark + 0.5));
        mark += lapLength;
        ++count;
    }
    // Done last, so that the final time replaces whatever the code, or the filling with 0, put at
    // the last passing.
    if (finalTime >= 1 && count > 0) times[count - 1] = finalTime;
    return false;
}
