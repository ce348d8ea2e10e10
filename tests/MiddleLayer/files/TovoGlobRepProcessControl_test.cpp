// The global report engine on fixture data in a database of the test server: golden outputs of
// grouped person lists, record loops, selection fields, competition loops and template errors;
// the run's results, messages and viewer; the person list's ranks, filters and limits; a batch
// through the stored selections.
#include "db/TovoHelpers.h"
#include "db/TovoSessionControl.h"
#include "files/TovoGlobRepProcessControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "platform/InstallRoot.h"
#include "support/RecordControlTest.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace tovotest;

namespace {

// Holds both the templates (.tpl) and the expected outputs (.out). Names are appended straight to
// it, so the trailing slash is needed.
const std::string GOLDEN = std::string(TOVO_FIXTURES_DIR) + "/reports/global/";
constexpr Installation SEASON_2006{2006, DBROLE_CENTRAL, 1, 0};

// Fills the distance slots from the first on: {500, 1000} sets distances[0] and distances[1] and
// leaves the others 0. The list may not be longer than the array.
GlobRepInput selection(std::initializer_list<int> distances = {})
{
    GlobRepInput s;
    // Zeroes the whole plain struct, so texts start empty, numbers 0 and flags false. A test then
    // sets just the fields it is about.
    std::memset(&s, 0, sizeof s);
    int i = 0;
    for (int d : distances) s.distances[i++] = d;
    return s;
}

// Gives each test the fixture data and the owner's report engine, with the engine's two ways out
// to the user, messages and viewer, turned into lists a test can inspect. A test either goes
// through run(), which supplies template, viewer and output names, or calls the engine itself when
// those names are the point.
class GlobalReportTest : public RecordControlTest {
protected:
    GlobalReportTest() : RecordControlTest(SEASON_2006) {}

    // The order counts: the base class sets up first, then the data is loaded, and the engine is
    // taken from the owner after attachMembers(). The callbacks are in place before a test runs a
    // report. TearDown calls attachMembers(false) before the base class cleans up.
    void SetUp() override
    {
        RecordControlTest::SetUp();
        data.load("reports/global/fixture.sql");
        std::strcpy(owner->getDB()->ownCountryID, "37");
        attachMembers();
        engine = owner->globalReport;
        // Stored as "caption: text", the form the tests compare with; the icon is dropped.
        engine->setMessageFunc([this](const char* text, const char* caption, TOVO_MESSAGE_ICON) {
            messages.push_back(std::string(caption) + ": " + text);
        });
        // Records the argument list and returns true without starting a program, so tests can
        // count launches.
        engine->setViewerLauncher([this](const std::vector<std::string>& argv) {
            viewers.push_back(argv);
            return true;
        });
        // Contact fields are stored scrambled: through the control.
        PersonDataRec anna{};
        // Starts at -1 so that the value printed on failure, or a 0 found later, comes from the
        // call and not from here.
        int err = -1;
        char handle[] = "51";
        // These calls return true on failure, hence ASSERT_FALSE. The record is read first and
        // then changed, so that modifyRecord gets the person's other fields as they were.
        ASSERT_FALSE(owner->person->getRecordFromHandle(&anna, handle, 2, err)) << err;
        std::strcpy(anna.prsAddress, "Dorpsstraat 1");
        std::strcpy(anna.prsZipCode, "2011AB");
        std::strcpy(anna.prsTelephone1, "023-5551234");
        std::strcpy(anna.prsMobilePhone, "06-12345678");
        std::strcpy(anna.prsEmail, "anna@example.org");
        ASSERT_FALSE(owner->person->modifyRecord(handle, &anna, 0, err)) << err;
    }

    void TearDown() override
    {
        // Must come before the base class's TearDown, the reverse of the order in SetUp.
        attachMembers(false);
        RecordControlTest::TearDown();
    }

    // err and failed are kept apart because they can differ: an error inside a loop's element text
    // leaves err set while the run still succeeds.
    struct Run {
        std::string out;
        int err;
        bool failed;
    };

