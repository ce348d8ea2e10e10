/*
 * Cuts the unpacked bytes of a data file into lines and checks the words those lines carry. fill()
 * appends container bytes to one buffer, next() takes a line out of it, and parseTag() splits that
 * line when it starts with ESC. The accessors describe the current line until the following
 * next(), which clears it. The word, table and column checks at the end are static and use no
 * reader state. open() must succeed before lines can be read.
 */
#include "files/TovoImportStream.h"

#include "db/SqlEngine.h"
#include "db/TovoTableCatalogue.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace {

// The starting size of the buffer; four doublings bring it to the 1 MiB line limit.
constexpr size_t CHUNK = 1 << 16;
const char ESC = 0x1B;

struct TagName {
    const char* name;
    TOVO_IMPORT_TAG tag;
};
const TagName TAGS[] = {
    {"SOURCE", TAG_SOURCE},
    {"TARGET", TAG_TARGET},
    {"TIMESTAMP", TAG_TIMESTAMP},
    {"MAXGEN", TAG_MAXGEN},
    {"GLOBALDATA", TAG_GLOBALDATA},
    {"ALLRECORDS", TAG_ALLRECORDS},
    {"COMPETITIONS_ARCHIVED", TAG_COMPETITIONS_ARCHIVED},
    {"COMPETITION", TAG_COMPETITION},
    {"TABLE", TAG_TABLE},
    {"ENDCOMPETITION", TAG_ENDCOMPETITION},
    {"ENDFILE", TAG_ENDFILE},
};

// The tables of the export streams.
const int EXCHANGE_TABLES[] = {
    TBL_AREAS, TBL_CLUBS, TBL_COUNTRIES, TBL_ICERINKS, TBL_CATEGORIES, TBL_COMPDISTANCES,
    TBL_COMPETITIONS, TBL_COMPETITORS, TBL_COMPGROUPS, TBL_COMPQVPOINTS, TBL_COMPETITIONS_LOG,
    TBL_COMPRITTEN, TBL_TEAMS, TBL_VALIDDISTANCES, TBL_ALLRECORDTIMES, TBL_SELECTIONS, TBL_NODES,
    TBL_PERSONS, TBL_SEASONTIMES, TBL_USERS, TBL_USERCLASSES,
};

// Ignores case, unlike the comparison of tag names in parseTag().
bool oneOf(const std::string& word, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (strcasecmp(word.c_str(), w) == 0) return true;
    return false;
}

// field() returns a reference, so its answer for a missing field must be an object that outlives
// the call.
const std::string EMPTY;

} // namespace

TovoImportStream::~TovoImportStream() { close(); }

// After a failed open next() answers LINE_END, just as for an empty file, so the result must be
// checked here.
bool TovoImportStream::open(const char* path)
{
    close();
    file_ = tovogz::gzopen(path, "rb");
    buffer_.assign(CHUNK, 0);
    begin_ = end_ = 0;
    eof_ = damaged_ = false;
    return file_ != nullptr;
}

bool TovoImportStream::rewind()
{
    // Bytes still buffered belong to the old position and would otherwise be read ahead of the
    // first line.
    begin_ = end_ = 0;
    eof_ = damaged_ = false;
    return file_ && tovogz::gzrewind(file_) == 0;
}

int TovoImportStream::close()
{
    int result = file_ ? tovogz::gzclose(file_) : 0;
    file_ = nullptr;
    return result;
}

std::string TovoImportStream::damage() const
{
    // The container's text is reached through the open file, so ask before close(); afterwards the
    // answer is just "read error".
    const char* text = file_ ? tovogz::gzerror(file_, nullptr) : "";
    return *text ? text : "read error";
}

bool TovoImportStream::finish()
{
    // Dropping the buffered bytes before each fill() keeps the buffer from growing, however much
    // content is left.
    begin_ = end_;
    while (fill()) begin_ = end_;
    return !damaged_;
}

// Moves the unread bytes to the front, doubles the buffer if they fill it, then reads behind them.
// Both steps can move the data, so pointers into the buffer do not survive a call; offsets counted
// from begin_ do. A read error ends the data like a normal end, but sets damaged_ too.
bool TovoImportStream::fill()
{
    if (eof_ || !file_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    int n = tovogz::gzread(file_, buffer_.data() + end_, unsigned(buffer_.size() - end_));
    if (n < 0) damaged_ = true;
    if (n <= 0) {
        eof_ = true;
        return false;
    }
    end_ += size_t(n);
    return true;
}

TovoImportStream::LineKind TovoImportStream::next()
{
    line_.clear();
    tag_ = TAG_UNKNOWN;
    tagName_.clear();
    fields_.clear();
    fieldsTooLong_ = false;
    fault_.clear();
    // Bytes already searched for LF, counted from begin_, so a long line is not searched again
    // from its start after each fill().
    size_t scanned = 0;
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const void* lf = std::memchr(start + scanned, '\n', end_ - begin_ - scanned);
        if (lf) {
            size_t length = static_cast<const char*>(lf) - start + 1;
            line_.assign(start, length);
            begin_ += length;
            break;
        }
        scanned = end_ - begin_;
        // A line of exactly the limit, LF included, still passes: without its LF it is one byte
        // short here. On refusal begin_ stays put, so a further call fails the same way.
        if (scanned >= TOVO_IMPORT_MAX_LINE) {
            fault_ = "line too long";
            return LINE_BAD;
        }
        if (!fill()) {
            // The piece of a line before damage is no line.
            if (begin_ == end_ || damaged_) return LINE_END;
            line_.assign(buffer_.data() + begin_, end_ - begin_);   // a last line without LF
            begin_ = end_;
            break;
        }
    }
    if (line_.size() > TOVO_IMPORT_MAX_LINE) {
        fault_ = "line too long";
        return LINE_BAD;
    }
    if (std::memchr(line_.data(), 0, line_.size())) {
        fault_ = "zero byte in line";
        return LINE_BAD;
    }
    // The line holds at least one byte here: either its LF or the rest of an unended last line.
    if (line_[0] != ESC) return LINE_DATA;
    parseTag();
    return LINE_TAG;
}

