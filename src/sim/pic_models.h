#pragma once
// What each chip the simulator can be does and needs, from the programming data sheets as
// ../shared/reference restates them. The host keeps its own tables; this one never reads them,
// so a wrong host fact meets a chip that disagrees.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kolbrix::sim {

// One entry per part the virtual chip can be.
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
    P16F716,
    P16F737,
    P16F747,
    P16F767,
    P16F777,
    P16F72,
    P16F913,
    P16F914,
    P16F916,
    P16F917,
    P16F946,
    P16F785,
    P12F683,
    P16F684,
    P16F688,
    P16F631,
    P16F677,
    P16F685,
    P16F687,
    P16F689,
    P16F690,
    P12F609,
    P12F615,
    P12F617,
    P16F610,
    P16F616,
    P12F635,
    P16F636,
    P16F639,
};
inline constexpr std::size_t kPicModelCount = 64;

// The programming families, one per programming data sheet (the 16F84 and 16F84A share one
// sheet but not their commands).
enum class PicFamily : std::uint8_t {
    F84,  // DS30262, the older part
    F84A,  // DS30262
    F87x,  // DS39025
    F7x,  // DS30324
    F62x,  // DS30034
    F62xA,  // DS41196
    F87xA,  // DS39589
    F88,  // DS39607, 16F87/88
    F81x,  // DS39603, 16F818/819
    F12F6,  // DS41191, 12F629/675, 16F630/676
    F88x,  // DS41287, 16F882-887
    F716,  // DS40245, 16F716
    F7x7,  // DS30492, 16F737/747/767/777
    F72,  // DS39588, 16F72
    F91x,  // DS41244, 16F913/914/916/917/946
    F785,  // DS41237, 16F785
    F683,  // DS41204, 12F683, 16F684/688, 16F631-690, 12F635, 16F636/639
    F61x,  // DS41284, 12F609/615/617, 16F610/616
};
inline constexpr std::size_t kPicFamilyCount = 18;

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
inline constexpr std::uint8_t EndProgramming12F6 = 0x0A;  // 12F629 family, 16F88x, 12F61x
inline constexpr std::uint8_t BulkEraseData = 0x0B;
inline constexpr std::uint8_t EndProgramming = 0x0E;  // 16F7x, 16F716, 16F7x7, 16F72
inline constexpr std::uint8_t RowErase = 0x11;  // 16F88x
inline constexpr std::uint8_t EndProgrammingA = 0x17;  // 16F87xA, 87/88, 818/819
inline constexpr std::uint8_t BeginProgrammingOnly = 0x18;
inline constexpr std::uint8_t ChipErase = 0x1F;
}  // namespace pic_cmd

constexpr std::uint32_t picCommandBit(std::uint8_t code) { return std::uint32_t{1} << (code & 0x1F); }

// How the family enters Program/Verify mode.
enum class PicEntry : std::uint8_t {
    VddFirst,
    VppFirst,
    VppWithin,  // Vdd first, Vpp no later than vppWithinNs after it
};

