/*
 * Stores and reads categories, each a code with a gender and an age range, through the table
 * description CATEGORIES, and answers look-ups by code, by gender and age, and by code prefix. The
 * look-ups for a single handle build a condition and leave the choice among the matches to
 * firstHandleWhere. getSplitCode joins gender, youngest age and code prefix into group codes,
 * taking the ages from getFirstAgeForMainCat. Each control keeps the list positions of the codes
 * in its sortIndex, stamped with a change count shared by all controls, so a change made through
 * one makes the others reload. setSession has to come before the database work.
 */
#include "masterdata/TovoCategorySessionControl.h"

#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoTableCatalogue.h"
#include "db/TovoTableChangeCount.h"
#include "db/TovoTableManager.h"
#include "masterdata/TovoSelIDsCodeText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The result of getFirstAgeForMainCat when the query is refused.
constexpr int NO_FIRST_AGE = 999;

// Every control's sort index is loaded at a count of the categories' changes.
TovoTableChangeCount categoryChanges;

// The descriptions in the order of the table: the full one, the two-character, the
// one-character.
const TovoRecordField FIELDS[] = {
    tovoField<&CategoryDataRec::lbcCategoryCode>(fc::lbcCategoryCode),
    tovoField<&CategoryDataRec::lbcDisplayAs>(fc::lbcDisplayAs),
    tovoField<&CategoryDataRec::lbcGender>(fc::lbcGender),
    tovoField<&CategoryDataRec::lbcDescCategory>(fc::lbcDescCategory),
    tovoField<&CategoryDataRec::lbcDescCategory2>(fc::lbcDescCategory2),
    tovoField<&CategoryDataRec::lbcDescCategory1>(fc::lbcDescCategory1),
    tovoField<&CategoryDataRec::lbcAgeFrom>(fc::lbcAgeFrom),
    tovoField<&CategoryDataRec::lbcAgeTill>(fc::lbcAgeTill),
};

// Both modes select by code. Mode 0 is not listed here, and getCategorySortIndex uses it to get
// the list without a selection.
const TovoListMode MODES[] = {
    {1, fc::lbcCategoryCode, SQL_EQ, nullptr},
    {2, fc::lbcCategoryCode, SQL_EQ, nullptr},
};
// Youngest starting age first, then gender. The positions returned by getCategorySortIndex follow
// this order, so changing it changes those numbers too.
const int ORDER[] = {fc::lbcAgeFrom, fc::lbcGender, -1};
// Covers the handle and what the display lines show, but not every field of the record:
// lbcDisplayAs and the two short descriptions are missing. A full record therefore has to be read
// by handle.
const int LIST_COLUMNS[] = {fc::lbcID,      fc::lbcCategoryCode, fc::lbcGender,
                            fc::lbcDescCategory, fc::lbcAgeFrom, fc::lbcAgeTill, -1};

// The changed hook links this description to the sort index: it raises the shared count, which
// makes loaded positions out of date in every control.
const TovoRecordTable CATEGORIES{
    .tableId = TBL_CATEGORIES,
    .keyField = fc::lbcID,
    .deletedField = fc::lbcDeleted,
    .listKind = TovoCategoryListSet::KIND,
    .select = tovoSelectOf<selectCategoryListSet>,
    .fields = FIELDS,
    .listModes = MODES,
    .listOrder = ORDER,
    .listColumns = LIST_COLUMNS,
    .notFound = TOVO_ERR_CATEGORY_NOT_FOUND,
    .notUnique = TOVO_ERR_CATEGORY_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a LbCategoryResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of general LbCategory data in database without succes.",
    .badDuplicate = "Bad duplicate: Reading Category record failed.",
    .refusedReadBackNotStored = true,
    .changed = TovoCategorySessionControl::clearSortIndexCache,
};

// A column's value cut to a field of size bytes (what a record field can hold).
std::string fieldCut(TovoResultSet* set, int row, int fieldCode, int size)
{
    // size counts the closing zero, as the size of a record field does. A size above 256 is
    // limited to the buffer, so the read cannot run past it.
    char buffer[256];
    set->getFieldBounded(buffer, size_t(size) < sizeof buffer ? size_t(size) : sizeof buffer, row,
                         fieldCode);
    return buffer;
}

