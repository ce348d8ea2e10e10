/*
 * Builds SQL text from catalogue codes and values and runs it on a session. The text builders
 * append to fixed-size buffers of the caller; a piece that does not fit or names no column leaves
 * a marker there, and the executors refuse a statement that holds it outside a literal. An
 * executor assembles the statement, checks it against a size limit, sends it through the session's
 * command and turns an exception into log lines and err. True means failure in the public
 * functions and in commit and runNonQuery, but success in helpers such as fieldText, tableText,
 * condition and readRows.
 */
#include "db/SqlEngine.h"

#include "db/SqlStreamedSelect.h"
#include "db/TovoRecordControl.h"
#include "db/TovoHelpers.h"
#include "db/TovoKeyFilter.h"
#include "db/TovoLog.h"

#include <strings.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------
// Scanning SQL text. Quoted literals ("..." and '...' with backslash escapes, `...`
// identifiers) are skipped, so parentheses and words inside values never count.

bool isWordByte(unsigned char c)
{
    // Bytes from 0x80 up count as letters, so an accented Windows-1252 letter does not split a
    // name in two. The parameter is unsigned because a plain char may be negative there.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '$' || c >= 0x80;
}

// Index just behind the literal that opens at i (the end of the text when it never closes).
size_t skipQuoted(const std::string& s, size_t i)
{
    char q = s[i];
    // A doubled quote needs no case of its own: for 'it''s' the first call ends behind the second
    // quote, and the caller, which finds another quote there, skips the rest as a new literal.
    for (size_t j = i + 1; j < s.size(); ++j) {
        // Between backticks a backslash is an ordinary character, so it must not hide the closing
        // one. A backslash at the very end moves j past the text and the loop stops.
        if (s[j] == '\\' && q != '`') {
            ++j;
            continue;
        }
        if (s[j] == q) return j + 1;
    }
    return s.size();
}

bool isQuote(char c) { return c == '"' || c == '\'' || c == '`'; }

// The index of the ")" that closes the "(" at open; npos when there is none.
size_t matchingParen(const std::string& s, size_t open)
{
    // In (a=')') the parenthesis at index 4 lies inside a literal and is passed over, so the
    // answer for open = 0 is 6.
    int depth = 0;
    size_t i = open;
    while (i < s.size()) {
        char c = s[i];
        if (isQuote(c)) {
            i = skipQuoted(s, i);
            continue;
        }
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return i;
        ++i;
    }
    return std::string::npos;
}

// True when [from, to) holds, outside parentheses and literals, an operator that binds
// looser than AND (OR, XOR, ||): such a text must be grouped before it is AND-joined.
bool hasLooseOperator(const std::string& s, size_t from, size_t to)
{
    // Only depth 0 counts: "a=1 OR b=2" is loose, while "(a=1 OR b=2)" is not, because its OR is
    // already grouped.
    int depth = 0;
    size_t i = from;
    while (i < to) {
        unsigned char c = (unsigned char)s[i];
        if (isQuote((char)c)) {
            i = skipQuoted(s, i);
            continue;
        }
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        else if (depth == 0 && c == '|' && i + 1 < to && s[i + 1] == '|') return true;
        else if (depth == 0 && isWordByte(c) && (i == from || !isWordByte((unsigned char)s[i - 1]))) {
            // The word is read to its end before it is compared, so ORDER or a column name that
            // begins with "or" is not taken for the operator.
            size_t j = i;
            while (j < to && isWordByte((unsigned char)s[j])) ++j;
            std::string word = s.substr(i, j - i);
            if (strcasecmp(word.c_str(), "OR") == 0 || strcasecmp(word.c_str(), "XOR") == 0)
                return true;
            i = j;
            continue;
        }
        ++i;
    }
    return false;
}

bool enclosedWhole(const std::string& s)
{
    // The first parenthesis has to close at the very last character. "(a) AND (b)" begins and ends
    // with one, but its first closes at index 2, so it is not enclosed.
    return !s.empty() && s.front() == '(' && matchingParen(s, 0) == s.size() - 1;
}

// A condition as an operand of AND: grouped when it holds a looser operator at its top level.
std::string asAndOperand(const std::string& s)
{
    // "a=1 OR b=2" becomes "(a=1 OR b=2)"; without the grouping, a following AND would bind to b=2
    // alone. "a=1 AND b=2" stays as it is.
    if (!enclosedWhole(s) && hasLooseOperator(s, 0, s.size())) return "(" + s + ")";
    return s;
}

// ---------------------------------------------------------------------------------------
// Refused pieces. A builder whose piece does not fit leaves this marker; the byte 0x01 never
// stands outside a literal in a statement of the library, so every executor (and the server)
// refuses any statement built from the piece.

const char kRefusedMarker[] = "\x01TOO LONG\x01";

bool holdsRefusedMarker(const std::string& s)
{
    // Literals are skipped, so a stored value that happens to contain the byte 0x01 does not get
    // its statement refused.
    size_t i = 0;
    while (i < s.size()) {
        if (isQuote(s[i])) {
            i = skipQuoted(s, i);
            continue;
        }
        if (s[i] == '\x01') return true;
        ++i;
    }
    return false;
}

void writeMarker(char* dst, size_t cap)
{
    if (!dst || cap == 0) return;
    // The full marker takes 11 bytes with its zero. A buffer of 2 to 10 bytes gets the byte 0x01
    // alone, which is all that holdsRefusedMarker looks for, and a buffer of one byte has room for
    // the terminating zero only.
    if (cap >= sizeof(kRefusedMarker)) {
        std::memcpy(dst, kRefusedMarker, sizeof(kRefusedMarker));
    } else if (cap >= 2) {
        dst[0] = '\x01';
        dst[1] = 0;
    } else {
        dst[0] = 0;
    }
}

