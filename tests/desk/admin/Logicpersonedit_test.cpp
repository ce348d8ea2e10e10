// The person page and the person selection list on the real library: the six modes with their
// buttons, fields and rights, the field checks in their order, the defaults of a new person,
// the national reference numbers and the merge of mode 1006, the age category (and that its
// silent store never reaches another person), team members, deletes, undeletes and hard
// deletes, and the person page as the competitor page's nestling.
#include "support/PageTestKit.h"
#include "support/TestData.h"

#include "desk/admin/Logicpersonedit.h"
#include "desk/admin/Logicpersonselection.h"

#include "desk/shell/Logicnullstate.h"

#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "db/TovoNodeSessionControl.h"
#include "masterdata/TovoMergedPersons.h"
#include "desk/ui/CheckBox.h"
#include "desk/ui/DatePicker.h"
#include "desk/ui/TabSheet.h"

#include <QApplication>

#include <algorithm>

namespace {

// Ada and Bo are regular persons with a current licence, Zed and Zoe provisional ones, Del a
// deleted one, Team a team of Ada and Bo; Ada has two season times.
void fillPersons(tovotest::TestDatabase& db)
{
    for (const char* table : {"tblpersons", "tblseasontimes", "tblseasontimes_index", "tblicerinks", "tblareas",
                              "tblclubs", "tblcountries", "tbllbcategories", "tblteams", "tbllbselections"})
        db.exec(std::string("DELETE FROM ") + table);
    tovotest::TestData(db).add(tovotest::RinkRow(21).code("HV").number(1).name("Thialf"));
    db.exec("INSERT INTO tblareas (areID, areAreaCode, areAreaNr, areAreaName) VALUES (31, 'FR', 1, 'Friesland')");
    tovotest::TestData(db).add(tovotest::ClubRow(41).number(7).code("IJV").name("IJsvereniging"));
    db.exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntCountryNr, cntName1) VALUES (37, 'NED', 1, 'Nederland')");
    db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcDescCategory, lbcAgeFrom, lbcAgeTill) "
            "VALUES (601, 'DS', 0, 'Dames senior', 19, 60), (602, 'HS', 1, 'Heren senior', 19, 60), "
            "(603, 'DJ', 0, 'Dames junior', 10, 18), (604, 'HJ', 1, 'Heren junior', 10, 18)");
    db.exec("INSERT INTO tblteams (tmsID, tmsTeamNr, tmsTeamName) VALUES (71, 1, 'Kernploeg')");
    // Born 1 January 2000: 26 in season 2026, a senior.
    // A man, senior, of rink 21, area 31 and club 41 with a current licence, unless changed.
    auto person = [](int id, const char* number, const char* first, const char* last, const char* initials) {
        return tovotest::PersonRow(id)
            .deleted(0)
            .number(number)
            .names(first, last)
            .initials(initials)
            .born(744000)
            .gender(1)
            .category(602)
            .rink(21)
            .area(31)
            .club(41)
            .country(37)
            .nationality(37)
            .seasonCode(126)
            .displayName(last)
            .teamMembers("");
    };
    tovotest::TestData(db).add({person(501, "AB00001", "Ada", "Skater", "A.").gender(0).category(601),
                                person(502, "AB00002", "Bo", "Other", "B."),
                                person(503, "ZZ00005", "Zed", "Provisional", "Z.").seasonCode(0),
                                person(504, "ZZ00006", "Zoe", "Provisional", "Z.").gender(0).category(601).seasonCode(0),
                                person(505, "CD00004", "Del", "Deleted", "D.").deleted(1),
                                person(506, "EF00006", "Team", "Nederland", "T.").displayName("Team").teamMembers("501;502;"),
                                person(507, "GH00007", "Old", "Licence", "O.").seasonCode(100)});
    db.exec("INSERT INTO tblseasontimes (sstID, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime) VALUES "
            "(801, 502, 753500, 21, 500, 40000), (802, 502, 753501, 21, 1000, 80000)");
}

class PersonPageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        fillPersons(db());
        session->configuration->setInt(1, "minZZ");
        session->configuration->setInt(99, "maxZZ");
    }
    void TearDown() override
    {
        std::fill(std::begin(accessRights), std::end(accessRights), true);
        PageTest::TearDown();
    }

    // The person page of a menu entry; through the selection list, on the row of that number.
    LogicPersonEdit* person(int menuId, const char* number = nullptr)
    {
        form->algMenu->setSelectedNode(form->algMenu->findNode(menuId));
        form->OnMenuMouseClick(form->algMenu);
        if (dynamic_cast<LogicPersonSelection*>(form->currentState.get())) {
            ui::ListBox* big = form->algListBoxBig;
            int item = 0;
            for (int i = 0; number && i < big->count(); ++i)
                if (big->itemText(i).startsWith(number))
                    item = i;
            big->setItemIndex(item);
            form->OnListBoxMouseDoubleClick(big);
        }
        return dynamic_cast<LogicPersonEdit*>(form->currentState.get());
    }
    std::vector<std::string> visibleButtons()
    {
        std::vector<std::string> out;
        for (ui::Button* b : {form->algButtonSave, form->algButtonClose, form->algButtonRestore, form->algButtonAdd,
                              form->algButtonInsert, form->algButtonDelete, form->algButtonAbortChanges})
            if (b->isVisibleTo(form.get()))
                out.push_back(b->objectName().toStdString().substr(9));
        return out;
    }
    std::string column(const char* number, const char* columns)
    {
        return db().scalar(std::string("SELECT CONCAT_WS(',', ") + columns + ") FROM tblpersons WHERE prsNatRefNr = '" +
                           number + "'");
    }
    void leave(QObject* control) { form->OnEditCompleted(control); }
    QString category() const { return control<ui::ComboBox>("personCategoryShow")->currentText().trimmed(); }
    // Choosing a row in the navigation list by its number.
    void chooseNumber(const char* number)
    {
        const QStringList all = lines();
        for (int i = 0; i < all.size(); ++i)
            if (all[i].startsWith(number))
                return chooseRow(i);
        ADD_FAILURE() << number;
    }
    // What a new person needs besides the number: rink, area, club, names.
    const std::vector<Typed> NEEDED = {{"personIcerinkComboBox", "HV  Thialf"}, {"personAreaComboBox", "FR - Friesland"},
                                       {"personClubComboBox", "7 IJV     IJsvereniging"},
                                       {"personFirstNameEdit", "Nina"}, {"personInitialsEdit", "N."},
                                       {"personLastNameEdit", "Nieuw"}};
    void typeAll(const std::vector<Typed>& typed)
    {
        for (const Typed& t : typed)
            type(t.control, QString::fromUtf8(t.text));
    }
};

