// Builds the season-time index over generated season times (300,000 unless told otherwise)
// with createIndex and, for comparison, writes the same rows on the same server with one
// INSERT ... SELECT over window functions; then checks that both tables hold the same rows.
// Prints both times, their ratio and the progress calls of the build. Run with
// `./tovo bench [times]`, or against a server of tools/testdb.sh with TOVO_TESTDB_INFO set.
#include "competition/TovoRitSessionControl.h"
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableManager.h"
#include "files/TovoAdminProcessControl.h"
#include "masterdata/TovoSeasonTimeIndexControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "BenchSupport.h"
#include "support/TestEnv.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using tovobench::openSession;
using tovobench::timed;

constexpr int SEASON = 2006;
constexpr int FIRST_DAY = SEASON * 372 + 186;

int progressCalls = 0;
int lastPercent = -1;
void progress(void*, int percent)
{
    ++progressCalls;
    lastPercent = percent;
}

// Persons (every hundredth deleted, home rinks spread), 40 rinks (30 national, 9 foreign, one
// of no country) and the season times: five distances, dates over the last and the current
// season, every 50th without a rink, every 97th deleted, every 10th hand-timed.
void generate(tovotest::TestDatabase& db, int count)
{
    const int persons = count / 15 + 1;
    db.exec("INSERT INTO tblicerinks (irkID, irkIcerinkCode, irkCountryID) SELECT seq, CONCAT('R', seq), "
            "CASE WHEN seq <= 30 THEN 37 WHEN seq < 40 THEN 99 ELSE 0 END FROM seq_1_to_40");
    db.exec("INSERT INTO tblpersons (prsID, prsDeleted, prsNatRefNr, prsIceRinkID) SELECT 1000000 + seq, "
            "seq % 100 = 0, CONCAT('AB', LPAD(seq, 5, '0')), seq % 41 FROM seq_1_to_" + std::to_string(persons));
    db.exec("INSERT INTO tblseasontimes (sstID, sstDeleted, sstPersonID, sstDate, sstIcerinkID, sstDistance, "
            "sstFinalTime, sstLaps, sstTimeType) SELECT 5000000000 + seq, seq % 97 = 0, "
            "1000000 + 1 + (seq * 7919) % " + std::to_string(persons) + ", " +
            std::to_string(FIRST_DAY - 372) + " + (seq * 31) % 744, "
            "IF(seq % 50 = 0, 0, 1 + (seq * 13) % 40), ELT(1 + seq % 5, 500, 1000, 1500, 3000, 5000), "
            "ELT(1 + seq % 5, 38000, 76000, 116000, 250000, 420000) + (seq * 104729) % 20000, "
            "IF(seq % 3 = 0, CONCAT('!', CHAR(34 + seq % 90)), ''), IF(seq % 10 = 0, 2, 0) "
            "FROM seq_1_to_" + std::to_string(count));
}

