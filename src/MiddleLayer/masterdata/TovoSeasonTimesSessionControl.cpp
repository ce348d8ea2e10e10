/*
 * Stores, changes, deletes and lists season times and keeps the index of best times in step with
 * them. A write puts the record in its stored form, adds a check byte and goes to the table; then
 * the index is rebuilt for the person and distance concerned, unless the caller puts that off.
 * Index look-ups go to the owner's index control, while exchange, archive, text files and report
 * queries go to helper objects made for the one call. Methods that can fail mostly return true for
 * failure and put the reason in err.
 */
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoCodes.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoRowInserter.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"
#include "db/TovoTransaction.h"
#include "masterdata/TovoSeasonTimeIndexControl.h"
#include "masterdata/TovoSeasonTimesArchive.h"
#include "masterdata/TovoSeasonTimesExchange.h"
#include "masterdata/TovoSeasonTimesReportQueries.h"
#include "masterdata/TovoSeasonTimesTextFiles.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- the table and its records ----

// The person is written from the create's argument and never updated; the info code is
// written on insert only. The check byte is written beside the map (calcTimeCheck).
const TovoRecordField FIELDS[] = {
    tovoField<&SeasonTimeDataRec::sstPersonID>(fc::sstPersonID, TovoFieldKind::Handle,
                                               TOVO_FIELD_READ | TOVO_FIELD_INSERT),
    tovoField<&SeasonTimeDataRec::sstDate>(fc::sstDate),
    tovoField<&SeasonTimeDataRec::sstIcerinkID>(fc::sstIcerinkID, TovoFieldKind::Handle),
    tovoField<&SeasonTimeDataRec::sstDistance>(fc::sstDistance),
    tovoField<&SeasonTimeDataRec::sstFinalTime>(fc::sstFinalTime),
    tovoField<&SeasonTimeDataRec::sstLaps>(fc::sstLaps),
    tovoField<&SeasonTimeDataRec::sstTimeType>(fc::sstTimeType),
    tovoField<&SeasonTimeDataRec::sstTimeInfo>(fc::sstTimeInfo, TOVO_FIELD_READ | TOVO_FIELD_INSERT),
    // A text column: a time entered by hand has the empty text (normalised checks it).
    tovoField<&SeasonTimeDataRec::sstCompetitionID>(fc::sstCompetitionID),
};

// The shared record code reads, creates and destroys season times by this description. The list
// entries are empty because getList builds its own columns, conditions and order.
const TovoRecordTable SEASON_TIMES{
    .tableId = TBL_SEASONTIMES,
    .keyField = fc::sstID,
    .deletedField = fc::sstDeleted,
    .listKind = TovoSeasonTimesListSet::KIND,
    .select = tovoSelectOf<selectSeasonTimesListSet>,
    .fields = FIELDS,
    .listModes = {},
    .listOrder = nullptr,
    .listColumns = nullptr,
    .notFound = TOVO_ERR_SEASONTIME_NOT_FOUND,
    .notUnique = TOVO_ERR_SEASONTIME_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a SeasonTimesResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of general SeasonTimeDataRec data in database without succes.",
    .badDuplicate = nullptr,
    .refusedReadBackNotStored = true,
};

// The position is the key: setupLingo replaces texts by the same index, and entry 0, the unit of
// distance, is also handed to the index control. Add new texts in the same place as in the
// callers' arrays.
const char* const DEFAULT_TEXTS[TovoSeasonTimesSessionControl::TEXT_COUNT] = {
    "meter",     "Fastest Season Times", "Personal Best times", "Season Times", "Name",
    "Category",  "Natrefno",             "Club",                "Area",         "Class",
    "Selection", "Birthdate",            "telno.",
};

// The names of the status codes when no heat control is there (three characters each).
constexpr const char DEFAULT_CODE_NAMES[] = TOVO_DEFAULT_INFO_CODES;
// These are positions in the list of code names. With the default names, code 5 starts at
// character 15 and code 7 at character 21.
constexpr int PB_CODE = 5;
constexpr int MANUAL_TIME_CODE = 7;

void copyLine(char* line, const std::string& text)
{
    if (line) copyField(line, text.c_str(), TOVO_SEASONTIME_LINE_SIZE);
}

// The record with its competition in the stored form: "" for none. False (1004, logged) for
// a competition that is no record ID.
[[nodiscard]] bool normalised(const SeasonTimeDataRec& rec, SeasonTimeDataRec& out, int& err)
{
    // Works on a copy, so the caller's record keeps its own competition text.
    out = rec;
    std::string competition = fieldText(rec.sstCompetitionID);
    // "" and "0" both name no competition.
    const long long id = handleRecordId(competition);
    if (id == 0) {
        // One stored form for "no competition" means that a search need not look for both "" and
        // "0".
        out.sstCompetitionID[0] = 0;
    } else if (id == TOVO_NO_RECORD_ID) {
        logPrintf("Bad handle: sstCompetitionID names no record, not stored.");
        err = TOVO_ERR_BAD_HANDLE;
        return false;
    }
    return true;
}

} // namespace

