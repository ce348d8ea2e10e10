#include "db/TovoKernel.h"

#include "db/MySQLclient.h"
#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoException.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernelConnection.h"
#include "db/TovoLog.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTransaction.h"
#include "db/TovoUserSessionControl.h"
#include "db/TovoUsrClsSessionControl.h"

#include <strings.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

const char* const FATAL_INTEGRITY = "Fatal integrity error.";
const char* const INVALID_KERNEL = "Invalid kernel";
const char* const SANITY_FAILED = "SQL Sanity check kernel failed";

// ---- seals ----------------------------------------------------------------------------
// Each input word w adds ((w ^ a) << l) ^ ((w ^ b) >> r, arithmetic) to the seal by XOR. Every
// (l, r) pair below makes that a one-to-one map of the word, so a change of any single input
// always changes the seal; the pairs differ per position, so that two words swapped show too.
struct SealStep {
    int left;
    int right;
};

uint32_t sealOf(const uint32_t* words, const SealStep* steps, int count, uint32_t a, uint32_t b)
{
    uint32_t seal = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t l = (words[i] ^ a) << steps[i].left;
        int32_t signedWord = static_cast<int32_t>(words[i] ^ b);
        uint32_t r = static_cast<uint32_t>(signedWord >> steps[i].right);
        seal ^= l ^ r;
    }
    return seal;
}

const SealStep SEAL1_STEPS[] = {{3, 5}, {5, 11}, {7, 9}, {2, 6}, {6, 10}};
const SealStep SEAL2_STEPS[] = {{4, 12}, {9, 7}, {3, 13}};
const SealStep SEAL3_STEPS[] = {{5, 3}, {7, 1}};

// ---- column names ---------------------------------------------------------------------
enum KernelColumn {
    K_YEAR, K_ROLE, K_NODE, K_RINK, K_USERS, K_CLASSES, K_SEAL1, K_SEAL2, K_SEQUENCE, K_SEAL3,
    K_MAXUSER, K_COUNT
};
const char* const COLUMN_NAMES[K_COUNT] = {
    "krnYear", "krnUser", "krnIcerink", "krnIcerinkID", "krnUsersChecksum",
    "krnUserClassesChecksum", "krnChecksum1", "krnChecksum2", "krnIDSequenceNr", "krnChecksum3",
    "krnMaxUserNr"};

std::string columnValue(const KernelDataRec* k, int column)
{
    char text[32];
    switch (column) {
    case K_YEAR: std::snprintf(text, sizeof text, "%" PRIu32, k->year); break;
    case K_ROLE: std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(k->role)); break;
    case K_NODE: std::snprintf(text, sizeof text, "%" PRIu32, k->node); break;
    case K_RINK: std::snprintf(text, sizeof text, "%" PRId64, k->rinkID); break;
    case K_USERS: std::snprintf(text, sizeof text, "%" PRIu32, k->usersChecksum); break;
    case K_CLASSES: std::snprintf(text, sizeof text, "%" PRIu32, k->classesChecksum); break;
    case K_SEAL1: std::snprintf(text, sizeof text, "%" PRIu32, k->seal1); break;
    case K_SEAL2: std::snprintf(text, sizeof text, "%" PRIu32, k->seal2); break;
    case K_SEQUENCE: std::snprintf(text, sizeof text, "%" PRIu32, k->sequence); break;
    case K_SEAL3: std::snprintf(text, sizeof text, "%" PRIu32, k->seal3); break;
    default: std::snprintf(text, sizeof text, "%" PRIu32, k->maxUserNr); break;
    }
    return text;
}

void setColumn(KernelDataRec* k, int column, const char* value)
{
    // The C rules: unsigned columns as strtoul, the rink ID as a signed 64-bit number.
    uint32_t u = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
    switch (column) {
    case K_YEAR: k->year = u; break;
    case K_ROLE: k->role = static_cast<uint8_t>(u); break;
    case K_NODE: k->node = u; break;
    case K_RINK: k->rinkID = std::strtoll(value, nullptr, 10); break;
    case K_USERS: k->usersChecksum = u; break;
    case K_CLASSES: k->classesChecksum = u; break;
    case K_SEAL1: k->seal1 = u; break;
    case K_SEAL2: k->seal2 = u; break;
    case K_SEQUENCE: k->sequence = u; break;
    case K_SEAL3: k->seal3 = u; break;
    default: k->maxUserNr = u; break;
    }
}

