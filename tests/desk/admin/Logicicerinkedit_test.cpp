// The ice-rink page: its texts, its field checks in order, typed texts in its combo boxes
// (the area, the country and the continent), and the first rink shown after a new one.
#include "support/PageTestKit.h"
#include "support/TestData.h"

#include <QLabel>

namespace {

class IcerinkPageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        for (const char* table : {"tblicerinks", "tblareas", "tblcountries"})
            db().exec(std::string("DELETE FROM ") + table);
        db().exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntCountryNr, cntName1, cntName2) VALUES "
                  "(51, 'NED', 1, 'Nederland', 'Netherlands'), (52, 'NOR', 2, 'Noorwegen', 'Norway')");
        db().exec("INSERT INTO tblareas (areID, areAreaCode, areAreaNr, areAreaName) VALUES "
                  "(31, 'GR', 1, 'Groningen'), (32, 'FR', 2, 'Friesland')");
        using tovotest::RinkRow;
        tovotest::TestData(db()).add(
            {RinkRow(21).code("HV").number(1).name("Thialf").country(51).area(32).continent(0).trackLength(0),
             RinkRow(22).code("AM").number(2).name("Jaap Eden").country(0).area(0).continent(3).trackLength(1)});
    }
    std::string rink(const char* code)
    {
        return db().scalar(std::string("SELECT CONCAT_WS(',', irkIcerinkNum, irkCountryID, irkAreaID, irkContinentID, "
                                       "irkTrackLength) FROM tblicerinks WHERE irkIcerinkCode = '") + code + "'");
    }
};

TEST_F(IcerinkPageTest, ShowsItsTextsAndTheFirstRink)
{
    LogicPageBase* page = open(3001);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(lines(), (QStringList{"AM  Jaap Eden", "HV  Thialf"}));
    EXPECT_EQ(shown("rinkNameEdit"), "Jaap Eden");
    EXPECT_EQ(form->algStaticText->text(), "#201500");
    EXPECT_EQ(form->algTitleBox->text(), "#201510");
    EXPECT_EQ(form->algTabCtrlData->tabText(0), "#201501");
    EXPECT_EQ(control<QLabel>("rinkTrackLengthLabel")->text(), "#201508");
    auto* continent = control<ui::ComboBox>("rinkContinentCombo");
    ASSERT_EQ(continent->count(), 10);
    EXPECT_EQ(continent->itemText(9), "#201520");
    EXPECT_EQ(shown("rinkContinentCombo"), "#201514");
    EXPECT_EQ(control<ui::ComboBox>("rinkTrackLengthCombo")->itemTexts(), (QStringList{"400", "333,33"}));
    EXPECT_EQ(shown("rinkTrackLengthCombo"), "333,33");
    // A rink without country and area shows none and is unchanged: the stored 0 is none.
    EXPECT_EQ(shown("rinkCountryCombo"), "");
    EXPECT_FALSE(page->isDataChanged());
    chooseRow(1);
    EXPECT_EQ(shown("rinkCountryCombo"), "NED  NEDERLAND");   // the combo box writes upper case
    EXPECT_EQ(shown("rinkAreaCombo"), "FR - Friesland");
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(IcerinkPageTest, FieldChecksInTheirOrder)
{
    LogicPageBase* page = open(3001);
    ASSERT_NE(page, nullptr);
    expectChecks(page,
                 {
                     {"no code", {{"rinkNameEdit", "Elfsteden"}}, box(8107, 8002)},
                     {"no name", {{"rinkCodeEdit", "EL"}}, box(8108, 8002)},
                     {"an area of no item", {{"rinkCodeEdit", "EL"}, {"rinkNameEdit", "E"}, {"rinkAreaCombo", "Drenthe"}},
                      box(8145, 8002)},
                     {"a country of no item", {{"rinkCodeEdit", "EL"}, {"rinkNameEdit", "E"}, {"rinkCountryCombo", "XX"}},
                      box(8146, 8002)},
                     {"no track length",
                      {{"rinkCodeEdit", "EL"}, {"rinkNameEdit", "E"}, {"rinkTrackLengthCombo", nullptr}}, box(8110, 8002)},
                     {"a stored code", {{"rinkCodeEdit", "HV"}, {"rinkNameEdit", "E"}}, box(8103, 8104)},
                     {"no area and no country", {{"rinkCodeEdit", "EL"}, {"rinkNameEdit", "Elfsteden"}}, ""},
                 },
                 "SELECT COUNT(*) FROM tblicerinks");
    // Stored with number -1, neither country nor area; the page then shows the first rink.
    EXPECT_EQ(rink("EL"), "-1,0,0,0,0");
    EXPECT_EQ(page->listIndex, 0);
    EXPECT_EQ(shown("rinkCodeEdit"), "AM");
    EXPECT_EQ(errors(), "");
}

TEST_F(IcerinkPageTest, TypedTextsAreReadAsTheItemsTheyName)
{
    LogicPageBase* page = open(3001);
    ASSERT_NE(page, nullptr);
    // A typed item text in other letter case is that item; a continent of no item is the first.
    type("rinkAreaCombo", "gr - groningen");
    type("rinkCountryCombo", "NOR  NOORWEGEN");
    type("rinkContinentCombo", "Mars");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(rink("AM"), "2,52,31,0,1");
    EXPECT_EQ(shown("rinkContinentCombo"), "#201511");
    EXPECT_EQ(shown("rinkAreaCombo"), "GR - Groningen");

    // A text of no item is a change that the check refuses, and Restore brings the rink back.
    type("rinkAreaCombo", "Utrecht");
    EXPECT_TRUE(page->isDataChanged());
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8145, 8002)});
    restore();
    EXPECT_EQ(shown("rinkAreaCombo"), "GR - Groningen");
    EXPECT_FALSE(page->isDataChanged());
    EXPECT_EQ(errors(), "");
}

} // namespace
