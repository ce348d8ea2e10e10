#include "competition/TovoOutcomeSessionControl.h"

#include "competition/TovoCompReportOptionsPlus.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "competition/TovoOutcomeResultSet.h"
#include "competition/TovoPairSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoCodes.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "db/TovoSessionGeneralInterface.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoClubSessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

const char* const FAILED_COMPETITOR = "Failure retrieving competitor data.";
const char* const FAILED_PERSON = "Failure retrieving person data.";
const char* const FAILED_PAIRS = "Failure retrieving competitor pair data.";

// The sorts of compute.
constexpr int SORT_LIMITED = 1;
constexpr int SORT_PER_DISTANCE = 2;
constexpr int SORT_CLUB = 3;
constexpr int SORT_ICERINK = 4;
constexpr int SORT_COUNTRY = 6;

// Pair-list modes: a competitor's heats of the given distances, up to a distance number, on
// one distance.
constexpr int PAIRS_OF_DISTANCES = 1;
constexpr int PAIRS_UP_TO_NUMBER = 6;
constexpr int PAIRS_ON_DISTANCE = 7;
// Competitor-list modes: all of the competition, those with a heat on one distance (once per
// heat), those with a heat on any of the distances.
constexpr int COMPETITORS_ALL = 2;
constexpr int COMPETITORS_ON_DISTANCE = 3;
constexpr int COMPETITORS_ON_DISTANCES = 4;

// Status fields of a heat.
constexpr int PROFILE_OC = 2;
constexpr int PROFILE_NO_TIME = 3;
constexpr int VALID_NF = 2;
constexpr int VALID_NS = 4;
constexpr int VALID_WD = 5;

// What the run's options ask, named after their effect (the letters are those of the
// competition's report options).
struct Run {
    int sort = 0;
    int standard = 500;              // metres of the standard distance
    bool fastestPerLength = false;   // F: only the fastest race of each length counts
    bool keepDisqualified = false;   // D: an other-invalid race does not drop the competitor
    bool timesAsTheyAre = false;     // C: no normalisation to the standard distance
    bool withoutLengths = false;     // N: group texts without the list of lengths
    bool clubType = false;           // club, rink, country or points classification
    bool perDistance = true;         // false in the classification per distance
    bool final = false;
    int splitLevel = 0, pointsSplitLevel = 0;
    bool splitLevelC = false, pointsSplitLevelC = false, groupSplit = false;
};

// Handles in rows of TOVO_HANDLE_SIZE bytes, as the controls take them.
class HandleRows {
public:
    void add(const std::string& handle)
    {
        bytes.resize(bytes.size() + TOVO_HANDLE_SIZE, 0);
        copyField(&bytes[bytes.size() - TOVO_HANDLE_SIZE], handle.c_str(), TOVO_HANDLE_SIZE);
    }
    int count() const { return int(bytes.size() / TOVO_HANDLE_SIZE); }
    char* at(int i) { return &bytes[size_t(i) * TOVO_HANDLE_SIZE]; }
    char (*rows())[TOVO_HANDLE_SIZE]
    {
        return bytes.empty() ? nullptr : reinterpret_cast<char (*)[TOVO_HANDLE_SIZE]>(bytes.data());
    }

private:
    std::vector<char> bytes;
};

