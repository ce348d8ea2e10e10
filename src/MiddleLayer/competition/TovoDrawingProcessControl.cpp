/*
 * Runs two kinds of draw over the same steps. The full draw loads the competitors of a distance,
 * keeps pairs of an earlier race if asked, sorts, shuffles and pairs the rest, writes the heats
 * and drops the work area. The presentation draw sets the work area up once and then draws group
 * by group, building the pairs and writing the heats anew at each step. Both share drawingContext
 * and drawSettings, so newWorkArea has to run before the other steps, and starting a draw of
 * either kind replaces the work area of the one before.
 */
#include "competition/TovoDrawingProcessControl.h"

#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoRecordText.h"
#include "db/TovoRecordControl.h"
#include "db/TovoResultSet.h"
#include "db/TovoSeasonTimeRecords.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A list a control handed out, deleted with its own class.
using List = std::unique_ptr<TovoResultSet>;

// A list failed when its code says so or when there is none.
[[nodiscard]] bool listFailed(const List& list, int& err)
{
    // A list that is missing without a code gets one here, so that a true answer comes with an
    // error code.
    if (!list && err == 0) err = SQL_ERR_FAILED;
    return err != 0;
}

} // namespace

TovoDrawingProcessControl::~TovoDrawingProcessControl() = default;

// ---------------------------------------------------------------------------------------
// The full draw

bool TovoDrawingProcessControl::drawSingleDistance(char* competition, char* distance, bool redraw, int& err)
{
    err = 0;
    CompetitionDataRec rec{};
    if (owner->competition->getRecordFromHandle(competition, &rec, 0, err)) return true;
    if (owner->competition->decodeDrawSettings(&drawSettings, &rec, err)) return true;
    const TovoDrawSettings& s = drawSettings;

    if (newWorkArea(competition, distance, err)) return true;
    DrawingContextType& ctx = *drawingContext;
    setPairNumberOffset(s.continueNumbering);
    // A redraw takes the competitors from the distance's heats, a first draw from the list of
    // those entered.
    if (redraw ? loadHeats(err) : loadEntered(err)) return true;

    // Held apart from err, because writeHeats sets err anew and would wipe out the code of a
    // failed keep.
    int keepErr = 0;
    // Kept competitors leave drawRecs here, so grouping, sorting and shuffling touch the others
    // alone, and buildPairs puts the new pairs behind the kept ones.
    if (s.combinePairs) keepEarlierPairs(keepErr);
    assignDrawGroups(s.useGroups);
    assignSortValues(s.random, s.ownTrackTimeFirst);
    // Goes by the draw groups set two steps above, so it cannot come earlier. Members of kept
    // pairs are no longer in the list and stay in the draw.
    if (s.noDefaultGroup && s.useGroups && !redraw) ctx.removeDefaultGroup();
    // Competitors without a time carry the highest sort values: within their group they come last
    // when the quickest start and first otherwise.
    ctx.sortAll(groupDirection(), s.quickestFirst ? 1 : -1);
    // In a draw by time the clusters are cut from the quick end in both directions, so a smaller
    // cluster or a single competitor left over falls at the slow end.
    if (rec.cmpDrawClusterSize > 1)
        ctx.shuffleClusters(rec.cmpDrawClusterSize, s.quickestFirst, s.useGroups, s.spreadClubs);

    // buildPairs passes over draw groups that are not marked as drawn when groups are paired
    // apart, and a new work area has no marks.
    ctx.groupSorted[DRAWGROUP_ALL] = true;
    ctx.buildPairs(s);
    bool failed = writeHeats(!redraw, s.emptySecond, err);
    drawingContext.reset();
    // Pairs that could not be kept from the first race of a couple are a failure too, though
    // the heats were written.
    if (!failed && keepErr != 0) {
        err = keepErr;
        failed = true;
    }
    return failed;
}

