#pragma once
// The lap-time code of a heat: its passing times as tokens of printable base 128, each the
// time since the latest earlier passing with a time (0 for a passing without one), and back
// into passing times and metre marks on the heat's distance and the lap length of its rink.
// A code that does not fit, a time below the one before it and a corrupted code are logged.
// The heat control offers these operations and does them through this class.
#include "competition/TovoRitSessionControl.h"

class TovoLapTimeCodec {
public:
    explicit TovoLapTimeCodec(TovoRitSessionControl& heats);

    // As the heat control's operations of the same names (competition/TovoRitSessionControl.h).
    [[nodiscard]] bool encodeLapTimes(RitDataRec* rec, int* passingTimes, int count, int& err);
    [[nodiscard]] bool decodeLapTimes(RitDataRec* rec, int* passingTimes, int* metres, int& count, int& err,
                                      int capacity);
    [[nodiscard]] static bool decodeLapTimesOn(const RitDataRec& rec, int length, double lapLength, int* passingTimes,
                                               int* metres, int& count, int& err, int capacity);

private:
    TovoSessionControl* owner;
};
