/*
 * Resolves the look-ups of a competitor import in bulk, so that the questions about one entry are
 * answered from memory. read comes first: it sends the entries to the server in batches, joins
 * them with persons, categories and clubs, and keeps the first match under each entry's place in
 * the vector. It then loads the category codes, the competition's groups and its present
 * competitors. The const methods answer from those results by the same place k, so the caller's
 * vector must keep its order. add records the persons and start numbers in use, both for the
 * competitors read and for those the import creates.
 */
#include "competition/TovoCompetitorEntries.h"

#include "competition/TovoCompetitorFile.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoHelpers.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordText.h"
#include "db/TovoRowInserter.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Room the columns, joins and order of a statement take beside its table of entries.
constexpr size_t STATEMENT_MARGIN = 4096;

// The entries first..end as a derived table e(n, nr, cat, club), n the entry's place: the
// server compares the file's texts with the stored ones as a read of one entry does.
std::string entryTable(const std::vector<const ImportCompetitor*>& entries, size_t first, size_t end)
{
    std::vector<TovoRowValues> rows(end - first);
    for (size_t k = first; k < end; ++k) {
        const ImportCompetitor& e = *entries[k];
        // The number written is the place in the whole vector, not in this batch, so a result row
        // can be stored under its n whichever statement it came from.
        rows[k - first].number(int(k)).text(fieldText(e.natRefNr)).text(fieldText(e.categoryCode)).number(e.clubNr);
    }
    return rowValuesTable({"n", "nr", "cat", "club"}, rows, "e");
}

} // namespace

// Only a reference is kept, so the control has to outlive this object.
TovoCompetitorEntries::TovoCompetitorEntries(TovoCompetitorSessionControl& control) : control_(control) {}

// Defined here because the header only forward-declares TovoResultSet, and the unique_ptr members
// need the complete type to delete it.
TovoCompetitorEntries::~TovoCompetitorEntries() = default;

bool TovoCompetitorEntries::read(char* competition, const std::vector<const ImportCompetitor*>& entries, int& err)
{
    err = 0;
    TovoSessionControl* owner = control_.owner;
    // The person control is first used in personData, which relies on this check and does not
    // repeat it.
    if (!owner || !owner->person || !owner->group || !owner->category) {
        err = SQL_ERR_FAILED;
        return true;
    }
    TovoClientSession* session = control_.session;
    // An entry that no row matches keeps these values, which the look-ups report as none.
    holder_.assign(entries.size(), {-1, -1});
    category_.assign(entries.size(), "");
    club_.assign(entries.size(), "");

    char personColumns[SQL_FIELD_NAME_SIZE * 12] = {};
    static const int PERSON[] = {fc::prsID,       fc::prsDeleted,    fc::prsNatRefNr,   fc::prsLBClass,
                                 fc::prsClubID,   fc::prsLBCategoryID, fc::prsCountryID, fc::prsSeasonCode,
                                 fc::prsIceRinkID, fc::prsSuspendedUntil, -1};
    sqlSetFieldList(personColumns, PERSON);
    // The entry table's columns (entryTable): its place, number, category code and club number.
    using namespace cond;
    const TovoCondition n = named("n"), nr = named("e.nr"), cat = named("e.cat"), club = named("e.club");
    const std::string persons = join(tableName(TBL_PERSONS), nullptr, eq(col(fc::prsNatRefNr), nr));
    // An entry without a category code must not match categories whose code is empty. Deleted
    // categories stay in the join and are only sorted last.
    const std::string categories =
        join(tableName(TBL_CATEGORIES), nullptr, all({eq(col(fc::lbcCategoryCode), cat), ne(cat, text(""))}));
    const std::string clubs = join(tableName(TBL_CLUBS), nullptr,
                                   all({eq(col(fc::clbClubNr), club), gt(club, num(0)), eq(col(fc::clbDeleted), num(0))}));
    // Sorting by n first keeps an entry's rows together, which firsts depends on. The deleted flag
    // then puts active persons ahead, and the ID settles ties.
    const std::string personOrder = list({n, col(fc::prsDeleted), col(fc::prsID)});
    const std::string categoryOrder = list({n, col(fc::lbcDeleted), col(fc::lbcID)});
    const std::string clubOrder = list({n, col(fc::clbClubNr), col(fc::clbID)});
    const std::string categoryColumns = list({n, col(fc::lbcID)});
    const std::string clubColumns = list({n, col(fc::clbID)});

    // As many entries per statement as the server takes.
    const size_t room = std::max<size_t>(sqlMaxStatementSize(session), 2 * STATEMENT_MARGIN) - STATEMENT_MARGIN;
    for (size_t first = 0; first < entries.size();) {
        // The batch starts with one entry whatever its size, so the loop always advances.
        size_t end = first + 1, size = 0;
        for (; end < entries.size(); ++end) {
            // An estimate per entry: a reference number of 10 characters and a code of 3 count as
            // 40 + 2 * 13 = 66.
            size += 40 + 2 * (std::strlen(entries[end]->natRefNr) + std::strlen(entries[end]->categoryCode));
            if (size > room) break;
        }
        std::string table = entryTable(entries, first, end);
        // Passes on the first row of each entry: rows with n 4, 4, 7 give rows 0 and 2.
        auto firsts = [&](TovoResultSet* set, const std::function<void(size_t, int)>& take) {
            for (int row = 0; row < set->getRowCount(); ++row) {
                int k = set->getIntFieldByName(row, "n");
                if (row > 0 && set->getIntFieldByName(row - 1, "n") == k) continue;
                if (k >= 0 && size_t(k) < entries.size()) take(size_t(k), row);
            }
        };
        const std::string holderColumns = list({n, piece(personColumns)});
        auto* holders = new TovoPersonListSet(
            sqlSelectLarge(session, err, holderColumns.c_str(), table + persons, nullptr, personOrder.c_str()));
        // Stored before err is checked, so the set is owned on failure too. It stays alive because
        // holder_ points into it by set and row.
        holderSets_.emplace_back(holders);
        if (err != 0) return true;
        int set = int(holderSets_.size()) - 1;
        firsts(holders, [&](size_t k, int row) { holder_[k] = {set, row}; });
        std::unique_ptr<TovoResultSet> found(new TovoCategoryListSet(
            sqlSelectLarge(session, err, categoryColumns.c_str(), table + categories, nullptr, categoryOrder.c_str())));
        if (err != 0) return true;
        firsts(found.get(), [&](size_t k, int row) { category_[k] = found->getFieldText(row, fc::lbcID); });
        // The category set can be released here, since its IDs were copied into category_.
        found.reset(new TovoClubListSet(
            sqlSelectLarge(session, err, clubColumns.c_str(), table + clubs, nullptr, clubOrder.c_str())));
        if (err != 0) return true;
        firsts(found.get(), [&](size_t k, int row) { club_[k] = found->getFieldText(row, fc::clbID); });
        first = end;
    }

    std::unordered_map<std::string, CategoryDataRec> all;
    if (owner->category->getAllRecords(all, err)) return true;
    for (const auto& [handle, rec] : all) categoryCodes_[handle] = fieldText(rec.lbcCategoryCode);
    TovoResultSet* list = nullptr;
    int count = 0;
    const bool refused = owner->group->getList(&list, count, 0, err, competition, nullptr);
    // Takes ownership before the refusal is looked at, so a list handed out is freed either way.
    groups_.reset(list);
    if (refused) return true;
    std::unordered_map<std::string, CompetitorDataRec> competitors;
    if (control_.getCompetitionRecords(competition, competitors, err)) return true;
    for (const auto& [handle, rec] : competitors) add(handleText(rec.cptPersonID), rec.cptStartNumber);
    return false;
}

