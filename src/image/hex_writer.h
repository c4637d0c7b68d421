#pragma once

// Intel HEX writer: saves a cell image in the format the reader takes (8-bit merged, low
// byte first, byte address = 2 x cell index, CR LF line ends, upper-case digits).

#include <iosfwd>
#include <string>
#include <string_view>

#include "image/memory_image.h"
#include "base/safe_save.h"
#include "base/text_catalogue.h"

namespace kolbrix {

// Texts of the save command, word for word as the window shows them.
inline constexpr std::string_view kFileSaveErrorText = txNoop("!! file save ERROR !!");
inline constexpr std::string_view kHexSaveDialogTitle = txNoop("HEX-Datei speichern");
inline constexpr std::string_view kHexEndRecord = ":00000001FF";

// Two upper-case hex characters, high nibble first (value 0-255).
std::string byte_to_hex(int value);

// What becomes of an erased cell. A file of what was read leaves them out; a copy of a whole
// chip (the simulated chip's state) writes them, so that an erased cell reads back erased
// instead of absent, and leaves out only the absent cells.
enum class BlankCells : bool {
    LeftOut,
    Written
};

// Data records for cells first..last (inclusive) of image, blank cells left out. Blank is
// (cell AND 0xFF) = 0xFF from 0x2100 on, else (cell AND 0x3FFF) = 0x3FFF. A record holds at
// most 8 words and never crosses a multiple of 8. Cells outside first..last are never read.
void write_hex_range(std::ostream& out, const ImageCells& image, int first, int last,
                     BlankCells blanks = BlankCells::LeftOut);

// The whole file: program 0..lastProgramAddress, 0x2000-0x2006, 0x2007-0x2009 (a read fills
// 0x2008 only on parts with a second configuration word; 0x2009 is the 16F882-887's
// calibration word, which a read leaves out), 0x2100-0x21FF, then the end record.
void writeHexImage(std::ostream& out, const ImageCells& image, ProgramAddress lastProgramAddress,
                   BlankCells blanks = BlankCells::LeftOut);

enum class HexSaveStatus {
    Ok,
    CreateFailed,  // the file could not be created or replaced (or was refused): show kFileSaveErrorText only
    WriteFailed,  // writing broke off: show kFileSaveErrorText and message in a box
};

struct [[nodiscard]] HexSaveResult {
    HexSaveStatus status = HexSaveStatus::Ok;
    int error = 0;  // errno of the failed call, or of the refusal (see SafeSaveResult)
    std::string message;  // box text for WriteFailed, else empty
    std::string reason;  // why it failed, in words, for every failure; empty when ok

    bool ok() const { return status == HexSaveStatus::Ok; }
};

// "Schreibfehler beim Speichern der HEX-Datei <name>.\rDie Datei wurde nicht verändert."
std::string HexWriteErrorText(std::string_view fileName);
// The same with the system's reason; fileChanged for a file written in place and left cut short.
std::string HexWriteErrorText(std::string_view fileName, std::string_view reason, bool fileChanged);

// The system calls of a save; see safe_save.h.
using SaveCalls = FileCalls;
inline const SaveCalls& systemSaveCalls() { return systemFileCalls(); }

// Saves the image by the rules of safeSave: a temporary file beside the target renamed over it
// when complete, so a failed save leaves an existing file as it was; a FIFO, a device or the
// process's own stdout (/dev/stdout) is written straight; folders and read-only files are
// refused (CreateFailed). Ask saveTargetProblem first to refuse before a chip is read.
HexSaveResult saveHexFile(const std::string& fileName, const ImageCells& image, ProgramAddress lastProgramAddress,
                          const SaveCalls& calls = systemSaveCalls(), BlankCells blanks = BlankCells::LeftOut);

// The file part of the save command: the chosen file becomes the remembered HEX file, then
// ChipImage is saved to it.
HexSaveResult saveFile(MemoryImage& image, ProgramAddress lastProgramAddress, const std::string& fileName);

}  // namespace kolbrix
