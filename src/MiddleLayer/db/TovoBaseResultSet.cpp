#include "db/TovoBaseResultSet.h"

#include <climits>

TovoBaseResultSet::TovoBaseResultSet() = default;

TovoBaseResultSet::TovoBaseResultSet(MySQLDataReader* executedReader, int tableIdOfRows)
    : tableId(tableIdOfRows), reader(executedReader)
{
    if (!reader) {
        tableId = -1;
        return;
    }
    my_ulonglong rows = reader->getRowCount();
    rowCount = rows > (my_ulonglong)INT_MAX ? INT_MAX : int(rows);
    fieldCount = reader->getFieldCount();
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
