// The competition report engine on a fixture competition in a database of the test server:
// golden start lists, results with armbands and laps, classifications with scaled behind
// values, competitor and draw-group lists and the engine's words; the three runs of "lynx";
// what a failed run does (message once, no viewer); the faults a template can hold.
#include "competition/TovoCompReportOptionsPlus.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/MySQLclient.h"
#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"
#include "files/TovoGlobRepProcessControl.h"
#include "files/TovoReportProcessControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "platform/InstallRoot.h"
#include "support/GeneratedCompetition.h"
#include "support/RecordControlTest.h"
#include "support/TestData.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace tovotest;

namespace {

// The path ends in a slash, so a test appends just the bare template name and its extension. As
// this is a std::string, adding a const char* name from a case table concatenates text.
const std::string FIXTURES = std::string(TOVO_FIXTURES_DIR) + "/reports/competition/";
// Shared by the test class and by the second installation in TheFinalFlagBelongsToItsInstallation.
// The generated competitions are made for 2006 as well, so a change of year here has to be made
// there too.
constexpr Installation SEASON_2006{2006, DBROLE_CENTRAL, 1, 0};

// Ids from fixture.sql in the text form report() takes as distance handles. SetUp repeats the same
// three as numbers when it fills the groups, so both places must change together.
const char* const D500 = "601";
const char* const D1000 = "602";
const char* const D500B = "603";

// Builds the option set of a run. The letters and split go through the same decode the program's
// options offer, while the two distances are set directly. The defaults give a run without option
// letters, standard distance or next distance.
TovoCompReportOptionsPlus options(const char* letters = "", int standard = 0, int next = 0, const char* split = "0")
{
    // Value initialisation matters because only some members are set below. Others, such as
    // clubNumber and optFieldText, would otherwise hold indeterminate values in a plain set.
    TovoCompReportOptionsPlus o{};
    o.options.decode(letters, split, "0");
    o.standardDistance = standard;
    o.nextDistance = next;
    return o;
}

TovoCompReportOptionsPlus constructOptions()
{
    TovoCompReportOptionsPlus o = options("", 0, 1500);
    // The caption is static because the options are returned by value and copied into case tables.
    // The text that optFieldText refers to must still exist when the engine reads it, long after
    // this function has returned.
    static char caption[] = "Licence";
    o.optFieldText = caption;
    return o;
}

// Runs the real engine on a loaded competition and catches its two outward effects, messages and
// viewer starts, in vectors. A test normally calls run(), which writes the template, calls
// report() and reads the output back. goldenRun() does the same for a fixture template and a
// chosen competition, and report() alone serves tests that need their own paths. All three go
// through the member engine, so a test that points it elsewhere redirects them too.
class CompetitionReportTest : public RecordControlTest {
protected:
    CompetitionReportTest() : RecordControlTest(SEASON_2006) {}

    void SetUp() override
    {
        RecordControlTest::SetUp();
        // The fixture rows have to be in the database before the distances are encoded, the laps
        // stored and the index built further down, as each of those steps works on them.
        data.load("reports/competition/fixture.sql");
        std::strcpy(owner->getDB()->ownCountryID, "37");
        // The members are attached before owner->report is taken, and TearDown detaches them
        // again. The functions set on the engine below therefore belong to this test's engine.
        attachMembers();
        engine = owner->report;
        // Caption and text are joined into one string, so a single comparison checks both, as in
        // "Report generation failed: Report generation not succesful, ...".
        engine->setMessageFunc([this](const char* text, const char* caption, TOVO_MESSAGE_ICON) {
            messages.push_back(std::string(caption) + ": " + text);
        });
        // Records the command line instead of starting a program. Returning true tells the engine
        // that the viewer started.
        engine->setViewerLauncher([this](const std::vector<std::string>& argv) {
            viewers.push_back(argv);
            return true;
        });
        // Both groups skate the three distances in their order.
        long long ids[] = {601, 602, 603};
        char code[256] = {};
        int err = -1;
        // The calls checked with ASSERT_FALSE return true on failure and put the reason in err,
        // which is why err is streamed into the failure text.
        ASSERT_FALSE(owner->distance->encodeSelIDs(ids, 3, code, sizeof code, err)) << err;
        std::string escaped;
        // The encoded ids go into a quoted SQL literal. A quote or backslash among them would end
        // or alter that literal, so each gets a backslash in front; every other character is
        // passed on as it is.
        for (char c : std::string(code)) escaped += c == '\'' || c == '\\' ? std::string("\\") + c : std::string(1, c);
        db.exec("UPDATE tbllbcompgroups SET grpDistanceIDs = '" + escaped + "'");
        // Passing times (a 500 m passes at 100 and 500 m, a 1000 m at 200, 600 and 1000 m).
        laps("1101", {10500, 42100});
        laps("1102", {10800, 43050});
        laps("1201", {18300, 50100, 85000});
        // The 0 stands for a passing without a time, here the one at 600 m. It keeps its place in
        // the list so that 87400 stays the time at 1000 m.
        laps("1202", {18900, 0, 87400});
        laps("1204", {17200, 46800, 77800});
        ASSERT_FALSE(owner->seasonTimes->createIndex(err, nullptr, nullptr, 0)) << err;
    }

