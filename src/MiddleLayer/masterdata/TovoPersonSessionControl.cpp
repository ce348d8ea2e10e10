#include "masterdata/TovoPersonSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoCodes.h"
#include "db/TovoCompetitorRecord.h"
#include "db/TovoConfig.h"
#include "db/TovoExportFile.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoKeyFilter.h"
#include "db/TovoLog.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoNumberRanges.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoResultSet.h"
#include "db/TovoRowInserter.h"
#include "db/TovoSeasonDates.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoCategorySessionControl.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoGlobRepInput.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoMergedPersons.h"
#include "masterdata/TovoNatRefNo.h"
#include "masterdata/TovoPersonText.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Every stored column of the record but the contact fields. Any stored gender but 0 is male.
const TovoRecordField FIELDS[] = {
    tovoField<&PersonDataRec::prsScope>(fc::prsScope),
    tovoField<&PersonDataRec::prsNatRefNr>(fc::prsNatRefNr),
    tovoField<&PersonDataRec::prsIntSportsNr>(fc::prsIntSportsNr),
    tovoField<&PersonDataRec::prsLicenceNr>(fc::prsLicenceNr),
    tovoField<&PersonDataRec::prsChipCode>(fc::prsChipCode),
    tovoField<&PersonDataRec::prsFirstName>(fc::prsFirstName),
    tovoField<&PersonDataRec::prsPreFix>(fc::prsPreFix),
    tovoField<&PersonDataRec::prsLastName>(fc::prsLastName),
    tovoField<&PersonDataRec::prsInitials>(fc::prsInitials),
    tovoField<&PersonDataRec::prsCity>(fc::prsCity),
    tovoField<&PersonDataRec::prsCountryID>(fc::prsCountryID, TovoFieldKind::Handle),
    tovoField<&PersonDataRec::prsDateOfBirth>(fc::prsDateOfBirth),
    tovoNonZeroFlag<&PersonDataRec::prsGender>(fc::prsGender),
    tovoField<&PersonDataRec::prsLBCategoryID>(fc::prsLBCategoryID, TovoFieldKind::Handle),
    tovoField<&PersonDataRec::prsCategoryOverride>(fc::prsCategoryOverride),
    tovoField<&PersonDataRec::prsIceRinkID>(fc::prsIceRinkID, TovoFieldKind::Handle),
    tovoField<&PersonDataRec::prsAreaID>(fc::prsAreaID, TovoFieldKind::Handle),
    tovoField<&PersonDataRec::prsClubID>(fc::prsClubID, TovoFieldKind::Handle),
    tovoField<&PersonDataRec::prsNationalityID>(fc::prsNationalityID, TovoFieldKind::Handle),
    tovoField<&PersonDataRec::prsLBSelectionCode>(fc::prsLBSelectionCode),
    tovoField<&PersonDataRec::prsLBClass>(fc::prsLBClass),
    tovoField<&PersonDataRec::prsLBTeamID>(fc::prsLBTeamID, TovoFieldKind::Handle),
    tovoField<&PersonDataRec::prsSuspendedUntil>(fc::prsSuspendedUntil),
    tovoField<&PersonDataRec::prsSeasonCode>(fc::prsSeasonCode),
    tovoField<&PersonDataRec::prsDisciplines>(fc::prsDisciplines),
    tovoField<&PersonDataRec::prsDisplayName>(fc::prsDisplayName),
    tovoField<&PersonDataRec::prsLeftTransponder>(fc::prsLeftTransponder),
    tovoField<&PersonDataRec::prsRightTransponder>(fc::prsRightTransponder),
    tovoField<&PersonDataRec::prsTeamMembers>(fc::prsTeamMembers),
};
const TovoFieldMap MAIN_MAP(FIELDS);

// The contact fields, stored scrambled and read only where the visibility rule allows.
const TovoRecordField CONTACT_FIELDS[] = {
    tovoField<&PersonDataRec::prsAddress>(fc::prsAddress, TovoFieldKind::Scrambled),
    tovoField<&PersonDataRec::prsZipCode>(fc::prsZipCode, TovoFieldKind::Scrambled),
    tovoField<&PersonDataRec::prsTelephone1>(fc::prsTelephone1, TovoFieldKind::Scrambled),
    tovoField<&PersonDataRec::prsMobilePhone>(fc::prsMobilePhone, TovoFieldKind::Scrambled),
    tovoField<&PersonDataRec::prsEmail>(fc::prsEmail, TovoFieldKind::Scrambled),
};
const TovoFieldMap CONTACT_MAP(CONTACT_FIELDS);

const TovoRecordTable PERSONS{
    .tableId = TBL_PERSONS,
    .keyField = fc::prsID,
    .deletedField = fc::prsDeleted,
    .listKind = TovoPersonListSet::KIND,
    .select = tovoSelectOf<selectPersonListSet>,
    .fields = FIELDS,
    .listModes = {},
    .listOrder = nullptr,
    .listColumns = nullptr,
    .notFound = TOVO_ERR_PERSON_NOT_FOUND,
    .notUnique = TOVO_ERR_PERSON_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a PersonResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of general Person data in database without succes.",
    .badDuplicate = nullptr,
};

// The columns of the person lists.
const int LIST_COLUMNS[] = {fc::prsID,       fc::prsNatRefNr,  fc::prsFirstName,     fc::prsPreFix,
                            fc::prsLastName, fc::prsInitials, fc::lbcCategoryCode, -1};
const int LIST_ORDER[] = {fc::prsNatRefNr, -1};

std::string textOf(TovoResultSet* set, int row, int fieldCode) { return set->getFieldText(row, fieldCode); }

// prsNatRefNr begins with the two letters (the column compares without regard to case).
std::string beginsWith(const char* letters)
{
    char column[SQL_FIELD_NAME_SIZE];
    return std::string(sqlFieldName(column, fc::prsNatRefNr)) + " LIKE \"" + letters + "%\"";
}

// A condition AND-joined to where; true (err 5) when it does not fit.
bool andJoin(char* where, size_t size, const std::string& condition, int& err)
{
    if (sqlAndCondition(where, size, condition.c_str(), err)) {
        if (err == 0) err = SQL_ERR_FAILED;
        return true;
    }
    return false;
}
template <size_t N> bool andJoin(char (&where)[N], const std::string& condition, int& err)
{
    return andJoin(where, N, condition, err);
}

// One condition "column op value" as a text of its own.
std::string conditionText(int fieldCode, char op, const std::string& value, int& err)
{
    char text[SQL_SELECT_SIZE] = {};
    sqlAddCondition(text, fieldCode, op, value.c_str(), err);
    return text;
}

// The persons holding the number exactly (but except, when given), an active one first:
// prsID and prsDeleted.
[[nodiscard]] TovoResultSet* numberHolders(TovoClientSession* session, const char* number, const char* except, int& err)
{
    static const int COLUMNS[] = {fc::prsID, fc::prsDeleted, -1};
    static const int ORDER[] = {fc::prsDeleted, -1};
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::prsNatRefNr, SQL_EQ, argText(number).c_str(), err);
    if (except) sqlAddAndCondition(where, fc::prsID, SQL_NE, handleText(except).c_str(), err);
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    return selectPersonListSet(session, err, COLUMNS, where, orderBy);
}

} // namespace

TovoPersonSessionControl::TovoPersonSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(std::make_unique<TovoTableManager>(fc::prsID, LIST_SET_KIND))
{
    tableManager->setSyncFields(fc::prsSyncAge, fc::prsSyncGeneration);
}

TovoPersonSessionControl::~TovoPersonSessionControl() = default;

std::string TovoPersonSessionControl::ownRink()
{
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    std::string rink = info ? handleText(info->ownIcerinkID) : std::string();
    return rink == "0" ? std::string() : rink;
}

bool TovoPersonSessionControl::contactVisible(const char* personRink, int mode)
{
    if (mode == 2) return true;
    std::string own = ownRink();
    return own.empty() || own == handleText(personRink);
}

// ---------------------------------------------------------------------------------------
// Lists

bool TovoPersonSessionControl::getList(TovoResultSet** set, int& count, int listMode, int& err,
                                       char* sel1, char* /*sel2*/)
{
    err = 0;
    count = 0;
    char where[SQL_SELECT_SIZE] = {};
    switch (listMode) {
    case 0: {
        std::string own = ownRink();
        if (!own.empty()) sqlAddCondition(where, fc::prsIceRinkID, SQL_EQ, own.c_str(), err);
        break;
    }
    case 2: sqlAddCondition(where, fc::prsNatRefNr, SQL_GE, "ZX", err); break;
    case 4: {
        // Read within its bound: a longer text is no name or number of a person.
        std::string text = sel1 ? std::string(sel1, strnlen(sel1, TOVO_PERSON_SEARCH_SIZE - 1)) : "";
        if (isNatRefNoText(text.c_str())) {
            sqlAddCondition(where, fc::prsNatRefNr, SQL_EQ, formatNatRefNoText(text, nullptr).c_str(), err);
        } else {
            andJoin(where, joinedNameContains(text), err);
        }
        break;
    }
    default: break;
    }
    // Deactivated by hand (1) or as lapsed by the yearly clean-up (2).
    sqlAddAndCondition(where, fc::prsDeleted, listMode == 3 ? SQL_NE : SQL_EQ, "0", err);
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlSetFieldList(orderBy, LIST_ORDER);
    return handOutList(selectPersonListSetWithCategory(session, err, LIST_COLUMNS, where, orderBy), set, count, err);
}

void TovoPersonSessionControl::displayLine(TovoResultSet* set, int row, char* line)
{
    char number[8], code[4];
    set->getFieldOfLen(number, row, fc::prsNatRefNr, 7);
    char codeText[4] = {};
    set->getFieldBounded(codeText, sizeof codeText, row, fc::lbcCategoryCode);
    copyPadded(code, codeText, 3);
    std::string text = std::string(number) + ' ' + code + ' ' +
                       fullName(textOf(set, row, fc::prsFirstName), textOf(set, row, fc::prsPreFix),
                                textOf(set, row, fc::prsLastName));
    copyField(line, text.c_str(), TOVO_PERSON_LINE_SIZE);
}

bool TovoPersonSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int /*width*/,
                                           int& err)
{
    err = 0;
    if (line) line[0] = 0;
    if (!set || set->getKind() != LIST_SET_KIND) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    if (line) displayLine(set, row, line);
    return false;
}

int TovoPersonSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

bool TovoPersonSessionControl::getListInfoFromHandle(char* handle, char* line, int /*width*/, int& err)
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::prsID, SQL_EQ, handleText(handle).c_str(), err);
    std::unique_ptr<TovoResultSet> set(selectPersonListSetWithCategory(session, err, nullptr, where, nullptr));
    // err tells.
    static_cast<void>(checkOneRow(set.get(), TOVO_ERR_PERSON_NOT_FOUND, TOVO_ERR_PERSON_NOT_UNIQUE, err));
    if (!line) return err != 0;
    if (err == TOVO_ERR_PERSON_NOT_FOUND) copyField(line, "ERROR: Person not found", TOVO_PERSON_LINE_SIZE);
    else if (err == TOVO_ERR_PERSON_NOT_UNIQUE) copyField(line, "ERROR: Person not unique", TOVO_PERSON_LINE_SIZE);
    else if (err == 0) displayLine(set.get(), 0, line);
    else line[0] = 0;
    return err != 0;
}

