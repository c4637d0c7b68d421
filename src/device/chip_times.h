#pragma once
// The least time each family's programming cycles take, as the parts' programming
// specifications give them. "Schnell" waits these times plus one margin; "Normal" keeps its
// own, longer waits and does not look here.

#include <cstdint>

#include "chip/device_table.h"

namespace kolbrix {

struct ChipTimes {
    std::int64_t eraseNs;  // the erase a Schnell burn starts with (7x: its self-timed bulk erase)
    std::int64_t programNs;  // one program word, ID or configuration word (7x: Begin to End)
    std::int64_t eepromNs;  // one data EEPROM byte, erased and written
    std::int64_t dischargeNs;  // 7x: quiet time after End Programming
    bool programOnly;  // Begin Programming Only (0x18) exists
};

// The older 16F84 is slower and knows no program-only cycle; it shares its list entry with
// the 16F84A, which a detection tells apart.
const ChipTimes& chipTimes(PicType type, bool is16F84A);

// The margin on every Schnell wait, for parts at the edge of their data sheet.
inline constexpr std::int64_t kFastMarginPercent = 25;
constexpr std::int64_t withMargin(std::int64_t ns) { return ns + ns * kFastMarginPercent / 100; }

}  // namespace kolbrix
