#pragma once
// The kernel's own connection to the database of a client session. LOCK TABLES commits a
// transaction open on its connection; the kernel row is therefore locked, read and written
// on a connection of its own, so that a record ID can be allocated in the middle of the
// caller's transaction without committing or breaking it. The connection is opened on first
// use with the session's settings (latin1, the empty SQL mode, the session's main database
// also for a temporary session) and kept while the session lives.
class MySQLCommand;
class TovoClientSession;

class TovoKernelConnection {
public:
    // The command of the session's kernel connection, opened when there is none yet (or the
    // one there belongs to an earlier session that lived at the same address). Null when it
    // cannot be opened; the failure is logged.
    static MySQLCommand* commandFor(TovoClientSession* session);
    // Closes the session's kernel connection; the next commandFor opens a fresh one (after a
    // lost connection, and when the session closes).
    static void close(TovoClientSession* session);
    // True when errorNumber says that the connection itself is gone (server restarted,
    // idle timeout), so that a fresh connection may succeed.
    static bool isConnectionLost(int errorNumber);

    // Record IDs reserved in the kernel for bulk work. Inside a transaction of the caller
    // (imports, copies, draws: the work that creates many rows at once) the kernel gives out
    // IDs in growing blocks, which count as given out as a whole, so every ID stays unique
    // across programs while a bulk create does not pay the kernel's round trips per row.
    // Outside a transaction every ID is taken from the kernel on its own.
    // The next reserved ID into id; false when none is left or the caller is not in a
    // transaction (left-over IDs are then forgotten).
    [[nodiscard]] static bool takeReservedId(TovoClientSession* session, long long& id);
    // How many IDs the next reservation of the session takes.
    static int nextBlockSize(TovoClientSession* session);
    // The session is about to take count IDs in its transaction (a multi-row create): its next
    // reservation takes them in one block (at most a few thousand) instead of growing blocks.
    static void expectIds(TovoClientSession* session, int count);
    // Keeps the IDs first..last (in that order) for the session's transaction.
    static void keepReserved(TovoClientSession* session, long long first, long long last);
    // Forgets the session's reserved IDs (the kernel's identity or sequence changed).
    static void dropReserved(TovoClientSession* session);

    // The session's own connection locked the kernel row in a transaction that no
    // TovoTransaction guard ends (the checksums of a change of the user tables): until that
    // transaction ends, the kernel connection would wait for the session itself, so record
    // IDs are then taken on the session's connection (kernelHeldBySession).
    static void markKernelHeldBySession(TovoClientSession* session);
    // True while the mark stands and the session's transaction is still open; a mark of a
    // transaction that ended is dropped.
    static bool kernelHeldBySession(TovoClientSession* session);
};
