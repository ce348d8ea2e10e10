#include "masterdata/TovoPersonSessionControl.h"

#include "db/TovoTableCatalogue.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableManager.h"

TovoPersonSessionControl::TovoPersonSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(new TovoTableManager(fc::prsID, LIST_SET_KIND))
{
    tableManager->setSyncFields(fc::prsSyncAge, fc::prsSyncGeneration);
}

TovoPersonSessionControl::~TovoPersonSessionControl() { delete tableManager; }

void TovoPersonSessionControl::destroyPersonResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a PersonResultSet on a foreign object, ignored.");
}
