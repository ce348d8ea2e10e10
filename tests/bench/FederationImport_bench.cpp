// The imports of the season's exchange on a generated federation (tests/support/TestFederation.h),
// each beside its anchor on the same server in the same run, at two sizes (S/4 and S persons,
// ten season times a person, a rink per thousand persons and a club per two hundred):
//  - a new rink's first FULL import of the central database's file (importSyncData), beside
//    the same work done set-based: the file's sections loaded with LOAD DATA, each table taken
//    over with one INSERT ... SELECT (the season times driving the join to the persons) and the
//    index written by one INSERT ... SELECT over window functions; and its season-time take-over
//    alone (mergeWithTemp) beside that one statement;
//  - a weekly DELTA of the central office at the rink (one person in a hundred changed, a new
//    season time of every tenth person), beside the same merges set-based, the index rows of the
//    persons the file touches written by the same window statement;
//  - a DELTA of 48 skaters of the rink (four new times each) at the central office, beside the
//    same merges set-based.
// Each prints the project's time, the anchor's, their ratio, the statements the project sent
// (the server's count of questions) and the growth from S/4 to S; each anchor's tables are
// checked to hold the same rows as the project's. Run with `./tovo bench FederationImport_bench
// [persons...]` (25,000 and its quarter by default).
#include "MiddleLayer/files/ExchangeTestSupport.h"
#include "BenchSupport.h"
#include "support/TestFederation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using exchangetest::Node;
using tovobench::Figure;
using tovotest::FederationSize;
using tovotest::TestFederation;

constexpr int SEASON = exchangetest::SEASON;
constexpr int RINK_NODE = 5;
// Not the first rink: when the rinks are a multiple of 50 (100 at federation size) every
// person of that one is among the deleted, and the bench's skaters must be live.
const long long OWN_RINK = TestFederation::rinkId(2);
const std::string OWN = std::to_string(OWN_RINK);
// The tables an import writes that the anchors write too, compared after each path.
const char* const COMPARED[] = {"tblcountries", "tblareas", "tblclubs", "tblicerinks", "tbllbcategories",
                                "tblpersons", "tblseasontimes", "tblseasontimes_index"};
// The master data a central file brings to a rink, taken over whole.
const char* const MASTER_DATA[] = {"tblcountries", "tblareas", "tblclubs", "tblicerinks", "tbllbcategories",
                                   "tblteams", "tblvaliddistances", "tbllbselections", "tblnodes"};

void fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

// A connection of the anchor's own that may load client files.
class Loader {
public:
    explicit Loader(tovotest::TestDatabase& db) : tmp("`" + db.name() + "_tmp`")
    {
        c_ = mysql_init(nullptr);
        unsigned int allow = 1;
        mysql_options(c_, MYSQL_OPT_LOCAL_INFILE, &allow);
        mysql_options(c_, MYSQL_SET_CHARSET_NAME, "latin1");
        if (!mysql_real_connect(c_, "localhost", "root", nullptr, db.name().c_str(), 0,
                                tovotest::testServer().socket.c_str(), 0))
            fail(std::string("no loader connection: ") + mysql_error(c_));
        run("CREATE DATABASE IF NOT EXISTS " + tmp + " CHARACTER SET latin1");
        for (int id : {TBL_COUNTRIES, TBL_AREAS, TBL_CLUBS, TBL_ICERINKS, TBL_CATEGORIES, TBL_TEAMS, TBL_VALIDDISTANCES,
                       TBL_SELECTIONS, TBL_NODES, TBL_PERSONS, TBL_SEASONTIMES, TBL_ALLRECORDTIMES, TBL_COMPETITIONS_LOG,
                       TBL_USERS, TBL_USERCLASSES}) {
            run("DROP TABLE IF EXISTS " + tmp + "." + tableName(id));
            run("CREATE TABLE " + tmp + "." + tableName(id) + " LIKE " + tableName(id));
        }
        run("CREATE TABLE anchor_persons (person BIGINT UNSIGNED NOT NULL PRIMARY KEY)");
    }
    ~Loader() { mysql_close(c_); }

