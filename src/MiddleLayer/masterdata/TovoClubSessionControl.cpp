/*
 * Keeps the clubs table: lists and display lines, look-ups by handle or number, and creating,
 * changing, deleting and exchanging records. Nearly every method hands its work to one constant
 * table description, CLUBS, together with the attached session, and reports failure by returning
 * true with the reason in err. The control's own logic is mostly about club numbers: getUniqueNo
 * proposes one and remembers it, and createNewRecord and modifyRecord check the number through
 * takeNumber before storing. Both hold the same named lock from the check to the write, so two
 * programs that use it cannot pass the check with one number at the same time.
 */
#include "masterdata/TovoClubSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoNumberLock.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoTableCatalogue.h"

#include <memory>
#include <string>

namespace {

// Pairs the record's members with their columns. The key and the deleted flag are not among them:
// the key travels beside the record as a handle, and an insert leaves the flag to its default.
const TovoRecordField FIELDS[] = {
    tovoField<&ClubDataRec::clbClubNr>(fc::clbClubNr),
    tovoField<&ClubDataRec::clbCity>(fc::clbCity),
    tovoField<&ClubDataRec::clbClubCode>(fc::clbClubCode),
    tovoField<&ClubDataRec::clbClubName>(fc::clbClubName),
};

// Mode 1 selects by equal club number. nrExists and getHandleFromNr pass this mode with the number
// as text, so a change to this row changes them as well as getList.
const TovoListMode MODES[] = {
    {1, fc::clbClubNr, SQL_EQ, nullptr},
};
// The -1 ends the column list.
const int ORDER[] = {fc::clbClubNr, -1};

// The named lock inside which a club's number is checked and stored.
const char* const NUMBER_LOCK = "clbClubNr";

// Constant and without a session of its own: each call passes the session in, so one description
// serves every control.
const TovoRecordTable CLUBS{
    .tableId = TBL_CLUBS,
    .keyField = fc::clbID,
    .deletedField = fc::clbDeleted,
    .listKind = TovoClubListSet::KIND,
    .select = tovoSelectOf<selectClubListSet>,
    .fields = FIELDS,
    .listModes = MODES,
    .listOrder = ORDER,
    .notFound = TOVO_ERR_CLUB_NOT_FOUND,
    .notUnique = TOVO_ERR_CLUB_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a ClubResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of general Club data in database without succes.",
    .badDuplicate = "Bad duplicate: Reading Club record failed.",
};

constexpr int NUMBER_WIDTH = 4;
constexpr int CODE_WIDTH = 7;

} // namespace

TovoClubSessionControl::TovoClubSessionControl()
    : tableManager(std::make_unique<TovoTableManager>(fc::clbID, LIST_SET_KIND))
{
}

TovoClubSessionControl::~TovoClubSessionControl() = default;

// ---------------------------------------------------------------------------------------
// Lists

bool TovoClubSessionControl::getList(TovoResultSet** set, int& count, int mode, int& err,
                                     char* sel1, char* /*sel2*/)
{
    return CLUBS.list(session, set, count, mode, sel1, err);
}

// Builds number, blank, code, blank, name; the format is ignored. With number and code at their
// full widths the name starts at column 4 + 1 + 7 + 1 = 13. The whole line is cut to
// TOVO_MASTERDATA_LINE_SIZE.
bool TovoClubSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int /*format*/,
                                         int& err)
{
    // Comes before the test for a null line, so a foreign set is reported even when no text is
    // wanted.
    if (CLUBS.foreignLine(set, line, err)) return true;
    if (!line) return false;
    char number[NUMBER_WIDTH + 1];
    set->getFieldOfLen(number, row, fc::clbClubNr, NUMBER_WIDTH);
    char code[CODE_WIDTH + 1];
    copyPadded(code, set->getFieldText(row, fc::clbClubCode).c_str(), CODE_WIDTH);
    std::string text = std::string(number) + ' ' + code + ' ' + set->getFieldText(row, fc::clbClubName).c_str();
    copyField(line, text.c_str(), TOVO_MASTERDATA_LINE_SIZE);
    return false;
}

int TovoClubSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