    void TearDown() override
    {
        // The flag is cleared while the members are still attached, because engine points at the
        // one taken from owner->report. A test that swaps engine must put it back before this
        // runs.
        engine->finalFlag = false;
        attachMembers(false);
        RecordControlTest::TearDown();
    }

    // Stores passing times the way the program does: read the heat's record, encode the times into
    // it, write the whole record back under the same handle. Reading first keeps the other columns
    // of the heat. The assertions end only this helper when they fail, so SetUp goes on after it.
    void laps(const char* heat, std::vector<int> times)
    {
        RitDataRec rec{};
        int err = -1;
        char handle[TOVO_HANDLE_SIZE];
        std::strcpy(handle, heat);
        ASSERT_FALSE(owner->heats->getRecordFromHandle(&rec, handle, 0, err)) << err;
        ASSERT_FALSE(owner->heats->encodeLapTimes(&rec, times.data(), int(times.size()), err)) << err;
        ASSERT_FALSE(owner->heats->modifyRecord(handle, &rec, 0, err)) << err;
    }

    // The members are in the order in which run() fills them by brace initialisation: output text,
    // error code, return value. Moving one without the other would mix up the results.
    struct Run {
        std::string out;
        int err;
        bool failed;
    };

    // A run of the template text, written as templates/<name>; the output goes to
    // reports/comp/<output>.
    Run run(const std::string& text, TovoCompReportOptionsPlus o = options(), std::vector<std::string> distances = {},
            std::string competitor = "", const std::string& name = "test.tpl", const std::string& output = "report.txt")
    {
        // The template is written below the test's root, while the engine is given the C:\Kavlom
        // form of the same path. Reading the output back through rootPath therefore also checks
        // that the engine maps such paths to the root.
        writeFile(platform::rootPath("templates/" + name), text);
        // The start value -1 shows whether the engine set the code at all: a test that expects 0
        // fails if the run leaves it untouched.
        int err = -1;
        bool failed = report("C:\\Kavlom\\templates\\" + name, "C:\\Kavlom\\reports\\comp\\" + output, err, o,
                             distances, competitor);
        return {readFile(platform::rootPath("reports/comp/" + output)), err, failed};
    }

    // A run of the fixture template name over the competition, headed by the name, for a golden
    // file of several runs; the run must succeed.
    std::string goldenRun(const char* name, TovoCompReportOptionsPlus o, std::vector<std::string> distances,
                          std::string competitor, std::string competition)
    {
        writeFile(platform::rootPath("templates/generated.tpl"), readFile(FIXTURES + name + ".tpl"));
        int err = -1;
        // EXPECT is used as this function returns a string; the ASSERT macros need a void
        // function. A failed run thus still adds its text, and the golden comparison shows what it
        // wrote.
        EXPECT_FALSE(report("C:\\Kavlom\\templates\\generated.tpl", "C:\\Kavlom\\reports\\comp\\generated.txt", err, o,
                            distances, competitor, competition));
        EXPECT_EQ(err, 0);
        // The heading keeps runs apart within one golden file. Its order follows the case table,
        // so adding, removing or moving a case changes the expected file.
        return std::string("== ") + name + "\n" + readFile(platform::rootPath("reports/comp/generated.txt"));
    }

