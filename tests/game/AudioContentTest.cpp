// The sounds and the music as committed: every file that Sounds.json names is a whole Ogg Vorbis
// stream at 44.1 kHz (the effects mono, for the mixer pans them; the music stereo), each tune loops
// over at least a minute to its last sample, the effects stay short, and all of it stays small.
// The levels, peaks and seams are checked on the decoded sound by tools/audio/check_audio.py when
// the files are made.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/scene/GameScene.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The committed audio files are read byte by byte with a small Ogg reader, without decoding any
// sound. ReadOggVorbis walks the pages of a file, checks each checksum, joins the first packets
// and returns channels, rate, length and comments, or an error text. The fixture parses
// Sounds.json, and its tests take the file names from there and hold the results against fixed
// rules. The last test turns to the reader itself and feeds it damaged copies, since the other
// checks rest on its answers.
constexpr std::uint32_t RATE = 44100;

// Binary mode keeps every byte as it is. A file that cannot be opened gives an empty string, which
// ReadOggVorbis reports as no Vorbis stream and the JSON parser refuses with an exception.
std::string Bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Lowest byte first: 44 AC 00 00 in hex reads as 0x0000AC44, which is 44100. Four bytes have to
// exist from `at` on. The cast to an unsigned byte keeps values from 0x80 up from spreading their
// sign over the higher bits.
std::uint32_t Le32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

/// The Ogg page checksum's table: CRC-32 with the polynomial 0x04c11db7, not reflected.
constexpr std::array<std::uint32_t, 256> CrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        // The byte enters at the top and leaves after eight shifts, with the polynomial mixed in
        // whenever a set bit falls out. For 1, seven shifts bring the bit to the top and the
        // eighth drops it, so entry 1 is the polynomial itself.
        std::uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000U) ? (r << 1) ^ 0x04c11db7U : r << 1;
        table[i] = r;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> CRC_TABLE = CrcTable();

/// The Ogg page checksum, starting from 0.
std::uint32_t OggCrc(const std::string& page) {
    // The top byte of the sum, mixed with the next byte, picks the table entry. The common zlib
    // CRC-32 runs in the other bit order and starts from all ones, so it cannot stand in for this
    // one.
    std::uint32_t crc = 0;
    for (const char c : page)
        crc = (crc << 8) ^ CRC_TABLE[((crc >> 24) ^ static_cast<std::uint8_t>(c)) & 0xFFU];
    return crc;
}

/// What a file holds as an Ogg Vorbis stream: its identification and comment headers, and its
/// length from the last page's granule position. `error` says what is wrong when it is not one.
struct OggVorbis {
    // Empty when the whole file was read. Look at it first: after an error the other fields may be
    // unset or come from the pages before the damage.
    std::string error;
    int channels = 0;
    std::uint32_t rate = 0;
    // Counted per channel, so dividing by the rate gives seconds for mono and stereo alike.
    std::uint64_t samples = 0;
    std::map<std::string, std::string> comments;  ///< keys in capitals, as Vorbis compares them
};

