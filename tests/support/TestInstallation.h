#pragma once
// An installation of the library on a database of the test server, set up the way the session
// start and the installation step set one up: TovoCore.ini beside the program (under the root
// that $KAVLOM_ROOT names) pointing at the database, an owning session control, a live and a
// temporary session, the configuration and the kernel's identity. Beside it what tests of the
// session start share: the identity and the administrators' class written on a session of
// their own, records as a page makes them, a login, the trip of a table section through a data
// file into the temporary database, and a free loopback port for a server of a test's own.
#include "db/TovoClientSession.h"
#include "db/TovoInstanceInfo.h"
#include "db/TovoResultSet.h"
#include "db/TovoUserSessionControl.h"
#include "db/TovoUsrClsSessionControl.h"
#include "support/TestData.h"
#include "support/TestEnv.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TovoConfig;
class TovoSessionControl;

namespace tovotest {

// The identity the kernel holds for a test: season, database role (DBROLE_...), node number
// and home rink (0 for none).
struct Installation {
    uint32_t season;
    int role;
    uint32_t node;
    int64_t ownRink;
};
inline constexpr Installation CENTRAL_DB{2007, DBROLE_CENTRAL, 1, 0};
inline constexpr Installation RINK_DB{2024, DBROLE_ICERINK, 3, 0};

class TestInstallation {
public:
    // On a database of its own (tag as TestDatabase's), made with the whole schema; the
    // sessions open at once.
    explicit TestInstallation(const std::string& tag);
    // On a database the caller keeps and prepares; the sessions open with open().
    explicit TestInstallation(TestDatabase& shared);
    // Closes the sessions (their kernel connections first).
    virtual ~TestInstallation();
    TestInstallation(const TestInstallation&) = delete;
    TestInstallation& operator=(const TestInstallation&) = delete;

    // TovoCore.ini for the database, with extraIni after its Connection section, read into
    // settings; then the live session, the temporary one (its database given the whole schema
    // when tempSchema) and the configuration. A failure is a test failure: false then.
    bool open(bool tempSchema = true, const std::string& extraIni = "");
    // The kernel connections of the sessions closed (the sessions stay).
    void closeKernelConnections();
    // closeKernelConnections, then the sessions and the configuration gone.
    void close();
    // Writes the identity into the kernel and reads the owner's installation record from it,
    // as the session start does.
    void setIdentity(const Installation& installation);
    // Every member of the owner attached to the live session and the configuration, as the
    // session start does (null for both: detached, as the session stop leaves them).
    void attachMembers(bool attach = true);

    // The library's log of the installation's root.
    std::string log() const;
    // The name of a table of the temporary database, qualified.
    std::string tmp(const std::string& table) const;

    // ---- the section round trip ----
    // The lines (each with its line feed) that write, a control's writeToFile, puts into a
    // fresh data file; the write must succeed.
    static std::vector<std::string> section(const std::function<bool(void* file, int& err)>& write);
    // Loads a table section (tag line, name line, rows) into its table of the temporary
    // database, emptied first, as the import does: LOAD DATA of the rows under the section's
    // column names.
    void loadIntoTemp(const std::vector<std::string>& lines);
    // Both, the section's tag line checked to name tableId (the further words of a tag line
    // may follow); gives the section's text.
    std::string exportIntoTemp(int tableId, const std::function<bool(void* file, int& err)>& write);

private:
    std::unique_ptr<TestDatabase> ownDatabase_;

public:
    TestDatabase& db;
    TestData data{db};   // rows laid straight into the database's tables
    TovoConnectionSettings settings;
    std::unique_ptr<TovoSessionControl> owner;    // made with the installation; members unbound
    std::unique_ptr<TovoClientSession> session;   // on the database
    std::unique_ptr<TovoClientSession> temp;      // on its temporary twin
    std::unique_ptr<TovoConfig> config;
};

// Connection settings for the database on the test server, as root over its socket.
TovoConnectionSettings serverSettings(const std::string& database, bool localInfile = false);

// A client session with the settings of TovoCore.ini beside the program; err as the
// constructor leaves it.
std::unique_ptr<TovoClientSession> openSession(int& err, bool temporary = false);

// On a session of its own (its kernel connection closed again), for the database TovoCore.ini
// names: the kernel's identity; a user class as the program hands it over. False on failure.
bool writeIdentity(uint32_t season, int role, uint32_t node, int64_t rink);
bool storeClass(UsrClsDataRec record);
// The identity of season 2026 and user class 1 with every right of every kind of database.
bool makeInstallation(int role, uint32_t node, int64_t rink = 0);

// A user record and a user-class record as the program hands them over (program checksum set).
UserDataRec userRecord(const char* name, const char* password, int userClass, const char* rink = "");
UsrClsDataRec classRecord(int number, const char* description, bool everyRight = true);

// The program's session start with the name and password: true when it succeeded.
bool startSession(TovoSessionControl& program, const char* name, const char* password, int& err);

// A result set of any kind that tells when it is deleted.
class ProbeSet : public TovoResultSet {
public:
    ProbeSet(int kind, bool* deleted) : TovoResultSet(nullptr), kind_(kind), deleted_(deleted) {}
    ~ProbeSet() override { *deleted_ = true; }
    int getKind() override { return kind_; }

private:
    int kind_;
    bool* deleted_;
};

// The installation step, the program beside the test programs' folder
// (<build>/src/install/TovoInstall, or what $TOVO_INSTALL_PROGRAM names).
std::string installProgram();
// Runs it on the root with the arguments; its exit code (-1 when it did not start), what it
// printed into out.
int runInstall(const std::string& root, const std::vector<std::string>& args, std::string& out);

// A port on the loopback address that nothing listens on right now.
int freeLoopbackPort();

} // namespace tovotest
