#include "masterdata/TovoSeasonTimesSessionControl.h"

#include "db/TovoTableCatalogue.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableManager.h"

TovoSeasonTimesSessionControl::TovoSeasonTimesSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(new TovoTableManager(fc::sstID, LIST_SET_KIND))
{
    tableManager->setSyncFields(fc::sstSyncAge, fc::sstSyncGeneration);
}

TovoSeasonTimesSessionControl::~TovoSeasonTimesSessionControl() { delete tableManager; }

void TovoSeasonTimesSessionControl::destroySeasonTimesResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a SeasonTimesResultSet on a foreign object, ignored.");
}
