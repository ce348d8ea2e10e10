// The age-category page: the display code taken from the code, its field checks with their
// message and caption the other way round, the gender combo box and its language, and its
// descriptions in their order.
#include "support/PageTestKit.h"

#include "desk/ui/Edit.h"

#include <QApplication>

namespace {

class CategoryPageTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        db().exec("DELETE FROM tbllbcategories");
    }
    // The focus from one control to another, as a Tab or a click would move it.
    void moveFocus(const char* from, const char* to)
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        control<QWidget>(from)->setFocus(Qt::TabFocusReason);
        control<QWidget>(to)->setFocus(Qt::TabFocusReason);
    }
};

TEST_F(CategoryPageTest, LeavingTheCodeFillsAnEmptyDisplayCode)
{
    LogicPageBase* page = open(3006);
    ASSERT_NE(page, nullptr);
    // A new category is male.
    EXPECT_EQ(shown("categoryGenderCombo"), "#200205");
    type("categoryCodeEdit", "HSA");
    moveFocus("categoryCodeEdit", "categoryDescrEdit");
    EXPECT_EQ(shown("categoryDisplayAsEdit"), "HSA");
    type("categoryCodeEdit", "HSB");
    moveFocus("categoryCodeEdit", "categoryDescrEdit");
    EXPECT_EQ(shown("categoryDisplayAsEdit"), "HSA");

    // The gender keeps its item under the texts of another language.
    control<ui::ComboBox>("categoryGenderCombo")->setItemIndex(0);
    form->selectLanguage(1);
    EXPECT_EQ(shown("categoryGenderCombo"), "no#200206");
}

TEST_F(CategoryPageTest, DescriptionOneStandsAboveDescriptionTwoAndTabGoesDown)
{
    LogicPageBase* page = open(3006);
    ASSERT_NE(page, nullptr);
    auto* first = control<QWidget>("cat1DescrEdit");
    auto* second = control<QWidget>("cat2DescrEdit");
    EXPECT_EQ(control<QLabel>("cat1DescrLabel")->text(), "#202112");
    EXPECT_EQ(control<QLabel>("cat2DescrLabel")->text(), "#202111");
    EXPECT_LT(control<QWidget>("categoryDescrEdit")->y(), first->y());
    EXPECT_LT(first->y(), second->y());
    EXPECT_EQ(control<QLabel>("cat1DescrLabel")->y(), first->y() + 3);
    moveFocus("categoryDescrEdit", "categoryDescrEdit");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second);

    // Each edit is its own description.
    add();
    type("categoryCodeEdit", "HSA");
    type("cat1DescrEdit", "H");
    type("cat2DescrEdit", "Heren");
    save();
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(db().scalar("SELECT lbcDescCategory1 FROM tbllbcategories"), "H");
    EXPECT_EQ(db().scalar("SELECT lbcDescCategory2 FROM tbllbcategories"), "Heren");
}

TEST_F(CategoryPageTest, FieldChecksShowInputErrorUnderTheirNumber)
{
    db().exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode, lbcGender, lbcAgeFrom, lbcAgeTill) VALUES "
              "(11, 'HSA', 1, 23, 29)");
    LogicPageBase* page = open(3006);
    ASSERT_NE(page, nullptr);
    expectChecks(page,
                 {
                     {"no code", {{"categoryDescrEdit", "Men"}}, box(8002, 8139)},
                     {"no gender", {{"categoryCodeEdit", "D"}, {"categoryGenderCombo", nullptr}}, box(8002, 8140)},
                     {"a lowest age that is none", {{"categoryCodeEdit", "D"}, {"categoryFromAgeEdit", "1x"}},
                      box(8002, 8141)},
                     {"a highest age that is none", {{"categoryCodeEdit", "D"}, {"categoryToAgeEdit", "x"}},
                      box(8002, 8142)},
                     {"a stored code", {{"categoryCodeEdit", "HSA"}}, box(8144, 8143)},
                     {"lowest above highest", {{"categoryCodeEdit", "D"}, {"categoryFromAgeEdit", "40"},
                                               {"categoryToAgeEdit", "30"}}, ""},
                 },
                 "SELECT COUNT(*) FROM tbllbcategories");
    // The list in age order: code, description, ages.
    EXPECT_EQ(lines(), (QStringList{"HSA                                  23 - 29",
                                    "D                                    40 - 30"}));
    EXPECT_EQ(errors(), "");
}

} // namespace
