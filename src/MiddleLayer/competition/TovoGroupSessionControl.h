#pragma once
// The groups of a competition (tbllbcompgroups): which distances a kind of competitor skates
// (an ID-list code of distance IDs, whose order indexes the competitors' draw letters), which
// age categories it admits (a category mask) and which class. Every competitor of a
// competition is placed in one group.
//
// A category mask is a sequence of terms separated by blanks or any of , - . / : ; \ ; a term
// admits a category code when each of its characters, from the code's first on, is the code's
// own character, '*' or '?'; a shorter term admits every code that begins with it, an empty
// term every code. Upper and lower case differ.
#include "competition/TovoDistanceSessionControl.h"
#include "db/TovoGroupListSet.h"
#include "db/TovoSessionGUIInterface.h"
#include "db/TovoTableManager.h"

#include <memory>
#include <string>
#include <unordered_map>

class TovoClientSession;
class TovoConfig;
class TovoResultSet;
class TovoSessionControl;

// A group as it crosses the library boundary (texts zero-ended). The record carries neither
// its ID nor its competition: both travel beside it as handles.
struct GroupDataRec {
    int grpGroupNr;
    int grpPriority;
    char grpDescription[71];
    char grpDistanceIDs[256];       // ID-list code of the group's distances
    char grpSelCategoryMask[101];
    char grpSelCategories[256];     // ID-list code of category IDs (kept, not read)
    int grpSelClass;                // 0 or below admits every class
};

// Error codes of the group control.
constexpr int TOVO_ERR_GROUP_NOT_FOUND = 1040;    // no group with the handle; none admits
constexpr int TOVO_ERR_GROUP_NOT_UNIQUE = 1041;
constexpr int TOVO_ERR_GROUP_NR_NOT_FOUND = 1010; // no group with the number

// Room for a group's display line (getListInfo) and for a distance description
// (getDistSelDescr); longer texts are cut there.
constexpr int TOVO_GROUP_LINE_SIZE = 256;
// Room for the text of getNo.
constexpr int TOVO_GROUP_NUMBER_SIZE = 12;
// The distance IDs a group's code holds at the most (255 characters hold fewer).
constexpr int TOVO_GROUP_MAX_DISTANCE_IDS = 128;

class TovoGroupSessionControl : public TovoSessionGUIInterface {
public:
    // The kind code of the control's list set.
    static constexpr int LIST_SET_KIND = TovoGroupListSet::KIND;

    explicit TovoGroupSessionControl(TovoSessionControl* owner);
    ~TovoGroupSessionControl() override;

    // ---- virtual operations in slot order ----
    // Slot 0: the groups of the competition filter1 by number (grpSelCategories left out).
    // mode and filter2 are not read. Always false; a refused query leaves 5.
    [[nodiscard]] bool getList(TovoResultSet** set, int& count, int mode, int& err, char* filter1, char* filter2) override;
    // Slot 1: slot 3 with a distance array of its own.
    [[nodiscard]] bool getListInfo(TovoResultSet* set, char* line, int row, int width, int& err) override;
    // Slot 2: the first row with the handle, -1 when none (6 for a set of another kind).
    int getIndexOfHandle(TovoResultSet* set, char* handle, int& err) override;
    // Slot 3: "%2i %2i %s  %s" with number, class, description and the distance description
    // into line (TOVO_GROUP_LINE_SIZE bytes); the group's distances into distances
    // (TOVO_MAX_COMPETITION_DISTANCES entries) and distanceCount.
    [[nodiscard]] virtual bool getListInfo(TovoResultSet* set, char* line, int row, int width, int& err,
                             DistanceDataRecShort* distances, int& distanceCount);
    // Slot 4: every column of the group: 1040 none, 1041 several; rec untouched on error.
    [[nodiscard]] virtual bool getRecordFromHandle(GroupDataRec* rec, char* handle, int spare, int& err);
    // Slot 5: the row's handle, then the record read anew by it.
    [[nodiscard]] virtual bool getRecord(TovoResultSet* set, GroupDataRec* rec, int row, int spare, int& err);
    // Slots 6, 7: the number as text (TOVO_GROUP_NUMBER_SIZE bytes) and the description (71
    // bytes); "???" when there is no such group. Always false.
    [[nodiscard]] virtual bool getNo(char* text, char* handle, int& err);
    [[nodiscard]] virtual bool getName(char* text, char* handle, int& err);
    // Slot 8: the group's distance code holds the distance (false when there is no group).
    [[nodiscard]] virtual bool groupContainsDist(char* distance, char* group, int& err);
    // Slot 9: the row's grpID; 6 for a set of another kind.
    [[nodiscard]] virtual bool getHandle(TovoResultSet* set, char* handle, int row, int& err);
    // Slot 10: the first group of the competition with the number; 1010 none (the handle
    // buffer then untouched).
    [[nodiscard]] virtual bool getHandleFromNr(char* handle, int number, char* competition, int& err);
    // Slot 11: a new group, then the competition relisted into *set (the list held there
    // before handed back) with index the new row; 11 and the "Bad storage" line when the new
    // group is not in it.
    [[nodiscard]] virtual bool createNewRecord(TovoResultSet** set, int& count, int& index, char* competition,
                                 GroupDataRec* rec, int spare, int& err);
    // Slot 12: every column but the key and the competition onto the row's group.
    [[nodiscard]] virtual bool modifyRecord(TovoResultSet* set, GroupDataRec* rec, int row, int spare, int& err);
    // Slot 13: deletes the row's group (its competitors keep its handle).
    [[nodiscard]] virtual bool deleteRecord(TovoResultSet* set, int row, int& err);
    // Slot 14: the competition's groups that admit the category (by its code) and the class,
    // in number order. The result is that of the list.
    [[nodiscard]] virtual bool getListForCategory(TovoResultSet** set, int& count, char* competition, char* category,
                                    int classNr, int& err);
    // Slot 15: length and number of the row's distances that belong to its competition, in
    // number order, into out (capacity entries: 1001 beyond). 1003 a corrupted code.
    [[nodiscard]] virtual bool getGroupDistanceRecords(DistanceDataRecShort* out, int& count, TovoResultSet* set, int row,
                                         int& err, int capacity = TOVO_MAX_COMPETITION_DISTANCES);
    // Slot 16: "500(1)/1000(2)": length(number) per entry, joined by "/", into text
    // (TOVO_GROUP_LINE_SIZE bytes). err is not changed; true when it is already not 0.
    [[nodiscard]] virtual bool getDistSelDescr(char* text, DistanceDataRecShort* distances, int count, int& err);
    // Slot 17: the handle of the admitting group whose mask is most specific (the position of
    // its first '*', else its length; the lower number on a tie). 1040 none (handle "").
    [[nodiscard]] virtual bool getGroupBestCatMask(char* group, char* competition, char* category, int classNr, int& err);
    // Slot 18: the row's grpSelCategoryMask (101 bytes); 6 for a set of another kind.
    [[nodiscard]] virtual bool getCatMask(TovoResultSet* set, char* mask, int row, int& err);

