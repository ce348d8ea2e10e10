/*
 * Keeps world, national and track record times: lists, single records, look-ups, a text export and
 * the exchange between a central database and the rinks. Plain record calls go through the RECORDS
 * description, which ties the columns to RecordTimeDataRec, while lists and look-ups build a
 * condition and an order and run one select. Writes, generation numbers and most merges go through
 * tableManager, and queries run on the shared session. What is sent, merged or defaulted depends
 * on the role, rink and country that installation() returns. The merge methods read the temporary
 * table, so received rows must be there before they are called.
 */
#include "masterdata/TovoAllRecordTimesSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoCoreIni.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// In the order of the insert: recComment stands behind the ages.
const TovoRecordField FIELDS[] = {
    tovoField<&RecordTimeDataRec::recDistance>(fc::recDistance),
    tovoField<&RecordTimeDataRec::recRecordType>(fc::recRecordType),
    tovoField<&RecordTimeDataRec::recRecordCode>(fc::recRecordCode),
    tovoField<&RecordTimeDataRec::recGender>(fc::recGender),
    tovoField<&RecordTimeDataRec::recAgeFrom>(fc::recAgeFrom),
    tovoField<&RecordTimeDataRec::recAgeTill>(fc::recAgeTill),
    tovoField<&RecordTimeDataRec::recComment>(fc::recComment),
    tovoField<&RecordTimeDataRec::recFinalTime>(fc::recFinalTime),
    tovoField<&RecordTimeDataRec::recDate>(fc::recDate),
    tovoField<&RecordTimeDataRec::recIcerinkID>(fc::recIcerinkID, TovoFieldKind::Handle),
    tovoField<&RecordTimeDataRec::recRecordHolder>(fc::recRecordHolder),
    tovoField<&RecordTimeDataRec::recHolderCountry>(fc::recHolderCountry),
};

// The lists have conditions of more than one column (getList); the table's own modes are
// none.
const TovoListMode NO_MODES[] = {{-1, 0, 0, nullptr}};

// By type, gender, the widest age range upwards first, distance, code.
const int ORDER[] = {fc::recRecordType, fc::recGender, fc::recAgeFrom, SQL_FLAG_DESC | fc::recAgeTill,
                     fc::recDistance, fc::recRecordCode, -1};
// The track records of the rinks: by rink first.
const int TRACK_ORDER[] = {fc::irkIcerinkCode, fc::recGender, fc::recDistance, fc::recAgeFrom,
                           SQL_FLAG_DESC | fc::recAgeTill, fc::recRecordCode, -1};
// The columns getList asks for, ended by -1. getListInfo reads its texts from a set of this shape,
// so a column it prints has to stand here too; recID is there so that a row can be traced back to
// its record.
const int LIST_COLUMNS[] = {fc::recID, fc::recDistance, fc::recRecordType, fc::recRecordCode,
                            fc::recGender, fc::recFinalTime, fc::recDate, fc::recRecordHolder,
                            fc::irkIcerinkCode, -1};

// A delete removes the row, so the table has no deleted flag for the mechanism; the lists
// still take only rows with recDeleted "0".
const TovoRecordTable RECORDS{
    .tableId = TBL_ALLRECORDTIMES,
    .keyField = fc::recID,
    .deletedField = -1,
    .listKind = TovoAllRecordTimesListSet::KIND,
    .select = tovoSelectOf<selectAllRecordTimesListSet>,
    .fields = FIELDS,
    .listModes = NO_MODES,
    .listOrder = ORDER,
    .listColumns = nullptr,
    .notFound = TOVO_ERR_RECORDTIME_NOT_FOUND,
    .notUnique = TOVO_ERR_RECORDTIME_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a TovoAllRecordTimesListSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of general RecordTimeDataRec data in database without succes.",
    .badDuplicate = nullptr,
};

// The two-letter type of a list line. Track records have no case of their own: whatever is neither
// world nor national prints as "TR".
const char* typeText(int type)
{
    switch (type) {
    case RECORDTIME_WORLD: return "WR";
    case RECORDTIME_NATIONAL: return "NR";
    default: return "TR";
    }
}

