/*
 * Starts no process: the call is logged and a copy of the preset result goes back.
 */
#include "support/RecordingProcessLauncher.h"

namespace ui {

platform::ProcessResult RecordingProcessLauncher::start(const std::vector<std::string>& argv, bool wait,
                                                        const std::string& workDir)
{
    calls_.push_back({argv, wait, workDir});
    platform::ProcessResult r = result_;
    // Unless waited for, the preset exit code gives way to -1.
    if (!wait)
        r.exitCode = -1;
    return r;
}

} // namespace ui
