#include "masterdata/TovoCountrySessionControl.h"

#include "db/TovoTableCatalogue.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableManager.h"

TovoCountrySessionControl::TovoCountrySessionControl()
    : tableManager(new TovoTableManager(fc::cntID, LIST_SET_KIND))
{
}

TovoCountrySessionControl::~TovoCountrySessionControl() { delete tableManager; }

void TovoCountrySessionControl::destroyCountryResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a CountryResultSet on a foreign object, ignored.");
}
