// A report shown through the installation's viewer script on an X screen with a window
// manager, as a user meets it: the season-time report button clicked with the real pointer on
// a desktop whose program for text files runs in a terminal (a text editor such as vi) and
// whose other program for them opens a window and ends with an error code once it shows the
// file. The report shows in that window, the terminal program never starts, and nothing says
// that no viewer could show it.
#include "support/PageTestKit.h"
#include "support/RealInput.h"
#include "support/TestData.h"
#include "desk/ui/Services.h"

#include <cstdlib>
#include <filesystem>

namespace {

using desktest::RealInput;

class ReportViewerTest : public pagetest::PageTest {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(RealInput::available(&why)) << why.toStdString();
        PageTest::SetUp();
        for (const char* table : {"tblpersons", "tblseasontimes"})
            db().exec(std::string("DELETE FROM ") + table);
        tovotest::TestData(db()).add(tovotest::PersonRow(301).number("AB00001").names("Ada", "Skater").initials("A."));
        // The installation's viewer, and the desktop's programs for text files.
        const std::string bin = root->path() + "/bin";
        std::filesystem::create_directories(bin);
        std::filesystem::copy_file(std::string(TOVO_SOURCE_DIR) + "/install/bin/html", bin + "/html",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::create_directories(apps);
        program("termedit", "echo \"$@\" >>" + terminalRan);
        program("notes", "xmessage -title \"Shown: ${1##*/}\" -timeout 60 -file \"$1\" &\nexit 3");
        entry("termedit.desktop", "Exec=" + home + "/termedit %F\nTerminal=true\nMimeType=text/plain;");
        entry("notes.desktop", "Exec=" + home + "/notes %f\nMimeType=text/plain;");
        tovotest::writeFile(desktest::userConfigDir() + "/mimeapps.list",
                            "[Default Applications]\ntext/plain=termedit.desktop\n");
        setenv("XDG_DATA_HOME", (home + "/share").c_str(), 1);
        setenv("XDG_DATA_DIRS", (home + "/none").c_str(), 1);
        // The program's own launcher, not the test's recorder.
        ui::Services::setProcesses(nullptr);
        ASSERT_TRUE(RealInput::activate(form.get()));
    }
    void TearDown() override
    {
        // The report's window, which the test made, goes with it.
        RealInput::xdotool({"search", "--name", "^Shown: ", "windowkill"});
        PageTest::TearDown();
    }
    void program(const std::string& name, const std::string& body)
    {
        tovotest::writeFile(home + "/" + name, "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(home + "/" + name, std::filesystem::perms::owner_all);
    }
    void entry(const std::string& id, const std::string& keys)
    {
        tovotest::writeFile(apps + "/" + id, "[Desktop Entry]\nType=Application\nName=" + id + "\n" + keys + "\n");
    }
    static bool windowNamed(const QString& name) { return RealInput::xdotool({"search", "--name", name}); }

    const std::string home = root->path() + "/desktop";
    const std::string apps = home + "/share/applications";
    const std::string terminalRan = home + "/terminal-ran.txt";
};

TEST_F(ReportViewerTest, TheReportShowsInAWindowAndNotInATerminal)
{
    open(1003);
    auto* report = control<QWidget>("seasontimeOverviewButtonReport");
    ASSERT_TRUE(RealInput::waitFor([&] { return report->isVisible(); }));
    ASSERT_TRUE(RealInput::click(report, report->rect().center()));
    EXPECT_TRUE(RealInput::waitFor([] { return windowNamed("^Shown: times\\.txt$"); }, 20000));
    EXPECT_FALSE(windowNamed("^No viewer$"));
    EXPECT_EQ(tovotest::readFile(root->path() + "/logs/viewer.log"), "");
    EXPECT_EQ(tovotest::readFile(terminalRan), "");
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(errors(), "");
}

} // namespace
