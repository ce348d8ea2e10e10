#include "masterdata/TovoPersonMerge.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoMergedPersons.h"
#include "masterdata/TovoPersonStorage.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <memory>
#include <string>

bool TovoPersonMerge::mergePerson(char* keptPerson, char* mergedPerson, int& err)
{
    err = 0;
    char kept[TOVO_HANDLE_SIZE] = {}, merged[TOVO_HANDLE_SIZE] = {};
    copyField(kept, handleText(keptPerson).c_str());
    copyField(merged, handleText(mergedPerson).c_str());
    // Merging a person into itself would remove it with its times.
    if (numberTextsEqual(kept, merged)) {
        err = TOVO_ERR_PERSON_MERGE_SELF;
        return true;
    }
    if (!persons.owner || !persons.owner->seasonTimes) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // At the central office the merged person stays as a merged row: the rinks still hold it
    // and send rows for it until they learn of the merge from the central office's files.
    TovoInstanceInfoStruct* info = persons.owner->getDB();
    if (info && info->dbRole == DBROLE_CENTRAL) {
        static const int COLUMNS[] = {fc::prsNatRefNr, -1};
        std::unique_ptr<TovoResultSet> set(
            TovoPersonStorage::table().selectWhere(persons.session, fc::prsID, merged, COLUMNS, err));
        if (err != 0) return true;
        if (set->getRowCount() == 1) {
            const std::string number = set->getFieldText(0, fc::prsNatRefNr);
            return recordRunInTransaction(persons.session, err, [&](int& e) {
                return persons.owner->seasonTimes->mergePersonTimes(kept, merged, e) ||
                       keepAsMerged(kept, merged, TovoMergedPersons::deletedMark(number.c_str()), e);
            });
        }
    }
    if (persons.owner->seasonTimes->mergePersonTimes(kept, merged, err)) return true;
    return persons.deleteRecord(merged, err, TOVO_DELETE_HARD);
}

bool TovoPersonMerge::competitorsNameKept(TovoClientSession* session, const char* kept, const char* merged, int& err)
{
    err = 0;
    char assignments[SQL_UPDATE_SIZE] = {};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddAssignment(assignments, fc::cptPersonID, kept);
    sqlAddCondition(where, fc::cptPersonID, SQL_EQ, merged, err);
    return err != 0 || sqlUpdateTables(session, err, assignments, TBL_COMPETITORS, nullptr, where);
}

bool TovoPersonMerge::keepAsMerged(char* kept, char* merged, const char* deleted, int& err)
{
    // Earlier merges into the merged person now name the kept one.
    char assignments[SQL_UPDATE_SIZE] = {};
    char where[SQL_SELECT_SIZE] = {};
    std::string members = TovoMergedPersons::members(kept);
    sqlAddAssignment(assignments, fc::prsTeamMembers, members.c_str());
    sqlAddCondition(where, fc::prsTeamMembers, SQL_EQ, TovoMergedPersons::members(merged).c_str(), err);
    if (sqlAndCondition(where, TovoMergedPersons::merged().c_str(), err) ||
        persons.tableManager->updateRecords(assignments, where, err))
        return true;
    // The competitions held here name the kept person as well, so that one closed here again
    // gives its times to him and not to the deactivated row.
    if (competitorsNameKept(persons.session, kept, merged, err)) return true;
    // The merged person itself: deactivated, naming the kept one; as a change of this
    // database it goes with the next file to every rink.
    char own[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(own, fc::prsDeleted, deleted);
    sqlAddAssignment(own, fc::prsTeamMembers, members.c_str());
    return persons.tableManager->updateRecordByHandle(merged, own, err);
}
