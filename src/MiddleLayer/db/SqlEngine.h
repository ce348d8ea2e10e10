#pragma once
// The one place where SQL text is made and run: builders that write statement pieces from
// field codes into caller buffers, and executors that run a finished statement through a
// client session. A refused statement becomes error 5 and two lines in the library log.
//
// Field code = table id (table index << 16) + column index; bits 28-30 ask for MIN (1),
// MAX (2), SUM (3) or descending order (7); 257 is COUNT(*). Arrays of field codes and of
// table ids end with a negative value. The table catalogue (db/TovoTableCatalogue.h) gives
// the constants.
//
// Every builder knows the capacity of its buffer: called with an array it takes the array's
// size, called with a pointer it takes the size as the argument after the buffer. A piece
// that would not fit is never cut: the builder logs "SQL statement too long, refused: ...",
// returns true (and sets err to 5 where it has err) and leaves a marker in the buffer that
// makes every executor refuse the statement built from it, so a condition that did not fit
// can never widen a DELETE or UPDATE.
#include "db/TovoBaseResultSet.h"
#include "db/TovoClientSession.h"
#include "db/TovoTableCatalogue.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Statement capacities (characters, the terminating zero included). Longer statements are
// refused, not cut.
constexpr int SQL_SELECT_SIZE = 4096;
constexpr int SQL_UPDATE_SIZE = 10000;
constexpr int SQL_INSERT_SIZE = 10000;
constexpr int SQL_DELETE_SIZE = 4096;
constexpr int SQL_REPLACE_SIZE = 4096;
constexpr int SQL_OTHER_SIZE = 4096;      // LOAD DATA, DROP TABLE, SHOW CREATE TABLE, ALTER TABLE
constexpr int SQL_FILENAME_SIZE = 256;    // file name of LOAD DATA
constexpr int SQL_SCRATCH_SIZE = 4096;    // scratch of the AND-joiners
constexpr int SQL_FIELD_NAME_SIZE = 64;   // holds the text of any field code
constexpr int SQL_ERROR_TEXT_SIZE = 256;  // room for a failure line of sqlLoadDataInfile
constexpr int SQL_IN_VALUE_SIZE = 80;     // one value of an IN list (handles)

// Flags of a field code (bits 28-30) and the COUNT(*) code.
constexpr int SQL_FLAG_MIN = 0x10000000;
constexpr int SQL_FLAG_MAX = 0x20000000;
constexpr int SQL_FLAG_SUM = 0x30000000;
constexpr int SQL_FLAG_DESC = 0x70000000;
constexpr int SQL_FLAG_MASK = 0x70000000;
constexpr int SQL_COUNT_ALL = 257;

// Condition operators of sqlAddCondition and sqlAddFieldCompare.
enum SQL_OPERATORS : char {
    SQL_EQ = 0,   // =
    SQL_NE = 1,   // <>
    SQL_LT = 2,   // <
    SQL_GT = 3,   // >
    SQL_LE = 4,   // <=
    SQL_GE = 5    // >=
};

// Error codes set by the engine.
constexpr int SQL_ERR_FAILED = 5;          // statement refused (by the server, or too long)
constexpr int SQL_ERR_OPERATOR = 9;        // condition operator outside 0-5, "=" used
constexpr int SQL_ERR_INSERT_LISTS = 10;   // insert column and value lists out of step

// ---------------------------------------------------------------------------------------
// Text builders (no database access).

// The text of one field code into buffer (at least SQL_FIELD_NAME_SIZE bytes): the column
// name, "MIN(name)", "MAX(name)", "SUM(name)", "name DESC", or "COUNT(*)" for 257. An
// unknown code gives the empty text and a log line. Returns buffer.
char* sqlFieldName(char* buffer, int fieldCode);

