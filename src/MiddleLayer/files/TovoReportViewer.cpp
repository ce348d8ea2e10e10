/*
 * Turns a report engine's viewer path into a local program name and passes it with the report to a
 * replaceable launcher; messages take a separate path through the log and a callback.
 */
#include "files/TovoReportViewer.h"

#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "platform/InstallRoot.h"
#include "platform/Process.h"

#include <strings.h>

namespace {

bool startProcess(const std::vector<std::string>& argv) { return platform::runProcess(argv, false).started; }

std::string viewerProgram(const char* path)
{
    std::string program = platform::mapWindowsPath(path ? path : "");
    const size_t n = program.size();
    // A script that exists under its full name keeps it; otherwise "/opt/view.bat" (13 characters)
    // is cut to "/opt/view". The length test keeps the pointer inside the string.
    if (n > 4 && strcasecmp(program.c_str() + n - 4, ".bat") == 0 && !fileExists(program.c_str()))
        program.resize(n - 4);
    return program;
}

} // namespace

TovoReportViewer::TovoReportViewer() : launcher_(startProcess) {}

void TovoReportViewer::setLauncher(TovoViewerLauncher launcher)
{
    // An empty launcher restores the default, so a custom one can be undone.
    launcher_ = launcher ? std::move(launcher) : startProcess;
}

void TovoReportViewer::showMessage(const char* text, const char* caption, const TovoReportMessage* fallback) const
{
    // Logged first, so the text is kept even when no function takes it; both strings must be
    // non-null.
    logPrintf("%s: %s", caption, text);
    if (message_) message_(text, caption, TOVO_MESSAGE_PLAIN);
    else if (fallback && *fallback) (*fallback)(text, caption, TOVO_MESSAGE_PLAIN);
}

void TovoReportViewer::start(const char* viewerPath, const std::string& report) const
{
    std::string program = viewerProgram(viewerPath);
    if (program.empty()) return;
    // The caller gets no result: a failed start shows only in the log.
    if (!launcher_ || !launcher_({program, report}))
        logPrintf("Report viewer could not be started: %s", program.c_str());
}
