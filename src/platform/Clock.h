#pragma once
// Time and waiting behind interfaces that tests replace, so no test waits for real.
#include <ctime>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::time_t now() const = 0;        // seconds since the epoch
    std::tm localNow() const;                     // now(), as local time
};

class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleepMs(int milliseconds) = 0;
};

// The process-wide instances; set* installs a replacement (null restores the real one).
Clock& clock();
void setClock(Clock* c);
Sleeper& sleeper();
void setSleeper(Sleeper* s);

} // namespace platform
