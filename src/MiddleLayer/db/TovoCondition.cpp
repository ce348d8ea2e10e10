#include "db/TovoCondition.h"

#include "db/SqlEngine.h"
#include "db/TovoTableCatalogue.h"

namespace {

using Binding = TovoCondition::Binding;

TovoCondition whole(std::string text) { return TovoCondition(std::move(text), Binding::Whole); }
TovoCondition comparison(std::string text) { return TovoCondition(std::move(text), Binding::Compare); }

// A comparison of two terms.
TovoCondition binary(const TovoCondition& a, const char* op, const TovoCondition& b)
{
    return comparison(a.grouped() + " " + op + " " + b.grouped());
}

// The parts joined by word; a part that binds looser than the join (or, for readability, an AND
// inside an OR) is grouped, one of the join's own kind taken as it is.
TovoCondition joined(const std::vector<TovoCondition>& parts, const char* word, Binding binding)
{
    std::vector<const TovoCondition*> given;
    for (const TovoCondition& part : parts)
        if (!part.empty()) given.push_back(&part);
    if (given.empty()) return TovoCondition();
    if (given.size() == 1) return *given.front();
    std::string text;
    for (const TovoCondition* part : given) {
        if (!text.empty()) text += std::string(" ") + word + " ";
        const bool bare = part->binding() == binding || part->binding() == Binding::Compare;
        text += bare ? part->text() : part->grouped();
    }
    return TovoCondition(text, binding);
}

std::string tableText(int tableId)
{
    const char* name = tableName(tableId);
    return name ? name : sqlRefusedPiece();
}

std::string quoted(std::string_view value)
{
    std::string out;
    sqlAppendQuotedValue(out, std::string(value).c_str());
    return out;
}

std::string joinText(const char* kind, const std::string& table, const char* alias, const TovoCondition& on)
{
    std::string text = std::string(" ") + kind + " " + table;
    if (alias && alias[0]) text += std::string(" AS ") + alias;
    return text + " ON " + on.text();
}

// text with LIKE's own escape character (the backslash) before %, _ and itself.
std::string likeLiteral(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

} // namespace

std::string TovoCondition::grouped() const
{
    return binding_ == Binding::Whole ? text_ : "(" + text_ + ")";
}

namespace cond {

TovoCondition col(int fieldCode)
{
    char name[SQL_FIELD_NAME_SIZE] = {};
    sqlFieldName(name, fieldCode);
    return whole(name[0] ? name : sqlRefusedPiece());
}

TovoCondition col(const char* alias, int fieldCode)
{
    const TovoCondition column = col(fieldCode);
    if (!alias || !alias[0] || !columnName(fieldCode)) return column;
    return whole(std::string(alias) + "." + column.text());
}

TovoCondition named(const std::string& column) { return whole(column); }

TovoCondition text(std::string_view value) { return whole(quoted(value)); }

TovoCondition num(long long value) { return whole(std::to_string(value)); }

TovoCondition piece(const std::string& text)
{
    // Grouped wherever it stands beside another part: its inside is another builder's.
    return TovoCondition(text, Binding::Or);
}

TovoCondition coalesce(const TovoCondition& term, const TovoCondition& otherwise)
{
    return whole("COALESCE(" + term.text() + ", " + otherwise.text() + ")");
}

TovoCondition idBase(const TovoCondition& id) { return whole("(" + id.grouped() + " >> 32)"); }

TovoCondition countOf(int tableId, const TovoCondition& where)
{
    std::string text = "(SELECT COUNT(*) FROM " + tableText(tableId);
    if (!where.empty()) text += " WHERE " + where.text();
    return whole(text + ")");
}

TovoCondition sum(const std::vector<TovoCondition>& terms)
{
    std::string text;
    for (const TovoCondition& term : terms) text += (text.empty() ? "" : " + ") + term.grouped();
    return terms.size() == 1 ? terms.front() : TovoCondition(text, Binding::Or);
}

TovoCondition rowEstimate(int tableId)
{
    return whole("(SELECT TABLE_ROWS FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
                 "TABLE_NAME = " +
                 quoted(tableText(tableId)) + ")");
}

TovoCondition eq(const TovoCondition& a, const TovoCondition& b) { return binary(a, "=", b); }
TovoCondition ne(const TovoCondition& a, const TovoCondition& b) { return binary(a, "<>", b); }
TovoCondition lt(const TovoCondition& a, const TovoCondition& b) { return binary(a, "<", b); }
TovoCondition le(const TovoCondition& a, const TovoCondition& b) { return binary(a, "<=", b); }
TovoCondition gt(const TovoCondition& a, const TovoCondition& b) { return binary(a, ">", b); }
TovoCondition ge(const TovoCondition& a, const TovoCondition& b) { return binary(a, ">=", b); }
TovoCondition same(const TovoCondition& a, const TovoCondition& b) { return binary(a, "<=>", b); }

TovoCondition isNull(const TovoCondition& a) { return comparison(a.grouped() + " IS NULL"); }

TovoCondition notNull(const TovoCondition& a) { return comparison(a.grouped() + " IS NOT NULL"); }

TovoCondition between(const TovoCondition& a, const TovoCondition& low, const TovoCondition& high)
{
    return comparison(a.grouped() + " BETWEEN " + low.grouped() + " AND " + high.grouped());
}

TovoCondition like(const TovoCondition& a, std::string_view pattern)
{
    return comparison(a.grouped() + " LIKE " + quoted(pattern));
}

TovoCondition contains(std::initializer_list<int> fieldCodes, std::string_view text)
{
    // LIKE's own escape character is the backslash (the literal's quoting doubles it).
    const std::string pattern = "%" + likeLiteral(text) + "%";
    std::string columns;
    for (int code : fieldCodes) columns += "," + col(code).text();
    return like(whole("CONCAT_WS(' '" + columns + ")"), pattern);
}

TovoCondition regexp(const TovoCondition& a, std::string_view pattern, bool binary)
{
    const std::string subject = binary ? "CAST(" + a.text() + " AS BINARY)" : a.grouped();
    return comparison(subject + " REGEXP " + quoted(pattern));
}

TovoCondition prefixIn(const TovoCondition& a, int length, const std::vector<std::string>& values)
{
    std::string list;
    for (const std::string& value : values) list += (list.empty() ? "" : ", ") + quoted(value);
    return comparison("BINARY UPPER(LEFT(COALESCE(" + a.text() + ", " + quoted("") + "), " + std::to_string(length) + ")) IN (" +
                 (list.empty() ? "NULL" : list) + ")");
}

TovoCondition all(const std::vector<TovoCondition>& parts) { return joined(parts, "AND", Binding::And); }

TovoCondition any(const std::vector<TovoCondition>& parts) { return joined(parts, "OR", Binding::Or); }

TovoCondition no(const TovoCondition& c) { return comparison("NOT (" + c.text() + ")"); }

TovoCondition isTrue(const TovoCondition& c) { return comparison(c.grouped() + " IS TRUE"); }

TovoCondition exists(const std::string& table, const char* alias, const TovoCondition& where)
{
    std::string text = "EXISTS (SELECT 1 FROM " + table;
    if (alias && alias[0]) text += std::string(" AS ") + alias;
    if (!where.empty()) text += " WHERE " + where.text();
    return whole(text + ")");
}

std::string from(const std::string& table, const char* alias)
{
    return alias && alias[0] ? table + " AS " + alias : table;
}

std::string leftJoin(const std::string& table, const char* alias, const TovoCondition& on)
{
    return joinText("LEFT JOIN", table, alias, on);
}

std::string join(const std::string& table, const char* alias, const TovoCondition& on)
{
    return joinText("JOIN", table, alias, on);
}

std::string innerJoin(const std::string& table, const char* alias, const TovoCondition& on)
{
    return joinText("INNER JOIN", table, alias, on);
}

std::string list(const std::vector<TovoCondition>& terms)
{
    std::string text;
    for (const TovoCondition& term : terms)
        if (!term.empty()) text += (text.empty() ? "" : ", ") + term.text();
    return text;
}

std::string distinct(const std::vector<TovoCondition>& terms) { return "DISTINCT " + list(terms); }

std::string assignment(const TovoCondition& column, const TovoCondition& value)
{
    return column.text() + " = " + value.grouped();
}

TovoCondition descending(const TovoCondition& term) { return whole(term.grouped() + " DESC"); }

TovoCondition as(const TovoCondition& term, const char* alias)
{
    return whole(term.text() + " AS " + (alias ? alias : ""));
}

std::string tableIn(const char* database, int tableId)
{
    return sqlQuotedIdentifier(database) + "." + tableText(tableId);
}

std::string fromByKey(const std::string& table, const char* alias)
{
    return from(table, alias) + " FORCE INDEX (PRIMARY)";
}

std::string straightJoin(const std::string& table, const char* alias, const TovoCondition& on)
{
    return joinText("STRAIGHT_JOIN", table, alias, on);
}

std::string innerJoinByKey(const std::string& table, const char* alias, const TovoCondition& on)
{
    return " INNER JOIN " + from(table, alias) + " FORCE INDEX (PRIMARY) ON " + on.text();
}

std::string derived(const std::string& select) { return "(" + select + ")"; }

std::string straight(const std::vector<TovoCondition>& terms) { return "STRAIGHT_JOIN " + list(terms); }

TovoCondition allOf(const char* alias) { return whole(std::string(alias ? alias : "") + ".*"); }

TovoCondition minimum(const TovoCondition& term) { return whole("MIN(" + term.text() + ")"); }

TovoCondition number(const TovoCondition& term) { return whole("CAST(" + term.text() + " AS UNSIGNED)"); }

TovoCondition concat(const std::vector<TovoCondition>& terms) { return whole("CONCAT(" + list(terms) + ")"); }

TovoCondition beginsWith(const TovoCondition& a, std::string_view prefix) { return like(a, likeLiteral(prefix) + "%"); }

std::string carried(const char* to, const char* from, std::initializer_list<int> fieldCodes)
{
    std::string text;
    for (int code : fieldCodes)
        text += (text.empty() ? "" : ", ") + assignment(col(to, code), col(from, code));
    return text;
}

}   // namespace cond
