// The program's services: replaced and restored, and the real ones that tests can run.
#include "support/DeskTestEnv.h"
#include "desk/ui/EventLoopPause.h"
#include "desk/ui/QtInputBox.h"
#include "desk/ui/Services.h"
#include "desk/ui/SystemProcessLauncher.h"
#include "desk/ui/SystemRandom.h"
#include "desk/ui/Win32.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

TEST(Services, ReplacementsAreUsedAndTheRealOnesComeBack)
{
    ui::MessageBoxService* real = &ui::Services::messageBox();
    {
        // Declared before the override, and therefore destroyed after it: the real service is back
        // in place before the scripted one goes away.
        ui::ScriptedMessageBox scripted;
        ui::ServiceOverride<ui::MessageBoxService, &ui::Services::setMessageBox> use(&scripted);
        scripted.answer(ui::IDNO);
        EXPECT_EQ(ui::messageBox("Close?", "Exit", 0x104), ui::IDNO);
        EXPECT_EQ(scripted.calls().size(), 1u);
    }
    EXPECT_EQ(&ui::Services::messageBox(), real);

    desktest::ScriptedServices services;
    ui::messageBeep(ui::BEEP_ASTERISK);
    EXPECT_EQ(services.beeper.kinds(), std::vector<unsigned>{ui::BEEP_ASTERISK});
    services.random.push(17);
    services.random.push(4);
    // below(10) brings the scripted 17 into range by its remainder, 7, while next() hands out the
    // 4 unchanged.
    EXPECT_EQ(ui::Services::random().below(10), 7);
    EXPECT_EQ(ui::Services::random().next(), 4);
    EXPECT_EQ(ui::Services::random().next(), 0);  // script used up
    // The scripted launcher records the arguments and the wait flag for the checks that follow.
    ui::Services::processes().start({"html", "/root/help/Status.html"}, false);
    ASSERT_EQ(services.processes.calls().size(), 1u);
    EXPECT_EQ(services.processes.calls()[0].argv[1], "/root/help/Status.html");
    EXPECT_FALSE(services.processes.calls()[0].wait);
}

TEST(Services, ProgramsStartWithAnArgumentVector)
{
    ui::SystemProcessLauncher launcher;
    // With true the launcher waits for the program to end, which is what makes its exit code, 3,
    // available.
    platform::ProcessResult r = launcher.start({"sh", "-c", "exit 3"}, true);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    // An argument with shell characters reaches the program as one argument.
    r = launcher.start({"test", "a;b", "=", "a;b"}, true);
    // "test" exits with 0 if both texts are equal. A shell in between would have cut the command
    // at the semicolon.
    EXPECT_EQ(r.exitCode, 0);
    // A program that cannot be found and an empty argument list are both reported through started.
    r = launcher.start({"/no/such/program"}, true);
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(launcher.start({}, false).started);
}

TEST(Services, RandomNumbersStayInRange)
{
    ui::SystemRandom random;
    // next() may return RANDOM_MAX itself, whereas below(10) stops at 9.
    for (int i = 0; i < 1000; ++i) {
        const int v = random.next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, ui::RANDOM_MAX);
        const int b = random.below(10);
        ASSERT_GE(b, 0);
        ASSERT_LT(b, 10);
    }
    // No number lies below 0 and not under 0, so an empty range answers 0.
    EXPECT_EQ(random.below(0), 0);
}

TEST(Services, InputDialogGivesTheTypedTextOrNothing)
{
    ui::QtInputBox box;
    QString value = "old";
    // Queued before inputQuery(), which blocks until its dialog is closed.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* edit = dialog->findChild<QLineEdit*>();
        // The field starts with the preset "old"; selecting it lets the typed text replace it.
        edit->selectAll();
        QTest::keyClicks(edit, "Jansen");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(box.inputQuery("Search", "Text to search for:", value));
    EXPECT_EQ(value, "Jansen");
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    // A cancelled dialog returns false and leaves the caller's value alone, so "Jansen" from the
    // first round remains.
    EXPECT_FALSE(box.inputQuery("Search", "Text to search for:", value));
    EXPECT_EQ(value, "Jansen");

    // The scripted box has to keep the same rules as the real one: typed text replaces the value,
    // cancelling does not touch it.
    ui::ScriptedInputBox scripted;
    scripted.type("abc");
    scripted.cancel();
    QString v = "preset";
    EXPECT_TRUE(scripted.inputQuery("c", "p", v));
    EXPECT_EQ(v, "abc");
    EXPECT_FALSE(scripted.inputQuery("c", "p", v));
    EXPECT_EQ(v, "abc");
    // The preset is recorded as it was on entry, before "abc" overwrote it.
    EXPECT_EQ(scripted.calls()[0].preset, "preset");
}

// The pause of the window thread runs its event loop until the time is up: what waits for
// the loop (a timer, a repaint) comes in meanwhile, where a sleep would hold it back.
TEST(Services, ThePauseKeepsTheEventLoopRunning)
{
    ui::EventLoopPause pause;
    QElapsedTimer clock;
    clock.start();
    // Stays at -1 if the timer never fires, which tells that case apart from firing at 0 ms.
    qint64 timerAt = -1;
    QTimer::singleShot(10, [&] { timerAt = clock.elapsed(); });
    pause.waitMs(80);
    EXPECT_GE(clock.elapsed(), 80);
    EXPECT_GE(timerAt, 0);
    // The timer is due after 10 ms and has to fire inside the 80 ms pause, not after it.
    EXPECT_LT(timerAt, 80);
}

} // namespace
