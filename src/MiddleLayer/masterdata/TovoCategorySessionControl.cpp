#include "masterdata/TovoCategorySessionControl.h"

#include "db/TovoTableCatalogue.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableManager.h"

TovoCategorySessionControl::TovoCategorySessionControl()
    : tableManager(new TovoTableManager(fc::lbcID, LIST_SET_KIND))
{
}

TovoCategorySessionControl::~TovoCategorySessionControl() { delete tableManager; }

void TovoCategorySessionControl::destroyCategoryResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a LbCategoryResultSet on a foreign object, ignored.");
}