void logRefused(const char* line, const MySQLException& e, const std::string& sql)
{
    logPrintf(line, e.errorNumber(), e.message());
    appendToLog(libraryLogPath().c_str(), sql.c_str());
}

// The server's answer when a wait for a lock (a row's or a table's) ran out of time.
constexpr int LOCK_WAIT_TIMEOUT = 1205;

// A refused statement of the kernel's checks as the exception that tells what happened: a
// lock wait that ran out is a busy database, anything else the check's own failure.
[[noreturn]] void throwRefused(int errorNumber, const char* failure)
{
    if (errorNumber == LOCK_WAIT_TIMEOUT) throw TovoKernelBusy();
    throw TovoException(failure);
}

// "UNLOCK TABLES" on the connection that took the lock, whatever way the work ends.
class KernelLock {
public:
    explicit KernelLock(MySQLCommand* command) : command_(command) {}
    ~KernelLock()
    {
        if (!held_) return;
        try {
            command_->executeNonQuery("UNLOCK TABLES");
        } catch (...) {
            // Already on the way out with a failure; the lock ends with the connection at the latest.
        }
    }
    KernelLock(const KernelLock&) = delete;
    KernelLock& operator=(const KernelLock&) = delete;

    // Takes the lock; false (logged with lockLine) when it is refused.
    bool lock(const char* sql, const char* lockLine)
    {
        try {
            command_->executeNonQuery(sql);
        } catch (const MySQLException& e) {
            lastError_ = e.errorNumber();
            logRefused(lockLine, e, sql);
            return false;
        }
        held_ = true;
        return true;
    }
    // Gives the lock back; false (logged with unlockLine) when that is refused.
    bool unlock(const char* unlockLine)
    {
        held_ = false;
        try {
            command_->executeNonQuery("UNLOCK TABLES");
        } catch (const MySQLException& e) {
            logRefused(unlockLine, e, "UNLOCK TABLES");
            return false;
        }
        return true;
    }
    int lastError() const { return lastError_; }
    // The lock is (or may be) held already: the guard gives it back (UNLOCK TABLES without a
    // lock does nothing).
    void assumeHeld() { held_ = true; }
    // The lock was given back some other way: the guard does nothing more.
    void release() { held_ = false; }

private:
    MySQLCommand* command_;
    bool held_ = false;
    int lastError_ = 0;
};

const char* const LOCK_KERNEL = "LOCK TABLES tblkernel WRITE";
const char* const LOCK_LINE = "SQL Lock kernel failed: %i - %s";
const char* const UNLOCK_LINE = "SQL Unlock kernel failed: %i - %s";

// ---- the row on one connection -------------------------------------------------------

void computeSeals(KernelDataRec* k, int level)
{
    if (level >= KERNEL_LEVEL_IDENTITY) k->seal1 = kernelSeal1(k);
    if (level >= KERNEL_LEVEL_CHECKSUMS) k->seal2 = kernelSeal2(k);
    k->seal3 = kernelSeal3(k);
}

bool writeKernelOn(MySQLCommand* command, KernelDataRec* k)
{
    computeSeals(k, KERNEL_LEVEL_IDENTITY);
    std::string columns, values;
    for (int c = 0; c < K_COUNT; ++c) {
        if (c) {
            columns += ",";
            values += ",";
        }
        columns += COLUMN_NAMES[c];
        values += "\"" + columnValue(k, c) + "\"";
    }
    const std::string insert = "INSERT INTO tblkernel (" + columns + ") VALUES (" + values + ")";

    // DELETE and INSERT as one unit, also under LOCK TABLES (where START TRANSACTION would
    // give the lock back): a refused INSERT must not leave the database without its kernel,
    // whose next read would start the record IDs from 0 again.
    bool autocommit = true;
    try {
        char* a = command->executeScalar("SELECT @@autocommit");
        autocommit = !a || std::strcmp(a, "0") != 0;
        command->executeNonQuery("SET autocommit = 0");
    } catch (const MySQLException& e) {
        logRefused("SQL Query failed: %i - %s", e, "SET autocommit = 0");
        return true;
    }
    const char* step = "DELETE FROM tblkernel";
    bool failed = false;
    try {
        command->executeNonQuery(step);
        step = insert.c_str();
        command->executeNonQuery(step);
        step = "COMMIT";
        command->executeNonQuery(step);
    } catch (const MySQLException& e) {
        logRefused("SQL Query failed: %i - %s", e, step);
        try {
            command->executeNonQuery("ROLLBACK");
        } catch (const MySQLException&) {
        }
        failed = true;
    }
    try {
        if (autocommit) command->executeNonQuery("SET autocommit = 1");
    } catch (const MySQLException& e) {
        logRefused("SQL Query failed: %i - %s", e, "SET autocommit = 1");
        failed = true;
    }
    return failed;
}

