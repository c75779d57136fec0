#pragma once
/// The save file's form of the player record: one [MS-NRBF] stream, as .NET's BinaryFormatter
/// writes a [Serializable] PlayerSave class of the same five fields, so either side reads the
/// other's files. Reading builds only the PlayerSave shape, whatever types the stream names.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Storage.h"
#include "game/managers/PlayerSave.h"

namespace tarvel::Managers {

class PlayerSaveFile {
public:
    /// Larger files are refused unread: a real record with ten thousand words takes ~150 KB.
    static constexpr std::size_t MAX_FILE_BYTES = 8 * 1024 * 1024;
    /// A PlayerSave nests four objects deep at most, written all in place: the record, its
    /// dictionary, the dictionary's pairs and a pair. Deeper streams are refused unread.
    static constexpr std::size_t MAX_NESTING = 4;
    /// Reading takes at most this many bytes of memory per byte of the file for the stream's
    /// objects, and as many again for the record's texts (plus a small allowance each).
    static constexpr std::size_t MEMORY_PER_BYTE = 16;
    /// The library record's name for the game's own code, which declares PlayerSave.
    static constexpr std::string_view LIBRARY_NAME =
        "WordDuel, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    struct [[nodiscard]] Decoded {
        std::optional<PlayerSave> save;
        std::string error;  ///< why there is no record
    };

    enum class Outcome { Read, Missing, Unreadable };

    struct [[nodiscard]] ReadResult {
        Outcome outcome = Outcome::Unreadable;
        PlayerSave save;    ///< the record if `Read`, else a new record
        std::string error;  ///< why, if `Unreadable`
    };

    /// The record as one stream: header, library, the PlayerSave class record with member types,
    /// the list and dictionary as core-library classes, the dictionary's comparer, message end.
    /// Equal texts are written once and referred to after.
    static std::string Encode(const PlayerSave& save);

    /// Any conforming stream of a PlayerSave record, whatever its library names, object ids and
    /// record order. Null texts stay null, null words included (see `PlayerSave::StoredNullWords`);
    /// a null list or dictionary reads as empty.
    static Decoded Decode(std::string_view bytes);

    /// Reads and decodes the file at `path`; never changes the file.
    static ReadResult Read(const std::string& path);

    /// Encodes and writes atomically: the file holds the old record or the new one, never a part.
    /// A record whose file would be larger than `MAX_FILE_BYTES` is not written (code EFBIG): the
    /// old file stays, as the reader would refuse the new one.
    /// A long record goes to the file in pieces as it is encoded, so that encoding and writing
    /// overlap.
    static engine::storage::Status Write(const std::string& path, const PlayerSave& save);
};

}  // namespace tarvel::Managers
