/*
 * Stores and checks the user classes: each list, read, insert, update and delete on the class
 * table passes through here, mostly by way of the CLASSES description. A handle is turned into a
 * class number, the row is selected, and the rights letters are unpacked into flags. On the way
 * back, the caller's checksum is tested first, then the letters are rebuilt from the flags and a
 * second checksum is computed for storing. The writes run inside changeUserTables. The integrity
 * functions read the classes in checksum order and fold their checksums into one value for the
 * table. The session pointer starts as null and must be set before a call that reaches the
 * database.
 */
#include "db/TovoUsrClsSessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoListSets.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoTableEngines.h"
#include "db/TovoTableManager.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// ---- checksum constants (the same in every installation that shares data) ----
constexpr unsigned GUI_STRING_START = 0x5B;
constexpr unsigned TOVO_STRING_START = 0xA7;
// START is the key of a true flag at even places, and STEP toggles it for odd ones. MASK turns a
// true flag's key into that of a false one: at place 0 the GUI sum gains 0x3D1 for true and 0x3D1
// ^ 0x2A5 = 0x174 for false. Changing a value here invalidates the checksums made with it.
constexpr uint32_t GUI_BOOL_START = 0x3D1, GUI_BOOL_MASK = 0x2A5, GUI_BOOL_STEP = 0x1F3;
constexpr uint32_t TOVO_BOOL_START = 0x6C5, TOVO_BOOL_MASK = 0x4B9, TOVO_BOOL_STEP = 0x0E7;
constexpr uint32_t TABLE_START = 0x13579BDFu, TABLE_STEP = 0x2468ACE0u;
// Each mask clears the bits that the shift in foldTableChecksum would push out: the low three
// before the shift right, the top four before the shift left.
constexpr uint32_t TABLE_MASK_LOW = 0xFFFFFFF8u, TABLE_MASK_HIGH = 0x0FFFFFFFu;

// The rights travel as their letters (rightsText); the class number is the key, which an
// insert takes from its handle and an update may change; the stored checksum is the
// library's, written from the record and read only where the caller asks for it.
const TovoRecordField FIELDS[] = {
    tovoField<&UsrClsDataRec::classNr>(fc::uclClassNr, TOVO_FIELD_READ | TOVO_FIELD_UPDATE),
    tovoField<&UsrClsDataRec::description>(fc::uclDescription),
    tovoField<&UsrClsDataRec::rightsText>(fc::uclRights),
    tovoField<&UsrClsDataRec::checksum>(fc::uclChecksum, TOVO_FIELD_INSERT | TOVO_FIELD_UPDATE),
};

// Mode 1 brings its own comparison value; mode 2 has none and takes it from sel1, which is how
// noExists looks up one number.
const TovoListMode MODES[] = {
    {1, fc::uclClassNr, SQL_GT, "100"},
    {2, fc::uclClassNr, SQL_EQ, nullptr},
};
// The value -1 ends a field list, so a new column goes before it.
const int LIST_COLUMNS[] = {fc::uclClassNr, fc::uclDescription, -1};
const int BY_NUMBER[] = {fc::uclClassNr, -1};

// Writes go through the control's table manager.
const TovoRecordTable CLASSES{
    .tableId = TBL_USERCLASSES,
    .keyField = fc::uclClassNr,
    .listKind = TovoUsrClsListSet::KIND,
    .select = tovoSelectOf<selectUsrClsListSet>,
    .fields = FIELDS,
    .listModes = MODES,
    .listOrder = BY_NUMBER,
    .listColumns = LIST_COLUMNS,
    .notFound = TOVO_ERR_USRCLS_NOT_FOUND,
    .notUnique = TOVO_ERR_USRCLS_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a UsrClsResultSet on a foreign object, ignored.",
};

// A class handle is the class number as decimal text; anything else names no class (the
// server would read "abc" as class 0). The number's text into key.
bool classKey(const char* handle, std::string& key)
{
    if (!handle || !*handle) return false;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would reject a good handle.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(handle, &end, 10);
    // The whole text must be used up, so "12a" fails. The int limits matter where long is wider
    // than int.
    if (errno != 0 || *end != 0 || v < INT_MIN || v > INT_MAX) return false;
    // The key is written afresh from the value, so "007" and "7" give the same key and compare
    // equal in modifyRecord.
    key = numberText(v);
    return true;
}