// The first count characters of text (all of it when shorter; none for a count of 0 or less).
std::string prefixOf(const std::string& text, int count)
{
    // Has to come before the cast: a negative count turned into size_t would be huge and return
    // the whole text instead of none. "AB2" with count 2 gives "AB".
    if (count <= 0) return std::string();
    return text.substr(0, size_t(count));
}

// The age is padded with blanks to three places, so text order within a gender is age order: 'F',
// 7, "AB" gives "F  7AB", which sorts before "F 11AB". Without the padding 11 would come before 7.
// NO_FIRST_AGE also fits the three places and sorts last.
void writeSplitCode(char* split, char letter, int age, const std::string& code)
{
    std::snprintf(split, TOVO_SPLIT_CODE_SIZE, "%c%3u%s", letter, unsigned(age), code.c_str());
}

} // namespace

TovoCategorySessionControl::TovoCategorySessionControl()
    : tableManager(std::make_unique<TovoTableManager>(fc::lbcID, LIST_SET_KIND))
{
}

TovoCategorySessionControl::~TovoCategorySessionControl() = default;

void TovoCategorySessionControl::setSession(TovoClientSession* newSession, TovoConfig* newConfig)
{
    // Must be tested before session is overwritten. Another session may mean other categories, so
    // the loaded codes are dropped; setting the same session again keeps them.
    if (newSession != session) sortIndex = SortIndex(categoryChanges.now());
    session = newSession;
    configuration = newConfig;
    // The manager needs the session itself, because its calls for handles and selections are not
    // given one.
    tableManager->setSession(newSession);
}

void TovoCategorySessionControl::clearSortIndexCache()
{
    // Touches no control's index directly. Each control compares its stamp with the count at its
    // next getCategorySortIndex and reloads then, so this works without a list of the living
    // controls.
    categoryChanges.changed();
}

// ---------------------------------------------------------------------------------------
// Lists

bool TovoCategorySessionControl::getList(TovoResultSet** set, int& count, int listMode, int& err,
                                         char* sel1, char* /*sel2*/)
{
    return CATEGORIES.list(session, set, count, listMode, sel1, err);
}

bool TovoCategorySessionControl::getListInfo(TovoResultSet* set, char* line, int row, int format,
                                             int& err)
{
    // Tested before the null line, so a set of another kind is reported even when the caller wants
    // no text.
    if (CATEGORIES.foreignLine(set, line, err)) return true;
    if (!line) return false;
    std::string code = fieldCut(set, row, fc::lbcCategoryCode, TOVO_CATEGORY_CODE_SIZE);
    std::string description = fieldCut(set, row, fc::lbcDescCategory, TOVO_CATEGORY_NAME_SIZE);
    switch (format) {
    case 0:
        // Code "AB2" with name "Juniors" gives "AB2 Juniors"; a shorter code is filled up to three
        // places so that the names line up.
        std::snprintf(line, TOVO_CATEGORY_LINE_SIZE, "%-3s %s", code.c_str(), description.c_str());
        break;
    case 1:
        // Name and ages stand in columns too: ages 7 to 8 end the line as " 7 -  8". A name longer
        // than 30 characters is not cut to its column and pushes the ages to the right.
        std::snprintf(line, TOVO_CATEGORY_LINE_SIZE, "%-3s  %-30s  %2i - %2i", code.c_str(),
                      description.c_str(), set->getIntField(row, fc::lbcAgeFrom),
                      set->getIntField(row, fc::lbcAgeTill));
        break;
    case 2: std::snprintf(line, TOVO_CATEGORY_LINE_SIZE, "%-3s", code.c_str()); break;
    default: break;
    }
    return false;
}

int TovoCategorySessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

bool TovoCategorySessionControl::encodeSelIDs(TovoResultSet* set, bool* ticked, char* code,
                                              int size, int& err)
{
    return tableManager->encodeSelIDs(set, ticked, code, size, err);
}

bool TovoCategorySessionControl::decodeSelIDs(TovoResultSet* set, bool* ticked, char* code,
                                              int size, int& err)
{
    return tableManager->decodeSelIDs(set, ticked, code, size, err);
}

