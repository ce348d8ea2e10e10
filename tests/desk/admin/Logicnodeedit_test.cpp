// The node page: its texts, the registration and generation of a node, Reset, the checks
// that keep every node on a rink of its own with a ZZ range that is a range and meets no
// other node's, a new node registered with the next free number of the season or one typed,
// and the import button's road.
#include "support/PageTestKit.h"
#include "support/TestData.h"

#include "desk/admin/Logicnodeedit.h"
#include "desk/admin/Logicsyncimport.h"

#include "desk/shell/Numedit.h"

namespace {

// Drives the node page against three tables that must agree: the nodes, the registrations that
// give a rink its node numbers per season, and the highest number kept in the configuration. Each
// test starts with a registered node for rink 21, a node without season or number for rink 22, and
// rink 23 with a registration but no node. Tests change the page through its controls and read the
// rows back as joined text. The import is replaced by a counting function, so only the way to it
// is tested.
class NodePageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        for (const char* table : {"tblnodes", "tblicerinks", "tblregisterednodes", "tblpersons"})
            db().exec(std::string("DELETE FROM ") + table);
        // There is one such key per season, for example maxNodeID2026. With them gone, the value
        // read back later must have been written by the page.
        db().exec("DELETE FROM tblconfig WHERE cfgKey LIKE 'maxNodeID%'");
        tovotest::TestData(db()).add({tovotest::RinkRow(21).code("HV").number(1).name("Thialf"),
                                      tovotest::RinkRow(22).code("AM").number(2).name("Jaap Eden"),
                                      tovotest::RinkRow(23).code("GR").number(3).name("Kardinge")});
        // No column list, so the values must follow the table's column order: season, node number,
        // rink, then two texts.
        db().exec("INSERT INTO tblregisterednodes VALUES (2026, 4, 21, 'Rink PC', 'pc@hv'), "
                  "(2026, 5, 21, 'Spare PC', ''), (2026, 6, 23, 'Kardinge PC', 'pc@gr')");
        // The two ranges adjoin, 1000 - 1999 and 2000 - 2999, which lets the range checks below
        // try values right at a border.
        db().exec("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodMaxGeneration, nodZZmin, nodZZmax, "
                  "nodLastImport) VALUES (21, 2026, 4, 120, 1000, 1999, 0), (22, 0, 0, 0, 2000, 2999, 0)");
        // The highest generation of this database: 150.
        tovotest::TestData(db()).add(tovotest::PersonRow(1).syncGeneration(150));
    }
    // Joins all registrations as season:number:rink in a fixed order, for example 2026:4:21, so
    // one comparison also catches a row too many.
    std::string registrations()
    {
        return db().scalar("SELECT GROUP_CONCAT(CONCAT_WS(':', rgnSeason, rgnNodeNr, rgnIcerinkID) ORDER BY rgnSeason, "
                           "rgnNodeNr) FROM tblregisterednodes");
    }
    // Gives season, number, generation, lowest and highest ZZ of the rink's node, for example
    // 2026,4,120,1000,1999.
    std::string node(int rink)
    {
        return db().scalar("SELECT CONCAT_WS(',', nodSeason, nodNr, nodMaxGeneration, nodZZmin, nodZZmax) FROM tblnodes "
                           "WHERE nodIcerinkID = " + std::to_string(rink));
    }
    QString text(const char* name) { return control<QLabel>(name)->text(); }
    // The rink chosen in its list, as the user chooses it.
    void chooseRink(LogicPageBase* page, const char* rink)
    {
        type("nodeIcerinkCombo", rink);
        bool switchState = false;
        // The page is handed the combo box directly, and the number proposed for a new node is
        // expected right after this call.
        page->onCustomButton(control<QWidget>("nodeIcerinkCombo"), switchState);
    }
    void click(const char* button) { control<QPushButton>(button)->click(); }
};

