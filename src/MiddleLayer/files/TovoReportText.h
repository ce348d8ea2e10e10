#pragma once
// The value texts that the fields of both report engines write: day numbers, times of the day,
// race times and thousandths.
#include <string>

// A day number as "dd-mm-yyyy".
std::string reportDate(int dayNumber);
// Minutes of the day as "hh.mm".
std::string reportClock(int minutes);
// A race time in hundredths (mode 0) or tenths (mode 1); "" for 0 ms or less.
std::string reportRaceTime(int ms, int mode = 0);
// Thousandths as "%1d.%03d" (points 1234 as "1.234"), also for 0.
std::string reportThousandths(long long value);