TEST_F(PersonPageTest, EachModeShowsItsListButtonsAndFields)
{
    struct ModeCase {
        int menuId;
        const char* number;
        std::vector<std::string> buttons;
        bool listShown;
        bool numberEnabled;   // for the shown person
        int sheets;
        bool newPerson;
    };
    const ModeCase cases[] = {
        {1001, nullptr, {"Save", "Close", "Add", "AbortChanges"}, false, true, 3, true},
        {1002, "AB00002", {"Save", "Close", "Restore", "Add", "Delete", "AbortChanges"}, true, false, 3, false},
        {1004, "CD00004", {"Close", "Restore", "Delete", "AbortChanges"}, true, false, 2, false},
        {1005, "ZZ00006", {"Save", "Close", "Restore", "Add", "Delete", "AbortChanges"}, true, false, 3, false},
        {1006, "AB00002", {"Save", "Close", "Restore", "Add", "Delete", "AbortChanges"}, true, true, 3, false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.menuId);
        LogicPersonEdit* page = person(c.menuId, c.number);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->mode, c.menuId);
        EXPECT_EQ(page->isNewRecord, c.newPerson);
        if (c.number) {
            EXPECT_EQ(shown("personNatRefEdit").toStdString(), c.number);
        }
        EXPECT_EQ(visibleButtons(), c.buttons);
        EXPECT_EQ(form->algListBoxSmal->isVisibleTo(form.get()), c.listShown);
        EXPECT_EQ(control<QWidget>("personNatRefEdit")->isEnabled(), c.numberEnabled);
        EXPECT_EQ(form->algTabCtrlData->count(), c.sheets);
        EXPECT_EQ(form->algTabCtrlData->tabText(0), "#200102");
        EXPECT_EQ(form->algTabCtrlData->tabText(1), "#200200");
        EXPECT_EQ(control<QWidget>("persTabGeneral")->isEnabled(), c.menuId != 1004);
        EXPECT_EQ(form->algStaticText->text().toStdString(), c.newPerson ? "#200101" : "#200100");
        EXPECT_EQ(control<QLabel>("personNatRefLabel")->text(), "#200105");
        EXPECT_EQ(control<ui::ComboBox>("personGenderComboBox")->itemTexts(), (QStringList{"#200206", "#200205"}));
        EXPECT_FALSE(page->isDataChanged());
        EXPECT_EQ(boxes(), std::vector<std::string>{});
    }
    // Lists: provisional persons in 1005, all live ones in 1002, the deleted in 1004.
    person(1005);
    EXPECT_EQ(lines().size(), 2);
    EXPECT_TRUE(form->algListBoxSmal->multiSelect());
    person(1004);
    EXPECT_EQ(lines().size(), 1);
    EXPECT_FALSE(form->algListBoxSmal->multiSelect());

    // Without the right to every field (and outside the provisional modes) the names and
    // numbers are closed, and no person is added or deleted.
    accessRights[20] = false;
    LogicPersonEdit* page = person(1002, "AB00001");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(visibleButtons(), (std::vector<std::string>{"Save", "Close", "Restore", "AbortChanges"}));
    EXPECT_FALSE(control<QWidget>("personFirstNameEdit")->isEnabled());
    EXPECT_FALSE(control<QWidget>("personClubComboBox")->isEnabled());
    EXPECT_TRUE(control<QWidget>("personTeamComboBox")->isEnabled());
    page = person(1005, "ZZ00005");
    EXPECT_TRUE(control<QWidget>("personFirstNameEdit")->isEnabled());
    // The overview tab shows only Abort, and the help follows the tab.
    form->algTabCtrlData->setCurrentIndex(2);
    EXPECT_EQ(visibleButtons(), std::vector<std::string>{"AbortChanges"});
    EXPECT_EQ(std::string(page->getHelpFile()), "SeasonTimesOverview.html");
    form->algTabCtrlData->setCurrentIndex(1);
    EXPECT_EQ(std::string(page->getHelpFile()), "PersonExtra.html");
    EXPECT_EQ(errors(), "");
}