// Clears dst, then sqlAddFieldList.
bool sqlSetFieldList(char* dst, size_t dstSize, const int* codes);
// Appends the texts of the codes joined by ","; a "," also before the first when dst was
// not empty.
bool sqlAddFieldList(char* dst, size_t dstSize, const int* codes);
// Appends "," and the table name of each code.
bool sqlAddTableList(char* dst, size_t dstSize, const int* codes);
// Appends the value between double quotes, backslash and double quote escaped by a
// backslash (the form the latin1 connection with the empty SQL mode reads back exactly).
bool sqlAddQuotedValue(char* dst, size_t dstSize, const char* value);
// The same for a text without a capacity of its own (the rows of sqlInsertRows).
void sqlAppendQuotedValue(std::string& out, const char* value);
// A name (a database's, from the settings or a caller) as an identifier: in backquotes, a
// backquote inside doubled; null reads as "".
std::string sqlQuotedIdentifier(const char* name);
// The columns of the field codes as identifiers, comma-joined ("`prsID`,`prsLastName`"): the
// column list of a LOAD DATA. A code that names no column gives a piece every executor refuses.
std::string sqlQuotedFieldList(const std::vector<int>& codes);
// Appends [","] column "=" quoted value.
bool sqlAddAssignment(char* dst, size_t dstSize, int fieldCode, const char* value);
// Appends [","] column "=" column "+" amount.
bool sqlAddIncrement(char* dst, size_t dstSize, int fieldCode, int amount);
// The same for a column that may not pass ceiling (its type's end): where the sum would, the
// server refuses the statement (its 64-bit arithmetic overflows, in a message that names the
// column) instead of storing the value clipped at the end.
bool sqlAddCheckedIncrement(char* dst, size_t dstSize, int fieldCode, int amount, long long ceiling);
// Appends the column to columns and the quoted value to values, each list comma-joined.
// Lists out of step (exactly one empty): log line, err 10, both cleared first.
bool sqlAddInsertValue(char* columns, size_t columnsSize, char* values, size_t valuesSize,
                       int fieldCode, const char* value, int& err);

// Whole statements into sql (replacing what it held); null or empty parts are left out.
bool sqlBuildSelect(char* sql, size_t sqlSize, const char* columns, const char* tables,
                    const char* where, const char* groupBy, const char* having,
                    const char* orderBy);
bool sqlBuildUpdate(char* sql, size_t sqlSize, const char* tables, const char* assignments,
                    const char* where);
bool sqlBuildInsert(char* sql, size_t sqlSize, const char* table, const char* columns,
                    const char* values);
bool sqlBuildDelete(char* sql, size_t sqlSize, const char* table, const char* usingTables,
                    const char* where);

// ---------------------------------------------------------------------------------------
// Condition builders (err is set only on a fault).

// Appends column, operator, quoted value (operator outside 0-5: log line, err 9, "=").
bool sqlAddCondition(char* dst, size_t dstSize, int fieldCode, char op, const char* value,
                     int& err);
// The same with a second column in place of the value.
bool sqlAddFieldCompare(char* dst, size_t dstSize, int fieldCode, char op, int fieldCode2,
                        int& err);
// AND-joins condition to dst as one parenthesised conjunction; an empty dst takes the
// condition as it is. A part whose top level holds OR gets parentheses of its own.
bool sqlAndCondition(char* dst, size_t dstSize, const char* condition, int& err);
// sqlAddCondition / sqlAddFieldCompare, AND-joined when dst is not empty.
bool sqlAddAndCondition(char* dst, size_t dstSize, int fieldCode, char op, const char* value,
                        int& err);
bool sqlAddAndFieldCompare(char* dst, size_t dstSize, int fieldCode, char op, int fieldCode2,
                           int& err);
// Appends column " in (" values ")". Each value that is a whole 64-bit integer goes in as
// that number, any other as a quoted literal.
bool sqlAddInList(char* dst, size_t dstSize, int fieldCode, const char values[][SQL_IN_VALUE_SIZE],
                  int count, int& err);
// "(" [dst " AND "] in-list ")".
bool sqlAddAndInList(char* dst, size_t dstSize, int fieldCode,
                     const char values[][SQL_IN_VALUE_SIZE], int count, int& err);
// The in-list from count zero-ended texts that follow each other in one buffer; AND-joined
// when dst is not empty.
bool sqlAddAndInValues(char* dst, size_t dstSize, int fieldCode, const char* values, int count,
                       int& err);
