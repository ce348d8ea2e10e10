#pragma once
// The transponder sets (tbltransponders), one of the simple master-data controls: pairs of
// timing transponders, one for each leg, under a short set name, with a status that says
// whether the set is in working order ("1"; read by its first character). The competitor
// control hands the sets in order out (list mode 2). The table has no deleted flag: a delete
// removes the row. Transponder sets stay on their node: the data exchange does not carry
// them, and writeToFile and duplicateFromTemp serve only a caller that asks for them.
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

// A transponder set as it crosses the library boundary (texts zero-ended; fields named after
// their columns). The record holds 16 characters of each code although the columns take 20.
struct TransponderDataRec {
    char trnSetName[5];
    char trnLeftTransponder[17];
    char trnRightTransponder[17];
    bool trnStatus;   // the set is in order
};

// Error codes of the transponder-set look-ups.
constexpr int TOVO_ERR_TRANSPONDER_NOT_FOUND = 1057;
constexpr int TOVO_ERR_TRANSPONDER_NOT_UNIQUE = 1058;

class TovoTransponderSessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoTransponderListSet::KIND;

    TovoTransponderSessionControl();
    ~TovoTransponderSessionControl() override;

    // ---- virtual operations in slot order ----
    // Ordered by set name: mode 1 the sets named sel1, mode 2 the sets whose status is
    // exactly "1", any other mode all. A refused query leaves err 5 and an empty set;
    // always false.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int mode, int& err, char* sel1,
                 char* sel2) override;
    // format 0: name (4 wide), three blanks, left code (16 wide), two blanks, right code
    // (16 wide), a blank, "+" for a set in order or "-"; each text cut as the record holds
    // it. Other formats: empty line, false. line holds TOVO_MASTERDATA_LINE_SIZE bytes.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int format, int& err) override;
    int getIndexOfHandle(TovoResultSet* set, char* handle, int& err) override;
    // The line of format 0, then the row's handle (untouched when the line failed).
    [[nodiscard]] virtual bool getListInfoHandle(TovoResultSet* set, int row, char* line, char* handle,
                                   int& err);
    // A set has the name (false when that cannot be told; err 5).
    [[nodiscard]] virtual bool SetNameExists(char* setName, int& err);
    // The set with the key: 1057 none, 1058 several; rec untouched on error.
    [[nodiscard]] virtual bool getRecordFromHandle(TransponderDataRec* rec, char* handle, int spare, int& err);
    // The set with the name: 1057 none, 1058 several; rec untouched on error.
    [[nodiscard]] virtual bool getRecordFromSetname(TransponderDataRec* rec, char* setName, int spare, int& err);
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, TransponderDataRec* rec, int row, int spare,
                           int& err);
    // The row's trnID; err 6 for a set of another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    // A new set under a new record ID; *set gets the new one-row list (the list it held is
    // handed back first). 11 when the row cannot be read back.
    [[nodiscard]] virtual bool createNewRecord(TovoResultSet** set, TransponderDataRec* rec, int spare, int& err);
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, TransponderDataRec* rec, int row, int spare,
                              int& err);
    [[nodiscard]] virtual bool modifyRecord(char* handle, TransponderDataRec* rec, int spare, int& err);
    // Removes the row.
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* set, int row, int& err);

    // ---- not virtual ----
    // The trnID of the row into a new list in *set; 11 unless exactly one row.
    [[nodiscard]] bool getList1pk(TovoResultSet** set, char* handle, int& err);
    // Inserts the record under the handle.
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, TransponderDataRec* rec, int spare, int& err);
    // The status text of the record: "1" in order, "0" not, in one buffer that every call
    // shares; valid until the next call.
    static char* makeTransponderStatusString(const TransponderDataRec* rec);
    // The record's trnStatus from a status text: its first character is "1".
    static void extractTransponderStatus(const char* status, TransponderDataRec* rec);
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyTransponderResultSet(TovoResultSet* set);
    // Every row as one table section (table id 1769472).
    [[nodiscard]] bool writeToFile(void* file, int& err);
    // The rows of the imported table replace the live table, as one unit: a failure leaves
    // the live table as it was.
    [[nodiscard]] bool duplicateFromTemp(TovoClientSession* tempSession, int& err);

    // Every transponder set by handle, each as getRecordFromHandle reads it, in one statement (for the
    // work that looks up many). True on failure.
    [[nodiscard]] bool getAllRecords(std::unordered_map<std::string, TransponderDataRec>& records, int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session; not read
    std::unique_ptr<TovoTableManager> tableManager; // owned; key trnID
};
