#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/device_checksum.h"

namespace kolbrix {

// The commands that need neither the port nor a chip.

// The type list, one line per entry: index, list text and the --type names.
std::string typeListText();
// Every --type name of that list, for --help, wrapped at 80 columns.
std::string typeNamesHelp();
// --config2, --osccal, --bandgap, --calword and --calword2 for --help, each with the entries
// of the type list that take it.
std::string chipOptionsHelp();

// The disassembler listing of a HEX file.
struct FileListing {
    // The listing exactly as the window's listing file holds it (CR LF line ends); nothing
    // when the file could not be loaded.
    std::optional<std::string> text;
    // For the user, one entry each: why the file could not be loaded, checksum
    // warnings, program words beyond the listed range.
    std::vector<std::string> notes;
};

// Reads fileName once (a pipe or FIFO too) and lists words 0 up to the last program address
// of the type named by a "/p" switch name; an empty name lists the 16F84's range, as the
// window does after start-up. The listing's file name line is fileName as given.
FileListing listHexFile(const std::string& fileName, std::string_view typeName);

// The device checksum of a HEX file for the type a "/p" switch name chooses (none: the
// 16F84, the window's first type).
struct FileChecksum {
    std::optional<ChecksumReport> report;  // nothing when the file could not be loaded
    std::vector<std::string> notes;  // as for the listing, and the type taken without --type
};
FileChecksum checksumOfHexFile(const std::string& fileName, std::string_view typeName);

}  // namespace kolbrix
