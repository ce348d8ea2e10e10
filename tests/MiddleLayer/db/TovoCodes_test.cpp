/*
 * Checks the text form of ID lists, in which each ID is a base-128 number and blanks separate
 * them, and two small calculations, the points text and the lap layout. Encoder and decoder are
 * tested alone, then as lists, with full buffers, negative IDs and damaged codes. List functions
 * return true on an error and put the code in err, and the tests compare the library log as well,
 * so each of those tests sets up a temporary root first. Guard bytes behind the buffers show
 * writes that go too far.
 */
#include "db/TovoCodes.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The return value is a std::string, so the text is copied out before the local buffer goes away.
std::string b128(long long v)
{
    char buffer[TOVO_BASE128_SIZE];
    return encodeBase128Number(buffer, v);
}

// A log file that was never created reads as empty, which lets tests compare "nothing logged" with
// an empty string.
std::string libraryLog(const tovotest::TempRoot& root)
{
    std::string path = root.path() + "/logs/TovoCore.log";
    return tovotest::exists(path) ? tovotest::readFile(path) : std::string();
}

// Each message ends with its line break and stands in the log without a prefix, so expected logs
// are built by joining these constants.
const char* const ENCODE_NO_ROOM = "Bad encode, insufficient space to store all distance IDs, encoding aborted\n";
const char* const ENCODE_NEGATIVE = "Bad encode, illegal id was not stored, encoding continued\n";
const char* const DECODE_DEAD = "Bad decode, dead parse or 0 ID, corrupted code string, aborting decode\n";
const char* const DECODE_ILLEGAL = "Bad decode, illegal character, corrupted code string, aborting decode\n";

} // namespace

