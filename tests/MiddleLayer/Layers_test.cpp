// The library's layers stay visible: db/ stands below masterdata/, competition/ and files/ and
// includes none of them. The one exception is the session control's source, the composition
// root that makes every member control.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string DB_FOLDER = std::string(TOVO_SOURCE_DIR) + "/src/MiddleLayer/db";
const char* const COMPOSITION_ROOT = "TovoSessionControl.cpp";

// An include line that reaches a folder above db/ (also by a relative path).
bool includesUpperLayer(const std::string& line)
{
    static const std::regex upper(R"(^\s*#\s*include\s*[<"](\.\./)*(masterdata|competition|files)/)");
    return std::regex_search(line, upper);
}

} // namespace

TEST(Layers, IncludeLinesThatReachAboveDbAreRecognised)
{
    for (const char* line : {"#include \"files/TovoGz.h\"", "  #  include <masterdata/TovoAreaSessionControl.h>",
                             "#include \"../competition/TovoRitSessionControl.h\""})
        EXPECT_TRUE(includesUpperLayer(line)) << line;
    for (const char* line : {"#include \"db/TovoLineWriter.h\"", "// #include \"files/TovoGz.h\"",
                             "#include \"db/files.h\"", "#include <filesystem>"})
        EXPECT_FALSE(includesUpperLayer(line)) << line;
}

TEST(Layers, DbIncludesNothingAboveItButTheCompositionRoot)
{
    std::vector<std::string> offending;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DB_FOLDER)) {
        const std::string name = entry.path().filename().string();
        if (name == COMPOSITION_ROOT) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            if (includesUpperLayer(line)) offending.push_back(name + ":" + std::to_string(number) + ": " + line);
    }
    EXPECT_GT(files, 50) << "the folder " << DB_FOLDER << " was read";
    EXPECT_TRUE(offending.empty()) << ::testing::PrintToString(offending);
}
