/*
 * Builds INSERT statements as text and runs them through the TestDatabase. Values are already SQL
 * when a field stores them, so the column and value lists only join fragments in the same field
 * order. A row added alone or in bulk first gets an ID if its key has no value, while rows
 * generated by a SELECT go in as they are. Fixture files are cut into statements and run one by
 * one.
 */
#include "support/TestData.h"

#include <gtest/gtest.h>

namespace tovotest {

namespace {

// Statements of many rows are cut at about this size, well below the server's packet limit.
constexpr size_t STATEMENT_SIZE = 500000;

std::string trimmed(const std::string& text)
{
    size_t from = text.find_first_not_of(" \t\r\n");
    if (from == std::string::npos) return "";
    size_t to = text.find_last_not_of(" \t\r\n");
    return text.substr(from, to - from + 1);
}

// The parts of a list of assignments between its commas outside quotes and parentheses.
std::vector<std::string> splitAssignments(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    char quote = 0;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            part += c;
            // A backslash takes the next character with it, so the \' in 'O\'Brien' does not end
            // the quote.
            if (c == '\\' && i + 1 < text.size())
                part += text[++i];
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') quote = c;
        if (c == '(') ++depth;
        if (c == ')') --depth;
        // Commas inside quotes never get here, and those inside parentheses have a depth above 0:
        // "a = CONCAT('A', ','), b = 1" gives two parts.
        if (c == ',' && depth == 0) {
            parts.push_back(part);
            part.clear();
            continue;
        }
        part += c;
    }
    // A trailing comma or blank text adds no part; a blank part between two commas is kept and
    // fails in assign().
    if (!trimmed(part).empty()) parts.push_back(part);
    return parts;
}

std::string columnList(const TableRow& row)
{
    std::string list;
    for (const auto& [column, value] : row.fields()) list += (list.empty() ? "" : ", ") + column;
    return list;
}

std::string valueList(const TableRow& row)
{
    std::string list;
    for (const auto& [column, value] : row.fields()) list += (list.empty() ? "" : ", ") + value;
    return list;
}

std::string insertInto(const std::string& table, Duplicates duplicates)
{
    return (duplicates == Duplicates::Keep ? "INSERT IGNORE INTO " : "INSERT INTO ") + table;
}

std::string insertSelect(const std::string& table, const TableRow& row, const std::string& from,
                         Duplicates duplicates = Duplicates::Fail)
{
    return insertInto(table, duplicates) + " (" + columnList(row) + ") SELECT " + valueList(row) + from;
}

} // namespace

std::string Value::quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        switch (c) {
        case '\0': out += "\\0"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\x1a': out += "\\Z"; break;
        case '\'': out += "\\'"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out + "'";
}

TableRow& TableRow::set(const std::string& column, const Value& value)
{
    for (auto& field : fields_)
        if (field.first == column) {
            // Replaced in place, so the column order stays; the bulk add() compares that order
            // when it groups rows.
            field.second = value.sql();
            return *this;
        }
    fields_.emplace_back(column, value.sql());
    return *this;
}

TableRow& TableRow::assign(const std::string& assignments)
{
    for (const std::string& part : splitAssignments(assignments)) {
        // Only the first = splits, so "a = b = 1" gives column a the value "b = 1".
        size_t equals = part.find('=');
        if (equals == std::string::npos) {
            ADD_FAILURE() << "not an assignment: " << part;
            continue;
        }
        set(trimmed(part.substr(0, equals)), Sql(trimmed(part.substr(equals + 1))));
    }
    return *this;
}

std::string TableRow::sqlOf(const std::string& column) const
{
    for (const auto& field : fields_)
        if (field.first == column) return field.second;
    return "";
}

std::vector<std::string> statements(const std::string& text)
{
    std::vector<std::string> out;
    std::string current;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind("--", 0) == 0) continue;
        current += line + "\n";
        if (!line.empty() && line.back() == ';') {
            // The 2 are the ; and the newline added above: "SELECT 1;" and its newline are 10
            // characters, of which 8 stay.
            out.push_back(current.substr(0, current.size() - 2));
            current.clear();
        }
    }
    return out;
}

std::string sequence(long long first, long long last)
{
    // The leading space lets it follow a select list directly: sequence(1, 4) gives " FROM
    // seq_1_to_4".
    return " FROM seq_" + std::to_string(first) + "_to_" + std::to_string(last);
}

TestData::TestData(TestDatabase& db, long long lastId, std::string schema)
    : db_(db), lastId_(lastId), schema_(std::move(schema))
{
}

std::string TestData::table(const TableRow& row) const
{
    return schema_.empty() ? std::string(row.table()) : "`" + schema_ + "`." + row.table();
}

std::string TestData::add(TableRow row, Duplicates duplicates)
{
    // An empty text set as the key counts as given, since it is stored as two quotes.
    if (row.sqlOf(row.key()).empty()) row.set(row.key(), nextId());
    db_.exec(insertInto(table(row), duplicates) + " (" + columnList(row) + ") VALUES (" + valueList(row) + ")");
    std::string id = row.sqlOf(row.key());
    // '103582791429521409' comes back without its quotes; escapes inside stay, and an expression
    // is returned as its text, not its result.
    if (id.size() >= 2 && id.front() == '\'' && id.back() == '\'') id = id.substr(1, id.size() - 2);
    return id;
}

void TestData::add(std::vector<TableRow> rows, Duplicates duplicates)
{
    std::string statement, columns;
    auto flush = [&] {
        if (!statement.empty()) db_.exec(statement);
        statement.clear();
    };
    for (TableRow& row : rows) {
        if (row.sqlOf(row.key()).empty()) row.set(row.key(), nextId());
        std::string these = insertInto(table(row), duplicates) + " (" + columnList(row) + ") VALUES ";
        // The text compared holds verb, table and columns, so a change in any of them starts a new
        // statement. The first row always differs from the empty columns, and its flush has
        // nothing to run. Size is checked before the row is appended, so a statement can pass
        // STATEMENT_SIZE by one row.
        if (these != columns || statement.size() > STATEMENT_SIZE) {
            flush();
            columns = these;
            statement = these;
        } else {
            statement += ", ";
        }
        statement += "(" + valueList(row) + ")";
    }
    flush();
}

void TestData::addFrom(const TableRow& row, const std::string& from, Duplicates duplicates)
{
    db_.exec(insertSelect(table(row), row, from, duplicates));
}

void TestData::load(const std::string& fixture)
{
    const std::string path = std::string(TOVO_DATA_DIR) + "/" + fixture;
    if (!exists(path)) {
        ADD_FAILURE() << "no data file " << path;
        return;
    }
    for (const std::string& sql : statements(readFile(path))) db_.exec(sql);
}

std::string TestData::insertFrom(const TableRow& row, const std::string& from)
{
    return insertSelect(row.table(), row, from);
}

} // namespace tovotest
