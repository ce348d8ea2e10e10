/*
 * Checks the conversions and the reading side of the result set classes against tables of fixed
 * cases. The conversion tests call static functions on plain values and need no server. The
 * ResultSetTest tests each get a database with a small area table. There a statement's rows go
 * into a base set tagged with a table id, a list set wraps that base set, and values are read
 * through it by row and field code. Buffers are often filled with a marker or given a guard
 * element first, so that a write past the stated size shows up.
 */
#include "db/TovoResultSet.h"

#include "db/SqlEngine.h"
#include "db/TovoCodes.h"
#include "db/TovoHelpers.h"
#include "db/TovoListSets.h"
#include "db/TovoTableCatalogue.h"
#include "files/TovoGz.h"
#include "support/TestData.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each month counts 31 days and each year 372, so the numbers sort like dates but their
// differences are not true day counts. 2006-07-01 gives 2006 * 372 + 6 * 31 + 0 = 746418.
constexpr int dayNumber(int year, int month, int day) { return year * 372 + (month - 1) * 31 + (day - 1); }

// The returned string copies the digits before the local buffer goes out of scope, so the cases
// can keep the result.
std::string b128(long long v)
{
    char buffer[TOVO_BASE128_SIZE];
    return encodeBase128Number(buffer, v);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Conversions (no database)

TEST(TovoResultSetConversions, DateToStr)
{
    // INT_MAX is 372 * 5772805 + 187, and 187 is 6 * 31 + 1, which makes 02-07-5772805; ten
    // characters of it fit beside the terminator. A format outside 0 to 3 must leave the buffer as
    // it was.
    struct Case {
        int day;
        int format;
        const char* text;
    } cases[] = {
        {dayNumber(2006, 7, 1), 0, "01-07-2006"}, {dayNumber(2006, 7, 1), 1, "01/07/2006"},
        {dayNumber(2006, 7, 1), 2, "20060701"},   {dayNumber(2006, 7, 1), 3, "2006-07-01"},
        {dayNumber(1999, 12, 31), 0, "31-12-1999"}, {0, 0, "01-01-0000"},
        {dayNumber(2008, 2, 29), 3, "2008-02-29"},
        {INT_MAX, 0, "02-07-5772"},   // cut at the 11-byte buffer
        {dayNumber(2006, 7, 1), 4, "untouched"},  {dayNumber(2006, 7, 1), -1, "untouched"},
    };
    for (const Case& c : cases) {
        // The four spare bytes hold the marker, so the byte just past the official size tells
        // whether the function wrote too far.
        char buffer[TOVO_DATE_TEXT_SIZE + 4];
        std::memset(buffer, 'Z', sizeof buffer);
        std::strcpy(buffer, "untouched");
        EXPECT_STREQ(TovoResultSet::dateToStr(buffer, c.day, c.format), c.text) << c.day << "/" << c.format;
        EXPECT_EQ(buffer[TOVO_DATE_TEXT_SIZE], 'Z');
    }
    char buffer[TOVO_DATE_TEXT_SIZE];
    EXPECT_STREQ(TovoResultSet::dateToStr(buffer, dayNumber(2006, 7, 1)), "01-07-2006");
}

TEST(TovoResultSetConversions, StrToDate)
{
    // Two failures are told apart. Text without both dashes in format 0 gives -1, while a
    // well-formed date that is refused gives 0: no such day, a year outside 1900 to 2100, or a
    // format other than 0 and 2. 1900 is divisible by 100 but not by 400, so it has no 29
    // February, whereas 2000 has one.
    struct Case {
        const char* text;
        int format;
        int day;
    } cases[] = {
        {"2006-07-01", 0, dayNumber(2006, 7, 1)},
        {"2008-02-29", 0, dayNumber(2008, 2, 29)},
        {"2007-02-29", 0, 0},
        {"2000-02-29", 0, dayNumber(2000, 2, 29)},
        {"1900-02-29", 0, 0},
        {"2100-12-31", 0, dayNumber(2100, 12, 31)},
        {"2101-01-01", 0, 0},
        {"1899-12-31", 0, 0},
        {"2006-04-31", 0, 0},
        {"2006-13-01", 0, 0},
        {"2006-00-10", 0, 0},
        {"20060701", 0, -1},
        {"2006-07", 0, -1},
        {"", 0, -1},
        {"19991231", 2, dayNumber(1999, 12, 31)},
        {"18991231", 2, 0},
        {"20080229", 2, dayNumber(2008, 2, 29)},
        {"20070229", 2, 0},
        {"2006-07-01", 1, 0},
        {"20060701", 3, 0},
    };
    for (const Case& c : cases) {
        // The function takes a writable buffer and changes it, so each case works on a copy and
        // the literal in the table stays intact.
        std::string text = c.text;
        EXPECT_EQ(TovoResultSet::strToDate(text.data(), c.format), c.day) << c.text << "/" << c.format;
    }
    // Format 0 cuts the caller's text at both dashes.
    char text[] = "2006-07-01";
    TovoResultSet::strToDate(text, 0);
    // The literal is split because "\007" in one piece would be read as a single octal escape. The
    // length 10 is passed since the text now holds zero bytes: 4 + 1 + 2 + 1 + 2.
    EXPECT_EQ(std::string(text, sizeof text - 1), std::string("2006\0" "07\0" "01", 10));
}

TEST(TovoResultSetConversions, ClockTimes)
{
    // Input is minutes since midnight. A one-digit hour is padded with a blank in the dotted form
    // and with a zero in the digit form, so 9 * 60 + 5 gives " 9.05" and "0905".
    struct Case {
        int minutes;
        const char* text;
        const char* digits;
    } cases[] = {
        {14 * 60 + 30, "14.30", "1430"}, {9 * 60 + 5, " 9.05", "0905"}, {0, " 0.00", "0000"},
        {10 * 60, "10.00", "1000"},      {23 * 60 + 59, "23.59", "2359"},
        {125 * 60 + 1, "25.01", "2501"},  // hours beyond two digits keep their last two
    };
    for (const Case& c : cases) {
        char buffer[TOVO_CLOCK_TIME_SIZE + 4];
        std::memset(buffer, 'Z', sizeof buffer);
        EXPECT_STREQ(TovoResultSet::timeToStr(buffer, c.minutes), c.text) << c.minutes;
        EXPECT_EQ(buffer[TOVO_CLOCK_TIME_SIZE], 'Z');
        EXPECT_STREQ(TovoResultSet::timeToStrDig(buffer, c.minutes), c.digits) << c.minutes;
        EXPECT_EQ(buffer[TOVO_CLOCK_TIME_SIZE], 'Z');
    }
}

TEST(TovoResultSetConversions, Time2Char)
{
    // Digits are cut, not rounded: 59999 ms in mode 1 is "59.9" and never "60.0". Zero stands for
    // no time and has its own text per mode, whereas 5 ms is a time and prints "00.00". INT_MAX is
    // 35791 minutes and 23.647 seconds, of which ten characters fit.
    struct Case {
        int ms;
        int mode;
        const char* text;
    } cases[] = {
        {83456, 0, "1:23.45"},   {83456, 1, "1:23.4"},   {83456, 2, "01:23.4560"},
        {9870, 0, "09.87"},      {9870, 1, "09.8"},      {9870, 2, "00:09.8700"},
        {59999, 1, "59.9"},      {59999, 0, "59.99"},    {60000, 0, "1:00.00"},
        {0, 0, ""},              {0, 1, ""},             {0, 2, "??:??.????"},
        {5, 0, "00.00"},         {600001, 0, "10:00.00"},
        {INT_MAX, 0, "35791:23.6"}, {INT_MAX, 2, "35791:23.6"},   // cut at the 11-byte buffer
        {83456, 3, "untouched"},
    };
    for (const Case& c : cases) {
        char buffer[TOVO_RACE_TIME_SIZE + 4];
        std::memset(buffer, 'Z', sizeof buffer);
        std::strcpy(buffer, "untouched");
        EXPECT_STREQ(TovoResultSet::time2char(c.ms, buffer, c.mode), c.text) << c.ms << "/" << c.mode;
        EXPECT_EQ(buffer[TOVO_RACE_TIME_SIZE], 'Z');
    }
}

TEST(TovoResultSetConversions, Char2Time)
{
    // A value no case can produce, since negative times are never read, so a result that was not
    // written differs from one stored as 0.
    const int UNTOUCHED = -12345;
    // With two or more groups the last is the fraction, the one before it seconds and the first of
    // three minutes: "1:05.3" is 60000 + 5000 + 300. Minutes and seconds are each accepted up to
    // and including 60. Beyond that the sum is still stored but reported invalid, as in "1:61.0"
    // with 60000 + 61000. Ten digits in a group are refused before anything is stored.
    struct Case {
        const char* text;
        bool valid;
        int ms;
    } cases[] = {
        {"38.1", true, 38100},
        {"1:05.3", true, 65300},
        {"1.05.3", true, 65300},
        {"38", true, 38000},
        {"38.12", true, 38120},
        {"38.1234", true, 38123},        // the fraction is cut to three digits
        {" 1 : 05 . 3 ", true, 65300},   // blanks are skipped
        {"60.00", true, 60000},
        {"61.00", false, 61000},         // stored, though invalid
        {"1:61.0", false, 121000},
        {"61:00.0", false, 3660000},
        {"60:60.999", true, 3660999},
        {"1:2:3:4", false, UNTOUCHED},   // a fourth group
        {"1234567890", false, UNTOUCHED},
        {"1:1234567890.0", false, UNTOUCHED},
        {"123456789", false, INT_MAX},   // saturated
        {"", false, UNTOUCHED},
        {"1:", true, 1000},               // an empty fraction is 000
        {"x", true, 0},
        {"-5", true, 0},                  // a group is read by its leading digits: never negative
        {"-1:05.3", true, 5300},
    };
    for (const Case& c : cases) {
        int ms = UNTOUCHED;
        EXPECT_EQ(TovoResultSet::char2time(c.text, &ms), c.valid) << c.text;
        EXPECT_EQ(ms, c.ms) << c.text;
    }
    EXPECT_FALSE(TovoResultSet::char2time(nullptr, nullptr));
}

TEST(TovoResultSetConversions, EncodeLapTimes)
{
    // Each number is the difference to the last time written, and "!" marks a passing without
    // time. Zeros after the last time are dropped, so {0, 30000, 0, 0} ends at its second entry.
    // The size counts the terminator: three one-byte numbers with two blanks need 6, and with 5
    // only two whole numbers go in.
    struct Case {
        std::vector<int> times;
        int size;
        std::string code;
        int err;
    } cases[] = {
        {{0, 30000, 0, 0}, 100, "! " + b128(30000), 0},
        {{10000, 38000}, 100, b128(10000) + " " + b128(28000), 0},
        {{10000, 0, 38000}, 100, b128(10000) + " ! " + b128(28000), 0},
        {{0, 0}, 100, "", 0},
        {{}, 100, "", 0},
        // A time below the one before is written as a passing without time; the reference
        // stays at the last time written, so the later numbers keep their passings.
        {{30000, 20000, 40000}, 100, b128(30000) + " ! " + b128(10000), 1002},
        {{-5, 100}, 100, "! " + b128(100), 1002},
        {{127, 254, 381}, 6, "\xa0 \xa0 \xa0", 0},
        {{127, 254, 381}, 5, "\xa0 \xa0", 1001},
        {{127, 254, 381}, 1, "", 1001},
    };
    for (const Case& c : cases) {
        char code[128];
        std::memset(code, 'Z', sizeof code);
        int err = -1;
        // The function returns true on an error, and err says which. The empty case may pass a
        // null pointer, with count 0.
        EXPECT_EQ(TovoResultSet::encodeLapTimes(c.times.data(), int(c.times.size()), code, c.size, err),
                  c.err != 0);
        EXPECT_EQ(err, c.err) << c.code;
        EXPECT_EQ(std::string(code), c.code);
        EXPECT_EQ(code[c.size], 'Z') << "wrote beyond " << c.size;
    }
}

TEST(TovoResultSetConversions, DecodeLapTimes)
{
    // Passings lie at the finish and at whole laps before it, so 1500 m on a 400 m track gives
    // 300, 700, 1100 and 1500. The code holds differences, which are summed: 10000 and 28000
    // become 10000 and 38000. A final time other than 0 replaces the last passing, and numbers
    // beyond the last passing are ignored. After a bad byte only the passings already completed
    // are kept.
    struct Case {
        std::string code;
        int distance;
        double lap;
        int finalTime;
        std::vector<int> times;
        std::vector<int> metres;
        int err;
    } cases[] = {
        {b128(10000) + " " + b128(28000), 500, 400.0, 0, {10000, 38000}, {100, 500}, 0},
        {b128(10000) + " " + b128(28000), 500, 400.0, 39000, {10000, 39000}, {100, 500}, 0},
        {b128(10000) + " ! " + b128(5000), 1000, 400.0, 0, {10000, 0, 15000}, {200, 600, 1000}, 0},
        {b128(25000), 1500, 400.0, 110000, {25000, 0, 0, 110000}, {300, 700, 1100, 1500}, 0},
        {"", 500, 400.0, 0, {0, 0}, {100, 500}, 0},
        {b128(1) + " " + b128(2) + " " + b128(3) + " " + b128(4), 500, 400.0, 0, {1, 3}, {100, 500}, 0},
        {b128(30000) + " " + b128(30000) + " " + b128(30000), 1000, 1000.0 / 3, 0,
         {30000, 60000, 90000}, {333, 667, 1000}, 0},
        {b128(10000) + "\x01", 500, 400.0, 39000, {}, {}, 1003},
        {b128(10000) + "  " + b128(1), 500, 400.0, 0, {10000}, {100}, 1003},
        {b128(10000), 0, 400.0, 0, {10000}, {0}, 0},
        {b128(10000), 500, 0.0, 0, {}, {}, 0},
    };
    for (const Case& c : cases) {
        int times[TOVO_MAX_PASSINGS], metres[TOVO_MAX_PASSINGS];
        int count = -1, err = -1;
        EXPECT_EQ(TovoResultSet::decodeLapTimes(c.code.c_str(), c.distance, c.lap, c.finalTime, times,
                                                metres, count, err),
                  c.err != 0);
        EXPECT_EQ(err, c.err) << c.distance;
        // Must stop the test here: count starts at -1, and a negative count would make the
        // iterator ranges below invalid.
        ASSERT_GE(count, 0);
        EXPECT_EQ(std::vector<int>(times, times + count), c.times) << c.distance;
        EXPECT_EQ(std::vector<int>(metres, metres + count), c.metres) << c.distance;
    }
}

TEST(TovoResultSetConversions, LapTimesRoundTripAndCapacity)
{
    // Passing i is i * 30000 + i, so every lap is 30001 ms. 25 laps of 400 m fill 10000 m exactly,
    // which gives each time its own passing.
    std::vector<int> passings;
    for (int i = 1; i <= 25; ++i) passings.push_back(i * 30000 + i);
    char code[800];
    int err = -1;
    ASSERT_FALSE(TovoResultSet::encodeLapTimes(passings.data(), 25, code, sizeof code, err));
    int times[TOVO_MAX_PASSINGS], metres[TOVO_MAX_PASSINGS], count = 0;
    ASSERT_FALSE(TovoResultSet::decodeLapTimes(code, 10000, 400.0, 0, times, metres, count, err));
    EXPECT_EQ(std::vector<int>(times, times + count), passings);
    EXPECT_EQ(metres[24], 10000);

    // A time below the one before comes back as a passing without time, and the others at
    // their own passings.
    const int wrong[] = {30000, 20000, 40000};
    // The code buffer now holds three entries, 30000, no time and +10000, and the capacity checks
    // further down decode this same text.
    EXPECT_TRUE(TovoResultSet::encodeLapTimes(wrong, 3, code, sizeof code, err));
    EXPECT_EQ(err, 1002);
    ASSERT_FALSE(TovoResultSet::decodeLapTimes(code, 1000, 400.0, 0, times, metres, count, err));
    EXPECT_EQ(std::vector<int>(times, times + count), (std::vector<int>{30000, 0, 40000}));

    // The caller's arrays are never written beyond the capacity given.
    int small[11], smallMetres[11];
    // The eleventh element is the guard; the calls below are told the arrays hold 10.
    small[10] = smallMetres[10] = -99;
    // 10000 m has 25 passings, so 10 places run out. The first 10 are still delivered along with
    // the error.
    EXPECT_TRUE(TovoResultSet::decodeLapTimes(code, 10000, 400.0, 0, small, smallMetres, count, err, 10));
    EXPECT_EQ(err, TOVO_ERR_CODE_NO_ROOM);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(small[10], -99);
    EXPECT_EQ(smallMetres[10], -99);
    EXPECT_TRUE(TovoResultSet::decodeLapTimes("", 10000, 400.0, 0, small, smallMetres, count, err, 10));
    EXPECT_EQ(small[10], -99);
    // A track that makes no progress still ends.
    EXPECT_TRUE(TovoResultSet::decodeLapTimes("", 10000, 1e-300, 0, small, smallMetres, count, err, 10));
    EXPECT_EQ(count, 10);
}

// ---------------------------------------------------------------------------------------
// Reading, narrowing and dumping sets over the test server

namespace {

TovoConnectionSettings testSettings(const std::string& database)
{
    TovoConnectionSettings s;
    std::strcpy(s.host, "localhost");
    std::strcpy(s.user, "root");
    std::strcpy(s.database, database.c_str());
    std::strcpy(s.socket, tovotest::testServer().socket.c_str());
    s.port = tovotest::testServer().port;
    // The dump test reads its rows back with LOAD DATA LOCAL, which the client refuses unless this
    // is on.
    s.localInfile = true;
    return s;
}

class ResultSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TovoConnectionSettings s = testSettings(db.name());
        connection = std::make_unique<MySQLConnection>(&s);
        connection->open();
        command.reset(connection->createCommand());
        // In latin1 each character is one byte, so the scrambled bytes written by a later test are
        // stored unchanged.
        db.exec("CREATE TABLE tblareas (areID BIGINT PRIMARY KEY, areDeleted TINYINT, areAreaCode VARCHAR(20), "
                "areRegionCode VARCHAR(20), areCountryID BIGINT, areAreaNr INT, areAreaName TEXT) "
                "CHARACTER SET latin1");
        // Each row carries edge values: a NULL region and country 0 in the first, a deleted mark
        // of 2 in the second, a negative number and a country id beyond 32 bits in the third.
        db.exec("INSERT INTO tblareas VALUES (1, 0, 'A01', NULL, 0, 42, 'North'), "
                "(2, 2, 'A02', 'R', 37, 1234567, 'South'), (3, 1, 'A03', 'R', 281474976710657, -5, 'East')");
    }

    // A list set over the statement's rows, tagged with the table id.
    std::unique_ptr<TovoAreaListSet> select(const std::string& sql, int tableId = TBL_AREAS)
    {
        return std::make_unique<TovoAreaListSet>(new TovoBaseResultSet(command->executeReader(sql.c_str()), tableId));
    }

    // Members are destroyed in reverse order, so the command goes before its connection and the
    // connection before the database it uses.
    tovotest::TempRoot root;
    tovotest::TestDatabase db{"resultset"};
    std::unique_ptr<MySQLConnection> connection;
    std::unique_ptr<MySQLCommand> command;
};

