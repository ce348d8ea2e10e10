#include "db/TovoSessionControl.h"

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

} // namespace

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
    admin = new TovoAdminProcessControl(this);
    person = new TovoPersonSessionControl(this);
    area = new TovoAreaSessionControl();
    club = new TovoClubSessionControl();
    country = new TovoCountrySessionControl();
    icerink = new TovoIcerinkSessionControl(this);
    category = new TovoCategorySessionControl();
    team = new TovoTeamSessionControl();
    validDistance = new TovoValidDistanceSessionControl();
    selectionCode = new TovoLbSelCodeSessionControl();
    competition = new TovoCompetitionSessionControl(this);
    competitionLog = new TovoCompetitionLogSessionControl(this);
    distance = new TovoDistanceSessionControl(this);
    group = new TovoGroupSessionControl(this);
    competitor = new TovoCompetitorSessionControl(this);
    drawing = new TovoDrawingProcessControl(this);
    pair = new TovoPairSessionControl(this);
    report = new TovoReportProcessControl(this);
    globalReport = new TovoGlobRepProcessControl(this);
    timingLink = new TovoETSessionControl(this);
    heats = new TovoRitSessionControl(this);
    pointsTable = new TovoQVPointSessionControl();
    seasonTimes = new TovoSeasonTimesSessionControl(this);
    seasonTimeIndex = new TovoSeasonTimeIndexControl(this);
    recordTimes = new TovoAllRecordTimesSessionControl(this);
    userClasses = new TovoUsrClsSessionControl();
    users = new TovoUserSessionControl(this);
    nodes = new TovoNodeSessionControl(this);
    registeredNodes = new TovoRegisteredNodeSessionControl(this);
    transponders = new TovoTransponderSessionControl();
    outcome = new TovoOutcomeSessionControl(this);
    access = new TovoAccessControl(this);
}

void TovoSessionControl::deleteMembers()
{
    // Each member through its own class; the pointers are cleared so that nothing is freed twice.
    auto drop = [](auto*& member) {
        delete member;
        member = nullptr;
    };
    drop(access);
    drop(admin);
    drop(group);
    drop(distance);
    drop(competition);
    drop(competitionLog);
    drop(area);
    drop(club);
    drop(country);
    drop(icerink);
    drop(category);
    drop(team);
    drop(validDistance);
    drop(selectionCode);
    drop(person);
    drop(competitor);
    drop(drawing);
    drop(pair);
    drop(globalReport);
    drop(report);
    drop(timingLink);
    drop(heats);
    drop(pointsTable);
    drop(seasonTimes);
    drop(seasonTimeIndex);
    drop(recordTimes);
    drop(userClasses);
    drop(users);
    drop(nodes);
    drop(registeredNodes);
    drop(transponders);
    drop(outcome);
}