// The time normalised to the standard distance. Computed in 64 bits throughout, so that long
// times and long standard distances never overflow.
int normalisedTime(int time, int standard, int length)
{
    long long value = static_cast<long long>(time) * standard / length;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The invalid count a race's validity selects.
void countInvalid(TovoOutcomeRecord& rec, const RitDataRec& heat)
{
    if (heat.crtTimeValid == VALID_NS) ++rec.notStarted;
    else if (heat.crtTimeValid == VALID_WD) ++rec.withdrawn;
    else if (heat.crtTimeValid == VALID_NF && heat.crtTimeProfile == 1 && heat.crtTimeInfo == 0) ++rec.notFinished;
    else ++rec.otherInvalid;
}

int invalidRaces(const TovoOutcomeRecord& rec)
{
    return rec.otherInvalid + rec.notStarted + rec.withdrawn + rec.notFinished;
}

// Evaluates one race in list order: what it adds to the record's counts, its raw and
// normalised time, and whether it is taken at all (its length then joins the list).
void evaluateRace(const Run& run, TovoOutcomeRecord& rec, TovoOutcomeRace& race, const DistanceDataRec& distance)
{
    const RitDataRec& heat = race.heat;
    race.distanceNumber = distance.cdsDistanceNumber;
    race.length = distance.cdsDistance;
    int raceStandard = !distance.repOptionC && distance.cdsReferenceDistance > 0 ? distance.cdsReferenceDistance
                                                                                  : run.standard;
    bool asItIs = distance.repOptionC || run.timesAsTheyAre || distance.cdsDistance == 0;
    auto timed = [&] {
        int time = heat.crtFinalTime;
        if (time > 0 && distance.cdsDistanceNumber > rec.lastDistance) {
            rec.lastTime = time;
            rec.lastDistance = distance.cdsDistanceNumber;
        }
        if (time == 0) {
            ++rec.noTime;
            ++rec.missing;
            return;
        }
        race.rawTime = time;
        race.normalised = asItIs ? time : normalisedTime(time, raceStandard, distance.cdsDistance);
        race.counts = true;
        ++rec.results;
    };
    bool taken = true;
    if (heat.crtTimeValid == 0) {
        if (heat.crtTimeProfile == 0 || heat.crtTimeProfile == 1) {
            timed();
        } else if (heat.crtTimeProfile == PROFILE_OC) {
            rec.ocSeen = rec.noPlace = true;
            if (run.perDistance) {
                taken = false;
            } else {
                timed();
                ++rec.missing;
            }
        } else if (heat.crtTimeProfile == PROFILE_NO_TIME) {
            ++rec.noTime;
        } else {
            taken = false;
        }
    } else if (!run.fastestPerLength) {
        rec.noPlace = true;
        ++rec.missing;
        countInvalid(rec, heat);
    } else {
        race.counts = true;
        race.normalised = 0;
        ++rec.results;
    }
    if (taken) rec.lengths.insert(std::upper_bound(rec.lengths.begin(), rec.lengths.end(), race.length), race.length);
    race.resultsSoFar = rec.results;
    race.statusValue = ((rec.results - rec.noTime) * 16 + rec.notStarted) * 100 + (99 - rec.lastDistance);
    race.lastTime = rec.lastTime;
}

// The record's points and the running sums of its races.
void sumRaces(const Run& run, TovoOutcomeRecord& rec)
{
    int sum = 0;
    if (!run.fastestPerLength) {
        for (TovoOutcomeRace& race : rec.races) {
            if (race.counts) sum += race.normalised;
            race.sum = sum;
        }
        rec.points = sum;
        return;
    }
    // Of each length only the race with the lowest positive normalised time counts; one with
    // 0 gives way to any positive one, and counted with 0 it leaves the competitor without a
    // place.
    rec.lengths.erase(std::unique(rec.lengths.begin(), rec.lengths.end()), rec.lengths.end());
    std::map<int, TovoOutcomeRace*> best;
    for (TovoOutcomeRace& race : rec.races) {
        if (!race.counts) continue;
        race.counts = false;
        TovoOutcomeRace*& b = best[race.length];
        bool better = !b || (race.normalised > 0 && (b->normalised == 0 || race.normalised < b->normalised));
        if (better) b = &race;
    }
    for (auto& [length, race] : best) {
        race->counts = true;
        if (race->normalised != 0) continue;
        rec.noPlace = true;
        ++rec.missing;
        if (race->heat.crtTimeValid != 0) countInvalid(rec, race->heat);
    }
    for (TovoOutcomeRace& race : rec.races) {
        if (race.counts) sum += race.normalised;
        race.sum = race.counts ? sum : 0;
    }
    if (!rec.races.empty()) rec.races.back().sum = sum;
    rec.points = sum;
}

// The status value, the distance count and the group text with the lengths.
void finishRecord(const Run& run, TovoOutcomeRecord& rec)
{
    rec.statusValue = ((rec.results - rec.noTime) * 16 + rec.otherInvalid * 5 + rec.notStarted * 10 +
                       rec.withdrawn * 15 + rec.notFinished) * 100 + (99 - rec.lastDistance);
    rec.distanceCount = int(rec.lengths.size());
    if (!rec.groupText.empty()) rec.groupText += ". ";
    if (run.clubType || run.withoutLengths || rec.lengths.empty()) return;
    char part[32];
    for (size_t i = 0; i < rec.lengths.size(); ++i) {
        std::snprintf(part, sizeof part, i == 0 ? "(%5u" : ", %5u", unsigned(rec.lengths[i]));
        rec.groupText += part;
    }
    rec.groupText += ")";
}

bool ordered(const TovoOutcomeRecord& a, const TovoOutcomeRecord& b)
{
    if (a.groupPriority != b.groupPriority) return a.groupPriority > b.groupPriority;
    if (int c = a.groupKey.compare(b.groupKey)) return c < 0;
    return a.sortKey < b.sortKey;
}

// Sorted by group priority (higher first), group key and sort key; [begin, end) of every
// group (a run of records with the same group text and key).
std::vector<std::pair<size_t, size_t>> sortIntoGroups(std::vector<TovoOutcomeRecord>& records)
{
    // The records are large: their order is sorted, then they are moved once into it.
    std::vector<size_t> order(records.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return ordered(records[a], records[b]); });
    std::vector<TovoOutcomeRecord> sorted;
    sorted.reserve(records.size());
    for (size_t i : order) sorted.push_back(std::move(records[i]));
    records.swap(sorted);
    std::vector<std::pair<size_t, size_t>> groups;
    for (size_t i = 0; i < records.size(); ++i) {
        if (i == 0 || !TovoOutcomeResultSet::sameGroup(records[i], records[i - 1])) groups.push_back({i, i});
        groups.back().second = i + 1;
    }
    return groups;
}

// One race of a group, by record and race index.
struct RaceRef {
    TovoOutcomeRecord* rec;
    TovoOutcomeRace* race;
};

// The group's races by distance.
std::map<std::string, std::vector<RaceRef>> racesByDistance(std::vector<TovoOutcomeRecord>& records, size_t begin,
                                                            size_t end)
{
    std::map<std::string, std::vector<RaceRef>> byDistance;
    for (size_t r = begin; r < end; ++r)
        for (TovoOutcomeRace& race : records[r].races)
            byDistance[handleText(race.heat.crtDistanceID)].push_back({&records[r], &race});
    return byDistance;
}

