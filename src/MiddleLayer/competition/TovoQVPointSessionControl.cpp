/*
 * Keeps the points tables of competitions in the database and turns their text code into numbers
 * and back. Most record operations go through one constant table description, to which the control
 * hands its own session and table manager, so the session must be attached before a call that
 * reaches the database. Points stay text inside a record; the vector and string forms of the codec
 * do the work, and the array forms copy their result into the caller's memory. The two copy
 * operations read through a second control bound to the source session, while this control writes
 * through its own.
 */
#include "competition/TovoQVPointSessionControl.h"

#include "competition/TovoChildRecords.h"
#include "db/SqlEngine.h"
#include "db/TovoCodes.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoTableCatalogue.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Rec = QVPointDataRec;

// The columns a record carries. The ID and the competition are left out because they travel as
// handles. isDataRecChanged compares the same three members by hand, so a column added here needs
// a comparison there too.
const TovoRecordField FIELDS[] = {
    tovoField<&Rec::qvpPointsStr>(fc::qvpPointsStr),
    tovoField<&Rec::qvpTableSize>(fc::qvpTableSize),
    tovoField<&Rec::qvpDescription>(fc::qvpDescription),
};
// The -1 ends the column list. Sets from getList hold just these two columns, enough for
// getListInfo and getHandle; the points code is not among them, which is why a record has to be
// read anew by its handle.
const int LIST_COLUMNS[] = {fc::qvpID, fc::qvpDescription, -1};
const int BY_ID[] = {fc::qvpID, -1};

const TovoRecordTable TABLES{
    .tableId = TBL_COMPQVPOINTS,
    .keyField = fc::qvpID,
    .deletedField = -1,
    .parentField = fc::qvpCompetitionID,
    .listKind = TovoQVPointListSet::KIND,
    .select = tovoSelectOf<selectQVPointListSet>,
    .fields = FIELDS,
    .listOrder = BY_ID,
    .listColumns = LIST_COLUMNS,
    .notFound = TOVO_ERR_POINTS_TABLE_NOT_FOUND,
    .notUnique = TOVO_ERR_POINTS_TABLE_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a QVpointResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of general QVPointDataRec data in database without succes.",
    .badDuplicate = "Bad duplicate: Reading QVPoint record failed.",
    .refusedReadBackNotStored = true,
};

// Logged by duplicateQVPointsToNewID. The take-over from an import logs the badDuplicate line of
// TABLES instead.
constexpr const char* BAD_COPY_READ = "Bad duplicate: Reading qvPoints record failed.";
constexpr const char* BAD_COPY_CREATE = "Bad duplicate: Create qvPoints record failed.";

// One fixed order for the queries built here, so that "the first table" means the one with the
// lowest ID.
std::string orderById()
{
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlSetFieldList(orderBy, BY_ID);
    return orderBy;
}

// The where of the competition's tables; false when the handle names no record (a handle
// that is not a number would otherwise compare as 0 and find the tables of no competition).
[[nodiscard]] bool competitionWhere(char (&where)[SQL_SELECT_SIZE], const char* competition, int& err)
{
    // A false return leaves err as it was, and each caller gives it its own meaning: an empty set
    // in getList and writeToFile, no records in getCompetitionRecords, not found in the search by
    // name. A true return does not mean that err is 0, since adding the condition may still set
    // it.
    long long id = 0;
    if (!parseRecordId(handleText(competition).c_str(), id) || id == 0) return false;
    sqlAddCondition(where, fc::qvpCompetitionID, SQL_EQ, numberText(id).c_str(), err);
    return true;
}

// No competition: an empty handle or "0". Tables of no competition hold 0 as their competition.
bool namesNoCompetition(const char* competition)
{
    return numberTextsEqual(handleText(competition).c_str(), "");
}

// Compares the range directly, so a byte above 127, negative where char is signed, simply counts
// as a separator; std::isdigit is undefined for negative values other than EOF.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

TovoQVPointSessionControl::TovoQVPointSessionControl()
    : tableManager(std::make_unique<TovoTableManager>(fc::qvpID, LIST_SET_KIND))
{
}

TovoQVPointSessionControl::~TovoQVPointSessionControl() = default;

