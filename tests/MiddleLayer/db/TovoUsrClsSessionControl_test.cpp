/*
 * Takes user class records through create, read, modify, delete, listing and import, and compares
 * what the calls return with rows read by plain SQL. A class's rights are held as a table of flags
 * in the record and as packed text in the database. A record goes in with one checksum and comes
 * back with another, and the kernel row holds a checksum over the class table. The tests that end
 * in an integrity check prove that a change to the table was carried into that kernel value too.
 */
#include "db/TovoUsrClsSessionControl.h"

#include "db/TovoAccessControl.h"
#include "db/TovoClientSession.h"
#include "db/TovoException.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoTableManager.h"
#include "db/TovoUserSessionControl.h"
#include "support/RecordControlTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Class records as the program makes them, without rights.
using tovotest::classRecord;

class TovoUsrClsTest : public tovotest::RecordControlTest {
protected:
    void SetUp() override
    {
        RecordControlTest::SetUp();
        // A failed ASSERT in the base set-up returns from that function alone, so without this
        // test the controls would be bound to a half-made session.
        if (HasFatalFailure()) return;
        bind(classes);
        bind(users);
        bind(access);
    }

    // Takes the record by value, so the caller's copy stays as it was. The new handle must be the
    // class number in decimal. A failed ASSERT here leaves store, not the calling test.
    void store(UsrClsDataRec r)
    {
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = -1;
        ASSERT_FALSE(classes.createNewRecord(handle, &r, 0, err)) << err;
        EXPECT_EQ(handle, std::to_string(r.classNr));
    }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value; the record
    // starts zeroed, so a failed read does not return stray memory.
    UsrClsDataRec read(int number, int mode = -1)
    {
        UsrClsDataRec r{};
        int err = -1;
        std::string handle = std::to_string(number);
        EXPECT_FALSE(classes.getRecordFromHandle(&r, handle.data(), mode, err)) << err;
        return r;
    }
    TovoUsrClsSessionControl classes;
    TovoUserSessionControl users;
    TovoAccessControl access;
};

} // namespace

TEST_F(TovoUsrClsTest, ANewClassReadsBackWithEveryRightOff)
{
    store(classRecord(2, "Secretaries", false));
    UsrClsDataRec r = read(2);
    EXPECT_EQ(r.classNr, 2);
    EXPECT_STREQ(r.description, "Secretaries");
    // Character 64 is the letter for a place with none of its four kinds set; the text has one
    // letter for each of the 255 places.
    EXPECT_EQ(std::string(r.rightsText), std::string(255, char(64)));
    for (auto& kind : r.rights)
        for (bool b : kind) EXPECT_FALSE(b);
    // The record read back carries the Tovo checksum, while records handed in carry the GUI one.
    // They must differ for the same content, so a caller who edits a read record has to compute
    // the GUI checksum again.
    EXPECT_EQ(r.checksum, TovoUsrClsSessionControl::calcTovoChecksum(&r));
    EXPECT_NE(TovoUsrClsSessionControl::calcTovoChecksum(&r), TovoUsrClsSessionControl::calcGUIChecksum(&r));
}

TEST_F(TovoUsrClsTest, RightsArePackedFourToALetter)
{
    UsrClsDataRec r = classRecord(3, "Rink staff", false);
    // Kind k adds 1 << k to 64. Kinds 1 and 3 at place 0 give 64 + 2 + 8 = 74, and kind 0 at place
    // 254 gives 64 + 1 = 65.
    r.rights[1][0] = true;
    r.rights[3][0] = true;
    r.rights[0][254] = true;
    r.checksum = TovoUsrClsSessionControl::calcGUIChecksum(&r);
    store(r);
    std::string stored = db.scalar("SELECT uclRights FROM tbluserclasses WHERE uclClassNr = 3");
    ASSERT_EQ(stored.size(), 255u);
    EXPECT_EQ(stored[0], char(74));
    EXPECT_EQ(stored[1], char(64));
    EXPECT_EQ(stored[254], char(65));
    UsrClsDataRec back = read(3);
    EXPECT_TRUE(back.rights[1][0]);
    EXPECT_TRUE(back.rights[3][0]);
    EXPECT_FALSE(back.rights[0][0]);
    EXPECT_TRUE(back.rights[0][254]);

    // A stored text of ten letters reads false from place 10 on.
    r.rightsText[0] = 0;
    // The letter O is 79, or 64 + 15, so the four kinds are on at places 0 to 9.
    std::strcpy(r.rightsText, "OOOOOOOOOO");
    TovoUsrClsSessionControl::decodePermissions(&r);
    for (int kind = 0; kind < 4; ++kind) {
        EXPECT_TRUE(r.rights[kind][9]);
        EXPECT_FALSE(r.rights[kind][10]);
        EXPECT_FALSE(r.rights[kind][254]);
    }
}

