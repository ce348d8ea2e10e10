/*
 * Ties the transponder table to the shared record-table code. A constant descriptor names the
 * table, its key, fields, list modes and order, and the list, record and exchange methods pass
 * their arguments on to it together with the attached session. A list comes first; the row
 * operations then name a record by its row in that list, the handle operations by its key.
 * Inserts, updates and deletes also pass the table manager. The status text and the display line
 * are made here, from data already in hand.
 */
#include "masterdata/TovoTransponderSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoTableCatalogue.h"

#include <cstdio>
#include <memory>

namespace {

// The status reads as "in order" when its text begins with 1 and is written "1" or "0".
const TovoRecordField FIELDS[] = {
    tovoField<&TransponderDataRec::trnSetName>(fc::trnSetName),
    tovoField<&TransponderDataRec::trnLeftTransponder>(fc::trnLeftTransponder),
    tovoField<&TransponderDataRec::trnRightTransponder>(fc::trnRightTransponder),
    tovoField<&TransponderDataRec::trnStatus>(fc::trnStatus),
};

// A null value leaves the comparison to the caller's sel1; a fixed one, as in mode 2, ignores it.
// SetNameExists counts through mode 1, so a change to that entry changes its answer too.
const TovoListMode MODES[] = {
    {1, fc::trnSetName, SQL_EQ, nullptr},
    {2, fc::trnStatus, SQL_EQ, "1"},
};
// The -1 closes the column list and names no column.
const int ORDER[] = {fc::trnSetName, -1};

// No deleted flag: a delete removes the row.
const TovoRecordTable TRANSPONDERS{
    .tableId = TBL_TRANSPONDERS,
    .keyField = fc::trnID,
    .listKind = TovoTransponderListSet::KIND,
    .select = tovoSelectOf<selectTransponderListSet>,
    .fields = FIELDS,
    .listModes = MODES,
    .listOrder = ORDER,
    .notFound = TOVO_ERR_TRANSPONDER_NOT_FOUND,
    .notUnique = TOVO_ERR_TRANSPONDER_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a TransponderResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of general Transponder data indatabase without succes.",
    .badDuplicate = "Bad duplicate: Reading Transponder record failed.",
};

// These widths equal what the record can hold: char[5] is 4 characters and the end zero, char[17]
// is 16. No text can therefore push the columns after it out of line.
constexpr int NAME_WIDTH = 4;
constexpr int CODE_WIDTH = 16;

} // namespace

// Key column and kind code must stay the same as in the descriptor above: getIndexOfHandle
// searches a list through the manager, while getHandle reads the key of the same list through the
// descriptor.
TovoTransponderSessionControl::TovoTransponderSessionControl()
    : tableManager(std::make_unique<TovoTableManager>(fc::trnID, LIST_SET_KIND))
{
}

TovoTransponderSessionControl::~TovoTransponderSessionControl() = default;

// ---------------------------------------------------------------------------------------
// Status text

char* TovoTransponderSessionControl::makeTransponderStatusString(const TransponderDataRec* rec)
{
    // Static, so that the returned pointer outlives the call. Copy the text before asking for a
    // second record's status, or both pointers show the later one. A null record gives "0".
    static char status[12];
    std::snprintf(status, sizeof status, "%u", (rec && rec->trnStatus) ? 1u : 0u);
    return status;
}

void TovoTransponderSessionControl::extractTransponderStatus(const char* status, TransponderDataRec* rec)
{
    // The null test must stand before the first character is read. "1" and "10" set the status;
    // "0", an empty text, " 1" and a null pointer clear it.
    if (rec) rec->trnStatus = status && status[0] == '1';
}

// ---------------------------------------------------------------------------------------
// Lists

bool TovoTransponderSessionControl::getList(TovoResultSet** set, int& count, int mode, int& err,
                                            char* sel1, char* /*sel2*/)
{
    return TRANSPONDERS.list(session, set, count, mode, sel1, err);
}

