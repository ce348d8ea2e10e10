/*
 * Reads the storage engines of the session's database and compares them with the schema's table
 * list. sqlNonTransactionalTables does the reading; the refusal turns its list into an error, the
 * conversion turns it into ALTER statements. Nothing is cached, so each call asks the server again
 * and sees conversions made before it.
 */
#include "db/TovoTableEngines.h"

#include "db/MySQLclient.h"
#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoLog.h"
#include "db/TovoSchema.h"

#include <strings.h>

#include <map>
#include <memory>

namespace {

// The name is lowered because the result is looked up by exact text in a map.
const char* const ENGINES =
    "SELECT LOWER(TABLE_NAME), ENGINE FROM information_schema.TABLES "
    "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE'";

} // namespace

bool sqlNonTransactionalTables(TovoClientSession* session, std::vector<std::string>& names, int& err)
{
    names.clear();
    std::map<std::string, std::string> engines;   // a NULL engine (a broken table) reads as ""
    try {
        if (!session || !session->command()) throw MySQLException(0, "MySQL connection is not open");
        std::unique_ptr<MySQLDataReader> reader(session->command()->executeReader(ENGINES));
        while (reader->read()) {
            const char* name = reader->getValue(0);
            const char* engine = reader->getValue(1);
            if (name) engines[name] = engine ? engine : "";
        }
    } catch (const MySQLException& e) {
        logPrintf("SQL Select failed: %i - %s", e.errorNumber(), e.message());
        logPrintf("%s", ENGINES);
        err = SQL_ERR_FAILED;
        return true;
    }
    // The list ends at a negative tableId. A schema table that the database lacks is skipped,
    // while one with an empty engine counts as not transactional.
    for (const TovoSchemaTable* t = tovoSchemaTables; t->tableId >= 0; ++t) {
        auto found = engines.find(t->name);
        if (found != engines.end() && strcasecmp(found->second.c_str(), "InnoDB") != 0)
            names.push_back(t->name);
    }
    return false;
}

bool sqlRefuseNonTransactional(TovoClientSession* session, int& err)
{
    std::vector<std::string> names;
    if (sqlNonTransactionalTables(session, names, err)) return true;
    if (names.empty()) return false;
    for (const std::string& name : names)
        logPrintf("Take-over refused: table %s is not transactional", name.c_str());
    err = SQL_ERR_FAILED;
    return true;
}

void sqlConvertToTransactional(TovoClientSession* session)
{
    std::vector<std::string> names;
    int err = 0;
    if (sqlNonTransactionalTables(session, names, err)) return;
    for (const std::string& name : names) {
        // ALTER TABLE commits implicitly on the server, so this must not run inside an open
        // transaction.
        const std::string sql = "ALTER TABLE `" + name + "` ENGINE=InnoDB";
        try {
            session->command()->executeNonQuery(sql.c_str());
        } catch (const MySQLException& e) {
            logPrintf("SQL Alter table engine failed: %i - %s", e.errorNumber(), e.message());
            logPrintf("%s", sql.c_str());
        }
    }
}