bool TovoPersonSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    if (PERSONS.readKey(set, row, handle, err)) return true;
    if (handle && std::strcmp(handle, "0") == 0) handle[0] = 0;
    return false;
}

void TovoPersonSessionControl::destroyPersonResultSet(TovoResultSet* set) { PERSONS.destroy(set, session); }

bool TovoPersonSessionControl::getList1pk(char* handle, long long id, int& err)
{
    std::unique_ptr<TovoResultSet> set(PERSONS.readBack(session, numberText(id).c_str(), err));
    if (err != 0) return true;
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::prsID);
    return false;
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoPersonSessionControl::getRecFromIx(TovoResultSet* set, PersonDataRec* rec, int row, int mode,
                                            int& err)
{
    err = 0;
    if (!rec) return false;
    std::memset(rec, 0, sizeof *rec);
    if (!set) return false;
    MAIN_MAP.readRow(set, row, rec);
    if (contactVisible(rec->prsIceRinkID, mode)) CONTACT_MAP.readRow(set, row, rec);
    return false;
}

bool TovoPersonSessionControl::getRecordsOf(const std::vector<long long>& ids,
                                            std::unordered_map<std::string, PersonDataRec>& records, int& err)
{
    err = 0;
    return sqlForKeyChunks(session, SqlKeyRoom::Select, fc::prsID, ids, err, [&](const char* keyed, int& e) {
        char where[SQL_SELECT_SIZE] = {};
        copyField(where, keyed);
        std::unique_ptr<TovoResultSet> set(selectPersonListSet(session, e, nullptr, where, nullptr));
        if (e != 0) return true;
        for (int row = 0; row < set->getRowCount(); ++row) {
            int ignored = 0;
            // A row of the set in hand.
            static_cast<void>(getRecFromIx(set.get(), &records[set->getFieldText(row, fc::prsID)], row, 0, ignored));
        }
        return false;
    });
}

bool TovoPersonSessionControl::getRecordFromHandle(PersonDataRec* rec, char* handle, int mode, int& err)
{
    std::unique_ptr<TovoResultSet> set(PERSONS.selectOne(session, handle, err));
    if (err != 0) return true;
    int ignored = 0;
    // A row of the set in hand.
    static_cast<void>(getRecFromIx(set.get(), rec, 0, mode, ignored));
    return false;
}

bool TovoPersonSessionControl::getRecord(TovoResultSet* set, PersonDataRec* rec, int row, int mode,
                                         int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    if (mode != 1) return getRecordFromHandle(rec, handle, mode, err);
    // A row of the set in hand.
    static_cast<void>(getRecFromIx(set, rec, row, mode, err));
    if (rec) {
        auto* whole = reinterpret_cast<PersonListRowRec*>(rec);
        copyField(whole->handle, handle);
        set->getFieldBounded(whole->categoryCode, sizeof whole->categoryCode, row, fc::lbcCategoryCode);
    }
    return false;
}

bool TovoPersonSessionControl::createNewRecordFromHandle(char* handle, PersonDataRec* rec, int /*mode*/,
                                                         int& err)
{
    err = 0;
    if (refusedNumber(rec, err)) return true;
    char columns[SQL_INSERT_SIZE] = {};
    char values[SQL_INSERT_SIZE] = {};
    if (insertLists(handle, rec, columns, values, err)) return true;
    return tableManager->insertRecord(columns, values, err);
}

bool TovoPersonSessionControl::refusedNumber(const PersonDataRec* rec, int& err)
{
    if (rec && ::natRefNoValid(fieldText(rec->prsNatRefNr).c_str())) return false;
    err = TOVO_ERR_PERSON_NATREFNO;
    return true;
}

bool TovoPersonSessionControl::insertLists(const char* handle, const PersonDataRec* rec, char* columns,
                                           char* values, int& err)
{
    return MAIN_MAP.insertValues(rec, fc::prsID, handle, columns, SQL_INSERT_SIZE, values, SQL_INSERT_SIZE, err) ||
           CONTACT_MAP.insertValues(rec, -1, nullptr, columns, SQL_INSERT_SIZE, values, SQL_INSERT_SIZE, err);
}

bool TovoPersonSessionControl::createNewRecord(char* handle, PersonDataRec* rec, int mode, int& err)
{
    return PERSONS.create(session, handle, err, [&](char* key, int& e) {
        return createNewRecordFromHandle(key, rec, mode, e);
    });
}

bool TovoPersonSessionControl::storeChange(const char* handle, const PersonDataRec* rec, int& err)
{
    PersonDataRec stored = *rec;
    static const int COLUMNS[] = {fc::prsIceRinkID, fc::prsAddress,     fc::prsZipCode, fc::prsTelephone1,
                                  fc::prsMobilePhone, fc::prsEmail, -1};
    std::unique_ptr<TovoResultSet> set(PERSONS.selectWhere(session, fc::prsID, handleText(handle).c_str(), COLUMNS, err));
    if (err != 0) return true;
    bool found = set->getRowCount() == 1;
    std::string storedRink = found ? set->getFieldText(0, fc::prsIceRinkID) : "";
    if (found && !ownRink().empty()) {
        // A record of a person of another rink was read without its contact fields: an empty
        // one is the withheld value, not a deletion.
        PersonDataRec before{};
        CONTACT_MAP.readRow(set.get(), 0, &before);
        keepWithheldContacts(stored, storedRink, before);
    }
    char assignments[SQL_UPDATE_SIZE] = {};
    if (MAIN_MAP.assignments(&stored, assignments, err) || CONTACT_MAP.assignments(&stored, assignments, err))
        return true;
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    if (tableManager->updateRecordByHandle(key, assignments, err)) return true;
    // The home-rink group of the person's index rows follows the home rink.
    if (found && !numberTextsEqual(storedRink.c_str(), fieldText(stored.prsIceRinkID).c_str())) return reindex(key, err);
    return false;
}

void TovoPersonSessionControl::keepWithheldContacts(PersonDataRec& rec, const std::string& storedRink,
                                                    const PersonDataRec& stored)
{
    std::string own = ownRink();
    if (own.empty() || storedRink == own) return;
    auto keep = [](char* field, const char* old, int size) {
        if (!field[0]) copyField(field, old, size);
    };
    keep(rec.prsAddress, stored.prsAddress, sizeof rec.prsAddress);
    keep(rec.prsZipCode, stored.prsZipCode, sizeof rec.prsZipCode);
    keep(rec.prsTelephone1, stored.prsTelephone1, sizeof rec.prsTelephone1);
    keep(rec.prsMobilePhone, stored.prsMobilePhone, sizeof rec.prsMobilePhone);
    keep(rec.prsEmail, stored.prsEmail, sizeof rec.prsEmail);
}

bool TovoPersonSessionControl::modifyRecord(char* handle, PersonDataRec* rec, int /*mode*/, int& err)
{
    err = 0;
    if (refusedNumber(rec, err)) return true;
    return storeChange(handle, rec, err);
}

bool TovoPersonSessionControl::modifyRecord(TovoResultSet* set, PersonDataRec* rec, int row, int mode,
                                            int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return modifyRecord(handle, rec, mode, err);
}

// ---------------------------------------------------------------------------------------
// Deleting

bool TovoPersonSessionControl::reindex(char* handle, int& err)
{
    if (!owner || !owner->seasonTimes) return false;
    return owner->seasonTimes->reindexPerson(handle, err);
}

bool TovoPersonSessionControl::deleteRecord(char* handle, int& err, TOVO_DELETE_TYPES type)
{
    err = 0;
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    if (type == TOVO_DELETE_HARD) {
        // The person and its season times go together or not at all.
        bool failed = recordRunInTransaction(session, err, [&](int& e) {
            if (deletePersonByField(session, e, fc::prsID, key)) return true;
            return owner && owner->seasonTimes && owner->seasonTimes->deleteTimesOfPerson(key, e);
        });
        if (failed) return true;
    } else {
        char assignments[SQL_UPDATE_SIZE] = {};
        sqlAddAssignment(assignments, fc::prsDeleted, "1");
        if (tableManager->updateRecordByHandle(key, assignments, err)) return true;
    }
    return reindex(key, err);
}

bool TovoPersonSessionControl::undeleteRecord(char* handle, int& err)
{
    err = 0;
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(handle).c_str());
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::prsDeleted, "0");
    if (tableManager->updateRecordByHandle(key, assignments, err)) return true;
    // err tells.
    static_cast<void>(reindex(key, err));
    return err != 0;
}

bool TovoPersonSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    std::string number = set->getFieldText(row, fc::prsNatRefNr);
    logPrintf("Deleting person with refno %s (P%s)", number.c_str(), handle);
    return deleteRecord(handle, err, isNatRefNoZZText(number.c_str()) ? TOVO_DELETE_HARD : TOVO_DELETE_SOFT);
}

bool TovoPersonSessionControl::deleteRecordHard(TovoResultSet* set, int row, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return deleteRecord(handle, err, TOVO_DELETE_HARD);
}

bool TovoPersonSessionControl::undeleteRecord(TovoResultSet* set, int row, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    logPrintf("Undeleting person with refno %s (P%s)", set->getFieldText(row, fc::prsNatRefNr).c_str(),
              handle);
    return undeleteRecord(handle, err);
}

// ---------------------------------------------------------------------------------------
// Look-ups

bool TovoPersonSessionControl::getName(char* out, char* handle, int withRef, int& err)
{
    return getName(out, handle, withRef, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, err);
}

bool TovoPersonSessionControl::getName(char* out, char* handle, int withRef, char* natRefNo, char* area,
                                       char* rink, char* city, char* licence, char* team, int& err)
{
    if (out) out[0] = 0;
    std::string key = handleText(handle);
    std::unordered_map<std::string, TovoPersonName> names;
    if (getNames({key}, withRef, names, err)) return true;
    const TovoPersonName& name = names[key];
    err = name.err;
    if (out) copyField(out, name.text.c_str(), TOVO_PERSON_LINE_SIZE);
    if (err != 0) return true;
    auto put = [](char* dst, const std::string& value, size_t size) {
        if (dst) copyField(dst, value.c_str(), int(size));
    };
    put(natRefNo, name.natRefNo, TOVO_NATREFNO_SIZE);
    put(area, name.area, TOVO_HANDLE_SIZE);
    put(rink, name.rink, TOVO_HANDLE_SIZE);
    put(city, name.city, sizeof(PersonDataRec::prsCity));
    put(licence, name.licence, sizeof(PersonDataRec::prsLicenceNr));
    put(team, name.team, TOVO_HANDLE_SIZE);
    return false;
}