TovoSeasonTimesSessionControl::TovoSeasonTimesSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(std::make_unique<TovoTableManager>(fc::sstID, LIST_SET_KIND))
{
    // The table manager has to know the sync columns before rows are written through it.
    // createNewRecords uses a row inserter instead and therefore names the same two columns
    // itself.
    tableManager->setSyncFields(fc::sstSyncAge, fc::sstSyncGeneration);
    for (int i = 0; i < TEXT_COUNT; ++i) texts[i] = DEFAULT_TEXTS[i];
}

// Defined here, where TovoTableManager is a complete type, as the unique_ptr member needs in order
// to delete it.
TovoSeasonTimesSessionControl::~TovoSeasonTimesSessionControl() = default;

// Looked up through the owner on each call and not stored, so an index control set later is found.
// The result can be null, and the methods below check for that.
TovoSeasonTimeIndexControl* TovoSeasonTimesSessionControl::index() const
{
    return owner ? owner->seasonTimeIndex : nullptr;
}

// The owner's name for the code comes first. Otherwise three characters are cut from the default
// names. The code must be from 0 to below TOVO_INFO_CODE_COUNT, as it is used as an array index
// unchecked.
const char* TovoSeasonTimesSessionControl::codeName(int code) const
{
    if (const char* name = owner ? owner->statusCodeName(code) : nullptr) return name;
    // Static, so the returned pointer stays valid after the call. Each code has its own four
    // bytes; the fourth is never written and stays 0, which ends the text.
    static char names[TOVO_INFO_CODE_COUNT][4];
    std::memcpy(names[code], DEFAULT_CODE_NAMES + 3 * code, 3);
    return names[code];
}

// ---------------------------------------------------------------------------------------
// Lists

bool TovoSeasonTimesSessionControl::getList(TovoResultSet** set, int& count, int mode, int& err,
                                            char* filter1, char* /*filter2*/)
{
    // Mode 2 takes filter1 as a competition, the other modes take it as a person. Mode 1 also
    // joins the index, so that the list can show which times are a person's best ones.
    err = 0;
    count = 0;
    static const int COLUMNS[] = {fc::sstID, fc::sstDistance, fc::sstDate, fc::sstFinalTime,
                                  fc::sstTimeType, fc::sstTimeInfo, fc::sstIcerinkID,
                                  fc::irkIcerinkCode, -1};
    // The six sti_ columns are the ones getListInfo compares with the row's own ID to set its
    // marks.
    static const int INDEXED_COLUMNS[] = {
        fc::sstID,         fc::sstDistance,   fc::sstDate,         fc::sstFinalTime,
        fc::sstTimeType,   fc::sstTimeInfo,   fc::sstIcerinkID,    fc::irkIcerinkCode,
        fc::sti_PB,        fc::sti_national1, fc::sti_national2,   fc::sti_national3,
        fc::sti_foreign,   fc::sti_owntrack,  -1};
    // Distances ascending, and within a distance the latest date first.
    static const int ORDER[] = {fc::sstDistance, SQL_FLAG_DESC | fc::sstDate, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, mode == 2 ? fc::sstCompetitionID : fc::sstPersonID, SQL_EQ,
                    argText(filter1).c_str(), err);
    sqlAddAndCondition(where, fc::sstDeleted, SQL_EQ, "0", err);
    char orderBy[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    TovoResultSet* rows =
        mode == 1 ? selectSeasonTimesListSetWithIcerinkIndex(session, err, INDEXED_COLUMNS, where, orderBy)
                  : selectSeasonTimesListSetWithIcerink(session, err, COLUMNS, where, orderBy);
    // A caller that passes no set gets the count only, and the rows are freed here. Otherwise the
    // set belongs to the caller, even when err is set.
    count = rows->getRowCount();
    if (set) *set = rows;
    else delete rows;
    return err != 0;
}

// The caller's buffer needs 5 bytes: a three-character name, a space and the closing zero.
void TovoSeasonTimesSessionControl::getPBText(char* text)
{
    if (text) copyField(text, (std::string(codeName(PB_CODE)) + " ").c_str(), 5);
}

bool TovoSeasonTimesSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int /*width*/,
                                                int& err)
{
    err = 0;
    if (line) line[0] = 0;
    // The line has been emptied before this check, so a refused set leaves no text of an earlier
    // row in it.
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    int type = set->getIntField(row, fc::sstTimeType);
    char date[TOVO_DATE_TEXT_SIZE] = {};
    TovoResultSet::dateToStr(date, set->getIntField(row, fc::sstDate));
    char time[TOVO_RACE_TIME_SIZE] = {};
    TovoResultSet::time2char(set->getIntField(row, fc::sstFinalTime), time, type == 2 ? 1 : 0);
    char head[128] = {};
    std::snprintf(head, sizeof head, "%5im %10s %10s  %-2s    ", set->getIntField(row, fc::sstDistance), date, time,
                  set->getFieldText(row, fc::irkIcerinkCode).c_str());
    std::string text = head;
    std::string id = set->getFieldText(row, fc::sstID);
    // Each index column holds the ID of the season time that stands in that group. If the row has
    // ID 812 and sti_PB is 812 too, this row is the personal best and gets the mark; with 790 it
    // gets dots. Marker and dots have equal length, except where a translated code name is
    // shorter, so the columns line up.
    auto mark = [&](int column, const std::string& marker, const char* dots) {
        text += set->getFieldText(row, column) == id ? marker : dots;
    };
    char pb[5] = {};
    getPBText(pb);
    mark(fc::sti_PB, pb, ".   ");
    mark(fc::sti_national1, "S1 ", ".  ");
    mark(fc::sti_national2, "S2 ", ".  ");
    mark(fc::sti_national3, "S3 ", ".  ");
    mark(fc::sti_foreign, "FR ", ".  ");
    mark(fc::sti_owntrack, "HR ", ".  ");
    // Types 2 and 3 are the ones marked with the manual-time code.
    text += type == 2 || type == 3 ? codeName(MANUAL_TIME_CODE) : ".  ";
    copyLine(line, text);
    return false;
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoSeasonTimesSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return SEASON_TIMES.readKey(set, row, handle, err);
}

