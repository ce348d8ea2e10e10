/*
 * Keeps the distances of a competition in the database and builds the lists, text lines,
 * numberings and copies made from them. Single records go through the DISTANCES description and
 * the table manager, while getList builds the result sets whose rows supply the handles that other
 * methods read or change by. Heats, competitions and points tables are reached through the owner's
 * controls. Methods that write first empty the one-record cache, and inserting, moving,
 * renumbering or deleting a distance runs in a transaction. As a rule a bool result of true means
 * that the call failed.
 */
#include "competition/TovoDistanceSessionControl.h"

#include "competition/TovoChildRecords.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoQVPointSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoCodes.h"
#include "db/TovoHelpers.h"
#include "db/TovoKeyFilter.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Rec = DistanceDataRec;

// The times of day, the quartet flag and the report option are the extra columns.
const TovoRecordField FIELDS[] = {
    tovoField<&Rec::cdsDistanceNumber>(fc::cdsDistanceNumber),
    tovoField<&Rec::cdsPairnumberOffset>(fc::cdsPairnumberOffset),
    tovoField<&Rec::cdsDistance>(fc::cdsDistance),
    tovoField<&Rec::cdsDate>(fc::cdsDate),
    tovoField<&Rec::cdsIcerinkID>(fc::cdsIcerinkID, TovoFieldKind::Handle),
    tovoField<&Rec::cdsDescription>(fc::cdsDescription),
    tovoField<&Rec::cdsETMode>(fc::cdsETMode),
    tovoField<&Rec::cdsPairColorScheme>(fc::cdsPairColorScheme),
    // Read as the stored text: "0" (the competition's table applies) stays "0".
    tovoField<&Rec::cdsQVPointsSchemeID>(fc::cdsQVPointsSchemeID, TovoFieldKind::Handle,
                                         TOVO_FIELD_ALL | TOVO_FIELD_KEEP_ZERO),
    tovoField<&Rec::cdsTemperature>(fc::cdsTemperature),
    tovoField<&Rec::cdsEndTemperature>(fc::cdsEndTemperature),
    tovoField<&Rec::cdsIceTemperature>(fc::cdsIceTemperature),
    tovoField<&Rec::cdsEndIceTemperature>(fc::cdsEndIceTemperature),
    tovoField<&Rec::cdsWindVelocity>(fc::cdsWindVelocity),
    tovoField<&Rec::cdsEndWindVelocity>(fc::cdsEndWindVelocity),
    tovoField<&Rec::cdsHumidity>(fc::cdsHumidity),
    tovoField<&Rec::cdsEndHumidity>(fc::cdsEndHumidity),
    tovoField<&Rec::cdsAirPressure>(fc::cdsAirPressure),
    tovoField<&Rec::cdsEndAirPressure>(fc::cdsEndAirPressure),
    tovoField<&Rec::cdsStarter>(fc::cdsStarter),
    tovoField<&Rec::cdsReferee>(fc::cdsReferee),
    tovoField<&Rec::cdsReferenceDistance>(fc::cdsReferenceDistance),
    tovoClockField<&Rec::cdsStartTime>(fc::cdsStartTime),
    tovoClockField<&Rec::cdsEndTime>(fc::cdsEndTime),
    tovoNonZeroFlag<&Rec::cdsQuartet>(fc::cdsQuartet),
    tovoLetterFlag<&Rec::repOptionC>(fc::cdsRepOptions, 'C'),
};
// The shared table description gets only this one entry for list modes, because getList builds the
// distance lists itself.
const TovoListMode NO_MODES[] = {{-1, 0, 0, nullptr}};

// What the shared record code knows about the distance table: key, parent competition, columns and
// error codes. Reading, inserting and updating take the columns from FIELDS, so a new record
// member needs an entry there. It also has to be considered in isDataRecChanged and in the adapted
// copy of duplicateToNewID, which name their members one by one.
const TovoRecordTable DISTANCES{
    .tableId = TBL_COMPDISTANCES,
    .keyField = fc::cdsID,
    .deletedField = -1,
    .parentField = fc::cdsCompetitionID,
    .listKind = TovoDistanceListSet::KIND,
    .select = tovoSelectOf<selectDistanceListSet>,
    .fields = FIELDS,
    .listModes = NO_MODES,
    .listOrder = nullptr,
    .listColumns = nullptr,
    .notFound = TOVO_ERR_DISTANCE_NOT_FOUND,
    .notUnique = TOVO_ERR_DISTANCE_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a DistanceResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of distance data in database without succes.",
    .badDuplicate = "Bad duplicate: Reading distance record failed.",
};

// Used when the copies cannot be stored; DISTANCES.badDuplicate is the text for a source that
// cannot be read.
constexpr const char* BAD_CREATE = "Bad duplicate: Create distance record failed.";

// Column lists end with -1. This one stays within the distance table, so a plain select can serve
// it.
const int PLAIN_COLUMNS[] = {fc::cdsID,   fc::cdsCompetitionID, fc::cdsDistanceNumber, fc::cdsDistance,
                             fc::cdsDate, fc::cdsIcerinkID,     fc::cdsDescription,    -1};
// The plain columns plus the rink code. That code is not a distance column, so this list goes with
// selectDistanceListSetWithIcerink.
const int RINK_COLUMNS[] = {fc::cdsID,          fc::cdsCompetitionID, fc::cdsDistanceNumber,
                            fc::cdsDistance,    fc::cdsDate,          fc::cdsIcerinkID,
                            fc::cdsDescription, fc::irkIcerinkCode,   -1};
const int BY_NUMBER[] = {fc::cdsDistanceNumber, -1};

// The result is a std::string, so the text outlives the local buffer it was built in. getList and
// renumber share this order, so numbers are dealt out in the order the lists show.
std::string orderByNumber()
{
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlSetFieldList(orderBy, BY_NUMBER);
    return orderBy;
}

