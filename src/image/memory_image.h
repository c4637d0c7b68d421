#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chip/addresses.h"

namespace kolbrix {

inline constexpr int kImageCells = 0x2200;
inline constexpr std::uint16_t AbsentMark = 0xFFFF;
// Where configuration space and the data EEPROM begin among the cells.
inline constexpr int kIdAddress = 0x2000;
inline constexpr int kEepromAddress = 0x2100;
inline constexpr std::int32_t kAbsentId = 0x8000;

// The image cell of each kind of address.
constexpr int cellOf(ProgramAddress a) { return a.value(); }
constexpr int cellOf(ConfigAddress a) { return kIdAddress + a.value(); }
constexpr int cellOf(DataAddress a) { return kEepromAddress + a.value(); }

inline constexpr int kDeviceIdAddress = cellOf(kDeviceIdLocation);
inline constexpr int kConfigAddress = cellOf(kConfigWordLocation);
// The second configuration word of the parts that have one (16F87/88).
inline constexpr int kConfig2Address = kConfigAddress + 1;
// The factory's calibration word of the 16F882-887.
inline constexpr int kCalibrationWordAddress = kConfigAddress + 2;
// The highest program word and EEPROM byte the image has room for.
inline constexpr ProgramAddress kLastImageWord{kIdAddress - 1};
inline constexpr DataAddress kLastImageByte{kImageCells - 1 - kEepromAddress};

// Cells indexed by PIC word address: program 0x0000-0x1FFF, IDs 0x2000-0x2003, config
// word 0x2007, data EEPROM 0x2100-0x21FF (one byte per cell). Bit 15 set = absent.
using ImageCells = std::array<std::uint16_t, kImageCells>;

inline bool IsPresent(const ImageCells& image, int index) { return (image[index] & 0x8000) == 0; }

// Steps down from start while the cell is absent and the address is above floor.
template <class Kind>
Address<Kind> HighestPresent(const ImageCells& image, Address<Kind> start, Address<Kind> floor)
{
    while (start > floor && !IsPresent(image, cellOf(start)))
        --start;
    return start;
}

// A configuration word's 14 bits, as the chip holds them and the controls build them.
class ConfigBits {
public:
    constexpr explicit ConfigBits(std::uint16_t word) : word_(word & 0x3FFF) {}
    constexpr std::uint16_t value() const { return word_; }
    bool operator==(const ConfigBits&) const = default;

private:
    std::uint16_t word_;
};

// The configuration word that is programmed and compared: 14 bits, or a file's cell that
// carries the absent mark.
class ConfigCell {
public:
    constexpr ConfigCell() = default;
    constexpr ConfigCell(ConfigBits word) : cell_(word.value()) {}
    static constexpr ConfigCell fromCell(std::uint16_t cell)
    {
        ConfigCell c;
        c.cell_ = cell;
        return c;
    }
    constexpr bool present() const { return (cell_ & 0x8000) == 0; }
    // As it is loaded into the chip: an absent mark goes along as it is.
    constexpr std::uint16_t cell() const { return cell_; }
    // The chip read back what the cell asks for; an absent cell never matches.
    constexpr bool readBackAs(std::uint16_t got) const { return got == cell_; }
    bool operator==(const ConfigCell&) const = default;

private:
    std::uint16_t cell_ = 0;
};

// The one picture of the chip the whole program works on.
struct MemoryImage {
    ImageCells HexImage;
    ImageCells ChipImage;
    ConfigCell ConfigWord;
    // Set by --config2; absent: the file's 0x2008 cell goes to the chip.
    ConfigCell ConfigWord2 = ConfigCell::fromCell(AbsentMark);
    std::array<std::int32_t, 4> IdValues{kAbsentId, kAbsentId, kAbsentId, kAbsentId};
    std::array<std::int32_t, 4> EditorIdValues{kAbsentId, kAbsentId, kAbsentId, kAbsentId};
    bool HexFileLoaded = false;
    std::string HexFileName;

    // The start-up state: both images absent, IDs absent, no file.
    MemoryImage();

    void ClearHexImage();
    // Some cell of the given EEPROM bytes is present in HexImage.
    bool AnyDataPresent(DataRange bytes) const;
};

struct ChipState;

// Program words and EEPROM bytes of a file that lie beyond the selected type's end: the
// words a burn would skip.
struct FileOverflow {
    int programWords = 0;
    int eepromBytes = 0;
    bool any() const { return programWords > 0 || eepromBytes > 0; }
};
// The present program words above lastWord and EEPROM bytes above lastByte: what a chip of
// those sizes cannot hold.
FileOverflow cellsBeyond(const ImageCells& hex, ProgramAddress lastWord, DataAddress lastByte);
// eepromWritten: whether the command writes or compares the EEPROM at all.
FileOverflow fileBeyondChip(const ImageCells& hex, const ChipState& chip, bool eepromWritten);

// A configuration word as a person types it: "0x" and up to four hex digits, at most
// 0x3FFF; nothing for anything else.
std::optional<ConfigBits> parseConfigWord(std::string_view text);

}  // namespace kolbrix
