#include "db/TovoSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoAccessControl.h"
#include "db/TovoClientSession.h"
#include "db/TovoConfig.h"
#include "db/TovoCoreIni.h"
#include "db/TovoException.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoRegisteredNodeSessionControl.h"
#include "db/TovoResultSet.h"
#include "db/TovoSchemaUpgrade.h"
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
#include "masterdata/TovoHomeCountry.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoLbSelCodeSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimeIndexControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "masterdata/TovoTeamSessionControl.h"
#include "masterdata/TovoTransponderSessionControl.h"
#include "masterdata/TovoValidDistanceSessionControl.h"

#include "platform/InstallRoot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>

namespace {

constexpr int RIGHTS_COUNT = 256;
// The shared codes of the session start.
constexpr int ERR_LOCK_HELD = 3;
constexpr int ERR_LOGIN = 15;

// The owner kinds that take the database lock.
bool takesLock(int owner) { return owner >= TOVOSESSION_TOVODESK && owner <= TOVOSESSION_FERROW; }

// Appends one line to Sessions.log: the time text and the rest of the line.
void sessionLog(const std::string& rest)
{
    char now[20];
    getDateTimeText(now);
    std::string line = std::string(now) + rest;
    appendToLog(sessionLogPath().c_str(), line.c_str());
}

void deleteConfiguration(TovoConfig*& config)
{
    delete config;
    config = nullptr;
}

void clearRights(bool* rights)
{
    for (int i = 0; i < RIGHTS_COUNT; ++i) rights[i] = false;
}

// ---------------------------------------------------------------------------------------
// The member registry. An entry is made from the member's field (and its destroy operation):
// how the member is built, attached and deleted follows from its class.

template <class T> struct FieldOf;
template <class T> struct FieldOf<T* TovoSessionControl::*> {
    using Type = T;
};

template <auto Field> using MemberType = typename FieldOf<decltype(Field)>::Type;

template <auto Field> void createMember(TovoSessionControl& owner)
{
    using T = MemberType<Field>;
    // The controls that reach other members or the installation record keep their owner.
    if constexpr (std::is_constructible_v<T, TovoSessionControl*>) owner.*Field = new T(&owner);
    else owner.*Field = new T();
}

template <auto Field> void destroyMember(TovoSessionControl& owner)
{
    // Through the member's own class; cleared, so that nothing is freed twice.
    delete (owner.*Field);
    owner.*Field = nullptr;
}

template <auto Field>
void attachMember(TovoSessionControl& owner, TovoClientSession* session, TovoConfig* configuration)
{
    tovoAttach(*(owner.*Field), session, configuration);
}

template <auto Field> constexpr bool hasManager()
{
    return TovoOwnsTableManager<MemberType<Field>>;
}

template <auto Field, auto Destroy> void destroySetOf(TovoSessionControl& owner, TovoResultSet* set)
{
    ((owner.*Field)->*Destroy)(set);
}

template <auto Field, auto Destroy = nullptr>
constexpr TovoSessionMember member(const char* name, int deleteRank, int listKind = 0)
{
    static_assert(TovoControlContract<MemberType<Field>>, "a member control keeps the control contract");
    void (*destroySet)(TovoSessionControl&, TovoResultSet*) = nullptr;
    if constexpr (!std::is_null_pointer_v<decltype(Destroy)>) destroySet = &destroySetOf<Field, Destroy>;
    TovoClientSession* (*managerSession)(const TovoSessionControl&) = nullptr;
    if constexpr (hasManager<Field>())
        managerSession = [](const TovoSessionControl& c) { return (c.*Field)->tableManager->session; };
    return {
        name,
        listKind,
        deleteRank,
        hasManager<Field>(),
        &createMember<Field>,
        &destroyMember<Field>,
        &attachMember<Field>,
        destroySet,
        [](const TovoSessionControl& c) { return c.*Field != nullptr; },
        [](const TovoSessionControl& c) { return (c.*Field)->session; },
        [](const TovoSessionControl& c) { return (c.*Field)->configuration; },
        managerSession,
    };
}

using S = TovoSessionControl;

// In the order of creation; the second column is the place in the order of deletion.
const TovoSessionMember MEMBERS[] = {
    member<&S::admin>("admin", 1),
    member<&S::person, &TovoPersonSessionControl::destroyPersonResultSet>("person", 14, TovoPersonListSet::KIND),
    member<&S::area, &TovoAreaSessionControl::destroyAreaResultSet>("area", 6, TovoAreaListSet::KIND),
    member<&S::club, &TovoClubSessionControl::destroyClubResultSet>("club", 7, TovoClubListSet::KIND),
    member<&S::country, &TovoCountrySessionControl::destroyCountryResultSet>("country", 8, TovoCountryListSet::KIND),
    member<&S::icerink, &TovoIcerinkSessionControl::destroyIcerinkResultSet>("ice rink", 9, TovoIcerinkListSet::KIND),
    member<&S::category, &TovoCategorySessionControl::destroyCategoryResultSet>("category", 10,
                                                                              TovoCategoryListSet::KIND),
    member<&S::team, &TovoTeamSessionControl::destroyTeamResultSet>("team", 11, TovoTeamListSet::KIND),
    member<&S::validDistance, &TovoValidDistanceSessionControl::destroyValidDistanceResultSet>(
        "valid distance", 12, TovoValidDistanceListSet::KIND),
    member<&S::selectionCode, &TovoLbSelCodeSessionControl::destroyLbSelCodeResultSet>("selection code", 13,
                                                                                     TovoLbSelCodeListSet::KIND),
    member<&S::competition, &TovoCompetitionSessionControl::destroyCompetitionResultSet>(
        "competition", 4, TovoCompetitionListSet::KIND),
    member<&S::competitionLog, &TovoCompetitionLogSessionControl::destroyCompetitionLogResultSet>(
        "competition log", 5, TovoCompetitionLogListSet::KIND),
    member<&S::distance, &TovoDistanceSessionControl::destroyDistanceResultSet>("distance", 3,
                                                                              TOVO_KIND_DISTANCE_LIST),
    member<&S::group, &TovoGroupSessionControl::destroyGroupResultSet>("group", 2, TOVO_KIND_GROUP_LIST),
    member<&S::competitor, &TovoCompetitorSessionControl::destroyCompetitorResultSet>(
        "competitor", 15, TOVO_KIND_COMPETITOR_LIST),
    member<&S::drawing>("drawing", 16),
    member<&S::pair, &TovoPairSessionControl::destroyPairResultSet>("pair", 17, TOVO_KIND_PAIR_LIST),
    member<&S::report>("report", 19),
    member<&S::globalReport>("global report", 18),
    member<&S::timingLink>("timing link", 20),
    member<&S::heats, &TovoRitSessionControl::destroyRitResultSet>("heats", 21, TOVO_KIND_RIT_LIST),
    member<&S::pointsTable, &TovoQVPointSessionControl::destroyQVPointResultSet>("points table", 22,
                                                                               TovoQVPointListSet::KIND),
    member<&S::seasonTimes, &TovoSeasonTimesSessionControl::destroySeasonTimesResultSet>(
        "season times", 23, TOVO_KIND_SEASON_TIMES_LIST),
    member<&S::seasonTimeIndex, &TovoSeasonTimeIndexControl::destroySeasonTimeIndexResultSet>(
        "season-time index", 24, TovoSeasonTimeIndexListSet::KIND),
    member<&S::recordTimes, &TovoAllRecordTimesSessionControl::destroyAllRecordTimesResultSet>(
        "record times", 25, TovoAllRecordTimesListSet::KIND),
    member<&S::userClasses, &TovoUsrClsSessionControl::destroyUsrClsResultSet>("user classes", 26,
                                                                             TovoUsrClsListSet::KIND),
    member<&S::users, &TovoUserSessionControl::destroyUserResultSet>("users", 27, TovoUserListSet::KIND),
    member<&S::nodes, &TovoNodeSessionControl::destroyNodeResultSet>("nodes", 28, TovoNodeListSet::KIND),
    member<&S::registeredNodes, &TovoRegisteredNodeSessionControl::destroyRegisteredNodeResultSet>(
        "registered nodes", 29, TovoRegisteredNodeListSet::KIND),
    member<&S::transponders, &TovoTransponderSessionControl::destroyTransponderResultSet>(
        "transponders", 30, TovoTransponderListSet::KIND),
    member<&S::outcome, &TovoOutcomeSessionControl::destroyOutcomeResultSet>("outcome", 31, TOVO_KIND_OUTCOME),
    member<&S::access>("access", 0),
};

} // namespace

