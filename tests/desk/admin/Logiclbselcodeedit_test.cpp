// The selection-code page: its field check and a one-character code.
#include "admin/AdminPageKit.h"

namespace {

class SelectionCodePageTest : public admintest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        db().exec("DELETE FROM tbllbselections");
    }
};

TEST_F(SelectionCodePageTest, FieldChecks)
{
    LogicRecordEdit* page = open(3012);
    ASSERT_NE(page, nullptr);
    expectChecks(page,
                 {
                     {"no code", {{"selCodeDescrEdit", "Selection"}}, box(8260, 8002)},
                     {"one character", {{"selCodeCodeEdit", "a"}}, ""},
                 },
                 "SELECT COUNT(*) FROM tbllbselections");
    EXPECT_EQ(lines(), (QStringList{"A  - "}));
    EXPECT_EQ(errors(), "");
}

} // namespace
