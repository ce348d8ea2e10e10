/*
 * Carries out the in-memory steps of a draw on two lists: the competitors still to be paired and
 * the pairs made from them. Sorting brings equal draw groups together, shuffling then mixes
 * neighbours within clusters, and pairing takes the competitors two by two from the front. Finding
 * the end of a draw group, and with it shuffling and pairing group by group, relies on that sorted
 * order. Shuffling writes random numbers over the sort values, so the times are gone afterwards.
 */
#include "competition/TovoDrawingContext.h"

#include "db/TovoHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

static_assert(RAND_MAX >= 2147483647, "the draw needs a generator of 31 bits");

namespace {

// Comparing instead of subtracting keeps values that lie far apart from overflowing.
int signOf(int a, int b) { return (a > b) - (a < b); }

} // namespace

DrawingContextType::DrawingContextType(TovoSessionControl* sessionControl, const char* competition,
                                       const char* distance)
    : sessionControl(sessionControl)
{
    copyField(competitionHandle, competition ? competition : "");
    copyField(distanceHandle, distance ? distance : "");
}

CompetitorDrawRec* DrawingContextType::addCompetitor()
{
    // records_ owns the record until the work area goes, so the plain pointers in drawRecs and
    // drawPairs stay valid when either list grows or drops an entry.
    records_.push_back(std::make_unique<CompetitorDrawRec>());
    drawRecs.push_back(records_.back().get());
    return drawRecs.back();
}

int DrawingContextType::random31() { return std::rand(); }

// Example with both directions 1: a in draw group 2 with group number 1 and the lower time, b in
// draw group 1 with group number 3, gives 4 - 2 - 1 = 1, so b comes first.
int DrawingContextType::compare(const CompetitorDrawRec& a, const CompetitorDrawRec& b, int groupDirection,
                                int valueDirection)
{
    // The weights make the first difference decide: 4 > 2 + 1.
    return 4 * groupDirection * signOf(a.drawGroup, b.drawGroup) +
           2 * groupDirection * signOf(a.groupPriority, b.groupPriority) +
           valueDirection * signOf(a.sortValue, b.sortValue);
}

void DrawingContextType::sortRange(size_t first, size_t end, int groupDirection, int valueDirection)
{
    std::sort(drawRecs.begin() + long(first), drawRecs.begin() + long(end),
              [&](const CompetitorDrawRec* a, const CompetitorDrawRec* b) {
                  return compare(*a, *b, groupDirection, valueDirection) < 0;
              });
}

size_t DrawingContextType::runEnd(size_t first) const
{
    size_t end = first;
    while (end < drawRecs.size() && drawRecs[end]->drawGroup == drawRecs[first]->drawGroup) ++end;
    return end;
}

void DrawingContextType::closeUp()
{
    // The entry moved in from the end may be empty too, so i stays and the same place is tested
    // again. Example: a, null, b, null becomes a, null, b and then a, b.
    for (size_t i = 0; i < drawRecs.size();) {
        if (drawRecs[i]) {
            ++i;
            continue;
        }
        drawRecs[i] = drawRecs.back();
        drawRecs.pop_back();
    }
}

void DrawingContextType::removeDefaultGroup()
{
    std::erase_if(drawRecs, [](const CompetitorDrawRec* r) { return r->drawGroup == TOVO_DEFAULT_DRAW_GROUP; });
}

void DrawingContextType::shuffleClusters(int size, bool fromFront, bool byDrawGroup, bool spreadClubs)
{
    if (size < 2) return;
    for (size_t first = 0; first < drawRecs.size();) {
        size_t end = byDrawGroup ? runEnd(first) : drawRecs.size();
        size_t front = first, back = end;
        // Example: seven competitors and size 3, cut from the back, give the clusters 4 to 6 and 1
        // to 3, and 0 keeps its place. With eight the last cluster is the two at 0 and 1.
        while (back - front > 1) {
            size_t n = std::min(back - front, size_t(size));
            if (fromFront) {
                shuffleCluster(front, front + n, spreadClubs);
                front += n;
            } else {
                shuffleCluster(back - n, back, spreadClubs);
                back -= n;
            }
        }
        first = end;
    }
}