// The line is emptied first, so it is blank rather than stale when the handle cannot be read.
bool TovoClubSessionControl::getListInfoHandle(TovoResultSet* set, int row, char* line,
                                               char* handle, int& err)
{
    if (line) line[0] = 0;
    if (getHandle(set, handle, row, err)) return true;
    return getListInfo(set, line, row, 0, err);
}

bool TovoClubSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return CLUBS.readKey(set, row, handle, err);
}

char* TovoClubSessionControl::getInfoFromHandle(char* line, char* handle, int format)
{
    if (!line) return line;
    line[0] = 0;
    int err = 0;
    std::unique_ptr<TovoResultSet> set(CLUBS.selectOne(session, handle, err));
    // A text that cannot be read stays empty.
    if (err == 0) static_cast<void>(getListInfo(set.get(), line, 0, format, err));
    return line;
}

void TovoClubSessionControl::destroyClubResultSet(TovoResultSet* set) { CLUBS.destroy(set, session); }

bool TovoClubSessionControl::getList1pk(char* handle, long long id, int& err)
{
    return CLUBS.readBackKey(session, numberText(id).c_str(), handle, err);
}

// ---------------------------------------------------------------------------------------
// Tests and numbers

bool TovoClubSessionControl::nrExists(int nr, int& err)
{
    // A number that cannot be tested counts as taken.
    return CLUBS.count(session, 1, numberText(nr).c_str(), err) > 0 || err != 0;
}

bool TovoClubSessionControl::getHandleFromNr(char* handle, int nr, int& err)
{
    return CLUBS.firstKey(session, 1, numberText(nr).c_str(), handle, err);
}

