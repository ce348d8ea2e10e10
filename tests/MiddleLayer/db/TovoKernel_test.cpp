/*
 * Tests the one-row table tblkernel, which holds an installation's identity, its record ID
 * sequence and the checksums sealing both, against a database made for each test. The fixture
 * creates the schema, writes an ini file and opens a session from it. Most tests then set an
 * identity, call the kernel functions on that session and compare the results with what a second
 * connection, db, reads from the table. Several tests damage the row, drop a table or kill a
 * connection through db to see how the kernel functions fail or recover. Record IDs are a base
 * made from the identity plus the sequence number.
 */
#include "db/TovoKernel.h"

#include "db/MySQLclient.h"
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoException.h"
#include "db/TovoKernelConnection.h"
#include "db/TovoTableCatalogue.h"
#include "support/TestData.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

using tovotest::readFile;

namespace {

std::unique_ptr<TovoClientSession> openSession(const std::string& iniPath)
{
    TovoConnectionSettings settings;
    TovoCoreIni::read(iniPath, settings);
    // Starts at -1 so that a constructor that never reports a result counts as a failure, and the
    // caller gets a null session.
    int err = -1;
    auto session = std::make_unique<TovoClientSession>(nullptr, &settings, err, false);
    if (err != 0) return nullptr;
    return session;
}

class TovoKernelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.createSchema();
        // The ini file must exist before openSession reads it, and the schema before the session
        // first touches the kernel.
        ini = root.path() + "/bin/TovoCore.ini";
        tovotest::writeFile(ini, db.iniText());
        session = openSession(ini);
        ASSERT_TRUE(session);
        // A lock left behind must fail the test, not hang it.
        db.exec("SET SESSION lock_wait_timeout = 5");
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when the assertion in SetUp failed, so the session can be
        // null here. The kernel is told while the session still exists; the member itself is
        // destroyed later, with the fixture.
        if (session) kernelSessionClosed(session.get());
    }

    std::string log() const { return readFile(root.path() + "/logs/TovoCore.log"); }
    std::string column(const char* name) { return db.scalar(std::string("SELECT ") + name + " FROM tblkernel"); }
    // The identity of a running installation.
    void identity(uint32_t year, int role, uint32_t node, int64_t rink = 0)
    {
        // A true result means failure. The assertion only leaves this helper: a test whose
        // identity was refused is marked failed but still runs on.
        ASSERT_FALSE(setKernelIdentity(session.get(), year, role, node, rink));
    }

    // Members are destroyed in reverse order, so the session goes before the database it is
    // connected to, and the folder with the ini file and the log goes last.
    tovotest::TempRoot root;
    tovotest::TestDatabase db{"kernel"};
    std::string ini;
    std::unique_ptr<TovoClientSession> session;
};

} // namespace

TEST_F(TovoKernelTest, AnEmptyKernelIsMadeWithValidSealsAndReadAgain)
{
    KernelDataRec k;
    // Both start at -1, so the 0 expected for the sequence proves that readKernel wrote it.
    int64_t base = -1, sequence = -1;
    readKernel(session.get(), &k, &base, &sequence);
    EXPECT_EQ(k.year, 3u);
    EXPECT_EQ(k.role, 1);
    EXPECT_EQ(k.node, 0u);
    EXPECT_EQ(sequence, 0);
    // Year 3 sits from bit 20 up and role 1 in the lowest bits; node 0 adds nothing. The whole is
    // shifted by 32 to leave the lower half of the ID to the sequence.
    EXPECT_EQ(base, ((3LL << 20) | 1) << 32);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblkernel"), "1");

    // A second read must find the stored row. Equal seals and a count of one show that it was
    // neither made anew nor doubled.
    KernelDataRec again;
    readKernel(session.get(), &again, nullptr, nullptr);
    EXPECT_EQ(again.seal1, k.seal1);
    EXPECT_EQ(again.seal3, k.seal3);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblkernel"), "1");
}

