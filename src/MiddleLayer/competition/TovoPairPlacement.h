#pragma once
// The pair numbering on the heats of a distance: a competitor placed on a pair and lane (its
// heat moved there, or a new heat), the pair and lane of one heat, the next free pair number,
// pairs shifted or compacted, every lane swapped, a start list copied onto another distance,
// and the results of two heats exchanged. The heat control offers these operations and does
// them through this class.
//
// The operations that rewrite the heats of a distance (shiftPairNoFrom, compactRitten,
// swapTrackforDistance, duplicateDistPairList) run as one unit: a heat that cannot be written
// undoes the heats written before it, so a distance is never left half renumbered.
#include "competition/TovoRitSessionControl.h"

#include <functional>
#include <vector>

class TovoPairPlacement {
public:
    explicit TovoPairPlacement(TovoRitSessionControl& heats);

    // As the heat control's operations of the same names (competition/TovoRitSessionControl.h).
    [[nodiscard]] bool modifyPairNrTrackID(int pairNo, ENUM_TRACK track, char* handle, int& err);
    [[nodiscard]] bool modifyPairNrTrackID(TovoResultSet* set, int pairNo, ENUM_TRACK track, int row, int& err);
    [[nodiscard]] bool getNewPairNo(int* pairNo, char* distance, ENUM_TRACK track, int& err);
    [[nodiscard]] bool placeCompetitor(char* competition, char* distance, char* competitor, int pairNo,
                                       ENUM_TRACK track, int& err);
    [[nodiscard]] bool placeCompetitors(char* competition, char* distance,
                                        const std::vector<TovoPlacement>& placements, int& err);
    [[nodiscard]] bool shiftPairNoFrom(TovoResultSet* set, int fromPairNo, int delta, int& err);
    [[nodiscard]] bool compactRitten(char* distance, int& err);
    [[nodiscard]] bool swapTrackforDistance(char* distance, int& err);
    [[nodiscard]] bool duplicateDistPairList(char* sourceDistance, char* targetDistance, int& err);
    static void swapFinalTime(RitDataRec* first, RitDataRec* second);

private:
    // The distance's heats in pair order (list mode 1) for a loop that writes them as one
    // unit: each row goes to write; the first failure undoes what was written. True on failure.
    [[nodiscard]] bool rewriteDistance(char* distance, int& err,
                                       const std::function<bool(TovoResultSet* set, int row, int& err)>& write);

    TovoRitSessionControl& heats_;
    TovoClientSession* session;
    TovoSessionControl* owner;
    TovoTableManager* tableManager;
};