// The text of a statement as it may go into the log: a statement that touches the password
// column is logged with the contents of its literals left out.
std::string loggable(const std::string& sql)
{
    bool secret = false;
    size_t i = 0;
    while (i < sql.size()) {
        // Names in backticks are searched, since a column may be written that way; the contents of
        // values are not.
        if (isQuote(sql[i]) && sql[i] != '`') {
            i = skipQuoted(sql, i);
            continue;
        }
        // Compared at every position, so a table name and a dot in front of the column do not hide
        // it.
        if (strncasecmp(sql.c_str() + i, "usrPasswrd", 10) == 0) {
            secret = true;
            break;
        }
        ++i;
    }
    if (!secret) return sql;
    std::string out;
    i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        if (c == '"' || c == '\'') {
            // The replacement is the same for every literal, so the log does not show how long a
            // value was either. Backticked names stay readable.
            size_t end = skipQuoted(sql, i);
            out += c;
            out += "***";
            out += c;
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

void logTooLong(size_t length, size_t cap)
{
    logPrintf("SQL statement too long, refused: %zu characters, room for %zu", length,
              cap ? cap - 1 : 0);
}

// Puts text into dst (cap bytes with the terminating zero); a text that does not fit is
// refused: log line, marker in dst, err 5.
bool commit(char* dst, size_t cap, const std::string& text, int& err)
{
    if (!dst || cap == 0) {
        logTooLong(text.size(), cap);
        err = SQL_ERR_FAILED;
        return true;
    }
    // With cap 10 a text of 9 characters fits and one of 10 is refused. A text is never cut,
    // because a shortened condition could still be valid SQL with another meaning.
    if (text.size() + 1 > cap) {
        logTooLong(text.size(), cap);
        writeMarker(dst, cap);
        err = SQL_ERR_FAILED;
        return true;
    }
    // text is a string of its own, so it may have been built from the old contents of dst.
    std::memcpy(dst, text.data(), text.size());
    dst[text.size()] = 0;
    return false;
}

// For the builders that report a fault only by their result.
bool commit(char* dst, size_t cap, const std::string& text)
{
    int ignored = 0;
    return commit(dst, cap, text, ignored);
}

// The current text of a caller buffer (a buffer without a terminating zero inside its
// capacity counts as refused).
bool current(const char* dst, size_t cap, std::string& out)
{
    if (!dst || cap == 0) return false;
    // strnlen never looks beyond cap, so a buffer that was not initialised is noticed without
    // reading past its end.
    size_t n = strnlen(dst, cap);
    if (n == cap) {
        out = kRefusedMarker;
        return false;
    }
    out.assign(dst, n);
    return true;
}

// A buffer that holds no text of its own (null, no room, or no terminating zero inside its
// capacity): refused like a piece that did not fit.
[[nodiscard]] bool refusedBuffer(char* dst, size_t cap, int& err)
{
    // Always gives true, so that a builder can return the call directly. dst may be null here,
    // which both the length and writeMarker allow for.
    logTooLong(dst ? strnlen(dst, cap) : 0, cap);
    writeMarker(dst, cap);
    err = SQL_ERR_FAILED;
    return true;
}

[[nodiscard]] bool refusedBuffer(char* dst, size_t cap)
{
    int ignored = 0;
    return refusedBuffer(dst, cap, ignored);
}

// A null pointer reads as empty text, because a std::string must not be made from null. The
// statement builders rely on it for optional parts.
std::string text(const char* s) { return s ? std::string(s) : std::string(); }
bool given(const char* s) { return s && *s; }

// ---------------------------------------------------------------------------------------
// Pieces as std::string.

// The column text of a field code; false (and a log line) for a code that names no column.
bool fieldText(int fieldCode, std::string& out)
{
    char buffer[SQL_FIELD_NAME_SIZE];
    // sqlFieldName empties the buffer before anything else and leaves it empty for an unknown
    // code; that is what the test below looks at.
    sqlFieldName(buffer, fieldCode);
    out = buffer;
    return !out.empty();
}

void appendQuoted(std::string& out, const char* value)
{
    out += '"';
    if (value) {
        for (const char* p = value; *p; ++p) {
            if (*p == '\\' || *p == '"') out += '\\';
            out += *p;
        }
    }
    out += '"';
}

[[nodiscard]] const char* operatorText(char op, int& err)
{
    static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
    // An operator outside 0 to 5 is replaced by "=" and the condition is still built. The builder
    // can then report success while err holds SQL_ERR_OPERATOR, so err has to be looked at as well
    // as the result.
    if (op < 0 || op > 5) {
        logPrintf("Illegal SQL condition, substituting =");
        err = SQL_ERR_OPERATOR;
        return "=";
    }
    return ops[(int)op];
}

// A value of an IN list: a whole 64-bit integer goes in as that number, anything else as a
// quoted literal.
void appendInValue(std::string& out, const char* value, size_t maxLen)
{
    // maxLen bounds the read, so a value that fills its array without a terminating zero is still
    // taken correctly.
    std::string v(value, strnlen(value, maxLen));
    const char* s = v.c_str();
    const char* digits = (*s == '-' || *s == '+') ? s + 1 : s;
    // An empty text or a lone sign has no digits and is quoted. "+007" goes in as 7, "12a" as a
    // quoted literal.
    bool numeric = *digits != 0;
    for (const char* p = digits; *p; ++p)
        if (*p < '0' || *p > '9') numeric = false;
    if (numeric) {
        // strtoll sets errno only on a failure and never clears it. A number of 20 digits sets
        // ERANGE and falls through to the quoted form, so it does not go in as the clipped value.
        errno = 0;
        char* end = nullptr;
        long long n = std::strtoll(s, &end, 10);
        if (errno == 0 && end && *end == 0) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%lld", n);
            out += buffer;
            return;
        }
    }
    appendQuoted(out, v.c_str());
}

bool tableText(int tableIdOrCode, std::string& out)
{
    // leftJoin and sqlInSelect pass a field code here and use the name that comes back as the
    // table of that field.
    const char* name = tableName(tableIdOrCode);
    if (!name) {
        logPrintf("Illegal SQL table id %i", tableIdOrCode);
        out.clear();
        return false;
    }
    out = name;
    return true;
}

// "a AND b" as one parenthesised conjunction (see sqlAndCondition).
std::string andJoin(const std::string& old, const std::string& condition)
{
    if (condition.empty()) return old;
    // The first condition goes in as it is, without parentheses; the grouping starts with the
    // second one.
    if (old.empty()) return condition;
    std::string c = asAndOperand(condition);
    // An enclosed conjunction is extended inside its parentheses, which keeps the nesting flat:
    // "(a=1 AND b=2)" and "c=3" give "(a=1 AND b=2 AND c=3)". "(a=1 OR b=2)" must not be opened
    // like this, since c=3 would then belong to b=2 only; it becomes "((a=1 OR b=2) AND c=3)"
    // through the last line.
    if (enclosedWhole(old) && !hasLooseOperator(old, 1, old.size() - 1))
        return old.substr(0, old.size() - 1) + " AND " + c + ")";
    return "(" + asAndOperand(old) + " AND " + c + ")";
}

[[nodiscard]] bool condition(std::string& out, int fieldCode, char op, const char* value, int& err)
{
    std::string column;
    // For an unknown field err stays as it was; the false result is the only sign, and the callers
    // turn it into a marker.
    if (!fieldText(fieldCode, column)) return false;
    out = column;
    out += operatorText(op, err);
    appendQuoted(out, value);
    return true;
}

[[nodiscard]] bool fieldCompare(std::string& out, int fieldCode, char op, int fieldCode2, int& err)
{
    std::string a, b;
    if (!fieldText(fieldCode, a) || !fieldText(fieldCode2, b)) return false;
    out = a + operatorText(op, err) + b;
    return true;
}

bool leftJoin(std::string& from, int leftCode, int rightCode, int leftCode2, int rightCode2)
{
    std::string right, l, r;
    // The table to join is the one the right field belongs to. from is changed only in the last
    // step, so a failure leaves it as it was.
    if (!tableText(rightCode, right) || !fieldText(leftCode, l) || !fieldText(rightCode, r))
        return false;
    std::string on;
    // A leftCode2 of 0 means that there is no second pair of columns, so the field with code 0
    // cannot be given as the second left column.
    if (leftCode2 != 0) {
        std::string l2, r2;
        if (!fieldText(leftCode2, l2) || !fieldText(rightCode2, r2)) return false;
        on = "(" + l + " = " + r + " AND " + l2 + " = " + r2 + ")";
    } else {
        on = l + " = " + r;
    }
    // Each join encloses everything before it. Starting from A, two calls give "((A LEFT JOIN B ON
    // ...) LEFT JOIN C ON ...)", so the joins are evaluated in the order of the calls.
    from = "(" + from + " LEFT JOIN " + right + " ON " + on + ")";
    return true;
}

std::string selectText(const char* columns, const char* tables, const char* where,
                       const char* groupBy, const char* having, const char* orderBy)
{
    std::string sql = "SELECT " + text(columns) + " FROM " + text(tables);
    if (given(where)) sql += " WHERE " + text(where);
    if (given(groupBy)) {
        sql += " GROUP BY " + text(groupBy);
        // HAVING is added only together with GROUP BY; given alone it is left out.
        if (given(having)) sql += " HAVING " + text(having);
    }
    if (given(orderBy)) sql += " ORDER BY " + text(orderBy);
    return sql;
}

std::string updateText(const char* tables, const char* assignments, const char* where)
{
    std::string sql = "UPDATE " + text(tables) + " SET " + text(assignments);
    // Without a condition the UPDATE covers every row of the tables. A caller whose condition
    // could not be built has to pass the marker and not an empty text.
    if (given(where)) sql += " WHERE " + text(where);
    return sql;
}

std::string insertText(const char* table, const char* columns, const char* values)
{
    return "INSERT INTO " + text(table) + " (" + text(columns) + ") VALUES (" + text(values) + ")";
}

std::string deleteText(const char* table, const char* usingTables, const char* where)
{
    // With usingTables the text is "DELETE t FROM t,u WHERE ...", which removes rows of t alone
    // and only reads u. Without it the plain form is used.
    std::string sql = given(usingTables) ? "DELETE " + text(table) + " FROM " + text(usingTables)
                                         : "DELETE FROM " + text(table);
    if (given(where)) sql += " WHERE " + text(where);
    return sql;
}

std::string replaceText(const char* fromTables, const char* intoTable, const char* columns,
                        const char* where)
{
    std::string sql = "REPLACE INTO " + text(intoTable) + " SELECT " + text(columns) + " FROM " +
                      text(fromTables);
    if (given(where)) sql += " WHERE " + text(where);
    return sql;
}

// ---------------------------------------------------------------------------------------
// Running statements.

// Logs the failure line of the statement's kind and the statement; err 5.
void refuse(const char* failLine, int number, const char* message, const std::string& sql,
            int& err, char* errorText = nullptr, size_t errorTextSize = 0)
{
    char line[TOVO_LOG_LINE];
    // failLine is the printf format itself and has to take an int and then a string. The finished
    // line is logged through "%s", because a server message may hold percent signs of its own.
    std::snprintf(line, sizeof line, failLine, number, message);
    logPrintf("%s", line);
    logPrintf("%s", loggable(sql).c_str());
    // The caller gets the same line as the log, without the statement.
    if (errorText && errorTextSize) copyField(errorText, line, (int)errorTextSize);
    err = SQL_ERR_FAILED;
}

// Checks a finished statement before it is sent: a session to run it on, within its
// capacity, and no refused piece in it.
[[nodiscard]] bool refusedBeforeRun(TovoClientSession* session, const std::string& sql, size_t cap,
                      const char* failLine, int& err, char* errorText = nullptr,
                      size_t errorTextSize = 0)
{
    // Comes first, because the executors use session->command() without a check of their own once
    // this function has let a statement through.
    if (!session || !session->command()) {
        refuse(failLine, 0, "no open session", sql, err, errorText, errorTextSize);
        return true;
    }
    // The capacities count a terminating zero although sql is a std::string, so that a limit means
    // the same here as for a caller's buffer. A caller that passes sql.size() + 1 switches this
    // check off and leaves the limit to the server.
    if (sql.size() + 1 > cap) {
        char message[80];
        std::snprintf(message, sizeof message, "statement too long (%zu characters, room for %zu)",
                      sql.size(), cap - 1);
        refuse(failLine, 0, message, sql, err, errorText, errorTextSize);
        return true;
    }
    if (holdsRefusedMarker(sql)) {
        refuse(failLine, 0, "statement built from a piece that did not fit", sql, err, errorText,
               errorTextSize);
        return true;
    }
    return false;
}

// Runs a statement without rows; true on failure.
[[nodiscard]] bool runNonQuery(TovoClientSession* session, int& err, const std::string& sql, size_t cap,
                 const char* failLine, int* affected = nullptr, char* errorText = nullptr,
                 size_t errorTextSize = 0)
{
    err = 0;
    // Cleared before the checks, so a refused statement never leaves an old count with the caller.
    if (affected) *affected = 0;
    if (refusedBeforeRun(session, sql, cap, failLine, err, errorText, errorTextSize)) return true;
    // MySQLException derives from TovoException and has to be caught first. In the other order the
    // base handler would take it and the server's error number would be lost.
    try {
        int n = session->command()->executeNonQuery(sql.c_str());
        if (affected) *affected = n;
        return false;
    } catch (const MySQLException& e) {
        refuse(failLine, e.errorNumber(), e.message(), sql, err, errorText, errorTextSize);
    } catch (const TovoException& e) {
        refuse(failLine, 0, e.message(), sql, err, errorText, errorTextSize);
    }
    return true;
}

// Runs a statement with rows (stored whole, or streamed); null on failure (logged, err 5).
[[nodiscard]] MySQLDataReader* runReader(TovoClientSession* session, int& err, const std::string& sql,
                           size_t cap, const char* failLine, bool streamed = false)
{
    err = 0;
    if (refusedBeforeRun(session, sql, cap, failLine, err)) return nullptr;
    try {
        // The reader belongs to the caller. While a streamed one is open, nothing else may run on
        // this session's connection.
        MySQLCommand* command = session->command();
        return streamed ? command->executeStreamedReader(sql.c_str())
                        : command->executeReader(sql.c_str());
    } catch (const MySQLException& e) {
        refuse(failLine, e.errorNumber(), e.message(), sql, err);
    } catch (const TovoException& e) {
        refuse(failLine, 0, e.message(), sql, err);
    }
    return nullptr;
}

// Formats for refuse, which passes the error number and then the message. A changed line must keep
// %i and %s in this order.
const char kSelectFailed[] = "SQL Select failed: %i - %s";
const char kUpdateFailed[] = "SQL Update failed: %i - %s";
const char kInsertFailed[] = "SQL Insert failed: %i - %s";
const char kDeleteFailed[] = "SQL Delete failed: %i - %s";
const char kReplaceFailed[] = "SQL REPLACE failed: %i - %s";
const char kLoadFailed[] = "SQL Load Data failed: %i - %s";
const char kDropFailed[] = "SQL DROP TABLE failed: %i - %s";
const char kCreateFailed[] = "SQL CREATE TABLE failed: %i - %s";

[[nodiscard]] TovoBaseResultSet* selectSet(TovoClientSession* session, int& err, const std::string& sql,
                             int resultTableId, size_t cap = SQL_SELECT_SIZE)
{
    // Called once for each select and before the statement is checked, so it also happens for a
    // statement that is then refused.
    const bool streamed = SqlStreamedSelect::takeRequest();
    MySQLDataReader* reader = runReader(session, err, sql, cap, kSelectFailed, streamed);
    // The result is never null. A failure gives a set without a reader, so callers can delete it
    // in any case and have to ask err whether the select worked.
    if (!reader) return new TovoBaseResultSet();
    // Making the set can still throw after the statement succeeded, for example when a streamed
    // answer breaks off. That is reported like a refused SELECT.
    try {
        return new TovoBaseResultSet(reader, resultTableId, streamed);
    } catch (const MySQLException& e) {
        refuse(kSelectFailed, e.errorNumber(), e.message(), sql, err);
    } catch (const TovoException& e) {
        refuse(kSelectFailed, 0, e.message(), sql, err);
    }
    return new TovoBaseResultSet();
}

// The table of tableId followed by "," and each extra table; false for an unknown id.
bool tableListText(int tableId, const int* extraTableIds, std::string& out, bool& extra)
{
    extra = false;
    if (!tableText(tableId, out)) return false;
    if (extraTableIds) {
        // The list ends at the first negative id. Table t with the extra tables u and v gives
        // "t,u,v" and sets extra; a null or empty list gives "t" alone.
        for (const int* p = extraTableIds; *p >= 0; ++p) {
            std::string name;
            if (!tableText(*p, name)) return false;
            out += "," + name;
            extra = true;
        }
    }
    return true;
}

// A column list of a data file ("a,b,c") checked against the catalogue and written back in
// the catalogue's spelling; false when any name is no stored column of the table.
bool checkedColumnList(int tableId, const char* columns, std::string& out, std::string& bad)
{
    out.clear();
    std::string list(columns);
    size_t start = 0;
    // The comparison includes the end of the text, so the empty name behind a trailing comma is
    // looked up like any other and not passed over.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::string name = list.substr(start, comma - start);
        // The list " `a` , b" gives the names a and b: blanks go first, then one pair of
        // backticks. A name of blanks only becomes empty.
        size_t a = name.find_first_not_of(" \t\r\n");
        size_t b = name.find_last_not_of(" \t\r\n");
        name = a == std::string::npos ? std::string() : name.substr(a, b - a + 1);
        if (name.size() >= 2 && name.front() == '`' && name.back() == '`')
            name = name.substr(1, name.size() - 2);
        // The name is looked up and then written back from the catalogue, so no text of the data
        // file itself reaches the statement.
        int code = fieldCodeOf(tableId, name.c_str());
        // A computed column has a code but no stored value to load into, so it is refused like an
        // unknown one.
        if (code < 0 || isComputedColumn(code)) {
            bad = name;
            return false;
        }
        if (!out.empty()) out += ',';
        out += columnName(code);
        // For the last name comma equals the length of the list, so start ends up one beyond it
        // and the loop stops.
        start = comma + 1;
    }
    return true;
}

} // namespace