// The one-letter type of the export file, with the same fallback as typeText: a value that is
// neither world nor national gives 'T'.
char typeLetter(int type)
{
    switch (type) {
    case RECORDTIME_WORLD: return 'W';
    case RECORDTIME_NATIONAL: return 'N';
    default: return 'T';
    }
}

// Two-valued on purpose of the output: a gender other than GENDER_FEMALE, an unset one included,
// prints as 'M'.
char genderLetter(int gender) { return gender == GENDER_FEMALE ? 'F' : 'M'; }

// A rink handle as stored: none is 0.
std::string rinkValue(const std::string& rink) { return rink.empty() ? std::string("0") : rink; }

// A text of the installation record, within its field.
template <size_t N> std::string infoText(const char (&field)[N]) { return std::string(field, strnlen(field, N)); }

// A text field of the export file: a TAB or line end inside it would split the line.
std::string exportText(std::string text)
{
    // Each control character becomes one space, so the length stays the same: "A", TAB, "B" turns
    // into "A B". The cast to unsigned keeps bytes from 0x80 up, such as those of UTF-8 letters,
    // from comparing as negative and being blanked.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return text;
}

// A new list into *set (freed when set is null) and its row count; true when err is not 0.
bool handOut(TovoResultSet** set, int& count, TovoResultSet* list, int err)
{
    // The count is taken first because the list may be freed just below. The list must not be
    // null, even when err is set. With a set pointer the caller becomes the owner, also of the
    // list of a failed query; without one the call serves as a plain count.
    count = list->getRowCount();
    if (set) *set = list;
    else delete list;
    return err != 0;
}

// The rows of a table section, every column, by key.
[[nodiscard]] TovoResultSet* sectionRows(TovoClientSession* session, int& err, const char* where)
{
    // Order lists end with -1. Sorting by key gives the rows of a section a fixed order, whatever
    // condition selected them.
    static const int BY_KEY[] = {fc::recID, -1};
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlSetFieldList(orderBy, BY_KEY);
    return selectAllRecordTimesListSet(session, err, nullptr, where, orderBy);
}

} // namespace

// The owner is kept as a plain pointer and asked again at each installation() call, so it has to
// outlive this object as long as such calls are made.
TovoAllRecordTimesSessionControl::TovoAllRecordTimesSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(std::make_unique<TovoTableManager>(fc::recID, LIST_SET_KIND))
{
    // Names the two columns the manager uses for the exchange: the age of a row's last change and
    // its generation. Generation 0 marks a row changed since the last numbering, which is what the
    // conditions in writeToFile and mergeWithTemp test.
    tableManager->setSyncFields(fc::recSyncAge, fc::recSyncGeneration);
}

TovoAllRecordTimesSessionControl::~TovoAllRecordTimesSessionControl() = default;

// Returns a copy, so a caller can hold it through a longer operation. The owner's database record
// comes first, the kernel row is the second choice, and without a session the result is a
// default-constructed record.
TovoInstanceInfoStruct TovoAllRecordTimesSessionControl::installation() const
{
    if (owner && owner->getDB()) return *owner->getDB();
    // No owner to ask: the kernel row says what the installation record would.
    TovoInstanceInfoStruct info;
    if (session) readInstanceInfo(session, &info);
    return info;
}

// ---------------------------------------------------------------------------------------
// Lists