TEST_F(NodePageTest, ShowsTheNodesWithTheirRegistrationAndResetsTheGeneration)
{
    LogicPageBase* page = open(4501);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(lines().size(), 2);
    EXPECT_TRUE(lines()[0].startsWith("AM Jaap Eden"));
    EXPECT_TRUE(lines()[1].endsWith(" 4"));
    EXPECT_EQ(form->algTitleBox->text(), "#202914");
    EXPECT_EQ(form->algStaticText->text(), "#202901");
    EXPECT_EQ(form->algTabCtrlData->tabText(0), "#202900");
    EXPECT_EQ(text("nodeRegistrationLabel"), "#202915");
    EXPECT_EQ(control<QPushButton>("nodeButtonReset")->text(), "#202904");
    // The node's own generation stands before the slash, the highest one of the database, 150,
    // after it.
    EXPECT_EQ(text("nodeGenerationText"), "0 / 150");
    EXPECT_FALSE(control<QWidget>("nodeIcerinkCombo")->isEnabled());

    chooseRow(1);
    EXPECT_EQ(shown("nodeIcerinkCombo"), "HV  Thialf");
    // Only the registrations of rink 21 are offered; number 6 belongs to rink 23 and is missing
    // here.
    EXPECT_EQ(control<ui::ComboBox>("nodeRegistrationCombo")->itemTexts(),
              (QStringList{"4: Rink PC <pc@hv>", "5: Spare PC <>"}));
    EXPECT_EQ(shown("nodeRegistrationCombo"), "4: Rink PC <pc@hv>");
    EXPECT_EQ(shown("nodeNoEdit"), "4");
    EXPECT_EQ(text("SeasonStaticText"), "2026");
    EXPECT_EQ(text("nodeGenerationText"), "120 / 150");
    EXPECT_EQ(shown("nodeZZminEdit"), "1000");
    EXPECT_FALSE(page->isDataChanged());

    // Reset writes at once, without a save or a question: the generation goes from 120 to 0 and
    // the other columns stay.
    click("nodeButtonReset");
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(node(21), "2026,4,0,1000,1999");
    EXPECT_EQ(text("nodeGenerationText"), "0 / 150");

    // Another installation of the rink becomes its node.
    control<ui::ComboBox>("nodeRegistrationCombo")->setItemIndex(1);
    // Item 1 is registration 5, so the node's number goes from 4 to 5 while its range and the
    // reset generation are kept.
    save();
    EXPECT_EQ(node(21), "2026,5,0,1000,1999");
    EXPECT_EQ(page->listIndex, 1);
    EXPECT_EQ(errors(), "");
}

TEST_F(NodePageTest, EveryNodeHasItsRinkAndARangeOfItsOwn)
{
    LogicPageBase* page = open(4501);
    ASSERT_NE(page, nullptr);
    // Each refused case has one fault to find. The range 2999 - 3999 shares only 2999 with rink
    // 22, which shows that both ends belong to a range; 3000 - 3999 is then accepted. Rink 21 is
    // refused with a free range, because it already has a node. The stored node gets 7, as 4, 5
    // and 6 are registered.
    expectChecks(page,
                 {
                     {"no rink", {{"nodeZZminEdit", "5000"}, {"nodeZZmaxEdit", "5999"}}, box(202916, 8002)},
                     {"a rink of no item", {{"nodeIcerinkCombo", "XX  Nowhere"}}, box(8145, 8002)},
                     {"lowest above highest",
                      {{"nodeIcerinkCombo", "GR  Kardinge"}, {"nodeZZminEdit", "6000"}, {"nodeZZmaxEdit", "5999"}},
                      box(202917, 8002)},
                     {"meets another node's range",
                      {{"nodeIcerinkCombo", "GR  Kardinge"}, {"nodeZZminEdit", "2999"}, {"nodeZZmaxEdit", "3999"}},
                      box(202918, 8106)},
                     {"a rink that has a node",
                      {{"nodeIcerinkCombo", "HV  Thialf"}, {"nodeZZminEdit", "5000"}, {"nodeZZmaxEdit", "5999"}},
                      box(8105, 8106)},
                     {"a range of its own",
                      {{"nodeIcerinkCombo", "GR  Kardinge"}, {"nodeZZminEdit", "3000"}, {"nodeZZmaxEdit", "3999"}},
                      ""},
                 },
                 "SELECT COUNT(*) FROM tblnodes");
    // Registered with the next free number of the season.
    EXPECT_EQ(node(23), "2026,7,0,3000,3999");
    // From here on the page holds a stored node, so the saves below change it instead of adding
    // one.
    EXPECT_FALSE(page->isNewRecord);
    EXPECT_EQ(shown("nodeIcerinkCombo"), "GR  Kardinge");

    // Another of its installations, chosen among the rink's registrations, is stored with it.
    EXPECT_EQ(control<ui::ComboBox>("nodeRegistrationCombo")->itemTexts(),
              (QStringList{"6: Kardinge PC <pc@gr>", "7:  <>"}));
    control<ui::ComboBox>("nodeRegistrationCombo")->setItemIndex(0);
    // The range is unchanged and passes, so a node is not compared with its own row.
    save();
    EXPECT_EQ(node(23), "2026,6,0,3000,3999");

    // A stored node's range is held to the same rules.
    type("nodeZZmaxEdit", "1500");
    // The lowest is still 3000, above the 1500 just typed.
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(202917, 8002)});
    // The highest has to go back first: with 1500 left in place, a lowest of 1999 would raise the
    // same message again instead of the overlap.
    type("nodeZZmaxEdit", "3999");
    type("nodeZZminEdit", "1999");
    // 1999 is the last number of rink 21, and the range now also covers all of rink 22. The row
    // read below is still the one stored before both refusals.
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(202918, 8106)});
    EXPECT_EQ(node(23), "2026,6,0,3000,3999");
    EXPECT_EQ(errors(), "");
}

