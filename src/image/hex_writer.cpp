/*
 * Writes image cells as Intel HEX records and saves the text to a file. The image goes out in four
 * ranges, program, IDs, configuration and EEPROM, followed by the end record; within a range, runs
 * of cells to be written become records of up to eight words, and cells left out make gaps. Saving
 * builds the whole text in memory first and hands it to safeSave, whose outcome is turned into a
 * status and a message.
 */
#include "image/hex_writer.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <ostream>
#include <sstream>
#include <utility>

namespace kolbrix {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";
constexpr int kWordsPerRecord = 8;

// Writes the low eight bits as two digits and returns the place behind them, so calls can be
// nested.
inline char* putByte(char* p, unsigned value)
{
    p[0] = kDigits[(value >> 4) & 0xF];
    p[1] = kDigits[value & 0xF];
    return p + 2;
}

// An EEPROM cell carries 8 bits and the others 14; higher bits do not count.
bool isBlank(std::uint16_t cell, bool eeprom) { return eeprom ? (cell & 0xFF) == 0xFF : (cell & 0x3FFF) == 0x3FFF; }

bool leftOut(std::uint16_t cell, bool eeprom, BlankCells blanks)
{
    // With Written, a cell is skipped only if bit 15 is set, so an erased 0x3FFF is put out as
    // data.
    return blanks == BlankCells::Written ? (cell & 0x8000) != 0 : isBlank(cell, eeprom);
}

}  // namespace

std::string byte_to_hex(int value)
{
    char buf[2];
    putByte(buf, unsigned(value));
    return std::string(buf, 2);
}

void write_hex_range(std::ostream& out, const ImageCells& image, int first, int last, BlankCells blanks)
{
    first = std::max(first, 0);
    last = std::min(last, kImageCells - 1);
    // Decided once from the first cell, so a range must not run from program memory into the
    // EEPROM.
    const bool eeprom = first >= kEepromAddress;
    int a = first;
    // ':' LL AAAA TT, 8 words of 4 digits, CC, CR LF
    char line[1 + 8 + kWordsPerRecord * 4 + 2 + 2];
    for (;;) {
        while (a <= last && leftOut(image[std::size_t(a)], eeprom, blanks))
            ++a;
        if (a > last)
            return;
        // Taken before a moves on, since the record carries the address of its first word.
        const unsigned address = 2U * unsigned(a);
        // The data goes in behind the nine header characters, which are filled in later, once the
        // byte count is known.
        char* p = line + 9;
        unsigned count = 0;
        unsigned sum = 0;
        // Records end at multiples of eight cells: a run starting at cell 5 gives a record with
        // cells 5 to 7, and the next starts at 8. The test for count > 0 lets a record begin on
        // such a multiple.
        while (a <= last && !leftOut(image[std::size_t(a)], eeprom, blanks) && count < 16
               && !(count > 0 && a % kWordsPerRecord == 0)) {
            const unsigned low = image[std::size_t(a)] & 0xFFU;
            const unsigned high = image[std::size_t(a)] >> 8;
            p = putByte(putByte(p, low), high);
            sum += low + high;
            count += 2;
            ++a;
        }
        // A single word 0x2801 at cell 0 sums to 0x01 + 0x28 + 2 = 0x2B, so the checksum is 0xD5
        // and the line ":020000000128D5".
        sum += count + (address >> 8) + (address & 0xFF);
        line[0] = ':';
        putByte(line + 1, count);
        putByte(line + 3, address >> 8);
        putByte(line + 5, address & 0xFF);
        putByte(line + 7, 0);
        p = putByte(p, (256 - sum % 256) % 256);
        *p++ = '\r';
        *p++ = '\n';
        out.write(line, p - line);
    }
}

void writeHexImage(std::ostream& out, const ImageCells& image, ProgramAddress lastProgramAddress, BlankCells blanks)
{
    write_hex_range(out, image, 0, cellOf(lastProgramAddress), blanks);
    write_hex_range(out, image, kIdAddress, kConfigAddress - 1, blanks);
    // A range of its own keeps the configuration word out of a record shared with the IDs.
    write_hex_range(out, image, kConfigAddress, kCalibrationWordAddress, blanks);
    write_hex_range(out, image, kEepromAddress, kImageCells - 1, blanks);
    out << kHexEndRecord << "\r\n";
}

std::string HexWriteErrorText(std::string_view fileName)
{
    return tx("Schreibfehler beim Speichern der HEX-Datei %1.\rDie Datei wurde nicht verändert.", fileName);
}

std::string HexWriteErrorText(std::string_view fileName, std::string_view reason, bool fileChanged)
{
    return fileChanged ? tx("Schreibfehler beim Speichern der HEX-Datei %1: %2.\rDie Datei ist unvollständig.", fileName, reason)
                       : tx("Schreibfehler beim Speichern der HEX-Datei %1: %2.\rDie Datei wurde nicht verändert.",
                            fileName, reason);
}

HexSaveResult saveHexFile(const std::string& fileName, const ImageCells& image, ProgramAddress lastProgramAddress,
                          const SaveCalls& calls, BlankCells blanks)
{
    HexSaveResult result;
    SafeSaveResult saved;
    // The text is complete before safeSave is called, so running out of memory while building it
    // does not touch the file.
    try {
        std::ostringstream out;
        writeHexImage(out, image, lastProgramAddress, blanks);
        saved = safeSave(fileName, std::move(out).str(), calls);
    } catch (const std::bad_alloc&) {
        // The text of a whole chip did not fit into memory.
        saved.status = SafeSaveStatus::WriteFailed;
        saved.error = ENOMEM;
        saved.reason = systemErrorText(ENOMEM);
    }
    if (saved.ok())
        return result;
    // Any failure other than WriteFailed is reported as CreateFailed.
    result.status =
        saved.status == SafeSaveStatus::WriteFailed ? HexSaveStatus::WriteFailed : HexSaveStatus::CreateFailed;
    result.error = saved.error;
    result.reason = saved.reason;
    // A failed create shows no box, as the command always did; the reason is there for callers
    // that print it.
    if (result.status == HexSaveStatus::WriteFailed)
        result.message = HexWriteErrorText(fileName, saved.reason, saved.targetChanged);
    return result;
}

HexSaveResult saveFile(MemoryImage& image, ProgramAddress lastProgramAddress, const std::string& fileName)
{
    // The name is taken over before saving and stays set even if the save fails.
    image.HexFileName = fileName;
    return saveHexFile(fileName, image.ChipImage, lastProgramAddress);
}

}  // namespace kolbrix