std::span<const TovoSessionMember> TovoSessionControl::members() { return MEMBERS; }

const char* TovoSessionControl::ownerNameOf(int owner)
{
    switch (owner) {
    case TOVOSESSION_TOVODESK: return "TovoDesk";
    case TOVOSESSION_ETLINK: return "EtLink";
    case TOVOSESSION_FERROW: return "Ferrow";
    default: return "Other";
    }
}

TovoSessionControl::TovoSessionControl(TOVOSESSION_OWNER owner, const char* version)
    : ownerKind(owner)
{
    if (!version || std::strcmp(version, TOVO_MIDDLELAYER_VERSION) != 0)
        throw TovoException("Middlelayer version mismatch");
    copyField(ownerName, ownerNameOf(owner));
    std::srand(unsigned(std::time(nullptr)));
    try {
        createMembers();
        instanceInfo = new TovoInstanceInfoStruct();
        country->countriesChanged = [this] { followOwnCountry(false); };
    } catch (...) {
        deleteMembers();
        throw;
    }
    // TovoCore.ini lies beside the program (with $KAVLOM_ROOT: the root's bin).
    std::string dir = platform::binDirectory() + "/";
    copyField(programDirectory, dir.c_str());
}

TovoSessionControl::~TovoSessionControl()
{
    deleteMembers();
    delete instanceInfo;
    instanceInfo = nullptr;
    // A session the program did not stop: closed without releasing the lock or writing the
    // session log (the server drops the lock with the connection). A client session left
    // by a start that failed at the lock goes the same way.
    deleteConfiguration(configuration);
    try {
        closeClientSession();
    } catch (...) {
        // A destructor cannot report it; the connection is gone all the same.
    }
    sessionOpen = false;
}

