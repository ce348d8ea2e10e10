/*
 * Sets up what a test touches outside its own memory: files, the KAVLOM_ROOT variable, child
 * processes and a database. Destructors remove the folders and databases again and restore the
 * variable. The server's address comes from an info file read once per process, and a TestDatabase
 * connects through the socket named there. Its statements share that one connection, so the
 * session settings and current database chosen at the start hold for later calls. A missing server
 * or temporary folder aborts the program, while a refused statement or failing child only marks
 * the test as failed.
 */
#include "support/TestEnv.h"

#include "db/TovoSchema.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tovotest {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

bool exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the X's in place, so the template has to be a writable string.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/tovo-test.XXXXXX";
    char* made = mkdtemp(templ.data());
    if (!made) std::abort();
    path_ = made;
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TempRoot::TempRoot()
{
    if (const char* old = std::getenv("KAVLOM_ROOT")) {
        saved_ = old;
        hadSaved_ = true;
    }
    setenv("KAVLOM_ROOT", path().c_str(), 1);
    for (const char* d : {"bin", "lingo", "logs", "help", "templates", "templates2", "batch",
                          "reports", "transfer/in", "transfer/out", "et/iofiles"})
        std::filesystem::create_directories(path() + "/" + d);
}

// Runs before ~TempDir, so the variable no longer names the folder when that is removed. hadSaved_
// tells a variable that was set but empty from one that was unset.
TempRoot::~TempRoot()
{
    if (hadSaved_)
        setenv("KAVLOM_ROOT", saved_.c_str(), 1);
    else
        unsetenv("KAVLOM_ROOT");
}

// All children are forked before the first wait, so they can overlap. A gtest failure inside a
// child stays in that child's memory, so body must report it through its return value.
void runInChildren(int count, const std::function<int(int child)>& body)
{
    std::vector<pid_t> children;
    for (int c = 0; c < count; ++c) {
        const pid_t pid = ::fork();
        EXPECT_GE(pid, 0);
        if (pid == 0) {
            int code = 3;
            try {
                code = body(c);
            } catch (...) {
            }
            // _exit skips destructors and atexit handlers, so a child does not remove folders or
            // databases the parent still uses.
            _exit(code);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

namespace {

ServerInfo readServerInfo(const std::string& path)
{
    ServerInfo i;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // rfind at position 0 tests for a prefix, and the offsets are the prefix lengths:
        // "port=3307" gives 3307.
        if (line.rfind("socket=", 0) == 0) i.socket = line.substr(7);
        if (line.rfind("port=", 0) == 0) i.port = std::atoi(line.c_str() + 5);
        if (line.rfind("ca=", 0) == 0) i.ca = line.substr(3);
    }
    if (i.socket.empty()) {
        fprintf(stderr, "no test server: %s is missing (run the tests through ctest)\n", path.c_str());
        std::abort();
    }
    return i;
}

} // namespace

const ServerInfo& testServer()
{
    // The test run's server, or another one named by the environment (benchmarks).
    static ServerInfo info = [] {
        const char* env = std::getenv("TOVO_TESTDB_INFO");
        return readServerInfo(env && *env ? env : TOVO_TESTDB_INFO);
    }();
    return info;
}

const ServerInfo& tlsTestServer()
{
    static ServerInfo info = readServerInfo(TOVO_TESTDB_TLS_INFO);
    return info;
}

TestDatabase::TestDatabase(const std::string& tag, const ServerInfo& server)
{
    // The process ID keeps concurrent test programs apart. Within one process the tag must differ,
    // or the second object drops the first one's database.
    name_ = "t_" + tag + "_" + std::to_string(getpid());
    conn_ = mysql_init(nullptr);
    mysql_options(conn_, MYSQL_SET_CHARSET_NAME, "latin1");
    if (!mysql_real_connect(conn_, "localhost", "root", nullptr, nullptr, 0, server.socket.c_str(), 0)) {
        fprintf(stderr, "cannot reach the test server: %s\n", mysql_error(conn_));
        std::abort();
    }
    // Without strict mode the server gives omitted NOT NULL columns an implicit default instead of
    // refusing the row.
    exec("SET SESSION sql_mode = ''");
    exec("DROP DATABASE IF EXISTS " + name_);
    exec("DROP DATABASE IF EXISTS " + name_ + "_tmp");
    exec("CREATE DATABASE " + name_ + " CHARACTER SET latin1");
    exec("USE " + name_);
}

TestDatabase::~TestDatabase()
{
    mysql_query(conn_, ("DROP DATABASE IF EXISTS " + name_).c_str());
    mysql_query(conn_, ("DROP DATABASE IF EXISTS " + name_ + "_tmp").c_str());
    mysql_close(conn_);
}

void TestDatabase::exec(const std::string& sql)
{
    if (mysql_query(conn_, sql.c_str()) != 0) {
        ADD_FAILURE() << "statement refused: " << sql << ": " << mysql_error(conn_);
        return;
    }
    // A result set left unread would make the next statement on this connection fail as out of
    // sync.
    if (MYSQL_RES* r = mysql_store_result(conn_)) mysql_free_result(r);
}

std::vector<std::string> TestDatabase::rows(const std::string& sql)
{
    std::vector<std::string> out;
    if (mysql_query(conn_, sql.c_str()) != 0) {
        ADD_FAILURE() << "query refused: " << sql << ": " << mysql_error(conn_);
        return out;
    }
    MYSQL_RES* r = mysql_store_result(conn_);
    if (!r) return out;
    unsigned n = mysql_num_fields(r);
    while (MYSQL_ROW row = mysql_fetch_row(r)) {
        // The lengths keep values with NUL bytes whole. A row (1, NULL, 'a') becomes "1|NULL|a".
        unsigned long* len = mysql_fetch_lengths(r);
        std::string line;
        for (unsigned i = 0; i < n; ++i) {
            if (i) line += '|';
            line += row[i] ? std::string(row[i], len[i]) : std::string("NULL");
        }
        out.push_back(line);
    }
    mysql_free_result(r);
    return out;
}

std::string TestDatabase::scalar(const std::string& sql)
{
    std::vector<std::string> r = rows(sql);
    if (r.empty()) return "";
    // A value that itself contains '|' is cut there too, since rows() does not escape it.
    return r[0].substr(0, r[0].find('|'));
}

void TestDatabase::createSchema()
{
    for (const TovoSchemaTable* t = tovoSchemaTables; t->tableId >= 0; ++t) exec(t->createStatement);
}

std::string TestDatabase::iniText() const
{
    // Socket and port are those of testServer(), so the text fits a database made with the default
    // server argument.
    return "[Connection]\r\nServer=localhost\r\nDatabase=" + name_ +
           "\r\nUserID=root\r\nPassword=\r\nSocket=" + testServer().socket +
           "\r\nPort=" + std::to_string(testServer().port) + "\r\n";
}

} // namespace tovotest
