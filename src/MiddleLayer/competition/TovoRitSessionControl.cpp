#include "competition/TovoRitSessionControl.h"

#include "competition/TovoChildRecords.h"
#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoCompetitionSnapshot.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoDrawingFile.h"
#include "db/SqlEngine.h"
#include "db/SqlStreamedSelect.h"
#include "db/TovoCodes.h"
#include "db/TovoConfig.h"
#include "db/TovoExportFile.h"
#include "db/TovoHelpers.h"
#include "db/TovoKeyFilter.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoRowInserter.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"
#include "masterdata/TovoAllRecordTimesSessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "masterdata/TovoValidDistanceSessionControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Rec = RitDataRec;

// Every column but the key and the competition, which travel beside the record.
const TovoRecordField FIELDS[] = {
    tovoField<&Rec::crtDistanceID>(fc::crtDistanceID, TovoFieldKind::Handle),
    tovoField<&Rec::crtCompetitorID>(fc::crtCompetitorID, TovoFieldKind::Handle),
    tovoField<&Rec::crtPairNr>(fc::crtPairNr),
    tovoField<&Rec::crtTrack>(fc::crtTrack),
    tovoField<&Rec::crtFinalTime>(fc::crtFinalTime),
    tovoField<&Rec::crtTimeProfile>(fc::crtTimeProfile),
    tovoField<&Rec::crtTimeValid>(fc::crtTimeValid),
    tovoField<&Rec::crtTimeInfo>(fc::crtTimeInfo),
    tovoField<&Rec::crtETMode>(fc::crtETMode),
    tovoField<&Rec::crtPairWinner>(fc::crtPairWinner),
    tovoField<&Rec::crtLaps>(fc::crtLaps),
    tovoField<&Rec::crtPersonalBest>(fc::crtPersonalBest),
    tovoField<&Rec::crtRecords>(fc::crtRecords),
};

using SelectRits = TovoRitListSet* (*)(TovoClientSession*, int&, const int*, const char*, const char*);

const TovoRecordTable HEATS{
    .tableId = TBL_COMPRITTEN,
    .keyField = fc::crtID,
    .deletedField = -1,
    .parentField = fc::crtCompetitionID,
    .listKind = TOVO_KIND_RIT_LIST,
    .select = tovoSelectOf<static_cast<SelectRits>(selectRitListSet)>,
    .fields = FIELDS,
    .notFound = TOVO_ERR_HEAT_NOT_FOUND,
    .notUnique = TOVO_ERR_HEAT_NOT_UNIQUE,
    .badCall = "Bad call: Request to destroy a CompTimesResultSet on a foreign object, ignored.",
    .badStorage = "Bad storage, insertion of ritten data in database without succes.",
};

// The two marks of a heat alone, for the update that sets the marks of many heats at once
// (every other column as it is stored).
const TovoRecordField MARK_FIELDS[] = {
    tovoField<&Rec::crtPersonalBest>(fc::crtPersonalBest, TOVO_FIELD_UPDATE),
    tovoField<&Rec::crtRecords>(fc::crtRecords, TOVO_FIELD_UPDATE),
};

// Only its multi-row update is used: no lists, no reads of it.
const TovoRecordTable HEAT_MARKS{.tableId = TBL_COMPRITTEN, .keyField = fc::crtID, .listKind = TOVO_KIND_RIT_LIST,
                                 .select = nullptr, .fields = MARK_FIELDS};

// The fixed names of the status codes.
const char DEFAULT_NAMES[TOVO_INFO_CODE_COUNT][4] = {"FL", "NF", "DQ", "NS", "OC",
                                                     "PB", "ET", "MT", "RS", "WD"};

// The stored text of "infocodes" is 30 characters; a shorter one than this is not used.
constexpr size_t INFO_CODES_MIN = 28;

void splitInfoCodes(char (*names)[4], const char* text)
{
    for (int i = 0; i < TOVO_INFO_CODE_COUNT; ++i) {
        std::memcpy(names[i], text + 3 * i, 3);
        names[i][3] = 0;
    }
}

// The columns every list mode reads.
const int LIST_COLUMNS[] = {fc::crtID,          fc::crtDistanceID, fc::crtCompetitorID, fc::crtPairNr,
                            fc::crtTrack,       fc::crtFinalTime,  fc::crtTimeProfile,  fc::crtTimeValid,
                            fc::crtTimeInfo,    fc::crtPersonalBest, fc::crtRecords,    fc::crtETMode};

// What the joined lists hold of a heat's distance (list mode 0), and of its competitor and
// person (list mode 1); read, never written, through these.
const TovoRecordField JOINED_DISTANCE_FIELDS[] = {
    tovoField<&DistanceDataRec::cdsDistanceNumber>(fc::cdsDistanceNumber, TOVO_FIELD_READ),
    tovoField<&DistanceDataRec::cdsDistance>(fc::cdsDistance, TOVO_FIELD_READ),
    tovoField<&DistanceDataRec::cdsIcerinkID>(fc::cdsIcerinkID, TovoFieldKind::Handle, TOVO_FIELD_READ),
};
const TovoFieldMap JOINED_DISTANCE(JOINED_DISTANCE_FIELDS);
const TovoRecordField JOINED_COMPETITOR_FIELDS[] = {
    tovoField<&CompetitorDataRec::cptPersonID>(fc::cptPersonID, TovoFieldKind::Handle, TOVO_FIELD_READ),
    tovoField<&CompetitorDataRec::cptStartNumber>(fc::cptStartNumber, TOVO_FIELD_READ),
    tovoField<&CompetitorDataRec::cptCategoryID>(fc::cptCategoryID, TovoFieldKind::Handle, TOVO_FIELD_READ),
    tovoField<&CompetitorDataRec::cptClubID>(fc::cptClubID, TovoFieldKind::Handle, TOVO_FIELD_READ),
    tovoField<&CompetitorDataRec::cptClass>(fc::cptClass, TOVO_FIELD_READ),
    tovoField<&CompetitorDataRec::cptDrawGroup>(fc::cptDrawGroup, TOVO_FIELD_READ),
    tovoField<&CompetitorDataRec::cptGroupID>(fc::cptGroupID, TovoFieldKind::Handle, TOVO_FIELD_READ),
};
const TovoFieldMap JOINED_COMPETITOR(JOINED_COMPETITOR_FIELDS);
const TovoRecordField JOINED_PERSON_FIELDS[] = {
    tovoField<&PersonDataRec::prsNatRefNr>(fc::prsNatRefNr, TOVO_FIELD_READ),
    tovoField<&PersonDataRec::prsFirstName>(fc::prsFirstName, TOVO_FIELD_READ),
    tovoField<&PersonDataRec::prsPreFix>(fc::prsPreFix, TOVO_FIELD_READ),
    tovoField<&PersonDataRec::prsLastName>(fc::prsLastName, TOVO_FIELD_READ),
    tovoField<&PersonDataRec::prsCity>(fc::prsCity, TOVO_FIELD_READ),
    tovoField<&PersonDataRec::prsIceRinkID>(fc::prsIceRinkID, TovoFieldKind::Handle, TOVO_FIELD_READ),
    tovoField<&PersonDataRec::prsAreaID>(fc::prsAreaID, TovoFieldKind::Handle, TOVO_FIELD_READ),
    tovoField<&PersonDataRec::prsNationalityID>(fc::prsNationalityID, TovoFieldKind::Handle, TOVO_FIELD_READ),
    tovoField<&PersonDataRec::prsLicenceNr>(fc::prsLicenceNr, TOVO_FIELD_READ),
    tovoField<&PersonDataRec::prsDisplayName>(fc::prsDisplayName, TOVO_FIELD_READ),
};
const TovoFieldMap JOINED_PERSON(JOINED_PERSON_FIELDS);

// One line of the heat export beside the heat's own columns: the competition, where and when
// the heat was ridden, and by whom, each as the list gives it.
struct ExportedHeat {
    char competition[TOVO_HANDLE_SIZE];
    char distance[TOVO_HANDLE_SIZE];
    int distanceNumber;
    int length;
    int date;
    char rink[TOVO_HANDLE_SIZE];
    int startNumber;
    char person[TOVO_HANDLE_SIZE];
    char natRefNr[TOVO_HANDLE_SIZE];
};
const TovoRecordField EXPORT_FIELDS[] = {
    tovoField<&ExportedHeat::competition>(fc::crtCompetitionID, TOVO_FIELD_READ),
    tovoField<&ExportedHeat::distance>(fc::crtDistanceID, TOVO_FIELD_READ),
    tovoField<&ExportedHeat::distanceNumber>(fc::cdsDistanceNumber, TOVO_FIELD_READ),
    tovoField<&ExportedHeat::length>(fc::cdsDistance, TOVO_FIELD_READ),
    tovoField<&ExportedHeat::date>(fc::cdsDate, TOVO_FIELD_READ),
    tovoField<&ExportedHeat::rink>(fc::cdsIcerinkID, TOVO_FIELD_READ),
    tovoField<&ExportedHeat::startNumber>(fc::cptStartNumber, TOVO_FIELD_READ),
    tovoField<&ExportedHeat::person>(fc::prsID, TOVO_FIELD_READ),
    tovoField<&ExportedHeat::natRefNr>(fc::prsNatRefNr, TOVO_FIELD_READ),
};
const TovoFieldMap EXPORTED(EXPORT_FIELDS);