bool TovoAllRecordTimesSessionControl::getList(TovoResultSet** set, int& count, int mode, int& err,
                                               char* filter1, char* /*filter2*/)
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    // Mode 1 takes types 0 and 1, the world and national records together; mode 2 the track
    // records, type 2; mode 3 type 0 alone; mode 4 type 1 alone. Another mode adds no type
    // condition and so lists all types.
    switch (mode) {
    case 1: sqlAddBetween(where, fc::recRecordType, "0", "1"); break;
    case 2: {
        sqlAddCondition(where, fc::recRecordType, SQL_EQ, "2", err);
        // In mode 2 the first filter is a rink handle. An empty one adds no condition, which gives
        // the track records of all rinks together; the other modes do not look at the filter.
        std::string rink = handleText(filter1);
        if (!rink.empty()) sqlAddAndCondition(where, fc::recIcerinkID, SQL_EQ, rink.c_str(), err);
        break;
    }
    case 3: sqlAddCondition(where, fc::recRecordType, SQL_EQ, "0", err); break;
    case 4: sqlAddCondition(where, fc::recRecordType, SQL_EQ, "1", err); break;
    default: break;
    }
    // In a mode without a type condition this is the first condition in where, so the call has to
    // cope with an empty text as well as with one to extend.
    sqlAddAndCondition(where, fc::recDeleted, SQL_EQ, "0", err);
    char orderBy[SQL_SELECT_SIZE] = {};
    // Track records sort by the rink's code first. That code belongs to the rink and not to the
    // record row, which is why the select with the rink joined is used here.
    sqlSetFieldList(orderBy, mode == 2 ? TRACK_ORDER : ORDER);
    return handOut(set, count, selectAllRecordTimesListSetWithIcerink(session, err, LIST_COLUMNS, where, orderBy),
                   err);
}

// Formats one row of a getList set as a fixed-width text line. A set of another kind is refused
// before a column is read, since its columns would not be the ones expected here.
bool TovoAllRecordTimesSessionControl::getListInfo(TovoResultSet* set, char* line, int row,
                                                   int /*width*/, int& err)
{
    err = 0;
    // Emptied before the checks, so that a refused call leaves an empty line and not the text of
    // an earlier row.
    if (line) line[0] = 0;
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    char time[TOVO_RACE_TIME_SIZE] = {};
    TovoResultSet::time2char(set->getIntField(row, fc::recFinalTime), time, 0);
    char date[TOVO_DATE_TEXT_SIZE] = {};
    TovoResultSet::dateToStr(date, set->getIntField(row, fc::recDate), 0);
    char text[256];
    // Distance is right-aligned in five places: a 500 metre world record of a woman starts with
    // three spaces, then "500  WR    F". The holder stands last because its length varies;
    // snprintf cuts an overlong line at 255 characters, and the copy below bounds it again to the
    // size of the caller's line.
    std::snprintf(text, sizeof text, " %5i  %2s    %c   %-4s  %8s  %2s  %-10s  %s",
                  set->getIntField(row, fc::recDistance), typeText(set->getIntField(row, fc::recRecordType)),
                  genderLetter(set->getIntField(row, fc::recGender)),
                  set->getFieldText(row, fc::recRecordCode).c_str(), time,
                  set->getFieldText(row, fc::irkIcerinkCode).c_str(), date,
                  set->getFieldText(row, fc::recRecordHolder).c_str());
    if (line) copyField(line, text, TOVO_RECORDTIME_LINE_SIZE);
    return false;
}

void TovoAllRecordTimesSessionControl::destroyAllRecordTimesResultSet(TovoResultSet* set)
{
    RECORDS.destroy(set, session);
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoAllRecordTimesSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return RECORDS.readKey(set, row, handle, err);
}

bool TovoAllRecordTimesSessionControl::getRecordFromHandle(RecordTimeDataRec* rec, char* handle,
                                                           int /*spare*/, int& err)
{
    return RECORDS.readRecord(session, handle, rec, err);
}

bool TovoAllRecordTimesSessionControl::getRecord(TovoResultSet* set, RecordTimeDataRec* rec, int row,
                                                 int /*spare*/, int& err)
{
    return RECORDS.readRecordOfRow(session, set, row, rec, err);
}

// Turns a numeric record ID into a handle by reading the row back, so an ID whose read fails gives
// true and leaves the handle untouched. With a null handle the call just tests whether the record
// can be read.
bool TovoAllRecordTimesSessionControl::getList1pk(char* handle, long long id, int& err)
{
    std::unique_ptr<TovoResultSet> set(RECORDS.readBack(session, numberText(id).c_str(), err));
    if (err != 0) return true;
    // The handle buffer must hold TOVO_HANDLE_SIZE characters.
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::recID);
    return false;
}