    void run(const std::string& sql)
    {
        double took = tovobench::timed([&] {
            if (mysql_query(c_, sql.c_str()) != 0) fail(sql.substr(0, 300) + ": " + mysql_error(c_));
        });
        if (std::getenv("TOVO_BENCH_TRACE")) slowest_.emplace_back(took, sql);
    }

    std::string scalar(const std::string& sql)
    {
        run(sql);
        MYSQL_RES* result = mysql_store_result(c_);
        MYSQL_ROW row = result ? mysql_fetch_row(result) : nullptr;
        std::string value = row && row[0] ? row[0] : "";
        if (result) mysql_free_result(result);
        return value;
    }

    // With TOVO_BENCH_TRACE set: the slowest statements since the last report.
    void report()
    {
        std::sort(slowest_.begin(), slowest_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t i = 0; i < slowest_.size() && i < 8; ++i)
            std::printf("    anchor %.3f s  %s\n", slowest_[i].first, slowest_[i].second.substr(0, 160).c_str());
        slowest_.clear();
    }

    // The table sections of a data file loaded into the temporary tables (each emptied first)
    // as the import's scratch file holds them; the ids of the tables loaded.
    std::vector<int> load(const std::string& file, const std::string& dir)
    {
        std::vector<int> ids;
        std::vector<std::string> lines = exchangetest::lines(exchangetest::content(file));
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].compare(0, 7, "\x1bTABLE\t") != 0) continue;
            int id = std::atoi(lines[i].c_str() + 7);
            std::string columns = lines.at(++i);
            columns.pop_back();
            for (char& ch : columns)
                if (ch == '\t') ch = ',';
            std::string path = dir + "/section" + std::to_string(id) + ".txt";
            FILE* out = std::fopen(path.c_str(), "wb");
            for (; i + 1 < lines.size() && lines[i + 1][0] != '\x1b'; ++i)
                std::fwrite(lines[i + 1].data(), 1, lines[i + 1].size(), out);
            std::fclose(out);
            // Emptied, or made anew when it holds many rows, as the import readies its tables.
            const std::string table = tmp + "." + tableName(id);
            if (scalar("SELECT COUNT(*) FROM (SELECT 1 FROM " + table + " LIMIT 1001) x") == "1001") {
                run("DROP TABLE " + table);
                run("CREATE TABLE " + table + " LIKE " + tableName(id));
            } else {
                run("DELETE FROM " + table);
            }
            run("LOAD DATA LOCAL INFILE '" + path + "' REPLACE INTO TABLE " + tmp + "." + tableName(id) + " (" +
                columns + ")");
            ids.push_back(id);
        }
        return ids;
    }

    // The index rows of the persons of anchor_persons written anew (emptied afterwards).
    void indexOfListedPersons()
    {
        run("DELETE tblseasontimes_index FROM anchor_persons l STRAIGHT_JOIN tblseasontimes_index ON "
            "stiPersonID = l.person");
        run(tovobench::indexAnchorInsert("tblseasontimes_index", SEASON, "anchor_persons"));
        run("DELETE FROM anchor_persons");
    }

    const std::string tmp;

private:
    MYSQL* c_;
    std::vector<std::pair<double, std::string>> slowest_;
};

// Statements of the project: the server's count around work, less the count's own query. With
// TOVO_BENCH_TRACE set, the slowest statements of the node's live session are printed (each
// timed up to the next one's start).
Figure measured(Node& node, int persons, const std::function<void()>& work)
{
    using clock = std::chrono::steady_clock;
    std::vector<std::pair<clock::time_point, std::string>> sent;
    const bool trace = std::getenv("TOVO_BENCH_TRACE") != nullptr;
    MySQLCommand* command = node.control->clientSession->command();
    if (trace) command->watch([&](const char* sql) { sent.emplace_back(clock::now(), sql); });
    Figure f{persons, 0, 0};
    long long before = tovobench::questions(node.db);
    f.project = tovobench::timed(work);
    f.statements = tovobench::questions(node.db) - before - 1;
    command->watch(nullptr);
    if (trace) {
        std::vector<std::pair<double, std::string>> took;
        for (size_t i = 0; i < sent.size(); ++i) {
            clock::time_point end = i + 1 < sent.size() ? sent[i + 1].first : clock::now();
            took.emplace_back(std::chrono::duration<double>(end - sent[i].first).count(), sent[i].second);
        }
        std::sort(took.begin(), took.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t i = 0; i < took.size() && i < 12; ++i)
            std::printf("    %.3f s  %s\n", took[i].first, took[i].second.substr(0, 160).c_str());
    }
    return f;
}

