#include "masterdata/TovoCountrySessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableManager.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using masterdata::fieldText;
using masterdata::handleText;
using masterdata::numberText;

namespace {

const char* const BAD_CALL = "Bad call: Request to destroy a CountryResultSet on a foreign object, ignored.";
const char* const BAD_STORAGE = "Bad storage, insertion of general Country data in database without succes.";
const char* const BAD_DUPLICATE = "Bad duplicate: Reading Country record failed.";

const int LIST_COLUMNS[] = {fc::cntID,    fc::cntCountryCode, fc::cntCountryNr, fc::cntName1, fc::cntName2,
                            fc::cntName3, fc::cntName4,       fc::cntName5,     -1};

// The name columns by language 0 to 4.
const int NAME_COLUMNS[] = {fc::cntName1, fc::cntName2, fc::cntName3, fc::cntName4, fc::cntName5};
constexpr int LANGUAGES = 5;

// The country code fills the line up to the name column.
constexpr size_t CODE_WIDTH = 5;

TovoResultSet* selectByHandle(TovoClientSession* session, const char* handle, const int* columns,
                              int& err)
{
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cntID, SQL_EQ, handleText(handle).c_str(), &err);
    return selectCountryListSet(session, &err, columns, where, nullptr);
}

} // namespace

TovoCountrySessionControl::TovoCountrySessionControl()
    : tableManager(new TovoTableManager(fc::cntID, LIST_SET_KIND))
{
}

TovoCountrySessionControl::~TovoCountrySessionControl() { delete tableManager; }

// ---------------------------------------------------------------------------------------
// Lists

bool TovoCountrySessionControl::getList(TovoResultSet** set, int& count, int mode, int& err,
                                        char* sel1, char* /*sel2*/)
{
    err = 0;
    count = 0;
    std::string filter = masterdata::argText(sel1);
    char where[SQL_SELECT_SIZE] = {};
    if (mode == 1) sqlAddCondition(where, fc::cntCountryCode, SQL_EQ, filter.c_str(), &err);
    else if (mode == 2) sqlAddCondition(where, fc::cntCountryNr, SQL_EQ, filter.c_str(), &err);
    sqlAddAndCondition(where, fc::cntDeleted, SQL_EQ, "0", &err);
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlFieldName(orderBy, fc::cntCountryCode);
    TovoResultSet* list = selectCountryListSet(session, &err, LIST_COLUMNS, where, orderBy);
    count = list->getRowCount();
    if (set) *set = list;
    else delete list;
    return err != 0;
}

void TovoCountrySessionControl::fillInfoString(TovoResultSet* set, char* line, int row, int language)
{
    if (!line) return;
    line[0] = 0;
    if (!set) return;
    int nameColumn = language >= 0 && language < LANGUAGES ? NAME_COLUMNS[language] : fc::cntName1;
    masterdata::codeNameLine(line, set->getFieldText(row, fc::cntCountryCode).c_str(), CODE_WIDTH,
                             nullptr, set->getFieldText(row, nameColumn).c_str());
}

bool TovoCountrySessionControl::getListInfo(TovoResultSet* set, char* line, int row, int language,
                                            int& err)
{
    err = 0;
    if (line) line[0] = 0;
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    fillInfoString(set, line, row, language);
    return false;
}

bool TovoCountrySessionControl::getListInfoFromHandle(char* line, char* handle, int language,
                                                      int& err)
{
    err = 0;
    if (line) line[0] = 0;
    std::unique_ptr<TovoResultSet> set(selectByHandle(session, handle, nullptr, err));
    if (masterdata::checkOneRow(set.get(), TOVO_ERR_COUNTRY_NOT_FOUND, TOVO_ERR_COUNTRY_NOT_UNIQUE, err))
        return true;
    fillInfoString(set.get(), line, 0, language);
    return false;
}

int TovoCountrySessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

bool TovoCountrySessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return recordGetHandle(tableManager, set, handle, row, err);
}

void TovoCountrySessionControl::destroyCountryResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session, BAD_CALL);
}

bool TovoCountrySessionControl::getList1pk(char* handle, long long id, int& err)
{
    err = 0;
    static const int KEY[] = {fc::cntID, -1};
    std::unique_ptr<TovoResultSet> set(selectByHandle(session, numberText(id).c_str(), KEY, err));
    if (masterdata::checkOneRow(set.get(), TOVO_ERR_NOT_STORED, TOVO_ERR_NOT_STORED, err))
        return true;
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::cntID);
    return false;
}

// ---------------------------------------------------------------------------------------
// Tests, numbers and look-ups

