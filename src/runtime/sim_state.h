#pragma once

#include <memory>
#include <optional>
#include <string>

#include "image/memory_image.h"
#include "sim/virtual_pic.h"

namespace kolbrix {

// The virtual chip's memories kept in a HEX file between runs, in the cell layout of the
// memory image: program words, IDs 0x2000-0x2003 (and the 87x cell 0x2004), configuration
// words 0x2007-0x2008, the 16F88x calibration word 0x2009, EEPROM bytes from 0x2100. Every
// cell the chip has is written, erased ones too: a lost calibration stays lost.
ImageCells simStateImage(const sim::VirtualPic& pic);
// Present cells of the chip are stored; absent ones (a file written before erased cells
// were kept) stay as a new chip has them.
void applySimStateImage(const ImageCells& cells, sim::VirtualPic& pic);

// A missing file leaves the chip erased; the reader's message when the file is there but
// cannot be loaded completely, nothing when it was.
[[nodiscard]] std::optional<std::string> loadSimState(const std::string& fileName, sim::VirtualPic& pic);
// Why the chip could not be written to the file; nothing when it was.
[[nodiscard]] std::optional<std::string> saveSimState(const std::string& fileName, const sim::VirtualPic& pic);

// Program words and EEPROM bytes of a state image that lie beyond the chip's arrays and are
// not erased.
int simStateCellsBeyond(const ImageCells& cells, const sim::VirtualPic& pic);

// The state file of one run. Two runs on the same file take turns: each holds a lock on a
// companion file (STATE.lock; a lock on the state file itself would be lost by the atomic
// rename of the save) from reading the state to writing it back. The holder removes the lock
// file when it lets go; one left by a run that died holds no lock and is taken over.
class SimStateFile {
public:
    explicit SimStateFile(std::string fileName) : fileName_(std::move(fileName)) {}
    ~SimStateFile();
    SimStateFile(const SimStateFile&) = delete;
    SimStateFile& operator=(const SimStateFile&) = delete;

    // Waits for the lock (a signal stops the wait), then loads the chip. A file that holds
    // more than the chip can hold is refused, not shrunk. Each returns why it failed,
    // nothing when all went well.
    [[nodiscard]] std::optional<std::string> load(sim::VirtualPic& pic);
    // Writes the chip back only when the run changed it.
    [[nodiscard]] std::optional<std::string> store(const sim::VirtualPic& pic);

private:
    void unlock();

    std::string fileName_;
    int lockFd_ = -1;
    ImageCells loaded_{};
};

// The state file of a window that runs many commands: loaded under the lock before each one,
// stored and unlocked after it, so other runs on the same file take their turns in between.
// The reasons they return name the option and the file; nothing when all went well.
class SimStateTurns {
public:
    SimStateTurns(std::string fileName, sim::VirtualPic& pic) : fileName_(std::move(fileName)), pic_(pic) {}
    [[nodiscard]] std::optional<std::string> before();
    [[nodiscard]] std::optional<std::string> after();

private:
    std::string fileName_;
    sim::VirtualPic& pic_;
    std::unique_ptr<SimStateFile> file_;
};

}  // namespace kolbrix