// Day numbers and calendar days: a day number gives year, month and day; days are counted
// along the real calendar (a day 31 of a 30-day month counts as the first of the next).
long long calendarDays(int dayNumber)
{
    // A day number is year * 372 + (month - 1) * 31 + (day - 1). It sorts by date, but differences
    // are not days: 29 February 2024 is 752987 and 1 March 2024 is 752990.
    long long y = dayNumber / 372;
    long long m = (dayNumber % 372) / 31 + 1;
    long long d = dayNumber % 31 + 1;
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year. For 29 February 2024 this gives y 2023, era 5, yoe 23, doy 365 and doe 8765,
    // so 739250; 1 March 2024 gives 739251, one day later.
    y -= m <= 2;
    // Integer division rounds towards zero, so a negative year is lowered by 399 first to land in
    // the right block of 400 years.
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

// The inverse of calendarDays for dates that exist. 739251 gives era 5, doe 8766, yoe 24 and doy
// 0, which is 1 March 2024, or day number 752990.
int dayNumberOf(long long days)
{
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long doe = days - era * 146097;
    // The corrections take the leap days out before dividing by 365. For 29 February 2024 doe is
    // 8765: dividing directly gives year 24 of the era, but 8765 - 6 = 8759 gives the right 23.
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    long long d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so 0 to 9 are March to December and 10 and 11 are January and
    // February, which belong to the next calendar year.
    long long m = mp + (mp < 10 ? 3 : -9);
    long long y = yoe + era * 400 + (m <= 2);
    return int(y * 372 + (m - 1) * 31 + (d - 1));
}

} // namespace

// The owner is only pointed to. It may be null or lack a control: the methods that need heats,
// competitions or points tables test for that before using them.
TovoDistanceSessionControl::TovoDistanceSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(std::make_unique<TovoTableManager>(fc::cdsID, LIST_SET_KIND))
{
    // An empty first character of cachedHandle is what marks the cache as empty, so it must be set
    // before the first cached read.
    resetCachedDist();
}

TovoDistanceSessionControl::~TovoDistanceSessionControl() = default;

// Has to run with each change of a distance, because cachedGetRecordFromHandle goes on answering
// from memory while handle and key stay the same. The record itself is left as it is; only the
// marks that make it valid are cleared.
void TovoDistanceSessionControl::resetCachedDist()
{
    cachedHandle[0] = 0;
    cachedKey = 0;
}

// The way to give back a set that getList handed out. getListIndex and moveNoOfSelIndexTo use it
// for the list they replace.
void TovoDistanceSessionControl::destroyDistanceResultSet(TovoResultSet* set)
{
    DISTANCES.destroy(set, session);
}

// ---------------------------------------------------------------------------------------
// Lists and lines

bool TovoDistanceSessionControl::getList(TovoResultSet** set, int& count, int mode, int& err,
                                         char* filter1, char* /*filter2*/)
{
    // filter1 is the competition's handle. As no handles go along, mode 1 lists all distances of
    // that competition.
    return getList(set, count, filter1, mode, err, nullptr, 0);
}

// Mode 0 gives the competition's distances with rink code and heat statistics, mode 1 the
// distances named by handles or, without handles, those of the competition, and modes 2 and 3 the
// starters and referees. A set is made in each mode, even after an error, and belongs to the
// caller. With set null only the count is wanted.
bool TovoDistanceSessionControl::getList(TovoResultSet** set, int& count, char* competition, int mode,
                                         int& err, char* handles, int handleCount)
{
    err = 0;
    count = 0;
    std::string of = handleText(competition);
    char where[SQL_SELECT_SIZE] = {};
    std::string orderBy = orderByNumber();
    TovoDistanceListSet* list = nullptr;
    switch (mode) {
    case 0: {
        sqlAddCondition(where, fc::cdsCompetitionID, SQL_EQ, of.c_str(), err);
        list = selectDistanceListSetWithIcerink(session, err, RINK_COLUMNS, where, orderBy.c_str());
        // Without a heats control the list is still built; loadRitStatistics is then given no
        // source to ask.
        TovoRitSessionControl* heats = owner ? owner->heats : nullptr;
        if (heats)
            list->loadRitStatistics([heats](char* distance, int* races, int* profile) {
                // An error in the statistics of a distance stays in this local variable, so it
                // does not overwrite the err of the list itself.
                int e = 0;
                return heats->getStatisticsBy(distance, nullptr, races, profile, e, RITSTATISTICS_BY_DISTANCE);
            });
        else
            list->loadRitStatistics(nullptr);
        break;
    }
    case 1: {
        TovoKeyFilter chosen(session);
        if (handles && handleCount > 0) {
            // Distances that cannot be loaded give no read: an empty list and err 5.
            if (chosen.set(handleRecordIds(handles, handleCount), err)) {
                list = new TovoDistanceListSet(nullptr);
                break;
            }
            // With handles given, the competition is not part of the condition: the chosen
            // distances may belong to different competitions.
            sqlAndCondition(where, chosen.on(fc::cdsID).c_str(), err);
        } else {
            sqlAddCondition(where, fc::cdsCompetitionID, SQL_EQ, of.c_str(), err);
        }
        list = selectDistanceListSet(session, err, PLAIN_COLUMNS, where, orderBy.c_str());
        break;
    }
    case 2:
    case 3: {
        // The officials named on the competition's distances, each with the number of them
        // under the name "hits", the most frequent first. The factories know no column alias,
        // so the columns are written here and the rows wrapped in the distance list set.
        int field = mode == 2 ? fc::cdsStarter : fc::cdsReferee;
        sqlAddCondition(where, fc::cdsCompetitionID, SQL_EQ, of.c_str(), err);
        char groupBy[SQL_FIELD_NAME_SIZE] = {};
        sqlFieldName(groupBy, field);
        char having[SQL_SELECT_SIZE] = {};
        // The condition is on the grouped column, so it belongs in HAVING and drops whole groups.
        // If starter A is named on three distances and B on one, the rows are A with 3 hits and B
        // with 1.
        sqlAddCondition(having, field, SQL_GT, "", err);
        const std::string columns = cond::list({cond::col(field), cond::as(cond::col(SQL_COUNT_ALL), "hits")});
        const std::string order = cond::descending(cond::named("hits")).text();
        list = new TovoDistanceListSet(sqlSelect(session, err, columns.c_str(), tableName(TBL_COMPDISTANCES),
                                                 where, groupBy, having, order.c_str(), TBL_COMPDISTANCES));
        break;
    }
    default: list = new TovoDistanceListSet(nullptr); break;
    }
    // Counted before the set may be deleted, so a caller that passes no set still gets the number
    // of rows.
    count = list->getRowCount();
    if (set) *set = list;
    else delete list;
    return err != 0;
}

