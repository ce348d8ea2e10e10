// The season's exchange on a generated federation: a new rink's first FULL import, a week of
// changes from the central office to the rink and a rink's week of 48 skaters back. What each
// import leaves in the live tables is compared with a golden record of it, the season-time index
// with a whole rebuild, and every take-over from the temporary database has the server's plan
// of a join driven by the imported rows.
#include "MiddleLayer/files/ExchangeTestSupport.h"
#include "MiddleLayer/files/ReportTestSupport.h"
#include "support/TestFederation.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using exchangetest::Node;
using tovotest::TestFederation;

constexpr int SEASON = exchangetest::SEASON;
constexpr int RINK_NODE = 5;
const long long OWN_RINK = TestFederation::rinkId(0);
const std::string OWN = std::to_string(OWN_RINK);
// Large enough for the server to prefer driving a join from the live persons when it may.
const tovotest::FederationSize SIZE{2400, 24000, 12, 20};

class FederationExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFederation(central.db, SIZE, SEASON).fill();
        central.db.exec("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodMaxGeneration, nodZZmin, nodZZmax) "
                        "VALUES (" + OWN + ", " + std::to_string(SEASON) + ", " + std::to_string(RINK_NODE) +
                        ", 0, 90000, 91999)");
        central.db.exec("INSERT INTO tblregisterednodes (rgnSeason, rgnNodeNr, rgnIcerinkID) VALUES (" +
                        std::to_string(SEASON) + ", " + std::to_string(RINK_NODE) + ", " + OWN + ")");
    }

    std::string path(const std::string& name) const { return root.path() + "/" + name; }
    std::string importLog() const { return tovotest::readFile(root.path() + "/logs/import_logging.txt"); }

    void exportFrom(Node& node, const std::string& file, DATAEXPORT_CONTENT content, const char* target)
    {
        int err = -1;
        std::string name = file, to = target ? target : "";
        ASSERT_FALSE(node.admin().exportGlobalData(name.data(), err, content, false, target ? to.data() : nullptr))
            << err;
    }

    void importInto(Node& node, const std::string& file)
    {
        int err = -1;
        std::string name = file;
        ASSERT_FALSE(node.admin().importSyncData(name.data(), err, nullptr)) << err << importLog();
    }

    // The live tables an import writes: each table's row count and checksum.
    static std::string tables(Node& node)
    {
        std::string out;
        for (const char* t : {"tblcountries", "tblareas", "tblclubs", "tblicerinks", "tbllbcategories", "tblpersons",
                              "tblseasontimes", "tblseasontimes_index"})
            out += std::string(t) + " " + node.db.scalar(std::string("SELECT COUNT(*) FROM ") + t) + " " +
                   node.db.rows(std::string("CHECKSUM TABLE ") + t).at(0).substr(node.db.name().size() + 1) + "\n";
        return out;
    }

    // The index rows that a whole rebuild would make differently (both ways); the rebuild is
    // left in place.
    static long long indexBesideWholeRebuild(Node& node)
    {
        node.db.exec("DROP TABLE IF EXISTS index_before");
        node.db.exec("CREATE TABLE index_before AS SELECT * FROM tblseasontimes_index");
        int err = -1;
        EXPECT_FALSE(node.control->seasonTimes->createIndex(err, nullptr, nullptr, 0)) << err;
        return std::stoll(node.db.scalar("SELECT COUNT(*) FROM (SELECT * FROM index_before EXCEPT SELECT * FROM "
                                         "tblseasontimes_index) d")) +
               std::stoll(node.db.scalar("SELECT COUNT(*) FROM (SELECT * FROM tblseasontimes_index EXCEPT SELECT * "
                                         "FROM index_before) d"));
    }

    // Changes made straight in a node's tables keep its index as the library's changes keep it.
    static void reindexed(Node& node)
    {
        int err = -1;
        ASSERT_FALSE(node.control->seasonTimes->createIndex(err, nullptr, nullptr, 0)) << err;
    }

    // One index row of a person whom the sender's unsent changes do not reach (no person row,
    // no season time and no live twin of one at the receiver), given a false time; its person.
    static std::string spoilUntouched(Node& receiver, Node& sender)
    {
        const std::string s = "`" + sender.db.name() + "`.", r = "`" + receiver.db.name() + "`.";
        std::string person = receiver.db.scalar(
            "SELECT MIN(i.stiPersonID) FROM " + r + "tblseasontimes_index i WHERE NOT EXISTS (SELECT 1 FROM " + s +
            "tblpersons p WHERE p.prsSyncGeneration = 0 AND p.prsID = i.stiPersonID) AND NOT EXISTS (SELECT 1 FROM " +
            s + "tblseasontimes c WHERE c.sstSyncGeneration = 0 AND c.sstPersonID = i.stiPersonID) AND NOT EXISTS "
            "(SELECT 1 FROM " + s + "tblseasontimes c JOIN " + r + "tblseasontimes t ON t.sstID = c.sstID WHERE "
            "c.sstSyncGeneration = 0 AND t.sstPersonID = i.stiPersonID)");
        EXPECT_NE(person, "NULL");
        receiver.db.exec("UPDATE tblseasontimes_index SET sti_PBtime = 1 WHERE stiPersonID = " + person +
                         " ORDER BY stiDistance LIMIT 1");
        return person;
    }

    void fullToRink()
    {
        exportFrom(central, path("full.tovo"), DATAEXPORT_FULL, nullptr);
        importInto(rink, path("full.tovo"));
        // The rink tells the central office what it has.
        central.db.exec("UPDATE tblnodes SET nodMaxGeneration = GREATEST((SELECT MAX(prsSyncGeneration) FROM "
                        "tblpersons), (SELECT MAX(sstSyncGeneration) FROM tblseasontimes))");
    }

    // A week of changes on both sides: at the central office one person in a hundred, a new
    // time of one person in ten, changed and moved times; at the rink its own unsent changes.
    void weekChanges()
    {
        TestFederation atCentral(central.db, SIZE, SEASON), atRink(rink.db, SIZE, SEASON);
        atCentral.changePersons("prsID % 100 = 3", 1000);
        atCentral.addLocalSeasonTimes("prsID % 10 = 4", 1, TestFederation::seasonTimeId(SIZE.seasonTimes + 1));
        atCentral.changeSeasonTimes("sstID % 97 = 5", 1000);
        reindexed(central);
        atRink.changeSeasonTimes("sstID % 89 = 7 AND sstPersonID IN (SELECT prsID FROM tblpersons WHERE prsIceRinkID = " +
                                 OWN + ")", 10);
        reindexed(rink);
    }

    void weekToRink(const std::string& file)
    {
        exportFrom(central, path(file), DATAEXPORT_DELTA, OWN.c_str());
        importInto(rink, path(file));
        central.db.exec("UPDATE tblnodes SET nodMaxGeneration = GREATEST((SELECT MAX(prsSyncGeneration) FROM "
                        "tblpersons), (SELECT MAX(sstSyncGeneration) FROM tblseasontimes))");
    }

    // 48 skaters of the rink ride a competition there, and one of them moves house; a change
    // to another rink's skater is not the rink's to send.
    void skaterChanges()
    {
        TestFederation atRink(rink.db, SIZE, SEASON);
        const std::string skaters = "prsIceRinkID = " + OWN + " AND (prsID - " +
                                    std::to_string(TestFederation::personId(0)) + ") % 24 = 0 AND prsID <= " +
                                    std::to_string(TestFederation::personId(48 * 24));
        atRink.changePersons(skaters, 10);
        atRink.addLocalSeasonTimes(skaters, 4, TestFederation::rinkMadeId(SEASON, RINK_NODE, 1));
        atRink.changePersons("prsID = " + std::to_string(TestFederation::personId(5)), 10);
        reindexed(rink);
    }

    void skatersToCentral()
    {
        exportFrom(rink, path("fromrink.tovo"), DATAEXPORT_DELTA, nullptr);
        importInto(central, path("fromrink.tovo"));
    }

    // The season's exchange; after each import the tables of the receiver, and its index
    // beside a whole rebuild.
    std::string season()
    {
        std::string record;
        fullToRink();
        record += "FULL at the rink\n" + tables(rink);
        EXPECT_EQ(indexBesideWholeRebuild(rink), 0);

        weekChanges();
        weekToRink("week.tovo");
        record += "a week's DELTA at the rink\n" + tables(rink);
        EXPECT_EQ(indexBesideWholeRebuild(rink), 0);

        // A rink goes abroad: every time skated there counts as foreign.
        central.db.exec("UPDATE tblicerinks SET irkCountryID = " + std::to_string(TestFederation::countryId(3)) +
                        " WHERE irkID = " + std::to_string(TestFederation::rinkId(2)));
        reindexed(central);
        weekToRink("abroad.tovo");
        record += "a rink abroad at the rink\n" + tables(rink);
        EXPECT_EQ(indexBesideWholeRebuild(rink), 0);

        skaterChanges();
        skatersToCentral();
        record += "the rink's DELTA at the central office\n" + tables(central);
        EXPECT_EQ(indexBesideWholeRebuild(central), 0);
        return record;
    }

    tovotest::TempRoot root;
    Node central{"fedxcentral", root.path(), DBROLE_CENTRAL, 1, 0};
    Node rink{"fedxrink", root.path(), DBROLE_ICERINK, RINK_NODE, OWN_RINK};
};

