/*
 * Builds a library installation around a test database and takes it down again, so that tests can
 * work on a live and a temporary client session. open() writes TovoCore.ini and reads it back into
 * settings, which both sessions are then made from; close() drops what open() built, kernel
 * connections first. The section functions turn a control's output into lines and load those lines
 * into the temporary database. The free functions further down build records, write identity and
 * class on short-lived sessions, and run the install program as a child process.
 */
#include "support/TestInstallation.h"

#include "db/SqlEngine.h"
#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoLog.h"
#include "db/TovoSchema.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableManager.h"
#include "files/TovoGz.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tovotest {

// ownDatabase_ is declared ahead of db in the class, so the database already exists when the
// reference is bound to it. Swapping the two declarations would bind db through an empty pointer.
TestInstallation::TestInstallation(const std::string& tag)
    : ownDatabase_(std::make_unique<TestDatabase>(tag)),
      db(*ownDatabase_),
      owner(std::make_unique<TovoSessionControl>(TOVOSESSION_OWNER(0), TOVO_MIDDLELAYER_VERSION))
{
    db.createSchema();
    open();
}

// ownDatabase_ stays empty here, so destroying the installation leaves the database to the caller.
TestInstallation::TestInstallation(TestDatabase& shared)
    : db(shared), owner(std::make_unique<TovoSessionControl>(TOVOSESSION_OWNER(0), TOVO_MIDDLELAYER_VERSION))
{
}

TestInstallation::~TestInstallation() { close(); }

bool TestInstallation::open(bool tempSchema, const std::string& extraIni)
{
    // The file has to be in place before read(), which fills settings for both sessions. extraIni
    // comes after the database's own text, so it can continue the last section or begin a new one.
    writeFile(TovoCoreIni::path(), db.iniText() + extraIni);
    TovoCoreIni::read(settings);
    // Starts as a failure, so a constructor that leaves err alone does not pass for an open
    // session.
    int err = -1;
    session = std::make_unique<TovoClientSession>(owner.get(), &settings, err, false);
    EXPECT_EQ(err, 0) << "live session";
    if (err != 0) return false;
    temp = std::make_unique<TovoClientSession>(owner.get(), &settings, err, true);
    EXPECT_EQ(err, 0) << "temporary session";
    if (err != 0) return false;
    if (tempSchema) {
        // createTovoSchema returns true on failure, as do the other library calls here whose
        // results are negated or expected to be false.
        bool failed = createTovoSchema(temp.get(), err, true);
        EXPECT_FALSE(failed) << "temporary schema: " << err;
        if (failed) return false;
    }
    // Reached only after both sessions opened, so a first open() that fails leaves config null.
    config = std::make_unique<TovoConfig>(session.get());
    return true;
}

// The null checks allow a call after a failed open() or after close(). The pointers are kept, so a
// later close() passes the same sessions to kernelSessionClosed a second time.
void TestInstallation::closeKernelConnections()
{
    if (session) kernelSessionClosed(session.get());
    if (temp) kernelSessionClosed(temp.get());
}

// The configuration was made from the live session, so it goes before it. Resetting an empty
// pointer does nothing, which lets a test call close() itself and the destructor call it again.
void TestInstallation::close()
{
    closeKernelConnections();
    config.reset();
    temp.reset();
    session.reset();
}

void TestInstallation::setIdentity(const Installation& installation)
{
    // A failed assertion leaves this function only: the record is not read, and the calling test
    // runs on unless it checks for the failure.
    ASSERT_FALSE(setKernelIdentity(session.get(), installation.season, installation.role, installation.node,
                                   installation.ownRink));
    readInstanceInfo(session.get(), owner->getDB());
}

// Needs open() first. Before that both pointers are null, and attaching would pass the members the
// same nulls as detaching.
void TestInstallation::attachMembers(bool attach)
{
    for (const TovoSessionMember& member : TovoSessionControl::members())
        member.attach(*owner, attach ? session.get() : nullptr, attach ? config.get() : nullptr);
}

std::string TestInstallation::log() const { return readFile(libraryLogPath()); }

