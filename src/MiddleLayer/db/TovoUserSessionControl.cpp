/*
 * Stores, lists and exchanges user rows, checks their integrity and decides logins. Creating and
 * modifying turn the program's record into a StoredUserRec, with the password hashed and the
 * library's checksum added, and write it inside changeUserTables; deletions on request and merges
 * use the same wrapper. Two checksums are in play: the program's shows that a record was handed
 * over by it, while the library's is stored with each row and folded over the table in ID order.
 * verifyIntegrity recomputes the stored ones and makes its repairs outside the wrapper. The
 * session must be set before any call that reads or writes.
 */
#include "db/TovoUserSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoAccountSettings.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoPassword.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoTableEngines.h"
#include "db/TovoTableManager.h"
#include "db/TovoUsrClsSessionControl.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- checksum constants (the same in every installation that shares data) ----
constexpr unsigned GUI_STRING_START = 0x6E;
// Stored checksums depend on this start value: with another one the rows already in the table
// would no longer match, and verifyIntegrity removes rows that do not match.
constexpr unsigned TOVO_STRING_START = 0x39;

// A user's row as the library holds it: beside what the program's record carries, the stored
// password form and the library's checksum of the row.
struct StoredUserRec {
    // Room for 15 characters and the zero byte, the same as the lookup key in failedToAuthorize.
    char name[16];
    char password[TOVO_PASSWORD_HASH_SIZE + 1];   // a hash or "<DELETED>"
    char fullName[26];
    char rink[TOVO_HANDLE_SIZE];                   // "" for none (stored 0)
    int userClass;
    // Covers name, stored password, full name and class. ID and rink are not part of it, so
    // Patch2006 can change both without a new checksum.
    int checksum;
};

// This list ties the members to their columns; a member added to the struct alone would be neither
// read nor written.
const TovoRecordField FIELDS[] = {
    tovoField<&StoredUserRec::name>(fc::usrName),
    tovoField<&StoredUserRec::rink>(fc::usrRink, TovoFieldKind::Handle),
    tovoField<&StoredUserRec::password>(fc::usrPasswrd),
    tovoField<&StoredUserRec::fullName>(fc::usrFullname),
    tovoField<&StoredUserRec::userClass>(fc::usrClass),
    tovoField<&StoredUserRec::checksum>(fc::usrChecksum),
};

// Writes go through the control's table manager (sync columns); a soft delete leaves a
// tombstone of its own (deleteRecord).
const TovoRecordTable USERS{
    .tableId = TBL_USERS,
    .keyField = fc::usrID,
    .deletedField = fc::usrDeleted,
    .listKind = TovoUserListSet::KIND,
    .select = tovoSelectOf<selectUserListSet>,
    .fields = FIELDS,
    .notFound = TOVO_ERR_USER_NOT_FOUND,
    .notUnique = TOVO_ERR_USER_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a UserResultSet on a foreign object, ignored.",
};

// A user handle is a record ID in decimal; anything else names no user (the server would
// read "abc" as ID 0). The key's text into key.
bool userKey(const char* handle, std::string& key)
{
    long long id = 0;
    if (!parseRecordId(handle, id)) return false;
    // The key is rebuilt from the parsed number, so conditions made from it hold digits produced
    // here and not the caller's text. On failure key is left as it was.
    key = numberText(id);
    return true;
}

// The row of the handle; err 1052 for a handle that names no user.
[[nodiscard]] bool readStoredUser(TovoClientSession* session, const char* handle, StoredUserRec& user, int& err)
{
    err = 0;
    std::string key;
    if (!userKey(handle, key)) {
        err = TOVO_ERR_USER_NOT_FOUND;
        return true;
    }
    // Cleared before the read, so that values of an earlier user cannot remain when the read
    // fails.
    user = {};
    return USERS.readRecord(session, key.c_str(), &user, err);
}

// The row as stored for the program's record: the password in its stored form, the rink as
// given, the library's checksum.
StoredUserRec storedForm(const UserDataRec* record, const std::string& storedPassword, const char* rink)
{
    StoredUserRec user{};
    copyField(user.name, record->name);
    copyField(user.password, storedPassword.c_str());
    copyField(user.fullName, record->fullName);
    copyField(user.rink, rink ? rink : "");
    user.userClass = record->userClass;
    // Taken from the copies in user and not from record, so that it covers exactly the texts that
    // go into the row.
    user.checksum = TovoUserSessionControl::calcTovoChecksum(user.name, user.password, user.fullName,
                                                             user.userClass);
    return user;
}

// A record as the program hands it over carries the program's checksum; another gives 13.
[[nodiscard]] bool notFromProgram(const UserDataRec* record, int& err)
{
    // A null record is refused with the same code as a wrong checksum. On success err is left
    // alone, so callers set it to 0 first.
    if (record && TovoUserSessionControl::calcGUIChecksum(record) == record->checksum) return false;
    err = TOVO_ERR_USER_TAG;
    return true;
}

