#include "link/clock.h"

#include <chrono>
#include <cmath>
#include <thread>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// The kernel's struct sched_attr in its first version; its own header clashes with <sched.h>.
struct SchedAttr {
    std::uint32_t size = sizeof(SchedAttr);
    std::uint32_t policy = 0;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    std::uint64_t runtime = 0;  // SCHED_OTHER, SCHED_BATCH: the slice asked for, 0 the default
    std::uint64_t deadline = 0;
    std::uint64_t period = 0;
};

// Sets the calling thread's slice and keeps its policy and nice value; false when the
// thread has another policy or the kernel refuses.
bool setSlice(std::uint64_t ns)
{
    SchedAttr attr;
    if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0
        || (attr.policy != SCHED_OTHER && attr.policy != SCHED_BATCH))
        return false;
    attr.size = sizeof attr;
    attr.flags = 0;
    attr.runtime = ns;
    return syscall(SYS_sched_setattr, 0, &attr, 0) == 0;
}

// The scheduler wakes a sleeper tens of microseconds late; over a thousand programming
// waits of a few milliseconds that adds percent to a burn. Sleep to just before the
// deadline and spin the rest: a wait is never shorter, and hardly ever longer.
void waitUntil(std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    constexpr auto kSpin = microseconds(300);
    if (deadline - steady_clock::now() > kSpin) {
        const ShortSlice wakeOnTime;
        std::this_thread::sleep_until(deadline - kSpin);
    }
    while (steady_clock::now() < deadline) {
    }
}

}  // namespace

ShortSlice::ShortSlice() : set_(setSlice(kSliceNs)) {}

ShortSlice::~ShortSlice()
{
    if (set_)
        setSlice(0);
}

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
