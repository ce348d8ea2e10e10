// The result file of the timing client: its lines split by kind within their length, and what a
// file puts on the heats of the fixture competition's 500 m, case by case (status codes, the
// pair-winner mark, unknown skaters, the competition id with the check on and off, the clock,
// short lines, the lap lines of one pair and the next).
#include "ETTestSupport.h"
#include "ReportTestSupport.h"

#include "competition/TovoRitSessionControl.h"
#include "files/TovoETResultFile.h"
#include "files/TovoETResultReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace ettest;

TEST(ETResultLine, LinesAreSplitByKindWithinTheirLength)
{
    // One record serves all the parses below, so the zeros and empty strings expected further down
    // also show that nothing of an earlier line stays behind. The outer passing, for example,
    // holds 69500 just before the cut lap line must bring it to 0.
    ETResultRec r;
    // The carriage return stays on the line here, and the status code at its end must still come
    // out as plain "DQ".
    parseResultLine(&r, (resultLine(12, "10:31:07", true, 7, "ABC1234", "1:52.34", "DQ") + "\r").c_str());
    EXPECT_EQ(r.kind, ETLINE_RESULT);
    EXPECT_EQ(r.pairNr, 12);
    // Hours and minutes become minutes of the day and the seconds are dropped: 10:31:07 gives 10 *
    // 60 + 31 = 631.
    EXPECT_EQ(r.clockMinutes, 631);
    EXPECT_TRUE(r.star);
    EXPECT_EQ(r.startNumber, 7);
    EXPECT_STREQ(r.name, "Skater 7");
    EXPECT_STREQ(r.natRefNr, "ABC1234");
    // Times are held in milliseconds: 1:52.34 is 60000 + 52340 = 112340.
    EXPECT_EQ(r.finalTime, 112340);
    EXPECT_STREQ(r.statusCode, "DQ");

    parseResultLine(&r, lapLine(3, "38.21", "1:09.5").c_str());
    EXPECT_EQ(r.kind, ETLINE_LAP);
    EXPECT_EQ(r.innerPassing, 38210);
    // A single digit after the point counts tenths, so 1:09.5 is 69500 and not 69050.
    EXPECT_EQ(r.outerPassing, 69500);
    // The outer lane's time may be missing altogether.
    parseResultLine(&r, lapLine(3, "38.21", "").substr(0, 43).c_str());
    EXPECT_EQ(r.kind, ETLINE_LAP);
    EXPECT_EQ(r.outerPassing, 0);

    // The id is followed by two blanks, which must not become part of it, or the comparison with
    // the id of the competition would fail.
    parseResultLine(&r, headerLine(FIXTURE_ID + "  ").c_str());
    EXPECT_EQ(r.kind, ETLINE_HEADER);
    EXPECT_STREQ(r.competitionId, FIXTURE_ID.c_str());

    // A result line that ends after its start number: no name, no time, no status.
    parseResultLine(&r, resultLine(2, "25:61:00", false, 3, "", "").substr(0, 18).c_str());
    EXPECT_EQ(r.kind, ETLINE_RESULT);
    EXPECT_EQ(r.startNumber, 3);
    // Hour 25 and minute 61 give -1 instead of a wrapped or partly read time. The test of the
    // reader's states below uses the same clock to keep its lines away from the distance's end
    // time.
    EXPECT_EQ(r.clockMinutes, -1);   // not a clock time
    EXPECT_STREQ(r.name, "");
    EXPECT_EQ(r.finalTime, 0);

    // The third of these has a pair number and a clock like a result line, and is still of no kind
    // because of what follows them.
    for (const char* other : {"", "-----------------", "   1 10:00:00 x 12", "_____     Afstand    "}) {
        parseResultLine(&r, other);
        EXPECT_EQ(r.kind, ETLINE_OTHER) << other;
    }
}

