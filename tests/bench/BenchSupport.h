#pragma once
// What the benchmark programs share: a clock, the figures beside their anchors, and a client
// session of the library on the bench database (generated data: support/TestFederation.h).
#include "support/TestFederation.h"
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

// The server's version and the durability it runs with, for the head of a report.
inline void printServer(tovotest::TestDatabase& db)
{
    std::printf("server %s, innodb_flush_log_at_trx_commit=%s\n", db.scalar("SELECT VERSION()").c_str(),
                db.scalar("SELECT @@innodb_flush_log_at_trx_commit").c_str());
}

} // namespace tovobench