// A licence number of nine characters (the field holds nine, the edit lets one type eight),
// as a member-administration import brings it: shown whole, not a change, stored unchanged.
TEST_F(PersonPageTest, AStoredLicenceLongerThanTypingAllowsStaysWhole)
{
    db().exec("UPDATE tblpersons SET prsLicenceNr = '123456789' WHERE prsID = 502");
    LogicPersonEdit* page = person(1002, "AB00002");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(shown("personLicNoEdit").toStdString(), "123456789");
    EXPECT_FALSE(page->isDataChanged());
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(PersonPageTest, FieldChecksInTheirOrderAndDefaultsFromTheLastSavedPerson)
{
    LogicPersonEdit* page = person(1001);
    ASSERT_NE(page, nullptr);
    // A new person right after activation: the next free provisional number, female.
    EXPECT_EQ(shown("personNatRefEdit"), "ZZ00001");
    EXPECT_EQ(shown("personGenderComboBox"), "#200206");
    auto with = [this](std::vector<Typed> changes) {
        std::vector<Typed> out = NEEDED;
        out.push_back({"personGenderComboBox", "#200205"});
        out.insert(out.end(), changes.begin(), changes.end());
        return out;
    };
    expectChecks(page,
                 {
                     {"no number and no category for a child", with({{"personNatRefEdit", ""}, {"personDOBPicker", "2021-05-01"}}),
                      box(8152, 8002)},
                     {"no number", with({{"personNatRefEdit", ""}}), box(8148, 8002)},
                     {"a number too short", with({{"personNatRefEdit", "Z"}}), box(8148, 8002)},
                     {"no ice rink", with({{"personIcerinkComboBox", nullptr}}), box(8153, 8002)},
                     {"no area", with({{"personAreaComboBox", nullptr}}), box(8154, 8002)},
                     {"no club", with({{"personClubComboBox", ""}}), box(8155, 8002)},
                     {"a team of no item", with({{"personTeamComboBox", "Nobody"}}), box(8156, 8002)},
                     {"no first name", with({{"personFirstNameEdit", ""}}), box(8159, 8002)},
                     {"no initials", with({{"personInitialsEdit", ""}}), box(8160, 8002)},
                     {"no gender", with({{"personGenderComboBox", nullptr}}), box(8161, 8002)},
                     {"no last name", with({{"personLastNameEdit", ""}}), box(8162, 8002)},
                     {"a country of no item", with({{"personCountryComboBox", "XX"}}), box(8166, 8002)},
                     {"a nationality of no item", with({{"personNationalityComboBox", "XX"}}), box(8167, 8002)},
                     {"a regular number", with({{"personNatRefEdit", "AB00009"}}), box(8151, 8002)},
                     {"a provisional number out of range", with({{"personNatRefEdit", "ZZ00100"}}), box(8170, 8002)},
                     {"a storable person", with({}), ""},
                 },
                 "SELECT COUNT(*) FROM tblpersons");
    // Stored with its category from birth date and gender, and the scoreboard name made.
    EXPECT_EQ(column("ZZ00001", "prsGender, prsLBCategoryID, prsIceRinkID, prsAreaID, prsClubID, prsDisplayName"),
              "1,602,21,31,41,Nieuw");
    EXPECT_FALSE(page->isNewRecord);

    // The next new person takes gender, area and club of the one saved last.
    add();
    EXPECT_EQ(shown("personNatRefEdit"), "ZZ00002");
    EXPECT_EQ(shown("personGenderComboBox"), "#200205");
    EXPECT_EQ(shown("personAreaComboBox"), "FR - Friesland");
    EXPECT_EQ(shown("personClubComboBox"), "7 IJV     IJsvereniging");
    EXPECT_EQ(shown("personIcerinkComboBox"), "");
    EXPECT_EQ(errors(), "");
}

TEST_F(PersonPageTest, NewPersonsInARowUntilTheProvisionalRangeIsUsedUp)
{
    // The range of a new central installation, as the installation step sets it.
    session->configuration->setInt(TOVO_CENTRAL_ZZMIN, "minZZ");
    session->configuration->setInt(TOVO_CENTRAL_ZZMAX, "maxZZ");
    ASSERT_NE(person(1001), nullptr);
    for (const char* number : {"ZZ92000", "ZZ92001", "ZZ92002"}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(shown("personNatRefEdit"), number);
        typeAll(NEEDED);
        save();
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_EQ(column(number, "prsFirstName"), "Nina");
        add();
    }

    // A range with no number left, or none at all, says which range and where it is set.
    struct Case {
        int low, high, text;
        const char* range;
    } cases[] = {{92000, 92002, 8171, " ZZ92000 - ZZ92002"}, {92005, 92004, 8172, " ZZ92005 - ZZ92004"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        session->configuration->setInt(c.low, "minZZ");
        session->configuration->setInt(c.high, "maxZZ");
        restore();
        add();
        EXPECT_EQ(shown("personNatRefEdit"), "");
        typeAll(NEEDED);
        save();
        EXPECT_EQ(boxes(), std::vector<std::string>{"#" + std::to_string(c.text) + c.range + "\n\n#8173|#8002"});
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblpersons WHERE prsNatRefNr LIKE 'ZZ9%'"), "3");
    EXPECT_EQ(errors(), "");
}

TEST_F(PersonPageTest, NumbersAreNormalisedAndCheckedAndMode1006Merges)
{
    LogicPersonEdit* page = person(1002, "AB00001");
    ASSERT_NE(page, nullptr);
    auto* number = control<ui::Edit>("personNatRefEdit");
    struct Typing {
        const char* typed;
        const char* shown;
    };
    for (const Typing& t : {Typing{"ab12", "AB00012"}, {"hai2345", "HA12345"}, {"z", "Z"},
                            {"zzo1", "ZZ00001"}}) {
        number->setText(t.typed);
        leave(number);
        EXPECT_EQ(number->text().toStdString(), t.shown) << t.typed;
    }
    restore();
    // A digit typed over the two letters goes behind them.
    add();
    EXPECT_EQ(shown("personNatRefEdit"), "ZZ00001");
    number->setText("AB");
    number->setSelection(0, 2);
    QTest::keyClick(number, Qt::Key_1);
    EXPECT_EQ(number->text(), "AB1");
    restore();

    // In mode 1002 a new person takes the letters of the last number saved.
    chooseNumber("AB00001");
    type("personLicNoEdit", "L1");
    save();
    add();
    EXPECT_EQ(shown("personNatRefEdit"), "AB");
    restore();

    // A stored person whose number is unchanged passes, even outside the provisional range.
    session->configuration->setInt(0, "maxZZ");
    person(1005, "ZZ00005");
    type("personLicNoEdit", "L2");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(column("ZZ00005", "prsLicenceNr"), "L2");
    session->configuration->setInt(99, "maxZZ");

    // Mode 1006: the number of another active person offers the merge; No keeps both.
    page = person(1006, "AB00002");
    ASSERT_NE(page, nullptr);
    type("personNatRefEdit", "AB00001");
    services.messageBox.answer(ui::IDNO);
    save();
    ASSERT_EQ(services.messageBox.calls().size(), 1u);
    EXPECT_EQ(services.messageBox.last().caption, "#8277");
    // The question names the person removed and the person kept.
    EXPECT_TRUE(services.messageBox.last().text.startsWith("#8276\n\n#8375\nAB00002 HS  Bo Other"))
        << services.messageBox.last().text.toStdString();
    EXPECT_TRUE(services.messageBox.last().text.contains("\n\n#8374\nAB00001 DS  Ada Skater"))
        << services.messageBox.last().text.toStdString();
    boxes();
    EXPECT_EQ(column("AB00002", "prsID"), "502");
    // Yes moves Bo's season times to Ada; Bo stays only as the central office's merged row,
    // deactivated and naming Ada.
    services.messageBox.answer(ui::IDYES);
    save();
    EXPECT_EQ(column("AB00002", "prsDeleted, prsTeamMembers"),
              std::to_string(TOVO_PERSON_MERGED) + ",501;");
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(sstPersonID) FROM tblseasontimes"), "501,501");
    EXPECT_FALSE(lines().join("|").contains("AB00002"));
    EXPECT_EQ(shown("personNatRefEdit"), "EF00006");   // the row that took Bo's place
    // After the question, the merge says what it did: who was kept, who was removed.
    const std::vector<std::string> said = boxes();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1].substr(0, said[1].find("\n")), "#8376");
    EXPECT_NE(said[1].find("#8374\nAB00001 DS  Ada Skater"), std::string::npos) << said[1];
    EXPECT_NE(said[1].find("#8375\nAB00002 HS  Bo Other"), std::string::npos) << said[1];
    EXPECT_EQ(said[1].substr(said[1].find('|')), "|#8277");
    // The number of a deleted person is refused in this mode too.
    type("personNatRefEdit", "CD00004");
    save();
    EXPECT_EQ(boxes(), (std::vector<std::string>{box(8147, 8002)}));
    EXPECT_EQ(errors(), "");
}

TEST_F(PersonPageTest, TheCategoryFollowsBirthDateAndGenderAndReachesNoOtherPerson)
{
    // Ada's stored category is of another age: a new season moved her on.
    db().exec("UPDATE tblpersons SET prsLBCategoryID = 603 WHERE prsID = 501");
    LogicPersonEdit* page = person(1006, "AB00002");
    ASSERT_NE(page, nullptr);
    chooseNumber("AB00001");
    EXPECT_EQ(category(), "DJ");
    // She is given Bo's number: her own category is stored at once, by her handle; Bo's stays.
    type("personNatRefEdit", "AB00002");
    EXPECT_TRUE(page->isDataChanged());
    EXPECT_EQ(category(), "DS");
    EXPECT_EQ(column("AB00001", "prsLBCategoryID"), "601");
    EXPECT_EQ(column("AB00002", "prsLBCategoryID"), "602");
    restore();

    // A changed birth date is an ordinary change: its category goes with it on a save, or not at all.
    type("personDOBPicker", "2012-03-01");
    leave(control<QObject>("personDOBPicker"));
    EXPECT_EQ(category(), "DJ");
    services.messageBox.answer(ui::IDNO);
    chooseNumber("AB00002");
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8101, 8102)});
    EXPECT_EQ(column("AB00001", "prsLBCategoryID, prsDateOfBirth"), "601,744000");
    chooseNumber("AB00001");
    type("personGenderComboBox", "#200205");
    leave(control<QObject>("personGenderComboBox"));
    EXPECT_EQ(category(), "HS");
    save();
    EXPECT_EQ(column("AB00001", "prsLBCategoryID, prsGender"), "602,1");

    // A new person typed with a stored number never writes into the holder of that number.
    add();
    typeAll(NEEDED);
    type("personNatRefEdit", "AB00002");
    type("personDOBPicker", "2012-03-01");
    EXPECT_TRUE(page->isDataChanged());
    EXPECT_EQ(column("AB00002", "prsLBCategoryID"), "602");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8148, 8002)});
    EXPECT_EQ(column("AB00002", "prsLBCategoryID, prsFirstName"), "602,Bo");
    EXPECT_EQ(errors(), "");
}

