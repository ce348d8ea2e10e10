#pragma once
// Statement pieces as texts of their own, for the statements that the buffer builders of the
// engine (db/SqlEngine.h) do not make: columns and conditions over tables under aliases (the
// imported rows of the temporary database against their live twins, a table joined to a
// derived table of itself), OR and NOT, prefix and substring matches, tables of a named
// database, joins and derived tables. Every piece is made from field codes, table ids, aliases
// of the library's own and values, which are quoted here; the callers only put pieces into
// pieces. A field code or table id that names nothing gives a piece that every executor
// refuses (sqlRefusedPiece), so a statement built from it never runs.
#include "db/SqlEngine.h"

#include <initializer_list>
#include <string>

// ---- columns and values ----

// The column of a field code under an alias ("merg.prsID"); a null or empty alias gives the
// bare column. The flags of the code apply as in sqlFieldName ("MIN(s.sstID)"), and 257 is
// COUNT(*).
std::string sqlColumnOf(const char* alias, int fieldCode);
// The columns of one alias, joined by ",".
std::string sqlColumnsOf(const char* alias, std::initializer_list<int> fieldCodes);
// Every column of the alias ("t.*").
std::string sqlAllColumnsOf(const char* alias);
// Pieces joined by ",": a column list of several aliases.
std::string sqlListOf(std::initializer_list<std::string> pieces);
// The columns of a SELECT that gives each row once ("DISTINCT columns").
std::string sqlDistinct(const std::string& columns);
// The piece under the column name of nameCode ("MIN(s.sstID) AS sstID").
std::string sqlNamedAs(const std::string& piece, int nameCode);
// A value as a quoted literal (as sqlAddQuotedValue writes it), and a whole number.
std::string sqlValueOf(const char* value);
std::string sqlNumberOf(long long value);
// "CONCAT(a,b)" and "CONCAT_WS(' ',a,b)" (the pieces joined by one blank each; a null one is
// passed over) of pieces.
std::string sqlConcatOf(std::initializer_list<std::string> pieces);
std::string sqlWordsOf(std::initializer_list<std::string> pieces);

// ---- conditions ----

// "left op right" of two pieces (op as in sqlAddCondition: outside 0-5 log line, err 9, "=").
std::string sqlCompared(const std::string& left, char op, const std::string& right, int& err);
// The column of the alias compared with a quoted value.
std::string sqlConditionOn(const char* alias, int fieldCode, char op, const char* value, int& err);
// "piece IS NULL": the rows that a LEFT JOIN found no partner for.
std::string sqlIsNull(const std::string& piece);
// The piece begins with prefix, or holds text anywhere: a LIKE whose pattern takes the text
// literally ("%", "_" and backslashes match themselves).
std::string sqlBeginsWith(const std::string& piece, const char* prefix);
std::string sqlContains(const std::string& piece, const char* text);
// The piece matches the regular expression (REGEXP).
std::string sqlMatches(const std::string& piece, const char* expression);
// All of the conditions (as sqlAndCondition joins them), any of them (one parenthesised
// disjunction), not the condition. Empty conditions are left out; none gives the empty text.
std::string sqlAllOf(std::initializer_list<std::string> conditions);
std::string sqlAnyOf(std::initializer_list<std::string> conditions);
std::string sqlNot(const std::string& condition);

// ---- tables ----

// A table of the named database ("`db`.tblpersons").
std::string sqlTableIn(const char* database, int tableId);
// "table AS alias" of a table's text (tableName, sqlTableIn, recordLiveTable); byPrimaryKey
// makes the server read the table through its key ("FORCE INDEX (PRIMARY)").
std::string sqlAliased(const std::string& table, const char* alias, bool byPrimaryKey = false);
enum class SqlJoinKind : unsigned char {
    Inner,
    Left,
    Straight   // an inner join read in the order written: the left side drives
};
// from joined with table on the condition.
std::string sqlJoined(const std::string& from, SqlJoinKind kind, const std::string& table, const std::string& on);
// "(select) AS alias": a derived table.
std::string sqlDerivedTable(const std::string& select, const char* alias);
// The columns of a SELECT whose joins are read in the order written ("STRAIGHT_JOIN columns").
std::string sqlStraightColumns(const std::string& columns);

// ---- assignments ----

// "to.c=from.c" of each column, joined by ",": columns carried from one row to its twin.
std::string sqlAssignedFrom(const char* to, const char* from, std::initializer_list<int> fieldCodes);
