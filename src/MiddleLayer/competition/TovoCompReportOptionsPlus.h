#pragma once
// The options of one competition report run: the competition's report options first, then
// what the report page and the report engine add for the run. The desktop's report page fills
// it, the report engine copies it at the start of a run and hands it to the classification.
//
// The classification reads the option flags by their letters: F (showFastest) counts only the
// fastest race of each length, D (showDisqualified) keeps disqualified skaters, C (addTimes)
// takes times as they are, without normalising them to the standard distance, N
// (detectClassification) leaves the list of lengths out of the group texts; limited is the
// user's choice to limit the classification to the chosen distances, and noSplit (set for the
// club, rink, country and points classifications) marks a club-type classification.
#include "competition/TovoCompReportOptions.h"

struct TovoCompReportOptionsPlus {
    TovoCompReportOptions options;
    int standardDistance;   // metres the times are normalised to; below 1: the competition's
    int clubNumber;         // the club that filters competitors and pairs; 0 none
    int teamPointsKind;     // not read
    int nextDistance;       // metres of the next distance; 0 none
    bool perDistance;       // false for the classification per distance
    char* optFieldText;     // the caption of the option field
    int spare;              // not read
};
