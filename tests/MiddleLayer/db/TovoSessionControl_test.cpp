/*
 * Checks a session control over its whole life: construction, login, work on the open session,
 * logout and the ways a start can fail. The database tests share a fixture that supplies a
 * temporary program directory, a fresh schema, an ini file naming it and a stored user class. A
 * start opens the connection, takes the program's named lock, reads the installation record, logs
 * the user in and hands the session to the member controls; a stop undoes this. Start and open
 * calls return true on failure, with the reason in err, so success is asserted with ASSERT_FALSE.
 */
#include "db/TovoSessionControl.h"

#include "db/TovoAccessControl.h"
#include "db/TovoClientSession.h"
#include "db/TovoConfig.h"
#include "db/TovoCoreIni.h"
#include "db/TovoException.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoRegisteredNodeSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"
#include "db/TovoTableManager.h"
#include "db/TovoUserSessionControl.h"
#include "db/TovoUsrClsSessionControl.h"

#include "competition/TovoCompetitionLogSessionControl.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoDrawingProcessControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "competition/TovoOutcomeSessionControl.h"
#include "competition/TovoPairSessionControl.h"
#include "competition/TovoQVPointSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "files/TovoAdminProcessControl.h"
#include "files/TovoETSessionControl.h"
#include "files/TovoGlobRepProcessControl.h"
#include "files/TovoReportProcessControl.h"
#include "masterdata/TovoAllRecordTimesSessionControl.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoLbSelCodeSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimeIndexControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "masterdata/TovoTeamSessionControl.h"
#include "masterdata/TovoTransponderSessionControl.h"
#include "masterdata/TovoValidDistanceSessionControl.h"

#include "support/TestData.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using tovotest::readFile;