    // Adapts strings to the engine's character buffers. The text parameters are taken by value
    // because the engine wants writable pointers, and each call then has copies of its own. The
    // result is the engine's: true means the run failed.
    bool report(std::string templatePath, std::string outputPath, int& err, TovoCompReportOptionsPlus o = options(),
                std::vector<std::string> distances = {}, std::string competitor = "", std::string competition = "61")
    {
        // The handles lie in one block of 80 bytes each, so distance i starts at i * 80 and the
        // cast below sees rows of 80. Two distances take 161 bytes. The extra byte keeps the block
        // from being empty when no distance is chosen. A handle must be shorter than 80 characters
        // to leave room for its end.
        std::vector<char> handles(distances.size() * 80 + 1, 0);
        for (size_t i = 0; i < distances.size(); ++i) std::strcpy(&handles[i * 80], distances[i].c_str());
        // The engine turns this into a path below the root without the .bat, as the test of a
        // successful run checks: the launcher receives bin/html.
        char viewer[] = "C:\\Kavlom\\bin\\html.bat";
        return engine->report(competition.data(), reinterpret_cast<char (*)[80]>(handles.data()), int(distances.size()),
                              competitor.data(), templatePath.data(), viewer, outputPath.data(), &o, err);
    }

    TovoReportProcessControl* engine = nullptr;
    std::vector<std::string> messages;
    std::vector<std::vector<std::string>> viewers;
};

// ---------------------------------------------------------------------------------------
// Golden outputs. With TOVO_UPDATE_GOLDEN=1 the outputs are written as the new golden files.

TEST_F(CompetitionReportTest, TemplateErrorsAreWrittenWhereTheyStand)
{
    Run r = run(readFile(FIXTURES + "errors.tpl"), options(), {D500});
    expectGolden(r.out, FIXTURES + "errors.out");
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.err, TOVO_ERR_UNIDENTIFIED);
    // The template holds several faults, yet the whole run tells the user once. The faults
    // themselves stand in the output.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(viewers.empty());
}

TEST_F(CompetitionReportTest, GoldenReports)
{
    struct Golden {
        const char* name;
        TovoCompReportOptionsPlus options;
        std::vector<std::string> distances;
        std::string competitor;
    };
    const Golden cases[] = {
        {"startlist", options(), {}, ""},
        {"results", options(), {}, ""},
        {"classification", options("T", 500, 1000), {}, ""},
        {"competitors", options("TU8", 0, 0, "2"), {D500}, ""},
        {"clubs", options("", 0, 0, "2"), {}, "81"},
        {"constructs", constructOptions(), {D1000}, "84"},
    };
    for (const Golden& g : cases) {
        SCOPED_TRACE(g.name);
        // Both vectors collect over the whole test, so they are emptied per case; otherwise a
        // message of one case would be blamed on the next.
        viewers.clear();
        messages.clear();
        Run r = run(readFile(FIXTURES + g.name + ".tpl"), g.options, g.distances, g.competitor);
        EXPECT_EQ(r.err, 0);
        EXPECT_FALSE(r.failed);
        EXPECT_TRUE(messages.empty());
        expectGolden(r.out, FIXTURES + g.name + ".out");
    }
}

// The classification and club templates over a generated competition with ties, missing times,
// falls and disqualifications, in several runs.
TEST_F(CompetitionReportTest, GoldenReportsOfAGeneratedCompetition)
{
    data.load("competition/generated.sql");
    struct Golden {
        const char* name;
        TovoCompReportOptionsPlus options;
        std::vector<std::string> distances;
        bool final;
    };
    const Golden cases[] = {
        {"classification", options("T", 500, 1000), {}, false},
        {"classification", options("TFD", 0, 1500, "2C"), {}, true},
        {"classification", options("N"), {"7711", "7712", "7714"}, false},
        {"clubs", options("", 0, 0, "2"), {}, true},
    };
    std::string out;
    for (const Golden& g : cases) {
        SCOPED_TRACE(g.name);
        // Assigned for each case, so that the value of the case before is not what this one starts
        // with.
        engine->finalFlag = g.final;
        // The runs are joined and compared once at the end. The same template occurs several times
        // here, and only one golden file has to be kept for all of them.
        out += goldenRun(g.name, g.options, g.distances, "", "7700");
    }
    EXPECT_TRUE(messages.empty());
    expectGolden(out, FIXTURES + "generated.out");
}