// The same rows as one statement: the seven groups by window functions over the times in the
// build's order (time, date, ID).
std::string anchorInsert()
{
    const char* groups[7][2] = {
        {"PB", "rn_all = 1"},          {"national1", "rn_nat = 1"}, {"national2", "rn_nat = 2"},
        {"national3", "rn_nat = 3"},   {"foreign", "rn_for = 1"},   {"owntrack", "rn_home = 1"},
        {"overall", "rn_season = 1"},
    };
    const char* suffix[6] = {"", "Time", "Etmode", "Date", "Track", "Laps"};
    const char* lowerSuffix[6] = {"", "time", "etmode", "date", "track", "laps"};
    const char* value[6] = {"sstID", "ft", "tt", "dt", "code", "laps"};
    const char* none[6] = {"''", "0", "0", "0", "''", "''"};
    std::string columns = "stiPersonID, stiDistance", values = "p, d";
    for (int g = 0; g < 7; ++g) {
        for (int k = 0; k < 6; ++k) {
            std::string column = std::string("sti_") + groups[g][0] + (g == 0 ? lowerSuffix[k] : suffix[k]);
            if (g == 4 && k == 5) column = "sti_foreignTLaps";
            columns += ", " + column;
            values += std::string(", COALESCE(MAX(CASE WHEN ") + groups[g][1] + " THEN " + value[k] +
                      " END), " + none[k] + ")";
        }
    }
    const std::string order = "ORDER BY ft, dt, sstID";
    return "INSERT INTO anchor_index (" + columns + ") "
           "WITH t AS (SELECT s.sstID, s.sstPersonID p, s.sstDistance d, s.sstDate dt, s.sstFinalTime ft, "
           "s.sstTimeType tt, s.sstLaps laps, LEFT(r.irkIcerinkCode, 2) code, "
           "s.sstDate BETWEEN " + std::to_string(FIRST_DAY) + " AND " + std::to_string(FIRST_DAY + 371) + " ins, "
           "COALESCE(r.irkCountryID = 37, 0) nat, COALESCE(s.sstIcerinkID = pr.prsIceRinkID AND s.sstIcerinkID <> 0, 0) home "
           "FROM tblseasontimes s LEFT JOIN tblicerinks r ON s.sstIcerinkID = r.irkID "
           "LEFT JOIN tblpersons pr ON s.sstPersonID = pr.prsID "
           "WHERE s.sstDeleted = 0 AND pr.prsDeleted = 0 AND s.sstPersonID <> 0 AND s.sstDistance <> 0 "
           "AND s.sstFinalTime <> 0), "
           "w AS (SELECT t.*, ROW_NUMBER() OVER (PARTITION BY p, d " + order + ") rn_all, "
           "IF(ins, ROW_NUMBER() OVER (PARTITION BY p, d, ins " + order + "), NULL) rn_season, "
           "IF(ins AND nat, ROW_NUMBER() OVER (PARTITION BY p, d, ins, nat " + order + "), NULL) rn_nat, "
           "IF(ins AND NOT nat, ROW_NUMBER() OVER (PARTITION BY p, d, ins, nat " + order + "), NULL) rn_for, "
           "IF(ins AND nat AND home, ROW_NUMBER() OVER (PARTITION BY p, d, ins, nat, home " + order + "), NULL) rn_home "
           "FROM t) "
           "SELECT " + values + " FROM w GROUP BY p, d";
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 300000;
    tovotest::TempRoot root;
    tovotest::TestDatabase db("stindexbench");
    db.createSchema();
    TovoSessionControl owner(TOVOSESSION_OWNER(0), TOVO_MIDDLELAYER_VERSION);
    auto session = openSession(root, db, &owner);
    int err = 0;
    TovoInstanceInfoStruct* info = owner.getDB();
    info->season = SEASON;
    std::strcpy(info->ownCountryID, "37");
    info->dbRole = DBROLE_CENTRAL;
    TovoSeasonTimesSessionControl* times = owner.seasonTimes;
    times->session = session.get();
    times->tableManager->setSession(session.get());
    owner.seasonTimeIndex->session = session.get();
    owner.admin->session = session.get();
    owner.heats->setSession(session.get(), nullptr);

    double generating = timed([&] { generate(db, count); });
    db.exec("CREATE TABLE anchor_index LIKE tblseasontimes_index");

    double build = timed([&] {
        if (times->createIndex(err, progress, nullptr, 0)) {
            std::fprintf(stderr, "createIndex failed (%d)\n", err);
            std::exit(1);
        }
    });
    int calls = progressCalls, percent = lastPercent;
    double anchor = timed([&] { db.exec(anchorInsert()); });
    double rebuild = timed([&] { static_cast<void>(times->createIndex(err, nullptr, nullptr, 0)); });

    std::string rows = db.scalar("SELECT COUNT(*) FROM tblseasontimes_index");
    std::string differ = db.scalar("SELECT COUNT(*) FROM (SELECT * FROM tblseasontimes_index EXCEPT "
                                   "SELECT * FROM anchor_index) x");
    std::string differBack = db.scalar("SELECT COUNT(*) FROM (SELECT * FROM anchor_index EXCEPT "
                                       "SELECT * FROM tblseasontimes_index) x");

    std::printf("server %s, innodb_flush_log_at_trx_commit=%s\n", db.scalar("SELECT VERSION()").c_str(),
                db.scalar("SELECT @@innodb_flush_log_at_trx_commit").c_str());
    std::printf("%d season times generated in %.2f s; %s index rows\n", count, generating, rows.c_str());
    std::printf("createIndex, empty index             %6.2f s\n", build);
    std::printf("one INSERT ... SELECT of the same rows %6.2f s\n", anchor);
    std::printf("createIndex over the full index      %6.2f s\n", rebuild);
    std::printf("createIndex / INSERT ... SELECT: %.2f\n", build / anchor);
    std::printf("progress: %d calls, last %d%%; rows differing from the anchor: %s and %s\n", calls, percent,
                differ.c_str(), differBack.c_str());
    kernelSessionClosed(session.get());
    return differ == "0" && differBack == "0" ? 0 : 2;
}
