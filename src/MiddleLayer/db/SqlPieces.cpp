/*
 * Builds fragments of SQL text, each returned as a string of its own, which callers nest into
 * whole statements. Columns named by field code all come from sqlColumnOf, and quoted values from
 * sqlValueOf, so naming and quoting each have one place. Nothing is run here or kept between
 * calls. An unknown field code or table id puts sqlRefusedPiece into the text rather than an empty
 * string, so the mistake travels outward with the statement.
 */
#include "db/SqlPieces.h"

#include "db/TovoTableCatalogue.h"

#include <cstdio>

namespace {

// The pieces joined by the separator, the empty ones left out.
std::string joined(std::initializer_list<std::string> pieces, const char* separator)
{
    std::string out;
    for (const std::string& piece : pieces) {
        if (piece.empty()) continue;
        // Testing out rather than the position keeps a skipped first piece from leaving a leading
        // separator: "", "a", "b" with "," gives a,b.
        if (!out.empty()) out += separator;
        out += piece;
    }
    return out;
}

// text with LIKE's own escape character (the backslash) before "%", "_" and itself.
std::string likeLiteral(const char* text)
{
    // Null counts as empty text. As an example, 5%_ becomes 5\%\_, since a bare % would match any
    // run of characters.
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '%' || *p == '_' || *p == '\\') out += '\\';
        out += *p;
    }
    return out;
}

std::string like(const std::string& piece, const std::string& pattern)
{
    // The literal's own escaping doubles the backslashes of the pattern.
    return piece + " LIKE " + sqlValueOf(pattern.c_str());
}

std::string tableText(int tableId)
{
    const char* table = tableName(tableId);
    return table ? table : sqlRefusedPiece();
}

} // namespace

std::string sqlColumnOf(const char* alias, int fieldCode)
{
    char bare[SQL_FIELD_NAME_SIZE];
    // Without an alias sqlFieldName handles the flags itself. COUNT(*) belongs to no alias, so it
    // takes this path even when one is given.
    if (!alias || !alias[0] || fieldCode == SQL_COUNT_ALL) {
        sqlFieldName(bare, fieldCode);
        return bare[0] ? bare : sqlRefusedPiece();
    }
    // The flags come off first so that the alias lands inside the function: MIN(s.sstID), not
    // s.MIN(sstID).
    sqlFieldName(bare, fieldCode & ~SQL_FLAG_MASK);
    if (!bare[0]) return sqlRefusedPiece();
    const std::string column = std::string(alias) + "." + bare;
    switch (fieldCode & SQL_FLAG_MASK) {
    case SQL_FLAG_MIN: return "MIN(" + column + ")";
    case SQL_FLAG_MAX: return "MAX(" + column + ")";
    case SQL_FLAG_SUM: return "SUM(" + column + ")";
    case SQL_FLAG_DESC: return column + " DESC";
    default: return column;
    }
}

std::string sqlColumnsOf(const char* alias, std::initializer_list<int> fieldCodes)
{
    std::string out;
    for (int code : fieldCodes) out += (out.empty() ? "" : ",") + sqlColumnOf(alias, code);
    return out;
}

std::string sqlAllColumnsOf(const char* alias) { return std::string(alias ? alias : "") + ".*"; }

std::string sqlListOf(std::initializer_list<std::string> pieces) { return joined(pieces, ","); }

std::string sqlDistinct(const std::string& columns) { return "DISTINCT " + columns; }

std::string sqlNamedAs(const std::string& piece, int nameCode)
{
    // A name after AS can't be qualified, hence the null alias.
    return piece + " AS " + sqlColumnOf(nullptr, nameCode);
}

std::string sqlValueOf(const char* value)
{
    std::string out;
    sqlAppendQuotedValue(out, value);
    return out;
}

std::string sqlNumberOf(long long value) { return std::to_string(value); }

std::string sqlConcatOf(std::initializer_list<std::string> pieces) { return "CONCAT(" + joined(pieces, ",") + ")"; }

std::string sqlWordsOf(std::initializer_list<std::string> pieces)
{
    return "CONCAT_WS(' '," + joined(pieces, ",") + ")";
}

std::string sqlCompared(const std::string& left, char op, const std::string& right, int& err)
{
    return left + sqlOperatorText(op, err) + right;
}

std::string sqlConditionOn(const char* alias, int fieldCode, char op, const char* value, int& err)
{
    return sqlCompared(sqlColumnOf(alias, fieldCode), op, sqlValueOf(value), err);
}

std::string sqlIsNull(const std::string& piece) { return piece + " IS NULL"; }

std::string sqlBeginsWith(const std::string& piece, const char* prefix)
{
    // The closing % is added after the escaping, so it stays a wildcard. An empty or null prefix
    // leaves just %, which matches every value except NULL.
    return like(piece, likeLiteral(prefix) + "%");
}

std::string sqlContains(const std::string& piece, const char* text)
{
    return like(piece, "%" + likeLiteral(text) + "%");
}

std::string sqlMatches(const std::string& piece, const char* expression)
{
    return piece + " REGEXP " + sqlValueOf(expression);
}

std::string sqlAllOf(std::initializer_list<std::string> conditions)
{
    std::string out;
    for (const std::string& condition : conditions) out = sqlAndJoined(out, condition);
    return out;
}

std::string sqlAnyOf(std::initializer_list<std::string> conditions)
{
    const std::string any = joined(conditions, " OR ");
    // AND binds tighter than OR: without the parentheses, a OR b joined with c would read as a OR
    // (b AND c).
    return any.empty() ? any : "(" + any + ")";
}

// The parentheses stretch NOT over the whole condition; NOT a AND b would negate only a.
std::string sqlNot(const std::string& condition) { return "NOT (" + condition + ")"; }

std::string sqlTableIn(const char* database, int tableId)
{
    return sqlQuotedIdentifier(database) + "." + tableText(tableId);
}

std::string sqlAliased(const std::string& table, const char* alias, bool byPrimaryKey)
{
    return table + " AS " + (alias ? alias : "") + (byPrimaryKey ? " FORCE INDEX (PRIMARY)" : "");
}

std::string sqlJoined(const std::string& from, SqlJoinKind kind, const std::string& table, const std::string& on)
{
    // Indexed by SqlJoinKind, so the order must follow the enum: Inner 0, Left 1, Straight 2.
    static const char* const JOINS[] = {" INNER JOIN ", " LEFT JOIN ", " STRAIGHT_JOIN "};
    return from + JOINS[static_cast<int>(kind)] + table + " ON " + on;
}

std::string sqlDerivedTable(const std::string& select, const char* alias)
{
    return "(" + select + ") AS " + (alias ? alias : "");
}

std::string sqlStraightColumns(const std::string& columns) { return "STRAIGHT_JOIN " + columns; }

std::string sqlAssignedFrom(const char* to, const char* from, std::initializer_list<int> fieldCodes)
{
    std::string out;
    // The codes must be plain: a flag would apply on both sides and put a function such as MIN()
    // to the left of the "=".
    for (int code : fieldCodes) out += (out.empty() ? "" : ",") + sqlColumnOf(to, code) + "=" + sqlColumnOf(from, code);
    return out;
}
