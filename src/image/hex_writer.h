#pragma once

// Intel HEX writer: saves a cell image in the format the reader takes (8-bit merged, low
// byte first, byte address = 2 x cell index, CR LF line ends, upper-case digits).

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "image/memory_image.h"

namespace kolbrix {

// Texts of the save command, word for word as the window shows them.
inline constexpr std::string_view kFileSaveErrorText = "!! file save ERROR !!";
inline constexpr std::string_view kHexSaveDialogTitle = "HEX-Datei speichern";
inline constexpr std::string_view kHexEndRecord = ":00000001FF";

// Two upper-case hex characters, high nibble first (value 0-255).
std::string byte_to_hex(int value);

// Data records for cells first..last (inclusive) of image, blank cells left out. Blank is
// (cell AND 0xFF) = 0xFF from 0x2100 on, else (cell AND 0x3FFF) = 0x3FFF. A record holds at
// most 8 words and never crosses a multiple of 8. Cells outside first..last are never read.
void write_hex_range(std::ostream& out, const ImageCells& image, int first, int last);

// The whole file: program 0..lastProgramAddress, 0x2000-0x2006, 0x2007, 0x2100-0x21FF, then
// the end record.
void writeHexImage(std::ostream& out, const ImageCells& image, int lastProgramAddress);

enum class HexSaveStatus {
    Ok,
    CreateFailed,  // the file could not be created or replaced: show kFileSaveErrorText only
    WriteFailed,  // writing broke off: show kFileSaveErrorText and message in a box
};

struct HexSaveResult {
    HexSaveStatus status = HexSaveStatus::Ok;
    int error = 0;  // errno of the failed call
    std::string message;  // box text for WriteFailed, else empty

    bool ok() const { return status == HexSaveStatus::Ok; }
};

std::string HexWriteErrorText(std::string_view fileName);

// The system calls of a save, replaceable so tests can make any step fail. Each returns -1
// and sets errno on failure, as the POSIX call does.
struct SaveCalls {
    // Creates path exclusively (O_EXCL) for writing, with the permissions of modelPath when
    // that file exists; returns the descriptor.
    std::function<int(const char* path, const char* modelPath)> createExclusive;
    std::function<long(int fd, const char* data, std::size_t size)> write;
    std::function<int(int fd)> sync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* path)> unlink;
};
const SaveCalls& systemSaveCalls();

// Writes the file beside fileName under a unique temporary name and renames it over
// fileName only when it is complete, so a failed save leaves an existing file as it was.
HexSaveResult saveHexFile(const std::string& fileName, const ImageCells& image, int lastProgramAddress,
                          const SaveCalls& calls = systemSaveCalls());

// The file part of the save command: the chosen file becomes the remembered HEX file, then
// ChipImage is saved to it.
HexSaveResult saveFile(MemoryImage& image, int lastProgramAddress, const std::string& fileName);

}  // namespace kolbrix
