// The runs of numbers that the provisional numbers travel in: read from their text (runs
// folded, broken words passed over), written back in pieces that never cut a run, and the next
// number a run leaves free.
#include "db/TovoNumberRanges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TovoNumberRangesTest, TextIsReadFoldedAndWrittenBack)
{
    struct Case {
        const char* text;
        const char* written;
        bool valid;
    };
    for (const Case& c : {Case{"", "", true}, Case{"90015 90000-90012", "90000-90012 90015", true},
                          Case{"5 6 7 9", "5-7 9", true}, Case{"1-10 3-4 11-12", "1-12", true},
                          Case{"4-2 x 7", "7", false}, Case{"1234567890 8-", "", false}}) {
        SCOPED_TRACE(c.text);
        TovoNumberRanges r = TovoNumberRanges::fromText(c.text);
        EXPECT_EQ(r.text().front(), c.written);
        EXPECT_EQ(r.valid(), c.valid);
    }
}

TEST(TovoNumberRangesTest, NextFreeWithinAndPieces)
{
    TovoNumberRanges r = TovoNumberRanges::fromText("100-102 104 200-299");
    EXPECT_EQ(r.nextFree(99), 99);
    EXPECT_EQ(r.nextFree(100), 103);
    EXPECT_EQ(r.nextFree(103), 103);
    EXPECT_EQ(r.nextFree(104), 105);
    EXPECT_EQ(r.nextFree(250), 300);
    EXPECT_TRUE(r.contains(101));
    EXPECT_FALSE(r.contains(103));
    EXPECT_EQ(r.within(101, 210).text().front(), "101-102 104 200-210");
    EXPECT_EQ(r.text(12), (std::vector<std::string>{"100-102 104", "200-299"}));
}

} // namespace
