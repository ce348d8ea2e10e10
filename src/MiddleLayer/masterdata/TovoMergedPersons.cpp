#include "masterdata/TovoMergedPersons.h"

#include "db/SqlEngine.h"
#include "db/TovoListSets.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoNatRefNo.h"

namespace {

std::string column(const char* alias, int fieldCode)
{
    return alias && alias[0] ? recordColumn(alias, fieldCode) : std::string(columnName(fieldCode));
}

} // namespace

std::string TovoMergedPersons::condition(const char* alias)
{
    // The member list holds one record ID and its ";".
    const std::string deleted = column(alias, fc::prsDeleted);
    return "(" + deleted + " = " + std::to_string(TOVO_PERSON_MERGED) + " OR (" + deleted + " = 1 AND " +
           column(alias, fc::prsNatRefNr) + " >= \"ZZ\")) AND " + column(alias, fc::prsTeamMembers) +
           " REGEXP \"^[0-9]{1,19};$\"";
}

std::string TovoMergedPersons::members(const std::string& kept) { return kept + ";"; }

const char* TovoMergedPersons::deletedMark(const char* number)
{
    static const std::string merged = std::to_string(TOVO_PERSON_MERGED);
    return isNatRefNoZZText(number) ? "1" : merged.c_str();
}

bool TovoMergedPersons::list(TovoClientSession* session, const std::string& from, const char* alias,
                             const std::string& where, std::vector<Merge>& out, int& err)
{
    out.clear();
    err = 0;
    std::string columns = "DISTINCT " + column(alias, fc::prsID) + "," + column(alias, fc::prsTeamMembers) + "," +
                          column(alias, fc::prsNatRefNr);
    std::string condition = TovoMergedPersons::condition(alias);
    if (!where.empty()) condition += " AND (" + where + ")";
    TovoGeneralListSet rows(sqlSelect(session, err, columns.c_str(), from.c_str(), condition.c_str(), nullptr,
                                      nullptr, column(alias, fc::prsID).c_str(), -1));
    if (err != 0) return true;
    for (int row = 0; row < rows.getRowCount(); ++row) {
        std::string members = rows.getFieldText(row, fc::prsTeamMembers);
        long long kept = 0, merged = 0;
        if (!parseRecordId(members.substr(0, members.size() - 1).c_str(), kept) ||
            !parseRecordId(rows.getFieldText(row, fc::prsID).c_str(), merged))
            continue;
        out.push_back({numberText(merged), numberText(kept), rows.getFieldText(row, fc::prsNatRefNr)});
    }
    return false;
}