void TovoSessionControl::createMembers()
{
    for (const TovoSessionMember& m : MEMBERS) m.create(*this);
}

void TovoSessionControl::deleteMembers()
{
    for (int rank = 0; rank < int(std::size(MEMBERS)); ++rank)
        for (const TovoSessionMember& m : MEMBERS)
            if (m.deleteRank == rank) m.destroy(*this);
}

void TovoSessionControl::attachMembers(TovoClientSession* session, TovoConfig* config)
{
    for (const TovoSessionMember& m : MEMBERS) m.attach(*this, session, config);
}

void TovoSessionControl::closeClientSession()
{
    if (!clientSession) return;
    TovoClientSession* closing = clientSession;
    clientSession = nullptr;
    // The kernel's own connection goes with the session it served.
    kernelSessionClosed(closing);
    delete closing;
}

bool TovoSessionControl::startClientSession(int& err, const char* userName, const char* password,
                                            bool* rights)
{
    err = 0;
    startFailure_.clear();
    bool scratch[RIGHTS_COUNT];
    bool* granted = rights ? rights : scratch;
    // No right may stand from an earlier login while this one is not through.
    clearRights(granted);
    if (openClientSession(err)) return true;
    return runChecksAndLogin(err, userName ? userName : "", password ? password : "", granted);
}

bool TovoSessionControl::openClientSession(int& err)
{
    err = 0;
    if (sessionOpen) return false;
    // A client session left by a start that failed at the lock holds nothing; a new start
    // opens its own.
    closeClientSession();

    TovoConnectionSettings settings;
    TovoCoreIni::read(std::string(programDirectory) + "TovoCore.ini", settings);
    startFailure_.clear();
    clientSession = new TovoClientSession(this, &settings, err, false);
    if (err != 0) {
        startFailure_ = clientSession->failureCause();
        logPrintf("Cannot create TovoClientSession (%i), stopping", err);
        stopClientSession();
        return true;
    }
    // Throws when the lock query itself is refused.
    if (takesLock(ownerKind) && !clientSession->getLock(ownerName)) {
        err = ERR_LOCK_HELD;
        return true;
    }
    configuration = new TovoConfig(clientSession);
    sessionOpen = true;
    attachMembers(clientSession, configuration);
    return false;
}

