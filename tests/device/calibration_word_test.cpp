// The 16F882-887 keep the factory's calibration word at 0x2009, the 16F913-946 and 16F785
// their two at 0x2008/0x2009, the 12F683, 16F684/688 and 16F631-690 their one at 0x2008, through every operation, in both profiles and for a file with
// its own words there; a chip whose word reads erased is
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

// The 16F913-946, 16F785, 12F635 and 16F636/639, with two calibration words at
// 0x2008/0x2009, the 12F683 family and the 12F61x (no EEPROM) with one at 0x2008.
constexpr PicModel kWordsAt0x2008Parts[] = {
    PicModel::P16F913, PicModel::P16F914, PicModel::P16F916, PicModel::P16F917, PicModel::P16F946,
    PicModel::P16F785, PicModel::P12F683, PicModel::P16F684, PicModel::P16F688, PicModel::P16F631,
    PicModel::P16F677, PicModel::P16F685, PicModel::P16F687, PicModel::P16F689, PicModel::P16F690,
    PicModel::P12F609, PicModel::P12F615, PicModel::P12F617, PicModel::P16F610, PicModel::P16F616,
    PicModel::P12F635, PicModel::P16F636, PicModel::P16F639};

// Every program word, every EEPROM byte, the IDs, the configuration word and the file's own
// (different) words at 0x2008/0x2009.
void fillEverything(DeviceBench& b, std::uint16_t config)
{
    for (ProgramAddress at : b.chip.programWords())
        b.image.HexImage[cellOf(at)] = static_cast<std::uint16_t>((at.value() * 37 + 1) & 0x3FFF);
    for (DataAddress at : b.chip.eepromBytes())
        b.image.HexImage[cellOf(at)] = static_cast<std::uint16_t>((at.value() * 11 + 1) & 0xFF);
    b.image.IdValues = {1, 2, 3, 4};
    b.image.HexImage[kConfig2Address] = 0x1111;
    b.image.HexImage[kCalibrationWordAddress] = 0x2222;
    b.image.ConfigWord = ConfigBits(config);
}

