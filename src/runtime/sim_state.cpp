#include "runtime/sim_state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "chip/addresses.h"
#include "image/hex_reader.h"
#include "image/hex_writer.h"
#include "base/system_error.h"
#include "base/text_catalogue.h"
#include "runtime/signals.h"

namespace kolbrix {

namespace {
ProgramRange programWordsOf(const sim::PicModelInfo& info)
{
    return programWordsUpTo(ProgramAddress{info.programWords - 1});
}

DataRange eepromBytesOf(const sim::PicModelInfo& info) { return {DataAddress{0}, DataAddress{info.eepromBytes - 1}}; }

// IDs, the 87x debugger vector, the configuration words and the calibration word, as far
// as the part has them.
template <class Visit>
void forEachConfigSpaceCell(const sim::VirtualPic& pic, Visit visit)
{
    for (int offset = 0; offset < sim::VirtualPic::kConfigSpaceOffsets; ++offset)
        if (pic.hasConfigSpaceCell(offset))
            visit(offset, cellOf(ConfigAddress{offset}));
}
}  // namespace

ImageCells simStateImage(const sim::VirtualPic& pic)
{
    ImageCells cells;
    cells.fill(AbsentMark);
    const auto& info = pic.info();
    for (ProgramAddress a : programWordsOf(info))
        cells[cellOf(a)] = pic.programWord(static_cast<std::uint16_t>(a.value()));
    forEachConfigSpaceCell(pic, [&](int offset, int cell) { cells[cell] = pic.configSpaceWord(offset); });
    for (DataAddress d : eepromBytesOf(info))
        cells[cellOf(d)] = pic.eepromByte(static_cast<std::uint16_t>(d.value()));
    return cells;
}

void applySimStateImage(const ImageCells& cells, sim::VirtualPic& pic)
{
    const auto& info = pic.info();
    // Addresses past the arrays would wrap onto them; a file of a larger chip must not.
    for (ProgramAddress a : programWordsOf(info))
        if (IsPresent(cells, cellOf(a)))
            pic.setProgramWord(static_cast<std::uint16_t>(a.value()), cells[cellOf(a)]);
    forEachConfigSpaceCell(pic, [&](int offset, int cell) {
        if (IsPresent(cells, cell))
            pic.setConfigSpaceWord(offset, cells[cell]);
    });
    for (DataAddress d : eepromBytesOf(info))
        if (IsPresent(cells, cellOf(d)))
            pic.setEepromByte(static_cast<std::uint16_t>(d.value()), static_cast<std::uint8_t>(cells[cellOf(d)]));
}

std::optional<std::string> loadSimState(const std::string& fileName, sim::VirtualPic& pic)
{
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec) && !ec)
        return std::nullopt;
    ImageCells cells;
    cells.fill(AbsentMark);
    const HexLoadResult r = OpenHexfile(fileName, cells);
    if (!r.ok())
        return r.message;
    if (const int beyond = simStateCellsBeyond(cells, pic); beyond > 0)
        return tx("%1 hält %2 Zellen mehr, als der simulierte PIC %3 fasst", fileName, std::to_string(beyond),
                  pic.info().name);
    applySimStateImage(cells, pic);
    return std::nullopt;
}

int simStateCellsBeyond(const ImageCells& cells, const sim::VirtualPic& pic)
{
    // An erased cell holds nothing a smaller chip could lose: the file of an erased larger
    // chip loads, as it did when erased cells were left out.
    ImageCells held = cells;
    for (int i = 0; i < kImageCells; ++i) {
        const std::uint16_t erased = i >= kEepromAddress ? 0xFF : 0x3FFF;
        if ((held[i] & erased) == erased)
            held[i] = AbsentMark;
    }
    const auto& info = pic.info();
    const FileOverflow o =
        cellsBeyond(held, ProgramAddress{info.programWords - 1}, DataAddress{info.eepromBytes - 1});
    return o.programWords + o.eepromBytes;
}

