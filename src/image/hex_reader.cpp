/*
 * Turns Intel HEX text from a file descriptor or a stream into 14-bit image cells, and a fault
 * into a status, a line number and a German message. The load functions open the input and clear
 * the image, the line loop cuts the characters into lines, and one parser object takes the lines
 * in order, because an extended address record affects the data records after it. Words go into
 * the image as they are read, so a fault leaves the earlier ones in place. A wrong checksum is
 * collected as a warning and does not stop the loading.
 */
#include "image/hex_reader.h"

#include "base/hex_text.h"
#include "base/text_catalogue.h"

#include <fcntl.h>

#include <cerrno>
#include <ios>
#include <istream>
#include <streambuf>
#include <string>
#include <utility>

namespace kolbrix {

namespace {

constexpr int kLastCell = kImageCells - 1;
constexpr std::size_t kChecksumsSpelledOut = 10;

std::string byteText(std::uint8_t value) { return hexText(value, 2); }

// Opens fileName for reading; -1 with the failure filled in when it cannot be read.
int openForReading(const std::string& fileName, const FileCalls& calls, HexLoadResult& result)
{
    const int fd = calls.open(fileName.c_str(), O_RDONLY | O_CLOEXEC, 0);
    // errno is saved at once, before another call can overwrite it.
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // A folder opens like a file on Linux and only fails on the first read.
        FileStat st{};
        if (calls.fstat(fd, &st) != 0)
            error = errno;
        else if (S_ISDIR(st.st_mode))
            error = EISDIR;
        // The caller gets -1 and has no descriptor left to close, so it is closed here.
        if (error != 0)
            calls.close(fd);
    }
    if (error == 0)
        return fd;
    result.status = HexLoadStatus::OpenFailed;
    result.error = error;
    // A folder is no HEX file by that name either, so it reads as not found.
    result.message = error == ENOENT || error == EISDIR ? HexFileNotFoundText(fileName)
                                                        : HexFileUnreadableText(fileName, systemErrorText(error));
    return -1;
}

// Reads a descriptor through the seam and keeps the errno of a failed read, which a stream
// would only turn into an end of file.
class FdBuffer final : public std::streambuf {
public:
    // The buffer does not own the descriptor: whoever opened it closes it after parsing. calls is
    // kept by reference and must outlive the buffer.
    FdBuffer(int fd, const FileCalls& calls) : fd_(fd), calls_(calls) {}
    int error() const { return error_; }

protected:
    // Refills up to 4096 bytes at a time. A read of 0 bytes and a failed read both look like the
    // end of the input to the line loop, which tells them apart by error(). After a failure the
    // descriptor is not read again.
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (error_ != 0)
            return traits_type::eof();
        long n;
        // A read interrupted by a signal has delivered nothing and is simply repeated.
        do
            n = calls_.read(fd_, buffer_, sizeof buffer_);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            error_ = errno;
        if (n <= 0)
            return traits_type::eof();
        setg(buffer_, buffer_, buffer_ + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    int fd_;
    const FileCalls& calls_;
    int error_ = 0;
    char buffer_[4096];
};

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

        // A field is read only when the one before it succeeded: field() has already stored the
        // fault, and a further call would start from the bad position. A negative tt therefore
        // stands for a fault in any of the four header bytes.
        const int ll = field(c);
        const int ah = ll < 0 ? -1 : field(c);
        const int al = ah < 0 ? -1 : field(c);
        const int tt = al < 0 ? -1 : field(c);
        if (tt < 0)
            return false;
        const long address = ah * 256L + al;
        unsigned sum = unsigned(ll + ah + al + tt);

        if (tt == 0) {
            // Byte addresses are twice the cell number: AH 40 and AL 0E give 0x400E, which is cell
            // 0x2007. An odd address is rounded down to the same cell.
            const long first = address / 2;
            for (int i = 0; i < ll / 2; ++i) {
                const int word = hex_word(c);
                if (word < 0)
                    return readFault(c);
                // Both bytes are summed as written, before the word is cut to 14 bits, since the
                // record's checksum covers the full bytes.
                sum += unsigned((word & 0xFF) + (word >> 8));
                const long byteAddress = address + 2L * i;
                // The base is tested per word, so an extended address does no harm as long as no
                // data word follows under it.
                if (extendedNonZero_)
                    return refuse(HexLoadStatus::AddressError, extendedBase_ + byteAddress,
                                  HexAddressErrorText(lineNo_, extendedBase_ + byteAddress));
                const long cell = first + i;
                // The last word that fits starts at byte address 0x43FE, cell 0x21FF; one at
                // 0x4400 is refused. Words of the same record below the limit are already stored
                // by then.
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
            // Records other than data are read through for their checksum. Only the first two
            // bytes form the value, but a non-zero byte at any position counts for nonZero.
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
                // A later 02 or 04 record with zero bytes brings the base back to 0. The value
                // 1000 in an 02 record and 0001 in an 04 record both give base 0x10000.
                extendedNonZero_ = nonZero;
                extendedBase_ = tt == 2 ? value * 16 : value << 16;
            }
        }