// What Begin Programming (0x08) does to a program, ID or configuration word.
enum class BeginCycle : std::uint8_t {
    EraseAndProgram,  // internally timed: erase the word, then program it
    ProgramOnly,  // internally timed: program only, bits can only clear (88x: the latch row)
    // Program only, runs until End Programming (16F7x: the word pair); where 0x08 is not
    // decoded (16F716), what 0x18 does to the latch row.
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

// The family's way to erase everything, protection included.
enum class ChipEraseKind : std::uint8_t {
    None,  // only the bulk erases with the counter in configuration space
    SetupSequence,  // Bulk Erase Setup 1/2, Begin Programming, Setup 1/2 at 0x2007
    Command,  // Chip Erase 0x1F (0x3F alike)
};

// What a bulk erase of program memory (0x09) takes besides the program words. The disputed
// bits count only where the options say so.
enum EraseScope : std::uint8_t {
    kEraseIds = 1,  // 0x2000-0x2003 (and the 87x's debugger vector)
    kEraseConfig = 2,  // the configuration words
    kEraseEepromIfProtected = 4,  // the data EEPROM when CPD hid it
    kDisputedIds = 8,
    kDisputedConfig = 16,
};

// How the configuration word protects program memory.
enum class ProtectionKind : std::uint8_t {
    AnyBitOn,  // 16F84: ten CP bits, any cleared one protects everything
    Pairs87x,  // CP1:CP0 at 13:12 and 5:4: off, upper 256 words, upper half, all
    Pairs62x,  // CP1:CP0 at 13:12 and 11:10: off, 0x400 up, 0x200 up, all
    OneBit,  // one CP bit for the whole array
};

// A least time as the reference gives it. Where two values are given (sources differ, or it
// is in doubt which column is the limit) both are kept; they are equal where it gives one.
// The strict chip asks for the larger, except where it is held at a shorter time the host
// still waits (heldNs): a host wait the reference may find too short, named in the table.
struct LeastTime {
    std::int64_t smallerNs = 0;
    std::int64_t largerNs = 0;
    std::int64_t heldNs = 0;  // 0: not held
    constexpr bool inDoubt() const { return smallerNs != largerNs; }
    constexpr std::int64_t strictNs() const { return heldNs != 0 ? heldNs : largerNs; }
};

struct PicLeastTimes {
    LeastTime eraseProgram{};  // 0x08 on a program/ID/config word (87xA: one row; 7x: none)
    LeastTime programOnly{};  // 0x18 to its end; 7x: 0x08 to 0x0E
    LeastTime eeprom{};  // one data EEPROM byte
    LeastTime bulkErase{};  // 0x09/0x0B (with its Begin Programming where armed)
    LeastTime chipErase{};  // the Setup 1/2 erase, or Chip Erase 0x1F
    LeastTime rowErase{};  // 0x11
    LeastTime discharge{};  // quiet time after End Programming
    LeastTime tset0{};  // PGC/PGD low before MCLR reaches Vpp
    LeastTime thld0{};  // entry to the first clock
    LeastTime tppdp{};  // Vpp-first parts: Vpp to Vdd
};

// The times one reading of the table asks of a host, in nanoseconds of virtual time; zero:
// the family has no such cycle. picModelInfo(m).waits is the larger reading (held ones at
// their held time), which the strict chip judges by; smallerWaits the other.
struct PicWaits {
    std::int64_t eraseProgramNs;  // 0x08 on program/ID/config words (87xA: one row)
    std::int64_t programOnlyNs;  // 0x18; on the 7x the least time from 0x08 to 0x0E
    std::int64_t eepromNs;  // one data EEPROM byte
    std::int64_t bulkEraseNs;  // 0x09/0x0B (+ Begin Programming); 7x, 62xA: self-timed
    std::int64_t chipEraseNs;  // the Begin Programming inside the Setup 1/2 sequence; 87xA: 0x1F
    std::int64_t rowEraseNs;  // 0x11
    std::int64_t dischargeNs;  // after End Programming
    std::int64_t tset0Ns;
    std::int64_t thld0Ns;
    std::int64_t tppdpNs;
    std::int64_t vppWithinNs;  // the most, not the least: VppWithin entry only
};

// A family as the chip behaves.
struct PicFamilyFacts {
    std::string_view name;  // "16F62xA"
    std::string_view dataSheet;  // "DS41196"
    PicFamily family = PicFamily::F84;
    std::uint32_t commands = 0;  // picCommandBit() of each code the family decodes
    std::uint32_t disputedCommands = 0;  // decoded by some parts, by no document
    PicEntry entry = PicEntry::VddFirst;
    std::int64_t vppWithinNs = 0;  // VppWithin: the latest Vpp after Vdd
    int latchWords = 1;  // program-memory write latch, chosen by the counter's low bits
    BeginCycle begin = BeginCycle::EraseAndProgram;
    BulkErase bulkErase = BulkErase::ArmedByBegin;
    ChipEraseKind chipErase = ChipEraseKind::None;
    std::uint8_t endProgramming = 0;  // the End Programming code; 0: none
    std::uint8_t eraseAtProgram = 0;  // EraseScope of 0x09 with the counter in program memory
    std::uint8_t eraseAtConfig = 0;  // ... with the counter in configuration space
    // The word latched by Load Configuration stays with 0x2000 and is not carried along
    // by Increment Address: the configuration word needs its own Load Data.
    bool configNeedsLoadData = false;
    bool debugVector = false;  // 0x2004 is a cell written and erased with the IDs
    std::uint16_t configMask = 0x3FFF;  // implemented bits of the configuration word; erased 0x3FFF
    bool unimplementedReadZero = false;  // unimplemented configuration bits read 0 rather than 1
    int configWords = 1;  // 2: a second configuration word at 0x2008
    std::uint16_t config2Mask = 0;  // its implemented bits
    ProtectionKind protection = ProtectionKind::OneBit;
    std::uint16_t protectionMask = 0;  // CP/CPD bits, all 1 when nothing is protected
    std::uint16_t eepromProtectBit = 0;  // CPD; 0: none
    std::uint16_t deviceIdMask = 0x3FE0;  // bits of the device ID word that name the part
    // The factory's oscillator calibration: a RETLW at this program word (0: none) and these
    // bits of the configuration word, both taken by a bulk erase.
    std::uint16_t osccalAddress = 0;
    std::uint16_t bandGapMask = 0;
    // The first factory calibration word in configuration space (0: none), and how many
    // follow it there. A bulk erase keeps them unless the counter stands on one.
    std::uint16_t calibrationWordAddress = 0;
    int calibrationWords = 1;
    // Row Erase with the counter in configuration space takes the calibration words with
    // the IDs' row.
    bool rowEraseTakesCalibration = false;
    PicLeastTimes times{};
    int vppMaxMv = 13'500;  // the highest programming voltage the parts take

