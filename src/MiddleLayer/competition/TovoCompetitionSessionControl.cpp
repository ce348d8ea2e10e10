/*
 * Reads, stores, copies, closes and transfers competition records, each found by its record ID in
 * text form, the handle. One table description with a field map turns rows into records and back,
 * and the list and store methods build on it. Work on distances, groups, competitors, heats and
 * points tables is passed to the sibling controls reached through owner. Steps that belong
 * together run in one transaction. Most methods answer true for a failure, with the reason in err.
 * The state in cmpDone is 0 for open, 1 for scheduled for close and 2 for closed.
 */
#include "competition/TovoCompetitionSessionControl.h"

#include "competition/TovoChildRecords.h"
#include "competition/TovoCompetitionLogSessionControl.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoGroupSessionControl.h"
#include "competition/TovoQVPointSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoCondition.h"
#include "db/TovoHelpers.h"
#include "db/TovoKernel.h"
#include "db/TovoLineWriter.h"
#include "db/TovoListSets.h"
#include "db/TovoLog.h"
#include "db/TovoNodeSessionControl.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoSeasonDates.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoCountrySessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

using Rec = CompetitionDataRec;

// The start time and the template flag are the extra columns; the rest is the field map.
const TovoRecordField FIELDS[] = {
    tovoField<&Rec::cmpRevision>(fc::cmpRevision),
    tovoField<&Rec::cmpCompetitionCode>(fc::cmpCompetitionCode),
    tovoField<&Rec::cmpCompetitionName>(fc::cmpCompetitionName),
    tovoField<&Rec::cmpCompetitionType>(fc::cmpCompetitionType),
    tovoField<&Rec::cmpIcerinkID>(fc::cmpIcerinkID, TovoFieldKind::Handle),
    tovoField<&Rec::cmpPageHeader>(fc::cmpPageHeader),
    tovoField<&Rec::cmpPageFooter>(fc::cmpPageFooter),
    tovoField<&Rec::cmpReportSplitlevel>(fc::cmpReportSplitlevel),
    tovoField<&Rec::cmpReportOptions>(fc::cmpReportOptions),
    tovoField<&Rec::cmpDrawSettings>(fc::cmpDrawSettings),
    tovoField<&Rec::cmpDrawClusterSize>(fc::cmpDrawClusterSize),
    tovoField<&Rec::cmpReferenceDistance>(fc::cmpReferenceDistance),
    tovoField<&Rec::cmpStartDate>(fc::cmpStartDate),
    tovoField<&Rec::cmpPairColorScheme>(fc::cmpPairColorScheme),
    tovoField<&Rec::cmpQVPointKind>(fc::cmpQVPointKind),
    // Read as the stored text: an unset points table reads "0".
    tovoField<&Rec::cmpQVPointsSchemeID>(fc::cmpQVPointsSchemeID, TovoFieldKind::Handle,
                                         TOVO_FIELD_ALL | TOVO_FIELD_KEEP_ZERO),
    tovoField<&Rec::cmpQVPointSplitLevel>(fc::cmpQVPointSplitLevel),
    tovoField<&Rec::cmpDone>(fc::cmpDone),
    tovoField<&Rec::cmpTemplateSet>(fc::cmpTemplateSet),
    tovoNonZeroFlag<&Rec::cmpIsTemplate>(fc::cmpIsTemplate),
    tovoClockField<&Rec::cmpStartTime>(fc::cmpStartTime),
};
// Holds just the -1 entry: getList builds its own condition for each list mode and takes none from
// the table description.
const TovoListMode NO_MODES[] = {{-1, 0, 0, nullptr}};

// Reads by handle, inserts, updates and key lookups all go through this one description, so a
// column added to FIELDS reaches both the reading and the storing side.
const TovoRecordTable COMPETITIONS{
    .tableId = TBL_COMPETITIONS,
    .keyField = fc::cmpID,
    .deletedField = -1,
    .listKind = TovoCompetitionListSet::KIND,
    .select = tovoSelectOf<selectCompetitionListSet>,
    .fields = FIELDS,
    .listModes = NO_MODES,
    .listOrder = nullptr,
    .listColumns = nullptr,
    .notFound = TOVO_ERR_COMPETITION_NOT_FOUND,
    .notUnique = TOVO_ERR_COMPETITION_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a CompetitionResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of general competition data in database without succes.",
    .badDuplicate = nullptr,
    .refusedReadBackNotStored = true,
};

// The columns of the lists and of the line by handle, which leaves the revision out.
const int LIST_COLUMNS[] = {fc::cmpID,       fc::cmpCompetitionCode, fc::cmpCompetitionName,
                            fc::cmpIcerinkID, fc::cmpStartDate,      fc::cmpDone,
                            fc::cmpRevision, fc::irkIcerinkCode,     fc::cmpIsTemplate, -1};
const int LINE_COLUMNS[] = {fc::cmpID,      fc::cmpCompetitionCode, fc::cmpCompetitionName,
                            fc::cmpIcerinkID, fc::cmpStartDate,     fc::cmpDone,
                            fc::irkIcerinkCode, fc::cmpIsTemplate,  -1};
// Open competitions come first, then scheduled ones, then closed ones, because cmpDone sorts 0, 1,
// 2. Within a state the latest start date leads, so an old open competition still stands above one
// closed yesterday.
const int LIST_ORDER[] = {fc::cmpDone, fc::cmpStartDate | SQL_FLAG_DESC, fc::irkIcerinkCode,
                          fc::cmpCompetitionCode | SQL_FLAG_DESC, -1};

// The tag is the caller's word for what a void pointer points at. The overloads that take one cast
// it to CompetitionDataRec only after this answered false. On a match err is left as it was.
[[nodiscard]] bool wrongTag(int tag, int& err)
{
    if (tag == TOVO_RECORD_TAG_COMPETITION) return false;
    err = TOVO_ERR_COMPETITION_TAG;
    return true;
}

// A handle that names no record ID can name no competition: nothing is looked up or deleted
// by it (the server would take "" for the ID 0).
[[nodiscard]] bool notACompetition(const char* handle, int& err)
{
    long long id = 0;
    if (parseRecordId(handleText(handle).c_str(), id)) return false;
    err = TOVO_ERR_COMPETITION_NOT_FOUND;
    return true;
}

} // namespace

// The owner is held as a plain pointer and may be null, which is why methods that need a sibling
// control test it, and the control itself, before they start. The table manager made here is what
// insert and update are handed, and what getIndexOfHandle asks.
TovoCompetitionSessionControl::TovoCompetitionSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(std::make_unique<TovoTableManager>(fc::cmpID, LIST_SET_KIND))
{
}

// Defined here, where TovoTableManager is a complete type, as deleting it through the smart
// pointer needs.
TovoCompetitionSessionControl::~TovoCompetitionSessionControl() = default;

// ---------------------------------------------------------------------------------------
// Lists and lines

bool TovoCompetitionSessionControl::getList(TovoResultSet** set, int& count, int listMode, int& err,
                                            char* /*sel1*/, char* /*sel2*/)
{
    err = 0;
    char where[SQL_SELECT_SIZE] = {};
    // Mode 1 lists all competitions and 2 the templates. Mode 3 takes the open ones, 4 those not
    // yet closed (states 0 and 1) and 5 the closed ones. Another value adds no condition on the
    // state.
    switch (listMode) {
    case 1: break;
    case 2: sqlAddCondition(where, fc::cmpIsTemplate, SQL_EQ, "1", err); break;
    case 3: sqlAddCondition(where, fc::cmpDone, SQL_EQ, "0", err); break;
    case 4: sqlAddCondition(where, fc::cmpDone, SQL_NE, "2", err); break;
    case 5: sqlAddCondition(where, fc::cmpDone, SQL_EQ, "2", err); break;
    default: break;
    }
    // Templates stay out of each mode but 1 and 2. An unknown mode therefore lists all
    // competitions that are no template, whatever their state.
    if (listMode != 1 && listMode != 2) sqlAddAndCondition(where, fc::cmpIsTemplate, SQL_NE, "1", err);
    char orderBy[SQL_SELECT_SIZE] = {};
    sqlSetFieldList(orderBy, LIST_ORDER);
    TovoResultSet* list = selectCompetitionListSetWithIcerink(session, err, LIST_COLUMNS, where, orderBy);
    count = list->getRowCount();
    // From here the caller owns the set, also when err is set. A caller that passes no place for
    // it wants just the count, so the set is deleted.
    if (set) *set = list;
    else delete list;
    return err != 0;
}