// The password hash of a new password; false (logged, err 5) when none can be made.
[[nodiscard]] bool hashOf(const UserDataRec* record, std::string& stored, int& err)
{
    char hash[TOVO_PASSWORD_HASH_SIZE];
    // strnlen stops at the end of the array, because a password that fills it has no zero byte.
    if (tovoHashPassword(record->password, strnlen(record->password, sizeof record->password), hash,
                         sizeof hash)) {
        logPrintf("Password hash failed, user (%s) not stored.", fieldText(record->name).c_str());
        err = SQL_ERR_FAILED;
        return false;
    }
    stored = hash;
    return true;
}

// usrRink as stored: the rink's record ID, "0" for none.
std::string rinkValue(const char* rink)
{
    std::string text = handleText(rink);
    return text.empty() ? std::string("0") : text;
}

uint32_t userSum(uint32_t (*sum)(const char*), const char* text, size_t size)
{
    // The sums read up to a zero byte, which a full record field may lack; the bounded copy
    // supplies one. A null text sums as the empty text.
    std::string bounded(text ? text : "", text ? strnlen(text, size) : 0);
    return sum(bounded.c_str());
}

// Byte for byte, without an early exit.
bool sameText(const std::string& a, const std::string& b)
{
    // Different lengths answer at once. For equal lengths each pair of bytes is folded into diff,
    // so the time does not depend on where the first difference lies: "ab" against "ac" gives diff
    // 1 only after both pairs.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

TovoUserSessionControl::TovoUserSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(std::make_unique<TovoTableManager>(fc::usrID, TovoUserListSet::KIND))
{
    // Needed before the first write: without these columns the manager leaves sync age and
    // generation out of inserts and updates, and setNextSyncGeneration stamps nothing.
    tableManager->setSyncFields(fc::usrSyncAge, fc::usrSyncGeneration);
}

TovoUserSessionControl::~TovoUserSessionControl() = default;

TovoInstanceInfoStruct TovoUserSessionControl::installation()
{
    // Read from the kernel itself: the owner's record is filled only after the login, and
    // the user checks of the login already need the role and the own rink.
    TovoInstanceInfoStruct info;
    readInstanceInfo(session, &info);
    return info;
}

// ---------------------------------------------------------------------------------------
// slots

bool TovoUserSessionControl::getList(TovoResultSet** set, int& count, int listMode, int& err,
                                     char* sel1, char* /*sel2*/)
{
    err = 0;
    count = 0;
    static const int LINE_COLUMNS[] = {fc::usrID, fc::usrName, fc::usrFullname, fc::usrClass,
                                       fc::usrRink, -1};
    static const int ID_CHECKSUM[] = {fc::usrID, fc::usrChecksum, -1};
    static const int ID_NAME[] = {fc::usrID, fc::usrName, fc::usrChecksum, -1};
    static const int BY_RINK_NAME[] = {fc::irkIcerinkCode, fc::usrName, -1};

    char where[SQL_SELECT_SIZE] = {};
    // All modes start from the rows that are not deleted. So tombstones do not appear in lists, do
    // not keep a name in use and do not count in the table checksum.
    sqlAddCondition(where, fc::usrDeleted, SQL_EQ, "0", err);
    const int* columns = LINE_COLUMNS;
    const int* order = BY_RINK_NAME;
    bool joined = true;
    switch (listMode) {
    case 1:
        sqlAddAndCondition(where, fc::usrClass, SQL_GT, "100", err);
        break;
    case 2: {
        char classPart[256] = {}, rinkPart[256] = {};
        sqlAddCondition(classPart, fc::usrClass, SQL_LE, "100", err);
        sqlAddCondition(rinkPart, fc::usrRink, SQL_LE, "0", err);
        // AND binds tighter than OR: without the parentheses a deleted user without a rink would
        // pass by the right-hand side alone.
        std::string either = std::string("(") + classPart + " OR " + rinkPart + ")";
        sqlAndCondition(where, either.c_str(), err);
        break;
    }
    case 3:
    case 4:
        // Both modes do the same, and they alone read sel1. nameExists and failedToAuthorize rely
        // on mode 4.
        sqlAddAndCondition(where, fc::usrName, SQL_EQ, argText(sel1).c_str(), err);
        order = nullptr;
        break;
    case -1:
    case -2:
        // The rows in the order the table checksum folds them.
        columns = listMode == -1 ? ID_CHECKSUM : ID_NAME;
        // The fold takes the row number as well as the checksum, so another order would give
        // another table checksum for the same rows. Without the rink code in the order the join is
        // not needed.
        order = ID_CHECKSUM;
        joined = false;
        break;
    default:
        break;
    }
    char orderBy[SQL_FIELD_NAME_SIZE * 3] = {};
    if (order) sqlSetFieldList(orderBy, order);
    // When a condition could not be built, no query is sent, since it would run with part of its
    // restriction missing; an empty set takes its place.
    TovoResultSet* list = err != 0 ? new TovoUserListSet(nullptr)
                          : joined ? selectUserListSetWithIcerink(session, err, columns, where, orderBy)
                                   : selectUserListSet(session, err, columns, where, orderBy);
    return handOutList(list, set, count, err);
}

bool TovoUserSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int mode, int& err)
{
    if (USERS.foreignSet(set, err)) return true;
    // A null line is no error, but the kind of the set is checked before it.
    if (!line) return false;
    // In each mode the caller's line needs room for TOVO_USER_LINE_SIZE bytes.
    if (mode == 1) {
        set->getFieldBounded(line, TOVO_USER_LINE_SIZE, row, fc::usrChecksum);
        return false;
    }
    if (mode == 2) {
        set->getFieldBounded(line, TOVO_USER_LINE_SIZE, row, fc::usrName);
        return false;
    }
    char name[16], fullName[26], rink[TOVO_HANDLE_SIZE];
    set->getFieldBounded(name, sizeof name, row, fc::usrName);
    set->getFieldBounded(fullName, sizeof fullName, row, fc::usrFullname);
    set->getHandleField(rink, row, fc::usrRink);
    int userClass = set->getIntField(row, fc::usrClass);

    // The rink's code, read here by its ID.
    std::string code = "*";
    // The asterisk stays when the user has no rink, when the rink is not found and when its query
    // fails. The lookup has its own error variable, so a missing code does not spoil the line.
    long long rinkId = 0;
    if (parseRecordId(rink, rinkId) && rinkId > 0) {
        char where[256] = {};
        int e = 0;
        sqlAddCondition(where, fc::irkID, SQL_EQ, numberText(rinkId).c_str(), e);
        static const int CODE[] = {fc::irkIcerinkCode, -1};
        // This runs one query for each line of a user with a rink, which adds up when a long list
        // is formatted.
        std::unique_ptr<TovoResultSet> rinks(selectIcerinkListSet(session, e, CODE, where, nullptr));
        if (e == 0 && rinks->getRowCount() > 0) code = rinks->getFieldText(0, fc::irkIcerinkCode);
    }
    char text[256];
    // The widths pad short values: with a class of at most three digits the rink code starts 48
    // characters in (15 + 1 + 25 + 1 + 3 + 3). Class 7 prints as two spaces and the digit.
    std::snprintf(text, sizeof text, "%-15s %-25s %3i   %-s", name, fullName, userClass, code.c_str());
    copyField(line, text, TOVO_USER_LINE_SIZE);
    return false;
}

