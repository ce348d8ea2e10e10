#pragma once
// The competitors of a competition, with the draw order the drawing and the reports walk.
//
// The competitor list for one distance tags each row (TovoBaseResultSet::rowTags) with the
// position of that distance in the group's distance list; at that position stand the
// competitor's letters in cptDrawGroup and cptDrawRankings ("A" none, "B" 1, "C" 2, ...).
#include "db/TovoListSets.h"

#include <vector>

// A draw group or ranking that is not set sorts behind every set one.
constexpr int TOVO_DRAW_NONE = 100;

struct TovoDrawOrderEntry {
    int row;                 // row of the set
    int reserved;            // always 0
    int drawGroup;           // letter - 'A', TOVO_DRAW_NONE when not set
    int drawRanking;         // letter - 'A', TOVO_DRAW_NONE when not set
    int startNumber;
    char personHandle[80];
    int seasonTimeSlot;      // -1 until a report fills it
};

class TovoCompetitorListSet : public TovoResultSet {
public:
    static constexpr int KIND = TOVO_KIND_COMPETITOR_LIST;
    explicit TovoCompetitorListSet(TovoBaseResultSet* base);
    ~TovoCompetitorListSet() override;
    int getKind() override;

    // Builds the draw order, one entry per row, sorted by draw group, draw ranking and start
    // number; groupCount gets the number of draw groups in it. An empty set gives 0.
    void sortByDrawGroup(int* groupCount);
    void sortByDrawGroup(int& groupCount) { sortByDrawGroup(&groupCount); }
    // Number of consecutive draw-order entries from entry on (that one included) with its draw
    // group; 0 for an entry outside the draw order.
    int getDrawGroupSize(int entry);

    // The draw order of the last sortByDrawGroup.
    std::vector<TovoDrawOrderEntry> drawOrder;
    // The persons' name lines of the list lines, by person handle.
    TovoListNames names;
};
