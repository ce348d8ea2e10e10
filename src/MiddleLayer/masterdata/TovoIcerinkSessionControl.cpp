#include "masterdata/TovoIcerinkSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoSelIDsCodeText.h"
#include "masterdata/TovoSimpleMasterData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using masterdata::argText;
using masterdata::fieldText;
using masterdata::handleText;
using masterdata::numberText;

namespace {

const char BAD_CALL[] = "Bad call: Request to destroy a IcerinkResultSet on a foreign object, ignored.";
const char BAD_STORAGE[] = "Bad storage, insertion of general Icerink data in database without succes.";
const char BAD_DUPLICATE[] = "Bad duplicate: Reading Icerink record failed.";

// The lap-length cache of the whole library: the handle last asked for and its track flag.
char cachedHandle[TOVO_HANDLE_SIZE + 1] = {};
char cachedTrackFlag = 0;

constexpr double SHORT_TRACK_METRES = 1000.0 / 3.0;
constexpr double LONG_TRACK_METRES = 400.0;

// A column's value cut to a field of size bytes (what a record field can hold).
std::string fieldCut(TovoResultSet* set, int row, int fieldCode, int size)
{
    std::string value = set->getFieldText(row, fieldCode);
    size_t end = value.find('\0');
    if (end != std::string::npos) value.resize(end);
    if (value.size() > size_t(size - 1)) value.resize(size - 1);
    return value;
}

// The eight record fields from row 0 of a set of every column, each text cut to its field.
void fillRecord(IcerinkDataRec* rec, TovoResultSet* set)
{
    set->getFieldBounded(rec->irkIcerinkCode, sizeof rec->irkIcerinkCode, 0, fc::irkIcerinkCode);
    rec->irkIcerinkNum = set->getIntField(0, fc::irkIcerinkNum);
    set->getFieldBounded(rec->irkIcerinkName, sizeof rec->irkIcerinkName, 0, fc::irkIcerinkName);
    set->getFieldBounded(rec->irkCountryID, sizeof rec->irkCountryID, 0, fc::irkCountryID);
    rec->irkContinentID = set->getIntField(0, fc::irkContinentID);
    set->getFieldBounded(rec->irkCity, sizeof rec->irkCity, 0, fc::irkCity);
    set->getFieldBounded(rec->irkAreaID, sizeof rec->irkAreaID, 0, fc::irkAreaID);
    rec->irkTrackLength = char(set->getIntField(0, fc::irkTrackLength));
}

} // namespace

TovoIcerinkSessionControl::TovoIcerinkSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(new TovoTableManager(fc::irkID, LIST_SET_KIND))
{
}

TovoIcerinkSessionControl::~TovoIcerinkSessionControl() { delete tableManager; }

void TovoIcerinkSessionControl::clearLapLengthCache()
{
    cachedHandle[0] = 0;
    cachedTrackFlag = 0;
}

TovoResultSet* TovoIcerinkSessionControl::selectByHandle(const char* handle, int column, int& err)
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::irkID, SQL_EQ, handleText(handle).c_str(), &err);
    const int columns[] = {column, -1};
    return selectIcerinkListSet(session, &err, column < 0 ? nullptr : columns, where, nullptr);
}

bool TovoIcerinkSessionControl::lookUpColumn(char* out, int size, char* handle, int column,
                                             int& err)
{
    if (out && size > 0) out[0] = 0;
    std::unique_ptr<TovoResultSet> set(selectByHandle(handle, column, err));
    if (err != 0) return true;
    if (set->getRowCount() == 0) {
        err = TOVO_ERR_ICERINK_NOT_FOUND;
        return true;
    }
    if (out && size > 0) set->getFieldBounded(out, size, 0, column);
    return false;
}

// ---------------------------------------------------------------------------------------
// Lists

bool TovoIcerinkSessionControl::getList(TovoResultSet** set, int& count, int listMode, int& err,
                                        char* sel1, char* /*sel2*/)
{
    err = 0;
    count = 0;
    static const int COLUMNS[] = {fc::irkID, fc::irkIcerinkCode, fc::irkIcerinkNum,
                                  fc::irkIcerinkName, -1};
    char where[SQL_SELECT_SIZE] = {};
    switch (listMode) {
    case 1: sqlAddCondition(where, fc::irkIcerinkCode, SQL_EQ, argText(sel1).c_str(), &err); break;
    case 2: sqlAddCondition(where, fc::irkIcerinkNum, SQL_EQ, argText(sel1).c_str(), &err); break;
    case 3: {
        TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
        std::string country = info ? std::string(info->ownCountryID,
                                                 strnlen(info->ownCountryID, sizeof info->ownCountryID))
                                   : std::string();
        sqlAddCondition(where, fc::irkCountryID, SQL_EQ, country.c_str(), &err);
        break;
    }
    case 4: sqlAddCondition(where, fc::irkAreaID, SQL_EQ, argText(sel1).c_str(), &err); break;
    default: break;
    }
    sqlAddAndCondition(where, fc::irkDeleted, SQL_EQ, "0", &err);
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlFieldName(orderBy, fc::irkIcerinkCode);
    TovoIcerinkListSet* list = selectIcerinkListSet(session, &err, COLUMNS, where, orderBy);
    count = list->getRowCount();
    if (set) *set = list;
    else delete list;
    return err != 0;
}

