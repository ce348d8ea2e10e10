#include "competition/TovoRecordCandidacy.h"

#include "competition/TovoCompetitionSnapshot.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "competition/TovoDistanceSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoRecordTable.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoAllRecordTimesSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"

#include <algorithm>

namespace {

using Rec = RitDataRec;

// The two marks of a heat alone, for the update that sets the marks of many heats at once
// (every other column as it is stored).
const TovoRecordField MARK_FIELDS[] = {
    tovoField<&Rec::crtPersonalBest>(fc::crtPersonalBest, TOVO_FIELD_UPDATE),
    tovoField<&Rec::crtRecords>(fc::crtRecords, TOVO_FIELD_UPDATE),
};

// Only its multi-row update is used: no lists, no reads of it.
const TovoRecordTable HEAT_MARKS{.tableId = TBL_COMPRITTEN, .keyField = fc::crtID, .listKind = TOVO_KIND_RIT_LIST,
                                 .select = nullptr, .fields = MARK_FIELDS};

// The valid time of a heat: its time counts and it has one.
bool hasValidTime(const RitDataRec& rec) { return rec.crtTimeValid == 0 && rec.crtFinalTime >= 1; }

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

TovoRecordCandidacy::TovoRecordCandidacy(TovoRitSessionControl& heats)
    : session(heats.session), owner(heats.owner), tableManager(heats.tableManager.get())
{
}

bool TovoRecordCandidacy::getPBuntillDistance(char* competition, char* person, char* distance,
                                              SeasonTimeIndexedDataRec& best, SeasonTimeIndexedDataRec& work,
                                              int& err)
{
    TovoCompetitionSnapshot data(owner, competition);
    return getPBuntillDistance(data, person, distance, best, work, err);
}

bool TovoRecordCandidacy::getPBuntillDistance(TovoCompetitionSnapshot& data, const char* person,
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
    for (const TovoTimedHeat& t : data.timedHeatsOfPerson(handleRecordId(person))) {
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

bool TovoRecordCandidacy::isCandidateForPublicRecord(RitDataRec* rec, char* heatHandle, RecordTimeDataRec* record,
                                                     char* competition, int& err)
{
    TovoCompetitionSnapshot data(owner, competition);
    return isCandidateForPublicRecord(data, rec, heatHandle, record, err);
}

bool TovoRecordCandidacy::isCandidateForPublicRecord(TovoCompetitionSnapshot& data, const RitDataRec* rec,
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
    const long long own = handleRecordId(owner->getDB() ? owner->getDB()->ownCountryID : "");
    const long long self = numberTextsEqual(heatHandle, "") ? -1 : handleRecordId(heatHandle);
    // The competition's qualifying valid times on the record's length, no faster than this one
    // may be: the first by time, distance number and pair number decides.
    bool any = false;
    TimeOrder first{};
    const long long recordRink = handleRecordId(record->recIcerinkID);
    for (const TovoTimedHeat& t : data.timedHeatsOfLength(record->recDistance)) {
        if (t.time > rec->crtFinalTime) break;
        if (t.id == self || (track && t.rink != recordRink) || !t.person ||
            !t.personRec)
            continue;
        const PersonDataRec& p = *t.personRec;
        if ((p.prsGender ? 1 : 0) != record->recGender || p.prsDateOfBirth < earliest || p.prsDateOfBirth > latest ||
            (record->recRecordType == RECORDTIME_NATIONAL && handleRecordId(p.prsNationalityID) != own))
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

bool TovoRecordCandidacy::checkForPublicRecords(RitDataRec* rec, char* heatHandle, char* competition, int distance,
                                                ENUM_GENDER gender, int age, char* nationality, int& err)
{
    TovoCompetitionSnapshot data(owner, competition);
    return checkForPublicRecords(data, rec, heatHandle, distance, gender, age, nationality, err);
}

bool TovoRecordCandidacy::checkForPublicRecords(TovoCompetitionSnapshot& data, RitDataRec* rec,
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

bool TovoRecordCandidacy::updateRecordFlags(RitDataRec* rec, char* heatHandle, char* competition, int& err)
{
    TovoCompetitionSnapshot data(owner, competition);
    return updateRecordFlags(data, rec, heatHandle, err);
}

bool TovoRecordCandidacy::updateRecordFlags(TovoCompetitionSnapshot& data, RitDataRec* rec, const char* heatHandle,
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

bool TovoRecordCandidacy::modifyRecordFlags(RitDataRec* rec, char* heatHandle, int& err)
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

bool TovoRecordCandidacy::updateRecordFlagsForDist(char* distance, int& err)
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

bool TovoRecordCandidacy::updateRecordFlagsForDist(TovoCompetitionSnapshot& data, const char* distance, int& err)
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

bool TovoRecordCandidacy::marksOfDistance(TovoCompetitionSnapshot& data, const char* distance,
                                          std::vector<std::pair<std::string, RitDataRec>>& changed, int& err)
{
    err = 0;
    changed.clear();
    // The distance's heats in pair order.
    std::vector<const TovoHeatRow*> heats;
    const long long of = handleRecordId(distance);
    for (const TovoHeatRow& h : data.heats())
        if (of > 0 && handleRecordId(h.rec.crtDistanceID) == of) heats.push_back(&h);
    std::stable_sort(heats.begin(), heats.end(), [](const TovoHeatRow* a, const TovoHeatRow* b) {
        if (a->rec.crtPairNr != b->rec.crtPairNr) return a->rec.crtPairNr < b->rec.crtPairNr;
        if (a->rec.crtTrack != b->rec.crtTrack) return a->rec.crtTrack < b->rec.crtTrack;
        return handleRecordId(a->handle) < handleRecordId(b->handle);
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

bool TovoRecordCandidacy::storeMarks(const std::vector<std::pair<std::string, RitDataRec>>& heats, int& err)
{
    // The marks of every heat in one UPDATE joined to their values (split only where a
    // statement would pass the server's packet size).
    std::vector<std::pair<std::string, const void*>> rows;
    rows.reserve(heats.size());
    for (const auto& [handle, rec] : heats) rows.emplace_back(handle, &rec);
    return HEAT_MARKS.updateRows(session, tableManager, rows, err);
}