std::string TovoPersonSessionControl::nameLine(TovoResultSet* set, int row, int withRef)
{
    std::string text;
    if (withRef == 1) {
        char number[8];
        text = std::string(set->getFieldOfLen(number, row, fc::prsNatRefNr, 7)) + ' ';
    }
    text += fullName(textOf(set, row, fc::prsFirstName), textOf(set, row, fc::prsPreFix),
                     textOf(set, row, fc::prsLastName));
    // At most what the line holds, as the single read hands it out.
    if (text.size() > size_t(TOVO_PERSON_LINE_SIZE - 1)) text.resize(TOVO_PERSON_LINE_SIZE - 1);
    return text;
}

bool TovoPersonSessionControl::getNames(const std::vector<std::string>& handles, int withRef,
                                        std::unordered_map<std::string, TovoPersonName>& names, int& err)
{
    const int* COLUMNS = nameColumns();
    err = 0;
    names.clear();
    std::vector<long long> ids;
    for (const std::string& handle : handles) {
        long long id = 0;
        if (parseRecordId(handle.c_str(), id) && id != 0) ids.push_back(id);
    }
    char columns[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(columns, COLUMNS);
    std::vector<std::unique_ptr<TovoResultSet>> sets;
    std::unordered_map<long long, std::pair<TovoResultSet*, int>> rowOf;
    if (sqlForKeyChunks(session, SqlKeyRoom::Large, fc::prsID, ids, err, [&](const char* keyed, int& e) {
            sets.emplace_back(new TovoPersonListSet(
                sqlSelectLarge(session, e, columns, tableName(TBL_PERSONS), keyed, nullptr)));
            TovoResultSet* set = sets.back().get();
            for (int row = 0; e == 0 && row < set->getRowCount(); ++row)
                rowOf[set->getInt64Field(row, fc::prsID)] = {set, row};
            return e != 0;
        }))
        return true;
    for (const std::string& handle : handles) {
        TovoPersonName& name = names[handle];
        long long id = 0;
        auto found = parseRecordId(handle.c_str(), id) ? rowOf.find(id) : rowOf.end();
        if (found == rowOf.end()) {
            name.err = TOVO_ERR_PERSON_NOT_FOUND;
            name.text = "ERROR: Person not found";
            continue;
        }
        nameOfRow(found->second.first, found->second.second, withRef, name);
    }
    return false;
}

const int* TovoPersonSessionControl::nameColumns()
{
    static const int COLUMNS[] = {fc::prsID,       fc::prsFirstName, fc::prsPreFix, fc::prsLastName,
                                  fc::prsNatRefNr, fc::prsAreaID,    fc::prsIceRinkID, fc::prsCity,
                                  fc::prsLicenceNr, fc::prsLBTeamID, -1};
    return COLUMNS;
}

void TovoPersonSessionControl::nameOfRow(TovoResultSet* set, int row, int withRef, TovoPersonName& name)
{
    name.err = 0;
    name.text = nameLine(set, row, withRef);
    auto handleOf = [&](int fieldCode) {
        std::string value = set->getFieldText(row, fieldCode);
        return value == "0" ? std::string() : value;
    };
    name.natRefNo = set->getFieldText(row, fc::prsNatRefNr);
    name.area = handleOf(fc::prsAreaID);
    name.rink = handleOf(fc::prsIceRinkID);
    name.city = set->getFieldText(row, fc::prsCity);
    name.licence = set->getFieldText(row, fc::prsLicenceNr);
    name.team = handleOf(fc::prsLBTeamID);
}

bool TovoPersonSessionControl::getHandleFromNatRefNo(char* handle, char* natRefNo, int& err)
{
    err = 0;
    if (handle) handle[0] = 0;
    std::unique_ptr<TovoResultSet> set(numberHolders(session, natRefNo, nullptr, err));
    if (err != 0) return true;
    if (set->getRowCount() == 0) {
        err = TOVO_ERR_PERSON_NOT_FOUND;
        return true;
    }
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::prsID);
    if (set->getIntField(0, fc::prsDeleted) > 0) err = TOVO_ERR_PERSON_DEACTIVATED;
    return err != 0;
}

bool TovoPersonSessionControl::getTeamMembersFromHandle(char* out, char* handle, int /*width*/, int& err)
{
    std::unique_ptr<TovoResultSet> set(PERSONS.selectOne(session, handle, err));
    if (err != 0) return true;
    if (out) set->getFieldBounded(out, sizeof(PersonDataRec::prsTeamMembers), 0, fc::prsTeamMembers);
    return false;
}

namespace {

// What getPersonCompetitorData reads of a person.
const int COMPETITOR_DATA_COLUMNS[] = {fc::prsID,        fc::prsNatRefNr,   fc::prsLBClass,   fc::prsClubID,
                                       fc::prsLBCategoryID, fc::prsCountryID, fc::prsSeasonCode, fc::prsIceRinkID,
                                       fc::prsSuspendedUntil, -1};

} // namespace

bool TovoPersonSessionControl::getPersonCompetitorData(CompetitorDataRec& competitor, char* handle, int& err)
{
    std::unique_ptr<TovoResultSet> set(
        PERSONS.selectWhere(session, fc::prsID, handleText(handle).c_str(), COMPETITOR_DATA_COLUMNS, err));
    if (checkOneRow(set.get(), TOVO_ERR_PERSON_NOT_FOUND, TOVO_ERR_PERSON_NOT_UNIQUE, err)) return true;
    return personCompetitorDataOfRow(competitor, set.get(), 0, err);
}

