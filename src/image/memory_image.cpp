#include "image/memory_image.h"

#include <cctype>

#include "chip/device_table.h"

namespace kolbrix {

int HighestPresent(const ImageCells& image, int start, int floor)
{
    int i = start;
    while (i > floor && !IsPresent(image, i))
        --i;
    return i;
}

MemoryImage::MemoryImage()
{
    ClearHexImage();
    ChipImage = HexImage;
}

void MemoryImage::ClearHexImage() { HexImage.fill(AbsentMark); }

bool MemoryImage::AnyDataPresent(int lastDataAddress) const
{
    for (int i = 0; i <= lastDataAddress; ++i)
        if (IsPresent(HexImage, kEepromAddress + i))
            return true;
    return false;
}

FileOverflow fileBeyondChip(const ImageCells& hex, const ChipState& chip, bool eepromWritten)
{
    FileOverflow o;
    for (int a = chip.LastProgramAddress + 1; a < kIdAddress; ++a)
        o.programWords += IsPresent(hex, a) ? 1 : 0;
    if (eepromWritten)
        for (int a = kEepromAddress + chip.LastDataAddress + 1; a < kImageCells; ++a)
            o.eepromBytes += IsPresent(hex, a) ? 1 : 0;
    return o;
}

std::optional<std::uint16_t> parseConfigWord(std::string_view text)
{
    if (text.size() < 3 || text.size() > 6 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return std::nullopt;
    unsigned word = 0;
    for (char c : text.substr(2)) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
            : std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                                           : -1;
        if (digit < 0)
            return std::nullopt;
        word = word * 16 + static_cast<unsigned>(digit);
    }
    if (word > 0x3FFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(word);
}

}  // namespace kolbrix
