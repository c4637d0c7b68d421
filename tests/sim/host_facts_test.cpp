// The host's part and family rows held against the simulator's own table, which is written
// from the data sheets apart from them: a wrong host fact fails here by name.

#include "chip/device_table.h"
#include "chip/family.h"
#include "sim/pic_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace kolbrix {
namespace {

// Finds the simulator's row by the host's name for the part. A name the simulator lacks fails the
// test but does not end it: the 16F84's row is used then, so the mismatches reported after that
// follow from the unknown name.
const sim::PicModelInfo& chipOf(const PartInfo& part)
{
    const auto model = sim::picModelByName(part.name);
    EXPECT_TRUE(model.has_value()) << part.name;
    return sim::picModelInfo(model.value_or(sim::PicModel::P16F84));
}

// Pairs the enumerators by name and not by number, so the two enums may be ordered differently.
// The return behind the switch is for a value that is none of the enumerators.
sim::BeginCycle chipKind(BeginCycle b)
{
    switch (b) {
    case BeginCycle::EraseAndProgram: return sim::BeginCycle::EraseAndProgram;
    case BeginCycle::ProgramOnly: return sim::BeginCycle::ProgramOnly;
    case BeginCycle::ExternalUntilEnd: return sim::BeginCycle::ExternalUntilEnd;
    case BeginCycle::RowEraseAndProgram: return sim::BeginCycle::RowEraseAndProgram;
    case BeginCycle::RowEraseUntilEnd: return sim::BeginCycle::RowEraseUntilEnd;
    }
    return sim::BeginCycle::EraseAndProgram;
}

// Everything but SelfTimed counts as ArmedByBegin.
sim::BulkErase chipKind(BulkErase b)
{
    return b == BulkErase::SelfTimed ? sim::BulkErase::SelfTimed : sim::BulkErase::ArmedByBegin;
}

TEST(HostFacts, TheHostKnowsTheSimulatedPartsByName)
{
    std::vector<std::string> host;
    for (const PartInfo& p : parts())
        host.emplace_back(p.name);
    std::vector<std::string> chip;
    for (const std::string_view n : sim::picModelNames())
        chip.emplace_back(n);
    // The tables may be in different order; sorted, the lists must match entry for entry, so a
    // part that is absent, extra or listed twice on one side fails.
    std::ranges::sort(host);
    std::ranges::sort(chip);
    EXPECT_EQ(host, chip);
}

TEST(HostFacts, SizesIdsAndFamilyRowsAgreeWithTheChips)
{
    for (const PartInfo& p : parts()) {
        SCOPED_TRACE(std::string(p.name));
        const sim::PicModelInfo& chip = chipOf(p);
        const sim::PicFamilyFacts& cf = *chip.facts;
        const FamilyInfo& hf = p.info();
        EXPECT_EQ(hf.name, cf.name);
        EXPECT_EQ(p.programWords, chip.programWords);
        EXPECT_EQ(p.eepromBytes, chip.eepromBytes);
        EXPECT_EQ(p.deviceId != 0, chip.hasDeviceId);
        // The host writes 0 for a part without an ID, the simulator keeps a flag; this line brings
        // both to one form.
        EXPECT_EQ(p.deviceId, chip.hasDeviceId ? chip.deviceId : 0);
        EXPECT_EQ(hf.deviceIdMask, chip.deviceIdMask);
        EXPECT_EQ(p.configMask(), chip.configMask);
        EXPECT_EQ(hf.unimplementedReadZero, cf.unimplementedReadZero);
        EXPECT_EQ(hf.configWords, cf.configWords);
        EXPECT_EQ(hf.config2Mask, cf.config2Mask);
        EXPECT_EQ(hf.protectionMask, chip.protectionMask);
        EXPECT_EQ(hf.eepromProtectBit, cf.eepromProtectBit);
        EXPECT_EQ(hf.osccalAddress, cf.osccalAddress);
        EXPECT_EQ(hf.bandGapMask, cf.bandGapMask);
        EXPECT_EQ(hf.calibrationWordAddress, cf.calibrationWordAddress);
        if (cf.calibrationWordAddress != 0) {
            EXPECT_EQ(hf.calibrationWords, chip.calibrationWords);
        }
        EXPECT_EQ(hf.debugVector, cf.debugVector);
        EXPECT_EQ(hf.configNeedsLoadData, cf.configNeedsLoadData);
        EXPECT_EQ(hf.vppFirst, cf.vppFirst());
        // Zero for an entry of another kind: the host's row must not carry a time there.
        EXPECT_EQ(hf.vppWithinNs, cf.entry == sim::PicEntry::VppWithin ? cf.vppWithinNs : 0);
        EXPECT_EQ(hf.endProgramming, cf.endProgramming);
        EXPECT_EQ(chipKind(hf.begin), cf.begin);
        EXPECT_EQ(chipKind(hf.bulkErase), cf.bulkErase);
        // A 0 in the host's row is not compared.
        if (hf.vppMaxMv != 0) {
            EXPECT_EQ(hf.vppMaxMv, cf.vppMaxMv);
        }
    }
}

TEST(HostFacts, TheHostSendsOnlyCommandsTheChipDecodes)
{
    for (const PartInfo& p : parts()) {
        SCOPED_TRACE(std::string(p.name));
        const sim::PicModelInfo& chip = chipOf(p);
        const FamilyInfo& hf = p.info();
        EXPECT_EQ(hf.commands & ~chip.commands, 0u) << "decoded in the host's row only";
        EXPECT_EQ(hf.disputedCommands, chip.disputedCommands);
        // Row Erase (16F88x, 16F91x, 16F785) is the one command the host has no use for.
        const std::uint32_t unused = chip.commands & sim::picCommandBit(sim::pic_cmd::RowErase);
        // Exact equality also catches the reverse: if the chip decodes Row Erase and the host's
        // row lists it too, the left side is 0 and the test fails.
        EXPECT_EQ(chip.commands & ~hf.commands, unused) << "decoded by the chip only";
    }
}

TEST(HostFacts, TheHostLoadsNoMoreWordsPerCycleThanTheChipLatches)
{
    for (const PartInfo& p : parts()) {
        SCOPED_TRACE(std::string(p.name));
        const int loaded = p.info().hostRowWords();
        // has_single_bit is false for 0, so this also demands at least one word.
        EXPECT_TRUE(std::has_single_bit(static_cast<unsigned>(loaded))) << loaded;
        EXPECT_LE(loaded, chipOf(p).latchWords);
        // A part's own latch count goes before the family's; 0 means the family's applies.
        EXPECT_EQ(p.latchWords != 0 ? p.latchWords : p.info().latchWords, chipOf(p).latchWords);
    }
}

// Every setting of the protection bits, with the other bits erased and once cleared.
std::vector<std::uint16_t> configWords(std::uint16_t protectionMask)
{
    std::vector<std::uint16_t> words;
    // Walks the subsets of the mask downwards: subtracting 1 and masking gives the next smaller
    // one. For 0x3030 that is 0x3030, 0x3020, 0x3010, 0x3000, 0x2030 and so on, 16 in all. The end
    // is tested after 0 has been stored, because the step from 0 wraps round to the full mask.
    for (std::uint16_t sub = protectionMask;; sub = static_cast<std::uint16_t>((sub - 1) & protectionMask)) {
        const auto off = static_cast<std::uint16_t>(protectionMask & ~sub);
        words.push_back(static_cast<std::uint16_t>(0x3FFF & ~off));
        words.push_back(static_cast<std::uint16_t>(sub));
        if (sub == 0)
            break;
    }
    return words;
}

TEST(HostFacts, ProtectionMapsToTheSameAddressesAsOnTheChip)
{
    for (const PartInfo& p : parts()) {
        SCOPED_TRACE(std::string(p.name));
        const sim::PicModelInfo& chip = chipOf(p);
        const FamilyInfo& hf = p.info();
        for (std::uint16_t word : configWords(chip.protectionMask)) {
            // As a read gives it: unimplemented bits read 1 where the part has them so.
            const auto config = static_cast<std::uint16_t>((word & chip.configMask) | (~chip.configMask & 0x3FFF));
            EXPECT_EQ(protectedFrom(p.family, p.programWords, config), sim::picProtectedFrom(chip, config))
                << std::hex << config;
            // A protection bit is in force when it is 0. A part without EEPROM, or whose family
            // has no such bit, must count as unprotected on both sides.
            const bool hostCpd = p.eepromBytes != 0 && hf.eepromProtectBit != 0 && (config & hf.eepromProtectBit) == 0;
            EXPECT_EQ(hostCpd, sim::picEepromProtectBit(chip, config)) << std::hex << config;
        }
    }
}

// The type list entry the host picks for a chip's ID word, revision bits set, holds the
// chip's sizes.
TEST(HostFacts, TheTypeListHoldsEachChipsSizesUnderItsId)
{
    for (const std::string_view name : sim::picModelNames()) {
        SCOPED_TRACE(std::string(name));
        const sim::PicModelInfo& chip = sim::picModelInfo(*sim::picModelByName(name));
        // Stays for chips that have no ID word to look up.
        std::optional<PicType> type = PicType::Pic16F84;
        if (chip.hasDeviceId) {
            // With the revision bits all set, a lookup that compared the whole word with the bare
            // ID would fail.
            const auto word = static_cast<std::uint16_t>(chip.deviceId | chip.facts->revisionMask());
            type = partTypeFromDeviceId(word);
            if (!type)
                type = picTypeFromDeviceId(word & kDeviceIdMask);
        }
        // The optional is dereferenced next, so a miss has to end the test.
        ASSERT_TRUE(type.has_value());
        const DeviceInfo& d = deviceInfo(*type);
        EXPECT_EQ(d.programWords, chip.programWords) << d.listText;
        EXPECT_EQ(d.dataBytes, chip.eepromBytes) << d.listText;
        EXPECT_EQ(partByName(name).value_or(PartInfo{}).family, d.family) << d.listText;
        // The 16F636 and 16F639 share one ID: it names both.
        if (chip.hasDeviceId) {
            const std::string names =
                partNamesByDeviceId(static_cast<std::uint16_t>(chip.deviceId | chip.facts->revisionMask()));
            EXPECT_TRUE(names == name || names == "16F636/16F639") << names;
        }
    }
}

}  // namespace
}  // namespace kolbrix