bool TovoUserSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return USERS.readKey(set, row, handle, err);
}

int TovoUserSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

bool TovoUserSessionControl::getRecord(TovoResultSet* set, void* record, int tag, int row,
                                       int checksumMode, int& err)
{
    // The tag is the only check on the untyped pointer before it is cast to UserDataRec.
    if (wrongRecordTag(tag, TOVO_RECORD_TAG_USER, TOVO_ERR_USER_TAG, err)) return true;
    char handle[TOVO_HANDLE_SIZE] = {};
    // The set supplies just the handle. The record is then read from the table, so it shows the
    // user as stored now and not as listed earlier.
    if (getHandle(set, handle, row, err)) return true;
    return getRecordFromHandle(static_cast<UserDataRec*>(record), handle, checksumMode, err);
}

bool TovoUserSessionControl::getListInfoFromHandle(char* line, char* handle, int mode, int& err)
{
    err = 0;
    // Emptied before the checks, so that a failed call does not leave the text of an earlier user
    // in the line.
    if (line) line[0] = 0;
    std::string key;
    if (!userKey(handle, key)) {
        err = TOVO_ERR_USER_INFO_NONE;
        return true;
    }
    std::unique_ptr<TovoResultSet> set(USERS.selectWhere(session, fc::usrID, key.c_str(), nullptr, err));
    if (checkOneRow(set.get(), TOVO_ERR_USER_INFO_NONE, TOVO_ERR_USER_INFO_MANY, err)) return true;
    return getListInfo(set.get(), line, 0, mode, err);
}

bool TovoUserSessionControl::getHandleAndInfoFromId(char* line, char* handle, char* id, int format,
                                                    int& err)
{
    return recordNoLookUpById(line, handle, id, format, err);
}

bool TovoUserSessionControl::getRecordFromHandle(void* record, int tag, char* handle,
                                                 int checksumMode, int& err)
{
    if (wrongRecordTag(tag, TOVO_RECORD_TAG_USER, TOVO_ERR_USER_TAG, err)) return true;
    return getRecordFromHandle(static_cast<UserDataRec*>(record), handle, checksumMode, err);
}

bool TovoUserSessionControl::getRecordFromHandle(UserDataRec* record, char* handle,
                                                 int checksumMode, int& err)
{
    if (!record) {
        err = TOVO_ERR_USER_NOT_FOUND;
        return true;
    }
    StoredUserRec user;
    if (readStoredUser(session, handle, user, err)) return true;
    copyField(record->name, user.name);
    copyField(record->fullName, user.fullName);
    copyField(record->rink, user.rink);
    record->userClass = user.userClass;
    // modifyRecord compares this with the name to tell a rename from an unchanged name.
    copyField(record->originalName, user.name);
    // The stored form stays inside the library.
    std::memset(record->password, 0, sizeof record->password);
    // With the flag off, the blank password above is not taken for a new one when the record comes
    // back to modifyRecord.
    record->passwordChanged = false;
    // This is the library's checksum, not the one notFromProgram expects. In other modes the field
    // is left as it was; before the record is handed back for writing it must carry the value of
    // calcGUIChecksum.
    if (checksumMode == -1) record->checksum = user.checksum;
    return false;
}

