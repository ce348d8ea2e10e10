#pragma once
// What the timing link asks of the heats' results against season times and records: the
// skater's best time before a distance (for the start lists) and the personal-best and record
// marks of the heats it stores. These are the heat control's operations; the link reaches
// them here only, so that it works whether or not the heat control offers them: without them a
// skater has no best time before the distance and the marks are left as they are.
#include "db/TovoSeasonTimeRecords.h"

class TovoSessionControl;
struct RitDataRec;

class TovoETRecordMarks {
public:
    // The heat control's getPBuntillDistance; without it both records zeroed and true.
    static bool personalBestBefore(TovoSessionControl* owner, char* competition, char* person, char* distance,
                                   SeasonTimeIndexedDataRec& best, SeasonTimeIndexedDataRec& work, int& err);
    // The heat control's updateRecordFlags on the record (the caller stores it); the result is
    // not a reason to keep a time back, so it is only passed on.
    static bool updateRecordFlags(TovoSessionControl* owner, RitDataRec* heat, char* heatHandle, char* competition,
                                  int& err);
    // The heat control's updateRecordFlagsForDist.
    static bool updateRecordFlagsForDist(TovoSessionControl* owner, char* distance, int& err);
};
