#pragma once
// The ice rinks of the federation (tblicerinks). Rinks are referred to from almost every
// other kind of record (persons, competitions, distances, season and record times, users,
// nodes); their records pass untyped with the record-kind tag 0x71935828.
//
// A deleted rink keeps its row with irkDeleted "1": it disappears from every list and from
// the code and number tests, and stays readable by handle so that old references resolve.
// The table has no sync columns; it travels between nodes whole.
//
// The lap length of a rink is cached (one entry): the heats ask it for every race whose lap
// times they decode. The entry belongs to the control and the session it is attached to, so
// the import's twin on the temporary session keeps its own; a create, change, delete or
// take-over of rinks through any control empties every entry, so a changed track length is
// seen at once.
#include "db/TovoListSets.h"
#include "db/TovoSessionGeneralInterface.h"
#include "db/TovoTableManager.h"

#include <memory>
#include <string>
#include <unordered_map>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;

// An ice rink as it crosses the library boundary (texts zero-ended; fields named after
// their columns). The record carries no ID; the key travels beside it as a handle.
struct IcerinkDataRec {
    char irkIcerinkCode[4];
    int irkIcerinkNum;
    char irkIcerinkName[41];
    char irkCountryID[TOVO_HANDLE_SIZE];   // handle of the rink's country
    int irkContinentID;
    char irkCity[26];
    char irkAreaID[TOVO_HANDLE_SIZE];      // handle of the rink's area
    char irkTrackLength;                   // 1: a 333 1/3 metre track, 0: 400 metres
};

// Error codes of the rink look-ups and of a wrong record-kind tag.
constexpr int TOVO_ERR_ICERINK_NOT_FOUND = 1012;
constexpr int TOVO_ERR_ICERINK_NOT_UNIQUE = 1013;
constexpr int TOVO_ERR_ICERINK_TAG = 3003;

// Room for a display line: the code filled to four characters and the name (40).
constexpr int TOVO_ICERINK_LINE_SIZE = 80;

// Sizes of the look-up outputs: a rink code, a rink name.
constexpr int TOVO_ICERINK_CODE_SIZE = 4;
constexpr int TOVO_ICERINK_NAME_SIZE = 41;

