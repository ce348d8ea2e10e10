#include "masterdata/TovoSeasonTimeIndexScope.h"

#include "db/SqlEngine.h"
#include "db/TovoClientSession.h"
#include "db/TovoCondition.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoInstanceInfo.h"
#include "db/TovoListSets.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The list: one row per person, by the person's record ID.
const char PERSONS_TABLE[] = "tovo_index_persons";
const char PERSONS_COLUMN[] = "person";

bool isWord(const char* word, const char* expected) { return word && strcasecmp(word, expected) == 0; }

} // namespace

TovoSeasonTimeIndexScope::~TovoSeasonTimeIndexScope()
{
    if (!open_ || !session()) return;
    int err = 0;
    // A session table that stays goes with the connection.
    static_cast<void>(sqlDropSessionTable(session(), err, PERSONS_TABLE));
}

TovoClientSession* TovoSeasonTimeIndexScope::session() const
{
    return owner && owner->seasonTimes ? owner->seasonTimes->session : nullptr;
}

int TovoSeasonTimeIndexScope::role() const
{
    const TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    return info ? info->dbRole : DBROLE_NONE;
}

std::string TovoSeasonTimeIndexScope::imported(int tableId) const { return recordTempTable(session(), tableId); }

std::string TovoSeasonTimeIndexScope::withLiveTwins(int keyField) const
{
    TovoTableManager table(keyField, -1);
    table.setSession(session());
    char from[TOVO_MERGE_FROM_SIZE] = {};
    table.buildMergeFrom(from);
    return from;
}

void TovoSeasonTimeIndexScope::note(const std::string& columnText, const std::string& from, const std::string& where)
{
    if (all_) return;
    int err = 0;
    if (!session() || (!open_ && sqlKeySessionTable(session(), err, PERSONS_TABLE, PERSONS_COLUMN))) {
        all_ = true;
        return;
    }
    open_ = true;
    if (sqlReplaceSelect(session(), err, from.c_str(), PERSONS_TABLE, columnText.c_str(), where.empty() ? nullptr : where.c_str()))
        all_ = true;
}

void TovoSeasonTimeIndexScope::noteBeforeTakeOver(int tableId, const char* word1, const char* word2,
                                                  const TovoInstanceInfoStruct* sender)
{
    if (tableId != TBL_PERSONS && tableId != TBL_SEASONTIMES && tableId != TBL_ICERINKS) return;
    if (!session()) {
        all_ = true;
        return;
    }
    const int here = role();
    // A database without a role takes persons and times as a whole.
    if (here != DBROLE_ICERINK && here != DBROLE_CENTRAL && tableId != TBL_ICERINKS) {
        all_ = true;
        return;
    }
    // A central DELTA at a rink replaces the rink's rows from its first generation on.
    const bool fromGeneration = here == DBROLE_ICERINK && sender && sender->dbRole == DBROLE_CENTRAL &&
                                isWord(word1, "DELTA");
    const int first = std::max(1, word2 ? std::atoi(word2) : 0);
    // From the first generation on (a FULL file) every row of the central database's is replaced.
    if (fromGeneration && first == 1 && tableId != TBL_ICERINKS) {
        all_ = true;
        return;
    }
    using namespace cond;
    const TovoCondition generation = num(first);
    switch (tableId) {
    case TBL_PERSONS:
        note(col(fc::prsID).text(), imported(TBL_PERSONS));
        if (fromGeneration)
            note(col(fc::prsID).text(), tableName(TBL_PERSONS), ge(col(fc::prsSyncGeneration), generation).text());
        break;
    case TBL_SEASONTIMES:
        note(distinct({col(fc::sstPersonID)}), imported(TBL_SEASONTIMES));
        note(distinct({col("prim", fc::sstPersonID)}), withLiveTwins(fc::sstID));
        if (fromGeneration)
            note(distinct({col(fc::sstPersonID)}), tableName(TBL_SEASONTIMES),
                 ge(col(fc::sstSyncGeneration), generation).text());
        break;
    case TBL_ICERINKS: {
        if (here == DBROLE_CENTRAL) return;   // the central database keeps its own rinks
        // A rink whose code or country the take-over changes (or that it adds or removes)
        // changes the rows of every person with a time there: rare, and then every row.
        const std::string kept = eq(col(fc::irkDeleted), num(0)).text();
        int err = 0;
        bool changed = false;
        if (sqlRowsDiffer(session(), err, {fc::irkID, fc::irkIcerinkCode, fc::irkCountryID}, tableName(TBL_ICERINKS),
                          imported(TBL_ICERINKS), kept.c_str(), changed) ||
            changed)
            all_ = true;
        break;
    }
    }
}

void TovoSeasonTimeIndexScope::noteTimesOnRink(const char* rink)
{
    // Without the season times attached there are no index rows to keep.
    const long long id = handleRecordId(rink);
    if (!session() || id <= 0) return;
    using namespace cond;
    note(distinct({col(fc::sstPersonID)}), tableName(TBL_SEASONTIMES), eq(col(fc::sstIcerinkID), num(id)).text());
}

void TovoSeasonTimeIndexScope::noteAfterTakeOver(int tableId)
{
    // The persons the imported times name now (a merge may give a time to another person).
    if (tableId == TBL_SEASONTIMES && session())
        note(cond::distinct({cond::col("prim", fc::sstPersonID)}), withLiveTwins(fc::sstID));
}

void TovoSeasonTimeIndexScope::noteCompetitionBlock()
{
    if (!session()) {
        all_ = true;
        return;
    }
    using namespace cond;
    note(col(fc::cptPersonID).text(), imported(TBL_COMPETITORS), gt(col(fc::cptPersonID), num(0)).text());
    note(col(fc::prsID).text(), imported(TBL_PERSONS));
}

bool TovoSeasonTimeIndexScope::rebuild(int& err, TovoProgressFunc progress)
{
    err = 0;
    TovoSeasonTimesSessionControl* times = owner ? owner->seasonTimes : nullptr;
    if (!times) {
        err = SQL_ERR_FAILED;
        return true;
    }
    bool whole = all_;
    if (!whole && !open_) return false;   // nothing the index depends on was taken over
    if (!whole) {
        // The server's estimate of the persons: counting them would read the whole table.
        const std::string counts =
            cond::list({cond::as(cond::col(SQL_COUNT_ALL), "noted"), cond::as(cond::rowEstimate(TBL_PERSONS), "persons")});
        TovoGeneralListSet set(sqlSelect(session(), err, counts.c_str(), PERSONS_TABLE, nullptr, nullptr, nullptr, nullptr, -1));
        if (err != 0 || set.getRowCount() != 1) {
            whole = true;
        } else {
            int noted = set.getIntFieldByName(0, "noted");
            if (noted == 0) return false;
            whole = noted * 4LL >= set.getIntFieldByName(0, "persons");
        }
        err = 0;
    }
    const std::string persons = cond::from(PERSONS_TABLE, "touched");
    const std::string person = cond::named(std::string("touched.") + PERSONS_COLUMN).text();
    bool failed = whole ? times->createIndex(err, progress, nullptr, 0)
                        : times->createIndexOfPersons(err, progress, persons.c_str(), person.c_str());
    int dropErr = 0;
    // A session table that stays goes with the connection.
    if (open_) static_cast<void>(sqlDropSessionTable(session(), dropErr, PERSONS_TABLE));
    open_ = all_ = false;
    return failed;
}
