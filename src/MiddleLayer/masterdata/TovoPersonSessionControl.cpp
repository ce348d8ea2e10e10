/*
 * Lists, reads, stores, deletes and looks up the persons of a client session. Queries yield result
 * sets, whose rows are turned into records through two field maps, one for general fields and one
 * for contact fields that may be withheld from other rinks. The database methods answer true for
 * failure and put the code in err. A number proposed by initNewDataRec is remembered in
 * proposedNumber_, so that createNewRecord can swap it when it was taken meanwhile; numbers are
 * checked and stored inside one named lock. Larger jobs such as merging, exchange, batches and
 * reports go to a helper object built on this one for the call.
 */
#include "masterdata/TovoPersonSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoCodes.h"
#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoNumberLock.h"
#include "db/TovoNumberRanges.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoSeasonDates.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoNatRefNo.h"
#include "masterdata/TovoPersonBatch.h"
#include "masterdata/TovoPersonCategories.h"
#include "masterdata/TovoPersonClasses.h"
#include "masterdata/TovoPersonCleanUp.h"
#include "masterdata/TovoPersonCompetitorDefaults.h"
#include "masterdata/TovoPersonExchange.h"
#include "masterdata/TovoPersonExport.h"
#include "masterdata/TovoPersonGlobRepQuery.h"
#include "masterdata/TovoPersonMerge.h"
#include "masterdata/TovoPersonNames.h"
#include "masterdata/TovoPersonProvisionalNumbers.h"
#include "masterdata/TovoPersonStorage.h"
#include "masterdata/TovoPersonText.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The columns of the person lists.
const int LIST_COLUMNS[] = {fc::prsID,       fc::prsNatRefNr,  fc::prsFirstName,     fc::prsPreFix,
                            fc::prsLastName, fc::prsInitials, fc::lbcCategoryCode, -1};
// Sorted by reference number, which also groups numbers sharing the same leading letters.
const int LIST_ORDER[] = {fc::prsNatRefNr, -1};

// The persons holding the number exactly (but except, when given), an active one first:
// prsID and prsDeleted.
[[nodiscard]] TovoResultSet* numberHolders(TovoClientSession* session, const char* number, const char* except, int& err)
{
    // The deleted state is fetched along with the key because callers decide by it whether the
    // number counts as taken.
    static const int COLUMNS[] = {fc::prsID, fc::prsDeleted, -1};
    // Ascending order puts state 0, the active persons, before 1 and 2. Callers therefore look at
    // row 0 alone: if that row is deactivated, no active person holds the number.
    static const int ORDER[] = {fc::prsDeleted, -1};
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::prsNatRefNr, SQL_EQ, argText(number).c_str(), err);
    // Leaves out the person being changed, who would otherwise be found as a holder of their own
    // number.
    if (except) sqlAddAndCondition(where, fc::prsID, SQL_NE, handleText(except).c_str(), err);
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    return selectPersonListSet(session, err, COLUMNS, where, orderBy);
}

// The named lock inside which a person's number is checked and stored.
const char* const NUMBER_LOCK = "prsNatRefNr";

} // namespace

// The kind given to the table manager is the one getListInfo later compares, so a set of another
// table is refused there instead of being read as persons.
TovoPersonSessionControl::TovoPersonSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(std::make_unique<TovoTableManager>(fc::prsID, LIST_SET_KIND))
{
    // Tells the table manager which columns carry the synchronisation state; setNextSyncGeneration
    // and getMaxGeneration go through this same manager.
    tableManager->setSyncFields(fc::prsSyncAge, fc::prsSyncGeneration);
}

// Defaulted here, where the table manager's type is complete, because destroying a unique_ptr
// needs the full type of what it owns.
TovoPersonSessionControl::~TovoPersonSessionControl() = default;

std::string TovoPersonSessionControl::ownRink() { return TovoPersonStorage::ownRink(owner); }

// Decides whether address, telephone and similar fields may be read into a record. getRecFromIx
// passes its mode on to this check.
bool TovoPersonSessionControl::contactVisible(const char* personRink, int mode)
{
    // Mode 2 reads the contact fields whatever the rink; the other modes compare rinks.
    if (mode == 2) return true;
    std::string own = ownRink();
    // A node without a rink of its own sees everybody's contact fields. Otherwise the person's
    // home rink must be the same one.
    return own.empty() || own == handleText(personRink);
}

// ---------------------------------------------------------------------------------------
// Lists