    // A run of the template text: written into the installation's templates2 folder, the
    // output into reports/global ("*" dropped from its pattern).
    Run run(const std::string& text, GlobRepInput s)
    {
        std::string folder = platform::rootPath("templates2");
        EXPECT_TRUE(platform::makeDirectories(folder));
        // The same file is overwritten on each call, so one test can run several templates in
        // turn.
        writeFile(folder + "/test.tpl", text);
        // Names are given in the Windows form; the engine maps them into the installation's root,
        // so this one finds the test.tpl just written.
        char templatePath[] = "C:\\Kavlom\\templates2\\test.tpl";
        char viewer[] = "C:\\Kavlom\\bin\\html.bat";
        char output[] = "C:\\Kavlom\\reports\\global\\*report.txt";
        int err = -1;
        // Returns true on failure. The selection passed is this method's own copy, so a caller can
        // go on using its own.
        bool failed = engine->report(templatePath, viewer, output, &s, err);
        return {readFile(outputPath()), err, failed};
    }

    // Where the output pattern in run() ends up. Tests also use it to check that a failed run left
    // no file.
    static std::string outputPath() { return platform::rootPath("reports/global/report.txt"); }

    // A person loop's lines: "name time1 time2 points rank" per person.
    std::string personLines(GlobRepInput s, const std::string& sort = "")
    {
        // The marks of loop 1 are: "%1%Pers" opens it, "%1&" starts the text repeated per person,
        // "%1+" ends that text and "%1#" closes the loop. Sort "Time" gives "#%[%1%Pers:Time]"; an
        // empty sort leaves out the colon too. Empty fields keep their separating spaces, so a
        // person without times or points reads "NL00001", four spaces, "0".
        Run r = run("#%[%1%Pers" + (sort.empty() ? "" : ":" + sort) +
                        "]#%[%1&]#%[Pers(NatRef)] #%[Pers(Time1)] #%[Pers(Time2)] #%[Pers(Points)] "
                        "#%[Pers(Rank)]\n#%[%1+]#%[%1#]",
                    s);
        // EXPECT and not ASSERT, because an ASSERT can't be used in a function that returns a
        // value.
        EXPECT_EQ(r.err, 0);
        return r.out;
    }

