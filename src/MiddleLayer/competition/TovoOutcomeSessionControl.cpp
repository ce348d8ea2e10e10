#include "competition/TovoOutcomeSessionControl.h"

#include "db/TovoRecordControl.h"

void TovoOutcomeSessionControl::destroyOutcomeResultSet(TovoResultSet* set)
{
    recordDestroySet(set, RESULT_SET_KIND, session,
                     "Bad call: Request to destroy a OutcomeResultSet on a foreign object, ignored.");
}
