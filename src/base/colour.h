/*
 * Holds 8-bit RGB colours that compare channel by channel; a default Rgb equals kBlack.
 */
#pragma once

#include <cstdint>

namespace kolbrix {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kBlack{0, 0, 0};

}  // namespace kolbrix