void normalise(Rec* rec) { rec->crtPersonalBest = rec->crtPersonalBest > 0 ? 1 : 0; }

} // namespace

TovoRitSessionControl::TovoRitSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(std::make_unique<TovoTableManager>(fc::crtID, LIST_SET_KIND))
{
    splitInfoCodes(infoCodes, TOVO_DEFAULT_INFO_CODES);
}

TovoRitSessionControl::~TovoRitSessionControl() = default;

void TovoRitSessionControl::setSession(TovoClientSession* newSession, TovoConfig* newConfig)
{
    session = newSession;
    configuration = newConfig;
    tableManager->setSession(newSession);
    if (configuration) {
        int err = 0;
        // Always false; the default names stay otherwise.
        static_cast<void>(loadInfoCodes(infoCodes, err));
        updateConfig();
    }
}

int TovoRitSessionControl::updateConfig()
{
    if (configuration) manualTimeMode = char(configuration->getInt("ManualTimeMode", 3));
    return manualTimeMode;
}

void TovoRitSessionControl::destroyRitResultSet(TovoResultSet* set) { HEATS.destroy(set, session); }

// ---------------------------------------------------------------------------------------
// Lists and lines

bool TovoRitSessionControl::getList(TovoResultSet** set, int& count, int listMode, int& err, char* selection,
                                    char* /*unused*/)
{
    err = 0;
    count = 0;
    std::vector<int> columns(std::begin(LIST_COLUMNS), std::end(LIST_COLUMNS));
    int field, join;
    std::string orderBy;
    switch (listMode) {
    case 0:
        field = fc::crtCompetitorID;
        join = 1;
        JOINED_DISTANCE.addReadColumns(columns);
        orderBy = fieldListText({fc::cdsDistanceNumber});
        break;
    case 2:
        field = fc::crtCompetitionID;
        join = 3;
        columns.insert(columns.end(), {fc::cptPersonID, fc::cdsDistance, fc::cdsIcerinkID, fc::cdsDate, fc::cdsETMode});
        orderBy = fieldListText({fc::cptPersonID});
        break;
    case 3:
        field = fc::crtCompetitionID;
        join = 0;
        orderBy = fieldListText({fc::crtID});
        break;
    default:
        field = fc::crtDistanceID;
        join = 2;
        // With the transponder columns, which the timing link's start lists read.
        JOINED_COMPETITOR.addReadColumns(columns);
        columns.insert(columns.end(), {fc::cptTransponderIDs, fc::cptTriggerCount});
        JOINED_PERSON.addReadColumns(columns);
        orderBy = fieldListText({fc::crtPairNr, fc::crtTrack});
        break;
    }
    columns.push_back(-1);
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, field, SQL_EQ, handleText(selection).c_str(), err);
    TovoRitListSet* list = selectRitListSetJoined(session, err, columns.data(), where, orderBy.c_str(), join);
    count = list->getRowCount();
    if (set) *set = list;
    else delete list;
    return err != 0;
}

bool TovoRitSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int format, int& err)
{
    if (HEATS.foreignLine(set, line, err)) return true;
    if (!line || format != 0) return false;
    char time[TOVO_RACE_TIME_SIZE] = {};
    char status[TOVO_RIT_STATUS_SIZE] = {};
    TovoResultSet::time2char(set->getIntField(row, fc::crtFinalTime), time, 0);
    getTimePropsStr(status, set, row);
    std::snprintf(line, TOVO_RIT_LINE_SIZE, "#%2i: %5im. %8s (%2s)", set->getIntField(row, fc::cdsDistanceNumber),
                  set->getIntField(row, fc::cdsDistance), time, status);
    return false;
}

bool TovoRitSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    if (handle) handle[0] = 0;
    err = 0;
    // The pair lists hold the same rows.
    if (set && set->getKind() == TOVO_KIND_PAIR_LIST) {
        if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, row, fc::crtID);
        return false;
    }
    return HEATS.readKey(set, row, handle, err);
}

int TovoRitSessionControl::getIndexOfDistance(TovoResultSet* set, char* distance, int& err)
{
    if (HEATS.foreignSet(set, err)) return -1;
    return set->findRow(fc::crtDistanceID, handleText(distance));
}

int TovoRitSessionControl::getNewIndexOfDistanceNr(TovoResultSet* set, int distanceNo, int& err)
{
    if (HEATS.foreignSet(set, err)) return -1;
    int rows = set->getRowCount();
    for (int row = 0; row < rows; ++row)
        if (set->getIntField(row, fc::cdsDistanceNumber) >= distanceNo) return row;
    return rows;
}

// ---------------------------------------------------------------------------------------
// Records

void TovoRitSessionControl::initNewDataRec(RitDataRec* rec)
{
    if (!rec) return;
    *rec = RitDataRec{};
    rec->rowIndex = -1;
    rec->crtETMode = TOVO_ET_MODE_OF_DISTANCE;
}

void TovoRitSessionControl::verifyRecordData(RitDataRec* rec)
{
    if (rec && (rec->crtETMode == 2 || rec->crtETMode == 3)) rec->crtETMode = manualTimeMode;
}

bool TovoRitSessionControl::getRecFromIx(TovoResultSet* set, RitDataRec* rec, int row, int /*unused*/, int& err)
{
    err = 0;
    if (!rec) return false;
    HEATS.fields.readRow(set, row, rec);
    normalise(rec);
    rec->rowIndex = row;
    verifyRecordData(rec);
    return false;
}

bool TovoRitSessionControl::getRecordFromHandle(RitDataRec* rec, char* handle, int /*unused*/, int& err)
{
    if (rec) rec->rowIndex = -1;
    return readHeat(session, handle, rec, DistanceMode::Required, err);
}

bool TovoRitSessionControl::getRecord(TovoResultSet* set, RitDataRec* rec, int row, int unused, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err) || getRecordFromHandle(rec, handle, unused, err)) return true;
    if (rec) rec->rowIndex = row;
    return false;
}

bool TovoRitSessionControl::getRecordJoined(TovoResultSet* set, RitDataRec* rec, DistanceDataRec* distance,
                                            CompetitorDataRec* competitor, PersonDataRec* person, int row,
                                            int unused, int& err)
{
    // Reading a row of a set in hand does not fail.
    static_cast<void>(getRecFromIx(set, rec, row, unused, err));
    JOINED_DISTANCE.readRow(set, row, distance);
    JOINED_COMPETITOR.readRow(set, row, competitor);
    JOINED_PERSON.readRow(set, row, person);
    return false;
}

bool TovoRitSessionControl::createNewRecordFromHandle(char* handle, RitDataRec* rec, char* competition,
                                                      int /*unused*/, int& err)
{
    err = 0;
    verifyRecordData(rec);
    return HEATS.insert(session, tableManager.get(), handleText(handle).c_str(), rec, err,
                        handleText(competition).c_str());
}

bool TovoRitSessionControl::createNewRecord(char* handle, RitDataRec* rec, char* competition, int unused, int& err)
{
    return HEATS.create(session, handle, err, [&](char* key, int& e) {
        return createNewRecordFromHandle(key, rec, competition, unused, e);
    });
}

bool TovoRitSessionControl::getList1pk(char* handle, long long id, int& err)
{
    if (handle) handle[0] = 0;
    return HEATS.readBackKey(session, numberText(id).c_str(), handle, err);
}

bool TovoRitSessionControl::modifyRecord(char* handle, RitDataRec* rec, int /*unused*/, int& err)
{
    err = 0;
    verifyRecordData(rec);
    return HEATS.update(session, tableManager.get(), handleText(handle).c_str(), rec, err);
}

bool TovoRitSessionControl::modifyRecord(TovoResultSet* set, RitDataRec* rec, int row, int unused, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return modifyRecord(handle, rec, unused, err);
}

bool TovoRitSessionControl::deleteRecord(char* handle, int& err)
{
    err = 0;
    int deleted = 0;
    if (deleteRitRecords(session, &deleted, err, fc::crtID, handleText(handle).c_str(), false)) return true;
    return deleted == 0;
}

bool TovoRitSessionControl::deleteRecord(TovoResultSet* set, int row, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return deleteRecord(handle, err);
}

// ---------------------------------------------------------------------------------------
// Look-ups and statistics

bool TovoRitSessionControl::getHandleFromDistanceCompetitor(char* handle, char* distance, char* competitor,
                                                            int& err)
{
    if (handle) handle[0] = 0;
    err = 0;
    static const int KEY[] = {fc::crtID, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::crtDistanceID, SQL_EQ, handleText(distance).c_str(), err);
    sqlAddAndCondition(where, fc::crtCompetitorID, SQL_EQ, handleText(competitor).c_str(), err);
    std::string orderBy = fieldListText({fc::crtID});
    std::unique_ptr<TovoResultSet> set(selectRitListSet(session, err, KEY, where, orderBy.c_str()));
    if (err != 0) return true;
    int rows = set->getRowCount();
    if (rows == 0) {
        err = TOVO_ERR_HEAT_NOT_FOUND;
        return true;
    }
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::crtID);
    if (rows > 1) err = TOVO_ERR_HEAT_NOT_UNIQUE;
    return !handle || handle[0] == 0;
}

