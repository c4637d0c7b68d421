#include "base/safe_save.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <system_error>

#include "base/text_catalogue.h"

namespace kolbrix {

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel allows before ELOOP
constexpr std::string_view kTemporaryTag = ".kolbrix-";
constexpr std::size_t kTemporaryRandom = 6;
constexpr int kTemporaryAttempts = 100;
// A temporary this old belongs to no save still running: a save takes well under a second.
constexpr int kStaleTemporarySeconds = 60;

// ---- registry of live temporary files ------------------------------------------------------
//
// Fixed buffers and lock-free flags only: removePendingTemporaries runs in signal handlers.

constexpr std::size_t kTemporarySlots = 16;
enum SlotState : int {
    SlotFree,
    SlotFilling,
    SlotLive
};
struct TemporarySlot {
    std::atomic<int> state{SlotFree};
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);
TemporarySlot temporaries[kTemporarySlots];

// Slot index, or -1 when every slot is taken or the name does not fit; the save then goes on
// without a safety net for signals, its own error paths still remove the file.
int registerTemporary(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (std::size_t i = 0; i < kTemporarySlots; ++i) {
        int expected = SlotFree;
        if (temporaries[i].state.compare_exchange_strong(expected, SlotFilling, std::memory_order_acquire)) {
            std::memcpy(temporaries[i].path, path.c_str(), path.size() + 1);
            temporaries[i].state.store(SlotLive, std::memory_order_release);
            return int(i);
        }
    }
    return -1;
}

void unregisterTemporary(int slot)
{
    if (slot >= 0)
        temporaries[std::size_t(slot)].state.store(SlotFree, std::memory_order_release);
}

// ---- system calls --------------------------------------------------------------------------

int sysOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
long sysRead(int fd, char* data, std::size_t size) { return long(::read(fd, data, size)); }
long sysWrite(int fd, const char* data, std::size_t size) { return long(::write(fd, data, size)); }
long sysReadlink(const char* path, char* buffer, std::size_t size) { return long(::readlink(path, buffer, size)); }

// ---- paths ---------------------------------------------------------------------------------

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why a name of that kind is no file to save into.
std::string notAFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return std::string(tx("keine normale Datei, sondern ein Ordner"));
    if (S_ISFIFO(mode))
        return std::string(tx("keine normale Datei, sondern eine FIFO (Pipe)"));
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return std::string(tx("keine normale Datei, sondern ein Gerät"));
    if (S_ISSOCK(mode))
        return std::string(tx("keine normale Datei, sondern ein Socket"));
    return std::string(tx("keine normale Datei, sondern keine Datei"));
}

// What a save to a name would meet, decided by stat and access alone.
struct Target {
    std::string path;  // the file itself, after following symlinks
    bool exists = false;
    bool stream = false;  // a FIFO or character device: written straight through its name
    int descriptor = -1;  // one of the process's own descriptors: written through it
    FileStat st{};
    int error = 0;  // non-zero: the save is refused or cannot start
    std::string reason;
};

Target refuse(Target t, int error, std::string reason)
{
    t.error = error;
    t.reason = std::move(reason);
    return t;
}

