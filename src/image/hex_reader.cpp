#include "image/hex_reader.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <istream>
#include <string>
#include <utility>

namespace kolbrix {

namespace {

constexpr int kLastCell = kImageCells - 1;
constexpr std::size_t kChecksumsSpelledOut = 10;

std::string hexNumber(long value, int digits)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%0*lX", digits, value);
    return buf;
}

std::string byteText(std::uint8_t value) { return hexNumber(value, 2); }

// A folder opens like a file on Linux and only fails on the first read; it is not a file.
bool openForReading(std::ifstream& in, const std::string& fileName)
{
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec))
        return false;
    in.open(fileName, std::ios::binary);
    return bool(in);
}

bool isBlank(std::string_view line)
{
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f')
            return false;
    return true;
}

// One parse over a stream; keeps the extended address state between records.
class RecordParser {
public:
    explicit RecordParser(ImageCells& image) : image_(image) {}

    // Parses one non-blank line. Returns false when reading must stop (end record or fault).
    bool parse(std::string_view line, int lineNo, HexLoadResult& result)
    {
        lineNo_ = lineNo;
        result_ = &result;
        HexCursor c{line, 1};  // the start code is taken without looking at it

        const int ll = field(c);
        const int ah = ll < 0 ? -1 : field(c);
        const int al = ah < 0 ? -1 : field(c);
        const int tt = al < 0 ? -1 : field(c);
        if (tt < 0)
            return false;
        const long address = ah * 256L + al;
        unsigned sum = unsigned(ll + ah + al + tt);

        if (tt == 0) {
            const long first = address / 2;
            for (int i = 0; i < ll / 2; ++i) {
                const int word = hex_word(c);
                if (word < 0)
                    return readFault(c);
                sum += unsigned((word & 0xFF) + (word >> 8));
                const long byteAddress = address + 2L * i;
                if (extendedNonZero_)
                    return refuse(HexLoadStatus::AddressError, extendedBase_ + byteAddress,
                                  HexAddressErrorText(lineNo_, extendedBase_ + byteAddress));
                const long cell = first + i;
                if (cell > kLastCell)
                    return refuse(HexLoadStatus::RangeError, byteAddress, HexRangeErrorText(lineNo_, byteAddress));
                image_[std::size_t(cell)] = std::uint16_t(word & 0x3FFF);
            }
            if (ll % 2 != 0) {
                const int odd = field(c);  // the byte without a partner is not stored
                if (odd < 0)
                    return false;
                sum += unsigned(odd);
            }
        } else {
            long value = 0;
            bool nonZero = false;
            for (int i = 0; i < ll; ++i) {
                const int b = field(c);
                if (b < 0)
                    return false;
                sum += unsigned(b);
                nonZero = nonZero || b != 0;
                if (i < 2)
                    value = value * 256 + b;
            }
            // 02 and 04 move every later data record; PIC16F files only ever use base 0.
            if (tt == 2 || tt == 4) {
                extendedNonZero_ = nonZero;
                extendedBase_ = tt == 2 ? value * 16 : value << 16;
            }
        }

        const int found = field(c);
        if (found < 0)
            return false;
        const auto expected = std::uint8_t((256 - sum % 256) % 256);
        if (found != expected)
            result.checksumWarnings.push_back({lineNo_, expected, std::uint8_t(found)});
        return tt != 1;
    }

private:
    int field(HexCursor& c)
    {
        const int b = hex_byte(c);
        if (b < 0)
            readFault(c);
        return b;
    }

    bool readFault(const HexCursor& c)
    {
        if (c.pos >= c.text.size())
            return refuse(HexLoadStatus::ReadError, -1, HexShortLineText(lineNo_));
        return refuse(HexLoadStatus::ReadError, -1, HexReadErrorText(lineNo_, int(c.pos) + 1, c.text[c.pos]));
    }

    bool refuse(HexLoadStatus status, long address, std::string message)
    {
        result_->status = status;
        result_->line = lineNo_;
        result_->address = address;
        result_->message = std::move(message);
        return false;
    }

    ImageCells& image_;
    HexLoadResult* result_ = nullptr;
    int lineNo_ = 0;
    bool extendedNonZero_ = false;
    long extendedBase_ = 0;
};

}  // namespace

std::string HexFileNotFoundText(std::string_view fileName)
{
    std::string text = "HEX-File  ";
    text += fileName;
    text += "  nicht gefunden";
    return text;
}

std::string HexRangeErrorText(int line, long byteAddress)
{
    return "Bereichsfehler in Zeile " + std::to_string(line) + " der HEX-Datei:\rAdresse " + hexNumber(byteAddress, 4)
        + " liegt außerhalb des PIC-Speichers (0x0000 bis 0x43FF).\rDas Laden wurde abgebrochen.";
}

std::string HexAddressErrorText(int line, long byteAddress)
{
    return "Adressfehler in Zeile " + std::to_string(line)
        + " der HEX-Datei:\rdurch die erweiterte Adresse läge das Datenwort bei " + hexNumber(byteAddress, 4)
        + ", außerhalb des PIC-Speichers.\rDas Laden wurde abgebrochen.";
}

