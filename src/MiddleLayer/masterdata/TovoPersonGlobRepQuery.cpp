/*
 * Turns the choices of a global report into a table list and a where condition, and can fetch the
 * persons they select. The string form of prepareGlobRepQuery does the work: it collects condition
 * parts and joins them with AND at the end. The buffer form copies that result into a caller's
 * array, and getList passes it on to the select. A competition takes the place of the rink, area
 * and region choices, while the other filters apply in both cases. Whenever a table is added, the
 * condition that links it to the persons is added too; without it each person would be paired with
 * unrelated rows.
 */
#include "masterdata/TovoPersonGlobRepQuery.h"

#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoCodes.h"
#include "db/TovoKeyFilter.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoGlobRepInput.h"
#include "masterdata/TovoIcerinkSessionControl.h"

#include <cstring>
#include <vector>

bool TovoPersonGlobRepQuery::prepareGlobRepQuery(int* tables, std::string& where, GlobRepInput* input, int& err,
                                                 char* competition)
{
    err = 0;
    where.clear();
    std::vector<int> joined;
    // The condition grows as the selection asks.
    std::vector<TovoCondition> parts;
    auto add = [&](TovoCondition part) { parts.push_back(std::move(part)); };
    using Compare = TovoCondition (*)(const TovoCondition&, const TovoCondition&);
    auto compare = [&](int fieldCode, Compare op, const std::string& value) {
        add(op(cond::col(fieldCode), cond::text(value)));
    };
    // The input arrays need not be zero-terminated: the length is bounded by the array size, and
    // field takes at most size - 1 characters. A full array of 8 without a zero counts as given
    // and yields 7 characters. Null counts as not given.
    auto given = [](const char* text, size_t size) { return text && strnlen(text, size) > 0; };
    auto field = [](const char* text, size_t size) { return std::string(text, strnlen(text, size - 1)); };
    // On this path where is empty and tables has not been written, so a caller must not use tables
    // after a true result.
    if (!input) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // An empty handle and "0" both mean that no competition was chosen.
    std::string event = handleText(competition);
    if (event.empty() || event == "0") {
        if (given(input->rink, sizeof input->rink))
            compare(fc::prsIceRinkID, cond::eq, field(input->rink, sizeof input->rink));
        // An area takes precedence over a region. It can be tested on the person's own column, so
        // the areas table is joined only for a region without an area.
        bool area = given(input->area, sizeof input->area);
        if (!area && given(input->region, sizeof input->region)) {
            joined.push_back(TBL_AREAS);
            compare(fc::areRegionCode, cond::eq, field(input->region, sizeof input->region));
            add(cond::eq(cond::col(fc::areID), cond::col(fc::prsAreaID)));
        }
        if (area) compare(fc::prsAreaID, cond::eq, field(input->area, sizeof input->area));
    } else {
        joined.push_back(TBL_COMPETITORS);
        compare(fc::cptCompetitionID, cond::eq, event);
        add(cond::eq(cond::col(fc::cptPersonID), cond::col(fc::prsID)));
    }
    if (given(input->club, sizeof input->club))
        compare(fc::prsClubID, cond::eq, field(input->club, sizeof input->club));
    // Both name bounds are inclusive text comparisons. An upper bound of "Berg" keeps "Berg" but
    // not "Bergsma", which sorts after it.
    if (given(input->fromName, sizeof input->fromName))
        compare(fc::prsLastName, cond::ge, field(input->fromName, sizeof input->fromName));
    if (given(input->toName, sizeof input->toName))
        compare(fc::prsLastName, cond::le, field(input->toName, sizeof input->toName));
    if (given(input->fromReference, sizeof input->fromReference))
        compare(fc::prsNatRefNr, cond::ge, field(input->fromReference, sizeof input->fromReference));
    // An upper reference replaces the default limit, so "ZZ99999" lets provisional numbers
    // through. A lower reference alone does not lift the limit: from "ZZ00001" without an upper
    // one selects nobody.
    if (given(input->toReference, sizeof input->toReference))
        compare(fc::prsNatRefNr, cond::le, field(input->toReference, sizeof input->toReference));
    else
        compare(fc::prsNatRefNr, cond::lt, "ZX");   // provisional and ZX numbers only on request
    TovoSessionControl* owner = persons.owner;
    TovoCategorySessionControl* categories = owner ? owner->category : nullptr;
    // Category bounds are compared by sort token and not by code, so a range follows the order of
    // the tokens. Without a category control the bound is left out.
    auto byToken = [&](const char* code, size_t size, Compare op) {
        if (!given(code, size) || !categories) return;
        char handle[TOVO_HANDLE_SIZE] = {};
        int lookUp = 0;
        std::string text = field(code, size);
        // lookUp tells.
        static_cast<void>(categories->getHandleFromCode(handle, text.data(), lookUp));
        int token = categories->getSortToken(handle, lookUp);
        compare(fc::lbcSortToken, op, numberText(token));
    };
    byToken(input->fromCategory, sizeof input->fromCategory, cond::ge);
    byToken(input->toCategory, sizeof input->toCategory, cond::le);
    // The ID lists: as many IDs as the list holds up to its capacity; a code that does not
    // decode adds nothing.
    auto idList = [&](const char* code, int capacity, int fieldCode, auto decode) {
        if (!given(code, TOVO_GLOBREP_IDLIST_SIZE)) return;
        std::vector<long long> ids(capacity);
        int count = 0, decodeErr = 0;
        std::string text = field(code, TOVO_GLOBREP_IDLIST_SIZE);
        bool failed = decode(ids.data(), count, text.data(), capacity, decodeErr);
        // A list with more IDs than fit still filters by those that were decoded; other decoding
        // errors drop the filter.
        if (failed && decodeErr != TOVO_ERR_CODE_NO_ROOM) return;
        // Cuts the vector from its capacity to the decoded IDs; otherwise the unused zeros would
        // be listed as IDs too.
        ids.resize(size_t(count));
        add(cond::piece(TovoKeyFilter::listed(fieldCode, ids)));
    };
    if (categories)
        idList(input->categories, 128, fc::prsLBCategoryID, [&](long long* ids, int& n, char* c, int max, int& e) {
            return categories->decodeSelIDs(ids, n, c, max, e);
        });
    if (owner && owner->icerink)
        idList(input->rinks, 100, fc::prsIceRinkID, [&](long long* ids, int& n, char* c, int max, int& e) {
            return owner->icerink->decodeSelIDs(ids, n, c, max, e);
        });
    if (given(input->nationality, sizeof input->nationality))
        compare(fc::prsNationalityID, cond::eq, field(input->nationality, sizeof input->nationality));
    // Joined even when no category was chosen, since the bounds set by byToken refer to this
    // table. A person whose category ID matches no category row therefore drops out of the
    // selection.
    joined.push_back(TBL_CATEGORIES);
    add(cond::eq(cond::col(fc::lbcID), cond::col(fc::prsLBCategoryID)));
    compare(fc::prsDeleted, cond::eq, "0");
    where = cond::all(parts).text();
    // A caller that passes tables needs room for three numbers: the areas or the competitors
    // table, never both, then the categories table and the closing -1.
    if (tables) {
        size_t n = 0;
        for (int id : joined) tables[n++] = id;
        tables[n] = -1;
    }
    return err != 0;
}