bool TovoRitSessionControl::competitorExists(char* distance, char* competitor, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandleFromDistanceCompetitor(handle, distance, competitor, err) && err == TOVO_ERR_HEAT_NOT_FOUND) {
        err = 0;
        return false;
    }
    return true;
}

bool TovoRitSessionControl::ritExists(char* distance, int pairNo, ENUM_TRACK track)
{
    static const int COUNT[] = {SQL_COUNT_ALL, -1};
    int err = 0;
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::crtDistanceID, SQL_EQ, handleText(distance).c_str(), err);
    sqlAddAndCondition(where, fc::crtPairNr, SQL_EQ, numberText(pairNo).c_str(), err);
    sqlAddAndCondition(where, fc::crtTrack, SQL_EQ, numberText(track).c_str(), err);
    std::unique_ptr<TovoResultSet> set(selectRitListSet(session, err, COUNT, where, nullptr));
    return err == 0 && set->getIntField(0, SQL_COUNT_ALL) > 0;
}

bool TovoRitSessionControl::getStatisticsBy(char* handle, int* highestPairNr, int* heatCount,
                                            int* timeProfileSum, int& err, RITSTATISTICS_BY by)
{
    err = 0;
    for (int* out : {highestPairNr, heatCount, timeProfileSum})
        if (out) *out = 0;
    int field;
    switch (by) {
    case RITSTATISTICS_BY_COMPETITOR: field = fc::crtCompetitorID; break;
    case RITSTATISTICS_BY_DISTANCE: field = fc::crtDistanceID; break;
    case RITSTATISTICS_BY_COMPETITION: field = fc::crtCompetitionID; break;
    default: return true;
    }
    static const int COLUMNS[] = {fc::crtPairNr | SQL_FLAG_MAX, SQL_COUNT_ALL, fc::crtTimeProfile | SQL_FLAG_SUM, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, field, SQL_EQ, handleText(handle).c_str(), err);
    std::unique_ptr<TovoResultSet> set(selectRitListSet(session, err, COLUMNS, where, nullptr));
    if (err != 0) return true;
    if (highestPairNr) *highestPairNr = set->getIntField(0, COLUMNS[0]);
    if (heatCount) *heatCount = set->getIntField(0, COLUMNS[1]);
    if (timeProfileSum) *timeProfileSum = set->getIntField(0, COLUMNS[2]);
    return false;
}

// ---------------------------------------------------------------------------------------
// Pair numbering

bool TovoRitSessionControl::modifyPairNrTrackID(int pairNo, ENUM_TRACK track, char* handle, int& err)
{
    err = 0;
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::crtPairNr, numberText(pairNo).c_str());
    if (track >= 0) sqlAddAssignment(assignments, fc::crtTrack, numberText(track).c_str());
    std::string key = handleText(handle);
    return tableManager->updateRecordByHandle(key.data(), assignments, err);
}

bool TovoRitSessionControl::modifyPairNrTrackID(TovoResultSet* set, int pairNo, ENUM_TRACK track, int row,
                                                int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (getHandle(set, handle, row, err)) return true;
    return modifyPairNrTrackID(pairNo, track, handle, err);
}

bool TovoRitSessionControl::getNewPairNo(int* pairNo, char* distance, ENUM_TRACK track, int& err)
{
    err = 0;
    if (pairNo) *pairNo = 1;
    static const int HIGHEST[] = {fc::crtPairNr | SQL_FLAG_MAX, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::crtDistanceID, SQL_EQ, handleText(distance).c_str(), err);
    sqlAddAndCondition(where, fc::crtTrack, SQL_EQ, numberText(track).c_str(), err);
    std::unique_ptr<TovoResultSet> set(selectRitListSet(session, err, HIGHEST, where, nullptr));
    if (err == 0 && set->getRowCount() > 0 && pairNo) *pairNo = set->getIntField(0, HIGHEST[0]) + 1;
    return err != 0;
}

bool TovoRitSessionControl::placeCompetitor(char* competition, char* distance, char* competitor, int pairNo,
                                            ENUM_TRACK track, int& err)
{
    err = 0;
    char handle[TOVO_HANDLE_SIZE] = {};
    // err tells.
    static_cast<void>(getHandleFromDistanceCompetitor(handle, distance, competitor, err));
    if (handle[0]) return modifyPairNrTrackID(pairNo, track, handle, err) || err != 0;
    if (err != TOVO_ERR_HEAT_NOT_FOUND) return true;
    RitDataRec rec;
    initNewDataRec(&rec);
    rec.crtPairNr = pairNo;
    rec.crtTrack = static_cast<signed char>(track);
    copyField(rec.crtDistanceID, handleText(distance).c_str());
    copyField(rec.crtCompetitorID, handleText(competitor).c_str());
    char created[TOVO_HANDLE_SIZE] = {};
    // err tells.
    static_cast<void>(createNewRecord(created, &rec, competition, 0, err));
    return err != 0;
}

bool TovoRitSessionControl::placeCompetitors(char* competition, char* distance,
                                             const std::vector<TovoPlacement>& placements, int& err)
{
    err = 0;
    // Row by row when the statements over the set cannot do the work, said once in the log.
    auto oneByOne = [&](const std::string& reason) {
        logPrintf("Placing %zu competitors on distance %s one by one: %s", placements.size(),
                  handleText(distance).c_str(), reason.c_str());
        int last = 0;
        for (const TovoPlacement& p : placements) {
            std::string who = p.competitor;
            int e = 0;
            if (placeCompetitor(competition, distance, who.data(), p.pairNo, p.track, e)) last = e;
        }
        err = last;
        return err != 0;
    };
    // The first heat of each competitor on the distance, as getHandleFromDistanceCompetitor
    // finds it.
    static const int KEY_AND_COMPETITOR[] = {fc::crtID, fc::crtCompetitorID, -1};
    char where[SQL_SELECT_SIZE] = {};
    int readErr = 0;
    sqlAddCondition(where, fc::crtDistanceID, SQL_EQ, handleText(distance).c_str(), readErr);
    std::string orderBy = fieldListText({fc::crtID});
    std::unique_ptr<TovoResultSet> set(selectRitListSet(session, readErr, KEY_AND_COMPETITOR, where, orderBy.c_str()));
    if (readErr != 0) return oneByOne("the distance's heats could not be read (" + numberText(readErr) + ")");
    std::map<std::string, std::string> first;
    for (int row = 0; row < set->getRowCount(); ++row)
        first.try_emplace(set->getFieldText(row, fc::crtCompetitorID), set->getFieldText(row, fc::crtID));

    // Every placement as the row of a new heat; one whose competitor has a heat there carries
    // that heat's ID, so that the row moves it (pair and lane) instead.
    std::string parent = handleText(competition);
    long long id = 0;
    if (!parseRecordId(parent.c_str(), id)) return oneByOne("the competition " + parent + " is no record ID");
    std::vector<TovoRowValues> rows;
    for (const TovoPlacement& p : placements) {
        std::string who = handleText(p.competitor.c_str());
        if (p.track < 0) return oneByOne("competitor " + who + " keeps its lane");
        if (!parseRecordId(who.c_str(), id)) return oneByOne("competitor " + who + " is no record ID");
        RitDataRec rec;
        initNewDataRec(&rec);
        rec.crtPairNr = p.pairNo;
        rec.crtTrack = static_cast<signed char>(p.track);
        copyField(rec.crtDistanceID, handleText(distance).c_str());
        copyField(rec.crtCompetitorID, who.c_str());
        verifyRecordData(&rec);
        auto heat = first.find(who);
        char handle[TOVO_HANDLE_SIZE] = {};
        int e = 0;
        if (heat != first.end()) copyField(handle, heat->second.c_str());
        else if (newRecordHandle(session, handle, e))
            return oneByOne("no record ID for a new heat (" + numberText(e) + ")");
        else first.emplace(who, handle);
        TovoRowValues& row = rows.emplace_back();
        if (row.record(HEATS.fields, &rec, HEATS.keyField, handle, e))
            return oneByOne("no row text for a heat (" + numberText(e) + ")");
        row.text(parent);
    }
    std::vector<int> columns = HEATS.fields.columns(HEATS.keyField);
    columns.push_back(fc::crtCompetitionID);
    TovoRowInserter inserter(session, TBL_COMPRITTEN, std::move(columns), TovoRowWrite::Upsert);
    inserter.assignOnDuplicate({fc::crtPairNr, fc::crtTrack});
    int writeErr = 0;
    auto refused = [&] { return oneByOne("the server refused the heats' rows (" + numberText(writeErr) + ")"); };
    for (const TovoRowValues& row : rows)
        if (inserter.add(row, writeErr)) return refused();
    if (inserter.finish(writeErr)) return refused();
    return false;
}