        const int found = field(c);
        if (found < 0)
            return false;
        // The checksum brings the byte sum to a multiple of 256: the end record 00 00 00 01 sums
        // to 1 and expects 0xFF. The outer remainder turns 256 into 0 when the sum is already a
        // multiple. Characters after the checksum are not looked at.
        const auto expected = std::uint8_t((256 - sum % 256) % 256);
        if (found != expected)
            result.checksumWarnings.push_back({lineNo_, expected, std::uint8_t(found)});
        // The end record stops the reading with the status still Ok; that is how the caller tells
        // it from a fault.
        return tt != 1;
    }

private:
    // Stores the fault itself, so callers just pass the failure on.
    int field(HexCursor& c)
    {
        const int b = hex_byte(c);
        if (b < 0)
            readFault(c);
        return b;
    }

    // Relies on hex_byte leaving the cursor at the culprit: at the end of the text the record is
    // too short, otherwise the character there is wrong. The column shown is 1-based and counts
    // the start code.
    bool readFault(const HexCursor& c)
    {
        if (c.pos >= c.text.size())
            return refuse(HexLoadStatus::ReadError, -1, HexShortLineText(lineNo_));
        return refuse(HexLoadStatus::ReadError, -1, HexReadErrorText(lineNo_, int(c.pos) + 1, c.text[c.pos]));
    }

    // Returns false in every case, so a caller can refuse and stop the parse in one statement.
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

// line is the number of lines finished before the input failed, hence "nach Zeile" in the text.
HexLoadResult streamFault(int line, int error)
{
    HexLoadResult result;
    result.status = HexLoadStatus::ReadError;
    result.line = line;
    result.error = error;
    result.message = error != 0 ? HexStreamErrorText(line, systemErrorText(error)) : HexStreamErrorText(line);
    return result;
}

// Splits the input into lines and parses them. file, when given, is the buffer whose read
// errors end the input.
HexLoadResult parseLines(std::streambuf& in, ImageCells& image, const FdBuffer* file)
{
    using Traits = std::streambuf::traits_type;
    HexLoadResult result;
    RecordParser parser(image);
    int lineNo = 0;
    try {
        std::string line;
        line.reserve(kMaxHexLineLength);
        for (;;) {
            line.clear();
            bool ended = false;
            for (;;) {
                const auto c = in.sbumpc();
                if (Traits::eq_int_type(c, Traits::eof()))
                    break;
                if (c == '\n' || c == '\r') {
                    // The LF is peeked at before it is taken, so CR LF counts as one line end and
                    // a lone CR does not swallow the next line's first character.
                    if (c == '\r' && in.sgetc() == '\n')
                        in.sbumpc();
                    ended = true;
                    break;
                }
                // Tested before the character is added: 600 characters pass, the 601st is the
                // fault. The line is not counted yet, hence lineNo + 1.
                if (line.size() == kMaxHexLineLength) {
                    result.status = HexLoadStatus::ReadError;
                    result.line = lineNo + 1;
                    result.message = HexLineTooLongText(lineNo + 1);
                    return result;
                }
                line.push_back(Traits::to_char_type(c));
            }
            // Comes before the parse, so a line cut off by a failed read is reported as a read
            // failure and not as a short record.
            if (!ended && file != nullptr && file->error() != 0)
                return streamFault(lineNo, file->error());
            // Nothing after the last line end is no line of its own; a last line without a line
            // end is still parsed below.
            if (!ended && line.empty())
                break;
            // Blank lines are skipped but counted, so the numbers in the messages match the file.
            ++lineNo;
            if (!isBlank(line) && !parser.parse(line, lineNo, result))
                return result;
            if (!ended)
                break;
        }
    } catch (const std::ios_base::failure&) {
        // A stream that reports its faults by exception; anything else is no read fault.
        return streamFault(lineNo, 0);
    }
    return result;
}

}  // namespace

std::string HexFileNotFoundText(std::string_view fileName) { return tx("HEX-File  %1  nicht gefunden", fileName); }

std::string HexRangeErrorText(int line, long byteAddress)
{
    return tx("Bereichsfehler in Zeile %1 der HEX-Datei:\rAdresse %2 liegt außerhalb des PIC-Speichers (0x0000 bis "
              "0x43FF).\rDas Laden wurde abgebrochen.",
              std::to_string(line), hexText(static_cast<unsigned long>(byteAddress), 4));
}

std::string HexAddressErrorText(int line, long byteAddress)
{
    return tx("Adressfehler in Zeile %1 der HEX-Datei:\rdurch die erweiterte Adresse läge das Datenwort bei %2, "
              "außerhalb des PIC-Speichers.\rDas Laden wurde abgebrochen.",
              std::to_string(line), hexText(static_cast<unsigned long>(byteAddress), 4));
}

std::string HexReadErrorText(int line, int column, char found)
{
    // Without the unsigned step a byte from 0x80 up could be negative as a char. Blanks, control
    // characters and such bytes are shown by their hex value.
    const auto u = static_cast<unsigned char>(found);
    std::string shown;
    if (u > 0x20 && u < 0x7F)
        shown = std::string("'") + found + "'";
    else
        shown = hexText(u, 2);
    return tx("Lesefehler in Zeile %1, Spalte %2 der HEX-Datei:\rungültiges Zeichen %3 statt einer Hex-Ziffer.\rDas "
              "Laden wurde abgebrochen.",
              std::to_string(line), std::to_string(column), shown);
}

