/*
 * Moves values between record members and database columns by walking a constant table of fields.
 * Reading goes from a result set's row through readRow into the record; the insert, the update and
 * the batch row all get their texts from valueText, so a member is stored in the same form
 * whichever way it is written. Each walk picks its fields by their use bits and keeps the map's
 * order, which is what lines up column lists with value lists. The record is passed untyped, so
 * the caller must hand over the very type the map was built for.
 */
#include "db/TovoFieldMap.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

const char* at(const TovoRecordField& field, const void* record)
{
    // The const is cast away only because the field's accessor takes a plain pointer; the result
    // is const again.
    return static_cast<const char*>(field.member(const_cast<void*>(record)));
}

char* at(const TovoRecordField& field, void* record) { return static_cast<char*>(field.member(record)); }

// A text member read within its size less the zero byte, also when the caller left it
// without one.
std::string memberText(const TovoRecordField& field, const void* record)
{
    const char* text = at(field, record);
    // Looking at no more than size - 1 bytes keeps the scan inside the member: a char[4] filled
    // with "abcd" gives "abc".
    return std::string(text, strnlen(text, field.size - 1));
}

// A member's value, and a value into a member (members need not be aligned in the record).
template <class T> T load(const char* p)
{
    T v;
    // Copying the bytes avoids reading through a pointer that may not be aligned for T.
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T> void store(char* p, T v) { std::memcpy(p, &v, sizeof v); }

std::string doubleText(double value)
{
    char text[32];
    // Without a precision to_chars gives the shortest text that reads back as the same double,
    // whatever the locale: 0.1 becomes "0.1". It adds no zero byte, hence the length taken from
    // result.ptr.
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace

// Minutes 570, which is 9 * 60 + 30, give "0930".
std::string tovoClockText(int minutes)
{
    char text[TOVO_CLOCK_TIME_SIZE] = {};
    TovoResultSet::timeToStrDig(text, minutes);
    return text;
}

bool TovoFieldMap::valueText(const TovoRecordField& field, const void* record, std::string& text,
                             int& err) const
{
    const char* p = at(field, record);
    switch (field.kind) {
    case TovoFieldKind::Int: text = numberText(load<int>(p)); break;
    case TovoFieldKind::Int64: text = numberText(load<long long>(p)); break;
    case TovoFieldKind::Double: text = doubleText(load<double>(p)); break;
    // The cast fixes the sign whatever the platform's char is: a byte 0xFF is stored as -1.
    case TovoFieldKind::Byte: text = numberText(static_cast<signed char>(*p)); break;
    case TovoFieldKind::Flag:
    case TovoFieldKind::NonZero: text = load<bool>(p) ? "1" : "0"; break;
    case TovoFieldKind::Text: text = memberText(field, record); break;
    case TovoFieldKind::Handle: {
        // Outside the server's reach: "12abc" would be stored as 12 without a word.
        text = memberText(field, record);
        long long id = 0;
        // No reference is stored as "0", so an empty handle and "0" end up the same in the column.
        if (text.empty() || text == "0") {
            // The parsed number serves only as a test; the text itself is what gets stored.
            text = "0";
        } else if (!parseRecordId(text.c_str(), id)) {
            char column[SQL_FIELD_NAME_SIZE];
            logPrintf("Bad handle: %s names no record, not stored.", sqlFieldName(column, field.fieldCode));
            err = TOVO_ERR_BAD_HANDLE;
            return false;
        }
        break;
    }
    case TovoFieldKind::Scrambled: {
        std::string plain = memberText(field, record);
        std::vector<char> scrambled(plain.size() + 1);
        scrambleText(scrambled.data(), plain.c_str());
        text = scrambled.data();
        break;
    }
    case TovoFieldKind::Clock: text = tovoClockText(load<int>(p)); break;
    case TovoFieldKind::Letter: text = load<bool>(p) ? std::string(1, field.letter) : std::string(); break;
    case TovoFieldKind::Converted: text = field.toText(p); break;
    }
    return true;
}

// Members whose field lacks the read bit keep what the record held before. A null set or record
// leaves everything as it is.
void TovoFieldMap::readRow(TovoResultSet* set, int row, void* record) const
{
    if (!set || !record) return;
    for (const TovoRecordField& field : *this) {
        if (!(field.uses & TOVO_FIELD_READ)) continue;
        char* p = at(field, record);
        const int code = field.fieldCode;
        switch (field.kind) {
        case TovoFieldKind::Int: store(p, set->getIntField(row, code)); break;
        case TovoFieldKind::Int64: store(p, set->getInt64Field(row, code)); break;
        case TovoFieldKind::Double: store(p, set->getDoubleField(row, code)); break;
        case TovoFieldKind::Byte: *p = char(set->getIntField(row, code)); break;
        case TovoFieldKind::Flag: {
            // Room for one character and the zero byte is enough, as only the first character
            // decides: "10" reads as set, "2" does not. NonZero below takes both as set.
            char first[2] = {};
            set->getFieldBounded(first, sizeof first, row, code);
            store(p, first[0] == '1');
            break;
        }
        case TovoFieldKind::Text: set->getFieldBounded(p, field.size, row, code); break;
        case TovoFieldKind::Handle:
            set->getFieldBounded(p, field.size, row, code);
            // A stored 0 is no handle.
            if (!(field.uses & TOVO_FIELD_KEEP_ZERO) && std::strcmp(p, "0") == 0) p[0] = 0;
            break;
        case TovoFieldKind::Scrambled: {
            // The plain text is built in a scratch buffer first and then copied within the
            // member's size, because getScrambledField is not told how large its target is.
            char plain[TOVO_SCRAMBLED_SCRATCH_SIZE];
            set->getScrambledField(plain, row, code);
            copyField(p, plain, int(field.size));
            break;
        }
        case TovoFieldKind::Clock: store(p, set->getTimeField(row, code)); break;
        case TovoFieldKind::NonZero: store(p, set->getIntField(row, code) != 0); break;
        case TovoFieldKind::Letter:
            // Any position counts, so with letter B the stored text "ABC" reads as set; writing
            // the member back stores "B" alone.
            store(p, set->getFieldText(row, code).find(field.letter) != std::string::npos);
            break;
        case TovoFieldKind::Converted: field.fromText(set->getFieldText(row, code), p); break;
        }
    }
}

// The caller must set err to 0 first: it is not cleared here, and a value left from an earlier
// step would be returned as a failure.
bool TovoFieldMap::insertValues(const void* record, int keyField, const char* handle, char* columns,
                                size_t columnsSize, char* values, size_t valuesSize, int& err) const
{
    if (keyField >= 0)
        sqlAddInsertValue(columns, columnsSize, values, valuesSize, keyField,
                          handleText(handle).c_str(), err);
    for (const TovoRecordField& field : *this) {
        if (!(field.uses & TOVO_FIELD_INSERT)) continue;
        std::string text;
        // Stops at the first bad handle with both lists half built, so they must not be used after
        // a true result.
        if (!valueText(field, record, text, err)) return true;
        sqlAddInsertValue(columns, columnsSize, values, valuesSize, field.fieldCode, text.c_str(), err);
    }
    // Errors from adding a value do not stop the loop; they show here through err.
    return err != 0;
}

// False means only that each handle was valid. The key is not among the assignments, so the caller
// has to name the row itself.
bool TovoFieldMap::assignments(const void* record, char* text, size_t textSize, int& err) const
{
    for (const TovoRecordField& field : *this) {
        if (!(field.uses & TOVO_FIELD_UPDATE)) continue;
        std::string value;
        if (!valueText(field, record, value, err)) return true;
        // A piece that does not fit leaves the engine's marker: the update is then refused.
        sqlAddAssignment(text, textSize, field.fieldCode, value.c_str());
    }
    return false;
}

bool TovoFieldMap::storedTexts(const void* record, std::vector<std::string>& texts, int& err, int uses) const
{
    for (const TovoRecordField& field : *this) {
        if (!(field.uses & uses)) continue;
        std::string text;
        if (!valueText(field, record, text, err)) return true;
        // Texts are added behind what the vector already holds. After a failure those of the
        // fields before the bad one are still in it.
        texts.push_back(std::move(text));
    }
    return false;
}

bool TovoFieldMap::readColumns(int keyField, int* codes, size_t size) const
{
    size_t n = 0;
    auto add = [&](int code) {
        // Keeps one place free for the closing -1. With size 4 the key and two fields fit; a third
        // field would need the last place and is refused.
        if (n + 1 >= size) return false;
        codes[n++] = code;
        return true;
    };
    if (keyField >= 0 && !add(keyField)) return false;
    for (const TovoRecordField& field : *this)
        if ((field.uses & TOVO_FIELD_READ) && !add(field.fieldCode)) return false;
    // Reached with size 0 only when there was nothing to add, and then even the -1 has no room.
    if (size == 0) return false;
    codes[n] = -1;
    return true;
}

// With the same uses as storedTexts the order matches text for text, after the key. Duplicates are
// kept for that reason.
std::vector<int> TovoFieldMap::columns(int keyField, int uses) const
{
    std::vector<int> codes;
    if (keyField >= 0) codes.push_back(keyField);
    for (const TovoRecordField& field : *this)
        if (field.uses & uses) codes.push_back(field.fieldCode);
    return codes;
}

void TovoFieldMap::addReadColumns(std::vector<int>& codes) const
{
    // The search covers the codes the caller already had, so maps that share a column can be added
    // one after the other and the column is selected once.
    for (const TovoRecordField& field : *this)
        if ((field.uses & TOVO_FIELD_READ) && std::find(codes.begin(), codes.end(), field.fieldCode) == codes.end())
            codes.push_back(field.fieldCode);
}
