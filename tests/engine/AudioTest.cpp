// The audio service: what it traces, what reaches the back end and when, pitch variants, and its
// own random numbers; and the SDL2_mixer back end on SDL's dummy driver: a failing or lost output.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "game/scene/GameScene.h"
#include "support/TempDir.h"

namespace {

using engine::audio::Audio;
using engine::audio::Cue;
using engine::audio::Group;
using engine::audio::SoundBank;
using engine::audio::SoundDefinition;

// Drives the audio service through its static calls and checks it from two sides: the JSON trace
// it writes, and either a recording back end or the SDL mixer. The tests install a back end, set a
// bank and call Update before they expect sound, because the bank reaches the back end only in
// Update. The service and the trace are shared by the whole process, so the fixture resets them
// around each test. The bank built here holds one sound for each behaviour: pitch variation, pitch
// steps, and ducking of the music.
std::shared_ptr<const SoundBank> Bank(const std::string& folder = "") {
    auto bank = std::make_shared<SoundBank>();
    SoundDefinition tap{"Tap", folder + "/tap.wav", Group::Interface, 0.5f, 0.04f, 2};
    SoundDefinition chime{"Chime", folder + "/tap.wav", Group::Effects, 1.0f, 0.0f, 3};
    chime.pitchSteps = 4;
    SoundDefinition sting{"Sting", folder + "/tap.wav", Group::Interface, 1.0f, 0.0f, 1};
    sting.ducksMusic = true;
    bank->sounds = {tap, chime, sting};
    bank->music = {{"Menu", folder + "/music.wav", 0.8f}, {"Battle", folder + "/music.wav", 0.8f}};
    return bank;
}

class AudioTest : public ::testing::Test {
protected:
    // The reset comes before the trace is opened, so a test starts with no bank, mute, pause or
    // music request left by the one before. TearDown resets again while the stream and the
    // recorder, both members, still exist.
    void SetUp() override {
        engine::ResetProcessState();
        engine::Trace::Open(_trace);
    }
    void TearDown() override { engine::ResetProcessState(); }

    // Reads back what has been traced so far, one JSON object to a line, and keeps the sound lines
    // in order. The "t" field is erased so that whole objects can be compared with literals. A
    // line that isn't JSON makes parse throw, which fails the test.
    std::vector<nlohmann::json> Sounds() const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(_trace.str());
        for (std::string line; std::getline(in, line);) {
            auto json = nlohmann::json::parse(line);
            if (json["kind"] == "sound") {
                json.erase("t");
                lines.push_back(json);
            }
        }
        return lines;
    }

    engine::audio::RecordingAudio recording;

private:
    std::ostringstream _trace;
};

TEST_F(AudioTest, PitchVariantsSpreadOverTheVariationOrRiseInSteps) {
    // Without steps, a variation of 0.04 gives five evenly spaced ratios, 0.02 apart. With steps,
    // ratio i is 2^(2i/12), a whole tone up each time: 1, about 1.122, about 1.260. The last case
    // sets both to show which one counts.
    const struct {
        float variation;
        int steps;
        std::vector<float> ratios;
    } cases[] = {
        {0.0f, 0, {1.0f}},
        {0.04f, 0, {0.96f, 0.98f, 1.0f, 1.02f, 1.04f}},
        {0.04f, 3, {1.0f, std::pow(2.0f, 2.0f / 12), std::pow(2.0f, 4.0f / 12)}},  // steps win
    };
    for (const auto& c : cases) {
        SoundDefinition sound;
        sound.pitchVariation = c.variation;
        sound.pitchSteps = c.steps;
        const std::vector<float> ratios = engine::audio::PitchRatios(sound);
        // Fatal, since the loop below indexes the expected ratios by the actual count.
        ASSERT_EQ(ratios.size(), c.ratios.size()) << c.variation << " " << c.steps;
        for (std::size_t i = 0; i < ratios.size(); ++i) EXPECT_NEAR(ratios[i], c.ratios[i], 1e-5f);
    }
}

