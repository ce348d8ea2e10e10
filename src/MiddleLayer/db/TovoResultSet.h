#pragma once
// The list result that every control hands out: the rows of one SELECT (a TovoBaseResultSet,
// owned), read by field code, converted, and dumped as one table section of a data file. The
// programs never read a set themselves; they hand it back to the control that made it. Each
// concrete list set answers its own kind code in slot 0.
//
// Reading never fails: a field code of another table than the set's, a column not in the
// result, a NULL value, a negative row or a row outside the set all read as the empty text
// (numbers 0).
//
// Beside the slots stand the static conversions between the stored forms and what users type
// and read: day numbers (year * 372 + (month - 1) * 31 + (day - 1)), clock times (minutes of
// the day, stored as hours * 100 + minutes), race times (milliseconds) and lap-time codes.
#include "db/TovoBaseResultSet.h"

#include <cstddef>
#include <string>
#include <string_view>

// Buffer sizes of the texts the conversions write, the terminating zero included.
constexpr int TOVO_DATE_TEXT_SIZE = 11;       // "01-07-2006"
constexpr int TOVO_RACE_TIME_SIZE = 11;       // "01:23.4560"
constexpr int TOVO_CLOCK_TIME_SIZE = 6;       // "14.30", "0905"
// A line of a table section is built in this many characters by the slots that write into a
// caller's line (dumpFieldNames, dumpRecord); dumpToFile writes every line whole, however long.
constexpr int TOVO_DUMP_LINE_SIZE = 4096;
// The scratch of getScrambledField.
constexpr int TOVO_SCRAMBLED_SCRATCH_SIZE = 1024;
// Passings the library's callers of decodeLapTimes make room for.
constexpr int TOVO_MAX_PASSINGS = 100;

class TovoResultSet {
public:
    // Takes the base set over (null reads as an empty set).
    explicit TovoResultSet(TovoBaseResultSet* base);
    // Deletes the base set. Virtual, so that a set is freed whole whichever class deletes it.
    virtual ~TovoResultSet();
    TovoResultSet(const TovoResultSet&) = delete;
    TovoResultSet& operator=(const TovoResultSet&) = delete;

    // Slot 0: the kind code of the concrete class.
    virtual int getKind() = 0;
    // Slot 1: the value's text. buffer must hold the longest value of the column; use
    // getFieldBounded or getFieldText where that is not known.
    virtual char* getField(char* buffer, int row, int fieldCode);
    // Slot 2: as slot 1, a value "0" becomes the empty text.
    virtual char* getHandleField(char* buffer, int row, int fieldCode);
    // Slot 3: the stored contact-field form read back (the value cut to 1,023 bytes first).
    virtual char* getScrambledField(char* buffer, int row, int fieldCode);
    // Slot 4: exactly width characters (buffer holds width + 1): the value right-aligned, padded
    // with blanks on the left, cut after width characters; width question marks for a field of
    // another table; the empty text when width is below 1.
    virtual char* getFieldOfLen(char* buffer, int row, int fieldCode, int width);
    // Slot 5: atol of the named column (case-insensitive name).
    virtual int getIntFieldByName(int row, const char* columnName);
    // Slot 6: atol of the value.
    virtual int getIntField(int row, int fieldCode);
    // Slot 7: the value is 1.
    virtual bool getBoolField(int row, int fieldCode);
    // Slot 8: the 64-bit value.
    virtual long long getInt64Field(int row, int fieldCode);
    // Slot 9: atof of the value.
    virtual double getDoubleField(int row, int fieldCode);
    // Slot 10: the day number of a "YYYY-MM-DD" value; empty (and the zero date) give 0.
    virtual int getDateField(int row, int fieldCode);
    // Slot 11: minutes of the day of an hours * 100 + minutes value; hours outside 0-23 give 0,
    // minutes outside 0-59 are dropped.
    virtual int getTimeField(int row, int fieldCode);
    // Slot 12: a time stamp (14 digits, separators allowed): pair[0] = its day number,
    // pair[1] = the seconds of the day; empty gives (0, 0).
    virtual void getTmDateField(int* pair, int row, int fieldCode);
    // Slot 13: the result's column names joined by TAB into line (TOVO_DUMP_LINE_SIZE bytes,
    // cut there). Returns the field count.
    virtual int dumpFieldNames(char* line);
    // Slot 14: the row's values joined by TAB, with TAB, line feed and backslash escaped by a
    // backslash and a zero byte written as backslash and "0", into line (TOVO_DUMP_LINE_SIZE
    // bytes, cut there). Returns the field count.
    virtual int dumpRecord(char* line, int row);
    // Slot 15: the whole set as a table section into the container, a TovoLineWriter (the
    // open compressed container of a data file, db/TovoLineWriter.h): the tag line ESC "TABLE"
    // TAB table id [TAB extra], the name line and one line per row, each line written whole.
    // True when a write failed (the container then reports it at close too). A streamed set
    // writes its rows as they come; when they break off, the wrapper's MySQLException goes to
    // the caller that asked for the stream.
    [[nodiscard]] virtual bool dumpToFile(void* container, int tableId, const char* extra);

