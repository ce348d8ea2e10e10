// Page controls with tab sheets attached and detached at run time.
#include "support/DeskTestEnv.h"
#include "desk/ui/Form.h"
#include "desk/ui/PageControl.h"
#include "desk/ui/TabSheet.h"

#include <QTabBar>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

// Sheets are created on the form and belong to no page control until setPageControl() attaches
// them, each one behind the last; a null pointer detaches them again.
TEST(PageControl, SheetsComeAndGoAndStayWithTheirForm)
{
    ui::Form form(nullptr, "ControlAccessor");
    auto* pages = new ui::PageControl(&form, "algTabCtrlData");
    pages->resize(300, 200);
    auto* general = new ui::TabSheet(&form, "configTab", "Timing");
    auto* extra = new ui::TabSheet(&form, "configExtraTab", "Extra");
    auto* ftp = new ui::TabSheet(&form, "configFTPTab", "FTP");
    EXPECT_EQ(general->pageControl(), nullptr);
    EXPECT_EQ(pages->pageCount(), 0);

    int changes = 0;
    // Set before the sheets are attached, so that a change of page caused by attaching would be
    // counted too.
    pages->OnChange = [&](QObject*) { ++changes; };
    general->setPageControl(pages);
    extra->setPageControl(pages);
    ftp->setPageControl(pages);
    EXPECT_EQ(pages->pageCount(), 3);
    EXPECT_EQ(pages->page(2), ftp);
    EXPECT_EQ(ftp->pageIndex(), 2);
    EXPECT_EQ(pages->tabText(1), "Extra");
    // A caption changed while the sheet is attached shows on its tab at once.
    extra->setCaption("More");
    EXPECT_EQ(pages->tabText(1), "More");
    pages->setActivePage(extra);
    EXPECT_EQ(pages->activePage(), extra);
    EXPECT_EQ(changes, 0);  // the program's changes are no user's

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTabBar* bar = pages->tabBar();
    // A real click on the third tab; unlike setActivePage() this is the user's doing and calls
    // OnChange.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(pages->activePage(), ftp);
    EXPECT_EQ(changes, 1);

    // Detaching also takes away the page being shown, and even that must not reach OnChange.
    for (ui::TabSheet* s : {general, extra, ftp})
        s->setPageControl(nullptr);
    EXPECT_EQ(pages->pageCount(), 0);
    EXPECT_EQ(changes, 1);
    // A detached sheet has no index and is hidden, but it is not destroyed.
    EXPECT_EQ(extra->pageIndex(), -1);
    EXPECT_FALSE(extra->isVisible());
    EXPECT_EQ(form.control<ui::TabSheet>("configExtraTab"), extra);  // still found on its form
    // Attached again, the sheet becomes tab 0 and still carries its later caption.
    extra->setPageControl(pages);
    EXPECT_EQ(pages->pageCount(), 1);
    EXPECT_EQ(pages->tabText(0), "More");
}

TEST(PageControl, ChangingMayKeepTheTab)
{
    ui::Form form;
    auto* pages = new ui::PageControl(&form);
    pages->resize(300, 200);
    auto* a = new ui::TabSheet(&form, "a", "A");
    auto* b = new ui::TabSheet(&form, "b", "B");
    a->setPageControl(pages);
    b->setPageControl(pages);
    // Page a is made active explicitly, so that the click on the second tab below really asks for
    // a change.
    pages->setActivePage(a);
    // The handler refuses by clearing allow; the old page then stays and OnChange is not called.
    pages->OnChanging = [](QObject*, bool& allow) { allow = false; };
    int changes = 0;
    pages->OnChange = [&](QObject*) { ++changes; };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
    EXPECT_EQ(pages->activePage(), a);
    EXPECT_EQ(changes, 0);
}

} // namespace