// The record as stored: the rights' letters from the flags, the library's checksum.
UsrClsDataRec storedForm(UsrClsDataRec* record)
{
    // The letters must be rebuilt before the checksum is taken, because it covers the letters as
    // well as the flags. This changes the caller's record too, while its checksum field keeps the
    // program's value; only the copy gets the library's.
    TovoUsrClsSessionControl::encodePermissions(record);
    UsrClsDataRec stored = *record;
    stored.checksum = TovoUsrClsSessionControl::calcTovoChecksum(record);
    return stored;
}

// A record as the program hands it over carries the program's checksum; another gives 13.
[[nodiscard]] bool notFromProgram(const UsrClsDataRec* record, int& err)
{
    // A null record is refused here too, so callers may dereference the record once this returns
    // false. It has to run before storedForm, which may rewrite letters that the program's
    // checksum covers.
    if (record && TovoUsrClsSessionControl::calcGUIChecksum(record) == record->checksum) return false;
    err = TOVO_ERR_USRCLS_TAG;
    return true;
}

// Each step doubles the sum so far, which gives every part its own weight: description 64, rights
// letters 32, the four flag sums 16, 8, 4 and 2, class number 1. The arithmetic is unsigned and
// wraps at 32 bits. The order of the parts is thus part of the stored format.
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
    : tableManager(std::make_unique<TovoTableManager>(fc::uclClassNr, TovoUsrClsListSet::KIND))
{
}

// Defined here because the unique_ptr needs the complete TovoTableManager to delete it, and the
// header only declares that class.
TovoUsrClsSessionControl::~TovoUsrClsSessionControl() = default;

// ---------------------------------------------------------------------------------------
// slots

bool TovoUsrClsSessionControl::getList(TovoResultSet** set, int& count, int listMode, int& err,
                                       char* sel1, char* /*sel2*/)
{
    if (listMode != -1 && listMode != -2) return CLASSES.list(session, set, count, listMode, sel1, err);
    // The checksums, or the class numbers, in the order the table checksum folds them.
    static const int CHECKSUM[] = {fc::uclChecksum, -1};
    // Both lists are sorted by the checksum column, so a class has the same position in either one
    // and folds with the same key. Classes with equal checksums may swap places without changing
    // the result.
    static const int NUMBER[] = {fc::uclClassNr, -1};
    err = 0;
    char orderBy[SQL_FIELD_NAME_SIZE * 2] = {};
    sqlSetFieldList(orderBy, CHECKSUM);
    return handOutList(selectUsrClsListSet(session, err, listMode == -1 ? CHECKSUM : NUMBER, nullptr, orderBy),
                       set, count, err);
}

bool TovoUsrClsSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int mode,
                                           int& err)
{
    if (CLASSES.foreignSet(set, err)) return true;
    // A null line is no error: the set has been checked and nothing is written.
    if (!line) return false;
    if (mode == 1) {
        set->getFieldBounded(line, TOVO_USRCLS_LINE_SIZE, row, fc::uclChecksum);
    } else if (mode == 2) {
        set->getFieldOfLen(line, row, fc::uclClassNr, 3);
    } else {
        // Three characters and the zero. Class 7 described as "Cashier" becomes "  7 Cashier".
        char number[4];
        set->getFieldOfLen(number, row, fc::uclClassNr, 3);
        std::string text = std::string(number) + " " + set->getFieldText(row, fc::uclDescription);
        copyField(line, text.c_str(), TOVO_USRCLS_LINE_SIZE);
    }
    return false;
}

bool TovoUsrClsSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return CLASSES.readKey(set, row, handle, err);
}

int TovoUsrClsSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

bool TovoUsrClsSessionControl::getRecord(TovoResultSet* set, void* record, int tag, int row,
                                         int checksumMode, int& err)
{
    if (wrongRecordTag(tag, TOVO_RECORD_TAG_USERCLASS, TOVO_ERR_USRCLS_TAG, err)) return true;
    char handle[TOVO_HANDLE_SIZE] = {};
    // The row supplies only the handle; the record is then selected anew from the table. A list
    // that holds few columns is therefore enough, and the values are current rather than those of
    // the time of listing.
    if (getHandle(set, handle, row, err)) return true;
    return getRecordFromHandle(static_cast<UsrClsDataRec*>(record), handle, checksumMode, err);
}

bool TovoUsrClsSessionControl::getListInfoFromHandle(char* line, char* handle, int mode, int& err)
{
    err = 0;
    // Cleared before the first check, so a failed lookup leaves an empty line and not the caller's
    // old text.
    if (line) line[0] = 0;
    std::string key;
    if (!classKey(handle, key)) {
        err = TOVO_ERR_USRCLS_NOT_FOUND;
        return true;
    }
    std::unique_ptr<TovoResultSet> set(CLASSES.selectOne(session, key.c_str(), err));
    if (err != 0) return true;
    return getListInfo(set.get(), line, 0, mode, err);
}

