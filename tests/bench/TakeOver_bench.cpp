// The take-over of a whole table from the temporary import database (duplicateFromTemp) beside
// its anchor, the set-based copy of the same rows on the same server in the same run: DELETE of
// the live table and INSERT ... SELECT from the temporary one, in one transaction. Prints both
// medians and the ratio, for the areas and the ice rinks. Run with `./tovo bench [rows]`
// (100,000 by default) or against any server named by TOVO_TESTDB_INFO; with "per-row" as
// second argument it also times, once, the take-over row by row (a select by key and an insert
// for every row, through a twin of the control) that the list-based one replaced.
#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoSchema.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "support/TestEnv.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int ROUNDS = 5;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timed(const std::function<void()>& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void check(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "%s failed\n", what);
    std::exit(1);
}

struct Table {
    const char* name;
    const char* fill;   // SELECT over seq_1_to_N giving every column of the table
    const char* live;   // the anchor's WHERE (the rows a take-over keeps)
    std::function<bool(TovoClientSession* temp, int& err)> takeOver;
};

} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const bool perRow = argc > 2 && std::string(argv[2]) == "per-row";
    tovotest::TempRoot root;
    tovotest::TestDatabase db("takeover");
    db.createSchema();
    tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
    TovoConnectionSettings settings;
    TovoCoreIni::read(settings);
    int err = 0;
    auto live = std::make_unique<TovoClientSession>(nullptr, &settings, err, false);
    check(err == 0, "live session");
    auto temp = std::make_unique<TovoClientSession>(nullptr, &settings, err, true);
    check(err == 0, "temporary session");
    check(!createTovoSchema(temp.get(), err, true), "temporary schema");
    check(!setKernelIdentity(live.get(), 2026, DBROLE_ICERINK, 3, 0), "identity");

    TovoAreaSessionControl areas;
    areas.session = live.get();
    areas.tableManager->setSession(live.get());
    TovoIcerinkSessionControl rinks(nullptr);
    rinks.session = live.get();
    rinks.tableManager->setSession(live.get());

    // Every tenth imported row is deleted: the take-over leaves it out, the anchor too.
    const Table tables[] = {
        {"tblareas",
         "SELECT seq, seq % 10 = 0, CHAR(65 + seq % 26, 65 + seq % 21), CHAR(65 + seq % 5), 37, seq, "
         "CONCAT('Area number ', seq)",
         "areDeleted = 0",
         [&](TovoClientSession* t, int& e) { return areas.duplicateFromTemp(t, e); }},
        {"tblicerinks",
         "SELECT seq, seq % 10 = 0, CHAR(65 + seq % 26, 65 + seq % 21, 65 + seq % 17), seq, "
         "CONCAT('Ice rink number ', seq), 37, 1, CONCAT('City ', seq % 1000), seq % 300, seq % 2, ''",
         "irkDeleted = 0",
         [&](TovoClientSession* t, int& e) { return rinks.duplicateFromTemp(t, e); }},
    };

    const std::string tmp = db.name() + "_tmp.";
    std::printf("server %s, innodb_flush_log_at_trx_commit=%s, max_allowed_packet=%zu, %d rows, "
                "median of %d\n",
                db.scalar("SELECT VERSION()").c_str(),
                db.scalar("SELECT @@innodb_flush_log_at_trx_commit").c_str(),
                sqlMaxStatementSize(live.get()), rows, ROUNDS);
    for (const Table& t : tables) {
        db.exec("INSERT INTO " + tmp + t.name + " " + t.fill + " FROM seq_1_to_" + std::to_string(rows));
        std::string kept = db.scalar("SELECT COUNT(*) FROM " + tmp + t.name + " WHERE " + t.live);
        std::vector<double> anchor, project;
        for (int round = 0; round < ROUNDS; ++round) {
            anchor.push_back(timed([&] {
                db.exec("START TRANSACTION");
                db.exec(std::string("DELETE FROM ") + t.name);
                db.exec(std::string("INSERT INTO ") + t.name + " SELECT * FROM " + tmp + t.name + " WHERE " +
                        t.live);
                db.exec("COMMIT");
            }));
            check(db.scalar(std::string("SELECT COUNT(*) FROM ") + t.name) == kept, "anchor copy");
            project.push_back(timed([&] { check(!t.takeOver(temp.get(), err), "take-over"); }));
            check(db.scalar(std::string("SELECT COUNT(*) FROM ") + t.name) == kept, "take-over copy");
        }
        double a = median(anchor), p = median(project);
        std::printf("%-12s DELETE + INSERT ... SELECT %7.3f s   duplicateFromTemp %7.3f s   ratio %5.2f\n",
                    t.name, a, p, p / a);
        if (perRow && t.name == std::string("tblareas")) {
            TovoAreaSessionControl twin;
            twin.session = temp.get();
            twin.tableManager->setSession(temp.get());
            double r = timed([&] {
                check(!recordDuplicateFromTemp<AreaDataRec>(areas, twin, live.get(), deleteAllAreas,
                                                             "per-row take-over failed", err),
                      "per-row take-over");
            });
            std::printf("%-12s row by row, once              %7.3f s   ratio %5.2f\n", t.name, r, r / a);
        }
    }
    kernelSessionClosed(live.get());
    kernelSessionClosed(temp.get());
    return 0;
}