TEST_F(PersonPageTest, TeamMembersAreChosenCheckedAndStored)
{
    // Bo was deactivated since he became a member: he stays one until he is taken out.
    db().exec("UPDATE tblpersons SET prsDeleted = 1 WHERE prsID = 502");
    LogicPersonEdit* page = person(1002, "EF00006");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isDataChanged());
    auto combo = [this](int n) { return control<ui::ComboBox>(QString("personTeamMember%1ComboBox").arg(n).toUtf8().constData()); };
    EXPECT_TRUE(control<QCheckBox>("personTeamMembersCheckBox")->isChecked());
    EXPECT_EQ(combo(1)->currentText(), "AB00001 DS  Ada Skater");
    EXPECT_EQ(combo(2)->currentText(), "AB00002 HS  Bo Other");
    EXPECT_EQ(combo(3)->currentText(), "");
    EXPECT_FALSE(combo(6)->isHidden());
    // The box of a team with members cannot be cleared.
    control<QCheckBox>("personTeamMembersCheckBox")->setChecked(false);
    EXPECT_TRUE(control<QCheckBox>("personTeamMembersCheckBox")->isChecked());

    // Two letters list the numbers that begin with them; any other text is looked for anywhere.
    combo(3)->setEditText("zz");
    combo(3)->showPopup();
    combo(3)->hidePopup();
    EXPECT_EQ(combo(3)->itemTexts(), (QStringList{"ZZ00005 HS  Zed Provisional", "ZZ00006 DS  Zoe Provisional"}));
    EXPECT_EQ(combo(3)->currentText(), "zz");
    combo(3)->setEditText("VISIONAL");
    combo(3)->showPopup();
    combo(3)->hidePopup();
    EXPECT_EQ(combo(3)->count(), 2);
    // The same text again: the items stay as they are.
    combo(3)->addItem("marker");
    combo(3)->showPopup();
    combo(3)->hidePopup();
    EXPECT_EQ(combo(3)->count(), 3);

    struct MemberCase {
        const char* typed;
        int kind;                // 0: accepted
        const char* shownAfter;  // the combo's text after it was left
    };
    for (const MemberCase& m : {MemberCase{"XY99999", 2, "XY99999"}, {"CD00004", 2, "CD00004"},
                                {"GH00007", 5, "GH00007"}, {"ab1", 7, "ab1"}, {"zz5", 0, "ZZ00005 HS  Zed Provisional"},
                                {"", 0, ""}}) {
        SCOPED_TRACE(m.typed);
        combo(3)->setEditText(m.typed);
        leave(combo(3));
        EXPECT_EQ(combo(3)->currentText().toStdString(), m.shownAfter);
        EXPECT_EQ(control<QLabel>("teamMemberSelectErrorLabel")->text().toStdString(),
                  m.kind ? "#" + std::to_string(201380 + m.kind) : "");
    }
    // Chosen from the list, Zoe is a member; stored in the order of the boxes, without gaps.
    combo(3)->setEditText("zz");
    combo(3)->showPopup();
    combo(3)->hidePopup();
    combo(3)->setCurrentIndex(1);
    leave(combo(3));
    EXPECT_EQ(combo(3)->currentText(), "ZZ00006 DS  Zoe Provisional");
    combo(2)->setEditText("");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(column("EF00006", "prsTeamMembers"), "501;504;");
    EXPECT_EQ(combo(2)->currentText(), "ZZ00006 DS  Zoe Provisional");
    EXPECT_FALSE(page->isDataChanged());
    EXPECT_EQ(errors(), "");
}

