#pragma once
// The groups of a competition, with the distance list of the competition cached for them: the
// list of the competition of the row asked first, made through the distance control last used
// (reached through its record-control interface, as db/ knows no control above it).
#include "db/TovoListSets.h"

class TovoSessionGUIInterface;

class TovoGroupListSet : public TovoResultSet {
public:
    static constexpr int KIND = TOVO_KIND_GROUP_LIST;
    explicit TovoGroupListSet(TovoBaseResultSet* base);
    // Frees the cached distance list with the set.
    ~TovoGroupListSet() override;
    int getKind() override;

    // err 0 and the control kept; without a cached list, the distances of the row's
    // grpCompetitionID are listed (mode 0) into the cache. *out = the cached list, owned by
    // this set (null when the listing failed: nothing is cached then). True when err is not 0.
    [[nodiscard]] bool getDistanceList(TovoResultSet** out, TovoSessionGUIInterface* control, int row, int& err);

    TovoSessionGUIInterface* distanceControl = nullptr;      // last used, not owned
    TovoResultSet* distanceList = nullptr;                   // cached, owned
};
