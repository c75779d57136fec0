#pragma once
// The game's battle in the offscreen window, for the benchmarks that time drawn frames: Mesa's
// software renderer on four threads (unless LP_NUM_THREADS says), swaps that do not wait for a
// display, a fresh process state, an empty data folder of its own, the random source seeded with 1,
// the shipped content and the play button pressed. The benchmark plays on to the moment it times.

#include <filesystem>
#include <glm/vec2.hpp>
#include <string>

#include "engine/platform/Window.h"
#include "game/scene/GameScene.h"
#include "game/scene/GameSession.h"

namespace bench {

/// The FILE of the last `--shot FILE` among the arguments, or empty when there is none.
std::string ShotArgument(int argc, char** argv);

/// Members in the order they are made; the window outlives the session drawn into it.
struct BattleWindow {
    /// Opens the window and presses Play. `name` begins the data folder's name.
    explicit BattleWindow(const std::string& name);
    /// Removes the data folder.
    ~BattleWindow();
    BattleWindow(const BattleWindow&) = delete;
    BattleWindow& operator=(const BattleWindow&) = delete;

    /// Empty when made, and only this benchmark's.
    std::filesystem::path dataDir;
    engine::Window window;
    /// The window's size in pixels.
    glm::ivec2 drawable;
    tarvel::SceneSetup::SceneContent content;
    tarvel::SceneSetup::GameSession session;
};

}  // namespace bench
