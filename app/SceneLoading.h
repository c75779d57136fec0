#pragma once
/// Content loading shared by the front ends and tools that run the scene.

#include <optional>

#include "app/Commands.h"
#include "game/scene/GameScene.h"

namespace app {

/// Loads and checks the scene's content for the chosen pack; on bad content prints the reason
/// ("word-duel: bad content: FILE: ENTRY: RULE") and returns nothing.
std::optional<tarvel::SceneSetup::SceneContent> LoadContentOrExplain(const GlobalOptions& options);

}  // namespace app
