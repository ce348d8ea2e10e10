#include "competition/TovoGroupSessionControl.h"

#include "competition/TovoChildRecords.h"
#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoCategorySessionControl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Rec = GroupDataRec;

const TovoRecordField FIELDS[] = {
    tovoField<&Rec::grpGroupNr>(fc::grpGroupNr),
    tovoField<&Rec::grpPriority>(fc::grpPriority),
    tovoField<&Rec::grpDescription>(fc::grpDescription),
    tovoField<&Rec::grpDistanceIDs>(fc::grpDistanceIDs),
    tovoField<&Rec::grpSelCategories>(fc::grpSelCategories),
    tovoField<&Rec::grpSelCategoryMask>(fc::grpSelCategoryMask),
    tovoField<&Rec::grpSelClass>(fc::grpSelClass),
};
// Every list is the groups of one competition, whatever the mode.
const TovoListMode MODES[] = {{0, fc::grpCompetitionID, SQL_EQ, nullptr}, {-1, 0, 0, nullptr}};
const int ORDER[] = {fc::grpGroupNr, -1};
const int LIST_COLUMNS[] = {fc::grpID,          fc::grpCompetitionID, fc::grpGroupNr,
                            fc::grpPriority,    fc::grpDescription,   fc::grpSelClass,
                            fc::grpSelCategoryMask, fc::grpDistanceIDs, -1};

const TovoRecordTable GROUPS{
    .tableId = TBL_COMPGROUPS,
    .keyField = fc::grpID,
    .deletedField = -1,
    .parentField = fc::grpCompetitionID,
    .listKind = TovoGroupListSet::KIND,
    .select = tovoSelectOf<selectGroupListSet>,
    .fields = FIELDS,
    .listModes = MODES,
    .listOrder = ORDER,
    .listColumns = LIST_COLUMNS,
    .notFound = TOVO_ERR_GROUP_NOT_FOUND,
    .notUnique = TOVO_ERR_GROUP_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a GroupResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of group data in database without succes.",
    .badDuplicate = "Bad duplicate: Reading group record failed.",
};

constexpr const char* BAD_CREATE = "Bad duplicate: Create group record failed.";

bool isSeparator(char c) { return c && std::strchr(" ,-./:;\\", c); }

// How specific a mask is: the position of its first '*', else its length.
int specificity(const std::string& mask)
{
    size_t star = mask.find('*');
    return int(star == std::string::npos ? mask.size() : star);
}

} // namespace

TovoGroupSessionControl::TovoGroupSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(std::make_unique<TovoTableManager>(fc::grpID, LIST_SET_KIND))
{
}

TovoGroupSessionControl::~TovoGroupSessionControl() = default;

void TovoGroupSessionControl::destroyGroupResultSet(TovoResultSet* set) { GROUPS.destroy(set, session); }

// ---------------------------------------------------------------------------------------
// Lists and lines

bool TovoGroupSessionControl::getList(TovoResultSet** set, int& count, int /*mode*/, int& err, char* filter1,
                                      char* /*filter2*/)
{
    return GROUPS.list(session, set, count, 0, handleText(filter1).c_str(), err);
}

int TovoGroupSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

bool TovoGroupSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int width, int& err)
{
    DistanceDataRecShort distances[TOVO_MAX_COMPETITION_DISTANCES];
    int count = 0;
    return getListInfo(set, line, row, width, err, distances, count);
}

bool TovoGroupSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int /*width*/, int& err,
                                          DistanceDataRecShort* distances, int& distanceCount)
{
    distanceCount = 0;
    if (line) line[0] = 0;
    if (GROUPS.readKey(set, row, nullptr, err)) return true;
    DistanceDataRecShort own[TOVO_MAX_COMPETITION_DISTANCES];
    if (!distances) distances = own;
    // Distances that cannot be read still give the line, without them, and fail the answer.
    const bool unread = getGroupDistanceRecords(distances, distanceCount, set, row, err);
    char description[TOVO_GROUP_LINE_SIZE] = {};
    int describeErr = 0;
    // Only a code handed in fails the description, and describeErr is 0.
    static_cast<void>(getDistSelDescr(description, distances, distanceCount, describeErr));
    if (line)
        std::snprintf(line, TOVO_GROUP_LINE_SIZE, "%2i %2i %s  %s", set->getIntField(row, fc::grpGroupNr),
                      set->getIntField(row, fc::grpSelClass), set->getFieldText(row, fc::grpDescription).c_str(),
                      description);
    return unread;
}