TEST_F(PersonPageTest, DeletesUndeletesAndRemovesForGood)
{
    db().exec("UPDATE tblpersons SET prsTeamMembers = ''");
    // Mode 1005: several rows, one question.
    LogicPersonEdit* page = person(1005, "ZZ00005");
    ASSERT_NE(page, nullptr);
    form->algListBoxSmal->setSelected(0, true);
    form->algListBoxSmal->setSelected(1, true);
    services.messageBox.answer(ui::IDNO);
    remove();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8285, 8286)});
    EXPECT_EQ(std::stoi(db().scalar("SELECT COUNT(*) FROM tblpersons WHERE prsNatRefNr LIKE 'ZZ%'")), 2);
    services.messageBox.answer(ui::IDYES);
    remove();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8285, 8286)});
    EXPECT_EQ(std::stoi(db().scalar("SELECT COUNT(*) FROM tblpersons WHERE prsNatRefNr LIKE 'ZZ%'")), 0);
    EXPECT_TRUE(page->isNewRecord);

    // Mode 1002: a regular person is marked deleted; mode 1004 shows him, undeletes after a Yes.
    person(1002, "AB00002");
    services.messageBox.answer(ui::IDYES);
    remove();
    EXPECT_EQ(column("AB00002", "prsDeleted"), "1");
    boxes();
    page = person(1004, "AB00002");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(lines().size(), 2);
    type("personLicNoEdit", "changed");
    EXPECT_FALSE(page->isDataChanged());
    services.messageBox.answer(ui::IDYES);
    restore();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8289, 8290)});
    EXPECT_EQ(column("AB00002", "prsDeleted, prsLicenceNr"), "0,");
    EXPECT_EQ(lines().size(), 1);
    // F8 removes the shown deleted person and his season times for good; leaving never asks.
    EXPECT_EQ(shown("personNatRefEdit"), "CD00004");
    db().exec("UPDATE tblseasontimes SET sstPersonID = 505 WHERE sstID = 801");
    services.messageBox.answer(ui::IDYES);
    remove();
    EXPECT_EQ(column("CD00004", "prsID"), "");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblseasontimes WHERE sstPersonID = 505"), "0");
    EXPECT_TRUE(page->isNewRecord);
    form->OnCloseButtonClick(form->algButtonClose);
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8285, 8286)});
    EXPECT_EQ(errors(), "");
}

