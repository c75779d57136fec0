// What a long name costs the menu, in the offscreen window on Mesa's software renderer (four threads,
// unless LP_NUM_THREADS says): the window front end's whole frame on the menu (events, the scene's
// step, the 3D view and the UI over it, the swap, then glFinish), and the UI pass alone over a clear,
// with the player's name "Player1234" against a name of 1,000,000 characters (each in its own save,
// in a fresh process state). Rounds alternate between the two names, so that a slower spell of the
// machine weighs on both alike; the first frame after the start, which lays the name out, is given
// apart. The long name's frame must cost at most 1.2 times the short one's. Prints, for instance:
//   menu frame: short name median 2.19 ms, long name median 2.16 ms (ratio 0.99); UI pass alone:
//   short 0.86 ms, long 0.88 ms (ratio 1.03); first frame: short 27.6 ms, long 26.3 ms; within 1.2x
// and exits with status 1 when a ratio passes 1.2.

#include <GLES3/gl3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/WindowFrontEnd.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Font.h"
#include "engine/render/UiRenderer.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/SaveManager.h"
#include "support/SaveRecords.h"
#include "support/TempDir.h"

namespace {

constexpr float FRAME_STEP = 1.0f / 60.0f;
/// Frames before the timed ones: the menu's entrance played out, the character standing.
constexpr int SETTLE_FRAMES = 120;
constexpr int ROUNDS = 4;
constexpr int FRAMES_PER_ROUND = 120;
constexpr double MOST_RATIO = 1.2;

double Median(std::vector<double> milliseconds) {
    std::sort(milliseconds.begin(), milliseconds.end());
    return milliseconds[milliseconds.size() / 2];
}

struct Timings {
    std::vector<double> frames;  ///< whole menu frames
    std::vector<double> ui;      ///< the UI pass alone
    std::vector<double> first;   ///< the first frame of each start
};

/// Starts the game on a save holding `name`, lets the menu settle and times its frames.
void TimeMenu(engine::Window& window, const std::u16string& name, Timings& into) {
    engine::ResetProcessState();
    const std::filesystem::path dataDir = testing_support::MakeTempDir("word-duel-name-bench");
    engine::DataDirectory::SetPath(dataDir.string());
    engine::Random::Seed(1);
    if (!tarvel::Managers::PlayerSaveFile::Write(tarvel::Managers::SaveManager::SavePath(),
                                                 testing_support::Record(9, name, {}, u"Scout", {}))
             .Ok()) {
        std::fprintf(stderr, "name-bench: cannot write the save in %s\n", dataDir.c_str());
        exit(2);
    }
    {
        const tarvel::SceneSetup::SceneContent content = tarvel::SceneSetup::LoadSceneContent({});
        app::WindowGame game(content, window);
        const auto frame = [&] {
            const double start = engine::Window::Seconds();
            game.Frame(FRAME_STEP);
            glFinish();
            return (engine::Window::Seconds() - start) * 1000.0;
        };
        into.first.push_back(frame());
        for (int i = 0; i < SETTLE_FRAMES; ++i) frame();
        for (int i = 0; i < FRAMES_PER_ROUND; ++i) into.frames.push_back(frame());

        engine::Font regular(engine::Font::FindFile(engine::Font::REGULAR_PATTERN));
        engine::Font bold(engine::Font::FindFile(engine::Font::BOLD_PATTERN));
        engine::render::UiRenderer ui(regular, bold);
        ui.SetContentRoot(tarvel::SceneSetup::ContentRoot());
        const glm::ivec2 drawable = window.DrawableSize();
        for (int i = 0; i < SETTLE_FRAMES + FRAMES_PER_ROUND; ++i) {
            const double start = engine::Window::Seconds();
            glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            ui.Draw(game.Session().Scene(), drawable, engine::render::UiBackdrop::None);
            window.Swap();
            glFinish();
            if (i >= SETTLE_FRAMES)
                into.ui.push_back((engine::Window::Seconds() - start) * 1000.0);
        }
    }
    std::filesystem::remove_all(dataDir);
}

}  // namespace

int main() {
    setenv("LP_NUM_THREADS", "4", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::WindowOptions options;
    options.vsync = false;
    engine::Window window(options);

    const std::u16string shortName = u"Player1234";
    const std::u16string longName(1'000'000, u'a');
    Timings shortTimes, longTimes;
    for (int round = 0; round < ROUNDS; ++round) {
        TimeMenu(window, shortName, shortTimes);
        TimeMenu(window, longName, longTimes);
    }
    const double shortFrame = Median(shortTimes.frames), longFrame = Median(longTimes.frames);
    const double shortUi = Median(shortTimes.ui), longUi = Median(longTimes.ui);
    const double frameRatio = longFrame / shortFrame, uiRatio = longUi / shortUi;
    const bool within = frameRatio <= MOST_RATIO && uiRatio <= MOST_RATIO;
    std::printf(
        "menu frame: short name median %.2f ms, long name median %.2f ms (ratio %.2f); UI pass alone: "
        "short %.2f ms, long %.2f ms (ratio %.2f); first frame: short %.1f ms, long %.1f ms; %s\n",
        shortFrame, longFrame, frameRatio, shortUi, longUi, uiRatio, Median(shortTimes.first),
        Median(longTimes.first), within ? "within 1.2x" : "OVER 1.2x");
    return within ? 0 : 1;
}
