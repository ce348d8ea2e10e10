#include "masterdata/TovoTeamSessionControl.h"

#include "db/TovoRecordControl.h"

void TovoTeamSessionControl::destroyTeamResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a TeamResultSet on a foreign object, ignored.");
}
