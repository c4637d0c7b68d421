/*
 * Turns bytes written to a simulated printer port into the levels on the chip's pins, and the data
 * line back into a status bit. SimulatedPort maps three port addresses onto VirtualBoard;
 * writeData() and the setters for wiring and manual Vpp go through applyPins(), which tells the
 * chip only about real changes. readStatus() first brings the chip up to the present time and then
 * works out who wins on the data line. The clock and the chip are borrowed and have to outlive the
 * board.
 */
#include "sim/virtual_board.h"

namespace kolbrix::sim {

namespace {
constexpr std::uint8_t kDataBit = 0x01;
constexpr std::uint8_t kClockBit = 0x02;
constexpr std::uint8_t kBit2 = 0x04;  // Vdd, or the AN589 DataOut driver (0 = on)
constexpr std::uint8_t kBit3 = 0x08;  // Vpp
constexpr std::uint8_t kBit4 = 0x10;  // AN589 Vpp pair
constexpr std::uint8_t kFeedback = 0x40;
constexpr std::uint8_t kUnconnectedStatus = 0x7F;  // inputs pulled up, BUSY inverted
}  // namespace

std::optional<BoardWiring> wiringFor(TreiberTyp treiber, SchalterTyp schalter, bool qd)
{
    // The quick-and-dirty board has one fixed wiring, so both selectors are ignored, even when
    // they are out of range.
    if (qd)
        return BoardWiring{DriverChip::QuickAndDirty, VoltageSwitch::Manual};
    // Both tables are indexed by the selector's position, so their order has to follow the
    // enumerators of TreiberTyp and SchalterTyp.
    static constexpr DriverChip kDrivers[] = {DriverChip::Inverting7406, DriverChip::NonInverting7407,
                                              DriverChip::AN589};
    static constexpr VoltageSwitch kSwitches[] = {VoltageSwitch::Npn4066, VoltageSwitch::Pnp, VoltageSwitch::Manual,
                                                  VoltageSwitch::AN589};
    if (indexOf(treiber) >= std::size(kDrivers) || indexOf(schalter) >= std::size(kSwitches))
        return std::nullopt;
    return BoardWiring{kDrivers[indexOf(treiber)], kSwitches[indexOf(schalter)]};
}

VirtualBoard::VirtualBoard(BoardWiring wiring, const Clock& clock) : wiring_(wiring), clock_(clock) { applyPins(); }

void VirtualBoard::insert(SocketChip* chip)
{
    // The new chip sees the present pins at once; if the supplies are already on, it meets them as
    // its first pin change.
    chip_ = chip;
    if (chip_)
        chip_->update(pins_, clock_.nowNs());
}

void VirtualBoard::writeData(std::uint8_t value)
{
    data_ = value;
    applyPins();
}

void VirtualBoard::setWiring(BoardWiring wiring)
{
    wiring_ = wiring;
    applyPins();
}

void VirtualBoard::setManualVpp(bool on)
{
    manualVpp_ = on;
    applyPins();
}

void VirtualBoard::applyPins()
{
    PicPins p;
    const std::uint8_t d = data_;
    // An open-collector output can only pull low, so a released line reads 1 through the pull-up.
    // With the 7406, data bit 1 gives a driven 0 and data bit 0 a released 1; the 7407 does the
    // reverse.
    switch (wiring_.driver) {
    case DriverChip::Inverting7406:  // open collector: a set bit pulls low
        p.clock = !(d & kClockBit);
        p.hostDrivesData = (d & kDataBit) != 0;
        p.data = !p.hostDrivesData;
        break;
    case DriverChip::NonInverting7407:  // open collector: a clear bit pulls low
        p.clock = (d & kClockBit) != 0;
        p.hostDrivesData = !(d & kDataBit);
        p.data = !p.hostDrivesData;
        break;
    case DriverChip::AN589:  // push-pull while bit 2 is clear, released while set
        p.clock = (d & kClockBit) != 0;
        p.hostDrivesData = !(d & kBit2);
        p.data = p.hostDrivesData ? (d & kDataBit) != 0 : true;
        break;
    case DriverChip::QuickAndDirty:  // port pins through resistors, always driven
        p.clock = (d & kClockBit) != 0;
        p.hostDrivesData = true;
        p.data = (d & kDataBit) != 0;
        break;
    }
    switch (wiring_.power) {
    case VoltageSwitch::Npn4066:
        p.vdd = (d & kBit2) != 0;
        p.vpp = (d & kBit3) != 0;
        break;
    // The PNP switches are active low: a data byte of 0x00 turns on both Vdd and Vpp, and 0x0C
    // turns both off.
    case VoltageSwitch::Pnp:
        p.vdd = !(d & kBit2);
        p.vpp = !(d & kBit3);
        break;
    case VoltageSwitch::Manual:
        p.vdd = true;
        p.vpp = manualVpp_;
        break;
    case VoltageSwitch::AN589:
        p.vdd = true;
        // Vpp needs bit 3 set and bit 4 clear: 0x08 switches it on, 0x18 does not.
        p.vpp = (d & kBit3) && !(d & kBit4);
        break;
    }
    if (!present_)
        p = PicPins{};
    // A write that changes no pin is not passed on, so the chip is called from here only for a
    // real change of level.
    if (p != pins_ || !chip_) {
        pins_ = p;
        if (chip_)
            chip_->update(pins_, clock_.nowNs());
    }
}

bool VirtualBoard::dataLine() const
{
    if (dataStuck_)
        return *dataStuck_;
    bool level = pins_.data;
    if (chip_) {
        if (auto driven = chip_->dataOut()) {
            // Open-collector drivers and the resistor of the QD board lose against a driving
            // chip only where they do not pull low themselves.
            const bool hostPullsLow = pins_.hostDrivesData && !pins_.data;
            // Only the AN589 driver can force a high against the chip. On an open-collector board
            // a low from either side wins: a chip driving 1 against a host pulling low still gives
            // 0.
            const bool pushPull = wiring_.driver == DriverChip::AN589 && pins_.hostDrivesData;
            level = pushPull ? pins_.data : (*driven && !hostPullsLow);
            // The port pins act through resistors here, so a driving chip sets the level even
            // against a host low.
            if (wiring_.driver == DriverChip::QuickAndDirty)
                level = *driven;
        }
    }
    return level;
}

bool VirtualBoard::feedback()
{
    if (!present_)
        return true;
    switch (wiring_.driver) {
    // The feedback path inverts together with the 7406: a high data line reads as 0.
    case DriverChip::Inverting7406: return !dataLine();
    case DriverChip::NonInverting7407:
    case DriverChip::AN589: return dataLine();
    case DriverChip::QuickAndDirty: return true;  // no feedback wire: the input floats high
    }
    return true;
}

std::uint8_t VirtualBoard::readStatus()
{
    if (!present_)
        return kUnconnectedStatus;
    // Give the chip the time that passed since the last pin change.
    if (chip_)
        chip_->update(pins_, clock_.nowNs());
    return feedback() ? kFeedback : 0;
}

std::uint8_t SimulatedPort::read(int address)
{
    checkPortAddress(address);
    // With a base of 0x378 the board answers at 0x378 (data), 0x379 (status) and 0x37A (control).
    // The data register returns the byte last written, not the level of the pins.
    if (!base_ || address < *base_ || address > *base_ + 2)
        return 0xFF;
    switch (address - *base_) {
    case 0: return data_;
    case 1: return board_.readStatus();
    default: return control_;
    }
}

void SimulatedPort::write(int address, std::uint8_t value)
{
    checkPortAddress(address);
    if (!base_ || address < *base_ || address > *base_ + 2)
        return;
    // Only the data register reaches the board. The control byte is just kept for reading back,
    // and a write to the status address is dropped.
    if (address == *base_) {
        data_ = value;
        board_.writeData(value);
    } else if (address == *base_ + 2) {
        control_ = value;
    }
}

}  // namespace kolbrix::sim
