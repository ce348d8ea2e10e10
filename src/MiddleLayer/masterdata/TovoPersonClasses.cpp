/*
 * Sets the class of persons, either one by one from a tab-separated file or back to 0 for a whole
 * rink. The import loads the file into memory and walks it with a cursor inside one transaction,
 * looking up each person by number and writing only a class that differs. The reset is a single
 * conditional update.
 */
#include "masterdata/TovoPersonClasses.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoPersonStorage.h"

#include <cstdlib>
#include <cstring>
#include <memory>

// The result and err tell different things. True with err 0 means a field was too long, and false
// with err set means the file was read to its end but some person was not found; the last such
// code is kept.
bool TovoPersonClasses::importClassInformation(char* fileName, int& err)
{
    err = 0;
    char* data = nullptr;
    int size = 0;
    if (readWholeFile(fileName, &data, &size, err)) {
        logPrintf("Import of class data failed, file not found.");
        err = TOVO_ERR_FILE;
        return true;
    }
    // Owns the buffer from here on, so that each return frees it; the cursor below points into it.
    std::unique_ptr<char[]> whole(data);
    constexpr int NUMBER_MAX = 8, CLASS_MAX = 10;
    bool tooLong = false;
    int lastLookUp = 0;
    // One unit of work; a field that is too long stops the import, the lines before it stay.
    // err tells.
    static_cast<void>(recordRunInTransaction(persons.session, err, [&](int& e) {
        char* cursor = data;
        char* end = data + size;
        while (cursor < end) {
            char number[NUMBER_MAX + 2] = {}, classText[CLASS_MAX + 2] = {};
            bool lineEnded = false;
            // One character more than allowed is read so that excess shows: a number of 9
            // characters still fits the buffer of 10 with its terminator, and its length of 9 is
            // over 8.
            if (readTabField(&lineEnded, &cursor, end, number, NUMBER_MAX + 1) ||
                std::strlen(number) > size_t(NUMBER_MAX)) {
                tooLong = true;
                // Leaves the loop but not with true, so the transaction ends normally and keeps
                // the earlier lines.
                break;
            }
            if (lineEnded) continue;   // an empty line, or one without a class
            if (readTabField(&lineEnded, &cursor, end, classText, CLASS_MAX + 1) ||
                std::strlen(classText) > size_t(CLASS_MAX)) {
                tooLong = true;
                break;
            }
            // The rest of a line with more fields is not read.
            while (!lineEnded && cursor < end) {
                // Fields are read only to move the cursor to the next line; their text is dropped.
                char rest[64];
                readTabField(&lineEnded, &cursor, end, rest, sizeof rest - 1);
            }
            char handle[TOVO_HANDLE_SIZE] = {};
            int lookUp = 0;
            static const int COLUMNS[] = {fc::prsLBClass, -1};
            std::unique_ptr<TovoResultSet> stored;
            if (!persons.getHandleFromNatRefNo(handle, number, lookUp))
                stored.reset(
                    TovoPersonStorage::table().selectWhere(persons.session, fc::prsID, handle, COLUMNS, lookUp));
            if (lookUp != 0 || !stored || stored->getRowCount() != 1) {
                logPrintf("Person with natrefno %s not found.", number);
                lastLookUp = lookUp != 0 ? lookUp : TOVO_ERR_PERSON_NOT_FOUND;
                // An unknown person does not end the import, it is only remembered for the caller.
                continue;
            }
            // Text that does not begin with a number gives class 0.
            int newClass = std::atoi(classText);
            if (stored->getIntField(0, fc::prsLBClass) == newClass) continue;
            // Only the class changes: the rest of the row is not read back and written again.
            char assignments[SQL_UPDATE_SIZE] = {};
            sqlAddAssignment(assignments, fc::prsLBClass, numberText(newClass).c_str());
            if (persons.tableManager->updateRecordByHandle(handle, assignments, e)) return true;
        }
        return false;
    }));
    // A database error goes out first, before the lookup code could overwrite it.
    if (err != 0) return true;
    err = lastLookUp;
    return tooLong;
}

bool TovoPersonClasses::resetClassInformation(char* rinkHandle, int& err)
{
    err = 0;
    logPrintf("Reseting class values for persons from own icerink");
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::prsLBClass, "0");
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::prsIceRinkID, SQL_EQ, handleText(rinkHandle).c_str(), err);
    // Persons already at 0 are left out, so their rows are not updated for nothing.
    sqlAddAndCondition(where, fc::prsLBClass, SQL_NE, "0", err);
    bool failed = persons.tableManager->updateRecords(assignments, where, err);
    logPrintf("...done");
    return failed;
}
