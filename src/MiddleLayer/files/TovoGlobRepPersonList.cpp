/*
 * Builds the list that a person loop walks: build reads the selection's persons, setupPersList
 * joins them with their season times in one pass, merge works out points and missing distances,
 * and the list is then filtered, sorted and cut. Filtering comes before sorting so that ranks
 * count only persons who stay, and the cut comes last because it relies on equal group keys
 * standing together. The group key, made once per person, is the first thing the comparators look
 * at; sortPersList and limitPersListCnt see a new group wherever it changes.
 */
#include "files/TovoGlobRepPersonList.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoGlobRepInput.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

// The place of a word is its PERSSORT_ value, so the two must change together; the empty text ends
// the table.
const char* const TovoGlobRepPersonList::sortOptPers[] = {"Name", "Refno", "Licno", "Cat", "Time",
                                                          "TimeIncomplete", ""};

namespace {

constexpr int SCALE_DISTANCE = 500;   // points are times over 500 m

const GlobRepPersonRec& rec(const void* p) { return *static_cast<const GlobRepPersonRec*>(p); }

template <size_t N> int compareText(const char (&a)[N], const char (&b)[N])
{
    // strncmp stops at N, so a text that fills its array without an ending zero is not read beyond
    // it.
    return std::strncmp(a, b, N);
}

int compareKeys(const GlobRepPersonRec& a, const GlobRepPersonRec& b)
{
    return compareText(a.groupKey, b.groupKey);
}

} // namespace

int TovoGlobRepPersonList::build(GlobRepInput& selection, char* competition, int distanceCount, int sort)
{
    clear();
    TovoResultSet* persons = nullptr;
    int count = 0, err = 0;
    bool failed = owner_->person->getList(&persons, count, err, &selection, competition);
    if (!failed)
        failed = setupPersList(persons, count, selection, competition, distanceCount, sort != PERSSORT_TIME, err);
    // The rows are given back on failure too; setupPersList has copied what it needs into the
    // list.
    owner_->destroyResultSet(persons);
    if (failed) {
        clear();
        // A call can report failure and leave err at 0, which the caller would take for success,
        // so a general code stands in.
        return err != 0 ? err : SQL_ERR_FAILED;
    }
    filterPersList(sort, selection, distanceCount);
    sortPersList(sort);
    if (selection.maximumCount > 0 && selection.maximumCount < int(list.size()))
        limitPersListCnt(selection.maximumCount);
    return 0;
}

bool TovoGlobRepPersonList::setupPersList(TovoResultSet* persons, int rows, GlobRepInput& selection,
                                          char* competition, int distanceCount, bool keepIncomplete, int& err)
{
    err = 0;
    list.clear();
    list.reserve(std::max(rows, 0));
    TovoResultSet* times = nullptr;
    if (distanceCount > 0) {
        int timeCount = 0;
        if (owner_->seasonTimes->getList(&times, timeCount, err, &selection, competition)) {
            owner_->destroyResultSet(times);
            return true;
        }
    }
    // Both lists come in ascending person ID: one pass over both. The cursor is the person of
    // the season-time group last taken.
    SeasonTimeIndexedDataRec firsts[TOVO_GLOBREP_DISTANCES], seconds[TOVO_GLOBREP_DISTANCES],
        thirds[TOVO_GLOBREP_DISTANCES];
    // With persons 3, 5 and 9 and time groups for 5 and 7, person 3 takes the walk to 5 and is
    // skipped, person 5 matches the group already in the buffers, and person 9 walks past 7 to the
    // end and stops the loop. Rows out of ID order would lose their times.
    long long cursor = 0;
    bool more = true;
    for (int row = 0; row < rows; ++row) {
        PersonListRowRec read{};
        int rowErr = 0;
        if (owner_->person->getRecord(persons, &read.record, row, 1, rowErr)) continue;
        GlobRepPersonRec p{};
        p.person = read.record;
        copyField(p.personHandle, read.handle);
        copyField(p.categoryCode, read.categoryCode);
        setGroupKey(p, selection.grouping);
        // Without a selected distance each person that can be read enters the list; with one, a
        // person who has no season-time group is left out, whatever the sort.
        if (distanceCount > 0) {
            long long id = handleRecordId(p.personHandle);
            while (cursor < id && more) {
                char who[TOVO_HANDLE_SIZE] = {};
                int walkErr = 0;
                // The walk reads the set in hand and does not fail; more says where it ends.
                static_cast<void>(owner_->seasonTimes->getGroupByPersRecord(times, firsts, seconds, thirds, who, selection.distances,
                                                          distanceCount, more, walkErr));
                cursor = handleRecordId(who);
            }
            if (cursor < id) break;      // no times left for this person and those after it
            if (cursor > id) continue;   // this person has no times
            if (!merge(p, firsts, seconds, thirds, selection, distanceCount, keepIncomplete)) continue;
        }
        list.push_back(p);
    }
    owner_->destroyResultSet(times);
    return false;
}

