// Every chip on its strict simulated chip: every command of both profiles without an
// objection. The successors 16F627A/628A/648A and 16F873A-877A, the 16F87/88 and
// 16F818/819, the 12F629/675 and 16F630/676, and the 16F882-887: the parent's type refused,
// the supply order per family, and the Vpp-first second try for a 16F627/628 that runs its
// program.
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "support/device_bench.h"

namespace kolbrix::testing {
namespace {

using sim::PicEventKind;
using sim::PicModel;

// Words all over the memory (some blank, some absent), the whole EEPROM, IDs, a word.
void fillImage(DeviceBench& b, std::uint16_t config)
{
    // Three rows of eight and a few words around the middle of the memory.
    const int words = deviceInfo(b.chip.SelectedType).programWords;
    for (int a = 0; a < 24; ++a)
        b.image.HexImage[a] = a % 5 == 0 ? 0x3FFF : static_cast<std::uint16_t>((a * 37) & 0x3FFF);
    for (int a = words / 2 - 3; a < words / 2 + 3; a += 2)
        b.image.HexImage[a] = a % 5 == 0 ? 0x3FFF : static_cast<std::uint16_t>((a * 37) & 0x3FFF);
    for (DataAddress at : b.chip.eepromBytes())
        b.image.HexImage[cellOf(at)] = static_cast<std::uint16_t>((at.value() * 11) & 0xFF);
    b.image.IdValues = {1, 2, 3, 4};
    b.image.ConfigWord = ConfigBits(config);
}

class EveryCommandOfBothProfiles : public ::testing::TestWithParam<PicModel> {};

// Burn, verify, read, erase and "CP entfernen" of every chip in both profiles: not one
// objection of the strict chip.
TEST_P(EveryCommandOfBothProfiles, OnTheStrictChip)
{
    const PicModel m = GetParam();
    for (bool fast : {false, true}) {
        SCOPED_TRACE(std::string(sim::picModelInfo(m).name) + (fast ? " Schnell" : " Normal"));
        DeviceBench b(m, 1, 1, false, sim::strictPicOptions());
        b.settings.Timing = fast ? TimingProfile::Schnell : TimingProfile::Normal;
        b.quiet();
        const std::uint16_t open = unprotectedConfig(b.chip.SelectedType);
        const bool eeprom = b.chip.hasEeprom();
        // A protected word: the chip must still be erased, and read-back checked before.
        fillImage(b, open & ~b.pic.info().protectionMask);
        // A protected 12F629 reads its calibration word as 0: given for "CP entfernen".
        const bool calibrated = b.pic.info().facts->osccalAddress != 0;
        b.ops.setOsccal(sim::VirtualPic::kFactoryOsccal);
        // The second configuration word from the file's 0x2008 cell, its lowest
        // implemented bit cleared.
        const bool twoWords = b.pic.info().facts->configWords > 1;
        const std::uint16_t mask2 = b.pic.info().facts->config2Mask;
        const auto word2 = static_cast<std::uint16_t>(0x3FFF & ~(mask2 & -mask2));
        if (twoWords)
            b.image.HexImage[kConfig2Address] = word2;
        b.ops.setDataEeprom(eeprom);
        ASSERT_TRUE(b.program());
        if (twoWords) {
            EXPECT_EQ(b.pic.configWord2(), word2);
        }
        EXPECT_EQ(b.errors.total(), 0);
        EXPECT_TRUE(b.pic.codeProtected());
        for (int a = 0; a < b.pic.info().programWords; ++a)
            if (!calibrated || a != b.pic.info().facts->osccalAddress) {
                ASSERT_EQ(b.pic.programWord(static_cast<std::uint16_t>(a)), b.image.HexImage[a] & 0x3FFF) << a;
            }
        EXPECT_TRUE(b.pic.calibrationKept());
        if (eeprom) {
            EXPECT_EQ(b.pic.eepromByte(5), 55);
        }
        EXPECT_EQ(b.pic.idWord(3), 0x3F84);

        // Unprotect takes everything; then a burn without EEPROM keeps the EEPROM of the
        // chip, also where the erase the burn starts with takes it (87xA).
        ASSERT_EQ(b.ops.removeProtection(), CommandStatus::Done);
        EXPECT_EQ(b.errors.total(), 0);
        EXPECT_FALSE(b.pic.codeProtected());
        if (eeprom) {
            EXPECT_EQ(b.pic.eepromByte(5), 0xFF);
        }
        fillImage(b, open);
        ASSERT_TRUE(b.program());
        b.ops.setDataEeprom(false);
        b.image.HexImage[1] = 0x0ABC;
        ASSERT_TRUE(b.program());
        EXPECT_EQ(b.errors.total(), 0);
        EXPECT_EQ(b.pic.programWord(1), 0x0ABC);
        if (eeprom) {
            EXPECT_EQ(b.pic.eepromByte(5), 55) << "kept without \"incl. DataEEProm\"";
        }
        ASSERT_TRUE(b.compare());
        EXPECT_EQ(b.errors.total(), 0);
        ASSERT_TRUE(b.read());
        EXPECT_EQ(b.image.ChipImage[1], 0x0ABC);
        EXPECT_EQ(b.image.ChipImage[kConfig2Address], twoWords ? word2 : AbsentMark);

        ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
        EXPECT_EQ(b.errors.total(), 0);
        if (eeprom) {
            EXPECT_EQ(b.pic.eepromByte(5), 55) << "erase without EEPROM";
        }
        b.ops.setDataEeprom(eeprom);
        ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
        EXPECT_EQ(b.errors.total(), 0);
        if (eeprom) {
            EXPECT_EQ(b.pic.eepromByte(5), 0xFF);
        }
        // The older 16F84/84A and 16F627/628 erases leave the configuration word as it was.
        const std::uint16_t erased = calibrated ? 0x01FF | sim::VirtualPic::kFactoryBandGap : 0x3FFF;
        if (b.pic.configWord() != open) {
            EXPECT_EQ(b.pic.configWord(), erased);
        }
        EXPECT_TRUE(b.pic.calibrationKept());
        if (twoWords) {
            EXPECT_EQ(b.pic.configWord2(), 0x3FFF);
        }
        // The 16F627/628 is entered Vdd first as described, Vpp first only when no chip
        // answers; its chip reports the order and takes it, as the command line does.
        for (const sim::PicEvent& e : b.pic.events())
            EXPECT_TRUE(e.kind == PicEventKind::ModeEntryOrder && b.pic.info().family == sim::PicFamily::F62x)
                << events(b.pic);
    }
}

std::vector<PicModel> everyChip()
{
    std::vector<PicModel> all;
    for (std::size_t i = 0; i < sim::kPicModelCount; ++i)
        all.push_back(static_cast<PicModel>(i));
    return all;
}

INSTANTIATE_TEST_SUITE_P(Every, EveryCommandOfBothProfiles, ::testing::ValuesIn(everyChip()),
                         [](const auto& info) { return "P" + std::string(sim::picModelInfo(info.param).name); });

TEST(Successors, ParentAndSuccessorAreWrongTypesForEachOther)
{
    struct Case {
        PicModel chip;
        PicType selected;
    };
    for (const Case& c : {Case{PicModel::P16F628A, PicType::Pic16F628}, Case{PicModel::P16F628, PicType::Pic16F628A},
                          Case{PicModel::P16F877A, PicType::Pic16F876_877},
                          Case{PicModel::P16F877, PicType::Pic16F876A_877A},
                          // The 16F88x and the 16F91x, the 16F91x and the 16F785.
                          Case{PicModel::P16F887, *listTypeFor(PicModel::P16F917)},
                          Case{PicModel::P16F917, PicType::Pic16F886_887},
                          Case{PicModel::P16F913, *listTypeFor(PicModel::P16F785)},
                          Case{PicModel::P16F785, *listTypeFor(PicModel::P16F913)},
                          // The 12F629/675 and the 12F683, the 16F630/676 and the 16F684.
                          Case{PicModel::P12F675, *listTypeFor(PicModel::P12F683)},
                          Case{PicModel::P12F683, PicType::Pic12F629_675},
                          Case{PicModel::P16F676, *listTypeFor(PicModel::P16F684)},
                          Case{PicModel::P16F690, PicType::Pic16F630_676},
                          // The 12F61x and the 12F629/675 and 12F683 whose algorithms it does not follow.
                          Case{PicModel::P12F675, *listTypeFor(PicModel::P12F615)},
                          Case{PicModel::P12F615, PicType::Pic12F629_675},
                          Case{PicModel::P12F683, *listTypeFor(PicModel::P12F617)},
                          Case{PicModel::P16F616, *listTypeFor(PicModel::P16F684)},
                          // The 12F635 and 16F636/639 and the 12F629/675 and 16F630/676, and
                          // their siblings of the same data sheet with another word.
                          Case{PicModel::P12F629, *listTypeFor(PicModel::P12F635)},
                          Case{PicModel::P12F635, PicType::Pic12F629_675},
                          Case{PicModel::P16F630, *listTypeFor(PicModel::P16F639)},
                          Case{PicModel::P16F636, PicType::Pic16F630_676},
                          Case{PicModel::P12F683, *listTypeFor(PicModel::P12F635)},
                          Case{PicModel::P16F639, *listTypeFor(PicModel::P16F684)},
                          // The 16F7x's kin: their own data sheets, the 16F7x's algorithm differs.
                          Case{PicModel::P16F73, *listTypeFor(PicModel::P16F716)},
                          Case{PicModel::P16F716, PicType::Pic16F73_74},
                          Case{PicModel::P16F77, *listTypeFor(PicModel::P16F777)},
                          Case{PicModel::P16F767, PicType::Pic16F76_77},
                          Case{PicModel::P16F73, *listTypeFor(PicModel::P16F72)},
                          Case{PicModel::P16F72, PicType::Pic16F73_74}}) {
        DeviceBench b(c.chip, 1, 1, false, sim::strictPicOptions());
        b.chip.applyType(c.selected);
        fillImage(b, 0x3F72);
        const std::uint64_t cycles = b.pic.counters().programCycles + b.pic.counters().eraseCycles;
        EXPECT_EQ(b.workflow().program(), CommandStatus::WrongType) << sim::picModelInfo(c.chip).name;
        EXPECT_EQ(b.ops.erase(), CommandStatus::WrongType);
        EXPECT_EQ(b.pic.counters().programCycles + b.pic.counters().eraseCycles, cycles) << "nothing written";
    }
}

TEST(Successors, The62xAIsEnteredVppFirstAndThe87xAVddFirst)
{
    // A 62xA whose program runs on its own oscillator without MCLR: only Vpp first reaches it.
    DeviceBench a(PicModel::P16F628A, 1, 1, false, sim::strictPicOptions());
    a.pic.setConfigWord(0x3F50);
    a.ops.Autodetect2();
    EXPECT_EQ(a.chip.SelectedType, PicType::Pic16F628A);
    EXPECT_TRUE(a.pic.events().empty()) << events(a.pic);
    DeviceBench b(PicModel::P16F877A, 1, 1, false, sim::strictPicOptions());
    b.chip.applyType(PicType::Pic16F876A_877A);
    EXPECT_TRUE(b.ops.Autodetect3());
    EXPECT_FALSE(b.pic.hasEvent(PicEventKind::ModeEntryOrder)) << events(b.pic);
}

TEST(Successors, The16F88AndThe16F819GetVppWithin250usOfVdd)
{
    // Their program runs on the internal oscillator without MCLR: 100 ms after Vdd, as the
    // other Vdd-first parts are entered, it is too late.
    for (PicModel m : {PicModel::P16F88, PicModel::P16F819}) {
        DeviceBench b(m, 1, 1, false, sim::strictPicOptions());
        b.pic.setConfigWord(0x3F50);
        b.ops.Autodetect2();
        EXPECT_EQ(b.chip.SelectedType, listTypeFor(m)) << sim::picModelInfo(m).name;
        EXPECT_TRUE(b.pic.events().empty()) << events(b.pic);
        // The long gap, as an older type's entry has it: refused.
        b.link.setVppSoonAfterVdd(false);
        b.link.StartProgmode();
        EXPECT_FALSE(b.pic.inProgrammingMode());
        EXPECT_TRUE(b.pic.hasEvent(PicEventKind::ModeEntryOrder));
        b.link.EndProgmode();
    }
}

// Boards whose Vdd is always on, as Treiber and Schalter: "von Hand", and AN589, whose Vdd
// step only holds MCLR low.
struct KeptVdd {
    int treiber;
    int schalter;
};
constexpr std::array<KeptVdd, 2> kBoardsThatKeepVddOn{{{1, 2}, {2, 3}}};

TEST(Successors, The16F88AskOnceOnBoardsThatKeepVddOn)
{
    for (KeptVdd board : kBoardsThatKeepVddOn) {
        DeviceBench b(PicModel::P16F88, board.treiber, board.schalter);
        b.recorder.confirmAnswer = false;
        fillImage(b, 0x3F72);
        EXPECT_EQ(b.workflow().program(), CommandStatus::WrongType);
        ASSERT_EQ(b.recorder.confirmations.size(), 1u) << board.schalter;
        EXPECT_NE(b.recorder.confirmations[0].find("250 µs"), std::string::npos);
        EXPECT_EQ(b.pic.counters().entries, 0u);
    }
}

TEST(Successors, BoardsThatKeepVddOnAskOnceBeforeA62xA)
{
    for (auto [board, accept] : {std::pair{kBoardsThatKeepVddOn[0], false}, std::pair{kBoardsThatKeepVddOn[0], true},
                                 std::pair{kBoardsThatKeepVddOn[1], false}, std::pair{kBoardsThatKeepVddOn[1], true}}) {
        SCOPED_TRACE(board.schalter);
        DeviceBench b(PicModel::P16F628A, board.treiber, board.schalter);
        b.recorder.confirmAnswer = accept;
        fillImage(b, 0x3F62);
        const CommandStatus first = b.workflow().program();
        EXPECT_EQ(first, accept ? CommandStatus::Done : CommandStatus::WrongType);
        ASSERT_EQ(b.recorder.confirmations.size(), 1u);
        EXPECT_NE(b.recorder.confirmations[0].find("internen Oszillator"), std::string::npos);
        if (!accept) {
            EXPECT_EQ(b.pic.counters().entries, 0u) << "no supply before the answer";
            continue;
        }
        EXPECT_EQ(b.errors.total(), 0);
        ASSERT_TRUE(b.compare());
        EXPECT_EQ(b.recorder.confirmations.size(), 1u) << "asked once";
    }
}

TEST(Successors, A62xThatRunsItsProgramIsReachedVppFirstOnTheSecondTry)
{
    // p16f627-style firmware with MCLR off and the internal oscillator: Vdd first, it runs.
    DeviceBench b(PicModel::P16F628, 1, 1, false, sim::strictPicOptions());
    b.pic.setConfigWord(0x3F50);
    b.image.HexImage[0] = 0x2800;
    b.image.ConfigWord = ConfigBits(0x3F50);
    ASSERT_TRUE(b.program());
    EXPECT_EQ(b.errors.total(), 0);
    EXPECT_EQ(b.pic.programWord(0), 0x2800);
    bool noted = false;
    for (const auto& line : b.lines())
        noted = noted || line == "M " + std::string(kRetryVppFirst);
    EXPECT_TRUE(noted) << "the trace says so";
    EXPECT_EQ(b.recorder.lastStatus(1).find("kein PIC erkannt"), std::string::npos);

    // The hand switch cannot: the notice instead, and no chip.
    DeviceBench hand(PicModel::P16F628, 1, 2, false, sim::strictPicOptions());
    hand.pic.setConfigWord(0x3F50);
    hand.image.HexImage[0] = 0x2800;
    EXPECT_EQ(hand.workflow().program(), CommandStatus::WrongType);
    ASSERT_FALSE(hand.recorder.messages.empty());
    bool notice = false;
    for (const auto& m : hand.recorder.messages)
        notice = notice || m == kVddBeforeVpp;
    EXPECT_TRUE(notice);
}

}  // namespace
}  // namespace kolbrix::testing