bool TovoCountrySessionControl::codeExists(char* code, int& err)
{
    TovoResultSet* found = nullptr;
    int count = 0;
    bool failed = getList(&found, count, 1, err, code, nullptr);
    delete found;
    return failed || count > 0;
}

bool TovoCountrySessionControl::noExists(int nr, int& err)
{
    TovoResultSet* found = nullptr;
    int count = 0;
    std::string number = numberText(nr);
    bool failed = getList(&found, count, 2, err, number.data(), nullptr);
    delete found;
    return failed || count > 0;
}

bool TovoCountrySessionControl::getUniqueNo(int& nr, int& err)
{
    TovoResultSet* found = nullptr;
    int count = 0;
    bool failed = getList(&found, count, 0, err, nullptr, nullptr);
    std::unique_ptr<TovoResultSet> list(found);
    if (failed) {
        nr = -1;
        return true;
    }
    nr = masterdata::nextNumber(list.get(), fc::cntCountryNr);
    return false;
}

bool TovoCountrySessionControl::getHandleFromCode(char* handle, char* code, int& err)
{
    if (handle) handle[0] = 0;
    TovoResultSet* found = nullptr;
    int count = 0;
    getList(&found, count, 1, err, code, nullptr);
    std::unique_ptr<TovoResultSet> list(found);
    if (err != 0) return true;
    if (count == 0) {
        err = TOVO_ERR_COUNTRY_NOT_FOUND;
        return true;
    }
    if (handle) list->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::cntID);
    return false;
}

bool TovoCountrySessionControl::getHandleAndInfoFromId(char* /*info*/, char* handle, char* code,
                                                       int /*width*/, int& err)
{
    err = 0;
    getHandleFromCode(handle, code, err);
    return true;
}

char* TovoCountrySessionControl::getCountryCode(char* handle, char* code, int& err)
{
    CountryDataRec rec{};
    bool failed = getRecordFromHandle(&rec, TOVO_RECORD_TAG_COUNTRY, handle, 0, err);
    if (code) copyField(code, failed ? "" : rec.cntCountryCode, sizeof rec.cntCountryCode);
    return code;
}

void TovoCountrySessionControl::getAdministrativeSettings(char* countryHandle, bool& first,
                                                          bool& second)
{
    bool home = countryHandle && std::strcmp(countryHandle, TOVO_HOME_COUNTRY_HANDLE) == 0;
    first = home;
    second = home;
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoCountrySessionControl::getRecordFromHandle(void* rec, int tag, char* handle, int /*spare*/,
                                                    int& err)
{
    if (tag != TOVO_RECORD_TAG_COUNTRY) {
        err = TOVO_ERR_COUNTRY_TAG;
        return true;
    }
    err = 0;
    std::unique_ptr<TovoResultSet> set(selectByHandle(session, handle, nullptr, err));
    if (masterdata::checkOneRow(set.get(), TOVO_ERR_COUNTRY_NOT_FOUND, TOVO_ERR_COUNTRY_NOT_UNIQUE, err))
        return true;
    auto* country = static_cast<CountryDataRec*>(rec);
    if (!country) return false;
    copyField(country->cntCountryCode, set->getFieldText(0, fc::cntCountryCode).c_str());
    country->cntCountryNr = set->getIntField(0, fc::cntCountryNr);
    char* names[LANGUAGES] = {country->cntName1, country->cntName2, country->cntName3,
                              country->cntName4, country->cntName5};
    for (int i = 0; i < LANGUAGES; ++i)
        copyField(names[i], set->getFieldText(0, NAME_COLUMNS[i]).c_str(), sizeof country->cntName1);
    return false;
}

bool TovoCountrySessionControl::getRecord(TovoResultSet* set, void* rec, int tag, int row, int spare,
                                          int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return getRecordFromHandle(rec, tag, handle, spare, err);
}

void TovoCountrySessionControl::initNewDataRec(void* rec, int tag)
{
    if (tag != TOVO_RECORD_TAG_COUNTRY || !rec) return;
    auto* country = static_cast<CountryDataRec*>(rec);
    std::memset(country, 0, sizeof *country);
    int err = 0;
    getUniqueNo(country->cntCountryNr, err);
}

bool TovoCountrySessionControl::createNewRecordFromHandle(char* handle, CountryDataRec* rec,
                                                          int /*spare*/, int& err)
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    const char* names[LANGUAGES] = {rec->cntName1, rec->cntName2, rec->cntName3, rec->cntName4,
                                    rec->cntName5};
    char columns[SQL_INSERT_SIZE] = {};
    char values[SQL_INSERT_SIZE] = {};
    // cntDeleted is left to its default "0": a new country is live.
    sqlAddInsertValue(columns, values, fc::cntID, handleText(handle).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::cntCountryCode, fieldText(rec->cntCountryCode).c_str(), &err);
    sqlAddInsertValue(columns, values, fc::cntCountryNr, numberText(rec->cntCountryNr).c_str(), &err);
    for (int i = 0; i < LANGUAGES; ++i) {
        std::string name(names[i], strnlen(names[i], sizeof rec->cntName1));
        sqlAddInsertValue(columns, values, NAME_COLUMNS[i], name.c_str(), &err);
    }
    if (err != 0) return true;
    return tableManager->insertRecord(columns, values, err);
}

