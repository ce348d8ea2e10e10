/*
 * Runs user records through their whole life against a real database: storing with a salted
 * password hash, login, change, deletion, the check at session start and the merge of users sent
 * by another database. Tests write through the user control and read columns back over the
 * separate db connection, which sees committed data only. After a change they call tablesValid to
 * learn whether the kernel's checksums still fit the tables. Raw SQL on the user table bypasses
 * those checksums, so a test that uses it expects the check to fail or has the kernel brought in
 * step. The library's storing, reading and checking calls return true on failure.
 */
#include "db/TovoUserSessionControl.h"

#include "db/MySQLclient.h"
#include "db/TovoAccountSettings.h"
#include "db/TovoClientSession.h"
#include "db/TovoException.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoPassword.h"
#include "db/TovoTableManager.h"
#include "db/TovoUsrClsSessionControl.h"
#include "files/TovoRinkRulebook.h"
#include "support/RecordControlFixture.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The shift binds tighter than the bitwise or, so the upper half holds 24117441 and the lower half
// 77. The ID does not fit 32 bits, so a place that cut it short would fail the comparisons. LL is
// needed, as an int cannot be shifted by 32.
constexpr int64_t RINK = 24117441LL << 32 | 77;   // the own ice rink of the rink cases

using tovotest::userRecord;

class TovoUserTest : public tovotest::RecordControlFixture<TovoUserSessionControl> {
protected:
    TovoUserTest() : RecordControlFixture(&users, {2007, DBROLE_CENTRAL, 12, 0}) {}

    void SetUp() override
    {
        RecordControlFixture::SetUp();
        if (HasFatalFailure()) return;
        bind(classes);
        // The list lines show a rink by its code, which has to come from this row.
        tovotest::TestData(db).add(tovotest::RinkRow(RINK).code("THF"));
    }

    void writeIni(const std::string& accounts)
    {
        // The file is replaced as a whole, so the database part has to be written again along with
        // the accounts. The session need not be reopened: the tests use the new accounts directly
        // afterwards.
        tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText() + accounts);
    }
    // The central database has no rink of its own and gets 0; the other roles get RINK.
    void role(int r) { setIdentity({2007, r, 12, r == DBROLE_CENTRAL ? 0 : RINK}); }
    bool login(const char* name, const char* password, int* userClass = nullptr)
    {
        int c = -99, err = 0;
        bool failed = users.failedToAuthorize(name, password, c, err);
        if (userClass) *userClass = c;
        if (failed) {
            // An unknown name, a wrong password and an empty one have to give the same code, so
            // the caller cannot tell which of them was wrong.
            EXPECT_EQ(err, 15);
        }
        return !failed;
    }
    std::string value(const std::string& column, const std::string& handle)
    {
        return db.scalar("SELECT " + column + " FROM tblusers WHERE usrID = " + handle);
    }
    // An exception from the check is not caught here and fails the test. On an empty table the
    // call also creates the initial user.
    bool tablesValid() { return !verifyUserTables(session.get(), &classes, &users); }
    TovoUserSessionControl users;
    TovoUsrClsSessionControl classes;
};

} // namespace

TEST_F(TovoUserTest, PasswordsAreStoredAsSaltedHashesAndComparedWithoutCase)
{
    std::string a = create(userRecord("anna", "Winter07", 5));
    // The same password as anna's, so that a difference between the two stored forms can come from
    // the salt alone.
    std::string b = create(userRecord("bert", "Winter07", 5));
    std::string storedA = value("usrPasswrd", a), storedB = value("usrPasswrd", b);
    // A search from the back limited to position 0 is a test for the prefix, here the one that
    // marks a yescrypt hash.
    EXPECT_EQ(storedA.rfind("$y$", 0), 0u) << storedA;
    EXPECT_NE(storedA, storedB);   // salted
    // Without its first letter the text is found in Winter07 and in winter07, so a password put
    // into lower case before storing would show too.
    EXPECT_EQ(storedA.find("inter07"), std::string::npos);
    EXPECT_LT(storedA.size(), size_t(TOVO_PASSWORD_HASH_SIZE));

    int userClass = 0;
    EXPECT_TRUE(login("anna", "WINTER07", &userClass));
    EXPECT_EQ(userClass, 5);
    EXPECT_TRUE(login("ANNA", "winter07"));           // the database compares names without case
    EXPECT_FALSE(login("anna", "winter08"));
    EXPECT_FALSE(login("nobody", "winter07"));
    EXPECT_FALSE(login("anna", ""));
    EXPECT_EQ(log().find("inter07"), std::string::npos);   // no password in the log
    EXPECT_NE(log().find("New user (anna) added."), std::string::npos);

    // Only the first 15 characters count.
    create(userRecord("carl", "abcdefghijklmno", 5));
    // The stored password has 15 letters and this one 20. The last five are cut off and the case
    // is ignored, so the two agree.
    EXPECT_TRUE(login("carl", "ABCDEFGHIJKLMNOpqrst"));
}

