// The club page: the next free number, its field checks in order, and a new club found
// again by its list line, so that the next change is stored on its row.
#include "support/PageTestKit.h"
#include "support/TestData.h"

namespace {

// Stores a new club, changes it and runs the field checks against two known clubs, numbers 4 and
// 12. The list stands in number order, so a club saved with the next number comes last. The marked
// row and the page's own index must both point there before a second save is shown to change that
// same row.
class ClubPageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        db().exec("DELETE FROM tblclubs");
        tovotest::TestData(db()).add(
            {tovotest::ClubRow(101).number(4).city("Heerenveen").code("IJS").name("IJsclub Heerenveen"),
             tovotest::ClubRow(102).number(12).city("Assen").code("STAR").name("De Ster")});
    }
};

TEST_F(ClubPageTest, NewClubIsItsListLineAndStaysThereWhenChanged)
{
    LogicPageBase* page = open(3003);
    ASSERT_NE(page, nullptr);
    add();
    // The highest number plus one, 12 + 1; the gap between 4 and 12 stays unused.
    EXPECT_EQ(shown("clubNrEdit"), "13");
    type("clubNameEdit", "Thialf");
    type("clubCodeEdit", "TH");
    type("clubCityEdit", "Heerenveen");
    save();
    EXPECT_EQ(lines(), (QStringList{"   4 IJS     IJsclub Heerenveen", "  12 STAR    De Ster", "  13 TH      Thialf"}));
    EXPECT_EQ(marked(), 2);
    EXPECT_EQ(page->listIndex, 2);
    // Had the page lost the new row, this save could add a fourth club or rename another; the
    // three names read below rule out both.
    type("clubNameEdit", "Thialf 2");
    save();
    EXPECT_EQ(db().rows("SELECT clbClubName FROM tblclubs ORDER BY clbClubNr"),
              (std::vector<std::string>{"IJsclub Heerenveen", "De Ster", "Thialf 2"}));
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(errors(), "");
}

TEST_F(ClubPageTest, FieldChecksInTheirOrder)
{
    LogicPageBase* page = open(3003);
    ASSERT_NE(page, nullptr);
    // Each of the first three cases leaves out one field, so the box can only come from that
    // field. Number 12 belongs to De Ster and is refused, while the code and name of De Ster under
    // another number are stored.
    expectChecks(page,
                 {
                     {"no name", {{"clubCodeEdit", "A"}, {"clubCityEdit", "B"}}, box(8123, 8002)},
                     {"no code", {{"clubNameEdit", "A"}, {"clubCityEdit", "B"}}, box(8124, 8002)},
                     {"no city", {{"clubNameEdit", "A"}, {"clubCodeEdit", "B"}}, box(8125, 8002)},
                     {"a stored number",
                      {{"clubNrEdit", "12"}, {"clubNameEdit", "A"}, {"clubCodeEdit", "B"}, {"clubCityEdit", "C"}},
                      box(8126, 8127)},
                     {"a stored code and name",
                      {{"clubNameEdit", "De Ster"}, {"clubCodeEdit", "STAR"}, {"clubCityEdit", "Assen"}}, ""},
                 },
                 "SELECT COUNT(*) FROM tblclubs");
    EXPECT_EQ(errors(), "");
}

} // namespace
