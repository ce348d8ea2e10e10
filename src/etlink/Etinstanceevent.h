#pragma once
// One timing-link program per user session on this machine (the named event
// "TOVO_ET_SERVER_EVENT"): the first program holds an flock on a lock file in the user's
// runtime folder for its whole life (the system drops it when the process ends, however it
// ends) and listens on a local socket beside it. A second start finds the lock taken and
// knocks on the socket; the first sees the knock at its next poll and comes to the front.
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

class ETInstanceEvent : public QObject {
    Q_OBJECT
public:
    // name: the stem of the lock file and the socket in the runtime folder.
    explicit ETInstanceEvent(const QString& name = "TOVO_ET_SERVER_EVENT");
    // Releases the lock and closes the socket.
    ~ETInstanceEvent() override;
    ETInstanceEvent(const ETInstanceEvent&) = delete;
    ETInstanceEvent& operator=(const ETInstanceEvent&) = delete;

    // Takes the lock and starts listening: true when this is the only program. False when
    // another holds the lock. A lock file that cannot be made guards nothing: true then.
    bool create();
    // The knock of a second start on the first program's socket (waits at most a second);
    // false when nobody answered.
    bool set();
    // A knock came since the last test; the flag is cleared.
    bool testAndReset();

    // The runtime folder: $XDG_RUNTIME_DIR, else Qt's private runtime folder of the user.
    static QString runtimeFolder();

private:
    QString lockPath_;
    QString socketPath_;
    int lockFd_ = -1;
    std::unique_ptr<QLocalServer> server_;
    bool signalled_ = false;
};
