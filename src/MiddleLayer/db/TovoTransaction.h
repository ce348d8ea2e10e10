#pragma once
// A transaction on a session's connection, for the sequences that delete live rows and then
// copy new ones in (take-over from the temporary database, merges): when such a sequence fails
// part-way, the live tables stay as they were. Inside a transaction that the caller already
// has open, the guard works with a savepoint, so the outer transaction stays open and only the
// guarded part is undone.
//
// Nothing inside may run LOCK TABLES or another statement that commits implicitly; record IDs
// come from the kernel's own connection and are safe.
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TovoClientSession;

class TovoTransaction {
public:
    explicit TovoTransaction(TovoClientSession* session);
    // Rolls back what is still open.
    ~TovoTransaction();
    TovoTransaction(const TovoTransaction&) = delete;
    TovoTransaction& operator=(const TovoTransaction&) = delete;

    // START TRANSACTION (or a savepoint inside an open one). True on failure: err 5 and the
    // failure line "SQL Transaction failed: %i - %s" with the statement in the library log.
    [[nodiscard]] bool begin(int& err);
    // COMMIT (or RELEASE SAVEPOINT). True on failure (err 5, logged); the work is then undone.
    [[nodiscard]] bool commit(int& err);
    // ROLLBACK (or ROLLBACK TO SAVEPOINT); a refused rollback is logged. On a connection that
    // went away nothing is sent: the server undid the work with it.
    void rollback();

    bool isOpen() const { return open_; }
    // The guard works inside a transaction the caller had open.
    bool isNested() const { return nested_; }

    // An explicit transaction is open on the session's connection.
    static bool inTransaction(TovoClientSession* session);
    // The session's next transaction reads, statement by statement, what other sessions have
    // committed since (READ COMMITTED). Outside a transaction only; a refusal is logged
    // ("SQL Transaction failed: %i - %s") and the session keeps its level.
    static void readCommittedNext(TovoClientSession* session);

    // Adds a step that runs as the last work of the session's outermost open guard, right
    // before its COMMIT (and not at all when it rolls back); a step of the same key is added
    // once. The kernel's checksums of the user tables go there: they lock the kernel row, and
    // taken at the end the row stays free for the record IDs of the work before. A failing
    // step (true, err set) rolls the whole transaction back and makes commit fail. False when
    // the session has no open guard (the caller then runs the step itself).
    [[nodiscard]] static bool addBeforeCommit(TovoClientSession* session, const std::string& key,
                                std::function<bool(int& err)> step);

private:
    [[nodiscard]] bool run(const char* sql, int& err);
    void forget();   // no longer the session's outermost guard

    TovoClientSession* session_;
    bool open_ = false;
    bool nested_ = false;
    char savepoint_[32] = {};
    std::vector<std::pair<std::string, std::function<bool(int& err)>>> beforeCommit_;
};