// a's figures after its race stand better than b's.
bool standsBetter(const RaceRef& a, const RaceRef& b)
{
    if (a.race->resultsSoFar != b.race->resultsSoFar) return a.race->resultsSoFar > b.race->resultsSoFar;
    if (a.race->sum != b.race->sum) return a.race->sum < b.race->sum;
    if (a.race->statusValue != b.race->statusValue) return a.race->statusValue < b.race->statusValue;
    if (a.race->lastTime != b.race->lastTime) return a.race->lastTime > b.race->lastTime;
    return a.rec->competitor.cptStartNumber < b.rec->competitor.cptStartNumber;
}

// Standings, ranks and differences of every race of the group, and the behind values.
void rateGroup(std::vector<TovoOutcomeRecord>& records, size_t begin, size_t end)
{
    for (auto& [distance, races] : racesByDistance(records, begin, end)) {
        // The standing is the number of races that stand better: the place of the first of
        // its equals in the races sorted by standsBetter.
        std::vector<RaceRef> byStanding = races;
        std::sort(byStanding.begin(), byStanding.end(), standsBetter);
        std::vector<int> times;
        for (const RaceRef& r : races) {
            r.race->standing =
                int(std::lower_bound(byStanding.begin(), byStanding.end(), r, standsBetter) - byStanding.begin());
            const RitDataRec& h = r.race->heat;
            if (h.crtTimeValid == 0 && h.crtTimeProfile < 2 && h.crtFinalTime > 0) times.push_back(h.crtFinalTime);
        }
        std::sort(times.begin(), times.end());
        for (const RaceRef& r : races) {
            int own = r.race->heat.crtFinalTime;
            if (own <= 0 || times.empty()) continue;
            r.race->rank = 1 + int(std::lower_bound(times.begin(), times.end(), own) - times.begin());
            r.race->difference = own - times.front();
        }
    }
    // Behind: the running sum minus the lowest one at the same position among the placed
    // members whose race there counts (a position without one keeps the lowest before).
    size_t positions = 0;
    for (size_t r = begin; r < end; ++r) positions = std::max(positions, records[r].races.size());
    int lowest = INT_MAX;
    for (size_t p = 0; p < positions; ++p) {
        int here = INT_MAX;
        for (size_t r = begin; r < end; ++r) {
            const TovoOutcomeRecord& rec = records[r];
            if (!rec.noPlace && p < rec.races.size() && rec.races[p].counts) here = std::min(here, rec.races[p].sum);
        }
        if (here != INT_MAX) lowest = here;
        if (lowest == INT_MAX) continue;
        for (size_t r = begin; r < end; ++r) {
            TovoOutcomeRecord& rec = records[r];
            if (rec.races.empty()) continue;
            TovoOutcomeRace& race = rec.races[std::min(p, rec.races.size() - 1)];
            if (lowest < race.sum) race.behind = race.sum - lowest;
        }
    }
}

// The value of a record's handle, read on the first question and kept.
template <class Value, class Read>
const Value& once(std::unordered_map<std::string, Value>& cache, const char* handle, Read read)
{
    std::string key = handleText(handle);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, read(key)).first;
    return it->second;
}

TovoOutcomeResultSet* outcomeOf(TovoResultSet* set)
{
    return set && set->getKind() == TOVO_KIND_OUTCOME ? static_cast<TovoOutcomeResultSet*>(set) : nullptr;
}

int tablePoints(const TovoOutcomeRecord& rec, const char* distance)
{
    std::string of = distance ? handleText(distance) : std::string();
    int total = 0;
    for (const TovoOutcomeRace& race : rec.races)
        if (!distance || handleText(race.heat.crtDistanceID) == of) total += race.tablePoints;
    return total;
}

int groupTablePoints(TovoOutcomeResultSet& set, int group, const char* distance)
{
    int total = 0;
    for (int r = set.groupBegin(group); r < set.groupEnd(group); ++r)
        total += tablePoints(set.records[size_t(r)], distance);
    return total;
}

// One compute, in the order of its work: the records, their races, the points tables, then
// the groups in memory.
class Classification {
public:
    Classification(TovoSessionControl& owner, const Run& run, int& err) : owner(owner), run(run), err(err) {}

    // The work records of the chosen distances; false on failure, logged.
    bool readCompetitors(char* competition, char (*distances)[80], int distanceCount, char* club);
    // The races of every record, their figures, the points and the split parts.
    bool readRaces(char* competition);
    // Points places and points-table points.
    void awardTablePoints();
    // The records that take no part dropped; keys, groups, places, standings, ranks, behind.
    void classify();

    std::vector<TovoOutcomeRecord> records;

private:
    bool fail(const char* line)
    {
        logPrintf("%s", line);
        if (err == 0) err = SQL_ERR_FAILED;
        return false;
    }
    struct SplitParts {
        std::string key, points, text;
    };
    bool competitionDistances(char* competition);
    // The competitor and person of a record, as getCptrAndPersRecord gives them; false on
    // failure, logged.
    bool readCompetitor(char* competition, TovoOutcomeRecord& rec);
    // The heats of a record, those its own list of mode 1, 6 or 7 holds, in that list's order
    // (rowIndex their place in it) and all of them, however many; false on failure, logged.
    bool readHeats(char* competition, const TovoOutcomeRecord& rec, std::vector<RitDataRec>& heats);
    // The same from the record's own list.
    bool listHeats(const TovoOutcomeRecord& rec, std::vector<RitDataRec>& heats);
    // The rows of the competition's heat list that the record's own list holds; false when
    // that list's filter cannot be told from the rows (a distance handle that is no record ID).
    bool selectHeatRows(const TovoOutcomeRecord& rec, std::vector<int>& rows);
    // Each distance, category and group is read once per compute.
    const DistanceDataRec* distanceOf(const char* handle);
    const SplitParts& splitOf(const char* category);
    // The group's number or name (getNo, getName).
    const std::string& groupText(std::unordered_map<std::string, std::string>& cache, const char* group,
                                 bool (TovoGroupSessionControl::*read)(char*, char*, int&));
    void groupTexts();

