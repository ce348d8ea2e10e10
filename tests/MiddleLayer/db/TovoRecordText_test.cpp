// A handle as a record ID: the one reading of the library, for a single handle and for lists of
// handles in each layout in use. A handle that is no record ID never becomes a number: not 0
// (the rows that name none), not the number it begins with.
#include "db/TovoRecordText.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class HandleTextTest : public ::testing::Test {
protected:
    std::string log() const { return tovotest::readFile(root.path() + "/logs/TovoCore.log"); }
    tovotest::TempRoot root;
};

struct Case {
    const char* handle;
    long long id;
};

const Case CASES[] = {
    {"", 0},
    {"0", 0},
    {"00", 0},
    {"7", 7},
    {"0042", 42},
    {"9223372036854775807", 9223372036854775807LL},
    {"12x", TOVO_NO_RECORD_ID},
    {"12 ", TOVO_NO_RECORD_ID},
    {" 7", TOVO_NO_RECORD_ID},
    {"-3", TOVO_NO_RECORD_ID},
    {"+3", TOVO_NO_RECORD_ID},
    {"1e3", TOVO_NO_RECORD_ID},
    {"0x10", TOVO_NO_RECORD_ID},
    {"9223372036854775808", TOVO_NO_RECORD_ID},
    {"12345678901234567890123", TOVO_NO_RECORD_ID},
    {"0) OR (1=1", TOVO_NO_RECORD_ID},
};

} // namespace

TEST_F(HandleTextTest, AHandleNamesItsRecordIdNoneOrNoRecord)
{
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.handle);
        EXPECT_EQ(handleRecordId(c.handle), c.id);
        EXPECT_EQ(handleRecordId(std::string(c.handle)), c.id);
    }
    EXPECT_EQ(handleRecordId(static_cast<const char*>(nullptr)), 0);
    // A caller's buffer is read within its 80 bytes: 80 digits without a zero byte are too many.
    char full[TOVO_HANDLE_SIZE + 1];
    std::memset(full, '1', sizeof full);
    EXPECT_EQ(handleRecordId(full), TOVO_NO_RECORD_ID);
}

TEST_F(HandleTextTest, AListOfHandlesLeavesOutWhatNamesNoRecord)
{
    struct ListCase {
        std::vector<std::string> handles;
        std::vector<long long> ids;
    } cases[] = {
        {{"5", "", "0", "130"}, {5, 130}},
        {{}, {}},
        {{"", "0"}, {}},
        {{"5", "12x", "7"}, {5, 7}},   // not 12
        {{"0) OR (1=1"}, {}},          // not 0
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.handles.size());
        // The same list in each layout: texts, an array of handles, handles one after the other.
        char array[4][TOVO_HANDLE_SIZE] = {};
        for (size_t i = 0; i < c.handles.size(); ++i) std::strcpy(array[i], c.handles[i].c_str());
        const int count = int(c.handles.size());
        EXPECT_EQ(handleRecordIds(c.handles), c.ids);
        EXPECT_EQ(handleRecordIds(array, count), c.ids);
        EXPECT_EQ(handleRecordIds(array[0], count), c.ids);
    }
    EXPECT_TRUE(handleRecordIds(static_cast<const char*>(nullptr), 3).empty());
    // Not silently: each one that names no record is told.
    EXPECT_NE(log().find("Bad handle: 12x names no record, left out."), std::string::npos);
    EXPECT_NE(log().find("Bad handle: 0) OR (1=1 names no record, left out."), std::string::npos);
}
