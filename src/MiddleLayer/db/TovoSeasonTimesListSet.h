#pragma once
// The season best times; the state of the grouping operations of the global reports is added
// with those operations.
#include "db/TovoListSets.h"

class TovoSeasonTimesListSet : public TovoResultSet {
public:
    static constexpr int KIND = TOVO_KIND_SEASON_TIMES_LIST;
    explicit TovoSeasonTimesListSet(TovoBaseResultSet* base);
    ~TovoSeasonTimesListSet() override;
    int getKind() override;
};