// Appends column " in (" the count ids in decimal ")" ("column in (NULL)", which matches no row,
// for none): the key filter's listed form (TovoKeyFilter::listed). A list that does not fit dst
// is refused as every builder's piece, never cut.
bool sqlAddInIdList(char* dst, size_t dstSize, int fieldCode, const long long* ids, int count);
// The same AND-joined to dst as sqlAndCondition joins.
bool sqlAddAndInIdList(char* dst, size_t dstSize, int fieldCode, const long long* ids, int count);
// "columns in (SELECT selected FROM the table of selected[0] WHERE where)", the columns in
// parentheses when more than one: a filter by the keys another table holds, however many.
// A code that names no column gives a piece that every executor refuses.
std::string sqlInSelect(const std::vector<int>& columns, const std::vector<int>& selected, const char* where);
// A piece that makes every executor refuse the statement it stands in, as a builder's piece
// that did not fit does: the condition that could not be made never widens a statement.
const char* sqlRefusedPiece();
// Many rows by key: the keys go in chunks, each the condition "column in (k1,k2,...)" of as
// many keys as the statement it goes into takes beside its other parts (room); the chunks are
// handed to run in order. No keys run nothing. err 0 first; the first run that fails ends it
// (true, err 5 unless run set another). ID keys go in as numbers, text keys quoted.
enum class SqlKeyRoom : unsigned char {
    Select,   // a statement of the engine's SELECT (or DELETE) size
    Update,   // one of its UPDATE size
    Large     // one as long as the server takes (sqlSelectLarge, sqlUpdateRows)
};
using SqlKeyRun = std::function<bool(const char* where, int& err)>;
[[nodiscard]] bool sqlForKeyChunks(TovoClientSession* session, SqlKeyRoom room, int fieldCode,
                                   const std::vector<long long>& ids, int& err, const SqlKeyRun& run);
[[nodiscard]] bool sqlForKeyChunks(TovoClientSession* session, SqlKeyRoom room, int fieldCode,
                                   const std::vector<std::string>& keys, int& err, const SqlKeyRun& run);
// The characters a list of keys may take in a statement of the room.
size_t sqlKeyListRoom(TovoClientSession* session, SqlKeyRoom room);
// Appends column " BETWEEN " quoted low " AND " quoted high.
bool sqlAddBetween(char* dst, size_t dstSize, int fieldCode, const char* low, const char* high);
// from = the table of leftCode, then sqlAddLeftJoin(from, err, leftCode, rightCode, 0, 0).
bool sqlStartLeftJoin(char* from, size_t fromSize, int& err, int leftCode, int rightCode);
// from = "(" from " LEFT JOIN " right table " ON " left "=" right ")", with a second pair
// "ON (a = b AND c = d)" when leftCode2 is not 0. An outer pair of parentheses around the
// whole of from is taken off first, so every join adds one pair.
bool sqlAddLeftJoin(char* from, size_t fromSize, int& err, int leftCode, int rightCode,
                    int leftCode2, int rightCode2);

