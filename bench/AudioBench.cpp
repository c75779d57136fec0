// What the sound costs the player, in the offscreen window with SDL2_mixer on SDL's dummy driver
// (which mixes on its audio thread as a real output would, and discards the result):
//   - the audio's work on the main thread (its calls from the game and its once-a-frame update,
//     the load of the effects after the first frame left out) against the whole frame, over a
//     scripted battle won and one lost (goal: at most 2 %);
//   - the time to the first frame shown, from loading the content to the first swap, with the
//     sound and without it (goal: no longer; the effects load after it), and what the load after
//     it takes;
//   - the peak memory of a whole run of the game with the sound and with an output that cannot be
//     opened, which loads nothing (goal: at most 10 MB more).
// Prints one line each.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Script.h"
#include "app/WindowFrontEnd.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/DataDirectory.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

/// The real back end, with the time of every call from the main thread added up.
class TimedMixer final : public engine::audio::Backend {
public:
    void Load(const engine::audio::SoundBank& bank) override {
        const auto start = Clock::now();
        _mixer.Load(bank);
        loadSeconds += Seconds(start);
    }
    void Play(const engine::audio::PlayRequest& play) override {
        Timed([&] { _mixer.Play(play); });
    }
    void SetMusic(int music) override {
        Timed([&] { _mixer.SetMusic(music); });
    }
    void SetLevels(const engine::audio::Levels& levels) override {
        Timed([&] { _mixer.SetLevels(levels); });
    }
    void SetPaused(bool paused) override {
        Timed([&] { _mixer.SetPaused(paused); });
    }
    void Update(float seconds) override {
        // The first update opens the output: part of the load after the first frame.
        const auto start = Clock::now();
        _mixer.Update(seconds);
        (_updated ? mainThreadSeconds : loadSeconds) += Seconds(start);
        _updated = true;
    }

    double mainThreadSeconds = 0;
    double loadSeconds = 0;

private:
    template <class Call>
    void Timed(Call call) {
        const auto start = Clock::now();
        call();
        mainThreadSeconds += Seconds(start);
    }

    engine::audio::Mixer _mixer;
    bool _updated = false;
};

const char* BATTLES =
    "click PlayButton\nwait 6.5\npress c\nwait 1.25\npress a\nwait 1.25\npress t\nwait 8\nnext\nwait 6.5\n"
    "press z\nwait 10\npress q\nwait 10\npress x\nwait 10\nquit\n";

void PrepareProcess(const std::filesystem::path& dataDir) {
    engine::ResetProcessState();
    engine::DataDirectory::SetPath(dataDir.string());
    engine::Random::Seed(1);
}

/// The peak resident memory of a whole run of the game binary, in MB.
double PeakMegabytes(const std::vector<std::string>& env, const std::filesystem::path& dir) {
    std::ofstream(dir / "pack.json")
        << R"({"Language":"English","Words":["cat","dog"],"Hints":["Pet","Pet"]})";
    std::ofstream(dir / "script.txt") << BATTLES;
    std::vector<std::string> args{WORD_DUEL_BINARY,
                                  "--data-dir",
                                  (dir / "data").string(),
                                  "--pack",
                                  (dir / "pack.json").string(),
                                  "--script",
                                  (dir / "script.txt").string()};
    std::vector<std::string> environment = env;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main() {
    setenv("LP_NUM_THREADS", "4", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::filesystem::path dir = testing_support::MakeTempDir("word-duel-audio-bench");
    engine::WindowOptions windowOptions;
    windowOptions.vsync = false;
    engine::Window window(windowOptions);

    // The time to the first frame, without the sound and with it, alternately; medians.
    std::vector<double> silent, sounding;
    double loadAfter = 0;
    for (int round = 0; round < 6; ++round) {
        const bool withSound = round % 2 == 1;
        PrepareProcess(dir);
        TimedMixer timed;
        const auto start = Clock::now();
        const tarvel::SceneSetup::SceneContent content = tarvel::SceneSetup::LoadSceneContent({});
        app::WindowGame game(content, window);
        engine::audio::Audio::SetBackend(withSound ? &timed : nullptr);
        game.Frame();
        const double first = Seconds(start) - timed.loadSeconds;  // the load comes after the swap
        (withSound ? sounding : silent).push_back(first * 1000);
        if (withSound)
            loadAfter = std::max(loadAfter, timed.loadSeconds * 1000);
    }
    std::sort(silent.begin(), silent.end());
    std::sort(sounding.begin(), sounding.end());
    const double silentFirst = silent[silent.size() / 2];
    const double soundFirst = sounding[sounding.size() / 2];

    // The main thread's audio work over two battles.
    PrepareProcess(dir);
    std::ofstream(dir / "pack.json")
        << R"({"Language":"English","Words":["cat","dog"],"Hints":["Pet","Pet"]})";
    tarvel::SceneSetup::SceneOptions options;
    options.packFile = (dir / "pack.json").string();
    const tarvel::SceneSetup::SceneContent content = tarvel::SceneSetup::LoadSceneContent(options);
    TimedMixer timed;
    double frames = 0;
    double total = 0;
    {
        app::WindowGame game(content, window);
        engine::audio::Audio::SetBackend(&timed);
        game.Frame();  // the load
        std::istringstream script(BATTLES);
        const auto start = Clock::now();
        game.Run(app::ParseScript(script, "battles"), "battles");
        total = Seconds(start);
        frames = engine::Time::Now() / app::ScriptedGame::FRAME_STEP;
    }
    const double share = 100.0 * timed.mainThreadSeconds / total;

    const double peakWith = PeakMegabytes({"SDL_AUDIODRIVER=dummy"}, dir);
    const double peakWithout = PeakMegabytes({"SDL_AUDIODRIVER=no-such-driver"}, dir);

    std::printf(
        "audio on the main thread: %.3f ms a frame over %.0f frames, %.2f %% of a %.2f ms battle frame "
        "(goal: at most 2 %%)\n",
        1000 * timed.mainThreadSeconds / frames, frames, share, 1000 * total / frames);
    std::printf(
        "time to the first frame: %.1f ms with sound, %.1f ms without, ratio %.2f (goal: no longer); "
        "the sound loads after it in %.1f ms\n",
        soundFirst, silentFirst, soundFirst / silentFirst, loadAfter);
    std::printf(
        "peak memory of a run: %.1f MB with sound, %.1f MB without, %.1f MB more (goal: at most 10 MB)\n",
        peakWith, peakWithout, peakWith - peakWithout);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