// Writes the text of one row into line, which must have room for TOVO_DISTANCE_LINE_SIZE
// characters. Modes 0 to 2 describe a distance, with mode 1 adding a mark for times and mode 2
// marks for both races and times. Modes 3 and 4 give the starter or referee and fit the rows of
// list modes 2 and 3. Another mode leaves the line empty without an error.
bool TovoDistanceSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int infoMode, int& err)
{
    if (line) line[0] = 0;
    // Checks set and row before anything is read from them. It also runs when line is null, so
    // such a call serves as a mere check.
    if (DISTANCES.readKey(set, row, nullptr, err)) return true;
    if (!line) return false;
    if (infoMode == 3 || infoMode == 4) {
        set->getFieldBounded(line, TOVO_DISTANCE_LINE_SIZE, row, infoMode == 3 ? fc::cdsStarter : fc::cdsReferee);
        return false;
    }
    if (infoMode < 0 || infoMode > 2) return false;
    // Each buffer is one character larger than the length asked for below, which leaves room for
    // the closing zero.
    char number[4], length[6], rink[3], date[TOVO_DATE_TEXT_SIZE] = {};
    set->getFieldOfLen(number, row, fc::cdsDistanceNumber, 3);
    set->getFieldOfLen(length, row, fc::cdsDistance, 5);
    set->getFieldOfLen(rink, row, fc::irkIcerinkCode, 2);
    TovoResultSet::dateToStr(date, set->getIntField(row, fc::cdsDate), 0);
    std::string description = set->getFieldText(row, fc::cdsDescription);
    // The cast needs a TovoDistanceListSet, which is what getList creates in all its modes; the
    // statistics exist only in that type.
    const auto* distances = static_cast<TovoDistanceListSet*>(set);
    char timed = distances->timeProfileSum(row) >= 1 ? '+' : ' ';
    char raced = distances->raceCount(row) >= 1 ? '+' : ' ';
    char tail[TOVO_DISTANCE_LINE_SIZE] = {};
    if (infoMode == 0) std::snprintf(tail, sizeof tail, "%s", description.c_str());
    else if (infoMode == 1) std::snprintf(tail, sizeof tail, "%-39s     %c", description.c_str(), timed);
    else std::snprintf(tail, sizeof tail, "%-39s %c  %c", description.c_str(), raced, timed);
    // snprintf cuts off what does not fit, so a long description shortens the end of the line
    // instead of running past it.
    std::snprintf(line, TOVO_DISTANCE_LINE_SIZE, "%s %s  %s %s %s", number, length, rink, date, tail);
    return false;
}

int TovoDistanceSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

// Selects the one distance by its ID and formats row 0 of that set. The set lives only for this
// call and is released on each way out.
bool TovoDistanceSessionControl::getListInfoFromHandle(char* handle, char* line, int infoMode, int& err)
{
    if (line) line[0] = 0;
    std::unique_ptr<TovoResultSet> set(
        DISTANCES.selectWhere(session, fc::cdsID, handleText(handle).c_str(), PLAIN_COLUMNS, err));
    if (checkOneRow(set.get(), TOVO_ERR_DISTANCE_NOT_FOUND, TOVO_ERR_DISTANCE_NOT_UNIQUE, err)) return true;
    return getListInfo(set.get(), line, 0, infoMode, err);
}

// Gives the row's ID in handle, which needs TOVO_HANDLE_SIZE characters. Methods that take a set
// and a row start with this call and then work by handle.
bool TovoDistanceSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return DISTANCES.readKey(set, row, handle, err);
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoDistanceSessionControl::getRecordFromHandle(DistanceDataRec* rec, char* handle, int /*spare*/, int& err)
{
    return DISTANCES.readRecord(session, handle, rec, err);
}

// Goes back to the database by handle, because a list carries only a few columns and could not
// fill the whole record.
bool TovoDistanceSessionControl::getRecord(TovoResultSet* set, DistanceDataRec* rec, int row, int spare, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return getRecordFromHandle(rec, handle, spare, err);
}

// Answers repeated questions about one distance from memory. Handle and key must both match the
// last read, so a caller can force a new read by passing another key. rec is filled after a
// failure too, with distance 0 and an empty rink.
bool TovoDistanceSessionControl::cachedGetRecordFromHandle(DistanceDataRec* rec, char* handle, int key, int& err)
{
    err = 0;
    std::string wanted = handleText(handle);
    // An empty cachedHandle never counts as a hit; otherwise an empty handle would match the
    // emptied cache and get an old record.
    if (cachedHandle[0] == 0 || key != cachedKey || wanted != cachedHandle) {
        copyField(cachedHandle, wanted.c_str());
        cachedKey = key;
        if (getRecordFromHandle(&cachedRecord, cachedHandle, 0, err)) {
            // Only successful reads stay cached. After a failure the next call with the same
            // handle asks the database again.
            resetCachedDist();
            cachedRecord.cdsDistance = 0;
            cachedRecord.cdsIcerinkID[0] = 0;
        }
    }
    if (rec) *rec = cachedRecord;
    return err != 0;
}

// Returns 0 both for a failure and for a distance numbered 0, so err has to be looked at to tell
// them apart.
int TovoDistanceSessionControl::getNoFromHandle(char* handle, int& err)
{
    static const int COLUMNS[] = {fc::cdsDistanceNumber, -1};
    std::unique_ptr<TovoResultSet> set(
        DISTANCES.selectWhere(session, fc::cdsID, handleText(handle).c_str(), COLUMNS, err));
    if (checkOneRow(set.get(), TOVO_ERR_DISTANCE_NOT_FOUND, TOVO_ERR_DISTANCE_NOT_UNIQUE, err)) return 0;
    return set->getIntField(0, fc::cdsDistanceNumber);
}

// The first pair number of a distance, never below 1: a missing distance and a stored 0 or
// negative offset both give 1. Errors are not reported to the caller.
int TovoDistanceSessionControl::getPairOffsetFromHandle(char* handle)
{
    static const int COLUMNS[] = {fc::cdsPairnumberOffset, -1};
    int err = 0;
    std::unique_ptr<TovoResultSet> set(
        DISTANCES.selectWhere(session, fc::cdsID, handleText(handle).c_str(), COLUMNS, err));
    if (set->getRowCount() == 0) return 1;
    return std::max(1, set->getIntField(0, fc::cdsPairnumberOffset));
}

// Inserts under the ID the caller gives. For a new distance that is a fresh key; duplicateFromTemp
// passes the ID the distance already had.
bool TovoDistanceSessionControl::createNewRecordFromHandle(char* handle, DistanceDataRec* rec, char* competition,
                                                           int /*spare*/, int& err)
{
    resetCachedDist();
    return DISTANCES.insert(session, tableManager.get(), handle, rec, err, competition);
}

