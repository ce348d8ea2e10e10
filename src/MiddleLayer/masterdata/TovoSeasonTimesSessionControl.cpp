#include "masterdata/TovoSeasonTimesSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoCodes.h"
#include "db/TovoCompetitorRecord.h"
#include "db/TovoExportFile.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoKeyFilter.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoRowInserter.h"
#include "db/TovoSeasonDates.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"
#include "db/TovoTransaction.h"
#include "masterdata/TovoAreaSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoGlobRepInput.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoMergedPersons.h"
#include "masterdata/TovoSeasonTimeIndexControl.h"
#include "masterdata/TovoSeasonTimePersons.h"
#include "platform/InstallRoot.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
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

// A season-time row as the index build and the grouping walk read it.
const TovoRecordField INDEXED_FIELDS[] = {
    tovoField<&SeasonTimeIndexedDataRec::sstID>(fc::sstID),
    tovoField<&SeasonTimeIndexedDataRec::sstFinalTime>(fc::sstFinalTime),
    tovoField<&SeasonTimeIndexedDataRec::sstDate>(fc::sstDate),
    tovoField<&SeasonTimeIndexedDataRec::sstTimeType>(fc::sstTimeType),
    tovoField<&SeasonTimeIndexedDataRec::sstTimeInfo>(fc::sstTimeInfo),
    tovoField<&SeasonTimeIndexedDataRec::irkIcerinkCode>(fc::irkIcerinkCode),
    tovoField<&SeasonTimeIndexedDataRec::sstPersonID>(fc::sstPersonID),
    tovoField<&SeasonTimeIndexedDataRec::sstDistance>(fc::sstDistance),
    tovoField<&SeasonTimeIndexedDataRec::sstLaps>(fc::sstLaps),
};
const TovoFieldMap INDEXED{INDEXED_FIELDS};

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

// Every column of the table but sstDistanceID, which stays out of the data files.
const int SECTION_COLUMNS[] = {
    fc::sstID,           fc::sstDeleted,    fc::sstPersonID,       fc::sstDate,
    fc::sstIcerinkID,    fc::sstDistance,   fc::sstFinalTime,      fc::sstLaps,
    fc::sstBM,           fc::sstTimeType,   fc::sstTimeInfo,       fc::sstCompetitionID,
    fc::sstSyncAge,      fc::sstSyncGeneration, -1,
};

const char* const DEFAULT_TEXTS[TovoSeasonTimesSessionControl::TEXT_COUNT] = {
    "meter",     "Fastest Season Times", "Personal Best times", "Season Times", "Name",
    "Category",  "Natrefno",             "Club",                "Area",         "Class",
    "Selection", "Birthdate",            "telno.",
};

// The names of the status codes when no heat control is there (three characters each).
constexpr const char DEFAULT_CODE_NAMES[] = TOVO_DEFAULT_INFO_CODES;
constexpr int PB_CODE = 5;
constexpr int MANUAL_TIME_CODE = 7;

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string text(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, again);
    va_end(again);
    return text;
}

void copyLine(char* line, const std::string& text)
{
    if (line) copyField(line, text.c_str(), TOVO_SEASONTIME_LINE_SIZE);
}

// "" and "0" both name no row.
bool noHandle(const std::string& handle) { return handle.empty() || handle == "0"; }

// A handle is a handle of a row only when it is "" (none) or a record ID.
bool validHandleText(const std::string& text)
{
    long long id = 0;
    return noHandle(text) || parseRecordId(text.c_str(), id);
}

// A whole decimal number, optionally negative.
bool integerText(const std::string& text)
{
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == start || text.size() > 11) return false;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// The record with its competition in the stored form: "" for none. False (1004, logged) for
// a competition that is no record ID.
[[nodiscard]] bool normalised(const SeasonTimeDataRec& rec, SeasonTimeDataRec& out, int& err)
{
    out = rec;
    std::string competition = fieldText(rec.sstCompetitionID);
    if (!validHandleText(competition)) {
        logPrintf("Bad handle: sstCompetitionID names no record, not stored.");
        err = TOVO_ERR_BAD_HANDLE;
        return false;
    }
    if (noHandle(competition)) out.sstCompetitionID[0] = 0;
    return true;
}

// Control characters of a text that came from a file, escaped for a log line.
std::string logText(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c < 32 || c == 127) out += format("\\x%02X", c);
        else out += char(c);
    }
    return out;
}

// The end of a text file: its text written and the file given its final name. When that fails
// the library log names the file and the reason, and err is 14.
[[nodiscard]] bool writeTextFile(TovoExportFile& out, const std::string& path, const std::string& text, int& err)
{
    if (out.write(text) && out.commit()) return false;
    logPrintf("Cannot write %s (%s)", path.c_str(), out.reason().c_str());
    err = TOVO_ERR_FILE;
    return true;
}

// The times an ice rink sends as its changes (over the season times LEFT JOIN its persons):
// the unsent ones of its own persons, and the unsent ones of the season before whose person it
// no longer holds. A member who did not renew is gone at the rink with the central office's
// first file of the new season, while his times of the season before may not have reached the
// central office yet; there his person is still held (deactivated), and its rink tells whose
// the time is.
std::string unsentTimesOfRink(const std::string& rink, int season, int& err)
{
    char unsent[SQL_SELECT_SIZE] = {}, own[SQL_SELECT_SIZE] = {}, gone[SQL_SELECT_SIZE] = {};
    char name[SQL_FIELD_NAME_SIZE] = {};
    sqlAddCondition(unsent, fc::sstSyncGeneration, SQL_EQ, "0", err);
    sqlAddCondition(own, fc::prsIceRinkID, SQL_EQ, rink.c_str(), err);
    sqlAddCondition(gone, fc::sstPersonID, SQL_NE, "0", err);
    sqlAddAndCondition(gone, fc::sstDate, SQL_GE, numberText(TovoSeasonDates::firstOf(season - 1)).c_str(), err);
    sqlAddAndCondition(gone, fc::sstDate, SQL_LT, numberText(TovoSeasonDates::firstOf(season)).c_str(), err);
    return std::string(unsent) + " AND (" + own + " OR (" + gone + " AND " + sqlFieldName(name, fc::prsID) +
           " IS NULL))";
}

} // namespace

TovoSeasonTimesSessionControl::TovoSeasonTimesSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(std::make_unique<TovoTableManager>(fc::sstID, LIST_SET_KIND))
{
    tableManager->setSyncFields(fc::sstSyncAge, fc::sstSyncGeneration);
    for (int i = 0; i < TEXT_COUNT; ++i) texts[i] = DEFAULT_TEXTS[i];
}

TovoSeasonTimesSessionControl::~TovoSeasonTimesSessionControl() = default;

TovoSeasonTimeIndexControl* TovoSeasonTimesSessionControl::index() const
{
    return owner ? owner->seasonTimeIndex : nullptr;
}

const TovoInstanceInfoStruct& TovoSeasonTimesSessionControl::installation() const
{
    static const TovoInstanceInfoStruct none{};
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    return info ? *info : none;
}

const char* TovoSeasonTimesSessionControl::codeName(int code) const
{
    if (const char* name = owner ? owner->statusCodeName(code) : nullptr) return name;
    static char names[TOVO_INFO_CODE_COUNT][4];
    std::memcpy(names[code], DEFAULT_CODE_NAMES + 3 * code, 3);
    return names[code];
}

// ---------------------------------------------------------------------------------------
// Lists

bool TovoSeasonTimesSessionControl::getList(TovoResultSet** set, int& count, int mode, int& err,
                                            char* filter1, char* /*filter2*/)
{
    err = 0;
    count = 0;
    static const int COLUMNS[] = {fc::sstID, fc::sstDistance, fc::sstDate, fc::sstFinalTime,
                                  fc::sstTimeType, fc::sstTimeInfo, fc::sstIcerinkID,
                                  fc::irkIcerinkCode, -1};
    static const int INDEXED_COLUMNS[] = {
        fc::sstID,         fc::sstDistance,   fc::sstDate,         fc::sstFinalTime,
        fc::sstTimeType,   fc::sstTimeInfo,   fc::sstIcerinkID,    fc::irkIcerinkCode,
        fc::sti_PB,        fc::sti_national1, fc::sti_national2,   fc::sti_national3,
        fc::sti_foreign,   fc::sti_owntrack,  -1};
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
    count = rows->getRowCount();
    if (set) *set = rows;
    else delete rows;
    return err != 0;
}

void TovoSeasonTimesSessionControl::getPBText(char* text)
{
    if (text) copyField(text, (std::string(codeName(PB_CODE)) + " ").c_str(), 5);
}