void fillNewKernel(KernelDataRec* k)
{
    *k = KernelDataRec{};
    k->year = 3;
    k->role = 1;
}

bool updateKernelOn(MySQLCommand* command, KernelDataRec* k, int level, bool thenUnlock = false)
{
    computeSeals(k, level);
    // Columns by write level: 0 the sequence and seal 3, 1 adds the checksums and seal 2,
    // 2 adds the identity and seal 1.
    static const int LEVEL0[] = {K_SEQUENCE, K_SEAL3};
    static const int LEVEL1[] = {K_USERS, K_CLASSES, K_SEAL2};
    static const int LEVEL2[] = {K_YEAR, K_ROLE, K_NODE, K_RINK, K_SEAL1};
    std::string sql = "UPDATE tblkernel SET ";
    bool first = true;
    auto add = [&](const int* columns, int n) {
        for (int i = 0; i < n; ++i) {
            if (!first) sql += ",";
            first = false;
            sql += std::string(COLUMN_NAMES[columns[i]]) + "=\"" + columnValue(k, columns[i]) + "\"";
        }
    };
    add(LEVEL0, 2);
    if (level >= KERNEL_LEVEL_CHECKSUMS) add(LEVEL1, 3);
    if (level >= KERNEL_LEVEL_IDENTITY) add(LEVEL2, 5);
    int failed = 0;
    try {
        if (thenUnlock)
            command->executeBatch((sql + ";UNLOCK TABLES").c_str(), &failed);
        else
            command->executeNonQuery(sql.c_str());
    } catch (const MySQLException& e) {
        if (failed == 0)
            logRefused("SQL Insert kernel failed: %i - %s", e, sql);
        else
            logRefused(UNLOCK_LINE, e, "UNLOCK TABLES");
        return true;
    }
    return false;
}

// Reads the kernel row from the reader over "SELECT * FROM tblkernel": false when the row is
// missing or unusable (no row, a NULL, too few of the known columns).
bool kernelFromReader(MySQLDataReader* reader, KernelDataRec* k)
{
    bool present[K_COUNT] = {};
    if (!reader->read()) return false;
    bool usable = true;
    int known = 0;
    for (int i = 0; i < reader->getFieldCount(); ++i) {
        const char* name = reader->getFieldName(i);
        for (int c = 0; name && c < K_COUNT; ++c) {
            if (present[c] || strcasecmp(name, COLUMN_NAMES[c]) != 0) continue;
            present[c] = true;
            ++known;
            const char* value = reader->getValue(i);
            if (!value) usable = false;   // a NULL makes the row unusable
            else setColumn(k, c, value);
        }
    }
    return usable && known >= K_COUNT - 1;
}

// A kernel row just read: made anew when it was missing, else its seals checked.
void verifyKernel(MySQLCommand* command, KernelDataRec& k, bool present, KernelDataRec* kernel,
                  int64_t* idBase, int64_t* sequence)
{
    if (!present) {
        fillNewKernel(&k);
        if (writeKernelOn(command, &k)) throw TovoException(FATAL_INTEGRITY);
    } else {
        int mask = 0;
        if (kernelSeal1(&k) != k.seal1) mask |= 1;
        if (kernelSeal2(&k) != k.seal2) mask |= 2;
        if (kernelSeal3(&k) != k.seal3) mask |= 4;
        if (mask > 0) {
            logPrintf("FATAL INTEGRITY ERROR(%i)", mask);
            throw TovoException(FATAL_INTEGRITY);
        }
    }
    if (kernel) *kernel = k;
    if (idBase) *idBase = kernelIdBase(&k) << 32;
    if (sequence) *sequence = static_cast<int64_t>(k.sequence);
}

const char* const SELECT_KERNEL = "SELECT * FROM tblkernel";