TEST(TovoCodes, Base128Numbers)
{
    // Each character is a base-128 digit plus 33, lowest digit first. 130 is 2 + 1 * 128, so it
    // gives 35 '#' and then 34 '"'. A negative value has no code and gives an empty text.
    struct Case {
        long long value;
        std::string text;
    } cases[] = {
        {0, "!"},
        {1, "\""},
        {94, "\x7f"},
        {127, "\xa0"},
        {128, "!\""},
        {130, "#\""},
        {16384, "!!\""},
        {-1, ""},
        {LLONG_MIN, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(b128(c.value), c.text) << c.value;

    // Round trips, the largest value in nine characters.
    for (long long v : {0LL, 5LL, 127LL, 128LL, 30000LL, 281474976710657LL, LLONG_MAX}) {
        std::string text = b128(v);
        ASSERT_LE(text.size(), size_t(TOVO_BASE128_SIZE - 1));
        // A blank is 32, one below the lowest digit character, so it ends the number and can
        // separate IDs.
        std::string withTail = text + " rest";
        char* cursor = withTail.data();
        EXPECT_EQ(decodeBase128Number(&cursor), v);
        EXPECT_EQ(cursor, withTail.data() + text.size()) << "stops at the blank";
    }
}

TEST(TovoCodes, Base128DecodeEdges)
{
    // No base-128 byte at the cursor: 0, cursor unmoved.
    for (const char* text : {"", " !", "\x01", "\xa1", "\xff"}) {
        std::string s(text);
        char* cursor = s.data();
        EXPECT_EQ(decodeBase128Number(&cursor), 0);
        EXPECT_EQ(cursor, s.data());
    }
    // More groups than 64 bits hold are read over without harm.
    std::string tooLong(12, '\xa0');
    char* cursor = tooLong.data();
    // Twelve digits of 7 bits make 84 bits. The value is not checked, only that the cursor passes
    // all twelve.
    decodeBase128Number(&cursor);
    EXPECT_EQ(cursor, tooLong.data() + 12);

    // The bounded form never reads at the end.
    const char bytes[] = {'&', '#', '"'};
    const char* p = bytes;
    // '&' is 38, which gives 5. The '#' behind it is a valid digit too, so only the end pointer
    // stops the reading.
    EXPECT_EQ(decodeBase128Number(&p, bytes + 1), 5);
    EXPECT_EQ(p, bytes + 1);
}

TEST(TovoCodes, FormatPoints)
{
    // Points are counted in thousandths and padded to three digits before the dot; 0 stands for no
    // points. 1234567 would need eight characters and the zero byte, so its last digit is dropped.
    struct Case {
        int points;
        const char* text;
    } cases[] = {
        {0, "???.???"}, {12345, "012.345"}, {5, "000.005"}, {999999, "999.999"},
        {1234567, "1234.56"},   // cut at the 8-byte buffer
    };
    for (const Case& c : cases) {
        char buffer[TOVO_POINTS_SIZE + 4];
        std::memset(buffer, 'Z', sizeof buffer);
        EXPECT_STREQ(formatPoints(buffer, c.points), c.text) << c.points;
        EXPECT_EQ(buffer[TOVO_POINTS_SIZE], 'Z') << "wrote beyond 8 bytes for " << c.points;
    }
}

TEST(TovoCodes, LapLayout)
{
    // The laps are the distance divided by the lap length, rounded up, and the first lap takes
    // what the full ones leave: 1000 on 400 is 3 laps, 1000 - 2 * 400 = 200 first. An even
    // division gives a full first lap, and a lap length of zero or less gives 0 and 0. A third of
    // 1000 must not round up to a fourth lap.
    struct Case {
        int distance;
        double lap;
        int laps;
        double first;
    } cases[] = {
        {500, 400.0, 2, 100.0},    {1000, 400.0, 3, 200.0},  {1500, 400.0, 4, 300.0},
        {10000, 400.0, 25, 400.0}, {400, 400.0, 1, 400.0},   {3000, 400.0, 8, 200.0},
        {0, 400.0, 0, 0.0},        {1000, 1000.0 / 3, 3, 1000.0 / 3},
        {500, 0.0, 0, 0.0},        {500, -400.0, 0, 0.0},
    };
    for (const Case& c : cases) {
        // Starting from -7 shows that the zero results are really written.
        int laps = -7;
        double first = -7;
        getLapLayout(c.distance, c.lap, &laps, &first);
        EXPECT_EQ(laps, c.laps) << c.distance << " on " << c.lap;
        EXPECT_NEAR(first, c.first, 1e-9) << c.distance << " on " << c.lap;
    }
}

TEST(TovoCodes, EncodeIdList)
{
    tovotest::TempRoot root;
    char code[64];
    int err = -1;

    const long long ids[] = {5, 0, 130};
    EXPECT_FALSE(encodeIdList(ids, 3, code, sizeof code, err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(std::string(code), b128(5) + " " + b128(130)) << "an ID 0 of an array is skipped";

    EXPECT_FALSE(encodeIdList(ids, 3, code, sizeof code, err, false));
    EXPECT_EQ(std::string(code), b128(5) + " ! " + b128(130)) << "a selected row with ID 0 gives !";

    EXPECT_FALSE(encodeIdList(ids, 0, code, sizeof code, err));
    EXPECT_STREQ(code, "");
    EXPECT_EQ(libraryLog(root), "");

    // A negative ID is left out and the encoding goes on.
    const long long withNegative[] = {-4, 7, -1, 9};
    // The error is kept although later IDs are encoded, so a true result can come with a usable
    // but shorter code.
    EXPECT_TRUE(encodeIdList(withNegative, 4, code, sizeof code, err));
    EXPECT_EQ(err, TOVO_ERR_CODE_NEGATIVE);
    EXPECT_EQ(std::string(code), b128(7) + " " + b128(9));
    EXPECT_EQ(libraryLog(root), std::string(ENCODE_NEGATIVE) + ENCODE_NEGATIVE);
}

TEST(TovoCodes, EncodeIdListStopsWhenFull)
{
    tovotest::TempRoot root;
    const long long ids[] = {1, 2, 3, 4};
    struct Case {
        int size;
        std::string code;
        int err;
    } cases[] = {
        {8, "\" # $ %", 0},      // exactly room for four, blanks and the zero byte
        {7, "\" # $", 1001},     // the fourth with its blank does not fit
        {2, "\"", 1001},
        {1, "", 1001},
    };
    for (const Case& c : cases) {
        char code[16];
        std::memset(code, 'Z', sizeof code);
        int err = -1;
        EXPECT_EQ(encodeIdList(ids, 4, code, c.size, err), c.err != 0) << c.size;
        EXPECT_EQ(err, c.err) << c.size;
        EXPECT_EQ(std::string(code), c.code) << c.size;
        // The byte just behind the stated size must still hold its filling.
        EXPECT_EQ(code[c.size], 'Z') << "wrote beyond the buffer of " << c.size;
    }
    EXPECT_EQ(libraryLog(root), std::string(ENCODE_NO_ROOM) + ENCODE_NO_ROOM + ENCODE_NO_ROOM);

    // Appending one by one keeps what fits.
    char code[6] = "";
    int err = 0;
    EXPECT_FALSE(appendIdToCode(code, sizeof code, 128, err));
    EXPECT_FALSE(appendIdToCode(code, sizeof code, 1, err));
    // The text now has four characters. A blank and a digit more, with the zero byte, would need
    // seven bytes of six; the refusal leaves the text as it was.
    EXPECT_TRUE(appendIdToCode(code, sizeof code, 1, err));
    EXPECT_EQ(err, 1001);
    EXPECT_EQ(std::string(code), "!\" \"");
}

TEST(TovoCodes, DecodeIdList)
{
    tovotest::TempRoot root;
    std::string big = b128(281474976710657LL);
    // An ID counts only once a blank or the end follows it: in the case with "\x01" the 6 has been
    // read but is dropped, and only 5 remains.
    struct Case {
        std::string code;
        std::vector<long long> ids;
        int err;
        const char* log;
    } cases[] = {
        {"", {}, 0, ""},
        {b128(5) + " " + b128(130), {5, 130}, 0, ""},
        {"! " + big, {0, 281474976710657LL}, 0, ""},
        {b128(5) + " ", {5}, 0, ""},                               // a blank at the end
        {" " + b128(5), {}, 1003, DECODE_DEAD},                    // no number where one must start
        {b128(5) + "  " + b128(6), {5}, 1003, DECODE_DEAD},        // two blanks
        {b128(5) + " " + b128(6) + "\x01" + b128(7), {5}, 1003, DECODE_ILLEGAL},
        {b128(5) + "\xc0", {}, 1003, DECODE_ILLEGAL},
    };
    for (const Case& c : cases) {
        long long ids[8] = {};
        int count = -1, err = -1;
        // All cases share one log, so each compares against what stood there before its own call.
        std::string before = libraryLog(root);
        EXPECT_EQ(decodeIdList(c.code.c_str(), -1, ids, 8, count, err), c.err != 0) << c.code;
        EXPECT_EQ(err, c.err) << c.code;
        EXPECT_EQ(std::vector<long long>(ids, ids + count), c.ids) << c.code;
        EXPECT_EQ(libraryLog(root), before + c.log) << c.code;

        // The 99 shows that the vector form replaces old contents and does not append to them.
        std::vector<long long> all{99};
        // err tells.
        static_cast<void>(decodeIdList(c.code.c_str(), -1, all, err));
        EXPECT_EQ(all, c.ids);
        EXPECT_EQ(err, c.err);
    }
}

TEST(TovoCodes, DecodeIdListKeepsToCapacityAndCodeSize)
{
    tovotest::TempRoot root;
    std::string code = "\" # $ %";   // 1 2 3 4
    long long ids[4] = {0, 0, 0, -99};
    int count = -1, err = -1;
    EXPECT_TRUE(decodeIdList(code.c_str(), -1, ids, 3, count, err));
    EXPECT_EQ(err, TOVO_ERR_CODE_NO_ROOM);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ids[2], 3);
    EXPECT_EQ(ids[3], -99) << "nothing written beyond the capacity";
    EXPECT_NE(libraryLog(root).find("Bad decode, insufficient space"), std::string::npos);

    // With a capacity of 0 the array may be null; the first ID already finds no room.
    EXPECT_TRUE(decodeIdList(code.c_str(), -1, nullptr, 0, count, err));
    EXPECT_EQ(count, 0);

    // A code buffer without its zero byte is read only within its size.
    const char unterminated[3] = {'"', ' ', '#'};
    EXPECT_FALSE(decodeIdList(unterminated, 3, ids, 4, count, err));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ids[1], 2);
    // The size also cuts a longer code: three bytes hold 1 and 2, and stopping there is no error.
    EXPECT_FALSE(decodeIdList(code.c_str(), 3, ids, 4, count, err));
    EXPECT_EQ(count, 2);
}
