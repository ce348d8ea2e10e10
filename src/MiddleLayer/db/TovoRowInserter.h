#pragma once
// Many rows into one table in multi-row INSERT statements: the rows are gathered into one
// statement until the next would make it longer than the server takes, then the statement is
// sent. Bulk work (the take-over of a table from the temporary database) so sends a handful
// of statements instead of one per row; run it inside a transaction.
#include <cstddef>
#include <string>

class TovoClientSession;

class TovoRowInserter {
public:
    // columns: the column list ("a,b,c", as sqlAddInsertValue makes it); a statement never
    // grows beyond maxStatement characters (sqlMaxStatementSize) unless one row alone does.
    TovoRowInserter(TovoClientSession* session, int tableId, std::string columns, size_t maxStatement);
    // Rows whose key is there already get the assignments of onDuplicate instead ("a=VALUES(a),
    // b=b+1"): many updates by key in a few statements.
    TovoRowInserter(TovoClientSession* session, int tableId, std::string columns, size_t maxStatement,
                    std::string onDuplicate);

    // One row, "(v1,v2,...)" with the values quoted (TovoFieldMap::valueRow). The statement
    // gathered so far is sent first when the row would not fit. True when a statement was
    // refused (err 5, logged by the engine).
    [[nodiscard]] bool add(const std::string& row, int& err);
    // Sends what is gathered. True on a refusal.
    [[nodiscard]] bool finish(int& err);

    // Statements sent so far.
    int statements() const { return statements_; }
    // The rows they affected, as the server counts them.
    long long affected() const { return affected_; }

private:
    [[nodiscard]] bool send(int& err);

    TovoClientSession* session_;
    int tableId_;
    std::string columns_;
    std::string onDuplicate_;
    size_t maxRows_;       // room for the rows within the statement
    std::string rows_;
    int statements_ = 0;
    long long affected_ = 0;
};
