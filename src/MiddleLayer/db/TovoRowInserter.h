#pragma once
// Many rows of one table in a few statements, the one way the library writes rows by set: the
// rows are gathered into one statement until the next would make it longer than the server
// takes, then the statement is sent. Three ways of writing them: new rows (INSERT), rows
// stored or, where their key is there already, changed (INSERT ... ON DUPLICATE KEY UPDATE),
// and rows changed by key (one UPDATE joined to the rows' values). The columns are named once
// as field codes and every row hands its values over as what they are; the statement's text,
// its quoting and its length are the writer's own. Bulk work (a take-over, an import block)
// so sends a handful of statements instead of one per row; run it inside a transaction.
#include "db/TovoFieldMap.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TovoClientSession;

enum class TovoRowWrite : unsigned char {
    Insert,        // new rows
    Upsert,        // new rows; a row whose key is there already takes the assigned columns
    UpdateByKey    // rows changed by key: the first column is the key, every other assigned
};

// One row's values in the order of the writer's columns, each handed over as what it is.
class TovoRowValues {
public:
    TovoRowValues& text(std::string_view value);
    TovoRowValues& number(long long value);
    // The key's text (when keyField is 0 or more), then the stored text of every field of the
    // map that takes part in uses, in map order. True (1004, logged) for a handle field that
    // names no record ID; the row is then as it was.
    [[nodiscard]] bool record(const TovoFieldMap& map, const void* rec, int keyField, const char* handle, int& err,
                              unsigned uses = TOVO_FIELD_INSERT);
    size_t size() const { return count_; }
    void clear();

private:
    friend class TovoRowInserter;
    friend std::string rowValuesTable(const std::vector<std::string>&, const std::vector<TovoRowValues>&,
                                      const std::string&);
    std::string quoted_;   // the values quoted, comma-joined
    size_t count_ = 0;
};

// Rows of values as the derived table "(SELECT NULL AS c1, ... UNION ALL VALUES (...),...) AS
// alias", for a read that joins many rows of values in one statement: a first row of NULLs names
// the columns and matches no join. The caller keeps the statement within sqlMaxStatementSize
// (sqlSelectLarge).
std::string rowValuesTable(const std::vector<std::string>& columns, const std::vector<TovoRowValues>& rows,
                           const std::string& alias);

class TovoRowInserter {
public:
    // Columns as field codes (for Upsert and UpdateByKey the key first); a statement never
    // grows beyond maxStatement characters, 0 the server's longest (sqlMaxStatementSize),
    // unless one row alone does.
    TovoRowInserter(TovoClientSession* session, int tableId, std::vector<int> columns,
                    TovoRowWrite how = TovoRowWrite::Insert, size_t maxStatement = 0);
    // New rows of a table of the session's own (sqlSessionTable), its name and columns the
    // library's own texts.
    TovoRowInserter(TovoClientSession* session, std::string sessionTable, std::vector<std::string> columns,
                    size_t maxStatement = 0);

    // Upsert: the columns a row whose key is there takes from the row given (by default every
    // column but the key). Before the first row.
    void assignOnDuplicate(std::vector<int> columns);
    // The table's sync columns, which no row hands over: a new row gets 0 in both, a row that
    // an Upsert changes gets its sync age raised and generation 0, as a change through the
    // table manager gives them. Before the first row.
    void keepSyncColumns(int ageField, int generationField);

    // One row, as many values as the columns (else err 10, logged, nothing gathered). The
    // statement gathered so far is sent first when the row would not fit. True when a
    // statement was refused (err 5, logged by the engine); a writer whose statement was
    // refused refuses every later row and finish with the same err.
    [[nodiscard]] bool add(const TovoRowValues& row, int& err);
    // Sends what is gathered. True on a refusal.
    [[nodiscard]] bool finish(int& err);

    // Statements sent so far.
    int statements() const { return statements_; }
    // The rows they affected, as the server counts them (an Upsert counts 2 for a row that
    // changed; an UpdateByKey only the rows whose values differ).
    long long affected() const { return affected_; }

private:
    // The statement's fixed parts, made before the first row.
    [[nodiscard]] bool prepare(int& err);
    // The row "(v1,...)" into the statement, the statement gathered so far sent first when the
    // row would not fit.
    [[nodiscard]] bool gather(const std::string& row, int& err);
    [[nodiscard]] bool send(int& err);

    TovoClientSession* session_;
    int tableId_ = -1;
    std::string sessionTable_;   // a table of the session's own in place of tableId_
    TovoRowWrite how_ = TovoRowWrite::Insert;
    std::vector<int> columns_;
    std::vector<std::string> columnNames_;   // the columns' texts
    std::vector<int> assigned_;
    bool assignedGiven_ = false;
    int syncAge_ = -1;
    int syncGeneration_ = -1;
    bool prepared_ = false;
    std::string names_;   // the column list (Insert, Upsert)
    std::string tail_;    // the sync columns' values of a new row, ",0,0" or ""
    std::string head_;    // UpdateByKey: the table joined to the values' first row
    std::string on_;      // UpdateByKey: the join's condition
    std::string sets_;    // the assignments (UpdateByKey, Upsert)
    size_t maxStatement_ = 0;
    size_t maxRows_ = 0;  // room for the rows within the statement
    std::string rows_;
    int refused_ = 0;     // err of a refused statement, 0 none
    int statements_ = 0;
    long long affected_ = 0;
};
