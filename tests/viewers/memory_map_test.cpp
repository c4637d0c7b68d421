/*
 * Checks how a hex-file image is turned into the colours, squares and captions of a memory map.
 * Most tests start from an image in which every cell is marked absent, write a few words, and
 * compare the result with literal values. Chip size enters as the last valid address, so the same
 * image can give different colours for different chips.
 */
#include <gtest/gtest.h>

#include "viewers/memory_map.h"

namespace kolbrix {
namespace {

// Inclusive last addresses, not sizes: 0x3FF means 1024 words, and 0x400 is the first address
// beyond.
constexpr int k16F84End = 0x3FF;
constexpr int k16F877End = 0x1FFF;

// Absence needs its own mark because 0x0000 is a real program word, expected black rather than the
// absent colour.
ImageCells emptyImage()
{
    ImageCells cells;
    cells.fill(AbsentMark);
    return cells;
}

TEST(MemoryMap, ProgramCellColours)
{
    ImageCells image = emptyImage();
    image[0x0000] = 0x0000;  // NOP
    image[0x0001] = 0x3FFF;  // erased word in the file
    image[0x0002] = 0x2800;  // GOTO 0x0000
    image[0x0400] = 0x3FFF;  // beyond a 16F84
    struct Case {
        int address;
        int last;
        Rgb colour;
    };
    // A present word inside the chip is grey by its upper eight of 14 bits: 0x2800 >> 6 = 0xA0.
    // Beyond the chip red is fixed at 0x80, so 0x0400 changes colour with the chip's last address.
    const Case cases[] = {
        {0x0000, k16F84End, {0x00, 0x00, 0x00}},  {0x0001, k16F84End, {0xFF, 0xFF, 0xFF}},
        {0x0002, k16F84End, {0xA0, 0xA0, 0xA0}},  {0x0003, k16F84End, {0xFF, 0x80, 0xFF}},
        {0x0400, k16F84End, {0x80, 0xFF, 0xFF}},  {0x0401, k16F84End, {0x80, 0x80, 0xFF}},
        {0x0400, k16F877End, {0xFF, 0xFF, 0xFF}}, {0x1FFF, k16F877End, {0xFF, 0x80, 0xFF}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(programCellColour(image, c.address, c.last), c.colour) << std::hex << c.address;
}

TEST(MemoryMap, NoFileIsFreeInsideAndMissingBeyondTheChip)
{
    const ImageCells image = emptyImage();
    // ASSERT stops at the first wrong cell instead of reporting thousands.
    for (int i = 0; i < kMapPages * kMapPageWords; ++i)
        ASSERT_EQ(programCellColour(image, i, k16F84End),
                  (i <= k16F84End ? Rgb{0xFF, 0x80, 0xFF} : Rgb{0x80, 0x80, 0xFF}))
            << i;
    EXPECT_EQ(configLabel(image), "Config: nicht im Hex-File");
}

TEST(MemoryMap, ConfigLabelShowsTheSecondWordWhereTheFileHasIt)
{
    ImageCells image = emptyImage();
    image[kConfigAddress] = 0x2335;
    EXPECT_EQ(configLabel(image), "Config: 2335");
    image[kConfig2Address] = 0x3FFE;
    EXPECT_EQ(configLabel(image), "Config: 2335 / 3FFE");
}

TEST(MemoryMap, EepromCellColours)
{
    ImageCells image = emptyImage();
    image[kEepromAddress + 0] = 0x00;
    image[kEepromAddress + 1] = 0xA5;
    EXPECT_EQ(eepromCellColour(image, 0, 63), (Rgb{0, 0, 0}));
    EXPECT_EQ(eepromCellColour(image, 1, 63), (Rgb{0xA5, 0xA5, 0xA5}));
    EXPECT_EQ(eepromCellColour(image, 2, 63), (Rgb{0xFF, 0x80, 0xFF}));
    EXPECT_EQ(eepromCellColour(image, 64, 63), (Rgb{0x80, 0x80, 0xFF}));
    // A type without EEPROM: every cell lies beyond it.
    EXPECT_EQ(eepromCellColour(image, 1, -1), (Rgb{0x80, 0xA5, 0xA5}));
}

TEST(MemoryMap, SquaresRunThirtyTwoWordsALinePerPage)
{
    struct Case {
        int address;
        MapSquare square;
    };
    // A page holds 0x800 words: 0x07FF is column 31, row 63, giving 31 * 4 = 124 and 63 * 4 = 252.
    const Case cases[] = {
        {0x0000, {0, 0, 0, 4}},     {0x001F, {0, 124, 0, 4}}, {0x0020, {0, 0, 4, 4}},     {0x0400, {0, 0, 128, 4}},
        {0x07FF, {0, 124, 252, 4}}, {0x0800, {1, 0, 0, 4}},   {0x1FFF, {3, 124, 252, 4}},
    };
    for (const Case& c : cases) {
        const MapSquare s = programSquare(c.address);
        EXPECT_EQ(std::tie(s.picture, s.x, s.y, s.size),
                  std::tie(c.square.picture, c.square.x, c.square.y, c.square.size))
            << std::hex << c.address;
    }
    // EEPROM squares are 8 wide, 64 to a line: 255 = 3 * 64 + 63, giving x 504 and y 24.
    const MapSquare e = eepromSquare(0xFF);
    EXPECT_EQ(std::tie(e.x, e.y, e.size), std::tuple(504, 24, 8));
}

TEST(MemoryMap, Captions)
{
    EXPECT_EQ(programMemoryCaption(0x3FF), "1 k Flash-Programmspeicher");
    EXPECT_EQ(programMemoryCaption(0x1FFF), "8 k Flash-Programmspeicher");
    EXPECT_EQ(eepromCaption(0x7F), "128 Byte EEPROM-Datenspeicher");
    // Size is last address plus one, so -1 yields 0.
    EXPECT_EQ(eepromCaption(-1), "0 Byte EEPROM-Datenspeicher");
    EXPECT_EQ(typeLabel(PicType::Pic16F84), "PIC 16F 84/84A");
    EXPECT_EQ(typeLabel(PicType::Pic16F76_77), "PIC 16F 76/77");
    EXPECT_EQ(typeLabel(PicType::Pic16F628), "PIC 16F 628");

    ImageCells image = emptyImage();
    image[kConfigAddress] = 0x3F72;
    EXPECT_EQ(configLabel(image), "Config: 3F72");
    EXPECT_EQ(word_to_hex(0x0A0F), "0A0F");
}

}  // namespace
}  // namespace kolbrix
