#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "chip/device_table.h"

namespace kolbrix {

// The type switches of the command line ("/p16f628" without the slash): which type list
// entry each one selects and whether it also marks the part as a 16F84A.
struct TypeSwitch {
    std::string_view name;
    PicType type;
    bool is16F84A;
};

std::span<const TypeSwitch> typeSwitches();
// Matched in lower case, as the "/p" switches are; nothing for an unknown name.
std::optional<TypeSwitch> typeSwitchByName(std::string_view name);

// The switch names that select a type, comma-separated ("16f876, 16f877").
std::string typeSwitchNames(PicType type);

}  // namespace kolbrix
