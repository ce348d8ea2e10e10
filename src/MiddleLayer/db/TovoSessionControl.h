#pragma once
// The library's entry object. A program makes exactly one, names its owner kind, and from
// then on reaches every service of the library through it: its own eight virtual
// operations and the pointers to its 33 member controls, which the programs read directly
// from the object (their order is part of the library's interface). The session control
// owns the members for its whole life, and the client session and the configuration from
// session start to session stop. No database work happens before startClientSession.
#include "db/TovoInstanceInfo.h"

#include <concepts>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <type_traits>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;

class TovoAdminProcessControl;
class TovoPersonSessionControl;
class TovoAreaSessionControl;
class TovoClubSessionControl;
class TovoCountrySessionControl;
class TovoIcerinkSessionControl;
class TovoCategorySessionControl;
class TovoTeamSessionControl;
class TovoValidDistanceSessionControl;
class TovoLbSelCodeSessionControl;
class TovoCompetitionSessionControl;
class TovoCompetitionLogSessionControl;
class TovoDistanceSessionControl;
class TovoGroupSessionControl;
class TovoCompetitorSessionControl;
class TovoDrawingProcessControl;
class TovoPairSessionControl;
class TovoQVPointSessionControl;
class TovoReportProcessControl;
class TovoGlobRepProcessControl;
class TovoETSessionControl;
class TovoRitSessionControl;
class TovoSeasonTimesSessionControl;
class TovoSeasonTimeIndexControl;
class TovoAllRecordTimesSessionControl;
class TovoUsrClsSessionControl;
class TovoUserSessionControl;
class TovoNodeSessionControl;
class TovoRegisteredNodeSessionControl;
class TovoTransponderSessionControl;
class TovoOutcomeSessionControl;
class TovoAccessControl;

// Who opened the session. It names the database lock, so one program of each kind can
// work on a database at a time; any other value is named "Other" and takes no lock.
enum TOVOSESSION_OWNER : unsigned char {
    TOVOSESSION_TOVODESK = 1,
    TOVOSESSION_ETLINK = 2,
    TOVOSESSION_FERROW = 3
};

// The interface version the programs must be built for.
#define TOVO_MIDDLELAYER_VERSION "version 2.41.1"

// Error codes of startClientSession besides the shared ones (1, 2, 3, 4, 15 and those of
// the called steps).
// The kernel or user-table check at session start failed (integrity seal, changed user
// tables, a refused kernel statement); the session is stopped.
constexpr int TOVO_ERR_SESSION_CHECKS = 16;
// The database's layout is older than the program's and the account may not bring it up to
// date (no ALTER right); the session is stopped.
constexpr int TOVO_ERR_SCHEMA_OLDER = 17;

class TovoSessionControl;
class TovoTableManager;

// The contract of a member control, as the session control attaches it: it is never copied
// (it owns what it holds), it shows the session and the configuration it works with, it is
// attached either through its own setSession(session, configuration) (a control with caches
// of the database) or by setting both, and a table manager it has is its own (a
// std::unique_ptr) and follows the session. Checked for every row of the member registry.
template <class C>
concept TovoOwnsTableManager = requires(C& c) {
    requires std::same_as<decltype(c.tableManager), std::unique_ptr<TovoTableManager>>;
};
template <class C>
concept TovoControlContract =
    !std::is_copy_constructible_v<C> && !std::is_copy_assignable_v<C> &&
    requires(const C& c) {
        { c.session } -> std::convertible_to<TovoClientSession*>;
        { c.configuration } -> std::convertible_to<TovoConfig*>;
    } &&
    (requires(C& c, TovoClientSession* s, TovoConfig* f) { c.setSession(s, f); } ||
     requires(C& c, TovoClientSession* s, TovoConfig* f) {
         c.session = s;
         c.configuration = f;
     }) &&
    (!requires(C& c) { c.tableManager; } || TovoOwnsTableManager<C>);

// Attaches the control to the session and the configuration (null for none: what the session
// stop leaves), its table manager with it, and empties its cached distance where it keeps one.
// The one way for the session control, a control's twin on another session and the tests.
template <TovoControlContract C>
void tovoAttach(C& control, TovoClientSession* session, TovoConfig* configuration)
{
    if constexpr (requires { control.setSession(session, configuration); }) {
        control.setSession(session, configuration);
    } else {
        control.session = session;
        control.configuration = configuration;
        if constexpr (requires { control.tableManager; }) control.tableManager->setSession(session);
    }
    if constexpr (requires { control.resetCachedDist(); }) control.resetCachedDist();
}

