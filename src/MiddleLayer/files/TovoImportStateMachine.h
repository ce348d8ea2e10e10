#pragma once
// The import of a data file (transfer file, competition file, records file): a line-driven
// state machine over the export stream. Each TABLE section goes through a private scratch
// file into the temporary database "<db>_tmp" (LOAD DATA LOCAL INFILE on a session of its
// own); the control that owns the table then takes the rows over into the live database.
// Competition blocks are gathered whole in the temporary database and taken over by the
// competition control at their end. The machine checks where the file comes from (season,
// role, node register), whom it is for and what kind of file it is, and writes the import log
// logs/import_logging.txt.
//
// A file is opened once and read twice. The first pass changes nothing (it runs before the
// temporary database is emptied, so a refused file is refused at once): it runs every check of
// the container, the stream and the sender, so a broken or hostile file (a damaged container, a
// tag out of place, an unknown tag or table, a column the table does not have, a row with more
// or fewer fields than its column line, a second section of a table, no ENDFILE, a wrong season,
// sender or target) is refused before any live row is touched. The second pass does the work,
// and fails like the first on any damage it meets (its open work is then undone). Its live
// changes before the first competition block form one transaction, and each competition block
// one of its own, so an import that is stopped (or killed) part-way leaves those tables as they
// were. A merge or block that a control refuses does not stop the import: the next goes on,
// and the first failure is answered at the end. The season-time section of a transfer file is
// merged last, after the competition blocks (at ENDFILE, in a unit of its own): a rink's
// provisional skaters, whose times it carries, come in those blocks. On the central database
// the rows of a rink's file pass the sender check (files/TovoSenderCheck.h) before the controls
// take them over, by the rules of what a rink may send (files/TovoRinkRulebook.h).
#include "db/TovoInstanceInfo.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoRegisteredNodeSessionControl.h"
#include "files/TovoAdminProcessControl.h"
#include "files/TovoExchangeTables.h"
#include "files/TovoImportStream.h"
#include "files/TovoSenderCheck.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class TovoClientSession;
class TovoConfig;
class TovoSessionControl;
class TovoTransaction;

// Where the machine stands in the file.
enum IMPORT_STATES : unsigned char {
    IMPSTATE_UNDEFINED = 0,          // transfer file before its GLOBALDATA line
    IMPSTATE_DATA = 1,               // transfer file after GLOBALDATA: sections are merged
    IMPSTATE_COMP = 2,               // competition file
    IMPSTATE_COMP_TO_ARCHIVE = 3,    // the competition blocks of a transfer file
    IMPSTATE_ALLRECORDS = 4,         // records file
    IMPSTATE_ENDFILE = 5             // ENDFILE read
};

// Error codes of the import.
constexpr int TOVO_IMPORT_ERR_OPEN = 14;     // not a container that can be opened
constexpr int TOVO_IMPORT_ERR_FORMAT = 16;   // the stream is not as the format says
constexpr int TOVO_IMPORT_ERR_SOURCE = 17;   // wrong season, sender or direction
constexpr int TOVO_IMPORT_ERR_TARGET = 18;   // meant for another database
constexpr int TOVO_IMPORT_ERR_KIND = 19;     // a transfer file where another kind was expected

class TovoImportStateMachine {
public:
    // Opens the session on the temporary database (its failure is answered by run).
    TovoImportStateMachine(FILEEXPORT_TYPES kind, TovoSessionControl* owner, TovoClientSession* session,
                           TovoConfig* config);
    ~TovoImportStateMachine();
    TovoImportStateMachine(const TovoImportStateMachine&) = delete;
    TovoImportStateMachine& operator=(const TovoImportStateMachine&) = delete;

    void setMonitorFunc(void (*function)(void*, int)) { monitorFunc = function; }
    // Imports the file; true when it failed, err telling why.
    [[nodiscard]] bool run(char* fileName, COMPETITION_OVERWRITE_MODES mode, int& err);