// Every template over a generated competition (support/GeneratedCompetition.h) with ties,
// missing times, falls, disqualifications, manual times, laps, provisional skaters, deleted and
// missing persons, transponder sets and team members, with several options and distances.
TEST_F(CompetitionReportTest, GoldenListsOfAGeneratedCompetition)
{
    GeneratedCompetition g = generateCompetition(db, 26, 0, 2006);
    int err = -1;
    // The index built in SetUp is older than the competition generated just above, so it is built
    // again to take in the season times that came with it.
    ASSERT_FALSE(owner->seasonTimes->createIndex(err, nullptr, nullptr, 0)) << err;
    const std::string d1 = g.distances[0], d2 = g.distances[1], d3 = g.distances[2], d4 = g.distances[3];
    struct Golden {
        const char* name;
        TovoCompReportOptionsPlus options;
        std::vector<std::string> distances;
        std::string competitor;
    };
    const Golden cases[] = {
        {"startlist", options("U3"), {}, ""},
        {"startlist", options("I"), {d2}, ""},
        {"results", options(), {}, ""},
        {"results", options("D", 1000, 1500), {d1, d4}, ""},
        {"competitors", options("TU8", 0, 0, "2"), {d1}, ""},
        {"competitors", options("U11", 0, 0, "1"), {d4}, ""},
        {"competitors", options("U9"), {}, g.competitors[8]},
        {"constructs", constructOptions(), {d2}, g.competitors[12]},
        {"constructs", constructOptions(), {d3}, g.competitors[5]},
        {"classification", options("T", 500, 1000), {}, ""},
        {"clubs", options("", 0, 0, "2"), {}, ""},
    };
    std::string out;
    for (const Golden& c : cases) {
        SCOPED_TRACE(c.name);
        out += goldenRun(c.name, c.options, c.distances, c.competitor, g.competition);
    }
    EXPECT_TRUE(messages.empty());
    expectGolden(out, FIXTURES + "generated-lists.out");
}

// A run reads its competition by sets: a competition three times the size takes the same
// statements for every template.
TEST_F(CompetitionReportTest, ARunTakesTheSameStatementsWhateverTheSizeOfItsCompetition)
{
    // Both competitions exist before the index is built and before the first count, so the two
    // runs compared work on the same database and differ only in the competition they read, 12
    // against 36.
    GeneratedCompetition small = generateCompetition(db, 12, 1, 2006), large = generateCompetition(db, 36, 2, 2006);
    int err = -1;
    ASSERT_FALSE(owner->seasonTimes->createIndex(err, nullptr, nullptr, 0)) << err;
    MySQLCommand* command = session->command();
    for (const char* name : {"startlist", "results", "competitors", "constructs"}) {
        writeFile(platform::rootPath("templates/sized.tpl"), readFile(FIXTURES + name + ".tpl"));
        // Counts the statements of one run as the difference of the command's counter before and
        // after. Each call takes its own starting value, so it does not matter which of the two
        // calls inside EXPECT_EQ is evaluated first.
        auto statements = [&](const GeneratedCompetition& g, const std::string& competitor) {
            long long before = command->statementCount();
            EXPECT_FALSE(report("C:\\Kavlom\\templates\\sized.tpl", "C:\\Kavlom\\reports\\comp\\sized.txt", err,
                                options("TU8"), {g.distances[1]}, competitor, g.competition));
            return command->statementCount() - before;
        };
        // Index 9 is the tenth competitor, which the smaller competition of 12 also has. A query
        // inside a loop over competitors or heats would make the second number larger and fail
        // here.
        EXPECT_EQ(statements(small, small.competitors[9]), statements(large, large.competitors[9])) << name;
    }
}

// ---------------------------------------------------------------------------------------
// Runs

