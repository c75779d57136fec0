// What the frames a player sees cost against an empty one, in the offscreen window on Mesa's software
// renderer (four threads, unless LP_NUM_THREADS says): the game's own frames, the 3D pass and the UI
// over it, as the window draws them, one after another while the game plays on at 60 frames a
// second. Every frame ends with glFinish, so the time is the drawing's, not the queueing's. Each
// round plays a battle through, and times the frames of its moments:
//   waiting  the battle waits for the player, the characters' idle clips playing
//   miss     a wrong letter: the character's mistake, a layer of its base breaking off in a ring burst
//   swing    the camera swinging over to the opponent
//   end      the loser's base bursting layer by layer and its character falling apart
//   popup    the result popup opening
//   menu     the menu, back from the battle, its characters' idle clips playing
// and an empty frame: a clear and a swap of the same drawable. Rounds in turn, so that a slower
// spell of the machine weighs on all alike. Then two diagnostic lines: the waiting battle's frame
// drawn again and again with the game held still (what a frame costs when nothing changes), and what
// the 3D pass drew while waiting; and a line of the CPU time each frame took, all threads together
// (what heats a device, and a steadier figure than the time on a busy machine). Prints, for instance:
//   waiting frame: median 2.70 ms, p99 3.80 ms; empty frame: median 0.24 ms, p99 0.37 ms; ratio median
//   11.2, p99 10.3
//   (a line for each moment, then)
//   still frame (diagnostic): median 0.56 ms, p99 0.83 ms; ratio median 2.3, p99 2.2
//   CPU per frame (diagnostic), median: waiting 6.10 ms, miss 7.00 ms, ..., empty 0.40 ms
//   3D pass: a whole frame 78 draws, 5308 triangles, shadow map 92 draws, 5634 triangles; a waiting
//   frame on average 20 % of the view again in 77 draws, 5227 triangles, shadow map 71 draws, 4898
//   triangles
//
// `--shot FILE.png` also writes the first waiting frame, to judge how it looks.

#include <GLES3/gl3.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/BattleWindow.h"
#include "engine/platform/Font.h"
#include "engine/render/Png.h"
#include "engine/render/ScenePass.h"
#include "engine/render/UiRenderer.h"
#include "game/managers/TurnsManager.h"

namespace {

using engine::render::ScenePass;
using engine::render::UiRenderer;
using Screen = tarvel::SceneSetup::GameSession::Screen;

constexpr float FRAME_STEP = 1.0f / 60.0f;
constexpr int ROUNDS = 6;
/// Frames timed in each round while the battle waits for the player, the menu sits, and of the empty
/// and the still frame.
constexpr int STEADY_FRAMES = 60;
/// From a wrong letter to the camera's swing toward the opponent, which lasts a second.
constexpr float MISS_SECONDS = 1.5f;
constexpr float SWING_SECONDS = 1.0f;
/// From the last letter to the loser's base beginning to burst.
constexpr float END_BEGINS_SECONDS = 1.5f;
/// The result popup's opening.
constexpr float POPUP_SECONDS = 0.3f;
/// From leaving the battle to the menu at rest.
constexpr float MENU_SETTLES_SECONDS = 2.5f;
/// Game time any wait for the game may take at the most.
constexpr float PATIENCE_SECONDS = 30.0f;

enum Moment { WAITING, MISS, SWING, END, POPUP, MENU, MOMENTS };
constexpr std::array<const char*, MOMENTS> MOMENT_NAMES{"waiting", "miss", "swing", "end", "popup", "menu"};

struct Timing {
    double median = 0;
    double p99 = 0;
};

Timing Summarise(std::vector<double> milliseconds) {
    if (milliseconds.empty())
        return {};
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto at = [&](double fraction) {
        return milliseconds[std::min(
            milliseconds.size() - 1,
            static_cast<std::size_t>(fraction * static_cast<double>(milliseconds.size())))];
    };
    return {at(0.5), at(0.99)};
}

/// What the 3D pass drew in the frames timed, summed.
struct Drawn {
    int frames = 0;
    double redrawn = 0, drawCalls = 0, triangles = 0, shadowDrawCalls = 0, shadowTriangles = 0;
    void Add(const ScenePass::Stats& stats) {
        ++frames;
        redrawn += stats.redrawn;
        drawCalls += stats.drawCalls;
        triangles += stats.triangles;
        shadowDrawCalls += stats.shadowDrawCalls;
        shadowTriangles += stats.shadowTriangles;
    }
};

class Run {
public:
    Run()
        : _font(engine::Font::FindFile(engine::Font::REGULAR_PATTERN)),
          _bold(engine::Font::FindFile(engine::Font::BOLD_PATTERN)),
          _ui(_font, _bold) {
        _ui.SetContentRoot(
            tarvel::SceneSetup::ContentRoot());  // the hearts and icons, as the game draws them
    }

