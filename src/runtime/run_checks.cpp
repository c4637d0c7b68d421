/*
 * Checks the files of a run before they are used and reads the input file in one pass.
 * runFilesProblem leads the checks: first that no two roles share a file, then the state file,
 * then the settings file if it was named; the first problem found is returned and the rest is not
 * looked at. The checks return a text or nothing, whereas readInputOnce returns an error number,
 * with 0 for success.
 */
#include "runtime/run_checks.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "link/settings_file.h"
#include "base/system_error.h"
#include "base/text_catalogue.h"

namespace kolbrix {

namespace {

// What same() needs to compare two paths: device and inode count if the file exists, the
// normalised path otherwise.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::filesystem::path normal;
};

FileIdentity identify(const std::string& path)
{
    FileIdentity id;
    struct stat st {};
    // stat follows symbolic links, so a link and its target get the same identity, as do two hard
    // links.
    if (::stat(path.c_str(), &st) == 0) {
        id.exists = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
    }
    std::error_code ec;
    // Needed for files the run has yet to create, which have no inode. weakly_canonical resolves
    // the part of the path that exists and tidies the rest, so "run.log" and "./run.log" come out
    // equal.
    id.normal = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec).lexically_normal();
    return id;
}

bool same(const FileIdentity& a, const FileIdentity& b)
{
    // Inode numbers are unique only within one device, so both must match. If just one of the two
    // exists, the paths decide.
    if (a.exists && b.exists)
        return a.device == b.device && a.inode == b.inode;
    return a.normal == b.normal;
}

// Why the file cannot be used, %1 its name.
std::string_view settingsStatusText(SettingsReadStatus status)
{
    switch (status) {
    // Used when the read failed without leaving an errno; otherwise settingsFileProblem adds the
    // system's reason.
    case SettingsReadStatus::ReadFailed: return txNoop("Einstellungsdatei %1 kann nicht gelesen werden");
    case SettingsReadStatus::TooShort: return txNoop("Einstellungsdatei %1 ist kürzer als 24 Byte");
    case SettingsReadStatus::WrongMarker: return txNoop("Einstellungsdatei %1 hat nicht die Formatkennung 5");
    case SettingsReadStatus::TreiberOutOfRange: return txNoop("Einstellungsdatei %1 nennt einen unbekannten Treiber");
    case SettingsReadStatus::SchalterOutOfRange: return txNoop("Einstellungsdatei %1 nennt einen unbekannten Schalter");
    case SettingsReadStatus::SpeedOutOfRange:
        return txNoop("Einstellungsdatei %1 nennt eine Geschwindigkeit außerhalb 0 bis 1000");
    default: return txNoop("Einstellungsdatei %1 ist nicht verwendbar");
    }
}

}  // namespace

std::optional<std::string> sameFileConflict(std::span<const RunFile> files)
{
    std::vector<std::pair<const RunFile*, FileIdentity>> seen;
    for (const RunFile& f : files) {
        if (f.path.empty())
            continue;
        FileIdentity id = identify(f.path);
        // Each file is compared with those before it, so the message names the earlier role first
        // and shows the path of the later one. With --trace a.log and --sim-state ./a.log it ends
        // in "./a.log".
        for (const auto& [other, otherId] : seen)
            if (same(id, otherId))
                return tx("%1 und %2 nennen dieselbe Datei: %3", tx(other->role), tx(f.role), f.path);
        seen.emplace_back(&f, std::move(id));
    }
    return std::nullopt;
}

std::optional<std::string> runFilesProblem(const RunFileRoles& roles)
{
    const RunFile files[] = {{"--trace", roles.trace},
                             {"--sim-state", roles.simState},
                             {kSettingsFileRole, roles.settings.string()},
                             {kHexFileRole, roles.hexFile}};
    if (auto same = sameFileConflict(files))
        return same;
    // Read before each command: a FIFO there would stop the run for good.
    if (auto odd = notPlainFileProblem(roles.simState))
        return "--sim-state " + *odd;
    // The user's own settings file, when not named on the command line, is not checked here, so a
    // fault in it does not stop the run at this point.
    return roles.settingsNamed ? settingsFileProblem(roles.settings) : std::nullopt;
}

std::optional<std::string> settingsFileProblem(const std::filesystem::path& path)
{
    if (auto odd = notPlainFileProblem(path))
        return tx("Einstellungsdatei %1", *odd);
    // Read into a throwaway object: the check changes no settings in use.
    HardwareSettings scratch;
    SettingsFile file(path);
    const SettingsReadStatus status = file.read(scratch);
    if (status == SettingsReadStatus::Applied || status == SettingsReadStatus::Missing)
        return std::nullopt;
    if (status == SettingsReadStatus::ReadFailed && errno != 0)
        return tx("Einstellungsdatei %1 kann nicht gelesen werden: %2", path.string(), systemErrorText(errno));
    return tx(settingsStatusText(status), path.string());
}

int readInputOnce(const std::string& path, std::string& content)
{
    // Cleared so that a value left by an earlier call is not taken for the reason. If the open
    // fails without setting one, ENOENT stands in.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return errno != 0 ? errno : ENOENT;
    content.clear();
    std::size_t lineLength = 0;
    char buffer[4096];
    // The last, short block ends the loop only after its bytes have been taken over, because the
    // stream is tested again at the top.
    while (in) {
        in.read(buffer, sizeof buffer);
        const auto got = static_cast<std::size_t>(in.gcount());
        for (std::size_t i = 0; i < got; ++i) {
            content += buffer[i];
            lineLength = buffer[i] == '\n' ? 0 : lineLength + 1;
            // A line of 600 characters passes, the 601st ends the reading. That is no read error,
            // hence 0: the overlong line stays in content for the HEX reader to report.
            if (lineLength > kMaxInputLine)
                return 0;
        }
    }
    // Reaching the end sets the eof and fail bits as well, so only bad() tells a real read error.
    if (in.bad())
        return errno != 0 ? errno : EIO;
    return 0;
}

}  // namespace kolbrix
