#pragma once
// A beeper for tests: remembers each kind, sounds nothing.
#include "desk/ui/Beeper.h"

#include <vector>

namespace ui {

class CountingBeeper : public Beeper {
public:
    void beep(unsigned kind) override { kinds_.push_back(kind); }
    int count() const { return int(kinds_.size()); }
    const std::vector<unsigned>& kinds() const { return kinds_; }
    void clear() { kinds_.clear(); }

private:
    std::vector<unsigned> kinds_;
};

} // namespace ui
