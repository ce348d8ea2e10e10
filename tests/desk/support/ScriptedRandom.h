#pragma once
// Random numbers for tests: the queued values in order, then 0.
#include "desk/ui/RandomSource.h"

#include <deque>

namespace ui {

class ScriptedRandom : public RandomSource {
public:
    void push(int value) { values_.push_back(value); }
    int next() override;

private:
    std::deque<int> values_;
};

} // namespace ui
