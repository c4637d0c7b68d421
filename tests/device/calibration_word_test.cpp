// The 16F882-887 keep the factory's calibration word at 0x2009 through every operation, in
// both profiles and for a file with its own word there; a chip whose word reads erased is
// refused until the value is given or entered, and the value given is what lands there.
#include <gtest/gtest.h>

#include "support/device_bench.h"

namespace kolbrix::testing {
namespace {

using sim::PicModel;
using sim::VirtualPic;

constexpr int kWordOffset = VirtualPic::kCalibrationWordOffset;

// A program, EEPROM bytes, a protected word and the file's own (different) word at 0x2009.
void fillImage(DeviceBench& b)
{
    for (int a = 0; a < 20; ++a)
        b.image.HexImage[a] = static_cast<std::uint16_t>(0x2000 + a);
    b.image.HexImage[cellOf(DataAddress{3})] = 0x33;
    b.image.HexImage[kCalibrationWordAddress] = 0x1111;
    b.image.ConfigWord = ConfigBits(0x3F32);
}

TEST(CalibrationWord, The16F886KeepsItThroughEveryOperationInBothProfiles)
{
    for (TimingProfile profile : {TimingProfile::Normal, TimingProfile::Schnell}) {
        SCOPED_TRACE(profile == TimingProfile::Schnell ? "Schnell" : "Normal");
        DeviceBench b(PicModel::P16F886, 1, 1, false, sim::strictPicOptions());
        b.settings.Timing = profile;
        b.quiet();
        fillImage(b);
        const auto kept = [&b](const char* after) {
            EXPECT_EQ(b.pic.configSpaceWord(kWordOffset), VirtualPic::kFactoryCalibrationWord) << after;
            EXPECT_EQ(b.errors.total(), 0) << after;
        };
        b.ops.setDataEeprom(true);
        ASSERT_TRUE(b.program());
        kept("program");
        EXPECT_TRUE(b.pic.codeProtected());
        EXPECT_EQ(b.pic.programWord(19), 0x2013);
        EXPECT_TRUE(b.recorder.saidInStatus("Kalibrierwert vor dem Löschen: Kalibrierwort 0x2C8A"));
        EXPECT_TRUE(b.recorder.saidInMessage("an 0x2009 den Wert 0x1111: er bleibt unbeachtet"));
        ASSERT_EQ(b.ops.removeProtection(), CommandStatus::Done);
        kept("unprotect");
        EXPECT_FALSE(b.pic.codeProtected());
        b.image.ConfigWord = ConfigBits(0x3FF2);
        ASSERT_TRUE(b.program());
        kept("program unprotected");
        ASSERT_TRUE(b.compare());
        kept("verify");
        ASSERT_TRUE(b.read());
        kept("read");
        EXPECT_EQ(b.image.ChipImage[19], 0x2013);
        b.ops.setDataEeprom(false);
        ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
        kept("erase without EEPROM");
        EXPECT_EQ(b.pic.eepromByte(3), 0x33);
        b.ops.setDataEeprom(true);
        ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
        kept("erase with EEPROM");
        EXPECT_EQ(b.pic.eepromByte(3), 0xFF);
        EXPECT_TRUE(b.pic.events().empty()) << events(b.pic);
    }
}

TEST(CalibrationWord, AnErasedWordIsRefusedUntilGivenOrEntered)
{
    DeviceBench b(PicModel::P16F886, 1, 1, false, sim::strictPicOptions());
    b.quiet();
    b.pic.setConfigSpaceWord(kWordOffset, 0x3FFF);
    b.pic.setFactoryCalibrationWord(0x2C70);
    fillImage(b);
    EXPECT_FALSE(b.program());
    ASSERT_EQ(b.recorder.messages.size(), 1u);
    EXPECT_NE(b.recorder.messages[0].find("Kalibrierwert (Kalibrierwort an 0x2009) fehlt: gelesen 0x3FFF"),
              std::string::npos);
    EXPECT_NE(b.recorder.messages[0].find("im Fenster \"Kalibrierwert\" eingeben (0xNNNN)"), std::string::npos)
        << b.recorder.messages[0];
    EXPECT_EQ(b.pic.programWord(3), 0x3FFF) << "nothing burnt";
    // Asked through the same question as OSCCAL; any word but the erased one fits.
    ASSERT_EQ(b.recorder.calibrationQuestions.size(), 1u);
    const CalibrationQuestion& q = b.recorder.calibrationQuestions[0];
    EXPECT_EQ(q.address, 0x2009);
    EXPECT_EQ(q.kind, CalibrationKind::Word);

    // Entered: written back after the erase and checked.
    b.recorder.calibrationAnswer = 0x2C70;
    ASSERT_TRUE(b.program());
    EXPECT_EQ(b.errors.total(), 0);
    EXPECT_TRUE(b.pic.calibrationKept());
    EXPECT_TRUE(b.recorder.saidInStatus("es gilt der eingegebene Wert 0x2C70"));

    // Given by the option: not asked; on a chip that has its word, the option changes nothing.
    b.recorder.calibrationAnswer.reset();
    b.recorder.calibrationQuestions.clear();
    b.pic.setConfigSpaceWord(kWordOffset, 0x3FFF);
    b.ops.setCalibrationWord(0x2C70);
    ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
    EXPECT_TRUE(b.recorder.calibrationQuestions.empty());
    EXPECT_TRUE(b.pic.calibrationKept());
    b.ops.setCalibrationWord(0x0001);
    ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
    EXPECT_TRUE(b.pic.calibrationKept());
    EXPECT_TRUE(b.recorder.saidInStatus("--calword bleibt ohne Wirkung"));
    EXPECT_TRUE(b.pic.events().empty()) << events(b.pic);
}

}  // namespace
}  // namespace kolbrix::testing
