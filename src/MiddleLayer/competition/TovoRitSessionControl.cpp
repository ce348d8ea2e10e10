/*
 * Keeps the heats of a competition in the database: lists them, reads and writes single records,
 * and answers look-ups and counts by distance, competitor or competition. Records go through the
 * HEATS table and its field map, while verifyRecordData and finishRead settle the timing mode from
 * the configuration or from the heat's distance. Pair placement, status texts, lap times, record
 * marks, season times and files are handed to helpers built on this control for a single call.
 * setSession supplies the session and the settings and comes before any database work. Most
 * operations return true for failure with the reason in err, while questions such as
 * competitorExists answer yes or no.
 */
#include "competition/TovoRitSessionControl.h"

#include "competition/TovoChildRecords.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoDrawingFile.h"
#include "competition/TovoHeatFiles.h"
#include "competition/TovoHeatStatusTexts.h"
#include "competition/TovoLapTimeCodec.h"
#include "competition/TovoPairPlacement.h"
#include "competition/TovoRecordCandidacy.h"
#include "competition/TovoSeasonTimeContribution.h"
#include "db/SqlEngine.h"
#include "db/TovoCodes.h"
#include "db/TovoConfig.h"
#include "db/TovoCondition.h"
#include "db/TovoHelpers.h"
#include "db/TovoKeyFilter.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"

#include <cstdio>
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

// Ties the field map to the heat table. A column added to FIELDS is therefore read by
// getRecFromIx, readHeat and readHeatRows and written by the inserts and updates that go through
// HEATS, without a change in those methods.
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
// The same map adds the columns to the select in getList and reads them back in getRecordJoined,
// so a column added to its fields reaches both. The competitor and person maps below work the same
// way.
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

// Folds the stored personal-best mark to 0 or 1: a stored 3 becomes 1. updateRecordFlags works out
// only 0 or 1, so a comparison of old and new marks then shows real changes and not different ways
// of storing "set".
void normalise(Rec* rec) { rec->crtPersonalBest = rec->crtPersonalBest > 0 ? 1 : 0; }

} // namespace

TovoRitSessionControl::TovoRitSessionControl(TovoSessionControl* owner)
    : owner(owner), tableManager(std::make_unique<TovoTableManager>(fc::crtID, LIST_SET_KIND))
{
    // The default names go in first, because stored names can be loaded only once setSession has
    // brought a session and a configuration.
    TovoHeatStatusTexts::splitInfoCodes(infoCodes, TOVO_DEFAULT_INFO_CODES);
}

// Defined where TovoTableManager is a complete type, which the owning pointer needs to delete it.
TovoRitSessionControl::~TovoRitSessionControl() = default;

void TovoRitSessionControl::setSession(TovoClientSession* newSession, TovoConfig* newConfig)
{
    // The session, the configuration and the table manager are all switched before the names are
    // loaded, since loadInfoCodes works through a helper built on this object and would otherwise
    // meet the previous session. With a null configuration the names and the manual time mode keep
    // their last values.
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
    // This is the mode that verifyRecordData puts in place of modes 2 and 3. The default handed to
    // getInt is 3, and without a configuration the current value stays and is returned.
    if (configuration) manualTimeMode = char(configuration->getInt("ManualTimeMode", 3));
    return manualTimeMode;
}

void TovoRitSessionControl::destroyRitResultSet(TovoResultSet* set) { HEATS.destroy(set, session); }

const TovoRecordTable& TovoRitSessionControl::table() { return HEATS; }

// ---------------------------------------------------------------------------------------
// Lists and lines

bool TovoRitSessionControl::getList(TovoResultSet** set, int& count, int listMode, int& err, char* selection,
                                    char* /*unused*/)
{
    err = 0;
    count = 0;
    std::vector<int> columns(std::begin(LIST_COLUMNS), std::end(LIST_COLUMNS));
    // The join number goes with the columns asked for: 1 with distance columns, 2 with competitor
    // and person columns, 3 with columns of both competitor and distance, and 0 with the heat's
    // own columns alone. A column of another table added to a mode needs the join that brings that
    // table in.
    int field, join;
    std::string orderBy;
    // The list mode also decides what selection names: a competitor in mode 0, a competition in
    // modes 2 and 3, and a distance in mode 1 and any other value.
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
    // The select takes -1 as the end of the column list, so it has to be added after the last
    // column of the chosen mode.
    columns.push_back(-1);
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, field, SQL_EQ, handleText(selection).c_str(), err);
    TovoRitListSet* list = selectRitListSetJoined(session, err, columns.data(), where, orderBy.c_str(), join);
    count = list->getRowCount();
    // The set goes to the caller even when err is set, so the caller has to release it after a
    // failure too. A caller that passes no set gets only the count, and the list is deleted here.
    if (set) *set = list;
    else delete list;
    return err != 0;
}

