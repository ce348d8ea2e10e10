/*
 * Gives the display name of persons together with their number, area, rink, city, licence and
 * team. getNames reads many handles in chunks and fills a map with an entry for each handle;
 * getName takes the same path for one handle and copies the entry into the caller's buffers.
 * nameOfRow and nameLine work on a row that has already been read, so they also serve other
 * selects that contain the needed columns. A person who is not found is an error in that person's
 * entry and does not fail getNames.
 */
#include "masterdata/TovoPersonNames.h"

#include "db/SqlEngine.h"
#include "db/TovoCodes.h"
#include "db/TovoHelpers.h"
#include "db/TovoListSets.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoNatRefNo.h"
#include "masterdata/TovoPersonText.h"

#include <memory>
#include <utility>

bool TovoPersonNames::getName(char* out, char* handle, int withRef, char* natRefNo, char* area,
                              char* rink, char* city, char* licence, char* team, int& err)
{
    // Emptied first, so that a failed statement leaves no old text in the caller's buffer.
    if (out) out[0] = 0;
    std::string key = handleText(handle);
    std::unordered_map<std::string, TovoPersonName> names;
    if (getNames({key}, withRef, names, err)) return true;
    const TovoPersonName& name = names[key];
    err = name.err;
    // Copied before err is tested: for an unknown person out receives the error text, while the
    // result is true and the other buffers stay untouched.
    if (out) copyField(out, name.text.c_str(), TOVO_PERSON_LINE_SIZE);
    if (err != 0) return true;
    // Each of these outputs may be null. One that is given must have at least the size named in
    // its call below.
    auto put = [](char* dst, const std::string& value, size_t size) {
        if (dst) copyField(dst, value.c_str(), int(size));
    };
    put(natRefNo, name.natRefNo, TOVO_NATREFNO_SIZE);
    put(area, name.area, TOVO_HANDLE_SIZE);
    put(rink, name.rink, TOVO_HANDLE_SIZE);
    put(city, name.city, sizeof(PersonDataRec::prsCity));
    put(licence, name.licence, sizeof(PersonDataRec::prsLicenceNr));
    put(team, name.team, TOVO_HANDLE_SIZE);
    return false;
}

std::string TovoPersonNames::nameLine(TovoResultSet* set, int row, int withRef)
{
    std::string text;
    // Only the value 1 puts the number in front. The buffer holds the 7 characters asked for and
    // the closing zero.
    if (withRef == 1) {
        char number[8];
        text = std::string(set->getFieldOfLen(number, row, fc::prsNatRefNr, 7)) + ' ';
    }
    text += fullName(set->getFieldText(row, fc::prsFirstName), set->getFieldText(row, fc::prsPreFix),
                     set->getFieldText(row, fc::prsLastName));
    // At most what the line holds, as the single read hands it out.
    if (text.size() > size_t(TOVO_PERSON_LINE_SIZE - 1)) text.resize(TOVO_PERSON_LINE_SIZE - 1);
    return text;
}

bool TovoPersonNames::getNames(const std::vector<std::string>& handles, int withRef,
                               std::unordered_map<std::string, TovoPersonName>& names, int& err)
{
    const int* COLUMNS = nameColumns();
    err = 0;
    names.clear();
    const std::vector<long long> ids = handleRecordIds(handles);
    char columns[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(columns, COLUMNS);
    std::vector<std::unique_ptr<TovoResultSet>> sets;
    // The map points into the results held by sets. These stay at their address when the vector
    // grows, and they must live until the loop over the handles is done.
    std::unordered_map<long long, std::pair<TovoResultSet*, int>> rowOf;
    if (sqlForKeyChunks(persons.session, SqlKeyRoom::Large, fc::prsID, ids, err, [&](const char* keyed, int& e) {
            sets.emplace_back(new TovoPersonListSet(
                sqlSelectLarge(persons.session, e, columns, tableName(TBL_PERSONS), keyed, nullptr)));
            TovoResultSet* set = sets.back().get();
            for (int row = 0; e == 0 && row < set->getRowCount(); ++row)
                rowOf[set->getInt64Field(row, fc::prsID)] = {set, row};
            return e != 0;
        }))
        return true;
    // Goes by the handles asked for and not by the rows found, so missing persons get an entry as
    // well. A handle given twice fills the same entry again.
    for (const std::string& handle : handles) {
        TovoPersonName& name = names[handle];
        auto found = rowOf.find(handleRecordId(handle));
        // The call still returns false in this case; callers have to check err in each entry.
        if (found == rowOf.end()) {
            name.err = TOVO_ERR_PERSON_NOT_FOUND;
            name.text = "ERROR: Person not found";
            continue;
        }
        nameOfRow(found->second.first, found->second.second, withRef, name);
    }
    return false;
}

const int* TovoPersonNames::nameColumns()
{
    // prsID is not used by nameOfRow, but getNames needs it to match rows to handles. The -1 ends
    // the list.
    static const int COLUMNS[] = {fc::prsID,       fc::prsFirstName, fc::prsPreFix, fc::prsLastName,
                                  fc::prsNatRefNr, fc::prsAreaID,    fc::prsIceRinkID, fc::prsCity,
                                  fc::prsLicenceNr, fc::prsLBTeamID, -1};
    return COLUMNS;
}

void TovoPersonNames::nameOfRow(TovoResultSet* set, int row, int withRef, TovoPersonName& name)
{
    name.err = 0;
    name.text = nameLine(set, row, withRef);
    // A stored "0" means no reference and is handed out as an empty text.
    auto handleOf = [&](int fieldCode) {
        std::string value = set->getFieldText(row, fieldCode);
        return value == "0" ? std::string() : value;
    };
    name.natRefNo = set->getFieldText(row, fc::prsNatRefNr);
    name.area = handleOf(fc::prsAreaID);
    name.rink = handleOf(fc::prsIceRinkID);
    name.city = set->getFieldText(row, fc::prsCity);
    name.licence = set->getFieldText(row, fc::prsLicenceNr);
    name.team = handleOf(fc::prsLBTeamID);
}
