#include "competition/TovoQVPointSessionControl.h"

#include "db/TovoTableCatalogue.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableManager.h"

TovoQVPointSessionControl::TovoQVPointSessionControl()
    : tableManager(new TovoTableManager(fc::qvpID, LIST_SET_KIND))
{
}

TovoQVPointSessionControl::~TovoQVPointSessionControl() { delete tableManager; }

void TovoQVPointSessionControl::destroyQVPointResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a QVpointResultSet on a foreign object, ignored.");
}
