// The splash: painted on the screen when showPainted returns, no border icons of the window
// manager, and its caption (version and build date) in full above the designed client area.
#include "desk/shell/Startupsplash.h"

#include "support/DeskTestEnv.h"

#include <QLabel>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(StartupSplash, ShowsPaintedWithItsWholeCaptionAndNoBorderIcons)
{
    TFormStartupSplash splash;
    EXPECT_EQ(splash.windowTitle(), "TOVO II version 2.41.1   (1-8-2009)");
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    for (Qt::WindowType icon : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                Qt::WindowCloseButtonHint})
        EXPECT_FALSE(splash.windowFlags() & icon) << icon;
    ASSERT_NE(splash.Caption, nullptr);
    EXPECT_EQ(splash.Caption->text(), splash.windowTitle());
    EXPECT_LE(splash.Caption->fontMetrics().horizontalAdvance(splash.Caption->text()) + splash.Caption->indent(),
              splash.Caption->width());
    // The client area as designed: the picture above the line of text.
    EXPECT_EQ(splash.ImageSplash->size(), QSize(300, 193));
    EXPECT_EQ(splash.LabelInfo->text(), "TOVO II is now starting...");
    EXPECT_EQ(splash.LabelInfo->font().pixelSize(), 24);

    splash.showPainted();
    ASSERT_NE(splash.windowHandle(), nullptr);
    EXPECT_TRUE(splash.windowHandle()->isExposed());
}

} // namespace