// DISTANCES.create supplies the key and hands it to the callback, which does the actual insert.
bool TovoDistanceSessionControl::createNewRecord(char* handle, DistanceDataRec* rec, char* competition, int spare,
                                                 int& err)
{
    return DISTANCES.create(session, handle, err, [&](char* key, int& e) {
        return createNewRecordFromHandle(key, rec, competition, spare, e);
    });
}

// Inserts first and then lists the competition again through getListIndex, so that set, count and
// index describe the list with the new distance in it.
bool TovoDistanceSessionControl::createNewRecord(TovoResultSet** set, int& count, int& index, char* competition,
                                                 DistanceDataRec* rec, int spare, int& err)
{
    return DISTANCES.createAndLocate(
        session, index, err,
        [&](char* key, int& e) { return createNewRecordFromHandle(key, rec, competition, spare, e); },
        [&](char* key, int& e) { return getListIndex(set, count, index, competition, key, e); });
}

// Replaces *set by a new mode 0 list of the competition and looks up the row of handle in it.
// Pointers to the old list must not be used afterwards, because it goes to
// destroyDistanceResultSet.
bool TovoDistanceSessionControl::getListIndex(TovoResultSet** set, int& count, int& index, char* competition,
                                              char* handle, int& err)
{
    return relistAndFind(
        set, count, index, handle, err, tableManager.get(),
        [&](int& rows, int& e) {
            TovoResultSet* list = nullptr;
            // relistAndFind takes the list's answer from e (its relisting hands back a list).
            static_cast<void>(getList(&list, rows, competition, 0, e, nullptr, 0));
            return list;
        },
        [this](TovoResultSet* old) { destroyDistanceResultSet(old); });
}

// The row only supplies the ID; the update goes to the database. The set itself is not passed on,
// so it shows the new values only after the caller lists again.
bool TovoDistanceSessionControl::modifyRecord(TovoResultSet* set, DistanceDataRec* rec, int row, int /*spare*/,
                                              int& err)
{
    resetCachedDist();
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return DISTANCES.update(session, tableManager.get(), handle, rec, err);
}

bool TovoDistanceSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    // Without a heats control the distance is not deleted at all, since its heats could not be
    // removed with it.
    if (!owner || !owner->heats) {
        err = SQL_ERR_FAILED;
        return true;
    }
    resetCachedDist();
    // The heats go first and the distance only with them: no heat is left naming a distance
    // that is gone, and no distance loses its heats while it stays.
    return recordRunInTransaction(session, err, [&](int& e) {
        // true means failure here, so || goes on to the distance only after the heats were
        // deleted. Either failure makes the callback return true.
        return owner->heats->deleteByDistance(handle, true, e) ||
               deleteDistanceByField(session, e, fc::cdsID, handle);
    });
}

// Works on a whole competition with one condition. Unlike deleteRecord it makes no call to the
// heats control and opens no transaction.
bool TovoDistanceSessionControl::deleteAllRecords(char* competition, int& err)
{
    err = 0;
    resetCachedDist();
    return deleteDistanceByField(session, err, fc::cdsCompetitionID, handleText(competition).c_str());
}

bool TovoDistanceSessionControl::deletePhantomRecords(int& err)
{
    err = 0;
    resetCachedDist();
    return deleteDistancePhantoms(session, err);
}

bool TovoDistanceSessionControl::isDataRecChanged(DistanceDataRec* a, DistanceDataRec* b)
{
    // Two null records count as equal, and a null against a real record as changed.
    if (!a || !b) return a != b;
    // Measured values are compared with a tolerance, all others exactly. A temperature going from
    // 20.00 to 20.01 is no change, while 20.00 to 20.02 is one. A new measured value has to be
    // added here to be noticed.
    const double Rec::*weather[] = {&Rec::cdsTemperature,       &Rec::cdsEndTemperature, &Rec::cdsIceTemperature,
                                    &Rec::cdsEndIceTemperature, &Rec::cdsWindVelocity,   &Rec::cdsEndWindVelocity,
                                    &Rec::cdsHumidity,          &Rec::cdsEndHumidity,    &Rec::cdsAirPressure,
                                    &Rec::cdsEndAirPressure};
    // The two IDs are number texts and are compared through numberTextsEqual, so that two
    // spellings of one number need not count as a change.
    if (a->cdsDistanceNumber != b->cdsDistanceNumber || a->cdsDistance != b->cdsDistance ||
        a->cdsDate != b->cdsDate || a->cdsStartTime != b->cdsStartTime || a->cdsEndTime != b->cdsEndTime ||
        !numberTextsEqual(a->cdsIcerinkID, b->cdsIcerinkID) ||
        std::strcmp(a->cdsDescription, b->cdsDescription) != 0 || a->cdsETMode != b->cdsETMode ||
        a->cdsQuartet != b->cdsQuartet || a->cdsPairColorScheme != b->cdsPairColorScheme ||
        a->cdsPairnumberOffset != b->cdsPairnumberOffset ||
        !numberTextsEqual(a->cdsQVPointsSchemeID, b->cdsQVPointsSchemeID))
        return true;
    // A change of 0.01 is none; the margin keeps a typed 0.01 from counting through rounding.
    for (auto value : weather)
        if (std::fabs(a->*value - b->*value) > 0.01 + 1e-9) return true;
    return std::strcmp(a->cdsStarter, b->cdsStarter) != 0 || std::strcmp(a->cdsReferee, b->cdsReferee) != 0 ||
           a->cdsReferenceDistance != b->cdsReferenceDistance || a->repOptionC != b->repOptionC;
}

// The letter C anywhere in the text sets the option; a null text clears it. Other letters are
// passed over.
void TovoDistanceSessionControl::decodeReportOptions(const char* text, DistanceDataRec* rec)
{
    if (rec) rec->repOptionC = text && std::strchr(text, 'C');
}

// Writes the text anew from the one option the record knows, so other letters that stood in it are
// not kept. The text is limited to 21 characters, which the caller's buffer must offer.
void TovoDistanceSessionControl::encodeReportOptions(char* text, const DistanceDataRec* rec)
{
    if (text) copyField(text, rec && rec->repOptionC ? "C" : "", 21);
}

// ---------------------------------------------------------------------------------------
// Numbers and pair offsets

