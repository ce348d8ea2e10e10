#pragma once
// The clubs (tblclubs), one of the simple master-data controls: no owner, no other control
// called. A club has a number, a city, a code and a name. A delete only marks the row
// (clbDeleted "1"): the club leaves every list and number test, and stays readable by handle
// so that old references resolve. The table travels whole between nodes.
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

// A club as it crosses the library boundary (texts zero-ended; fields named after their
// columns). The record carries no ID; the key travels beside it as a handle.
struct ClubDataRec {
    int clbClubNr;
    char clbCity[26];
    char clbClubCode[8];
    char clbClubName[36];
};

// Error codes of the club look-ups.
constexpr int TOVO_ERR_CLUB_NOT_FOUND = 1010;
constexpr int TOVO_ERR_CLUB_NOT_UNIQUE = 1011;
constexpr int TOVO_ERR_CLUB_NR_TAKEN = 1082;    // another live club holds the number; nothing stored

class TovoClubSessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoClubListSet::KIND;

    TovoClubSessionControl();
    ~TovoClubSessionControl() override;

    // ---- virtual operations in slot order ----
    // Live clubs ordered by number; mode 1 the clubs numbered sel1. True when the query was
    // refused (err 5; the empty set is handed out all the same).
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int mode, int& err, char* sel1,
                 char* sel2) override;
    // The number right-aligned in 4 (cut to 4), a blank, the code cut or padded to 7, a
    // blank, the name; format is not used. line holds TOVO_MASTERDATA_LINE_SIZE bytes.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int format, int& err) override;
    int getIndexOfHandle(TovoResultSet* set, char* handle, int& err) override;
    // The row's handle, then its line; err 6 for a set of another kind.
    [[nodiscard]] virtual bool getListInfoHandle(TovoResultSet* set, int row, char* line, char* handle,
                                   int& err);
    // The row's clbID; err 6 for a set of another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    // The club's line (deleted clubs included) into line, "" when the handle names no club
    // or several. Returns line.
    virtual char* getInfoFromHandle(char* line, char* handle, int format);
    // A live club has this number; true as well when that cannot be told (err 5).
    [[nodiscard]] virtual bool nrExists(int nr, int& err);
    // One more than the highest number of the live clubs; -1 and true when the list fails.
    [[nodiscard]] virtual bool getUniqueNo(int& nr, int& err);
    // Every column of the club, deleted ones included: 1010 none, 1011 several; rec is
    // untouched on error.
    [[nodiscard]] virtual bool getRecordFromHandle(ClubDataRec* rec, char* handle, int spare, int& err);
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, ClubDataRec* rec, int row, int spare, int& err);
    // The club's code (8 bytes), "" when it cannot be read. Returns code.
    [[nodiscard]] virtual char* getClubCode(char* handle, char* code, int& err);
    // Code (8 bytes), name (36 bytes) and number of the club, each only when given.
    [[nodiscard]] virtual bool getClubInfo(char* handle, char* code, char* name, int* nr, int& err);
    // The first live club (in number order) with the number; 1010 none.
    [[nodiscard]] virtual bool getHandleFromNr(char* handle, int nr, int& err);
    // A new club under a new record ID; handle gets it before the insert. 11 when the row
    // cannot be read back. The number is taken when it is stored: one that a live club holds
    // is refused with 1082 (the handle is given all the same), unless it is the number getUniqueNo of this control proposed, which
    // another program took meanwhile: the next free one is taken then, and written into the
    // record.
    [[nodiscard]] virtual bool createNewRecord(char* handle, ClubDataRec* rec, int spare, int& err);
    // Every column but the key and the deleted flag; 1082 a new number that another live club
    // holds (checked as it is stored).
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, ClubDataRec* rec, int row, int spare, int& err);
    [[nodiscard]] virtual bool modifyRecord(char* handle, ClubDataRec* rec, int spare, int& err);
    // Marks the row's club deleted.
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* set, int row, int& err);

    // ---- not virtual ----
    // Reads the club with the id back; exactly one row writes its key into handle, else 11.
    [[nodiscard]] bool getList1pk(char* handle, long long id, int& err);
    // Inserts the record under the handle (imports keep the sender's IDs so).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, ClubDataRec* rec, int spare, int& err);
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyClubResultSet(TovoResultSet* set);
    // Every row, deleted ones included, as one table section (table id 131072).
    [[nodiscard]] bool writeToFile(void* file, int& err);
    // The live rows of the imported table replace the live table, as one unit: a failure
    // leaves the live table as it was.
    [[nodiscard]] bool duplicateFromTemp(TovoClientSession* tempSession, int& err);

    // Every club, deleted ones included, by handle, each as getRecordFromHandle reads it, in one
    // statement (for the work that looks up many). True on failure.
    [[nodiscard]] bool getAllRecords(std::unordered_map<std::string, ClubDataRec>& records, int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session; not read
    std::unique_ptr<TovoTableManager> tableManager; // owned; key clbID

private:
    // Inside the number lock: no live club but the one of except (null for a new club) holds
    // the record's number, or it is the proposal taken meanwhile and the next free one goes
    // into the record. 1082 when another club holds it.
    [[nodiscard]] bool takeNumber(ClubDataRec* rec, const char* except, int& err);

    int proposedNr_ = -1;   // the number getUniqueNo proposed last (-1 after it was stored)
};
