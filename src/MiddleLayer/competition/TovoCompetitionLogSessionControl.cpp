#include "competition/TovoCompetitionLogSessionControl.h"

#include "db/TovoRecordControl.h"

void TovoCompetitionLogSessionControl::destroyCompetitionLogResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a CompLogResultSet on a foreign object, ignored.");
}
