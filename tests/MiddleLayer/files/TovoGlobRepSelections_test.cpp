// Stored selections (batch/selects.txt) and batches (batch/batch.txt): the line format both
// ways, hand-edited files, stepping through selections and batches with numbered outputs,
// and the output names of batch runs.
#include "files/TovoGlobRepSelections.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace tovotest;

namespace {

struct Buffers {
    char templatePath[TOVO_SELECTION_PATH_SIZE] = "";
    char viewerPath[TOVO_SELECTION_PATH_SIZE] = "";
    char outputName[TOVO_SELECTION_PATH_SIZE] = "";
    char name[TOVO_SELECTION_NAME_SIZE] = "";
};

GlobRepInput emptySelection()
{
    GlobRepInput s;
    std::memset(&s, 0, sizeof s);
    return s;
}

GlobRepInput fullSelection()
{
    GlobRepInput s = emptySelection();
    std::strcpy(s.rink, "130");
    std::strcpy(s.raceRink, "77");
    std::strcpy(s.competition, "4294967297");
    std::strcpy(s.area, "4294967298");
    std::strcpy(s.nationality, "1");
    std::strcpy(s.region, "NH");
    std::strcpy(s.fromName, "Aa");
    std::strcpy(s.toName, "M\xE9");
    std::strcpy(s.fromReference, "A");
    std::strcpy(s.toReference, "ZX");
    std::strcpy(s.fromCategory, "C1");
    std::strcpy(s.toCategory, "S4");
    s.maximumTime = 45000;
    s.maximumPoints = 40000;
    s.maximumCount = 25;
    s.grouping = 4;
    s.optionalField = 3;
    s.distances[0] = 500;
    s.distances[1] = 1000;
    s.timeType = 5;
    std::strcpy(s.categories, "\"! #!");
    std::strcpy(s.rinks, "$!");
    s.currentSelection = 7;
    std::strcpy(s.batchFolder, "Tmp");
    s.electronicOnly = true;
    s.continent = 1;
    s.dateRange = true;
    s.fromDay = 752658;
    s.toDay = 752700;
    return s;
}

// Every field of a selection as text, for comparing two of them.
std::string describe(const GlobRepInput& s)
{
    std::string d;
    for (const char* text : {s.rink, s.raceRink, s.competition, s.club, s.area, s.nationality, s.region,
                             s.fromName, s.toName, s.fromReference, s.toReference, s.fromCategory,
                             s.toCategory, s.categories, s.rinks, s.batchFolder})
        d += std::string(text) + "|";
    for (int n : {s.maximumTime, s.maximumPoints, s.maximumCount, s.grouping, s.optionalField,
                  s.distances[0], s.distances[1], s.distances[2], s.distances[3], (int)s.timeType,
                  s.currentSelection, s.rangeCount, s.currentRange, (int)s.electronicOnly, s.continent,
                  (int)s.dateRange, s.fromDay, s.toDay})
        d += std::to_string(n) + "|";
    return d;
}

// The line of fullSelection stored as number 1, byte for byte.
const std::string fullLine =
    "1\tSprinters\tC:\\Kavlom\\templates2\\list.htm\tbin\\html\tC:\\Kavlom\\reports\\*.htm\tNH\tAa\tM\xE9"
    "\tA\tZX\tC1\tS4\t25\t40000\t500\t1000\t0\t0\t4\t5\t45000\t#\"\t!\t#!!!1\t3\t\"! #!\t$!\t1\t1\t\""
    "\t752658\t752700\r\n";

class TovoGlobRepSelectionsTest : public ::testing::Test {
protected:
    TempRoot root;
    std::vector<std::string> runs;       // "<selection> -> <output name>"
    std::vector<std::string> messages;   // "<caption>|<text>|<icon>"
    int failWith = 0;                    // the code with which report runs fail, 0 none
    TovoGlobRepSelections selections{
        [this](char* templatePath, char* viewerPath, char* outputName, GlobRepInput* s, int& err) {
            (void)templatePath, (void)viewerPath;
            err = failWith;
            if (failWith) return true;
            // As the engine does in a batch run: the output name gets the folder and the number.
            char name[TOVO_REPORT_NAME_SIZE];
            if (TovoGlobRepSelections::setupReportName(name, sizeof name, outputName, s->batchFolder,
                                                       s->currentSelection)) {
                err = 2002;
                return true;
            }
            writeFile(name, s->region);
            runs.push_back(std::to_string(s->currentSelection) + " -> " + name);
            return false;
        },
        [this](const char* text, const char* caption, TOVO_MESSAGE_ICON icon) {
            messages.push_back(std::string(caption) + "|" + text + "|" + std::to_string(icon));
        }};