OggVorbis ReadOggVorbis(const fs::path& path) {
    OggVorbis out;
    const std::string data = Bytes(path);
    std::vector<std::string> packets;  // the first two: identification and comments
    // Lives outside the page loop, because a packet may begin on one page and end on a later one.
    std::string packet;
    std::size_t pos = 0;
    while (pos < data.size()) {
        // 27 bytes are the fixed part of a page header. Their presence is tested first, so that
        // the reads at fixed offsets below stay inside the data.
        if (data.size() - pos < 27 || data.compare(pos, 4, "OggS") != 0) {
            out.error = "no Ogg page at byte " + std::to_string(pos);
            return out;
        }
        // Up to 255 segments, whose lengths stand in a table right after the fixed header. Their
        // sum is the size of the body.
        const std::size_t segments = static_cast<std::uint8_t>(data[pos + 26]);
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments && pos + 27 + i < data.size(); ++i)
            body += static_cast<std::uint8_t>(data[pos + 27 + i]);
        const std::size_t header = 27 + segments;
        // Also catches a table that runs past the end of the file: the loop above stops early
        // there, but `header` counts the full table.
        if (pos + header + body > data.size()) {
            out.error = "the page at byte " + std::to_string(pos) + " is cut short";
            return out;
        }
        std::string page = data.substr(pos, header + body);
        // The checksum was made with its own four bytes set to zero, so the stored value is taken
        // out before they are cleared. `page` is a copy, and `data` stays as read.
        const std::uint32_t stored = Le32(page, 22);
        std::memset(page.data() + 22, 0, 4);
        if (OggCrc(page) != stored) {
            out.error = "the page at byte " + std::to_string(pos) + " fails its checksum";
            return out;
        }
        const std::uint64_t granule =
            static_cast<std::uint64_t>(Le32(page, 6)) | (static_cast<std::uint64_t>(Le32(page, 10)) << 32);
        // All ones mean that no packet ends on this page; the position from an earlier page is
        // then kept.
        if (granule != ~std::uint64_t{0})
            out.samples = granule;
        std::size_t at = header;
        for (std::size_t i = 0; i < segments; ++i) {
            const std::size_t lace = static_cast<std::uint8_t>(page[27 + i]);
            packet.append(page, at, lace);
            at += lace;
            // A length of 255 says that the packet goes on in the next segment, and anything less
            // ends it. A packet of 300 bytes is stored as 255 and 45, one of exactly 255 as 255
            // and 0.
            if (lace < 255) {
                if (packets.size() < 2)
                    packets.push_back(packet);
                packet.clear();
            }
        }
        pos += header + body;
    }
    // The 16 bytes asked for cover the reads that follow: the channel count at byte 11 and the
    // rate at bytes 12 to 15.
    if (packets.size() < 2 || packets[0].size() < 16 || packets[0].compare(0, 7, "\x01vorbis") != 0 ||
        packets[1].compare(0, 7, "\x03vorbis") != 0) {
        out.error = "not a Vorbis stream";
        return out;
    }
    out.channels = static_cast<std::uint8_t>(packets[0][11]);
    out.rate = Le32(packets[0], 12);
    const std::string& c = packets[1];
    // Skips the packet's type byte and the word vorbis. After them come the vendor string, the
    // number of comments, and the comments themselves, each with its length in front.
    std::size_t at = 7;
    at += 4 + Le32(c, at);  // the encoder's vendor string
    const std::uint32_t count = at + 4 <= c.size() ? Le32(c, at) : 0;
    at += 4;
    for (std::uint32_t i = 0; i < count && at + 4 <= c.size(); ++i) {
        const std::uint32_t size = Le32(c, at);
        const std::string comment = c.substr(at + 4, size);
        at += 4 + size;
        const auto equals = comment.find('=');
        // LOOPSTART=0 gives the key LOOPSTART and the value 0. Without an equals sign the whole
        // text becomes the key with an empty value, and a repeated key keeps its last value.
        std::string key = comment.substr(0, equals);
        for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        out.comments[key] = equals == std::string::npos ? "" : comment.substr(equals + 1);
    }
    return out;
}

class AudioContentTest : public ::testing::Test {
protected:
    // Has to stay above `table`, whose initialiser uses it, as members are set up in the order of
    // their declaration.
    const fs::path audio = fs::path(tarvel::SceneSetup::ContentRoot()) / "Audio";
    json table = json::parse(Bytes(audio / "Sounds.json"));
};

TEST_F(AudioContentTest, EveryListedFileIsOggVorbisAt44kHzEffectsMonoMusicStereo) {
    for (const auto& [list, channels] : {std::pair{"Sounds", 1}, std::pair{"Music", 2}}) {
        // Checked before the list is used, because indexing a JSON object with a missing key would
        // add a null entry, and a loop over that would pass without testing a file.
        ASSERT_TRUE(table.contains(list));
        ASSERT_FALSE(table[list].empty());
        for (const auto& entry : table[list]) {
            const std::string file = entry.at("file");
            SCOPED_TRACE(file);
            const OggVorbis ogg = ReadOggVorbis(audio / file);
            ASSERT_EQ(ogg.error, "");
            EXPECT_EQ(ogg.rate, RATE);
            EXPECT_EQ(ogg.channels, channels);
            EXPECT_GT(ogg.samples, 0U);
        }
    }
}