bool TovoUserSessionControl::createNewRecord(TovoResultSet** set, void* record, int tag,
                                             char* handle, int& outA, int& outB, int /*spareA*/,
                                             int spareB, int& err)
{
    if (set) *set = nullptr;
    outA = 0;
    outB = 0;
    if (wrongRecordTag(tag, TOVO_RECORD_TAG_USER, TOVO_ERR_USER_TAG, err)) return true;
    // spareB arrives as the mode of the other form, where -1 keeps the rink given in the record.
    return createNewRecord(handle, static_cast<UserDataRec*>(record), spareB, err);
}

bool TovoUserSessionControl::createNewRecord(char* handle, UserDataRec* record, int mode, int& err)
{
    err = 0;
    char key[TOVO_HANDLE_SIZE] = {};
    if (newRecordHandle(session, key, err)) return true;
    // The handle is handed out before the insert is tried, so a filled handle does not mean the
    // user exists; the return value does.
    if (handle) copyField(handle, key, TOVO_HANDLE_SIZE);
    return createNewRecordFromHandle(key, record, mode, err);
}

bool TovoUserSessionControl::insertUser(const char* handle, UserDataRec* record,
                                        const std::string& storedPassword, const char* rink, int& err)
{
    err = 0;
    std::string key;
    // A handle that is no record ID is a general failure here, not "user not found", because no
    // existing row is being looked for.
    if (!userKey(handle, key)) {
        err = SQL_ERR_FAILED;
        return true;
    }
    StoredUserRec user = storedForm(record, storedPassword, rink);
    if (changeUserTables(session, nullptr, this, err, [&](int& e) {
            if (USERS.insert(session, tableManager.get(), key.c_str(), &user, e)) return true;
            // The read-back belongs to the same step as the insert, so a password that was cut
            // makes the whole change fail instead of being noticed after it.
            return passwordStoredWhole(key, storedPassword, user.name, e);
        }))
        return true;
    // Brought up to date after success, so that the same record can go on to modifyRecord without
    // looking like a rename.
    copyField(record->originalName, user.name);
    logPrintf("New user (%s) added.", user.name);
    return false;
}

bool TovoUserSessionControl::passwordStoredWhole(const std::string& key, const std::string& stored,
                                                 const char* name, int& err)
{
    char held[sizeof StoredUserRec::password];
    if (USERS.readColumn(session, key.c_str(), fc::usrPasswrd, held, sizeof held, err) &&
        err != TOVO_ERR_USER_NOT_FOUND)
        return true;
    // A server that is not in strict mode cuts a value too long for its column with only a
    // warning. A cut hash would match no password and lock the user out, so the text read back
    // must equal what was sent.
    if (held == stored) return false;
    logPrintf("Password does not fit into usrPasswrd, user (%s) not stored.", name);
    err = SQL_ERR_FAILED;
    return true;
}

bool TovoUserSessionControl::createNewRecordFromHandle(char* handle, UserDataRec* record, int mode,
                                                       int& err)
{
    err = 0;
    if (notFromProgram(record, err)) return true;
    TovoInstanceInfoStruct info = installation();
    if (nameInUse(fieldText(record->name), err)) return true;
    std::string stored;
    // A new user has no stored password to keep, so the record's password is hashed whatever
    // passwordChanged says.
    if (!hashOf(record, stored, err)) return true;
    std::string rink = fieldText(record->rink);
    // Away from the central database a new user belongs to the installation's own rink: with own
    // rink 7, a record naming rink 12 is stored with 7. Mode -1 keeps the 12.
    if (mode != -1 && info.dbRole != DBROLE_CENTRAL) rink = info.ownIcerinkID;
    return insertUser(handle, record, stored, rink.c_str(), err);
}

bool TovoUserSessionControl::modifyRecord(TovoResultSet* set, void* record, int tag, int row,
                                          int spare, int& err)
{
    if (wrongRecordTag(tag, TOVO_RECORD_TAG_USER, TOVO_ERR_USER_TAG, err)) return true;
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return modifyRecord(handle, static_cast<UserDataRec*>(record), spare, err);
}

bool TovoUserSessionControl::modifyRecord(char* handle, UserDataRec* record, int /*spare*/, int& err)
{
    err = 0;
    if (notFromProgram(record, err)) return true;
    std::string key;
    if (!userKey(handle, key)) {
        err = TOVO_ERR_USER_NOT_FOUND;
        return true;
    }
    // Without a new password the stored one is written back as it is.
    std::string stored;
    if (record->passwordChanged) {
        if (!hashOf(record, stored, err)) return true;
    } else {
        // The hash has to come from the row, as getRecordFromHandle hands records out with a blank
        // password.
        StoredUserRec before;
        if (readStoredUser(session, key.c_str(), before, err)) return true;
        stored = before.password;
    }
    std::string name = fieldText(record->name);
    // Only a changed name is looked up; an unchanged one would be found in the user's own row and
    // refused. A record whose originalName was not filled therefore counts as a rename.
    if (name != fieldText(record->originalName) && nameInUse(name, err)) return true;
    // The rink is taken from the record as given, without the replacement that creation makes.
    StoredUserRec user = storedForm(record, stored, record->rink);
    if (changeUserTables(session, nullptr, this, err, [&](int& e) {
            if (USERS.update(session, tableManager.get(), key.c_str(), &user, e)) return true;
            // Only a new hash needs the read-back; an unchanged one has just come out of the same
            // column.
            return record->passwordChanged && passwordStoredWhole(key, stored, user.name, e);
        }))
        return true;
    copyField(record->originalName, user.name);
    logPrintf("User (U%s.%s) modified.", key.c_str(), user.name);
    return false;
}

