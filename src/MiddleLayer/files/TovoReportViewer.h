#pragma once
// What a report engine hands to the program: the message that a failed run has for the user,
// and the start of the viewer that shows a finished report. The library shows no window: a
// message goes to the function that the program registers (and into the library log). The
// viewer is started with an argument vector, never through a shell, as a process of its own
// that is not waited for.
#include "files/TovoReportMessage.h"

#include <functional>
#include <string>
#include <vector>

// Starts the viewer: argv[0] the program, argv[1] the report. True when it was started.
using TovoViewerLauncher = std::function<bool(const std::vector<std::string>& argv)>;

class TovoReportViewer {
public:
    TovoReportViewer();

    // The function that shows the messages; null for none.
    void setMessageFunc(TovoReportMessage message) { message_ = std::move(message); }
    const TovoReportMessage& messageFunc() const { return message_; }
    // How the viewer is started; empty for the default.
    void setLauncher(TovoViewerLauncher launcher);

    // Logs the message and hands it to the registered function, else to fallback when given.
    void showMessage(const char* text, const char* caption, const TovoReportMessage* fallback = nullptr) const;
    // Starts the viewer path (a path in Windows form mapped onto the installation; an
    // installation script named with ".bat" found under its name without it) with the report
    // as its one argument. An empty path starts nothing; a start that fails is logged.
    void start(const char* viewerPath, const std::string& report) const;

private:
    TovoReportMessage message_;
    TovoViewerLauncher launcher_;
};