bool TovoRitSessionControl::getListInfo(TovoResultSet* set, char* line, int row, int format, int& err)
{
    if (HEATS.foreignLine(set, line, err)) return true;
    // A format other than 0 is no error; it only writes no heat text.
    if (!line || format != 0) return false;
    char time[TOVO_RACE_TIME_SIZE] = {};
    char status[TOVO_RIT_STATUS_SIZE] = {};
    TovoResultSet::time2char(set->getIntField(row, fc::crtFinalTime), time, 0);
    getTimePropsStr(status, set, row);
    // A heat on distance number 3 over 500 metres starts as "# 3:   500m.", followed by the time
    // and the status in brackets. Of getList's modes only mode 0 selects cdsDistanceNumber, so
    // this line fits the list of one competitor's heats.
    std::snprintf(line, TOVO_RIT_LINE_SIZE, "#%2i: %5im. %8s (%2s)", set->getIntField(row, fc::cdsDistanceNumber),
                  set->getIntField(row, fc::cdsDistance), time, status);
    return false;
}

bool TovoRitSessionControl::getHandle(TovoResultSet* set, char* handle, int row, int& err)
{
    // The handle is emptied before anything can fail, so after an error the caller does not hold
    // the key of an earlier row.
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
    // The -1 for a set that is not a heat list cannot be mistaken for a position, since rows count
    // from 0.
    if (HEATS.foreignSet(set, err)) return -1;
    int rows = set->getRowCount();
    // Gives the row before which a distance with this number belongs, which relies on the set
    // being sorted by distance number, as list mode 0 is. With rows numbered 1, 3 and 5, distance
    // 4 gives row 2, and distance 6 gives 3, the place after the last row. An equal number gives
    // the row that already has it.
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
    // A row index of -1 says that the record comes from no list row. The timing mode is a marker
    // meaning that the distance's own mode applies; finishRead replaces it when the heat is read
    // back.
    rec->rowIndex = -1;
    rec->crtETMode = TOVO_ET_MODE_OF_DISTANCE;
}

void TovoRitSessionControl::verifyRecordData(RitDataRec* rec)
{
    // Modes 2 and 3 both give way to the configured manual mode: with manualTimeMode 3 a record
    // holding 2 becomes 3, and other modes stay. The change is made in the caller's record, both
    // after reading and before writing, so records in memory and in the table follow the current
    // setting.
    if (rec && (rec->crtETMode == 2 || rec->crtETMode == 3)) rec->crtETMode = manualTimeMode;
}

bool TovoRitSessionControl::getRecFromIx(TovoResultSet* set, RitDataRec* rec, int row, int /*unused*/, int& err)
{
    err = 0;
    if (!rec) return false;
    // The record gets only what the set selected. getList does not select crtLaps or
    // crtPairWinner, so a record that needs them has to come from getRecord, which reads the whole
    // row. The distance is not looked up here either, so the marker for the distance's mode stays
    // in crtETMode.
    HEATS.fields.readRow(set, row, rec);
    normalise(rec);
    rec->rowIndex = row;
    verifyRecordData(rec);
    return false;
}

bool TovoRitSessionControl::getRecordFromHandle(RitDataRec* rec, char* handle, int /*unused*/, int& err)
{
    // The row index is cleared before the read because readHeat leaves the record alone when the
    // heat cannot be read, and an old index would then survive.
    if (rec) rec->rowIndex = -1;
    return readHeat(session, handle, rec, DistanceMode::Required, err);
}