bool TovoUserSessionControl::deleteRecord(TovoResultSet** set, int row, int& out, int /*spare*/,
                                          int& err)
{
    err = 0;
    out = 0;
    char handle[TOVO_HANDLE_SIZE] = {};
    // Only the handle is taken from the set. The set itself is not changed and still holds the
    // deleted user until the list is read again.
    if (!set || getHandle(*set, handle, row, err)) return true;
    if (deleteRecord(handle, err, TOVO_DELETE_SOFT)) return true;
    logPrintf("User (%s) deleted.", handle);
    return false;
}

bool TovoUserSessionControl::deleteRecord(char* handle, int& err, TOVO_DELETE_TYPES type)
{
    err = 0;
    std::string key;
    if (!userKey(handle, key)) {
        err = TOVO_ERR_USER_NOT_FOUND;
        return true;
    }
    // removeUser itself does not renew the kernel's checksum, so an ordinary deletion has to run
    // inside this wrapper.
    return changeUserTables(session, nullptr, this, err, [&](int& e) { return removeUser(key, type, e); });
}

bool TovoUserSessionControl::removeUser(const std::string& key, TOVO_DELETE_TYPES type, int& err)
{
    // A hard deletion leaves no row behind, so there is nothing for a later exchange to carry.
    if (type == TOVO_DELETE_HARD) return deleteUserByField(session, err, fc::usrID, key.c_str());

    // The row stays as a tombstone, so that the deletion travels to the other nodes; its rink
    // stays as it was.
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::usrDeleted, "1");
    sqlAddAssignment(assignments, fc::usrName, "");
    sqlAddAssignment(assignments, fc::usrFullname, "");
    sqlAddAssignment(assignments, fc::usrPasswrd, TOVO_DELETED_PASSWORD);
    sqlAddAssignment(assignments, fc::usrClass, numberText(TOVO_DELETED_USER_CLASS).c_str());
    // Calculated from the same values that are assigned above. If one of them changes, this call
    // has to change with it, or the tombstone's checksum no longer fits its row.
    sqlAddAssignment(assignments, fc::usrChecksum,
                     numberText(calcTovoChecksum("", TOVO_DELETED_PASSWORD, "",
                                                 TOVO_DELETED_USER_CLASS)).c_str());
    std::string handle = key;
    // Going through the table manager raises the sync age and sets generation 0, so the tombstone
    // counts as a change made here and not yet numbered.
    return tableManager->updateRecordByHandle(handle.data(), assignments, err);
}

void TovoUserSessionControl::initNewDataRec(void* record, int tag)
{
    // Another tag or a null record is passed over without an error. The zero bytes give empty
    // texts, class 0 and no password change.
    if (tag != TOVO_RECORD_TAG_USER || !record) return;
    std::memset(record, 0, sizeof(UserDataRec));
}

bool TovoUserSessionControl::nameExists(char* name, int& err)
{
    err = 0;
    TovoResultSet* set = nullptr;
    int count = 0;
    bool failed = getList(&set, count, 4, err, name, nullptr);
    delete set;
    // Not knowing is no "name in use": the failure is reported as such.
    if (failed && err == 0) err = SQL_ERR_FAILED;
    // True has two meanings: with err 0 the name is taken, with another err the query failed.
    // Callers that must tell them apart have to look at err, as nameInUse does.
    return failed || count > 0;
}

bool TovoUserSessionControl::nameInUse(const std::string& name, int& err)
{
    // nameExists takes a writable pointer, so it gets a copy.
    std::string text = name;
    int e = 0;
    if (!nameExists(text.data(), e)) return false;
    // A failed query keeps its own code, and a name really found becomes "not unique". When the
    // name is free, err is not touched.
    err = e != 0 ? e : TOVO_ERR_USER_NOT_UNIQUE;
    return true;
}

void TovoUserSessionControl::destroyUserResultSet(TovoResultSet* set) { USERS.destroy(set, session); }

// ---------------------------------------------------------------------------------------
// login

