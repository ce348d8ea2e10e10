#pragma once
// The heats (tbllbcompritten rows) of a distance, a competitor or a competition.
#include "db/TovoListSets.h"

class TovoPairListSet;

class TovoRitListSet : public TovoResultSet {
public:
    static constexpr int KIND = TOVO_KIND_RIT_LIST;
    explicit TovoRitListSet(TovoBaseResultSet* base);
    ~TovoRitListSet() override;
    int getKind() override;

    // A new pair set by pair number over this set's rows; this set gives its rows up and
    // deletes itself (the caller's pointer to it is dead afterwards).
    TovoPairListSet* toPairListSet(int firstPairNumber);
};
