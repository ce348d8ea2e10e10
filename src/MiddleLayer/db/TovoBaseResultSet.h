#pragma once
// The rows of one MySQL result, with the reader position of every row so that any row
// can be fetched again.
//
// A streamed set (made while a SqlStreamedSelect asks for one) keeps no rows: they come as
// the server sends them, once, in order, and only the set's dump reads them. Its row count
// stays 0, so that every read by row gives the empty text.
#include "db/MySQLclient.h"
#include "db/TovoTableCatalogue.h"

#include <utility>
#include <vector>

class TovoBaseResultSet {
public:
    // The empty set: table -1, no rows (what a refused SELECT yields).
    TovoBaseResultSet();
    // The set over an executed reader (owned from now on), tagged with its table id; streamed:
    // the reader's result is streamed (MySQLCommand::executeStreamedReader).
    TovoBaseResultSet(MySQLDataReader* reader, int tableId, bool streamed = false);
    ~TovoBaseResultSet();
    TovoBaseResultSet(const TovoBaseResultSet&) = delete;
    TovoBaseResultSet& operator=(const TovoBaseResultSet&) = delete;

    // The result column that a field code names (its text by sqlFieldName, looked up without
    // regard to case), -1 when the result has none. Worked out once per code and set; a code
    // that names no column is logged by sqlFieldName at every call, as it always was.
    int columnOf(int fieldCode)
    {
        // Inline, a plain code asked before: field codes with flag bits or of no table fall
        // outside the vectors.
        unsigned table = unsigned(fieldCode) >> TOVO_TABLE_SHIFT, column = unsigned(fieldCode) & 0xFFFF;
        if (table < columnsByTable_.size() && column < columnsByTable_[table].size()) {
            int found = columnsByTable_[table][column];
            if (found != UNRESOLVED) return found;
        }
        return resolveColumn(fieldCode);
    }

    int tableId = -1;       // the single table of the rows, -1 for joins and empty sets
    int rowCount = 0;
    int fieldCount = 0;
    int currentRow = -1;    // -1 while no row is fetched
    bool streamed = false;  // rows read once, in order, by the dump alone
    MySQLDataReader* reader = nullptr;
    int* rowTags = nullptr;                  // one per row, 0 until an owner sets them
    MYSQL_ROW_OFFSET* rowOffsets = nullptr;  // reader position before each row

    // TovoResultSet::findRow's index of the rows by one field: the hash of each row's value and
    // the row, sorted; cleared when rows are removed.
    bool indexed = false;
    int indexedField = 0;
    std::vector<std::pair<size_t, int>> rowIndex;

private:
    static constexpr int UNRESOLVED = -2;
    int resolveColumn(int fieldCode);

    // Result columns of plain field codes by table index and column index (UNRESOLVED until
    // asked), and of the others (MIN, MAX, SUM, DESC, COUNT(*)) by code.
    std::vector<std::vector<int>> columnsByTable_;
    std::vector<std::pair<int, int>> otherColumns_;
};