bool TovoDrawingProcessControl::drawAllDistances(char* competition, bool redraw, int& err)
{
    err = 0;
    TovoResultSet* listed = nullptr;
    int count = 0;
    const bool refused = owner->distance->getList(&listed, count, 1, err, competition, nullptr);
    // Owned before the answer is looked at, so a list that comes with a refusal is freed too.
    List set(listed);
    if (refused || listFailed(set, err)) return true;
    bool failed = false;
    for (int row = 0; row < count; ++row) {
        char handle[TOVO_HANDLE_SIZE] = {};
        // Each distance has a code of its own, so one that fails does not hold up the rest. After
        // several failures err holds the code of the last.
        int e = 0;
        if (owner->distance->getHandle(set.get(), handle, row, e) || drawSingleDistance(competition, handle, redraw, e)) {
            err = e;
            failed = true;
        }
    }
    return failed;
}

// ---------------------------------------------------------------------------------------
// Steps of a draw

bool TovoDrawingProcessControl::newWorkArea(char* competition, char* distance, int& err)
{
    // Pointers to records of the previous work area are invalid from here on.
    drawingContext.reset();
    drawingContext = std::make_unique<DrawingContextType>(owner, competition, distance);
    return owner->distance->getRecordFromHandle(&drawingContext->distanceData, distance, 0, err);
}

void TovoDrawingProcessControl::setPairNumberOffset(bool continueNumbering)
{
    DrawingContextType& ctx = *drawingContext;
    int offset = 1, e = 0;
    if (continueNumbering) {
        TovoResultSet* listed = nullptr;
        int count = 0;
        const bool refused = owner->distance->getList(&listed, count, 1, e, ctx.competitionHandle, nullptr);
        List set(listed);
        // Without the list the work area keeps its initial offset of 1, and nothing is stored at
        // the distance.
        if (refused || listFailed(set, e)) return;
        int row = owner->distance->getIndexOfHandle(set.get(), ctx.distanceHandle, e);
        offset = owner->distance->firstContinuingPairNr(set.get(), row, e);
    }
    ctx.pairNumberOffset = offset;
    // The draw numbers from the offset in hand; a refused store keeps the distance's own.
    static_cast<void>(owner->distance->modifyPairNrOffset(ctx.distanceHandle, offset, e));
}

bool TovoDrawingProcessControl::loadEntered(int& err)
{
    DrawingContextType& ctx = *drawingContext;
    TovoResultSet* listed = nullptr;
    int count = 0;
    const bool refused = owner->competitor->getList(&listed, count, 1, err, ctx.competitionHandle, ctx.distanceHandle);
    List set(listed);
    if (refused || listFailed(set, err)) return true;
    // The records of the competition's competitors in one read; one that it does not hold (or
    // all, when it fails) read on its own.
    std::unordered_map<std::string, CompetitorDataRec> records;
    int readErr = 0;
    // Clearing drops whatever a failed read may have put in, so that each competitor is then read
    // singly below.
    if (count > 0 && owner->competitor->getCompetitionRecords(ctx.competitionHandle, records, readErr)) records.clear();
    for (int row = 0; row < count; ++row) {
        CompetitorDrawRec* rec = ctx.addCompetitor();
        // One competitor that cannot be read fails the whole load. The draw then stops before
        // writeHeats, with the heats untouched.
        if (owner->competitor->getHandle(set.get(), rec->competitorHandle, row, err)) return true;
        auto found = records.find(rec->competitorHandle);
        if (found != records.end()) rec->competitorData = found->second;
        else if (owner->competitor->getRecordFromHandle(&rec->competitorData, rec->competitorHandle, 0, err))
            return true;
    }
    return false;
}

