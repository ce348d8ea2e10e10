/*
 * Serves the lists, look-ups, changes and exchange of the ice rinks, nearly all by handing the
 * work to one constant table description that holds the columns, list modes and error codes.
 * Around it stands what the description does not cover: the list of the own country's rinks, the
 * display line, the rebuild of season-time index rows after a rink's code or country changes, and
 * a lap length remembered for the rink asked last. That memory is checked against a change count
 * shared by all controls, which the description's change hook moves on. A session must be attached
 * with setSession before the table is read or written.
 */
#include "masterdata/TovoIcerinkSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableChangeCount.h"
#include "masterdata/TovoSeasonTimeIndexScope.h"
#include "masterdata/TovoSelIDsCodeText.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Every control's lap-length entry is filled at a count of the rinks' changes.
TovoTableChangeCount rinkChanges;

// Kept as a fraction because three laps make 1000 metres; a rounded 333 would lose a metre over
// them.
constexpr double SHORT_TRACK_METRES = 1000.0 / 3.0;
constexpr double LONG_TRACK_METRES = 400.0;

// The country and the area are handles read as they are stored (a stored 0 stays "0").
constexpr unsigned AS_STORED = TOVO_FIELD_ALL | TOVO_FIELD_KEEP_ZERO;
// Has an entry for each member of IcerinkDataRec; a member added there needs one here to be read
// and stored with the rest. The key and the deleted flag are not among them, which is why storing
// a record leaves both alone.
const TovoRecordField FIELDS[] = {
    tovoField<&IcerinkDataRec::irkIcerinkCode>(fc::irkIcerinkCode),
    tovoField<&IcerinkDataRec::irkIcerinkNum>(fc::irkIcerinkNum),
    tovoField<&IcerinkDataRec::irkIcerinkName>(fc::irkIcerinkName),
    tovoField<&IcerinkDataRec::irkCountryID>(fc::irkCountryID, TovoFieldKind::Handle, AS_STORED),
    tovoField<&IcerinkDataRec::irkContinentID>(fc::irkContinentID),
    tovoField<&IcerinkDataRec::irkCity>(fc::irkCity),
    tovoField<&IcerinkDataRec::irkAreaID>(fc::irkAreaID, TovoFieldKind::Handle, AS_STORED),
    tovoField<&IcerinkDataRec::irkTrackLength>(fc::irkTrackLength),
};

// Mode 3 compares with the installation's own country, which getList passes for sel1.
const TovoListMode MODES[] = {
    {1, fc::irkIcerinkCode, SQL_EQ, nullptr},
    {2, fc::irkIcerinkNum, SQL_EQ, nullptr},
    {3, fc::irkCountryID, SQL_EQ, nullptr},
    {4, fc::irkAreaID, SQL_EQ, nullptr},
};
// The -1 ends the list, here and in the columns below.
const int ORDER[] = {fc::irkIcerinkCode, -1};
// A row of a list lacks the country, city, area and track length, so getRecord passes the session
// along with the set.
const int LIST_COLUMNS[] = {fc::irkID, fc::irkIcerinkCode, fc::irkIcerinkNum, fc::irkIcerinkName, -1};

// The designated initializers must keep the order in which TovoRecordTable declares its members,
// or the code does not compile. The change hook is a static function: it knows no single control
// and so can only move the shared count.
const TovoRecordTable RINKS{
    .tableId = TBL_ICERINKS,
    .keyField = fc::irkID,
    .deletedField = fc::irkDeleted,
    .listKind = TovoIcerinkListSet::KIND,
    .select = tovoSelectOf<selectIcerinkListSet>,
    .fields = FIELDS,
    .listModes = MODES,
    .listOrder = ORDER,
    .listColumns = LIST_COLUMNS,
    .notFound = TOVO_ERR_ICERINK_NOT_FOUND,
    .notUnique = TOVO_ERR_ICERINK_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a IcerinkResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of general Icerink data in database without succes.",
    .badDuplicate = "Bad duplicate: Reading Icerink record failed.",
    .refusedReadBackNotStored = true,
    // A changed track length is seen at once.
    .changed = TovoIcerinkSessionControl::clearLapLengthCache,
};