bool TovoIcerinkSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int /*width*/,
                                            int& err)
{
    err = 0;
    if (line) line[0] = 0;
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    if (!line) return false;
    // The code, one blank and more up to four characters, then the name from the fifth
    // character on: every name starts in the same column.
    std::string text = fieldCut(set, row, fc::irkIcerinkCode, TOVO_ICERINK_CODE_SIZE) + " ";
    while (text.size() < 4) text += ' ';
    text.resize(4);
    text += fieldCut(set, row, fc::irkIcerinkName, TOVO_ICERINK_NAME_SIZE);
    copyField(line, text.c_str(), TOVO_ICERINK_LINE_SIZE);
    return false;
}

bool TovoIcerinkSessionControl::getListInfoFromHandle(char* line, char* handle, int width, int& err)
{
    if (line) line[0] = 0;
    std::unique_ptr<TovoResultSet> set(selectByHandle(handle, -1, err));
    if (masterdata::checkOneRow(set.get(), TOVO_ERR_ICERINK_NOT_FOUND, TOVO_ERR_ICERINK_NOT_UNIQUE,
                                err))
        return true;
    return getListInfo(set.get(), line, 0, width, err);
}

bool TovoIcerinkSessionControl::getHandleAndInfoFromId(char* /*info*/, char* handle, char* code,
                                                       int /*width*/, int& err)
{
    err = 0;
    return getHandleFromCode(handle, code, err);
}

bool TovoIcerinkSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return recordGetHandle(tableManager, set, handle, row, err);
}

int TovoIcerinkSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

void TovoIcerinkSessionControl::destroyIcerinkResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session, BAD_CALL);
}

// ---------------------------------------------------------------------------------------
// Existence tests and look-ups

bool TovoIcerinkSessionControl::codeExists(char* code, int& err)
{
    TovoResultSet* set = nullptr;
    int count = 0;
    bool failed = getList(&set, count, 1, err, code, nullptr);
    destroyIcerinkResultSet(set);
    return failed || count > 0;
}

bool TovoIcerinkSessionControl::noExists(int number, int& err)
{
    TovoResultSet* set = nullptr;
    int count = 0;
    std::string text = numberText(number);
    bool failed = getList(&set, count, 2, err, text.data(), nullptr);
    destroyIcerinkResultSet(set);
    return failed || count > 0;
}

bool TovoIcerinkSessionControl::getNameFromHandle(char* name, char* handle, int& err)
{
    return lookUpColumn(name, TOVO_ICERINK_NAME_SIZE, handle, fc::irkIcerinkName, err);
}

bool TovoIcerinkSessionControl::getCodeFromHandle(char* code, char* handle, int& err)
{
    return lookUpColumn(code, TOVO_ICERINK_CODE_SIZE, handle, fc::irkIcerinkCode, err);
}

bool TovoIcerinkSessionControl::getAreaHandleFromHandle(char* areaHandle, char* handle, int& err)
{
    return lookUpColumn(areaHandle, TOVO_HANDLE_SIZE, handle, fc::irkAreaID, err);
}

bool TovoIcerinkSessionControl::getHandleFromCode(char* handle, char* code, int& err)
{
    err = 0;
    if (handle) handle[0] = 0;
    TovoResultSet* found = nullptr;
    int count = 0;
    bool failed = getList(&found, count, 1, err, code, nullptr);
    std::unique_ptr<TovoResultSet> set(found);
    if (failed) return true;
    if (count == 0) {
        err = TOVO_ERR_ICERINK_NOT_FOUND;
        return true;
    }
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::irkID);
    return false;
}

bool TovoIcerinkSessionControl::decodeSelIDsCode(char* codes, char* code, unsigned int size,
                                                 int& err)
{
    return decodeSelIDsToCodes(codes, code, size, err,
                               [this](char* rinkCode, int codeSize, char* handle, int& e) {
                                   return lookUpColumn(rinkCode, codeSize, handle,
                                                       fc::irkIcerinkCode, e);
                               });
}

