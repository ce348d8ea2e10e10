#pragma once
// The field map of a record: one constant table per entity that pairs each column (field
// code) with the record member that carries it, and the three things every record control
// does with it: read a row of a list set into a record, build the column and value lists of
// an insert, build the assignments of an update.
//
//     const TovoRecordField AREA_FIELDS[] = {
//         tovoField<&AreaDataRec::areAreaCode>(fc::areAreaCode),
//         tovoField<&AreaDataRec::areCountryID>(fc::areCountryID, TovoFieldKind::Handle),
//         tovoField<&AreaDataRec::areAreaNr>(fc::areAreaNr),
//     };
//
// The kind follows the member's type (int, long long, double, bool, one-byte numbers, fixed
// texts); handle and scrambled contact fields are texts that say so, and so are the stored
// forms of their own (clock times, flags set by any number, a flag letter in a text, a form
// one record alone has: tovoClockField, tovoNonZeroFlag, tovoLetterFlag, tovoConvertedField).
// The table's key, its deleted flag and the columns no record carries (sync columns, computed
// columns) stand in no map: the key travels beside the record as a handle.
//
// A map may name only some columns of a record and may read a joined list: the columns of
// another table that a list joins to its rows read into that table's record through a map of
// those columns.
#include "db/TovoRecordText.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

class TovoResultSet;

// A handle field that is not the decimal text of a record ID: the record is refused before
// anything is written (TOVO_ERR_BAD_HANDLE, db/TovoRecordText.h).

enum class TovoFieldKind : unsigned char {
    Int,        // int: decimal text, read as an integer
    Int64,      // long long
    Double,     // double: the shortest text that reads back as the same number
    Byte,       // a one-byte number (a flag byte, a gender): its value taken as signed
    Flag,       // bool: stored "1" or "0", set when the stored text begins with 1
    Text,       // char[N]: at most N - 1 bytes are written; a longer value reads cut to them
    Handle,     // char[N] naming a row of another table: "" and "0" mean none (stored as 0);
                // anything else must be a record ID in decimal
    Scrambled,  // char[N] contact field: stored in the scrambled form (scrambleText)
    Clock,      // int minutes of the day: stored as four digits, hours then minutes ("0930")
    NonZero,    // bool: stored "1" or "0", set for any stored number but 0
    Letter,     // bool: stored as the text of the field's letter alone (or ""), set when the
                // letter stands anywhere in the stored text
    Converted   // a member whose stored text is its record's own: read and written by the
                // field's two conversions
};

// Where a column takes part; a map entry takes part everywhere unless it says otherwise.
enum TovoFieldUse : unsigned {
    TOVO_FIELD_READ = 1,     // read from a row into the record
    TOVO_FIELD_INSERT = 2,   // written by an insert
    TOVO_FIELD_UPDATE = 4,   // assigned by an update (a key part that never changes has not)
    TOVO_FIELD_ALL = 7,
    // A Handle read as the stored text, so a stored 0 stays "0" (by default it reads as "").
    TOVO_FIELD_KEEP_ZERO = 8
};

struct TovoRecordField {
    int fieldCode;
    TovoFieldKind kind;
    unsigned uses;
    size_t size;                     // bytes of the member
    size_t recordSize;               // bytes of the whole record
    void* (*member)(void* record);   // the member in a record
    char letter = 0;                 // Letter: the flag's letter
    // Converted: the stored text into the member, and the member's stored text.
    void (*fromText)(const std::string& stored, void* member) = nullptr;
    std::string (*toText)(const void* member) = nullptr;
};

// The stored text of a Clock field ("hhmm" of minutes of the day).
std::string tovoClockText(int minutes);

namespace tovofield {

template <class M> struct MemberOf;
template <class R, class T> struct MemberOf<T R::*> {
    using Record = R;
    using Type = T;
};

template <auto Member> void* address(void* record)
{
    using Record = typename MemberOf<decltype(Member)>::Record;
    return &(static_cast<Record*>(record)->*Member);
}

template <class T> constexpr TovoFieldKind kindOf()
{
    if constexpr (std::is_array_v<T>) {
        static_assert(std::is_same_v<std::remove_extent_t<T>, char>, "text fields are char arrays");
        return TovoFieldKind::Text;
    } else if constexpr (std::is_same_v<T, bool>) {
        return TovoFieldKind::Flag;
    } else if constexpr (std::is_same_v<T, double>) {
        return TovoFieldKind::Double;
    } else if constexpr (sizeof(T) == 1) {
        return TovoFieldKind::Byte;
    } else if constexpr (std::is_same_v<T, long long>) {
        return TovoFieldKind::Int64;
    } else {
        static_assert(std::is_same_v<T, int>, "no field kind for this member type");
        return TovoFieldKind::Int;
    }
}

} // namespace tovofield

// An entry of a field map for the record member Member (a pointer to member). kind overrides
// the kind of the member's type: Handle or Scrambled for a text member.
template <auto Member>
constexpr TovoRecordField tovoField(int fieldCode, TovoFieldKind kind, unsigned uses = TOVO_FIELD_ALL)
{
    using Of = tovofield::MemberOf<decltype(Member)>;
    return {fieldCode, kind, uses, sizeof(typename Of::Type), sizeof(typename Of::Record),
            &tovofield::address<Member>};
}
template <auto Member> constexpr TovoRecordField tovoField(int fieldCode, unsigned uses = TOVO_FIELD_ALL)
{
    using Type = typename tovofield::MemberOf<decltype(Member)>::Type;
    return tovoField<Member>(fieldCode, tovofield::kindOf<Type>(), uses);
}

