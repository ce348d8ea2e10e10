/*
 * Draws integers from one Mersenne Twister engine, which the constructor seeds.
 */
#include "desk/ui/SystemRandom.h"

#include <chrono>
#include <unistd.h>

namespace ui {

SystemRandom::SystemRandom()
{
    std::random_device device;
    std::seed_seq seed{unsigned(device()),
                       unsigned(std::chrono::steady_clock::now().time_since_epoch().count()),
                       unsigned(getpid())};
    engine_.seed(seed);
}

int SystemRandom::next()
{
    // The mask clears every bit that RANDOM_MAX lacks before the narrowing to int.
    return int(engine_() & RANDOM_MAX);
}

} // namespace ui
