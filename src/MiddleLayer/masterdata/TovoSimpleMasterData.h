#pragma once
// What the six simple master-data controls (areas, clubs, countries, valid distances,
// selection codes, transponder sets) share beyond the record-control sequences of
// db/TovoRecordControl.h: texts of numbers and handles, the bounded reading of record
// fields, the one-row checks after a select by key, the code-and-name display line, the next
// free number of a list and the new record ID as a handle.
#include "db/TovoTableManager.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

class TovoClientSession;
class TovoResultSet;

// Room for a display line of these controls (getListInfo, getListInfoHandle and the line
// look-ups by handle): every line they make fits, longer texts are cut there.
constexpr int TOVO_MASTERDATA_LINE_SIZE = 80;

// The row a create has just inserted is not found exactly once when read back.
constexpr int TOVO_ERR_NOT_STORED = 11;

namespace masterdata {

// Decimal text of a number.
std::string numberText(long long value);

// The text of a caller's handle, never read past TOVO_HANDLE_SIZE - 1 bytes; null reads as "".
std::string handleText(const char* handle);

// A caller's text argument (a filter, a code); null reads as "".
std::string argText(const char* text);

// A text field of a caller's record, read within the field: a field without its zero byte
// ends at the field's end.
template <size_t N> std::string fieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// After a select by key: a refused select keeps its error; no row gives notFound, more than
// one row notUnique. True on error.
bool checkOneRow(TovoResultSet* set, int notFound, int notUnique, int& err);

// The display line of a code and a name into line (TOVO_MASTERDATA_LINE_SIZE bytes): the
// code, one blank, further blanks until the text is width characters long, then infix, then
// the name written from character position 5 on, over whatever stood there. With width 3 and
// infix "- " codes of up to two characters put the name in the sixth column.
void codeNameLine(char* line, const std::string& code, size_t width, const char* infix,
                  const std::string& name);

// One more than the highest value of the integer column among the rows (numbers below 1 do
// not count, so an empty list gives 1).
int nextNumber(TovoResultSet* set, int fieldCode);

// A new record ID from the kernel as decimal text into handle (TOVO_HANDLE_SIZE bytes). True
// with err 5 when the kernel gives none; handle is then untouched.
bool newRecordHandle(TovoClientSession* session, char* handle, int& err);

// The end of a create that relists: the one-row list of the new record takes the place of
// the list the caller held, which goes back through the control's destroy (a null set pointer
// takes nothing and the list is freed). When the relisting failed, the control's "Bad storage"
// line is logged. True when it failed.
bool handOverFreshList(TovoResultSet** set, TovoResultSet* fresh, bool failed,
                       const std::function<void(TovoResultSet*)>& destroy, const char* badStorage);

} // namespace masterdata
