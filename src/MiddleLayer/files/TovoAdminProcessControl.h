#pragma once
// The administration process control: imports and exports of data files, the season's
// dates and the installation record for the programs. Built in place by the session
// control with the owner set, no session and no monitor function.
//
// The person import, the exports, the import of data files itself (importData) and the
// highest generation come with the data exchange; until then importData answers "not
// available" (TOVO_ERR_NOT_AVAILABLE).
#include "db/TovoInstanceInfo.h"

class TovoClientSession;
class TovoConfig;
class TovoSessionControl;

// The kind of data file an import expects.
enum FILEEXPORT_TYPES : unsigned char {
    FILEEXPORT_SYNCDATA = 0,          // transfer file
    FILEEXPORT_COMPETITION = 1,       // competition file
    FILEEXPORT_COMPETITION_NEW = 2,   // competition file, imported under a new competition ID
    FILEEXPORT_ALLRECORDS = 3         // records file
};

// What an imported competition does to a live one with the same ID.
enum COMPETITION_OVERWRITE_MODES : unsigned char {
    OVERWRITE_NONE = 0,       // the live competition stays
    OVERWRITE_EXISTING = 1    // it may be replaced
};

// An operation whose work is not part of this build yet.
constexpr int TOVO_ERR_NOT_AVAILABLE = 99;

class TovoAdminProcessControl {
public:
    explicit TovoAdminProcessControl(TovoSessionControl* owner) : owner(owner) {}
    TovoAdminProcessControl(const TovoAdminProcessControl&) = delete;
    TovoAdminProcessControl& operator=(const TovoAdminProcessControl&) = delete;

    // ---- virtual operations, in their relative slot order ----

    // day lies in the installation's season: firstDateInSeason <= day <= first + 371.
    virtual bool dateInSeason(int day);
    // 1 July of the season year as a day number: season * 372 + 186.
    virtual int firstDateInSeason();
    // 30 June of the following year: firstDateInSeason + 370.
    virtual int lastDateInSeason();
    // Imports a compressed data file of the given kind (sender, text and date out when not
    // null). True on failure. Not available in this build: err TOVO_ERR_NOT_AVAILABLE, a
    // line in the library log, true.
    virtual bool importData(char* file, int& err, FILEEXPORT_TYPES kind,
                            COMPETITION_OVERWRITE_MODES mode, TovoInstanceInfoStruct* sender,
                            char* text, long* date);
    // importData with kind 2, mode 0 and no date; returns what that returns.
    virtual bool importAsNewCompetition(char* file, int& err, TovoInstanceInfoStruct* sender,
                                        char* text);
    // importData with kind 0, mode 0 and the date out; on success the date is stored as
    // "LatestImportDate". Returns what importData returns.
    virtual bool importSyncData(char* file, int& err, TovoInstanceInfoStruct* sender);
    // err 0; copies the installation record into record and, when rinkCode is given, writes
    // the own rink's code into it (at least 8 bytes), or "PRIMARY" when there is no own
    // rink; a rink that cannot be read leaves its code in err and an empty text. Always false.
    virtual bool getDatabaseInfo(TovoInstanceInfoStruct* record, char* rinkCode, int& err);
    // Keeps the progress function that imports call (null: none).
    virtual void setMonitorFunc(void (*function)(void*, int));

    // Behind the slots, so that they keep their places.
    virtual ~TovoAdminProcessControl() = default;

    // ---- fields, in order ----
    TovoSessionControl* owner;                   // reaches the installation record and every control
    TovoClientSession* session = nullptr;        // attached at session start, null after stop
    TovoConfig* configuration = nullptr;         // attached with the session
    void (*monitorFunc)(void*, int) = nullptr;   // progress callback, or none
};
