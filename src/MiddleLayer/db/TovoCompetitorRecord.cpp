#include "db/TovoCompetitorRecord.h"

#include "db/SqlEngine.h"
#include "db/TovoRecordText.h"
#include "db/TovoTableCatalogue.h"

std::string competitorsOfCompetition(int fieldCode, int competitorFieldCode, const char* competition, int& err)
{
    char inner[SQL_SELECT_SIZE] = {};
    sqlAddCondition(inner, fc::cptCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    return sqlInSelect({fieldCode}, {competitorFieldCode}, inner);
}
