// The lists beside the record-control contract (the regions of the areas, a distance's pairs,
// a competition's heats, the competitors' lists of each form, a global report's persons): one
// the server refuses answers true with the engine's code, so that a caller that tests the
// answer never takes the empty set of a refused query for an empty table.
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoPairSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoGlobRepInput.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "support/RecordControlTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using tovotest::startSession;

namespace {

class TovoRefusedListsTest : public tovotest::RecordControlTest {
protected:
    void SetUp() override
    {
        RecordControlTest::SetUp();
        if (HasFatalFailure()) return;
        tovotest::writeFile(root.path() + "/bin/TovoCore.ini",
                            "[Connection]\nDatabase=" + db.name() +
                                "\nUserID=root\nSocket=" + tovotest::testServer().socket + "\n");
        ASSERT_TRUE(tovotest::makeInstallation(DBROLE_CENTRAL, 1));
    }
};

} // namespace

TEST_F(TovoRefusedListsTest, ARefusedQueryIsTheListsAnswer)
{
    TovoSessionControl desk(TOVOSESSION_TOVODESK, TOVO_MIDDLELAYER_VERSION);
    int err = -1;
    ASSERT_TRUE(startSession(desk, "admin", "admin", err)) << err;
    using List = std::function<bool(TovoResultSet**, int&, int&)>;
    char none[1] = "";
    char one[2] = "1";
    char distances[2][80] = {"1", "2"};
    GlobRepInput everyone{};
    // Each form of the competitors' list reads through a query of its own; the club narrows it.
    auto competitors = [&](int mode, int distanceCount, char* club) {
        return [&, mode, distanceCount, club](TovoResultSet** s, int& n, int& e) {
            return desk.competitor->getList(s, n, mode, e, one, distances, distanceCount, club);
        };
    };
    const struct {
        const char* table;
        List list;
    } cases[] = {
        {"tblareas", [&](TovoResultSet** s, int& n, int& e) { return desk.area->getList(s, n, 3, e, none, none); }},
        {"tbllbcompritten", [&](TovoResultSet** s, int& n, int& e) { return desk.pair->getList(s, n, 2, e, one, none); }},
        {"tbllbcompritten",
         [&](TovoResultSet** s, int& n, int& e) { return desk.pair->getCompetitionList(s, n, one, e); }},
        {"tbllbcompetitors", competitors(1, 1, none)},
        {"tbllbcompetitors", competitors(2, 0, one)},
        {"tbllbcompetitors", competitors(3, 1, none)},
        {"tbllbcompetitors", competitors(4, 2, none)},
        {"tbllbcompetitors", competitors(5, 0, none)},
        {"tbllbcompetitors", competitors(7, 0, none)},
        {"tblpersons", [&](TovoResultSet** s, int& n, int& e) { return desk.person->getList(s, n, 4, e, one, none); }},
        {"tblpersons",
         [&](TovoResultSet** s, int& n, int& e) { return desk.person->getList(s, n, e, &everyone, nullptr); }},
    };
    for (const auto& c : cases) {
        for (bool refused : {false, true}) {
            SCOPED_TRACE(std::to_string(&c - cases) + ": " + c.table + (refused ? " away" : ""));
            if (refused) db.exec(std::string("RENAME TABLE ") + c.table + " TO away");
            TovoResultSet* set = nullptr;
            int count = -1;
            err = -1;
            EXPECT_EQ(c.list(&set, count, err), refused);
            EXPECT_EQ(err, refused ? SQL_ERR_FAILED : 0);
            if (refused) {
                EXPECT_EQ(count, 0);
            }
            if (set) desk.destroyResultSet(set);
            if (refused) db.exec(std::string("RENAME TABLE away TO ") + c.table);
        }
    }
}
