// The installation's own server, started by the library on a root of this program's own:
// only the installing user reaches it (folder and socket 0700, no account without a password
// over TCP, server-side files confined to its own folder), its data-folder tool talks into a
// log, and a server that stops answering (SIGSTOP) makes every call fail within the
// time-outs of TovoCore.ini instead of hanging; the session control is left closed behind a
// stop that failed on it.
#include "db/MySQLclient.h"
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoException.h"
#include "db/TovoKernel.h"
#include "db/TovoLocalServer.h"
#include "db/TovoSchema.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableManager.h"
#include "db/TovoUserSessionControl.h"
#include "db/TovoUsrClsSessionControl.h"
#include "support/TestEnv.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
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

unsigned modeOf(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

// A login without password to the own server over TCP; true when the server lets it in.
bool tcpLoginWithoutPassword(int port, const char* user)
{
    MYSQL* h = mysql_init(nullptr);
    bool in = mysql_real_connect(h, "127.0.0.1", user, nullptr, nullptr, unsigned(port), nullptr, 0) != nullptr;
    mysql_close(h);
    return in;
}

pid_t serverPid() { return pid_t(std::atol(readFile(TovoLocalServer::pidPath()).c_str())); }

// SIGSTOP for the server while it lives, SIGCONT at its end whatever the test's outcome.
class StoppedServer {
public:
    StoppedServer()
    {
        ::kill(serverPid(), SIGSTOP);
        // The signal takes a moment to reach every thread of the process.
        for (int i = 0; i < 200 && !stopped(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~StoppedServer() { ::kill(serverPid(), SIGCONT); }

private:
    static bool stopped()
    {
        std::string stat = readFile("/proc/" + std::to_string(serverPid()) + "/stat");
        size_t close = stat.rfind(')');
        return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
    }
};

class TovoServerSafetyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root = new tovotest::TempRoot;
        port = tovotest::freeLoopbackPort();
        // Short time-outs: the stopped-server cases wait for them.
        tovotest::writeFile(root->path() + "/bin/TovoCore.ini",
                            "[Connection]\nPort=" + std::to_string(port) +
                                "\nConnectTimeout=2\nReadTimeout=2\nWriteTimeout=2\nLockWaitTimeout=2\n");
        TovoConnectionSettings settings;
        TovoCoreIni::read(settings);
        TovoLocalServer server(settings);
        int err = 0;
        started = !server.start(err);
        madeDataFolder = server.madeDataFolder();
        if (started) makeInstallation(settings);
    }
    static void TearDownTestSuite()
    {
        pid_t pid = serverPid();
        if (pid > 1) {
            ::kill(pid, SIGCONT);
            ::kill(pid, SIGTERM);
            for (int i = 0; i < 600 && ::kill(pid, 0) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        delete root;
        root = nullptr;
    }
    // The database with its schema, identity and administrators' class.
    static void makeInstallation(TovoConnectionSettings settings)
    {
        MYSQL* h = mysql_init(nullptr);
        if (mysql_real_connect(h, "localhost", "root", nullptr, nullptr, 0, settings.socket, 0))
            mysql_query(h, "CREATE DATABASE db_tovo CHARACTER SET latin1");
        mysql_close(h);
        int err = -1;
        auto session = tovotest::openSession(err);
        if (err != 0) return;
        // err tells.
        static_cast<void>(createTovoSchema(session.get(), err));
        kernelSessionClosed(session.get());
        tovotest::makeInstallation(DBROLE_CENTRAL, 1);
    }
    void SetUp() override { ASSERT_TRUE(started) << readFile(root->path() + "/logs/TovoCore.log"); }

    static std::unique_ptr<TovoClientSession> open(int& err) { return tovotest::openSession(err); }
    static std::string log() { return readFile(root->path() + "/logs/TovoCore.log"); }

    static tovotest::TempRoot* root;
    static int port;
    static bool started;
    static bool madeDataFolder;
};

tovotest::TempRoot* TovoServerSafetyTest::root = nullptr;
int TovoServerSafetyTest::port = 0;
bool TovoServerSafetyTest::started = false;
bool TovoServerSafetyTest::madeDataFolder = false;

} // namespace

TEST_F(TovoServerSafetyTest, OnlyTheInstallingUserReachesTheServersFilesAndSocket)
{
    for (const std::string& path : {TovoLocalServer::folder(), TovoLocalServer::dataPath(),
                                    TovoLocalServer::filesPath(), TovoLocalServer::socketPath()})
        EXPECT_EQ(modeOf(path), 0700u) << path;

    // The tool that made the data folder spoke into its log.
    EXPECT_TRUE(madeDataFolder);
    EXPECT_FALSE(readFile(TovoLocalServer::initLogPath()).empty());
    EXPECT_EQ(modeOf(TovoLocalServer::initLogPath()), 0600u);

    // Files on the server's side only in its own folder.
    int err = -1;
    auto s = open(err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(std::string(s->command()->executeScalar("SELECT @@secure_file_priv")),
              TovoLocalServer::filesPath() + "/");
    const std::string outside = "SELECT 1 INTO OUTFILE '" + root->path() + "/bin/written-by-the-server'";
    EXPECT_THROW(s->command()->executeNonQuery(outside.c_str()), MySQLException);
    EXPECT_FALSE(tovotest::exists(root->path() + "/bin/written-by-the-server"));
    kernelSessionClosed(s.get());
}

TEST_F(TovoServerSafetyTest, NoAccountWithoutAPasswordAnswersOverTcp)
{
    EXPECT_FALSE(tcpLoginWithoutPassword(port, "root"));
    EXPECT_FALSE(tcpLoginWithoutPassword(port, ""));

    // One made by hand afterwards is dropped by the installation; one with a password stays.
    int err = -1;
    auto s = open(err);
    ASSERT_EQ(err, 0);
    s->command()->executeNonQuery("CREATE USER 'open'@'%'");
    s->command()->executeNonQuery("CREATE USER 'guarded'@'%' IDENTIFIED BY 'secret'");
    EXPECT_TRUE(tcpLoginWithoutPassword(port, "open"));
    EXPECT_FALSE(TovoLocalServer::dropOpenAccounts(s->command()));
    EXPECT_FALSE(tcpLoginWithoutPassword(port, "open"));
    EXPECT_EQ(std::string(s->command()->executeScalar(
                  "SELECT GROUP_CONCAT(User ORDER BY User) FROM mysql.global_priv WHERE Host = '%'")),
              "guarded");
    EXPECT_NE(log().find("Account without password dropped: 'open'@'%'"), std::string::npos);
    s->command()->executeNonQuery("DROP USER 'guarded'@'%'");
    kernelSessionClosed(s.get());
}

TEST_F(TovoServerSafetyTest, AStoppedServerMakesCallsFailInsteadOfHanging)
{
    TovoSessionControl desk(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
    bool rights[256];
    int err = -1;
    ASSERT_FALSE(desk.startClientSession(err, "admin", "admin", rights)) << err << "\n" << log();
    int open = -1;
    auto s = TovoServerSafetyTest::open(open);
    ASSERT_EQ(open, 0);
    {
        StoppedServer stopped;
        // A statement on an open connection: the read time-out, with the server's error.
        try {
            s->command()->executeScalar("SELECT 1");
            ADD_FAILURE() << "no exception";
        } catch (const MySQLException& e) {
            EXPECT_EQ(e.errorNumber(), 2013) << e.message();
        }
        // A new session: the connect time-out.
        int again = -1;
        auto late = TovoServerSafetyTest::open(again);
        EXPECT_EQ(again, 1);
        // The desktop's stop reports the lost server and leaves the session control closed.
        EXPECT_THROW(desk.stopClientSession(), TovoException);
        EXPECT_EQ(desk.clientSession, nullptr);
        EXPECT_FALSE(desk.sessionOpen);
        EXPECT_EQ(desk.users->session, nullptr);
        EXPECT_NO_THROW(desk.stopClientSession());
    }
    kernelSessionClosed(s.get());
}
