#pragma once
// The rows of one MySQL result, with the reader position of every row so that any row
// can be fetched again.
#include "db/MySQLclient.h"

class TovoBaseResultSet {
public:
    // The empty set: table -1, no rows (what a refused SELECT yields).
    TovoBaseResultSet();
    // The set over an executed reader (owned from now on), tagged with its table id.
    TovoBaseResultSet(MySQLDataReader* reader, int tableId);
    ~TovoBaseResultSet();
    TovoBaseResultSet(const TovoBaseResultSet&) = delete;
    TovoBaseResultSet& operator=(const TovoBaseResultSet&) = delete;

    int tableId = -1;       // the single table of the rows, -1 for joins and empty sets
    int rowCount = 0;
    int fieldCount = 0;
    int currentRow = -1;    // -1 while no row is fetched
    MySQLDataReader* reader = nullptr;
    int* rowTags = nullptr;                  // one per row, 0 until an owner sets them
    MYSQL_ROW_OFFSET* rowOffsets = nullptr;  // reader position before each row
};