bool TovoTransponderSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int format,
                                                int& err)
{
    // Cleared before any return, so a caller that ignores the result still finds an empty line and
    // no old error code.
    err = 0;
    if (line) line[0] = 0;
    // An unknown format is no failure, and the set is not looked at, so a set of another kind goes
    // unreported here.
    if (format != 0) return false;
    // Stands before the test for a null line, so a foreign set is reported even to a caller that
    // wants no text.
    if (TRANSPONDERS.foreignLine(set, line, err)) return true;
    if (!line) return false;
    // Each text as the record holds it.
    TransponderDataRec rec{};
    // Takes no session: the values are those of the list, not of the table as it is now.
    TRANSPONDERS.fields.readRow(set, row, &rec);
    // With the widths above the line has 4+3+16+2+16+1+1 = 43 characters, so the sign stands at
    // index 42 whatever the lengths of the texts.
    std::snprintf(line, TOVO_MASTERDATA_LINE_SIZE, "%-*s   %-*s  %-*s %s", NAME_WIDTH, rec.trnSetName,
                  CODE_WIDTH, rec.trnLeftTransponder, CODE_WIDTH, rec.trnRightTransponder,
                  rec.trnStatus ? "+" : "-");
    return false;
}

int TovoTransponderSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

bool TovoTransponderSessionControl::getListInfoHandle(TovoResultSet* set, int row, char* line,
                                                      char* handle, int& err)
{
    // A null line is no failure of getListInfo, so the handle is still read for a caller that
    // wants nothing else.
    if (getListInfo(set, line, row, 0, err)) return true;
    return getHandle(set, handle, row, err);
}

bool TovoTransponderSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return TRANSPONDERS.readKey(set, row, handle, err);
}

void TovoTransponderSessionControl::destroyTransponderResultSet(TovoResultSet* set)
{
    TRANSPONDERS.destroy(set, session);
}

bool TovoTransponderSessionControl::getList1pk(TovoResultSet** set, char* handle, int& err)
{
    return TRANSPONDERS.readBackList(session, set, handle, err);
}

bool TovoTransponderSessionControl::SetNameExists(char* setName, int& err)
{
    // The 1 is the list mode, not a column. More than one set with the name also answers true,
    // where getRecordFromSetname would report an error.
    return TRANSPONDERS.count(session, 1, setName, err) > 0;
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoTransponderSessionControl::getRecordFromHandle(TransponderDataRec* rec, char* handle,
                                                        int /*spare*/, int& err)
{
    return TRANSPONDERS.readRecord(session, handle, rec, err);
}

bool TovoTransponderSessionControl::getRecordFromSetname(TransponderDataRec* rec, char* setName,
                                                         int /*spare*/, int& err)
{
    return TRANSPONDERS.readRecordWhere(session, fc::trnSetName, argText(setName).c_str(), rec, err);
}

bool TovoTransponderSessionControl::getRecord(TovoResultSet* set, TransponderDataRec* rec, int row,
                                              int /*spare*/, int& err)
{
    return TRANSPONDERS.readRecordOfRow(session, set, row, rec, err);
}

bool TovoTransponderSessionControl::createNewRecordFromHandle(char* handle, TransponderDataRec* rec,
                                                              int /*spare*/, int& err)
{
    return TRANSPONDERS.insert(session, tableManager.get(), handle, rec, err);
}

bool TovoTransponderSessionControl::createNewRecord(TovoResultSet** set, TransponderDataRec* rec,
                                                    int spare, int& err)
{
    // createAndList passes the new key to the callback, which stores the record under it. The
    // captures are references to this call's arguments, so the callback must not be kept beyond
    // the call.
    return TRANSPONDERS.createAndList(session, set, err, [&](char* key, int& e) {
        return createNewRecordFromHandle(key, rec, spare, e);
    });
}

bool TovoTransponderSessionControl::modifyRecord(char* handle, TransponderDataRec* rec, int /*spare*/,
                                                 int& err)
{
    return TRANSPONDERS.update(session, tableManager.get(), handle, rec, err);
}

bool TovoTransponderSessionControl::modifyRecord(TovoResultSet* set, TransponderDataRec* rec, int row,
                                                 int /*spare*/, int& err)
{
    return TRANSPONDERS.updateRow(session, tableManager.get(), set, row, rec, err);
}

bool TovoTransponderSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    return TRANSPONDERS.removeRow(session, tableManager.get(), set, row, err);
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoTransponderSessionControl::writeToFile(void* file, int& err)
{
    return TRANSPONDERS.writeToFile(session, file, err);
}

bool TovoTransponderSessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    // The live session goes first and the source second; exchanged, the imported table would be
    // the one replaced.
    return TRANSPONDERS.takeOver(session, tempSession, err);
}

bool TovoTransponderSessionControl::getAllRecords(std::unordered_map<std::string, TransponderDataRec>& records, int& err)
{
    // Works from the same descriptor as getRecordFromHandle, so a column added to FIELDS reaches
    // both.
    return tovoReadRecords(TRANSPONDERS, session, nullptr, records, err);
}