// A column's value cut to a field of size bytes (what a record field can hold).
std::string fieldCut(TovoResultSet* set, int row, int fieldCode, int size)
{
    // The size counts the closing zero, so a rink code (size 4) keeps at most three characters and
    // a name (size 41) at most 40. Cutting at a zero inside the value first gives the text that a
    // zero-ended field would show.
    std::string value = set->getFieldText(row, fieldCode);
    size_t end = value.find('\0');
    if (end != std::string::npos) value.resize(end);
    if (value.size() > size_t(size - 1)) value.resize(size - 1);
    return value;
}

} // namespace

// No session is attached yet; setSession gives one to the control and its table manager together.
TovoIcerinkSessionControl::TovoIcerinkSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(std::make_unique<TovoTableManager>(fc::irkID, LIST_SET_KIND))
{
}

TovoIcerinkSessionControl::~TovoIcerinkSessionControl() = default;

void TovoIcerinkSessionControl::setSession(TovoClientSession* newSession, TovoConfig* newConfig)
{
    // Must come before the member is overwritten, or the two would always be equal. The same
    // handle can stand for another rink in another database, so the entry is dropped; attaching
    // the same session again keeps it.
    if (newSession != session) lapLength = LapLength(rinkChanges.now());
    session = newSession;
    configuration = newConfig;
    tableManager->setSession(newSession);
}

void TovoIcerinkSessionControl::clearLapLengthCache()
{
    // No control is touched here. Each compares its own count with this one at its next
    // cachedGetIcerinkLength call: an entry filled at count 5 is dropped once the count is 6.
    rinkChanges.changed();
}

// ---------------------------------------------------------------------------------------
// Lists

bool TovoIcerinkSessionControl::getList(TovoResultSet** set, int& count, int listMode, int& err,
                                        char* sel1, char* /*sel2*/)
{
    // Declared outside the block because the list call below still uses its characters. The length
    // is limited to the field, so a handle that fills it without a closing zero is not read past
    // its end. With no installation record the text stays empty.
    std::string ownCountry;
    if (listMode == 3) {
        TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
        if (info) ownCountry.assign(info->ownCountryID, strnlen(info->ownCountryID, sizeof info->ownCountryID));
    }
    return RINKS.list(session, set, count, listMode, listMode == 3 ? ownCountry.c_str() : sel1, err);
}

// The code "AB" gives "AB" and two blanks before the name, "ABC" gives "ABC" and one. The kind of
// the set is tested before the missing line, so a foreign set is an error even when no line is
// wanted.
bool TovoIcerinkSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int /*width*/,
                                            int& err)
{
    if (RINKS.foreignLine(set, line, err)) return true;
    if (!line) return false;
    // The code, one blank and more up to four characters, then the name from the fifth
    // character on: every name starts in the same column.
    std::string text = fieldCut(set, row, fc::irkIcerinkCode, TOVO_ICERINK_CODE_SIZE) + " ";
    while (text.size() < 4) text += ' ';
    // With codes of at most three characters the text is exactly four long by now; the cut would
    // hold the name's column if TOVO_ICERINK_CODE_SIZE grew.
    text.resize(4);
    text += fieldCut(set, row, fc::irkIcerinkName, TOVO_ICERINK_NAME_SIZE);
    // At most 4 + 40 characters and the closing zero, 45 of the 80 bytes the caller must provide.
    copyField(line, text.c_str(), TOVO_ICERINK_LINE_SIZE);
    return false;
}

