/*
 * Keeps an index of a person's best times per distance, one row holding seven groups such as
 * personal best, season best and home track. A rebuild deletes the rows in scope and walks the
 * sorted season times once to fill them again, inside one transaction. The readers fetch index
 * rows and unpack a group into a common record, for a single person, a list line or a whole
 * competition; several rows for one person and distance count as an error or are left out. An
 * import from a tab-separated file replaces parts of single rows. Reading and writing share the
 * same field maps, so both follow one column order.
 */
#include "masterdata/TovoSeasonTimeIndexControl.h"

#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoCodes.h"
#include "db/TovoCompetitorRecord.h"
#include "db/TovoFieldMap.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoSeasonDates.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTransaction.h"
#include "masterdata/TovoSeasonTimePersons.h"
#include "platform/InstallRoot.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The six columns of a group, in their stored order: ID, time, timing mode, date, rink code,
// lap times. A group's record takes them in the same members whichever group it is.
#define TOVO_INDEX_GROUP(id, time, mode, date, track, laps)                                    \
    {                                                                                          \
        tovoField<&SeasonTimeIndexedDataRec::sstID>(fc::id),                                   \
            tovoField<&SeasonTimeIndexedDataRec::sstFinalTime>(fc::time),                      \
            tovoField<&SeasonTimeIndexedDataRec::sstTimeType>(fc::mode),                       \
            tovoField<&SeasonTimeIndexedDataRec::sstDate>(fc::date),                           \
            tovoField<&SeasonTimeIndexedDataRec::irkIcerinkCode>(fc::track),                   \
            tovoField<&SeasonTimeIndexedDataRec::sstLaps>(fc::laps),                           \
    }

// The first subscript is the group number that readIndexGroup receives as a TIME_TYPE, so the
// order of these lines has to match that enumeration and DEFAULT_LABELS. Swapping two lines would
// file times under another group's name.
const TovoRecordField GROUP_FIELDS[TOVO_TIME_GROUPS][6] = {
    TOVO_INDEX_GROUP(sti_PB, sti_PBtime, sti_PBetmode, sti_PBdate, sti_PBtrack, sti_PBlaps),
    TOVO_INDEX_GROUP(sti_national1, sti_national1Time, sti_national1Etmode, sti_national1Date,
                     sti_national1Track, sti_national1Laps),
    TOVO_INDEX_GROUP(sti_national2, sti_national2Time, sti_national2Etmode, sti_national2Date,
                     sti_national2Track, sti_national2Laps),
    TOVO_INDEX_GROUP(sti_national3, sti_national3Time, sti_national3Etmode, sti_national3Date,
                     sti_national3Track, sti_national3Laps),
    TOVO_INDEX_GROUP(sti_foreign, sti_foreignTime, sti_foreignEtmode, sti_foreignDate,
                     sti_foreignTrack, sti_foreignTLaps),
    TOVO_INDEX_GROUP(sti_owntrack, sti_owntrackTime, sti_owntrackEtmode, sti_owntrackDate,
                     sti_owntrackTrack, sti_owntrackLaps),
    TOVO_INDEX_GROUP(sti_overall, sti_overallTime, sti_overallEtmode, sti_overallDate,
                     sti_overallTrack, sti_overallLaps),
};
#undef TOVO_INDEX_GROUP

// Both columns() and rowValues() walk these maps, which is what keeps a value under its own column
// in an insert.
const TovoFieldMap GROUPS[TOVO_TIME_GROUPS] = {
    GROUP_FIELDS[0], GROUP_FIELDS[1], GROUP_FIELDS[2], GROUP_FIELDS[3],
    GROUP_FIELDS[4], GROUP_FIELDS[5], GROUP_FIELDS[6],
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
// The country and the two rink handles of a time have no member here; buildIndexRows takes them
// from the result set by column code.
const TovoFieldMap INDEXED{INDEXED_FIELDS};

const char* const DEFAULT_LABELS[TOVO_TIME_GROUPS] = {
    "Personal Best", "season 1", "season 2", "season 3", "foreign", "home track", "All",
};

// The code of the manual-time mark among the status codes.
constexpr int MANUAL_TIME_CODE = 7;

bool validGroup(int group) { return group >= 0 && group < TOVO_TIME_GROUPS; }

// A true answer means "no restriction on the person" to deleteIndexRows and createIndex, which
// then work on everybody's rows.
bool noPerson(const char* person) { return numberTextsEqual(handleText(person).c_str(), ""); }

// The text is cut to TOVO_SEASONTIME_LINE_SIZE including its end mark, so a caller's line buffer
// must have at least that size. The attribute lets the compiler check the arguments against the
// format, which is parameter 2, with the values from parameter 3 on.
__attribute__((format(printf, 2, 3))) void formatLine(char* line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, TOVO_SEASONTIME_LINE_SIZE, format, args);
    va_end(args);
}

} // namespace