bool TovoPersonSessionControl::getList(TovoResultSet** set, int& count, int listMode, int& err,
                                       char* sel1, char* /*sel2*/)
{
    err = 0;
    count = 0;
    char where[SQL_SELECT_SIZE] = {};
    // The mode only picks the extra condition. Modes without a case of their own, such as 1, list
    // active persons of all rinks, and 3 differs only in the deleted condition added after the
    // switch.
    switch (listMode) {
    case 0: {
        std::string own = ownRink();
        // Without an own rink there is nothing to restrict to, so the list then covers the active
        // persons of all rinks.
        if (!own.empty()) sqlAddCondition(where, fc::prsIceRinkID, SQL_EQ, own.c_str(), err);
        break;
    }
    // Compares as text, so numbers beginning with ZX, ZY or ZZ qualify, while ordinary numbers
    // with earlier letters sort below and drop out.
    case 2: sqlAddCondition(where, fc::prsNatRefNr, SQL_GE, "ZX", err); break;
    case 4: {
        // Read within its bound: a longer text is no name or number of a person.
        std::string text = sel1 ? std::string(sel1, strnlen(sel1, TOVO_PERSON_SEARCH_SIZE - 1)) : "";
        // One search field serves both purposes: text with the form of a reference number is
        // looked up exactly, anything else is searched for within the names.
        if (isNatRefNoText(text.c_str())) {
            // The typed number is brought into the stored form first, since the comparison is for
            // equality.
            sqlAddCondition(where, fc::prsNatRefNr, SQL_EQ, formatNatRefNoText(text, nullptr).c_str(), err);
        } else {
            // joinedNameContains delivers a finished condition, so it is joined as it is instead
            // of being built from column, operator and value.
            sqlAndCondition(where, joinedNameContains(text).c_str(), err);
        }
        break;
    }
    default: break;
    }
    // Deactivated by hand (1) or as lapsed by the yearly clean-up (2).
    sqlAddAndCondition(where, fc::prsDeleted, listMode == 3 ? SQL_NE : SQL_EQ, "0", err);
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlSetFieldList(orderBy, LIST_ORDER);
    // The category is selected along because displayLine prints its code for each row.
    return handOutList(selectPersonListSetWithCategory(session, err, LIST_COLUMNS, where, orderBy), set, count, err);
}

// Builds one line of a person list: reference number, category code and full name, separated by
// blanks. The set must hold the name columns and the category code, and line needs room for
// TOVO_PERSON_LINE_SIZE characters.
void TovoPersonSessionControl::displayLine(TovoResultSet* set, int row, char* line)
{
    // One byte more than the lengths of 7 and 3 used below, for the terminator.
    char number[8], code[4];
    set->getFieldOfLen(number, row, fc::prsNatRefNr, 7);
    char codeText[4] = {};
    set->getFieldBounded(codeText, sizeof codeText, row, fc::lbcCategoryCode);
    // Padding the code to three characters keeps the names aligned: 7 for the number, a blank, 3
    // for the code, a blank, so the name starts after 12 characters.
    copyPadded(code, codeText, 3);
    std::string text = std::string(number) + ' ' + code + ' ' +
                       fullName(set->getFieldText(row, fc::prsFirstName), set->getFieldText(row, fc::prsPreFix),
                                set->getFieldText(row, fc::prsLastName));
    copyField(line, text.c_str(), TOVO_PERSON_LINE_SIZE);
}

bool TovoPersonSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int /*width*/,
                                           int& err)
{
    err = 0;
    // Emptied before the set is checked, so a refused set leaves no text of an earlier call
    // behind.
    if (line) line[0] = 0;
    // displayLine reads person columns from the row, so a null set or one of another kind has to
    // stop here.
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    if (line) displayLine(set, row, line);
    return false;
}

int TovoPersonSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

// Gives the list line of a single person without a list in hand. A failure to find exactly one
// person is also written into the line, so that a caller showing the text without looking at err
// still shows something meaningful.
bool TovoPersonSessionControl::getListInfoFromHandle(char* handle, char* line, int /*width*/, int& err)
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::prsID, SQL_EQ, handleText(handle).c_str(), err);
    // No column list is passed, unlike in getList, and no order is needed, because exactly one row
    // is expected.
    std::unique_ptr<TovoResultSet> set(selectPersonListSetWithCategory(session, err, nullptr, where, nullptr));
    // err tells.
    static_cast<void>(checkOneRow(set.get(), TOVO_ERR_PERSON_NOT_FOUND, TOVO_ERR_PERSON_NOT_UNIQUE, err));
    // A null line turns the call into a plain check that the person exists once.
    if (!line) return err != 0;
    if (err == TOVO_ERR_PERSON_NOT_FOUND) copyField(line, "ERROR: Person not found", TOVO_PERSON_LINE_SIZE);
    else if (err == TOVO_ERR_PERSON_NOT_UNIQUE) copyField(line, "ERROR: Person not unique", TOVO_PERSON_LINE_SIZE);
    else if (err == 0) displayLine(set.get(), 0, line);
    else line[0] = 0;
    return err != 0;
}

bool TovoPersonSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    if (TovoPersonStorage::table().readKey(set, row, handle, err)) return true;
    // Key 0 stands for no person, so it is handed out as an empty handle and callers need to test
    // for one form only.
    if (handle && std::strcmp(handle, "0") == 0) handle[0] = 0;
    return false;
}

void TovoPersonSessionControl::destroyPersonResultSet(TovoResultSet* set)
{
    TovoPersonStorage::table().destroy(set, session);
}

// Reads the person with this numeric id back from the database and gives its handle. An id that
// cannot be read back fails with err set and leaves handle untouched.
bool TovoPersonSessionControl::getList1pk(char* handle, long long id, int& err)
{
    std::unique_ptr<TovoResultSet> set(TovoPersonStorage::table().readBack(session, numberText(id).c_str(), err));
    if (err != 0) return true;
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::prsID);
    return false;
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoPersonSessionControl::getRecFromIx(TovoResultSet* set, PersonDataRec* rec, int row, int mode,
                                            int& err)
{
    // Null arguments count as success here: a null record leaves nothing to fill, and a null set
    // leaves the record zeroed.
    err = 0;
    if (!rec) return false;
    // Columns that are not copied afterwards, the withheld contact fields included, thus read as
    // empty instead of holding old content.
    std::memset(rec, 0, sizeof *rec);
    if (!set) return false;
    TovoPersonStorage::fields().readRow(set, row, rec);
    // A withheld contact field and one that is really empty look the same in the record.
    // storeChange relies on knowing this when such a record comes back to be stored.
    if (contactVisible(rec->prsIceRinkID, mode)) TovoPersonStorage::contactFields().readRow(set, row, rec);
    return false;
}

