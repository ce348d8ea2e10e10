#pragma once
// How a record is deleted where a table knows both ways: a soft delete keeps the row as a
// tombstone marked in its deleted column (so the deletion travels to the other nodes), a
// hard delete removes the row.
enum TOVO_DELETE_TYPES {
    TOVO_DELETE_SOFT = 0,
    TOVO_DELETE_HARD = 1
};
