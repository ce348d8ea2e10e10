#include "masterdata/TovoPersonGlobRepQuery.h"

#include "db/SqlPieces.h"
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
    // The condition grows as the selection asks; each piece is built within its own bound.
    auto add = [&](const std::string& piece) { where = sqlAndJoined(where, piece); };
    auto compare = [&](int fieldCode, char op, const char* value) {
        add(sqlConditionOn(nullptr, fieldCode, op, value, err));
    };
    auto given = [](const char* text, size_t size) { return text && strnlen(text, size) > 0; };
    auto field = [](const char* text, size_t size) { return std::string(text, strnlen(text, size - 1)); };
    if (!input) {
        err = SQL_ERR_FAILED;
        return true;
    }
    std::string event = handleText(competition);
    if (event.empty() || event == "0") {
        if (given(input->rink, sizeof input->rink))
            compare(fc::prsIceRinkID, SQL_EQ, field(input->rink, sizeof input->rink).c_str());
        bool area = given(input->area, sizeof input->area);
        if (!area && given(input->region, sizeof input->region)) {
            joined.push_back(TBL_AREAS);
            compare(fc::areRegionCode, SQL_EQ, field(input->region, sizeof input->region).c_str());
            char text[SQL_SELECT_SIZE] = {};
            sqlAddFieldCompare(text, fc::areID, SQL_EQ, fc::prsAreaID, err);
            add(text);
        }
        if (area) compare(fc::prsAreaID, SQL_EQ, field(input->area, sizeof input->area).c_str());
    } else {
        joined.push_back(TBL_COMPETITORS);
        compare(fc::cptCompetitionID, SQL_EQ, event.c_str());
        char text[SQL_SELECT_SIZE] = {};
        sqlAddFieldCompare(text, fc::cptPersonID, SQL_EQ, fc::prsID, err);
        add(text);
    }
    if (given(input->club, sizeof input->club))
        compare(fc::prsClubID, SQL_EQ, field(input->club, sizeof input->club).c_str());
    if (given(input->fromName, sizeof input->fromName))
        compare(fc::prsLastName, SQL_GE, field(input->fromName, sizeof input->fromName).c_str());
    if (given(input->toName, sizeof input->toName))
        compare(fc::prsLastName, SQL_LE, field(input->toName, sizeof input->toName).c_str());
    if (given(input->fromReference, sizeof input->fromReference))
        compare(fc::prsNatRefNr, SQL_GE, field(input->fromReference, sizeof input->fromReference).c_str());
    if (given(input->toReference, sizeof input->toReference))
        compare(fc::prsNatRefNr, SQL_LE, field(input->toReference, sizeof input->toReference).c_str());
    else
        compare(fc::prsNatRefNr, SQL_LT, "ZX");   // provisional and ZX numbers only on request
    TovoSessionControl* owner = persons.owner;
    TovoCategorySessionControl* categories = owner ? owner->category : nullptr;
    auto byToken = [&](const char* code, size_t size, char op) {
        if (!given(code, size) || !categories) return;
        char handle[TOVO_HANDLE_SIZE] = {};
        int lookUp = 0;
        std::string text = field(code, size);
        // lookUp tells.
        static_cast<void>(categories->getHandleFromCode(handle, text.data(), lookUp));
        int token = categories->getSortToken(handle, lookUp);
        compare(fc::lbcSortToken, op, numberText(token).c_str());
    };
    byToken(input->fromCategory, sizeof input->fromCategory, SQL_GE);
    byToken(input->toCategory, sizeof input->toCategory, SQL_LE);
    // The ID lists: as many IDs as the list holds up to its capacity; a code that does not
    // decode adds nothing.
    auto idList = [&](const char* code, int capacity, int fieldCode, auto decode) {
        if (!given(code, TOVO_GLOBREP_IDLIST_SIZE)) return;
        std::vector<long long> ids(capacity);
        int count = 0, decodeErr = 0;
        std::string text = field(code, TOVO_GLOBREP_IDLIST_SIZE);
        bool failed = decode(ids.data(), count, text.data(), capacity, decodeErr);
        if (failed && decodeErr != TOVO_ERR_CODE_NO_ROOM) return;
        ids.resize(size_t(count));
        add(TovoKeyFilter::listed(fieldCode, ids).c_str());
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
        compare(fc::prsNationalityID, SQL_EQ, field(input->nationality, sizeof input->nationality).c_str());
    joined.push_back(TBL_CATEGORIES);
    char text[SQL_SELECT_SIZE] = {};
    sqlAddFieldCompare(text, fc::lbcID, SQL_EQ, fc::prsLBCategoryID, err);
    add(text);
    compare(fc::prsDeleted, SQL_EQ, "0");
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
    if (!where || whereSize == 0) return failed;
    where[0] = 0;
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
    if (prepareGlobRepQuery(tables, where, input, err, competition)) return true;
    static const int ORDER[] = {fc::prsID, -1};
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    return handOutList(selectPersonListSetFromTables(persons.session, err, nullptr, tables, where.c_str(), orderBy),
                       set, count, err);
}
