// libFuzzer target: any bytes as a HEX file. Besides the sanitizers it checks that a load
// never leaves a cell above 14 bits and that what the writer makes of the loaded image reads
// back to the same non-blank cells.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "image/hex_reader.h"
#include "image/hex_writer.h"

#include "fuzz_check.h"

namespace {

using namespace kolbrix;

// The writer's areas: program memory, 0x2000 up to the calibration word, the EEPROM.
bool written(int cell) { return cell <= kCalibrationWordAddress || cell >= kEepromAddress; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Static: two images are 70 KB, too much for every run's stack frame.
    static MemoryImage image;
    static MemoryImage reloaded;

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const HexLoadResult r = loadFile(image, in);
    check(image.HexFileLoaded);
    if (r.status == HexLoadStatus::Ok) {
        check(r.message.empty() && r.line == 0);
    } else {
        check(r.status == HexLoadStatus::RangeError || r.status == HexLoadStatus::ReadError
              || r.status == HexLoadStatus::AddressError);
        check(!r.message.empty() && r.line >= 1);
    }
    for (const auto& w : r.checksumWarnings)
        check(w.line >= 1 && w.expected != w.found);

    for (int i = 0; i < kImageCells; ++i)
        check(!IsPresent(image.HexImage, i) || image.HexImage[std::size_t(i)] <= 0x3FFF);

    std::stringstream file;
    writeHexImage(file, image.HexImage, kLastImageWord);
    const HexLoadResult back = loadFile(reloaded, file);
    check(back.ok() && back.checksumWarnings.empty());
    for (int i = 0; i < kImageCells; ++i) {
        const std::uint16_t c = image.HexImage[std::size_t(i)];
        const bool blank = i >= kEepromAddress ? (c & 0xFF) == 0xFF : c == 0x3FFF || c == AbsentMark;
        const std::uint16_t expected = written(i) && !blank ? c : AbsentMark;
        check(reloaded.HexImage[std::size_t(i)] == expected);
    }
    return 0;
}
