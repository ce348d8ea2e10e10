/*
 * Gives the user page's tests a known starting point and short ways to fill and question it. SetUp
 * reduces the tables to the admin user and class 1, then adds two rinks and the classes 50 and
 * 150. Tests store users on top of these with storeUser and read the result through the page's
 * list, by SQL with column, or by a login attempt with logsIn.
 */
#pragma once
// What the tests of the user page share: a central database with two rinks and a central and a
// rink's user class, users stored through the library, the login check, and the user list as
// the page shows it.
#include "support/PageTestKit.h"
#include "support/TestData.h"

#include "db/TovoSessionGeneralInterface.h"
#include "db/TovoUserSessionControl.h"
#include "db/TovoUsrClsSessionControl.h"

#include <cstring>

namespace usertest {

class UserPageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        db().exec("DELETE FROM tblusers WHERE usrName <> 'admin'");
        // Class 1 stays because the remaining admin user holds it.
        db().exec("DELETE FROM tbluserclasses WHERE uclClassNr <> 1");
        db().exec("DELETE FROM tblicerinks");
        tovotest::TestData(db()).add({tovotest::RinkRow(21).code("HV").number(1).name("Thialf"),
                                      tovotest::RinkRow(22).code("AM").number(2).name("Jaap Eden")});
        storeClass(50, "Central staff");
        storeClass(150, "Rink staff");
    }
    static void storeClass(int number, const char* description)
    {
        UsrClsDataRec record;
        session->userClasses->initNewDataRec(&record, TOVO_RECORD_TAG_USERCLASS);
        record.classNr = number;
        std::strcpy(record.description, description);
        record.checksum = TovoUsrClsSessionControl::calcGUIChecksum(&record);
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = 0;
        ASSERT_FALSE(session->userClasses->createNewRecord(handle, &record, 0, err)) << err;
    }
    // The rink is empty by default. Name and full name get the same text, and the check value is
    // computed after all fields are set, because the library checks it. The texts are copied
    // without a length check, so they must fit the record's fields.
    static void storeUser(const char* name, const char* password, int userClass, const char* rink = "")
    {
        UserDataRec record;
        session->users->initNewDataRec(&record, TOVO_RECORD_TAG_USER);
        std::strcpy(record.name, name);
        std::strcpy(record.password, password);
        std::strcpy(record.fullName, name);
        std::strcpy(record.rink, rink);
        record.userClass = userClass;
        record.checksum = TovoUserSessionControl::calcGUIChecksum(&record);
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = 0;
        ASSERT_FALSE(session->users->createNewRecord(handle, &record, 0, err)) << err;
    }
    static bool logsIn(const char* name, const char* password)
    {
        int userClass = 0, err = 0;
        // The library reports failure, so the result is turned round. The error number is dropped:
        // false does not tell why.
        return !session->users->failedToAuthorize(name, password, userClass, err);
    }
    std::string column(const char* name, const char* user)
    {
        // Rows marked as deleted are left out, so a deleted user's old row is not read by mistake.
        return db().scalar(std::string("SELECT ") + name + " FROM tblusers WHERE usrDeleted = 0 AND usrName = '" +
                           user + "'");
    }
    // The item of the list whose line begins with the name.
    int itemOf(const char* name)
    {
        const QStringList all = lines();
        for (int i = 0; i < all.size(); ++i)
            if (all[i].section(' ', 0, 0) == name)
                return i;
        return -1;
    }
    QStringList names()
    {
        QStringList out;
        for (const QString& line : lines())
            out << line.section(' ', 0, 0);
        return out;
    }
    void clickShowAll() { control<QCheckBox>("UsrCheckBoxShowAll")->click(); }
    ui::ComboBox* classCombo() { return control<ui::ComboBox>("usrComboBoxClass"); }
};

} // namespace usertest
