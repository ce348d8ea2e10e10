#pragma once
// The areas (tblareas), one of the simple master-data controls: no owner, no other control
// called. An area has a code, a region code that several areas share, its country, a number
// and a name. A delete only marks the row (areDeleted "1"): the area leaves every list and
// every number and code test, and stays readable by handle so that old references resolve.
// The table travels whole between nodes (writeToFile, duplicateFromTemp).
#include "db/TovoListSets.h"
#include "db/TovoRecordControl.h"
#include "db/TovoSessionGUIInterface.h"
#include "db/TovoTableManager.h"

#include <memory>
#include <string>
#include <unordered_map>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;

// An area as it crosses the library boundary (texts zero-ended; fields named after their
// columns). The record carries no ID; the key travels beside it as a handle.
struct AreaDataRec {
    char areAreaCode[3];
    char areRegionCode[3];
    char areCountryID[TOVO_HANDLE_SIZE];   // handle of the area's country
    int areAreaNr;
    char areAreaName[26];
};

// Error codes of the area look-ups.
constexpr int TOVO_ERR_AREA_NOT_FOUND = 1016;
constexpr int TOVO_ERR_AREA_NOT_UNIQUE = 1017;

class TovoAreaSessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoAreaListSet::KIND;

    TovoAreaSessionControl();
    ~TovoAreaSessionControl() override;

    // ---- virtual operations in slot order ----
    // Live areas ordered by code: mode 1 of region sel1, mode 2 numbered sel1, mode 3 the
    // distinct non-empty region codes in use (one column), any other mode all. A refused
    // query leaves err 5 and an empty set; always false.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int mode, int& err, char* sel1,
                 char* sel2) override;
    // format 0: code, blanks up to 3 characters, "- ", name (a set of another kind: err 6);
    // format 1: the region code of the row (any set); other formats: empty line, false.
    // line holds TOVO_MASTERDATA_LINE_SIZE bytes.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int format, int& err) override;
    int getIndexOfHandle(TovoResultSet* set, char* handle, int& err) override;
    // The line of format 0, then the row's handle (untouched when the line failed).
    [[nodiscard]] virtual bool getListInfoHandle(TovoResultSet* set, int row, char* line, char* handle,
                                   int& err);
    // A live area has this code.
    [[nodiscard]] virtual bool codeExists(char* code, int& err);
    // A live area has this number (err 0 when none has; a refused query leaves 5, false).
    [[nodiscard]] virtual bool nrExists(int nr, int& err);
    // One more than the highest number of the live areas; -1 and true when the list fails.
    [[nodiscard]] virtual bool getUniqueNr(int& nr, int& err);
    // Every column of the area, deleted ones included: 1016 none, 1017 several; rec is
    // untouched on error.
    [[nodiscard]] virtual bool getRecordFromHandle(AreaDataRec* rec, char* handle, int spare, int& err);
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, AreaDataRec* rec, int row, int spare, int& err);
    // The row's areID; err 6 for a set of another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    // The area's code into code (3 bytes, as the record's field), "" when it cannot be
    // read (the read's error stays). Returns code.
    [[nodiscard]] virtual char* getAreaCode(char* handle, char* code, int& err);
    // The first live area (in code order) with the number; 1016 none.
    [[nodiscard]] virtual bool getHandleFromNr(char* handle, int nr, int& err);
    // A new area under a new record ID; *set gets the new one-row list (the list it held
    // is handed back first). 11 when the row cannot be read back.
    [[nodiscard]] virtual bool createNewRecord(TovoResultSet** set, AreaDataRec* rec, int spare, int& err);
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, AreaDataRec* rec, int row, int spare, int& err);
    [[nodiscard]] virtual bool modifyRecord(char* handle, AreaDataRec* rec, int spare, int& err);
    // Marks the row's area deleted.
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* set, int row, int& err);

    // ---- not virtual ----
    // The areID of the area into a new list in *set; 11 unless exactly one row.
    [[nodiscard]] bool getList1pk(TovoResultSet** set, char* handle, int& err);
    // Inserts the record under the handle (imports keep the sender's IDs so).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, AreaDataRec* rec, int spare, int& err);
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyAreaResultSet(TovoResultSet* set);
    // Every row, deleted ones included, as one table section (table id 65536).
    [[nodiscard]] bool writeToFile(void* file, int& err);
    // The live rows of the imported table replace the live table, as one unit: a failure
    // leaves the live table as it was.
    [[nodiscard]] bool duplicateFromTemp(TovoClientSession* tempSession, int& err);

    // Every area, deleted ones included, by handle, each as getRecordFromHandle reads it, in one
    // statement (for the work that looks up many). True on failure.
    [[nodiscard]] bool getAllRecords(std::unordered_map<std::string, AreaDataRec>& records, int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session; not read
    std::unique_ptr<TovoTableManager> tableManager; // owned; key areID
};
