// Every wait the host leaves a chip, measured on the wire, against the chip's least times:
// every cycle of every command of both profiles for one part of each family, and every
// entry into programming mode (the Vpp-first second try of a 16F627/628 too) on every
// wiring. The times are the simulated chip's; the host's tables are not asked.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/device_bench.h"
#include "support/wire_waits.h"

namespace kolbrix::testing {
namespace {

using sim::PicModel;

// The first part of each of the simulated chip's families.
std::vector<PicModel> oneOfEachFamily()
{
    std::vector<PicModel> models;
    std::vector<sim::PicFamily> seen;
    for (std::size_t i = 0; i < sim::kPicModelCount; ++i) {
        const sim::PicModelInfo& info = sim::picModelInfo(static_cast<PicModel>(i));
        if (std::find(seen.begin(), seen.end(), info.family) == seen.end()) {
            seen.push_back(info.family);
            models.push_back(info.model);
        }
    }
    return models;
}

std::string seenText(const WireWaits& w)
{
    std::string all;
    for (const auto& [what, s] : w.seen)
        all += "  " + what + ": " + std::to_string(s.count) + "x, shortest " + std::to_string(s.shortestNs)
            + " ns, least " + std::to_string(s.leastNs) + " ns\n";
    return all;
}

std::string shortfallText(const WireWaits& w)
{
    std::string all;
    for (std::size_t i = 0; i < w.shortfalls.size() && i < 20; ++i)
        all += "  " + w.shortfalls[i] + "\n";
    return all;
}

// A bench whose socket holds the watcher in front of the strict chip.
struct WatchedBench : DeviceBench {
    WatchedBench(PicModel model, int treiber, int schalter, bool qd, bool fast)
        : DeviceBench(model, treiber, schalter, qd, sim::strictPicOptions()), waits(socket, pic.info())
    {
        board.insert(&waits);
        settings.Timing = fast ? TimingProfile::Schnell : TimingProfile::Normal;
        quiet();
    }
    WireWaits waits;
};

// A protected image of words at both ends of the memory, the EEPROM and IDs: every kind
// of cycle.
void fillImage(DeviceBench& b)
{
    const int words = b.chip.LastProgramAddress.value() + 1;
    for (int a = 0; a < words; a = a == 40 ? words - 9 : a + 1)
        b.image.HexImage[a] = a % 9 == 4 ? 0x3FFF : static_cast<std::uint16_t>((a * 53 + 7) & 0x3FFF);
    for (DataAddress at : b.chip.eepromBytes())
        b.image.HexImage[cellOf(at)] = static_cast<std::uint16_t>((at.value() * 13) & 0xFF);
    b.image.IdValues = {1, 0x8000, 3, 4};
    const std::uint16_t open = unprotectedConfig(b.chip.SelectedType);
    b.image.ConfigWord = ConfigBits(open & ~b.pic.info().protectionMask);
    if (b.pic.info().facts->configWords > 1)
        b.image.HexImage[kConfig2Address] = 0x3FFE;
    b.ops.setOsccal(sim::VirtualPic::kFactoryOsccal);
    b.ops.setDataEeprom(b.chip.hasEeprom());
}

class EveryCycle : public ::testing::TestWithParam<PicModel> {};

TEST_P(EveryCycle, OfEveryCommandInBothProfilesAndBuildsGetsItsLeastTime)
{
    const PicModel m = GetParam();
    // Normal and Schnell of the full build, and the earlier build where it knows the part.
    for (int run = 0; run < 3; ++run) {
        const bool fast = run == 1;
        const bool early = run == 2;
        if (early && !earlyBuildOperations().knows(deviceInfo(listTypeFor(m).value()).family))
            continue;
        SCOPED_TRACE(std::string(sim::picModelInfo(m).name) + (fast ? " Schnell" : " Normal") + (early ? " 1.8" : ""));
        WatchedBench b(m, 1, 1, false, fast);
        if (early)
            b.useEarlyBuild();
        fillImage(b);
        ASSERT_TRUE(b.program());
        ASSERT_TRUE(b.program()) << "over the protected chip";
        ASSERT_EQ(b.ops.removeProtection(), CommandStatus::Done);
        b.ops.setDataEeprom(false);
        b.image.ConfigWord = ConfigBits(unprotectedConfig(b.chip.SelectedType));
        ASSERT_TRUE(b.program());
        ASSERT_TRUE(b.compare());
        ASSERT_TRUE(b.read());
        ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
        b.ops.setDataEeprom(b.chip.hasEeprom());
        ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
        ASSERT_EQ(b.ops.checkBlank(), CommandStatus::Done);
        EXPECT_TRUE(b.waits.shortfalls.empty()) << shortfallText(b.waits) << seenText(b.waits);
        // Each kind of wait of the family was seen, or the watcher judged nothing.
        EXPECT_TRUE(b.waits.seen.contains("Begin Programming until End") || b.waits.seen.contains("Begin Programming")
                    || b.waits.seen.contains("Begin Programming Only"))
            << seenText(b.waits);
        if (b.chip.hasEeprom()) {
            EXPECT_TRUE(b.waits.seen.contains("EEPROM byte")) << seenText(b.waits);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WireWaits, EveryCycle, ::testing::ValuesIn(oneOfEachFamily()),
                         [](const auto& info) { return "P" + std::string(sim::picModelInfo(info.param).name); });

TEST(WireWaits, EveryEntryOnEveryWiringGetsItsLeastTimes)
{
    struct Wiring {
        int treiber;
        int schalter;
        bool qd;
    };
    for (bool early : {false, true}) {
        const LineRules& rules = early ? earlyBuildLines() : fullBuildLines();
        std::vector<Wiring> wirings;
        // Every pair of the setup dialog that does not drive one port bit twice; the
        // earlier build's has no AN589 items.
        for (int t = 0; t < (early ? 2 : kTreiberCount); ++t)
            for (int s = 0; s < (early ? 3 : kSchalterCount); ++s)
                if (!wiringConflict(LinkBench::makeSettings(t, s, false), rules))
                    wirings.push_back({t, s, false});
        wirings.push_back({1, 2, true});
        for (PicModel m : oneOfEachFamily()) {
            // The earlier build knows the eight older entries only, and no Schnell.
            if (early && !earlyBuildOperations().knows(deviceInfo(listTypeFor(m).value()).family))
                continue;
            for (const Wiring& w : wirings)
                for (bool fast : {false, true}) {
                    SCOPED_TRACE(std::string(sim::picModelInfo(m).name) + " Treiber " + std::to_string(w.treiber)
                                 + " Schalter " + std::to_string(w.schalter) + (w.qd ? " QD" : "")
                                 + (fast ? " Schnell" : " Normal") + (early ? " 1.8" : ""));
                    WatchedBench b(m, w.treiber, w.schalter, w.qd, fast);
                    if (early)
                        b.useEarlyBuild();
                    if (b.pic.info().family == sim::PicFamily::F62x) {
                        // MCLR off and the internal oscillator: Vdd first it runs, the second
                        // try comes Vpp first.
                        b.pic.setConfigWord(0x3F50);
                    }
                    b.image.HexImage[0] = 0x2800;
                    b.image.ConfigWord = ConfigBits(unprotectedConfig(b.chip.SelectedType));
                    b.ops.setOsccal(sim::VirtualPic::kFactoryOsccal);
                    // The Quick-and-Dirty board cannot keep a calibration: those parts stay
                    // untouched. A 16F628 that runs is not reached where Vdd stays on.
                    const bool untouched = w.qd && b.pic.info().facts->keepsCalibration();
                    const bool done = b.program();
                    if (b.pic.info().family != sim::PicFamily::F62x) {
                        EXPECT_EQ(done, !untouched);
                    }
                    EXPECT_EQ(b.waits.entries > 0, !untouched);
                    EXPECT_TRUE(b.waits.shortfalls.empty()) << shortfallText(b.waits) << seenText(b.waits);
                }
        }
    }
}

// Schnell waits the host's least times plus its margin: they are the chip's, where the
// reference gives two the larger, so no cycle is cut short and none waits for a value only
// some hosts keep.
TEST(WireWaits, TheHostsLeastTimesAreTheChips)
{
    for (std::size_t i = 0; i < sim::kPicModelCount; ++i) {
        const sim::PicWaits& chip = sim::picModelInfo(static_cast<PicModel>(i)).waits;
        const FamilyTimes& host = parts()[i].info().times;
        SCOPED_TRACE(std::string(parts()[i].name));
        EXPECT_EQ(host.beginNs, chip.eraseProgramNs);
        EXPECT_EQ(host.programOnlyNs, chip.programOnlyNs);
        EXPECT_EQ(host.eepromNs, chip.eepromNs);
        EXPECT_EQ(host.bulkEraseNs, chip.bulkEraseNs);
        EXPECT_EQ(host.chipEraseNs, chip.chipEraseNs);
        EXPECT_EQ(host.dischargeNs, chip.dischargeNs);
    }
}

}  // namespace
}  // namespace kolbrix::testing