void readKernelOn(MySQLCommand* command, KernelDataRec* kernel, int64_t* idBase, int64_t* sequence)
{
    KernelDataRec k;
    bool present = false;
    try {
        std::unique_ptr<MySQLDataReader> reader(command->executeReader(SELECT_KERNEL));
        present = kernelFromReader(reader.get(), &k);
    } catch (const MySQLException& e) {
        // A refused read is no missing row: making a fresh kernel here would restart the IDs.
        logRefused("SQL Query failed: %i - %s", e, SELECT_KERNEL);
        throwRefused(e.errorNumber(), FATAL_INTEGRITY);
    }
    verifyKernel(command, k, present, kernel, idBase, sequence);
}

// The kernel connection of the session; throws the given message when there is none.
MySQLCommand* kernelCommand(TovoClientSession* session, const char* failure)
{
    MySQLCommand* command = TovoKernelConnection::commandFor(session);
    if (!command) throw TovoException(failure);
    return command;
}

bool readChecksums(KernelDataRec* k, TovoUsrClsSessionControl* classes, TovoUserSessionControl* users)
{
    int value = 0;
    if (classes) {
        if (classes->calcClassChecksum(value)) return true;
        k->classesChecksum = static_cast<uint32_t>(value);
    }
    if (users) {
        if (users->calcUserChecksum(value)) return true;
        k->usersChecksum = static_cast<uint32_t>(value);
    }
    return false;
}

// Reads and locks the kernel row on the session's own connection, inside its open
// transaction (the wait bounded by the session's lock time-out), and checks its seals (a
// broken one throws). False, logged, when the row cannot be had.
bool lockKernelOnSession(TovoClientSession* session, KernelDataRec& k, int64_t* idBase)
{
    static const std::string LOCKING_READ = std::string(SELECT_KERNEL) + " FOR UPDATE";
    MySQLCommand* command = session->command();
    bool present = false;
    try {
        std::unique_ptr<MySQLDataReader> reader(command->executeReader(LOCKING_READ.c_str()));
        present = kernelFromReader(reader.get(), &k);
    } catch (const MySQLException& e) {
        logRefused(LOCK_LINE, e, LOCKING_READ);
        return false;
    }
    if (!present) {
        logPrintf("SQL Lock kernel failed: %i - %s", 0, "no kernel row");
        return false;
    }
    verifyKernel(command, k, true, &k, idBase, nullptr);
    return true;
}

// A record ID taken on the session's own connection, whose open transaction holds the kernel
// row already: one at a time, undone with the transaction like the rows that use it.
int64_t allocateOnSession(TovoClientSession* session)
{
    KernelDataRec k;
    int64_t base = 0;
    if (!lockKernelOnSession(session, k, &base)) return 0;
    if (k.sequence >= KERNEL_MAX_SEQUENCE) {
        logPrintf("Record ID sequence exhausted (%" PRIu32 "), no ID given out", k.sequence);
        return 0;
    }
    int64_t id = base + static_cast<int64_t>(k.sequence) + 1;
    k.sequence += 1;
    return updateKernelOn(session->command(), &k, KERNEL_LEVEL_SEQUENCE) ? 0 : id;
}

// The checksum step of a change of the user tables, inside the transaction open on the
// session's connection: the kernel row is locked, the checksums are read as this transaction
// sees the tables, and written with the row. True on failure (logged); the caller's
// transaction is then rolled back.
bool writeChecksumsInTransaction(TovoClientSession* session, TovoUsrClsSessionControl* classes,
                                 TovoUserSessionControl* users)
{
    // A missing kernel is made first, on the kernel's connection (its write commits, and an
    // insert would wait for the lock taken below).
    readKernelOn(kernelCommand(session, FATAL_INTEGRITY), nullptr, nullptr, nullptr);
    KernelDataRec k;
    if (!lockKernelOnSession(session, k, nullptr)) return true;
    if (readChecksums(&k, classes, users)) return true;
    return updateKernelOn(session->command(), &k, KERNEL_LEVEL_CHECKSUMS);
}

