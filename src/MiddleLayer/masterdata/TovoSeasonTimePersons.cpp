/*
 * Looks up persons by record handle or reference number, tidies typed reference numbers, and turns
 * the selection of a global report into a table list and a condition. Lookups by handle go through
 * one helper that insists on exactly one row, from which the list line and the report fields are
 * then filled. The reference number lookup runs its own select, because it has to tell a deleted
 * person from a missing one. The report query is only prepared here: the caller gets its parts and
 * runs it. Failures return true with the reason in err.
 */
#include "masterdata/TovoSeasonTimePersons.h"

#include "db/SqlEngine.h"
#include "db/TovoCodes.h"
#include "db/TovoFieldMap.h"
#include "db/TovoHelpers.h"
#include "db/TovoKeyFilter.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoGlobRepInput.h"

#include <cstring>
#include <memory>
#include <utility>

namespace {

// The person's names and the fields of the report, as stored (column sizes).
struct PersonRow {
    char prsFirstName[16];
    char prsPreFix[11];
    char prsLastName[26];
    // Seven characters and the terminator, the length formatNatRefNo pads to.
    char prsNatRefNr[8];
    char prsLBCategoryID[TOVO_HANDLE_SIZE];
    char prsClubID[TOVO_HANDLE_SIZE];
    char prsAreaID[TOVO_HANDLE_SIZE];
    int prsLBClass;
    char prsLBSelectionCode[4];
    int prsDateOfBirth;
    char prsTelephone1[21];
};

// Ties each member to its column. The handle and scrambled columns name their kind because they
// are not read as plain text; a new report field needs a member above and an entry here.
const TovoRecordField PERSON_FIELDS[] = {
    tovoField<&PersonRow::prsFirstName>(fc::prsFirstName),
    tovoField<&PersonRow::prsPreFix>(fc::prsPreFix),
    tovoField<&PersonRow::prsLastName>(fc::prsLastName),
    tovoField<&PersonRow::prsNatRefNr>(fc::prsNatRefNr),
    tovoField<&PersonRow::prsLBCategoryID>(fc::prsLBCategoryID, TovoFieldKind::Handle),
    tovoField<&PersonRow::prsClubID>(fc::prsClubID, TovoFieldKind::Handle),
    tovoField<&PersonRow::prsAreaID>(fc::prsAreaID, TovoFieldKind::Handle),
    tovoField<&PersonRow::prsLBClass>(fc::prsLBClass),
    tovoField<&PersonRow::prsLBSelectionCode>(fc::prsLBSelectionCode),
    tovoField<&PersonRow::prsDateOfBirth>(fc::prsDateOfBirth),
    tovoField<&PersonRow::prsTelephone1>(fc::prsTelephone1, TovoFieldKind::Scrambled),
};
const TovoFieldMap PERSON{PERSON_FIELDS};

// The first name, then the prefix when there is one, then the last name, blank-separated.
std::string fullName(const std::string& first, const std::string& prefix, const std::string& last)
{
    // An empty prefix adds no second blank: "Jan", "", "Smit" gives "Jan Smit", and with "de" it
    // gives "Jan de Smit".
    std::string name = first;
    if (!prefix.empty()) name += " " + prefix;
    return name + " " + last;
}

// Every column of the person with the handle, with its category, into set; true with
// NOT_FOUND or NOT_UNIQUE when it is not one row.
[[nodiscard]] bool selectPerson(TovoClientSession* session, const char* handle, std::unique_ptr<TovoResultSet>& set,
                                int& err)
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::prsID, SQL_EQ, handleText(handle).c_str(), err);
    set.reset(selectPersonListSetWithCategory(session, err, nullptr, where, nullptr));
    return checkOneRow(set.get(), TovoSeasonTimePersons::NOT_FOUND, TovoSeasonTimePersons::NOT_UNIQUE, err);
}

// The sort token of the category with the code; -1 and true when there is none.
[[nodiscard]] bool sortTokenOf(TovoSessionControl* owner, const char* code, int& token, int& err)
{
    if (!owner || !owner->category) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // The code is copied because the category control takes a writable buffer. When the code has
    // no handle, token is left as the caller set it, so callers start it at -1.
    char handle[TOVO_HANDLE_SIZE] = {};
    std::string text = code;
    if (owner->category->getHandleFromCode(handle, text.data(), err)) return true;
    token = owner->category->getSortToken(handle, err);
    return err != 0;
}

// The IDs of an ID-list code; false when the code does not decode.
bool idsOf(const char* code, size_t size, std::vector<long long>& ids)
{
    int err = 0;
    return !decodeIdList(code, int(size), ids, err) && err == 0;
}

template <size_t N> std::string inputText(const char (&field)[N]) { return fieldText(field); }

