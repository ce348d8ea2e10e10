/*
 * Builds SQL text for many rows at a time and sends it in as few statements as the length limit
 * allows. A row's values are quoted and joined as they are handed over; adding the row checks
 * their number, makes the statement's fixed parts once, and appends the row to the pending text.
 * Pending rows go out when the next one would not fit, and the rest go out at finish, so a caller
 * that skips finish loses the last rows. The first refused statement stops the writer for good.
 */
#include "db/TovoRowInserter.h"

#include "db/SqlEngine.h"
#include "db/TovoKernel.h"
#include "db/TovoLog.h"
#include "db/TovoRecordText.h"

#include <utility>

namespace {

// Room for the statement's words and the protocol's own bytes.
constexpr size_t STATEMENT_HEAD = 256;

std::string columnText(int fieldCode)
{
    char name[SQL_FIELD_NAME_SIZE] = {};
    return sqlFieldName(name, fieldCode);
}

// "SELECT NULL AS c1, NULL AS c2 ...": the first row of a derived table of rows, naming its
// columns.
std::string namingRow(const std::vector<std::string>& columns)
{
    std::string row;
    // The columns a and b give "SELECT NULL AS a, NULL AS b".
    for (const std::string& name : columns) row += (row.empty() ? "SELECT NULL AS " : ", NULL AS ") + name;
    return row;
}

} // namespace

std::string rowValuesTable(const std::vector<std::string>& columns, const std::vector<TovoRowValues>& rows,
                           const std::string& alias)
{
    std::string text = "(" + namingRow(columns);
    // Only the first row opens the VALUES list; later rows follow after a comma. Without rows the
    // table is still valid SQL and holds just the row of NULLs.
    for (size_t i = 0; i < rows.size(); ++i) text += (i ? ",(" : " UNION ALL VALUES (") + rows[i].quoted_ + ")";
    return text + ") AS " + alias;
}

TovoRowValues& TovoRowValues::text(std::string_view value)
{
    if (count_++) quoted_ += ',';
    // The copy supplies the terminating zero that a string_view need not have; a value with a zero
    // byte inside ends there.
    sqlAppendQuotedValue(quoted_, std::string(value).c_str());
    return *this;
}

// A number goes in as a number, so that a derived table of values has number columns and a
// join on them compares numbers.
TovoRowValues& TovoRowValues::number(long long value)
{
    if (count_++) quoted_ += ',';
    quoted_ += std::to_string(value);
    return *this;
}

bool TovoRowValues::record(const TovoFieldMap& map, const void* rec, int keyField, const char* handle, int& err,
                           unsigned uses)
{
    std::vector<std::string> texts;
    // The texts are collected first, so a failure returns before the row has been touched.
    if (map.storedTexts(rec, texts, err, int(uses))) return true;
    // keyField only decides whether the key is written; the key comes first, as Upsert and
    // UpdateByKey expect.
    if (keyField >= 0) text(handleText(handle));
    for (const std::string& t : texts) text(t);
    return false;
}

void TovoRowValues::clear()
{
    quoted_.clear();
    count_ = 0;
}

TovoRowInserter::TovoRowInserter(TovoClientSession* session, int tableId, std::vector<int> columns,
                                 TovoRowWrite how, size_t maxStatement)
    : session_(session), tableId_(tableId), how_(how), columns_(std::move(columns)),
      maxStatement_(maxStatement ? maxStatement : sqlMaxStatementSize(session))
{
    for (int code : columns_) columnNames_.push_back(columnText(code));
}

TovoRowInserter::TovoRowInserter(TovoClientSession* session, std::string sessionTable,
                                 std::vector<std::string> columns, size_t maxStatement)
    : session_(session), sessionTable_(std::move(sessionTable)), columnNames_(std::move(columns)),
      maxStatement_(maxStatement ? maxStatement : sqlMaxStatementSize(session))
{
}

// The flag keeps a list that was given empty apart from no list at all, which gets the default.
void TovoRowInserter::assignOnDuplicate(std::vector<int> columns)
{
    assigned_ = std::move(columns);
    assignedGiven_ = true;
}

void TovoRowInserter::keepSyncColumns(int ageField, int generationField)
{
    syncAge_ = ageField;
    syncGeneration_ = generationField;
}

