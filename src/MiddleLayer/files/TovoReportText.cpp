/*
 * Turns stored numbers into report text, formatting in a local buffer and returning a std::string,
 * so no caller holds a pointer into the stack.
 */
#include "files/TovoReportText.h"

#include "db/TovoResultSet.h"

#include <cstdio>

std::string reportDate(int dayNumber)
{
    char text[TOVO_DATE_TEXT_SIZE] = {};
    return TovoResultSet::dateToStr(text, dayNumber);
}

std::string reportClock(int minutes)
{
    char text[TOVO_CLOCK_TIME_SIZE] = {};
    return TovoResultSet::timeToStr(text, minutes);
}

std::string reportRaceTime(int ms, int mode)
{
    // A negative time (a lap of passings out of order) has no text.
    if (ms <= 0) return "";
    char text[TOVO_RACE_TIME_SIZE] = {};
    return TovoResultSet::time2char(ms, text, mode);
}

std::string reportThousandths(long long value)
{
    // Room for two signed 64-bit numbers, the point and the terminator.
    char text[48];
    // Zero padding keeps the fraction three digits wide: 1005 splits into 1 and 5 and gives
    // "1.005".
    std::snprintf(text, sizeof text, "%1lld.%03lld", value / 1000, value % 1000);
    return text;
}