// Only proposes: nothing is reserved in the table, and another program may store the number before
// this one does. The remembered proposal lets takeNumber tell a number given out here from one
// typed by the user. A failed search forgets it.
bool TovoClubSessionControl::getUniqueNo(int& nr, int& err)
{
    const bool failed = CLUBS.nextFree(session, fc::clbClubNr, nr, err);
    proposedNr_ = failed ? -1 : nr;
    return failed;
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoClubSessionControl::getRecordFromHandle(ClubDataRec* rec, char* handle, int /*spare*/,
                                                 int& err)
{
    return CLUBS.readRecord(session, handle, rec, err);
}

bool TovoClubSessionControl::getRecord(TovoResultSet* set, ClubDataRec* rec, int row, int /*spare*/,
                                       int& err)
{
    return CLUBS.readRecordOfRow(session, set, row, rec, err);
}

// Each output may be null. Those given are cleared first, so a failed read leaves empty texts and
// 0. The copies are bounded by the record's field sizes, so the caller's buffers must be at least
// that large.
bool TovoClubSessionControl::getClubInfo(char* handle, char* code, char* name, int* nr, int& err)
{
    if (code) code[0] = 0;
    if (name) name[0] = 0;
    if (nr) *nr = 0;
    ClubDataRec rec{};
    if (getRecordFromHandle(&rec, handle, 0, err)) return true;
    if (code) copyField(code, rec.clbClubCode, sizeof rec.clbClubCode);
    if (name) copyField(name, rec.clbClubName, sizeof rec.clbClubName);
    if (nr) *nr = rec.clbClubNr;
    return false;
}

char* TovoClubSessionControl::getClubCode(char* handle, char* code, int& err)
{
    // This call gives the text: its caller reads from err whether it was read.
    static_cast<void>(getClubInfo(handle, code, nullptr, nullptr, err));
    return code;
}

// Stores the record under the key given, with its number as it stands; the lock and the number
// check belong to createNewRecord.
bool TovoClubSessionControl::createNewRecordFromHandle(char* handle, ClubDataRec* rec,
                                                       int /*spare*/, int& err)
{
    // clbDeleted is left to its default "0": a new club is live.
    return CLUBS.insert(session, tableManager.get(), handle, rec, err);
}

bool TovoClubSessionControl::createNewRecord(char* handle, ClubDataRec* rec, int spare, int& err)
{
    err = 0;
    const TovoNumberLock lock(session, NUMBER_LOCK);
    if (lock.failed(err)) return true;
    // The number is settled before the insert, and a failure there skips the insert. takeNumber
    // may change rec, so the caller should read the number from rec afterwards.
    if (CLUBS.create(session, handle, err, [&](char* key, int& e) {
            return takeNumber(rec, nullptr, e) || createNewRecordFromHandle(key, rec, spare, e);
        }))
        return true;
    // The proposal is used up once stored; a later record with the same number is then refused
    // instead of being renumbered.
    proposedNr_ = -1;
    return false;
}

// Returns false when rec may be stored, true with err set when not. except is the handle of the
// club being changed, or null for a new one. The caller must hold the number lock.
bool TovoClubSessionControl::takeNumber(ClubDataRec* rec, const char* except, int& err)
{
    if (!rec) return false;
    static const int COLUMNS[] = {fc::clbID, -1};
    std::unique_ptr<TovoResultSet> holders(
        CLUBS.selectWhere(session, fc::clbClubNr, numberText(rec->clbClubNr).c_str(), COLUMNS, err, true));
    if (err != 0) return true;
    std::string holder;
    // Looks for the first holder other than the club itself, comparing record IDs rather than
    // handle texts.
    for (int row = 0; row < holders->getRowCount() && holder.empty(); ++row)
        if (!except || handleRecordId(holders->getFieldText(row, fc::clbID)) != handleRecordId(except))
            holder = holders->getFieldText(row, fc::clbID);
    if (holder.empty()) return false;
    // Example: 12 was proposed and stored elsewhere meanwhile; a new club with 12 gets the next
    // free number, say 15. Had 12 not been the proposal, it would be refused with
    // TOVO_ERR_CLUB_NR_TAKEN. A changed club is never renumbered.
    if (!except && rec->clbClubNr == proposedNr_) {
        // The proposal was taken by another program since: the next free number in its place.
        const int taken = rec->clbClubNr;
        if (getUniqueNo(rec->clbClubNr, err)) return true;
        logPrintf("Club number %i was taken meanwhile: the new club gets %i", taken, rec->clbClubNr);
        return false;
    }
    logPrintf("Club number %i is held by another club (C%s): nothing stored", rec->clbClubNr, holder.c_str());
    err = TOVO_ERR_CLUB_NR_TAKEN;
    return true;
}

bool TovoClubSessionControl::modifyRecord(char* handle, ClubDataRec* rec, int /*spare*/, int& err)
{
    err = 0;
    const TovoNumberLock lock(session, NUMBER_LOCK);
    if (lock.failed(err)) return true;
    // Only a new number is checked: doubles stored before stay editable.
    const std::string key = handleText(handle);
    char stored[16] = {};
    // A club that is not found does not end the call here; the error is cleared below and the
    // outcome is left to the update.
    if (CLUBS.readColumn(session, key.c_str(), fc::clbClubNr, stored, sizeof stored, err) &&
        err != TOVO_ERR_CLUB_NOT_FOUND)
        return true;
    err = 0;
    // With "12" stored, a record that still says 12 goes straight to the update, while 15 must
    // first pass takeNumber.
    if (rec && numberText(rec->clbClubNr) != stored && takeNumber(rec, key.c_str(), err)) return true;
    return CLUBS.update(session, tableManager.get(), handle, rec, err);
}

// The row forms check the set's kind: a set of another kind would give an empty handle,
// and an update by that handle reports success without changing the club meant.
bool TovoClubSessionControl::modifyRecord(TovoResultSet* set, ClubDataRec* rec, int row, int spare, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (CLUBS.readKey(set, row, handle, err)) return true;
    return modifyRecord(handle, rec, spare, err);
}

bool TovoClubSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    // Takes no number lock, as a deletion claims no number.
    return CLUBS.removeRow(session, tableManager.get(), set, row, err);
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoClubSessionControl::writeToFile(void* file, int& err) { return CLUBS.writeToFile(session, file, err); }

bool TovoClubSessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    return CLUBS.takeOver(session, tempSession, err);
}

bool TovoClubSessionControl::getAllRecords(std::unordered_map<std::string, ClubDataRec>& records, int& err)
{
    return tovoReadRecords(CLUBS, session, nullptr, records, err);
}
