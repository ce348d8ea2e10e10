/*
 * Runs a private database server through tools/testdb.sh, with a state folder that belongs to the
 * object. The constructor starts it and reads its process ID from the info file, kill and alive
 * work on that ID, and the destructor runs the script's stop command.
 */
#include "support/OwnServer.h"

#include "platform/Process.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tovotest {

namespace {
const std::string TESTDB = std::string(TOVO_SOURCE_DIR) + "/tools/testdb.sh";
}

OwnServer::OwnServer()
{
    // A temporary folder of its own: two servers made at once must not meet in /tmp.
    const std::string tmp = state_.path() + "/tmp";
    mkdir(tmp.c_str(), 0700);
    const char* saved = std::getenv("TMPDIR");
    // Copied, because setenv may change the storage getenv pointed to.
    const std::string before = saved ? saved : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    const platform::ProcessResult r = platform::runProcess({TESTDB, "start", state_.path()}, true);
    if (saved)
        setenv("TMPDIR", before.c_str(), 1);
    else
        unsetenv("TMPDIR");
    up_ = r.started && r.exitCode == 0;
    const std::string info = readFile(infoFile());
    const size_t at = info.find("pid=");
    if (at != std::string::npos)
        pid_ = std::atoi(info.c_str() + at + 4);
}

OwnServer::~OwnServer()
{
    platform::runProcess({TESTDB, "stop", state_.path()}, true);
}

void OwnServer::useForTheTestDatabases() const
{
    setenv("TOVO_TESTDB_INFO", infoFile().c_str(), 1);
}

void OwnServer::kill() const
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    // Waits at most 200 times 25 ms, about five seconds.
    for (int i = 0; i < 200 && alive(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
}

bool OwnServer::alive() const
{
    const std::string stat = readFile("/proc/" + std::to_string(pid_) + "/stat");
    // The process name stands in parentheses and may itself hold a ')', so the state letter is
    // sought two characters after the last one.
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

} // namespace tovotest
