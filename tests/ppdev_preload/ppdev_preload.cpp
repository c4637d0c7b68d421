// LD_PRELOAD library: /dev/parport0 and /dev/parport1 become ppdev nodes with a virtual
// board behind them, so the unmodified programs run their real ppdev path (open, PPEXCL,
// PPCLAIM, PPWDATA, PPRSTATUS, PPRELEASE, close) against the simulated chip. Every other
// path goes to the C library. Configured by environment variables:
//
//   KOLBRIX_PPDEV_NODES   which of the two nodes exist, comma-separated; "none" (default both)
//   KOLBRIX_PPDEV_BOARD   the node the board is plugged into; "none" (default /dev/parport0)
//   KOLBRIX_PPDEV_CHIP    the PIC in the socket, as --sim-chip; "none" for an empty socket
//   KOLBRIX_PPDEV_WIRING  Treiber,Schalter of the board as numbered in the settings (default 1,1)
//   KOLBRIX_PPDEV_CLOCK   real: the chip checks its waits against real time (default);
//                         lenient: every wait looks a thousand times longer to the chip
//   KOLBRIX_PPDEV_STATE   file keeping the chip's memories between runs (none: erased)
//   KOLBRIX_PPDEV_FAULT   CALL[@NODE]=ERRNO,... with CALL one of access, open, excl, claim
//                         and ERRNO a name such as EBUSY; without @NODE on every node
//   KOLBRIX_PPDEV_LOG     file that gets one line per node call and the chip's complaints
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "link/clock.h"
#include "link/hardware_settings.h"
#include "sim/pic_models.h"
#include "sim/pic_socket.h"
#include "sim/virtual_board.h"
#include "sim/virtual_pic.h"

#define KOLBRIX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace kolbrix;

template <typename F>
F realCall(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char*, int, ...);
using OpenatFn = int (*)(int, const char*, int, ...);
using Open2Fn = int (*)(const char*, int);
using Openat2Fn = int (*)(int, const char*, int);
using IoctlFn = int (*)(int, unsigned long, ...);
using CloseFn = int (*)(int);
using AccessFn = int (*)(const char*, int);
using FaccessatFn = int (*)(int, const char*, int, int);
using ReadlinkFn = ssize_t (*)(const char*, char*, size_t);
using ReadlinkatFn = ssize_t (*)(int, const char*, char*, size_t);

const char* const kNodes[] = {"/dev/parport0", "/dev/parport1"};

// Which descriptors are open nodes, readable without building anything: close() and ioctl()
// of every other file in the process pass by here, including those the board's own files use.
constexpr int kMaxFd = 4096;
std::atomic<bool> nodeFd[kMaxFd]{};

bool isNodeFd(int fd) { return fd >= 0 && fd < kMaxFd && nodeFd[fd].load(); }

bool isNodePath(const char* path)
{
    if (!path)
        return false;
    for (const char* node : kNodes)
        if (std::strcmp(path, node) == 0)
            return true;
    return false;
}

std::string envOr(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            out.push_back(item);
    return out;
}

int errnoByName(const std::string& name)
{
    static const std::map<std::string, int> kNames{{"EACCES", EACCES}, {"EPERM", EPERM},   {"EBUSY", EBUSY},
                                                   {"ENXIO", ENXIO},   {"ENOTTY", ENOTTY}, {"ENODEV", ENODEV},
                                                   {"ENOENT", ENOENT}, {"EIO", EIO},       {"ELOOP", ELOOP}};
    const auto it = kNames.find(name);
    if (it == kNames.end()) {
        std::fprintf(stderr, "ppdev_preload: unknown errno name %s\n", name.c_str());
        std::abort();  // a test with a typo must not pass quietly
    }
    return it->second;
}

// The chip's idea of time: real, or stretched so that no wait of the program is too short.
class PreloadClock final : public Clock {
public:
    explicit PreloadClock(std::int64_t stretch) : stretch_(stretch) {}
    void delayUnit(int) override {}
    void sleepMs(int) override {}
    std::int64_t nowNs() const override
    {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        return ns.count() * stretch_;
    }

private:
    std::int64_t stretch_;
};

struct OpenNode {
    std::string path;
    bool exclusive = false;
    bool claimed = false;
};