namespace {

// Must equal the library's own version text exactly, because the constructor throws on a mismatch
// and the tests below build their controls with it.
constexpr const char* VERSION = "version 2.41.1";

// What the control contract lets through, as the member registry asserts it for every member.
namespace contract {
// The smallest shape the contract accepts: it cannot be copied and it has both a session and a
// configuration pointer. The refused types below differ from it in one respect each, so a failing
// assertion points at one rule.
struct Attached {
    Attached() = default;
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;
    TovoClientSession* session = nullptr;
    TovoConfig* configuration = nullptr;
};
// Has the same two pointers as Attached but keeps the implicit copy operations, so copying is the
// one thing it can be refused for.
struct Copyable {
    TovoClientSession* session = nullptr;
    TovoConfig* configuration = nullptr;
};
// Holds its table manager by raw pointer, which the contract refuses. OwnManager differs just in
// using unique_ptr, so the pair pins down that a member control has to own its manager.
struct RawManager : Attached {
    TovoTableManager* tableManager = nullptr;
};
struct OwnManager : Attached {
    std::unique_ptr<TovoTableManager> tableManager;
};
// The unique_ptr is there to make the type uncopyable without declaring anything. That leaves the
// absent configuration pointer as the reason for the refusal.
struct NoConfiguration {
    std::unique_ptr<int> owned;
    TovoClientSession* session = nullptr;
};
// Checked while compiling, so a loosened or overtightened contract stops the build before a test
// runs.
static_assert(TovoControlContract<Attached> && TovoControlContract<OwnManager>);
static_assert(!TovoControlContract<Copyable> && !TovoControlContract<RawManager> &&
              !TovoControlContract<NoConfiguration>);
static_assert(TovoControlContract<TovoRitSessionControl> && TovoControlContract<TovoAreaSessionControl>);
} // namespace contract

// The credentials of the installation's two built-in accounts (their default settings).
constexpr const char* ADMIN = "admin";
constexpr const char* ADMIN_PASSWORD = "admin";
constexpr const char* ET_USER = "etlink";
constexpr const char* ET_PASSWORD = "etlink-2.41";

TEST(TovoSessionControlBuild, VersionOtherThanTheLibrarysThrows)
{
    // Declared before the control so that the temporary directory is in place when the constructor
    // works out its paths, and is removed after the control is gone.
    tovotest::TempRoot root;
    // Near misses on purpose: the next patch number, a trailing blank and a mere prefix. A
    // comparison that trimmed the text or stopped at the shorter length would let one of them
    // through.
    for (const char* version : {"version 2.41.2", "version 2.41.1 ", "version 2.41", ""}) {
        try {
            TovoSessionControl control(TOVOSESSION_TOVODESK, version);
            ADD_FAILURE() << "built with '" << version << "'";
        } catch (const TovoException& e) {
            EXPECT_STREQ(e.message(), "Middlelayer version mismatch");
        }
    }
    // A null version must end in the same exception type and must not be read as text.
    EXPECT_THROW(TovoSessionControl(TOVOSESSION_TOVODESK, nullptr), TovoException);
}

TEST(TovoSessionControlBuild, BuildsEveryMemberAndNoSession)
{
    tovotest::TempRoot root;
    TovoSessionControl control(TOVOSESSION_TOVODESK, VERSION);
    EXPECT_EQ(control.clientSession, nullptr);
    EXPECT_FALSE(control.sessionOpen);
    // The configuration belongs to a session, so unlike the other members it does not exist until
    // a login has succeeded.
    EXPECT_EQ(control.configuration, nullptr);
    EXPECT_STREQ(control.ownerName, "TovoDesk");
    EXPECT_EQ(std::string(control.programDirectory), root.path() + "/bin/");
    ASSERT_NE(control.getDB(), nullptr);
    EXPECT_EQ(control.getDB()->dbRole, 0);
    EXPECT_FALSE(control.isCentralDB());

    // The 32 members besides the configuration, and the owners where they keep one.
    const void* members[] = {
        control.admin, control.person, control.area, control.club, control.country,
        control.icerink, control.category, control.team, control.validDistance,
        control.selectionCode, control.competition, control.competitionLog, control.distance,
        control.group, control.competitor, control.drawing, control.pair, control.pointsTable,
        control.report, control.globalReport, control.timingLink, control.heats,
        control.seasonTimes, control.seasonTimeIndex, control.recordTimes, control.userClasses,
        control.users, control.nodes, control.registeredNodes, control.transponders,
        control.outcome, control.access};
    for (const void* m : members) EXPECT_NE(m, nullptr);
    EXPECT_EQ(control.admin->owner, &control);
    EXPECT_EQ(control.admin->monitorFunc, nullptr);
    EXPECT_EQ(control.heats->owner, &control);
    EXPECT_EQ(control.access->owner, &control);
    // 999 is the value before anybody has logged in. A timing link login leaves -1 here instead,
    // so the two states can be told apart.
    EXPECT_EQ(control.access->currentClass, 999);

    // Both outputs start with the wrong value, so the checks prove that getVersion wrote them. The
    // text is 14 characters plus the terminator and fits the 20 bytes.
    char text[20] = "x";
    bool flag = true;
    EXPECT_EQ(control.getVersion(text, &flag), text);
    EXPECT_STREQ(text, VERSION);
    EXPECT_FALSE(flag);
    // Either output may be left out; with no buffer given there is none to return, hence the null
    // result.
    EXPECT_EQ(control.getVersion(nullptr, nullptr), nullptr);

    // Starts as true so that the false checked below must come from the call. The server text
    // comes back as a valid pointer even without a session, so callers can print it unchecked.
    bool isLocal = true;
    char* server = nullptr;
    control.getClientSessionInfo(isLocal, &server);   // no session: nothing to tell
    EXPECT_FALSE(isLocal);
    ASSERT_NE(server, nullptr);
    EXPECT_STREQ(server, "");
}

TEST(TovoSessionControlBuild, OwnerNames)
{
    tovotest::TempRoot root;
    // Numbers 1 to 3 have names of their own and anything else falls back to Other, including 0
    // below the range and 200 far above it. The name matters beyond display, as it is also the
    // second half of the lock name.
    struct Case { int owner; const char* name; } cases[] = {
        {1, "TovoDesk"}, {2, "EtLink"}, {3, "Ferrow"}, {4, "Other"}, {0, "Other"}, {200, "Other"}};
    for (const Case& c : cases) {
        TovoSessionControl control(TOVOSESSION_OWNER(c.owner), VERSION);
        EXPECT_STREQ(control.ownerName, c.name) << c.owner;
    }
}

using tovotest::ProbeSet;

// A database with the complete schema, TovoCore.ini pointing at it, and user class 1.
class TovoSessionControlTest : public ::testing::Test {
protected:
    // The schema has to exist before the class can be stored, and the ini file before a control
    // connects. addClass asserts fatally, and a fatal failure during SetUp makes the test
    // framework skip the test body.
    void SetUp() override
    {
        db.createSchema();
        tovotest::writeFile(root.path() + "/bin/TovoCore.ini", db.iniText());
        addClass(1, {5, 17});
    }

    std::string coreLog() const { return readFile(root.path() + "/logs/TovoCore.log"); }
    std::string sessionsLog() const { return readFile(root.path() + "/logs/Sessions.log"); }
    // The lock is named after the database and the program, joined by a dot. Two desktops on one
    // database therefore collide, while a desktop and a timing link, or desktops on different
    // databases, do not.
    std::string lockName(const char* owner) const { return db.name() + "." + owner; }
    // Asked over the test's own connection, not the control's. The server answers 1 for a free
    // lock and 0 for a held one, and a named lock goes free by itself when the connection holding
    // it ends.
    bool lockIsFree(const char* owner)
    {
        return db.scalar("SELECT IS_FREE_LOCK('" + lockName(owner) + "')") == "1";
    }