bool TovoGroupSessionControl::getGroupDistanceRecords(DistanceDataRecShort* out, int& count, TovoResultSet* set,
                                                      int row, int& err, int capacity)
{
    count = 0;
    if (GROUPS.readKey(set, row, nullptr, err)) return true;
    if (!owner || !owner->distance) {
        err = SQL_ERR_FAILED;
        return true;
    }
    TovoDistanceSessionControl* control = owner->distance;
    char code[sizeof GroupDataRec{}.grpDistanceIDs] = {};
    set->getFieldBounded(code, sizeof code, row, fc::grpDistanceIDs);
    TovoResultSet* distances = nullptr;
    if (static_cast<TovoGroupListSet*>(set)->getDistanceList(&distances, control, row, err)) return true;
    // One tick per distance of the competition, however many it has.
    std::unique_ptr<bool[]> ticks(new bool[size_t(distances->getRowCount()) + 1]());
    if (control->decodeSelIDs(distances, ticks.get(), code, int(sizeof code), err)) return true;
    return control->getSelectedRecords(out, count, distances, ticks.get(), err, capacity);
}

bool TovoGroupSessionControl::getDistSelDescr(char* text, DistanceDataRecShort* distances, int count, int& err)
{
    std::string description;
    for (int i = 0; distances && i < count; ++i) {
        if (i > 0) description += '/';
        description += std::to_string(distances[i].distance) + "(" + std::to_string(distances[i].distanceNumber) + ")";
    }
    if (text) copyField(text, description.c_str(), TOVO_GROUP_LINE_SIZE);
    return err != 0;
}

bool TovoGroupSessionControl::getCatMask(TovoResultSet* set, char* mask, int row, int& err)
{
    if (GROUPS.readKey(set, row, nullptr, err)) return true;
    if (mask) set->getFieldBounded(mask, sizeof GroupDataRec{}.grpSelCategoryMask, row, fc::grpSelCategoryMask);
    return false;
}

// ---------------------------------------------------------------------------------------
// Records

bool TovoGroupSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return GROUPS.readKey(set, row, handle, err);
}

bool TovoGroupSessionControl::getRecordFromHandle(GroupDataRec* rec, char* handle, int /*spare*/, int& err)
{
    return GROUPS.readRecord(session, handle, rec, err);
}

bool TovoGroupSessionControl::getRecord(TovoResultSet* set, GroupDataRec* rec, int row, int /*spare*/, int& err)
{
    return GROUPS.readRecordOfRow(session, set, row, rec, err);
}

bool TovoGroupSessionControl::getNo(char* text, char* handle, int& err)
{
    GroupDataRec rec{};
    bool missing = getRecordFromHandle(&rec, handle, 0, err);
    if (text) copyField(text, missing ? "???" : numberText(rec.grpGroupNr).c_str(), TOVO_GROUP_NUMBER_SIZE);
    return false;
}

bool TovoGroupSessionControl::getName(char* text, char* handle, int& err)
{
    GroupDataRec rec{};
    bool missing = getRecordFromHandle(&rec, handle, 0, err);
    if (text) copyField(text, missing ? "???" : rec.grpDescription, sizeof rec.grpDescription);
    return false;
}

bool TovoGroupSessionControl::groupContainsDist(char* distance, char* group, int& err)
{
    GroupDataRec rec{};
    if (getRecordFromHandle(&rec, group, 0, err)) return false;
    if (!owner || !owner->distance) return false;
    int index = -1;
    return owner->distance->decodeFoundDistInSelIDs(&index, rec.grpDistanceIDs, distance, err);
}