// Everything behind the two nodes, built at the first call that touches one of them.
class VirtualParport {
public:
    VirtualParport()
    {
        const std::string nodes = envOr("KOLBRIX_PPDEV_NODES", "/dev/parport0,/dev/parport1");
        if (nodes != "none")
            for (const std::string& n : splitList(nodes))
                present_.push_back(n);
        board_ = envOr("KOLBRIX_PPDEV_BOARD", kNodes[0]);
        for (const std::string& item : splitList(envOr("KOLBRIX_PPDEV_FAULT", ""))) {
            const auto eq = item.find('=');
            if (eq == std::string::npos)
                continue;
            std::string call = item.substr(0, eq);
            std::string node;
            if (const auto at = call.find('@'); at != std::string::npos) {
                node = call.substr(at + 1);
                call.resize(at);
            }
            faults_.push_back({call, node, errnoByName(item.substr(eq + 1))});
        }
        statePath_ = envOr("KOLBRIX_PPDEV_STATE", "");
        logPath_ = envOr("KOLBRIX_PPDEV_LOG", "");

        clock_ = std::make_unique<PreloadClock>(envOr("KOLBRIX_PPDEV_CLOCK", "real") == "lenient" ? 1000 : 1);
        const auto wiring = splitList(envOr("KOLBRIX_PPDEV_WIRING", "1,1"));
        const auto board = sim::wiringFor(static_cast<TreiberTyp>(std::atoi(wiring.at(0).c_str())),
                                          static_cast<SchalterTyp>(std::atoi(wiring.at(1).c_str())), false);
        boardModel_ = std::make_unique<sim::VirtualBoard>(board.value_or(sim::BoardWiring{}), *clock_);
        const std::string chip = envOr("KOLBRIX_PPDEV_CHIP", "16F628");
        if (chip != "none") {
            const auto model = sim::picModelByName(chip);
            if (!model) {
                std::fprintf(stderr, "ppdev_preload: unknown chip %s\n", chip.c_str());
                std::abort();
            }
            pic_ = std::make_unique<sim::VirtualPic>(*model);
            loadState();
            socket_ = std::make_unique<sim::PicSocket>(*pic_);
            boardModel_->insert(socket_.get());
        }
    }

    std::mutex& mutex() { return mutex_; }

    // Errno of an injected fault, 0 when the call goes through.
    int fault(const std::string& call, const std::string& node) const
    {
        for (const auto& f : faults_)
            if (f.call == call && (f.node.empty() || f.node == node))
                return f.err;
        return 0;
    }

    int access(const char* path)
    {
        if (const int err = fault("access", path))
            return fail(err);
        return exists(path) ? 0 : fail(ENOENT);
    }

    ssize_t readlink(const char* path)
    {
        // Neither node is a link; one that does not exist is not one either.
        return fail(exists(path) ? EINVAL : ENOENT);
    }

    int open(const char* path, int flags)
    {
        log(std::string("open ") + path);
        if (!exists(path))
            return fail(ENOENT);
        if (const int err = fault("open", path))
            return fail(err);
        // A real descriptor, so its number is unique and a stray read or close is harmless.
        static const auto realOpen = realCall<OpenFn>("open");
        const int fd = realOpen("/dev/null", (flags & O_ACCMODE) | O_CLOEXEC);
        if (fd >= kMaxFd) {
            static const auto realClose = realCall<CloseFn>("close");
            realClose(fd);
            return fail(EMFILE);
        }
        if (fd >= 0) {
            open_[fd] = OpenNode{path};
            nodeFd[fd] = true;
        }
        return fd;
    }

    int close(int fd)
    {
        OpenNode node = open_.at(fd);
        open_.erase(fd);
        nodeFd[fd] = false;
        log("close " + node.path + (node.claimed ? " (still claimed)" : ""));
        if (node.path == board_)
            finishRun();
        static const auto realClose = realCall<CloseFn>("close");
        return realClose(fd);
    }

