#include "masterdata/TovoLbSelCodeSessionControl.h"

#include "db/TovoTableCatalogue.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableManager.h"

TovoLbSelCodeSessionControl::TovoLbSelCodeSessionControl()
    : tableManager(new TovoTableManager(fc::selID, LIST_SET_KIND))
{
}

TovoLbSelCodeSessionControl::~TovoLbSelCodeSessionControl() { delete tableManager; }

void TovoLbSelCodeSessionControl::destroyLbSelCodeResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a LbSelCodeResultSet on a foreign object, ignored.");
}