bool TovoSeasonTimesSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int /*width*/,
                                                int& err)
{
    err = 0;
    if (line) line[0] = 0;
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    int type = set->getIntField(row, fc::sstTimeType);
    char date[TOVO_DATE_TEXT_SIZE] = {};
    TovoResultSet::dateToStr(date, set->getIntField(row, fc::sstDate));
    char time[TOVO_RACE_TIME_SIZE] = {};
    TovoResultSet::time2char(set->getIntField(row, fc::sstFinalTime), time, type == 2 ? 1 : 0);
    std::string text = format("%5im %10s %10s  %-2s    ", set->getIntField(row, fc::sstDistance), date,
                              time, set->getFieldText(row, fc::irkIcerinkCode).c_str());
    std::string id = set->getFieldText(row, fc::sstID);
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

bool TovoSeasonTimesSessionControl::getRecFromIx(TovoResultSet* set, SeasonTimeDataRec* rec, int row,
                                                 int /*spare*/, int& /*err*/)
{
    SEASON_TIMES.fields.readRow(set, row, rec);
    return false;
}

bool TovoSeasonTimesSessionControl::getRecFromIx(TovoResultSet* set, SeasonTimeIndexedDataRec* rec,
                                                 int row, int /*spare*/, int& /*err*/)
{
    INDEXED.readRow(set, row, rec);
    return false;
}

bool TovoSeasonTimesSessionControl::getList1pk(char* handle, long long id, int& err)
{
    err = 0;
    std::unique_ptr<TovoResultSet> set(SEASON_TIMES.readBack(session, numberText(id).c_str(), err));
    if (err == 0 && handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::sstID);
    return err != 0;
}

unsigned char TovoSeasonTimesSessionControl::calcTimeCheck(int time, int date)
{
    unsigned char check = 0;
    for (int shift = 0; shift < 32; shift += 8)
        check ^= static_cast<unsigned char>((unsigned(time) >> shift) ^ (unsigned(date) >> shift));
    return check;
}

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
    copyField(row.sstPersonID, handleText(person).c_str());
    char columns[SQL_INSERT_SIZE] = {};
    char values[SQL_INSERT_SIZE] = {};
    if (SEASON_TIMES.fields.insertValues(&row, fc::sstID, handle, columns, values, err)) return true;
    sqlAddInsertValue(columns, values, fc::sstBM,
                      numberText(calcTimeCheck(row.sstFinalTime, row.sstDate)).c_str(), err);
    if (err != 0) return true;
    return tableManager->insertRecord(columns, values, err);
}

bool TovoSeasonTimesSessionControl::createNewRecord(char* handle, SeasonTimeDataRec* rec, char* person,
                                                    int spare, int& err, bool reindex)
{
    if (SEASON_TIMES.create(session, handle, err, [&](char* key, int& e) {
            return createNewRecordFromHandle(key, rec, person, spare, e);
        }))
        return true;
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
    bool known = reindex && !getRecordFromHandle(&before, handle, 0, readErr);
    SeasonTimeDataRec row;
    if (!normalised(*rec, row, err)) return true;
    char assignments[SQL_UPDATE_SIZE] = {};
    if (SEASON_TIMES.fields.assignments(&row, assignments, err)) return true;
    sqlAddAssignment(assignments, fc::sstBM, numberText(calcTimeCheck(row.sstFinalTime, row.sstDate)).c_str());
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    if (tableManager->updateRecordByHandle(key, assignments, err)) return true;
    if (!reindex) return false;
    char* person = known ? before.sstPersonID : rec->sstPersonID;
    bool failed = createIndex(err, nullptr, person, rec->sstDistance);
    // A time moved to another distance leaves the old distance's row behind: rebuild it too.
    if (known && before.sstDistance != rec->sstDistance && rec->sstDistance > 0) {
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
    return modifyRecord(handle, rec, spare, err, true);
}

bool TovoSeasonTimesSessionControl::deleteRecord(char* handle, int& err, TOVO_DELETE_TYPES type)
{
    err = 0;
    std::string key = handleText(handle);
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
    if (reindex && getRecordFromHandle(&gone, handle, 0, err)) return true;
    if (deleteRecord(handle, err, TOVO_DELETE_SOFT)) return true;
    return reindex && createIndex(err, nullptr, gone.sstPersonID, gone.sstDistance);
}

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
        failed = getList(&found, count, 2, err, competition, none);
        std::unique_ptr<TovoResultSet> set(found);
        for (int row = 0; !failed && row < count; ++row) {
            int rowErr = 0;
            if (deleteRecord(set.get(), row, rowErr, false)) err = rowErr;
        }
        failed = failed || err != 0;
    }
    // The index rows the times stood in, rebuilt once.
    int indexErr = 0;
    if (createIndexOfCompetition(competition, indexErr)) {
        err = indexErr;
        failed = true;
    }
    int commitErr = 0;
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
    sqlAddAndCondition(where, fc::sstDeleted, SQL_EQ, "0", err);
    if (err != 0) return true;
    return tableManager->updateRecords(assignments, where, err);
}

bool TovoSeasonTimesSessionControl::createNewRecords(std::vector<SeasonTimeDataRec>& times, int& err)
{
    err = 0;
    if (times.empty()) return false;
    // The columns of an insert through the table manager: the record's, the check byte and
    // the sync columns of a new row.
    std::vector<int> columns = SEASON_TIMES.fields.columns(fc::sstID);
    columns.push_back(fc::sstBM);
    TovoRowInserter rows(session, TBL_SEASONTIMES, std::move(columns));
    rows.keepSyncColumns(fc::sstSyncAge, fc::sstSyncGeneration);
    expectRecordIDs(session, int(times.size()));
    for (SeasonTimeDataRec& rec : times) {
        SeasonTimeDataRec row;
        if (!normalised(rec, row, err)) return true;
        long long id = getNewRecordID(session);
        if (id == 0) {
            err = SQL_ERR_FAILED;
            return true;
        }
        TovoRowValues values;
        if (values.record(SEASON_TIMES.fields, &row, fc::sstID, numberText(id).c_str(), err)) return true;
        values.number(calcTimeCheck(row.sstFinalTime, row.sstDate));
        if (rows.add(values, err)) return true;
    }
    if (rows.finish(err)) return true;
    if (rows.affected() != static_cast<long long>(times.size())) {
        logPrintf("Bad storage, insertion of general SeasonTimeDataRec data in database without succes.");
        err = TOVO_ERR_NOT_STORED;
        return true;
    }
    return false;
}

bool TovoSeasonTimesSessionControl::createIndexOfCompetition(char* competition, int& err)
{
    err = 0;
    char inner[SQL_SELECT_SIZE] = {};
    sqlAddCondition(inner, fc::sstCompetitionID, SQL_EQ, argText(competition).c_str(), err);
    if (err != 0) return true;
    // Every person and distance the competition's times (deleted ones too) stand in.
    const std::vector<int> timed = {fc::sstPersonID, fc::sstDistance};
    return rebuildIndex(err, nullptr, [&](int& e) {
        if (index()->deleteIndexRowsWhere(sqlInSelect({fc::stiPersonID, fc::stiDistance}, timed, inner).c_str(), e))
            return true;
        int selectErr = 0;
        char where[SQL_SELECT_SIZE] = {};
        sqlAndCondition(where, sqlInSelect(timed, timed, inner).c_str(), selectErr);
        return buildIndexRows(e, nullptr, nullptr, nullptr, where, selectErr);
    });
}

bool TovoSeasonTimesSessionControl::deletePhantomRecords(int& err)
{
    err = 0;
    return deleteSeasonTimesPhantoms(session, err);
}

bool TovoSeasonTimesSessionControl::isDataRecChanged(SeasonTimeDataRec* a, SeasonTimeDataRec* b)
{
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
    rec->sstDate = todayAsDayNumber();
    rec->sstTimeType = 0;
}

void TovoSeasonTimesSessionControl::destroySeasonTimesResultSet(TovoResultSet* set)
{
    SEASON_TIMES.destroy(set, session);
}

void TovoSeasonTimesSessionControl::setupLingo(char** groupLabels, char** newTexts)
{
    if (newTexts)
        for (int i = 0; i < TEXT_COUNT; ++i)
            if (newTexts[i]) texts[i] = newTexts[i];
    if (index()) index()->setupLingo(groupLabels, texts[0].data());
}

// ---------------------------------------------------------------------------------------
// Index look-ups

bool TovoSeasonTimesSessionControl::getIndexedTime(SeasonTimeIndexedDataRec* rec, char* person,
                                                   int distance, TIME_TYPE group, int& err)
{
    if (index() && !index()->getIndexedTime(rec, person, distance, group, err)) return false;
    if (!index() || err == TOVO_ERR_SEASONTIME_INDEX_NOT_FOUND) err = TOVO_ERR_SEASONTIME_NOT_FOUND;
    if (rec) *rec = SeasonTimeIndexedDataRec{};
    return true;
}

bool TovoSeasonTimesSessionControl::getBestTime(SeasonTimeIndexedDataRec* personalBest,
                                                SeasonTimeIndexedDataRec* seasonBest, char* person,
                                                int distance, int& err)
{
    if (index() && !index()->getIndexedTimePair(personalBest, seasonBest, person, distance, TIME_PB,
                                                TIME_OVERALL, err))
        return false;
    if (!index() || err == TOVO_ERR_SEASONTIME_INDEX_NOT_FOUND) err = TOVO_ERR_SEASONTIME_NOT_FOUND;
    if (personalBest) *personalBest = SeasonTimeIndexedDataRec{};
    if (seasonBest) *seasonBest = SeasonTimeIndexedDataRec{};
    return true;
}

namespace {

// The group of an index row that seeds a draw: the first with a time of the home-rink best
// (only with preferHomeRink), the season best and the personal best; null for none.
const SeasonTimeIndexedDataRec* drawingGroup(const SeasonTimeIndexedDataRec* groups, bool preferHomeRink)
{
    for (TIME_TYPE group : {TIME_OWNTRACK, TIME_OVERALL, TIME_PB}) {
        if (group == TIME_OWNTRACK && !preferHomeRink) continue;
        if (groups[group].sstFinalTime > 0) return &groups[group];
    }
    return nullptr;
}

} // namespace

