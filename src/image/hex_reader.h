#pragma once

// Intel HEX reader for PIC16F files in the 8-bit merged format: every 14-bit word is two
// bytes, low byte first, at twice its word address.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "image/memory_image.h"
#include "base/safe_save.h"
#include "base/text_catalogue.h"

namespace kolbrix {

// Texts of the load command, word for word as the window shows them.
inline constexpr std::string_view kFileLoadErrorText = txNoop("!! file load ERROR !!");
inline constexpr std::string_view kHexLoadDialogTitle = txNoop("HEX-Datei laden");
inline constexpr std::string_view kHexFileFilter = "*.hex";

// The longest line the reader takes. The longest record is 521 characters (":", then 1 + 2 +
// 1 + 255 + 1 bytes as hex); the rest leaves room for a CR and trailing blanks. A longer line
// is a read error, so a file without line ends cannot fill the memory.
inline constexpr std::size_t kMaxHexLineLength = 600;

// "HEX-File  <name>  nicht gefunden": only for a file that is not there.
std::string HexFileNotFoundText(std::string_view fileName);
// "HEX-File  <name>  kann nicht gelesen werden: <reason>": a file that is there but cannot be
// opened (no permission and the like); reason is the system's text.
std::string HexFileUnreadableText(std::string_view fileName, std::string_view reason);

enum class HexLoadStatus {
    Ok,  // parsed to the end record or to the end of the file
    NoFileName,  // HexFileName is empty: nothing was done
    OpenFailed,  // the file could not be opened; the image is unchanged
    RangeError,  // a data word beyond cell 0x21FF; the cells before it are kept
    ReadError,  // a character that is not a hex digit, a cut-off or overlong line, an I/O error
    AddressError,  // a data word under a non-zero extended address; the cells before it are kept
};

struct ChecksumWarning {
    int line = 0;  // 1-based line of the record
    std::uint8_t expected = 0;  // what the record's bytes add up to
    std::uint8_t found = 0;  // what the record says
};

struct [[nodiscard]] HexLoadResult {
    HexLoadStatus status = HexLoadStatus::Ok;
    int line = 0;  // 1-based line of the fault, 0 when there is none
    long address = -1;  // byte address of the refused word (range and address errors)
    std::string message;  // text for the message box; empty when status is Ok or NoFileName
    int error = 0;  // errno of a failed open or read, else 0
    // Records stored despite a wrong checksum, in file order. Loading goes on after them.
    std::vector<ChecksumWarning> checksumWarnings;

    bool ok() const { return status == HexLoadStatus::Ok; }
};

// German texts of the faults the reader reports.
std::string HexRangeErrorText(int line, long byteAddress);
std::string HexAddressErrorText(int line, long byteAddress);
std::string HexReadErrorText(int line, int column, char found);
std::string HexShortLineText(int line);
std::string HexStreamErrorText(int line);
std::string HexStreamErrorText(int line, std::string_view reason);
std::string HexLineTooLongText(int line);
std::string ChecksumWarningText(const ChecksumWarning& warning);
// All warnings in one box text ('\r' between lines), the first ten of them spelled out.
std::string ChecksumReportText(const std::vector<ChecksumWarning>& warnings);

// 0-15 for '0'-'9', 'A'-'F' and 'a'-'f'; -1 for anything else.
int hex_value(char c);

// Position inside one record line; the hex_ readers move it forward.
struct HexCursor {
    std::string_view text;
    std::size_t pos = 0;
};

// The next two characters as a byte, or -1 (cursor left at the bad character) when the line
// ends or a character is not a hex digit.
int hex_byte(HexCursor& cursor);
// Two bytes, the second one high: second * 256 + first; -1 as hex_byte.
int hex_word(HexCursor& cursor);

// Parses records into image without clearing it. Stops at the end record, at the end of the
// input or at the first fault. Lines end in LF, CR LF or a lone CR; no more than
// kMaxHexLineLength characters of a line are ever held.
HexLoadResult OpenHexfile(std::istream& in, ImageCells& image);
// A missing file (and a folder, which is no HEX file either) fails with HexFileNotFoundText,
// any other failed open with HexFileUnreadableText.
HexLoadResult OpenHexfile(const std::string& fileName, ImageCells& image, const FileCalls& calls = systemFileCalls());

// The file part of loading: opens image.HexFileName; on success clears HexImage, sets
// HexFileLoaded and parses. A failed open clears HexFileLoaded and leaves HexImage alone.
// Gauges, configuration, IDs and status texts stay with the caller.
HexLoadResult loadFile(MemoryImage& image, const FileCalls& calls = systemFileCalls());
// The same on an already open stream (always counts as a successful open).
HexLoadResult loadFile(MemoryImage& image, std::istream& in);

}  // namespace kolbrix