void TovoQVPointSessionControl::destroyQVPointResultSet(TovoResultSet* set) { TABLES.destroy(set, session); }

// ---------------------------------------------------------------------------------------
// Lists

bool TovoQVPointSessionControl::getList(TovoResultSet** set, int& count, int /*mode*/, int& err, char* sel1,
                                        char* /*sel2*/)
{
    err = 0;
    count = 0;
    char where[SQL_SELECT_SIZE] = {};
    TovoResultSet* list = nullptr;
    // An empty handle lists the tables of no competition.
    if (namesNoCompetition(sel1))
        sqlAddCondition(where, fc::qvpCompetitionID, SQL_EQ, "0", err);
    // The order of the test matters: competitionWhere refuses 0, so it must not decide when no
    // competition is named and the condition is already in place. With "" the query asks for
    // competition 0, with "17" for competition 17; a text that is no number gets an empty set
    // without a query, and err stays 0.
    if (namesNoCompetition(sel1) || competitionWhere(where, sel1, err))
        list = selectQVPointListSet(session, err, LIST_COLUMNS, where, orderById().c_str());
    else
        list = new TovoQVPointListSet(nullptr);
    count = list->getRowCount();
    // The caller takes over the set and gives it back through destroyQVPointResultSet. Without a
    // place to put it, just the count is wanted and the set is deleted here.
    if (set) *set = list;
    else delete list;
    return err != 0;
}

bool TovoQVPointSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int /*width*/, int& err)
{
    if (TABLES.foreignLine(set, line, err)) return true;
    if (line) set->getFieldBounded(line, TOVO_QVPOINT_LINE_SIZE, row, fc::qvpDescription);
    return false;
}

bool TovoQVPointSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return TABLES.readKey(set, row, handle, err);
}

bool TovoQVPointSessionControl::getList1pk(char* handle, long long id, int& err)
{
    return TABLES.readBackKey(session, numberText(id).c_str(), handle, err);
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoQVPointSessionControl::getRecordFromHandle(QVPointDataRec* rec, char* handle, int /*mode*/, int& err)
{
    return TABLES.readRecord(session, handle, rec, err);
}

bool TovoQVPointSessionControl::getRecord(TovoResultSet* set, QVPointDataRec* rec, int row, int /*mode*/,
                                          int& err)
{
    return TABLES.readRecordOfRow(session, set, row, rec, err);
}

bool TovoQVPointSessionControl::getNameFromHandle(char* name, char* handle, int& err)
{
    QVPointDataRec rec{};
    bool failed = getRecordFromHandle(&rec, handle, 0, err);
    if (name) copyField(name, failed ? "" : rec.qvpDescription, TOVO_QVPOINTS_NAME_SIZE);
    return failed;
}

bool TovoQVPointSessionControl::getHandleFromNameWithCompHandle(char* handle, char* name, char* competition,
                                                                int& err)
{
    err = 0;
    // Emptied first, so that every failure below leaves an empty handle.
    if (handle) handle[0] = 0;
    char where[SQL_SELECT_SIZE] = {};
    std::unique_ptr<TovoResultSet> set;
    // When the competition handle is refused, set stays null and err stays 0, which ends below as
    // not found. Unlike in getList, an empty handle or "0" takes this path too and does not search
    // the tables of no competition.
    if (competitionWhere(where, competition, err)) {
        sqlAddAndCondition(where, fc::qvpDescription, SQL_EQ, argText(name).c_str(), err);
        static const int KEY[] = {fc::qvpID, -1};
        set.reset(selectQVPointListSet(session, err, KEY, where, orderById().c_str()));
    }
    // Tested before the row count, so a refused query keeps its own error and is not reported as a
    // missing table.
    if (err != 0) return true;
    if (!set || set->getRowCount() == 0) {
        err = TOVO_ERR_POINTS_TABLE_NOT_FOUND;
        return true;
    }
    // Names need not be unique within a competition: with several matches, row 0 is the one with
    // the lowest ID.
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::qvpID);
    return false;
}

bool TovoQVPointSessionControl::createNewRecordFromHandle(char* handle, QVPointDataRec* rec, char* competition,
                                                          int /*mode*/, int& err)
{
    // A table without a competition belongs to none.
    char none[] = "0";
    return TABLES.insert(session, tableManager.get(), handle, rec, err,
                         namesNoCompetition(competition) ? none : competition);
}

