#pragma once
// What the tests share: temporary folders and roots, and a database of their own on the
// private server that the test run starts.
#include <mysql.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <functional>
#include <string>
#include <vector>

namespace tovotest {

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& data);
bool exists(const std::string& path);

// The permission bits of path (0 when it is not there).
inline unsigned modeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// The process's umask while the object lives (as a user's shell would have it).
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(saved_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t saved_;
};

// A full disk while the object lives: no file of this process grows beyond bytes, and a write
// past them fails with EFBIG ("File too large") instead of ending the process. It holds for
// root as well, and for nothing but this process.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedSignal_)(int) = SIG_DFL;
};

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A temporary installation root: $KAVLOM_ROOT points at it while the object lives, and
// it holds the installation's folders (bin, logs, lingo, ...).
class TempRoot : public TempDir {
public:
    TempRoot();
    ~TempRoot();

private:
    std::string saved_;
    bool hadSaved_ = false;
};

// A temporary root for a fixture, as a base before those that need the root while they are
// made and until they are gone.
struct WithTempRoot {
    TempRoot root;
};

// count child processes at once, child c running body(c) as a program of its own (none of the
// parent's objects is destroyed in it) and ending with what it returns (3 for an exception);
// the test fails unless each ends with 0.
void runInChildren(int count, const std::function<int(int child)>& body);

// Where the test run's server listens.
struct ServerInfo {
    std::string socket;
    int port = 0;
    std::string ca;   // the CA file of its certificate (the TLS server only)
};
const ServerInfo& testServer();
// The test run's second server, as a database server that is not this PC (tools/testdb.sh
// start STATE tls): TLS with the certificate of its CA for 127.0.0.1, and over TCP only the
// accounts a test makes. For the test programs that the build names for it (TLS_SERVER_TESTS).
const ServerInfo& tlsTestServer();

// A database of this test program's own (and its "_tmp" twin), dropped at the end; on the test
// run's server, or on the one given, reached as its administrator (root over its socket).
class TestDatabase {
public:
    explicit TestDatabase(const std::string& tag, const ServerInfo& server = testServer());
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return name_; }
    MYSQL* raw() { return conn_; }

    // Runs a statement; the test fails when the server refuses it.
    void exec(const std::string& sql);
    // The first column of the first row, "" when there is none, "NULL" for SQL NULL.
    std::string scalar(const std::string& sql);
    // Every row, columns joined by '|'.
    std::vector<std::string> rows(const std::string& sql);

    // Creates every table of the library's schema in this database (the test fails when a
    // statement is refused).
    void createSchema();

    // TovoCore.ini for the library, pointing at this database on the test server.
    std::string iniText() const;

private:
    std::string name_;
    MYSQL* conn_ = nullptr;
};

} // namespace tovotest