std::string TestInstallation::tmp(const std::string& table) const { return db.name() + "_tmp." + table; }

std::vector<std::string> TestInstallation::section(const std::function<bool(void*, int&)>& write)
{
    TempDir dir;
    std::string path = dir.file("section.tovo");
    tovogz::gzFile file = tovogz::gzopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    int err = -1;
    EXPECT_FALSE(write(file, err));
    EXPECT_EQ(err, 0);
    // Closing writes out what is still buffered, so it must come before the file is opened for
    // reading. A late write error shows up in its result.
    EXPECT_EQ(tovogz::gzclose(file), 0);

    file = tovogz::gzopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    std::string text;
    char chunk[4096];
    int n;
    while ((n = tovogz::gzread(file, chunk, sizeof chunk)) > 0) text.append(chunk, n);
    tovogz::gzclose(file);
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // The line feed stays with its line, and a last line without one is kept: "a\nb" gives
        // "a\n" and "b". An empty text gives no lines.
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

void TestInstallation::loadIntoTemp(const std::vector<std::string>& lines)
{
    ASSERT_GE(lines.size(), 2u);
    const std::string tag = "\x1bTABLE\t";
    ASSERT_EQ(lines[0].rfind(tag, 0), 0u) << lines[0];
    // atoi stops at the first character that is no digit, so "12\tmore" gives 12. Text without a
    // number gives 0 and is looked up as table 0.
    int tableId = std::atoi(lines[0].c_str() + tag.size());
    const char* name = nullptr;
    for (const TovoSchemaTable* t = tovoSchemaTables; t->tableId >= 0; ++t)
        if (t->tableId == tableId) name = t->name;
    ASSERT_NE(name, nullptr) << "no table " << tableId;
    // Rows left from an earlier load would otherwise mix with the new ones.
    db.exec("DELETE FROM " + tmp(name));

    TempDir dir;
    std::string rows;
    // Rows start at index 2, after the tag line and the name line. A section of just those two
    // lines writes an empty file.
    for (size_t i = 2; i < lines.size(); ++i) rows += lines[i];
    std::string path = dir.file("rows.txt");
    writeFile(path, rows);
    // The name line becomes an SQL column list: "id\tname\n" is cut at the line feed and turns
    // into "id,name".
    std::string columns = lines[1].substr(0, lines[1].find('\n'));
    std::replace(columns.begin(), columns.end(), '\t', ',');
    int err = -1;
    char failure[SQL_ERROR_TEXT_SIZE];
    ASSERT_FALSE(sqlLoadDataInfile(temp.get(), path.c_str(), tableId, columns.c_str(), err, failure))
        << failure;
}

std::string TestInstallation::exportIntoTemp(int tableId, const std::function<bool(void*, int&)>& write)
{
    std::vector<std::string> lines = section(write);
    std::string text;
    for (const std::string& line : lines) text += line;
    EXPECT_FALSE(lines.empty());
    // GoogleTest's ASSERT macros cannot be used in a function that returns a value, so the check
    // is followed by an explicit return before lines[0] is touched.
    if (lines.empty()) return text;
    // The tag line names the table, and may say more of the section after it.
    const std::string head = "\x1bTABLE\t" + std::to_string(tableId);
    // The number must be followed by a line feed or a tab. For table 12 a bare prefix test would
    // also accept the tag line of table 123.
    EXPECT_TRUE(lines[0] == head + "\n" || lines[0].rfind(head + "\t", 0) == 0) << lines[0];
    loadIntoTemp(lines);
    return text;
}

// ---------------------------------------------------------------------------------------

TovoConnectionSettings serverSettings(const std::string& database, bool localInfile)
{
    TovoConnectionSettings s;
    std::strcpy(s.host, "localhost");
    std::strcpy(s.user, "root");
    copyField(s.database, database.c_str(), sizeof s.database);
    copyField(s.socket, testServer().socket.c_str(), sizeof s.socket);
    s.port = testServer().port;
    s.localInfile = localInfile;
    return s;
}

// TovoCore.ini must have been written already. The session is returned even when err is not 0, so
// callers check err before using it.
std::unique_ptr<TovoClientSession> openSession(int& err, bool temporary)
{
    TovoConnectionSettings settings;
    TovoCoreIni::read(settings);
    err = -1;
    return std::make_unique<TovoClientSession>(nullptr, &settings, err, temporary);
}

bool writeIdentity(uint32_t season, int role, uint32_t node, int64_t rink)
{
    int err = -1;
    auto session = openSession(err);
    if (err != 0) return false;
    bool ok = !setKernelIdentity(session.get(), season, role, node, rink);
    kernelSessionClosed(session.get());
    return ok;
}

// The record is taken by value because createNewRecord gets a pointer to it; the caller's record
// stays as it was.
bool storeClass(UsrClsDataRec record)
{
    int err = -1;
    auto session = openSession(err);
    if (err != 0) return false;
    TovoUsrClsSessionControl classes;
    tovoAttach(classes, session.get(), nullptr);
    char handle[TOVO_HANDLE_SIZE] = {};
    bool ok = !classes.createNewRecord(handle, &record, 0, err);
    EXPECT_TRUE(ok) << "class " << record.classNr << ": " << err;
    kernelSessionClosed(session.get());
    return ok;
}

bool makeInstallation(int role, uint32_t node, int64_t rink)
{
    // The class is stored only if the identity was written.
    return writeIdentity(2026, role, node, rink) && storeClass(classRecord(1, "Administrators"));
}

UserDataRec userRecord(const char* name, const char* password, int userClass, const char* rink)
{
    UserDataRec r;
    // The copies below stop one byte short of each field, so the zero left here ends a name that
    // fills its field.
    std::memset(&r, 0, sizeof r);
    std::strncpy(r.name, name, sizeof r.name - 1);
    std::strncpy(r.password, password, sizeof r.password - 1);
    std::strcpy(r.fullName, "Full Name");
    std::strncpy(r.rink, rink, sizeof r.rink - 1);
    r.userClass = userClass;
    r.passwordChanged = true;
    // Comes last, because the checksum is computed from the record as it stands; a test that
    // changes a field afterwards has to compute it again.
    r.checksum = TovoUserSessionControl::calcGUIChecksum(&r);
    return r;
}

UsrClsDataRec classRecord(int number, const char* description, bool everyRight)
{
    UsrClsDataRec r;
    TovoUsrClsSessionControl().initNewDataRec(&r, TOVO_RECORD_TAG_USERCLASS);
    r.classNr = number;
    std::strncpy(r.description, description, sizeof r.description - 1);
    // Without everyRight the rights stay as initNewDataRec set them.
    if (everyRight)
        for (auto& kind : r.rights)
            for (bool& right : kind) right = true;
    r.checksum = TovoUsrClsSessionControl::calcGUIChecksum(&r);
    return r;
}

bool startSession(TovoSessionControl& program, const char* name, const char* password, int& err)
{
    // The call wants this buffer; its contents are dropped here.
    bool rights[256];
    return !program.startClientSession(err, name, password, rights);
}

std::string installProgram()
{
    if (const char* given = std::getenv("TOVO_INSTALL_PROGRAM")) return given;
    char self[PATH_MAX] = {};
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    // readlink adds no terminating zero, so the length comes from its result. A test program
    // /b/tests/t gives /b/tests/../src/install/TovoInstall.
    std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string();
    return dir.substr(0, dir.rfind('/')) + "/../src/install/TovoInstall";
}

int runInstall(const std::string& root, const std::vector<std::string>& args, std::string& out)
{
    std::vector<std::string> argv = {installProgram(), "--root", root};
    argv.insert(argv.end(), args.begin(), args.end());
    // An output file left by an earlier run is removed first, so its text cannot be taken for this
    // run's.
    const std::string file = root + "/install.out";
    ::unlink(file.c_str());
    platform::ProcessResult r = platform::runProcess(argv, true, "", file);
    out = readFile(file);
    return r.started ? r.exitCode : -1;
}

int freeLoopbackPort()
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed sin_port asks the system to choose a free port, and getsockname tells which one
    // it was. If either call fails the result is 0. The socket is closed before returning, so the
    // port is not reserved for the caller.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

} // namespace tovotest
