#pragma once
// Checks of one run's files, made before anything is opened for writing or the port is
// touched, and the one read of the command line's input.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/text_catalogue.h"

namespace kolbrix {

// One file a run uses, by its role: an option name or a text marked with txNoop.
struct RunFile {
    std::string_view role;
    std::string path;
};

inline constexpr std::string_view kSettingsFileRole = txNoop("die Einstellungsdatei");
inline constexpr std::string_view kHexFileRole = txNoop("die HEX-Datei");

// The first two roles that name the same file (same device and inode where the file
// exists, else the same normalised absolute path), said in the chosen language; nothing when
// all differ. Empty paths are skipped.
std::optional<std::string> sameFileConflict(std::span<const RunFile> files);

// The files of one run by their roles. The checks a run makes before it opens anything: no
// file in two roles, no state file that is not a plain file, and a settings file named on
// the command line must be usable.
struct RunFileRoles {
    std::string trace;
    std::string simState;
    std::filesystem::path settings;  // the one in effect, named or the user's own
    bool settingsNamed = false;
    std::string hexFile;
};
std::optional<std::string> runFilesProblem(const RunFileRoles& roles);

// Why an explicitly named settings file cannot be used; nothing when it is
// usable or missing (a missing file means the defaults).
std::optional<std::string> settingsFileProblem(const std::filesystem::path& path);

// The longest line the input reader needs to see: a record of 255 data bytes plus slack.
inline constexpr std::size_t kMaxInputLine = 600;
// Reads a whole input once (a pipe or FIFO included). Reading stops after a line longer than
// kMaxInputLine, so endless input without line ends ends too; the HEX reader then reports
// that line. Returns 0, or the errno of the failed open or read.
int readInputOnce(const std::string& path, std::string& content);

}  // namespace kolbrix
