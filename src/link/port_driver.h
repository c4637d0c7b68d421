#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/text_catalogue.h"
#include "link/port_io.h"

namespace kolbrix {

inline constexpr std::string_view kZlPortIoMissing =
    txNoop("Der Porttreiber kann nicht geöffnet werden!\r bitte zlportio.sys hinzufügen");
inline constexpr std::string_view kSmallPortMissing =
    txNoop("Der Porttreiber kann nicht geöffnet werden!\r bitte smport.vxd/smport.sys installieren");

// The port driver as the programs see it: the full build opens it once at start, the
// smaller programs open it from the search. Both sit on a PortIo backend.
class PortDriver {
public:
    virtual ~PortDriver() = default;
    virtual bool PortOpen() const = 0;
    virtual void PortAuf() = 0;
    virtual void PortZu() = 0;
    virtual std::uint8_t read(int address) = 0;
    virtual void write(int address, std::uint8_t value) = 0;
    virtual std::string_view unusableMessage() const = 0;
    // What the last open of the port behind the driver could not do, in the system's words;
    // nothing when it went through or never happened. The messages above name a Windows
    // driver, this names the cause.
    virtual std::optional<std::string> openProblem() const = 0;
};

// Full build: started once before the main window; PortAuf/PortZu have nothing to do.
class ZlPortIo final : public PortDriver {
public:
    explicit ZlPortIo(PortIo& io) : io_(io) {}
    void start() { openProblem_ = io_.open().reason; }
    void stop() { io_.close(); }
    bool PortOpen() const override { return io_.isOpen(); }
    void PortAuf() override {}
    void PortZu() override {}
    std::uint8_t read(int address) override;
    void write(int address, std::uint8_t value) override;
    std::string_view unusableMessage() const override { return tx(kZlPortIoMissing); }
    std::optional<std::string> openProblem() const override { return openProblem_; }

private:
    PortIo& io_;
    std::optional<std::string> openProblem_;
};

// 1.8 build and tester: opened by setting Opened; without an open driver reads give 0 and
// writes are dropped.
class SmallPort final : public PortDriver {
public:
    explicit SmallPort(PortIo& io) : io_(io) {}
    bool Opened() const { return io_.isOpen(); }
    void setOpened(bool open);
    bool PortOpen() const override { return Opened(); }
    void PortAuf() override { setOpened(true); }
    void PortZu() override { setOpened(false); }
    std::uint8_t read(int address) override;
    void write(int address, std::uint8_t value) override;
    std::string_view unusableMessage() const override { return tx(kSmallPortMissing); }
    std::optional<std::string> openProblem() const override { return openProblem_; }

private:
    PortIo& io_;
    std::optional<std::string> openProblem_;
};

}  // namespace kolbrix