// =========================================================================================
// Text builders.

char* sqlFieldName(char* buffer, int fieldCode)
{
    // The buffer must have SQL_FIELD_NAME_SIZE bytes, as the snprintf calls below rely on. It is
    // emptied first, which is how callers recognise an illegal code.
    buffer[0] = 0;
    if (fieldCode == SQL_COUNT_ALL) {
        std::snprintf(buffer, SQL_FIELD_NAME_SIZE, "COUNT(*)");
        return buffer;
    }
    // The flag part of the code chooses the wrapping and the rest names the column: SQL_FLAG_MAX
    // gives MAX(name), SQL_FLAG_DESC gives "name DESC" for an ORDER BY. A negative code is never
    // masked; apart from SQL_COUNT_ALL, tested above, it is illegal.
    int flag = fieldCode >= 0 ? (fieldCode & SQL_FLAG_MASK) : 0;
    const char* name = fieldCode >= 0 ? columnName(fieldCode & ~SQL_FLAG_MASK) : nullptr;
    if (!name) {
        logPrintf("Illegal SQL field code %i", fieldCode);
        return buffer;
    }
    switch (flag) {
    case SQL_FLAG_MIN: std::snprintf(buffer, SQL_FIELD_NAME_SIZE, "MIN(%s)", name); break;
    case SQL_FLAG_MAX: std::snprintf(buffer, SQL_FIELD_NAME_SIZE, "MAX(%s)", name); break;
    case SQL_FLAG_SUM: std::snprintf(buffer, SQL_FIELD_NAME_SIZE, "SUM(%s)", name); break;
    case SQL_FLAG_DESC: std::snprintf(buffer, SQL_FIELD_NAME_SIZE, "%s DESC", name); break;
    default: std::snprintf(buffer, SQL_FIELD_NAME_SIZE, "%s", name); break;
    }
    return buffer;
}

bool sqlSetFieldList(char* dst, size_t dstSize, const int* codes)
{
    // Emptying the buffer also makes an uninitialised one valid, which sqlAddFieldList would
    // otherwise refuse for its missing terminating zero.
    if (dst && dstSize) dst[0] = 0;
    return sqlAddFieldList(dst, dstSize, codes);
}

bool sqlAddFieldList(char* dst, size_t dstSize, const int* codes)
{
    std::string out;
    if (!current(dst, dstSize, out)) return refusedBuffer(dst, dstSize);
    // The codes end at the first negative one, and a null list adds nothing.
    for (const int* p = codes; p && *p >= 0; ++p) {
        std::string field;
        if (!fieldText(*p, field)) {
            // The marker replaces the whole buffer and not only the new piece, so the columns
            // gathered so far cannot be used by mistake.
            writeMarker(dst, dstSize);
            return true;
        }
        if (!out.empty()) out += ',';
        out += field;
    }
    return commit(dst, dstSize, out);
}