    // Stores a user class whose rights of every database kind are the given entries.
    void addClass(int number, const std::vector<int>& granted)
    {
        UsrClsDataRec record = tovotest::classRecord(number, "test class", false);
        // The same rights go into each of the four arrays, so a test need not care which one the
        // login picks from the installation's role and home rink.
        for (int kind = 0; kind < 4; ++kind)
            for (int right : granted) record.rights[kind][right] = true;
        // Taken last because it is calculated from the record: setting a right afterwards would
        // leave a stored checksum that no longer fits.
        record.checksum = TovoUsrClsSessionControl::calcGUIChecksum(&record);
        ASSERT_TRUE(tovotest::storeClass(record));
    }

    // The kernel's identity, written on a session of the test's own.
    void setIdentity(int role, long long rink) { ASSERT_TRUE(tovotest::writeIdentity(2026, role, 3, rink)); }

    // Every member without session and configuration.
    void expectDetached(TovoSessionControl& c)
    {
        EXPECT_EQ(c.admin->session, nullptr);
        EXPECT_EQ(c.admin->configuration, nullptr);
        EXPECT_EQ(c.person->session, nullptr);
        EXPECT_EQ(c.person->tableManager->session, nullptr);
        EXPECT_EQ(c.person->tableManager->instanceInfo, nullptr);
        EXPECT_EQ(c.area->session, nullptr);
        EXPECT_EQ(c.area->tableManager->session, nullptr);
        EXPECT_EQ(c.club->session, nullptr);
        EXPECT_EQ(c.club->tableManager->session, nullptr);
        EXPECT_EQ(c.country->session, nullptr);
        EXPECT_EQ(c.country->tableManager->session, nullptr);
        EXPECT_EQ(c.icerink->session, nullptr);
        EXPECT_EQ(c.icerink->tableManager->session, nullptr);
        EXPECT_EQ(c.category->session, nullptr);
        EXPECT_EQ(c.category->tableManager->session, nullptr);
        EXPECT_EQ(c.team->session, nullptr);
        EXPECT_EQ(c.team->configuration, nullptr);
        EXPECT_EQ(c.validDistance->session, nullptr);
        EXPECT_EQ(c.validDistance->configuration, nullptr);
        EXPECT_EQ(c.selectionCode->session, nullptr);
        EXPECT_EQ(c.selectionCode->tableManager->session, nullptr);
        EXPECT_EQ(c.competition->session, nullptr);
        EXPECT_EQ(c.competition->tableManager->session, nullptr);
        EXPECT_EQ(c.competitionLog->session, nullptr);
        EXPECT_EQ(c.distance->session, nullptr);
        EXPECT_EQ(c.distance->tableManager->session, nullptr);
        EXPECT_EQ(c.group->session, nullptr);
        EXPECT_EQ(c.group->tableManager->session, nullptr);
        EXPECT_EQ(c.competitor->session, nullptr);
        EXPECT_EQ(c.competitor->tableManager->session, nullptr);
        EXPECT_EQ(c.drawing->session, nullptr);
        EXPECT_EQ(c.pair->session, nullptr);
        EXPECT_EQ(c.pointsTable->session, nullptr);
        EXPECT_EQ(c.pointsTable->tableManager->session, nullptr);
        EXPECT_EQ(c.report->session, nullptr);
        EXPECT_EQ(c.globalReport->session, nullptr);
        EXPECT_EQ(c.globalReport->configuration, nullptr);
        EXPECT_EQ(c.timingLink->session, nullptr);
        EXPECT_EQ(c.heats->session, nullptr);
        EXPECT_EQ(c.heats->configuration, nullptr);
        EXPECT_EQ(c.heats->tableManager->session, nullptr);
        EXPECT_EQ(c.seasonTimes->session, nullptr);
        EXPECT_EQ(c.seasonTimes->tableManager->session, nullptr);
        EXPECT_EQ(c.seasonTimeIndex->session, nullptr);
        EXPECT_EQ(c.recordTimes->session, nullptr);
        EXPECT_EQ(c.recordTimes->tableManager->session, nullptr);
        EXPECT_EQ(c.userClasses->session, nullptr);
        EXPECT_EQ(c.userClasses->tableManager->session, nullptr);
        EXPECT_EQ(c.users->session, nullptr);
        EXPECT_EQ(c.users->configuration, nullptr);
        EXPECT_EQ(c.users->tableManager->session, nullptr);
        EXPECT_EQ(c.nodes->session, nullptr);
        EXPECT_EQ(c.nodes->tableManager->session, nullptr);
        EXPECT_EQ(c.registeredNodes->session, nullptr);
        EXPECT_EQ(c.registeredNodes->configuration, nullptr);
        EXPECT_EQ(c.transponders->session, nullptr);
        EXPECT_EQ(c.transponders->tableManager->session, nullptr);
        EXPECT_EQ(c.outcome->session, nullptr);
        EXPECT_EQ(c.access->session, nullptr);
        EXPECT_EQ(c.access->configuration, nullptr);
        // The cached handle has to return to 0 as well, so that none from the closed session is
        // carried into the next one.
        EXPECT_EQ(c.distance->cachedHandle[0], 0);
        EXPECT_EQ(c.configuration, nullptr);
    }