std::string HexShortLineText(int line)
{
    return tx("Lesefehler in Zeile %1 der HEX-Datei:\rder Datensatz ist unvollständig.\rDas Laden wurde abgebrochen.",
              std::to_string(line));
}

std::string HexFileUnreadableText(std::string_view fileName, std::string_view reason)
{
    return tx("HEX-File  %1  kann nicht gelesen werden: %2", fileName, reason);
}

std::string HexStreamErrorText(int line)
{
    return tx("Lesefehler in der HEX-Datei nach Zeile %1.\rDas Laden wurde abgebrochen.", std::to_string(line));
}

std::string HexStreamErrorText(int line, std::string_view reason)
{
    return tx("Lesefehler in der HEX-Datei nach Zeile %1: %2.\rDas Laden wurde abgebrochen.", std::to_string(line),
              reason);
}

std::string HexLineTooLongText(int line)
{
    return tx("Lesefehler in Zeile %1 der HEX-Datei:\rdie Zeile ist länger als %2 Zeichen.\rDas Laden wurde "
              "abgebrochen.",
              std::to_string(line), std::to_string(kMaxHexLineLength));
}

std::string ChecksumWarningText(const ChecksumWarning& warning)
{
    return tx("Prüfsummenfehler in Zeile %1: erwartet %2, gefunden %3", std::to_string(warning.line),
              byteText(warning.expected), byteText(warning.found));
}

std::string ChecksumReportText(const std::vector<ChecksumWarning>& warnings)
{
    if (warnings.empty())
        return {};
    std::string text = warnings.size() == 1
        ? std::string(tx("Ein Datensatz der HEX-Datei hat eine falsche Prüfsumme (trotzdem geladen)."))
        : tx("Datensätze der HEX-Datei mit falscher Prüfsumme: %1 (trotzdem geladen).", std::to_string(warnings.size()));
    // With 12 warnings, ten lines are spelled out and the last one says that 2 more follow.
    for (std::size_t i = 0; i < warnings.size() && i < kChecksumsSpelledOut; ++i)
        text += "\r" + ChecksumWarningText(warnings[i]);
    if (warnings.size() > kChecksumsSpelledOut)
        text += "\r" + tx("... und %1 weitere", std::to_string(warnings.size() - kChecksumsSpelledOut));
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
    // A single digit is left: the cursor steps past it to the end, so the fault reads as a short
    // record and does not blame a good digit.
    if (cursor.pos + 1 >= cursor.text.size()) {
        ++cursor.pos;
        return -1;
    }
    const int low = hex_value(cursor.text[cursor.pos + 1]);
    // The first digit was good, so the cursor moves on to the bad one: for ":1G" it stops at index
    // 2, shown as column 3.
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
    // The characters "3412" give first 0x34 and second 0x12, thus 0x1234.
    return second * 256 + first;
}

HexLoadResult OpenHexfile(std::istream& in, ImageCells& image)
{
    // A stream that is at its end or has failed without being bad counts as empty input: the
    // status stays Ok and the image is left as it was.
    if (!in.good() || in.rdbuf() == nullptr) {
        HexLoadResult result;
        if (in.bad()) {
            result.status = HexLoadStatus::ReadError;
            result.message = HexStreamErrorText(0);
        }
        return result;
    }
    // Reads the stream's buffer directly, so the stream's own state flags do not change. Without
    // an FdBuffer, a read fault shows only if the buffer throws ios_base::failure.
    return parseLines(*in.rdbuf(), image, nullptr);
}

HexLoadResult OpenHexfile(const std::string& fileName, ImageCells& image, const FileCalls& calls)
{
    HexLoadResult result;
    const int fd = openForReading(fileName, calls, result);
    if (fd < 0)
        return result;
    FdBuffer buffer(fd, calls);
    result = parseLines(buffer, image, &buffer);
    calls.close(fd);
    return result;
}

HexLoadResult loadFile(MemoryImage& image, std::istream& in)
{
    image.ClearHexImage();
    image.HexFileLoaded = true;
    return OpenHexfile(in, image.HexImage);
}

HexLoadResult loadFile(MemoryImage& image, const FileCalls& calls)
{
    HexLoadResult result;
    if (image.HexFileName.empty()) {
        result.status = HexLoadStatus::NoFileName;
        return result;
    }
    const int fd = openForReading(image.HexFileName, calls, result);
    if (fd < 0) {
        image.HexFileLoaded = false;
        return result;
    }
    // The old image is given up only now that the file is open. A fault in the parse leaves the
    // cells read so far, and HexFileLoaded stays true.
    image.ClearHexImage();
    image.HexFileLoaded = true;
    FdBuffer buffer(fd, calls);
    result = parseLines(buffer, image.HexImage, &buffer);
    calls.close(fd);
    return result;
}

}  // namespace kolbrix
