#pragma once
// The reading side of the export stream: the lines of a data file's container, each told as a
// data line or a tag line, with the checks that need nothing but the file itself: the tag
// names, the numbers and known words of their fields, the known table ids and the column
// names of a table section against the table catalogue. The import state machine acts on
// what it reads; the fuzz target drives it alone.
//
// Lines end at LF. A line may be long (a dumped row is written whole), up to
// TOVO_IMPORT_MAX_LINE bytes; a longer one, or one holding a zero byte, is refused as a
// format fault. A damaged container (the container checks it whole when it is opened) reads
// as the end of the data, and damaged() and damage() tell; finish() reads on to the end of
// the container so that its last checks are made.
#include "files/TovoGz.h"

#include <cstddef>
#include <string>
#include <vector>

// The longest line the reader takes, line feed included.
constexpr size_t TOVO_IMPORT_MAX_LINE = 1 << 20;
// The longest field of a tag line and the longest column name.
constexpr size_t TOVO_IMPORT_MAX_FIELD = 1023;

// The tags of the export stream.
enum TOVO_IMPORT_TAG : unsigned char {
    TAG_UNKNOWN = 0,
    TAG_SOURCE,
    TAG_TARGET,
    TAG_TIMESTAMP,
    TAG_MAXGEN,
    TAG_GLOBALDATA,
    TAG_ALLRECORDS,
    TAG_COMPETITIONS_ARCHIVED,
    TAG_COMPETITION,
    TAG_TABLE,
    TAG_ENDCOMPETITION,
    TAG_ENDFILE
};

class TovoImportStream {
public:
    enum LineKind { LINE_END, LINE_DATA, LINE_TAG, LINE_BAD };

    TovoImportStream() = default;
    ~TovoImportStream();
    TovoImportStream(const TovoImportStream&) = delete;
    TovoImportStream& operator=(const TovoImportStream&) = delete;

    // Opens the container for reading; false when it cannot be opened (missing, no regular
    // file, or its length check fails).
    [[nodiscard]] bool open(const char* path);
    // Back to the first line of the same open file; false when that fails.
    [[nodiscard]] bool rewind();
    // Closes; the container's result (0, or its negative code for damage or a read error).
    int close();

    // The next line. LINE_BAD: longer than TOVO_IMPORT_MAX_LINE or holding a zero byte (what
    // tells which is in fault()); LINE_END: the data ended.
    LineKind next();

    // The current line as it stands, its LF included (a last line may lack it).
    const char* data() const { return line_.data(); }
    size_t size() const { return line_.size(); }
    // The line without its line end (LF, and a CR before it).
    std::string text() const;

    // Of a tag line: the tag, its name as written and the fields after the name (each cut at
    // the first control character other than TAB; a field longer than TOVO_IMPORT_MAX_FIELD
    // makes fieldsTooLong() true).
    TOVO_IMPORT_TAG tag() const { return tag_; }
    const std::string& tagName() const { return tagName_; }
    const std::vector<std::string>& fields() const { return fields_; }
    bool fieldsTooLong() const { return fieldsTooLong_; }
    // The field at index, "" when the line has fewer.
    const std::string& field(size_t index) const;

    // The stream stopped on damaged data (bad compressed data or checksum), not at its end;
    // damage() names what the container found.
    bool damaged() const { return damaged_; }
    std::string damage() const;
    const std::string& fault() const { return fault_; }
    // Reads what is left of the content without looking at it, so that the container checks
    // its end; false when it is damaged.
    [[nodiscard]] bool finish();

    // ---- checks of the words of a file ----
    // Decimal digits only, at most 18 of them (so the value fits any field it goes to).
    static bool isNumber(const std::string& text);
    // The value of a number text; 0 for anything else.
    static long long numberValue(const std::string& text);
    // A record handle or the word "PRIMARY" (the central database) or empty.
    static bool isRinkWord(const std::string& text);
    // A table id that export streams carry (the 21 tables of the data files).
    static bool isExchangeTable(long long tableId);
    // The extra words of a TABLE line are those its writers use: persons "DELTA", "MODIFIED"
    // or "ZZ", season times "DELTA", "MODIFIED" or "LITEHOME" (any case), each with a number
    // as the second word; other tables none. An empty first word stands for none.
    static bool tableWordsValid(int tableId, const std::string& first, const std::string& second);
    // The column line of a table section (without its line end): the whole line, names
    // separated by TABs, every name a stored column of the table in the catalogue, none twice
    // (a control character other than TAB is part of a name, so no name holds one). list gets
    // the names quoted with backquotes and joined by ","; bad the first name that fails. False
    // when one fails or the line has none.
    static bool columnList(int tableId, const std::string& line, std::string& list, std::string& bad);
    // The fields of a data line as the bulk load splits it: TABs separate values, a backslash
    // takes the byte after it into the value (TAB, LF and backslash so written). continues:
    // the line's LF is such a byte, so the row goes on in the next line.
    static size_t rowFields(const char* data, size_t size, bool& continues);

private:
    [[nodiscard]] bool fill();
    void parseTag();

    tovogz::gzFile file_ = nullptr;
    std::vector<char> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool eof_ = false;
    bool damaged_ = false;
    std::string line_;
    TOVO_IMPORT_TAG tag_ = TAG_UNKNOWN;
    std::string tagName_;
    std::vector<std::string> fields_;
    bool fieldsTooLong_ = false;
    std::string fault_;
};