bool TovoDistanceSessionControl::storeNumber(const char* handle, int number, int& err)
{
    // Stores one number without checking whether it is taken. moveNoOfSelIndexTo and renumber call
    // this row by row in a transaction, during which two distances may share a number for a
    // moment.
    resetCachedDist();
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::cdsDistanceNumber, numberText(number).c_str());
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    return tableManager->updateRecordByHandle(key, assignments, err);
}

// Looks up the distance that carries a number within one competition. No match and several matches
// are different errors.
bool TovoDistanceSessionControl::getHandleFromDistanceNr(char* handle, char* competition, int number, int& err)
{
    if (handle) handle[0] = 0;
    err = 0;
    static const int KEY[] = {fc::cdsID, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cdsCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    sqlAddAndCondition(where, fc::cdsDistanceNumber, SQL_EQ, numberText(number).c_str(), err);
    std::unique_ptr<TovoResultSet> set(selectDistanceListSet(session, err, KEY, where, nullptr));
    if (checkOneRow(set.get(), TOVO_ERR_DISTANCE_NOT_FOUND, TOVO_ERR_DISTANCE_NOT_UNIQUE, err)) return true;
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::cdsID);
    // Success means that an ID was really delivered, so a call with a null handle returns true
    // even when the distance was found.
    return !handle || !handle[0];
}

// Here true means that the number is in use. A number carried by several distances, or a failed
// select, gives false with err set, so false means free only while err is 0.
bool TovoDistanceSessionControl::nrExists(char* competition, int number, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    // Found: the number is in use.
    if (!getHandleFromDistanceNr(handle, competition, number, err)) return true;
    // Finding nothing is the normal answer for a free number and not an error for the caller.
    if (err == TOVO_ERR_DISTANCE_NOT_FOUND) err = 0;
    return false;
}

// Makes room for a number and inserts the distance there. The rows to move are taken from the
// caller's list, so it must hold all distances of the competition; one missing from it keeps its
// number and may clash with a moved one.
bool TovoDistanceSessionControl::insertNewRecord(TovoResultSet** set, int& count, int& index, char* competition,
                                                 DistanceDataRec* rec, int spare, int& err)
{
    err = 0;
    TovoResultSet* list = set ? *set : nullptr;
    // Rows, numbers and IDs are read from this set, so a null set or one of another kind is
    // refused before anything is written.
    if (!list || list->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // The rows from the new number on move up by one as the database has them, then the new
    // distance goes in; a failure on the way leaves every number as it was.
    return recordRunInTransaction(session, err, [&](int& e) {
        int rows = list->getRowCount();
        for (int row = 0; row < rows; ++row) {
            // With the numbers 1, 2 and 3 and a new distance 2, row 1 is skipped and the others
            // become 3 and 4, which leaves 2 free.
            if (list->getIntField(row, fc::cdsDistanceNumber) < rec->cdsDistanceNumber) continue;
            char handle[TOVO_HANDLE_SIZE] = {};
            list->getFieldBounded(handle, sizeof handle, row, fc::cdsID);
            char assignments[SQL_UPDATE_SIZE] = {};
            sqlAddIncrement(assignments, fc::cdsDistanceNumber, 1);
            resetCachedDist();
            if (tableManager->updateRecordByHandle(handle, assignments, e)) return true;
        }
        // Relists and replaces *set, so list must not be used after this call.
        return createNewRecord(set, count, index, competition, rec, spare, e);
    });
}

// Gives the distance in fromRow the number of toRow and closes the gap by shifting those between
// them by one. Moving number 4 to 2 turns 2 into 3 and 3 into 4; moving 2 to 4 turns 3 into 2 and
// 4 into 3. The competition is used only for listing again afterwards.
bool TovoDistanceSessionControl::moveNoOfSelIndexTo(TovoResultSet** set, int fromRow, int toRow, char* competition,
                                                    int& err)
{
    err = 0;
    TovoResultSet* list = set ? *set : nullptr;
    if (!list || list->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    int rows = list->getRowCount();
    if (fromRow < 0 || fromRow >= rows || toRow < 0 || toRow >= rows) {
        err = TOVO_ERR_DISTANCE_NOT_FOUND;
        return true;
    }
    // These are the numbers as listed. The new ones are worked out from them and written as fixed
    // values, so the list must be up to date.
    int from = list->getIntField(fromRow, fc::cdsDistanceNumber);
    int to = list->getIntField(toRow, fc::cdsDistanceNumber);
    // The moved distance is the row's own, whatever other rows share its number.
    std::string moved = list->getFieldText(fromRow, fc::cdsID);
    int low = std::min(from, to), high = std::max(from, to);
    // Moving towards a lower number pushes the others up, and moving towards a higher one pulls
    // them down.
    int step = to < from ? 1 : -1;
    if (recordRunInTransaction(session, err, [&](int& e) {
            for (int row = 0; row < rows; ++row) {
                int number = list->getIntField(row, fc::cdsDistanceNumber);
                // Numbers outside the range between from and to are not touched. The ends belong
                // to it: one is the moved distance, the other the one whose place it takes.
                if (number < low || number > high) continue;
                std::string handle = list->getFieldText(row, fc::cdsID);
                if (storeNumber(handle.c_str(), handle == moved ? to : number + step, e)) return true;
            }
            return false;
        }))
        return true;
    // Reached only after the numbers were stored. On the earlier returns *set is still the
    // caller's old list.
    int count = 0;
    TovoResultSet* fresh = nullptr;
    const bool refused = getList(&fresh, count, competition, 0, err, nullptr, 0);
    // The old list goes even if listing again fails. getList hands back a set in that case too, so
    // *set never points to a destroyed list.
    destroyDistanceResultSet(*set);
    *set = fresh;
    return refused;
}

// Gives the distances numbered from or higher new numbers start, start + step and so on, in their
// present order; lower ones keep theirs. Numbers 1, 2, 3, 4 with from 3, start 10 and step 10
// become 1, 2, 10, 20.
bool TovoDistanceSessionControl::renumber(char* competition, int from, int start, int step, int& err)
{
    err = 0;
    static const int COLUMNS[] = {fc::cdsID, fc::cdsDistanceNumber, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cdsCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    std::unique_ptr<TovoResultSet> set(
        selectDistanceListSet(session, err, COLUMNS, where, orderByNumber().c_str()));
    if (err != 0) return true;
    int rows = set->getRowCount();
    std::vector<int> numbers(static_cast<size_t>(rows));
    // Counted in 64 bits so that adding step cannot overflow an int. A value outside the int range
    // is clamped when stored; several clamped ones become equal and are caught as a collision
    // below.
    long long next = start;
    for (int row = 0; row < rows; ++row) {
        int number = set->getIntField(row, fc::cdsDistanceNumber);
        if (number >= from) {
            number = int(std::clamp<long long>(next, INT32_MIN, INT32_MAX));
            next += step;
        }
        numbers[size_t(row)] = number;
    }
    // The check covers kept and new numbers together, before anything is written. From 3 with
    // start 2 collides with a kept 2, and step 0 collides as soon as two distances are renumbered.
    // Two kept distances that already share a number are refused too.
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        err = TOVO_ERR_RENUMBER_COLLISION;
        return true;
    }
    // The first update that fails undoes the others and keeps its error.
    return recordRunInTransaction(session, err, [&](int& e) {
        for (int row = 0; row < rows; ++row) {
            // The same condition as in the counting loop above, so exactly the rows that got a new
            // number are written.
            if (set->getIntField(row, fc::cdsDistanceNumber) < from) continue;
            if (storeNumber(set->getFieldText(row, fc::cdsID).c_str(), numbers[size_t(row)], e)) return true;
        }
        return false;
    });
}

// Stores the offset as given, with no lower limit; getPairOffsetFromHandle raises values below 1
// when reading.
bool TovoDistanceSessionControl::modifyPairNrOffset(char* handle, int offset, int& err)
{
    err = 0;
    resetCachedDist();
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::cdsPairnumberOffset, numberText(offset).c_str());
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    return tableManager->updateRecordByHandle(key, assignments, err);
}

bool TovoDistanceSessionControl::modifyEndTime(char* handle, int endTime, int& err)
{
    err = 0;
    resetCachedDist();
    char assignments[SQL_UPDATE_SIZE] = {};
    // cdsEndTime is a clock field in FIELDS, so the time is written in the clock's text form and
    // not as a plain number.
    sqlAddAssignment(assignments, fc::cdsEndTime, tovoClockText(endTime).c_str());
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    return tableManager->updateRecordByHandle(key, assignments, err);
}

// The pair number with which the distance in a row can continue after the one above it. The first
// row, and a set that is null or empty, start at 1. row may equal the row count, which stands for
// a distance about to be added at the end.
int TovoDistanceSessionControl::firstContinuingPairNr(TovoResultSet* set, int row, int& err)
{
    err = 0;
    if (!set || set->getRowCount() == 0 || row < 1) return 1;
    if (row > set->getRowCount()) {
        err = TOVO_ERR_DISTANCE_NOT_FOUND;
        return 1;
    }
    char previous[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, previous, row - 1, err)) return 1;
    if (!owner || !owner->heats) return 1;
    int highest = 0, races = 0, timed = 0;
    if (owner->heats->getStatisticsBy(previous, &highest, &races, &timed, err, RITSTATISTICS_BY_DISTANCE)) return 1;
    int first = getPairOffsetFromHandle(previous);
    // With offset 5 and heats up to pair 12 the answer is 13. If the previous distance has no
    // races yet, or its highest pair lies below its offset, its own offset is the answer.
    return races != 0 && first <= highest ? highest + 1 : first;
}

