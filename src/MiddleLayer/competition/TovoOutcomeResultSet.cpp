/*
 * Holds a finished classification and walks it with cursors for the current group, member and
 * distance. The constructor finds the group boundaries once; the cursor methods then work on
 * indexes into the one sorted record list. A group is selected first, then its members, then the
 * races of the current member.
 */
#include "competition/TovoOutcomeResultSet.h"

#include <utility>

TovoOutcomeResultSet::TovoOutcomeResultSet(const CompetitionDataRec& competition, const TovoCompReportOptions& options,
                                           std::vector<TovoOutcomeRecord> records, int sort, bool final)
    : TovoResultSet(nullptr), competition(competition), options(options), records(std::move(records)), sort(sort),
      final(final)
{
    // Only neighbours are compared, so the records must arrive sorted group after group. The
    // parameter was moved from, hence this->records.
    for (size_t i = 0; i < this->records.size(); ++i)
        if (i == 0 || !sameGroup(this->records[i], this->records[i - 1])) groupStarts.push_back(int(i));
    member = groupBegin(0) < groupEnd(0) ? groupBegin(0) : -1;
}

int TovoOutcomeResultSet::getKind() { return KIND; }

int TovoOutcomeResultSet::groupBegin(int g) const
{
    // An unknown group gives 0 here and in groupEnd, which makes its range empty.
    return g >= 0 && g < groupCount() ? groupStarts[size_t(g)] : 0;
}

int TovoOutcomeResultSet::groupEnd(int g) const
{
    if (g < 0 || g >= groupCount()) return 0;
    // With 5 records and starts 0 and 3, group 0 is [0, 3) and group 1 is [3, 5).
    return g + 1 < groupCount() ? groupStarts[size_t(g) + 1] : int(records.size());
}

const TovoOutcomeRecord* TovoOutcomeResultSet::currentMember() const
{
    return member >= 0 && member < int(records.size()) ? &records[size_t(member)] : nullptr;
}

const TovoOutcomeRecord* TovoOutcomeResultSet::groupFirstMember() const
{
    return groupBegin(group) < groupEnd(group) ? &records[size_t(groupBegin(group))] : nullptr;
}

bool TovoOutcomeResultSet::selectGroup(char** text, int g)
{
    if (g < 0 || g >= groupCount()) return true;
    group = g;
    // Each group has at least one record, so this index is valid.
    member = groupBegin(g);
    distanceCursor = 0;
    if (text) *text = records[size_t(member)].groupText.data();
    return false;
}

int TovoOutcomeResultSet::startGroup()
{
    member = groupBegin(group) < groupEnd(group) ? groupBegin(group) : -1;
    return groupEnd(group) - groupBegin(group);
}

bool TovoOutcomeResultSet::getGroupMember(CompetitorDataRec* competitor, PersonDataRec* person, int* points,
                                          int* place, int m)
{
    int index = groupBegin(group) + m;
    if (m < 0 || index >= groupEnd(group)) return true;
    member = index;
    const TovoOutcomeRecord& rec = records[size_t(index)];
    if (competitor) *competitor = rec.competitor;
    if (person) *person = rec.person;
    if (points) *points = rec.points;
    // The test m > 0 keeps the comparison inside the group and index - 1 from going below 0. Of
    // three equal members only the first shows the place.
    if (place) *place = rec.noPlace || (m > 0 && tiesWithBefore(index)) ? 0 : rec.place;
    return false;
}

int TovoOutcomeResultSet::startDistances()
{
    distanceCursor = 0;
    const TovoOutcomeRecord* rec = currentMember();
    return rec ? int(rec->races.size()) : 0;
}

bool TovoOutcomeResultSet::tiesWithBefore(int index) const
{
    const TovoOutcomeRecord& a = records[size_t(index)];
    const TovoOutcomeRecord& b = records[size_t(index) - 1];
    // Equal sort keys in different groups are no tie.
    if (a.groupPriority != b.groupPriority || a.groupKey != b.groupKey) return false;
    // Final: all but the start number agree; else the last time does not count either.
    size_t parts = final ? 4 : 3;
    for (size_t i = 0; i < parts; ++i)
        if (a.sortKey[i] != b.sortKey[i]) return false;
    return true;
}