TEST_F(TovoUserTest, NoStoredPasswordLeavesTheLibraryInARecord)
{
    std::string h = create(userRecord("anna", "Winter07", 5));
    UserDataRec r;
    // Filled with junk first, so that a field the call leaves unwritten cannot pass as an empty
    // string or false by chance.
    std::memset(&r, 'x', sizeof r);
    int err = -1;
    ASSERT_FALSE(users.getRecordFromHandle(&r, h.data(), -1, err));
    EXPECT_STREQ(r.name, "anna");
    EXPECT_STREQ(r.originalName, "anna");
    EXPECT_STREQ(r.password, "");
    EXPECT_FALSE(r.passwordChanged);
    EXPECT_EQ(std::to_string(r.checksum), value("usrChecksum", h));
    // A handle that is not a plain number fails like a number without a row, with 1052. Put into
    // the query as it stands, it would match every row and the read would succeed.
    char junk[] = "1 OR 1=1", none[] = "12345";
    EXPECT_TRUE(users.getRecordFromHandle(&r, junk, 0, err));
    EXPECT_EQ(err, 1052);
    EXPECT_TRUE(users.getRecordFromHandle(&r, none, 0, err));
    EXPECT_EQ(err, 1052);
}

TEST_F(TovoUserTest, ChangingOnlyTheFullNameKeepsThePassword)
{
    std::string h = create(userRecord("anna", "Winter07", 5));
    std::string hash = value("usrPasswrd", h), checksum = value("usrChecksum", h);
    UserDataRec r;
    int err = -1;
    ASSERT_FALSE(users.getRecordFromHandle(&r, h.data(), 0, err));
    std::strcpy(r.fullName, "Anna Other");
    // Has to follow the last change of the record, since modifyRecord compares it with the
    // contents it gets.
    r.checksum = TovoUserSessionControl::calcGUIChecksum(&r);
    ASSERT_FALSE(users.modifyRecord(h.data(), &r, 0, err)) << err;
    // The record came back with an empty password and the flag off, so the stored hash must stay
    // as it was and not become the hash of an empty password.
    EXPECT_EQ(value("usrPasswrd", h), hash);
    EXPECT_EQ(value("usrFullname", h), "Anna Other");
    EXPECT_EQ(value("usrSyncAge", h), "1000");   // a change on the central database
    EXPECT_TRUE(login("anna", "winter07"));

    std::strcpy(r.password, "Summer08");
    r.passwordChanged = true;
    r.checksum = TovoUserSessionControl::calcGUIChecksum(&r);
    ASSERT_FALSE(users.modifyRecord(h.data(), &r, 0, err)) << err;
    EXPECT_NE(value("usrPasswrd", h), hash);
    // The row's checksum covers the stored password along with the name, the full name and the
    // class, so a new hash moves it.
    EXPECT_NE(value("usrChecksum", h), checksum);
    EXPECT_FALSE(login("anna", "winter07"));
    EXPECT_TRUE(login("anna", "SUMMER08"));
    EXPECT_TRUE(tablesValid());

    // A wrong program checksum changes nothing; a rename onto a name in use is refused.
    create(userRecord("bert", "x", 5));
    std::strcpy(r.name, "bert");
    // The name was changed after the checksum was taken, so the call stops with 13 before it looks
    // at the name. With a fresh checksum the same record gets as far as the name check and fails
    // with 1053.
    EXPECT_TRUE(users.modifyRecord(h.data(), &r, 0, err));
    EXPECT_EQ(err, 13);
    r.checksum = TovoUserSessionControl::calcGUIChecksum(&r);
    EXPECT_TRUE(users.modifyRecord(h.data(), &r, 0, err));
    EXPECT_EQ(err, 1053);
    EXPECT_EQ(value("usrName", h), "anna");
}