    // Members are built in this order and destroyed in reverse, so the directory exists before the
    // database and is still there while the database is taken down.
    tovotest::TempRoot root;
    tovotest::TestDatabase db{"sessioncontrol"};
};

} // namespace

TEST_F(TovoSessionControlTest, DesktopLoginAttachesEveryMemberAndStopDetachesThem)
{
    TovoSessionControl c(TOVOSESSION_TOVODESK, VERSION);
    bool rights[256];
    int err = -1;
    // An empty user table gets the initial user, who then logs in.
    ASSERT_FALSE(c.startClientSession(err, ADMIN, ADMIN_PASSWORD, rights)) << coreLog();
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(c.sessionOpen);
    ASSERT_NE(c.clientSession, nullptr);
    ASSERT_NE(c.configuration, nullptr);
    EXPECT_EQ(c.configuration->session, c.clientSession);
    // Shows that the initial user was really stored, with class 1, and not merely let in.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblusers WHERE usrName = 'admin' AND usrClass = 1"), "1");

    // The class's rights (role 0, no home rink: the third array) and entry 255 for class 1.
    for (int i = 0; i < 255; ++i) EXPECT_EQ(rights[i], i == 5 || i == 17) << i;
    EXPECT_TRUE(rights[255]);

    // Kept so that each member can be compared with the very same object: a member with a session
    // of its own would work outside the connection that holds the lock.
    TovoClientSession* s = c.clientSession;
    EXPECT_EQ(c.admin->session, s);
    EXPECT_EQ(c.admin->configuration, c.configuration);
    EXPECT_EQ(c.person->session, s);
    EXPECT_EQ(c.person->tableManager->session, s);
    EXPECT_EQ(c.person->tableManager->instanceInfo, c.getDB());
    EXPECT_EQ(c.icerink->tableManager->session, s);
    EXPECT_EQ(c.team->session, s);
    EXPECT_EQ(c.validDistance->session, s);
    EXPECT_EQ(c.competitionLog->session, s);
    EXPECT_EQ(c.globalReport->session, s);
    EXPECT_EQ(c.heats->session, s);
    EXPECT_EQ(c.heats->tableManager->session, s);
    EXPECT_EQ(c.seasonTimeIndex->configuration, c.configuration);
    EXPECT_EQ(c.users->tableManager->session, s);
    EXPECT_EQ(c.nodes->tableManager->session, s);
    EXPECT_EQ(c.registeredNodes->session, s);
    EXPECT_EQ(c.transponders->tableManager->session, s);
    EXPECT_EQ(c.outcome->session, s);
    EXPECT_EQ(c.access->session, s);
    // The heats read their settings when attached.
    EXPECT_EQ(db.scalar("SELECT cfgValue FROM tblconfig WHERE cfgKey = 'ManualTimeMode'"), "3");

    // The installation record: no identity yet, the home country.
    EXPECT_EQ(c.getDB()->dbRole, 0);
    EXPECT_STREQ(c.getDB()->ownCountryID, "37");
    EXPECT_STREQ(c.getDB()->ownIcerinkID, "");

    bool isLocal = false;
    char* server = nullptr;
    c.getClientSessionInfo(isLocal, &server);
    EXPECT_TRUE(isLocal);
    EXPECT_STREQ(server, "localhost");

    EXPECT_FALSE(lockIsFree("TovoDesk"));
    EXPECT_NE(coreLog().find("\nuser admin logged in\n"), std::string::npos);
    std::string sessions = sessionsLog();
    EXPECT_NE(sessions.find(" user 'admin' logged in\n"), std::string::npos) << sessions;

    c.stopClientSession();
    expectDetached(c);
    EXPECT_EQ(c.clientSession, nullptr);
    EXPECT_FALSE(c.sessionOpen);
    EXPECT_TRUE(lockIsFree("TovoDesk"));
    sessions = sessionsLog();
    // Guards the next line. The expected ending is 16 characters long, and with a shorter log the
    // unsigned subtraction would wrap round and substr would throw.
    ASSERT_GE(sessions.size(), 16u);
    EXPECT_EQ(sessions.substr(sessions.size() - 16), " session closed\n");
    // A second stop has nothing left to close.
    c.stopClientSession();
    EXPECT_EQ(sessionsLog(), sessions);
}