bool TovoUserSessionControl::failedToAuthorize(const char* name, const char* password,
                                               int& userClass, int& err)
{
    err = 0;
    TovoResultSet* set = nullptr;
    int count = 0;
    char key[16];
    copyField(key, name ? name : "");
    bool failed = getList(&set, count, 4, err, key, nullptr);
    std::unique_ptr<TovoResultSet> owned(set);
    char handle[TOVO_HANDLE_SIZE] = {};
    StoredUserRec user{};
    // The list row gives the handle and the full row is then read by it. A failure in any link
    // only makes found false instead of returning, because the password check below has to run in
    // that case too.
    bool found = !failed && count >= 1 && !getHandle(owned.get(), handle, 0, err) &&
                 !readStoredUser(session, handle, user, err);
    // The answer takes as long for an unknown name (or a row without a usable hash) as for a
    // wrong password: the typed password is always checked against a hash, a fixed one when
    // there is no user's own.
    bool usable = found && tovoIsPasswordHash(user.password);
    const char* typed = password ? password : "";
    bool match = usable ? tovoVerifyPassword(typed, std::strlen(typed), user.password, std::strlen(user.password))
                        : tovoVerifyPassword(typed, std::strlen(typed), TOVO_DUMMY_PASSWORD_HASH);
    if (!usable || !match) {
        // Whatever went wrong, a database failure included, the caller gets this one code.
        // userClass is written only on success.
        err = TOVO_ERR_LOGIN;
        return true;
    }
    userClass = user.userClass;
    return false;
}

bool TovoUserSessionControl::isSpecialETUser(const char* name, const char* password)
{
    TovoAccountSettings accounts = TovoAccountSettings::read();
    // Both comparisons are stored before they are combined, so the password is compared even when
    // the name already differs.
    bool nameMatches = sameText(name ? name : "", accounts.etlinkUser);
    bool passwordMatches = sameText(password ? password : "", accounts.etlinkPassword);
    return nameMatches && passwordMatches;
}

bool TovoUserSessionControl::createInitialUser()
{
    TovoAccountSettings accounts = TovoAccountSettings::read();
    UserDataRec record;
    initNewDataRec(&record, TOVO_RECORD_TAG_USER);
    copyField(record.name, accounts.initialUser.c_str());
    copyField(record.fullName, accounts.initialFullName.c_str());
    record.userClass = 1;
    record.passwordChanged = true;
    record.checksum = calcGUIChecksum(&record);

    // The setting holds the password plain or already in its stored form.
    std::string stored = accounts.initialPassword;
    // A hash is taken over as it stands; hashing it again would make the hash text itself the
    // password to type.
    if (!tovoIsPasswordHash(stored.c_str())) {
        char hash[TOVO_PASSWORD_HASH_SIZE];
        if (tovoHashPassword(stored.c_str(), stored.size(), hash, sizeof hash)) {
            logPrintf("Password hash failed, user (%s) not stored.", record.name);
            return true;
        }
        stored = hash;
    }
    int err = 0;
    // True covers a name already in use as well as a failed query, so calling this again does not
    // add a second user of the same name.
    if (nameExists(record.name, err)) return true;
    char key[TOVO_HANDLE_SIZE] = {};
    if (newRecordHandle(session, key, err)) return true;
    // insertUser is called directly because createNewRecordFromHandle would hash record.password,
    // which is empty here. Rink "0" ties the user to no ice rink.
    return insertUser(key, &record, stored, "0", err);
}

// ---------------------------------------------------------------------------------------
// integrity

uint32_t TovoUserSessionControl::calcGUIStringChecksum(const char* text)
{
    uint32_t sum = 0;
    unsigned k = GUI_STRING_START;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        sum += static_cast<uint32_t>(*p ^ k);
        // The key flips all its bits after each character, so neighbours are mixed differently and
        // swapping them shows. "AB" gives 47 + 211 = 258, "BA" gives 44 + 208 = 252.
        k ^= 255u;
    }
    return sum;
}

uint32_t TovoUserSessionControl::calcTovoStringChecksum(const char* text)
{
    uint32_t sum = 0;
    unsigned k = TOVO_STRING_START;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        unsigned x = (*p ^ k) & 0xFFu;
        // Bits 0 to 2 move up to 4 to 6, bits 3 to 6 move down to 0 to 3, and bit 7 stays. For
        // "AB" the first character gives x = 0x78 and y = 0x0F, the second x = 0x84 and y = 0xC0,
        // together 15 + 192 = 207.
        unsigned y = ((x & 0x07u) << 4) | ((x >> 3) & 0x0Fu) | (x & 0x80u);
        sum += y;
        k ^= 255u;
    }
    return sum;
}

int TovoUserSessionControl::calcGUIChecksum(const UserDataRec* r)
{
    uint32_t name = userSum(calcGUIStringChecksum, r->name, sizeof r->name);
    uint32_t s = name;
    // The name enters twice, so the result is 24 times the name's sum, 4 times the password's, 2
    // times the full name's, plus the class. Sums of 1, 2 and 3 with class 4 run 3, 8, 19, 42, and
    // a changed password doubles that to 84. Unsigned arithmetic makes overflow wrap in a defined
    // way.
    s = s * 2u + name;
    s = s * 2u + userSum(calcGUIStringChecksum, r->password, sizeof r->password);
    s = s * 2u + userSum(calcGUIStringChecksum, r->fullName, sizeof r->fullName);
    s = s * 2u + static_cast<uint32_t>(r->userClass);
    if (r->passwordChanged) s = s * 2u;
    return static_cast<int>(s);
}

