#pragma once
// What a programming family is, as Microchip's programming data sheet describes it: the commands
// it decodes, how it enters programming mode, its write latch, its cycles and their least
// times, its configuration word and its parts. The rows come from the parts file
// (resources/parts/pic14.toml, see chip/parts_catalogue.h); the simulated chip keeps its own.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "chip/panel_layout.h"

namespace kolbrix {

// The families of the built-in parts file by the names its `layout` fields give them; the
// 16F84 and 16F84A share one (their commands differ). A family without a layout gets a value
// after these as the file is read: nothing in the code asks for it by name.
enum class PicFamily {
    F84,
    F87x,
    F7x,
    F62x,
    F62xA,
    F87xA,
    F88,  // 16F87/88: two configuration words
    F81x,  // 16F818/819
    F12F6,  // 12F629/675, 16F630/676: factory calibration in OSCCAL and the band-gap bits
    F88x,  // 16F882-887: two configuration words, a factory calibration word at 0x2009
    F716,  // 16F716: one CP bit at 13, 0x18 ... 0x0E
    F7x7,  // 16F737-777: two configuration words, 0x08 ... 0x0E as on the 16F7x
    F72,  // 16F72: the 16F7x's word and cycles, its own data sheet
    F91x,  // 16F913-946: DEBUG at bit 12, two factory calibration words at 0x2008/0x2009
    F785,  // 16F785: the 12F683's word, two factory calibration words at 0x2008/0x2009
    F683,  // 12F683, 16F684/688, 16F631-690: one factory calibration word at 0x2008
    F61x,  // 12F609/615/617, 16F610/616: no Begin Programming 0x08, calibration word at 0x2008
    F635,  // 12F635, 16F636/639: the 12F683's word with WURE at bit 12, two calibration words
};
inline constexpr int kPicFamilyCount = 18;

// The 6-bit codes by their usual names; bit 5 is a don't-care for some (see the chip's
// decoder). The host's own list is CommandCode.
namespace pic_code {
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
inline constexpr std::uint8_t EndProgramming12F6 = 0x0A;
inline constexpr std::uint8_t EndProgramming7x = 0x0E;
inline constexpr std::uint8_t EndProgramming = 0x17;
inline constexpr std::uint8_t BeginProgrammingOnly = 0x18;
inline constexpr std::uint8_t ChipErase = 0x1F;
}  // namespace pic_code

constexpr std::uint32_t commandBit(std::uint8_t code) { return std::uint32_t{1} << (code & 0x1F); }

// What Begin Programming (0x08) does to a program, ID or configuration word.
enum class BeginCycle : std::uint8_t {
    EraseAndProgram,  // internally timed: erase the word, then program it
    ProgramOnly,  // internally timed: program only, bits can only clear
    // Program only, runs until End Programming (0x0E); where 0x08 is not decoded, what 0x18 does.
    ExternalUntilEnd,
    RowEraseAndProgram,  // internally timed: erase the latch row, program it from the latches
    // Externally timed like 0x18: erase and program the latch row until End Programming;
    // it also runs an armed bulk erase.
    RowEraseUntilEnd,
};

// How the family's bulk erase commands (0x09, 0x0B) run.
enum class BulkErase : std::uint8_t {
    ArmedByBegin,  // the following Begin Programming performs it
    SelfTimed,  // it runs at once; no Begin Programming after it
};

// Which of the host's sequence sets programs the family.
enum class SequenceKind : std::uint8_t {
    WordByWord,  // the older types' Normal sequences: word by word with their long waits
    Pairs,  // the same with pairs of program words and one ID a cycle (16F7x)
    ByFields,  // one set in both profiles, shaped and timed by the family's fields alone
};

// How "Löschen" erases in the older types' sequences.
enum class OlderErase : std::uint8_t {
    BulkCommands,  // Bulk Erase Program/Data, each run by Begin Programming
    SetupCycle,  // Setup 1/2 around a cycle at address 0 (no bulk erase commands)
    ChipErase,  // the chip erase in configuration space
};

// How the configuration word's CP bits map to protected addresses.
enum class ProtectionKind : std::uint8_t {
    AnyCpBit,  // any cleared bit of cpBits protects the whole array
    TwoCopies87x,  // CP1:CP0 at 13:12 and 5:4: off, upper 256 words, upper half, all
    TwoCopies62x,  // CP1:CP0 at 13:12 and 11:10: off, 0x400 up, 0x200 up, all
};

// Which names the disassembler's listing gives the registers 0x00-0x0B.
enum class ListingNames : std::uint8_t {
    Pic16F84,  // the older types' listing has always used the 16F84's
    PortsAB,
    PortsABTmr0,  // TMR0's interrupt bits named so
    PortsABDE,
    PortsABE,
    Gpio,
    PortA,
    PortsABRaif,  // PORTB, and the change interrupt on PORTA (16F785)
    PortsABRabif,  // PORTB, the change interrupt on PORTA and PORTB (16F631-690)
    PortsABPortE,  // PORTE without TRISE
    GpioRaif,  // GPIO, and the change interrupt named for PORTA (12F635)
};

// The least times a host has to leave the chip alone, in nanoseconds; 0: no such cycle.
struct FamilyTimes {
    std::int64_t beginNs;  // Begin Programming on a program/ID/config word (RowEraseAndProgram: one row)
    std::int64_t programOnlyNs;  // 0x18 (7x: Begin to End Programming; 87xA: 0x18 to 0x17)
    std::int64_t eepromNs;  // one data EEPROM byte, erased and written
    std::int64_t bulkEraseNs;  // 0x09/0x0B
    std::int64_t chipEraseNs;  // the cycle of the Setup 1/2 sequence, or Chip Erase 0x1F
    std::int64_t dischargeNs;  // quiet time after End Programming
};

struct FamilyInfo {
    std::string_view name;  // the family's name in Microchip's programming data sheet
    PicFamily family;
    std::uint32_t commands;  // commandBit() of each code the family decodes
    std::uint32_t disputedCommands;  // decoded by some parts, by no document
    bool vppFirst;  // programming mode wants Vpp before Vdd
    int latchWords;  // program-memory write latch: words per cycle, chosen by the counter's low bits
    BeginCycle begin;
    BulkErase bulkErase;
    std::uint8_t endProgramming;  // the End Programming code; 0: none
    // The word latched by Load Configuration stays with 0x2000 and is not carried along
    // by Increment Address: the configuration word needs its own Load Data.
    bool configNeedsLoadData;
    bool debugVector;  // 0x2004 is a cell written and erased with the IDs
    std::uint16_t configMask;  // implemented bits of the configuration word; erased 0x3FFF
    std::uint16_t protectionMask;  // CP/CPD bits, all 1 when nothing is protected
    std::uint16_t eepromProtectBit;  // CPD; 0: none
    std::uint16_t deviceIdMask;  // bits of the device ID word that name the part
    FamilyTimes times;
    // Vdd first, but Vpp no later than this after it (0: no limit).
    std::int64_t vppWithinNs = 0;
    // 2: a second configuration word at 0x2008.
    int configWords = 1;
    std::uint16_t config2Mask = 0;  // its implemented bits
    // Unimplemented configuration bits read 0 rather than 1.
    bool unimplementedReadZero = false;
    // The factory's oscillator calibration: a RETLW at this program word (0: none) and
    // these bits of the configuration word, both taken by a bulk erase.
    std::uint16_t osccalAddress = 0;
    std::uint16_t bandGapMask = 0;
    // The first factory calibration word in configuration space (0: none), and how many
    // follow it there. A bulk erase keeps them unless the counter stands on one.
    std::uint16_t calibrationWordAddress = 0;
    int calibrationWords = 1;
    // The words a host loads per cycle, where the parts' latch count is in doubt (0:
    // latchWords): fewer is right on a larger latch, as unloaded latches program nothing.
    int hostLatchWords = 0;
    // The highest programming voltage the parts take, in mV (0: the boards' 13 V is fine).
    int vppMaxMv = 0;
    std::string_view dataSheet;  // "DS30262"
    ProtectionKind protection = ProtectionKind::AnyCpBit;
    std::uint16_t cpBits = 0;  // AnyCpBit: the bits that protect
    // What the user must know about the board before burning such a part; empty when it
    // sits in the board's socket like the others.
    std::string_view boardNotice;
    // The earlier build (1.8) lists its parts; it knows none of the later families.
    bool earlyBuild = false;
    ListingNames listingNames = ListingNames::Pic16F84;  // its parts' unless they name their own
    SequenceKind sequences = SequenceKind::ByFields;
    OlderErase olderErase = OlderErase::BulkCommands;
    // The older sequences enter Vdd first whatever the chip wants, and enter again Vpp first
    // when it does not answer (a 16F62x running on its internal oscillator with MCLR off).
    bool retryVppFirst = false;
    // The bits the detection reads the program memory's protection from.
    std::uint16_t detectionCpBits = 0;
    // The group "PIC-Setup" for its word.
    const PanelLayout* panel = nullptr;