// A handle of the selection: "" and "0" both mean none.
template <size_t N> std::string inputHandle(const char (&field)[N])
{
    // Both spellings become the empty string, so that addIfGiven can leave the condition out with
    // one test.
    std::string text = fieldText(field);
    return text == "0" ? std::string() : text;
}

} // namespace

// Brings a typed number into the stored form of two capitals and at least five further characters.
// With prefix "NL", "12O x" becomes "NL12O x", is cut at the blank to "NL12O", has its O read as
// zero and is filled up to "NL00120". Text of two characters or fewer, counted after the prefix is
// added, comes back without these steps.
std::string TovoSeasonTimePersons::formatNatRefNo(const std::string& number, const char* prefix)
{
    std::string text = number;
    if (!text.empty() && text[0] >= '0' && text[0] <= '9' && prefix) text = prefix + text;
    if (text.size() <= 2) return text;
    text = text.substr(0, text.find(' '));
    // The size is tested again because the cut at the blank can leave fewer than two characters:
    // "a 123" is only "a" by now.
    for (size_t i = 0; i < 2 && i < text.size(); ++i)
        if (text[i] >= 'a' && text[i] <= 'z') text[i] = char(text[i] - 'a' + 'A');
    // Letters that look like digits are replaced from the third character on only, so the L of a
    // leading "NL" stays a letter.
    for (size_t i = 2; i < text.size(); ++i) {
        char& c = text[i];
        if (c == 'l' || c == 'L' || c == 'i' || c == 'I') c = '1';
        else if (c == 'O' || c == 'o') c = '0';
    }
    // The zeros go between the two letters and the rest. The lower bound matters: inserting at
    // position 2 of a one-character string would throw. Numbers of seven characters or more are
    // not shortened.
    if (text.size() < 7 && text.size() >= 2) text.insert(2, 7 - text.size(), '0');
    return text;
}

// The number is matched as given, so a typed one has to pass through formatNatRefNo first. A
// deleted person still yields the handle, together with true and DEACTIVATED, so a caller can tell
// that case from NOT_FOUND, where the handle is empty.
bool TovoSeasonTimePersons::handleFromNatRefNo(TovoClientSession* session, std::string& handle,
                                               const std::string& number, int& err)
{
    err = 0;
    handle.clear();
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::prsNatRefNr, SQL_EQ, number.c_str(), err);
    static const int COLUMNS[] = {fc::prsID, fc::prsDeleted, -1};
    // Sorting on the deleted flag puts a live person ahead of deleted ones with the same number.
    // Only row 0 is read, so DEACTIVATED means that no live row was found.
    static const int ORDER[] = {fc::prsDeleted, -1};
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    std::unique_ptr<TovoResultSet> set(selectPersonListSet(session, err, COLUMNS, where, orderBy));
    if (err != 0) return true;
    if (set->getRowCount() == 0) {
        err = NOT_FOUND;
        return true;
    }
    char id[TOVO_HANDLE_SIZE] = {};
    handle = set->getHandleField(id, 0, fc::prsID);
    if (set->getIntField(0, fc::prsDeleted) > 0) err = DEACTIVATED;
    return err != 0;
}

// On failure line gets a message for a missing or ambiguous person or a general SQL failure; after
// other errors it keeps its old text, so callers must go by the result.
bool TovoSeasonTimePersons::listLine(TovoClientSession* session, std::string& line, const char* handle,
                                     int& err)
{
    std::unique_ptr<TovoResultSet> set;
    if (selectPerson(session, handle, set, err)) {
        if (err == NOT_FOUND || err == SQL_ERR_FAILED) line = "ERROR: Person not found";
        if (err == NOT_UNIQUE) line = "ERROR: Person not unique";
        return true;
    }
    char number[8] = {};
    set->getFieldOfLen(number, 0, fc::prsNatRefNr, 7);
    char category[4] = {};
    // Padded to three characters so that the names start in the same column after shorter category
    // codes.
    copyPadded(category, set->getFieldText(0, fc::lbcCategoryCode).c_str(), 3);
    line = std::string(number) + " " + category + " " +
           fullName(set->getFieldText(0, fc::prsFirstName), set->getFieldText(0, fc::prsPreFix),
                    set->getFieldText(0, fc::prsLastName));
    return false;
}

// The fields of out are written only after the one-row check, so a failure leaves them as they
// were.
bool TovoSeasonTimePersons::reportFields(TovoClientSession* session, const char* handle, ReportFields& out,
                                         int& err)
{
    std::unique_ptr<TovoResultSet> set;
    if (selectPerson(session, handle, set, err)) return true;
    PersonRow row{};
    PERSON.readRow(set.get(), 0, &row);
    out.fullName = fullName(row.prsFirstName, row.prsPreFix, row.prsLastName);
    out.natRefNr = row.prsNatRefNr;
    out.categoryID = row.prsLBCategoryID;
    out.clubID = row.prsClubID;
    out.areaID = row.prsAreaID;
    out.lbClass = row.prsLBClass;
    out.selectionCode = row.prsLBSelectionCode;
    out.dateOfBirth = row.prsDateOfBirth;
    out.telephone = row.prsTelephone1;
    return false;
}

