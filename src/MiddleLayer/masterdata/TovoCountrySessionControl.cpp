/*
 * Serves the countries by handing nearly all table work to one constant description, COUNTRIES,
 * which ties the columns to the members of CountryDataRec and holds the list modes, order and
 * error codes. The methods add what is special to countries: the tag test on untyped records, the
 * choice of name by language and the home country. Writes pass through changed(), which drops the
 * remembered home country and tells whoever follows it; reads go straight to the table
 * description. The session and configuration must be attached first, because the control only
 * borrows them.
 */
#include "masterdata/TovoCountrySessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoConfig.h"
#include "db/TovoHelpers.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoTableCatalogue.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Neither cntID nor cntDeleted is listed, as the record has no member for them: the key comes as a
// handle, and the flag is changed by deleteRecord, not by storing a record.
const TovoRecordField FIELDS[] = {
    tovoField<&CountryDataRec::cntCountryCode>(fc::cntCountryCode),
    tovoField<&CountryDataRec::cntCountryNr>(fc::cntCountryNr),
    tovoField<&CountryDataRec::cntName1>(fc::cntName1),
    tovoField<&CountryDataRec::cntName2>(fc::cntName2),
    tovoField<&CountryDataRec::cntName3>(fc::cntName3),
    tovoField<&CountryDataRec::cntName4>(fc::cntName4),
    tovoField<&CountryDataRec::cntName5>(fc::cntName5),
};

// The mode numbers are also written as literals below: codeExists and getHandleFromCode pass 1,
// noExists passes 2. Renumbering a mode here means changing those calls too.
const TovoListMode MODES[] = {
    {1, fc::cntCountryCode, SQL_EQ, nullptr},
    {2, fc::cntCountryNr, SQL_EQ, nullptr},
};
const int ORDER[] = {fc::cntCountryCode, -1};

// Holds no session or other changing state; each call passes its own session in, so one constant
// can serve every instance of the control.
const TovoRecordTable COUNTRIES{
    .tableId = TBL_COUNTRIES,
    .keyField = fc::cntID,
    .deletedField = fc::cntDeleted,
    .listKind = TovoCountryListSet::KIND,
    .select = tovoSelectOf<selectCountryListSet>,
    .fields = FIELDS,
    .listModes = MODES,
    .listOrder = ORDER,
    .notFound = TOVO_ERR_COUNTRY_NOT_FOUND,
    .notUnique = TOVO_ERR_COUNTRY_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a CountryResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of general Country data in database without succes.",
    .badDuplicate = "Bad duplicate: Reading Country record failed.",
};

// The name columns by language 0 to 4.
const int NAME_COLUMNS[] = {fc::cntName1, fc::cntName2, fc::cntName3, fc::cntName4, fc::cntName5};
// Must equal the number of entries in NAME_COLUMNS: fillInfoString checks the language against it
// before indexing, so a larger value would read past the array.
constexpr int LANGUAGES = 5;

// The country code fills the line up to the name column.
constexpr size_t CODE_WIDTH = 5;

} // namespace

// The key column and kind code given here are the same as in COUNTRIES, so that both accept the
// same sets and look for handles in the same column.
TovoCountrySessionControl::TovoCountrySessionControl()
    : tableManager(std::make_unique<TovoTableManager>(fc::cntID, LIST_SET_KIND))
{
}

TovoCountrySessionControl::~TovoCountrySessionControl() = default;

// ---------------------------------------------------------------------------------------
// Lists

bool TovoCountrySessionControl::getList(TovoResultSet** set, int& count, int mode, int& err,
                                        char* sel1, char* /*sel2*/)
{
    return COUNTRIES.list(session, set, count, mode, sel1, err);
}

void TovoCountrySessionControl::fillInfoString(TovoResultSet* set, char* line, int row, int language)
{
    // The line is emptied before the set is tested, so a null set yields an empty text and not
    // whatever the buffer held before.
    if (!line) return;
    line[0] = 0;
    if (!set) return;
    // Language 2 picks cntName3; -1 or 5 falls outside the array and picks cntName1. With code
    // "NLD" the line is the code, two blanks, then the name.
    int nameColumn = language >= 0 && language < LANGUAGES ? NAME_COLUMNS[language] : fc::cntName1;
    codeNameLine(line, set->getFieldText(row, fc::cntCountryCode).c_str(), CODE_WIDTH, nullptr,
                 set->getFieldText(row, nameColumn).c_str());
}