    TovoSessionControl& owner;
    const Run& run;
    int& err;
    HandleRows chosen;
    int lastDistance = 0;
    std::unordered_map<std::string, DistanceDataRec> distanceCache;
    std::unordered_map<std::string, SplitParts> splitCache;
    std::unordered_map<std::string, std::string> groupNumbers, groupNames;
    // The competitors and persons of the competition, read at once when the first is asked for.
    bool competitorsRead = false;
    std::unordered_map<std::string, TovoCompetitorAndPerson> competitorsAndPersons;
    // The heats of the competition's competitors in one list, each competitor's rows in the
    // order of its own list of mode 1 (distance number, pair, lane; then ID); read when the
    // first record's are asked for. A list that cannot be read leaves each record to its own.
    bool heatsRead = false;
    std::unique_ptr<TovoResultSet> heatList;
    std::unordered_map<std::string, std::vector<int>> heatRows;
    std::vector<long long> chosenIds;
    // What the club, rink and country classifications read of each handle: found, name, code.
    struct Names {
        bool found = false;
        std::string name, code;
    };
    std::unordered_map<std::string, Names> clubNames, rinkNames, countryNames;
};

bool Classification::competitionDistances(char* competition)
{
    // The array grows until every distance of the competition fits.
    for (int capacity = 64;; capacity *= 2) {
        std::vector<char> handles(size_t(capacity) * TOVO_HANDLE_SIZE, 0);
        int count = 0;
        bool failed = owner.distance->getCompetitionHandles(competition, handles.data(), count, err, capacity);
        if (failed && err == TOVO_ERR_CODE_NO_ROOM) continue;
        if (failed) return false;
        for (int i = 0; i < count; ++i) chosen.add(handleText(&handles[size_t(i) * TOVO_HANDLE_SIZE]));
        return true;
    }
}

bool Classification::readCompetitors(char* competition, char (*distances)[80], int distanceCount, char* club)
{
    for (int i = 0; distances && i < distanceCount; ++i) chosen.add(handleText(distances[i]));
    TovoCompetitorSessionControl& competitors = *owner.competitor;
    // One list of competitors into records; each takes the row's handle, competitor and person.
    auto take = [&](TovoResultSet* list, int rows, const std::string& distance, const std::string& text) {
        records.reserve(records.size() + size_t(std::max(rows, 0)));
        for (int row = 0; row < rows; ++row) {
            TovoOutcomeRecord rec;
            rec.distance = distance;
            rec.groupText = text;
            if (competitors.getHandle(list, rec.handle, row, err)) return fail(FAILED_COMPETITOR);
            if (!readCompetitor(competition, rec)) return false;
            rec.noScaling = run.timesAsTheyAre;
            records.push_back(std::move(rec));
        }
        return true;
    };
    auto list = [&](int mode, char (*handles)[80], int count, const std::string& distance, const std::string& text) {
        TovoResultSet* set = nullptr;
        int rows = 0;
        bool ok = competitors.getList(&set, rows, mode, err, competition, handles, count, club)
                      ? fail(FAILED_COMPETITOR)
                      : take(set, rows, distance, text);
        competitors.destroyCompetitorResultSet(set);
        return ok;
    };
    if (run.sort == SORT_PER_DISTANCE) {
        if (chosen.count() == 0 && !competitionDistances(competition)) return false;
        for (int i = 0; i < chosen.count(); ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%3d", owner.distance->getNoFromHandle(chosen.at(i), err));
            if (!list(COMPETITORS_ON_DISTANCE, chosen.rows() + i, 1, chosen.at(i), number)) return false;
        }
    } else if (chosen.count() > 0) {
        if (!list(COMPETITORS_ON_DISTANCES, chosen.rows(), chosen.count(), "", "")) return false;
    } else {
        if (!list(COMPETITORS_ALL, nullptr, 0, "", "")) return false;
        if (!competitionDistances(competition)) return false;
    }
    lastDistance = owner.distance->getLastDistance(chosen.count() > 0 ? chosen.at(0) : nullptr, chosen.count(), err);
    err = 0;
    return true;
}

const DistanceDataRec* Classification::distanceOf(const char* handle)
{
    std::string key = handleText(handle);
    auto it = distanceCache.find(key);
    if (it != distanceCache.end()) return &it->second;
    DistanceDataRec rec{};
    if (owner.distance->getRecordFromHandle(&rec, key.data(), 0, err)) return nullptr;
    return &distanceCache.emplace(key, rec).first->second;
}

const Classification::SplitParts& Classification::splitOf(const char* category)
{
    return once(splitCache, category, [&](std::string& key) {
        // A category that cannot be read gives empty parts.
        char split[TOVO_SPLIT_CODE_SIZE] = {}, points[TOVO_SPLIT_CODE_SIZE] = {}, text[TOVO_SPLIT_TEXT_SIZE] = {};
        int splitErr = 0;
        static_cast<void>(owner.category->getSplitCode(split, points, text, key.data(), run.splitLevel, run.pointsSplitLevel, splitErr));
        return SplitParts{split, points, text};
    });
}