TEST_F(CompetitionReportTest, LynxWritesItsThreeFiles)
{
    writeFile(platform::rootPath("templates/lynx.ppl"), "people #%[Comp(Name)]\r\n");
    // Loop 1 goes over the distances and prints each number: %Dist opens it, & starts the body, +
    // goes to the next and # closes it. Three distances give "123".
    writeFile(platform::rootPath("templates/lynx.evt"), "events #%[%1%Dist]#%[%1&]#%[Dist(No)]#%[%1+]#%[%1#]\r\n");
    writeFile(platform::rootPath("templates/lynx.sch"), "schedule\r\n");
    int err = -1;
    // No lynx.lif is written: the template's name alone selects the three runs. Of the output path
    // only the folder counts, as any.txt is replaced by lynx.ppl, lynx.evt and lynx.sch.
    EXPECT_FALSE(report("C:\\Kavlom\\templates\\lynx.lif", "C:\\Kavlom\\reports\\photo\\any.txt", err));
    EXPECT_EQ(err, 0);
    const std::string folder = platform::rootPath("reports/photo/");
    EXPECT_EQ(readFile(folder + "lynx.ppl"), "people NK Afstanden\r\n");
    EXPECT_EQ(readFile(folder + "lynx.evt"), "events 123\r\n");
    EXPECT_EQ(readFile(folder + "lynx.sch"), "schedule\r\n");
    ASSERT_EQ(viewers.size(), 3u);
    const char* const extensions[] = {"ppl", "evt", "sch"};
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(viewers[i][1], folder + "lynx." + extensions[i]);
    EXPECT_TRUE(messages.empty());

    // A failing second run ends the three: no third file, one message, the first viewer only.
    viewers.clear();
    // The file left by the first part has to go, or its presence would hide whether the third run
    // was started.
    std::remove((folder + "lynx.sch").c_str());
    writeFile(platform::rootPath("templates/lynx.evt"), "#%[Dist(Foo)]");
    // The capitals and the other extension show that the name is recognised without regard to
    // either.
    EXPECT_TRUE(report("C:\\Kavlom\\templates\\LYNX.TXT", "C:\\Kavlom\\reports\\photo\\any.txt", err));
    EXPECT_EQ(err, TOVO_ERR_TERMINATOR);
    EXPECT_EQ(readFile(folder + "lynx.evt"), "!Error!---Missing ] in #%[class(field)]---oo)]");
    EXPECT_FALSE(fileExists((folder + "lynx.sch").c_str()));
    EXPECT_EQ(viewers.size(), 1u);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(CompetitionReportTest, AFailedRunKeepsItsOutputStartsNoViewerAndTellsOnce)
{
    // The closing parenthesis is missing. The text before the fault, "a ", stays in the output,
    // followed by the error and the rest of the template from where reading stopped.
    Run r = run("a #%[Comp(Name] b");
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.err, TOVO_ERR_TERMINATOR);
    EXPECT_EQ(r.out, "a !Error!---Missing ] in #%[class(field)]---Name] b");
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Report generation failed: Report generation not succesful, check output and logfiles"});
    EXPECT_TRUE(viewers.empty());

    // Without a function of its own the engine tells the one the program registered with the
    // global report engine.
    messages.clear();
    std::vector<std::string> told;
    // Takes away the function set in SetUp, so messages must stay empty from here on while told
    // receives the text.
    engine->setMessageFunc(nullptr);
    owner->globalReport->setMessageFunc(
        [&](const char* text, const char* caption, TOVO_MESSAGE_ICON) { told.push_back(std::string(caption) + text); });
    EXPECT_TRUE(run("#%[Comp(Name]").failed);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_TRUE(messages.empty());

    // A run that succeeds starts the viewer with the output as its one argument.
    r = run("ok");
    EXPECT_FALSE(r.failed);
    // The two failed runs above started no viewer, so the one entry comes from this run alone.
    ASSERT_EQ(viewers.size(), 1u);
    EXPECT_EQ(viewers[0], (std::vector<std::string>{platform::rootPath("bin/html"),
                                                    platform::rootPath("reports/comp/report.txt")}));
}

