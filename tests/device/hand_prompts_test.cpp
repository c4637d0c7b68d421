// The +12 V prompts of a burn on the hand-switched board, counted as the person at the board
// (the virtual user) answers them: per build, timing profile and the types whose burns differ.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/device_bench.h"

namespace kolbrix::testing {
namespace {

using sim::PicModel;

enum class Build { Full, Early };

// The prompts of one "Brennen" of a small image (program words, IDs, the configuration word,
// and one EEPROM byte when the EEPROM is written), in the order they came.
std::vector<std::string> handSwitchedBurn(PicModel model, Build build, TimingProfile timing, bool eeprom)
{
    DeviceBench b(model, 1, 2);
    if (build == Build::Early)
        b.useEarlyBuild();
    b.settings.Timing = timing;
    b.quiet();
    for (int a = 0; a < 16; ++a)
        b.image.HexImage[a] = static_cast<std::uint16_t>(0x0100 + a);
    if (eeprom)
        b.image.HexImage[kEepromAddress] = 0x42;
    b.image.IdValues = {1, 2, 3, 4};
    b.image.ConfigWord = ConfigBits(unprotectedConfig(b.chip.SelectedType));
    b.ops.setDataEeprom(eeprom);
    b.recorder.messages.clear();
    EXPECT_TRUE(b.program());
    EXPECT_EQ(b.errors.total(), 0) << "the virtual user switched as asked";
    return b.recorder.messages;
}

// What the README promises a user of the hand switch. The earlier build always burns Normal.
TEST(HandSwitch, VppPromptsPerBurn)
{
    constexpr auto Normal = TimingProfile::Normal;
    constexpr auto Schnell = TimingProfile::Schnell;
    struct Case {
        PicModel model;
        Build build;
        TimingProfile timing;
        bool eeprom;
        int prompts;
    };
    const Case cases[] = {
        {PicModel::P16F84A, Build::Full, Normal, false, 3},  {PicModel::P16F84A, Build::Full, Normal, true, 4},
        {PicModel::P16F84A, Build::Full, Schnell, false, 5}, {PicModel::P16F84A, Build::Full, Schnell, true, 7},
        {PicModel::P16F84A, Build::Early, Normal, false, 3}, {PicModel::P16F84A, Build::Early, Normal, true, 4},
        {PicModel::P16F628, Build::Full, Normal, false, 3},  {PicModel::P16F628, Build::Full, Normal, true, 4},
        {PicModel::P16F628, Build::Full, Schnell, false, 5}, {PicModel::P16F628, Build::Full, Schnell, true, 7},
        {PicModel::P16F628, Build::Early, Normal, false, 3}, {PicModel::P16F628, Build::Early, Normal, true, 4},
        {PicModel::P16F877, Build::Full, Normal, true, 4},   {PicModel::P16F877, Build::Full, Schnell, true, 7},
        {PicModel::P16F877, Build::Early, Normal, true, 4},  {PicModel::P16F77, Build::Full, Normal, false, 4},
        {PicModel::P16F77, Build::Full, Schnell, false, 5},  {PicModel::P16F77, Build::Early, Normal, false, 4},
        // The later types burn one way in both profiles; the calibrated ones read their
        // calibration first, the chip erase of the 16F87xA, 16F87/88, 16F818/819 takes a
        // period of its own to keep the EEPROM.
        {PicModel::P16F628A, Build::Full, Normal, false, 5}, {PicModel::P16F628A, Build::Full, Normal, true, 7},
        {PicModel::P16F628A, Build::Full, Schnell, false, 5}, {PicModel::P16F877A, Build::Full, Normal, false, 6},
        {PicModel::P16F877A, Build::Full, Normal, true, 7},  {PicModel::P16F877A, Build::Full, Schnell, false, 6},
        {PicModel::P16F88, Build::Full, Normal, false, 6},   {PicModel::P16F88, Build::Full, Normal, true, 7},
        {PicModel::P16F819, Build::Full, Normal, false, 6},  {PicModel::P16F819, Build::Full, Schnell, true, 7},
        {PicModel::P12F675, Build::Full, Normal, false, 7},  {PicModel::P12F675, Build::Full, Normal, true, 9},
        {PicModel::P16F676, Build::Full, Schnell, false, 7}, {PicModel::P16F887, Build::Full, Normal, false, 6},
        {PicModel::P16F887, Build::Full, Normal, true, 8},   {PicModel::P16F882, Build::Full, Schnell, false, 6},
        {PicModel::P16F917, Build::Full, Normal, false, 6},  {PicModel::P16F913, Build::Full, Schnell, true, 8},
        {PicModel::P16F785, Build::Full, Normal, true, 8},   {PicModel::P16F785, Build::Full, Schnell, false, 6},
        {PicModel::P12F683, Build::Full, Normal, false, 6},  {PicModel::P12F683, Build::Full, Normal, true, 8},
        {PicModel::P12F635, Build::Full, Normal, false, 6},  {PicModel::P16F639, Build::Full, Schnell, true, 8},
        {PicModel::P16F690, Build::Full, Schnell, false, 6}, {PicModel::P16F631, Build::Full, Schnell, true, 8},
        // No EEPROM and no calibration: the type check, erase, program, verify, configuration.
        {PicModel::P16F716, Build::Full, Normal, false, 5},  {PicModel::P16F716, Build::Full, Schnell, false, 5},
        {PicModel::P16F777, Build::Full, Normal, false, 5},  {PicModel::P16F72, Build::Full, Schnell, false, 5},
        // No EEPROM, the calibration word read first.
        {PicModel::P12F609, Build::Full, Normal, false, 6},  {PicModel::P16F616, Build::Full, Schnell, false, 6},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(sim::picModelInfo(c.model).name)
            + (c.build == Build::Early ? " 1.8 " : " 2.2 ") + (c.timing == Schnell ? "Schnell" : "Normal")
            + (c.eeprom ? " mit EEPROM" : "");
        const std::vector<std::string> prompts = handSwitchedBurn(c.model, c.build, c.timing, c.eeprom);
        std::vector<std::string> expected;
        for (int i = 0; i < c.prompts; ++i) {
            expected.emplace_back(kPromptVppOn);
            expected.emplace_back(kPromptVppOff);
        }
        EXPECT_EQ(prompts, expected) << what;
    }
}

}  // namespace
}  // namespace kolbrix::testing
