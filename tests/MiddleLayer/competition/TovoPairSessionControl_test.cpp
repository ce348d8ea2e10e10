// Pairs: lists by pair number with their gaps and lines, both heats of a pair, the storing of
// a pair's lanes, deleting and inserting pairs and the numbering over several distances.
#include "HeatsTestSupport.h"

#include "db/MySQLclient.h"
#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoRitListSet.h"
#include "MiddleLayer/files/ReportTestSupport.h"
#include "support/GeneratedCompetition.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using heatstest::Rows;

class PairTest : public heatstest::HeatsTest {
protected:
    TovoResultSet* list(const std::string& dist, int& count)
    {
        TovoResultSet* set = nullptr;
        int err = -1;
        std::string of = dist;
        EXPECT_FALSE(pairs.getList(&set, count, 0, err, of.data(), nullptr));
        EXPECT_EQ(err, 0);
        return set;
    }
    std::string line(TovoResultSet* set, int pair, int form = 0)
    {
        char text[TOVO_PAIR_LINE_SIZE];
        int err = -1;
        EXPECT_FALSE(pairs.getListInfo(set, text, pair, form, err));
        return text;
    }
    // Competitor, pair and lane of the distance's heats, by pair and lane.
    Rows riders(const std::string& dist)
    {
        return db.rows("SELECT CONCAT(cptStartNumber, '@', crtPairNr, '/', crtTrack, '/', crtFinalTime) FROM "
                       "tbllbcompritten JOIN tbllbcompetitors ON crtCompetitorID = cptID WHERE crtDistanceID = " +
                       dist + " ORDER BY crtPairNr, crtTrack");
    }
};

