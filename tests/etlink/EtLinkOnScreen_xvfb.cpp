// The timing-link program as the desktop program starts it, on a real screen of 1400 x 900 with
// a window manager (the test runs under xvfb-run and openbox, with_openbox.sh): started while
// the window that starts it has the focus and the user's last click, it comes to the front and
// lies whole on the screen, in ten starts of ten also when a second click into that window
// followed; closed after it was moved partly off the screen, it comes back whole at the next
// start. The screen is looked at with xdotool, xwininfo and xprop.
#include "MiddleLayer/files/ETTestSupport.h"

#include "platform/Process.h"
#include "support/DeskTestEnv.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int SCREEN_WIDTH = 1400;
constexpr int SCREEN_HEIGHT = 900;

// What a tool printed on its standard output (empty when it failed).
std::string output(const std::vector<std::string>& argv, const std::string& file)
{
    std::remove(file.c_str());
    const platform::ProcessResult r = platform::runProcess(argv, true, "", file);
    return r.started && r.exitCode == 0 ? tovotest::readFile(file) : std::string();
}

// The value behind "label" in a tool's output ("Width: 640").
int valueAfter(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

struct Frame {
    int left = -1, top = -1, right = -1, bottom = -1;   // the outer edges, frame included
};

class EtLinkOnScreenTest : public ettest::ETTest {
protected:
    void SetUp() override
    {
        ETTest::SetUp();
        tovotest::writeFile(root.path() + "/lingo/English.elf", tovotest::readFile(TOVO_BUILT_LINGO_DIR "/English.elf"));
        desk.setWindowTitle("stand-in desktop program");
        desk.setGeometry(60, 40, 1000, 778);
        desk.show();
        desk.activateWindow();
        ASSERT_TRUE(waitFor([this] { return QApplication::activeWindow() == &desk; })) << "the desk window got no focus";
    }

    // Processes events until done answers true or twenty seconds passed.
    bool waitFor(const std::function<bool()>& done)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            QApplication::processEvents();
            if (done())
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    std::string tool(const std::vector<std::string>& argv) { return output(argv, temp.path() + "/tool.out"); }
    std::string etlinkWindow() { return firstLine(tool({"xdotool", "search", "--name", "^TOVO ET link$"})); }
    std::string activeWindow() { return firstLine(tool({"xdotool", "getactivewindow"})); }
    // The window on top of the window manager's stacking order, as a decimal id.
    std::string topWindow()
    {
        const std::string list = tool({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
        const size_t last = list.rfind("0x");
        return last == std::string::npos ? "" : std::to_string(std::stoul(list.substr(last), nullptr, 16));
    }
    static std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
    Frame frameOf(const std::string& window)
    {
        const std::string info = tool({"xwininfo", "-id", window});
        // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
        const std::string widths = tool({"xprop", "-id", window, "_NET_FRAME_EXTENTS"});
        std::istringstream extents(widths.substr(widths.find('=') + 1));
        int l = 0, r = 0, t = 0, b = 0;
        char comma;
        extents >> l >> comma >> r >> comma >> t >> comma >> b;
        const int x = valueAfter(info, "Absolute upper-left X:"), y = valueAfter(info, "Absolute upper-left Y:");
        return Frame{x - l, y - t, x + valueAfter(info, "Width:") + r, y + valueAfter(info, "Height:") + b};
    }

    // The user clicks into the desk window, which then starts the program without waiting for it,
    // as its menu entry does.
    std::string startFromTheDesk()
    {
        tool({"xdotool", "mousemove", "300", "300", "click", "1"});
        QApplication::processEvents();
        EXPECT_TRUE(platform::runProcess({ETLINK_PROGRAM, competition}, false).started);

        std::string window;
        EXPECT_TRUE(waitFor([&] { return !(window = etlinkWindow()).empty(); })) << "no window of the program";
        return window;
    }
    void closeIt(const std::string& window)
    {
        tool({"xdotool", "windowactivate", "--sync", window, "key", "--clearmodifiers", "alt+F4"});
        EXPECT_TRUE(waitFor([this] { return etlinkWindow().empty(); })) << "the program did not close";
    }
    static void expectWhole(const Frame& f)
    {
        EXPECT_GE(f.left, 0);
        EXPECT_GE(f.top, 0);
        EXPECT_LE(f.right, SCREEN_WIDTH);
        EXPECT_LE(f.bottom, SCREEN_HEIGHT);
    }

    tovotest::TempDir temp;
    QWidget desk;
};

TEST_F(EtLinkOnScreenTest, InFrontAndActiveEveryTimeAlsoAfterASecondClickIntoTheDesk)
{
    // The second click of a double click lands in the desk window after the program's window
    // came up, while the program still logs in: the desk takes the front, and the program
    // takes it back once it is ready.
    for (int start = 1; start <= 10; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        desk.activateWindow();
        ASSERT_TRUE(waitFor([this] { return QApplication::activeWindow() == &desk; }));
        const std::string window = startFromTheDesk();
        ASSERT_FALSE(window.empty());
        tool({"xdotool", "mousemove", "320", "300", "click", "1"});
        EXPECT_TRUE(waitFor([&] { return activeWindow() == window && topWindow() == window; }))
            << "active: " << activeWindow() << ", on top: " << topWindow() << ", the program's: " << window;
        // And it holds the front once its asks are over.
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
             std::chrono::steady_clock::now() < until;) {
            QApplication::processEvents();
            QThread::msleep(50);
        }
        EXPECT_EQ(activeWindow(), window);
        EXPECT_EQ(topWindow(), window);
        closeIt(window);
    }
}

TEST_F(EtLinkOnScreenTest, StartedFromTheDeskItIsInFrontAndWholeOnTheScreen)
{
    const std::string first = startFromTheDesk();
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(waitFor([&] { return activeWindow() == first; })) << "active: " << activeWindow();
    expectWhole(frameOf(first));

    // Moved so that its lower part lies below the screen, then closed: the next start shows it
    // whole, in front again.
    tool({"xdotool", "windowmove", "--sync", first, "700", "495"});
    EXPECT_GT(frameOf(first).bottom, SCREEN_HEIGHT);
    closeIt(first);
    desk.activateWindow();
    const std::string second = startFromTheDesk();
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(waitFor([&] { return activeWindow() == second; })) << "active: " << activeWindow();
    const Frame f = frameOf(second);
    expectWhole(f);
    // Where it was left, and only as far up as the screen needs (give or take the frame, whose
    // height the program does not know before it shows).
    EXPECT_EQ(f.left, 700);
    EXPECT_GT(f.bottom, SCREEN_HEIGHT - 20);
    closeIt(second);
}

} // namespace
