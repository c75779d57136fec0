#include "engine/platform/Storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

namespace engine::storage {
namespace {

std::string Reason(std::string_view what, const std::string& path, int error) {
    std::string text(what);
    text += ' ';
    text += path;
    text += ": ";
    text += std::strerror(error);
    return text;
}

/// The failure of a call that has just set errno, with its reason and its code.
Status Failed(std::string_view what, const std::string& path) {
    const int error = errno;
    return {Reason(what, path, error), error};
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// "a folder", "a FIFO", ...: what stands at a path that should hold a regular file.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "a special file";
}

/// The marker between a file's name and the writer's process id in its temporary file's name.
constexpr std::string_view TEMPORARY_MARK = ".tmp-";

/// A decimal number as the writer writes it (no sign, no leading zero), up to `most`.
std::optional<long long> Decimal(std::string_view text, long long most) {
    if (text.empty() || text.size() > 10 || text[0] < '1' || text[0] > '9')
        return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > most)
        return std::nullopt;
    return value;
}

/// The process id a temporary file's name ends in: "<pid>", or "<pid>-<n>" for a fresh name taken
/// when the first was in use; nothing for any other text.
std::optional<pid_t> WriterOf(std::string_view suffix) {
    const std::size_t dash = suffix.find('-');
    if (dash != std::string_view::npos && !Decimal(suffix.substr(dash + 1), std::numeric_limits<int>::max()))
        return std::nullopt;
    const std::optional<long long> pid = Decimal(suffix.substr(0, dash), std::numeric_limits<pid_t>::max());
    if (!pid)
        return std::nullopt;
    return static_cast<pid_t>(*pid);
}

/// How many names a writer tries before it gives up: names are taken only by files left behind.
constexpr int TEMPORARY_ATTEMPTS = 100;

/// Closes on scope exit; `Release` hands the descriptor back to be closed by hand.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (_fd >= 0)
            ::close(_fd);
    }
    int Get() const { return _fd; }
    int Release() {
        int fd = _fd;
        _fd = -1;
        return fd;
    }

private:
    int _fd;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

ReadResult ReadWhole(const std::string& path, std::size_t maxBytes) {
    ReadResult result;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            result.outcome = ReadOutcome::Missing;
        } else {
            result.error = Reason("cannot open", path, errno);
        }
        return result;
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        result.error = Reason("cannot inspect", path, errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = path + " is not a regular file but " + KindOf(info.st_mode);
        return result;
    }
    // Read in chunks up to one byte past the cap: the size seen by fstat may be stale.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size) <= maxBytes ? static_cast<std::size_t>(info.st_size)
                                                                     : 0);
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result.error = Reason("cannot read", path, errno);
            return result;
        }
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
        if (bytes.size() > maxBytes) {
            result.error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
            return result;
        }
    }
    result.outcome = ReadOutcome::Read;
    result.bytes = std::move(bytes);
    return result;
}

