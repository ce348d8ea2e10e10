// The selection-code page: its field check and a one-character code.
#include "support/PageTestKit.h"

namespace {

// Tries the selection-code page without a code and with one on an emptied table, then reads the
// list.
class SelectionCodePageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        db().exec("DELETE FROM tbllbselections");
    }
};

TEST_F(SelectionCodePageTest, FieldChecks)
{
    LogicPageBase* page = open(3012);
    ASSERT_NE(page, nullptr);
    expectChecks(page,
                 {
                     {"no code", {{"selCodeDescrEdit", "Selection"}}, box(8260, 8002)},
                     {"one character", {{"selCodeCodeEdit", "a"}}, ""},
                 },
                 "SELECT COUNT(*) FROM tbllbselections");
    // The typed letter comes back in upper case, nothing follows the dash without a description,
    // and the refused case left no line.
    EXPECT_EQ(lines(), (QStringList{"A  - "}));
    EXPECT_EQ(errors(), "");
}

} // namespace