bool TovoSeasonTimesSessionControl::getRecordFromHandle(SeasonTimeDataRec* rec, char* handle,
                                                        int /*spare*/, int& err)
{
    return SEASON_TIMES.readRecord(session, handle, rec, err);
}

bool TovoSeasonTimesSessionControl::getRecord(TovoResultSet* set, SeasonTimeDataRec* rec, int row,
                                              int /*spare*/, int& err)
{
    return SEASON_TIMES.readRecordOfRow(session, set, row, rec, err);
}

// Takes the values straight from the row in hand, without the session, so fields whose columns
// were not selected cannot be filled from the table. getRecord is the variant that is given the
// session. err is left as it was.
bool TovoSeasonTimesSessionControl::getRecFromIx(TovoResultSet* set, SeasonTimeDataRec* rec, int row,
                                                 int /*spare*/, int& /*err*/)
{
    SEASON_TIMES.fields.readRow(set, row, rec);
    return false;
}

bool TovoSeasonTimesSessionControl::getRecFromIx(TovoResultSet* set, SeasonTimeIndexedDataRec* rec,
                                                 int row, int /*spare*/, int& /*err*/)
{
    TovoSeasonTimeIndexControl::readSeasonTime(set, row, rec);
    return false;
}

// Reads the new row back by its ID and hands out the stored key. With a null handle the call just
// tells whether the row can be read.
bool TovoSeasonTimesSessionControl::getList1pk(char* handle, long long id, int& err)
{
    err = 0;
    std::unique_ptr<TovoResultSet> set(SEASON_TIMES.readBack(session, numberText(id).c_str(), err));
    if (err == 0 && handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::sstID);
    return err != 0;
}

// Folds the four bytes of the time and the four of the date into one byte by exclusive or. Time
// 300 has the bytes 44 and 1, which give 45; with date 5 the result is 40. A change in a single
// byte therefore always changes the check.
unsigned char TovoSeasonTimesSessionControl::calcTimeCheck(int time, int date)
{
    unsigned char check = 0;
    // The values are made unsigned before shifting, so that a negative number does not drag its
    // sign bit along.
    for (int shift = 0; shift < 32; shift += 8)
        check ^= static_cast<unsigned char>((unsigned(time) >> shift) ^ (unsigned(date) >> shift));
    return check;
}

// Inserts under a key the caller already has and does not touch the index. createNewRecord is the
// way in that obtains a key and can rebuild the index.
bool TovoSeasonTimesSessionControl::createNewRecordFromHandle(char* handle, SeasonTimeDataRec* rec,
                                                              char* person, int /*spare*/, int& err)
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    SeasonTimeDataRec row;
    if (!normalised(*rec, row, err)) return true;
    // The person argument decides whose time this is; a person standing in the record is
    // overwritten in the copy.
    copyField(row.sstPersonID, handleText(person).c_str());
    char columns[SQL_INSERT_SIZE] = {};
    char values[SQL_INSERT_SIZE] = {};
    if (SEASON_TIMES.fields.insertValues(&row, fc::sstID, handle, columns, values, err)) return true;
    // Computed from the copy that is stored. Each write of time or date needs this step, since the
    // check byte is not in the field list and would otherwise keep the value of the old time.
    sqlAddInsertValue(columns, values, fc::sstBM,
                      numberText(calcTimeCheck(row.sstFinalTime, row.sstDate)).c_str(), err);
    if (err != 0) return true;
    return tableManager->insertRecord(columns, values, err);
}

