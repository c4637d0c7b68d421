#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kolbrix::sim {

// One entry per part the virtual chip can be. 16F628A is not in the host's type list; it
// is here so a host can meet a part it does not know (own ID 0x1060, otherwise a 62x).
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
};

// Programming families: the 84 and 84A share one document and differ only in commands.
enum class PicFamily : std::uint8_t {
    F84,
    F87x,
    F7x,
    F62x
};

// The six-bit commands of the serial interface.
namespace pic_cmd {
inline constexpr std::uint8_t LoadConfiguration = 0x00;
inline constexpr std::uint8_t BulkEraseSetup1 = 0x01;
inline constexpr std::uint8_t LoadProgram = 0x02;
inline constexpr std::uint8_t LoadData = 0x03;
inline constexpr std::uint8_t ReadProgram = 0x04;
inline constexpr std::uint8_t ReadData = 0x05;
inline constexpr std::uint8_t IncrementAddress = 0x06;
inline constexpr std::uint8_t BulkEraseSetup2 = 0x07;
inline constexpr std::uint8_t BeginProgramming = 0x08;
inline constexpr std::uint8_t BulkEraseProgram = 0x09;
inline constexpr std::uint8_t BulkEraseData = 0x0B;
inline constexpr std::uint8_t EndProgramming = 0x0E;
inline constexpr std::uint8_t BeginProgrammingOnly = 0x18;
}  // namespace pic_cmd

constexpr std::uint32_t picCommandBit(std::uint8_t code) { return std::uint32_t{1} << (code & 0x1F); }

// Minimum times the host has to leave a cycle alone (nanoseconds of virtual time).
// Zero = the family has no such cycle.
struct PicWaits {
    std::int64_t eraseProgramNs;  // 0x08 on program/ID/config words (erase + program)
    std::int64_t programOnlyNs;  // 0x18; on the 7x the least time from 0x08 to 0x0E
    std::int64_t eepromNs;  // one data EEPROM byte
    std::int64_t bulkEraseNs;  // 0x09/0x0B (+ Begin Programming); 7x: self-timed 0x09
    std::int64_t chipEraseNs;  // the Begin Programming inside the Setup 1/2 sequence
};

struct PicModelInfo {
    PicModel model;
    std::string_view name;  // "16F628"
    PicFamily family;
    std::uint16_t programWords;  // power of two
    std::uint16_t eepromBytes;  // power of two, 0 = none
    bool hasDeviceId;
    std::uint16_t deviceId;  // ID bits 13-5, revision bits clear
    std::uint16_t configMask;  // implemented bits of the configuration word
    std::uint16_t protectionMask;  // CP/CPD bits of the configuration word (0 = on)
    std::uint32_t commands;  // commands the part decodes, picCommandBit(code)
    std::uint32_t disputedCommands;  // accepted only when the matching option allows it
    PicWaits waits;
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
