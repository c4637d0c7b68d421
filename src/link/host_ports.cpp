#include "link/host_ports.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "base/system_error.h"
#include "base/text_catalogue.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define KOLBRIX_HAVE_DIRECT_IO 1
#else
#define KOLBRIX_HAVE_DIRECT_IO 0
#endif

namespace kolbrix {

namespace {

int sysOpen(const char* path, int flags) { return ::open(path, flags); }
int sysIoctl(int fd, unsigned long request, void* arg) { return ::ioctl(fd, request, arg); }
int sysClose(int fd) { return ::close(fd); }
int sysAccess(const char* path, int mode) { return ::access(path, mode); }
ssize_t sysReadlink(const char* path, char* buffer, std::size_t size) { return ::readlink(path, buffer, size); }

constexpr int kRegisterSpan = 3;  // data, status, control

// ioperm covers only the two printer ports; anything else would fault in inb/outb.
bool isPrinterRegister(int address)
{
    return (address >= kLpt1Base && address < kLpt1Base + kRegisterSpan)
        || (address >= kLpt2Base && address < kLpt2Base + kRegisterSpan);
}

// A link chain longer than this is a loop; access() has said ELOOP about it already.
constexpr int kMaxLinkHops = 40;

// claiming: the error came from PPEXCL/PPCLAIM, where ENXIO has a second cause.
std::string errnoText(const std::string& what, int err, bool claiming = false)
{
    // The system's own text for ENOTTY talks of typewriters; what it means here is a wrong node.
    if (err == ENOTTY)
        return tx("%1: ist kein ppdev-Parallelport (die Gerätedatei kennt die Port-Befehle nicht)", what);
    const std::string reason = systemErrorText(err);
    if (err == EACCES || err == EPERM)
        return tx("%1: %2 (Benutzer muss in der Gruppe lp sein)", what, reason);
    if (err == EBUSY)
        return tx("%1: %2 (Port wird von einem anderen Programm benutzt)", what, reason);
    if (err == ENXIO && !claiming)
        return tx("%1: %2 (kein Parallelport hinter der Gerätedatei: Port-Hardware fehlt oder ist im BIOS abgeschaltet)",
                  what, reason);
    if (err == ENXIO)
        // ppdev answers a refused exclusive claim with ENXIO too, and lp is what usually holds the port.
        return tx("%1: %2 (kein Parallelport hinter der Gerätedatei: Port-Hardware fehlt oder ist im BIOS "
                  "abgeschaltet; oder der Druckertreiber lp belegt den Port, freigeben mit: sudo modprobe -r lp)",
                  what, reason);
    return what + ": " + reason;
}

}  // namespace

PortAddressError::PortAddressError(int address)
    : std::out_of_range(tx("I/O-Adresse außerhalb des gültigen Bereichs: %1", std::to_string(address)))
{
}

void checkPortAddress(int address)
{
    if (address < 0 || address > 0xFFFF)
        throw PortAddressError(address);
}

const PortCalls& systemPortCalls()
{
    static const PortCalls calls{sysOpen, sysIoctl, sysClose, sysAccess, sysReadlink};
    return calls;
}

ParportMap defaultParportMap() { return {{kLpt1Base, "/dev/parport0"}, {kLpt2Base, "/dev/parport1"}}; }

std::optional<std::pair<int, std::string>> parseParportMapping(const std::string& text)
{
    auto eq = text.find('=');
    if (eq == std::string::npos || eq + 1 >= text.size())
        return std::nullopt;
    std::string addr = text.substr(0, eq);
    for (char& c : addr)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int base = 0;
    if (addr == "0x378" || addr == "lpt1")
        base = kLpt1Base;
    else if (addr == "0x278" || addr == "lpt2")
        base = kLpt2Base;
    else
        return std::nullopt;
    return std::pair{base, text.substr(eq + 1)};
}

PpdevPort::PpdevPort(ParportMap map, const PortCalls& sys) : map_(std::move(map)), sys_(sys) {}

PpdevPort::~PpdevPort() { close(); }

void PpdevPort::noteLine(const std::string& line)
{
    if (!error_.empty())
        error_ += '\n';
    error_ += line;
}

void PpdevPort::noteError(const std::string& node, int err, bool claiming) { noteLine(errnoText(node, err, claiming)); }

std::optional<std::string> PpdevPort::missingLinkTarget(const std::string& node) const
{
    std::string path = node;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        char target[4096];
        const ssize_t n = sys_.readlink(path.c_str(), target, sizeof target);
        if (n <= 0)
            return hop == 0 ? std::nullopt : std::optional<std::string>(path);
        std::string next(target, static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder.
        const auto slash = path.rfind('/');
        if (next.front() != '/' && slash != std::string::npos)
            next = path.substr(0, slash + 1) + next;
        path = std::move(next);
    }
    return std::nullopt;
}

PortOpenResult PpdevPort::open()
{
    const auto reason = [this] { return error_.empty() ? std::nullopt : std::optional<std::string>(error_); };
    if (open_)
        return {PortOpenStatus::Opened, reason()};
    error_.clear();
    bool refused = false;  // a node is there but could not be claimed
    for (const auto& [base, node] : map_) {
        if (sys_.access(node.c_str(), F_OK) != 0) {
            const int err = errno;
            if (err != ENOENT && err != ENOTDIR) {
                noteError(node, err, false);
                refused = true;
            } else if (const auto target = missingLinkTarget(node)) {
                // Still an empty address, but "load ppdev" would send the user the wrong way.
                noteLine(tx("%1: das Ziel der Verknüpfung, %2, existiert nicht", node, *target));
            }
            continue;  // no such port: it stays an empty address
        }
        int fd = sys_.open(node.c_str(), O_RDWR);
        if (fd < 0) {
            // This port stays an empty address; the search goes on at the other one.
            noteError(node, errno, false);
            refused = true;
            continue;
        }
        // Exclusive before claim, so no printer driver shares the lines mid-transfer.
        if (sys_.ioctl(fd, PPEXCL, nullptr) != 0 || sys_.ioctl(fd, PPCLAIM, nullptr) != 0) {
            noteError(node, errno, true);
            refused = true;
            sys_.close(fd);
            continue;
        }
        int forward = 0;
        sys_.ioctl(fd, PPDATADIR, &forward);
        fds_[base] = fd;
    }
    // Unusable only when ports exist and none of them could be claimed.
    if (fds_.empty() && refused)
        return {PortOpenStatus::Unusable, error_};
    if (fds_.empty() && error_.empty()) {
        std::string nodes;
        for (const auto& [base, node] : map_)
            nodes += (nodes.empty() ? "" : ", ") + node;
        error_ = tx("keine Gerätedatei für LPT1 oder LPT2 vorhanden (%1); ist das Modul ppdev geladen?", nodes);
    }
    open_ = true;
    return {PortOpenStatus::Opened, reason()};
}

void PpdevPort::close()
{
    for (auto& [base, fd] : fds_) {
        sys_.ioctl(fd, PPRELEASE, nullptr);
        sys_.close(fd);
    }
    fds_.clear();
    open_ = false;
}

std::pair<int, int> PpdevPort::route(int address) const
{
    for (const auto& [base, fd] : fds_)
        if (address >= base && address < base + kRegisterSpan)
            return {fd, address - base};
    return {-1, 0};
}

std::uint8_t PpdevPort::read(int address)
{
    checkPortAddress(address);
    auto [fd, reg] = route(address);
    if (!open_ || fd < 0)
        return 0xFF;
    unsigned char value = 0xFF;
    static constexpr unsigned long kRead[kRegisterSpan] = {PPRDATA, PPRSTATUS, PPRCONTROL};
    if (sys_.ioctl(fd, kRead[reg], &value) != 0)
        return 0xFF;
    return value;
}

void PpdevPort::write(int address, std::uint8_t value)
{
    checkPortAddress(address);
    auto [fd, reg] = route(address);
    if (!open_ || fd < 0 || reg == 1)  // the status register has no writable bits
        return;
    unsigned char v = value;
    sys_.ioctl(fd, reg == 0 ? PPWDATA : PPWCONTROL, &v);
}

bool directPortSupported() { return KOLBRIX_HAVE_DIRECT_IO != 0; }

PortOpenResult DirectPort::open()
{
#if KOLBRIX_HAVE_DIRECT_IO
    for (int base : {kLpt1Base, kLpt2Base}) {
        if (ioperm(static_cast<unsigned long>(base), kRegisterSpan, 1) != 0) {
            const int err = errno;
            return {PortOpenStatus::Unusable,
                    err == EPERM ? std::string(tx("ioperm: nur als root erlaubt")) : errnoText("ioperm", err)};
        }
    }
    open_ = true;
    return {};
#else
    return {PortOpenStatus::Unusable, std::string(tx("direkter Portzugriff gibt es nur auf x86"))};
#endif
}

void DirectPort::close()
{
#if KOLBRIX_HAVE_DIRECT_IO
    if (open_)
        for (int base : {kLpt1Base, kLpt2Base})
            ioperm(static_cast<unsigned long>(base), kRegisterSpan, 0);
#endif
    open_ = false;
}

std::uint8_t DirectPort::read(int address)
{
    checkPortAddress(address);
#if KOLBRIX_HAVE_DIRECT_IO
    if (open_ && isPrinterRegister(address))
        return inb(static_cast<unsigned short>(address));
#endif
    return 0xFF;
}

void DirectPort::write(int address, std::uint8_t value)
{
    checkPortAddress(address);
#if KOLBRIX_HAVE_DIRECT_IO
    if (open_ && isPrinterRegister(address))
        outb(value, static_cast<unsigned short>(address));
#endif
}

}  // namespace kolbrix
