// The login check of an unknown name beside that of a known name with a wrong password, on
// the same server in the same run: both should take the time of one password hash, so that
// the answer does not tell which names exist. Prints the median of each (and of a good
// login, for scale). Run with `Login_bench [rounds]` against a server that tools/testdb.sh
// started (TOVO_TESTDB_INFO names its server.info).
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoTableManager.h"
#include "db/TovoUserSessionControl.h"
#include "support/TestEnv.h"
#include "support/TestInstallation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The median time in milliseconds of rounds logins of name with password.
double medianMs(TovoUserSessionControl& users, const char* name, const char* password, int rounds)
{
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        int userClass = 0, err = 0;
        auto start = std::chrono::steady_clock::now();
        // The bench times the call.
        static_cast<void>(users.failedToAuthorize(name, password, userClass, err));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 51;
    tovotest::TempRoot root;
    tovotest::TestDatabase db("loginbench");
    db.createSchema();
    tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
    int err = 0;
    auto session = tovotest::openSession(err);
    if (err) {
        std::fprintf(stderr, "no session (%d)\n", err);
        return 1;
    }
    // A fresh bench database takes it.
    static_cast<void>(setKernelIdentity(session.get(), 2026, DBROLE_CENTRAL, 1, 0));
    TovoUserSessionControl users;
    users.session = session.get();
    users.tableManager->setSession(session.get());
    UserDataRec r = tovotest::userRecord("anna", "winter07", 5);
    char handle[TOVO_HANDLE_SIZE] = {};
    if (users.createNewRecord(handle, &r, 0, err)) {
        std::fprintf(stderr, "no user (%d)\n", err);
        return 1;
    }

    medianMs(users, "anna", "warm-up", 3);
    const double unknown = medianMs(users, "nobody", "winter07", rounds);
    const double wrong = medianMs(users, "anna", "summer08", rounds);
    const double good = medianMs(users, "anna", "winter07", rounds);
    std::printf("login check, median of %d rounds:\n", rounds);
    std::printf("  unknown name                   %8.2f ms\n", unknown);
    std::printf("  known name, wrong password     %8.2f ms\n", wrong);
    std::printf("  known name, right password     %8.2f ms\n", good);
    kernelSessionClosed(session.get());
    return 0;
}