bool TovoQVPointSessionControl::createNewRecord(char* handle, QVPointDataRec* rec, char* competition, int mode,
                                                int& err)
{
    // The description supplies the new key and the lambda stores under it, so both ways of
    // creating a table share the same handling of a missing competition.
    return TABLES.create(session, handle, err, [&](char* key, int& e) {
        return createNewRecordFromHandle(key, rec, competition, mode, e);
    });
}

bool TovoQVPointSessionControl::modifyRecord(char* handle, QVPointDataRec* rec, int /*mode*/, int& err)
{
    // The competition is not among the written fields, so an update cannot move a table to another
    // competition.
    return TABLES.update(session, tableManager.get(), handle, rec, err);
}

bool TovoQVPointSessionControl::modifyRecord(TovoResultSet* set, QVPointDataRec* rec, int row, int /*mode*/,
                                             int& err)
{
    return TABLES.updateRow(session, tableManager.get(), set, row, rec, err);
}

bool TovoQVPointSessionControl::deleteRecord(char* handle, int& err)
{
    // duplicateFromTemp calls this before each insert, also for an ID that has no row here yet, so
    // deleting nothing must not be turned into an error.
    err = 0;
    return deleteQVPointByField(session, err, fc::qvpID, handleText(handle).c_str());
}

bool TovoQVPointSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    return TABLES.removeRow(session, tableManager.get(), set, row, err);
}

bool TovoQVPointSessionControl::isDataRecChanged(QVPointDataRec* a, QVPointDataRec* b)
{
    // Two null records count as equal, and one null against a record as changed. The texts are
    // compared as strings, not as raw arrays, so leftover bytes behind a zero byte do not look
    // like a change.
    if (!a || !b) return a != b;
    return fieldText(a->qvpDescription) != fieldText(b->qvpDescription) ||
           fieldText(a->qvpPointsStr) != fieldText(b->qvpPointsStr) || a->qvpTableSize != b->qvpTableSize;
}

// ---------------------------------------------------------------------------------------
// Points

bool TovoQVPointSessionControl::decodePointStr(const char* code, std::vector<int>& points, int& count, int& err)
{
    err = 0;
    points.clear();
    // count is both input and output, so the wanted number is saved before it is overwritten. With
    // "12,x7" and count 3 the result is 12 and 7, count 2 and TOVO_ERR_POINTS_TABLE_SHORT. With
    // count 1 it is 12 alone and no error, since surplus values are ignored; a count of 0 reads
    // nothing and succeeds.
    const int wanted = count;
    const char* c = code ? code : "";
    while (*c && !isDigit(*c)) ++c;
    // At the top of each round c stands on a digit or at the end. The skips before the loop and at
    // the end of its body keep this true; without them a leading or trailing separator would add a
    // false 0.
    while (int(points.size()) < wanted && *c) {
        long long value = 0;
        // Clamped after every digit, so value never exceeds INT_MAX before the next multiplication
        // and the long long cannot overflow. "99999999999" reaches 2147483647 at its tenth digit
        // and stays there, while the remaining digits are still consumed as part of the same
        // number.
        for (; isDigit(*c); ++c) value = std::min<long long>(value * 10 + (*c - '0'), INT_MAX);
        points.push_back(int(value));
        while (*c && !isDigit(*c)) ++c;
    }
    count = int(points.size());
    if (count < wanted) err = TOVO_ERR_POINTS_TABLE_SHORT;
    return err != 0;
}

bool TovoQVPointSessionControl::decodePointStr(const char* code, int* points, int& count, int& err)
{
    std::vector<int> read;
    bool failed = decodePointStr(code, read, count, err);
    // Copies the values found even when there were too few; the caller's entries beyond count keep
    // their old content.
    if (points) std::copy(read.begin(), read.end(), points);
    return failed;
}