bool TovoPersonSessionControl::getPersonsCompetitorData(
    const std::vector<long long>& ids, std::unordered_map<std::string, std::pair<int, CompetitorDataRec>>& data,
    int& err)
{
    data.clear();
    err = 0;
    char columns[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(columns, COMPETITOR_DATA_COLUMNS);
    return sqlForKeyChunks(session, SqlKeyRoom::Large, fc::prsID, ids, err, [&](const char* keyed, int& e) {
        std::unique_ptr<TovoResultSet> set(
            new TovoPersonListSet(sqlSelectLarge(session, e, columns, tableName(TBL_PERSONS), keyed, nullptr)));
        if (e != 0) return true;
        for (int row = 0; row < set->getRowCount(); ++row) {
            auto& [code, rec] = data[set->getFieldText(row, fc::prsID)];
            rec = CompetitorDataRec{};
            // A row of the set in hand.
            static_cast<void>(personCompetitorDataOfRow(rec, set.get(), row, code));
        }
        return false;
    });
}

bool TovoPersonSessionControl::personCompetitorDataOfRow(CompetitorDataRec& competitor, TovoResultSet* set, int row,
                                                         int& err)
{
    err = 0;
    competitor.cptClass = set->getIntField(row, fc::prsLBClass);
    set->getHandleField(competitor.cptClubID, row, fc::prsClubID);
    set->getHandleField(competitor.cptCategoryID, row, fc::prsLBCategoryID);
    set->getHandleField(competitor.cptCountryID, row, fc::prsCountryID);
    int today = todayAsDayNumber();
    std::string own = ownRink();
    std::string number = set->getFieldText(row, fc::prsNatRefNr);
    if (today < set->getIntField(row, fc::prsSuspendedUntil) && !own.empty() &&
        set->getFieldText(row, fc::prsIceRinkID) == own) {
        err = TOVO_ERR_PERSON_SUSPENDED;
    } else if (!isNatRefNoZXZZText(number.c_str()) && today > 746170 &&
               !isValidSeasonCode(set->getIntField(row, fc::prsSeasonCode))) {
        // From 1 November 2005 on a regular competitor needs a season code of the season.
        err = TOVO_ERR_PERSON_SEASON_CODE;
    }
    return err != 0;
}

void TovoPersonSessionControl::makeFullName(char* out, PersonDataRec* rec)
{
    if (!out || !rec) return;
    copyField(out, fullName(fieldText(rec->prsFirstName), fieldText(rec->prsPreFix), fieldText(rec->prsLastName)).c_str(),
              TOVO_PERSON_LINE_SIZE);
}

char* TovoPersonSessionControl::deriveDefaultScoreBoardName(char* out, PersonDataRec* rec)
{
    if (!out || !rec) return out;
    std::string prefix = fieldText(rec->prsPreFix);
    std::string name = (prefix.empty() ? std::string() : prefix + ' ') + fieldText(rec->prsLastName);
    copyField(out, name.c_str(), sizeof(PersonDataRec::prsDisplayName));
    return out;
}

bool TovoPersonSessionControl::isDataRecChanged(PersonDataRec* a, PersonDataRec* b)
{
    if (!a || !b) return a != b;
    for (const TovoFieldMap* map : {&MAIN_MAP, &CONTACT_MAP}) {
        for (const TovoRecordField& field : *map) {
            const char* x = static_cast<const char*>(field.member(a));
            const char* y = static_cast<const char*>(field.member(b));
            switch (field.kind) {
            case TovoFieldKind::Handle:
                if (!numberTextsEqual(std::string(x, strnlen(x, field.size - 1)).c_str(),
                                      std::string(y, strnlen(y, field.size - 1)).c_str()))
                    return true;
                break;
            case TovoFieldKind::Text:
            case TovoFieldKind::Scrambled:
                if (std::strncmp(x, y, field.size - 1) != 0) return true;
                break;
            case TovoFieldKind::Flag:
                if ((*x != 0) != (*y != 0)) return true;
                break;
            default:
                if (std::memcmp(x, y, field.size) != 0) return true;
                break;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Reference numbers and provisional numbers

void TovoPersonSessionControl::formatNatRefNo(char* number, char* prefix) { formatNatRefNoInPlace(number, prefix); }

bool TovoPersonSessionControl::natRefNoValid(char* number) { return ::natRefNoValid(number); }

bool TovoPersonSessionControl::isNatRefNoZZ(char* number) { return isNatRefNoZZText(number); }

bool TovoPersonSessionControl::isNatRefNoZXZZ(char* number) { return isNatRefNoZXZZText(number); }

bool TovoPersonSessionControl::isNatRefNo(char* text) { return isNatRefNoText(text); }

bool TovoPersonSessionControl::isZZwithinValidRange(char* number)
{
    int minZZ = configuration ? configuration->getInt("minZZ", 0) : 0;
    int maxZZ = configuration ? configuration->getInt("maxZZ", 0) : 0;
    int value = natRefNoValue(number);
    return minZZ <= value && value <= maxZZ;
}

void TovoPersonSessionControl::initNewDataRec(PersonDataRec* rec)
{
    int err = 0;
    // A new record has no failure to answer.
    static_cast<void>(initNewDataRec(rec, err));
}

bool TovoPersonSessionControl::initNewDataRec(PersonDataRec* rec, int& err)
{
    err = 0;
    if (!rec) return false;
    std::memset(rec, 0, sizeof *rec);
    int minZZ = configuration ? configuration->getInt("minZZ", 0) : 0;
    int maxZZ = configuration ? configuration->getInt("maxZZ", 0) : 0;
    static const int COLUMNS[] = {fc::prsNatRefNr, -1};
    char where[SQL_SELECT_SIZE] = {};
    int lookUp = 0;
    sqlAddCondition(where, fc::prsNatRefNr, SQL_GE, provisionalNatRefNo(minZZ).c_str(), lookUp);
    sqlAddAndCondition(where, fc::prsNatRefNr, SQL_LE, provisionalNatRefNo(maxZZ).c_str(), lookUp);
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlSetFieldList(orderBy, COLUMNS);
    std::unique_ptr<TovoResultSet> set(selectPersonListSet(session, lookUp, COLUMNS, where, orderBy));
    // Numbers of this node that the central office holds are spent, though no person here
    // holds them (a rink installed anew).
    std::string spentText;
    if (configuration) static_cast<void>(configuration->lookUp(TOVO_SPENT_ZZ_KEY, spentText));
    const TovoNumberRanges spent = TovoNumberRanges::fromText(spentText);
    int candidate = spent.nextFree(minZZ);
    for (int row = 0; row < set->getRowCount(); ++row) {
        int value = natRefNoValue(set->getFieldText(row, fc::prsNatRefNr).c_str());
        if (value > candidate) break;
        if (value == candidate) candidate = spent.nextFree(candidate + 1);
    }
    // Beyond maxZZ lies the range of another node; beyond five digits no number.
    if (minZZ > maxZZ) {
        logPrintf("No provisional number: the range ZZ%05i to ZZ%05i is empty.", minZZ, maxZZ);
        err = TOVO_ERR_ZZ_RANGE_EMPTY;
    } else if (candidate > maxZZ || candidate > 99999) {
        logPrintf("No free provisional number: ZZ%05i to ZZ%05i are all in use.", minZZ, maxZZ);
        err = TOVO_ERR_ZZ_RANGE_FULL;
    } else {
        copyField(rec->prsNatRefNr, provisionalNatRefNo(candidate).c_str());
    }
    rec->prsDateOfBirth = 732840;   // 1 January 1970
    rec->prsGender = true;
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    if (info) {
        copyField(rec->prsCountryID, handleText(info->ownCountryID).c_str());
        copyField(rec->prsNationalityID, handleText(info->ownCountryID).c_str());
        std::string own = ownRink();
        if (info->dbRole != DBROLE_CENTRAL && !own.empty() && owner->icerink) {
            IcerinkDataRec rink{};
            int rinkErr = 0;
            if (!owner->icerink->getRecordFromHandle(&rink, const_cast<char*>(own.c_str()), 0, rinkErr)) {
                copyField(rec->prsIceRinkID, own.c_str());
                copyField(rec->prsAreaID, rink.irkAreaID);
            }
        }
    }
    rec->prsSeasonCode = getCurrentPersonSeasonCode();
    return err != 0;
}

bool TovoPersonSessionControl::natRefNoFree(char* number, char* exceptHandle, bool* deleted, char* handle)
{
    if (handle) handle[0] = 0;
    int err = 0;
    std::unique_ptr<TovoResultSet> set(numberHolders(session, number, exceptHandle, err));
    if (set->getRowCount() == 0) return true;
    if (deleted) *deleted = set->getIntField(0, fc::prsDeleted) > 0;
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::prsID);
    return false;
}

void TovoPersonSessionControl::renameDoubleZZ(char* competition, int& err)
{
    err = 0;
    // The competition's provisional persons: one statement, whatever their number.
    static const int COLUMNS[] = {fc::prsID, fc::prsNatRefNr, -1};
    static const int COMPETITORS[] = {TBL_COMPETITORS, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cptCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    sqlAddAndFieldCompare(where, fc::cptPersonID, SQL_EQ, fc::prsID, err);
    sqlAddAndCondition(where, fc::prsNatRefNr, SQL_GE, "ZZ", err);
    std::unique_ptr<TovoResultSet> riders(
        selectPersonListSetFromTables(session, err, COLUMNS, COMPETITORS, where, nullptr));
    if (err != 0 || riders->getRowCount() == 0) return;
    std::set<std::string> ids, numbers;
    for (int row = 0; row < riders->getRowCount(); ++row) {
        std::string id = riders->getFieldText(row, fc::prsID);
        std::string number = riders->getFieldText(row, fc::prsNatRefNr);
        if (!id.empty()) ids.insert(id);
        if (!number.empty()) numbers.insert(number);
    }
    // Every active provisional person, and of them those that hold one of the numbers.
    char others[SQL_SELECT_SIZE] = {};
    sqlAddCondition(others, fc::prsDeleted, SQL_EQ, "0", err);
    sqlAddAndCondition(others, fc::prsNatRefNr, SQL_GE, "ZZ", err);
    std::unique_ptr<TovoResultSet> holders(selectPersonListSet(session, err, COLUMNS, others, nullptr));
    if (err != 0) return;
    std::vector<long long> doubles;
    for (int row = 0; row < holders->getRowCount(); ++row) {
        std::string id = holders->getFieldText(row, fc::prsID);
        if (!ids.count(id) && numbers.count(holders->getFieldText(row, fc::prsNatRefNr)))
            doubles.push_back(holders->getInt64Field(row, fc::prsID));
    }
    if (doubles.empty()) return;
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::prsNatRefNr, "ZZ?????");
    // err tells the caller.
    static_cast<void>(recordRunInTransaction(session, err, [&](int& e) {
        return PERSONS.updateByIds(session, tableManager.get(), assignments, doubles, e);
    }));
}

bool TovoPersonSessionControl::wipeAllZZpersons(int& err)
{
    err = 0;
    logPrintf("Removing all ZZ persons...");
    std::string where = beginsWith("ZZ");
    // err tells the caller.
    static_cast<void>(recordRunInTransaction(session, err, [&](int& e) {
        if (sqlDelete(session, nullptr, e, TBL_PERSONS, nullptr, where.c_str())) return true;
        // The season times left without person (the season-time control's phantom delete).
        return deleteSeasonTimesPhantoms(session, e);
    }));
    logPrintf("    ...done");
    return false;
}

// ---------------------------------------------------------------------------------------
// Merging

bool TovoPersonSessionControl::mergeRecord(TovoResultSet* set, int row, char* natRefNo, int& err)
{
    char merged[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, merged, row, err)) return true;
    char kept[TOVO_HANDLE_SIZE] = {};
    if (getHandleFromNatRefNo(kept, natRefNo, err)) return true;
    return mergePerson(kept, merged, err);
}

bool TovoPersonSessionControl::mergePerson(char* keptPerson, char* mergedPerson, int& err)
{
    err = 0;
    char kept[TOVO_HANDLE_SIZE] = {}, merged[TOVO_HANDLE_SIZE] = {};
    copyField(kept, handleText(keptPerson).c_str());
    copyField(merged, handleText(mergedPerson).c_str());
    // Merging a person into itself would remove it with its times.
    if (numberTextsEqual(kept, merged)) {
        err = TOVO_ERR_PERSON_MERGE_SELF;
        return true;
    }
    if (!owner || !owner->seasonTimes) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // At the central office the merged person stays as a merged row: the rinks still hold it
    // and send rows for it until they learn of the merge from the central office's files.
    TovoInstanceInfoStruct* info = owner->getDB();
    if (info && info->dbRole == DBROLE_CENTRAL) {
        static const int COLUMNS[] = {fc::prsNatRefNr, -1};
        std::unique_ptr<TovoResultSet> set(PERSONS.selectWhere(session, fc::prsID, merged, COLUMNS, err));
        if (err != 0) return true;
        if (set->getRowCount() == 1) {
            const std::string number = set->getFieldText(0, fc::prsNatRefNr);
            return recordRunInTransaction(session, err, [&](int& e) {
                return owner->seasonTimes->mergePersonTimes(kept, merged, e) ||
                       keepAsMerged(kept, merged, TovoMergedPersons::deletedMark(number.c_str()), e);
            });
        }
    }
    if (owner->seasonTimes->mergePersonTimes(kept, merged, err)) return true;
    return deleteRecord(merged, err, TOVO_DELETE_HARD);
}

bool TovoPersonSessionControl::competitorsNameKept(const char* kept, const char* merged, int& err)
{
    err = 0;
    char assignments[SQL_UPDATE_SIZE] = {};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddAssignment(assignments, fc::cptPersonID, kept);
    sqlAddCondition(where, fc::cptPersonID, SQL_EQ, merged, err);
    return err != 0 || sqlUpdateTables(session, err, assignments, TBL_COMPETITORS, nullptr, where);
}

bool TovoPersonSessionControl::keepAsMerged(char* kept, char* merged, const char* deleted, int& err)
{
    // Earlier merges into the merged person now name the kept one.
    char assignments[SQL_UPDATE_SIZE] = {};
    char where[SQL_SELECT_SIZE] = {};
    std::string members = TovoMergedPersons::members(kept);
    sqlAddAssignment(assignments, fc::prsTeamMembers, members.c_str());
    sqlAddCondition(where, fc::prsTeamMembers, SQL_EQ, TovoMergedPersons::members(merged).c_str(), err);
    if (andJoin(where, TovoMergedPersons::condition(), err) || tableManager->updateRecords(assignments, where, err))
        return true;
    // The competitions held here name the kept person as well, so that one closed here again
    // gives its times to him and not to the deactivated row.
    if (competitorsNameKept(kept, merged, err)) return true;
    // The merged person itself: deactivated, naming the kept one; as a change of this
    // database it goes with the next file to every rink.
    char own[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(own, fc::prsDeleted, deleted);
    sqlAddAssignment(own, fc::prsTeamMembers, members.c_str());
    return tableManager->updateRecordByHandle(merged, own, err);
}

// ---------------------------------------------------------------------------------------
// Ages, season codes and categories

int TovoPersonSessionControl::getAgeFromBirthDate(int dayNumber)
{
    int first = owner ? TovoSeasonDates::first(owner) : 0;
    return (first - 1 - dayNumber) / 372;
}

void TovoPersonSessionControl::getBirthDateRangeFromAge(int* from, int* till, int age)
{
    int first = owner ? TovoSeasonDates::first(owner) : 0;
    int last = first - 372 * age;
    if (till) *till = last;
    if (from) *from = last - 371;
}

int TovoPersonSessionControl::getCurrentPersonSeasonCode()
{
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    return (info ? info->season : 0) - 1900;
}

bool TovoPersonSessionControl::isValidSeasonCode(int code)
{
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    bool first = false, second = false;
    if (info && owner->country) owner->country->getAdministrativeSettings(info->ownCountryID, first, second);
    return !first || code == getCurrentPersonSeasonCode();
}

bool TovoPersonSessionControl::setCategoryHandle(char* person, char* category, bool override, int& err)
{
    err = 0;
    std::string value = handleText(category);
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::prsLBCategoryID, value.empty() ? "0" : value.c_str());
    sqlAddAssignment(assignments, fc::prsCategoryOverride, override ? "1" : "0");
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(person).c_str());
    return tableManager->updateRecordByHandle(key, assignments, err);
}

bool TovoPersonSessionControl::recalculateAgeCategories(int& err)
{
    err = 0;
    logPrintf("UPDATING AGE CATEGORIES OF PERSONS");
    static const int COLUMNS[] = {fc::prsID,     fc::prsNatRefNr,      fc::prsLBCategoryID, fc::prsGender,
                                  fc::prsDateOfBirth, fc::prsCategoryOverride, -1};
    std::unique_ptr<TovoResultSet> set(selectPersonListSet(session, err, COLUMNS, nullptr, nullptr));
    // The category of a gender and an age, asked once: a federation has a few hundred ages.
    std::map<std::pair<int, int>, std::string> categories;
    std::map<std::string, std::vector<long long>> changes;
    int updated = 0;
    for (int row = 0; row < set->getRowCount(); ++row) {
        std::string number = set->getFieldText(row, fc::prsNatRefNr);
        int age = getAgeFromBirthDate(set->getIntField(row, fc::prsDateOfBirth));
        if (age < 0 || age > 150) logPrintf("INVALID AGE (%i years) for %s", age, number.c_str());
        ENUM_GENDER gender = set->getIntField(row, fc::prsGender) != 0 ? GENDER_MALE : GENDER_FEMALE;
        auto key = std::make_pair(int(gender), age);
        auto found = categories.find(key);
        if (found == categories.end()) {
            char handle[TOVO_HANDLE_SIZE] = {};
            int lookUp = 0;
            bool none = !owner || !owner->category || owner->category->getHandleFromGenderAge(handle, gender, age, lookUp);
            found = categories.emplace(key, none ? std::string("\x01") : std::string(handle)).first;
        }
        if (found->second == "\x01") {
            logPrintf("UNABLE TO FIND AGE CATEGORY FOR %s", number.c_str());
            continue;
        }
        if (found->second != set->getFieldText(row, fc::prsLBCategoryID) ||
            set->getBoolField(row, fc::prsCategoryOverride)) {
            changes[found->second].push_back(set->getInt64Field(row, fc::prsID));
            ++updated;
        }
    }
    // One statement per few hundred persons of a category, all in one transaction.
    int failed = 0;
    // failed tells.
    static_cast<void>(recordRunInTransaction(session, failed, [&](int& e) {
        for (const auto& [category, ids] : changes) {
            char assignments[SQL_UPDATE_SIZE] = {};
            sqlAddAssignment(assignments, fc::prsLBCategoryID, category.empty() ? "0" : category.c_str());
            sqlAddAssignment(assignments, fc::prsCategoryOverride, "0");
            if (PERSONS.updateByIds(session, tableManager.get(), assignments, ids, e)) return true;
        }
        return false;
    }));
    if (failed != 0) {
        err = failed;
        updated = 0;
    }
    logPrintf("UPDATING AGE CATEGORIES DONE: UPDATED %i PERSONS", updated);
    return false;
}

// ---------------------------------------------------------------------------------------
// Text exports

namespace {

const char* const EXPORT_HEADERS[] = {
    "skaterID\tnatrefno\tfirstname\tprefix\tlastname\tcity\tgender\tbirthdate\tcategory\tclub\tarea\tseasoncode\tclass\temail\r\n",
    "skaterID\tnatrefno\tfirstname\tprefix\tlastname\tfullname\tcity\tgender\tbirthdate\tcategory\tclub\tarea\tseasoncode\r\n",
    "skaterID\tnatrefno\tfirstname\tprefix\tlastname\tcity\tgender\tbirthdate\tcategory\tclub\tarea\tseasoncode\tclass\temail\r\n",
    // One line, written in two parts.
    ("LICENCENR,CLUBNR,PREFIX,LASTNAME,FIRSTNAME,ADDRESS,vNVT,ZIPCODE,CITY,TELEPHONE,MOBILEPHONE,EMAIL,DATEOFBIRTH,"
     "GENDER,AREANR,NATREFNR,ICERINK,COUNTRY,NATIONALITY,SEASONCODE,OORMERK,DISPLAYNAME,TOVO_SKATERID\r\n"),
};

const int EXPORT_COLUMNS[] = {fc::prsID,         fc::prsNatRefNr,      fc::lbcCategoryCode, fc::prsLicenceNr,
                              fc::prsFirstName,  fc::prsPreFix,        fc::prsLastName,     fc::prsEmail,
                              fc::prsDateOfBirth, fc::prsCity,         fc::prsNationalityID, fc::prsGender,
                              fc::areAreaCode,   fc::clbClubNr,        fc::prsSeasonCode,   fc::prsDisplayName,
                              fc::prsCountryID,  fc::prsIceRinkID,     fc::prsLBClass,      -1};

// A code looked up once per handle during one export.
class CodeCache {
public:
    template <class LookUp> const std::string& get(const std::string& handle, LookUp lookUp)
    {
        auto found = codes_.find(handle);
        if (found == codes_.end()) found = codes_.emplace(handle, lookUp(handle)).first;
        return found->second;
    }

private:
    std::map<std::string, std::string> codes_;
};

// Two export rows are doubles: the same last and first name, born fewer than 700 days apart.
bool doubles(TovoResultSet* set, int a, int b)
{
    if (a < 0 || b < 0 || a >= set->getRowCount() || b >= set->getRowCount()) return false;
    return set->getFieldText(a, fc::prsLastName) == set->getFieldText(b, fc::prsLastName) &&
           set->getFieldText(a, fc::prsFirstName) == set->getFieldText(b, fc::prsFirstName) &&
           std::abs(set->getIntField(a, fc::prsDateOfBirth) - set->getIntField(b, fc::prsDateOfBirth)) < 700;
}

} // namespace

bool TovoPersonSessionControl::exportPersons(char* fileName, PERSON_ASCII_EXPORTFORMAT layout, int& err)
{
    err = 0;
    if (!fileName || layout < ASCIIEXPORT_ALL || layout > ASCIIEXPORT_ZX) {
        err = TOVO_ERR_FILE;
        return true;
    }
    // Written under a temporary name: a reader never sees half a file. It names skaters: its
    // user's alone.
    TovoExportFile file(fileName);
    if (!file.isOpen()) {
        err = TOVO_ERR_FILE;
        return true;
    }
    std::string out = EXPORT_HEADERS[layout];

    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::prsDeleted, SQL_EQ, "0", err);
    sqlAddAndCondition(where, fc::prsNatRefNr, SQL_LT, "ZZ", err);
    if (layout == ASCIIEXPORT_FULLNAME)
        sqlAddAndCondition(where, fc::prsSeasonCode, SQL_EQ, numberText(getCurrentPersonSeasonCode()).c_str(), err);
    if (layout == ASCIIEXPORT_ZX)
        andJoin(where, conditionText(fc::prsNatRefNr, SQL_GT, "ZX", err) + " OR " +
                           conditionText(fc::prsScope, SQL_EQ, "2", err), err);
    static const int BY_NUMBER[] = {fc::prsNatRefNr, -1};
    static const int BY_NAME[] = {fc::prsLastName, fc::prsFirstName, -1};
    char orderBy[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(orderBy, layout == ASCIIEXPORT_DOUBLES ? BY_NAME : BY_NUMBER);
    std::unique_ptr<TovoResultSet> set(
        err ? nullptr : selectPersonListSetWithCategoryAreaClub(session, err, EXPORT_COLUMNS, where, orderBy));

    CodeCache rinkCodes, countryCodes;
    auto rinkCode = [this](const std::string& handle) {
        char code[TOVO_ICERINK_CODE_SIZE] = {};
        int e = 0;
        if (!owner || !owner->icerink || owner->icerink->getCodeFromHandle(code, const_cast<char*>(handle.c_str()), e))
            return std::string();
        return std::string(code);
    };
    auto countryCode = [this](const std::string& handle) {
        char code[8] = {};
        int e = 0;
        // A text that cannot be read stays empty.
        if (owner && owner->country) static_cast<void>(owner->country->getCountryCode(const_cast<char*>(handle.c_str()), code, e));
        return std::string(code);
    };
    int rows = set ? set->getRowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        if (layout == ASCIIEXPORT_DOUBLES && !doubles(set.get(), row - 1, row) && !doubles(set.get(), row, row + 1))
            continue;
        auto text = [&](int fieldCode) { return set->getFieldText(row, fieldCode); };
        char email[TOVO_SCRAMBLED_SCRATCH_SIZE];
        set->getScrambledField(email, row, fc::prsEmail);
        char gender = set->getIntField(row, fc::prsGender) != 0 ? 'M' : 'F';
        int birth = set->getIntField(row, fc::prsDateOfBirth);
        int club = set->getIntField(row, fc::clbClubNr);
        int seasonCode = set->getIntField(row, fc::prsSeasonCode);
        std::string tab = "\t";
        if (layout == ASCIIEXPORT_ZX) {
            const std::string comma = ",";
            out += commaField(text(fc::prsLicenceNr)) + ",-1," + commaField(text(fc::prsPreFix)) + comma +
                   commaField(text(fc::prsLastName)) + comma + commaField(text(fc::prsFirstName)) + ",,,," +
                   commaField(text(fc::prsCity)) + ",,," + commaField(email) + comma + dayDigits(birth) + comma +
                   gender + ",," + text(fc::prsNatRefNr) + comma +
                   commaField(rinkCodes.get(text(fc::prsIceRinkID), rinkCode)) + comma +
                   commaField(countryCodes.get(text(fc::prsCountryID), countryCode)) + comma +
                   commaField(countryCodes.get(text(fc::prsNationalityID), countryCode)) + comma +
                   numberText(seasonCode) + ",," + commaField(text(fc::prsDisplayName)) + ",p" + text(fc::prsID) +
                   "\r\n";
            continue;
        }
        out += "P" + text(fc::prsID) + tab + text(fc::prsNatRefNr) + tab + text(fc::prsFirstName) + tab +
               text(fc::prsPreFix) + tab + text(fc::prsLastName) + tab;
        if (layout == ASCIIEXPORT_FULLNAME)
            out += fullName(text(fc::prsFirstName), text(fc::prsPreFix), text(fc::prsLastName)) + tab;
        out += text(fc::prsCity) + tab + gender + tab + dayText(birth) + tab + text(fc::lbcCategoryCode) + tab +
               numberText(club) + tab + text(fc::areAreaCode) + tab + numberText(seasonCode);
        if (layout != ASCIIEXPORT_FULLNAME)
            out += tab + numberText(set->getIntField(row, fc::prsLBClass)) + tab + email;
        out += "\r\n";
    }
    if (!(file.write(out) && file.commit())) {
        err = TOVO_ERR_FILE;
        return true;
    }
    // A refused select leaves the header alone in the file and err 5.
    return false;
}

// ---------------------------------------------------------------------------------------
// Class information

bool TovoPersonSessionControl::importClassInformation(char* fileName, int& err)
{
    err = 0;
    char* data = nullptr;
    int size = 0;
    if (readWholeFile(fileName, &data, &size, err)) {
        logPrintf("Import of class data failed, file not found.");
        err = TOVO_ERR_FILE;
        return true;
    }
    std::unique_ptr<char[]> whole(data);
    constexpr int NUMBER_MAX = 8, CLASS_MAX = 10;
    bool tooLong = false;
    int lastLookUp = 0;
    // One unit of work; a field that is too long stops the import, the lines before it stay.
    // err tells.
    static_cast<void>(recordRunInTransaction(session, err, [&](int& e) {
        char* cursor = data;
        char* end = data + size;
        while (cursor < end) {
            char number[NUMBER_MAX + 2] = {}, classText[CLASS_MAX + 2] = {};
            bool lineEnded = false;
            if (readTabField(&lineEnded, &cursor, end, number, NUMBER_MAX + 1) ||
                std::strlen(number) > size_t(NUMBER_MAX)) {
                tooLong = true;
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
                char rest[64];
                readTabField(&lineEnded, &cursor, end, rest, sizeof rest - 1);
            }
            char handle[TOVO_HANDLE_SIZE] = {};
            int lookUp = 0;
            static const int COLUMNS[] = {fc::prsLBClass, -1};
            std::unique_ptr<TovoResultSet> stored;
            if (!getHandleFromNatRefNo(handle, number, lookUp))
                stored.reset(PERSONS.selectWhere(session, fc::prsID, handle, COLUMNS, lookUp));
            if (lookUp != 0 || !stored || stored->getRowCount() != 1) {
                logPrintf("Person with natrefno %s not found.", number);
                lastLookUp = lookUp != 0 ? lookUp : TOVO_ERR_PERSON_NOT_FOUND;
                continue;
            }
            int newClass = std::atoi(classText);
            if (stored->getIntField(0, fc::prsLBClass) == newClass) continue;
            // Only the class changes: the rest of the row is not read back and written again.
            char assignments[SQL_UPDATE_SIZE] = {};
            sqlAddAssignment(assignments, fc::prsLBClass, numberText(newClass).c_str());
            if (tableManager->updateRecordByHandle(handle, assignments, e)) return true;
        }
        return false;
    }));
    if (err != 0) return true;
    err = lastLookUp;
    return tooLong;
}

bool TovoPersonSessionControl::resetClassInformation(char* rinkHandle, int& err)
{
    err = 0;
    logPrintf("Reseting class values for persons from own icerink");
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::prsLBClass, "0");
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::prsIceRinkID, SQL_EQ, handleText(rinkHandle).c_str(), err);
    sqlAddAndCondition(where, fc::prsLBClass, SQL_NE, "0", err);
    bool failed = tableManager->updateRecords(assignments, where, err);
    logPrintf("...done");
    return failed;
}

