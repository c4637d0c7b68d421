#include "chip/type_switches.h"

#include <array>
#include <cctype>
#include <string>

namespace kolbrix {

namespace {
constexpr std::array<TypeSwitch, 15> kSwitches{{
    {"16f84", 0, false},
    {"16f84a", 0, true},
    {"16f876", 1, false},
    {"16f877", 1, false},
    {"16f873", 2, false},
    {"16f874", 2, false},
    {"16f870", 3, false},
    {"16f871", 3, false},
    {"16f872", 3, false},
    {"16f76", 4, false},
    {"16f77", 4, false},
    {"16f73", 5, false},
    {"16f74", 5, false},
    {"16f627", 6, false},
    {"16f628", 7, false},
}};
}  // namespace

std::span<const TypeSwitch> typeSwitches() { return kSwitches; }

std::optional<TypeSwitch> typeSwitchByName(std::string_view name)
{
    std::string lower;
    for (char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const TypeSwitch& s : kSwitches)
        if (s.name == lower)
            return s;
    return std::nullopt;
}

}  // namespace kolbrix