TEST_F(NodePageTest, TheRangesOfTheRinksKeepClearOfTheCentralInstallations)
{
    // The central installation's own node record, as the installation step writes it.
    db().exec("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodZZmin, nodZZmax) VALUES (0, 2026, 1, 92000, 99999)");
    LogicPageBase* page = open(4501);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(lines()[0].startsWith("   CENTRAL (no ice rink)")) << lines()[0].toStdString();
    // The central range starts at 92000, so a highest of 92000 is refused and 91999 is accepted.
    expectChecks(page,
                 {
                     {"meets the central range",
                      {{"nodeIcerinkCombo", "GR  Kardinge"}, {"nodeZZminEdit", "91000"}, {"nodeZZmaxEdit", "92000"}},
                      box(202918, 8106)},
                     {"below it", {{"nodeIcerinkCombo", "GR  Kardinge"}, {"nodeZZminEdit", "91000"}, {"nodeZZmaxEdit", "91999"}},
                      ""},
                 },
                 "SELECT COUNT(*) FROM tblnodes");
    EXPECT_EQ(node(23), "2026,7,0,91000,91999");
    EXPECT_EQ(errors(), "");
}

TEST_F(NodePageTest, ANewNodeIsRegisteredWithTheNextFreeNumberOfTheSeasonOrOneTypedThatIsFree)
{
    // This rink has neither a node nor a registration, so its number cannot come from an earlier
    // one.
    tovotest::TestData(db()).add(tovotest::RinkRow(24).code("DH").number(4).name("De Uithof"));
    // The central installation's own node is number 9: no rink's node gets it.
    db().exec("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodZZmin, nodZZmax) VALUES (0, 2026, 9, 92000, 99999)");
    LogicPageBase* page = open(4501);
    ASSERT_NE(page, nullptr);
    // A look at a new node stores nothing; the number is proposed once the rink is chosen.
    add();
    EXPECT_EQ(shown("nodeNoEdit"), "");
    EXPECT_FALSE(page->isDataChanged());
    chooseRink(page, "GR  Kardinge");
    // The highest registration is 6, but the central node holds 9, so the proposal is 9 + 1: both
    // tables count.
    EXPECT_EQ(shown("nodeNoEdit"), "10");
    EXPECT_EQ(text("SeasonStaticText"), "2026");
    type("nodeZZminEdit", "3000");
    type("nodeZZmaxEdit", "3999");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(node(23), "2026,10,0,3000,3999");
    // Number 10 is added beside the rink's older registration 6, which stays.
    EXPECT_EQ(registrations(), "2026:4:21,2026:5:21,2026:6:23,2026:10:23");
    EXPECT_EQ(db().scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'maxNodeID2026'"), "10");
    // The page shows the node with its registration.
    EXPECT_EQ(shown("nodeRegistrationCombo"), "10:  <>");
    EXPECT_EQ(shown("nodeNoEdit"), "10");
    EXPECT_TRUE(lines()[page->listIndex].endsWith(" 10")) << lines()[page->listIndex].toStdString();

    // A number another node or another rink's registration of the season holds is refused.
    add();
    chooseRink(page, "DH  De Uithof");
    EXPECT_EQ(shown("nodeNoEdit"), "11");
    type("nodeZZminEdit", "4000");
    type("nodeZZmaxEdit", "4999");
    // The three are taken in different ways: 4 by the node and registration of rink 21, 6 only by
    // a registration of rink 23, whose node is now 10, and 9 only by the central node.
    for (const char* taken : {"4", "6", "9"}) {
        SCOPED_TRACE(taken);
        type("nodeNoEdit", taken);
        save();
        EXPECT_EQ(boxes(), std::vector<std::string>{box(202919, 8106)});
        // A refused save leaves the page on the new node, so the next number can be tried with the
        // same rink and range.
        EXPECT_TRUE(page->isNewRecord);
    }
    EXPECT_EQ(registrations(), "2026:4:21,2026:5:21,2026:6:23,2026:10:23");
    // A free number may skip the proposed 11; the configuration then holds 12, the highest number
    // given out.
    type("nodeNoEdit", "12");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(node(24), "2026,12,0,4000,4999");
    EXPECT_EQ(db().scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'maxNodeID2026'"), "12");

    // A stored node without a number gets one typed.
    for (int row = 0; row < lines().size(); ++row)
        if (lines()[row].contains("Jaap Eden"))
            chooseRow(row);
    EXPECT_EQ(shown("nodeNoEdit"), "0");
    EXPECT_FALSE(page->isDataChanged());
    type("nodeNoEdit", "20");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    // The save also fills the season, which was 0, and the line below shows the number registered
    // for rink 22.
    EXPECT_EQ(node(22), "2026,20,0,2000,2999");
    EXPECT_EQ(registrations(), "2026:4:21,2026:5:21,2026:6:23,2026:10:23,2026:12:24,2026:20:22");
    EXPECT_EQ(errors(), "");
}

TEST_F(NodePageTest, ImportTakesTheImportDialogsRoad)
{
    int calls = 0;
    LogicDefaultInteraction* caller = nullptr;
    // Kept so that it can be put back: the function set below refers to local variables of this
    // test.
    const LogicSyncImport before = logicSyncImport();
    logicSyncImport() = [&](LogicDefaultInteraction& page) {
        ++calls;
        caller = &page;
        return false;
    };
    LogicPageBase* page = open(4501);
    ASSERT_NE(page, nullptr);
    click("nodeButtonImportChanges");
    logicSyncImport() = before;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(caller, page);
    // The replacement returned false, and the generation shown is the same as before.
    EXPECT_EQ(text("nodeGenerationText"), "0 / 150");
}

TEST_F(NodePageTest, WithoutTheImportRightTheButtonImportsNothing)
{
    int calls = 0;
    const LogicSyncImport before = logicSyncImport();
    logicSyncImport() = [&](LogicDefaultInteraction&) {
        ++calls;
        return false;
    };
    // The right is taken away before the page opens, and the button is then found disabled.
    accessRights[17] = false;
    LogicPageBase* page = open(4501);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(control<QPushButton>("nodeButtonImportChanges")->isEnabled());
    bool switchState = false;
    // A click on a disabled button does nothing in Qt, so the page's handler is called directly to
    // show that it refuses by itself.
    page->onCustomButton(control<QPushButton>("nodeButtonImportChanges"), switchState);
    accessRights[17] = true;
    logicSyncImport() = before;
    EXPECT_EQ(calls, 0);
}

} // namespace