bool TovoIcerinkSessionControl::encodeSelIDs(TovoResultSet* set, bool* ticked, char* code, int size,
                                             int& err)
{
    return tableManager->encodeSelIDs(set, ticked, code, size, err);
}

bool TovoIcerinkSessionControl::decodeSelIDs(TovoResultSet* set, bool* ticked, char* code, int size,
                                             int& err)
{
    return tableManager->decodeSelIDs(set, ticked, code, size, err);
}

bool TovoIcerinkSessionControl::decodeSelIDs(long long* ids, int& count, char* code, int max,
                                             int& err)
{
    return tableManager->decodeSelIDs(ids, count, code, max, err);
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoIcerinkSessionControl::getRecordFromHandle(IcerinkDataRec* rec, char* handle, int,
                                                    int& err)
{
    std::unique_ptr<TovoResultSet> set(selectByHandle(handle, -1, err));
    if (masterdata::checkOneRow(set.get(), TOVO_ERR_ICERINK_NOT_FOUND, TOVO_ERR_ICERINK_NOT_UNIQUE,
                                err))
        return true;
    if (rec) fillRecord(rec, set.get());
    return false;
}

bool TovoIcerinkSessionControl::getRecord(TovoResultSet* set, IcerinkDataRec* rec, int row,
                                          int spare, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return getRecordFromHandle(rec, handle, spare, err);
}

bool TovoIcerinkSessionControl::getRecord(TovoResultSet* set, void* record, int tag, int row,
                                          int spare, int& err)
{
    err = 0;
    if (tag != TOVO_RECORD_TAG_ICERINK) {
        err = TOVO_ERR_ICERINK_TAG;
        return true;
    }
    return getRecord(set, static_cast<IcerinkDataRec*>(record), row, spare, err);
}

bool TovoIcerinkSessionControl::getRecordFromHandle(void* record, int tag, char* handle, int spare,
                                                    int& err)
{
    err = 0;
    if (tag != TOVO_RECORD_TAG_ICERINK) {
        err = TOVO_ERR_ICERINK_TAG;
        return true;
    }
    return getRecordFromHandle(static_cast<IcerinkDataRec*>(record), handle, spare, err);
}

bool TovoIcerinkSessionControl::createNewRecordFromHandle(char* handle, IcerinkDataRec* rec, int,
                                                          int& err)
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    clearLapLengthCache();
    char columns[SQL_INSERT_SIZE] = {};
    char values[SQL_INSERT_SIZE] = {};
    auto add = [&](int column, const std::string& value) {
        sqlAddInsertValue(columns, values, column, value.c_str(), &err);
    };
    add(fc::irkID, handleText(handle));
    add(fc::irkIcerinkCode, fieldText(rec->irkIcerinkCode));
    add(fc::irkIcerinkNum, numberText(rec->irkIcerinkNum));
    add(fc::irkIcerinkName, fieldText(rec->irkIcerinkName));
    add(fc::irkCountryID, fieldText(rec->irkCountryID));
    add(fc::irkContinentID, numberText(rec->irkContinentID));
    add(fc::irkCity, fieldText(rec->irkCity));
    add(fc::irkAreaID, fieldText(rec->irkAreaID));
    add(fc::irkTrackLength, numberText(static_cast<signed char>(rec->irkTrackLength)));
    if (err != 0) return true;
    return tableManager->insertRecord(columns, values, err);
}

bool TovoIcerinkSessionControl::getList1pk(char* handle, long long id, int& err)
{
    std::unique_ptr<TovoResultSet> set(selectByHandle(numberText(id).c_str(), fc::irkID, err));
    if (err != 0 || set->getRowCount() != 1) {
        err = TOVO_ERR_NOT_STORED;
        return true;
    }
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::irkID);
    return false;
}

bool TovoIcerinkSessionControl::createNewRecord(char* handle, IcerinkDataRec* rec, int spare,
                                                int& err)
{
    err = 0;
    char key[TOVO_HANDLE_SIZE] = {};
    if (masterdata::newRecordHandle(session, key, err)) return true;
    if (handle) copyField(handle, key, TOVO_HANDLE_SIZE);
    if (createNewRecordFromHandle(key, rec, spare, err)) return true;
    if (getList1pk(handle, std::strtoll(key, nullptr, 10), err)) {
        logPrintf("%s", BAD_STORAGE);
        return true;
    }
    return false;
}

