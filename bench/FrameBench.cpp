// What a drawn battle frame costs against an empty one, in the offscreen window on Mesa's software
// renderer (four threads, unless LP_NUM_THREADS says): the game's own battle screen, eight seconds
// after the play button (both characters on their bases, the camera at rest), its arena drawn by the
// 3D pass and its UI over it, against a clear and a swap of the same drawable. Every timed frame ends
// with glFinish, so the time is the drawing's, not the queueing's. The battle frame is drawn again
// and again with the game held still; a second line lets the game play on a frame between the timed
// ones, so that the characters' idle animations move them and the shadow map is drawn again. A
// third line says what the 3D pass drew: a whole frame (the first), and a moving frame on average,
// which draws again only what moved and where its shadow may fall. Prints, for instance:
//   battle frame: median 0.53 ms, p99 0.79 ms; empty frame: median 0.21 ms, p99 0.35 ms; ratio median 2.5,
//   p99 2.3
//   characters moving: median 1.99 ms, p99 2.90 ms; ratio median 9.5, p99 8.3
//   3D pass: a whole frame 78 draws, 5308 triangles, shadow map 92 draws, 5634 triangles; a moving frame
//   on average 20 % of the view again in 77 draws, 5227 triangles, shadow map 71 draws, 4898 triangles
//
// `--shot FILE.png` also writes the battle frame, to judge how it looks.

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/BattleWindow.h"
#include "engine/platform/Font.h"
#include "engine/render/Png.h"
#include "engine/render/ScenePass.h"
#include "engine/render/UiRenderer.h"

namespace {

using namespace engine::render;

constexpr float FRAME_STEP = 1.0f / 60.0f;
/// Game time from the play button to the frame timed: the battle screen, both characters on their
/// bases, the camera at rest, the player's turn.
constexpr float SETTLE_SECONDS = 8.0f;
constexpr int WARM_UP_FRAMES = 30;
constexpr int ROUNDS = 6;
constexpr int FRAMES_PER_ROUND = 60;

struct Timing {
    double median = 0;
    double p99 = 0;
};

Timing Summarise(std::vector<double> milliseconds) {
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto at = [&](double fraction) {
        return milliseconds[std::min(
            milliseconds.size() - 1,
            static_cast<std::size_t>(fraction * static_cast<double>(milliseconds.size())))];
    };
    return {at(0.5), at(0.99)};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string shot = bench::ShotArgument(argc, argv);
    bench::BattleWindow game("word-duel-frame-bench");
    for (float t = 0; t < SETTLE_SECONDS; t += FRAME_STEP) game.session.Step(FRAME_STEP);

    engine::Font font(engine::Font::FindFile());
    UiRenderer ui(font);
    ui.SetContentRoot(tarvel::SceneSetup::ContentRoot());  // the hearts and icons, as the game draws them
    ScenePass scenePass;
    const auto battleFrame = [&] { ui.Compose(game.session.Scene(), scenePass, game.drawable); };
    const auto emptyFrame = [] {
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    const auto still = [] {};
    // The game plays on between the timed frames: the characters' idle animations move them.
    const auto playOn = [&] { game.session.Step(FRAME_STEP); };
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
    const auto timed = [&](const std::function<void()>& before, const std::function<void()>& draw,
                           std::vector<double>& into, int frames, Drawn* drawn) {
        for (int i = 0; i < frames; ++i) {
            before();
            const double start = engine::Window::Seconds();
            draw();
            game.window.Swap();
            glFinish();
            into.push_back((engine::Window::Seconds() - start) * 1000.0);
            if (drawn)
                drawn->Add(scenePass.LastFrame());
        }
    };

    std::vector<double> battle, moving, empty, discarded;
    timed(still, battleFrame, discarded, 1, nullptr);
    const ScenePass::Stats whole = scenePass.LastFrame();  // the first frame draws everything
    if (!shot.empty())
        WritePng(shot, UiRenderer::ReadPixels(game.drawable), game.drawable);
    timed(still, battleFrame, discarded, WARM_UP_FRAMES, nullptr);
    timed(playOn, battleFrame, discarded, WARM_UP_FRAMES, nullptr);
    timed(still, emptyFrame, discarded, WARM_UP_FRAMES, nullptr);
    // Rounds in turn, so that a slower spell of the machine weighs on all alike.
    Drawn drawnMoving;
    for (int round = 0; round < ROUNDS; ++round) {
        timed(still, battleFrame, battle, FRAMES_PER_ROUND, nullptr);
        timed(playOn, battleFrame, moving, FRAMES_PER_ROUND, &drawnMoving);
        timed(still, emptyFrame, empty, FRAMES_PER_ROUND, nullptr);
    }
    const Timing b = Summarise(battle), m = Summarise(moving), e = Summarise(empty);
    std::printf(
        "battle frame: median %.2f ms, p99 %.2f ms; empty frame: median %.2f ms, p99 %.2f ms; ratio median "
        "%.1f, p99 %.1f\n",
        b.median, b.p99, e.median, e.p99, b.median / e.median, b.p99 / e.p99);
    std::printf("characters moving: median %.2f ms, p99 %.2f ms; ratio median %.1f, p99 %.1f\n", m.median,
                m.p99, m.median / e.median, m.p99 / e.p99);
    const Drawn& d = drawnMoving;
    const double n = std::max(d.frames, 1);
    std::printf(
        "3D pass: a whole frame %d draws, %d triangles, shadow map %d draws, %d triangles; a moving frame on "
        "average %.0f %% of the view again in %.0f draws, %.0f triangles, shadow map %.0f draws, %.0f "
        "triangles\n",
        whole.drawCalls, whole.triangles, whole.shadowDrawCalls, whole.shadowTriangles, 100 * d.redrawn / n,
        d.drawCalls / n, d.triangles / n, d.shadowDrawCalls / n, d.shadowTriangles / n);
    return 0;
}