TEST_F(PersonPageTest, TheSelectionListGoesOnOrStaysWhenEmpty)
{
    db().exec("DELETE FROM tblpersons WHERE prsNatRefNr LIKE 'ZZ%' OR prsDeleted = 1");
    // No provisional persons: straight on to a new one in that mode.
    LogicPersonEdit* page = person(1005);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->mode, 1005);
    EXPECT_TRUE(page->isNewRecord);
    // No deleted persons: the empty list stays.
    form->algMenu->setSelectedNode(form->algMenu->findNode(1004));
    form->OnMenuMouseClick(form->algMenu);
    auto* selection = dynamic_cast<LogicPersonSelection*>(form->currentState.get());
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(form->algListBoxBig->count(), 0);
    EXPECT_EQ(form->algStaticText->text(), "#9001");
    // A choice hands the list over: the selection list no longer holds it.
    form->algMenu->setSelectedNode(form->algMenu->findNode(1002));
    form->OnMenuMouseClick(form->algMenu);
    selection = dynamic_cast<LogicPersonSelection*>(form->currentState.get());
    ASSERT_NE(selection, nullptr);
    form->algListBoxBig->setItemIndex(1);
    int err = 0;
    std::unique_ptr<LogicDefaultInteraction> next(selection->createListState(1, err));
    EXPECT_TRUE(selection->listReleased);
    EXPECT_EQ(selection->listSet, nullptr);
    auto* handedTo = dynamic_cast<LogicPersonEdit*>(next.get());
    ASSERT_NE(handedTo, nullptr);
    EXPECT_NE(handedTo->listSet, nullptr);
    EXPECT_EQ(handedTo->listCount, 4);
}