TEST(ETResultLine, StatusCodesGiveTheHeatsFields)
{
    struct Case {
        const char* code;
        const char* time;
        int finalTime, profile, valid, info, mode;
    };
    // NF, DQ and NS differ only in the valid field (2, 3, 4). They store time 0 whatever the line
    // says, yet with profile 1, which sets them apart from a line with neither code nor time,
    // where the profile stays 0. An unknown code such as XX counts as no code. PW changes none of
    // the fields compared here; its effect on the two skaters of a pair is covered by the file
    // cases below.
    const Case cases[] = {
        {"", "40.10", 40100, 1, 0, 0, 0},   {"", "", 0, 0, 0, 0, 0},         {"FL", "40.10", 40100, 1, 0, 1, 0},
        {"RS", "40.10", 40100, 1, 0, 2, 0}, {"NF", "40.10", 0, 1, 2, 0, 0},  {"DQ", "40.10", 0, 1, 3, 0, 0},
        {"NS", "", 0, 1, 4, 0, 0},          {"OC", "40.10", 40100, 2, 0, 0, 0}, {"MT", "40.10", 40100, 1, 0, 0, 3},
        {"PW", "40.10", 40100, 1, 0, 0, 0}, {"XX", "40.10", 40100, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ETResultRec r;
        parseResultLine(&r, resultLine(1, "10:00:00", false, 5, "", c.time, c.code).c_str());
        // The heat starts zeroed, so a 0 in the table covers both a field that is set to 0 and one
        // that the status leaves alone.
        RitDataRec heat{};
        // The last argument is the same 3 that the table expects as mode for MT. With every other
        // code the mode must stay 0 although 3 is handed in.
        applyResultStatus(r, &heat, 3);
        EXPECT_EQ(heat.crtFinalTime, c.finalTime) << c.code;
        EXPECT_EQ(heat.crtTimeProfile, c.profile) << c.code;
        EXPECT_EQ(heat.crtTimeValid, c.valid) << c.code;
        EXPECT_EQ(heat.crtTimeInfo, c.info) << c.code;
        EXPECT_EQ(heat.crtETMode, c.mode) << c.code;
    }
}

TEST(ETResultLine, LinesAreReadWithoutTheirEndAndCutAtTheLimit)
{
    tovotest::TempDir dir;
    // Four things in one file: an end with and without carriage return, a line over the limit, and
    // a last line with no end at all. The rest of the long line has to be read and dropped; if it
    // were left in the file, it would come back as a line of its own before "last".
    tovotest::writeFile(dir.file("L"), "one\r\ntwo\n" + std::string(300, 'x') + "\nlast");
    // Opened as binary, so that the carriage return reaches the function under test unchanged.
    FILE* f = std::fopen(dir.file("L").c_str(), "rb");
    std::string line;
    std::vector<std::string> lines;
    while (readResultLine(f, line)) lines.push_back(line);
    std::fclose(f);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", std::string(TOVO_ET_LINE_MAX, 'x'), "last"}));
}

// ---- the reader's states, line by line ----

TEST_F(ETTest, EachLineMovesTheReaderToTheStateOfThePair)
{
    using State = TovoETResultReader::State;
    // Skaters with start number 0 and no clock time: the lines touch no heat.
    const std::string result = resultLine(1, "25:61:00", false, 0, "", "");
    const std::string lap = lapLine(1, "10.0", "10.5");
    // The second header has the shape of an id but belongs to another competition. Whether it ends
    // the reading depends on where it stands: between pairs it does, after an inner lane it is
    // passed over.
    const std::string own = headerLine(FIXTURE_ID), other = headerLine("20051201OTHER___");
    const struct {
        const char* name;
        std::vector<std::string> lines;
        // One state for each line, so both lists of a case must have the same length.
        std::vector<State> states;   // after each line
    } cases[] = {
        {"a pair with its lap lines", {result, result, lap, lap},
         {State::InnerLaneRead, State::PairRead, State::PairRead, State::PairRead}},
        {"lap lines right after the inner lane", {result, lap}, {State::InnerLaneRead, State::PairRead}},
        {"a third result line begins the next pair", {result, result, result},
         {State::InnerLaneRead, State::PairRead, State::InnerLaneRead}},
        {"a line of no kind ends a pair", {result, "", result, result, "x"},
         {State::InnerLaneRead, State::BetweenPairs, State::InnerLaneRead, State::PairRead, State::BetweenPairs}},
        {"a header inside a pair is passed over", {result, other, result},
         {State::InnerLaneRead, State::InnerLaneRead, State::PairRead}},
        {"this competition's header between pairs", {own, result}, {State::BetweenPairs, State::InnerLaneRead}},
        {"another competition's header ends the reading", {other, result}, {State::Cancelled, State::Cancelled}},
    };
    start();
    // With the check off, the header of another competition would only be reported, and the last
    // case would not reach Cancelled.
    context->checkId = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reader for each case, since the state carries over from line to line and Cancelled
        // is not left again, as the last case shows.
        TovoETResultReader reader(et, context, d500.data(), 1);
        std::vector<State> states;
        for (const std::string& line : c.lines) {
            ETResultRec r;
            parseResultLine(&r, line.c_str());
            reader.take(r);
            // The state is noted after every line and the whole sequence compared, so a wrong step
            // in the middle shows even when the final state is right.
            states.push_back(reader.state());
        }
        EXPECT_EQ(states, c.states);
    }
}