    int ioctl(int fd, unsigned long request, void* arg)
    {
        OpenNode& node = open_.at(fd);
        auto* byte = static_cast<unsigned char*>(arg);
        switch (request) {
        case PPEXCL:
            log("excl " + node.path);
            if (const int err = fault("excl", node.path))
                return fail(err);
            node.exclusive = true;
            return 0;
        case PPCLAIM:
            log("claim " + node.path + (node.exclusive ? " exclusive" : ""));
            if (node.claimed)
                return fail(EINVAL);
            if (const int err = fault("claim", node.path))
                return fail(err);
            node.claimed = true;
            return 0;
        default: break;
        }
        // As the kernel: every register access needs the claim first.
        if (!node.claimed) {
            log("unclaimed ioctl on " + node.path);
            return fail(EINVAL);
        }
        const bool board = node.path == board_;
        Registers& regs = registers_[node.path];
        switch (request) {
        case PPRELEASE:
            log("release " + node.path);
            node.claimed = false;
            return 0;
        case PPDATADIR: return 0;
        case PPWDATA:
            regs.data = *byte;
            if (board)
                boardModel_->writeData(*byte);
            return 0;
        case PPRDATA: *byte = regs.data; return 0;
        case PPWCONTROL: regs.control = *byte; return 0;
        case PPRCONTROL: *byte = regs.control; return 0;
        case PPRSTATUS:
            // An empty port's inputs float high, so its feedback bit never drops.
            *byte = board ? boardModel_->readStatus() : 0xFF;
            return 0;
        default: log("unknown ioctl on " + node.path); return fail(EINVAL);
        }
    }

private:
    struct Fault {
        std::string call, node;
        int err;
    };
    struct Registers {
        unsigned char data = 0, control = 0;
    };

    static int fail(int err)
    {
        errno = err;
        return -1;
    }

    bool exists(const std::string& path) const
    {
        for (const std::string& p : present_)
            if (p == path)
                return true;
        return false;
    }

    void log(const std::string& line) const
    {
        if (logPath_.empty())
            return;
        std::ofstream(logPath_, std::ios::app) << line << '\n';
    }

    // State file: one "region address value" line per cell of the chip, erased ones too, so a
    // lost calibration stays lost. A cell missing from the file (one written before erased
    // cells were kept) stays as a new chip has it.
    void loadState()
    {
        std::ifstream in(statePath_);
        char region = 0;
        unsigned address = 0, value = 0;
        while (in >> region >> std::hex >> address >> value) {
            if (region == 'P')
                pic_->setProgramWord(static_cast<std::uint16_t>(address), static_cast<std::uint16_t>(value));
            else if (region == 'E')
                pic_->setEepromByte(static_cast<std::uint16_t>(address), static_cast<std::uint8_t>(value));
            else if (region == 'C' && pic_->hasConfigSpaceCell(static_cast<int>(address)))
                pic_->setConfigSpaceWord(static_cast<int>(address), static_cast<std::uint16_t>(value));
        }
    }

    void saveState() const
    {
        std::ofstream out(statePath_, std::ios::trunc);
        out << std::hex;
        const auto& info = pic_->info();
        for (unsigned a = 0; a < info.programWords; ++a)
            out << "P " << a << ' ' << pic_->programWord(static_cast<std::uint16_t>(a)) << '\n';
        for (unsigned a = 0; a < info.eepromBytes; ++a)
            out << "E " << a << ' ' << unsigned{pic_->eepromByte(static_cast<std::uint16_t>(a))} << '\n';
        for (int offset = 0; offset < sim::VirtualPic::kConfigSpaceOffsets; ++offset)
            if (pic_->hasConfigSpaceCell(offset))
                out << "C " << offset << ' ' << pic_->configSpaceWord(offset) << '\n';
    }

    // The program let go of the board: keep the chip and say what it objected to.
    void finishRun()
    {
        if (!pic_)
            return;
        if (!statePath_.empty())
            saveState();
        for (std::size_t k = 0; k < sim::kPicEventKinds; ++k) {
            const auto kind = static_cast<sim::PicEventKind>(k);
            // The supply order is the board's doing, not the program's.
            if (kind == sim::PicEventKind::ModeEntryOrder || !pic_->hasEvent(kind))
                continue;
            for (const sim::PicEvent& e : pic_->events())
                if (e.kind == kind) {
                    log("chip complains: " + std::string(sim::picEventKindName(kind)) + ": " + e.text);
                    break;
                }
        }
    }

    std::mutex mutex_;
    std::vector<std::string> present_;
    std::string board_;
    std::vector<Fault> faults_;
    std::string statePath_, logPath_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<sim::VirtualBoard> boardModel_;
    std::unique_ptr<sim::VirtualPic> pic_;
    std::unique_ptr<sim::PicSocket> socket_;
    std::map<int, OpenNode> open_;
    std::map<std::string, Registers> registers_;
};

