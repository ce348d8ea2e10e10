#include "competition/TovoPairSessionControl.h"

#include "db/TovoRecordControl.h"

void TovoPairSessionControl::destroyPairResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a PairResultSet on a foreign object, ignored.");
}