bool TovoCategorySessionControl::decodeSelIDs(long long* ids, int& count, char* code, int max,
                                              int& err)
{
    return tableManager->decodeSelIDs(ids, count, code, max, err);
}

bool TovoCategorySessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return CATEGORIES.readKey(set, row, handle, err);
}

bool TovoCategorySessionControl::getListInfoHandle(TovoResultSet* set, int row, char* line,
                                                   char* handle, int& err)
{
    // The handle is read before the text here, so the line is emptied first; otherwise a failed
    // handle would leave old text in it.
    if (line) line[0] = 0;
    if (getHandle(set, handle, row, err)) return true;
    return getListInfo(set, line, row, 0, err);
}

char* TovoCategorySessionControl::getInfoFromHandle(char* line, char* handle, int format)
{
    if (!line) return line;
    line[0] = 0;
    // This error stays local. The caller learns of a failure only through an empty line.
    int err = 0;
    std::unique_ptr<TovoResultSet> set(CATEGORIES.selectOne(session, handle, err));
    // A text that cannot be read stays empty.
    if (err == 0) static_cast<void>(getListInfo(set.get(), line, 0, format, err));
    return line;
}

void TovoCategorySessionControl::destroyCategoryResultSet(TovoResultSet* set)
{
    CATEGORIES.destroy(set, session);
}

// ---------------------------------------------------------------------------------------
// Records

void TovoCategorySessionControl::getRecordData(TovoResultSet* set, CategoryDataRec* rec, int row,
                                               int /*spare*/)
{
    // The row must carry every column of FIELDS. A set from getList does not, so use getRecord for
    // its rows.
    CATEGORIES.fields.readRow(set, row, rec);
}

bool TovoCategorySessionControl::getRecordFromHandle(CategoryDataRec* rec, char* handle, int /*spare*/,
                                                     int& err)
{
    return CATEGORIES.readRecord(session, handle, rec, err);
}

bool TovoCategorySessionControl::getRecord(TovoResultSet* set, CategoryDataRec* rec, int row,
                                           int /*spare*/, int& err)
{
    return CATEGORIES.readRecordOfRow(session, set, row, rec, err);
}

char* TovoCategorySessionControl::getCategoryCode(char* handle, char* code, char* displayAs,
                                                  int& err)
{
    CategoryDataRec rec{};
    bool failed = getRecordFromHandle(&rec, handle, 0, err);
    // Both texts are written even after a failed read, then as empty ones, so no old value
    // survives. The return value is the code pointer passed in and may be null; success shows in
    // err alone.
    if (code) copyField(code, failed ? "" : rec.lbcCategoryCode, TOVO_CATEGORY_CODE_SIZE);
    if (displayAs) copyField(displayAs, failed ? "" : rec.lbcDisplayAs, TOVO_CATEGORY_CODE_SIZE);
    return code;
}

char* TovoCategorySessionControl::getCategoryName(char* handle, char* name, int& err)
{
    CategoryDataRec rec{};
    bool failed = getRecordFromHandle(&rec, handle, 0, err);
    if (name) copyField(name, failed ? "" : rec.lbcDescCategory, TOVO_CATEGORY_NAME_SIZE);
    return name;
}

char* TovoCategorySessionControl::getCategoryPart(char* handle, int part, char* text, int& err)
{
    if (text) text[0] = 0;
    CategoryDataRec rec{};
    // The read runs before text is tested, so err is set even when no text is wanted.
    if (getRecordFromHandle(&rec, handle, 0, err) || !text) return text;
    // Part 1 is the one-character description, 2 the two-character one and 3 the full one; another
    // part gives an empty text without an error. The copy below uses the full name size for every
    // part, so text needs that much room even for part 1.
    const char* chosen = part == 1 ? rec.lbcDescCategory1
                       : part == 2 ? rec.lbcDescCategory2
                       : part == 3 ? rec.lbcDescCategory
                                   : "";
    copyField(text, chosen, TOVO_CATEGORY_NAME_SIZE);
    return text;
}

// ---------------------------------------------------------------------------------------
// Look-ups

