/*
 * Numbers the heats of a distance by pair and lane and writes that numbering to the heats table. A
 * single placement looks up the competitor's heat and either updates its pair and lane or creates
 * a new heat. placeCompetitors does the same for a whole list through upserted rows and falls back
 * to the single path when a row cannot be prepared or written. Compacting, swapping lanes and
 * copying a start list share rewriteDistance, which reads the heats and runs a callback for each
 * row inside a transaction. The bool methods return true on failure.
 */
#include "competition/TovoPairPlacement.h"

#include "competition/TovoChildRecords.h"
#include "competition/TovoDistanceSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoLog.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoRowInserter.h"
#include "db/TovoSessionControl.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

// The one table description supplies the field list and the key field for the bulk rows, so the
// row values and the column list in placeCompetitors come from the same source.
const TovoRecordTable& HEATS = TovoRitSessionControl::table();

} // namespace

// The pointers are copied from the heat control and not owned. The control must outlive this
// object, and a table manager it sets up later would not be seen here.
TovoPairPlacement::TovoPairPlacement(TovoRitSessionControl& heats)
    : heats_(heats), session(heats.session), owner(heats.owner), tableManager(heats.tableManager.get())
{
}

// Updates only the pair number and, when one is given, the lane, so the other columns of the heat
// keep their values. A negative track leaves the lane column out of the statement.
bool TovoPairPlacement::modifyPairNrTrackID(int pairNo, ENUM_TRACK track, char* handle, int& err)
{
    err = 0;
    char assignments[SQL_UPDATE_SIZE] = {};
    sqlAddAssignment(assignments, fc::crtPairNr, numberText(pairNo).c_str());
    if (track >= 0) sqlAddAssignment(assignments, fc::crtTrack, numberText(track).c_str());
    // The handle is copied to a string because updateRecordByHandle is given a writable character
    // pointer.
    std::string key = handleText(handle);
    return tableManager->updateRecordByHandle(key.data(), assignments, err);
}

// Resolves the row to its heat handle first; a row without a handle fails before anything is
// written.
bool TovoPairPlacement::modifyPairNrTrackID(TovoResultSet* set, int pairNo, ENUM_TRACK track, int row,
                                            int& err)
{
    char handle[TOVO_HANDLE_SIZE] = {};
    if (heats_.getHandle(set, handle, row, err)) return true;
    return modifyPairNrTrackID(pairNo, track, handle, err);
}

