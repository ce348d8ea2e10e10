#include "competition/TovoGroupSessionControl.h"

#include "db/TovoTableCatalogue.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableManager.h"

TovoGroupSessionControl::TovoGroupSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(new TovoTableManager(fc::grpID, LIST_SET_KIND))
{
}

TovoGroupSessionControl::~TovoGroupSessionControl() { delete tableManager; }

void TovoGroupSessionControl::destroyGroupResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a GroupResultSet on a foreign object, ignored.");
}