bool TovoCategorySessionControl::firstHandleWhere(char* handle, const char* where, int& err)
{
    if (handle) handle[0] = 0;
    // Deleted categories answer too, so that old codes and ages still resolve, but a live
    // category always comes first.
    static const int COLUMNS[] = {fc::lbcID, -1};
    // "0" sorts before "1", so live rows come first, and the lowest ID decides among equals. If a
    // deleted category 5 and live ones 8 and 9 match, the answer is 8; if only 5 matches, it is 5.
    static const int ORDER[] = {fc::lbcDeleted, fc::lbcID, -1};
    char orderBy[SQL_FIELD_NAME_SIZE * 2] = {};
    sqlSetFieldList(orderBy, ORDER);
    std::unique_ptr<TovoResultSet> set(selectCategoryListSet(session, err, COLUMNS, where, orderBy));
    // err is not reset in this method. The callers set it to 0 before they build the condition, so
    // that an older error is not taken for a failure of this look-up.
    if (err != 0) return true;
    if (set->getRowCount() == 0) {
        err = TOVO_ERR_CATEGORY_NOT_FOUND;
        return true;
    }
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::lbcID);
    return false;
}

bool TovoCategorySessionControl::getHandleFromCode(char* handle, char* code, int& err)
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::lbcCategoryCode, SQL_EQ, argText(code).c_str(), err);
    return firstHandleWhere(handle, where, err);
}

bool TovoCategorySessionControl::codeExists(char* code, int& err)
{
    char scratch[TOVO_HANDLE_SIZE] = {};
    // Deleted categories count as well, since the look-up finds them: the code of a deleted
    // category is still taken, unlike that of a deleted area.
    if (!getHandleFromCode(scratch, code, err)) return true;
    if (err == TOVO_ERR_CATEGORY_NOT_FOUND) {
        err = 0;
        return false;
    }
    // Another error, such as a refused query, also answers true, so a code is reported free only
    // after a look-up that found nothing. err stays set to tell the two cases apart.
    return true;
}

bool TovoCategorySessionControl::getHandleFromGenderAge(char* handle, ENUM_GENDER gender, int age,
                                                        int& err)
{
    err = 0;
    std::string ageText = numberText(age);
    char where[SQL_SELECT_SIZE] = {};
    // Both ends of the age range belong to it: age 12 fits 11 to 12 as well as 12 to 13. When
    // ranges overlap like this, firstHandleWhere picks the live category with the lowest ID.
    sqlAddCondition(where, fc::lbcGender, SQL_EQ, numberText(int(gender)).c_str(), err);
    sqlAddAndCondition(where, fc::lbcAgeFrom, SQL_LE, ageText.c_str(), err);
    sqlAddAndCondition(where, fc::lbcAgeTill, SQL_GE, ageText.c_str(), err);
    return firstHandleWhere(handle, where, err);
}

bool TovoCategorySessionControl::getList1pk(char* handle, long long id, int& err)
{
    return CATEGORIES.readBackKey(session, numberText(id).c_str(), handle, err);
}

bool TovoCategorySessionControl::decodeSelIDsCode(char* codes, char* code, unsigned int size,
                                                  int& err)
{
    return decodeSelIDsToCodes(codes, code, size, err,
                               [this](char* categoryCode, int codeSize, char* handle, int& e) {
                                   // getCategoryCode writes up to the full code size whatever
                                   // codeSize is, so it gets a buffer of its own and the text is
                                   // then copied within the caller's limit.
                                   char found[TOVO_CATEGORY_CODE_SIZE] = {};
                                   // The call gives the text; only e says whether it was read.
                                   static_cast<void>(getCategoryCode(handle, found, nullptr, e));
                                   if (e != 0) return true;
                                   copyField(categoryCode, found, codeSize);
                                   return false;
                               });
}

// ---------------------------------------------------------------------------------------
// Category orders

int TovoCategorySessionControl::getSortToken(char* handle, int& err)
{
    // The sort token is not among FIELDS, so no record read returns it and it needs this select.
    // Both failures give -1 with an error in err.
    static const int COLUMNS[] = {fc::lbcSortToken, -1};
    std::unique_ptr<TovoResultSet> set(
        CATEGORIES.selectWhere(session, fc::lbcID, handleText(handle).c_str(), COLUMNS, err));
    if (err != 0) return -1;
    if (set->getRowCount() == 0) {
        err = TOVO_ERR_CATEGORY_NOT_FOUND;
        return -1;
    }
    return set->getIntField(0, fc::lbcSortToken);
}

