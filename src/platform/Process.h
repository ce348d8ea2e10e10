#pragma once
// Starting programs with an argument vector: never through a shell.
#include <string>
#include <vector>

namespace platform {

struct ProcessResult {
    bool started = false;   // the program could be started
    int error = 0;          // errno of a failed start
    int exitCode = -1;      // exit code when waited for (128 + signal when killed)
};

// Starts argv[0] (looked up on PATH when it holds no '/') with the arguments argv[1..],
// in workDir when not empty. With wait, waits for its end and gives its exit code;
// without, returns at once and the child is reaped when it ends, so none is left behind.
// The child inherits only standard input and output; with outputFile its standard output
// and error are appended to that file. No other descriptor of the caller reaches it.
ProcessResult runProcess(const std::vector<std::string>& argv, bool wait,
                         const std::string& workDir = "", const std::string& outputFile = "");

} // namespace platform
