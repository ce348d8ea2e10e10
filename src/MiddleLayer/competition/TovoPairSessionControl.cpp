/*
 * Presents the heats of a distance, a competitor or a competition as lists of pairs and edits them
 * pair by pair. getList builds a pair set whose entries point at heat rows; getListInfo and
 * getRecords turn an entry into a text line or two lane records, and saveRecords writes such
 * records back and reads the list again. Methods taking a pair index add it to the set's
 * lowestPairNumber to get the pair number. Renumbering goes through the heat control's
 * shiftPairNoFrom, together with the distance's stored first pair number where that changes too.
 * Edits of several heats run in a transaction.
 */
#include "competition/TovoPairSessionControl.h"

#include "competition/TovoChildRecords.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"
#include "competition/TovoRitSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoKeyFilter.h"
#include "db/TovoPairListSet.h"
#include "db/TovoQueryFactories.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "db/TovoTableCatalogue.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// List modes of getList (heats = tbllbcompritten; the second table an inner join):
//   0 and any other  a distance's heats, the short columns, by pair number
//   1                a competitor's heats with their distances (of the given distances when
//                    any), by distance number, pair and lane; row order
//   2                as 0 with every column
//   3                a distance's heats with their competitors (of the club when one is
//                    given), by pair and lane; row order
//   4, 5             as 3, the heats with a time (4: valid times only), fastest first
//   6, 7             as 1, up to the distance number (6) or of the distance (7) in the text
//   8                a distance's heats, fastest first, packed into pairs
// The distance handles of mode 1 go into the statement as parsed record IDs.

namespace {

// Short lists still have to serve getListInfo and the handle look-ups, which read the ID, lane,
// competitor and time profile from the set. Dropping one of these columns breaks those methods for
// mode 0. The -1 ends the list.
const int SHORT_COLUMNS[] = {fc::crtID,           fc::crtTrack,        fc::crtPairNr,
                             fc::crtDistanceID,   fc::crtCompetitorID, fc::crtTimeProfile, -1};

// The row-order forms of the pair set's factory: one entry per row, or the lanes packed.
constexpr int ROW_ORDER = 0;
constexpr int PACKED = 1;

// Guards the cast: a null list or a set of another kind gives null, which most callers report as
// TOVO_ERR_FOREIGN_SET.
TovoPairListSet* pairsOf(TovoResultSet* list)
{
    return list && list->getKind() == TOVO_KIND_PAIR_LIST ? static_cast<TovoPairListSet*>(list) : nullptr;
}

// Compares the handles as text. Two empty handles are equal, which lets saveRecords skip a lane
// that was empty and still is.
bool sameHandle(const char* a, const char* b) { return handleText(a) == handleText(b); }

} // namespace

void TovoPairSessionControl::destroyPairResultSet(TovoResultSet* set)
{
    recordDestroySet(set, LIST_SET_KIND, session,
                     "Bad call: Request to destroy a PairResultSet on a foreign object, ignored.");
}

// ---------------------------------------------------------------------------------------
// Lists and lines

bool TovoPairSessionControl::getList(TovoResultSet** list, int& count, int listMode, int& err, char* handle,
                                     char* /*ignored*/)
{
    // No distances and no club are passed on, so the modes that can filter by them list without
    // that filter.
    return getList(list, count, handle, listMode, err, nullptr, 0, nullptr);
}

