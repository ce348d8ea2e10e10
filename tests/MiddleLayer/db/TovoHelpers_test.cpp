/*
 * Checks the small helpers for number texts, files, tab-separated fields, scrambled texts, day
 * numbers and fixed-size copies. Most tests run a table of inputs with their expected results,
 * chosen at the limits: null and empty texts, the ends of the int range, fields that just fit or
 * just do not. The tests for files work in a temporary folder, and the one for today's date sets
 * the clock itself, so the results do not depend on the machine.
 */
#include "db/TovoHelpers.h"
#include "support/ScopedClock.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <string>

// Null, an empty text and 0 all count as the same number, namely none. Other texts are compared as
// they are written, so 012 and 12 differ although their value is equal.
TEST(TovoHelpers, NumberTextsEqual)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"0", "", true}, {nullptr, "0", true}, {nullptr, nullptr, true}, {"", "", true},
        {"0", "12", false}, {"012", "12", false}, {"12", "12", true}, {nullptr, "12", false},
        {"281474976710657", "281474976710657", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numberTextsEqual(c.a, c.b), c.equal) << (c.a ? c.a : "null") << " " << (c.b ? c.b : "null");
        // The order of the two texts must not matter.
        EXPECT_EQ(numberTextsEqual(c.b, c.a), c.equal);
    }
}

// The number at the start of the text counts and what follows it is ignored. A number beyond int
// gives false and the nearer limit as its value. A text without digits, or null, is not an error:
// it gives 0 and true.
TEST(TovoHelpers, LeadingIntFitsIntOrSaysSo)
{
    struct Case {
        const char* text;
        bool fits;
        int value;
    } cases[] = {
        {"2147483647", true, INT_MAX},              {"-2147483648", true, INT_MIN},
        {"2147483648", false, INT_MAX},             {"-2147483649", false, INT_MIN},
        // A digit more than INT_MAX + 1 has: beyond int at either end.
        {"21474836480", false, INT_MAX},            {"-21474836480", false, INT_MIN},
        {"2147483648000", false, INT_MAX},          {"-2147483648000", false, INT_MIN},
        {"-21474836489", false, INT_MIN},           {"-2147483648x1", true, INT_MIN},
        // Beyond long long.
        {"9223372036854775808", false, INT_MAX},    {"-9223372036854775809", false, INT_MIN},
        {"99999999999999999999", false, INT_MAX},   {"-99999999999999999999", false, INT_MIN},
        {"  +12x", true, 12},                       {"00000000000000000042", true, 42},
        {"-00000000002147483648", true, INT_MIN},   {"", true, 0},
        {"x1", true, 0},                            {"-", true, 0},
        {nullptr, true, 0},
    };
    for (const Case& c : cases) {
        // No case expects -7, so a value that was never set is noticed.
        int value = -7;
        EXPECT_EQ(leadingIntFits(c.text, value), c.fits) << (c.text ? c.text : "null");
        EXPECT_EQ(value, c.value) << (c.text ? c.text : "null");
    }
}

TEST(TovoHelpers, IntSign)
{
    EXPECT_EQ(intSign(5), 1);
    EXPECT_EQ(intSign(-3), -1);
    EXPECT_EQ(intSign(0), 0);
}

TEST(TovoHelpers, ReadWholeFile)
{
    tovotest::TempDir dir;
    // The length is given because the text has a zero byte in the middle; without it the string
    // would end after two characters.
    std::string content("ab\0cd\xff", 6);
    tovotest::writeFile(dir.file("f.bin"), content);
    char* data = nullptr;
    int size = -1, err = -1;
    EXPECT_FALSE(readWholeFile(dir.file("f.bin").c_str(), &data, &size, err));
    EXPECT_EQ(err, 0);
    ASSERT_EQ(size, 6);
    EXPECT_EQ(std::string(data, size), content);
    // The caller owns the buffer, which is an array and so needs delete[].
    delete[] data;

    // Neither a file that is not there, nor what is no regular file: a folder (which opens as
    // a file and tells a huge size), a device that never ends, a pipe (not waited for).
    std::string pipe = dir.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& other : {dir.file("missing"), dir.path(), std::string("/dev/zero"), pipe}) {
        // Points somewhere on purpose, so that the null check below proves that a failed read
        // resets the pointer. It must not be deleted.
        data = reinterpret_cast<char*>(&size);
        size = -1;
        EXPECT_TRUE(readWholeFile(other.c_str(), &data, &size, err)) << other;
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0);
        EXPECT_EQ(err, 14);
    }

    EXPECT_TRUE(fileExists(dir.file("f.bin").c_str()));
    // A folder does exist for fileExists(), although readWholeFile() refuses it.
    EXPECT_TRUE(fileExists(dir.path().c_str()));
    EXPECT_FALSE(fileExists(dir.file("missing").c_str()));
}

