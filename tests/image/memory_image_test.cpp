/*
 * Checks how one flat array of 16-bit cells holds program words, ID words, the configuration word
 * and EEPROM bytes, and how an absent cell is told apart from one holding data. The scan and
 * overflow tests build arrays from short lists of absolute cell index and value, then query them
 * with typed addresses or a chip description, so the mapping from address to cell is tested along
 * with the query. Several cases use chip types smaller than the array, because a file can fill
 * cells the type does not have. The tests share no state.
 */
#include "image/memory_image.h"

#include "chip/device_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace kolbrix {
namespace {

using CellList = std::vector<std::pair<int, std::uint16_t>>;

// Indices are absolute cells, so EEPROM byte n is listed as 0x2100 + n. They must lie inside the
// array, and a cell listed twice keeps its last value.
ImageCells imageWith(const CellList& cells)
{
    ImageCells image;
    // Zero is real data (the start cell case below stores 0), so unlisted cells need the absent
    // mark rather than 0.
    image.fill(AbsentMark);
    for (auto [i, v] : cells)
        image[std::size_t(i)] = v;
    return image;
}

TEST(MemoryImage, StartsAllAbsent)
{
    const MemoryImage image;
    auto absent = [](std::uint16_t c) { return c == AbsentMark; };
    EXPECT_TRUE(std::all_of(image.HexImage.begin(), image.HexImage.end(), absent));
    EXPECT_TRUE(std::all_of(image.ChipImage.begin(), image.ChipImage.end(), absent));
    // 0x8000 has bit 15 set, which no 14-bit word can have, so an unset ID cannot be mistaken for
    // a value.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(image.IdValues[std::size_t(i)], 0x8000);
        EXPECT_EQ(image.EditorIdValues[std::size_t(i)], 0x8000);
    }
    EXPECT_FALSE(image.HexFileLoaded);
    EXPECT_TRUE(image.HexFileName.empty());
}

TEST(MemoryImage, ClearHexImageLeavesTheChipImage)
{
    MemoryImage image;
    // The configuration cell lies above the program area, so this also shows that clearing goes
    // beyond the program words.
    image.HexImage[0x2007] = 0x3F72;
    image.ChipImage[0x10] = 0x1234;
    image.ClearHexImage();
    EXPECT_EQ(image.HexImage[0x2007], AbsentMark);
    EXPECT_EQ(image.ChipImage[0x10], 0x1234);
}