// Builds the condition and order for the mode, then lets a factory read the rows and form the
// entries. count is the number of entries, which in the paired modes is not the number of rows.
// The set is handed over even when err is set, so the caller has to destroy it after a failure as
// well.
bool TovoPairSessionControl::getList(TovoResultSet** list, int& count, char* handle, int listMode, int& err,
                                     char distances[][80], int distanceCount, char* club)
{
    err = 0;
    count = 0;
    std::string of = handleText(handle);
    char where[SQL_SELECT_SIZE] = {};
    static const int WITH_DISTANCES[] = {TBL_COMPDISTANCES, -1};
    static const int WITH_COMPETITORS[] = {TBL_COMPETITORS, -1};
    const std::string byPair = fieldListText({fc::crtPairNr, fc::crtTrack});
    const std::string byDistance = fieldListText({fc::cdsDistanceNumber, fc::crtPairNr, fc::crtTrack});
    const std::string byTime = fieldListText({fc::crtTimeValid, fc::crtTimeProfile, fc::crtFinalTime, fc::cptStartNumber});
    TovoPairListSet* set = nullptr;
    // The condition is captured by reference, so it must be complete before this is called. The
    // first pair number comes from the distance control, or is 1 without one.
    auto byPairNumber = [&](const int* columns) {
        int first = owner && owner->distance ? owner->distance->getPairOffsetFromHandle(of.data()) : 1;
        return selectPairListSet(session, err, columns, where, byPair.c_str(), first);
    };
    switch (listMode) {
    case 1:
    case 6:
    case 7: {
        // The filter is declared at the top of the case so that it lives until after the select
        // that uses its condition.
        TovoKeyFilter onDistances(session);
        sqlAddCondition(where, fc::crtCompetitorID, SQL_EQ, of.c_str(), err);
        sqlAddAndFieldCompare(where, fc::crtDistanceID, SQL_EQ, fc::cdsID, err);
        // In modes 6 and 7 the first element of distances carries a plain text, not a list of
        // handles: a distance number for 6, a distance for 7. An empty text means no restriction.
        std::string text = argText(distances && distanceCount > 0 ? distances[0] : nullptr);
        if (listMode == 1 && distances && distanceCount > 0) {
            // Distances that cannot be loaded give no read: an empty list and err 5.
            if (onDistances.set(handleRecordIds(distances, distanceCount), err)) {
                set = new TovoPairListSet(nullptr, ROW_ORDER, TovoPairListSet::rowOrder);
                break;
            }
            sqlAndCondition(where, onDistances.on(fc::crtDistanceID).c_str(), err);
        } else if (listMode == 6 && !text.empty()) {
            sqlAddAndCondition(where, fc::cdsDistanceNumber, SQL_LE, text.c_str(), err);
        } else if (listMode == 7 && !text.empty()) {
            sqlAddAndCondition(where, fc::crtDistanceID, SQL_EQ, text.c_str(), err);
        }
        set = selectPairListSetFromTables(session, err, nullptr, WITH_DISTANCES, where, byDistance.c_str(), ROW_ORDER);
        break;
    }
    case 2:
        sqlAddCondition(where, fc::crtDistanceID, SQL_EQ, of.c_str(), err);
        set = byPairNumber(nullptr);
        break;
    case 3:
    case 4:
    case 5: {
        sqlAddCondition(where, fc::crtDistanceID, SQL_EQ, of.c_str(), err);
        sqlAddAndFieldCompare(where, fc::crtCompetitorID, SQL_EQ, fc::cptID, err);
        std::string clubHandle = handleText(club);
        if (!clubHandle.empty()) sqlAddAndCondition(where, fc::cptClubID, SQL_EQ, clubHandle.c_str(), err);
        if (listMode != 3) sqlAddAndCondition(where, fc::crtTimeProfile, SQL_LE, "1", err);
        if (listMode == 4) sqlAddAndCondition(where, fc::crtTimeValid, SQL_EQ, "0", err);
        const std::string& order = listMode == 3 ? byPair : byTime;
        set = selectPairListSetFromTables(session, err, nullptr, WITH_COMPETITORS, where, order.c_str(), ROW_ORDER);
        break;
    }
    case 8: {
        sqlAddCondition(where, fc::crtDistanceID, SQL_EQ, of.c_str(), err);
        // The same order as byTime without the start number, a column of the competitors table,
        // which this mode does not join.
        std::string order = fieldListText({fc::crtTimeValid, fc::crtTimeProfile, fc::crtFinalTime});
        set = selectPairListSetFromTables(session, err, nullptr, nullptr, where, order.c_str(), PACKED);
        break;
    }
    default:
        sqlAddCondition(where, fc::crtDistanceID, SQL_EQ, of.c_str(), err);
        set = byPairNumber(SHORT_COLUMNS);
        break;
    }
    // Each case has to leave a set here, also after an error, because the entry count is read
    // without a check.
    count = set->entryCount;
    // With no list pointer the caller only wants the count, and the set is deleted at once.
    if (list) *list = set;
    else delete set;
    return err != 0;
}

