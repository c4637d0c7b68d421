// "Schnell": the burn at the chips' own timing, on the strict chip model, must write what
// Normal writes and fail the way Normal fails.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <random>

#include "support/device_bench.h"

namespace kolbrix::testing {
namespace {

using sim::PicEventKind;
using sim::PicModel;

// What a correct host never causes on the strict chip. The supply order is left out: a
// hand-switched board cannot choose it, and the chip only reports it.
void expectClean(const sim::VirtualPic& pic, const std::string& what)
{
    // Checks whatever the chip has recorded up to the call, so steps run later are not covered:
    // the round trip test calls it ahead of normalCompare, whose own events are left out.
    for (const auto& e : pic.events())
        EXPECT_EQ(e.kind, PicEventKind::ModeEntryOrder)
            << what << ": " << sim::picEventKindName(e.kind) << ": " << e.text << " at " << e.timeNs << " ns";
}

// Takes the family's open word and clears its protection bits, since a 0 switches protection on.
// For the 16F7x an open word of 0x3FFF would give 0x3FFF & ~0x0010 = 0x3FEF, the word
// operations_test.cpp also uses for a protected 16F77.
std::uint16_t protectedConfig(PicType type)
{
    const std::uint16_t open = unprotectedConfig(type);
    switch (deviceInfo(type).family) {
    // A plain mask here, not an inverted one: it keeps the low four bits and clears bits 13 to 4,
    // so 0x3FF1 would become 0x0001.
    case PicFamily::F84: return open & 0x000F;
    case PicFamily::F87x: return open & ~0x3130;
    case PicFamily::F7x: return open & ~0x0010;
    case PicFamily::F62x: return open & ~0x3D00;
    case PicFamily::F62xA:
    case PicFamily::F87xA:
    case PicFamily::F88:
    case PicFamily::F81x: return open & ~0x2100;
    case PicFamily::F12F6: return open & ~0x0180;
    case PicFamily::F88x:
    case PicFamily::F91x:
    case PicFamily::F785:
    case PicFamily::F683:
    case PicFamily::F635: return open & ~0x00C0;
    case PicFamily::F716:
    case PicFamily::F7x7: return open & ~0x2000;
    case PicFamily::F72: return open & ~0x0010;
    case PicFamily::F61x: return open & ~0x0040;
    }
    return open;
}

// Program words from 0 (words of them, 0 for the whole memory; some left out, some blank),
// the whole EEPROM, two IDs and a configuration word.
void fillImage(DeviceBench& b, int words, std::uint32_t seed)
{
    // The standard fixes the sequence of mt19937 for a seed, so the same part, word count and seed
    // give the same image on two benches; the comparisons between the profiles depend on that.
    // Left-out and blank addresses draw no number, so changing either rule shifts all later
    // values, the EEPROM bytes included.
    std::mt19937 random(seed);
    const int size = b.chip.LastProgramAddress.value() + 1;
    // With 40 words, addresses 3, 10, 17, 24, 31 and 38 are absent and 5, 16 and 27 are present
    // but blank, which leaves 31 random words.
    for (int a = 0; a < (words == 0 ? size : std::min(words, size)); ++a)
        if (a % 7 != 3)
            b.image.HexImage[a] = a % 11 == 5 ? 0x3FFF : static_cast<std::uint16_t>(random() & 0x3FFF);
    for (int a = 0; a <= b.chip.LastDataAddress.value(); ++a)
        b.image.HexImage[kEepromAddress + a] = static_cast<std::uint16_t>(random() & 0xFF);
    b.image.IdValues = {0x5, 0x8000, 0xA, 0x8000};
    b.image.ConfigWord = ConfigBits(unprotectedConfig(b.chip.SelectedType));
    b.ops.setDataEeprom(b.chip.hasEeprom());
}

// Either profile on the strict chip.
struct FastBench : DeviceBench {
    explicit FastBench(PicModel model, int treiber = 1, int schalter = 1, bool qd = false,
                       TimingProfile profile = TimingProfile::Schnell)
        : DeviceBench(model, treiber, schalter, qd, sim::strictPicOptions())
    {
        settings.Timing = profile;
        quiet();
    }
    // The chip as Normal's "Vergleichen" sees it.
    int normalCompare()
    {
        // The bench stays on Normal afterwards, so whatever a test runs on it next, such as the
        // read() in FullImagesVerify, is Normal too. The burn under test has to come first.
        settings.Timing = TimingProfile::Normal;
        compare();
        return errors.total();
    }
};

const PicModel kModels[] = {PicModel::P16F84,  PicModel::P16F84A, PicModel::P16F870, PicModel::P16F873,
                            PicModel::P16F877, PicModel::P16F73,  PicModel::P16F77,  PicModel::P16F627,
                            PicModel::P16F628};
// One part of each family and command set.
const PicModel kFamilies[] = {PicModel::P16F84, PicModel::P16F84A, PicModel::P16F877, PicModel::P16F77,
                              PicModel::P16F628};

TEST(FastBurn, RoundTripOnEveryFamilyAndWiringOfTheStrictChip)
{
    for (PicModel model : kFamilies)
        for (int t = 0; t < kTreiberCount; ++t)
            for (int s = 0; s < kSchalterCount; ++s) {
                const HardwareSettings wiring = LinkBench::makeSettings(t, s, false);
                if (wiringConflict(wiring))
                    continue;
                const std::string what = std::string(sim::picModelInfo(model).name) + " Treiber "
                    + std::to_string(t) + " Schalter " + std::to_string(s);
                FastBench b(model, t, s);
                fillImage(b, 40, 7);
                ASSERT_TRUE(b.program()) << what;
                EXPECT_EQ(b.errors.total(), 0) << what;
                expectClean(b.pic, what);
                // The burn has already verified itself on Schnell. Reading the chip again on
                // Normal keeps a mistake that Schnell's writing and reading share from passing
                // unseen.
                EXPECT_EQ(b.normalCompare(), 0) << what;
            }
}

TEST(FastBurn, QuickAndDirtyBoardBurnsWithoutReadingBack)
{
    for (PicModel model : {PicModel::P16F84A, PicModel::P16F877, PicModel::P16F77, PicModel::P16F628}) {
        FastBench b(model, 1, 2, true);
        fillImage(b, 24, 3);
        ASSERT_TRUE(b.program());
        expectClean(b.pic, sim::picModelInfo(model).name.data());
        // Without reading back, the error counts cannot show a bad cell, so the checks below look
        // straight into the model's memory. Address 3 is absent from the image and must still be
        // blank, while 5 is present with 0x3FFF as its value.
        EXPECT_EQ(b.pic.counters().reads, 0u);
        for (int a = 0; a < 24; ++a) {
            const std::uint16_t want = IsPresent(b.image.HexImage, a) ? b.image.HexImage[a] : 0x3FFF;
            EXPECT_EQ(b.pic.programWord(static_cast<std::uint16_t>(a)), want) << a;
        }
        // The AND keeps only the bits the file sets, so bits the file has at 0 take no part in
        // this comparison.
        EXPECT_EQ(b.pic.configWord() & b.image.ConfigWord.cell(), b.image.ConfigWord.cell());
    }
}

// Parts whose sequences come from their family rows alone, each in both profiles.
const PicModel kWholeInBothProfiles[] = {PicModel::P16F716, PicModel::P16F737, PicModel::P16F747,
                                         PicModel::P16F767, PicModel::P16F777, PicModel::P16F72};

// Whole chips, each family once: every word, the EEPROM, IDs and configuration word(s),
// read back as the file has them.
TEST(FastBurn, FullImagesVerify)
{
    std::vector<std::pair<PicModel, TimingProfile>> runs;
    for (PicModel model : kFamilies)
        runs.emplace_back(model, TimingProfile::Schnell);
    for (PicModel model : kWholeInBothProfiles)
        for (TimingProfile profile : {TimingProfile::Normal, TimingProfile::Schnell})
            runs.emplace_back(model, profile);
    for (auto [model, profile] : runs) {
        const std::string what = std::string(sim::picModelInfo(model).name)
            + (profile == TimingProfile::Normal ? " Normal" : " Schnell");
        FastBench b(model, 1, 1, false, profile);
        fillImage(b, 0, 11);
        const sim::PicFamilyFacts& f = *b.pic.info().facts;
        // Every implemented bit of a second word cleared.
        const auto word2 = static_cast<std::uint16_t>(0x3FFF & ~f.config2Mask);
        if (f.configWords > 1)
            b.image.HexImage[kConfig2Address] = word2;
        ASSERT_TRUE(b.program()) << what;
        EXPECT_EQ(b.errors.total(), 0) << what;
        expectClean(b.pic, what);
        EXPECT_EQ(b.normalCompare(), 0) << what;
        ASSERT_TRUE(b.read()) << what;
        for (int a = 0; a <= b.chip.LastProgramAddress.value(); ++a)
            if (IsPresent(b.image.HexImage, a)) {
                ASSERT_EQ(b.image.ChipImage[a], b.image.HexImage[a]) << what << " at " << a;
            }
        EXPECT_EQ(b.image.ChipImage[cellOf(idLocation(2))], 0xA) << what;
        // Bits outside configMask read as 1 whatever the file says, so they are ORed into the
        // expected value: with a mask of 0x01FF, a file word of 0x0100 would read as 0x3E00 |
        // 0x0100 = 0x3F00.
        EXPECT_EQ(b.image.ChipImage[kConfigAddress], b.image.ConfigWord.cell() | (~f.configMask & 0x3FFF)) << what;
        if (f.configWords > 1) {
            EXPECT_EQ(b.image.ChipImage[kConfig2Address], word2) << what;
        }
    }
}

TEST(FastBurn, WritesWhatNormalWritesInAFractionOfItsVirtualTime)
{
    std::int64_t took[2] = {};
    std::vector<std::uint16_t> words[2];
    for (TimingProfile profile : {TimingProfile::Normal, TimingProfile::Schnell}) {
        FastBench b(PicModel::P16F877, 1, 1, false, profile);
        fillImage(b, 0, 4);
        // Taken after the image is filled and on the bench's virtual clock, so the ratio below
        // does not depend on the speed of the machine that runs the test.
        const std::int64_t start = b.clock.nowNs();
        ASSERT_TRUE(b.program());
        EXPECT_EQ(b.errors.total(), 0);
        // The profile's enum value is the array index. The last two checks rely on Normal being 0
        // and Schnell being 1: a Normal burn of 8 virtual seconds would need a Schnell burn of
        // under 2.
        const auto i = static_cast<std::size_t>(profile);
        took[i] = b.clock.nowNs() - start;
        for (int a = 0; a <= b.chip.LastProgramAddress.value(); ++a)
            words[i].push_back(b.pic.programWord(static_cast<std::uint16_t>(a)));
    }
    EXPECT_EQ(words[1], words[0]);
    EXPECT_LT(took[1] * 4, took[0]);
}

TEST(FastBurn, LiftsProtectionAndBurnsProtectedImages)
{
    for (PicModel model : kModels) {
        const std::string what(sim::picModelInfo(model).name);
        // A protected chip with old contents: the burn's erase must take protection along.
        FastBench b(model);
        for (int a = 0; a < 64; ++a)
            b.pic.setProgramWord(static_cast<std::uint16_t>(a), 0x0123);
        for (int i = 0; i < 4; ++i)
            b.pic.setIdWord(i, 0x3F80);
        b.pic.setConfigWord(protectedConfig(b.chip.SelectedType));
        // Makes sure the chip really starts out protected. Without this, a wrong mask in
        // protectedConfig would let the check after the burn pass with nothing to lift.
        ASSERT_TRUE(b.pic.codeProtected()) << what;
        fillImage(b, 64, 5);
        // Address 5 is blank in the image while the chip still holds 0x0123 there, so the burn
        // verifies only if the old word is gone.
        ASSERT_TRUE(b.program()) << what;
        EXPECT_EQ(b.errors.total(), 0) << what;
        expectClean(b.pic, what);
        EXPECT_FALSE(b.pic.codeProtected()) << what;
        EXPECT_EQ(b.normalCompare(), 0) << what;

        // A protected image verifies before its configuration word switches protection on.
        FastBench p(model);
        fillImage(p, 64, 9);
        p.image.ConfigWord = ConfigBits(protectedConfig(p.chip.SelectedType));
        ASSERT_TRUE(p.program()) << what;
        EXPECT_EQ(p.errors.total(), 0) << what;
        expectClean(p.pic, what);
        // No normalCompare follows for this bench: with protection on, a read through the
        // programming interface no longer gives the program words. The verify inside program() has
        // the say on those, and the configuration word and IDs are taken from the model directly.
        EXPECT_TRUE(p.pic.codeProtected()) << what;
        EXPECT_EQ(p.pic.configWord(), p.image.ConfigWord.cell()) << what;
        EXPECT_EQ(p.pic.idWord(0) & 0x0F, 0x5) << what;
        EXPECT_EQ(p.pic.idWord(2) & 0x0F, 0xA) << what;
    }
}

// The same fault in both profiles: the same counts, boxes, gauge colour and result, and
// the chip switched off at the end.
TEST(FastBurn, FaultsEndAsInNormal)
{
    struct Case {
        const char* name;
        std::function<void(DeviceBench&)> inject;
        bool on7x;  // the 16F7x has no EEPROM, and Normal reads none of its IDs back
    };
    // A planted fault must hit a cell the image fills. Of the 32 words, address 9 holds a random
    // one (9 % 7 = 2, 9 % 11 = 9), whereas 3 is absent and 5 is blank, which a cell stuck at
    // 0x3FFF would match. Likewise kIdAddress + 2 is one of the two IDs fillImage sets.
    const std::vector<Case> cases{
        {"cell that will not program", [](DeviceBench& b) { b.pic.addDeadCell(9); }, true},
        {"EEPROM byte that will not program", [](DeviceBench& b) { b.pic.addDeadCell(kEepromAddress + 3); }, false},
        {"ID that will not program", [](DeviceBench& b) { b.pic.addDeadCell(kIdAddress + 2); }, false},
        {"flaky EEPROM bit", [](DeviceBench& b) { b.pic.addFlakyBit(kEepromAddress + 1, 0); }, false},
        {"data line stuck high", [](DeviceBench& b) { b.board.setDataStuck(true); }, true},
        {"wrong chip", [](DeviceBench& b) { b.pic.setDeviceIdOverride(0x0D00); }, true},
    };
    for (PicModel model : {PicModel::P16F628, PicModel::P16F877, PicModel::P16F84A, PicModel::P16F77})
        for (const Case& c : cases) {
            const std::string what = std::string(sim::picModelInfo(model).name) + ": " + c.name;
            struct Outcome {
                bool ran;
                ErrorStatistics errors;
                std::vector<std::string> messages;
                Rgb colour;
            };
            // Each profile gets a bench of its own with the same seed, so nothing one run leaves
            // on the chip or in the counts reaches the other. The outcome is copied out before the
            // bench goes away.
            auto run = [&](TimingProfile profile) {
                FastBench b(model, 1, 1, false, profile);
                fillImage(b, 32, 13);
                c.inject(b);
                const bool ran = b.program();
                EXPECT_FALSE(b.pic.inProgrammingMode()) << what;
                EXPECT_FALSE(b.board.pins().vdd || b.board.pins().vpp) << what;
                return Outcome{ran, b.errors, b.recorder.messages, b.recorder.gauge.colour};
            };
            const Outcome normal = run(TimingProfile::Normal);
            const Outcome fast = run(TimingProfile::Schnell);
            EXPECT_EQ(fast.ran, normal.ran) << what;
            EXPECT_EQ(fast.errors.ProgramErrors, normal.errors.ProgramErrors) << what;
            EXPECT_EQ(fast.errors.DataErrors, normal.errors.DataErrors) << what;
            EXPECT_EQ(fast.errors.ConfigIdErrors, normal.errors.ConfigIdErrors) << what;
            EXPECT_EQ(fast.messages, normal.messages) << what;
            EXPECT_EQ(fast.colour, normal.colour) << what;
            // Equal outcomes alone could also come from two runs in which the fault never showed.
            // The sum catches both ways of failing: a burn that ran must have counted something,
            // and one refused with no counts still gives 0 + 1 = 1.
            if (c.on7x || deviceInfo(*listTypeFor(model)).facts().sequences != SequenceKind::Pairs) {
                EXPECT_GT(normal.errors.total() + (normal.ran ? 0 : 1), 0) << what << ": the fault shows";
            }
        }
}

TEST(FastBurn, SignalStopsTheBurnWithTheChipSwitchedOff)
{
    for (const int frames : {40, 300, 1000}) {
        FastBench b(PicModel::P16F877);
        fillImage(b, 200, 2);
        int seen = 0;
        // The count goes up with each call of the check, and from call number frames on the answer
        // stays SIGINT. The three limits stop the burn at three different depths, and program()
        // must leave by throwing CommandStopped, with the supplies already off when it is caught.
        b.link.setStopCheck([&] { return ++seen >= frames ? SIGINT : 0; });
        try {
            b.program();
            ADD_FAILURE() << "not stopped after " << frames << " frames";
        } catch (const CommandStopped& stop) {
            EXPECT_EQ(stop.signal(), SIGINT);
        }
        EXPECT_FALSE(b.pic.inProgrammingMode()) << frames;
        EXPECT_FALSE(b.board.pins().vdd || b.board.pins().vpp) << frames;
    }
}

TEST(FastBurn, EarlierBuildKeepsNormalWhateverTheSettingsSay)
{
    DeviceBench normal(PicModel::P16F628);
    normal.useEarlyBuild();
    DeviceBench asked(PicModel::P16F628);
    asked.useEarlyBuild();
    asked.settings.Timing = TimingProfile::Schnell;
    for (DeviceBench* b : {&normal, &asked}) {
        fillImage(*b, 8, 1);
        // Clears what the setup left in the trace, so that the comparison at the end covers the
        // burn alone. Both benches hold the same 8-word image, so a single line that Schnell
        // changed would break the equality.
        b->clearTrace();
        ASSERT_TRUE(b->program());
    }
    EXPECT_EQ(asked.lines(), normal.lines());
}

}  // namespace
}  // namespace kolbrix::testing