bool TovoGlobRepPersonList::merge(GlobRepPersonRec& p, SeasonTimeIndexedDataRec* firsts,
                                  SeasonTimeIndexedDataRec* seconds, SeasonTimeIndexedDataRec* thirds,
                                  const GlobRepInput& selection, int distanceCount, bool keepIncomplete)
{
    TovoSeasonTimesSessionControl* times = owner_->seasonTimes;
    for (int i = 0; i < distanceCount; ++i) {
        times->toLiteRecord(&p.first[i], &firsts[i]);
        times->toLiteRecord(&p.second[i], &seconds[i]);
        times->toLiteRecord(&p.third[i], &thirds[i]);
        SeasonTimeDataRecLite chosen = p.first[i];
        if (selection.timeType == 5) {
            // The mean of the index times, the first always counted.
            long long sum = p.first[i].sstFinalTime;
            // Times of 40000 and 41000 with no third give 81000 / 2 = 40500. The chosen record
            // carries only this mean; its other values stay empty.
            int n = 1;
            for (const SeasonTimeDataRecLite* t : {&p.second[i], &p.third[i]})
                if (t->sstFinalTime > 0) sum += t->sstFinalTime, ++n;
            chosen = SeasonTimeDataRecLite{};
            chosen.sstFinalTime = int(sum / n);
        }
        p.chosen[i] = chosen;
        int time = chosen.sstFinalTime;
        int distance = selection.distances[i];
        if (time == 0) {
            // The Time sort drops the person at the first gap; the other sorts count the gap,
            // which adds no points.
            if (!keepIncomplete) return false;
            ++p.missing;
        } else {
            // A 1000 m time of 80000 ms gives 80000 * 500 / 1000 = 40000, with any fraction cut
            // off; at 500 m and below the time counts as it is. The product is formed in long long
            // because a time above 4294967 ms would overflow an int.
            p.points += distance <= SCALE_DISTANCE ? time : int((long long)time * SCALE_DISTANCE / distance);
        }
    }
    return true;
}

void TovoGlobRepPersonList::setGroupKey(GlobRepPersonRec& p, int grouping)
{
    p.groupKey[0] = 0;
    if (grouping < 1 || grouping > 5) return;
    int err = 0;
    // Groupings 4 and 5 use 2 and 3 category characters and add the class: position 7 with class 2
    // gives "007002". The leading zeros make the text order of the keys follow the number order.
    int characters = grouping <= 3 ? grouping : grouping - 2;
    int position = owner_->category->getCategorySortIndex(p.categoryCode, characters, err);
    char key[32];
    if (grouping <= 3) std::snprintf(key, sizeof key, "%03i", position);
    else std::snprintf(key, sizeof key, "%03i%03i", position, p.person.prsLBClass);
    copyField(p.groupKey, key);
}

void TovoGlobRepPersonList::filterPersList(int sort, const GlobRepInput& s, int distanceCount)
{
    // Without a limit nothing is dropped here, not even a person without points.
    if ((sort != PERSSORT_TIME && sort != PERSSORT_TIMEINCOMPLETE) || distanceCount <= 0 ||
        (s.maximumTime <= 0 && s.maximumPoints <= 0))
        return;
    std::erase_if(list, [&](const GlobRepPersonRec& p) {
        bool overTime = distanceCount == 1 && s.maximumTime > 0 && p.chosen[0].sstFinalTime > s.maximumTime;
        bool overPoints = s.maximumPoints > 0 && p.points > s.maximumPoints;
        return p.points <= 0 || overTime || overPoints;
    });
}