int TovoUserSessionControl::calcTovoChecksum(const char* name, const char* storedPassword,
                                             const char* fullName, int userClass)
{
    // The weights are 8, 4, 2 and 1: sums of 1, 2 and 3 with class 4 run 1, 4, 11, 26. Unlike the
    // program's checksum, this has no bounded copy, so the texts must end in a zero byte.
    uint32_t s = calcTovoStringChecksum(name);
    s = s * 2u + calcTovoStringChecksum(storedPassword);
    s = s * 2u + calcTovoStringChecksum(fullName);
    s = s * 2u + static_cast<uint32_t>(userClass);
    return static_cast<int>(s);
}

bool TovoUserSessionControl::calcUserChecksum(int& checksum)
{
    TovoResultSet* set = nullptr;
    int count = 0, err = 0;
    bool failed = getList(&set, count, -1, err, nullptr, nullptr);
    std::unique_ptr<TovoResultSet> owned(set);
    // On failure checksum keeps the value the caller put there.
    if (failed) return true;
    uint32_t sum = 0;
    // The row number goes into the fold, which is why the list must come in the fixed order of
    // mode -1.
    for (int row = 0; row < count; ++row)
        sum = TovoUsrClsSessionControl::foldTableChecksum(
            sum, row, static_cast<int>(owned->getInt64Field(row, fc::usrChecksum)));
    checksum = static_cast<int>(sum);
    return false;
}

int TovoUserSessionControl::calcUserChecksum()
{
    int checksum = 0;
    // A failed read gives 0, the same as an empty table. A caller that must tell them apart uses
    // the form with the bool result.
    return calcUserChecksum(checksum) ? 0 : checksum;
}

// True means that the table is not accepted: either a read or repair failed, in which case
// tableChecksum is not set, or at least one row did not match its checksum. count is the number of
// rows listed at the start, including those removed here. With no repair and no removal the sum
// equals that of calcUserChecksum, as both fold the same order.
bool TovoUserSessionControl::verifyIntegrity(int& count, int& tableChecksum, bool& repaired)
{
    repaired = false;
    count = 0;
    TovoResultSet* set = nullptr;
    int err = 0;
    bool failed = getList(&set, count, -2, err, nullptr, nullptr);
    std::unique_ptr<TovoResultSet> owned(set);
    if (failed) return true;
    bool invalid = false;
    uint32_t sum = 0;
    for (int row = 0; row < count; ++row) {
        char handle[TOVO_HANDLE_SIZE] = {};
        if (getHandle(owned.get(), handle, row, err)) return true;
        if (handle[0] == 0 || std::strcmp(handle, "0") == 0) {
            if (Patch2006(owned.get(), handle, row, err)) return true;
            // The repaired row keeps its place in this pass, but a later list sorts it by its new
            // ID. The table checksum can therefore differ next time, and this flag lets the caller
            // know of the repair.
            repaired = true;
        }
        std::string key;
        if (!userKey(handle, key)) {
            // A row under a key that is no record ID cannot be read by it (nor log in): named
            // and left out of the check, its stored checksum folded in as the kernel keeps it, so
            // that the other users, an administrator among them, still log in to mend it.
            logPrintf("User %s (%s) cannot be read: its key is no record ID, left out of the check.", handle,
                      owned->getFieldText(row, fc::usrName).c_str());
            sum = TovoUsrClsSessionControl::foldTableChecksum(
                sum, row, static_cast<int>(owned->getInt64Field(row, fc::usrChecksum)));
            continue;
        }
        StoredUserRec user;
        if (readStoredUser(session, handle, user, err)) return true;
        if (calcTovoChecksum(user.name, user.password, user.fullName, user.userClass) != user.checksum) {
            // Removed without a new checksum: the kernel goes on telling that the table was
            // changed behind the library's back.
            int e = 0;
            // The table is invalid either way: the login refuses it.
            static_cast<void>(removeUser(key, TOVO_DELETE_HARD, e));
            logPrintf("Invalid user(%s), deleted.", user.name);
            invalid = true;
            // The removed row is left out of the sum while later rows keep their listed row
            // numbers, so after a removal the result need not equal a fresh calcUserChecksum.
            continue;
        }
        sum = TovoUsrClsSessionControl::foldTableChecksum(sum, row, user.checksum);
    }
    tableChecksum = static_cast<int>(sum);
    return invalid;
}

bool TovoUserSessionControl::Patch2006(TovoResultSet* set, char* handle, int row, int& err)
{
    if (USERS.foreignSet(set, err)) return true;
    char key[TOVO_HANDLE_SIZE] = {};
    // The new ID is drawn first, so when none can be had the row stays untouched.
    if (newRecordHandle(session, key, err)) return true;
    TovoInstanceInfoStruct info = installation();
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::usrID, key);
    // The rink becomes the installation's own, or "0" when it has none. The stored row checksum
    // stays valid, since it covers neither the ID nor the rink.
    sqlAddAssignment(assignments, fc::usrRink, rinkValue(info.ownIcerinkID).c_str());
    // Only the row without ID (the key is unique, the name need not be).
    char where[256] = {};
    sqlAddCondition(where, fc::usrName, SQL_EQ, set->getFieldText(row, fc::usrName).c_str(), err);
    sqlAddAndCondition(where, fc::usrID, SQL_EQ, "0", err);
    // With either half of the condition missing, the update could reach other users, so it is not
    // sent.
    if (err != 0) return true;
    // Outside the table manager: the sync columns stay as they are.
    if (sqlUpdate(session, err, assignments, tableName(TBL_USERS), where)) return true;
    // verifyIntegrity goes on reading the row by this handle, so it must receive the new ID.
    if (handle) copyField(handle, key, TOVO_HANDLE_SIZE);
    return false;
}

