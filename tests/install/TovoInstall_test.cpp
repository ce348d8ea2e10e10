// The installation step, run as the program it is, on a root of its own: it makes the
// installation (with its own database server), a second run finds everything in place, and
// the desktop's session start logs the initial user in on it. The server it started is
// stopped at the end.
#include "db/TovoNodeSessionControl.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "platform/Process.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <mysql.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using tovotest::readFile;

namespace {

// The program beside the test programs' folder: <build>/src/install/TovoInstall.
std::string installProgram()
{
    if (const char* given = std::getenv("TOVO_INSTALL_PROGRAM")) return given;
    char self[PATH_MAX] = {};
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string();
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/../src/install/TovoInstall";
}

int currentSeason()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mon + 1 >= 7 ? local.tm_year + 1900 : local.tm_year + 1899;
}

// Stops the server that the installation started (by the process number in its pid file),
// whatever the test's outcome.
class ServerStopper {
public:
    explicit ServerStopper(std::string pidFile) : pidFile_(std::move(pidFile)) {}
    ~ServerStopper()
    {
        pid_t pid = pid_t(std::atol(readFile(pidFile_).c_str()));
        if (pid <= 1) return;
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 600 && running(pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (running(pid)) ::kill(pid, SIGKILL);
    }

private:
    // Gone, or a zombie that waits for its parent.
    static bool running(pid_t pid)
    {
        std::string status = readFile("/proc/" + std::to_string(pid) + "/stat");
        if (status.empty()) return false;
        size_t close = status.rfind(')');
        return close != std::string::npos && close + 2 < status.size() && status[close + 2] != 'Z';
    }
    std::string pidFile_;
};

// A connection to the installation's own server over its socket.
class OwnServer {
public:
    explicit OwnServer(const std::string& socket)
    {
        h_ = mysql_init(nullptr);
        if (!mysql_real_connect(h_, "localhost", "root", nullptr, "db_tovo", 0, socket.c_str(), 0))
            ADD_FAILURE() << "own server: " << mysql_error(h_);
    }
    ~OwnServer() { mysql_close(h_); }
    std::vector<std::string> rows(const std::string& sql)
    {
        std::vector<std::string> out;
        if (mysql_query(h_, sql.c_str()) != 0) {
            ADD_FAILURE() << sql << ": " << mysql_error(h_);
            return out;
        }
        MYSQL_RES* r = mysql_store_result(h_);
        if (!r) return out;
        unsigned n = mysql_num_fields(r);
        while (MYSQL_ROW row = mysql_fetch_row(r)) {
            std::string line;
            for (unsigned i = 0; i < n; ++i) line += (i ? "|" : "") + std::string(row[i] ? row[i] : "NULL");
            out.push_back(line);
        }
        mysql_free_result(r);
        return out;
    }
    // Everything a run could change: the definitions and the rows of the tables that the
    // installation writes.
    std::vector<std::string> state()
    {
        std::vector<std::string> out;
        for (const std::string& t : rows("SHOW TABLES"))
            for (const std::string& d : rows("SHOW CREATE TABLE `" + t + "`")) out.push_back(d);
        for (const char* t : {"tblkernel", "tbluserclasses", "tblusers", "tblconfig", "tblnodes"})
            for (const std::string& r : rows(std::string("SELECT * FROM ") + t)) out.push_back(r);
        return out;
    }

private:
    MYSQL* h_;
};

class TovoInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("KAVLOM_ROOT")) saved_ = old;
        ::setenv("KAVLOM_ROOT", root.c_str(), 1);
    }
    void TearDown() override
    {
        if (saved_.empty()) ::unsetenv("KAVLOM_ROOT");
        else ::setenv("KAVLOM_ROOT", saved_.c_str(), 1);
    }

    // Runs the installation step; its output goes to a file (the server it starts keeps the
    // program's standard output).
    int install(std::vector<std::string> args, const std::string& output)
    {
        args.insert(args.begin(), installProgram());
        platform::ProcessResult r = platform::runProcess(args, true, "", output);
        EXPECT_TRUE(r.started) << args[0];
        return r.exitCode;
    }

    tovotest::TempDir temp;
    const std::string root = temp.path() + "/Kavlom";
    ServerStopper stopper{root + "/mysql/mysqld.pid"};

