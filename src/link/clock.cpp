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
    using namespace std::chrono;
    if (ms <= 0)
        return;
    // The scheduler wakes a sleeper tens of microseconds late; over a thousand programming
    // waits of a few milliseconds that adds percent to a burn. Sleep to just before the
    // deadline and spin the rest: a wait is never shorter, and hardly ever longer.
    constexpr auto kSpin = microseconds(300);
    const auto deadline = steady_clock::now() + milliseconds(ms);
    std::this_thread::sleep_until(deadline - kSpin);
    while (steady_clock::now() < deadline) {
    }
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
