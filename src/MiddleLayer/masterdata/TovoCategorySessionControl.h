#pragma once
// The age categories (tbllbcategories): one gender and a range of ages with a short code.
// Persons carry the category their gender and age give them; competitors and groups refer
// to categories; reports split and sort by them. The control keeps no pointer to its owner.
//
// A deleted category keeps its row with lbcDeleted "1": only the lists (and what stands on
// them: the sort index, the import copy) leave it out; the look-ups by code, by gender and
// age, by handle and the main-category age still see it, preferring a live row where both
// answer. The table has no sync columns; it travels between nodes whole.
//
// The category orders of the system: the sort token (age from * 10 + gender, the computed
// column "(lbcAgeFrom*10+lbcGender)"), the position in age order (a cache of the control and
// the session it is attached to, emptied whenever categories are created, changed, deleted or
// taken over through any control), the youngest age of a main category, and the split codes of
// the classification.
#include "db/TovoListSets.h"
#include "db/TovoSessionGUIInterface.h"
#include "db/TovoTableManager.h"
#include "masterdata/TovoGender.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;

// A category as it crosses the library boundary (texts zero-ended; fields named after their
// columns). The record carries no ID; the key travels beside it as a handle.
struct CategoryDataRec {
    char lbcCategoryCode[4];
    char lbcDisplayAs[4];
    ENUM_GENDER lbcGender;
    char lbcDescCategory[26];
    char lbcDescCategory1[26];   // the one-character description
    char lbcDescCategory2[26];   // the two-character description
    int lbcAgeFrom;
    int lbcAgeTill;
};

// Error codes of the category look-ups.
constexpr int TOVO_ERR_CATEGORY_NOT_FOUND = 1014;
constexpr int TOVO_ERR_CATEGORY_NOT_UNIQUE = 1015;

// Room for a display line (every format fits; longer texts are cut to their fields first).
constexpr int TOVO_CATEGORY_LINE_SIZE = 80;
// Sizes of the look-up outputs: a code or display code, a description.
constexpr int TOVO_CATEGORY_CODE_SIZE = 4;
constexpr int TOVO_CATEGORY_NAME_SIZE = 26;
// The buffers of getSplitCode: the two split codes and the text.
constexpr int TOVO_SPLIT_CODE_SIZE = 10;
constexpr int TOVO_SPLIT_TEXT_SIZE = 131;

class TovoCategorySessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoCategoryListSet::KIND;

    TovoCategorySessionControl();
    ~TovoCategorySessionControl() override;

    // ---- virtual operations in slot order ----
    // Columns lbcID, code, gender, description, ages of the live categories, ordered by age
    // from, then gender. Modes 1 and 2: the code sel1; any other: all. The set comes back also
    // on failure (empty, err 5). True when err is not 0.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int listMode, int& err, char* sel1,
                 char* sel2) override;
    // Format 0 "%-3s %s" (code, description); 1 "%-3s  %-30s  %2i - %2i" (code, description,
    // ages); 2 "%-3s" (code); any other an empty line. line holds TOVO_CATEGORY_LINE_SIZE
    // bytes. 6 for a set of another kind.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int format, int& err) override;
    int getIndexOfHandle(TovoResultSet* set, char* handle, int& err) override;
    [[nodiscard]] virtual bool encodeSelIDs(TovoResultSet* set, bool* ticked, char* code, int size, int& err);
    [[nodiscard]] virtual bool decodeSelIDs(TovoResultSet* set, bool* ticked, char* code, int size, int& err);
    // The row's lbcID; 6 for a set of another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    // The row's handle, then its format-0 line; 6 (handle untouched) for a set of another kind.
    [[nodiscard]] virtual bool getListInfoHandle(TovoResultSet* set, int row, char* line, char* handle, int& err);
    // The line of the category of handle in the format (deleted ones included); "" when there
    // is not exactly one. Reports no error. Returns line.
    virtual char* getInfoFromHandle(char* line, char* handle, int format);
    // A category (live or deleted) has the code; true also when that cannot be told.
    [[nodiscard]] virtual bool codeExists(char* code, int& err);
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, CategoryDataRec* rec, int row, int spare, int& err);
    // Every column of the category of handle (deleted ones included). 1014 none, 1015
    // several, 5 refused; rec untouched on error.
    [[nodiscard]] virtual bool getRecordFromHandle(CategoryDataRec* rec, char* handle, int spare, int& err);
    // Code and display code (TOVO_CATEGORY_CODE_SIZE bytes each; displayAs may be null); both
    // "" when the category cannot be read. Returns code.
    [[nodiscard]] virtual char* getCategoryCode(char* handle, char* code, char* displayAs, int& err);
    // The description (TOVO_CATEGORY_NAME_SIZE bytes). Returns name.
    [[nodiscard]] virtual char* getCategoryName(char* handle, char* name, int& err);
    // The category of the gender that covers the age; a live one before a deleted one. 1014
    // none (handle "").
    [[nodiscard]] virtual bool getHandleFromGenderAge(char* handle, ENUM_GENDER gender, int age, int& err);
    // The category with the code; a live one before a deleted one. 1014 none (handle "").
    [[nodiscard]] virtual bool getHandleFromCode(char* handle, char* code, int& err);
    // A new record ID into handle (TOVO_HANDLE_SIZE bytes), the insert, then the row read
    // back (11 and the "Bad storage" line when it is not there).
    [[nodiscard]] virtual bool createNewRecord(char* handle, CategoryDataRec* rec, int spare, int& err);
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, CategoryDataRec* rec, int row, int spare,
                              int& err);
    [[nodiscard]] virtual bool modifyRecord(char* handle, CategoryDataRec* rec, int spare, int& err);
    // Marks the category of the row deleted (lbcDeleted "1").
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* set, int row, int& err);
    // The category codes of an ID-list code, blank-separated, into codes (size bytes); stops
    // silently when the next code does not fit. 1003 a malformed code, 1014 an ID of none.
    [[nodiscard]] virtual bool decodeSelIDsCode(char* codes, char* code, unsigned int size, int& err);

    // ---- not virtual ----
    [[nodiscard]] bool decodeSelIDs(long long* ids, int& count, char* code, int max, int& err);
    // The eight record fields from the row (no check of the set's kind).
    void getRecordData(TovoResultSet* set, CategoryDataRec* rec, int row, int spare);
    // The youngest age of the categories whose code begins with mainCategory (deleted ones
    // included); 0 when none; 999 with 1014 when the query is refused.
    int getFirstAgeForMainCat(char* mainCategory, int& err);
    // Age from * 10 + gender of the category; -1 with 1014 when there is none.
    int getSortToken(char* handle, int& err);
    // A description by its part: 1 the one-character, 2 the two-character, 3 the full one,
    // into text (TOVO_CATEGORY_NAME_SIZE bytes); any other part leaves it empty. Returns text.
    [[nodiscard]] char* getCategoryPart(char* handle, int part, char* text, int& err);
    // The position of the first live category (in age order) whose code agrees with code in
    // its first length characters; -1 when none or when the categories cannot be listed.
    int getCategorySortIndex(char* code, int length, int& err);
    // The split codes of the category at two split levels (1 gender, 2 main category, 3
    // category, 0 none) into split1 and split2 (TOVO_SPLIT_CODE_SIZE bytes each) and the
    // group text into text (TOVO_SPLIT_TEXT_SIZE bytes). True when the category cannot be read.
    [[nodiscard]] bool getSplitCode(char* split1, char* split2, char* text, char* handle, int level1, int level2,
                      int& err);
    // The row of id read back into handle; 11 unless exactly one.
    [[nodiscard]] bool getList1pk(char* handle, long long id, int& err);
    // The insert under the given handle (imports store a category under its own ID).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, CategoryDataRec* rec, int spare, int& err);
    // Deletes a set of the control's own kind; a set of another kind is left alone and,
    // while a session is attached, logged. Null does nothing.
    void destroyCategoryResultSet(TovoResultSet* set);
    // Every row, deleted categories included, as one table section of a data file.
    [[nodiscard]] bool writeToFile(void* file, int& err);
    // Replaces the live table by the live categories of the imported one, all or nothing.
    [[nodiscard]] bool duplicateFromTemp(TovoClientSession* tempSession, int& err);

    // Attaches the control, its table manager with it (null for none); another session
    // empties the sort index.
    void setSession(TovoClientSession* session, TovoConfig* configuration);
    // Empties the sort index of every control (the state the library starts with).
    static void clearSortIndexCache();

    // ---- fields, in order ----
    // Every category, deleted ones included, by handle, each as getRecordFromHandle reads it, in one
    // statement (for the work that looks up many). True on failure.
    [[nodiscard]] bool getAllRecords(std::unordered_map<std::string, CategoryDataRec>& records, int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session; not read
    std::unique_ptr<TovoTableManager> tableManager; // owned; key lbcID

private:
    // lbcID of the first category that meets where, a live one first. 1014 none.
    [[nodiscard]] bool firstHandleWhere(char* handle, const char* where, int& err);

    // The codes of the live categories in age order, each cut to three characters, valid
    // while the categories have not changed since (changes is the category table's change
    // count it was loaded at).
    struct SortIndex {
        explicit SortIndex(unsigned long long at = 0) : changes(at) {}
        unsigned long long changes;
        bool loaded = false;
        std::vector<std::string> codes;
    };
    SortIndex sortIndex;
};
