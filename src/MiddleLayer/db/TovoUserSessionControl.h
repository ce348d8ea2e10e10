#pragma once
// The users of an installation in tblusers: login name, password (stored as a salted hash,
// db/TovoPassword.h), full name, user class and home ice rink. The control checks a login,
// knows the timing link's own account, makes the initial user when the table has no active
// user, guards every row with a checksum and the table with one that the kernel keeps, and
// exchanges users between the central database and the ice rinks. Users of classes 1 to 100
// are managed centrally; users of higher classes belong to one ice rink.
//
// A password never leaves the library: a record read from the table has an empty password
// field; the field carries only a new password, with passwordChanged set. The stored hash
// travels between nodes inside the users' rows of the data files.
#include "db/TovoDeleteTypes.h"
#include "db/TovoInstanceInfo.h"
#include "db/TovoSessionGeneralInterface.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class TovoClientSession;
class TovoConfig;
class TovoSessionControl;
class TovoTableManager;

// Error codes of this control.
constexpr int TOVO_ERR_USER_TAG = 13;             // wrong tag or program checksum
constexpr int TOVO_ERR_USER_INFO_NONE = 1050;     // getListInfoFromHandle: no user
constexpr int TOVO_ERR_USER_INFO_MANY = 1051;     //   more than one
constexpr int TOVO_ERR_USER_NOT_FOUND = 1052;     // getRecordFromHandle: no user
constexpr int TOVO_ERR_USER_NOT_UNIQUE = 1053;    //   more than one; also: name in use
constexpr int TOVO_ERR_LOGIN = 15;                // unknown name or wrong password

// Room for a display line of getListInfo and getListInfoFromHandle.
constexpr int TOVO_USER_LINE_SIZE = 80;
// The stored password of a soft-deleted user.
constexpr const char* TOVO_DELETED_PASSWORD = "<DELETED>";
// The class of a soft-deleted user.
constexpr int TOVO_DELETED_USER_CLASS = 199;

struct UserDataRec {
    char name[16];
    char password[16];      // a new password (with passwordChanged); empty when read
    char fullName[26];
    char rink[80];          // usrRink as handle; empty for none
    int userClass;
    int checksum;
    bool passwordChanged;
    char originalName[16];  // the name as last read or stored; another name means a rename
};

class TovoUserSessionControl : public TovoSessionGeneralInterface {
public:
    explicit TovoUserSessionControl(TovoSessionControl* owner = nullptr);
    ~TovoUserSessionControl() override;