bool sameFile(const FileStat& a, const FileStat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The descriptor a name in the process's own descriptor folder stands for (/proc/self/fd/N,
// also reached as /dev/stdout or /dev/fd/N); -1 for any other name. Its link names no file
// that could be replaced: "pipe:[...]", or a file the shell holds open.
int descriptorNamed(const std::string& path, const FileCalls& calls)
{
    const std::string name = nameOf(path);
    if (name.empty() || name.size() > 9
        || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    FileStat folder{}, own{};
    if (calls.stat(folderOf(path).c_str(), &folder) != 0)
        return -1;
    for (const char* ownFolder : {"/proc/self/fd", "/proc/thread-self/fd"})
        if (calls.stat(ownFolder, &own) == 0 && sameFile(folder, own))
            return std::stoi(name);
    return -1;
}

Target inspectDescriptor(Target t, int fd, const FileCalls& calls)
{
    if (calls.fstat(fd, &t.st) != 0)
        return refuse(std::move(t), errno, systemErrorText(errno));
    const int flags = calls.statusFlags(fd);
    if (flags < 0)
        return refuse(std::move(t), errno, systemErrorText(errno));
    if ((flags & O_ACCMODE) == O_RDONLY)
        return refuse(std::move(t), EBADF, tx("der Dateideskriptor %1 ist nur zum Lesen offen", std::to_string(fd)));
    if (S_ISDIR(t.st.st_mode) || S_ISBLK(t.st.st_mode))
        return refuse(std::move(t), S_ISDIR(t.st.st_mode) ? EISDIR : EINVAL,
                      notAFile(t.st.st_mode));
    t.exists = true;
    t.descriptor = fd;
    return t;
}

Target inspect(const std::string& fileName, const FileCalls& calls)
{
    Target t;
    if (fileName.empty())
        return refuse(std::move(t), ENOENT, std::string(tx("kein Dateiname angegeben")));
    t.path = fileName;
    // Follow links by hand instead of realpath: a link to a file not yet there is saved by
    // creating that file, as a shell redirection does.
    int hops = 0;
    for (;;) {
        if (calls.lstat(t.path.c_str(), &t.st) != 0) {
            if (errno != ENOENT)
                return refuse(std::move(t), errno, systemErrorText(errno));
            if (descriptorNamed(t.path, calls) >= 0)
                return refuse(std::move(t), EBADF, systemErrorText(EBADF));
            break;
        }
        if (!S_ISLNK(t.st.st_mode)) {
            t.exists = true;
            break;
        }
        if (const int fd = descriptorNamed(t.path, calls); fd >= 0)
            return inspectDescriptor(std::move(t), fd, calls);
        if (++hops > kMaxLinkHops)
            return refuse(std::move(t), ELOOP, systemErrorText(ELOOP));
        char buffer[PATH_MAX];
        const long n = calls.readlink(t.path.c_str(), buffer, sizeof buffer);
        if (n < 0)
            return refuse(std::move(t), errno, systemErrorText(errno));
        if (std::size_t(n) >= sizeof buffer)
            return refuse(std::move(t), ENAMETOOLONG, systemErrorText(ENAMETOOLONG));
        std::string next(buffer, std::size_t(n));
        if (next.empty() || next.front() != '/')
            next = folderOf(t.path) + "/" + next;
        t.path = std::move(next);
    }
    // A reason about the file a link leads to names that file.
    const auto linked = [&](std::string reason) {
        return t.path == fileName ? reason : tx("%1 (Ziel des Links: %2)", reason, t.path);
    };

    if (t.exists) {
        if (S_ISFIFO(t.st.st_mode) || S_ISCHR(t.st.st_mode)) {
            if (calls.access(t.path.c_str(), W_OK) != 0)
                return refuse(std::move(t), errno, linked(systemErrorText(errno)));
            t.stream = true;
            return t;
        }
        if (!S_ISREG(t.st.st_mode)) {
            const int error = S_ISDIR(t.st.st_mode) ? EISDIR : EINVAL;
            return refuse(std::move(t), error, linked(notAFile(t.st.st_mode)));
        }
        if (calls.access(t.path.c_str(), W_OK) != 0)
            return refuse(std::move(t), errno, linked(systemErrorText(errno)));
        // Root passes access(); a file nobody may write is still left alone.
        if ((t.st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return refuse(std::move(t), EACCES, linked(std::string(tx("die Datei ist schreibgeschützt"))));
        return t;
    }

    if (nameOf(t.path).empty())
        return refuse(std::move(t), EISDIR, systemErrorText(EISDIR));
    const std::string folder = folderOf(t.path);
    FileStat dir{};
    if (calls.stat(folder.c_str(), &dir) != 0)
        return refuse(std::move(t), errno, tx("%1 (Ordner %2)", systemErrorText(errno), folder));
    if (!S_ISDIR(dir.st_mode))
        return refuse(std::move(t), ENOTDIR, systemErrorText(ENOTDIR) + " (" + folder + ")");
    if (calls.access(folder.c_str(), W_OK | X_OK) != 0)
        return refuse(std::move(t), errno, tx("%1 (Ordner %2)", systemErrorText(errno), folder));
    return t;
}

// ---- writing -------------------------------------------------------------------------------

// Base name of a temporary file: ".<name>.kolbrix-" cut so that the whole name with its
// random part stays within NAME_MAX.
std::string temporaryPrefix(const std::string& path)
{
    std::string name = nameOf(path);
    const std::size_t room = NAME_MAX - 1 - kTemporaryTag.size() - kTemporaryRandom;
    if (name.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;  // never in the middle of a UTF-8 character
        name.resize(cut);
    }
    const std::string folder = folderOf(path);
    return (folder == "/" ? std::string() : folder) + "/." + name + std::string(kTemporaryTag);
}

std::string randomPart()
{
    static std::atomic<std::uint64_t> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t x = std::uint64_t(now.tv_nsec) ^ (std::uint64_t(now.tv_sec) << 30) ^ (std::uint64_t(::getpid()) << 20)
        ^ counter.fetch_add(0x9E3779B97F4A7C15ULL);
    // splitmix64 finaliser: neighbouring inputs give unrelated names
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    x ^= x >> 31;
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string s;
    for (std::size_t i = 0; i < kTemporaryRandom; ++i, x /= 62)
        s += kChars[x % 62];
    return s;
}

SafeSaveResult failure(SafeSaveStatus status, int error)
{
    SafeSaveResult r;
    r.status = status;
    r.error = error;
    r.reason = systemErrorText(error);
    return r;
}

// 0 when every byte went out, else the errno of the failed write.
int writeAll(int fd, std::string_view bytes, const FileCalls& calls)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const long n = calls.write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        p += n;
        left -= std::size_t(n);
    }
    return 0;
}

// Writing the existing file itself, for a folder the process may not change. Not atomic: a
// failure after the truncation leaves the file cut short, and the result says so.
SafeSaveResult writeInPlace(const Target& target, std::string_view bytes, const FileCalls& calls)
{
    // O_NONBLOCK: should the file have been swapped for a FIFO since the check, the open
    // must not hang; without O_TRUNC nothing is lost before fstat has had its say.
    const int fd = calls.open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0)
        return failure(SafeSaveStatus::CreateFailed, errno);
    FileStat st{};
    if (calls.fstat(fd, &st) != 0) {
        const int error = errno;
        calls.close(fd);
        return failure(SafeSaveStatus::CreateFailed, error);
    }
    if (!S_ISREG(st.st_mode)) {
        calls.close(fd);
        SafeSaveResult r = failure(SafeSaveStatus::Refused, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        r.reason = notAFile(st.st_mode);
        return r;
    }
    if (calls.truncate(fd, 0) != 0) {
        const int error = errno;
        calls.close(fd);
        return failure(SafeSaveStatus::WriteFailed, error);
    }
    SafeSaveResult r;
    r.inPlace = true;
    int error = writeAll(fd, bytes, calls);
    if (error == 0 && calls.sync(fd) != 0)
        error = errno;
    if (error != 0) {
        calls.close(fd);
    } else if (calls.close(fd) != 0) {
        error = errno;
    }
    if (error != 0) {
        r = failure(SafeSaveStatus::WriteFailed, error);
        r.inPlace = true;
        r.targetChanged = true;
    }
    return r;
}

// A FIFO, a device or one of the process's descriptors: there is nothing to rename over, the
// bytes go straight in. A reader that has gone away is a failed write (EPIPE), not the end of
// the process by SIGPIPE.
SafeSaveResult writeStraight(const Target& target, std::string_view bytes, const FileCalls& calls)
{
    int fd = target.descriptor;
    FileStat st = target.st;
    if (fd < 0) {
        // Without O_NONBLOCK a FIFO waits for its reader, as a shell's redirection does; a
        // signal ends the wait (system calls are not restarted).
        fd = calls.open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
        if (fd < 0)
            return failure(SafeSaveStatus::CreateFailed, errno);
        if (calls.fstat(fd, &st) != 0) {
            const int error = errno;
            calls.close(fd);
            return failure(SafeSaveStatus::CreateFailed, error);
        }
        if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)) {  // swapped since the check
            calls.close(fd);
            return failure(SafeSaveStatus::CreateFailed, EINVAL);
        }
    }
    sigset_t pipeSignal, before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    int error = writeAll(fd, bytes, calls);
    if (error == EPIPE && !sigismember(&before, SIGPIPE)) {
        const timespec now{};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // A regular file behind a descriptor is synced like any save; pipes and devices cannot be.
    if (error == 0 && S_ISREG(st.st_mode) && calls.sync(fd) != 0)
        error = errno;
    if (target.descriptor < 0 && calls.close(fd) != 0 && error == 0)
        error = errno;
    SafeSaveResult r;
    if (error != 0) {
        r = failure(SafeSaveStatus::WriteFailed, error);
        r.targetChanged = true;
    }
    r.inPlace = true;
    return r;
}

bool folderRefusesChange(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

const FileCalls& systemFileCalls()
{
    static const FileCalls calls{
        [](const char* path, FileStat* st) { return ::stat(path, st); },
        [](const char* path, FileStat* st) { return ::lstat(path, st); },
        [](int fd, FileStat* st) { return ::fstat(fd, st); },
        sysReadlink,
        [](const char* path, int mode) { return ::access(path, mode); },
        sysOpen,
        sysRead,
        sysWrite,
        [](int fd) { return ::fsync(fd); },
        [](int fd, off_t length) { return ::ftruncate(fd, length); },
        [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
        [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); },
        [](int fd) { return ::close(fd); },
        [](const char* from, const char* to) { return ::rename(from, to); },
        [](const char* path) { return ::unlink(path); },
        [](int fd) { return ::fcntl(fd, F_GETFL); },
    };
    return calls;
}

std::string SaveRefusedText(std::string_view fileName, std::string_view reason)
{
    return tx("Datei %1 kann nicht gespeichert werden: %2", fileName, reason);
}

bool savesInto(const std::string& fileName, int fd)
{
    FileStat named{}, open{};
    return !fileName.empty() && ::stat(fileName.c_str(), &named) == 0 && ::fstat(fd, &open) == 0
        && sameFile(named, open);
}

std::optional<std::string> saveTargetProblem(const std::string& fileName, const FileCalls& calls)
{
    const Target t = inspect(fileName, calls);
    if (t.error == 0)
        return std::nullopt;
    return SaveRefusedText(fileName, t.reason);
}

namespace {

bool randomTail(std::string_view name, std::size_t length)
{
    return name.size() == length
        && std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

}  // namespace

void removeStaleFiles(const std::string& folder, const std::function<bool(std::string_view)>& nameMatches,
                      int olderThanSeconds, const FileCalls& calls)
{
    std::error_code ec;
    const std::time_t cutoff = std::time(nullptr) - olderThanSeconds;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!nameMatches(name))
            continue;
        // lstat: a link is never followed, whatever it points to stays.
        FileStat st{};
        if (calls.lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && st.st_mtime <= cutoff)
            calls.unlink(it->path().c_str());
    }
}

namespace {

// What an interrupted save of the same target left behind.
void removeStaleTemporaries(const std::string& prefix, const FileCalls& calls)
{
    const std::string namePrefix = nameOf(prefix);
    removeStaleFiles(
        folderOf(prefix),
        [&namePrefix](std::string_view name) {
            return name.starts_with(namePrefix) && randomTail(name.substr(namePrefix.size()), kTemporaryRandom);
        },
        kStaleTemporarySeconds, calls);
}

}  // namespace

SafeSaveResult safeSave(const std::string& fileName, std::string_view bytes, const FileCalls& calls)
{
    const Target target = inspect(fileName, calls);
    if (target.error != 0) {
        SafeSaveResult r;
        r.status = SafeSaveStatus::Refused;
        r.error = target.error;
        r.reason = target.reason;
        return r;
    }
    if (target.stream || target.descriptor >= 0)
        return writeStraight(target, bytes, calls);

    const std::string prefix = temporaryPrefix(target.path);
    removeStaleTemporaries(prefix, calls);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryAttempts && fd < 0; ++attempt) {
        temporary = prefix + randomPart();
        fd = calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        if (target.exists && folderRefusesChange(error))
            return writeInPlace(target, bytes, calls);
        return failure(SafeSaveStatus::CreateFailed, error);
    }
    const int slot = registerTemporary(temporary);

    auto abandon = [&](SafeSaveStatus status, int error, bool open) {
        if (open)
            calls.close(fd);
        calls.unlink(temporary.c_str());
        unregisterTemporary(slot);
        return failure(status, error);
    };

    if (target.exists) {
        // Owner first: a chown may clear set-id bits, the chmod then puts them back. Either
        // may be refused to an ordinary user; the save goes on with what it could keep.
        calls.fchown(fd, target.st.st_uid, target.st.st_gid);
        calls.fchmod(fd, target.st.st_mode & 07777);
    }
    if (const int error = writeAll(fd, bytes, calls); error != 0)
        return abandon(SafeSaveStatus::WriteFailed, error, true);
    if (calls.sync(fd) != 0)
        return abandon(SafeSaveStatus::WriteFailed, errno, true);
    if (calls.close(fd) != 0)
        return abandon(SafeSaveStatus::WriteFailed, errno, false);
    // The old file goes only now, in one step.
    if (calls.rename(temporary.c_str(), target.path.c_str()) != 0) {
        const int error = errno;
        calls.unlink(temporary.c_str());
        unregisterTemporary(slot);
        // A sticky folder lets only the owner replace a file that others may still write.
        if (target.exists && folderRefusesChange(error))
            return writeInPlace(target, bytes, calls);
        return failure(SafeSaveStatus::CreateFailed, error);
    }
    unregisterTemporary(slot);
    return {};
}

void removePendingTemporaries() noexcept
{
    const int saved = errno;
    for (auto& slot : temporaries)
        if (slot.state.load(std::memory_order_acquire) == SlotLive)
            ::unlink(slot.path);
    errno = saved;
}

}  // namespace kolbrix
