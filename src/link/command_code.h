#pragma once

#include <cstdint>

namespace kolbrix {

// The 6-bit serial programming commands of the PIC16F family, by their usual names.
enum class CommandCode : std::uint16_t {
    LoadConfiguration = 0x00,
    BulkEraseSetup1 = 0x01,
    LoadDataProgram = 0x02,
    LoadDataData = 0x03,
    ReadDataProgram = 0x04,
    ReadDataData = 0x05,
    IncrementAddress = 0x06,
    BulkEraseSetup2 = 0x07,
    BeginEraseProgramming = 0x08,  // on the 16F7x: Begin Programming
    BulkEraseProgram = 0x09,
    BulkEraseData = 0x0B,
    EndProgramming = 0x0E,  // 16F7x only
    BeginProgrammingOnly = 0x18,  // no erase first; not on the 16F7x and the older 16F84
};

}  // namespace kolbrix
