#pragma once

#include <cstdint>

#include "chip/device_table.h"
#include "image/memory_image.h"
#include "link/clock.h"
#include "base/frontend.h"

namespace kolbrix {

// Mismatches of the last program, read or compare run.
struct ErrorStatistics {
    std::int32_t ProgramErrors = 0;
    std::int32_t DataErrors = 0;
    std::int32_t ConfigIdErrors = 0;
    std::int32_t total() const { return ProgramErrors + DataErrors + ConfigIdErrors; }
};

// Labels after ClearFehler: all "?", each in the colour it had.
ErrorDisplay clearedErrorDisplay();
// Labels of ShowFehler: the counters, red where not 0, "?" where the row means nothing.
ErrorDisplay errorDisplayFor(const ErrorStatistics& s, bool quickAndDirty, bool dataChecked);
// ShowFehler's decision whether "O.K." blinks.
inline bool okBlinks(const ErrorStatistics& s) { return s.total() == 0; }

// The blinking "O.K.": three flashes, driven by a 400 ms timer.
class OkBlink {
public:
    static constexpr int kIntervalMs = 400;
    void OK()
    {
        count_ = 0;
        running_ = true;
    }
    // One timer tick; returns whether the label is visible afterwards.
    bool tick()
    {
        if (!running_)
            return false;
        visible_ = !visible_;
        if (++count_ > 5) {
            running_ = false;
            visible_ = false;
        }
        return visible_;
    }
    bool running() const { return running_; }
    bool visible() const { return visible_; }

private:
    int count_ = 0;
    bool running_ = false;
    bool visible_ = false;
};

// How long a finished run shows the full gauge.
inline constexpr int kGaugeFullMs = 200;

// Progress of the running operation; never moves back, full for 200 ms at the end.
class RunGauge {
public:
    RunGauge(Clock& clock, Frontend& frontend) : clock_(clock), frontend_(frontend) {}
    void UpdateRunGauge(std::int32_t position, std::int32_t end);
    // A failed word turns it red until the next reset.
    void setColour(Rgb colour);
    // The end of a command: a gauge still shown in green is completed as its last position
    // would have done it (a pass may skip that position, as the verify skips the calibration
    // word); a red one stays and shows where the command failed.
    void finish();
    const RunGaugeState& state() const { return state_; }

private:
    Clock& clock_;
    Frontend& frontend_;
    RunGaugeState state_;
};

// The two memory-use gauges: how much of the selected chip the loaded file fills.
struct MemoryGauges {
    int programPercent = 0;
    Rgb programColour = kBlue;
    bool dataVisible = false;
    int dataPercent = 0;
    Rgb dataColour = kBlue;
    bool operator==(const MemoryGauges&) const = default;
};
MemoryGauges UpdateGauge(const MemoryImage& image, const ChipState& chip);

}  // namespace kolbrix