// ---------------------------------------------------------------------------------------
// Removal of old persons

bool TovoPersonSessionControl::deleteOldPersons(int& err)
{
    int deactivated = 0, removed = 0;
    return deleteOldPersons(err, deactivated, removed);
}

bool TovoPersonSessionControl::deleteOldPersons(int& err, int& deactivated, int& gone)
{
    err = 0;
    deactivated = gone = 0;
    int code = getCurrentPersonSeasonCode();
    logPrintf("DELETING OLD PERSONS OF SEASON %i", code + 1900);
    if (!owner || !owner->nodes) {
        err = SQL_ERR_FAILED;
        return false;
    }
    const bool central = owner->getDB() && owner->getDB()->dbRole == DBROLE_CENTRAL;
    // The regular persons whose season has passed, by what becomes of them; each set is told
    // from the rows as they stand before the run.
    std::string passed;
    {
        char text[SQL_SELECT_SIZE] = {};
        sqlAddCondition(text, fc::prsSeasonCode, SQL_LT, numberText(code).c_str(), err);
        sqlAddAndCondition(text, fc::prsNatRefNr, SQL_LT, "ZX", err);
        passed = text;
    }
    const std::string inactive = passed + " AND " + conditionText(fc::prsDeleted, SQL_NE, "0", err);
    // Deactivated four seasons back (a season code of 0 is none).
    const std::string removed = inactive + " AND " + conditionText(fc::prsSeasonCode, SQL_NE, "0", err) + " AND " +
                                conditionText(fc::prsSeasonCode, SQL_LT, numberText(code - 3), err);
    const std::string withoutCode = inactive + " AND " + conditionText(fc::prsSeasonCode, SQL_EQ, "0", err);
    const std::string active = passed + " AND " + conditionText(fc::prsDeleted, SQL_EQ, "0", err);
    std::string ofPersons = tableName(TBL_PERSONS);
    auto indexOf = [&](const std::string& who, int& e) {
        char link[SQL_SELECT_SIZE] = {};
        sqlAddFieldCompare(link, fc::stiPersonID, SQL_EQ, fc::prsID, e);
        return sqlDelete(session, nullptr, e, TBL_SEASONTIMES_INDEX,
                         (std::string(tableName(TBL_SEASONTIMES_INDEX)) + "," + ofPersons).c_str(),
                         (std::string(link) + " AND " + who).c_str());
    };
    bool failed = err != 0 || recordRunInTransaction(session, err, [&](int& e) {
        // Every node's next file goes whole.
        if (owner->nodes->resetNodesMaxGeneration(e, nullptr)) return true;
        // Deactivated four seasons back: archived on the central database, then removed with
        // their season times and index rows.
        char link[SQL_SELECT_SIZE] = {};
        sqlAddFieldCompare(link, fc::sstPersonID, SQL_EQ, fc::prsID, e);
        if ((central && sqlCopyRows(session, e, TBL_PERSONS, TBL_ARCHIVEPERSONS, removed.c_str())) ||
            sqlDelete(session, nullptr, e, TBL_SEASONTIMES,
                      (std::string(tableName(TBL_SEASONTIMES)) + "," + ofPersons).c_str(),
                      (std::string(link) + " AND " + removed).c_str()) ||
            indexOf(removed, e) || sqlDelete(session, &gone, e, TBL_PERSONS, nullptr, removed.c_str()))
            return true;
        // Deactivated without a season code: the season before.
        char assignments[SQL_UPDATE_SIZE] = {};
        sqlAddAssignment(assignments, fc::prsSeasonCode, numberText(code - 1).c_str());
        std::string where = withoutCode;
        if (tableManager->updateRecords(assignments, where.data(), e)) return true;
        // Active ones whose season passed: deactivated as lapsed, out of the index.
        static const int COUNT[] = {SQL_COUNT_ALL, -1};
        std::unique_ptr<TovoResultSet> count(selectPersonListSet(session, e, COUNT, active.c_str(), nullptr));
        if (e != 0) return true;
        deactivated = count->getIntField(0, SQL_COUNT_ALL);
        char lapsed[SQL_UPDATE_SIZE] = {};
        sqlAddAssignment(lapsed, fc::prsDeleted, numberText(TOVO_PERSON_LAPSED).c_str());
        where = active;
        return indexOf(active, e) || tableManager->updateRecords(lapsed, where.data(), e);
    });
    if (failed) {
        deactivated = gone = 0;
        if (err == 0) err = SQL_ERR_FAILED;
    }
    logPrintf("DELETING OLD PERSONS: DEACTIVATED %i, REMOVED %i", deactivated, gone);
    return false;
}

