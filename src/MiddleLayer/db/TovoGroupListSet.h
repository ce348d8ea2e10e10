#pragma once
// The groups of a competition, with the distance list of the competition cached for them: the
// list of the competition of the row asked first, made through the distance control last used.
#include "db/TovoListSets.h"

class TovoDistanceSessionControl;

class TovoGroupListSet : public TovoResultSet {
public:
    static constexpr int KIND = TOVO_KIND_GROUP_LIST;
    explicit TovoGroupListSet(TovoBaseResultSet* base);
    // Hands the cached distance list back through the distance control that made it.
    ~TovoGroupListSet() override;
    int getKind() override;

    // err 0 and the control kept; without a cached list, the distances of the row's
    // grpCompetitionID are listed (mode 0) into the cache. *out = the cached list, owned by
    // this set (null when the listing failed: nothing is cached then). True when err is not 0.
    bool getDistanceList(TovoResultSet** out, TovoDistanceSessionControl* control, int row, int& err);

    TovoDistanceSessionControl* distanceControl = nullptr;   // last used, not owned
    TovoResultSet* distanceList = nullptr;                   // cached, owned
};