bool TovoCompetitorEntries::person(size_t k, char* handle, int& err) const
{
    err = 0;
    if (handle) handle[0] = 0;
    auto [set, row] = holder_[k];
    if (set < 0) {
        err = TOVO_ERR_PERSON_NOT_FOUND;
        return true;
    }
    TovoResultSet* holders = holderSets_[size_t(set)].get();
    if (handle) holders->getFieldBounded(handle, TOVO_HANDLE_SIZE, row, fc::prsID);
    // Active holders sort first, so a deleted person in this row means that the number has no
    // active holder.
    if (holders->getIntField(row, fc::prsDeleted) > 0) err = TOVO_ERR_PERSON_DEACTIVATED;
    return err != 0;
}

bool TovoCompetitorEntries::personData(size_t k, CompetitorDataRec& rec, int& err) const
{
    auto [set, row] = holder_[k];
    if (set < 0) {
        err = TOVO_ERR_PERSON_NOT_FOUND;
        return true;
    }
    // Works on the row fetched by read, which has only the columns listed in PERSON.
    return control_.owner->person->personCompetitorDataOfRow(rec, holderSets_[size_t(set)].get(), row, err);
}

bool TovoCompetitorEntries::category(size_t k, char* handle) const
{
    copyField(handle, category_[k].c_str(), TOVO_HANDLE_SIZE);
    return category_[k].empty();
}

bool TovoCompetitorEntries::club(size_t k, char* handle) const
{
    copyField(handle, club_[k].c_str(), TOVO_HANDLE_SIZE);
    return club_[k].empty();
}

// Needs a successful read, as groups_ is null before it. With several groups of the number, the
// first in list order is taken.
bool TovoCompetitorEntries::groupOfNr(int number, char* handle) const
{
    handle[0] = 0;
    for (int row = 0; row < groups_->getRowCount(); ++row) {
        if (groups_->getIntField(row, fc::grpGroupNr) != number) continue;
        groups_->getFieldBounded(handle, TOVO_HANDLE_SIZE, row, fc::grpID);
        return false;
    }
    return true;
}

bool TovoCompetitorEntries::bestGroup(const char* category, int classNr, char* handle) const
{
    handle[0] = 0;
    auto code = categoryCodes_.find(handleText(category));
    // A category handle that is not known is passed on as an empty code.
    int row = TovoGroupSessionControl::bestGroupRow(groups_.get(), code != categoryCodes_.end() ? code->second.c_str() : "",
                                                    classNr);
    if (row < 0) return true;
    groups_->getFieldBounded(handle, TOVO_HANDLE_SIZE, row, fc::grpID);
    return false;
}

void TovoCompetitorEntries::add(const std::string& person, int number)
{
    // A competitor without a person still takes up its start number.
    if (!person.empty()) persons_.insert(person);
    numbers_.insert(number);
    // The highest number never drops: after 12, adding 7 leaves 12 and adding 15 gives 15.
    last_ = std::max(last_, number);
}