TEST_F(CompetitionReportTest, WhatCannotBeUsedFailsWithoutOutputOrMessage)
{
    int err = -1;
    // No competition: nothing is done, the error code untouched.
    EXPECT_TRUE(report("C:\\Kavlom\\templates\\none.tpl", "C:\\Kavlom\\reports\\comp\\a.txt", err, options(), {}, "",
                       ""));
    EXPECT_EQ(err, -1);
    writeFile(platform::rootPath("templates/ok.tpl"), "ok");
    EXPECT_TRUE(report("C:\\Kavlom\\templates\\none.tpl", "C:\\Kavlom\\reports\\comp\\a.txt", err));
    EXPECT_EQ(err, TOVO_ERR_TEMPLATE_READ);
    EXPECT_FALSE(fileExists(platform::rootPath("reports/comp/a.txt").c_str()));
    // An output below a file cannot be made.
    writeFile(platform::rootPath("reports/file"), "");
    EXPECT_TRUE(report("C:\\Kavlom\\templates\\ok.tpl", "C:\\Kavlom\\reports\\file\\a.txt", err));
    EXPECT_EQ(err, TOVO_ERR_OUTPUT_CREATE);
    // A competition that does not exist.
    EXPECT_TRUE(report("C:\\Kavlom\\templates\\ok.tpl", "C:\\Kavlom\\reports\\comp\\a.txt", err, options(), {}, "",
                       "999"));
    EXPECT_NE(err, 0);
    EXPECT_FALSE(fileExists(platform::rootPath("reports/comp/a.txt").c_str()));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(viewers.empty());
}

TEST_F(CompetitionReportTest, AReportAndTheFolderMadeForItAreItsUsersAloneWhateverTheUmask)
{
    // With this umask a file made the ordinary way gets 0666 less 022, or 0644, and a folder 0755.
    // The 0600 and 0700 expected below can therefore only come from the engine itself.
    ScopedUmask usual(022);
    writeFile(platform::rootPath("templates/ok.tpl"), "ok");
    const std::string folder = platform::rootPath("reports/names"), output = folder + "/a.txt";
    int err = -1;
    EXPECT_FALSE(report("C:\\Kavlom\\templates\\ok.tpl", "C:\\Kavlom\\reports\\names\\a.txt", err)) << err;
    EXPECT_EQ(readFile(output), "ok");
    EXPECT_EQ(modeOf(output), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);
    // An older output that every user could read is not left so.
    ::chmod(output.c_str(), 0644);
    EXPECT_FALSE(report("C:\\Kavlom\\templates\\ok.tpl", "C:\\Kavlom\\reports\\names\\a.txt", err)) << err;
    EXPECT_EQ(modeOf(output), 0600u);
}

TEST_F(CompetitionReportTest, TheFinalOptionHoldsForItsRun)
{
    // The template sets the flag during the run and it can still be read afterwards. The plain run
    // that follows must bring it back to false by itself.
    EXPECT_EQ(run("#%[!Final]x").out, "x");
    EXPECT_TRUE(engine->finalFlag);
    EXPECT_EQ(run("y").out, "y");
    EXPECT_FALSE(engine->finalFlag);
}

// A second installation in the same process (its own session control on the same database):
// a final run there and a plain run here each leave the other's flag as it was.
TEST_F(CompetitionReportTest, TheFinalFlagBelongsToItsInstallation)
{
    TestInstallation second(db);
    ASSERT_TRUE(second.open(false));
    second.setIdentity(SEASON_2006);
    second.attachMembers();
    // run() works through the member engine, so it is pointed at the second installation for one
    // run and then restored, which TearDown relies on as well.
    TovoReportProcessControl* here = engine;
    engine = second.owner->report;
    // The launcher from SetUp is set on the first engine only. Without one here, the successful
    // run would go to the second engine's own way of starting a viewer.
    engine->setViewerLauncher([](const std::vector<std::string>&) { return true; });
    EXPECT_EQ(run("#%[!Final]x").out, "x");
    engine = here;
    EXPECT_EQ(run("y").out, "y");
    // The plain run in between cleared the flag of its own engine only. A flag shared within the
    // process would be false here.
    EXPECT_TRUE(second.owner->report->finalFlag);
    EXPECT_FALSE(engine->finalFlag);
    EXPECT_EQ(run("#%[!Final]x").out, "x");
    EXPECT_TRUE(engine->finalFlag);
    second.attachMembers(false);
}