// Splits the line after its ESC at the TABs: ESC, "TABLE", TAB, "12", TAB, LF gives the name
// "TABLE" and the fields "12" and "". The cast to unsigned keeps bytes above 127 in the fields
// where char is signed. A name not in TAGS leaves the TAG_UNKNOWN that next() set.
void TovoImportStream::parseTag()
{
    // The fields run up to the first control character other than TAB (the line end).
    size_t stop = 1;
    while (stop < line_.size() && ((unsigned char)line_[stop] >= 32 || line_[stop] == '\t')) ++stop;
    std::vector<std::string> parts;
    size_t from = 1;
    for (;;) {
        size_t tab = line_.find('\t', from);
        if (tab == std::string::npos || tab > stop) tab = stop;
        parts.emplace_back(line_, from, tab - from);
        if (parts.back().size() > TOVO_IMPORT_MAX_FIELD) fieldsTooLong_ = true;
        if (tab >= stop) break;
        from = tab + 1;
    }
    tagName_ = parts[0];
    fields_.assign(parts.begin() + 1, parts.end());
    for (const TagName& t : TAGS)
        if (tagName_ == t.name) tag_ = t.tag;
}

std::string TovoImportStream::text() const
{
    size_t n = line_.size();
    if (n && line_[n - 1] == '\n') --n;
    if (n && line_[n - 1] == '\r') --n;
    return line_.substr(0, n);
}

const std::string& TovoImportStream::field(size_t index) const
{
    return index < fields_.size() ? fields_[index] : EMPTY;
}

bool TovoImportStream::isNumber(const std::string& text)
{
    if (text.empty() || text.size() > 18) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Eighteen digits stay below the long long limit of about 9.2e18, so stoll cannot throw after
// isNumber().
long long TovoImportStream::numberValue(const std::string& text)
{
    return isNumber(text) ? std::stoll(text) : 0;
}

bool TovoImportStream::isRinkWord(const std::string& text)
{
    return text.empty() || text == "PRIMARY" || isNumber(text);
}

// Takes the id as long long, so a large number is compared whole and not first cut down to an int
// that might match.
bool TovoImportStream::isExchangeTable(long long tableId)
{
    return std::find(std::begin(EXCHANGE_TABLES), std::end(EXCHANGE_TABLES), tableId) !=
           std::end(EXCHANGE_TABLES);
}

// The second word may be missing after a known first one, but may not stand alone: "DELTA" with ""
// passes for persons, "" with "5" fails.
bool TovoImportStream::tableWordsValid(int tableId, const std::string& first, const std::string& second)
{
    if (first.empty()) return second.empty();
    bool known = tableId == TBL_PERSONS     ? oneOf(first, {"DELTA", "MODIFIED", "ZZ"})
                 : tableId == TBL_SEASONTIMES ? oneOf(first, {"DELTA", "MODIFIED", "LITEHOME"})
                                              : false;
    return known && (second.empty() || isNumber(second));
}

bool TovoImportStream::columnList(int tableId, const std::string& line, std::string& list,
                                  std::string& bad)
{
    list.clear();
    bad.clear();
    std::vector<int> seen;
    size_t stop = line.size();
    size_t from = 0;
    for (;;) {
        size_t tab = line.find('\t', from);
        if (tab == std::string::npos) tab = stop;
        std::string name = line.substr(from, tab - from);
        int code = name.size() <= TOVO_IMPORT_MAX_FIELD ? fieldCodeOf(tableId, name.c_str()) : -1;
        // Duplicates are found by column code, not by the text of the name.
        if (code < 0 || isComputedColumn(code) ||
            std::find(seen.begin(), seen.end(), code) != seen.end()) {
            bad = name.substr(0, 100);
            list.clear();
            return false;
        }
        seen.push_back(code);
        if (tab >= stop) break;
        from = tab + 1;
    }
    // Built from the catalogue codes, so the file's own text does not go into the list.
    list = sqlQuotedFieldList(seen);
    return true;
}

// Counts from 1 on every call, even for an empty line. A row that continues therefore has one
// field counted twice: "a", TAB, "b", backslash, LF gives 2 with continues set, and "c", TAB, "d",
// LF gives 2 more, yet the row has 3 fields.
size_t TovoImportStream::rowFields(const char* data, size_t size, bool& continues)
{
    continues = false;
    size_t fields = 1;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\\') {
            // The increment skips the escaped byte, so an escaped TAB adds no field and the second
            // of two backslashes escapes nothing. With a backslash as the last byte, i equals size
            // and data[i] is not read.
            if (++i == size - 1 && data[i] == '\n') continues = true;
        } else if (data[i] == '\t') {
            ++fields;
        }
    }
    return fields;
}
