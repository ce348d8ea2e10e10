/*
 * Gives each test empty tables in their original form without building the schema every time. The
 * first SetUp creates the schema, opens the installation and remembers each table's CREATE
 * statement; later ones compare the tables with these and empty or rebuild them before opening.
 * One SharedDatabase, which lives until the program ends, carries the definitions and the names of
 * the fault triggers from test to test.
 */
#include "support/RecordControlTest.h"

#include <map>
#include <set>

#include <unistd.h>

namespace tovotest {

namespace {

// The program's one database and the definitions its tables had when it was made.
struct SharedDatabase {
    TestDatabase db{"rc"};
    bool made = false;
    std::map<std::string, std::map<std::string, std::string>> definitions;   // schema, table
    std::set<std::string> triggers;   // made by the fixture since the last put-back, qualified
};

SharedDatabase& shared()
{
    // Built on first use, which is the constructor of the first test.
    static SharedDatabase database;
    return database;
}

std::string showCreate(TestDatabase& db, const std::string& schema, const std::string& table)
{
    std::vector<std::string> r = db.rows("SHOW CREATE TABLE `" + schema + "`.`" + table + "`");
    // The row is the table's name, a '|' and the statement; only the first '|' is a separator, as
    // the statement may hold more.
    return r.empty() ? "" : r[0].substr(r[0].find('|') + 1);
}

std::vector<std::string> firstColumn(TestDatabase& db, const std::string& sql)
{
    std::vector<std::string> out;
    for (const std::string& row : db.rows(sql)) out.push_back(row.substr(0, row.find('|')));
    return out;
}

void remember(SharedDatabase& s, const std::string& schema)
{
    for (const std::string& table : firstColumn(s.db, "SHOW FULL TABLES IN `" + schema + "`"))
        s.definitions[schema][table] = showCreate(s.db, schema, table);
}

// The server ends a closed connection a little after the client let go of it; until then
// its locks stand, and the information schema passes over a table it cannot lock.
void awaitClosedConnections(SharedDatabase& s)
{
    const std::string others = "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID <> CONNECTION_ID() "
                               "AND DB IN ('" + s.db.name() + "', '" + s.db.name() + "_tmp')";
    // Waits at most 200 times 25 ms, five seconds, and then goes on whatever the count is.
    for (int i = 0; i < 200 && s.db.scalar(others) != "0"; ++i) usleep(25000);
}

// Every table of the schema as it was made, empty; nothing else.
void putBack(SharedDatabase& s, const std::string& schema)
{
    s.db.exec("CREATE DATABASE IF NOT EXISTS `" + schema + "` CHARACTER SET latin1");
    for (const std::string& trigger :
         firstColumn(s.db, "SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = '" +
                               schema + "'"))
        s.db.exec("DROP TRIGGER `" + schema + "`.`" + trigger + "`");
    const std::map<std::string, std::string>& made = s.definitions[schema];
    std::set<std::string> present;
    for (const std::string& row : s.db.rows("SHOW FULL TABLES IN `" + schema + "`")) {
        std::string table = row.substr(0, row.find('|'));
        bool view = row.find("VIEW") != std::string::npos;
        // A view that took the name of an original table is dropped as well, and the table is made
        // anew below.
        if (made.count(table) && !view) {
            present.insert(table);
            continue;
        }
        s.db.exec(std::string(view ? "DROP VIEW `" : "DROP TABLE `") + schema + "`.`" + table + "`");
    }
    // The remembered statements name their tables without a schema, so the schema has to be the
    // current one while they run. The USE at the end goes back to the main database.
    s.db.exec("USE `" + schema + "`");
    for (const auto& [table, definition] : made) {
        // The statement also shows a moved AUTO_INCREMENT counter, so such a table is rebuilt and
        // its numbering starts afresh.
        if (present.count(table) && showCreate(s.db, schema, table) == definition) {
            s.db.exec("DELETE FROM `" + table + "`");
            continue;
        }
        s.db.exec("DROP TABLE IF EXISTS `" + table + "`");
        s.db.exec(definition);
    }
    s.db.exec("USE `" + s.db.name() + "`");
}

} // namespace

RecordControlTest::RecordControlTest(const Installation& installation, const std::string& extraIni)
    : TestInstallation(shared().db), installation_(installation), extraIni_(extraIni)
{
}

RecordControlTest::~RecordControlTest() = default;

void RecordControlTest::SetUp()
{
    SharedDatabase& s = shared();
    if (s.made) {
        awaitClosedConnections(s);
        // Dropped by name as well, because putBack finds triggers through the information schema,
        // which can pass over a locked table.
        for (const std::string& trigger : s.triggers) db.exec("DROP TRIGGER IF EXISTS " + trigger);
        s.triggers.clear();
        putBack(s, db.name());
        putBack(s, db.name() + "_tmp");
    } else {
        db.createSchema();
    }
    ASSERT_TRUE(open(!s.made, extraIni_));
    if (!s.made) {
        remember(s, db.name());
        remember(s, db.name() + "_tmp");
        // Set only after a successful open, so a failed first set-up is not taken for a finished
        // database.
        s.made = true;
    }
    setIdentity(installation_);
}

void RecordControlTest::TearDown()
{
    // The controls let go of the session before its kernel connections are closed.
    for (auto& unbind : unbinds_) unbind();
    unbinds_.clear();
    closeKernelConnections();
}

void RecordControlTest::refuseInsertOf(const std::string& table, const std::string& column,
                                       const std::string& value)
{
    // The name depends on the table alone, so a second refusal on the same table needs
    // allowInsertsInto first.
    refuse("refuse_" + table, "INSERT", table, "NEW." + column, value);
}

void RecordControlTest::refuseDeleteOf(const std::string& table, const std::string& column,
                                       const std::string& value)
{
    refuse("refuse_delete_" + table, "DELETE", table, "OLD." + column, value);
}

void RecordControlTest::refuse(const std::string& trigger, const std::string& statement, const std::string& table,
                               const std::string& column, const std::string& value)
{
    // The value goes into the statement as it is and must not hold a quote.
    db.exec("CREATE TRIGGER " + trigger + " BEFORE " + statement + " ON " + table + " FOR EACH ROW BEGIN IF " +
            column + " = '" + value + "' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END");
    shared().triggers.insert(db.name() + "." + trigger);
}

void RecordControlTest::loseInsertsInto(const std::string& table, const std::string& keyColumn)
{
    // A row sent with key 7 is stored under key 8.
    db.exec("CREATE TRIGGER lose_" + table + " BEFORE INSERT ON " + table + " FOR EACH ROW SET NEW." +
            keyColumn + " = NEW." + keyColumn + " + 1");
    shared().triggers.insert(db.name() + ".lose_" + table);
}

void RecordControlTest::allowInsertsInto(const std::string& table)
{
    // A refuse_delete_ trigger stays in place.
    db.exec("DROP TRIGGER IF EXISTS refuse_" + table);
    db.exec("DROP TRIGGER IF EXISTS lose_" + table);
}

RecordControlTest::TableAway::TableAway(TestDatabase& db, const std::string& table) : db_(db), table_(table)
{
    db_.exec("RENAME TABLE " + table_ + " TO " + table_ + "_away");
}

RecordControlTest::TableAway::~TableAway() { db_.exec("RENAME TABLE " + table_ + "_away TO " + table_); }

} // namespace tovotest