    // A streamed set read row by row: fetches the next row as the server sends it, which the
    // reads by row then give as row 0 (until the next call). False at the end, and for a set
    // that is not streamed. A stream that breaks off throws the wrapper's MySQLException.
    bool nextStreamedRow();

    // Removes a row: the rows behind it move up, the current row is forgotten. A row outside the
    // set does nothing.
    void removeIndex(int row);

    // The first row whose value of the field (as getFieldText reads it) equals text exactly, -1
    // when there is none. The rows are indexed by the field on the first call and the index is
    // kept with the set, so that every later call is one look-up; removeIndex drops it.
    int findRow(int fieldCode, std::string_view text);

    // Rows of the set (0 without a base set).
    int getRowCount() const;
    // Slot 1 bounded by the caller's buffer size (cut, always zero-ended).
    char* getFieldBounded(char* buffer, size_t size, int row, int fieldCode);
    // Slot 1 as a string (the whole value, zero bytes included).
    std::string getFieldText(int row, int fieldCode);
    // The texts of slots 13 and 14, whole.
    std::string dumpFieldNamesText();
    std::string dumpRecordText(int row);

    // ---- conversions ----
    // Day number to text: format 0 "dd-mm-yyyy", 1 "dd/mm/yyyy", 2 "yyyymmdd", 3 "yyyy-mm-dd";
    // another format leaves the buffer untouched. Buffer of TOVO_DATE_TEXT_SIZE bytes.
    static char* dateToStr(char* buffer, int dayNumber, int format);
    static char* dateToStr(char* buffer, int dayNumber);
    // Text to day number: format 0 "yyyy-mm-dd" (both "-" are replaced by zero bytes in the
    // caller's text; -1 when one is missing), format 2 the number yyyymmdd; other formats 0.
    // A date outside 1900-2100 or not in the calendar gives 0.
    static int strToDate(char* text, int format);
    // Minutes to "hh.mm", a blank in place of the tens digit of hours up to 9 (buffer of
    // TOVO_CLOCK_TIME_SIZE bytes).
    static char* timeToStr(char* buffer, int minutes);
    // Minutes to "hhmm", the stored form (buffer of TOVO_CLOCK_TIME_SIZE bytes).
    static char* timeToStrDig(char* buffer, int minutes);
    // Race time to text: mode 0 hundredths, 1 tenths ("1:23.45", "09.87", 0 gives ""), 2
    // thousandths and a fixed zero ("01:23.4560", 0 gives "??:??.????"); another mode leaves the
    // buffer untouched. Buffer of TOVO_RACE_TIME_SIZE bytes.
    static char* time2char(int ms, char* buffer, int mode);
    // Typed race time to milliseconds; false when the text is not a valid time (ms is stored
    // even then, unless the text could not be split).
    static bool char2time(const char* text, int* ms);
    // Passing times to a lap-time code in size bytes. True when err is not 0 (1001 no room,
    // encoding stopped; 1002 a time below the one before, left out).
    [[nodiscard]] static bool encodeLapTimes(const int* times, int count, char* code, int size, int& err);
    // A lap-time code to the passing times and metre marks of the distance; the final time, when
    // 1 or more, becomes the last passing's. At most capacity passings are written (1001 when
    // the distance has more). True when err is not 0 (1003 a corrupted code).
    [[nodiscard]] static bool decodeLapTimes(const char* code, int distance, double lapLength, int finalTime,
                               int* times, int* metres, int& count, int& err,
                               int capacity = TOVO_MAX_PASSINGS);

    // The rows (owned).
    TovoBaseResultSet* baseSet;

protected:
    // The value of a field in a row, or null (length 0) when it reads as empty.
    const char* fieldValue(int row, int fieldCode, unsigned long* length);
    // The field code names a column of another table than the set's.
    bool isForeignField(int fieldCode) const;
    // Positions the reader on the row; false when there is no such row.
    [[nodiscard]] bool moveTo(int row);

private:
    // The value of a field in a row as fieldValue finds it (empty when it reads as empty).
    std::string_view fieldView(int row, int fieldCode);
};
