// The user-class page: its texts and check lists, the letters that the ticks store and the
// rights beyond the lists that survive, the shared check value, its field checks, and a
// class that users still hold, which is not deleted.
#include "support/PageTestKit.h"

#include "desk/admin/Logicusrclsedit.h"

#include "db/TovoSessionGeneralInterface.h"
#include "db/TovoUsrClsSessionControl.h"

#include <cstring>

namespace {

// Drives the page behind menu entry 4302 on real rows of tbluserclasses. The fixture starts from
// class 1 alone, holding every right, and the tests add further classes with storeClass, which
// goes through the session's library so that each row carries a valid check value. A page test
// then opens the page, chooses a row or adds a class, types, ticks, and saves or removes. The
// outcome is read from three sides: the page's own fields and list, the message boxes, and the
// table itself, where letters fetches the stored rights string.
class UsrClsPageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // Only the administrator's class, with every right.
        db().exec("DELETE FROM tbluserclasses");
        storeClass(1, "Administrator", -1, 0);
    }
    // A class stored through the library with one right (set -1: every right).
    void storeClass(int number, const char* description, int set, int right)
    {
        UsrClsDataRec record;
        session->userClasses->initNewDataRec(&record, TOVO_RECORD_TAG_USERCLASS);
        record.classNr = number;
        std::strcpy(record.description, description);
        for (int s = 0; s < TOVO_RIGHTS_KINDS; ++s)
            for (int r = 0; r < TOVO_RIGHTS_COUNT; ++r)
                record.rights[s][r] = set < 0 || (s == set && r == right);
        // Computed last, when number, description and rights are all set: the library compares it
        // with the record and refuses one that does not match, as the tampered value below shows.
        record.checksum = TovoUsrClsSessionControl::calcGUIChecksum(&record);
        char handle[TOVO_HANDLE_SIZE] = {};
        int err = 0;
        // The library's calls return true on failure. A failed ASSERT leaves only this helper, so
        // the calling test is marked as failed but still runs on.
        ASSERT_FALSE(session->userClasses->createNewRecord(handle, &record, 0, err)) << err;
    }
    // The string has one character per right, at the right's own index. A character is 64 plus a
    // bit for each set that grants the right: set 0 adds 1, set 2 adds 4, set 3 adds 8.
    std::string letters(int number)
    {
        return db().scalar("SELECT uclRights FROM tbluserclasses WHERE uclClassNr = " + std::to_string(number));
    }
    ui::ListBox* rights(const char* name) { return control<ui::ListBox>(name); }
};

TEST_F(UsrClsPageTest, ShowsTheClassesOnFourTabsOfTheNamedFunctions)
{
    storeClass(5, "Secretary", 0, 3);
    LogicPageBase* page = open(4302);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(lines(), (QStringList{"  1 Administrator", "  5 Secretary"}));
    EXPECT_EQ(form->algStaticText->text(), "#203200");
    ASSERT_EQ(form->algTabCtrlData->count(), 4);
    // The titles take consecutive text numbers, from #203202 on tab 0 to #203205 on tab 3.
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ(form->algTabCtrlData->tabText(tab).toStdString(), "#" + std::to_string(203202 + tab));
    EXPECT_EQ(control<QLabel>("usrClsLabelPermNode")->text(), "#203211");
    for (const char* name :
         {"usrClsCheckListPermissions", "usrClsCheckListPerm2", "usrClsCheckListPerm3", "usrClsCheckListPerm4"}) {
        ASSERT_EQ(rights(name)->count(), LogicUsrClsEdit::SHOWN_RIGHTS) << name;
        EXPECT_EQ(rights(name)->itemText(5), "Import class information");
        EXPECT_EQ(rights(name)->itemText(54), "Manual Mode Setting");
    }
    chooseRow(1);
    EXPECT_EQ(shown("usrClsEditName"), "Secretary");
    // Right 3 of set 0 was stored, so item 3 is ticked in the first list and the same item of the
    // second list stays clear. Item index and right number are the same here.
    EXPECT_TRUE(rights("usrClsCheckListPermissions")->checked(3));
    EXPECT_FALSE(rights("usrClsCheckListPerm2")->checked(3));
    EXPECT_FALSE(page->isDataChanged());

    // With no class stored, the page opens on a new one, numbered 1.
    TearDown();
    db().exec("DELETE FROM tbluserclasses");
    // The base's SetUp is called and not the fixture's own, which would store class 1 again and
    // leave the table not empty. It also pairs with the TearDown that the framework still runs at
    // the end.
    PageTest::SetUp();
    page = open(4302);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isNewRecord);
    EXPECT_EQ(shown("usrClsEditNo"), "1");
    EXPECT_EQ(form->algStaticText->text(), "#203201");
    EXPECT_FALSE(form->algButtonDelete->isEnabled());
    EXPECT_EQ(rights("usrClsCheckListPerm4")->count(), LogicUsrClsEdit::SHOWN_RIGHTS);
}