bool TovoIcerinkSessionControl::getListInfoFromHandle(char* line, char* handle, int width, int& err)
{
    // Emptied first, so that a failed look-up does not leave the line of an earlier rink standing.
    if (line) line[0] = 0;
    // The pointer owns the one-row set, so it is freed on the error return as well.
    std::unique_ptr<TovoResultSet> set(RINKS.selectOne(session, handle, err));
    if (err != 0) return true;
    return getListInfo(set.get(), line, 0, width, err);
}

bool TovoIcerinkSessionControl::getHandleAndInfoFromId(char* /*info*/, char* handle, char* code,
                                                       int /*width*/, int& err)
{
    // Only the code is used for the search, so this finds what getHandleFromCode finds and no
    // deleted rinks.
    return getHandleFromCode(handle, code, err);
}

bool TovoIcerinkSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return RINKS.readKey(set, row, handle, err);
}

int TovoIcerinkSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

void TovoIcerinkSessionControl::destroyIcerinkResultSet(TovoResultSet* set) { RINKS.destroy(set, session); }

// ---------------------------------------------------------------------------------------
// Existence tests and look-ups

bool TovoIcerinkSessionControl::codeExists(char* code, int& err)
{
    // The count runs before err is tested, so err is the one this query set. A failed query
    // answers true, so that a caller testing for a free code does not take it as free.
    return RINKS.count(session, 1, code, err) > 0 || err != 0;
}

bool TovoIcerinkSessionControl::noExists(int number, int& err)
{
    // List modes compare with texts, so the number 12 is passed as "12". A failed query answers
    // true, as in codeExists.
    return RINKS.count(session, 2, numberText(number).c_str(), err) > 0 || err != 0;
}

bool TovoIcerinkSessionControl::getNameFromHandle(char* name, char* handle, int& err)
{
    return RINKS.readColumn(session, handle, fc::irkIcerinkName, name, TOVO_ICERINK_NAME_SIZE, err);
}

bool TovoIcerinkSessionControl::getCodeFromHandle(char* code, char* handle, int& err)
{
    return RINKS.readColumn(session, handle, fc::irkIcerinkCode, code, TOVO_ICERINK_CODE_SIZE, err);
}

bool TovoIcerinkSessionControl::getAreaHandleFromHandle(char* areaHandle, char* handle, int& err)
{
    return RINKS.readColumn(session, handle, fc::irkAreaID, areaHandle, TOVO_HANDLE_SIZE, err);
}

bool TovoIcerinkSessionControl::getHandleFromCode(char* handle, char* code, int& err)
{
    // Uses list mode 1 as codeExists does, so both go by the same rule for which rinks count.
    return RINKS.firstKey(session, 1, code, handle, err);
}

bool TovoIcerinkSessionControl::decodeSelIDsCode(char* codes, char* code, unsigned int size,
                                                 int& err)
{
    return decodeSelIDsToCodes(codes, code, size, err,
                               [this](char* rinkCode, int codeSize, char* handle, int& e) {
                                   // Called with the handle of an ID from the list; it reads by
                                   // handle, so a selection that names a rink deleted since still
                                   // gives its code.
                                   return RINKS.readColumn(session, handle, fc::irkIcerinkCode,
                                                           rinkCode, size_t(codeSize), e);
                               });
}

bool TovoIcerinkSessionControl::encodeSelIDs(TovoResultSet* set, bool* ticked, char* code, int size,
                                             int& err)
{
    return tableManager->encodeSelIDs(set, ticked, code, size, err);
}

bool TovoIcerinkSessionControl::decodeSelIDs(TovoResultSet* set, bool* ticked, char* code, int size,
                                             int& err)
{
    return tableManager->decodeSelIDs(set, ticked, code, size, err);
}

