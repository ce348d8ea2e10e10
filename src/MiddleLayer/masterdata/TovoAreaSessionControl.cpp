/*
 * Runs the area operations through one table description, AREAS, which ties the record struct to
 * its columns, list modes and error codes. Most methods pass that description the control's
 * session, and the writing ones its table manager too, so their result depends on both being in
 * place. The list of region codes is the exception: getList builds that select itself and wraps
 * the result in the usual set type. New areas, whether made here or imported under a given handle,
 * meet in createNewRecordFromHandle.
 */
#include "masterdata/TovoAreaSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoHelpers.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoTableCatalogue.h"

#include <memory>
#include <string>

namespace {

// Joins struct members to columns for reading and writing alike. The country is marked as a handle
// because it holds an ID, not plain text. areID and areDeleted are left out: the key travels
// beside the record, and editing an area must not change whether it is deleted.
const TovoRecordField FIELDS[] = {
    tovoField<&AreaDataRec::areAreaCode>(fc::areAreaCode),
    tovoField<&AreaDataRec::areRegionCode>(fc::areRegionCode),
    tovoField<&AreaDataRec::areCountryID>(fc::areCountryID, TovoFieldKind::Handle),
    tovoField<&AreaDataRec::areAreaNr>(fc::areAreaNr),
    tovoField<&AreaDataRec::areAreaName>(fc::areAreaName),
};

// Mode 3, the region codes in use, is a list of its own (getList).
const TovoListMode MODES[] = {
    {1, fc::areRegionCode, SQL_EQ, nullptr},
    {2, fc::areAreaNr, SQL_EQ, nullptr},
};
// The -1 ends the list. This order also decides which area getHandleFromNr finds when two share a
// number: the one whose code sorts first.
const int ORDER[] = {fc::areAreaCode, -1};

// Stands below the three arrays because its initialisers name them.
const TovoRecordTable AREAS{
    .tableId = TBL_AREAS,
    .keyField = fc::areID,
    .deletedField = fc::areDeleted,
    .listKind = TovoAreaListSet::KIND,
    .select = tovoSelectOf<selectAreaListSet>,
    .fields = FIELDS,
    .listModes = MODES,
    .listOrder = ORDER,
    .notFound = TOVO_ERR_AREA_NOT_FOUND,
    .notUnique = TOVO_ERR_AREA_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a AreaResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of general Area data in database without succes.",
    .badDuplicate = "Bad duplicate: Reading Area record failed.",
};

} // namespace

// The manager is built here and not at session start, since getIndexOfHandle uses it without a
// null test.
TovoAreaSessionControl::TovoAreaSessionControl()
    : tableManager(std::make_unique<TovoTableManager>(fc::areID, LIST_SET_KIND))
{
}

TovoAreaSessionControl::~TovoAreaSessionControl() = default;

// ---------------------------------------------------------------------------------------
// Lists

bool TovoAreaSessionControl::getList(TovoResultSet** set, int& count, int mode, int& err,
                                     char* sel1, char* /*sel2*/)
{
    // sel1 is the region code in mode 1 and the number as text in mode 2.
    if (mode != 3) return AREAS.list(session, set, count, mode, sel1, err);
    // The region codes in use, each once: the factories know no DISTINCT, so the one column
    // is selected here and wrapped in the area list set.
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    // Two live areas of region "N1" and one of "N2" give two rows. A region whose areas are all
    // deleted drops out through the second condition.
    sqlAddCondition(where, fc::areRegionCode, SQL_GT, "", err);
    sqlAddAndCondition(where, fc::areDeleted, SQL_EQ, "0", err);
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlFieldName(orderBy, fc::areRegionCode);
    // This is the one column of the result. Such a set has no areID and no name, so it suits
    // format 1 of getListInfo but not a handle or a full display line.
    const std::string columns = cond::distinct({cond::col(fc::areRegionCode)});
    // Wrapping the rows as an area list set lets destroyAreaResultSet accept them as the control's
    // own kind.
    return handOutList(new TovoAreaListSet(sqlSelect(session, err, columns.c_str(), tableName(TBL_AREAS), where,
                                                     nullptr, nullptr, orderBy, TBL_AREAS)),
                       set, count, err);
}

bool TovoAreaSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int format,
                                         int& err)
{
    err = 0;
    // Emptied before anything can fail, so the caller finds no old text in the line.
    if (line) line[0] = 0;
    if (format == 1) {
        // The region-code list of mode 3 is read so, whatever kind the set is.
        if (set && line)
            set->getFieldBounded(line, TOVO_MASTERDATA_LINE_SIZE, row, fc::areRegionCode);
        return false;
    }
    // Comes before the kind test, so an unknown format gives an empty line and no error even for a
    // set of another kind.
    if (format != 0) return false;
    if (AREAS.foreignLine(set, line, err)) return true;
    // Code "AB" and name "North" give "AB - North". The fields are read without further tests, so
    // the check of the set above must come first.
    codeNameLine(line, set->getFieldText(row, fc::areAreaCode).c_str(), 3, "- ",
                 set->getFieldText(row, fc::areAreaName).c_str());
    return false;
}

int TovoAreaSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

bool TovoAreaSessionControl::getListInfoHandle(TovoResultSet* set, int row, char* line,
                                               char* handle, int& err)
{
    // The line comes first, and a failure there returns before handle is written.
    if (getListInfo(set, line, row, 0, err)) return true;
    return getHandle(set, handle, row, err);
}

bool TovoAreaSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return AREAS.readKey(set, row, handle, err);
}

void TovoAreaSessionControl::destroyAreaResultSet(TovoResultSet* set) { AREAS.destroy(set, session); }

bool TovoAreaSessionControl::getList1pk(TovoResultSet** set, char* handle, int& err)
{
    return AREAS.readBackList(session, set, handle, err);
}

// ---------------------------------------------------------------------------------------
// Tests and numbers

bool TovoAreaSessionControl::codeExists(char* code, int& err)
{
    // The key column is enough, because the row count alone gives the answer.
    static const int KEY[] = {fc::areID, -1};
    std::unique_ptr<TovoResultSet> live(
        AREAS.selectWhere(session, fc::areAreaCode, argText(code).c_str(), KEY, err, true));
    return live->getRowCount() > 0;
}

bool TovoAreaSessionControl::getHandleFromNr(char* handle, int nr, int& err)
{
    // The 2 is the mode number from MODES that compares areAreaNr. This method and nrExists depend
    // on it, so renumbering the modes means changing both.
    return AREAS.firstKey(session, 2, numberText(nr).c_str(), handle, err);
}

bool TovoAreaSessionControl::nrExists(int nr, int& err)
{
    return AREAS.count(session, 2, numberText(nr).c_str(), err) > 0;
}

bool TovoAreaSessionControl::getUniqueNr(int& nr, int& err)
{
    // With live numbers 3 and 7 the result is 8, even when a deleted area once had 9. Nothing is
    // reserved here; the number is taken when a record with it is stored.
    return AREAS.nextFree(session, fc::areAreaNr, nr, err);
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoAreaSessionControl::getRecordFromHandle(AreaDataRec* rec, char* handle, int /*spare*/,
                                                 int& err)
{
    return AREAS.readRecord(session, handle, rec, err);
}

bool TovoAreaSessionControl::getRecord(TovoResultSet* set, AreaDataRec* rec, int row, int /*spare*/,
                                       int& err)
{
    return AREAS.readRecordOfRow(session, set, row, rec, err);
}

char* TovoAreaSessionControl::getAreaCode(char* handle, char* code, int& err)
{
    AreaDataRec rec{};
    bool failed = getRecordFromHandle(&rec, handle, 0, err);
    // The size comes from the record's field, so code must have room for that many bytes. The
    // returned pointer is the one passed in, also after a failure, so err has to be read.
    if (code) copyField(code, failed ? "" : rec.areAreaCode, sizeof rec.areAreaCode);
    return code;
}

bool TovoAreaSessionControl::createNewRecordFromHandle(char* handle, AreaDataRec* rec,
                                                       int /*spare*/, int& err)
{
    // areDeleted is left to its default "0": a new area is live.
    return AREAS.insert(session, tableManager.get(), handle, rec, err);
}

bool TovoAreaSessionControl::createNewRecord(TovoResultSet** set, AreaDataRec* rec, int spare,
                                             int& err)
{
    // createAndList supplies the new key and the lambda does the insert, so new areas and areas
    // stored under a known handle take the same path.
    return AREAS.createAndList(session, set, err, [&](char* key, int& e) {
        return createNewRecordFromHandle(key, rec, spare, e);
    });
}

bool TovoAreaSessionControl::modifyRecord(char* handle, AreaDataRec* rec, int /*spare*/, int& err)
{
    return AREAS.update(session, tableManager.get(), handle, rec, err);
}

bool TovoAreaSessionControl::modifyRecord(TovoResultSet* set, AreaDataRec* rec, int row, int /*spare*/,
                                          int& err)
{
    return AREAS.updateRow(session, tableManager.get(), set, row, rec, err);
}

bool TovoAreaSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    return AREAS.removeRow(session, tableManager.get(), set, row, err);
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoAreaSessionControl::writeToFile(void* file, int& err) { return AREAS.writeToFile(session, file, err); }

bool TovoAreaSessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    // The control's own session is the target and tempSession the source; swapping them would
    // reverse the direction of the copy.
    return AREAS.takeOver(session, tempSession, err);
}

bool TovoAreaSessionControl::getAllRecords(std::unordered_map<std::string, AreaDataRec>& records, int& err)
{
    return tovoReadRecords(AREAS, session, nullptr, records, err);
}
