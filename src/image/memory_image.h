#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kolbrix {

inline constexpr int kImageCells = 0x2200;
inline constexpr std::uint16_t AbsentMark = 0xFFFF;
inline constexpr int kIdAddress = 0x2000;
inline constexpr int kDeviceIdAddress = 0x2006;
inline constexpr int kConfigAddress = 0x2007;
inline constexpr int kEepromAddress = 0x2100;
inline constexpr std::int32_t kAbsentId = 0x8000;

// Cells indexed by PIC word address: program 0x0000-0x1FFF, IDs 0x2000-0x2003, config
// word 0x2007, data EEPROM 0x2100-0x21FF (one byte per cell). Bit 15 set = absent.
using ImageCells = std::array<std::uint16_t, kImageCells>;

inline bool IsPresent(const ImageCells& image, int index) { return (image[index] & 0x8000) == 0; }

// Steps down from start while the cell is absent and the index is above floor.
int HighestPresent(const ImageCells& image, int start, int floor);

// The one picture of the chip the whole program works on.
struct MemoryImage {
    ImageCells HexImage;
    ImageCells ChipImage;
    std::uint16_t ConfigWord = 0;
    std::array<std::int32_t, 4> IdValues{kAbsentId, kAbsentId, kAbsentId, kAbsentId};
    std::array<std::int32_t, 4> EditorIdValues{kAbsentId, kAbsentId, kAbsentId, kAbsentId};
    bool HexFileLoaded = false;
    std::string HexFileName;

    // The start-up state: both images absent, IDs absent, no file.
    MemoryImage();

    void ClearHexImage();
    // Some EEPROM cell of the selected type's range is present in HexImage.
    bool AnyDataPresent(int lastDataAddress) const;
};

struct ChipState;

// Program words and EEPROM bytes of a file that lie beyond the selected type's end: the
// words a burn would skip.
struct FileOverflow {
    int programWords = 0;
    int eepromBytes = 0;
    bool any() const { return programWords > 0 || eepromBytes > 0; }
};
// eepromWritten: whether the command writes or compares the EEPROM at all.
FileOverflow fileBeyondChip(const ImageCells& hex, const ChipState& chip, bool eepromWritten);

// A configuration word as a person types it: "0x" and up to four hex digits, at most
// 0x3FFF; nothing for anything else.
std::optional<std::uint16_t> parseConfigWord(std::string_view text);

}  // namespace kolbrix
