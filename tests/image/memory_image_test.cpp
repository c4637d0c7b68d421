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

ImageCells imageWith(const CellList& cells)
{
    ImageCells image;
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
    image.HexImage[0x2007] = 0x3F72;
    image.ChipImage[0x10] = 0x1234;
    image.ClearHexImage();
    EXPECT_EQ(image.HexImage[0x2007], AbsentMark);
    EXPECT_EQ(image.ChipImage[0x10], 0x1234);
}

TEST(MemoryImage, HighestPresentStopsAtTheFloor)
{
    const struct {
        const char* name;
        CellList cells;
        int start, floor, expected;
    } cases[] = {
        {"empty program", {}, 0x1FFF, 1, 1},
        {"only cell 0 still gives the floor", {{0, 0x1683}}, 0x1FFF, 1, 1},
        {"floor cell present", {{1, 0x0001}}, 0x1FFF, 1, 1},
        {"erased value counts as present", {{0x100, 0x3FFF}}, 0x1FFF, 1, 0x100},
        {"start cell present", {{0x1FFF, 0}}, 0x1FFF, 1, 0x1FFF},
        {"8K file, 1K type stops inside the chip", {{0x1FFF, 1}, {0x200, 2}}, 0x3FF, 1, 0x200},
        {"any set bit 15 is absent", {{0x300, 0x8000}, {0x20, 0}}, 0x3FF, 1, 0x20},
        {"empty EEPROM", {}, 0x21FF, 0x2100, 0x2100},
        {"first EEPROM cell only", {{0x2100, 0x12}}, 0x21FF, 0x2100, 0x2100},
        {"second EEPROM cell", {{0x2101, 0x12}}, 0x21FF, 0x2100, 0x2101},
        {"start equals floor", {}, 5, 5, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HighestPresent(imageWith(c.cells), c.start, c.floor), c.expected) << c.name;
}

TEST(MemoryImage, AnyDataPresentLooksOnlyAtTheTypesEeprom)
{
    const struct {
        const char* name;
        CellList cells;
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
        EXPECT_EQ(image.AnyDataPresent(c.lastDataAddress), c.expected) << c.name;
    }
}


TEST(MemoryImage, ConfigWordAsTyped)
{
    const std::pair<const char*, std::optional<std::uint16_t>> cases[] = {
        {"0x3FFF", 0x3FFF}, {"0X3f72", 0x3F72}, {"0x0", 0}, {"0x0070", 0x0070},
        {"0x4000", std::nullopt}, {"0x", std::nullopt}, {"3F70", std::nullopt},
        {"0x03FFF", std::nullopt}, {"0x3G00", std::nullopt}, {" 0x12", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [text, word] : cases)
        EXPECT_EQ(parseConfigWord(text), word) << text;
}

TEST(MemoryImage, FileBeyondChipCountsWhatTheTypeCannotHold)
{
    ChipState chip;
    chip.LastProgramAddress = 0x3FF;
    chip.LastDataAddress = 0x3F;
    // Words at the type's last address, IDs and the configuration word fit; the rest does not.
    const ImageCells hex = imageWith({{0x3FF, 1}, {0x400, 2}, {0x1FFF, 3}, {0x2000, 4}, {0x2007, 5},
                                      {0x213F, 6}, {0x2140, 7}, {0x21FF, 8}});
    const FileOverflow withEeprom = fileBeyondChip(hex, chip, true);
    EXPECT_EQ(withEeprom.programWords, 2);
    EXPECT_EQ(withEeprom.eepromBytes, 2);
    const FileOverflow withoutEeprom = fileBeyondChip(hex, chip, false);
    EXPECT_EQ(withoutEeprom.programWords, 2);
    EXPECT_EQ(withoutEeprom.eepromBytes, 0);
    EXPECT_FALSE(fileBeyondChip(imageWith({{0x3FF, 1}, {0x213F, 6}}), chip, true).any());
}

}  // namespace
}  // namespace kolbrix