private:
    std::string saved_;
};

} // namespace

TEST_F(TovoInstallTest, MakesAWorkingInstallationOnceAndFindsItInPlaceTheSecondTime)
{
    const std::string firstOut = temp.path() + "/first.out";
    ASSERT_EQ(install({"--port", std::to_string(tovotest::freeLoopbackPort())}, firstOut), 0) << readFile(firstOut)
        << readFile(root + "/logs/TovoCore.log");

    for (const char* f : {"bin", "lingo", "logs", "help", "templates", "templates2", "batch",
                          "reports", "transfer/in", "transfer/out", "et/iofiles"})
        EXPECT_TRUE(tovotest::exists(root + "/" + f)) << f;
    struct stat st;
    ASSERT_EQ(::stat((root + "/bin/TovoCore.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string ini = readFile(root + "/bin/TovoCore.ini");
    EXPECT_NE(ini.find("Database=db_tovo"), std::string::npos) << ini;

    std::vector<std::string> before;
    {
        OwnServer server(root + "/mysql/mysqld.sock");
        EXPECT_EQ(server.rows("SHOW TABLES").size(), 28u);   // the catalogue's 28, tblkernel among them
        EXPECT_EQ(server.rows("SELECT krnYear, krnUser, krnIcerink, krnIcerinkID FROM tblkernel"),
                  std::vector<std::string>{std::to_string(currentSeason()) + "|2|1|0"});
        EXPECT_EQ(server.rows("SELECT uclClassNr FROM tbluserclasses"), std::vector<std::string>{"1"});
        EXPECT_TRUE(server.rows("SELECT * FROM tblusers").empty());
        // Its provisional numbers lie above those of a new node, and its own node record (no
        // ice rink) holds them.
        EXPECT_EQ(server.rows("SELECT cfgKey, cfgValue FROM tblconfig WHERE cfgKey IN ('minZZ', 'maxZZ') ORDER BY cfgKey"),
                  (std::vector<std::string>{"maxZZ|99999", "minZZ|92000"}));
        EXPECT_EQ(server.rows("SELECT nodIcerinkID, nodSeason, nodNr, nodZZmin, nodZZmax FROM tblnodes"),
                  std::vector<std::string>{"0|" + std::to_string(currentSeason()) + "|1|92000|99999"});
        before = server.state();
    }

    // The reports name skaters: their user's alone, also those of an older installation; a link
    // among them is not followed.
    EXPECT_EQ(tovotest::modeOf(root + "/reports"), 0700u);
    const std::string older = root + "/reports/older", elsewhere = temp.path() + "/elsewhere.txt";
    std::filesystem::create_directories(older);
    tovotest::writeFile(older + "/list.html", "Jan Smit");
    tovotest::writeFile(elsewhere, "x");
    std::filesystem::create_symlink(elsewhere, older + "/link.txt");
    for (const std::string& path : {root + "/reports", older})
        ::chmod(path.c_str(), 0755);
    for (const std::string& path : {older + "/list.html", elsewhere})
        ::chmod(path.c_str(), 0644);
    // The same for the logs and the transfer folders: their files are made private, a link in
    // them is not followed, and a folder that is itself a link is left with what it holds.
    const std::vector<std::string> privateFolders = {"logs", "transfer/in"};
    for (const std::string& folder : privateFolders) {
        const std::string data = root + "/" + folder + "/data.tovo", outside = temp.path() + "/outside.tovo";
        tovotest::writeFile(data, "hashes");
        tovotest::writeFile(outside, "x");
        std::filesystem::remove(root + "/" + folder + "/link.tovo");
        std::filesystem::create_symlink(outside, root + "/" + folder + "/link.tovo");
        for (const std::string& path : {data, outside}) ::chmod(path.c_str(), 0644);
    }
    const std::string outbox = temp.path() + "/outbox";
    std::filesystem::create_directories(outbox);
    tovotest::writeFile(outbox + "/shared.tovo", "x");
    ::chmod(outbox.c_str(), 0755);
    ::chmod((outbox + "/shared.tovo").c_str(), 0644);
    std::filesystem::remove_all(root + "/transfer/out");
    std::filesystem::create_directory_symlink(outbox, root + "/transfer/out");

    // Again, now with the root as an argument: nothing changes.
    const std::string secondOut = temp.path() + "/second.out";
    ::unsetenv("KAVLOM_ROOT");
    ASSERT_EQ(install({"--root", root}, secondOut), 0) << readFile(secondOut);
    ::setenv("KAVLOM_ROOT", root.c_str(), 1);
    std::string second = readFile(secondOut);
    EXPECT_NE(second.find("TovoCore.ini in place"), std::string::npos) << second;
    EXPECT_NE(second.find("database server answers"), std::string::npos) << second;
    EXPECT_NE(second.find("kernel identity in place"), std::string::npos) << second;
    EXPECT_EQ(readFile(root + "/bin/TovoCore.ini"), ini);
    EXPECT_EQ(tovotest::modeOf(root + "/reports"), 0700u);
    EXPECT_EQ(tovotest::modeOf(older), 0700u);
    EXPECT_EQ(tovotest::modeOf(older + "/list.html"), 0600u);
    EXPECT_EQ(tovotest::modeOf(elsewhere), 0644u);
    for (const std::string& folder : privateFolders) {
        EXPECT_EQ(tovotest::modeOf(root + "/" + folder), 0700u) << folder;
        EXPECT_EQ(tovotest::modeOf(root + "/" + folder + "/data.tovo"), 0600u) << folder;
    }
    EXPECT_EQ(tovotest::modeOf(temp.path() + "/outside.tovo"), 0644u);
    EXPECT_EQ(tovotest::modeOf(outbox), 0755u);
    EXPECT_EQ(tovotest::modeOf(outbox + "/shared.tovo"), 0644u);
    EXPECT_NE(second.find("warning: " + root + "/transfer/out is a link, left as it is"), std::string::npos) << second;
    {
        OwnServer server(root + "/mysql/mysqld.sock");
        EXPECT_EQ(server.state(), before);
    }

    // The desktop's first start makes the initial user and logs him in.
    TovoSessionControl desk(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
    bool rights[256];
    int err = -1;
    ASSERT_FALSE(desk.startClientSession(err, "admin", "admin", rights)) << err << "\n"
        << readFile(root + "/logs/TovoCore.log");
    EXPECT_TRUE(rights[0]);
    EXPECT_TRUE(rights[254]);
    EXPECT_TRUE(rights[255]);
    EXPECT_TRUE(desk.isCentralDB());
    EXPECT_EQ(desk.getDB()->season, currentSeason());
    EXPECT_EQ(desk.getDB()->nodeNr, 1);
    EXPECT_STREQ(desk.getDB()->ownCountryID, "37");
    // New persons one after the other, each with the next provisional number, nothing set by hand.
    for (const char* expected : {"ZZ92000", "ZZ92001", "ZZ92002"}) {
        PersonDataRec person{};
        err = -1;
        ASSERT_FALSE(desk.person->initNewDataRec(&person, err)) << err;
        EXPECT_STREQ(person.prsNatRefNr, expected);
        char handle[TOVO_HANDLE_SIZE] = {};
        ASSERT_FALSE(desk.person->createNewRecord(handle, &person, 0, err)) << err;
    }
    desk.stopClientSession();
    EXPECT_NE(readFile(root + "/logs/Sessions.log").find(" user 'admin' logged in\n"), std::string::npos);
}

TEST_F(TovoInstallTest, RefusesUnknownArguments)
{
    const std::string out = temp.path() + "/usage.out";
    EXPECT_EQ(install({"--role", "moon"}, out), 2);
    EXPECT_NE(readFile(out).find("usage: TovoInstall"), std::string::npos);
    EXPECT_EQ(install({"--node", "x"}, out), 2);
    EXPECT_FALSE(tovotest::exists(root));
}