int TovoCategorySessionControl::getCategorySortIndex(char* code, int length, int& err)
{
    // The stamp is taken before the codes are read, so a change counted during the load makes the
    // next call reload. Stamping afterwards could hide that change.
    if (sortIndex.changes != categoryChanges.now()) sortIndex = SortIndex(categoryChanges.now());
    if (!sortIndex.loaded) {
        TovoResultSet* list = nullptr;
        int count = 0;
        bool failed = getList(&list, count, 0, err, nullptr, nullptr);
        // Takes ownership before the failure test, so the set is freed on the early return as
        // well.
        std::unique_ptr<TovoResultSet> set(list);
        // A failed list is not cached: the next call tries again.
        if (failed) return -1;
        // The position in codes is the row number in list order, and that is the value this method
        // returns.
        sortIndex.codes.clear();
        for (int row = 0; row < count; ++row)
            sortIndex.codes.push_back(fieldCut(set.get(), row, fc::lbcCategoryCode,
                                               TOVO_CATEGORY_CODE_SIZE));
        sortIndex.loaded = true;
    }
    // From here on err is not touched, and with the codes already loaded it keeps the value it
    // came in with. A caller that wants to tell an unknown code from a failed load, both -1,
    // should set it to 0 first.
    std::string wanted = argText(code);
    for (size_t i = 0; i < sortIndex.codes.size(); ++i) {
        // Agreement in the first length characters; a shorter text must be equal as a whole.
        if (std::strncmp(sortIndex.codes[i].c_str(), wanted.c_str(), size_t(length < 0 ? 0 : length)) == 0)
            return int(i);
    }
    return -1;
}

int TovoCategorySessionControl::getFirstAgeForMainCat(char* mainCategory, int& err)
{
    err = 0;
    std::string low = argText(mainCategory);
    // The tilde comes after letters and digits in ASCII, so the range from "AB" to "AB~~~~" takes
    // in "AB", "AB1" and "ABC" but not "AC1". Deleted categories are not excluded, so their ages
    // count towards the minimum.
    std::string high = low + "~~~~";
    char where[SQL_SELECT_SIZE] = {};
    sqlAddBetween(where, fc::lbcCategoryCode, low.c_str(), high.c_str());
    // The flag is part of the column code, so the value has to be read back below with this same
    // flagged code and not with the plain one.
    const int columns[] = {SQL_FLAG_MIN | fc::lbcAgeFrom, -1};
    std::unique_ptr<TovoResultSet> set(selectCategoryListSet(session, err, columns, where, nullptr));
    if (err != 0 || set->getRowCount() == 0) {
        // A refused query is reported as not found as well, replacing the error it left in err.
        err = TOVO_ERR_CATEGORY_NOT_FOUND;
        return NO_FIRST_AGE;
    }
    // No category with the prefix: the minimum is empty and reads as 0.
    return set->getIntField(0, columns[0]);
}