// Asks the heats control by handle and not the set, so it also works for lists of mode 1, which
// load no statistics.
bool TovoDistanceSessionControl::getRitStatistics(TovoResultSet* set, int row, int* raceCount, int* timeProfileSum,
                                                  int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    if (!owner || !owner->heats) {
        err = SQL_ERR_FAILED;
        return true;
    }
    return owner->heats->getStatisticsBy(handle, nullptr, raceCount, timeProfileSum, err, RITSTATISTICS_BY_DISTANCE);
}

// ---------------------------------------------------------------------------------------
// ID-list codes

bool TovoDistanceSessionControl::encodeSelIDs(TovoResultSet* set, bool* ticked, char* code, int size, int& err)
{
    return tableManager->encodeSelIDs(set, ticked, code, size, err);
}

bool TovoDistanceSessionControl::decodeSelIDs(TovoResultSet* set, bool* ticked, char* code, int size, int& err)
{
    return tableManager->decodeSelIDs(set, ticked, code, size, err);
}

bool TovoDistanceSessionControl::encodeSelIDs(long long* ids, int count, char* code, int size, int& err)
{
    return tableManager->encodeSelIDs(ids, count, code, size, err);
}

bool TovoDistanceSessionControl::decodeSelIDs(long long* ids, int& count, char* code, int size, int& err)
{
    return tableManager->decodeSelIDs(ids, count, code, size, err);
}

// Finds a handle in a code text of base-128 numbers separated by single blanks. For a code holding
// the IDs 7, 12 and 30, handle 12 gives index 1. Here true means found; not found and a malformed
// code both give false, and only err tells them apart. Reading stops at the hit, so damage behind
// it goes unnoticed.
bool TovoDistanceSessionControl::decodeFoundDistInSelIDs(int* index, char* code, char* handle, int& err)
{
    if (index) *index = -1;
    err = 0;
    if (!code) return false;
    // A handle that is no record ID ("12x" is not 12) is found nowhere.
    const long long wanted = handleRecordId(handle);
    if (wanted == TOVO_NO_RECORD_ID) return false;
    const char* p = code;
    const char* end = code + std::strlen(code);
    for (int position = 0; p < end; ++position) {
        const char* start = p;
        long long id = decodeBase128Number(&p, end);
        // The decoder moves p past what it read. If p has not moved, nothing was decoded, and
        // going on would repeat the same place for ever.
        if (p == start) {
            logPrintf("Bad decode, dead parse or 0 ID, corrupted code string, aborting decode");
            err = TOVO_ERR_CODE_MALFORMED;
            return false;
        }
        if (p < end && *p != ' ') {
            logPrintf("Bad decode, illegal character, corrupted code string, aborting decode");
            err = TOVO_ERR_CODE_MALFORMED;
            return false;
        }
        if (id == wanted) {
            if (index) *index = position;
            return true;
        }
        // Steps over the blank to the next number. At the end of the text p stays put and the loop
        // ends.
        if (p < end) ++p;
    }
    return false;
}