// Builds one text line from the padded code, a state character, the date, the rink code, the
// revision and the name. The buffer must hold TOVO_COMPETITION_LINE_SIZE bytes, whatever width the
// caller asks for. A null set leaves an empty line.
void TovoCompetitionSessionControl::getInfo(TovoResultSet* set, char* line, int row, int /*width*/)
{
    if (!line) return;
    line[0] = 0;
    if (!set) return;
    char code[11];
    copyPadded(code, set->getFieldText(row, fc::cmpCompetitionCode).c_str(), 10);
    char status;
    int templateFlag = set->getIntField(row, fc::cmpIsTemplate);
    // The template flag goes before the state: a flag of 1 shows T, a higher one a blank, and
    // cmpDone is looked at only when the flag is not above 0.
    if (templateFlag > 0) {
        status = templateFlag == 1 ? 'T' : ' ';
    } else {
        int done = set->getIntField(row, fc::cmpDone);
        // State 0 shows a blank, 1 a dot, and 2 or anything else a plus sign.
        status = done == 0 ? ' ' : done == 1 ? '.' : '+';
    }
    char date[TOVO_DATE_TEXT_SIZE] = {};
    TovoResultSet::dateToStr(date, set->getIntField(row, fc::cmpStartDate), 0);
    char rink[3] = {};
    set->getFieldOfLen(rink, row, fc::irkIcerinkCode, 2);
    char revision[16] = {};
    int rev = set->getIntField(row, fc::cmpRevision);
    // Revision 0 prints nothing. Revision 3 gives "<R3>", which stands directly before the name.
    // The longest int has ten digits, so the text needs 13 characters and the zero byte and fits
    // the 16 bytes.
    if (rev > 0) std::snprintf(revision, sizeof revision, "<R%i>", rev);
    std::snprintf(line, TOVO_COMPETITION_LINE_SIZE, "%s %c %s %s %s%s", code, status, date, rink,
                  revision, set->getFieldText(row, fc::cmpCompetitionName).c_str());
}

bool TovoCompetitionSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int width,
                                                int& err)
{
    if (line) line[0] = 0;
    // The key is read without a place to put it, purely to have the set and the row checked before
    // the line is built.
    if (COMPETITIONS.readKey(set, row, nullptr, err)) return true;
    getInfo(set, line, row, width);
    return false;
}

// Queries the single competition again in place of using a list the caller holds, so the line
// shows what the database has now. The line stays empty when the call fails.
bool TovoCompetitionSessionControl::getListInfoFromHandle(char* line, char* handle, int width, int& err)
{
    err = 0;
    if (line) line[0] = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cmpID, SQL_EQ, handleText(handle).c_str(), err);
    std::unique_ptr<TovoResultSet> set(
        selectCompetitionListSetWithIcerink(session, err, LINE_COLUMNS, where, nullptr));
    // Exactly one row is accepted: none and several are refused with a code of their own.
    if (checkOneRow(set.get(), TOVO_ERR_COMPETITION_NOT_FOUND, TOVO_ERR_COMPETITION_NOT_UNIQUE, err))
        return true;
    getInfo(set.get(), line, 0, width);
    return false;
}

// Finds nothing by this kind of ID: it empties both texts and answers true for each call. As err
// stays 0, a caller has to go by the result.
bool TovoCompetitionSessionControl::getHandleAndInfoFromId(char* line, char* handle, char* /*id*/,
                                                           int /*format*/, int& err)
{
    err = 0;
    if (line) line[0] = 0;
    if (handle) handle[0] = 0;
    return true;
}

// Gives the handle of a row in a list. The overloads that modify or delete by row use it to turn
// their row into a handle and then go on as the ones by handle do.
bool TovoCompetitionSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    return COMPETITIONS.readKey(set, row, handle, err);
}

int TovoCompetitionSessionControl::getIndexOfHandle(TovoResultSet* set, char* handle, int& err)
{
    return tableManager->getIndexOfHandle(set, handle, err);
}

void TovoCompetitionSessionControl::destroyCompetitionResultSet(TovoResultSet* set)
{
    COMPETITIONS.destroy(set, session);
}

// ---------------------------------------------------------------------------------------
// Records

void TovoCompetitionSessionControl::getRecordData(TovoResultSet* set, CompetitionDataRec* record,
                                                  int row, int /*spare*/, int& /*err*/)
{
    // Neither the set nor the row is checked here; getRecord does that before it calls.
    COMPETITIONS.fields.readRow(set, row, record);
}

bool TovoCompetitionSessionControl::getRecord(TovoResultSet* set, CompetitionDataRec* record, int row,
                                              int spare, int& err)
{
    // A missing set or a row outside 0 to the row count minus 1 is refused without touching err,
    // so here the true result is the only sign.
    if (!set || row < 0 || row >= set->getRowCount()) return true;
    getRecordData(set, record, row, spare, err);
    return false;
}

bool TovoCompetitionSessionControl::getRecord(TovoResultSet* set, void* record, int tag, int row,
                                              int spare, int& err)
{
    if (wrongTag(tag, err)) return true;
    return getRecord(set, static_cast<CompetitionDataRec*>(record), row, spare, err);
}

// Reads one competition by its handle; flipping, closing, reopening and importing all start from
// it. The import takes TOVO_ERR_COMPETITION_NOT_FOUND to mean that the competition is new and any
// other code as a failure, so that code must go on meaning a missing row.
bool TovoCompetitionSessionControl::getRecordFromHandle(char* handle, CompetitionDataRec* record,
                                                        int /*spare*/, int& err)
{
    return COMPETITIONS.readRecord(session, handle, record, err);
}

bool TovoCompetitionSessionControl::getRecordFromHandle(void* record, int tag, char* handle, int spare,
                                                        int& err)
{
    if (wrongTag(tag, err)) return true;
    return getRecordFromHandle(handle, static_cast<CompetitionDataRec*>(record), spare, err);
}

// Fills the competition part of the larger record first, then adds the rink's name and three
// counts. When a count fails the call answers true, though the competition part and the name are
// already filled in.
bool TovoCompetitionSessionControl::getExtRecFromHandle(ExtCompDataRec* record, char* handle, int spare,
                                                        int& err)
{
    if (!record) {
        err = SQL_ERR_FAILED;
        return true;
    }
    if (getRecordFromHandle(handle, record, spare, err)) return true;
    // A competition without a rink has no rink name; that is no failure of the record.
    int nameErr = 0;
    record->icerinkName[0] = 0;
    if (owner && owner->icerink && record->cmpIcerinkID[0])
        static_cast<void>(owner->icerink->getNameFromHandle(record->icerinkName, record->cmpIcerinkID, nameErr));
    int countErr = 0;
    record->numberOfDistances = getEntityCount(handle, ENTITY_DISTANCES, countErr);
    // Each count runs only if the one before it succeeded. After a failure the remaining counts
    // keep what the caller had in them, and err gets that first failure.
    if (countErr == 0) record->numberOfGroups = getEntityCount(handle, ENTITY_GROUPS, countErr);
    if (countErr == 0) record->numberOfCompetitors = getEntityCount(handle, ENTITY_COMPETITORS, countErr);
    err = countErr;
    return err != 0;
}

// Gives code and name as one text: the code HV01 and the name Sprint become "HV01 (Sprint)". The
// buffer must hold TOVO_COMPETITION_LINE_SIZE bytes; a longer text is cut by snprintf.
bool TovoCompetitionSessionControl::getDescription(char* text, char* handle, int& err)
{
    static const int COLUMNS[] = {fc::cmpCompetitionCode, fc::cmpCompetitionName, -1};
    std::unique_ptr<TovoResultSet> set(
        COMPETITIONS.selectWhere(session, fc::cmpID, handleText(handle).c_str(), COLUMNS, err));
    if (text) text[0] = 0;
    if (err != 0) return true;
    if (set->getRowCount() == 0) {
        err = TOVO_ERR_COMPETITION_NOT_FOUND;
        return true;
    }
    if (text)
        std::snprintf(text, TOVO_COMPETITION_LINE_SIZE, "%s (%s)",
                      set->getFieldText(0, fc::cmpCompetitionCode).c_str(),
                      set->getFieldText(0, fc::cmpCompetitionName).c_str());
    return false;
}

bool TovoCompetitionSessionControl::getCode(char* code, char* handle, int& err)
{
    static const int COLUMNS[] = {fc::cmpCompetitionCode, -1};
    std::unique_ptr<TovoResultSet> set(
        COMPETITIONS.selectWhere(session, fc::cmpID, handleText(handle).c_str(), COLUMNS, err));
    // Emptied before the checks, so that a failed call leaves no old code behind.
    if (code) code[0] = 0;
    if (err == 0 && set->getRowCount() == 0) err = TOVO_ERR_COMPETITION_NOT_FOUND;
    // The bound is the size of the code field in the record, so the caller's buffer must be at
    // least that large.
    if (err == 0 && code) set->getFieldBounded(code, sizeof CompetitionDataRec{}.cmpCompetitionCode, 0,
                                               fc::cmpCompetitionCode);
    return err != 0;
}

bool TovoCompetitionSessionControl::getType(int* type, char* handle, int& err)
{
    static const int COLUMNS[] = {fc::cmpCompetitionType, -1};
    std::unique_ptr<TovoResultSet> set(
        COMPETITIONS.selectWhere(session, fc::cmpID, handleText(handle).c_str(), COLUMNS, err));
    if (err == 0 && set->getRowCount() == 0) err = TOVO_ERR_COMPETITION_NOT_FOUND;
    // A failure gives type 0, so the result has to be checked before the type is used.
    if (type) *type = err == 0 ? set->getIntField(0, fc::cmpCompetitionType) : 0;
    return err != 0;
}