VirtualParport& parport()
{
    static VirtualParport* instance = new VirtualParport;  // never destroyed: calls may come during exit
    return *instance;
}

int openNode(const char* path, int flags)
{
    VirtualParport& p = parport();
    std::lock_guard lock(p.mutex());
    return p.open(path, flags);
}

mode_t modeArg(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

KOLBRIX_EXPORT int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArg(flags, args);
    va_end(args);
    if (isNodePath(path))
        return openNode(path, flags);
    static const auto real = realCall<OpenFn>("open");
    return real(path, flags, mode);
}

KOLBRIX_EXPORT int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArg(flags, args);
    va_end(args);
    if (isNodePath(path))
        return openNode(path, flags);
    static const auto real = realCall<OpenFn>("open64");
    return real(path, flags, mode);
}

KOLBRIX_EXPORT int openat(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArg(flags, args);
    va_end(args);
    if (isNodePath(path))
        return openNode(path, flags);
    static const auto real = realCall<OpenatFn>("openat");
    return real(dirfd, path, flags, mode);
}

KOLBRIX_EXPORT int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArg(flags, args);
    va_end(args);
    if (isNodePath(path))
        return openNode(path, flags);
    static const auto real = realCall<OpenatFn>("openat64");
    return real(dirfd, path, flags, mode);
}

// The fortified entry points a -D_FORTIFY_SOURCE build calls instead.
KOLBRIX_EXPORT int __open_2(const char* path, int flags)
{
    if (isNodePath(path))
        return openNode(path, flags);
    static const auto real = realCall<Open2Fn>("__open_2");
    return real(path, flags);
}

KOLBRIX_EXPORT int __open64_2(const char* path, int flags)
{
    if (isNodePath(path))
        return openNode(path, flags);
    static const auto real = realCall<Open2Fn>("__open64_2");
    return real(path, flags);
}

KOLBRIX_EXPORT int __openat_2(int dirfd, const char* path, int flags)
{
    if (isNodePath(path))
        return openNode(path, flags);
    static const auto real = realCall<Openat2Fn>("__openat_2");
    return real(dirfd, path, flags);
}

KOLBRIX_EXPORT int ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (isNodeFd(fd)) {
        VirtualParport& p = parport();
        std::lock_guard lock(p.mutex());
        if (isNodeFd(fd))  // again under the lock: another thread may have closed it
            return p.ioctl(fd, request, arg);
    }
    static const auto real = realCall<IoctlFn>("ioctl");
    return real(fd, request, arg);
}

KOLBRIX_EXPORT int close(int fd)
{
    if (isNodeFd(fd)) {
        VirtualParport& p = parport();
        std::lock_guard lock(p.mutex());
        if (isNodeFd(fd))
            return p.close(fd);
    }
    static const auto real = realCall<CloseFn>("close");
    return real(fd);
}

KOLBRIX_EXPORT int access(const char* path, int mode)
{
    if (isNodePath(path)) {
        VirtualParport& p = parport();
        std::lock_guard lock(p.mutex());
        return p.access(path);
    }
    static const auto real = realCall<AccessFn>("access");
    return real(path, mode);
}

KOLBRIX_EXPORT int faccessat(int dirfd, const char* path, int mode, int flags)
{
    if (isNodePath(path)) {
        VirtualParport& p = parport();
        std::lock_guard lock(p.mutex());
        return p.access(path);
    }
    static const auto real = realCall<FaccessatFn>("faccessat");
    return real(dirfd, path, mode, flags);
}

KOLBRIX_EXPORT ssize_t readlink(const char* path, char* buffer, size_t size)
{
    if (isNodePath(path)) {
        VirtualParport& p = parport();
        std::lock_guard lock(p.mutex());
        return p.readlink(path);
    }
    static const auto real = realCall<ReadlinkFn>("readlink");
    return real(path, buffer, size);
}

KOLBRIX_EXPORT ssize_t readlinkat(int dirfd, const char* path, char* buffer, size_t size)
{
    if (isNodePath(path)) {
        VirtualParport& p = parport();
        std::lock_guard lock(p.mutex());
        return p.readlink(path);
    }
    static const auto real = realCall<ReadlinkatFn>("readlinkat");
    return real(dirfd, path, buffer, size);
}
