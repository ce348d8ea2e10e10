#pragma once
// What several tests set up the way the installation step does: a session from TovoCore.ini,
// the kernel's identity with the administrators' class, records as a page makes them, and a
// free loopback port for a server of a test's own.
#include "db/TovoClientSession.h"
#include "db/TovoUserSessionControl.h"
#include "db/TovoUsrClsSessionControl.h"

#include <cstdint>
#include <memory>

namespace tovotest {

// A client session with the settings of TovoCore.ini beside the program; err as the
// constructor leaves it.
std::unique_ptr<TovoClientSession> openSession(int& err, bool temporary = false);

// The kernel's identity and user class 1 with every right of every kind of database, written
// on a session of its own (its kernel connection closed again). False on failure.
bool makeInstallation(int role, uint32_t node, int64_t rink = 0);

// A user record and a user-class record as the program hands them over (program checksum set).
UserDataRec userRecord(const char* name, const char* password, int userClass);
UsrClsDataRec classRecord(int number, const char* description, bool everyRight = true);

// A port on the loopback address that nothing listens on right now.
int freeLoopbackPort();

} // namespace tovotest