bool TovoIcerinkSessionControl::createNewRecord(TovoResultSet** set, void* record, int tag,
                                                char* handle, int& outA, int& outB, int, int,
                                                int& err)
{
    err = 0;
    if (tag != TOVO_RECORD_TAG_ICERINK) {
        err = TOVO_ERR_ICERINK_TAG;
        return true;
    }
    if (set) {
        // The caller's old list is handed back (to whichever control made it): it lists anew.
        if (owner) owner->destroyResultSet(*set);
        else destroyIcerinkResultSet(*set);
        *set = nullptr;
    }
    outA = 0;
    outB = 0;
    return createNewRecord(handle, static_cast<IcerinkDataRec*>(record), 0, err);
}

bool TovoIcerinkSessionControl::modifyRecord(char* handle, IcerinkDataRec* rec, int, int& err)
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    clearLapLengthCache();
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::irkIcerinkCode, fieldText(rec->irkIcerinkCode).c_str());
    sqlAddAssignment(assignments, fc::irkIcerinkNum, numberText(rec->irkIcerinkNum).c_str());
    sqlAddAssignment(assignments, fc::irkIcerinkName, fieldText(rec->irkIcerinkName).c_str());
    sqlAddAssignment(assignments, fc::irkCountryID, fieldText(rec->irkCountryID).c_str());
    sqlAddAssignment(assignments, fc::irkContinentID, numberText(rec->irkContinentID).c_str());
    sqlAddAssignment(assignments, fc::irkCity, fieldText(rec->irkCity).c_str());
    sqlAddAssignment(assignments, fc::irkAreaID, fieldText(rec->irkAreaID).c_str());
    sqlAddAssignment(assignments, fc::irkTrackLength,
                     numberText(static_cast<signed char>(rec->irkTrackLength)).c_str());
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    return tableManager->updateRecordByHandle(key, assignments, err);
}

bool TovoIcerinkSessionControl::modifyRecord(TovoResultSet* set, void* record, int tag, int row,
                                             int spare, int& err)
{
    err = 0;
    if (tag != TOVO_RECORD_TAG_ICERINK) {
        err = TOVO_ERR_ICERINK_TAG;
        return true;
    }
    // The row's key only from a rink list: a set of another kind could name another rink.
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return modifyRecord(handle, static_cast<IcerinkDataRec*>(record), spare, err);
}

bool TovoIcerinkSessionControl::deleteRecord(TovoResultSet** set, int row, int& out, int, int& err)
{
    out = 0;
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set ? *set : nullptr, handle, row, err)) return true;
    clearLapLengthCache();
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::irkDeleted, "1");
    return tableManager->updateRecordByHandle(handle, assignments, err);
}

void TovoIcerinkSessionControl::initNewDataRec(void* record, int tag)
{
    if (tag != TOVO_RECORD_TAG_ICERINK || !record) return;
    IcerinkDataRec* rec = static_cast<IcerinkDataRec*>(record);
    std::memset(rec, 0, sizeof *rec);
    rec->irkIcerinkNum = -1;
    rec->irkTrackLength = 0;
}

// ---------------------------------------------------------------------------------------
// Lap length

double TovoIcerinkSessionControl::cachedGetIcerinkLength(char* handle, int& err)
{
    err = 0;
    char asked[TOVO_HANDLE_SIZE + 1] = {};
    copyField(asked, handle ? handle : "");
    if (std::strcmp(asked, cachedHandle) != 0) {
        // A failed read is cached too: the rink is not asked again until another one is.
        copyField(cachedHandle, asked);
        IcerinkDataRec rink{};
        cachedTrackFlag = getRecordFromHandle(&rink, asked, 0, err) ? 0 : rink.irkTrackLength;
    }
    return cachedTrackFlag == 1 ? SHORT_TRACK_METRES : LONG_TRACK_METRES;
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoIcerinkSessionControl::writeToFile(void* file, int& err)
{
    return recordWriteToFile(file, TBL_ICERINKS, nullptr, err, [this](int* e) {
        return static_cast<TovoResultSet*>(selectIcerinkListSet(session, e, nullptr, nullptr, nullptr));
    });
}

bool TovoIcerinkSessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    TovoIcerinkSessionControl twin(owner);
    twin.session = tempSession;
    twin.config = config;
    twin.tableManager->setSession(tempSession);
    bool failed = recordDuplicateFromTemp<IcerinkDataRec>(*this, twin, session, deleteAllIcerinks,
                                                          BAD_DUPLICATE, err);
    clearLapLengthCache();
    return failed;
}