bool TovoDrawingProcessControl::loadHeats(int& err)
{
    DrawingContextType& ctx = *drawingContext;
    TovoResultSet* listed = nullptr;
    int count = 0;
    const bool refused = owner->heats->getList(&listed, count, 1, err, ctx.distanceHandle, nullptr);
    List set(listed);
    if (refused || listFailed(set, err)) return true;
    for (int row = 0; row < count; ++row) {
        RitDataRec heat{};
        CompetitorDataRec competitor{};
        int e = 0;
        // A row that cannot be read ends the loading with those read so far.
        if (owner->heats->getRecordJoined(set.get(), &heat, nullptr, &competitor, nullptr, row, 0, e) || e != 0)
            break;
        CompetitorDrawRec* rec = ctx.addCompetitor();
        // The joined row already brings the competitor's data. The pair and lane of the heat are
        // not taken over, since the draw gives new ones.
        rec->competitorData = competitor;
        copyField(rec->competitorHandle, heat.crtCompetitorID);
    }
    return false;
}

void TovoDrawingProcessControl::keepEarlierPairs(int& err)
{
    DrawingContextType& ctx = *drawingContext;
    std::vector<CompetitorDrawRec*>& recs = ctx.drawRecs;
    // Every competitor's heats over the distances, by distance number.
    std::vector<List> heats(recs.size());
    // The lists are complete before the first pair is made, so a failure here leaves drawRecs
    // whole and drawPairs empty, and the draw can go on without kept pairs.
    for (size_t i = 0; i < recs.size(); ++i) {
        TovoResultSet* listed = nullptr;
        int count = 0;
        const bool refused = owner->heats->getList(&listed, count, 0, err, recs[i]->competitorHandle, nullptr);
        heats[i].reset(listed);
        if (refused || listFailed(heats[i], err)) return;
    }
    for (size_t i = 0; i < recs.size(); ++i) {
        CompetitorDrawRec* rec = recs[i];
        if (!rec) continue;
        // The heats on lower-numbered distances: an odd number makes this the second race.
        int k = owner->heats->getNewIndexOfDistanceNr(heats[i].get(), ctx.distanceData.cdsDistanceNumber, err);
        // Leaves the loop but not the method: places emptied so far must still be closed up, as
        // the later steps follow each pointer in drawRecs.
        if (err != 0 || k < 0) break;
        // Example: with heats on distances 1 to 4, distance 4 gives k = 3, and the heat at index
        // 2, on distance 3, is its first race. Distance 3 itself gives k = 2 and opens a couple,
        // so there is nothing to keep.
        if (k % 2 == 0) continue;
        RitDataRec previous{};
        if (owner->heats->getRecFromIx(heats[i].get(), &previous, k - 1, 0, err) || err != 0) break;
        rec->pairedBefore = true;
        rec->previousPairNo = previous.crtPairNr;
        rec->side = previous.crtTrack == TRACK_INNER ? 0 : 1;
        // Example: a competitor who rode the inner lane has side 0; the swap makes it 1, the outer
        // lane in this race.
        if (drawSettings.swapInnerOuter) rec->side ^= 1;
        // The partner is another competitor still in the list with a heat of the same pair number
        // on the same distance. When there is none, rec stays in drawRecs, and its side counts as
        // a lane wish in pairRange.
        for (size_t j = 0; j < recs.size(); ++j) {
            if (j == i || !recs[j]) continue;
            TovoResultSet* other = heats[j].get();
            bool partner = false;
            for (int row = 0; row < other->getRowCount() && !partner; ++row)
                partner = other->getIntField(row, fc::crtPairNr) == previous.crtPairNr &&
                          other->getFieldText(row, fc::crtDistanceID) == previous.crtDistanceID;
            if (!partner) continue;
            DrawPair pair{previous.crtPairNr, rec, recs[j]};
            if (rec->side == 1) std::swap(pair.inner, pair.outer);
            ctx.drawPairs.push_back(pair);
            // Emptied rather than erased, because heats and recs belong together by index and
            // erasing would shift one against the other.
            recs[i] = recs[j] = nullptr;
            break;
        }
    }
    // This disturbs the order of the list, which does no harm because the full draw sorts it
    // afterwards.
    ctx.closeUp();
    // Heats are numbered by place in drawPairs, so the kept pairs follow the order of the earlier
    // race. Example with offset 1 and no empty second number: the earlier pairs 7, 2 and 5 are
    // sorted to 2, 5, 7 and become 1, 2, 3.
    std::stable_sort(ctx.drawPairs.begin(), ctx.drawPairs.end(),
                     [](const DrawPair& a, const DrawPair& b) { return a.pairNumber < b.pairNumber; });
}