bool TovoIcerinkSessionControl::decodeSelIDs(long long* ids, int& count, char* code, int max,
                                             int& err)
{
    return tableManager->decodeSelIDs(ids, count, code, max, err);
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoIcerinkSessionControl::getRecordFromHandle(IcerinkDataRec* rec, char* handle, int,
                                                    int& err)
{
    return RINKS.readRecord(session, handle, rec, err);
}

bool TovoIcerinkSessionControl::getRecord(TovoResultSet* set, IcerinkDataRec* rec, int row,
                                          int /*spare*/, int& err)
{
    return RINKS.readRecordOfRow(session, set, row, rec, err);
}

bool TovoIcerinkSessionControl::getRecord(TovoResultSet* set, void* record, int tag, int row,
                                          int spare, int& err)
{
    // The tag is the only sign of what the untyped pointer leads to, so it is tested before the
    // cast; a record of another kind would otherwise be filled as a rink.
    if (wrongRecordTag(tag, TOVO_RECORD_TAG_ICERINK, TOVO_ERR_ICERINK_TAG, err)) return true;
    return getRecord(set, static_cast<IcerinkDataRec*>(record), row, spare, err);
}

bool TovoIcerinkSessionControl::getRecordFromHandle(void* record, int tag, char* handle, int spare,
                                                    int& err)
{
    if (wrongRecordTag(tag, TOVO_RECORD_TAG_ICERINK, TOVO_ERR_ICERINK_TAG, err)) return true;
    return getRecordFromHandle(static_cast<IcerinkDataRec*>(record), handle, spare, err);
}

bool TovoIcerinkSessionControl::createNewRecordFromHandle(char* handle, IcerinkDataRec* rec, int,
                                                          int& err)
{
    return RINKS.insert(session, tableManager.get(), handle, rec, err);
}

bool TovoIcerinkSessionControl::getList1pk(char* handle, long long id, int& err)
{
    return RINKS.readBackKey(session, numberText(id).c_str(), handle, err);
}

bool TovoIcerinkSessionControl::createNewRecord(char* handle, IcerinkDataRec* rec, int spare,
                                                int& err)
{
    // RINKS.create hands the key to the lambda, which does the insert, so new rinks and rinks
    // stored under a given handle go through the same method.
    return RINKS.create(session, handle, err, [&](char* key, int& e) {
        return createNewRecordFromHandle(key, rec, spare, e);
    });
}

bool TovoIcerinkSessionControl::createNewRecord(TovoResultSet** set, void* record, int tag,
                                                char* handle, int& outA, int& outB, int, int,
                                                int& err)
{
    if (wrongRecordTag(tag, TOVO_RECORD_TAG_ICERINK, TOVO_ERR_ICERINK_TAG, err)) return true;
    // The list is given up before the insert is tried, so *set is null even when the insert fails.
    // After a wrong tag it is left as it was.
    if (set) {
        // The caller's old list is handed back (to whichever control made it): it lists anew.
        if (owner) owner->destroyResultSet(*set);
        else destroyIcerinkResultSet(*set);
        *set = nullptr;
    }
    outA = 0;
    outB = 0;
    return createNewRecord(handle, static_cast<IcerinkDataRec*>(record), 0, err);
}

// Stores the record and, when the rink's code or country differs from before, rebuilds the index
// rows of the times skated there. A changed name, city or track length alone leaves the index as
// it is.
bool TovoIcerinkSessionControl::modifyRecord(char* handle, IcerinkDataRec* rec, int, int& err)
{
    // Read before the update, which overwrites the values to compare with. The read has its own
    // error variable, so its failure does not show up as a failure of the change.
    IcerinkDataRec before{};
    int readErr = 0;
    bool known = !getRecordFromHandle(&before, handle, 0, readErr);
    if (RINKS.update(session, tableManager.get(), handle, rec, err)) return true;
    // The index rows of the times skated here carry the rink's code and count by its country.
    if (!known || (std::strcmp(before.irkIcerinkCode, rec->irkIcerinkCode) == 0 &&
                   numberTextsEqual(before.irkCountryID, rec->irkCountryID)))
        return false;
    // Must follow the update, so that the rebuilt rows take the new code and country. When the
    // rebuild fails the method returns true although the update itself went through.
    TovoSeasonTimeIndexScope skatedHere(owner);
    skatedHere.noteTimesOnRink(handle);
    return skatedHere.rebuild(err, nullptr);
}

bool TovoIcerinkSessionControl::modifyRecord(TovoResultSet* set, void* record, int tag, int row,
                                             int /*spare*/, int& err)
{
    if (wrongRecordTag(tag, TOVO_RECORD_TAG_ICERINK, TOVO_ERR_ICERINK_TAG, err)) return true;
    // The row's key only from a rink list: a set of another kind could name another rink.
    char handle[TOVO_HANDLE_SIZE] = {};
    if (recordGetHandle(tableManager.get(), set, handle, row, err)) return true;
    return modifyRecord(handle, static_cast<IcerinkDataRec*>(record), 0, err);
}

bool TovoIcerinkSessionControl::deleteRecord(TovoResultSet** set, int row, int& out, int, int& err)
{
    out = 0;
    return RINKS.removeRow(session, tableManager.get(), set ? *set : nullptr, row, err);
}

void TovoIcerinkSessionControl::initNewDataRec(void* record, int tag)
{
    if (tag != TOVO_RECORD_TAG_ICERINK || !record) return;
    IcerinkDataRec* rec = static_cast<IcerinkDataRec*>(record);
    // Allowed because the record holds only characters and integers; a member such as a
    // std::string would rule out filling it with zero bytes.
    std::memset(rec, 0, sizeof *rec);
    rec->irkIcerinkNum = -1;
    rec->irkTrackLength = 0;
}

// ---------------------------------------------------------------------------------------
// Lap length

double TovoIcerinkSessionControl::cachedGetIcerinkLength(char* handle, int& err)
{
    err = 0;
    // After a change of the rinks the entry starts again as the library does: empty, flag 0.
    if (lapLength.changes != rinkChanges.now()) lapLength = LapLength(rinkChanges.now());
    // A null handle becomes the empty text. That equals the handle of an empty entry, so no rink
    // is read and flag 0 gives 400 metres.
    char asked[TOVO_HANDLE_SIZE + 1] = {};
    copyField(asked, handle ? handle : "");
    if (std::strcmp(asked, lapLength.handle) != 0) {
        // A failed read is cached too: the rink is not asked again until another one is.
        copyField(lapLength.handle, asked);
        IcerinkDataRec rink{};
        // A failed read gives flag 0 and so 400 metres. Only the call that reads reports the
        // error: asking again for the same handle returns 400 with err 0.
        lapLength.trackFlag = getRecordFromHandle(&rink, asked, 0, err) ? 0 : rink.irkTrackLength;
    }
    // Flag 1 alone means the short track; every other value counts as 400 metres.
    return lapLength.trackFlag == 1 ? SHORT_TRACK_METRES : LONG_TRACK_METRES;
}

// Repeats the rule of cachedGetIcerinkLength for a record already read, without query or cache.
// The two must be changed together, or the same rink would get two lap lengths.
double TovoIcerinkSessionControl::lapLengthOf(const IcerinkDataRec* rink)
{
    return rink && rink->irkTrackLength == 1 ? SHORT_TRACK_METRES : LONG_TRACK_METRES;
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoIcerinkSessionControl::writeToFile(void* file, int& err) { return RINKS.writeToFile(session, file, err); }

bool TovoIcerinkSessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    // Writes to the control's own session and reads from tempSession, so it is called on the
    // control of the live database.
    return RINKS.takeOver(session, tempSession, err);
}

bool TovoIcerinkSessionControl::getAllRecords(std::unordered_map<std::string, IcerinkDataRec>& records, int& err)
{
    return tovoReadRecords(RINKS, session, nullptr, records, err);
}
