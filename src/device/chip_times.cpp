#include "device/chip_times.h"

namespace kolbrix {

namespace {

constexpr std::int64_t ms(std::int64_t n) { return n * 1'000'000; }

// Erase: the chip erase of Bulk Erase Setup 1/2 at the configuration word (7x: Bulk Erase
// Program Memory in configuration space). EEPROM of the older 16F84: the 20 ms its hosts
// are told to keep.
constexpr ChipTimes k84{ms(10), ms(10), ms(20), 0, false};
constexpr ChipTimes k84A{ms(10), ms(8), ms(8), 0, true};
constexpr ChipTimes k87x{ms(8), ms(4), ms(4), 0, true};
constexpr ChipTimes k7x{ms(30), ms(1), 0, 100'000, false};
constexpr ChipTimes k62x{ms(13), ms(8), ms(8), 0, true};

}  // namespace

const ChipTimes& chipTimes(PicType type, bool is16F84A)
{
    switch (deviceInfo(type).family) {
    case PicFamily::F84: return is16F84A ? k84A : k84;
    case PicFamily::F87x: return k87x;
    case PicFamily::F7x: return k7x;
    case PicFamily::F62x: return k62x;
    }
    return k84;
}

}  // namespace kolbrix
