// The simulated chip's state file gives back exactly the chip that was saved, on every model:
// erased cells stay erased (a lost OSCCAL, band-gap or calibration word does not come back
// as the factory's), and a file written before erased cells were kept still loads.
#include "runtime/sim_state.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "image/hex_writer.h"

namespace kolbrix {
namespace {

using sim::VirtualPic;

sim::PicModel modelNamed(std::string_view name)
{
    const auto model = sim::picModelByName(name);
    EXPECT_TRUE(model) << name;
    return model.value_or(sim::PicModel::P16F84);
}

// Every word and byte the chip answers with, protection aside; offsets 5 and 6 too, which
// are no cells: they must read the same on any copy.
void expectSameChip(const VirtualPic& got, const VirtualPic& want)
{
    const auto& info = want.info();
    for (unsigned a = 0; a < info.programWords; ++a)
        ASSERT_EQ(got.programWord(std::uint16_t(a)), want.programWord(std::uint16_t(a))) << "program word " << a;
    for (unsigned a = 0; a < info.eepromBytes; ++a)
        ASSERT_EQ(got.eepromByte(std::uint16_t(a)), want.eepromByte(std::uint16_t(a))) << "EEPROM byte " << a;
    for (int offset = 0; offset < VirtualPic::kConfigSpaceOffsets; ++offset)
        EXPECT_EQ(got.configSpaceWord(offset), want.configSpaceWord(offset)) << "0x" << std::hex << 0x2000 + offset;
    EXPECT_EQ(got.calibrationKept(), want.calibrationKept());
    EXPECT_EQ(got.codeProtected(), want.codeProtected());
    EXPECT_EQ(got.eepromProtected(), want.eepromProtected());
}

// Every cell erased, the factory's calibration with it: the chip an interrupted burn leaves.
void eraseAll(VirtualPic& pic)
{
    for (unsigned a = 0; a < pic.info().programWords; ++a)
        pic.setProgramWord(std::uint16_t(a), 0x3FFF);
    for (unsigned a = 0; a < pic.info().eepromBytes; ++a)
        pic.setEepromByte(std::uint16_t(a), 0xFF);
    for (int offset = 0; offset < VirtualPic::kConfigSpaceOffsets; ++offset)
        pic.setConfigSpaceWord(offset, 0x3FFF);
}

// A different value in every cell there is.
void fillAll(VirtualPic& pic)
{
    for (unsigned a = 0; a < pic.info().programWords; ++a)
        pic.setProgramWord(std::uint16_t(a), std::uint16_t((a * 0x2A5 + 0x1111) & 0x3FFF));
    for (unsigned a = 0; a < pic.info().eepromBytes; ++a)
        pic.setEepromByte(std::uint16_t(a), std::uint8_t(a * 37 + 1));
    for (int offset = 0; offset < VirtualPic::kConfigSpaceOffsets; ++offset)
        pic.setConfigSpaceWord(offset, std::uint16_t(0x0123 + 0x0456 * offset));
}

class SimState : public testing::ScratchFolder {};

TEST_F(SimState, EveryModelComesBackAsSavedErasedCellsIncluded)
{
    for (const std::string_view name : sim::picModelNames()) {
        const sim::PicModel model = modelNamed(name);
        for (const bool erased : {true, false}) {
            SCOPED_TRACE(std::string(name) + (erased ? " erased" : " filled"));
            VirtualPic pic(model);
            erased ? eraseAll(pic) : fillAll(pic);
            const std::string file = path(std::string(name) + ".hex");
            ASSERT_FALSE(saveSimState(file, pic));
            VirtualPic reloaded(model);
            ASSERT_FALSE(loadSimState(file, reloaded));
            expectSameChip(reloaded, pic);
        }
    }
}

// The cases above would pass on chips that keep no calibration at all: these do, and the
// erase takes it.
TEST_F(SimState, ALostCalibrationStaysLost)
{
    for (const char* name : {"12F675", "16F676", "16F887"}) {
        SCOPED_TRACE(name);
        VirtualPic pic(modelNamed(name));
        ASSERT_TRUE(pic.calibrationKept());
        eraseAll(pic);
        ASSERT_FALSE(pic.calibrationKept());
        ASSERT_FALSE(saveSimState(path("lost.hex"), pic));
        VirtualPic reloaded(modelNamed(name));
        ASSERT_FALSE(loadSimState(path("lost.hex"), reloaded));
        EXPECT_FALSE(reloaded.calibrationKept());
    }
    // The band-gap bits alone: OSCCAL kept, configuration erased.
    VirtualPic pic(modelNamed("12F675"));
    pic.setConfigSpaceWord(7, 0x3FFF);
    ASSERT_FALSE(pic.calibrationKept());
    ASSERT_FALSE(saveSimState(path("bandgap.hex"), pic));
    VirtualPic reloaded(modelNamed("12F675"));
    ASSERT_FALSE(loadSimState(path("bandgap.hex"), reloaded));
    EXPECT_FALSE(reloaded.calibrationKept());
    EXPECT_EQ(reloaded.configSpaceWord(7), pic.configSpaceWord(7));
}

// Files of earlier versions left erased cells out: a missing cell is what a new chip holds
// there, the factory's calibration included.
TEST_F(SimState, AFileWithoutErasedCellsLoadsAsANewChipWithItsCells)
{
    for (const char* name : {"12F675", "16F887", "16F877"}) {
        SCOPED_TRACE(name);
        VirtualPic pic(modelNamed(name));
        pic.setProgramWord(0, 0x2805);
        pic.setEepromByte(1, 0x42);
        pic.setConfigSpaceWord(2, 0x0007);
        ASSERT_TRUE(saveHexFile(path("old.hex"), simStateImage(pic), ProgramAddress{pic.info().programWords - 1}).ok());
        VirtualPic reloaded(modelNamed(name));
        ASSERT_FALSE(loadSimState(path("old.hex"), reloaded));
        expectSameChip(reloaded, pic);
        EXPECT_TRUE(reloaded.calibrationKept());
    }
}

// A smaller chip takes the file of a larger one as long as nothing but erased cells lie
// beyond its arrays; a word there is refused, not dropped.
TEST_F(SimState, AFileOfALargerChipLoadsWhenItHoldsNothingBeyond)
{
    VirtualPic large(modelNamed("16F877"));
    large.setProgramWord(5, 0x0123);
    ASSERT_FALSE(saveSimState(path("large.hex"), large));
    VirtualPic small(modelNamed("16F84A"));
    EXPECT_FALSE(loadSimState(path("large.hex"), small));
    EXPECT_EQ(small.programWord(5), 0x0123);

    large.setProgramWord(0x400, 0x0456);
    large.setEepromByte(0x40, 0x12);
    ASSERT_FALSE(saveSimState(path("large.hex"), large));
    VirtualPic refusing(modelNamed("16F84A"));
    const auto problem = loadSimState(path("large.hex"), refusing);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("hält 2 Zellen mehr, als der simulierte PIC 16F84A fasst"), std::string::npos) << *problem;
    EXPECT_EQ(refusing.programWord(5), 0x3FFF) << "nothing loaded";
}

}  // namespace
}  // namespace kolbrix