bool sqlAddTableList(char* dst, size_t dstSize, const int* codes)
{
    std::string out;
    if (!current(dst, dstSize, out)) return refusedBuffer(dst, dstSize);
    for (const int* p = codes; p && *p >= 0; ++p) {
        std::string name;
        if (!tableText(*p, name)) {
            writeMarker(dst, dstSize);
            return true;
        }
        // A comma goes before every name, also the first one added, so dst must already hold a
        // table: "a" with the codes of b and c becomes "a,b,c". The field list differs and leaves
        // out the comma when it is empty.
        out += "," + name;
    }
    return commit(dst, dstSize, out);
}

bool sqlAddQuotedValue(char* dst, size_t dstSize, const char* value)
{
    std::string out;
    if (!current(dst, dstSize, out)) return refusedBuffer(dst, dstSize);
    appendQuoted(out, value);
    return commit(dst, dstSize, out);
}

void sqlAppendQuotedValue(std::string& out, const char* value) { appendQuoted(out, value); }

bool sqlAddAssignment(char* dst, size_t dstSize, int fieldCode, const char* value)
{
    std::string out, column;
    if (!current(dst, dstSize, out)) return refusedBuffer(dst, dstSize);
    if (!fieldText(fieldCode, column)) {
        writeMarker(dst, dstSize);
        return true;
    }
    // Two calls build a SET list such as x="1",y="2". Numbers are quoted too; the server converts
    // them to the type of the column.
    if (!out.empty()) out += ',';
    out += column + "=";
    appendQuoted(out, value);
    return commit(dst, dstSize, out);
}

std::string sqlQuotedFieldList(const std::vector<int>& codes)
{
    std::string list;
    for (int code : codes) {
        const char* name = columnName(code);
        // The bare marker is returned in place of the list. It stands outside any literal, so the
        // executors refuse the statement it is put into.
        if (!name) return kRefusedMarker;
        list += (list.empty() ? "" : ",") + sqlQuotedIdentifier(name);
    }
    return list;
}

std::string sqlQuotedIdentifier(const char* name)
{
    // A backtick inside the name is doubled, so a`b is written as `a``b` and cannot end the
    // identifier early.
    std::string out = "`";
    for (const char* p = name ? name : ""; *p; ++p) {
        if (*p == '`') out += '`';
        out += *p;
    }
    return out + '`';
}

bool sqlAddIncrement(char* dst, size_t dstSize, int fieldCode, int amount)
{
    std::string out, column;
    if (!current(dst, dstSize, out)) return refusedBuffer(dst, dstSize);
    if (!fieldText(fieldCode, column)) {
        writeMarker(dst, dstSize);
        return true;
    }
    if (!out.empty()) out += ',';
    // A negative amount gives "x=x+-1", which the server reads as a subtraction. The column is
    // read and written in one statement, so two sessions cannot overwrite each other's step.
    out += column + "=" + column + "+" + std::to_string(amount);
    return commit(dst, dstSize, out);
}

bool sqlAddCheckedIncrement(char* dst, size_t dstSize, int fieldCode, int amount, long long ceiling)
{
    std::string out, column;
    if (!current(dst, dstSize, out)) return refusedBuffer(dst, dstSize);
    // A negative amount is refused together with an unknown field, because the ceiling only bounds
    // growth. With amount 5 and ceiling 100 the text is x=x+IF(x>95,9223372036854775807,5): 95
    // becomes 100, while 96 makes the sum overflow and the statement fail.
    if (!fieldText(fieldCode, column) || amount < 0) {
        writeMarker(dst, dstSize);
        return true;
    }
    if (!out.empty()) out += ',';
    // Beyond the ceiling the added number is the largest the server counts: the sum overflows.
    out += column + "=" + column + "+IF(" + column + ">" + std::to_string(ceiling - amount) + "," +
           std::to_string(std::numeric_limits<long long>::max()) + "," + std::to_string(amount) + ")";
    return commit(dst, dstSize, out);
}

[[nodiscard]] bool sqlAddInsertValue(char* columns, size_t columnsSize, char* values, size_t valuesSize,
                       int fieldCode, const char* value, int& err)
{
    std::string cols, vals, column;
    // Both buffers are examined before either is judged, so that a fault in one marks the two of
    // them.
    bool okCols = current(columns, columnsSize, cols);
    bool okVals = current(values, valuesSize, vals);
    if (!okCols || !okVals) {
        writeMarker(columns, columnsSize);
        writeMarker(values, valuesSize);
        err = SQL_ERR_FAILED;
        return true;
    }
    // One list has entries and the other has none, so their positions no longer match. Both start
    // again from empty with err set, and this value is still added, so the function can return
    // false while err is not 0.
    if (cols.empty() != vals.empty()) {
        logPrintf("Illegal SQL construction, substituting blank strings");
        err = SQL_ERR_INSERT_LISTS;
        cols.clear();
        vals.clear();
    }
    if (!fieldText(fieldCode, column)) {
        writeMarker(columns, columnsSize);
        writeMarker(values, valuesSize);
        return true;
    }
    if (!cols.empty()) cols += ',';
    cols += column;
    if (!vals.empty()) vals += ',';
    appendQuoted(vals, value);
    // Both lists change together or not at all, so they never fall out of step.
    if (cols.size() + 1 > columnsSize || vals.size() + 1 > valuesSize) {
        // Reports the list that did not fit, the columns first when both are too long.
        logTooLong(cols.size() + 1 > columnsSize ? cols.size() : vals.size(),
                   cols.size() + 1 > columnsSize ? columnsSize : valuesSize);
        writeMarker(columns, columnsSize);
        writeMarker(values, valuesSize);
        err = SQL_ERR_FAILED;
        return true;
    }
    // The results can be ignored, since both lengths were checked just above.
    commit(columns, columnsSize, cols);
    commit(values, valuesSize, vals);
    return false;
}

bool sqlBuildSelect(char* sql, size_t sqlSize, const char* columns, const char* tables,
                    const char* where, const char* groupBy, const char* having,
                    const char* orderBy)
{
    return commit(sql, sqlSize, selectText(columns, tables, where, groupBy, having, orderBy));
}

bool sqlBuildUpdate(char* sql, size_t sqlSize, const char* tables, const char* assignments,
                    const char* where)
{
    return commit(sql, sqlSize, updateText(tables, assignments, where));
}

bool sqlBuildInsert(char* sql, size_t sqlSize, const char* table, const char* columns,
                    const char* values)
{
    return commit(sql, sqlSize, insertText(table, columns, values));
}

bool sqlBuildDelete(char* sql, size_t sqlSize, const char* table, const char* usingTables,
                    const char* where)
{
    return commit(sql, sqlSize, deleteText(table, usingTables, where));
}

// =========================================================================================
// Condition builders.

[[nodiscard]] bool sqlAddCondition(char* dst, size_t dstSize, int fieldCode, char op, const char* value,
                     int& err)
{
    // The piece is appended without AND or OR, so the caller has to write the connective between
    // two conditions. sqlAddAndCondition is the form that joins by itself.
    std::string out, piece;
    if (!current(dst, dstSize, out)) return refusedBuffer(dst, dstSize, err);
    if (!condition(piece, fieldCode, op, value, err)) {
        writeMarker(dst, dstSize);
        return true;
    }
    return commit(dst, dstSize, out + piece, err);
}

[[nodiscard]] bool sqlAddFieldCompare(char* dst, size_t dstSize, int fieldCode, char op, int fieldCode2,
                        int& err)
{
    std::string out, piece;
    if (!current(dst, dstSize, out)) return refusedBuffer(dst, dstSize, err);
    if (!fieldCompare(piece, fieldCode, op, fieldCode2, err)) {
        writeMarker(dst, dstSize);
        return true;
    }
    return commit(dst, dstSize, out + piece, err);
}

[[nodiscard]] bool sqlAndCondition(char* dst, size_t dstSize, const char* condition, int& err)
{
    std::string out;
    if (!current(dst, dstSize, out)) return refusedBuffer(dst, dstSize, err);
    // An empty condition leaves dst untouched and is no failure, so optional filters can be passed
    // through unchecked.
    if (!given(condition)) return false;
    // A marker from an earlier failed step survives the joining, as in "(marker AND c=3)", so the
    // statement stays refused even when later steps succeed.
    return commit(dst, dstSize, andJoin(out, condition), err);
}

[[nodiscard]] bool sqlAddAndCondition(char* dst, size_t dstSize, int fieldCode, char op, const char* value,
                        int& err)
{
    std::string piece;
    // The new piece is built on its own first, so that sqlAndCondition can decide how the old text
    // has to be grouped.
    if (!condition(piece, fieldCode, op, value, err)) {
        writeMarker(dst, dstSize);
        return true;
    }
    return sqlAndCondition(dst, dstSize, piece.c_str(), err);
}

[[nodiscard]] bool sqlAddAndFieldCompare(char* dst, size_t dstSize, int fieldCode, char op, int fieldCode2,
                           int& err)
{
    std::string piece;
    if (!fieldCompare(piece, fieldCode, op, fieldCode2, err)) {
        writeMarker(dst, dstSize);
        return true;
    }
    return sqlAndCondition(dst, dstSize, piece.c_str(), err);
}