TEST_F(TovoUserTest, ARinkDatabaseGivesNewUsersItsOwnRink)
{
    std::string central = create(userRecord("cent", "x", 5, "4711"));
    EXPECT_EQ(value("usrRink", central), "4711");
    role(DBROLE_ICERINK);
    // The rink passed in, 4711, is kept on the central database but replaced by the own rink here,
    // so a rink cannot create users for another one.
    std::string rink = create(userRecord("local", "x", 150, "4711"));
    EXPECT_EQ(value("usrRink", rink), std::to_string(RINK));

    // Differs from the stored name in case only, which the database's comparison treats as equal.
    UserDataRec dup = userRecord("LOCAL", "y", 150);
    char handle[TOVO_HANDLE_SIZE];
    int err = 0;
    EXPECT_TRUE(users.createNewRecord(handle, &dup, 0, err));
    EXPECT_EQ(err, 1053);
}

TEST_F(TovoUserTest, ListLinesNameTheRinkCode)
{
    role(DBROLE_ICERINK);
    create(userRecord("local", "x", 150));
    role(DBROLE_CENTRAL);
    create(userRecord("boss", "x", 1));
    TovoResultSet* set = nullptr;
    int count = 0, err = 0;
    ASSERT_FALSE(users.getList(&set, count, 0, err, nullptr, nullptr));
    std::unique_ptr<TovoResultSet> owned(set);
    ASSERT_EQ(count, 2);
    char line[TOVO_USER_LINE_SIZE];
    ASSERT_FALSE(users.getListInfo(set, line, 0, 0, err));   // no rink sorts first
    // The class is right-aligned, so 1 and 150 end in the same column, and a star takes the place
    // of the code for a user without a rink.
    EXPECT_STREQ(line, "boss            Full Name                   1   *");
    ASSERT_FALSE(users.getListInfo(set, line, 1, 0, err));
    EXPECT_STREQ(line, "local           Full Name                 150   THF");
    // Format 2 gives the bare name, without padding or the other columns.
    ASSERT_FALSE(users.getListInfo(set, line, 1, 2, err));
    EXPECT_STREQ(line, "local");

    // A list of the wrong kind, one of classes, has to be recognised and refused with 6 before its
    // rows are read as users. getIndexOfHandle returns a position, so it reports the failure as
    // -1.
    TovoUsrClsListSet foreign(nullptr);
    EXPECT_TRUE(users.getListInfo(&foreign, line, 0, 0, err));
    EXPECT_EQ(err, 6);
    EXPECT_EQ(users.getIndexOfHandle(&foreign, line, err), -1);
    EXPECT_EQ(err, 6);
}

TEST_F(TovoUserTest, ASoftDeletedUserIsATombstoneOutsideEveryList)
{
    std::string a = create(userRecord("anna", "x", 5));
    create(userRecord("bert", "x", 5));
    ASSERT_TRUE(tablesValid());
    TovoResultSet* set = nullptr;
    int count = 0, err = 0, out = 9;
    ASSERT_FALSE(users.getList(&set, count, 0, err, nullptr, nullptr));
    int row = users.getIndexOfHandle(set, a.data(), err);
    ASSERT_GE(row, 0);
    ASSERT_FALSE(users.deleteRecord(&set, row, out, 0, err));
    // The caller owns the list. It has to go before the next getList puts a new pointer in the
    // same variable.
    delete set;
    // The row keeps its ID and is marked deleted, while its name is emptied, the password gives
    // way to a text that is no hash, and the class becomes 199.
    EXPECT_EQ(db.rows("SELECT usrDeleted, usrName, usrPasswrd, usrClass FROM tblusers WHERE usrID = " + a),
              (std::vector<std::string>{"1||<DELETED>|199"}));
    EXPECT_NE(log().find("User (" + a + ") deleted."), std::string::npos);
    ASSERT_FALSE(users.getList(&set, count, 0, err, nullptr, nullptr));
    delete set;
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(login("anna", "x"));
    EXPECT_TRUE(tablesValid());   // the kernel's checksum followed
}

