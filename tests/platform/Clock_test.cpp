/*
 * Puts a fixed clock and a counting sleeper into the platform layer, reads the time and sleeps
 * through its global accessors, then hands null to both setters and checks that neither
 * replacement is reached any more.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

struct FixedClock : platform::Clock {
    std::time_t t;
    explicit FixedClock(std::time_t v) : t(v) {}
    std::time_t now() const override { return t; }
};

struct CountingSleeper : platform::Sleeper {
    int total = 0;
    void sleepMs(int ms) override { total += ms; }
};

} // namespace

TEST(Clock, ReplacementsInstalledAndRestored)
{
    FixedClock fixed(86400 * 365);
    CountingSleeper sleeper;
    platform::setClock(&fixed);
    platform::setSleeper(&sleeper);
    EXPECT_EQ(platform::clock().now(), 86400 * 365);
    platform::sleeper().sleepMs(1500);
    platform::sleeper().sleepMs(250);
    EXPECT_EQ(sleeper.total, 1750);
    // Both replacements are locals, so they must be uninstalled before the test returns and they
    // die.
    platform::setClock(nullptr);
    platform::setSleeper(nullptr);
    EXPECT_NE(platform::clock().now(), 86400 * 365);
    platform::sleeper().sleepMs(1);   // the real one, briefly
    EXPECT_EQ(sleeper.total, 1750);
}
