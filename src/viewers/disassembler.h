#pragma once

#include <string>
#include <string_view>

#include "chip/device_table.h"
#include "image/memory_image.h"

namespace kolbrix {

// The assembler listing of program words 0..lastProgramAddress of a HEX image, as the
// disassembler window and `kolbrix-cli disasm` show it: header, labelled instruction lines,
// "end of file"; every line ends with CR LF. The image itself is not changed: jump and call
// targets are marked in a working copy. A last address beyond 0x1FFF lists up to 0x1FFF.
struct ListingOptions {
    // The header opens with the line "PIC-Assembler-Listing by Tavrik 2001" and an empty
    // line; without them (the earlier build) it starts with the file name.
    bool titleLine = true;
    // Whose names the register operands and comments show.
    PicType type = PicType::Pic16F84;
};
std::string listing(const ImageCells& hexImage, int lastProgramAddress, std::string_view hexFileName,
                    ListingOptions options = {});

}  // namespace kolbrix
