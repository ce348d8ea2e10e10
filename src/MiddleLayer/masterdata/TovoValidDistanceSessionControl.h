#pragma once
// The valid distances (tblvaliddistances): the lengths in metres a race may have. The table
// has one column and no key of record IDs, so the control has no table manager and no
// handles: a row is its length. It attaches itself (setSession) and keeps the lengths in a
// cache for isValidDist, which the closing of a competition asks for every race; every
// change through this control empties the cache, and a query that the server refused is
// never cached.
#include "db/TovoListSets.h"
#include "db/TovoRecordControl.h"
#include "db/TovoSessionGUIInterface.h"

class TovoClientSession;
class TovoConfig;
class TovoResultSet;

// A valid distance as it crosses the library boundary.
struct ValidDistanceDataRec {
    int vdsDistance;   // metres
};

class TovoValidDistanceSessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoValidDistanceListSet::KIND;

    // Session and cache empty.
    TovoValidDistanceSessionControl() = default;
    // Empties the cache.
    ~TovoValidDistanceSessionControl() override;

    // ---- virtual operations in slot order ----
    // The lengths in ascending order: mode 1 the positive ones, mode 2 the length sel1, any
    // other mode all. A refused query leaves err 5 and an empty set; always false.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int mode, int& err, char* sel1,
                 char* sel2) override;
    // The row's length as text; format is not used. line holds TOVO_MASTERDATA_LINE_SIZE
    // bytes.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int format, int& err) override;
    // Slot 2 stays the base's: valid distances have no handles (-1).
    // Exactly one row has the length (err 0 otherwise, unless the query was refused).
    [[nodiscard]] virtual bool distanceExists(int distance, int& err);
    // The row's length read anew from the table (0 when it is gone). True on a set of
    // another kind (6) or a refused query (5).
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, ValidDistanceDataRec* rec, int row, int spare,
                           int& err);
    // The record form, then the new row read back into *set (the list it held is handed
    // back first); 11 when it is not found exactly once.
    [[nodiscard]] virtual bool createNewRecord(TovoResultSet** set, ValidDistanceDataRec* rec, int spare,
                                 int& err);
    // Inserts the length (no uniqueness check here; the desktop asks distanceExists first).
    [[nodiscard]] virtual bool createNewRecord(ValidDistanceDataRec* rec, int spare, int& err);
    // A length is not changed in place: empties the cache and returns true, err as it was.
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, ValidDistanceDataRec* rec, int row, int spare,
                              int& err);
    // Removes every row with the row's length.
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* set, int row, int& err);
    // The length is a valid distance (from the cache; the table is read when the cache is
    // empty).
    virtual bool isValidDist(int distance);

    // ---- not virtual ----
    // Keeps both (null at session stop). The cache belongs to the database of the session,
    // so a change of session empties it.
    void setSession(TovoClientSession* session, TovoConfig* configuration);
    // The rows with the length into a new list in *set; 11 unless exactly one row.
    [[nodiscard]] bool getList1pk(TovoResultSet** set, int distance, int& err);
    // Frees the cached lengths; the next look-up reads the table anew.
    void resetCache();
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyValidDistanceResultSet(TovoResultSet* set);
    // Every row as one table section (table id 917504).
    [[nodiscard]] bool writeToFile(void* file, int& err);
    // The lengths of the imported table replace the live ones, as one unit: a failure
    // leaves the live table as it was. The cache is emptied in every case.
    [[nodiscard]] bool duplicateFromTemp(TovoClientSession* tempSession, int& err);

    TovoClientSession* session = nullptr;
    TovoConfig* configuration = nullptr;
    int* cachedDistances = nullptr;   // owned: every valid length; null while the cache is empty
    int cachedCount = 0;
};