// ---- a result file on the heats of the 500 m ----

struct FileCase {
    const char* name;
    std::vector<std::string> lines;
    bool checkId;
    // "start number: pair/lane time profile valid info mode winner" of the skaters looked at;
    // "=" as the row stands before the file is read.
    std::vector<std::pair<int, std::string>> heats;
    // Pieces of text that must be heard. Messages beyond these do not fail a case, so an empty
    // list does not mean that the link said nothing.
    std::vector<std::string> said;
    // Cases that leave this out expect the end time to stay at 10:30. A value is needed only where
    // a line carries a later clock, as 10:31:59 does, which is stored as 1031.
    const char* endTime = "1030";   // the distance's end time afterwards, as stored (hhmm)
};

// GoogleTest finds this function by its name and argument type and prints the case's name when a
// test fails, instead of the bytes of the struct.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// Earlier than the end time of 10:30, so cases that use it leave the end time alone.
const std::string C = "10:05:00";
// Reading an expected row: "2/0 0 1 3 0 0 0" is pair 2, lane 0, time 0, profile 1, valid 3 (DQ),
// info 0, mode 0, winner 0. Pair and lane are those of the stored heat, not of the file: in the PW
// cases both lines say pair 2, yet skater 4 is expected at 3/0, because his heat is found by
// skater and distance. For the winner field, 1 marks the skater with PW and 2 the other one of
// that pair in the file.
const std::vector<FileCase> FILE_CASES = {
    {"a DQ with a time stores no time",
     {resultLine(2, C, false, 3, "GHI9012", "41.00", "DQ"), resultLine(2, C, false, 0, "", "")},
     false,
     {{3, "2/0 0 1 3 0 0 0"}},
     {}},
    {"no status and no time stores nothing",
     {resultLine(2, C, false, 3, "GHI9012", ""), resultLine(2, C, false, 0, "", "")},
     false,
     {{3, "="}},
     {"003.GHI9012   Skater 3"}},
    {"a pair marked with a star replaces a faster time",
     {resultLine(1, C, true, 1, "ABC1234", "41.50"), resultLine(1, C, false, 2, "DEF5678", "42.00")},
     false,
     {{1, "1/0 41500 1 0 0 0 0"}, {2, "1/1 42000 1 0 0 0 0"}},
     {}},
    {"PW on the inner lane",
     {resultLine(2, C, false, 3, "GHI9012", "39.00", "PW"), resultLine(2, C, false, 4, "JKL3456", "41.00")},
     false,
     {{3, "2/0 39000 1 0 0 0 1"}, {4, "3/0 41000 1 0 0 0 2"}},
     {}},
    {"PW on the outer lane",
     {resultLine(2, C, false, 3, "GHI9012", "39.50"), resultLine(2, C, false, 4, "JKL3456", "39.00", "PW")},
     false,
     {{3, "2/0 39500 1 0 0 0 2"}, {4, "3/0 39000 1 0 0 0 1"}},
     {}},
    {"MT stores the manual time mode",
     {resultLine(3, C, false, 4, "JKL3456", "45.00", "MT"), resultLine(3, C, false, 0, "", "")},
     false,
     {{4, "3/0 45000 1 0 0 3 0"}},
     {}},
    {"start number 0 fills no lane, the other lane is stored where its heat is",
     {resultLine(3, C, false, 0, "", ""), resultLine(3, C, false, 4, "JKL3456", "44.00")},
     false,
     {{4, "3/0 44000 1 0 0 0 0"}},
     {}},
    {"an unknown start number is skipped, its pair's other lane stored",
     {resultLine(3, C, false, 99, "ZZZ9999", "40.00"), resultLine(3, C, false, 4, "JKL3456", "41.00")},
     false,
     {{4, "3/0 41000 1 0 0 0 0"}},
     {"ERROR: non existing startnumber: 99, skipping."}},
    {"a reference number that does not match is skipped",
     {resultLine(1, C, false, 1, "XYZ0000", "38.00"), resultLine(1, C, false, 0, "", "")},
     false,
     {{1, "="}},
     {"ERROR: national reference number mismatch for startnumber 1, skipping",
      "(expected 'ABC1234', found 'XYZ0000')"}},
    {"an unknown competition id is ignored",
     {headerLine("123456789UNKNOWN"), resultLine(1, C, false, 1, "ABC1234", "38.00")},
     true,
     {{1, "1/0 38000 1 0 0 0 0"}},
     {"Unknown TOVOIDCODE (123456789UNKNOWN), ignoring"}},
    {"another competition's id is only reported while the check is off",
     {headerLine("20051201OTHER___"), resultLine(1, C, false, 1, "ABC1234", "38.00")},
     false,
     {{1, "1/0 38000 1 0 0 0 0"}},
     {"Incorrect TOVOIDCODE (found 20051201OTHER___, expected 20051201NK_Sprin)"}},
    {"another competition's id stops the reading while the check is on",
     {headerLine("20051201OTHER___"), resultLine(1, C, false, 1, "ABC1234", "38.00")},
     true,
     {{1, "="}},
     {"Incorrect TOVOIDCODE", "Reading of datafile cancelled"}},
    {"a clock after the end time moves the end time",
     {resultLine(1, "10:31:59", false, 1, "ABC1234", "38.00"), resultLine(1, "10:45:00", false, 0, "", "")},
     false,
     {{1, "1/0 38000 1 0 0 0 0"}},
     {},
     "1031"},
    {"a clock before the end time leaves it",
     {resultLine(1, "10:29:00", false, 1, "ABC1234", "38.00")},
     false,
     {{1, "1/0 38000 1 0 0 0 0"}},
     {}},
    {"short lines read as far as they go",
     {headerLine("2005"), resultLine(2, C, false, 3, "", "").substr(0, 18), lapLine(1, "9.5", "").substr(0, 30),
      "", resultLine(3, C, false, 4, "JKL3456", "45.00").substr(0, 73)},
     false,
     {{3, "="}, {4, "3/0 45000 1 0 0 0 0"}},
     {"Incorrect TOVOIDCODE (found 2005,"}},
    {"a pair right after the lap lines of the one before is read too",
     {resultLine(1, C, true, 1, "ABC1234", "38.00"), resultLine(1, C, false, 2, "DEF5678", "39.00"),
      lapLine(1, "10.0", "10.5"), resultLine(3, C, false, 4, "JKL3456", "44.50"),
      resultLine(3, C, false, 0, "", "")},
     false,
     {{1, "1/0 38000 1 0 0 0 0"}, {2, "1/1 39000 1 0 0 0 0"}, {4, "3/0 44500 1 0 0 0 0"}},
     {}},
};