bool TovoGroupSessionControl::getHandleFromNr(char* handle, int number, char* competition, int& err)
{
    err = 0;
    static const int KEY[] = {fc::grpID, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::grpCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    sqlAddAndCondition(where, fc::grpGroupNr, SQL_EQ, numberText(number).c_str(), err);
    std::unique_ptr<TovoResultSet> set(selectGroupListSet(session, err, KEY, where, nullptr));
    if (err == 0 && set->getRowCount() == 0) err = TOVO_ERR_GROUP_NR_NOT_FOUND;
    if (err == 0 && handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::grpID);
    return err != 0;
}

bool TovoGroupSessionControl::createNewRecordFromHandle(char* handle, GroupDataRec* rec, char* competition,
                                                        int /*spare*/, int& err)
{
    return GROUPS.insert(session, tableManager.get(), handle, rec, err, competition);
}

bool TovoGroupSessionControl::createNewRecord(char* handle, GroupDataRec* rec, char* competition, int spare,
                                              int& err)
{
    return GROUPS.create(session, handle, err, [&](char* key, int& e) {
        return createNewRecordFromHandle(key, rec, competition, spare, e);
    });
}

bool TovoGroupSessionControl::createNewRecord(TovoResultSet** set, int& count, int& index, char* competition,
                                              GroupDataRec* rec, int spare, int& err)
{
    return GROUPS.createAndLocate(
        session, index, err,
        [&](char* key, int& e) { return createNewRecordFromHandle(key, rec, competition, spare, e); },
        [&](char* key, int& e) { return getListIndex(set, count, index, competition, key, e); });
}

bool TovoGroupSessionControl::getListIndex(TovoResultSet** set, int& count, int& index, char* competition,
                                           char* handle, int& err)
{
    return relistAndFind(
        set, count, index, handle, err, tableManager.get(),
        [&](int& rows, int& e) {
            TovoResultSet* list = nullptr;
            // relistAndFind takes the list's answer from e (its relisting hands back a list).
            static_cast<void>(getList(&list, rows, 0, e, competition, nullptr));
            return list;
        },
        [this](TovoResultSet* old) { destroyGroupResultSet(old); });
}

bool TovoGroupSessionControl::modifyRecord(TovoResultSet* set, GroupDataRec* rec, int row, int /*spare*/, int& err)
{
    return GROUPS.updateRow(session, tableManager.get(), set, row, rec, err);
}

bool TovoGroupSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    return GROUPS.removeRow(session, tableManager.get(), set, row, err);
}

bool TovoGroupSessionControl::deleteAllRecords(char* competition, int& err)
{
    err = 0;
    return deleteGroupByField(session, err, fc::grpCompetitionID, handleText(competition).c_str());
}

bool TovoGroupSessionControl::deletePhantomRecords(int& err)
{
    err = 0;
    return deleteGroupPhantoms(session, err);
}

// ---------------------------------------------------------------------------------------
// Category masks

bool TovoGroupSessionControl::foundCategoryInMask(const char* category, const char* mask, int& matched)
{
    if (!category || !*category) return false;
    matched = 0;
    if (!mask || !*mask) return true;
    const int length = int(std::strlen(category));
    int p = 0;   // position in the code; at its length it stands on the zero byte
    bool ok = true;
    for (const char* m = mask; *m; ++m) {
        if (*m == category[p]) {
            ++matched;
        } else if (*m == '*' || *m == '?') {
            // any one character, also beyond the end of the code
        } else if (isSeparator(*m)) {
            if (ok) return true;
            ok = true;
            matched = 0;
            p = -1;
        } else {
            ok = false;
        }
        if (p < length) ++p;
    }
    return ok;
}

std::string TovoGroupSessionControl::categoryCodeOf(char* category)
{
    char code[TOVO_CATEGORY_CODE_SIZE] = {};
    if (owner && owner->category) {
        int codeErr = 0;
        // A text that cannot be read stays empty.
        static_cast<void>(owner->category->getCategoryCode(category, code, nullptr, codeErr));
    }
    return code;
}

bool TovoGroupSessionControl::admits(TovoResultSet* groups, int row, const char* categoryCode, int classNr)
{
    int groupClass = groups->getIntField(row, fc::grpSelClass);
    int matched = 0;
    return (groupClass < 1 || groupClass == classNr) &&
           foundCategoryInMask(categoryCode, groups->getFieldText(row, fc::grpSelCategoryMask).c_str(), matched);
}

int TovoGroupSessionControl::bestGroupRow(TovoResultSet* groups, const char* categoryCode, int classNr)
{
    int best = -1, bestSpecificity = -1;
    for (int row = 0; row < groups->getRowCount(); ++row) {
        if (!admits(groups, row, categoryCode, classNr)) continue;
        int s = specificity(groups->getFieldText(row, fc::grpSelCategoryMask));
        if (s > bestSpecificity) {
            best = row;
            bestSpecificity = s;
        }
    }
    return best;
}

bool TovoGroupSessionControl::getListForCategory(TovoResultSet** set, int& count, char* competition,
                                                 char* category, int classNr, int& err)
{
    std::string code = categoryCodeOf(category);
    TovoResultSet* list = nullptr;
    bool failed = getList(&list, count, 0, err, competition, nullptr);
    for (int row = list->getRowCount() - 1; row >= 0; --row)
        if (!admits(list, row, code.c_str(), classNr)) list->removeIndex(row);
    count = list->getRowCount();
    if (set) *set = list;
    else delete list;
    return failed;
}

