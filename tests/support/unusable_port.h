#pragma once

#include <optional>
#include <string>
#include <utility>

#include "link/port_io.h"

namespace kolbrix::testing {

// A port whose driver will not open (reason: what the open says); counts every access
// that still reaches it.
struct UnusablePort : PortIo {
    explicit UnusablePort(std::optional<std::string> reason = std::nullopt) : reason(std::move(reason)) {}
    PortOpenResult open() override { return {PortOpenStatus::Unusable, reason}; }
    bool isOpen() const override { return false; }
    std::uint8_t read(int) override
    {
        ++accesses;
        return 0xFF;
    }
    void write(int, std::uint8_t) override { ++accesses; }
    void close() override {}

    std::optional<std::string> reason;
    int accesses = 0;
};

}  // namespace kolbrix::testing