// The tests written with TEST_F on this class share its helpers but have no case attached, so they
// must not call GetParam().
class ETResultFileTest : public ETTest, public ::testing::WithParamInterface<FileCase> {
protected:
    // Gives the heat in the form the cases are written in. It needs a start number that one
    // competitor holds. CONCAT_WS leaves out NULL columns, so a NULL would shorten the row and
    // fail the comparison rather than pass as 0.
    std::string row(int startNumber)
    {
        return db.scalar("SELECT CONCAT(crtPairNr, '/', crtTrack, ' ', CONCAT_WS(' ', crtFinalTime, crtTimeProfile, "
                         "crtTimeValid, crtTimeInfo, crtETMode, crtPairWinner)) FROM tbllbcompritten JOIN "
                         "tbllbcompetitors ON crtCompetitorID = cptID WHERE crtDistanceID = " + d500 +
                         " AND cptStartNumber = " + std::to_string(startNumber));
    }
    void readFile(const std::vector<std::string>& lines, int& err)
    {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        tovotest::writeFile(folder.file("L00500M.D01"), text);
        // The call returns true on failure, so a file that was read well leaves false here.
        parsed = et.parseETResultsFile(context, d500.data(), 1, false, err);
    }
    // Starts as failed, so a test that forgets to read its file does not pass the check on it.
    bool parsed = true;
};

