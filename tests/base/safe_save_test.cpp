// Saving over what is there: refusals, links, owner and mode, the in-place fallback and the
// temporary files, on a real folder with failures injected through the system-call seam.
#include "base/safe_save.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace kolbrix {
namespace {

namespace fs = std::filesystem;

// kNew is 14 bytes and kOld 39, so a save that writes over the old file without cutting it leaves
// 25 old bytes at the end, and comparing with kNew shows them. The \r\n has to come back byte for
// byte.
const std::string kNew = "new contents\r\n";
const std::string kOld = "old contents, longer than the new ones\n";

// Real files live in the scratch folder, and a case injects a failure by replacing single members
// of FileCalls. Checks against folder() list the names in sorted order, so a dot name such as a
// temporary comes before "chip.hex".
class SafeSave : public testing::ScratchFolder {
public:
    // Opening without an append flag empties an existing file, so calling this again in a loop
    // puts the old text back under the same inode. The stream is an unnamed object that ends with
    // its statement, so the bytes are on file before the path is returned.
    std::string file(const std::string& name, const std::string& text = kOld) const
    {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return path(name);
    }
    // A descriptor a case opens stays open until the test ends.
    void keep(int fd) { kept_.push_back(fd); }
    // The override hides the base version, so it has to call it itself. The kept descriptors are
    // closed first, while the files behind them still exist.
    void TearDown() override
    {
        for (int fd : kept_)
            ::close(fd);
        testing::ScratchFolder::TearDown();
    }
    // Follows links, so the inode is that of the file at the end. EXPECT is used because gtest's
    // ASSERT macros need a void function; if stat fails the caller gets the zeroed struct.
    static FileStat statOf(const std::string& p)
    {
        FileStat st{};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st;
    }

private:
    // Descriptors owned by the fixture; a case that hands one over must not close it itself.
    std::vector<int> kept_;
};

// A temporary is a dot, the target's name, ".kolbrix-" and six more characters: for "chip.hex" the
// prefix is 18 characters and the whole name 24. The length is compared first, so a longer or
// shorter suffix does not count, while the six characters themselves are not looked at.
bool isTemporaryOf(const std::string& name, const std::string& target)
{
    const std::string prefix = "." + target + ".kolbrix-";
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}

// Every refused target: nothing is opened, created or replaced, and saveTargetProblem gives
// the same reason before any save.
TEST_F(SafeSave, RefusedTargetsStayAsTheyWere)
{
    struct Case {
        const char* name;
        // Runs after the folder is emptied and before it is recorded. It may set up a real
        // obstacle through the fixture or replace members of the FileCalls that both functions are
        // then given.
        std::function<std::string(SafeSave&, FileCalls&)> make;  // returns the name to save to
        int error;
        std::string reason;  // part of the reason
    };
    // Root passes the kernel's access check even on a file with mode 0444, so that case expects
    // another reason text for root, with the same EACCES.
    const bool root = ::geteuid() == 0;
    const Case cases[] = {
        {"Socket",
         [](SafeSave& t, FileCalls&) {
             // Binding is what creates the socket file. It stays in the folder after the
             // descriptor is closed, so nobody is listening when the save looks at it.
             const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string p = t.path("sock");
             // One byte less than the array is copied into a zeroed struct, so the path stays
             // terminated.
             std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
             EXPECT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << p;
             ::close(sock);
             return p;
         },
         EINVAL, "keine normale Datei, sondern ein Socket"},
        {"BlockDevice",
         [](SafeSave& t, FileCalls& calls) {
             const std::string p = t.file("disk");
             // Making a real block device takes root, so only the reported type is changed, and
             // only for this path. The path is captured by value because the lambda is called
             // after make has returned.
             calls.lstat = [p](const char* path, FileStat* st) {
                 const int r = ::lstat(path, st);
                 if (r == 0 && path == p)
                     st->st_mode = S_IFBLK | 0660;
                 return r;
             };
             return p;
         },
         EINVAL, "keine normale Datei, sondern ein Gerät"},
        {"ClosedDescriptor", [](SafeSave&, FileCalls&) { return std::string("/dev/fd/987"); }, EBADF,
         "ungültiger Dateideskriptor"},
        {"DescriptorOpenForReading",
         [](SafeSave& t, FileCalls&) {
             // The descriptor must still be open when the save looks it up by number, so it is
             // handed to the fixture instead of being closed here.
             const int fd = ::open(t.file("input.hex").c_str(), O_RDONLY);
             t.keep(fd);
             return "/dev/fd/" + std::to_string(fd);
         },
         EBADF, "ist nur zum Lesen offen"},
        {"Folder",
         [](SafeSave& t, FileCalls&) {
             fs::create_directory(t.dir_ / "sub");
             return t.path("sub");
         },
         EISDIR, "keine normale Datei, sondern ein Ordner"},
        {"TrailingSlash", [](SafeSave& t, FileCalls&) { return t.path("new") + "/"; }, EISDIR, "ist ein Ordner"},
        {"ModeWithoutWriteBits",
         [](SafeSave& t, FileCalls&) {
             const std::string p = t.file("ro.hex");
             ::chmod(p.c_str(), 0444);
             return p;
         },
         EACCES, root ? "die Datei ist schreibgeschützt" : "Zugriff verweigert"},
        {"NoWritePermission",
         [](SafeSave& t, FileCalls& calls) {
             const std::string p = t.file("locked.hex");
             // The refusal is injected, so the case behaves the same for root, whom file modes
             // would not stop. Other paths, the folder among them, still get the real answer.
             calls.access = [p](const char* path, int mode) {
                 if (path == p) {
                     errno = EACCES;
                     return -1;
                 }
                 return ::access(path, mode);
             };
             return p;
         },
         EACCES, "Zugriff verweigert"},
        {"ReadOnlyFileSystem",
         [](SafeSave& t, FileCalls& calls) {
             calls.access = [](const char*, int) {
                 errno = EROFS;
                 return -1;
             };
             return t.file("mounted.hex");
         },
         EROFS, "Dateisystem nur lesbar"},
        {"MissingFolder", [](SafeSave& t, FileCalls&) { return t.path("no/such.hex"); }, ENOENT,
         "Datei oder Ordner nicht gefunden (Ordner "},
        {"FolderIsAFile", [](SafeSave& t, FileCalls&) { return t.file("plain") + "/x.hex"; }, ENOTDIR,
         "ist kein Ordner"},
        {"FolderNotWritableNoFile",
         [](SafeSave& t, FileCalls& calls) {
             const std::string folder = t.dir_.string();
             // The file does not exist, so the answer for the folder decides. The comparison is by
             // exact text: the folder has to be asked about under the spelling of dir_.
             calls.access = [folder](const char* path, int mode) {
                 if (path == folder) {
                     errno = EACCES;
                     return -1;
                 }
                 return ::access(path, mode);
             };
             return t.path("fresh.hex");
         },
         EACCES, "Zugriff verweigert (Ordner "},
        {"NameTooLong", [](SafeSave& t, FileCalls&) { return t.path(std::string(300, 'n') + ".hex"); }, ENAMETOOLONG,
         "Dateiname zu lang"},
        {"LinkLoop",
         [](SafeSave& t, FileCalls&) {
             // Each link points to the other, so following either one never reaches a file and the
             // system gives up with ELOOP.
             fs::create_symlink("b.hex", t.dir_ / "a.hex");
             fs::create_symlink("a.hex", t.dir_ / "b.hex");
             return t.path("a.hex");
         },
         ELOOP, "zu viele Ebenen symbolischer Verknüpfungen"},
        {"NoName", [](SafeSave&, FileCalls&) { return std::string(); }, ENOENT, "kein Dateiname angegeben"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty folder, so the list of names recorded below holds just
        // what its make created.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        FileCalls calls = systemFileCalls();
        int opened = 0;
        // Counts the opens and passes them on. None of the cases replaces this member, so the
        // count covers both the check and the save.
        calls.open = [&opened](const char* p, int flags, mode_t mode) {
            ++opened;
            return ::open(p, flags, mode);
        };
        // Must come before the folder is recorded, as it creates the files the save is later
        // compared against.
        const std::string target = c.make(*this, calls);
        const auto before = folder();
        const FileStat devNull = statOf("/dev/null");

        // Asked before the save, so its answer comes from the untouched target; the save
        // afterwards has to arrive at the same reason.
        const std::optional<std::string> problem = saveTargetProblem(target, calls);
        const SafeSaveResult r = safeSave(target, kNew, calls);

        EXPECT_EQ(r.status, SafeSaveStatus::Refused);
        EXPECT_EQ(r.error, c.error);
        // Searched for as a part because some reasons go on with a folder's path, which differs
        // from run to run.
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(*problem, SaveRefusedText(target, r.reason));
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(folder(), before);
        for (const auto& name : before) {
            std::error_code ec;
            // With the error code the question does not throw, which matters for the two links of
            // LinkLoop: their status cannot be determined and they are passed over.
            if (fs::is_regular_file(dir_ / name, ec)) {
                EXPECT_EQ(read(path(name)), kOld) << name;
            }
        }
        const FileStat after = statOf("/dev/null");
        EXPECT_TRUE(S_ISCHR(after.st_mode));
        EXPECT_EQ(after.st_ino, devNull.st_ino);
    }
    EXPECT_EQ(SaveRefusedText("a.hex", "Zugriff verweigert"),
              "Datei a.hex kann nicht gespeichert werden: Zugriff verweigert");
}

TEST_F(SafeSave, AcceptableTargetsHaveNoProblem)
{
    // The link is made before its file exists, which a symbolic link allows; by the time the loop
    // asks, real.hex is there.
    fs::create_symlink("real.hex", dir_ / "link.hex");
    file("real.hex");
    for (const std::string& target :
         {path("new.hex"), file("old.hex"), path("link.hex"), path("../" + dir_.filename().string() + "/x.hex")}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(saveTargetProblem(target), std::nullopt);
    }
    // Neither new.hex nor x.hex is listed: asking about a name must not create it.
    EXPECT_EQ(folder(), (std::vector<std::string>{"link.hex", "old.hex", "real.hex"}));
}

// Where there is no file to replace, the bytes go straight in: a FIFO, a device, a pipe or a
// file behind one of the process's descriptors (/dev/stdout). Nothing is created beside it,
// and a file behind a descriptor keeps its inode.
TEST_F(SafeSave, StreamsAreWrittenStraight)
{
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    fs::create_symlink("fifo", dir_ / "link-to-fifo");
    struct Case {
        const char* name;
        std::string target;  // empty: /dev/fd/N of the case's descriptor
        enum { Fifo, Pipe, Redirected, Null } kind;
    };
    const Case cases[] = {
        {"Fifo", path("fifo"), Case::Fifo},
        {"LinkToFifo", path("link-to-fifo"), Case::Fifo},
        {"Pipe as /dev/fd/N", "", Case::Pipe},
        {"File as /dev/fd/N", "", Case::Redirected},
        {"Device", "/dev/null", Case::Null},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string target = c.target;
        int reader = -1, writer = -1;
        // A non-blocking open for reading returns at once even with no writer. The reader has to
        // exist first, because a plain open for writing on a FIFO waits until there is one.
        if (c.kind == Case::Fifo)
            reader = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
        // Nothing reads while the save runs, so the contents must fit the pipe's buffer; 14 bytes
        // do.
        if (c.kind == Case::Pipe) {
            int ends[2];
            ASSERT_EQ(::pipe(ends), 0);
            reader = ends[0];
            writer = ends[1];
        }
        if (c.kind == Case::Redirected) {
            file("out.hex");
            // Emptied on opening, as a shell does for a redirection. Otherwise the 39 old bytes
            // would be there and the 14 new ones would cover just the start.
            writer = ::open(path("out.hex").c_str(), O_WRONLY | O_TRUNC);
        }
        // The number is known only now that the descriptor is open. The test keeps the writer open
        // until after the save, since the target's name refers to it.
        if (target.empty())
            target = "/dev/fd/" + std::to_string(writer);
        const auto before = folder();
        const FileStat old = statOf(c.kind == Case::Null ? "/dev/null" : c.kind == Case::Redirected ? path("out.hex") : target);

        EXPECT_EQ(saveTargetProblem(target), std::nullopt);
        const SafeSaveResult r = safeSave(target, kNew);

        EXPECT_TRUE(r.ok()) << r.reason;
        EXPECT_TRUE(r.inPlace);
        if (reader >= 0) {
            std::string got(64, '\0');
            // Returns what is there, up to 64 bytes, without waiting for the end of the stream, so
            // the pipe's writer may still be open. An error counts as nothing read, and the
            // comparison then fails.
            const long n = ::read(reader, got.data(), got.size());
            got.resize(std::size_t(std::max(n, 0L)));
            EXPECT_EQ(got, kNew);
            ::close(reader);
        }
        if (c.kind == Case::Redirected) {
            EXPECT_EQ(read(path("out.hex")), kNew);
            // A rename would have put another inode under this name, and the open descriptor would
            // still point to the old file.
            EXPECT_EQ(statOf(path("out.hex")).st_ino, old.st_ino);
        }
        if (c.kind == Case::Null) {
            EXPECT_EQ(statOf("/dev/null").st_ino, old.st_ino);
        }
        if (writer >= 0)
            ::close(writer);
        EXPECT_EQ(folder(), before);
    }
    // After two saves, one of them through the link, the name must still be a FIFO and not a
    // regular file put in its place.
    EXPECT_TRUE(S_ISFIFO(statOf(path("fifo")).st_mode));
}

// A pipe whose reader has gone is a failed save, and the process lives on to say so.
TEST_F(SafeSave, PipeWithoutReaderFailsWithoutEndingTheProcess)
{
    // With the read end closed, a write raises SIGPIPE, which ends a process by default. Getting
    // as far as the checks already shows that it did not.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    const SafeSaveResult r = safeSave("/dev/fd/" + std::to_string(ends[1]), kNew);
    ::close(ends[1]);
    EXPECT_EQ(r.status, SafeSaveStatus::WriteFailed);
    EXPECT_EQ(r.error, EPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A signal that was merely blocked during the write would still be waiting here and would
    // strike as soon as it is unblocked.
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

// Through links the file at the end is written; every link stays a link.
TEST_F(SafeSave, LinksAreFollowedAndKept)
{
    struct Case {
        const char* name;
        // A relative target counts from the folder of its link: in Chain, sub/mid.hex points to
        // "real.hex", which is sub/real.hex and not the file of that name one level up.
        std::vector<std::pair<std::string, std::string>> links;  // link -> what it points to
        std::string real;  // the file that ends up written
        bool existed;
    };
    const Case cases[] = {
        {"Relative", {{"link.hex", "real.hex"}}, "real.hex", true},
        {"Absolute", {{"link.hex", path("real.hex")}}, "real.hex", true},
        {"IntoAnotherFolder", {{"link.hex", "sub/real.hex"}}, "sub/real.hex", true},
        {"Chain", {{"link.hex", "sub/mid.hex"}, {"sub/mid.hex", "real.hex"}}, "sub/real.hex", true},
        {"Dangling", {{"link.hex", "sub/later.hex"}}, "sub/later.hex", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sub");
        if (c.existed)
            file(c.real);
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to, dir_ / link);

        const SafeSaveResult r = safeSave(path("link.hex"), kNew);
        ASSERT_TRUE(r.ok()) << r.reason;
        // The file at the end of the links is replaced by a rename, as it would be if it were
        // named directly.
        EXPECT_FALSE(r.inPlace);
        EXPECT_EQ(read(path(c.real)), kNew);
        for (const auto& [link, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir_ / link)) << link;
            EXPECT_EQ(fs::read_symlink(dir_ / link), to) << link;
        }
        // A leading dot marks a leftover temporary. Both folders are searched because it belongs
        // beside the real file, which may lie in another folder than the link.
        for (const fs::path& where : {dir_, dir_ / "sub"})
            for (const auto& e : fs::directory_iterator(where))
                EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
    }
}

TEST_F(SafeSave, ReplacedFileKeepsOwnerGroupAndMode)
{
    const std::string target = file("chip.hex");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    // Only root can give the file to ids other than its own, so an ordinary user checks just the
    // ids passed to fchown, and root also those on the finished file.
    if (root) {
        ASSERT_EQ(::chown(target.c_str(), 4321, 8765), 0);
    }
    const FileStat before = statOf(target);

    FileCalls calls = systemFileCalls();
    std::vector<std::string> order;
    uid_t owner = 0;
    gid_t group = 0;
    // Records the call and then makes it for real, so both the order and the outcome can be
    // checked.
    calls.fchown = [&](int fd, uid_t u, gid_t g) {
        order.push_back("chown");
        owner = u;
        group = g;
        return ::fchown(fd, u, g);
    };
    calls.fchmod = [&](int fd, mode_t mode) {
        order.push_back("chmod");
        return ::fchmod(fd, mode);
    };
    const SafeSaveResult r = safeSave(target, kNew, calls);
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_FALSE(r.inPlace);
    const FileStat after = statOf(target);
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written over
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // Changing the owner can clear the set-user-ID and set-group-ID bits, so the mode has to be
    // set last to survive.
    EXPECT_EQ(order, (std::vector<std::string>{"chown", "chmod"}));
    EXPECT_EQ(owner, before.st_uid);
    EXPECT_EQ(group, before.st_gid);
    if (root) {
        EXPECT_EQ(after.st_uid, 4321u);
        EXPECT_EQ(after.st_gid, 8765u);
    }
    EXPECT_EQ(read(target), kNew);
    EXPECT_EQ(folder(), std::vector<std::string>{"chip.hex"});
}

// An ordinary user may not give a file away; the save goes on without it.
TEST_F(SafeSave, RefusedChownIsNoError)
{
    const std::string target = file("chip.hex");
    // An uncommon mode, so finding it on the new file means it was copied from the old one and did
    // not come from a usual default.
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    FileCalls calls = systemFileCalls();
    calls.fchown = [](int, uid_t, gid_t) {
        errno = EPERM;
        return -1;
    };
    ASSERT_TRUE(safeSave(target, kNew, calls).ok());
    EXPECT_EQ(read(target), kNew);
    EXPECT_EQ(statOf(target).st_mode & 07777, 0604u);
}

TEST_F(SafeSave, NewFileIsCreated)
{
    const SafeSaveResult r = safeSave(path("new.hex"), kNew);
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(read(path("new.hex")), kNew);
    EXPECT_EQ(folder(), std::vector<std::string>{"new.hex"});
}

// A folder that may not be changed but a file that may be written: the file is written in
// place, so it keeps its inode (and with it owner, mode and hard links).
TEST_F(SafeSave, UnchangeableFolderFallsBackToWritingInPlace)
{
    // The two errors are the two places where a folder can refuse: before there is a temporary
    // file, and after it has been written.
    struct Case {
        const char* name;
        int createError;  // on creating the temporary file, 0 = creates
        int renameError;  // on the rename, 0 = renames
    };
    const Case cases[] = {
        {"FolderNotWritable", EACCES, 0},
        {"FolderReadOnlyMount", EROFS, 0},
        {"FolderRefuses", EPERM, 0},
        {"StickyFolderRefusesRename", 0, EPERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = file("chip.hex");
        const FileStat before = statOf(target);
        FileCalls calls = systemFileCalls();
        calls.open = [&c](const char* p, int flags, mode_t mode) {
            // Only an open that creates is refused. The fallback opens the existing file without
            // O_CREAT and gets through to the real call.
            if ((flags & O_CREAT) && c.createError != 0) {
                errno = c.createError;
                return -1;
            }
            return ::open(p, flags, mode);
        };
        // In the sticky case the temporary is already written when the refusal comes, so the save
        // has to remove it before going on in place; the folder check below would show it.
        calls.rename = [&c](const char* from, const char* to) {
            if (c.renameError != 0) {
                errno = c.renameError;
                return -1;
            }
            return ::rename(from, to);
        };
        const SafeSaveResult r = safeSave(target, kNew, calls);
        ASSERT_TRUE(r.ok()) << r.reason;
        EXPECT_TRUE(r.inPlace);
        // Holds only if the old file was cut before or after writing, as the new text is 25 bytes
        // shorter.
        EXPECT_EQ(read(target), kNew);
        EXPECT_EQ(statOf(target).st_ino, before.st_ino);
        EXPECT_EQ(folder(), std::vector<std::string>{"chip.hex"});
    }
}

// Without a file to write in place, a folder that refuses is a create failure.
TEST_F(SafeSave, UnchangeableFolderWithoutFileFails)
{
    FileCalls calls = systemFileCalls();
    // Fails whatever the flags, so neither a temporary nor the target itself can be opened.
    calls.open = [](const char*, int, mode_t) {
        errno = EACCES;
        return -1;
    };
    const SafeSaveResult r = safeSave(path("new.hex"), kNew, calls);
    EXPECT_EQ(r.status, SafeSaveStatus::CreateFailed);
    EXPECT_EQ(r.error, EACCES);
    EXPECT_EQ(r.reason, "Zugriff verweigert");
    EXPECT_TRUE(folder().empty());
}

TEST_F(SafeSave, RealUnwritableFolderWritesInPlace)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    const std::string target = file("chip.hex");
    // Mode 0500: names can be looked up and existing files opened, but none can be added, renamed
    // or removed.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(saveTargetProblem(target), std::nullopt);
    const SafeSaveResult r = safeSave(target, kNew);
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_TRUE(r.inPlace);
    EXPECT_EQ(read(target), kNew);
    // For a name that does not exist yet there is nothing to write in place, so the same folder is
    // now a reason to refuse, and the text names it.
    EXPECT_EQ(saveTargetProblem(path("other.hex")),
              SaveRefusedText(path("other.hex"), "Zugriff verweigert (Ordner " + dir_.string() + ")"));
}

// A failure while writing in place leaves the file cut short, and the result says so.
TEST_F(SafeSave, FailedInPlaceWriteSaysTheFileChanged)
{
    const std::string target = file("chip.hex");
    FileCalls calls = systemFileCalls();
    // Refusing the temporary forces the in-place path, whose open passes through for real.
    calls.open = [](const char* p, int flags, mode_t mode) {
        if (flags & O_CREAT) {
            errno = EACCES;
            return -1;
        }
        return ::open(p, flags, mode);
    };
    // No new byte is taken, yet targetChanged is expected: by then the old contents are already
    // cut off.
    calls.write = [](int, const char*, std::size_t) -> long {
        errno = ENOSPC;
        return -1;
    };
    const SafeSaveResult r = safeSave(target, kNew, calls);
    EXPECT_EQ(r.status, SafeSaveStatus::WriteFailed);
    EXPECT_EQ(r.error, ENOSPC);
    EXPECT_EQ(r.reason, "kein Platz mehr auf dem Gerät");
    EXPECT_TRUE(r.inPlace);
    EXPECT_TRUE(r.targetChanged);
    EXPECT_EQ(folder(), std::vector<std::string>{"chip.hex"});
}

// The temporary file is named after the target, lives beside it and is gone after every
// failure; the old file survives each.
TEST_F(SafeSave, TemporaryIsGoneAfterEveryFailure)
{
    enum Step {
        Write,
        Sync,
        Close,
        Rename
    };
    // The status tells the stages apart: trouble up to and including the close is WriteFailed, a
    // refused rename CreateFailed. EXDEV does not lead to writing in place, unlike the EPERM of a
    // sticky folder.
    const struct {
        Step step;
        int error;
        SafeSaveStatus status;
    } cases[] = {{Write, ENOSPC, SafeSaveStatus::WriteFailed},
                 {Write, 0, SafeSaveStatus::WriteFailed},  // a write that takes nothing
                 {Sync, EIO, SafeSaveStatus::WriteFailed},
                 {Close, EDQUOT, SafeSaveStatus::WriteFailed},
                 {Rename, EXDEV, SafeSaveStatus::CreateFailed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.step));
        const std::string target = file("chip.hex");
        std::vector<std::string> during;
        FileCalls calls = systemFileCalls();
        calls.write = [&](int fd, const char* data, std::size_t size) -> long {
            // Looks into the folder while the temporary is being written, which is the one moment
            // it can be seen. Every step passes through here, so the later failures have the list
            // too.
            during = folder();
            if (c.step != Write)
                return long(::write(fd, data, size));
            errno = c.error;
            // With error 0 the write reports 0 bytes and leaves errno at 0. The save must neither
            // try forever nor report success; the check below expects EIO for it.
            return c.error != 0 ? -1 : 0;
        };
        calls.sync = [&c](int fd) {
            if (c.step != Sync)
                return ::fsync(fd);
            errno = c.error;
            return -1;
        };
        calls.close = [&c](int fd) {
            // The descriptor is really closed before the failure is reported, so the case leaks
            // none.
            const int rc = ::close(fd);
            if (c.step != Close)
                return rc;
            errno = c.error;
            return -1;
        };
        calls.rename = [&c](const char* from, const char* to) {
            if (c.step != Rename)
                return ::rename(from, to);
            errno = c.error;
            return -1;
        };
        const SafeSaveResult r = safeSave(target, kNew, calls);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.error, c.error != 0 ? c.error : EIO);
        EXPECT_EQ(r.reason, systemErrorText(r.error));
        EXPECT_FALSE(r.targetChanged);
        // ASSERT, because the next lines index the list. The temporary comes first as a dot sorts
        // before a letter.
        ASSERT_EQ(during.size(), 2u);
        EXPECT_EQ(during[1], "chip.hex");
        EXPECT_TRUE(isTemporaryOf(during[0], "chip.hex")) << during[0];
        EXPECT_EQ(read(target), kOld);
        EXPECT_EQ(folder(), std::vector<std::string>{"chip.hex"});
    }
}

// What a signal handler calls: the live temporary file goes, and the interrupted save then
// fails without touching the old file.
TEST_F(SafeSave, PendingTemporariesCanBeRemovedAtAnyTime)
{
    const std::string target = file("chip.hex");
    std::vector<std::string> before;
    std::vector<std::string> after;
    FileCalls calls = systemFileCalls();
    // Stands in for a signal arriving in the middle of the save: the temporary exists and its
    // descriptor is open.
    calls.write = [&](int fd, const char* data, std::size_t size) -> long {
        before = folder();
        errno = EBADF;
        removePendingTemporaries();
        EXPECT_EQ(errno, EBADF);  // a handler must leave errno alone
        after = folder();
        // Still succeeds, since a file without a name can be written through its open descriptor.
        // The loss shows at the rename, which finds no source: hence ENOENT and CreateFailed.
        return long(::write(fd, data, size));
    };
    const SafeSaveResult r = safeSave(target, kNew, calls);
    EXPECT_EQ(r.status, SafeSaveStatus::CreateFailed);
    EXPECT_EQ(r.error, ENOENT);
    EXPECT_EQ(before.size(), 2u);
    EXPECT_EQ(after, std::vector<std::string>{"chip.hex"});
    EXPECT_EQ(read(target), kOld);

    // A finished save leaves nothing registered: a later file of its temporary's name stays.
    std::string temporary;
    calls.write = [&](int fd, const char* data, std::size_t size) -> long {
        // The temporary sorts before chip.hex, so the first name is the one to remember.
        temporary = folder().front();
        return long(::write(fd, data, size));
    };
    ASSERT_TRUE(safeSave(target, kNew, calls).ok());
    ASSERT_TRUE(isTemporaryOf(temporary, "chip.hex")) << temporary;
    // Puts an unrelated file under the name the finished save had used. Were the name still
    // registered, the next call would delete it.
    file(temporary);
    removePendingTemporaries();
    EXPECT_TRUE(fs::exists(dir_ / temporary));
    EXPECT_EQ(read(target), kNew);
}

// The temporary name adds to the target's; a name near the limit still saves, its temporary
// cut short, never inside a UTF-8 character.
TEST_F(SafeSave, LongNameStillSaves)
{
    // 238 + 2 + 10 + 4 = 254 bytes, one below the usual limit of 255. A temporary adds 16 (the
    // dot, ".kolbrix-" and six characters), leaving 239 for the target's part. Byte 239 is the
    // first half of the two-byte character, so the cut has to fall back to 238.
    const std::string name = std::string(238, 'x') + "\xC3\xA4" + std::string(10, 'y') + ".hex";
    ASSERT_EQ(name.size(), 254u);
    const std::string target = file(name);
    std::string temporary;
    FileCalls calls = systemFileCalls();
    calls.write = [&](int fd, const char* data, std::size_t size) -> long {
        for (const auto& n : folder())
            if (n != name)
                temporary = n;
        return long(::write(fd, data, size));
    };
    const SafeSaveResult r = safeSave(target, kNew, calls);
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_FALSE(r.inPlace);
    EXPECT_EQ(read(target), kNew);
    EXPECT_TRUE(isTemporaryOf(temporary, std::string(238, 'x'))) << temporary;
    EXPECT_EQ(folder(), std::vector<std::string>{name});
}

}  // namespace
}  // namespace kolbrix

