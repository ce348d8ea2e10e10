// The country page: its list in the user's language, following a change of it, the next
// free number, and its field checks.
#include "support/PageTestKit.h"

#include <QLabel>

namespace {

class CountryPageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        db().exec("DELETE FROM tblcountries");
        db().exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntCountryNr, cntName1, cntName2) VALUES "
                  "(51, 'NED', 1, 'Nederland', 'Netherlands'), (52, 'NOR', 5, 'Noorwegen', 'Norway')");
    }
};

TEST_F(CountryPageTest, LanguageSwitchRewritesTheLinesAndKeepsTheRow)
{
    LogicPageBase* page = open(3004);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(lines(), (QStringList{"NED  Nederland", "NOR  Noorwegen"}));
    chooseRow(1);
    type("countryDescr3Edit", "Norge");
    form->selectLanguage(1);
    EXPECT_EQ(lines(), (QStringList{"NED  Netherlands", "NOR  Norway"}));
    EXPECT_EQ(marked(), 1);
    EXPECT_EQ(page->listIndex, 1);
    // An installed language's name over its field, the text of the others in the new language.
    EXPECT_EQ(control<QLabel>("countryDescr2Label")->text(), "Norsk:");
    EXPECT_EQ(control<QLabel>("countryDescr3Label")->text(), "no#199003");
    EXPECT_EQ(form->algStaticText->text(), "no#201900");
    // The input survives the switch.
    EXPECT_EQ(shown("countryDescr3Edit"), "Norge");
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(CountryPageTest, FieldChecksAndTheNextFreeNumber)
{
    LogicPageBase* page = open(3004);
    ASSERT_NE(page, nullptr);
    add();
    EXPECT_EQ(shown("countryNrEdit"), "6");
    expectChecks(page,
                 {
                     {"no code", {{"countryDescr1Edit", "Belgie"}}, box(8128, 8002)},
                     {"a number that is none", {{"countryCodeEdit", "BEL"}, {"countryNrEdit", "x"}}, box(8129, 8002)},
                     {"a stored number", {{"countryCodeEdit", "BEL"}, {"countryNrEdit", "5"}}, box(8134, 8133)},
                     {"no name at all", {{"countryCodeEdit", "BEL"}}, ""},
                 },
                 "SELECT COUNT(*) FROM tblcountries");
    EXPECT_EQ(errors(), "");
}

} // namespace