    bool decodes(std::uint8_t code) const { return (commands & commandBit(code)) != 0; }
    std::uint16_t revisionMask() const { return static_cast<std::uint16_t>(~deviceIdMask & 0x3FFF); }
    // What the unimplemented configuration bits read as.
    std::uint16_t configReadsOne() const
    {
        return unimplementedReadZero ? 0 : static_cast<std::uint16_t>(~configMask & 0x3FFF);
    }
    bool keepsCalibration() const { return osccalAddress != 0 || calibrationWordAddress != 0; }
    int hostRowWords() const { return hostLatchWords != 0 ? hostLatchWords : latchWords; }
};

// A calibration word as the factory writes it: RETLW k.
constexpr bool isRetlw(std::uint16_t word) { return (word & 0x3F00) == 0x3400; }

// The 16F84 (older commands) and 16F84A are one list entry and one layout, two rows here.
const FamilyInfo& familyInfo(PicFamily family, bool is16F84A = false);

// First program address under code protection for the configuration word (programWords
// when none is protected). Unimplemented bits must read 1 in config.
int protectedFrom(PicFamily family, int programWords, std::uint16_t config);

// One part as its data sheet names it.
struct PartInfo {
    std::string_view name;  // "16F628A"
    PicFamily family;
    bool is16F84A;  // the newer 16F84 commands
    int programWords;
    int eepromBytes;  // 0: none
    std::uint16_t deviceId;  // revision bits clear; 0: the part has none
    int latchWords = 0;  // its own write latch where the family's sources differ; 0: the family's
    // Its own implemented configuration bits (the 12F617's WRT); 0: the family's.
    std::uint16_t ownConfigMask = 0;
    // Its own configuration panel (the 12F617's write ranges); nullptr: the family's.
    const PanelLayout* ownPanel = nullptr;
    std::string_view mclrPin;  // the port pin MCLR shares where it is not RA5 ("GP3"); empty: RA5 or none
    ListingNames listingNames = ListingNames::Pic16F84;
    const FamilyInfo& info() const { return familyInfo(family, is16F84A); }
    std::uint16_t configMask() const { return ownConfigMask != 0 ? ownConfigMask : info().configMask; }
};

std::span<const PartInfo> parts();
// Exact name, case-insensitive ("16f877a"); nothing for an unknown one.
std::optional<PartInfo> partByName(std::string_view name);
// The part whose device ID the word carries, revision bits aside.
std::optional<PartInfo> partByDeviceId(std::uint16_t idWord);
// The names of every part with that ID ("16F636/16F639" where the ID cannot tell them apart);
// empty for none.
std::string partNamesByDeviceId(std::uint16_t idWord);

}  // namespace kolbrix
