// The layers stay visible. In the library db/ stands below masterdata/, competition/ and files/
// and includes none of them; the one exception is the session control's source, the
// composition root that makes every member control. In the desktop program the competition
// pages stand on the page base in shell/ beside the master-data pages, and include nothing of
// admin/: a page of the other folder is made through the page factory. The desktop's folders
// are named with their prefix (desk/competition/, desk/shell/), so that no include line can
// mean a folder of the library or of the tests by the order of the include paths: every
// quoted include line of the sources and tests names one file among the include roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Layer {
    const char* folder;          // below the source root
    const char* forbidden;       // the folders it must not include, as a regex alternation
    std::vector<std::string> exceptions;   // files allowed to
    int leastFiles;              // the folder was really read
};

const Layer DB = {"src/MiddleLayer/db", "masterdata|competition|files", {"TovoSessionControl.cpp"}, 50};
const Layer DESK_COMPETITION = {"src/desk/competition", "desk/admin", {}, 20};

// The include lines that reach one of the layer's forbidden folders (also by a relative path).
std::regex forbiddenIncludes(const Layer& layer)
{
    return std::regex(std::string(R"(^\s*#\s*include\s*[<"](\.\./)*()") + layer.forbidden + ")/");
}

bool includesForbidden(const Layer& layer, const std::string& line)
{
    return std::regex_search(line, forbiddenIncludes(layer));
}

// Every include line of the layer's files that reaches a forbidden folder.
std::vector<std::string> offendingLines(const Layer& layer)
{
    const std::filesystem::path folder = std::filesystem::path(TOVO_SOURCE_DIR) / layer.folder;
    const std::regex reach = forbiddenIncludes(layer);
    std::vector<std::string> offending;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(layer.exceptions.begin(), layer.exceptions.end(), name) != layer.exceptions.end()) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            if (std::regex_search(line, reach)) offending.push_back(name + ":" + std::to_string(number) + ": " + line);
    }
    EXPECT_GE(files, layer.leastFiles) << "the folder " << folder << " was read";
    return offending;
}

} // namespace

TEST(Layers, IncludeLinesThatReachAboveDbAreRecognised)
{
    for (const char* line : {"#include \"files/TovoGz.h\"", "  #  include <masterdata/TovoAreaSessionControl.h>",
                             "#include \"../competition/TovoRitSessionControl.h\""})
        EXPECT_TRUE(includesForbidden(DB, line)) << line;
    for (const char* line : {"#include \"db/TovoLineWriter.h\"", "// #include \"files/TovoGz.h\"",
                             "#include \"db/files.h\"", "#include <filesystem>"})
        EXPECT_FALSE(includesForbidden(DB, line)) << line;
}

TEST(Layers, IncludeLinesThatReachAdminAreRecognised)
{
    for (const char* line : {"#include \"desk/admin/Logicpersonedit.h\"", "#include \"../desk/admin/Logicclubedit.h\""})
        EXPECT_TRUE(includesForbidden(DESK_COMPETITION, line)) << line;
    for (const char* line : {"#include \"desk/shell/Logiceditpage.h\"", "#include \"desk/competition/Logictimesedit.h\"",
                             "#include \"desk/ui/admin.h\""})
        EXPECT_FALSE(includesForbidden(DESK_COMPETITION, line)) << line;
}

TEST(Layers, DbIncludesNothingAboveItButTheCompositionRoot)
{
    const std::vector<std::string> offending = offendingLines(DB);
    EXPECT_TRUE(offending.empty()) << ::testing::PrintToString(offending);
}

TEST(Layers, CompetitionPagesIncludeNoAdminPage)
{
    const std::vector<std::string> offending = offendingLines(DESK_COMPETITION);
    EXPECT_TRUE(offending.empty()) << ::testing::PrintToString(offending);
}

namespace {

// The folders on the include path of the programs, the library and the tests.
const char* const INCLUDE_ROOTS[] = {"src", "src/MiddleLayer", "src/etlink", "tests", "tests/desk", "tests/etlink"};

// The include roots under which the file an include line names lies.
std::vector<std::string> rootsHolding(const std::string& named)
{
    std::vector<std::string> roots;
    for (const char* root : INCLUDE_ROOTS)
        if (std::filesystem::is_regular_file(std::filesystem::path(TOVO_SOURCE_DIR) / root / named))
            roots.push_back(root);
    return roots;
}

} // namespace

TEST(Layers, EveryIncludeLineNamesOneFileOfTheTree)
{
    const std::regex quoted(R"re(^\s*#\s*include\s*"([A-Za-z_]+/[^"]+)")re");
    std::vector<std::string> twice;
    int lines = 0;
    for (const char* tree : {"src", "tests"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(TOVO_SOURCE_DIR) / tree)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            while (std::getline(in, line))
                if (std::regex_search(line, match, quoted)) {
                    ++lines;
                    if (rootsHolding(match[1]).size() > 1) twice.push_back(entry.path().string() + ": " + line);
                }
        }
    EXPECT_GE(lines, 2000) << "the include lines were read";
    EXPECT_TRUE(twice.empty()) << ::testing::PrintToString(twice);
}

TEST(Layers, TheProgramsNameTheDesktopFoldersWithTheirPrefix)
{
    // In the sources a bare shell/, ui/ or admin/ could only mean a desktop folder, and a bare
    // competition/ is the library's.
    const std::regex bare(R"(^\s*#\s*include\s*"(shell|ui|admin)/)");
    std::vector<std::string> offending;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(TOVO_SOURCE_DIR) / "src")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line))
            if (std::regex_search(line, bare)) offending.push_back(entry.path().string() + ": " + line);
    }
    EXPECT_TRUE(offending.empty()) << ::testing::PrintToString(offending);
}