bool TovoRitSessionControl::getRecord(TovoResultSet* set, RitDataRec* rec, int row, int unused, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    // The row serves only to find the key; the heat is then read again from the database, with
    // every mapped column and the distance's timing mode filled in.
    if (getHandle(set, handle, row, err) || getRecordFromHandle(rec, handle, unused, err)) return true;
    // Set last, because the read by handle puts -1 in the row index.
    if (rec) rec->rowIndex = row;
    return false;
}

bool TovoRitSessionControl::getRecordJoined(TovoResultSet* set, RitDataRec* rec, DistanceDataRec* distance,
                                            CompetitorDataRec* competitor, PersonDataRec* person, int row,
                                            int unused, int& err)
{
    // Reading a row of a set in hand does not fail.
    static_cast<void>(getRecFromIx(set, rec, row, unused, err));
    // No list mode of getList selects the columns of all three maps: mode 0 brings the distance's
    // columns, mode 1 those of the competitor and the person. Which of the three records is filled
    // usefully therefore depends on the mode the set was made with.
    JOINED_DISTANCE.readRow(set, row, distance);
    JOINED_COMPETITOR.readRow(set, row, competitor);
    JOINED_PERSON.readRow(set, row, person);
    return false;
}

bool TovoRitSessionControl::createNewRecordFromHandle(char* handle, RitDataRec* rec, char* competition,
                                                      int /*unused*/, int& err)
{
    err = 0;
    // A manual timing mode is changed in the caller's record as well as in the stored row, so the
    // two agree after the insert.
    verifyRecordData(rec);
    return HEATS.insert(session, tableManager.get(), handleText(handle).c_str(), rec, err,
                        handleText(competition).c_str());
}

bool TovoRitSessionControl::createNewRecord(char* handle, RitDataRec* rec, char* competition, int unused, int& err)
{
    // create supplies the key and calls back with it, so the insert by a known handle and the
    // insert of a new heat share one path.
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
    // The last argument is the one deleteByDistance calls includeTimed, so timed heats are left
    // out here.
    if (deleteRitRecords(session, &deleted, err, fc::crtID, handleText(handle).c_str(), false)) return true;
    // The result is true with err still 0 when no row was deleted, for example for a handle that
    // matches no heat. A caller that looks only at err would take that for success.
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
    // The order by key makes the choice repeatable when a competitor has several heats on the
    // distance: the first in key order is returned.
    std::string orderBy = fieldListText({fc::crtID});
    std::unique_ptr<TovoResultSet> set(selectRitListSet(session, err, KEY, where, orderBy.c_str()));
    if (err != 0) return true;
    int rows = set->getRowCount();
    if (rows == 0) {
        err = TOVO_ERR_HEAT_NOT_FOUND;
        return true;
    }
    if (handle) set->getFieldBounded(handle, TOVO_HANDLE_SIZE, 0, fc::crtID);
    // Several matches are reported in err, but the handle is still given and the result is still
    // false. A caller that needs the heat to be the only one has to test err and not just the
    // result.
    if (rows > 1) err = TOVO_ERR_HEAT_NOT_UNIQUE;
    // Without a handle buffer the result is true even when a heat was found, as there was nowhere
    // to put its key.
    return !handle || handle[0] == 0;
}

bool TovoRitSessionControl::competitorExists(char* distance, char* competitor, int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    // Only "not found" counts as absent, and its error is cleared because it is an ordinary answer
    // here. Any other failure gives true with err set, so that a competitor is not placed a second
    // time on the strength of a failed query; duplicates also give true, with err telling that
    // there are several.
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
    // There is no err parameter, so a failed count gives the same false as an empty place in the
    // pair list.
    return err == 0 && set->getIntField(0, SQL_COUNT_ALL) > 0;
}

bool TovoRitSessionControl::getStatisticsBy(char* handle, int* highestPairNr, int* heatCount,
                                            int* timeProfileSum, int& err, RITSTATISTICS_BY by)
{
    err = 0;
    // The results are set to 0 before anything can fail, and a caller may pass null for those it
    // does not want.
    for (int* out : {highestPairNr, heatCount, timeProfileSum})
        if (out) *out = 0;
    int field;
    switch (by) {
    case RITSTATISTICS_BY_COMPETITOR: field = fc::crtCompetitorID; break;
    case RITSTATISTICS_BY_DISTANCE: field = fc::crtDistanceID; break;
    case RITSTATISTICS_BY_COMPETITION: field = fc::crtCompetitionID; break;
    // An unknown grouping returns true while err stays 0, so the return value has to be tested.
    default: return true;
    }
    // The codes with their maximum and sum flags both select the values and find them in the
    // result, which is why the reads below use COLUMNS and not the plain field codes. Heats in
    // pairs 1, 1 and 4 with time profiles 0, 1 and 1 give a highest pair of 4, a count of 3 and a
    // sum of 2.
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
    // The helper lives for this one call, here and in the operations below. Anything that must
    // last from one call to the next has to be kept in this control.
    return TovoPairPlacement(*this).modifyPairNrTrackID(pairNo, track, handle, err);
}