bool TovoCountrySessionControl::createNewRecord(char* handle, CountryDataRec* rec, int spare, int& err)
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

bool TovoCountrySessionControl::createNewRecord(TovoResultSet** set, void* rec, int tag, char* handle,
                                                int& outA, int& outB, int spareA, int /*spareB*/,
                                                int& err)
{
    err = 0;
    if (tag != TOVO_RECORD_TAG_COUNTRY) {
        err = TOVO_ERR_COUNTRY_TAG;
        return true;
    }
    // No list is made here: the list the caller held is handed back, not left behind.
    if (set) {
        destroyCountryResultSet(*set);
        *set = nullptr;
    }
    outA = 0;
    outB = 0;
    return createNewRecord(handle, static_cast<CountryDataRec*>(rec), spareA, err);
}

bool TovoCountrySessionControl::modifyRecord(char* handle, CountryDataRec* rec, int /*spare*/, int& err)
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    const char* names[LANGUAGES] = {rec->cntName1, rec->cntName2, rec->cntName3, rec->cntName4,
                                    rec->cntName5};
    // The key and the deleted flag are never assigned.
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::cntCountryCode, fieldText(rec->cntCountryCode).c_str());
    sqlAddAssignment(assignments, fc::cntCountryNr, numberText(rec->cntCountryNr).c_str());
    for (int i = 0; i < LANGUAGES; ++i) {
        std::string name(names[i], strnlen(names[i], sizeof rec->cntName1));
        sqlAddAssignment(assignments, NAME_COLUMNS[i], name.c_str());
    }
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    return tableManager->updateRecordByHandle(key, assignments, err);
}

bool TovoCountrySessionControl::modifyRecord(TovoResultSet* set, void* rec, int tag, int row, int spare,
                                             int& err)
{
    if (tag != TOVO_RECORD_TAG_COUNTRY) {
        err = TOVO_ERR_COUNTRY_TAG;
        return true;
    }
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return modifyRecord(handle, static_cast<CountryDataRec*>(rec), spare, err);
}

bool TovoCountrySessionControl::deleteRecord(TovoResultSet** set, int row, int& out, int /*spare*/,
                                             int& err)
{
    out = 0;
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set ? *set : nullptr, handle, row, err)) return true;
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::cntDeleted, "1");
    return tableManager->updateRecordByHandle(handle, assignments, err);
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoCountrySessionControl::writeToFile(void* file, int& err)
{
    return recordWriteToFile(file, TBL_COUNTRIES, nullptr, err, [this](int* e) {
        return static_cast<TovoResultSet*>(selectCountryListSet(session, e, nullptr, nullptr, nullptr));
    });
}

bool TovoCountrySessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    TovoCountrySessionControl twin;
    twin.session = tempSession;
    twin.config = config;
    twin.tableManager->setSession(tempSession);

    TovoTakeOverParts parts;
    parts.listTemporary = [&twin](TovoResultSet** set, int& e) {
        int count = 0;
        return twin.getList(set, count, 0, e, nullptr, nullptr);
    };
    parts.deleteAllLive = [this](int& e) { return deleteAllCountries(session, &e); };
    parts.copyRow = [this, &twin](TovoResultSet* set, int row, int& e, bool& readFailed) {
        char handle[TOVO_HANDLE_SIZE] = {};
        CountryDataRec record{};
        readFailed = true;
        if (twin.getHandle(set, handle, row, e) ||
            twin.getRecordFromHandle(&record, TOVO_RECORD_TAG_COUNTRY, handle, 0, e))
            return true;
        readFailed = false;
        return createNewRecordFromHandle(handle, &record, 0, e);
    };
    parts.readFailedLine = BAD_DUPLICATE;
    return recordTakeOverFromTemp(session, parts, err);
}
