#pragma once

#include <chrono>
#include <cstdint>

#include "link/clock.h"
#include "base/frontend.h"

namespace kolbrix {

// Benchmarks answer no boxes and show nothing.
class SilentFrontend : public Frontend {
public:
    void status(StatusPanel, std::string_view) override {}

protected:
    void showMessage(std::string_view, std::string_view) override {}
};

// Counts what an operation asks of the clock, and how long the real waits actually took.
using Ms = std::chrono::duration<double, std::milli>;

class PrescribedTime : public Clock {
public:
    explicit PrescribedTime(Clock& inner) : inner_(inner) {}
    void delayUnit(int speed) override
    {
        ++units;
        const auto t0 = std::chrono::steady_clock::now();
        inner_.delayUnit(speed);
        unitRealMs += Ms(std::chrono::steady_clock::now() - t0).count();
    }
    void sleepMs(int ms) override
    {
        sleptMs += ms;
        ++sleeps;
        const auto t0 = std::chrono::steady_clock::now();
        inner_.sleepMs(ms);
        sleepRealMs += Ms(std::chrono::steady_clock::now() - t0).count();
    }
    std::int64_t nowNs() const override { return inner_.nowNs(); }
    void reset()
    {
        units = 0;
        sleptMs = 0;
        sleeps = 0;
        unitRealMs = 0;
        sleepRealMs = 0;
    }
    double insideMs() const { return unitRealMs + sleepRealMs; }
    std::int64_t units = 0;
    std::int64_t sleptMs = 0;
    std::int64_t sleeps = 0;
    // Real time spent in the waits themselves.
    double unitRealMs = 0;
    double sleepRealMs = 0;

private:
    Clock& inner_;
};

}  // namespace kolbrix
