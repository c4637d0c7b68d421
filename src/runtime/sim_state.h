#pragma once

#include <memory>
#include <string>

#include "image/memory_image.h"
#include "sim/virtual_pic.h"

namespace kolbrix {

// The virtual chip's memories kept in a HEX file between runs, in the cell layout of the
// memory image: program words, IDs 0x2000-0x2003 (and the 87x cell 0x2004), configuration
// word 0x2007, EEPROM bytes from 0x2100. Erased cells are left out of the file.
ImageCells simStateImage(const sim::VirtualPic& pic);
// Present cells inside the chip's arrays are stored; absent ones stay as they are.
void applySimStateImage(const ImageCells& cells, sim::VirtualPic& pic);

// A missing file leaves the chip erased; false with the reader's message when the file is
// there but cannot be loaded completely.
bool loadSimState(const std::string& fileName, sim::VirtualPic& pic, std::string& error);
bool saveSimState(const std::string& fileName, const sim::VirtualPic& pic, std::string& error);

// Program words and EEPROM bytes of a state image that lie beyond the chip's arrays.
int simStateCellsBeyond(const ImageCells& cells, const sim::VirtualPic& pic);

// The state file of one run. Two runs on the same file take turns: each holds a lock on a
// companion file (STATE.lock; a lock on the state file itself would be lost by the atomic
// rename of the save) from reading the state to writing it back.
class SimStateFile {
public:
    explicit SimStateFile(std::string fileName) : fileName_(std::move(fileName)) {}
    ~SimStateFile();
    SimStateFile(const SimStateFile&) = delete;
    SimStateFile& operator=(const SimStateFile&) = delete;

    // Waits for the lock, then loads the chip. A file that holds more than the chip can
    // hold is refused, not shrunk.
    bool load(sim::VirtualPic& pic, std::string& error);
    // Writes the chip back only when the run changed it.
    bool store(const sim::VirtualPic& pic, std::string& error);

private:
    std::string fileName_;
    int lockFd_ = -1;
    ImageCells loaded_{};
};

// The state file of a window that runs many commands: loaded under the lock before each one,
// stored and unlocked after it, so other runs on the same file take their turns in between.
// Errors name the option and the file.
class SimStateTurns {
public:
    SimStateTurns(std::string fileName, sim::VirtualPic& pic) : fileName_(std::move(fileName)), pic_(pic) {}
    bool before(std::string& error);
    bool after(std::string& error);

private:
    std::string fileName_;
    sim::VirtualPic& pic_;
    std::unique_ptr<SimStateFile> file_;
};

}  // namespace kolbrix
