#include "db/TovoTransaction.h"

#include "db/MySQLclient.h"
#include "db/TovoClientSession.h"
#include "db/TovoLog.h"

#include <cstdio>
#include <string>

namespace {

const int ERR_FAILED = 5;

// Savepoint names only need to differ between the guards that are open at one time.
unsigned savepointCounter = 0;

} // namespace

TovoTransaction::TovoTransaction(TovoClientSession* session) : session_(session) {}

TovoTransaction::~TovoTransaction()
{
    if (open_) rollback();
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

bool TovoTransaction::run(const char* sql, int* err)
{
    if (!session_ || !session_->command()) {
        logPrintf("SQL Transaction failed: %i - %s", 0, "no open session");
        logPrintf("%s", sql);
        if (err) *err = ERR_FAILED;
        return true;
    }
    try {
        session_->command()->executeNonQuery(sql);
        return false;
    } catch (const MySQLException& e) {
        logPrintf("SQL Transaction failed: %i - %s", e.errorNumber(), e.message());
        logPrintf("%s", sql);
        if (err) *err = ERR_FAILED;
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
        if (run(sql.c_str(), &err)) return true;
    } else {
        if (run("START TRANSACTION", &err)) return true;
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
        failed = run(sql.c_str(), &err);
    } else {
        failed = run("COMMIT", &err);
    }
    if (failed) {
        rollback();
        return true;
    }
    open_ = false;
    return false;
}

void TovoTransaction::rollback()
{
    if (!open_) return;
    open_ = false;
    if (nested_) {
        std::string sql = std::string("ROLLBACK TO SAVEPOINT ") + savepoint_;
        run(sql.c_str(), nullptr);
    } else {
        run("ROLLBACK", nullptr);
    }
}
