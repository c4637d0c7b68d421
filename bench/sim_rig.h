/*
 * Builds the whole programming path in memory, from simulated chip and board up to the chip
 * operations, so a benchmark only fills the image and runs it. The caller's clock decides whether
 * waits are real or virtual.
 */
#pragma once

#include "bench_support.h"
#include "device/chip_operations.h"
#include "device/workflow.h"
#include "link/port_driver.h"
#include "sim/pic_socket.h"
#include "sim/virtual_board.h"

namespace kolbrix {

// One chip on a board, wired to whatever clock the benchmark brings.
struct Rig {
    Rig(Clock& clock, sim::PicModel model, PicType type, sim::PicOptions options = {})
        : board(sim::BoardWiring{}, clock), pic(model, options), socket(pic), io(board, kLpt1Base), driver(io),
          link(driver, clock, fe, settings), gauge(clock, fe), ops(link, image, chip, errors, gauge)
    {
        settings.Speed = 100;
        // A benchmark that watches the pins inserts its own chip later, after this start-up has
        // run.
        board.insert(&socket);
        driver.start();
        link.Anfang();
        chip.applyType(type);
    }
    bool program()
    {
        return Workflow(ops, link, chip, {[] { return true; }, [] {}}).program() == CommandStatus::Done;
    }
    bool compare()
    {
        return Workflow(ops, link, chip, {[] { return true; }, [] {}}).compare() == CommandStatus::Done;
    }

    // Members initialise in declaration order, so each must stay below those its constructor
    // receives: board, io, driver, link, ops.
    HardwareSettings settings;
    SilentFrontend fe;
    sim::VirtualBoard board;
    sim::VirtualPic pic;
    sim::PicSocket socket;
    sim::SimulatedPort io;
    ZlPortIo driver;
    ProgrammerLink link;
    MemoryImage image;
    ChipState chip;
    ErrorStatistics errors;
    RunProgress gauge;
    ChipOperations ops;
};

}  // namespace kolbrix