const std::string& Classification::groupText(std::unordered_map<std::string, std::string>& cache, const char* group,
                                             bool (TovoGroupSessionControl::*read)(char*, char*, int&))
{
    return once(cache, group, [&](std::string& key) {
        char text[TOVO_GROUP_LINE_SIZE] = {};
        int groupErr = 0;
        (owner.group->*read)(text, key.data(), groupErr);
        return std::string(text);
    });
}

bool Classification::readCompetitor(char* competition, TovoOutcomeRecord& rec)
{
    TovoCompetitorSessionControl& competitors = *owner.competitor;
    if (!competitorsRead) {
        competitorsRead = true;
        int readErr = 0;
        if (competitors.getCompetitionCptrAndPersRecords(competition, competitorsAndPersons, readErr))
            competitorsAndPersons.clear();
    }
    auto found = competitorsAndPersons.find(rec.handle);
    if (found != competitorsAndPersons.end()) {
        rec.competitor = found->second.competitor;
        rec.person = found->second.person;
        return true;
    }
    // Not in the read of the whole competition (or that read failed): one by one.
    if (competitors.getCptrAndPersRecord(&rec.person, &rec.competitor, rec.handle, err))
        return fail(rec.competitor.cptPersonID[0] ? FAILED_PERSON : FAILED_COMPETITOR);
    return true;
}

bool Classification::listHeats(const TovoOutcomeRecord& rec, std::vector<RitDataRec>& heats)
{
    TovoPairSessionControl& pairs = *owner.pair;
    char number[TOVO_HANDLE_SIZE] = {};
    if (lastDistance > 0) std::snprintf(number, sizeof number, "%d", lastDistance);
    TovoResultSet* list = nullptr;
    int entries = 0;
    char handle[TOVO_HANDLE_SIZE] = {};
    copyField(handle, rec.handle);
    err = 0;
    bool refused;
    if (run.sort == SORT_PER_DISTANCE) {
        char distance[1][TOVO_HANDLE_SIZE] = {};
        copyField(distance[0], rec.distance.c_str());
        refused = pairs.getList(&list, entries, handle, PAIRS_ON_DISTANCE, err, distance, 1, nullptr);
    } else if (run.sort == SORT_LIMITED || run.sort == SORT_COUNTRY) {
        refused = pairs.getList(&list, entries, handle, PAIRS_OF_DISTANCES, err, chosen.rows(), chosen.count(), nullptr);
    } else {
        refused = pairs.getList(&list, entries, handle, PAIRS_UP_TO_NUMBER, err, &number, 1, nullptr);
    }
    bool ok = !refused;
    for (int i = 0; ok && i < entries; ++i) {
        RitDataRec heat{};
        ok = !pairs.getFirstRecordOfPair(list, &heat, i, 0, err);
        if (ok) heats.push_back(heat);
    }
    pairs.destroyPairResultSet(list);
    return ok || fail(FAILED_PAIRS);
}

bool Classification::selectHeatRows(const TovoOutcomeRecord& rec, std::vector<int>& rows)
{
    auto own = heatRows.find(rec.handle);
    if (own == heatRows.end()) return true;
    TovoResultSet& list = *heatList;
    auto distanceOfRow = [&](int row) { return handleRecordId(list.getFieldText(row, fc::crtDistanceID)); };
    const long long only = handleRecordId(rec.distance);
    if (run.sort == SORT_PER_DISTANCE && only == TOVO_NO_RECORD_ID) return false;
    for (int row : own->second) {
        bool taken = true;
        if (run.sort == SORT_PER_DISTANCE) {
            taken = rec.distance.empty() || distanceOfRow(row) == only;
        } else if (run.sort == SORT_LIMITED || run.sort == SORT_COUNTRY) {
            taken = chosen.count() == 0 ||
                    std::find(chosenIds.begin(), chosenIds.end(), distanceOfRow(row)) != chosenIds.end();
        } else if (lastDistance > 0) {
            taken = list.getIntField(row, fc::cdsDistanceNumber) <= lastDistance;
        }
        if (taken) rows.push_back(row);
    }
    return true;
}

