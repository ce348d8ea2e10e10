#include "competition/TovoSeasonTimeContribution.h"

#include "competition/TovoCompetitionSessionControl.h"
#include "competition/TovoCompetitionSnapshot.h"
#include "competition/TovoCompetitorSessionControl.h"
#include "db/SqlEngine.h"
#include "db/TovoHelpers.h"
#include "db/TovoRecordControl.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoPersonSessionControl.h"
#include "masterdata/TovoSeasonTimesSessionControl.h"
#include "masterdata/TovoValidDistanceSessionControl.h"

#include <algorithm>
#include <cstring>

namespace {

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

TovoSeasonTimeContribution::TovoSeasonTimeContribution(TovoRitSessionControl& heats)
    : session(heats.session), owner(heats.owner)
{
}

bool TovoSeasonTimeContribution::addToSeasonTimes(char* competition, ADDSEASONTIMES_ENUM which, int& err)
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

bool TovoSeasonTimeContribution::seasonTimesOf(char* competition, ADDSEASONTIMES_ENUM which,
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
        return data.competitor(h->rec.crtCompetitorID, c, e) ? -1 : handleRecordId(c.cptPersonID);
    };
    std::stable_sort(heats.begin(), heats.end(), [&](const TovoHeatRow* a, const TovoHeatRow* b) {
        long long pa = personOf(a), pb = personOf(b);
        return pa != pb ? pa < pb : handleRecordId(a->handle) < handleRecordId(b->handle);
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