TEST_F(TovoSessionControlTest, SecondDesktopOnTheSameDatabaseIsRefusedWhileTheFirstRuns)
{
    TovoSessionControl first(TOVOSESSION_TOVODESK, VERSION);
    bool rights[256];
    int err = -1;
    ASSERT_FALSE(first.startClientSession(err, ADMIN, ADMIN_PASSWORD, rights));

    TovoSessionControl second(TOVOSESSION_TOVODESK, VERSION);
    bool secondRights[256];
    // Filled with true beforehand, so that the falses below prove the failed start cleared the
    // array and did not just leave it alone.
    std::memset(secondRights, 1, sizeof secondRights);
    EXPECT_TRUE(second.startClientSession(err, ADMIN, ADMIN_PASSWORD, secondRights));
    // Code 3 tells that another program of the same kind holds the database, as opposed to 2 for a
    // failed connection or 15 for a wrong login.
    EXPECT_EQ(err, 3);
    EXPECT_FALSE(second.sessionOpen);
    for (bool r : secondRights) EXPECT_FALSE(r);
    EXPECT_EQ(second.configuration, nullptr);
    // Stopping after a refused start is allowed and must not disturb the lock, which belongs to
    // the first control's connection. The check that follows would catch a release by the wrong
    // side.
    second.stopClientSession();
    EXPECT_EQ(second.clientSession, nullptr);

    // The first one works on, and a timing link may join it.
    EXPECT_FALSE(lockIsFree("TovoDesk"));
    TovoSessionControl link(TOVOSESSION_ETLINK, VERSION);
    EXPECT_FALSE(link.startClientSession(err, ET_USER, ET_PASSWORD, rights)) << err;
    link.stopClientSession();
    first.stopClientSession();

    // Once the first has stopped, the second gets in.
    EXPECT_FALSE(second.startClientSession(err, ADMIN, ADMIN_PASSWORD, secondRights)) << err;
    second.stopClientSession();
}

// Before any login a program learns whether the database is held, and by its name; opened so,
// the session holds the lock from then on and the login goes on with it.
TEST_F(TovoSessionControlTest, TheLockIsTakenBeforeTheLoginWhenAskedFor)
{
    TovoSessionControl first(TOVOSESSION_TOVODESK, VERSION);
    int err = -1;
    EXPECT_EQ(first.databaseName(), db.name());   // from the settings, before anything is open
    ASSERT_FALSE(first.openClientSession(err)) << err;
    EXPECT_FALSE(lockIsFree("TovoDesk"));
    EXPECT_FALSE(first.openClientSession(err));   // open already: nothing to do

    TovoSessionControl second(TOVOSESSION_TOVODESK, VERSION);
    EXPECT_TRUE(second.openClientSession(err));
    EXPECT_EQ(err, 3);
    // The name is still available after the refusal, so a program can tell its user which database
    // is in use.
    EXPECT_EQ(second.databaseName(), db.name());
    second.stopClientSession();

    bool rights[256];
    // The login continues on the session opened above. Had it opened a second connection, its own
    // lock would have stood in the way and given code 3.
    ASSERT_FALSE(first.startClientSession(err, ADMIN, ADMIN_PASSWORD, rights)) << err;
    EXPECT_TRUE(first.sessionOpen);
    first.stopClientSession();
    EXPECT_TRUE(lockIsFree("TovoDesk"));
}

TEST_F(TovoSessionControlTest, OtherOwnersTakeNoLock)
{
    bool rights[256];
    int err = -1;
    TovoSessionControl a(TOVOSESSION_OWNER(4), VERSION);
    TovoSessionControl b(TOVOSESSION_OWNER(4), VERSION);
    ASSERT_FALSE(a.startClientSession(err, ADMIN, ADMIN_PASSWORD, rights)) << err;
    ASSERT_FALSE(b.startClientSession(err, ADMIN, ADMIN_PASSWORD, rights)) << err;
    EXPECT_TRUE(a.sessionOpen && b.sessionOpen);
    // Checked while both sessions are open: the lock is not taken at all for this owner, which is
    // why the second start could succeed.
    EXPECT_TRUE(lockIsFree("Other"));
    a.stopClientSession();
    b.stopClientSession();
}

