#include "masterdata/TovoAllRecordTimesSessionControl.h"

#include "db/TovoTableCatalogue.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableManager.h"

TovoAllRecordTimesSessionControl::TovoAllRecordTimesSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(new TovoTableManager(fc::recID, LIST_SET_KIND))
{
    tableManager->setSyncFields(fc::recSyncAge, fc::recSyncGeneration);
}

TovoAllRecordTimesSessionControl::~TovoAllRecordTimesSessionControl() { delete tableManager; }

void TovoAllRecordTimesSessionControl::destroyAllRecordTimesResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a TovoAllRecordTimesListSet on a foreign object, ignored.");
}
