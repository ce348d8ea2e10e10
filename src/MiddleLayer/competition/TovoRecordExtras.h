#pragma once
// Columns whose stored form the field map has no kind for, kept beside the map of a record:
// clock times stored as four digits (hours then minutes) and read back into minutes of the
// day, flags that count as set for any stored value but 0, and flags stored as one letter in
// a text. A record with such columns is read, inserted and updated through the record table's
// field map and these columns together.
#include "db/TovoRecordTable.h"

#include <cstddef>
#include <cstring>
#include <string>

class TovoClientSession;
class TovoResultSet;
class TovoTableManager;

struct TovoExtraField {
    int fieldCode;
    void (*read)(TovoResultSet* set, int row, int fieldCode, void* record);   // null: not read
    std::string (*text)(const void* record);                                  // null: not written
};

namespace tovoextra {
std::string clockText(int minutes);
int clockOf(TovoResultSet* set, int row, int fieldCode);
int intOf(TovoResultSet* set, int row, int fieldCode);
std::string textOf(TovoResultSet* set, int row, int fieldCode);
} // namespace tovoextra

// An int member holding minutes of the day, stored as "hhmm".
template <auto Member> constexpr TovoExtraField tovoClockField(int fieldCode)
{
    using Record = typename tovofield::MemberOf<decltype(Member)>::Record;
    return {fieldCode,
            [](TovoResultSet* set, int row, int code, void* rec) {
                static_cast<Record*>(rec)->*Member = tovoextra::clockOf(set, row, code);
            },
            [](const void* rec) { return tovoextra::clockText(static_cast<const Record*>(rec)->*Member); }};
}

// A bool member stored "1" or "0" and read as set for any value but 0.
template <auto Member> constexpr TovoExtraField tovoNonZeroFlag(int fieldCode)
{
    using Record = typename tovofield::MemberOf<decltype(Member)>::Record;
    return {fieldCode,
            [](TovoResultSet* set, int row, int code, void* rec) {
                static_cast<Record*>(rec)->*Member = tovoextra::intOf(set, row, code) != 0;
            },
            [](const void* rec) { return std::string(static_cast<const Record*>(rec)->*Member ? "1" : "0"); }};
}

// A bool member stored as the text holding only Letter (or the empty text), read as set when
// the letter stands anywhere in the text.
template <auto Member, char Letter> constexpr TovoExtraField tovoLetterFlag(int fieldCode)
{
    using Record = typename tovofield::MemberOf<decltype(Member)>::Record;
    return {fieldCode,
            [](TovoResultSet* set, int row, int code, void* rec) {
                static_cast<Record*>(rec)->*Member =
                    tovoextra::textOf(set, row, code).find(Letter) != std::string::npos;
            },
            [](const void* rec) {
                return static_cast<const Record*>(rec)->*Member ? std::string(1, Letter) : std::string();
            }};
}

// A record table together with the extra columns of its record.
class TovoRecordExtras {
public:
    template <size_t N>
    TovoRecordExtras(const TovoRecordTable& table, const TovoExtraField (&extras)[N])
        : table(table), extras_(extras), count_(N)
    {
    }
    // A table whose record has no extra columns, only a parent column (insert).
    explicit TovoRecordExtras(const TovoRecordTable& table) : table(table), extras_(nullptr), count_(0) {}

    // The field map's fields, then the extra columns, of the row into the record.
    void readRow(TovoResultSet* set, int row, void* record) const;
    // The record of the handle (every column): exactly one row fills record, else the
    // table's notFound or notUnique (a refused select keeps 5); record untouched on error.
    bool readRecord(TovoClientSession* session, const char* handle, void* record, int& err) const;
    // INSERT of the key = handle, the map's insert fields and the extra columns, through the
    // manager when there is one. err 0 first. With parentField 0 or more the row's parent
    // column (the competition of a distance) gets parentHandle, which must be a record ID
    // (else 1004 and nothing is written).
    bool insert(TovoClientSession* session, TovoTableManager* manager, const char* handle,
                const void* record, int& err, int parentField = -1,
                const char* parentHandle = nullptr) const;
    // UPDATE of the map's update fields and the extra columns on the row of the handle.
    bool update(TovoClientSession* session, TovoTableManager* manager, const char* handle,
                const void* record, int& err) const;

    const TovoRecordTable& table;

private:
    const TovoExtraField* extras_;
    size_t count_;
};
