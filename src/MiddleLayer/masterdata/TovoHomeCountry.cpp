/*
 * Keeps two configuration entries in step with the installation record and the country, ice rink
 * and node tables. One step works out a country code for a central database that has none
 * configured and stores it. The other compares the own country with the text noted last and, when
 * they differ, does the work that hangs on it before it notes the new text. Because the note is
 * written last, a failed step leaves the old text standing and the next call finds the same
 * difference again.
 */
#include "masterdata/TovoHomeCountry.h"

#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTransaction.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <string>

namespace {

// The followed own country's mark when it is not the home country.
const char* const ABROAD = " abroad";

} // namespace

void TovoHomeCountry::takeFederationCountry(TovoSessionControl* owner)
{
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    TovoConfig* config = owner ? owner->configuration : nullptr;
    TovoClientSession* session = owner ? owner->clientSession : nullptr;
    if (!info || !config || !session || !owner->country || info->dbRole != DBROLE_CENTRAL) return;
    std::string named;
    // An entry that names a country stands as it is; an empty one counts as none.
    if (config->lookUp(TOVO_HOME_COUNTRY_KEY, named) && !named.empty()) return;
    int err = 0;
    char fixed[TOVO_HANDLE_SIZE] = {};
    CountryDataRec country{};
    copyField(fixed, TOVO_HOME_COUNTRY_HANDLE);
    // False means the record was read: a country holds the fixed handle, so nothing is worked out.
    if (!owner->country->getRecordFromHandle(&country, TOVO_RECORD_TAG_COUNTRY, fixed, 0, err)) return;

    // The live country that most of the rinks of the federation's nodes lie in.
    char where[SQL_SELECT_SIZE] = {};
    // Coming here means the read above failed, so err is cleared; a code left in it would end the
    // method at the check below.
    err = 0;
    // Each node gives one joined row, so two nodes on one rink count 2 for its country.
    sqlAddFieldCompare(where, fc::nodIcerinkID, SQL_EQ, fc::irkID, err);
    sqlAddAndFieldCompare(where, fc::irkCountryID, SQL_EQ, fc::cntID, err);
    sqlAddAndCondition(where, fc::cntDeleted, SQL_EQ, "0", err);
    sqlAddAndCondition(where, fc::irkDeleted, SQL_EQ, "0", err);
    if (err != 0) return;
    const std::string tables = cond::list({cond::named(tableName(TBL_NODES)), cond::named(tableName(TBL_ICERINKS)),
                                           cond::named(tableName(TBL_COUNTRIES))});
    // Countries with equal counts are ordered by code, so that a tie does not hang on the order of
    // the rows.
    const std::string order = cond::list({cond::descending(cond::col(SQL_COUNT_ALL)), cond::col(fc::cntCountryCode)});
    TovoGeneralListSet countries(sqlSelect(session, err, columnName(fc::cntCountryCode), tables.c_str(), where,
                                           columnName(fc::cntID), nullptr, order.c_str(), -1));
    if (err != 0 || countries.getRowCount() == 0) return;
    const std::string code = countries.getFieldText(0, fc::cntCountryCode);
    if (code.empty()) return;
    config->setString(code.c_str(), TOVO_HOME_COUNTRY_KEY);
    owner->country->forgetHomeCountry();
    logPrintf("Home country %s: the country of the federation's ice rinks", escapeLogText(code.c_str()).c_str());
}

// With own country 12 the text is "12" when it is the home country and "12 abroad" when not. A
// step from "12 abroad" to "12" schedules the closings but leaves the index, since the handle is
// the same.
bool TovoHomeCountry::followOwnCountry(TovoSessionControl* owner)
{
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    TovoConfig* config = owner ? owner->configuration : nullptr;
    TovoClientSession* session = owner ? owner->clientSession : nullptr;
    if (!info || !config || !session || !owner->seasonTimes || !owner->competition || !owner->country) return false;
    // False is no failure here: the noted text stays, so a call after the transaction still sees
    // the difference.
    if (TovoTransaction::inTransaction(session)) return false;
    // The own country, and whether it is the home country (which the closing goes by).
    bool first = false, home = false;
    owner->country->getAdministrativeSettings(info->ownCountryID, first, home);
    const std::string own = handleText(info->ownCountryID);
    const std::string now = home ? own : own + ABROAD;
    std::string followed;
    if (!config->lookUp(TOVO_FOLLOWED_COUNTRY_KEY, followed)) followed = TOVO_HOME_COUNTRY_HANDLE;
    if (followed == now) return false;

    int err = 0, scheduled = 0;
    if (home && owner->scheduleClosedHere(scheduled, err)) {
        logPrintf("ERROR %i while scheduling the competitions closed here for their closing at the central office",
                  err);
        // Leaves before the note is written, so the next call starts again with the scheduling.
        return true;
    }
    if (scheduled > 0)
        logPrintf("%i competition(s) closed here scheduled for their closing at the central office (own country %s "
                  "is the home country)",
                  scheduled, own.c_str());
    // Without a blank, find gives npos and the whole text is taken as the handle.
    const std::string before = followed.substr(0, followed.find(' '));
    if (before != own) {
        logPrintf("Own country %s (was %s): the season-time index is made anew", own.c_str(),
                  escapeLogText(before.c_str()).c_str());
        err = 0;
        if (owner->seasonTimes->createIndex(err, nullptr, nullptr, 0)) {
            logPrintf("ERROR %i while making the season-time index anew", err);
            return true;
        }
    }
    config->setString(now.c_str(), TOVO_FOLLOWED_COUNTRY_KEY);
    return false;
}
