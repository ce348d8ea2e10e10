// Closing the desktop program after its database server went away: the program names the
// lost connection through the error report and ends normally. The program runs as a child on a
// server of this test's own, which the test kills while the main window is up; the child's
// test-run hooks log in, answer every box (Yes to the closing question) and close the
// window two seconds after it is up.
#include "support/ShellDatabase.h"
#include "shell/ShellTestKit.h"

#include "platform/Process.h"
#include "support/DeskTestEnv.h"
#include "support/OwnServer.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

extern char** environ;

namespace {

// Starts the program with standard output and error into outFile.
pid_t startProgram(const std::string& outFile)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 2, 1);
    char program[] = TOVODESK_PROGRAM;
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program, &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    return failed ? 0 : pid;
}

// The child's exit code, -1 when it did not end in time (it is killed then) or ended by a signal.
int waitForExit(pid_t pid, int seconds)
{
    for (int i = 0; i < seconds * 20; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST(DeskShutdown, ServerGoneBeforeTheCloseIsReportedAndTheProgramEndsWithZero)
{
    tovotest::OwnServer server;
    ASSERT_TRUE(server.isUp());
    // The test's databases go to this server (read once, at the first database).
    server.useForTheTestDatabases();

    tovotest::TempRoot root;
    shelltest::writeShellLanguage(root.path(), "English", "",
                                  {{8350, "The connection is lost. Not done: %s."}, {8351, "Connection lost"}});
    shelltest::ShellDatabase base{root.path(), "deskshutdown"};
    const std::string loginFile = root.path() + "/login";
    tovotest::writeFile(loginFile, "admin\nadmin\n");
    chmod(loginFile.c_str(), 0600);
    const std::string pictures = root.path() + "/pictures";
    ASSERT_EQ(mkdir(pictures.c_str(), 0700), 0);
    setenv("TOVODESK_LOGIN_FILE", loginFile.c_str(), 1);
    setenv("TOVODESK_SCREENSHOTS", pictures.c_str(), 1);
    const std::string output = root.path() + "/output.txt";
    const pid_t desk = startProgram(output);
    unsetenv("TOVODESK_LOGIN_FILE");
    unsetenv("TOVODESK_SCREENSHOTS");
    ASSERT_NE(desk, 0);

    // The window closes itself two seconds after the program says it is up.
    bool up = false;
    for (int i = 0; i < 600 && !up; ++i) {
        up = tovotest::readFile(output).find("TovoDesk: main window up") != std::string::npos;
        if (!up)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(up) << tovotest::readFile(output);
    server.kill();
    ASSERT_FALSE(server.alive());

    const int exitCode = waitForExit(desk, 60);
    const std::string said = tovotest::readFile(output);
    EXPECT_EQ(exitCode, 0) << said;
    EXPECT_NE(said.find("box \"Closing\": Close the program?"), std::string::npos) << said;
    // The release is the first step that fails: its box names the lost connection.
    EXPECT_NE(said.find("box \"Connection lost\": The connection is lost. Not done: releasing the Database "
                        "(closing Database)."),
              std::string::npos)
        << said;
    const std::string errors = tovotest::readFile(root.path() + "/logs/Gui_Errors.log");
    EXPECT_NE(errors.find("Error {5}, title={closing Database}, text={releasing the Database}, phase={0}.\r\n"
                          "  Additional info {connection to the database lost}, id={0}.\r\n"
                          "  Additional info {Error while trying to Unlock TOVO Database}, id={0}.\r\n"),
              std::string::npos)
        << errors;
    EXPECT_NE(tovotest::readFile(root.path() + "/logs/Sessions.log").find("session closed"), std::string::npos);
}

} // namespace
