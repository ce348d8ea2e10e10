#pragma once
// Programs started for real, through platform::runProcess.
#include "desk/ui/ProcessLauncher.h"

namespace ui {

class SystemProcessLauncher : public ProcessLauncher {
public:
    platform::ProcessResult start(const std::vector<std::string>& argv, bool wait,
                                  const std::string& workDir = "") override;
};

} // namespace ui