TEST_F(CompetitionReportTest, SeasonTimesThatCannotBeReadFailTheFieldWithoutACode)
{
    // The result is held in a variable so that the table stays away during both runs below.
    auto gone = away("tblseasontimes");
    Run r = run("[#%[Cptr(natpb)]]", options(), {D500}, "81");
    EXPECT_EQ(r.out, "[]");
    EXPECT_TRUE(r.failed);
    // run() starts the code at -1, so 0 means the engine wrote it: the run reports failure through
    // its return value alone.
    EXPECT_EQ(r.err, 0);
    // Inside a loop it fails nothing.
    r = run("#%[%1%Dist]#%[%1&][#%[Cptr(eurpb)]]#%[%1+]#%[%1#]", options(), {D500}, "81");
    EXPECT_EQ(r.out, "[]");
    EXPECT_FALSE(r.failed);
}

TEST_F(CompetitionReportTest, LapsStayWithinTheirRoom)
{
    // 50 km on a 400 m rink passes 125 times; the passings kept are the first 100.
    tovotest::TestData(db).add(tovotest::DistanceRow(61).id(604).number(4).metres(50000).rink(31).firstPair(1));
    tovotest::TestData(db).add(
        tovotest::HeatRow(61).id(1401).distance(604).pair(1).track(0).competitor(81).finalTime(4000000).timeProfile(1));
    Run r = run("#%[%1%Pair]#%[%1&]#%[%2%Lap]#%[%2&]#%[%2?]#%[Lap(no)] #%[Lap(metersI)]#%[%2+]#%[%2#]#%[%1+]#%[%1#]",
                options(), {"604"});
    // The lap number and the metres agree: 100 passings of 400 m make 40000 m. The remaining 25
    // are not counted.
    EXPECT_EQ(r.out, "100 40000m");
    // Separators from the template make a laps text no longer than a field's room.
    std::string separator(1000, '-');
    r = run("#%[%1~laps|" + separator + "|]#%[%1%Pair]#%[%1&]#%[Pair(LapsI)]#%[%1+]#%[%1#]", options(), {"604"});
    // A hundred laps with 1000 dashes between them would need far more than one field holds. The
    // text is cut at exactly the limit, and cutting it does not fail the run.
    EXPECT_EQ(r.out.size(), size_t(TOVO_FIELD_TEXT_MAX));
    EXPECT_FALSE(r.failed);
}

// Small templates with their exact output.
TEST_F(CompetitionReportTest, FieldsAndOptions)
{
    struct Case {
        const char* name;
        std::string text;
        TovoCompReportOptionsPlus options;
        std::vector<std::string> distances;
        std::string out;
    };
    TovoCompReportOptionsPlus club = options();
    // The club number is no parameter of options(), so it is set afterwards. In the fixture, club
    // 102 has competitors 2 and 12, while 999 exists nowhere.
    club.clubNumber = 102;
    TovoCompReportOptionsPlus noClub = options();
    noClub.clubNumber = 999;
    const Case cases[] = {
        {"the chosen distances are counted", "#%[Comp(DistanceCount)]", options(), {D500, D1000, D500B}, "3"},
        {"without chosen distances the competition's", "#%[Comp(DistanceCount)]", options(), {}, "3"},
        {"a standard distance replaces the reference distance", "#%[Dist(Backtrack)]", options("", 400), {}, "400"},
        {"a club number filters competitors", "#%[%1%Cptr]#%[%1&]#%[Cptr(No)] #%[%1+]#%[%1#]", club, {}, "2 12 "},
        {"and pairs", "#%[%1%Pair:1Rit]#%[%1&]#%[Pair(CptrNoI)] #%[%1+]#%[%1#]", club, {D500}, "2 12 "},
        {"a club number that is no club filters nothing", "#%[%1%Cptr]#%[%1&]#%[Cptr(No)] #%[%1+]#%[%1#]", noClub,
         {}, "1 2 3 11 12 13 "},
        {"1Time with D lists the times that do not count after the others",
         "#%[%1%Pair:1Time]#%[%1&]#%[Pair(CptrNoI)]#%[Pair(adI)] #%[%1+]#%[%1#]", options("D"), {D500B},
         "11 12 13 3 1 2DQ  "},
        {"option field of the pair lanes", "#%[%1%Pair]#%[%1&]#%[Pair(CptrOptI)]/#%[Pair(CptrOptO)] #%[%1+]#%[%1#]",
         options("U10"), {D500}, "21-03-1989/03-03-1988 11-03-1989/12-02-1989 24-12-1988/01-03-1989 "},
        // On the 1000 m only #1 has a season time; #3 has no draw letter there.
        {"draw groups fastest first, skaters without a time before all",
         "#%[%1%DrwGrp]#%[%1&]#%[%2%Cptr:TimeR]#%[%2&]#%[Cptr(No)] #%[%2+]#%[%2#]|#%[%1+]#%[%1#]", options(), {D1000},
         "2 11 12 1 |13 |3 |"},
        {"draw groups slowest first", "#%[%1%DrwGrp]#%[%1&]#%[%2%Cptr:Time]#%[%2&]#%[Cptr(No)] #%[%2+]#%[%2#]|#%[%1+]#%[%1#]",
         options(), {D1000}, "1 2 11 12 |13 |3 |"},
        // The installation's status names keep their padding to three characters.
        {"rankx with information kind 1", "#%[%1%Clsf]#%[%1&]#%[%2%Plcd]#%[%2&]#%[Plcd(rankx1)]#%[%2+]#%[%2#]#%[%1+]#%[%1#]",
         options("A1"), {D500}, "(PB )(2)(MT )(4)(5)(6)"},
    };
    // Besides the text, each case must end with code 0 and without failure, so a field that prints
    // the right thing but marks the run as failed is caught too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run r = run(c.text, c.options, c.distances);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, 0);
        EXPECT_FALSE(r.failed);
    }
}