AtomicWriter::AtomicWriter(std::string path, std::size_t maxBytes)
    : _path(std::move(path)), _maxBytes(maxBytes) {
    // Names of this process: two processes never write into the same temporary file. A name that
    // is taken (a file a killed writer of the same pid left, or a link someone planted) is never
    // opened: O_EXCL refuses anything there, links included, and the next name is tried.
    const std::string base = _path + std::string(TEMPORARY_MARK) + std::to_string(::getpid());
    for (int attempt = 1; attempt <= TEMPORARY_ATTEMPTS; ++attempt) {
        _temporary = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        _fd = ::open(_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (_fd >= 0 || errno != EEXIST)
            break;
    }
    if (_fd < 0)
        _failure = Failed("cannot create", _temporary);
}

AtomicWriter::~AtomicWriter() {
    if (_fd >= 0) {
        ::close(_fd);
        ::unlink(_temporary.c_str());
    }
}

Status AtomicWriter::Append(std::string_view bytes) {
    if (!_failure.Ok())
        return _failure;
    if (bytes.size() > _maxBytes - _written) {
        _failure = {_path + " would be larger than " + std::to_string(_maxBytes) + " bytes", EFBIG};
        return _failure;
    }
    if (!WriteAll(_fd, bytes)) {
        _failure = Failed("cannot write", _temporary);
        return _failure;
    }
#ifdef __linux__
    // Only starts the writing back, without waiting: the flush in Commit still makes it durable.
    ::sync_file_range(_fd, static_cast<off_t>(_written), static_cast<off_t>(bytes.size()),
                      SYNC_FILE_RANGE_WRITE);
#endif
    _written += bytes.size();
    return {};
}

Status AtomicWriter::Commit() {
    if (!_failure.Ok()) {
        if (_fd >= 0) {
            ::close(std::exchange(_fd, -1));
            ::unlink(_temporary.c_str());
        }
        return _failure;
    }
    if (_fd < 0)
        return {"the file " + _path + " was committed before"};
    FileDescriptor file(_fd);
    _fd = -1;
    Status failure;
    if (::fsync(file.Get()) != 0) {
        failure = Failed("cannot flush", _temporary);
    } else if (::close(file.Release()) != 0) {
        failure = Failed("cannot close", _temporary);
    } else if (::rename(_temporary.c_str(), _path.c_str()) != 0) {
        failure = Failed("cannot replace", _path);
    }
    if (!failure.Ok()) {
        ::unlink(_temporary.c_str());
        return failure;
    }

    // The rename is durable only once the directory itself reaches the disk.
    const std::string directory = DirectoryOf(_path);
    FileDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        return Failed("cannot open the folder", directory);
    if (::fsync(folder.Get()) != 0 && errno != EINVAL)
        return Failed("cannot flush the folder", directory);
    return {};
}

Status WriteAtomically(const std::string& path, std::string_view bytes, std::size_t maxBytes) {
    AtomicWriter writer(path, maxBytes);
    if (Status appended = writer.Append(bytes); !appended.Ok())
        return appended;
    return writer.Commit();
}

std::size_t RemoveOrphanedTemporaries(const std::string& path) {
    const std::string prefix = BaseNameOf(path) + std::string(TEMPORARY_MARK);
    DIR* folder = ::opendir(DirectoryOf(path).c_str());
    if (!folder)
        return 0;
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix)
            continue;
        const std::optional<pid_t> writer = WriterOf(name.substr(prefix.size()));
        // ESRCH: no such process. EPERM means one runs (as another user), so its file stays.
        if (!writer || ::kill(*writer, 0) == 0 || errno != ESRCH)
            continue;
        if (::unlinkat(::dirfd(folder), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(folder);
    return removed;
}

Status Delete(const std::string& path) {
    if (::unlink(path.c_str()) != 0)
        return Failed("cannot delete", path);
    return {};
}

Status MoveWithoutReplacing(const std::string& from, const std::string& to) {
    // A hard link fails if `to` exists, which a plain rename would silently replace.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) != 0)
            return {Reason("cannot remove", from, errno)};
        return {};
    }
    const int linkError = errno;
    if (linkError == EEXIST)
        return {to + " already exists"};
    // File systems without hard links (and directories): check, then rename.
    if (linkError == EPERM || linkError == EOPNOTSUPP || linkError == EXDEV) {
        if (Exists(to))
            return {to + " already exists"};
        if (::rename(from.c_str(), to.c_str()) != 0)
            return {Reason("cannot move", from, errno)};
        return {};
    }
    return {Reason("cannot move", from, linkError)};
}

FolderLock::~FolderLock() {
    if (_fd >= 0)
        ::close(_fd);  // closing the one descriptor releases the lock
}

FolderLock::FolderLock(FolderLock&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (_fd >= 0)
            ::close(_fd);
        _fd = std::exchange(other._fd, -1);
    }
    return *this;
}

bool FolderLock::Covers(const std::string& folder) const {
    struct stat held {};
    struct stat now {};
    return _fd >= 0 && ::fstat(_fd, &held) == 0 && ::stat(folder.c_str(), &now) == 0 &&
           held.st_dev == now.st_dev && held.st_ino == now.st_ino;
}

namespace {

/// The holder of a flock on the file `info` names, from the lines of /proc/locks:
///   "3: FLOCK  ADVISORY  WRITE 4711 08:01:1234567 0 EOF"
/// (a waiter's line has "->" after the number). The device is the kernel's major:minor in hex.
int HolderOf(const struct stat& info) {
    std::ifstream locks("/proc/locks");
    std::string line;
    int sameInode = 0;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, file;
        long long pid = 0;
        if (!(fields >> number >> kind) || kind != "FLOCK" || !(fields >> mode >> access >> pid >> file))
            continue;
        unsigned lockMajor = 0, lockMinor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(file.c_str(), "%x:%x:%llu", &lockMajor, &lockMinor, &inode) != 3 ||
            inode != info.st_ino)
            continue;
        if (lockMajor == major(info.st_dev) && lockMinor == minor(info.st_dev))
            return static_cast<int>(pid);
        // Some file systems (overlays) show another device than stat does: the inode alone is
        // taken when no line matches both.
        sameInode = static_cast<int>(pid);
    }
    return sameInode;
}

}  // namespace

LockResult LockFolder(const std::string& folder, std::chrono::milliseconds wait) {
    LockResult result;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        result.error = Reason("cannot open the folder", folder, errno);
        return result;
    }
    FolderLock lock(fd);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            result.outcome = LockOutcome::Held;
            result.lock = std::move(lock);
            return result;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            result.error = Reason("cannot lock the folder", folder, errno);
            return result;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    struct stat info {};
    result.outcome = LockOutcome::InUse;
    if (::fstat(fd, &info) == 0)
        result.holder = HolderOf(info);
    // A holder that is gone from the table may have just let go: one last try.
    if (result.holder == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        result.outcome = LockOutcome::Held;
        result.lock = std::move(lock);
    }
    return result;
}

int FolderLockHolder(const std::string& folder) {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 ? HolderOf(info) : 0;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::optional<std::string> KeepAside(const std::string& path, std::string& error) {
    const std::string base = path + ".damaged-" + UtcStamp();
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        Status moved = MoveWithoutReplacing(path, aside);
        if (moved.Ok())
            return aside;
        error = std::move(moved.error);
        if (!Exists(aside))
            break;  // a failure other than the name being taken
    }
    return std::nullopt;
}

}  // namespace engine::storage
