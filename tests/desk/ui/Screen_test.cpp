// The busy pointer and the form painted at once; the form's colour for a warning flash.
#include "support/DeskTestEnv.h"
#include "desk/ui/BusyCursor.h"
#include "desk/ui/Form.h"
#include "desk/ui/Screen.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// A null override cursor means that Qt shows each widget's own pointer. Every way of setting the
// busy pointer has to end there again.
TEST(Screen, BusyPointerForOnePieceOfWorkAndBack)
{
    EXPECT_EQ(ui::Screen::cursor(), ui::Cursor::Default);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        ui::BusyCursor busy;
        EXPECT_EQ(ui::Screen::cursor(), ui::Cursor::AppStart);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        {
            ui::BusyCursor nested;
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        }
        // The end of the inner scope must bring back the pointer it found, which is still the busy
        // one, and not the default.
        EXPECT_EQ(ui::Screen::cursor(), ui::Cursor::AppStart);
    }
    EXPECT_EQ(ui::Screen::cursor(), ui::Cursor::Default);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ui::Screen::setCursor(ui::Cursor::HourGlass);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // setCursor() has no scope to undo it, so the pointer is put back by hand; otherwise it would
    // stay for the tests that follow.
    ui::Screen::setCursor(ui::Cursor::Default);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Counts its paint events, which shows whether a repaint has really taken place.
class CountingLabel : public QLabel {
public:
    using QLabel::QLabel;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        ++paints;
        QLabel::paintEvent(e);
    }
};

TEST(Screen, RepaintHappensBeforeTheCallReturns)
{
    ui::Form form(nullptr, "ControlAccessor");
    auto* status = new CountingLabel("idle", &form);
    status->setObjectName("algStaticText");
    form.resize(300, 100);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Paint events left over from showing the form are handled first, so they cannot be mistaken
    // for the repaint under test.
    QCoreApplication::processEvents();
    const int before = status->paints;
    // setText() merely schedules a repaint, which would normally wait for the event loop.
    status->setText("Please wait ...");
    form.repaintNow();  // no event loop in between, as during a long switch
    // One repaint may arrive as several paint events, so any increase will do.
    EXPECT_GT(status->paints, before);

    const QColor normal = form.color();
    form.setColor(Qt::red);
    EXPECT_EQ(form.color(), QColor(Qt::red));
    form.setColor(normal);
    EXPECT_EQ(form.color(), normal);
    EXPECT_EQ(form.control<QLabel>("algStaticText"), status);
}

} // namespace