bool TovoRitSessionControl::modifyPairNrTrackID(TovoResultSet* set, int pairNo, ENUM_TRACK track, int row,
                                                int& err)
{
    return TovoPairPlacement(*this).modifyPairNrTrackID(set, pairNo, track, row, err);
}

bool TovoRitSessionControl::getNewPairNo(int* pairNo, char* distance, ENUM_TRACK track, int& err)
{
    return TovoPairPlacement(*this).getNewPairNo(pairNo, distance, track, err);
}

bool TovoRitSessionControl::placeCompetitor(char* competition, char* distance, char* competitor, int pairNo,
                                            ENUM_TRACK track, int& err)
{
    return TovoPairPlacement(*this).placeCompetitor(competition, distance, competitor, pairNo, track, err);
}

bool TovoRitSessionControl::placeCompetitors(char* competition, char* distance,
                                             const std::vector<TovoPlacement>& placements, int& err)
{
    return TovoPairPlacement(*this).placeCompetitors(competition, distance, placements, err);
}

bool TovoRitSessionControl::shiftPairNoFrom(TovoResultSet* set, int fromPairNo, int delta, int& err)
{
    return TovoPairPlacement(*this).shiftPairNoFrom(set, fromPairNo, delta, err);
}

bool TovoRitSessionControl::compactRitten(char* distance, int& err)
{
    return TovoPairPlacement(*this).compactRitten(distance, err);
}

bool TovoRitSessionControl::swapTrackforDistance(char* distance, int& err)
{
    return TovoPairPlacement(*this).swapTrackforDistance(distance, err);
}

bool TovoRitSessionControl::duplicateDistPairList(char* sourceDistance, char* targetDistance, int& err)
{
    return TovoPairPlacement(*this).duplicateDistPairList(sourceDistance, targetDistance, err);
}

void TovoRitSessionControl::swapFinalTime(RitDataRec* first, RitDataRec* second)
{
    TovoPairPlacement::swapFinalTime(first, second);
}

bool TovoRitSessionControl::deleteByDistance(char* distance, bool includeTimed, int& err)
{
    err = 0;
    // No count is asked for, so unlike deleteRecord this cannot tell the caller that the distance
    // had no matching heats. The caller decides through includeTimed whether heats with a time go
    // too.
    return deleteRitRecords(session, nullptr, err, fc::crtDistanceID, handleText(distance).c_str(), includeTimed);
}

bool TovoRitSessionControl::deleteByCompetitor(char* competitor, int& err)
{
    err = 0;
    // Timed heats are included, as they are in deleteAllRecords: removing a competitor's heats or
    // a whole competition's heats is not held back by results.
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
    // The helper is built anew for each text but works on this control, whose infoCodes hold the
    // names that the constructor and setSession put in place.
    return TovoHeatStatusTexts(*this).getRitAttrStr(rec, customNames);
}

char* TovoRitSessionControl::getRitRecordsStr(char* text, RitDataRec* rec, bool customNames)
{
    return TovoHeatStatusTexts(*this).getRitRecordsStr(text, rec, customNames);
}

char* TovoRitSessionControl::getTimePropsStr(char* text, RitDataRec* rec, bool customNames, bool markManual)
{
    return TovoHeatStatusTexts(*this).getTimePropsStr(text, rec, customNames, markManual);
}

char* TovoRitSessionControl::getTimePropsStr(char* text, TovoResultSet* set, int row)
{
    return TovoHeatStatusTexts(*this).getTimePropsStr(text, set, row);
}

char* TovoRitSessionControl::getCustomCodeNameFor(int code)
{
    return TovoHeatStatusTexts(*this).getCustomCodeNameFor(code);
}

