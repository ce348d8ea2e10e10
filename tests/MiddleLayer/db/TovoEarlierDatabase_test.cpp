// A database of the earlier layout: a user table whose password column holds 15 characters,
// and MyISAM tables. Nothing stores a cut password hash in it; the desktop's session start
// upgrades it, after which the initial user and new users log in; and a take-over from the
// temporary database is all or nothing on it, refused while a table cannot undo it.
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoSchema.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableManager.h"
#include "db/TovoUserSessionControl.h"
#include "db/TovoUsrClsSessionControl.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "support/RecordControlTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using tovotest::startSession;

namespace {

// Puts the database into the earlier layout before each test. The helpers work on two databases
// side by side: the live one, and the temporary one whose name ends in _tmp and whose rows a
// take-over copies into the live one.
class TovoEarlierDatabaseTest : public tovotest::RecordControlTest {
protected:
    void SetUp() override
    {
        RecordControlTest::SetUp();
        // A fatal failure in the base's SetUp only leaves that function. Without this check the
        // statements below would run on a database that was never set up.
        if (HasFatalFailure()) return;
        db.exec("ALTER TABLE tblusers MODIFY usrPasswrd VARCHAR(15) NOT NULL DEFAULT ''");
        // The table list has no count; an entry with a negative tableId ends it.
        for (const TovoSchemaTable* t = tovoSchemaTables; t->tableId >= 0; ++t)
            db.exec(std::string("ALTER TABLE ") + t->name + " ENGINE=MyISAM");

        // Its identity and its administrators' class, as the earlier system left them.
        ASSERT_TRUE(tovotest::makeInstallation(DBROLE_ICERINK, 4));
    }

    // The engines come back without repeats, so a result of just InnoDB proves that no table was
    // left on MyISAM.
    std::vector<std::string> engines()
    {
        return db.rows("SELECT DISTINCT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" +
                       db.name() + "'");
    }
    // Numbers the rows from 1 in the order of the names. The database is named in the statement,
    // so the one connection can fill the live and the temporary tables.
    void fillAreas(const std::string& database, const std::vector<std::string>& names)
    {
        int id = 1;
        for (const std::string& name : names)
            db.exec("INSERT INTO " + database + ".tblareas (areID, areAreaName) VALUES (" +
                    std::to_string(id++) + ", '" + name + "')");
    }
    // Each row comes back as one text with its columns joined by a bar, such as 1|North, in the
    // order of the ids.
    std::vector<std::string> areas() { return db.rows("SELECT areID, areAreaName FROM tblareas ORDER BY 1"); }
    // Creates the tables of the temporary database as well, so a test has to call this before it
    // fills areas there. The checks are EXPECTs because a fatal assertion cannot be used in a
    // function that returns a value.
    std::unique_ptr<TovoClientSession> temporarySession()
    {
        int err = -1;
        auto temp = tovotest::openSession(err, true);
        EXPECT_EQ(err, 0);
        EXPECT_FALSE(createTovoSchema(temp.get(), err, true));
        return temp;
    }
};

} // namespace