// Array forms: the capacity is the array's.
template <size_t N> bool sqlSetFieldList(char (&dst)[N], const int* codes)
{ return sqlSetFieldList(dst, N, codes); }
template <size_t N> bool sqlAddFieldList(char (&dst)[N], const int* codes)
{ return sqlAddFieldList(dst, N, codes); }
template <size_t N> bool sqlAddTableList(char (&dst)[N], const int* codes)
{ return sqlAddTableList(dst, N, codes); }
template <size_t N> bool sqlAddQuotedValue(char (&dst)[N], const char* value)
{ return sqlAddQuotedValue(dst, N, value); }
template <size_t N> bool sqlAddAssignment(char (&dst)[N], int fieldCode, const char* value)
{ return sqlAddAssignment(dst, N, fieldCode, value); }
template <size_t N> bool sqlAddIncrement(char (&dst)[N], int fieldCode, int amount)
{ return sqlAddIncrement(dst, N, fieldCode, amount); }
template <size_t N, size_t M>
bool sqlAddInsertValue(char (&columns)[N], char (&values)[M], int fieldCode, const char* value,
                       int& err)
{ return sqlAddInsertValue(columns, N, values, M, fieldCode, value, err); }
template <size_t N>
bool sqlBuildSelect(char (&sql)[N], const char* columns, const char* tables, const char* where,
                    const char* groupBy, const char* having, const char* orderBy)
{ return sqlBuildSelect(sql, N, columns, tables, where, groupBy, having, orderBy); }
template <size_t N>
bool sqlBuildUpdate(char (&sql)[N], const char* tables, const char* assignments, const char* where)
{ return sqlBuildUpdate(sql, N, tables, assignments, where); }
template <size_t N>
bool sqlBuildInsert(char (&sql)[N], const char* table, const char* columns, const char* values)
{ return sqlBuildInsert(sql, N, table, columns, values); }
template <size_t N>
bool sqlBuildDelete(char (&sql)[N], const char* table, const char* usingTables, const char* where)
{ return sqlBuildDelete(sql, N, table, usingTables, where); }
template <size_t N>
bool sqlAddCondition(char (&dst)[N], int fieldCode, char op, const char* value, int& err)
{ return sqlAddCondition(dst, N, fieldCode, op, value, err); }
template <size_t N>
bool sqlAddFieldCompare(char (&dst)[N], int fieldCode, char op, int fieldCode2, int& err)
{ return sqlAddFieldCompare(dst, N, fieldCode, op, fieldCode2, err); }
template <size_t N> bool sqlAndCondition(char (&dst)[N], const char* condition, int& err)
{ return sqlAndCondition(dst, N, condition, err); }
template <size_t N>
bool sqlAddAndCondition(char (&dst)[N], int fieldCode, char op, const char* value, int& err)
{ return sqlAddAndCondition(dst, N, fieldCode, op, value, err); }
template <size_t N>
bool sqlAddAndFieldCompare(char (&dst)[N], int fieldCode, char op, int fieldCode2, int& err)
{ return sqlAddAndFieldCompare(dst, N, fieldCode, op, fieldCode2, err); }
template <size_t N>
bool sqlAddInList(char (&dst)[N], int fieldCode, const char values[][SQL_IN_VALUE_SIZE], int count,
                  int& err)
{ return sqlAddInList(dst, N, fieldCode, values, count, err); }
template <size_t N>
bool sqlAddAndInList(char (&dst)[N], int fieldCode, const char values[][SQL_IN_VALUE_SIZE],
                     int count, int& err)
{ return sqlAddAndInList(dst, N, fieldCode, values, count, err); }
template <size_t N>
bool sqlAddAndInValues(char (&dst)[N], int fieldCode, const char* values, int count, int& err)
{ return sqlAddAndInValues(dst, N, fieldCode, values, count, err); }
template <size_t N>
bool sqlAddInIdList(char (&dst)[N], int fieldCode, const long long* ids, int count)
{ return sqlAddInIdList(dst, N, fieldCode, ids, count); }
template <size_t N>
bool sqlAddAndInIdList(char (&dst)[N], int fieldCode, const long long* ids, int count)
{ return sqlAddAndInIdList(dst, N, fieldCode, ids, count); }
template <size_t N>
bool sqlAddBetween(char (&dst)[N], int fieldCode, const char* low, const char* high)
{ return sqlAddBetween(dst, N, fieldCode, low, high); }
template <size_t N> bool sqlStartLeftJoin(char (&from)[N], int& err, int leftCode, int rightCode)
{ return sqlStartLeftJoin(from, N, err, leftCode, rightCode); }
template <size_t N>
bool sqlAddLeftJoin(char (&from)[N], int& err, int leftCode, int rightCode, int leftCode2,
                    int rightCode2)
{ return sqlAddLeftJoin(from, N, err, leftCode, rightCode, leftCode2, rightCode2); }

// ---------------------------------------------------------------------------------------
// Executors: true on failure (unless said otherwise), err 5 when the server refuses the
// statement or it is too long, with the failure line and the statement in the library log.
// Null or empty pieces are left out.