// ---------------------------------------------------------------------------------------
// synchronisation and exchange

bool TovoUserSessionControl::setNextSyncGeneration(int generation, int& err)
{
    return tableManager->setNextSyncGeneration(generation, err);
}

int TovoUserSessionControl::getMaxGeneration(int& err) { return tableManager->getMaxGeneration(err); }

bool TovoUserSessionControl::writeToFile(void* container, int& err, bool onlyChanged)
{
    err = 0;
    TovoInstanceInfoStruct info = installation();
    std::string where;
    // On the central database the condition stays empty, so all users go out and onlyChanged has
    // no effect. Elsewhere only users above class 100 of the own rink are sent. No condition on
    // usrDeleted is added, because tombstones have to travel as well.
    if (info.dbRole != DBROLE_CENTRAL) {
        char w[SQL_SELECT_SIZE] = {};
        sqlAddCondition(w, fc::usrClass, SQL_GT, "100", err);
        sqlAddAndCondition(w, fc::usrRink, SQL_EQ, rinkValue(info.ownIcerinkID).c_str(), err);
        if (onlyChanged) sqlAddAndCondition(w, fc::usrSyncGeneration, SQL_EQ, "0", err);
        // An incomplete condition could put users of other rinks into the file.
        if (err != 0) return true;
        where = w;
    }
    return recordWriteToFile(container, TBL_USERS, nullptr, err, [&](int& e) {
        return selectUserListSet(session, e, nullptr, where.empty() ? nullptr : where.c_str(), nullptr);
    });
}

bool TovoUserSessionControl::mergeWithTemp(TovoInstanceInfoStruct* sender, int& err)
{
    err = 0;
    // A missing sender and a sender of the wrong role are refused with true while err stays 0, so
    // the caller has to go by the return value.
    if (!sender) return true;
    // The merge deletes live users before it copies: only where a failure can be undone.
    if (sqlRefuseNonTransactional(session, err)) return true;
    TovoInstanceInfoStruct info = installation();
    char where[SQL_SELECT_SIZE] = {};
    // Each merge with the kernel's checksum of its result, as one unit.
    if (info.dbRole == DBROLE_CENTRAL) {
        // The central database collects the users that an ice rink made for itself.
        if (sender->dbRole != DBROLE_ICERINK) return true;
        std::string rink = recordSenderRink(sender);
        if (rink.empty()) return false;   // a sender without a rink owns no user
        // Generation 0 selects the rows the sender changed and had not yet numbered; imported rows
        // marked -1 fall out by the same test.
        sqlAddCondition(where, fc::usrSyncGeneration, SQL_EQ, "0", err);
        sqlAddAndCondition(where, fc::usrRink, SQL_EQ, rink.c_str(), err);
        sqlAddAndCondition(where, fc::usrClass, SQL_GT, "100", err);
        if (err != 0) return true;
        // The rows the rink may not send are marked by the sender check of the import.
        return changeUserTables(session, nullptr, this, err, [&](int& e) {
            return recordMergeWithTemp(tableManager.get(), true, e,
                                       [&](int& c) { return sqlCopyFromTemp(session, c, TBL_USERS, where); });
        });
    }
    // An ice rink (and a database without role) takes the central users whole and its
    // own users where they are newer.
    bool icerink = info.dbRole == DBROLE_ICERINK;
    // An ice rink accepts only the central database as sender, while a database without role
    // passes this test with any sender.
    if (icerink && sender->dbRole != DBROLE_CENTRAL) return true;
    char own[SQL_SELECT_SIZE] = {}, central[256] = {}, centralLive[256] = {};
    // Leaves out the rows that markOlderTempRows sets to -1 below. If a live own user has age 1010
    // with generation 0 and the imported one has 1000, the imported row is marked, the copy skips
    // it and the live user stays.
    sqlAddCondition(own, fc::usrSyncGeneration, SQL_GE, "0", err);
    sqlAddAndCondition(own, fc::usrRink, SQL_EQ, rinkValue(info.ownIcerinkID).c_str(), err);
    sqlAddCondition(central, fc::usrClass, SQL_LE, "100", err);
    sqlAddCondition(centralLive, fc::usrClass, SQL_LE, "100", err);
    if (err != 0) return true;
    // Central users are copied whatever their generation, because their live rows have been
    // deleted just before.
    std::string copyWhere = std::string("(") + own + ") OR (" + central + ")";
    return changeUserTables(session, nullptr, this, err, [&](int& e) {
        // The order matters. Deleting first means that live central users are gone when the ages
        // are compared, so they cannot hold back imported rows. Marking has to precede the copy,
        // which reads the marks, and deleting after the copy would remove the central users just
        // brought in.
        if (deleteUsersWhere(session, e, centralLive)) return true;
        if (icerink && tableManager->markOlderTempRows(e, false)) return true;
        return sqlCopyFromTemp(session, e, TBL_USERS, copyWhere.c_str());
    });
}