TEST_F(TovoUserTest, AnEmptyTableGetsTheInitialUserFromTheSettings)
{
    EXPECT_TRUE(tablesValid());
    EXPECT_NE(log().find("Warning: no users detected"), std::string::npos);
    int userClass = 0;
    EXPECT_TRUE(login(TOVO_DEFAULT_INITIAL_USER, "ADMIN", &userClass));
    EXPECT_EQ(userClass, 1);
    EXPECT_EQ(db.scalar("SELECT usrFullname FROM tblusers"), TOVO_DEFAULT_INITIAL_FULLNAME);

    // Settings of the installation's own, the password also in its stored form.
    db.exec("DELETE FROM tblusers");
    char hash[TOVO_PASSWORD_HASH_SIZE];
    // The setting may hold the password in plain form or as a hash. Here the hash is written, and
    // the login below with the plain word shows that it was not hashed a second time.
    ASSERT_FALSE(tovoHashPassword("Chief", 5, hash, sizeof hash));
    writeIni("[Accounts]\r\nInitialUser=chief\r\nInitialFullName=The Chief\r\nInitialPassword=" +
             std::string(hash) + "\r\n");
    EXPECT_TRUE(tablesValid());   // storing the new user brings the kernel in step
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblusers"), "1");
    EXPECT_TRUE(login("chief", "chief"));
    // The configured account replaces the default one and is not added to it.
    EXPECT_FALSE(login("admin", "admin"));
}

TEST_F(TovoUserTest, ATamperedRowIsDeletedAndTheLoginFails)
{
    std::string a = create(userRecord("anna", "x", 5));
    create(userRecord("bert", "x", 5));
    // The class is part of the row's checksum, and usrChecksum is left at its old value. The row
    // therefore no longer fits its own checksum and is removed.
    db.exec("UPDATE tblusers SET usrClass = 1 WHERE usrID = " + a);
    EXPECT_TRUE(verifyUserTables(session.get(), &classes, &users));
    EXPECT_NE(log().find("Invalid user(anna), deleted."), std::string::npos);
    EXPECT_NE(log().find("Fatal error: invalid user table"), std::string::npos);
    // The row is really gone, unlike that of a user deleted through the library, which remains as
    // a marked row.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblusers WHERE usrID = " + a), "0");
}

TEST_F(TovoUserTest, AUserTableChangedBehindTheLibrarysBackFailsTheKernel)
{
    std::string a = create(userRecord("anna", "x", 5));
    create(userRecord("bert", "x", 5));
    ASSERT_TRUE(tablesValid());
    // The remaining row still fits its own checksum, so the check row by row finds nothing. Only
    // the kernel's checksum over the table gives the loss away, and that mismatch throws instead
    // of returning true.
    db.exec("DELETE FROM tblusers WHERE usrID = " + a);   // rows still valid, table is not
    try {
        static_cast<void>(verifyUserTables(session.get(), &classes, &users));
        FAIL() << "no exception";
    } catch (const TovoException& e) {
        EXPECT_STREQ(e.message(), "Invalid kernel");
    }
    EXPECT_NE(log().find("Patch 2006, user table changed"), std::string::npos);
}

TEST_F(TovoUserTest, ARowWithoutRecordIdGetsOneAndTheOwnRink)
{
    role(DBROLE_ICERINK);
    std::string b = create(userRecord("bert", "x", 150));
    // Neither the ID nor the rink goes into the row's checksum, so the row remains valid and is
    // repaired, not deleted as tampered.
    db.exec("UPDATE tblusers SET usrID = 0, usrRink = 0 WHERE usrID = " + b);
    // the kernel learns the table as it now is, as after an older program's change
    ASSERT_FALSE(updateUserChecksums(session.get(), nullptr, &users));
    EXPECT_TRUE(tablesValid());
    std::string id = db.scalar("SELECT usrID FROM tblusers WHERE usrName = 'bert'");
    EXPECT_NE(id, "0");
    EXPECT_EQ(value("usrRink", id), std::to_string(RINK));
    EXPECT_TRUE(tablesValid());   // and stays valid at the next start
}

TEST_F(TovoUserTest, AUserStoredInsideATransactionLeavesItOpen)
{
    MySQLCommand* command = session->command();
    command->executeNonQuery("START TRANSACTION");
    command->executeNonQuery("INSERT INTO tblareas (areID, areAreaName) VALUES (1, 'pending')");
    std::string a = create(userRecord("anna", "x", 5));   // ID, insert and kernel checksums
    command->executeNonQuery("INSERT INTO tblareas (areID, areAreaName) VALUES (2, 'pending')");
    // Asked over the other connection, which sees committed rows only. A commit inside the create
    // would make this 1.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblusers"), "0");   // not committed by the way
    command->executeNonQuery("COMMIT");
    // Both areas arrive together, one written before the user and one after, so the transaction
    // stayed the same throughout.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblareas"), "2");
    EXPECT_TRUE(tablesValid());
}

