#pragma once
// What the tests of the two report engines share: the statements of a fixture file and the
// comparison with a golden file (with TOVO_UPDATE_GOLDEN=1 the output becomes the golden file).
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace tovotest {

// The statements of a fixture file, one per ";" at a line end; "--" lines are comments.
inline std::vector<std::string> statements(const std::string& text)
{
    std::vector<std::string> out;
    std::string current;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind("--", 0) == 0) continue;
        current += line + "\n";
        if (!line.empty() && line.back() == ';') {
            out.push_back(current.substr(0, current.size() - 2));
            current.clear();
        }
    }
    return out;
}

inline void expectGolden(const std::string& out, const std::string& goldenFile)
{
    if (const char* update = std::getenv("TOVO_UPDATE_GOLDEN"); update && *update == '1')
        writeFile(goldenFile, out);
    else
        EXPECT_EQ(out, readFile(goldenFile)) << "differs from " << goldenFile;
}

} // namespace tovotest