// An int member holding minutes of the day, stored as "hhmm".
template <auto Member> constexpr TovoRecordField tovoClockField(int fieldCode, unsigned uses = TOVO_FIELD_ALL)
{
    static_assert(std::is_same_v<typename tovofield::MemberOf<decltype(Member)>::Type, int>);
    return tovoField<Member>(fieldCode, TovoFieldKind::Clock, uses);
}

// A bool member stored "1" or "0" and read as set for any stored number but 0.
template <auto Member> constexpr TovoRecordField tovoNonZeroFlag(int fieldCode, unsigned uses = TOVO_FIELD_ALL)
{
    static_assert(std::is_same_v<typename tovofield::MemberOf<decltype(Member)>::Type, bool>);
    return tovoField<Member>(fieldCode, TovoFieldKind::NonZero, uses);
}

// A bool member stored as a text holding only the letter (or the empty text), read as set
// when the letter stands anywhere in the text.
template <auto Member>
constexpr TovoRecordField tovoLetterFlag(int fieldCode, char letter, unsigned uses = TOVO_FIELD_ALL)
{
    static_assert(std::is_same_v<typename tovofield::MemberOf<decltype(Member)>::Type, bool>);
    TovoRecordField field = tovoField<Member>(fieldCode, TovoFieldKind::Letter, uses);
    field.letter = letter;
    return field;
}

// A member of any type with a stored form of its own: FromText(stored, member) reads the
// stored text (as the list set gives it) into the member, ToText(member) gives the text to
// store.
template <auto Member, auto FromText, auto ToText>
constexpr TovoRecordField tovoConvertedField(int fieldCode, unsigned uses = TOVO_FIELD_ALL)
{
    using Type = typename tovofield::MemberOf<decltype(Member)>::Type;
    TovoRecordField field = tovoField<Member>(fieldCode, TovoFieldKind::Converted, uses);
    field.fromText = [](const std::string& stored, void* member) { FromText(stored, *static_cast<Type*>(member)); };
    field.toText = [](const void* member) -> std::string { return ToText(*static_cast<const Type*>(member)); };
    return field;
}

class TovoFieldMap {
public:
    template <size_t N>
    constexpr TovoFieldMap(const TovoRecordField (&fields)[N]) : fields_(fields), count_(N)
    {
    }

    // Every read field of row `row` of the set into the record (no check of the set's kind).
    void readRow(TovoResultSet* set, int row, void* record) const;
    // The column and value lists of an insert (sqlAddInsertValue): the key column with the
    // handle's text first when keyField is 0 or more, then every insert field in map order.
    // True on failure: 1004 a handle field that names no record ID (logged), or the engine's
    // error; nothing is to be written then.
    [[nodiscard]] bool insertValues(const void* record, int keyField, const char* handle, char* columns,
                      size_t columnsSize, char* values, size_t valuesSize, int& err) const;
    // The assignments of every update field in map order (sqlAddAssignment). True on failure
    // as insertValues.
    [[nodiscard]] bool assignments(const void* record, char* text, size_t textSize, int& err) const;
    // The stored text of every field with uses, in map order (the values of insertValues
    // unquoted, without the key), appended to texts: one row of a batch. True with 1004 as
    // insertValues.
    [[nodiscard]] bool storedTexts(const void* record, std::vector<std::string>& texts, int& err,
                                   int uses = TOVO_FIELD_INSERT) const;
    // The key (when keyField is 0 or more) and the read fields, ended by -1, into codes (room
    // for size codes); false when they do not fit.
    bool readColumns(int keyField, int* codes, size_t size) const;
    // The key (when keyField is 0 or more), then every field that takes part in uses: the
    // columns of a batch row (the key's text, then storedTexts).
    std::vector<int> columns(int keyField, int uses = TOVO_FIELD_INSERT) const;
    // The read fields appended to codes, each column once (codes not ended by -1).
    void addReadColumns(std::vector<int>& codes) const;

    template <size_t N, size_t M>
    [[nodiscard]] bool insertValues(const void* record, int keyField, const char* handle, char (&columns)[N],
                      char (&values)[M], int& err) const
    {
        return insertValues(record, keyField, handle, columns, N, values, M, err);
    }
    template <size_t N> [[nodiscard]] bool assignments(const void* record, char (&text)[N], int& err) const
    {
        return assignments(record, text, N, err);
    }

    const TovoRecordField* begin() const { return fields_; }
    const TovoRecordField* end() const { return fields_ + count_; }
    size_t size() const { return count_; }
    // Bytes of the record the map describes.
    size_t recordSize() const { return count_ ? fields_[0].recordSize : 0; }

private:
    // The stored text of a field; false (err 1004, logged) for a handle that is no record ID.
    [[nodiscard]] bool valueText(const TovoRecordField& field, const void* record, std::string& text,
                   int& err) const;

    const TovoRecordField* fields_;
    size_t count_;
};