void sameRows(tovotest::TestDatabase& db, const std::string& project, const std::string& anchor, const char* path)
{
    long long n = 0;
    for (const char* t : COMPARED)
        n += tovobench::differingRows(db, "`" + project + "`." + t, "`" + anchor + "`." + t);
    if (n != 0) fail(std::string(path) + ": the anchor's tables differ from the project's in " + std::to_string(n) + " rows");
}

void imported(Node& node, const std::string& file, tovotest::TempRoot& root)
{
    int err = 0;
    std::string name = file;
    if (node.admin().importSyncData(name.data(), err, nullptr))
        fail("import failed (" + std::to_string(err) + "): " +
             tovotest::readFile(root.path() + "/logs/import_logging.txt").substr(0, 3000));
}

void exported(Node& node, const std::string& file, DATAEXPORT_CONTENT content, const char* target)
{
    int err = 0;
    std::string name = file, to = target ? target : "";
    if (node.admin().exportGlobalData(name.data(), err, content, false, target ? to.data() : nullptr))
        fail("export failed (" + std::to_string(err) + ")");
}

// Every table of one database copied over those of another (the anchor's starting point).
void cloned(tovotest::TestDatabase& db, const std::string& from, const std::string& to)
{
    for (const char* t : {"tblcountries", "tblareas", "tblclubs", "tblicerinks", "tbllbcategories", "tblnodes",
                          "tblregisterednodes", "tblpersons", "tblseasontimes", "tblseasontimes_index"}) {
        db.exec("DELETE FROM `" + to + "`." + t);
        db.exec("INSERT INTO `" + to + "`." + t + " SELECT * FROM `" + from + "`." + t);
    }
}

struct Run {
    Figure full, takeOver, week, skaters;
};

// Rounds of the weekly paths; each path's fastest project and fastest anchor count.
constexpr int ROUNDS = 3;

Figure fastest(const Figure& best, const Figure& f, int round)
{
    if (round == 0) return f;
    Figure out = best;
    out.project = std::min(best.project, f.project);
    out.anchor = std::min(best.anchor, f.anchor);
    out.statements = f.statements;
    return out;
}

