#pragma once
// A WHERE text that grows with its pieces: each piece is AND-joined with the SQL engine's
// builders, and the buffer is widened before every piece, so a long condition (the ID lists of
// a report selection) is never cut nor refused for want of room. Run the statement built from
// it with an executor that is bounded by what the server takes (sqlSelectTablesLong).
#include <string>
#include <vector>

class TovoConditionText {
public:
    TovoConditionText();

    // column operator quoted value (sqlAddAndCondition).
    void add(int fieldCode, char op, const std::string& value, int& err);
    // column operator column (sqlAddAndFieldCompare).
    void compare(int fieldCode, char op, int fieldCode2, int& err);
    // column IN (ids) in decimal (sqlAddAndInIdList); no ids match nothing.
    void inIds(int fieldCode, const std::vector<long long>& ids, int& err);
    // A condition of the caller's, AND-joined as it is (sqlAndCondition).
    void condition(const std::string& text, int& err);

    const char* c_str() const { return text_.data(); }
    bool empty() const { return text_[0] == 0; }

private:
    // Room for the text so far and extra more characters.
    size_t reserve(size_t extra);

    std::vector<char> text_;
};
