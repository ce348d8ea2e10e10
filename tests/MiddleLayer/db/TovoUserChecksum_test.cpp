// A change of the user tables and the checksums the kernel keeps of them change together or
// not at all: an edit whose checksum step cannot get the kernel row fails within the lock
// time-out and changes nothing, and a program killed in the middle of an edit leaves the
// logins working.
#include "db/MySQLclient.h"
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoException.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoTableManager.h"
#include "db/TovoUserSessionControl.h"
#include "db/TovoUsrClsSessionControl.h"
#include "support/RecordControlFixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A connection of another program, on the same database.
class OtherProgram {
public:
    explicit OtherProgram(const std::string& database)
    {
        // A constructor cannot use gtest's fatal assertions, so a failed connection is recorded as
        // a failure and the test goes on. The handle stays allocated even then, and the destructor
        // frees it in both cases.
        h_ = mysql_init(nullptr);
        if (!mysql_real_connect(h_, "localhost", "root", nullptr, database.c_str(), 0,
                                tovotest::testServer().socket.c_str(), 0))
            ADD_FAILURE() << mysql_error(h_);
    }
    // Closing the connection makes the server roll back a transaction left open, which also gives
    // up its row locks.
    ~OtherProgram() { mysql_close(h_); }
    void exec(const std::string& sql)
    {
        if (mysql_query(h_, sql.c_str()) != 0) ADD_FAILURE() << sql << ": " << mysql_error(h_);
        // The result has to be fetched in full before the connection accepts its next statement.
        // For a statement without rows mysql_store_result gives null and there is nothing to free.
        if (MYSQL_RES* r = mysql_store_result(h_)) mysql_free_result(r);
    }

private:
    MYSQL* h_;
};

using tovotest::classRecord;
using tovotest::userRecord;

class TovoUserChecksumTest : public tovotest::RecordControlFixture<TovoUserSessionControl> {
protected:
    // Lock waits of one second keep the blocked cases short.
    TovoUserChecksumTest() : RecordControlFixture(&users, {2026, DBROLE_CENTRAL, 1, 0}, "LockWaitTimeout=1\r\n") {}

    void SetUp() override
    {
        RecordControlFixture::SetUp();
        // A failed assertion in the base SetUp returns from that function only, so this one has to
        // stop by itself before it uses a session that may not be there.
        if (HasFatalFailure()) return;
        bind(classes);
        tovotest::create(classes, classRecord(1, "Administrators"));
        ASSERT_TRUE(loginsWork());   // makes the initial user, admin with password admin
        // Anna comes after the first login check because the initial user is made only for an
        // empty user table. Created earlier, she would keep admin from being made, and loginsWork
        // would fail from then on.
        anna = create(userRecord("anna", "winter07", 5));
    }

    static TovoConnectionSettings settings()
    {
        // Returned by value, so the forked child can raise its own lock time-out without touching
        // the settings of the parent's session.
        TovoConnectionSettings s;
        TovoCoreIni::read(s);
        return s;
    }
    // Anna's record as the page holds it, with a new full name.
    UserDataRec renamed(const char* fullName)
    {
        // Starts from the stored row, so the password stays marked as unchanged. The checksum is
        // taken last because modifyRecord refuses a record that was altered after its checksum was
        // calculated. The new name has to fit the fixed field, as strcpy does not check.
        UserDataRec r;
        int err = -1;
        EXPECT_FALSE(users.getRecordFromHandle(&r, anna.data(), 0, err));
        std::strcpy(r.fullName, fullName);
        r.checksum = TovoUserSessionControl::calcGUIChecksum(&r);
        return r;
    }
    // The next session start: the user tables match the kernel, and admin logs in.
    bool loginsWork()
    {
        // A mismatch shows itself in two ways, as a return of true or as a TovoException, and both
        // count as a failed start. The check is not read-only: it can create the initial user,
        // give a row its ID or delete an invalid row, so a test takes its state() for comparison
        // beforehand.
        try {
            if (verifyUserTables(session.get(), &classes, &users)) return false;
        } catch (const TovoException&) {
            return false;
        }
        int userClass = 0, err = 0;
        return !users.failedToAuthorize("admin", "admin", userClass, err) && userClass == 1;
    }
    // Everything an edit could change.
    std::vector<std::string> state()
    {
        // The sort orders make two snapshots comparable as plain vectors. The kernel's ID sequence
        // is left out on purpose: a record ID used up by a failed edit is not a change to the
        // users, classes or checksums.
        std::vector<std::string> out;
        for (const char* sql : {"SELECT * FROM tblusers ORDER BY usrID", "SELECT * FROM tbluserclasses ORDER BY 1",
                                "SELECT krnUsersChecksum, krnUserClassesChecksum, krnChecksum2 FROM tblkernel"})
            for (const std::string& row : db.rows(sql)) out.push_back(row);
        return out;
    }
    // The base constructor gets the address of this member before the member is constructed, so it
    // may keep the pointer but not call through it.
    TovoUserSessionControl users;
    TovoUsrClsSessionControl classes;
    std::string anna;
};

} // namespace