// False has two meanings here: the competition is scheduled or closed, or it could not be read.
// Only err tells them apart.
bool TovoCompetitionSessionControl::isOpen(char* handle, int& err)
{
    CompetitionDataRec record{};
    if (getRecordFromHandle(handle, &record, 0, err)) return false;
    return record.cmpDone == 0;
}

// True means here that the code is in use, not that the call failed; a failed query shows in err.
// One row is enough, as the code is not taken to be unique.
bool TovoCompetitionSessionControl::codeExists(char* code, int& err)
{
    static const int KEY[] = {fc::cmpID, -1};
    std::unique_ptr<TovoResultSet> set(
        COMPETITIONS.selectWhere(session, fc::cmpCompetitionCode, argText(code).c_str(), KEY, err));
    return set->getRowCount() > 0;
}

// Counts the rows of one kind that name the competition, letting the database count so that no
// rows are fetched. It answers 0 both for none and for a failure, which is why getExtRecFromHandle
// looks at err after each count.
int TovoCompetitionSessionControl::getEntityCount(char* handle, int kind, int& err)
{
    err = 0;
    static const int COUNT[] = {SQL_COUNT_ALL, -1};
    std::string value = handleText(handle);
    char where[SQL_SELECT_SIZE] = {};
    TovoResultSet* set = nullptr;
    switch (kind) {
    case ENTITY_DISTANCES:
        sqlAddCondition(where, fc::cdsCompetitionID, SQL_EQ, value.c_str(), err);
        set = selectDistanceListSet(session, err, COUNT, where, nullptr);
        break;
    case ENTITY_GROUPS:
        sqlAddCondition(where, fc::grpCompetitionID, SQL_EQ, value.c_str(), err);
        set = selectGroupListSet(session, err, COUNT, where, nullptr);
        break;
    case ENTITY_COMPETITORS:
        sqlAddCondition(where, fc::cptCompetitionID, SQL_EQ, value.c_str(), err);
        set = selectCompetitorListSet(session, err, COUNT, where, nullptr);
        break;
    case ENTITY_HEATS:
    case ENTITY_TIMED_HEATS:
        sqlAddCondition(where, fc::crtCompetitionID, SQL_EQ, value.c_str(), err);
        // Timed heats are the heats with a time profile above 0, so the two kinds share one query
        // and this is their only difference.
        if (kind == ENTITY_TIMED_HEATS) sqlAddAndCondition(where, fc::crtTimeProfile, SQL_GT, "0", err);
        set = selectRitListSet(session, err, COUNT, where, nullptr);
        break;
    // An unknown kind answers 0 with err 0, without a query.
    default: return 0;
    }
    // Takes over the set before err is looked at, so that it is freed after a failed query too.
    std::unique_ptr<TovoResultSet> counted(set);
    return err == 0 ? counted->getIntField(0, SQL_COUNT_ALL) : 0;
}

bool TovoCompetitionSessionControl::topOfficial(char* name, char* handle, int mode, int field, int& err)
{
    if (name) name[0] = 0;
    err = 0;
    if (!owner || !owner->distance) {
        err = SQL_ERR_FAILED;
        return true;
    }
    TovoResultSet* set = nullptr;
    int count = 0;
    // The mode picks the distance control's list: getTopStarter passes 2 and getTopReferee 3, each
    // with its own column. The name is taken from the first row, so the order of that list decides
    // who is on top.
    const bool refused = owner->distance->getList(&set, count, mode, err, handle, nullptr);
    // A competition without such a row leaves the name empty and is no failure. The name buffer
    // must hold TOVO_OFFICIAL_NAME_SIZE bytes.
    if (count > 0 && name) set->getFieldBounded(name, TOVO_OFFICIAL_NAME_SIZE, 0, field);
    owner->destroyResultSet(set);
    return refused;
}

bool TovoCompetitionSessionControl::getTopStarter(char* name, char* handle, int& err)
{
    return topOfficial(name, handle, 2, fc::cdsStarter, err);
}

bool TovoCompetitionSessionControl::getTopReferee(char* name, char* handle, int& err)
{
    return topOfficial(name, handle, 3, fc::cdsReferee, err);
}

// ---------------------------------------------------------------------------------------
// Storing

bool TovoCompetitionSessionControl::createNewRecordFromHandle(char* handle, CompetitionDataRec* record,
                                                              int /*spare*/, int& err)
{
    // Stores the record under the ID the caller gives. The import relies on this to keep a
    // competition's ID the same in both databases.
    return COMPETITIONS.insert(session, tableManager.get(), handle, record, err);
}

bool TovoCompetitionSessionControl::createNewRecord(char* handle, CompetitionDataRec* record, int spare,
                                                    int& err)
{
    // The lambda is called with the key to store under, so a new competition and one with a given
    // ID go through the same insert.
    return COMPETITIONS.create(session, handle, err, [&](char* key, int& e) {
        return createNewRecordFromHandle(key, record, spare, e);
    });
}

bool TovoCompetitionSessionControl::createNewRecord(TovoResultSet** set, void* record, int tag,
                                                    char* handle, int& outA, int& outB, int /*spareA*/,
                                                    int /*spareB*/, int& err)
{
    err = 0;
    if (wrongTag(tag, err)) return true;
    // No result set is made for the new record: the caller gets null and zeros here and finds the
    // record through handle.
    if (set) *set = nullptr;
    outA = 0;
    outB = 0;
    return createNewRecord(handle, static_cast<CompetitionDataRec*>(record), 0, err);
}

bool TovoCompetitionSessionControl::getList1pk(char* handle, long long id, int& err)
{
    // Reads the row of a numeric ID and hands out its key as the database gives it, so a handle is
    // filled in only for a row that could be read.
    std::unique_ptr<TovoResultSet> set(COMPETITIONS.readBack(session, numberText(id).c_str(), err));
    if (handle) handle[0] = 0;
    if (err == 0 && handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::cmpID);
    return err != 0;
}

// Stores a whole record under its handle. The methods that change a state or a flag read the full
// record first, alter one or two fields and pass it back here, so the other fields go back as they
// were read.
bool TovoCompetitionSessionControl::modifyRecord(char* handle, CompetitionDataRec* record, int /*spare*/,
                                                 int& err)
{
    return COMPETITIONS.update(session, tableManager.get(), handle, record, err);
}

bool TovoCompetitionSessionControl::modifyRecord(TovoResultSet* set, CompetitionDataRec* record, int row,
                                                 int spare, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return modifyRecord(handle, record, spare, err);
}

bool TovoCompetitionSessionControl::modifyRecord(char* handle, void* record, int tag, int spareA,
                                                 int /*spareB*/, int& err)
{
    err = 0;
    if (wrongTag(tag, err)) return true;
    return modifyRecord(handle, static_cast<CompetitionDataRec*>(record), spareA, err);
}

bool TovoCompetitionSessionControl::modifyRecord(TovoResultSet* set, void* record, int tag, int row,
                                                 int spare, int& err)
{
    err = 0;
    if (wrongTag(tag, err)) return true;
    return modifyRecord(set, static_cast<CompetitionDataRec*>(record), row, spare, err);
}

// ---------------------------------------------------------------------------------------
// Deleting

bool TovoCompetitionSessionControl::deleteRecord(char* handle, int& err)
{
    err = 0;
    // Tested before a transaction is started, since the deletes below would otherwise run with a
    // text that is no ID.
    if (notACompetition(handle, err)) return true;
    // All four controls are needed before the first delete: leaving one out would leave its rows
    // behind without a competition.
    if (!owner || !owner->distance || !owner->group || !owner->competitor || !owner->heats) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // The dependants first: a competition row never goes while rows that name it stay.
    return recordRunInTransaction(session, err, [&](int& e) {
        // The chain ends at the first delete that answers true, and that answer fails the
        // transaction. So the competition goes with all its distances, groups, competitors and
        // heats, or nothing goes.
        return owner->distance->deleteAllRecords(handle, e) || owner->group->deleteAllRecords(handle, e) ||
               owner->competitor->deleteAllRecords(handle, e) || owner->heats->deleteAllRecords(handle, e) ||
               deleteCompetitionByField(session, e, fc::cmpID, handleText(handle).c_str());
    });
}

bool TovoCompetitionSessionControl::deleteRecord(TovoResultSet** set, int row, int& out, int /*spare*/,
                                                 int& err)
{
    out = 0;
    err = 0;
    char handle[TOVO_HANDLE_SIZE] = {};
    // Only the handle comes from the set. The set is not read again, so it still holds the deleted
    // row afterwards.
    if (getHandle(set ? *set : nullptr, handle, row, err)) return true;
    return deleteRecord(handle, err);
}

