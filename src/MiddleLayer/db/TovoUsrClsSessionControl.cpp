#include "db/TovoUsrClsSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoTableEngines.h"
#include "db/TovoTableManager.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// ---- checksum constants (the same in every installation that shares data) ----
constexpr unsigned GUI_STRING_START = 0x5B;
constexpr unsigned TOVO_STRING_START = 0xA7;
constexpr uint32_t GUI_BOOL_START = 0x3D1, GUI_BOOL_MASK = 0x2A5, GUI_BOOL_STEP = 0x1F3;
constexpr uint32_t TOVO_BOOL_START = 0x6C5, TOVO_BOOL_MASK = 0x4B9, TOVO_BOOL_STEP = 0x0E7;
constexpr uint32_t TABLE_START = 0x13579BDFu, TABLE_STEP = 0x2468ACE0u;
constexpr uint32_t TABLE_MASK_LOW = 0xFFFFFFF8u, TABLE_MASK_HIGH = 0x0FFFFFFFu;

const char* const BAD_CALL = "Bad call: Request to destroy a UsrClsResultSet on a foreign object, ignored.";

// A class handle is the class number as decimal text; anything else names no class (an
// unquoted comparison would read "abc" as class 0).
bool parseClassHandle(const char* handle, int& number)
{
    if (!handle || !*handle) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(handle, &end, 10);
    if (errno != 0 || *end != 0 || v < INT_MIN || v > INT_MAX) return false;
    number = static_cast<int>(v);
    return true;
}

std::string numberText(long long v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld", v);
    return text;
}

uint32_t record32(uint32_t stringSumDescription, uint32_t stringSumRights, const uint32_t* boolSums,
                  int classNr)
{
    uint32_t s = stringSumDescription;
    s = s * 2u + stringSumRights;
    for (int i = 0; i < TOVO_RIGHTS_KINDS; ++i) s = s * 2u + boolSums[i];
    s = s * 2u + static_cast<uint32_t>(classNr);
    return s;
}

} // namespace

TovoUsrClsSessionControl::TovoUsrClsSessionControl()
    : tableManager(new TovoTableManager(fc::uclClassNr, TOVO_USRCLS_SET_KIND))
{
}

TovoUsrClsSessionControl::~TovoUsrClsSessionControl() { delete tableManager; }

bool TovoUsrClsSessionControl::foreignSet(TovoResultSet* set, int& err) const
{
    if (set && set->getKind() == TOVO_USRCLS_SET_KIND) return false;
    err = TOVO_ERR_FOREIGN_SET;
    return true;
}

TovoResultSet* TovoUsrClsSessionControl::selectClasses(int& err, const int* columns,
                                                       const char* where, const char* orderBy)
{
    return selectUsrClsListSet(session, &err, columns, where, orderBy);
}

// ---------------------------------------------------------------------------------------
// slots

bool TovoUsrClsSessionControl::getList(TovoResultSet** set, int& count, int listMode, int& err,
                                       char* sel1, char* /*sel2*/)
{
    err = 0;
    count = 0;
    static const int NUMBER_AND_NAME[] = {fc::uclClassNr, fc::uclDescription, -1};
    static const int CHECKSUM[] = {fc::uclChecksum, -1};
    static const int NUMBER[] = {fc::uclClassNr, -1};
    static const int BY_NUMBER[] = {fc::uclClassNr, -1};
    static const int BY_CHECKSUM[] = {fc::uclChecksum, -1};

    const int* columns = NUMBER_AND_NAME;
    const int* order = BY_NUMBER;
    char where[SQL_SELECT_SIZE] = {};
    switch (listMode) {
    case 1:
        sqlAddCondition(where, fc::uclClassNr, SQL_GT, "100", &err);
        break;
    case 2:
        sqlAddCondition(where, fc::uclClassNr, SQL_EQ, sel1 ? sel1 : "", &err);
        break;
    case -1:
        columns = CHECKSUM;
        order = BY_CHECKSUM;
        break;
    case -2:
        columns = NUMBER;
        order = BY_CHECKSUM;
        break;
    default:
        break;
    }
    char orderBy[SQL_FIELD_NAME_SIZE * 2] = {};
    sqlSetFieldList(orderBy, order);
    TovoResultSet* list = selectClasses(err, columns, where, orderBy);
    if (set) *set = list;
    else delete list;
    count = list ? list->getRowCount() : 0;
    return err != 0;
}

