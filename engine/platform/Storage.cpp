#include "engine/platform/Storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>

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

/// The process id a temporary file's name ends in, written as the writer writes it (decimal, no
/// sign, no leading zero); nothing for any other text.
std::optional<pid_t> WriterOf(std::string_view suffix) {
    if (suffix.empty() || suffix.size() > 10 || suffix[0] < '1' || suffix[0] > '9')
        return std::nullopt;
    long long pid = 0;
    const auto [end, error] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), pid);
    if (error != std::errc() || end != suffix.data() + suffix.size() ||
        pid > std::numeric_limits<pid_t>::max())
        return std::nullopt;
    return static_cast<pid_t>(pid);
}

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

AtomicWriter::AtomicWriter(std::string path)
    : _path(std::move(path)),
      // One temporary name per process: a writer killed mid-write leaves at most this file, which
      // its next write reuses, and two processes never write into the same temporary file.
      _temporary(_path + std::string(TEMPORARY_MARK) + std::to_string(::getpid())),
      _fd(::open(_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
    if (_fd < 0)
        _failure = Reason("cannot create", _temporary, errno);
}

AtomicWriter::~AtomicWriter() {
    if (_fd >= 0) {
        ::close(_fd);
        ::unlink(_temporary.c_str());
    }
}

Status AtomicWriter::Append(std::string_view bytes) {
    if (!_failure.empty())
        return {_failure};
    if (!WriteAll(_fd, bytes)) {
        _failure = Reason("cannot write", _temporary, errno);
        return {_failure};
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
    if (!_failure.empty())
        return {_failure};
    if (_fd < 0)
        return {"the file " + _path + " was committed before"};
    FileDescriptor file(_fd);
    _fd = -1;
    std::string failure;
    if (::fsync(file.Get()) != 0) {
        failure = Reason("cannot flush", _temporary, errno);
    } else if (::close(file.Release()) != 0) {
        failure = Reason("cannot close", _temporary, errno);
    } else if (::rename(_temporary.c_str(), _path.c_str()) != 0) {
        failure = Reason("cannot replace", _path, errno);
    }
    if (!failure.empty()) {
        ::unlink(_temporary.c_str());
        return {failure};
    }

    // The rename is durable only once the directory itself reaches the disk.
    const std::string directory = DirectoryOf(_path);
    FileDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        return {Reason("cannot open the folder", directory, errno)};
    if (::fsync(folder.Get()) != 0 && errno != EINVAL)
        return {Reason("cannot flush the folder", directory, errno)};
    return {};
}

Status WriteAtomically(const std::string& path, std::string_view bytes) {
    AtomicWriter writer(path);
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
        return {Reason("cannot delete", path, errno)};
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