std::string TovoSessionControl::databaseName() const
{
    if (clientSession) return clientSession->databaseName();
    TovoConnectionSettings settings;
    TovoCoreIni::read(std::string(programDirectory) + "TovoCore.ini", settings);
    return settings.database;
}

bool TovoSessionControl::runChecksAndLogin(int& err, const char* userName, const char* password,
                                           bool* rights)
{
    // The desktop brings an older schema up to date and checks the tables; a refused CHECK or
    // REPAIR leaves its code, which the login and the rights set anew. A schema older than the
    // program's that this account may not change stops the start: the program's statements
    // would fail on it one by one.
    if (ownerKind == TOVOSESSION_TOVODESK) {
        int upgradeErr = 0;
        if (sqlUpgradeWhenOlder(clientSession, upgradeErr, startFailure_)) {
            stopClientSession();
            err = TOVO_ERR_SCHEMA_OLDER;
            return true;
        }
        static_cast<void>(sqlCheckAndRepairTables(clientSession, err));
    }

    // The kernel and the user tables must be the ones the kernel vouches for.
    bool checksFailed = false;
    bool busy = false;
    try {
        checkIdSequence(clientSession);
        if (verifyUserTables(clientSession, userClasses, users)) {
            logPrintf("User tables invalid, stopping");
            checksFailed = true;
        }
    } catch (const TovoKernelBusy& e) {
        // Another program held the kernel row past the lock time-out: nothing is broken.
        logPrintf("Kernel not available (%s), stopping", e.what());
        checksFailed = busy = true;
    } catch (const std::exception& e) {
        logPrintf("Kernel check failed (%s), stopping", e.what());
        checksFailed = true;
    } catch (...) {
        logPrintf("Kernel check failed, stopping");
        checksFailed = true;
    }
    if (checksFailed) {
        stopClientSession();
        err = busy ? SQL_ERR_FAILED : TOVO_ERR_SESSION_CHECKS;
        return true;
    }

    // The operations of the user control take writable texts.
    std::string name = userName;
    std::string secret = password;
    int userClass = 0;
    if (ownerKind == TOVOSESSION_ETLINK && users->isSpecialETUser(name.data(), secret.data())) {
        userClass = TOVO_CLASS_ETLINK;
    } else {
        int loginErr = 0;
        if (users->failedToAuthorize(name.data(), secret.data(), userClass, loginErr)) {
            logPrintf("unknown user or password for (%s)",
                      ownerKind == TOVOSESSION_ETLINK ? "ETLINK" : name.c_str());
            stopClientSession();
            err = ERR_LOGIN;
            return true;
        }
    }

    if (access->getUserClassAccess(userClass, rights, err)) {
        appendToLog(libraryLogPath().c_str(), "Access error");
        clearRights(rights);
        stopClientSession();
        if (err == 0) err = TOVO_ERR_SESSION_CHECKS;
        return true;
    }
    rights[RIGHTS_COUNT - 1] = userClass == 1;

    try {
        readInstanceInfo(clientSession, instanceInfo);
    } catch (const std::exception& e) {
        bool held = dynamic_cast<const TovoKernelBusy*>(&e) != nullptr;
        logPrintf(held ? "Kernel not available (%s), stopping" : "Kernel check failed (%s), stopping", e.what());
        clearRights(rights);
        stopClientSession();
        err = held ? SQL_ERR_FAILED : TOVO_ERR_SESSION_CHECKS;
        return true;
    }
    country->forgetHomeCountry();
    followOwnCountry(true);
    // The registered nodes keep the season as text: taken again now that the record is read.
    registeredNodes->setSession(clientSession, configuration);

    if (ownerKind == TOVOSESSION_ETLINK) {
        logPrintf("user %s logged in", "ETLINK");
    } else {
        logPrintf("user %s logged in", name.c_str());
        sessionLog(" user '" + name + "' logged in");
    }
    return err != 0;
}