bool TovoUsrClsSessionControl::getHandleAndInfoFromId(char* line, char* handle, char* id, int format,
                                                      int& err)
{
    return recordNoLookUpById(line, handle, id, format, err);
}

bool TovoUsrClsSessionControl::getRecordFromHandle(void* record, int tag, char* handle,
                                                   int checksumMode, int& err)
{
    if (wrongRecordTag(tag, TOVO_RECORD_TAG_USERCLASS, TOVO_ERR_USRCLS_TAG, err)) return true;
    return getRecordFromHandle(static_cast<UsrClsDataRec*>(record), handle, checksumMode, err);
}

bool TovoUsrClsSessionControl::getRecordFromHandle(UsrClsDataRec* record, char* handle,
                                                   int checksumMode, int& err)
{
    err = 0;
    std::string key;
    // A missing record buffer is reported with the same code as an unknown class.
    if (!record || !classKey(handle, key)) {
        err = TOVO_ERR_USRCLS_NOT_FOUND;
        return true;
    }
    std::unique_ptr<TovoResultSet> set(CLASSES.selectOne(session, key.c_str(), err));
    if (err != 0) return true;
    // The checksum field is not marked for reading, so without mode -1 record->checksum keeps
    // whatever the caller had in it.
    CLASSES.fields.readRow(set.get(), 0, record);
    // The row holds only the letters; the flags must be derived from them before calcTovoChecksum
    // can be applied to the record.
    decodePermissions(record);
    if (checksumMode == -1) record->checksum = static_cast<int>(set->getInt64Field(0, fc::uclChecksum));
    return false;
}

bool TovoUsrClsSessionControl::createNewRecord(TovoResultSet** set, void* record, int tag,
                                               char* handle, int& outA, int& outB, int /*spareA*/,
                                               int spareB, int& err)
{
    // The outputs are set before the tag check, so they are defined on a refusal as well.
    if (set) *set = nullptr;
    outA = 0;
    outB = 0;
    if (wrongRecordTag(tag, TOVO_RECORD_TAG_USERCLASS, TOVO_ERR_USRCLS_TAG, err)) return true;
    return createNewRecord(handle, static_cast<UsrClsDataRec*>(record), spareB, err);
}

bool TovoUsrClsSessionControl::createNewRecord(char* handle, UsrClsDataRec* record, int /*spare*/,
                                               int& err)
{
    err = 0;
    if (notFromProgram(record, err)) return true;
    // Only a positive number is looked up first; 0 or a negative one goes straight on to the
    // insert.
    if (record->classNr > 0 && numberInUse(record->classNr, err)) return true;
    const std::string number = numberText(record->classNr);
    // The handle is filled before the write, so its content does not tell whether the insert
    // succeeded; the return value does.
    if (handle) copyField(handle, number.c_str(), TOVO_HANDLE_SIZE);
    UsrClsDataRec stored = storedForm(record);
    return changeUserTables(session, this, nullptr, err, [&](int& e) {
        return CLASSES.insert(session, tableManager.get(), number.c_str(), &stored, e);
    });
}

bool TovoUsrClsSessionControl::modifyRecord(TovoResultSet* set, void* record, int tag, int row,
                                            int spare, int& err)
{
    if (wrongRecordTag(tag, TOVO_RECORD_TAG_USERCLASS, TOVO_ERR_USRCLS_TAG, err)) return true;
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return modifyRecord(handle, static_cast<UsrClsDataRec*>(record), spare, err);
}

bool TovoUsrClsSessionControl::modifyRecord(char* handle, UsrClsDataRec* record, int /*spare*/,
                                            int& err)
{
    err = 0;
    if (notFromProgram(record, err)) return true;
    std::string key;
    if (!classKey(handle, key)) {
        err = TOVO_ERR_USRCLS_NOT_FOUND;
        return true;
    }
    // The lookup runs only when the number changes, since an unchanged one would find the class
    // itself and be refused. With handle "120", a record numbered 120 passes at once, while 130
    // must be free.
    if (numberText(record->classNr) != key && numberInUse(record->classNr, err)) return true;
    UsrClsDataRec stored = storedForm(record);
    return changeUserTables(session, this, nullptr, err, [&](int& e) {
        // The key is the old number and selects the row; the record carries the number it will
        // have afterwards.
        return CLASSES.update(session, tableManager.get(), key.c_str(), &stored, e);
    });
}

