// The area page: the next free number of a new area, its field checks in order, and its
// country combo box.
#include "support/PageTestKit.h"

namespace {

// Opens the area page, types into its fields and compares what it shows, the boxes it raises and
// the rows it stores. Each test starts with no areas and a single country, so the first number
// proposed is 1 and a typed country can match only id 51. The field checks end with input that is
// stored, and those rows are then read back.
class AreaPageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        db().exec("DELETE FROM tblareas");
        db().exec("DELETE FROM tblcountries");
        db().exec("INSERT INTO tblcountries (cntID, cntCountryCode, cntCountryNr, cntName1) VALUES (51, 'NED', 1, "
                  "'Nederland')");
    }
};

TEST_F(AreaPageTest, NewAreasGetTheNextFreeNumber)
{
    LogicPageBase* page = open(3002);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(shown("areaNrEdit"), "1");
    type("areaCodeEdit", "GR");
    save();
    add();
    // GR was saved with 1, so the next proposal is 1 + 1.
    EXPECT_EQ(shown("areaNrEdit"), "2");
    // A deleted area's number is free again; the highest live one counts.
    db().exec("INSERT INTO tblareas (areID, areDeleted, areAreaCode, areAreaNr) VALUES (90, 0, 'FR', 7), "
              "(91, 1, 'DR', 9)");
    // Add looks at the table again: FR holds 7 and the 9 of DR is deleted, so the number is 7 + 1
    // = 8, neither 10 nor the gap at 2.
    add();
    EXPECT_EQ(shown("areaNrEdit"), "8");
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(AreaPageTest, FieldChecksInTheirOrder)
{
    // Number 1 is taken here so that the case typing 1 meets a stored number.
    db().exec("INSERT INTO tblareas (areID, areAreaCode, areAreaNr, areAreaName) VALUES (31, 'GR', 1, 'Groningen')");
    LogicPageBase* page = open(3002);
    ASSERT_NE(page, nullptr);
    expectChecks(page,
                 {
                     {"no code", {{"areaDescrEdit", "Friesland"}}, box(8117, 8002)},
                     {"a country of no item", {{"areaCodeEdit", "FR"}, {"areaCountryCombo", "Atlantis"}},
                      box(8116, 8002)},
                     {"a number that is none", {{"areaCodeEdit", "FR"}, {"areaNrEdit", "2x"}}, box(8114, 8002)},
                     {"a stored number", {{"areaCodeEdit", "FR"}, {"areaNrEdit", "1"}}, box(8120, 8121)},
                     {"no country", {{"areaCodeEdit", "FR"}}, ""},
                     {"a chosen country", {{"areaCodeEdit", "DR"}, {"areaCountryCombo", "ned  nederland"}}, ""},
                     {"a country's code typed", {{"areaCodeEdit", "OV"}, {"areaCountryCombo", "ned"}}, ""},
                     {"a country's name begun", {{"areaCodeEdit", "UT"}, {"areaCountryCombo", "Neder"}}, ""},
                 },
                 "SELECT COUNT(*) FROM tblareas");
    // The whole item in lower case, the code alone and the start of the name all lead to id 51.
    for (const char* area : {"DR", "OV", "UT"})
        EXPECT_EQ(db().scalar(std::string("SELECT areCountryID FROM tblareas WHERE areAreaCode = '") + area + "'"),
                  "51")
            << area;
    // What was typed is shown as the country it found.
    EXPECT_EQ(shown("areaCountryCombo"), "NED  Nederland");
    EXPECT_EQ(errors(), "");
}

} // namespace
