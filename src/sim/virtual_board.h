#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "link/clock.h"
#include "link/hardware_settings.h"
#include "link/port_io.h"
#include "sim/pic_pins.h"

namespace kolbrix::sim {

// Whatever sits in the board's socket, seen at its pins.
class SocketChip {
public:
    virtual ~SocketChip() = default;
    virtual void update(const PicPins& pins, std::int64_t nowNs) = 0;
    // Level the chip drives on PGD; nothing while it leaves the line alone.
    virtual std::optional<bool> dataOut() const = 0;
};

enum class DriverChip {
    Inverting7406,
    NonInverting7407,
    AN589,
    QuickAndDirty
};
enum class VoltageSwitch {
    Npn4066,
    Pnp,
    Manual,
    AN589
};

// A board as built: which chip drives clock and data and how Vdd/Vpp are switched.
struct BoardWiring {
    DriverChip driver = DriverChip::NonInverting7407;
    VoltageSwitch power = VoltageSwitch::Pnp;
    bool operator==(const BoardWiring&) const = default;
};
// The board that the given settings describe. Out-of-range selectors give nothing.
std::optional<BoardWiring> wiringFor(TreiberTyp treiber, SchalterTyp schalter, bool qd);

// The programmer board: turns data-register bits into pin levels and computes the
// status register's feedback bit from the data line as chip and board drive it.
class VirtualBoard {
public:
    explicit VirtualBoard(BoardWiring wiring, const Clock& clock);

    // The chip in the socket (not owned); nullptr is an empty socket.
    void insert(SocketChip* chip);
    SocketChip* chip() const { return chip_; }

    void writeData(std::uint8_t value);
    std::uint8_t readStatus();
    // Status register bit 6 as the feedback input sees it.
    bool feedback();

    // The hand switch for Vpp, worked by whoever answers the prompts.
    void setManualVpp(bool on);

    // Faults of the board itself.
    void setDataStuck(std::optional<bool> level) { dataStuck_ = level; }
    void setPresent(bool present) { present_ = present; }
    bool present() const { return present_; }

    const PicPins& pins() const { return pins_; }
    const BoardWiring& wiring() const { return wiring_; }
    // Rewiring follows a change of the hardware settings.
    void setWiring(BoardWiring wiring);

private:
    void applyPins();
    bool dataLine() const;

    BoardWiring wiring_;
    const Clock& clock_;
    SocketChip* chip_ = nullptr;
    std::uint8_t data_ = 0;
    bool manualVpp_ = false;
    bool present_ = true;
    std::optional<bool> dataStuck_;
    PicPins pins_;
};

// A printer port with the board on it, answering at one base address (or at none).
// Other addresses behave like empty ISA space: reads 0xFF, writes vanish.
class SimulatedPort final : public PortIo {
public:
    SimulatedPort(VirtualBoard& board, std::optional<int> base) : board_(board), base_(base) {}
    PortOpenResult open() override
    {
        open_ = true;
        return {};
    }
    bool isOpen() const override { return open_; }
    std::uint8_t read(int address) override;
    void write(int address, std::uint8_t value) override;
    void close() override { open_ = false; }

    std::optional<int> base() const { return base_; }

private:
    VirtualBoard& board_;
    std::optional<int> base_;
    bool open_ = false;
    std::uint8_t data_ = 0;
    std::uint8_t control_ = 0;
};

}  // namespace kolbrix::sim