TEST_F(UsrClsPageTest, ANewClassProposesAFreeNumberThatSaveTakes)
{
    storeClass(5, "Secretary", 0, 3);
    LogicPageBase* page = open(4302);
    ASSERT_NE(page, nullptr);
    add();
    // One above the highest number in use: classes 1 and 5 are stored, so 6. The proposal alone
    // does not count as a change of the data.
    EXPECT_EQ(shown("usrClsEditNo"), "6");
    EXPECT_FALSE(page->isDataChanged());
    type("usrClsEditName", "Timekeeper");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(db().scalar("SELECT uclDescription FROM tbluserclasses WHERE uclClassNr = 6"), "Timekeeper");

    // The highest number the field holds taken: the lowest free one.
    TearDown();
    storeClass(999, "Last", 0, 3);
    storeClass(2, "Second", 0, 3);
    PageTest::SetUp();
    ASSERT_NE(open(4302), nullptr);
    add();
    // One above 999 would no longer fit the field, so the search starts from below: 1 and 2 are
    // taken, which leaves 3.
    EXPECT_EQ(shown("usrClsEditNo"), "3");
}

TEST_F(UsrClsPageTest, TicksStoreTheirLettersAndRightsBeyondTheListsSurvive)
{
    storeClass(5, "Secretary", 3, 200);   // set 4, right 200: letter code 64 + 8
    LogicPageBase* page = open(4302);
    ASSERT_NE(page, nullptr);
    chooseRow(1);
    // Item 5 is ticked in the first and third lists, sets 0 and 2, so both bits must meet in the
    // single character at index 5.
    rights("usrClsCheckListPermissions")->setChecked(5, true);
    rights("usrClsCheckListPerm3")->setChecked(5, true);
    EXPECT_TRUE(page->isDataChanged());
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    ASSERT_EQ(letters(5).size(), 255u);
    EXPECT_EQ(letters(5)[5], 'E');     // 64 + 1 + 4
    // No list shows right 200, so the page has to carry it over from the record it read. A save
    // built from the ticks alone would lose the 8.
    EXPECT_EQ(letters(5)[200], 'H');   // 64 + 8
    // A second edit keeps them too.
    type("usrClsEditName", "Head secretary");
    save();
    EXPECT_EQ(letters(5)[200], 'H');
    EXPECT_EQ(letters(5)[5], 'E');
    EXPECT_EQ(db().scalar("SELECT uclDescription FROM tbluserclasses WHERE uclClassNr = 5"), "Head secretary");
    // The classes still pass the library's check that every login makes.
    int count = 0, checksum = 0;
    EXPECT_FALSE(session->userClasses->verifyIntegrity(count, checksum));
    EXPECT_EQ(errors(), "");
}

