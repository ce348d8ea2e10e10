#pragma once
// The user classes in tbluserclasses: a class grants up to 255 rights, separately for the
// four kinds of database an installation may be. Every class carries a checksum of its own
// and the table as a whole one that the kernel keeps, so that a class edited outside the
// library makes the next login fail. Classes above 100 belong to ice rinks (list mode 1);
// the table travels whole between nodes (an import replaces it).
#include "db/TovoSessionGeneralInterface.h"

#include <cstdint>
#include <memory>

class TovoClientSession;
class TovoConfig;
class TovoTableManager;

// Rights per class and database kind.
constexpr int TOVO_RIGHTS_COUNT = 255;
// Rights arrays: [0] central database, [1] ice-rink database, [2] no role and no home rink,
// [3] no role with a home rink.
constexpr int TOVO_RIGHTS_KINDS = 4;

// Error codes of this control.
constexpr int TOVO_ERR_USRCLS_TAG = 13;        // wrong tag or program checksum
constexpr int TOVO_ERR_USRCLS_NOT_FOUND = 1050;
constexpr int TOVO_ERR_USRCLS_NOT_UNIQUE = 1051;   // also: the new number is in use

// Room for a display line of getListInfo and getListInfoFromHandle.
constexpr int TOVO_USRCLS_LINE_SIZE = 80;

struct UsrClsDataRec {
    int classNr;
    char description[51];
    char rightsText[256];                           // 255 letters of code 64-79 and a zero
    bool rights[TOVO_RIGHTS_KINDS][TOVO_RIGHTS_COUNT];
    int checksum;
};

class TovoUsrClsSessionControl : public TovoSessionGeneralInterface {
public:
    TovoUsrClsSessionControl();
    ~TovoUsrClsSessionControl() override;

    // ---- slots 0-9 (TovoSessionGeneralInterface) ----
    // List modes: 1 classes above 100; 2 the class numbered sel1; -1 the checksums, in their
    // order; -2 the class numbers in the order of their checksums; any other all classes.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int listMode, int& err, char* sel1,
                 char* sel2) override;
    // mode 1 the stored checksum; 2 the class number right-aligned in 3; else number, blank,
    // description. line holds TOVO_USRCLS_LINE_SIZE bytes.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int mode, int& err) override;
    [[nodiscard]] bool getRecord(TovoResultSet* set, void* record, int tag, int row, int checksumMode,
                   int& err) override;
    [[nodiscard]] bool getListInfoFromHandle(char* line, char* handle, int mode, int& err) override;
    // User classes have no separate IDs: clears line, copies id into handle, true.
    [[nodiscard]] bool getHandleAndInfoFromId(char* line, char* handle, char* id, int format, int& err) override;
    [[nodiscard]] bool getRecordFromHandle(void* record, int tag, char* handle, int checksumMode,
                             int& err) override;
    // Untyped form: the set pointer and both counters become 0, no list is refreshed.
    [[nodiscard]] bool createNewRecord(TovoResultSet** set, void* record, int tag, char* handle, int& outA,
                         int& outB, int spareA, int spareB, int& err) override;
    [[nodiscard]] bool modifyRecord(TovoResultSet* set, void* record, int tag, int row, int spare,
                      int& err) override;
    [[nodiscard]] bool deleteRecord(TovoResultSet** set, int row, int& out, int spare, int& err) override;
    void initNewDataRec(void* record, int tag) override;
    // ---- slots 10-12 ----
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    virtual int getIndexOfHandle(TovoResultSet* set, char* handle, int& err);
    // True when a class with this number exists, and also when that cannot be told (err
    // then 5, so that callers do not take the failure for a number in use).
    [[nodiscard]] virtual bool noExists(int classNr, int& err);

    // ---- typed forms ----
    // checksumMode -1 also takes the stored checksum into the record.
    [[nodiscard]] bool getRecordFromHandle(UsrClsDataRec* record, char* handle, int checksumMode, int& err);
    [[nodiscard]] bool createNewRecord(char* handle, UsrClsDataRec* record, int spare, int& err);
    // handle: the class number as stored (the record may carry a new one).
    [[nodiscard]] bool modifyRecord(char* handle, UsrClsDataRec* record, int spare, int& err);

    // Deletes a set of this control's kind; another is left alone (logged while a session is on).
    void destroyUsrClsResultSet(TovoResultSet* set);

    // ---- integrity ----
    // The table checksum over all classes; 0 when the classes cannot be read (use the form
    // with the failure result where that matters).
    int calcClassChecksum();
    // The same, true when the classes cannot be read (checksum then untouched).
    [[nodiscard]] bool calcClassChecksum(int& checksum);
    // Every class's stored checksum must match its contents; count and the table checksum
    // come out. True on a mismatch or a failed read.
    [[nodiscard]] bool verifyIntegrity(int& count, int& tableChecksum);
    // The program's checksum of a record (what the program puts into checksum before it asks
    // to store it) and the library's (what uclChecksum holds).
    static int calcGUIChecksum(const UsrClsDataRec* record);
    static int calcTovoChecksum(const UsrClsDataRec* record);
    static uint32_t calcGUIStringChecksum(const char* text);
    static uint32_t calcGUIBoolChecksum(const bool* flags, int count);
    static uint32_t calcTovoStringChecksum(const char* text);
    static uint32_t calcTovoBoolChecksum(const bool* flags, int count);
    // The fold of stored record checksums, in their order, into a table checksum (shared with
    // the user table's).
    static uint32_t foldTableChecksum(uint32_t sum, int position, int recordChecksum);

    // rights from rightsText (a shorter text reads false for the missing places) and back
    // (always 255 letters and the zero).
    static void decodePermissions(UsrClsDataRec* record);
    static void encodePermissions(UsrClsDataRec* record);

    // ---- exchange ----
    // Every row and column as one table section of the data file.
    [[nodiscard]] bool writeToFile(void* container, int& err);
    // Replaces the whole table by the one in the temporary database, in one transaction.
    [[nodiscard]] bool duplicateFromTemp(int& err);

    // ---- fields, in order ----
    TovoClientSession* session = nullptr;
    TovoConfig* configuration = nullptr;
    std::unique_ptr<TovoTableManager> tableManager; // key uclClassNr, kind of TovoUsrClsListSet; owned

private:
    // noExists as a refusal: true with 1051, or the failure of the check.
    [[nodiscard]] bool numberInUse(int classNr, int& err);
};
