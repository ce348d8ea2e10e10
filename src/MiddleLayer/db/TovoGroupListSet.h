#pragma once
// The groups of a competition, with the distance list of the competition cached for them: the
// list of the competition of the row asked first, made through the distance control last used.
#include "db/TovoListSets.h"

class TovoDistanceSessionControl;

class TovoGroupListSet : public TovoResultSet {
public:
    static constexpr int KIND = TOVO_KIND_GROUP_LIST;
    explicit TovoGroupListSet(TovoBaseResultSet* base);
    // Deletes the cached distance list with the set.
    ~TovoGroupListSet() override;
    int getKind() override;

    TovoDistanceSessionControl* distanceControl = nullptr;   // last used, not owned
    TovoResultSet* distanceList = nullptr;                   // cached, owned
};