// Reads many persons at once, in portions of ids that fit a select statement, and files the
// records under the text of their id. An id without a row gets no entry, so callers must look it
// up instead of assuming it is there.
bool TovoPersonSessionControl::getRecordsOf(const std::vector<long long>& ids,
                                            std::unordered_map<std::string, PersonDataRec>& records, int& err)
{
    err = 0;
    return sqlForKeyChunks(session, SqlKeyRoom::Select, fc::prsID, ids, err, [&](const char* keyed, int& e) {
        char where[SQL_SELECT_SIZE] = {};
        copyField(where, keyed);
        std::unique_ptr<TovoResultSet> set(selectPersonListSet(session, e, nullptr, where, nullptr));
        if (e != 0) return true;
        for (int row = 0; row < set->getRowCount(); ++row) {
            // The records are read with mode 0, so contact fields of persons of other rinks stay
            // empty here. The inner code is dropped because getRecFromIx reports no failure for a
            // valid set.
            int ignored = 0;
            // A row of the set in hand.
            static_cast<void>(getRecFromIx(set.get(), &records[set->getFieldText(row, fc::prsID)], row, 0, ignored));
        }
        return false;
    });
}

bool TovoPersonSessionControl::getRecordFromHandle(PersonDataRec* rec, char* handle, int mode, int& err)
{
    // selectOne sets err unless it can deliver the person, so row 0 may be read below without a
    // further check.
    std::unique_ptr<TovoResultSet> set(TovoPersonStorage::table().selectOne(session, handle, err));
    if (err != 0) return true;
    int ignored = 0;
    // A row of the set in hand.
    static_cast<void>(getRecFromIx(set.get(), rec, 0, mode, ignored));
    return false;
}

// Reads the person of a list row. The mode decides whether the record is read afresh from the
// database or taken from the row itself.
bool TovoPersonSessionControl::getRecord(TovoResultSet* set, PersonDataRec* rec, int row, int mode,
                                         int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    // List rows carry only a few columns, so the whole record is read by its key. Only mode 1
    // settles for what the row holds.
    if (mode != 1) return getRecordFromHandle(rec, handle, mode, err);
    // A row of the set in hand.
    static_cast<void>(getRecFromIx(set, rec, row, mode, err));
    if (rec) {
        // In mode 1 the caller must pass the record inside a PersonListRowRec, since handle and
        // category code are written beyond the plain person fields. A bare PersonDataRec would be
        // overrun.
        auto* whole = reinterpret_cast<PersonListRowRec*>(rec);
        copyField(whole->handle, handle);
        set->getFieldBounded(whole->categoryCode, sizeof whole->categoryCode, row, fc::lbcCategoryCode);
    }
    return false;
}

// Inserts the person under a key that has been chosen already. It does not look for other holders
// of the number; createNewRecord does that before calling it, inside the lock.
bool TovoPersonSessionControl::createNewRecordFromHandle(char* handle, PersonDataRec* rec, int /*mode*/,
                                                         int& err)
{
    err = 0;
    // Refused before any text is built, so a record with an unacceptable number does not reach the
    // insert.
    if (TovoPersonStorage::refusedNumber(rec, err)) return true;
    char columns[SQL_INSERT_SIZE] = {};
    char values[SQL_INSERT_SIZE] = {};
    if (insertLists(handle, rec, columns, values, err)) return true;
    return tableManager->insertRecord(columns, values, err);
}

// Both field maps append to the same two lists, which must stay in step: the nth value belongs to
// the nth column. The key is written with the first map only; the second gets -1 and no handle, as
// a second key column would spoil the insert.
bool TovoPersonSessionControl::insertLists(const char* handle, const PersonDataRec* rec, char* columns,
                                           char* values, int& err)
{
    return TovoPersonStorage::fields().insertValues(rec, fc::prsID, handle, columns, SQL_INSERT_SIZE, values,
                                                    SQL_INSERT_SIZE, err) ||
           TovoPersonStorage::contactFields().insertValues(rec, -1, nullptr, columns, SQL_INSERT_SIZE, values,
                                                           SQL_INSERT_SIZE, err);
}

// Stores a new person, with the check of its number and the insert as one step. The number in rec
// may differ on return, so the caller should read it from there.
bool TovoPersonSessionControl::createNewRecord(char* handle, PersonDataRec* rec, int mode, int& err)
{
    err = 0;
    // Held until the method returns. Without it two programs could both find the same number free
    // and then both store it.
    const TovoNumberLock lock(session, NUMBER_LOCK);
    if (lock.failed(err)) return true;
    // The number is settled before the insert inside the same callback; if takeNumber fails, the
    // insert is not reached.
    if (TovoPersonStorage::table().create(session, handle, err, [&](char* key, int& e) {
            return takeNumber(rec, nullptr, e) || createNewRecordFromHandle(key, rec, mode, e);
        }))
        return true;
    // The proposal is used up once stored. Left in place, a second person entered with the same
    // number would silently get another one instead of an error. After a failure it stays, so a
    // retry is still recognised.
    proposedNumber_.clear();
    return false;
}