TEST_F(UsrClsPageTest, TheLibraryTakesTheSharedCheckValueAndRefusesATamperedOne)
{
    storeClass(5, "Secretary", 0, 1);
    UsrClsDataRec record;
    char handle[] = "5";
    int err = 0;
    ASSERT_FALSE(session->userClasses->getRecordFromHandle(&record, handle, 0, err));
    std::strcpy(record.description, "Changed");
    // The value is right for the changed record except for the 1 added, so the refusal with error
    // 13 can come only from the check value. The same record with the exact value is then
    // accepted.
    record.checksum = TovoUsrClsSessionControl::calcGUIChecksum(&record) + 1;
    EXPECT_TRUE(session->userClasses->modifyRecord(handle, &record, 0, err));
    EXPECT_EQ(err, 13);
    record.checksum = TovoUsrClsSessionControl::calcGUIChecksum(&record);
    EXPECT_FALSE(session->userClasses->modifyRecord(handle, &record, 0, err)) << err;
}

TEST_F(UsrClsPageTest, FieldChecksInTheirOrder)
{
    LogicPageBase* page = open(4302);
    ASSERT_NE(page, nullptr);
    const std::string fifty(50, 'd');
    // The cases run in order on the one page. The first two each end in a box, and the third, with
    // no box expected, stores the class 7 that the lines below go on with. Its name of fifty
    // letters must arrive uncut.
    expectChecks(page,
                 {
                     {"no number", {{"usrClsEditNo", ""}, {"usrClsEditName", "Nobody"}}, box(8295, 8296)},
                     {"a number in use", {{"usrClsEditNo", "1"}, {"usrClsEditName", "Twice"}}, box(8297, 8298)},
                     {"a new number", {{"usrClsEditNo", "7"}, {"usrClsEditName", fifty.c_str()}}, ""},
                 },
                 "SELECT COUNT(*) FROM tbluserclasses");
    EXPECT_EQ(db().scalar("SELECT uclDescription FROM tbluserclasses WHERE uclClassNr = 7"), fifty);
    EXPECT_EQ(shown("usrClsEditNo"), "7");
    EXPECT_FALSE(page->isNewRecord);
    // Renumbered, the class is followed to its new row.
    type("usrClsEditNo", "0");
    // Zero is accepted as a class number. It sorts before class 1, so the renumbered class moves
    // to the top and the selection has to move with it to index 0.
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(page->listIndex, 0);
    EXPECT_EQ(lines().front(), QString::fromStdString("  0 " + fifty));
    EXPECT_EQ(errors(), "");
}

TEST_F(UsrClsPageTest, AClassThatUsersHoldIsNotDeleted)
{
    storeClass(5, "Secretary", 0, 1);
    LogicPageBase* page = open(4302);
    ASSERT_NE(page, nullptr);
    // The administrator holds class 1.
    remove();
    // The refusal must leave both rows in place. Class 5, which no user holds, then goes without a
    // box, and the selection falls back to the remaining first line.
    EXPECT_EQ(boxes(), std::vector<std::string>{box(203212, 8296)});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tbluserclasses"), "2");
    chooseRow(1);
    remove();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(lines(), QStringList{"  1 Administrator"});
    EXPECT_EQ(page->listIndex, 0);
    EXPECT_EQ(errors(), "");
}

TEST_F(UsrClsPageTest, AClassThatUsersHoldKeepsItsNumber)
{
    storeClass(5, "Secretary", 0, 1);
    LogicPageBase* page = open(4302);
    ASSERT_NE(page, nullptr);
    // The administrator holds class 1: renumbered, he could no longer log in.
    type("usrClsEditNo", "9");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(203213, 8296)});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tbluserclasses WHERE uclClassNr = 1"), "1");
    // The old number is typed back before the rename, since the ban is on a new number only: a
    // class in use may still change its description.
    type("usrClsEditNo", "1");
    type("usrClsEditName", "Administrators");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(db().scalar("SELECT uclDescription FROM tbluserclasses WHERE uclClassNr = 1"), "Administrators");
    // A class nobody holds takes a new number.
    chooseRow(1);
    type("usrClsEditNo", "6");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(db().scalar("SELECT uclDescription FROM tbluserclasses WHERE uclClassNr = 6"), "Secretary");
    EXPECT_EQ(errors(), "");
}

} // namespace