    std::string selectsFile() const { return root.file("batch/selects.txt"); }

    // A selections file of the given numbers, each line's region the number.
    void writeSelections(const std::vector<int>& numbers)
    {
        std::string text;
        for (int n : numbers) {
            GlobRepInput s = emptySelection();
            std::string region = std::to_string(n % 100);
            std::memcpy(s.region, region.c_str(), region.size() + 1);
            text += TovoGlobRepSelections::setupSelection(n, ("sel" + std::to_string(n)).c_str(), "t.tpl",
                                                          "viewer", "C:\\Kavlom\\reports\\*.txt", s);
        }
        writeFile(selectsFile(), text);
    }

    // Runs the steps until one returns false: the numbers loaded on the way.
    std::vector<int> runSelections(int from, int last)
    {
        Buffers b;
        std::strcpy(b.outputName, "C:\\Kavlom\\reports\\*.txt");
        GlobRepInput s = emptySelection();
        s.currentSelection = -1;
        std::strcpy(s.batchFolder, "Tmp");
        std::vector<int> loaded;
        int number = from, err = 0;
        while (selections.reportSelection(b.templatePath, b.viewerPath, b.outputName, number, last, b.name,
                                          &s, err))
            loaded.push_back(number);
        return loaded;
    }

    std::vector<int> runBatch(int batch)
    {
        Buffers b;
        GlobRepInput s = emptySelection();
        s.currentSelection = -1;
        std::strcpy(s.batchFolder, "Tmp");
        std::vector<int> loaded;
        int number = 0;
        while (selections.reportBatch(b.templatePath, b.viewerPath, b.outputName, batch, number, b.name, &s))
            loaded.push_back(number);
        return loaded;
    }
};

std::string run(int number, const std::string& root)
{
    return std::to_string(number) + " -> " + root + "/reports/Tmp/" + std::to_string(number) + ".txt";
}

} // namespace

