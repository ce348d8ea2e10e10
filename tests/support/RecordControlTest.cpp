#include "support/RecordControlTest.h"

#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoConfig.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoSchema.h"
#include "db/TovoSessionControl.h"
#include "files/TovoGz.h"

#include <algorithm>
#include <cstdlib>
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
    static SharedDatabase database;
    return database;
}

std::string showCreate(TestDatabase& db, const std::string& schema, const std::string& table)
{
    std::vector<std::string> r = db.rows("SHOW CREATE TABLE `" + schema + "`.`" + table + "`");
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
        if (made.count(table) && !view) {
            present.insert(table);
            continue;
        }
        s.db.exec(std::string(view ? "DROP VIEW `" : "DROP TABLE `") + schema + "`.`" + table + "`");
    }
    s.db.exec("USE `" + schema + "`");
    for (const auto& [table, definition] : made) {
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

RecordControlTest::RecordControlTest(const Installation& installation)
    : db(shared().db),
      owner(std::make_unique<TovoSessionControl>(TOVOSESSION_OWNER(0), TOVO_MIDDLELAYER_VERSION)),
      installation_(installation)
{
}

RecordControlTest::~RecordControlTest() = default;

void RecordControlTest::SetUp()
{
    SharedDatabase& s = shared();
    if (s.made) {
        awaitClosedConnections(s);
        for (const std::string& trigger : s.triggers) db.exec("DROP TRIGGER IF EXISTS " + trigger);
        s.triggers.clear();
        putBack(s, db.name());
        putBack(s, db.name() + "_tmp");
    } else {
        db.createSchema();
    }
    writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
    TovoCoreIni::read(settings);
    int err = -1;
    session = std::make_unique<TovoClientSession>(owner.get(), &settings, err, false);
    ASSERT_EQ(err, 0);
    temp = std::make_unique<TovoClientSession>(owner.get(), &settings, err, true);
    ASSERT_EQ(err, 0);
    if (!s.made) {
        ASSERT_FALSE(createTovoSchema(temp.get(), &err, true));
        remember(s, db.name());
        remember(s, db.name() + "_tmp");
        s.made = true;
    }
    config = std::make_unique<TovoConfig>(session.get());
    setIdentity(installation_);
}

void RecordControlTest::TearDown()
{
    for (auto& unbind : unbinds_) unbind();
    unbinds_.clear();
    if (session) kernelSessionClosed(session.get());
    if (temp) kernelSessionClosed(temp.get());
}

void RecordControlTest::setIdentity(const Installation& installation)
{
    installation_ = installation;
    ASSERT_FALSE(setKernelIdentity(session.get(), installation.season, installation.role,
                                   installation.node, installation.ownRink));
    readInstanceInfo(session.get(), owner->getDB());
}

std::string RecordControlTest::log() const { return readFile(root.path() + "/logs/TovoCore.log"); }

std::string RecordControlTest::tmp(const std::string& table) const { return db.name() + "_tmp." + table; }

std::vector<std::string> RecordControlTest::section(const std::function<bool(void*, int&)>& write)
{
    TempDir dir;
    std::string path = dir.file("section.tovo");
    tovogz::gzFile file = tovogz::gzopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    int err = -1;
    EXPECT_FALSE(write(file, err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(tovogz::gzclose(file), 0);

    file = tovogz::gzopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    std::string text;
    char chunk[4096];
    int n;
    while ((n = tovogz::gzread(file, chunk, sizeof chunk)) > 0) text.append(chunk, n);
    tovogz::gzclose(file);
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

void RecordControlTest::loadIntoTemp(const std::vector<std::string>& lines)
{
    ASSERT_GE(lines.size(), 2u);
    const std::string tag = "\x1bTABLE\t";
    ASSERT_EQ(lines[0].rfind(tag, 0), 0u) << lines[0];
    int tableId = std::atoi(lines[0].c_str() + tag.size());
    const char* name = nullptr;
    for (const TovoSchemaTable* t = tovoSchemaTables; t->tableId >= 0; ++t)
        if (t->tableId == tableId) name = t->name;
    ASSERT_NE(name, nullptr) << "no table " << tableId;
    db.exec("DELETE FROM " + tmp(name));

    TempDir dir;
    std::string rows;
    for (size_t i = 2; i < lines.size(); ++i) rows += lines[i];
    std::string path = dir.file("rows.txt");
    writeFile(path, rows);
    std::string columns = lines[1].substr(0, lines[1].find('\n'));
    std::replace(columns.begin(), columns.end(), '\t', ',');
    int err = -1;
    char failure[SQL_ERROR_TEXT_SIZE];
    ASSERT_FALSE(sqlLoadDataInfile(temp.get(), path.c_str(), tableId, columns.c_str(), &err, failure))
        << failure;
}

std::string RecordControlTest::exportIntoTemp(int tableId,
                                             const std::function<bool(void*, int&)>& write)
{
    std::vector<std::string> lines = section(write);
    std::string text;
    for (const std::string& line : lines) text += line;
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return text;
    EXPECT_EQ(lines[0], "\x1bTABLE\t" + std::to_string(tableId) + "\n");
    loadIntoTemp(lines);
    return text;
}

void RecordControlTest::refuseInsertOf(const std::string& table, const std::string& column,
                                       const std::string& value)
{
    db.exec("CREATE TRIGGER refuse_" + table + " BEFORE INSERT ON " + table + " FOR EACH ROW BEGIN IF NEW." +
            column + " = '" + value +
            "' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END");
    shared().triggers.insert(db.name() + ".refuse_" + table);
}

void RecordControlTest::loseInsertsInto(const std::string& table, const std::string& keyColumn)
{
    db.exec("CREATE TRIGGER lose_" + table + " BEFORE INSERT ON " + table + " FOR EACH ROW SET NEW." +
            keyColumn + " = NEW." + keyColumn + " + 1");
    shared().triggers.insert(db.name() + ".lose_" + table);
}

void RecordControlTest::allowInsertsInto(const std::string& table)
{
    db.exec("DROP TRIGGER IF EXISTS refuse_" + table);
    db.exec("DROP TRIGGER IF EXISTS lose_" + table);
}

RecordControlTest::TableAway::TableAway(TestDatabase& db, const std::string& table) : db_(db), table_(table)
{
    db_.exec("RENAME TABLE " + table_ + " TO " + table_ + "_away");
}

RecordControlTest::TableAway::~TableAway() { db_.exec("RENAME TABLE " + table_ + "_away TO " + table_); }

} // namespace tovotest