void TovoDrawingProcessControl::assignDrawGroups(bool useGroups)
{
    DrawingContextType& ctx = *drawingContext;
    // Each group read once; none when it cannot be read.
    std::map<std::string, std::optional<GroupDataRec>> groups;
    auto groupOf = [&](const char* handle) -> const std::optional<GroupDataRec>& {
        // The empty entry goes in before the read, so a group that fails is not tried again for
        // its next competitor. The returned reference stays good, since map entries do not move
        // when others are added.
        auto [it, fresh] = groups.try_emplace(handle);
        if (fresh) {
            GroupDataRec group{};
            char key[TOVO_HANDLE_SIZE] = {};
            copyField(key, handle);
            int e = 0;
            if (!owner->group->getRecordFromHandle(&group, key, 0, e) && e == 0) it->second = group;
        }
        return it->second;
    };
    for (CompetitorDrawRec* rec : ctx.drawRecs) {
        // Both values are set first, so that every continue below leaves the competitor in the
        // default draw group, or in 0 without draw groups.
        rec->groupPriority = 0;
        rec->drawGroup = useGroups ? TOVO_DEFAULT_DRAW_GROUP : 0;
        if (!useGroups) continue;
        const std::optional<GroupDataRec>& group = groupOf(rec->competitorData.cptGroupID);
        if (!group) continue;
        rec->groupPriority = group->grpGroupNr;
        const char* letters = rec->competitorData.cptDrawGroup;
        if (!letters[0]) continue;
        // The letter at the distance's position in the group's distance list.
        char code[sizeof group->grpDistanceIDs];
        // The search works on a copy, so the group record that other competitors share cannot
        // change.
        copyField(code, group->grpDistanceIDs);
        int position = -1, e = 0;
        if (!owner->distance->decodeFoundDistInSelIDs(&position, code, ctx.distanceHandle, e)) continue;
        // There may be fewer letters than distances in the group's list; a position past the last
        // letter leaves the default.
        if (position < 0 || position >= int(std::strlen(letters))) continue;
        // "B" to "F" are draw groups 1 to 5; "A" and every other letter leave the default.
        int value = letters[position] - 'A';
        // Example: the letters "BD" with the distance at position 1 give 'D' - 'A' = 3, draw group
        // 3.
        if (value >= DRAWGROUP_1 && value <= DRAWGROUP_5) rec->drawGroup = value;
    }
}

void TovoDrawingProcessControl::assignSortValues(bool random, bool ownTrackTimeFirst)
{
    DrawingContextType& ctx = *drawingContext;
    // The drawing times of the competition's persons in one read; each on its own when that fails.
    std::unordered_map<long long, SeasonTimeIndexedDataRec> times;
    int readErr = 0;
    const int distance = ctx.distanceData.cdsDistance;
    // A random draw asks for no times at all, neither here nor one by one.
    bool together = !random && !ctx.drawRecs.empty() &&
                    !owner->seasonTimes->getDrawingTimes(ctx.competitionHandle, distance, ownTrackTimeFirst, times,
                                                         readErr);
    auto drawingTime = [&](char* person) {
        std::string handle = handleText(person);
        long long id = 0;
        // A handle that does not parse as a record ID cannot be looked up in times and goes to the
        // single read below.
        if (together && (handle.empty() || parseRecordId(handle.c_str(), id))) {
            auto found = times.find(id);   // a competitor without a person asks for person 0
            // 0 stands for no time in each way out of this function, a failed read included. The
            // loop below turns it into a random value from 86400000 to 87399999, behind every time
            // under 24 hours.
            return found != times.end() ? found->second.sstFinalTime : 0;
        }
        SeasonTimeIndexedDataRec time{};
        int e = 0;
        return owner->seasonTimes->getDrawingTime(&time, person, distance, ownTrackTimeFirst, e) ? 0
                                                                                               : time.sstFinalTime;
    };
    for (CompetitorDrawRec* rec : ctx.drawRecs) {
        // With random the value is 0 for everyone, so each competitor gets a random sort value.
        int value = random ? 0 : drawingTime(rec->competitorData.cptPersonID);
        // The generator is asked once for each competitor without a time, in the order of the list.
        rec->sortValue = value > 0 ? value : DrawingContextType::randomSortValue();
    }
}

