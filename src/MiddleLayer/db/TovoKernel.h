#pragma once
// The kernel: the one row of tblkernel that holds the installation's identity (season,
// node, database role, home rink), the sequence from which record IDs are made, the
// checksums of the two user tables and three seals that bind them together.
//
// Every read-modify-write of the row runs under "LOCK TABLES tblkernel WRITE". LOCK TABLES
// commits a transaction that is open on its connection, so the kernel works on a connection
// of its own (the kernel connection, opened on first use with the session's settings and
// kept while the session lives): allocating a record ID never commits or breaks what the
// caller has open on the session. Only updateUserChecksums locks the row on the session's
// own connection, because the checksums are read there through the user controls and
// belong to the transaction that changed the user tables.
#include "db/TovoException.h"
#include "db/TovoInstanceInfo.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class TovoClientSession;
class TovoUsrClsSessionControl;
class TovoUserSessionControl;
class MySQLCommand;

// What the kernel's checks throw when the wait for the kernel row runs out (another program
// holds it): a time-out, not a damaged kernel.
constexpr const char* TOVO_KERNEL_BUSY = "the database is busy";
class TovoKernelBusy : public TovoException {
public:
    TovoKernelBusy() : TovoException(TOVO_KERNEL_BUSY) {}
};

// The kernel row as the library holds it.
struct KernelDataRec {
    uint32_t year = 0;              // krnYear: the season, below 1000 or in four digits
    uint8_t role = 0;               // krnUser: 2 central, 1 ice rink, 0 none
    uint32_t node = 0;              // krnIcerink: the node number
    int64_t rinkID = 0;             // krnIcerinkID: record ID of the home rink, 0 for none
    uint32_t usersChecksum = 0;     // krnUsersChecksum
    uint32_t classesChecksum = 0;   // krnUserClassesChecksum
    uint32_t seal1 = 0;             // krnChecksum1: year, role, node, rink
    uint32_t seal2 = 0;             // krnChecksum2: both table checksums and seal 1
    uint32_t sequence = 0;          // krnIDSequenceNr: the last sequence number given out
    uint32_t seal3 = 0;             // krnChecksum3: sequence and seal 2
    uint32_t maxUserNr = 0;         // krnMaxUserNr: kept, never changed by the library
};

// Write levels of updateKernel: 0 the sequence and seal 3; 1 also the table checksums and
// seal 2; 2 also the identity and seal 1.
constexpr int KERNEL_LEVEL_SEQUENCE = 0;
constexpr int KERNEL_LEVEL_CHECKSUMS = 1;
constexpr int KERNEL_LEVEL_IDENTITY = 2;

// The highest sequence number a node may give out per season and role (it is read back
// as a signed 32-bit value elsewhere).
constexpr uint32_t KERNEL_MAX_SEQUENCE = 2147483648u;

// The three seals and the ID base (high word of every record ID of this node, as a
// 32-bit number) of a kernel record.
uint32_t kernelSeal1(const KernelDataRec* k);
uint32_t kernelSeal2(const KernelDataRec* k);
uint32_t kernelSeal3(const KernelDataRec* k);
int64_t kernelIdBase(const KernelDataRec* k);   // (year&31)<<20 | (node&65535)<<4 | (role&15)

// Reads and verifies the row, creating it when it is missing. idBase gets base * 2^32,
// sequence the stored sequence. Throws TovoException "Fatal integrity error." when a seal
// fails and when the row can neither be read nor made, TovoKernelBusy when the read waited
// for another program's lock until the lock time-out; no failure result.
void readKernel(TovoClientSession* session, KernelDataRec* kernel, int64_t* idBase,
                int64_t* sequence);

// Replaces the row ("DELETE FROM tblkernel" and one INSERT, as one unit: a refused INSERT
// leaves the old row). With checksums the table checksums are recomputed first for the
// controls given. True on failure.
[[nodiscard]] bool writeKernel(TovoClientSession* session, KernelDataRec* kernel, bool withChecksums,
                 TovoUsrClsSessionControl* classes, TovoUserSessionControl* users);

// Fills a new kernel (year 3, role 1, node 0, all else 0) and writes it. True on failure.
[[nodiscard]] bool initKernel(TovoClientSession* session, KernelDataRec* kernel);

// Recomputes the seals of the level and writes the columns of the level. True on failure.
[[nodiscard]] bool updateKernel(TovoClientSession* session, KernelDataRec* kernel, int level);

// A new record ID, unique across every program on the database; 0 when none could be made
// (logged). Runs on the kernel connection, so an open transaction of the session stays as
// it is.
int64_t allocateRecordID(TovoClientSession* session);
int64_t getNewRecordID(TovoClientSession* session);
// The session's transaction is about to take count new record IDs: they are reserved in one
// round trip to the kernel when the next one is taken.
void expectRecordIDs(TovoClientSession* session, int count);