// Settles whether rec may carry its number; false means go on. For a new person, except is null.
// For a change it is the person's own key, which also rules out the replacement of a proposal, so
// a taken number is then an error.
bool TovoPersonSessionControl::takeNumber(PersonDataRec* rec, const char* except, int& err)
{
    // An empty or invalid number is not looked up here, because it cannot collide with a valid
    // one; refusedNumber judges it elsewhere.
    if (!rec || !::natRefNoValid(fieldText(rec->prsNatRefNr).c_str())) return false;
    // An active person first: a number that deactivated persons hold alone is the page's to
    // answer (it may bring one of them back).
    std::unique_ptr<TovoResultSet> holders(numberHolders(session, rec->prsNatRefNr, except, err));
    if (err != 0) return true;
    // Active holders come first, so only row 0 matters. States 0 and 1 give row 0 the value 0 and
    // the number is taken; states 1 and 2 give 1, and the number may be used.
    if (holders->getRowCount() == 0 || holders->getIntField(0, fc::prsDeleted) > 0) return false;
    const std::string number = fieldText(rec->prsNatRefNr);
    // Only an untouched proposal is replaced quietly. A number typed by the user was meant as
    // such, so a clash is reported instead.
    if (!except && number == proposedNumber_) {
        // The proposal was taken by another program since: the next free number in its place.
        char next[TOVO_NATREFNO_SIZE] = {};
        // Fails when the range has no free number left, and the new person is then not stored.
        if (TovoPersonProvisionalNumbers(*this).nextFree(next, err)) return true;
        logPrintf("Provisional number %s was taken meanwhile: the new person gets %s", number.c_str(), next);
        copyField(rec->prsNatRefNr, next);
        // Remembered as the new proposal, so that if the insert fails after this and is tried
        // again, the replacement is treated like the first proposal.
        proposedNumber_ = next;
        return false;
    }
    logPrintf("Reference number %s is held by another active person (P%s): nothing stored",
              escapeLogText(number.c_str()).c_str(),
              holders->getFieldText(0, fc::prsID).c_str());
    err = TOVO_ERR_NATREFNO_TAKEN;
    return true;
}

// Writes the record over the stored person. The number is not checked here; modifyRecord has done
// that under the lock. Contact fields that were withheld on reading are put back first, and a
// changed home rink is carried over to the index rows.
bool TovoPersonSessionControl::storeChange(const char* handle, const PersonDataRec* rec, int& err)
{
    // The withheld contact values are restored in a copy, so the caller's record does not suddenly
    // show them.
    PersonDataRec stored = *rec;
    static const int COLUMNS[] = {fc::prsIceRinkID, fc::prsAddress,     fc::prsZipCode, fc::prsTelephone1,
                                  fc::prsMobilePhone, fc::prsEmail, -1};
    // Only the home rink and the contact columns are read, which is all the comparison below
    // needs.
    std::unique_ptr<TovoResultSet> set(
        TovoPersonStorage::table().selectWhere(session, fc::prsID, handleText(handle).c_str(), COLUMNS, err));
    if (err != 0) return true;
    // If the person is not found there is nothing to compare with: no contact field is restored
    // and no index row is touched, and the update itself answers for the missing person.
    bool found = set->getRowCount() == 1;
    std::string storedRink = found ? set->getFieldText(0, fc::prsIceRinkID) : "";
    // On a node without a rink of its own nothing is withheld, so an empty contact field is a real
    // deletion and must be stored.
    if (found && !ownRink().empty()) {
        // A record of a person of another rink was read without its contact fields: an empty
        // one is the withheld value, not a deletion.
        PersonDataRec before{};
        TovoPersonStorage::contactFields().readRow(set.get(), 0, &before);
        TovoPersonStorage::keepWithheldContacts(stored, ownRink(), storedRink, before);
    }
    char assignments[SQL_UPDATE_SIZE] = {};
    // The two maps fill one assignment list, so general and contact fields change in a single
    // update.
    if (TovoPersonStorage::fields().assignments(&stored, assignments, err) ||
        TovoPersonStorage::contactFields().assignments(&stored, assignments, err))
        return true;
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    if (tableManager->updateRecordByHandle(key, assignments, err)) return true;
    // The home-rink group of the person's index rows follows the home rink.
    if (found && !numberTextsEqual(storedRink.c_str(), fieldText(stored.prsIceRinkID).c_str()))
        return reindex(key, err);
    return false;
}

bool TovoPersonSessionControl::modifyRecord(char* handle, PersonDataRec* rec, int /*mode*/, int& err)
{
    err = 0;
    if (TovoPersonStorage::refusedNumber(rec, err)) return true;
    // Taken before the stored number is read and held through the update, so that no other program
    // can take the number between check and storing.
    const TovoNumberLock lock(session, NUMBER_LOCK);
    if (lock.failed(err)) return true;
    // Only a new number is checked: doubles stored before stay editable.
    char stored[TOVO_NATREFNO_SIZE] = {};
    const std::string key = handleText(handle);
    // A missing person is let through here: the stored number stays empty, a filled one in rec
    // then counts as new, and the update decides about the rest.
    if (TovoPersonStorage::table().readColumn(session, key.c_str(), fc::prsNatRefNr, stored, sizeof stored, err) &&
        err != TOVO_ERR_PERSON_NOT_FOUND)
        return true;
    // Clears the tolerated not-found code, which would otherwise still stand after a successful
    // store.
    err = 0;
    // The person's own key is left out of the search for holders. The comparison is on the texts,
    // so a number that only changes its spelling is checked as well.
    if (fieldText(stored) != fieldText(rec->prsNatRefNr) && takeNumber(rec, key.c_str(), err)) return true;
    return storeChange(handle, rec, err);
}

bool TovoPersonSessionControl::modifyRecord(TovoResultSet* set, PersonDataRec* rec, int row, int mode,
                                            int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return modifyRecord(handle, rec, mode, err);
}