// Selects the heats through the competitors of the competition, not through the heats' own
// competition column. The result has one entry per row and no defined order, so a caller that
// needs one has to sort.
bool TovoPairSessionControl::getCompetitionList(TovoResultSet** list, int& count, char* competition, int& err)
{
    err = 0;
    count = 0;
    static const int WITH_DISTANCES[] = {TBL_COMPDISTANCES, -1};
    // Every column of the heats and the distance number (mode 1 has the distance's other
    // columns too, which no heat record holds).
    static const int COLUMNS[] = {fc::crtID,          fc::crtCompetitionID, fc::crtDistanceID,   fc::crtPairNr,
                                  fc::crtTrack,       fc::crtCompetitorID,  fc::crtFinalTime,    fc::crtETMode,
                                  fc::crtPairWinner,  fc::crtTimeProfile,   fc::crtTimeValid,    fc::crtTimeInfo,
                                  fc::crtLaps,        fc::crtPersonalBest,  fc::crtRecords,      fc::cdsDistanceNumber,
                                  -1};
    char where[SQL_SELECT_SIZE] = {};
    sqlAndCondition(where, competitorsOfCompetition(fc::crtCompetitorID, fc::cptID, competition, err).c_str(), err);
    sqlAddAndFieldCompare(where, fc::crtDistanceID, SQL_EQ, fc::cdsID, err);
    // Unordered: a sort by the server would copy every lap-time text into a temporary table.
    TovoPairListSet* set =
        selectPairListSetFromTables(session, err, COLUMNS, WITH_DISTANCES, where, nullptr, ROW_ORDER);
    count = set->entryCount;
    if (list) *list = set;
    else delete set;
    return err != 0;
}

// Writes one line for a pair: number, then name and mark of the inner and the outer lane. Only a
// foreign set returns true; a name that cannot be found leaves its place blank.
bool TovoPairSessionControl::getListInfo(TovoResultSet* list, char* line, int pair, int lineForm, int& err)
{
    if (line) line[0] = 0;
    err = 0;
    TovoPairListSet* pairs = pairsOf(list);
    if (!pairs) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    // Without a line buffer the call only checks the kind of the set.
    if (!line) return false;
    const TovoPairEntry* entry = pairs->getPair(pair);
    // The entry's inner is its first row, whatever lane that heat has. A lone outer heat in row 4
    // arrives as {4, -1} and is turned into {-1, 4} below, which leaves the left half blank.
    int places[2] = {entry ? entry->inner : -1, entry ? entry->outer : -1};
    // The left half always shows the inner lane.
    if (places[0] >= 0 && list->getIntField(places[0], fc::crtTrack) == TRACK_OUTER) std::swap(places[0], places[1]);
    char names[2][TOVO_COMPETITOR_NAME_SIZE] = {};
    char extras[2][TOVO_COMPETITOR_EXTRA_SIZE] = {};
    char marks[2] = {' ', ' '};
    TovoCompetitorSessionControl* competitors = owner ? owner->competitor : nullptr;
    // Forms from 11 up add an extra column whose kind is the form less 10, so 12 asks for kind 2.
    // Lower forms use kind 0 and print no extra.
    const int extraKind = lineForm >= 11 ? lineForm - 10 : 0;
    TovoListNames& known = pairs->names;
    // The names are cached in the set for one kind of extra. Asking for another kind clears the
    // cache and reads all competitors again, so switching between forms line by line is expensive.
    if (competitors && known.form != extraKind) {
        // The names of every competitor of the list, read at its first line.
        known.byHandle.clear();
        std::vector<std::string> wanted;
        char competitor[TOVO_HANDLE_SIZE] = {};
        for (int row = 0; row < list->getRowCount(); ++row) {
            list->getHandleField(competitor, row, fc::crtCompetitorID);
            wanted.push_back(handleText(competitor));
        }
        // The form is recorded only after a successful read. After a failure the next line tries
        // again instead of trusting an incomplete cache.
        if (!competitors->getNames(wanted, 0, extraKind, known.byHandle, err)) known.form = extraKind;
    }
    for (int i = 0; i < 2; ++i) {
        if (places[i] < 0 || !competitors) continue;
        char competitor[TOVO_HANDLE_SIZE] = {};
        list->getHandleField(competitor, places[i], fc::crtCompetitorID);
        // A cache that does not belong to the wanted form is not searched.
        auto found = known.form == extraKind ? known.byHandle.find(handleText(competitor)) : known.byHandle.end();
        if (found != known.byHandle.end()) {
            err = found->second.err;
            copyField(names[i], found->second.line.c_str(), TOVO_COMPETITOR_NAME_SIZE);
            if (lineForm >= 11 && err == 0) copyField(extras[i], found->second.extra.c_str(), TOVO_COMPETITOR_EXTRA_SIZE);
        }
        // A plus sign marks a lane whose heat has a time profile other than 0.
        if (list->getIntField(places[i], fc::crtTimeProfile) != 0) marks[i] = '+';
    }
    char label[16];
    // Entries count from 0 while pair numbers start at the set's lowest: with lowest 5, entry 2 is
    // labelled 7.
    std::snprintf(label, sizeof label, "%3d", pairs->lowestPairNumber + pair);
    // The widths pad short names but do not cut long ones; the line as a whole is cut at
    // TOVO_PAIR_LINE_SIZE, so the caller's buffer must have at least that size.
    if (lineForm >= 11)
        std::snprintf(line, TOVO_PAIR_LINE_SIZE, "%s %c%-27s %7s __ %c%-27s %7s", label, marks[0], names[0],
                      extras[0], marks[1], names[1], extras[1]);
    else
        std::snprintf(line, TOVO_PAIR_LINE_SIZE, "%s %c%-31s __ %c%-31s", label, marks[0], names[0], marks[1],
                      names[1]);
    return false;
}