TEST_P(ETResultFileTest, PutsWhatTheFileSaysOnTheHeats)
{
    const FileCase& c = GetParam();
    start();
    // Set after the start, which makes the context, and before the file is read, which is when the
    // check is applied.
    context->checkId = c.checkId;
    std::vector<std::pair<int, std::string>> before;
    // The rows are taken before the file is read, for the skaters whose expected row is "=". Read
    // afterwards, they would be compared with themselves.
    for (const auto& [number, expected] : c.heats) before.emplace_back(number, row(number));
    int err = -1;
    readFile(c.lines, err);
    EXPECT_FALSE(parsed) << err;
    std::vector<std::string> heard = messages();
    for (size_t i = 0; i < c.heats.size(); ++i)
        EXPECT_EQ(row(c.heats[i].first), c.heats[i].second == "=" ? before[i].second : c.heats[i].second)
            << "start number " << c.heats[i].first;
    for (const std::string& text : c.said) EXPECT_TRUE(said(heard, text)) << text << "\n" << ::testing::PrintToString(heard);
    EXPECT_EQ(db.scalar("SELECT cdsEndTime FROM tbllbcompdistances WHERE cdsID = " + d500), c.endTime);
}

// Each entry of the list becomes a test of its own with a database and folder set up afresh, so
// the cases do not depend on their order.
INSTANTIATE_TEST_SUITE_P(Cases, ETResultFileTest, ::testing::ValuesIn(FILE_CASES));

// A start number that two competitors hold names neither: its lane is skipped, while the
// numbers held once in the same file still find their skaters.
TEST_F(ETResultFileTest, AStartNumberHeldTwiceIsSkipped)
{
    // Number 2 now belongs to two competitors. The row() helper can no longer single out one
    // skater by it, which is why the heat is looked up by pair and lane below.
    db.exec("UPDATE tbllbcompetitors SET cptStartNumber = 2 WHERE cptID = " + team);
    start();
    const std::string outerLane = "SELECT CONCAT_WS(' ', crtFinalTime, crtTimeProfile, crtTimeValid) FROM "
                                  "tbllbcompritten WHERE crtDistanceID = " + d500 + " AND crtPairNr = 1 AND crtTrack = 1";
    const std::string before = db.scalar(outerLane);
    int err = -1;
    readFile({resultLine(1, C, false, 1, "ABC1234", "38.00"), resultLine(1, C, false, 2, "DEF5678", "39.00"),
              resultLine(3, C, false, 4, "JKL3456", "44.50")},
             err);
    EXPECT_FALSE(parsed) << err;
    EXPECT_TRUE(said(messages(), "ERROR: non existing startnumber: 2, skipping."));
    EXPECT_EQ(row(1), "1/0 38000 1 0 0 0 0");
    EXPECT_EQ(row(4), "3/0 44500 1 0 0 0 0");
    EXPECT_EQ(db.scalar(outerLane), before);
}

