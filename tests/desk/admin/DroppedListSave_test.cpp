// A page's Save clicked while a drop-down list of the page is open: the click closes the
// list and saves, as the user meant (the list used to take the click for itself).
#include "support/PageTestKit.h"

#include <QAbstractItemView>

namespace {

class DroppedListSaveTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        db().exec("DELETE FROM tbllbcategories");
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

TEST_F(DroppedListSaveTest, SaveClickedWithTheGenderListOpenStoresTheCategory)
{
    LogicPageBase* page = open(3006);
    ASSERT_NE(page, nullptr);
    type("categoryCodeEdit", "DSA");
    auto* gender = control<ui::ComboBox>("categoryGenderCombo");
    gender->setFocus(Qt::TabFocusReason);
    gender->setItemIndex(0);
    gender->showPopup();
    QWidget* list = gender->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    // Below the box, where it covers nothing of the box.
    EXPECT_GE(list->geometry().top(), gender->mapToGlobal(QPoint(0, gender->height() - 1)).y());

    // The click as the platform delivers it: to the window, where the open list takes it first.
    ui::Button* save = form->algButtonSave;
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, save->mapTo(form.get(), save->rect().center()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return db().scalar("SELECT COUNT(*) FROM tbllbcategories") == "1"; }, 2000));
    EXPECT_FALSE(gender->droppedDown());
    EXPECT_EQ(db().scalar("SELECT lbcCategoryCode FROM tbllbcategories"), "DSA");
    EXPECT_EQ(db().scalar("SELECT lbcGender FROM tbllbcategories"), "0");
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(errors(), "");
}

} // namespace