bool TovoUsrClsSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int mode,
                                           int& err)
{
    err = 0;
    if (foreignSet(set, err)) return true;
    if (!line) return false;
    if (mode == 1) {
        set->getFieldBounded(line, TOVO_USRCLS_LINE_SIZE, row, fc::uclChecksum);
    } else if (mode == 2) {
        set->getFieldOfLen(line, row, fc::uclClassNr, 3);
    } else {
        char number[4];
        set->getFieldOfLen(number, row, fc::uclClassNr, 3);
        std::string text = std::string(number) + " " + set->getFieldText(row, fc::uclDescription);
        copyField(line, text.c_str(), TOVO_USRCLS_LINE_SIZE);
    }
    return false;
}

bool TovoUsrClsSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return recordGetHandle(tableManager, set, handle, row, err);
}

int TovoUsrClsSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

bool TovoUsrClsSessionControl::getRecord(TovoResultSet* set, void* record, int tag, int row,
                                         int checksumMode, int& err)
{
    err = 0;
    if (tag != TOVO_RECORD_TAG_USERCLASS) {
        err = TOVO_ERR_USRCLS_TAG;
        return true;
    }
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return getRecordFromHandle(static_cast<UsrClsDataRec*>(record), handle, checksumMode, err);
}

bool TovoUsrClsSessionControl::getListInfoFromHandle(char* line, char* handle, int mode, int& err)
{
    err = 0;
    if (line) line[0] = 0;
    int number = 0;
    if (!parseClassHandle(handle, number)) {
        err = TOVO_ERR_USRCLS_NOT_FOUND;
        return true;
    }
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::uclClassNr, SQL_EQ, numberText(number).c_str(), &err);
    std::unique_ptr<TovoResultSet> set(selectClasses(err, nullptr, where, nullptr));
    if (err != 0) return true;
    if (set->getRowCount() == 0) {
        err = TOVO_ERR_USRCLS_NOT_FOUND;
        return true;
    }
    if (set->getRowCount() > 1) {
        err = TOVO_ERR_USRCLS_NOT_UNIQUE;
        return true;
    }
    return getListInfo(set.get(), line, 0, mode, err);
}

bool TovoUsrClsSessionControl::getHandleAndInfoFromId(char* line, char* handle, char* id,
                                                      int /*format*/, int& /*err*/)
{
    if (line) line[0] = 0;
    if (handle) copyField(handle, id ? id : "", TOVO_HANDLE_SIZE);
    return true;
}

bool TovoUsrClsSessionControl::getRecordFromHandle(void* record, int tag, char* handle,
                                                   int checksumMode, int& err)
{
    err = 0;
    if (tag != TOVO_RECORD_TAG_USERCLASS) {
        err = TOVO_ERR_USRCLS_TAG;
        return true;
    }
    return getRecordFromHandle(static_cast<UsrClsDataRec*>(record), handle, checksumMode, err);
}

bool TovoUsrClsSessionControl::getRecordFromHandle(UsrClsDataRec* record, char* handle,
                                                   int checksumMode, int& err)
{
    err = 0;
    int number = 0;
    if (!record) {
        err = TOVO_ERR_USRCLS_NOT_FOUND;
        return true;
    }
    if (!parseClassHandle(handle, number)) {
        err = TOVO_ERR_USRCLS_NOT_FOUND;
        return true;
    }
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::uclClassNr, SQL_EQ, numberText(number).c_str(), &err);
    std::unique_ptr<TovoResultSet> set(selectClasses(err, nullptr, where, nullptr));
    if (err != 0) return true;
    if (set->getRowCount() == 0) {
        err = TOVO_ERR_USRCLS_NOT_FOUND;
        return true;
    }
    if (set->getRowCount() > 1) {
        err = TOVO_ERR_USRCLS_NOT_UNIQUE;
        return true;
    }
    record->classNr = set->getIntField(0, fc::uclClassNr);
    set->getFieldBounded(record->description, sizeof record->description, 0, fc::uclDescription);
    set->getFieldBounded(record->rightsText, sizeof record->rightsText, 0, fc::uclRights);
    decodePermissions(record);
    if (checksumMode == -1) record->checksum = static_cast<int>(set->getInt64Field(0, fc::uclChecksum));
    return false;
}

