#pragma once
// The person import from the member administration's person files (ZELK files): one person
// per comma-separated line, found by national reference number or by the person id of its
// last field, filled into the person record with its club, area, ice rink, countries and age
// category looked up, and stored through the person control. Driven in three steps so that
// the page can show progress: init, then run once per line, then done.
//
// A header line (the words LICENCENR ... NATREFNR ... that the person export writes first) is
// passed over: it is counted in headers, neither stored nor refused.
//
// A line that renews a person whom the yearly clean-up deactivated (a season code of the
// season or later) makes the person active again, with its season-time index; a line of a
// person deactivated by hand, or not renewed, is left and counted as skipped.
//
// The whole import is one transaction on the live session, committed by done: an import that
// is cut off (the program ends before done) leaves the persons as they were. The look-ups of
// codes and numbers are remembered for the length of one import.
//
// Lines are handled in blocks, as a rule the whole file: the persons a block names are read in
// one query (one more for person ids) and its new and changed persons written in multi-row
// statements, each as long as the server takes, through the person control's bulk forms, so
// that the statements do not follow the lines. A block reads its lines twice from the file,
// once for the numbers and ids they name and once to handle them, and keeps of each line only
// its outcome, and of each person the row the server gave. run then hands out one line's
// outcome at a time, as if it had handled the line alone. A block ends before a line whose
// person an earlier line of the block has written (or named, as far as the keys show it), so
// that every line sees what the lines before it stored. A block whose statements are refused
// is undone and handled again line by line through the single operations, which tell the line
// that cannot be stored; the library log says once for the block why it went line by line.
//
// A connection to the server that went away ends the import there: no line after it is
// handled (each would only fail in its turn), done says so once, and nothing is stored, as the
// server undid the import's transaction with the connection.
#include "files/TovoOwnedFile.h"

#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

class TovoAdminProcessControl;
class TovoTransaction;
struct PersonDataRec;

// The field table of splitIntoFields has room for this many fields; a line with more is
// refused by the import.
constexpr int TOVO_ZELK_MAX_FIELDS = 100;
// The longest line the import reads; a longer one is refused.
constexpr size_t TOVO_ZELK_MAX_LINE = 65536;

// One person import under way: created by ImportPersons_INIT, freed by ImportPersons_DONE.
struct ImportPersonsHandle {
    int lineNr = 0;       // lines read so far
    int added = 0;        // persons created
    int updated = 0;      // existing persons changed with a changed season code
    int edited = 0;       // existing persons changed with the same season code
    int invalid = 0;      // lines refused
    int skipped = 0;      // lines left: the person is deactivated (by hand, or not renewed)
    int headers = 0;      // header lines passed over (the words of the person export's first line)
    bool lost = false;    // the connection to the server went away: the import stopped
    char message[500] = {};   // remark on the last line read, "" when none
    TovoOwnedFile inputFile;   // the import file, read in text mode
    TovoOwnedFile logFile;     // logs/ImportPersons.log

    // ---- what the import keeps for itself ----
    TovoAdminProcessControl* admin = nullptr;
    std::unique_ptr<TovoTransaction> work;
    // Looked-up handles by kind and key ("" for a key that names nothing), and the kinds read
    // whole at the start (clubs and areas by number), whose other keys name nothing.
    std::map<std::string, std::string> lookUps;
    std::set<std::string> wholeKinds;
    // What a handled line leaves for run to hand out.
    struct Outcome {
        std::string message;      // the remark, without its line number
        std::string person;       // "(number:last,first,birth)" once the number was read
        int* counter = nullptr;   // the counter the line adds to, if any
        bool refused = false;
        std::string renewed;      // the handle of a lapsed person the line made active again
    };
    std::deque<Outcome> outcomes;        // of the lines handled ahead, in file order
    std::vector<std::string> renewed;    // persons made active again, for their season-time index

    ImportPersonsHandle();
    // A handle freed without done: its changes are undone with the transaction (which goes
    // before the files), and both files are closed.
    ~ImportPersonsHandle();
};

class TovoPersonImport {
public:
    // err 0. Opens the file and the log logs/ImportPersons.log (rewritten); null when either
    // cannot be opened (nothing else happens then).
    [[nodiscard]] static ImportPersonsHandle* init(TovoAdminProcessControl* admin, char* fileName, int& err);
    // Handles the next line; false at the end of the file.
    [[nodiscard]] static bool run(ImportPersonsHandle* handle);
    // Rebuilds the season-time index of the renewed persons, commits, writes the summary,
    // closes both files and frees the handle (null: nothing, false). True when the import's
    // changes could not be kept (the connection went away, the commit or the rebuild was
    // refused): then nothing of it is stored, and err holds the code.
    [[nodiscard]] static bool done(ImportPersonsHandle* handle, int& err);

    // Splits a line in place at the commas outside double quotes into fields (room for
    // TOVO_ZELK_MAX_FIELDS; count tells all of them, also beyond). Leading blanks and an
    // opening quote are skipped; inside quotes a doubled quote stays as it is and a single one
    // ends the field's text. The line end (LF, or CR LF) is no part of the last field.
    static void splitIntoFields(char* line, char** fields, int& count);
    // The disciplines of a member-administration marker, by its second character.
    static char* convertFrom_WRDN_oormerk(char* target, const char* marker);

    // Where a line finds and stores its person, with the results and codes of the person
    // control's operations.
    class Persons {
    public:
        virtual ~Persons() = default;
        // As getHandleFromNatRefNo.
        [[nodiscard]] virtual bool findNumber(char* handle, char* number, int& err) = 0;
        // As getRecordFromHandle in mode 2.
        [[nodiscard]] virtual bool read(PersonDataRec* rec, char* handle, int& err) = 0;
        // As createNewRecord (handle empty: a new record ID into it) or createNewRecordFromHandle.
        [[nodiscard]] virtual bool create(char* handle, PersonDataRec* rec, int& err) = 0;
        // As modifyRecord, of a person that read gave.
        [[nodiscard]] virtual bool modify(char* handle, PersonDataRec* rec, int& err) = 0;
        // Whether the person that findNumber or read gave was deactivated as lapsed by the
        // yearly clean-up (not by hand).
        virtual bool lapsed(const char* handle) = 0;
        // Makes such a person, modified already, active again.
        [[nodiscard]] virtual bool reactivate(const char* handle, int& err) = 0;
    };

private:
    class DirectPersons;
    class BlockPersons;
    // The live clubs and areas by number, for the look-ups of the whole import.
    static void readPlaces(ImportPersonsHandle* h);
    // Reads the next line (with its line end); false at the end of the file.
    [[nodiscard]] static bool readLine(ImportPersonsHandle* h, std::string& line);
    // Handles the next block of lines into the handle's outcomes.
    static void handleBlock(ImportPersonsHandle* h);
    // The import's connection went away (asked of the server when ask is set, else as the last
    // call on it found): the import stops, and the lines of the block are not handed out.
    [[nodiscard]] static bool stopsOnLostConnection(ImportPersonsHandle* h, bool ask);
    // Handles one line (as read) into out (files/TovoPersonLine.h).
    // The season-time index of the persons the import made active again; true on failure.
    [[nodiscard]] static bool reindexRenewed(ImportPersonsHandle* h, int& err);
    static void handleText(ImportPersonsHandle* h, Persons& persons, std::string line,
                           ImportPersonsHandle::Outcome& out);
};