bool Classification::readHeats(char* competition, const TovoOutcomeRecord& rec, std::vector<RitDataRec>& heats)
{
    if (!heatsRead) {
        heatsRead = true;
        TovoResultSet* list = nullptr;
        int rows = 0, listErr = 0;
        const bool refused = owner.pair->getCompetitionList(&list, rows, competition, listErr);
        heatList.reset(list);
        // Without the list of the whole competition each competitor's heats are listed alone.
        if (refused) heatList.reset();
        TovoResultSet* heats = heatList.get();
        struct Key {
            int number, pair, lane;
            long long id;
            auto operator<=>(const Key&) const = default;
        };
        std::vector<Key> keys;
        for (int row = 0; heats && row < heats->getRowCount(); ++row) {
            keys.push_back({heats->getIntField(row, fc::cdsDistanceNumber), heats->getIntField(row, fc::crtPairNr),
                            heats->getIntField(row, fc::crtTrack), heats->getInt64Field(row, fc::crtID)});
            heatRows[heats->getFieldText(row, fc::crtCompetitorID)].push_back(row);
        }
        for (auto& [competitor, own] : heatRows)
            std::sort(own.begin(), own.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
        chosenIds = handleRecordIds(chosen.rows(), chosen.count());
    }
    std::vector<int> rows;
    if (!heatList || !selectHeatRows(rec, rows)) return listHeats(rec, heats);
    for (size_t i = 0; i < rows.size(); ++i) {
        RitDataRec heat{};
        // Rows of the list read above.
        static_cast<void>(owner.heats->getRecFromIx(heatList.get(), &heat, rows[i], 0, err));
        heat.rowIndex = int(i);
        heats.push_back(heat);
    }
    return true;
}

bool Classification::readRaces(char* competition)
{
    for (TovoOutcomeRecord& rec : records) {
        std::vector<RitDataRec> heats;
        if (!readHeats(competition, rec, heats)) return false;
        if (heats.size() > size_t(TOVO_OUTCOME_MAX_RACES)) {
            logPrintf("Maximum pair capacity (%i) per competitor exceeded.", TOVO_OUTCOME_MAX_RACES);
            heats.resize(TOVO_OUTCOME_MAX_RACES);
        }
        for (const RitDataRec& heat : heats) {
            TovoOutcomeRace race;
            race.heat = heat;
            rec.races.push_back(race);
        }
        for (TovoOutcomeRace& race : rec.races) {
            const DistanceDataRec* distance = distanceOf(race.heat.crtDistanceID);
            if (!distance) return fail(FAILED_PAIRS);
            evaluateRace(run, rec, race, *distance);
        }
        sumRaces(run, rec);
        finishRecord(run, rec);
        const SplitParts& split = splitOf(rec.competitor.cptCategoryID);
        rec.splitKey = split.key;
        rec.splitPoints = split.points;
        rec.splitText = split.text;
        std::string cls = std::to_string(unsigned(rec.competitor.cptClass));
        if (run.splitLevelC) {
            rec.splitText += " Cl." + cls;
            rec.splitKey += cls;
        }
        if (run.pointsSplitLevelC) rec.splitPoints += cls;
    }
    err = 0;
    return true;
}

void Classification::awardTablePoints()
{
    // Points place: the races of every record on the same distance, within the same points
    // split, with a lower raw time; OC races take none and are not counted.
    std::map<std::pair<std::string, std::string>, std::vector<int>> times;
    auto placed = [](const TovoOutcomeRace& race) {
        return race.rawTime > 0 && race.heat.crtTimeProfile != PROFILE_OC;
    };
    for (TovoOutcomeRecord& rec : records)
        for (TovoOutcomeRace& race : rec.races)
            if (placed(race)) times[{handleText(race.heat.crtDistanceID), rec.splitPoints}].push_back(race.rawTime);
    for (auto& [key, list] : times) std::sort(list.begin(), list.end());
    for (TovoOutcomeRecord& rec : records)
        for (TovoOutcomeRace& race : rec.races) {
            if (!placed(race)) continue;
            const std::vector<int>& list = times[{handleText(race.heat.crtDistanceID), rec.splitPoints}];
            race.pointsPlace = int(std::lower_bound(list.begin(), list.end(), race.rawTime) - list.begin());
        }
    // The points table of each chosen distance (its own, else the competition's).
    std::map<std::string, std::vector<int>> tables;
    for (int i = 0; i < chosen.count(); ++i) {
        std::vector<int>& table = tables[chosen.at(i)];
        int size = 0, tableErr = 0;
        if (owner.distance->getPointsTableFromHandle(chosen.at(i), table, size, 0, tableErr)) table.clear();
        table.resize(size_t(std::max(size, 0)));
    }
    for (TovoOutcomeRecord& rec : records) {
        for (TovoOutcomeRace& race : rec.races) {
            auto table = tables.find(handleText(race.heat.crtDistanceID));
            if (table != tables.end() && race.pointsPlace >= 0 && race.pointsPlace < int(table->second.size()))
                race.tablePoints = table->second[size_t(race.pointsPlace)];
        }
        if (run.sort < SORT_CLUB) {
            rec.tableTotal = tablePoints(rec, nullptr);
            if (run.clubType) rec.groupPriority = rec.tableTotal;
        }
    }
}

void Classification::classify()
{
    std::erase_if(records, [&](const TovoOutcomeRecord& rec) {
        return (!run.keepDisqualified && rec.otherInvalid > 0) ||
               (rec.distanceCount == 0 && invalidRaces(rec) == 0 && rec.noTime == 0);
    });
    for (TovoOutcomeRecord& rec : records) {
        rec.groupKey = rec.groupText;
        if (run.groupSplit) {
            const std::string& number =
                groupText(groupNumbers, rec.competitor.cptGroupID, &TovoGroupSessionControl::getNo);
            char part[TOVO_GROUP_NUMBER_SIZE + 8];
            std::snprintf(part, sizeof part, " Cl.%4s", number.c_str());
            rec.groupText += part;
            std::snprintf(part, sizeof part, "%4s", number.c_str());
            rec.groupKey += part;
        }
        rec.groupKey += rec.splitKey;
        rec.groupText += rec.splitText;
        rec.sortKey = {unsigned(50 - (rec.distanceCount - rec.missing)), unsigned(rec.points),
                       unsigned(rec.statusValue), unsigned(rec.lastTime), unsigned(rec.competitor.cptStartNumber)};
    }
    for (auto [begin, end] : sortIntoGroups(records)) {
        // A member without a single time that counts has no place and takes none: no rank
        // before the first time, and the fastest is first however many wait before him.
        int timed = 0;
        for (size_t r = begin; r < end; ++r) {
            TovoOutcomeRecord& rec = records[r];
            const bool hasTime = std::any_of(rec.races.begin(), rec.races.end(),
                                             [](const TovoOutcomeRace& race) { return race.rawTime > 0; });
            rec.place = timed + 1;
            if (hasTime) ++timed;
            else rec.noPlace = true;
            // Before the last distance a member who skated fewer lengths is not placed yet.
            if (!run.final && rec.distanceCount < records[begin].distanceCount) rec.noPlace = true;
        }
        rateGroup(records, begin, end);
    }
    groupTexts();
}

// The texts of the club, rink and country classifications, whose groups are ordered by their
// points-table points; the group names of the others when groups are split.
void Classification::groupTexts()
{
    if (run.sort == SORT_CLUB || run.sort == SORT_ICERINK || run.sort == SORT_COUNTRY) {
        // Each club, rink or country is read once.
        for (TovoOutcomeRecord& rec : records) {
            const Names* names = nullptr;
            if (run.sort == SORT_CLUB) {
                names = &once(clubNames, rec.competitor.cptClubID, [&](std::string& key) {
                    ClubDataRec club{};
                    int lookErr = 0;
                    bool found = !owner.club->getRecordFromHandle(&club, key.data(), 0, lookErr);
                    return Names{found, fieldText(club.clbClubName), fieldText(club.clbClubCode)};
                });
            } else if (run.sort == SORT_ICERINK) {
                names = &once(rinkNames, rec.person.prsIceRinkID, [&](std::string& key) {
                    IcerinkDataRec rink{};
                    int lookErr = 0;
                    bool found = !owner.icerink->getRecordFromHandle(&rink, key.data(), 0, lookErr);
                    return Names{found, fieldText(rink.irkIcerinkName), fieldText(rink.irkIcerinkCode)};
                });
            } else {
                names = &once(countryNames, rec.competitor.cptCountryID, [&](std::string& key) {
                    CountryDataRec country{};
                    int lookErr = 0;
                    bool found = !owner.country->getRecordFromHandle(&country, TOVO_RECORD_TAG_COUNTRY, key.data(),
                                                                     0, lookErr);
                    return Names{found, fieldText(country.cntName1), fieldText(country.cntCountryCode)};
                });
            }
            if (names->found) {
                rec.groupText = names->name;
                rec.shortText = names->code;
            }
            // The groups follow the new texts.
            rec.groupKey = rec.groupText;
        }
        for (auto [begin, end] : sortIntoGroups(records)) {
            int total = 0;
            for (size_t r = begin; r < end; ++r) total += tablePoints(records[r], nullptr);
            for (size_t r = begin; r < end; ++r) records[r].tableTotal = records[r].groupPriority = total;
        }
        sortIntoGroups(records);
    } else if (run.groupSplit) {
        // The group's name, and the category split within it, so that the parts of a group
        // split by category are told apart.
        for (TovoOutcomeRecord& rec : records)
            rec.groupText =
                groupText(groupNames, rec.competitor.cptGroupID, &TovoGroupSessionControl::getName) + rec.splitText;
    }
}

} // namespace

