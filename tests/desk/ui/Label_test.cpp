// Labels that lead somewhere: a click (press and release on the label) runs the handler, a
// release elsewhere or on a disabled label does not, and the label looks clickable.
#include "support/DeskTestEnv.h"
#include "desk/ui/Label.h"

#include <QtTest>
#include <gtest/gtest.h>

namespace {

TEST(Label, AClickOnTheLabelRunsItsHandler)
{
    QWidget form;
    auto* label = new ui::Label(&form, "timesCptrNameLabel", "Name:");
    label->resize(80, 20);
    int clicks = 0;
    label->setOnClick([&](QObject* sender) {
        EXPECT_EQ(sender, label);
        ++clicks;
    });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(label->font().underline());
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(label, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(200, 10));   // let go beside it
    label->setEnabled(false);
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);

    label->setOnClick(nullptr);
    EXPECT_FALSE(label->font().underline());
}

} // namespace