void TovoSessionControl::stopClientSession()
{
    // Nothing was opened (or a failed start stopped it already): nothing to close or log.
    if (!clientSession && !sessionOpen && !configuration) return;

    attachMembers(nullptr, nullptr);
    deleteConfiguration(configuration);

    // A client session whose opening failed, or that did not get the lock, holds no lock and
    // is only deleted (a database name too long for the server is too long for a lock name).
    // A refused release is reported after the session is closed, so nothing is left half open.
    std::exception_ptr releaseFailure;
    if (sessionOpen && clientSession && takesLock(ownerKind) && clientSession->command()) {
        try {
            clientSession->releaseLock(ownerName);
        } catch (...) {
            releaseFailure = std::current_exception();
        }
    }
    closeClientSession();
    sessionOpen = false;
    if (ownerKind != TOVOSESSION_ETLINK) sessionLog(" session closed");
    if (releaseFailure) std::rethrow_exception(releaseFailure);
}

void TovoSessionControl::getClientSessionInfo(bool& isLocal, char** server)
{
    static char none[1] = "";
    if (!clientSession) {
        isLocal = false;
        if (server) *server = none;
        return;
    }
    isLocal = clientSession->isLocal();
    if (server) *server = clientSession->settings().host;
}

void TovoSessionControl::destroyResultSet(TovoResultSet* set)
{
    if (!set) return;
    int kind = set->getKind();
    for (const TovoSessionMember& m : MEMBERS) {
        if (m.destroySet && m.listKind == kind) {
            m.destroySet(*this, set);
            return;
        }
    }
    // The configuration's own sets among them: only TovoConfig makes and destroys those.
    logPrintf("Bad call: Request to destroy an unknown ResultSet, ignored.");
}

bool TovoSessionControl::connectionLost()
{
    MySQLConnection* connection = clientSession ? clientSession->connection() : nullptr;
    if (!connection || !connection->isConnected()) return false;
    if (!connection->isLost()) connection->ping();
    return connection->isLost();
}

bool TovoSessionControl::isCentralDB() { return instanceInfo && instanceInfo->dbRole == DBROLE_CENTRAL; }

char* TovoSessionControl::getVersion(char* text, bool* flag)
{
    if (text) std::strcpy(text, TOVO_MIDDLELAYER_VERSION);
    if (flag) *flag = false;
    return text;
}

TovoInstanceInfoStruct* TovoSessionControl::getDB() { return instanceInfo; }

void TovoSessionControl::updateConfig()
{
    if (heats) heats->updateConfig();
    // The home country may be named anew.
    if (country) country->forgetHomeCountry();
    followOwnCountry(false);
}

int TovoSessionControl::highestSyncGeneration(int& err)
{
    err = 0;
    if (!admin) {
        err = SQL_ERR_FAILED;
        return 0;
    }
    return admin->getHighestGeneration(err);
}

char TovoSessionControl::manualTimeMode() { return heats ? heats->ManualMode() : 3; }

const char* TovoSessionControl::statusCodeName(int code) { return heats ? heats->getCustomCodeNameFor(code) : nullptr; }

bool TovoSessionControl::scheduleClosedHere(int& count, int& err)
{
    count = 0;
    err = 0;
    return competition && competition->scheduleClosedHere(count, err);
}

bool TovoSessionControl::finalReportRun() { return report && report->finalFlag; }

void TovoSessionControl::followOwnCountry(bool logMissingRink)
{
    if (!instanceInfo || !country || !icerink || !clientSession) return;
    TovoHomeCountry::takeFederationCountry(this);
    bool ownRink = false;
    if (instanceInfo->ownIcerinkID[0] != 0) {
        IcerinkDataRec rink{};
        int rinkErr = 0;
        ownRink = !icerink->getRecordFromHandle(&rink, instanceInfo->ownIcerinkID, 0, rinkErr);
        if (ownRink) copyField(instanceInfo->ownCountryID, rink.irkCountryID);
        else if (logMissingRink) logPrintf("Error: Cannot find assigned icerink record %s", instanceInfo->ownIcerinkID);
    }
    if (!ownRink) copyField(instanceInfo->ownCountryID, country->homeCountryHandle().c_str());
    // What depends on the own country follows it (a failure is tried again at the next call).
    static_cast<void>(TovoHomeCountry::followOwnCountry(this));
}