namespace kolbrix {
namespace {

// What an interrupted save left beside the target goes with the next save of that target
// once it is a minute old; a save running now, other targets, links and folders stay.
TEST_F(SafeSave, StaleTemporariesOfTheTargetGoWithTheNextSave)
{
    const std::string target = file("blink.hex");
    // Sets the times of the entry itself: without the no-follow flag, ageing the link would change
    // outside.txt instead. ASSERT works here because the lambda returns nothing, but a failure
    // leaves just the lambda, not the test.
    const auto age = [this](const std::string& name, int seconds) {
        const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path(name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
    };
    // The one entry that meets every condition: this target's name, six characters at the end, a
    // regular file, and 120 seconds old against the limit of one minute.
    file(".blink.hex.kolbrix-Old123");
    age(".blink.hex.kolbrix-Old123", 120);
    file(".blink.hex.kolbrix-New123");  // a save running right now
    file(".other.hex.kolbrix-Old123");
    age(".other.hex.kolbrix-Old123", 120);
    // Eight characters follow the dash instead of six, so age alone does not condemn it.
    file(".blink.hex.kolbrix-Old12345");  // not the pattern
    age(".blink.hex.kolbrix-Old12345", 120);
    const std::string outside = file("outside.txt");
    fs::create_symlink(outside, dir_ / ".blink.hex.kolbrix-Lnk123");
    age(".blink.hex.kolbrix-Lnk123", 120);
    fs::create_directory(dir_ / ".blink.hex.kolbrix-Dir123");
    age(".blink.hex.kolbrix-Dir123", 120);

    ASSERT_TRUE(safeSave(target, kNew).ok());
    // Of the eight entries before the save, seven remain; only the old temporary of blink.hex is
    // gone.
    EXPECT_EQ(folder(), (std::vector<std::string>{".blink.hex.kolbrix-Dir123", ".blink.hex.kolbrix-Lnk123",
                                              ".blink.hex.kolbrix-New123", ".blink.hex.kolbrix-Old12345",
                                              ".other.hex.kolbrix-Old123", "blink.hex", "outside.txt"}));
    EXPECT_EQ(read(outside), kOld) << "a link is never followed";
}

}  // namespace
}  // namespace kolbrix
