/*
 * Builds the SQL conditions for lists of season times and groups the sorted rows for reports. The
 * personal queries share one condition builder and one fastest-first select, so a person's best
 * time is simply that person's first row. The global report list is sorted by person, distance and
 * time, and the two walking methods rely on that order: they go forward through the set and keep
 * the cursor, the read-ahead row and the loaded group in the set itself. Methods return true on
 * failure.
 */
#include "masterdata/TovoSeasonTimesReportQueries.h"

#include "db/SqlEngine.h"
#include "db/TovoCompetitorRecord.h"
#include "db/TovoHelpers.h"
#include "db/TovoKeyFilter.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoSeasonDates.h"
#include "db/TovoSeasonTimesListSet.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoGlobRepInput.h"
#include "masterdata/TovoSeasonTimePersons.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The conditions of a personal time for the persons the condition names: live, timed, on the
// distance, of this season when asked, on the country's or continent's rinks when given
// (errors in err).
void personalTimesCondition(char (&where)[SQL_SELECT_SIZE], TovoSessionControl* owner, const std::string& persons,
                            const TovoPersonalTimesAsked& asked, int& err)
{
    // The date range goes in first, while the callers' text is still empty; the conditions after
    // it are joined on with the And variants.
    if (asked.thisSeasonOnly)
        sqlAddBetween(where, fc::sstDate, numberText(TovoSeasonDates::first(owner)).c_str(),
                      numberText(TovoSeasonDates::last(owner)).c_str());
    sqlAndCondition(where, persons.c_str(), err);
    sqlAddAndCondition(where, fc::sstDistance, SQL_EQ, numberText(asked.distance).c_str(), err);
    // Only live times: a re-closed competition's earlier times are marked deleted.
    sqlAddAndCondition(where, fc::sstDeleted, SQL_EQ, "0", err);
    // A row with final time 0 would sort ahead of the real times and be taken for the best one.
    sqlAddAndCondition(where, fc::sstFinalTime, SQL_GT, "0", err);
    // The country wins: when both are given, the continent is ignored. With neither, times from
    // rinks anywhere count.
    if (!argText(asked.country).empty())
        sqlAddAndCondition(where, fc::irkCountryID, SQL_EQ, argText(asked.country).c_str(), err);
    else if (!argText(asked.continent).empty())
        sqlAddAndCondition(where, fc::irkContinentID, SQL_EQ, argText(asked.continent).c_str(), err);
}

// The times of the condition, fastest first.
[[nodiscard]] TovoResultSet* fastestFirst(TovoClientSession* session, const int* columns, const char* where, int& err)
{
    // The -1 ends the column list, as in the other field lists here.
    static const int ORDER[] = {fc::sstFinalTime, -1};
    char orderBy[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    return selectSeasonTimesListSetWithIcerink(session, err, columns, where, orderBy);
}

} // namespace

bool TovoSeasonTimesReportQueries::personalBestsOfCompetition(char* competition, const TovoPersonalTimesAsked& asked,
                                                              std::unordered_map<long long, int>& best, int& err)
{
    // The map is emptied first, so after a failure it holds no bests of an earlier call. A
    // competitor without a matching time gets no entry, which callers must tell apart from a time.
    err = 0;
    best.clear();
    // The same conditions as the personal times, for every person at once.
    char where[SQL_SELECT_SIZE] = {};
    std::string persons = competitorsOfCompetition(fc::sstPersonID, fc::cptPersonID, competition, err);
    personalTimesCondition(where, times.owner, persons, asked, err);
    if (err != 0) return true;
    static const int COLUMNS[] = {fc::sstPersonID, fc::sstFinalTime, -1};
    std::unique_ptr<TovoResultSet> rows(fastestFirst(times.session, COLUMNS, where, err));
    if (err != 0) return true;
    // Fastest first: a person's first row is its best.
    for (int row = 0; row < rows->getRowCount(); ++row)
        best.emplace(rows->getInt64Field(row, fc::sstPersonID), rows->getIntField(row, fc::sstFinalTime));
    return false;
}

