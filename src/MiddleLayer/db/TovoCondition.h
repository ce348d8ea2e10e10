#pragma once
// Conditions and terms of a statement made of field codes, operators and values, for the
// statements that the SQL engine's buffer builders do not reach: columns of aliased tables (the
// imported row merg and its live twin prim), NULL tests, OR and NOT, sub-selects and joins.
// Each builder writes its own text: columns from the table catalogue, values quoted as the
// engine quotes them, numbers in decimal, and the grouping that keeps a part a part (a part
// that holds OR is put in parentheses where it stands beside AND, a negated part always is).
// A field code that names no column gives a term that every executor refuses
// (sqlRefusedPiece), so a condition that could not be made never widens a statement.
//
//     using namespace cond;
//     all({eq(col("merg", fc::prsSyncGeneration), num(0)), isNull(col("prim", fc::prsID))})
//         "merg.prsSyncGeneration = 0 AND prim.prsID IS NULL"
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class TovoCondition {
public:
    // How the text binds where it stands in a larger condition.
    enum class Binding : unsigned char {
        Whole,     // a term, a call, anything in parentheses
        Compare,   // a comparison or a negation: a part of AND and OR as it is
        And,       // parts joined by AND
        Or         // parts joined by OR (or a piece whose binding is not known)
    };

    TovoCondition() = default;
    TovoCondition(std::string text, Binding binding) : text_(std::move(text)), binding_(binding) {}

    const std::string& text() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    bool empty() const { return text_.empty(); }
    Binding binding() const { return binding_; }
    // The text as one part: in parentheses unless it binds whole.
    std::string grouped() const;

private:
    std::string text_;
    Binding binding_ = Binding::Whole;
};

namespace cond {

// ---- terms ----

// The column of a field code ("prsID"), or of a table named alias ("merg.prsID").
TovoCondition col(int fieldCode);
TovoCondition col(const char* alias, int fieldCode);
// A column of the library's own naming (a derived table's "e.nr", a session table's column).
TovoCondition named(const std::string& column);
// A text value, quoted as the engine quotes values.
TovoCondition text(std::string_view value);
// A whole number in decimal.
TovoCondition num(long long value);
// A condition or term that another builder of db/ made (the key filter, the engine's buffers,
// sqlInSelect), taken as one part.
TovoCondition piece(const std::string& text);
// "COALESCE(term, otherwise)".
TovoCondition coalesce(const TovoCondition& term, const TovoCondition& otherwise);
// The ID base of a record ID (its high 32 bits: season, node and role of its maker).
TovoCondition idBase(const TovoCondition& id);
// "(SELECT COUNT(*) FROM table [WHERE where])".
TovoCondition countOf(int tableId, const TovoCondition& where);
// The terms added up: "a + b + c".
TovoCondition sum(const std::vector<TovoCondition>& terms);
// The server's estimate of the rows of a table of the session's database (counting them would
// read the whole table).
TovoCondition rowEstimate(int tableId);

// ---- conditions ----

TovoCondition eq(const TovoCondition& a, const TovoCondition& b);     // a = b
TovoCondition ne(const TovoCondition& a, const TovoCondition& b);     // a <> b
TovoCondition lt(const TovoCondition& a, const TovoCondition& b);     // a < b
TovoCondition le(const TovoCondition& a, const TovoCondition& b);     // a <= b
TovoCondition gt(const TovoCondition& a, const TovoCondition& b);     // a > b
TovoCondition ge(const TovoCondition& a, const TovoCondition& b);     // a >= b
TovoCondition same(const TovoCondition& a, const TovoCondition& b);   // a <=> b: equal, NULL equal to NULL
TovoCondition isNull(const TovoCondition& a);
TovoCondition notNull(const TovoCondition& a);
TovoCondition between(const TovoCondition& a, const TovoCondition& low, const TovoCondition& high);
// "a LIKE pattern": pattern is the LIKE pattern itself (% and _ as wildcards).
TovoCondition like(const TovoCondition& a, std::string_view pattern);
// The texts joined by one blank ("CONCAT_WS(' ', a, b, c)") hold text anywhere, without regard to
// case, text's own % and _ taken as they are.
TovoCondition contains(std::initializer_list<int> fieldCodes, std::string_view text);
// The regular expression matches a: as the collation compares, or byte for byte (binary).
TovoCondition regexp(const TovoCondition& a, std::string_view pattern, bool binary = false);
// The first length characters of a (NULL read as ""), upper-cased, are one of the values, byte
// for byte (the collation would take letters with accents for their base letters).
TovoCondition prefixIn(const TovoCondition& a, int length, const std::vector<std::string>& values);
// The parts that are not empty, joined by AND (by OR); none gives the empty condition, one the
// part itself.
TovoCondition all(const std::vector<TovoCondition>& parts);
TovoCondition any(const std::vector<TovoCondition>& parts);
// "NOT (c)".
TovoCondition no(const TovoCondition& c);
// "c IS TRUE": false also where c is NULL.
TovoCondition isTrue(const TovoCondition& c);
// "EXISTS (SELECT 1 FROM table [AS alias] WHERE where)"; table is a table's text (tableName,
// recordLiveTable, recordTempTable).
TovoCondition exists(const std::string& table, const char* alias, const TovoCondition& where);

// ---- pieces of a statement ----

// "table AS alias": a table of a FROM named for the conditions.
std::string from(const std::string& table, const char* alias);
// " LEFT JOIN table [AS alias] ON on", " JOIN ...", " INNER JOIN ...".
std::string leftJoin(const std::string& table, const char* alias, const TovoCondition& on);
std::string join(const std::string& table, const char* alias, const TovoCondition& on);
std::string innerJoin(const std::string& table, const char* alias, const TovoCondition& on);
// The terms comma-joined, a column list or an order: "a, b, c".
std::string list(const std::vector<TovoCondition>& terms);
// "DISTINCT a, b".
std::string distinct(const std::vector<TovoCondition>& terms);
// "column = value", an assignment of an UPDATE.
std::string assignment(const TovoCondition& column, const TovoCondition& value);
// "term DESC", for an order.
TovoCondition descending(const TovoCondition& term);
// "term AS alias", a column of a result named by the library (the alias names all of term).
TovoCondition as(const TovoCondition& term, const char* alias);

} // namespace cond