bool TovoRitSessionControl::loadInfoCodes(char (*names)[4], int& err)
{
    return TovoHeatStatusTexts(*this).loadInfoCodes(names, err);
}

bool TovoRitSessionControl::saveInfoCodes(char (*names)[4], int& err)
{
    return TovoHeatStatusTexts(*this).saveInfoCodes(names, err);
}

// ---------------------------------------------------------------------------------------
// Lap times and the change test

bool TovoRitSessionControl::encodeLapTimes(RitDataRec* rec, int* passingTimes, int count, int& err)
{
    return TovoLapTimeCodec(*this).encodeLapTimes(rec, passingTimes, count, err);
}

bool TovoRitSessionControl::decodeLapTimes(RitDataRec* rec, int* passingTimes, int* metres, int& count, int& err,
                                           int capacity)
{
    return TovoLapTimeCodec(*this).decodeLapTimes(rec, passingTimes, metres, count, err, capacity);
}

bool TovoRitSessionControl::decodeLapTimesOn(const RitDataRec& rec, int length, double lapLength, int* passingTimes,
                                             int* metres, int& count, int& err, int capacity)
{
    // Static, with the distance length and the lap length given by the caller, so laps can be
    // decoded without a control at hand.
    return TovoLapTimeCodec::decodeLapTimesOn(rec, length, lapLength, passingTimes, metres, count, err, capacity);
}

bool TovoRitSessionControl::isDataRecChanged(RitDataRec* pristine, RitDataRec* current)
{
    // Two null records count as unchanged, and one null against a record counts as changed.
    if (!pristine || !current) return pristine != current;
    // Both records get the current manual mode before the comparison, or a heat read before a
    // change of that setting would look edited: with manualTimeMode 3, modes 2 and 3 compare as
    // equal. Both of the caller's records may be altered by this.
    verifyRecordData(pristine);
    verifyRecordData(current);
    // Only the result of the heat is compared: time, profile, validity, info, timing mode and
    // laps. A change of pair, track, competitor or record marks is not noticed here.
    return pristine->crtFinalTime != current->crtFinalTime || pristine->crtTimeProfile != current->crtTimeProfile ||
           pristine->crtTimeValid != current->crtTimeValid || pristine->crtTimeInfo != current->crtTimeInfo ||
           pristine->crtETMode != current->crtETMode ||
           fieldText(pristine->crtLaps) != fieldText(current->crtLaps);
}

// ---------------------------------------------------------------------------------------
// Results into season times and records

bool TovoRitSessionControl::getPBuntillDistance(char* competition, char* person, char* distance,
                                                SeasonTimeIndexedDataRec& best, SeasonTimeIndexedDataRec& work,
                                                int& err)
{
    // The forms that take a competition handle build a TovoCompetitionSnapshot for the one call.
    // When many heats of a competition are worked out, use the forms that take a snapshot, so that
    // they all work on the same one.
    return TovoRecordCandidacy(*this).getPBuntillDistance(competition, person, distance, best, work, err);
}

bool TovoRitSessionControl::getPBuntillDistance(TovoCompetitionSnapshot& data, const char* person,
                                                const char* distance, SeasonTimeIndexedDataRec& best,
                                                SeasonTimeIndexedDataRec& work, int& err)
{
    return TovoRecordCandidacy(*this).getPBuntillDistance(data, person, distance, best, work, err);
}

bool TovoRitSessionControl::isCandidateForPublicRecord(RitDataRec* rec, char* heatHandle, RecordTimeDataRec* record,
                                                       char* competition, int& err)
{
    return TovoRecordCandidacy(*this).isCandidateForPublicRecord(rec, heatHandle, record, competition, err);
}

bool TovoRitSessionControl::isCandidateForPublicRecord(TovoCompetitionSnapshot& data, const RitDataRec* rec,
                                                       const char* heatHandle, const RecordTimeDataRec* record,
                                                       int& err)
{
    return TovoRecordCandidacy(*this).isCandidateForPublicRecord(data, rec, heatHandle, record, err);
}