bool TovoDrawingProcessControl::writeHeats(bool deleteUntimed, bool emptySecond, int& err)
{
    DrawingContextType& ctx = *drawingContext;
    TovoRitSessionControl& heats = *owner->heats;
    std::vector<TovoPlacement> placements;
    for (int p = 0; p < ctx.pairCount(); ++p) {
        const DrawPair& pair = ctx.drawPairs[size_t(p)];
        int number = ctx.pairNumberOf(p, emptySecond);
        // A lone competitor leaves one lane null, and that lane gets no placement.
        for (auto [rec, track] : {std::pair{pair.inner, TRACK_INNER}, std::pair{pair.outer, TRACK_OUTER}})
            if (rec) placements.push_back({rec->competitorHandle, number, track});
    }
    int placed = 0;
    err = 0;
    // The work answers false even when placing reports a failure, so that the heats that could be
    // placed are committed. The failure's code travels out in placed.
    bool aborted = recordRunInTransaction(heats.session, err, [&](int&) {
        // Deleting has to come before placing: the other way round it would take the heats just
        // placed, which have no times yet.
        if (deleteUntimed) {
            int e = 0;
            static_cast<void>(heats.deleteByDistance(ctx.distanceHandle, false, e));   // what stays is moved below
        }
        int e = 0;
        if (heats.placeCompetitors(ctx.competitionHandle, ctx.distanceHandle, placements, e)) placed = e;
        return false;
    });
    if (aborted) return true;
    // Reached when the unit has run through; an aborted one has left its own code in err.
    err = placed;
    return err != 0;
}

// ---------------------------------------------------------------------------------------
// The presentation draw

bool TovoDrawingProcessControl::initialiseCompetitorsForVisual(char* competition, char* distance, int err)
{
    if (owner->competition->getRecordFromHandle(competition, &competitionData, 0, err)) return true;
    TovoDrawSettings stored{};
    if (owner->competition->decodeDrawSettings(&stored, &competitionData, err)) return true;
    // Of the stored settings the presentation draw takes over quickestGroupFirst alone. The rest
    // is fixed: a random order, with draw groups that are paired apart.
    drawSettings = TovoDrawSettings{};
    drawSettings.random = drawSettings.useGroups = drawSettings.separatePairs = true;
    drawSettings.quickestGroupFirst = stored.quickestGroupFirst;

    if (newWorkArea(competition, distance, err)) return true;
    // Without continued numbering the offset is 1, and it is stored at the distance as well.
    setPairNumberOffset(false);
    if (loadEntered(err)) return true;
    assignDrawGroups(true);
    // Gives each competitor a random sort value but makes no pairs; those come with the first
    // sortGroupForVisual.
    assignSortValues(true, false);
    return false;
}

int TovoDrawingProcessControl::getCompetitorCount()
{
    // -1 tells a missing work area from one without competitors, which gives 0.
    return drawingContext ? drawingContext->competitorCount() : -1;
}

bool TovoDrawingProcessControl::getCompetitorDrawRecsMajorData(CompetitorDrawRec* recs)
{
    // The caller provides room for getCompetitorCount() records. Just the handle and the draw
    // group are written, in the present order of drawRecs, which a later sorting step can change.
    if (!drawingContext || !recs) return true;
    for (const CompetitorDrawRec* rec : drawingContext->drawRecs) {
        copyField(recs->competitorHandle, rec->competitorHandle);
        recs->drawGroup = rec->drawGroup;
        ++recs;
    }
    return false;
}