bool TovoSeasonTimesSessionControl::createNewRecord(char* handle, SeasonTimeDataRec* rec, char* person,
                                                    int spare, int& err, bool reindex)
{
    // The shared create supplies the key and runs the insert through the lambda. A null rec is
    // refused in there, which is why its distance is read only after the create has succeeded.
    if (SEASON_TIMES.create(session, handle, err, [&](char* key, int& e) {
            return createNewRecordFromHandle(key, rec, person, spare, e);
        }))
        return true;
    // With reindex false the time is stored but the index does not know it. Someone who adds
    // several times can do so and rebuild once at the end.
    return reindex && createIndex(err, nullptr, person, rec->sstDistance);
}

bool TovoSeasonTimesSessionControl::modifyRecord(char* handle, SeasonTimeDataRec* rec, int /*spare*/,
                                                 int& err, bool reindex)
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // The stored time tells whose index rows and which distance the change leaves behind.
    SeasonTimeDataRec before{};
    int readErr = 0;
    // The read has its own error variable: when the old record cannot be read, the change still
    // goes on and the person is taken from the caller's record.
    bool known = reindex && !getRecordFromHandle(&before, handle, 0, readErr);
    SeasonTimeDataRec row;
    if (!normalised(*rec, row, err)) return true;
    char assignments[SQL_UPDATE_SIZE] = {};
    if (SEASON_TIMES.fields.assignments(&row, assignments, err)) return true;
    // The update writes time and date, so the check byte has to go with them in the same
    // statement.
    sqlAddAssignment(assignments, fc::sstBM, numberText(calcTimeCheck(row.sstFinalTime, row.sstDate)).c_str());
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    if (tableManager->updateRecordByHandle(key, assignments, err)) return true;
    if (!reindex) return false;
    // The update never writes the person, so the stored one is the owner of the time, whatever the
    // caller's record says.
    char* person = known ? before.sstPersonID : rec->sstPersonID;
    // For a time moved from 500 to 1000 this rebuilds 1000, and the step below then rebuilds 500.
    // A new distance of 0 needs no second step: as in reindexPerson, it stands for the whole
    // person.
    bool failed = createIndex(err, nullptr, person, rec->sstDistance);
    // A time moved to another distance leaves the old distance's row behind: rebuild it too.
    if (known && before.sstDistance != rec->sstDistance && rec->sstDistance > 0) {
        // A separate error variable keeps the first failure: the second one is reported only when
        // the first rebuild went well.
        int oldErr = 0;
        if (createIndex(oldErr, nullptr, person, before.sstDistance) && !failed) {
            err = oldErr;
            failed = true;
        }
    }
    return failed;
}

bool TovoSeasonTimesSessionControl::modifyRecord(TovoResultSet* set, SeasonTimeDataRec* rec, int row,
                                                 int spare, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    // A change made through a list row rebuilds the index in every case; the variant with a handle
    // leaves that to its caller.
    return modifyRecord(handle, rec, spare, err, true);
}

// Leaves the index alone in both forms. Callers must rebuild it for the person and distance, and
// must read those two before the row is gone.
bool TovoSeasonTimesSessionControl::deleteRecord(char* handle, int& err, TOVO_DELETE_TYPES type)
{
    err = 0;
    std::string key = handleText(handle);
    // The hard delete removes the row itself and goes past the table manager. The soft one below
    // is an update through it that sets the deleted flag.
    if (type == TOVO_DELETE_HARD) return deleteSeasonTimesByField(session, err, fc::sstID, key.c_str());
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::sstDeleted, "1");
    char text[TOVO_HANDLE_SIZE] = {};
    copyField(text, key.c_str());
    return tableManager->updateRecordByHandle(text, assignments, err);
}

bool TovoSeasonTimesSessionControl::deleteRecord(TovoResultSet* set, int row, int& err, bool reindex)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    SeasonTimeDataRec gone{};
    // Read before the delete, because person and distance are needed for the rebuild afterwards.
    // If they cannot be read, nothing is deleted.
    if (reindex && getRecordFromHandle(&gone, handle, 0, err)) return true;
    if (deleteRecord(handle, err, TOVO_DELETE_SOFT)) return true;
    return reindex && createIndex(err, nullptr, gone.sstPersonID, gone.sstDistance);
}

// Marks the times in one statement, falls back to row by row when that fails, and then rebuilds
// the index once for the whole competition. A true return can therefore still mean that part of
// the times was deleted.
bool TovoSeasonTimesSessionControl::deleteRecordsByCompetitionID(char* competition, int& err)
{
    err = 0;
    TovoTransaction transaction(session);
    if (transaction.begin(err)) return true;
    bool failed = false;
    if (markCompetitionTimesDeleted(competition, err)) {
        // A row that is refused leaves the others deleted: each is then tried on its own.
        TovoResultSet* found = nullptr;
        int count = 0;
        char none[1] = "";
        // Mode 2 lists the competition's times that are still live, so rows already marked are not
        // tried again.
        failed = getList(&found, count, 2, err, competition, none);
        std::unique_ptr<TovoResultSet> set(found);
        for (int row = 0; !failed && row < count; ++row) {
            int rowErr = 0;
            // No rebuild per row, as the index follows below. A refused row does not stop the
            // loop, and err ends up with the last refusal.
            if (deleteRecord(set.get(), row, rowErr, false)) err = rowErr;
        }
        failed = failed || err != 0;
    }
    // The index rows the times stood in, rebuilt once.
    int indexErr = 0;
    // Done after a partial failure as well, since some times may be gone and the index must not go
    // on pointing at them. Its own error variable keeps a success here from wiping out an earlier
    // error.
    if (createIndexOfCompetition(competition, indexErr)) {
        err = indexErr;
        failed = true;
    }
    int commitErr = 0;
    // Committed even when something failed, so that the deletions that worked are kept. The
    // failure still reaches the caller through the return value.
    if (transaction.commit(commitErr)) {
        err = commitErr;
        failed = true;
    }
    return failed;
}

