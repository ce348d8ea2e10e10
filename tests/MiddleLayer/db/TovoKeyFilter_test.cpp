#include "db/TovoKeyFilter.h"

#include "db/MySQLclient.h"
#include "db/SqlEngine.h"
#include "db/TovoListSets.h"
#include "support/RecordControlTest.h"

#include <string>
#include <vector>

namespace {

class KeyFilterTest : public tovotest::RecordControlTest {
protected:
    // Teams 1 to 30,000 under 16-digit IDs.
    void SetUp() override
    {
        RecordControlTest::SetUp();
        db.exec("INSERT INTO tblteams (tmsID, tmsTeamNr) SELECT " + std::to_string(BASE) +
                " + seq, seq FROM seq_1_to_30000");
    }

    long long statements() const { return session->command()->statementCount(); }

    // The team numbers the condition finds, in one statement; -1 when it is refused.
    long long found(const std::string& where, int& err)
    {
        TovoGeneralListSet set(
            sqlSelect(session.get(), err, "COUNT(*) AS n", "tblteams", where.c_str(), nullptr, nullptr, nullptr, -1));
        return err != 0 || set.getRowCount() != 1 ? -1 : set.getIntFieldByName(0, "n");
    }

    static constexpr long long BASE = 1000000000000000LL;
};

} // namespace

TEST_F(KeyFilterTest, OneStatementHoweverManyKeys)
{
    std::vector<long long> many;   // every second team, twice, and keys of no team
    for (long long nr = 2; nr <= 30000; nr += 2) many.push_back(BASE + nr);
    many.insert(many.end(), many.begin(), many.begin() + 100);
    for (long long nr = 1; nr <= 50; ++nr) many.push_back(-nr);
    struct Case {
        const char* name;
        std::vector<long long> keys;
        bool loaded;
        long long found;
        const char* text;      // the condition, "" not looked at
        long long notFound;    // of teams 1 to 20,000 those the keys do not name
    };
    const Case cases[] = {
        {"short", {BASE + 3, BASE + 1, BASE + 1, 7}, false, 2,
         "tmsID in (1000000000000003,1000000000000001,1000000000000001,7)", 19998},
        // NOT of the empty list is no more true than the list: nothing, as the builders gave.
        {"none", {}, false, 0, "tmsID in (NULL)", 0},
        {"too many for the statement", many, true, 15000, "", 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string kept;
        {
            TovoKeyFilter filter(session.get());
            int err = -1;
            const long long before = statements();
            EXPECT_FALSE(filter.set(c.keys, err));
            EXPECT_EQ(err, 0);
            EXPECT_EQ(filter.loaded(), c.loaded);
            // A list that fits sends nothing of its own.
            if (!c.loaded) {
                EXPECT_EQ(statements(), before);
            }
            kept = filter.on(fc::tmsID);
            if (*c.text) {
                EXPECT_EQ(kept, c.text);
            }
            EXPECT_LT(kept.size(), size_t(SQL_SELECT_SIZE - 1024));
            const long long read = statements();
            EXPECT_EQ(found(kept, err), c.found);
            EXPECT_EQ(statements(), read + 1);
            // Two filters in one statement, each with its table: the teams of the first not
            // in the second.
            TovoKeyFilter low(session.get());
            std::vector<long long> first;
            for (long long nr = 1; nr <= 20000; ++nr) first.push_back(BASE + nr);
            EXPECT_FALSE(low.set(first, err));
            EXPECT_EQ(found(low.on(fc::tmsID) + " AND NOT " + filter.on("tmsID"), err), c.notFound);
        }
        // The table went with its filter.
        if (c.loaded) {
            int err = 0;
            EXPECT_EQ(found(kept, err), -1);
            EXPECT_EQ(err, SQL_ERR_FAILED);
        }
    }
}

TEST_F(KeyFilterTest, ARefusedLoadRefusesEveryStatementBuiltOnIt)
{
    std::vector<long long> many;
    for (long long nr = 1; nr <= 30000; ++nr) many.push_back(BASE + nr);
    // A read-only transaction takes no table of the session's own: a list that fits goes on,
    // the load of a long one is refused.
    session->command()->executeNonQuery("START TRANSACTION READ ONLY");
    TovoKeyFilter fits(session.get()), refused(session.get());
    int err = -1;
    EXPECT_FALSE(fits.set({BASE + 1}, err));
    EXPECT_TRUE(refused.set(many, err));
    EXPECT_EQ(err, SQL_ERR_FAILED);
    EXPECT_FALSE(refused.loaded());
    EXPECT_EQ(found(fits.on(fc::tmsID), err), 1);
    EXPECT_EQ(found(refused.on(fc::tmsID), err), -1);
    EXPECT_EQ(err, SQL_ERR_FAILED);
    session->command()->executeNonQuery("COMMIT");
    // Nor does a filter never set widen a statement.
    TovoKeyFilter unset(session.get());
    EXPECT_EQ(found("NOT " + unset.on(fc::tmsID), err), -1);
    // The bounded form writes every key, whatever their number.
    EXPECT_EQ(TovoKeyFilter::listed(fc::tmsID, {5, -6}), "tmsID in (5,-6)");
    EXPECT_EQ(TovoKeyFilter::listed(fc::tmsID, {}), "tmsID in (NULL)");
}
