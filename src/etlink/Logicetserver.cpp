/*
 * Runs the timing link behind the window: logs in, opens the link for one competition, polls it
 * from a timer and shows its messages and status. init must have returned false before start is
 * called, since start uses the form, session and texts that init makes. A successful start sets
 * running and the poll timer, onIdle then does the passes, and stop undoes both and closes the
 * link. Library status reports come back through a plain function and the global ETServer.
 */
#include "Logicetserver.h"

#include "Et_gui.h"
#include "Etinstanceevent.h"
#include "Selectcompetition.h"

#include "desk/shell/Logicerrorreport.h"
#include "desk/shell/Logiclingo.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoAccountSettings.h"
#include "db/TovoConfig.h"
#include "db/TovoSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"
#include "files/TovoETSessionControl.h"
#include "desk/ui/AnsiText.h"
#include "desk/ui/BusyCursor.h"
#include "desk/ui/Button.h"
#include "desk/ui/ListBox.h"
#include "desk/ui/Screen.h"
#include "desk/ui/Services.h"
#include "desk/ui/Win32.h"

#include <QLabel>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

// Set by init once this is known to be the only instance, and cleared by the destructor. The
// window's handlers and the status callback test it for null before they use it.
LogicETServer* ETServer = nullptr;
bool ETRights[256] = {};

namespace {

// The interface version this program is built for.
constexpr const char* ETLINK_VERSION_TEXT = "version 2.41.1";
constexpr const char* FATAL_START = "Fatal error when initializing ETServer environment.";

constexpr int TEXT_CAPTION = 400101;
constexpr int TEXT_NOT_LINKED = 400106;
constexpr int TEXT_LINKED = 400107;
constexpr int TEXT_WAITING = 400108;
constexpr int TEXT_BAD_HANDLE = 400109;
constexpr int TEXT_LINKED_CLOSED = 400113;
constexpr int TEXT_LINKED_CLOSING = 400114;

// A handle text is shown in the refusal at most this long.
constexpr int SHOWN_HANDLE_MAX = 80;

// The writes go through a volatile pointer so that the compiler cannot drop them as dead stores;
// clear alone would only reset the length and leave the characters in memory.
void wipe(std::string& secret)
{
    volatile char* p = secret.data();
    for (size_t i = 0; i < secret.size(); ++i)
        p[i] = 0;
    secret.clear();
}

} // namespace

// The link takes a plain function, which carries no object, so the call finds its target through
// ETServer and is dropped when there is none.
void etStatusCallback(int kind, void* data)
{
    if (ETServer)
        ETServer->showLinkStatus(kind, data);
}

LogicETServer::LogicETServer()
{
    std::fill(std::begin(ETRights), std::end(ETRights), false);
    competitionHandle[0] = 0;
    pollTimer.setInterval(POLL_INTERVAL_MS);
    connect(&pollTimer, &QTimer::timeout, this, &LogicETServer::onIdle);
}

// The order matters: stop still needs the session and the form, and endSession still needs the
// error report. The shared language texts are withdrawn before lingo is deleted, but only if they
// are still this object's, so that no dangling pointer stays registered.
LogicETServer::~LogicETServer()
{
    stop();
    instanceEvent.reset();
    LogicErrorReport::endSession(session, errorReport.get());
    form.reset();
    errorReport.reset();
    if (LogicErrorReport::languageTexts() == lingo.get())
        LogicErrorReport::setLanguageTexts(nullptr);
    lingo.reset();
    if (ETServer == this)
        ETServer = nullptr;
}

