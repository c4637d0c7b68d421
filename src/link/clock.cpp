#include "link/clock.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace kolbrix {

namespace {
// Keeps the compiler from dropping the loop's work.
volatile double g_sink = 0.0;
}  // namespace

void busyLoop(int speed)
{
    for (int i = 0; i <= speed; ++i)
        g_sink = std::sin(static_cast<double>(i));
}

void RealClock::delayUnit(int speed) { busyLoop(speed); }

void RealClock::sleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int64_t RealClock::nowNs() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SimClock::delayUnit(int /*speed*/) { now_ += kNominalUnitNs; }

void SimClock::sleepMs(int ms)
{
    if (ms > 0)
        now_ += static_cast<std::int64_t>(ms) * 1'000'000;
}

}  // namespace kolbrix
