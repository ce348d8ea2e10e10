#pragma once
// Random numbers seeded once from the clock and the process.
#include "desk/ui/RandomSource.h"

#include <random>

namespace ui {

class SystemRandom : public RandomSource {
public:
    SystemRandom();
    int next() override;

private:
    std::mt19937 engine_;
};

} // namespace ui