TEST_F(AudioContentTest, EachSoundOfTheGameIsListedOnceInItsGroupAndTheEffectsAreShort) {
    // The names the game plays and the volume group each answers to.
    const std::map<std::string, std::string> groups = {{"KeyTap", "interface"},
                                                       {"Hit", "effects"},
                                                       {"Miss", "effects"},
                                                       {"HeartLost", "effects"},
                                                       {"RingBreak", "effects"},
                                                       {"BaseCrack", "effects"},
                                                       {"BaseBoom", "effects"},
                                                       {"CharacterLand", "effects"},
                                                       {"CharacterBreak", "effects"},
                                                       {"CameraWhoosh", "effects"},
                                                       {"BannerCorrect", "interface"},
                                                       {"BannerWrong", "interface"},
                                                       {"WinSting", "interface"},
                                                       {"LoseSting", "interface"},
                                                       {"PopupOpen", "interface"},
                                                       {"ProgressTick", "interface"},
                                                       {"UnlockFanfare", "interface"},
                                                       {"Claim", "interface"},
                                                       {"ButtonClick", "interface"},
                                                       {"TileTap", "interface"},
                                                       {"TileDenied", "interface"},
                                                       {"TypeTick", "interface"},
                                                       {"LevelUp", "interface"}};
    std::map<std::string, int> seen;
    for (const auto& entry : table.at("Sounds")) {
        const std::string name = entry.at("name");
        SCOPED_TRACE(name);
        // Counted before the checks, so that the last loop can tell a missing sound, 0, from one
        // listed twice, 2.
        ++seen[name];
        ASSERT_TRUE(groups.count(name)) << "a sound the game does not play";
        EXPECT_EQ(entry.at("group"), groups.at(name));
        const OggVorbis ogg = ReadOggVorbis(audio / entry.at("file").get<std::string>());
        // A sting or an explosion may ring on; the sounds of taps and hits are over in a moment.
        const bool long_one =
            name == "WinSting" || name == "LoseSting" || name == "UnlockFanfare" || name == "BaseBoom";
        // In samples, 2.5 seconds are 110250 and 0.8 seconds are 35280.
        EXPECT_LE(static_cast<double>(ogg.samples) / RATE, long_one ? 2.5 : 0.8);
    }
    for (const auto& [name, group] : groups) EXPECT_EQ(seen[name], 1) << name;
}

TEST_F(AudioContentTest, EachTuneLoopsOverAtLeastAMinuteToItsLastSample) {
    std::vector<std::string> names;
    for (const auto& entry : table.at("Music")) {
        names.push_back(entry.at("name"));
        SCOPED_TRACE(names.back());
        const OggVorbis ogg = ReadOggVorbis(audio / entry.at("file").get<std::string>());
        ASSERT_EQ(ogg.error, "");
        ASSERT_TRUE(ogg.comments.count("LOOPSTART") && ogg.comments.count("LOOPLENGTH"));
        const std::uint64_t start = std::stoull(ogg.comments.at("LOOPSTART"));
        const std::uint64_t length = std::stoull(ogg.comments.at("LOOPLENGTH"));
        // Both tags count samples, as the file's length does: a start of 44100 and a length of
        // 2646000 need a file of exactly 2690100.
        EXPECT_EQ(start + length, ogg.samples) << "the loop runs to the end of the file";
        EXPECT_GE(length, 60U * RATE);
    }
    // Compares the order too, and fails on an extra or repeated tune.
    EXPECT_EQ(names, (std::vector<std::string>{"MenuMusic", "BattleMusic"}));
}

TEST_F(AudioContentTest, AllTheAudioTogetherStaysUnder3MiB) {
    // Every regular file below the folder counts, Sounds.json among them, against a limit of
    // 3145728 bytes.
    std::uintmax_t total = 0;
    for (const auto& file : fs::recursive_directory_iterator(audio))
        if (file.is_regular_file())
            total += file.file_size();
    EXPECT_LT(total, 3U * 1024 * 1024);
}

TEST(OggVorbisReaderTest, RefusesAFileWithABrokenPageOrCutShort) {
    const fs::path source = fs::path(tarvel::SceneSetup::ContentRoot()) / "Audio" / "Effects" / "Hit.ogg";
    const std::string bytes = Bytes(source);
    ASSERT_GT(bytes.size(), 200U);
    std::string flipped = bytes;
    // One changed bit is enough for a CRC to differ. It has to fall where the page's layout does
    // not depend on it: in the page's opening mark or its table of lengths it would bring a
    // different error.
    flipped[flipped.size() / 2] ^= 0x10;
    const fs::path dir = testing_support::MakeTempDir("word-duel-ogg");
    const struct {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"flipped.ogg", flipped, "fails its checksum"},
        {"cut.ogg", bytes.substr(0, bytes.size() - 7), "cut short"},
        {"text.ogg", "a text file where a sound should be\n", "no Ogg page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        const std::string error = ReadOggVorbis(dir / c.name).error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // The untouched file has to pass, which shows that the errors above come from the damage.
    EXPECT_EQ(ReadOggVorbis(source).error, "");
    fs::remove_all(dir);
}

}  // namespace