TEST_F(TovoSessionControlTest, TimingLinkAccountHasNoRightsAndLeavesTheSessionLogAlone)
{
    // The desktop's first start makes the initial user; the timing link needs none.
    TovoSessionControl link(TOVOSESSION_ETLINK, VERSION);
    bool rights[256];
    // Prefilled with true because this login succeeds and still has to deliver an array of falses,
    // entry 255 included.
    std::memset(rights, 1, sizeof rights);
    int err = -1;
    ASSERT_FALSE(link.startClientSession(err, ET_USER, ET_PASSWORD, rights)) << coreLog();
    EXPECT_EQ(err, 0);
    for (bool r : rights) EXPECT_FALSE(r);
    EXPECT_EQ(link.access->currentClass, -1);
    EXPECT_FALSE(lockIsFree("EtLink"));
    // The log shows the account in capitals although the login name is lower case, so the search
    // text differs from ET_USER on purpose.
    EXPECT_NE(coreLog().find("\nuser ETLINK logged in\n"), std::string::npos);
    link.stopClientSession();
    EXPECT_TRUE(lockIsFree("EtLink"));
    // Has to stand before the desktop is started below, as long as no ordinary user has logged in
    // on this installation.
    EXPECT_EQ(sessionsLog(), "");

    // The account is compared exactly, and only for the timing link.
    EXPECT_TRUE(link.startClientSession(err, "ETLINK", ET_PASSWORD, rights));
    EXPECT_EQ(err, 15);
    EXPECT_NE(coreLog().find("unknown user or password for (ETLINK)"), std::string::npos);
    TovoSessionControl desk(TOVOSESSION_TOVODESK, VERSION);
    // For the desktop the timing link's account is just an unknown user name, even with the right
    // password.
    EXPECT_TRUE(desk.startClientSession(err, ET_USER, ET_PASSWORD, rights));
    EXPECT_EQ(err, 15);
    EXPECT_NE(coreLog().find("unknown user or password for (etlink)"), std::string::npos);
}

TEST_F(TovoSessionControlTest, WrongPasswordStopsTheSessionWithNoRights)
{
    TovoSessionControl c(TOVOSESSION_TOVODESK, VERSION);
    bool rights[256];
    int err = -1;
    ASSERT_FALSE(c.startClientSession(err, ADMIN, ADMIN_PASSWORD, rights));
    // A second login on the open session runs the checks and the login again.
    std::memset(rights, 1, sizeof rights);
    // A failed login on a session that was working closes that session too, with the lock and the
    // members' pointers. The caller has to start anew and cannot fall back on the earlier login.
    EXPECT_TRUE(c.startClientSession(err, ADMIN, "wrong", rights));
    EXPECT_EQ(err, 15);
    for (bool r : rights) EXPECT_FALSE(r);
    EXPECT_FALSE(c.sessionOpen);
    EXPECT_EQ(c.clientSession, nullptr);
    expectDetached(c);
    EXPECT_TRUE(lockIsFree("TovoDesk"));
    EXPECT_NE(coreLog().find("unknown user or password for (admin)\n"), std::string::npos);

    // A new start opens a new session; a password typed in capitals is the same password.
    EXPECT_FALSE(c.startClientSession(err, "ADMIN", "ADMIN", rights)) << err;
    EXPECT_TRUE(rights[255]);
    c.stopClientSession();
}

TEST_F(TovoSessionControlTest, ClassOneGetsEntry255WhateverItsRights)
{
    db.exec("DELETE FROM tbluserclasses");
    // Class 1 is stored again with no rights, which separates the two sources: entries 0 to 254
    // come from the stored record, entry 255 from the class number alone.
    addClass(1, {});
    TovoSessionControl c(TOVOSESSION_TOVODESK, VERSION);
    bool rights[256];
    int err = -1;
    ASSERT_FALSE(c.startClientSession(err, ADMIN, ADMIN_PASSWORD, rights)) << coreLog();
    for (int i = 0; i < 255; ++i) EXPECT_FALSE(rights[i]) << i;
    EXPECT_TRUE(rights[255]);
    c.stopClientSession();
}

TEST_F(TovoSessionControlTest, MissingClassIsAnAccessError)
{
    db.exec("DELETE FROM tbluserclasses");
    addClass(2, {1});   // keeps the kernel's checksum right, but class 1 is gone
    TovoSessionControl c(TOVOSESSION_TOVODESK, VERSION);
    bool rights[256];
    int err = -1;
    EXPECT_TRUE(c.startClientSession(err, ADMIN, ADMIN_PASSWORD, rights));
    // Just a nonzero code is asked for here; the log line below is what identifies the failure.
    EXPECT_NE(err, 0);
    for (bool r : rights) EXPECT_FALSE(r);
    EXPECT_EQ(c.clientSession, nullptr);
    EXPECT_NE(coreLog().find("\nAccess error\n"), std::string::npos);
    EXPECT_TRUE(lockIsFree("TovoDesk"));
}