bool TovoQVPointSessionControl::encodePointStr(std::string& code, const int* points, int count, int& err)
{
    err = 0;
    code.clear();
    // A null array or a count of 0 or less gives an empty code and no error.
    for (int i = 0; points && i < count; ++i) {
        std::string value = (i > 0 ? "," : "") + std::to_string(points[i]);
        // The comma is measured together with its value, so a refused value leaves no trailing
        // comma behind. With 1020 characters stored, ",10" fills the code to exactly 1023, while
        // ",100" would need 1024 and is refused. Encoding stops there even if a later value were
        // shorter, because the position of a value is its place.
        if (code.size() + value.size() > size_t(TOVO_QVPOINTS_CODE_SIZE - 1)) {
            err = TOVO_ERR_CODE_NO_ROOM;
            return true;
        }
        code += value;
    }
    return false;
}

bool TovoQVPointSessionControl::encodePointStr(char* code, const int* points, int count, int& err)
{
    std::string text;
    bool failed = encodePointStr(text, points, count, err);
    // On failure too the caller gets the values that fitted, so the return value or err must be
    // checked before the code is stored.
    if (code) copyField(code, text.c_str(), TOVO_QVPOINTS_CODE_SIZE);
    return failed;
}

bool TovoQVPointSessionControl::getPointsFromRec(const QVPointDataRec* rec, std::vector<int>& points, int& count,
                                                 int& err)
{
    points.clear();
    // The table size decides how many values are read, not the code. For "10,8,6" a size of 2
    // gives 10 and 8 without error, and a size of 5 gives three values and
    // TOVO_ERR_POINTS_TABLE_SHORT. A null record counts as an empty table and succeeds.
    count = rec ? rec->qvpTableSize : 0;
    // The code may fill its field without a zero byte.
    return decodePointStr(rec ? fieldText(rec->qvpPointsStr).c_str() : "", points, count, err);
}

bool TovoQVPointSessionControl::getPointsFromRec(QVPointDataRec* rec, int* points, int& count, int& err)
{
    std::vector<int> read;
    bool failed = getPointsFromRec(rec, read, count, err);
    // The array must hold as many entries as the record's table size; TOVO_MAX_POINTS_PLACES is
    // not applied here.
    if (points) std::copy(read.begin(), read.end(), points);
    return failed;
}

void TovoQVPointSessionControl::putPointsToRec(QVPointDataRec* rec, int* points, int count, int& err)
{
    // Stays 0 for a null record. If the caller leaves the old table size in place, say 5 after
    // writing 3 points, the next read reports a short table.
    err = 0;
    // This call has no result of its own: its caller reads err.
    if (rec) static_cast<void>(encodePointStr(rec->qvpPointsStr, points, count, err));
}

bool TovoQVPointSessionControl::getPointsTableFromHandle(char* handle, std::vector<int>& points, int& count,
                                                         int /*spare*/, int& err)
{
    // Cleared before the read, so a table that cannot be read leaves no points of an earlier call.
    points.clear();
    count = 0;
    QVPointDataRec rec{};
    if (getRecordFromHandle(&rec, handle, 0, err)) return true;
    return getPointsFromRec(&rec, points, count, err);
}

bool TovoQVPointSessionControl::getPointsTableFromHandle(char* handle, int* points, int& count, int spare,
                                                         int& err)
{
    std::vector<int> read;
    bool failed = getPointsTableFromHandle(handle, read, count, spare, err);
    // The whole table is read into the vector first, so the excess can be noticed. 130 values give
    // count 128 and TOVO_ERR_CODE_NO_ROOM. This error replaces an earlier one: a table of size 200
    // with 150 values reports the missing room, not the shortage.
    if (count > TOVO_MAX_POINTS_PLACES) {
        // The caller's array ends there: the places beyond are reported, not cut silently.
        count = TOVO_MAX_POINTS_PLACES;
        err = TOVO_ERR_CODE_NO_ROOM;
        failed = true;
    }
    if (points) std::copy_n(read.begin(), count, points);
    return failed;
}

// ---------------------------------------------------------------------------------------
// Exchange and copies

bool TovoQVPointSessionControl::writeToFile(char* competition, void* container, int& err)
{
    // The lambda delivers the rows to write. A competition handle that is refused, "0" included,
    // yields an empty set without a query, so tables of no competition are not written.
    return recordWriteToFile(container, TBL_COMPQVPOINTS, nullptr, err, [&](int& e) -> TovoResultSet* {
        char where[SQL_SELECT_SIZE] = {};
        if (!competitionWhere(where, competition, e)) return new TovoQVPointListSet(nullptr);
        return selectQVPointListSet(session, e, nullptr, where, orderById().c_str());
    });
}