bool TovoSeasonTimesReportQueries::personalTimes(TovoResultSet** set, int& count, const char* person,
                                                 const TovoPersonalTimesAsked& asked, int& err)
{
    err = 0;
    count = 0;
    char where[SQL_SELECT_SIZE] = {};
    char one[SQL_SELECT_SIZE] = {};
    // Built in a buffer of its own, because personalTimesCondition takes the persons as a finished
    // condition, the form in which the competition query passes its competitors too.
    sqlAddCondition(one, fc::sstPersonID, SQL_EQ, handleText(person).c_str(), err);
    personalTimesCondition(where, times.owner, one, asked, err);
    static const int COLUMNS[] = {fc::sstID, fc::sstFinalTime, -1};
    return handOutList(fastestFirst(times.session, COLUMNS, where, err), set, count, err);
}

bool TovoSeasonTimesReportQueries::personalBest(int& time, const char* person, const TovoPersonalTimesAsked& asked,
                                                int& err)
{
    TovoResultSet* found = nullptr;
    int count = 0;
    bool failed = personalTimes(&found, count, person, asked, err);
    // Row 0 is the fastest. A person without a matching time gives 0 and no error; on failure the
    // caller's time keeps its old value.
    if (!failed) time = count > 0 ? found->getIntField(0, fc::sstFinalTime) : 0;
    times.owner->destroyResultSet(found);
    return failed;
}

