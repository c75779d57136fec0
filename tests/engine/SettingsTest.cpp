// The settings file: typed values with defaults, keys nobody asked for kept when it is rewritten, and
// a damaged file kept aside while the defaults are used; and the sound's part of it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Settings.h"
#include "game/managers/GameSettings.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
protected:
    // The path is only named here. Each test writes the file itself, or leaves it missing on
    // purpose.
    void SetUp() override {
        engine::ResetProcessState();
        log.Attach();
        dir = testing_support::MakeTempDir("word-duel-settings");
        path = (dir / "settings.json").string();
    }
    // The error code overload does not throw, so a folder that cannot be removed neither fails the
    // test nor keeps the process state from being reset.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        engine::ResetProcessState();
    }
    // A missing file gives an empty text, just as an empty file does, so a test that cares about
    // the difference has to ask fs::exists.
    static std::string Read(const fs::path& file) {
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        return text.str();
    }

    engine::RecordingLog log;
    fs::path dir;
    std::string path;
};

TEST_F(SettingsTest, ValuesOfTheWrongTypeOrOutOfRangeGiveTheDefault) {
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before Load reads it.
    std::ofstream(path) << R"({"volume": 0.5, "loud": 7, "text": "yes", "flag": true, "count": 12,
                              "huge": 18446744073709551615, "negative": -3, "null": null})";
    const engine::SettingsFile settings = engine::SettingsFile::Load(path);
    EXPECT_DOUBLE_EQ(settings.Number("volume", 1, 0, 1), 0.5);
    // The arguments after the key are the default, the lowest and the highest value. 7 lies
    // outside 0 to 1 and gives the default.
    EXPECT_DOUBLE_EQ(settings.Number("loud", 1, 0, 1), 1) << "out of range";
    EXPECT_DOUBLE_EQ(settings.Number("text", 1, 0, 1), 1) << "not a number";
    EXPECT_DOUBLE_EQ(settings.Number("missing", 0.25, 0, 1), 0.25);
    EXPECT_TRUE(settings.Flag("flag", false));
    EXPECT_FALSE(settings.Flag("volume", false)) << "a number is no flag";
    EXPECT_EQ(settings.WholeNumber("count", 1, 0, 100), 12);
    EXPECT_EQ(settings.WholeNumber("volume", 1, 0, 100), 1) << "not whole";
    // This is 2^64 - 1, which would turn into -1 if forced into a signed 64-bit number. Like the
    // -3 below, it must give the default 1, not the nearest bound, 100 or 0.
    EXPECT_EQ(settings.WholeNumber("huge", 1, 0, 100), 1);
    EXPECT_EQ(settings.WholeNumber("negative", 1, 0, 100), 1);
    EXPECT_EQ(settings.Text("text", "no"), "yes");
    EXPECT_EQ(settings.Text("null", "no"), "no");
    // Falling back to a default is silent; nothing above counts as damage to the file.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsTest, ARewriteKeepsTheKeysNobodyAskedForAndAMissingFileIsMade) {
    engine::SettingsFile fresh = engine::SettingsFile::Load(path);
    EXPECT_FALSE(fresh.Flag("mute", false));
    EXPECT_FALSE(fs::exists(path)) << "reading makes no file";

    std::ofstream(path) << R"({"fullscreen": true, "window": {"width": 800, "height": 600}, "mute": false})";
    // Loaded afresh, because the first object was read while there was no file and knows none of
    // these keys.
    engine::SettingsFile settings = engine::SettingsFile::Load(path);
    tarvel::Managers::GameSettings::SaveMute(settings, true);
    const auto written = nlohmann::json::parse(Read(path));
    // Both sides are parsed, so key order and spacing in the rewritten file do not matter, only
    // that "mute" changed and the rest stayed.
    EXPECT_EQ(written, nlohmann::json::parse(
                           R"({"fullscreen": true, "window": {"width": 800, "height": 600}, "mute": true})"));
    EXPECT_TRUE(engine::SettingsFile::Load(path).Flag("mute", false));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "settings.json") << "no temporary file is left";
}

TEST_F(SettingsTest, ADamagedFileIsKeptAsideAndTheDefaultsAreUsed) {
    // The first text is cut off in the middle of a value. The second and third are valid JSON, but
    // their top level is not an object, so they hold no keys and count as damaged too.
    const std::string cases[] = {"{\"mute\": tr", "[true]", "\"mute\"", std::string("\xff\xfe{}", 4)};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        std::ofstream(path, std::ios::binary) << bytes;
        // One log serves all the cases, so it is emptied each time for the count of one line below
        // to hold.
        log.Clear();
        const engine::SettingsFile settings = engine::SettingsFile::Load(path);
        EXPECT_FALSE(settings.Flag("mute", false));
        EXPECT_FALSE(fs::exists(path));
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(dir)) aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(aside[0].filename().string().starts_with("settings.json.damaged-"));
        EXPECT_EQ(Read(aside[0]), bytes) << "kept as it was";
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.HasFragment(engine::LogLevel::Error, "kept aside as " + aside[0].string()));
        // The next case expects exactly one file in the folder, so this one has to go first.
        fs::remove(aside[0]);
    }
}

TEST_F(SettingsTest, TheSoundsVolumesComeFromTheFileWithinTheirRange) {
    std::ofstream(path) << R"({"masterVolume": 0.5, "musicVolume": 0.25, "effectsVolume": 2, "mute": true})";
    const engine::audio::Levels levels =
        tarvel::Managers::GameSettings::SoundLevels(engine::SettingsFile::Load(path));
    EXPECT_FLOAT_EQ(levels.master, 0.5f);
    EXPECT_FLOAT_EQ(levels.music, 0.25f);
    EXPECT_FLOAT_EQ(levels.effects, 1.0f) << "2 is out of range: the default";
    // The file has no volume for the interface. It is expected to match the effects level as
    // finally used, 1, and not the rejected 2.
    EXPECT_FLOAT_EQ(levels.interface, levels.effects);
    EXPECT_TRUE(levels.muted);
}

}  // namespace