bool TovoRowInserter::prepare(int& err)
{
    if (prepared_) return false;
    // Upsert and UpdateByKey need a key and at least one column to assign; a plain insert can do
    // with one column.
    if (columnNames_.empty() || (how_ != TovoRowWrite::Insert && columnNames_.size() < 2)) {
        logPrintf("Bad row batch: %zu columns for table %i", columnNames_.size(), tableId_);
        err = SQL_ERR_FAILED;
        return true;
    }
    const bool sync = syncAge_ >= 0 && syncGeneration_ >= 0 && how_ != TovoRowWrite::UpdateByKey;
    if (how_ == TovoRowWrite::UpdateByKey) {
        // v(key, columns...): a first row of NULLs names the columns and matches no row.
        const std::string& key = columnNames_.front();
        // Starts at 1 because the key is only joined on. Columns id, a, b give "t.a = v.a, t.b =
        // v.b".
        for (size_t i = 1; i < columnNames_.size(); ++i) {
            const std::string& name = columnNames_[i];
            sets_ += (sets_.empty() ? "t." : ", t.") + name + " = v." + name;
        }
        head_ = std::string(tableName(tableId_)) + " t JOIN (" + namingRow(columnNames_) + " UNION ALL VALUES ";
        on_ = ") v ON t." + key + " = v." + key;
    } else {
        for (const std::string& name : columnNames_) names_ += (names_.empty() ? "" : ",") + name;
        if (sync) {
            names_ += "," + columnText(syncAge_) + "," + columnText(syncGeneration_);
            // Same order as the two names just added. add puts this text inside each row's closing
            // bracket.
            tail_ = ",\"0\",\"0\"";
        }
        if (how_ == TovoRowWrite::Upsert) {
            // Skips the key. The check at the top guarantees two columns here, so begin() + 1 is
            // within the list.
            if (!assignedGiven_) assigned_.assign(columns_.begin() + 1, columns_.end());
            for (int code : assigned_) {
                const std::string name = columnText(code);
                // VALUES(name) is the value the refused new row carried for that column.
                sets_ += (sets_.empty() ? "" : ",") + name + "=VALUES(" + name + ")";
            }
            if (sync) {
                // A changed row's sync columns change as an update through the table manager
                // changes them.
                char assignments[SQL_SCRATCH_SIZE] = {};
                int syncErr = 0;
                if (sqlAddSyncAgeIncrement(session_, assignments, sizeof assignments, syncAge_, syncErr) ||
                    sqlAddAssignment(assignments, sizeof assignments, syncGeneration_, "0")) {
                    err = syncErr ? syncErr : SQL_ERR_FAILED;
                    return true;
                }
                sets_ += (sets_.empty() ? "" : ",") + std::string(assignments);
            }
        }
    }
    // tail_ is left out here because gather counts it as part of each row.
    size_t head = STATEMENT_HEAD + names_.size() + head_.size() + on_.size() + sets_.size();
    // With a limit of 1000, 40 characters of names and 60 of assignments, head is 356 and 644
    // remain for rows. A limit no larger than head leaves 1, so each row travels alone.
    maxRows_ = maxStatement_ > head ? maxStatement_ - head : 1;
    prepared_ = true;
    return false;
}

bool TovoRowInserter::add(const TovoRowValues& row, int& err)
{
    if (refused_) {
        err = refused_;
        return true;
    }
    // Checked before anything is built. This error does not mark the writer as refused, so correct
    // rows can still follow.
    if (row.count_ != columnNames_.size()) {
        logPrintf("Bad row batch: %zu values for %zu columns of table %i", row.count_, columnNames_.size(), tableId_);
        err = SQL_ERR_INSERT_LISTS;
        return true;
    }
    if (prepare(err)) return true;
    return gather("(" + row.quoted_ + tail_ + ")", err);
}

bool TovoRowInserter::gather(const std::string& row, int& err)
{
    // The 1 is the comma. With room for 644 and 600 pending, a row of 43 still fits, while one of
    // 44 makes 645 and sends the 600 first. A row too long by itself is accepted when nothing is
    // pending.
    if (!rows_.empty() && rows_.size() + 1 + row.size() > maxRows_ && send(err)) return true;
    if (!rows_.empty()) rows_ += ',';
    rows_ += row;
    return false;
}

bool TovoRowInserter::finish(int& err)
{
    if (refused_) {
        err = refused_;
        return true;
    }
    return !rows_.empty() && send(err);
}

bool TovoRowInserter::send(int& err)
{
    // Counted before the server answers, so a refused statement is included.
    ++statements_;
    int affected = 0;
    bool failed = how_ == TovoRowWrite::UpdateByKey
                      ? sqlUpdateRows(session_, err, head_ + rows_ + on_, sets_, nullptr, &affected)
                      : sessionTable_.empty()
                            ? sqlInsertRows(session_, err, tableId_, names_.c_str(), rows_, sets_, &affected)
                            : sqlInsertRows(session_, err, sessionTable_, names_.c_str(), rows_, sets_, &affected);
    affected_ += affected;
    // Emptied on failure too: refused rows are dropped, not sent again.
    rows_.clear();
    // Never 0 after a failure, since 0 means that nothing was refused.
    if (failed) refused_ = err ? err : SQL_ERR_FAILED;
    return failed;
}
