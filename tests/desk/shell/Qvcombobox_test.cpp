// The combo box with its own drop-down width that ignores the wheel while closed.
#include "desk/shell/Qvcombobox.h"
#include "support/DeskTestEnv.h"

#include <QAbstractItemView>
#include <QWheelEvent>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// Positive steps turn the wheel towards the user, which moves down a list: Qt counts 120 for one
// notch and takes negative values as downwards, so 1 becomes -120. The event is sent, not posted,
// so its effect can be checked as soon as the call returns.
void turnWheel(QWidget* w, int steps)
{
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, -120 * steps), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

class QVComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(400, 300);
        combo = new TQVComboBox(&form, "personCategoryComboBox");
        combo->setGeometry(10, 10, 120, 26);
        for (const char* c : {"Junior A", "Junior B", "Senior", "Masters"})
            combo->addItem(c);
        // A row with neighbours on both sides, so that a notch in either direction would have
        // somewhere to go.
        combo->setItemIndex(1);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    QWidget form;
    TQVComboBox* combo = nullptr;
};

TEST_F(QVComboTest, WheelWhileClosedChangesNothing)
{
    int changes = 0;
    // The index alone would prove nothing here: a combo that took the wheel would go from 1 to 2
    // and back to 1. The counter would show those two changes.
    combo->OnChange = [&](QObject*) { ++changes; };
    turnWheel(combo, 1);
    turnWheel(combo, -1);
    EXPECT_EQ(combo->itemIndex(), 1);
    EXPECT_EQ(changes, 0);
}

// The counterpart of the test before: the same turn moves a plain combo from 0 to 1, which shows
// that turnWheel does reach a closed box.
TEST_F(QVComboTest, PlainComboStillTakesTheWheel)
{
    ui::ComboBox plain(&form);
    plain.addItem("a");
    plain.addItem("b");
    plain.setItemIndex(0);
    plain.show();
    turnWheel(&plain, 1);
    EXPECT_EQ(plain.itemIndex(), 1);
}

TEST_F(QVComboTest, DropDownWidthOfItsOwn)
{
    EXPECT_EQ(combo->GetDroppedWidth(), 120);  // 0: as wide as the box
    combo->SetDroppedWidth(300);
    EXPECT_EQ(combo->GetDroppedWidth(), 300);
    combo->showPopup();
    ASSERT_TRUE(combo->droppedDown());
    // Measures the popup's own window, where the checks before it only read back the setting.
    EXPECT_EQ(combo->view()->window()->width(), 300);
    combo->hidePopup();

    // A list made anew (another style) keeps it.
    combo->setComboStyle(ui::ComboStyle::DropDown);
    combo->showPopup();
    EXPECT_EQ(combo->view()->window()->width(), 300);
    combo->hidePopup();

    combo->SetDroppedWidth(50);  // narrower than the box: the box's width
    EXPECT_EQ(combo->GetDroppedWidth(), 120);
}

TEST_F(QVComboTest, ListIsRefilledBeforeItDropsDown)
{
    int fills = 0;
    // Runs within showPopup, before the list appears. The number of the fill goes into each text,
    // so a list left from the first opening would be found at the second.
    combo->OnDropDown = [&](QObject*) {
        ++fills;
        combo->clear();
        for (int i = 0; i < 3; ++i)
            combo->addItem(QString("fill %1 item %2").arg(fills).arg(i), i);
    };
    combo->showPopup();
    EXPECT_EQ(fills, 1);
    // Three rows and not seven: the four items from SetUp are gone.
    EXPECT_EQ(combo->view()->model()->rowCount(), 3);
    EXPECT_EQ(combo->view()->model()->index(0, 0).data().toString(), "fill 1 item 0");
    combo->hidePopup();
    combo->showPopup();
    EXPECT_EQ(combo->view()->model()->index(2, 0).data().toString(), "fill 2 item 2");
    EXPECT_EQ(combo->itemObject(2), 2);
    combo->hidePopup();
}

} // namespace