TEST_F(TovoUserChecksumTest, AnEditWhoseChecksumStepIsBlockedFailsAndChangesNothing)
{
    struct Case {
        // An edit returns true on failure and puts the reason in err, as the library's own calls
        // do.
        const char* what;
        std::function<bool(int& err)> edit;
    };
    const std::vector<Case> cases = {
        {"user changed",
         [&](int& err) {
             UserDataRec r = renamed("Anna Changed");
             return users.modifyRecord(anna.data(), &r, 0, err);
         }},
        {"user deleted",
         [&](int& err) {
             TovoResultSet* set = nullptr;
             int count = 0, out = 0;
             // err tells.
             static_cast<void>(users.getList(&set, count, 3, err, const_cast<char*>("anna"), nullptr));
             // The list belongs to the caller, so it is put under a smart pointer before the
             // delete and is freed whether or not the delete succeeds.
             std::unique_ptr<TovoResultSet> owned(set);
             return users.deleteRecord(&set, 0, out, 0, err);
         }},
        {"class created",
         [&](int& err) {
             UsrClsDataRec r = classRecord(7, "Secretaries");
             char handle[TOVO_HANDLE_SIZE] = {};
             return classes.createNewRecord(handle, &r, 0, err);
         }},
        {"class changed",
         [&](int& err) {
             UsrClsDataRec r = classRecord(1, "Renamed");
             // The handle of a class is its class number as text, while that of a user is the
             // record ID.
             char handle[] = "1";
             return classes.modifyRecord(handle, &r, 0, err);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> before = state();
        {
            // Another program holds the kernel row (a record ID being made, an edit of its own).
            OtherProgram other(db.name());
            // The lock of SELECT ... FOR UPDATE lasts until the end of the transaction. Without
            // this statement autocommit would release it at once and the edit would not be
            // blocked.
            other.exec("START TRANSACTION");
            other.exec("SELECT * FROM tblkernel FOR UPDATE");
            int err = 0;
            EXPECT_TRUE(c.edit(err));
            EXPECT_EQ(err, 5);
            // Gives the kernel row free before the login check. The end of the block then closes
            // the connection, so the next case takes the lock anew.
            other.exec("ROLLBACK");
        }
        // By default InnoDB undoes just the statement that timed out, not the transaction around
        // it. An unchanged state therefore shows that the edit rolled back its earlier writes
        // itself.
        EXPECT_EQ(state(), before);
        EXPECT_TRUE(loginsWork());
    }
    // 1205 is MySQL's lock wait time-out. Error 5 alone does not prove the cause, since a lost
    // connection gives 5 as well.
    EXPECT_NE(log().find("SQL Lock kernel failed: 1205"), std::string::npos) << log();

    // Unblocked, the same edits go through.
    UserDataRec r = renamed("Anna Changed");
    int err = -1;
    EXPECT_FALSE(users.modifyRecord(anna.data(), &r, 0, err)) << err;
    EXPECT_EQ(db.scalar("SELECT usrFullname FROM tblusers WHERE usrID = " + anna), "Anna Changed");
    EXPECT_TRUE(loginsWork());
}

TEST_F(TovoUserChecksumTest, AProgramReadingTheUserTableInATransactionBlocksNoEdit)
{
    OtherProgram other(db.name());
    other.exec("START TRANSACTION");
    // At the default isolation level a plain SELECT takes no row locks, but the transaction keeps
    // a metadata lock on the table until COMMIT. An edit that altered or write-locked the whole
    // table would wait for it; one that works on rows does not.
    other.exec("SELECT * FROM tblusers");
    UserDataRec r = renamed("Anna Read");
    int err = -1;
    EXPECT_FALSE(users.modifyRecord(anna.data(), &r, 0, err)) << err;
    other.exec("COMMIT");
    EXPECT_TRUE(loginsWork());
}

TEST_F(TovoUserChecksumTest, AProgramKilledInTheMiddleOfAnEditLeavesTheLoginsWorking)
{
    const std::vector<std::string> before = state();
    OtherProgram other(db.name());
    other.exec("START TRANSACTION");
    // Holding the kernel row stops the child at a known point, after its write to the user table
    // and before its checksum step.
    other.exec("SELECT * FROM tblkernel FOR UPDATE");

    // The child has written the row and waits for the kernel row when it is killed.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child ends with _exit, so it runs neither the fixture's tear-down nor gtest's report a
    // second time. It also opens its own session, because a connection inherited over fork shares
    // its socket with the parent.
    if (child == 0) {
        TovoConnectionSettings s = settings();
        // The parent polls for about 20 seconds at most (400 times 50 ms) apart from its queries.
        // With 60 seconds the child is still waiting when the kill comes and does not fail by
        // time-out first.
        s.lockWaitTimeout = 60;
        int opened = -1;
        TovoClientSession own(nullptr, &s, opened, false);
        TovoUserSessionControl u;
        if (opened == 0) {
            bindTo(u, &own, nullptr);
            UserDataRec r;
            int err = 0;
            // err tells.
            static_cast<void>(u.getRecordFromHandle(&r, anna.data(), 0, err));
            std::strcpy(r.fullName, "Anna Killed");
            r.checksum = TovoUserSessionControl::calcGUIChecksum(&r);
            // The child's store is looked at by the parent.
            static_cast<void>(u.modifyRecord(anna.data(), &r, 0, err));
        }
        ::_exit(0);
    }
    bool waiting = false;
    for (int i = 0; i < 400 && !waiting; ++i) {
        // The text has to match the library's lock statement exactly. The other program ran the
        // same text, but its connection is idle by now and has no running query, so the count is 1
        // for the child alone.
        waiting = db.scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '" + db.name() +
                            "' AND COMMAND = 'Query' AND INFO = 'SELECT * FROM tblkernel FOR UPDATE'") == "1";
        if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Not a fatal assertion, so that the child is killed and reaped even if it was not seen
    // waiting.
    EXPECT_TRUE(waiting);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A normal exit would mean that the edit had ended before the kill, and the test would have
    // proved nothing.
    EXPECT_TRUE(WIFSIGNALED(status));
    other.exec("ROLLBACK");

    EXPECT_TRUE(loginsWork());
    // Compared after the login check, so it also shows that the check had nothing to repair in
    // these tables.
    EXPECT_EQ(state(), before);
}

TEST_F(TovoUserChecksumTest, UsersStoredInACallersOwnTransactionGetTheirIdsAndChecksumsWithIt)
{
    MySQLCommand* command = session->command();
    command->executeNonQuery("START TRANSACTION");
    // MySQL commits an open transaction when another START TRANSACTION arrives. An edit that
    // started its own here would make the ROLLBACK below come too late.
    std::string b = create(userRecord("bert", "x", 5));
    std::string c = create(userRecord("carl", "x", 5));   // its record ID while the kernel row is held
    EXPECT_NE(b, c);
    command->executeNonQuery("ROLLBACK");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblusers WHERE usrName IN ('bert', 'carl')"), "0");
    // Had the checksums outlived the rolled-back rows, or the rows the checksums, the kernel would
    // no longer match and this would fail.
    EXPECT_TRUE(loginsWork());

    command->executeNonQuery("START TRANSACTION");
    create(userRecord("bert", "x", 5));
    command->executeNonQuery("COMMIT");
    EXPECT_TRUE(loginsWork());
    int userClass = 0, err = 0;
    EXPECT_FALSE(users.failedToAuthorize("bert", "x", userClass, err));
}

TEST_F(TovoUserChecksumTest, ANameOrNumberCheckThatCannotBeMadeIsAFailureNotANameInUse)
{
    std::string id = session->command()->executeScalar("SELECT CONNECTION_ID()");
    // Sent over the fixture's own connection, it cuts the one that the controls use, so their next
    // query fails.
    db.exec("KILL " + id);
    int err = 0;
    char name[] = "erik";
    // True stands for a name in use and for a failed check alike, so err has to tell them apart.
    // createNewRecord reports a name in use as 1053, and 5 here means that the database could not
    // be asked.
    EXPECT_TRUE(users.nameExists(name, err));
    EXPECT_EQ(err, 5);
    UserDataRec r = userRecord("erik", "x", 5);
    char handle[TOVO_HANDLE_SIZE] = {};
    EXPECT_TRUE(users.createNewRecord(handle, &r, 0, err));
    EXPECT_EQ(err, 5);
    UsrClsDataRec c = classRecord(9, "Nine");
    EXPECT_TRUE(classes.createNewRecord(handle, &c, 0, err));
    EXPECT_EQ(err, 5);
}

TEST_F(TovoUserChecksumTest, TheLoginsRepairOfARowWithoutIdAndItsChecksumGoTogether)
{
    // A row without a record ID, as a database of the earlier system holds it; the kernel's
    // checksum is over the table as it is.
    std::string bert = create(userRecord("bert", "x", 5));
    db.exec("UPDATE tblusers SET usrID = 0 WHERE usrID = " + bert);
    // Brings the kernel in step with the edited table. Otherwise the check below would fail on the
    // mismatch and not on the refused write.
    ASSERT_FALSE(updateUserChecksums(session.get(), nullptr, &users));
    const std::vector<std::string> before = state();

    // The kernel does not take the repaired table's checksum: the repair does not stand either.
    // (Every kernel write but a record ID's is refused: the table checksum weighs a row only
    // by the evenness of its place, so the repaired table may by chance keep its value.)
    db.exec("CREATE TRIGGER refuse_checksum BEFORE UPDATE ON tblkernel FOR EACH ROW "
            "IF NEW.krnIDSequenceNr = OLD.krnIDSequenceNr THEN "
            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
    EXPECT_FALSE(loginsWork());
    EXPECT_EQ(state(), before);

    db.exec("DROP TRIGGER refuse_checksum");
    EXPECT_TRUE(loginsWork());
    // AND binds tighter than OR: this counts rows without an ID, and bert if he still had his old
    // one. Zero means that he got a new ID.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblusers WHERE usrID = 0 OR usrName = 'bert' AND usrID = " + bert), "0");
    EXPECT_TRUE(loginsWork());
}

TEST_F(TovoUserChecksumTest, EveryWayOfChangingUsersAndClassesKeepsTheLoginsWorking)
{
    // The first row of a list, as a page hands it back.
    auto firstOf = [&](auto& control, int mode, const char* sel1) {
        // Users are picked with mode 3 by name, classes with mode 2 by number. The count of 1
        // makes sure that row 0 is the wanted one, and the caller takes over the list.
        TovoResultSet* set = nullptr;
        int count = 0, err = 0;
        EXPECT_FALSE(control.getList(&set, count, mode, err, const_cast<char*>(sel1), nullptr));
        EXPECT_EQ(count, 1) << sel1;
        return std::unique_ptr<TovoResultSet>(set);
    };
    UserDataRec user;
    UsrClsDataRec cls;
    char handle[TOVO_HANDLE_SIZE] = {};
    // Filled by the cases that create these users and read by later ones, so the order of the
    // cases matters.
    std::string bert, carl, dirk;
    int outA = 0, outB = 0;
    TovoInstanceInfoStruct rink;
    rink.dbRole = DBROLE_ICERINK;
    std::strcpy(rink.ownIcerinkID, "500");
    const char* stored = "$y$j9T$abc$def";
    // Calculated over the same name, stored password, full name and class that the merge case
    // inserts. A change to one of them there has to be made here too, or the row is invalid.
    const int rinkUserSum = TovoUserSessionControl::calcTovoChecksum("rinkuser", stored, "Remote", 150);

    struct Case {
        const char* what;
        std::function<bool(int& err)> edit;
    };
    const std::vector<Case> cases = {
        {"user created through the slot",
         [&](int& err) {
             user = userRecord("bert", "x", 5);
             TovoResultSet* set = nullptr;
             bool failed = users.createNewRecord(&set, &user, TOVO_RECORD_TAG_USER, handle, outA, outB, 0, 0, err);
             bert = handle;
             return failed;
         }},
        {"user created",
         [&](int& err) {
             user = userRecord("carl", "x", 5);
             bool failed = users.createNewRecord(handle, &user, 0, err);
             carl = handle;
             return failed;
         }},
        {"user created under a handle",
         [&](int& err) {
             user = userRecord("dirk", "x", 5);
             dirk = std::to_string(getNewRecordID(session.get()));
             return users.createNewRecordFromHandle(dirk.data(), &user, 0, err);
         }},
        {"user changed by row",
         [&](int& err) {
             auto set = firstOf(users, 3, "bert");
             if (users.getRecordFromHandle(&user, bert.data(), 0, err)) return true;
             std::strcpy(user.fullName, "Bert Row");
             user.checksum = TovoUserSessionControl::calcGUIChecksum(&user);
             return users.modifyRecord(set.get(), &user, TOVO_RECORD_TAG_USER, 0, 0, err);
         }},
        {"user changed by handle, new password",
         [&](int& err) {
             user = renamed("Anna New");
             std::strcpy(user.password, "summer08");
             // The flag tells modifyRecord to take the new password; a record just read has an
             // empty one that must not be stored.
             user.passwordChanged = true;
             user.checksum = TovoUserSessionControl::calcGUIChecksum(&user);
             return users.modifyRecord(anna.data(), &user, 0, err);
         }},
        {"user deleted by row",
         [&](int& err) {
             auto set = firstOf(users, 3, "bert");
             TovoResultSet* raw = set.get();
             int out = 0;
             return users.deleteRecord(&raw, 0, out, 0, err);
         }},
        {"user deleted softly by handle",
         [&](int& err) { return users.deleteRecord(carl.data(), err, TOVO_DELETE_SOFT); }},
        {"user deleted for good by handle",
         [&](int& err) { return users.deleteRecord(dirk.data(), err, TOVO_DELETE_HARD); }},
        {"users merged from a rink",
         [&](int& err) {
             // The row has the sender's rink, 500, and a class above 100, which the central
             // database requires of a rink's user. Otherwise the merge would skip it and the state
             // would not change.
             db.exec("INSERT INTO " + tmp("tblusers") + " VALUES (77, 0, 'rinkuser', 500, '" + stored +
                     "', 'Remote', 150, " + std::to_string(rinkUserSum) + ", 10, 0)");
             return users.mergeWithTemp(&rink, err);
         }},
        {"class created through the slot",
         [&](int& err) {
             cls = classRecord(7, "Seven");
             TovoResultSet* set = nullptr;
             return classes.createNewRecord(&set, &cls, TOVO_RECORD_TAG_USERCLASS, handle, outA, outB, 0, 0, err);
         }},
        {"class created",
         [&](int& err) {
             cls = classRecord(8, "Eight");
             return classes.createNewRecord(handle, &cls, 0, err);
         }},
        {"class changed by row",
         [&](int& err) {
             auto set = firstOf(classes, 2, "7");
             cls = classRecord(7, "Seven Row");
             return classes.modifyRecord(set.get(), &cls, TOVO_RECORD_TAG_USERCLASS, 0, 0, err);
         }},
        {"class changed by handle",
         [&](int& err) {
             cls = classRecord(8, "Eight Handle");
             char eight[] = "8";
             return classes.modifyRecord(eight, &cls, 0, err);
         }},
        {"class deleted by row",
         [&](int& err) {
             auto set = firstOf(classes, 2, "8");
             TovoResultSet* raw = set.get();
             int out = 0;
             return classes.deleteRecord(&raw, 0, out, 0, err);
         }},
        {"classes taken over",
         [&](int& err) {
             // Leaving out class 7 makes the take-over drop it, so the case has a change to show.
             db.exec("INSERT INTO " + tmp("tbluserclasses") + " SELECT * FROM tbluserclasses WHERE uclClassNr <> 7");
             return classes.duplicateFromTemp(err);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> before = state();
        int err = -1;
        EXPECT_FALSE(c.edit(err)) << err;
        EXPECT_EQ(err, 0);
        EXPECT_NE(state(), before);   // the edit did change something
        EXPECT_TRUE(loginsWork());
    }
    // Bert and carl remain as rows marked deleted and are filtered out, dirk is gone for good, and
    // rinkuser came with the merge.
    EXPECT_EQ(db.rows("SELECT usrName FROM tblusers WHERE usrDeleted = 0 ORDER BY usrName"),
              (std::vector<std::string>{"admin", "anna", "rinkuser"}));
    // Class 8 was deleted by row and class 7 fell away in the take-over, which leaves the class
    // made in SetUp.
    EXPECT_EQ(db.rows("SELECT uclClassNr FROM tbluserclasses ORDER BY 1"), (std::vector<std::string>{"1"}));
    int userClass = 0, err = 0;
    EXPECT_FALSE(users.failedToAuthorize("anna", "summer08", userClass, err));
}