void TovoGlobRepPersonList::sortPersList(int sort)
{
    int (*compare)(const void*, const void*) = cmpPersName;
    switch (sort) {
    case PERSSORT_REFNO: compare = cmpPersRefNo; break;
    case PERSSORT_LICNO: compare = cmpPersLicNo; break;
    case PERSSORT_CAT: compare = cmpPersCat; break;
    case PERSSORT_TIME:
    case PERSSORT_TIMEINCOMPLETE: compare = cmpPersTime; break;
    default: break;
    }
    // The elements are large: the order is sorted, then each element moved once into its place
    // (along the cycles of the order, without a second list). Equal elements keep the order of
    // the person list.
    std::vector<int> order(list.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(&list[a], &list[b]) < 0; });
    std::vector<bool> placed(list.size(), false);
    for (size_t start = 0; start < list.size(); ++start) {
        if (placed[start]) continue;
        GlobRepPersonRec first = list[start];
        size_t at = start;
        // order[at] names the element that belongs at place at. For C, A, B the order is 1, 2, 0:
        // C is set aside, A moves to 0, B to 1, and C goes to 2 when the cycle is back at its
        // start.
        for (size_t from = size_t(order[at]); from != start; from = size_t(order[at])) {
            list[at] = list[from];
            placed[at] = true;
            at = from;
        }
        list[at] = first;
        placed[at] = true;
    }
    if (sort != PERSSORT_TIME && sort != PERSSORT_TIMEINCOMPLETE) return;
    // Numbers run on within a group, so equal times get different ranks; the other sorts leave
    // rank at 0.
    for (size_t i = 0; i < list.size(); ++i)
        list[i].rank = i == 0 || compareKeys(list[i], list[i - 1]) != 0 ? 1 : list[i - 1].rank + 1;
}

void TovoGlobRepPersonList::limitPersListCnt(int maximumCount)
{
    // In place: the kept elements move up, the group of each compared with the one before it.
    size_t kept = 0;
    int inGroup = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        // Earlier writes went only to places below i - 1, so list[i - 1] still holds its own
        // element here. With a maximum of 2, the keys A A A B leave A A B.
        inGroup = i == 0 || compareKeys(list[i], list[i - 1]) != 0 ? 1 : inGroup + 1;
        if (inGroup > maximumCount) continue;
        if (kept != i) list[kept] = list[i];
        ++kept;
    }
    list.resize(kept);
}

int TovoGlobRepPersonList::cmpPersName(const void* a, const void* b)
{
    if (int c = compareKeys(rec(a), rec(b))) return c;
    return compareText(rec(a).person.prsLastName, rec(b).person.prsLastName);
}

int TovoGlobRepPersonList::cmpPersRefNo(const void* a, const void* b)
{
    if (int c = compareKeys(rec(a), rec(b))) return c;
    return compareText(rec(a).person.prsNatRefNr, rec(b).person.prsNatRefNr);
}

int TovoGlobRepPersonList::cmpPersLicNo(const void* a, const void* b)
{
    if (int c = compareKeys(rec(a), rec(b))) return c;
    return compareText(rec(a).person.prsLicenceNr, rec(b).person.prsLicenceNr);
}

int TovoGlobRepPersonList::cmpPersCat(const void* a, const void* b)
{
    if (int c = compareKeys(rec(a), rec(b))) return c;
    return compareText(rec(a).categoryCode, rec(b).categoryCode);
}

int TovoGlobRepPersonList::cmpPersTime(const void* a, const void* b)
{
    const GlobRepPersonRec& x = rec(a);
    const GlobRepPersonRec& y = rec(b);
    if (int c = compareKeys(x, y)) return c;
    // Missing distances are compared before points, since a sum over fewer distances is smaller
    // and would otherwise win.
    if (x.missing != y.missing) return x.missing < y.missing ? -1 : 1;
    // No points come after every other value.
    if (x.points != y.points) {
        if (x.points == 0) return 1;
        if (y.points == 0) return -1;
        return x.points < y.points ? -1 : 1;
    }
    // Equal points are settled by the earlier date at the first selected distance.
    int dx = x.chosen[0].sstDate, dy = y.chosen[0].sstDate;
    return dx < dy ? -1 : dx > dy ? 1 : 0;
}