bool TovoQVPointSessionControl::getCompetitionRecords(char* competition,
                                                      std::unordered_map<std::string, QVPointDataRec>& records,
                                                      int& err)
{
    err = 0;
    records.clear();
    char where[SQL_SELECT_SIZE] = {};
    // A refused handle is no failure: err is still 0 and the map is empty.
    if (!competitionWhere(where, competition, err)) return err != 0;
    return tovoReadRecords(TABLES, session, where, records, err);
}

bool TovoQVPointSessionControl::duplicateQVPointsToNewID(char* newCompetition, char* oldCompetition,
                                                         TovoClientSession* sourceSession, char* newTable,
                                                         char* oldTable, int& err)
{
    err = 0;
    // The twin reads from the source session, while the new rows go through this control's session
    // and table manager, so source and target may be different databases.
    TovoQVPointSessionControl twin;
    bindTwin(twin, sourceSession, configuration);
    // The source's tables read at once, in the order of their list (by ID).
    std::unordered_map<std::string, QVPointDataRec> records;
    if (twin.getCompetitionRecords(oldCompetition, records, err)) {
        logPrintf("%s", BAD_COPY_READ);
        return true;
    }
    if (records.empty()) return false;
    // The map has no order of its own. The constant rank makes all entries equal, which leaves the
    // ID to decide, so the copies are stored in the order of the source's IDs.
    const auto order = inListOrder(records, [](const QVPointDataRec&) { return 0; });
    std::vector<const void*> rows;
    // rows holds pointers to the records, not copies, so the map must stay unchanged until they
    // are stored. Its order is that of order, which makes fresh[k] the new ID of order[k].
    for (const auto& entry : order) rows.push_back(entry.second);
    // A table without a competition belongs to none.
    const std::string parent = namesNoCompetition(newCompetition) ? "0" : handleText(newCompetition);
    std::vector<long long> fresh;
    if (storeUnderNewIDs(session, TABLES, tableManager.get(), rows, parent.c_str(), fresh, err)) {
        logPrintf("%s", BAD_COPY_CREATE);
        return true;
    }
    // Only a stored copy is handed out.
    const bool wanted = !numberTextsEqual(handleText(oldTable).c_str(), "");
    // With source tables 4, 9 and 12 and oldTable "9", the match is at k = 1 and newTable receives
    // fresh[1].
    for (size_t k = 0; wanted && newTable && k < order.size(); ++k)
        if (numberTextsEqual(numberText(order[k].first).c_str(), handleText(oldTable).c_str()))
            copyField(newTable, numberText(fresh[k]).c_str(), TOVO_HANDLE_SIZE);
    return false;
}

bool TovoQVPointSessionControl::duplicateFromTemp(char* competition, TovoClientSession* tempSession, int& err)
{
    TovoQVPointSessionControl twin;
    bindTwin(twin, tempSession, configuration);
    TovoTakeOverParts parts;
    // The temporary database is searched under the same competition handle under which the tables
    // are stored here.
    parts.listTemporary = [&](TovoResultSet** set, int& e) {
        int count = 0;
        return twin.getList(set, count, 0, e, competition, nullptr);
    };
    // Only the tables the import brings are replaced: each one on its own in copyRow.
    parts.deleteAllLive = [](int&) { return false; };
    parts.copyRow = [&](TovoResultSet* set, int row, int& e, bool& readFailed) {
        char handle[TOVO_HANDLE_SIZE] = {};
        QVPointDataRec rec{};
        // Set before reading and cleared once the record is held, so the take-over can tell a
        // failed read from a failed store.
        readFailed = true;
        if (twin.getHandle(set, handle, row, e) || twin.getRecordFromHandle(&rec, handle, 0, e)) return true;
        readFailed = false;
        // Both calls act on this control's session, not on the twin's. The copy keeps its ID, so
        // an existing row with that ID has to go before the insert.
        return deleteRecord(handle, e) || createNewRecordFromHandle(handle, &rec, competition, 0, e);
    };
    parts.readFailedLine = TABLES.badDuplicate;
    return recordTakeOverFromTemp(session, parts, err);
}
