#pragma once
// What the benchmark programs share: a clock, a table of person rows of realistic shape on the
// bench server, and a client session of the library on that database.
#include "db/TovoSessionControl.h"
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
    for (const Figure& f : figures)
        std::printf("%s, %d %s: %.4f s beside the anchor's %.4f s, ratio %.2f\n", path, f.size, unit, f.project,
                    f.anchor, f.project / f.anchor);
    for (size_t i = 1; i < figures.size(); ++i)
        std::printf("%s, growth %d -> %d %s (x%.1f): %.2f, the anchor's %.2f\n", path, figures[0].size,
                    figures[i].size, unit, double(figures[i].size) / figures[0].size,
                    figures[i].project / figures[0].project, figures[i].anchor / figures[0].anchor);
}

// Adds persons first..last (numbers) to tblpersons: all 38 columns filled the way a member
// administration fills them (names, numbers, addresses, handles, some NULL transponders), in one
// statement, so that the table grows in steps.
inline void addPersons(tovotest::TestDatabase& db, int first, int last)
{
    db.exec("INSERT INTO tblpersons SELECT 8701232500000 + seq, seq % 50 = 0, 1, "
            "CONCAT(ELT(1 + seq % 3, 'NL', 'DE', 'NO'), LPAD(seq % 100000, 5, '0')), "
            "CONCAT('ISU', seq * 7), LPAD(seq, 9, '0'), UPPER(LEFT(MD5(seq), 10)), "
            "ELT(1 + seq % 8, 'Jan', 'Marieke', 'Sven', 'Ireen', 'Kjeld', 'Annette', 'Bart', 'Jutta'), "
            "IF(seq % 4 = 0, 'van der', ''), "
            "CONCAT(ELT(1 + seq % 6, 'Kramer', 'Wust', 'Nuis', 'de Jong', 'Bergsma', 'Leerdam'), seq % 977), "
            "ELT(1 + seq % 5, 'J.', 'M.A.', 'S.', 'I.K.', 'B.'), "
            "CONCAT('Kerkstraat ', seq % 311, IF(seq % 9 = 0, ' bis', '')), "
            "CONCAT(1000 + seq % 8999, ' ', CHAR(65 + seq % 26, 66 + seq % 24)), "
            "ELT(1 + seq % 7, 'Heerenveen', 'Amsterdam', 'Hamar', 'Inzell', 'Groningen', 'Deventer', 'Enschede'), "
            "8701232500000 + seq % 40, CONCAT('0', 100000000 + seq * 13 % 899999999), "
            "CONCAT('06', 10000000 + seq * 31 % 89999999), CONCAT('skater', seq, '@example.org'), "
            "748000 + seq % 20000, seq % 2, 8701232600000 + seq % 30, seq % 11 = 0, "
            "8701232700000 + seq % 25, 8701232800000 + seq % 12, 8701232900000 + seq % 400, "
            "8701232500000 + seq % 40, ELT(1 + seq % 4, 'A', 'B', 'KNS', ''), seq % 9, "
            "IF(seq % 13 = 0, 8701233000000 + seq % 50, 0), IF(seq % 97 = 0, 749000, 0), 2026, "
            "ELT(1 + seq % 3, 'L', 'LM', 'S'), CONCAT(LEFT(MD5(seq * 3), 4), ' ', seq % 1000), "
            "IF(seq % 3 = 0, NULL, CONCAT('TR', seq * 17)), IF(seq % 3 = 0, NULL, CONCAT('TR', seq * 19)), "
            "IF(seq % 29 = 0, CONCAT(seq, ' ', seq + 1, ' ', seq + 2), NULL), seq % 5000, seq % 3 "
            "FROM seq_" + std::to_string(first) + "_to_" + std::to_string(last));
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
