#pragma once
// The clean-ups of the season-time table: the archive of past seasons (the current season's
// times and, per person and distance, the fastest live time stay; the others go, at the central
// office into archiveseasontimes), keeping only the fastest times, and removing the times
// marked deleted.
#include "masterdata/TovoSeasonTimesSessionControl.h"

class TovoSeasonTimesArchive {
public:
    explicit TovoSeasonTimesArchive(TovoSeasonTimesSessionControl& times) : times(times) {}

    // archiveOldSeasonTimes, removeOldSeasonTimes and removeDeletedRecords of the season-time control.
    [[nodiscard]] bool archiveOldSeasonTimes(int& err, int& removed, int& archived);
    [[nodiscard]] bool removeOldSeasonTimes(int& err);
    [[nodiscard]] bool removeDeletedRecords(int& err);

private:
    TovoSeasonTimesSessionControl& times;
};
