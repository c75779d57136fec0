// The sound of whole runs: what mutes a run (the settings, --mute, WORD_DUEL_MUTE) and what each
// leaves in the settings file; Ctrl+M in the window; and the real mix, recorded by SDL's "disk"
// audio driver: sound just after each cue, none when muted.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "app/RunSound.h"
#include "app/WindowFrontEnd.h"
#include "engine/audio/Audio.h"
#include "support/GameFixture.h"
#include "support/OffscreenWindow.h"
#include "support/TempDir.h"
#include "support/WordDuelProcess.h"

namespace {

namespace fs = std::filesystem;
using engine::InputEvent;

/// The USB HID usage id of the key of M on a US keyboard.
constexpr int kM = 16;

class SoundRunTest : public ::testing::Test {
protected:
    void SetUp() override { dir = testing_support::MakeTempDir("word-duel-sound"); }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    /// Runs the game on `script` with `arguments` and `env`; returns the trace's sound lines.
    std::vector<nlohmann::json> Run(const std::string& script, std::vector<std::string> arguments,
                                    const std::vector<std::string>& env = {}) const {
        std::ofstream(dir / "script.txt") << script;
        std::ofstream(dir / "pack.json")
            << R"({"Language":"English","Words":["cat"],"Hints":["Purring pet"]})";
        arguments.insert(
            arguments.end(),
            {"--data-dir", (dir / "data").string(), "--pack", (dir / "pack.json").string(), "--script",
             (dir / "script.txt").string(), "--trace", (dir / "trace.jsonl").string()});
        const testing_support::Finished run = testing_support::WordDuelProcess(dir).Run(arguments, {}, env);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<nlohmann::json> sounds;
        std::ifstream trace(dir / "trace.jsonl");
        for (std::string line; std::getline(trace, line);) {
            auto json = nlohmann::json::parse(line);
            if (json["kind"] == "sound")
                sounds.push_back(json);
        }
        return sounds;
    }
    fs::path Settings() const { return dir / "data" / "settings.json"; }

    fs::path dir;
};

TEST_F(SoundRunTest, TheSettingsMuteEveryRunAndTheFlagOrTheEnvironmentOneRunWithoutWriting) {
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::string> env;
        std::string settings;  ///< the file before the run; empty: none
        bool muted;
    } cases[] = {
        {"nothing", {"--headless"}, {}, "", false},
        {"--mute", {"--headless", "--mute"}, {}, "", true},
        {"WORD_DUEL_MUTE=1", {"--headless"}, {"WORD_DUEL_MUTE=1"}, "", true},
        {"WORD_DUEL_MUTE=0", {"--headless"}, {"WORD_DUEL_MUTE=0"}, "", false},
        {"the settings", {"--headless"}, {}, R"({"mute": true, "theme": "dark"})", true},
        {"--mute over sound on", {"--headless", "--mute"}, {}, R"({"mute": false})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        if (!c.settings.empty())
            std::ofstream(Settings()) << c.settings;
        const auto sounds = Run("click PlayButton\nwait 7\npress c\nwait 1\nquit\n", c.arguments, c.env);
        ASSERT_GT(sounds.size(), 4u);
        for (const auto& line : sounds) EXPECT_EQ(line.value("muted", false), c.muted) << line.dump();
        if (c.settings.empty()) {
            EXPECT_FALSE(fs::exists(Settings())) << "a run writes no settings";
        } else {
            std::stringstream text;
            text << std::ifstream(Settings()).rdbuf();
            EXPECT_EQ(text.str(), c.settings) << "untouched";
        }
    }
}

/// The window game in this process, on the offscreen window with SDL's dummy audio driver.
class MuteKeyTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        content = tarvel::SceneSetup::LoadSceneContent({});
    }
    void TearDown() override {
        game.reset();
        GameFixture::TearDown();
    }
    void Start(bool mutedForRun) {
        app::GlobalOptions options;
        options.mute = mutedForRun;
        sound = std::make_unique<app::RunSound>(options);
        game = std::make_unique<app::WindowGame>(*content, testing_support::OffscreenWindow());
        game->SetSound(sound.get());
        ASSERT_TRUE(game->Frame(0.02f));
    }
    void KeyDown(int physicalKey, bool control, bool repeat = false) {
        InputEvent down;
        down.kind = InputEvent::Kind::Key;
        down.physicalKey = physicalKey;
        down.control = control;
        down.repeat = repeat;
        game->Handle(down);
    }
    std::optional<bool> SavedMute() const {
        std::ifstream in(DataDir() / "settings.json");
        if (!in)
            return std::nullopt;
        return nlohmann::json::parse(in).value("mute", false);
    }

    std::optional<tarvel::SceneSetup::SceneContent> content;
    std::unique_ptr<app::RunSound> sound;
    std::unique_ptr<app::WindowGame> game;
};

