#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

#include "link/port_io.h"

namespace kolbrix {

// The system calls of the ppdev backend, replaceable so tests can inject EACCES or EBUSY.
// Each returns -1 and sets errno on failure, as the POSIX call does.
struct PortCalls {
    std::function<int(const char* path, int flags)> open;
    std::function<int(int fd, unsigned long request, void* arg)> ioctl;
    std::function<int(int fd)> close;
    std::function<int(const char* path, int mode)> access;
    // Only asked about a node that does not exist, to tell a dangling link from no node.
    std::function<ssize_t(const char* path, char* buffer, std::size_t size)> readlink;
};
const PortCalls& systemPortCalls();

// Which device node stands for which printer-port base address.
using ParportMap = std::map<int, std::string>;
ParportMap defaultParportMap();  // 0x378 -> /dev/parport0, 0x278 -> /dev/parport1
// Parses "ADDR=NODE" with ADDR one of 0x378, 0x278, LPT1, LPT2; nothing when malformed.
std::optional<std::pair<int, std::string>> parseParportMapping(const std::string& text);

// Linux ppdev: no root needed, the user only has to be in group lp. A base address whose
// node does not exist behaves like an empty ISA address: reads 0xFF, writes vanish.
class PpdevPort final : public PortIo {
public:
    explicit PpdevPort(ParportMap map = defaultParportMap(), const PortCalls& sys = systemPortCalls());
    ~PpdevPort() override;
    PortOpenResult open() override;
    bool isOpen() const override { return open_; }
    std::uint8_t read(int address) override;
    void write(int address, std::uint8_t value) override;
    void close() override;

private:
    // fd of the claimed node serving address, and the register offset; fd -1 when absent.
    std::pair<int, int> route(int address) const;
    // Adds a node's failure to the reasons, one line each; claiming tells ENXIO's causes apart.
    void noteError(const std::string& node, int err, bool claiming);
    void noteLine(const std::string& line);
    // The end of node's chain of links that does not exist; nothing when node is no link.
    std::optional<std::string> missingLinkTarget(const std::string& node) const;

    ParportMap map_;
    const PortCalls& sys_;
    std::map<int, int> fds_;  // base -> fd
    bool open_ = false;
    std::string error_;  // the reasons of the last open, one line a node
};

// Raw port I/O with ioperm; root only, x86 only.
class DirectPort final : public PortIo {
public:
    PortOpenResult open() override;
    bool isOpen() const override { return open_; }
    std::uint8_t read(int address) override;
    void write(int address, std::uint8_t value) override;
    void close() override;

private:
    bool open_ = false;
};

bool directPortSupported();

}  // namespace kolbrix
