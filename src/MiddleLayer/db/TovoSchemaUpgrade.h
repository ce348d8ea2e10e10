#pragma once
// Brings an installation's database up to the current table layout and checks its tables,
// at every start of a desktop session (after the login lock, before the kernel and user
// checks). Each step is recognised by the server's answer (a column that exists refuses to
// be added again with error 1060; the old layout by the missing usrID of tblusers), so every
// step is harmless when its change is in place. A database that has had the steps of this
// program stores their version (tblconfig "SchemaVersion"), and the steps run only on one
// whose stored version is older: an account without the ALTER right works on a current
// database without a refused statement.
#include <string>

class TovoClientSession;

// The layout version that upgradeSchema leads to.
constexpr int TOVO_SCHEMA_VERSION = 1;
constexpr const char* TOVO_SCHEMA_VERSION_KEY = "SchemaVersion";

// Error codes of this unit.
constexpr int SQL_ERR_ALTER_FAILED = 7;    // ALTER refused (logged)
constexpr int SQL_ERR_COLUMN_EXISTS = 8;   // the column is there already (silent)

// "ALTER TABLE t ADD c <type>" with " AFTER <column of afterFieldCode>" when that is above 0,
// " FIRST" when it is -1, nothing (the column goes last) when it is 0. err 0 first; a column
// that exists gives err 8 and no log line; any other refusal logs "SQL Alter table add field
// failed: %i - %s" and the statement, err 7. True in both cases.
[[nodiscard]] bool sqlAlterAddField(TovoClientSession* session, int fieldCode, const char* typeDefinition,
                      int& err, int afterFieldCode);

// "ALTER TABLE t CHANGE c c <type>". err 0 first; a refusal logs "SQL Alter table change
// failed: %i - %s" and the statement, err 7, true.
[[nodiscard]] bool sqlAlterChangeField(TovoClientSession* session, int fieldCode, const char* typeDefinition,
                         int& err);

// The fixed sequence of ALTER and CREATE statements that lead any earlier layout to the
// current one, then usrPasswrd widened to hold a whole password hash and qvpPointsStr to
// 1023 characters (each when narrower), and every table of the schema converted to InnoDB
// (db/TovoTableEngines.h). Never fails; err is left as the last step set it.
void upgradeSchema(TovoClientSession* session, int& err);

// The layout version the database stores (0 for one that stores none, or when it cannot be
// read).
int tovoStoredSchemaVersion(TovoClientSession* session);

// Stores the program's layout version: for a schema made whole by this program, which has it.
void tovoStoreSchemaVersion(TovoClientSession* session);

// The account of the session may not change the table layout (the ALTER right): true, with
// cause naming the stored and the program's layout versions and the grant (logged too).
[[nodiscard]] bool sqlLayoutChangeRefused(TovoClientSession* session, std::string& cause);

// On a database whose stored layout version is older than the program's: upgradeSchema, the
// numbers that the library gives out once and that the database holds twice named in the log
// (club numbers of live clubs, reference numbers of active persons), then the version stored.
// Nothing on a current database (err 0). When the account may not change the layout (the
// ALTER right), nothing is changed and the result is true: cause names the versions and the
// grant, as the log does. err is left as upgradeSchema leaves it.
[[nodiscard]] bool sqlUpgradeWhenOlder(TovoClientSession* session, int& err, std::string& cause);

// sqlUpgradeWhenOlder (a refusal is logged there and left to the caller), then CHECK TABLE of the 28 tables of the maintenance list; every problem row
// is logged and the tables with problems are repaired (REPAIR TABLE, every answer row
// logged; on InnoDB the server answers with a note that the engine does not repair, which is
// logged, not an error). Damage never stops the session: only a refused CHECK or REPAIR is
// an error (err 5, true).
[[nodiscard]] bool sqlCheckAndRepairTables(TovoClientSession* session, int& err);