bool TovoCompetitionSessionControl::wipeAllCompetitions(int& err)
{
    err = 0;
    if (!owner || !owner->distance || !owner->group || !owner->competitor || !owner->heats) {
        err = SQL_ERR_FAILED;
        return true;
    }
    logPrintf("Removing all competitions...");
    bool failed = recordRunInTransaction(session, err, [&](int& e) {
        // The order is the reverse of that in deleteRecord: the competitions go first, because
        // only then do their distances, groups, competitors and heats become the rows without a
        // competition that the phantom deletes look for. Templates and their rows stay.
        return deleteNonTemplateCompetitions(session, e) || owner->distance->deletePhantomRecords(e) ||
               owner->group->deletePhantomRecords(e) || owner->competitor->deletePhantomRecords(e) ||
               owner->heats->deletePhantomRecords(e);
    });
    logPrintf("    ...done");
    return failed;
}

// ---------------------------------------------------------------------------------------
// New records and comparison

void TovoCompetitionSessionControl::initNewDataRec(void* record, int tag)
{
    // There is no err to answer with, so a foreign tag or a null record is left untouched. The
    // null template handle below asks for the plain defaults.
    if (tag != TOVO_RECORD_TAG_COMPETITION || !record) return;
    initNewDataRec(static_cast<CompetitionDataRec*>(record), nullptr);
}

// Prepares a record for a competition that does not exist yet; nothing is stored. Without a
// template it gets fixed defaults, with one it takes over the template's settings. The start date
// and the first two characters of the code are set the same way for both.
void TovoCompetitionSessionControl::initNewDataRec(CompetitionDataRec* record, char* templateHandle)
{
    if (!record) return;
    TovoInstanceInfoStruct info;
    if (owner && owner->getDB()) info = *owner->getDB();
    *record = CompetitionDataRec{};

    // The code starts with the own rink's code, or "CV" without an own rink.
    char prefix[3] = "CV";
    if (!numberTextsEqual(info.ownIcerinkID, "")) {
        char code[TOVO_ICERINK_CODE_SIZE] = {};
        int codeErr = 0;
        // A text that cannot be read stays empty.
        if (owner && owner->icerink) static_cast<void>(owner->icerink->getCodeFromHandle(code, info.ownIcerinkID, codeErr));
        copyField(prefix, code);   // its first two characters
    }

    if (numberTextsEqual(templateHandle, "")) {
        // The start time is kept in minutes after midnight: 17 * 60 is 1020, or 17:00.
        record->cmpStartTime = 17 * 60;
        record->cmpReferenceDistance = 500;
        copyField(record->cmpIcerinkID, info.ownIcerinkID);
        // Options with nothing chosen are still encoded into their three text fields, so that
        // decodeReportOptions finds a text in the form it reads.
        TovoCompReportOptions none{};
        none.encode(record->cmpReportOptions, record->cmpReportSplitlevel, record->cmpQVPointSplitLevel);
    } else {
        int readErr = 0;
        // A template that cannot be read leaves the defaults: a new record has no failure to answer.
        static_cast<void>(getRecordFromHandle(templateHandle, record, 0, readErr));
        // Settings come over from the template, but not its identity or its state: the new record
        // has no code yet, is no template itself, is open and starts at revision 0.
        record->cmpCompetitionCode[0] = 0;
        record->cmpIsTemplate = false;
        if (numberTextsEqual(record->cmpIcerinkID, "")) copyField(record->cmpIcerinkID, info.ownIcerinkID);
        record->cmpRevision = 0;
        record->cmpDone = 0;
        size_t nameLength = strnlen(record->cmpCompetitionName, sizeof record->cmpCompetitionName);
        // The question mark needs one more byte beside the zero byte. In a field of 40 bytes a
        // name of 38 characters grows to 39 and still fits, while one of 39 is left as it is.
        if (nameLength <= sizeof record->cmpCompetitionName - 2) {
            // The source and the target overlap, hence memmove. The length plus one takes the zero
            // byte along.
            std::memmove(record->cmpCompetitionName + 1, record->cmpCompetitionName, nameLength + 1);
            record->cmpCompetitionName[0] = '?';
        }
    }

    int today = todayAsDayNumber();
    // Outside the season the date moves to the nearer end: with a season of days 100 to 300, day
    // 90 becomes 100 and day 320 becomes 300. A start date outside it would drop out of selections
    // by season. Without an owner the season is unknown and today stands.
    if (owner) today = std::clamp(today, TovoSeasonDates::first(owner), TovoSeasonDates::last(owner));
    record->cmpStartDate = today;

    // The next two lines write single characters and no zero byte. A code shorter than two
    // characters is therefore first made "XX", which puts the zero byte in place: with the prefix
    // "CV" it becomes "CV".
    if (strnlen(record->cmpCompetitionCode, 2) < 2) copyField(record->cmpCompetitionCode, "XX");
    record->cmpCompetitionCode[0] = prefix[0];
    record->cmpCompetitionCode[1] = prefix[1];
}

// Tells whether an edited record differs from the one it came from. The revision, the template
// flag, the draw settings and the draw cluster size are not compared, so a difference in just
// those answers false.
bool TovoCompetitionSessionControl::isDataRecChanged(CompetitionDataRec* a, CompetitionDataRec* b)
{
    // Two null records count as equal, and one null against a record as changed.
    if (!a || !b) return a != b;
    // Compares with strcmp, so both records must have zero bytes at the end of their texts. The
    // two IDs go through numberTextsEqual instead, which compares them as numbers and not by
    // spelling.
    auto text = [](const char* x, const char* y) { return std::strcmp(x, y) != 0; };
    return text(a->cmpCompetitionCode, b->cmpCompetitionCode) ||
           text(a->cmpCompetitionName, b->cmpCompetitionName) ||
           a->cmpCompetitionType != b->cmpCompetitionType ||
           !numberTextsEqual(a->cmpIcerinkID, b->cmpIcerinkID) ||
           text(a->cmpPageHeader, b->cmpPageHeader) || text(a->cmpPageFooter, b->cmpPageFooter) ||
           text(a->cmpReportSplitlevel, b->cmpReportSplitlevel) ||
           text(a->cmpReportOptions, b->cmpReportOptions) ||
           a->cmpReferenceDistance != b->cmpReferenceDistance || a->cmpStartDate != b->cmpStartDate ||
           a->cmpStartTime != b->cmpStartTime || a->cmpPairColorScheme != b->cmpPairColorScheme ||
           a->cmpQVPointKind != b->cmpQVPointKind ||
           !numberTextsEqual(a->cmpQVPointsSchemeID, b->cmpQVPointsSchemeID) ||
           text(a->cmpQVPointSplitLevel, b->cmpQVPointSplitLevel) || a->cmpDone != b->cmpDone ||
           a->cmpTemplateSet != b->cmpTemplateSet;
}

// ---------------------------------------------------------------------------------------
// Report options and draw settings

bool TovoCompetitionSessionControl::encodeReportOptions(CompetitionDataRec* record,
                                                        TovoCompReportOptions* options, int& /*err*/)
{
    // The options are spread over three text fields, which decodeReportOptions reads back in the
    // same order. A null argument makes both methods do nothing and still answer false.
    if (record && options)
        options->encode(record->cmpReportOptions, record->cmpReportSplitlevel, record->cmpQVPointSplitLevel);
    return false;
}

bool TovoCompetitionSessionControl::decodeReportOptions(TovoCompReportOptions* options,
                                                        CompetitionDataRec* record, int& /*err*/)
{
    if (record && options) {
        // The texts are read within their fields, also when the caller left no zero byte.
        options->decode(fieldText(record->cmpReportOptions).c_str(), fieldText(record->cmpReportSplitlevel).c_str(),
                        fieldText(record->cmpQVPointSplitLevel).c_str());
    }
    return false;
}

bool TovoCompetitionSessionControl::encodeDrawSettings(CompetitionDataRec* record, TovoDrawSettings* settings,
                                                       int& /*err*/)
{
    if (record && settings) settings->encode(record->cmpDrawSettings);
    return false;
}

bool TovoCompetitionSessionControl::decodeDrawSettings(TovoDrawSettings* settings, CompetitionDataRec* record,
                                                       int& /*err*/)
{
    // Read through fieldText for the same reason as the report options: the text ends within its
    // field even without a zero byte.
    if (record && settings) settings->decode(fieldText(record->cmpDrawSettings).c_str());
    return false;
}

// ---------------------------------------------------------------------------------------
// Competition life: templates, copies, closing and archive