bool TovoSeasonTimesSessionControl::getDrawingTime(SeasonTimeIndexedDataRec* rec, char* person,
                                                   int distance, bool preferHomeRink, int& err)
{
    SeasonTimeIndexedDataRec groups[TOVO_TIME_GROUPS] = {};
    if (!index() || index()->getAllIndexedTimes(groups, person, distance, err)) {
        err = TOVO_ERR_SEASONTIME_NOT_FOUND;
        return true;
    }
    if (const SeasonTimeIndexedDataRec* chosen = drawingGroup(groups, preferHomeRink)) {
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
    err = 0;
    times.clear();
    if (!index() || distance < 1) return true;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::stiDistance, SQL_EQ, numberText(distance).c_str(), err);
    std::string persons = competitorsOfCompetition(fc::stiPersonID, fc::cptPersonID, competition, err);
    sqlAndCondition(where, persons.c_str(), err);
    if (err != 0) return true;
    std::unique_ptr<TovoResultSet> set(selectSeasonTimeIndexListSet(session, err, nullptr, where, nullptr));
    if (err != 0) return true;
    // A person with several rows has none that counts, as with getAllIndexedTimes.
    std::unordered_map<long long, int> rows;
    for (int row = 0; row < set->getRowCount(); ++row) ++rows[set->getInt64Field(row, fc::stiPersonID)];
    for (int row = 0; row < set->getRowCount(); ++row) {
        long long person = set->getInt64Field(row, fc::stiPersonID);
        if (rows[person] != 1) continue;
        SeasonTimeIndexedDataRec groups[TOVO_TIME_GROUPS] = {};
        // A group read from a row of the set in hand; one that cannot be read stays empty and
        // counts as no time.
        for (int g = 0; g < TOVO_TIME_GROUPS; ++g) static_cast<void>(index()->readIndexGroup(&groups[g], set.get(), row, TIME_TYPE(g), err));
        if (const SeasonTimeIndexedDataRec* chosen = drawingGroup(groups, preferHomeRink)) times[person] = *chosen;
    }
    err = 0;
    return false;
}

bool TovoSeasonTimesSessionControl::getCompetitionIndex(char* competition,
                                                        std::map<std::pair<long long, int>, TovoIndexedTimes>& rows,
                                                        int& err, int distance)
{
    err = 0;
    rows.clear();
    if (!index()) return true;
    std::string where = competitorsOfCompetition(fc::stiPersonID, fc::cptPersonID, competition, err);
    if (distance > 0) {
        char length[SQL_SELECT_SIZE] = {};
        sqlAddCondition(length, fc::stiDistance, SQL_EQ, numberText(distance).c_str(), err);
        where += std::string(" AND ") + length;
    }
    if (err != 0) return true;
    std::unique_ptr<TovoResultSet> set(selectSeasonTimeIndexListSet(session, err, nullptr, where.c_str(), nullptr));
    if (err != 0) return true;
    for (int row = 0; row < set->getRowCount(); ++row) {
        TovoIndexedTimes& times =
            rows[{set->getInt64Field(row, fc::stiPersonID), set->getIntField(row, fc::stiDistance)}];
        if (++times.rows > 1) continue;
        int groupErr = 0;
        for (int g = 0; g < TOVO_TIME_GROUPS; ++g)
            // A row of the set in hand.
            static_cast<void>(index()->readIndexGroup(&times.groups[g], set.get(), row, TIME_TYPE(g), groupErr));
    }
    return false;
}

namespace {

// The conditions of a personal time on a distance for the persons the condition names: live,
// timed, of the season from first to last day when given, on the country's or continent's
// rinks when given (errors in err).
void personalTimesCondition(char (&where)[SQL_SELECT_SIZE], const std::string& persons, int distance,
                            const char* country, const char* continent, const std::pair<int, int>* season, int& err)
{
    if (season)
        sqlAddBetween(where, fc::sstDate, numberText(season->first).c_str(), numberText(season->second).c_str());
    sqlAndCondition(where, persons.c_str(), err);
    sqlAddAndCondition(where, fc::sstDistance, SQL_EQ, numberText(distance).c_str(), err);
    // Only live times: a re-closed competition's earlier times are marked deleted.
    sqlAddAndCondition(where, fc::sstDeleted, SQL_EQ, "0", err);
    sqlAddAndCondition(where, fc::sstFinalTime, SQL_GT, "0", err);
    if (!argText(country).empty())
        sqlAddAndCondition(where, fc::irkCountryID, SQL_EQ, argText(country).c_str(), err);
    else if (!argText(continent).empty())
        sqlAddAndCondition(where, fc::irkContinentID, SQL_EQ, argText(continent).c_str(), err);
}

} // namespace

