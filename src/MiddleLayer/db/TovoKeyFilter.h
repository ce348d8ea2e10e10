#pragma once
// A filter by many keys for one statement, however many the keys: the condition "column in
// (keys)" on any column or column expression. Keys that fit the room the statement leaves them
// go in as numbers; more are loaded by the batch writer into a table of the session's own, and
// the condition reads them from there, so the statement stays one statement of the length it
// had. The table goes with the filter; its rows follow the open transaction, so a filter lives
// within the transaction it was set in. Where the keys may go in chunks that run as statements
// of their own, sqlForKeyChunks (db/SqlEngine.h) needs no table.
#include "db/SqlEngine.h"

#include <string>
#include <vector>

class TovoClientSession;

class TovoKeyFilter {
public:
    // lists: the filters that stand in the statement together, each taking its part of the room.
    explicit TovoKeyFilter(TovoClientSession* session, SqlKeyRoom room = SqlKeyRoom::Select, size_t lists = 1);
    ~TovoKeyFilter();
    TovoKeyFilter(const TovoKeyFilter&) = delete;
    TovoKeyFilter& operator=(const TovoKeyFilter&) = delete;

    // The keys (repeated ones count once). True when they could not be loaded (err 5, logged
    // by the engine); every condition then makes the statement it stands in refused, as before
    // the first set and as a builder's piece that did not fit, so a read built on it fails by
    // itself.
    [[nodiscard]] bool set(const std::vector<long long>& keys, int& err);

    // "column in (keys)" on the field's column, or on a column expression of the library's own
    // ("(merg.prsID >> 32)"); no keys give "column in (NULL)", which matches nothing.
    std::string on(int fieldCode) const;
    std::string on(const std::string& column) const;
    // The condition with the keys as numbers whatever their number, for a list that its input
    // bounds (a field of fixed capacity) and a condition that outlives any filter: a statement
    // too long for it is refused, never cut.
    static std::string listed(int fieldCode, const std::vector<long long>& keys);
    // Whether the keys went into the session's table.
    bool loaded() const { return !table_.empty(); }

private:
    void drop();

    TovoClientSession* session_;
    SqlKeyRoom room_;
    size_t lists_;
    std::string table_;   // the session's table of the keys, "" none
    std::string list_;    // what stands in the parentheses
};
