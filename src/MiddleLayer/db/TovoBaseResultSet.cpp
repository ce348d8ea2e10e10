#include "db/TovoBaseResultSet.h"

#include "db/SqlEngine.h"

#include <climits>

TovoBaseResultSet::TovoBaseResultSet() = default;

TovoBaseResultSet::TovoBaseResultSet(MySQLDataReader* executedReader, int tableIdOfRows,
                                     bool streamedRows)
    : tableId(tableIdOfRows), streamed(streamedRows), reader(executedReader)
{
    if (!reader) {
        tableId = -1;
        streamed = false;
        return;
    }
    fieldCount = reader->getFieldCount();
    if (streamed) return;
    my_ulonglong rows = reader->getRowCount();
    rowCount = rows > (my_ulonglong)INT_MAX ? INT_MAX : int(rows);
    if (rowCount <= 0) return;
    rowTags = new int[rowCount]();
    rowOffsets = new MYSQL_ROW_OFFSET[rowCount];
    // The reader's position before a row is where to seek to fetch that row again; fetching row
    // i - 1 leaves the reader before row i.
    rowOffsets[0] = reader->tell();
    for (int i = 1; i < rowCount; ++i) {
        reader->read();
        rowOffsets[i] = reader->tell();
    }
}

TovoBaseResultSet::~TovoBaseResultSet()
{
    if (reader) {
        reader->close();
        delete reader;
    }
    delete[] rowTags;
    delete[] rowOffsets;
}

int TovoBaseResultSet::resolveColumn(int fieldCode)
{
    // The place of the code's answer: plain codes of a catalogued column by table and column,
    // the few others in a list.
    int* slot = nullptr;
    const int table = tableIndexOf(fieldCode), column = columnIndexOf(fieldCode);
    const bool plain = fieldCode >= 0 && (fieldCode & SQL_FLAG_MASK) == 0 &&
                       table <= TOVO_TABLE_COUNT && column < columnCount(fieldCode);
    if (plain) {
        if (columnsByTable_.empty()) columnsByTable_.resize(TOVO_TABLE_COUNT + 1);
        std::vector<int>& columns = columnsByTable_[size_t(table)];
        if (columns.empty()) columns.assign(size_t(columnCount(fieldCode)), UNRESOLVED);
        slot = &columns[size_t(column)];
    } else {
        for (auto& [code, answer] : otherColumns_)
            if (code == fieldCode) slot = &answer;
    }
    if (slot && *slot != UNRESOLVED) return *slot;

    char name[SQL_FIELD_NAME_SIZE] = {};
    sqlFieldName(name, fieldCode);
    if (!name[0]) return -1;   // no column: asked anew (and logged) every time
    int found = reader ? reader->getOrdinal(name) : -1;
    if (slot)
        *slot = found;
    else
        otherColumns_.push_back({fieldCode, found});
    return found;
}