namespace {

// The installation record, or an empty one (a database of no role) without an owner.
TovoInstanceInfoStruct installationOf(TovoSessionControl* owner)
{
    return owner && owner->getDB() ? *owner->getDB() : TovoInstanceInfoStruct{};
}

// The report lines of an import; the codes in them are the file's and go through "%s".
void reportLine(FILE* report, const char* text, const char* code = nullptr)
{
    // Callers pass the report on without testing it; a null one drops the line. With a code the
    // line end is added here, while a text without a code has to bring its own.
    if (!report) return;
    if (code) std::fprintf(report, "%s%s \n", text, code);
    else std::fprintf(report, "%s", text);
}

// Whether two rows of one ID are one competition: what names it and when and where it is
// skated agree (its state, revision and settings may differ between its copies).
bool sameCompetition(const CompetitionDataRec& a, const CompetitionDataRec& b)
{
    return fieldText(a.cmpCompetitionCode) == fieldText(b.cmpCompetitionCode) &&
           fieldText(a.cmpCompetitionName) == fieldText(b.cmpCompetitionName) &&
           handleText(a.cmpIcerinkID) == handleText(b.cmpIcerinkID) && a.cmpStartDate == b.cmpStartDate &&
           a.cmpIsTemplate == b.cmpIsTemplate;
}

} // namespace

// Turns a competition into a template or back, by reading the record, switching the flag and
// storing it.
bool TovoCompetitionSessionControl::flipTemplate(char* handle, int& err)
{
    err = 0;
    CompetitionDataRec rec{};
    if (getRecordFromHandle(handle, &rec, 0, err)) return true;
    // Only an open competition can become a template: state 1 or 2 is refused. The way back from
    // template to competition is not tied to the state.
    if (!rec.cmpIsTemplate && rec.cmpDone != 0) {
        err = TOVO_ERR_COMPETITION_NOT_OPEN;
        return true;
    }
    rec.cmpIsTemplate = !rec.cmpIsTemplate;
    return modifyRecord(handle, &rec, 0, err);
}

// Makes a new competition out of source and answers with its ID in handle. The rows are copied by
// copyOf; this method checks the controls, prepares the record and holds the transaction.
bool TovoCompetitionSessionControl::duplicate(char* handle, int& err, char* source, char* pointsTable,
                                              CompetitionDataRec* record)
{
    err = 0;
    if (pointsTable) pointsTable[0] = 0;
    if (!owner || !owner->distance || !owner->group || !owner->competitor || !owner->pointsTable) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // handle names the source of the points tables on entry and the copy on return.
    char pointsSource[TOVO_HANDLE_SIZE] = {};
    // Saved now because copyOf writes the new ID into handle, and the ID of the points tables'
    // source would be lost.
    copyField(pointsSource, handleText(handle).c_str());
    CompetitionDataRec copy{};
    // A record from the caller is taken as it stands. Without one, source serves as the template,
    // so the copy starts open, at revision 0 and with a question mark before its name.
    if (record) copy = *record;
    else initNewDataRec(&copy, source);
    // One unit, committed also when a part fails: the new competition keeps what was copied.
    bool failed = false;
    int partErr = 0;
    // The lambda answers false whatever copyOf did, which lets the transaction commit. A failed
    // part travels in failed and partErr instead, and err tells only of a failure of the
    // transaction itself.
    if (recordRunInTransaction(session, err, [&](int&) {
            failed = copyOf(handle, source, pointsSource, pointsTable, copy, record, partErr);
            return false;
        }))
        return true;
    err = failed ? partErr : 0;
    return failed;
}

// Runs inside the transaction of duplicate. The competition is inserted first, as the copied rows
// name its ID, and is stored a second time once the ID of its points table is known.
bool TovoCompetitionSessionControl::copyOf(char* handle, char* source, char* pointsSource, char* pointsTable,
                                           CompetitionDataRec& copy, CompetitionDataRec* record, int& err)
{
    // Every ID of the copy is reserved from the kernel at once: one round trip to it (and one
    // commit there) in place of one for each table. A count that is refused leaves the tables
    // to reserve their own.
    expectRecordIDs(session, 1 + rowsToCopy(source));
    // The new ID is the caller's before the insert, also when the insert is refused; the
    // insert's count of stored rows stands for the read-back.
    if (newRecordHandle(session, handle, err) ||
        COMPETITIONS.insertRows(session, tableManager.get(), {{handleText(handle), &copy}}, err)) {
        logPrintf("Bad duplicate: Create competition record failed.");
        return true;
    }
    // The last two flags ask for refreshed competitors and for no heats: a duplicate is a
    // competition still to be drawn. The lambda runs between the copy of the distances and that of
    // the groups.
    return copyRowsToNewIDs(source, session, handle, &copy, true, false, err, [&](int& e) {
        // The copy chooses the copy of the chosen table, or none.
        char chosen[TOVO_HANDLE_SIZE] = {};
        bool failed = owner->pointsTable->duplicateQVPointsToNewID(handle, pointsSource, session, chosen,
                                                                   copy.cmpQVPointsSchemeID, e);
        // "0" stands for no points table, which is also how an unset one is read back. Keeping the
        // old ID would leave the copy pointing at a table of the source.
        copyField(copy.cmpQVPointsSchemeID, chosen[0] ? chosen : "0");
        if (pointsTable) copyField(pointsTable, chosen, TOVO_HANDLE_SIZE);
        // The caller's record is brought up to date with the new table ID before the store, so it
        // shows the copy also when the store fails.
        if (record) *record = copy;
        int storeErr = 0;
        // The insert above still held the old points table ID, so the record is stored again, even
        // when copying the tables failed. A failure of this store is told only if there was none
        // before it.
        if (modifyRecord(handle, &copy, 0, storeErr) && !failed) {
            e = storeErr;
            failed = true;
        }
        return failed;
    });
}

// Counts in one query how many rows, and so how many new IDs, a duplicate will need. The result is
// only a forecast: an unusable handle, a failed query or a missing competition answers 0, and the
// copy goes on without it.
int TovoCompetitionSessionControl::rowsToCopy(const char* competition)
{
    const long long id = handleRecordId(competition);
    if (id <= 0) return 0;
    // Heats are not in the list because duplicate copies none.
    static const std::pair<int, int> OWN_ROWS[] = {{TBL_COMPDISTANCES, fc::cdsCompetitionID},
                                                   {TBL_COMPQVPOINTS, fc::qvpCompetitionID},
                                                   {TBL_COMPGROUPS, fc::grpCompetitionID},
                                                   {TBL_COMPETITORS, fc::cptCompetitionID}};
    using namespace cond;
    int err = 0;
    std::vector<TovoCondition> counts;
    // Each table adds a counting subquery, and their sum comes back as the single column n. With 5
    // distances, 1 points row, 3 groups and 40 competitors n is 49, and copyOf asks for 50 IDs to
    // include the competition itself.
    for (const auto& [table, field] : OWN_ROWS) counts.push_back(countOf(table, eq(col(field), num(id))));
    const std::string columns = as(sum(counts), "n").text();
    const std::string where = eq(col(fc::cmpID), num(id)).text();
    TovoGeneralListSet set(sqlSelect(session, err, columns.c_str(), tableName(TBL_COMPETITIONS), where.c_str(), nullptr,
                                     nullptr, nullptr, -1));
    return err == 0 && set.getRowCount() == 1 ? std::max(0, set.getIntFieldByName(0, "n")) : 0;
}

// Copies the rows of source, read through from, to the competition target in this control's own
// session, giving each row a new ID. Each step passes its old and new IDs on, because the next
// tables refer to the rows by them. The caller checks the sibling controls beforehand, as owner is
// used here without a test.
bool TovoCompetitionSessionControl::copyRowsToNewIDs(char* source, TovoClientSession* from, char* target,
                                                     const CompetitionDataRec* adaptTo, bool refresh, bool heats,
                                                     int& err, const std::function<bool(int& err)>& between)
{
    long long* newDistances = nullptr;
    long long* oldDistances = nullptr;
    int distanceCount = 0;
    // Distances come first and are the only part whose failure ends the copy: without their new
    // IDs neither groups nor heats could be tied to anything.
    if (owner->distance->duplicateToNewID(source, from, target, &newDistances, &oldDistances, distanceCount,
                                          adaptTo != nullptr, err, adaptTo)) {
        // The arrays may have been filled before the failure. Deleting one that is still null does
        // nothing.
        delete[] newDistances;
        delete[] oldDistances;
        return true;
    }
    int firstErr = 0;
    auto failed = [&](bool f, int e) {
        // Notes a failed part without ending the copy, so the later parts still get their turn.
        // Only the first failure is kept, and one without a code becomes SQL_ERR_FAILED so that
        // err cannot read 0 after it.
        if (f && firstErr == 0) firstErr = e != 0 ? e : SQL_ERR_FAILED;
    };
    int e = 0;
    // The caller's own step goes here because the new distances exist by now: createFromTemp
    // changes them at this point, and copyOf brings in the points tables.
    failed(between(e), e);
    long long* newGroups = nullptr;
    long long* oldGroups = nullptr;
    int groupCount = 0;
    // Groups need the distance IDs, competitors the group IDs, and heats those of both distances
    // and competitors, which fixes the order of the three calls.
    failed(owner->group->duplicateToNewID(source, from, target, &newGroups, &oldGroups, groupCount, newDistances,
                                          oldDistances, distanceCount, e), e);
    long long* newCompetitors = nullptr;
    long long* oldCompetitors = nullptr;
    int competitorCount = 0;
    failed(owner->competitor->duplicateToNewID(source, from, target, &newCompetitors, &oldCompetitors,
                                               competitorCount, newGroups, oldGroups, groupCount, refresh, e), e);
    if (heats)
        failed(owner->heats->duplicateToNewID(source, from, target, newDistances, oldDistances, distanceCount,
                                              newCompetitors, oldCompetitors, competitorCount, e), e);
    // The sibling controls allocate these arrays and leave them to this method, so they are freed
    // here in one place, after the last copy that reads them. Those never filled are null.
    for (long long* ids : {newDistances, oldDistances, newGroups, oldGroups, newCompetitors, oldCompetitors})
        delete[] ids;
    err = firstErr;
    return err != 0;
}

