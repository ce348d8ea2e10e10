/*
 * Fills a new competitor's defaults from the person's row and decides whether that person may
 * start. The single and the bulk call select the same columns and both end in the same row check,
 * so their answers agree. The bulk call keeps a code for each person instead of stopping at one
 * who may not start.
 */
#include "masterdata/TovoPersonCompetitorDefaults.h"

#include "db/SqlEngine.h"
#include "db/TovoCompetitorRecord.h"
#include "db/TovoHelpers.h"
#include "db/TovoListSets.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoNatRefNo.h"
#include "masterdata/TovoPersonStorage.h"

#include <memory>

namespace {

// What getPersonCompetitorData reads of a person.
const int COMPETITOR_DATA_COLUMNS[] = {fc::prsID,        fc::prsNatRefNr,   fc::prsLBClass,   fc::prsClubID,
                                       fc::prsLBCategoryID, fc::prsCountryID, fc::prsSeasonCode, fc::prsIceRinkID,
                                       fc::prsSuspendedUntil, -1};

} // namespace

bool TovoPersonCompetitorDefaults::ofPerson(CompetitorDataRec& competitor, char* handle, int& err)
{
    std::unique_ptr<TovoResultSet> set(TovoPersonStorage::table().selectWhere(
        persons.session, fc::prsID, handleText(handle).c_str(), COMPETITOR_DATA_COLUMNS, err));
    // No row and more than one row are errors of their own; past this line row 0 exists.
    if (checkOneRow(set.get(), TOVO_ERR_PERSON_NOT_FOUND, TOVO_ERR_PERSON_NOT_UNIQUE, err)) return true;
    return ofRow(competitor, set.get(), 0, err);
}

// The result maps the person's id as text to a code and the defaults, where code 0 means the
// person may start. An id without a row gets no entry, so callers must allow for a missing key.
// True is returned for a failed query only.
bool TovoPersonCompetitorDefaults::ofPersons(const std::vector<long long>& ids,
                                             std::unordered_map<std::string, std::pair<int, CompetitorDataRec>>& data,
                                             int& err)
{
    data.clear();
    err = 0;
    char columns[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(columns, COMPETITOR_DATA_COLUMNS);
    return sqlForKeyChunks(persons.session, SqlKeyRoom::Large, fc::prsID, ids, err, [&](const char* keyed, int& e) {
        std::unique_ptr<TovoResultSet> set(
            new TovoPersonListSet(sqlSelectLarge(persons.session, e, columns, tableName(TBL_PERSONS), keyed, nullptr)));
        if (e != 0) return true;
        for (int row = 0; row < set->getRowCount(); ++row) {
            // The code is a reference into the map, so the row check writes its verdict straight
            // into the entry.
            auto& [code, rec] = data[set->getFieldText(row, fc::prsID)];
            rec = CompetitorDataRec{};
            // A row of the set in hand.
            static_cast<void>(ofRow(rec, set.get(), row, code));
        }
        return false;
    });
}

bool TovoPersonCompetitorDefaults::ofRow(CompetitorDataRec& competitor, TovoResultSet* set, int row, int& err)
{
    err = 0;
    // The defaults are filled before the checks, so they are there even when the person is
    // refused.
    competitor.cptClass = set->getIntField(row, fc::prsLBClass);
    set->getHandleField(competitor.cptClubID, row, fc::prsClubID);
    set->getHandleField(competitor.cptCategoryID, row, fc::prsLBCategoryID);
    set->getHandleField(competitor.cptCountryID, row, fc::prsCountryID);
    int today = todayAsDayNumber();
    std::string own = TovoPersonStorage::ownRink(persons.owner);
    std::string number = set->getFieldText(row, fc::prsNatRefNr);
    // The suspension ends on the stored day itself: with 746200 stored, day 746199 is refused and
    // day 746200 is not. It counts only at the person's own rink, and not at all where no own rink
    // is known. It also goes before the season check, so a person failing both gets the suspension
    // code.
    if (today < set->getIntField(row, fc::prsSuspendedUntil) && !own.empty() &&
        set->getFieldText(row, fc::prsIceRinkID) == own) {
        err = TOVO_ERR_PERSON_SUSPENDED;
    } else if (!isNatRefNoZXZZText(number.c_str()) && today > 746170 &&
               !persons.isValidSeasonCode(set->getIntField(row, fc::prsSeasonCode))) {
        // From 1 November 2005 on a regular competitor needs a season code of the season.
        err = TOVO_ERR_PERSON_SEASON_CODE;
    }
    return err != 0;
}
