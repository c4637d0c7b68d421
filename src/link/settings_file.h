#pragma once

// The settings file: one binary record of 24 bytes that the setup dialog writes and start-up
// reads back. Integers are little-endian, booleans one byte.
//
//   0  4  format marker, always 5        16 1  QD
//   4  4  reserved (kept as read)        17 1  B1
//   8  4  Treiber (0-2)                  18 1  AutoSpeed
//  12  4  Schalter (0-3)                 19 1  timing profile (see below)
//                                        20 4  Speed (signed)
//
// Byte 19 was an alignment byte that every build writes back as it read it, and that is 0
// in every record written before the profile existed: 1 is "Schnell", anything else
// "Normal". A value is only replaced when the profile it means changes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link/hardware_settings.h"
#include "base/safe_save.h"

namespace kolbrix {

inline constexpr std::size_t kSettingsRecordSize = 24;
inline constexpr std::int32_t kSettingsFormatMarker = 5;
// The setup dialog stores the trackbar position (0-10) times 100.
inline constexpr std::int32_t kMaxStoredSpeed = 1000;

struct SettingsRecord {
    std::int32_t marker = kSettingsFormatMarker;
    std::int32_t reserved = 0;
    std::int32_t Treiber = 1;
    std::int32_t Schalter = 1;
    bool QD = false;
    bool B1 = true;
    bool AutoSpeed = true;
    std::uint8_t timing = 0;
    std::int32_t Speed = 0;
    bool operator==(const SettingsRecord&) const = default;
};

using SettingsBytes = std::array<std::uint8_t, kSettingsRecordSize>;

SettingsBytes encodeSettingsRecord(const SettingsRecord& record);
// Nothing when fewer than 24 bytes are given; bytes after the 24th are ignored. A boolean
// byte other than 0 reads as true. Decoding does not judge the values (see settingsUsable).
std::optional<SettingsRecord> decodeSettingsRecord(std::span<const std::uint8_t> bytes);

// What reading the file at start-up found; only Applied changes the settings.
enum class SettingsReadStatus {
    Applied,
    Missing,  // no file
    ReadFailed,  // exists but cannot be opened or read
    TooShort,  // fewer than 24 bytes
    WrongMarker,  // marker is not 5
    TreiberOutOfRange,  // Treiber outside 0-2: no wiring to drive
    SchalterOutOfRange,  // Schalter outside 0-3
    SpeedOutOfRange,  // Speed outside 0-1000, whatever AutoSpeed says
};

// Applied for a record start-up may take, else the reason it is ignored.
SettingsReadStatus settingsUsable(const SettingsRecord& record);

// The start-up rule on a usable record: Treiber, Schalter, QD, B1, AutoSpeed and the timing
// profile are taken; Speed only when the stored AutoSpeed is false (otherwise the measured
// speed stays).
void applySettingsRecord(const SettingsRecord& record, HardwareSettings& settings);

// The record the setup dialog stores: marker 5, the six settings and the timing profile over
// `base`, whose reserved field is kept, and its byte 19 too while it means the same profile.
SettingsRecord settingsRecordFor(const HardwareSettings& settings, SettingsRecord base = {});

// $XDG_CONFIG_HOME/kolbrix/Kolbrix.ini, else ~/.config/kolbrix/Kolbrix.ini; empty when
// neither XDG_CONFIG_HOME nor HOME says where that is.
std::filesystem::path defaultSettingsPath();

// Why the record may not be written to path, as a German sentence naming it: no path, a
// named path whose folder does not exist (only the user's default folder is made), not a
// plain file, an existing file that is not a settings record (not 24 bytes or not marker 5),
// a record of another version among them. Nothing when the write may go ahead; an unusable
// record of the right size may be replaced.
std::optional<std::string> settingsTargetProblem(const std::filesystem::path& path);

// The marker of a record of 24 bytes written by another version of the program (a small
// number other than 5), nothing for anything else. Start-up ignores such a record, and it is
// written over only on request.
std::optional<std::int32_t> foreignSettingsMarker(const std::filesystem::path& path);

// On request: a record of another version becomes this version's record holding the default
// settings (its reserved field kept), so that the next store may write over it. Anything that
// is not such a record is left alone. The reason when nothing was replaced, nothing when it was.
[[nodiscard]] std::optional<std::string> replaceForeignSettingsRecord(const std::filesystem::path& path,
                                                                      const FileCalls& calls = systemFileCalls());

// The file of one run: read once at start-up, written by every close of the setup dialog.
class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path path = defaultSettingsPath(),
                          const FileCalls& calls = systemFileCalls())
        : path_(std::move(path)), calls_(calls)
    {
    }

    const std::filesystem::path& path() const { return path_; }

    // Start-up: reads one record and applies it when usable; silent, the status says why not.
    SettingsReadStatus read(HardwareSettings& settings);
    // The record as last read in full (any marker), or the zero-filled default when nothing
    // was read; its reserved field and byte 19 go back into the next write.
    const SettingsRecord& stored() const { return stored_; }

    // Writes one record through the safe save (the default folder made for this user only
    // when missing; owner and mode of an old file kept) unless settingsTargetProblem
    // refuses; the reason when it was not written, nothing when it was.
    [[nodiscard]] std::optional<std::string> write(const HardwareSettings& settings);

private:
    std::filesystem::path path_;
    const FileCalls& calls_;
    SettingsRecord stored_{0, 0, 0, 0, false, false, false, 0, 0};
};

}  // namespace kolbrix
