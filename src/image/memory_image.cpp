/*
 * Clears and queries the cell image and checks typed configuration words. A set bit 15 marks a
 * cell absent, and the presence counts rest on that. fileBeyondChip picks the limits for
 * cellsBeyond, which does the counting.
 */
#include "image/memory_image.h"

#include <cctype>

#include "chip/device_table.h"

namespace kolbrix {

MemoryImage::MemoryImage()
{
    ClearHexImage();
    ChipImage = HexImage;
}

void MemoryImage::ClearHexImage() { HexImage.fill(AbsentMark); }

bool MemoryImage::AnyDataPresent(DataRange bytes) const
{
    for (DataAddress d : bytes)
        if (IsPresent(HexImage, cellOf(d)))
            return true;
    return false;
}

FileOverflow cellsBeyond(const ImageCells& hex, ProgramAddress lastWord, DataAddress lastByte)
{
    FileOverflow o;
    for (ProgramAddress a : ProgramRange(lastWord + 1, kLastImageWord))
        o.programWords += IsPresent(hex, cellOf(a)) ? 1 : 0;
    for (DataAddress d : DataRange(lastByte + 1, kLastImageByte))
        o.eepromBytes += IsPresent(hex, cellOf(d)) ? 1 : 0;
    return o;
}

FileOverflow fileBeyondChip(const ImageCells& hex, const ChipState& chip, bool eepromWritten)
{
    // Without EEPROM writing the limit is the image's own last byte, so no EEPROM cell counts as
    // overflow.
    return cellsBeyond(hex, chip.LastProgramAddress, eepromWritten ? chip.LastDataAddress : kLastImageByte);
}

std::optional<ConfigBits> parseConfigWord(std::string_view text)
{
    // Refuses a bare "0x"; at most four digits also keep word within 0xFFFF.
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
    // Checked here because ConfigBits would silently mask 0x4000 to 0.
    if (word > 0x3FFF)
        return std::nullopt;
    return ConfigBits(static_cast<std::uint16_t>(word));
}

}  // namespace kolbrix