// The file of a second 500 m: Anna's personal-best mark weighs her faster time on the first
// 500 m (a heat of the length, not of the file's distance), Cor has no earlier one; the 1000 m
// heats stay as they were. The link's log holds every line of the file, in order, with the
// messages of the reading between them.
TEST_F(ETResultFileTest, ASecond500IsMarkedAgainstTheFirstAndEveryLineIsLogged)
{
    const std::string second = distance(4, 500);
    // Pair 1 of the new distance, Anna on lane 0 and Cor on lane 1. The distance has number 4,
    // which is also the number in the file's name, D04, and in the call that reads it.
    heat(second, 1, 0, anna);
    heat(second, 1, 1, cor);
    const std::string distance1000 =
        "SELECT GROUP_CONCAT(CONCAT_WS(' ', crtID, crtFinalTime, crtTimeProfile, crtPersonalBest) ORDER BY crtID) "
        "FROM tbllbcompritten WHERE crtDistanceID = " + d1000;
    const std::string before = db.scalar(distance1000);
    start();
    const std::vector<std::string> file = {resultLine(1, C, false, 1, "ABC1234", "41.00"),
                                           resultLine(1, C, false, 4, "JKL3456", "42.00"),
                                           resultLine(2, C, false, 99, "ZZZ9999", "43.00")};
    std::string text;
    for (const std::string& l : file) text += l + "\r\n";
    tovotest::writeFile(folder.file("L00500M.D04"), text);
    int err = -1;
    EXPECT_FALSE(et.parseETResultsFile(context, const_cast<char*>(second.c_str()), 4, false, err)) << err;
    auto mark = [&](const std::string& competitorHandle) {
        return db.scalar("SELECT CONCAT_WS(' ', crtFinalTime, crtPersonalBest) FROM tbllbcompritten WHERE "
                         "crtDistanceID = " + second + " AND crtCompetitorID = " + competitorHandle);
    };
    // Both times are stored, and only the mark differs: 0 for Anna, whose first 500 m was faster
    // than 41.00, and 1 for Cor, who has nothing to weigh 42.00 against.
    EXPECT_EQ(mark(anna), "41000 0");
    EXPECT_EQ(mark(cor), "42000 1");
    EXPECT_EQ(db.scalar(distance1000), before);
    const std::string log = tovotest::readFile(root.path() + "/logs/ET_NK Sprint.log");
    size_t at = 0;
    for (const std::string& line : {file[0], file[1], file[2], std::string(">ERROR: non existing startnumber: 99")}) {
        // Each search begins where the text before was found, so a line that stands too early in
        // the log is not found and the order is tested along with the content.
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
}

TEST_F(ETTest, LapLinesGiveTheLapCodesAndStopAtTheirLimit)
{
    start();
    std::vector<int> inner, outer;
    // A pair of skaters that are not known, with lap lines of its own; then a pair that is marked,
    // so that Bea's DQ gives way.
    std::string text = resultLine(9, C, false, 99, "", "40.00") + "\n" + resultLine(9, C, false, 98, "", "41.00") +
                       "\n" + lapLine(1, "7.00", "7.50") + "\n" + lapLine(2, "17.00", "17.50") + "\n\n" +
                       resultLine(1, C, true, 1, "ABC1234", "40.00") + "\n" +
                       resultLine(1, C, false, 2, "DEF5678", "41.00") + "\n";
    char passing[16];
    // Five lap lines more than the limit, so that the warning is given and the surplus has to be
    // dropped. Only the times up to the limit go into the expected list.
    for (int lap = 1; lap <= TOVO_ET_MAX_LAPS + 5; ++lap) {
        // Lap n passes at 10 * n seconds plus n hundredths, which makes every time different. Lap
        // 7 is written as 1:10.07 and expected as 7 * 10000 + 7 * 10 = 70070.
        std::snprintf(passing, sizeof passing, "%i:%02i.%02i", lap * 10 / 60, lap * 10 % 60, lap % 100);
        // The outer lane has a time on the first two laps only. The empty ones after that must add
        // nothing to its list, which therefore ends at two entries while the inner lane's runs on
        // to the limit.
        text += lapLine(lap, passing, lap <= 2 ? passing : "") + "\n";
        if (lap <= TOVO_ET_MAX_LAPS) inner.push_back(lap * 10000 + (lap % 100) * 10);
    }
    outer = {inner[0], inner[1]};
    // The next pair starts with lists of its own.
    text += "\n" + resultLine(2, C, false, 3, "GHI9012", "43.00") + "\n" + resultLine(2, C, false, 0, "", "") + "\n";
    tovotest::writeFile(folder.file("L00500M.D01"), text);
    int err = -1;
    EXPECT_FALSE(et.parseETResultsFile(context, d500.data(), 1, false, err));
    EXPECT_TRUE(said(messages(), "WARNING: more than 100 lap times in pair 1, the rest is not read"));

    auto laps = [&](const std::string& competitorHandle) {
        return db.scalar("SELECT crtLaps FROM tbllbcompritten WHERE crtCompetitorID = " + competitorHandle +
                         " AND crtDistanceID = " + d500);
    };
    RitDataRec expected{};
    // The expected codes come from the library's own encoder. The test thus checks which times
    // reached which skater, and not how the codes are written.
    ASSERT_FALSE(heats.encodeLapTimes(&expected, inner.data(), int(inner.size()), err)) << err;
    EXPECT_EQ(laps(anna), expected.crtLaps);
    ASSERT_FALSE(heats.encodeLapTimes(&expected, outer.data(), int(outer.size()), err)) << err;
    EXPECT_EQ(laps(bea), expected.crtLaps);
    // No lap lines follow pair 2 in the file, so codes here would mean that the lists of pair 1
    // were carried on.
    EXPECT_EQ(laps(team), "");
}

// ---- a generated competition ----

// A time as the client writes it: seconds and hundredths, with minutes from a minute on.
std::string clientTime(int ms)
{
    char text[16];
    // The last digit of the milliseconds is cut off, not rounded: 112340 gives 1:52.34, 60000
    // gives 1:00.00 and 38057 gives 38.05.
    if (ms >= 60000) std::snprintf(text, sizeof text, "%i:%02i.%02i", ms / 60000, ms / 1000 % 60, ms / 10 % 100);
    else std::snprintf(text, sizeof text, "%i.%02i", ms / 1000, ms / 10 % 100);
    return text;
}

// Result files for two distances of a generated competition: faster and slower times than the
// stored ones (the keep-faster rule, marked pairs), every status code, the pair winner, manual
// times, lap lines, times that beat national, junior and track records, an unknown start
// number, a reference number that does not match, skaters without a heat on the distance and
// a pair and lane that are taken. What the heats hold afterwards and what the link said.
TEST_F(ETGeneratedTest, ResultFilesOfAGeneratedCompetitionLeaveTheGoldenHeats)
{
    startGenerated();
    // Fatal, because the competition id is read through this pointer below.
    ASSERT_NE(context, nullptr);
    const char* const STATUS[] = {"", "", "FL", "", "DQ", "", "PW", "MT", "", "NS", "RS", "", "OC", "NF", ""};
    std::string out;
    for (int number : {1, 4}) {
        const std::string& distance = generated.distances[size_t(number - 1)];
        int length = number == 1 ? 500 : 1500;
        // The lines are made from the heats that are stored. The left joins keep a heat without a
        // competitor, with start number 0 and an empty reference number, and the fixed order ties
        // each line number to the same heat on every run.
        std::vector<std::string> rows =
            db.rows("SELECT crtPairNr, crtTrack, IFNULL(cptStartNumber, 0), IFNULL(prsNatRefNr, ''), crtFinalTime "
                    "FROM tbllbcompritten LEFT JOIN tbllbcompetitors ON crtCompetitorID = cptID LEFT JOIN tblpersons "
                    "ON cptPersonID = prsID WHERE crtDistanceID = " + distance + " ORDER BY crtPairNr, crtTrack");
        std::string text = headerLine(context->competitionId) + "\n";
        int line = 0, lastPair = 0;
        for (const std::string& row : rows) {
            int pair = 0, track = 0, start = 0, stored = 0;
            char natRefNr[16] = {};
            std::sscanf(row.c_str(), "%d|%d|%d|%15[^|]|%d", &pair, &track, &start, natRefNr, &stored);
            if (natRefNr[0] == '|') {
                natRefNr[0] = 0;
                std::sscanf(row.c_str(), "%d|%d|%d||%d", &pair, &track, &start, &stored);
            }
            ++line;
            lastPair = pair;
            int time = (number == 1 ? 38000 : 117000) + (line * 53) % 11 * 140 - (line % 4 == 0 ? 700 : 0);
            std::string status = STATUS[line % 15];
            if (line == 5) start = 999;
            if (line == 9) std::snprintf(natRefNr, sizeof natRefNr, "XX99999");
            text += resultLine(pair, "14:" + std::to_string(10 + line % 40) + ":00", line % 7 == 3, start, natRefNr,
                               status == "NS" ? "" : clientTime(time), status) + "\n";
            // Lap lines normally follow the outer lane. Every fifth line gets them as well, and
            // where that is an inner lane they close the pair early, so the outer lane's line
            // after them begins a new pair.
            if (track == 1 || line % 5 == 0) {
                int passings = length == 500 ? 2 : 4;
                for (int k = 1; k <= passings; ++k)
                    text += lapLine(k, clientTime(time * k / passings - 90), clientTime(time * k / passings)) + "\n";
                text += "\n";
            }
        }
        // Skaters of the second group have no heat on the 1500 m: one on a free pair, one on a
        // pair and lane that are taken.
        if (number == 4) {
            // The rows come in order of pair, so lastPair is the highest one in use and two
            // further on is free. The clock is later than that of every generated line, which ends
            // at 14:49.
            text += resultLine(lastPair + 2, "15:00:00", false, generated.startNumber(4), generated.natRefNr(4),
                               clientTime(118300)) + "\n";
            text += resultLine(lastPair + 2, "15:00:00", false, generated.startNumber(10), generated.natRefNr(10),
                               clientTime(119100)) + "\n\n";
            text += resultLine(1, "15:05:00", false, generated.startNumber(13), generated.natRefNr(13),
                               clientTime(116900)) + "\n";
            text += resultLine(1, "15:05:00", false, generated.startNumber(16), generated.natRefNr(16),
                               clientTime(117700)) + "\n";
        }
        char name[32];
        // Length in five digits and distance number in two: L00500M.D01 and L01500M.D04.
        std::snprintf(name, sizeof name, "L%05iM.D%02i", length, number);
        tovotest::writeFile(folder.file(name), text);
        int err = -1;
        bool failed = et.parseETResultsFile(context, const_cast<char*>(distance.c_str()), number, false, err);
        // The outcome is written into the text instead of being checked here, so a failure shows
        // as a difference from the golden file, together with the messages.
        out += std::string("== ") + name + " failed " + std::to_string(failed) + " err " + std::to_string(err) + "\n";
        for (const std::string& m : messages()) out += m + "\n";
        // All four distances are listed after each file, so a heat changed on a distance the file
        // is not about shows as well.
        for (int d = 1; d <= 4; ++d) {
            out += "-- distance " + std::to_string(d) + "\n";
            for (const std::string& row : tovotest::heatRows(db, generated.distances[size_t(d - 1)])) out += row + "\n";
        }
    }
    // One comparison for both files at the end. The text depends on every formula and on the order
    // of the steps above, so a change to the generated lines needs a new golden file.
    tovotest::expectGolden(out, std::string(TOVO_FIXTURES_DIR) + "/et/generated-results.txt");
}

} // namespace