bool TovoUsrClsSessionControl::deleteRecord(TovoResultSet** set, int row, int& out, int /*spare*/,
                                            int& err)
{
    err = 0;
    out = 0;
    char handle[TOVO_HANDLE_SIZE] = {};
    if (!set || getHandle(*set, handle, row, err)) return true;
    std::string key;
    if (!classKey(handle, key)) {
        err = TOVO_ERR_USRCLS_NOT_FOUND;
        return true;
    }
    return changeUserTables(session, this, nullptr, err, [&](int& e) {
        return deleteUsrClsByField(session, e, fc::uclClassNr, key.c_str());
    });
}

void TovoUsrClsSessionControl::initNewDataRec(void* record, int tag)
{
    // With a wrong tag or a null record nothing is touched, and the caller is not told.
    if (tag != TOVO_RECORD_TAG_USERCLASS || !record) return;
    UsrClsDataRec* r = static_cast<UsrClsDataRec*>(record);
    std::memset(r, 0, sizeof *r);
    // Code 64 is the letter for a place without any right. The text thus agrees with the zeroed
    // flags, just as encodePermissions would write it.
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
    // Only the count is needed. The set is deleted on failure too, where it may still be null.
    delete set;
    // Not knowing is no "number in use": the failure is reported as such.
    if (failed && err == 0) err = SQL_ERR_FAILED;
    return failed || count > 0;
}

bool TovoUsrClsSessionControl::numberInUse(int classNr, int& err)
{
    // The check gets its own error variable, so err stays as it was when the number is free.
    int e = 0;
    if (!noExists(classNr, e)) return false;
    // A failed check keeps its own code and is not passed off as a number in use.
    err = e != 0 ? e : TOVO_ERR_USRCLS_NOT_UNIQUE;
    return true;
}

void TovoUsrClsSessionControl::destroyUsrClsResultSet(TovoResultSet* set) { CLASSES.destroy(set, session); }

// ---------------------------------------------------------------------------------------
// integrity

uint32_t TovoUsrClsSessionControl::calcGUIStringChecksum(const char* text)
{
    uint32_t sum = 0;
    unsigned k = GUI_STRING_START;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        sum += static_cast<uint32_t>(*p ^ k);
        // The key alternates between 0x5B and 0xA4, so neighbouring letters count differently:
        // "AB" gives 0x1A + 0xE6 = 256, "BA" gives 0x19 + 0xE5 = 254. A null text sums to 0, like
        // an empty one.
        k ^= 255u;
    }
    return sum;
}

uint32_t TovoUsrClsSessionControl::calcTovoStringChecksum(const char* text)
{
    uint32_t sum = 0;
    unsigned k = TOVO_STRING_START;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        // For "A" at the first place, x is 0x41 ^ 0xA7 = 0xE6. Its low bits 6 move up to 0x60, the
        // middle bits give 0x0C and the top bit stays 0x80, so y is 0xEC. The three parts do not
        // overlap, so no bit of x is lost.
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
        // The key has two values, 0x3D1 at even places and 0x222 at odd ones.
        k ^= GUI_BOOL_STEP;
    }
    return sum;
}

uint32_t TovoUsrClsSessionControl::calcTovoBoolChecksum(const bool* flags, int count)
{
    uint32_t sum = 0, k = TOVO_BOOL_START;
    for (int i = 0; i < count; ++i) {
        // At place 0 a true flag adds 0x6C5 and a false one 0x27C. False flags count as well, so
        // the sum also depends on count.
        sum += flags[i] ? k : (k ^ TOVO_BOOL_MASK);
        k ^= TOVO_BOOL_STEP;
    }
    return sum;
}

int TovoUsrClsSessionControl::calcGUIChecksum(const UsrClsDataRec* r)
{
    uint32_t bools[TOVO_RIGHTS_KINDS];
    for (int i = 0; i < TOVO_RIGHTS_KINDS; ++i) bools[i] = calcGUIBoolChecksum(r->rights[i], TOVO_RIGHTS_COUNT);
    // The string sum runs until a zero byte, so it works on copies bounded by the size of the
    // arrays.
    char rights[sizeof r->rightsText];
    copyField(rights, r->rightsText, sizeof rights);
    char description[sizeof r->description];
    copyField(description, r->description, sizeof description);
    return static_cast<int>(record32(calcGUIStringChecksum(description), calcGUIStringChecksum(rights),
                                     bools, r->classNr));
}