bool TovoOutcomeSessionControl::compute(TovoResultSet** set, int& groupCount, char* competition, int /*ignored*/,
                                        int& error, TovoCompReportOptionsPlus* options, unsigned char sort,
                                        char (*distances)[80], int distanceCount, char* club)
{
    error = 0;
    groupCount = 0;
    if (set) *set = nullptr;
    if (!options || !owner || !session) {
        error = SQL_ERR_FAILED;
        return true;
    }
    CompetitionDataRec competitionRec{};
    if (owner->competition->getRecordFromHandle(competition, &competitionRec, 0, error)) return true;

    const TovoCompReportOptions& o = options->options;
    Run run;
    run.sort = sort;
    run.standard = options->standardDistance >= 1 ? options->standardDistance : competitionRec.cmpReferenceDistance;
    if (run.standard < 1) run.standard = 500;
    run.fastestPerLength = o.showFastest;
    run.keepDisqualified = o.showDisqualified;
    run.timesAsTheyAre = o.addTimes;
    run.withoutLengths = o.detectClassification;
    run.clubType = o.noSplit != 0;
    run.perDistance = options->perDistance;
    // The final flag of the report runs of this session control.
    run.final = owner->finalReportRun();
    run.splitLevel = o.splitLevel;
    run.splitLevelC = o.splitLevelC;
    run.pointsSplitLevel = o.pointsSplitLevel;
    run.pointsSplitLevelC = o.pointsSplitLevelC;
    run.groupSplit = o.groupSplit;

    try {
        Classification work(*owner, run, error);
        if (!work.readCompetitors(competition, distances, distanceCount, club) || !work.readRaces(competition))
            return true;
        work.awardTablePoints();
        work.classify();
        auto* outcome = new TovoOutcomeResultSet(competitionRec, o, std::move(work.records), sort, run.final);
        groupCount = outcome->groupCount();
        if (set) *set = outcome;
        else delete outcome;
    } catch (const std::bad_alloc&) {
        logPrintf("Failure allocating the classification.");
        error = SQL_ERR_FAILED;
        return true;
    }
    error = 0;
    return false;
}

void TovoOutcomeSessionControl::destroyOutcomeResultSet(TovoResultSet* set)
{
    recordDestroySet(set, RESULT_SET_KIND, session,
                     "Bad call: Request to destroy a OutcomeResultSet on a foreign object, ignored.");
}

