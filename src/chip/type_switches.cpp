/*
 * Maps the PIC switch names of the command line to type list entries, and back, from one constant
 * table. The forward lookup lowers the name it is given and scans for an exact match; the reverse
 * one joins the names that share a type, in table order.
 */
#include "chip/type_switches.h"

#include <array>
#include <cctype>
#include <string>

namespace kolbrix {

namespace {
using enum PicType;
// Names must stand here in lower case, because the lookup lowers only the caller's text. 16f84 and
// 16f84a select the same type, so only the flag tells them apart.
constexpr std::array<TypeSwitch, 35> kSwitches{{
    {"16f84", Pic16F84, false},
    {"16f84a", Pic16F84, true},
    {"16f876", Pic16F876_877, false},
    {"16f877", Pic16F876_877, false},
    {"16f873", Pic16F873_874, false},
    {"16f874", Pic16F873_874, false},
    {"16f870", Pic16F870_872, false},
    {"16f871", Pic16F870_872, false},
    {"16f872", Pic16F870_872, false},
    {"16f76", Pic16F76_77, false},
    {"16f77", Pic16F76_77, false},
    {"16f73", Pic16F73_74, false},
    {"16f74", Pic16F73_74, false},
    {"16f627", Pic16F627, false},
    {"16f628", Pic16F628, false},
    {"16f627a", Pic16F627A, false},
    {"16f628a", Pic16F628A, false},
    {"16f648a", Pic16F648A, false},
    {"16f873a", Pic16F873A_874A, false},
    {"16f874a", Pic16F873A_874A, false},
    {"16f876a", Pic16F876A_877A, false},
    {"16f877a", Pic16F876A_877A, false},
    {"16f87", Pic16F87_88, false},
    {"16f88", Pic16F87_88, false},
    {"16f818", Pic16F818, false},
    {"16f819", Pic16F819, false},
    {"12f629", Pic12F629_675, false},
    {"12f675", Pic12F629_675, false},
    {"16f630", Pic16F630_676, false},
    {"16f676", Pic16F630_676, false},
    {"16f882", Pic16F882, false},
    {"16f883", Pic16F883_884, false},
    {"16f884", Pic16F883_884, false},
    {"16f886", Pic16F886_887, false},
    {"16f887", Pic16F886_887, false},
}};
}  // namespace

std::span<const TypeSwitch> typeSwitches() { return kSwitches; }

std::optional<TypeSwitch> typeSwitchByName(std::string_view name)
{
    std::string lower;
    // tolower is undefined for a negative char, hence the step through unsigned char.
    for (char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const TypeSwitch& s : kSwitches)
        if (s.name == lower)
            return s;
    return std::nullopt;
}

std::string typeSwitchNames(PicType type)
{
    std::string names;
    // Pic16F876_877 gives "16f876, 16f877"; a type without a row gives an empty string.
    for (const TypeSwitch& s : kSwitches)
        if (s.type == type)
            names += (names.empty() ? "" : ", ") + std::string(s.name);
    return names;
}

}  // namespace kolbrix
