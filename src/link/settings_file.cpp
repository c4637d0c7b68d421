#include "link/settings_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include <sys/stat.h>

#include "base/text_catalogue.h"

namespace kolbrix {

namespace {

void put32(SettingsBytes& b, std::size_t at, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t get32(std::span<const std::uint8_t> b, std::size_t at)
{
    std::uint32_t u = 0;
    for (std::size_t i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

TimingProfile timingOfRecord(std::uint8_t byte)
{
    return byte == static_cast<std::uint8_t>(TimingProfile::Schnell) ? TimingProfile::Schnell : TimingProfile::Normal;
}

}  // namespace

SettingsBytes encodeSettingsRecord(const SettingsRecord& r)
{
    SettingsBytes b{};
    put32(b, 0, r.marker);
    put32(b, 4, r.reserved);
    put32(b, 8, r.Treiber);
    put32(b, 12, r.Schalter);
    b[16] = r.QD ? 1 : 0;
    b[17] = r.B1 ? 1 : 0;
    b[18] = r.AutoSpeed ? 1 : 0;
    b[19] = r.timing;
    put32(b, 20, r.Speed);
    return b;
}

std::optional<SettingsRecord> decodeSettingsRecord(std::span<const std::uint8_t> b)
{
    if (b.size() < kSettingsRecordSize)
        return std::nullopt;
    SettingsRecord r;
    r.marker = get32(b, 0);
    r.reserved = get32(b, 4);
    r.Treiber = get32(b, 8);
    r.Schalter = get32(b, 12);
    r.QD = b[16] != 0;
    r.B1 = b[17] != 0;
    r.AutoSpeed = b[18] != 0;
    r.timing = b[19];
    r.Speed = get32(b, 20);
    return r;
}

SettingsReadStatus settingsUsable(const SettingsRecord& r)
{
    if (r.marker != kSettingsFormatMarker)
        return SettingsReadStatus::WrongMarker;
    // The line tables have no row for other values; such a record is as good as none.
    if (!treiberFromIndex(r.Treiber))
        return SettingsReadStatus::TreiberOutOfRange;
    if (!schalterFromIndex(r.Schalter))
        return SettingsReadStatus::SchalterOutOfRange;
    // The setup dialog stores nothing else, and a huge count would keep Delay busy for good.
    // Checked even when AutoSpeed leaves it unused: like a bad Treiber, it spoils the record.
    if (r.Speed < 0 || r.Speed > kMaxStoredSpeed)
        return SettingsReadStatus::SpeedOutOfRange;
    return SettingsReadStatus::Applied;
}

void applySettingsRecord(const SettingsRecord& r, HardwareSettings& s)
{
    s.Treiber = treiberFromIndex(r.Treiber).value_or(s.Treiber);
    s.Schalter = schalterFromIndex(r.Schalter).value_or(s.Schalter);
    s.QD = r.QD;
    s.B1 = r.B1;
    s.AutoSpeed = r.AutoSpeed;
    s.Timing = timingOfRecord(r.timing);
    if (!r.AutoSpeed)
        s.Speed = r.Speed;
}

SettingsRecord settingsRecordFor(const HardwareSettings& s, SettingsRecord base)
{
    base.marker = kSettingsFormatMarker;
    base.Treiber = static_cast<std::int32_t>(s.Treiber);
    base.Schalter = static_cast<std::int32_t>(s.Schalter);
    base.QD = s.QD;
    base.B1 = s.B1;
    base.AutoSpeed = s.AutoSpeed;
    base.Speed = s.Speed;
    if (timingOfRecord(base.timing) != s.Timing)
        base.timing = static_cast<std::uint8_t>(s.Timing);
    return base;
}

std::filesystem::path defaultSettingsPath()
{
    std::filesystem::path dir;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Relative values are invalid by the XDG rules and are ignored.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        dir = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    return dir / "kolbrix" / "Kolbrix.ini";
}

SettingsReadStatus SettingsFile::read(HardwareSettings& settings)
{
    std::error_code ec;
    if (path_.empty() || !std::filesystem::exists(path_, ec))
        return ec ? SettingsReadStatus::ReadFailed : SettingsReadStatus::Missing;
    // A FIFO or device is never opened: the read would wait forever.
    if (notPlainFileProblem(path_))
        return SettingsReadStatus::ReadFailed;
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return SettingsReadStatus::ReadFailed;
    SettingsBytes bytes{};
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad())
        return SettingsReadStatus::ReadFailed;
    if (got < kSettingsRecordSize)
        return SettingsReadStatus::TooShort;
    stored_ = *decodeSettingsRecord(bytes);
    const SettingsReadStatus status = settingsUsable(stored_);
    if (status == SettingsReadStatus::Applied)
        applySettingsRecord(stored_, settings);
    return status;
}

namespace {

// The folders a settings file needs, made for this user only (~/.config/kolbrix).
void createPrivateFolders(const std::filesystem::path& folder)
{
    if (folder.empty())
        return;
    std::error_code ec;
    if (std::filesystem::exists(folder, ec))
        return;
    createPrivateFolders(folder.parent_path());
    ::mkdir(folder.c_str(), 0700);
}

}  // namespace

namespace {

// The record in the file when the file is exactly one record long.
std::optional<SettingsRecord> recordOfSize(const std::filesystem::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) != kSettingsRecordSize)
        return std::nullopt;
    SettingsBytes bytes{};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != std::streamsize(bytes.size()))
        return std::nullopt;
    return decodeSettingsRecord(bytes);
}

// Markers other versions may have written; a text or other file of 24 bytes has larger ones.
bool foreignMarker(std::int32_t marker) { return marker > 0 && marker <= 0xFF && marker != kSettingsFormatMarker; }

}  // namespace

