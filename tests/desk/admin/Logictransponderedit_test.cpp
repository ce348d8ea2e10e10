// The transponder page: a new set is usable, a set needs both codes and a name, and the
// lengths of what can be typed.
#include "support/PageTestKit.h"

#include "desk/ui/CheckBox.h"
#include "desk/ui/Edit.h"

namespace {

// Opens the transponder page on a table emptied before each test. It first checks the state of a
// new set, then runs field cases that expect either a box or none. The page's list at the end
// shows which of them was stored.
class TransponderPageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        db().exec("DELETE FROM tbltransponders");
    }
};

TEST_F(TransponderPageTest, NewSetIsUsableAndNeedsItsNameAndBothCodes)
{
    LogicPageBase* page = open(3013);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(control<ui::CheckBox>("setOkCheckbox")->isChecked());
    EXPECT_EQ(control<ui::CheckBox>("setOkCheckbox")->text(), "#203507");
    EXPECT_FALSE(form->algButtonDelete->isEnabled());
    EXPECT_EQ(control<ui::Edit>("transponderSetEdit")->maxLength(), 4);
    EXPECT_EQ(control<ui::Edit>("leftTransponderEdit")->maxLength(), 16);
    // The codes are checked before the name: with all three fields empty the box is 203501, and
    // 203500 comes only once both codes are there.
    expectChecks(page,
                 {
                     {"only the left code", {{"transponderSetEdit", "A1"}, {"leftTransponderEdit", "L1"}},
                      box(203501, 8002)},
                     {"neither name nor codes", {{"setOkCheckbox", nullptr}},
                      box(203501, 8002)},
                     {"both codes without a name", {{"leftTransponderEdit", "L1"}, {"rightTransponderEdit", "R1"}},
                      box(203500, 8002)},
                     {"a set out of order", {{"transponderSetEdit", "A1"}, {"leftTransponderEdit", "L1"},
                                             {"rightTransponderEdit", "R1"}, {"setOkCheckbox", nullptr}}, ""},
                 },
                 "SELECT COUNT(*) FROM tbltransponders");
    // A single row means the three refused cases left nothing behind; its closing "-" belongs to
    // the set saved as out of order.
    EXPECT_EQ(lines(), (QStringList{"A1     L1                R1               -"}));
    EXPECT_EQ(errors(), "");
}

} // namespace
