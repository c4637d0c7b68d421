/*
 * Checks that address ranges visit exactly the cells they stand for. The ranges a ChipState gives
 * out for its type, and others built by hand, are walked with a range-for and compared with the
 * expected values. That the address kinds stay apart is checked at compile time, so an unwanted
 * conversion stops the build rather than a test.
 */
#include "chip/addresses.h"

#include "chip/device_table.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace kolbrix {
namespace {

// Goes through the range's own iteration, so a test can hold it against size() and empty().
template <class Kind>
std::vector<int> walked(AddressRange<Kind> range)
{
    std::vector<int> values;
    for (Address<Kind> a : range)
        values.push_back(a.value());
    return values;
}

// The kinds do not mix, and no plain number passes for an address.
static_assert(!std::is_convertible_v<int, ProgramAddress>);
static_assert(!std::is_convertible_v<DataAddress, ProgramAddress>);
static_assert(!std::is_convertible_v<ConfigAddress, DataAddress>);
static_assert(!std::is_convertible_v<ProgramAddress, int>);

TEST(ChipState, EepromBytesOfEveryType)
{
    const struct {
        PicType type;
        int bytes;
    } cases[] = {
        {PicType::Pic16F84, 64},       {PicType::Pic16F870_872, 64},  {PicType::Pic16F627, 128},
        {PicType::Pic16F873_874, 128}, {PicType::Pic16F876_877, 256}, {PicType::Pic16F76_77, 0},
        {PicType::Pic16F73_74, 0},     {PicType::Pic16F628, 128},
    };
    for (const auto& c : cases) {
        ChipState chip;
        chip.applyType(c.type);
        const DataRange bytes = chip.eepromBytes();
        EXPECT_EQ(bytes.size(), c.bytes) << deviceInfo(c.type).listText;
        EXPECT_EQ(chip.hasEeprom(), c.bytes > 0);
        const std::vector<int> offsets = walked(bytes);
        // An assertion, because front() and back() below need a vector that is not empty.
        ASSERT_EQ(static_cast<int>(offsets.size()), c.bytes);
        if (c.bytes > 0) {
            EXPECT_EQ(offsets.front(), 0);
            EXPECT_EQ(offsets.back(), c.bytes - 1) << "the last byte is walked too";
        }
    }
}

TEST(ChipState, ProgramWordsEndAtTheTypesLastWord)
{
    ChipState chip;
    chip.applyType(PicType::Pic16F628);
    EXPECT_EQ(chip.programWords().size(), 2048);
    EXPECT_EQ(walked(chip.programWords()).back(), 0x7FF);
}

TEST(AddressRange, UpToALastWordOddOrEven)
{
    EXPECT_EQ(walked(programWordsUpTo(ProgramAddress{0})), std::vector<int>{0});
    EXPECT_EQ(walked(programWordsUpTo(ProgramAddress{1})), (std::vector<int>{0, 1}));
    EXPECT_EQ(walked(programWordsUpTo(ProgramAddress{4})), (std::vector<int>{0, 1, 2, 3, 4}));
    // The last word is included, so last + 1 words are walked: 5 for address 4, none for -1.
    EXPECT_TRUE(programWordsUpTo(ProgramAddress{-1}).empty());
    // A range that starts past its end, as "the words after the last one" of a full chip.
    const ProgramRange none(ProgramAddress{0x2000}, ProgramAddress{0x1FFF});
    EXPECT_TRUE(none.empty());
    // Stepping up from 0x2000 never meets 0x1FFF, so an end test by inequality alone would not
    // stop here.
    EXPECT_TRUE(walked(none).empty());
}

}  // namespace
}  // namespace kolbrix