TovoSeasonTimeIndexControl::TovoSeasonTimeIndexControl(TovoSessionControl* owner)
    : owner(owner), unit("meter")
{
    for (int g = 0; g < TOVO_TIME_GROUPS; ++g) labels[g] = DEFAULT_LABELS[g];
}

// A null entry in newLabels, a null array or a null unit keeps the text in use, so a caller can
// translate some of them. A given array must have TOVO_TIME_GROUPS entries, as the loop reads that
// many.
void TovoSeasonTimeIndexControl::setupLingo(char** newLabels, char* newUnit)
{
    if (newLabels)
        for (int g = 0; g < TOVO_TIME_GROUPS; ++g)
            if (newLabels[g]) labels[g] = newLabels[g];
    if (newUnit) unit = newUnit;
}

// The timing mode that marks a time as taken by hand; getIndexedListInfo compares it with the
// stored mode. Without an owner it is 3.
char TovoSeasonTimeIndexControl::manualMode() const
{
    return owner ? owner->manualTimeMode() : 3;
}

// Falls back to a fixed text when there is no owner or the owner has no name for the code, so the
// result can go straight into a format string's argument.
const char* TovoSeasonTimeIndexControl::manualMarker() const
{
    const char* name = owner ? owner->statusCodeName(MANUAL_TIME_CODE) : nullptr;
    return name ? name : "MT ";
}

// ---------------------------------------------------------------------------------------
// Reading

bool TovoSeasonTimeIndexControl::getIndexedList(TovoResultSet** set, int& count, int& err,
                                                char* person, int distance)
{
    err = 0;
    count = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::stiPersonID, SQL_EQ, handleText(person).c_str(), err);
    // A distance of 0 or less adds no condition, so the list then has the person's rows of every
    // distance, ordered by distance.
    if (distance > 0) sqlAddAndCondition(where, fc::stiDistance, SQL_EQ, numberText(distance).c_str(), err);
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlFieldName(orderBy, fc::stiDistance);
    TovoResultSet* rows = selectSeasonTimeIndexListSet(session, err, nullptr, where, orderBy);
    count = rows->getRowCount();
    // The caller owns the set it receives, also when the return value is true. A caller that
    // passes no pointer gets the count and the rows are freed here.
    if (set) *set = rows;
    else delete rows;
    return err != 0;
}

bool TovoSeasonTimeIndexControl::readIndexGroup(SeasonTimeIndexedDataRec* rec, TovoResultSet* set,
                                                int row, TIME_TYPE group, int& err)
{
    err = 0;
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    // A group number outside the range is no error: the record stays untouched and the call
    // returns false.
    if (validGroup(group)) GROUPS[group].readRow(set, row, rec);
    return false;
}

// Runs read on the set when exactly one row matches. The set is freed on return, so read must copy
// what it needs. A distance of 0 can match several rows of a person and then ends in the
// not-unique error.
bool TovoSeasonTimeIndexControl::readSingleRow(char* person, int distance, int& err,
                                               const std::function<void(TovoResultSet*)>& read)
{
    TovoResultSet* found = nullptr;
    int count = 0;
    const bool failed = getIndexedList(&found, count, err, person, distance);
    // Ownership is taken before the result is looked at, so the early returns below free the set
    // as well.
    std::unique_ptr<TovoResultSet> set(found);
    if (failed || count == 0) {
        // A select that failed is reported under the same code as a missing row; its own code is
        // overwritten.
        err = TOVO_ERR_SEASONTIME_INDEX_NOT_FOUND;
        return true;
    }
    if (count > 1) {
        err = TOVO_ERR_SEASONTIME_INDEX_NOT_UNIQUE;
        return true;
    }
    read(set.get());
    return false;
}