// Has the same shape as calcGUIChecksum but uses the library's string and flag sums. Letters and
// flags both enter, so they must agree: decodePermissions sees to that after a read,
// encodePermissions before a write.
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
    // Made unsigned so that the shift right brings in zeros for a negative checksum too.
    uint32_t v = static_cast<uint32_t>(recordChecksum);
    uint32_t mix = ((v & TABLE_MASK_LOW) >> 3) + ((v & TABLE_MASK_HIGH) << 4);
    // Odd positions use 0x373F373F, even ones 0x13579BDF. A checksum of 0x10 mixes to 0x2 + 0x100
    // = 0x102 and adds 0x13579ADD at position 0, but 0x373F363D at position 1. That is why the
    // rows must come in a fixed order.
    uint32_t k = (position & 1) ? (TABLE_START ^ TABLE_STEP) : TABLE_START;
    return sum + (mix ^ k);
}

bool TovoUsrClsSessionControl::calcClassChecksum(int& checksum)
{
    TovoResultSet* set = nullptr;
    int count = 0, err = 0;
    bool failed = getList(&set, count, -1, err, nullptr, nullptr);
    // Takes ownership before the failure test, so the set is freed on either way out.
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
    // An empty table also folds to 0, so this result alone does not tell it from a failed read.
    return calcClassChecksum(checksum) ? 0 : checksum;
}

bool TovoUsrClsSessionControl::verifyIntegrity(int& count, int& tableChecksum)
{
    TovoResultSet* set = nullptr;
    int err = 0;
    count = 0;
    // Lists the class numbers rather than the checksums, because each class is read in full below;
    // the order is that of calcClassChecksum, so the fold agrees with it.
    bool failed = getList(&set, count, -2, err, nullptr, nullptr);
    std::unique_ptr<TovoResultSet> owned(set);
    if (failed) return true;
    uint32_t sum = 0;
    for (int row = 0; row < count; ++row) {
        char handle[TOVO_HANDLE_SIZE] = {};
        owned->getFieldBounded(handle, sizeof handle, row, fc::uclClassNr);
        UsrClsDataRec record;
        initNewDataRec(&record, TOVO_RECORD_TAG_USERCLASS);
        // Mode -1 is needed here: without it the comparison below would run against the zero from
        // initNewDataRec.
        if (getRecordFromHandle(&record, handle, -1, err)) return true;
        // Stops at the first mismatch. By then count holds the number of classes listed, while
        // tableChecksum is still untouched.
        if (calcTovoChecksum(&record) != record.checksum) return true;
        sum = foldTableChecksum(sum, row, record.checksum);
    }
    tableChecksum = static_cast<int>(sum);
    return false;
}

void TovoUsrClsSessionControl::decodePermissions(UsrClsDataRec* r)
{
    // The length is limited to the array, so a text without its zero is not read past the end.
    size_t n = strnlen(r->rightsText, sizeof r->rightsText);
    for (int i = 0; i < TOVO_RIGHTS_COUNT; ++i) {
        unsigned code = static_cast<size_t>(i) < n ? static_cast<unsigned char>(r->rightsText[i]) : 64u;
        // The low four bits of the offset from 64 are the four kinds. "E" is code 69, offset 5,
        // binary 101, so the right is granted for kinds 0 and 2. A code below 64 grants nothing.
        unsigned bits = code >= 64u ? code - 64u : 0u;
        for (int kind = 0; kind < TOVO_RIGHTS_KINDS; ++kind) r->rights[kind][i] = (bits >> kind) & 1u;
    }
}

void TovoUsrClsSessionControl::encodePermissions(UsrClsDataRec* r)
{
    for (int i = 0; i < TOVO_RIGHTS_COUNT; ++i) {
        // Starting from 64 keeps every letter nonzero, so the text has its full 255 letters even
        // when no right is set. Kinds 0 and 2 add 1 and 4, which gives 69, the letter "E".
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
    return CLASSES.writeToFile(session, container, err);
}

bool TovoUsrClsSessionControl::duplicateFromTemp(int& err)
{
    err = 0;
    if (sqlRefuseNonTransactional(session, err)) return true;   // nothing deleted yet
    // Delete, copy and the checksum of the new table as one unit: a copy that fails leaves the
    // classes as they were.
    return changeUserTables(session, this, nullptr, err, [this](int& e) {
        // The delete has to come first, as it would otherwise take the copied rows with it; if it
        // fails, nothing is copied.
        if (deleteAllUsrCls(session, e)) return true;
        return sqlCopyFromTemp(session, e, TBL_USERCLASSES, nullptr);
    });
}
