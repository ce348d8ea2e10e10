/*
 * Turns the fixed-column text of a distance's result file into records and heat status fields.
 * readResultLine hands over one line without its end, parseResultLine picks the kind of the line
 * from marks at fixed columns and fills the fields of that kind, and applyResultStatus maps the
 * parsed status code to the status fields of a heat. No state is kept between calls, so the order
 * of the lines is the caller's concern.
 */
#include "files/TovoETResultFile.h"

#include "competition/TovoRitSessionControl.h"
#include "db/TovoResultSet.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// A line seen through its columns: a column past the end reads as a blank.
class Columns {
public:
    explicit Columns(const char* line) : text_(line ? line : "")
    {
        while (!text_.empty() && (text_.back() == '\n' || text_.back() == '\r')) text_.remove_suffix(1);
    }
    char at(size_t i) const { return i < text_.size() ? text_[i] : ' '; }
    bool is(size_t i, std::string_view expected) const
    {
        for (size_t k = 0; k < expected.size(); ++k)
            if (at(i + k) != expected[k]) return false;
        return true;
    }
    // Columns first to last, within the line.
    std::string_view field(size_t first, size_t last) const
    {
        // substr throws when its start lies beyond the end, so a line shorter than the field must
        // leave here.
        if (first >= text_.size()) return {};
        return text_.substr(first, last - first + 1);
    }
    // The field without blanks around it.
    std::string_view trimmed(size_t first, size_t last) const
    {
        std::string_view f = field(first, last);
        while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
        while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
        return f;
    }
    // A decimal number with blanks around it; -1 when the field holds anything else or nothing.
    int number(size_t first, size_t last) const
    {
        std::string_view f = trimmed(first, last);
        // A blank inside the digits also gives -1. The widest field read has 4 columns, so the sum
        // cannot overflow.
        if (f.empty()) return -1;
        int value = 0;
        for (char c : f) {
            if (c < '0' || c > '9') return -1;
            value = value * 10 + (c - '0');
        }
        return value;
    }
    // A race time; 0 when empty or not a valid time.
    int time(size_t first, size_t last) const
    {
        // char2time takes a terminated string, which a view into the line is not.
        std::string text(trimmed(first, last));
        int ms = 0;
        if (text.empty() || !TovoResultSet::char2time(text.c_str(), &ms) || ms < 0) return 0;
        return ms;
    }

private:
    std::string_view text_;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void copyView(char* out, size_t size, std::string_view text)
{
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    if (n) std::memcpy(out, text.data(), n);
    out[n] = 0;
}

} // namespace

void parseResultLine(ETResultRec* rec, const char* line)
{
    *rec = ETResultRec{};
    // 0 would be midnight, a valid clock time.
    rec->clockMinutes = -1;
    Columns c(line);
    // Column 14 alone keeps the three kinds apart: "(" in a lap line, the second "a" of "Afstand"
    // in a header, a blank in a result line.
    if (c.at(14) == '(' && c.at(18) == ')' && c.is(39, " --- ")) {
        rec->kind = ETLINE_LAP;
        rec->innerPassing = c.time(23, 31);
        rec->outerPassing = c.time(45, 53);
    } else if (c.is(0, "_____") && c.is(10, "Afstand") && c.at(27) == '#') {
        rec->kind = ETLINE_HEADER;
        std::string_view id = c.field(28, 43);
        while (!id.empty() && id.back() == ' ') id.remove_suffix(1);
        copyView(rec->competitionId, sizeof rec->competitionId, id);
    } else if (c.at(14) == ' ' && c.at(18) == ' ' && isDigit(c.at(17)) && (isDigit(c.at(16)) || c.at(16) == ' ') &&
               (isDigit(c.at(15)) || c.at(15) == ' ')) {
        rec->kind = ETLINE_RESULT;
        rec->pairNr = c.number(0, 3) < 0 ? 0 : c.number(0, 3);
        int hours = c.number(5, 6), minutes = c.number(8, 9);
        // 14 and 35 give 14 * 60 + 35 = 875; one bad part leaves -1.
        if (hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59) rec->clockMinutes = hours * 60 + minutes;
        rec->star = c.at(13) == '*';
        rec->startNumber = c.number(15, 17);
        std::string_view name = c.field(19, 43);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        copyView(rec->name, sizeof rec->name, name);
        copyView(rec->natRefNr, sizeof rec->natRefNr, c.trimmed(57, 63));
        rec->finalTime = c.time(65, 72);
        if (c.at(75) != ' ' && c.at(76) != ' ') copyView(rec->statusCode, sizeof rec->statusCode, c.field(75, 76));
    }
}

bool isPairWinner(const ETResultRec& rec) { return std::strcmp(rec.statusCode, "PW") == 0; }

// Starts from a valid time with profile 1 and lets the code change that; an unlisted code such as
// "PW" changes nothing. "DQ" with 38500 ms gives validity 3 and final time 0 but keeps profile 1,
// so the heat is still stored. No code and no time gives profile 0, which storePair passes over.
void applyResultStatus(const ETResultRec& rec, RitDataRec* heat, int manualMode)
{
    heat->crtFinalTime = rec.finalTime;
    heat->crtTimeProfile = 1;
    heat->crtTimeValid = 0;
    heat->crtTimeInfo = 0;
    heat->crtETMode = 0;
    std::string_view code = rec.statusCode;
    if (code == "FL") heat->crtTimeInfo = 1;
    else if (code == "RS") heat->crtTimeInfo = 2;
    else if (code == "NF") heat->crtTimeValid = 2;
    else if (code == "DQ") heat->crtTimeValid = 3;
    else if (code == "NS") heat->crtTimeValid = 4;
    else if (code == "OC") heat->crtTimeProfile = 2;
    else if (code == "MT") heat->crtETMode = static_cast<signed char>(manualMode);
    if (heat->crtTimeValid == 0 && heat->crtFinalTime == 0) heat->crtTimeProfile = 0;
    if (heat->crtTimeValid != 0) heat->crtFinalTime = 0;
}

std::string resultFileName(int metres, int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "L%05iM.D%02i", metres, number);
    return name;
}

bool readResultLine(FILE* file, std::string& line, bool* readFailed)
{
    line.clear();
    if (readFailed) *readFailed = false;
    // An int, so that the byte 0xFF is not taken for EOF.
    int c;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        // Set for an empty line too, so that a blank line does not look like the end of the file.
        any = true;
        if (c == '\n') break;
        // Bytes beyond the limit are still consumed, so the next call starts at the next line.
        if (line.size() < size_t(TOVO_ET_LINE_MAX)) line += static_cast<char>(c);
    }
    // The stream's error flag stays set, so a line cut off by an error is returned first and the
    // final call still reports the failure.
    if (c == EOF && readFailed && std::ferror(file)) *readFailed = true;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}
