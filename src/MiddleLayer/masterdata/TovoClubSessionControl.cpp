#include "masterdata/TovoClubSessionControl.h"

#include "db/TovoTableCatalogue.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableManager.h"

TovoClubSessionControl::TovoClubSessionControl()
    : tableManager(new TovoTableManager(fc::clbID, LIST_SET_KIND))
{
}

TovoClubSessionControl::~TovoClubSessionControl() { delete tableManager; }

void TovoClubSessionControl::destroyClubResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a ClubResultSet on a foreign object, ignored.");
}