    // ---- slots 0-9 (TovoSessionGeneralInterface) ----
    // Only active users. Modes: 1 classes above 100; 2 classes up to 100 or no rink; 3 and 4
    // the user named sel1; -1 usrID and usrChecksum; -2 usrID and usrName; any other all.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int listMode, int& err, char* sel1,
                 char* sel2) override;
    // mode 1 the stored checksum; 2 the login name; else name, full name, class and the
    // code of the user's rink ("*" without). line holds TOVO_USER_LINE_SIZE bytes.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int mode, int& err) override;
    [[nodiscard]] bool getRecord(TovoResultSet* set, void* record, int tag, int row, int checksumMode,
                   int& err) override;
    [[nodiscard]] bool getListInfoFromHandle(char* line, char* handle, int mode, int& err) override;
    [[nodiscard]] bool getHandleAndInfoFromId(char* line, char* handle, char* id, int format, int& err) override;
    [[nodiscard]] bool getRecordFromHandle(void* record, int tag, char* handle, int checksumMode,
                             int& err) override;
    // Untyped form: set pointer and counters become 0; spareB is the mode of the typed form.
    [[nodiscard]] bool createNewRecord(TovoResultSet** set, void* record, int tag, char* handle, int& outA,
                         int& outB, int spareA, int spareB, int& err) override;
    [[nodiscard]] bool modifyRecord(TovoResultSet* set, void* record, int tag, int row, int spare,
                      int& err) override;
    // Soft delete of the row's user; out becomes 0.
    [[nodiscard]] bool deleteRecord(TovoResultSet** set, int row, int& out, int spare, int& err) override;
    void initNewDataRec(void* record, int tag) override;
    // ---- slots 10-12 ----
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    virtual int getIndexOfHandle(TovoResultSet* set, char* handle, int& err);
    // True when an active user has this login name, and also when that cannot be told (err
    // then 5, so that callers do not take the failure for a name in use).
    [[nodiscard]] virtual bool nameExists(char* name, int& err);

    // ---- typed forms ----
    // checksumMode -1 also takes the stored checksum into the record; the password field is
    // always left empty.
    [[nodiscard]] bool getRecordFromHandle(UserDataRec* record, char* handle, int checksumMode, int& err);
    // A new record ID as handle, then createNewRecordFromHandle.
    [[nodiscard]] bool createNewRecord(char* handle, UserDataRec* record, int mode, int& err);
    // Stores the record under handle; its password field is the new password. On a database
    // that is not central the user's rink becomes the installation's own, unless mode is -1
    // (the rink as given).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, UserDataRec* record, int mode, int& err);
    // Without passwordChanged the stored password stays.
    [[nodiscard]] bool modifyRecord(char* handle, UserDataRec* record, int spare, int& err);
    [[nodiscard]] bool deleteRecord(char* handle, int& err, TOVO_DELETE_TYPES type);

    void destroyUserResultSet(TovoResultSet* set);

    // ---- login ----
    // False when name and password make a good login; userClass is then the user's class.
    // An unknown name and a wrong password are not told apart (err 15).
    [[nodiscard]] bool failedToAuthorize(const char* name, const char* password, int& userClass, int& err);
    // The timing link's own account, byte for byte.
    bool isSpecialETUser(const char* name, const char* password);
    // Makes the initial user from the installation's settings. True on failure.
    [[nodiscard]] bool createInitialUser();

    // ---- integrity ----
    static int calcGUIChecksum(const UserDataRec* record);
    // The library's checksum of a row: name, the stored password form, full name, class.
    static int calcTovoChecksum(const char* name, const char* storedPassword, const char* fullName,
                                int userClass);
    static uint32_t calcGUIStringChecksum(const char* text);
    static uint32_t calcTovoStringChecksum(const char* text);
    // The table checksum over the active users; 0 when they cannot be read (use the form with
    // the failure result where that matters).
    int calcUserChecksum();
    [[nodiscard]] bool calcUserChecksum(int& checksum);
    // Every active user's stored checksum must match its row; an invalid user is deleted
    // for good (logged). Rows without record ID get one (repaired). True on any failure.
    [[nodiscard]] bool verifyIntegrity(int& count, int& tableChecksum, bool& repaired);
    // Gives the row's user (usrID 0) a new record ID and the own ice rink; handle gets it. The
    // kernel's checksum of the table is the caller's: verifyUserTables writes it in the
    // transaction of the repair.
    [[nodiscard]] bool Patch2006(TovoResultSet* set, char* handle, int row, int& err);

    // ---- synchronisation and exchange ----
    [[nodiscard]] bool setNextSyncGeneration(int generation, int& err);
    int getMaxGeneration(int& err);
    [[nodiscard]] bool writeToFile(void* container, int& err, bool onlyChanged);
    // On the central database a rink's own users (class above 100, its rink), unsent there
    // and newer; the rows the rink may not send have been marked -1 by the sender check of the
    // import (files/TovoSenderCheck.h).
    [[nodiscard]] bool mergeWithTemp(TovoInstanceInfoStruct* sender, int& err);

    // ---- fields, in order ----
    TovoSessionControl* owner;
    TovoClientSession* session = nullptr;
    TovoConfig* configuration = nullptr;
    std::unique_ptr<TovoTableManager> tableManager; // key usrID, kind of TovoUserListSet, sync columns; owned

private:
    [[nodiscard]] bool insertUser(const char* handle, UserDataRec* record, const std::string& storedPassword,
                    const char* rink, int& err);
    // The row of the key holds the whole stored password (a column too narrow for the hash cuts
    // it without an error under the empty SQL mode). True, logged, err 5 when it does not.
    [[nodiscard]] bool passwordStoredWhole(const std::string& key, const std::string& stored, const char* name,
                             int& err);
    // The delete of the key's user alone, without the kernel's checksum (deleteRecord adds it;
    // verifyIntegrity's removal of an invalid user must leave the kernel's checksum as it is).
    [[nodiscard]] bool removeUser(const std::string& key, TOVO_DELETE_TYPES type, int& err);
    // nameExists as a refusal: true with 1053, or the failure of the check.
    [[nodiscard]] bool nameInUse(const std::string& name, int& err);
    TovoInstanceInfoStruct installation();
};