TEST_F(TovoSessionControlTest, BrokenKernelFailsTheStartWithItsOwnCodeAndStopsTheSession)
{
    {
        TovoSessionControl c(TOVOSESSION_TOVODESK, VERSION);
        bool rights[256];
        int err = -1;
        ASSERT_FALSE(c.startClientSession(err, ADMIN, ADMIN_PASSWORD, rights));
        c.stopClientSession();
    }
    // Alters the stored kernel directly, past the library, so that the row no longer agrees with
    // its own check. The login data stay correct, which makes the kernel check the step that
    // fails.
    db.exec("UPDATE tblkernel SET krnIDSequenceNr = krnIDSequenceNr + 5");
    TovoSessionControl c(TOVOSESSION_TOVODESK, VERSION);
    bool rights[256];
    std::memset(rights, 1, sizeof rights);
    int err = -1;
    EXPECT_TRUE(c.startClientSession(err, ADMIN, ADMIN_PASSWORD, rights));
    EXPECT_EQ(err, TOVO_ERR_SESSION_CHECKS);
    for (bool r : rights) EXPECT_FALSE(r);
    EXPECT_FALSE(c.sessionOpen);
    EXPECT_EQ(c.clientSession, nullptr);
    EXPECT_TRUE(lockIsFree("TovoDesk"));
    std::string log = coreLog();
    EXPECT_NE(log.find("FATAL INTEGRITY ERROR(4)"), std::string::npos);
    EXPECT_NE(log.find("Kernel check failed (Fatal integrity error.), stopping"), std::string::npos);
}

TEST_F(TovoSessionControlTest, UnreachableDatabaseIsReportedAndStopped)
{
    // Replaces the fixture's ini file but keeps the test server's socket. The server is reached
    // and the missing database is what fails, giving code 2.
    tovotest::writeFile(root.path() + "/bin/TovoCore.ini",
                        "[Connection]\nServer=localhost\nDatabase=no_such_database_here\nSocket=" +
                            tovotest::testServer().socket + "\n");
    TovoSessionControl c(TOVOSESSION_TOVODESK, VERSION);
    bool rights[256];
    int err = -1;
    EXPECT_TRUE(c.startClientSession(err, ADMIN, ADMIN_PASSWORD, rights));
    EXPECT_EQ(err, 2);
    EXPECT_EQ(c.clientSession, nullptr);
    EXPECT_FALSE(c.sessionOpen);
    EXPECT_NE(coreLog().find("Cannot create TovoClientSession (2), stopping\n"), std::string::npos);
}

TEST_F(TovoSessionControlTest, OwnRinkGivesTheInstallationItsCountry)
{
    tovotest::TestData(db).add(tovotest::RinkRow(4711).code("HV").name("Rink").country("12"));
    // Role 1 with rink 4711 finds the row added above and takes its country 12. Role 1 with rink
    // 999 finds no row, so country 37 stays and an error is logged. Role 2 ignores its rink
    // number, so the rink text stays empty and nothing is logged although 4711 exists.
    struct Case { int role; long long rink; const char* rinkText; const char* country; bool logged; } cases[] = {
        {1, 4711, "4711", "12", false},
        {1, 999, "999", "37", true},     // a rink that does not exist: the home country stays
        {2, 4711, "", "37", false},      // the central database has no own rink
    };
    for (const Case& k : cases) {
        setIdentity(k.role, k.rink);
        TovoSessionControl c(TOVOSESSION_TOVODESK, VERSION);
        bool rights[256];
        int err = -1;
        // The log keeps growing over the three rounds. Searching from this position keeps the
        // message of the second round from being found again in the third.
        size_t mark = coreLog().size();
        ASSERT_FALSE(c.startClientSession(err, ADMIN, ADMIN_PASSWORD, rights)) << coreLog();
        EXPECT_EQ(c.getDB()->dbRole, k.role);
        EXPECT_EQ(c.getDB()->season, 2026);
        EXPECT_EQ(c.getDB()->nodeNr, 3);
        // The registered nodes keep the season of the record just read.
        EXPECT_STREQ(c.registeredNodes->seasonText, "2026");
        EXPECT_EQ(c.isCentralDB(), k.role == 2);
        EXPECT_STREQ(c.getDB()->ownIcerinkID, k.rinkText);
        EXPECT_STREQ(c.getDB()->ownCountryID, k.country);
        bool logged = coreLog().find("Error: Cannot find assigned icerink record 999", mark) != std::string::npos;
        EXPECT_EQ(logged, k.logged);

        TovoInstanceInfoStruct info;
        // Eight bytes are just enough for PRIMARY and its terminator. The initial x shows that a
        // failed read clears the code and does not leave the old text.
        char code[8] = "x";
        // A rink that cannot be found is a failed read, not an empty code.
        EXPECT_EQ(c.admin->getDatabaseInfo(&info, code, err), k.logged);
        EXPECT_EQ(err != 0, k.logged);
        EXPECT_EQ(info.dbRole, k.role);
        EXPECT_STREQ(code, k.role == 2 ? "PRIMARY" : (k.logged ? "" : "HV"));
        c.stopClientSession();
    }
}