TEST_F(FederationExchangeTest, EachImportLeavesItsGoldenTables)
{
    tovotest::expectGolden(season(), std::string(TOVO_FIXTURES_DIR) + "/exchange/federation-season.txt");
}

TEST_F(FederationExchangeTest, ADeltaRebuildsTheIndexRowsOfThePersonsItTouches)
{
    // Each receiver's index beside a whole rebuild differs only in the false row of a person
    // the file does not touch: every other row is the whole rebuild's, and that one was left.
    fullToRink();
    weekChanges();
    std::string untouched = spoilUntouched(rink, central);
    weekToRink("week.tovo");
    EXPECT_EQ(rink.db.scalar("SELECT MIN(sti_PBtime) FROM tblseasontimes_index WHERE stiPersonID = " + untouched), "1");
    EXPECT_EQ(indexBesideWholeRebuild(rink), 2);

    skaterChanges();
    reindexed(central);
    untouched = spoilUntouched(central, rink);
    skatersToCentral();
    EXPECT_EQ(central.db.scalar("SELECT MIN(sti_PBtime) FROM tblseasontimes_index WHERE stiPersonID = " + untouched),
              "1");
    EXPECT_EQ(indexBesideWholeRebuild(central), 2);
}

TEST_F(FederationExchangeTest, AnImportStoppedAfterItsDataKeepsTheIndexOfWhatItTookOver)
{
    // The week's person section is taken over and kept when the first competition block begins
    // (its season times wait for the competitions); then the block's competition row cannot be
    // loaded: the import stops, the changed live persons stay, the times stay as they were, and the
    // index rows of the persons it took over (deleted ones, new home rinks) are those of a
    // whole rebuild.
    fullToRink();
    weekChanges();
    const std::string timesBefore = rink.db.scalar("SELECT COUNT(*) FROM tblseasontimes");
    exportFrom(central, path("week.tovo"), DATAEXPORT_DELTA, OWN.c_str());
    std::string text = exchangetest::content(path("week.tovo"));
    text = text.substr(0, text.find("\x1b" "ENDFILE")) + "\x1b" "COMPETITIONS_ARCHIVED\n\x1b" "COMPETITION\t123\tX\n\x1b" "TABLE\t" +
           std::to_string(TBL_COMPETITIONS) + "\ncmpID\tcmpRevision\n123\tnot a number\n\x1b" "ENDCOMPETITION\t123\n\x1b" "ENDFILE\n";
    exchangetest::writeContainer(path("cut.tovo"), text);
    int err = -1;
    std::string name = path("cut.tovo");
    EXPECT_TRUE(rink.admin().importSyncData(name.data(), err, nullptr));
    EXPECT_EQ(err, 16) << importLog();
    EXPECT_EQ(rink.db.scalar("SELECT COUNT(*) FROM `" + central.db.name() + "`.tblpersons c JOIN tblpersons r ON "
                             "r.prsID = c.prsID WHERE c.prsID % 100 = 3 AND c.prsDeleted = 0 AND (r.prsDeleted <> 0 OR "
                             "r.prsIceRinkID <> c.prsIceRinkID OR r.prsClubID <> c.prsClubID)"),
              "0");
    EXPECT_EQ(rink.db.scalar("SELECT COUNT(*) FROM tblseasontimes"), timesBefore);
    EXPECT_EQ(indexBesideWholeRebuild(rink), 0);
}

