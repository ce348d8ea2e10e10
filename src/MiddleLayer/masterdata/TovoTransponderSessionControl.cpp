#include "masterdata/TovoTransponderSessionControl.h"

#include "db/TovoTableCatalogue.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableManager.h"

TovoTransponderSessionControl::TovoTransponderSessionControl()
    : tableManager(new TovoTableManager(fc::trnID, LIST_SET_KIND))
{
}

TovoTransponderSessionControl::~TovoTransponderSessionControl() { delete tableManager; }

void TovoTransponderSessionControl::destroyTransponderResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a TransponderResultSet on a foreign object, ignored.");
}
