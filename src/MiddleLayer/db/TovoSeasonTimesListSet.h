#pragma once
// The season best times. Besides the rows the set carries the state of the grouping walk of
// the global reports (TovoSeasonTimesSessionControl::getGroupByPersDistRecord and
// getGroupByPersRecord), so that two sets can be walked at the same time.
#include "db/TovoListSets.h"
#include "db/TovoSeasonTimeRecords.h"

class TovoSeasonTimesListSet : public TovoResultSet {
public:
    static constexpr int KIND = TOVO_KIND_SEASON_TIMES_LIST;
    explicit TovoSeasonTimesListSet(TovoBaseResultSet* base);
    ~TovoSeasonTimesListSet() override;
    int getKind() override;

    // ---- grouping state, in order ----
    SeasonTimeIndexedDataRec readAhead{};   // the first time of the next group
    SeasonTimeIndexedDataRec first{};       // fastest, second and third time of the current group
    SeasonTimeIndexedDataRec second{};
    SeasonTimeIndexedDataRec third{};
    int cursor = 0;                         // the next row to read
    bool nextGroup = false;                 // another group follows the current one
};
