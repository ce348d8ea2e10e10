// The installation's viewer script (bin/html), which the programs start without waiting for it:
// it shows the file with the first program of the desktop's that opens a window (the default
// program for the file's kind, the desktop's other programs for it, the web browser), never
// with one that runs in a terminal; it is done once that program has started, whatever the
// program ends with. When no program can show the file (none that opens a window, no screen)
// the script tells the user itself, in a message window whose lines fit a screen, and notes it
// in logs/viewer.log with control characters escaped. The script runs as installed, on a search path of the test's own
// that holds only the tools it may use and stand-ins for the desktop's programs, with program
// entries of the test's own.
#include "platform/Process.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using tovotest::readFile;

namespace {

class ViewerScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string script = root.path() + "/bin/html";
        tovotest::writeFile(script, readFile(TOVO_SOURCE_DIR "/install/bin/html"));
        ::chmod(script.c_str(), 0755);
        for (const std::string& dir : {root.path() + "/logs", tools, root.path() + "/share", apps, root.path() + "/reports"})
            ::mkdir(dir.c_str(), 0700);
        for (const char* tool : {"awk", "dirname", "date", "tr", "fold"})
            ::symlink((std::string("/usr/bin/") + tool).c_str(), (tools + "/" + tool).c_str());
        // The message window: what it was asked to show.
        stub("xmessage", "printf '%s\\n' \"$@\" >>" + told);
    }
    // A stand-in program on the search path.
    void stub(const std::string& name, const std::string& body)
    {
        const std::string path = tools + "/" + name;
        tovotest::writeFile(path, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
    }
    // A program that notes its name and arguments (one a line) in started.txt, then ends with code.
    void viewer(const std::string& name, int code = 0)
    {
        stub(name, "{ printf '%s\\n' " + name + "; printf '%s\\n' \"$@\"; } >>" + started + "\nexit " +
                       std::to_string(code));
    }
    // A program entry of the desktop's.
    void entry(const std::string& id, const std::string& keys)
    {
        tovotest::writeFile(apps + "/" + id, "[Desktop Entry]\nType=Application\nName=" + id + "\n" + keys + "\n");
    }
    // The desktop's default program for every kind of file.
    void byDefault(const std::string& id) { stub("xdg-mime", "echo " + id); }

    // Runs the script on file (with a screen unless told); err gets its standard output and error.
    int view(const std::string& file, std::string& err, bool screen = true)
    {
        const std::string out = root.path() + "/html.out";
        std::remove(out.c_str());
        std::vector<std::string> argv = {"/usr/bin/env", "-i", "PATH=" + tools, "HOME=" + root.path(),
                                         "XDG_DATA_HOME=" + root.path() + "/share", "XDG_DATA_DIRS=" + root.path() + "/none"};
        if (screen)
            argv.push_back("DISPLAY=:73");
        argv.insert(argv.end(), {"/bin/sh", root.path() + "/bin/html"});
        if (!file.empty())
            argv.push_back(file);
        const platform::ProcessResult r = platform::runProcess(argv, true, "", out);
        EXPECT_TRUE(r.started);
        err = readFile(out);
        return r.exitCode;
    }
    // What the started programs noted, once as many lines are there as expected (the script
    // does not wait for them: bounded, the lines there by then).
    std::string startedLines(size_t lines)
    {
        for (int waited = 0; waited < 5000; waited += 10) {
            const std::string text = readFile(started);
            if (size_t(std::count(text.begin(), text.end(), '\n')) >= lines)
                return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return readFile(started);
    }

    tovotest::TempRoot root;
    const std::string tools = root.path() + "/tools";
    const std::string apps = root.path() + "/share/applications";
    const std::string told = root.path() + "/told.txt";
    const std::string started = root.path() + "/started.txt";
    const std::string log = root.path() + "/logs/viewer.log";
    // A report whose name holds a blank and a tab, as a user may have typed them.
    const std::string report = root.path() + "/reports/Uitslag\tdames 500.txt";
};

} // namespace

