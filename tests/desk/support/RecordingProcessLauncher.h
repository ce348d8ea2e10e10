#pragma once
// A launcher for tests: records what would have been started and answers with a result
// that the test sets (started, exit code 0 unless told).
#include "desk/ui/ProcessLauncher.h"

namespace ui {

struct ProcessCall {
    std::vector<std::string> argv;
    bool wait = false;
    std::string workDir;
};

class RecordingProcessLauncher : public ProcessLauncher {
public:
    RecordingProcessLauncher() { result_.started = true; result_.exitCode = 0; }
    void setResult(const platform::ProcessResult& r) { result_ = r; }
    platform::ProcessResult start(const std::vector<std::string>& argv, bool wait,
                                  const std::string& workDir = "") override;
    const std::vector<ProcessCall>& calls() const { return calls_; }

private:
    platform::ProcessResult result_;
    std::vector<ProcessCall> calls_;
};

} // namespace ui