bool TovoGroupSessionControl::getGroupBestCatMask(char* group, char* competition, char* category, int classNr,
                                                  int& err)
{
    if (group) group[0] = 0;
    std::string code = categoryCodeOf(category);
    TovoResultSet* list = nullptr;
    int count = 0;
    const bool refused = getList(&list, count, 0, err, competition, nullptr);
    std::unique_ptr<TovoResultSet> groups(list);
    if (refused) return true;
    int best = bestGroupRow(groups.get(), code.c_str(), classNr);
    if (best < 0) {
        err = TOVO_ERR_GROUP_NOT_FOUND;
        return true;
    }
    if (group) groups->getFieldBounded(group, TOVO_HANDLE_SIZE, best, fc::grpID);
    return false;
}

// ---------------------------------------------------------------------------------------
// Copies

bool TovoGroupSessionControl::duplicateToNewID(char* fromCompetition, TovoClientSession* fromSession,
                                               char* toCompetition, long long** newIDs, long long** oldIDs,
                                               int& count, long long* newDistanceIDs, long long* oldDistanceIDs,
                                               int distanceCount, int& err)
{
    err = 0;
    TovoGroupSessionControl twin(owner);
    bindTwin(twin, fromSession, configuration);
    // The source's groups read at once, in the order of their list (number, then ID).
    std::unordered_map<std::string, GroupDataRec> records;
    if (twin.getCompetitionRecords(fromCompetition, records, err))
        return refuseCopy(GROUPS.badDuplicate, err, newIDs, oldIDs, count);
    if (records.empty()) return false;
    std::vector<GroupDataRec> copies;
    std::vector<long long> old, fresh;
    for (const auto& [id, source] : inListOrder(records, [](const GroupDataRec& r) { return r.grpGroupNr; })) {
        GroupDataRec rec = *source;
        // The group's distances under their new IDs; a code that does not decode or encode
        // whole is not copied half.
        long long ids[TOVO_GROUP_MAX_DISTANCE_IDS];
        int idCount = 0;
        if (tableManager->decodeSelIDs(ids, idCount, rec.grpDistanceIDs, TOVO_GROUP_MAX_DISTANCE_IDS, err))
            return refuseCopy(GROUPS.badDuplicate, err, newIDs, oldIDs, count);
        for (int i = 0; i < idCount; ++i)
            for (int j = 0; oldDistanceIDs && newDistanceIDs && j < distanceCount; ++j)
                if (ids[i] == oldDistanceIDs[j]) {
                    ids[i] = newDistanceIDs[j];
                    break;
                }
        if (tableManager->encodeSelIDs(ids, idCount, rec.grpDistanceIDs, int(sizeof rec.grpDistanceIDs), err))
            return refuseCopy(BAD_CREATE, err, newIDs, oldIDs, count);
        copies.push_back(rec);
        old.push_back(id);
    }
    std::vector<const void*> rows;
    for (const GroupDataRec& copy : copies) rows.push_back(&copy);
    if (storeUnderNewIDs(session, GROUPS, tableManager.get(), rows, handleText(toCompetition).c_str(), fresh, err))
        return refuseCopy(BAD_CREATE, err, newIDs, oldIDs, count);
    handOutIdPairs(fresh, old, newIDs, oldIDs, count);
    return false;
}

// ---------------------------------------------------------------------------------------
// Exchange

bool TovoGroupSessionControl::duplicateFromTemp(char* competition, TovoClientSession* tempSession, int& err)
{
    TovoGroupSessionControl twin(owner);
    int rows = 0;
    std::unique_ptr<TovoResultSet> list = listThroughTwin(
        twin, tempSession, configuration, rows, err,
        // listThroughTwin hands back the list; its answer stays in e, which is looked at below.
        [&](TovoGroupSessionControl& t, TovoResultSet** set, int& n, int& e) { static_cast<void>(t.getList(set, n, 0, e, competition, nullptr)); });
    if (err != 0) return true;
    return copyRowsAsOneUnit(session, rows, err, [&](int row, int& e) {
        char handle[TOVO_HANDLE_SIZE] = {};
        GroupDataRec rec{};
        if (twin.getHandle(list.get(), handle, row, e) || twin.getRecordFromHandle(&rec, handle, 0, e) ||
            createNewRecordFromHandle(handle, &rec, competition, 0, e)) {
            logPrintf("%s", GROUPS.badDuplicate);
            return true;
        }
        return false;
    });
}

bool TovoGroupSessionControl::writeToFile(char* competition, void* container, int& err)
{
    return writeRowsOfCompetition(session, tovoSelectOf<selectGroupListSet>, container, TBL_COMPGROUPS,
                                  fc::grpCompetitionID, competition, err);
}

bool TovoGroupSessionControl::getCompetitionRecords(char* competition,
                                                    std::unordered_map<std::string, GroupDataRec>& records, int& err)
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::grpCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    return tovoReadRecords(GROUPS, session, where, records, err);
}
