#include "runtime/sim_state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "image/hex_reader.h"
#include "image/hex_writer.h"
#include "base/system_error.h"

namespace kolbrix {

namespace {
// 0x2004 is a real cell only on the 87x (the debugger vector); the writer leaves the
// others out because they read as blank.
constexpr int kConfigSpaceCells[] = {0, 1, 2, 3, 4, 7};
}  // namespace

ImageCells simStateImage(const sim::VirtualPic& pic)
{
    ImageCells cells;
    cells.fill(AbsentMark);
    const auto& info = pic.info();
    for (int a = 0; a < info.programWords; ++a)
        cells[a] = pic.programWord(static_cast<std::uint16_t>(a));
    for (int offset : kConfigSpaceCells)
        cells[kIdAddress + offset] = pic.configSpaceWord(offset);
    for (int a = 0; a < info.eepromBytes; ++a)
        cells[kEepromAddress + a] = pic.eepromByte(static_cast<std::uint16_t>(a));
    return cells;
}

void applySimStateImage(const ImageCells& cells, sim::VirtualPic& pic)
{
    const auto& info = pic.info();
    // Addresses past the arrays would wrap onto them; a file of a larger chip must not.
    for (int a = 0; a < info.programWords; ++a)
        if (IsPresent(cells, a))
            pic.setProgramWord(static_cast<std::uint16_t>(a), cells[a]);
    for (int offset : kConfigSpaceCells)
        if (IsPresent(cells, kIdAddress + offset))
            pic.setConfigSpaceWord(offset, cells[kIdAddress + offset]);
    for (int a = 0; a < info.eepromBytes; ++a)
        if (IsPresent(cells, kEepromAddress + a))
            pic.setEepromByte(static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(cells[kEepromAddress + a]));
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
        return fileName + " hält " + std::to_string(beyond) + " Zellen mehr, als der simulierte PIC "
            + std::string(pic.info().name) + " fasst";
    applySimStateImage(cells, pic);
    return std::nullopt;
}

int simStateCellsBeyond(const ImageCells& cells, const sim::VirtualPic& pic)
{
    int beyond = 0;
    for (int a = pic.info().programWords; a < kIdAddress; ++a)
        beyond += IsPresent(cells, a) ? 1 : 0;
    for (int a = kEepromAddress + pic.info().eepromBytes; a < kImageCells; ++a)
        beyond += IsPresent(cells, a) ? 1 : 0;
    return beyond;
}

SimStateFile::~SimStateFile()
{
    if (lockFd_ >= 0)
        ::close(lockFd_);  // releases the lock
}

std::optional<std::string> SimStateFile::load(sim::VirtualPic& pic)
{
    const std::string lockName = fileName_ + ".lock";
    lockFd_ = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0)
        return lockName + ": " + systemErrorText(errno);
    while (::flock(lockFd_, LOCK_EX) != 0) {
        if (errno != EINTR)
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
    file_ = std::make_unique<SimStateFile>(fileName_);
    const auto problem = file_->load(pic_);
    if (!problem)
        return std::nullopt;
    file_.reset();
    return "--sim-state " + fileName_ + ":\r" + *problem;
}

std::optional<std::string> SimStateTurns::after()
{
    const auto problem = file_ ? file_->store(pic_) : std::nullopt;
    file_.reset();  // releases the lock
    if (!problem)
        return std::nullopt;
    return "--sim-state " + fileName_ + ":\r" + *problem;
}

std::optional<std::string> saveSimState(const std::string& fileName, const sim::VirtualPic& pic)
{
    const HexSaveResult r = saveHexFile(fileName, simStateImage(pic), pic.info().programWords - 1);
    if (r.ok())
        return std::nullopt;
    return r.message.empty() ? std::string(kFileSaveErrorText) + " " + fileName + ": " + r.reason : r.message;
}

}  // namespace kolbrix
