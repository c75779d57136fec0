// The characters' content: what a bad Data file (its icon too) or opponent list is refused with, the
// loader's order, and that the shipped characters follow their unlock levels.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/characters/CharacterContent.h"
#include "game/scene/GameScene.h"
#include "support/ContentFiles.h"

namespace {

namespace fs = std::filesystem;
using tarvel::Characters::CharacterAsset;
using tarvel::Characters::CharacterContent;
using tarvel::Characters::IconFiles;
using tarvel::Characters::LoadCharacterContent;

/// A small good content tree under the test's folder, changed file by file.
class CharacterContentTest : public testing_support::ContentFilesTest {
protected:
    void SetUp() override {
        ContentFilesTest::SetUp();
        // One level below the test's own folder, so that "../../Cat.png", counted from
        // Characters/, lands beside the content yet still inside `dir`.
        root = dir / "content";
        MakeGoodTree();
    }

    /// Models, three characters at levels 1 to 3 with their icons and two opponents, replacing
    /// whatever was there.
    void MakeGoodTree() const {
        // Put adds and overwrites but does not delete, so without this the extra files of an
        // earlier case, such as Data/More/Cat.json, would stay and spoil the next one.
        fs::remove_all(root);
        for (const char* model : {"Scout", "Cat", "Frog", "Chef", "Robot"})
            Put("Models/" + std::string(model) + ".glb", "");
        for (const char* icon : {"Scout", "Cat", "Frog"}) Put("Icons/" + std::string(icon) + ".png", "");
        // Written straight into the content folder, which the Put calls above have already made:
        // std::ofstream does not create folders, and a failed open would go unnoticed here.
        std::ofstream(root / "a.png") << "";  // the icon of the cases written out in full
        Put("Data/Scout.json", Character("Scout", 1));
        Put("Data/Cat.json", Character("Cat", 2));
        Put("Data/Frog.json", Character("Frog", 3));
        Put("Opponents.json", R"(["Chef", "Robot"])");
    }

    // Takes the icon's path from the prefab: Character("Cat", 2) names the icon
    // Characters/Icons/Cat.png. A made-up prefab such as "Dragon" therefore lacks its picture as
    // well as its model, and the table expects the prefab to be reported. The name goes in
    // unescaped, so it must not hold quotes or backslashes.
    static std::string Character(const std::string& prefab, int level) {
        return R"({"prefab": ")" + prefab + R"(", "icon": "Characters/Icons/)" + prefab +
               R"(.png", "levelToUnlock": )" + std::to_string(level) + "}";
    }

    /// Writes a file under Characters/ (folders made as needed); nothing removes it.
    void Put(const std::string& relative, const std::string& bytes) const {
        const fs::path path = root / "Characters" / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Spelt from `root` in the same way as the folder given to the loader, since the tests look
    // for this text inside its messages; another spelling of the same path would not match.
    std::string PathOf(const std::string& relative) const {
        return (root / "Characters" / relative).string();
    }

    CharacterContent Load() const { return LoadCharacterContent(root.string()); }

    fs::path root;
};

// One row of the table: what to change in the good tree, and the parts of the expected message
// "PATH: ENTRY: RULE". The path and entry are matched together with their colons, the rule on its
// own.
struct BadCharacters {
    std::string name;
    std::map<std::string, std::optional<std::string>> files;  ///< under Characters/; none removes
    // Need not be the file that was changed: with Frog moved to level 1, the message names
    // Data/Scout.json and mentions Frog's file in the rule.
    std::string file;                                         ///< the file or folder the message names
    // Must be the whole text between the path and the next colon, with the quoted value where the
    // loader adds it, as in [1] "Dragon"; "file" or "folder" stands for the whole of it.
    std::string entry;
    std::string rule;  ///< a fragment of the broken rule
};

