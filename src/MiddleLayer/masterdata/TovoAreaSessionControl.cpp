#include "masterdata/TovoAreaSessionControl.h"

#include "db/TovoTableCatalogue.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableManager.h"

TovoAreaSessionControl::TovoAreaSessionControl()
    : tableManager(new TovoTableManager(fc::areID, LIST_SET_KIND))
{
}

TovoAreaSessionControl::~TovoAreaSessionControl() { delete tableManager; }

void TovoAreaSessionControl::destroyAreaResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a AreaResultSet on a foreign object, ignored.");
}
