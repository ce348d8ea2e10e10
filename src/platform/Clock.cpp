/*
 * Keeps one current clock and one current sleeper as plain pointers that start at the real
 * implementations. They are only borrowed: an installed replacement must live until another takes
 * its place.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {

class SystemClock : public Clock {
public:
    std::time_t now() const override { return std::time(nullptr); }
};

class ThreadSleeper : public Sleeper {
public:
    void sleepMs(int ms) override
    {
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

SystemClock systemClock;
ThreadSleeper threadSleeper;
Clock* currentClock = &systemClock;
Sleeper* currentSleeper = &threadSleeper;

} // namespace

std::tm Clock::localNow() const
{
    // Goes through the virtual now(), so a replaced clock decides the local time too.
    std::time_t t = now();
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

Clock& clock() { return *currentClock; }
void setClock(Clock* c) { currentClock = c ? c : &systemClock; }
Sleeper& sleeper() { return *currentSleeper; }
void setSleeper(Sleeper* s) { currentSleeper = s ? s : &threadSleeper; }

} // namespace platform
