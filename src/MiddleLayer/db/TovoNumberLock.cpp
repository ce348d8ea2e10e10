/*
 * Takes a MySQL named lock with GET_LOCK in the constructor and gives it back with RELEASE_LOCK in
 * the destructor. The member held_ ties the two ends: it turns true only when the server answers
 * 1, and both the destructor and failed() go by it. A refused lock throws nothing, so the caller
 * has to ask failed() before it relies on the lock.
 */
#include "db/TovoNumberLock.h"

#include "db/MySQLclient.h"
#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoLog.h"

#include <cstring>

TovoNumberLock::TovoNumberLock(TovoClientSession* session, const char* name) : session_(session)
{
    if (!session_ || !session_->command()) {
        logPrintf("Number lock %s not taken: no open session", name);
        return;
    }
    // The release sends this same escaped text, so both statements name one lock.
    name_ = session_->escape((std::string(session_->databaseName()) + "." + name).c_str());
    const int wait = session_->settings().lockWaitTimeout > 0 ? session_->settings().lockWaitTimeout
                                                              : TOVO_DEFAULT_LOCK_WAIT_TIMEOUT;
    const std::string sql = "SELECT GET_LOCK('" + name_ + "', " + std::to_string(wait) + ")";
    try {
        const char* answer = session_->command()->executeScalar(sql.c_str());
        // GET_LOCK answers 1 when taken, 0 when the wait ran out and NULL on an error; the last
        // two leave held_ false.
        held_ = answer && !session_->command()->lastScalarWasNull() && std::strcmp(answer, "1") == 0;
        if (!held_) logPrintf("Number lock %s not had within %i seconds: another program holds it", name, wait);
    } catch (const MySQLException& e) {
        logPrintf("SQL GET_LOCK() failed: %i - %s", e.errorNumber(), e.message());
    }
}

TovoNumberLock::~TovoNumberLock()
{
    if (!held_) return;
    const std::string sql = "SELECT RELEASE_LOCK('" + name_ + "')";
    try {
        session_->command()->executeScalar(sql.c_str());
    } catch (const MySQLException& e) {
        // The server drops the lock with the connection; nothing else waits on it here.
        logPrintf("SQL RELEASE_LOCK() failed: %i - %s", e.errorNumber(), e.message());
    }
}

bool TovoNumberLock::failed(int& err) const
{
    if (held_) return false;
    err = SQL_ERR_FAILED;
    return true;
}