// Closes a competition according to the role of the database. The central office adds its season
// times, sets state 2 and writes a log row. An ice rink adds season times and sets state 1 or 2,
// depending on whether its country closes centrally. The other roles close nothing.
bool TovoCompetitionSessionControl::closeCompetition(char* handle, char* ownerIcerink, int& err)
{
    err = 0;
    if (!owner || !owner->heats || !owner->competitionLog || !owner->country) {
        err = SQL_ERR_FAILED;
        return true;
    }
    TovoInstanceInfoStruct info = installationOf(owner);
    CompetitionDataRec rec{};
    if (getRecordFromHandle(handle, &rec, 0, err)) return true;
    std::string code = fieldText(rec.cmpCompetitionCode), name = fieldText(rec.cmpCompetitionName);

    if (info.dbRole == DBROLE_CENTRAL) {
        // Without a rink given, the office closes the competition by itself: it adds all season
        // times and logs the competition's own rink as the owner. With one, it takes only the
        // ADDSEASONTIMES_NONZZ part, the counterpart of what a rink adds when it schedules.
        const bool withoutOwner = numberTextsEqual(ownerIcerink, "");
        int logErr = 0;
        bool logged = owner->competitionLog->competitionExists(handle, rec.cmpRevision, logErr);
        if (logErr != 0) {
            err = logErr;
            return true;
        }
        if (logged || rec.cmpDone == 2) {
            // State 2 is stored also when only the log knew of the closing, so that the record
            // agrees with its log row. The call is still refused, and no season times are added a
            // second time.
            rec.cmpDone = 2;
            if (modifyRecord(handle, &rec, 0, err)) return true;
            // The answer is the refusal; a last-seen mark not written is set again by the next file.
            static_cast<void>(owner->competitionLog->updateLastSeen(handle, logErr));
            err = TOVO_ERR_ALREADY_LOGGED;
            return true;
        }
        // Season times, state and log row together: a competition is never closed without its
        // times nor logged without being closed.
        char logOwner[TOVO_HANDLE_SIZE] = {};
        copyField(logOwner, withoutOwner ? rec.cmpIcerinkID : ownerIcerink);
        if (recordRunInTransaction(session, err, [&](int& e) {
                rec.cmpDone = 2;
                return owner->heats->addToSeasonTimes(handle, withoutOwner ? ADDSEASONTIMES_ALL : ADDSEASONTIMES_NONZZ,
                                                      e) ||
                       modifyRecord(handle, &rec, 0, e) ||
                       owner->competitionLog->addCompetitionToLog(handle, logOwner, withoutOwner, e);
            }))
            return true;
        logPrintf("Competition %s(%s) closed", code.c_str(), name.c_str());
        return false;
    }
    // A rink closes only an open competition. This refusal sets no error code, so the caller has
    // to go by the result.
    if (info.dbRole != DBROLE_ICERINK || rec.cmpDone != 0) return true;

    // The home country's competitions are closed centrally: the rink only schedules them.
    bool first = false, closedCentrally = false;
    owner->country->getAdministrativeSettings(info.ownCountryID, first, closedCentrally);
    if (recordRunInTransaction(session, err, [&](int& e) {
            // State 1 keeps the competition waiting for writeToFile, which sends a rink's
            // scheduled competitions to the central office. State 2 is final at the rink itself.
            rec.cmpDone = closedCentrally ? 1 : 2;
            return owner->heats->addToSeasonTimes(handle, closedCentrally ? ADDSEASONTIMES_ZZ : ADDSEASONTIMES_ALL,
                                                  e) ||
                   modifyRecord(handle, &rec, 0, e);
        }))
        return true;
    logPrintf(closedCentrally ? "Competition %s(%s) scheduled for close" : "Competition %s(%s) closed", code.c_str(),
              name.c_str());
    return false;
}

// Puts competitions that this rink closed by itself back to state 1 when the country closes
// centrally, so that the next archive file takes them along. count tells how many were changed.
bool TovoCompetitionSessionControl::scheduleClosedHere(int& count, int& err)
{
    count = 0;
    err = 0;
    TovoInstanceInfoStruct info = installationOf(owner);
    const std::string own = handleText(info.ownIcerinkID);
    // Not being a rink, or having no rink ID, means there is nothing to do, which is a success
    // with count 0. The owner may still be null up to this test; installationOf copes with that.
    if (!owner || !owner->heats || !owner->country || info.dbRole != DBROLE_ICERINK || own.empty() || own == "0")
        return false;
    bool first = false, closedCentrally = false;
    owner->country->getAdministrativeSettings(info.ownCountryID, first, closedCentrally);
    if (!closedCentrally) return false;
    // Closed here and not logged at the central office at their revision.
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cmpDone, SQL_EQ, "2", err);
    sqlAddAndCondition(where, fc::cmpIsTemplate, SQL_EQ, "0", err);
    sqlAddAndCondition(where, fc::cmpIcerinkID, SQL_EQ, own.c_str(), err);
    // Reaches back one season, the same span writeToFile uses for a rink: in season 2024 it starts
    // at the first day of season 2023. An older competition would be scheduled but not sent.
    sqlAddAndCondition(where, fc::cmpStartDate, SQL_GE, numberText(TovoSeasonDates::firstOf(info.season - 1)).c_str(), err);
    if (err != 0) return true;
    using namespace cond;
    // A log row counts only at the competition's revision or a later one. A competition at
    // revision 2 with a log row at revision 1 is scheduled again, while one logged at revision 2
    // is left alone.
    const TovoCondition logged = exists(tableName(TBL_COMPETITIONS_LOG), nullptr,
                                        all({eq(col(fc::cmlCompetitionID), col(fc::cmpID)),
                                             ge(col(fc::cmlRevision), col(fc::cmpRevision))}));
    const TovoCondition condition = all({piece(where), no(logged)});
    TovoGeneralListSet closed(sqlSelect(session, err, columnName(fc::cmpID), tableName(TBL_COMPETITIONS),
                                        condition.c_str(), nullptr, nullptr, columnName(fc::cmpID), -1));
    if (err != 0) return true;
    int firstErr = 0;
    for (int row = 0; row < closed.getRowCount(); ++row) {
        std::string handle = closed.getFieldText(row, fc::cmpID);
        CompetitionDataRec rec{};
        int e = 0;
        // Each competition has its own transaction, so one that fails does not undo those before
        // it or hold up those after it.
        bool failed = getRecordFromHandle(handle.data(), &rec, 0, e) ||
                      recordRunInTransaction(session, e, [&](int& step) {
                          rec.cmpDone = 1;
                          return owner->heats->addToSeasonTimes(handle.data(), ADDSEASONTIMES_ZZ, step) ||
                                 modifyRecord(handle.data(), &rec, 0, step);
                      });
        if (failed) {
            // The loop goes on after a failure, so the call can answer true with count above 0;
            // err then holds the first failure.
            if (firstErr == 0) firstErr = e != 0 ? e : SQL_ERR_FAILED;
            continue;
        }
        ++count;
        logPrintf("Competition %s(%s) scheduled for close", fieldText(rec.cmpCompetitionCode).c_str(),
                  fieldText(rec.cmpCompetitionName).c_str());
    }
    err = firstErr;
    return err != 0;
}

bool TovoCompetitionSessionControl::unScheduleCompetition(char* handle, int& err)
{
    err = 0;
    CompetitionDataRec rec{};
    if (getRecordFromHandle(handle, &rec, 0, err)) return true;
    // Only a scheduled competition can be taken back this way. Any other state is refused without
    // an error code.
    if (rec.cmpDone != 1) return true;
    // The revision stays as it is, since this competition was never finally closed;
    // unCloseCompetition raises it.
    rec.cmpDone = 0;
    if (modifyRecord(handle, &rec, 0, err)) return true;
    logPrintf("Competition %s(%s) unclosed and is now open again", fieldText(rec.cmpCompetitionCode).c_str(),
              fieldText(rec.cmpCompetitionName).c_str());
    return false;
}

