#pragma once
// The selection codes (tbllbselections), one of the simple master-data controls: short codes
// with a name, from which the desktop's person page fills its selection box. No owner, no
// other control called. The table has no deleted flag: a delete removes the row. It travels
// whole between nodes; the further name columns selName2-5 travel in the table section but
// are neither read nor written here.
#include "db/TovoListSets.h"
#include "db/TovoRecordControl.h"
#include "db/TovoSessionGUIInterface.h"
#include "db/TovoTableManager.h"

#include <memory>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;

// A selection code as it crosses the library boundary (texts zero-ended; fields named after
// their columns). The key travels beside it as a handle.
struct LbSelCodeDataRec {
    char selSelectionCode[4];
    char selName1[26];
};

// Error codes of the selection-code look-ups.
constexpr int TOVO_ERR_SELCODE_NOT_FOUND = 1020;
constexpr int TOVO_ERR_SELCODE_NOT_UNIQUE = 1021;

class TovoLbSelCodeSessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoLbSelCodeListSet::KIND;

    TovoLbSelCodeSessionControl();
    ~TovoLbSelCodeSessionControl() override;

    // ---- virtual operations in slot order ----
    // Ordered by code; mode 1 the rows with code sel1, any other mode all. A refused query
    // leaves err 5 and an empty set; always false.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int mode, int& err, char* sel1,
                 char* sel2) override;
    // The code, blanks up to 3 characters, "- ", the name from position 5; format is not
    // used. line holds TOVO_MASTERDATA_LINE_SIZE bytes.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int format, int& err) override;
    int getIndexOfHandle(TovoResultSet* set, char* handle, int& err) override;
    // A row has the code (false when that cannot be told; err 5).
    [[nodiscard]] virtual bool codeExists(char* code, int& err);
    // Code and name of the row with the key: 1020 none, 1021 several; rec untouched on error.
    [[nodiscard]] virtual bool getRecordFromHandle(LbSelCodeDataRec* rec, char* handle, int spare, int& err);
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, LbSelCodeDataRec* rec, int row, int spare, int& err);
    // The row's selID; err 6 for a set of another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    // The code (4 bytes), "" when it cannot be read. Returns code.
    [[nodiscard]] virtual char* getCode(char* handle, char* code, int& err);
    // A new code under a new record ID; *set gets the new one-row list (the list it held is
    // handed back first). 11 when the row cannot be read back.
    [[nodiscard]] virtual bool createNewRecord(TovoResultSet** set, LbSelCodeDataRec* rec, int spare, int& err);
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, LbSelCodeDataRec* rec, int row, int spare,
                              int& err);
    [[nodiscard]] virtual bool modifyRecord(char* handle, LbSelCodeDataRec* rec, int spare, int& err);
    // Removes the row.
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* set, int row, int& err);

    // ---- not virtual ----
    // The selID of the row into a new list in *set; 11 unless exactly one row.
    [[nodiscard]] bool getList1pk(TovoResultSet** set, char* handle, int& err);
    // Inserts the record under the handle (imports keep the sender's IDs so).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, LbSelCodeDataRec* rec, int spare, int& err);
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyLbSelCodeResultSet(TovoResultSet* set);
    // Every row as one table section (table id 1048576).
    [[nodiscard]] bool writeToFile(void* file, int& err);
    // The rows of the imported table replace the live table, as one unit: a failure leaves
    // the live table as it was.
    [[nodiscard]] bool duplicateFromTemp(TovoClientSession* tempSession, int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session; not read
    std::unique_ptr<TovoTableManager> tableManager; // owned; key selID
};
