/*
 * Runs small system programs through runProcess() and checks what the caller gets back: the exit
 * code when waiting, a reported failure when the program cannot start, and arguments passed on
 * untouched. It also looks at what is left behind or leaks, namely unreaped children and inherited
 * descriptors, by reading /proc.
 */
#include "platform/Process.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

using platform::runProcess;

namespace {

// Children of this process that have ended but were not reaped.
int zombieChildren()
{
    int count = 0;
    DIR* d = opendir("/proc");
    while (dirent* e = readdir(d)) {
        // The stat line begins with process number, name, state and parent. Entries of /proc that
        // are no process have no such line, so the read fails and they are not counted.
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string pid, comm, state;
        int ppid = 0;
        if (stat >> pid >> comm >> state >> ppid && ppid == getpid() && state == "Z") ++count;
    }
    closedir(d);
    return count;
}

} // namespace

TEST(Process, WaitGivesExitCode)
{
    // A child ended by a signal answers 128 plus the signal's number: SIGTERM is 15, which gives
    // 143.
    struct Case {
        std::vector<std::string> argv;
        int exitCode;
    } cases[] = {
        {{"true"}, 0},
        {{"false"}, 1},
        {{"/bin/sh", "-c", "exit 7"}, 7},
        {{"sh", "-c", "kill -TERM $$"}, 128 + 15},
    };
    for (const Case& c : cases) {
        auto r = runProcess(c.argv, true);
        EXPECT_TRUE(r.started) << c.argv[0];
        EXPECT_EQ(r.exitCode, c.exitCode) << c.argv[0];
    }
}

TEST(Process, ArgumentsPassedWithoutShell)
{
    // The "sh" after the script becomes $0, so "$@" starts at "$HOME".
    tovotest::TempDir dir;
    // A shell would expand these; here they arrive as they stand.
    auto r = runProcess({"/bin/sh", "-c", "printf '%s|' \"$@\" > out.txt", "sh", "$HOME", "a b", "*;rm -rf x"},
                        true, dir.path());
    ASSERT_TRUE(r.started);
    EXPECT_EQ(tovotest::readFile(dir.file("out.txt")), "$HOME|a b|*;rm -rf x|");
}

TEST(Process, FailedStartReported)
{
    // One name is a path and the other has to be searched for; the failure must reach the caller
    // even when it does not wait.
    for (const char* prog : {"/nonexistent/program", "no-such-program-anywhere"}) {
        for (bool wait : {true, false}) {
            auto r = runProcess({prog}, wait);
            EXPECT_FALSE(r.started) << prog;
            EXPECT_NE(r.error, 0) << prog;
        }
    }
    EXPECT_FALSE(runProcess({}, true).started);
}

TEST(Process, NoWaitLeavesNoZombie)
{
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(runProcess({"true"}, false).started);
    // Reaping may lag behind the start, so it gets up to 100 times 20 ms, two seconds.
    for (int tries = 0; tries < 100 && zombieChildren() > 0; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(zombieChildren(), 0);
}

TEST(Process, ChildGetsNoOtherDescriptorsAndOutputRedirected)
{
    tovotest::TempDir dir;
    int opened = open(dir.file("held").c_str(), O_CREAT | O_WRONLY, 0600);
    int fd = dup2(opened, 57);   // not close-on-exec
    close(opened);
    ASSERT_EQ(fd, 57);
    auto r = runProcess({"/bin/sh", "-c", "ls /proc/self/fd; echo err >&2", "sh"}, true, "", dir.file("out.txt"));
    close(fd);
    ASSERT_TRUE(r.started);
    std::string out = tovotest::readFile(dir.file("out.txt"));
    // ls writes one descriptor a line to a file, so an inherited one would show as "57" and a line
    // end.
    EXPECT_EQ(out.find(std::to_string(fd) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("err"), std::string::npos);
}
