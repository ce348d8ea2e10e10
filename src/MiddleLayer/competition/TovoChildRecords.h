#pragma once
// The sequences the controls of a competition's own rows (distances, groups) share: a twin of
// a control bound to another session, the relisting that finds a new row, and the copy of a
// competition's rows into another competition under new record IDs.
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableManager.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;

// Binds a second control of the same class to another session (the source of a copy, the
// import twin) as the session control attaches its members.
template <class Control> void bindTwin(Control& twin, TovoClientSession* session, TovoConfig* config)
{
    tovoAttach(twin, session, config);
}

// The list that list(twin, &set, rows, err) makes through the twin once bound to session; err
// and rows 0 first. The caller looks at err.
template <class Control, class List>
[[nodiscard]] std::unique_ptr<TovoResultSet> listThroughTwin(Control& twin, TovoClientSession* session, TovoConfig* config,
                                               int& rows, int& err, List list)
{
    err = 0;
    rows = 0;
    bindTwin(twin, session, config);
    TovoResultSet* listed = nullptr;
    list(twin, &listed, rows, err);
    return std::unique_ptr<TovoResultSet>(listed);
}

// relist makes the competition's fresh list (its row count into count); after a successful
// list it takes the place of *set, whose old list goes back through destroy, and index gets the
// row of handle. 11 when the list fails or the handle is not in it (index -1). True on failure.
[[nodiscard]] bool relistAndFind(TovoResultSet** set, int& count, int& index, const char* handle, int& err,
                   TovoTableManager* manager, const std::function<TovoResultSet*(int& count, int& err)>& relist,
                   const std::function<void(TovoResultSet*)>& destroy);

// The records stored under new record IDs, in one transaction on session: the IDs reserved
// from the kernel at once and given in the records' order (into newIDs), the rows written by
// the table's multi-row insert under the parent. A failure stores none of them and leaves
// newIDs empty. True on failure.
[[nodiscard]] bool storeUnderNewIDs(TovoClientSession* session, const TovoRecordTable& table, TovoTableManager* manager,
                      const std::vector<const void*>& records, const char* parent, std::vector<long long>& newIDs,
                      int& err);

// The new and old IDs of a copy handed out as new[] arrays in row order with their count.
void handOutIdPairs(const std::vector<long long>& fresh, const std::vector<long long>& old, long long** newIDs,
                    long long** oldIDs, int& count);

// A copy that stops: its line logged, err kept (5 when it is 0), both pointers null and count
// 0. True.
[[nodiscard]] bool refuseCopy(const char* line, int& err, long long** newIDs, long long** oldIDs, int& count);

// The records of a competition by key in the order of their list: by number(rec), then by ID.
template <class Rec, class Number>
std::vector<std::pair<long long, const Rec*>> inListOrder(const std::unordered_map<std::string, Rec>& records,
                                                          Number number)
{
    std::vector<std::pair<long long, const Rec*>> order;
    for (const auto& [key, rec] : records) order.emplace_back(handleRecordId(key), &rec);
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        if (number(*a.second) != number(*b.second)) return number(*a.second) < number(*b.second);
        return a.first < b.first;
    });
    return order;
}

// A take-over under the same IDs: copyRow(row, err) reads row `row` of a twin's list and
// stores it (logging its own line when it fails), every row in one transaction on session, so
// the first failure undoes them all. True on failure.
[[nodiscard]] bool copyRowsAsOneUnit(TovoClientSession* session, int rows, int& err,
                       const std::function<bool(int row, int& err)>& copyRow);

// writeToFile of a competition's own rows: every column of the rows of the table whose column
// field equals the competition, through the table's query factory, as one table section.
[[nodiscard]] bool writeRowsOfCompetition(TovoClientSession* session, TovoSelectFactory select, void* container, int tableId,
                            int field, const char* competition, int& err);

// The field list of the codes as the SQL engine writes it ("a,b DESC"), for an ORDER BY or a
// GROUP BY.
std::string fieldListText(std::initializer_list<int> codes);
