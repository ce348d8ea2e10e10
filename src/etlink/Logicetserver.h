#pragma once
// The logic of the timing-link program: it keeps the program to one instance, holds the
// session on the database (owner EtLink, logged in with the timing link's own account from the
// installation's settings), the language texts, the error reporter and the link to the timing
// client, and polls the link four times a second on the window thread while it is open.
//
// The window's handlers and the library's status callback reach the one object through
// ETServer.
#include "db/TovoTableManager.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class ET_ServerContext;
class ETInstanceEvent;
class LogicErrorReport;
class LogicLingo;
class TETForm;
class TovoSessionControl;
using ETErrorReport = LogicErrorReport;

class LogicETServer : public QObject {
    Q_OBJECT
public:
    // Between two polls of the link.
    static constexpr int POLL_INTERVAL_MS = 250;

    // Nothing made yet: no session, no window, no link; the rights cleared.
    LogicETServer();
    // Closes the link and the instance event, stops and deletes the session, deletes the
    // window, the error reporter and the language texts.
    ~LogicETServer() override;
    LogicETServer(const LogicETServer&) = delete;
    LogicETServer& operator=(const LogicETServer&) = delete;

    // The start-up: true means "end the program" (another instance runs; it was called to the
    // front). A session that cannot start is reported and throws std::runtime_error.
    bool init();
    // Opens the link for the handle text: an empty one asks for the competition; one that is
    // not a decimal number is refused with a message and no link is opened.
    void start(const char* competitionHandleText);
    // Closes the link when it is open.
    void stop();
    // Closes and opens the link again for the competition held.
    void restart();
    // One pass of the poll.
    void onIdle();

    // Runs the outside timing program with the arguments and waits for its end, the poll held
    // meanwhile. A program that is not an absolute path, that cannot be started or that ends
    // with another code than 0 is reported. True on any of these.
    bool runETProgram(const std::vector<std::string>& argv);

    // A line of this program's own at the end of the message list, selected.
    void message(const std::string& text);
    // The link's queued messages into the list, the last one selected.
    void drainMessages();
    // The library's status: 1 waiting for the client's lock (seconds), 2 the wait over, 3 the
    // file polled for.
    void showLinkStatus(int kind, void* data);
    // The handle text is a competition handle: 1 to 19 decimal digits that fit 64 bits.
    static bool isHandleText(const std::string& text);

    // ---- members, in the order of the program's design ----
    std::unique_ptr<ETInstanceEvent> instanceEvent;
    // Owned; the session's end deletes it (LogicErrorReport::endSession).
    TovoSessionControl* session = nullptr;
    std::unique_ptr<LogicLingo> lingo;
    bool running = false;
    std::unique_ptr<ETErrorReport> errorReport;
    char competitionHandle[TOVO_HANDLE_SIZE] = {};
    ET_ServerContext* context = nullptr;
    bool shellEnabled = false;

    std::unique_ptr<TETForm> form;
    QTimer pollTimer;
};

// The program's one LogicETServer once its start-up passed the instance check; null before.
extern LogicETServer* ETServer;
// The rights of the login (256 flags).
extern bool ETRights[256];
// Registered with the link: forwards to ETServer (nothing before there is one).
void etStatusCallback(int kind, void* data);
