/*
 * Port bytes pass to the shared backend after an address check; ZlPortIo leaves the closed state
 * to it, SmallPort handles that itself.
 */
#include "link/port_driver.h"

namespace kolbrix {

std::uint8_t ZlPortIo::read(int address)
{
    checkPortAddress(address);
    return io_.read(address);
}

void ZlPortIo::write(int address, std::uint8_t value)
{
    checkPortAddress(address);
    io_.write(address, value);
}

void SmallPort::setOpened(bool open)
{
    // Closing keeps openProblem_, so a failed search can still report it.
    if (open && !io_.isOpen())
        openProblem_ = io_.open().reason;
    else if (!open && io_.isOpen())
        io_.close();
}

std::uint8_t SmallPort::read(int address)
{
    checkPortAddress(address);
    return io_.isOpen() ? io_.read(address) : 0;
}

void SmallPort::write(int address, std::uint8_t value)
{
    // Checked before isOpen, so -1 throws even while closed.
    checkPortAddress(address);
    if (io_.isOpen())
        io_.write(address, value);
}

}  // namespace kolbrix