    /// One battle through, from the battle screen to the next one's.
    void Round(bool warmUp, const std::string& shot) {
        auto& session = _game.session;
        const auto into = [&](Moment moment) { return warmUp ? nullptr : &_times[moment]; };
        PlayUntil([&] { return session.PlayerMayPress(); });
        PlayFor(STEADY_FRAMES * FRAME_STEP, into(WAITING), warmUp ? nullptr : &_drawnWaiting);
        if (!shot.empty())
            engine::render::WritePng(shot, UiRenderer::ReadPixels(_game.drawable), _game.drawable);
        Timed([&] { Draw(); }, warmUp ? nullptr : &_still, STEADY_FRAMES);
        Timed(
            [] {
                glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            },
            warmUp ? nullptr : &_empty, STEADY_FRAMES);

        const std::u16string word = session.BattleWord();
        for (const char16_t letter : session.PressableLetters())
            if (word.find(letter) == std::u16string::npos) {
                session.Press(letter);
                break;
            }
        PlayFor(MISS_SECONDS, into(MISS));
        PlayFor(SWING_SECONDS, into(SWING));

        // The player wins (or the opponent does first): then the loser's base bursts.
        auto& turns = tarvel::Managers::TurnsManager::Instance();
        PlayUntil([&] {
            if (session.PlayerMayPress())
                for (const char16_t letter : session.PressableLetters())
                    if (word.find(letter) != std::u16string::npos) {
                        session.Press(letter);
                        break;
                    }
            return turns.GameCompleted;
        });
        PlayFor(END_BEGINS_SECONDS, nullptr);
        PlayUntil([&] { return session.Showing() == Screen::ResultPopup; }, into(END));
        PlayFor(POPUP_SECONDS, into(POPUP));

        PlayUntil([&] { return static_cast<bool>(session.Leave()); });
        PlayFor(MENU_SETTLES_SECONDS, nullptr);
        PlayFor(STEADY_FRAMES * FRAME_STEP, into(MENU));
        PlayUntil([&] { return static_cast<bool>(session.Play()); });
    }

