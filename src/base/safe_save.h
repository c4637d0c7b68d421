#pragma once

// Saving a file without losing the old one: the new contents go to a temporary file beside
// the target and replace it in one rename, so a failed save leaves the old file as it was.
// Used for the HEX files and meant for the settings file as well.
//
// Rules of a save, like a shell redirection would apply them:
// - a FIFO or a character device (/dev/null, a terminal) is written straight, never replaced;
//   opening a FIFO waits for its reader;
// - one of the process's own descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is written
//   through that descriptor, whatever it is open on (a pipe, a terminal, a regular file, which
//   keeps its inode); one that is closed or open only for reading is refused;
// - folders, block devices and named sockets are refused and never opened;
// - a save through a symlink writes the file it points to; the link stays a link;
// - a target this process may not write, or whose mode has no write bit for anyone, is
//   refused (root passes every permission check, the mode bits still stop it);
// - a replaced file keeps its owner, group and mode as far as the process may set them;
// - where the folder may not be changed but the file may be written, the file is written in
//   place instead (truncated, then written: not atomic).

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/system_error.h"

namespace kolbrix {

using FileStat = struct ::stat;

// The system calls of reading and saving files, replaceable so tests can make any step fail.
// Each returns -1 and sets errno on failure, as the POSIX call does.
struct FileCalls {
    std::function<int(const char* path, FileStat* st)> stat;
    std::function<int(const char* path, FileStat* st)> lstat;
    std::function<int(int fd, FileStat* st)> fstat;
    std::function<long(const char* path, char* buffer, std::size_t size)> readlink;
    std::function<int(const char* path, int mode)> access;
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<long(int fd, char* data, std::size_t size)> read;
    std::function<long(int fd, const char* data, std::size_t size)> write;
    std::function<int(int fd)> sync;
    std::function<int(int fd, off_t length)> truncate;
    std::function<int(int fd, mode_t mode)> fchmod;
    std::function<int(int fd, uid_t owner, gid_t group)> fchown;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* path)> unlink;
    std::function<int(int fd)> statusFlags;  // fcntl F_GETFL
};
const FileCalls& systemFileCalls();

enum class SafeSaveStatus {
    Ok,
    Refused,  // the target may not be saved over; nothing was created or touched
    CreateFailed,  // the file could not be created or replaced; the old file is as it was
    WriteFailed,  // writing broke off; see targetChanged
};

struct [[nodiscard]] SafeSaveResult {
    SafeSaveStatus status = SafeSaveStatus::Ok;
    // errno of the failed call; a refusal sets EISDIR for a folder, EINVAL for another kind
    // of file that is not regular, EACCES for a read-only file.
    int error = 0;
    std::string reason;  // why, in words: the system's text or the refusal's text
    bool inPlace = false;  // the existing file or stream was written in place, not replaced
    bool targetChanged = false;  // a failed in-place write left the target cut short

    bool ok() const { return status == SafeSaveStatus::Ok; }
};

// Writes bytes to fileName by the rules above.
SafeSaveResult safeSave(const std::string& fileName, std::string_view bytes,
                        const FileCalls& calls = systemFileCalls());

// Why a save to fileName would be refused or could not even start (not a regular file,
// read-only, missing folder, name too long ...), as a whole sentence naming the file;
// nothing when it may go ahead. Creates, opens and changes nothing, so a command can ask
// before it reads a chip.
std::optional<std::string> saveTargetProblem(const std::string& fileName, const FileCalls& calls = systemFileCalls());

// Whether a save to fileName would write into the open file of descriptor fd (a command that
// saves to its own stdout then keeps its messages off it).
bool savesInto(const std::string& fileName, int fd);

// "Datei <name> kann nicht gespeichert werden: <reason>"
std::string SaveRefusedText(std::string_view fileName, std::string_view reason);

// Unlinks every temporary file a save has created and not yet renamed or removed. Safe to
// call from a signal handler (it only calls unlink on names kept in fixed buffers and leaves
// errno as it found it), so a handler for SIGINT or SIGTERM can call it before the process
// ends. A save still running afterwards fails at its rename and keeps the old file.
void removePendingTemporaries() noexcept;

// Unlinks this user's regular files in folder whose names match and that were last changed
// at least olderThanSeconds ago. Links are never followed, other users' files and anything
// that is not a regular file stay. A save calls it for the temporaries an interrupted save
// of the same target left behind.
void removeStaleFiles(const std::string& folder, const std::function<bool(std::string_view)>& nameMatches,
                      int olderThanSeconds, const FileCalls& calls = systemFileCalls());

}  // namespace kolbrix