TEST_F(TovoKernelTest, RecordIdsCarrySeasonNodeAndRole)
{
    identity(2007, 1, 12);
    int64_t base = 0;
    readKernel(session.get(), nullptr, &base, nullptr);
    // 24117441 is (23 << 20) + (12 << 4) + 1: 23 from the year 2007 (its remainder modulo 32),
    // then node 12 and role 1. The first ID is the base plus 1, because the sequence holds the
    // last number given out, not the next one.
    EXPECT_EQ(base, 24117441LL << 32);
    EXPECT_EQ(getNewRecordID(session.get()), (24117441LL << 32) + 1);
    EXPECT_EQ(getNewRecordID(session.get()), (24117441LL << 32) + 2);
    EXPECT_EQ(column("krnIDSequenceNr"), "2");
}

TEST_F(TovoKernelTest, AColumnChangedByHandBreaksItsSeal)
{
    // Each mask bit names one failed seal: 1 for the identity columns, 2 for the two users
    // checksums, 4 for the sequence. Changing krnChecksum2 itself gives 6, since both its own
    // check (2) and the one for bit 4 fail.
    struct Case {
        const char* assignment;
        int mask;
    } cases[] = {
        {"krnIDSequenceNr = krnIDSequenceNr + 1", 4},
        {"krnYear = 2008", 1},
        {"krnUser = 2", 1},
        {"krnIcerink = 13", 1},
        {"krnIcerinkID = 77", 1},
        {"krnUsersChecksum = krnUsersChecksum + 1", 2},
        {"krnUserClassesChecksum = 5", 2},
        {"krnChecksum2 = krnChecksum2 + 1", 6},
    };
    identity(2007, 1, 12);
    // The intact row is kept as text, with its columns separated by a bar, so that every case
    // starts from valid seals.
    const std::string good = db.rows("SELECT * FROM tblkernel")[0];
    for (const Case& c : cases) {
        db.exec(std::string("UPDATE tblkernel SET ") + c.assignment);
        try {
            readKernel(session.get(), nullptr, nullptr, nullptr);
            ADD_FAILURE() << c.assignment << ": no exception";
        } catch (const TovoException& e) {
            EXPECT_STREQ(e.message(), "Fatal integrity error.") << c.assignment;
        }
        EXPECT_NE(log().find("FATAL INTEGRITY ERROR(" + std::to_string(c.mask) + ")"), std::string::npos)
            << c.assignment;
        EXPECT_THROW(getNewRecordID(session.get()), TovoException) << "an ID from a broken kernel";
        // put the row back
        db.exec("DELETE FROM tblkernel");
        std::string values = "'" + good + "'";
        // Turns a|b into 'a','b', together with the outer quotes added above. The replacement
        // contains no bar, so the loop ends; it relies on no column value containing one.
        for (size_t p; (p = values.find('|')) != std::string::npos;) values.replace(p, 1, "','");
        db.exec("INSERT INTO tblkernel VALUES (" + values + ")");
    }
}

TEST_F(TovoKernelTest, ABrokenKernelDuringAllocationLeavesNoLockBehind)
{
    identity(2007, 1, 12);
    // Changes the sequence without renewing its seal, so the allocation fails at the check, after
    // it has begun its work on the kernel.
    db.exec("UPDATE tblkernel SET krnIDSequenceNr = 99");
    EXPECT_THROW(allocateRecordID(session.get()), TovoException);
    // Another connection can still write the row at once.
    db.exec("UPDATE tblkernel SET krnMaxUserNr = 0");
    // A write lock on the table is granted only when no other connection still holds it, so this
    // also catches a lock that would let the plain update through.
    db.exec("LOCK TABLES tblkernel WRITE");
    db.exec("UNLOCK TABLES");
}

TEST_F(TovoKernelTest, AllocatingInsideATransactionNeitherCommitsNorBreaksIt)
{
    identity(2007, 1, 12);
    MySQLCommand* command = session->command();
    command->executeNonQuery("START TRANSACTION");
    command->executeNonQuery("INSERT INTO tblareas (areID, areAreaName) VALUES (1, 'pending')");
    // MySQL commits an open transaction implicitly on LOCK TABLES, so the kernel must do its
    // locking on a connection other than the one this transaction runs on.
    int64_t first = getNewRecordID(session.get());
    int64_t second = getNewRecordID(session.get());
    EXPECT_NE(first, 0);
    EXPECT_EQ(second, first + 1);
    // A second insert after the allocations shows that the transaction is still open and usable,
    // and gives the rollback rows from both sides of them to undo.
    command->executeNonQuery("INSERT INTO tblareas (areID, areAreaName) VALUES (2, 'pending')");
    command->executeNonQuery("ROLLBACK");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblareas"), "0");   // the transaction held to the end
    EXPECT_EQ(column("krnIDSequenceNr"), "2");                     // the IDs stay given out
}