    void Report() const {
        const Timing e = Summarise(_empty);
        for (int moment = 0; moment < MOMENTS; ++moment) {
            const Timing t = Summarise(_times[moment]);
            std::printf(
                "%s frame: median %.2f ms, p99 %.2f ms; empty frame: median %.2f ms, p99 %.2f ms; ratio "
                "median %.1f, p99 %.1f\n",
                MOMENT_NAMES[moment], t.median, t.p99, e.median, e.p99, t.median / e.median, t.p99 / e.p99);
        }
        const Timing s = Summarise(_still);
        std::printf("still frame (diagnostic): median %.2f ms, p99 %.2f ms; ratio median %.1f, p99 %.1f\n",
                    s.median, s.p99, s.median / e.median, s.p99 / e.p99);
        std::printf("CPU per frame (diagnostic), median:");
        for (int moment = 0; moment < MOMENTS; ++moment)
            std::printf(" %s %.2f ms,", MOMENT_NAMES[moment], Summarise(Cpu(_times[moment])).median);
        std::printf(" empty %.2f ms\n", Summarise(Cpu(_empty)).median);
        const Drawn& d = _drawnWaiting;
        const double n = std::max(d.frames, 1);
        std::printf(
            "3D pass: a whole frame %d draws, %d triangles, shadow map %d draws, %d triangles; a waiting "
            "frame "
            "on average %.0f %% of the view again in %.0f draws, %.0f triangles, shadow map %.0f draws, %.0f "
            "triangles\n",
            _whole.drawCalls, _whole.triangles, _whole.shadowDrawCalls, _whole.shadowTriangles,
            100 * d.redrawn / n, d.drawCalls / n, d.triangles / n, d.shadowDrawCalls / n,
            d.shadowTriangles / n);
    }

    /// Draws the first frame, which draws everything, and keeps what it drew.
    void First() {
        Draw();
        _game.window.Swap();
        glFinish();
        _whole = _scenePass.LastFrame();
    }

private:
    std::vector<double> Cpu(const std::vector<double>& times) const {
        const auto found = _cpu.find(&times);
        return found == _cpu.end() ? std::vector<double>{} : found->second;
    }
    void Draw() { _ui.Compose(_game.session.Scene(), _scenePass, _game.drawable); }

    /// The process's CPU seconds so far, all its threads (the renderer's) together.
    static double CpuSeconds() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
        };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
    /// Times `frames` frames of `draw`, each with its swap and a finish, into `times` when given.
    void Timed(const std::function<void()>& draw, std::vector<double>* times, int frames,
               Drawn* drawn = nullptr) {
        for (int i = 0; i < frames; ++i) {
            const double start = engine::Window::Seconds(), cpu = CpuSeconds();
            draw();
            _game.window.Swap();
            glFinish();
            if (times) {
                times->push_back((engine::Window::Seconds() - start) * 1000.0);
                _cpu[times].push_back((CpuSeconds() - cpu) * 1000.0);
            }
            if (drawn)
                drawn->Add(_scenePass.LastFrame());
        }
    }
    /// One frame of the game: a step, drawn.
    void Frame(std::vector<double>* times, Drawn* drawn) {
        _game.session.Step(FRAME_STEP);
        Timed([&] { Draw(); }, times, 1, drawn);
    }
    void PlayFor(float seconds, std::vector<double>* times, Drawn* drawn = nullptr) {
        const int frames = static_cast<int>(std::lround(seconds / FRAME_STEP));
        for (int i = 0; i < frames; ++i) Frame(times, drawn);
    }
    /// Plays frames until `done` holds before one, for PATIENCE_SECONDS at the most.
    void PlayUntil(const std::function<bool()>& done, std::vector<double>* times = nullptr) {
        for (float waited = 0; !done(); waited += FRAME_STEP) {
            if (waited > PATIENCE_SECONDS) {
                std::fprintf(stderr, "frame-bench: the game never came to the moment it waits for\n");
                std::exit(1);
            }
            Frame(times, nullptr);
        }
    }

    bench::BattleWindow _game{"word-duel-frame-bench"};
    engine::Font _font, _bold;
    UiRenderer _ui;
    ScenePass _scenePass;
    std::array<std::vector<double>, MOMENTS> _times;
    std::vector<double> _empty, _still;
    /// The CPU time of each frame timed, by the list its time went into.
    std::map<const std::vector<double>*, std::vector<double>> _cpu;
    Drawn _drawnWaiting;
    ScenePass::Stats _whole;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string shot = bench::ShotArgument(argc, argv);
    Run run;
    run.First();
    run.Round(true, shot);
    for (int round = 0; round < ROUNDS; ++round) run.Round(false, "");
    run.Report();
    return 0;
}