bool TovoUsrClsSessionControl::createNewRecord(TovoResultSet** set, void* record, int tag,
                                               char* handle, int& outA, int& outB, int /*spareA*/,
                                               int spareB, int& err)
{
    err = 0;
    if (set) *set = nullptr;
    outA = 0;
    outB = 0;
    if (tag != TOVO_RECORD_TAG_USERCLASS) {
        err = TOVO_ERR_USRCLS_TAG;
        return true;
    }
    return createNewRecord(handle, static_cast<UsrClsDataRec*>(record), spareB, err);
}

bool TovoUsrClsSessionControl::createNewRecord(char* handle, UsrClsDataRec* record, int /*spare*/,
                                               int& err)
{
    err = 0;
    if (!record || calcGUIChecksum(record) != record->checksum) {
        err = TOVO_ERR_USRCLS_TAG;
        return true;
    }
    if (record->classNr > 0) {
        int e = 0;
        if (noExists(record->classNr, e)) {
            err = e != 0 ? e : TOVO_ERR_USRCLS_NOT_UNIQUE;
            return true;
        }
    }
    err = 0;
    encodePermissions(record);
    const std::string number = numberText(record->classNr);
    if (handle) copyField(handle, number.c_str(), TOVO_HANDLE_SIZE);

    char columns[SQL_INSERT_SIZE] = {}, values[SQL_INSERT_SIZE] = {};
    sqlAddInsertValue(columns, values, fc::uclClassNr, number.c_str(), &err);
    sqlAddInsertValue(columns, values, fc::uclDescription, record->description, &err);
    sqlAddInsertValue(columns, values, fc::uclRights, record->rightsText, &err);
    sqlAddInsertValue(columns, values, fc::uclChecksum,
                      numberText(calcTovoChecksum(record)).c_str(), &err);
    if (err != 0) return true;
    return changeUserTables(session, this, nullptr, err,
                            [&](int& e) { return tableManager->insertRecord(columns, values, e); });
}


bool TovoUsrClsSessionControl::modifyRecord(TovoResultSet* set, void* record, int tag, int row,
                                            int spare, int& err)
{
    err = 0;
    if (tag != TOVO_RECORD_TAG_USERCLASS) {
        err = TOVO_ERR_USRCLS_TAG;
        return true;
    }
    if (foreignSet(set, err)) return true;
    char handle[TOVO_HANDLE_SIZE] = {};
    set->getFieldBounded(handle, sizeof handle, row, fc::uclClassNr);
    return modifyRecord(handle, static_cast<UsrClsDataRec*>(record), spare, err);
}

bool TovoUsrClsSessionControl::modifyRecord(char* handle, UsrClsDataRec* record, int /*spare*/,
                                            int& err)
{
    err = 0;
    if (!record || calcGUIChecksum(record) != record->checksum) {
        err = TOVO_ERR_USRCLS_TAG;
        return true;
    }
    int stored = 0;
    if (!parseClassHandle(handle, stored)) {
        err = TOVO_ERR_USRCLS_NOT_FOUND;
        return true;
    }
    if (record->classNr != stored) {
        int e = 0;
        if (noExists(record->classNr, e)) {
            err = e != 0 ? e : TOVO_ERR_USRCLS_NOT_UNIQUE;
            return true;
        }
    }
    err = 0;
    encodePermissions(record);
    char assignments[SQL_UPDATE_SIZE] = {};
    bool failed = false;
    failed |= sqlAddAssignment(assignments, fc::uclClassNr, numberText(record->classNr).c_str());
    failed |= sqlAddAssignment(assignments, fc::uclDescription, record->description);
    failed |= sqlAddAssignment(assignments, fc::uclRights, record->rightsText);
    failed |= sqlAddAssignment(assignments, fc::uclChecksum,
                               numberText(calcTovoChecksum(record)).c_str());
    if (failed) {
        err = SQL_ERR_FAILED;
        return true;
    }
    std::string key = numberText(stored);
    return changeUserTables(session, this, nullptr, err, [&](int& e) {
        return tableManager->updateRecordByHandle(key.data(), assignments, e);
    });
}

