/*
 * Serves the selection codes by describing their table once, in the constant SELECTION_CODES, and
 * letting the shared TovoRecordTable code do the work. The methods add what that description
 * cannot know: the session, the caller's buffers and, for writes of a single row, the table
 * manager. A caller gets a list set first, then picks a record by its row in that set or by a
 * handle with its key. The session pointer is passed on unchecked, so attach it before calls that
 * reach the database.
 */
#include "masterdata/TovoLbSelCodeSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoTableCatalogue.h"

#include <memory>

namespace {

// Ties the record's members to their columns. The key selID is not among them, because it travels
// beside the record as a handle.
const TovoRecordField FIELDS[] = {
    tovoField<&LbSelCodeDataRec::selSelectionCode>(fc::selSelectionCode),
    tovoField<&LbSelCodeDataRec::selName1>(fc::selName1),
};

// codeExists counts with mode 1 as well, so a change to this entry alters both the filtered list
// and that test.
const TovoListMode MODES[] = {
    {1, fc::selSelectionCode, SQL_EQ, nullptr},
};
const int ORDER[] = {fc::selSelectionCode, -1};

// No deleted flag: a delete removes the row.
const TovoRecordTable SELECTION_CODES{
    .tableId = TBL_SELECTIONS,
    .keyField = fc::selID,
    .listKind = TovoLbSelCodeListSet::KIND,
    .select = tovoSelectOf<selectLbSelCodeListSet>,
    .fields = FIELDS,
    .listModes = MODES,
    .listOrder = ORDER,
    .notFound = TOVO_ERR_SELCODE_NOT_FOUND,
    .notUnique = TOVO_ERR_SELCODE_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a LbSelCodeResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of general LbSelCode data in database without succes.",
    .badDuplicate = "Bad duplicate: Reading Selcode record failed.",
};

} // namespace

// Key column and list kind have to agree with SELECTION_CODES, since getIndexOfHandle asks the
// manager about sets that getList made.
TovoLbSelCodeSessionControl::TovoLbSelCodeSessionControl()
    : tableManager(std::make_unique<TovoTableManager>(fc::selID, LIST_SET_KIND))
{
}

TovoLbSelCodeSessionControl::~TovoLbSelCodeSessionControl() = default;

// ---------------------------------------------------------------------------------------
// Lists

bool TovoLbSelCodeSessionControl::getList(TovoResultSet** set, int& count, int mode, int& err,
                                          char* sel1, char* /*sel2*/)
{
    return SELECTION_CODES.list(session, set, count, mode, sel1, err);
}

bool TovoLbSelCodeSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int /*format*/,
                                              int& err)
{
    if (SELECTION_CODES.foreignLine(set, line, err)) return true;
    // Code "AB" with the name "Guest" gives "AB - Guest": one blank fills the code to 3
    // characters, "- " takes positions 3 and 4, and the name starts at 5.
    codeNameLine(line, set->getFieldText(row, fc::selSelectionCode).c_str(), 3, "- ",
                 set->getFieldText(row, fc::selName1).c_str());
    return false;
}

int TovoLbSelCodeSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

bool TovoLbSelCodeSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return SELECTION_CODES.readKey(set, row, handle, err);
}

void TovoLbSelCodeSessionControl::destroyLbSelCodeResultSet(TovoResultSet* set)
{
    SELECTION_CODES.destroy(set, session);
}

bool TovoLbSelCodeSessionControl::getList1pk(TovoResultSet** set, char* handle, int& err)
{
    return SELECTION_CODES.readBackList(session, set, handle, err);
}

// A failed query gives false too, so look at err before taking false to mean that the code is
// free.
bool TovoLbSelCodeSessionControl::codeExists(char* code, int& err)
{
    return SELECTION_CODES.count(session, 1, code, err) > 0;
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoLbSelCodeSessionControl::getRecordFromHandle(LbSelCodeDataRec* rec, char* handle,
                                                      int /*spare*/, int& err)
{
    return SELECTION_CODES.readRecord(session, handle, rec, err);
}

bool TovoLbSelCodeSessionControl::getRecord(TovoResultSet* set, LbSelCodeDataRec* rec, int row,
                                            int /*spare*/, int& err)
{
    return SELECTION_CODES.readRecordOfRow(session, set, row, rec, err);
}

char* TovoLbSelCodeSessionControl::getCode(char* handle, char* code, int& err)
{
    LbSelCodeDataRec rec{};
    bool failed = getRecordFromHandle(&rec, handle, 0, err);
    // A failed read writes an empty text, so the buffer does not keep an older code. The size is
    // that of the record member, 4 bytes with the zero byte. A null code skips the copy, while err
    // still tells how the read went.
    if (code) copyField(code, failed ? "" : rec.selSelectionCode, sizeof rec.selSelectionCode);
    return code;
}

bool TovoLbSelCodeSessionControl::createNewRecordFromHandle(char* handle, LbSelCodeDataRec* rec,
                                                            int /*spare*/, int& err)
{
    return SELECTION_CODES.insert(session, tableManager.get(), handle, rec, err);
}

bool TovoLbSelCodeSessionControl::createNewRecord(TovoResultSet** set, LbSelCodeDataRec* rec,
                                                  int spare, int& err)
{
    // createAndList supplies the key buffer and the error variable, and the lambda does the insert
    // by the same path as a caller with a handle of its own. Its result has to be passed on, since
    // true means failure.
    return SELECTION_CODES.createAndList(session, set, err, [&](char* key, int& e) {
        return createNewRecordFromHandle(key, rec, spare, e);
    });
}

bool TovoLbSelCodeSessionControl::modifyRecord(char* handle, LbSelCodeDataRec* rec, int /*spare*/,
                                               int& err)
{
    return SELECTION_CODES.update(session, tableManager.get(), handle, rec, err);
}

bool TovoLbSelCodeSessionControl::modifyRecord(TovoResultSet* set, LbSelCodeDataRec* rec, int row,
                                               int /*spare*/, int& err)
{
    return SELECTION_CODES.updateRow(session, tableManager.get(), set, row, rec, err);
}

bool TovoLbSelCodeSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    return SELECTION_CODES.removeRow(session, tableManager.get(), set, row, err);
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoLbSelCodeSessionControl::writeToFile(void* file, int& err)
{
    return SELECTION_CODES.writeToFile(session, file, err);
}

bool TovoLbSelCodeSessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    return SELECTION_CODES.takeOver(session, tempSession, err);
}
