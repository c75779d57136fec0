#include "engine/platform/Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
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
        result.error = path + " is not a regular file";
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

Status WriteAtomically(const std::string& path, std::string_view bytes) {
    // One temporary name per process: a writer killed mid-write leaves at most this file, which
    // its next write reuses, and two processes never write into the same temporary file.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.Get() < 0)
        return {Reason("cannot create", temporary, errno)};

    std::string failure;
    if (!WriteAll(file.Get(), bytes)) {
        failure = Reason("cannot write", temporary, errno);
    } else if (::fsync(file.Get()) != 0) {
        failure = Reason("cannot flush", temporary, errno);
    } else if (::close(file.Release()) != 0) {
        failure = Reason("cannot close", temporary, errno);
    } else if (::rename(temporary.c_str(), path.c_str()) != 0) {
        failure = Reason("cannot replace", path, errno);
    }
    if (!failure.empty()) {
        ::unlink(temporary.c_str());
        return {failure};
    }

    // The rename is durable only once the directory itself reaches the disk.
    const std::string directory = DirectoryOf(path);
    FileDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        return {Reason("cannot open the folder", directory, errno)};
    if (::fsync(folder.Get()) != 0 && errno != EINVAL)
        return {Reason("cannot flush the folder", directory, errno)};
    return {};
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

}  // namespace engine::storage
