/*
 * Checks the text log against real files in a temporary root: how a line is formatted, cut and
 * ended, when a log moves to its .bak file, and what happens when it cannot be opened. Rotation
 * comes after the write, so the line that crosses the limit is the last one in the backup.
 */
#include "db/TovoException.h"
#include "db/TovoLog.h"
#include "support/ScopedClock.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>

using tovotest::readFile;

namespace {

std::string logFile(const tovotest::TempRoot& root, const char* name)
{
    return root.path() + "/logs/" + name;
}

} // namespace

TEST(TovoLog, AppendsLinesToLibraryLog)
{
    tovotest::TempRoot root;
    logPrintf("SQL Update failed: %i - %s", 1064, "syntax");
    logPrintf("%s", "");
    logPrintf("second");
    EXPECT_EQ(readFile(logFile(root, "TovoCore.log")), "SQL Update failed: 1064 - syntax\n\nsecond\n");
}

TEST(TovoLog, LongTextCutAtBuffer)
{
    tovotest::TempRoot root;
    std::string statement(10000, 'x');
    logPrintf("%s", statement.c_str());
    std::string text = readFile(logFile(root, "TovoCore.log"));
    // The buffer holds TOVO_LOG_LINE - 1 characters and the terminator; the line end is added
    // after the cut and is not lost with the rest.
    EXPECT_EQ(text, std::string(TOVO_LOG_LINE - 1, 'x') + "\n");
}

TEST(TovoLog, RotatesAboveLimit)
{
    for (const char* name : {"TovoCore.log", "Sessions.log"}) {
        tovotest::TempRoot root;
        std::string path = logFile(root, name);
        std::string bak = path.substr(0, path.size() - 4) + ".bak";
        // An older backup is put there first: the exact size expected below shows that it is
        // replaced and not appended to.
        tovotest::writeFile(bak, "old backup\n");
        tovotest::writeFile(path, std::string(4999990, 'a'));
        std::string line(49, 'b');   // with its line end: 4,999,990 -> 5,000,040
        appendToLog(path.c_str(), line.c_str());
        EXPECT_EQ(std::filesystem::file_size(bak), 5000040u) << name;
        EXPECT_EQ(readFile(bak).substr(4999990), line + "\n") << name;
        // The live log exists again, empty, right after the rotation and before the next line is
        // written.
        EXPECT_EQ(std::filesystem::file_size(path), 0u) << name;
        appendToLog(path.c_str(), "next");
        EXPECT_EQ(readFile(path), "next\n") << name;
    }
}

TEST(TovoLog, AtLimitNoRotation)
{
    tovotest::TempRoot root;
    std::string path = logFile(root, "TovoCore.log");
    tovotest::writeFile(path, std::string(4999990, 'a'));
    appendToLog(path.c_str(), "123456789");   // exactly 5,000,000: not above
    EXPECT_EQ(std::filesystem::file_size(path), 5000000u);
    EXPECT_FALSE(tovotest::exists(logFile(root, "TovoCore.bak")));
}

TEST(TovoLog, UnopenableLogThrows)
{
    tovotest::TempRoot root;
    std::filesystem::remove_all(root.path() + "/logs");
    try {
        logPrintf("lost");
        FAIL() << "no exception";
    } catch (const TovoException& e) {
        EXPECT_STREQ(e.what(), "Cannot add to logfile, please correct!");
    }
}

TEST(TovoLog, DateTimeText)
{
    // The text takes 19 characters, "17-12-2026 10:40:09", and the terminator.
    char buf[20];
    {
        tovotest::ScopedClock clock(2026, 12, 17, 10, 40, 9);
        getDateTimeText(buf);
    }
    EXPECT_STREQ(buf, "17-12-2026 10:40:09");
}
