/*
 * Starts a real MariaDB server inside a temporary installation root and checks the folders, config
 * file, accounts, log lines and error codes that come of it. The fixture fills the settings with
 * defaults and a free port; a test then opens a TovoClientSession, which starts the server when
 * none answers, or drives TovoLocalServer directly. Results are read back from the log and from
 * the files under the root. Where a server may be left running, a ServerGuard is declared before
 * the sessions, so that it is destroyed after they have closed.
 */
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoLocalServer.h"
#include "platform/Clock.h"
#include "platform/InstallRoot.h"
#include "platform/Process.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

using tovotest::readFile;

namespace {

// The search resumes one character after the last hit, so overlapping hits count too: "aa" is
// found twice in "aaa".
size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Stops a server that the test started under its root, whatever happens to the test.
class ServerGuard {
public:
    // The pid is read before the shutdown is asked for, because a server that ends in good order
    // removes its pid file.
    ~ServerGuard()
    {
        std::string pidText = readFile(TovoLocalServer::pidPath());
        pid_t pid = static_cast<pid_t>(std::atoi(pidText.c_str()));
        if (TovoLocalServer::answers(TovoLocalServer::socketPath()))
            platform::runProcess({"mariadb-admin", "--no-defaults", "--socket=" + TovoLocalServer::socketPath(),
                                  "-uroot", "shutdown"},
                                 true);
        // A missing or empty pid file gives 0, and kill() with 0 would signal the test's own
        // process group.
        if (pid <= 0) return;
        // Signal 0 only asks whether the process exists. The wait lasts at most 150 x 100 ms, 15
        // seconds, before the server is killed.
        for (int i = 0; i < 150 && kill(pid, 0) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (kill(pid, 0) == 0) kill(pid, SIGKILL);
    }
};

// Adds up the requested time and returns at once, so a timeout can be tested without waiting for
// it.
class CountingSleeper : public platform::Sleeper {
public:
    void sleepMs(int ms) override
    {
        ++calls;
        total += ms;
    }
    int calls = 0;
    int total = 0;
};

class LocalServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A Unix socket path must fit into sun_path, 108 bytes on Linux with its terminator; a
        // longer root would fail later with a less clear error.
        ASSERT_LT(TovoLocalServer::socketPath().size(), 100u);
        TovoCoreIni::read(settings);   // no file: the defaults, with the own socket
        settings.port = tovotest::freeLoopbackPort();
    }

    std::string log() const { return readFile(root.path() + "/logs/TovoCore.log"); }

    // Outlives the guard in a test's body, so the pid file and the socket are still there when the
    // guard looks for them.
    tovotest::TempRoot root;
    TovoConnectionSettings settings;
};

} // namespace

