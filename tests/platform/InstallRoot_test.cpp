/*
 * Checks how paths are built and translated: the installation's own directories, Windows paths
 * mapped onto them, file names matched without regard to case, and the splitting of a path. The
 * tests that need an installation root hold a TempRoot for their whole length, as installRoot()
 * answers with its path.
 */
#include "platform/InstallRoot.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(InstallRoot, RootFromEnvironment)
{
    tovotest::TempRoot root;
    EXPECT_EQ(installRoot(), root.path());
    EXPECT_EQ(binDirectory(), root.path() + "/bin");
    // Backslashes become slashes, and a leading slash does not make the path absolute: both forms
    // land below the root.
    EXPECT_EQ(rootPath("logs\\TovoCore.log"), root.path() + "/logs/TovoCore.log");
    EXPECT_EQ(rootPath("/templates/dir"), root.path() + "/templates/dir");
}

TEST(InstallRoot, WindowsPathsMapped)
{
    tovotest::TempRoot root;
    const std::string r = root.path();
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"C:\\Kavlom\\logs\\TovoCore.log", r + "/logs/TovoCore.log"},
        {"c:\\KAVLOM\\bin\\html.bat", r + "/bin/html.bat"},
        {"C:/Kavlom/et/iofiles/", r + "/et/iofiles/"},
        {"C:\\Kavlom", r},
        {"C:\\Kavlomextra\\x", "C:/Kavlomextra/x"},          // only the folder itself is the root
        {"C:\\Temp\\export.tmp", privateTempDir() + "/export.tmp"},
        {"relative\\dir\\file.txt", "relative/dir/file.txt"},
        {"/already/unix", "/already/unix"},
    };
    // The root folder is matched without case and as a whole name; other C: paths keep their
    // drive, save those in the Temp folder.
    for (const Case& c : cases) EXPECT_EQ(mapWindowsPath(c.in), c.out) << c.in;
}

TEST(InstallRoot, PeerFilesFoundWithoutCase)
{
    tovotest::TempDir dir;
    tovotest::writeFile(dir.file("RESULTS.TXT"), "x");
    EXPECT_EQ(findFileNoCase(dir.path(), "results.txt"), "RESULTS.TXT");
    EXPECT_EQ(findFileNoCase(dir.path(), "RESULTS.TXT"), "RESULTS.TXT");
    EXPECT_EQ(findFileNoCase(dir.path(), "missing.txt"), "");
    EXPECT_EQ(resolveNoCase(dir.path(), "Results.txt"), dir.file("RESULTS.TXT"));
    // With no match the asked name itself comes back, so a new file can be created under it.
    EXPECT_EQ(resolveNoCase(dir.path(), "new.txt"), dir.file("new.txt"));
}

TEST(InstallRoot, PathParts)
{
    EXPECT_EQ(baseName("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(dirName("/a/b/c.txt"), "/a/b");
    EXPECT_EQ(dirName("c.txt"), ".");
    EXPECT_EQ(dirName("/c"), "/");
}