TEST_F(TovoSessionControlTest, DestroyResultSetFindsTheOwnerByKind)
{
    TovoSessionControl c(TOVOSESSION_TOVODESK, VERSION);
    bool rights[256];
    int err = -1;
    ASSERT_FALSE(c.startClientSession(err, ADMIN, ADMIN_PASSWORD, rights));

    // The 26 kinds run without a gap from 0x78EFAB45 to 0x78EFAB5D, followed by 0x78EFAB5F. The
    // one skipped, 0x78EFAB5E, belongs to the configuration and is tested below as refused. A new
    // kind of set has to be added here and to the dispatch.
    const int owned[] = {0x78EFAB45, 0x78EFAB46, 0x78EFAB47, 0x78EFAB48, 0x78EFAB49, 0x78EFAB4A,
                         0x78EFAB4B, 0x78EFAB4C, 0x78EFAB4D, 0x78EFAB4E, 0x78EFAB4F, 0x78EFAB50,
                         0x78EFAB51, 0x78EFAB52, 0x78EFAB53, 0x78EFAB54, 0x78EFAB55, 0x78EFAB56,
                         0x78EFAB57, 0x78EFAB58, 0x78EFAB59, 0x78EFAB5A, 0x78EFAB5B, 0x78EFAB5C,
                         0x78EFAB5D, 0x78EFAB5F};
    size_t mark = coreLog().size();
    for (int kind : owned) {
        bool deleted = false;
        // The call takes over the set, and the probe reports its own destruction through the flag.
        // The set must not be touched afterwards.
        c.destroyResultSet(new ProbeSet(kind, &deleted));
        EXPECT_TRUE(deleted) << std::hex << kind;
    }
    EXPECT_EQ(coreLog().substr(mark), "");

    // The configuration's own sets, and sets nobody owns, stay alive.
    for (int kind : {0x78EFAB5E, 0x78EFAB60, -1}) {
        bool deleted = false;
        ProbeSet* set = new ProbeSet(kind, &deleted);
        c.destroyResultSet(set);
        EXPECT_FALSE(deleted);
        EXPECT_EQ(set->getKind(), kind);
        // A refused set still belongs to the caller, so the test deletes it itself; getKind above
        // can be called for the same reason.
        delete set;
    }
    EXPECT_EQ(coreLog().substr(mark),
              "Bad call: Request to destroy an unknown ResultSet, ignored.\n"
              "Bad call: Request to destroy an unknown ResultSet, ignored.\n"
              "Bad call: Request to destroy an unknown ResultSet, ignored.\n");
    // Null is accepted. It comes after the log comparison, so nothing is laid down about whether
    // it is logged.
    c.destroyResultSet(nullptr);
    c.stopClientSession();
}

TEST_F(TovoSessionControlTest, UpdateConfigRereadsTheHeatsSettings)
{
    // Ten codes of two characters, each with its blank, make 30 characters. The blank belongs to
    // the code, which is why the first one is expected as A1 with a trailing space.
    db.exec("INSERT INTO tblconfig VALUES ('infocodes', 'A1 B2 C3 D4 E5 F6 G7 H8 I9 J0 ')");
    TovoSessionControl c(TOVOSESSION_TOVODESK, VERSION);
    bool rights[256];
    int err = -1;
    ASSERT_FALSE(c.startClientSession(err, ADMIN, ADMIN_PASSWORD, rights));
    EXPECT_EQ(c.heats->ManualMode(), 3);
    EXPECT_STREQ(c.heats->infoCodes[0], "A1 ");
    EXPECT_STREQ(c.heats->infoCodes[9], "J0 ");
    // The setters take the value first and the key second. After updateConfig the heats use the
    // new mode within the open session, with no new login.
    c.configuration->setInt(2, "ManualTimeMode");
    c.updateConfig();
    EXPECT_EQ(c.heats->ManualMode(), 2);

    // A stored text shorter than 28 characters gives the default names.
    char names[10][4];
    // Nine codes and the eight blanks between them make 26 characters, two short of the limit. The
    // whole list is then replaced by the defaults; the nine usable codes are not kept. The call
    // still counts as a success.
    c.configuration->setString("A1 B2 C3 D4 E5 F6 G7 H8 I9", "infocodes");
    EXPECT_FALSE(c.heats->loadInfoCodes(names, err));
    EXPECT_STREQ(names[0], "FL ");
    EXPECT_STREQ(names[5], "PB ");
    c.stopClientSession();
}