namespace {
bool inListText(std::string& out, int fieldCode, const char* const* values, const size_t* limits,
                int count)
{
    std::string column;
    if (!fieldText(fieldCode, column)) return false;
    out = column + " in (";
    // "in ()" is not valid SQL. "in (NULL)" is, and it matches no row, which is what an empty list
    // should mean.
    if (count <= 0) out += "NULL";
    for (int i = 0; i < count; ++i) {
        if (i) out += ',';
        appendInValue(out, values[i], limits[i]);
    }
    out += ')';
    return true;
}

bool inListFromArray(std::string& out, int fieldCode, const char values[][SQL_IN_VALUE_SIZE],
                     int count)
{
    // The width of a row serves as the limit for each value, so a row filled to its last byte is
    // not read into the next one.
    std::vector<const char*> v;
    std::vector<size_t> limits;
    for (int i = 0; i < count; ++i) {
        v.push_back(values[i]);
        limits.push_back(SQL_IN_VALUE_SIZE);
    }
    return inListText(out, fieldCode, v.data(), limits.data(), count);
}
} // namespace

[[nodiscard]] bool sqlAddInList(char* dst, size_t dstSize, int fieldCode, const char values[][SQL_IN_VALUE_SIZE],
                  int count, int& err)
{
    std::string out, piece;
    if (!current(dst, dstSize, out)) return refusedBuffer(dst, dstSize, err);
    if (!inListFromArray(piece, fieldCode, values, count)) {
        writeMarker(dst, dstSize);
        return true;
    }
    return commit(dst, dstSize, out + piece, err);
}

[[nodiscard]] bool sqlAddAndInList(char* dst, size_t dstSize, int fieldCode,
                     const char values[][SQL_IN_VALUE_SIZE], int count, int& err)
{
    std::string out, piece;
    if (!current(dst, dstSize, out)) return refusedBuffer(dst, dstSize, err);
    if (!inListFromArray(piece, fieldCode, values, count)) {
        writeMarker(dst, dstSize);
        return true;
    }
    // This form puts parentheses around the first piece as well and does not flatten as andJoin
    // does: "a=1" becomes "(a=1 AND f in (1,2))", and a second list encloses that once more.
    std::string joined = out.empty() ? "(" + piece + ")" : "(" + asAndOperand(out) + " AND " + piece + ")";
    return commit(dst, dstSize, joined, err);
}

[[nodiscard]] bool sqlAddAndInValues(char* dst, size_t dstSize, int fieldCode, const char* values, int count,
                       int& err)
{
    // values holds count texts one behind the other, each with its terminating zero. The bytes
    // 12\0AB\0 with count 2 give the list (12,"AB"); a count larger than the number of texts would
    // read past them.
    std::vector<const char*> v;
    std::vector<size_t> limits;
    const char* p = values;
    for (int i = 0; i < count && p; ++i) {
        v.push_back(p);
        limits.push_back(std::strlen(p) + 1);
        p += std::strlen(p) + 1;
    }
    std::string piece;
    if (!inListText(piece, fieldCode, v.data(), limits.data(), (int)v.size())) {
        writeMarker(dst, dstSize);
        return true;
    }
    return sqlAndCondition(dst, dstSize, piece.c_str(), err);
}

namespace {

// The key filter's listed form of count ids; false for a field code that names no column.
bool idListText(std::string& out, int fieldCode, const long long* ids, int count)
{
    // A null pointer or a count of zero or less is passed on as an empty list of ids.
    out = TovoKeyFilter::listed(fieldCode, ids && count > 0 ? std::vector<long long>(ids, ids + count)
                                                            : std::vector<long long>());
    // The filter reports a fault inside its text, so the marker is looked for there.
    return !holdsRefusedMarker(out);
}

} // namespace

bool sqlAddInIdList(char* dst, size_t dstSize, int fieldCode, const long long* ids, int count)
{
    std::string out, piece;
    if (!current(dst, dstSize, out)) return refusedBuffer(dst, dstSize);
    if (!idListText(piece, fieldCode, ids, count)) {
        writeMarker(dst, dstSize);
        return true;
    }
    return commit(dst, dstSize, out + piece);
}

bool sqlAddAndInIdList(char* dst, size_t dstSize, int fieldCode, const long long* ids, int count)
{
    std::string piece;
    if (!idListText(piece, fieldCode, ids, count)) {
        writeMarker(dst, dstSize);
        return true;
    }
    int ignored = 0;   // this builder reports a fault by its result alone
    return sqlAndCondition(dst, dstSize, piece.c_str(), ignored);
}

std::string sqlInSelect(const std::vector<int>& columns, const std::vector<int>& selected, const char* where)
{
    auto list = [](const std::vector<int>& codes, std::string& out) {
        out.clear();
        for (int code : codes) {
            std::string name;
            if (!fieldText(code, name)) return false;
            out += (out.empty() ? "" : ", ") + name;
        }
        // An empty list of columns is refused, because neither side of IN can be empty.
        return !out.empty();
    };
    std::string left, right, table;
    // The order of the tests matters: list has refused an empty vector before selected.front() is
    // reached. The table comes from the first selected field alone, so all of the selected fields
    // must belong to it.
    if (!list(columns, left) || !list(selected, right) || !tableText(selected.front(), table)) return kRefusedMarker;
    // One column gives "a IN (SELECT b FROM t)"; two need a row on the left: "(a, c) IN (SELECT b,
    // d FROM t)".
    if (columns.size() > 1) left = "(" + left + ")";
    std::string out = left + " IN (SELECT " + right + " FROM " + table;
    if (given(where)) out += " WHERE " + text(where);
    return out + ")";
}

const char* sqlRefusedPiece() { return kRefusedMarker; }

namespace {

// The chunks of count keys, key(out, i) writing key i.
[[nodiscard]] bool forChunks(TovoClientSession* session, SqlKeyRoom room, int fieldCode, size_t count, int& err,
                             const std::function<void(std::string& out, size_t i)>& key, const SqlKeyRun& run)
{
    err = 0;
    std::string head;
    // An unknown field is found before the first run, so no chunk has taken effect when it fails.
    if (!fieldText(fieldCode, head)) {
        err = SQL_ERR_FAILED;
        return count > 0;
    }
    head += " in (";
    const size_t limit = sqlKeyListRoom(session, room);
    std::string where, one;
    // The sum in the loop counts the text so far, a comma, the key and the closing parenthesis.
    // With the head "id in (" of 7 characters and keys of 6 digits, two keys need 7+6+1+6+1 = 21:
    // a limit of 21 keeps them together, while 20 sends them as two chunks.
    for (size_t i = 0; i < count; ++i) {
        one.clear();
        key(one, i);
        // A chunk holds one key at least, however long.
        if (!where.empty() && where.size() + 1 + one.size() + 1 > limit) {
            where += ')';
            // The first failing chunk ends the work; the chunks before it have already run and are
            // not taken back here. A run that fails without a code gets SQL_ERR_FAILED, so that
            // err is never 0 after a failure.
            if (run(where.c_str(), err)) {
                if (err == 0) err = SQL_ERR_FAILED;
                return true;
            }
            where.clear();
        }
        where += where.empty() ? head : ",";
        where += one;
    }
    // Without any key run is not called at all, and that counts as success. Otherwise the last
    // chunk, which the loop left open, is closed and run here.
    if (where.empty()) return false;
    where += ')';
    if (run(where.c_str(), err)) {
        if (err == 0) err = SQL_ERR_FAILED;
        return true;
    }
    return false;
}

} // namespace

// A SELECT keeps 1,024 characters for its columns and joins, an UPDATE 2,000 for its tables and
// assignments.
size_t sqlKeyListRoom(TovoClientSession* session, SqlKeyRoom room)
{
    switch (room) {
    case SqlKeyRoom::Select: return SQL_SELECT_SIZE - 1024;
    case SqlKeyRoom::Update: return SQL_UPDATE_SIZE - 2000;
    case SqlKeyRoom::Large: break;
    }
    // May ask the server for its limit the first time; the session then remembers the answer.
    size_t most = sqlMaxStatementSize(session);
    // Leaves SQL_SELECT_SIZE characters for the rest of the statement. Comparing with twice that
    // size keeps the subtraction from wrapping around and the result above the fallback.
    return most > 2 * size_t(SQL_SELECT_SIZE) ? most - SQL_SELECT_SIZE : SQL_SELECT_SIZE;
}

bool sqlForKeyChunks(TovoClientSession* session, SqlKeyRoom room, int fieldCode, const std::vector<long long>& ids,
                     int& err, const SqlKeyRun& run)
{
    // run is called before this function returns, so the references to the ids held by the key
    // writer stay valid.
    return forChunks(session, room, fieldCode, ids.size(), err,
                     [&](std::string& out, size_t i) { out += std::to_string(ids[i]); }, run);
}

bool sqlForKeyChunks(TovoClientSession* session, SqlKeyRoom room, int fieldCode, const std::vector<std::string>& keys,
                     int& err, const SqlKeyRun& run)
{
    // String keys are quoted even when they look like numbers, unlike the values of sqlAddInList.
    return forChunks(session, room, fieldCode, keys.size(), err,
                     [&](std::string& out, size_t i) { appendQuoted(out, keys[i].c_str()); }, run);
}