// ---------------------------------------------------------------------------------------
// Deleting

bool TovoPersonSessionControl::reindex(char* handle, int& err)
{
    // Without an owner or its season times there is no index to renew, which counts as success and
    // leaves err as it was.
    if (!owner || !owner->seasonTimes) return false;
    return owner->seasonTimes->reindexPerson(handle, err);
}

// A hard deletion removes the person and the season times; the soft one only sets prsDeleted to 1,
// so undeleteRecord can bring the person back. Both renew the index rows afterwards.
bool TovoPersonSessionControl::deleteRecord(char* handle, int& err, TOVO_DELETE_TYPES type)
{
    err = 0;
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    // Season times refer to the person, so removing only one of the two would leave times without
    // an owner or a person wiped from half the tables.
    if (type == TOVO_DELETE_HARD) {
        // The person and its season times go together or not at all.
        bool failed = recordRunInTransaction(session, err, [&](int& e) {
            if (deletePersonByField(session, e, fc::prsID, key)) return true;
            return owner && owner->seasonTimes && owner->seasonTimes->deleteTimesOfPerson(key, e);
        });
        if (failed) return true;
    } else {
        char assignments[SQL_UPDATE_SIZE] = {};
        sqlAddAssignment(assignments, fc::prsDeleted, "1");
        if (tableManager->updateRecordByHandle(key, assignments, err)) return true;
    }
    // Comes after the change, so that the index is built from the new state. A failure here is
    // answered as a failure although the deletion itself has gone through.
    return reindex(key, err);
}

// Sets the state to 0 from either form of deactivation, by hand or by the clean-up. The index rows
// are renewed as well, because the soft deletion had them rebuilt for a deactivated person.
bool TovoPersonSessionControl::undeleteRecord(char* handle, int& err)
{
    err = 0;
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::prsDeleted, "0");
    if (tableManager->updateRecordByHandle(key, assignments, err)) return true;
    // err tells.
    static_cast<void>(reindex(key, err));
    return err != 0;
}

bool TovoPersonSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    std::string number = set->getFieldText(row, fc::prsNatRefNr);
    logPrintf("Deleting person with refno %s (P%s)", number.c_str(), handle);
    // A person with a provisional number is removed for good, together with the season times; one
    // with a real number is only deactivated and can be restored.
    return deleteRecord(handle, err, isNatRefNoZZText(number.c_str()) ? TOVO_DELETE_HARD : TOVO_DELETE_SOFT);
}

bool TovoPersonSessionControl::deleteRecordHard(TovoResultSet* set, int row, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    // The hard deletion applies whatever the number, unlike deleteRecord for a row, which keeps
    // persons with a real number.
    if (getHandle(set, handle, row, err)) return true;
    return deleteRecord(handle, err, TOVO_DELETE_HARD);
}

bool TovoPersonSessionControl::undeleteRecord(TovoResultSet* set, int row, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    logPrintf("Undeleting person with refno %s (P%s)", set->getFieldText(row, fc::prsNatRefNr).c_str(),
              handle);
    return undeleteRecord(handle, err);
}

// ---------------------------------------------------------------------------------------
// Look-ups

bool TovoPersonSessionControl::getName(char* out, char* handle, int withRef, int& err)
{
    return getName(out, handle, withRef, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, err);
}

bool TovoPersonSessionControl::getName(char* out, char* handle, int withRef, char* natRefNo, char* area,
                                       char* rink, char* city, char* licence, char* team, int& err)
{
    // All output pointers may be null, as the short form of getName passes them, so the caller
    // names only the texts it wants.
    return TovoPersonNames(*this).getName(out, handle, withRef, natRefNo, area, rink, city, licence, team, err);
}

std::string TovoPersonSessionControl::nameLine(TovoResultSet* set, int row, int withRef)
{
    return TovoPersonNames::nameLine(set, row, withRef);
}

bool TovoPersonSessionControl::getNames(const std::vector<std::string>& handles, int withRef,
                                        std::unordered_map<std::string, TovoPersonName>& names, int& err)
{
    return TovoPersonNames(*this).getNames(handles, withRef, names, err);
}

const int* TovoPersonSessionControl::nameColumns() { return TovoPersonNames::nameColumns(); }

void TovoPersonSessionControl::nameOfRow(TovoResultSet* set, int row, int withRef, TovoPersonName& name)
{
    TovoPersonNames::nameOfRow(set, row, withRef, name);
}

// Looks up the person holding a number, an active one before deactivated ones. If several hold it,
// the first row is taken without an error.
bool TovoPersonSessionControl::getHandleFromNatRefNo(char* handle, char* natRefNo, int& err)
{
    err = 0;
    if (handle) handle[0] = 0;
    std::unique_ptr<TovoResultSet> set(numberHolders(session, natRefNo, nullptr, err));
    if (err != 0) return true;
    if (set->getRowCount() == 0) {
        err = TOVO_ERR_PERSON_NOT_FOUND;
        return true;
    }
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::prsID);
    // The handle is already filled at this point, though the method answers true. A caller that
    // wants to restore the person can use it, while others simply treat the result as a failure.
    if (set->getIntField(0, fc::prsDeleted) > 0) err = TOVO_ERR_PERSON_DEACTIVATED;
    return err != 0;
}

