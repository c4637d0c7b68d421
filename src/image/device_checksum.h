#pragma once
// The device checksum Microchip's tools print for a chip or a file (MPLAB, the PICkits, the
// assemblers' listings), so a person can tell at a glance that the file or chip is the one
// they meant.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/text_catalogue.h"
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

// Said where the status bar has no room for the reason.
inline constexpr std::string_view kNoChecksumText = txNoop("Prüfsumme: keine");

// The checksum of a file or chip for a type as a person is told it.
struct ChecksumReport {
    // Nothing when there is no number to give: a file with program words beyond the type's
    // memory, which a chip of the type could not hold, or a protected chip read without IDs.
    std::optional<std::uint16_t> value;
    // "Prüfsumme 0x1234", or "Prüfsumme: keine" and why.
    std::string text;
    // The text where a status panel has room for the number only.
    std::string_view shortText() const { return value ? std::string_view(text) : tx(kNoChecksumText); }
};
ChecksumReport fileChecksum(const ImageCells& hex, PicType type);
// The checksum of what a read left of a chip; idsRead: the read took the IDs, which a
// protected chip's checksum needs.
ChecksumReport chipChecksum(const ImageCells& chip, PicType type, bool idsRead);
// "Prüfsumme 0x1234".
std::string checksumText(std::uint16_t checksum);

}  // namespace kolbrix
