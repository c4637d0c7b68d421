#pragma once

#include <array>
#include <string_view>

#include "chip/device_table.h"

namespace kolbrix {

using BitNames = std::array<std::string_view, 8>;

// What the listing calls a special function register at a file address: a name that
// replaces the hex form (the register is the same in both banks), or a comment beside it
// ("bank 0/bank 1 "); the bit names of a register whose bits have them.
struct ListingRegister {
    std::string_view name;
    std::string_view comment;
    const BitNames* bits = nullptr;
};

// File addresses 0x00-0x0B; bank-1 registers share the bank-0 address.
using ListingRegisters = std::array<ListingRegister, 12>;

// The registers of a type as its listing names them.
const ListingRegisters& listingRegisters(PicType type);

}  // namespace kolbrix