bool TovoPairSessionControl::getName(char* line, char* competitor, int& err)
{
    if (!owner || !owner->competitor) return true;
    return owner->competitor->getName(line, competitor, 1, err);
}

// A null or foreign list counts as having no pairs and gives 0 without an error.
int TovoPairSessionControl::getLastPairNo(TovoResultSet* list, int& /*err*/)
{
    TovoPairListSet* pairs = pairsOf(list);
    return pairs ? pairs->getLastPairNo() : 0;
}

// A last pair 12 gives 13; a list that is no pair list gives 1.
int TovoPairSessionControl::getNextPairNo(TovoResultSet* list, int& err) { return getLastPairNo(list, err) + 1; }

// ---------------------------------------------------------------------------------------
// Records

bool TovoPairSessionControl::getRecords(TovoResultSet* list, RitDataRec* inner, RitDataRec* outer, int pair,
                                        int ignored, int& err)
{
    // The core reads only while the heat control is there.
    return getRecords(list, inner, outer, pair, err, [&](char* handle, RitDataRec& rec, int& e) {
        return owner->heats->getRecordFromHandle(&rec, handle, ignored, e);
    });
}

// Fills the records of both lanes of a pair. The read callback supplies the stored heat for a
// handle, so callers can choose where the record comes from while the lane logic stays here. On
// success each rowIndex names the row in the list, or is -1 for an empty lane; saveRecords depends
// on that.
bool TovoPairSessionControl::getRecords(TovoResultSet* list, RitDataRec* inner, RitDataRec* outer, int pair, int& err,
                                        const std::function<bool(char* handle, RitDataRec& rec, int& err)>& read)
{
    err = 0;
    TovoPairListSet* pairs = pairsOf(list);
    if (!pairs) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    // Without both records or the heat control this returns false and leaves the records as they
    // were.
    if (!inner || !outer || !owner || !owner->heats) return false;
    TovoRitSessionControl& heats = *owner->heats;
    *inner = RitDataRec{};
    *outer = RitDataRec{};
    // Set before any read so that an empty pair also carries its number: lowest 5 and entry 3 give
    // pair 8.
    inner->crtPairNr = outer->crtPairNr = pairs->lowestPairNumber + pair;
    const TovoPairEntry* entry = pairs->getPair(pair);
    int first = entry ? entry->inner : -1, second = entry ? entry->outer : -1;
    // The stored heat of a row, as the heat control's getRecord reads it.
    auto readRow = [&](int row, RitDataRec& rec) {
        char handle[TOVO_HANDLE_SIZE] = {};
        if (heats.getHandle(list, handle, row, err) || read(handle, rec, err)) return true;
        rec.rowIndex = row;
        return false;
    };
    // A lane that cannot be read fails the pair: a page would otherwise show it empty and
    // its silent save would clear it.
    if (first >= 0 && readRow(first, *inner)) return true;
    // Needed for the empty pair, where readRow did not run and the index has to become -1.
    inner->rowIndex = first;
    // The free lane starts as a copy of the occupied one, which gives it the same distance and
    // pair number. It then loses the competitor and the row and takes the opposite lane.
    if (second < 0) {
        *outer = *inner;
        outer->crtCompetitorID[0] = 0;
        outer->rowIndex = -1;
        outer->crtTrack = inner->crtTrack == TRACK_OUTER ? TRACK_INNER : TRACK_OUTER;
    } else {
        if (readRow(second, *outer)) return true;
        outer->rowIndex = second;
    }
    // The rows were read in entry order; this puts each record in its lane. A lone outer heat ends
    // up in outer, and the blank record made from it in inner.
    if (inner->crtTrack == TRACK_OUTER) std::swap(*inner, *outer);
    return false;
}