bool TovoRitSessionControl::shiftPairNoFrom(TovoResultSet* set, int fromPairNo, int delta, int& err)
{
    int e = 0;
    bool failed = recordRunInTransaction(session, e, [&](int& te) {
        for (int row = set ? set->getRowCount() - 1 : -1; row >= 0; --row) {
            int nr = set->getIntField(row, fc::crtPairNr);
            if (nr >= fromPairNo && modifyPairNrTrackID(set, nr + delta, TRACK_KEEP, row, te)) return true;
        }
        return false;
    });
    if (failed) err = e;
    return err != 0;
}

bool TovoRitSessionControl::rewriteDistance(char* distance, int& err,
                                            const std::function<bool(TovoResultSet* set, int row, int& err)>& write)
{
    TovoResultSet* set = nullptr;
    int count = 0;
    bool failed = getList(&set, count, 1, err, distance, nullptr) ||
                  recordRunInTransaction(session, err, [&](int& e) {
                      for (int row = 0; row < count; ++row)
                          if (write(set, row, e)) return true;
                      return false;
                  });
    destroyRitResultSet(set);
    return failed;
}

bool TovoRitSessionControl::compactRitten(char* distance, int& err)
{
    err = 0;
    int pair = owner && owner->distance ? owner->distance->getPairOffsetFromHandle(distance) : 1;
    int lane = TRACK_INNER;
    return rewriteDistance(distance, err, [&](TovoResultSet* set, int row, int& e) {
        bool failed = false;
        if (set->getIntField(row, fc::crtPairNr) != pair || set->getIntField(row, fc::crtTrack) != lane)
            failed = modifyPairNrTrackID(set, pair, ENUM_TRACK(lane), row, e);
        if (lane == TRACK_OUTER) ++pair;
        lane = lane == TRACK_INNER ? TRACK_OUTER : TRACK_INNER;
        return failed;
    });
}

bool TovoRitSessionControl::swapTrackforDistance(char* distance, int& err)
{
    err = 0;
    return rewriteDistance(distance, err, [&](TovoResultSet* set, int row, int& e) {
        ENUM_TRACK other = set->getIntField(row, fc::crtTrack) == TRACK_INNER ? TRACK_OUTER : TRACK_INNER;
        return modifyPairNrTrackID(set, set->getIntField(row, fc::crtPairNr), other, row, e);
    });
}

bool TovoRitSessionControl::duplicateDistPairList(char* sourceDistance, char* targetDistance, int& err)
{
    err = 0;
    if (!owner || !owner->distance) {
        err = SQL_ERR_FAILED;
        return true;
    }
    TovoDistanceSessionControl& distances = *owner->distance;
    char competition[TOVO_HANDLE_SIZE] = {};
    if (distances.getCompetitionHandle(competition, targetDistance, err)) return true;
    int sourceFirst = distances.getPairOffsetFromHandle(sourceDistance);
    int targetFirst = distances.getPairOffsetFromHandle(targetDistance);
    std::string target = handleText(targetDistance);
    return rewriteDistance(sourceDistance, err, [&](TovoResultSet* set, int row, int& e) {
        RitDataRec rec;
        initNewDataRec(&rec);
        copyField(rec.crtDistanceID, target.c_str());
        set->getFieldBounded(rec.crtCompetitorID, sizeof rec.crtCompetitorID, row, fc::crtCompetitorID);
        rec.crtTrack = static_cast<signed char>(set->getIntField(row, fc::crtTrack));
        rec.crtPairNr = set->getIntField(row, fc::crtPairNr) - sourceFirst + targetFirst;
        char handle[TOVO_HANDLE_SIZE] = {};
        return createNewRecord(handle, &rec, competition, 0, e);
    });
}

void TovoRitSessionControl::swapFinalTime(RitDataRec* first, RitDataRec* second)
{
    if (!first || !second) return;
    std::swap(first->crtFinalTime, second->crtFinalTime);
    std::swap(first->crtETMode, second->crtETMode);
    std::swap(first->crtTimeProfile, second->crtTimeProfile);
    std::swap(first->crtTimeValid, second->crtTimeValid);
    std::swap(first->crtTimeInfo, second->crtTimeInfo);
    std::swap(first->crtPairWinner, second->crtPairWinner);
    for (RitDataRec* rec : {first, second}) {
        rec->crtPersonalBest = 0;
        rec->crtRecords[0] = 0;
    }
}

bool TovoRitSessionControl::deleteByDistance(char* distance, bool includeTimed, int& err)
{
    err = 0;
    return deleteRitRecords(session, nullptr, err, fc::crtDistanceID, handleText(distance).c_str(), includeTimed);
}

bool TovoRitSessionControl::deleteByCompetitor(char* competitor, int& err)
{
    err = 0;
    return deleteRitRecords(session, nullptr, err, fc::crtCompetitorID, handleText(competitor).c_str(), true);
}

bool TovoRitSessionControl::deleteAllRecords(char* competition, int& err)
{
    err = 0;
    return deleteRitRecords(session, nullptr, err, fc::crtCompetitionID, handleText(competition).c_str(), true);
}

bool TovoRitSessionControl::deletePhantomRecords(int& err)
{
    err = 0;
    return deleteRitPhantoms(session, err);
}

// ---------------------------------------------------------------------------------------
// Status texts and status-code names

const char* TovoRitSessionControl::getRitAttrStr(RitDataRec* rec, bool customNames)
{
    if (!rec) return "";
    const char(*names)[4] = customNames ? infoCodes : DEFAULT_NAMES;
    switch (rec->crtTimeProfile) {
    case 0: return "__";
    case 1: break;
    case 2: return names[CODENAME_OC];
    default: return "";
    }
    switch (rec->crtTimeValid) {
    case 0: break;
    case 1: return "??";
    case 2: return names[CODENAME_NF];
    case 3: return names[CODENAME_DQ];
    case 4: return names[CODENAME_NS];
    case 5: return names[CODENAME_WD];
    default: return "ER";
    }
    switch (rec->crtTimeInfo) {
    case 0: return "OK";
    case 1: return names[CODENAME_FL];
    case 2: return names[CODENAME_RS];
    default: return "ER";
    }
}

char* TovoRitSessionControl::getRitRecordsStr(char* text, RitDataRec* rec, bool customNames)
{
    if (!text) return text;
    text[0] = 0;
    if (!rec) return text;
    std::string records = fieldText(rec->crtRecords);
    if (records.empty()) {
        if (rec->crtPersonalBest) copyField(text, (customNames ? infoCodes : DEFAULT_NAMES)[CODENAME_PB], TOVO_RIT_STATUS_SIZE);
    } else if (customNames) {
        copyField(text, records.c_str(), TOVO_RIT_STATUS_SIZE);
    } else {
        const char* kind = records.rfind("NR", 0) == 0 ? "NR" : records.rfind("WR", 0) == 0 ? "WR" : "TR";
        copyField(text, kind, TOVO_RIT_STATUS_SIZE);
    }
    return text;
}

char* TovoRitSessionControl::getTimePropsStr(char* text, RitDataRec* rec, bool customNames, bool markManual)
{
    if (!text) return text;
    text[0] = 0;
    if (!rec) return text;
    if (rec->crtTimeProfile == 1 && rec->crtTimeValid == 0) {
        if (markManual && ManualMode() == 3 && (rec->crtETMode == 2 || rec->crtETMode == 3))
            copyField(text, (customNames ? infoCodes : DEFAULT_NAMES)[CODENAME_MT], TOVO_RIT_STATUS_SIZE);
        else
            getRitRecordsStr(text, rec, customNames);
    }
    if (text[0] == 0) copyField(text, getRitAttrStr(rec, customNames), TOVO_RIT_STATUS_SIZE);
    return text;
}

char* TovoRitSessionControl::getTimePropsStr(char* text, TovoResultSet* set, int row)
{
    RitDataRec rec{};
    rec.crtPersonalBest = set->getIntField(row, fc::crtPersonalBest) > 0 ? 1 : 0;
    set->getFieldBounded(rec.crtRecords, sizeof rec.crtRecords, row, fc::crtRecords);
    rec.crtTimeProfile = static_cast<signed char>(set->getIntField(row, fc::crtTimeProfile));
    rec.crtTimeValid = static_cast<signed char>(set->getIntField(row, fc::crtTimeValid));
    rec.crtTimeInfo = static_cast<signed char>(set->getIntField(row, fc::crtTimeInfo));
    rec.crtETMode = static_cast<signed char>(set->getIntField(row, fc::crtETMode));
    return getTimePropsStr(text, &rec, true, true);
}

char* TovoRitSessionControl::getCustomCodeNameFor(int code)
{
    static char none[1] = "";
    return code >= 0 && code < TOVO_INFO_CODE_COUNT ? infoCodes[code] : none;
}

