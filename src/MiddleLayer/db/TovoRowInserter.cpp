#include "db/TovoRowInserter.h"

#include "db/SqlEngine.h"

namespace {

// Room for "INSERT INTO <table> (<columns>) VALUES " and the protocol's own bytes.
constexpr size_t STATEMENT_HEAD = 256;

} // namespace

TovoRowInserter::TovoRowInserter(TovoClientSession* session, int tableId, std::string columns,
                                 size_t maxStatement)
    : TovoRowInserter(session, tableId, std::move(columns), maxStatement, std::string())
{
}

TovoRowInserter::TovoRowInserter(TovoClientSession* session, int tableId, std::string columns,
                                 size_t maxStatement, std::string onDuplicate)
    : session_(session), tableId_(tableId), columns_(std::move(columns)), onDuplicate_(std::move(onDuplicate))
{
    size_t head = STATEMENT_HEAD + columns_.size() + onDuplicate_.size();
    maxRows_ = maxStatement > head ? maxStatement - head : 1;
}

bool TovoRowInserter::add(const std::string& row, int& err)
{
    if (!rows_.empty() && rows_.size() + 1 + row.size() > maxRows_ && send(err)) return true;
    if (!rows_.empty()) rows_ += ',';
    rows_ += row;
    return false;
}

bool TovoRowInserter::finish(int& err) { return !rows_.empty() && send(err); }

bool TovoRowInserter::send(int& err)
{
    ++statements_;
    int affected = 0;
    bool failed = sqlInsertRows(session_, err, tableId_, columns_.c_str(), rows_, onDuplicate_, &affected);
    affected_ += affected;
    rows_.clear();
    return failed;
}
