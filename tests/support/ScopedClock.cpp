/*
 * Holds the process's clock at a set time by registering itself with platform::setClock on
 * construction.
 */
#include "support/ScopedClock.h"

namespace tovotest {

ScopedClock::ScopedClock(std::time_t now) : now_(now) { platform::setClock(this); }

ScopedClock::ScopedClock(int year, int month, int day, int hour, int minute, int second) : now_(0)
{
    set(year, month, day, hour, minute, second);
    platform::setClock(this);
}

ScopedClock::~ScopedClock() { platform::setClock(nullptr); }

void ScopedClock::set(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // With -1 mktime works out daylight saving itself; 0 would shift times in summer by an hour.
    tm.tm_isdst = -1;
    now_ = std::mktime(&tm);
}

} // namespace tovotest
