#include "desk/shell/Logicerrorreport.h"

#include "desk/shell/Logiclingo.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/Services.h"
#include "desk/ui/Win32.h"

#include "db/SqlEngine.h"
#include "db/TovoLog.h"
#include "db/TovoSessionControl.h"
#include "platform/InstallRoot.h"

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <string>

namespace {

constexpr int BOX_TEXT_SIZE = 1024;
constexpr int BOX_CAPTION_SIZE = 256;

std::string errorLogFile = "Gui_Errors.log";
LogicLingo* programLingo = nullptr;
TovoSessionControl* watchedSession = nullptr;
bool connectionGone = false;       // the watched session's connection went away
bool lostConnectionTold = false;

constexpr int TEXT_CONNECTION_LOST = 8350;
constexpr int TEXT_CONNECTION_LOST_CAPTION = 8351;

const char* orEmpty(const char* s)
{
    return s ? s : "";
}

// A text of a log entry: its control characters escaped, so that an entry stays the lines its
// format makes, whatever was typed into it.
std::string entryText(const char* s)
{
    return escapeLogText(orEmpty(s));
}

// Formats a log entry and appends it with CR LF line ends to the log, which is its owner's
// alone; a log that cannot be opened is skipped.
void appendEntry(const std::string& fileName, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendEntry(const std::string& fileName, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) {
        va_end(args);
        return;
    }
    std::string line(size_t(needed) + 1, '\0');
    std::vsnprintf(line.data(), line.size(), format, args);
    va_end(args);
    line.resize(size_t(needed));

    std::string out;
    out.reserve(line.size() + 2);
    for (char c : line) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    appendBytesToLog(platform::rootPath("logs/" + fileName).c_str(), out);
}

} // namespace

void LogicErrorReport::setErrorLogName(const char* fileName)
{
    errorLogFile = fileName && *fileName ? fileName : "Gui_Errors.log";
}

const char* LogicErrorReport::errorLogName()
{
    return errorLogFile.c_str();
}

void LogicErrorReport::setLanguageTexts(LogicLingo* lingo)
{
    programLingo = lingo;
}

void LogicErrorReport::watchSession(TovoSessionControl* session)
{
    if (session != watchedSession) {
        connectionGone = false;
        lostConnectionTold = false;
    }
    watchedSession = session;
}

LogicLingo* LogicErrorReport::languageTexts()
{
    return programLingo;
}

int LogicErrorReport::report(const char* title, const char* text, int phase, int code)
{
    appendEntry(errorLogFile, "Error {%d}, title={%s}, text={%s}, phase={%d}.\n", code, entryText(title).c_str(),
                entryText(text).c_str(), phase);

    // A lost connection fails every step from now on: it is told once, by what it is.
    if (connectionGone || (watchedSession && watchedSession->connectionLost())) {
        connectionGone = true;
        if (lostConnectionTold)
            return ui::IDOK;
        lostConnectionTold = true;
        addInfo("connection to the database lost", 0);
        const std::string step = std::string(orEmpty(text)) + " (" + orEmpty(title) + ")";
        std::string message = "The connection to the database is lost. Not done: %s. Nothing can be read or "
                              "saved until the program is started again.";
        std::string caption = "Connection to the database lost";
        int charset = ui::ANSI_CHARSET;
        if (programLingo) {
            message = programLingo->getText(TEXT_CONNECTION_LOST);
            caption = programLingo->getText(TEXT_CONNECTION_LOST_CAPTION);
            charset = programLingo->charset();
        }
        // The step takes the place the text gives it, else follows it on a line of its own.
        const size_t at = message.find("%s");
        if (at != std::string::npos)
            message.replace(at, 2, step);
        else
            message += "\n" + step;
        return ui::messageBox(ui::AnsiText::toQt(message.c_str(), charset), ui::AnsiText::toQt(caption.c_str(), charset),
                              ui::MB_OK | ui::MB_ICONSTOP);
    }

    char boxText[BOX_TEXT_SIZE];
    std::snprintf(boxText, sizeof boxText,
                  "Error when %s, errorcode [%d].\nPlease report this to your local WRDN IT representative.",
                  orEmpty(text), code);
    char caption[BOX_CAPTION_SIZE];
    if (phase >= 1)
        std::snprintf(caption, sizeof caption, "Error in %s phase %d", orEmpty(title), phase);
    else
        std::snprintf(caption, sizeof caption, "Error in %s", orEmpty(title));

    return ui::messageBox(ui::AnsiText::toQt(boxText), ui::AnsiText::toQt(caption), ui::MB_OK);
}

void LogicErrorReport::addInfo(const char* info, int id)
{
    appendEntry(errorLogFile, "  Additional info {%s}, id={%d}.\n", entryText(info).c_str(), id);
}

int LogicErrorReport::reportUserError(int titleTextId, int messageTextId, int location)
{
    // Each text is copied at once: a missing text comes from the one placeholder buffer of
    // the language texts, which the second lookup would overwrite.
    std::string title;
    std::string message;
    int charset = ui::ANSI_CHARSET;
    if (programLingo) {
        title = programLingo->getText(titleTextId);
        message = programLingo->getText(messageTextId);
        charset = programLingo->charset();
    } else {
        title = "?tbi: " + std::to_string(titleTextId) + "?";
        message = "?tbi: " + std::to_string(messageTextId) + "?";
    }
    appendEntry("Gui_USer_Errors.log", "Title={%s}, text={%s}, location={%d}.\n", entryText(title.c_str()).c_str(),
                entryText(message.c_str()).c_str(), location);

    char boxText[BOX_TEXT_SIZE];
    std::snprintf(boxText, sizeof boxText, "%s", message.c_str());
    char caption[BOX_CAPTION_SIZE];
    std::snprintf(caption, sizeof caption, "%s", title.c_str());
    return ui::messageBox(ui::AnsiText::toQt(boxText, charset), ui::AnsiText::toQt(caption, charset), ui::MB_OK);
}

void LogicErrorReport::endSession(TovoSessionControl*& session, LogicErrorReport* report)
{
    if (!session)
        return;
    if (session->sessionOpen) {
        // Asked while the session still holds its connection, which the stop closes.
        if (session == watchedSession && session->connectionLost())
            connectionGone = true;
        try {
            session->stopClientSession();
        } catch (const std::exception& e) {
            if (report) {
                report->report("closing Database", "releasing the Database", 0, SQL_ERR_FAILED);
                report->addInfo(e.what(), 0);
            }
        }
    }
    if (watchedSession == session)
        watchSession(nullptr);
    delete session;
    session = nullptr;
}