// One pass of the user-table check (steps 1 to 4); allowRetry lets a pass that found no
// active user make the initial user and check again once.
bool verifyUserTablesPass(TovoClientSession* session, TovoUsrClsSessionControl* classes,
                          TovoUserSessionControl* users, bool allowRetry)
{
    int classCount = 0, classesChecksum = 0;
    if (classes->verifyIntegrity(classCount, classesChecksum)) {
        appendToLog(libraryLogPath().c_str(), "Fatal error: invalid user class table");
        return true;
    }
    // A row without a record ID gets one (Patch2006) in one transaction with the checksum
    // the kernel then keeps of the table: both are committed once the table as it was has
    // been found to match the kernel, and a failure on the way undoes the repair. So no
    // repair ever stands without its checksum, which would lock every user out.
    TovoTransaction repair(session);
    int err = 0;
    int userCount = 0, usersChecksum = 0;
    bool repaired = false;
    if (repair.begin(err) || users->verifyIntegrity(userCount, usersChecksum, repaired)) {
        // An invalid user is deleted for good; a repair made on the way stands unsealed, as
        // the table fails anyway.
        static_cast<void>(repair.commit(err));
        appendToLog(libraryLogPath().c_str(), "Fatal error: invalid user table");
        return true;
    }
    if (userCount == 0) {
        // The answer is the empty table's; a repair not sealed is checked again below.
        static_cast<void>(repair.commit(err));
        appendToLog(libraryLogPath().c_str(), "Warning: no users detected");
        if (!allowRetry) return true;
        // The second pass finds the new user or fails.
        static_cast<void>(users->createInitialUser());
        return verifyUserTablesPass(session, classes, users, false);
    }

    bool invalid = false;
    {
        MySQLCommand* command = kernelCommand(session, INVALID_KERNEL);
        KernelLock lock(command);
        if (!lock.lock(LOCK_KERNEL, LOCK_LINE)) throwRefused(lock.lastError(), INVALID_KERNEL);
        KernelDataRec k;
        readKernelOn(command, &k, nullptr, nullptr);
        if (k.classesChecksum != static_cast<uint32_t>(classesChecksum)) invalid = true;
        if (k.usersChecksum != static_cast<uint32_t>(usersChecksum)) {
            appendToLog(libraryLogPath().c_str(), "Patch 2006, user table changed");
            invalid = true;
        }
        if (!lock.unlock(UNLOCK_LINE)) throw TovoException(INVALID_KERNEL);
    }
    if (invalid) throw TovoException(INVALID_KERNEL);
    // A row that only got its missing record ID moved in the table's order: the check above
    // ran over the rows as they were, the kernel now learns them as they are, at the commit.
    if (repaired && updateUserChecksums(session, nullptr, users)) throw TovoException(INVALID_KERNEL);
    if (repair.commit(err)) throw TovoException(INVALID_KERNEL);
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------

uint32_t kernelSeal1(const KernelDataRec* k)
{
    const uint32_t words[] = {k->year, k->role, k->node, static_cast<uint32_t>(k->rinkID),
                              static_cast<uint32_t>(static_cast<uint64_t>(k->rinkID) >> 32)};
    return sealOf(words, SEAL1_STEPS, 5, 0x5A3C96E1u, 0xC3E1A54Bu);
}

uint32_t kernelSeal2(const KernelDataRec* k)
{
    const uint32_t words[] = {k->usersChecksum, k->classesChecksum, k->seal1};
    return sealOf(words, SEAL2_STEPS, 3, 0x2D4B8F17u, 0x96F0E35Au);
}

uint32_t kernelSeal3(const KernelDataRec* k)
{
    const uint32_t words[] = {k->sequence, k->seal2};
    return sealOf(words, SEAL3_STEPS, 2, 0xE7A1C35Du, 0x4B2F9C86u);
}

int64_t kernelIdBase(const KernelDataRec* k)
{
    return (static_cast<int64_t>(k->year & 31) << 20) | (static_cast<int64_t>(k->node & 65535) << 4) |
           static_cast<int64_t>(k->role & 15);
}

void readKernel(TovoClientSession* session, KernelDataRec* kernel, int64_t* idBase, int64_t* sequence)
{
    readKernelOn(kernelCommand(session, FATAL_INTEGRITY), kernel, idBase, sequence);
}

bool writeKernel(TovoClientSession* session, KernelDataRec* kernel, bool withChecksums,
                 TovoUsrClsSessionControl* classes, TovoUserSessionControl* users)
{
    if (!kernel) return true;
    if (withChecksums && readChecksums(kernel, classes, users)) return true;
    MySQLCommand* command = TovoKernelConnection::commandFor(session);
    if (!command) return true;
    return writeKernelOn(command, kernel);
}

bool initKernel(TovoClientSession* session, KernelDataRec* kernel)
{
    if (!kernel) return true;
    fillNewKernel(kernel);
    return writeKernel(session, kernel, false, nullptr, nullptr);
}

bool updateKernel(TovoClientSession* session, KernelDataRec* kernel, int level)
{
    if (!kernel) return true;
    MySQLCommand* command = TovoKernelConnection::commandFor(session);
    if (!command) return true;
    return updateKernelOn(command, kernel, level);
}

int64_t allocateRecordID(TovoClientSession* session)
{
    // Lock and read go to the server in one round trip, write and unlock in a second: the
    // statements are those of every read-modify-write of the kernel row.
    static const std::string LOCK_AND_READ = std::string(LOCK_KERNEL) + ";" + SELECT_KERNEL;
    long long reserved = 0;
    if (TovoKernelConnection::kernelHeldBySession(session)) return allocateOnSession(session);
    if (TovoKernelConnection::takeReservedId(session, reserved)) return reserved;
    for (int attempt = 0; attempt < 2; ++attempt) {
        MySQLCommand* command = TovoKernelConnection::commandFor(session);
        if (!command) return 0;
        KernelLock lock(command);
        lock.assumeHeld();   // from here on the lock is given back in every case
        KernelDataRec k;
        bool present = false;
        int failed = 0;
        try {
            std::unique_ptr<MySQLDataReader> reader(command->executeBatchReader(LOCK_AND_READ.c_str(), &failed));
            present = kernelFromReader(reader.get(), &k);
        } catch (const MySQLException& e) {
            if (failed == 0) {
                logRefused(LOCK_LINE, e, LOCK_KERNEL);
                lock.release();   // nothing is held
                TovoKernelConnection::close(session);
                // The failure is logged; a lost connection gets one fresh try.
                if (TovoKernelConnection::isConnectionLost(e.errorNumber())) continue;
                return 0;
            }
            logRefused("SQL Query failed: %i - %s", e, SELECT_KERNEL);
            throw TovoException(FATAL_INTEGRITY);
        }
        int64_t base = 0, sequence = 0;
        verifyKernel(command, k, present, &k, &base, &sequence);   // a broken seal throws; the lock goes with it
        if (k.sequence >= KERNEL_MAX_SEQUENCE) {
            // Beyond this the IDs would run into those of another season, node or role.
            logPrintf("Record ID sequence exhausted (%" PRIu32 "), no ID given out", k.sequence);
            return 0;
        }
        // The sequence is the last number given out; a block for bulk work counts as given
        // out as a whole.
        uint32_t block = static_cast<uint32_t>(TovoKernelConnection::nextBlockSize(session));
        block = std::min(block, KERNEL_MAX_SEQUENCE - k.sequence);
        int64_t id = base + static_cast<int64_t>(k.sequence) + 1;
        k.sequence += block;
        if (updateKernelOn(command, &k, KERNEL_LEVEL_SEQUENCE, true)) return 0;
        lock.release();   // the batch's UNLOCK TABLES gave it back
        if (block > 1) TovoKernelConnection::keepReserved(session, id + 1, id + block - 1);
        return id;
    }
    return 0;
}

int64_t getNewRecordID(TovoClientSession* session) { return allocateRecordID(session); }

void expectRecordIDs(TovoClientSession* session, int count) { TovoKernelConnection::expectIds(session, count); }

bool setKernelRole(TovoClientSession* session, int role)
{
    MySQLCommand* command = TovoKernelConnection::commandFor(session);
    if (!command) return true;
    TovoKernelConnection::dropReserved(session);   // reserved IDs carry the old role
    KernelLock lock(command);
    if (!lock.lock(LOCK_KERNEL, "SQL Lock/Unlock kernel failed: %i - %s")) return true;
    KernelDataRec k;
    readKernelOn(command, &k, nullptr, nullptr);
    k.role = static_cast<uint8_t>(role);
    if (updateKernelOn(command, &k, KERNEL_LEVEL_IDENTITY)) return true;
    return !lock.unlock("SQL Lock/Unlock kernel failed: %i - %s");
}

bool setKernelIdentity(TovoClientSession* session, uint32_t year, int role, uint32_t node,
                       int64_t rinkID)
{
    MySQLCommand* command = TovoKernelConnection::commandFor(session);
    if (!command) return true;
    TovoKernelConnection::dropReserved(session);   // reserved IDs carry the old identity
    KernelLock lock(command);
    if (!lock.lock(LOCK_KERNEL, LOCK_LINE)) return true;
    KernelDataRec k;
    readKernelOn(command, &k, nullptr, nullptr);
    k.year = year;
    k.role = static_cast<uint8_t>(role);
    k.node = node;
    k.rinkID = rinkID;
    if (updateKernelOn(command, &k, KERNEL_LEVEL_IDENTITY)) return true;
    return !lock.unlock(UNLOCK_LINE);
}

bool updateUserChecksums(TovoClientSession* session, TovoUsrClsSessionControl* classes,
                         TovoUserSessionControl* users)
{
    if (!session || !session->command()) return true;
    // The rows and their checksums change together or not at all: the checksums are written
    // in the transaction that changed the rows, as its last step (the kernel row stays free
    // for the record IDs of the work before).
    auto step = [session, classes, users](int& /*err*/) {
        return writeChecksumsInTransaction(session, classes, users);
    };
    if (TovoTransaction::inTransaction(session)) {
        char key[64];
        std::snprintf(key, sizeof key, "user checksums %p %p", static_cast<void*>(classes),
                      static_cast<void*>(users));
        if (TovoTransaction::addBeforeCommit(session, key, step)) return false;
        // A transaction that no guard ends: the row is locked now, and record IDs come from
        // this connection until the transaction ends.
        if (writeChecksumsInTransaction(session, classes, users)) return true;
        TovoKernelConnection::markKernelHeldBySession(session);
        return false;
    }
    // Alone: in a transaction of its own.
    TovoTransaction transaction(session);
    int err = 0;
    if (transaction.begin(err)) return true;
    if (step(err)) return true;   // the guard rolls back
    return transaction.commit(err);
}

bool changeUserTables(TovoClientSession* session, TovoUsrClsSessionControl* classes,
                      TovoUserSessionControl* users, int& err,
                      const std::function<bool(int& err)>& write)
{
    return recordRunInTransaction(session, err, [&](int& e) {
        if (write(e)) return true;
        if (!updateUserChecksums(session, classes, users)) return false;
        if (e == 0) e = SQL_ERR_FAILED;
        return true;
    });
}

bool highestRecordId(TovoClientSession* session, int64_t base, int64_t& highest, int* failedKey, int* errorNumber)
{
    highest = 0;
    char low[32], high[32];
    std::snprintf(low, sizeof low, "%" PRId64, base);
    std::snprintf(high, sizeof high, "%" PRId64, base + static_cast<int64_t>(UINT32_MAX));
    for (const TovoMaintenanceEntry* t = tovoMaintenanceTables; t->tableId >= 0; ++t) {
        if (!t->recordIdFlag) continue;
        const int key = t->tableId;   // column 0
        char name[SQL_FIELD_NAME_SIZE];
        sqlFieldName(name, key);
        std::string sql = std::string("SELECT MAX(") + name + ") FROM " + tableName(key) + " WHERE " +
                          name + " BETWEEN \"" + low + "\" AND \"" + high + "\"";
        const char* value = nullptr;
        try {
            MySQLCommand* command = session ? session->command() : nullptr;
            if (!command) throw MySQLException(0, "MySQL connection is not open");
            value = command->executeScalar(sql.c_str());
            if (value && command->lastScalarWasNull()) value = nullptr;   // no ID in the range
        } catch (const MySQLException& e) {
            logRefused("SQL Select failed: %i - %s", e, sql);
            if (failedKey) *failedKey = key;
            if (errorNumber) *errorNumber = e.errorNumber();
            return true;
        }
        if (value) highest = std::max(highest, static_cast<int64_t>(std::strtoll(value, nullptr, 10)));
    }
    return false;
}

void checkIdSequence(TovoClientSession* session)
{
    KernelDataRec k;
    int64_t base = 0, sequence = 0;
    readKernel(session, &k, &base, &sequence);
    const int64_t issued = base + sequence;
    int64_t highest = 0;
    int key = 0, refusal = 0;
    if (highestRecordId(session, base, highest, &key, &refusal)) {
        logPrintf("SQL sanity check kernel failed (%d)", key);
        if (MySQLCommand* kc = TovoKernelConnection::commandFor(session)) {
            try {
                kc->executeNonQuery("UNLOCK TABLES");
            } catch (const MySQLException&) {
            }
        }
        throwRefused(refusal, SANITY_FAILED);
    }
    if (highest <= issued) return;

    TovoKernelConnection::dropReserved(session);
    MySQLCommand* command = kernelCommand(session, SANITY_FAILED);
    KernelLock lock(command);
    if (!lock.lock(LOCK_KERNEL, LOCK_LINE)) throwRefused(lock.lastError(), SANITY_FAILED);
    int64_t base2 = 0, sequence2 = 0;
    readKernelOn(command, &k, &base2, &sequence2);
    // Only when no ID was given out meanwhile: a concurrent allocation is never undone.
    if (base2 + sequence2 == issued) {
        k.sequence = static_cast<uint32_t>(highest - base2);
        if (updateKernelOn(command, &k, KERNEL_LEVEL_SEQUENCE)) throw TovoException(SANITY_FAILED);
    }
    if (!lock.unlock(UNLOCK_LINE)) throw TovoException(SANITY_FAILED);
}

bool raiseIdSequence(TovoClientSession* session, int64_t highestId, bool* raised)
{
    if (raised) *raised = false;
    MySQLCommand* command = TovoKernelConnection::commandFor(session);
    if (!command) return true;
    KernelLock lock(command);
    if (!lock.lock(LOCK_KERNEL, LOCK_LINE)) return true;
    KernelDataRec k;
    int64_t base = 0, sequence = 0;
    readKernelOn(command, &k, &base, &sequence);
    // The role's bits aside: the sequence serves every role of the node's season.
    const int64_t wanted = highestId & int64_t(UINT32_MAX);
    if (((highestId >> 32) | 15) != ((base >> 32) | 15) || wanted <= sequence ||
        wanted > int64_t(KERNEL_MAX_SEQUENCE))
        return !lock.unlock(UNLOCK_LINE);
    TovoKernelConnection::dropReserved(session);   // the reserved block lies below
    k.sequence = static_cast<uint32_t>(wanted);
    if (updateKernelOn(command, &k, KERNEL_LEVEL_SEQUENCE)) return true;
    if (raised) *raised = true;
    return !lock.unlock(UNLOCK_LINE);
}

bool verifyUserTables(TovoClientSession* session, TovoUsrClsSessionControl* classes,
                      TovoUserSessionControl* users)
{
    if (!classes || !users) return true;
    return verifyUserTablesPass(session, classes, users, true);
}

int readInstanceInfo(TovoClientSession* session, TovoInstanceInfoStruct* info)
{
    KernelDataRec k;
    readKernel(session, &k, nullptr, nullptr);
    if (!info) return 0;
    info->season = static_cast<int>(k.year < 1000 ? k.year + 2000 : k.year);
    copyField(info->ownCountryID, "37");
    if (k.role != DBROLE_CENTRAL && k.rinkID > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%" PRId64, k.rinkID);
        copyField(info->ownIcerinkID, text);
    } else {
        info->ownIcerinkID[0] = 0;
    }
    info->nodeNr = static_cast<int>(k.node);
    info->dbRole = (k.role <= 2 && k.year >= 6) ? k.role : 0;
    info->icerinkAgeStep = 10;
    info->centralAgeStep = 1000;
    return 0;
}

bool sqlAddSyncAgeIncrement(TovoClientSession* session, char* dst, size_t dstSize, int fieldCode,
                            int& err)
{
    TovoInstanceInfoStruct info;
    try {
        readInstanceInfo(session, &info);
    } catch (const TovoException& e) {
        // The table manager reports it as a refused statement; nothing is written.
        logPrintf("SQL sync age increment failed: %s", e.message());
        err = SQL_ERR_FAILED;
        return true;
    }
    int step = info.dbRole == DBROLE_CENTRAL ? 1000 : info.dbRole == DBROLE_ICERINK ? 10 : 1;
    if (sqlAddCheckedIncrement(dst, dstSize, fieldCode, step, TOVO_SYNC_COLUMN_MAX)) {
        err = SQL_ERR_FAILED;
        return true;
    }
    return false;
}

bool sqlAddSyncAgeIncrement(TovoClientSession* session, char* dst, int fieldCode, int& err)
{
    return sqlAddSyncAgeIncrement(session, dst, SQL_UPDATE_SIZE, fieldCode, err);
}

void kernelSessionClosed(TovoClientSession* session) { TovoKernelConnection::close(session); }