// Returns true when the program should end because another instance runs, false when it is ready
// for start. A failed login is reported and then thrown, which main turns into its start-up
// message box.
bool LogicETServer::init()
{
    std::fill(std::begin(ETRights), std::end(ETRights), false);
    // Another timing-link program runs here: it is called to the front, this one ends.
    instanceEvent = std::make_unique<ETInstanceEvent>();
    if (!instanceEvent->create()) {
        ui::messageBeep(ui::BEEP_DEFAULT);
        instanceEvent->set();
        return true;
    }
    // Set before the form is made and shown, because the form reaches this object and its texts
    // only through ETServer.
    ETServer = this;

    form = std::make_unique<TETForm>();
    form->showInFront();
    LogicErrorReport::setErrorLogName("ET_Gui_Errors.log");
    // Made before the login, so that a failed login can already be reported.
    errorReport = std::make_unique<ETErrorReport>();
    session = new TovoSessionControl(TOVOSESSION_ETLINK, ETLINK_VERSION_TEXT);

    // The timing link's own account is a setting of the installation; its password is held
    // no longer than the login needs it.
    TovoAccountSettings accounts = TovoAccountSettings::read();
    // This password plays no part in the link's login, so it is wiped straight away.
    wipe(accounts.initialPassword);
    int err = 0;
    const bool failed =
        session->startClientSession(err, accounts.etlinkUser.c_str(), accounts.etlinkPassword.c_str(), ETRights);
    // Wiped before the result is looked at, since the throw below would skip a later wipe.
    wipe(accounts.etlinkPassword);
    if (failed) {
        errorReport->report("starting Database", "initializing Database", 0, err);
        throw std::runtime_error(FATAL_START);
    }

    // The language is a setting read through the session, so the texts can only be made after the
    // login; until then the window shows its built-in English ones.
    lingo = std::make_unique<LogicLingo>(session->configuration->getInt("actlanguage", 0), session->isCentralDB());
    LogicErrorReport::setLanguageTexts(lingo.get());
    form->applyLanguage();

    shellEnabled = session->configuration->getInt("ETShell", 0) > 0;
    form->ButtonETShell->setVisible(shellEnabled);
    // The Shell works on the open link: usable only while there is one.
    form->ButtonETShell->setEnabled(false);

    form->addMessage("Middlelayer running.");
    ui::Screen::repaintNow(form.get());
    return false;
}