void TovoSessionControl::attachMembers(TovoClientSession* session, TovoConfig* config)
{
    admin->session = session;
    admin->config = config;
    person->session = session;
    person->config = config;
    person->tableManager->setSession(session);
    icerink->session = session;
    icerink->config = config;
    icerink->tableManager->setSession(session);
    area->session = session;
    area->config = config;
    area->tableManager->setSession(session);
    club->session = session;
    club->config = config;
    club->tableManager->setSession(session);
    country->session = session;
    country->config = config;
    country->tableManager->setSession(session);
    category->session = session;
    category->config = config;
    category->tableManager->setSession(session);
    team->session = session;
    team->config = config;
    validDistance->setSession(session, config);
    selectionCode->session = session;
    selectionCode->config = config;
    selectionCode->tableManager->setSession(session);
    competition->session = session;
    competition->config = config;
    competition->tableManager->setSession(session);
    competitionLog->session = session;
    competitionLog->config = config;
    distance->session = session;
    distance->config = config;
    distance->tableManager->setSession(session);
    distance->resetCachedDist();
    group->session = session;
    group->config = config;
    group->tableManager->setSession(session);
    competitor->session = session;
    competitor->config = config;
    competitor->tableManager->setSession(session);
    drawing->session = session;
    drawing->config = config;
    pair->session = session;
    pair->config = config;
    globalReport->session = session;
    globalReport->config = config;
    report->session = session;
    report->config = config;
    timingLink->session = session;
    timingLink->config = config;
    heats->setSession(session, config);
    pointsTable->session = session;
    pointsTable->config = config;
    pointsTable->tableManager->setSession(session);
    seasonTimes->session = session;
    seasonTimes->config = config;
    seasonTimes->tableManager->setSession(session);
    seasonTimeIndex->session = session;
    seasonTimeIndex->config = config;
    recordTimes->session = session;
    recordTimes->config = config;
    recordTimes->tableManager->setSession(session);
    userClasses->session = session;
    userClasses->configuration = config;
    userClasses->tableManager->setSession(session);
    users->session = session;
    users->configuration = config;
    users->tableManager->setSession(session);
    nodes->session = session;
    nodes->configuration = config;
    nodes->tableManager->setSession(session);
    registeredNodes->setSession(session, config);
    transponders->session = session;
    transponders->config = config;
    transponders->tableManager->setSession(session);
    outcome->session = session;
    outcome->config = config;
    access->session = session;
    access->configuration = config;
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
    bool scratch[RIGHTS_COUNT];
    bool* granted = rights ? rights : scratch;
    // No right may stand from an earlier login while this one is not through.
    clearRights(granted);
    if (!sessionOpen) {
        // A client session left by a start that failed at the lock holds nothing; a new
        // start opens its own.
        closeClientSession();

        TovoConnectionSettings settings;
        TovoCoreIni::read(std::string(programDirectory) + "TovoCore.ini", settings);
        clientSession = new TovoClientSession(this, &settings, err, false);
        if (err != 0) {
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
    }
    return runChecksAndLogin(err, userName ? userName : "", password ? password : "", granted);
}

bool TovoSessionControl::runChecksAndLogin(int& err, const char* userName, const char* password,
                                           bool* rights)
{
    // The desktop brings the schema up to date and checks the tables; a refused CHECK or
    // REPAIR leaves its code, which the login and the rights set anew.
    if (ownerKind == TOVOSESSION_TOVODESK) sqlCheckAndRepairTables(clientSession, &err);

    // The kernel and the user tables must be the ones the kernel vouches for.
    bool checksFailed = false;
    try {
        checkIdSequence(clientSession);
        if (verifyUserTables(clientSession, userClasses, users)) {
            logPrintf("User tables invalid, stopping");
            checksFailed = true;
        }
    } catch (const std::exception& e) {
        logPrintf("Kernel check failed (%s), stopping", e.what());
        checksFailed = true;
    } catch (...) {
        logPrintf("Kernel check failed, stopping");
        checksFailed = true;
    }
    if (checksFailed) {
        stopClientSession();
        err = TOVO_ERR_SESSION_CHECKS;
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
        logPrintf("Kernel check failed (%s), stopping", e.what());
        clearRights(rights);
        stopClientSession();
        err = TOVO_ERR_SESSION_CHECKS;
        return true;
    }
    if (instanceInfo->ownIcerinkID[0] != 0) {
        IcerinkDataRec rink{};
        int rinkErr = 0;
        if (!icerink->getRecordFromHandle(&rink, instanceInfo->ownIcerinkID, 0, rinkErr))
            copyField(instanceInfo->ownCountryID, rink.irkCountryID);
        else
            logPrintf("Error: Cannot find assigned icerink record %s", instanceInfo->ownIcerinkID);
    }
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
    switch (set->getKind()) {
    case TovoPersonSessionControl::LIST_SET_KIND: person->destroyPersonResultSet(set); break;
    case TovoCompetitionSessionControl::LIST_SET_KIND: competition->destroyCompetitionResultSet(set); break;
    case TovoCompetitionLogSessionControl::LIST_SET_KIND: competitionLog->destroyCompetitionLogResultSet(set); break;
    case TovoDistanceSessionControl::LIST_SET_KIND: distance->destroyDistanceResultSet(set); break;
    case TovoGroupSessionControl::LIST_SET_KIND: group->destroyGroupResultSet(set); break;
    case TovoCompetitorSessionControl::LIST_SET_KIND: competitor->destroyCompetitorResultSet(set); break;
    case TovoAreaSessionControl::LIST_SET_KIND: area->destroyAreaResultSet(set); break;
    case TovoClubSessionControl::LIST_SET_KIND: club->destroyClubResultSet(set); break;
    case TovoCountrySessionControl::LIST_SET_KIND: country->destroyCountryResultSet(set); break;
    case TovoIcerinkSessionControl::LIST_SET_KIND: icerink->destroyIcerinkResultSet(set); break;
    case TovoCategorySessionControl::LIST_SET_KIND: category->destroyCategoryResultSet(set); break;
    case TovoTeamSessionControl::LIST_SET_KIND: team->destroyTeamResultSet(set); break;
    case TovoValidDistanceSessionControl::LIST_SET_KIND: validDistance->destroyValidDistanceResultSet(set); break;
    case TovoLbSelCodeSessionControl::LIST_SET_KIND: selectionCode->destroyLbSelCodeResultSet(set); break;
    case TovoPairSessionControl::LIST_SET_KIND: pair->destroyPairResultSet(set); break;
    case TovoRitSessionControl::LIST_SET_KIND: heats->destroyRitResultSet(set); break;
    case TovoSeasonTimesSessionControl::LIST_SET_KIND: seasonTimes->destroySeasonTimesResultSet(set); break;
    case TovoSeasonTimeIndexControl::LIST_SET_KIND: seasonTimeIndex->destroySeasonTimeIndexResultSet(set); break;
    case TovoAllRecordTimesSessionControl::LIST_SET_KIND: recordTimes->destroyAllRecordTimesResultSet(set); break;
    case TovoQVPointSessionControl::LIST_SET_KIND: pointsTable->destroyQVPointResultSet(set); break;
    case TovoOutcomeSessionControl::RESULT_SET_KIND: outcome->destroyOutcomeResultSet(set); break;
    case TovoUsrClsListSet::KIND: userClasses->destroyUsrClsResultSet(set); break;
    case TovoUserListSet::KIND: users->destroyUserResultSet(set); break;
    case TovoNodeListSet::KIND: nodes->destroyNodeResultSet(set); break;
    case TovoRegisteredNodeListSet::KIND: registeredNodes->destroyRegisteredNodeResultSet(set); break;
    case TovoTransponderSessionControl::LIST_SET_KIND: transponders->destroyTransponderResultSet(set); break;
    default:
        // The configuration's own sets among them: only TovoConfig makes and destroys those.
        logPrintf("Bad call: Request to destroy an unknown ResultSet, ignored.");
        break;
    }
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
}
