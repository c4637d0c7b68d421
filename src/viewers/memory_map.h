#pragma once

#include <string>

#include "chip/device_table.h"
#include "image/memory_image.h"
#include "base/colour.h"

namespace kolbrix {

// The memory map's pictures: four program pages of 0x800 words (32 words a line, 4 x 4
// pixels each) and one EEPROM picture (64 bytes a line, 8 x 8 pixels each).
inline constexpr int kMapPages = 4;
inline constexpr int kMapPageWords = 0x800;
inline constexpr int kMapEepromBytes = 0x100;

struct MapSquare {
    int picture;  // program page 0-3; 0 for the EEPROM picture
    int x, y, size;
};

// Shade from the value, green 0x80 when absent, red 0x80 beyond the selected chip.
Rgb programCellColour(const ImageCells& hexImage, int address, int lastProgramAddress);
Rgb eepromCellColour(const ImageCells& hexImage, int offset, int lastDataAddress);
MapSquare programSquare(int address);
MapSquare eepromSquare(int offset);

std::string programMemoryCaption(int lastProgramAddress);
std::string eepromCaption(int lastDataAddress);
std::string typeLabel(PicType type);
std::string configLabel(const ImageCells& hexImage);
// Four upper-case hex digits, no prefix.
std::string word_to_hex(unsigned value);

}  // namespace kolbrix
