/*
 * Answers the switch lookups by walking the rows of the catalogue in use on each call, so a
 * catalogue put in place later shows in the next answer.
 */
#include "chip/type_switches.h"

#include <cctype>
#include <string>

#include "chip/parts_catalogue.h"

namespace kolbrix {

std::span<const TypeSwitch> typeSwitches() { return partsCatalogue().switches(); }

std::optional<TypeSwitch> typeSwitchByName(std::string_view name)
{
    std::string lower;
    // Only the argument is lowered, so a row matches only if it holds its name in lower case.
    for (char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const TypeSwitch& s : typeSwitches())
        if (s.name == lower)
            return s;
    return std::nullopt;
}

std::string typeSwitchNames(PicType type)
{
    std::string names;
    for (const TypeSwitch& s : typeSwitches())
        if (s.type == type)
            names += (names.empty() ? "" : ", ") + std::string(s.name);
    return names;
}

}  // namespace kolbrix