bool TovoRitSessionControl::checkForPublicRecords(RitDataRec* rec, char* heatHandle, char* competition, int distance,
                                                  ENUM_GENDER gender, int age, char* nationality, int& err)
{
    return TovoRecordCandidacy(*this).checkForPublicRecords(rec, heatHandle, competition, distance, gender, age,
                                                             nationality, err);
}

bool TovoRitSessionControl::checkForPublicRecords(TovoCompetitionSnapshot& data, RitDataRec* rec,
                                                  const char* heatHandle, int distance, ENUM_GENDER gender, int age,
                                                  const char* nationality, int& err)
{
    return TovoRecordCandidacy(*this).checkForPublicRecords(data, rec, heatHandle, distance, gender, age, nationality,
                                                             err);
}

bool TovoRitSessionControl::updateRecordFlags(RitDataRec* rec, char* heatHandle, char* competition, int& err)
{
    // Changes only the two marks in rec, not the stored row. A heat without a time profile or a
    // valid time loses both marks, so this also has to run when a time is withdrawn.
    return TovoRecordCandidacy(*this).updateRecordFlags(rec, heatHandle, competition, err);
}

bool TovoRitSessionControl::updateRecordFlags(TovoCompetitionSnapshot& data, RitDataRec* rec, const char* heatHandle,
                                              int& err)
{
    return TovoRecordCandidacy(*this).updateRecordFlags(data, rec, heatHandle, err);
}

bool TovoRitSessionControl::modifyRecordFlags(RitDataRec* rec, char* heatHandle, int& err)
{
    // Writes the two marks from rec to the row and leaves its other columns as stored. Call it
    // after updateRecordFlags, which works the marks out.
    return TovoRecordCandidacy(*this).modifyRecordFlags(rec, heatHandle, err);
}

bool TovoRitSessionControl::updateRecordFlagsForDist(char* distance, int& err)
{
    return TovoRecordCandidacy(*this).updateRecordFlagsForDist(distance, err);
}

bool TovoRitSessionControl::updateRecordFlagsForDist(TovoCompetitionSnapshot& data, const char* distance, int& err)
{
    // Joins the two steps below: marksOfDistance works out the changed heats, storeMarks writes
    // them, and the snapshot then takes the new records. Heats done before a failure are still
    // stored, so an error does not mean that nothing was written.
    return TovoRecordCandidacy(*this).updateRecordFlagsForDist(data, distance, err);
}

bool TovoRitSessionControl::marksOfDistance(TovoCompetitionSnapshot& data, const char* distance,
                                            std::vector<std::pair<std::string, RitDataRec>>& changed, int& err)
{
    return TovoRecordCandidacy(*this).marksOfDistance(data, distance, changed, err);
}

bool TovoRitSessionControl::storeMarks(const std::vector<std::pair<std::string, RitDataRec>>& heats, int& err)
{
    return TovoRecordCandidacy(*this).storeMarks(heats, err);
}

bool TovoRitSessionControl::modifyRecords(const std::vector<std::pair<std::string, RitDataRec>>& heats, int& err)
{
    std::vector<RitDataRec> checked;
    // The room must be reserved before the loop. The rows keep pointers to the elements of
    // checked, and a vector that grew while being filled would move them and leave those pointers
    // dangling.
    checked.reserve(heats.size());
    std::vector<std::pair<std::string, const void*>> rows;
    for (const auto& [handle, rec] : heats) {
        // The records are copied because verifyRecordData may change the timing mode and the
        // caller's heats are constant.
        checked.push_back(rec);
        verifyRecordData(&checked.back());
        rows.emplace_back(handle, &checked.back());
    }
    return HEATS.updateRows(session, tableManager.get(), rows, err);
}

void TovoRitSessionControl::asRead(RitDataRec& rec, const DistanceDataRec* distance)
{
    // Brings a record in memory to the form a read would give it, without reading the heat again.
    // When the caller gives no distance, the distance may still be looked up in the database; if
    // that fails, the marker for the distance's mode stays and nothing is reported.
    int ignored = 0;
    // What the read cannot finish stays as read.
    static_cast<void>(finishRead(rec, DistanceMode::Taken, distance, ignored));
}

bool TovoRitSessionControl::addToSeasonTimes(char* competition, ADDSEASONTIMES_ENUM which, int& err)
{
    // Writes to the season times, whereas seasonTimesOf below hands the times back in a vector.
    return TovoSeasonTimeContribution(*this).addToSeasonTimes(competition, which, err);
}

