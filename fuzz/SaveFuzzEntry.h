#pragma once
/// The save reader's fuzz entry, shared by the libFuzzer target and the test that replays the
/// corpus: any bytes must end in a record or an error, and a record that reads must write and read
/// back to itself.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "game/managers/PlayerSaveFile.h"

namespace fuzz {

/// Returns true if the bytes held a readable record. Aborts on a broken round trip, which the fuzzer
/// reports as a finding.
inline bool FuzzSaveReader(const std::uint8_t* data, std::size_t size) {
    using tarvel::Managers::PlayerSaveFile;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PlayerSaveFile::Decoded decoded = PlayerSaveFile::Decode(bytes);
    if (!decoded.save) {
        if (decoded.error.empty()) {
            std::fputs("a failed read gave no reason\n", stderr);
            std::abort();
        }
        return false;
    }
    PlayerSaveFile::Decoded again = PlayerSaveFile::Decode(PlayerSaveFile::Encode(*decoded.save));
    if (!again.save || !(*again.save == *decoded.save)) {
        std::fprintf(stderr, "the record does not survive a round trip: %s\n", again.error.c_str());
        std::abort();
    }
    return true;
}

}  // namespace fuzz
