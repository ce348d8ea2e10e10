/*
 * Starts a child program with posix_spawn and reports either the start error or, when asked to
 * wait, its exit code. File actions queued beforehand run in the child in the order they were
 * added, before the program is loaded. In both modes waitForExit() collects the child: on the
 * caller's thread or on a detached one, where exitCode stays -1.
 */
#include "platform/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {

namespace {

int waitForExit(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal handled by the caller only interrupts the wait, so it is taken up again.
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child killed by signal 9 gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, bool wait, const std::string& workDir,
                         const std::string& outputFile)
{
    ProcessResult result;
    if (argv.empty() || argv[0].empty()) {
        result.error = ENOENT;
        return result;
    }
    std::vector<char*> args;
    // The pointers lead into argv's strings, which must stay unchanged until the spawn returns.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Comes before the open, so a relative outputFile is created in workDir.
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    if (!outputFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    // A long-lived child (a database server) must not hold the caller's files and locks.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    pid_t pid = 0;
    int rc = argv[0].find('/') == std::string::npos
                 ? posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ)
                 : posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawn returns the error number itself, not through errno.
        result.error = rc;
        return result;
    }
    result.started = true;
    if (wait) {
        result.exitCode = waitForExit(pid);
    } else {
        // A detached reaper collects the exit status so that no zombie stays behind.
        std::thread([pid] { waitForExit(pid); }).detach();
    }
    return result;
}

} // namespace platform