// Accepts 1 to 19 decimal digits that fit a signed 64-bit number, without sign or spaces. Nineteen
// digits alone are not enough: 9223372036854775807 passes, while 9223372036854775808 makes
// from_chars report out of range and is refused.
bool LogicETServer::isHandleText(const std::string& text)
{
    if (text.empty() || text.size() > 19)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// An empty or null text asks the user, a number is taken as the handle, and anything else is
// refused with competitionHandle left as it was. The link must not be open already; restart closes
// it first.
void LogicETServer::start(const char* competitionHandleText)
{
    const std::string given = competitionHandleText ? competitionHandleText : "";
    if (given.empty()) {
        TFormSelectCompetition dialog(form.get(), session, lingo.get());
        dialog.applyLanguage();
        // Without a choice competitionHandle keeps its value, which is empty on a first start, and
        // the opening below is tried with that.
        if (dialog.ShowModal() == ui::mrOk)
            std::snprintf(competitionHandle, sizeof competitionHandle, "%s", dialog.chosenHandle);
    } else if (isHandleText(given)) {
        std::snprintf(competitionHandle, sizeof competitionHandle, "%s", given.c_str());
    } else {
        // Only a record ID may name the competition: anything else is refused before it could
        // reach a statement, and no link is opened.
        message("Error: the competition handle of the command line is not a number; no link opened");
        form->algLabelETStatus->setText(lingo->text(TEXT_NOT_LINKED));
        ui::Screen::repaintNow(form.get());
        ui::messageBox(lingo->text(TEXT_BAD_HANDLE) + "\n\"" +
                           QString::fromLocal8Bit(given.substr(0, SHOWN_HANDLE_MAX).c_str()) + "\"",
                       lingo->text(TEXT_CAPTION), ui::MB_OK | ui::MB_ICONHAND);
        return;
    }

    TovoETSessionControl* link = session->timingLink;
    const bool failed = link->init_ET_Server(competitionHandle, &context);
    // Drained before the result is tested, so that the link's own messages are shown for a failed
    // opening too.
    drainMessages();
    if (failed) {
        context = nullptr;
        errorReport->report("openening ET session", "opening an ET session", 0, 0);
        form->algLabelETStatus->setText(lingo->text(TEXT_NOT_LINKED));
    } else {
        link->setStatusFunc(context, etStatusCallback);
        form->algLabelETStatus->setText(lingo->text(TEXT_LINKED));
        CompetitionDataRec competition{};
        int err = 0;
        // A false answer means the record was read. If it was not, the link still runs, and the
        // window keeps the plain linked status and the name it showed before.
        if (!session->competition->getRecordFromHandle(&competition, TOVO_RECORD_TAG_COMPETITION, competitionHandle,
                                                       0, err)) {
            form->showCompetition(&competition);
            // Results still reach a closed competition's heats: the user sees that it is closed.
            if (competition.cmpDone == 2)
                form->algLabelETStatus->setText(lingo->text(TEXT_LINKED_CLOSED));
            else if (competition.cmpDone == 1)
                form->algLabelETStatus->setText(lingo->text(TEXT_LINKED_CLOSING));
        }
        // Set only once the link is open; stop, onIdle and the Shell button rely on it to know
        // that context is valid.
        running = true;
        form->ButtonETShell->setEnabled(true);
        pollTimer.start();
    }
    ui::Screen::repaintNow(form.get());
}

// May be called repeatedly: closing the window stops the link and the destructor calls this again,
// but running lets done_ET_Server be reached only once for each opened link.
void LogicETServer::stop()
{
    if (!running)
        return;
    pollTimer.stop();
    running = false;
    if (form)
        form->ButtonETShell->setEnabled(false);
    session->timingLink->done_ET_Server(context);
    context = nullptr;
}

void LogicETServer::restart()
{
    stop();
    // start takes its text before it writes the handle.
    const std::string held = competitionHandle;
    // If no handle was ever accepted, as after a refused command line, the held text is empty and
    // start asks for the competition.
    start(held.c_str());
}

void LogicETServer::onIdle()
{
    if (!running)
        return;
    // A second start has knocked; showNormal also brings the window back when it is minimized,
    // which raise alone would not do.
    if (instanceEvent && instanceEvent->testAndReset()) {
        form->showNormal();
        form->raise();
        form->activateWindow();
    }
    TovoETSessionControl* link = session->timingLink;
    if (link->process_ET_Server(context))
        drainMessages();
    // With the Shell in use, messages may also be waiting when the pass itself reported none, so
    // the link is asked separately.
    if (shellEnabled && link->messageAvailable())
        drainMessages();
    // The timer brings the next pass; the window takes its events in between.
}

void LogicETServer::message(const std::string& text)
{
    if (!form)
        return;
    form->addMessage(text.c_str());
    form->selectLastMessage();
}

void LogicETServer::drainMessages()
{
    TovoETSessionControl* link = session->timingLink;
    char text[TOVO_ET_MESSAGE_SIZE];
    bool more;
    do {
        // The answer tells whether more messages follow, not whether this one is valid, so the
        // text is added before the test: three waiting messages answer true, true, false and give
        // three lines.
        more = link->getMessage(text);
        form->addMessage(text);
    } while (more);
    form->selectLastMessage();
}

// The type behind data depends on kind: an int of seconds for 1, unused for 2, a text for 3. A
// null pointer counts as 0 seconds or as no name; other kinds are ignored.
void LogicETServer::showLinkStatus(int kind, void* data)
{
    if (!form)
        return;
    switch (kind) {
    case 1: {
        const int seconds = data ? *static_cast<int*>(data) : 0;
        form->algLabelStatusInfo->setText(QString("%1 %2").arg(lingo->text(TEXT_WAITING)).arg(seconds));
        form->algLabelStatusInfo->show();
        // The library waits on the window thread: nothing else would paint the label.
        ui::Screen::repaintNow(form.get());
        break;
    }
    case 2:
        form->algLabelStatusInfo->clear();
        form->algLabelStatusInfo->hide();
        break;
    case 3: {
        // Nothing polled for yet: as before the first status.
        const char* polled = static_cast<const char*>(data);
        form->labelPollName->setText(polled && polled[0] ? ui::AnsiText::toQt(polled) : QString("<none>"));
        break;
    }
    default:
        break;
    }
}

// Runs the program and waits for its end. Returns true on failure, after a line in the message
// list and an error report, and false only when it started and ended with code 0.
bool LogicETServer::runETProgram(const std::vector<std::string>& argv)
{
    const std::string program = argv.empty() ? std::string() : argv[0];
    if (program.empty() || program[0] != '/') {
        // Never looked up on the search path: the setting must name the program itself.
        message("Error: ETProgPath does not name the ET program by its full path");
        errorReport->report("ET program", "finding the ET program (setting ETProgPath)", 0, ENOENT);
        return true;
    }
    // The window waits for the program: the poll is held so that no pass is made up after it.
    const bool polling = pollTimer.isActive();
    pollTimer.stop();
    platform::ProcessResult result;
    {
        // The inner block ends the busy cursor before any error report is shown.
        ui::BusyCursor busy;
        result = ui::Services::processes().start(argv, true);
    }
    // Resumes only a poll that was active before, and only if the link was not closed during the
    // wait.
    if (polling && running)
        pollTimer.start();
    if (!result.started) {
        // A failed start that gives no error number is reported as ENOENT, so that the report does
        // not carry 0.
        const int code = result.error ? result.error : ENOENT;
        message("Error: cannot start the ET program " + program + " (" + std::strerror(code) + ")");
        errorReport->report("ET program", ("starting the ET program " + program).c_str(), 0, code);
        return true;
    }
    if (result.exitCode != 0) {
        message("Error: the ET program " + program + " ended with code " + std::to_string(result.exitCode));
        errorReport->report("ET program", ("running the ET program " + program).c_str(), 0, result.exitCode);
        return true;
    }
    return false;
}
