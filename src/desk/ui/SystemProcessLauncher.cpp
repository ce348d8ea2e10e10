/*
 * Refuses a start that names no program: an empty argv or argv[0] yields a default ProcessResult
 * without reaching runProcess.
 */
#include "desk/ui/SystemProcessLauncher.h"

namespace ui {

platform::ProcessResult SystemProcessLauncher::start(const std::vector<std::string>& argv, bool wait,
                                                     const std::string& workDir)
{
    if (argv.empty() || argv[0].empty())
        return platform::ProcessResult{};
    return platform::runProcess(argv, wait, workDir);
}

} // namespace ui