// Sets the database role under the kernel lock and writes the identity level. True on
// failure.
[[nodiscard]] bool setKernelRole(TovoClientSession* session, int role);

// Writes the given identity (season, node, role, home rink) under the kernel lock, the
// sequence and checksums kept. The installation step uses it; true on failure.
[[nodiscard]] bool setKernelIdentity(TovoClientSession* session, uint32_t year, int role, uint32_t node,
                       int64_t rinkID);

// Recomputes the checksum of each table whose control is given and writes them with the
// kernel row locked on the session's connection, in the transaction that changed the tables:
// inside a transaction of a TovoTransaction guard as the last step before its COMMIT (a
// failure then undoes the whole transaction), else in a transaction of its own. So a change
// of the user tables and the checksums the kernel keeps of them never part, whatever stops
// the program. True on failure (false when the step waits for the commit).
[[nodiscard]] bool updateUserChecksums(TovoClientSession* session, TovoUsrClsSessionControl* classes,
                         TovoUserSessionControl* users);

// A change of the user tables with the kernel's checksums of them, as one transaction: write
// runs first, then the checksum of each table whose control is given. Both or neither; true
// on failure (err from write, else 5), the tables then as they were.
[[nodiscard]] bool changeUserTables(TovoClientSession* session, TovoUsrClsSessionControl* classes,
                      TovoUserSessionControl* users, int& err,
                      const std::function<bool(int& err)>& write);

// Raises the sequence above the highest ID of this node found in any table keyed by record
// IDs. Throws TovoException "SQL Sanity check kernel failed" when a select is refused,
// "Fatal integrity error." for a broken kernel, and on a refused lock; TovoKernelBusy when a
// wait ran out of time.
void checkIdSequence(TovoClientSession* session);

// The highest record ID of any table keyed by record IDs from base up to base + 4,294,967,295
// (base: an ID base times 2^32, as readKernel gives it), 0 when there is none. True when a
// select is refused (logged); failedKey then gets the table's key column code and errorNumber
// the server's error number.
[[nodiscard]] bool highestRecordId(TovoClientSession* session, int64_t base, int64_t& highest,
                                   int* failedKey = nullptr, int* errorNumber = nullptr);

// Raises the sequence so that no ID up to highestId is given out again, when highestId is an
// ID of this node in its season (of any role: the roles share the sequence); an ID of another
// season or node, or one below the sequence, changes nothing. Runs under the kernel lock on the
// kernel connection, so a transaction open on the session stays as it is. raised (when given)
// tells whether the sequence went up. True on failure (logged); a broken kernel throws as
// readKernel does.
[[nodiscard]] bool raiseIdSequence(TovoClientSession* session, int64_t highestId, bool* raised = nullptr);

// The user-table check at login: true when a table is invalid. Throws TovoException
// "Invalid kernel" when a table differs from the checksum the kernel keeps, TovoKernelBusy
// when the wait for the kernel row runs out.
[[nodiscard]] bool verifyUserTables(TovoClientSession* session, TovoUsrClsSessionControl* classes,
                      TovoUserSessionControl* users);

// Fills the installation record from the kernel row (integrity check included); always 0.
int readInstanceInfo(TovoClientSession* session, TovoInstanceInfoStruct* info);

// The highest sync age and sync generation that their columns (INT) hold.
constexpr long long TOVO_SYNC_COLUMN_MAX = 2147483647;

// The sync-age increment of an UPDATE: appends [","] field "=" field "+" step, the step
// being 1000 on the central database, 10 on an ice-rink database and 1 otherwise (the role
// read anew from the kernel); a row whose age would pass TOVO_SYNC_COLUMN_MAX makes the
// server refuse the statement (sqlAddCheckedIncrement), never an age clipped at the end.
// dst holds dstSize bytes; the form without a size takes a buffer of SQL_UPDATE_SIZE
// (10,000) bytes, the size of every assignment list. True on failure (err 5 when the piece
// does not fit or the kernel cannot be read).
[[nodiscard]] bool sqlAddSyncAgeIncrement(TovoClientSession* session, char* dst, size_t dstSize, int fieldCode,
                            int& err);
[[nodiscard]] bool sqlAddSyncAgeIncrement(TovoClientSession* session, char* dst, int fieldCode, int& err);

// Closes the kernel connection kept for this session. The session control calls it before
// it deletes a client session; a connection left open is closed when a later session
// happens to take the same address, or at exit.
void kernelSessionClosed(TovoClientSession* session);
