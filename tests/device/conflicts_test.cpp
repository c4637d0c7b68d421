// Where the chips' programming facts and the operations' sequences disagree. The product
// keeps its sequences; each case runs the chip model in its strict setting and shows what a
// part that behaves that way would do. A sequence changed to fit the facts keeps its case,
// which then shows the strict part taking it.
#include <gtest/gtest.h>

#include "support/device_bench.h"

namespace kolbrix::testing {
namespace {

using sim::PicEventKind;
using sim::PicModel;
using sim::PicOptions;

// 16F87x: the command set lists no Bulk Erase Program/Data Memory, which the earlier
// "Löschen" sends. It erases with the family's Setup 1/2 chip erase instead, EEPROM too.
TEST(Conflicts, Erase87xUsesTheSetupChipEraseTheFamilyLists)
{
    PicOptions strict;
    strict.f87xAcceptsBulkErase = false;
    DeviceBench b(PicModel::P16F877, 1, 1, false, strict);
    b.pic.setProgramWord(5, 0x0123);
    b.pic.setEepromByte(3, 0x45);
    b.ops.setDataEeprom(true);
    static_cast<void>(b.ops.erase());
    EXPECT_FALSE(b.pic.hasEvent(PicEventKind::UnknownCommand));
    EXPECT_EQ(b.pic.programWord(5), 0x3FFF) << "a strict 87x is erased";
    EXPECT_EQ(b.pic.eepromByte(3), 0xFF);
    EXPECT_EQ(b.errors.total(), 0);
}

// 16F7x: only with the address counter in configuration space is the configuration word
// (and so the protection) known to be cleared: the erase loads the configuration first.
TEST(Conflicts, Unprotect7xErasesWithTheCounterInConfigurationSpace)
{
    PicOptions strict;
    strict.f7xBulkEraseAtProgramClearsConfig = false;
    DeviceBench b(PicModel::P16F77, 1, 1, false, strict);
    b.pic.setConfigWord(0x3FEF);
    static_cast<void>(b.ops.removeProtection());
    EXPECT_FALSE(b.pic.codeProtected()) << "a strict 7x is unprotected";
    EXPECT_EQ(b.errors.total(), 0);
}

// 16F7x: Bulk Erase is self-timed (30 ms); the earlier "Löschen" sends Begin Programming
// right after it and waits only then. The erase now waits before the next command.
TEST(Conflicts, Erase7xWaitsOutTheSelfTimedErase)
{
    PicOptions strict;
    strict.f7xEraseFinishesUnderCommands = false;
    DeviceBench b(PicModel::P16F76, 1, 1, false, strict);
    b.pic.setProgramWord(9, 0x0042);
    static_cast<void>(b.ops.erase());
    EXPECT_FALSE(b.pic.hasEvent(PicEventKind::WaitTooShort));
    EXPECT_EQ(b.pic.programWord(9), 0x3FFF) << "the erase ran to its end";
    EXPECT_EQ(b.errors.total(), 0);
}

// 16F84 (non-A): hosts are told to wait 20 ms for an EEPROM byte; the writer waited 15 ms,
// as for the later parts, and the byte was lost on a part that needs them.
TEST(Conflicts, Eeprom84GetsTheTwentyMsHostsKeep)
{
    PicOptions strict;
    strict.largerLeastTimes = true;
    DeviceBench b(PicModel::P16F84, 1, 1, false, strict);
    b.image.HexImage[kEepromAddress] = 0x5A;
    b.link.StartProgmode();
    b.ops.WriteData();
    b.link.EndProgmode();
    EXPECT_FALSE(b.pic.hasEvent(PicEventKind::WaitTooShort)) << events(b.pic);
    EXPECT_EQ(b.errors.DataErrors, 0);
    EXPECT_EQ(b.pic.eepromByte(0), 0x5A);
}

// 16F7x: configuration space is written one word per cycle (the model's default, as real
// parts do), so a pair loaded into both latches would keep only its odd word. Each ID gets a
// cycle of its own: all four land, an absent one as 0x3F8F, and "Vergleichen" counts nothing.
TEST(Conflicts, Ids7xGetACycleEachAndAllLand)
{
    struct Case {
        std::array<std::int32_t, 4> ids;
        std::array<std::uint16_t, 4> words;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, {0x3F81, 0x3F82, 0x3F83, 0x3F84}},
        {{0xA, kAbsentId, 0x15, 0}, {0x3F8A, 0x3F8F, 0x3F95, 0x3F80}},
    };
    for (const Case& c : cases) {
        DeviceBench b(PicModel::P16F74);
        b.image.HexImage[0] = 0x0001;
        b.image.IdValues = c.ids;
        b.image.ConfigWord = ConfigBits(0x3FFA);
        ASSERT_TRUE(b.program());
        EXPECT_EQ(b.errors.total(), 0) << "the 7x ID write reads nothing back";
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(b.pic.idWord(i), c.words[static_cast<std::size_t>(i)]) << "ID" << i;
        EXPECT_EQ(b.pic.configWord(), 0x3FFA);
        for (PicEventKind k :
             {PicEventKind::WaitTooShort, PicEventKind::ProgramWithoutLoad, PicEventKind::OutOfSequence})
            EXPECT_FALSE(b.pic.hasEvent(k)) << sim::picEventKindName(k);
        ASSERT_TRUE(b.compare());
        EXPECT_EQ(b.errors.ConfigIdErrors, 0);
    }
}

// 16F62x: Vpp should rise before Vdd; programming mode is entered Vdd first.
TEST(Conflicts, Entry62xRaisesVddBeforeVpp)
{
    PicOptions strict;
    strict.entryOrder = sim::EntryOrderRule::RequireFamilyOrder;
    DeviceBench b(PicModel::P16F628, 1, 1, false, strict);
    b.ops.Autodetect();
    EXPECT_TRUE(b.pic.hasEvent(PicEventKind::ModeEntryOrder));
    EXPECT_EQ(b.chip.DetectedType, PicType::Pic16F84) << "a strict 628 does not answer";
    DeviceBench lenient(PicModel::P16F628);
    lenient.ops.Autodetect();
    EXPECT_TRUE(lenient.pic.hasEvent(PicEventKind::ModeEntryOrder)) << "reported even when allowed";
    EXPECT_EQ(lenient.chip.DetectedType, PicType::Pic16F628);
}

}  // namespace
}  // namespace kolbrix::testing
