#include "competition/TovoCompetitorSessionControl.h"

#include "db/TovoQueryFactories.h"
#include "db/TovoRecordText.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableManager.h"

TovoCompetitorSessionControl::TovoCompetitorSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(new TovoTableManager(fc::cptID, LIST_SET_KIND))
{
}

TovoCompetitorSessionControl::~TovoCompetitorSessionControl() { delete tableManager; }

void TovoCompetitorSessionControl::destroyCompetitorResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a CompetitorResultSet on a foreign object, ignored.");
}

// ---- what the competition control calls ----

bool TovoCompetitorSessionControl::deleteAllRecords(char* competition, int& err)
{
    err = 0;
    return deleteCompetitorByField(session, &err, fc::cptCompetitionID, handleText(competition).c_str());
}

bool TovoCompetitorSessionControl::deletePhantomRecords(int& err)
{
    err = 0;
    return deleteCompetitorPhantoms(session, &err);
}
