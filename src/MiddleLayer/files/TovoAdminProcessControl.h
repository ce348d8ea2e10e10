#pragma once
// The administration process control: the person import from member-administration files,
// the exports and imports of data files between nodes, the season's dates, the highest
// synchronisation generation and the installation record for the programs. Built in place by
// the session control with the owner set, no session and no monitor function; it owns no
// table of its own.
#include "competition/TovoOverwriteModes.h"
#include "db/TovoInstanceInfo.h"

class TovoClientSession;
class TovoConfig;
class TovoSessionControl;
struct ImportPersonsHandle;

// The kind of data file an import expects.
enum FILEEXPORT_TYPES : unsigned char {
    FILEEXPORT_SYNCDATA = 0,          // transfer file
    FILEEXPORT_COMPETITION = 1,       // competition file
    FILEEXPORT_COMPETITION_NEW = 2,   // competition file, imported under a new competition ID
    FILEEXPORT_ALLRECORDS = 3         // records file
};

// The central database has given out the last synchronisation generation its columns hold:
// it writes no transfer file, which the rinks could not tell from an older one.
constexpr int TOVO_ERR_GENERATIONS_USED_UP = 1075;

// What a transfer file carries.
enum DATAEXPORT_CONTENT : int {
    DATAEXPORT_FULL = 0,       // "FULL": everything, for a new or reset node
    DATAEXPORT_DELTA = 1,      // "DELTA": the changes since the receiver's generation
    DATAEXPORT_LITEHOME = 2    // "LITEHOME": master data and one rink's season times
};

class TovoAdminProcessControl {
public:
    explicit TovoAdminProcessControl(TovoSessionControl* owner) : owner(owner) {}
    TovoAdminProcessControl(const TovoAdminProcessControl&) = delete;
    TovoAdminProcessControl& operator=(const TovoAdminProcessControl&) = delete;

    // ---- virtual operations, in slot order ----

    // 1-3: the person import of a member-administration file, line by line (files/TovoPersonImport.h).
    [[nodiscard]] virtual ImportPersonsHandle* ImportPersons_INIT(char* fileName, int& err);
    [[nodiscard]] virtual bool ImportPersons_RUN(ImportPersonsHandle* handle);
    // DONE frees the handle; true when nothing of the import could be kept (err the code).
    [[nodiscard]] virtual bool ImportPersons_DONE(ImportPersonsHandle* handle, int& err);
    // 4: day lies in the installation's season: firstDateInSeason <= day <= first + 371.
    virtual bool dateInSeason(int day);
    // 5: 1 July of the season year as a day number: season * 372 + 186.
    virtual int firstDateInSeason();
    // 6: 30 June of the following year: firstDateInSeason + 370.
    virtual int lastDateInSeason();
    // 7: the competition file of one competition; true when it is not written (no file is
    // left then).
    [[nodiscard]] virtual bool exportCompetitionToFile(char* competition, char* fileName, int& err);
    // 8: the transfer file of the content; flag goes to the season-time writer; target: the
    // receiving rink (the central database's DELTA needs one, an ice rink's may have none).
    // True when it is not written: a refused combination, a stamp or a section that fails
    // (no file is left then).
    [[nodiscard]] virtual bool exportGlobalData(char* fileName, int& err, DATAEXPORT_CONTENT content, bool flag,
                                  char* targetRink);
    // 9: the records file with every record time.
    [[nodiscard]] virtual bool exportRecordsGZ(char* fileName, int& err);
    // 10: imports a data file of the kind (files/TovoImportStateMachine.h); the sender, the
    // competition handle and the time stamp out where given. True on failure.
    [[nodiscard]] virtual bool importData(char* fileName, int& err, FILEEXPORT_TYPES kind,
                            COMPETITION_OVERWRITE_MODES mode, TovoInstanceInfoStruct* source,
                            char* competition, long* timeStamp);
    // 11: a competition file, then the competitors that may not ride taken out (their number
    // into count, when given) and clashing provisional persons renumbered. competition (80
    // bytes) gets the imported competition's handle. Returns what the import returns.
    [[nodiscard]] virtual bool importCompetition(char* fileName, int& err, COMPETITION_OVERWRITE_MODES mode,
                                   TovoInstanceInfoStruct* source, char* competition, int* count);
    // 12: importData with kind 2, mode 0 and no time stamp.
    [[nodiscard]] virtual bool importAsNewCompetition(char* fileName, int& err, TovoInstanceInfoStruct* source,
                                        char* competition);
    // 13: importData with kind 0 and mode 0; on success the file's time stamp is stored as
    // "LatestImportDate".
    [[nodiscard]] virtual bool importSyncData(char* fileName, int& err, TovoInstanceInfoStruct* source);
    // 14: the highest generation of persons, season times, users and record times.
    virtual int getHighestGeneration(int& err);
    // 15: err 0; copies the installation record into record and, when rinkCode is given,
    // writes the own rink's code into it (at least 8 bytes), or "PRIMARY" when there is no own
    // rink; a rink that cannot be read leaves an empty text and answers true, its code in err.
    [[nodiscard]] virtual bool getDatabaseInfo(TovoInstanceInfoStruct* record, char* rinkCode, int& err);
    // 16: keeps the progress function that imports and logf call (null: none).
    virtual void setMonitorFunc(void (*function)(void*, int));

    // Behind the slots, so that they keep their places.
    virtual ~TovoAdminProcessControl() = default;

    // ---- not virtual ----
    static void splitIntoFields(char* line, char** fields, int& count);
    static char* convertFrom_WRDN_oormerk(char* target, const char* marker);
    // Creates the container under the temporary name (the target's extension replaced by
    // ".~$$"; tempName holds strlen(target) + 5 bytes) and writes the SOURCE line. True with
    // err 14 when it cannot be created.
    [[nodiscard]] bool createTempExportFile(void** container, char* tempName, char* target, int& err);
    // Writes ENDFILE and closes; then, when all went well, the finished file replaces the
    // target in one rename. When success is false, or the end cannot be written, both files are
    // removed. True when the target does not hold the new file; a write, close or rename that
    // failed is logged with the file and the reason, and gives err 14 (when err is given and
    // holds no code yet).
    [[nodiscard]] bool endRenameTempFile(void* container, char* tempName, char* target, bool success, int& err);
    // A line (at most 1000 bytes) into the library log and to the monitor function.
    void logf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // ---- fields, in order ----
    TovoSessionControl* owner;                   // reaches the installation record and every control
    TovoClientSession* session = nullptr;        // attached at session start, null after stop
    TovoConfig* configuration = nullptr;         // attached with the session
    void (*monitorFunc)(void*, int) = nullptr;   // progress callback, or none
};
