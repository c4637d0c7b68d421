#include "device/progress.h"

#include <algorithm>
#include <string>

namespace kolbrix {

ErrorDisplay clearedErrorDisplay()
{
    ErrorDisplay d;  // "?" in every label
    for (ErrorLabel& l : d.labels)
        l.colour = std::nullopt;
    return d;
}

ErrorDisplay errorDisplayFor(const ErrorStatistics& s, bool quickAndDirty, bool dataChecked)
{
    const std::int32_t counters[3] = {s.ProgramErrors, s.DataErrors, s.ConfigIdErrors};
    ErrorDisplay d;
    for (int i = 0; i < 3; ++i) {
        ErrorLabel& l = d.labels[static_cast<std::size_t>(i)];
        l.colour = counters[i] != 0 ? kRed : kBlack;
        const bool unknown = quickAndDirty || (i == 1 && !dataChecked);
        l.text = unknown ? "?" : std::to_string(counters[i]);
    }
    return d;
}

void RunGauge::UpdateRunGauge(std::int32_t position, std::int32_t end)
{
    if (position != 0 && position < end) {
        state_.visible = true;
        const int value = static_cast<int>(static_cast<double>(position) / end * RunGaugeState::kMax);
        state_.progress = std::max(state_.progress, std::min(value, RunGaugeState::kMax));
        frontend_.runGauge(state_);
        return;
    }
    if (position == end) {
        state_.progress = RunGaugeState::kMax;
        frontend_.runGauge(state_);
        clock_.sleepMs(kGaugeFullMs);
    }
    state_ = RunGaugeState{};
    frontend_.runGauge(state_);
}

void RunGauge::finish()
{
    if (state_.visible && state_.colour == kGreen)
        UpdateRunGauge(1, 1);
}

void RunGauge::setColour(Rgb colour)
{
    state_.colour = colour;
    frontend_.runGauge(state_);
}

namespace {
Rgb fillColour(double percent)
{
    if (percent > 100)
        return kRed;
    if (percent > 90)
        return kYellow;
    return kBlue;
}
}  // namespace

MemoryGauges UpdateGauge(const MemoryImage& image, const ChipState& chip)
{
    MemoryGauges g;
    const int p = HighestPresent(image.HexImage, kLastImageWord, ProgramAddress{1}).value();
    const double q = static_cast<double>(p) / chip.LastProgramAddress.value() * 100.0;
    g.programPercent = std::clamp(static_cast<int>(q), 0, 100);
    g.programColour = fillColour(q);
    if (chip.LastDataAddress <= DataAddress{0})
        return g;
    g.dataVisible = true;
    const int e = HighestPresent(image.HexImage, kLastImageByte, DataAddress{0}).value();
    const double r = static_cast<double>(e) / chip.LastDataAddress.value() * 100.0;
    g.dataPercent = std::clamp(static_cast<int>(r), 0, 100);
    g.dataColour = fillColour(r);
    return g;
}

}  // namespace kolbrix
