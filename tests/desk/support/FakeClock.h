#pragma once
// A clock for tests that stands still until the test moves it (install with platform::setClock).
#include "platform/Clock.h"

namespace ui {

class FakeClock : public platform::Clock {
public:
    explicit FakeClock(std::time_t now = 0) : now_(now) {}
    std::time_t now() const override { return now_; }
    void set(std::time_t t) { now_ = t; }
    void advance(long seconds) { now_ += seconds; }

private:
    std::time_t now_;
};

} // namespace ui
