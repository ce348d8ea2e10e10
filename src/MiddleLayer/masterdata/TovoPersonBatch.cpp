/*
 * Reads many persons in a few queries and writes their new and changed records in multi-row
 * statements. readPersons fills a FoundPersons, from which bulkPerson unpacks one person at a
 * time; addNewRecord and addChangedRecord then gather rows in a Batch, and storeBatch sends what
 * is left and reports the outcome. A row's own refusal is returned at once, but a statement's
 * failure shows only in storeBatch, so a batch counts as stored only after that call succeeds.
 */
#include "masterdata/TovoPersonBatch.h"

#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoRowInserter.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoPersonStorage.h"

#include <memory>
#include <utility>

// These members are defaulted here, where TovoPersonListSet and TovoRowInserter are complete
// types, as destroying a unique_ptr to them requires.
TovoPersonSessionControl::FoundPersons::FoundPersons() = default;
TovoPersonSessionControl::FoundPersons::FoundPersons(FoundPersons&&) noexcept = default;
TovoPersonSessionControl::FoundPersons&
TovoPersonSessionControl::FoundPersons::operator=(FoundPersons&&) noexcept = default;
TovoPersonSessionControl::FoundPersons::~FoundPersons() = default;
TovoPersonSessionControl::Batch::Batch() = default;
TovoPersonSessionControl::Batch::Batch(Batch&&) noexcept = default;
TovoPersonSessionControl::Batch& TovoPersonSessionControl::Batch::operator=(Batch&&) noexcept = default;
TovoPersonSessionControl::Batch::~Batch() = default;

bool TovoPersonBatch::readPersons(const std::vector<std::string>& numbers, const std::vector<long long>& ids,
                                  int mode, FoundPersons& found, int& err)
{
    // Among persons with the same number the active one comes first, then the deactivated ones,
    // with the ID settling ties.
    static const int ORDER[] = {fc::prsNatRefNr, fc::prsDeleted, fc::prsID, -1};
    err = 0;
    found = FoundPersons();
    found.mode = mode;
    char orderBy[SQL_FIELD_NAME_SIZE * 4] = {};
    sqlSetFieldList(orderBy, ORDER);
    // Runs once for each chunk of keys and appends without looking for doubles, so a person named
    // by both a number and an ID appears in found twice.
    auto take = [&](const char* where, int& e) {
        std::unique_ptr<TovoPersonListSet> set(
            new TovoPersonListSet(sqlSelectLarge(persons.session, e, "*", tableName(TBL_PERSONS), where, orderBy)));
        if (e != 0) return true;
        for (int row = 0, rows = set->getRowCount(); row < rows; ++row) {
            FoundPersons::Row& person = found.rows.emplace_back();
            // The index this set will have once it is pushed below: 0 for the first chunk, 1 for
            // the second. The rows refer to sets by index, so the order of found.sets must not
            // change.
            person.set = int(found.sets.size());
            person.row = row;
            person.id = set->getInt64Field(row, fc::prsID);
            int deleted = set->getIntField(row, fc::prsDeleted);
            // Any positive mark counts as deleted, merged persons included; lapsed singles out the
            // one kind that reactivatePersons can bring back.
            person.deleted = deleted > 0;
            person.lapsed = deleted == TOVO_PERSON_LAPSED;
        }
        found.sets.push_back(std::move(set));
        return false;
    };
    // As many keys a query as the longest statement holds.
    bool failed = sqlForKeyChunks(persons.session, SqlKeyRoom::Large, fc::prsNatRefNr, numbers, err, take) ||
                  sqlForKeyChunks(persons.session, SqlKeyRoom::Large, fc::prsID, ids, err, take);
    if (failed && err == 0) err = SQL_ERR_FAILED;
    return failed;
}

// i must be a valid index into found.rows, and found must still own its sets, as the texts are
// read from them here.
void TovoPersonBatch::bulkPerson(const FoundPersons& found, size_t i, BulkPerson& person)
{
    const FoundPersons::Row& at = found.rows[i];
    TovoPersonListSet* set = found.sets[at.set].get();
    person.handle = set->getFieldText(at.row, fc::prsID);
    person.deleted = at.deleted;
    person.lapsed = at.lapsed;
    int ignored = 0;
    // A row of the set in hand.
    static_cast<void>(persons.getRecFromIx(set, &person.rec, at.row, found.mode, ignored));
    person.storedRink = set->getFieldText(at.row, fc::prsIceRinkID);
    // Cleared first, so a reused person keeps nothing of the one before. The contacts are read
    // straight from the row, apart from rec, because addChangedRecord needs the stored values to
    // compare and keep.
    person.stored = PersonDataRec{};
    TovoPersonStorage::contactFields().readRow(set, at.row, &person.stored);
}

std::string TovoPersonBatch::bulkNumber(const FoundPersons& found, size_t i)
{
    const FoundPersons::Row& at = found.rows[i];
    return found.sets[at.set]->getFieldText(at.row, fc::prsNatRefNr);
}