bool sqlAddBetween(char* dst, size_t dstSize, int fieldCode, const char* low, const char* high)
{
    std::string out, column;
    if (!current(dst, dstSize, out)) return refusedBuffer(dst, dstSize);
    if (!fieldText(fieldCode, column)) {
        writeMarker(dst, dstSize);
        return true;
    }
    // BETWEEN includes both ends. The piece holds an AND of its own but no loose operator, so it
    // can be joined by sqlAndCondition without being grouped.
    out += column + " BETWEEN ";
    appendQuoted(out, low);
    out += " AND ";
    appendQuoted(out, high);
    return commit(dst, dstSize, out);
}

[[nodiscard]] bool sqlStartLeftJoin(char* from, size_t fromSize, int& err, int leftCode, int rightCode)
{
    std::string left;
    if (!tableText(leftCode, left)) {
        err = 0;
        writeMarker(from, fromSize);
        return true;
    }
    // from is overwritten and not extended: it first holds the left table alone, and
    // sqlAddLeftJoin then turns it into "(A LEFT JOIN B ON A.x = B.y)".
    if (commit(from, fromSize, left, err)) return true;
    return sqlAddLeftJoin(from, fromSize, err, leftCode, rightCode, 0, 0);
}

[[nodiscard]] bool sqlAddLeftJoin(char* from, size_t fromSize, int& err, int leftCode, int rightCode,
                    int leftCode2, int rightCode2)
{
    err = 0;
    std::string out;
    // from must hold the table or joins so far, from sqlStartLeftJoin or an earlier call, because
    // the new join is wrapped around them.
    if (!current(from, fromSize, out)) return refusedBuffer(from, fromSize, err);
    if (!leftJoin(out, leftCode, rightCode, leftCode2, rightCode2)) {
        writeMarker(from, fromSize);
        return true;
    }
    return commit(from, fromSize, out, err);
}

// =========================================================================================
// Executors.

TovoBaseResultSet* sqlSelect(TovoClientSession* session, int& err, const char* columns,
                             const char* tables, const char* where, const char* groupBy,
                             const char* having, const char* orderBy, int resultTableId)
{
    // The set belongs to the caller, who deletes it also after a failure.
    return selectSet(session, err, selectText(columns, tables, where, groupBy, having, orderBy),
                     resultTableId);
}

TovoBaseResultSet* sqlSelectLarge(TovoClientSession* session, int& err, const char* columns,
                                  const std::string& tables, const char* where, const char* orderBy)
{
    // The limit of the server replaces SQL_SELECT_SIZE here, and the 1 stands for the terminating
    // zero that the capacity counts. A result table of -1 names no single table.
    return selectSet(session, err, selectText(columns, tables.c_str(), where, nullptr, nullptr, orderBy), -1,
                     sqlMaxStatementSize(session) + 1);
}

bool sqlHasRows(TovoClientSession* session, int& err, int tableId, const char* where, bool& found)
{
    found = false;
    std::string table;
    // An unknown table is not returned as an error at once: the marker takes its place, and the
    // check before the run refuses the statement with the usual log line and err. Other executors
    // of this group do the same.
    if (!tableText(tableId, table)) table = kRefusedMarker;
    // One row is enough for the answer, so the server may stop at the first match.
    std::string sql = selectText("1", table.c_str(), where, nullptr, nullptr, nullptr) + " LIMIT 1";
    std::unique_ptr<TovoBaseResultSet> set(selectSet(session, err, sql, -1));
    // A failed select also gives a set without rows, so err has to be looked at before rowCount;
    // otherwise a failure would read as "not found".
    if (err != 0) return true;
    found = set->rowCount > 0;
    return false;
}

bool sqlRowsDiffer(TovoClientSession* session, int& err, const std::vector<int>& columns, const std::string& one,
                   const std::string& other, const char* otherWhere, bool& differ)
{
    differ = false;
    std::string fields, first;
    for (int code : columns) {
        std::string name;
        if (!fieldText(code, name)) {
            err = SQL_ERR_FAILED;
            return true;
        }
        // Only the number of differing rows is used, so reading the first column is enough.
        if (first.empty()) first = name;
        fields += (fields.empty() ? "" : ",") + name;
    }
    const std::string a = "SELECT " + fields + " FROM " + one;
    std::string b = "SELECT " + fields + " FROM " + other;
    if (given(otherWhere)) b += " WHERE " + text(otherWhere);
    // Rows found only in the one table and rows found only in the other, together. With {1,2} and
    // {2,3} the halves give 1 and 3, so the tables differ. EXCEPT compares without duplicates, so
    // {1,1} and {1} count as equal; compare columns that include a key when that matters.
    const std::string changed = "((" + a + " EXCEPT " + b + ") UNION (" + b + " EXCEPT " + a + ")) AS changed";
    std::unique_ptr<TovoBaseResultSet> set(sqlSelect(session, err, first.c_str(), changed.c_str(), nullptr, nullptr,
                                                     nullptr, nullptr, -1));
    if (err != 0) return true;
    differ = set->rowCount > 0;
    return false;
}

TovoBaseResultSet* sqlSelectTables(TovoClientSession* session, int& err, const char* columns,
                                   int tableId, const int* extraTableIds, const char* where,
                                   const char* orderBy)
{
    std::string tables;
    bool extra = false;
    if (!tableListText(tableId, extraTableIds, tables, extra)) tables = kRefusedMarker;
    // With extra tables the rows no longer belong to one table, so the set is made with -1 in
    // place of the table id.
    return selectSet(session, err, selectText(columns, tables.c_str(), where, nullptr, nullptr, orderBy),
                     extra ? -1 : tableId);
}

bool sqlUpdate(TovoClientSession* session, int& err, const char* assignments, const char* tables,
               const char* where)
{
    return runNonQuery(session, err, updateText(tables, assignments, where), SQL_UPDATE_SIZE,
                       kUpdateFailed);
}

bool sqlUpdateTables(TovoClientSession* session, int& err, const char* assignments, int tableId,
                     const int* extraTableIds, const char* where)
{
    std::string tables;
    bool extra = false;
    // The marker replaces the whole list when one of the extra tables is unknown, so the update
    // never runs on fewer tables than were asked for.
    if (!tableListText(tableId, extraTableIds, tables, extra)) tables = kRefusedMarker;
    return runNonQuery(session, err, updateText(tables.c_str(), assignments, where), SQL_UPDATE_SIZE,
                       kUpdateFailed);
}

bool sqlInsert(TovoClientSession* session, int& err, int tableId, const char* columns,
               const char* values)
{
    std::string table;
    if (!tableText(tableId, table)) table = kRefusedMarker;
    return runNonQuery(session, err, insertText(table.c_str(), columns, values), SQL_INSERT_SIZE,
                       kInsertFailed);
}

bool sqlInsertRows(TovoClientSession* session, int& err, int tableId, const char* columns,
                   const std::string& rows, const std::string& onDuplicate, int* affected)
{
    std::string table;
    if (!tableText(tableId, table)) table = kRefusedMarker;
    return sqlInsertRows(session, err, table, columns, rows, onDuplicate, affected);
}

bool sqlInsertRows(TovoClientSession* session, int& err, const std::string& table, const char* columns,
                   const std::string& rows, const std::string& onDuplicate, int* affected)
{
    // rows holds finished tuples such as (1,"a"),(2,"b") with their values already quoted. The
    // text goes in unchanged.
    std::string sql = "INSERT INTO " + table + " (" + text(columns) + ") VALUES " + rows;
    // With this clause the server counts 1 for an inserted row, 2 for an updated one and 0 for one
    // that already held the values, so affected is not the number of tuples.
    if (!onDuplicate.empty()) sql += " ON DUPLICATE KEY UPDATE " + onDuplicate;
    // The capacity is the statement's own size, so no limit of this library applies. The caller
    // has to keep the rows within sqlMaxStatementSize, or the server refuses the statement.
    return runNonQuery(session, err, sql, sql.size() + 1, kInsertFailed, affected);
}

bool sqlInsertSelect(TovoClientSession* session, int& err, int tableId, const char* columns,
                     const std::string& select, int* affected)
{
    std::string table;
    if (!tableText(tableId, table)) table = kRefusedMarker;
    // select has to give its columns in the order of columns, because the server matches them by
    // position and not by name.
    std::string sql = "INSERT INTO " + table + " (" + text(columns) + ") " + select;
    return runNonQuery(session, err, sql, sql.size() + 1, kInsertFailed, affected);
}

bool sqlUpdateRows(TovoClientSession* session, int& err, const std::string& tables, const std::string& assignments,
                   const char* where, int* affected)
{
    std::string sql = updateText(tables.c_str(), assignments.c_str(), where);
    return runNonQuery(session, err, sql, sql.size() + 1, kUpdateFailed, affected);
}