// ---------------------------------------------------------------------------------------
// Data files

bool TovoPersonSessionControl::writeToFile(void* file, int& err, PERSON_EXPORT_TYPES kind, char* extra)
{
    // Every column but the hand-set category flag, which stays where it was set.
    std::vector<int> columns;
    for (int code = fc::prsID; code <= fc::prsSyncGeneration; ++code)
        if (code != fc::prsCategoryOverride) columns.push_back(code);
    columns.push_back(-1);
    int e = 0;
    char where[SQL_SELECT_SIZE] = {};
    std::string tag;
    const int* tables = nullptr;
    static const int COMPETITORS[] = {TBL_COMPETITORS, -1};
    switch (kind) {
    case PEXPORT_ZZ:
        if (!extra) return true;
        sqlAddCondition(where, fc::prsNatRefNr, SQL_GE, "ZZ", e);
        sqlAddAndCondition(where, fc::cptCompetitionID, SQL_EQ, handleText(extra).c_str(), e);
        sqlAddAndFieldCompare(where, fc::cptPersonID, SQL_EQ, fc::prsID, e);
        tables = COMPETITORS;
        tag = "ZZ\t" + handleText(extra);
        break;
    case PEXPORT_DELTA: {
        std::string from = numberText(std::atoi(argText(extra).c_str()));
        // The active persons, and the merged ones, which tell the rinks of merges.
        sqlAddCondition(where, fc::prsSyncGeneration, SQL_GE, from.c_str(), e);
        andJoin(where, "(" + conditionText(fc::prsDeleted, SQL_EQ, "0", e) + " OR (" + TovoMergedPersons::condition() +
                           "))", e);
        tag = "DELTA\t" + argText(extra).substr(0, 20);
        break;
    }
    case PEXPORT_MODIFIED: {
        TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
        if (!info || info->dbRole != DBROLE_ICERINK) return true;
        std::string own = ownRink();
        sqlAddCondition(where, fc::prsDeleted, SQL_EQ, "0", e);
        sqlAddAndCondition(where, fc::prsSyncGeneration, SQL_EQ, "0", e);
        sqlAddAndCondition(where, fc::prsNatRefNr, SQL_LT, "ZZ", e);
        andJoin(where, conditionText(fc::prsIceRinkID, SQL_EQ, own, e) + " OR " + beginsWith("ZX"), e);
        tag = "MODIFIED\t" + own;
        break;
    }
    default: return true;
    }
    if (e != 0) {
        err = e;
        return true;
    }
    return recordWriteToFile(file, TBL_PERSONS, tag.c_str(), err, [&](int& s) {
        return static_cast<TovoResultSet*>(
            selectPersonListSetFromTables(session, s, columns.data(), tables, where, nullptr));
    });
}

bool TovoPersonSessionControl::mergePersonTables(char* primDatabase, char* mergDatabase, char* rink, int& err)
{
    err = 0;
    static const int CARRIED[] = {fc::prsSyncAge,     fc::prsSyncGeneration, fc::prsLBSelectionCode,
                                  fc::prsLBClass,     fc::prsTelephone1,     fc::prsMobilePhone,
                                  fc::prsAreaID,      fc::prsGender,         fc::prsSuspendedUntil};
    auto name = [](int code) {
        char text[SQL_FIELD_NAME_SIZE];
        return std::string(sqlFieldName(text, code));
    };
    std::string table = tableName(TBL_PERSONS);
    std::string prim = sqlQuotedIdentifier(primDatabase) + "." + table + " AS prim";
    std::string merg = sqlQuotedIdentifier(mergDatabase) + "." + table + " AS merg";
    // The imported rows drive the join whichever side they stand on, each live twin looked up
    // by its key.
    bool mergImported = session && mergDatabase && std::strcmp(mergDatabase, session->tempDatabaseName()) == 0;
    std::string tables = (mergImported ? merg : prim) + " STRAIGHT_JOIN " + (mergImported ? prim : merg) + " ON prim." +
                         name(fc::prsID) + " = merg." + name(fc::prsID);
    std::string assignments;
    for (int code : CARRIED) {
        if (!assignments.empty()) assignments += ',';
        assignments += "prim." + name(code) + "=merg." + name(code);
    }
    std::string where = "merg." + name(fc::prsSyncAge) + " > prim." + name(fc::prsSyncAge) + " AND merg." +
                        name(fc::prsSyncGeneration) + " = 0 AND merg." + name(fc::prsNatRefNr) +
                        " < \"ZZ\" AND (merg." + name(fc::prsIceRinkID) + " = ";
    sqlAppendQuotedValue(where, handleText(rink).c_str());
    where += " OR merg." + beginsWith("ZX") + ")";
    return sqlUpdate(session, err, assignments.c_str(), tables.c_str(), where.c_str());
}

