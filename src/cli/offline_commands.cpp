#include "cli/offline_commands.h"

#include <cerrno>
#include <sstream>

#include "base/frontend.h"
#include "base/system_error.h"
#include "base/text_catalogue.h"
#include "chip/device_table.h"
#include "chip/type_switches.h"
#include "image/hex_reader.h"
#include "image/memory_image.h"
#include "runtime/run_checks.h"
#include "viewers/disassembler.h"

namespace kolbrix {

std::string typeListText()
{
    std::string text;
    for (const DeviceInfo& d : deviceTable()) {
        // Right-aligned indexes keep the columns from entry 10 on.
        const std::string index = std::to_string(static_cast<int>(d.type));
        text += std::string(index.size() < 2 ? 2 - index.size() : 0, ' ') + index + "  " + std::string(d.listText)
            + std::string(d.listText.size() < 14 ? 14 - d.listText.size() : 1, ' ') + "--type=" + typeSwitchNames(d.type)
            + '\n';
    }
    return text;
}

std::string typeNamesHelp()
{
    std::string text = "--type:";
    std::size_t line = text.size();
    for (const TypeSwitch& s : typeSwitches()) {
        if (line + 1 + s.name.size() > 80) {
            text += "\n       ";
            line = 7;
        }
        text += ' ' + std::string(s.name);
        line += 1 + s.name.size();
    }
    return text + "\n        " + std::string(tx("(Liste: kolbrix-cli types)"));
}

namespace {

// The file's cells as the load command reads them, read once; nothing, with the reason in
// notes, when it cannot be loaded. Checksum warnings go to notes as well. streams: a pipe
// or FIFO is read like a file, as program reads one.
std::optional<ImageCells> loadOffline(const std::string& fileName, bool streams, std::vector<std::string>& notes)
{
    // The listing needs a file, not a stream: a FIFO would be waited on forever.
    if (const auto problem = streams ? std::nullopt : notPlainFileProblem(fileName)) {
        notes.push_back(std::string(kFileLoadErrorText) + "\n" + *problem);
        return std::nullopt;
    }
    std::string content;
    if (const int error = readInputOnce(fileName, content); error != 0) {
        notes.push_back(std::string(kFileLoadErrorText) + "\n"
                        + (error == ENOENT ? HexFileNotFoundText(fileName)
                                           : HexFileUnreadableText(fileName, systemErrorText(error))));
        return std::nullopt;
    }
    ImageCells cells;
    cells.fill(AbsentMark);
    std::istringstream in(content);
    const HexLoadResult loaded = OpenHexfile(in, cells);
    if (!loaded.ok()) {
        notes.push_back(boxTextLines(loaded.message));
        return std::nullopt;
    }
    if (!loaded.checksumWarnings.empty())
        notes.push_back(boxTextLines(ChecksumReportText(loaded.checksumWarnings)));
    return cells;
}

// The type a "/p" switch name chooses; the 16F84 entry, the window's first, for none.
PicType offlineType(std::string_view typeName)
{
    const auto chosen = typeName.empty() ? std::nullopt : typeSwitchByName(typeName);
    return chosen ? chosen->type : PicType::Pic16F84;
}

}  // namespace

FileListing listHexFile(const std::string& fileName, std::string_view typeName)
{
    FileListing result;
    const auto cells = loadOffline(fileName, false, result.notes);
    if (!cells)
        return result;
    ChipState chip;
    chip.applyType(offlineType(typeName));
    if (const int beyond = fileBeyondChip(*cells, chip, false).programWords; beyond > 0)
        result.notes.push_back(tx("Hinweis: %1 Programmwörter der Datei liegen hinter dem Ende des %2 und fehlen im "
                                  "Listing (--type wählt einen größeren PIC)",
                                  std::to_string(beyond), deviceInfo(chip.SelectedType).listText));
    result.text = listing(*cells, chip.LastProgramAddress.value(), fileName, {.type = chip.SelectedType});
    return result;
}

FileChecksum checksumOfHexFile(const std::string& fileName, std::string_view typeName)
{
    FileChecksum result;
    const auto cells = loadOffline(fileName, true, result.notes);
    if (!cells)
        return result;
    const PicType type = offlineType(typeName);
    if (typeName.empty())
        result.notes.push_back(tx("Hinweis: ohne --type gilt der %1", deviceInfo(type).listText));
    result.report = fileChecksum(*cells, type);
    return result;
}

}  // namespace kolbrix
