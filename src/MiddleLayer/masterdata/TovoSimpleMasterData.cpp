/*
 * Small helpers for record controls: they turn numbers and possibly null C strings into text,
 * judge a result set by its row count, lay out a display line, pick numbers and keys, and pass a
 * fresh list to its receiver. They keep no state between calls; failures travel through err and a
 * true return.
 */
#include "masterdata/TovoSimpleMasterData.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoLog.h"
#include "db/TovoResultSet.h"

#include <algorithm>
#include <cstdio>

namespace masterdata {

std::string numberText(long long value)
{
    // The longest 64-bit value takes 20 characters with its sign, so 24 bytes hold it and the zero
    // byte.
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

std::string handleText(const char* handle)
{
    return handle ? std::string(handle, strnlen(handle, TOVO_HANDLE_SIZE - 1)) : std::string();
}

std::string argText(const char* text) { return text ? std::string(text) : std::string(); }

bool checkOneRow(TovoResultSet* set, int notFound, int notUnique, int& err)
{
    // An error from the query itself wins over the row count, which would otherwise report a
    // refused query as a missing record.
    if (err != 0) return true;
    int rows = set ? set->getRowCount() : 0;
    if (rows == 0) err = notFound;
    else if (rows > 1) err = notUnique;
    return err != 0;
}

void codeNameLine(char* line, const std::string& code, size_t width, const char* infix,
                  const std::string& name)
{
    if (!line) return;
    std::string text = code;
    text += ' ';
    if (text.size() < width) text.append(width - text.size(), ' ');
    if (infix) text += infix;
    // The name always starts at position 5: a longer head is overwritten from there.
    constexpr size_t NAME_COLUMN = 5;
    if (text.size() < NAME_COLUMN) text.append(NAME_COLUMN - text.size(), ' ');
    // Code "12" gives "12", three blanks, then the name; "123456" is cut to "12345" and the name
    // follows without a blank.
    text.resize(NAME_COLUMN);
    text += name;
    copyField(line, text.c_str(), TOVO_MASTERDATA_LINE_SIZE);
}

int nextNumber(TovoResultSet* set, int fieldCode)
{
    // Starting from 0 gives 1 for an empty or null set; rows 3 and 7 give 8, so gaps are not
    // filled.
    int highest = 0;
    int rows = set ? set->getRowCount() : 0;
    for (int row = 0; row < rows; ++row) highest = std::max(highest, set->getIntField(row, fieldCode));
    return highest + 1;
}

bool newRecordHandle(TovoClientSession* session, char* handle, int& err)
{
    int64_t id = session ? getNewRecordID(session) : 0;
    if (id == 0) {
        err = SQL_ERR_FAILED;
        return true;
    }
    if (handle) copyField(handle, numberText(id).c_str(), TOVO_HANDLE_SIZE);
    return false;
}

bool handOverFreshList(TovoResultSet** set, TovoResultSet* fresh, bool failed,
                       const std::function<void(TovoResultSet*)>& destroy, const char* badStorage)
{
    if (set) {
        // The receiver's old list goes before its pointer is overwritten, unless it already is the
        // fresh one, which would otherwise be destroyed and handed back.
        if (*set != fresh) destroy(*set);
        *set = fresh;
    } else {
        delete fresh;
    }
    if (failed) logPrintf("%s", badStorage);
    return failed;
}

} // namespace masterdata
