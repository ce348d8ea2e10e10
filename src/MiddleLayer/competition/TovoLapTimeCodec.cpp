/*
 * Converts a heat's passing times to and from the text kept in its crtLaps field. The coding
 * itself is done by the static functions of TovoResultSet; the code here supplies the distance and
 * lap length, and logs failures. Both directions return true on failure, with err holding the
 * reason.
 */
#include "competition/TovoLapTimeCodec.h"

#include "competition/TovoDistanceSessionControl.h"
#include "db/TovoCodes.h"
#include "db/TovoLog.h"
#include "db/TovoRecordText.h"
#include "db/TovoSessionControl.h"
#include "masterdata/TovoIcerinkSessionControl.h"

TovoLapTimeCodec::TovoLapTimeCodec(TovoRitSessionControl& heats) : owner(heats.owner) {}

bool TovoLapTimeCodec::encodeLapTimes(RitDataRec* rec, int* passingTimes, int count, int& err)
{
    err = 0;
    // A null record counts as success: nothing is stored and err stays 0.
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

bool TovoLapTimeCodec::decodeLapTimes(RitDataRec* rec, int* passingTimes, int* metres, int& count, int& err,
                                      int capacity)
{
    err = 0;
    count = 0;
    // Without a record or distance control the result is false with count 0, so a caller must
    // check count as well.
    if (!rec || !owner || !owner->distance) return false;
    DistanceDataRec distance{};
    if (owner->distance->cachedGetRecordFromHandle(&distance, rec->crtDistanceID, 0, err)) return true;
    int rinkErr = 0;
    // The 400 metre lap applies only without a rink control. A failed rink lookup stays in rinkErr
    // and does not fail the decoding.
    double lap = owner->icerink ? owner->icerink->cachedGetIcerinkLength(distance.cdsIcerinkID, rinkErr) : 400.0;
    return decodeLapTimesOn(*rec, distance.cdsDistance, lap, passingTimes, metres, count, err, capacity);
}

bool TovoLapTimeCodec::decodeLapTimesOn(const RitDataRec& rec, int length, double lapLength, int* passingTimes,
                                        int* metres, int& count, int& err, int capacity)
{
    err = 0;
    count = 0;
    // err tells.
    static_cast<void>(TovoResultSet::decodeLapTimes(fieldText(rec.crtLaps).c_str(), length, lapLength, rec.crtFinalTime, passingTimes,
                                  metres, count, err, capacity));
    if (err == TOVO_ERR_CODE_MALFORMED)
        logPrintf("Bad decode, dead parse or 0 laptime, corrupted code string, aborting decode");
    // The result follows err alone, because the decoder's own return value is dropped above.
    return err != 0;
}
