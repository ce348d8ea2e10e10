#include "db/TovoTransaction.h"

#include "db/MySQLclient.h"
#include "db/TovoClientSession.h"
#include "db/TovoLog.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace {

const int ERR_FAILED = 5;

// Savepoint names only need to differ between the guards that are open at one time.
unsigned savepointCounter = 0;

// The outermost open guard of each session.
std::mutex& outermostMutex()
{
    static std::mutex m;
    return m;
}

std::vector<std::pair<TovoClientSession*, TovoTransaction*>>& outermostGuards()
{
    static std::vector<std::pair<TovoClientSession*, TovoTransaction*>> list;
    return list;
}

} // namespace

TovoTransaction::TovoTransaction(TovoClientSession* session) : session_(session) {}

TovoTransaction::~TovoTransaction()
{
    if (open_) rollback();
    forget();
}

void TovoTransaction::forget()
{
    std::lock_guard<std::mutex> guard(outermostMutex());
    auto& list = outermostGuards();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->second == this) {
            list.erase(it);
            return;
        }
    }
}

bool TovoTransaction::addBeforeCommit(TovoClientSession* session, const std::string& key,
                                      std::function<bool(int& err)> step)
{
    TovoTransaction* outermost = nullptr;
    {
        std::lock_guard<std::mutex> guard(outermostMutex());
        for (auto& entry : outermostGuards())
            if (entry.first == session) outermost = entry.second;
    }
    if (!outermost || !outermost->open_) return false;
    for (auto& entry : outermost->beforeCommit_)
        if (entry.first == key) return true;
    outermost->beforeCommit_.emplace_back(key, std::move(step));
    return true;
}

void TovoTransaction::readCommittedNext(TovoClientSession* session)
{
    if (!session || !session->command() || inTransaction(session)) return;
    try {
        session->command()->executeNonQuery("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
    } catch (const MySQLException& e) {
        logPrintf("SQL Transaction failed: %i - %s", e.errorNumber(), e.message());
    }
}

bool TovoTransaction::inTransaction(TovoClientSession* session)
{
    if (!session || !session->connection() || !session->connection()->handle()) return false;
    unsigned int status = 0;
    if (mariadb_get_infov(session->connection()->handle(), MARIADB_CONNECTION_SERVER_STATUS,
                          &status) != 0)
        return false;
    return (status & SERVER_STATUS_IN_TRANS) != 0;
}

bool TovoTransaction::run(const char* sql, int& err)
{
    if (!session_ || !session_->command()) {
        logPrintf("SQL Transaction failed: %i - %s", 0, "no open session");
        logPrintf("%s", sql);
        err = ERR_FAILED;
        return true;
    }
    try {
        session_->command()->executeNonQuery(sql);
        return false;
    } catch (const MySQLException& e) {
        logPrintf("SQL Transaction failed: %i - %s", e.errorNumber(), e.message());
        logPrintf("%s", sql);
        err = ERR_FAILED;
        return true;
    }
}

bool TovoTransaction::begin(int& err)
{
    if (open_) return false;
    nested_ = inTransaction(session_);
    if (nested_) {
        std::snprintf(savepoint_, sizeof savepoint_, "tovo_sp%u", ++savepointCounter);
        std::string sql = std::string("SAVEPOINT ") + savepoint_;
        if (run(sql.c_str(), err)) return true;
    } else {
        if (run("START TRANSACTION", err)) return true;
        std::lock_guard<std::mutex> guard(outermostMutex());
        outermostGuards().emplace_back(session_, this);
    }
    open_ = true;
    return false;
}

bool TovoTransaction::commit(int& err)
{
    if (!open_) return false;
    bool failed;
    if (nested_) {
        std::string sql = std::string("RELEASE SAVEPOINT ") + savepoint_;
        failed = run(sql.c_str(), err);
    } else {
        // The steps of the end run in order; one that fails undoes everything. An exception
        // leaves through the destructor, which rolls back.
        failed = false;
        for (size_t i = 0; !failed && i < beforeCommit_.size(); ++i) {
            failed = beforeCommit_[i].second(err);
            if (failed && err == 0) err = ERR_FAILED;
        }
        if (!failed) failed = run("COMMIT", err);
    }
    if (failed) {
        rollback();
        return true;
    }
    open_ = false;
    beforeCommit_.clear();
    forget();
    return false;
}

void TovoTransaction::rollback()
{
    if (!open_) return;
    open_ = false;
    beforeCommit_.clear();
    forget();
    // The server undid the work when the connection went away: nothing to send, nothing to log.
    if (session_ && session_->connection() && session_->connection()->isLost()) return;
    int ignored = 0;   // a refused rollback is logged
    if (nested_) {
        std::string sql = std::string("ROLLBACK TO SAVEPOINT ") + savepoint_;
        // A refused rollback is logged; the server rolls back when the connection ends.
        static_cast<void>(run(sql.c_str(), ignored));
    } else {
        // A refused rollback is logged; the server rolls back when the connection ends.
        static_cast<void>(run("ROLLBACK", ignored));
    }
}
