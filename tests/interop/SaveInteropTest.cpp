// Save files against .NET's own BinaryFormatter: files it writes read back field for field, and
// the files we write deserialize in it with the same values. The peer is SaveInterop.cs on Mono.

#include <gtest/gtest.h>

#include <stdlib.h>
#include "support/SaveRecords.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/platform/Text.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/PlayerSaveJson.h"

namespace {

namespace fs = std::filesystem;
using tarvel::Managers::PlayerSaveFile;
using tarvel::Managers::PlayerSaveJson;

// Ties the folder's life to the test's scope, so it is deleted with its contents even when a
// failed ASSERT leaves the test early.
struct TemporaryDirectory {
    fs::path path;
    TemporaryDirectory() {
        std::string pattern = (fs::temp_directory_path() / "word-duel-interop-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer; the result is copied into the path before that string goes away.
        path = mkdtemp(pattern.data());
    }
    ~TemporaryDirectory() { fs::remove_all(path); }
};

// Makes one shell word out of any text. Nothing is special inside single quotes except the quote
// itself, so that one closes the quoting, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

/// Runs the peer with `arguments` and returns what it printed; fails the test if it did not exit 0.
std::string RunPeer(const std::string& arguments) {
    // Only the two program paths are quoted here; the arguments go to the shell as they are, so a
    // caller must quote every path it puts in them.
    const std::string command = Quote(WORD_DUEL_MONO) + " " + Quote(WORD_DUEL_PEER) + " " + arguments;
    std::FILE* pipe = popen(command.c_str(), "r");
    // ASSERT_NE cannot be used in a function that returns a value, hence the separate return
    // below.
    EXPECT_NE(pipe, nullptr) << command;
    if (!pipe)
        return {};
    std::string out;
    char buffer[65536];
    // Drains the pipe to its end before pclose waits for the peer, which could otherwise block or
    // be cut off while still writing.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

// Objects of this JSON type keep their key order and compare by it, so both accounts must list
// their fields in the same order. A file that cannot be opened gives empty text, on which parse
// throws and the test fails.
nlohmann::ordered_json ReadJsonFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::ordered_json::parse(text.str());
}

TEST(SaveInterop, FilesFromBinaryFormatterReadBackFieldForField) {
    TemporaryDirectory folder;
    RunPeer("write " + Quote(folder.path.string()));

    // Besides the peer's own account of each record, a few values stated here, so that a fault
    // shared by both accounts cannot pass.
    struct Case {
        const char* name;
        int exp;
        // nullopt stands for a null name, which must stay distinct from an empty one.
        std::optional<std::u16string> playerName;
        std::size_t wordCount;
        std::size_t markCount;
    };
    const Case cases[] = {
        {"new", 5, u"", 0, 0},
        {"full", 137, u"Ada Lovelace", 5, 3},
        {"cyrillic", 42, u"Игрок Ёжик \U0001F600", 4, 1},
        {"null-name", 9, std::nullopt, 0, 0},
        {"many-words", 4321, u"Many", 5000, 40},
        {"shared-strings", 25, u"Knight", 11, 1},
        {"emptied", 0, u"", 0, 0},
        {"other-library", 137, u"Ada Lovelace", 5, 3},
        {"null-words", 11, u"Gaps", 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerSaveFile::ReadResult read =
            PlayerSaveFile::Read((folder.path / (std::string(c.name) + ".save")).string());
        // Stops at the first file that does not read, since the checks below need a filled record.
        ASSERT_EQ(read.outcome, PlayerSaveFile::Outcome::Read) << read.error;
        EXPECT_EQ(PlayerSaveJson::ToJson(read.save),
                  ReadJsonFile(folder.path / (std::string(c.name) + ".json")));
        EXPECT_EQ(read.save.GetPlayerExp(), c.exp);
        EXPECT_EQ(read.save.StoredPlayerName(), c.playerName);
        EXPECT_EQ(read.save.CompletedWords.size(), c.wordCount);
        EXPECT_EQ(read.save.StoredUnlockShown().size(), c.markCount);
    }

    PlayerSaveFile::ReadResult many = PlayerSaveFile::Read((folder.path / "many-words.save").string());
    EXPECT_EQ(many.save.CompletedWords[3], u"слово3");
    EXPECT_EQ(many.save.CompletedWords[616], u"word3") << "repeats stay in order";
    PlayerSaveFile::ReadResult gaps = PlayerSaveFile::Read((folder.path / "null-words.save").string());
    // Positions of the nulls among the six words counted above, which leaves real words at 1 and
    // 4.
    EXPECT_EQ(gaps.save.StoredNullWords(), (std::vector<std::size_t>{0, 2, 3, 5}));
    PlayerSaveFile::ReadResult full = PlayerSaveFile::Read((folder.path / "full.save").string());
    EXPECT_FALSE(full.save.IsCharacterUnlockShown(u"Rogue"));
    EXPECT_EQ(full.save.StoredCharacterSelected(), u"Knight");
}

using testing_support::Record;

TEST(SaveInterop, OurFilesDeserializeInBinaryFormatterWithTheSameValues) {
    // 977 is odd, so prefix and number together repeat every 1954 words: index 0 gives tree0, 977
    // gives ёлка0 and 1954 gives tree0 again. Each text thus occurs five or six times.
    std::vector<std::u16string> many;
    for (int i = 0; i < 10000; ++i)
        many.push_back((i % 2 ? u"ёлка" : u"tree") + engine::text::ToUtf16(std::to_string(i % 977)));
    PlayerSave::UnlockShownEntries manyMarks;
    for (int i = 0; i < 30; ++i)
        manyMarks.emplace_back(u"Character" + engine::text::ToUtf16(std::to_string(i)), i % 4 != 0);

    const std::pair<const char*, PlayerSave> cases[] = {
        {"new", PlayerSave()},
        {"full", Record(137, u"Ada", {u"apple", u"river", u"apple"}, u"Knight",
                        {{u"Knight", true}, {u"Mage", false}})},
        {"cyrillic", Record(42, u"Игрок \U0001F600", {u"яблоко", u"ёж"}, u"Рыцарь", {{u"Рыцарь", true}})},
        {"null-name", Record(3, std::nullopt, {}, std::nullopt, {})},
        {"many-words", Record(99999, u"Many", many, u"Character7", manyMarks)},
        {"null-words",
         [] {
             // The positions stored next must match the empty texts in this list, at 0, 2, 3 and
             // 5.
             PlayerSave save = Record(11, u"Gaps", {u"", u"cat", u"", u"", u"dog", u""}, std::nullopt, {});
             save.StoreNullWords({0, 2, 3, 5});
             return save;
         }()},
        // One text in every field: our writer writes it once and refers to it after.
        {"shared-strings",
         Record(25, u"Knight", {u"Knight", u"Knight", u"x", u"Knight"}, u"Knight", {{u"Knight", true}})},
    };

    TemporaryDirectory folder;
    std::string files;
    // All files are written first so that the peer starts only once, with every path as its own
    // quoted argument.
    for (const auto& [name, save] : cases) {
        const std::string path = (folder.path / (std::string(name) + ".save")).string();
        ASSERT_TRUE(PlayerSaveFile::Write(path, save).Ok());
        files += " " + Quote(path);
    }
    std::istringstream lines(RunPeer("read" + files));
    // The peer's output is matched by position, one line per file, so this loop must go through
    // the cases in the order their paths were passed.
    for (const auto& [name, save] : cases) {
        SCOPED_TRACE(name);
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        // The expected side comes from the record in memory, not from reading our file back, so an
        // error shared by our writer and reader still shows.
        EXPECT_EQ(nlohmann::ordered_json::parse(line), PlayerSaveJson::ToJson(save));
    }
}

}  // namespace
