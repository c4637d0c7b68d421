#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kolbrix {

// Standard printer-port base addresses; the programmer only ever talks to these two.
inline constexpr int kLpt1Base = 0x378;
inline constexpr int kLpt2Base = 0x278;

// A negative or out-of-range I/O address never reaches a backend.
class PortAddressError : public std::out_of_range {
public:
    explicit PortAddressError(int address);
};

// What opening the ports found. Opened with a reason: the backend works, but a port could
// not be claimed or none exists (those read like empty addresses, so the search finds
// nothing there); the reason says why.
enum class PortOpenStatus { Opened, Unusable };

struct [[nodiscard]] PortOpenResult {
    PortOpenStatus status = PortOpenStatus::Opened;
    std::optional<std::string> reason;  // nothing when every port was claimed
    bool ok() const { return status == PortOpenStatus::Opened; }
};

// Byte access to I/O ports by address. Reading a data register returns the byte last
// written to it; the line rules depend on that because they keep no copy of it.
class PortIo {
public:
    virtual ~PortIo() = default;
    // Makes the ports usable; Unusable when the backend cannot work here. Opening an open
    // port changes nothing and reports what the first open found.
    virtual PortOpenResult open() = 0;
    virtual bool isOpen() const = 0;
    virtual std::uint8_t read(int address) = 0;
    virtual void write(int address, std::uint8_t value) = 0;
    virtual void close() = 0;
};

// Checks the address before any backend sees it.
void checkPortAddress(int address);

}  // namespace kolbrix