// SELECT; never null: a refused statement gives an empty set (no rows, table -1). While a
// SqlStreamedSelect asks for it (db/SqlStreamedSelect.h), the first SELECT gives a streamed set.
[[nodiscard]] TovoBaseResultSet* sqlSelect(TovoClientSession* session, int& err, const char* columns,
                             const char* tables, const char* where, const char* groupBy,
                             const char* having, const char* orderBy, int resultTableId);
// sqlSelect of a statement longer than a SELECT's capacity (a derived table of many rows of
// values), bounded by sqlMaxStatementSize instead; tagged -1.
[[nodiscard]] TovoBaseResultSet* sqlSelectLarge(TovoClientSession* session, int& err, const char* columns,
                                  const std::string& tables, const char* where, const char* orderBy);
// SELECT from the table of tableId and "," each extra table id (list ended by a negative
// value, or null); tagged -1 when extra tables are given.
[[nodiscard]] TovoBaseResultSet* sqlSelectTables(TovoClientSession* session, int& err, const char* columns,
                                   int tableId, const int* extraTableIds, const char* where,
                                   const char* orderBy);
// Whether the table holds a row that meets where (null: any row), read as far as the first such
// row. True when the statement is refused (err 5).
[[nodiscard]] bool sqlHasRows(TovoClientSession* session, int& err, int tableId, const char* where, bool& found);
// Whether the rows of two tables differ in the columns (other's rows only where otherWhere
// holds, null for all): differ when a row of either is missing from the other (EXCEPT both
// ways, in one statement). True when the statement is refused (err 5).
[[nodiscard]] bool sqlRowsDiffer(TovoClientSession* session, int& err, const std::vector<int>& columns,
                                 const std::string& one, const std::string& other, const char* otherWhere,
                                 bool& differ);
[[nodiscard]] bool sqlUpdate(TovoClientSession* session, int& err, const char* assignments, const char* tables,
               const char* where);
[[nodiscard]] bool sqlUpdateTables(TovoClientSession* session, int& err, const char* assignments, int tableId,
                     const int* extraTableIds, const char* where);
[[nodiscard]] bool sqlInsert(TovoClientSession* session, int& err, int tableId, const char* columns,
               const char* values);
// One INSERT of several rows: rows holds "(values),(values)..." (each row's values quoted as
// sqlAppendQuotedValue writes them). Not bound by SQL_INSERT_SIZE: the caller keeps the
// statement within sqlMaxStatementSize. Unless onDuplicate is empty, " ON DUPLICATE KEY
// UPDATE " and its assignments follow: a row whose key is there already gets the assignments
// (many updates by key in one statement). affected (may be null) gets the server's count: 1
// for each row added, 2 for each row that changed.
[[nodiscard]] bool sqlInsertRows(TovoClientSession* session, int& err, int tableId, const char* columns,
                   const std::string& rows, const std::string& onDuplicate, int* affected = nullptr);
// The same into a table named by the library's own text (a table of the session's own).
[[nodiscard]] bool sqlInsertRows(TovoClientSession* session, int& err, const std::string& table, const char* columns,
                   const std::string& rows, const std::string& onDuplicate, int* affected = nullptr);
// "INSERT INTO table (columns) select": the rows a SELECT makes, stored without passing
// through the client. affected (may be null) gets the rows added.
[[nodiscard]] bool sqlInsertSelect(TovoClientSession* session, int& err, int tableId, const char* columns,
                     const std::string& select, int* affected = nullptr);
// The longest statement the server takes from the session (its max_allowed_packet); 1 MiB
// when the server does not tell.
// An UPDATE of tables and assignments longer than an UPDATE's capacity (a join to a derived
// table of many rows of values); the caller keeps it within sqlMaxStatementSize.
[[nodiscard]] bool sqlUpdateRows(TovoClientSession* session, int& err, const std::string& tables, const std::string& assignments,
                   const char* where, int* affected = nullptr);
size_t sqlMaxStatementSize(TovoClientSession* session);
// affected (may be null) gets the number of rows deleted; no where deletes every row.
[[nodiscard]] bool sqlDelete(TovoClientSession* session, int* affected, int& err, int tableId,
               const char* usingTables, const char* where);