bool TovoRitSessionControl::seasonTimesOf(char* competition, ADDSEASONTIMES_ENUM which,
                                          std::vector<SeasonTimeDataRec>& times, int& err)
{
    return TovoSeasonTimeContribution(*this).seasonTimesOf(competition, which, times, err);
}

// ---------------------------------------------------------------------------------------
// Heats between installations

bool TovoRitSessionControl::readHeat(TovoClientSession* on, char* handle, RitDataRec* rec, DistanceMode mode,
                                     int& err)
{
    err = 0;
    // The heat is read into a local record, so rec stays as it was when the heat itself cannot be
    // read.
    RitDataRec read{};
    // A null session means the control's own. The session given here serves the heat only:
    // finishRead looks up the distance through owner, so DistanceMode::Kept is the mode that
    // avoids a look-up when the heat belongs to another database.
    if (HEATS.readRecord(on ? on : session, handleText(handle).c_str(), &read, err)) return true;
    // err tells.
    static_cast<void>(finishRead(read, mode, nullptr, err));
    // Reached even when a required distance could not be read. The record then holds the heat with
    // the marker still in crtETMode, and err carries the reason.
    if (rec) *rec = read;
    return err != 0;
}

bool TovoRitSessionControl::finishRead(RitDataRec& read, DistanceMode mode, const DistanceDataRec* distance,
                                       int& err)
{
    // Every heat that goes through here gets the same finish: the mark folded to 0 or 1, no row
    // index, and the configured manual mode. Only after that is the distance's mode considered,
    // for heats that carry the marker.
    normalise(&read);
    read.rowIndex = -1;
    verifyRecordData(&read);
    if (mode == DistanceMode::Kept || read.crtETMode != TOVO_ET_MODE_OF_DISTANCE) return false;
    // A distance handed in by the caller spares a database look-up for each heat, which matters
    // when a whole competition is read.
    if (distance) {
        read.crtETMode = distance->cdsETMode;
        return false;
    }
    // Without an owner or a distance control the marker stays in place and no error is set, even
    // in Required mode.
    if (!owner || !owner->distance) return false;
    DistanceDataRec stored{};
    int distanceErr = 0;
    // A failed look-up is an error only in Required mode; in Taken mode the marker simply stays.
    if (!owner->distance->getRecordFromHandle(&stored, read.crtDistanceID, 0, distanceErr))
        read.crtETMode = stored.cdsETMode;
    else if (mode == DistanceMode::Required)
        err = distanceErr;
    // err is written only by a failed required look-up, so the caller has to hand it in as 0 or an
    // old error would come back as this one's.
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
    // The two conditions cannot both hold for a row, because the second asks for a competition
    // other than this one. A heat stored under competition 9 whose competitor belongs to
    // competition 7 is thus found once when 7 is read, through the second condition.
    sqlAddCondition(own, fc::crtCompetitionID, SQL_EQ, of.c_str(), err);
    char elsewhere[SQL_SELECT_SIZE] = {};
    sqlAndCondition(elsewhere, competitorsOfCompetition(fc::crtCompetitorID, fc::cptID, competition, err).c_str(), err);
    sqlAddAndCondition(elsewhere, fc::crtCompetitionID, SQL_NE, of.c_str(), err);
    if (err != 0) return true;
    // The rows of both passes go into one list, with the competition's own heats first. If the
    // second pass fails, the list already holds the first, so it should not be used when the
    // result is true.
    for (const char* where : {static_cast<const char*>(own), static_cast<const char*>(elsewhere)})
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
    std::vector<std::string> handles;
    for (const auto& [handle, rec] : distances) handles.push_back(handle);
    TovoKeyFilter named(session, SqlKeyRoom::Select, 2), foreign(session, SqlKeyRoom::Select, 2);
    // The first filter takes the distances asked for, the second every distance in the map, which
    // is used below in negated form.
    if (named.set(on, err) || foreign.set(handleRecordIds(handles), err)) return true;
    char own[SQL_SELECT_SIZE] = {};
    sqlAddCondition(own, fc::crtCompetitionID, SQL_EQ, handleText(competition).c_str(), err);
    if (err != 0) return true;
    // Takes the heats on the named distances, whichever competition they are stored under, and
    // also the competition's heats whose distance is not in the map. With distances 1, 2 and 3 in
    // the map and 2 asked for, a heat of this competition on distance 8 comes along, while its
    // heats on 1 and 3 do not.
    const TovoCondition where =
        cond::any({cond::piece(named.on(fc::crtDistanceID)),
                   cond::all({cond::piece(own), cond::no(cond::piece(foreign.on(fc::crtDistanceID)))})});
    return readHeatRows(where.c_str(), distances, heats, err);
}

