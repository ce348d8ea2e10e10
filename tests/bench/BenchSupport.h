#pragma once
// What the benchmark programs share: a clock, the figures beside their anchors, and a client
// session of the library on the bench database (generated data: support/TestFederation.h).
#include "db/TovoSessionControl.h"
#include "support/TestFederation.h"
#include "support/TestInstallation.h"
#include "support/TestSession.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovobench {

// Wall-clock seconds of work.
inline double timed(const std::function<void()>& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The fastest of runs of work, so that a hiccup of the shared machine does not count.
inline double fastest(int runs, const std::function<void()>& work)
{
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        double t = timed(work);
        if (i == 0 || t < best) best = t;
    }
    return best;
}

// One path's figures at one size: the project's time beside its anchor's, both from this run.
struct Figure {
    int size;
    double project;
    double anchor;
    long long statements = -1;   // the project's statements, -1 when not counted
};

// The sizes of a bench: those of the command line, else the defaults.
inline std::vector<int> sizes(int argc, char** argv, std::vector<int> defaults)
{
    std::vector<int> out;
    for (int i = 1; i < argc; ++i) out.push_back(std::atoi(argv[i]));
    return out.empty() ? defaults : out;
}

// Each size's project and anchor times with their ratio, then the growth of both from the
// first size to each larger one (the time at that size over the time at the first).
inline void printFigures(const char* path, const char* unit, const std::vector<Figure>& figures)
{
    for (const Figure& f : figures) {
        std::printf("%s, %d %s: %.4f s beside the anchor's %.4f s, ratio %.2f", path, f.size, unit, f.project,
                    f.anchor, f.project / f.anchor);
        if (f.statements >= 0) std::printf(", %lld statements", f.statements);
        std::printf("\n");
    }
    for (size_t i = 1; i < figures.size(); ++i) {
        std::printf("%s, growth %d -> %d %s (x%.1f): %.2f, the anchor's %.2f", path, figures[0].size,
                    figures[i].size, unit, double(figures[i].size) / figures[0].size,
                    figures[i].project / figures[0].project, figures[i].anchor / figures[0].anchor);
        if (figures[0].statements > 0 && figures[i].statements >= 0)
            std::printf(", statements x%.2f", double(figures[i].statements) / double(figures[0].statements));
        std::printf("\n");
    }
}

// A session of the library on the database, through TovoCore.ini in the temporary root (of
// the session control owner, when given); exits the program when it cannot be opened.
inline std::unique_ptr<TovoClientSession> openSession(const tovotest::TempRoot& root,
                                                      const tovotest::TestDatabase& db,
                                                      TovoSessionControl* owner = nullptr)
{
    int err = 0;
    auto session = tovotest::openTestSession(root, db, err, false, owner);
    if (err) {
        std::fprintf(stderr, "no session (%d)\n", err);
        std::exit(1);
    }
    return session;
}

// Statements the server has been asked since it started (every client's), so that a bench can
// count what a step sends.
inline long long questions(tovotest::TestDatabase& db)
{
    return std::atoll(
        db.scalar("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'QUESTIONS'")
            .c_str());
}

// The season-time index of the times in tblseasontimes as one INSERT ... SELECT into table:
// the seven groups by window functions over the times in the build's order (time, date, ID),
// for the installation's season and own country 37; only the persons listed (a table of one
// column "person") when persons is given.
inline std::string indexAnchorInsert(const std::string& table, int season, const std::string& persons = "")
{
    const char* groups[7][2] = {
        {"PB", "rn_all = 1"},        {"national1", "rn_nat = 1"}, {"national2", "rn_nat = 2"},
        {"national3", "rn_nat = 3"}, {"foreign", "rn_for = 1"},   {"owntrack", "rn_home = 1"},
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
            values += std::string(", COALESCE(MAX(CASE WHEN ") + groups[g][1] + " THEN " + value[k] + " END), " +
                      none[k] + ")";
        }
    }
    const int firstDay = season * 372 + 186;
    const std::string order = "ORDER BY ft, dt, sstID";
    const std::string from = persons.empty() ? "tblseasontimes s"
                                             : persons + " l STRAIGHT_JOIN tblseasontimes s ON s.sstPersonID = l.person";
    return "INSERT INTO " + table + " (" + columns + ") "
           "WITH t AS (SELECT STRAIGHT_JOIN s.sstID, s.sstPersonID p, s.sstDistance d, s.sstDate dt, "
           "s.sstFinalTime ft, s.sstTimeType tt, s.sstLaps laps, LEFT(r.irkIcerinkCode, 2) code, "
           "s.sstDate BETWEEN " + std::to_string(firstDay) + " AND " + std::to_string(firstDay + 371) + " ins, "
           "COALESCE(r.irkCountryID = 37, 0) nat, "
           "COALESCE(s.sstIcerinkID = pr.prsIceRinkID AND s.sstIcerinkID <> 0, 0) home "
           "FROM " + from + " LEFT JOIN tblicerinks r ON s.sstIcerinkID = r.irkID "
           "LEFT JOIN tblpersons pr ON s.sstPersonID = pr.prsID "
           "WHERE s.sstDeleted = 0 AND pr.prsDeleted = 0 AND s.sstPersonID <> 0 AND s.sstDistance <> 0 "
           "AND s.sstFinalTime <> 0), "
           "w AS (SELECT t.*, ROW_NUMBER() OVER (PARTITION BY p, d " + order + ") rn_all, "
           "IF(ins, ROW_NUMBER() OVER (PARTITION BY p, d, ins " + order + "), NULL) rn_season, "
           "IF(ins AND nat, ROW_NUMBER() OVER (PARTITION BY p, d, ins, nat " + order + "), NULL) rn_nat, "
           "IF(ins AND NOT nat, ROW_NUMBER() OVER (PARTITION BY p, d, ins, nat " + order + "), NULL) rn_for, "
           "IF(ins AND nat AND home, ROW_NUMBER() OVER (PARTITION BY p, d, ins, nat, home " + order +
           "), NULL) rn_home FROM t) "
           "SELECT " + values + " FROM w GROUP BY p, d";
}

// The rows that one table holds and the other does not, both ways (0: the same rows).
inline long long differingRows(tovotest::TestDatabase& db, const std::string& a, const std::string& b,
                               const std::string& columns = "*")
{
    const std::string x = "SELECT " + columns + " FROM " + a, y = "SELECT " + columns + " FROM " + b;
    return std::atoll(db.scalar("SELECT COUNT(*) FROM (" + x + " EXCEPT " + y + ") d").c_str()) +
           std::atoll(db.scalar("SELECT COUNT(*) FROM (" + y + " EXCEPT " + x + ") d").c_str());
}

// A central installation on the database (TovoCore.ini in the temporary root, the identity
// and the administrators' class) and the program's session on it, logged in as the
// administrator; exits the program when it cannot be made.
inline void startCentral(const tovotest::TempRoot& root, tovotest::TestDatabase& db, TovoSessionControl& central)
{
    tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
    bool rights[256];
    int err = 0;
    if (!tovotest::makeInstallation(DBROLE_CENTRAL, 1, 0) ||
        central.startClientSession(err, "admin", "admin", rights)) {
        std::fprintf(stderr, "no session (%d)\n", err);
        std::exit(1);
    }
}

// The server's version and the durability it runs with, for the head of a report.
inline void printServer(tovotest::TestDatabase& db)
{
    std::printf("server %s, innodb_flush_log_at_trx_commit=%s\n", db.scalar("SELECT VERSION()").c_str(),
                db.scalar("SELECT @@innodb_flush_log_at_trx_commit").c_str());
}

} // namespace tovobench