// Fills two groups from one select, so both come from the same row. With rec2 null the second read
// is skipped, which is how getIndexedTime uses it.
bool TovoSeasonTimeIndexControl::getIndexedTimePair(SeasonTimeIndexedDataRec* rec1,
                                                    SeasonTimeIndexedDataRec* rec2, char* person,
                                                    int distance, TIME_TYPE group1,
                                                    TIME_TYPE group2, int& err)
{
    return readSingleRow(person, distance, err, [&](TovoResultSet* set) {
        // The row is of the index list just read: a group read from it does not fail.
        static_cast<void>(readIndexGroup(rec1, set, 0, group1, err));
        if (rec2) static_cast<void>(readIndexGroup(rec2, set, 0, group2, err));
    });
}

bool TovoSeasonTimeIndexControl::getIndexedTime(SeasonTimeIndexedDataRec* rec, char* person,
                                                int distance, TIME_TYPE group, int& err)
{
    return getIndexedTimePair(rec, nullptr, person, distance, group, group, err);
}

void TovoSeasonTimeIndexControl::copyGroup(const SeasonTimeIndexedDataRec& from, SeasonTimeIndexedDataRec* rec)
{
    if (!rec) return;
    // Every group fills the same members.
    SeasonTimeIndexedDataRec source = from;
    // Copies the members a group has, and no others: the person, distance and time info of rec
    // stay as they were. The map of group 0 serves for any group.
    for (const TovoRecordField& field : GROUP_FIELDS[0])
        std::memcpy(field.member(rec), field.member(&source), field.size);
}

// On a true return the row was missing, not unique or unreadable, and no group has been read into
// the array.
bool TovoSeasonTimeIndexControl::getAllIndexedTimes(SeasonTimeIndexedDataRec groups[TOVO_TIME_GROUPS],
                                                    char* person, int distance, int& err)
{
    return readSingleRow(person, distance, err, [&](TovoResultSet* set) {
        // The row is of the index list just read: a group read from it does not fail.
        for (int g = 0; g < TOVO_TIME_GROUPS; ++g)
            static_cast<void>(readIndexGroup(&groups[g], set, 0, TIME_TYPE(g), err));
    });
}

bool TovoSeasonTimeIndexControl::getIndexedListInfo(TovoResultSet* set, char* line, int row,
                                                    TIME_TYPE group, int mode, int& err)
{
    err = 0;
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    if (!line) return false;
    int distance = set->getIntField(row, fc::stiDistance);
    // The heading line needs neither a group nor a time, so it is settled before both are checked:
    // distance 500 with the default unit gives "500 meter".
    if (mode == 2) {
        formatLine(line, "%i %s", distance, unit.c_str());
        return false;
    }
    // Another mode or a bad group returns false with the line unchanged, so the caller's earlier
    // text stays in it.
    if ((mode != 0 && mode != 1) || !validGroup(group)) return false;
    SeasonTimeIndexedDataRec rec{};
    // The set is the index list, as looked at above: the read does not fail.
    static_cast<void>(readIndexGroup(&rec, set, row, group, err));
    // A group without a time still gives a line, the label padded to 20 characters and a colon, in
    // mode 1 as well as in mode 0.
    if (rec.sstFinalTime < 1) {
        formatLine(line, "%-20s:", labels[group].c_str());
        return false;
    }
    char time[TOVO_RACE_TIME_SIZE] = {};
    TovoResultSet::time2char(rec.sstFinalTime, time, rec.sstTimeType == 2 ? 1 : 0);
    char date[TOVO_DATE_TEXT_SIZE] = {};
    TovoResultSet::dateToStr(date, rec.sstDate);
    const char* marker = rec.sstTimeType == manualMode() ? manualMarker() : "";
    // Mode 0 lists the groups of one distance and starts with the label; mode 1 lists one group
    // over the distances and starts with the distance, right-aligned in five places: 500 gives "
    // 500m".
    if (mode == 0)
        formatLine(line, "%-20s: %10s   %10s  %-2s  %3s", labels[group].c_str(), time, date,
                   rec.irkIcerinkCode, marker);
    else
        formatLine(line, "%5im  %10s   %10s  %-2s  %3s", distance, time, date, rec.irkIcerinkCode,
                   marker);
    return false;
}