bool TovoRitSessionControl::loadInfoCodes(char (*names)[4], int& err)
{
    err = 0;
    char stored[64] = {};
    if (configuration) configuration->getString(stored, "infocodes");
    // A stored text of 28 or 29 characters still names all ten codes; the last name is then
    // cut short at the text's end.
    char text[3 * TOVO_INFO_CODE_COUNT + 1] = {};
    const char* source = std::strlen(stored) < INFO_CODES_MIN ? TOVO_DEFAULT_INFO_CODES : stored;
    std::memcpy(text, source, std::min(std::strlen(source), sizeof text - 1));
    if (names) splitInfoCodes(names, text);
    return false;
}

bool TovoRitSessionControl::saveInfoCodes(char (*names)[4], int& err)
{
    err = 0;
    if (!names) return false;
    std::string text;
    for (int i = 0; i < TOVO_INFO_CODE_COUNT; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%-3.3s", std::string(names[i], strnlen(names[i], 3)).c_str());
        text += name;
        // The name as given, without the padding.
        copyField(infoCodes[i], std::string(names[i], strnlen(names[i], 3)).c_str());
    }
    if (configuration) configuration->setString(text.c_str(), "infocodes");
    return false;
}

// ---------------------------------------------------------------------------------------
// Lap times and the change test

bool TovoRitSessionControl::encodeLapTimes(RitDataRec* rec, int* passingTimes, int count, int& err)
{
    err = 0;
    if (!rec) return false;
    if (!TovoResultSet::encodeLapTimes(passingTimes, count, rec->crtLaps, int(sizeof rec->crtLaps), err))
        return false;
    if (err == TOVO_ERR_CODE_NO_ROOM)
        logPrintf("Bad encode, insufficient space to store all laptimes, encoding aborted");
    else if (err == TOVO_ERR_CODE_NEGATIVE)
        logPrintf("Bad encode, illegal laptime was not stored, encoding continued");
    else
        logPrintf("Error while encoding laptimes, encoding aborted");
    return true;
}

bool TovoRitSessionControl::decodeLapTimes(RitDataRec* rec, int* passingTimes, int* metres, int& count, int& err,
                                           int capacity)
{
    err = 0;
    count = 0;
    if (!rec || !owner || !owner->distance) return false;
    DistanceDataRec distance{};
    if (owner->distance->cachedGetRecordFromHandle(&distance, rec->crtDistanceID, 0, err)) return true;
    int rinkErr = 0;
    double lap = owner->icerink ? owner->icerink->cachedGetIcerinkLength(distance.cdsIcerinkID, rinkErr) : 400.0;
    return decodeLapTimesOn(*rec, distance.cdsDistance, lap, passingTimes, metres, count, err, capacity);
}

bool TovoRitSessionControl::decodeLapTimesOn(const RitDataRec& rec, int length, double lapLength, int* passingTimes,
                                             int* metres, int& count, int& err, int capacity)
{
    err = 0;
    count = 0;
    // err tells.
    static_cast<void>(TovoResultSet::decodeLapTimes(fieldText(rec.crtLaps).c_str(), length, lapLength, rec.crtFinalTime, passingTimes,
                                  metres, count, err, capacity));
    if (err == TOVO_ERR_CODE_MALFORMED)
        logPrintf("Bad decode, dead parse or 0 laptime, corrupted code string, aborting decode");
    return err != 0;
}

bool TovoRitSessionControl::isDataRecChanged(RitDataRec* pristine, RitDataRec* current)
{
    if (!pristine || !current) return pristine != current;
    verifyRecordData(pristine);
    verifyRecordData(current);
    return pristine->crtFinalTime != current->crtFinalTime || pristine->crtTimeProfile != current->crtTimeProfile ||
           pristine->crtTimeValid != current->crtTimeValid || pristine->crtTimeInfo != current->crtTimeInfo ||
           pristine->crtETMode != current->crtETMode ||
           fieldText(pristine->crtLaps) != fieldText(current->crtLaps);
}

// ---------------------------------------------------------------------------------------
// Results into season times and records

namespace {

// The valid time of a heat: its time counts and it has one.
bool hasValidTime(const RitDataRec& rec) { return rec.crtTimeValid == 0 && rec.crtFinalTime >= 1; }

// A season time's lap field is shorter than a heat's code: the code is cut after its last
// whole number that fits (numbers are separated by one blank), never inside one.
void copyLapCode(char* out, size_t size, const char* code)
{
    size_t length = strnlen(code, 800);
    if (length >= size) {
        length = size - 1;
        while (length > 0 && code[length] != ' ') --length;
    }
    std::memcpy(out, code, length);
    out[length] = 0;
}

} // namespace

namespace {

// The number a handle names in SQL comparisons: a record ID, 0 for none.
long long idOf(const char* handle)
{
    long long id = 0;
    return parseRecordId(handleText(handle).c_str(), id) ? id : 0;
}

// The order in which the competition's times are compared: time, distance number, pair number.
struct TimeOrder {
    int time, number, pair;
    bool operator<(const TimeOrder& o) const
    {
        if (time != o.time) return time < o.time;
        if (number != o.number) return number < o.number;
        return pair < o.pair;
    }
};

} // namespace

bool TovoRitSessionControl::getPBuntillDistance(char* competition, char* person, char* distance,
                                                SeasonTimeIndexedDataRec& best, SeasonTimeIndexedDataRec& work,
                                                int& err)
{
    TovoCompetitionSnapshot data(owner, competition);
    return getPBuntillDistance(data, person, distance, best, work, err);
}

bool TovoRitSessionControl::getPBuntillDistance(TovoCompetitionSnapshot& data, const char* person,
                                                const char* distance, SeasonTimeIndexedDataRec& best,
                                                SeasonTimeIndexedDataRec& work, int& err)
{
    err = 0;
    if (!owner || !owner->distance || !owner->seasonTimes) {
        err = SQL_ERR_FAILED;
        return true;
    }
    DistanceDataRec dist{};
    if (data.distance(distance, dist, err)) return true;
    best = SeasonTimeIndexedDataRec{};
    work = SeasonTimeIndexedDataRec{};
    // No indexed time is no failure here: the earlier heats decide then (its 1044 stays).
    static_cast<void>(data.bestTime(&best, &work, person, dist.cdsDistance, err));

    // The fastest valid time of the person on an earlier distance of the same length in the
    // competition; one of 80 % of the indexed best or less is taken for a mistake.
    const long long floor80 = static_cast<long long>(best.sstFinalTime) * 4 / 5;
    const TovoTimedHeat* earliest = nullptr;
    for (const TovoTimedHeat& t : data.timedHeatsOfPerson(idOf(person))) {
        if (t.length != dist.cdsDistance || t.number >= dist.cdsDistanceNumber) continue;
        if (best.sstFinalTime > 0 && (t.time > best.sstFinalTime || t.time <= floor80)) continue;
        if (!earliest || TimeOrder{t.time, t.number, t.pair} < TimeOrder{earliest->time, earliest->number, earliest->pair})
            earliest = &t;
    }
    if (earliest && (best.sstFinalTime == 0 || earliest->time < best.sstFinalTime)) {
        work.sstFinalTime = earliest->time;
        copyField(work.sstLaps, data.heats()[earliest->heat].rec.crtLaps, sizeof work.sstLaps);
        best = work;
    }
    return false;
}

bool TovoRitSessionControl::isCandidateForPublicRecord(RitDataRec* rec, char* heatHandle, RecordTimeDataRec* record,
                                                       char* competition, int& err)
{
    TovoCompetitionSnapshot data(owner, competition);
    return isCandidateForPublicRecord(data, rec, heatHandle, record, err);
}

bool TovoRitSessionControl::isCandidateForPublicRecord(TovoCompetitionSnapshot& data, const RitDataRec* rec,
                                                       const char* heatHandle, const RecordTimeDataRec* record,
                                                       int& err)
{
    err = 0;
    if (!rec || !record || record->recFinalTime < rec->crtFinalTime) return false;
    if (!owner || !owner->distance || !owner->person) return false;
    DistanceDataRec dist{};
    if (data.distance(rec->crtDistanceID, dist, err)) return false;
    const bool track = record->recRecordType == RECORDTIME_TRACK;
    if (track && !numberTextsEqual(record->recIcerinkID, dist.cdsIcerinkID)) return false;

    int earliest = 0, latest = 0, unused = 0;
    owner->person->getBirthDateRangeFromAge(&earliest, &unused, record->recAgeTill);
    owner->person->getBirthDateRangeFromAge(&unused, &latest, record->recAgeFrom);
    const long long own = idOf(owner->getDB() ? owner->getDB()->ownCountryID : "");
    const long long self = numberTextsEqual(heatHandle, "") ? -1 : idOf(heatHandle);
    // The competition's qualifying valid times on the record's length, no faster than this one
    // may be: the first by time, distance number and pair number decides.
    bool any = false;
    TimeOrder first{};
    const long long recordRink = idOf(record->recIcerinkID);
    for (const TovoTimedHeat& t : data.timedHeatsOfLength(record->recDistance)) {
        if (t.time > rec->crtFinalTime) break;
        if (t.id == self || (track && t.rink != recordRink) || !t.person ||
            !t.personRec)
            continue;
        const PersonDataRec& p = *t.personRec;
        if ((p.prsGender ? 1 : 0) != record->recGender || p.prsDateOfBirth < earliest || p.prsDateOfBirth > latest ||
            (record->recRecordType == RECORDTIME_NATIONAL && idOf(p.prsNationalityID) != own))
            continue;
        first = TimeOrder{t.time, t.number, t.pair};
        any = true;
        break;
    }
    if (!any) return true;
    if (first.time < rec->crtFinalTime) return false;
    if (first.number < dist.cdsDistanceNumber) return false;
    return first.pair >= rec->crtPairNr;
}