// Where a missing file could hide the rule under test, the case makes the file:
// Models/Old/Ghost.glb and the Cat.png outside the content both exist, so the refusal must come
// from the form of the name or path. Levels are tried just past both ends of the range, with 0 and
// 429496730.
TEST_F(CharacterContentTest, BadCharacterContentIsRefusedNamingFileEntryAndRule) {
    // A handy file to spoil: Scout keeps level 1 whatever happens to Cat, so the rule about the
    // start level stays satisfied.
    const std::string cat = "Data/Cat.json";
    const BadCharacters cases[] = {
        {"not JSON", {{cat, R"({"prefab": "Cat")"}}, cat, "file", "not valid JSON"},
        {"not an object", {{cat, R"(["Cat", 2])"}}, cat, "file", "must be a JSON object"},
        {"no prefab", {{cat, R"({"icon": "a.png", "levelToUnlock": 2})"}}, cat, "prefab", "must be a text"},
        {"prefab not a text",
         {{cat, R"({"prefab": 7, "icon": "a.png", "levelToUnlock": 2})"}},
         cat,
         "prefab",
         "must be a text"},
        {"empty prefab",
         {{cat, R"({"prefab": "", "icon": "a.png", "levelToUnlock": 2})"}},
         cat,
         "prefab",
         "plain name"},
        {"prefab as a path",
         {{cat, R"({"prefab": "../Models/Cat", "icon": "a.png", "levelToUnlock": 2})"}},
         cat,
         "prefab",
         "plain name"},
        {"prefab without a model",
         {{cat, Character("Dragon", 2)}},
         cat,
         "prefab",
         PathOf("Models/Dragon.glb") + " does not exist"},
        {"model names differ in case", {{cat, Character("cat", 2)}}, cat, "prefab", "cat.glb does not exist"},
        {"no icon", {{cat, R"({"prefab": "Cat", "levelToUnlock": 2})"}}, cat, "icon", "non-empty text"},
        {"empty icon",
         {{cat, R"({"prefab": "Cat", "icon": "", "levelToUnlock": 2})"}},
         cat,
         "icon",
         "non-empty text"},
        {"icon not a text",
         {{cat, R"({"prefab": "Cat", "icon": ["a.png"], "levelToUnlock": 2})"}},
         cat,
         "icon",
         "non-empty text"},
        {"icon without its picture",
         {{"Icons/Cat.png", std::nullopt}},
         cat,
         "icon",
         "names no picture: " + PathOf("Icons/Cat.png") + " does not exist"},
        {"icon naming a folder",
         {{cat, R"({"prefab": "Cat", "icon": "Characters/Icons", "levelToUnlock": 2})"}},
         cat,
         "icon",
         "names no picture: " + PathOf("Icons") + " does not exist"},
        {"icon names differ in case",
         {{cat, R"({"prefab": "Cat", "icon": "Characters/Icons/cat.png", "levelToUnlock": 2})"}},
         cat,
         "icon",
         "cat.png does not exist"},
        {"icon outside the content folder",
         {{"../../Cat.png", ""},
          {cat, R"({"prefab": "Cat", "icon": "Characters/../../Cat.png", "levelToUnlock": 2})"}},
         cat,
         R"(icon "Characters/../../Cat.png")",
         "must be a resource path inside the content folder"},
        {"icon as an absolute path",
         {{cat, R"({"prefab": "Cat", "icon": ")" + PathOf("Icons/Cat.png") + R"(", "levelToUnlock": 2})"}},
         cat,
         "icon \"" + PathOf("Icons/Cat.png") + "\"",
         "must be a resource path inside the content folder"},
        {"no level", {{cat, R"({"prefab": "Cat", "icon": "a.png"})"}}, cat, "levelToUnlock", "whole number"},
        {"level as a text",
         {{cat, R"({"prefab": "Cat", "icon": "a.png", "levelToUnlock": "2"})"}},
         cat,
         "levelToUnlock",
         "whole number"},
        {"fractional level",
         {{cat, R"({"prefab": "Cat", "icon": "a.png", "levelToUnlock": 2.5})"}},
         cat,
         "levelToUnlock",
         "whole number"},
        {"level 0", {{cat, Character("Cat", 0)}}, cat, "levelToUnlock", "must be from 1 to 429496729, not 0"},
        {"negative level",
         {{cat, Character("Cat", -3)}},
         cat,
         "levelToUnlock",
         "from 1 to 429496729, not -3"},
        {"level beyond 32-bit experience",
         {{cat, Character("Cat", 429496730)}},
         cat,
         "levelToUnlock",
         "from 1 to 429496729"},
        {"two characters at the start level",
         {{"Data/Frog.json", Character("Frog", 1)}},
         "Data/Scout.json",
         "levelToUnlock",
         "\"Frog\" (" + PathOf("Data/Frog.json") + ") is at level 1 too"},
        {"nobody at the start level",
         {{"Data/Scout.json", Character("Scout", 2)}},
         "Data",
         "levelToUnlock",
         "no character is available from the start"},
        {"the same name in a subfolder",
         {{"Data/More/Cat.json", Character("Cat", 4)}},
         "Data/More/Cat.json",
         R"(name "Cat")",
         "same name: " + PathOf(cat)},
        {"an empty catalogue folder",
         {{"Data/Scout.json", std::nullopt}, {cat, std::nullopt}, {"Data/Frog.json", std::nullopt}},
         "Data",
         "folder",
         "holds no character files"},
        {"only files that are not characters",
         {{"Data/Scout.json", std::nullopt},
          {cat, std::nullopt},
          {"Data/Frog.json", std::nullopt},
          {"Data/Notes.txt", "Cat comes at 2"}},
         "Data",
         "folder",
         "holds no character files"},
        {"opponents not a list",
         {{"Opponents.json", R"({"opponents": ["Chef"]})"}},
         "Opponents.json",
         "file",
         "JSON list of opponent template names"},
        {"opponents not JSON",
         {{"Opponents.json", R"(["Chef")"}},
         "Opponents.json",
         "file",
         "not valid JSON"},
        {"no opponent list",
         {{"Opponents.json", std::nullopt}},
         "Opponents.json",
         "file",
         "cannot be opened"},
        {"no opponents", {{"Opponents.json", "[]"}}, "Opponents.json", "file", "holds no opponents"},
        {"opponent not a text",
         {{"Opponents.json", R"(["Chef", 3])"}},
         "Opponents.json",
         "[1]",
         "must be a text"},
        {"opponent twice",
         {{"Opponents.json", R"(["Chef", "Robot", "Chef"])"}},
         "Opponents.json",
         R"([2] "Chef")",
         "already in the list"},
        {"opponent without a model",
         {{"Opponents.json", R"(["Chef", "Dragon"])"}},
         "Opponents.json",
         R"([1] "Dragon")",
         PathOf("Models/Dragon.glb") + " does not exist"},
        {"opponent as a path to a model",
         {{"Models/Old/Ghost.glb", ""}, {"Opponents.json", R"(["Chef", "Old/Ghost"])"}},
         "Opponents.json",
         R"([1] "Old/Ghost")",
         "plain name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows remove files as well as add them: after the one that empties Data, later rows would
        // otherwise be refused for having no characters.
        MakeGoodTree();
        for (const auto& [file, bytes] : c.files) {
            if (bytes)
                Put(file, *bytes);
            else
                fs::remove(PathOf(file));
        }
        const std::string message = ErrorOf([&] { Load(); });
        // For the row "level 0" this looks for the path of Data/Cat.json followed by ":
        // levelToUnlock: ". The closing colon keeps a plain "icon" from matching an entry that
        // also quotes its path. EXPECT lets the remaining rows run after a failure.
        EXPECT_NE(message.find(PathOf(c.file) + ": " + c.entry + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(c.rule), std::string::npos) << message;
    }
}

// Kept apart from the table, whose rows delete with fs::remove; that call fails on a folder that
// still holds files. A missing folder also has its own message, different from that of an empty
// one.
TEST_F(CharacterContentTest, AMissingCatalogueFolderIsRefused) {
    fs::remove_all(PathOf("Data"));
    const std::string message = ErrorOf([&] { Load(); });
    EXPECT_NE(message.find(PathOf("Data") + ": folder: does not exist"), std::string::npos) << message;
}

// The name comes from the file, not the prefab: Data/Extra/Bob.json with the prefab Scout is
// listed as Bob. Characters may share a prefab, and also a level above 1. Sorted by level and then
// by name, the six files give Scout, Bob, Cat, Ann, Frog, Zed.
TEST_F(CharacterContentTest, LoaderOrdersByLevelThenNameAndReadsSubfolders) {
    Put("Data/Zed.json", Character("Frog", 3));
    Put("Data/Ann.json", Character("Cat", 3));
    Put("Data/Extra/Bob.json", Character("Scout", 2));
    Put("Data/Notes.txt", "not a character");
    // Two things the loader accepts: an icon outside Characters/Icons, as long as it lies inside
    // the content folder, and a "notes" entry, which does not show in the result.
    Put("Data/Cat.json",
        R"({"prefab": "Cat", "icon": "Pictures/cat.png", "levelToUnlock": 2, "notes": "kept out"})");
    // Icon paths count from the content root while Put writes under Characters/, so this picture
    // is made by hand; without it the load would refuse Cat.
    fs::create_directories(root / "Pictures");
    std::ofstream(root / "Pictures" / "cat.png") << "";
    const CharacterContent content = Load();
    const std::vector<CharacterAsset> expected = {
        {"Scout", "Scout", "Characters/Icons/Scout.png", 1},
        {"Bob", "Scout", "Characters/Icons/Scout.png", 2},
        {"Cat", "Cat", "Pictures/cat.png", 2},
        {"Ann", "Cat", "Characters/Icons/Cat.png", 3},
        {"Frog", "Frog", "Characters/Icons/Frog.png", 3},
        {"Zed", "Frog", "Characters/Icons/Frog.png", 3},
    };
    EXPECT_EQ(content.catalogue, expected);
    EXPECT_EQ(content.opponents, (std::vector<std::string>{"Chef", "Robot"}));

    // Chef, Robot is also the alphabetical order, so the check above could not tell a sorted list
    // from one kept as written; the swapped list can.
    Put("Opponents.json", R"(["Robot", "Chef"])");
    EXPECT_EQ(Load().opponents, (std::vector<std::string>{"Robot", "Chef"})) << "the list's own order";
}

// Pins the shipped content to fixed values: changing a character's level, adding a character or
// reordering the opponents means changing this test too.
TEST_F(CharacterContentTest, ShippedCharactersFollowTheirUnlockLevelsAndOpponentsGoWeakestFirst) {
    const CharacterContent content = LoadCharacterContent(tarvel::SceneSetup::ContentRoot());
    const std::vector<std::pair<std::string, int>> players = {{"Scout", 1},   {"Cat", 2},       {"Frog", 3},
                                                              {"Penguin", 4}, {"Astronaut", 5}, {"Ninja", 6},
                                                              {"Knight", 8},  {"Wizard", 10}};
    // Stops the test on a mismatch, because the loop indexes the catalogue by the positions of
    // `players` and would read past the end of a shorter one.
    ASSERT_EQ(content.catalogue.size(), players.size());
    for (std::size_t i = 0; i < players.size(); ++i) {
        SCOPED_TRACE(players[i].first);
        const CharacterAsset& asset = content.catalogue[i];
        EXPECT_EQ(asset.name, players[i].first);
        EXPECT_EQ(asset.levelToUnlock, players[i].second);
        EXPECT_EQ(asset.prefab, players[i].first);
        EXPECT_EQ(asset.icon, "Characters/Icons/" + players[i].first + ".png");
    }
    EXPECT_EQ(content.opponents,
              (std::vector<std::string>{"Chef", "Robot", "Mummy", "Pirate", "Alien", "Skeleton", "Bear",
                                        "Viking", "Vampire", "Demon"}));
}

// IconFiles::Unchecked drops the demand that the picture exists, but the rule that its path stays
// inside the content still holds, as the end of the test shows.
TEST_F(CharacterContentTest, OnlyTheIconMakerReadsTheCatalogueWithoutItsIcons) {
    fs::remove_all(PathOf("Icons"));
    // With the three pictures gone, the message names Cat.json, the first by file name, and not
    // Scout, the first by level.
    EXPECT_NE(ErrorOf([&] { Load(); }).find(PathOf("Data/Cat.json") + ": icon: names no picture"),
              std::string::npos);
    const CharacterContent content = LoadCharacterContent(root.string(), IconFiles::Unchecked);
    ASSERT_EQ(content.catalogue.size(), 3u);
    EXPECT_EQ(content.catalogue[1].icon, "Characters/Icons/Cat.png") << "the path of the icon to make";

    Put("Data/Cat.json", R"({"prefab": "Cat", "icon": "../Cat.png", "levelToUnlock": 2})");
    const std::string message = ErrorOf([&] { LoadCharacterContent(root.string(), IconFiles::Unchecked); });
    EXPECT_NE(
        message.find(PathOf("Data/Cat.json") + R"(: icon "../Cat.png": must be a resource path inside)"),
        std::string::npos)
        << "an icon maker must not write outside the content: " << message;
}

// Runs the game's start on a spoilt copy of the shipped content, to show that the loader's message
// reaches stderr behind its prefix and that the exit code is 1.
TEST_F(CharacterContentTest, BadCharacterContentStopsTheGamesStartWithTheReason) {
    struct Change {
        std::string name;
        // Deferred, because the change must be made on the fresh copy; made earlier, it would be
        // wiped by the remove_all in the loop.
        std::function<void()> make;
        std::string reason;
    };
    const Change changes[] = {
        {"an opponent without a model", [&] { Put("Opponents.json", R"(["Chef", "Dragon"])"); },
         PathOf("Opponents.json") + R"(: [1] "Dragon": names no character model)"},
        {"a character without its icon", [&] { fs::remove(PathOf("Icons/Frog.png")); },
         PathOf("Data/Frog.json") + ": icon: names no picture: " + PathOf("Icons/Frog.png") +
             " does not exist"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Without an overwrite option fs::copy fails on files that already exist, so the previous
        // copy goes first, and with it the previous change.
        fs::remove_all(root);
        fs::copy(tarvel::SceneSetup::ContentRoot(), root, fs::copy_options::recursive);
        change.make();
        const auto [exitCode, stderrText] = StartGameOn(root);
        EXPECT_EQ(exitCode, 1);
        EXPECT_NE(stderrText.find("word-duel: bad content: " + change.reason), std::string::npos)
            << stderrText;
    }
}

}  // namespace