void DrawingContextType::shuffleCluster(size_t first, size_t end, bool spreadClubs)
{
    const int tries = spreadClubs ? 10 : 1;
    // Lower than a score can get, so the first try is taken and bestOrder is filled before it is
    // copied back.
    int best = -999999;
    std::vector<CompetitorDrawRec*> bestOrder;
    for (int t = 0; t < tries; ++t) {
        for (size_t i = first; i < end; ++i) drawRecs[i]->sortValue = random31() % 1000 + 1;
        sortRange(first, end, 1, 1);
        // Each pair of neighbours counts 1 for different clubs and -1 for the same one. Example:
        // clubs X, X, Y score -1 + 1 = 0, while X, Y, X score 2 and win.
        int score = 0;
        for (size_t i = first + 1; i < end; ++i)
            score += std::strcmp(drawRecs[i - 1]->competitorData.cptClubID, drawRecs[i]->competitorData.cptClubID) != 0
                         ? 1
                         : -1;
        if (score > best) {
            best = score;
            bestOrder.assign(drawRecs.begin() + long(first), drawRecs.begin() + long(end));
        }
    }
    std::copy(bestOrder.begin(), bestOrder.end(), drawRecs.begin() + long(first));
}

bool DrawingContextType::isDrawn(int drawGroup) const
{
    // A value outside 1 to 5 has no flag of its own.
    return groupSorted[DRAWGROUP_ALL] || (drawGroup >= DRAWGROUP_1 && drawGroup <= DRAWGROUP_5 && groupSorted[drawGroup]);
}

void DrawingContextType::buildPairs(const TovoDrawSettings& settings)
{
    const bool loneLast = settings.quickestFirst && !settings.random;
    if (!(settings.useGroups && settings.separatePairs)) {
        pairRange(0, drawRecs.size(), false, loneLast);
        return;
    }
    for (size_t first = 0; first < drawRecs.size();) {
        size_t end = runEnd(first);
        // A run that is not drawn yet gets no pairs in this step.
        if (isDrawn(drawRecs[first]->drawGroup)) pairRange(first, end, true, loneLast);
        first = end;
    }
}

void DrawingContextType::pairRange(size_t first, size_t end, bool forced, bool loneLast)
{
    if (end <= first) return;
    size_t lone = SIZE_MAX;
    // In an odd range one competitor rides alone: the first when there are no pairs yet or the
    // range is a draw group of its own, otherwise the last; loneLast makes it the last in either
    // case. Example: five competitors, no kept pairs and loneLast false give 0 alone, then 1 with
    // 2 and 3 with 4.
    if ((end - first) % 2 == 1) lone = (drawPairs.empty() || forced) && !loneLast ? first : end - 1;
    size_t open = SIZE_MAX;   // the pair waiting for its second competitor
    for (size_t i = first; i < end; ++i) {
        CompetitorDrawRec* rec = drawRecs[i];
        if (i == lone) {
            DrawPair pair{};
            if (rec->pairedBefore) pair.pairNumber = rec->previousPairNo;
            (rec->pairedBefore && rec->side == 1 ? pair.outer : pair.inner) = rec;
            drawPairs.push_back(pair);
            // A lone first competitor with a previous race takes its place among the kept pairs.
            if (i == 0 && rec->pairedBefore && drawPairs.size() >= 2)
                std::stable_sort(drawPairs.begin(), drawPairs.end(),
                                 [](const DrawPair& a, const DrawPair& b) { return a.pairNumber < b.pairNumber; });
            continue;
        }
        if (open == SIZE_MAX) {
            drawPairs.push_back(DrawPair{0, rec, nullptr});
            open = drawPairs.size() - 1;
            continue;
        }
        DrawPair& pair = drawPairs[open];
        CompetitorDrawRec* firstRec = pair.inner;
        // Lane wishes from a previous race: positive keeps the first inner.
        int score = 0;
        // Equal wishes cancel out and leave the earlier competitor on the inner lane: two of side
        // 0 give -1 + 1 = 0. A first competitor of side 1 beside one without a previous race gives
        // -1, and the two change lanes.
        if (rec->pairedBefore) score += rec->side == 1 ? 1 : -1;
        if (firstRec->pairedBefore) score += firstRec->side == 0 ? 1 : -1;
        if (score < 0) {
            pair.inner = rec;
            pair.outer = firstRec;
        } else {
            pair.outer = rec;
        }
        open = SIZE_MAX;
    }
}

int DrawingContextType::pairNumberOf(int p, bool emptySecond) const
{
    // Example with offset 1 and three pairs: the numbers are 1, 3, 4 with emptySecond and 1, 2, 3
    // without. Four pairs get 1 to 4 either way.
    return pairNumberOffset + p + (emptySecond && p > 0 && drawPairs.size() % 2 == 1 ? 1 : 0);
}