// Two child processes, each with a session of its own, allocate perChild IDs at the same
// time (inside a transaction each when bulk); the IDs they wrote down, in one list.
std::vector<int64_t> allocateInTwoChildren(const std::string& ini, const std::string& folder, int perChild,
                                           bool bulk)
{
    // Each child opens its session after it has been started, because two processes must not talk
    // over one inherited MySQL connection. An exit value of 2 means that the session could not be
    // opened.
    tovotest::runInChildren(2, [&](int c) {
        // A session of its own.
        auto own = openSession(ini);
        if (!own) return 2;
        // Each child writes a file of its own, ids0 or ids1. Opening it empties it, so a second
        // call does not read the numbers of the first again.
        std::ofstream out(folder + "/ids" + std::to_string(c));
        if (bulk) own->command()->executeNonQuery("START TRANSACTION");
        for (int i = 0; i < perChild; ++i) out << allocateRecordID(own.get()) << "\n";
        if (bulk) own->command()->executeNonQuery("COMMIT");
        return 0;
    });
    std::vector<int64_t> ids;
    for (int c = 0; c < 2; ++c) {
        std::ifstream in(folder + "/ids" + std::to_string(c));
        for (long long id; in >> id;) ids.push_back(id);
    }
    return ids;
}

TEST_F(TovoKernelTest, TwoProcessesAllocatingAtOnceGetDifferentIds)
{
    identity(2007, 1, 12);
    const int perChild = 1000;
    const int64_t base = 24117441LL << 32;
    std::vector<int64_t> ids = allocateInTwoChildren(ini, root.path(), perChild, false);
    std::set<int64_t> unique(ids.begin(), ids.end());
    EXPECT_EQ(ids.size(), size_t(2 * perChild));
    EXPECT_EQ(unique.size(), size_t(2 * perChild));
    EXPECT_EQ(unique.count(0), 0u);
    // With 2000 different IDs, a highest one of base + 2000 and a sequence of 2000 show that
    // single allocations leave no gaps.
    EXPECT_EQ(*unique.rbegin(), base + 2 * perChild);
    EXPECT_EQ(column("krnIDSequenceNr"), std::to_string(2 * perChild));

    // The same as bulk work, each program inside a transaction of its own.
    ids = allocateInTwoChildren(ini, root.path(), perChild, true);
    unique = std::set<int64_t>(ids.begin(), ids.end());
    EXPECT_EQ(ids.size(), size_t(2 * perChild));
    EXPECT_EQ(unique.size(), size_t(2 * perChild));
    EXPECT_GT(*unique.begin(), base + 2 * perChild);
    // In a transaction numbers are reserved in blocks, and a child can end with part of its block
    // unused. The highest ID may therefore lie below the sequence, but never above it.
    EXPECT_LE(*unique.rbegin(), base + std::stoll(column("krnIDSequenceNr")));
}

TEST_F(TovoKernelTest, BulkWorkInsideATransactionTakesIdsInBlocks)
{
    identity(2007, 1, 12);
    const int64_t base = 24117441LL << 32;
    // Interactive work: every ID from the kernel on its own, the sequence is the last one.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(getNewRecordID(session.get()), base + i);
    EXPECT_EQ(column("krnIDSequenceNr"), "3");

    // Bulk work in a transaction: the IDs go on one by one, the kernel reserves ahead.
    MySQLCommand* command = session->command();
    command->executeNonQuery("START TRANSACTION");
    for (int i = 4; i <= 13; ++i) ASSERT_EQ(getNewRecordID(session.get()), base + i);
    int reservedTo = std::stoi(column("krnIDSequenceNr"));
    EXPECT_GT(reservedTo, 13);
    // The sequence runs ahead of the last ID given out, 13, but by fewer than 64 numbers, which
    // bounds what an abandoned block can waste.
    EXPECT_LT(reservedTo, 13 + 64);
    // Another program meanwhile gets IDs above the reservation.
    auto other = openSession(ini);
    ASSERT_TRUE(other);
    // The other session must start behind the whole reservation, not behind ID 13, or both
    // sessions would later hand out 14.
    EXPECT_EQ(getNewRecordID(other.get()), base + reservedTo + 1);
    kernelSessionClosed(other.get());
    EXPECT_EQ(getNewRecordID(session.get()), base + 14);   // still from this session's block
    command->executeNonQuery("COMMIT");

    // After the transaction what is left of the block is forgotten, never given out twice.
    EXPECT_EQ(getNewRecordID(session.get()), base + reservedTo + 2);
    EXPECT_EQ(column("krnIDSequenceNr"), std::to_string(reservedTo + 2));

    // A create that says how many IDs it takes gets them in one reservation.
    command->executeNonQuery("START TRANSACTION");
    // The two numbers after the reservation are used up by now, one by the other session and one
    // by this session after its commit.
    const int before = reservedTo + 2;
    // The announcement must come before the first ID is taken. The sequence then rises by exactly
    // 1000, without the surplus of an ordinary block.
    expectRecordIDs(session.get(), 1000);
    for (int i = 1; i <= 1000; ++i) ASSERT_EQ(getNewRecordID(session.get()), base + before + i);
    EXPECT_EQ(column("krnIDSequenceNr"), std::to_string(before + 1000));
    command->executeNonQuery("COMMIT");
}