bool TovoSeasonTimesSessionControl::markCompetitionTimesDeleted(char* competition, int& err)
{
    err = 0;
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::sstDeleted, "1");
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::sstCompetitionID, SQL_EQ, argText(competition).c_str(), err);
    // Rows marked earlier are left out and not written a second time.
    sqlAddAndCondition(where, fc::sstDeleted, SQL_EQ, "0", err);
    // Stops before the update if a condition could not be built, since an incomplete one could
    // mark times of other competitions.
    if (err != 0) return true;
    return tableManager->updateRecords(assignments, where, err);
}

// Stores many times with a row inserter instead of one insert each. The person comes from each
// record, as there is no person argument, and no index row is touched: the caller has to rebuild
// the index afterwards.
bool TovoSeasonTimesSessionControl::createNewRecords(std::vector<SeasonTimeDataRec>& times, int& err)
{
    err = 0;
    if (times.empty()) return false;
    // The columns of an insert through the table manager: the record's, the check byte and
    // the sync columns of a new row.
    std::vector<int> columns = SEASON_TIMES.fields.columns(fc::sstID);
    // Comes last in the column list, so its value must also be the last one added for each row
    // below.
    columns.push_back(fc::sstBM);
    TovoRowInserter rows(session, TBL_SEASONTIMES, std::move(columns));
    rows.keepSyncColumns(fc::sstSyncAge, fc::sstSyncGeneration);
    // Announces how many IDs will be asked for in the loop.
    expectRecordIDs(session, int(times.size()));
    for (SeasonTimeDataRec& rec : times) {
        SeasonTimeDataRec row;
        if (!normalised(rec, row, err)) return true;
        long long id = getNewRecordID(session);
        // An ID of 0 means that none could be had; storing the row with it would give it no usable
        // key.
        if (id == 0) {
            err = SQL_ERR_FAILED;
            return true;
        }
        TovoRowValues values;
        if (values.record(SEASON_TIMES.fields, &row, fc::sstID, numberText(id).c_str(), err)) return true;
        // Fills the check-byte column that was appended after the record's own columns.
        values.number(calcTimeCheck(row.sstFinalTime, row.sstDate));
        if (rows.add(values, err)) return true;
    }
    if (rows.finish(err)) return true;
    // Compared after finish, when the last rows have been sent too. Fewer rows than records means
    // that a time was lost without an error being raised.
    if (rows.affected() != static_cast<long long>(times.size())) {
        logPrintf("Bad storage, insertion of general SeasonTimeDataRec data in database without succes.");
        err = TOVO_ERR_NOT_STORED;
        return true;
    }
    return false;
}

bool TovoSeasonTimesSessionControl::deletePhantomRecords(int& err)
{
    err = 0;
    return deleteSeasonTimesPhantoms(session, err);
}

// Laps, the info code and the person are not compared, so a difference in those alone counts as
// unchanged.
bool TovoSeasonTimesSessionControl::isDataRecChanged(SeasonTimeDataRec* a, SeasonTimeDataRec* b)
{
    // Two null records are equal; one null and one real record count as changed.
    if (!a || !b) return a != b;
    return a->sstDate != b->sstDate || a->sstDistance != b->sstDistance ||
           a->sstFinalTime != b->sstFinalTime || a->sstTimeType != b->sstTimeType ||
           !numberTextsEqual(handleText(a->sstIcerinkID).c_str(), handleText(b->sstIcerinkID).c_str()) ||
           !numberTextsEqual(handleText(a->sstCompetitionID).c_str(),
                             handleText(b->sstCompetitionID).c_str());
}

void TovoSeasonTimesSessionControl::initNewDataRec(SeasonTimeDataRec* rec)
{
    if (!rec) return;
    *rec = SeasonTimeDataRec{};
    // A new time starts as skated today and with type 0, the type the global report keeps when
    // only electronic times are asked for.
    rec->sstDate = todayAsDayNumber();
    rec->sstTimeType = 0;
}

void TovoSeasonTimesSessionControl::destroySeasonTimesResultSet(TovoResultSet* set)
{
    SEASON_TIMES.destroy(set, session);
}

