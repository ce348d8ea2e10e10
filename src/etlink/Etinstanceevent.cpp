/*
 * Keeps the program to one instance per runtime folder and lets a second start call the first to
 * the front. create takes an flock and, as its holder, opens a local socket; a start that is
 * refused the lock calls set, which connects to that socket. The connection sets signalled_ from
 * the event loop, and the owner polls it with testAndReset.
 */
#include "Etinstanceevent.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int KNOCK_WAIT_MS = 1000;
}

ETInstanceEvent::ETInstanceEvent(const QString& name)
{
    const QString folder = runtimeFolder();
    lockPath_ = folder + "/" + name + ".lock";
    socketPath_ = folder + "/" + name + ".sock";
}

ETInstanceEvent::~ETInstanceEvent()
{
    // The socket goes before the lock that guards it.
    server_.reset();
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

QString ETInstanceEvent::runtimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An empty variable counts as unset; otherwise the lock file and the socket would be placed
    // directly under "/".
    if (runtime && *runtime)
        return QString::fromLocal8Bit(runtime);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

bool ETInstanceEvent::create()
{
    // Close-on-exec: a program started from here must not keep the lock after this one ends.
    lockFd_ = ::open(QFile::encodeName(lockPath_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        std::fprintf(stderr, "EtLink: cannot make %s (%d); the program is not kept to one instance\n",
                     QFile::encodeName(lockPath_).constData(), errno);
        return true;
    }
    // LOCK_NB turns a taken lock into an immediate refusal instead of a wait. lockFd_ goes back to
    // -1 so that the destructor does not close the same descriptor again.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd_);
        lockFd_ = -1;
        return false;
    }
    // A socket left by a program that died is stale: the lock says nobody listens on it.
    QLocalServer::removeServer(socketPath_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied. The bytes
        // sent are not read: the connection itself is the knock.
        while (QLocalSocket* knock = server_->nextPendingConnection()) {
            signalled_ = true;
            connect(knock, &QLocalSocket::disconnected, knock, &QObject::deleteLater);
            knock->disconnectFromServer();
        }
    });
    if (!server_->listen(socketPath_))
        std::fprintf(stderr, "EtLink: cannot listen on %s; a second start cannot call this one to the front\n",
                     QFile::encodeName(socketPath_).constData());
    return true;
}

bool ETInstanceEvent::set()
{
    QLocalSocket knock;
    knock.connectToServer(socketPath_);
    if (!knock.waitForConnected(KNOCK_WAIT_MS))
        return false;
    knock.write("front\n");
    knock.waitForBytesWritten(KNOCK_WAIT_MS);
    knock.disconnectFromServer();
    return true;
}

bool ETInstanceEvent::testAndReset()
{
    // Several knocks between two polls count as one.
    const bool was = signalled_;
    signalled_ = false;
    return was;
}