TEST_F(MuteKeyTest, CtrlMTogglesTheMuteSettingOncePerPressAndABareMIsALetter) {
    Start(false);
    EXPECT_TRUE(game->Mixer().IsOpen()) << "the sound loads after the first frame";
    KeyDown(kM, false);
    EXPECT_FALSE(engine::audio::Audio::Muted());
    EXPECT_FALSE(SavedMute().has_value());
    KeyDown(kM, true);
    EXPECT_TRUE(engine::audio::Audio::Muted());
    EXPECT_EQ(SavedMute(), true);
    KeyDown(kM, true, /*repeat=*/true);
    EXPECT_TRUE(engine::audio::Audio::Muted()) << "a held key toggled again";
    KeyDown(kM, true);
    EXPECT_FALSE(engine::audio::Audio::Muted());
    EXPECT_EQ(SavedMute(), false);
}

TEST_F(MuteKeyTest, ARunMutedFromTheCommandLineUnmutesWithCtrlMWithoutWriting) {
    Start(true);
    EXPECT_TRUE(engine::audio::Audio::Muted());
    KeyDown(kM, true);
    EXPECT_FALSE(engine::audio::Audio::Muted());
    EXPECT_FALSE(SavedMute().has_value());
}

/// The recording's loudness (RMS of 16-bit samples) from `from` to `to` seconds.
double Loudness(const std::vector<std::int16_t>& samples, double from, double to) {
    const auto first = static_cast<std::size_t>(std::max(0.0, from) * 44100) * 2;
    const auto last = std::min(samples.size(), static_cast<std::size_t>(to * 44100) * 2);
    double sum = 0;
    for (std::size_t i = first; i < last; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0;
}

TEST_F(SoundRunTest, TheRealMixHasSoundJustAfterEachCueAndNoneWhenMuted) {
    // Music off, so that only the cues sound; the window keeps to real time while it is heard.
    fs::create_directories(dir / "data");
    const std::string script =
        "wait 1\nclick PlayButton\nwait 6.5\npress c\nwait 1.5\npress x\nwait 2.5\nquit\n";
    const auto record = [&](bool muted) {
        std::ofstream(Settings()) << R"({"musicVolume": 0})";
        const fs::path raw = dir / (muted ? "muted.raw" : "mix.raw");
        std::vector<std::string> arguments;
        if (muted)
            arguments.push_back("--mute");
        const auto sounds = Run(script, arguments,
                                {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=disk",
                                 "SDL_DISKAUDIOFILE=" + raw.string(), "ASAN_OPTIONS=detect_leaks=0"});
        std::ifstream in(raw, std::ios::binary);
        std::vector<std::int16_t> samples;
        for (std::int16_t sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample);)
            samples.push_back(sample);
        return std::make_pair(sounds, samples);
    };

    const auto [sounds, mix] = record(false);
    ASSERT_GT(mix.size(), 44100u * 2 * 11) << "about twelve seconds recorded";
    // The recording starts with the first frame shown and runs in real time; the frames keep to it
    // unless the machine is too busy to draw them in time, and then the game's clock falls behind
    // the recording's by as much as the run took longer: game time t is about t * stretch there.
    const double recorded = static_cast<double>(mix.size()) / 2 / 44100;
    const double stretch = std::max(1.0, recorded / 12.0);
    int heard = 0;
    for (const auto& line : sounds) {
        const double t = line["t"];
        const std::string name = line["name"];
        if (name.ends_with("Music"))
            continue;
        SCOPED_TRACE(name + " at " + std::to_string(t) + ", stretch " + std::to_string(stretch));
        // A cue sounds within a few mixing buffers.
        EXPECT_GT(Loudness(mix, t - 0.02, t * stretch + 0.3), 300.0);
        ++heard;
    }
    EXPECT_GT(heard, 8);
    EXPECT_LT(Loudness(mix, 6.6 * stretch, 7.3), 30.0) << "quiet before the first letter";

    const auto [mutedSounds, muted] = record(true);
    ASSERT_GT(muted.size(), 44100u * 2 * 11);
    EXPECT_EQ(mutedSounds.size(), sounds.size()) << "the same cues, traced";
    EXPECT_EQ(Loudness(muted, 0, 12), 0.0);
}

}  // namespace