// One member control as the session control's registry knows it: one table of these drives
// the creation, the attaching and detaching of session and configuration, the deletion and
// the hand-back of result sets. The configuration (member 32) is not in it: it is made at
// session start and deleted at stop.
struct TovoSessionMember {
    const char* name;
    int listKind;     // kind code of the result sets the member makes and destroys; 0: none
    int deleteRank;   // place in the order in which the destructor deletes the members
    bool hasTableManager;
    void (*create)(TovoSessionControl& owner);
    void (*destroy)(TovoSessionControl& owner);
    void (*attach)(TovoSessionControl& owner, TovoClientSession* session, TovoConfig* configuration);
    void (*destroySet)(TovoSessionControl& owner, TovoResultSet* set);   // null when listKind is 0
    // What the member holds now: whether it is there, its session and configuration, the
    // session of its table manager (null without one).
    bool (*exists)(const TovoSessionControl& owner);
    TovoClientSession* (*session)(const TovoSessionControl& owner);
    TovoConfig* (*configuration)(const TovoSessionControl& owner);
    TovoClientSession* (*managerSession)(const TovoSessionControl& owner);
};

class TovoSessionControl {
public:
    // Throws TovoException "Middlelayer version mismatch" when version is not exactly
    // "version 2.41.1"; nothing is built then.
    TovoSessionControl(TOVOSESSION_OWNER owner, const char* version);
    // Deletes every member, the installation record and, when still there, the client
    // session and the configuration (without releasing the lock or writing the session
    // log: a program that wants both calls stopClientSession first).
    virtual ~TovoSessionControl();
    TovoSessionControl(const TovoSessionControl&) = delete;
    TovoSessionControl& operator=(const TovoSessionControl&) = delete;

    // Slot 0: opens the session, runs the checks, logs the user in and fills rights (256
    // bool: 0-254 the class's rights for this database role, 255 = class is 1). True on
    // failure with the code in err. rights is all false after a failed login.
    [[nodiscard]] virtual bool startClientSession(int& err, const char* userName, const char* password,
                                    bool* rights);
    // Opens the client session and takes the database lock of the owner kind, without a
    // login: a program that wants to know before its login whether another of its kind works
    // on the database calls it first (true on failure with the code in err; 3 the lock is held),
    // and startClientSession then logs in on this session. Nothing to do for an open session.
    [[nodiscard]] bool openClientSession(int& err);
    // The database that the session works on, or that the connection settings name before it
    // is open (so a start refused at the lock can name it).
    std::string databaseName() const;
    // Why the last start failed, in words that name the setting or the grant that mends it
    // (empty when it did not fail, or when its code says all there is).
    const std::string& startFailure() const { return startFailure_; }
    // Slot 1: detaches every member, deletes the configuration, releases the lock, closes
    // the client session and writes the session log.
    virtual void stopClientSession();
    // Slot 2: whether the server is this PC and the server name of the connection settings
    // ("" for the default). Without an open session: false and "".
    virtual void getClientSessionInfo(bool& isLocal, char** server);
    // Slot 3: hands a result set back to the control that made it, chosen by its kind
    // code; an unknown kind is logged and left alone; null does nothing.
    virtual void destroyResultSet(TovoResultSet* set);
    // Slot 4: the installation's database role is central.
    virtual bool isCentralDB();
    // Slot 5: "version 2.41.1" into text (when given), flag (when given) false; returns text.
    virtual char* getVersion(char* text, bool* flag);
    // Slot 6: the installation record (owned here; callers copy from it).
    virtual TovoInstanceInfoStruct* getDB();
    // Slot 7: the heats control rereads its cached settings; the home country is looked up
    // anew.
    virtual void updateConfig();

