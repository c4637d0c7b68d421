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

namespace {

// The scheduler wakes a sleeper tens of microseconds late; over a thousand programming
// waits of a few milliseconds that adds percent to a burn. Sleep to just before the
// deadline and spin the rest: a wait is never shorter, and hardly ever longer.
void waitUntil(std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    constexpr auto kSpin = microseconds(300);
    if (deadline - steady_clock::now() > kSpin)
        std::this_thread::sleep_until(deadline - kSpin);
    while (steady_clock::now() < deadline) {
    }
}

}  // namespace

void RealClock::sleepMs(int ms)
{
    if (ms > 0)
        waitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
}

void RealClock::waitNs(std::int64_t ns)
{
    if (ns > 0)
        waitUntil(std::chrono::steady_clock::now() + std::chrono::nanoseconds(ns));
}

std::int64_t RealClock::nowNs() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SimClock::delayUnit(int /*speed*/) { now_ += kNominalUnitNs; }

void SimClock::waitNs(std::int64_t ns)
{
    if (ns > 0)
        now_ += ns;
}

void SimClock::sleepMs(int ms)
{
    if (ms > 0)
        now_ += static_cast<std::int64_t>(ms) * 1'000'000;
}

}  // namespace kolbrix