// Reopens a closed competition. At the central office its traces there are removed as well: the
// log row and its season times go, and the nodes are reset.
bool TovoCompetitionSessionControl::unCloseCompetition(char* handle, int& err)
{
    err = 0;
    TovoInstanceInfoStruct info = installationOf(owner);
    CompetitionDataRec rec{};
    if (getRecordFromHandle(handle, &rec, 0, err)) return true;
    if (rec.cmpDone != 2) return true;
    std::string code = fieldText(rec.cmpCompetitionCode), name = fieldText(rec.cmpCompetitionName);
    rec.cmpDone = 0;
    // A log row blocks closing and importing again at the same revision. A competition closed at
    // revision 2 goes on as revision 3, which counts as new wherever revision 2 was already taken.
    rec.cmpRevision += 1;
    if (modifyRecord(handle, &rec, 0, err)) return true;
    if (info.dbRole == DBROLE_CENTRAL) {
        if (!owner->nodes || !owner->competitionLog || !owner->seasonTimes) {
            err = SQL_ERR_FAILED;
            return true;
        }
        // Every node gets complete data again, the reopened competition among it.
        if (owner->nodes->resetNodesMaxGeneration(err, nullptr) || owner->competitionLog->deleteRecord(handle, err))
            return true;
        // Closing the competition again adds its season times anew, so those of the earlier
        // closing must go first or they would be there twice.
        if (owner->seasonTimes->deleteRecordsByCompetitionID(handle, err)) {
            logPrintf("ERROR %i while removing seasontimes for competition %s(%s)", err, code.c_str(), name.c_str());
            return true;
        }
    }
    logPrintf("Competition %s(%s) unclosed and is now open again", code.c_str(), name.c_str());
    return false;
}

// Writes competitions as blocks of lines, each between a COMPETITION and an ENDCOMPETITION line.
// With a handle it writes just that one, whatever its state. Without one it writes the archive: a
// rink's scheduled competitions, or the closed ones the central office has for the target rink.
bool TovoCompetitionSessionControl::writeToFile(void* container, int& err, char* competition, char* targetIcerink)
{
    err = 0;
    if (!owner || !owner->distance || !owner->group || !owner->competitor || !owner->heats || !owner->pointsTable ||
        !owner->person) {
        err = SQL_ERR_FAILED;
        return true;
    }
    auto* out = static_cast<TovoLineWriter*>(container);
    // Turns the writer's answer round: the writer says true for success, while this lambda, like
    // the methods here, says true for failure. A missing writer counts as a failed write.
    auto writeLine = [&](const std::string& text) {
        if (out && !out->writeLine(text.data(), text.size())) return false;
        err = TOVO_ERR_FILE;
        return true;
    };
    TovoInstanceInfoStruct info = installationOf(owner);
    const std::string one = handleText(competition);
    char where[SQL_SELECT_SIZE] = {};
    bool withLog = false;
    if (!one.empty()) {
        sqlAddCondition(where, fc::cmpID, SQL_EQ, one.c_str(), err);
    } else {
        // The literal is split because \x takes in all hex digits that follow: written in one
        // piece, the C would be read as part of the number.
        if (writeLine("\x1b" "COMPETITIONS_ARCHIVED\n")) return true;
        if (info.dbRole == DBROLE_ICERINK) {
            sqlAddCondition(where, fc::cmpDone, SQL_EQ, "1", err);
        } else if (info.dbRole == DBROLE_CENTRAL) {
            // The two conditions on the log's columns below need the query that joins the log,
            // which this flag selects.
            withLog = true;
            sqlAddCondition(where, fc::cmpDone, SQL_EQ, "2", err);
            sqlAddAndCondition(where, fc::cmlInformIcerink, SQL_EQ, "1", err);
            sqlAddAndCondition(where, fc::cmlOwnerIcerink, SQL_EQ, handleText(targetIcerink).c_str(), err);
        }
        // A rink sends its competitions of the season before too: one still unsent when either
        // side changed season reaches the central office with the rink's first file of the new.
        int fromSeason = info.dbRole == DBROLE_ICERINK ? info.season - 1 : info.season;
        // With season 2024 a rink starts at the first day of season 2023 and any other role at
        // that of 2024.
        sqlAddAndCondition(where, fc::cmpStartDate, SQL_GE, numberText(TovoSeasonDates::firstOf(fromSeason)).c_str(), err);
        sqlAddAndCondition(where, fc::cmpIsTemplate, SQL_EQ, "0", err);
    }
    static const int COLUMNS[] = {fc::cmpID, fc::cmpCompetitionCode, -1};
    std::unique_ptr<TovoResultSet> chosen(
        withLog ? selectCompetitionListSetWithLog(session, err, COLUMNS, where, nullptr)
                : selectCompetitionListSet(session, err, COLUMNS, where, nullptr));
    if (err != 0) return true;
    int rows = chosen->getRowCount();
    // Nothing to write answers true with err 0. For an archive the COMPETITIONS_ARCHIVED line has
    // already been written by then.
    if (rows == 0) return true;

    for (int row = 0; row < rows; ++row) {
        std::string id = chosen->getFieldText(row, fc::cmpID);
        // The sibling controls take a writable char pointer, so the ID is copied out of the string
        // first.
        char handle[TOVO_HANDLE_SIZE] = {};
        copyField(handle, id.c_str());
        if (writeLine("\x1b" "COMPETITION\t" + id + "\t" + chosen->getFieldText(row, fc::cmpCompetitionCode) + "\n"))
            return true;
        // A block with a section missing would replace a complete competition at the other
        // side: the first failure fails the whole file.
        bool failed = writeRowsOfCompetition(session, COMPETITIONS.select, container, TBL_COMPETITIONS, fc::cmpID,
                                             handle, err) ||
                      owner->distance->writeToFile(handle, container, err) ||
                 owner->group->writeToFile(handle, container, err) ||
                 owner->competitor->writeToFile(handle, container, err) ||
                 owner->heats->writeToFile(handle, container, err) ||
                 owner->pointsTable->writeToFile(handle, container, err) ||
                 owner->person->writeToFile(container, err, PEXPORT_ZZ, handle);
        if (failed) {
            // A section may fail without a code; this keeps the failure of the file from reading
            // as the err 0 of an empty selection.
            if (err == 0) err = SQL_ERR_FAILED;
            return true;
        }
        if (writeLine("\x1b" "ENDCOMPETITION\t" + id + "\n")) return true;
    }
    return false;
}

bool TovoCompetitionSessionControl::getRecordFromTemp(char* handle, TovoClientSession* tempSession,
                                                      CompetitionDataRec* record, int& err)
{
    // A second control with the same owner, bound to the temporary database, does the reading.
    // This control's own session stays as it is, and the twin is gone when the method returns.
    TovoCompetitionSessionControl twin(owner);
    bindTwin(twin, tempSession, configuration);
    return twin.getRecordFromHandle(handle, record, 0, err);
}