// Fills a record with the defaults for a new entry without touching the database. A null record is
// ignored.
void TovoAllRecordTimesSessionControl::initNewDataRec(RecordTimeDataRec* rec, ENUM_RECORDTIME_TYPE type)
{
    if (!rec) return;
    *rec = RecordTimeDataRec{};
    // The record was reset as a whole just before, so fields not set here hold their defaults and
    // nothing of an earlier entry remains.
    rec->recRecordType = type;
    rec->recGender = GENDER_MALE;
    rec->recDate = todayAsDayNumber();
    // A new track record is proposed for this installation's own rink. World and national records
    // start without a rink, which is stored as 0.
    if (type == RECORDTIME_TRACK) copyField(rec->recIcerinkID, installation().ownIcerinkID);
}

bool TovoAllRecordTimesSessionControl::createNewRecordFromHandle(char* handle, RecordTimeDataRec* rec,
                                                                 int /*spare*/, int& err)
{
    // recDeleted keeps its default "0"; the manager adds sync age and generation 0.
    return RECORDS.insert(session, tableManager.get(), handle, rec, err);
}

bool TovoAllRecordTimesSessionControl::createNewRecord(char* handle, RecordTimeDataRec* rec, int spare,
                                                       int& err)
{
    // The insert goes through createNewRecordFromHandle with the key that create passes in, so a
    // record is stored in the same way whether the caller brought the handle or not. The lambda
    // holds references to locals and is meant for use during this call.
    return RECORDS.create(session, handle, err, [&](char* key, int& e) {
        return createNewRecordFromHandle(key, rec, spare, e);
    });
}

bool TovoAllRecordTimesSessionControl::modifyRecord(char* handle, RecordTimeDataRec* rec, int /*spare*/,
                                                    int& err)
{
    return RECORDS.update(session, tableManager.get(), handle, rec, err);
}

bool TovoAllRecordTimesSessionControl::modifyRecord(TovoResultSet* set, RecordTimeDataRec* rec, int row,
                                                    int /*spare*/, int& err)
{
    return RECORDS.updateRow(session, tableManager.get(), set, row, rec, err);
}

bool TovoAllRecordTimesSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    return RECORDS.removeRow(session, tableManager.get(), set, row, err);
}

// ---------------------------------------------------------------------------------------
// Look-ups

bool TovoAllRecordTimesSessionControl::getRecordListForTime(TovoResultSet** set, int& count, int distance,
                                                            ENUM_GENDER gender, int age, char* nationality,
                                                            int time, int& err)
{
    // Finds the records that a skated time equals or beats. With age 20 and time 40000, a record
    // for ages 19 to 22 standing at 40100 or at 40000 is listed, one at 39900 is not. Both age
    // limits are inclusive.
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::recDistance, SQL_EQ, numberText(distance).c_str(), err);
    sqlAddAndCondition(where, fc::recGender, SQL_EQ, numberText(gender).c_str(), err);
    sqlAddAndCondition(where, fc::recAgeFrom, SQL_LE, numberText(age).c_str(), err);
    sqlAddAndCondition(where, fc::recAgeTill, SQL_GE, numberText(age).c_str(), err);
    sqlAddAndCondition(where, fc::recFinalTime, SQL_GE, numberText(time).c_str(), err);
    sqlAddAndCondition(where, fc::recDeleted, SQL_EQ, "0", err);
    // National records count only for skaters of the own country; no nationality is foreign.
    std::string country = handleText(nationality);
    // The test for an empty nationality is needed on its own: if the installation has no country
    // either, both texts are empty and would compare as equal, and national records would count.
    // World and track records stay in the list in either case.
    if (country.empty() || country != infoText(installation().ownCountryID))
        sqlAddAndCondition(where, fc::recRecordType, SQL_NE, "1", err);
    static const int COLUMNS[] = {fc::recID, fc::recRecordType, fc::recRecordCode, fc::recFinalTime, -1};
    // Sorted by type, and within a type by the highest upper age first, then by the lower age, so
    // the wider age classes come before the narrower ones that share the upper limit's order.
    static const int BY_TYPE[] = {fc::recRecordType, SQL_FLAG_DESC | fc::recAgeTill, fc::recAgeFrom, -1};
    char orderBy[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(orderBy, BY_TYPE);
    return handOut(set, count, selectAllRecordTimesListSet(session, err, COLUMNS, where, orderBy), err);
}

