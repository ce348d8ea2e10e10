#pragma once
// The complete table layout of a database: one CREATE statement per table (the 28 tables of
// the catalogue and tblkernel), the single source from which a new database and its
// temporary twin are made. Columns are those of the catalogue in its order (the computed
// sort token of the categories excepted), so REPLACE ... SELECT * between the two databases
// matches column by column. Every table is InnoDB with CHARACTER SET latin1.
#include <string>

class MySQLCommand;
class TovoClientSession;

struct TovoSchemaTable {
    int tableId;                   // TBL_... of db/TovoTableCatalogue.h
    const char* name;              // lower case, as the server compares names with case
    const char* createStatement;   // "CREATE TABLE IF NOT EXISTS ..." without ";"
};

// In table-index order 1 to 28 (tblkernel at 25), ended by an entry with id -1.
extern const TovoSchemaTable tovoSchemaTables[];

// The CREATE statement of one table, null for an id that names none.
const char* tovoSchemaCreateStatement(int tableId);

// The whole script: every statement followed by ";" and a line feed.
std::string tovoSchemaScript();

// Creates every missing table in the session's database (with temporaryOnly: only the
// tables that the temporary import database keeps). True on failure: the failure line
// "SQL CREATE TABLE failed: %i - %s" and the statement go to the library log, err 5.
[[nodiscard]] bool createTovoSchema(TovoClientSession* session, int& err, bool temporaryOnly = false);

// ---- the installation step's statements ----

// Whether the server of the command's connection holds a database of the name, and the
// database made (CHARACTER SET latin1, as every table) when it does not. Refusals throw
// MySQLException, as the command does.
bool tovoDatabaseExists(MySQLCommand& command, const char* name);
void tovoCreateDatabase(MySQLCommand& command, const char* name);

// The installation's server functions (_KAVLOMCU, _KAVLOMGP of libTovoUdf.so in the server's
// plugin folder) registered on the session's server, where they are not yet. True when the
// server refuses one: failed names it, message is the server's.
[[nodiscard]] bool tovoRegisterServerFunctions(TovoClientSession* session, std::string& failed, std::string& message);