    // Belongs to the owner; the fixture only borrows it.
    TovoGlobRepProcessControl* engine = nullptr;
    std::vector<std::string> messages;
    // One entry per launch: the program first, then its arguments.
    std::vector<std::vector<std::string>> viewers;
};

// ---------------------------------------------------------------------------------------
// Golden outputs. With TOVO_UPDATE_GOLDEN=1 the outputs are written as the new golden files.

GlobRepInput personsSelection()
{
    GlobRepInput s = selection({500, 1000});
    s.grouping = 1;
    // Static because the selection keeps just the pointer and is returned by value; a local array
    // would be gone before the run reads it.
    static char grouping[] = "Geslacht";
    s.groupingText = grouping;
    return s;
}

GlobRepInput fullSelection()
{
    // The 0 leaves the third slot empty between two used ones, so the template also meets a gap in
    // the distances.
    GlobRepInput s = selection({500, 1000, 0, 1500});
    std::strcpy(s.rink, "31");
    std::strcpy(s.raceRink, "32");
    std::strcpy(s.club, "21");
    std::strcpy(s.area, "11");
    std::strcpy(s.nationality, "37");
    std::strcpy(s.region, "N1");
    std::strcpy(s.fromName, "A");
    std::strcpy(s.toName, "Z");
    std::strcpy(s.fromReference, "NL00001");
    std::strcpy(s.toReference, "NL99999");
    std::strcpy(s.fromCategory, "DC1");
    std::strcpy(s.toCategory, "HA1");
    s.maximumTime = 50000;
    s.maximumPoints = 95000;
    s.maximumCount = 10;
    s.grouping = 4;
    s.optionalField = 2;
    s.timeType = 1;
    // Each digit is a character 33 above its value: 'J' is 74, so 41, and '@' is 64, so 31. A
    // space separates the IDs.
    std::strcpy(s.categories, "J K");   // IDs 41 and 42 as base-128 numbers
    std::strcpy(s.rinks, "@ A");        // 31 and 32
    static char grouping[] = "Categorie en klasse", timeType[] = "Dit seizoen, Nederland", opt[] = "Licentie";
    s.groupingText = grouping;
    s.timeTypeText = timeType;
    s.optionalFieldText = opt;
    s.electronicOnly = true;
    s.continent = 1;
    s.dateRange = true;
    s.fromDay = 746542;
    s.toDay = 746640;
    return s;
}

TEST_F(GlobalReportTest, GoldenReports)
{
    // Template and output are named apart because one template can serve several cases:
    // "selection" and "competitions" each run with two selections against two golden files.
    struct Golden {
        const char* tpl;
        const char* out;
        std::function<GlobRepInput()> selection;
        int err;
        bool failed;
    };
    const Golden cases[] = {
        {"persons", "persons", personsSelection, 0, false},
        {"fields", "fields", [] {
             GlobRepInput s = selection({500, 1000});
             s.optionalField = 3;
             return s;
         }, 0, false},
        {"records", "records", [] {
             GlobRepInput s = selection();
             std::strcpy(s.rink, "31");
             return s;
         }, 0, false},
        {"selection", "selection-full", fullSelection, 0, false},
        {"selection", "selection-empty", [] { return selection(); }, 0, false},
        {"competitions", "competitions", [] { return selection({500}); }, 0, false},
        {"competitions", "competitions-fixed", [] {
             GlobRepInput s = selection({500});
             std::strcpy(s.competition, "62");
             return s;
         }, 0, false},
        {"errors", "errors", [] {
             GlobRepInput s = selection();
             std::strcpy(s.rink, "31");
             return s;
         }, TOVO_ERR_TERMINATOR, true},
    };
    for (const Golden& g : cases) {
        SCOPED_TRACE(g.out);
        // The cases share one fixture, so without this the message of an earlier case would count
        // in the next one.
        messages.clear();
        Run r = run(readFile(GOLDEN + g.tpl + ".tpl"), g.selection());
        EXPECT_EQ(r.err, g.err);
        EXPECT_EQ(r.failed, g.failed);
        // A failed run tells exactly once, a successful one not at all.
        EXPECT_EQ(messages.size(), g.failed ? 1u : 0u);
        // Also done for the failing case: what the engine wrote despite the errors is part of the
        // expected result.
        expectGolden(r.out, GOLDEN + g.out + ".out");
    }
}

// The person, field and record templates over a generated federation (generated.sql): every
// person field with the rink, area, club and category behind each person, grouped and limited
// lists, mean times, fixed rinks and clubs, and the competitors of a competition.
TEST_F(GlobalReportTest, GoldenReportsOfAGeneratedFederation)
{
    // Loaded after the fixture.sql of SetUp.
    data.load("reports/global/generated.sql");
    struct Golden {
        const char* tpl;
        std::function<GlobRepInput()> selection;
    };
    // There are no output names: the six outputs are joined in this order into one golden file, so
    // adding, removing or moving a case changes generated.out.
    const Golden cases[] = {
        {"persons", personsSelection},
        {"fields", [] {
             GlobRepInput s = selection({500, 1000, 1500, 3000});
             s.grouping = 4;
             s.timeType = 5;
             s.optionalField = 6;
             return s;
         }},
        {"fields", [] {
             GlobRepInput s = selection();
             s.optionalField = 4;
             return s;
         }},
        {"fields", [] {
             GlobRepInput s = selection({1000});
             std::strcpy(s.rink, "9101");
             std::strcpy(s.club, "8301");
             s.timeType = 4;
             s.optionalField = 3;
             return s;
         }},
        {"persons", [] {
             GlobRepInput s = selection({500, 1500});
             std::strcpy(s.competition, "7800");
             s.grouping = 2;
             s.maximumCount = 3;
             s.maximumPoints = 200000;
             return s;
         }},
        {"records", [] { return selection({500}); }},
    };
    std::string out;
    for (const Golden& g : cases) {
        SCOPED_TRACE(g.tpl);
        Run r = run(readFile(GOLDEN + g.tpl + ".tpl"), g.selection());
        EXPECT_EQ(r.err, 0);
        EXPECT_FALSE(r.failed);
        // The heading line, such as "== fields", shows in a golden difference which run it belongs
        // to.
        out += std::string("== ") + g.tpl + "\n" + r.out;
    }
    // The list is not cleared between the runs, so this one check covers all six.
    EXPECT_TRUE(messages.empty());
    expectGolden(out, GOLDEN + "generated.out");
}

// ---------------------------------------------------------------------------------------
// The run

TEST_F(GlobalReportTest, ASucceedingRunStartsTheViewerWithTheOutputAsItsOneArgument)
{
    Run r = run("#%[Rink(Code)]", selection());
    // Stops here on failure, as a failed run starts no viewer and the checks below would tell
    // nothing more.
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(r.out, "-");
    ASSERT_EQ(viewers.size(), 1u);
    // The installation's script, named with ".bat" in catalogues, is the one without it.
    EXPECT_EQ(viewers[0], (std::vector<std::string>{platform::rootPath("bin/html"), outputPath()}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(GlobalReportTest, AFailingTemplateKeepsItsOutputStartsNoViewerAndTellsOnce)
{
    // The Area loop adds no "x" here, so the output goes from "a" straight to "b". At the unknown
    // field Foo the error text is written and copying resumes after the "F", which gives "oo)]c".
    Run r = run("a#%[%1%Area]#%[%1&]x#%[%1+]#%[%1#]b#%[Pers(Foo)]c", selection());
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.err, TOVO_ERR_TERMINATOR);
    EXPECT_EQ(r.out, "ab!Error!---Missing ] in #%[class(field)]---oo)]c");
    EXPECT_TRUE(viewers.empty());
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Report generation failed: Report generation not succesful, check output and logfiles"}));

    // An error inside the element text of a top-level loop is written per element; the run
    // succeeds.
    messages.clear();
    r = run("#%[%1%Record:World]#%[%1&]#%[Record(Nope)]#%[%1+]#%[%1#]", selection());
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.err, TOVO_ERR_TERMINATOR);
    // The loop has three elements, so the error appears three times, each followed by the rest of
    // the field after its first letter: "ope)]".
    EXPECT_EQ(r.out, "!Error!---Missing ] in #%[class(field)]---ope)]"
                         "!Error!---Missing ] in #%[class(field)]---ope)]"
                         "!Error!---Missing ] in #%[class(field)]---ope)]");
    EXPECT_TRUE(messages.empty());
    // This one launch is from the second run; the failed run before it added none.
    EXPECT_EQ(viewers.size(), 1u);
}

TEST_F(GlobalReportTest, ATemplateOrOutputThatCannotBeUsedFailsWithoutOutputOrMessage)
{
    GlobRepInput s = selection();
    char missing[] = "C:\\Kavlom\\templates2\\missing.tpl";
    char viewer[] = "C:\\Kavlom\\bin\\html.bat";
    char output[] = "C:\\Kavlom\\reports\\global\\*report.txt";
    int err = -1;
    // Calls the engine directly, because run() would first write the template that has to be
    // missing.
    EXPECT_TRUE(engine->report(missing, viewer, output, &s, err));
    EXPECT_EQ(err, TOVO_ERR_TEMPLATE_READ);
    // An unreadable template must be noticed before the output file is created.
    EXPECT_FALSE(exists(outputPath()));

    // The output's folder is a file.
    static_cast<void>(platform::makeDirectories(platform::rootPath("templates2")));
    EXPECT_TRUE(platform::makeDirectories(platform::rootPath("reports")));
    writeFile(platform::rootPath("templates2/ok.tpl"), "text");
    // A plain file with the folder's name makes it impossible to create the folder, and so the
    // output in it.
    writeFile(platform::rootPath("reports/blocked"), "a file");
    char ok[] = "C:\\Kavlom\\templates2\\ok.tpl";
    char blocked[] = "C:\\Kavlom\\reports\\blocked\\*out.txt";
    EXPECT_TRUE(engine->report(ok, viewer, blocked, &s, err));
    EXPECT_EQ(err, TOVO_ERR_OUTPUT_CREATE);
    // Unlike an error in the template's text, these failures are told through err and the return
    // value alone.
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(viewers.empty());
}

// The real launcher: the viewer is a program of its own, given the output name as one
// argument however it is written; nothing of it is read by a shell.
TEST_F(GlobalReportTest, TheViewerGetsTheOutputNameAsOneArgumentWithoutAShell)
{
    // An empty function takes away the recording launcher set in SetUp, so a real process is
    // started.
    engine->setViewerLauncher({});
    std::string seen = platform::rootPath("seen.txt");
    std::string script = platform::rootPath("bin/show");
    // Writes the argument count and the first argument, as in "1|path". It writes to a .part file
    // and renames it, so the waiting test can't read a half-written result.
    writeFile(script, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + seen + ".part' && mv '" + seen + ".part' '" +
                          seen + "'\n");
    ::chmod(script.c_str(), 0700);
    EXPECT_TRUE(platform::makeDirectories(platform::rootPath("templates2")));
    writeFile(platform::rootPath("templates2/t.tpl"), "x");
    GlobRepInput s = selection();
    char tpl[] = "C:\\Kavlom\\templates2\\t.tpl";
    char viewer[] = "C:\\Kavlom\\bin\\show";
    // A shell would split this name at the space and the semicolon and run the touch command; as a
    // single argument it stays plain text.
    char output[] = "C:\\Kavlom\\reports\\a b;$(touch pwned)*.txt";
    int err = -1;
    ASSERT_FALSE(engine->report(tpl, viewer, output, &s, err)) << err;
    // The viewer runs on its own, so the test polls for its result: 500 times 10 ms, at most about
    // 5 seconds.
    for (int i = 0; i < 500 && !exists(seen); ++i) usleep(10000);
    EXPECT_EQ(readFile(seen), "1|" + platform::rootPath("reports/a b;$(touch pwned).txt"));
    // A touch run by a shell could leave its file in the reports folder or in the test's working
    // directory, so both are checked.
    EXPECT_FALSE(exists(platform::rootPath("reports/pwned")));
    EXPECT_FALSE(exists("pwned"));
}

// ---------------------------------------------------------------------------------------
// The person list

TEST_F(GlobalReportTest, PersonListsFollowTheirSortAndTheSelectionsLimits)
{
    // Without distances every selected person is listed, without times, points or rank.
    EXPECT_EQ(personLines(selection(), "Refno"),
              "NL00001    0\nNL00002    0\nNL00003    0\nNL00004    0\nNL00005    0\n");
    // One distance: the maximum time applies; persons without a time are left out.
    GlobRepInput one = selection({500});
    one.maximumTime = 44900;
    // Equal points: the earlier time first, ranked on.
    EXPECT_EQ(personLines(one, "Time"), "NL00004 40.50  40.500 1\nNL00003 41.20  41.200 2\n"
                                         "NL00002 44.80  44.800 3\nNL00001 44.80  44.800 4\n");
    // With two distances the maximum time no longer applies; maximum points do.
    GlobRepInput two = selection({500, 1000});
    two.maximumTime = 44900;
    // In thousandths, so 91.000 points. Points add each time converted to 500 metres: 44.80 +
    // 91.00 / 2 = 90.300 stays under the limit, as does 40.50 + 82.00 / 2 = 81.500. NL00003 has no
    // second time and ranks below both despite its lower 41.200.
    two.maximumPoints = 91000;
    EXPECT_EQ(personLines(two, "TimeIncomplete"), "NL00004 40.50 1:22.00 81.500 1\nNL00002 44.80 1:31.00 90.300 2\n"
                                                  "NL00003 41.20  41.200 3\n");
    // The maximum count holds per group (here each category).
    GlobRepInput grouped = selection({500});
    grouped.grouping = 3;
    // One person is left per category, and ranks restart in each, so both lines show rank 1.
    grouped.maximumCount = 1;
    EXPECT_EQ(personLines(grouped, "Time"), "NL00002 44.80  44.800 1\nNL00004 40.50  40.500 1\n");
    // Time type 5 takes the mean of the index times: (44.80 + 45.10 + 46.00) / 3.
    GlobRepInput mean = selection({500});
    // The sum is 135.90, so the mean is 45.30. The list is asked for without a sort, which leaves
    // the rank at 0.
    mean.timeType = 5;
    // Equal bounds select a single last name, as both ends of the range belong to it.
    std::strcpy(mean.toName, "Vries");
    std::strcpy(mean.fromName, "Vries");
    EXPECT_EQ(personLines(mean), "NL00001 45.30  45.300 0\n");
}

TEST(GlobRepPersonList, TimeSortRanksAndLimits)
{
    // Builds a record whose reference is its key and points, such as "A600", so the expected order
    // can be read directly. The date goes into the first chosen time, where the sort looks to
    // break a tie.
    auto person = [](const char* key, int points, int missing, int date) {
        GlobRepPersonRec p{};
        std::strcpy(p.groupKey, key);
        p.points = points;
        p.missing = missing;
        p.chosen[0].sstDate = date;
        std::snprintf(p.person.prsNatRefNr, sizeof p.person.prsNatRefNr, "%s%i", key, points);
        return p;
    };
    TovoGlobRepPersonList list(nullptr);
    // Given out of order on purpose. A0 has no points but misses no distance, so it still comes
    // before A700, which misses one: missing distances are compared before points.
    list.list = {person("B", 500, 0, 1), person("A", 0, 0, 1),   person("A", 700, 1, 1),
                 person("A", 600, 0, 9), person("A", 600, 0, 2), person("B", 400, 0, 1)};
    // Sorting also assigns the ranks, starting at 1 again in each group.
    list.sortPersList(PERSSORT_TIME);
    std::vector<std::string> order;
    // Written as reference/date#rank: "A600/2#1" is the A600 of date 2 at rank 1. The date tells
    // the two equal A600 records apart.
    for (const GlobRepPersonRec& p : list.list)
        order.push_back(std::string(p.person.prsNatRefNr) + "/" + std::to_string(p.chosen[0].sstDate) + "#" +
                        std::to_string(p.rank));
    // Group first; fewer missing first; no points last; equal points by date, ranked on.
    EXPECT_EQ(order, (std::vector<std::string>{"A600/2#1", "A600/9#2", "A0/1#3", "A700/1#4", "B400/1#1",
                                               "B500/1#2"}));
    // Keeps the first record of each group, so the list has to be sorted already: of six records
    // A600 and B400 remain.
    list.limitPersListCnt(1);
    ASSERT_EQ(list.list.size(), 2u);
    EXPECT_STREQ(list.list[1].person.prsNatRefNr, "B400");
}

// ---------------------------------------------------------------------------------------
// Stored selections through the engine

TEST_F(GlobalReportTest, ABatchRunsItsSelectionsIntoNumberedOutputsWithoutAViewer)
{
    EXPECT_TRUE(platform::makeDirectories(platform::rootPath("templates2")));
    writeFile(platform::rootPath("templates2/names.tpl"), "#%[%1%Pers]#%[%1&]#%[Pers(NatRef)] #%[%1+]#%[%1#]");
    char tpl[256] = "C:\\Kavlom\\templates2\\names.tpl", viewer[256] = "C:\\Kavlom\\bin\\html.bat",
         output[256] = "C:\\Kavlom\\reports\\*.txt", name[61] = "";
    int err = -1;
    // Saves two selections that differ in last name alone, so each output should name one person.
    // They get the numbers 1 and 2, which the batch line below refers to.
    for (const char* last : {"Bakker", "Vries"}) {
        GlobRepInput s = selection();
        std::strcpy(s.fromName, last);
        std::strcpy(s.toName, last);
        int number = 0;
        ASSERT_FALSE(engine->saveSelection(tpl, viewer, output, number, name, &s, err)) << err;
    }
    // One batch per line, separated by tabs: batch number 7, then the numbers of its selections.
    writeFile(platform::rootPath("batch/batch.txt"), "7\t1\t2\r\n");
    GlobRepInput s = selection();
    // Starts the batch before its first selection. The same struct is passed to each reportBatch
    // call, so it must not be reset between steps.
    s.currentSelection = -1;
    // Folder and selection number take the place of the "*": "reports\*.txt" becomes
    // reports/Tmp/1.txt, then reports/Tmp/2.txt.
    std::strcpy(s.batchFolder, "Tmp");
    // Each call runs one selection and returns true while there was one to run, unlike report(),
    // where true means failure. The third call returns false and ends the loop at two steps.
    int number = 0, steps = 0;
    while (engine->reportBatch(tpl, viewer, output, 7, number, name, &s)) ++steps;
    EXPECT_EQ(steps, 2);
    // Selection 1 was saved for Bakker and selection 2 for Vries, so the files also prove that
    // each run used its own stored names.
    EXPECT_EQ(readFile(platform::rootPath("reports/Tmp/1.txt")), "NL00002 ");
    EXPECT_EQ(readFile(platform::rootPath("reports/Tmp/2.txt")), "NL00001 ");
    EXPECT_TRUE(viewers.empty());
    EXPECT_TRUE(messages.empty());
}

} // namespace