// Tells whether a row already fills the slot of this record: same type, distance, gender and age
// range, and for track records the same rink. Time, date, holder and code play no part, so a
// faster time for the same slot still counts as existing.
bool TovoAllRecordTimesSessionControl::recordExists(RecordTimeDataRec* rec, char* exceptHandle)
{
    if (!rec) return false;
    int err = 0;
    char where[SQL_SELECT_SIZE] = {};
    // The slot's values as the record would be stored.
    sqlAddCondition(where, fc::recRecordType, SQL_EQ, numberText(static_cast<signed char>(rec->recRecordType)).c_str(), err);
    sqlAddAndCondition(where, fc::recDistance, SQL_EQ, numberText(rec->recDistance).c_str(), err);
    sqlAddAndCondition(where, fc::recGender, SQL_EQ, numberText(static_cast<signed char>(rec->recGender)).c_str(), err);
    sqlAddAndCondition(where, fc::recAgeFrom, SQL_EQ, numberText(rec->recAgeFrom).c_str(), err);
    sqlAddAndCondition(where, fc::recAgeTill, SQL_EQ, numberText(rec->recAgeTill).c_str(), err);
    // The rink separates slots for track records alone. Two world records that differ just in the
    // rink where they were skated compete for the same slot. A track record without a rink is
    // compared with the stored value 0, not with an empty text.
    if (rec->recRecordType == RECORDTIME_TRACK)
        sqlAddAndCondition(where, fc::recIcerinkID, SQL_EQ, rinkValue(fieldText(rec->recIcerinkID)).c_str(), err);
    std::string except = handleText(exceptHandle);
    // A record being edited would find itself in its own slot; passing its handle leaves it out of
    // the search.
    if (!except.empty()) sqlAddAndCondition(where, fc::recID, SQL_NE, except.c_str(), err);
    static const int KEY[] = {fc::recID, -1};
    std::unique_ptr<TovoResultSet> found(RECORDS.select(session, err, KEY, where, nullptr));
    // There is no error parameter, so a failed query answers false, the same as a free slot.
    return err == 0 && found->getRowCount() > 0;
}

// ---------------------------------------------------------------------------------------
// Export to a text file

