#pragma once
// The distances of a competition, with per row the race count and the sum of crtTimeProfile
// of its heats once the distance control has loaded them.
#include "db/TovoListSets.h"

class TovoRitSessionControl;

class TovoDistanceListSet : public TovoResultSet {
public:
    static constexpr int KIND = TOVO_KIND_DISTANCE_LIST;
    explicit TovoDistanceListSet(TovoBaseResultSet* base);
    ~TovoDistanceListSet() override;
    int getKind() override;

    // For each row the heats' statistics of its distance (cdsID) through the heats control
    // (one query per row); a row whose statistics cannot be read keeps 0 and 0.
    void loadRitStatistics(TovoRitSessionControl* heats);
    // The loaded race count and times-entered sum of a row; 0 when not loaded or no such row.
    int raceCount(int row) const;
    int timeProfileSum(int row) const;

    // One entry per row, null until loaded; owned.
    int* raceCounts = nullptr;
    int* timeProfileSums = nullptr;

private:
    int loadedRows_ = 0;
};
