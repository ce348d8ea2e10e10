// The starter reports that a new installation gets (install/templates*/dir.xls and the
// templates they name), each entry of each catalogue run through its report engine against
// golden outputs: the competition reports over the fixture competition (two groups, season
// bests, lap marks, statuses; then with a distance not skated yet, and with no time at all)
// and the generated one (ties, missing times, falls, a competitor without a person), the
// global ones over the generated federation. Every template must run without an error text
// and start the viewer once.
#include "competition/TovoCompReportOptionsPlus.h"
#include "db/TovoSessionControl.h"
#include "files/TovoGlobRepProcessControl.h"
#include "files/TovoReportProcessControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "platform/InstallRoot.h"
#include "support/RecordControlTest.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace tovotest;

namespace {

const std::string STARTER = std::string(TOVO_SOURCE_DIR) + "/install/";
const std::string GOLDEN = std::string(TOVO_FIXTURES_DIR) + "/reports/starter/";
constexpr Installation SEASON_2006{2006, DBROLE_CENTRAL, 1, 0};

// A catalogue line as the installation writes it: the paths within the root.
struct Entry {
    std::string name, templatePath, outputPath, viewer;
};

// The entries of a starter catalogue (its paths relative to the root), headings left out.
std::vector<Entry> entries(const std::string& folder)
{
    std::vector<Entry> out;
    const std::string text = readFile(STARTER + folder + "/dir.xls");
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        std::vector<std::string> fields;
        const std::string line = text.substr(at, end - at);
        size_t from = 0;
        for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        fields.push_back(line.substr(from));
        if (fields.size() == 4 && !fields[2].starts_with('*'))
            out.push_back(
                {fields[0], STARTER + fields[1], platform::rootPath(fields[2]), platform::rootPath(fields[3])});
    }
    return out;
}

// The golden file of an entry: its template's name without the extension, and the case.
std::string goldenName(const Entry& e, const std::string& tag)
{
    std::string base = platform::baseName(e.templatePath);
    return GOLDEN + base.substr(0, base.rfind('.')) + "-" + tag + ".out";
}

// Where a report's output lands: the pattern without its "*".
std::string outputOf(const Entry& e)
{
    std::string out = e.outputPath;
    if (size_t star = out.find('*'); star != std::string::npos)
        out.erase(star, 1);
    return out;
}

// Runs each entry of the catalogue with run(entry, error) and compares its output with the
// golden file of the tag.
template <class Run>
void expectGoldenEntries(const std::string& folder, const std::string& tag, Run run, std::vector<std::string>& messages,
                         std::vector<std::vector<std::string>>& viewers)
{
    const std::vector<Entry> all = entries(folder);
    ASSERT_FALSE(all.empty());
    for (const Entry& e : all) {
        SCOPED_TRACE(e.name + " (" + tag + ")");
        messages.clear();
        viewers.clear();
        int err = -1;
        EXPECT_FALSE(run(e, err));
        EXPECT_EQ(err, 0);
        EXPECT_TRUE(messages.empty());
        const std::string out = readFile(outputOf(e));
        EXPECT_EQ(out.find("!Error!"), std::string::npos);
        ASSERT_EQ(viewers.size(), 1u);
        EXPECT_EQ(viewers[0], (std::vector<std::string>{e.viewer, outputOf(e)}));
        expectGolden(out, goldenName(e, tag));
    }
}

template <class Engine>
void record(Engine* engine, std::vector<std::string>& messages, std::vector<std::vector<std::string>>& viewers)
{
    engine->setMessageFunc([&messages](const char* text, const char* caption, TOVO_MESSAGE_ICON) {
        messages.push_back(std::string(caption) + ": " + text);
    });
    engine->setViewerLauncher([&viewers](const std::vector<std::string>& argv) {
        viewers.push_back(argv);
        return true;
    });
}

class StarterReportTest : public RecordControlTest {
protected:
    StarterReportTest() : RecordControlTest(SEASON_2006) {}

    void SetUp() override
    {
        RecordControlTest::SetUp();
        std::strcpy(owner->getDB()->ownCountryID, "37");
        EXPECT_TRUE(platform::makeDirectories(platform::rootPath("reports")));
    }
    void TearDown() override
    {
        attachMembers(false);
        RecordControlTest::TearDown();
    }
    std::vector<std::string> messages;
    std::vector<std::vector<std::string>> viewers;
};

// A run of the competition reports as the report page makes it: the competition's options,
// all its distances, or the distances chosen; the outputs are the golden files of the tag.
struct CompetitionCase {
    const char* tag;
    std::string competition;
    std::vector<std::string> distances;
};