TEST_F(TovoEarlierDatabaseTest, TheDesktopsStartUpgradesItAndItsUsersLogIn)
{
    // The timing link does not upgrade: the initial user's hash does not fit, so none is stored.
    {
        TovoSessionControl etlink(TOVOSESSION_ETLINK, TOVO_MIDDLELAYER_VERSION);
        int err = 0;
        EXPECT_FALSE(startSession(etlink, "admin", "admin", err));
        EXPECT_EQ(err, TOVO_ERR_SESSION_CHECKS);
        // No user at all is better than one with a cut hash, which no password would ever match.
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblusers"), "0");
        EXPECT_NE(log().find("Password does not fit into usrPasswrd, user (admin) not stored."), std::string::npos)
            << log();
    }
    {
        TovoSessionControl desk(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
        int err = -1;
        ASSERT_TRUE(startSession(desk, "admin", "admin", err)) << err << "\n" << log();
        // The start has moved every table to InnoDB and widened the password column, so the hash
        // of the user created next fits.
        EXPECT_EQ(engines(), std::vector<std::string>{"InnoDB"});
        EXPECT_EQ(db.scalar("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" +
                            db.name() + "' AND TABLE_NAME = 'tblusers' AND COLUMN_NAME = 'usrPasswrd'"),
                  "128");
        UserDataRec r = tovotest::userRecord("berta", "Winter07", 1);
        char handle[TOVO_HANDLE_SIZE] = {};
        ASSERT_FALSE(desk.users->createNewRecord(handle, &r, 0, err)) << err;
        desk.stopClientSession();
    }
    for (const char* name : {"admin", "berta"}) {
        TovoSessionControl desk(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
        int err = -1;
        // The password was given as Winter07 when berta was created, and logs in as winter07: its
        // case does not count here.
        EXPECT_TRUE(startSession(desk, name, std::strcmp(name, "admin") == 0 ? "admin" : "winter07", err))
            << name << " " << err << "\n" << log();
        desk.stopClientSession();
    }
}

TEST_F(TovoEarlierDatabaseTest, ATakeOverIsRefusedWhileTheTableCannotUndoIt)
{
    fillAreas(db.name(), {"North", "South", "East"});
    auto temp = temporarySession();
    fillAreas(db.name() + "_tmp", {"One", "Two"});
    int err = -1;
    auto live = tovotest::openSession(err);
    ASSERT_EQ(err, 0);
    // The control is bound to a plain session on purpose. Starting a desktop session would upgrade
    // the tables, and there would be nothing left to refuse.
    TovoAreaSessionControl control;
    bindTo(control, live.get(), nullptr);

    err = 0;
    EXPECT_TRUE(control.duplicateFromTemp(temp.get(), err));
    EXPECT_EQ(err, 5);
    // MyISAM cannot roll back, so the refusal has to come before the first live row is removed.
    EXPECT_EQ(areas(), (std::vector<std::string>{"1|North", "2|South", "3|East"}));
    EXPECT_NE(log().find("Take-over refused: table tblareas is not transactional"), std::string::npos) << log();
    // The kernel is told of the closing while both sessions still exist; the pointers free them
    // only at the end of the test.
    kernelSessionClosed(live.get());
    kernelSessionClosed(temp.get());
}

TEST_F(TovoEarlierDatabaseTest, AfterTheUpgradeATakeOverWithOneRefusedInsertLeavesTheTableWhole)
{
    fillAreas(db.name(), {"North", "South", "East"});
    // This start upgrades the tables to InnoDB, which the take-over needs in order to undo a
    // failure halfway.
    TovoSessionControl desk(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
    int err = -1;
    ASSERT_TRUE(startSession(desk, "admin", "admin", err)) << err << "\n" << log();

    auto temp = temporarySession();
    // The row to be refused stands between two good ones, so the failure does not come at an edge
    // of the import.
    fillAreas(db.name() + "_tmp", {"One", "Refused", "Three"});
    // The live table refuses one of the imported rows.
    db.exec("CREATE TRIGGER refuse_one BEFORE INSERT ON tblareas FOR EACH ROW "
            "IF NEW.areAreaName = 'Refused' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
    EXPECT_TRUE(desk.area->duplicateFromTemp(temp.get(), err));
    // Finding exactly the three old rows means that their removal was undone and that no imported
    // row stayed behind.
    EXPECT_EQ(areas(), (std::vector<std::string>{"1|North", "2|South", "3|East"}));

    db.exec("DROP TRIGGER refuse_one");
    // The same call on the same sessions now succeeds, so the failed one left nothing open that
    // blocks it. The result holds only the imported rows: a take-over replaces the live ones, it
    // does not add to them.
    EXPECT_FALSE(desk.area->duplicateFromTemp(temp.get(), err)) << err;
    EXPECT_EQ(areas(), (std::vector<std::string>{"1|One", "2|Refused", "3|Three"}));
    desk.stopClientSession();
    kernelSessionClosed(temp.get());
}