TEST_F(CompetitionReportTest, ArmbandsFollowThePairColourScheme)
{
    // Scheme, pair count, lone pair at the end: the positions with the normal armbands.
    struct Case {
        int scheme, count;
        bool atEnd;
        std::string normal;
    };
    // With five pairs and scheme 0 the lone pair decides: at the front it gives "0 1 3", as
    // positions 0 and 1 both start with normal armbands, and at the end the plain alternation "0 2
    // 4". Scheme 1 alternates from the first pair, scheme 2 gives "0 1 3", and scheme 3 marks only
    // position 0.
    for (const Case& c : {Case{0, 4, false, "0 2"}, Case{0, 5, false, "0 1 3"}, Case{0, 5, true, "0 2 4"},
                          Case{1, 5, false, "0 2 4"}, Case{2, 5, false, "0 1 3"}, Case{3, 5, false, "0"}}) {
        std::string normal;
        for (int p = 0; p < c.count; ++p)
            if (TovoCompRepResultFields::normalArmbands(c.scheme, p, c.count, c.atEnd))
                normal += (normal.empty() ? "" : " ") + std::to_string(p);
        EXPECT_EQ(normal, c.normal) << c.scheme << " " << c.count;
    }
}

TEST_F(CompetitionReportTest, BehindValuesAreScaledToTheNextDistanceAndRoundedUp)
{
    struct Case {
        const char* letters;
        int standard, next;
        long long behind, printed;
    };
    // The value is multiplied by next / standard and 9 is added, so that cutting to tens rounds
    // up: 1234 * 1500 / 500 = 3702, printed as 3711. Letter C or a standard distance of 0 leaves
    // out the scaling, giving 1243. Without a next distance, or with nothing behind, the result is
    // 0 and no 9 is added. The last case gives 40000000009, which does not fit in 32 bits.
    for (const Case& c : {Case{"", 500, 500, 1234, 1243}, Case{"", 500, 1500, 1234, 3711},
                          Case{"C", 500, 1500, 1234, 1243}, Case{"", 0, 1500, 1234, 1243},
                          Case{"", 500, 0, 1234, 0}, Case{"", 500, 1000, 0, 0},
                          Case{"", 500, 10000, 2000000000, 40000000009}}) {
        EXPECT_EQ(TovoCompRepResultFields::behindInNextDistance(c.behind, options(c.letters, c.standard, c.next)),
                  c.printed)
            << c.letters << " " << c.standard << " " << c.next << " " << c.behind;
    }
}

} // namespace
