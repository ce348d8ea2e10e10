#include "masterdata/TovoSeasonTimeIndexControl.h"

#include "db/TovoRecordControl.h"

void TovoSeasonTimeIndexControl::destroySeasonTimeIndexResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a SeasonTimesIndexResultSet on a foreign object, ignored.");
}