bool TovoAllRecordTimesSessionControl::exportGlobalRecords(char* fileName, int& err)
{
    err = 0;
    // Checked before the query, so a call without a file name costs no database work.
    if (!fileName || !fileName[0]) {
        err = TOVO_ERR_FILE;
        return true;
    }
    // Every live record in the list's order, each with every field and its rink's code: one
    // query for the whole file.
    static const int COLUMNS[] = {fc::recID, fc::recDistance, fc::recRecordType, fc::recRecordCode,
                                  fc::recGender, fc::recAgeFrom, fc::recAgeTill, fc::recComment,
                                  fc::recFinalTime, fc::recDate, fc::recIcerinkID, fc::recRecordHolder,
                                  fc::recHolderCountry, fc::irkIcerinkCode, -1};
    char where[SQL_SELECT_SIZE] = {};
    // Deletion is the one condition, so track records are exported as well, unlike in
    // writeToFileGlobalRecords, which stops at type 1.
    sqlAddCondition(where, fc::recDeleted, SQL_EQ, "0", err);
    char orderBy[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    std::unique_ptr<TovoResultSet> set(
        selectAllRecordTimesListSetWithIcerink(session, err, COLUMNS, where, orderBy));
    if (err != 0) return true;

    // The column order of the file. It differs from the order of FIELDS and must match the fields
    // array in the loop below entry by entry, or the values land under the wrong heading.
    std::string text = "recordID\tdist\trectype\tgender\tagemin\tagemax\tcode\ticerink\ttovotime\t"
                       "texttime\tdate\tholder\tcountry\tcomment\r\n";
    for (int row = 0; row < set->getRowCount(); ++row) {
        RecordTimeDataRec rec{};
        // Fills the columns named in FIELDS from the set, so each of them has to stand in COLUMNS
        // above. The key and the rink's code are no fields of the record and are read from the set
        // directly.
        RECORDS.fields.readRow(set.get(), row, &rec);
        char time[TOVO_RACE_TIME_SIZE] = {};
        TovoResultSet::time2char(rec.recFinalTime, time, 0);
        char date[TOVO_DATE_TEXT_SIZE] = {};
        TovoResultSet::dateToStr(date, rec.recDate, 0);
        const std::string fields[] = {
            "R" + set->getFieldText(row, fc::recID),
            numberText(rec.recDistance),
            std::string(1, typeLetter(rec.recRecordType)),
            std::string(1, genderLetter(rec.recGender)),
            numberText(rec.recAgeFrom),
            numberText(rec.recAgeTill),
            exportText(rec.recRecordCode),
            exportText(set->getFieldText(row, fc::irkIcerinkCode)),
            numberText(rec.recFinalTime),
            time,
            date,
            exportText(rec.recRecordHolder),
            exportText(rec.recHolderCountry),
            exportText(rec.recComment),
        };
        // Every field is followed by a TAB, and the TAB after the last one is then overwritten
        // with the carriage return. A line thus ends in comment, CR, LF without an empty fifteenth
        // column, even when the comment is empty, since its TAB is still there to replace.
        for (const std::string& field : fields) text += field + '\t';
        text.back() = '\r';
        text += '\n';
    }
    // Under a temporary name that becomes the file's at the end: a failure leaves nothing
    // half-written, and an older file as it was. It names the record holders: its user's alone.
    if (!TovoCoreIni::writeWhole(fileName, text, 0600)) {
        err = TOVO_ERR_FILE;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Data exchange

bool TovoAllRecordTimesSessionControl::setNextSyncGeneration(int generation, int& err)
{
    return tableManager->setNextSyncGeneration(generation, err);
}

int TovoAllRecordTimesSessionControl::getMaxGeneration(int& err) { return tableManager->getMaxGeneration(err); }

bool TovoAllRecordTimesSessionControl::writeToFile(void* file, int& err, bool onlyNew)
{
    // Read once before the section is written; the lambda refers to this copy, so role and rink
    // cannot differ between its conditions.
    TovoInstanceInfoStruct info = installation();
    return recordWriteToFile(file, TBL_ALLRECORDTIMES, nullptr, err, [&](int& e) {
        char where[SQL_SELECT_SIZE] = {};
        // The central database sends everything; a rink its own track records.
        if (info.dbRole != DBROLE_CENTRAL) {
            // Applies to a database without a role too, as the test is for not being central. A
            // missing own rink becomes 0 and selects track records stored without one. The onlyNew
            // switch narrows to generation 0 and has no effect on the central database.
            sqlAddCondition(where, fc::recRecordType, SQL_EQ, "2", e);
            sqlAddAndCondition(where, fc::recIcerinkID, SQL_EQ, rinkValue(infoText(info.ownIcerinkID)).c_str(), e);
            if (onlyNew) sqlAddAndCondition(where, fc::recSyncGeneration, SQL_EQ, "0", e);
        }
        return sectionRows(session, e, where);
    });
}

bool TovoAllRecordTimesSessionControl::writeToFileGlobalRecords(void* file, int& err)
{
    return recordWriteToFile(file, TBL_ALLRECORDTIMES, nullptr, err, [&](int& e) {
        char where[SQL_SELECT_SIZE] = {};
        // Types 0 and 1, so track records of any rink stay out, whatever the role of this
        // database.
        sqlAddCondition(where, fc::recRecordType, SQL_LE, "1", e);
        return sectionRows(session, e, where);
    });
}

// Takes the received rows from the temporary table into the live one. The direction decides the
// rule: the central database accepts a narrow selection from a rink, a rink accepts nearly
// everything from the central database.
bool TovoAllRecordTimesSessionControl::mergeWithTemp(TovoInstanceInfoStruct* source, int& err)
{
    err = 0;
    TovoInstanceInfoStruct info = installation();
    char where[SQL_SELECT_SIZE] = {};
    if (info.dbRole == DBROLE_CENTRAL) {
        // From a rink's file only that rink's own track records, changed there since they were
        // last numbered, and newer than the central copy (or-equal: on the same age the
        // central row stays); never a row that is not its own track record here.
        std::string rink = recordSenderRink(source);
        // Returns success with nothing merged. Going on with an empty rink would leave the
        // condition without an owner to compare with.
        if (rink.empty()) return false;   // a sender without a rink owns none
        sqlAddCondition(where, fc::recSyncGeneration, SQL_EQ, "0", err);
        sqlAddAndCondition(where, fc::recRecordType, SQL_EQ, "2", err);
        sqlAddAndCondition(where, fc::recIcerinkID, SQL_EQ, rink.c_str(), err);
        // Stops before the merge when a condition could not be built, because an incomplete where
        // text could let through rows that the missing part was to hold back.
        if (err != 0) return true;
        // The rows the rink may not send are marked by the sender check of the import.
        return recordMergeWithTemp(tableManager.get(), true, where, err);
    }
    // Everything the central database sent, except the own track records the marking kept
    // back because this rink holds a newer change of its own.
    char unmarked[SQL_SELECT_SIZE] = {}, notTrack[SQL_SELECT_SIZE] = {}, otherRink[SQL_SELECT_SIZE] = {};
    // The three pieces are joined by OR, so a row is held back when all three fail: negative
    // generation, type 2 and the own rink. For own rink 5, a type 2 row of rink 5 with generation
    // -1 is left out; with generation 3 it is taken, and so is a type 0 row with generation -1.
    sqlAddCondition(unmarked, fc::recSyncGeneration, SQL_GE, "0", err);
    sqlAddCondition(notTrack, fc::recRecordType, SQL_NE, "2", err);
    sqlAddCondition(otherRink, fc::recIcerinkID, SQL_NE, rinkValue(infoText(info.ownIcerinkID)).c_str(), err);
    if (err != 0) return true;
    const std::string others =
        cond::any({cond::piece(unmarked), cond::piece(notTrack), cond::piece(otherRink)}).text();
    // The rink goes through the table manager, whose merge includes the marking that the condition
    // above relies on.
    if (info.dbRole == DBROLE_ICERINK) return recordMergeWithTemp(tableManager.get(), false, others.c_str(), err);
    // A database without a role protects nothing: no marking.
    return recordRunInTransaction(session, err, [&](int& e) {
        return sqlCopyFromTemp(session, e, TBL_ALLRECORDTIMES, others.c_str());
    });
}

// The counterpart of the central branch in mergeWithTemp: it takes the changed rows that are not
// track records, which that branch leaves out, and asks for no sender rink. It is refused outside
// the central database, before the temporary table is read.
bool TovoAllRecordTimesSessionControl::duplicateOtherRecordsFromTemp(int& err)
{
    err = 0;
    if (installation().dbRole != DBROLE_CENTRAL) {
        err = TOVO_ERR_RECORDS_NOT_CENTRAL;
        return true;
    }
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::recSyncGeneration, SQL_EQ, "0", err);
    sqlAddAndCondition(where, fc::recRecordType, SQL_NE, "2", err);
    if (err != 0) return true;
    return recordMergeWithTemp(tableManager.get(), true, where, err);
}

// Collects the live records of one distance across all types, genders, ages and rinks, so a caller
// that needs one kind has to select from the map itself.
bool TovoAllRecordTimesSessionControl::getRecordsOfDistance(int distance,
                                                            std::unordered_map<std::string, RecordTimeDataRec>& records,
                                                            int& err)
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::recDistance, SQL_EQ, numberText(distance).c_str(), err);
    sqlAddAndCondition(where, fc::recDeleted, SQL_EQ, "0", err);
    return tovoReadRecords(RECORDS, session, where, records, err);
}