// A null entry, or no array at all, keeps the text in use, so a caller can replace single texts.
void TovoSeasonTimesSessionControl::setupLingo(char** groupLabels, char** newTexts)
{
    if (newTexts)
        for (int i = 0; i < TEXT_COUNT; ++i)
            if (newTexts[i]) texts[i] = newTexts[i];
    // Runs without new texts too, because the group labels still have to reach the index control.
    // It comes after the loop so that the new unit is the one passed on.
    if (index()) index()->setupLingo(groupLabels, texts[0].data());
}

// ---------------------------------------------------------------------------------------
// Index look-ups

bool TovoSeasonTimesSessionControl::getIndexedTime(SeasonTimeIndexedDataRec* rec, char* person,
                                                   int distance, TIME_TYPE group, int& err)
{
    // The index control has its own not-found code. It is turned into the season-time code here,
    // so callers check for one code whether the time or the whole index is absent; other errors
    // pass unchanged. The record is blanked on failure.
    if (index() && !index()->getIndexedTime(rec, person, distance, group, err)) return false;
    if (!index() || err == TOVO_ERR_SEASONTIME_INDEX_NOT_FOUND) err = TOVO_ERR_SEASONTIME_NOT_FOUND;
    if (rec) *rec = SeasonTimeIndexedDataRec{};
    return true;
}

bool TovoSeasonTimesSessionControl::getBestTime(SeasonTimeIndexedDataRec* personalBest,
                                                SeasonTimeIndexedDataRec* seasonBest, char* person,
                                                int distance, int& err)
{
    // Gets both records with one call to the index. If that call fails, both are blanked, so
    // neither may be used on its own.
    if (index() && !index()->getIndexedTimePair(personalBest, seasonBest, person, distance, TIME_PB,
                                                TIME_OVERALL, err))
        return false;
    if (!index() || err == TOVO_ERR_SEASONTIME_INDEX_NOT_FOUND) err = TOVO_ERR_SEASONTIME_NOT_FOUND;
    if (personalBest) *personalBest = SeasonTimeIndexedDataRec{};
    if (seasonBest) *seasonBest = SeasonTimeIndexedDataRec{};
    return true;
}

bool TovoSeasonTimesSessionControl::getDrawingTime(SeasonTimeIndexedDataRec* rec, char* person,
                                                   int distance, bool preferHomeRink, int& err)
{
    SeasonTimeIndexedDataRec groups[TOVO_TIME_GROUPS] = {};
    // A failed look-up is reported as no time found, whatever the index control's own error was.
    if (!index() || index()->getAllIndexedTimes(groups, person, distance, err)) {
        err = TOVO_ERR_SEASONTIME_NOT_FOUND;
        return true;
    }
    // drawingGroup picks one of the person's groups, taking the home-rink wish into account, or
    // none. The record is copied out because the groups live only in this call.
    if (const SeasonTimeIndexedDataRec* chosen = TovoSeasonTimeIndexControl::drawingGroup(groups, preferHomeRink)) {
        if (rec) *rec = *chosen;
        err = 0;
        return false;
    }
    if (rec) *rec = SeasonTimeIndexedDataRec{};
    err = TOVO_ERR_SEASONTIME_NOT_FOUND;
    return true;
}

bool TovoSeasonTimesSessionControl::getDrawingTimes(char* competition, int distance, bool preferHomeRink,
                                                    std::unordered_map<long long, SeasonTimeIndexedDataRec>& times,
                                                    int& err)
{
    if (index()) return index()->getDrawingTimes(competition, distance, preferHomeRink, times, err);
    err = 0;
    times.clear();
    return true;
}

bool TovoSeasonTimesSessionControl::getCompetitionIndex(char* competition,
                                                        std::map<std::pair<long long, int>, TovoIndexedTimes>& rows,
                                                        int& err, int distance)
{
    if (index()) return index()->getCompetitionIndex(competition, rows, err, distance);
    err = 0;
    rows.clear();
    return true;
}

bool TovoSeasonTimesSessionControl::getIndexedList(TovoResultSet** set, int& count, int& err, char* person)
{
    if (!index()) {
        err = SQL_ERR_FAILED;
        return true;
    }
    return index()->getIndexedList(set, count, err, person, 0);
}

bool TovoSeasonTimesSessionControl::getIndexedListInfo(TovoResultSet* set, char* line, int row,
                                                       TIME_TYPE group, int mode, int& err)
{
    if (!index()) {
        err = SQL_ERR_FAILED;
        return true;
    }
    return index()->getIndexedListInfo(set, line, row, group, mode, err);
}

// ---------------------------------------------------------------------------------------
// Building the index (TovoSeasonTimeIndexControl)

bool TovoSeasonTimesSessionControl::createIndex(int& err, TovoProgressFunc progress, char* person, int distance)
{
    // Without an index control this fails instead of doing nothing, so a caller that has just
    // written a time learns that the index was not rebuilt. The other build methods do the same.
    if (index()) return index()->createIndex(err, progress, person, distance);
    err = SQL_ERR_FAILED;
    return true;
}