bool TovoCountrySessionControl::getListInfo(TovoResultSet* set, char* line, int row, int language,
                                            int& err)
{
    if (COUNTRIES.foreignLine(set, line, err)) return true;
    fillInfoString(set, line, row, language);
    return false;
}

bool TovoCountrySessionControl::getListInfoFromHandle(char* line, char* handle, int language,
                                                      int& err)
{
    // Emptied before the query, so a caller that ignores the error still finds a terminated text.
    if (line) line[0] = 0;
    // The set belongs to this method alone, and the unique_ptr frees it on the error return as
    // well. The row wanted is row 0, since the select is by key.
    std::unique_ptr<TovoResultSet> set(COUNTRIES.selectOne(session, handle, err));
    if (err != 0) return true;
    fillInfoString(set.get(), line, 0, language);
    return false;
}

int TovoCountrySessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

bool TovoCountrySessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return COUNTRIES.readKey(set, row, handle, err);
}

void TovoCountrySessionControl::destroyCountryResultSet(TovoResultSet* set)
{
    COUNTRIES.destroy(set, session);
}

bool TovoCountrySessionControl::getList1pk(char* handle, long long id, int& err)
{
    // The handle is the ID as decimal text, so 42 is looked up as "42".
    return COUNTRIES.readBackKey(session, numberText(id).c_str(), handle, err);
}

// ---------------------------------------------------------------------------------------
// Tests, numbers and look-ups

bool TovoCountrySessionControl::codeExists(char* code, int& err)
{
    // count runs first and sets err, and || keeps that order. A failed query therefore answers
    // true, which keeps a caller from treating the code as free.
    return COUNTRIES.count(session, 1, code, err) > 0 || err != 0;
}

bool TovoCountrySessionControl::noExists(int nr, int& err)
{
    return COUNTRIES.count(session, 2, numberText(nr).c_str(), err) > 0 || err != 0;
}

bool TovoCountrySessionControl::getUniqueNo(int& nr, int& err)
{
    return COUNTRIES.nextFree(session, fc::cntCountryNr, nr, err);
}

bool TovoCountrySessionControl::getHandleFromCode(char* handle, char* code, int& err)
{
    return COUNTRIES.firstKey(session, 1, code, handle, err);
}

bool TovoCountrySessionControl::getHandleAndInfoFromId(char* /*info*/, char* handle, char* code,
                                                       int /*width*/, int& err)
{
    return getHandleFromCode(handle, code, err);
}

char* TovoCountrySessionControl::getCountryCode(char* handle, char* code, int& err)
{
    CountryDataRec rec{};
    bool failed = getRecordFromHandle(&rec, TOVO_RECORD_TAG_COUNTRY, handle, 0, err);
    // The result is the buffer in both cases, so only err tells a failed read from an empty code.
    if (code) copyField(code, failed ? "" : rec.cntCountryCode, sizeof rec.cntCountryCode);
    return code;
}

void TovoCountrySessionControl::getAdministrativeSettings(char* countryHandle, bool& first,
                                                          bool& second)
{
    // A null handle answers false without looking up the home country. Handles are compared as
    // text, so "37" matches only "37".
    bool home = countryHandle && homeCountryHandle() == countryHandle;
    first = home;
    second = home;
}

std::string TovoCountrySessionControl::homeCountryHandle()
{
    if (!home_.empty()) return home_;
    char code[TOVO_HANDLE_SIZE] = {};
    if (configuration && session) configuration->getString(code, TOVO_HOME_COUNTRY_KEY);
    char handle[TOVO_HANDLE_SIZE] = {};
    int err = 0;
    // With "NLD" configured, the first live country with that code gives the handle, and the
    // assignment in the return keeps it for later calls. The look-up error stays local, because
    // the caller gets a usable handle either way.
    if (code[0] && !getHandleFromCode(handle, code, err) && handle[0]) return home_ = handle;
    // None named, or not among the countries yet (a rink before its first import): the fixed
    // handle, looked for again at the next use when a code is named.
    if (!code[0]) home_ = TOVO_HOME_COUNTRY_HANDLE;
    return TOVO_HOME_COUNTRY_HANDLE;
}