// Copies length and number of the ticked rows. ticked needs an entry for each row of the set. If
// the room runs out, the first capacity records stay valid, count tells how many they are, and err
// is set. A null set or null ticks give an empty result without an error.
bool TovoDistanceSessionControl::getSelectedRecords(DistanceDataRecShort* out, int& count, TovoResultSet* set,
                                                    bool* ticked, int& err, int capacity)
{
    err = 0;
    count = 0;
    int rows = set && ticked ? set->getRowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        if (!ticked[row]) continue;
        if (!out || count >= capacity) {
            err = TOVO_ERR_CODE_NO_ROOM;
            break;
        }
        out[count].distance = set->getIntField(row, fc::cdsDistance);
        out[count].distanceNumber = set->getIntField(row, fc::cdsDistanceNumber);
        ++count;
    }
    return err != 0;
}

// Returns the highest distance number among the handles, not a length. 0 comes back for no handles
// as well as for a failure, and only the failure sets err.
int TovoDistanceSessionControl::getLastDistance(char* handles, int handleCount, int& err)
{
    err = 0;
    if (handleCount <= 0) return 0;
    // The flag asks the database for the maximum, so there is one result row. The value is read
    // back below under the same flagged field code.
    static const int COLUMNS[] = {fc::cdsDistanceNumber | SQL_FLAG_MAX, -1};
    TovoKeyFilter chosen(session);
    if (chosen.set(handleRecordIds(handles, handleCount), err)) return 0;
    const std::string where = chosen.on(fc::cdsID);
    std::unique_ptr<TovoResultSet> set(selectDistanceListSet(session, err, COLUMNS, where.c_str(), nullptr));
    return err == 0 ? set->getIntField(0, COLUMNS[0]) : 0;
}

// ---------------------------------------------------------------------------------------
// Counts and look-ups for the other controls

int TovoDistanceSessionControl::getDistanceCount(char* competition)
{
    std::string of = handleText(competition);
    // Without a competition there is nothing to count, so the database is not asked.
    if (of.empty()) return 0;
    static const int COUNT[] = {SQL_COUNT_ALL, -1};
    int err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cdsCompetitionID, SQL_EQ, of.c_str(), err);
    std::unique_ptr<TovoResultSet> set(selectDistanceListSet(session, err, COUNT, where, nullptr));
    return set->getIntField(0, SQL_COUNT_ALL);
}

// handles is one flat buffer in which entry n starts at n * TOVO_HANDLE_SIZE, and capacity counts
// handles, not characters. If there are more distances than room, the first ones stay filled in
// and err reports the shortage.
bool TovoDistanceSessionControl::getCompetitionHandles(char* competition, char* handles, int& count, int& err,
                                                       int capacity)
{
    count = 0;
    static const int KEY[] = {fc::cdsID, -1};
    std::unique_ptr<TovoResultSet> set(
        DISTANCES.selectWhere(session, fc::cdsCompetitionID, handleText(competition).c_str(), KEY, err));
    int rows = set->getRowCount();
    for (int row = 0; row < rows; ++row) {
        if (!handles || count >= capacity) {
            err = TOVO_ERR_CODE_NO_ROOM;
            break;
        }
        // count is widened to size_t before multiplying, so the offset is not calculated in int.
        set->getFieldBounded(handles + size_t(count) * TOVO_HANDLE_SIZE, TOVO_HANDLE_SIZE, row, fc::cdsID);
        ++count;
    }
    return err != 0;
}

bool TovoDistanceSessionControl::getCompetitionHandle(char* competition, char* distance, int& err)
{
    static const int COLUMNS[] = {fc::cdsCompetitionID, -1};
    std::unique_ptr<TovoResultSet> set(
        DISTANCES.selectWhere(session, fc::cdsID, handleText(distance).c_str(), COLUMNS, err));
    // Cleared only after distance was read and used, so one buffer can serve for both arguments.
    if (competition) competition[0] = 0;
    if (err == 0 && set->getRowCount() == 0) err = TOVO_ERR_DISTANCE_NOT_FOUND;
    if (err == 0 && competition) set->getFieldBounded(competition, TOVO_HANDLE_SIZE, 0, fc::cdsCompetitionID);
    return !competition || !competition[0];
}

// Reads the points table ID of the distance and of its competition in one select and prefers the
// distance's own. An empty text comes back if the distance was not found.
std::string TovoDistanceSessionControl::pointsTableOf(char* distance, int& err)
{
    err = 0;
    static const int COLUMNS[] = {fc::cdsQVPointsSchemeID, fc::cmpQVPointsSchemeID, -1};
    static const int COMPETITIONS[] = {TBL_COMPETITIONS, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cdsID, SQL_EQ, handleText(distance).c_str(), err);
    // Ties the competition to its distance. Without this condition the distance would be paired
    // with each competition, and the test for exactly one row would fail.
    sqlAddAndFieldCompare(where, fc::cmpID, SQL_EQ, fc::cdsCompetitionID, err);
    std::unique_ptr<TovoResultSet> set(
        selectDistanceListSetFromTables(session, err, COLUMNS, COMPETITIONS, where, nullptr));
    char table[TOVO_HANDLE_SIZE] = {};
    if (set->getRowCount() == 1) {
        set->getFieldBounded(table, sizeof table, 0, fc::cdsQVPointsSchemeID);
        // The distance names no table of its own, so the one of its competition applies.
        if (numberTextsEqual(table, "")) set->getFieldBounded(table, sizeof table, 0, fc::cmpQVPointsSchemeID);
    }
    // Both callers make the same test and return true on it, so the error has to be set here.
    if (!owner || !owner->pointsTable) err = SQL_ERR_FAILED;
    return table;
}

// The points control expects a writable char pointer, which table.data() gives; table lives until
// the call returns.
bool TovoDistanceSessionControl::getPointsTableFromHandle(char* distance, int* points, int& count, int spare,
                                                          int& err)
{
    count = 0;
    std::string table = pointsTableOf(distance, err);
    if (!owner || !owner->pointsTable) return true;
    return owner->pointsTable->getPointsTableFromHandle(table.data(), points, count, spare, err);
}

// The same look-up for a list that can grow. It is emptied first, so after a refusal no values of
// an earlier call are left in it.
bool TovoDistanceSessionControl::getPointsTableFromHandle(char* distance, std::vector<int>& points, int& count,
                                                          int spare, int& err)
{
    points.clear();
    count = 0;
    std::string table = pointsTableOf(distance, err);
    if (!owner || !owner->pointsTable) return true;
    return owner->pointsTable->getPointsTableFromHandle(table.data(), points, count, spare, err);
}

// ---------------------------------------------------------------------------------------
// Copies and export

