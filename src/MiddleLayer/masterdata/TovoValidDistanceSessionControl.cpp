#include "masterdata/TovoValidDistanceSessionControl.h"

#include "db/TovoRecordControl.h"

TovoValidDistanceSessionControl::~TovoValidDistanceSessionControl() { resetCache(); }

void TovoValidDistanceSessionControl::setSession(TovoClientSession* newSession, TovoConfig* newConfig)
{
    if (newSession != session) resetCache();
    session = newSession;
    config = newConfig;
}

void TovoValidDistanceSessionControl::resetCache()
{
    delete[] cachedDistances;
    cachedDistances = nullptr;
    cachedCount = 0;
}

void TovoValidDistanceSessionControl::destroyValidDistanceResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a ValidDistancesResultSet on a foreign object, ignored.");
}