// The tables and the condition belong together: each extra table comes with the comparison that
// joins it to the persons, and without that the select would pair every person with every row of
// it. On true neither may be used, since the list may lack its closing -1.
bool TovoSeasonTimePersons::prepareGlobRepQuery(TovoSessionControl* owner, std::vector<int>& tables,
                                                std::string& where, const GlobRepInput* input,
                                                int& err, const char* competition)
{
    err = 0;
    tables.clear();
    where.clear();
    if (!input) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // The ID lists hold at most 640 characters each, about 64 record IDs: the whole
    // condition stays within a SELECT; a piece that would not fit is refused, never cut.
    char cond[SQL_SELECT_SIZE] = {};
    auto add = [&](int field, char op, const std::string& value) {
        sqlAddAndCondition(cond, field, op, value.c_str(), err);
    };
    auto addIfGiven = [&](int field, char op, const std::string& value) {
        if (!value.empty()) add(field, op, value);
    };
    std::string comp = handleText(competition);
    // A competition replaces the rink, area and region choices by its competitors; the remaining
    // filters apply in both cases.
    if (comp.empty() || comp == "0") {
        std::string area = inputHandle(input->area), region = inputText(input->region);
        addIfGiven(fc::prsIceRinkID, SQL_EQ, inputHandle(input->rink));
        // The region counts only without an area, and only then is the areas table joined, as
        // persons hold an area but the region code is on the area.
        if (area.empty() && !region.empty()) {
            tables.push_back(TBL_AREAS);
            add(fc::areRegionCode, SQL_EQ, region);
            sqlAddAndFieldCompare(cond, fc::areID, SQL_EQ, fc::prsAreaID, err);
        }
        addIfGiven(fc::prsAreaID, SQL_EQ, area);
    } else {
        tables.push_back(TBL_COMPETITORS);
        add(fc::cptCompetitionID, SQL_EQ, comp);
        sqlAddAndFieldCompare(cond, fc::cptPersonID, SQL_EQ, fc::prsID, err);
    }
    addIfGiven(fc::prsClubID, SQL_EQ, inputHandle(input->club));
    addIfGiven(fc::prsLastName, SQL_GE, inputText(input->fromName));
    // The bound is compared as text: up to "Jansen" includes Jansen but not Jansens.
    addIfGiven(fc::prsLastName, SQL_LE, inputText(input->toName));
    addIfGiven(fc::prsNatRefNr, SQL_GE, inputText(input->fromReference));
    // Provisional and ZX numbers stay out unless an upper bound is given.
    std::string toReference = inputText(input->toReference);
    // By text order "NL00120" lies below "ZX" and stays in, while "ZX00001" lies above it and
    // drops out.
    if (toReference.empty()) add(fc::prsNatRefNr, SQL_LT, "ZX");
    else add(fc::prsNatRefNr, SQL_LE, toReference);
    const std::pair<std::string, char> range[] = {{inputText(input->fromCategory), SQL_GE},
                                                  {inputText(input->toCategory), SQL_LE}};
    // Category codes are compared by sort token, so the range follows the order of the categories
    // and not the alphabet. A code without a category ends the preparation with an error instead
    // of widening the selection.
    for (const auto& [code, op] : range) {
        if (code.empty()) continue;
        int token = -1;
        if (sortTokenOf(owner, code.c_str(), token, err)) return true;
        add(fc::lbcSortToken, op, numberText(token));
    }
    std::vector<long long> ids;
    if (input->categories[0] && idsOf(input->categories, sizeof input->categories, ids))
        sqlAndCondition(cond, TovoKeyFilter::listed(fc::prsLBCategoryID, ids).c_str(), err);
    if (input->rinks[0] && idsOf(input->rinks, sizeof input->rinks, ids))
        sqlAndCondition(cond, TovoKeyFilter::listed(fc::prsIceRinkID, ids).c_str(), err);
    addIfGiven(fc::prsNationalityID, SQL_EQ, inputHandle(input->nationality));
    tables.push_back(TBL_CATEGORIES);
    // Joined on every path, because the sort token conditions above read this table; a person
    // without a matching category therefore drops out of the report.
    sqlAddAndFieldCompare(cond, fc::lbcID, SQL_EQ, fc::prsLBCategoryID, err);
    add(fc::prsDeleted, SQL_EQ, "0");
    tables.push_back(-1);
    where = cond;
    return err != 0;
}
