#include "competition/TovoDistanceSessionControl.h"

#include "db/TovoRecordControl.h"
#include "db/TovoTableCatalogue.h"

TovoDistanceSessionControl::TovoDistanceSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(new TovoTableManager(fc::cdsID, LIST_SET_KIND))
{
    resetCachedDist();
}

TovoDistanceSessionControl::~TovoDistanceSessionControl() { delete tableManager; }

void TovoDistanceSessionControl::resetCachedDist()
{
    cachedHandle[0] = 0;
    cachedKey = 0;
}

void TovoDistanceSessionControl::destroyDistanceResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a DistanceResultSet on a foreign object, ignored.");
}