size_t sqlMaxStatementSize(TovoClientSession* session)
{
    // 1 MiB, that is 1,048,576 bytes, used when there is no session or the server gives no usable
    // answer. It is not stored, so the next call asks the server again.
    constexpr size_t fallback = size_t(1) << 20;
    if (!session || !session->command()) return fallback;
    // Asked once for each session; later calls cost no round trip.
    if (session->maxAllowedPacket > 0) return session->maxAllowedPacket;
    try {
        const char* value = session->command()->executeScalar("SELECT @@max_allowed_packet");
        long long n = value ? std::strtoll(value, nullptr, 10) : 0;
        // Covers a missing row as well as a text that is no number, since strtoll gives 0 for both
        // an empty and an unreadable value.
        if (n <= 0) return fallback;
        session->maxAllowedPacket = size_t(n);
        return session->maxAllowedPacket;
    } catch (const TovoException&) {
        return fallback;
    }
}

bool sqlDelete(TovoClientSession* session, int* affected, int& err, int tableId,
               const char* usingTables, const char* where)
{
    // Without where every row of the table goes, and sqlEmptyTempDatabase uses it in this way. A
    // condition that could not be built must arrive as the marker and not as null.
    std::string table;
    if (!tableText(tableId, table)) table = kRefusedMarker;
    return runNonQuery(session, err, deleteText(table.c_str(), usingTables, where), SQL_DELETE_SIZE,
                       kDeleteFailed, affected);
}

bool sqlDeleteTables(TovoClientSession* session, int* affected, int& err, int tableId, const int* extraTableIds,
                     const char* where)
{
    std::string table, tables;
    bool extra = false;
    if (!tableText(tableId, table) || !tableListText(tableId, extraTableIds, tables, extra))
        table = tables = kRefusedMarker;
    // Only rows of tableId are deleted; the extra tables serve the condition. Without extras the
    // plain DELETE FROM form is used, as null stands for "no other tables".
    return runNonQuery(session, err, deleteText(table.c_str(), extra ? tables.c_str() : nullptr, where),
                       SQL_DELETE_SIZE, kDeleteFailed, affected);
}

bool sqlDeleteByField(TovoClientSession* session, int& err, int tableId, int fieldCode,
                      const char* value)
{
    return sqlDeleteByFieldWhere(session, nullptr, err, tableId, fieldCode, value, nullptr);
}

bool sqlDeleteByFieldWhere(TovoClientSession* session, int* affected, int& err, int tableId,
                           int fieldCode, const char* value, const char* extraWhere)
{
    std::string where;
    int ignored = 0;
    // An unknown field becomes the marker and not an empty condition, which would delete every
    // row. andJoin keeps the marker when extraWhere is added, so the statement stays refused.
    if (!condition(where, fieldCode, SQL_EQ, value, ignored)) where = kRefusedMarker;
    if (given(extraWhere)) where = andJoin(where, extraWhere);
    return sqlDelete(session, affected, err, tableId, nullptr, where.c_str());
}

bool sqlDeletePhantoms(TovoClientSession* session, int& err, int tableId, int leftCode,
                       int rightCode)
{
    // Finds rows without a partner: the outer join fills the right columns with NULL where nothing
    // matches. The text is "DELETE t FROM (t LEFT JOIN u ON t.x = u.y) WHERE u.y IS NULL". A
    // matched row never has NULL in u.y, because "=" does not match NULL.
    std::string from, right, where;
    if (!tableText(leftCode, from) || !leftJoin(from, leftCode, rightCode, 0, 0) ||
        !fieldText(rightCode, right))
        from = kRefusedMarker;
    where = right + " IS NULL";
    std::string table;
    if (!tableText(tableId, table)) table = kRefusedMarker;
    // tableId has to be one of the two joined tables, normally that of leftCode, since the server
    // deletes only from a table named in the join.
    return runNonQuery(session, err, deleteText(table.c_str(), from.c_str(), where.c_str()),
                       SQL_DELETE_SIZE, kDeleteFailed);
}

bool sqlReplaceSelect(TovoClientSession* session, int& err, const char* fromTables,
                      const char* intoTable, const char* columns, const char* where)
{
    // REPLACE first deletes a row of the target that has the same primary or unique key, so
    // columns that are not selected do not keep their old values.
    return runNonQuery(session, err, replaceText(fromTables, intoTable, columns, where),
                       SQL_REPLACE_SIZE, kReplaceFailed);
}

bool sqlCopyRows(TovoClientSession* session, int& err, int fromTableId, int toTableId,
                 const char* where)
{
    std::string from, to;
    if (!tableText(fromTableId, from)) from = kRefusedMarker;
    if (!tableText(toTableId, to)) to = kRefusedMarker;
    // "*" matches the columns by position, so both tables need the same columns in the same order.
    return sqlReplaceSelect(session, err, from.c_str(), to.c_str(), "*", where);
}

bool sqlCopyFromTemp(TovoClientSession* session, int& err, int tableId, const char* where)
{
    std::string table;
    const bool known = tableText(tableId, table);
    if (!known) table = kRefusedMarker;
    // The session decides where the live and the imported rows are found. Without a session or
    // with an unknown id the helpers are not called, and the statement is refused before it runs.
    std::string into = session && known ? recordLiveTable(session, tableId) : table;
    std::string from = session && known ? recordTempTable(session, tableId) : table;
    return sqlReplaceSelect(session, err, from.c_str(), into.c_str(), "*", where);
}

bool sqlCopyJoinedFromTemp(TovoClientSession* session, int& err, int tableId, int leftCode,
                           int rightCode, const char* where)
{
    std::string table, left, from;
    const bool known = tableText(tableId, table), leftKnown = tableText(leftCode, left);
    if (!known) table = kRefusedMarker;
    if (!leftKnown) left = kRefusedMarker;
    // Only the left table is read from the imported rows; leftJoin names the right table as the
    // catalogue does.
    from = session && leftKnown ? recordTempTable(session, leftCode) : left;
    if (!leftJoin(from, leftCode, rightCode, 0, 0)) from = kRefusedMarker;
    std::string into = session && known ? recordLiveTable(session, tableId) : table;
    // The imported rows drive the join, whatever the where asks of the live table: a condition
    // on the right table lets the server turn the outer join into an inner one and start from
    // the live rows, one look-up into the imported ones each (at a federation's size many
    // times slower than reading the imported rows through once).
    std::string columns = "STRAIGHT_JOIN " + table + ".*";
    return sqlReplaceSelect(session, err, from.c_str(), into.c_str(), columns.c_str(), where);
}

bool sqlSessionTable(TovoClientSession* session, int& err, const char* name, const char* definition)
{
    // The name and the definition go into the statement as they stand, so both must be valid SQL
    // written by the caller.
    std::string table = text(name);
    // A table left over from an earlier step under the same name is removed first, so the new one
    // starts empty and with the definition given here.
    if (sqlDropSessionTable(session, err, name)) return true;
    return runNonQuery(session, err, "CREATE TEMPORARY TABLE " + table + " (" + text(definition) + ") ENGINE=InnoDB",
                       SQL_OTHER_SIZE, kCreateFailed);
}

bool sqlKeySessionTable(TovoClientSession* session, int& err, const char* name, const char* column)
{
    // The column "id" gives "id BIGINT NOT NULL PRIMARY KEY". The key makes joins against the
    // table fast, and a plain INSERT of the same number twice fails.
    const std::string definition = text(column) + " BIGINT NOT NULL PRIMARY KEY";
    return sqlSessionTable(session, err, name, definition.c_str());
}

bool sqlDropSessionTable(TovoClientSession* session, int& err, const char* name)
{
    // A missing table is no failure. The word TEMPORARY makes sure that a permanent table of the
    // same name is never dropped.
    return runNonQuery(session, err, "DROP TEMPORARY TABLE IF EXISTS " + text(name), SQL_OTHER_SIZE, kDropFailed);
}

bool sqlLoadDataInfile(TovoClientSession* session, const char* fileName, int tableId,
                       const char* columns, int& err, char* errorText, size_t errorTextSize)
{
    if (errorText && errorTextSize) errorText[0] = 0;
    // Backslashes become slashes, which Windows accepts in paths as well: C:\data\x.txt is sent as
    // C:/data/x.txt.
    std::string name = text(fileName);
    for (char& c : name)
        if (c == '\\') c = '/';
    std::string table;
    if (!tableText(tableId, table)) table = kRefusedMarker;
    // A load from the client takes duplicate keys as IGNORE does, which also turns the
    // failures of strict mode back into warnings; REPLACE keeps them failures.
    std::string sql = "LOAD DATA LOCAL INFILE ";
    appendQuoted(sql, name.c_str());
    sql += " REPLACE INTO TABLE " + table;
    // Without a column list the file has to hold a field for every column of the table, in the
    // table's order.
    if (columns) {
        std::string checked, bad;
        if (!checkedColumnList(tableId, columns, checked, bad)) {
            err = 0;
            std::string message = "unknown column [" + bad + "]";
            // The statement is only logged here, with the column list as the file gave it, and
            // never sent.
            refuse(kLoadFailed, 0, message.c_str(), sql + " (" + columns + ")", err, errorText,
                   errorTextSize);
            return true;
        }
        sql += " (" + checked + ")";
    }
    // This check and the one for the columns stand before the change of sql_mode, so they can
    // return without having to set it back.
    if (name.size() + 1 > (size_t)SQL_FILENAME_SIZE) {
        err = 0;
        refuse(kLoadFailed, 0, "file name too long", sql, err, errorText, errorTextSize);
        return true;
    }
    // Strict for the load alone (the client library sends a file only for a statement that
    // begins with LOAD), so that a row with fewer or more fields than the columns, or a value
    // that does not fit, fails it instead of becoming a default or a cut value.
    if (runNonQuery(session, err, "SET SESSION sql_mode = 'STRICT_ALL_TABLES'", SQL_OTHER_SIZE, kLoadFailed,
                    nullptr, errorText, errorTextSize))
        return true;
    // The result is kept and not returned at once, because the mode has to be set back after a
    // failed load too; otherwise later statements of the session would run in strict mode.
    bool failed = runNonQuery(session, err, sql, SQL_OTHER_SIZE, kLoadFailed, nullptr, errorText, errorTextSize);
    int resetErr = 0;
    // The reset has an error variable of its own, so it does not wipe out the error of the load.
    // Its failure is reported only when the load itself went through.
    if (runNonQuery(session, resetErr, "SET SESSION sql_mode = ''", SQL_OTHER_SIZE, kLoadFailed) && !failed) {
        err = resetErr;
        failed = true;
    }
    return failed;
}

