#pragma once
// The desktop's reporter of failures and of mistakes of the user: a line in its log under
// <root>/logs and a box on screen. Failures of the program or of a library call go to
// "Gui_Errors.log" (the timing link program names its own "ET_Gui_Errors.log"), mistakes
// of the user, with their language texts, to "Gui_USer_Errors.log". The texts go into a line
// with their control characters escaped, and a log is made readable by its owner only, as the
// library's logs are. It never throws: a log that cannot be written is skipped and the box
// still shows.
class LogicLingo;
class TovoSessionControl;

class LogicErrorReport {
public:
    LogicErrorReport() = default;

    // Logs "Error {code}, title={title}, text={text}, phase={phase}." and shows the box
    // "Error when <text>, errorcode [<code>]." captioned "Error in <title>" (with
    // " phase <phase>" for a phase of 1 or more). Returns the box's answer.
    // When the connection of the watched session went away, the first such failure shows one
    // box that says so, names what was not done and asks for a new start (language texts
    // 8350 and 8351); every later failure is only logged, as nothing can succeed any more.
    int report(const char* title, const char* text, int phase, int code);
    // Adds "  Additional info {info}, id={id}." to the failure log; shows nothing.
    void addInfo(const char* info, int id);
    // Looks both texts up in the program's language texts, logs them with location and
    // shows the message captioned with the title. Returns the box's answer.
    int reportUserError(int titleTextId, int messageTextId, int location);

    // The file name of the failure log under <root>/logs ("Gui_Errors.log" unless set).
    static void setErrorLogName(const char* fileName);
    static const char* errorLogName();
    // The language texts that reportUserError reads (the program sets them once it has them).
    static void setLanguageTexts(LogicLingo* lingo);
    static LogicLingo* languageTexts();
    // The program's session, asked after a failure whether its connection went away (null:
    // none). endSession lets go of it.
    static void watchSession(TovoSessionControl* session);

    // Ends a program's session and deletes it (session null afterwards). A session that never
    // started holds no lock and is only deleted; when the server went away the session is
    // closed all the same and the report (when there is one) tells that the database could
    // not be released.
    static void endSession(TovoSessionControl*& session, LogicErrorReport* report);
};

// The timing link program's reporter: the same, with "ET_Gui_Errors.log" set as its log.
using ETErrorReport = LogicErrorReport;