TEST_F(TovoUserTest, TheTimingLinkAccountIsComparedExactly)
{
    EXPECT_TRUE(users.isSpecialETUser(TOVO_DEFAULT_ETLINK_USER, TOVO_DEFAULT_ETLINK_PASSWORD));
    // Unlike the password and name of an ordinary user, this account is compared with regard to
    // case.
    EXPECT_FALSE(users.isSpecialETUser("ETLINK", TOVO_DEFAULT_ETLINK_PASSWORD));
    EXPECT_FALSE(users.isSpecialETUser(TOVO_DEFAULT_ETLINK_USER, "ETLINK-2.41"));
    EXPECT_FALSE(users.isSpecialETUser(TOVO_DEFAULT_ETLINK_USER, ""));
    writeIni("[Accounts]\r\nETLinkUser=timer\r\nETLinkPassword=S3cret Words\r\n");
    EXPECT_TRUE(users.isSpecialETUser("timer", "S3cret Words"));
    // Once the settings name an account, the built-in one no longer works beside it.
    EXPECT_FALSE(users.isSpecialETUser(TOVO_DEFAULT_ETLINK_USER, TOVO_DEFAULT_ETLINK_PASSWORD));
}

// The merge of imported users, with the rows of the sender loaded into the temporary database.
class TovoUserMergeTest : public TovoUserTest {
protected:
    // A row as the sender holds it, with a valid checksum.
    void incoming(int64_t id, const char* name, int userClass, int64_t rink, int age, int generation)
    {
        // Has the form of a hash but belongs to no known password. The merge and the checksum
        // treat it as text, and no test logs in with it.
        const char* stored = "$y$j9T$abc$def";
        int checksum = TovoUserSessionControl::calcTovoChecksum(name, stored, "Remote", userClass);
        // No column list is given, so the values depend on the order of the columns in the table
        // and have to follow a change of it.
        db.exec("INSERT INTO " + tmp("tblusers") + " VALUES (" + std::to_string(id) + ", 0, '" + name + "', " +
                std::to_string(rink) + ", '" + stored + "', 'Remote', " + std::to_string(userClass) + ", " +
                std::to_string(checksum) + ", " + std::to_string(age) + ", " + std::to_string(generation) + ")");
    }
    // Rows marked deleted are not filtered out; such a row would appear as an empty name.
    std::vector<std::string> names() { return db.rows("SELECT usrName FROM tblusers ORDER BY usrName"); }
};

TEST_F(TovoUserMergeTest, TheCentralDatabaseCollectsTheRinksOwnUsers)
{
    create(userRecord("boss", "x", 1));
    TovoInstanceInfoStruct sender;
    sender.dbRole = DBROLE_ICERINK;
    std::snprintf(sender.ownIcerinkID, sizeof sender.ownIcerinkID, "%lld", (long long)RINK);
    // Of the three rows this one alone passes: its rink is the sender's and its class, 150, is
    // above 100. The second fails on the class, the third on the rink.
    incoming(900, "rinkuser", 150, RINK, 10, 0);
    incoming(901, "central", 5, RINK, 10, 0);     // class up to 100: the central's own business
    incoming(902, "other", 150, 4711, 10, 0);     // another rink's user
    int err = -1;
    ASSERT_FALSE(users.mergeWithTemp(&sender, err)) << err;
    EXPECT_EQ(names(), (std::vector<std::string>{"boss", "rinkuser"}));
    EXPECT_TRUE(tablesValid());

    sender.dbRole = DBROLE_CENTRAL;   // only an ice rink sends users here
    EXPECT_TRUE(users.mergeWithTemp(&sender, err));
}

