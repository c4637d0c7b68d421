// libFuzzer target: any bytes as program words of a HEX image (two bytes a cell, bit 15 the
// absent mark as the reader leaves it), listed for one of the four program sizes. Besides the
// sanitizers it checks the listing's frame: CR LF line ends, the header, one instruction line
// per present word of the range, and "end of file" last.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "viewers/disassembler.h"

#include "fuzz_check.h"

using namespace kolbrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static constexpr std::array<int, 4> kLast{0x3FF, 0x7FF, 0xFFF, 0x1FFF};
    const int last = kLast[data[0] % kLast.size()];
    const bool title = (data[0] & 0x80) != 0;
    static ImageCells cells;
    cells.fill(AbsentMark);
    std::size_t i = 1;
    for (int a = 0; a < kImageCells && i + 1 < size; ++a, i += 2) {
        const auto word = static_cast<std::uint16_t>(data[i] << 8 | data[i + 1]);
        // The reader keeps 14 bits or marks the cell absent; nothing else reaches the listing.
        cells[static_cast<std::size_t>(a)] = (word & 0x8000) != 0 ? AbsentMark : (word & 0x3FFF);
    }

    const std::string text = listing(cells, last, "f.hex", {.titleLine = title});
    check(text.size() >= 2 && text.ends_with("end of file\r\n"));
    int present = 0;
    for (int a = 0; a <= last; ++a)
        present += IsPresent(cells, a) ? 1 : 0;
    int instructions = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        check(end != std::string::npos);
        const std::string_view line(text.data() + start, end - start);
        check(line.find('\r') == std::string_view::npos && line.find('\n') == std::string_view::npos);
        // An instruction line starts with its address: a blank and four hex digits.
        if (line.size() > 10 && line[0] == ' ' && line[5] == ' ' && line[1] != ' ' && line[1] != 'A')
            ++instructions;
        start = end + 2;
    }
    check(instructions == present);
    return 0;
}
