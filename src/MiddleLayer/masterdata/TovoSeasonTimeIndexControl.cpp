#include "masterdata/TovoSeasonTimeIndexControl.h"

#include "db/SqlEngine.h"
#include "db/TovoFieldMap.h"
#include "db/TovoHelpers.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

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

const TovoFieldMap GROUPS[TOVO_TIME_GROUPS] = {
    GROUP_FIELDS[0], GROUP_FIELDS[1], GROUP_FIELDS[2], GROUP_FIELDS[3],
    GROUP_FIELDS[4], GROUP_FIELDS[5], GROUP_FIELDS[6],
};

const char* const DEFAULT_LABELS[TOVO_TIME_GROUPS] = {
    "Personal Best", "season 1", "season 2", "season 3", "foreign", "home track", "All",
};

// The code of the manual-time mark among the status codes.
constexpr int MANUAL_TIME_CODE = 7;

bool validGroup(int group) { return group >= 0 && group < TOVO_TIME_GROUPS; }

bool noPerson(const char* person) { return handleText(person).empty() || handleText(person) == "0"; }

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

void TovoSeasonTimeIndexControl::setupLingo(char** newLabels, char* newUnit)
{
    if (newLabels)
        for (int g = 0; g < TOVO_TIME_GROUPS; ++g)
            if (newLabels[g]) labels[g] = newLabels[g];
    if (newUnit) unit = newUnit;
}

char TovoSeasonTimeIndexControl::manualMode() const
{
    return owner ? owner->manualTimeMode() : 3;
}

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
    if (distance > 0) sqlAddAndCondition(where, fc::stiDistance, SQL_EQ, numberText(distance).c_str(), err);
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlFieldName(orderBy, fc::stiDistance);
    TovoResultSet* rows = selectSeasonTimeIndexListSet(session, err, nullptr, where, orderBy);
    count = rows->getRowCount();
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
    if (validGroup(group)) GROUPS[group].readRow(set, row, rec);
    return false;
}

bool TovoSeasonTimeIndexControl::readSingleRow(char* person, int distance, int& err,
                                               const std::function<void(TovoResultSet*)>& read)
{
    TovoResultSet* found = nullptr;
    int count = 0;
    const bool failed = getIndexedList(&found, count, err, person, distance);
    std::unique_ptr<TovoResultSet> set(found);
    if (failed || count == 0) {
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
    for (const TovoRecordField& field : GROUP_FIELDS[0])
        std::memcpy(field.member(rec), field.member(&source), field.size);
}

bool TovoSeasonTimeIndexControl::getAllIndexedTimes(SeasonTimeIndexedDataRec groups[TOVO_TIME_GROUPS],
                                                    char* person, int distance, int& err)
{
    return readSingleRow(person, distance, err, [&](TovoResultSet* set) {
        // The row is of the index list just read: a group read from it does not fail.
        for (int g = 0; g < TOVO_TIME_GROUPS; ++g) static_cast<void>(readIndexGroup(&groups[g], set, 0, TIME_TYPE(g), err));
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
    if (mode == 2) {
        formatLine(line, "%i %s", distance, unit.c_str());
        return false;
    }
    if ((mode != 0 && mode != 1) || !validGroup(group)) return false;
    SeasonTimeIndexedDataRec rec{};
    // The set is the index list, as looked at above: the read does not fail.
    static_cast<void>(readIndexGroup(&rec, set, row, group, err));
    if (rec.sstFinalTime < 1) {
        formatLine(line, "%-20s:", labels[group].c_str());
        return false;
    }
    char time[TOVO_RACE_TIME_SIZE] = {};
    TovoResultSet::time2char(rec.sstFinalTime, time, rec.sstTimeType == 2 ? 1 : 0);
    char date[TOVO_DATE_TEXT_SIZE] = {};
    TovoResultSet::dateToStr(date, rec.sstDate);
    const char* marker = rec.sstTimeType == manualMode() ? manualMarker() : "";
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
    std::vector<int> codes = {fc::stiPersonID, fc::stiDistance};
    for (const TovoFieldMap& group : GROUPS)
        for (const TovoRecordField& field : group) codes.push_back(field.fieldCode);
    return codes;
}

TovoRowValues TovoSeasonTimeIndexControl::rowValues(const SeasonTimeIndexedDataRec groups[TOVO_TIME_GROUPS],
                                                    const char* person, int distance)
{
    TovoRowValues row;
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
    TovoRowInserter row(session, TBL_SEASONTIMES_INDEX, columns());
    return row.add(rowValues(groups, person, distance), err) || row.finish(err);
}

bool TovoSeasonTimeIndexControl::deleteIndexRowsWhere(const char* where, int& err)
{
    err = 0;
    return sqlDelete(session, nullptr, err, TBL_SEASONTIMES_INDEX, nullptr, where);
}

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