TEST_F(PairTest, ListsByPairNumberWithGapsAndLines)
{
    std::string dist = distance(1), empty = distance(2, 500, 9);
    std::string a = competitor(1, person("11", "Ann", "A")), b = competitor(2, person("12", "Bob", "B"));
    heat(dist, 3, 1, a, 1, 40000);
    heat(dist, 4, 0, b);
    int count = -1, err = -1;
    std::unique_ptr<TovoResultSet> set(list(dist, count));
    ASSERT_EQ(count, 4);
    EXPECT_EQ(line(set.get(), 0), "  1  " + std::string(31, ' ') + " __  " + std::string(31, ' '));
    // The outer heat shows on the right, with the mark of its time.
    EXPECT_EQ(line(set.get(), 2), "  3  " + std::string(31, ' ') + " __ +" + "   1  Ann A" + std::string(20, ' '));
    EXPECT_EQ(line(set.get(), 3, 11), "  4  " + std::string("   2  Bob B") + std::string(16, ' ') + "      12 __  " +
                                          std::string(27, ' ') + std::string(8, ' '));
    EXPECT_EQ(pairs.getNextPairNo(set.get(), err), 5);

    // A pair with only one heat: that heat and a placeholder of the other lane.
    RitDataRec inner{}, outer{};
    ASSERT_FALSE(pairs.getRecords(set.get(), &inner, &outer, 2, 0, err));
    EXPECT_EQ(inner.crtTrack, TRACK_INNER);
    EXPECT_STREQ(inner.crtCompetitorID, "");
    EXPECT_EQ(inner.rowIndex, -1);
    EXPECT_EQ(inner.crtPairNr, 3);
    EXPECT_STREQ(outer.crtCompetitorID, a.c_str());
    EXPECT_EQ(outer.crtFinalTime, 40000);
    EXPECT_EQ(outer.rowIndex, 0);

    // A heat deleted behind the list's back fails the pair instead of showing an empty lane.
    db.exec("DELETE FROM tbllbcompritten WHERE crtCompetitorID = " + b);
    err = 0;
    EXPECT_TRUE(pairs.getRecords(set.get(), &inner, &outer, 3, 0, err));
    EXPECT_NE(err, 0);

    std::unique_ptr<TovoResultSet> none(list(empty, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pairs.getNextPairNo(none.get(), err), 9);

    char text[TOVO_PAIR_LINE_SIZE];
    std::unique_ptr<TovoResultSet> heatsList(new TovoRitListSet(nullptr));
    EXPECT_TRUE(pairs.getListInfo(heatsList.get(), text, 0, 0, err));
    EXPECT_EQ(err, TOVO_ERR_FOREIGN_SET);
}

TEST_F(PairTest, SaveRecordsSwapsReplacesAndRefusesTimedLanes)
{
    std::string dist = distance(1);
    std::string a = competitor(1), b = competitor(2), c = competitor(3), d = competitor(4), e = competitor(5);
    heat(dist, 1, 0, a, 1, 40000);
    heat(dist, 1, 1, b, 1, 41000);
    std::string heatC = heat(dist, 2, 0, c);
    heat(dist, 3, 0, d);
    int count = 0, index = -1, err = -1;
    TovoResultSet* set = list(dist, count);
    bool changed = true;
    RitDataRec inner{}, outer{};

    // Unchanged records write nothing.
    static_cast<void>(pairs.getRecords(set, &inner, &outer, 0, 0, err));
    EXPECT_FALSE(pairs.saveRecords(&set, count, index, &inner, &outer, competition.data(), dist.data(), 0, changed, err));
    EXPECT_FALSE(changed);

    // Exchanging the competitors of a pair moves both heats with their times.
    static_cast<void>(pairs.getRecords(set, &inner, &outer, 0, 0, err));
    std::swap(inner.crtCompetitorID, outer.crtCompetitorID);
    EXPECT_FALSE(pairs.saveRecords(&set, count, index, &inner, &outer, competition.data(), dist.data(), 0, changed, err));
    EXPECT_TRUE(changed);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(riders(dist), (Rows{"2@1/0/41000", "1@1/1/40000", "3@2/0/0", "4@3/0/0"}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tbllbcompritten"), "4");

    // An untimed heat goes to a newcomer (the row kept); a competitor of another pair moves
    // here, leaving that pair's place empty.
    static_cast<void>(pairs.getRecords(set, &inner, &outer, 1, 0, err));
    std::strcpy(inner.crtCompetitorID, e.c_str());
    std::strcpy(outer.crtCompetitorID, d.c_str());
    EXPECT_FALSE(pairs.saveRecords(&set, count, index, &inner, &outer, competition.data(), dist.data(), 0, changed, err));
    EXPECT_TRUE(changed);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(riders(dist), (Rows{"2@1/0/41000", "1@1/1/40000", "5@2/0/0", "4@2/1/0"}));
    EXPECT_EQ(db.scalar("SELECT crtCompetitorID FROM tbllbcompritten WHERE crtID = " + heatC), e);

    // A timed heat keeps its competitor; the other lane is still stored.
    db.exec("UPDATE tbllbcompritten SET crtTimeProfile = 1 WHERE crtID = " + heatC);
    // err tells.
    static_cast<void>(pairs.getRecords(set, &inner, &outer, 1, 0, err));
    std::strcpy(inner.crtCompetitorID, c.c_str());
    outer.crtCompetitorID[0] = 0;
    err = 0;
    EXPECT_TRUE(pairs.saveRecords(&set, count, index, &inner, &outer, competition.data(), dist.data(), 0, changed, err));
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(riders(dist), (Rows{"2@1/0/41000", "1@1/1/40000", "5@2/0/0"}));
    control.destroyResultSet(set);
}

// A look-up of the competitor's heat that fails is not a heat that is missing: the save fails
// with its code, and the competitor keeps its one heat.
TEST_F(PairTest, AHeatLookUpThatFailsFailsTheSaveAndMakesNoSecondHeat)
{
    std::string dist = distance(1);
    std::string a = competitor(1), b = competitor(2);
    heat(dist, 1, 0, a);
    heat(dist, 3, 0, b);
    int count = 0, index = -1, err = -1;
    TovoResultSet* set = list(dist, count);
    ASSERT_EQ(count, 3);
    RitDataRec inner{}, outer{};
    ASSERT_FALSE(pairs.getRecords(set, &inner, &outer, 1, 0, err));   // pair 2, both lanes empty
    std::strcpy(inner.crtCompetitorID, a.c_str());
    // The test's connection holds a's heat row; the save's look-up, a locking read on a
    // serializable connection, waits for it in vain. A new row is no row it holds.
    MySQLCommand* library = control.clientSession->command();
    library->executeNonQuery("SET SESSION TRANSACTION ISOLATION LEVEL SERIALIZABLE");
    library->executeNonQuery("SET SESSION innodb_lock_wait_timeout = 1");
    db.exec("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
    db.exec("START TRANSACTION");
    db.rows("SELECT crtID FROM tbllbcompritten WHERE crtDistanceID = " + dist + " AND crtCompetitorID = " + a +
            " FOR UPDATE");
    bool changed = true;
    err = 0;
    EXPECT_TRUE(pairs.saveRecords(&set, count, index, &inner, &outer, competition.data(), dist.data(), 0, changed, err));
    db.exec("ROLLBACK");
    library->executeNonQuery("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    EXPECT_NE(err, 0);
    EXPECT_NE(err, TOVO_ERR_HEAT_NOT_FOUND);
    EXPECT_FALSE(changed);
    EXPECT_EQ(riders(dist), (Rows{"1@1/0/0", "2@3/0/0"}));
    control.destroyResultSet(set);
}

TEST_F(PairTest, DeleteInsertAndContinueNumbering)
{
    std::string dist = distance(1);
    for (int pair = 1; pair <= 5; ++pair) heat(dist, pair, 0, competitor(pair));
    int count = 0, err = -1;
    TovoResultSet* set = list(dist, count);
    ASSERT_FALSE(pairs.deletePair(&set, count, 2, err)) << err;
    EXPECT_EQ(riders(dist), (Rows{"1@1/0/0", "2@2/0/0", "4@3/0/0", "5@4/0/0"}));
    EXPECT_TRUE(pairs.deletePair(&set, count, count, err));
    EXPECT_EQ(err, TOVO_ERR_NO_SUCH_PAIR);
    control.destroyResultSet(set);

    set = list(dist, count);
    ASSERT_FALSE(pairs.insertEmptyPair(set, 3, err));
    EXPECT_EQ(riders(dist), (Rows{"1@1/0/0", "2@2/0/0", "4@4/0/0", "5@5/0/0"}));
    control.destroyResultSet(set);
    // A timed heat is not deleted and the numbering stays.
    db.exec("UPDATE tbllbcompritten SET crtTimeProfile = 1 WHERE crtPairNr = 2");
    set = list(dist, count);
    EXPECT_TRUE(pairs.deletePair(&set, count, 1, err));
    EXPECT_EQ(riders(dist), (Rows{"1@1/0/0", "2@2/0/0", "4@4/0/0", "5@5/0/0"}));
    control.destroyResultSet(set);

    // Distances 2 and 3 continue the pairs of distance 1 (1 to 6): 7 to 10 and 11 to 15.
    std::string first = distance(11), second = distance(12, 1000), third = distance(13, 1500), fourth = distance(14);
    for (int pair = 1; pair <= 6; ++pair) heat(first, pair, 0, competitor(100 + pair));
    for (int pair = 1; pair <= 4; ++pair) heat(second, pair, 1, competitor(200 + pair));
    for (int pair = 1; pair <= 5; ++pair) heat(third, pair, 0, competitor(300 + pair));
    heat(fourth, 1, 0, competitor(400));
    ASSERT_FALSE(pairs.continuePairNumbering(competition.data(), 11, 13, err)) << err;
    auto numbers = [&](const std::string& d) {
        return db.scalar("SELECT GROUP_CONCAT(crtPairNr ORDER BY crtPairNr) FROM tbllbcompritten WHERE crtDistanceID = " + d);
    };
    EXPECT_EQ(numbers(first), "1,2,3,4,5,6");
    EXPECT_EQ(numbers(second), "7,8,9,10");
    EXPECT_EQ(numbers(third), "11,12,13,14,15");
    EXPECT_EQ(numbers(fourth), "1");
    EXPECT_EQ(control.distance->getPairOffsetFromHandle(third.data()), 11);

    // A failure is reported and undoes the whole numbering.
    refuse("UPDATE", "tbllbcompritten", "crtPairNr", "16");
    EXPECT_TRUE(pairs.continuePairNumbering(competition.data(), 13, 14, err));
    EXPECT_NE(err, 0);
    EXPECT_EQ(numbers(fourth), "1");
    EXPECT_EQ(control.distance->getPairOffsetFromHandle(fourth.data()), 1);
}

TEST_F(PairTest, RowOrderAndPackedListsAndTheHeatListsOfACompetitor)
{
    std::string d1 = distance(1), d2 = distance(2, 1500);
    tovotest::TestData(db).add(tovotest::ClubRow(62).code("C"));
    CompetitorDataRec inClub{};
    std::strcpy(inClub.cptClubID, "62");
    std::string a = competitor(1, "", inClub), b = competitor(2), c = competitor(3);
    heat(d1, 1, 0, a, 1, 42000);
    heat(d1, 1, 1, b, 1, 41000);
    heat(d1, 2, 1, c);
    heat(d2, 1, 0, a, 1, 130000);
    db.exec("UPDATE tbllbcompritten SET crtTimeValid = 3 WHERE crtCompetitorID = " + b);
    auto rows = [&](int mode, const std::string& handle, const std::string& argument = "", const char* club = "") {
        char distances[1][80] = {};
        std::strcpy(distances[0], argument.c_str());
        TovoResultSet* set = nullptr;
        int count = -1, err = -1;
        std::string of = handle, clubHandle = club;
        EXPECT_FALSE(pairs.getList(&set, count, of.data(), mode, err, distances, argument.empty() ? 0 : 1,
                                   clubHandle.data()));
        EXPECT_EQ(err, 0) << mode;
        Rows out;
        for (int entry = 0; entry < count; ++entry) {
            RitDataRec first{};
            EXPECT_FALSE(pairs.getFirstRecordOfPair(set, &first, entry, 0, err));
            out.push_back(std::to_string(first.crtFinalTime) + "/" + set->getFieldText(first.rowIndex, fc::cdsDistance) +
                          set->getFieldText(first.rowIndex, fc::cptStartNumber));
        }
        control.destroyResultSet(set);
        return out;
    };
    EXPECT_EQ(rows(1, a), (Rows{"42000/500", "130000/1500"}));
    EXPECT_EQ(rows(1, a, d2), (Rows{"130000/1500"}));
    EXPECT_EQ(rows(6, a, "1"), (Rows{"42000/500"}));
    EXPECT_EQ(rows(7, a, d2), (Rows{"130000/1500"}));
    EXPECT_EQ(rows(3, d1), (Rows{"42000/1", "41000/2", "0/3"}));
    EXPECT_EQ(rows(3, d1, "", "62"), (Rows{"42000/1"}));
    EXPECT_EQ(rows(4, d1), (Rows{"0/3", "42000/1"}));
    EXPECT_EQ(rows(5, d1), (Rows{"0/3", "42000/1", "41000/2"}));
    // Packed: the inner heats fill the first places; with more outer heats the surplus ones
    // take the first place of their entry.
    EXPECT_EQ(rows(8, d1), (Rows{"42000/", "41000/"}));

    // The heats of a competitor by distance number, with their lines; of a competition.
    TovoResultSet* set = nullptr;
    int count = -1, err = -1;
    ASSERT_FALSE(heats.getList(&set, count, 0, err, a.data(), nullptr));
    ASSERT_EQ(count, 2);
    char line[TOVO_RIT_LINE_SIZE];
    ASSERT_FALSE(heats.getListInfo(set, line, 1, 0, err));
    EXPECT_STREQ(line, "# 2:  1500m.  2:10.00 (OK)");
    EXPECT_FALSE(heats.getListInfo(set, line, 1, 1, err));
    EXPECT_STREQ(line, "");
    EXPECT_EQ(heats.getNewIndexOfDistanceNr(set, 2, err), 1);
    EXPECT_EQ(heats.getNewIndexOfDistanceNr(set, 3, err), 2);
    EXPECT_EQ(heats.getIndexOfDistance(set, d2.data(), err), 1);
    RitDataRec rec{};
    ASSERT_FALSE(heats.getRecord(set, &rec, 1, 0, err));
    EXPECT_EQ(rec.rowIndex, 1);
    control.destroyResultSet(set);
    for (int mode : {2, 3}) {
        ASSERT_FALSE(heats.getList(&set, count, mode, err, competition.data(), nullptr)) << mode;
        EXPECT_EQ(count, 4) << mode;
        control.destroyResultSet(set);
    }
}

// The pair lines of every distance of a generated competition (support/GeneratedCompetition.h)
// in the plain form and with each extra item: empty lanes, a skipped pair number, a lane whose
// competitor is gone, timed and untimed heats, provisional skaters and missing persons.
TEST_F(PairTest, PairLinesOfAGeneratedCompetitionEqualTheGoldenFile)
{
    tovotest::GeneratedCompetition g = tovotest::generateCompetition(db, 24, 3, comptest::SEASON);
    std::string out;
    for (const std::string& d : g.distances) {
        int count = -1;
        std::unique_ptr<TovoResultSet> set(list(d, count));
        for (int form : {0, 1, 11, 12, 13, 14, 15, 16, 17, 18, 19}) {
            out += "== distance " + d + " form " + std::to_string(form) + "\n";
            for (int pair = 0; pair < count; ++pair) {
                char text[TOVO_PAIR_LINE_SIZE] = {};
                int err = -1;
                bool failed = pairs.getListInfo(set.get(), text, pair, form, err);
                out += std::string(text) + (failed ? " [" + std::to_string(err) + "]" : "") + "\n";
            }
        }
    }
    tovotest::expectGolden(out, std::string(TOVO_FIXTURES_DIR) + "/competition/generated-pair-lines.txt");
}

// The pair lines (with the club of each lane) and the competitor lines of a list read its
// names in statements that do not grow with the list.
TEST_F(PairTest, ListLinesTakeAsManyStatementsForAnyListSize)
{
    const tovotest::GeneratedCompetition small = tovotest::generateCompetition(db, 12, 4, comptest::SEASON);
    const tovotest::GeneratedCompetition large = tovotest::generateCompetition(db, 48, 5, comptest::SEASON);
    MySQLCommand* command = control.clientSession->command();
    auto pairLines = [&](const tovotest::GeneratedCompetition& g) {
        long long before = command->statementCount();
        int count = -1, err = -1;
        std::unique_ptr<TovoResultSet> set(list(g.distances[0], count));
        for (int pair = 0; pair < count; ++pair) {
            char text[TOVO_PAIR_LINE_SIZE] = {};
            // err tells.
            static_cast<void>(pairs.getListInfo(set.get(), text, pair, 14, err));
        }
        return command->statementCount() - before;
    };
    auto competitorLines = [&](const tovotest::GeneratedCompetition& g) {
        long long before = command->statementCount();
        TovoResultSet* set = nullptr;
        int count = -1, err = -1;
        std::string of = g.competition;
        EXPECT_FALSE(control.competitor->getList(&set, count, 0, err, of.data(), nullptr));
        for (int row = 0; row < count; ++row) {
            char line[TOVO_COMPETITOR_LINE_SIZE] = {};
            // A text that cannot be read stays empty.
            static_cast<void>(control.competitor->getListInfo(set, line, row, 0, err));
        }
        control.destroyResultSet(set);
        return command->statementCount() - before;
    };
    // A first list may ask what the session keeps from then on (the server's longest statement).
    pairLines(small);
    const long long smallPairs = pairLines(small), largePairs = pairLines(large);
    EXPECT_EQ(smallPairs, largePairs);
    const long long smallCompetitors = competitorLines(small), largeCompetitors = competitorLines(large);
    EXPECT_EQ(smallCompetitors, largeCompetitors);
}

// The pair, competitor and distance lists over many distances load the distances' keys into a
// table of the session's own. A load that the server refuses (a read-only transaction takes no
// such table) is answered where it fails: an empty list with err 5, the refused load in the
// log, and no read built on it that the engine would refuse and log as well.
TEST_F(PairTest, AListWhoseDistancesCannotBeLoadedAnswersAtOnce)
{
    constexpr int COUNT = 300;
    static char handles[COUNT][80];
    for (int i = 0; i < COUNT; ++i) std::snprintf(handles[i], sizeof handles[i], "%lld", 1000000000000000LL + i);
    const std::string dist = distance(1);
    char none[1] = "";
    struct Case {
        const char* what;
        std::function<bool(TovoResultSet** set, int& count, int& err)> list;
    } cases[] = {
        {"pairs of a competitor",
         [&](TovoResultSet** set, int& count, int& err) {
             std::string of = dist;
             return pairs.getList(set, count, of.data(), 1, err, handles, COUNT, none);
         }},
        {"competitors on distances",
         [&](TovoResultSet** set, int& count, int& err) {
             return competitors.getList(set, count, 4, err, competition.data(), handles, COUNT, none);
         }},
        {"distances by handle",
         [&](TovoResultSet** set, int& count, int& err) {
             return control.distance->getList(set, count, competition.data(), 1, err, handles[0], COUNT);
         }},
    };
    MySQLCommand* command = control.clientSession->command();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        command->executeNonQuery("START TRANSACTION READ ONLY");
        const size_t logged = log().size();
        TovoResultSet* set = nullptr;
        int count = -1, err = -1;
        EXPECT_TRUE(c.list(&set, count, err));
        command->executeNonQuery("COMMIT");
        const std::string said = log().substr(logged);
        EXPECT_NE(said.find("READ ONLY"), std::string::npos) << said;
        EXPECT_EQ(said.find("a piece that did not fit"), std::string::npos) << said;
        EXPECT_EQ(err, SQL_ERR_FAILED);
        EXPECT_EQ(count, 0);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->getRowCount(), 0);
        control.destroyResultSet(set);
    }
}

} // namespace