    // ---- fields, in order ----
    TovoSessionControl* owner;
    TovoClientSession* session;                 // the live database
    TovoClientSession* tempSession = nullptr;   // "<db>_tmp", owned
    TovoConfig* config;
    void (*monitorFunc)(void*, int) = nullptr;
    TovoInstanceInfoStruct* dbInfo;             // the running installation
    FILEEXPORT_TYPES fileKind;
    unsigned char importState = IMPSTATE_UNDEFINED;
    TovoInstanceInfoStruct sourceInfo;          // the sender as its SOURCE line tells it
    char competitionID[80] = {};                // the competition imported (a new id: the new one)
    long timeStamp = 0;                         // of the TIMESTAMP line, 0 without one

private:
    // One pass over the file; checking: the first pass, which writes nothing.
    [[nodiscard]] bool pass(bool checking, int& err);
    // Acts on the tag line just read; true = stop.
    [[nodiscard]] bool handleTag(int& err);
    [[nodiscard]] bool checkSource(int& err);
    [[nodiscard]] bool checkTarget(int& err);
    [[nodiscard]] bool checkGlobalData(int& err);
    [[nodiscard]] bool beginCompetition(int& err);
    [[nodiscard]] bool endCompetition(int& err);
    [[nodiscard]] bool startTable(int& err);
    // A line that is no tag: the column line of a section, or one of its rows; true = stop.
    [[nodiscard]] bool dataLine(int& err);
    // Loads the pending section and merges it as the state asks; true = stop.
    [[nodiscard]] bool finishTable(int& err);
    void mergeTable(int& err);
    // The change of the database role that taking the node table over made, with its reason
    // and the way back, into the import's messages.
    void reportRoleChange();
    // Loads the scratch file at path into the pending section's table of the temporary
    // database (written: the file was written whole); true = stop, with the syntax-error lines.
    [[nodiscard]] bool loadSection(const std::string& path, bool written, int& err);
    // At ENDFILE: the section held back (below) loaded and merged; true = stop.
    [[nodiscard]] bool takeHeldSection(int& err);
    // Notes the first failure of a step that does not stop the import.
    void noteFailure(int err);
    // A central office's file at a rink that is older, by the generation its TIMESTAMP line
    // names beside the time and by that time, than one the rink took before. Everything such a file holds has come with
    // the newer one or been replaced by it; taken, it would put the rink's rows back to their
    // earlier generation while the newer file's other rows (a merged person's) stay, and the
    // rink would then tell the central office a generation it does not hold whole. It is
    // passed over whole, as a success with a warning for the user: its GLOBALDATA line stops
    // the second pass without a code. A FULL file is never passed over, and a note whose time
    // lies in the future (from a damaged file) does not count.
    bool olderThanTaken();
    // The TIMESTAMP line's time lies more than a day ahead of this computer's clock: refused as
    // damaged (err 16). True = stop.
    [[nodiscard]] bool timeInTheFuture(int& err);
    // At the end of a central office's file at a rink: its generation and time noted, with the
    // file's work. True = stop.
    [[nodiscard]] bool noteCentralFileTaken(int& err);

    // The live transaction of the second pass, begun when first needed; commitWork ends it.
    [[nodiscard]] bool beginWork(int& err);
    [[nodiscard]] bool commitWork(int& err);

    // The import log: format and arguments as printf, written as they are (the callers escape
    // what came from the file).
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Into the library log and to the monitor function.
    void report(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Both, for the faults that stop the import.
    void fault(int& err, int code, const std::string& text);

    TovoExchangeTables tables_;
    // What a rink's rows may bring to the central database beyond the controls' own rules.
    TovoSenderCheck sender_;
    TovoImportStream stream_;
    COMPETITION_OVERWRITE_MODES overwrite_ = OVERWRITE_NONE;
    bool checking_ = false;
    int tempErr_ = 0;                 // the temporary session's open
    int firstFailure_ = 0;
    std::string fileName_;
    FILE* importLog_ = nullptr;
    std::string scratchPath_;
    FILE* scratch_ = nullptr;
    std::unique_ptr<TovoTransaction> work_;
    // The pending section.
    int tableId_ = 0;
    bool expectColumns_ = false;
    bool sectionOpen_ = false;
    std::string columns_;
    size_t columnCount_ = 0;
    size_t rowCount_ = 0;
    size_t rowFields_ = 0;            // of the row being read
    bool rowOpen_ = false;            // its line end was escaped: it goes on in the next line
    std::string word1_, word2_;
    std::vector<int> sectionTables_;
    // The season-time section, held back until after the file's competition blocks: its
    // scratch file and the words of its section.
    struct Held {
        std::string path, columns, word1, word2;
    };
    Held held_;  // the tables of the sections since the temporary database was emptied
    // What the file has told so far.
    bool sourceSeen_ = false;
    bool targetSeen_ = false;
    bool globalSeen_ = false;
    long long maxGen_ = -1;
    long long fileGeneration_ = -1;   // of the TIMESTAMP line, -1 without one
    // The sending rink's node and registration as the first pass read them: the second pass
    // takes them from here (nothing between the passes writes them).
    bool nodeRead_ = false;
    NodeDataRec node_{};
    RegisteredNodeDataRec registration_{};
    std::string content_;
    std::string pendingCompetition_;
};