bool TovoPersonSessionControl::mergeWithTemp(int& err, PERSON_EXPORT_TYPES kind, TovoInstanceInfoStruct* sender,
                                             char* extra, FILE* importLog)
{
    err = 0;
    TovoInstanceInfoStruct* info = owner ? owner->getDB() : nullptr;
    int role = info ? info->dbRole : DBROLE_NONE;
    int senderRole = sender ? sender->dbRole : DBROLE_NONE;
    int generation = std::atoi(argText(extra).c_str());
    // On the central database a rink's rows have passed the sender check (files/TovoSenderCheck.h),
    // which marked those the rink may not send.
    bool fromRink = role == DBROLE_CENTRAL && senderRole == DBROLE_ICERINK;
    std::string rink = recordSenderRink(sender);
    if (fromRink && rink.empty()) return false;   // a sender without a rink owns no person
    char below[SQL_SELECT_SIZE] = {};
    sqlAddCondition(below, fc::prsNatRefNr, SQL_LT, "ZZ", err);
    if (kind == PEXPORT_ZZ) {
        if (!extra) return true;
        char provisional[SQL_SELECT_SIZE] = {};
        sqlAddCondition(provisional, fc::prsNatRefNr, SQL_GE, "ZZ", err);
        if (fromRink) sqlAddAndCondition(provisional, fc::prsSyncGeneration, SQL_NE, "-1", err);
        if (role != DBROLE_CENTRAL) return sqlCopyFromTemp(session, err, TBL_PERSONS, provisional);
        // The generations are the central office's to give: the persons come in as its own
        // changes, numbered with its next file.
        char stamp[SQL_SCRATCH_SIZE] = {}, unmarked[SQL_SCRATCH_SIZE] = {};
        sqlAddAssignment(stamp, fc::prsSyncGeneration, "0");
        if (fromRink) sqlAddCondition(unmarked, fc::prsSyncGeneration, SQL_NE, "-1", err);
        const std::string imported = sqlQuotedIdentifier(session->tempDatabaseName()) + "." + tableName(TBL_PERSONS);
        return recordRunInTransaction(session, err, [&](int& e) {
            return sqlUpdate(session, e, stamp, imported.c_str(), unmarked[0] ? unmarked : nullptr) ||
                   sqlCopyFromTemp(session, e, TBL_PERSONS, provisional);
        });
    }
    std::string live = session ? session->databaseName() : "";
    std::string temporary = session ? session->tempDatabaseName() : "";
    // Each take-over deletes live rows before the new ones come in: all or nothing.
    switch (role) {
    case DBROLE_NONE:
        if (kind != PEXPORT_DELTA) return true;
        return recordRunInTransaction(session, err, [&](int& e) {
            return deletePersonsBelowZZ(session, e, generation) ||
                   sqlCopyFromTemp(session, e, TBL_PERSONS, nullptr);
        });
    case DBROLE_ICERINK:
        if (senderRole != DBROLE_CENTRAL || kind != PEXPORT_DELTA) return true;
        return recordRunInTransaction(session, err, [&](int& e) {
            std::string own = ownRink();
            // The merges are found before the rows come in: a merged person with a regular number
            // comes in with them.
            std::vector<TovoMergedPersons::Merge> merges;
            return freshMerges(merges, e) || mergePersonTables(temporary.data(), live.data(), own.data(), e) ||
                   deletePersonsBelowZZ(session, e, std::max(1, generation)) ||
                   sqlCopyFromTemp(session, e, TBL_PERSONS, below) || takeOverMerges(merges, importLog, e);
        });
    case DBROLE_CENTRAL:
        if (senderRole != DBROLE_ICERINK) return true;
        // The carry takes only rows of generation 0: the refused ones are marked -1.
        return mergePersonTables(live.data(), temporary.data(), rink.data(), err);
    default: return false;
    }
}

bool TovoPersonSessionControl::freshMerges(std::vector<TovoMergedPersons::Merge>& merges, int& err)
{
    const std::string live = recordLiveTable(session, TBL_PERSONS);
    // Driven by the imported rows, each live twin looked up by its key (also while the live
    // table is still nearly empty, as at a rink's first file).
    const std::string from = sqlQuotedIdentifier(session->tempDatabaseName()) + "." + tableName(TBL_PERSONS) +
                             " AS merg STRAIGHT_JOIN " + live + " AS prim FORCE INDEX (PRIMARY) ON " +
                             recordColumn("merg", fc::prsID) + " = " + recordColumn("prim", fc::prsID);
    // Those the rink holds and has not taken over already.
    const std::string fresh = "NOT (" + TovoMergedPersons::condition("prim") + " AND " +
                              recordColumn("prim", fc::prsTeamMembers) + " = " + recordColumn("merg", fc::prsTeamMembers) +
                              ")";
    return TovoMergedPersons::list(session, from, "merg", fresh, merges, err);
}

