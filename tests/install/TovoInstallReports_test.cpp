// The starter reports of the installation step: a report folder without a catalogue gets the
// starter catalogue with the installation's own paths and the templates it names; a catalogue
// or a template in place is never touched, on a new installation as on one in place; a root
// whose paths do not fit into a catalogue gets none, and the installation is still made. The
// step runs as the program it is (the one of the build, with the starter set beside it), on a
// database of the test server.
#include "platform/Process.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

using tovotest::readFile;

namespace {

const std::string STARTER = std::string(TOVO_SOURCE_DIR) + "/install/";

// The program beside the test programs' folder: <build>/src/install/TovoInstall.
std::string installProgram()
{
    char self[PATH_MAX] = {};
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string();
    return dir.substr(0, dir.rfind('/')) + "/../src/install/TovoInstall";
}

class TovoInstallReportsTest : public ::testing::Test {
protected:
    // Runs the step on the root (TovoCore.ini there naming the test's database); out gets what
    // it printed.
    int install(const std::string& rootPath, std::string& out)
    {
        std::filesystem::create_directories(rootPath + "/bin");
        tovotest::writeFile(rootPath + "/bin/TovoCore.ini", db.iniText());
        const std::string file = root.path() + "/install.out";
        ::unlink(file.c_str());
        platform::ProcessResult r = platform::runProcess({installProgram(), "--root", rootPath}, true, "", file);
        EXPECT_TRUE(r.started);
        out = readFile(file);
        return r.exitCode;
    }
    std::string file(const std::string& relative) const { return readFile(root.path() + "/" + relative); }
    bool has(const std::string& relative) const { return tovotest::exists(root.path() + "/" + relative); }

    tovotest::TempRoot root;
    tovotest::TestDatabase db{"installreports"};
};

} // namespace

TEST_F(TovoInstallReportsTest, ANewInstallationGetsTheStarterReportsWithItsOwnPathsOnce)
{
    std::string out;
    ASSERT_EQ(install(root.path(), out), 0) << out;
    const std::string r = root.path();
    EXPECT_EQ(file("templates/dir.xls"),
              "Competition reports\t\t*\t\r\n"
              "Start list\t" + r + "/templates/startlist.txt\t" + r + "/reports/startlist.txt\t" + r + "/bin/html\r\n"
              "Results per distance\t" + r + "/templates/results.txt\t" + r + "/reports/results.txt\t" + r +
              "/bin/html\r\n"
              "Classification\t" + r + "/templates/classification.txt\t" + r + "/reports/classification.txt\t" + r +
              "/bin/html\r\n");
    EXPECT_EQ(file("templates2/dir.xls"),
              "Person reports\t\t*\t\r\n"
              "Person list\t" + r + "/templates2/persons.txt\t" + r + "/reports/*persons.txt\t" + r + "/bin/html\r\n"
              "Season best times\t" + r + "/templates2/seasonbest.txt\t" + r + "/reports/*seasonbest.txt\t" + r +
              "/bin/html\r\n");
    for (const char* t : {"templates/startlist.txt", "templates/results.txt", "templates/classification.txt",
                          "templates2/persons.txt", "templates2/seasonbest.txt"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(file(t), readFile(STARTER + t));
    }
    // Nothing but the starter set: no staging file is left.
    size_t files = 0;
    for (const char* folder : {"templates", "templates2"})
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(r + "/" + folder))
            ++files;
    EXPECT_EQ(files, 7u);
    EXPECT_NE(out.find(r + "/templates/dir.xls written"), std::string::npos) << out;

    // The user changes a template and removes another: the next run finds the catalogues in
    // place and writes nothing.
    tovotest::writeFile(r + "/templates/startlist.txt", "our own start list\n");
    std::filesystem::remove(r + "/templates/results.txt");
    const std::string catalogue = file("templates/dir.xls");
    ASSERT_EQ(install(r, out), 0) << out;
    EXPECT_NE(out.find(r + "/templates/dir.xls in place"), std::string::npos) << out;
    EXPECT_NE(out.find(r + "/templates2/dir.xls in place"), std::string::npos) << out;
    EXPECT_EQ(file("templates/startlist.txt"), "our own start list\n");
    EXPECT_FALSE(has("templates/results.txt"));
    EXPECT_EQ(file("templates/dir.xls"), catalogue);
}

TEST_F(TovoInstallReportsTest, AnInstallationInPlaceKeepsItsCataloguesAndTemplates)
{
    // Made before there were starter reports, then given the federation's own catalogue for
    // competitions and its own person list.
    std::string out;
    ASSERT_EQ(install(root.path(), out), 0) << out;
    for (const char* folder : {"templates", "templates2"})
        std::filesystem::remove_all(root.path() + "/" + folder + "/");
    std::filesystem::create_directories(root.path() + "/templates");
    std::filesystem::create_directories(root.path() + "/templates2");
    const std::string own = "Ours\tx\t*\tx\r\nResults\tC:\\Kavlom\\templates\\ours.tpl\tC:\\out.txt\tview\r\n";
    tovotest::writeFile(root.path() + "/templates/dir.xls", own);
    tovotest::writeFile(root.path() + "/templates2/persons.txt", "the federation's person list\n");

    ASSERT_EQ(install(root.path(), out), 0) << out;
    EXPECT_EQ(file("templates/dir.xls"), own);
    EXPECT_FALSE(has("templates/startlist.txt"));
    EXPECT_EQ(file("templates2/persons.txt"), "the federation's person list\n");
    EXPECT_EQ(file("templates2/seasonbest.txt"), readFile(STARTER + "templates2/seasonbest.txt"));
    EXPECT_NE(file("templates2/dir.xls").find("Person list\t" + root.path() + "/templates2/persons.txt\t"),
              std::string::npos);
    EXPECT_NE(out.find(root.path() + "/templates2/persons.txt in place"), std::string::npos) << out;
}

TEST_F(TovoInstallReportsTest, ARootWhosePathsDoNotFitGetsNoCatalogueButAnInstallation)
{
    // The report pages read 255 characters of a catalogue field.
    const std::string deep = root.path() + "/" + std::string(250, 'k');
    std::string out;
    ASSERT_EQ(install(deep, out), 0) << out;
    EXPECT_FALSE(tovotest::exists(deep + "/templates/dir.xls"));
    EXPECT_FALSE(tovotest::exists(deep + "/templates2/dir.xls"));
    EXPECT_NE(out.find("warning: no starter reports in " + deep + "/templates "), std::string::npos) << out;
    EXPECT_NE(out.find("schema in place"), std::string::npos) << out;
}