// The table operation is the argument, so it has finished before this body runs. The remembered
// handle is cleared before the callback, so a callback asking for the home country gets a fresh
// look-up. Both happen after a failure too; failed is only passed through.
bool TovoCountrySessionControl::changed(bool failed)
{
    forgetHomeCountry();
    if (countriesChanged) countriesChanged();
    return failed;
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoCountrySessionControl::getRecordFromHandle(void* rec, int tag, char* handle, int /*spare*/,
                                                    int& err)
{
    // The tag is the only evidence of what rec points to, so it is tested before the columns are
    // written through the untyped pointer.
    if (wrongRecordTag(tag, TOVO_RECORD_TAG_COUNTRY, TOVO_ERR_COUNTRY_TAG, err)) return true;
    return COUNTRIES.readRecord(session, handle, rec, err);
}

bool TovoCountrySessionControl::getRecord(TovoResultSet* set, void* rec, int tag, int row, int spare,
                                          int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    // The row is resolved before the tag is tested, so a set of another kind is reported even when
    // the tag is wrong as well.
    if (getHandle(set, handle, row, err)) return true;
    return getRecordFromHandle(rec, tag, handle, spare, err);
}

void TovoCountrySessionControl::initNewDataRec(void* rec, int tag)
{
    // Without the matching tag, the cast and the memset below would overwrite memory of some other
    // record type.
    if (tag != TOVO_RECORD_TAG_COUNTRY || !rec) return;
    auto* country = static_cast<CountryDataRec*>(rec);
    std::memset(country, 0, sizeof *country);
    int err = 0;
    // Without a free number the new record keeps 0; a new record has no failure to answer.
    static_cast<void>(getUniqueNo(country->cntCountryNr, err));
}

bool TovoCountrySessionControl::createNewRecordFromHandle(char* handle, CountryDataRec* rec,
                                                          int /*spare*/, int& err)
{
    // cntDeleted is left to its default "0": a new country is live.
    return changed(COUNTRIES.insert(session, tableManager.get(), handle, rec, err));
}

bool TovoCountrySessionControl::createNewRecord(char* handle, CountryDataRec* rec, int spare, int& err)
{
    // The lambda calls changed() through createNewRecordFromHandle, so the result is not wrapped
    // in it again here. It captures by reference and is used only during this call.
    return COUNTRIES.create(session, handle, err, [&](char* key, int& e) {
        return createNewRecordFromHandle(key, rec, spare, e);
    });
}

bool TovoCountrySessionControl::createNewRecord(TovoResultSet** set, void* rec, int tag, char* handle,
                                                int& outA, int& outB, int spareA, int /*spareB*/,
                                                int& err)
{
    err = 0;
    // A wrong tag returns before the caller's list is released, so *set, outA and outB stay as
    // they were.
    if (wrongRecordTag(tag, TOVO_RECORD_TAG_COUNTRY, TOVO_ERR_COUNTRY_TAG, err)) return true;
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
    return changed(COUNTRIES.update(session, tableManager.get(), handle, rec, err));
}

bool TovoCountrySessionControl::modifyRecord(TovoResultSet* set, void* rec, int tag, int row, int /*spare*/,
                                             int& err)
{
    // Refused outside changed(), as nothing was touched and no follower needs telling.
    if (wrongRecordTag(tag, TOVO_RECORD_TAG_COUNTRY, TOVO_ERR_COUNTRY_TAG, err)) return true;
    return changed(COUNTRIES.updateRow(session, tableManager.get(), set, row, rec, err));
}

bool TovoCountrySessionControl::deleteRecord(TovoResultSet** set, int row, int& out, int /*spare*/,
                                             int& err)
{
    out = 0;
    // A null set is passed on as a null list, so the pointer is not dereferenced here. out is
    // already 0 by then, on failure as well.
    return changed(COUNTRIES.removeRow(session, tableManager.get(), set ? *set : nullptr, row, err));
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoCountrySessionControl::writeToFile(void* file, int& err)
{
    // Only reads the table, so the remembered home country stays valid and changed() is not
    // involved.
    return COUNTRIES.writeToFile(session, file, err);
}

bool TovoCountrySessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    // The replaced table may hold the home country under another handle, so the remembered one
    // must be dropped here too.
    return changed(COUNTRIES.takeOver(session, tempSession, err));
}

bool TovoCountrySessionControl::getAllRecords(std::unordered_map<std::string, CountryDataRec>& records, int& err)
{
    return tovoReadRecords(COUNTRIES, session, nullptr, records, err);
}