bool TovoPersonSessionControl::getTeamMembersFromHandle(char* out, char* handle, int /*width*/, int& err)
{
    std::unique_ptr<TovoResultSet> set(TovoPersonStorage::table().selectOne(session, handle, err));
    if (err != 0) return true;
    // Bounded by the record's own field size, so out must have at least that much room.
    if (out) set->getFieldBounded(out, sizeof(PersonDataRec::prsTeamMembers), 0, fc::prsTeamMembers);
    return false;
}

bool TovoPersonSessionControl::getPersonCompetitorData(CompetitorDataRec& competitor, char* handle, int& err)
{
    return TovoPersonCompetitorDefaults(*this).ofPerson(competitor, handle, err);
}

bool TovoPersonSessionControl::getPersonsCompetitorData(
    const std::vector<long long>& ids, std::unordered_map<std::string, std::pair<int, CompetitorDataRec>>& data,
                                                        int& err)
{
    return TovoPersonCompetitorDefaults(*this).ofPersons(ids, data, err);
}

bool TovoPersonSessionControl::personCompetitorDataOfRow(CompetitorDataRec& competitor, TovoResultSet* set, int row,
                                                         int& err)
{
    return TovoPersonCompetitorDefaults(*this).ofRow(competitor, set, row, err);
}

void TovoPersonSessionControl::makeFullName(char* out, PersonDataRec* rec)
{
    if (!out || !rec) return;
    copyField(out,
              fullName(fieldText(rec->prsFirstName), fieldText(rec->prsPreFix), fieldText(rec->prsLastName)).c_str(),
              TOVO_PERSON_LINE_SIZE);
}

// Joins prefix and last name, leaving the first name out: "van" and "Dijk" give "van Dijk", while
// an empty prefix adds no leading blank. A long name is cut to the size of the display name field,
// and out is returned for use within an expression.
char* TovoPersonSessionControl::deriveDefaultScoreBoardName(char* out, PersonDataRec* rec)
{
    if (!out || !rec) return out;
    std::string prefix = fieldText(rec->prsPreFix);
    std::string name = (prefix.empty() ? std::string() : prefix + ' ') + fieldText(rec->prsLastName);
    copyField(out, name.c_str(), sizeof(PersonDataRec::prsDisplayName));
    return out;
}