// ---- tables, joins and pieces of the exchange's statements ----

namespace cond {

// A table of the named database ("`db`.tblpersons").
std::string tableIn(const char* database, int tableId);
// "table AS alias FORCE INDEX (PRIMARY)": a table of a FROM read through its key.
std::string fromByKey(const std::string& table, const char* alias);
// " STRAIGHT_JOIN table [AS alias] ON on": an inner join read in the order written, the left
// side driving.
std::string straightJoin(const std::string& table, const char* alias, const TovoCondition& on);
// " INNER JOIN table AS alias FORCE INDEX (PRIMARY) ON on": a joined table looked up by its key
// however few rows the server expects of the other side.
std::string innerJoinByKey(const std::string& table, const char* alias, const TovoCondition& on);
// "(select)": a derived table, for a join or a FROM with an alias of its own.
std::string derived(const std::string& select);
// "STRAIGHT_JOIN a, b": the columns of a SELECT whose joins are read in the order written.
std::string straight(const std::vector<TovoCondition>& terms);
// "alias.*": every column of the table named alias.
TovoCondition allOf(const char* alias);
// "MIN(term)".
TovoCondition minimum(const TovoCondition& term);
// "CAST(term AS UNSIGNED)": a record ID held as text, compared as the number a key holds.
TovoCondition number(const TovoCondition& term);
// "CONCAT(a, b)".
TovoCondition concat(const std::vector<TovoCondition>& terms);
// "a LIKE 'prefix%'": a begins with prefix, its own % and _ taken as they are.
TovoCondition beginsWith(const TovoCondition& a, std::string_view prefix);
// "to.c = from.c, ..." of each column: the assignments of an UPDATE that carry the columns from a
// twin row.
std::string carried(const char* to, const char* from, std::initializer_list<int> fieldCodes);

}   // namespace cond