TEST_F(TovoUsrClsTest, AWrongChecksumOrTagChangesNothing)
{
    UsrClsDataRec r = classRecord(4, "Guests", false);
    r.checksum += 1;
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    EXPECT_TRUE(classes.createNewRecord(handle, &r, 0, err));
    EXPECT_EQ(err, 13);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbluserclasses"), "0");

    // The checksum is right again, which leaves the user tag as the reason for the second refusal.
    r.checksum -= 1;
    // A pointer that is neither null nor usable, so the null found afterwards must have been
    // written by the failing call.
    TovoResultSet* set = reinterpret_cast<TovoResultSet*>(1);
    int a = 5, b = 5;
    EXPECT_TRUE(classes.createNewRecord(&set, &r, TOVO_RECORD_TAG_USER, handle, a, b, 0, 0, err));
    EXPECT_EQ(err, 13);
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbluserclasses"), "0");
}

TEST_F(TovoUsrClsTest, ANumberInUseIsRefusedOnCreateAndRename)
{
    store(classRecord(5, "Five", false));
    store(classRecord(7, "Seven", false));
    UsrClsDataRec dup = classRecord(7, "Another seven", false);
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    EXPECT_TRUE(classes.createNewRecord(handle, &dup, 0, err));
    EXPECT_EQ(err, 1051);

    UsrClsDataRec five = read(5);
    five.classNr = 7;
    five.checksum = TovoUsrClsSessionControl::calcGUIChecksum(&five);
    // The key names the stored class and classNr in the record holds the number it is to have; 5
    // against 7 is therefore a rename onto a number in use.
    char key[] = "5";
    EXPECT_TRUE(classes.modifyRecord(key, &five, 0, err));
    EXPECT_EQ(err, 1051);

    // Keeping its own number must not count as a duplicate.
    five.classNr = 5;
    std::strcpy(five.description, "Five, renamed");
    five.checksum = TovoUsrClsSessionControl::calcGUIChecksum(&five);
    EXPECT_FALSE(classes.modifyRecord(key, &five, 0, err)) << err;
    EXPECT_STREQ(read(5).description, "Five, renamed");
    int count = 0, checksum = 0;
    EXPECT_FALSE(classes.verifyIntegrity(count, checksum));
    EXPECT_EQ(count, 2);
}

TEST_F(TovoUsrClsTest, ListsAndLines)
{
    store(classRecord(1, "Administrators", false));
    store(classRecord(101, "Rink A", false));
    store(classRecord(150, "Rink B", false));
    TovoResultSet* set = nullptr;
    int count = 0, err = 0;
    // With 1 as the third argument class 1 is left out, so three stored classes give a count of 2.
    ASSERT_FALSE(classes.getList(&set, count, 1, err, nullptr, nullptr));
    // The caller owns the set; the raw pointer stays valid for the calls below until the test
    // ends.
    std::unique_ptr<TovoResultSet> owned(set);
    EXPECT_EQ(count, 2);
    char line[TOVO_USRCLS_LINE_SIZE];
    ASSERT_FALSE(classes.getListInfo(set, line, 0, 0, err));
    EXPECT_STREQ(line, "101 Rink A");
    ASSERT_FALSE(classes.getListInfo(set, line, 1, 2, err));
    EXPECT_STREQ(line, "150");

    char handle[] = "1";
    ASSERT_FALSE(classes.getListInfoFromHandle(line, handle, 0, err));
    EXPECT_STREQ(line, "  1 Administrators");
    // The junk handle starts with the number of an existing class, so reading just its leading
    // digits would wrongly find class 1.
    char missing[] = "2", junk[] = "1 OR 1=1";
    EXPECT_TRUE(classes.getListInfoFromHandle(line, missing, 0, err));
    EXPECT_EQ(err, 1050);
    EXPECT_TRUE(classes.getListInfoFromHandle(line, junk, 0, err));
    EXPECT_EQ(err, 1050);

    // A set of another kind.
    TovoUserListSet foreign(nullptr);
    EXPECT_TRUE(classes.getListInfo(&foreign, line, 0, 0, err));
    EXPECT_EQ(err, 6);
    // The foreign set lives on the stack, so deleting it here would be an error in itself.
    classes.destroyUsrClsResultSet(&foreign);   // left alone, logged
    EXPECT_NE(log().find("Bad call: Request to destroy a UsrClsResultSet on a foreign object, ignored."),
              std::string::npos);
}

TEST_F(TovoUsrClsTest, AClassEditedByHandFailsTheCheck)
{
    store(classRecord(1, "Administrators", false));
    store(classRecord(2, "Secretaries", false));
    int count = 0, checksum = 0;
    ASSERT_FALSE(classes.verifyIntegrity(count, checksum));
    int direct = 0;
    ASSERT_FALSE(classes.calcClassChecksum(direct));
    EXPECT_EQ(direct, checksum);
    // The kernel value reads as unsigned, so the int is cast first: -1 would have to compare as
    // 4294967295.
    EXPECT_EQ(db.scalar("SELECT krnUserClassesChecksum"
                        " FROM tblkernel"), std::to_string(uint32_t(checksum)));

    // Plain SQL changes the description but neither the row's checksum nor the kernel's.
    db.exec("UPDATE tbluserclasses SET uclDescription = 'Superusers' WHERE uclClassNr = 2");
    EXPECT_TRUE(classes.verifyIntegrity(count, checksum));
    EXPECT_TRUE(verifyUserTables(session.get(), &classes, &users));
    EXPECT_NE(log().find("Fatal error: invalid user class table"), std::string::npos);
}