std::optional<std::int32_t> foreignSettingsMarker(const std::filesystem::path& path)
{
    const auto record = recordOfSize(path);
    if (!record || !foreignMarker(record->marker))
        return std::nullopt;
    return record->marker;
}

std::optional<std::string> replaceForeignSettingsRecord(const std::filesystem::path& path, const FileCalls& calls)
{
    const auto record = recordOfSize(path);
    if (!record || !foreignMarker(record->marker))
        return tx("%1 ist keine Einstellungsdatei einer anderen Version und wird nicht ersetzt", path.string());
    // Start-up ignores such a record completely: what it means is the defaults.
    const SettingsBytes bytes = encodeSettingsRecord(settingsRecordFor(HardwareSettings{}, *record));
    const SafeSaveResult saved =
        safeSave(path.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), calls);
    if (!saved.ok())
        return path.string() + ": " + saved.reason;
    return std::nullopt;
}

std::optional<std::string> settingsTargetProblem(const std::filesystem::path& path)
{
    if (path.empty())
        return std::string(tx("kein Ort für die Einstellungsdatei (HOME nicht gesetzt)"));
    // Only the user's own folder is made; a named path shows what the user meant.
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code ec;
    if (path != defaultSettingsPath() && !std::filesystem::is_directory(folder, ec))
        return tx("Einstellungsdatei %1 kann nicht geschrieben werden: der Ordner %2 existiert nicht", path.string(),
                  folder.string());
    if (const auto odd = notPlainFileProblem(path))
        return tx("Einstellungsdatei %1", *odd);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    // Whatever else lies there (a HEX file, the target of a link) is never written over.
    const auto record = recordOfSize(path);
    if (record && foreignMarker(record->marker))
        return tx("%1 ist eine Einstellungsdatei einer anderen Version (Formatkennung %2) und wird nur auf Wunsch "
                  "ersetzt",
                  path.string(), std::to_string(record->marker));
    if (!record || record->marker != kSettingsFormatMarker)
        return tx("%1 ist keine Einstellungsdatei (24 Byte mit Formatkennung 5) und wird nicht überschrieben",
                  path.string());
    return std::nullopt;
}

std::optional<std::string> SettingsFile::write(const HardwareSettings& settings)
{
    if (auto problem = settingsTargetProblem(path_))
        return problem;
    createPrivateFolders(path_.parent_path());
    const SettingsBytes bytes = encodeSettingsRecord(settingsRecordFor(settings, stored_));
    // Written beside and renamed over the old file, so a write cut short never leaves a
    // broken record behind.
    const SafeSaveResult saved =
        safeSave(path_.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), calls_);
    if (!saved.ok())
        return path_.string() + ": " + saved.reason;
    stored_ = settingsRecordFor(settings, stored_);
    return std::nullopt;
}

}  // namespace kolbrix
