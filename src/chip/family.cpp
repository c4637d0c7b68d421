#include "chip/family.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kolbrix {

namespace {

using namespace pic_code;
using enum PicFamily;

constexpr std::int64_t ms(double n) { return static_cast<std::int64_t>(n * 1'000'000); }

constexpr std::uint32_t cmds(std::initializer_list<std::uint8_t> codes)
{
    std::uint32_t mask = 0;
    for (auto c : codes)
        mask |= commandBit(c);
    return mask;
}

constexpr std::uint32_t kCmdCommon =
    cmds({LoadConfiguration, LoadProgram, LoadData, ReadProgram, ReadData, IncrementAddress, BeginProgramming});
constexpr std::uint32_t kCmd84 = kCmdCommon | cmds({BulkEraseSetup1, BulkEraseSetup2});
constexpr std::uint32_t kCmd84A = kCmd84 | cmds({BeginProgrammingOnly, BulkEraseProgram, BulkEraseData});

// The times are the least ones Microchip's programming data sheets (or, where none was seen,
// the hosts that follow them) give; where two sources differ the longer one is taken. A
// host that waits longer than a data sheet asks gives no second value.
constexpr std::array<FamilyInfo, 11> kFamilies{{
    // 16F84 (DS30262, older part): no program-only cycle, no bulk erase of its own; its
    // EEPROM byte takes the 20 ms hosts are told to keep.
    {"16F84", F84, kCmd84, cmds({BeginProgrammingOnly, BulkEraseProgram, BulkEraseData}), false, 1,
     BeginCycle::EraseAndProgram, BulkErase::ArmedByBegin, 0, false, false, 0x3FFF, 0x3FF0, 0, 0x3FE0,
     {ms(10), ms(10), ms(20), ms(10), ms(10), 0}},
    {"16F84A", F84, kCmd84A, 0, false, 1, BeginCycle::EraseAndProgram, BulkErase::ArmedByBegin, 0, false, false,
     0x3FFF, 0x3FF0, 0, 0x3FE0, {ms(8), ms(8), ms(8), ms(10), ms(10), 0}},
    // 16F87x (DS39025): erased by Setup 1/2 only; some parts take 0x09/0x0B.
    {"16F87x", F87x, kCmd84 | cmds({BeginProgrammingOnly}), cmds({BulkEraseProgram, BulkEraseData}), false, 1,
     BeginCycle::EraseAndProgram, BulkErase::ArmedByBegin, 0, false, true, 0x3BFF, 0x3130, 0x0100, 0x3FE0,
     {ms(8), ms(4), ms(4), ms(8), ms(8), 0}},
    // 16F7x (DS30324): pairs of words, Begin Programming runs until End Programming.
    {"16F7x", F7x, cmds({LoadConfiguration, LoadProgram, ReadProgram, IncrementAddress, BeginProgramming,
                         BulkEraseProgram, EndProgramming7x}),
     0, false, 2, BeginCycle::ExternalUntilEnd, BulkErase::SelfTimed, EndProgramming7x, false, false, 0x005F, 0x0010,
     0, 0x3FE0, {0, ms(1), 0, ms(30), 0, 100'000}},
    // 16F627/628 (DS30034): bulk erase 5 ms in one host, 20 ms in another.
    {"16F62x", F62x, kCmd84A, 0, true, 1, BeginCycle::EraseAndProgram, BulkErase::ArmedByBegin, 0, false, false,
     0x3DFF, 0x3D00, 0x0100, 0x3FE0, {ms(13), ms(8), ms(8), ms(20), ms(13), 0}},
    // 16F627A/628A/648A (DS41196): Begin Programming programs only (TPROG 2.5 ms in rev. E,
    // 4 ms in rev. G: 4 ms), the bulk erases run by themselves (TERA 6 ms), one CP bit,
    // bits 12:9 unimplemented.
    {"16F62xA", F62xA, kCmdCommon | cmds({BulkEraseProgram, BulkEraseData}), 0, true, 1, BeginCycle::ProgramOnly,
     BulkErase::SelfTimed, 0, true, false, 0x21FF, 0x2100, 0x0100, 0x3FE0, {ms(4), 0, ms(6), ms(6), 0, 0}},
    // 16F873A-877A (DS39589): rows of eight latches; Begin Programming erases and programs
    // the row (4 ms "per operation" on the front page, 10 ms in the command table: 10 ms),
    // 0x18 ... 0x17 programs only (1 ms), Chip Erase 0x1F (10 ms). EEPROM bytes by Begin
    // Programming: the 10 ms of its cycle. Bits 12, 5, 4 unimplemented.
    {"16F87xA", F87xA,
     kCmdCommon | cmds({BeginProgrammingOnly, EndProgramming, BulkEraseProgram, BulkEraseData, ChipErase}), 0, false, 8,
     BeginCycle::RowEraseAndProgram, BulkErase::ArmedByBegin, EndProgramming, false, true, 0x2FCF, 0x2100, 0x0100,
     0x3FF0, {ms(10), ms(1), ms(10), ms(10), ms(10), 100'000}},
    // 16F87/88 (DS39607): four latches, 0x08 and 0x18 both run until End Programming 0x17
    // (1 ms in the data sheet; some hosts wait 2 ms), bulk erases armed and run by 0x08
    // (10 ms), Chip Erase 0x1F (10 ms), 100 us after End Programming. Vdd first, Vpp
    // within 250 us. All 14 bits implemented; CONFIG2 at 0x2008 has IESO and FCMEN.
    {"16F87/88", F88, kCmdCommon | cmds({BeginProgrammingOnly, EndProgramming, BulkEraseProgram, BulkEraseData, ChipErase}),
     0, false, 4, BeginCycle::RowEraseUntilEnd, BulkErase::ArmedByBegin, EndProgramming, false, false, 0x3FFF, 0x2100,
     0x0100, 0x3FF0, {ms(1), ms(1), ms(1), ms(10), ms(10), 100'000}, 250'000, 2, 0x0003},
    // 16F818/819 (DS39603): the commands of the 16F87/88 with one configuration word;
    // bulk erases 2 ms, Chip Erase 8 ms in the data sheet and 10 ms in a host: 10 ms.
    {"16F818/819", F81x,
     kCmdCommon | cmds({BeginProgrammingOnly, EndProgramming, BulkEraseProgram, BulkEraseData, ChipErase}), 0, false, 4,
     BeginCycle::RowEraseUntilEnd, BulkErase::ArmedByBegin, EndProgramming, false, false, 0x3FFF, 0x2100, 0x0100,
     0x3FF0, {ms(1), ms(1), ms(1), ms(2), ms(10), 100'000}, 250'000, 1, 0},
    // 12F629/675, 16F630/676 (DS41191): one latch, Begin Programming programs only (TPROG1
    // 3 ms), 0x18 ... 0x0A (2 ms), self-timed bulk erases (TERA 6 ms), EEPROM byte 6 ms.
    // Vpp first. CP is bit 7, CPD bit 8; bits 11:9 unimplemented and read 0; bits 13:12
    // and the word at 0x3FF are the factory's calibration.
    {"12F629/675, 16F630/676", F12F6,
     kCmdCommon | cmds({BeginProgrammingOnly, EndProgramming12F6, BulkEraseProgram, BulkEraseData}), 0, true, 1,
     BeginCycle::ProgramOnly, BulkErase::SelfTimed, EndProgramming12F6, false, false, 0x31FF, 0x0180, 0x0100, 0x3FE0,
     {ms(3), ms(2), ms(6), ms(6), 0, 100'000}, 0, 1, 0, true, 0x3FF, 0x3000},
    // 16F882-887 (DS41287): Vpp first, at 10-12 V. Begin Programming programs the latch row
    // only (TPROG1 3 ms), 0x18 ... 0x0A (2.5 ms), self-timed bulk erases (TERA 6 ms; with
    // the counter at 0x2000-0x2008 they keep the calibration word at 0x2009), EEPROM byte
    // 6 ms. CP is bit 6, CPD bit 7; CONFIG2 has bits 10:8. Rows of eight latches in one
    // host's table, four on the 883/884 in another: the host loads four per cycle, which
    // is right on either.
    {"16F88X", F88x, kCmdCommon | cmds({BeginProgrammingOnly, EndProgramming12F6, BulkEraseProgram, BulkEraseData}),
     0, true, 8, BeginCycle::ProgramOnly, BulkErase::SelfTimed, EndProgramming12F6, false, false, 0x3FFF, 0x00C0,
     0x0080, 0x3FE0, {ms(3), ms(2.5), ms(6), ms(6), 0, 100'000}, 0, 2, 0x0700, false, 0, 0, 0x2009, 4, 12'000},
}};

constexpr std::array<PartInfo, 35> kParts{{
    {"16F84", F84, false, 1024, 64, 0},
    {"16F84A", F84, true, 1024, 64, 0x0560},
    {"16F870", F87x, false, 2048, 64, 0x0D00},
    {"16F871", F87x, false, 2048, 64, 0x0D20},
    {"16F872", F87x, false, 2048, 64, 0x08E0},
    {"16F873", F87x, false, 4096, 128, 0x0960},
    {"16F874", F87x, false, 4096, 128, 0x0920},
    {"16F876", F87x, false, 8192, 256, 0x09E0},
    {"16F877", F87x, false, 8192, 256, 0x09A0},
    {"16F73", F7x, false, 4096, 0, 0x0600},
    {"16F74", F7x, false, 4096, 0, 0x0620},
    {"16F76", F7x, false, 8192, 0, 0x0640},
    {"16F77", F7x, false, 8192, 0, 0x0660},
    {"16F627", F62x, false, 1024, 128, 0x07A0},
    {"16F628", F62x, false, 2048, 128, 0x07C0},
    {"16F628A", F62xA, false, 2048, 128, 0x1060},
    {"16F627A", F62xA, false, 1024, 128, 0x1040},
    {"16F648A", F62xA, false, 4096, 256, 0x1100},
    {"16F873A", F87xA, false, 4096, 128, 0x0E40},
    {"16F874A", F87xA, false, 4096, 128, 0x0E60},
    {"16F876A", F87xA, false, 8192, 256, 0x0E00},
    {"16F877A", F87xA, false, 8192, 256, 0x0E20},
    {"16F87", F88, false, 4096, 256, 0x0720},
    {"16F88", F88, false, 4096, 256, 0x0760},
    {"16F818", F81x, false, 1024, 128, 0x04C0},
    {"16F819", F81x, false, 2048, 256, 0x04E0},
    {"12F629", F12F6, false, 1024, 128, 0x0F80},
    {"12F675", F12F6, false, 1024, 128, 0x0FC0},
    {"16F630", F12F6, false, 1024, 128, 0x10C0},
    {"16F676", F12F6, false, 1024, 128, 0x10E0},
    {"16F882", F88x, false, 2048, 128, 0x2000},
    {"16F883", F88x, false, 4096, 256, 0x2020, 4},
    {"16F884", F88x, false, 4096, 256, 0x2040, 4},
    {"16F886", F88x, false, 8192, 256, 0x2060},
    {"16F887", F88x, false, 8192, 256, 0x2080},
}};

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

const FamilyInfo& familyInfo(PicFamily family, bool is16F84A)
{
    switch (family) {
    case F84: return kFamilies[is16F84A ? 1 : 0];
    case F87x: return kFamilies[2];
    case F7x: return kFamilies[3];
    case F62x: return kFamilies[4];
    case F62xA: return kFamilies[5];
    case F87xA: return kFamilies[6];
    case F88: return kFamilies[7];
    case F81x: return kFamilies[8];
    case F12F6: return kFamilies[9];
    case F88x: return kFamilies[10];
    }
    return kFamilies[0];
}

int protectedFrom(PicFamily family, int programWords, std::uint16_t config)
{
    const int none = programWords;
    switch (family) {
    case F84:
        // Ten CP bits; any cleared one counts, so a half-written CP field still protects.
        return (config & 0x3FF0) == 0x3FF0 ? none : 0;
    case F7x: return (config & 0x0010) != 0 ? none : 0;
    case F87x: {
        // Both CP1:CP0 copies; the stronger setting wins when they differ.
        const unsigned cp = ((config >> 12) & 3u) & ((config >> 4) & 3u);
        switch (cp) {
        case 3: return none;
        case 2: return programWords - 256;
        case 1: return programWords / 2;
        default: return 0;
        }
    }
    case F62x: {
        const unsigned cp = ((config >> 12) & 3u) & ((config >> 10) & 3u);
        switch (cp) {
        case 3: return none;
        case 2: return programWords > 1024 ? 0x400 : none;
        case 1: return 0x200;
        default: return 0;
        }
    }
    case F62xA:
    case F87xA:
    case F88:
    case F81x:
        // One CP bit for the whole array.
        return (config & 0x2000) != 0 ? none : 0;
    case F12F6: return (config & 0x0080) != 0 ? none : 0;
    case F88x: return (config & 0x0040) != 0 ? none : 0;
    }
    return none;
}

std::span<const PartInfo> parts() { return kParts; }

std::optional<PartInfo> partByName(std::string_view name)
{
    for (const PartInfo& p : kParts)
        if (equalsIgnoreCase(p.name, name))
            return p;
    return std::nullopt;
}

std::optional<PartInfo> partByDeviceId(std::uint16_t idWord)
{
    for (const PartInfo& p : kParts)
        if (p.deviceId != 0 && (idWord & p.info().deviceIdMask) == p.deviceId)
            return p;
    return std::nullopt;
}

}  // namespace kolbrix