bool TovoUsrClsSessionControl::deleteRecord(TovoResultSet** set, int row, int& out, int /*spare*/,
                                            int& err)
{
    err = 0;
    out = 0;
    char handle[TOVO_HANDLE_SIZE] = {};
    if (!set || getHandle(*set, handle, row, err)) return true;
    int number = 0;
    if (!parseClassHandle(handle, number)) {
        err = TOVO_ERR_USRCLS_NOT_FOUND;
        return true;
    }
    const std::string key = numberText(number);
    return changeUserTables(session, this, nullptr, err, [&](int& e) {
        return deleteUsrClsByField(session, &e, fc::uclClassNr, key.c_str());
    });
}

void TovoUsrClsSessionControl::initNewDataRec(void* record, int tag)
{
    if (tag != TOVO_RECORD_TAG_USERCLASS || !record) return;
    UsrClsDataRec* r = static_cast<UsrClsDataRec*>(record);
    std::memset(r, 0, sizeof *r);
    std::memset(r->rightsText, 64, TOVO_RIGHTS_COUNT);
    r->rightsText[TOVO_RIGHTS_COUNT] = 0;
}

bool TovoUsrClsSessionControl::noExists(int classNr, int& err)
{
    err = 0;
    TovoResultSet* set = nullptr;
    int count = 0;
    std::string number = numberText(classNr);
    bool failed = getList(&set, count, 2, err, number.data(), nullptr);
    delete set;
    // Not knowing is no "number in use": the failure is reported as such.
    if (failed && err == 0) err = SQL_ERR_FAILED;
    return failed || count > 0;
}

void TovoUsrClsSessionControl::destroyUsrClsResultSet(TovoResultSet* set)
{
    recordDestroySet(set, TOVO_USRCLS_SET_KIND, session, BAD_CALL);
}

// ---------------------------------------------------------------------------------------
// integrity

uint32_t TovoUsrClsSessionControl::calcGUIStringChecksum(const char* text)
{
    uint32_t sum = 0;
    unsigned k = GUI_STRING_START;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        sum += static_cast<uint32_t>(*p ^ k);
        k ^= 255u;
    }
    return sum;
}

uint32_t TovoUsrClsSessionControl::calcTovoStringChecksum(const char* text)
{
    uint32_t sum = 0;
    unsigned k = TOVO_STRING_START;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        unsigned x = (*p ^ k) & 0xFFu;
        // bits 0-2 up four places, bits 3-6 down three, bit 7 stays
        unsigned y = ((x & 0x07u) << 4) | ((x >> 3) & 0x0Fu) | (x & 0x80u);
        sum += y;
        k ^= 255u;
    }
    return sum;
}

uint32_t TovoUsrClsSessionControl::calcGUIBoolChecksum(const bool* flags, int count)
{
    uint32_t sum = 0, k = GUI_BOOL_START;
    for (int i = 0; i < count; ++i) {
        sum += flags[i] ? k : (k ^ GUI_BOOL_MASK);
        k ^= GUI_BOOL_STEP;
    }
    return sum;
}

uint32_t TovoUsrClsSessionControl::calcTovoBoolChecksum(const bool* flags, int count)
{
    uint32_t sum = 0, k = TOVO_BOOL_START;
    for (int i = 0; i < count; ++i) {
        sum += flags[i] ? k : (k ^ TOVO_BOOL_MASK);
        k ^= TOVO_BOOL_STEP;
    }
    return sum;
}

int TovoUsrClsSessionControl::calcGUIChecksum(const UsrClsDataRec* r)
{
    uint32_t bools[TOVO_RIGHTS_KINDS];
    for (int i = 0; i < TOVO_RIGHTS_KINDS; ++i) bools[i] = calcGUIBoolChecksum(r->rights[i], TOVO_RIGHTS_COUNT);
    char rights[sizeof r->rightsText];
    copyField(rights, r->rightsText, sizeof rights);
    char description[sizeof r->description];
    copyField(description, r->description, sizeof description);
    return static_cast<int>(record32(calcGUIStringChecksum(description), calcGUIStringChecksum(rights),
                                     bools, r->classNr));
}

int TovoUsrClsSessionControl::calcTovoChecksum(const UsrClsDataRec* r)
{
    uint32_t bools[TOVO_RIGHTS_KINDS];
    for (int i = 0; i < TOVO_RIGHTS_KINDS; ++i) bools[i] = calcTovoBoolChecksum(r->rights[i], TOVO_RIGHTS_COUNT);
    char rights[sizeof r->rightsText];
    copyField(rights, r->rightsText, sizeof rights);
    char description[sizeof r->description];
    copyField(description, r->description, sizeof description);
    return static_cast<int>(record32(calcTovoStringChecksum(description),
                                     calcTovoStringChecksum(rights), bools, r->classNr));
}

