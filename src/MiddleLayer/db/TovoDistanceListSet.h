#pragma once
// The distances of a competition, with per row the race count and the sum of crtTimeProfile
// of its heats once the distance control has loaded them.
#include "db/TovoListSets.h"

#include <functional>

class TovoDistanceListSet : public TovoResultSet {
public:
    static constexpr int KIND = TOVO_KIND_DISTANCE_LIST;
    explicit TovoDistanceListSet(TovoBaseResultSet* base);
    ~TovoDistanceListSet() override;
    int getKind() override;

    // The heats' statistics of one distance (the heat control's getStatisticsBy by distance):
    // its race count and times-entered sum; true when they cannot be read.
    using RitStatistics = std::function<bool(char* distance, int* raceCount, int* timeProfileSum)>;
    // For each row the statistics of its distance (cdsID), one query per row; a row whose
    // statistics cannot be read keeps 0 and 0, and so does every row without statistics.
    void loadRitStatistics(const RitStatistics& statistics);
    // The loaded race count and times-entered sum of a row; 0 when not loaded or no such row.
    int raceCount(int row) const;
    int timeProfileSum(int row) const;

    // One entry per row, null until loaded; owned.
    int* raceCounts = nullptr;
    int* timeProfileSums = nullptr;

private:
    int loadedRows_ = 0;
};