// The table a statement names first in the temporary database, by its alias when it has one.
std::string firstTemporaryTable(const std::string& sql, const std::string& tempDatabase)
{
    std::smatch m;
    std::regex named("`" + tempDatabase + "`\\.(\\w+)(\\s+[Aa][Ss]\\s+(\\w+))?");
    if (!std::regex_search(sql, m, named)) return "";
    return m[3].matched ? m[3].str() : m[1].str();
}

TEST_F(FederationExchangeTest, EveryTakeOverIsDrivenByTheImportedRows)
{
    // Every statement that joins a temporary table, the list of persons whose index rows an
    // import rebuilds, or the season times of a whole index build, is explained on a connection
    // of the test's own at the moment it is sent: the first table of the plan is the imported
    // one (the list, the season times), read through, and each further table is looked up by key.
    std::vector<std::string> faults;
    int explained = 0;
    auto watch = [&](Node& node) {
        const std::string temp = node.db.name() + "_tmp";
        // The list is the session's own: the test's connection gets one of its own, of persons.
        node.db.exec("CREATE TEMPORARY TABLE tovo_index_persons (person BIGINT UNSIGNED NOT NULL PRIMARY KEY)");
        node.db.exec("INSERT INTO tovo_index_persons SELECT prsID FROM tblpersons WHERE prsID % 8 = 0");
        node.control->clientSession->command()->watch([&, temp](const char* sql) {
            std::string text = sql;
            const bool imported = text.find("`" + temp + "`") != std::string::npos;
            const bool listed = text.find("tovo_index_persons AS touched") != std::string::npos;
            const bool whole = text.find("FROM ((tblseasontimes LEFT JOIN") != std::string::npos;
            if ((!imported && !listed && !whole) || text.find("JOIN") == std::string::npos) return;
            if (text.rfind("SELECT", 0) != 0 && text.rfind("UPDATE", 0) != 0 && text.rfind("REPLACE", 0) != 0 &&
                text.rfind("INSERT", 0) != 0 && text.rfind("DELETE", 0) != 0)
                return;
            ++explained;
            std::vector<std::string> plan = node.db.rows("EXPLAIN " + text);
            std::string first = imported ? firstTemporaryTable(text, temp) : listed ? "touched" : "tblseasontimes";
            for (size_t i = 0; i < plan.size(); ++i) {
                std::vector<std::string> f;
                std::string row = plan[i] + "|";
                for (size_t at = 0, bar; (bar = row.find('|', at)) != std::string::npos; at = bar + 1)
                    f.push_back(row.substr(at, bar - at));
                // id|select_type|table|type|...: the outer query's own tables only.
                if (f.size() < 4 || f[0] != "1") continue;
                bool driving = i == 0;
                bool ok = driving ? f[2] == first : (f[3] == "eq_ref" || f[3] == "ref" || f[3] == "const");
                if (!ok) faults.push_back(text + "\n    " + plan[i]);
            }
        });
    };
    watch(central);
    watch(rink);
    season();
    central.control->clientSession->command()->watch(nullptr);
    rink.control->clientSession->command()->watch(nullptr);
    EXPECT_GT(explained, 5);
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

} // namespace