bool TovoRitSessionControl::checkForPublicRecords(RitDataRec* rec, char* heatHandle, char* competition, int distance,
                                                  ENUM_GENDER gender, int age, char* nationality, int& err)
{
    TovoCompetitionSnapshot data(owner, competition);
    return checkForPublicRecords(data, rec, heatHandle, distance, gender, age, nationality, err);
}

bool TovoRitSessionControl::checkForPublicRecords(TovoCompetitionSnapshot& data, RitDataRec* rec,
                                                  const char* heatHandle, int distance, ENUM_GENDER gender, int age,
                                                  const char* nationality, int& err)
{
    err = 0;
    if (!rec || !owner || !owner->recordTimes) {
        err = SQL_ERR_FAILED;
        return true;
    }
    rec->crtRecords[0] = 0;
    const auto& all = data.recordsOfDistance(distance, err);
    if (err != 0) return true;
    // The records the time meets: of the gender and age, no faster than the time, national
    // ones only for a skater of the own country; world before national before track records,
    // the widest age range upwards first.
    std::string country = handleText(nationality);
    std::string own = owner->getDB() ? fieldText(owner->getDB()->ownCountryID) : "";
    const bool foreign = country.empty() || country != own;
    std::vector<const RecordTimeDataRec*> met;
    for (const auto& [handle, r] : all)
        if (r.recGender == gender && r.recAgeFrom <= age && r.recAgeTill >= age && r.recFinalTime >= rec->crtFinalTime &&
            !(foreign && r.recRecordType == RECORDTIME_NATIONAL))
            met.push_back(&r);
    std::stable_sort(met.begin(), met.end(), [](const RecordTimeDataRec* a, const RecordTimeDataRec* b) {
        if (a->recRecordType != b->recRecordType) return a->recRecordType < b->recRecordType;
        if (a->recAgeTill != b->recAgeTill) return a->recAgeTill > b->recAgeTill;
        return a->recAgeFrom < b->recAgeFrom;
    });
    for (const RecordTimeDataRec* record : met) {
        // A time more than 10 % below a world record is taken for a mistake.
        if (record->recRecordType == RECORDTIME_WORLD &&
            static_cast<long long>(rec->crtFinalTime) * 10 < static_cast<long long>(record->recFinalTime) * 9) {
            copyField(rec->crtRecords, "???");
            err = TOVO_ERR_TIME_BEYOND_RECORD;
            break;
        }
        int candidateErr = 0;
        if (isCandidateForPublicRecord(data, rec, heatHandle, record, candidateErr)) {
            copyField(rec->crtRecords, record->recRecordCode);
            break;
        }
        if (candidateErr != 0) {
            err = candidateErr;
            break;
        }
    }
    return err != 0;
}

bool TovoRitSessionControl::updateRecordFlags(RitDataRec* rec, char* heatHandle, char* competition, int& err)
{
    TovoCompetitionSnapshot data(owner, competition);
    return updateRecordFlags(data, rec, heatHandle, err);
}

bool TovoRitSessionControl::updateRecordFlags(TovoCompetitionSnapshot& data, RitDataRec* rec, const char* heatHandle,
                                              int& err)
{
    err = 0;
    if (!rec) return false;
    if (rec->crtTimeProfile == 0 || !hasValidTime(*rec)) {
        rec->crtPersonalBest = 0;
        rec->crtRecords[0] = 0;
        return false;
    }
    if (!owner || !owner->distance || !owner->competitor) {
        err = SQL_ERR_FAILED;
        return true;
    }
    DistanceDataRec dist{};
    if (data.distance(rec->crtDistanceID, dist, err)) return true;
    std::string person, nationality;
    ENUM_GENDER gender = GENDER_MALE;
    int age = 0;
    if (data.personInfo(rec->crtCompetitorID, person, gender, age, nationality, err)) {
        if (err == 0) err = TOVO_ERR_COMPETITOR_NOT_FOUND;   // a competitor without a person
        return true;
    }
    SeasonTimeIndexedDataRec best{}, work{};
    if (getPBuntillDistance(data, person.c_str(), rec->crtDistanceID, best, work, err)) return true;
    // Both marks are worked out before the record is touched.
    unsigned char personalBest = best.sstFinalTime == 0 || rec->crtFinalTime <= best.sstFinalTime ? 1 : 0;
    rec->crtPersonalBest = personalBest;
    return checkForPublicRecords(data, rec, heatHandle, dist.cdsDistance, gender, age, nationality.c_str(), err);
}

bool TovoRitSessionControl::modifyRecordFlags(RitDataRec* rec, char* heatHandle, int& err)
{
    err = 0;
    if (!rec) {
        err = SQL_ERR_FAILED;
        return true;
    }
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::crtPersonalBest, numberText(rec->crtPersonalBest).c_str());
    sqlAddAssignment(assignments, fc::crtRecords, fieldText(rec->crtRecords).c_str());
    char key[TOVO_HANDLE_SIZE] = {};
    copyField(key, handleText(heatHandle).c_str());
    return tableManager->updateRecordByHandle(key, assignments, err);
}

bool TovoRitSessionControl::updateRecordFlagsForDist(char* distance, int& err)
{
    err = 0;
    if (!owner || !owner->distance) {
        err = SQL_ERR_FAILED;
        return true;
    }
    char competition[TOVO_HANDLE_SIZE] = {};
    if (owner->distance->getCompetitionHandle(competition, distance, err)) return true;
    TovoCompetitionSnapshot data(owner, competition);
    return updateRecordFlagsForDist(data, distance, err);
}

bool TovoRitSessionControl::updateRecordFlagsForDist(TovoCompetitionSnapshot& data, const char* distance, int& err)
{
    std::vector<std::pair<std::string, RitDataRec>> changed;
    int marksErr = 0;
    // marksErr tells, once the marks of the heats done before a failure are stored, as each was.
    static_cast<void>(marksOfDistance(data, distance, changed, marksErr));
    if (storeMarks(changed, err)) return true;
    for (const auto& [handle, rec] : changed) data.storeHeat(handle, rec);
    err = marksErr;
    return err != 0;
}

bool TovoRitSessionControl::marksOfDistance(TovoCompetitionSnapshot& data, const char* distance,
                                            std::vector<std::pair<std::string, RitDataRec>>& changed, int& err)
{
    err = 0;
    changed.clear();
    // The distance's heats in pair order.
    std::vector<const TovoHeatRow*> heats;
    for (const TovoHeatRow& h : data.heats())
        if (idOf(h.rec.crtDistanceID) == idOf(distance) && idOf(distance) != 0) heats.push_back(&h);
    std::stable_sort(heats.begin(), heats.end(), [](const TovoHeatRow* a, const TovoHeatRow* b) {
        if (a->rec.crtPairNr != b->rec.crtPairNr) return a->rec.crtPairNr < b->rec.crtPairNr;
        if (a->rec.crtTrack != b->rec.crtTrack) return a->rec.crtTrack < b->rec.crtTrack;
        return idOf(a->handle.c_str()) < idOf(b->handle.c_str());
    });
    int beyondRecord = 0;   // a "???" heat is stored and reported, the others still done
    int failed = 0;
    for (const TovoHeatRow* h : heats) {
        if (h->err != 0) {
            failed = h->err;
            break;
        }
        RitDataRec rec = h->rec;
        int e = 0;
        if (updateRecordFlags(data, &rec, h->handle.c_str(), e)) {
            if (e != TOVO_ERR_TIME_BEYOND_RECORD) {
                failed = e;
                break;
            }
            beyondRecord = e;
        }
        if (rec.crtPersonalBest != h->rec.crtPersonalBest || fieldText(rec.crtRecords) != fieldText(h->rec.crtRecords))
            changed.push_back({h->handle, rec});
    }
    err = failed ? failed : beyondRecord;
    return err != 0;
}

bool TovoRitSessionControl::modifyRecords(const std::vector<std::pair<std::string, RitDataRec>>& heats, int& err)
{
    std::vector<RitDataRec> checked;
    checked.reserve(heats.size());
    std::vector<std::pair<std::string, const void*>> rows;
    for (const auto& [handle, rec] : heats) {
        checked.push_back(rec);
        verifyRecordData(&checked.back());
        rows.emplace_back(handle, &checked.back());
    }
    return HEATS.updateRows(session, tableManager.get(), rows, err);
}

void TovoRitSessionControl::asRead(RitDataRec& rec, const DistanceDataRec* distance)
{
    int ignored = 0;
    // What the read cannot finish stays as read.
    static_cast<void>(finishRead(rec, DistanceMode::Taken, distance, ignored));
}

