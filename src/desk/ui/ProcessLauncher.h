#pragma once
// Starting the installation's scripts and programs: an argument vector, never a shell.
#include "platform/Process.h"

#include <string>
#include <vector>

namespace ui {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // argv[0] is the program; with wait the call returns its exit code, without it the
    // child runs on and is reaped when it ends.
    virtual platform::ProcessResult start(const std::vector<std::string>& argv, bool wait,
                                          const std::string& workDir = "") = 0;
};

} // namespace ui
