// The memory-use gauges: how much of the selected chip the file fills, and their colours.
#include <gtest/gtest.h>

#include "appmodel/memory_gauges.h"

namespace kolbrix::testing {
namespace {

TEST(UpdateGauge, PercentagesAndColours)
{
    struct Case {
        int type;
        int lastWord;  // -1: none
        int lastByte;  // -1: none
        MemoryGauges expected;
    };
    // The percentages fit the last used address over the highest one, rounded down: 0x1FF of 0x3FF
    // gives 511 * 100 / 1023 = 49. Exactly full is yellow; one word more turns red and stays at
    // 100. Type 4 has no data EEPROM, so its byte at 0x10 counts nothing.
    const Case cases[] = {
        {0, 0x3FF, -1, {100, kYellow, true, 0, kBlue}},    {0, 0x400, -1, {100, kRed, true, 0, kBlue}},
        {0, 0x1FF, 0x3F, {49, kBlue, true, 100, kYellow}}, {1, 0x1FFF, 0x80, {100, kYellow, true, 50, kBlue}},
        {4, 0x10, 0x10, {0, kBlue, false, 0, kBlue}},      {0, -1, -1, {0, kBlue, true, 0, kBlue}},
    };
    for (const Case& c : cases) {
        MemoryImage image;
        ChipState chip;
        chip.applyType(static_cast<PicType>(c.type));
        // One written cell is enough, as the gauge goes by the highest address used, not by how
        // many are.
        if (c.lastWord >= 0)
            image.HexImage[c.lastWord] = 0;
        if (c.lastByte >= 0)
            image.HexImage[kEepromAddress + c.lastByte] = 0;
        EXPECT_EQ(UpdateGauge(image, chip), c.expected) << c.type << " " << c.lastWord;
    }
}

}  // namespace
}  // namespace kolbrix::testing
