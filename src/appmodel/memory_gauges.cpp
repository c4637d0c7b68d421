/*
 * Turns the highest occupied program and data cells of the loaded image into percentages of the
 * chip's last addresses, with a colour for how full each memory is.
 */
#include "appmodel/memory_gauges.h"

#include <algorithm>

namespace kolbrix {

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
    // The bar stops at 100 while the colour takes the unclamped value: a top word at 1.5 times the
    // last address shows 100 in red.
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