bool TovoSeasonTimesSessionControl::getCompetitionPersonalBests(char* competition, int distance, const char* country,
                                                                const char* continent, bool thisSeasonOnly,
                                                                std::unordered_map<long long, int>& times, int& err)
{
    err = 0;
    times.clear();
    // The same conditions as getPersonalTimesForADistance, for every person at once.
    std::pair<int, int> season{};
    if (thisSeasonOnly) season = {TovoSeasonDates::first(owner), TovoSeasonDates::last(owner)};
    char where[SQL_SELECT_SIZE] = {};
    std::string persons = competitorsOfCompetition(fc::sstPersonID, fc::cptPersonID, competition, err);
    personalTimesCondition(where, persons, distance, country, continent, thisSeasonOnly ? &season : nullptr, err);
    if (err != 0) return true;
    static const int COLUMNS[] = {fc::sstPersonID, fc::sstFinalTime, -1};
    static const int ORDER[] = {fc::sstFinalTime, -1};
    char orderBy[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    std::unique_ptr<TovoResultSet> rows(selectSeasonTimesListSetWithIcerink(session, err, COLUMNS, where, orderBy));
    if (err != 0) return true;
    // Fastest first: a person's first row is its best.
    for (int row = 0; row < rows->getRowCount(); ++row)
        times.emplace(rows->getInt64Field(row, fc::sstPersonID), rows->getIntField(row, fc::sstFinalTime));
    return false;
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
// Building the index

bool TovoSeasonTimesSessionControl::createIndex(int& err, TovoProgressFunc progress, char* person,
                                                int distance)
{
    std::string who = handleText(person);
    bool onePerson = !noHandle(who);
    return rebuildIndex(err, progress, [&](int& e) {
        // A delete refused undoes the unit: rows built beside the old ones would count twice.
        if (index()->deleteIndexRows(onePerson ? who.c_str() : nullptr, e, distance)) return true;
        int selectErr = 0;
        char where[SQL_SELECT_SIZE] = {};
        if (onePerson) sqlAddCondition(where, fc::sstPersonID, SQL_EQ, who.c_str(), selectErr);
        if (distance > 0)
            sqlAddAndCondition(where, fc::sstDistance, SQL_EQ, numberText(distance).c_str(), selectErr);
        return buildIndexRows(e, progress, nullptr, nullptr, where, selectErr);
    });
}

bool TovoSeasonTimesSessionControl::createIndexOfPersons(int& err, TovoProgressFunc progress, const char* persons,
                                                         const char* personColumn)
{
    return rebuildIndex(err, progress, [&](int& e) {
        char column[SQL_FIELD_NAME_SIZE] = {};
        std::string rows = std::string(persons) + " STRAIGHT_JOIN " + tableName(TBL_SEASONTIMES_INDEX) + " ON " +
                           sqlFieldName(column, fc::stiPersonID) + " = " + personColumn;
        int deleteErr = 0;
        if (sqlDelete(session, nullptr, deleteErr, TBL_SEASONTIMES_INDEX, rows.c_str(), nullptr)) {
            e = deleteErr;
            return true;
        }
        char where[SQL_SELECT_SIZE] = {};
        return buildIndexRows(e, progress, persons, personColumn, where, deleteErr);
    });
}

bool TovoSeasonTimesSessionControl::rebuildIndex(int& err, TovoProgressFunc progress,
                                                 const std::function<bool(int& err)>& build)
{
    err = 0;
    if (!index()) {
        err = SQL_ERR_FAILED;
        return true;
    }
    static char updating[] = "UPDATING TIME INDEX";
    if (progress) progress(updating, 0);
    // Delete and rebuild as one unit: a reader never sees the rows in scope missing, and a
    // build whose read is refused leaves the index as it was.
    TovoTransaction transaction(session);
    if (transaction.begin(err)) return true;
    if (build(err)) {
        transaction.rollback();
        return true;
    }
    int commitErr = 0;
    if (transaction.commit(commitErr) && err == 0) err = commitErr;
    return err != 0;
}

bool TovoSeasonTimesSessionControl::buildIndexRows(int& err, TovoProgressFunc progress, const char* persons,
                                                   const char* personColumn, char* where, int selectErr)
{
    static const int COLUMNS[] = {fc::sstID,         fc::sstPersonID,  fc::sstDistance,
                                  fc::sstDate,       fc::sstFinalTime, fc::sstTimeType,
                                  fc::sstTimeInfo,   fc::sstIcerinkID, fc::sstLaps,
                                  fc::irkIcerinkCode, fc::irkCountryID, fc::prsIceRinkID, -1};
    // Each person and distance together, fastest first; equal times by date, then as stored.
    static const int ORDER[] = {fc::sstPersonID, fc::sstDistance, fc::sstFinalTime,
                                fc::sstDate,     fc::sstID,       -1};
    sqlAddAndCondition(where, SQL_SELECT_SIZE, fc::sstDeleted, SQL_EQ, "0", selectErr);
    sqlAddAndCondition(where, SQL_SELECT_SIZE, fc::prsDeleted, SQL_EQ, "0", selectErr);
    char orderBy[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    std::unique_ptr<TovoResultSet> set(
        selectSeasonTimesForIndex(session, selectErr, COLUMNS, persons, personColumn, where, orderBy));
    if (selectErr != 0) {
        err = selectErr;
        return true;
    }

    const std::string ownCountry = fieldText(installation().ownCountryID);
    TovoRowInserter rows(session, TBL_SEASONTIMES_INDEX, TovoSeasonTimeIndexControl::columns());
    // A refused statement fails the build, so that the rebuild's transaction keeps the rows that
    // were there instead of committing an index with persons missing.
    bool refused = false;
    auto store = [&](const SeasonTimeIndexedDataRec* groups, const std::string& who, int metres) {
        int e = 0;
        if (rows.add(TovoSeasonTimeIndexControl::rowValues(groups, who.c_str(), metres), e)) {
            err = e;
            refused = true;
        }
    };

    SeasonTimeIndexedDataRec groups[TOVO_TIME_GROUPS] = {};
    std::string current;
    int currentDistance = 0;
    int n = set->getRowCount();
    int countdown = 0;
    for (int i = 0; i < n; ++i) {
        if (countdown == 0) {
            countdown = 2000;
            if (progress) progress(nullptr, int((long long)i * 100 / n));
        }
        --countdown;
        SeasonTimeIndexedDataRec row{};
        INDEXED.readRow(set.get(), i, &row);
        std::string rowPerson = row.sstPersonID;
        if (noHandle(rowPerson) || row.sstDistance == 0 || row.sstFinalTime == 0) continue;
        if (rowPerson != current || row.sstDistance != currentDistance) {
            if (!current.empty()) store(groups, current, currentDistance);
            for (SeasonTimeIndexedDataRec& g : groups) g = SeasonTimeIndexedDataRec{};
            current = rowPerson;
            currentDistance = row.sstDistance;
            groups[TIME_PB] = row;   // the fastest of all seasons and rinks
        }
        if (!TovoSeasonDates::holds(owner, row.sstDate)) continue;
        auto take = [&](TIME_TYPE group) {
            if (groups[group].sstID[0]) return false;
            groups[group] = row;
            return true;
        };
        take(TIME_OVERALL);
        std::string country = set->getFieldText(i, fc::irkCountryID);
        if (!noHandle(country) && country == ownCountry) {
            take(TIME_NATIONAL1) || take(TIME_NATIONAL2) || take(TIME_NATIONAL3);
            std::string rink = set->getFieldText(i, fc::sstIcerinkID);
            if (!noHandle(rink) && rink == set->getFieldText(i, fc::prsIceRinkID)) take(TIME_OWNTRACK);
        } else {
            take(TIME_FOREIGN);   // another country, or no rink at all
        }
    }
    if (!current.empty()) store(groups, current, currentDistance);
    int e = 0;
    if (rows.finish(e)) {
        err = e;
        refused = true;
    }
    return refused;
}

// ---------------------------------------------------------------------------------------
// Exchange between nodes

bool TovoSeasonTimesSessionControl::writeToFile(void* container, int& err, SST_EXPORT_TYPES kind,
                                                bool /*spare*/, char* text)
{
    err = 0;
    const TovoInstanceInfoStruct& info = installation();
    std::string value = argText(text);
    std::string extra;
    char where[SQL_SELECT_SIZE] = {};
    bool withPersons = true;
    switch (kind) {
    case SSTEXPORT_MODIFIED: {
        // Only an ice rink sends its changes so.
        if (info.dbRole != DBROLE_ICERINK) return true;
        std::string rink = fieldText(info.ownIcerinkID);
        const std::string unsent = unsentTimesOfRink(rink, info.season, err);
        if (err != 0) return true;
        extra = "MODIFIED\t" + rink;
        return recordWriteToFile(container, TBL_SEASONTIMES, extra.c_str(), err, [&](int& e) {
            return selectSeasonTimesListSetWithIcerinkPerson(session, e, SECTION_COLUMNS, unsent.c_str(), nullptr);
        });
    }
    case SSTEXPORT_DELTA:
        // The text becomes part of the tag line: only a number is taken.
        if (!integerText(value)) {
            err = SQL_ERR_FAILED;
            return true;
        }
        sqlAddCondition(where, fc::sstSyncGeneration, SQL_GE, value.c_str(), err);
        extra = "DELTA\t" + value;
        withPersons = false;
        break;
    case SSTEXPORT_LITEHOME:
        // The text becomes part of the tag line: only a record ID is taken. An installation
        // without an own rink (the central database) sends the persons without a home rink.
        if (!validHandleText(value)) {
            err = TOVO_ERR_BAD_HANDLE;
            return true;
        }
        if (noHandle(value)) value = "0";
        sqlAddCondition(where, fc::prsIceRinkID, SQL_EQ, value.c_str(), err);
        extra = "LITEHOME\t" + value;
        break;
    default: return true;
    }
    if (withPersons) sqlAddAndFieldCompare(where, fc::sstPersonID, SQL_EQ, fc::prsID, err);
    if (err != 0) return true;
    static const int PERSONS[] = {TBL_PERSONS, -1};
    return recordWriteToFile(container, TBL_SEASONTIMES, extra.c_str(), err, [&](int& e) {
        return selectSeasonTimesListSetFromTables(session, e, SECTION_COLUMNS,
                                                  withPersons ? PERSONS : nullptr, where, nullptr);
    });
}

bool TovoSeasonTimesSessionControl::mergeWithTemp(int& err, SST_EXPORT_TYPES kind,
                                                  TovoInstanceInfoStruct* sender, char* text, FILE* importLog)
{
    err = 0;
    // The index stays: the import rebuilds the rows of the persons its file touched at its end.
    const TovoInstanceInfoStruct& info = installation();
    switch (info.dbRole) {
    case DBROLE_NONE:
        // A database without a role takes a full section as its season times.
        if (kind == SSTEXPORT_MODIFIED) return true;
        return recordRunInTransaction(session, err, [&](int& e) {
            return deleteSeasonTimesFromGeneration(session, e, 0) ||
                   sqlCopyFromTemp(session, e, TBL_SEASONTIMES, nullptr);
        });
    case DBROLE_ICERINK: {
        if (kind != SSTEXPORT_DELTA || !sender || sender->dbRole != DBROLE_CENTRAL) return true;
        // Rows from generation g on are replaced: those removed for good at the central
        // database go here too. A full export ("0") counts from 1, so unsent changes stay.
        int generation = std::atoi(argText(text).c_str());
        if (generation < 1) generation = 1;
        std::string own = fieldText(info.ownIcerinkID);
        char otherRink[SQL_SCRATCH_SIZE] = {}, ownRink[SQL_SCRATCH_SIZE] = {}, numbered[SQL_SCRATCH_SIZE] = {};
        sqlAddCondition(otherRink, fc::prsIceRinkID, SQL_NE, own.c_str(), err);
        sqlAddCondition(ownRink, fc::prsIceRinkID, SQL_EQ, own.c_str(), err);
        sqlAddCondition(numbered, fc::sstSyncGeneration, SQL_GE, "0", err);
        char noPerson[SQL_FIELD_NAME_SIZE + 16] = {};
        sqlFieldName(noPerson, fc::prsIceRinkID);
        const std::string ownOrNone = std::string("(") + ownRink + " OR " + noPerson + " IS NULL)";
        const std::string where = std::string("(") + otherRink + ") OR (" + ownOrNone + " AND " + numbered + ")";
        // Times of other rinks' persons are always taken, as they come: only the others are
        // marked (a marked copy of one would carry -1 and outlive its removal at the central
        // database). This rink's unsent changes protect themselves, and the rest (this rink's
        // persons' times, and times of persons it does not have) comes in with them in one copy.
        // Without unsent changes (generation 0, found through its index) there is nothing to mark:
        // the marking's pass over the imported rows is left out then.
        char unsentWhere[SQL_SCRATCH_SIZE] = {};
        sqlAddCondition(unsentWhere, fc::sstSyncGeneration, SQL_EQ, "0", err);
        const std::string unsentRows = "(SELECT 1 FROM " + recordLiveTable(session, TBL_SEASONTIMES) + " WHERE " +
                                       unsentWhere + " LIMIT 1) AS unsent";
        return recordRunInTransaction(session, err, [&](int& e) {
            if (deleteSeasonTimesFromGeneration(session, e, generation)) return true;
            TovoGeneralListSet unsent(sqlSelect(session, e, "COUNT(*) AS n", unsentRows.c_str(), nullptr, nullptr,
                                                nullptr, nullptr, -1));
            if (e != 0 || unsent.getRowCount() != 1) return true;
            return (unsent.getIntFieldByName(0, "n") > 0 &&
                    tableManager->markOlderTempRows(e, false, fc::sstPersonID, fc::prsID, ownOrNone.c_str())) ||
                   sqlCopyJoinedFromTemp(session, e, TBL_SEASONTIMES, fc::sstPersonID, fc::prsID, where.c_str());
        });
    }
    case DBROLE_CENTRAL: {
        if (!sender || sender->dbRole != DBROLE_ICERINK) return true;
        std::string rink = recordSenderRink(sender);
        if (rink.empty()) return false;   // a sender without a rink owns no person
        // The sending rink's unsent changes to times of its own persons, where they are newer;
        // never a time that is another rink's person's here.
        char where[SQL_SELECT_SIZE] = {};
        sqlAddCondition(where, fc::sstSyncGeneration, SQL_EQ, "0", err);
        sqlAddAndCondition(where, fc::prsIceRinkID, SQL_EQ, rink.c_str(), err);
        // The times held here already and those the rink may not send are marked by the sender
        // check of the import.
        return recordMergeWithTemp(tableManager.get(), true, err, [&](int& e) {
            return sqlCopyJoinedFromTemp(session, e, TBL_SEASONTIMES, fc::sstPersonID, fc::prsID, where) ||
                   giveTimesOfMergedPersons(importLog, e) || keepArchivedTimesArchived(rink, importLog, e);
        });
    }
    default: return false;
    }
}

bool TovoSeasonTimesSessionControl::markTimesHeldAlready(const std::string& rink, FILE* importLog, int& err)
{
    err = 0;
    const std::string imported = sqlQuotedIdentifier(session->tempDatabaseName()) + "." + tableName(TBL_SEASONTIMES);
    // Driven by the imported rows, each live twin and person looked up by its key.
    const std::string from = imported + " AS merg INNER JOIN " + recordLiveTable(session, TBL_SEASONTIMES) +
                             " AS prim ON " + recordColumn("merg", fc::sstID) + " = " + recordColumn("prim", fc::sstID) +
                             " LEFT JOIN " + recordLiveTable(session, TBL_PERSONS) + " AS newp ON " +
                             recordColumn("merg", fc::sstPersonID) + " = " + recordColumn("newp", fc::prsID);
    // The rink's unsent times whose twin here is as new, and whose person is one merged here
    // into the person the twin stands under, or is gone.
    const std::string where = recordColumn("merg", fc::sstSyncGeneration) + " = 0 AND " +
                              recordColumn("prim", fc::sstSyncAge) + " >= " + recordColumn("merg", fc::sstSyncAge) +
                              " AND (" + recordColumn("newp", fc::prsID) + " IS NULL OR (" +
                              TovoMergedPersons::condition("newp") + " AND CONCAT(" +
                              recordColumn("prim", fc::sstPersonID) + ", \";\") = " +
                              recordColumn("newp", fc::prsTeamMembers) + "))";
    // The twin's person under a person column of its own.
    const std::string columns = "STRAIGHT_JOIN " + recordColumn("merg", fc::sstID) + "," +
                                recordColumn("merg", fc::sstPersonID) + "," + recordColumn("prim", fc::sstPersonID) +
                                " AS " + columnName(fc::prsID);
    TovoGeneralListSet rows(sqlSelect(session, err, columns.c_str(), from.c_str(), where.c_str(), nullptr, nullptr,
                                      recordColumn("merg", fc::sstID).c_str(), -1));
    if (err != 0) return true;
    std::vector<long long> keys;
    for (int row = 0; row < rows.getRowCount(); ++row) {
        keys.push_back(rows.getInt64Field(row, fc::sstID));
        const std::string line = "Season time " + rows.getFieldText(row, fc::sstID) + " of ice rink " + rink +
                                 " (P" + rows.getFieldText(row, fc::sstPersonID) +
                                 ") held here already, under person P" + rows.getFieldText(row, fc::prsID);
        logPrintf("%s", line.c_str());
        if (importLog) std::fprintf(importLog, "%s \n", line.c_str());
    }
    // Left out of the take-over as a row that loses against its twin would be.
    const std::string mark = std::string(columnName(fc::sstSyncGeneration)) + " = -1";
    return sqlForKeyChunks(session, SqlKeyRoom::Update, fc::sstID, keys, err, [&](const char* keyed, int& e) {
        return sqlUpdate(session, e, mark.c_str(), imported.c_str(), keyed);
    });
}

bool TovoSeasonTimesSessionControl::giveTimesOfMergedPersons(FILE* importLog, int& err)
{
    err = 0;
    const std::string from = recordLiveTable(session, TBL_SEASONTIMES) + " AS t INNER JOIN " +
                             recordLiveTable(session, TBL_PERSONS) + " AS p ON " + recordColumn("t", fc::sstPersonID) +
                             " = " + recordColumn("p", fc::prsID);
    std::vector<TovoMergedPersons::Merge> merges;
    if (TovoMergedPersons::list(session, from, "p", "", merges, err)) return true;
    for (const TovoMergedPersons::Merge& m : merges) {
        char assignments[SQL_UPDATE_SIZE] = {};
        char where[SQL_SELECT_SIZE] = {};
        sqlAddAssignment(assignments, fc::sstPersonID, m.kept.c_str());
        sqlAddCondition(where, fc::sstPersonID, SQL_EQ, m.merged.c_str(), err);
        if (err != 0 || tableManager->updateRecords(assignments, where, err)) return true;
        std::string line = "Season times of person " + escapeLogText(m.number.c_str()) + " (P" + m.merged +
                           "), merged into P" + m.kept + ", given to that person";
        logPrintf("%s", line.c_str());
        if (importLog) std::fprintf(importLog, "%s \n", line.c_str());
    }
    return false;
}

bool TovoSeasonTimesSessionControl::keepArchivedTimesArchived(const std::string& rink, FILE* importLog, int& err)
{
    err = 0;
    // Found through the file's rows, each looked up by its key in the archive and here.
    const std::string from = sqlQuotedIdentifier(session->tempDatabaseName()) + "." + tableName(TBL_SEASONTIMES) +
                             " AS merg STRAIGHT_JOIN " + recordLiveTable(session, TBL_ARCHIVESEASONTIMES) +
                             " AS arch ON " + recordColumn("arch", fc::sstID) + " = " + recordColumn("merg", fc::sstID) +
                             " STRAIGHT_JOIN " + recordLiveTable(session, TBL_SEASONTIMES) + " AS prim ON " +
                             recordColumn("prim", fc::sstID) + " = " + recordColumn("merg", fc::sstID);
    const std::string live = recordColumn("prim", fc::sstDeleted) + " = 0";
    const std::string columns = "STRAIGHT_JOIN " + recordColumn("prim", fc::sstID) + "," +
                                recordColumn("prim", fc::sstPersonID);
    TovoGeneralListSet rows(sqlSelect(session, err, columns.c_str(), from.c_str(), live.c_str(), nullptr, nullptr,
                                      nullptr, -1));
    if (err != 0) return true;
    std::vector<long long> ids;
    for (int row = 0; row < rows.getRowCount(); ++row) {
        ids.push_back(rows.getInt64Field(row, fc::sstID));
        const std::string line = "Season time " + rows.getFieldText(row, fc::sstID) + " (P" +
                                 rows.getFieldText(row, fc::sstPersonID) + ") from ice rink " + rink +
                                 " already held in the archive of past seasons: left there";
        logPrintf("%s", line.c_str());
        if (importLog) std::fprintf(importLog, "%s \n", line.c_str());
    }
    // Marked deleted as a change of this database: the deletion travels to the rinks, and the
    // rink that sent the time again takes it and stops sending it.
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::sstDeleted, "1");
    return sqlForKeyChunks(session, SqlKeyRoom::Update, fc::sstID, ids, err, [&](const char* keyed, int& e) {
        std::string where = keyed;
        return tableManager->updateRecords(assignments, where.data(), e);
    });
}

bool TovoSeasonTimesSessionControl::setNextSyncGeneration(int generation, int& err)
{
    return tableManager->setNextSyncGeneration(generation, err);
}

int TovoSeasonTimesSessionControl::getMaxGeneration(int& err) { return tableManager->getMaxGeneration(err); }

bool TovoSeasonTimesSessionControl::removeDeletedRecords(int& err)
{
    err = 0;
    return deleteSeasonTimesByField(session, err, fc::sstDeleted, "1");
}

// ---------------------------------------------------------------------------------------
// Archive and clean-up

bool TovoSeasonTimesSessionControl::archiveOldSeasonTimes(int& err)
{
    int removed = 0, archived = 0;
    return archiveOldSeasonTimes(err, removed, archived);
}

bool TovoSeasonTimesSessionControl::archiveOldSeasonTimes(int& err, int& removed, int& archived)
{
    err = 0;
    removed = archived = 0;
    if (!owner || !owner->nodes) {
        err = SQL_ERR_FAILED;
        return true;
    }
    const bool central = installation().dbRole == DBROLE_CENTRAL;
    auto name = [](int code) {
        char text[SQL_FIELD_NAME_SIZE];
        return std::string(sqlFieldName(text, code));
    };
    const std::string table = tableName(TBL_SEASONTIMES);
    auto of = [&](const char* alias, int code) { return std::string(alias) + "." + name(code); };
    const int season = installation().season;
    const int first = TovoSeasonDates::firstOf(season);
    auto outside = [&](const char* alias) {
        return "(" + of(alias, fc::sstDate) + " < " + numberText(first) + " OR " + of(alias, fc::sstDate) + " > " +
               numberText(TovoSeasonDates::firstOf(season + 1) - 1) + ")";
    };
    // The time that stays of each person and distance, of whatever season: the fastest live
    // one (of equal ones the first stored).
    const std::string fastest = "SELECT " + name(fc::sstPersonID) + " AS p, " + name(fc::sstDistance) + " AS d, MIN(" +
                                name(fc::sstFinalTime) + ") AS m FROM " + table + " WHERE " + name(fc::sstDeleted) +
                                " <= 0 AND " + name(fc::sstFinalTime) + " <> 0 GROUP BY " + name(fc::sstPersonID) +
                                ", " + name(fc::sstDistance);
    const std::string kept = "(SELECT MIN(" + of("s", fc::sstID) + ") AS id FROM " + table + " AS s JOIN (" + fastest +
                             ") AS f ON " + of("s", fc::sstPersonID) + " = f.p AND " + of("s", fc::sstDistance) +
                             " = f.d AND " + of("s", fc::sstFinalTime) + " = f.m WHERE " + of("s", fc::sstDeleted) +
                             " <= 0 GROUP BY " + of("s", fc::sstPersonID) + ", " + of("s", fc::sstDistance) +
                             ") AS kept";
    const std::string others = table + " LEFT JOIN " + kept + " ON kept.id = " + of(table.c_str(), fc::sstID);
    // Of another season and not the one that stays. An ice rink keeps its unsent times of the
    // season before: they reach the central office with its next file.
    std::string gone = "kept.id IS NULL AND " + outside(table.c_str());
    if (installation().dbRole == DBROLE_ICERINK)
        gone += " AND NOT (" + of(table.c_str(), fc::sstSyncGeneration) + " = 0 AND " + of(table.c_str(), fc::sstDate) +
                " >= " + numberText(TovoSeasonDates::firstOf(season - 1)) + " AND " + of(table.c_str(), fc::sstDate) +
                " < " + numberText(first) + ")";
    const std::string invalid = name(fc::sstPersonID) + " = 0 OR " + name(fc::sstDistance) + " = 0 OR " +
                                name(fc::sstFinalTime) + " = 0";
    const std::string goneLive = gone + " AND " + of(table.c_str(), fc::sstDeleted) + " <= 0";
    int incomplete = 0, rest = 0;
    // A few set statements and the rebuild as one unit: a failure leaves every table as it was.
    const bool failed = recordRunInTransaction(session, err, [&](int& e) {
        return owner->nodes->resetNodesMaxGeneration(e, nullptr) ||
               // Times without person, distance or time.
               sqlDelete(session, &incomplete, e, TBL_SEASONTIMES, nullptr, invalid.c_str()) ||
               // The live ones that go are kept in the archive at the central office (and
               // counted as they go); the rest of them goes without.
               (central && (sqlReplaceSelect(session, e, others.c_str(), tableName(TBL_ARCHIVESEASONTIMES),
                                             (table + ".*").c_str(), goneLive.c_str()) ||
                            sqlDelete(session, &archived, e, TBL_SEASONTIMES, others.c_str(), goneLive.c_str()))) ||
               sqlDelete(session, &rest, e, TBL_SEASONTIMES, others.c_str(), gone.c_str()) ||
               createIndex(e, nullptr, nullptr, 0);
    });
    if (failed) {
        archived = 0;
        return true;
    }
    removed = incomplete + archived + rest;
    return false;
}

bool TovoSeasonTimesSessionControl::removeOldSeasonTimes(int& err)
{
    err = 0;
    static const int COLUMNS[] = {fc::sstID, fc::sstPersonID, fc::sstDistance, fc::sstFinalTime, -1};
    static const int ORDER[] = {fc::sstPersonID, fc::sstDistance, fc::sstFinalTime, -1};
    char orderBy[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    std::unique_ptr<TovoResultSet> set(selectSeasonTimesListSet(session, err, COLUMNS, nullptr, orderBy));
    if (err != 0) return true;
    std::vector<long long> removed;
    std::string current;
    int currentDistance = 0;
    for (int row = 0; row < set->getRowCount(); ++row) {
        std::string person = set->getFieldText(row, fc::sstPersonID);
        int distance = set->getIntField(row, fc::sstDistance);
        bool first = person != current || distance != currentDistance;
        if (noHandle(person) || distance == 0 || set->getIntField(row, fc::sstFinalTime) == 0 || !first) {
            removed.push_back(set->getInt64Field(row, fc::sstID));
            continue;
        }
        current = person;
        currentDistance = distance;
    }
    // Every chunk is tried and the old times go as far as they can: the chunks that went are
    // committed, and one that failed fails the answer.
    bool chunkFailed = false;
    if (recordRunInTransaction(session, err, [&](int& e) {
            int keyErr = 0;
            if (sqlForKeyChunks(session, SqlKeyRoom::Select, fc::sstID, removed, keyErr, [&](const char* where, int&) {
                    // No chunk stops the others.
                    int chunkErr = 0;
                    if (sqlDelete(session, nullptr, chunkErr, TBL_SEASONTIMES, nullptr, where)) {
                        e = chunkErr ? chunkErr : SQL_ERR_FAILED;
                        chunkFailed = true;
                    }
                    return false;
                })) {
                e = keyErr;
                chunkFailed = true;
            }
            return false;
        }))
        return true;
    return chunkFailed;
}

// ---------------------------------------------------------------------------------------
// Text export, index-data import, report text and the double check

bool TovoSeasonTimesSessionControl::exportSeasonTimes(char* file, int& err, SST_EXPORT_FILTER_TYPES filter,
                                                      char* handle)
{
    err = 0;
    const std::string path = platform::mapWindowsPath(argText(file));
    TovoExportFile out(path);
    if (!out.isOpen()) {
        err = TOVO_ERR_FILE;
        return true;
    }
    std::string text = "skaterID\tnatrefno\tdist\ttime\ttimetext\tdate\ticerink\tcompID\r\n";

    static const int COLUMNS[] = {fc::sstID, fc::sstDate, fc::sstTimeType, fc::sstFinalTime,
                                  fc::sstDistance, fc::sstCompetitionID, fc::irkIcerinkCode,
                                  fc::prsID, fc::prsNatRefNr, -1};
    static const int ORDER[] = {fc::prsNatRefNr, fc::sstDistance, SQL_FLAG_DESC | fc::sstDate, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::sstDeleted, SQL_EQ, "0", err);
    sqlAddAndCondition(where, fc::prsDeleted, SQL_EQ, "0", err);
    sqlAddAndCondition(where, fc::sstDate, SQL_GE, numberText(TovoSeasonDates::first(owner)).c_str(), err);
    std::string filterHandle = handleText(handle);
    if (!filterHandle.empty()) {
        switch (filter) {
        case SST_FILTER_ICERINK:
            sqlAddAndCondition(where, fc::prsIceRinkID, SQL_EQ, filterHandle.c_str(), err);
            break;
        case SST_FILTER_AREA:
            sqlAddAndCondition(where, fc::prsAreaID, SQL_EQ, filterHandle.c_str(), err);
            break;
        case SST_FILTER_AREA_RINKS: {
            // The live rinks of the area, as a sub-select: an area without rinks then simply
            // exports nothing, and many rinks never outgrow the statement.
            char rinks[SQL_SELECT_SIZE] = {};
            sqlAddCondition(rinks, fc::irkAreaID, SQL_EQ, filterHandle.c_str(), err);
            sqlAddAndCondition(rinks, fc::irkDeleted, SQL_EQ, "0", err);
            sqlAndCondition(where, sqlInSelect({fc::prsIceRinkID}, {fc::irkID}, rinks).c_str(), err);
            break;
        }
        default: break;
        }
    }
    char orderBy[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    int selectErr = 0;
    std::unique_ptr<TovoResultSet> set;
    if (err == 0) set.reset(selectSeasonTimesListSetWithIcerinkPerson(session, selectErr, COLUMNS, where, orderBy));
    for (int row = 0; set && row < set->getRowCount(); ++row) {
        int type = set->getIntField(row, fc::sstTimeType);
        int ms = set->getIntField(row, fc::sstFinalTime);
        char time[TOVO_RACE_TIME_SIZE] = {}, date[TOVO_DATE_TEXT_SIZE] = {}, id[TOVO_HANDLE_SIZE] = {};
        TovoResultSet::time2char(ms, time, type == 2 ? 1 : 0);
        TovoResultSet::dateToStr(date, set->getIntField(row, fc::sstDate));
        std::string competition = set->getFieldText(row, fc::sstCompetitionID);
        text += format("P%s\t%s\t%i\t%i\t%s\t%s\t%s\t%s\t\r\n", set->getHandleField(id, row, fc::prsID),
                       set->getFieldText(row, fc::prsNatRefNr).c_str(), set->getIntField(row, fc::sstDistance), ms,
                       time, date, set->getFieldText(row, fc::irkIcerinkCode).c_str(),
                       competition.empty() ? "" : ("C" + competition).c_str());
    }
    if (err == 0) err = selectErr;
    return writeTextFile(out, path, text, err);
}

bool TovoSeasonTimesSessionControl::importTempFromFile(char* file, int& err)
{
    err = 0;
    char* data = nullptr;
    int size = 0;
    if (readWholeFile(platform::mapWindowsPath(argText(file)).c_str(), &data, &size, err)) {
        logPrintf("Import of seasontimes index data failed, file not found.");
        return true;
    }
    std::unique_ptr<char[]> buffer(data);
    char* cursor = data;
    char* end = data + size;
    // A time of 0 ms is no time: a header line ("dist", "time") reads so and stops the import.
    auto timeOf = [](const std::string& text, int& ms) { return TovoResultSet::char2time(text.c_str(), &ms) && ms > 0; };
    // A field longer than this is no field of these lines: the import stops there.
    constexpr int FIELD_SIZE = 256;
    char field[FIELD_SIZE + 1];
    bool ended = true;
    auto next = [&](std::string& text) {
        if (cursor >= end || readTabField(&ended, &cursor, end, field, FIELD_SIZE)) return false;
        text = field;
        return true;
    };

    TovoTransaction transaction(session);
    int lineErr = 0;
    // Without the transaction every line is stored on its own.
    static_cast<void>(transaction.begin(lineErr));
    int lines = 0, refused = 0;
    // A line whose person or index row cannot be read, replaced or stored is left out and
    // counted; the others go on.
    auto refuse = [&](const std::string& number, int distance) {
        ++refused;
        err = lineErr != 0 ? lineErr : SQL_ERR_FAILED;
        logPrintf("Import of seasontimes index data: line %i (%s, %i m) not stored.", lines, logText(number).c_str(),
                  distance);
    };
    while (cursor < end) {
        std::string number, metres, best;
        if (!next(number) || ended || !next(metres) || ended || !next(best)) break;
        int bestTime = 0;
        if (!timeOf(best, bestTime)) break;
        ++lines;
        int date = 0;
        std::string text;
        if (!ended && next(text)) date = TovoResultSet::strToDate(text.data(), 2);
        std::vector<int> passings;
        bool listEnded = false;
        int ignored = 0;
        while (!ended && next(text)) {
            int ms = 0;
            if (listEnded || !timeOf(text, ms)) {
                listEnded = true;
            } else if (passings.size() >= size_t(TOVO_SEASONTIME_MAX_PASSINGS)) {
                ++ignored;
            } else {
                passings.push_back(ms);
            }
        }
        number = number.substr(0, 10);
        int distance = std::atoi(metres.c_str());
        if (ignored > 0)
            logPrintf("Import of seasontimes index data: %i passing times beyond %i ignored for %s, %i m.",
                      ignored, TOVO_SEASONTIME_MAX_PASSINGS, logText(number).c_str(), distance);
        // Distance 0 would name every row of the person.
        if (distance <= 0) continue;
        std::string person;
        if (TovoSeasonTimePersons::handleFromNatRefNo(session, person,
                                                      TovoSeasonTimePersons::formatNatRefNo(number), lineErr)) {
            // A number of no active person skips its line.
            if (lineErr != TovoSeasonTimePersons::NOT_FOUND && lineErr != TovoSeasonTimePersons::DEACTIVATED)
                refuse(number, distance);
            continue;
        }
        SeasonTimeIndexedDataRec groups[TOVO_TIME_GROUPS] = {};
        if (!index()->getAllIndexedTimes(groups, person.data(), distance, lineErr)) {
            // The row of before goes, or the line stays out: a second row would count twice.
            if (index()->deleteIndexRows(person.c_str(), lineErr, distance)) {
                refuse(number, distance);
                continue;
            }
        } else {
            for (SeasonTimeIndexedDataRec& g : groups) g = SeasonTimeIndexedDataRec{};
        }
        SeasonTimeIndexedDataRec& pb = groups[TIME_PB];
        pb.sstFinalTime = bestTime;
        pb.sstDate = date;
        pb.sstTimeType = 0;
        pb.irkIcerinkCode[0] = 0;
        SeasonTimeIndexedDataRec& season = groups[TIME_OVERALL];
        // Passings the code has no room for are left out; the line keeps the others.
        static_cast<void>(TovoResultSet::encodeLapTimes(passings.data(), int(passings.size()), season.sstLaps,
                                      int(sizeof season.sstLaps), lineErr));
        int laps = 0;
        double firstLap = 0;
        getLapLayout(distance, 400.0, &laps, &firstLap);
        if (laps > 0 && passings.size() >= size_t(laps)) season.sstFinalTime = passings[laps - 1];
        if (index()->storeIndexRow(groups, person.c_str(), distance, lineErr)) refuse(number, distance);
    }
    // A refused commit leaves none of the lines stored.
    if (transaction.commit(lineErr)) {
        err = lineErr;
        return true;
    }
    if (refused > 0) logPrintf("Import of seasontimes index data: %i of %i lines not stored.", refused, lines);
    return refused > 0;
}

bool TovoSeasonTimesSessionControl::reportSeasonTimes(char* file, char* person, int& err)
{
    err = 0;
    const std::string path = platform::mapWindowsPath(argText(file));
    TovoExportFile out(path);
    if (!out.isOpen()) {
        err = TOVO_ERR_FILE;
        return true;
    }
    TovoSeasonTimePersons::ReportFields fields;
    int personErr = 0;
    if (TovoSeasonTimePersons::reportFields(session, person, fields, personErr)) return true;

    char category[TOVO_MASTERDATA_LINE_SIZE] = {}, club[TOVO_MASTERDATA_LINE_SIZE] = {};
    char area[TOVO_MASTERDATA_LINE_SIZE] = {}, birth[TOVO_DATE_TEXT_SIZE] = {};
    int lookErr = 0;
    if (owner->category) owner->category->getInfoFromHandle(category, fields.categoryID.data(), 0);
    if (owner->club) owner->club->getInfoFromHandle(club, fields.clubID.data(), 0);
    // A text that cannot be read stays empty.
    if (owner->area) static_cast<void>(owner->area->getAreaCode(fields.areaID.data(), area, lookErr));
    TovoResultSet::dateToStr(birth, fields.dateOfBirth);
    std::string text;
    auto field = [&](int label, const std::string& value) {
        text += format("%-15s: %s\r\n", texts[label].c_str(), value.c_str());
    };
    field(4, fields.fullName);
    field(5, category);
    field(6, fields.natRefNr);
    field(7, club);
    field(8, area);
    text += format("%-15s: %i\r\n", texts[9].c_str(), fields.lbClass);
    field(10, fields.selectionCode);
    field(11, birth);
    field(12, fields.telephone);
    auto heading = [&](int label) { text += "\r\n\r\n[" + texts[label] + "]\r\n"; };

    // A failing index list ends the report with what it holds so far.
    auto stop = [&] {
        int fileErr = 0;
        if (writeTextFile(out, path, text, fileErr) && err == 0) err = fileErr;
        return true;
    };
    heading(1);
    TovoResultSet* found = nullptr;
    int count = 0;
    bool failed = getIndexedList(&found, count, err, person);
    std::unique_ptr<TovoResultSet> rows(found);
    if (failed) return stop();
    char line[TOVO_SEASONTIME_LINE_SIZE];
    for (int row = 0; row < count; ++row) {
        line[0] = 0;
        if (getIndexedListInfo(rows.get(), line, row, TIME_PB, 2, err)) return stop();
        text += std::string(line) + "\r\n";
        for (int group = TIME_NATIONAL1; group <= TIME_OWNTRACK; ++group) {
            line[0] = 0;
            if (getIndexedListInfo(rows.get(), line, row, TIME_TYPE(group), 0, err)) return stop();
            text += "\t" + std::string(line) + "\r\n";
        }
    }
    if (count > 0) {
        heading(2);
        for (int row = 0; row < count; ++row) {
            line[0] = 0;
            // A line that cannot be read is written as it stands; the report goes on.
            static_cast<void>(getIndexedListInfo(rows.get(), line, row, TIME_PB, 1, err));
            text += "\t" + std::string(line) + "\r\n";
        }
    }
    rows.reset();

    TovoResultSet* times = nullptr;
    char none[1] = "";
    // A refused list leaves the section without lines; the report goes on.
    static_cast<void>(getList(&times, count, 1, err, person, none));
    std::unique_ptr<TovoResultSet> list(times);
    heading(3);
    for (int row = 0; row < count; ++row) {
        // A line that cannot be read is written as it stands; the report goes on.
        static_cast<void>(getListInfo(list.get(), line, row, 0, err));
        text += "\t" + std::string(line) + "\r\n";
    }
    return writeTextFile(out, path, text, err);
}

bool TovoSeasonTimesSessionControl::checkForDoubleSeasonTimes(int& err, bool deleteDoubles)
{
    err = 0;
    const char* keys = "sstPersonID,sstDate,sstIcerinkID,sstDistance,sstFinalTime,sstCompetitionID";
    std::unique_ptr<TovoResultSet> set(new TovoSeasonTimesListSet(sqlSelect(
        session, err,
        "MIN(sstID) as sstID, sstPersonID, sstDate, sstIcerinkID, sstDistance, sstFinalTime, COUNT(*) as cnt",
        tableName(TBL_SEASONTIMES), "sstdeleted=0", keys, "cnt>1", keys, TBL_SEASONTIMES)));
    // A refused check found nothing and must not say so.
    if (err != 0) return true;
    const std::string path = platform::rootPath("logs/DoubleSeasonTimeCheck.log");
    TovoExportFile log(path);
    if (!log.isOpen()) {
        err = TOVO_ERR_FILE;
        return true;
    }
    int groups = set->getRowCount();
    if (groups == 0) return writeTextFile(log, path, "No double season times detected", err);
    std::string text = format("Detected %i persons with double seasontimes\n", groups);
    // The deletes of a check go in one transaction; one that fails does not stop the others.
    TovoTransaction transaction(session);
    int transactionErr = 0;
    // Without the transaction every delete stands on its own.
    if (deleteDoubles) static_cast<void>(transaction.begin(transactionErr));
    std::set<std::pair<std::string, int>> rebuilt;
    for (int row = 0; row < groups; ++row) {
        std::string personLine;
        int e = 0;
        // A person or rink that cannot be read gives an empty column.
        static_cast<void>(TovoSeasonTimePersons::listLine(session, personLine, set->getFieldText(row, fc::sstPersonID).c_str(), e));
        char code[TOVO_ICERINK_CODE_SIZE] = {}, date[TOVO_DATE_TEXT_SIZE] = {}, time[TOVO_RACE_TIME_SIZE] = {};
        std::string rink = set->getFieldText(row, fc::sstIcerinkID);
        // A text that cannot be read stays empty.
        if (owner->icerink) static_cast<void>(owner->icerink->getCodeFromHandle(code, rink.data(), e));
        TovoResultSet::dateToStr(date, set->getIntField(row, fc::sstDate));
        TovoResultSet::time2char(set->getIntField(row, fc::sstFinalTime), time, 0);
        text += format("%-30s  %10s %2s %5im %8s\n", personLine.c_str(), date, code,
                       set->getIntField(row, fc::sstDistance), time);
        // The first stored time of the group goes; a group of three keeps two.
        if (deleteDoubles && !deleteRecord(set.get(), row, e, false))
            rebuilt.emplace(set->getFieldText(row, fc::sstPersonID), set->getIntField(row, fc::sstDistance));
    }
    // Each person and distance that lost a time gets its index row anew, once.
    for (const auto& [person, distance] : rebuilt) {
        int e = 0;
        std::string who = person;
        // An index row that cannot be made is made by the next index build.
        static_cast<void>(createIndex(e, nullptr, who.data(), distance));
    }
    // The log tells which times went: without it none goes.
    if (writeTextFile(log, path, text, err)) {
        transaction.rollback();
        return true;
    }
    // A refused commit leaves every double where it was.
    if (transaction.isOpen() && transaction.commit(transactionErr)) err = transactionErr;
    return true;
}

// ---------------------------------------------------------------------------------------
// Report queries

bool TovoSeasonTimesSessionControl::getPersonalTimesForADistance(TovoResultSet** set, int& count, int distance,
                                                                 const char* person, const char* country,
                                                                 const char* continent, bool thisSeasonOnly,
                                                                 int& err)
{
    err = 0;
    count = 0;
    std::pair<int, int> season{};
    if (thisSeasonOnly) season = {TovoSeasonDates::first(owner), TovoSeasonDates::last(owner)};
    char where[SQL_SELECT_SIZE] = {};
    char one[SQL_SELECT_SIZE] = {};
    sqlAddCondition(one, fc::sstPersonID, SQL_EQ, handleText(person).c_str(), err);
    personalTimesCondition(where, one, distance, country, continent, thisSeasonOnly ? &season : nullptr, err);
    static const int COLUMNS[] = {fc::sstID, fc::sstFinalTime, -1};
    static const int ORDER[] = {fc::sstFinalTime, -1};
    char orderBy[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    TovoResultSet* rows = selectSeasonTimesListSetWithIcerink(session, err, COLUMNS, where, orderBy);
    count = rows->getRowCount();
    if (set) *set = rows;
    else delete rows;
    return err != 0;
}

bool TovoSeasonTimesSessionControl::getPersonalBestForADistance(int& time, int distance, const char* person,
                                                                const char* country, const char* continent,
                                                                bool thisSeasonOnly, int& err)
{
    TovoResultSet* found = nullptr;
    int count = 0;
    bool failed = getPersonalTimesForADistance(&found, count, distance, person, country, continent,
                                               thisSeasonOnly, err);
    if (!failed) time = count > 0 ? found->getIntField(0, fc::sstFinalTime) : 0;
    owner->destroyResultSet(found);
    return failed;
}

bool TovoSeasonTimesSessionControl::getList(TovoResultSet** set, int& count, int& err, GlobRepInput* input,
                                            char* competition)
{
    err = 0;
    count = 0;
    std::vector<int> tables;
    std::string personWhere;
    if (TovoSeasonTimePersons::prepareGlobRepQuery(owner, tables, personWhere, input, err, competition))
        return true;
    std::string ownCountry = fieldText(installation().ownCountryID);
    char where[SQL_SELECT_SIZE] = {};
    auto add = [&](int field, char op, const std::string& value) {
        sqlAddAndCondition(where, field, op, value.c_str(), err);
    };
    sqlAndCondition(where, personWhere.c_str(), err);
    sqlAddAndFieldCompare(where, fc::sstPersonID, SQL_EQ, fc::prsID, err);
    // Times without a rink take no part.
    sqlAddAndFieldCompare(where, fc::sstIcerinkID, SQL_EQ, fc::irkID, err);
    add(fc::sstDeleted, SQL_EQ, "0");
    std::vector<long long> distances;
    for (int d : input->distances) {
        if (d <= 0) break;
        distances.push_back(d);
    }
    if (!distances.empty()) sqlAndCondition(where, TovoKeyFilter::listed(fc::sstDistance, distances).c_str(), err);
    if (input->timeType != 4) add(fc::sstDate, SQL_GE, numberText(TovoSeasonDates::first(owner)));
    switch (input->timeType) {
    case 1:
    case 5: add(fc::irkCountryID, SQL_EQ, ownCountry); break;
    case 2: add(fc::irkCountryID, SQL_NE, ownCountry); break;
    case 3: sqlAddAndFieldCompare(where, fc::prsIceRinkID, SQL_EQ, fc::sstIcerinkID, err); break;
    default: break;
    }
    std::string raceRink = fieldText(input->raceRink);
    if (!noHandle(raceRink)) add(fc::sstIcerinkID, SQL_EQ, raceRink);
    if (input->electronicOnly) add(fc::sstTimeType, SQL_EQ, "0");
    if (input->continent > 0) add(fc::irkContinentID, SQL_EQ, numberText(input->continent));
    if (input->dateRange) {
        add(fc::sstDate, SQL_GE, numberText(input->fromDay));
        add(fc::sstDate, SQL_LE, numberText(input->toDay));
    }
    std::vector<int> extra = {TBL_PERSONS, TBL_ICERINKS};
    for (int table : tables)
        if (table >= 0) extra.push_back(table);
    extra.push_back(-1);
    static const int COLUMNS[] = {fc::sstID, fc::sstPersonID, fc::sstDistance, fc::sstDate,
                                  fc::sstFinalTime, fc::sstTimeType, fc::sstTimeInfo,
                                  fc::irkIcerinkCode, -1};
    static const int ORDER[] = {fc::sstPersonID, fc::sstDistance, fc::sstFinalTime, fc::sstID, -1};
    char orderBy[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    TovoResultSet* rows = selectSeasonTimesListSetFromTables(session, err, COLUMNS, extra.data(), where, orderBy);
    count = rows->getRowCount();
    if (set) *set = rows;
    else delete rows;
    return err != 0;
}

bool TovoSeasonTimesSessionControl::getGroupByPersDistRecord(TovoResultSet* set, SeasonTimeIndexedDataRec* first,
                                                             SeasonTimeIndexedDataRec* second,
                                                             SeasonTimeIndexedDataRec* third, bool& nextGroup,
                                                             int& err)
{
    err = 0;
    nextGroup = false;
    auto* walk = dynamic_cast<TovoSeasonTimesListSet*>(set);
    if (!walk) return false;
    int rows = walk->getRowCount();
    if (walk->cursor == 0 && rows > 0) {
        // A row of the set in hand.
        static_cast<void>(getRecFromIx(walk, &walk->readAhead, 0, 0, err));
        walk->cursor = 1;
    }
    *first = walk->readAhead;
    *second = SeasonTimeIndexedDataRec{};
    *third = SeasonTimeIndexedDataRec{};
    for (int times = 1; walk->cursor < rows; ++times) {
        // A row of the set in hand.
        static_cast<void>(getRecFromIx(walk, &walk->readAhead, walk->cursor++, 0, err));
        if (std::strcmp(walk->readAhead.sstPersonID, first->sstPersonID) != 0 ||
            walk->readAhead.sstDistance != first->sstDistance) {
            nextGroup = true;
            return false;
        }
        if (times == 1) *second = walk->readAhead;
        else if (times == 2) *third = walk->readAhead;
    }
    return false;
}

bool TovoSeasonTimesSessionControl::getGroupByPersRecord(TovoResultSet* set, SeasonTimeIndexedDataRec* firsts,
                                                         SeasonTimeIndexedDataRec* seconds,
                                                         SeasonTimeIndexedDataRec* thirds, char* person,
                                                         int* distances, int count, bool& more, int& err)
{
    err = 0;
    more = false;
    if (!firsts || !seconds || !thirds || !distances) count = 0;
    for (int i = 0; i < count; ++i) firsts[i] = seconds[i] = thirds[i] = SeasonTimeIndexedDataRec{};
    auto* walk = dynamic_cast<TovoSeasonTimesListSet*>(set);
    if (!walk) return false;
    if (walk->cursor == 0)
        // The walk reads the set in hand and does not fail.
        static_cast<void>(getGroupByPersDistRecord(walk, &walk->first, &walk->second, &walk->third, walk->nextGroup, err));
    std::string who = walk->first.sstPersonID;
    if (person) copyField(person, who.c_str(), TOVO_HANDLE_SIZE);
    more = true;
    while (more) {
        // The next person's first group stays loaded for the next call.
        if (who != walk->first.sstPersonID) return false;
        for (int i = 0; i < count; ++i) {
            if (distances[i] != walk->first.sstDistance) continue;
            firsts[i] = walk->first;
            seconds[i] = walk->second;
            thirds[i] = walk->third;
        }
        if (!walk->nextGroup) more = false;
        else static_cast<void>(getGroupByPersDistRecord(walk, &walk->first, &walk->second, &walk->third, walk->nextGroup, err));
    }
    return false;
}

bool TovoSeasonTimesSessionControl::toLiteRecord(SeasonTimeDataRecLite* lite, SeasonTimeIndexedDataRec* rec)
{
    if (!lite || !rec) return false;
    *lite = SeasonTimeDataRecLite{};
    lite->sstDate = rec->sstDate;
    lite->sstFinalTime = rec->sstFinalTime;
    lite->sstTimeType = rec->sstTimeType;
    lite->sstTimeInfo = rec->sstTimeInfo;
    copyField(lite->irkIcerinkCode, fieldText(rec->irkIcerinkCode).c_str());
    lite->sstDistance = rec->sstDistance;
    return false;
}

// ---------------------------------------------------------------------------------------
// The season times of a person that is removed or merged

bool TovoSeasonTimesSessionControl::deleteTimesOfPerson(char* person, int& err)
{
    std::string key = handleText(person);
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
    sqlAddCondition(where, fc::sstPersonID, SQL_EQ, handleText(mergedPerson).c_str(), err);
    if (tableManager->updateRecords(assignments, where, err)) return true;
    if (reindexPerson(mergedPerson, err)) return true;
    return reindexPerson(keptPerson, err);
}

bool TovoSeasonTimesSessionControl::reindexPerson(char* person, int& err)
{
    return createIndex(err, nullptr, person, 0);
}