bool TovoRitSessionControl::storeMarks(const std::vector<std::pair<std::string, RitDataRec>>& heats, int& err)
{
    // The marks of every heat in one UPDATE joined to their values (split only where a
    // statement would pass the server's packet size).
    std::vector<std::pair<std::string, const void*>> rows;
    rows.reserve(heats.size());
    for (const auto& [handle, rec] : heats) rows.emplace_back(handle, &rec);
    return HEAT_MARKS.updateRows(session, tableManager.get(), rows, err);
}

bool TovoRitSessionControl::addToSeasonTimes(char* competition, ADDSEASONTIMES_ENUM which, int& err)
{
    err = 0;
    if (!owner || !owner->competition || !owner->seasonTimes || !owner->competitor || !owner->person ||
        !owner->validDistance) {
        err = SQL_ERR_FAILED;
        return true;
    }
    CompetitionDataRec read{};
    if (owner->competition->getRecordFromHandle(competition, &read, 0, err)) return true;
    // The old times go and the new ones come as one unit, the index rows they stand in rebuilt
    // once at the end.
    return recordRunInTransaction(session, err, [&](int& e) {
        if (owner->seasonTimes->markCompetitionTimesDeleted(competition, e)) return true;
        std::vector<SeasonTimeDataRec> times;
        if (seasonTimesOf(competition, which, times, e) || owner->seasonTimes->createNewRecords(times, e)) return true;
        return owner->seasonTimes->createIndexOfCompetition(competition, e);
    });
}

