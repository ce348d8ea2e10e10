// The competition log: logging a competition, its section between a central and a rink
// database, and its export file.
#include "competition/TovoCompetitionLogSessionControl.h"

#include "CompetitionTestSupport.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using comptest::day;

namespace {

using Rows = std::vector<std::string>;

// A competition stored in the database under the given ID.
void store(comptest::CompetitionDatabase& base, const char* id, const char* code, const char* rink, int revision,
           int done = 2)
{
    CompetitionDataRec rec{};
    std::strcpy(rec.cmpCompetitionCode, code);
    std::strcpy(rec.cmpCompetitionName, code);
    std::strcpy(rec.cmpIcerinkID, rink);
    rec.cmpRevision = revision;
    rec.cmpDone = static_cast<signed char>(done);
    rec.cmpStartDate = day(2026, 12, 28);
    char handle[TOVO_HANDLE_SIZE];
    std::strcpy(handle, id);
    int err = -1;
    EXPECT_FALSE(base.control.competition->createNewRecordFromHandle(handle, &rec, 0, err)) << err;
}

bool log(comptest::CompetitionDatabase& base, const char* id, const char* owner, bool inform, int& err)
{
    char handle[TOVO_HANDLE_SIZE], rink[TOVO_HANDLE_SIZE];
    std::strcpy(handle, id);
    std::strcpy(rink, owner);
    return base.control.competitionLog->addCompetitionToLog(handle, rink, inform, err);
}

TEST(CompetitionLogExchange, ARinksEchoClearsOnlyItsOwnMarks)
{
    tovotest::TempRoot root;
    comptest::CompetitionDatabase central{root.path(), "logcentral", DBROLE_CENTRAL, "0"};
    comptest::CompetitionDatabase rink{root.path(), "logrink", DBROLE_ICERINK, comptest::RINK_HEE};

    // The central database closed a competition of each rink; the rink HEE has its own one
    // at the same revision and a later revision of another.
    store(central, "100", "OWN", comptest::RINK_HEE, 1);
    store(central, "200", "OTHER", comptest::RINK_A, 0);
    store(central, "300", "LATER", comptest::RINK_HEE, 1);
    int err = -1;
    for (const char* id : {"100", "300"}) ASSERT_FALSE(log(central, id, comptest::RINK_HEE, true, err)) << err;
    ASSERT_FALSE(log(central, "200", comptest::RINK_A, true, err));
    tovotest::TestData(central.db).add(tovotest::CompetitionLogRow(400).lastSeen(2025));
    store(rink, "100", "OWN", comptest::RINK_HEE, 1, 0);
    store(rink, "300", "LATER", comptest::RINK_HEE, 2, 0);

    // Central to rink: the season's rows, three columns each.
    std::string section = rink.sectionIntoTemp(TovoCompetitionLogSessionControl::SECTION_TABLE_ID,
                                               "tbllbcompetitions_log", [&](void* file, int& e) {
                                                   return central.control.competitionLog->writeToFile(file, e);
                                               });
    EXPECT_EQ(std::count(section.begin(), section.end(), '\n'), 5);
    EXPECT_NE(section.find("\ncmlCompetitionID\tcmlRevision\tcmlLastSeen\n"), std::string::npos);
    ASSERT_FALSE(rink.control.competitionLog->duplicateFromTemp(central.control.getDB(), err)) << err;
    EXPECT_EQ(rink.db.rows("SELECT cmlCompetitionID, cmlRevision FROM tbllbcompetitions_log ORDER BY 1"),
              (Rows{"100|1", "200|0", "300|1"}));
    EXPECT_EQ(rink.db.rows("SELECT cmpID, cmpDone FROM tbllbcompetitions ORDER BY 1"), (Rows{"100|2", "300|0"}));
    EXPECT_TRUE(rink.control.competitionLog->resetInformIcerinkFromTemp(comptest::RINK_HEE, err));
    EXPECT_EQ(err, TOVO_ERR_NOT_CENTRAL);

    // Rink to central: the rink's section echoes every row it has, the other rink's one too.
    central.sectionIntoTemp(TovoCompetitionLogSessionControl::SECTION_TABLE_ID, "tbllbcompetitions_log",
                            [&](void* file, int& e) { return rink.control.competitionLog->writeToFile(file, e); });
    ASSERT_FALSE(central.control.competitionLog->duplicateFromTemp(rink.control.getDB(), err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(central.db.rows("SELECT cmlCompetitionID, cmlInformIcerink FROM tbllbcompetitions_log ORDER BY 1"),
              (Rows{"100|0", "200|1", "300|0", "400|0"}));

    // A sender without a rink of its own acknowledges nothing.
    central.db.exec("UPDATE tbllbcompetitions_log SET cmlInformIcerink = 1");
    TovoInstanceInfoStruct nobody{};
    ASSERT_FALSE(central.control.competitionLog->duplicateFromTemp(&nobody, err));
    EXPECT_EQ(central.db.scalar("SELECT SUM(cmlInformIcerink) FROM tbllbcompetitions_log"), "4");
}

class CompetitionLogTest : public ::testing::Test {
protected:
    std::vector<std::string> row(const char* id)
    {
        return db.rows(std::string("SELECT cmlRevision, cmlOwnerIcerink, cmlIcerinkCode, cmlCode, cmlLastSeen, "
                                   "cmlInformIcerink FROM tbllbcompetitions_log WHERE cmlCompetitionID = ") + id);
    }

    tovotest::TempRoot root;
    comptest::CompetitionDatabase base{root.path(), "log", DBROLE_CENTRAL, "0"};
    tovotest::TestDatabase& db = base.db;
    TovoCompetitionLogSessionControl& logs = *base.control.competitionLog;
};

TEST_F(CompetitionLogTest, LoggingByRevision)
{
    store(base, "100", "NK", comptest::RINK_GR, 0);
    int err = -1;
    ASSERT_FALSE(log(base, "100", comptest::RINK_HEE, true, err)) << err;
    EXPECT_EQ(row("100"), Rows{"0|9001|HE|NK|2026|1"});

    // Logged at this revision already: only the season it was last seen is refreshed.
    db.exec("UPDATE tbllbcompetitions_log SET cmlLastSeen = 2020");
    EXPECT_TRUE(log(base, "100", comptest::RINK_A, false, err));
    EXPECT_EQ(err, TOVO_ERR_ALREADY_LOGGED);
    EXPECT_EQ(row("100"), Rows{"0|9001|HE|NK|2026|1"});

    // A later revision raises the row, which keeps its owner.
    db.exec("UPDATE tbllbcompetitions SET cmpRevision = 1");
    ASSERT_FALSE(log(base, "100", comptest::RINK_A, false, err));
    EXPECT_EQ(row("100"), Rows{"1|9001|A|NK|2026|0"});

    // An owner without a code and a competition without a rink: "??".
    store(base, "200", "KP", "", 0);
    ASSERT_FALSE(log(base, "200", "4711", false, err));
    EXPECT_EQ(row("200"), Rows{"0|4711|??|KP|2026|0"});
    // Without a usable owner the competition's own rink gives the code.
    store(base, "300", "GC", comptest::RINK_GR, 0);
    ASSERT_FALSE(log(base, "300", "", false, err));
    EXPECT_EQ(row("300"), Rows{"0|0|GR|GC|2026|0"});
    db.exec("DELETE FROM tbllbcompetitions_log WHERE cmlCompetitionID = 300");

    db.exec("UPDATE tbllbcompetitions_log SET cmlRevision = 3 WHERE cmlCompetitionID = 200");
    char c200[] = "200", c100[] = "100";
    EXPECT_TRUE(logs.competitionExists(c200, 2, err));
    EXPECT_FALSE(logs.competitionExists(c100, 2, err));

    // The line and the record of a row (by date, then rink code).
    TovoResultSet* set = nullptr;
    int count = 0;
    ASSERT_FALSE(logs.getList(&set, count, 0, err, nullptr, nullptr));
    ASSERT_EQ(count, 2);
    char line[TOVO_COMPETITION_LOG_LINE_SIZE];
    EXPECT_FALSE(logs.getListInfo(set, line, 0, 0, err));
    EXPECT_STREQ(line, "?? ");
    EXPECT_FALSE(logs.getListInfo(set, line, 1, 0, err));
    EXPECT_STREQ(line, "A  ");
    EXPECT_EQ(logs.getIndexOfHandle(set, c100, err), -1);
    CompetitionLogDataRec rec{};
    ASSERT_FALSE(logs.getRecord(set, &rec, 0, 0, err));
    EXPECT_STREQ(rec.cmlCompetitionID, "200");
    EXPECT_STREQ(rec.cmlOwnerIcerink, "4711");
    EXPECT_EQ(rec.cmlRevision, 3);
    ASSERT_FALSE(logs.deleteRecord(set, 0, err));
    base.control.destroyResultSet(set);
    EXPECT_TRUE(logs.getRecordFromHandle(&rec, c200, 0, err));
    EXPECT_EQ(err, TOVO_ERR_LOG_NOT_FOUND);
}

TEST_F(CompetitionLogTest, ExportOfTheSeasonAgainstItsGoldenFile)
{
    using tovotest::CompetitionLogRow;
    tovotest::TestData(db).add(
        {CompetitionLogRow(12346).rinkCode("GR").code("KP").name("Kardinge cup").date(day(2027, 1, 3)),
         CompetitionLogRow(12345).rinkCode("HE").code("NK").name("National allround").date(day(2026, 12, 28)),
         CompetitionLogRow(99).rinkCode("HE").code("OLD").name("Last season").date(day(2026, 6, 30))});
    std::string file = root.path() + "/reports/loggedcomps.txt";
    int err = -1;
    ASSERT_FALSE(logs.exportLog(file.data(), err)) << err;
    EXPECT_EQ(tovotest::readFile(file), tovotest::readFile(TOVO_FIXTURES_DIR "/competition/loggedcomps.txt"));

    // A file that cannot be written is an error and leaves nothing behind.
    std::string missing = root.path() + "/no/such/folder/loggedcomps.txt";
    EXPECT_TRUE(logs.exportLog(missing.data(), err));
    EXPECT_EQ(err, 14);
    EXPECT_FALSE(tovotest::exists(missing));
}

} // namespace
