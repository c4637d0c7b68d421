#pragma once

#include <cstdint>

namespace kolbrix {

// Time as the link sees it: the busy-wait unit that paces every clock edge, millisecond
// sleeps for power sequencing and programming cycles, and a monotonic time for calibration.
class Clock {
public:
    virtual ~Clock() = default;
    // One timing unit: Speed + 1 passes of the calibrated loop.
    virtual void delayUnit(int speed) = 0;
    virtual void sleepMs(int ms) = 0;
    // Waits at least ns on the monotonic clock, independent of the calibrated loop. A clock
    // that only knows milliseconds rounds up: a wait is never shorter than asked.
    virtual void waitNs(std::int64_t ns) { sleepMs(static_cast<int>((ns + 999'999) / 1'000'000)); }
    // Monotonic nanoseconds since an arbitrary origin.
    virtual std::int64_t nowNs() const = 0;
    std::int64_t monotonicMs() const { return nowNs() / 1'000'000; }
};

// Sleeps for real and burns the CPU in delayUnit; time from the steady clock, so a
// wall-clock jump cannot disturb the speed measurement.
class RealClock : public Clock {
public:
    void delayUnit(int speed) override;
    void sleepMs(int ms) override;
    // Spins on the steady clock, so load on the machine cannot shorten it and a fast
    // machine does not make it shorter either; long waits sleep the most of it.
    void waitNs(std::int64_t ns) override;
    std::int64_t nowNs() const override;
};

// While one lives, the calling thread asks the scheduler for the shortest slice, so that it
// runs as soon as a sleep ends: on a core a busy task shares, a woken sleeper otherwise waits
// for the end of that task's slice (each of a burn's thousand sleeps woke about 0.85 ms late
// on two cores with the other one busy). Only while asleep: a short slice also lets the
// busy task in sooner while the thread runs, and the parts that want Vpp within 250 us of
// Vdd cannot have that. It needs no privilege and gives no larger share of the CPU; the
// thread's policy and nice value stay, another policy than the normal ones is left alone,
// and a kernel that knows no custom slices ignores it.
class ShortSlice {
public:
    ShortSlice();
    ~ShortSlice();
    ShortSlice(const ShortSlice&) = delete;
    ShortSlice& operator=(const ShortSlice&) = delete;
    static constexpr std::uint64_t kSliceNs = 100'000;

private:
    bool set_;
};

// Virtual time: sleeps and timing units only advance a counter, so a simulated board can
// run a whole chip program in well under a second while the virtual chip still sees every
// wait at its nominal length.
class SimClock : public Clock {
public:
    // Nominal length of one timing unit; the calibrated target of the real loop.
    static constexpr std::int64_t kNominalUnitNs = 40'000;

    void delayUnit(int speed) override;
    void sleepMs(int ms) override;
    void waitNs(std::int64_t ns) override;
    std::int64_t nowNs() const override { return now_; }

private:
    std::int64_t now_ = 0;
};

// The loop body of delayUnit, shared with the benchmark that checks its calibration.
void busyLoop(int speed);

}  // namespace kolbrix
