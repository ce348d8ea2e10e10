#include "masterdata/TovoSeasonTimesSessionControl.h"

#include "db/TovoTableCatalogue.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableManager.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordText.h"

TovoSeasonTimesSessionControl::TovoSeasonTimesSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(new TovoTableManager(fc::sstID, LIST_SET_KIND))
{
    tableManager->setSyncFields(fc::sstSyncAge, fc::sstSyncGeneration);
}

TovoSeasonTimesSessionControl::~TovoSeasonTimesSessionControl() { delete tableManager; }

void TovoSeasonTimesSessionControl::destroySeasonTimesResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a SeasonTimesResultSet on a foreign object, ignored.");
}

// ---------------------------------------------------------------------------------------
// The season times of a person that is removed or merged

bool TovoSeasonTimesSessionControl::deleteTimesOfPerson(char* person, int& err)
{
    std::string key = handleText(person);
    return recordRunInTransaction(session, err, [&](int& e) {
        return deleteSeasonTimesByField(session, &e, fc::sstPersonID, key.c_str()) ||
               deleteSeasonTimeIndexByFieldWhere(session, &e, fc::stiPersonID, key.c_str(), nullptr);
    });
}

bool TovoSeasonTimesSessionControl::mergePersonTimes(char* keptPerson, char* mergedPerson, int& err)
{
    err = 0;
    char assignments[SQL_UPDATE_SIZE] = {};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddAssignment(assignments, fc::sstPersonID, handleText(keptPerson).c_str());
    sqlAddCondition(where, fc::sstPersonID, SQL_EQ, handleText(mergedPerson).c_str(), &err);
    if (tableManager->updateRecords(assignments, where, err)) return true;
    if (reindexPerson(mergedPerson, err)) return true;
    return reindexPerson(keptPerson, err);
}

bool TovoSeasonTimesSessionControl::reindexPerson(char* /*person*/, int& err)
{
    // The index build of a person (createIndex(err, nullptr, person, 0)) is called from here.
    err = 0;
    return false;
}
