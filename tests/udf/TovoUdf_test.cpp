// The server functions, loaded by a MariaDB server of this test's own whose plugin folder is
// the build's, with the installation root of the test as its $KAVLOM_ROOT.
#include "db/TovoPassword.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. spawn() passes the environment on to its children,
// which is how $KAVLOM_ROOT reaches the server.
extern char** environ;

using tovotest::readFile;

namespace {

// Derived from the running test program, so it does not depend on the working directory:
// /b/tests/t gives /b/tests/../src/udf. The read leaves one byte free for the terminating zero,
// which readlink does not write.
std::string pluginDir()
{
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    exe[n] = 0;
    std::string dir(exe);
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/../src/udf";
}

// Starts a program found through PATH and returns its process id, or -1 when it could not be
// spawned. It does not wait; the caller has to collect the child with waitpid.
pid_t spawn(const std::vector<std::string>& args, const std::string& output)
{
    // These pointers lead into the strings of args, which outlive the spawn call. The list must
    // end with a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Appending lets the install step and the server share one file, so a setup error can quote
    // both. Standard error is then made a copy of descriptor 1, which must be open by that time.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// USER may be unset, for instance in a container. The fallback is root for user id 0 and otherwise
// the number as text, such as "1000".
std::string userName()
{
    const char* u = std::getenv("USER");
    if (u && *u) return u;
    return getuid() == 0 ? "root" : std::to_string(getuid());
}

class TovoUdfTest : public ::testing::Test {
protected:
    // Runs once for the suite, since starting a server is slow. A step that fails puts its reason
    // into setupError and returns; SetUp then fails each test with that text, and
    // TearDownTestSuite still clears up what was started.
    static void SetUpTestSuite()
    {
        root = new tovotest::TempRoot();   // $KAVLOM_ROOT, which the server inherits
        folder = new tovotest::TempDir();
        const std::string data = folder->file("data"), out = folder->file("server.log");
        socketPath = folder->file("s.sock");
        // A temporary folder of the server's own: servers started side by side never share one.
        const std::string tmp = folder->file("tmp");
        mkdir(tmp.c_str(), 0700);
        pid_t install = spawn({"mariadb-install-db", "--no-defaults", "--datadir=" + data, "--tmpdir=" + tmp,
                               "--user=" + userName(), "--auth-root-authentication-method=normal", "--skip-test-db",
                               "--skip-name-resolve"},
                              out);
        int status = 0;
        // The exit status means something only if the process ended by itself, so WIFEXITED is
        // tested before WEXITSTATUS. A child ended by a signal counts as a failure too.
        if (install < 0 || waitpid(install, &status, 0) != install || !WIFEXITED(status) || WEXITSTATUS(status)) {
            setupError = "mariadb-install-db failed: " + readFile(out);
            return;
        }
        // With networking off the server answers on the socket in the test's own folder, so it
        // needs no port that another server might hold.
        server = spawn({"mariadbd", "--no-defaults", "--datadir=" + data, "--tmpdir=" + tmp, "--socket=" + socketPath,
                        "--skip-networking", "--plugin-dir=" + pluginDir(), "--user=" + userName(),
                        "--pid-file=" + folder->file("s.pid"), "--log-error=" + out,
                        "--character-set-server=latin1", "--skip-name-resolve"},
                       out);
        if (server < 0) {
            setupError = "mariadbd did not start";
            return;
        }
        // The server needs time before it accepts connections: up to 300 tries with pauses of 100
        // ms, about 30 seconds. Each try uses a fresh handle, and a failed one is closed.
        for (int i = 0; i < 300 && !connection; ++i) {
            MYSQL* m = mysql_init(nullptr);
            if (mysql_real_connect(m, nullptr, "root", nullptr, nullptr, 0, socketPath.c_str(), 0)) {
                connection = m;
            } else {
                mysql_close(m);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        if (!connection) {
            setupError = "no answer from the server: " + readFile(out);
            return;
        }
        // The server looks for the library in its plugin folder, so SONAME carries a bare file
        // name. The data folder is new, so neither function can be registered already.
        for (const char* sql : {"CREATE FUNCTION _KAVLOMCU RETURNS INTEGER SONAME 'libTovoUdf.so'",
                                "CREATE FUNCTION _KAVLOMGP RETURNS STRING SONAME 'libTovoUdf.so'"}) {
            if (mysql_query(connection, sql) != 0) {
                setupError = std::string(sql) + ": " + mysql_error(connection);
                return;
            }
        }
    }

    static void TearDownTestSuite()
    {
        if (connection) {
            // Asks the server to stop by itself. If no connection was ever made nothing asks it,
            // and the loop below runs its full 30 seconds or so before the kill.
            mysql_query(connection, "SHUTDOWN");
            mysql_close(connection);
            connection = nullptr;
        }
        if (server > 0) {
            int status = 0;
            bool ended = false;
            for (int i = 0; i < 300 && !ended; ++i) {
                // With WNOHANG waitpid returns 0 while the server still runs, and its process id
                // once it has ended and been collected.
                ended = waitpid(server, &status, WNOHANG) == server;
                if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            if (!ended) {
                kill(server, SIGKILL);
                waitpid(server, &status, 0);
            }
            server = -1;
        }
        // The data folder and the socket lie in here, so the folder is removed only after the
        // server has ended.
        delete folder;
        folder = nullptr;
        delete root;
        root = nullptr;
    }

    void SetUp() override { ASSERT_EQ(setupError, ""); }

    // The first value of the answer; "NULL" for SQL NULL.
    static std::string query(const std::string& sql)
    {
        // Errors come back as text, so a failed statement shows the server's message in the failed
        // comparison.
        if (mysql_query(connection, sql.c_str()) != 0) return std::string("ERROR ") + mysql_error(connection);
        MYSQL_RES* r = mysql_store_result(connection);
        if (!r) return "NO RESULT";
        MYSQL_ROW row = mysql_fetch_row(r);
        // The length comes from the result set, so a value with a zero byte in it is not cut
        // short. It must be copied before the result is freed.
        std::string v = !row ? "NO ROW" : row[0] ? std::string(row[0], mysql_fetch_lengths(r)[0]) : "NULL";
        mysql_free_result(r);
        return v;
    }
    static std::string hashOf(const char* password)
    {
        char hash[TOVO_PASSWORD_HASH_SIZE];
        EXPECT_FALSE(tovoHashPassword(password, std::string(password).size(), hash, sizeof hash));
        return hash;
    }
    static std::string log() { return readFile(root->path() + "/logs/TovoCore.log"); }

    // Static, because the suite's setup runs without a fixture object and each test gets a new
    // one; the server and its connection are shared by them.
    static tovotest::TempRoot* root;
    static tovotest::TempDir* folder;
    static std::string socketPath;
    static pid_t server;
    static MYSQL* connection;
    static std::string setupError;
};

tovotest::TempRoot* TovoUdfTest::root = nullptr;
tovotest::TempDir* TovoUdfTest::folder = nullptr;
std::string TovoUdfTest::socketPath;
pid_t TovoUdfTest::server = -1;
MYSQL* TovoUdfTest::connection = nullptr;
std::string TovoUdfTest::setupError;

} // namespace

TEST_F(TovoUdfTest, APasswordTypedInCapitalsMatchesTheStoredForm)
{
    const std::string stored = hashOf("winter07");
    EXPECT_EQ(query("SELECT _KAVLOMCU('anna', 'WINTER07', '" + stored + "')"), "1");
    EXPECT_EQ(query("SELECT _KAVLOMCU('anna', 'winter08', '" + stored + "')"), "0");
    EXPECT_EQ(query("SELECT _KAVLOMCU('anna', '', '" + stored + "')"), "0");
    EXPECT_EQ(query("SELECT _KAVLOMCU('anna', 'winter07', '<DELETED>')"), "0");
    EXPECT_EQ(query("SELECT _KAVLOMCU('anna', 'winter07', NULL)"), "0");
    // Twenty characters are judged by their first fifteen.
    EXPECT_EQ(query("SELECT _KAVLOMCU('x', 'ABCDEFGHIJKLMNOpqrst', '" + hashOf("abcdefghijklmno") + "')"), "1");
    std::string text = log();
    EXPECT_NE(text.find("UDF call. Nr of args: 3"), std::string::npos);
    EXPECT_NE(text.find("Compare==good"), std::string::npos);
    // The typed passwords must not appear in the log. Leaving out the first letter finds both
    // "winter07" and "Winter07"; the next line looks for the capitals.
    EXPECT_EQ(text.find("inter07"), std::string::npos);
    EXPECT_EQ(text.find("INTER07"), std::string::npos);
}

// query() would return a text starting with ERROR if the server refused the call, so "0" also
// shows that a wrong number or type of arguments is accepted and answered.
TEST_F(TovoUdfTest, WrongArgumentsAnswerNoMatch)
{
    EXPECT_EQ(query("SELECT _KAVLOMCU('anna', 'winter07')"), "0");
    EXPECT_NE(log().find("UDF call. Nr of args: 2"), std::string::npos);
    EXPECT_EQ(query("SELECT _KAVLOMCU(1, 2, 3)"), "0");
    EXPECT_EQ(query("SELECT _KAVLOMCU()"), "0");
    EXPECT_EQ(query("SELECT _KAVLOMCU('a', 'b', 'c', 'd')"), "0");
}

TEST_F(TovoUdfTest, TheStoredFormIsMadeFreshlySaltedAndChecksAgain)
{
    std::string a = query("SELECT _KAVLOMGP('Winter07')");
    std::string b = query("SELECT _KAVLOMGP('Winter07')");
    EXPECT_EQ(a.rfind("$y$", 0), 0u) << a;
    // Two results for the same password differ because each gets its own salt, so a stored form
    // has to be verified and cannot be compared as text.
    EXPECT_NE(a, b);
    EXPECT_TRUE(tovoVerifyPassword("WINTER07", 8, a.c_str()));   // as the user control checks it
    // The form made by one function goes straight into the other within a single statement, with
    // different capitals on each side.
    EXPECT_EQ(query("SELECT _KAVLOMCU('n', 'wInTeR07', _KAVLOMGP('winter07'))"), "1");
    EXPECT_EQ(query("SELECT _KAVLOMGP(5)"), "NULL");
    EXPECT_EQ(query("SELECT _KAVLOMGP()"), "NULL");
    EXPECT_EQ(query("SELECT _KAVLOMGP('a', 'b')"), "NULL");
    EXPECT_EQ(query("SELECT _KAVLOMGP(NULL)"), "NULL");
}

TEST_F(TovoUdfTest, ALogThatCannotBeWrittenGivesTheFaultNumber)
{
    // Moving the folder away leaves the log no place to be written.
    const std::string logs = root->path() + "/logs", away = root->path() + "/logs.away";
    ASSERT_EQ(std::rename(logs.c_str(), away.c_str()), 0);
    std::string answer = query("SELECT _KAVLOMCU('anna', 'winter07', '" + hashOf("winter07") + "')");
    // The folder is put back before the answer is checked, so a wrong answer does not leave the
    // later tests without a log.
    ASSERT_EQ(std::rename(away.c_str(), logs.c_str()), 0);
    // The password is right, yet the answer is neither 1 nor 0: a fault stays distinct from a
    // mismatch. The same call gives 1 once the folder is back, so the fault does not persist.
    EXPECT_EQ(answer, "-1");
    EXPECT_EQ(query("SELECT _KAVLOMCU('anna', 'winter07', '" + hashOf("winter07") + "')"), "1");
}
