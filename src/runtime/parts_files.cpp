/*
 * Collects the user's own parts files, makes them the parts catalogue of the run, and derives
 * simulated chips from that catalogue. The order of calls matters: userPartsFiles finds the files,
 * usePartsFiles reads them and installs the result, and only then do simulatedPart and
 * simulatedPartNames see the added parts, since they look them up in the catalogue in use.
 * Problems travel as optional strings: an empty optional means success, a filled one carries the
 * text for partsFaultText.
 */
#include "runtime/parts_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "base/system_error.h"
#include "base/text_catalogue.h"
#include "chip/parts_catalogue.h"
#include "link/settings_file.h"
#include "runtime/command_line.h"

namespace kolbrix {

namespace {

constexpr std::string_view kOption = "--parts";
// More than any parts file needs; /dev/zero given by mistake ends here.
constexpr std::size_t kMaxPartsFileBytes = 1 << 20;

// Returns nothing on success. After a fault, text may already hold part of the file, so the caller
// must drop it.
std::optional<std::string> readPartsFile(const std::string& path, std::string& text)
{
    // A FIFO or pipe is read like a file (--parts=<(...)); a folder is not.
    std::error_code ec;
    // On Linux a folder opens like a file and fails only at the first read, so it is refused here
    // with a message of its own.
    if (std::filesystem::is_directory(path, ec))
        return tx("%1: ist ein Ordner", path);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return tx("%1: kann nicht gelesen werden (%2)", path, systemErrorText(errno));
    text.clear();
    char buffer[4096];
    // The last, short block makes read() fail although bytes arrived, hence the gcount() test. A
    // file of 5000 bytes gives 4096, then 904 with a failed read, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Tested after each block, so endless input stops at most one block past the limit;
        // exactly 1048576 bytes still pass.
        if (text.size() > kMaxPartsFileBytes)
            return tx("%1: größer als 1 MiB, keine Teiledatei", path);
    }
    if (in.bad())
        return tx("%1: Lesefehler", path);
    return std::nullopt;
}

}  // namespace

std::filesystem::path userPartsFolder()
{
    const std::filesystem::path settings = defaultSettingsPath();
    return settings.empty() ? settings : settings.parent_path() / "parts.d";
}

std::vector<std::string> userPartsFiles(int argc, const char* const* argv)
{
    std::vector<std::string> files;
    const std::filesystem::path folder = userPartsFolder();
    std::error_code ec;
    // With the error code a missing folder gives false instead of an exception, and one that
    // cannot be opened gives an empty range; both simply mean no files.
    if (!folder.empty() && std::filesystem::is_directory(folder, ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".toml" && entry.is_regular_file(ec))
                files.push_back(entry.path().string());
        // A directory is listed in no fixed order. Sorting compares characters, so 10.toml comes
        // before 9.toml. It has to happen before the command line's files are added, which keep
        // the order they were given in.
        std::sort(files.begin(), files.end());
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        // The value is taken with ++i so that it is not looked at again as an option. A --parts at
        // the very end adds nothing here, nor does "--parts=" without a value: it has 8 characters
        // and the test below asks for more.
        if (arg == kOption && i + 1 < argc)
            files.emplace_back(argv[++i]);
        else if (arg.starts_with(std::string(kOption) + "=") && arg.size() > kOption.size() + 1)
            files.emplace_back(arg.substr(kOption.size() + 1));
    }
    return files;
}

std::optional<std::string> usePartsFiles(const std::vector<std::string>& files)
{
    if (files.empty()) {
        usePartsCatalogue(nullptr);
        return std::nullopt;
    }
    // All or nothing: the texts are collected first and parsed together, so one unreadable or
    // broken file also discards the good ones and puts the built-in list back.
    std::vector<PartsSource> sources;
    for (const std::string& file : files) {
        PartsSource source{file, {}};
        if (auto problem = readPartsFile(file, source.text)) {
            usePartsCatalogue(nullptr);
            return problem;
        }
        sources.push_back(std::move(source));
    }
    auto read = readPartsCatalogue(sources);
    if (auto* fault = std::get_if<std::string>(&read)) {
        usePartsCatalogue(nullptr);
        return *fault;
    }
    usePartsCatalogue(std::move(std::get<0>(read)));
    return std::nullopt;
}

std::string partsFaultText(const std::string& fault, std::string_view lineBreak)
{
    return tx("Teiledatei nicht geladen: %1", fault) + std::string(lineBreak)
        + std::string(tx("Es gilt die eingebaute Typliste."));
}

void addPartsOption(CommandLine& app, std::vector<std::string>& files)
{
    app.addOption(std::string(kOption), files,
                  tx("eigene Teiledatei (TOML) zur eingebauten Typliste, mehrfach; dazu jede *.toml in "
                     "~/.config/kolbrix/parts.d/"));
}

std::optional<sim::PicModelInfo> simulatedPart(std::string_view name)
{
    // The simulator's own parts win over a parts file entry of the same name.
    if (const auto model = sim::picModelByName(name))
        return sim::picModelInfo(*model);
    const auto part = partByName(name);
    if (!part)
        return std::nullopt;
    for (const std::string_view n : sim::picModelNames()) {
        sim::PicModelInfo chip = sim::picModelInfo(*sim::picModelByName(n));
        // Compared with the name in the part's info(), not with the part's own name, which the
        // simulator does not know at this point.
        if (chip.facts->name != part->info().name)
            continue;
        // Only what the parts file describes is replaced; whatever is not assigned here keeps the
        // value of the simulated chip that served as the model. A device ID of 0 means the part
        // has none.
        chip.name = part->name;
        chip.programWords = static_cast<std::uint16_t>(part->programWords);
        chip.eepromBytes = static_cast<std::uint16_t>(part->eepromBytes);
        chip.hasDeviceId = part->deviceId != 0;
        chip.deviceId = part->deviceId;
        chip.latchWords = chip.facts->latchWords;
        chip.configMask = part->configMask();
        return chip;
    }
    return std::nullopt;
}

std::vector<std::string> simulatedPartNames()
{
    std::vector<std::string> names;
    for (const std::string_view n : sim::picModelNames())
        names.emplace_back(n);
    // Names the simulator knows are already in the list, and a part without a simulated relative
    // is left out, so that each name offered also works in simulatedPart.
    for (const PartInfo& p : parts())
        if (!sim::picModelByName(p.name) && simulatedPart(p.name))
            names.emplace_back(p.name);
    return names;
}

}  // namespace kolbrix