bool TovoDrawingProcessControl::sortGroupForVisual(DrawGroups group)
{
    int err = 0;
    return sortGroupForVisual(group, err);
}

bool TovoDrawingProcessControl::sortGroupForVisual(DrawGroups group, int& err)
{
    err = 0;
    // The enum is a single byte that can hold values without a name, and groupSorted has no place
    // beyond DRAWGROUP_ALL.
    if (group < DRAWGROUP_1 || group > DRAWGROUP_ALL) {
        err = TOVO_ERR_DRAW_GROUP_RANGE;
        return true;
    }
    // Without a work area there is nothing to draw, and this does not count as a failure.
    if (!drawingContext) return false;
    DrawingContextType& ctx = *drawingContext;
    const bool all = group == DRAWGROUP_ALL;
    // The first step brings each draw group together, in draw-group order.
    if (std::none_of(ctx.groupSorted + 1, ctx.groupSorted + DRAWGROUP_ALL + 1, [](bool b) { return b; }))
        ctx.sortAll(groupDirection(), -1);
    // A random number for every competitor, kept for those of the group.
    for (CompetitorDrawRec* rec : ctx.drawRecs) {
        // Asking for competitors outside the group too moves the generator on by the same number
        // of values whichever group is drawn.
        int value = DrawingContextType::randomSortValue();
        if (all || rec->drawGroup == group) rec->sortValue = value;
    }
    if (all) {
        ctx.sortAll(groupDirection(), -1);
    } else {
        auto it = std::find_if(ctx.drawRecs.begin(), ctx.drawRecs.end(),
                               [&](const CompetitorDrawRec* r) { return r->drawGroup == group; });
        size_t first = size_t(it - ctx.drawRecs.begin());
        // runEnd finds the whole group because the first step brought its members together. A
        // group without competitors is passed over here but still marked as drawn below.
        if (it != ctx.drawRecs.end()) ctx.sortRange(first, ctx.runEnd(first), groupDirection(), -1);
    }
    ctx.groupSorted[group] = true;
    // The pairs of all groups drawn so far are built again from the list. A group drawn earlier
    // keeps its order and so its pairs, but their numbers move up when a group that stands before
    // it is drawn later.
    ctx.drawPairs.clear();
    ctx.buildPairs(drawSettings);
    return writeHeats(true, false, err);
}

void TovoDrawingProcessControl::resetSortedStatus()
{
    // Clears the marks alone: the order, the pairs and the written heats stay. With no mark left,
    // the next sortGroupForVisual sorts the whole list again as its first step.
    if (drawingContext) std::fill(std::begin(drawingContext->groupSorted), std::end(drawingContext->groupSorted), false);
}

bool TovoDrawingProcessControl::everyDrawGroupOrNoneIsSorted(DrawGroups& group)
{
    if (!drawingContext) return true;
    const DrawingContextType& ctx = *drawingContext;
    if (ctx.groupSorted[DRAWGROUP_ALL]) return true;
    // The end is exclusive, so this looks at draw groups 1 to 5; the mark for all groups was dealt
    // with above.
    if (std::none_of(ctx.groupSorted + DRAWGROUP_1, ctx.groupSorted + DRAWGROUP_ALL, [](bool b) { return b; }))
        return true;
    // Going through the competitors instead of the marks leaves out draw groups that nobody is in.
    // Example: with competitors in groups 1 and 3 and only 1 drawn, the answer is false and group
    // is 3. Once 3 is drawn it is true, though 2, 4 and 5 have no mark. On a true answer group is
    // left as it was.
    for (const CompetitorDrawRec* rec : ctx.drawRecs) {
        int g = rec->drawGroup;
        if (g >= DRAWGROUP_1 && g <= DRAWGROUP_5 && !ctx.groupSorted[g]) {
            group = DrawGroups(g);
            return false;
        }
    }
    return true;
}