    // The installation record's own country: the own rink's country, else (no own rink, or
    // not in the database yet) the home country. The session start, a changed configuration,
    // a change of the countries and every import call it. logMissingRink: an own rink that
    // cannot be read is logged.
    void followOwnCountry(bool logMissingRink);
    // The highest sync generation this database holds in its exchanged tables (the data
    // exchange's count, for the controls below it); err set on a failed read.
    int highestSyncGeneration(int& err);
    // What the master-data and competition controls ask of the controls of a layer above their
    // own, answered here where every member is known, so that no control includes a layer above it.
    // The heats' timing mode of a time by hand; 3 without the heats control.
    char manualTimeMode();
    // The heats' custom name of status code 0 to 9 (the empty text for another code); null
    // without the heats control.
    const char* statusCodeName(int code);
    // The competitions closed here scheduled for their closing at the central office (the
    // competition control's scheduleClosedHere); without that control nothing is, and false.
    [[nodiscard]] bool scheduleClosedHere(int& count, int& err);
    // The report runs of this session are final ones (the report control's flag).
    bool finalReportRun();

    // The connection to the database went away while the session was open (the server stopped
    // or broke off). The failed operations answer their usual code (5 for a statement); this
    // tells a program that no later one can succeed, as the session never reconnects. Asked
    // after a failure: while the session's own connection has not failed (the failure came from
    // another connection of the library), the server is asked whether it still answers there.
    bool connectionLost();

    // The name of an owner kind: "TovoDesk", "EtLink", "Ferrow" or "Other".
    static const char* ownerNameOf(int owner);
    // The member registry, in the order of creation.
    static std::span<const TovoSessionMember> members();

    // ---- fields, in the order the programs rely on ----
    TovoClientSession* clientSession = nullptr;   // null while no session is open
    bool sessionOpen = false;                     // client session, lock and configuration in place
    TovoInstanceInfoStruct* instanceInfo = nullptr;
    TOVOSESSION_OWNER ownerKind;
    char ownerName[16] = {};                      // names the database lock
    char programDirectory[256] = {};              // the program's folder, ending in '/'

    // The 33 members.
    TovoAdminProcessControl* admin = nullptr;                     // 1
    TovoPersonSessionControl* person = nullptr;                   // 2
    TovoAreaSessionControl* area = nullptr;                       // 3
    TovoClubSessionControl* club = nullptr;                       // 4
    TovoCountrySessionControl* country = nullptr;                 // 5
    TovoIcerinkSessionControl* icerink = nullptr;                 // 6
    TovoCategorySessionControl* category = nullptr;               // 7
    TovoTeamSessionControl* team = nullptr;                       // 8
    TovoValidDistanceSessionControl* validDistance = nullptr;     // 9
    TovoLbSelCodeSessionControl* selectionCode = nullptr;         // 10
    TovoCompetitionSessionControl* competition = nullptr;         // 11
    TovoCompetitionLogSessionControl* competitionLog = nullptr;   // 12
    TovoDistanceSessionControl* distance = nullptr;               // 13
    TovoGroupSessionControl* group = nullptr;                     // 14
    TovoCompetitorSessionControl* competitor = nullptr;           // 15
    TovoDrawingProcessControl* drawing = nullptr;                 // 16
    TovoPairSessionControl* pair = nullptr;                       // 17
    TovoQVPointSessionControl* pointsTable = nullptr;             // 18
    TovoReportProcessControl* report = nullptr;                   // 19
    TovoGlobRepProcessControl* globalReport = nullptr;            // 20
    TovoETSessionControl* timingLink = nullptr;                   // 21
    TovoRitSessionControl* heats = nullptr;                       // 22
    TovoSeasonTimesSessionControl* seasonTimes = nullptr;         // 23
    TovoSeasonTimeIndexControl* seasonTimeIndex = nullptr;        // 24
    TovoAllRecordTimesSessionControl* recordTimes = nullptr;      // 25
    TovoUsrClsSessionControl* userClasses = nullptr;              // 26
    TovoUserSessionControl* users = nullptr;                      // 27
    TovoNodeSessionControl* nodes = nullptr;                      // 28
    TovoRegisteredNodeSessionControl* registeredNodes = nullptr;  // 29
    TovoTransponderSessionControl* transponders = nullptr;        // 30
    TovoOutcomeSessionControl* outcome = nullptr;                 // 31
    TovoConfig* configuration = nullptr;                          // 32: made at session start
    TovoAccessControl* access = nullptr;                          // 33

private:
    void createMembers();
    void deleteMembers();
    void attachMembers(TovoClientSession* session, TovoConfig* config);
    void closeClientSession();
    [[nodiscard]] bool runChecksAndLogin(int& err, const char* userName, const char* password, bool* rights);

    std::string startFailure_;
};
