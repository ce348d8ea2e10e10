#pragma once
// The one test clock: stands still at the time it is given, and is the process's clock
// (platform::clock()) while the object lives; the real clock comes back at its end.
#include "platform/Clock.h"

#include <ctime>

namespace tovotest {

class ScopedClock : public platform::Clock {
public:
    explicit ScopedClock(std::time_t now);
    // Local time year-month-day hour:minute:second.
    ScopedClock(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);
    ~ScopedClock() override;
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

    std::time_t now() const override { return now_; }
    void set(std::time_t now) { now_ = now; }
    void set(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);
    void advance(long seconds) { now_ += seconds; }

private:
    std::time_t now_;
};

} // namespace tovotest