// The record's row into the batch's statement of its kind: new persons as inserts, changed
// ones as updates by key of every column but the key. True when the row is refused (1004); a
// refused statement is the batch's to tell (storeBatch), not the row's.
bool TovoPersonBatch::addRow(Batch& batch, bool changed, const char* handle, const PersonDataRec* rec, int& err)
{
    TovoRowValues row;
    // The key goes in with the first group alone. The column list below is put together from the
    // same two groups in the same order, so change both together.
    if (row.record(TovoPersonStorage::fields(), rec, fc::prsID, handle, err) ||
        row.record(TovoPersonStorage::contactFields(), rec, -1, nullptr, err))
        return true;
    std::unique_ptr<TovoRowInserter>& to = changed ? batch.changed : batch.added;
    // Made with the first row of its kind, so a null pointer in storeBatch means there is nothing
    // of that kind to send.
    if (!to) {
        std::vector<int> columns = TovoPersonStorage::fields().columns(fc::prsID);
        for (int code : TovoPersonStorage::contactFields().columns(-1)) columns.push_back(code);
        to = std::make_unique<TovoRowInserter>(persons.session, TBL_PERSONS, std::move(columns),
                                               changed ? TovoRowWrite::Upsert : TovoRowWrite::Insert);
        to->keepSyncColumns(fc::prsSyncAge, fc::prsSyncGeneration);
    }
    // Counted after the refusals above, because storeBatch compares this number with the rows the
    // server reports.
    if (changed) ++batch.changedRows;
    int sendErr = 0;
    // add may send a full statement, which can fail because of earlier rows. The first such error
    // is kept and later ones do not replace it.
    if (to->add(row, sendErr) && batch.err == 0) batch.err = sendErr;
    return false;
}

bool TovoPersonBatch::addNewRecord(Batch& batch, char* handle, PersonDataRec* rec, int& err)
{
    err = 0;
    // An empty handle receives a new record ID, written into the caller's buffer; a given one is
    // used as it is. The buffer keeps the new ID even when the number is refused next.
    if (!handle[0] && newRecordHandle(persons.session, handle, err)) return true;
    if (TovoPersonStorage::refusedNumber(rec, err)) return true;
    return addRow(batch, false, handle, rec, err);
}

bool TovoPersonBatch::addChangedRecord(Batch& batch, const BulkPerson& before, PersonDataRec* rec, int& err)
{
    err = 0;
    if (TovoPersonStorage::refusedNumber(rec, err)) return true;
    // Works on a copy, so the caller's record does not change when withheld contacts are put back.
    PersonDataRec stored = *rec;
    TovoPersonStorage::keepWithheldContacts(stored, TovoPersonStorage::ownRink(persons.owner), before.storedRink,
                                            before.stored);
    return addRow(batch, true, before.handle.c_str(), &stored, err);
}

bool TovoPersonBatch::storeBatch(Batch& batch, int& err)
{
    // An error from an earlier add ends the batch here: neither statement is finished and nobody
    // is reactivated.
    err = batch.err;
    bool failed = err != 0;
    if (!failed && batch.added) failed = batch.added->finish(err);
    if (!failed && batch.changed) {
        failed = batch.changed->finish(err);
        // Every row changed (2 each): a person gone since it was read came in anew, which no
        // change may do.
        if (!failed && batch.changed->affected() != 2 * batch.changedRows) {
            logPrintf("Changed persons no longer there: %lld of %lld rows changed", batch.changed->affected() / 2,
                      batch.changedRows);
            failed = true;
        }
    }
    if (!failed) failed = reactivatePersons(batch.reactivated, err);
    // Emptied after success and failure alike, so the batch can be filled again but a failed one
    // cannot be sent a second time.
    batch = Batch();
    if (failed && err == 0) err = SQL_ERR_FAILED;
    return failed;
}

// Clears the deleted mark only where it says lapsed, so a listed person who was deactivated by
// hand or merged stays deactivated.
bool TovoPersonBatch::reactivatePersons(const std::vector<long long>& ids, int& err)
{
    err = 0;
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::prsDeleted, "0");
    const TovoCondition lapsed = cond::eq(cond::col(fc::prsDeleted), cond::text(numberText(TOVO_PERSON_LAPSED)));
    return sqlForKeyChunks(persons.session, SqlKeyRoom::Select, fc::prsID, ids, err, [&](const char* keyed, int& e) {
        // The change that renews the person raised its sync age already.
        return sqlUpdateTables(persons.session, e, assignments, TBL_PERSONS, nullptr,
                               cond::all({cond::piece(keyed), lapsed}).c_str());
    });
}

// Gives -1 both for a failed query and when there is not exactly one row; err tells the two apart.
int TovoPersonBatch::deletedState(const char* handle, int& err)
{
    err = 0;
    static const int COLUMNS[] = {fc::prsDeleted, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::prsID, SQL_EQ, handleText(handle).c_str(), err);
    std::unique_ptr<TovoResultSet> set(selectPersonListSet(persons.session, err, COLUMNS, where, nullptr));
    if (err != 0 || set->getRowCount() != 1) return -1;
    return set->getIntField(0, fc::prsDeleted);
}
