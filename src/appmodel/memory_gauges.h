#pragma once

#include "base/colour.h"
#include "chip/device_table.h"
#include "image/memory_image.h"

namespace kolbrix {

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
