#pragma once
/// Small file service for persistent data: whole-file reads with a size cap, writes that replace a
/// file atomically, deletes and moves. Nothing here throws; every failure comes back as a reason a
/// person can read ("cannot create /d/f.tmp-12: No space left on device").

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::storage {

/// The outcome of an operation that yields nothing: empty `error` on success.
struct [[nodiscard]] Status {
    std::string error;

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
    /// Creates the temporary file beside `path`; a failure shows in `Append` and `Commit`.
    explicit AtomicWriter(std::string path);
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;
    ~AtomicWriter();

    /// Writes the next piece and starts it towards the disk. After a failure, does nothing.
    Status Append(std::string_view bytes);
    /// Flushes the file to disk, renames it over the path and flushes the directory. Once only.
    Status Commit();

private:
    std::string _path;
    std::string _temporary;
    int _fd = -1;
    std::size_t _written = 0;
    std::string _failure;
};

/// Replaces the file at `path` with `bytes` so that a crash or power cut at any moment leaves
/// either the old file or the new one whole: writes a temporary file in the same directory,
/// flushes it to disk, renames it over `path` and flushes the directory. On failure the old file
/// is untouched and the temporary file removed.
Status WriteAtomically(const std::string& path, std::string_view bytes);

/// Removes the temporary files that `WriteAtomically` left beside `path` in processes that ended
/// while writing (killed, or the power cut): "<path>.tmp-<pid>" where no process <pid> runs. The
/// files of running processes and every other name stay. Returns how many files were removed.
std::size_t RemoveOrphanedTemporaries(const std::string& path);

/// Removes the file at `path`. A missing file is an error (the caller asked for one to exist).
Status Delete(const std::string& path);

/// Renames `from` to `to` in the same file system, never replacing an existing `to`.
Status MoveWithoutReplacing(const std::string& from, const std::string& to);

/// "20261223T101500Z": the UTC time now, for the names of files kept aside.
std::string UtcStamp();

/// Moves a file that cannot be used out of the way, keeping it for its owner: to
/// "<path>.damaged-<UTC time>", or with "-2", "-3", ... after it when that name is taken. Returns
/// the new path, or nothing with `error` set.
std::optional<std::string> KeepAside(const std::string& path, std::string& error);

}  // namespace engine::storage