TEST_F(TovoUsrClsTest, ADeletedClassLeavesTheKernelInStep)
{
    store(classRecord(1, "Administrators", false));
    store(classRecord(2, "Secretaries", false));
    TovoResultSet* set = nullptr;
    int count = 0, err = 0, out = 9;
    ASSERT_FALSE(classes.getList(&set, count, 0, err, nullptr, nullptr));
    ASSERT_FALSE(classes.deleteRecord(&set, 1, out, 0, err));
    // The delete call got the pointer's address, so what is freed is the set it holds after that
    // call.
    delete set;
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbluserclasses"), "1");
    // the initial user is made and everything agrees with the kernel
    EXPECT_FALSE(verifyUserTables(session.get(), &classes, &users));
}

TEST_F(TovoUsrClsTest, RightsFollowTheInstallationsKindOfDatabase)
{
    // Right i is on for kind i alone, so the one right found among the first four tells which kind
    // was used.
    UsrClsDataRec r = classRecord(9, "Mixed", false);
    for (int kind = 0; kind < 4; ++kind) r.rights[kind][kind] = true;
    r.rights[0][254] = true;
    r.checksum = TovoUsrClsSessionControl::calcGUIChecksum(&r);
    store(r);
    // The central role selects kind 0 and the ice rink role kind 1; without a role, kind 2 applies
    // when the rink is 0 and kind 3 when it is set.
    struct Case {
        int role;
        int64_t rink;
        int expectedKind;
    } cases[] = {{DBROLE_CENTRAL, 0, 0}, {DBROLE_ICERINK, 55, 1}, {DBROLE_NONE, 0, 2}, {DBROLE_NONE, 55, 3}};
    for (const Case& c : cases) {
        ASSERT_FALSE(setKernelIdentity(session.get(), 2007, c.role, 1, c.rink));
        bool rights[TOVO_ACCESS_RIGHTS];
        std::memset(rights, 1, sizeof rights);   // whatever the program's array held before
        int err = -1;
        ASSERT_FALSE(access.getUserClassAccess(9, rights, err)) << err;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(rights[i], i == c.expectedKind) << c.role << " " << i;
        EXPECT_EQ(rights[254], c.expectedKind == 0);
        EXPECT_FALSE(rights[255]);   // the session start's to set
    }

    bool rights[TOVO_ACCESS_RIGHTS];
    std::memset(rights, 1, sizeof rights);
    int err = 0;
    // The timing link's class succeeds with the whole array switched off, whereas the unknown
    // class 42 is an error.
    EXPECT_FALSE(access.getUserClassAccess(TOVO_CLASS_ETLINK, rights, err));
    for (bool b : rights) EXPECT_FALSE(b);
    EXPECT_TRUE(access.getUserClassAccess(42, rights, err));   // no such class
}

TEST_F(TovoUsrClsTest, TheImportReplacesTheWholeTable)
{
    store(classRecord(1, "Administrators", false));
    store(classRecord(2, "Old", false));
    int err = 0;
    // The central database's classes, with their own checksums.
    db.exec("INSERT INTO " + db.name() + "_tmp.tbluserclasses SELECT * FROM tbluserclasses WHERE uclClassNr = 1");
    UsrClsDataRec r = classRecord(3, "New", false);
    r.rightsText[0] = 0;
    // The rights must be packed before the checksum is taken below, as this row goes in by SQL and
    // has to carry the stored form of both.
    TovoUsrClsSessionControl::encodePermissions(&r);
    db.exec("INSERT INTO " + db.name() + "_tmp.tbluserclasses VALUES (3, '" + std::string(r.rightsText) + "', " +
            std::to_string(TovoUsrClsSessionControl::calcTovoChecksum(&r)) + ", 'New')");

    ASSERT_FALSE(classes.duplicateFromTemp(err)) << err;
    EXPECT_EQ(db.rows("SELECT uclClassNr FROM tbluserclasses ORDER BY 1"),
              (std::vector<std::string>{"1", "3"}));
    // The import must also renew the kernel's checksum, or the replaced table would fail here.
    EXPECT_FALSE(verifyUserTables(session.get(), &classes, &users));

    // A copy that fails part-way leaves the table as it was.
    db.exec("DROP TABLE " + db.name() + "_tmp.tbluserclasses");
    // The source table is gone, so the copy fails; had the old rows been cleared for good first,
    // the count below would be 0 instead of 2.
    EXPECT_TRUE(classes.duplicateFromTemp(err));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbluserclasses"), "2");
}