class StarterCompetitionReportTest : public StarterReportTest {
protected:
    void runCases(const std::vector<CompetitionCase>& cases)
    {
        int err = -1;
        TovoReportProcessControl* engine = owner->report;
        record(engine, messages, viewers);
        for (const CompetitionCase& c : cases) {
            std::string competitionHandle = c.competition;
            CompetitionDataRec competition{};
            ASSERT_FALSE(owner->competition->getRecordFromHandle(competitionHandle.data(), &competition, 0, err))
                << err;
            TovoCompReportOptionsPlus options{};
            EXPECT_FALSE(owner->competition->decodeReportOptions(&options.options, &competition, err));
            options.standardDistance = competition.cmpReferenceDistance;
            std::vector<char> handles(c.distances.size() * TOVO_HANDLE_SIZE + 1, 0);
            for (size_t i = 0; i < c.distances.size(); ++i)
                std::strcpy(&handles[i * TOVO_HANDLE_SIZE], c.distances[i].c_str());
            auto run = [&](Entry e, int& error) {
                char competitor[1] = {};
                auto* chosen = reinterpret_cast<char (*)[TOVO_HANDLE_SIZE]>(handles.data());
                return engine->report(competitionHandle.data(), chosen, int(c.distances.size()), competitor,
                                      e.templatePath.data(), e.viewer.data(), e.outputPath.data(), &options, error);
            };
            expectGoldenEntries("templates", c.tag, run, messages, viewers);
        }
    }
};

// The fixture competition (ladies and men in two groups over the same distances, a skater
// disqualified, one not started) and the generated one.
TEST_F(StarterCompetitionReportTest, CompetitionReports)
{
    data.load("reports/competition/fixture.sql");
    data.load("competition/generated.sql");
    attachMembers();
    int err = -1;
    ASSERT_FALSE(owner->seasonTimes->createIndex(err, nullptr, nullptr, 0)) << err;
    runCases({
        {"fixture", "61", {}},
        {"generated", "7700", {}},
        {"generated-chosen", "7700", {"7712", "7714"}},
    });
}

// The fixture competition with a fourth distance drawn and not skated yet; then the same
// competition drawn with no time at all: each group classified on its own, the disqualified
// skater with his status, and no rank for a skater before his first time.
TEST_F(StarterCompetitionReportTest, CompetitionReportsBeforeTheTimes)
{
    data.load("reports/competition/fixture.sql");
    data.add(DistanceRow(61).id(604).number(4).metres(1000).date(746561).rink(31).description("1000 meter"));
    const int competitors[] = {81, 84, 82, 85, 83, 86};
    std::vector<TableRow> heats;
    for (int i = 0; i < 6; ++i)
        heats.push_back(HeatRow(61).id(1401 + i).distance(604).pair(1 + i / 2).track(i % 2).competitor(competitors[i]));
    data.add(heats);
    attachMembers();
    int err = -1;
    ASSERT_FALSE(owner->seasonTimes->createIndex(err, nullptr, nullptr, 0)) << err;
    runCases({{"pending", "61", {}}});

    db.exec("UPDATE tbllbcompritten SET crtFinalTime = 0, crtTimeProfile = 0, crtTimeValid = 0, crtPersonalBest = 0");
    runCases({{"untimed", "61", {}}});
}

// The global reports as the report page runs them: a person list of one club, and the season
// bests over two distances split by category, at most five a category, from the page's texts.
TEST_F(StarterReportTest, GlobalReports)
{
    data.load("reports/global/fixture.sql");
    data.load("reports/global/generated.sql");
    attachMembers();
    TovoGlobRepProcessControl* engine = owner->globalReport;
    record(engine, messages, viewers);
    static char timeType[] = "This season", grouping[] = "Category", none[] = "No split", opt[] = "City";
    struct Case {
        const char* tag;
        GlobRepInput selection;
    };
    GlobRepInput club{};
    std::strcpy(club.club, "8301");
    club.timeTypeText = timeType;
    club.groupingText = none;
    club.optionalField = 5;
    club.optionalFieldText = opt;
    GlobRepInput bests = club;
    bests.club[0] = 0;
    bests.distances[0] = 500;
    bests.distances[1] = 1000;
    bests.grouping = 3;
    bests.groupingText = grouping;
    bests.maximumCount = 5;
    for (const Case& c : {Case{"club", club}, Case{"categories", bests}}) {
        auto run = [&](Entry e, int& error) {
            GlobRepInput selection = c.selection;
            return engine->report(e.templatePath.data(), e.viewer.data(), e.outputPath.data(), &selection, error);
        };
        expectGoldenEntries("templates2", c.tag, run, messages, viewers);
    }
}

} // namespace