TEST_F(TovoGlobRepSelectionsTest, SaveAndReadBack)
{
    GlobRepInput full = fullSelection();
    int number = 0, err = -1;
    // Number 0 into a missing file: selection 1, and the file.
    ASSERT_FALSE(selections.saveSelection("C:\\Kavlom\\templates2\\list.htm", "bin\\html",
                                          "C:\\Kavlom\\reports\\*.htm", number, "Sprinters", &full, err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(readFile(selectsFile()), fullLine);

    Buffers b;
    GlobRepInput back = emptySelection();
    std::strcpy(back.competition, "99");
    std::strcpy(back.raceRink, "55");
    back.currentSelection = 3;
    ASSERT_TRUE(selections.readSelection(b.templatePath, b.viewerPath, b.outputName, 1, b.name, &back));
    EXPECT_STREQ(b.name, "Sprinters");
    EXPECT_STREQ(b.templatePath, "C:\\Kavlom\\templates2\\list.htm");
    EXPECT_STREQ(b.viewerPath, "bin\\html");
    EXPECT_STREQ(b.outputName, "C:\\Kavlom\\reports\\*.htm");
    // What the line holds comes back; the competition is emptied; what it does not hold stays.
    GlobRepInput expected = full;
    std::strcpy(expected.competition, "");
    std::strcpy(expected.raceRink, "55");
    expected.currentSelection = 3;
    std::strcpy(expected.batchFolder, "");
    EXPECT_EQ(describe(back), describe(expected));
    EXPECT_STREQ(back.area, "4294967298");
    EXPECT_STREQ(back.club, "");

    // A handle that is no record ID is stored as none: "12x" is not club 12.
    std::strcpy(full.club, "12x");
    number = 1;
    ASSERT_FALSE(selections.saveSelection("t", "v", "o", number, "n", &full, err));
    ASSERT_TRUE(selections.readSelection(b.templatePath, b.viewerPath, b.outputName, 1, b.name, &back));
    EXPECT_STREQ(back.club, "");
    EXPECT_STREQ(back.area, "4294967298");
    std::strcpy(full.club, "");

    // Without a date range the date fields stay empty.
    full.dateRange = false;
    number = 1;
    ASSERT_FALSE(selections.saveSelection("t", "v", "o", number, "n", &full, err));
    EXPECT_NE(readFile(selectsFile()).find("\t\"\t\t\r\n"), std::string::npos);
    back.dateRange = true;
    ASSERT_TRUE(selections.readSelection(b.templatePath, b.viewerPath, b.outputName, 1, b.name, &back));
    EXPECT_FALSE(back.dateRange);

    EXPECT_FALSE(selections.readSelection(b.templatePath, b.viewerPath, b.outputName, 2, b.name, &back));
    EXPECT_STREQ(b.name, "n");
}

TEST_F(TovoGlobRepSelectionsTest, NumbersAndOrder)
{
    writeSelections({3, 8});
    GlobRepInput s = emptySelection();
    int err = 0;
    int number = 5;
    ASSERT_FALSE(selections.saveSelection("t", "v", "o", number, "five", &s, err));
    number = 8;
    ASSERT_FALSE(selections.saveSelection("t", "v", "o", number, "eight again", &s, err));
    number = 0;
    ASSERT_FALSE(selections.saveSelection("t", "v", "o", number, "next", &s, err));
    EXPECT_EQ(number, 9);
    TovoGlobRepSelections::Lines lines;
    ASSERT_TRUE(TovoGlobRepSelections::readSelList(selectsFile(), lines));
    std::vector<std::string> heads;
    for (int i = 0; i < lines.count(); ++i) {
        const char* p = lines.begin(i);
        char field[2][40];
        TovoGlobRepSelections::getListField(p, lines.end(i), field[0], 40);
        TovoGlobRepSelections::getListField(p, lines.end(i), field[1], 40);
        heads.push_back(std::string(field[0]) + " " + field[1]);
    }
    EXPECT_EQ(heads, (std::vector<std::string>{"3 sel3", "5 five", "8 eight again", "9 next"}));
}

TEST_F(TovoGlobRepSelectionsTest, HandEditedFiles)
{
    Buffers b;
    GlobRepInput s = emptySelection();
    // Overlong fields are cut to their fields; the last line has no CR LF; a line of 30
    // fields (before the date fields) and one cut short after its name.
    std::string longPath(300, 'p');
    std::string longName(70, 'n');
    writeFile(selectsFile(),
              "2\t" + longName + "\t" + longPath + "\tv\to\tABCDE\t" + longName +
                  "\tto\tREF123456789\tz\tCAT12\tD\t1\t2\t3\t4\t5\t6\t7\t8\t9\t!\t!\t!\t0\t\t\t0\t0\t!\r\n"
                  "4\tshort\r\n"
                  "6\tlast\tt\tv\to");
    s.dateRange = true;
    ASSERT_TRUE(selections.readSelection(b.templatePath, b.viewerPath, b.outputName, 2, b.name, &s));
    EXPECT_EQ(std::string(b.name), std::string(60, 'n'));
    EXPECT_EQ(std::string(b.templatePath), std::string(255, 'p'));
    EXPECT_STREQ(s.region, "AB");
    EXPECT_EQ(std::string(s.fromName), std::string(25, 'n'));
    EXPECT_STREQ(s.fromReference, "REF1234");
    EXPECT_STREQ(s.fromCategory, "CAT");
    EXPECT_EQ(s.maximumTime, 9);
    EXPECT_FALSE(s.dateRange);

    std::strcpy(s.region, "XY");
    s.maximumCount = 5;
    ASSERT_TRUE(selections.readSelection(b.templatePath, b.viewerPath, b.outputName, 4, b.name, &s));
    EXPECT_STREQ(b.name, "short");
    EXPECT_STREQ(b.templatePath, "");
    EXPECT_STREQ(s.region, "");
    EXPECT_EQ(s.maximumCount, 0);

    ASSERT_TRUE(selections.readSelection(b.templatePath, b.viewerPath, b.outputName, 6, b.name, &s));
    EXPECT_STREQ(b.outputName, "o");

    // The next save ends the last line with CR LF.
    int number = 0, err = 0;
    ASSERT_FALSE(selections.saveSelection("t", "v", "o", number, "new", &s, err));
    EXPECT_EQ(number, 7);
    EXPECT_NE(readFile(selectsFile()).find("6\tlast\tt\tv\to\r\n7\tnew\t"), std::string::npos);

    // Lines that an editor ended with LF alone stay lines of their own.
    writeFile(selectsFile(), "1\tone\n2\ttwo\r\n3\tthree\n");
    number = 1;
    ASSERT_FALSE(selections.saveSelection("t", "v", "o", number, "first", &s, err));
    ASSERT_TRUE(selections.readSelection(b.templatePath, b.viewerPath, b.outputName, 3, b.name, &s));
    EXPECT_STREQ(b.name, "three");
    std::string saved = readFile(selectsFile());
    EXPECT_EQ(saved.substr(saved.find("\r\n")), "\r\n2\ttwo\r\n3\tthree\r\n");

    // A blank line left at the end does not make the next free number one that is in use.
    writeFile(selectsFile(), readFile(selectsFile()) + "\r\n");
    number = 0;
    ASSERT_FALSE(selections.saveSelection("t", "v", "o", number, "newer", &s, err));
    EXPECT_EQ(number, 4);
}

TEST_F(TovoGlobRepSelectionsTest, WhatCannotBeStored)
{
    writeSelections({1});
    const std::string before = readFile(selectsFile());
    GlobRepInput s = emptySelection();
    int number = 2, err = 0;
    EXPECT_TRUE(selections.saveSelection("t", "v", "o", number, "tab\there", &s, err));
    EXPECT_EQ(err, TOVO_ERR_SELECTION_TEXT);
    std::strcpy(s.fromName, "a\r\nb");
    EXPECT_TRUE(selections.saveSelection("t", "v", "o", number, "name", &s, err));
    EXPECT_EQ(err, TOVO_ERR_SELECTION_TEXT);
    EXPECT_EQ(readFile(selectsFile()), before);

    // A batch folder that cannot be made: error 14.
    TovoGlobRepSelections elsewhere(nullptr, nullptr, root.file("batch/selects.txt/sub"));
    s = emptySelection();
    EXPECT_TRUE(elsewhere.saveSelection("t", "v", "o", number, "name", &s, err));
    EXPECT_EQ(err, 14);
    EXPECT_EQ(readFile(selectsFile()), before);
}

TEST_F(TovoGlobRepSelectionsTest, RunSelections)
{
    writeSelections({2, 3, 5, 9});
    // From 3 to 8: 3 and 5 are loaded, each run by the step after it, into numbered outputs.
    EXPECT_EQ(runSelections(3, 8), (std::vector<int>{3, 5}));
    EXPECT_EQ(runs, (std::vector<std::string>{run(3, root.path()), run(5, root.path())}));
    EXPECT_EQ(readFile(root.file("reports/Tmp/5.txt")), "5");
    EXPECT_TRUE(messages.empty());

    // A number that is not stored starts at the next one; a range above every number runs nothing.
    runs.clear();
    EXPECT_EQ(runSelections(4, 5), (std::vector<int>{5}));
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runSelections(10, 20).empty());

    // A failing report ends the run with a stop box that says why.
    struct Failure {
        int code;
        const char* message;
    };
    for (const Failure& f : {Failure{2001, "Error in batch processing|Report failed, cannot open template t.tpl|1"},
                             Failure{2002, "Error in batch processing|Report failed, cannot create output file "
                                           "C:\\Kavlom\\reports\\*.txt|1"},
                             Failure{2005, "Report failed, check logfiles and current selection|"
                                           "Error in batch processing|1"}}) {
        failWith = f.code;
        messages.clear();
        EXPECT_EQ(runSelections(2, 9), (std::vector<int>{2}));
        EXPECT_EQ(messages, (std::vector<std::string>{f.message}));
    }
    // The engine names the file it could not make and the system's reason.
    selections.setOutputFault([] { return std::string("cannot write output file /r/2.txt (No space left on device)"); });
    failWith = 2002;
    messages.clear();
    EXPECT_EQ(runSelections(2, 9), (std::vector<int>{2}));
    EXPECT_EQ(messages, (std::vector<std::string>{"Error in batch processing|Report failed, cannot write output file "
                                                  "/r/2.txt (No space left on device)|1"}));

    // No selections file.
    std::remove(selectsFile().c_str());
    messages.clear();
    EXPECT_TRUE(runSelections(1, 9).empty());
    EXPECT_EQ(messages, (std::vector<std::string>{"No selections are defined|Error in retrieving selections|0"}));
}

TEST_F(TovoGlobRepSelectionsTest, RunBatches)
{
    writeSelections({10, 12, 20, 21, 25, 30});
    // Batch 3: 10 to 20, then 25 to 25; batch 4 has no ranges of its own; 22 ranges of batch 5,
    // of which 20 count.
    std::string batches = "1\t30\t30\r\n3\t10\t20\r\n\t25\t25\r\n4\r\n5\t10\t10\r\n";
    for (int i = 0; i < 21; ++i) batches += i < 19 ? "\t12\t12\r\n" : "\t30\t30\r\n";
    writeFile(root.file("batch/batch.txt"), batches);

    EXPECT_EQ(runBatch(3), (std::vector<int>{10, 12, 20, 25}));
    EXPECT_EQ(runs, (std::vector<std::string>{run(10, root.path()), run(12, root.path()),
                                              run(20, root.path()), run(25, root.path())}));
    runs.clear();
    EXPECT_TRUE(runBatch(2).empty());
    EXPECT_TRUE(runBatch(4).empty());
    EXPECT_TRUE(runs.empty());
    std::vector<int> twenty = runBatch(5);
    EXPECT_EQ(twenty.size(), 20u);
    EXPECT_EQ(twenty.back(), 12);

    // A failed report moves the batch on to its next range.
    failWith = 2002;
    messages.clear();
    EXPECT_EQ(runBatch(3), (std::vector<int>{10, 25}));
    EXPECT_EQ(messages.size(), 2u);

    std::remove(root.file("batch/batch.txt").c_str());
    messages.clear();
    EXPECT_TRUE(runBatch(3).empty());
    EXPECT_EQ(messages, (std::vector<std::string>{"No batches are defined|Error in retrieving batches|0"}));
}

TEST_F(TovoGlobRepSelectionsTest, OutputNames)
{
    const std::string reports = root.file("reports");
    struct Case {
        const char* pattern;
        const char* folder;
        int number;
        std::string name;   // "" when refused
    };
    for (const Case& c : {
             Case{"C:\\Kavlom\\reports\\list.htm", nullptr, 0, reports + "/list.htm"},
             Case{"C:\\Kavlom\\reports\\*.htm", nullptr, 4, reports + "/4.htm"},
             Case{"C:\\Kavlom\\reports\\*.htm", nullptr, 0, reports + "/.htm"},
             Case{"C:\\Kavlom\\reports\\list*.htm", "Tmp", 12, reports + "/listTmp/12.htm"},
             Case{"C:\\Kavlom\\reports\\*.htm", "2026-01-05\\week", 3, reports + "/2026-01-05/week/3.htm"},
             Case{"C:\\Kavlom\\reports\\*.htm", "", 3, reports + "/3.htm"},
             Case{"C:\\Kavlom\\reports\\*.htm", "..\\bin", 3, ""},
             Case{"C:\\Kavlom\\reports\\*.htm", "a/../../bin", 3, ""},
             Case{"C:\\Kavlom\\reports\\*.htm", "/tmp", 3, ""},
             Case{"C:\\Kavlom\\reports\\*.htm", "C:\\Temp", 3, ""},
             Case{"C:\\Kavlom\\templates\\*.htm", "Tmp", 3, ""},
             Case{"C:\\Kavlom\\reports\\..\\*.htm", "reports", 3, reports + "/3.htm"},
         }) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + (c.folder ? c.folder : "(none)"));
        char name[TOVO_REPORT_NAME_SIZE] = "unchanged";
        bool refused = TovoGlobRepSelections::setupReportName(name, sizeof name, c.pattern, c.folder, c.number);
        EXPECT_EQ(refused, c.name.empty());
        EXPECT_EQ(std::string(name), c.name.empty() ? "unchanged" : c.name);
    }
    EXPECT_TRUE(exists(reports + "/2026-01-05/week"));
    EXPECT_FALSE(exists(root.file("templates/Tmp")));

    // A folder that is a link out of the reports folder is refused.
    ASSERT_EQ(::symlink(root.file("bin").c_str(), (reports + "/out").c_str()), 0);
    char name[TOVO_REPORT_NAME_SIZE];
    EXPECT_TRUE(TovoGlobRepSelections::setupReportName(name, sizeof name, "C:\\Kavlom\\reports\\*.htm",
                                                       "out", 1));
    // A name that does not fit is refused, not cut.
    std::string longPattern = "C:\\Kavlom\\reports\\" + std::string(300, 'x') + "*";
    EXPECT_TRUE(TovoGlobRepSelections::setupReportName(name, sizeof name, longPattern.c_str(), nullptr, 1));
}