bool TovoSeasonTimesSessionControl::createIndexOfPersons(int& err, TovoProgressFunc progress, const char* persons,
                                                         const char* personColumn)
{
    if (index()) return index()->createIndexOfPersons(err, progress, persons, personColumn);
    err = SQL_ERR_FAILED;
    return true;
}

bool TovoSeasonTimesSessionControl::createIndexOfCompetition(char* competition, int& err)
{
    if (index()) return index()->createIndexOfCompetition(competition, err);
    err = SQL_ERR_FAILED;
    return true;
}

bool TovoSeasonTimesSessionControl::importTempFromFile(char* file, int& err)
{
    if (index()) return index()->importTempFromFile(file, err);
    err = SQL_ERR_FAILED;
    return true;
}

// ---------------------------------------------------------------------------------------
// Exchange, archive and text files

bool TovoSeasonTimesSessionControl::writeToFile(void* container, int& err, SST_EXPORT_TYPES kind, bool /*spare*/,
                                                char* text)
{
    // The helper holds just a reference to this control, so making one for each call is cheap and
    // nothing is lost when it goes.
    return TovoSeasonTimesExchange(*this).writeToFile(container, err, kind, text);
}

bool TovoSeasonTimesSessionControl::mergeWithTemp(int& err, SST_EXPORT_TYPES kind, TovoInstanceInfoStruct* sender,
                                                  char* text, FILE* importLog)
{
    return TovoSeasonTimesExchange(*this).mergeWithTemp(err, kind, sender, text, importLog);
}

bool TovoSeasonTimesSessionControl::markTimesHeldAlready(const std::string& rink, FILE* importLog, int& err)
{
    return TovoSeasonTimesExchange(*this).markTimesHeldAlready(rink, importLog, err);
}

bool TovoSeasonTimesSessionControl::markRacesHeldAlready(const std::string& rink, FILE* importLog, int& err)
{
    return TovoSeasonTimesExchange(*this).markRacesHeldAlready(rink, importLog, err);
}

bool TovoSeasonTimesSessionControl::giveTimesOfMergedPersons(FILE* importLog, int& err)
{
    return TovoSeasonTimesExchange(*this).giveTimesOfMergedPersons(importLog, err);
}

bool TovoSeasonTimesSessionControl::keepArchivedTimesArchived(const std::string& rink, FILE* importLog, int& err)
{
    return TovoSeasonTimesExchange(*this).keepArchivedTimesArchived(rink, importLog, err);
}

bool TovoSeasonTimesSessionControl::setNextSyncGeneration(int generation, int& err)
{
    return tableManager->setNextSyncGeneration(generation, err);
}

int TovoSeasonTimesSessionControl::getMaxGeneration(int& err) { return tableManager->getMaxGeneration(err); }

bool TovoSeasonTimesSessionControl::removeDeletedRecords(int& err)
{
    return TovoSeasonTimesArchive(*this).removeDeletedRecords(err);
}

bool TovoSeasonTimesSessionControl::archiveOldSeasonTimes(int& err)
{
    // For callers that do not need the two counts; they are taken here and dropped.
    int removed = 0, archived = 0;
    return archiveOldSeasonTimes(err, removed, archived);
}

bool TovoSeasonTimesSessionControl::archiveOldSeasonTimes(int& err, int& removed, int& archived)
{
    return TovoSeasonTimesArchive(*this).archiveOldSeasonTimes(err, removed, archived);
}

bool TovoSeasonTimesSessionControl::removeOldSeasonTimes(int& err)
{
    return TovoSeasonTimesArchive(*this).removeOldSeasonTimes(err);
}

bool TovoSeasonTimesSessionControl::exportSeasonTimes(char* file, int& err, SST_EXPORT_FILTER_TYPES filter,
                                                      char* handle)
{
    return TovoSeasonTimesTextFiles(*this).exportSeasonTimes(file, err, filter, handle);
}

bool TovoSeasonTimesSessionControl::reportSeasonTimes(char* file, char* person, int& err)
{
    return TovoSeasonTimesTextFiles(*this).reportSeasonTimes(file, person, err);
}

bool TovoSeasonTimesSessionControl::checkForDoubleSeasonTimes(int& err, bool deleteDoubles)
{
    return TovoSeasonTimesTextFiles(*this).checkForDoubleSeasonTimes(err, deleteDoubles);
}

// ---------------------------------------------------------------------------------------
// Report queries (TovoSeasonTimesReportQueries)

bool TovoSeasonTimesSessionControl::getPersonalTimesForADistance(TovoResultSet** set, int& count, int distance,
                                                                 const char* person, const char* country,
                                                                 const char* continent, bool thisSeasonOnly,
                                                                 int& err)
{
    // The values must stand in the order of the struct's fields. Country and continent have the
    // same type, so swapping them would compile and filter on the wrong column.
    const TovoPersonalTimesAsked asked{distance, country, continent, thisSeasonOnly};
    return TovoSeasonTimesReportQueries(*this).personalTimes(set, count, person, asked, err);
}