SimStateFile::~SimStateFile() { unlock(); }

void SimStateFile::unlock()
{
    // Without a lock there is nothing to remove; going on would delete the lock file of another
    // run. The -1 set below also makes a second call harmless.
    if (lockFd_ < 0)
        return;
    // The name goes while the lock is still held: a run that opened it meanwhile finds it
    // gone once it has the lock and makes a new one, so two runs never hold two files.
    ::unlink((fileName_ + ".lock").c_str());
    ::close(lockFd_);
    lockFd_ = -1;
}

namespace {

// The lock file as it is named now, opened and locked; -1 with errno set when that failed.
// A lock got on a file its holder has just removed is no lock: that one is tried again.
int lockNamedFile(const std::string& lockName)
{
    for (;;) {
        const int fd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return -1;
        int locked = ::flock(fd, LOCK_EX);
        // An interrupted wait is resumed unless SignalGuard has a signal pending; then errno stays
        // EINTR and load() names that signal.
        while (locked != 0 && errno == EINTR && SignalGuard::pending() == 0)
            locked = ::flock(fd, LOCK_EX);
        struct stat held {}, named {};
        // Equal device and inode numbers prove that the name still leads to the file locked here.
        // If the name is gone or leads to a new file, the loop opens it again.
        if (locked == 0 && ::fstat(fd, &held) == 0 && ::stat(lockName.c_str(), &named) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return fd;
        // Saved before close(), which may overwrite errno. Zero means the lock was got on a stale
        // file, so the loop goes round again.
        const int error = locked != 0 ? errno : 0;
        ::close(fd);
        if (error != 0) {
            errno = error;
            return -1;
        }
    }
}

}  // namespace

std::optional<std::string> SimStateFile::load(sim::VirtualPic& pic)
{
    const std::string lockName = fileName_ + ".lock";
    lockFd_ = lockNamedFile(lockName);
    if (lockFd_ < 0) {
        if (errno == EINTR)
            return tx("%1: beim Warten durch %2 unterbrochen", lockName, SignalGuard::name(SignalGuard::pending()));
        return lockName + ": " + systemErrorText(errno);
    }
    if (auto problem = loadSimState(fileName_, pic))
        return problem;
    loaded_ = simStateImage(pic);
    return std::nullopt;
}

std::optional<std::string> SimStateFile::store(const sim::VirtualPic& pic)
{
    if (lockFd_ < 0 || simStateImage(pic) == loaded_)
        return std::nullopt;
    return saveSimState(fileName_, pic);
}

std::optional<std::string> SimStateTurns::before()
{
    // The assignment destroys an earlier SimStateFile and drops its lock before load() asks for
    // it; otherwise this process could wait for itself.
    file_ = std::make_unique<SimStateFile>(fileName_);
    const auto problem = file_->load(pic_);
    if (!problem)
        return std::nullopt;
    // Releases the lock, and with file_ empty a following after() stores nothing.
    file_.reset();
    return "--sim-state " + fileName_ + ":\r" + *problem;
}

std::optional<std::string> SimStateTurns::after()
{
    // The store has to come before the reset below, because the lock must cover the write.
    const auto problem = file_ ? file_->store(pic_) : std::nullopt;
    file_.reset();  // releases the lock
    if (!problem)
        return std::nullopt;
    return "--sim-state " + fileName_ + ":\r" + *problem;
}

std::optional<std::string> saveSimState(const std::string& fileName, const sim::VirtualPic& pic)
{
    const HexSaveResult r = saveHexFile(fileName, simStateImage(pic), ProgramAddress{pic.info().programWords - 1},
                                        systemSaveCalls(), BlankCells::Written);
    if (r.ok())
        return std::nullopt;
    return r.message.empty() ? std::string(kFileSaveErrorText) + " " + fileName + ": " + r.reason : r.message;
}

}  // namespace kolbrix