std::string HexReadErrorText(int line, int column, char found)
{
    const auto u = static_cast<unsigned char>(found);
    std::string shown;
    if (u > 0x20 && u < 0x7F)
        shown = std::string("'") + found + "'";
    else
        shown = hexNumber(u, 2);
    return "Lesefehler in Zeile " + std::to_string(line) + ", Spalte " + std::to_string(column)
        + " der HEX-Datei:\rungültiges Zeichen " + shown + " statt einer Hex-Ziffer.\rDas Laden wurde abgebrochen.";
}

std::string HexShortLineText(int line)
{
    return "Lesefehler in Zeile " + std::to_string(line)
        + " der HEX-Datei:\rder Datensatz ist unvollständig.\rDas Laden wurde abgebrochen.";
}

std::string HexStreamErrorText(int line)
{
    return "Lesefehler in der HEX-Datei nach Zeile " + std::to_string(line) + ".\rDas Laden wurde abgebrochen.";
}

std::string ChecksumWarningText(const ChecksumWarning& warning)
{
    return "Prüfsummenfehler in Zeile " + std::to_string(warning.line) + ": erwartet " + byteText(warning.expected)
        + ", gefunden " + byteText(warning.found);
}

std::string ChecksumReportText(const std::vector<ChecksumWarning>& warnings)
{
    if (warnings.empty())
        return {};
    std::string text = warnings.size() == 1
        ? std::string("Ein Datensatz der HEX-Datei hat eine falsche Prüfsumme")
        : "Datensätze der HEX-Datei mit falscher Prüfsumme: " + std::to_string(warnings.size());
    text += " (trotzdem geladen).";
    for (std::size_t i = 0; i < warnings.size() && i < kChecksumsSpelledOut; ++i)
        text += "\r" + ChecksumWarningText(warnings[i]);
    if (warnings.size() > kChecksumsSpelledOut)
        text += "\r... und " + std::to_string(warnings.size() - kChecksumsSpelledOut) + " weitere";
    return text;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

int hex_byte(HexCursor& cursor)
{
    if (cursor.pos >= cursor.text.size())
        return -1;
    const int high = hex_value(cursor.text[cursor.pos]);
    if (high < 0)
        return -1;
    if (cursor.pos + 1 >= cursor.text.size()) {
        ++cursor.pos;
        return -1;
    }
    const int low = hex_value(cursor.text[cursor.pos + 1]);
    if (low < 0) {
        ++cursor.pos;
        return -1;
    }
    cursor.pos += 2;
    return high * 16 + low;
}

int hex_word(HexCursor& cursor)
{
    const int first = hex_byte(cursor);
    if (first < 0)
        return -1;
    const int second = hex_byte(cursor);
    if (second < 0)
        return -1;
    return second * 256 + first;
}

HexLoadResult OpenHexfile(std::istream& in, ImageCells& image)
{
    HexLoadResult result;
    RecordParser parser(image);
    int lineNo = 0;
    try {
        std::string chunk;
        // Lines end in LF, CR LF or a lone CR; getline splits at LF, the CRs are split here.
        while (std::getline(in, chunk)) {
            std::string_view rest(chunk);
            if (!rest.empty() && rest.back() == '\r')
                rest.remove_suffix(1);
            for (;;) {
                const std::size_t cr = rest.find('\r');
                const std::string_view line = rest.substr(0, cr);
                ++lineNo;
                if (!isBlank(line) && !parser.parse(line, lineNo, result))
                    return result;
                if (cr == std::string_view::npos)
                    break;
                rest.remove_prefix(cr + 1);
            }
        }
        if (in.bad()) {
            result.status = HexLoadStatus::ReadError;
            result.line = lineNo;
            result.message = HexStreamErrorText(lineNo);
        }
    } catch (const std::exception&) {
        result.status = HexLoadStatus::ReadError;
        result.line = lineNo;
        result.message = HexStreamErrorText(lineNo);
    }
    return result;
}

HexLoadResult OpenHexfile(const std::string& fileName, ImageCells& image)
{
    std::ifstream in;
    if (!openForReading(in, fileName)) {
        HexLoadResult result;
        result.status = HexLoadStatus::OpenFailed;
        result.message = HexFileNotFoundText(fileName);
        return result;
    }
    return OpenHexfile(in, image);
}

HexLoadResult loadFile(MemoryImage& image, std::istream& in)
{
    image.ClearHexImage();
    image.HexFileLoaded = true;
    return OpenHexfile(in, image.HexImage);
}

HexLoadResult loadFile(MemoryImage& image)
{
    HexLoadResult result;
    if (image.HexFileName.empty()) {
        result.status = HexLoadStatus::NoFileName;
        return result;
    }
    std::ifstream in;
    if (!openForReading(in, image.HexFileName)) {
        image.HexFileLoaded = false;
        result.status = HexLoadStatus::OpenFailed;
        result.message = HexFileNotFoundText(image.HexFileName);
        return result;
    }
    return loadFile(image, in);
}

}  // namespace kolbrix