TEST_F(AudioTest, EveryCueIsTracedAndOnlyAudibleOnesReachTheBackEndOnceItHoldsTheBank) {
    recording.Install();
    Audio::SetBank(Bank());
    Audio::Play("Tap");  // before the first frame is shown: the bank is not loaded yet
    EXPECT_TRUE(recording.Plays().empty());
    EXPECT_EQ(recording.Loads(), 0);

    Audio::Update(1.0f / 60);
    EXPECT_EQ(recording.Loads(), 1);
    Audio::Update(1.0f / 60);
    EXPECT_EQ(recording.Loads(), 1) << "decoded once";

    // The cue's values are pan, pitch step and side. The side shows up in the trace, the pan only
    // at the back end.
    Audio::Play("Tap", {-0.6f, 0, "Player"});
    Audio::SetMuted(true);
    Audio::Play("Tap");
    Audio::SetMuted(false);
    Audio::SetPaused(true);
    Audio::Play("Tap");
    Audio::SetPaused(false);
    Audio::Play("Sting", {2.0f, 0, ""});

    // Five lines for two audible plays. The cue before loading and the one while paused look like
    // ordinary ones, mute alone adds a field, and an empty side is left out.
    EXPECT_EQ(Sounds(), (std::vector<nlohmann::json>{
                            {{"kind", "sound"}, {"name", "Tap"}},
                            {{"kind", "sound"}, {"name", "Tap"}, {"side", "Player"}},
                            {{"kind", "sound"}, {"name", "Tap"}, {"muted", true}},
                            {{"kind", "sound"}, {"name", "Tap"}},
                            {{"kind", "sound"}, {"name", "Sting"}},
                        }));
    ASSERT_EQ(recording.Plays().size(), 2u) << "nothing while muted or paused";
    EXPECT_EQ(recording.Plays()[0].name, "Tap");
    EXPECT_FLOAT_EQ(recording.Plays()[0].pan, -0.6f);
    EXPECT_EQ(recording.Plays()[1].name, "Sting");
    EXPECT_FLOAT_EQ(recording.Plays()[1].pan, 1.0f) << "clamped";
}

TEST_F(AudioTest, PitchStepsFollowTheCueAndVariationsDrawFromTheAudiosOwnGenerator) {
    recording.Install();
    Audio::SetBank(Bank());
    Audio::Update(0);
    // Chime has four steps, so its variants run from 0 to 3: a step of 9 is held at 3 and one of
    // -1 at 0.
    for (const int step : {0, 1, 2, 3, 9, -1}) Audio::Play("Chime", {0, step, ""});
    std::vector<int> steps;
    for (const auto& play : recording.Plays()) steps.push_back(play.variant);
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 3, 0}));

    // The game's random source draws the same numbers whether sounds play between its draws or not.
    const auto draws = [](bool withSound) {
        // Both runs start from the same seed, so their order doesn't matter. If Play took even one
        // number from this generator, the run with sound would be shifted from its first draw.
        engine::Random::Seed(7);
        std::vector<int> drawn;
        for (int i = 0; i < 50; ++i) {
            if (withSound)
                Audio::Play("Tap");
            drawn.push_back(engine::Random::Range(0, 1000));
        }
        return drawn;
    };
    EXPECT_EQ(draws(true), draws(false));
    // Only the 50 Tap plays of the run with sound are counted; the Chime plays above are in the
    // same recording and are skipped by name. The at() call throws if a variant is out of range.
    std::vector<int> seen(engine::audio::PITCH_VARIANTS, 0);
    for (const auto& play : recording.Plays())
        if (play.name == "Tap")
            ++seen.at(static_cast<std::size_t>(play.variant));
    for (const int count : seen) EXPECT_GT(count, 0) << "every variant comes up in 50 plays";
}

TEST_F(AudioTest, MusicChangesOnceAndWhatWasAskedBeforeTheBankLoadedStartsWithIt) {
    recording.Install();
    Audio::SetBank(Bank());
    Audio::PlayMusic("Menu");
    Audio::PlayMusic("Menu");
    // The request is held, not lost: the Update below loads the bank and starts Menu without
    // another call.
    EXPECT_TRUE(recording.MusicChanges().empty());
    Audio::Update(0);
    Audio::PlayMusic("Battle");
    Audio::PlayMusic("Battle");
    // An empty name stops the music. The back end sees it as a change, but it leaves no line in
    // the trace.
    Audio::PlayMusic("");
    EXPECT_EQ(recording.MusicChanges(), (std::vector<std::string>{"Menu", "Battle", ""}));
    EXPECT_EQ(Sounds(), (std::vector<nlohmann::json>{{{"kind", "sound"}, {"name", "Menu"}},
                                                     {{"kind", "sound"}, {"name", "Battle"}}}));
}

TEST_F(AudioTest, GainsMultiplyTheSoundGroupAndMasterAndMuteSilencesAll) {
    // The three groups get different levels, so reading the wrong group's level would change the
    // result. For effects: 0.8 * 0.5 * 0.5 = 0.2.
    engine::audio::Levels levels;
    levels.master = 0.5f;
    levels.effects = 0.5f;
    levels.interface = 1.0f;
    levels.music = 0.25f;
    EXPECT_FLOAT_EQ(engine::audio::GainOf(0.8f, Group::Effects, levels), 0.2f);
    EXPECT_FLOAT_EQ(engine::audio::GainOf(0.8f, Group::Interface, levels), 0.4f);
    EXPECT_FLOAT_EQ(engine::audio::GainOf(0.8f, Group::Music, levels), 0.1f);
    levels.muted = true;
    EXPECT_FLOAT_EQ(engine::audio::GainOf(0.8f, Group::Interface, levels), 0.0f);
}

