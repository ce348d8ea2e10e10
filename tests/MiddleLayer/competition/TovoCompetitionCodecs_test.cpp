// The letter codes of a competition's report options and draw settings.
#include "competition/TovoCompReportOptions.h"
#include "competition/TovoDrawSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The decoded options as one text: the set letters in code order, then infoKind, the index
// and the two split levels with their class flags.
std::string summary(const TovoCompReportOptions& o)
{
    std::string s;
    s += o.optionS ? "S" : "";
    s += o.showFastest ? "F" : "";
    s += o.showDisqualified ? "D" : "";
    s += o.addTimes ? "C" : "";
    s += o.groupSplit ? "T" : "";
    s += o.detectClassification ? "N" : "";
    s += o.incompleteQuartetAtEnd ? "I" : "";
    s += " a" + std::to_string(o.infoKind) + " u" + std::to_string(o.reportOptionIndex);
    s += " " + std::to_string(o.splitLevel) + (o.splitLevelC ? "c" : "");
    s += " " + std::to_string(o.pointsSplitLevel) + (o.pointsSplitLevelC ? "c" : "");
    return s;
}

TEST(ReportOptions, DecodesLettersInAnyOrderAndStopsAtTheEnd)
{
    struct Case {
        const char* options;
        const char* split;
        const char* pointsSplit;
        const char* expected;
    } cases[] = {
        {"SU12A3", "0", "0", "S a3 u12 0 0"},
        {"FDCA0TNIU0", "2K", "1c", "FDCTNI a0 u0 2c 1c"},
        {"NTA5", "", "", "TN a5 u0 0 0"},
        // A or U as the last character have nothing behind them.
        {"FA", "0", "0", "F a0 u0 0 0"},
        {"DU", "0", "0", "D a0 u0 0 0"},
        {"U-1", "0", "0", " a0 u-1 0 0"},
        // Lower case and junk are passed over; the character behind U goes with the number.
        {"sfu7x", "0", "0", " a0 u0 0 0"},
        {"UF", "0", "0", " a0 u0 0 0"},
        {"x1?D", " 3", "-2", "D a0 u0 0 0"},
        // A split level the desktop cannot show counts as the highest it can.
        {"", "9C", "Z", " a0 u0 3c 3"},
        {nullptr, nullptr, nullptr, " a0 u0 0 0"},
    };
    for (const Case& c : cases) {
        TovoCompReportOptions o;
        o.noSplit = 7;
        o.limited = true;
        o.decode(c.options, c.split, c.pointsSplit);
        EXPECT_EQ(summary(o), c.expected) << (c.options ? c.options : "null");
        EXPECT_EQ(o.noSplit, 0);
        EXPECT_FALSE(o.limited);
    }
}

TEST(ReportOptions, EncodesInFixedOrderAndRoundTrips)
{
    TovoCompReportOptions o{};
    char options[TOVO_REPORT_OPTIONS_SIZE], split[TOVO_SPLIT_LEVEL_SIZE], points[TOVO_SPLIT_LEVEL_SIZE];
    o.encode(options, split, points);
    EXPECT_STREQ(options, "A0U0");
    EXPECT_STREQ(split, "0");
    EXPECT_STREQ(points, "0");

    o.decode("SU12A3", "2K", "");
    o.encode(options, split, points);
    EXPECT_STREQ(options, "SA3U12");
    EXPECT_STREQ(split, "2C");

    TovoCompReportOptions all{};
    all.optionS = all.showFastest = all.showDisqualified = all.addTimes = all.groupSplit = true;
    all.detectClassification = all.incompleteQuartetAtEnd = true;
    all.infoKind = 9;
    all.reportOptionIndex = -2147483647 - 1;
    all.splitLevel = 5;
    all.pointsSplitLevel = -1;
    all.pointsSplitLevelC = true;
    all.encode(options, split, points);
    EXPECT_STREQ(options, "SFDCA9TNIU-2147483648");
    EXPECT_STREQ(split, "3");
    EXPECT_STREQ(points, "0C");
    TovoCompReportOptions back;
    back.decode(options, split, points);
    EXPECT_EQ(summary(back), "SFDCTNI a9 u-2147483648 3 0c");
}

TEST(DrawSettings, LettersInAnyOrderAndTheFixedOrderBack)
{
    struct Case {
        const char* code;
        const char* encoded;
    } cases[] = {
        {"GQ", "QG"},
        {"QG", "QG"},
        {"DBA2NGCOQSPR", "RPSQOCGN2ABD"},
        {"x1r", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        TovoDrawSettings s;
        std::fill_n(reinterpret_cast<bool*>(&s), sizeof s, true);
        s.decode(c.code);
        char code[TOVO_DRAW_SETTINGS_SIZE];
        s.encode(code);
        EXPECT_STREQ(code, c.encoded) << (c.code ? c.code : "null");
    }
    TovoDrawSettings s;
    s.decode("QG");
    EXPECT_TRUE(s.quickestFirst && s.useGroups);
    EXPECT_FALSE(s.random || s.spreadClubs || s.noDefaultGroup);
}

} // namespace