// The floor is returned when nothing above it is present, so a result equal to the floor does not
// tell whether that cell holds data. Cells above the start are ignored: with 0x1FFF and 0x200
// filled and a start of 0x3FF, the answer is 0x200.
TEST(MemoryImage, HighestPresentStopsAtTheFloor)
{
    // Program cases walk word addresses, EEPROM cases byte addresses; cells are absolute.
    const struct {
        const char* name;
        CellList cells;
        bool eeprom;
        // Counted in the address kind of the case, not in cells: EEPROM cell 0x2101 is expected as
        // address 1.
        int start, floor, expected;
    } cases[] = {
        {"empty program", {}, false, 0x1FFF, 1, 1},
        {"only cell 0 still gives the floor", {{0, 0x1683}}, false, 0x1FFF, 1, 1},
        {"floor cell present", {{1, 0x0001}}, false, 0x1FFF, 1, 1},
        {"erased value counts as present", {{0x100, 0x3FFF}}, false, 0x1FFF, 1, 0x100},
        {"start cell present", {{0x1FFF, 0}}, false, 0x1FFF, 1, 0x1FFF},
        {"8K file, 1K type stops inside the chip", {{0x1FFF, 1}, {0x200, 2}}, false, 0x3FF, 1, 0x200},
        {"any set bit 15 is absent", {{0x300, 0x8000}, {0x20, 0}}, false, 0x3FF, 1, 0x20},
        {"empty EEPROM", {}, true, 0xFF, 0, 0},
        {"first EEPROM cell only", {{0x2100, 0x12}}, true, 0xFF, 0, 0},
        {"second EEPROM cell", {{0x2101, 0x12}}, true, 0xFF, 0, 1},
        {"program cells below the EEPROM do not count", {{0x20FF, 1}, {0x1FFF, 1}}, true, 0xFF, 0, 0},
        {"start equals floor", {}, false, 5, 5, 5},
    };
    for (const auto& c : cases) {
        const ImageCells image = imageWith(c.cells);
        // The address type selects which part of the array is searched; value() turns both results
        // into a plain number.
        const int got = c.eeprom ? HighestPresent(image, DataAddress{c.start}, DataAddress{c.floor}).value()
                                 : HighestPresent(image, ProgramAddress{c.start}, ProgramAddress{c.floor}).value();
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(MemoryImage, AnyDataPresentLooksOnlyAtTheTypesEeprom)
{
    const struct {
        const char* name;
        CellList cells;
        // One less than the EEPROM size: 0x3F means 64 bytes, ending at cell 0x213F, and -1 means
        // no EEPROM.
        int lastDataAddress;
        bool expected;
    } cases[] = {
        {"nothing", {}, 0xFF, false},
        {"type without EEPROM", {{0x2100, 0x12}, {0x21FF, 0}}, -1, false},
        {"first cell", {{0x2100, 0x12}}, 0x3F, true},
        {"last cell of a 64-byte EEPROM", {{0x213F, 0xFF}}, 0x3F, true},
        {"just above a 64-byte EEPROM", {{0x2140, 0x12}}, 0x3F, false},
        {"same cell, 128-byte EEPROM", {{0x2140, 0x12}}, 0x7F, true},
        {"last cell of 256", {{0x21FF, 0}}, 0xFF, true},
        {"program and ID cells do not count", {{0x20FF, 1}, {0x2007, 1}}, 0xFF, false},
        {"bit 15 set is absent", {{0x2100, 0x8012}}, 0xFF, false},
    };
    for (const auto& c : cases) {
        MemoryImage image;
        image.HexImage = imageWith(c.cells);
        ChipState chip;
        chip.LastDataAddress = DataAddress{c.lastDataAddress};
        EXPECT_EQ(image.AnyDataPresent(chip.eepromBytes()), c.expected) << c.name;
    }
}


// One to four hex digits must follow 0x or 0X, and the value may not exceed 0x3FFF. 0x03FFF is
// refused for its fifth digit although its value would fit.
TEST(MemoryImage, ConfigWordAsTyped)
{
    const std::pair<const char*, std::optional<std::uint16_t>> cases[] = {
        {"0x3FFF", 0x3FFF}, {"0X3f72", 0x3F72}, {"0x0", 0}, {"0x0070", 0x0070},
        {"0x4000", std::nullopt}, {"0x", std::nullopt}, {"3F70", std::nullopt},
        {"0x03FFF", std::nullopt}, {"0x3G00", std::nullopt}, {" 0x12", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [text, word] : cases) {
        const std::optional<ConfigBits> parsed = parseConfigWord(text);
        EXPECT_EQ(parsed.has_value(), word.has_value()) << text;
        // EXPECT_EQ above does not end the test, so both sides are checked before they are
        // dereferenced.
        if (parsed && word) {
            EXPECT_EQ(parsed->value(), *word) << text;
        }
    }
}

TEST(MemoryImage, ConfigWordKeepsFourteenBitsApartFromTheAbsentCell)
{
    // Bits 14 and 15 are dropped, so 0xFFFF becomes 0x3FFF.
    EXPECT_EQ(ConfigBits(0xFFFF).value(), 0x3FFF) << "a word never carries the absent mark";
    const ConfigCell word = ConfigBits(0x3F72);
    EXPECT_TRUE(word.present());
    EXPECT_TRUE(word.readBackAs(0x3F72));
    EXPECT_FALSE(word.readBackAs(0x3F73));
    // A file without a configuration word: the cell goes to the chip as it is and no
    // 14-bit read-back, not even the erased 0x3FFF, matches it.
    const ConfigCell absent = ConfigCell::fromCell(AbsentMark);
    EXPECT_FALSE(absent.present());
    EXPECT_EQ(absent.cell(), AbsentMark);
    EXPECT_FALSE(absent.readBackAs(0x3FFF));
    EXPECT_TRUE(ConfigCell::fromCell(0x3F72) == word);
}

TEST(MemoryImage, EachAddressKindHasItsCell)
{
    EXPECT_EQ(cellOf(ProgramAddress{0}), 0);
    EXPECT_EQ(cellOf(kLastImageWord), 0x1FFF);
    EXPECT_EQ(cellOf(idLocation(0)), 0x2000);
    EXPECT_EQ(cellOf(idLocation(3)), 0x2003);
    EXPECT_EQ(cellOf(kDeviceIdLocation), 0x2006);
    EXPECT_EQ(cellOf(kConfigWordLocation), 0x2007);
    EXPECT_EQ(cellOf(DataAddress{0}), 8448) << "status panel 0 shows EEPROM byte 0 as 8448";
    // The last EEPROM byte is also the last cell, so the array has nothing behind the EEPROM.
    EXPECT_EQ(cellOf(kLastImageByte), kImageCells - 1);
}

TEST(MemoryImage, FileBeyondChipCountsWhatTheTypeCannotHold)
{
    ChipState chip;
    chip.LastProgramAddress = ProgramAddress{0x3FF};
    chip.LastDataAddress = DataAddress{0x3F};
    // Words at the type's last address, IDs and the configuration word fit; the rest does not.
    const ImageCells hex = imageWith({{0x3FF, 1}, {0x400, 2}, {0x1FFF, 3}, {0x2000, 4}, {0x2007, 5},
                                      {0x213F, 6}, {0x2140, 7}, {0x21FF, 8}});
    // Above 0x3FF lie program cells 0x400 and 0x1FFF, and above byte 0x3F lie cells 0x2140 and
    // 0x21FF, hence two of each.
    const FileOverflow withEeprom = fileBeyondChip(hex, chip, true);
    EXPECT_EQ(withEeprom.programWords, 2);
    EXPECT_EQ(withEeprom.eepromBytes, 2);
    // The flag drops only the EEPROM count; program words beyond the type are still reported.
    const FileOverflow withoutEeprom = fileBeyondChip(hex, chip, false);
    EXPECT_EQ(withoutEeprom.programWords, 2);
    EXPECT_EQ(withoutEeprom.eepromBytes, 0);
    EXPECT_FALSE(fileBeyondChip(imageWith({{0x3FF, 1}, {0x213F, 6}}), chip, true).any());
}

}  // namespace
}  // namespace kolbrix
