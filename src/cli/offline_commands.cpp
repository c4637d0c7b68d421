/*
 * Builds the device parts of the help text from the device and switch tables, and lists or
 * checksums a HEX file without any hardware. Both file commands take the same path: loadOffline
 * turns the file into cells or leaves a reason in the notes, offlineType picks the device, and the
 * cells go on to the listing or the checksum code. A failed load shows as an empty text or report,
 * so callers have to test for that before using the result.
 */
#include "cli/offline_commands.h"

#include <cerrno>
#include <sstream>

#include "appmodel/app_model.h"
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
        // The size tests guard the subtractions, which would wrap around in std::size_t. A list
        // text of 8 characters gets 6 spaces; one of 14 or more still gets a single space.
        text += std::string(index.size() < 2 ? 2 - index.size() : 0, ' ') + index + "  " + std::string(d.listText)
            + std::string(d.listText.size() < 14 ? 14 - d.listText.size() : 1, ' ') + "--type=" + typeSwitchNames(d.type)
            + '\n';
    }
    return text;
}

std::string typeNamesHelp()
{
    std::string text = "--type:";
    // Columns used on the current line, counted separately because text also holds the finished
    // lines.
    std::size_t line = text.size();
    for (const TypeSwitch& s : typeSwitches()) {
        // The 1 is the space before the name: with 74 columns used, a name of 5 still fits (80)
        // and one of 6 starts a new line, indented by the width of "--type:".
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

// "        Typen: 16F87/88, 16F882, ..." wrapped at 88 columns: the entries of the type list
// that take the option and pass `also`.
std::string typesTaking(ChipOption option, std::string_view label, bool (*also)(const DeviceInfo&) = nullptr)
{
    std::string text = "        " + std::string(label) + ":";
    std::size_t line = text.size();
    bool first = true;
    for (const DeviceInfo& d : deviceTable()) {
        // Without also, the option alone decides; with it, a type has to pass both tests.
        if (optionNotTaken(d.type, option) || (also && !also(d)))
            continue;
        // The 2 is the ", " before the entry: with 80 columns used, an entry of 6 stays and one of
        // 7 wraps. The first entry never wraps. Continuation lines start at 15, under the first
        // entry after a label of 5 letters (8 + 5 + colon + space).
        if (!first && line + 2 + d.listText.size() > 88) {
            text += ",\n               ";
            line = 15;
        } else {
            text += first ? " " : ", ";
            line += first ? 1 : 2;
        }
        text += d.listText;
        line += d.listText.size();
        first = false;
    }
    return text + "\n";
}

// This test and the next split the --calword types into two lists by the address of their word; a
// type with another address would be in neither.
bool calibratesAt2009(const DeviceInfo& d) { return d.facts().calibrationWordAddress == 0x2009; }
bool calibratesAt2008(const DeviceInfo& d) { return d.facts().calibrationWordAddress == 0x2008; }

}  // namespace

std::string chipOptionsHelp()
{
    const auto paragraph = [](std::string_view text) { return std::string(text) + '\n'; };
    // A string, not a view, so that an address can be appended below. typesTaking copies its
    // label, so the temporary lives long enough.
    const std::string types(tx("Typen"));
    return paragraph(tx("--config2: das zweite Wort (0x2008) der PICs, die eins haben: \"file\" nimmt die Zelle\n"
                        "        0x2008 der Datei (fehlt sie, bleibt das Wort gelöscht); 0xNNNN wird so gebrannt\n"
                        "        und geprüft."))
        + typesTaking(ChipOption::ConfigWord2, types)
        + paragraph(tx("--osccal: nur für PICs, deren Kalibrierwert (0x3FF) nicht mehr auf dem Chip steht:\n"
                       "        dieser Wert wird nach dem Löschen zurückgeschrieben. Ohne ihn wird ein solcher PIC\n"
                       "        nicht gelöscht. Einen Wert auf dem Chip ändert er nicht."))
        + typesTaking(ChipOption::Osccal, types)
        + paragraph(tx("--bandgap: ebenso die Bandgap-Bits 13:12 (0-2), wenn sie gelöscht (3) gelesen werden,\n"
                       "        etwa nach einem Abbruch zwischen Löschen und Zurückschreiben. Ohne sie wird\n"
                       "        ein solcher PIC nicht gelöscht. Bits auf dem Chip ändert es nicht."))
        + typesTaking(ChipOption::BandGap, types)
        + paragraph(tx("--calword: nur für PICs, deren Kalibrierwort gelöscht (0x3FFF) gelesen wird: dieser\n"
                       "        Wert (0x0001 bis 0x3FFE) wird nach dem Löschen zurückgeschrieben. Ohne ihn wird\n"
                       "        ein solcher PIC nicht gelöscht. Ein Wort auf dem Chip ändert er nicht. Wo es zwei\n"
                       "        sind, gilt er dem ersten."))
        + typesTaking(ChipOption::CalibrationWord, types + " (0x2009)", calibratesAt2009)
        + typesTaking(ChipOption::CalibrationWord, types + " (0x2008)", calibratesAt2008)
        + paragraph(tx("--calword2: ebenso das zweite Kalibrierwort (0x2009)."))
        + typesTaking(ChipOption::CalibrationWord2, types);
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
    // Read whole and only once, because a pipe cannot be rewound; the parser works on this copy.
    if (const int error = readInputOnce(fileName, content); error != 0) {
        notes.push_back(std::string(kFileLoadErrorText) + "\n"
                        + (error == ENOENT ? HexFileNotFoundText(fileName)
                                           : HexFileUnreadableText(fileName, systemErrorText(error))));
        return std::nullopt;
    }
    ImageCells cells;
    // Marks each cell absent before parsing, so that cells the file leaves out can be told from
    // those it sets.
    cells.fill(AbsentMark);
    std::istringstream in(content);
    const HexLoadResult loaded = OpenHexfile(in, cells);
    if (!loaded.ok()) {
        notes.push_back(boxTextLines(loaded.message));
        return std::nullopt;
    }
    // Warnings do not stop the load: the cells are still returned beside the note.
    if (!loaded.checksumWarnings.empty())
        notes.push_back(boxTextLines(ChecksumReportText(loaded.checksumWarnings)));
    return cells;
}

// The type a "/p" switch name chooses; the 16F84 entry, the window's first, for none.
PicType offlineType(std::string_view typeName)
{
    // A name the lookup does not know also ends at the 16F84, without a note, so names have to be
    // checked beforehand; typeOptionProblem uses the same lookup.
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
    // Has to come before the range check and the listing, which both work from this chip state.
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
    // Added only after a successful load, so a load error is not followed by a remark about the
    // type.
    if (typeName.empty())
        result.notes.push_back(tx("Hinweis: ohne --type gilt der %1", deviceInfo(type).listText));
    result.report = fileChecksum(*cells, type);
    return result;
}

}  // namespace kolbrix