TEST_F(TovoKernelTest, TheSequenceCheckRisesAboveAPlantedIdOfThisNode)
{
    identity(2007, 1, 12);
    const int64_t base = 24117441LL << 32;
    for (int i = 0; i < 3; ++i) getNewRecordID(session.get());
    // Copied from another database of the same node, and one of another node.
    tovotest::TestData(db).add(tovotest::PersonRow(base + 8));
    // 24117457 is 24117441 + 16, thus node 13 instead of 12. This ID is larger than every ID of
    // this node, so a check that took the plain maximum would go wrong here; only base + 8 may
    // raise the sequence, from 3 to 8.
    tovotest::TestData(db).add(tovotest::ClubRow((24117457LL << 32) + 500));
    checkIdSequence(session.get());
    EXPECT_EQ(column("krnIDSequenceNr"), "8");
    EXPECT_EQ(getNewRecordID(session.get()), base + 9);
    // Nothing above the sequence: nothing changes.
    checkIdSequence(session.get());
    EXPECT_EQ(column("krnIDSequenceNr"), "9");
}

TEST_F(TovoKernelTest, ARefusedSequenceSelectThrows)
{
    identity(2007, 1, 12);
    // Without this table one of the selects of the check is refused. That must surface as an
    // exception, not pass for a table without higher IDs.
    db.exec("DROP TABLE tblteams");
    try {
        checkIdSequence(session.get());
        FAIL() << "no exception";
    } catch (const TovoException& e) {
        EXPECT_STREQ(e.message(), "SQL Sanity check kernel failed");
    }
    // The logged number carries 13 in the bits above the lower 16: 13 << 16 is 851968.
    EXPECT_NE(log().find("SQL sanity check kernel failed (" + std::to_string(13 << 16) + ")"),
              std::string::npos);
}

