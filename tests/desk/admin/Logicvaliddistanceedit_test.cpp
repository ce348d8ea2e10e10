// The valid-distance page: a stored length is not changed by the library, and an empty
// length is refused.
#include "support/PageTestKit.h"

namespace {

// Checks the page behind menu entry 3007 on two stored lengths, 500 and 1000. An empty field is
// stopped with a box, while 700 gets as far as the save, fails there and is logged, leaving the
// rows as they were.
class ValidDistancePageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        db().exec("DELETE FROM tblvaliddistances");
        db().exec("INSERT INTO tblvaliddistances (vdsDistance) VALUES (500), (1000)");
    }
};

TEST_F(ValidDistancePageTest, AStoredLengthStaysAndItsChangeIsReported)
{
    LogicPageBase* page = open(3007);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(lines(), (QStringList{"500", "1000"}));
    type("validDistanceEdit", "");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{box(8111, 8002)});
    type("validDistanceEdit", "700");
    save();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(errors(), "Error {0}, title={valid distance data}, text={saving valid distance data}, phase={0}.\r\n");
    // The refused entry stays in the field although the table keeps its old lengths.
    EXPECT_EQ(shown("validDistanceEdit"), "700");
    EXPECT_EQ(db().rows("SELECT vdsDistance FROM tblvaliddistances ORDER BY 1"),
              (std::vector<std::string>{"500", "1000"}));
    // Within its limits.
    type("validDistanceEdit", "70000");
    EXPECT_TRUE(page->isDataChanged());
    // A typed 70000 is cut to the upper limit, 50000.
    EXPECT_EQ(shown("validDistanceEdit"), "50000");
}

} // namespace