// ---------------------------------------------------------------------------------------
// Readers

bool TovoOutcomeSessionControl::getDistanceResult(TovoResultSet* set, RitDataRec* heat, int& time, int& points,
                                                  int& sum, int& behind, int& rank, int& difference, int& standing,
                                                  int& metres, int n, int /*ignored*/, int& err)
{
    err = 0;
    time = points = sum = behind = rank = difference = metres = 0;
    standing = -1;
    TovoOutcomeResultSet* outcome = outcomeOf(set);
    if (!outcome) {
        err = TOVO_ERR_FOREIGN_SET;
        return false;
    }
    const TovoOutcomeRecord* rec = outcome->currentMember();
    if (!rec || rec->races.empty() || n < 0) return false;
    const TovoOutcomeRace& own = rec->races[std::min(size_t(n), rec->races.size() - 1)];
    sum = own.sum;
    if (!rec->noPlace) behind = own.behind;

    // Aligned to the group's first member: its race n's length and how often that length came
    // before select the member's race.
    const TovoOutcomeRecord* first = outcome->groupFirstMember();
    const TovoOutcomeRace* race = nullptr;
    if (first == rec) {
        if (size_t(n) < rec->races.size()) race = &rec->races[size_t(n)];
    } else if (first && size_t(n) < first->races.size()) {
        int length = first->races[size_t(n)].length;
        int occurrence = 0;
        for (int j = 0; j < n; ++j) occurrence += first->races[size_t(j)].length == length;
        for (const TovoOutcomeRace& r : rec->races)
            if (r.length == length && occurrence-- == 0) {
                race = &r;
                break;
            }
    }
    if (!race) return false;
    if (heat) *heat = race->heat;
    metres = race->length;
    if (race->heat.crtTimeValid == 0 && race->heat.crtTimeProfile != PROFILE_NO_TIME) {
        time = race->heat.crtFinalTime;
        points = race->normalised;
        rank = race->rank;
        difference = race->difference;
        standing = race->standing;
    }
    return true;
}

int TovoOutcomeSessionControl::getDistancePoints(TovoResultSet* set, char* distance)
{
    TovoOutcomeResultSet* outcome = outcomeOf(set);
    const TovoOutcomeRecord* rec = outcome ? outcome->currentMember() : nullptr;
    return rec ? tablePoints(*rec, distance ? distance : "") : 0;
}

int TovoOutcomeSessionControl::getTotalPoints(TovoResultSet* set)
{
    TovoOutcomeResultSet* outcome = outcomeOf(set);
    const TovoOutcomeRecord* rec = outcome ? outcome->currentMember() : nullptr;
    return rec ? tablePoints(*rec, nullptr) : 0;
}

int TovoOutcomeSessionControl::getGroupDistancePoints(TovoResultSet* set, char* distance)
{
    TovoOutcomeResultSet* outcome = outcomeOf(set);
    return outcome ? groupTablePoints(*outcome, outcome->currentGroupIndex(), distance ? distance : "") : 0;
}

int TovoOutcomeSessionControl::getGroupPoints(TovoResultSet* set)
{
    TovoOutcomeResultSet* outcome = outcomeOf(set);
    return outcome ? groupTablePoints(*outcome, outcome->currentGroupIndex(), nullptr) : 0;
}

int TovoOutcomeSessionControl::getGroupRank(TovoResultSet* set)
{
    TovoOutcomeResultSet* outcome = outcomeOf(set);
    if (!outcome) return -1;
    int g = outcome->currentGroupIndex();
    if (g > 0 && groupTablePoints(*outcome, g, nullptr) == groupTablePoints(*outcome, g - 1, nullptr)) return -1;
    return g;
}

void TovoOutcomeSessionControl::getShortText(TovoResultSet* set, char* text)
{
    if (!text) return;
    TovoOutcomeResultSet* outcome = outcomeOf(set);
    const TovoOutcomeRecord* rec = outcome ? outcome->currentMember() : nullptr;
    copyField(text, rec ? rec->shortText.c_str() : "", TOVO_OUTCOME_SHORT_TEXT_SIZE);
}

void TovoOutcomeSessionControl::getDistanceCountText(TovoResultSet* set, char* text)
{
    if (!text) return;
    TovoOutcomeResultSet* outcome = outcomeOf(set);
    const TovoOutcomeRecord* rec = outcome ? outcome->currentMember() : nullptr;
    std::snprintf(text, TOVO_OUTCOME_SHORT_TEXT_SIZE, "%d", rec ? int(rec->races.size()) : 0);
}

int TovoOutcomeSessionControl::getPairNo(TovoResultSet* set)
{
    TovoOutcomeResultSet* outcome = outcomeOf(set);
    const TovoOutcomeRecord* rec = outcome ? outcome->currentMember() : nullptr;
    return rec && !rec->races.empty() ? rec->races.front().heat.crtPairNr : 0;
}

bool TovoOutcomeSessionControl::getNextTrack(TovoResultSet* set, int length, bool& outer)
{
    TovoOutcomeResultSet* outcome = outcomeOf(set);
    const TovoOutcomeRecord* rec = outcome ? outcome->currentMember() : nullptr;
    if (!rec) return true;
    for (auto race = rec->races.rbegin(); race != rec->races.rend(); ++race)
        if (race->length == length) {
            outer = race->heat.crtTrack == TRACK_INNER;
            return false;
        }
    return true;
}