bool TovoSeasonTimesSessionControl::getPersonalBestForADistance(int& time, int distance, const char* person,
                                                                const char* country, const char* continent,
                                                                bool thisSeasonOnly, int& err)
{
    // The conditions are those of the list above, so the best time is the first time of that list;
    // 0 means there is none.
    const TovoPersonalTimesAsked asked{distance, country, continent, thisSeasonOnly};
    return TovoSeasonTimesReportQueries(*this).personalBest(time, person, asked, err);
}

bool TovoSeasonTimesSessionControl::getCompetitionPersonalBests(char* competition, int distance, const char* country,
                                                                const char* continent, bool thisSeasonOnly,
                                                                std::unordered_map<long long, int>& times, int& err)
{
    const TovoPersonalTimesAsked asked{distance, country, continent, thisSeasonOnly};
    return TovoSeasonTimesReportQueries(*this).personalBestsOfCompetition(competition, asked, times, err);
}

bool TovoSeasonTimesSessionControl::getList(TovoResultSet** set, int& count, int& err, GlobRepInput* input,
                                            char* competition)
{
    return TovoSeasonTimesReportQueries(*this).globalReportList(set, count, err, input, competition);
}

bool TovoSeasonTimesSessionControl::getGroupByPersDistRecord(TovoResultSet* set, SeasonTimeIndexedDataRec* first,
                                                             SeasonTimeIndexedDataRec* second,
                                                             SeasonTimeIndexedDataRec* third, bool& nextGroup,
                                                             int& err)
{
    // The position of the walk is kept in the set, not in the helper, so each call can use a new
    // one. The set should come from the global-report getList, whose sorting the grouping needs.
    return TovoSeasonTimesReportQueries(*this).nextGroup(set, {first, second, third}, nextGroup, err);
}

bool TovoSeasonTimesSessionControl::getGroupByPersRecord(TovoResultSet* set, SeasonTimeIndexedDataRec* firsts,
                                                         SeasonTimeIndexedDataRec* seconds,
                                                         SeasonTimeIndexedDataRec* thirds, char* person,
                                                         int* distances, int count, bool& more, int& err)
{
    // Uses the same cursor as getGroupByPersDistRecord. Use one of the two for a set from start to
    // end, since mixing them would skip groups.
    return TovoSeasonTimesReportQueries(*this).nextPerson(set, {firsts, seconds, thirds}, person, distances, count,
                                                          more, err);
}

bool TovoSeasonTimesSessionControl::toLiteRecord(SeasonTimeDataRecLite* lite, SeasonTimeIndexedDataRec* rec)
{
    if (!lite || !rec) return false;
    *lite = SeasonTimeDataRecLite{};
    lite->sstDate = rec->sstDate;
    lite->sstFinalTime = rec->sstFinalTime;
    lite->sstTimeType = rec->sstTimeType;
    lite->sstTimeInfo = rec->sstTimeInfo;
    // The short record carries the rink's code for display and has no rink ID to look it up with.
    copyField(lite->irkIcerinkCode, fieldText(rec->irkIcerinkCode).c_str());
    lite->sstDistance = rec->sstDistance;
    return false;
}

// ---------------------------------------------------------------------------------------
// The season times of a person that is removed or merged

bool TovoSeasonTimesSessionControl::deleteTimesOfPerson(char* person, int& err)
{
    std::string key = handleText(person);
    // Times and index rows go in one transaction, so that no index row is left pointing at a
    // removed time. The second delete is not tried when the first fails. These are real deletions,
    // not marks.
    return recordRunInTransaction(session, err, [&](int& e) {
        return deleteSeasonTimesByField(session, e, fc::sstPersonID, key.c_str()) ||
               deleteSeasonTimeIndexByFieldWhere(session, e, fc::stiPersonID, key.c_str(), nullptr);
    });
}

bool TovoSeasonTimesSessionControl::mergePersonTimes(char* keptPerson, char* mergedPerson, int& err)
{
    err = 0;
    char assignments[SQL_UPDATE_SIZE] = {};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddAssignment(assignments, fc::sstPersonID, handleText(keptPerson).c_str());
    // There is no condition on the deleted flag, so times marked deleted move to the kept person
    // as well and none stays behind under the old one.
    sqlAddCondition(where, fc::sstPersonID, SQL_EQ, handleText(mergedPerson).c_str(), err);
    // The times must move before the rebuilds, which work from the stored times. If this step
    // fails, neither index is touched.
    if (tableManager->updateRecords(assignments, where, err)) return true;
    // This person has no times left by now, so the rebuild is there for the index rows of the old
    // state. The kept person follows, because a time taken over may beat one of that person's own:
    // with 4100 held and 4050 taken over, the best becomes 4050.
    if (reindexPerson(mergedPerson, err)) return true;
    return reindexPerson(keptPerson, err);
}

bool TovoSeasonTimesSessionControl::reindexPerson(char* person, int& err)
{
    // Distance 0 asks for the whole person instead of a single distance, as a merge can bring in
    // times on several.
    return createIndex(err, nullptr, person, 0);
}