// Reads the entry's first row, whichever lane it is in. An entry that is missing or has no row
// gives a blank record with rowIndex -1 and still counts as success.
bool TovoPairSessionControl::getFirstRecordOfPair(TovoResultSet* list, RitDataRec* rec, int pair, int ignored,
                                                  int& err)
{
    err = 0;
    TovoPairListSet* pairs = pairsOf(list);
    if (!pairs) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    if (!rec) return false;
    const TovoPairEntry* entry = pairs->getPair(pair);
    if (!entry || entry->inner < 0 || !owner || !owner->heats) {
        *rec = RitDataRec{};
        rec->rowIndex = -1;
        return false;
    }
    return owner->heats->getRecFromIx(list, rec, entry->inner, ignored, err);
}

// Overwrites the stored heat with the given record, so the heat keeps its handle while its
// contents become those of the new competitor.
bool TovoPairSessionControl::reCreateRecord(RitDataRec* rec, char* heatHandle, int ignored, int& err)
{
    // The update of the row writes its distance and competitor together with everything else.
    err = 0;
    if (!owner || !owner->heats) return true;
    return owner->heats->modifyRecord(heatHandle, rec, ignored, err);
}

// Compares the two given lanes with what is stored and writes only the differences, then replaces
// the list by a fresh one in mode 0 and points index at the same pair. The rowIndex values must
// refer to the list passed in. A true result does not mean nothing was written: one lane can be
// refused while the other is saved, and changed tells whether anything was.
bool TovoPairSessionControl::saveRecords(TovoResultSet** list, int& count, int& index, RitDataRec* inner,
                                         RitDataRec* outer, char* competition, char* distance, int ignored,
                                         bool& changed, int& err)
{
    changed = false;
    if (!list || !pairsOf(*list) || !inner || !outer || !owner || !owner->heats) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    TovoRitSessionControl& heats = *owner->heats;
    RitDataRec* given[2] = {inner, outer};
    char handles[2][TOVO_HANDLE_SIZE] = {};
    RitDataRec stored[2] = {};
    bool result = false;
    // Handles and stored records are collected before the first write, because both lanes are
    // judged by the state before the save. A lane with rowIndex -1 keeps an empty handle and a
    // blank record.
    for (int lane = 0; lane < 2; ++lane) {
        int e = 0;
        if (given[lane]->rowIndex >= 0 && !heats.getHandle(*list, handles[lane], given[lane]->rowIndex, e))
            // A lane whose heat cannot be read counts as empty.
            static_cast<void>(heats.getRecordFromHandle(&stored[lane], handles[lane], 0, e));
    }
    // A lane counts as moved when its stored competitor now stands in the other given lane. With A
    // inner and B outer stored and B, A given, both lanes are moved, and each heat is updated to
    // its new lane with nothing deleted. The test for a stored competitor keeps an empty lane from
    // matching another empty one.
    bool moved[2];
    for (int lane = 0; lane < 2; ++lane)
        moved[lane] = stored[lane].crtCompetitorID[0] && sameHandle(stored[lane].crtCompetitorID, given[1 - lane]->crtCompetitorID);

    // Both lanes as one unit: a statement refused part-way undoes the other lane's writes (a
    // refused lane is no failure of the unit).
    bool wroteAny = false;
    int unitErr = 0;
    bool failed = recordRunInTransaction(owner->heats->session, unitErr, [&](int& e) {
        for (int lane = 0; lane < 2; ++lane) {
            RitDataRec& r = *given[lane];
            const RitDataRec& s = stored[lane];
            if (sameHandle(r.crtCompetitorID, s.crtCompetitorID)) continue;
            // A moved heat is exempt because it changes lane together with its time. For any other
            // timed heat the lane is refused, but the loop goes on to the other lane.
            if (!moved[lane] && s.crtTimeProfile != 0) {
                result = true;   // a timed heat keeps its competitor
                continue;
            }
            // The lane was cleared. Its heat is deleted unless the competitor moved to the other
            // lane, whose turn in the loop then finds and updates that same heat.
            if (r.crtCompetitorID[0] == 0) {
                if (!moved[lane] && handles[lane][0] && heats.deleteRecord(handles[lane], e)) return true;
                wroteAny = wroteAny || (!moved[lane] && handles[lane][0]);
                handles[lane][0] = 0;
                continue;
            }
            // The competitor may already have a heat on this distance, in this pair or another
            // one; the look-up decides between moving that heat and making a new one.
            char found[TOVO_HANDLE_SIZE] = {};
            int lookup = 0;
            // A look-up that failed is not a heat that is missing: nothing is made twice.
            if (heats.getHandleFromDistanceCompetitor(found, distance, r.crtCompetitorID, lookup) && !found[0] &&
                lookup != TOVO_ERR_HEAT_NOT_FOUND) {
                e = lookup;
                return true;
            }
            if (!found[0]) {
                RitDataRec fresh;
                heats.initNewDataRec(&fresh);
                copyField(fresh.crtDistanceID, handleText(distance).c_str());
                copyField(fresh.crtCompetitorID, handleText(r.crtCompetitorID).c_str());
                fresh.crtPairNr = r.crtPairNr;
                fresh.crtTrack = r.crtTrack;
                char created[TOVO_HANDLE_SIZE] = {};
                // The lane's own row is reused for the new competitor when its old one is leaving
                // the pair. If the old competitor only changed lanes, that row still belongs to
                // them, so a separate heat is created.
                if (!moved[lane] && r.rowIndex >= 0 ? reCreateRecord(&fresh, handles[lane], ignored, e)
                                                    : heats.createNewRecord(created, &fresh, competition, ignored, e))
                    return true;
            } else {
                // The competitor's existing heat is brought here from wherever it stood, so the
                // heat this lane held is removed first. A moved heat is spared, since the other
                // lane still needs it.
                if (!moved[lane] && handles[lane][0] && heats.deleteRecord(handles[lane], e)) return true;
                if (heats.modifyPairNrTrackID(r.crtPairNr, ENUM_TRACK(r.crtTrack), found, e)) return true;
            }
            wroteAny = true;
        }
        return false;
    });
    // After a failure the writes were undone, so changed stays false even if wroteAny was set.
    if (failed) {
        err = unitErr;
        result = true;
    } else {
        changed = wroteAny;
    }

    // The pair is remembered by number, because its index can differ in the new list once heats
    // were added or removed. From here on the old list and its row numbers are gone.
    int pairNumber = inner->crtPairNr;
    destroyPairResultSet(*list);
    *list = nullptr;
    int e = 0;
    if (getList(list, count, distance, 0, e, nullptr, 0, nullptr)) {
        err = e;
        result = true;
    }
    // A pair that no longer exists falls back to the last entry; with an empty list the index
    // becomes -1.
    index = static_cast<TovoPairListSet*>(*list)->getPairIndex(pairNumber);
    if (index == -1) index = count - 1;
    return result;
}