// Compares two records field by field through the same maps that store them, so fields outside the
// maps do not count as a change. A plain comparison of memory would also report differences that
// have no meaning, such as bytes behind a text's end.
bool TovoPersonSessionControl::isDataRecChanged(PersonDataRec* a, PersonDataRec* b)
{
    // Two null records count as equal, a single one as a change.
    if (!a || !b) return a != b;
    for (const TovoFieldMap* map : {&TovoPersonStorage::fields(), &TovoPersonStorage::contactFields()}) {
        for (const TovoRecordField& field : *map) {
            const char* x = static_cast<const char*>(field.member(a));
            const char* y = static_cast<const char*>(field.member(b));
            switch (field.kind) {
            case TovoFieldKind::Handle:
                // Handles are compared as numbers, so two spellings of the same key are no change.
                // The copies are bounded because the field may lack a terminator.
                if (!numberTextsEqual(std::string(x, strnlen(x, field.size - 1)).c_str(),
                                      std::string(y, strnlen(y, field.size - 1)).c_str()))
                    return true;
                break;
            case TovoFieldKind::Text:
            case TovoFieldKind::Scrambled:
                // Stops at the terminator, so leftovers behind it are ignored, and leaves out the
                // last byte, which is reserved for the terminator.
                if (std::strncmp(x, y, field.size - 1) != 0) return true;
                break;
            case TovoFieldKind::Flag:
                // A flag counts as set with any value but 0, so 1 and 255 are the same.
                if ((*x != 0) != (*y != 0)) return true;
                break;
            default:
                // The remaining kinds have a fixed size without unused bytes behind a text, so
                // their bytes are compared directly.
                if (std::memcmp(x, y, field.size) != 0) return true;
                break;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Reference numbers and provisional numbers

void TovoPersonSessionControl::formatNatRefNo(char* number, char* prefix) { formatNatRefNoInPlace(number, prefix); }

// The leading :: is essential: without it the name would find this method itself and call it
// without end.
bool TovoPersonSessionControl::natRefNoValid(char* number) { return ::natRefNoValid(number); }

bool TovoPersonSessionControl::isNatRefNoZZ(char* number) { return isNatRefNoZZText(number); }

bool TovoPersonSessionControl::isNatRefNoZXZZ(char* number) { return isNatRefNoZXZZText(number); }

bool TovoPersonSessionControl::isNatRefNo(char* text) { return isNatRefNoText(text); }

// Both limits belong to the range: with minZZ 100 and maxZZ 199, the values 100 and 199 pass and
// 200 does not. A limit that is not configured counts as 0.
bool TovoPersonSessionControl::isZZwithinValidRange(char* number)
{
    int minZZ = configuration ? configuration->getInt("minZZ", 0) : 0;
    int maxZZ = configuration ? configuration->getInt("maxZZ", 0) : 0;
    int value = natRefNoValue(number);
    return minZZ <= value && value <= maxZZ;
}

void TovoPersonSessionControl::initNewDataRec(PersonDataRec* rec)
{
    int err = 0;
    // A new record has no failure to answer.
    static_cast<void>(initNewDataRec(rec, err));
}

// Fills a record with the defaults for a new person and proposes the lowest free provisional
// number. Nothing is reserved: the number is checked again when createNewRecord stores the person.
bool TovoPersonSessionControl::initNewDataRec(PersonDataRec* rec, int& err)
{
    err = 0;
    if (!rec) return false;
    std::memset(rec, 0, sizeof *rec);
    // A full range leaves the number empty; the other defaults are given all the same.
    const bool noNumber = TovoPersonProvisionalNumbers(*this).nextFree(rec->prsNatRefNr, err);
    // Kept so that takeNumber can tell this proposal from a number typed in. Without a free number
    // it is emptied, so an older proposal cannot match by chance.
    proposedNumber_ = noNumber ? std::string() : fieldText(rec->prsNatRefNr);
    // Day numbers count 12 months of 31 days, so a year has 372: 1970 * 372 = 732840, with nothing
    // added for the first day of January.
    rec->prsDateOfBirth = 732840;   // 1 January 1970
    rec->prsGender = true;
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    if (info) {
        copyField(rec->prsCountryID, handleText(info->ownCountryID).c_str());
        copyField(rec->prsNationalityID, handleText(info->ownCountryID).c_str());
        std::string own = ownRink();
        // Home rink and area are proposed only on a node that is not the central one and has a
        // rink of its own, since persons entered there most likely belong to it.
        if (info->dbRole != DBROLE_CENTRAL && !own.empty() && owner->icerink) {
            IcerinkDataRec rink{};
            int rinkErr = 0;
            // A rink that cannot be read leaves rink and area empty, but does not spoil the new
            // record; its code is kept apart from err, which may hold the failure of the number.
            if (!owner->icerink->getRecordFromHandle(&rink, const_cast<char*>(own.c_str()), 0, rinkErr)) {
                copyField(rec->prsIceRinkID, own.c_str());
                copyField(rec->prsAreaID, rink.irkAreaID);
            }
        }
    }
    rec->prsSeasonCode = getCurrentPersonSeasonCode();
    // Answered only now, so that even with a full range the caller gets a usable record that just
    // lacks its number.
    return noNumber;
}

bool TovoPersonSessionControl::natRefNoFree(char* number, char* exceptHandle, bool* deleted, char* handle)
{
    // Emptied first, so that handle names a holder only when the number is not free. The flag
    // deleted, in contrast, is written only when a holder was found.
    if (handle) handle[0] = 0;
    int err = 0;
    std::unique_ptr<TovoResultSet> set(numberHolders(session, number, exceptHandle, err));
    if (set->getRowCount() == 0) return true;
    // Row 0 is an active person if there is one, so the flag is true only when all holders are
    // deactivated.
    if (deleted) *deleted = set->getIntField(0, fc::prsDeleted) > 0;
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::prsID);
    return false;
}

void TovoPersonSessionControl::renameDoubleZZ(char* competition, int& err)
{
    TovoPersonProvisionalNumbers(*this).renameDoubleZZ(competition, err);
}

bool TovoPersonSessionControl::wipeAllZZpersons(int& err)
{
    return TovoPersonProvisionalNumbers(*this).wipeAllZZpersons(err);
}

// ---------------------------------------------------------------------------------------
// Merging

bool TovoPersonSessionControl::mergeRecord(TovoResultSet* set, int row, char* natRefNo, int& err)
{
    char merged[TOVO_HANDLE_SIZE] = {};
    // The person of the row is the one that disappears into the holder of natRefNo, so swapping
    // the two would remove the wrong person.
    if (getHandle(set, merged, row, err)) return true;
    char kept[TOVO_HANDLE_SIZE] = {};
    // A deactivated holder counts as a failure here, so merging takes place only into an active
    // person.
    if (getHandleFromNatRefNo(kept, natRefNo, err)) return true;
    return mergePerson(kept, merged, err);
}

bool TovoPersonSessionControl::mergePerson(char* keptPerson, char* mergedPerson, int& err)
{
    return TovoPersonMerge(*this).mergePerson(keptPerson, mergedPerson, err);
}

// ---------------------------------------------------------------------------------------
// Ages, season codes and categories

int TovoPersonSessionControl::getAgeFromBirthDate(int dayNumber)
{
    int first = owner ? TovoSeasonDates::first(owner) : 0;
    // Whole years before the season's first day, at 372 day numbers a year; the division drops the
    // rest. With first 753114 and a birth date of 1 January 2010, which is 747720, it is 5393 /
    // 372, so the age is 14.
    return (first - 1 - dayNumber) / 372;
}

void TovoPersonSessionControl::getBirthDateRangeFromAge(int* from, int* till, int age)
{
    int first = owner ? TovoSeasonDates::first(owner) : 0;
    int last = first - 372 * age;
    if (till) *till = last;
    if (from) *from = last - 371;
}

int TovoPersonSessionControl::getCurrentPersonSeasonCode()
{
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    // The code is the season's year less 1900, so season 2024 gives 124.
    return (info ? info->season : 0) - 1900;
}

bool TovoPersonSessionControl::isValidSeasonCode(int code)
{
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    bool first = false, second = false;
    if (info && owner->country) owner->country->getAdministrativeSettings(info->ownCountryID, first, second);
    // The code is checked only if the first administrative setting of the own country asks for it;
    // otherwise, or when the settings cannot be looked up, any code is accepted.
    return !first || code == getCurrentPersonSeasonCode();
}

bool TovoPersonSessionControl::setCategoryHandle(char* person, char* category, bool override, int& err)
{
    err = 0;
    std::string value = handleText(category);
    char assignments[SQL_UPDATE_SIZE] = {};
    // Having no category is stored as 0, because an empty value would not do for a key column.
    sqlAddAssignment(assignments, fc::prsLBCategoryID, value.empty() ? "0" : value.c_str());
    // Written together with the category, so that the stored category and the mark telling whether
    // it was set by hand cannot drift apart.
    sqlAddAssignment(assignments, fc::prsCategoryOverride, override ? "1" : "0");
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(person).c_str());
    return tableManager->updateRecordByHandle(key, assignments, err);
}

bool TovoPersonSessionControl::recalculateAgeCategories(int& err)
{
    return TovoPersonCategories(*this).recalculateAgeCategories(err);
}

// ---------------------------------------------------------------------------------------
// Exports, class information, the yearly clean-up and data files

bool TovoPersonSessionControl::exportPersons(char* fileName, PERSON_ASCII_EXPORTFORMAT layout, int& err)
{
    return TovoPersonExport(*this).exportPersons(fileName, layout, err);
}

bool TovoPersonSessionControl::importClassInformation(char* fileName, int& err)
{
    return TovoPersonClasses(*this).importClassInformation(fileName, err);
}

bool TovoPersonSessionControl::resetClassInformation(char* rinkHandle, int& err)
{
    return TovoPersonClasses(*this).resetClassInformation(rinkHandle, err);
}

bool TovoPersonSessionControl::deleteOldPersons(int& err)
{
    // For callers without interest in the counts, which are collected and dropped.
    int deactivated = 0, removed = 0;
    return deleteOldPersons(err, deactivated, removed);
}

bool TovoPersonSessionControl::deleteOldPersons(int& err, int& deactivated, int& removed)
{
    return TovoPersonCleanUp(*this).deleteOldPersons(err, deactivated, removed);
}

bool TovoPersonSessionControl::writeToFile(void* file, int& err, PERSON_EXPORT_TYPES kind, char* extra)
{
    return TovoPersonExchange(*this).writeToFile(file, err, kind, extra);
}

bool TovoPersonSessionControl::mergePersonTables(char* primDatabase, char* mergDatabase, char* rink, int& err)
{
    return TovoPersonExchange(*this).mergePersonTables(primDatabase, mergDatabase, rink, err);
}

bool TovoPersonSessionControl::mergeWithTemp(int& err, PERSON_EXPORT_TYPES kind, TovoInstanceInfoStruct* sender,
                                             char* extra, FILE* importLog)
{
    return TovoPersonExchange(*this).mergeWithTemp(err, kind, sender, extra, importLog);
}

bool TovoPersonSessionControl::setNextSyncGeneration(int generation, int& err)
{
    return tableManager->setNextSyncGeneration(generation, err);
}

int TovoPersonSessionControl::getMaxGeneration(int& err) { return tableManager->getMaxGeneration(err); }

// ---------------------------------------------------------------------------------------
// The member-file batch

bool TovoPersonSessionControl::readPersons(const std::vector<std::string>& numbers, const std::vector<long long>& ids,
                                           int mode, FoundPersons& found, int& err)
{
    return TovoPersonBatch(*this).readPersons(numbers, ids, mode, found, err);
}

void TovoPersonSessionControl::bulkPerson(const FoundPersons& found, size_t i, BulkPerson& person)
{
    TovoPersonBatch(*this).bulkPerson(found, i, person);
}

std::string TovoPersonSessionControl::bulkNumber(const FoundPersons& found, size_t i)
{
    return TovoPersonBatch::bulkNumber(found, i);
}

// Adds the new person to the batch, which the caller keeps across calls and hands to storeBatch at
// the end.
bool TovoPersonSessionControl::addNewRecord(Batch& batch, char* handle, PersonDataRec* rec, int& err)
{
    return TovoPersonBatch(*this).addNewRecord(batch, handle, rec, err);
}

bool TovoPersonSessionControl::addChangedRecord(Batch& batch, const BulkPerson& before, PersonDataRec* rec, int& err)
{
    return TovoPersonBatch(*this).addChangedRecord(batch, before, rec, err);
}

bool TovoPersonSessionControl::storeBatch(Batch& batch, int& err)
{
    return TovoPersonBatch(*this).storeBatch(batch, err);
}

bool TovoPersonSessionControl::reactivatePersons(const std::vector<long long>& ids, int& err)
{
    return TovoPersonBatch(*this).reactivatePersons(ids, err);
}

int TovoPersonSessionControl::deletedState(const char* handle, int& err)
{
    return TovoPersonBatch(*this).deletedState(handle, err);
}

// ---------------------------------------------------------------------------------------
// Global reports

bool TovoPersonSessionControl::prepareGlobRepQuery(int* tables, std::string& where, GlobRepInput* input, int& err,
                                                   char* competition)
{
    return TovoPersonGlobRepQuery(*this).prepareGlobRepQuery(tables, where, input, err, competition);
}

bool TovoPersonSessionControl::prepareGlobRepQuery(int* tables, char* where, size_t whereSize, GlobRepInput* input,
                                                   int& err, char* competition)
{
    return TovoPersonGlobRepQuery(*this).prepareGlobRepQuery(tables, where, whereSize, input, err, competition);
}

bool TovoPersonSessionControl::prepareGlobRepQuery(int* tables, char* where, GlobRepInput* input, int& err,
                                                   char* competition)
{
    // This form has no size argument and assumes SQL_SELECT_SIZE characters, so where must be at
    // least that large; a smaller buffer needs the form that takes the size.
    return prepareGlobRepQuery(tables, where, SQL_SELECT_SIZE, input, err, competition);
}

bool TovoPersonSessionControl::getList(TovoResultSet** set, int& count, int& err, GlobRepInput* input,
                                       char* competition)
{
    return TovoPersonGlobRepQuery(*this).getList(set, count, err, input, competition);
}