namespace {
// Runs a statement with rows and hands each row to take; false (logged, err 5) when it fails.
[[nodiscard]] bool readRows(TovoClientSession* session, int& err, const std::string& sql,
                            const std::function<void(MySQLDataReader& row)>& take)
{
    // The result has the opposite sense to runNonQuery: true means that all rows were read. The
    // statement's own size is the capacity, so only the marker and the session are checked.
    MySQLDataReader* reader = runReader(session, err, sql, sql.size() + 1, kSelectFailed);
    if (!reader) return false;
    bool read = true;
    try {
        while (reader->read()) take(*reader);
    } catch (const MySQLException& e) {
        // A break while reading comes after some rows were already handed to take, so the caller
        // must not use what it gathered when the result is false.
        refuse(kSelectFailed, e.errorNumber(), e.message(), sql, err);
        read = false;
    }
    delete reader;
    return read;
}

std::string readText(MySQLDataReader& row, int column)
{
    // The length comes from the reader and not from a search for a zero byte, so a value that
    // contains one is kept whole. SQL NULL reads as empty text.
    const char* value = row.getValue(column);
    return value ? std::string(value, row.getLength(column)) : std::string();
}

// The "Create Table" text of a table; false (logged, err 5) when the server gives none.
[[nodiscard]] bool createTableText(TovoClientSession* session, int tableId, int& err, std::string& out)
{
    out.clear();
    std::string table;
    if (!tableText(tableId, table)) table = kRefusedMarker;
    // A table that does not exist makes the statement itself fail, which readRows logs. The test
    // for an empty text catches an answer without the expected column.
    return readRows(session, err, "SHOW CREATE TABLE " + table,
                    [&](MySQLDataReader& row) {
                        int column = row.getOrdinal("Create Table");
                        if (column >= 0) out = readText(row, column);
                    }) &&
           !out.empty();
}
} // namespace

bool sqlGetCreateTable(char* buffer, size_t bufferSize, TovoClientSession* session, int tableId,
                       int& err)
{
    if (buffer && bufferSize) buffer[0] = 0;
    std::string create;
    if (!createTableText(session, tableId, err, create)) return true;
    // A definition that does not fit is refused and the buffer left empty, since a cut CREATE
    // TABLE would be useless to the caller.
    if (!buffer || create.size() + 1 > bufferSize) {
        logTooLong(create.size(), bufferSize);
        if (buffer && bufferSize) buffer[0] = 0;
        return true;
    }
    std::memcpy(buffer, create.data(), create.size() + 1);
    return false;
}

namespace {

// The rows of each named table of the temporary database, counted up to cap + 1, in one
// statement; false (logged, err 5) when one of them cannot be read.
[[nodiscard]] bool countRows(TovoClientSession* tempSession, int& err, const std::vector<std::string>& tables,
                             long long cap, std::map<std::string, long long>& rows)
{
    // Without this the joined text would be empty and the server would refuse it.
    if (tables.empty()) return true;
    std::string sql;
    // For the tables a and b with cap 1000 the text is SELECT "a", COUNT(*) FROM (SELECT 1 FROM a
    // LIMIT 1001) AS r0 UNION ALL SELECT "b", ... AS r1. The literal in front tells which table a
    // count belongs to, and each derived table needs an alias of its own.
    for (size_t i = 0; i < tables.size(); ++i) {
        if (i) sql += " UNION ALL ";
        sql += "SELECT ";
        appendQuoted(sql, tables[i].c_str());
        // The inner LIMIT ends the counting one row above the cap: 1001 already says "more than
        // 1000", and a large table is not read to its end.
        sql += ", COUNT(*) FROM (SELECT 1 FROM " + tables[i] + " LIMIT " + std::to_string(cap + 1) + ") AS r" +
               std::to_string(i);
    }
    return readRows(tempSession, err, sql, [&](MySQLDataReader& row) {
        rows[readText(row, 0)] = std::atoll(readText(row, 1).c_str());
    });
}

} // namespace

bool sqlEmptyTempDatabase(TovoClientSession* mainSession, TovoClientSession* tempSession, int& err,
                          bool recreate)
{
    // Nothing is emptied unless the session says that it is the temporary one, which protects the
    // live tables from the deletes and drops below.
    if (!tempSession || !tempSession->isTemporary()) return true;
    // The definitions are read on the main session and the tables dropped on the other. With one
    // session for both, a dropped table would be its own model.
    if (!mainSession || mainSession == tempSession) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // A table that has the live definition and few rows is emptied in place, and one without
    // rows is left: making two dozen tables anew, or emptying each, costs every import a fixed
    // part of a small file's time. A large one is made anew (dropping is faster than deleting
    // its rows). What the tables hold is asked in one statement.
    constexpr long long FEW_ROWS = 1000;
    std::vector<const TovoMaintenanceEntry*> entries;
    std::vector<std::string> counted;
    std::map<std::string, std::string> creates;   // the live definitions read for recreate
    for (const TovoMaintenanceEntry* e = tovoMaintenanceTables; e->tableId >= 0; ++e) {
        // The catalogue list ends at a negative tableId, and only the tables flagged for the
        // temporary database take part.
        if (!e->tempFlag) continue;
        entries.push_back(e);
        const std::string name = tableName(e->tableId);
        if (!recreate) {
            // Without recreate the definitions are not compared, so every table is counted as it
            // stands.
            counted.push_back(name);
            continue;
        }
        // A reference into the map, so the definition read here is still there when the loop below
        // makes the table anew.
        std::string& create = creates[name];
        if (!createTableText(mainSession, e->tableId, err, create)) return true;
        std::string existing;
        int ignored = 0;
        // The definitions are compared as text. A table that is missing or differs is left out of
        // the count, finds no entry in rows below and is therefore made anew; its failed look-up
        // goes to ignored, because a missing table is expected here.
        if (createTableText(tempSession, e->tableId, ignored, existing) && existing == create) counted.push_back(name);
    }
    std::map<std::string, long long> rows;
    int countErr = 0;
    // Without recreate a table that cannot be counted (one missing) sends every table the
    // long way: each emptied on its own, and made anew when that fails.
    const bool eachOnItsOwn = !countRows(tempSession, countErr, counted, FEW_ROWS, rows);
    // With recreate every counted table was read a moment ago, so a failed count cannot come from
    // a missing one and ends the work.
    if (eachOnItsOwn && recreate) {
        err = countErr;
        return true;
    }
    for (const TovoMaintenanceEntry* e : entries) {
        const std::string name = tableName(e->tableId);
        auto found = rows.find(name);
        if (!eachOnItsOwn && found != rows.end()) {
            // With a limit of 1000: 0 rows leave the table alone, 1 to 1000 are deleted in place,
            // and 1001, the most countRows reports, goes on to the drop. A delete that fails goes
            // the same way and is made good by the new table.
            if (found->second == 0) continue;
            if (found->second <= FEW_ROWS && !sqlDelete(tempSession, nullptr, err, e->tableId, nullptr, nullptr))
                continue;
        } else if (!recreate && !sqlDelete(tempSession, nullptr, err, e->tableId, nullptr, nullptr)) {
            continue;
        }
        std::string& create = creates[name];
        // Without recreate the live definition has not been read yet, and it is fetched only for a
        // table that really has to be made anew.
        if (create.empty() && !createTableText(mainSession, e->tableId, err, create)) return true;
        std::string drop = "DROP TABLE IF EXISTS " + name;
        // IF EXISTS lets a table through that was missing from the start. When the CREATE after it
        // fails, the table stays missing until a later call makes it.
        if (runNonQuery(tempSession, err, drop, SQL_OTHER_SIZE, kDropFailed)) return true;
        // The server's own definition text, run as it is on the temporary database.
        if (runNonQuery(tempSession, err, create, create.size() + 1, kCreateFailed)) return true;
    }
    return false;
}