// Takes a competition from the temporary database into the live one under the same ID. The checks
// come first and write nothing to the competition itself; only when they pass is an existing one
// deleted and the new one stored. record is filled with what the file holds, and with the revision
// and state finally stored.
bool TovoCompetitionSessionControl::duplicateFromTemp(char* handle, TovoClientSession* tempSession,
                                                      DUPLICATE_FROM_TEMP_MODES mode,
                                                      COMPETITION_OVERWRITE_MODES overwrite,
                                                      CompetitionDataRec& record, int& err, FILE* report,
                                                      TovoInstanceInfoStruct* sender)
{
    err = 0;
    if (!owner || !owner->competitionLog || !owner->heats || !owner->distance || !owner->group ||
        !owner->competitor || !owner->pointsTable || !owner->person) {
        err = SQL_ERR_FAILED;
        return true;
    }
    TovoInstanceInfoStruct info = installationOf(owner);
    // A rink's archive brings only what is the rink's own; who that is, is the file's sender.
    TovoInstanceInfoStruct* personsOf = mode == DUPLICATE_ICERINK_TO_CENTRAL ? sender : &info;
    // This also covers the use of *sender further down: in the only mode that reads it, personsOf
    // is the sender.
    if (!personsOf) {
        err = SQL_ERR_FAILED;
        return true;
    }
    if (getRecordFromTemp(handle, tempSession, &record, err)) {
        reportLine(report, "Error while reading competition record from temp database \n");
        return true;
    }
    const std::string code = fieldText(record.cmpCompetitionCode);
    auto refuse = [&](const char* line) {
        reportLine(report, line, code.c_str());
        err = TOVO_ERR_COMPETITION_NOT_REPLACED;
        return true;
    };
    int e = 0;
    if (mode == DUPLICATE_ICERINK_TO_CENTRAL) {
        // Only the central office's intake asks the log. A competition logged at this revision was
        // taken before, so it is skipped, unless its ID turns out to belong to another
        // competition.
        bool logged = owner->competitionLog->competitionExists(handle, record.cmpRevision, e);
        if (e != 0) {
            err = e;
            return true;
        }
        // A competition of the same ID but another code, name, day or rink is no file sent
        // again: what it brings would be lost, so it is refused as a failure, and the one held
        // here stays.
        CompetitionDataRec held{};
        // If the competition held here cannot be read there is nothing to compare with, and the
        // file counts as one sent again.
        if (logged && !getRecordFromHandle(handle, &held, 0, e) && !sameCompetition(record, held)) {
            const std::string shown = escapeLogText(code.c_str()), other = escapeLogText(held.cmpCompetitionCode);
            logPrintf("    competition %s (rev.%i) is not competition %s taken under its ID at this revision, refused",
                      shown.c_str(), record.cmpRevision, other.c_str());
            if (report)
                std::fprintf(report,
                             "Competition %s (rev.%i) is not competition %s taken under its ID at this revision, "
                             "refused. \n",
                             shown.c_str(), record.cmpRevision, other.c_str());
            err = TOVO_ERR_COMPETITION_ID_TAKEN;
            return true;
        }
        // The read above may have left a code in e. It decided nothing, so it must not be taken
        // for a failure of a later step.
        e = 0;
        if (logged) {
            logPrintf("    competition %s (rev.%i) already archived at revision, skipping", code.c_str(),
                      record.cmpRevision);
            if (report)
                std::fprintf(report, "Competition %s (rev.%i) already archived at revision, Skipped. \n", code.c_str(),
                             record.cmpRevision);
            // The answer is the refusal; a last-seen mark not written is set again by the next file.
            static_cast<void>(owner->competitionLog->updateLastSeen(handle, e));
            err = TOVO_ERR_ALREADY_LOGGED;
            return true;
        }
    }

    CompetitionDataRec existing{};
    bool exists = !getRecordFromHandle(handle, &existing, 0, e);
    if (!exists && e != TOVO_ERR_COMPETITION_NOT_FOUND) {
        err = e;   // the live database cannot tell whether it has the competition
        return true;
    }
    if (exists) {
        reportLine(report, "Already a competition exists with this handle, code: ");
        reportLine(report, fieldText(existing.cmpCompetitionCode).c_str());
        if (info.dbRole == DBROLE_CENTRAL && existing.cmpDone == 2 &&
            !owner->competitionLog->competitionExists(handle, existing.cmpRevision, e) && e == 0) {
            char rink[TOVO_HANDLE_SIZE] = {};
            copyField(rink, existing.cmpIcerinkID);
            // The log row is mended on the way (the engine logs a refusal); the import does not rest on it.
            static_cast<void>(owner->competitionLog->addCompetitionToLog(handle, rink, false, e));
        }
        // A rink's file replaces only the rink's own competitions.
        if (mode == DUPLICATE_ICERINK_TO_CENTRAL) {
            bool own = false;
            if (ownedBySender(handle, existing, *sender, own, e)) {
                err = e;
                return true;
            }
            if (!own) {
                logPrintf("    competition %s (rev.%i) is another ice rink's, left as it is", code.c_str(),
                          record.cmpRevision);
                reportLine(report, "Not possible to overwrite competition, it is another icerink's, competition code: ",
                           escapeLogText(code.c_str()).c_str());
                err = TOVO_ERR_COMPETITION_NOT_SENDERS;
                return true;
            }
        }
        switch (mode) {
        case DUPLICATE_ICERINK_TO_CENTRAL:
            // With revision 3 held here, revision 2 is refused and 4 is taken. Revision 3 again is
            // taken only while the one held here is not closed.
            if (record.cmpRevision < existing.cmpRevision ||
                (record.cmpRevision == existing.cmpRevision && existing.cmpDone == 2))
                return refuse("Not possible to overwrite competition, revision isn't higher OR revision is equal, "
                              "but competition is closed, competition code: ");
            break;
        case DUPLICATE_TO_ICERINK:
            // An equal revision passes, whatever the state of the one held here: with revision 3
            // held, the file's revision 3 replaces it and revision 2 does not.
            if (record.cmpRevision < existing.cmpRevision)
                return refuse("No possible to overwrite competition, revision should be higher, competition code: ");
            break;
        case DUPLICATE_IMPORT:
            if (overwrite == OVERWRITE_NONE) return refuse("Overwrite mode is NONE, so no overwrite, compCode: ");
            // In this mode a competition may be replaced only while it has no times, so that
            // results already skated are not lost. The overwrite modes other than this one and
            // OVERWRITE_NONE skip the count.
            if (overwrite == OVERWRITE_EXISTING) {
                int highestPair = 0, heats = 0, timeCount = 0;
                if (owner->heats->getStatisticsBy(handle, &highestPair, &heats, &timeCount, e,
                                                  RITSTATISTICS_BY_COMPETITION)) {
                    err = e;
                    return true;
                }
                if (timeCount > 0) return refuse("Not possible to overwrite, timeCount is > 0, compCode: ");
            }
            // An import must not set the competition back: with revision 4 in state 2 held here, a
            // file with revision 2 in state 0 is stored as revision 4 in state 2. A higher
            // revision in the file keeps its own values.
            if (record.cmpRevision <= existing.cmpRevision) {
                record.cmpRevision = existing.cmpRevision;
                record.cmpDone = existing.cmpDone;
            }
            break;
        default: break;
        }
    }

    // The live competition goes only together with the whole imported one coming in.
    return recordRunInTransaction(session, err, [&](int& step) {
        // The old competition has to go before the insert, as both have the same ID. deleteRecord
        // starts a transaction of its own inside this one, so recordRunInTransaction must go on
        // allowing nested calls.
        if (exists && deleteRecord(handle, step)) return true;
        // The rows keep the IDs they have in the file, so their references to each other hold
        // without the ID arrays that copyRowsToNewIDs needs. The competition goes in before the
        // rows that name it, and the persons are merged last.
        return createNewRecordFromHandle(handle, &record, 0, step) ||
               owner->distance->duplicateFromTemp(handle, tempSession, step) ||
               owner->group->duplicateFromTemp(handle, tempSession, step) ||
               owner->competitor->duplicateFromTemp(handle, tempSession, step) ||
               owner->heats->duplicateFromTemp(handle, tempSession, step) ||
               owner->pointsTable->duplicateFromTemp(handle, tempSession, step) ||
               owner->person->mergeWithTemp(step, PEXPORT_ZZ, personsOf, handle, report);
    });
}

// Finds out whether a competition belongs to the rink that sent the file; the answer is in own. A
// true result means that the log could not be read, not that the rink owns it.
bool TovoCompetitionSessionControl::ownedBySender(char* handle, const CompetitionDataRec& existing,
                                                  const TovoInstanceInfoStruct& sender, bool& own, int& err)
{
    err = 0;
    const std::string rink = handleText(sender.ownIcerinkID);
    // Its log row names its owner; without one (or one that names none), its own rink is.
    CompetitionLogDataRec logged{};
    std::string ownerRink;
    if (!owner->competitionLog->getRecordFromHandle(&logged, handle, 0, err)) {
        ownerRink = handleText(logged.cmlOwnerIcerink);
    } else if (err == TOVO_ERR_COMPETITION_NOT_FOUND) {
        err = 0;
    } else {
        return true;
    }
    if (ownerRink.empty() || ownerRink == "0") ownerRink = handleText(existing.cmpIcerinkID);
    // A sender without a rink ID owns nothing, so two empty IDs do not match. If the log names
    // rink 12 as the owner and the competition lies at rink 7, a file from 12 may replace it and
    // one from 7 may not.
    own = !rink.empty() && rink != "0" && ownerRink == rink;
    return false;
}

// Takes a competition from the temporary database as a new one with new IDs, so nothing in the
// live database is replaced. duplicateFromTemp is the way that keeps the IDs.
bool TovoCompetitionSessionControl::createFromTemp(char* handle, TovoClientSession* tempSession, char* newHandle,
                                                   int& err)
{
    err = 0;
    if (!owner || !owner->distance || !owner->group || !owner->competitor || !owner->heats) {
        err = SQL_ERR_FAILED;
        return true;
    }
    CompetitionDataRec rec{};
    if (getRecordFromTemp(handle, tempSession, &rec, err)) return true;
    // Under its new ID the competition has no history yet, so it starts at revision 0 and open,
    // whatever the file says.
    rec.cmpRevision = 0;
    rec.cmpDone = 0;
    // The file's points tables are not taken over: no reference may point at them.
    copyField(rec.cmpQVPointsSchemeID, "0");
    if (createNewRecord(newHandle, &rec, 0, err)) {
        logPrintf("Bad duplicate: Create competition record failed.");
        return true;
    }
    // Unlike a duplicate, this copy takes the heats along, does not refresh the competitors and
    // passes no record for the distances to adapt to.
    return copyRowsToNewIDs(handle, tempSession, newHandle, nullptr, false, true, err, [&](int& e) {
        char assignments[SQL_UPDATE_SIZE] = {};
        // The copied distances still name the file's points tables by their old IDs, which could
        // belong to other tables here. They are set to "0" in one update over the new competition,
        // as its own record was above.
        sqlAddAssignment(assignments, fc::cdsQVPointsSchemeID, "0");
        char where[SQL_SELECT_SIZE] = {};
        sqlAddCondition(where, fc::cdsCompetitionID, SQL_EQ, handleText(newHandle).c_str(), e);
        return sqlUpdateTables(session, e, assignments, TBL_COMPDISTANCES, nullptr, where);
    });
}