TEST_F(TovoUserMergeTest, ARinksFileChangesNoUserThatIsNotTheRinksOwnAtTheCentralDatabase)
{
    std::string boss = create(userRecord("boss", "secret", 1));
    std::string clerk = create(userRecord("clerk", "x", 150, std::to_string(RINK).c_str()));
    std::string far = create(userRecord("far", "x", 150, "4711"));
    // The whole rows are kept, so a change in a column that no other check looks at is noticed
    // too.
    const std::vector<std::string> kept = db.rows("SELECT * FROM tblusers WHERE usrID IN (" + boss + "," + far + ")");
    TovoInstanceInfoStruct sender;
    sender.dbRole = DBROLE_ICERINK;
    std::snprintf(sender.ownIcerinkID, sizeof sender.ownIcerinkID, "%lld", (long long)RINK);
    // Each row claims the sender's rink and a rink class.
    incoming(std::stoll(boss), "boss", 150, RINK, 5000, 0);   // the central office's user
    incoming(std::stoll(far), "far", 150, RINK, 5000, 0);     // another rink's user
    incoming(0, "noid", 150, RINK, 5000, 0);                  // no record ID
    incoming(905, "BOSS", 150, RINK, 5000, 0);                // a login name in use
    incoming(std::stoll(clerk), "clerk", 150, RINK, 5000, 0); // the rink's own: taken
    incoming(906, "newbie", 150, RINK, 10, 0);                // a new one of its own: taken
    int err = -1;
    // The rulebook's rules of a rink's users, which the import applies before the take-over
    // (every record ID counted as the rink's).
    TovoRinkSender rules;
    rules.session = session.get();
    rules.rink = std::to_string(RINK);
    // Answering with 1 for each ID keeps the rule about where an ID was made out of play, so the
    // rows are refused on the other rules.
    rules.made = [](const std::string&) { return std::string("1"); };
    // Has to run before the merge. The merge chooses by the rink and class that a row claims, and
    // each of these rows claims the right ones; this step compares them with the users already
    // stored.
    ASSERT_FALSE(TovoRinkRulebook::refuseSection(TovoRinkSection::UserChanges, rules, nullptr, nullptr, err)) << err;
    ASSERT_FALSE(users.mergeWithTemp(&sender, err)) << err;
    EXPECT_EQ(err, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"boss", "clerk", "far", "newbie"}));
    EXPECT_EQ(db.rows("SELECT * FROM tblusers WHERE usrID IN (" + boss + "," + far + ")"), kept);
    // The name in the sender's row shows that clerk was really overwritten and not just left in
    // place.
    EXPECT_EQ(value("usrFullname", clerk), "Remote");
    const std::string r = std::to_string(RINK);
    // The literals are turned into strings by hand because a braced list in a range loop needs
    // elements of one type.
    for (const std::string& line : {"user " + boss + " (boss), not a user of that ice rink",
                                    "user " + far + " (far), not a user of that ice rink",
                                    std::string("user 0 (noid), not a user of that ice rink"),
                                    std::string("user 905 (BOSS), its login name is another user's")})
        EXPECT_NE(log().find("Not taken over from ice rink " + r + ": " + line), std::string::npos) << line << log();
    EXPECT_TRUE(tablesValid());
    int userClass = 0;
    // The password and class of the central office's user are still the old ones, although two
    // rows tried to take the name with class 150.
    EXPECT_TRUE(login("boss", "secret", &userClass));
    EXPECT_EQ(userClass, 1);
}

TEST_F(TovoUserMergeTest, ARinkTakesTheCentralUsersAndRefusesAnotherRink)
{
    role(DBROLE_ICERINK);
    create(userRecord("oldboss", "x", 2));
    create(userRecord("local", "x", 150));
    TovoInstanceInfoStruct sender;
    sender.dbRole = DBROLE_ICERINK;
    incoming(900, "boss", 1, 0, 1000, 3);
    int err = -1;
    // The refused merge leaves the incoming row in the temporary table, and the second call below
    // works on the same row.
    EXPECT_TRUE(users.mergeWithTemp(&sender, err));   // from another ice rink: nothing changes
    EXPECT_EQ(names(), (std::vector<std::string>{"local", "oldboss"}));

    sender.dbRole = DBROLE_CENTRAL;
    ASSERT_FALSE(users.mergeWithTemp(&sender, err)) << err;
    // The central database decides on the classes up to 100: oldboss, class 2, was not sent and
    // disappears, without even a marked row. Local, class 150, is the rink's own and stays.
    EXPECT_EQ(names(), (std::vector<std::string>{"boss", "local"}));
    EXPECT_TRUE(tablesValid());
    EXPECT_TRUE(login("local", "x"));
}
