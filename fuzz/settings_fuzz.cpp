// libFuzzer target: any bytes as the settings file. Besides the sanitizers it checks that
// decoding keeps every byte the record stores, that a usable record gives settings the line
// tables can drive and the dialog would store back unchanged, and that reading the bytes as
// a file comes to the same verdict and settings.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>

#include "link/hardware_settings.h"
#include "link/settings_file.h"

#include "fuzz_check.h"

namespace {

using namespace kolbrix;

constexpr std::int32_t kMeasuredSpeed = 345;

// One file per process, removed when the run ends.
struct ScratchFile {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kolbrix-settings-fuzz-" + std::to_string(::getpid()) + ".ini");
    ~ScratchFile()
    {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

bool sameSettings(const HardwareSettings& a, const HardwareSettings& b)
{
    return a.Treiber == b.Treiber && a.Schalter == b.Schalter && a.QD == b.QD && a.B1 == b.B1
        && a.AutoSpeed == b.AutoSpeed && a.Speed == b.Speed && a.PortBase == b.PortBase;
}

HardwareSettings measuredDefaults()
{
    HardwareSettings s;
    s.Speed = kMeasuredSpeed;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScratchFile scratch;
    const std::span<const std::uint8_t> bytes(data, size);

    HardwareSettings fromBytes = measuredDefaults();
    SettingsReadStatus expected = SettingsReadStatus::TooShort;
    const std::optional<SettingsRecord> record = decodeSettingsRecord(bytes);
    check(record.has_value() == (size >= kSettingsRecordSize));
    if (record) {
        // Every byte comes back, booleans as 0 or 1.
        const SettingsBytes again = encodeSettingsRecord(*record);
        for (std::size_t i = 0; i < kSettingsRecordSize; ++i) {
            const bool boolean = i >= 16 && i <= 18;
            check(again[i] == (boolean ? (data[i] != 0 ? 1 : 0) : data[i]));
        }

        expected = settingsUsable(*record);
        if (expected == SettingsReadStatus::Applied) {
            applySettingsRecord(*record, fromBytes);
            check(fromBytes.Speed >= 0 && fromBytes.Speed <= kMaxStoredSpeed);
            check(fromBytes.Speed == (record->AutoSpeed ? kMeasuredSpeed : record->Speed));
            try {
                (void)ProgrammerLines::of(fromBytes);
            } catch (const std::out_of_range&) {
                check(false);
            }
            (void)wiringConflict(fromBytes);
            // The dialog would store the same record again (Speed aside when measured).
            SettingsRecord stored = settingsRecordFor(fromBytes, *record);
            if (record->AutoSpeed)
                stored.Speed = record->Speed;
            check(stored == *record);
            check(decodeSettingsRecord(encodeSettingsRecord(stored)) == stored);
        } else {
            check(expected != SettingsReadStatus::Missing && expected != SettingsReadStatus::ReadFailed
                  && expected != SettingsReadStatus::TooShort);
        }
    }

    {
        // A fresh file: truncating one makes ext4 flush it to disk on every run.
        std::error_code ec;
        std::filesystem::remove(scratch.path, ec);
        std::ofstream out(scratch.path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        check(static_cast<bool>(out));
    }
    HardwareSettings fromFile = measuredDefaults();
    SettingsFile file(scratch.path);
    check(file.read(fromFile) == expected);
    check(sameSettings(fromFile, fromBytes));
    if (record)
        check(file.stored() == *record);
    return 0;
}