uint32_t TovoUsrClsSessionControl::foldTableChecksum(uint32_t sum, int position, int recordChecksum)
{
    uint32_t v = static_cast<uint32_t>(recordChecksum);
    uint32_t mix = ((v & TABLE_MASK_LOW) >> 3) + ((v & TABLE_MASK_HIGH) << 4);
    uint32_t k = (position & 1) ? (TABLE_START ^ TABLE_STEP) : TABLE_START;
    return sum + (mix ^ k);
}

bool TovoUsrClsSessionControl::calcClassChecksum(int& checksum)
{
    TovoResultSet* set = nullptr;
    int count = 0, err = 0;
    bool failed = getList(&set, count, -1, err, nullptr, nullptr);
    std::unique_ptr<TovoResultSet> owned(set);
    if (failed) return true;
    uint32_t sum = 0;
    for (int row = 0; row < count; ++row)
        sum = foldTableChecksum(sum, row, static_cast<int>(owned->getInt64Field(row, fc::uclChecksum)));
    checksum = static_cast<int>(sum);
    return false;
}

int TovoUsrClsSessionControl::calcClassChecksum()
{
    int checksum = 0;
    return calcClassChecksum(checksum) ? 0 : checksum;
}

bool TovoUsrClsSessionControl::verifyIntegrity(int& count, int& tableChecksum)
{
    TovoResultSet* set = nullptr;
    int err = 0;
    count = 0;
    bool failed = getList(&set, count, -2, err, nullptr, nullptr);
    std::unique_ptr<TovoResultSet> owned(set);
    if (failed) return true;
    uint32_t sum = 0;
    for (int row = 0; row < count; ++row) {
        char handle[TOVO_HANDLE_SIZE] = {};
        owned->getFieldBounded(handle, sizeof handle, row, fc::uclClassNr);
        UsrClsDataRec record;
        initNewDataRec(&record, TOVO_RECORD_TAG_USERCLASS);
        if (getRecordFromHandle(&record, handle, -1, err)) return true;
        if (calcTovoChecksum(&record) != record.checksum) return true;
        sum = foldTableChecksum(sum, row, record.checksum);
    }
    tableChecksum = static_cast<int>(sum);
    return false;
}

void TovoUsrClsSessionControl::decodePermissions(UsrClsDataRec* r)
{
    size_t n = strnlen(r->rightsText, sizeof r->rightsText);
    for (int i = 0; i < TOVO_RIGHTS_COUNT; ++i) {
        unsigned code = static_cast<size_t>(i) < n ? static_cast<unsigned char>(r->rightsText[i]) : 64u;
        unsigned bits = code >= 64u ? code - 64u : 0u;
        for (int kind = 0; kind < TOVO_RIGHTS_KINDS; ++kind) r->rights[kind][i] = (bits >> kind) & 1u;
    }
}

void TovoUsrClsSessionControl::encodePermissions(UsrClsDataRec* r)
{
    for (int i = 0; i < TOVO_RIGHTS_COUNT; ++i) {
        unsigned code = 64;
        for (int kind = 0; kind < TOVO_RIGHTS_KINDS; ++kind)
            if (r->rights[kind][i]) code += 1u << kind;
        r->rightsText[i] = static_cast<char>(code);
    }
    r->rightsText[TOVO_RIGHTS_COUNT] = 0;
}

// ---------------------------------------------------------------------------------------
// exchange

bool TovoUsrClsSessionControl::writeToFile(void* container, int& err)
{
    return recordWriteToFile(container, TBL_USERCLASSES, nullptr, err, [this](int* e) {
        return selectClasses(*e, nullptr, nullptr, nullptr);
    });
}

bool TovoUsrClsSessionControl::duplicateFromTemp(int& err)
{
    err = 0;
    if (sqlRefuseNonTransactional(session, err)) return true;   // nothing deleted yet
    // Delete, copy and the checksum of the new table as one unit: a copy that fails leaves the
    // classes as they were.
    return changeUserTables(session, this, nullptr, err, [this](int& e) {
        if (deleteAllUsrCls(session, &e)) return true;
        return sqlCopyFromTemp(session, &e, TBL_USERCLASSES, nullptr);
    });
}
