#pragma once
// What the tests of the two report engines share: the comparison with a golden file (with
// TOVO_UPDATE_GOLDEN=1 the output becomes the golden file); their fixtures come from the
// test-data builder.
#include "support/TestData.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace tovotest {

inline void expectGolden(const std::string& out, const std::string& goldenFile)
{
    if (const char* update = std::getenv("TOVO_UPDATE_GOLDEN"); update && *update == '1')
        writeFile(goldenFile, out);
    else
        EXPECT_EQ(out, readFile(goldenFile)) << "differs from " << goldenFile;
}

} // namespace tovotest