// ---------------------------------------------------------------------------------------
// Storing and deleting

std::vector<int> TovoSeasonTimeIndexControl::columns()
{
    // The order is person, distance, then six columns for each group, 2 + 7 * 6 = 44 in total.
    // rowValues() has to add its values in exactly this order, as the inserter pairs the two by
    // position.
    std::vector<int> codes = {fc::stiPersonID, fc::stiDistance};
    for (const TovoFieldMap& group : GROUPS)
        for (const TovoRecordField& field : group) codes.push_back(field.fieldCode);
    return codes;
}

TovoRowValues TovoSeasonTimeIndexControl::rowValues(const SeasonTimeIndexedDataRec groups[TOVO_TIME_GROUPS],
                                                    const char* person, int distance)
{
    TovoRowValues row;
    // These two come before the groups because columns() starts with the person and the distance.
    row.text(handleText(person)).text(numberText(distance));
    for (int g = 0; g < TOVO_TIME_GROUPS; ++g) {
        int ignored = 0;   // the group maps hold no handle fields: nothing is refused
        static_cast<void>(row.record(GROUPS[g], &groups[g], -1, nullptr, ignored));
    }
    return row;
}

bool TovoSeasonTimeIndexControl::storeIndexRow(const SeasonTimeIndexedDataRec groups[TOVO_TIME_GROUPS],
                                               const char* person, int distance, int& err)
{
    err = 0;
    // Adds a row without looking for an existing one, so a caller that replaces a row has to
    // delete the old one first. The row counts as stored when both add and finish return false.
    TovoRowInserter row(session, TBL_SEASONTIMES_INDEX, columns());
    return row.add(rowValues(groups, person, distance), err) || row.finish(err);
}

bool TovoSeasonTimeIndexControl::deleteIndexRowsWhere(const char* where, int& err)
{
    err = 0;
    return sqlDelete(session, nullptr, err, TBL_SEASONTIMES_INDEX, nullptr, where);
}

// The two arguments set the scope: person and distance name one pair, a person alone all of that
// person's rows, a distance alone that distance for everybody, and neither the whole index. A
// distance of 0 or less counts as not given, so a caller with a doubtful distance must check it
// first.
bool TovoSeasonTimeIndexControl::deleteIndexRows(const char* person, int& err, int distance)
{
    err = 0;
    std::string distanceText = numberText(distance);
    if (noPerson(person)) {
        // Only what a build of the distance rebuilds: the rows of that distance.
        if (distance > 0)
            return deleteSeasonTimeIndexByFieldWhere(session, err, fc::stiDistance,
                                                     distanceText.c_str(), nullptr);
        return deleteAllSeasonTimeIndex(session, err);
    }
    char where[SQL_DELETE_SIZE] = {};
    if (distance > 0) sqlAddCondition(where, fc::stiDistance, SQL_EQ, distanceText.c_str(), err);
    return deleteSeasonTimeIndexByFieldWhere(session, err, fc::stiPersonID, handleText(person).c_str(), where);
}

void TovoSeasonTimeIndexControl::destroySeasonTimeIndexResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a SeasonTimesIndexResultSet on a foreign object, ignored.");
}

void TovoSeasonTimeIndexControl::readSeasonTime(TovoResultSet* set, int row, SeasonTimeIndexedDataRec* rec)
{
    INDEXED.readRow(set, row, rec);
}