// ---------------------------------------------------------------------------------------
// Numbering

bool TovoPairSessionControl::insertEmptyPair(TovoResultSet* list, int pairNumber, int& err)
{
    err = 0;
    if (!owner || !owner->heats) return true;
    // Only makes room: the heats from pairNumber upward move up by one and no heat is written for
    // the gap. Inserting at 5 turns pairs 5 and 6 into 6 and 7. The argument is a pair number,
    // unlike the index that deletePair takes.
    return owner->heats->shiftPairNoFrom(list, pairNumber, +1, err);
}

// Deletes the heats of one entry and closes the gap. pair is an index into the list. Neither list
// nor count is refreshed here, so the caller has to read the list again afterwards.
bool TovoPairSessionControl::deletePair(TovoResultSet** list, int& count, int pair, int& err)
{
    err = 0;
    TovoPairListSet* pairs = list ? pairsOf(*list) : nullptr;
    if (!pairs) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    if (pair < 0 || pair >= count || !pairs->getPair(pair)) {
        err = TOVO_ERR_NO_SUCH_PAIR;
        return true;
    }
    if (!owner || !owner->heats) return true;
    TovoRitSessionControl& heats = *owner->heats;
    // The entry is copied so that the loop works on fixed row numbers while heats are being
    // deleted.
    const TovoPairEntry entry = *pairs->getPair(pair);
    bool kept = false;
    bool failed = recordRunInTransaction(heats.session, err, [&](int& e) {
        for (int row : {entry.inner, entry.outer}) {
            // deleteRecord reports a refusal and an error both with true; e tells them apart. An
            // error undoes the whole unit, a refusal only notes that the heat stays.
            if (row < 0 || !heats.deleteRecord(*list, row, e)) continue;
            if (e != 0) return true;
            kept = true;   // a heat with a time stays
        }
        // With a heat kept the pair is not empty: the numbering stays.
        return !kept && heats.shiftPairNoFrom(*list, pairs->lowestPairNumber + pair + 1, -1, e);
    });
    // Also true when a heat was kept. The unit itself did not fail in that case, so the deletion
    // of the other lane stands.
    return failed || kept;
}

