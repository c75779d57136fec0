// content/Audio/Sounds.json: the shipped file gives every sound the game plays, and a file that
// breaks a rule stops the start naming the file, the entry and the rule.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "game/scene/GameScene.h"
#include "game/scriptable/SoundContent.h"
#include "support/ContentFiles.h"

namespace {

namespace fs = std::filesystem;
using tarvel::Scriptable::LoadSoundBank;

// Loads the shipped bank to check its entries, then feeds LoadSoundBank spoilt copies of the same
// JSON and compares the text from ErrorOf with the whole expected message. Shipped() gives a
// parsed copy, a test alters it, and ContentWith() writes it under `dir` and returns the root to
// load. The cases index into the shipped lists, so Sounds needs at least two entries and Music at
// least one.
class SoundContentTest : public testing_support::ContentFilesTest {
protected:
    /// A content folder whose Audio/ holds the shipped sound files and `sounds` as Sounds.json.
    std::string ContentWith(const nlohmann::json& sounds) const {
        const fs::path audio = dir / "content" / "Audio";
        // A test may call this repeatedly: the links are made once, since create_directory_symlink
        // throws when the name is taken, and later calls replace only Sounds.json.
        if (!fs::exists(audio)) {
            fs::create_directories(audio);
            const fs::path shipped = fs::path(tarvel::SceneSetup::ContentRoot()) / "Audio";
            // The targets come from ContentRoot(), and a relative target would be resolved from
            // the link's own folder. Audio itself is a real folder, so files written straight into
            // it stay out of the shipped content.
            fs::create_directory_symlink(shipped / "Effects", audio / "Effects");
            fs::create_directory_symlink(shipped / "Music", audio / "Music");
        }
        // The temporary stream closes at the end of this statement, so the text is fully written
        // before the caller loads it.
        std::ofstream(audio / "Sounds.json") << sounds.dump(2);
        return (dir / "content").string();
    }

    static nlohmann::json Shipped() {
        std::ifstream in(fs::path(tarvel::SceneSetup::ContentRoot()) / "Audio" / "Sounds.json");
        return nlohmann::json::parse(in);
    }
};

TEST_F(SoundContentTest, TheShippedSoundsGiveEveryNameTheGamePlaysWithItsPartsAdded) {
    const engine::audio::SoundBank bank = LoadSoundBank(tarvel::SceneSetup::ContentRoot());
    std::set<std::string> names;
    for (const auto& sound : bank.sounds) {
        names.insert(sound.name);
        EXPECT_TRUE(fs::is_regular_file(sound.file)) << sound.file;
        // Comparing two booleans checks both ways: Hit must have pitch steps and each other sound
        // must have none.
        EXPECT_EQ(sound.pitchSteps > 0, sound.name == "Hit") << sound.name;
        EXPECT_EQ(sound.ducksMusic,
                  sound.name == "WinSting" || sound.name == "LoseSting" || sound.name == "UnlockFanfare")
            << sound.name;
    }
    for (const auto name : tarvel::Scriptable::Sound::EFFECTS)
        EXPECT_TRUE(names.count(std::string(name))) << name;
    ASSERT_EQ(bank.music.size(), 2u);
}

TEST_F(SoundContentTest, ABrokenRuleNamesTheFileTheEntryAndTheRule) {
    // Some edits break two rules, so the expected message also fixes which one is reported. In
    // "twice", entry 1 takes the name of entry 0 and its own old name goes missing, yet the
    // duplicate is the error named.
    const struct {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        std::string message;  ///< after "<file>: "
    } cases[] = {
        {"unknown part", [](auto& j) { j["Voices"] = nlohmann::json::array(); },
         "Voices: unknown entry; the entries here are Sounds and Music"},
        {"unknown key", [](auto& j) { j["Sounds"][0]["loud"] = true; },
         "Sounds[0].loud: unknown entry; the entries here are name, file, group, volume, pitchVariation and "
         "maxInstances"},
        {"missing key", [](auto& j) { j["Sounds"][1].erase("maxInstances"); },
         "Sounds[1]: needs 'maxInstances'"},
        {"music group", [](auto& j) { j["Sounds"][0]["group"] = "music"; },
         "Sounds[0].group: must be \"effects\" or \"interface\""},
        {"loud", [](auto& j) { j["Sounds"][0]["volume"] = 1.5; },
         "Sounds[0].volume: must be a number from 0 to 1, not 1.5"},
        {"no instance", [](auto& j) { j["Sounds"][0]["maxInstances"] = 0; },
         "Sounds[0].maxInstances: must be a whole number from 1 to 8, not 0"},
        {"wide pitch", [](auto& j) { j["Sounds"][0]["pitchVariation"] = 0.9; },
         "Sounds[0].pitchVariation: must be a number from 0 to 0.5, not 0.9"},
        {"outside", [](auto& j) { j["Sounds"][0]["file"] = "../Sounds.json"; },
         "Sounds[0].file: must be a path inside the Audio folder, such as \"Effects/Hit.ogg\""},
        {"unknown name", [](auto& j) { j["Sounds"][0]["name"] = "Yodel"; },
         "Sounds[0].name: 'Yodel' is not a sound the game plays"},
        {"twice", [](auto& j) { j["Sounds"][1]["name"] = j["Sounds"][0]["name"]; },
         "Sounds[1].name: '" + Shipped()["Sounds"][0]["name"].get<std::string>() + "' is given twice"},
        {"left out", [](auto& j) { j["Sounds"].erase(j["Sounds"].size() - 1); },
         "Sounds: needs the sound '" + Shipped()["Sounds"].back()["name"].get<std::string>() +
             "' (the game plays it)"},
        {"no music", [](auto& j) { j["Music"].erase(0); },
         "Music: needs the music '" + Shipped()["Music"][0]["name"].get<std::string>() +
             "' (the game plays it)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json sounds = Shipped();
        c.change(sounds);
        const std::string root = ContentWith(sounds);
        EXPECT_EQ(ErrorOf([&] { LoadSoundBank(root); }), root + "/Audio/Sounds.json: " + c.message);
    }
}

TEST_F(SoundContentTest, AMissingOrUnreadableSoundFileIsRefused) {
    nlohmann::json sounds = Shipped();
    const std::string root = ContentWith(sounds);
    const std::string file = root + "/Audio/Sounds.json";
    sounds["Sounds"][0]["file"] = "Effects/None.ogg";
    // The first call only served to make the folder and learn `root`, which the expected messages
    // need; this one puts the changed entry in place.
    ContentWith(sounds);
    EXPECT_EQ(ErrorOf([&] { LoadSoundBank(root); }),
              file + ": Sounds[0].file: names no file: " + root + "/Audio/Effects/None.ogg does not exist");
    // The file exists and ends in .ogg, so only its content can cause the refusal. It lies
    // directly in Audio, because a write through the Effects link would land in the shipped
    // folder.
    std::ofstream(root + "/Audio/Text.ogg") << "not a sound";
    sounds["Sounds"][0]["file"] = "Text.ogg";
    ContentWith(sounds);
    EXPECT_EQ(ErrorOf([&] { LoadSoundBank(root); }),
              file + ": Sounds[0].file: " + root + "/Audio/Text.ogg is not an Ogg Vorbis file");
}

}  // namespace
