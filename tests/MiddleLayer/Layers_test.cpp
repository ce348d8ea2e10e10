// The layers stay visible. The library stands in four layers, lowest first: db/ (the server,
// the tables and the records that cross the layers), masterdata/, competition/ and files/ (the
// data files, reports and the timing link). A layer includes only its own folder and the ones
// below it; what a lower control needs of a higher one it asks of the session control, whose
// source is the composition root that makes every member control: the one file allowed to
// include any layer. In the desktop program the competition pages stand on the page base in
// shell/ beside the master-data pages, and include nothing of admin/: a page of the other
// folder is made through the page factory. The desktop's folders are named with their prefix
// (desk/competition/, desk/shell/), so that no include line can mean a folder of the library or
// of the tests by the order of the include paths: every quoted include line of the sources and
// tests names one file among the include roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Layer {
    std::string folder;                  // below the source root
    std::string forbidden;               // the folders it must not include, as a regex alternation
    std::vector<std::string> exceptions; // files allowed to
    int leastFiles;                      // the folder was really read
};

// The library's layers, lowest first, with the files each holds at the least.
const std::vector<std::pair<std::string, int>> LIBRARY = {{"db", 50}, {"masterdata", 30}, {"competition", 30},
                                                          {"files", 40}};
const std::string COMPOSITION_ROOT_FOLDER = "db";
const std::string COMPOSITION_ROOT = "TovoSessionControl.cpp";

// Each layer of the library with the layers above it forbidden.
std::vector<Layer> libraryLayers()
{
    std::vector<Layer> layers;
    for (size_t i = 0; i < LIBRARY.size(); ++i) {
        Layer layer{"src/MiddleLayer/" + LIBRARY[i].first, "", {}, LIBRARY[i].second};
        for (size_t above = i + 1; above < LIBRARY.size(); ++above)
            layer.forbidden += (layer.forbidden.empty() ? "" : "|") + LIBRARY[above].first;
        if (LIBRARY[i].first == COMPOSITION_ROOT_FOLDER) layer.exceptions.push_back(COMPOSITION_ROOT);
        if (!layer.forbidden.empty()) layers.push_back(layer);
    }
    return layers;
}

const Layer DESK_COMPETITION = {"src/desk/competition", "desk/admin", {}, 20};

Layer libraryLayer(const std::string& name)
{
    for (const Layer& layer : libraryLayers())
        if (layer.folder == "src/MiddleLayer/" + name) return layer;
    ADD_FAILURE() << "no library layer " << name << " below another";
    return {};
}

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
            if (std::regex_search(line, reach))
                offending.push_back(layer.folder + "/" + name + ":" + std::to_string(number) + ": " + line);
    }
    EXPECT_GE(files, layer.leastFiles) << "the folder " << folder << " was read";
    return offending;
}

} // namespace

TEST(Layers, IncludeLinesThatReachAHigherLayerAreRecognised)
{
    struct Case {
        const char* layer;
        const char* line;
        bool crosses;
    };
    const Case cases[] = {
        {"db", "#include \"files/TovoGz.h\"", true},
        {"db", "  #  include <masterdata/TovoAreaSessionControl.h>", true},
        {"db", "#include \"../competition/TovoRitSessionControl.h\"", true},
        {"db", "#include \"db/TovoLineWriter.h\"", false},
        {"db", "// #include \"files/TovoGz.h\"", false},
        {"db", "#include \"db/files.h\"", false},
        {"db", "#include <filesystem>", false},
        {"masterdata", "#include \"competition/TovoCompetitorSessionControl.h\"", true},
        {"masterdata", "#include \"files/TovoAdminProcessControl.h\"", true},
        {"masterdata", "#include \"masterdata/TovoGlobRepInput.h\"", false},
        {"masterdata", "#include \"db/TovoSeasonDates.h\"", false},
        {"competition", "#include \"files/TovoReportProcessControl.h\"", true},
        {"competition", "#include \"../files/TovoExportStream.h\"", true},
        {"competition", "#include \"masterdata/TovoPersonSessionControl.h\"", false},
        {"competition", "#include \"db/TovoExportFile.h\"", false},
        {"competition", "#include \"competition/TovoOverwriteModes.h\"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(includesForbidden(libraryLayer(c.layer), c.line), c.crosses) << c.layer << ": " << c.line;
}

TEST(Layers, IncludeLinesThatReachAdminAreRecognised)
{
    for (const char* line : {"#include \"desk/admin/Logicpersonedit.h\"", "#include \"../desk/admin/Logicclubedit.h\""})
        EXPECT_TRUE(includesForbidden(DESK_COMPETITION, line)) << line;
    for (const char* line : {"#include \"desk/shell/Logiceditpage.h\"", "#include \"desk/competition/Logictimesedit.h\"",
                             "#include \"desk/ui/admin.h\""})
        EXPECT_FALSE(includesForbidden(DESK_COMPETITION, line)) << line;
}

TEST(Layers, EveryLibraryLayerIncludesNothingAboveItButTheCompositionRoot)
{
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(TOVO_SOURCE_DIR) / "src/MiddleLayer" /
                                                 COMPOSITION_ROOT_FOLDER / COMPOSITION_ROOT));
    std::vector<std::string> offending;
    for (const Layer& layer : libraryLayers()) {
        const std::vector<std::string> lines = offendingLines(layer);
        offending.insert(offending.end(), lines.begin(), lines.end());
    }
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