TEST(CalibrationWords, ThePartsWithWordsFrom0x2008KeepThemThroughEveryOperationInBothProfiles)
{
    for (const PicModel m : kWordsAt0x2008Parts)
        for (TimingProfile profile : {TimingProfile::Normal, TimingProfile::Schnell}) {
            SCOPED_TRACE(std::string(sim::picModelInfo(m).name)
                         + (profile == TimingProfile::Schnell ? " Schnell" : " Normal"));
            DeviceBench b(m, 1, 1, false, sim::strictPicOptions());
            b.settings.Timing = profile;
            b.quiet();
            // The second word, where the part has one; 0x2009 is no cell of the others.
            const bool two = b.pic.info().calibrationWords == 2;
            const auto kept = [&b, two](const char* after) {
                EXPECT_EQ(b.pic.configSpaceWord(8), VirtualPic::kFactoryCalibrationWord1) << after;
                if (two) {
                    EXPECT_EQ(b.pic.configSpaceWord(9), VirtualPic::kFactoryCalibrationWord) << after;
                }
                EXPECT_EQ(b.errors.total(), 0) << after;
            };
            // Detection names the part, from another selection.
            b.chip.applyType(PicType::Pic16F886_887);
            b.ops.Autodetect2();
            ASSERT_EQ(b.chip.SelectedType, listTypeFor(m));
            // The 16F636 and 16F639 by their one ID: both.
            const std::string named = "/" + partNamesByDeviceId(b.pic.deviceIdWord()) + "/";
            EXPECT_NE(named.find("/" + std::string(sim::picModelInfo(m).name) + "/"), std::string::npos) << named;

            // A protected file: burnt, then unprotected.
            fillEverything(b, 0x3F32);
            b.ops.setDataEeprom(true);
            ASSERT_TRUE(b.program());
            kept("program");
            EXPECT_TRUE(b.pic.codeProtected());
            EXPECT_TRUE(b.recorder.saidInStatus(two ? "Kalibrierwert vor dem Löschen: Kalibrierwörter 0x1F5C, 0x2C8A"
                                                    : "Kalibrierwert vor dem Löschen: Kalibrierwort 0x1F5C"));
            EXPECT_TRUE(b.recorder.saidInMessage("an 0x2008 den Wert 0x1111: er bleibt unbeachtet"));
            EXPECT_EQ(b.recorder.saidInMessage("an 0x2009 den Wert 0x2222: er bleibt unbeachtet"), two);
            ASSERT_EQ(b.ops.removeProtection(), CommandStatus::Done);
            kept("unprotect");
            EXPECT_FALSE(b.pic.codeProtected());
            const bool eeprom = b.chip.hasEeprom();
            if (eeprom) {
                EXPECT_EQ(b.pic.eepromByte(3), 0xFF);
            }

            // The whole file, verified and read back.
            fillEverything(b, 0x3FF2);
            ASSERT_TRUE(b.program());
            kept("program unprotected");
            ASSERT_TRUE(b.compare());
            kept("verify");
            ASSERT_TRUE(b.read());
            kept("read");
            for (ProgramAddress at : b.chip.programWords())
                ASSERT_EQ(b.image.ChipImage[cellOf(at)], b.image.HexImage[cellOf(at)]) << at.value();
            for (DataAddress at : b.chip.eepromBytes())
                ASSERT_EQ(b.image.ChipImage[cellOf(at)] & 0xFF, b.image.HexImage[cellOf(at)]) << at.value();
            for (int i = 0; i < kIdLocations; ++i)
                EXPECT_EQ(b.pic.idWord(i) & 0x0F, i + 1);
            EXPECT_EQ(b.image.ChipImage[kConfigAddress], 0x3FF2);

            b.ops.setDataEeprom(false);
            ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
            kept("erase without EEPROM");
            if (eeprom) {
                EXPECT_EQ(b.pic.eepromByte(3), 34);
            }
            b.ops.setDataEeprom(true);
            ASSERT_EQ(b.ops.erase(), CommandStatus::Done);
            kept("erase with EEPROM");
            if (eeprom) {
                EXPECT_EQ(b.pic.eepromByte(3), 0xFF);
            }
            EXPECT_EQ(b.pic.programWord(7), 0x3FFF);
            EXPECT_TRUE(b.pic.events().empty()) << events(b.pic);
        }
}

// Each word is asked for at its own address; the options give the first (--calword) and
// the second (--calword2).
TEST(CalibrationWords, EachLostWordIsAskedForAtItsAddress)
{
    for (const auto& [m, lost] : {std::pair{PicModel::P16F917, 8}, {PicModel::P16F917, 9}, {PicModel::P12F683, 8},
                                   {PicModel::P16F616, 8}}) {
        SCOPED_TRACE(std::string(sim::picModelInfo(m).name) + " " + std::to_string(lost));
        DeviceBench b(m, 1, 1, false, sim::strictPicOptions());
        b.quiet();
        b.pic.setConfigSpaceWord(lost, 0x3FFF);
        b.pic.setFactoryCalibrationWordAt(lost, 0x2C70);
        fillEverything(b, 0x3FF2);
        EXPECT_FALSE(b.program());
        const std::string address = lost == 8 ? "0x2008" : "0x2009";
        ASSERT_EQ(b.recorder.messages.size(), 1u);
        EXPECT_NE(b.recorder.messages[0].find("Kalibrierwert (Kalibrierwort an " + address + ") fehlt"),
                  std::string::npos)
            << b.recorder.messages[0];
        ASSERT_EQ(b.recorder.calibrationQuestions.size(), 1u);
        EXPECT_EQ(b.recorder.calibrationQuestions[0].address, 0x2000 + lost);
        EXPECT_EQ(b.pic.programWord(3), 0x3FFF) << "nothing burnt";

        b.recorder.calibrationQuestions.clear();
        if (lost == 8)
            b.ops.setCalibrationWord(0x2C70);
        else
            b.ops.setCalibrationWord2(0x2C70);
        ASSERT_TRUE(b.program());
        EXPECT_TRUE(b.recorder.calibrationQuestions.empty());
        EXPECT_EQ(b.errors.total(), 0);
        EXPECT_TRUE(b.pic.calibrationKept());
        EXPECT_TRUE(b.pic.events().empty()) << events(b.pic);
    }
}

}  // namespace
}  // namespace kolbrix::testing