// Goes by preference and not by speed: home track if asked for, then the season's best, then the
// personal best. With no home track time, 41200 for the season and 40100 as personal best, the
// 41200 is chosen. The result points into the caller's array and is null when none of these groups
// has a time.
const SeasonTimeIndexedDataRec* TovoSeasonTimeIndexControl::drawingGroup(const SeasonTimeIndexedDataRec* groups,
                                                                         bool preferHomeRink)
{
    for (TIME_TYPE group : {TIME_OWNTRACK, TIME_OVERALL, TIME_PB}) {
        if (group == TIME_OWNTRACK && !preferHomeRink) continue;
        if (groups[group].sstFinalTime > 0) return &groups[group];
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// The rows of a competition's persons

bool TovoSeasonTimeIndexControl::getDrawingTimes(char* competition, int distance, bool preferHomeRink,
                                                 std::unordered_map<long long, SeasonTimeIndexedDataRec>& times,
                                                 int& err)
{
    err = 0;
    times.clear();
    // This refusal leaves err at 0, so the return value is what tells it from an empty result.
    if (distance < 1) return true;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::stiDistance, SQL_EQ, numberText(distance).c_str(), err);
    std::string persons = competitorsOfCompetition(fc::stiPersonID, fc::cptPersonID, competition, err);
    sqlAndCondition(where, persons.c_str(), err);
    if (err != 0) return true;
    std::unique_ptr<TovoResultSet> set(selectSeasonTimeIndexListSet(session, err, nullptr, where, nullptr));
    if (err != 0) return true;
    // A person with several rows has none that counts, as with getAllIndexedTimes.
    std::unordered_map<long long, int> rows;
    // Counting needs its own pass, because a person's second row may come after the first has been
    // used. Rows for persons 7, 8, 7 give counts of 2 and 1, and the second pass takes person 8.
    for (int row = 0; row < set->getRowCount(); ++row) ++rows[set->getInt64Field(row, fc::stiPersonID)];
    for (int row = 0; row < set->getRowCount(); ++row) {
        long long person = set->getInt64Field(row, fc::stiPersonID);
        if (rows[person] != 1) continue;
        SeasonTimeIndexedDataRec groups[TOVO_TIME_GROUPS] = {};
        // A group read from a row of the set in hand; one that cannot be read stays empty and
        // counts as no time.
        for (int g = 0; g < TOVO_TIME_GROUPS; ++g)
            static_cast<void>(readIndexGroup(&groups[g], set.get(), row, TIME_TYPE(g), err));
        // A person without a usable time gets no entry, so callers look the person up and treat a
        // miss as no time.
        if (const SeasonTimeIndexedDataRec* chosen = drawingGroup(groups, preferHomeRink)) times[person] = *chosen;
    }
    // Codes from the group reads do not count against the result, which is complete at this point.
    err = 0;
    return false;
}

bool TovoSeasonTimeIndexControl::getCompetitionIndex(char* competition,
                                                     std::map<std::pair<long long, int>, TovoIndexedTimes>& rows,
                                                     int& err, int distance)
{
    err = 0;
    rows.clear();
    std::string where = competitorsOfCompetition(fc::stiPersonID, fc::cptPersonID, competition, err);
    // The competitor condition is wrapped as one piece before the distance is joined to it, and
    // both must hold.
    if (distance > 0)
        where = cond::all({cond::piece(where), cond::eq(cond::col(fc::stiDistance), cond::text(numberText(distance)))})
                    .text();
    if (err != 0) return true;
    std::unique_ptr<TovoResultSet> set(selectSeasonTimeIndexListSet(session, err, nullptr, where.c_str(), nullptr));
    if (err != 0) return true;
    for (int row = 0; row < set->getRowCount(); ++row) {
        TovoIndexedTimes& times =
            rows[{set->getInt64Field(row, fc::stiPersonID), set->getIntField(row, fc::stiDistance)}];
        // The first row of a person and distance fills the groups; later ones just raise the
        // counter. Two rows leave rows at 2 with the groups of the first, so a caller can see that
        // the pair is not unique.
        if (++times.rows > 1) continue;
        // The group reads get a code of their own, which keeps err at 0 for the successful return.
        int groupErr = 0;
        for (int g = 0; g < TOVO_TIME_GROUPS; ++g)
            // A row of the set in hand.
            static_cast<void>(readIndexGroup(&times.groups[g], set.get(), row, TIME_TYPE(g), groupErr));
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Building the index

bool TovoSeasonTimeIndexControl::createIndexOfCompetition(char* competition, int& err)
{
    err = 0;
    char inner[SQL_SELECT_SIZE] = {};
    sqlAddCondition(inner, fc::sstCompetitionID, SQL_EQ, argText(competition).c_str(), err);
    // Leaves before the transaction starts, as a condition that could not be built must not decide
    // what is deleted.
    if (err != 0) return true;
    // Every person and distance the competition's times (deleted ones too) stand in.
    const std::vector<int> timed = {fc::sstPersonID, fc::sstDistance};
    // The competition picks the pairs of person and distance, but each pair is rebuilt from its
    // times in every competition. A pair whose times have all been deleted loses its index row and
    // gets none back.
    return rebuildIndex(err, nullptr, [&](int& e) {
        if (deleteIndexRowsWhere(sqlInSelect({fc::stiPersonID, fc::stiDistance}, timed, inner).c_str(), e))
            return true;
        // Errors in building the condition are gathered here and passed on; buildIndexRows tests
        // them after its select and fails the build.
        int selectErr = 0;
        char where[SQL_SELECT_SIZE] = {};
        sqlAndCondition(where, sqlInSelect(timed, timed, inner).c_str(), selectErr);
        return buildIndexRows(e, nullptr, nullptr, nullptr, where, selectErr);
    });
}

bool TovoSeasonTimeIndexControl::createIndex(int& err, TovoProgressFunc progress, char* person,
                                             int distance)
{
    std::string who = handleText(person);
    bool onePerson = !noPerson(person);
    // The delete and the select below must cover the same person and distance. A wider delete
    // would lose rows, a wider select would add a second row beside one that stayed.
    return rebuildIndex(err, progress, [&](int& e) {
        // A delete refused undoes the unit: rows built beside the old ones would count twice.
        if (deleteIndexRows(onePerson ? who.c_str() : nullptr, e, distance)) return true;
        int selectErr = 0;
        char where[SQL_SELECT_SIZE] = {};
        if (onePerson) sqlAddCondition(where, fc::sstPersonID, SQL_EQ, who.c_str(), selectErr);
        if (distance > 0)
            sqlAddAndCondition(where, fc::sstDistance, SQL_EQ, numberText(distance).c_str(), selectErr);
        return buildIndexRows(e, progress, nullptr, nullptr, where, selectErr);
    });
}

bool TovoSeasonTimeIndexControl::createIndexOfPersons(int& err, TovoProgressFunc progress, const char* persons,
                                                      const char* personColumn)
{
    return rebuildIndex(err, progress, [&](int& e) {
        int deleteErr = 0;
        // The text in persons is the start of the join, so it must be given. The index table is
        // joined to it on the handle column named by personColumn, which limits the delete to the
        // rows of those persons.
        const std::string rows =
            persons + cond::straightJoin(tableName(TBL_SEASONTIMES_INDEX), nullptr,
                                         cond::eq(cond::col(fc::stiPersonID), cond::named(personColumn)));
        if (sqlDelete(session, nullptr, deleteErr, TBL_SEASONTIMES_INDEX, rows.c_str(), nullptr)) {
            e = deleteErr;
            return true;
        }
        char where[SQL_SELECT_SIZE] = {};
        // The condition starts empty, since the join with persons already sets the scope of the
        // select.
        return buildIndexRows(e, progress, persons, personColumn, where, deleteErr);
    });
}

bool TovoSeasonTimeIndexControl::rebuildIndex(int& err, TovoProgressFunc progress,
                                              const std::function<bool(int& err)>& build)
{
    err = 0;
    static char updating[] = "UPDATING TIME INDEX";
    if (progress) progress(updating, 0);
    // Delete and rebuild as one unit: a reader never sees the rows in scope missing, and a
    // build whose read is refused leaves the index as it was.
    TovoTransaction transaction(session);
    if (transaction.begin(err)) return true;
    // The build tells by its return value whether the work may stay: true takes back its deletes
    // together with the rows it added.
    if (build(err)) {
        transaction.rollback();
        return true;
    }
    int commitErr = 0;
    // A code the build has already set is kept; the commit's code is used when there is none.
    if (transaction.commit(commitErr) && err == 0) err = commitErr;
    return err != 0;
}

bool TovoSeasonTimeIndexControl::buildIndexRows(int& err, TovoProgressFunc progress, const char* persons,
                                                const char* personColumn, char* where, int selectErr)
{
    static const int COLUMNS[] = {fc::sstID,         fc::sstPersonID,  fc::sstDistance,
                                  fc::sstDate,       fc::sstFinalTime, fc::sstTimeType,
                                  fc::sstTimeInfo,   fc::sstIcerinkID, fc::sstLaps,
                                  fc::irkIcerinkCode, fc::irkCountryID, fc::prsIceRinkID, -1};
    // Each person and distance together, fastest first; equal times by date, then as stored.
    static const int ORDER[] = {fc::sstPersonID, fc::sstDistance, fc::sstFinalTime,
                                fc::sstDate,     fc::sstID,       -1};
    // The conditions are added to the caller's own buffer, so it must have SQL_SELECT_SIZE
    // characters. Deleted times and times of deleted persons drop out here.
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

    const TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    // Without instance info this stays empty and no time can match it, so every time within the
    // season goes to the foreign group.
    const std::string ownCountry = info ? fieldText(info->ownCountryID) : std::string();
    TovoRowInserter rows(session, TBL_SEASONTIMES_INDEX, TovoSeasonTimeIndexControl::columns());
    // A refused statement fails the build, so that the rebuild's transaction keeps the rows that
    // were there instead of committing an index with persons missing.
    bool refused = false;
    // A refusal is noted and the walk goes on; the flag decides the return value at the end, and
    // rebuildIndex then rolls everything back.
    auto store = [&](const SeasonTimeIndexedDataRec* groups, const std::string& who, int metres) {
        int e = 0;
        if (rows.add(TovoSeasonTimeIndexControl::rowValues(groups, who.c_str(), metres), e)) {
            err = e;
            refused = true;
        }
    };

    // Holds the groups of the pair being walked. Sorted times of 38000 from an earlier season,
    // 39000 in the own country and 39500 abroad, the last two in season, give personal best 38000,
    // overall and national 1 39000, and foreign 39500.
    SeasonTimeIndexedDataRec groups[TOVO_TIME_GROUPS] = {};
    std::string current;
    int currentDistance = 0;
    int n = set->getRowCount();
    int countdown = 0;
    for (int i = 0; i < n; ++i) {
        // Reports progress at rows 0, 2000, 4000 and so on: row 4000 of 10000 gives 40. The wide
        // multiplication keeps i * 100 from overflowing an int beyond some 21 million rows.
        if (countdown == 0) {
            countdown = 2000;
            if (progress) progress(nullptr, int((long long)i * 100 / n));
        }
        --countdown;
        SeasonTimeIndexedDataRec row{};
        readSeasonTime(set.get(), i, &row);
        std::string rowPerson = row.sstPersonID;
        // A row without a person, distance or time can belong to no index row and must not start a
        // new pair.
        if (numberTextsEqual(rowPerson.c_str(), "") || row.sstDistance == 0 || row.sstFinalTime == 0) continue;
        // A change of person or distance closes the pair before it. This works because the sort
        // keeps the rows of a pair together; unsorted rows would store the same pair more than
        // once.
        if (rowPerson != current || row.sstDistance != currentDistance) {
            if (!current.empty()) store(groups, current, currentDistance);
            for (SeasonTimeIndexedDataRec& g : groups) g = SeasonTimeIndexedDataRec{};
            current = rowPerson;
            currentDistance = row.sstDistance;
            groups[TIME_PB] = row;   // the fastest of all seasons and rinks
        }
        // The personal best is set above this test, so it may come from any season; the groups
        // below take times of the current season dates.
        if (!TovoSeasonDates::holds(owner, row.sstDate)) continue;
        // Fills a group if it is still free and tells whether it did. As the rows come fastest
        // first, the first to arrive is the best, and a filled sstID marks the group as taken.
        auto take = [&](TIME_TYPE group) {
            if (groups[group].sstID[0]) return false;
            groups[group] = row;
            return true;
        };
        take(TIME_OVERALL);
        std::string country = set->getFieldText(i, fc::irkCountryID);
        if (!numberTextsEqual(country.c_str(), "") && country == ownCountry) {
            // The chain stops at the first free group, so one time fills one national group.
            // Own-country times of 40100, 40500, 40900 and 41300 fill the three in that order, and
            // the fourth is left out.
            take(TIME_NATIONAL1) || take(TIME_NATIONAL2) || take(TIME_NATIONAL3);
            std::string rink = set->getFieldText(i, fc::sstIcerinkID);
            // The home track is the person's own rink, not the installation's. It is tested within
            // the own-country branch, so a home rink abroad does not count.
            if (!numberTextsEqual(rink.c_str(), "") && rink == set->getFieldText(i, fc::prsIceRinkID))
                take(TIME_OWNTRACK);
        } else {
            take(TIME_FOREIGN);   // another country, or no rink at all
        }
    }
    // No later row closes the last pair, so it is stored here. With no usable rows current is
    // still empty and nothing is stored.
    if (!current.empty()) store(groups, current, currentDistance);
    int e = 0;
    // Rows may still be waiting in the inserter, so a refusal can show up here for the first time
    // and has to fail the build too.
    if (rows.finish(e)) {
        err = e;
        refused = true;
    }
    return refused;
}

// ---------------------------------------------------------------------------------------
// Index data from a file

bool TovoSeasonTimeIndexControl::importTempFromFile(char* file, int& err)
{
    err = 0;
    char* data = nullptr;
    int size = 0;
    if (readWholeFile(platform::mapWindowsPath(argText(file)).c_str(), &data, &size, err)) {
        logPrintf("Import of seasontimes index data failed, file not found.");
        return true;
    }
    // Frees the file's content on every return; cursor and end merely point into it.
    std::unique_ptr<char[]> buffer(data);
    char* cursor = data;
    char* end = data + size;
    // A time of 0 ms is no time: a header line ("dist", "time") reads so and stops the import.
    auto timeOf = [](const std::string& text, int& ms) {
        return TovoResultSet::char2time(text.c_str(), &ms) && ms > 0;
    };
    // A field longer than this is no field of these lines: the import stops there.
    constexpr int FIELD_SIZE = 256;
    char field[FIELD_SIZE + 1];
    bool ended = true;
    // Reads the next field and fails at the end of the data or on a field that is too long. After
    // a success, ended tells whether that field was the last of its line.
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
        logPrintf("Import of seasontimes index data: line %i (%s, %i m) not stored.", lines, number.c_str(),
                  distance);
    };
    while (cursor < end) {
        std::string number, metres, best;
        // A line starts with number, distance and best time, then may have a date and passing
        // times. A line that ends before its third field stops the import, and the lines after it
        // are not read.
        if (!next(number) || ended || !next(metres) || ended || !next(best)) break;
        int bestTime = 0;
        if (!timeOf(best, bestTime)) break;
        ++lines;
        int date = 0;
        std::string text;
        // The date may be missing; it then stays 0.
        if (!ended && next(text)) date = TovoResultSet::strToDate(text.data(), 2);
        std::vector<int> passings;
        bool listEnded = false;
        int ignored = 0;
        // The fields are read to the end of the line even when they no longer count, so that the
        // next round starts on a new line. The first text that is no time closes the list: 10500,
        // x, 38000 keeps just 10500.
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
        // The first ten characters of the field make up the number; the rest is dropped before the
        // lookup and the log lines.
        number = number.substr(0, 10);
        int distance = std::atoi(metres.c_str());
        if (ignored > 0)
            logPrintf("Import of seasontimes index data: %i passing times beyond %i ignored for %s, %i m.",
                      ignored, TOVO_SEASONTIME_MAX_PASSINGS, number.c_str(), distance);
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
        // False means that one row was found: its groups are carried over into the new row, so the
        // national, foreign and home track times survive the import.
        if (!getAllIndexedTimes(groups, person.data(), distance, lineErr)) {
            // The row of before goes, or the line stays out: a second row would count twice.
            if (deleteIndexRows(person.c_str(), lineErr, distance)) {
                refuse(number, distance);
                continue;
            }
        } else {
            for (SeasonTimeIndexedDataRec& g : groups) g = SeasonTimeIndexedDataRec{};
        }
        // The file's best time replaces the personal best even when the stored one is faster. The
        // file names no rink or timing mode, so the rink code is emptied and the mode set to 0.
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
        // Passings count from the start, so the one at the last lap is the finish time: with 4
        // laps it is passings[3]. With fewer passings than laps the finish is unknown, and the
        // season time stays as it was.
        if (laps > 0 && passings.size() >= size_t(laps)) season.sstFinalTime = passings[laps - 1];
        if (storeIndexRow(groups, person.c_str(), distance, lineErr)) refuse(number, distance);
    }
    // A refused commit leaves none of the lines stored.
    if (transaction.commit(lineErr)) {
        err = lineErr;
        return true;
    }
    if (refused > 0) logPrintf("Import of seasontimes index data: %i of %i lines not stored.", refused, lines);
    // True means that at least one line was left out, not that nothing was stored: the other lines
    // have been committed, and err has the code of the last refusal.
    return refused > 0;
}