TEST_F(LocalServerTest, LocalHostWithoutServerStartsTheInstallationsOwn)
{
    ASSERT_EQ(std::string(settings.socket), root.path() + "/mysql/mysqld.sock");
    ServerGuard guard;

    int err = -1;
    {
        TovoClientSession s(nullptr, &settings, err, true);
        ASSERT_EQ(err, 0) << log() << readFile(root.path() + "/mysql/error.log");
        EXPECT_EQ(count(log(), "MySQL Server started"), 1u) << log();
        EXPECT_TRUE(TovoLocalServer::answers(TovoLocalServer::socketPath()));

        MySQLCommand* c = s.command();
        EXPECT_STREQ(c->executeScalar("SELECT @@character_set_server"), "latin1");
        EXPECT_STREQ(c->executeScalar("SELECT @@local_infile"), "1");
        EXPECT_STREQ(c->executeScalar("SELECT @@bind_address"), "127.0.0.1");
        EXPECT_EQ(std::string(c->executeScalar("SELECT @@port")), std::to_string(settings.port));
        EXPECT_EQ(std::string(c->executeScalar("SELECT @@datadir")), root.path() + "/mysql/data/");
        // root without a password only over the socket
        EXPECT_STREQ(c->executeScalar("SELECT COUNT(*) FROM mysql.user WHERE User = 'root'"), "1");
        c->executeNonQuery("CREATE DATABASE db_tovo CHARACTER SET latin1");
    }

    // Over TCP the root account is not let in.
    TovoConnectionSettings tcp = settings;
    // The client library takes "localhost" as the socket and an address as TCP, so changing the
    // host alone switches the transport.
    std::strcpy(tcp.host, "127.0.0.1");
    {
        TovoClientSession s(nullptr, &tcp, err, false);
        EXPECT_NE(err, 0);
    }

    // A second open finds the server running and starts none.
    {
        TovoClientSession s(nullptr, &settings, err, false);
        EXPECT_EQ(err, 0) << log();
        EXPECT_EQ(count(log(), "MySQL Server started"), 1u);
    }

    std::string cnf = readFile(TovoLocalServer::configPath());
    // The line end belongs to the searched text: without it a longer path, such as one ending in
    // data.init, would match as well.
    EXPECT_NE(cnf.find("datadir=" + root.path() + "/mysql/data\n"), std::string::npos) << cnf;
    EXPECT_NE(cnf.find("socket=" + root.path() + "/mysql/mysqld.sock\n"), std::string::npos);
    EXPECT_NE(cnf.find("pid-file=" + root.path() + "/mysql/mysqld.pid\n"), std::string::npos);
    EXPECT_NE(cnf.find("log-error=" + root.path() + "/mysql/error.log\n"), std::string::npos);
    // Its temporary tables in a folder of its own, never the shared one.
    EXPECT_NE(cnf.find("tmpdir=" + root.path() + "/mysql/tmp\n"), std::string::npos);
    EXPECT_TRUE(tovotest::exists(root.path() + "/mysql/tmp"));
    EXPECT_FALSE(tovotest::exists(root.path() + "/mysql/data.init"));
    EXPECT_FALSE(tovotest::exists(root.path() + "/mysql/init-accounts.sql"));
}

TEST_F(LocalServerTest, ServerProgramThatCannotStartIsLoggedAndFails)
{
    // The install program is left as it was, so initialisation succeeds and the failure comes from
    // starting the server.
    std::strcpy(settings.serverProgram, "/nonexistent/mariadbd");
    ServerGuard guard;
    int err = -1;
    TovoClientSession s(nullptr, &settings, err, false);
    EXPECT_EQ(err, 1);
    EXPECT_NE(log().find("Error 2 (No such file or directory) while starting MySQL server"), std::string::npos)
        << log();
    EXPECT_EQ(log().find("MySQL Server started"), std::string::npos);
    EXPECT_NE(log().find("SQL server or port not available? ("), std::string::npos);
    // The data folder was made and stays for the next start.
    EXPECT_TRUE(tovotest::exists(root.path() + "/mysql/data/mysql"));
}

TEST_F(LocalServerTest, FailedInitialisationLeavesNoDataFolder)
{
    // This program does nothing and exits with 1, which is the exit code looked for in the log.
    std::strcpy(settings.installProgram, "/bin/false");
    TovoLocalServer server(settings);
    int err = 0;
    EXPECT_TRUE(server.start(err));
    EXPECT_EQ(err, 1);
    EXPECT_NE(log().find("failed (exit code 1)"), std::string::npos) << log();
    EXPECT_FALSE(tovotest::exists(root.path() + "/mysql/data"));
    EXPECT_FALSE(tovotest::exists(root.path() + "/mysql/data.init"));
    EXPECT_EQ(log().find("MySQL Server started"), std::string::npos);
}

TEST_F(LocalServerTest, WaitIsBoundedAndUsesTheSleeper)
{
    CountingSleeper sleeper;
    platform::setSleeper(&sleeper);
    TovoLocalServer server(settings);
    EXPECT_FALSE(server.waitUntilAnswering(1000));
    // The sleeper is a local object, so it is taken out again before the test returns.
    platform::setSleeper(nullptr);
    // The sum is checked and not the number of calls, which leaves the length of one step free.
    EXPECT_EQ(sleeper.total, 1000);
}

TEST_F(LocalServerTest, ProgramsDefaultToPathLookup)
{
    TovoLocalServer server(settings);
    EXPECT_EQ(platform::baseName(server.serverProgram()), "mariadbd");
    EXPECT_EQ(platform::baseName(server.installProgram()), "mariadb-install-db");
    std::strcpy(settings.serverProgram, "/opt/db/bin/mariadbd");
    EXPECT_EQ(TovoLocalServer(settings).serverProgram(), "/opt/db/bin/mariadbd");
}