TEST_F(ViewerScriptTest, TheFileIsShownByAProgramThatOpensAWindow)
{
    // The desktop's editor for text runs in a terminal; two programs for text open windows.
    viewer("termedit");
    viewer("notes", 3);   // ends with an error once it has shown the file
    viewer("pager");
    entry("termedit.desktop", "Exec=termedit %F\nTerminal=true\nMimeType=text/plain;");
    entry("a-notes.desktop", "Exec=notes --title \"Report \\\\\"today\\\\\"\" --file=%f\nMimeType=text/plain;");
    entry("b-pager.desktop", "Exec=pager %U\nMimeType=text/plain;text/html;");
    byDefault("termedit.desktop");
    struct Case {
        const char* what;
        std::string file;
        std::function<void()> setUp;
        std::string shown;   // the lines the started program noted
    } cases[] = {
        {"the default runs in a terminal: the first other program for text, its words as its entry has them",
         report, [] {}, "notes\n--title\nReport \"today\"\n--file=" + report + "\n"},
        {"a default that opens a window", report, [&] { byDefault("b-pager.desktop"); }, "pager\n" + report + "\n"},
        {"a page: the program for pages", root.path() + "/help/etlink.html", [&] { byDefault("termedit.desktop"); },
         "pager\n" + root.path() + "/help/etlink.html\n"},
        {"an entry whose program is not there is passed over", report,
         [&] { entry("a-notes.desktop", "Exec=gone %f\nMimeType=text/plain;"); }, "pager\n" + report + "\n"},
        {"no program of the desktop's: the web browser", report,
         [&] {
             std::remove((apps + "/b-pager.desktop").c_str());
             viewer("x-www-browser");
         },
         "x-www-browser\n" + report + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        std::remove(started.c_str());
        std::string err;
        EXPECT_EQ(view(c.file, err), 0) << err;
        EXPECT_EQ(startedLines(size_t(std::count(c.shown.begin(), c.shown.end(), '\n'))), c.shown);
        EXPECT_EQ(readFile(told), "");
        EXPECT_EQ(readFile(log), "");
    }
}

TEST_F(ViewerScriptTest, SaysSoWhenNoProgramCanShowTheFile)
{
    viewer("termedit");
    entry("termedit.desktop", "Exec=termedit %F\nTerminal=true\nMimeType=text/plain;");
    struct Case {
        const char* what;
        bool screen;
        const char* defaultId;   // the desktop's default program, null: none named
        const char* said;        // in the window, on standard error and in the log
    } cases[] = {
        {"only a program that runs in a terminal", true, "termedit.desktop",
         "no program on this PC that opens a window is set up to show such files (text/plain); the desktop's "
         "program for them (termedit.desktop) runs in a terminal."},
        {"no program named at all", true, nullptr,
         "no program on this PC that opens a window is set up to show such files (text/plain)."},
        {"no screen", false, "termedit.desktop", "this session has no screen for a window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((tools + "/xdg-mime").c_str());
        if (c.defaultId)
            byDefault(c.defaultId);
        std::remove(told.c_str());
        std::remove(log.c_str());
        std::string err;
        EXPECT_EQ(view(report, err, c.screen), 1) << err;
        // The window's lines are folded to fit a screen; joined again they are the whole text.
        const std::string window = readFile(told);
        size_t widest = 0;
        for (size_t at = 0, end; at < window.size(); at = end + 1) {
            end = window.find('\n', at);
            if (end == std::string::npos) end = window.size();
            widest = std::max(widest, end - at);
        }
        EXPECT_LE(widest, 60u) << window;
        std::string joined = window;
        joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
        EXPECT_NE(joined.find(report), std::string::npos) << window;
        EXPECT_NE(joined.find(c.said), std::string::npos) << window;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        // One line in the log, the tab escaped.
        const std::string line = readFile(log);
        EXPECT_NE(line.find("Uitslag?dames 500.txt"), std::string::npos) << line;
        EXPECT_NE(line.find(c.said), std::string::npos) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos);
        EXPECT_EQ(line.find('\n'), line.size() - 1);
        struct stat st;
        ASSERT_EQ(::stat(log.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // The terminal program never ran.
    EXPECT_EQ(readFile(started), "");
    std::string err;
    EXPECT_EQ(view("", err), 2);
}
