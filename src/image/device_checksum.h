#pragma once
// The device checksum Microchip's tools print for a chip or a file (MPLAB, the PICkits, the
// assemblers' listings), so a person can tell at a glance that the file or chip is the one
// they meant.

#include <cstdint>
#include <string>

#include "chip/device_table.h"
#include "image/memory_image.h"

namespace kolbrix {

// The checksum of cells as a chip of that type would hold them; cells the image does not
// hold count as erased (0x3FFF), cells beyond the type's memory and the data EEPROM never
// count. Unprotected program words (all of them without code protection, the 12F629
// family's OSCCAL word aside) are summed with each configuration word ANDed with its
// implemented bits; under code protection the four IDs' low nibbles (ID0 first) are added
// as one 16-bit number.
std::uint16_t deviceChecksum(const ImageCells& cells, PicType type);

// "Prüfsumme 0x1234" for a file and the type; a file with program words beyond the type's
// memory gets no number but says so.
std::string fileChecksumText(const ImageCells& hex, PicType type);
// "Prüfsumme 0x1234" for what a chip of the type holds.
std::string checksumText(std::uint16_t checksum);

}  // namespace kolbrix