bool TovoDistanceSessionControl::duplicateToNewID(char* fromCompetition, TovoClientSession* fromSession,
                                                  char* toCompetition, long long** newIDs, long long** oldIDs,
                                                  int& count, bool adapt, int& err, const CompetitionDataRec* target)
{
    // Copies the distances of a competition, possibly from another session, to new IDs. With adapt
    // they are fitted to the target competition, whose record is read from toCompetition if none
    // is passed; without adapt they are copied whole.
    err = 0;
    // A second control of this class, bound to the source session, does the reading, while this
    // one writes to its own session. They share owner and configuration.
    TovoDistanceSessionControl twin(owner);
    bindTwin(twin, fromSession, configuration);
    CompetitionDataRec read{};
    if (adapt && !target) {
        if (!owner || !owner->competition) {
            err = SQL_ERR_FAILED;
            return true;
        }
        if (owner->competition->getRecordFromHandle(toCompetition, &read, 0, err)) return true;
        target = &read;
    }
    // The source's distances read at once, in the order of their list (number, then ID).
    std::unordered_map<std::string, DistanceDataRec> records;
    if (twin.getCompetitionRecords(fromCompetition, records, err))
        return refuseCopy(DISTANCES.badDuplicate, err, newIDs, oldIDs, count);
    // A source without distances is a success. newIDs, oldIDs and count then keep what the caller
    // put in them.
    if (records.empty()) return false;
    std::vector<long long> old, fresh;

    bool haveShift = false;
    long long shift = 0;   // calendar days from the source's first dated distance to the start
    std::vector<DistanceDataRec> copies;
    auto number = [](const DistanceDataRec& r) { return r.cdsDistanceNumber; };
    for (const auto& [id, source] : inListOrder(records, number)) {
        DistanceDataRec copy = *source;
        if (adapt) {
            // An adapted copy starts blank and takes over only what describes the programme.
            // Weather, officials and times of day belong to the old event and stay empty; the rink
            // is that of the target.
            copy = DistanceDataRec{};
            copy.cdsDistanceNumber = source->cdsDistanceNumber;
            copy.cdsDistance = source->cdsDistance;
            copyField(copy.cdsDescription, source->cdsDescription);
            copy.cdsQuartet = source->cdsQuartet;
            copyField(copy.cdsQVPointsSchemeID, source->cdsQVPointsSchemeID);
            copy.cdsPairnumberOffset = source->cdsPairnumberOffset;
            copyField(copy.cdsIcerinkID, target->cmpIcerinkID);
            // A distance without a date stays without one and does not set the shift.
            if (source->cdsDate != 0) {
                if (!haveShift) {
                    // The first dated distance in list order fixes the shift for all, so the days
                    // between distances are kept. With source dates 28 February and 1 March 2024
                    // and a start on 10 January 2025, the copies fall on 10 and 12 January.
                    // Without a start date the shift stays 0.
                    haveShift = true;
                    if (target->cmpStartDate != 0)
                        shift = calendarDays(target->cmpStartDate) - calendarDays(source->cdsDate);
                }
                copy.cdsDate = dayNumberOf(calendarDays(source->cdsDate) + shift);
            }
        }
        copies.push_back(copy);
        // Added in step with copies, so that entry n of old and entry n of the new IDs belong to
        // the same distance.
        old.push_back(id);
    }
    // The pointers are taken only once copies is complete, because a growing vector moves its
    // elements and would leave them dangling.
    std::vector<const void*> rows;
    for (const DistanceDataRec& copy : copies) rows.push_back(&copy);
    resetCachedDist();
    if (storeUnderNewIDs(session, DISTANCES, tableManager.get(), rows, handleText(toCompetition).c_str(), fresh,
                         err))
        return refuseCopy(BAD_CREATE, err, newIDs, oldIDs, count);
    // Runs only after all copies were stored, so the caller gets pairs of old and new IDs only for
    // a copy that succeeded.
    handOutIdPairs(fresh, old, newIDs, oldIDs, count);
    return false;
}

// Takes the distances of a competition over from a temporary session under their own IDs and the
// same competition handle, so references to those IDs stay valid. Those IDs must therefore be free
// in this session.
bool TovoDistanceSessionControl::duplicateFromTemp(char* competition, TovoClientSession* tempSession, int& err)
{
    err = 0;
    TovoDistanceSessionControl twin(owner);
    bindTwin(twin, tempSession, configuration);
    TovoResultSet* listed = nullptr;
    int rows = 0;
    // Mode 1 without handles lists all distances of the competition and loads no heat statistics,
    // which are not needed here.
    const bool refused = twin.getList(&listed, rows, competition, 1, err, nullptr, 0);
    // Takes the set over before the refusal is tested, because getList hands one out after an
    // error too.
    std::unique_ptr<TovoResultSet> list(listed);
    if (refused) return true;
    return recordRunInTransaction(session, err, [&](int& e) {
        for (int row = 0; row < rows; ++row) {
            char handle[TOVO_HANDLE_SIZE] = {};
            DistanceDataRec rec{};
            // Each step runs only if the one before succeeded. Reading uses the twin and its
            // session, writing uses this control, and the first failure ends the whole transfer.
            if (twin.getHandle(list.get(), handle, row, e) || twin.getRecordFromHandle(&rec, handle, 0, e) ||
                createNewRecordFromHandle(handle, &rec, competition, 0, e)) {
                logPrintf("%s", DISTANCES.badDuplicate);
                return true;
            }
        }
        return false;
    });
}

bool TovoDistanceSessionControl::writeToFile(char* competition, void* container, int& err)
{
    // recordWriteToFile calls the function to get its rows, so the select runs under its control.
    // No column list and no order are passed, only the condition on the competition.
    return recordWriteToFile(container, TBL_COMPDISTANCES, nullptr, err, [&](int& e) {
        char where[SQL_SELECT_SIZE] = {};
        sqlAddCondition(where, fc::cdsCompetitionID, SQL_EQ, handleText(competition).c_str(), e);
        return selectDistanceListSet(session, e, nullptr, where, nullptr);
    });
}

// Reads the full records of a competition in one go instead of one select for each. The map has no
// order, which is why duplicateToNewID sorts the records again before copying.
bool TovoDistanceSessionControl::getCompetitionRecords(char* competition,
                                                       std::unordered_map<std::string, DistanceDataRec>& records,
                                                       int& err)
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cdsCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    return tovoReadRecords(DISTANCES, session, where, records, err);
}
