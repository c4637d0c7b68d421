#include "image/hex_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace kolbrix {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";
constexpr int kWordsPerRecord = 8;

inline char* putByte(char* p, unsigned value)
{
    p[0] = kDigits[(value >> 4) & 0xF];
    p[1] = kDigits[value & 0xF];
    return p + 2;
}

bool isBlank(std::uint16_t cell, bool eeprom) { return eeprom ? (cell & 0xFF) == 0xFF : (cell & 0x3FFF) == 0x3FFF; }

int createExclusiveSystem(const char* path, const char* modelPath)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    struct stat st {};
    if (fd >= 0 && ::stat(modelPath, &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);  // best effort: the old file's permissions survive
    return fd;
}

long writeSystem(int fd, const char* data, std::size_t size) { return long(::write(fd, data, size)); }

std::string directoryPart(const std::filesystem::path& target)
{
    const auto dir = target.parent_path();
    return dir.empty() ? std::string(".") : dir.string();
}

}  // namespace

std::string byte_to_hex(int value)
{
    char buf[2];
    putByte(buf, unsigned(value));
    return std::string(buf, 2);
}

void write_hex_range(std::ostream& out, const ImageCells& image, int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, kImageCells - 1);
    const bool eeprom = first >= kEepromAddress;
    int a = first;
    // ':' LL AAAA TT, 8 words of 4 digits, CC, CR LF
    char line[1 + 8 + kWordsPerRecord * 4 + 2 + 2];
    for (;;) {
        while (a <= last && isBlank(image[std::size_t(a)], eeprom))
            ++a;
        if (a > last)
            return;
        const unsigned address = 2U * unsigned(a);
        char* p = line + 9;
        unsigned count = 0;
        unsigned sum = 0;
        while (a <= last && !isBlank(image[std::size_t(a)], eeprom) && count < 16
               && !(count > 0 && a % kWordsPerRecord == 0)) {
            const unsigned low = image[std::size_t(a)] & 0xFFU;
            const unsigned high = image[std::size_t(a)] >> 8;
            p = putByte(putByte(p, low), high);
            sum += low + high;
            count += 2;
            ++a;
        }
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

void writeHexImage(std::ostream& out, const ImageCells& image, int lastProgramAddress)
{
    write_hex_range(out, image, 0, lastProgramAddress);
    write_hex_range(out, image, kIdAddress, kConfigAddress - 1);
    write_hex_range(out, image, kConfigAddress, kConfigAddress);
    write_hex_range(out, image, kEepromAddress, kImageCells - 1);
    out << kHexEndRecord << "\r\n";
}

std::string HexWriteErrorText(std::string_view fileName)
{
    std::string text = "Schreibfehler beim Speichern der HEX-Datei ";
    text += fileName;
    text += ".\rDie Datei wurde nicht verändert.";
    return text;
}

const SaveCalls& systemSaveCalls()
{
    static const SaveCalls calls{
        createExclusiveSystem,
        writeSystem,
        [](int fd) { return ::fsync(fd); },
        [](int fd) { return ::close(fd); },
        [](const char* from, const char* to) { return ::rename(from, to); },
        [](const char* path) { return ::unlink(path); },
    };
    return calls;
}

HexSaveResult saveHexFile(const std::string& fileName, const ImageCells& image, int lastProgramAddress,
                          const SaveCalls& calls)
{
    HexSaveResult result;
    auto fail = [&](HexSaveStatus status, int error) {
        result.status = status;
        result.error = error;
        result.message = status == HexSaveStatus::WriteFailed ? HexWriteErrorText(fileName) : "";
        return result;
    };

    std::string text;
    std::filesystem::path target;
    try {
        std::ostringstream out;
        writeHexImage(out, image, lastProgramAddress);
        text = std::move(out).str();
        target = fileName;
        // Replace the file a link points to, not the link.
        std::error_code ec;
        if (std::filesystem::is_symlink(target, ec)) {
            auto resolved = std::filesystem::weakly_canonical(target, ec);
            if (!ec)
                target = resolved;
        }
    } catch (const std::exception&) {
        return fail(HexSaveStatus::WriteFailed, ENOMEM);
    }
    if (fileName.empty() || target.filename().empty())
        return fail(HexSaveStatus::CreateFailed, ENOENT);

    const std::string finalPath = target.string();
    const std::string prefix =
        directoryPart(target) + "/." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-";
    std::string tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempPath = prefix + std::to_string(attempt);
        fd = calls.createExclusive(tempPath.c_str(), finalPath.c_str());
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(HexSaveStatus::CreateFailed, errno);

    auto abandon = [&](HexSaveStatus status, int error, bool open) {
        if (open)
            calls.close(fd);
        calls.unlink(tempPath.c_str());
        return fail(status, error);
    };

    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const long n = calls.write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return abandon(HexSaveStatus::WriteFailed, n < 0 ? errno : EIO, true);
        p += n;
        left -= std::size_t(n);
    }
    if (calls.sync(fd) != 0)
        return abandon(HexSaveStatus::WriteFailed, errno, true);
    if (calls.close(fd) != 0)
        return abandon(HexSaveStatus::WriteFailed, errno, false);
    // The old file goes only now, in one step; a refusal here is the create failure of old.
    if (calls.rename(tempPath.c_str(), finalPath.c_str()) != 0)
        return abandon(HexSaveStatus::CreateFailed, errno, false);
    return result;
}

HexSaveResult saveFile(MemoryImage& image, int lastProgramAddress, const std::string& fileName)
{
    image.HexFileName = fileName;
    return saveHexFile(fileName, image.ChipImage, lastProgramAddress);
}

}  // namespace kolbrix
