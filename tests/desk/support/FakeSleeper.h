#pragma once
// A sleeper for tests: counts the waits instead of waiting (install with platform::setSleeper,
// or as the window thread's pause with ui::Services::setPause).
#include "desk/ui/Pause.h"
#include "platform/Clock.h"

#include <vector>

namespace ui {

class FakeSleeper : public platform::Sleeper, public Pause {
public:
    void sleepMs(int milliseconds) override { waits_.push_back(milliseconds); }
    void waitMs(int milliseconds) override { waits_.push_back(milliseconds); }
    const std::vector<int>& waits() const { return waits_; }
    long total() const
    {
        long t = 0;
        for (int w : waits_)
            t += w;
        return t;
    }

private:
    std::vector<int> waits_;
};

} // namespace ui
