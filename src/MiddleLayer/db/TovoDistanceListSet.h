#pragma once
// The distances of a competition, with per row the race count and the sum of crtTimeProfile
// of its heats once the distance control has loaded them.
#include "db/TovoListSets.h"

class TovoDistanceListSet : public TovoResultSet {
public:
    static constexpr int KIND = TOVO_KIND_DISTANCE_LIST;
    explicit TovoDistanceListSet(TovoBaseResultSet* base);
    ~TovoDistanceListSet() override;
    int getKind() override;

    // One entry per row, null until loaded; owned.
    int* raceCounts = nullptr;
    int* timeProfileSums = nullptr;
};