// What the competitor page does with the person page: takes the handle it is given.
class RecordingParent : public LogicNullState {
public:
    void takeNestlingResult(int kind, const char* data) override { results.push_back(std::to_string(kind) + ":" + data); }
    void suspend() override {}
    void resume() override { ++resumed; }
    std::vector<std::string> results;
    int resumed = 0;
};

TEST_F(PersonPageTest, TheNestlingHandsTheNewPersonToTheCompetitorPage)
{
    auto* parent = new RecordingParent;
    int err = 0;
    form->currentState->deactivate();
    form->currentState.reset(parent);
    parent->activate(err);
    ASSERT_EQ(form->startNestling(new LogicPersonEdit(1008)), 0);
    ASSERT_TRUE(form->nestingActive);
    EXPECT_EQ(visibleButtons(), (std::vector<std::string>{"Save", "Close", "AbortChanges"}));
    typeAll(NEEDED);
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    const std::string handle = column("ZZ00001", "prsID");
    ASSERT_FALSE(handle.empty());
    EXPECT_EQ(parent->results, std::vector<std::string>{"0:" + handle});
    EXPECT_FALSE(form->nestingActive);
    EXPECT_EQ(form->currentState.get(), parent);
    EXPECT_EQ(parent->resumed, 1);
    EXPECT_EQ(errors(), "");
}

} // namespace
