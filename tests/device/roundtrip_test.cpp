// Program, read back and compare on every virtual chip and every wiring that can read.
#include <gtest/gtest.h>

#include "support/device_bench.h"

namespace kolbrix::testing {
namespace {

// Runs the programming commands against simulated chips and checks the result from both sides.
// fillImage plants a sparse image, and programAndCompare burns it, looks into the chip's memory
// directly and only then uses the compare command, so a mistake shared by writing and reading
// cannot hide. One test varies the wiring, the other stays on the default wiring and reads the
// whole chip back.
const sim::PicModel kListedModels[] = {
    sim::PicModel::P16F84,  sim::PicModel::P16F84A, sim::PicModel::P16F870, sim::PicModel::P16F871,
    sim::PicModel::P16F872, sim::PicModel::P16F873, sim::PicModel::P16F874, sim::PicModel::P16F876,
    sim::PicModel::P16F877, sim::PicModel::P16F73,  sim::PicModel::P16F74,  sim::PicModel::P16F76,
    sim::PicModel::P16F77,  sim::PicModel::P16F627, sim::PicModel::P16F628,
};

// Words at the bottom (and, on request, one near the top), EEPROM bytes, IDs, configuration.
void fillImage(DeviceBench& b, bool nearTop = false)
{
    // Gives 0x2800 up to 0x33BB: all different, so a shifted address shows, and all within 14
    // bits.
    for (int a = 0; a < 12; ++a)
        b.image.HexImage[a] = static_cast<std::uint16_t>(0x2800 + a * 0x111);
    // Exercises the upper addresses: with a last address of 0x3FF the word lies at 0x3FD.
    if (nearTop)
        b.image.HexImage[b.chip.LastProgramAddress.value() - 2] = 0x0123;
    for (int i = 0; i <= std::min(b.chip.LastDataAddress.value(), 5); ++i)
        b.image.HexImage[kEepromAddress + i] = static_cast<std::uint16_t>(0x10 * i + 3);
    b.image.IdValues = {1, 2, 0xA, 0xF};
    // The configuration must leave the chip unprotected, as a protected PIC does not give its
    // program memory back.
    b.image.ConfigWord = ConfigBits(unprotectedConfig(b.chip.SelectedType));
    b.ops.setDataEeprom(b.chip.hasEeprom());
}

// A failed ASSERT leaves only this function; programAndCompare still goes on to the compare, so
// one fault can report more than once.
void expectChipHoldsImage(DeviceBench& b, const std::string& what)
{
    // Cells absent from the image are passed over here; the reading test expects them blank.
    for (int a = 0; a <= b.chip.LastProgramAddress.value(); ++a)
        if (IsPresent(b.image.HexImage, a)) {
            ASSERT_EQ(b.pic.programWord(static_cast<std::uint16_t>(a)), b.image.HexImage[a]) << what << " @" << a;
        }
    for (int i = 0; i <= b.chip.LastDataAddress.value(); ++i)
        if (IsPresent(b.image.HexImage, kEepromAddress + i)) {
            // Image cells are 16 bits wide but an EEPROM cell holds a byte, hence the mask.
            ASSERT_EQ(b.pic.eepromByte(static_cast<std::uint16_t>(i)), b.image.HexImage[kEepromAddress + i] & 0xFF)
                << what;
        }
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(b.pic.idWord(i) & 0x0F, b.image.IdValues[i] & 0x0F) << what << " ID" << i;
    ASSERT_EQ(b.pic.configWord(), b.image.ConfigWord.cell()) << what;
}

// Program, then compare: the chip holds the image and nothing is counted.
void programAndCompare(DeviceBench& b, const std::string& what)
{
    ASSERT_TRUE(b.program()) << what;
    EXPECT_EQ(b.errors.total(), 0) << what << ": " << (b.recorder.messages.empty() ? "" : b.recorder.messages[0]);
    expectChipHoldsImage(b, what);
    ASSERT_TRUE(b.compare()) << what;
    EXPECT_EQ(b.errors.total(), 0) << what;
    // Correct contents do not prove correct timing, so the simulated chip's event log is asked
    // separately.
    EXPECT_FALSE(b.pic.hasEvent(sim::PicEventKind::WaitTooShort)) << what;
}

TEST(RoundTrip, EveryChipOnEveryReadingWiring)
{
    for (sim::PicModel model : kListedModels) {
        // Twelve pairs less the two skipped leave ten wirings for each of the 15 models. Each gets
        // its own bench, so no chip contents carry over.
        for (int t = 0; t < 3; ++t) {
            for (int s = 0; s < 4; ++s) {
                // The AN589 driver keeps its DataOut enable on bit 2, where the npn and pnp
                // switches keep Vdd: no board is wired that way.
                if (t == 2 && s < 2)
                    continue;
                DeviceBench b(model, t, s);
                b.quiet();
                fillImage(b);
                programAndCompare(b,
                                  std::string(b.pic.info().name) + " T" + std::to_string(t) + " S" + std::to_string(s));
            }
        }
    }
}

TEST(RoundTrip, ReadingGivesTheWholeChipBack)
{
    for (sim::PicModel model : kListedModels) {
        DeviceBench b(model);
        b.quiet();
        fillImage(b, true);
        const std::string what(b.pic.info().name);
        programAndCompare(b, what);
        // Reading fills ChipImage, which leaves HexImage as the reference for the loops below.
        ASSERT_TRUE(b.read()) << what;
        for (int a = 0; a <= b.chip.LastProgramAddress.value(); ++a) {
            // An erased 14-bit word reads as 0x3FFF, so this also catches stray writes outside the
            // image.
            const std::uint16_t want = IsPresent(b.image.HexImage, a) ? b.image.HexImage[a] : 0x3FFF;
            ASSERT_EQ(b.image.ChipImage[a], want) << what << " @" << a;
        }
        for (int i = 0; i <= b.chip.LastDataAddress.value(); ++i) {
            const int cell = kEepromAddress + i;
            const int want = IsPresent(b.image.HexImage, cell) ? b.image.HexImage[cell] & 0xFF : 0xFF;
            ASSERT_EQ(b.image.ChipImage[cell], want) << what << " EEPROM " << i;
        }
        EXPECT_EQ(b.image.ChipImage[kConfigAddress], b.image.ConfigWord.cell()) << what;
        // The second ID value set by fillImage is 2, which shows that the IDs keep their order.
        EXPECT_EQ(b.image.ChipImage[kIdAddress + 1], 2) << what;
    }
}

}  // namespace
}  // namespace kolbrix::testing