// DELETE of the rows of tableId over tableId and "," each extra table id (list ended by a
// negative value, or null), which where ties together.
[[nodiscard]] bool sqlDeleteTables(TovoClientSession* session, int* affected, int& err, int tableId,
                                   const int* extraTableIds, const char* where);
[[nodiscard]] bool sqlDeleteByField(TovoClientSession* session, int& err, int tableId, int fieldCode,
                      const char* value);
[[nodiscard]] bool sqlDeleteByFieldWhere(TovoClientSession* session, int* affected, int& err, int tableId,
                           int fieldCode, const char* value, const char* extraWhere);
// Deletes the rows of tableId whose parent row (rightCode's table) is gone.
[[nodiscard]] bool sqlDeletePhantoms(TovoClientSession* session, int& err, int tableId, int leftCode,
                       int rightCode);
// "REPLACE INTO into SELECT columns FROM from [WHERE where]".
[[nodiscard]] bool sqlReplaceSelect(TovoClientSession* session, int& err, const char* fromTables,
                      const char* intoTable, const char* columns, const char* where);
[[nodiscard]] bool sqlCopyRows(TovoClientSession* session, int& err, int fromTableId, int toTableId,
                 const char* where);
// From the table in the temporary database into the same table of the session's database.
[[nodiscard]] bool sqlCopyFromTemp(TovoClientSession* session, int& err, int tableId, const char* where);
// The same over the join of the temporary table (leftCode) with the live table of rightCode.
[[nodiscard]] bool sqlCopyJoinedFromTemp(TovoClientSession* session, int& err, int tableId, int leftCode,
                           int rightCode, const char* where);
// A table of the session's own, made anew and empty: "CREATE TEMPORARY TABLE name (definition)"
// (InnoDB, so that its rows follow the open transaction). It is gone with the connection, and
// neither making it nor dropping it ends an open transaction. name and definition are the
// library's own texts. True on failure (err 5).
[[nodiscard]] bool sqlSessionTable(TovoClientSession* session, int& err, const char* name, const char* definition);
// A table of the session's own of one column of record IDs, its key ("column BIGINT NOT NULL
// PRIMARY KEY"): a set of keys to join or filter by.
[[nodiscard]] bool sqlKeySessionTable(TovoClientSession* session, int& err, const char* name, const char* column);
[[nodiscard]] bool sqlDropSessionTable(TovoClientSession* session, int& err, const char* name);
// LOAD DATA LOCAL INFILE of a TAB-separated file into the table (columns: "a,b,c" or null;
// every name must be a column of the table), in strict mode: a row with fewer or more fields
// than the columns, or a value the column cannot hold, fails the load. A row whose key is
// loaded again replaces the earlier. errorText (errorTextSize bytes, or the array's size) is
// cleared first and gets the failure line.
[[nodiscard]] bool sqlLoadDataInfile(TovoClientSession* session, const char* fileName, int tableId,
                       const char* columns, int& err, char* errorText, size_t errorTextSize);
template <size_t N>
[[nodiscard]] bool sqlLoadDataInfile(TovoClientSession* session, const char* fileName, int tableId,
                       const char* columns, int& err, char (&errorText)[N])
{ return sqlLoadDataInfile(session, fileName, tableId, columns, err, errorText, N); }
// The table's "SHOW CREATE TABLE" text into buffer; true when nothing (or too much) came.
[[nodiscard]] bool sqlGetCreateTable(char* buffer, size_t bufferSize, TovoClientSession* session, int tableId,
                       int& err);
template <size_t N>
[[nodiscard]] bool sqlGetCreateTable(char (&buffer)[N], TovoClientSession* session, int tableId, int& err)
{ return sqlGetCreateTable(buffer, N, session, tableId, err); }
// Empties (or, with recreate, drops and recreates from the live definitions) every table of
// the temporary database. True, touching nothing, when tempSession is not temporary.
[[nodiscard]] bool sqlEmptyTempDatabase(TovoClientSession* mainSession, TovoClientSession* tempSession, int& err,
                          bool recreate);