bool TovoCategorySessionControl::getSplitCode(char* split1, char* split2, char* text, char* handle,
                                              int level1, int level2, int& err)
{
    err = 0;
    if (split1) split1[0] = 0;
    if (split2) split2[0] = 0;
    if (text) text[0] = 0;
    // With both levels off the texts stay empty and no query runs, so not even an invalid handle
    // is reported.
    if (level1 <= 0 && level2 <= 0) return false;

    CategoryDataRec rec{};
    if (getRecordFromHandle(&rec, handle, 0, err)) return true;
    // A gender other than female is written as M.
    char letter = rec.lbcGender == GENDER_FEMALE ? 'F' : 'M';
    std::string code = fieldText(rec.lbcCategoryCode);

    // Level 2 and more: the prefix of that many characters and the youngest age of the
    // categories it begins.
    std::string prefix2;
    int age2 = 0;
    if (level2 >= 2) {
        prefix2 = prefixOf(code, level2);
        // getFirstAgeForMainCat takes a char pointer that is not const, so the prefix is passed as
        // a copy with its own closing zero.
        std::vector<char> scratch(prefix2.begin(), prefix2.end());
        scratch.push_back(0);
        age2 = getFirstAgeForMainCat(scratch.data(), err);
    }
    char scratchSplit[TOVO_SPLIT_CODE_SIZE] = {};
    // A caller may leave out either split code; the text then goes to the scratch buffer, and the
    // formatting below needs no null tests.
    char* out2 = split2 ? split2 : scratchSplit;
    if (level2 == 1) std::snprintf(out2, TOVO_SPLIT_CODE_SIZE, "%c", letter);
    else if (level2 == 2) writeSplitCode(out2, letter, age2, prefix2);
    else if (level2 == 3) writeSplitCode(out2, letter, age2, code);

    std::string prefix1 = prefixOf(code, level1);
    int age1 = 0;
    if (level1 >= 2) {
        // Equal levels mean equal prefixes, so the age found above is used again and a second
        // query is saved.
        if (level1 == level2) age1 = age2;
        else {
            std::vector<char> scratch(prefix1.begin(), prefix1.end());
            scratch.push_back(0);
            age1 = getFirstAgeForMainCat(scratch.data(), err);
        }
    }
    char* out1 = split1 ? split1 : scratchSplit;
    if (level1 == 1) std::snprintf(out1, TOVO_SPLIT_CODE_SIZE, "%c", letter);
    else if (level1 == 2) writeSplitCode(out1, letter, age1, prefix1);
    else if (level1 == 3) {
        writeSplitCode(out1, letter, age1, code);
        // At the finest level the heading names the category itself, such as "AB2, Juniors",
        // instead of a bare prefix.
        prefix1 = code + ", " + fieldText(rec.lbcDescCategory);
    }

    // The heading comes from level 1 alone; with only level 2 set, text stays empty. It starts
    // with a blank, so prefix "AB" becomes " AB".
    if (level1 > 0 && !prefix1.empty() && text)
        copyField(text, (" " + prefix1).c_str(), TOVO_SPLIT_TEXT_SIZE);
    // An error of a main-category age stays in err; the split codes stand.
    return false;
}

// ---------------------------------------------------------------------------------------
// Storage

bool TovoCategorySessionControl::createNewRecordFromHandle(char* handle, CategoryDataRec* rec,
                                                           int /*spare*/, int& err)
{
    return CATEGORIES.insert(session, tableManager.get(), handle, rec, err);
}

bool TovoCategorySessionControl::createNewRecord(char* handle, CategoryDataRec* rec, int spare,
                                                 int& err)
{
    // create supplies the key and the lambda stores the record under it, so new records take the
    // same insert as those stored under a known handle.
    return CATEGORIES.create(session, handle, err, [&](char* key, int& e) {
        return createNewRecordFromHandle(key, rec, spare, e);
    });
}

bool TovoCategorySessionControl::modifyRecord(char* handle, CategoryDataRec* rec, int /*spare*/,
                                              int& err)
{
    return CATEGORIES.update(session, tableManager.get(), handle, rec, err);
}

bool TovoCategorySessionControl::modifyRecord(TovoResultSet* set, CategoryDataRec* rec, int row,
                                              int /*spare*/, int& err)
{
    // Takes the category from a row of the set instead of a handle; the record's fields are the
    // same as in the other overload.
    return CATEGORIES.updateRow(session, tableManager.get(), set, row, rec, err);
}

bool TovoCategorySessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    return CATEGORIES.removeRow(session, tableManager.get(), set, row, err);
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoCategorySessionControl::writeToFile(void* file, int& err)
{
    return CATEGORIES.writeToFile(session, file, err);
}

bool TovoCategorySessionControl::duplicateFromTemp(TovoClientSession* tempSession, int& err)
{
    // tempSession is the source and the control's own session the target.
    return CATEGORIES.takeOver(session, tempSession, err);
}

bool TovoCategorySessionControl::getAllRecords(std::unordered_map<std::string, CategoryDataRec>& records, int& err)
{
    return tovoReadRecords(CATEGORIES, session, nullptr, records, err);
}