// Takes the highest pair number used in this lane of the distance plus one: a highest number of 7
// gives 8. The other lane is not considered. When no row comes back or the read fails, the result
// stays at 1.
bool TovoPairPlacement::getNewPairNo(int* pairNo, char* distance, ENUM_TRACK track, int& err)
{
    err = 0;
    if (pairNo) *pairNo = 1;
    static const int HIGHEST[] = {fc::crtPairNr | SQL_FLAG_MAX, -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAddCondition(where, fc::crtDistanceID, SQL_EQ, handleText(distance).c_str(), err);
    sqlAddAndCondition(where, fc::crtTrack, SQL_EQ, numberText(track).c_str(), err);
    std::unique_ptr<TovoResultSet> set(selectRitListSet(session, err, HIGHEST, where, nullptr));
    // err is tested first, so the set is only used after a successful read.
    if (err == 0 && set->getRowCount() > 0 && pairNo) *pairNo = set->getIntField(0, HIGHEST[0]) + 1;
    return err != 0;
}

bool TovoPairPlacement::placeCompetitor(char* competition, char* distance, char* competitor, int pairNo,
                                        ENUM_TRACK track, int& err)
{
    err = 0;
    char handle[TOVO_HANDLE_SIZE] = {};
    // err tells.
    static_cast<void>(heats_.getHandleFromDistanceCompetitor(handle, distance, competitor, err));
    // A heat that exists is moved, not replaced, so its times and its ID stay.
    if (handle[0]) return modifyPairNrTrackID(pairNo, track, handle, err) || err != 0;
    // Only the "not found" code may lead to a new heat. After any other look-up error the
    // competitor might already have one, and creating another would duplicate it.
    if (err != TOVO_ERR_HEAT_NOT_FOUND) return true;
    RitDataRec rec;
    heats_.initNewDataRec(&rec);
    rec.crtPairNr = pairNo;
    rec.crtTrack = static_cast<signed char>(track);
    copyField(rec.crtDistanceID, handleText(distance).c_str());
    copyField(rec.crtCompetitorID, handleText(competitor).c_str());
    char created[TOVO_HANDLE_SIZE] = {};
    // err tells.
    static_cast<void>(heats_.createNewRecord(created, &rec, competition, 0, err));
    return err != 0;
}

bool TovoPairPlacement::placeCompetitors(char* competition, char* distance,
                                         const std::vector<TovoPlacement>& placements, int& err)
{
    err = 0;
    // Row by row when the statements over the set cannot do the work, said once in the log.
    auto oneByOne = [&](const std::string& reason) {
        // A failed placement does not stop the loop: the remaining competitors are still placed,
        // and err ends up with the code of the last failure.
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
    // Sorting by heat ID together with try_emplace below makes the first row of a competitor win
    // when the distance holds several of their heats.
    std::string orderBy = fieldListText({fc::crtID});
    std::unique_ptr<TovoResultSet> set(selectRitListSet(session, readErr, KEY_AND_COMPETITOR, where, orderBy.c_str()));
    if (readErr != 0) return oneByOne("the distance's heats could not be read (" + numberText(readErr) + ")");
    std::map<std::string, std::string> first;
    for (int row = 0; row < set->getRowCount(); ++row)
        first.try_emplace(set->getFieldText(row, fc::crtCompetitorID), set->getFieldText(row, fc::crtID));

    // Every placement as the row of a new heat; one whose competitor has a heat there carries
    // that heat's ID, so that the row moves it (pair and lane) instead.
    std::string parent = handleText(competition);
    // The parsed number itself is not used; parsing only proves that the text is a record ID
    // before it goes into a row.
    long long id = 0;
    if (!parseRecordId(parent.c_str(), id)) return oneByOne("the competition " + parent + " is no record ID");
    std::vector<TovoRowValues> rows;
    for (const TovoPlacement& p : placements) {
        std::string who = handleText(p.competitor.c_str());
        // Each bulk row writes a lane, so a placement that leaves the lane alone can only be done
        // by the single update.
        if (p.track < 0) return oneByOne("competitor " + who + " keeps its lane");
        if (!parseRecordId(who.c_str(), id)) return oneByOne("competitor " + who + " is no record ID");
        RitDataRec rec;
        heats_.initNewDataRec(&rec);
        rec.crtPairNr = p.pairNo;
        rec.crtTrack = static_cast<signed char>(p.track);
        copyField(rec.crtDistanceID, handleText(distance).c_str());
        copyField(rec.crtCompetitorID, who.c_str());
        // These rows do not pass through createNewRecord, so the record is handed to
        // verifyRecordData here, before it is turned into row text.
        heats_.verifyRecordData(&rec);
        auto heat = first.find(who);
        char handle[TOVO_HANDLE_SIZE] = {};
        int e = 0;
        // A new handle is also entered in the map. If the same competitor appears twice in the
        // placements, the second row carries the same ID and moves the new heat instead of adding
        // another.
        if (heat != first.end()) copyField(handle, heat->second.c_str());
        else if (newRecordHandle(session, handle, e))
            return oneByOne("no record ID for a new heat (" + numberText(e) + ")");
        else first.emplace(who, handle);
        TovoRowValues& row = rows.emplace_back();
        if (row.record(HEATS.fields, &rec, HEATS.keyField, handle, e))
            return oneByOne("no row text for a heat (" + numberText(e) + ")");
        // The competition is appended after the record's fields and must stay last, matching the
        // column pushed at the end of the column list below.
        row.text(parent);
    }
    std::vector<int> columns = HEATS.fields.columns(HEATS.keyField);
    columns.push_back(fc::crtCompetitionID);
    TovoRowInserter inserter(session, TBL_COMPRITTEN, std::move(columns), TovoRowWrite::Upsert);
    // On a duplicate ID only pair and lane are assigned. The blank result fields of the freshly
    // initialised record therefore never overwrite the times of an existing heat.
    inserter.assignOnDuplicate({fc::crtPairNr, fc::crtTrack});
    int writeErr = 0;
    // Falling back after a partial write is possible because placeCompetitor looks each heat up
    // again and moves one that is already there.
    auto refused = [&] { return oneByOne("the server refused the heats' rows (" + numberText(writeErr) + ")"); };
    for (const TovoRowValues& row : rows)
        if (inserter.add(row, writeErr)) return refused();
    if (inserter.finish(writeErr)) return refused();
    return false;
}

// Adds delta to each pair number from fromPairNo upward and keeps the lanes. With fromPairNo 5 and
// delta 1, pairs 4, 5, 6 become 4, 6, 7. A null set has nothing to shift. Only the table is
// written, so the numbers held in the set are out of date afterwards.
bool TovoPairPlacement::shiftPairNoFrom(TovoResultSet* set, int fromPairNo, int delta, int& err)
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

bool TovoPairPlacement::rewriteDistance(char* distance, int& err,
                                        const std::function<bool(TovoResultSet* set, int row, int& err)>& write)
{
    TovoResultSet* set = nullptr;
    int count = 0;
    bool failed = heats_.getList(&set, count, 1, err, distance, nullptr) ||
                  recordRunInTransaction(session, err, [&](int& e) {
                      for (int row = 0; row < count; ++row)
                          if (write(set, row, e)) return true;
                      return false;
                  });
    // The set is released on every path, also when the list or a row failed.
    heats_.destroyRitResultSet(set);
    return failed;
}

// Deals the heats out again in list order, inner then outer, starting at the distance's first pair
// number. From 1, the heats 1 inner, 3 inner, 3 outer become 1 inner, 1 outer, 2 inner.
bool TovoPairPlacement::compactRitten(char* distance, int& err)
{
    err = 0;
    int pair = owner && owner->distance ? owner->distance->getPairOffsetFromHandle(distance) : 1;
    int lane = TRACK_INNER;
    return rewriteDistance(distance, err, [&](TovoResultSet* set, int row, int& e) {
        bool failed = false;
        // A heat that already stands in its place costs no statement.
        if (set->getIntField(row, fc::crtPairNr) != pair || set->getIntField(row, fc::crtTrack) != lane)
            failed = modifyPairNrTrackID(set, pair, ENUM_TRACK(lane), row, e);
        if (lane == TRACK_OUTER) ++pair;
        lane = lane == TRACK_INNER ? TRACK_OUTER : TRACK_INNER;
        return failed;
    });
}

bool TovoPairPlacement::swapTrackforDistance(char* distance, int& err)
{
    err = 0;
    return rewriteDistance(distance, err, [&](TovoResultSet* set, int row, int& e) {
        // Any lane other than the inner one becomes inner; the pair number is written back
        // unchanged.
        ENUM_TRACK other = set->getIntField(row, fc::crtTrack) == TRACK_INNER ? TRACK_OUTER : TRACK_INNER;
        return modifyPairNrTrackID(set, set->getIntField(row, fc::crtPairNr), other, row, e);
    });
}

bool TovoPairPlacement::duplicateDistPairList(char* sourceDistance, char* targetDistance, int& err)
{
    err = 0;
    if (!owner || !owner->distance) {
        err = SQL_ERR_FAILED;
        return true;
    }
    TovoDistanceSessionControl& distances = *owner->distance;
    char competition[TOVO_HANDLE_SIZE] = {};
    // The new heats belong to the competition of the target distance, which is looked up from that
    // distance and not taken from the source.
    if (distances.getCompetitionHandle(competition, targetDistance, err)) return true;
    int sourceFirst = distances.getPairOffsetFromHandle(sourceDistance);
    int targetFirst = distances.getPairOffsetFromHandle(targetDistance);
    std::string target = handleText(targetDistance);
    return rewriteDistance(sourceDistance, err, [&](TovoResultSet* set, int row, int& e) {
        RitDataRec rec;
        heats_.initNewDataRec(&rec);
        copyField(rec.crtDistanceID, target.c_str());
        set->getFieldBounded(rec.crtCompetitorID, sizeof rec.crtCompetitorID, row, fc::crtCompetitorID);
        rec.crtTrack = static_cast<signed char>(set->getIntField(row, fc::crtTrack));
        // The position within the distance is kept, not the number: source pair 4 with first pairs
        // 1 and 13 becomes 4 - 1 + 13 = 16.
        rec.crtPairNr = set->getIntField(row, fc::crtPairNr) - sourceFirst + targetFirst;
        char handle[TOVO_HANDLE_SIZE] = {};
        return heats_.createNewRecord(handle, &rec, competition, 0, e);
    });
}

// Works on the two records in memory only; the caller has to save them. Competitor, pair and lane
// stay where they are.
void TovoPairPlacement::swapFinalTime(RitDataRec* first, RitDataRec* second)
{
    if (!first || !second) return;
    std::swap(first->crtFinalTime, second->crtFinalTime);
    std::swap(first->crtETMode, second->crtETMode);
    std::swap(first->crtTimeProfile, second->crtTimeProfile);
    std::swap(first->crtTimeValid, second->crtTimeValid);
    std::swap(first->crtTimeInfo, second->crtTimeInfo);
    std::swap(first->crtPairWinner, second->crtPairWinner);
    // The personal best and record marks are cleared on both records, not exchanged.
    for (RitDataRec* rec : {first, second}) {
        rec->crtPersonalBest = 0;
        rec->crtRecords[0] = 0;
    }
}
