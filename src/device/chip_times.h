#pragma once
// The least time each family's programming cycles take, from the family's row. "Schnell"
// waits these times plus one margin; "Normal" keeps its own, longer waits for the older
// parts and waits twice these times on the successors.

#include <cstdint>

#include "chip/device_table.h"
#include "link/programmer_link.h"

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

// Schnell on the wire, the same for every family. Per clock edge: the chip asks for 100 ns
// of data setup and hold and 1 us between a command and the next clock (1.25 us with the
// margin); the board's open-collector lines rise through their pull-ups and the cable in
// about a microsecond. Two microseconds cover both on every machine, as they are spun on
// the monotonic clock. After a supply step: the chip needs 5 us after Vpp (THLD0, 6.25 us
// with the margin); the board's switch transistors and decoupling capacitors take longer to
// settle, and a millisecond per step is still a hundredth of Normal's waits.
inline constexpr FastWireTimes kFastWireTimes{.edgeNs = 2'000, .supplyNs = 1'000'000};
static_assert(kFastWireTimes.edgeNs >= withMargin(1'000) && kFastWireTimes.supplyNs >= withMargin(5'000));
// A least time in whole milliseconds, rounded up.
constexpr int wholeMs(std::int64_t ns) { return static_cast<int>((ns + 999'999) / 1'000'000); }
// Normal's wait on a successor: twice the least time, in whole milliseconds. The older
// parts get Normal's own waits, or their least time where that is longer (20 ms for the
// 16F62x's 13 ms cycle, 15 ms for an 8 ms EEPROM byte, 20 ms for the 16F84's).
constexpr int normalMs(std::int64_t ns) { return static_cast<int>((2 * ns + 999'999) / 1'000'000); }

}  // namespace kolbrix