    // ---- not virtual ----
    // The mask admits the category code; matched = the characters of the admitting term that
    // matched literally. An empty code is admitted by no mask (matched untouched), an empty
    // mask admits every other code.
    static bool foundCategoryInMask(const char* category, const char* mask, int& matched);
    // The group of the row (a list of getList) admits the category code and class: its class is
    // none or classNr, its mask admits the code.
    static bool admits(TovoResultSet* groups, int row, const char* categoryCode, int classNr);
    // The row of getGroupBestCatMask's group in a list of getList; -1 none.
    static int bestGroupRow(TovoResultSet* groups, const char* categoryCode, int classNr);
    // A new record ID into handle, then the insert.
    [[nodiscard]] bool createNewRecord(char* handle, GroupDataRec* rec, char* competition, int spare, int& err);
    // The insert under the handle (imports keep the group's ID).
    [[nodiscard]] bool createNewRecordFromHandle(char* handle, GroupDataRec* rec, char* competition, int spare, int& err);
    // Relists the competition's groups into *set (the list held there before handed back
    // after a successful list) and finds the handle's row; 11 when the list fails or the
    // handle is not in it.
    [[nodiscard]] bool getListIndex(TovoResultSet** set, int& count, int& index, char* competition, char* handle, int& err);
    // Every group of the competition.
    [[nodiscard]] bool deleteAllRecords(char* competition, int& err);
    // Every group whose competition no longer exists.
    [[nodiscard]] bool deletePhantomRecords(int& err);
    // Deletes a set of the control's own kind (with its cached distance list); a set of
    // another kind is left alone and, while a session is attached, logged. Null does nothing.
    void destroyGroupResultSet(TovoResultSet* set);
    // The competition's groups in number order into toCompetition under new IDs, read through
    // fromSession, each distance code translated through the distance ID pairs (IDs not among
    // oldDistanceIDs stay). newIDs and oldIDs (new[] arrays the caller deletes with delete[])
    // get the pairs in step. As one unit: a failure undoes every copy, frees the arrays and
    // gives count 0. No groups: false, nothing allocated, count untouched.
    [[nodiscard]] bool duplicateToNewID(char* fromCompetition, TovoClientSession* fromSession, char* toCompetition,
                          long long** newIDs, long long** oldIDs, int& count, long long* newDistanceIDs,
                          long long* oldDistanceIDs, int distanceCount, int& err);
    // The competition's groups taken over from the temporary database under their own IDs, as
    // one unit: a group that cannot be read or stored is logged and undoes the take-over.
    [[nodiscard]] bool duplicateFromTemp(char* competition, TovoClientSession* tempSession, int& err);
    // The competition's groups as one table section of a data file.
    [[nodiscard]] bool writeToFile(char* competition, void* container, int& err);

    // Every group of the competition by handle, each as getRecordFromHandle reads it, in one
    // statement. True on failure.
    [[nodiscard]] bool getCompetitionRecords(char* competition, std::unordered_map<std::string, GroupDataRec>& records, int& err);

    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;            // attached with the session
    TovoSessionControl* owner;                  // reaches the distance and category controls
    std::unique_ptr<TovoTableManager> tableManager; // owned; key grpID

private:
    // The code of the category handle, "" when it names none.
    std::string categoryCodeOf(char* category);
};
