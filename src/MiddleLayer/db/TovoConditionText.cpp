#include "db/TovoConditionText.h"

#include "db/SqlEngine.h"

#include <cstring>

namespace {
// Room for the column names, the operator and the quoting of one piece beside its value.
constexpr size_t PIECE_ROOM = 2 * SQL_FIELD_NAME_SIZE + 16;
// Characters of one ID in an IN list with its comma.
constexpr size_t ID_ROOM = 21;
} // namespace

TovoConditionText::TovoConditionText() : text_(SQL_SELECT_SIZE, 0) {}

size_t TovoConditionText::reserve(size_t extra)
{
    size_t needed = std::strlen(text_.data()) + extra + 1;
    if (text_.size() < needed) text_.resize(needed, 0);
    return text_.size();
}

void TovoConditionText::add(int fieldCode, char op, const std::string& value, int& err)
{
    // A quoted value is at most twice its length.
    size_t size = reserve(PIECE_ROOM + 2 * value.size());
    sqlAddAndCondition(text_.data(), size, fieldCode, op, value.c_str(), &err);
}

void TovoConditionText::compare(int fieldCode, char op, int fieldCode2, int& err)
{
    size_t size = reserve(PIECE_ROOM);
    sqlAddAndFieldCompare(text_.data(), size, fieldCode, op, fieldCode2, &err);
}

void TovoConditionText::inIds(int fieldCode, const std::vector<long long>& ids, int& err)
{
    size_t size = reserve(PIECE_ROOM + ID_ROOM * ids.size());
    if (sqlAddAndInIdList(text_.data(), size, fieldCode, ids.data(), int(ids.size())))
        err = SQL_ERR_FAILED;
}

void TovoConditionText::condition(const std::string& text, int& err)
{
    size_t size = reserve(PIECE_ROOM + text.size());
    sqlAndCondition(text_.data(), size, text.c_str(), &err);
}