bool TovoRitSessionControl::readHeatRows(const char* where,
                                         const std::unordered_map<std::string, DistanceDataRec>& distances,
                                         std::vector<TovoHeatRow>& heats, int& err)
{
    // No column list is given, since each row needs the key, the competition and all mapped
    // columns, laps included.
    std::unique_ptr<TovoResultSet> set(HEATS.select(session, err, nullptr, where, nullptr));
    if (err != 0) return true;
    for (int row = 0; row < set->getRowCount(); ++row) {
        TovoHeatRow h;
        h.handle = set->getFieldText(row, fc::crtID);
        h.competition = set->getFieldText(row, fc::crtCompetitionID);
        h.rec = RitDataRec{};
        HEATS.fields.readRow(set.get(), row, &h.rec);
        // The map is searched by the cleaned handle text, so its keys have to be in that form. A
        // heat whose distance is not found there still gets its timing mode, through the distance
        // control.
        auto distance = distances.find(handleText(h.rec.crtDistanceID));
        // h.err tells.
        static_cast<void>(finishRead(h.rec, DistanceMode::Required,
                                     distance != distances.end() ? &distance->second : nullptr, h.err));
        // The heat is added even when its distance could not be read. Its own err keeps the
        // failure, so one bad heat does not stop the list, and marksOfDistance tests that field
        // before it uses the heat.
        heats.push_back(std::move(h));
    }
    return false;
}

bool TovoRitSessionControl::writeToFile(char* competition, void* file, int& err)
{
    return TovoHeatFiles(*this).writeToFile(competition, file, err);
}

bool TovoRitSessionControl::duplicateFromTemp(char* competition, TovoClientSession* tempSession, int& err)
{
    return TovoHeatFiles(*this).duplicateFromTemp(competition, tempSession, err);
}

bool TovoRitSessionControl::duplicateToNewID(char* sourceCompetition, TovoClientSession* sourceSession,
                                             char* newCompetition, long long* newDistanceIDs,
                                             long long* oldDistanceIDs, int distanceCount,
                                             long long* newCompetitorIDs, long long* oldCompetitorIDs,
                                             int competitorCount, int& err)
{
    // One count covers the new and the old distance IDs and another the competitor IDs, so the two
    // arrays of each kind need the same number of entries.
    return TovoHeatFiles(*this).duplicateToNewID(sourceCompetition, sourceSession, newCompetition, newDistanceIDs,
                                                 oldDistanceIDs, distanceCount, newCompetitorIDs, oldCompetitorIDs,
                                                 competitorCount, err);
}

bool TovoRitSessionControl::exportRitten(char* fileName, int& err)
{
    return TovoHeatFiles(*this).exportRitten(fileName, err);
}

// ---------------------------------------------------------------------------------------
// Drawing files

bool TovoRitSessionControl::exportDrawingToFile(char* fileName, char* distance, int& err)
{
    // The text and the XML form of a drawing go through the same helper class and differ only in
    // the method called.
    return TovoDrawingFile(*this).exportText(fileName, distance, err);
}

bool TovoRitSessionControl::exportDrawingToFileXML(char* fileName, char* distance, int& err)
{
    return TovoDrawingFile(*this).exportXml(fileName, distance, err);
}

bool TovoRitSessionControl::importDrawingFromFile(char* fileName, char* competition, char* distance, int& err)
{
    // A heat row stores its competition beside its distance, so an import is given both, where an
    // export needs only the distance.
    return TovoDrawingFile(*this).importText(fileName, competition, distance, err);
}

bool TovoRitSessionControl::importDrawingFromFileXML(char* fileName, char* competition, char* distance, int& err)
{
    return TovoDrawingFile(*this).importXml(fileName, competition, distance, err);
}
