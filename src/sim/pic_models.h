#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "chip/family.h"

namespace kolbrix::sim {

// One entry per part the virtual chip can be, in the order of the chip parts table.
enum class PicModel : std::uint8_t {
    P16F84,
    P16F84A,
    P16F870,
    P16F871,
    P16F872,
    P16F873,
    P16F874,
    P16F876,
    P16F877,
    P16F73,
    P16F74,
    P16F76,
    P16F77,
    P16F627,
    P16F628,
    P16F628A,
    P16F627A,
    P16F648A,
    P16F873A,
    P16F874A,
    P16F876A,
    P16F877A,
    P16F87,
    P16F88,
    P16F818,
    P16F819,
    P12F629,
    P12F675,
    P16F630,
    P16F676,
    P16F882,
    P16F883,
    P16F884,
    P16F886,
    P16F887,
};
inline constexpr std::size_t kPicModelCount = 35;

// The chip's families are the programming families of the chip parts table.
using PicFamily = kolbrix::PicFamily;

// The six-bit commands of the serial interface.
namespace pic_cmd {
inline constexpr std::uint8_t LoadConfiguration = pic_code::LoadConfiguration;
inline constexpr std::uint8_t BulkEraseSetup1 = pic_code::BulkEraseSetup1;
inline constexpr std::uint8_t LoadProgram = pic_code::LoadProgram;
inline constexpr std::uint8_t LoadData = pic_code::LoadData;
inline constexpr std::uint8_t ReadProgram = pic_code::ReadProgram;
inline constexpr std::uint8_t ReadData = pic_code::ReadData;
inline constexpr std::uint8_t IncrementAddress = pic_code::IncrementAddress;
inline constexpr std::uint8_t BulkEraseSetup2 = pic_code::BulkEraseSetup2;
inline constexpr std::uint8_t BeginProgramming = pic_code::BeginProgramming;
inline constexpr std::uint8_t BulkEraseProgram = pic_code::BulkEraseProgram;
inline constexpr std::uint8_t BulkEraseData = pic_code::BulkEraseData;
inline constexpr std::uint8_t EndProgramming = pic_code::EndProgramming7x;  // 16F7x
inline constexpr std::uint8_t EndProgrammingA = pic_code::EndProgramming;  // 16F87xA
inline constexpr std::uint8_t BeginProgrammingOnly = pic_code::BeginProgrammingOnly;
inline constexpr std::uint8_t ChipErase = pic_code::ChipErase;
}  // namespace pic_cmd

constexpr std::uint32_t picCommandBit(std::uint8_t code) { return commandBit(code); }

// Minimum times the host has to leave a cycle alone (nanoseconds of virtual time).
// Zero = the family has no such cycle.
struct PicWaits {
    std::int64_t eraseProgramNs;  // 0x08 on program/ID/config words (87xA: one row)
    std::int64_t programOnlyNs;  // 0x18; on the 7x the least time from 0x08 to 0x0E
    std::int64_t eepromNs;  // one data EEPROM byte
    std::int64_t bulkEraseNs;  // 0x09/0x0B (+ Begin Programming); 7x, 62xA: self-timed
    std::int64_t chipEraseNs;  // the Begin Programming inside the Setup 1/2 sequence; 87xA: 0x1F
};

// A part with its family's facts, as the chip reads them.
struct PicModelInfo {
    PicModel model;
    std::string_view name;  // "16F628"
    PicFamily family;
    std::uint16_t programWords;  // power of two
    std::uint16_t eepromBytes;  // power of two, 0 = none
    bool hasDeviceId;
    std::uint16_t deviceId;  // ID bits, revision bits clear
    std::uint16_t configMask;  // implemented bits of the configuration word
    std::uint16_t protectionMask;  // CP/CPD bits of the configuration word (0 = on)
    std::uint32_t commands;  // commands the part decodes, picCommandBit(code)
    std::uint32_t disputedCommands;  // accepted only when the matching option allows it
    PicWaits waits;
    const FamilyInfo* facts;
    int latchWords;  // program-memory write latch; the part's own where it has one
};

const PicModelInfo& picModelInfo(PicModel model);
// "16F628", "16f84a", "PIC16F877", " pic16f73 " are accepted; anything else is nullopt.
std::optional<PicModel> picModelByName(std::string_view name);
std::vector<std::string_view> picModelNames();

// First program address under code protection for the given configuration word
// (programWords when none is protected).
std::uint16_t picProtectedFrom(const PicModelInfo& info, std::uint16_t config);
// The data EEPROM protection bit (CPD) is on. The 84/84A have none.
bool picEepromProtectBit(const PicModelInfo& info, std::uint16_t config);

}  // namespace kolbrix::sim