namespace {

struct Field {
    std::string text;
    bool lineEnded;
};

// Reads fields until the data is used up or a field is too long ("<long>").
std::vector<Field> readAll(const std::string& data, int maxLen)
{
    // The copy has no closing zero, so the end pointer is all that tells the reader where to stop.
    std::vector<char> buf(data.begin(), data.end());
    char* cursor = buf.data();
    char* end = buf.data() + buf.size();
    std::vector<Field> out;
    std::vector<char> field(maxLen + 1, '#');
    while (cursor < end) {
        bool ended = false;
        // Every field read moves the cursor on, which ends the loop. A field that is too long
        // leaves the cursor where it was, so without the break below the loop would never end.
        if (readTabField(&ended, &cursor, end, field.data(), maxLen)) {
            out.push_back({"<long>", false});
            break;
        }
        out.push_back({field.data(), ended});
    }
    return out;
}

} // namespace

TEST(TovoHelpers, ReadTabField)
{
    // The maximum length includes the closing zero: with 3, ab fits and abc does not. CR and LF
    // together are one line end, and the end of the data ends a line too. Two tabs in a row give
    // an empty field between them, but a tab at the very end of the data adds none.
    struct Case {
        std::string data;
        int maxLen;
        std::vector<Field> fields;
    } cases[] = {
        {"ab\tcd\r\nef", 10, {{"ab", false}, {"cd", true}, {"ef", true}}},
        {"abc\t", 3, {{"<long>", false}}},
        {"ab\t", 3, {{"ab", false}}},
        {"abc", 3, {{"<long>", false}}},   // at the end of the data too: no room for the zero
        {"ab", 3, {{"ab", true}}},
        {"a\t\tb\n", 10, {{"a", false}, {"", false}, {"b", true}}},
        {"x\n\x1bTABLE", 10, {{"x", true}, {"", true}, {"TABLE", true}}},   // ESC left in place
        {"\xe9t\xe9\n", 10, {{"\xe9t\xe9", true}}},                        // high bytes are characters
    };
    for (const Case& c : cases) {
        auto got = readAll(c.data, c.maxLen);
        ASSERT_EQ(got.size(), c.fields.size()) << c.data;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.fields[i].text) << c.data << " field " << i;
            EXPECT_EQ(got[i].lineEnded, c.fields[i].lineEnded) << c.data << " field " << i;
        }
    }
}

TEST(TovoHelpers, TooLongFieldLeavesCursor)
{
    char data[] = "abcd\tx";
    char* cursor = data;
    char field[8];
    bool ended = true;
    // The field needs five bytes and has three. Both the cursor and the line flag stay untouched,
    // so the caller still stands at the start of the field.
    EXPECT_TRUE(readTabField(&ended, &cursor, data + 6, field, 3));
    EXPECT_EQ(cursor, data);
    EXPECT_TRUE(ended);
}

TEST(TovoHelpers, ScrambleRoundTrip)
{
    for (std::string s : {std::string(""), std::string("a"), std::string("ab"), std::string("Kerkstraat 12"),
                          std::string("0612345678"), std::string("j.de.vries@example.nl \xe9\xff\x80")}) {
        // Scrambling keeps the length, so both buffers need just the text and its closing zero.
        std::vector<char> scrambled(s.size() + 1), back(s.size() + 1);
        scrambleText(scrambled.data(), s.c_str());
        EXPECT_EQ(std::strlen(scrambled.data()), s.size());   // no byte becomes a zero
        // A text of one byte is not required to change; longer ones must not be stored as they
        // were.
        if (s.size() > 1) {
            EXPECT_NE(std::string(scrambled.data()), s);
        }
        // The cast matters where char is signed: bytes from 128 up would be negative and fail the
        // comparison.
        for (char ch : std::string(scrambled.data()))
            EXPECT_GE((unsigned char)ch, 32) << "no control bytes in stored contact fields";
        unscrambleText(back.data(), scrambled.data());
        EXPECT_EQ(std::string(back.data()), s);
    }
}

// The number is year * 372 + (month - 1) * 31 + (day - 1), as if every month had 31 days. For 31
// December 2007 that is 746604 + 341 + 30 = 746975. Such numbers sort by date, but their
// difference is not always the number of days between.
TEST(TovoHelpers, TodayAsDayNumber)
{
    struct Case {
        int y, m, d, expected;
    } cases[] = {{2007, 1, 1, 746604}, {2007, 12, 31, 746975}, {2026, 7, 1, 2026 * 372 + 186}};
    tovotest::ScopedClock clock(0);
    for (const Case& c : cases) {
        clock.set(c.y, c.m, c.d);
        EXPECT_EQ(todayAsDayNumber(), c.expected);
    }
}

// copyPadded() always writes exactly the given width, cut or filled with blanks, and then the
// closing zero, so the buffer needs one byte more than the width. copyField() is given no width
// and keeps to the size of the array: five bytes hold four characters. Null counts as an empty
// text in both.
TEST(TovoHelpers, CopyPaddedAndField)
{
    char buf[16];
    copyPadded(buf, "Groningen", 4);
    EXPECT_STREQ(buf, "Gron");
    copyPadded(buf, "abc", 5);
    EXPECT_STREQ(buf, "abc  ");
    copyPadded(buf, nullptr, 2);
    EXPECT_STREQ(buf, "  ");

    char field[5];
    copyField(field, "Heerenveen");
    EXPECT_STREQ(field, "Heer");
    copyField(field, "ab");
    EXPECT_STREQ(field, "ab");
    copyField(field, nullptr);
    EXPECT_STREQ(field, "");
}
