#include "db/TovoKernelConnection.h"

#include "db/MySQLclient.h"
#include "db/TovoClientSession.h"
#include "db/TovoLog.h"
#include "db/TovoTransaction.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Entry {
    TovoClientSession* session = nullptr;
    // The server's id of the session's own connection: a later session at the same address
    // has another one, so a kernel connection is never handed to a session it was not made for.
    unsigned long sessionThreadId = 0;
    pid_t process = 0;   // the process that opened it
    std::unique_ptr<MySQLConnection> connection;
    std::unique_ptr<MySQLCommand> command;
    // Reserved record IDs not handed out yet, and the size of the last block.
    long long nextReserved = 0, lastReserved = -1;
    int blockSize = 1;
    int expected = 0;   // IDs the next reservation takes at once, 0 for the growing block
    bool kernelHeldBySession = false;

    void forgetReserved()
    {
        nextReserved = 0;
        lastReserved = -1;
        blockSize = 1;
        expected = 0;
    }

    ~Entry()
    {
        // A forked child must not close its parent's connection (closing sends the server a
        // goodbye on the shared socket): it only forgets it.
        if (process != getpid()) {
            (void)command.release();
            (void)connection.release();
        }
    }
};

std::mutex& entriesMutex()
{
    static std::mutex m;
    return m;
}

std::vector<std::unique_ptr<Entry>>& entries()
{
    static std::vector<std::unique_ptr<Entry>> list;
    return list;
}

unsigned long threadIdOf(TovoClientSession* session)
{
    MySQLConnection* c = session ? session->connection() : nullptr;
    MYSQL* h = c ? c->handle() : nullptr;
    return h ? mysql_thread_id(h) : 0;
}

std::unique_ptr<Entry> openFor(TovoClientSession* session)
{
    auto entry = std::make_unique<Entry>();
    entry->session = session;
    entry->sessionThreadId = threadIdOf(session);
    entry->process = getpid();

    TovoConnectionSettings settings = session->settings();
    settings.localInfile = false;
    // The kernel lives in the main database, also when the session is the temporary one.
    try {
        entry->connection = std::make_unique<MySQLConnection>(&settings);
        entry->connection->allowMultiStatements();
        entry->connection->open();
        entry->command.reset(entry->connection->createCommand());
        // Lock waits are bounded by the session's settings (the connection sets them itself).
        entry->command->executeNonQuery("SET SESSION sql_mode = ''");
    } catch (const MySQLException& e) {
        logPrintf("SQL Open kernel connection failed: %i - %s", e.errorNumber(), e.message());
        return nullptr;
    }
    return entry;
}

} // namespace

MySQLCommand* TovoKernelConnection::commandFor(TovoClientSession* session)
{
    if (!session || !session->connection() || !session->connection()->isConnected()) return nullptr;
    std::lock_guard<std::mutex> guard(entriesMutex());
    auto& list = entries();
    unsigned long id = threadIdOf(session);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->session != session) continue;
        if ((*it)->sessionThreadId == id && (*it)->process == getpid() &&
            (*it)->connection->isConnected())
            return (*it)->command.get();
        list.erase(it);   // left by an earlier session at this address
        break;
    }
    std::unique_ptr<Entry> entry = openFor(session);
    if (!entry) return nullptr;
    MySQLCommand* command = entry->command.get();
    list.push_back(std::move(entry));
    return command;
}

void TovoKernelConnection::close(TovoClientSession* session)
{
    std::lock_guard<std::mutex> guard(entriesMutex());
    auto& list = entries();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->session == session) {
            list.erase(it);
            return;
        }
    }
}

namespace {

// The entry of the session (under the entries' lock), or null.
Entry* entryOf(TovoClientSession* session)
{
    for (auto& e : entries())
        if (e->session == session && e->process == getpid()) return e.get();
    return nullptr;
}

constexpr int LARGEST_BLOCK = 128;
constexpr int LARGEST_EXPECTED = 4096;

} // namespace

bool TovoKernelConnection::takeReservedId(TovoClientSession* session, long long& id)
{
    bool bulk = TovoTransaction::inTransaction(session);
    std::lock_guard<std::mutex> guard(entriesMutex());
    Entry* e = entryOf(session);
    if (!e) return false;
    if (!bulk) {
        e->forgetReserved();
        return false;
    }
    if (e->nextReserved > e->lastReserved) return false;
    id = e->nextReserved++;
    return true;
}

int TovoKernelConnection::nextBlockSize(TovoClientSession* session)
{
    bool bulk = TovoTransaction::inTransaction(session);
    std::lock_guard<std::mutex> guard(entriesMutex());
    Entry* e = entryOf(session);
    if (!e || !bulk) return 1;
    if (e->expected > 0) {
        int block = e->expected;
        e->expected = 0;
        return block;
    }
    e->blockSize = std::min(e->blockSize * 2, LARGEST_BLOCK);
    return e->blockSize;
}

void TovoKernelConnection::expectIds(TovoClientSession* session, int count)
{
    if (!TovoTransaction::inTransaction(session)) return;
    std::lock_guard<std::mutex> guard(entriesMutex());
    Entry* e = entryOf(session);
    if (!e) return;
    // The IDs still reserved count towards the wanted ones.
    long long left = e->lastReserved - e->nextReserved + 1;
    e->expected = int(std::clamp<long long>(count - std::max(0LL, left), 0, LARGEST_EXPECTED));
}

void TovoKernelConnection::keepReserved(TovoClientSession* session, long long first, long long last)
{
    std::lock_guard<std::mutex> guard(entriesMutex());
    if (Entry* e = entryOf(session)) {
        e->nextReserved = first;
        e->lastReserved = last;
    }
}

void TovoKernelConnection::dropReserved(TovoClientSession* session)
{
    std::lock_guard<std::mutex> guard(entriesMutex());
    if (Entry* e = entryOf(session)) e->forgetReserved();
}

bool TovoKernelConnection::isConnectionLost(int errorNumber)
{
    return tovoIsLostConnection(errorNumber) || errorNumber == 0;   // 0: the wrapper's own "not open"
}

void TovoKernelConnection::markKernelHeldBySession(TovoClientSession* session)
{
    std::lock_guard<std::mutex> guard(entriesMutex());
    if (Entry* e = entryOf(session)) {
        e->kernelHeldBySession = true;
        e->forgetReserved();
    }
}

bool TovoKernelConnection::kernelHeldBySession(TovoClientSession* session)
{
    bool open = TovoTransaction::inTransaction(session);
    std::lock_guard<std::mutex> guard(entriesMutex());
    Entry* e = entryOf(session);
    if (!e || !e->kernelHeldBySession) return false;
    if (!open) e->kernelHeldBySession = false;
    return open;
}