/// The mixer on SDL's dummy driver (which discards what it mixes), with sounds made here.
class MixerTest : public AudioTest {
protected:
    // The two files are the ones Bank(Folder()) names: 0.1 s of mono and 1 s of stereo. The events
    // subsystem is started because a test pushes a device event through SDL's queue.
    void SetUp() override {
        AudioTest::SetUp();
        log.Attach();
        _dir = testing_support::MakeTempDir("word-duel-mixer");
        WriteWav(_dir / "tap.wav", 1, 4410);
        WriteWav(_dir / "music.wav", 2, 44100);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    // The driver variable belongs to the process and some tests change it, so it goes back to the
    // dummy driver here. Failing to remove the folder is ignored and doesn't fail the test.
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
        AudioTest::TearDown();
    }

    /// A tone of `frames` frames, 16-bit at 44.1 kHz.
    static void WriteWav(const std::filesystem::path& path, int channels, int frames) {
        std::ofstream out(path, std::ios::binary);
        // Both writers copy the value's bytes as they lie in memory, so the header comes out right
        // on a little-endian machine, the order WAV uses.
        const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        const auto bytes = static_cast<std::uint32_t>(frames * channels * 2);
        out.write("RIFF", 4);
        // The RIFF size counts all that follows it: 36 bytes of header and the samples. For
        // tap.wav that is 36 + 4410 * 1 * 2 = 8856.
        u32(36 + bytes);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(static_cast<std::uint16_t>(channels));
        u32(44100);
        u32(static_cast<std::uint32_t>(44100 * channels * 2));
        u16(static_cast<std::uint16_t>(channels * 2));
        u16(16);
        out.write("data", 4);
        u32(bytes);
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) u16(static_cast<std::uint16_t>(8000 * std::sin(i * 0.06)));
    }

    std::string Folder() const { return _dir.string(); }
    int ErrorLines() const {
        int count = 0;
        for (const auto& line : log.Lines()) count += line.level == engine::LogLevel::Error ? 1 : 0;
        return count;
    }

    engine::RecordingLog log;

private:
    std::filesystem::path _dir;
};

