#include "competition/TovoCompetitionSessionControl.h"

#include "db/TovoTableCatalogue.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableManager.h"

TovoCompetitionSessionControl::TovoCompetitionSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(new TovoTableManager(fc::cmpID, LIST_SET_KIND))
{
}

TovoCompetitionSessionControl::~TovoCompetitionSessionControl() { delete tableManager; }

void TovoCompetitionSessionControl::destroyCompetitionResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a CompetitionResultSet on a foreign object, ignored.");
}
