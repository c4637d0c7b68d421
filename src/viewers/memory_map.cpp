/*
 * Turns the words of a HEX image into the colours, positions and captions of the memory map. The
 * two colour functions share one helper and differ in how they scale a cell to a grey shade; the
 * square functions turn an address into a picture number and a pixel corner. The image is only
 * read, and no state is kept between calls.
 */
#include "viewers/memory_map.h"

#include <array>
#include <cstdio>

#include "base/text_catalogue.h"

namespace kolbrix {

namespace {

Rgb cellColour(std::uint16_t value, unsigned shade, bool beyondChip)
{
    const auto g = static_cast<std::uint8_t>(shade);
    Rgb colour{g, g, g};
    // Bit 15 marks an absent cell. Green and red are overwritten separately, so an absent cell
    // beyond the chip gets both.
    if ((value & 0x8000) != 0)
        colour.g = 0x80;
    if (beyondChip)
        colour.r = 0x80;
    return colour;
}

}  // namespace

Rgb programCellColour(const ImageCells& hexImage, int address, int lastProgramAddress)
{
    const std::uint16_t v = hexImage[address];
    // Dropping the low 6 of 14 bits leaves a byte: 0x3FFF gives 0xFF, 0x2805 gives 0xA0.
    return cellColour(v, (v & 0x3FFFu) >> 6, address > lastProgramAddress);
}

Rgb eepromCellColour(const ImageCells& hexImage, int offset, int lastDataAddress)
{
    const std::uint16_t v = hexImage[cellOf(DataAddress{offset})];
    return cellColour(v, v & 0xFFu, offset > lastDataAddress);
}

MapSquare programSquare(int address)
{
    // Address 0x825 is page 1 with k = 37, so x = 20 and y = 4.
    const int k = address % kMapPageWords;
    return {address / kMapPageWords, 4 * (k % 32), 4 * (k / 32), 4};
}

MapSquare eepromSquare(int offset) { return {0, 8 * (offset % 64), 8 * (offset / 64), 8}; }

std::string programMemoryCaption(int lastProgramAddress)
{
    char number[32];
    std::snprintf(number, sizeof number, "%g", (lastProgramAddress + 1) / 1024.0);
    return tx("%1 k Flash-Programmspeicher", number);
}

std::string eepromCaption(int lastDataAddress)
{
    return tx("%1 Byte EEPROM-Datenspeicher", std::to_string(lastDataAddress + 1));
}

std::string typeLabel(PicType type) { return std::string(deviceInfo(type).mapLabel); }

std::string configLabel(const ImageCells& hexImage)
{
    if (!IsPresent(hexImage, kConfigAddress))
        return std::string(tx("Config: nicht im Hex-File"));
    // The 16F87/88's and 16F88x's second word, where the file has it.
    if (IsPresent(hexImage, kConfig2Address))
        return tx("Config: %1 / %2", word_to_hex(hexImage[kConfigAddress]), word_to_hex(hexImage[kConfig2Address]));
    return tx("Config: %1", word_to_hex(hexImage[kConfigAddress]));
}

std::string word_to_hex(unsigned value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text(4, '0');
    for (int i = 3; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = digits[value & 0xF];
    return text;
}

}  // namespace kolbrix