TEST_F(TovoKernelTest, ARefusedInsertKeepsTheOldRow)
{
    identity(2007, 1, 12);
    getNewRecordID(session.get());
    db.exec("CREATE TRIGGER refuse BEFORE INSERT ON tblkernel FOR EACH ROW "
            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    KernelDataRec k;
    // Reading still works while the trigger is there, because the row exists and nothing has to be
    // inserted.
    readKernel(session.get(), &k, nullptr, nullptr);
    // True reports the refused write. The caller gets a result here, not an exception.
    EXPECT_TRUE(writeKernel(session.get(), &k, false, nullptr, nullptr));
    EXPECT_NE(log().find("SQL Query failed: "), std::string::npos);
    db.exec("DROP TRIGGER refuse");
    // The row and its sequence are still there: the next ID follows on.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblkernel"), "1");
    EXPECT_EQ(getNewRecordID(session.get()), (24117441LL << 32) + 2);
}

TEST_F(TovoKernelTest, TheInstallationRecordComesFromTheKernel)
{
    // Years 3 and 7 are read as 2003 and 2007. Role 1 gives database role 0 with year 3 but 1 with
    // year 7, and role 3 also falls back to 0. The rink is left empty for role 2 and when it is 0.
    struct Case {
        uint32_t year;
        int role;
        int64_t rink;
        int season;
        int dbRole;
        const char* ownRink;
    } cases[] = {
        {3, 1, 0, 2003, 0, ""},          // a new kernel: role not set yet
        {2007, 2, 55, 2007, 2, ""},      // central: no own rink
        {7, 1, 55, 2007, 1, "55"},
        {2007, 0, 55, 2007, 0, "55"},
        {2007, 3, 0, 2007, 0, ""},       // no valid role
    };
    for (const Case& c : cases) {
        identity(c.year, c.role, 4, c.rink);
        TovoInstanceInfoStruct info;
        EXPECT_EQ(readInstanceInfo(session.get(), &info), 0);
        EXPECT_EQ(info.season, c.season) << c.year;
        EXPECT_EQ(info.dbRole, c.dbRole) << c.year << " " << c.role;
        EXPECT_STREQ(info.ownIcerinkID, c.ownRink) << c.role;
        EXPECT_STREQ(info.ownCountryID, "37");
        EXPECT_EQ(info.nodeNr, 4);
        EXPECT_EQ(info.icerinkAgeStep, 10);
        EXPECT_EQ(info.centralAgeStep, 1000);
    }
}

TEST_F(TovoKernelTest, TheSyncAgeStepFollowsTheRole)
{
    // The step is 1000, 10 or 1 for role 2, 1 or 0, and the limit is 2147483647 minus that step,
    // for example 2147483637 for 10. Above the limit the largest 64-bit number is added instead,
    // which puts the sum far outside the 32-bit range rather than just past its end.
    struct Case {
        int role;
        const char* text;
    } cases[] = {{2, "usrSyncAge=usrSyncAge+IF(usrSyncAge>2147482647,9223372036854775807,1000)"},
                 {1, "usrSyncAge=usrSyncAge+IF(usrSyncAge>2147483637,9223372036854775807,10)"},
                 {0, "usrSyncAge=usrSyncAge+IF(usrSyncAge>2147483646,9223372036854775807,1)"}};
    for (const Case& c : cases) {
        identity(2007, c.role, 4);
        char dst[120] = {};
        int err = 0;
        EXPECT_FALSE(sqlAddSyncAgeIncrement(session.get(), dst, sizeof dst, fc::usrSyncAge, err));
        EXPECT_STREQ(dst, c.text);
    }
    // A broken kernel gives a refused piece, not an exception.
    db.exec("UPDATE tblkernel SET krnUser = 1");
    char dst[100] = {};
    int err = 0;
    EXPECT_TRUE(sqlAddSyncAgeIncrement(session.get(), dst, sizeof dst, fc::usrSyncAge, err));
    EXPECT_EQ(err, 5);
}

TEST_F(TovoKernelTest, TheRoleIsSetUnderTheLockWithValidSeals)
{
    identity(2007, 0, 4, 55);
    EXPECT_FALSE(setKernelRole(session.get(), 1));
    KernelDataRec k;
    // readKernel throws on a broken seal, so a read that returns proves that the seals were
    // renewed with the role. The rink and the year must come through unchanged.
    readKernel(session.get(), &k, nullptr, nullptr);
    EXPECT_EQ(k.role, 1);
    EXPECT_EQ(k.rinkID, 55);
    EXPECT_EQ(k.year, 2007u);
}

TEST_F(TovoKernelTest, TheKernelConnectionOutlivesALostConnection)
{
    identity(2007, 1, 12);
    // The kernel's connection has to be in use before it can be killed, and this first allocation
    // sees to that.
    EXPECT_NE(getNewRecordID(session.get()), 0);
    // The server drops the kernel's connection (as after an idle timeout).
    std::vector<std::string> ids = db.rows(
        "SELECT ID FROM information_schema.PROCESSLIST WHERE DB = '" + db.name() +
        "' AND ID <> CONNECTION_ID() AND ID <> " +
        std::to_string(mysql_thread_id(session->connection()->handle())));
    // Leaving out the connection of db and that of the session, exactly one may remain on this
    // database: the kernel's own. Any other number would make the KILL below hit the wrong one or
    // none.
    ASSERT_EQ(ids.size(), 1u);
    db.exec("KILL " + ids[0]);
    // The allocation has to connect again by itself and go on at 2, with no number lost or
    // repeated.
    EXPECT_EQ(getNewRecordID(session.get()), (24117441LL << 32) + 2);
}