bool TovoPersonSessionControl::takeOverMerges(const std::vector<TovoMergedPersons::Merge>& merges, FILE* importLog,
                                              int& err)
{
    err = 0;
    for (const TovoMergedPersons::Merge& m : merges) {
        const std::string line = "Person " + escapeLogText(m.number.c_str()) + " (P" + m.merged + ") merged into P" +
                                 m.kept + " at the central office";
        auto note = [&](const char* what) {
            logPrintf("%s%s", line.c_str(), what);
            if (importLog) std::fprintf(importLog, "%s%s \n", line.c_str(), what);
        };
        static const int COLUMNS[] = {fc::prsID, -1};
        std::unique_ptr<TovoResultSet> kept(PERSONS.selectWhere(session, fc::prsID, m.kept.c_str(), COLUMNS, err));
        if (err != 0) return true;
        if (kept->getRowCount() == 0) {
            note(", a person this database does not hold: left as it is");
            continue;
        }
        if (competitorsNameKept(m.kept.c_str(), m.merged.c_str(), err)) return true;
        // Its times of the competitions still to be closed at the central office: that
        // closing gives them to the kept person now.
        char times[SQL_SELECT_SIZE] = {};
        sqlAddCondition(times, fc::sstPersonID, SQL_EQ, m.merged.c_str(), err);
        sqlAddAndFieldCompare(times, fc::sstCompetitionID, SQL_EQ, fc::cmpID, err);
        sqlAddAndCondition(times, fc::cmpDone, SQL_EQ, "1", err);
        const std::string tables = std::string(tableName(TBL_SEASONTIMES)) + "," + tableName(TBL_COMPETITIONS);
        if (err != 0 || sqlDelete(session, nullptr, err, TBL_SEASONTIMES, tables.c_str(), times)) return true;
        char row[SQL_SELECT_SIZE] = {};
        sqlAddCondition(row, fc::prsID, SQL_EQ, m.merged.c_str(), err);
        if (err != 0 || sqlCopyFromTemp(session, err, TBL_PERSONS, row)) return true;
        note(": its competitors name that person now");
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Bulk forms

TovoPersonSessionControl::FoundPersons::FoundPersons() = default;
TovoPersonSessionControl::FoundPersons::FoundPersons(FoundPersons&&) noexcept = default;
TovoPersonSessionControl::FoundPersons& TovoPersonSessionControl::FoundPersons::operator=(FoundPersons&&) noexcept = default;
TovoPersonSessionControl::FoundPersons::~FoundPersons() = default;
TovoPersonSessionControl::Batch::Batch() = default;
TovoPersonSessionControl::Batch::Batch(Batch&&) noexcept = default;
TovoPersonSessionControl::Batch& TovoPersonSessionControl::Batch::operator=(Batch&&) noexcept = default;
TovoPersonSessionControl::Batch::~Batch() = default;

bool TovoPersonSessionControl::readPersons(const std::vector<std::string>& numbers, const std::vector<long long>& ids,
                                           int mode, FoundPersons& found, int& err)
{
    static const int ORDER[] = {fc::prsNatRefNr, fc::prsDeleted, fc::prsID, -1};
    err = 0;
    found = FoundPersons();
    found.mode = mode;
    char orderBy[SQL_FIELD_NAME_SIZE * 4] = {};
    sqlSetFieldList(orderBy, ORDER);
    auto take = [&](const char* where, int& e) {
        std::unique_ptr<TovoPersonListSet> set(
            new TovoPersonListSet(sqlSelectLarge(session, e, "*", tableName(TBL_PERSONS), where, orderBy)));
        if (e != 0) return true;
        for (int row = 0, rows = set->getRowCount(); row < rows; ++row) {
            FoundPersons::Row& person = found.rows.emplace_back();
            person.set = int(found.sets.size());
            person.row = row;
            // Keys come from the database as whole numbers.
            static_cast<void>(parseRecordId(set->getFieldText(row, fc::prsID).c_str(), person.id));
            int deleted = set->getIntField(row, fc::prsDeleted);
            person.deleted = deleted > 0;
            person.lapsed = deleted == TOVO_PERSON_LAPSED;
        }
        found.sets.push_back(std::move(set));
        return false;
    };
    // As many keys a query as the longest statement holds.
    bool failed = sqlForKeyChunks(session, SqlKeyRoom::Large, fc::prsNatRefNr, numbers, err, take) ||
                  sqlForKeyChunks(session, SqlKeyRoom::Large, fc::prsID, ids, err, take);
    if (failed && err == 0) err = SQL_ERR_FAILED;
    return failed;
}

void TovoPersonSessionControl::bulkPerson(const FoundPersons& found, size_t i, BulkPerson& person)
{
    const FoundPersons::Row& at = found.rows[i];
    TovoPersonListSet* set = found.sets[at.set].get();
    person.handle = set->getFieldText(at.row, fc::prsID);
    person.deleted = at.deleted;
    person.lapsed = at.lapsed;
    int ignored = 0;
    // A row of the set in hand.
    static_cast<void>(getRecFromIx(set, &person.rec, at.row, found.mode, ignored));
    person.storedRink = set->getFieldText(at.row, fc::prsIceRinkID);
    person.stored = PersonDataRec{};
    CONTACT_MAP.readRow(set, at.row, &person.stored);
}

std::string TovoPersonSessionControl::bulkNumber(const FoundPersons& found, size_t i)
{
    const FoundPersons::Row& at = found.rows[i];
    return found.sets[at.set]->getFieldText(at.row, fc::prsNatRefNr);
}

namespace {

// The record's row into the batch's statement of its kind: new persons as inserts, changed
// ones as updates by key of every column but the key. True when the row is refused (1004); a
// refused statement is the batch's to tell (storeBatch), not the row's.
[[nodiscard]] bool addRow(TovoClientSession* session, TovoPersonSessionControl::Batch& batch, bool changed,
                          const char* handle, const PersonDataRec* rec, int& err)
{
    TovoRowValues row;
    if (row.record(MAIN_MAP, rec, fc::prsID, handle, err) || row.record(CONTACT_MAP, rec, -1, nullptr, err))
        return true;
    std::unique_ptr<TovoRowInserter>& to = changed ? batch.changed : batch.added;
    if (!to) {
        std::vector<int> columns = MAIN_MAP.columns(fc::prsID);
        for (int code : CONTACT_MAP.columns(-1)) columns.push_back(code);
        to = std::make_unique<TovoRowInserter>(session, TBL_PERSONS, std::move(columns),
                                               changed ? TovoRowWrite::Upsert : TovoRowWrite::Insert);
        to->keepSyncColumns(fc::prsSyncAge, fc::prsSyncGeneration);
    }
    if (changed) ++batch.changedRows;
    int sendErr = 0;
    if (to->add(row, sendErr) && batch.err == 0) batch.err = sendErr;
    return false;
}

} // namespace

bool TovoPersonSessionControl::addNewRecord(Batch& batch, char* handle, PersonDataRec* rec, int& err)
{
    err = 0;
    if (!handle[0] && newRecordHandle(session, handle, err)) return true;
    if (refusedNumber(rec, err)) return true;
    return addRow(session, batch, false, handle, rec, err);
}

bool TovoPersonSessionControl::addChangedRecord(Batch& batch, const BulkPerson& before, PersonDataRec* rec, int& err)
{
    err = 0;
    if (refusedNumber(rec, err)) return true;
    PersonDataRec stored = *rec;
    keepWithheldContacts(stored, before.storedRink, before.stored);
    return addRow(session, batch, true, before.handle.c_str(), &stored, err);
}

bool TovoPersonSessionControl::storeBatch(Batch& batch, int& err)
{
    err = batch.err;
    bool failed = err != 0;
    if (!failed && batch.added) failed = batch.added->finish(err);
    if (!failed && batch.changed) {
        failed = batch.changed->finish(err);
        // Every row changed (2 each): a person gone since it was read came in anew, which no
        // change may do.
        if (!failed && batch.changed->affected() != 2 * batch.changedRows) {
            logPrintf("Changed persons no longer there: %lld of %lld rows changed", batch.changed->affected() / 2,
                      batch.changedRows);
            failed = true;
        }
    }
    if (!failed) failed = reactivatePersons(batch.reactivated, err);
    batch = Batch();
    if (failed && err == 0) err = SQL_ERR_FAILED;
    return failed;
}

bool TovoPersonSessionControl::reactivatePersons(const std::vector<long long>& ids, int& err)
{
    err = 0;
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::prsDeleted, "0");
    const std::string lapsed = conditionText(fc::prsDeleted, SQL_EQ, numberText(TOVO_PERSON_LAPSED), err);
    if (err != 0) return true;
    return sqlForKeyChunks(session, SqlKeyRoom::Select, fc::prsID, ids, err, [&](const char* keyed, int& e) {
        // The change that renews the person raised its sync age already.
        const std::string which = std::string(keyed) + " AND " + lapsed;
        return sqlUpdateTables(session, e, assignments, TBL_PERSONS, nullptr, which.c_str());
    });
}

int TovoPersonSessionControl::deletedState(const char* handle, int& err)
{
    err = 0;
    static const int COLUMNS[] = {fc::prsDeleted, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::prsID, SQL_EQ, handleText(handle).c_str(), err);
    std::unique_ptr<TovoResultSet> set(selectPersonListSet(session, err, COLUMNS, where, nullptr));
    if (err != 0 || set->getRowCount() != 1) return -1;
    return set->getIntField(0, fc::prsDeleted);
}

bool TovoPersonSessionControl::setNextSyncGeneration(int generation, int& err)
{
    return tableManager->setNextSyncGeneration(generation, err);
}

int TovoPersonSessionControl::getMaxGeneration(int& err) { return tableManager->getMaxGeneration(err); }

// ---------------------------------------------------------------------------------------
// Global reports

bool TovoPersonSessionControl::prepareGlobRepQuery(int* tables, std::string& where, GlobRepInput* input, int& err,
                                                   char* competition)
{
    err = 0;
    where.clear();
    std::vector<int> joined;
    // The condition grows as the selection asks; each piece is built within its own bound.
    auto add = [&](const std::string& piece) {
        if (piece.empty()) return;
        where = where.empty() ? piece : where + " AND " + piece;
    };
    auto compare = [&](int fieldCode, char op, const char* value) {
        add(conditionText(fieldCode, op, value, err));
    };
    auto given = [](const char* text, size_t size) { return text && strnlen(text, size) > 0; };
    auto field = [](const char* text, size_t size) { return std::string(text, strnlen(text, size - 1)); };
    if (!input) {
        err = SQL_ERR_FAILED;
        return true;
    }
    std::string event = handleText(competition);
    if (event.empty() || event == "0") {
        if (given(input->rink, sizeof input->rink)) compare(fc::prsIceRinkID, SQL_EQ, field(input->rink, sizeof input->rink).c_str());
        bool area = given(input->area, sizeof input->area);
        if (!area && given(input->region, sizeof input->region)) {
            joined.push_back(TBL_AREAS);
            compare(fc::areRegionCode, SQL_EQ, field(input->region, sizeof input->region).c_str());
            char text[SQL_SELECT_SIZE] = {};
            sqlAddFieldCompare(text, fc::areID, SQL_EQ, fc::prsAreaID, err);
            add(text);
        }
        if (area) compare(fc::prsAreaID, SQL_EQ, field(input->area, sizeof input->area).c_str());
    } else {
        joined.push_back(TBL_COMPETITORS);
        compare(fc::cptCompetitionID, SQL_EQ, event.c_str());
        char text[SQL_SELECT_SIZE] = {};
        sqlAddFieldCompare(text, fc::cptPersonID, SQL_EQ, fc::prsID, err);
        add(text);
    }
    if (given(input->club, sizeof input->club)) compare(fc::prsClubID, SQL_EQ, field(input->club, sizeof input->club).c_str());
    if (given(input->fromName, sizeof input->fromName))
        compare(fc::prsLastName, SQL_GE, field(input->fromName, sizeof input->fromName).c_str());
    if (given(input->toName, sizeof input->toName))
        compare(fc::prsLastName, SQL_LE, field(input->toName, sizeof input->toName).c_str());
    if (given(input->fromReference, sizeof input->fromReference))
        compare(fc::prsNatRefNr, SQL_GE, field(input->fromReference, sizeof input->fromReference).c_str());
    if (given(input->toReference, sizeof input->toReference))
        compare(fc::prsNatRefNr, SQL_LE, field(input->toReference, sizeof input->toReference).c_str());
    else
        compare(fc::prsNatRefNr, SQL_LT, "ZX");   // provisional and ZX numbers only on request
    TovoCategorySessionControl* categories = owner ? owner->category : nullptr;
    auto byToken = [&](const char* code, size_t size, char op) {
        if (!given(code, size) || !categories) return;
        char handle[TOVO_HANDLE_SIZE] = {};
        int lookUp = 0;
        std::string text = field(code, size);
        // lookUp tells.
        static_cast<void>(categories->getHandleFromCode(handle, text.data(), lookUp));
        int token = categories->getSortToken(handle, lookUp);
        compare(fc::lbcSortToken, op, numberText(token).c_str());
    };
    byToken(input->fromCategory, sizeof input->fromCategory, SQL_GE);
    byToken(input->toCategory, sizeof input->toCategory, SQL_LE);
    // The ID lists: as many IDs as the list holds up to its capacity; a code that does not
    // decode adds nothing.
    auto idList = [&](const char* code, int capacity, int fieldCode, auto decode) {
        if (!given(code, TOVO_GLOBREP_IDLIST_SIZE)) return;
        std::vector<long long> ids(capacity);
        int count = 0, decodeErr = 0;
        std::string text = field(code, TOVO_GLOBREP_IDLIST_SIZE);
        bool failed = decode(ids.data(), count, text.data(), capacity, decodeErr);
        if (failed && decodeErr != TOVO_ERR_CODE_NO_ROOM) return;
        ids.resize(size_t(count));
        add(TovoKeyFilter::listed(fieldCode, ids).c_str());
    };
    if (categories)
        idList(input->categories, 128, fc::prsLBCategoryID, [&](long long* ids, int& n, char* c, int max, int& e) {
            return categories->decodeSelIDs(ids, n, c, max, e);
        });
    if (owner && owner->icerink)
        idList(input->rinks, 100, fc::prsIceRinkID, [&](long long* ids, int& n, char* c, int max, int& e) {
            return owner->icerink->decodeSelIDs(ids, n, c, max, e);
        });
    if (given(input->nationality, sizeof input->nationality))
        compare(fc::prsNationalityID, SQL_EQ, field(input->nationality, sizeof input->nationality).c_str());
    joined.push_back(TBL_CATEGORIES);
    char text[SQL_SELECT_SIZE] = {};
    sqlAddFieldCompare(text, fc::lbcID, SQL_EQ, fc::prsLBCategoryID, err);
    add(text);
    compare(fc::prsDeleted, SQL_EQ, "0");
    if (tables) {
        size_t n = 0;
        for (int id : joined) tables[n++] = id;
        tables[n] = -1;
    }
    return err != 0;
}

bool TovoPersonSessionControl::prepareGlobRepQuery(int* tables, char* where, size_t whereSize, GlobRepInput* input,
                                                   int& err, char* competition)
{
    std::string condition;
    bool failed = prepareGlobRepQuery(tables, condition, input, err, competition);
    if (!where || whereSize == 0) return failed;
    where[0] = 0;
    if (condition.size() + 1 > whereSize) {
        logPrintf("Global report selection too long (%zu characters, room for %zu), refused.", condition.size(),
                  whereSize - 1);
        err = SQL_ERR_FAILED;
        return true;
    }
    std::memcpy(where, condition.c_str(), condition.size() + 1);
    return failed;
}

bool TovoPersonSessionControl::prepareGlobRepQuery(int* tables, char* where, GlobRepInput* input, int& err,
                                                   char* competition)
{
    return prepareGlobRepQuery(tables, where, SQL_SELECT_SIZE, input, err, competition);
}

bool TovoPersonSessionControl::getList(TovoResultSet** set, int& count, int& err, GlobRepInput* input,
                                       char* competition)
{
    count = 0;
    int tables[8];
    std::string where;
    if (prepareGlobRepQuery(tables, where, input, err, competition)) return true;
    static const int ORDER[] = {fc::prsID, -1};
    char orderBy[SQL_FIELD_NAME_SIZE] = {};
    sqlSetFieldList(orderBy, ORDER);
    return handOutList(selectPersonListSetFromTables(session, err, nullptr, tables, where.c_str(), orderBy), set,
                       count, err);
}
