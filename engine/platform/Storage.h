#pragma once
/// Small file service for persistent data: whole-file reads with a size cap, writes that replace a
/// file atomically, deletes and moves. Nothing here throws; every failure comes back as a reason a
/// person can read ("cannot create /d/f.tmp-12: No space left on device").

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::storage {

/// The outcome of an operation that yields nothing: empty `error` on success.
struct [[nodiscard]] Status {
    std::string error;
    /// The system's error number behind `error` (ENOSPC, EACCES, ...; EFBIG for a file over its
    /// limit), or 0 when there is none.
    int code = 0;

    bool Ok() const { return error.empty(); }
};

enum class ReadOutcome {
    Read,     ///< `bytes` holds the whole file
    Missing,  ///< nothing exists at the path (or a folder on the way is a file)
    Failed,   ///< something exists but could not be read whole; see `error`
};

struct [[nodiscard]] ReadResult {
    ReadOutcome outcome = ReadOutcome::Failed;
    std::string bytes;
    std::string error;
};

/// True if anything (file, directory, ...) exists at `path`.
bool Exists(const std::string& path);

/// Reads a regular file whole. Anything else at the path (a FIFO, a device, a folder) is not read
/// and never waited on (outcome Failed), and neither is a file larger than `maxBytes`, so no file
/// can hang the caller or exhaust its memory.
ReadResult ReadWhole(const std::string& path, std::size_t maxBytes);

/// Replaces the file at `path` as `WriteAtomically` does, with the bytes given piece by piece:
/// each piece is on its way to the disk while the caller makes the next, so that making the bytes
/// and writing them overlap. Nothing replaces the file until `Commit`; a writer dropped before
/// that removes its temporary file.
class AtomicWriter {
public:
    /// Creates the temporary file beside `path`, "<path>.tmp-<pid>", or "<path>.tmp-<pid>-<n>" when
    /// that name is taken (by anything: a leftover file, a planted link, which is never followed),
    /// readable and writable by its owner only. A failure shows in `Append` and `Commit`. A file
    /// that would grow past `maxBytes` is refused (code EFBIG), so the old file stays.
    explicit AtomicWriter(std::string path, std::size_t maxBytes = SIZE_MAX);
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;
    ~AtomicWriter();

    /// Writes the next piece and starts it towards the disk. After a failure, does nothing.
    Status Append(std::string_view bytes);
    /// Flushes the file to disk, renames it over the path and flushes the directory. Once only.
    /// After a failure, removes the temporary file and replaces nothing.
    Status Commit();

private:
    std::string _path;
    std::string _temporary;
    int _fd = -1;
    std::size_t _written = 0;
    std::size_t _maxBytes;
    Status _failure;
};

/// Replaces the file at `path` with `bytes` so that a crash or power cut at any moment leaves
/// either the old file or the new one whole: writes a temporary file in the same directory,
/// flushes it to disk, renames it over `path` and flushes the directory. On failure the old file
/// is untouched and the temporary file removed.
Status WriteAtomically(const std::string& path, std::string_view bytes, std::size_t maxBytes = SIZE_MAX);

/// Removes the temporary files that `WriteAtomically` left beside `path` in processes that ended
/// while writing (killed, or the power cut): "<path>.tmp-<pid>" and "<path>.tmp-<pid>-<n>" where no
/// process <pid> runs. The
/// files of running processes and every other name stay. Returns how many files were removed.
std::size_t RemoveOrphanedTemporaries(const std::string& path);

/// Removes the file at `path`. A missing file is an error (the caller asked for one to exist).
Status Delete(const std::string& path);

/// Renames `from` to `to` in the same file system, never replacing an existing `to`.
Status MoveWithoutReplacing(const std::string& from, const std::string& to);

/// A process's hold on a folder against every other process that asks for it: flock(LOCK_EX) on a
/// descriptor of the folder itself. No file is made for it, every path to the folder (a link, a
/// bind mount) meets the same lock, and the system frees it when the process ends, however it ends
/// (kill -9 included). The descriptor is not passed on to programs the process starts.
class FolderLock {
public:
    /// Holds nothing.
    FolderLock() = default;
    /// Takes over `fd`, a descriptor of a folder that this process has locked, and closes it at the end.
    explicit FolderLock(int fd) : _fd(fd) {}
    /// Releases the lock.
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;

    bool Held() const { return _fd >= 0; }
    /// True if the lock is held on the folder that is at `folder` now (not on one removed since).
    bool Covers(const std::string& folder) const;

private:
    int _fd = -1;
};

enum class LockOutcome {
    Held,    ///< `lock` holds the folder
    InUse,   ///< another process held it all the time given; `holder` says which, if it can be told
    Failed,  ///< the folder could not be opened or locked; see `error`
};

struct [[nodiscard]] LockResult {
    LockOutcome outcome = LockOutcome::Failed;
    FolderLock lock;
    int holder = 0;  ///< InUse: the process id of the holder, 0 if the system did not tell
    std::string error;
};

/// Locks `folder`, trying again until `wait` has passed while another process holds it (a zero
/// `wait`: one try). A second lock of this process on the same folder is refused as well.
LockResult LockFolder(const std::string& folder, std::chrono::milliseconds wait);

/// The process that holds a lock taken by `LockFolder` on `folder`, read from the system's table
/// of locks (/proc/locks); 0 if none is found.
int FolderLockHolder(const std::string& folder);
/// "20261223T101500Z": the UTC time now, for the names of files kept aside.
std::string UtcStamp();

/// Moves a file that cannot be used out of the way, keeping it for its owner: to
/// "<path>.damaged-<UTC time>", or with "-2", "-3", ... after it when that name is taken. Returns
/// the new path, or nothing with `error` set.
std::optional<std::string> KeepAside(const std::string& path, std::string& error);

}  // namespace engine::storage
