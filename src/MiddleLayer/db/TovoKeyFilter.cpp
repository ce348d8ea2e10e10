#include "db/TovoKeyFilter.h"

#include "db/TovoRowInserter.h"

#include <algorithm>
#include <atomic>

namespace {

// Room for the column beside the keys.
constexpr size_t COLUMN_ROOM = 2 * SQL_FIELD_NAME_SIZE;
const char KEY_COLUMN[] = "k";

// Each filter's table a name of its own: several filters may stand in one statement.
std::string freshTableName()
{
    static std::atomic<unsigned> made{0};
    return "tovo_keys_" + std::to_string(++made);
}

// The keys comma-joined, "NULL" (the empty set) for none.
std::string numbers(const std::vector<long long>& keys)
{
    std::string list;
    for (long long key : keys) list += (list.empty() ? "" : ",") + std::to_string(key);
    return keys.empty() ? "NULL" : list;
}

std::string columnOf(int fieldCode)
{
    char name[SQL_FIELD_NAME_SIZE] = {};
    return sqlFieldName(name, fieldCode);
}

std::string condition(const std::string& column, const std::string& list)
{
    return column.empty() ? sqlRefusedPiece() : column + " in (" + list + ")";
}

} // namespace

TovoKeyFilter::TovoKeyFilter(TovoClientSession* session, SqlKeyRoom room, size_t lists)
    : session_(session), room_(room), lists_(lists ? lists : 1), list_(sqlRefusedPiece())
{
}

TovoKeyFilter::~TovoKeyFilter() { drop(); }

void TovoKeyFilter::drop()
{
    if (table_.empty()) return;
    int err = 0;
    // Nothing waits on the drop: a table left behind (the refusal logged) goes with the
    // connection, and a later filter's has a name of its own.
    static_cast<void>(sqlDropSessionTable(session_, err, table_.c_str()));
    table_.clear();
}

bool TovoKeyFilter::set(const std::vector<long long>& keys, int& err)
{
    err = 0;
    drop();
    list_ = numbers(keys);
    if (list_.size() + COLUMN_ROOM <= sqlKeyListRoom(session_, room_) / lists_) return false;

    std::vector<long long> distinct(keys);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const std::string table = freshTableName();
    list_ = sqlRefusedPiece();
    if (sqlKeySessionTable(session_, err, table.c_str(), KEY_COLUMN)) return true;
    table_ = table;
    TovoRowInserter rows(session_, table_, {KEY_COLUMN});
    for (long long key : distinct) {
        TovoRowValues row;
        if (rows.add(row.number(key), err)) return true;
    }
    if (rows.finish(err)) return true;
    list_ = std::string("SELECT ") + KEY_COLUMN + " FROM " + table_;
    return false;
}

std::string TovoKeyFilter::on(int fieldCode) const { return condition(columnOf(fieldCode), list_); }

std::string TovoKeyFilter::on(const std::string& column) const { return condition(column, list_); }

std::string TovoKeyFilter::listed(int fieldCode, const std::vector<long long>& keys)
{
    return condition(columnOf(fieldCode), numbers(keys));
}