bool TovoRitSessionControl::seasonTimesOf(char* competition, ADDSEASONTIMES_ENUM which,
                                          std::vector<SeasonTimeDataRec>& times, int& err)
{
    err = 0;
    TovoCompetitionSnapshot data(owner, competition);
    SeasonTimeDataRec time{};
    owner->seasonTimes->initNewDataRec(&time);
    copyField(time.sstCompetitionID, handleText(competition).c_str());
    // The competition's heats by their skater's person (the heat control's list mode 2).
    std::vector<const TovoHeatRow*> heats;
    for (const TovoHeatRow& h : data.heats())
        if (h.competition == data.competition()) heats.push_back(&h);
    auto personOf = [&](const TovoHeatRow* h) {
        CompetitorDataRec c{};
        int e = 0;
        return data.competitor(h->rec.crtCompetitorID, c, e) ? -1 : idOf(c.cptPersonID);
    };
    std::stable_sort(heats.begin(), heats.end(), [&](const TovoHeatRow* a, const TovoHeatRow* b) {
        long long pa = personOf(a), pb = personOf(b);
        return pa != pb ? pa < pb : idOf(a->handle.c_str()) < idOf(b->handle.c_str());
    });
    for (const TovoHeatRow* h : heats) {
        // The heat as read by its handle (a heat that cannot be read ends the transfer).
        RitDataRec heat{};
        if (data.heat(h->handle.c_str(), heat, err)) return true;
        DistanceDataRec distance{};
        int e = 0;
        if (data.distance(heat.crtDistanceID, distance, e)) distance = DistanceDataRec{};
        // The skater's reference number: a heat without one is left out.
        CompetitorDataRec competitor{};
        PersonDataRec person{};
        if (data.competitor(heat.crtCompetitorID, competitor, e) || !competitor.cptPersonID[0] ||
            data.person(competitor.cptPersonID, person, e) || !person.prsNatRefNr[0])
            continue;
        bool zz = owner->person->isNatRefNoZZ(person.prsNatRefNr);
        bool included = which == ADDSEASONTIMES_ALL || (which == ADDSEASONTIMES_ZZ && zz) ||
                        (which == ADDSEASONTIMES_NONZZ && !zz);
        int length = distance.cdsDistance;
        if (!included || heat.crtFinalTime <= 0 || (heat.crtTimeProfile != 1 && heat.crtTimeProfile != 2) ||
            heat.crtTimeValid != 0 || !owner->validDistance->isValidDist(length))
            continue;
        copyField(time.sstPersonID, competitor.cptPersonID);
        time.sstDate = distance.cdsDate;
        copyField(time.sstIcerinkID, distance.cdsIcerinkID);
        time.sstFinalTime = heat.crtFinalTime;
        time.sstDistance = length;
        copyLapCode(time.sstLaps, sizeof time.sstLaps, heat.crtLaps);
        time.sstTimeInfo = heat.crtTimeInfo;
        time.sstTimeType = heat.crtETMode;
        times.push_back(time);
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Heats between installations

bool TovoRitSessionControl::readHeat(TovoClientSession* on, char* handle, RitDataRec* rec, DistanceMode mode,
                                     int& err)
{
    err = 0;
    RitDataRec read{};
    if (HEATS.readRecord(on ? on : session, handleText(handle).c_str(), &read, err)) return true;
    // err tells.
    static_cast<void>(finishRead(read, mode, nullptr, err));
    if (rec) *rec = read;
    return err != 0;
}

bool TovoRitSessionControl::finishRead(RitDataRec& read, DistanceMode mode, const DistanceDataRec* distance,
                                       int& err)
{
    normalise(&read);
    read.rowIndex = -1;
    verifyRecordData(&read);
    if (mode == DistanceMode::Kept || read.crtETMode != TOVO_ET_MODE_OF_DISTANCE) return false;
    if (distance) {
        read.crtETMode = distance->cdsETMode;
        return false;
    }
    if (!owner || !owner->distance) return false;
    DistanceDataRec stored{};
    int distanceErr = 0;
    if (!owner->distance->getRecordFromHandle(&stored, read.crtDistanceID, 0, distanceErr))
        read.crtETMode = stored.cdsETMode;
    else if (mode == DistanceMode::Required)
        err = distanceErr;
    return err != 0;
}

bool TovoRitSessionControl::getCompetitionHeats(char* competition,
                                                const std::unordered_map<std::string, DistanceDataRec>& distances,
                                                std::vector<TovoHeatRow>& heats, int& err)
{
    heats.clear();
    err = 0;
    std::string of = handleText(competition);
    // The competition's own heats, then those of its competitors that lie elsewhere.
    char own[SQL_SELECT_SIZE] = {};
    sqlAddCondition(own, fc::crtCompetitionID, SQL_EQ, of.c_str(), err);
    std::string elsewhere = competitorsOfCompetition(fc::crtCompetitorID, fc::cptID, competition, err);
    char other[SQL_SELECT_SIZE] = {};
    sqlAddCondition(other, fc::crtCompetitionID, SQL_NE, of.c_str(), err);
    elsewhere += std::string(" AND ") + other;
    if (err != 0) return true;
    for (const char* where : {static_cast<const char*>(own), elsewhere.c_str()})
        if (readHeatRows(where, distances, heats, err)) return true;
    return false;
}

bool TovoRitSessionControl::getHeatsOfDistances(char* competition,
                                                const std::unordered_map<std::string, DistanceDataRec>& distances,
                                                const std::vector<long long>& on, std::vector<TovoHeatRow>& heats,
                                                int& err)
{
    heats.clear();
    err = 0;
    std::vector<long long> all;
    for (const auto& [handle, rec] : distances) {
        long long id = 0;
        if (parseRecordId(handle.c_str(), id)) all.push_back(id);
    }
    TovoKeyFilter named(session, SqlKeyRoom::Select, 2), foreign(session, SqlKeyRoom::Select, 2);
    if (named.set(on, err) || foreign.set(all, err)) return true;
    char own[SQL_SELECT_SIZE] = {};
    sqlAddCondition(own, fc::crtCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    if (err != 0) return true;
    std::string where = named.on(fc::crtDistanceID) + " OR (" + own + " AND NOT " + foreign.on(fc::crtDistanceID) + ")";
    return readHeatRows(where.c_str(), distances, heats, err);
}

bool TovoRitSessionControl::readHeatRows(const char* where,
                                         const std::unordered_map<std::string, DistanceDataRec>& distances,
                                         std::vector<TovoHeatRow>& heats, int& err)
{
    std::unique_ptr<TovoResultSet> set(HEATS.select(session, err, nullptr, where, nullptr));
    if (err != 0) return true;
    for (int row = 0; row < set->getRowCount(); ++row) {
        TovoHeatRow h;
        h.handle = set->getFieldText(row, fc::crtID);
        h.competition = set->getFieldText(row, fc::crtCompetitionID);
        h.rec = RitDataRec{};
        HEATS.fields.readRow(set.get(), row, &h.rec);
        auto distance = distances.find(handleText(h.rec.crtDistanceID));
        // h.err tells.
        static_cast<void>(finishRead(h.rec, DistanceMode::Required,
                                     distance != distances.end() ? &distance->second : nullptr, h.err));
        heats.push_back(std::move(h));
    }
    return false;
}

bool TovoRitSessionControl::writeToFile(char* competition, void* file, int& err)
{
    return writeRowsOfCompetition(session, HEATS.select, file, TBL_COMPRITTEN, fc::crtCompetitionID, competition, err);
}

namespace {

constexpr const char* BAD_READ = "Bad duplicate: Reading rit record failed.";
constexpr const char* BAD_CREATE = "Bad duplicate: Create rit record failed.";

// The new ID of an old one among the pairs, or the old one.
std::string translated(const char* handle, const long long* newIDs, const long long* oldIDs, int count)
{
    long long id = 0;
    if (parseRecordId(handleText(handle).c_str(), id))
        for (int i = 0; i < count && newIDs && oldIDs; ++i)
            if (oldIDs[i] == id) return numberText(newIDs[i]);
    return handleText(handle);
}

} // namespace

bool TovoRitSessionControl::copyHeatsOf(char* competition, TovoClientSession* from, DistanceMode mode, int& err,
                                        const std::function<bool(char* handle, RitDataRec& rec, int& err)>& store)
{
    TovoRitSessionControl twin(owner);
    int rows = 0;
    std::unique_ptr<TovoResultSet> list = listThroughTwin(
        twin, from, configuration, rows, err,
        // e tells.
        [&](TovoRitSessionControl& t, TovoResultSet** set, int& n, int& e) { static_cast<void>(t.getList(set, n, 3, e, competition, nullptr)); });
    if (err != 0) return true;
    return copyRowsAsOneUnit(session, rows, err, [&](int row, int& e) {
        char handle[TOVO_HANDLE_SIZE] = {};
        RitDataRec rec{};
        if (twin.getHandle(list.get(), handle, row, e) || readHeat(from, handle, &rec, mode, e)) {
            logPrintf("%s", BAD_READ);
            return true;
        }
        if (store(handle, rec, e)) {
            logPrintf("%s", BAD_CREATE);
            return true;
        }
        return false;
    });
}

bool TovoRitSessionControl::duplicateFromTemp(char* competition, TovoClientSession* tempSession, int& err)
{
    return copyHeatsOf(competition, tempSession, DistanceMode::Taken, err, [&](char* handle, RitDataRec& rec, int& e) {
        return createNewRecordFromHandle(handle, &rec, competition, 0, e);
    });
}

bool TovoRitSessionControl::duplicateToNewID(char* sourceCompetition, TovoClientSession* sourceSession,
                                             char* newCompetition, long long* newDistanceIDs,
                                             long long* oldDistanceIDs, int distanceCount,
                                             long long* newCompetitorIDs, long long* oldCompetitorIDs,
                                             int competitorCount, int& err)
{
    // The source's distances are not the new ones: timing mode 4 stays as it is.
    return copyHeatsOf(sourceCompetition, sourceSession, DistanceMode::Kept, err, [&](char*, RitDataRec& rec, int& e) {
        copyField(rec.crtDistanceID, translated(rec.crtDistanceID, newDistanceIDs, oldDistanceIDs, distanceCount).c_str());
        copyField(rec.crtCompetitorID,
                  translated(rec.crtCompetitorID, newCompetitorIDs, oldCompetitorIDs, competitorCount).c_str());
        char created[TOVO_HANDLE_SIZE] = {};
        return createNewRecord(created, &rec, newCompetition, 0, e);
    });
}

namespace {

constexpr const char* EXPORT_HEADER = "Competition\tDistance\tDistNo\tDistLength\tDistDate\tDistIcerink\tRitnumber\t"
                                      "Track\tStartNo\tFinalTime\tTimeProfile\tTimeValid\tTimeInfo\tLapTimes\t"
                                      "PersonalBest\tOtherRecords\tPerson\tNatRefNo\r\n";

// The lap length of every rink a distance lies on.
[[nodiscard]] bool lapLengthsOfDistances(TovoClientSession* session, TovoIcerinkSessionControl& rinks,
                           std::map<std::string, double>& lapLength, int& err)
{
    static const int RINK[] = {fc::cdsIcerinkID, -1};
    std::unique_ptr<TovoResultSet> set(selectDistanceListSet(session, err, RINK, nullptr, nullptr));
    if (err != 0) return true;
    for (int row = 0; row < set->getRowCount(); ++row) {
        std::string rink = set->getFieldText(row, fc::cdsIcerinkID);
        if (lapLength.count(rink)) continue;
        int rinkErr = 0;
        lapLength[rink] = rinks.cachedGetIcerinkLength(rink.data(), rinkErr);
    }
    return false;
}

// The export line of a heat: where and by whom it was ridden, its lane, time and status, and
// its passing times decoded with the lap length (a malformed code is logged; the passings
// decoded before it are written).
std::string exportLine(const RitDataRec& rec, const ExportedHeat& at, double lapLength)
{
    int times[TOVO_MAX_PASSINGS] = {};
    int metres[TOVO_MAX_PASSINGS] = {};
    int passings = 0;
    int decodeErr = 0;
    // decodeErr tells.
    static_cast<void>(TovoResultSet::decodeLapTimes(fieldText(rec.crtLaps).c_str(), at.length, lapLength, rec.crtFinalTime, times,
                                  metres, passings, decodeErr, TOVO_MAX_PASSINGS));
    if (decodeErr == TOVO_ERR_CODE_MALFORMED)
        logPrintf("Bad decode, dead parse or 0 laptime, corrupted code string, aborting decode");
    std::string laps;
    for (int i = 0; i < passings; ++i) laps += (i ? "," : "") + std::to_string(times[i]);
    auto number = [](long long value) { return std::to_string(value); };
    return "c" + fieldText(at.competition) + "\td" + fieldText(at.distance) + "\t" + number(at.distanceNumber) +
           "\t" + number(at.length) + "\t" + number(at.date) + "\ti" + fieldText(at.rink) + "\t" +
           number(rec.crtPairNr) + "\t" + (rec.crtTrack == TRACK_OUTER ? "O" : "I") + "\t" + number(at.startNumber) +
           "\t" + number(rec.crtFinalTime) + "\t" + number(rec.crtTimeProfile) + "\t" + number(rec.crtTimeValid) +
           "\t" + number(rec.crtTimeInfo) + "\t\"" + laps + "\"\t" + number(rec.crtPersonalBest) + "\t" +
           fieldText(rec.crtRecords) + "\tp" + fieldText(at.person) + "\t" + fieldText(at.natRefNr) + "\r\n";
}

} // namespace

bool TovoRitSessionControl::exportRitten(char* fileName, int& err)
{
    err = 0;
    if (!owner || !owner->icerink) {
        err = SQL_ERR_FAILED;
        return true;
    }
    // Asked before the rows stream: the connection carries nothing else while they come.
    std::map<std::string, double> lapLength;
    if (lapLengthsOfDistances(session, *owner->icerink, lapLength, err)) return true;
    TovoExportFile file(argText(fileName));
    if (!file.isOpen() || !file.write(EXPORT_HEADER)) {
        err = TOVO_ERR_FILE;
        return true;
    }

    // The heat's own columns and what the line says beside them.
    std::vector<int> columns{fc::crtID};
    HEATS.fields.addReadColumns(columns);
    EXPORTED.addReadColumns(columns);
    columns.push_back(-1);
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::cdsID, SQL_GT, "0", err);
    std::string orderBy = fieldListText({fc::crtCompetitionID, fc::cdsDistanceNumber, fc::crtPairNr, fc::crtTrack});
    std::unique_ptr<TovoRitListSet> rows;
    {
        SqlStreamedSelect streamed;
        rows.reset(selectRitListSetJoined(session, err, columns.data(), where, orderBy.c_str(), 4));
    }
    if (err != 0) return true;
    try {
        while (rows->nextStreamedRow()) {
            RitDataRec rec{};
            int rowErr = 0;
            // The row just fetched.
            static_cast<void>(getRecFromIx(rows.get(), &rec, 0, 0, rowErr));
            ExportedHeat at{};
            EXPORTED.readRow(rows.get(), 0, &at);
            if (at.length <= 0) continue;
            auto lap = lapLength.find(at.rink);
            if (!file.write(exportLine(rec, at, lap != lapLength.end() ? lap->second : 400.0))) {
                err = TOVO_ERR_FILE;
                return true;
            }
        }
    } catch (const MySQLException& e) {
        // The rows broke off: no half export is left.
        logPrintf("SQL Select failed: %i - %s", e.errorNumber(), e.message());
        err = SQL_ERR_FAILED;
        return true;
    }
    if (!file.commit()) {
        err = TOVO_ERR_FILE;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Drawing files

bool TovoRitSessionControl::exportDrawingToFile(char* fileName, char* distance, int& err)
{
    return TovoDrawingFile(*this).exportText(fileName, distance, err);
}

bool TovoRitSessionControl::exportDrawingToFileXML(char* fileName, char* distance, int& err)
{
    return TovoDrawingFile(*this).exportXml(fileName, distance, err);
}

bool TovoRitSessionControl::importDrawingFromFile(char* fileName, char* competition, char* distance, int& err)
{
    return TovoDrawingFile(*this).importText(fileName, competition, distance, err);
}

bool TovoRitSessionControl::importDrawingFromFileXML(char* fileName, char* competition, char* distance, int& err)
{
    return TovoDrawingFile(*this).importXml(fileName, competition, distance, err);
}
