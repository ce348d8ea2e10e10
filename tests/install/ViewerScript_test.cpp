// The installation's viewer script (bin/html), which the programs start without waiting for it:
// when no viewer can show the file (xdg-open missing, or xdg-open failing) the script tells the
// user itself, in a message window, and notes it in logs/viewer.log with control characters
// escaped; a viewer that shows the file is left alone. The script runs as installed, on a
// search path of the test's own that holds only the tools it may use and stand-ins for the
// message window and xdg-open.
#include "platform/Process.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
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
        ::mkdir((root.path() + "/logs").c_str(), 0700);
        ::mkdir(tools.c_str(), 0755);
        for (const char* tool : {"dirname", "date", "tr"})
            ::symlink((std::string("/usr/bin/") + tool).c_str(), (tools + "/" + tool).c_str());
        // The message window: what it was asked to show.
        stub("xmessage", "printf '%s\\n' \"$@\" >>" + shown);
    }
    // A stand-in program on the search path.
    void stub(const std::string& name, const std::string& body)
    {
        const std::string path = tools + "/" + name;
        tovotest::writeFile(path, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
    }
    // Runs the script on file; err gets its standard output and error.
    int view(const std::string& file, std::string& err)
    {
        const std::string out = root.path() + "/html.out";
        std::remove(out.c_str());
        std::vector<std::string> argv = {"/usr/bin/env", "PATH=" + tools, "/bin/sh", root.path() + "/bin/html"};
        if (!file.empty()) argv.push_back(file);
        const platform::ProcessResult r = platform::runProcess(argv, true, "", out);
        EXPECT_TRUE(r.started);
        err = readFile(out);
        return r.exitCode;
    }

    tovotest::TempRoot root;
    const std::string tools = root.path() + "/tools";
    const std::string shown = root.path() + "/shown.txt";
    const std::string log = root.path() + "/logs/viewer.log";
};

} // namespace

TEST_F(ViewerScriptTest, SaysSoWhenNoViewerCanShowTheFile)
{
    // A report whose name holds a tab, as a user may have typed it.
    const std::string report = root.path() + "/reports/Uitslag\tdames.txt";
    struct Case {
        const char* what;
        const char* xdgOpen;   // the stand-in's body, null: none on the path
        int exitCode;
        const char* said;      // in the window, on standard error and in the log; null: nothing
    } cases[] = {
        {"no xdg-open", nullptr, 127, "xdg-open is not installed (Debian package xdg-utils)."},
        {"xdg-open finds no program", "exit 3", 3, "(xdg-open ended with code 3): no program on this PC is set up"},
        {"a viewer shows the file", "exit 0", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((tools + "/xdg-open").c_str());
        if (c.xdgOpen) stub("xdg-open", c.xdgOpen);
        std::remove(shown.c_str());
        std::remove(log.c_str());
        std::string err;
        EXPECT_EQ(view(report, err), c.exitCode) << err;
        if (!c.said) {
            EXPECT_EQ(readFile(shown), "");
            EXPECT_EQ(readFile(log), "");
            continue;
        }
        EXPECT_NE(readFile(shown).find(report), std::string::npos) << readFile(shown);
        EXPECT_NE(readFile(shown).find(c.said), std::string::npos) << readFile(shown);
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        // One line in the log, the tab escaped.
        const std::string line = readFile(log);
        EXPECT_NE(line.find("Uitslag?dames.txt"), std::string::npos) << line;
        EXPECT_NE(line.find(c.said), std::string::npos) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos);
        EXPECT_EQ(line.find('\n'), line.size() - 1);
        struct stat st;
        ASSERT_EQ(::stat(log.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    std::string err;
    EXPECT_EQ(view("", err), 2);
}