// Returns the unpacked content of the file. A failed open is recorded but not fatal, because a
// function returning a value cannot use ASSERT; the checks on f then lead to an empty string.
std::string readContainer(const std::string& path)
{
    tovogz::gzFile f = tovogz::gzopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    std::string all;
    char chunk[1000];
    int n;
    while (f && (n = tovogz::gzread(f, chunk, sizeof chunk)) > 0) all.append(chunk, size_t(n));
    if (f) tovogz::gzclose(f);
    return all;
}

} // namespace

TEST_F(ResultSetTest, BaseSetRecordsEveryRowAndReadsInAnyOrder)
{
    auto set = select("SELECT areID, areAreaCode FROM tblareas ORDER BY areID");
    ASSERT_EQ(set->getRowCount(), 3);
    EXPECT_EQ(set->baseSet->fieldCount, 2);
    // No row is current until the first read; after that currentRow follows the row last asked
    // for.
    EXPECT_EQ(set->baseSet->currentRow, -1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(set->baseSet->rowTags[i], 0);
    char buffer[80];
    // Goes backwards, forwards and twice to the same row, so a reader that could only step ahead
    // would fail.
    for (int row : {2, 0, 1, 1, 2}) {
        EXPECT_EQ(std::string(set->getField(buffer, row, fc::areAreaCode)), "A0" + std::to_string(row + 1));
        EXPECT_EQ(set->baseSet->currentRow, row);
    }
    EXPECT_EQ(set->getKind(), TovoAreaListSet::KIND);

    TovoAreaListSet empty(new TovoBaseResultSet());
    EXPECT_EQ(empty.getRowCount(), 0);
    EXPECT_EQ(empty.baseSet->tableId, -1);
    EXPECT_STREQ(empty.getField(buffer, 0, fc::areAreaCode), "");
    // A list set without a base set must answer like an empty one, with empty text and 0.
    TovoAreaListSet none(nullptr);
    EXPECT_STREQ(none.getField(buffer, 0, fc::areAreaCode), "");
    EXPECT_EQ(none.getIntField(0, fc::areAreaNr), 0);
}

TEST_F(ResultSetTest, ReadingValues)
{
    auto set = select("SELECT * FROM tblareas ORDER BY areID");
    char buffer[200];
    EXPECT_STREQ(set->getField(buffer, 0, fc::areDeleted), "0");
    EXPECT_STREQ(set->getHandleField(buffer, 0, fc::areCountryID), "") << "a stored 0 is no handle";
    EXPECT_STREQ(set->getHandleField(buffer, 1, fc::areCountryID), "37");
    EXPECT_STREQ(set->getField(buffer, 0, fc::areRegionCode), "") << "NULL";
    EXPECT_STREQ(set->getField(buffer, -1, fc::areAreaCode), "");
    EXPECT_STREQ(set->getField(buffer, 3, fc::areAreaCode), "");
    EXPECT_STREQ(set->getField(buffer, 0, fc::clbClubName), "") << "a column of another table";

    EXPECT_EQ(set->getIntField(1, fc::areAreaNr), 1234567);
    EXPECT_EQ(set->getIntField(2, fc::areAreaNr), -5);
    // Column names are matched without regard to case, and an unknown name reads as 0.
    EXPECT_EQ(set->getIntFieldByName(1, "AREAREANR"), 1234567);
    EXPECT_EQ(set->getIntFieldByName(1, "noSuchColumn"), 0);
    EXPECT_FALSE(set->getBoolField(1, fc::areDeleted)) << "2 is not true";
    EXPECT_TRUE(set->getBoolField(2, fc::areDeleted));
    EXPECT_FALSE(set->getBoolField(0, fc::areDeleted));
    // The value is 2^48 + 1. The 64-bit read keeps it whole, while the int read below stops at
    // INT_MAX instead of dropping the high bits.
    EXPECT_EQ(set->getInt64Field(2, fc::areCountryID), 281474976710657LL);
    EXPECT_EQ(set->getIntField(2, fc::areCountryID), INT_MAX) << "saturates like a 32-bit atol";

    EXPECT_EQ(set->getFieldText(0, fc::areAreaName), "North");
    char small[4];
    // The size includes the terminator, so 4 bytes hold three letters.
    EXPECT_STREQ(set->getFieldBounded(small, sizeof small, 0, fc::areAreaName), "Nor");
}

TEST_F(ResultSetTest, FixedWidthFields)
{
    auto set = select("SELECT * FROM tblareas ORDER BY areID");
    // Short values are padded on the left, and long ones keep their leading digits: 1234567 in
    // width 5 is "12345". NULL gives blanks but a foreign column gives question marks, so the two
    // can be told apart. A width of 0 or less gives the empty text.
    struct Case {
        int row;
        int code;
        int width;
        const char* text;
    } cases[] = {
        {0, fc::areAreaNr, 5, "   42"},
        {1, fc::areAreaNr, 5, "12345"},   // the first five digits
        {1, fc::areAreaNr, 7, "1234567"},
        {0, fc::areRegionCode, 3, "   "},  // NULL
        {0, fc::clbClubNr, 4, "????"},     // a column of another table
        {0, fc::areAreaNr, 0, ""},
        {0, fc::clbClubNr, -2, ""},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::memset(buffer, 'Z', sizeof buffer);
        EXPECT_STREQ(set->getFieldOfLen(buffer, c.row, c.code, c.width), c.text) << c.width;
    }
}

TEST_F(ResultSetTest, TableTagDecidesWhichColumnsAnswer)
{
    db.exec("CREATE TABLE tblclubs (clbID BIGINT PRIMARY KEY, clbClubName VARCHAR(50)) CHARACTER SET latin1");
    tovotest::TestData(db).add(tovotest::ClubRow(1).name("Club one"));
    std::string join = "SELECT areAreaCode, clbClubName FROM tblareas, tblclubs WHERE areID = clbID";
    char buffer[80];
    // With tag -1 columns of both tables answer. Tagged with the area table below, the same
    // statement hides the club's name although the column is in the result.
    auto joined = select(join, -1);
    EXPECT_STREQ(joined->getField(buffer, 0, fc::areAreaCode), "A01");
    EXPECT_STREQ(joined->getField(buffer, 0, fc::clbClubName), "Club one");
    auto tagged = select(join, TBL_AREAS);
    EXPECT_STREQ(tagged->getField(buffer, 0, fc::areAreaCode), "A01");
    EXPECT_STREQ(tagged->getField(buffer, 0, fc::clbClubName), "");

    // Aggregates are found under the name the query gave them; COUNT(*) on any tagged set.
    auto max = select("SELECT MAX(areAreaNr), MIN(areAreaNr), COUNT(*) FROM tblareas");
    // The flag is combined with the plain field code, and the pair is looked up as the aggregate's
    // column. The plain code alone finds nothing here and reads as 0.
    EXPECT_EQ(max->getIntField(0, fc::areAreaNr | SQL_FLAG_MAX), 1234567);
    EXPECT_EQ(max->getIntField(0, fc::areAreaNr | SQL_FLAG_MIN), -5);
    EXPECT_EQ(max->getIntField(0, SQL_COUNT_ALL), 3);
    EXPECT_EQ(max->getIntField(0, fc::areAreaNr), 0) << "the plain column is not in the result";
}

TEST_F(ResultSetTest, DatesTimesAndStamps)
{
    // The names only give the columns known field codes; their contents are unrelated to areas.
    // Each column runs through one kind of reader, with a good value first and then zero, NULL,
    // short or malformed ones.
    auto set = select("SELECT CAST('2006-07-01' AS DATE) AS areAreaCode, 2460 AS areAreaNr, "
                      "'20061217104009' AS areAreaName, 1.5 AS areDeleted "
                      "UNION ALL SELECT '0000-00-00', 1275, '2006-12-17 10:40:09', NULL "
                      "UNION ALL SELECT NULL, 905, '', 'x' "
                      "UNION ALL SELECT '2008-02-2', -5, '2006121710', '-2.25'");
    ASSERT_EQ(set->getRowCount(), 4);
    EXPECT_EQ(set->getDateField(0, fc::areAreaCode), dayNumber(2006, 7, 1));
    EXPECT_EQ(set->getDateField(1, fc::areAreaCode), 0) << "the zero date is no date";
    EXPECT_EQ(set->getDateField(2, fc::areAreaCode), 0);
    EXPECT_EQ(set->getDateField(3, fc::areAreaCode), dayNumber(2008, 2, 2));

    // Times are stored as hour * 100 + minute and read as minutes. 1275 is hour 12 with minute 75,
    // of which only 12 * 60 = 720 is kept; 905 is 9 * 60 + 5 = 545. Hour 24 and negative values
    // give 0.
    EXPECT_EQ(set->getTimeField(0, fc::areAreaNr), 0) << "hour 24";
    EXPECT_EQ(set->getTimeField(1, fc::areAreaNr), 720) << "minutes 75 dropped";
    EXPECT_EQ(set->getTimeField(2, fc::areAreaNr), 9 * 60 + 5);
    EXPECT_EQ(set->getTimeField(3, fc::areAreaNr), 0);

    // The first element receives the day number and the second the seconds since midnight, 38409
    // for 10:40:09. The stamp reads the same with or without separators.
    int pair[2] = {-1, -1};
    set->getTmDateField(pair, 0, fc::areAreaName);
    EXPECT_EQ(pair[0], dayNumber(2006, 12, 17));
    EXPECT_EQ(pair[1], 10 * 3600 + 40 * 60 + 9);
    set->getTmDateField(pair, 1, fc::areAreaName);
    EXPECT_EQ(pair[0], dayNumber(2006, 12, 17));
    set->getTmDateField(pair, 2, fc::areAreaName);
    EXPECT_EQ(pair[0], 0);
    EXPECT_EQ(pair[1], 0);
    set->getTmDateField(pair, 3, fc::areAreaName);
    EXPECT_EQ(pair[0], 0) << "too few digits";

    EXPECT_DOUBLE_EQ(set->getDoubleField(0, fc::areDeleted), 1.5);
    EXPECT_DOUBLE_EQ(set->getDoubleField(1, fc::areDeleted), 0.0);
    EXPECT_DOUBLE_EQ(set->getDoubleField(3, fc::areDeleted), -2.25);
}

TEST_F(ResultSetTest, ScrambledFields)
{
    char stored[64];
    scrambleText(stored, "Main street 12");
    std::string hex;
    // The scrambled bytes go in as a hex literal, because as quoted text some of them could be
    // taken for quotes or escapes.
    for (const char* p = stored; *p; ++p) {
        char two[3];
        std::snprintf(two, sizeof two, "%02X", (unsigned char)*p);
        hex += two;
    }
    db.exec("UPDATE tblareas SET areAreaName = X'" + hex + "' WHERE areID = 1");
    // This value was never scrambled; only the length of what comes back is checked.
    db.exec("UPDATE tblareas SET areAreaName = REPEAT('x', 5000) WHERE areID = 2");
    auto set = select("SELECT areAreaName FROM tblareas ORDER BY areID");
    char buffer[TOVO_SCRAMBLED_SCRATCH_SIZE + 16];
    EXPECT_STREQ(set->getScrambledField(buffer, 0, fc::areAreaName), "Main street 12");
    std::memset(buffer, 'Z', sizeof buffer);
    set->getScrambledField(buffer, 1, fc::areAreaName);
    EXPECT_EQ(std::strlen(buffer), size_t(TOVO_SCRAMBLED_SCRATCH_SIZE - 1)) << "cut to the scratch";
}

TEST_F(ResultSetTest, RemoveIndex)
{
    auto set = select("SELECT areID FROM tblareas ORDER BY areID");
    // The tags differ per row, so the test can see that they move along with their rows.
    for (int i = 0; i < 3; ++i) set->baseSet->rowTags[i] = 10 + i;
    char buffer[80];
    // Makes row 2 current, so that the check after the removal shows the position is reset and
    // does not merely still stand at -1.
    set->getField(buffer, 2, fc::areID);

    set->removeIndex(1);
    ASSERT_EQ(set->getRowCount(), 2);
    EXPECT_EQ(set->baseSet->currentRow, -1);
    EXPECT_EQ(set->getInt64Field(0, fc::areID), 1);
    EXPECT_EQ(set->getInt64Field(1, fc::areID), 3);
    EXPECT_EQ(set->baseSet->rowTags[1], 12);
    EXPECT_STREQ(set->getField(buffer, 2, fc::areID), "");

    // Index 2 is just past the end after the first removal. An index out of range changes nothing.
    for (int outside : {2, 5, -1}) set->removeIndex(outside);
    EXPECT_EQ(set->getRowCount(), 2);
    set->removeIndex(1);
    EXPECT_EQ(set->getRowCount(), 1);
    EXPECT_EQ(set->getInt64Field(0, fc::areID), 1);
    set->removeIndex(0);
    EXPECT_EQ(set->getRowCount(), 0);
    EXPECT_STREQ(set->getField(buffer, 0, fc::areID), "");
}

TEST_F(ResultSetTest, DumpWritesEscapedSectionThatLoadsBack)
{
    // Longer than one dump line, so it shows the difference between the cut line handed to a
    // caller and the whole line written to the file.
    std::string longName(6000, 'L');
    db.exec("INSERT INTO tblareas VALUES (4, 0, 'tab\\there', 'cr\\rlf\\nend', 0, 7, 'back\\\\slash'), "
            "(5, 0, 'zero\\0byte', '', NULL, 8, '" + longName + "')");
    auto set = select("SELECT * FROM tblareas WHERE areID >= 3 ORDER BY areID");

    char line[TOVO_DUMP_LINE_SIZE];
    EXPECT_EQ(set->dumpFieldNames(line), 7);
    EXPECT_STREQ(line, "areID\tareDeleted\tareAreaCode\tareRegionCode\tareCountryID\tareAreaNr\tareAreaName");
    EXPECT_EQ(set->dumpRecord(line, 1), 7);
    // A tab or newline inside a value gets a backslash before it and a backslash is doubled, so
    // that unescaped ones remain separators. A carriage return is written as it is.
    EXPECT_STREQ(line, "4\t0\ttab\\\there\tcr\rlf\\\nend\t0\t7\tback\\\\slash");
    set->dumpRecord(line, 2);
    EXPECT_EQ(std::strlen(line), size_t(TOVO_DUMP_LINE_SIZE - 1)) << "a caller's line is cut, not overrun";

    std::string path = root.path() + "/dump.gz";
    tovogz::gzFile file = tovogz::gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(set->dumpToFile(file, 65536, "DELTA 12"));
    // An empty set still writes its section: the heading, here without a label and its tab, and an
    // empty line in place of the column names.
    auto empty = std::make_unique<TovoGeneralListSet>(new TovoBaseResultSet());
    EXPECT_FALSE(empty->dumpToFile(file, 131072, ""));
    ASSERT_EQ(tovogz::gzclose(file), 0);

    std::string expected = "\x1bTABLE\t65536\tDELTA 12\n"
                           "areID\tareDeleted\tareAreaCode\tareRegionCode\tareCountryID\tareAreaNr\tareAreaName\n"
                           "3\t1\tA03\tR\t281474976710657\t-5\tEast\n"
                           "4\t0\ttab\\\there\tcr\rlf\\\nend\t0\t7\tback\\\\slash\n"
                           "5\t0\tzero\\0byte\t\t\t8\t" + longName + "\n"
                           "\x1bTABLE\t131072\n"
                           "\n";
    EXPECT_EQ(readContainer(path), expected) << "every line whole, the long one included";

    // The rows read back by LOAD DATA are the rows dumped (NULL comes back as the empty field).
    std::string body = expected.substr(0, expected.find("\x1bTABLE\t131072"));
    // Drops the first two lines, the section heading and the column names, because LOAD DATA would
    // take them for rows.
    body = body.substr(body.find('\n', body.find('\n') + 1) + 1);
    tovotest::writeFile(root.path() + "/rows.txt", body);
    db.exec("CREATE TABLE copy LIKE tblareas");
    command->executeNonQuery(("LOAD DATA LOCAL INFILE '" + root.path() + "/rows.txt' INTO TABLE copy").c_str());
    // HEX makes control characters and zero bytes comparable. The NULL country of row 5 went out
    // as an empty field, so that column is left out of the comparison.
    EXPECT_EQ(db.rows("SELECT areID, HEX(areAreaCode), HEX(areRegionCode), areAreaName = REPEAT('L', 6000), "
                      "HEX(areAreaName) = HEX('back\\\\slash') FROM copy ORDER BY areID"),
              db.rows("SELECT areID, HEX(areAreaCode), HEX(IFNULL(areRegionCode, '')), areAreaName = REPEAT('L', 6000), "
                      "HEX(areAreaName) = HEX('back\\\\slash') FROM tblareas WHERE areID >= 3 ORDER BY areID"));

    // Without a file the dump reports an error by returning true.
    EXPECT_TRUE(set->dumpToFile(nullptr, 65536, nullptr));
}