bool TovoPersonGlobRepQuery::prepareGlobRepQuery(int* tables, char* where, size_t whereSize, GlobRepInput* input,
                                                 int& err, char* competition)
{
    std::string condition;
    bool failed = prepareGlobRepQuery(tables, condition, input, err, competition);
    // Without a buffer the caller still gets the table list and the result of the preparation.
    if (!where || whereSize == 0) return failed;
    where[0] = 0;
    // The extra 1 is for the closing zero: a condition of 100 characters needs a buffer of 101. A
    // condition that does not fit is refused and not cut, because a shortened one could select
    // other persons. where is then an empty string, so the caller must heed the true result.
    if (condition.size() + 1 > whereSize) {
        logPrintf("Global report selection too long (%zu characters, room for %zu), refused.", condition.size(),
                  whereSize - 1);
        err = SQL_ERR_FAILED;
        return true;
    }
    std::memcpy(where, condition.c_str(), condition.size() + 1);
    return failed;
}

bool TovoPersonGlobRepQuery::getList(TovoResultSet** set, int& count, int& err, GlobRepInput* input,
                                     char* competition)
{
    count = 0;
    int tables[8];
    std::string where;
    // On failure count is 0 and *set has not been assigned.
    if (prepareGlobRepQuery(tables, where, input, err, competition)) return true;
    static const int ORDER[] = {fc::prsID, -1};
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    return handOutList(selectPersonListSetFromTables(persons.session, err, nullptr, tables, where.c_str(), orderBy),
                       set, count, err);
}
