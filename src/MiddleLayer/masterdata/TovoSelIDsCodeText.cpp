/*
 * Turns a blank-separated string of encoded numbers into a readable list of record codes. Each
 * number becomes a decimal handle, the caller's look-up gives its code, and that code joins the
 * output before the next number is read.
 */
#include "masterdata/TovoSelIDsCodeText.h"

#include "db/TovoCodes.h"
#include "db/TovoLog.h"
#include "db/TovoTableManager.h"

#include <cstdio>
#include <cstring>

bool decodeSelIDsToCodes(char* codes, const char* code, unsigned int size, int& err,
                         const TovoCodeOfHandle& codeOfHandle)
{
    err = 0;
    if (codes && size > 0) codes[0] = 0;
    if (!code || !codes || size == 0) return false;
    char* cursor = const_cast<char*>(code);
    size_t used = 0;
    while (*cursor) {
        char* start = cursor;
        long long id = decodeBase128Number(&cursor);
        // A cursor that has not moved found no number; going on would loop on the same character
        // forever.
        if (cursor == start) {
            logPrintf("Bad decode, dead parse or 0 ID, corrupted code string, aborting decode");
            err = TOVO_ERR_CODE_MALFORMED;
            break;
        }
        if (*cursor != 0 && *cursor != ' ') {
            logPrintf("Bad decode, illegal character, corrupted code string, aborting decode");
            err = TOVO_ERR_CODE_MALFORMED;
            break;
        }
        char handle[TOVO_HANDLE_SIZE];
        std::snprintf(handle, sizeof handle, "%lld", id);
        char recordCode[TOVO_RECORD_CODE_SIZE] = {};
        if (codeOfHandle(recordCode, sizeof recordCode, handle, err)) break;
        size_t length = std::strlen(recordCode);
        // The code, its blank and the zero byte must fit.
        if (used + length + 2 > size) break;
        // With size 8 and three-character codes, the first needs 0+3+2=5 and the second 3+3+2=8,
        // so both fit; a third would need 12.
        if (used > 0) codes[used++] = ' ';
        std::memcpy(codes + used, recordCode, length);
        used += length;
        codes[used] = 0;
        if (*cursor == ' ') ++cursor;
    }
    return err != 0;
}