    bool decodes(std::uint8_t code) const { return (commands & picCommandBit(code)) != 0; }
    bool vppFirst() const { return entry == PicEntry::VppFirst; }
    std::uint16_t revisionMask() const { return static_cast<std::uint16_t>(~deviceIdMask & 0x3FFF); }
    // What the unimplemented configuration bits read as.
    std::uint16_t configReadsOne() const
    {
        return unimplementedReadZero ? 0 : static_cast<std::uint16_t>(~configMask & 0x3FFF);
    }
    bool keepsCalibration() const { return osccalAddress != 0 || calibrationWordAddress != 0; }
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
    std::uint16_t deviceIdMask;
    std::uint16_t configMask;  // implemented bits of the configuration word
    std::uint16_t protectionMask;  // CP/CPD bits of the configuration word (0 = on)
    std::uint32_t commands;  // commands the part decodes, picCommandBit(code)
    std::uint32_t disputedCommands;  // accepted only when the matching option allows it
    PicWaits waits;  // the larger reading of every least time, held ones at their held time
    PicWaits smallerWaits;  // the smaller one, where the reference gives two
    const PicFamilyFacts* facts;
    int latchWords;  // program-memory write latch; the part's own where it has one
    int calibrationWords;  // from the family's first calibration word on; the part's own where it has them
};

const PicModelInfo& picModelInfo(PicModel model);
const PicFamilyFacts& picFamilyFacts(PicFamily family);
// Both readings of each least time of the model's family.
const PicLeastTimes& picLeastTimes(PicModel model);
// "16F628", "16f84a", "PIC16F877", " pic16f73 " are accepted; anything else is nullopt.
std::optional<PicModel> picModelByName(std::string_view name);
std::vector<std::string_view> picModelNames();

// First program address under code protection for the given configuration word
// (programWords when none is protected). Unimplemented bits must read 1 in config.
std::uint16_t picProtectedFrom(const PicModelInfo& info, std::uint16_t config);
// The data EEPROM protection bit (CPD) is on. The 84/84A have none.
bool picEepromProtectBit(const PicModelInfo& info, std::uint16_t config);

}  // namespace kolbrix::sim