Run season(tovotest::TempRoot& root, int persons)
{
    const FederationSize size = FederationSize::ofPersons(persons);
    const std::string tag = "fed" + std::to_string(persons);
    Run out;
    tovotest::TempDir dir;
    Node central(tag + "c", root.path(), DBROLE_CENTRAL, 1, 0);
    double made = tovobench::timed([&] { TestFederation(central.db, size, SEASON).fill(); });
    std::printf("%d persons, %d season times, %d rinks, %d clubs generated in %.1f s\n", size.persons,
                size.seasonTimes, size.rinks, size.clubs, made);
    central.db.exec("INSERT INTO tblnodes (nodIcerinkID, nodSeason, nodNr, nodMaxGeneration, nodZZmin, nodZZmax) "
                    "VALUES (" + OWN + ", " + std::to_string(SEASON) + ", " + std::to_string(RINK_NODE) +
                    ", 0, 90000, 91999)");
    central.db.exec("INSERT INTO tblregisterednodes (rgnSeason, rgnNodeNr, rgnIcerinkID) VALUES (" +
                    std::to_string(SEASON) + ", " + std::to_string(RINK_NODE) + ", " + OWN + ")");
    int err = 0;
    {
        int indexErr = 0;
        // The bench times the call.
        static_cast<void>(central.control->seasonTimes->createIndex(indexErr, nullptr, nullptr, 0));
    }

    // ---- a new rink's first FULL import ----
    const std::string full = root.path() + "/" + tag + "full.tovo";
    exported(central, full, DATAEXPORT_FULL, nullptr);
    Node rink(tag + "r", root.path(), DBROLE_ICERINK, RINK_NODE, OWN_RINK);
    out.full = measured(rink, persons, [&] { imported(rink, full, root); });
    Node anchor(tag + "a", root.path(), DBROLE_ICERINK, RINK_NODE, OWN_RINK);
    Loader load(anchor.db);
    out.full.anchor = tovobench::timed([&] {
        load.load(full, dir.path());
        load.run("START TRANSACTION");
        auto replace = [&](const std::string& t) {
            load.run("DELETE FROM " + t);
            load.run("INSERT INTO " + t + " SELECT * FROM " + load.tmp + "." + t);
        };
        for (const char* t : MASTER_DATA) replace(t);
        replace("tblpersons");
        load.run("DELETE FROM tblseasontimes");
        load.run("INSERT INTO tblseasontimes SELECT STRAIGHT_JOIN s.* FROM " + load.tmp +
                 ".tblseasontimes s LEFT JOIN tblpersons p ON s.sstPersonID = p.prsID");
        load.run("DELETE FROM tblseasontimes_index");
        load.run(tovobench::indexAnchorInsert("tblseasontimes_index", SEASON));
        load.run("COMMIT");
    });
    load.report();
    sameRows(central.db, rink.db.name(), anchor.db.name(), "FULL import");

    // Its season-time take-over alone, on the rows the import left in the temporary database:
    // the library's merge beside the one statement, each into an emptied table.
    TovoInstanceInfoStruct centralInfo{};
    centralInfo.dbRole = DBROLE_CENTRAL;
    char zero[] = "0";
    rink.db.exec("DELETE FROM tblseasontimes");
    out.takeOver = measured(rink, persons, [&] {
        if (rink.control->seasonTimes->mergeWithTemp(err, SSTEXPORT_DELTA, &centralInfo, zero, nullptr))
            fail("take-over failed");
    });
    out.takeOver.anchor = tovobench::timed([&] {
        load.run("START TRANSACTION");
        load.run("DELETE FROM tblseasontimes");
        load.run("INSERT INTO tblseasontimes SELECT STRAIGHT_JOIN s.* FROM " + load.tmp +
                 ".tblseasontimes s LEFT JOIN tblpersons p ON s.sstPersonID = p.prsID");
        load.run("COMMIT");
    });
    load.report();
    if (tovobench::differingRows(central.db, "`" + rink.db.name() + "`.tblseasontimes",
                                 "`" + anchor.db.name() + "`.tblseasontimes") != 0)
        fail("the season-time take-over differs from its anchor");

    // The rink's first DELTA (nothing changed yet) at the central office: from then on the
    // central office has imported from the rink before, as every week.
    const std::string first = root.path() + "/" + tag + "first.tovo";
    exported(rink, first, DATAEXPORT_DELTA, nullptr);
    imported(central, first, root);

    // ---- a weekly DELTA of the central office at the rink, three weeks (the fastest counts) ----
    const std::string highest = "UPDATE tblnodes SET nodMaxGeneration = GREATEST((SELECT MAX(prsSyncGeneration) "
                                "FROM tblpersons), (SELECT MAX(sstSyncGeneration) FROM tblseasontimes))";
    TestFederation atCentral(central.db, size, SEASON);
    for (int round = 0; round < ROUNDS; ++round) {
        central.db.exec(highest);
        atCentral.changePersons("prsID % 100 = " + std::to_string(3 + round), 1000);
        atCentral.addLocalSeasonTimes("prsID % 10 = " + std::to_string(4 + round), 1,
                                      TestFederation::seasonTimeId(size.seasonTimes + 1 + round * size.persons));
        const std::string week = root.path() + "/" + tag + "week" + std::to_string(round) + ".tovo";
        exported(central, week, DATAEXPORT_DELTA, OWN.c_str());
        const std::string generation = central.db.scalar("SELECT MAX(prsSyncGeneration) FROM tblpersons");
        if (round == 0) std::printf("the weekly DELTA: %ld bytes\n", long(tovotest::readFile(week).size()));
        Figure f = measured(rink, persons, [&] { imported(rink, week, root); });
        f.anchor = tovobench::timed([&] {
            load.load(week, dir.path());
            const std::string fromGeneration = " WHERE sstSyncGeneration >= " + generation;
            load.run("START TRANSACTION");
            // The persons whose index rows the file touches, then the merges, then their rows.
            load.run("INSERT IGNORE INTO anchor_persons SELECT prsID FROM " + load.tmp + ".tblpersons");
            load.run("INSERT IGNORE INTO anchor_persons SELECT prsID FROM tblpersons WHERE prsSyncGeneration >= " +
                     generation);
            load.run("INSERT IGNORE INTO anchor_persons SELECT DISTINCT sstPersonID FROM " + load.tmp +
                     ".tblseasontimes");
            load.run("INSERT IGNORE INTO anchor_persons SELECT STRAIGHT_JOIN DISTINCT t.sstPersonID FROM " + load.tmp +
                     ".tblseasontimes s JOIN tblseasontimes t ON t.sstID = s.sstID");
            load.run("INSERT IGNORE INTO anchor_persons SELECT DISTINCT sstPersonID FROM tblseasontimes" +
                     fromGeneration);
            for (const char* t : MASTER_DATA) {
                load.run(std::string("DELETE FROM ") + t);
                load.run(std::string("INSERT INTO ") + t + " SELECT * FROM " + load.tmp + "." + t);
            }
            load.run("DELETE FROM tblpersons WHERE prsNatRefNr < 'ZZ' AND prsSyncGeneration >= " + generation);
            load.run("REPLACE INTO tblpersons SELECT * FROM " + load.tmp + ".tblpersons WHERE prsNatRefNr < 'ZZ'");
            load.run("DELETE FROM tblseasontimes" + fromGeneration);
            load.run("REPLACE INTO tblseasontimes SELECT * FROM " + load.tmp + ".tblseasontimes");
            load.indexOfListedPersons();
            load.run("COMMIT");
        });
        load.report();
        sameRows(central.db, rink.db.name(), anchor.db.name(), "weekly DELTA at the rink");
        out.week = fastest(out.week, f, round);
    }

    // ---- 48 skaters of the rink at the central office, three competitions ----
    {
        int indexErr = 0;   // the central office's changes above kept its index, as the library keeps it
        // The bench times the call.
        static_cast<void>(central.control->seasonTimes->createIndex(indexErr, nullptr, nullptr, 0));
    }
    Node centralAnchor(tag + "ca", root.path(), DBROLE_CENTRAL, 1, 0);
    cloned(central.db, central.db.name(), centralAnchor.db.name());
    Loader loadCentral(centralAnchor.db);
    TestFederation atRink(rink.db, size, SEASON);
    // (None of them among those a change moves to another rink.)
    const std::string skaters = "prsIceRinkID = " + OWN + " AND prsDeleted = 0 AND (prsID DIV 100) % 5 <> 0";
    for (int round = 0; round < ROUNDS; ++round) {
        auto nth = [&](int n) {
            return rink.db.scalar("SELECT prsID FROM tblpersons WHERE " + skaters + " ORDER BY prsID LIMIT " +
                                  std::to_string(n) + ", 1");
        };
        const std::string chosen = skaters + " AND prsID BETWEEN " + nth(48 * round) + " AND " + nth(48 * round + 47);
        const std::string skaterCount = rink.db.scalar("SELECT COUNT(*) FROM tblpersons WHERE " + chosen);
        atRink.changePersons(chosen, 10);
        atRink.addLocalSeasonTimes(chosen, 4, TestFederation::rinkMadeId(SEASON, RINK_NODE, 1 + 200 * round));
        int indexErr = 0;
        // The bench times the call.
        static_cast<void>(rink.control->seasonTimes->createIndex(indexErr, nullptr, nullptr, 0));
        const std::string fromRink = root.path() + "/" + tag + "fromrink" + std::to_string(round) + ".tovo";
        exported(rink, fromRink, DATAEXPORT_DELTA, nullptr);
        if (round == 0)
            std::printf("the rink's DELTA of %s skaters: %ld bytes\n", skaterCount.c_str(),
                        long(tovotest::readFile(fromRink).size()));
        Figure f = measured(central, persons, [&] { imported(central, fromRink, root); });
        f.anchor = tovobench::timed([&] {
            Loader& l = loadCentral;
            l.load(fromRink, dir.path());
            const std::string mine = "p.prsIceRinkID = " + OWN;
            l.run("START TRANSACTION");
            l.run("INSERT IGNORE INTO anchor_persons SELECT prsID FROM " + l.tmp + ".tblpersons");
            l.run("INSERT IGNORE INTO anchor_persons SELECT DISTINCT sstPersonID FROM " + l.tmp + ".tblseasontimes");
            l.run("INSERT IGNORE INTO anchor_persons SELECT STRAIGHT_JOIN DISTINCT t.sstPersonID FROM " + l.tmp +
                  ".tblseasontimes s JOIN tblseasontimes t ON t.sstID = s.sstID");
            // The rink's newer changes of its own persons: the carried person columns, the times.
            l.run("UPDATE " + l.tmp + ".tblpersons m STRAIGHT_JOIN tblpersons p ON p.prsID = m.prsID SET "
                  "p.prsSyncAge = m.prsSyncAge, p.prsSyncGeneration = m.prsSyncGeneration, p.prsLBSelectionCode = "
                  "m.prsLBSelectionCode, p.prsLBClass = m.prsLBClass, p.prsTelephone1 = m.prsTelephone1, "
                  "p.prsMobilePhone = m.prsMobilePhone, p.prsAreaID = m.prsAreaID, p.prsGender = m.prsGender, "
                  "p.prsSuspendedUntil = m.prsSuspendedUntil WHERE m.prsSyncAge > p.prsSyncAge AND "
                  "m.prsSyncGeneration = 0 AND m.prsNatRefNr < 'ZZ' AND m.prsIceRinkID = " + OWN + " AND " + mine);
            l.run("REPLACE INTO tblseasontimes SELECT STRAIGHT_JOIN s.* FROM " + l.tmp + ".tblseasontimes s LEFT JOIN "
                  "tblseasontimes t ON t.sstID = s.sstID LEFT JOIN tblpersons p ON p.prsID = s.sstPersonID WHERE "
                  "s.sstSyncGeneration = 0 AND " + mine + " AND (t.sstID IS NULL OR t.sstSyncAge < s.sstSyncAge)");
            l.indexOfListedPersons();
            l.run("COMMIT");
        });
        loadCentral.report();
        sameRows(central.db, central.db.name(), centralAnchor.db.name(), "the rink's DELTA at the central office");
        out.skaters = fastest(out.skaters, f, round);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> persons = tovobench::sizes(argc, argv, {6250, 25000});
    tovotest::TempRoot root;
    {
        tovotest::TestDatabase probe("fedprobe");
        tovobench::printServer(probe);
    }
    std::vector<Figure> full, takeOver, week, skaters;
    for (int n : persons) {
        Run r = season(root, n);
        full.push_back(r.full);
        takeOver.push_back(r.takeOver);
        week.push_back(r.week);
        skaters.push_back(r.skaters);
    }
    tovobench::printFigures("a new rink's first FULL import", "persons", full);
    tovobench::printFigures("its season-time take-over (mergeWithTemp)", "persons", takeOver);
    tovobench::printFigures("a weekly DELTA at the rink", "persons", week);
    tovobench::printFigures("a DELTA of 48 skaters at the central office", "persons", skaters);
    return 0;
}