class TovoIcerinkSessionControl : public TovoSessionGeneralInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoIcerinkListSet::KIND;

    explicit TovoIcerinkSessionControl(TovoSessionControl* owner);
    ~TovoIcerinkSessionControl() override;

    // ---- slots 0-9 (TovoSessionGeneralInterface) ----
    // Columns irkID, code, number, name of the live rinks, ordered by code. Mode 1: the code
    // sel1; 2: the number sel1 (decimal text); 3: the rinks of the installation's own
    // country; 4: the rinks of the area sel1; any other: all. The set comes back also on
    // failure (empty, err 5). True when err is not 0.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int listMode, int& err, char* sel1,
                 char* sel2) override;
    // The code filled with blanks to four characters, then the name, into line
    // (TOVO_ICERINK_LINE_SIZE bytes). width is not used. 6 for a set of another kind.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int width, int& err) override;
    // Untyped forms: another tag than 0x71935828 gives 3003 and touches nothing.
    [[nodiscard]] bool getRecord(TovoResultSet* set, void* record, int tag, int row, int spare,
                   int& err) override;
    // The display line of the rink of handle (deleted rinks included). 1012 none, 1013 several.
    [[nodiscard]] bool getListInfoFromHandle(char* line, char* handle, int width, int& err) override;
    // The handle of the live rink with the code; info is neither written nor cleared.
    [[nodiscard]] bool getHandleAndInfoFromId(char* info, char* handle, char* code, int width,
                                int& err) override;
    [[nodiscard]] bool getRecordFromHandle(void* record, int tag, char* handle, int spare, int& err) override;
    // Stores the record under a new record ID; handle gets it. A list the caller held in *set
    // is handed back and *set becomes null (the caller lists again); outA and outB become 0.
    [[nodiscard]] bool createNewRecord(TovoResultSet** set, void* record, int tag, char* handle, int& outA,
                         int& outB, int spareA, int spareB, int& err) override;
    // Changes the rink of the row; a set of another kind gives 6.
    [[nodiscard]] bool modifyRecord(TovoResultSet* set, void* record, int tag, int row, int spare,
                      int& err) override;
    // Marks the rink of the row deleted (irkDeleted "1"); the set is not refreshed. out = 0.
    [[nodiscard]] bool deleteRecord(TovoResultSet** set, int row, int& out, int spare, int& err) override;
    // Zeros, irkIcerinkNum -1, a 400-metre track; only for the tag 0x71935828.
    void initNewDataRec(void* record, int tag) override;

    // ---- slots 10-19 ----
    [[nodiscard]] virtual bool encodeSelIDs(TovoResultSet* set, bool* ticked, char* code, int size, int& err);
    [[nodiscard]] virtual bool decodeSelIDs(TovoResultSet* set, bool* ticked, char* code, int size, int& err);
    [[nodiscard]] virtual bool decodeSelIDs(long long* ids, int& count, char* code, int max, int& err);
    // The rink codes of an ID-list code, blank-separated, into codes (size bytes); stops
    // silently when the next code does not fit. 1003 a malformed code, 1012 an ID of no rink.
    [[nodiscard]] virtual bool decodeSelIDsCode(char* codes, char* code, unsigned int size, int& err);
    // The row's irkID; 6 for a set of another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    virtual int getIndexOfHandle(TovoResultSet* set, char* handle, int& err);
    // A live rink has the code; true also when that cannot be told (err 5).
    [[nodiscard]] virtual bool codeExists(char* code, int& err);
    // The rink's code (TOVO_ICERINK_CODE_SIZE bytes), deleted rinks included. 1012 none.
    [[nodiscard]] virtual bool getCodeFromHandle(char* code, char* handle, int& err);
    // The rink's area handle (TOVO_HANDLE_SIZE bytes), deleted rinks included. 1012 none.
    [[nodiscard]] virtual bool getAreaHandleFromHandle(char* areaHandle, char* handle, int& err);
    // A live rink has the number; true also when that cannot be told (err 5).
    [[nodiscard]] virtual bool noExists(int number, int& err);

    // ---- typed forms and the rest ----
    // Every column of the rink whose irkID is handle, deleted rinks included. Exactly one row
    // fills rec; none gives err 1012, several 1013, a refused query 5; rec is untouched on
    // error. spare is not read. True when err is not 0.
    [[nodiscard]] bool getRecordFromHandle(IcerinkDataRec* rec, char* handle, int spare, int& err);
    [[nodiscard]] bool getRecord(TovoResultSet* set, IcerinkDataRec* rec, int row, int spare, int& err);
    // A new record ID into handle (TOVO_HANDLE_SIZE bytes), the insert, then the row read back
    // (11 and the "Bad storage" line when it is not there).
    [[nodiscard]] bool createNewRecord(char* handle, IcerinkDataRec* rec, int spare, int& err);
    // The insert under the given handle (imports store a rink under its own ID).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, IcerinkDataRec* rec, int spare, int& err);
    // Every column of the record onto the row of handle; key and deleted flag stay.
    [[nodiscard]] bool modifyRecord(char* handle, IcerinkDataRec* rec, int spare, int& err);
    // The rink's name (TOVO_ICERINK_NAME_SIZE bytes), deleted rinks included. 1012 none.
    [[nodiscard]] bool getNameFromHandle(char* name, char* handle, int& err);
    // The handle of the live rink with the code. 1012 none.
    [[nodiscard]] bool getHandleFromCode(char* handle, char* code, int& err);
    // The row of id read back into handle; 11 unless exactly one.
    [[nodiscard]] bool getList1pk(char* handle, long long id, int& err);
    // The lap length of a rink as cachedGetIcerinkLength gives it; a rink that is not there
    // (null) has the long track's.
    static double lapLengthOf(const IcerinkDataRec* rink);
    // The lap length in metres of the rink: 1000/3 for a 333 1/3 metre track, else 400.
    double cachedGetIcerinkLength(char* handle, int& err);
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyIcerinkResultSet(TovoResultSet* set);
    // Every row, deleted rinks included, as one table section of a data file.
    [[nodiscard]] bool writeToFile(void* file, int& err);
    // Replaces the live table by the live rinks of the imported one, all or nothing.
    [[nodiscard]] bool duplicateFromTemp(TovoClientSession* tempSession, int& err);

    // Attaches the control, its table manager with it (null for none); another session
    // empties the lap-length entry.
    void setSession(TovoClientSession* session, TovoConfig* configuration);
    // Empties the lap-length entry of every control (the state the library starts with).
    static void clearLapLengthCache();

    // ---- fields, in order ----
    TovoSessionControl* owner;                  // asked for the installation record
    // Every ice rink, deleted ones included, by handle, each as getRecordFromHandle reads it, in one
    // statement (for the work that looks up many). True on failure.
    [[nodiscard]] bool getAllRecords(std::unordered_map<std::string, IcerinkDataRec>& records, int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session; not read
    std::unique_ptr<TovoTableManager> tableManager; // owned; key irkID

private:
    // The handle last asked for and its track flag, valid while the rinks have not changed
    // since (changes is the rink table's change count it was filled at).
    struct LapLength {
        explicit LapLength(unsigned long long at = 0) : changes(at) {}
        unsigned long long changes;
        char handle[TOVO_HANDLE_SIZE + 1] = {};
        char trackFlag = 0;
    };
    LapLength lapLength;
};
