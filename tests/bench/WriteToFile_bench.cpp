// The table section of a data file, beside mysqldump piped through gzip, on the same table of
// the same server: wall time and peak memory of each, at three sizes of the table, so that a
// dump whose memory grows with the table shows. Each dump runs as a process of its own (this
// program started again with --dump), so that its peak memory is its own. Run with
// `./tovo bench [rows]` (100,000 by default; the table is dumped at a quarter, half and all).
#include "bench/BenchSupport.h"
#include "db/TovoCoreIni.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "files/TovoGz.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double seconds = 0;
    long peakKb = 0;
    long long bytes = 0;
};

long long fileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

// Starts the program with its arguments and waits: its wall time and the peak memory of the
// largest process it ran.
Run runProcess(const std::vector<std::string>& args, const std::string& output)
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Run run;
    pid_t pid = 0;
    int status = 0;
    struct rusage usage {};
    run.seconds = tovobench::timed([&] {
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            std::fprintf(stderr, "cannot start %s\n", argv[0]);
            std::exit(1);
        }
        wait4(pid, &status, 0, &usage);
    });
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args.back().c_str());
        std::exit(1);
    }
    run.peakKb = usage.ru_maxrss;
    run.bytes = fileSize(output);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    // The child: the person table as one table section into a fresh container. argv[2]: the
    // installation root holding TovoCore.ini, argv[3]: the container to write.
    if (argc == 4 && std::string(argv[1]) == "--dump") {
        setenv("KAVLOM_ROOT", argv[2], 1);
        TovoConnectionSettings settings;
        TovoCoreIni::read(settings);
        int err = 0;
        TovoClientSession session(nullptr, &settings, err, false);
        if (err) return 1;
        tovogz::gzFile file = tovogz::gzopen(argv[3], "wb");
        if (!file) return 1;
        bool failed = recordWriteToFile(file, TBL_PERSONS, nullptr, err, [&](int& e) {
            return static_cast<TovoResultSet*>(selectPersonListSet(&session, e, nullptr, nullptr, nullptr));
        });
        return tovogz::gzclose(file) != 0 || failed ? 1 : 0;
    }

    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    tovotest::TempRoot root;
    tovotest::TestDatabase db("benchdump");
    db.createSchema();
    tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
    tovobench::printServer(db);
    const std::string self = "/proc/self/exe";
    char exe[4096];
    ssize_t n = readlink(self.c_str(), exe, sizeof exe - 1);
    if (n <= 0) return 1;
    exe[n] = 0;

    int rows = 0;
    for (int size : {count / 4, count / 2, count}) {
        tovotest::addGeneratedPersons(db, rows + 1, size);
        rows = size;
        std::string ours = root.path() + "/persons.tovo";
        std::string theirs = root.path() + "/persons.sql.gz";
        // Alternating runs, the fastest of each (peak memory of the last).
        Run a, b;
        for (int i = 0; i < 3; ++i) {
            Run ra = runProcess({exe, "--dump", root.path(), ours}, ours);
            Run rb = runProcess({"/bin/sh", "-c",
                                 "mysqldump --no-defaults --socket='" + tovotest::testServer().socket +
                                     "' -uroot " + db.name() + " tblpersons | gzip > '" + theirs + "'",
                                 "mysqldump"},
                                theirs);
            if (i == 0 || ra.seconds < a.seconds) a = ra;
            if (i == 0 || rb.seconds < b.seconds) b = rb;
        }
        std::printf("writeToFile of %6d rows: %6.0f ms, peak %6ld KB, %9lld bytes | "
                    "mysqldump | gzip: %6.0f ms, peak %6ld KB, %9lld bytes | time ratio %.2f\n",
                    size, a.seconds * 1000, a.peakKb, a.bytes, b.seconds * 1000, b.peakKb, b.bytes,
                    a.seconds / b.seconds);
    }
    return 0;
}
