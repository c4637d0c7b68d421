#include "sim/pic_models.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>

namespace kolbrix::sim {

namespace {

using namespace pic_cmd;
using enum PicFamily;

constexpr std::int64_t ms(double n) { return static_cast<std::int64_t>(n * 1'000'000); }
constexpr std::int64_t us(double n) { return static_cast<std::int64_t>(n * 1'000); }
constexpr LeastTime one(std::int64_t ns) { return {ns, ns}; }
constexpr LeastTime two(std::int64_t smaller, std::int64_t larger) { return {smaller, larger}; }
// The strict chip asks for ns only, while the host waits no longer.
constexpr LeastTime held(LeastTime t, std::int64_t ns) { return {t.smallerNs, t.largerNs, ns}; }

constexpr std::uint32_t cmds(std::initializer_list<std::uint8_t> codes)
{
    std::uint32_t mask = 0;
    for (auto c : codes)
        mask |= picCommandBit(c);
    return mask;
}

constexpr std::uint32_t kCommon =
    cmds({LoadConfiguration, LoadProgram, LoadData, ReadProgram, ReadData, IncrementAddress, BeginProgramming});
constexpr std::uint32_t kSetup = cmds({BulkEraseSetup1, BulkEraseSetup2});
constexpr std::uint32_t kBulk = cmds({BulkEraseProgram, BulkEraseData});
constexpr std::uint32_t kFlashA = kCommon | kBulk | cmds({BeginProgrammingOnly, EndProgrammingA, ChipErase});

// The entry's pin times are the 14-bit specs' common ones (TSET0 100 ns, THLD0 5 us; TPPDP
// 5 us on the Vpp-first parts); no family's own table was seen.
constexpr LeastTime kTset0 = one(100);
constexpr LeastTime kThld0 = one(us(5));
constexpr LeastTime kTppdp = one(us(5));

// Where the reference gives two least times the row keeps both; the strict chip judges by
// the larger, the safe reading while the value is in doubt, unless it is held at the host's
// shorter wait (held()) until the host waits longer. A value the reference gives only as
// what a host's routine waits (OP, UP, FW, "hosts wait") is no least time.
constexpr std::array<PicFamilyFacts, kPicFamilyCount> kFamilies{{
    // The older part: no host sends it 0x18, 0x09 or 0x0B. 10 ms per cycle (PK) or 20 ms (EI,
    // OP), its EEPROM byte 20 ms, Setup 1/2 erase 10 ms (EI 15 ms).
    {.name = "16F84",
     .dataSheet = "DS30262",
     .family = F84,
     .commands = kCommon | kSetup,
     .disputedCommands = cmds({BeginProgrammingOnly, BulkEraseProgram, BulkEraseData}),
     .chipErase = ChipEraseKind::SetupSequence,
     .eraseAtConfig = kEraseIds | kEraseConfig,
     .protection = ProtectionKind::AnyBitOn,
     .protectionMask = 0x3FF0,
     .times = {.eraseProgram = held(two(ms(10), ms(20)), ms(10)),
               .programOnly = held(two(ms(10), ms(20)), ms(10)),
               .eeprom = one(ms(20)),
               .bulkErase = held(two(ms(10), ms(15)), ms(10)),
               .chipErase = held(two(ms(10), ms(15)), ms(10)),
               .tset0 = kTset0,
               .thld0 = kThld0}},
    // TERA+TPROG 4+4 ms, 0x18 and EEPROM 8 ms, bulk erase 8-10 ms, Setup erase 10 ms.
    {.name = "16F84A",
     .dataSheet = "DS30262",
     .family = F84A,
     .commands = kCommon | kSetup | kBulk | cmds({BeginProgrammingOnly}),
     .chipErase = ChipEraseKind::SetupSequence,
     .eraseAtConfig = kEraseIds | kEraseConfig,
     .protection = ProtectionKind::AnyBitOn,
     .protectionMask = 0x3FF0,
     .times = {.eraseProgram = one(ms(8)),
               .programOnly = one(ms(8)),
               .eeprom = one(ms(8)),
               .bulkErase = two(ms(8), ms(10)),
               .chipErase = one(ms(10)),
               .tset0 = kTset0,
               .thld0 = kThld0}},
    // Erased by Setup 1/2; 0x09/0x0B are in no document. 0x08 4+4 ms, 0x18 4 ms, EEPROM 4 ms
    // (EI) or 8 ms (OP), Setup erase 8 ms. 0x2004 is the debugger vector.
    {.name = "16F87x",
     .dataSheet = "DS39025",
     .family = F87x,
     .commands = kCommon | kSetup | cmds({BeginProgrammingOnly}),
     .disputedCommands = kBulk,
     .chipErase = ChipEraseKind::SetupSequence,
     .eraseAtConfig = kEraseIds | kEraseConfig,
     .debugVector = true,
     .configMask = 0x3BFF,
     .protection = ProtectionKind::Pairs87x,
     .protectionMask = 0x3130,
     .eepromProtectBit = 0x0100,
     .times = {.eraseProgram = one(ms(8)),
               .programOnly = one(ms(4)),
               .eeprom = held(two(ms(4), ms(8)), ms(4)),
               .bulkErase = one(ms(8)),
               .chipErase = one(ms(8)),
               .tset0 = kTset0,
               .thld0 = kThld0}},
    // Word pairs; 0x08 runs until 0x0E, at least 1 ms, and about 100 us of quiet after it. The
    // self-timed 0x09 (30 ms) clears the configuration word with the counter in configuration
    // space; at 0x0000 it is in doubt. VIHH 12.8-13.3 V (EI).
    {.name = "16F7x",
     .dataSheet = "DS30324",
     .family = F7x,
     .commands = cmds({LoadConfiguration, LoadProgram, ReadProgram, IncrementAddress, BeginProgramming,
                       BulkEraseProgram, EndProgramming}),
     .latchWords = 2,
     .begin = BeginCycle::ExternalUntilEnd,
     .bulkErase = BulkErase::SelfTimed,
     .endProgramming = EndProgramming,
     .eraseAtProgram = kDisputedIds | kDisputedConfig,
     .eraseAtConfig = kEraseIds | kEraseConfig,
     .configMask = 0x005F,
     .protectionMask = 0x0010,
     .times = {.programOnly = one(ms(1)),
               .bulkErase = one(ms(30)),
               .discharge = one(us(100)),
               .tset0 = kTset0,
               .thld0 = kThld0},
     .vppMaxMv = 13'300},
    // Vpp first. 0x08 TERA+TPROG 5+8 ms, 0x18 and EEPROM 8 ms: the larger values hosts are
    // told; a model quotes TERA 2 / TPROG 4 ms typical from Table 4-1. Bulk erase 5 ms (OP)
    // to 20 ms (UP), Setup erase 13-20 ms. 0x09 in configuration space may keep the
    // configuration word.
    {.name = "16F62x",
     .dataSheet = "DS30034",
     .family = F62x,
     .commands = kCommon | kSetup | kBulk | cmds({BeginProgrammingOnly}),
     .entry = PicEntry::VppFirst,
     .chipErase = ChipEraseKind::SetupSequence,
     .eraseAtConfig = kEraseIds | kDisputedConfig,
     .configMask = 0x3DFF,
     .protection = ProtectionKind::Pairs62x,
     .protectionMask = 0x3D00,
     .eepromProtectBit = 0x0100,
     .times = {.eraseProgram = two(ms(6), ms(13)),
               .programOnly = two(ms(4), ms(8)),
               .eeprom = one(ms(8)),
               .bulkErase = two(ms(5), ms(20)),
               .chipErase = held(two(ms(13), ms(20)), ms(13)),
               .tset0 = kTset0,
               .thld0 = kThld0,
               .tppdp = kTppdp}},
    // Vpp first. 0x08 programs only: TPROG 2.5 ms (rev. E) or 4 ms (rev. G); EEPROM TDPROG
    // 6 ms; self-timed bulk erases TERA 6 ms. One CP bit, bits 12:9 unimplemented; the
    // configuration word takes its own Load Data at 0x2007.
    {.name = "16F62xA",
     .dataSheet = "DS41196",
     .family = F62xA,
     .commands = kCommon | kBulk,
     .entry = PicEntry::VppFirst,
     .begin = BeginCycle::ProgramOnly,
     .bulkErase = BulkErase::SelfTimed,
     .eraseAtConfig = kEraseIds | kEraseConfig | kEraseEepromIfProtected,
     .configNeedsLoadData = true,
     .configMask = 0x21FF,
     .protectionMask = 0x2100,
     .eepromProtectBit = 0x0100,
     .times = {.eraseProgram = two(ms(2.5), ms(4)),
               .eeprom = one(ms(6)),
               .bulkErase = one(ms(6)),
               .tset0 = kTset0,
               .thld0 = kThld0,
               .tppdp = kTppdp}},
    // Eight latches by PC bits 2:0. 0x08 erases and programs the row, internally timed: 4 ms
    // per operation on the front page, 10 ms in PK's index (an EEPROM byte by 0x08 alike);
    // 0x18 ... 0x17 TPROG1 1 ms; 0x09/0x0B run by 0x08, and Chip Erase 0x1F, 10 ms; 100 us
    // after 0x17 (PK; no TDIS seen). Bits 12, 5, 4 unimplemented.
    {.name = "16F87xA",
     .dataSheet = "DS39589",
     .family = F87xA,
     .commands = kFlashA,
     .latchWords = 8,
     .begin = BeginCycle::RowEraseAndProgram,
     .chipErase = ChipEraseKind::Command,
     .endProgramming = EndProgrammingA,
     .eraseAtConfig = kEraseIds | kEraseConfig,
     .debugVector = true,
     .configMask = 0x2FCF,
     .protectionMask = 0x2100,
     .eepromProtectBit = 0x0100,
     .deviceIdMask = 0x3FF0,
     .times = {.eraseProgram = two(ms(4), ms(10)),
               .programOnly = one(ms(1)),
               .eeprom = two(ms(4), ms(10)),
               .bulkErase = one(ms(10)),
               .chipErase = one(ms(10)),
               .discharge = one(us(100)),
               .tset0 = kTset0,
               .thld0 = kThld0}},
    // Vdd first, Vpp within 250 us. Four latches; 0x08 and 0x18 both run until 0x17 (TPROG2,
    // TPROG1 1 ms; EEPROM 1 ms, EI), bulk erases by 0x08 ... 0x17 (TPROG3 10 ms), Chip Erase
    // TPROG4 10 ms (PK, EI); 100 us after 0x17 (PK). CONFIG2: IESO, FCMEN.
    {.name = "16F87/88",
     .dataSheet = "DS39607",
     .family = F88,
     .commands = kFlashA,
     .entry = PicEntry::VppWithin,
     .vppWithinNs = us(250),
     .latchWords = 4,
     .begin = BeginCycle::RowEraseUntilEnd,
     .chipErase = ChipEraseKind::Command,
     .endProgramming = EndProgrammingA,
     .eraseAtConfig = kEraseIds | kEraseConfig,
     .configWords = 2,
     .config2Mask = 0x0003,
     .protectionMask = 0x2100,
     .eepromProtectBit = 0x0100,
     .deviceIdMask = 0x3FF0,
     .times = {.eraseProgram = one(ms(1)),
               .programOnly = one(ms(1)),
               .eeprom = one(ms(1)),
               .bulkErase = one(ms(10)),
               .chipErase = one(ms(10)),
               .discharge = one(us(100)),
               .tset0 = kTset0,
               .thld0 = kThld0}},
    // The 16F87/88's commands and entry with one configuration word. TPROG1/2 1 ms, bulk
    // erases TPROG3 2 ms, Chip Erase TPROG4 8 ms (PK) or 10 ms (EI).
    {.name = "16F818/819",
     .dataSheet = "DS39603",
     .family = F81x,
     .commands = kFlashA,
     .entry = PicEntry::VppWithin,
     .vppWithinNs = us(250),
     .latchWords = 4,
     .begin = BeginCycle::RowEraseUntilEnd,
     .chipErase = ChipEraseKind::Command,
     .endProgramming = EndProgrammingA,
     .eraseAtConfig = kEraseIds | kEraseConfig,
     .protectionMask = 0x2100,
     .eepromProtectBit = 0x0100,
     .deviceIdMask = 0x3FF0,
     .times = {.eraseProgram = one(ms(1)),
               .programOnly = one(ms(1)),
               .eeprom = one(ms(1)),
               .bulkErase = one(ms(2)),
               .chipErase = two(ms(8), ms(10)),
               .discharge = one(us(100)),
               .tset0 = kTset0,
               .thld0 = kThld0}},
    // Vpp first. 0x08 programs only, TPROG1 3 ms (PK, OP; EI 2 ms on the 16F630/676); EEPROM
    // 6 ms (PK; EI 8 ms on the 12F629/675);
    // 0x18 ... 0x0A TPROG2 2 ms, TDIS 0.5 us in PK's index, 100 us in its routine; self-timed
    // bulk erases TERA 6 ms. CP bit 7, CPD bit 8, bits 11:9 read 0; bits 13:12 and the RETLW
    // at 0x3FF are the factory's calibration.
    {.name = "12F629/675, 16F630/676",
     .dataSheet = "DS41191",
     .family = F12F6,
     .commands = kCommon | kBulk | cmds({BeginProgrammingOnly, EndProgramming12F6}),
     .entry = PicEntry::VppFirst,
     .begin = BeginCycle::ProgramOnly,
     .bulkErase = BulkErase::SelfTimed,
     .endProgramming = EndProgramming12F6,
     .eraseAtConfig = kEraseIds | kEraseConfig | kEraseEepromIfProtected,
     .configMask = 0x31FF,
     .unimplementedReadZero = true,
     .protectionMask = 0x0180,
     .eepromProtectBit = 0x0100,
     .osccalAddress = 0x3FF,
     .bandGapMask = 0x3000,
     .times = {.eraseProgram = two(ms(2), ms(3)),
               .programOnly = one(ms(2)),
               .eeprom = held(two(ms(6), ms(8)), ms(6)),
               .bulkErase = one(ms(6)),
               .discharge = two(us(0.5), us(100)),
               .tset0 = kTset0,
               .thld0 = kThld0,
               .tppdp = kTppdp}},
    // Vpp first, VIHH 10-12 V. 0x08 programs the latch row only (TPROG1 3 ms; EEPROM 6 ms),
    // 0x18 ... 0x0A TPROG2 2.5 ms, TDIS 100 us; self-timed bulk erases and Row Erase 0x11 TERA
    // 6 ms. CP bit 6, CPD bit 7; CONFIG2 bits 10:8; the calibration word at 0x2009 stays with
    // a bulk erase at 0x2000-0x2008. Eight latches (PK; EI four on the 883/884, their rows).
    {.name = "16F88X",
     .dataSheet = "DS41287",
     .family = F88x,
     .commands = kCommon | kBulk | cmds({BeginProgrammingOnly, EndProgramming12F6, RowErase}),
     .entry = PicEntry::VppFirst,
     .latchWords = 8,
     .begin = BeginCycle::ProgramOnly,
     .bulkErase = BulkErase::SelfTimed,
     .endProgramming = EndProgramming12F6,
     .eraseAtConfig = kEraseIds | kEraseConfig | kEraseEepromIfProtected,
     .configWords = 2,
     .config2Mask = 0x0700,
     .protectionMask = 0x00C0,
     .eepromProtectBit = 0x0080,
     .calibrationWordAddress = 0x2009,
     .times = {.eraseProgram = one(ms(3)),
               .programOnly = one(ms(2.5)),
               .eeprom = one(ms(6)),
               .bulkErase = one(ms(6)),
               .rowErase = one(ms(6)),
               .discharge = one(us(100)),
               .tset0 = kTset0,
               .thld0 = kThld0,
               .tppdp = kTppdp},
     .vppMaxMv = 12'000},
    // Vdd first, VIHH 11-13.5 V (EI 12.5-13.5). 0x08 is not decoded (PK's index lists none;
    // EI's texts contradict each other); 0x18 programs only, externally timed, TPROG 2 ms,
    // closed by 0x0E, TDIS 100 us. Four latches (PK, UP, XW; EI one). The self-timed 0x09
    // TERA 6 ms is one host's index alone, another host's routine waits 10 ms: held to the
    // larger while the value stands on one source. CP is bit 13 alone; no EEPROM.
    {.name = "16F716",
     .dataSheet = "DS40245",
     .family = F716,
     .commands = cmds({LoadConfiguration, LoadProgram, ReadProgram, IncrementAddress, BeginProgrammingOnly,
                       BulkEraseProgram, EndProgramming}),
     .latchWords = 4,
     .begin = BeginCycle::ExternalUntilEnd,
     .bulkErase = BulkErase::SelfTimed,
     .endProgramming = EndProgramming,
     .eraseAtProgram = kDisputedIds | kDisputedConfig,
     .eraseAtConfig = kEraseIds | kEraseConfig,
     .configMask = 0x20CF,
     .protectionMask = 0x2000,
     .times = {.programOnly = one(ms(2)),
               .bulkErase = two(ms(6), ms(10)),
               .discharge = one(us(100)),
               .tset0 = kTset0,
               .thld0 = kThld0}},
    // The 16F7x's scheme: pairs by PC bit 0, 0x08 externally timed until 0x0E (TPROG 1 ms),
    // self-timed 0x09 TERA 30 ms with the 16F7x's scope; no time after 0x0E is given, the
    // 16F7x's 100 us stands in. Two configuration words (CONFIG2 at 0x2008: FCMEN, IESO,
    // BORSEN); CP is bit 13. VIHH 12.75-13.25 V (XW, PL; EI 12.8-13.3): the lower top.
    {.name = "16F7x7",
     .dataSheet = "DS30492",
     .family = F7x7,
     .commands = cmds({LoadConfiguration, LoadProgram, ReadProgram, IncrementAddress, BeginProgramming,
                       BulkEraseProgram, EndProgramming}),
     .latchWords = 2,
     .begin = BeginCycle::ExternalUntilEnd,
     .bulkErase = BulkErase::SelfTimed,
     .endProgramming = EndProgramming,
     .eraseAtProgram = kDisputedIds | kDisputedConfig,
     .eraseAtConfig = kEraseIds | kEraseConfig,
     .configMask = 0x39FF,
     .configWords = 2,
     .config2Mask = 0x0043,
     .protectionMask = 0x2000,
     .times = {.programOnly = one(ms(1)),
               .bulkErase = one(ms(30)),
               .discharge = one(us(100)),
               .tset0 = kTset0,
               .thld0 = kThld0},
     .vppMaxMv = 13'250},
    // The 16F7x's commands (0x00 0x02 0x04 0x06 0x08 0x09 0x0E), pairs and word (CP bit 4).
    // TPROG 1 ms (OP), 2 ms (UP), 3 ms (PL; "1-3 ms" quoted from the sheet): the larger.
    // Bulk erase 30 ms, 100 us after 0x0E as on the 16F7x (not given). VIHH 12.75-13.25 V.
    {.name = "16F72",
     .dataSheet = "DS39588",
     .family = F72,
     .commands = cmds({LoadConfiguration, LoadProgram, ReadProgram, IncrementAddress, BeginProgramming,
                       BulkEraseProgram, EndProgramming}),
     .latchWords = 2,
     .begin = BeginCycle::ExternalUntilEnd,
     .bulkErase = BulkErase::SelfTimed,
     .endProgramming = EndProgramming,
     .eraseAtProgram = kDisputedIds | kDisputedConfig,
     .eraseAtConfig = kEraseIds | kEraseConfig,
     .configMask = 0x005F,
     .protectionMask = 0x0010,
     .times = {.programOnly = two(ms(1), ms(3)),
               .bulkErase = one(ms(30)),
               .discharge = one(us(100)),
               .tset0 = kTset0,
               .thld0 = kThld0},
     .vppMaxMv = 13'250},
    // Vpp first, VIHH 10-12 V (EI, XW; PL 10-13 V: the lower limit). The 16F88x's commands,
    // with 0x08 internally timed on the latch row (TPROG1 2.5 ms EI, 3 ms PK), 0x18 ... 0x0A
    // (TPROG2 2.5 ms PL, 3 ms PK), TDIS 100 us, self-timed bulk erases and Row Erase 6 ms,
    // EEPROM byte 6 ms. One configuration word, 0x1FFF (DEBUG at bit 12), CP bit 6, CPD bit
    // 7; revision bits 3:0. Two calibration words at 0x2008/0x2009: a bulk erase at
    // 0x2000-0x2007 keeps them, one at 0x2008 or above takes them; whether Row Erase of the
    // IDs' row takes them is in doubt, so it does. Eight latches (PK, EI and
    // PL on the 916/917/946; EI and PL four on the 913/914, their rows).
    {.name = "16F91X",
     .dataSheet = "DS41244",
     .family = F91x,
     .commands = kCommon | kBulk | cmds({BeginProgrammingOnly, EndProgramming12F6, RowErase}),
     .entry = PicEntry::VppFirst,
     .latchWords = 8,
     .begin = BeginCycle::ProgramOnly,
     .bulkErase = BulkErase::SelfTimed,
     .endProgramming = EndProgramming12F6,
     .eraseAtConfig = kEraseIds | kEraseConfig | kEraseEepromIfProtected,
     .configMask = 0x1FFF,
     .protectionMask = 0x00C0,
     .eepromProtectBit = 0x0080,
     .deviceIdMask = 0x3FF0,
     .calibrationWordAddress = 0x2008,
     .calibrationWords = 2,
     .rowEraseTakesCalibration = true,
     .times = {.eraseProgram = two(ms(2.5), ms(3)),
               .programOnly = two(ms(2.5), ms(3)),
               .eeprom = one(ms(6)),
               .bulkErase = one(ms(6)),
               .rowErase = one(ms(6)),
               .discharge = one(us(100)),
               .tset0 = kTset0,
               .thld0 = kThld0,
               .tppdp = kTppdp},
     .vppMaxMv = 12'000},
    // The 16F91x's commands and erase on four latches, configuration 0x0FFF as the 12F683's,
    // revision bits 4:0; TPROG1/TPROG2 2.5 ms (PK only), TDIS 100 us, TERA and Row Erase 6 ms,
    // EEPROM 6 ms. Two calibration words at 0x2008/0x2009, kept by an erase from 0x2000 (as
    // the sibling sheets say). VIHH 10-12 V (PL) or 12-14 V (XW): the lower limit, 12 V.
    {.name = "16F785",
     .dataSheet = "DS41237",
     .family = F785,
     .commands = kCommon | kBulk | cmds({BeginProgrammingOnly, EndProgramming12F6, RowErase}),
     .entry = PicEntry::VppFirst,
     .latchWords = 4,
     .begin = BeginCycle::ProgramOnly,
     .bulkErase = BulkErase::SelfTimed,
     .endProgramming = EndProgramming12F6,
     .eraseAtConfig = kEraseIds | kEraseConfig | kEraseEepromIfProtected,
     .configMask = 0x0FFF,
     .protectionMask = 0x00C0,
     .eepromProtectBit = 0x0080,
     .calibrationWordAddress = 0x2008,
     .calibrationWords = 2,
     .rowEraseTakesCalibration = true,
     .times = {.eraseProgram = one(ms(2.5)),
               .programOnly = one(ms(2.5)),
               .eeprom = one(ms(6)),
               .bulkErase = one(ms(6)),
               .rowErase = one(ms(6)),
               .discharge = one(us(100)),
               .tset0 = kTset0,
               .thld0 = kThld0,
               .tppdp = kTppdp},
     .vppMaxMv = 12'000},
    // Vpp first (TPPDP 5 us); THLD0 2 us in one host's index, 5 us in the other sheets: 5 us.
    // 0x08 programs the 4-word latch row only (or one ID, configuration word or EEPROM byte);
    // TPROG1 and TPROG2 (0x18 ... 0x0A) 2.5 ms in one source, 3 ms in another: 3 ms. EEPROM
    // byte 6 ms, self-timed bulk erases TERA 6 ms, Row Erase 0x11 6 ms (one source), TDIS
    // 100 us. Bits 11:0 implemented, CP bit 6, CPD bit 7, revision bits 4:0. The calibration
    // word at 0x2008 stays with a bulk erase at 0x2000-0x2007 and goes with one at 0x2008;
    // whether a Row Erase of the IDs' row takes it is in doubt, so it does. VIHH 10-13 V in
    // two sources, 12.5-13.5 V in a third: 13 V at most.
    {.name = "PIC12F6XX/16F6XX",
     .dataSheet = "DS41204",
     .family = F683,
     .commands = kCommon | kBulk | cmds({BeginProgrammingOnly, EndProgramming12F6, RowErase}),
     .entry = PicEntry::VppFirst,
     .latchWords = 4,
     .begin = BeginCycle::ProgramOnly,
     .bulkErase = BulkErase::SelfTimed,
     .endProgramming = EndProgramming12F6,
     .eraseAtConfig = kEraseIds | kEraseConfig | kEraseEepromIfProtected,
     .configMask = 0x0FFF,
     .protectionMask = 0x00C0,
     .eepromProtectBit = 0x0080,
     .calibrationWordAddress = 0x2008,
     .rowEraseTakesCalibration = true,
     .times = {.eraseProgram = two(ms(2.5), ms(3)),
               .programOnly = two(ms(2.5), ms(3)),
               .eeprom = one(ms(6)),
               .bulkErase = one(ms(6)),
               .rowErase = one(ms(6)),
               .discharge = one(us(100)),
               .tset0 = kTset0,
               .thld0 = two(us(2), us(5)),
               .tppdp = kTppdp},
     .vppMaxMv = 13'000},
    // No 0x08 (PK lists none, no host sends it: modelled as not decoded [U]) and no EEPROM
    // commands: words and rows by 0x18 ... 0x0A, TPROG 3 ms (PK, EI), TDIS 100 us (PK). The
    // self-timed bulk erase is 6 ms in PK alone, 10 ms in EI: 10 ms, the safe one. Vpp first:
    // two hosts enter Vdd first, two Vpp first [U], and Vpp first works in both readings.
    // VIHH 10-13 V. One CP bit (6), no CPD; bits 13:10 unimplemented (the 12F617's WRT at
    // 11:10 is its own row's). The calibration word at 0x2008 stays with a bulk erase at
    // 0x2000 and goes with one at 0x2008. Row Erase 0x11 works on the 616/617 only (PK, [U])
    // and no host sends it: not decoded here.
    {.name = "12F61x",
     .dataSheet = "DS41284",
     .family = F61x,
     .commands = cmds({LoadConfiguration, LoadProgram, ReadProgram, IncrementAddress, BeginProgrammingOnly,
                       EndProgramming12F6, BulkEraseProgram}),
     .entry = PicEntry::VppFirst,
     .begin = BeginCycle::ProgramOnly,
     .bulkErase = BulkErase::SelfTimed,
     .endProgramming = EndProgramming12F6,
     .eraseAtConfig = kEraseIds | kEraseConfig,
     .configMask = 0x03FF,
     .protectionMask = 0x0040,
     .calibrationWordAddress = 0x2008,
     .times = {.programOnly = one(ms(3)),
               .bulkErase = two(ms(6), ms(10)),
               .discharge = one(us(100)),
               .tset0 = kTset0,
               .thld0 = kThld0,
               .tppdp = kTppdp},
     .vppMaxMv = 13'000},
}};

struct PartRow {
    std::string_view name;
    PicFamily family;
    std::uint16_t programWords;
    std::uint16_t eepromBytes;
    std::uint16_t deviceId;  // revision bits clear; 0: none
    int latchWords = 0;  // the part's own latch; 0: the family's
    std::uint16_t configMask = 0;  // the part's own implemented bits; 0: the family's
    int calibrationWords = 0;  // the part's own count; 0: the family's
};

// Sizes and IDs from the parts' tables in the reference.
constexpr std::array<PartRow, kPicModelCount> kParts{{
    {"16F84", F84, 1024, 64, 0},
    {"16F84A", F84A, 1024, 64, 0x0560},
    {"16F870", F87x, 2048, 64, 0x0D00},
    {"16F871", F87x, 2048, 64, 0x0D20},
    {"16F872", F87x, 2048, 64, 0x08E0},
    {"16F873", F87x, 4096, 128, 0x0960},
    {"16F874", F87x, 4096, 128, 0x0920},
    {"16F876", F87x, 8192, 256, 0x09E0},
    {"16F877", F87x, 8192, 256, 0x09A0},
    {"16F73", F7x, 4096, 0, 0x0600},
    {"16F74", F7x, 4096, 0, 0x0620},
    {"16F76", F7x, 8192, 0, 0x0640},
    {"16F77", F7x, 8192, 0, 0x0660},
    {"16F627", F62x, 1024, 128, 0x07A0},
    {"16F628", F62x, 2048, 128, 0x07C0},
    {"16F628A", F62xA, 2048, 128, 0x1060},
    {"16F627A", F62xA, 1024, 128, 0x1040},
    {"16F648A", F62xA, 4096, 256, 0x1100},
    {"16F873A", F87xA, 4096, 128, 0x0E40},
    {"16F874A", F87xA, 4096, 128, 0x0E60},
    {"16F876A", F87xA, 8192, 256, 0x0E00},
    {"16F877A", F87xA, 8192, 256, 0x0E20},
    {"16F87", F88, 4096, 256, 0x0720},
    {"16F88", F88, 4096, 256, 0x0760},
    {"16F818", F81x, 1024, 128, 0x04C0},
    {"16F819", F81x, 2048, 256, 0x04E0},
    {"12F629", F12F6, 1024, 128, 0x0F80},
    {"12F675", F12F6, 1024, 128, 0x0FC0},
    {"16F630", F12F6, 1024, 128, 0x10C0},
    {"16F676", F12F6, 1024, 128, 0x10E0},
    {"16F882", F88x, 2048, 128, 0x2000},
    // The smaller of the two latch counts: a host that loads more than the chip holds loses words.
    {"16F883", F88x, 4096, 256, 0x2020, 4},
    {"16F884", F88x, 4096, 256, 0x2040, 4},
    {"16F886", F88x, 8192, 256, 0x2060},
    {"16F887", F88x, 8192, 256, 0x2080},
    {"16F716", F716, 2048, 0, 0x1140},
    {"16F737", F7x7, 4096, 0, 0x0BA0},
    {"16F747", F7x7, 4096, 0, 0x0BE0},
    {"16F767", F7x7, 8192, 0, 0x0EA0},
    {"16F777", F7x7, 8192, 0, 0x0DE0},
    {"16F72", F72, 2048, 0, 0x00A0},
    // Four latches on the 913/914 as EI and PL give them (PK eight).
    {"16F913", F91x, 4096, 256, 0x13E0, 4},
    {"16F914", F91x, 4096, 256, 0x13C0, 4},
    {"16F916", F91x, 8192, 256, 0x13A0},
    {"16F917", F91x, 8192, 256, 0x1380},
    // 8192 words (PK alone gives 16384).
    {"16F946", F91x, 8192, 256, 0x1460},
    {"16F785", F785, 2048, 256, 0x1200},
    {"12F683", F683, 2048, 256, 0x0460},
    {"16F684", F683, 2048, 256, 0x1080},
    {"16F688", F683, 4096, 256, 0x1180},
    {"16F631", F683, 1024, 128, 0x1420},
    {"16F677", F683, 2048, 256, 0x1440},
    {"16F685", F683, 4096, 256, 0x04A0},
    {"16F687", F683, 2048, 256, 0x1320},
    {"16F689", F683, 4096, 256, 0x1340},
    {"16F690", F683, 4096, 256, 0x1400},
    {"12F609", F61x, 1024, 0, 0x2240},
    {"12F615", F61x, 1024, 0, 0x2180},
    // WRT1:0 at bits 11:10.
    {"12F617", F61x, 2048, 0, 0x1360, 4, 0x0FFF},
    {"16F610", F61x, 1024, 0, 0x2260},
    {"16F616", F61x, 2048, 0, 0x1240, 4},
    // DS41204 too: WURE at bit 12 (0x1FFF implemented, as four of five sources give it) and
    // two calibration words at 0x2008/0x2009. The 16F636 and 16F639 share one ID.
    {"12F635", F683, 1024, 128, 0x0FA0, 0, 0x1FFF, 2},
    {"16F636", F683, 2048, 256, 0x10A0, 0, 0x1FFF, 2},
    {"16F639", F683, 2048, 256, 0x10A0, 0, 0x1FFF, 2},
}};

constexpr PicWaits waitsOf(const PicFamilyFacts& f, bool larger)
{
    const auto at = [larger](LeastTime t) { return larger ? t.strictNs() : t.smallerNs; };
    const PicLeastTimes& t = f.times;
    return PicWaits{at(t.eraseProgram), at(t.programOnly), at(t.eeprom),    at(t.bulkErase),
                    at(t.chipErase),    at(t.rowErase),    at(t.discharge), at(t.tset0),
                    at(t.thld0),        at(t.tppdp),       f.vppWithinNs};
}

constexpr bool familiesInOrder()
{
    for (std::size_t i = 0; i < kFamilies.size(); ++i)
        if (static_cast<std::size_t>(kFamilies[i].family) != i)
            return false;
    return true;
}
static_assert(familiesInOrder(), "kFamilies follows PicFamily");

// A family's chip erase is the one its commands allow.
constexpr bool chipErasesDecoded()
{
    for (const PicFamilyFacts& f : kFamilies) {
        const bool setup = (f.commands & kSetup) == kSetup;
        const bool command = (f.commands & picCommandBit(ChipErase)) != 0;
        if (setup != (f.chipErase == ChipEraseKind::SetupSequence)
            || command != (f.chipErase == ChipEraseKind::Command))
            return false;
    }
    return true;
}
static_assert(chipErasesDecoded(), "chipErase follows the commands");

const std::array<PicModelInfo, kPicModelCount>& models()
{
    static const std::array<PicModelInfo, kPicModelCount> rows = [] {
        std::array<PicModelInfo, kPicModelCount> r{};
        for (std::size_t i = 0; i < r.size(); ++i) {
            const PartRow& p = kParts[i];
            const PicFamilyFacts& f = kFamilies[static_cast<std::size_t>(p.family)];
            r[i] = PicModelInfo{static_cast<PicModel>(i),
                                p.name,
                                p.family,
                                p.programWords,
                                p.eepromBytes,
                                p.deviceId != 0,
                                p.deviceId,
                                f.deviceIdMask,
                                p.configMask != 0 ? p.configMask : f.configMask,
                                f.protectionMask,
                                f.commands,
                                f.disputedCommands,
                                waitsOf(f, true),
                                waitsOf(f, false),
                                &f,
                                p.latchWords != 0 ? p.latchWords : f.latchWords,
                                p.calibrationWords != 0 ? p.calibrationWords : f.calibrationWords};
        }
        return r;
    }();
    return rows;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts keep negative char values away from toupper(), where they are undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

const PicModelInfo& picModelInfo(PicModel model) { return models()[static_cast<std::size_t>(model)]; }

const PicFamilyFacts& picFamilyFacts(PicFamily family) { return kFamilies[static_cast<std::size_t>(family)]; }

const PicLeastTimes& picLeastTimes(PicModel model) { return picModelInfo(model).facts->times; }

std::optional<PicModel> picModelByName(std::string_view name)
{
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())))
        name.remove_prefix(1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.remove_suffix(1);
    // The blanks have to be gone before the prefix is looked for: " pic16f73 " becomes "pic16f73",
    // then "16f73", which matches the row "16F73".
    if (name.size() > 3 && equalsIgnoreCase(name.substr(0, 3), "PIC"))
        name.remove_prefix(3);
    for (const auto& row : models()) {
        if (equalsIgnoreCase(name, row.name))
            return row.model;
    }
    return std::nullopt;
}

std::vector<std::string_view> picModelNames()
{
    std::vector<std::string_view> names;
    names.reserve(kPicModelCount);
    for (const auto& row : models())
        names.push_back(row.name);
    return names;
}

std::uint16_t picProtectedFrom(const PicModelInfo& info, std::uint16_t config)
{
    const std::uint16_t none = info.programWords;
    const PicFamilyFacts& f = *info.facts;
    switch (f.protection) {
    case ProtectionKind::AnyBitOn: return (config & f.protectionMask) == f.protectionMask ? none : 0;
    case ProtectionKind::Pairs87x:
        // Both copies of CP1:CP0; the stronger setting wins where they differ.
        switch (((config >> 12) & 3u) & ((config >> 4) & 3u)) {
        case 3: return none;
        case 2: return static_cast<std::uint16_t>(info.programWords - 256);
        case 1: return static_cast<std::uint16_t>(info.programWords / 2);
        default: return 0;
        }
    case ProtectionKind::Pairs62x:
        // 10 protects 0x400 up, which the 1K 16F627 does not have.
        switch (((config >> 12) & 3u) & ((config >> 10) & 3u)) {
        case 3: return none;
        case 2: return info.programWords > 0x400 ? std::uint16_t{0x400} : none;
        case 1: return 0x200;
        default: return 0;
        }
    case ProtectionKind::OneBit: {
        const auto cp = static_cast<std::uint16_t>(f.protectionMask & ~f.eepromProtectBit);
        return (config & cp) != 0 ? none : 0;
    }
    }
    return none;
}

bool picEepromProtectBit(const PicModelInfo& info, std::uint16_t config)
{
    // The bit is active low: a cleared bit means protected. Parts without EEPROM or without such a
    // bit are never reported as protected here.
    const std::uint16_t cpd = info.facts->eepromProtectBit;
    if (info.eepromBytes == 0 || cpd == 0)
        return false;
    return (config & cpd) == 0;
}

}  // namespace kolbrix::sim