// Shifts all heats by the difference between the new and the present first number: from 1 to 13
// adds 12, and pair 4 becomes 16. The first pair number stored with the distance is not touched;
// changeFirstPairNo and continuePairNumbering write it as well.
bool TovoPairSessionControl::modifyFirstPairNo(TovoResultSet* list, int firstPairNumber, int& err)
{
    err = 0;
    TovoPairListSet* pairs = pairsOf(list);
    if (!pairs) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    if (pairs->lowestPairNumber == firstPairNumber || !owner || !owner->heats) return false;
    return owner->heats->shiftPairNoFrom(list, pairs->lowestPairNumber, firstPairNumber - pairs->lowestPairNumber, err);
}

// Numbers the pairs on through the distances in the range, both ends included. The first one keeps
// its numbers; if its last pair is 12, the second starts at 13, and with 10 entries there the
// third starts at 23. The distances follow each other in the order of the distance list.
bool TovoPairSessionControl::continuePairNumbering(char* competition, int fromDistanceNumber, int toDistanceNumber,
                                                   int& err)
{
    err = 0;
    if (!owner || !owner->distance || !owner->heats) return true;
    TovoDistanceSessionControl& distances = *owner->distance;
    TovoResultSet* set = nullptr;
    int count = 0;
    if (distances.getList(&set, count, competition, 1, err, nullptr, 0)) {
        // The set is released after a failed read too, since a list call can hand one over
        // together with an error.
        distances.destroyDistanceResultSet(set);
        return true;
    }
    // All distances form one unit: a failure in a later one also undoes the renumbering of those
    // before it.
    bool failed = recordRunInTransaction(owner->heats->session, err, [&](int& e) {
        bool first = true;
        int next = 0;
        for (int row = 0; row < count; ++row) {
            int number = set->getIntField(row, fc::cdsDistanceNumber);
            if (number < fromDistanceNumber || number > toDistanceNumber) continue;
            char distance[TOVO_HANDLE_SIZE] = {};
            if (distances.getHandle(set, distance, row, e)) return true;
            TovoResultSet* pairs = nullptr;
            int entries = 0;
            bool stepFailed = getList(&pairs, entries, distance, 0, e, nullptr, 0, nullptr);
            if (!stepFailed && first) {
                next = getNextPairNo(pairs, e);
                first = false;
            } else if (!stepFailed) {
                // pairs was read before the offset changes, so its lowest number is still the old
                // start, which modifyFirstPairNo needs to work out the shift.
                stepFailed = distances.modifyPairNrOffset(distance, next, e) || modifyFirstPairNo(pairs, next, e);
                next += entries;
            }
            // Released before the failure check, so leaving the loop early does not leak the list.
            destroyPairResultSet(pairs);
            if (stepFailed) return true;
        }
        return false;
    });
    distances.destroyDistanceResultSet(set);
    return failed;
}

// ---------------------------------------------------------------------------------------
// The first pair number of a distance, as one unit

bool TovoPairSessionControl::changeFirstPairNo(TovoResultSet* list, char* distance, int firstPairNumber, int& err)
{
    err = 0;
    // The list must have been read under the old first number, because the shift is measured from
    // its lowest pair number: from 1 to 5 moves the heats by 4.
    if (!pairsOf(list)) {
        err = TOVO_ERR_FOREIGN_SET;
        return true;
    }
    if (!owner || !owner->distance || !owner->heats) return true;
    // The distance's stored first number and the heats' pair numbers have to agree, since lists
    // are built from both. If the second step fails, the first is undone with it.
    return recordRunInTransaction(session, err, [&](int& e) {
        return owner->distance->modifyPairNrOffset(distance, firstPairNumber, e) ||
               modifyFirstPairNo(list, firstPairNumber, e);
    });
}
