#pragma once
// A private MariaDB server for one test program alone (tools/testdb.sh in a state folder of its
// own), for the tests that stop a server under a running program while the run's shared server
// stays up for the others. Stopped, and its folder removed, at the end.
#include "support/TestEnv.h"

#include <sys/types.h>

#include <string>

namespace tovotest {

class OwnServer {
public:
    OwnServer();
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // The server answered after its start.
    bool isUp() const { return up_; }
    // Its server.info: TOVO_TESTDB_INFO pointed at it before the first database of the
    // program makes the program's databases go to this server.
    std::string infoFile() const { return state_.path() + "/server.info"; }
    // Points TOVO_TESTDB_INFO at this server.
    void useForTheTestDatabases() const;

    // Kills the server outright and waits until it is gone (a zombie counts as gone).
    void kill() const;
    bool alive() const;

private:
    TempDir state_;
    bool up_ = false;
    pid_t pid_ = 0;
};

} // namespace tovotest