bool TovoSeasonTimesReportQueries::globalReportList(TovoResultSet** set, int& count, int& err, GlobRepInput* input,
                                                    char* competition)
{
    err = 0;
    count = 0;
    std::vector<int> tables;
    std::string personWhere;
    // The selection fills two things: the tables its person condition needs and the condition
    // itself. Both go into the query below.
    if (TovoSeasonTimePersons::prepareGlobRepQuery(times.owner, tables, personWhere, input, err, competition))
        return true;
    TovoInstanceInfoStruct* info = times.owner ? times.owner->getDB() : nullptr;
    std::string ownCountry = info ? fieldText(info->ownCountryID) : std::string();
    char where[SQL_SELECT_SIZE] = {};
    auto add = [&](int field, char op, const std::string& value) {
        sqlAddAndCondition(where, field, op, value.c_str(), err);
    };
    sqlAndCondition(where, personWhere.c_str(), err);
    // Ties each time to its person's row. Without this comparison the persons table would be
    // combined with every season time.
    sqlAddAndFieldCompare(where, fc::sstPersonID, SQL_EQ, fc::prsID, err);
    // Times without a rink take no part.
    sqlAddAndFieldCompare(where, fc::sstIcerinkID, SQL_EQ, fc::irkID, err);
    add(fc::sstDeleted, SQL_EQ, "0");
    std::vector<long long> distances;
    // The first value that is not positive ends the list: 500, 1000, 0, 1500 asks for 500 and
    // 1000. An empty list sets no distance condition.
    for (int d : input->distances) {
        if (d <= 0) break;
        distances.push_back(d);
    }
    if (!distances.empty()) sqlAndCondition(where, TovoKeyFilter::listed(fc::sstDistance, distances).c_str(), err);
    // Type 4 alone reaches back before this season. There is no upper limit here, just the first
    // day.
    if (input->timeType != 4) add(fc::sstDate, SQL_GE, numberText(TovoSeasonDates::first(times.owner)));
    // Types 1 and 5 keep times from rinks in the own country, 2 those from other countries, 3
    // those skated on the person's own rink. Other types set no rink condition.
    switch (input->timeType) {
    case 1:
    case 5: add(fc::irkCountryID, SQL_EQ, ownCountry); break;
    case 2: add(fc::irkCountryID, SQL_NE, ownCountry); break;
    case 3: sqlAddAndFieldCompare(where, fc::prsIceRinkID, SQL_EQ, fc::sstIcerinkID, err); break;
    default: break;
    }
    std::string raceRink = fieldText(input->raceRink);
    if (!numberTextsEqual(raceRink.c_str(), "")) add(fc::sstIcerinkID, SQL_EQ, raceRink);
    if (input->electronicOnly) add(fc::sstTimeType, SQL_EQ, "0");
    if (input->continent > 0) add(fc::irkContinentID, SQL_EQ, numberText(input->continent));
    // These limits come on top of the season start above, so days before this season can match
    // with type 4 only.
    if (input->dateRange) {
        add(fc::sstDate, SQL_GE, numberText(input->fromDay));
        add(fc::sstDate, SQL_LE, numberText(input->toDay));
    }
    // Persons and rinks are listed whatever the selection needs, since the conditions above name
    // their columns. Negative entries are left out because -1 ends the list.
    std::vector<int> extra = {TBL_PERSONS, TBL_ICERINKS};
    for (int table : tables)
        if (table >= 0) extra.push_back(table);
    extra.push_back(-1);
    static const int COLUMNS[] = {fc::sstID, fc::sstPersonID, fc::sstDistance, fc::sstDate,
                                  fc::sstFinalTime, fc::sstTimeType, fc::sstTimeInfo,
                                  fc::irkIcerinkCode, -1};
    // The grouping walk depends on this order: rows of one person and distance must be adjacent,
    // with the fastest first. The ID settles equal times, so the order is repeatable.
    static const int ORDER[] = {fc::sstPersonID, fc::sstDistance, fc::sstFinalTime, fc::sstID, -1};
    char orderBy[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    return handOutList(selectSeasonTimesListSetFromTables(times.session, err, COLUMNS, extra.data(), where, orderBy),
                       set, count, err);
}

bool TovoSeasonTimesReportQueries::nextGroup(TovoResultSet* set, const TovoTimeGroups& group, bool& nextGroup,
                                             int& err)
{
    err = 0;
    nextGroup = false;
    auto* walk = dynamic_cast<TovoSeasonTimesListSet*>(set);
    if (!walk) return false;
    int rows = walk->getRowCount();
    // Cursor 0 means the walk has not begun. Row 0 goes into the read-ahead record, where later
    // calls find the row that ended the previous group.
    if (walk->cursor == 0 && rows > 0) {
        // A row of the set in hand.
        static_cast<void>(times.getRecFromIx(walk, &walk->readAhead, 0, 0, err));
        walk->cursor = 1;
    }
    *group.first = walk->readAhead;
    *group.second = SeasonTimeIndexedDataRec{};
    *group.third = SeasonTimeIndexedDataRec{};
    // Example: four rows of one person on 500 and one on 1000. Rows 0, 1 and 2 become first,
    // second and third, row 3 is passed over, and row 4 stays in readAhead with nextGroup true.
    // The next call returns row 4 as first and nextGroup false.
    for (int taken = 1; walk->cursor < rows; ++taken) {
        // A row of the set in hand.
        static_cast<void>(times.getRecFromIx(walk, &walk->readAhead, walk->cursor++, 0, err));
        if (std::strcmp(walk->readAhead.sstPersonID, group.first->sstPersonID) != 0 ||
            walk->readAhead.sstDistance != group.first->sstDistance) {
            nextGroup = true;
            return false;
        }
        if (taken == 1) *group.second = walk->readAhead;
        else if (taken == 2) *group.third = walk->readAhead;
    }
    return false;
}

bool TovoSeasonTimesReportQueries::nextPerson(TovoResultSet* set, const TovoTimeGroups& groups, char* person,
                                              int* distances, int count, bool& more, int& err)
{
    err = 0;
    more = false;
    // Without the arrays or the distances nothing can be stored, but the walk still moves past
    // this person.
    if (!groups.first || !groups.second || !groups.third || !distances) count = 0;
    for (int i = 0; i < count; ++i) groups.first[i] = groups.second[i] = groups.third[i] = SeasonTimeIndexedDataRec{};
    auto* walk = dynamic_cast<TovoSeasonTimesListSet*>(set);
    if (!walk) return false;
    const TovoTimeGroups loaded{&walk->first, &walk->second, &walk->third};
    // Only the first call has to load a group; later calls start with the one the previous call
    // left in the set.
    if (walk->cursor == 0)
        // The walk reads the set in hand and does not fail.
        static_cast<void>(nextGroup(walk, loaded, walk->nextGroup, err));
    // Kept as a copy, because the loaded group is overwritten as the walk goes on.
    std::string who = walk->first.sstPersonID;
    if (person) copyField(person, who.c_str(), TOVO_HANDLE_SIZE);
    more = true;
    while (more) {
        // The next person's first group stays loaded for the next call.
        if (who != walk->first.sstPersonID) return false;
        // A group on a distance not asked for is dropped. An asked distance without times keeps
        // the blank records set above.
        for (int i = 0; i < count; ++i) {
            if (distances[i] != walk->first.sstDistance) continue;
            groups.first[i] = walk->first;
            groups.second[i] = walk->second;
            groups.third[i] = walk->third;
        }
        // The flag tells whether another group follows the loaded one. At the end of the rows more
        // becomes false; when the next person turns up, the loop is left with more still true.
        if (!walk->nextGroup) more = false;
        else static_cast<void>(nextGroup(walk, loaded, walk->nextGroup, err));
    }
    return false;
}
