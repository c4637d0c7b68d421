#pragma once
// The least time each family's programming cycles take, from the family's row. "Schnell"
// waits these times plus one margin; "Normal" keeps its own, longer waits for the older
// parts and waits twice these times on the successors.

#include <cstdint>

#include "chip/device_table.h"

namespace kolbrix {

struct ChipTimes {
    std::int64_t eraseNs;  // the erase a Schnell burn starts with (7x: its self-timed bulk erase)
    std::int64_t programNs;  // one program word, ID or configuration word (7x: Begin to End)
    std::int64_t eepromNs;  // one data EEPROM byte, erased and written
    std::int64_t dischargeNs;  // 7x: quiet time after End Programming
    bool programOnly;  // Begin Programming Only (0x18) exists
    std::int64_t cycleNs = 0;  // one ID or configuration word (87xA: Begin Programming)
};

// The older 16F84 is slower and knows no program-only cycle; it shares its list entry with
// the 16F84A, which a detection tells apart.
ChipTimes chipTimes(PicType type, bool is16F84A);

// The margin on every Schnell wait, for parts at the edge of their data sheet.
inline constexpr std::int64_t kFastMarginPercent = 25;
constexpr std::int64_t withMargin(std::int64_t ns) { return ns + ns * kFastMarginPercent / 100; }
// Normal's wait on a successor: twice the least time, in whole milliseconds. The older
// parts get 1.5 to 2.5 times theirs from Normal (20 ms for the 16F62x's 13 ms cycle,
// 15 ms for an 8 ms EEPROM byte).
constexpr int normalMs(std::int64_t ns) { return static_cast<int>((2 * ns + 999'999) / 1'000'000); }

}  // namespace kolbrix