TEST_F(MixerTest, OpensAfterTheFirstFrameAndPlaysOnTheDummyDriver) {
    engine::audio::Mixer mixer;
    mixer.Install();
    Audio::SetBank(Bank(Folder()));
    EXPECT_FALSE(mixer.IsOpen()) << "nothing opens before the first frame is shown";
    Audio::PlayMusic("Menu");
    Audio::Update(1.0f / 60);
    ASSERT_TRUE(mixer.IsOpen());
    EXPECT_FALSE(mixer.IsHeard()) << "the dummy driver discards what it mixes";
    for (int i = 0; i < 40; ++i) Audio::Play("Tap");  // more than its instances, more than the channels
    // Sting ducks the music, so this takes the mixer through ducking while Menu is playing.
    Audio::Play("Sting");
    Audio::Update(1.0f / 60);
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(MixerTest, AFailingOutputIsOneLineAndALostOneIsTriedAgainAfterFiveSeconds) {
    {
        ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        engine::audio::Mixer mixer;
        mixer.Install();
        Audio::SetBank(Bank(Folder()));
        for (int i = 0; i < 600; ++i) Audio::Update(1.0f / 60);  // ten seconds: two retries
        Audio::Play("Tap");
        EXPECT_FALSE(mixer.IsOpen());
        // The first failure is logged and the retries that fail after it are not, so a machine
        // without sound doesn't fill the log.
        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_TRUE(log.HasFragment(engine::LogLevel::Error, "Sound is off: "));
    }
    // Drops the first mixer's error, so that the count at the end covers only the lost device.
    log.Clear();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::audio::Mixer mixer;
    mixer.Install();
    Audio::SetBank(Bank(Folder()));
    Audio::Update(0);
    ASSERT_TRUE(mixer.IsOpen());

    // Stands in for unplugging the output. An iscapture of 0 marks a playback device, not a
    // microphone.
    SDL_Event removed{};
    removed.type = SDL_AUDIODEVICEREMOVED;
    removed.adevice.iscapture = 0;
    SDL_PushEvent(&removed);
    Audio::Update(0);
    EXPECT_FALSE(mixer.IsOpen());
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Sound is off: the output device was lost"));
    Audio::Play("Tap");  // silent, and harmless
    Audio::Update(4.9f);
    EXPECT_FALSE(mixer.IsOpen()) << "not retried within 5 s";
    // 4.9 + 0.2 = 5.1 s since the loss, just past the wait.
    Audio::Update(0.2f);
    EXPECT_TRUE(mixer.IsOpen());
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Sound is back on"));
    EXPECT_EQ(ErrorLines(), 1);
    Audio::Play("Tap");
}

TEST_F(MixerTest, TheMusicLoopsWithoutASeamAtItsLoopLength) {
    // The shipped battle music says LOOPSTART=0 and LOOPLENGTH=2822400 (64 s) in its comments: what
    // plays after the loop is what played from its start, not a sample early or late.
    const std::string battle = tarvel::SceneSetup::ContentRoot() + "/Audio/Music/Battle.ogg";
    const std::string raw = Folder() + "/loop.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as it mixes, not in real time
    // All of these count frames at 44.1 kHz: the loop is 64 s, the compared piece starts 2 s in
    // and lasts 0.1 s, and the search reaches 0.05 s to either side.
    constexpr std::size_t LOOP = 2822400;
    constexpr std::size_t FROM = 2 * 44100;
    constexpr std::size_t LENGTH = 4410;
    constexpr std::size_t SEARCH = 2205;
    // Four bytes to a frame: two channels of 16 bits. The furthest frame compared is at FROM +
    // LOOP + SEARCH + LENGTH - 1, so the second SEARCH is spare.
    constexpr std::size_t NEEDED_BYTES = (FROM + LOOP + LENGTH + 2 * SEARCH) * 4;
    {
        auto bank = std::make_shared<SoundBank>();
        bank->music = {{"Battle", battle, 1.0f}};
        engine::audio::Mixer mixer;
        mixer.Install();
        Audio::SetBank(bank);
        Audio::PlayMusic("Battle");
        Audio::Update(0);
        ASSERT_TRUE(mixer.IsOpen());
        // The driver writes silence as fast as it can from the device's opening until the music
        // starts, which on a busy machine may be seconds of it: the music is measured from its onset.
        const auto onsetFrames = [&raw] {
            std::ifstream file(raw, std::ios::binary);
            std::size_t frames = 0;
            for (std::int16_t frame[2]; file.read(reinterpret_cast<char*>(frame), 4); ++frames)
                if (frame[0] != 0 || frame[1] != 0)
                    return frames;
            return frames;
        };
        std::error_code error;
        // Waits up to 30 s, in steps of 50 ms, measuring the onset again each time as the file
        // grows.
        for (int i = 0; i < 600 && std::filesystem::file_size(raw, error) < NEEDED_BYTES + onsetFrames() * 4;
             ++i)
            SDL_Delay(50);
        ASSERT_GE(std::filesystem::file_size(raw, error), NEEDED_BYTES + onsetFrames() * 4)
            << "the disk driver fell behind";
    }
    ::unsetenv("SDL_DISKAUDIOFILE");
    ::unsetenv("SDL_DISKAUDIODELAY");
    // The block above has ended and the mixer with it, so nothing is writing to the file any more.
    std::vector<float> mono;
    std::ifstream in(raw, std::ios::binary);
    bool started = false;
    for (std::int16_t frame[2];
         mono.size() < NEEDED_BYTES / 4 && in.read(reinterpret_cast<char*>(frame), 4);) {
        // Once set, this stays set: silent frames after the onset are kept, or the positions after
        // them would shift and the loop would measure short.
        started = started || frame[0] != 0 || frame[1] != 0;
        if (started)
            mono.push_back(static_cast<float>(frame[0]) + static_cast<float>(frame[1]));
    }
    ASSERT_EQ(mono.size(), NEEDED_BYTES / 4);
    // Normalised correlation of the piece at FROM with the piece lag frames later: 1 when they
    // have the same shape, whatever their loudness. Silence gives 0, not a division by zero. The
    // sums are doubles because thousands of squared 16-bit samples outgrow a float's precision.
    const auto correlation = [&](std::size_t lag) {
        double ab = 0, aa = 0, bb = 0;
        for (std::size_t i = 0; i < LENGTH; ++i) {
            const double a = mono[FROM + i];
            const double b = mono[FROM + lag + i];
            ab += a * b;
            aa += a * a;
            bb += b * b;
        }
        return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
    };
    std::size_t best = 0;
    double bestCorrelation = -1;
    // Tries all 4411 lags, one frame apart. A loop one frame short would peak at 2822399 and fail
    // the exact comparison below.
    for (std::size_t lag = LOOP - SEARCH; lag <= LOOP + SEARCH; ++lag)
        if (const double c = correlation(lag); c > bestCorrelation) {
            bestCorrelation = c;
            best = lag;
        }
    EXPECT_EQ(best, LOOP);
    // The best lag alone could be the best of poor matches; this asks that the two pieces be
    // nearly identical.
    EXPECT_GT(bestCorrelation, 0.99);
}

}  // namespace
