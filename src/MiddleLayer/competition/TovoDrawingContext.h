#pragma once
// The work area of one draw: the competitors of one distance with their draw groups and sort
// values, the pairs built from them, and the in-memory steps of the draw (ordering, shuffling
// within clusters, pairing, numbering). The drawing control loads it from the database and
// writes its pairs back as heats; nothing here touches the database.
//
// Random numbers come from the run-time library's generator (31-bit values), which the session
// control seeds once; a test seeds it with std::srand.
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoDrawSettings.h"
#include "db/TovoTableManager.h"

#include <cstddef>
#include <memory>
#include <vector>

class TovoSessionControl;

// One competitor in a draw. The record crosses the library boundary (the presentation reads
// handle and draw group): its layout is fixed. A fresh record is all zeros.
struct CompetitorDrawRec {
    CompetitorDataRec competitorData;
    char competitorHandle[TOVO_HANDLE_SIZE];
    int groupPriority;     // grpGroupNr of the competitor's group with draw groups, else 0
    int drawGroup;         // 1 to 5 with draw groups (5 the default group), else 0
    int sortValue;         // drawing time in milliseconds or a random value
    bool pairedBefore;     // rode the first race of a combined couple of distances
    unsigned char side;    // with pairedBefore: the lane to keep or take, 0 inner, 1 outer
    int previousPairNo;    // with pairedBefore: the pair number of that race
};

// A pair: the competitors on the inner and outer lane (either may be missing for a lone one).
// Only pairs kept from a previous race and lone competitors with a previous race carry a
// pair number; the heats are numbered by the pairs' order.
struct DrawPair {
    int pairNumber;
    CompetitorDrawRec* inner;
    CompetitorDrawRec* outer;
};

// The draw groups of the presentation draw: 1 to 5, and all groups.
enum DrawGroups : unsigned char {
    DRAWGROUP_1 = 1,
    DRAWGROUP_2 = 2,
    DRAWGROUP_3 = 3,
    DRAWGROUP_4 = 4,
    DRAWGROUP_5 = 5,
    DRAWGROUP_ALL = 6
};

// The draw group of a competitor without a letter for the distance.
constexpr int TOVO_DEFAULT_DRAW_GROUP = 5;
// The sort value of a competitor without a time: above every time under 24 hours.
constexpr int TOVO_DRAW_NO_TIME = 86400000;

class DrawingContextType {
public:
    DrawingContextType(TovoSessionControl* sessionControl, const char* competition, const char* distance);
    DrawingContextType(const DrawingContextType&) = delete;
    DrawingContextType& operator=(const DrawingContextType&) = delete;

    // A zeroed record, owned by the work area and appended to drawRecs.
    CompetitorDrawRec* addCompetitor();
    int competitorCount() const { return int(drawRecs.size()); }
    int pairCount() const { return int(drawPairs.size()); }

    // The order of two competitors: negative when a comes first. Draw group, then group number
    // (both in direction groupDirection), then sort value (in direction valueDirection).
    static int compare(const CompetitorDrawRec& a, const CompetitorDrawRec& b, int groupDirection,
                       int valueDirection);
    // Sorts drawRecs[first, end) with compare.
    void sortRange(size_t first, size_t end, int groupDirection, int valueDirection);
    void sortAll(int groupDirection, int valueDirection) { sortRange(0, drawRecs.size(), groupDirection, valueDirection); }
    // The end of the run of equal draw group that starts at first.
    size_t runEnd(size_t first) const;

    // Fills every empty place of drawRecs with the last entry (the order changes).
    void closeUp();
    // Drops every competitor of the default draw group, the order kept.
    void removeDefaultGroup();
    // Shuffles the sorted list within clusters of size (above 1) consecutive competitors, each
    // run of one draw group on its own when byDrawGroup; cut from the front when fromFront, else
    // from the back; a single competitor left at that edge stays. With spreadClubs ten tries per
    // cluster keep the order with the fewest neighbours of one club.
    void shuffleClusters(int size, bool fromFront, bool byDrawGroup, bool spreadClubs);
    // Appends the pairs of the list after those that exist (the kept pairs): with draw groups
    // kept apart each drawn run on its own, else the whole list.
    void buildPairs(const TovoDrawSettings& settings);
    // Draw group g is drawn: its own flag (1 to 5) or the flag of all groups.
    bool isDrawn(int drawGroup) const;
    // The heat pair number of pair p (from 0): from the offset in pair order; with emptySecond
    // and an odd number of pairs the second number stays empty.
    int pairNumberOf(int p, bool emptySecond) const;

    // A fresh value of the generator, 0 to 2147483647.
    static int random31();
    // The sort value of a random order and of a competitor without a time.
    static int randomSortValue() { return TOVO_DRAW_NO_TIME + random31() % 1000000; }

    TovoSessionControl* sessionControl;
    char competitionHandle[TOVO_HANDLE_SIZE] = {};
    char distanceHandle[TOVO_HANDLE_SIZE] = {};
    DistanceDataRec distanceData{};
    std::vector<CompetitorDrawRec*> drawRecs;   // still to be paired, in draw order once sorted
    std::vector<DrawPair> drawPairs;
    int pairNumberOffset = 1;
    bool groupSorted[DRAWGROUP_ALL + 1] = {};   // 1 to 5 a draw group drawn, 6 all drawn

private:
    void shuffleCluster(size_t first, size_t end, bool spreadClubs);
    // Pairs drawRecs[first, end); forced: the range is a draw group of its own.
    void pairRange(size_t first, size_t end, bool forced, bool loneLast);

    std::vector<std::unique_ptr<CompetitorDrawRec>> records_;   // every record loaded
};
