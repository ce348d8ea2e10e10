/*
 * Recognises persons merged into another person and supplies the two column values that mark them.
 * The condition in merged() has to match what members() and deletedMark() produce: change one and
 * list() no longer finds the rows written with the others.
 */
#include "masterdata/TovoMergedPersons.h"

#include "db/SqlEngine.h"
#include "db/TovoListSets.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoNatRefNo.h"

TovoCondition TovoMergedPersons::merged(const char* alias)
{
    using namespace cond;
    // The member list holds one record ID and its ";".
    const TovoCondition deleted = col(alias, fc::prsDeleted);
    // A text comparison: "ZZ00012" meets it, "AB12345" does not.
    const TovoCondition provisional = ge(col(alias, fc::prsNatRefNr), text("ZZ"));
    // "417;" passes the pattern, while "417;522;" fails it, as do an empty list and a list without
    // its ";".
    return all({any({eq(deleted, num(TOVO_PERSON_MERGED)), all({eq(deleted, num(1)), provisional})}),
                regexp(col(alias, fc::prsTeamMembers), "^[0-9]{1,19};$")});
}

std::string TovoMergedPersons::members(const std::string& kept) { return kept + ";"; }

const char* TovoMergedPersons::deletedMark(const char* number)
{
    // Static, so that the returned pointer stays valid after the call. A null number counts as not
    // provisional and gets this mark.
    static const std::string merged = std::to_string(TOVO_PERSON_MERGED);
    return isNatRefNoZZText(number) ? "1" : merged.c_str();
}

bool TovoMergedPersons::list(TovoClientSession* session, const std::string& from, const char* alias,
                             const std::string& where, std::vector<Merge>& out, int& err)
{
    out.clear();
    err = 0;
    using namespace cond;
    const std::string columns =
        distinct({col(alias, fc::prsID), col(alias, fc::prsTeamMembers), col(alias, fc::prsNatRefNr)});
    const TovoCondition condition = all({merged(alias), where.empty() ? TovoCondition() : piece(where)});
    TovoGeneralListSet rows(sqlSelect(session, err, columns.c_str(), from.c_str(), condition.c_str(), nullptr,
                                      nullptr, col(alias, fc::prsID).c_str(), -1));
    if (err != 0) return true;
    for (int row = 0; row < rows.getRowCount(); ++row) {
        std::string members = rows.getFieldText(row, fc::prsTeamMembers);
        long long kept = 0, merged = 0;
        // Cuts the ";" off, "417;" becoming "417". The pattern in merged() guarantees at least two
        // characters, so size() - 1 cannot wrap. A row whose IDs do not parse is passed over
        // without an error.
        if (!parseRecordId(members.substr(0, members.size() - 1).c_str(), kept) ||
            !parseRecordId(rows.getFieldText(row, fc::prsID).c_str(), merged))
            continue;
        out.push_back({numberText(merged), numberText(kept), rows.getFieldText(row, fc::prsNatRefNr)});
    }
    return false;
}
